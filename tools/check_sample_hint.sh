#!/bin/sh
# Runs the command that make-sample-tree's hint gives, with no qorvin on the
# PATH: it must convert the sample tree.
set -eu
make_sample_tree=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hint=$("$make_sample_tree" "$work/sample")
command=${hint#*; run: }
[ "$command" != "$hint" ] || { echo "no command in the hint: $hint"; exit 1; }
# The tree was made just now: read it at once rather than wait for it to
# settle (the hint's own command waits, and says so on its screen).
command="$command --settle=0"
output=$(PATH=/nonexistent /bin/sh -c "$command" </dev/null 2>&1) ||
  { printf 'the hint'\''s command failed: %s\n%s\n' "$command" "$output"; exit 1; }
[ "$output" = "Converting MBOARDS.DAT to FOLDER.FD ... Done!" ] ||
  { printf 'unexpected output of %s:\n%s\n' "$command" "$output"; exit 1; }
find "$work/sample" -name FOLDER.FD | grep -q . || { echo "no FOLDER.FD written"; exit 1; }
echo "ok: $command"
