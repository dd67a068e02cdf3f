#!/usr/bin/env bash
# Saves of one truss data file killed with SIGKILL, and saves of it racing each
# other (gorva-batch --save, which the windows' Save shares). After every run
# the file must be one of the two texts saved into it, whole; a killed save may
# leave one temporary file, which the next save removes.
#
# Usage: bash tests/saves/kill_and_race.sh [BUILD_DIR]   (default: build)
#   GORVA_KILLS=60 GORVA_RACES=6 set the number of kills and of races.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BATCH="$(cd "${1:-$ROOT/build}" && pwd)/gorva-batch"
KILLS="${GORVA_KILLS:-60}"
RACES="${GORVA_RACES:-6}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

fail() { echo "saves: FAIL: $*"; exit 1; }

# Two trusses whose files differ in one load.
"$BATCH" --default --out r --save a.txt >/dev/null
sed '37s/10\.0000/20.0000/' a.txt >b-in.txt
"$BATCH" --out r --save b.txt b-in.txt >/dev/null
cmp -s a.txt b.txt && fail "the two texts do not differ"
cp a.txt target.txt

# Nothing else in the folder is hidden: every hidden file is a save's.
shopt -s nullglob
leftovers() { local l=(.[!.]* ..?*); echo "${#l[@]}"; }
whole() { cmp -s target.txt a.txt || cmp -s target.txt b.txt; }

# Half the kills come as soon as the save's temporary file appears, the rest
# at a random moment of the run.
hits=0
for ((i = 0; i < KILLS; i++)); do
  src=a.txt; ((i % 2)) && src=b.txt
  "$BATCH" --out r --save target.txt "$src" >/dev/null 2>&1 &
  pid=$!
  if ((i % 4 < 2)); then
    while kill -0 "$pid" 2>/dev/null && [ "$(leftovers)" -eq 0 ]; do :; done
  else
    sleep "0.0$((RANDOM % 10))"
  fi
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  whole || fail "after kill $i the file is neither text"
  n="$(leftovers)"
  ((n <= 1)) || fail "after kill $i: $n temporary files"
  hits=$((hits + n))
done
"$BATCH" --out r --save target.txt a.txt >/dev/null
[ "$(leftovers)" -eq 0 ] || fail "a save left the temporary files of killed saves"
cmp -s target.txt a.txt || fail "the last save did not write its text"

# Eight saves of the same file at once, each reporting into its own folder.
for ((round = 0; round < RACES; round++)); do
  pids=()
  for j in 0 1 2 3 4 5 6 7; do
    src=a.txt; ((j % 2)) && src=b.txt
    "$BATCH" --out "r$j" --save target.txt "$src" >/dev/null &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || fail "a racing save failed (round $round)"; done
  whole || fail "after race $round the file is neither text"
  [ "$(leftovers)" -eq 0 ] || fail "race $round left temporary files"
done

echo "saves: OK ($KILLS kills, $hits of them inside a save; $RACES races of 8 saves)"
