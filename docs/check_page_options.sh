#!/bin/sh
# The options a manual page lists are the options its program takes (run
# under the build's emulator, when one is given).
#     check_page_options.sh MAN PAGE PROGRAM [EMULATOR...]
# For qorvin-inspect, the long options of --help and of the page's OPTIONS
# section are the same set. For qorvin, whose --help is the usage screen,
# each option of the page but `--` runs and exits 0 (one with a value
# given the value 0, beside --help), and an unknown option
# is refused with status 2 and the two lines the page quotes.
set -u
man=$1
page=$2
program=$3
shift 3
emulator="$*"
fail() { echo "$page: $*"; exit 1; }
text=$(MANWIDTH=200 "$man" -l "$page" 2>/dev/null)
options=$(printf '%s\n' "$text" | awk '/^OPTIONS$/ { on = 1; next } /^[A-Z]/ { on = 0 } on' |
          grep -E '^ {7}[-/]' | grep -oE '(^|[ ,])(--?[a-z0-9]+|/\?)' | tr -d ' ,' | sort -u)
[ -n "$options" ] || fail "no options found in the OPTIONS section"

case $(basename "$program") in
  qorvin-inspect)
    help=$($emulator "$program" --help | grep -oE -- '--[a-z0-9]+' | sort -u)
    long=$(printf '%s\n' "$options" | grep -E -- '^--[a-z0-9]+$' | sort -u)
    [ "$help" = "$long" ] ||
      fail "options differ from --help:
$(printf 'page:\n%s\n--help:\n%s\n' "$long" "$help")"
    ;;
  qorvin)
    # An option the page shows with a value (--settle=SECONDS) is run with
    # the least value beside --help, the others alone.
    valued=$(printf '%s\n' "$text" | awk '/^OPTIONS$/ { on = 1; next } /^[A-Z]/ { on = 0 } on' |
             grep -E '^ {7}-' | grep -oE -- '--[a-z0-9]+=' | tr -d '=' | sort -u)
    for option in $options; do
      [ "$option" = -- ] && continue
      if printf '%s\n' "$valued" | grep -qx -- "$option"; then
        set -- "$option=0" --help
      else
        set -- "$option"
      fi
      $emulator "$program" "$@" </dev/null >/dev/null 2>&1 ||
        fail "the page lists $option, which qorvin does not take"
    done
    refusal=$($emulator "$program" --no-such-option 2>&1 >/dev/null </dev/null)
    status=$?
    [ $status -eq 2 ] || fail "an unknown option exits $status, not 2"
    quoted=$(printf '%s\n' "$text" | grep -E "^ +(qorvin: unknown option|Try 'qorvin --help')" |
             sed 's/^ *//; s/--bogus/--no-such-option/')
    [ "$refusal" = "$quoted" ] ||
      fail "an unknown option prints:
$refusal
the page quotes:
$quoted"
    ;;
  *) fail "no rule for the options of $program" ;;
esac
