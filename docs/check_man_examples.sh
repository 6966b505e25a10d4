#!/bin/sh
# Checks that qorvin(1)'s EXAMPLES tell what qorvin-inspect --systemd does:
# the commands that make the two units, every file the path unit watches
# (for the sample tree), the name in upper case it watches beside one in
# lower case, the service's number of rounds and the lines it logs.
# The programs run under the build's emulator, when one is given.
#     check_man_examples.sh MAN PAGE MAKE_SAMPLE_TREE QORVIN_INSPECT [EMULATOR...]
set -eu
man=$1
page=$2
make_sample_tree=$3
inspect=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
shift 4
emulator="$*"
fail() { echo "$*"; exit 1; }

examples=$(LC_ALL=C MANWIDTH=200 "$man" -l "$page" 2>/dev/null |
  awk '/^EXAMPLES$/ { on = 1; next } /^[A-Z]/ { on = 0 } on' | tr -s ' \n' ' ')
[ -n "$examples" ] || fail "$page has no EXAMPLES"
for kind in path service; do
  case "$examples" in
    *"qorvin-inspect --systemd=$kind "*"| sudo tee /etc/systemd/system/qorvin.$kind"*) ;;
    *) fail "EXAMPLES do not make qorvin.$kind with qorvin-inspect --systemd=$kind" ;;
  esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
$emulator "$make_sample_tree" "$work" >/dev/null
# The tree was made just now: qorvin-inspect reads it at once (--settle=0).
path_unit=$(cd "$work" && $emulator "$inspect" --settle=0 --systemd=path BBS 2>/dev/null) ||
  fail "qorvin-inspect --systemd=path fails on the sample tree"
service_unit=$(cd "$work" && $emulator "$inspect" --settle=0 --systemd=service BBS 2>/dev/null) ||
  fail "qorvin-inspect --systemd=service fails on the sample tree"

watched=$(printf '%s\n' "$path_unit" | sed -n 's|^Path[A-Za-z]*=.*/||p' | sort -u)
[ -n "$watched" ] || fail "the path unit watches nothing:
$path_unit"
for name in $watched; do
  case "$examples" in *"$name"*) ;; *) fail "EXAMPLES do not say that qorvin.path watches $name" ;; esac
done

# A board list in lower case is watched under the name DOS gives it too.
mv "$work/BBS/DFILES/MBOARDS.DAT" "$work/BBS/DFILES/mboards.dat"
lower_unit=$(cd "$work" && $emulator "$inspect" --settle=0 --systemd=path BBS 2>/dev/null) ||
  fail "qorvin-inspect --systemd=path fails on a tree with mboards.dat"
if printf '%s\n' "$lower_unit" | grep -q '^Path[A-Za-z]*=.*/MBOARDS\.DAT$'; then
  case "$examples" in *"also as DOS writes it"*) ;; *) fail "EXAMPLES do not say that a name in lower case is watched in upper case too" ;; esac
else
  case "$examples" in *"also as DOS writes it"*) fail "EXAMPLES say a name in upper case is watched, but the unit does not" ;; esac
fi

# The lines each round logs, as the service's script writes them.
for line in 'FOLDER.FD: ' 'folders -> ' 'up to date (' 'FOLDER.FD: not replaced (qorvin exit status '; do
  case "$service_unit" in *"$line"*) ;; *) fail "the service no longer logs \"$line\"" ;; esac
  case "$examples" in *"$line"*) ;; *) fail "EXAMPLES do not show the journal line \"$line\"" ;; esac
done

rounds=$(printf '%s\n' "$service_unit" | sed -n 's/.*for round in \([0-9 ]*\);.*/\1/p' | wc -w)
set -- one two three four five six seven eight nine
[ "$rounds" -ge 1 ] && [ "$rounds" -le 9 ] || fail "the service has $rounds rounds"
eval "word=\${$rounds}"
case "$examples" in
  *"at most $word rounds"*) ;;
  *) fail "EXAMPLES do not say the service runs at most $word rounds" ;;
esac
echo "qorvin(1) EXAMPLES: the units as qorvin-inspect --systemd makes them"
