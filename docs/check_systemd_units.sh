#!/bin/sh
# Verifies the example systemd units as a package installs them, with
# systemd-analyze: nothing may be reported. The manual pages the units name
# are looked up among the package's own pages.
#     check_systemd_units.sh ROOT [PREFIX]
# ROOT is an unpacked .deb or a DESTDIR, PREFIX the install's prefix (/usr).
set -eu
root=$1
prefix=${2:-/usr}
examples=$root$prefix/share/doc/qorvin/examples
report=$(MANPATH=$root$prefix/share/man systemd-analyze verify \
           "$examples/qorvin.path" "$examples/qorvin.service" 2>&1 || true)
if [ -n "$report" ]; then
  printf 'systemd-analyze verify reported:\n%s\n' "$report"
  exit 1
fi
echo "systemd units verified"
