#!/usr/bin/env node
// The WebAssembly engine against the native one, byte for byte: seeded
// random trusses (shapes and mirroring included) are written as data files
// and run through
//   node build-web/gorva-batch.mjs           (the engine as WebAssembly)
//   build-web/native/gorva-web-native        (the same source, native)
//   build/gorva-batch                        (the desktop's batch command)
// and every Gorva.txt, Gorva.tex, saved data file and error message of the
// first two must be the same; the native engine must also agree with
// gorva-batch wherever gorva-batch takes the same options (--shape and
// --symmetric only once it has them).
//
//   node tests/web/compare.mjs [--count N] [--seed S] [--keep DIR] [--batch PATH]
//
// Prints the number of trusses whose outputs were all identical and names
// the files that differ. Exit status 0 when none differs.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const opts = { count: 300, seed: 1, keep: '', batch: path.join(root, 'build/gorva-batch') };
for (let i = 2; i < process.argv.length; ++i) {
  const a = process.argv[i];
  const v = () => process.argv[++i];
  if (a === '--count') opts.count = Number(v());
  else if (a === '--seed') opts.seed = Number(v());
  else if (a === '--keep') opts.keep = v();
  else if (a === '--batch') opts.batch = v();
  else {
    console.error(`compare.mjs: unknown option ${a}`);
    process.exit(2);
  }
}
const wasmEntry = path.join(root, 'build-web/gorva-batch.mjs');
const nativeEngine = path.join(root, 'build-web/native/gorva-web-native');
for (const f of [wasmEntry, nativeEngine, opts.batch]) {
  if (!fs.existsSync(f)) {
    console.error(`compare.mjs: ${f} is missing (scripts/web.sh build; cmake --build build --target gorva-batch)`);
    process.exit(2);
  }
}

// mulberry32: small, seeded, the same sequence on every machine.
function rng(seed) {
  let s = seed >>> 0;
  const next = () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    uni: (lo, hi) => lo + (hi - lo) * next(),
    pick: (lo, hi) => lo + Math.floor(next() * (hi - lo + 1)),
  };
}

// A field that fills its width gets a blank in front, as the program writes it.
const field = (text, w) => (text.length >= w ? ' ' + text : text.padStart(w));
const fixed = (x, w, d) => field(x.toFixed(d), w);
const MAX_PANELS = 16;
const MAX_LOADS = 20;

// A random truss as tests/core/random_truss.h makes them: 1..16 panels,
// proper triangles, diagonals of both directions and the odd 'x'; supports
// either well placed or anything at all (B on A, the rod at B pointing at A),
// whose singular systems must fail with the same message everywhere.
function randomTrussFile(r) {
  const n = r.pick(1, MAX_PANELS);
  const a = [], y = [], h = [], diag = [];
  const diags = ['/', '\\', 'x'];
  for (let i = 1; i <= n; ++i) {
    a.push(r.uni(0.5, 6));
    diag.push(diags[r.pick(0, 2)]);
  }
  for (let j = 1; j <= n + 1; ++j) {
    y.push(r.uni(-2, 2));
    h.push(r.uni(0.5, 6));
  }
  const np = r.pick(1, MAX_LOADS);
  const loads = [];
  for (let k = 1; k <= np; ++k)
    loads.push([r.pick(1, 2 * n + 2), r.pick(0, 3) === 0 ? -90 : r.uni(-180, 180), r.uni(-100, 100)]);
  const xOf = (node) => a.slice(0, node - 1).reduce((s, v) => s + v, 0);
  let A, B, angle;
  if (r.pick(0, 3) === 0) {
    A = r.pick(1, n + 1);
    B = r.pick(0, 1) === 0 ? A : r.pick(1, n + 1);
    angle = r.pick(0, 1) === 0 ? 90 : r.uni(-180, 180);
    if (B !== A && r.pick(0, 1) === 0)
      angle = (Math.atan2(y[A - 1] - y[B - 1], xOf(A) - xOf(B)) * 180) / Math.PI;
  } else if (r.pick(0, 1) === 0) {
    [A, B, angle] = [1, n + 1, 90];
  } else {
    A = r.pick(1, n + 1);
    do B = r.pick(1, n + 1);
    while (B === A);
    angle = r.uni(-180, 180);
  }
  const lines = [String(n), String(np), 'panels'];
  for (const v of a) lines.push(fixed(v, 11, 4));
  for (const d of diag) lines.push(d);
  lines.push('nodes');
  for (let j = 0; j <= n; ++j) lines.push(fixed(h[j], 11, 4) + fixed(y[j], 11, 4));
  lines.push('loads');
  for (const [node, ang, f] of loads) lines.push(field(String(node), 9) + fixed(ang, 11, 4) + fixed(f, 11, 4));
  lines.push('supports');
  lines.push(field(String(A), 7) + field(String(B), 7) + fixed(angle, 7, 2));
  return lines.join('\r\n') + '\r\n';
}

