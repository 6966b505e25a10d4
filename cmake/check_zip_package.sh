#!/bin/sh
# The Windows package: `cpack -G ZIP` makes qorvin-1.0-win64.zip with both
# programs, README.txt, LICENSE.txt, the Windows example QORVIN.CFG, the
# JSON schema and the manual pages as text, all in Windows line ends; the
# example names a Windows drive and maps no DRIVE_; README.txt begins with
# the first steps on Windows; the manual pages are plain text; every file
# the programs point to (the closing screen, qorvin-inspect --help) is in
# it; and the qorvin.exe it holds runs.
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
fail() { echo "FAIL: $*"; status=1; }

texts="README.txt LICENSE.txt QORVIN.CFG.example inspect-json.md manual-qorvin.txt
  manual-qorvin-inspect.txt manual-qorvin.cfg.txt"
for name in qorvin.exe qorvin-inspect.exe $texts; do
  [ -f "$top/$name" ] || fail "$name is not in the package"
done
extra=$(cd "$top" && ls | grep -v -x -e qorvin.exe -e qorvin-inspect.exe \
  $(for name in $texts; do printf ' -e %s' "$name"; done) || true)
[ -z "$extra" ] || fail "the package holds more: $extra"
for name in $texts; do
  [ -f "$top/$name" ] || continue
  # Every line ends in CR LF: no line without its CR.
  awk '!/\r$/ { bad = 1 } END { exit bad }' "$top/$name" ||
    fail "$name has lines that do not end in CR LF"
done

# The example QORVIN.CFG is Windows's: FOLDER_PATH on a drive, no DRIVE_
# line in force, one for an emulator as a comment.
example="$top/QORVIN.CFG.example"
tr -d '\r' <"$example" | grep -q '^FOLDER_PATH [A-Za-z]:\\' ||
  fail "the example's FOLDER_PATH is no Windows path"
! tr -d '\r' <"$example" | grep -qi '^ *drive_' || fail "the example maps a DRIVE_"
tr -d '\r' <"$example" | grep -q '^%DRIVE_C [A-Za-z]:\\' ||
  fail "the example has no DRIVE_ line for an emulator to take up"
! tr -d '\r' <"$example" | grep -q '/home/' || fail "the example names a Linux directory"

# README.txt opens with the first steps on Windows, not with apt-get.
first=$(head -n 1 "$top/README.txt" | tr -d '\r')
[ "$first" = "QORVIN for Windows" ] || fail "README.txt begins with '$first'"
head -n 30 "$top/README.txt" | grep -q 'qorvin-inspect C:\\BBS' ||
  fail "README.txt's first steps do not show a run"
grep -q '^## Troubleshooting' "$top/README.txt" || fail "README.txt has no Troubleshooting section"

# The manual pages are text: their sections, no markup of roff left.
for name in manual-qorvin.txt manual-qorvin-inspect.txt manual-qorvin.cfg.txt; do
  [ -f "$top/$name" ] || continue
  page=$(tr -d '\r' <"$top/$name")
  for section in NAME DESCRIPTION FILES "SEE ALSO"; do
    printf '%s\n' "$page" | grep -qx "$section" || fail "$name has no $section section"
  done
  ! printf '%s\n' "$page" | grep -q -e '^\.' -e '\\f' -e '\\-' -e '\\(' -e '@QORVIN' ||
    fail "$name holds markup: $(printf '%s\n' "$page" | grep -m1 -e '^\.' -e '\\f' -e '\\(')"
done

# Every document the programs name is in the zip.
names_in() { grep -o '[A-Za-z.-]*\.\(txt\|md\)' | sort -u; }
screen=$(LC_ALL=C grep -a -o ' Documentation: [ -~]*' "$top/qorvin.exe" || true)
[ -n "$screen" ] || fail "qorvin.exe has no documentation row on its closing screen"
help=$(cd "$top" && "$@" ./qorvin-inspect.exe --help | tr -d '\r')
for named in $(printf '%s\n%s\n' "$screen" "$help" | names_in); do
  [ -f "$top/$named" ] || fail "the programs name $named, which is not in the zip"
done
printf '%s\n' "$help" | grep -q 'schema in [A-Za-z.-]*\.md' ||
  fail "qorvin-inspect --help names no schema of the zip"

version=$(cd "$top" && "$@" ./qorvin.exe --version | tr -d '\r' | head -n 1)
[ "$version" = "qorvin (QORVIN) 1.0" ] ||
  fail "the packaged qorvin.exe says '$version'"
[ $status -eq 0 ] && echo "zip package passed"
exit $status
