#!/bin/sh
# A build for another processor against the native build, byte for byte:
# the same trees, made by the native build's tools, converted and reported
# on by each build's qorvin and qorvin-inspect in the same place, must give
# the same FOLDER.FD and the same transcripts (standard output, standard
# error and exit status) of every step. The trees: the sample tree; the
# bench's converting and mixed shapes and its texts shape (code page 437
# and control characters everywhere, a colour code at every place) at a
# few thousand boards each; the sample tree with a partial record and one
# without SETUP.FD, which fail. The steps on each: the report, its JSON and
# --check before the run; the run; the report and --check after it; the
# dump of each file as text and as JSON; then the boards' list turned (the
# first hundred records put last) and the report of the changes, in UTF-8
# and in ASCII, and a second run.
#     compare_builds.sh NATIVE_BUILD OTHER_BUILD EMULATOR...
set -u
native=$(cd "$1" && pwd)
other=$(cd "$2" && pwd)
shift 2
emulator="$*"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# A tree, made by the native tools at the same path for each side (its
# QORVIN.CFG names that path), so that the paths in the transcripts are
# the same.
make_tree() { # make_tree NAME
  rm -rf "$work/tree"
  case $1 in
    sample) "$native/make-sample-tree" "$work/tree" ;;
    partial | nosetup) "$native/make-sample-tree" "$work/tree" ;;
    *) "$native/make-large-tree" "$work/tree" 4000 "$1" ;;
  esac >/dev/null || exit 1
  case $1 in
    partial) printf '%0100d' 0 >>"$work/tree/BBS/DFILES/MBOARDS.DAT" ;;
    nosetup) rm "$work/tree/FD/SETUP.FD" ;;
  esac
}

# step NAME COMMAND...: the command's transcript in the side's folder.
step() {
  name=$1
  shift
  "$@" </dev/null >"$out/$name.out" 2>"$out/$name.err"
  echo $? >"$out/$name.status"
}

side() { # side NAME BUILD EMULATOR...
  label=$1 build=$2
  shift 2
  for tree in sample converting mixed texts partial nosetup; do
    out=$work/out/$label/$tree
    mkdir -p "$out"
    make_tree "$tree"
    cd "$work/tree" || exit 1
    qorvin="$* $build/qorvin --settle=0"
    inspect="$* $build/qorvin-inspect --settle=0"
    step report-before $inspect BBS
    step json-before $inspect --json BBS
    step check-before $inspect --check BBS
    step run $qorvin BBS
    step report-after $inspect BBS
    step check-after $inspect --check BBS
    for file in $(find . -name '*.DAT' -o -name '*.FD' | sort); do
      base=$(basename "$file")
      step "dump-$base" $inspect --file "$file"
      step "dump-json-$base" $inspect --json --file "$file"
    done
    [ -f FD/FOLDER.FD ] && cp FD/FOLDER.FD "$out/FOLDER.FD"
    boards=BBS/DFILES/MBOARDS.DAT
    { tail -c +50501 "$boards"; head -c 50500 "$boards"; } >"$work/turned"
    cat "$work/turned" >"$boards"
    step report-turned $inspect BBS
    step report-turned-ascii $inspect --ascii BBS
    step json-turned $inspect --json BBS
    step run-turned $qorvin BBS
    [ -f FD/FOLDER.FD ] && cp FD/FOLDER.FD "$out/FOLDER.FD-turned"
    cd "$work" || exit 1
  done
}

side native "$native"
side other "$other" $emulator

# The native side's runs must have done what the trees ask, or the
# comparison proves little.
for tree in sample converting mixed texts; do
  [ "$(cat "$work/out/native/$tree/run.status")" = 0 ] ||
    { echo "FAIL: the native run on $tree failed"; cat "$work/out/native/$tree/run.err"; exit 1; }
done
for tree in partial nosetup; do
  [ "$(cat "$work/out/native/$tree/run.status")" = 1 ] ||
    { echo "FAIL: the native run on $tree did not fail"; exit 1; }
done

files=$(find "$work/out/native" -type f | wc -l)
if ! diff -r "$work/out/native" "$work/out/other" >"$work/diff" 2>&1; then
  echo "FAIL: $other differs from $native:"
  head -n 40 "$work/diff"
  exit 1
fi
echo "$other and $native agree byte for byte: $files files of 6 trees"
