#!/bin/sh
# Checks the documents of an install: ROOT is where the tree was put (a
# DESTDIR, or an unpacked .deb), PREFIX the prefix that install was made for.
# The manual pages are compressed as distributions ship them and every path
# their FILES sections name is there; the README, the copyright, the
# changelog and the examples are installed, and the units run this install's
# qorvin.
#     check_installed_docs.sh ROOT PREFIX
set -eu
root=$1
prefix=$2
docdir=$root$prefix/share/doc/qorvin
fail() { echo "$*"; exit 1; }

# gzip -9n: no file name and no time stamp in the header, so a rebuild makes
# the same bytes.
check_gzip_n() {
  gzip -t "$1" || fail "not a gzip file: $1"
  header=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  case "$header" in
    1f8b0800000000*) ;;
    *) fail "gzip header with a name or time stamp (not gzip -n): $1: $header" ;;
  esac
}

for page in man1/qorvin.1 man1/qorvin-inspect.1 man5/qorvin.cfg.5; do
  path=$root$prefix/share/man/$page
  [ ! -e "$path" ] || fail "uncompressed manual page installed: $path"
  [ -f "$path.gz" ] || fail "manual page missing: $path.gz"
  check_gzip_n "$path.gz"
  files=$(MANWIDTH=250 man -l "$path.gz" 2>/dev/null |
          awk '/^FILES$/ { on = 1; next } /^[A-Z]/ { on = 0 } on')
  named=$(printf '%s\n' "$files" | grep -o '/[^ ,;]*' || true)
  [ -n "$named" ] || fail "$page: FILES names no path"
  for file in $named; do
    case "$file" in
      "$prefix"/*) ;;
      *) fail "$page: FILES names $file, outside the prefix $prefix" ;;
    esac
    [ -e "$root$file" ] || fail "$page: FILES names $file, which is not installed"
  done
done

for file in README.md.gz copyright changelog.gz QORVIN.CFG.example inspect-json.md.gz \
            examples/qorvin.path examples/qorvin.service; do
  [ -f "$docdir/$file" ] || fail "missing from the install: $docdir/$file"
done
head -n 1 "$docdir/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
grep -qx 'Copyright: 2026 QORVIN developers' "$docdir/copyright" || fail "copyright: no Copyright line"
grep -qx 'License: Expat' "$docdir/copyright" || fail "copyright: not the MIT (Expat) licence"
grep -q 'Permission is hereby granted' "$docdir/copyright" || fail "copyright: no licence text"
for file in changelog.gz README.md.gz inspect-json.md.gz; do
  check_gzip_n "$docdir/$file"
done
command -v dpkg-parsechangelog >/dev/null 2>&1 ||
  fail "no dpkg-parsechangelog: install the dpkg-dev package"
version=$(gzip -dc "$docdir/changelog.gz" | dpkg-parsechangelog -l- -SVersion)
[ "$version" = 1.0 ] || fail "changelog's latest version is '$version', not 1.0"

# The service's rounds run both programs, by the install's own paths.
exec_start=$(grep '^ExecStart=' "$docdir/examples/qorvin.service")
for program in "$prefix/bin/qorvin-inspect" "$prefix/bin/qorvin"; do
  case "$exec_start" in
    *" \"$program\""*) ;;
    *) fail "qorvin.service does not run $program: $exec_start" ;;
  esac
  [ -x "$root$program" ] || fail "qorvin.service runs $program, which is not installed"
done
echo "$root$prefix: pages, documents and examples in place"
