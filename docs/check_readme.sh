#!/bin/sh
# Checks the README's first steps and its JSON examples:
# - its first code block is exactly the demo and the test command that CI
#   runs, and the install line comes before it, naming jq (the examples use
#   it) and no GoogleTest mock library unless the build uses one;
# - its sections come in a sysop's order: the quick start first, then the
#   reference (QORVIN.CFG before permissions and links, troubleshooting
#   last of it), then Windows, then the developers' part;
# - every example that runs qorvin or qorvin-inspect on a tree says where it
#   runs (a cd in it, a prompt, or the text before it naming the
#   directory);
# - every build and test line of the README and of the scripts bounds its
#   jobs, by --parallel or by the preset it names, and every build and test
#   preset names its jobs;
# - the DOSBox section tells of `rescan` and of a killed run's temporary;
# - the Windows batch example tests the status as Ctrl-C's needs, and the
#   text says why;
# - the Troubleshooting rows of FOLDER.FD's create and replace tell of a
#   file held open on Windows;
# - each `qorvin-inspect --json BBS | jq` example, run on the sample tree
#   with a board title full of terminal controls, sends none to the terminal.
# The programs run under the build's emulator, when one is given.
#     check_readme.sh SOURCE_DIR MAKE_SAMPLE_TREE QORVIN_INSPECT [EMULATOR...]
set -eu
source_dir=$1
make_sample_tree=$2
inspect=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
shift 3
emulator="$*"
readme=$source_dir/README.md
fail() { echo "$*"; exit 1; }

first_block=$(awk '/^```/ { if (on) exit; on = 1; next } on' "$readme")
ci_command=$(sed -n "/^# The README's test command/{n;p;}" "$source_dir/.ci/run")
expected=$(printf './demo\n%s' "$ci_command")
[ "$first_block" = "$expected" ] ||
  fail "README's first code block is not the demo and CI's test command:
$first_block
expected:
$expected"

# The headings that must come in this order (others may stand between).
order='Quick start|QORVIN.CFG|What it prints, and exit statuses|Before and after a run: qorvin-inspect|FOLDER.FD, permissions and links|Troubleshooting|Windows|The code'
headings=$(sed -n 's/^## //p' "$readme")
previous=0
printf '%s\n' "$order" | tr '|' '\n' | while IFS= read -r heading; do
  at=$(printf '%s\n' "$headings" | grep -n -x -F -- "$heading" | cut -d: -f1)
  [ -n "$at" ] || fail "the README has no section \"$heading\""
  [ "$at" -gt "$previous" ] || fail "the README's section \"$heading\" comes too early"
  previous=$at
done
[ "$(printf '%s\n' "$headings" | tail -n 1)" = "The code" ] ||
  fail "the developers' part (\"The code\") is not the README's last section"
[ "$(printf '%s\n' "$headings" | head -n 1)" = "Quick start" ] ||
  fail "the quick start is not the README's first section"

