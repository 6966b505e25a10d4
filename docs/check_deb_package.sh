#!/bin/sh
# Builds the .deb, unpacks it into a temporary directory, checks that it
# is for the build's architecture (its name, its Architecture field and the
# programs it holds), that it holds the programs, and the pages and
# documents as check_installed_docs.sh wants them for /usr, and runs the
# unpacked programs (under the build's emulator, when one is given); the
# build's own install manifest is left as it was.
#     check_deb_package.sh CPACK CPACK_CONFIG CHECK_INSTALLED_DOCS ARCH [EMULATOR...]
set -eu
cpack=$1
config=$2
check_docs=$3
arch=$4
shift 4
emulator="$*"
# Without dpkg-architecture the build leaves the name to CPack: this host's.
[ -n "$arch" ] || arch=$(dpkg --print-architecture)
if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "no dpkg-deb: this test needs a Debian system (dpkg, and dpkg-dev for the dependencies)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The list `cmake --install` left for uninstalling must survive the package.
manifest=$(dirname "$config")/install_manifest.txt
manifest_before=$(cat "$manifest" 2>/dev/null || echo "(none)")
if ! "$cpack" --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
manifest_after=$(cat "$manifest" 2>/dev/null || echo "(none)")
if [ "$manifest_before" != "$manifest_after" ]; then
  echo "building the package rewrote $manifest"
  exit 1
fi
set -- "$work"/out/*.deb
case $#:$1 in
  1:"$work/out/qorvin_"*"_$arch.deb") deb=$1 ;;
  *) echo "expected one .deb, qorvin_VERSION_$arch.deb; found: $*"; exit 1 ;;
esac
field=$(dpkg-deb -f "$deb" Architecture)
[ "$field" = "$arch" ] || { echo "Architecture: $field, not $arch"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for library in libncursesw6 libtinfo6; do
  case "$depends" in
    *"$library"*) ;;
    *) echo "Depends lacks $library: $depends"; exit 1 ;;
  esac
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || { echo "no Maintainer"; exit 1; }

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/qorvin usr/bin/qorvin-inspect; do
  [ -f "$work/root/$file" ] || { echo "missing from the package: $file"; exit 1; }
done
sh "$check_docs" "$work/root" /usr
# The programs are built for the package's architecture (readelf's name of
# the machine, for the architectures QORVIN is built for).
case $arch in
  amd64) machine='Advanced Micro Devices X86-64' ;;
  arm64) machine=AArch64 ;;
  armhf) machine=ARM ;;
  *) machine= ;;
esac
for file in usr/bin/qorvin usr/bin/qorvin-inspect; do
  [ -n "$machine" ] || break
  built=$(LC_ALL=C readelf -h "$work/root/$file" | sed -n 's/^ *Machine: *//p')
  [ "$built" = "$machine" ] || { echo "$file is for $built, the package for $arch"; exit 1; }
done

version=$($emulator "$work/root/usr/bin/qorvin" --version)
case "$version" in
  "qorvin (QORVIN) 1.0"*) ;;
  *) echo "unexpected qorvin --version: $version"; exit 1 ;;
esac
help=$($emulator "$work/root/usr/bin/qorvin-inspect" --help)
case "$help" in
  "Usage: qorvin-inspect "*) ;;
  *) echo "unexpected qorvin-inspect --help: $help"; exit 1 ;;
esac
echo "$deb: $version; qorvin-inspect runs"
