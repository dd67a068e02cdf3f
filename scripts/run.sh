#!/usr/bin/env bash
# Builds and runs the program. Installs the missing Debian packages first
# (Debian 12, root). Until the windows exist it runs the batch command on the
# start-up truss, or else prints the solver's results for it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup_common.sh

gorva_install_missing
gorva_configure
cmake --build build -j "$GORVA_JOBS"

if [ -x build/gorva ]; then
  exec ./build/gorva "$@"
elif [ -x build/gorva-batch ]; then
  exec ./build/gorva-batch --default "$@"
else
  c++ -std=c++20 -O2 -Isrc scripts/solve_startup.cpp build/libgorva_core.a -ljpeg -o build/solve_startup
  exec ./build/solve_startup
fi
