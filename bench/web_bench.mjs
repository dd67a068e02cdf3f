#!/usr/bin/env node
// Gorva in the browser, timed (scripts/web.sh build first). Under node: the
// engine's load, and a Solve with both reports written (what the page's
// Solve button does before it shows the results) on the start-up truss and
// on the largest one, 16 panels and 20 loads; the batch entry per file. In
// Debian's chromium, headless: the page from the start of its navigation
// to a form that takes input, each load in a fresh browser context; the
// page's own Solve (both reports), and the results and the force diagram
// shown. Medians, wall time.
//
//   node bench/web_bench.mjs [--runs N] [--loads N] [--chromium /usr/bin/chromium]
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import os from 'node:os';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

import { chromiumArgs, serveSite } from '../tests/web/page_host.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const web = path.join(root, 'build-web');
let runs = 201, pageLoads = 9, chromium = '/usr/bin/chromium';
for (let i = 2; i < process.argv.length; ++i) {
  if (process.argv[i] === '--runs') runs = Number(process.argv[++i]);
  else if (process.argv[i] === '--loads') pageLoads = Number(process.argv[++i]);
  else if (process.argv[i] === '--chromium') chromium = process.argv[++i];
}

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

// The batch entry, a whole process, on 100 copies of the largest truss.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gorva-web-bench-'));
const files = [];
for (let i = 0; i < 100; ++i) {
  files.push(path.join(work, `t${i}.txt`));
  fs.writeFileSync(files[i], largest);
}
const entry = (args) => {
  const t0 = performance.now();
  const r = spawnSync(process.execPath, [path.join(web, 'gorva-batch.mjs'), '--out', path.join(work, 'out'), ...args]);
  if (r.status !== 0) throw new Error(String(r.stderr));
  return performance.now() - t0;
};
const one = median([0, 1, 2, 3, 4].map(() => entry([files[0]])));
const hundred = median([0, 1, 2].map(() => entry(files)));
console.log(`node build-web/gorva-batch.mjs: one file ${one.toFixed(0)} ms; 100 files ${hundred.toFixed(0)} ms, ` +
  `${((hundred - one) / 99).toFixed(2)} ms for each further file`);
fs.rmSync(work, { recursive: true, force: true });

// The page, served as any static server serves it.
const { server, url } = await serveSite(path.join(web, 'site'));
const { default: puppeteer } = await import('puppeteer-core');
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gorva-web-bench-profile-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: chromiumArgs(profile),
});
try {
  const ready = [];
  for (let i = 0; i < pageLoads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForSelector('body[data-ready="1"]', { timeout: 20000 });
    ready.push(await page.evaluate(() => window.gorvaTimings.ready));
    await context.close();
  }
  console.log(`page load to a usable form: first ${ready[0].toFixed(0)} ms, median of ${pageLoads} ${median(ready).toFixed(0)} ms`);
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 20000 });
  const solve = [], shown = [];
  for (let i = 0; i < 51; ++i) {
    await page.click('#solve');
    const t = await page.evaluate(() => window.gorvaTimings);
    solve.push(t.solve);
    shown.push(t.results);
  }
  console.log(`the page's Solve, start-up truss: both reports ${median(solve).toFixed(1)} ms; ` +
    `then the results and the force diagram shown ${median(shown).toFixed(1)} ms`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
