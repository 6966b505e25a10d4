#!/bin/sh
# The host layer's layout: a hyphen in a file name marks a platform variant
# (-posix, -win32) and nothing else, and the dispatcher of the console
# operations does not reach back into the screen model that calls it.
# Usage: check_layout.sh HOST_DIR
cd "$1" || exit 1
status=0
for file in *-*; do
  case $file in
    *-posix.* | *-win32.* | *-posix_test.* | *-win32_test.*) ;;
    *) echo "FAIL: $file: a hyphen marks a platform variant only"; status=1 ;;
  esac
done
if grep -n '#include "screen/' console_host.cc; then
  echo "FAIL: console_host.cc includes the screen model, which includes it"
  status=1
fi
[ $status -eq 0 ] && echo "host layout passed"
exit $status
