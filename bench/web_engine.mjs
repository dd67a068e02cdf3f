#!/usr/bin/env node
// The WebAssembly engine under node (scripts/web.sh build first): the time
// to load it, and a Solve with both reports written (what the page's Solve
// button does before it shows the results) on the start-up truss and on the
// largest one, 16 panels and 20 loads. Medians of many runs, wall time.
//
//   node bench/web_engine.mjs [--runs N]
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const web = path.join(root, 'build-web');
let runs = 201;
for (let i = 2; i < process.argv.length; ++i) if (process.argv[i] === '--runs') runs = Number(process.argv[++i]);

globalThis.require ??= createRequire(path.join(web, 'gorva-batch.mjs'));
globalThis.__dirname ??= web;
const { loadEngine } = await import(path.join(web, 'engine.mjs'));

const median = (v) => v.sort((x, y) => x - y)[v.length >> 1];
const wasmBytes = fs.readFileSync(path.join(web, 'gorva.wasm'));
const loads = [];
let engine;
for (let i = 0; i < 9; ++i) {
  const t0 = performance.now();
  engine = await loadEngine({ wasmBinary: wasmBytes });
  loads.push(performance.now() - t0);
}

// The largest truss: 16 panels, loads at every node of both chords that the
// count allows, in several directions.
const largest = (() => {
  const f = (x, w, d) => x.toFixed(d).padStart(w);
  const lines = ['16', '20', 'panels'];
  for (let i = 1; i <= 16; ++i) lines.push(f(1.5 + 0.25 * (i % 3), 11, 4));
  for (let i = 1; i <= 16; ++i) lines.push(i % 2 ? '/' : '\\');
  lines.push('nodes');
  for (let j = 0; j <= 16; ++j) lines.push(f(2 + 0.1 * j * (16 - j) / 8, 11, 4) + f(0.05 * j * (16 - j) / 8, 11, 4));
  lines.push('loads');
  for (let k = 1; k <= 20; ++k) lines.push(String(k + 1).padStart(9) + f(-90 + 7 * k, 11, 4) + f(10 + k, 11, 4));
  lines.push('supports');
  lines.push('      1     17  90.00');
  return lines.join('\r\n') + '\r\n';
})();
engine.FS.writeFile('/largest.txt', largest);
engine.FS.mkdirTree('/out');

function time(prepare) {
  prepare();
  const t = [];
  for (let i = 0; i < runs; ++i) {
    const t0 = performance.now();
    engine.solve('/out');
    t.push(performance.now() - t0);
  }
  return median(t);
}
const startup = time(() => engine.reset());
const big = time(() => engine.open('/largest.txt'));
const gz = zlib.gzipSync(wasmBytes, { level: 9 }).length;
console.log(`gorva.wasm: ${wasmBytes.length} bytes, ${gz} gzipped`);
console.log(`engine load (compile and start): median ${median(loads).toFixed(1)} ms`);
console.log(`Solve with both reports, start-up truss (10 panels): median ${startup.toFixed(3)} ms`);
console.log(`Solve with both reports, largest truss (16 panels, 20 loads): median ${big.toFixed(3)} ms`);
