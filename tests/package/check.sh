#!/usr/bin/env bash
# The Debian package, built by CPack from a configured and built folder: it
# must hold both programs, the batch command's Qt module, the desktop entry
# and the icon, depend on the Debian Qt and libjpeg packages, and carry a
# valid desktop entry.
#
# Usage: bash tests/package/check.sh [BUILD_DIR]   (default: build)
# Leaves the package in BUILD_DIR/package/.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="$BUILD/package"

fail() { echo "package: FAIL: $*"; exit 1; }

rm -rf "$OUT"
(cd "$BUILD" && cpack -G DEB -B "$OUT") >"$BUILD/cpack.log" 2>&1 || { cat "$BUILD/cpack.log"; fail "cpack -G DEB failed"; }
shopt -s nullglob
debs=("$OUT"/gorva_*.deb)
[ "${#debs[@]}" -eq 1 ] || fail "expected one gorva_*.deb in $OUT, found ${#debs[@]}"
DEB="${debs[0]}"
echo "package: $DEB"

# dpkg -c: permissions, owner, size, date, time, path.
mapfile -t FILES < <(dpkg -c "$DEB" | awk '{print $6}')
for want in ./usr/bin/gorva ./usr/bin/gorva-batch ./usr/lib/gorva/gorva_qt_outputs.so \
            ./usr/share/applications/gorva.desktop ./usr/share/icons/hicolor/scalable/apps/gorva.svg; do
  printf '%s\n' "${FILES[@]}" | grep -qxF "$want" || fail "dpkg -c does not list $want"
done
for prog in ./usr/bin/gorva ./usr/bin/gorva-batch; do
  dpkg -c "$DEB" | awk -v p="$prog" '$6 == p {print $1}' | grep -q '^-rwx' || fail "$prog is not executable"
done

DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
echo "package: Depends: $DEPENDS"
for dep in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libjpeg62-turbo; do
  grep -Eq "(^|, )$dep( |,|$)" <<<"$DEPENDS" || fail "the package does not depend on $dep"
done

# The desktop entry as installed, checked by the freedesktop.org validator.
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
dpkg-deb -x "$DEB" "$WORK"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$WORK/usr/share/applications/gorva.desktop" || fail "desktop-file-validate rejects gorva.desktop"
else
  echo "package: desktop-file-validate not installed; the desktop entry was not validated"
fi
grep -qx 'Exec=gorva %f' "$WORK/usr/share/applications/gorva.desktop" || fail "the desktop entry does not start gorva with its file"
grep -q '<svg' "$WORK/usr/share/icons/hicolor/scalable/apps/gorva.svg" || fail "the icon is not an SVG picture"

# The packaged batch command runs from where the package puts it.
"$WORK/usr/bin/gorva-batch" --default --out "$WORK/out" >/dev/null || fail "the packaged gorva-batch fails on the start-up truss"
[ -s "$WORK/out/Gorva.txt" ] || fail "the packaged gorva-batch wrote no Gorva.txt"
# --picture finds the packaged module from the program's folder.
QT_QPA_PLATFORM=offscreen "$WORK/usr/bin/gorva-batch" --default --picture --out "$WORK/picture" >/dev/null 2>&1 ||
  fail "the packaged gorva-batch --picture fails (its module: usr/lib/gorva/gorva_qt_outputs.so)"
[ "$(head -c 2 "$WORK/picture/Truss.jpg" | od -An -tx1 | tr -d ' ')" = "ffd8" ] ||
  fail "the packaged gorva-batch --picture wrote no JPEG Truss.jpg"

echo "package: PASS"
