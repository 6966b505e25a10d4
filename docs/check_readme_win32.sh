#!/bin/sh
# README.txt of the Windows zip, as a new sysop follows it under Wine:
# - its first steps, from a fresh unzip, line by line in one console (with
#   C:\QORVIN and C:\BBS standing for folders of the check's own, and the
#   Notepad step done as it says): every line works, though the folder is
#   on no PATH, and the tree is converted;
# - the scheduled task's line: it names qorvin by its full path, runs with
#   /ru (never /ru SYSTEM), the text says what /ru changes, and the command
#   it schedules writes a dated line and qorvin's transcript to its log;
# - the README's batch example: its test of the status catches a failure
#   and a run ended by Ctrl-C (status 0xC000013A, negative to cmd), each
#   status given by a stand-in for qorvin.
# Usage: check_readme_win32.sh CPACK CPACK_CONFIG MAKE_SAMPLE_TREE EMULATOR...
set -eu
cpack=$1 config=$2 make_sample_tree=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { printf 'FAIL: %s\n' "$*"; status=1; }
# A path of this machine as Wine names it: the root is drive Z:.
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }

"$cpack" -G ZIP --config "$config" -B "$work/out" >/dev/null
mkdir "$work/QORVIN"
(cd "$work/QORVIN" && cmake -E tar xf "$work/out/qorvin-1.0-win64.zip")
readme=$work/README
tr -d '\r' <"$work/QORVIN/README.txt" >"$readme"

# The first steps: the command lines of the list before "What is here",
# each without a prompt.
steps=$(awk '/^What is here:/ { exit }
  /^       [^ ]/ { sub(/^ +/, ""); sub(/^[A-Za-z]:[^>]*> */, ""); print }' "$readme")
[ -n "$steps" ] || fail "README.txt's first steps hold no command"
bare=$(printf '%s\n' "$steps" | grep -i -E '^(qorvin|qorvin-inspect)(\.exe)?( |$)' || true)
[ -z "$bare" ] || fail "a first step runs a program that is on no PATH after the unzip: $bare"

schedule=$(printf '%s\n' "$steps" | grep '^schtasks /create ' || true)
[ -n "$schedule" ] || fail "the first steps make no scheduled task"
case " $schedule " in *" /ru "*) ;; *) fail "the scheduled task has no /ru: $schedule" ;; esac
! printf '%s\n' "$schedule" | grep -qiE '/ru +"?(nt authority\\)?system' ||
  fail "the scheduled task runs as SYSTEM: $schedule"
awk '/^What is here:/ { exit } { print }' "$readme" | tr '\n' ' ' |
  grep -q 'without /ru it runs only while you are' ||
  fail "the first steps do not say what the task does without /ru"
task=$(printf '%s\n' "$schedule" | sed -n 's/.* \/tr "\(.*\)"$/\1/p')
[ -n "$task" ] || fail "no quoted /tr command in: $schedule"
bare=$(printf '%s\n' "$task" | tr '&' '\n' | grep -i -E '^ *(qorvin|qorvin-inspect)(\.exe)? ' || true)
[ -z "$bare" ] || fail "the scheduled task runs a program by a bare name: $bare"

# The steps in one console. The sample tree stands for C:\BBS's drive:
# its STATUS.DAT names C:\BBS\DFILES, which QORVIN.CFG's DRIVE_C maps.
"$@" "$make_sample_tree" "$work/tree" >/dev/null
rm "$work/tree/QORVIN.CFG"
A='C:\QORVIN' B=$(windows_path "$work/QORVIN") C='C:\BBS' D=$(windows_path "$work/tree/BBS")
export A B C D
as_here() { perl -pe 's/\Q$ENV{A}\E/$ENV{B}/g; s/\Q$ENV{C}\E/$ENV{D}/g'; }
here=$work
printf '%s\n' "$steps" | grep -v '^schtasks ' | as_here >"$work/steps"
while IFS= read -r line; do
  case $line in
    'cd /d '*)
      here=$(printf '%s' "${line#cd /d }" | sed 's/^Z://' | tr '\\' '/')
      [ -d "$here" ] || fail "step \"$line\": no such folder" ;;
    'notepad '*)
      # What the sysop does there for a BBS under DOSBox: the DRIVE_C line
      # taken up, naming the folder that is drive C.
      file="$here/${line#notepad }"
      [ -f "$file" ] || { fail "step \"$line\": no such file"; continue; }
      drive=$(windows_path "$work/tree")
      DRIVE=$drive perl -pi -e 's/^%DRIVE_C .*/DRIVE_C $ENV{DRIVE}/' "$file"
      grep -q '^DRIVE_C ' "$file" || fail "the example QORVIN.CFG has no DRIVE_C line to take up" ;;
    *)
      output=$(cd "$here" && "$@" cmd /c "$line" </dev/null 2>&1) || fail "step \"$line\" failed:
$output" ;;
  esac
done <"$work/steps"
[ -s "$work/tree/FD/FOLDER.FD" ] || fail "the first steps wrote no FOLDER.FD"

# The scheduled command, as the Task Scheduler runs it: a dated line, then
# the transcript, in the log.
rm -f "$work/tree/FD/FOLDER.FD"
line=$(printf '%s\n' "$task" | as_here | sed 's/^cmd \/c //')
output=$(cd "$work" && "$@" cmd /c "$line" </dev/null 2>&1) || fail "the scheduled command failed: $output"
log=$work/tree/BBS/qorvin.log
if [ -f "$log" ]; then
  year=$(date +%Y)
  tr -d '\r' <"$log" | head -n 1 | grep -q "$year" ||
    fail "the log's first line holds no date: $(head -n 1 "$log")"
  tr -d '\r' <"$log" | grep -qx 'Converting MBOARDS.DAT to FOLDER.FD ... Done!' ||
    fail "the log holds no transcript: $(cat "$log")"
else
  fail "the scheduled command wrote no log"
fi
[ -s "$work/tree/FD/FOLDER.FD" ] || fail "the scheduled command wrote no FOLDER.FD"

# The README's batch example, its qorvin line a stand-in that ends with
# the status given: success, a failure, and Ctrl-C.
batch=$(awk '/^    @echo off$/ { on = 1 } on && /^$/ { exit } on { sub(/^    /, ""); print }' "$readme")
[ -n "$batch" ] || fail "the README has no batch example"
printf '%s\n' "$batch" | grep -q -i 'qorvin C:\\BBS$' || fail "the batch example runs no qorvin"
message=$(printf '%s\n' "$batch" | sed -n 's/.* echo //p')
for case in '0 silent' '1 fails' '-1073741510 fails'; do
  code=${case% *} wanted=${case#* }
  printf '%s\n' "$batch" | CODE=$code perl -pe 's/^.*qorvin C:\\BBS$/cmd \/c exit $ENV{CODE}/' |
    as_here | sed 's/$/\r/' >"$work/example.bat"
  line='example.bat'
  said=$(cd "$work" && "$@" cmd /c "$line" </dev/null | tr -d '\r')
  if [ "$wanted" = silent ]; then
    [ -z "$said" ] || fail "the batch example after status $code says: $said"
  else
    [ "$said" = "$message" ] || fail "the batch example after status $code says \"$said\", not \"$message\""
  fi
done

[ $status -eq 0 ] && echo "README.txt: the first steps, the scheduled task and the batch example work"
exit $status
