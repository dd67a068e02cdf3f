#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own and
# runs them for about a minute in all (the reader 3/4 of it, the number texts
# the rest). Fails on any crash, hang, leak or sanitizer report; the input
# that caused it is left in <build>/fuzz-artifacts/.
#
#   tests/fuzz/run.sh                 # GORVA_FUZZ_SECONDS=60, build-fuzz/
#   GORVA_FUZZ_SECONDS=600 GORVA_FUZZ_BUILD=/tmp/fz tests/fuzz/run.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${GORVA_FUZZ_BUILD:-$root/build-fuzz}
seconds=${GORVA_FUZZ_SECONDS:-60}
jobs=${GORVA_FUZZ_BUILD_JOBS:-2}

# What a fresh Debian machine lacks for this build.
packages=(clang libclang-rt-dev cmake ninja-build libgtest-dev libjpeg-dev libcli11-dev nlohmann-json3-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "run.sh: installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGORVA_FUZZ=ON -DGORVA_WITH_UI=OFF -DGORVA_WITH_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_truss_reader fuzz_number_text

artifacts="$build/fuzz-artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts" "$work/reader" "$work/numbers"

reader_seconds=$((seconds * 3 / 4))
number_seconds=$((seconds - reader_seconds))

run() {  # target seconds new-corpus seed-corpus
  echo "run.sh: $1 for $2 s"
  # New inputs go to the scratch corpus; the seeds in the tree stay as they are.
  "$build/tests/fuzz/$1" -max_total_time="$2" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$3" "$4"
}

run fuzz_truss_reader "$reader_seconds" "$work/reader" "$here/corpus/reader"
run fuzz_number_text "$number_seconds" "$work/numbers" "$here/corpus/numbers"
echo "run.sh: no crash in $seconds s"
