#!/bin/sh
# The host layer's layout: a hyphen in a file name marks a platform variant
# (-posix, -win32) and nothing else, and no file but a test includes a
# layer above the host's.
# Usage: check_layout.sh HOST_DIR
cd "$1" || exit 1
status=0
for file in *-*; do
  case $file in
    *-posix.* | *-win32.* | *-posix_test.* | *-win32_test.*) ;;
    *) echo "FAIL: $file: a hyphen marks a platform variant only"; status=1 ;;
  esac
done
# Nothing in host/ but its tests reaches above it: it includes itself and
# the two plain text types of text/ only.
for file in *.h *.cc; do
  case $file in *_test.cc) continue ;; esac
  grep -n '^#include "' "$file" | grep -v -e '"host/' -e '"text/str\.h"' -e '"text/cp437\.h"' |
    sed "s|^|FAIL: $file:|" | grep . && status=1
done
[ $status -eq 0 ] && echo "host layout passed"
exit $status
