#!/usr/bin/env bash
# Builds and runs the program. Installs the missing Debian packages first
# (Debian 12, root).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup_common.sh

gorva_install_missing
gorva_configure
cmake --build build -j "$GORVA_JOBS" --target gorva gorva-batch

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to show the window on (DISPLAY is not set)." >&2
  echo "Without a screen, the batch command solves the start-up truss instead:" >&2
  exec ./build/gorva-batch --default "$@"
fi
exec ./build/gorva "$@"
