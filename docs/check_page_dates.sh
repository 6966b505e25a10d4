#!/bin/sh
# The date of a manual page (the third field of its .TH line) is the day the
# page last changed: the author date of the last commit that touched the
# page's source, or a later day while the page has changes not yet
# committed. Outside a git work tree, or in a shallow clone, there is no
# history to compare with: the test is skipped (status 77).
#     check_page_dates.sh SOURCE_DIR PAGE_SOURCE...
set -u
source_dir=$1
shift
if ! command -v git >/dev/null 2>&1 ||
   ! git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git work tree: no history to compare the page dates with"
  exit 77
fi
if [ "$(git -C "$source_dir" rev-parse --is-shallow-repository)" = true ]; then
  echo "a shallow clone: the commits that last changed the pages may be missing"
  exit 77
fi
status=0
for page in "$@"; do
  dated=$(sed -n 's/^\.TH [^ ]* [^ ]* \([0-9-]*\) .*/\1/p' "$page")
  changed=$(git -C "$source_dir" log -1 --format=%as -- "$page")
  if ! git -C "$source_dir" diff --quiet HEAD -- "$page" 2>/dev/null || [ -z "$changed" ]; then
    # Changed since the last commit, or not committed yet.
    [ -n "$dated" ] && [ ! "$dated" \< "${changed:-0000-00-00}" ] && continue
    echo "$page: dated '$dated', older than its last commit ($changed)"
  else
    [ "$dated" = "$changed" ] && continue
    echo "$page: dated '$dated', but last changed $changed"
  fi
  status=1
done
exit $status
