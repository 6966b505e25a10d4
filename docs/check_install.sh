#!/bin/sh
# Installs the build into a temporary root with its own prefix and checks
# the documents there, and the systemd units where systemd-analyze is.
#     check_install.sh CMAKE BUILD_DIR CHECK_INSTALLED_DOCS
set -eu
cmake=$1
build=$2
check=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! DESTDIR="$work/root" "$cmake" --install "$build" --component qorvin --prefix /opt/qorvin >"$work/log" 2>&1; then
  cat "$work/log"
  exit 1
fi
sh "$check" "$work/root" /opt/qorvin
if command -v systemd-analyze >/dev/null 2>&1; then
  sh "$(dirname "$check")/check_systemd_units.sh" "$work/root" /opt/qorvin
else
  echo "no systemd-analyze (package systemd): the units are not verified here"
fi
