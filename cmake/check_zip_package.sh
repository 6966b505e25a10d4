#!/bin/sh
# The Windows package: `cpack -G ZIP` makes qorvin-1.0-win64.zip with both
# programs, README, LICENSE and the example QORVIN.CFG in Windows line ends,
# and the qorvin.exe it holds runs.
# Usage: check_zip_package.sh CPACK CPACK_CONFIG [EMULATOR...]
set -eu
cpack=$1 config=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" -G ZIP --config "$config" -B "$work/out" >/dev/null
zip="$work/out/qorvin-1.0-win64.zip"
[ -f "$zip" ] || { echo "FAIL: no $zip"; ls "$work/out"; exit 1; }
mkdir "$work/x"
(cd "$work/x" && cmake -E tar xf "$zip")
top="$work/x"
status=0
for name in qorvin.exe qorvin-inspect.exe README.txt LICENSE.txt QORVIN.CFG.example; do
  [ -f "$top/$name" ] || { echo "FAIL: $name is not in the package"; status=1; }
done
extra=$(cd "$top" && ls | grep -v -x -e qorvin.exe -e qorvin-inspect.exe -e README.txt \
  -e LICENSE.txt -e QORVIN.CFG.example || true)
[ -z "$extra" ] || { echo "FAIL: the package holds more: $extra"; status=1; }
for name in README.txt LICENSE.txt QORVIN.CFG.example; do
  [ -f "$top/$name" ] || continue
  # Every line ends in CR LF: no line without its CR.
  if ! awk '!/\r$/ { bad = 1 } END { exit bad }' "$top/$name"; then
    echo "FAIL: $name has lines that do not end in CR LF"
    status=1
  fi
done
version=$(cd "$top" && "$@" ./qorvin.exe --version | tr -d '\r')
[ "$version" = "QORVIN 1.0 (29 September 93)" ] ||
  { echo "FAIL: the packaged qorvin.exe says '$version'"; status=1; }
[ $status -eq 0 ] && echo "zip package passed"
exit $status
