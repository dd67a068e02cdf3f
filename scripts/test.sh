#!/usr/bin/env bash
# Builds everything in build/ and runs every test (core, windows, whatever
# ctest knows). Installs the missing Debian packages first (Debian 12, root).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup_common.sh

gorva_install_missing
gorva_configure
cmake --build build -j "$GORVA_JOBS"
ctest --test-dir build --output-on-failure -j "$GORVA_JOBS"