// The shape commands of one run: every command alone, some pairs, and a
// rise that is not a number.
const OP_SETS = [
  [],
  ['--symmetric'],
  ['--shape', 'linear'],
  ['--shape', 'parabola'],
  ['--shape', 'parabola:2.5'],
  ['--shape', 'circle'],
  ['--shape', 'mizes:-1.5'],
  ['--shape', 'mizes'],
  ['--shape', 'circle', '--symmetric'],
  ['--symmetric', '--shape', 'parabola:0.75', '--shape', 'linear'],
  ['--shape', 'parabola:1e0', '--symmetric'],
  ['--shape', 'mizes:abc'],
];

const work = opts.keep || fs.mkdtempSync(path.join(os.tmpdir(), 'gorva-web-compare-'));
fs.mkdirSync(work, { recursive: true });
const r = rng(opts.seed);
const groups = OP_SETS.map(() => []);
for (let i = 0; i < opts.count; ++i) {
  const name = `t${String(i).padStart(5, '0')}`;
  const g = i < OP_SETS.length ? i : r.pick(0, OP_SETS.length - 1);
  const dir = path.join(work, 'in', String(g));
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, `${name}.txt`), randomTrussFile(r), 'latin1');
  groups[g].push(name);
}

const batchHelp = spawnSync(opts.batch, ['--help'], { encoding: 'utf8' }).stdout || '';
const batchHasShapes = batchHelp.includes('--shape') && batchHelp.includes('--symmetric');

// Runs one tool on the files of a group; the messages by file.
function run(tool, args, outDir, files, cwd) {
  const cmd = tool === 'wasm' ? process.execPath : tool === 'native' ? nativeEngine : opts.batch;
  const pre = tool === 'wasm' ? [wasmEntry] : [];
  const res = spawnSync(cmd, [...pre, '--out', outDir, ...args, ...files], {
    cwd,
    encoding: 'utf8',
    maxBuffer: 1 << 28,
  });
  if (res.error) throw res.error;
  const messages = new Map();
  for (const line of res.stderr.split('\n')) {
    // "program: file: message": the program's name aside
    const m = /^[^:]+: (t\d+\.txt): (.*)$/.exec(line);
    if (m) messages.set(m[1], m[2]);
  }
  return messages;
}

const differing = [];
const badTruss = new Set();
let comparedWithBatch = 0;
const compareFile = (left, right, label, truss) => {
  const l = fs.existsSync(left) ? fs.readFileSync(left) : null;
  const rt = fs.existsSync(right) ? fs.readFileSync(right) : null;
  if ((l === null) !== (rt === null) || (l !== null && !l.equals(rt))) {
    differing.push(`${label}: ${path.relative(work, left)} ${path.relative(work, right)}`);
    badTruss.add(truss);
  }
};

for (let g = 0; g < OP_SETS.length; ++g) {
  const names = groups[g];
  if (names.length === 0) continue;
  const cwd = path.join(work, 'in', String(g));
  const files = names.map((n) => `${n}.txt`);
  const tools = ['wasm', 'native'];
  if (OP_SETS[g].length === 0 || batchHasShapes) tools.push('batch');
  const messages = {};
  for (const tool of tools) messages[tool] = run(tool, OP_SETS[g], path.join(work, 'out', tool, String(g)), files, cwd);
  // --save takes one file at a time: the first truss of every group.
  for (const tool of tools) fs.mkdirSync(path.join(work, 'save', tool), { recursive: true });
  for (const tool of tools)
    run(tool, [...OP_SETS[g], '--save', path.join(work, 'save', tool, `${g}.txt`)], path.join(work, 'out1', tool, String(g)), [files[0]], cwd);
  const pairs = [['wasm', 'native']];
  if (tools.includes('batch')) pairs.push(['native', 'batch']);
  for (const [x, y] of pairs) {
    if (y === 'batch') comparedWithBatch += names.length;
    for (const n of names) {
      for (const f of ['Gorva.txt', 'Gorva.tex'])
        compareFile(path.join(work, 'out', x, String(g), n, f), path.join(work, 'out', y, String(g), n, f), `${x}/${y}`, n);
      const mx = messages[x].get(`${n}.txt`) ?? '';
      const my = messages[y].get(`${n}.txt`) ?? '';
      if (mx !== my) {
        differing.push(`${x}/${y}: message of ${g}/${n}.txt: "${mx}" vs "${my}"`);
        badTruss.add(n);
      }
    }
    compareFile(path.join(work, 'save', x, `${g}.txt`), path.join(work, 'save', y, `${g}.txt`), `${x}/${y}`, names[0]);
    for (const f of ['Gorva.txt', 'Gorva.tex'])
      compareFile(path.join(work, 'out1', x, String(g), f), path.join(work, 'out1', y, String(g), f), `${x}/${y}`, names[0]);
  }
}

const identical = opts.count - badTruss.size;
console.log(
  `compare: ${identical} of ${opts.count} trusses identical (seed ${opts.seed}; WebAssembly against native, ` +
    `${comparedWithBatch} also native against gorva-batch${batchHasShapes ? '' : ', without shapes: it has no --shape yet'})`,
);
if (differing.length > 0) {
  console.log(`${differing.length} files differ:`);
  for (const d of differing.slice(0, 40)) console.log(`  ${d}`);
  if (differing.length > 40) console.log(`  ... and ${differing.length - 40} more`);
  console.log(`(the files are in ${work})`);
  process.exit(1);
}
if (!opts.keep) fs.rmSync(work, { recursive: true, force: true });
