#!/usr/bin/env bash
# Gorva in the browser.
#
#   scripts/web.sh build   installs what the web build needs (Debian 12, root:
#                          emscripten, node-acorn, chromium; the npm packages of
#                          package.json) and builds into build-web/:
#                            gorva.mjs, gorva.wasm   the engine
#                            engine.mjs              its functions for JavaScript
#                            gorva-batch.mjs         the command-line entry
#                            native/gorva-web-native the same engine (SoftFloat80), native
#                            site/                   the page, ready to serve
#   scripts/web.sh         builds when needed, then serves build-web/site with
#                          a static file server and prints its address
#                          (GORVA_WEB_PORT, default 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-web

# shellcheck source=scripts/setup_common.sh
source scripts/setup_common.sh

install_missing() {
  # emscripten's JavaScript optimiser needs acorn (node-acorn); the native
  # twin of the engine needs the C++ tool chain; the browser test chromium.
  GORVA_PACKAGES=(emscripten node-acorn chromium python3 build-essential cmake ninja-build)
  # A node that came from elsewhere (with its npm) serves as well.
  command -v node >/dev/null && command -v npm >/dev/null || GORVA_PACKAGES+=(nodejs npm)
  gorva_install_missing
  # puppeteer-core drives the Debian chromium; it downloads no browser.
  if [ ! -d node_modules/puppeteer-core ]; then
    npm ci --no-audit --no-fund
  fi
}

build() {
  install_missing
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}"
  # emscripten's JavaScript optimiser needs acorn, which Debian keeps here.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  if [ ! -f "$OUT/wasm/build.ninja" ]; then
    emcmake cmake -S src/web -B "$OUT/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release
  fi
  cmake --build "$OUT/wasm" -j "$GORVA_JOBS"
  if [ ! -f "$OUT/native/build.ninja" ]; then
    cmake -S src/web -B "$OUT/native" -G Ninja -DCMAKE_BUILD_TYPE=Release
  fi
  cmake --build "$OUT/native" -j "$GORVA_JOBS"

  cp "$OUT/wasm/gorva.mjs" "$OUT/wasm/gorva.wasm" web/engine.mjs "$OUT/"
  cp src/web/gorva-batch.mjs "$OUT/"
  rm -rf "$OUT/site"
  mkdir -p "$OUT/site"
  cp web/* "$OUT/site/"
  cp "$OUT/wasm/gorva.mjs" "$OUT/wasm/gorva.wasm" "$OUT/site/"
  echo "build-web: gorva.wasm $(stat -c %s "$OUT/gorva.wasm") bytes; page in build-web/site/"
}

serve() {
  [ -f "$OUT/site/index.html" ] && [ -f "$OUT/site/gorva.wasm" ] || build
  local port="${GORVA_WEB_PORT:-8080}"
  echo "Gorva: http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$OUT/site"
}

case "${1:-serve}" in
  build) build ;;
  serve) serve ;;
  *) echo "usage: scripts/web.sh [build]" >&2; exit 2 ;;
esac
