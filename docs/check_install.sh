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
# The uninstall as the README gives it leaves no file and no directory
# that held one (the list names the paths without DESTDIR).
manifest="$work/manifest"
sed "s|^|$work/root|" "$build/install_manifest_qorvin.txt" >"$manifest"
xargs -rd '\n' rm -f -- <"$manifest"
sed 's|/[^/]*$||' "$manifest" | sort -ru | xargs -rd '\n' rmdir --ignore-fail-on-non-empty --
left=$(sed 's|/[^/]*$||' "$manifest" | sort -u | while read -r dir; do
  if [ -e "$dir" ]; then echo "$dir"; fi
done)
[ -z "$left" ] || { echo "the uninstall left directories behind: $left"; exit 1; }
if DESTDIR="$work/root" "$cmake" --install "$build" --component qorvin --prefix /opt/qorvin >"$work/log" 2>&1; then :; else
  cat "$work/log"
  exit 1
fi
if command -v systemd-analyze >/dev/null 2>&1; then
  sh "$(dirname "$check")/check_systemd_units.sh" "$work/root" /opt/qorvin
else
  echo "no systemd-analyze (package systemd): the units are not verified here"
fi
