#!/usr/bin/env bash
# The Debian package, built by CPack from a configured and built folder: it
# must hold both programs, the batch command's Qt module, the desktop entry,
# the data file's type and the icon, their manual pages, the copyright file
# and the changelog; depend on the Debian Qt and libjpeg packages, the font
# the PDF report embeds and Qt's translations; carry a valid desktop entry
# that claims the data file but not every text file; and pass lintian
# without an error or a warning.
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
for want in ./usr/bin/gorva ./usr/bin/gorva-batch \
            ./usr/share/applications/gorva.desktop ./usr/share/mime/packages/gorva.xml \
            ./usr/share/icons/hicolor/scalable/apps/gorva.svg \
            ./usr/share/man/man1/gorva.1.gz ./usr/share/man/man1/gorva-batch.1.gz \
            ./usr/share/doc/gorva/copyright ./usr/share/doc/gorva/changelog.Debian.gz; do
  printf '%s\n' "${FILES[@]}" | grep -qxF "$want" || fail "dpkg -c does not list $want"
done
# The module: in a folder of its own under the libraries' (multiarch) folder.
MODULE="$(printf '%s\n' "${FILES[@]}" | grep -E '^\./usr/lib/([^/]+/)?gorva/gorva_qt_outputs\.so$' || true)"
[ -n "$MODULE" ] || fail "dpkg -c lists no usr/lib/.../gorva/gorva_qt_outputs.so"
for prog in ./usr/bin/gorva ./usr/bin/gorva-batch; do
  dpkg -c "$DEB" | awk -v p="$prog" '$6 == p {print $1}' | grep -q '^-rwx' || fail "$prog is not executable"
done

DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
echo "package: Depends: $DEPENDS"
for dep in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libjpeg62-turbo \
           fonts-dejavu-core qt6-translations-l10n; do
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
ENTRY="$WORK/usr/share/applications/gorva.desktop"
grep -qx 'Exec=gorva %f' "$ENTRY" || fail "the desktop entry does not start gorva with its file"
# One main category, so that a menu lists the program once.
MAIN="$(sed -n 's/^Categories=//p' "$ENTRY" | tr ';' '\n' |
        grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)"
[ "$MAIN" = 1 ] || fail "the desktop entry has $MAIN main categories, not one"
# The entry claims Gorva's data file, not every text file: tmpr.txt gets the
# type of gorva.xml and gorva.desktop is registered for it, while the list of
# applications for text/plain leaves it out (so it never becomes their
# default). Checked with the MIME and application caches built as the
# system's triggers build them.
if command -v update-mime-database >/dev/null 2>&1 && command -v gio >/dev/null 2>&1; then
  mkdir -p "$WORK/xdg/mime/packages" "$WORK/xdg/applications" "$WORK/xdg/home" "$WORK/xdg/config" "$WORK/xdg/files"
  cp "$WORK/usr/share/mime/packages/gorva.xml" "$WORK/xdg/mime/packages/"
  cp "$ENTRY" "$WORK/xdg/applications/"
  update-mime-database "$WORK/xdg/mime" 2>/dev/null
  update-desktop-database "$WORK/xdg/applications"
  printf '10\r\n' >"$WORK/xdg/files/tmpr.txt"
  printf 'notes\n' >"$WORK/xdg/files/notes.txt"
  # GLib passes over an entry whose program is not on the PATH.
  xdg() { PATH="$WORK/usr/bin:$PATH" XDG_DATA_DIRS="$WORK/xdg:/usr/share" XDG_DATA_HOME="$WORK/xdg/home" XDG_CONFIG_HOME="$WORK/xdg/config" "$@"; }
  type_of() { xdg gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
  [ "$(type_of "$WORK/xdg/files/tmpr.txt")" = application/x-gorva-truss ] || fail "tmpr.txt is not of Gorva's type"
  [ "$(type_of "$WORK/xdg/files/notes.txt")" = text/plain ] || fail "another .txt file is not plain text"
  # (Read whole, not piped into grep -q, whose early exit would fail the pipe.)
  OWN="$(xdg gio mime application/x-gorva-truss)"
  TEXT="$(xdg gio mime text/plain)"
  grep -q 'gorva\.desktop' <<<"$OWN" || fail "gorva.desktop is not registered for its data file"
  if grep -q 'gorva\.desktop' <<<"$TEXT"; then fail "gorva.desktop is offered for every text file"; fi
else
  echo "package: shared-mime-info or gio not installed; the data file's type was not checked"
fi
grep -q '<svg' "$WORK/usr/share/icons/hicolor/scalable/apps/gorva.svg" || fail "the icon is not an SVG picture"

# The packaged batch command runs from where the package puts it.
"$WORK/usr/bin/gorva-batch" --default --out "$WORK/out" >/dev/null || fail "the packaged gorva-batch fails on the start-up truss"
[ -s "$WORK/out/Gorva.txt" ] || fail "the packaged gorva-batch wrote no Gorva.txt"
# --picture finds the packaged module from the program's folder.
QT_QPA_PLATFORM=offscreen "$WORK/usr/bin/gorva-batch" --default --picture --out "$WORK/picture" >/dev/null 2>&1 ||
  fail "the packaged gorva-batch --picture fails (its module: ${MODULE#./})"
[ "$(head -c 2 "$WORK/picture/Truss.jpg" | od -An -tx1 | tr -d ' ')" = "ffd8" ] ||
  fail "the packaged gorva-batch --picture wrote no JPEG Truss.jpg"

# The batch command's page is made from its --help at build time: every
# option the packaged program lists must be on the packaged page.
PAGE="$(zcat "$WORK/usr/share/man/man1/gorva-batch.1.gz")"
OPTIONS="$("$WORK/usr/bin/gorva-batch" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
[ -n "$OPTIONS" ] || fail "gorva-batch --help lists no option"
for opt in $OPTIONS; do
  grep -qF -- "${opt//-/\\-}" <<<"$PAGE" || fail "the manual page of gorva-batch lacks $opt of its --help"
done

# Debian's own check of the package: no error and no warning.
command -v lintian >/dev/null 2>&1 || fail "lintian is not installed (Debian package lintian)"
lintian --allow-root --fail-on error,warning "$DEB" >"$WORK/lintian.log" 2>&1 ||
  { cat "$WORK/lintian.log"; fail "lintian reports errors or warnings"; }
cat "$WORK/lintian.log"
echo "package: lintian: no error, no warning"

echo "package: PASS"
