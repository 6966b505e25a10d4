#!/bin/sh
# The zip's own rendering of the manual pages (man_to_text.awk, used where
# groff is not installed) says what groff says: the same words in the same
# order, every line within 80 columns, no markup left. Skipped (77) where
# groff is not there to compare with.
# Usage: check_man_to_text.sh AWK_SCRIPT PAGE_SOURCE...
set -u
script=$1
shift
command -v groff >/dev/null 2>&1 || { echo "SKIP: groff is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
words() { tr -s ' \t' '\n\n' | grep -v '^$'; }
for source in "$@"; do
  page="$work/$(basename "$source" .in)"
  sed 's|@QORVIN_DOCDIR@|/usr/share/doc/qorvin|g' "$source" >"$page"
  awk -f "$script" "$page" >"$page.awk" || { echo "FAIL: awk on $source"; status=1; continue; }
  groff -man -Tascii -P-cbou -rLL=78n "$page" >"$page.groff" 2>/dev/null
  words <"$page.groff" >"$page.groff.words"
  words <"$page.awk" >"$page.awk.words"
  if ! diff "$page.awk.words" "$page.groff.words" >"$page.diff"; then
    echo "FAIL: $source: the words differ from groff's:"
    head -n 20 "$page.diff"
    status=1
  fi
  # An example line may be as long as groff leaves it, nothing else.
  long=$(awk 'length($0) > 80' "$page.awk" | grep -v -x -F -f "$page.groff" || true)
  [ -z "$long" ] || { echo "FAIL: $source: lines longer than 80 columns:"; echo "$long"; status=1; }
  if grep -q -e '^\.' -e '\\f' -e '\\-' -e '\\(' "$page.awk"; then
    echo "FAIL: $source: markup left:"; grep -m3 -e '^\.' -e '\\f' -e '\\-' -e '\\(' "$page.awk"
    status=1
  fi
done
[ $status -eq 0 ] && echo "man_to_text agrees with groff"
exit $status
