#!/bin/sh
# qorvin.exe in a Wine console under tmux: the banner, the closing screen
# and the usage screen read back from the pane; a plain key, keys without a
# character code and Ctrl-C end them, Esc holds the closing screen; on a
# console of another size than 80x25 the screen buffer is the DOS screen's;
# after each end the console's modes, cursor, colours, buffer and window
# size and active buffer are as before, as console_probe reads them through
# the console API (Wine does not repaint the pane itself).
# Names outside ASCII on the console (of code page 437) as the characters
# they are.
# Usage: wine_console_test.sh QORVIN MAKE_SAMPLE_TREE CONSOLE_PROBE INSPECT WORK EMULATOR...
set -u
QORVIN=$1 MAKE_TREE=$2 PROBE=$3 INSPECT=$4 WORK=$5
shift 5
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi
rm -rf "$WORK" && mkdir -p "$WORK" || exit 1
"$@" "$MAKE_TREE" "$WORK/tree" >/dev/null || { echo "FAIL: no sample tree"; exit 1; }

printf 'set -g status off\n' >"$WORK/tmux.conf"
tm() { tmux -S "$WORK/tmux.sock" -f "$WORK/tmux.conf" -u "$@"; }
trap 'tm kill-server >/dev/null 2>&1' EXIT

FAILURES=0
CASE=none
fail() {
  echo "FAIL [$CASE]: $*"
  FAILURES=$((FAILURES + 1))
}
screen() { tm capture-pane -p -t "$CASE"; }
# The pane with what scrolled out of it.
history() { tm capture-pane -p -S -200 -t "$CASE"; }
# Tries COMMAND every tenth of a second for SECONDS; when it never
# succeeds, fails the case with WHAT and shows the pane.
wait_until() { # wait_until SECONDS WHAT COMMAND...
  tries=$(($1 * 10)) what=$2
  shift 2
  while [ $tries -gt 0 ]; do
    "$@" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  fail "$what"
  echo "--- pane:"; screen; echo "---"
  return 1
}
pane_has() { screen | grep -qF -- "$1"; }
wait_for() { wait_until "$1" "no \"$2\" within $1 s" pane_has "$2"; }  # wait_for SECONDS TEXT
wait_for_file() { # wait_for_file SECONDS FILE
  tries=$(($1 * 10))
  while [ $tries -gt 0 ]; do
    [ -s "$2" ] && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  fail "the run did not end within $1 s"
  return 1
}

# The console after the run is the console before it, and the status is
# the one wanted.
check_end() { # check_end STATUS
  wait_for_file 30 "$RESULT" || return
  before=$(tr -d '\r' <"$RESULT" | sed -n 's/^before //p')
  after=$(tr -d '\r' <"$RESULT" | sed -n 's/^after //p')
  status=$(tr -d '\r' <"$RESULT" | sed -n 's/^exit //p')
  [ "$status" = "$1" ] || fail "exit status $status, wanted $1"
  [ "$before" = "$after" ] || fail "console not given back: before $before, after $after"
  case $after in *active=1*) ;; *) fail "the first screen buffer is not active: $after" ;; esac
  tm kill-session -t "$CASE" 2>/dev/null
}

# The emulator's words, quoted for the shell that tmux starts.
EMULATOR_WORDS=
for word in "$@"; do EMULATOR_WORDS="$EMULATOR_WORDS'$word' "; done

# Starts the probe running PROGRAM (qorvin.exe unless set) with ARGS in a
# tmux session of its own, of PANE_COLUMNS x PANE_ROWS (80 x 25 unless set).
start() { # start CASE ARGS...
  CASE=$1
  shift
  RESULT="$WORK/$CASE.result"
  rm -f "$RESULT" "$RESULT.during"
  # The tree was made just now: the program reads it at once.
  command="cd '$WORK/tree' && $EMULATOR_WORDS'$PROBE' '$RESULT' '${PROGRAM:-$QORVIN}' --settle=0"
  for word in "$@"; do command="$command '$word'"; done
  tm new-session -d -s "$CASE" -x "${PANE_COLUMNS:-80}" -y "${PANE_ROWS:-25}" "$command; sleep 60"
}

