#!/bin/sh
# End-to-end runs of qorvin in a real terminal under tmux: the screens while
# they are up, keys, and the terminal and exit status after each end.
# The programs run under the build's emulator, when one is given.
# Usage: terminal_test.sh QORVIN MAKE_SAMPLE_TREE WORK_DIR [EMULATOR...]
set -u
absolute() { (cd "$(dirname "$1")" && printf '%s/%s' "$(pwd)" "$(basename "$1")"); }
QORVIN=$(absolute "$1")  # the program runs from its own sample tree
MAKE_TREE=$2
WORK=$3
shift 3
EMULATOR="$*"

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi

rm -rf "$WORK" && mkdir -p "$WORK" || exit 1
# A server of our own, its socket in the work directory where nothing else
# cleans up; -L in tmux's own directory when that path is too long.
SOCKET="$WORK/tmux.sock"
[ ${#SOCKET} -lt 100 ] || SOCKET=
# No status line, so that the window is the pane.
cat >"$WORK/tmux.conf" <<'EOF'
set -g status off
set -g history-limit 100
EOF
tm() {
  if [ -n "$SOCKET" ]; then tmux -S "$SOCKET" -f "$WORK/tmux.conf" -u "$@"
  else tmux -L "qorvin-test-$$" -f "$WORK/tmux.conf" -u "$@"; fi
}
trap 'tm kill-server >/dev/null 2>&1' EXIT

FAILURES=0
CASE=none
DIR=
fail() {
  echo "FAIL [$CASE]: $*"
  FAILURES=$((FAILURES + 1))
}
show() {
  echo "--- [$CASE] pane:"
  tm capture-pane -p -t "$CASE"
  echo "---"
}

screen() { tm capture-pane -p -t "$CASE"; }
colour_row() { tm capture-pane -p -e -t "$CASE" | sed -n "${1}p"; }
row() { screen | sed -n "${1}p"; }
pane() { tm display -p -t "$CASE" "$1"; }
repeat() { # repeat TEXT COUNT
  out= n=0
  while [ $n -lt "$2" ]; do out="$out$1"; n=$((n + 1)); done
  printf '%s' "$out"
}

# Polls every tenth of a second, for at most SECONDS.
wait_for() { # wait_for SECONDS TEXT
  tries=$(($1 * 10))
  while [ $tries -gt 0 ]; do
    screen | grep -qF -- "$2" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  fail "no \"$2\" within $1 s"
  show
  return 1
}
wait_for_row() { # wait_for_row SECONDS ROW TEXT: the row is exactly TEXT
  tries=$(($1 * 10))
  while [ $tries -gt 0 ]; do
    [ "$(row "$2")" = "$3" ] && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  fail "row $2 is not \"$3\" within $1 s"
  show
  return 1
}
wait_for_end() { # wait_for_end SECONDS: the program has ended
  tries=$(($1 * 10))
  while [ $tries -gt 0 ]; do
    [ -e "$DIR/ended" ] && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  fail "the program did not end within $1 s"
  show
  return 1
}

expect_row() { # expect_row ROW TEXT
  actual=$(row "$1")
  [ "$actual" = "$2" ] || fail "row $1 is \"$actual\", not \"$2\""
}
expect_colours() { # expect_colours ROW SGR...: each SGR code is used on the row
  line=$(colour_row "$1")
  r=$1
  shift
  for sgr in "$@"; do
    printf '%s' "$line" | grep -qF -- "[${sgr}m" || fail "row $r lacks colour ${sgr}"
  done
}
expect_status() {
  status=$(cat "$DIR/status" 2>/dev/null)
  [ "$status" = "$1" ] || fail "exit status is \"$status\", not $1"
}
# Whatever the program left unread on the terminal reaches the shell.
expect_nothing_leaked() {
  [ -s "$DIR/leaked" ] && fail "the shell received: $(od -An -c "$DIR/leaked" | head -2)"
}
# The terminal as a shell wants it back: normal screen, cursor on, modes.
expect_terminal_restored() {
  [ "$(pane '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
  [ "$(pane '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
  for mode in icanon echo isig icrnl; do
    grep -qE "(^| )$mode( |$)" "$DIR/stty" || fail "terminal mode $mode not restored"
  done
}

# select_case NAME: look at a case already started.
select_case() {
  CASE=$1
  DIR="$WORK/$1"
}
# start NAME COLUMNS ROWS TERM LANG [NO_COLOR]: a fresh sample tree, and
# the program run in it (with ARGS, under PREFIX) in a new detached
# terminal of that size.
ARGS=BBS
PREFIX=
start() {
  select_case "$1"
  $EMULATOR "$MAKE_TREE" "$DIR" >/dev/null || { fail "no sample tree"; return 1; }
  # The shell survives Ctrl-C (its trap is reset for the program) so that
  # it can record the status and the modes, then reads for 0.3 s what is
  # left on the terminal, as the next command would; then it stays, as
  # tmux drops the last output of a pane whose process has gone.
  tm new-session -d -s "$CASE" -x "$2" -y "$3" \
    "cd '$DIR' && trap : INT; TERM=$4 LANG=$5 LC_ALL= NO_COLOR=${6-} $PREFIX $EMULATOR '$QORVIN' --settle=0 $ARGS; echo \$? >status; stty -a >stty; stty -icanon min 0 time 3; dd bs=256 count=1 of=leaked 2>/dev/null; stty icanon; : >ended; exec sleep 100"
}

TOP=$(printf '╔%s╗' "$(repeat ═ 78)")
BANNER_TITLE='║                  MBOARDS.DAT To FOLDER.FD for K.Y.R. v2.6f1                  ║'
PROGRESS='Converting MBOARDS.DAT to FOLDER.FD ... Done!'
PROMPT='Any key = exit, <ESC> = pause, or wait for timeout....'
SHADE=$(repeat ▓ 80)
PAUSED=$(printf '▓▓%sAny key = exit%s▓▓' "$(repeat ' ' 30)" "$(repeat ' ' 32)")

# The usage screen waits ten seconds and reads no key: keys typed then are
# not for the shell, whether the program has the terminal as its standard
# input or opened it itself. These run beside the cases below and are
# looked at last.
for input in terminal redirected; do
  ARGS=
  [ $input = redirected ] && ARGS='</dev/null'
  start usage_$input 80 25 xterm-256color C.UTF-8
  if wait_for 5 'The first parameter passed to this program'; then
    tm send-keys -t "$CASE" Up Enter
  fi
done
ARGS=BBS

# A successful run on a 256-colour UTF-8 terminal: banner, progress line,
# exit screen held with Esc, a key to end.
start success 80 25 xterm-256color C.UTF-8
if wait_for 5 "$BANNER_TITLE"; then
  expect_row 1 "$TOP"
  expect_row 4 "$BANNER_TITLE"
  expect_colours 1 '38;5;231' '48;5;19'  # white on DOS blue
  [ "$(pane '#{cursor_flag}')" = 0 ] || fail "cursor shown during the run"
fi
if wait_for 5 "$PROGRESS"; then
  expect_row 8 "$PROGRESS"
  expect_row 4 "$BANNER_TITLE"
fi
if wait_for 6 "$PROMPT"; then
  expect_row 1 "$SHADE"
  expect_colours 1 '38;5;240' '48;5;34'  # dark grey shade on green
  expect_row 2 "$(printf '▓▓╔%s╗▓▓▓▓' "$(repeat ═ 72)")"
  expect_colours 3 '38;5;231' '48;5;124' '48;5;16'  # white on red, black shadow
  expect_colours 22 '38;5;83'  # light green prompt
  tm send-keys -t "$CASE" Escape
  if wait_for_row 3 22 "$PAUSED"; then
    # Held: nothing but another key ends it, not even a second that passes
    # with no key.
    sleep 3
    expect_row 22 "$PAUSED"
    [ -e "$DIR/status" ] && fail "the program ended while paused"
  fi
  tm send-keys -t "$CASE" x
fi
if wait_for_end 5 && wait_for_row 2 1 "$PROGRESS"; then
  expect_status 0
  expect_terminal_restored
  expect_nothing_leaked  # the key that ended the pause
  screen | grep -qF '▓' && fail "the exit screen is still shown"
  screen | grep -qiF 'the screen needs' && fail "an 80x25 terminal is told it is too small"
  size=$(wc -c <"$DIR/FD/FOLDER.FD" 2>/dev/null || echo 0)
  [ "$size" -gt 0 ] && [ $((size % 122)) -eq 0 ] || fail "FOLDER.FD holds $size bytes"
fi

# The exit screen on Debian's default 8-colour xterm: the shade keeps its
# two colours (black on green), since xterm draws bold by striking a glyph
# twice, which fills the shade's pattern.
start eight_colours 80 25 xterm C.UTF-8
if wait_for 6 "$PROMPT"; then
  expect_row 1 "$SHADE"
  expect_colours 1 30 42
  # The row is all shade: no bold anywhere on it.
  colour_row 1 | grep -q "$(printf '\033')\[1m" &&
    fail "the shade is drawn bold: $(colour_row 1 | cat -v | cut -c1-60)"
  expect_colours 3 37 41  # the box's row: white on red
  tm send-keys -t "$CASE" x
  wait_for_end 5 && expect_status 0
fi

# A failure on an 8-colour terminal in a non-UTF-8 locale: ASCII glyphs,
# bright text as bold, and the message readable after the end.
start failure 80 25 xterm C
rm -f "$DIR/QORVIN.CFG"
if wait_for 5 '|                  MBOARDS.DAT To FOLDER.FD for K.Y.R. v2.6f1                  |'; then
  expect_row 1 "$(printf '+%s+' "$(repeat = 78)")"
  expect_colours 1 1 37 44  # bold white on blue
fi
if wait_for_end 5 && wait_for_row 2 1 'Unable to locate QORVIN.CFG!'; then
  expect_status 1
  expect_terminal_restored
fi

# The progress line is on the screen while the pass runs, not only with
# "Done!": strace stops the program at its first read of MBOARDS.DAT, so
# the screen holds still to be looked at, and then lets it go on.
if command -v strace >/dev/null 2>&1; then
  # LeakSanitizer cannot run under a tracer: a sanitizer build's leak
  # check would fail the run at its end.
  PREFIX="ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o '$WORK/progress/trace' -P '$WORK/progress/BBS/DFILES/MBOARDS.DAT' -e trace=read -e inject=read:when=1:signal=STOP"
  start progress 80 25 xterm-256color C.UTF-8
  PREFIX=
  tries=100 stopped=
  while [ $tries -gt 0 ] && [ -z "$stopped" ]; do
    stopped=$(awk '/stopped by SIGSTOP/ { print $1; exit }' "$DIR/trace" 2>/dev/null)
    [ -n "$stopped" ] || sleep 0.1
    tries=$((tries - 1))
  done
  if [ -n "$stopped" ]; then
    wait_for_row 5 8 'Converting MBOARDS.DAT to FOLDER.FD ...'
    screen | grep -qF 'Done!' && fail "\"Done!\" shown before the pass went on"
    kill -CONT "$stopped"
    if wait_for 6 "$PROMPT"; then
      tm send-keys -t "$CASE" x
      wait_for_end 5 && expect_status 0
    fi
  else
    fail "strace did not stop the pass"
    show
  fi
else
  echo "note: strace is not installed; the progress line's case is left out"
fi

# A terminal too small for the screen, then larger, then small again, and
# Ctrl-C on the exit screen: while it is too small its bottom row says so,
# and so does a line on stderr once the terminal is given back.
SMALL_NOTE='The screen needs 80x25; this terminal is 60x20'
SMALL_LINE='qorvin: the screen needs a terminal of 80x25; this one was 60x20, so part of the screen was not seen'
start small 60 20 tmux-256color C.UTF-8
if wait_for_row 5 1 "$(printf '╔%s' "$(repeat ═ 59)")"; then
  [ "$(screen | wc -l)" -eq 20 ] || fail "the pane is not 20 rows"
  wait_for 5 "$SMALL_NOTE" && row 20 | grep -qF "$SMALL_NOTE" ||
    fail "the bottom row does not say the terminal is too small"
  tm resize-window -t "$CASE" -x 100 -y 30
  wait_for_row 3 1 "$TOP" && expect_row 6 "$(printf '╚%s╝' "$(repeat ═ 78)")"
  screen | grep -qF 'The screen needs' && fail "the note stays on a terminal large enough"
fi
if wait_for 6 "$PROMPT"; then
  # Back to the small size before the end: tmux would otherwise pull lines
  # of the full screen into the restored one when it is given back.
  tm resize-window -t "$CASE" -x 60 -y 20
  wait_for_row 3 1 "$(repeat ▓ 60)"
  wait_for 5 "$SMALL_NOTE"
  tm send-keys -t "$CASE" C-c
  if wait_for_end 5 && wait_for_row 2 1 "$PROGRESS"; then
    expect_status 0
    expect_terminal_restored
    # The pane wraps the line at 60 columns; -J joins it again.
    tm capture-pane -p -J -t "$CASE" | grep -qxF "$SMALL_LINE" ||
      { fail "stderr does not say the terminal was too small"; show; }
  fi
fi

# Keys that end the closing screen at once, each in a terminal of its own,
# all at the same time: NAME TERM KEYS (for send-keys). A case named
# paused_* presses Esc first and its key ends the pause. The key goes in
# when the prompt shows and the screen would wait ten seconds from then,
# so an end within eight seconds is the key's.
cat >"$WORK/key_cases" <<'CASES'
shift_left xterm-256color S-Left
ctrl_home xterm-256color C-Home
ctrl_page_up tmux-256color C-PageUp
alt_x xterm-256color M-x
shift_left_unknown_to_terminfo vt100 S-Left
unknown_sequence xterm-256color -H 1b 5b 39 39 7e
paused_up xterm-256color Up
paused_alt_x vt100 M-x
CASES
# Colours off by NO_COLOR: the same screen, in bold and reverse only.
expect_no_colours() { # expect_no_colours ROW
  # 39 and 49 are the terminal's own default colours.
  sgr=$(colour_row "$1" | grep -oE '\[[0-9;]*m' | tr -d '[m' | tr ';' '\n')
  printf '%s\n' "$sgr" | grep -qE '^(3[0-8]|4[0-8]|9[0-7]|10[0-7])$' &&
    fail "row $1 has colours despite NO_COLOR"
  printf '%s\n' "$sgr" | grep -qx 7 || fail "row $1 is not in reverse video"
}

while read -r name term keys <&3; do
  start "$name" 80 25 "$term" C.UTF-8
done 3<"$WORK/key_cases"
start no_color 80 25 xterm-256color C.UTF-8 1

select_case no_color
if wait_for 5 "$BANNER_TITLE"; then
  expect_row 1 "$TOP"
  expect_no_colours 1
fi
while read -r name term keys <&3; do
  select_case "$name"
  wait_for 6 "$PROMPT" || continue
  case $name in
    paused_*)
      tm send-keys -t "$CASE" Escape
      wait_for_row 3 22 "$PAUSED" || continue
      ;;
  esac
  # shellcheck disable=SC2086 # the keys are words for send-keys
  tm send-keys -t "$CASE" $keys
done 3<"$WORK/key_cases"
select_case no_color
if wait_for 6 "$PROMPT"; then
  expect_row 1 "$SHADE"
  expect_no_colours 3
  tm send-keys -t "$CASE" q
fi

while read -r name term keys <&3; do
  select_case "$name"
  # vt100 has no alternate screen: the messages follow what was drawn.
  if wait_for_end 8 && wait_for 2 "$PROGRESS"; then
    expect_status 0
    expect_terminal_restored
    expect_nothing_leaked
  fi
done 3<"$WORK/key_cases"
select_case no_color
wait_for_end 8 && expect_status 0

for input in terminal redirected; do
  select_case usage_$input
  if wait_for_end 12; then
    expect_status 2
    expect_terminal_restored
    expect_nothing_leaked
  fi
done

[ "$FAILURES" -eq 0 ] || exit 1
echo "terminal runs passed"
