#!/bin/sh
# Verifies the example systemd units as a package installs them, with
# systemd-analyze: nothing may be reported but, where the package is not
# installed, that the program named in ExecStart is absent. The manual page
# the units name is looked up among the package's own pages.
#     check_systemd_units.sh ROOT [PREFIX]
# ROOT is an unpacked .deb or a DESTDIR, PREFIX the install's prefix (/usr).
set -eu
root=$1
prefix=${2:-/usr}
examples=$root$prefix/share/doc/qorvin/examples
program=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$examples/qorvin.service")
report=$(MANPATH=$root$prefix/share/man systemd-analyze verify \
           "$examples/qorvin.path" "$examples/qorvin.service" 2>&1 || true)
expected=
if [ ! -e "$program" ]; then
  expected="qorvin.service: Command $program is not executable: No such file or directory"
fi
if [ "$report" != "$expected" ]; then
  printf 'systemd-analyze verify reported:\n%s\nexpected:\n%s\n' "$report" "${expected:-(nothing)}"
  exit 1
fi
echo "systemd units verified${expected:+ ($program is not installed here)}"
