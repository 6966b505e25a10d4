#!/bin/sh
# Renders one manual page: fails on any groff warning, or when the page does
# not come out with its NAME section.
set -u
man=$1
page=$2
if ! command -v "$man" >/dev/null 2>&1; then
  echo "no man command: install the man-db package"
  exit 1
fi
warnings=$(MANROFFSEQ='' MANWIDTH=80 "$man" --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  printf '%s: warnings:\n%s\n' "$page" "$warnings"
  exit 1
fi
if ! MANWIDTH=80 "$man" -l "$page" 2>/dev/null | grep -q '^NAME'; then
  printf '%s: renders without a NAME section\n' "$page"
  exit 1
fi