# QORVIN.CFG is read from the current directory, and the examples' paths are
# relative to it: an example that runs a program on a tree says where. A
# code block (indented or fenced) runs one when a line calls qorvin or
# qorvin-inspect with an argument (a path, a DOS path, an option), comments
# aside; options alone (--help) need no tree. Its place is a cd in the
# block, a Windows prompt, or the text since the last block or heading
# naming the directory.
unplaced=$(awk '
  function flush() {
    if (runs && !placed && tolower(context) !~ /from the directory|in the directory|cd build\/sample|`cd /)
      printf "line %d: %s\n", start, first
    in_block = runs = placed = 0
    context = ""
  }
  /^```/ { if (fenced) { fenced = 0; flush() } else { fenced = 1; in_block = 1; start = NR + 1 } next }
  /^## / { if (in_block) flush(); context = ""; blank = 0; next }
  {
    if (!fenced && $0 ~ /^ *$/) { blank = 1; if (in_block) flush(); next }
    is_code = fenced || (($0 ~ /^    / && blank) || ($0 ~ /^    / && in_block))
    blank = 0
    if (!is_code) { context = context " " $0; next }
    if (!in_block) { in_block = 1; start = NR }
    line = $0
    sub(/ #.*/, "", line)
    if (line ~ /(^|[ ;&|{(])cd / || line ~ /^ *[A-Z]:\\[^>]*> /) placed = 1
    if (line ~ /(^|[ ;&|{(\/\\])qorvin(-inspect)?(\.exe)? +[-'"'"'\/A-Z.]/) {
      args = line
      sub(/.*qorvin(-inspect)?(\.exe)? +/, "", args)
      sub(/ *[|;&].*/, "", args)
      if (args !~ /^(--?[a-z-]+ *)+$/) {
        if (!runs) first = line
        runs = 1
      }
    }
  }
  END { if (in_block) flush() }
' "$readme")
[ -z "$unplaced" ] || fail "README examples that run on a tree without saying where:
$unplaced"

# A bare --parallel under Make starts a compiler for every file at once,
# more than a small machine's memory holds: every build line names a number.
# A ctest without --parallel runs one test at a time (the Windows tests
# under Wine then take a quarter of an hour): every test line names one too.
# A line that builds or tests by a preset may leave the number to the
# preset's jobs; every preset names them, for the lines typed by hand.
command -v jq >/dev/null 2>&1 || fail "no jq: install the jq package"
presets=$source_dir/CMakePresets.json
# The jobs of build or test preset $2 ($1 buildPresets or testPresets),
# its own or those it inherits (the first of its list that names some).
preset_jobs() {
  jq -r --arg kind "$1" --arg name "$2" '
    . as $all
    | def jobs($n):
        ($all[$kind][] | select(.name == $n)) as $p
        | (if $kind == "testPresets" then $p.execution.jobs else $p.jobs end)
          // ([($p.inherits // []) | if type == "string" then . else .[] end | jobs(.)] | first);
      jobs($name) // empty' "$presets"
}
for kind in buildPresets testPresets; do
  for name in $(jq -r --arg kind "$kind" '.[$kind][] | select(.hidden != true) | .name' "$presets"); do
    preset_jobs "$kind" "$name" | grep -qx '[1-9][0-9]*' ||
      fail "CMakePresets.json: the preset $name of $kind names no number of jobs"
  done
done
bounded() { grep -v -e '--parallel "\?\$' | grep -v -e '--parallel [0-9]' || true; }
# The lines on standard input less those that name a preset ($1
# buildPresets or testPresets) that has its jobs.
without_preset_jobs() {
  while IFS= read -r line; do
    name=$(printf '%s\n' "$line" | sed -n 's/.*--preset[= ]\([A-Za-z0-9_-]*\).*/\1/p')
    [ -n "$name" ] && [ -n "$(preset_jobs "$1" "$name")" ] || printf '%s\n' "$line"
  done
}
for script in "$readme" "$source_dir/demo" "$source_dir"/.ci/* "$source_dir/fuzz/smoke" \
              "$source_dir/bench/run"; do
  unbounded=$(grep -n -o -e '--build[^&;|`]*' "$script" | bounded | without_preset_jobs buildPresets)
  [ -z "$unbounded" ] || fail "$(basename "$script"): a build without a bounded number of jobs:
$unbounded"
  unbounded=$(grep -n -o -E 'ctest --(test-dir|preset)[^&;|`]*' "$script" | bounded |
              without_preset_jobs testPresets)
  [ -z "$unbounded" ] || fail "$(basename "$script"): a test run without a number of jobs:
$unbounded"
done

# cron's PATH is /usr/bin:/bin: the cron example names every program of
# ours by its whole path, or a `cmake --install --prefix` install fails.
cron=$(grep -E '^    [*0-9/,-]+ [*0-9/,-]+ [*0-9/,-]+ [*0-9/,-]+ [*0-9/,-]+ ' "$readme" || true)
[ -n "$cron" ] || fail "the README has no crontab example"
bare=$(printf '%s\n' "$cron" | grep -E '(^|[^/a-z-])qorvin(-inspect)? ' || true)
[ -z "$bare" ] || fail "a crontab example names a program without its path:
$bare"

# What DOSBox users meet and cannot find out by themselves.
dosbox=$(awk '/^## Running it next to a BBS under DOSBox/ { on = 1; next } /^## / { on = 0 } on' "$readme")
for needed in rescan 'FOLDER~1.QOR'; do
  case "$dosbox" in *"$needed"*) ;; *) fail "the README's DOSBox section does not mention $needed" ;; esac
done

# A Windows batch file tests qorvin's status with NEQ 0: `if errorlevel 1`
# misses a run ended by Ctrl-C, whose status is negative to cmd. The
# examples do, and the text says why (check_readme_win32.sh runs them).
windows=$(awk '/^## Windows$/ { on = 1; next } /^## / { on = 0 } on' "$readme")
! printf '%s\n' "$windows" | grep -qi '^    *if  *errorlevel' ||
  fail "a batch example of the README tests the status with \"if errorlevel\""
printf '%s\n' "$windows" | grep -q '^    if %ERRORLEVEL% NEQ 0 ' ||
  fail "the README's batch example does not test %ERRORLEVEL% NEQ 0"
printf '%s\n' "$windows" | tr '\n' ' ' | grep -q '0xC000013A, which cmd reads as the negative' ||
  fail "the README does not say why a batch file tests NEQ 0"

# A FOLDER.FD held by another program on Windows fails the create, or,
# taken during the conversion, the replace: both rows say so.
for message in 'Unable to create FOLDER.FD!' 'Unable to close FOLDER.FD!'; do
  grep -F -- "| $message |" "$readme" | grep -qF 'held open by another program' ||
    fail "the Troubleshooting row of \"$message\" does not tell of a file held open on Windows"
done

before=$(awk '/^```/ { exit } { print }' "$readme")
install=$(printf '%s\n' "$before" | tr '\n' ' ' | grep -o 'apt-get install [^`]*' || true)
[ -n "$install" ] || fail "no apt-get install line before the first code block"
case " $install " in *" jq "*) ;; *) fail "the install line lacks jq: $install" ;; esac
if ! grep -rqi gmock --include=CMakeLists.txt "$source_dir"; then
  case "$install" in *gmock*) fail "the install line names a mock library nothing uses: $install" ;; esac
fi

command -v jq >/dev/null 2>&1 || fail "no jq: install the jq package"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
$emulator "$make_sample_tree" "$work" >/dev/null
# A board title of the same length with escape sequences and a bell in it.
perl -0777 -pi -e 's/Local Chatter/\e[31mCha\atter/' "$work/BBS/DFILES/MBOARDS.DAT"
# The examples' pipes hide the status of qorvin-inspect: it must work here.
# The sample tree was made just now: read at once (--settle=0).
(cd "$work" && $emulator "$inspect" --settle=0 --json BBS >/dev/null) || fail "qorvin-inspect --json fails on the sample tree"
examples=$(grep '^    qorvin-inspect --json BBS | jq' "$readme" | sed 's/^    qorvin-inspect//')
[ -n "$examples" ] || fail "no qorvin-inspect --json examples in the README"
printf '%s\n' "$examples" | while IFS= read -r example; do
  output=$(cd "$work" && eval "\$emulator \"\$inspect\" --settle=0$example") || fail "failed: qorvin-inspect$example"
  [ -n "$output" ] || fail "qorvin-inspect$example prints nothing"
  if printf '%s' "$output" | LC_ALL=C grep -q '[[:cntrl:]]' ; then
    # Newlines were split off by grep; anything left is a control.
    fail "qorvin-inspect$example sends control characters to the terminal:
$(printf '%s\n' "$output" | cat -v | LC_ALL=C grep '\^')"
  fi
done
echo "README: first steps as CI runs them; the jq examples print no controls"
