#!/usr/bin/env bash
# Compiles the start-up truss's report "Gorva.tex" with Debian's TeX Live,
# exactly as the program writes it, and renders page 1 to a PNG for a person
# to look at; then the same for a truss with a panel too short for the
# picture to resolve, whose chords are drawn as points.
#
#   tests/latex/check.sh [BUILD_DIR]        (default: build, or $GORVA_BUILD_DIR)
#
# Set GORVA_SKIP_LATEX=1 to skip the check (it then exits 0 and says so).
# Missing TeX Live pieces are installed with apt-get (root needed).
#
# The report asks for the package pscyr, which Debian does not have: a
# stand-in beside the copy of the report supplies it, and with it \No (the
# tables' heading), which today's babel russian no longer defines. The file
# has no input-encoding line of its own, so cp1251 is given on latex's
# command line. The report itself is never changed.
#
# Fails on any LaTeX error, on a character missing from a font, and on a
# \special that dvips does not understand. Leaves Gorva.tex, Gorva.log,
# Gorva.pdf and Gorva-page1.png in BUILD_DIR/latex-check, and the short-panel
# truss's in BUILD_DIR/latex-check/short-panel.
set -euo pipefail

say() { echo "latex check: $*"; }

if [ "${GORVA_SKIP_LATEX:-0}" = 1 ]; then
    say "skipped (GORVA_SKIP_LATEX=1)"
    exit 0
fi

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${GORVA_BUILD_DIR:-$root/build}}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
out=$build/latex-check

# colordvi.sty comes with texlive-base, a dependency of texlive-latex-base;
# cm-super brings Type 1 fonts for the Cyrillic T2A encoding.
packages=(texlive-latex-base texlive-latex-recommended texlive-lang-cyrillic cm-super ghostscript poppler-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" != 0 ]; then
        say "FAILED: missing ${missing[*]} and not root to install them (or set GORVA_SKIP_LATEX=1)"
        exit 1
    fi
    say "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
for tool in latex dvips ps2pdf pdftoppm pdftotext; do
    command -v "$tool" >/dev/null || { say "FAILED: $tool not found"; exit 1; }
done
for sty in colordvi.sty babel.sty russianb.ldf cp1251.def t2aenc.def; do
    kpsewhich "$sty" >/dev/null || { say "FAILED: $sty not found by TeX"; exit 1; }
done

# The reports, from the program's own writer.
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" --target gorva_make_tex -j2 >/dev/null
rm -rf "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/pscyr.sty" <<'EOF'
\NeedsTeXFormat{LaTeX2e}
\ProvidesPackage{pscyr}[2024/01/01 stand-in for the report check]
\providecommand{\No}{\textnumero}
\endinput
EOF

# check_report DEST [TRUSS]: the report of TRUSS (default: the start-up
# truss) into DEST, compiled, its page 1 rendered beside it.
check_report() {
    local dest=$1
    shift
    local what=${1:-start-up}
    mkdir -p "$dest"
    "$build/gorva_make_tex" "$dest/Gorva.tex" "$@"
    rm -f "$work"/Gorva.*
    cp "$dest/Gorva.tex" "$work/Gorva.tex"
    cmp -s "$dest/Gorva.tex" "$work/Gorva.tex" || { say "FAILED: copy differs"; exit 1; }

    local status=0
    (cd "$work" && latex -interaction=nonstopmode -halt-on-error -jobname=Gorva \
        '\RequirePackage[cp1251]{inputenc}\input{Gorva.tex}' >latex.out 2>&1) || status=$?
    cp "$work/Gorva.log" "$dest/" 2>/dev/null || true
    if [ $status -ne 0 ] || grep -aq -e '^!' -e 'Missing character' "$work/Gorva.log"; then
        say "FAILED: LaTeX reported errors in the $what truss's report (exit $status):"
        grep -a -A3 -e '^!' -e 'Missing character' "$work/Gorva.log" | head -40 || tail -40 "$work/latex.out"
        exit 1
    fi

    (cd "$work" && dvips -q -o Gorva.ps Gorva.dvi 2>dvips.err) || { say "FAILED: dvips"; cat "$work/dvips.err"; exit 1; }
    if grep -qi 'special' "$work/dvips.err"; then
        say "FAILED: dvips did not understand a \\special in the $what truss's report:"
        cat "$work/dvips.err"
        exit 1
    fi
    (cd "$work" && ps2pdf Gorva.ps Gorva.pdf)
    cp "$work/Gorva.pdf" "$dest/"

    # The texts must come through as Cyrillic: the input encoding reached TeX.
    pdftotext -enc UTF-8 "$work/Gorva.pdf" "$work/Gorva.txt"
    for text in 'Усилия в стержнях фермы' 'Вычисляем прогиб узла' 'Нагрузки' 'УЗЕЛ 2' 'Прогиб'; do
        grep -q "$text" "$work/Gorva.txt" || { say "FAILED: \"$text\" is not in the $what truss's PDF"; exit 1; }
    done

    pdftoppm -f 1 -l 1 -r 150 -png -singlefile "$dest/Gorva.pdf" "$dest/Gorva-page1"
}

check_report "$out"
check_report "$out/short-panel" short-panel
say "passed; page 1 is $out/Gorva-page1.png (the short panel's: $out/short-panel/Gorva-page1.png)"