# The size of the screen buffer the console shows now and of its window,
# as the probe reads them: "during buffer=80x25 window=80x25".
shown_size() {
  touch "$RESULT.sample"
  tries=100
  while [ $tries -gt 0 ] && [ ! -s "$RESULT.during" ]; do sleep 0.1; tries=$((tries - 1)); done
  tr -d '\r' <"$RESULT.during" 2>/dev/null
}

# Looks for TEXT in what the case printed, once its run has ended.
shows() { # shows TEXT
  history | grep -qF -- "$1" && return 0
  fail "no \"$1\" on the console"
  echo "--- pane:"; history; echo "---"
}

folder_in_place() {
  [ -s "$WORK/tree/FD/FOLDER.FD" ] || fail "no FOLDER.FD"
  leftovers=$(ls -A "$WORK/tree/FD" | grep qorvin || true)
  [ -z "$leftovers" ] || fail "temporary files left: $leftovers"
}

# A plain key ends the closing screen.
start plain_key BBS
wait_for 20 "Released 29 September 93" && wait_for 20 "Any key = exit" && tm send-keys -t "$CASE" x
check_end 0x0
folder_in_place

# The paused prompt, alone on its row: Esc held the closing screen.
paused() { screen | grep -F "Any key = exit" | grep -vqF "<ESC>"; }
wait_for_paused() { wait_until "$1" "the screen did not pause within $1 s" paused; }

# Esc holds the closing screen, though Wine's console gives it without a
# character; the next key ends it.
start esc_pauses BBS
wait_for 20 "Any key = exit, <ESC>" && tm send-keys -t "$CASE" Escape &&
  wait_for_paused 10 && tm send-keys -t "$CASE" x
check_end 0x0

# Keys without a character code end it too.
for key in F1 C-Home; do
  start "key_$key" BBS
  wait_for 20 "Any key = exit" && tm send-keys -t "$CASE" "$key"
  check_end 0x0
done

# Ctrl-C on the closing screen: FOLDER.FD is in place, the run succeeded.
start ctrl_c_after BBS
wait_for 20 "Any key = exit" && tm send-keys -t "$CASE" C-c
check_end 0x0
folder_in_place

# Ctrl-C on the usage screen (before any file is written): the status of
# an interrupted Windows program.
cp "$WORK/tree/FD/FOLDER.FD" "$WORK/folder.before"
start ctrl_c_usage
wait_for 20 "must be the path to the" && tm send-keys -t "$CASE" C-c
check_end 0xC000013A
cmp -s "$WORK/tree/FD/FOLDER.FD" "$WORK/folder.before" || fail "FOLDER.FD changed"

# A console larger or smaller than the DOS screen shows a buffer of 80x25
# cells, its window as large as the console lets it; the size and window
# come back on every end: a key, Ctrl-C after or before the result is in
# place, a failure.
sized_screen() { # sized_screen CASE COLUMNS ROWS WINDOW
  PANE_COLUMNS=$2 PANE_ROWS=$3
  start "$1" BBS
  wait_for 20 "Any key = exit" && {
    seen=$(shown_size)
    [ "$seen" = "during buffer=80x25 window=$4" ] || fail "on a $2x$3 console: $seen"
    tm send-keys -t "$CASE" x
  }
  check_end 0x0
}
sized_screen large_key 120 30 80x25
sized_screen small_key 64 20 64x20
PANE_COLUMNS=120 PANE_ROWS=30
start large_ctrl_c BBS
wait_for 20 "Any key = exit" && tm send-keys -t "$CASE" C-c
check_end 0x0
start large_usage
wait_for 20 "must be the path to the" && tm send-keys -t "$CASE" C-c
check_end 0xC000013A
start large_failure NOWHERE
check_end 0x1
PANE_COLUMNS= PANE_ROWS=

# Names outside ASCII on the console are shown as what they are: the line
# on standard error, and qorvin-inspect's report.
NOPE=$(printf 'N\303\266pe') BAEBS=$(printf 'B\303\244bs')  # Nöpe, Bäbs
start unicode_line "$NOPE"
wait_for_file 30 "$RESULT" && shows "qorvin: $NOPE: No such file or directory"
check_end 0x1
PROGRAM=$INSPECT
start unicode_report "$BAEBS"
wait_for_file 30 "$RESULT" && shows "StatusDir           \"$BAEBS\""
check_end 0x1
PROGRAM=

if [ $FAILURES -gt 0 ]; then
  echo "$FAILURES failure(s)"
  exit 1
fi
echo "Wine console test passed"
