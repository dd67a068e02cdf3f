#!/bin/sh
# Builds tests/wasm/rtl_same_bytes.cpp three ways (natively with long double,
# natively with the software type, and with Emscripten for node) into a
# scratch folder and compares what they print. Needs g++, em++ and node.
#   tests/wasm/run.sh [scratch folder, default /tmp/gorva-wasm]
# Emscripten 3.1.6 (Debian 12): C++ exceptions are off unless asked for
# (-fexceptions at compile and link); its optimizing link runs a JS pass that
# needs the node module acorn, which Debian's node-acorn puts in
# /usr/share/nodejs where node does not look unless told (NODE_PATH); and its
# loader fetches the .wasm when node has fetch (node 18 on), which fails on a
# file path, so node runs with --no-experimental-fetch.
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-/tmp/gorva-wasm}
mkdir -p "$out"
cd "$out"
files="$src/tests/wasm/rtl_same_bytes.cpp $src/src/rtl/*.cpp"
g++ -std=c++20 -O2 -I"$src/src" $files -o native
g++ -std=c++20 -O2 -DGORVA_SOFT_FLOAT80 -I"$src/src" $files -o soft
for f in $files; do
    em++ -std=c++20 -O2 -fexceptions -I"$src/src" -c "$f" -o "$(basename "$f" .cpp).o"
done
NODE_PATH=${NODE_PATH:-/usr/share/nodejs} em++ -O2 -fexceptions ./*.o -o probe.js
./native > native.txt
./soft > soft.txt
node --no-experimental-fetch probe.js > wasm.txt
# Everything but the sines and cosines must match the x87; all of it the
# software type on x86.
sed '/^-- trig/q' native.txt > native-no-trig.txt
sed '/^-- trig/q' wasm.txt > wasm-no-trig.txt
cmp native-no-trig.txt wasm-no-trig.txt
cmp soft.txt wasm.txt
echo "same bytes: $(wc -l < wasm.txt) lines"
