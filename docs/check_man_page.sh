#!/bin/sh
# Renders one manual page: fails on any groff warning, or when the page
# lacks one of the sections named after it.
#     check_man_page.sh MAN PAGE SECTION...
set -u
man=$1
page=$2
shift 2
if ! command -v "$man" >/dev/null 2>&1; then
  echo "no man command: install the man-db package"
  exit 1
fi
warnings=$(MANROFFSEQ='' MANWIDTH=80 "$man" --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  printf '%s: warnings:\n%s\n' "$page" "$warnings"
  exit 1
fi
text=$(MANWIDTH=80 "$man" -l "$page" 2>/dev/null)
for section in "$@"; do
  if ! printf '%s\n' "$text" | grep -qx "$section"; then
    printf '%s: renders without a %s section\n' "$page" "$section"
    exit 1
  fi
done
