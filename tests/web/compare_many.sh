#!/usr/bin/env bash
# The WebAssembly engine against the native one and gorva-batch on 10,000
# seeded random trusses (or COUNT, SEED): builds what is missing first.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -x build/gorva-batch ] || { cmake -S . -B build -G Ninja -DGORVA_WITH_UI=OFF -DGORVA_WITH_BENCH=OFF &&
  cmake --build build -j "${GORVA_JOBS:-2}" --target gorva-batch; }
[ -f build-web/gorva-batch.mjs ] || bash scripts/web.sh build
exec node tests/web/compare.mjs --count "${COUNT:-10000}" --seed "${SEED:-1}" "$@"
