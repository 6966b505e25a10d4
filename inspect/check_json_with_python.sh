#!/bin/sh
# Feeds every JSON form of qorvin-inspect on the sample tree to Python's
# own JSON reader, which refuses NaN and other non-JSON constants here.
# The programs run under the build's emulator, when one is given.
#     check_json_with_python.sh MAKE_SAMPLE_TREE QORVIN QORVIN_INSPECT PYTHON [EMULATOR...]
set -eu
make_sample_tree=$1
qorvin=$2
inspect=$3
python=$4
shift 4
emulator="$*"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
$emulator "$make_sample_tree" "$work" >/dev/null
cd "$work"
# The tree was made just now: both programs read it at once.
$emulator "$qorvin" --settle=0 BBS >/dev/null

check() {
  expect=$1
  shift
  $emulator "$inspect" --settle=0 --json "$@" >"$work/out.json" || true
  "$python" -c '
import json, sys
def refuse(name):
    sys.exit("not JSON: " + name)
with open(sys.argv[1], encoding="utf-8") as f:
    data = json.load(f, parse_constant=refuse)
if data["schema"] != 1 or data["ok"] is not (sys.argv[2] == "ok"):
    sys.exit("unexpected schema or ok: %r %r" % (data["schema"], data["ok"]))
' "$work/out.json" "$expect"
}

check ok BBS
check ok --file BBS/STATUS.DAT
check ok --file FD/SETUP.FD
check ok --file BBS/DFILES/MBOARDS.DAT
check ok --file FD/FOLDER.FD
check failed NOWHERE
