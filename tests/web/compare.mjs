#!/usr/bin/env node
// The WebAssembly engine against the desktop's batch command, byte for byte:
// seeded random trusses are written as data files and run through
//   node build-web/gorva-batch.mjs           (the engine as WebAssembly)
//   build/gorva-batch                        (the desktop's batch command, x87)
//   build-web/native/gorva-web-native        (the engine's source built here
//                                             with the software extended type)
// with random shape commands (--shape with and without a rise, --symmetric,
// in random order; now and then one that both must refuse with exit status
// 2). Every Gorva.txt, Gorva.tex, saved data file, message and exit status
// of the WebAssembly engine must be gorva-batch's, and so must the native
// engine's: when only the WebAssembly one differs, the fault is in the tool
// chain or the glue, not in the source.
//
//   node tests/web/compare.mjs [--count N] [--seed S] [--keep DIR] [--batch PATH]
//
// Prints the number of trusses whose outputs were all identical and names
// what differs. Exit status 0 when nothing does.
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
  else if (a === '--keep') opts.keep = path.resolve(v());
  else if (a === '--batch') opts.batch = path.resolve(v());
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

// A rise as someone would type it into the prompt.
function riseText(r) {
  switch (r.pick(0, 5)) {
    case 0: return String(r.pick(-3, 4));
    case 1: return r.uni(-4, 4).toFixed(r.pick(1, 6));
    case 2: return `${r.uni(-9, 9).toFixed(r.pick(0, 3))}e${r.pick(-1, 1)}`;
    case 3: return (r.pick(0, 1) ? '' : '-') + '0.' + String(r.pick(1, 999));
    case 4: return r.uni(0, 100).toFixed(2);
    default: return String(r.uni(-2, 2));  // all of a double's digits
  }
}

// Shape commands that both programs must refuse before they read a file.
const BAD_SHAPES = ['wave', 'linear:2', 'circle:1', 'parabola:', 'mizes:abc', 'parabola:2,5', 'Parabola', 'mizes:1x'];

// The shape commands of one run: none to four, in random order, with one
// that is refused among them when `bad`.
function randomOps(r, bad) {
  const ops = [];
  const count = r.pick(0, 3) === 0 ? 0 : r.pick(1, 4);
  for (let k = 0; k < count; ++k) {
    switch (r.pick(0, 6)) {
      case 0: ops.push(['--symmetric']); break;
      case 1: ops.push(['--shape', 'linear']); break;
      case 2: ops.push(['--shape', 'circle']); break;
      case 3: ops.push(['--shape', 'parabola']); break;
      case 4: ops.push(['--shape', 'mizes']); break;
      case 5: ops.push(['--shape', `parabola:${riseText(r)}`]); break;
      default: ops.push(['--shape', `mizes:${riseText(r)}`]); break;
    }
  }
  if (bad) ops.splice(r.pick(0, ops.length), 0, ['--shape', BAD_SHAPES[r.pick(0, BAD_SHAPES.length - 1)]]);
  return ops.flat();
}

const GROUP = 10;  // trusses per run of a program
const work = opts.keep || fs.mkdtempSync(path.join(os.tmpdir(), 'gorva-web-compare-'));
fs.mkdirSync(work, { recursive: true });
const r = rng(opts.seed);
const groups = [];
for (let i = 0; i < opts.count; ++i) {
  if (i % GROUP === 0) groups.push({ ops: randomOps(r, groups.length % 8 === 7), names: [] });
  const g = groups.length - 1;
  const name = `t${String(i).padStart(5, '0')}`;
  const dir = path.join(work, 'in', String(g));
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, `${name}.txt`), randomTrussFile(r), 'latin1');
  groups[g].names.push(name);
}

const TOOLS = ['batch', 'wasm', 'native'];
// gorva-batch reads a rise with the locale's decimal separator, the entry
// of the page with '.'.
const env = { ...process.env, LC_ALL: 'C' };

// Runs one tool on the files of a group: its exit status and messages by file.
function run(tool, args, outDir, files, cwd) {
  const cmd = tool === 'wasm' ? process.execPath : tool === 'native' ? nativeEngine : opts.batch;
  const pre = tool === 'wasm' ? [wasmEntry] : [];
  const res = spawnSync(cmd, [...pre, '--out', outDir, ...args, ...files], { cwd, env, encoding: 'utf8', maxBuffer: 1 << 28 });
  if (res.error) throw res.error;
  const messages = new Map();
  for (const line of res.stderr.split('\n')) {
    // "program: file: message": the program's name aside
    const m = /^[^:]+: (t\d+\.txt): (.*)$/.exec(line);
    if (m) messages.set(m[1], m[2]);
  }
  // A refused call: its first line, the program's name aside.
  const refusal = res.status === 2 ? res.stderr.split('\n')[0].replace(/^[^:]+: /, '') : '';
  return { status: res.status, messages, refusal };
}

const differing = [];
const badTruss = new Set();
let refusedRuns = 0;
const differ = (text, truss) => {
  differing.push(text);
  badTruss.add(truss);
};
const compareFile = (left, right, label, truss) => {
  const l = fs.existsSync(left) ? fs.readFileSync(left) : null;
  const rt = fs.existsSync(right) ? fs.readFileSync(right) : null;
  if ((l === null) !== (rt === null) || (l !== null && !l.equals(rt)))
    differ(`${label}: ${path.relative(work, left)} ${path.relative(work, right)}`, truss);
};

groups.forEach(({ ops, names }, g) => {
  const cwd = path.join(work, 'in', String(g));
  const files = names.map((n) => `${n}.txt`);
  const runs = {}, saves = {};
  for (const tool of TOOLS) {
    runs[tool] = run(tool, ops, path.join(work, 'out', tool, String(g)), files, cwd);
    // --save takes one file at a time: the first truss of every group.
    fs.mkdirSync(path.join(work, 'save', tool), { recursive: true });
    const saved = path.join(work, 'save', tool, `${g}.txt`);
    saves[tool] = run(tool, [...ops, '--save', saved], path.join(work, 'out1', tool, String(g)), [files[0]], cwd);
  }
  if (runs.batch.status === 2) ++refusedRuns;
  for (const tool of ['wasm', 'native']) {
    const label = `${tool}/batch [${ops.join(' ')}]`;
    for (const [what, x, y] of [['run', runs[tool], runs.batch], ['--save run', saves[tool], saves.batch]])
      if (x.status !== y.status || x.refusal !== y.refusal)
        differ(`${label}: the ${what} of group ${g}: status ${x.status} vs ${y.status} "${x.refusal}" vs "${y.refusal}"`, names[0]);
    const listing = (t) => {
      const d = path.join(work, 'out', t, String(g));
      return fs.existsSync(d) ? fs.readdirSync(d).sort().join(' ') : '';
    };
    if (listing(tool) !== listing('batch')) differ(`${label}: the folders of group ${g}: ${listing(tool)} vs ${listing('batch')}`, names[0]);
    for (const n of names) {
      for (const f of ['Gorva.txt', 'Gorva.tex'])
        compareFile(path.join(work, 'out', tool, String(g), n, f), path.join(work, 'out', 'batch', String(g), n, f), label, n);
      const mx = runs[tool].messages.get(`${n}.txt`) ?? '';
      const my = runs.batch.messages.get(`${n}.txt`) ?? '';
      if (mx !== my) differ(`${label}: message of ${g}/${n}.txt: "${mx}" vs "${my}"`, n);
    }
    compareFile(path.join(work, 'save', tool, `${g}.txt`), path.join(work, 'save', 'batch', `${g}.txt`), label, names[0]);
    for (const f of ['Gorva.txt', 'Gorva.tex'])
      compareFile(path.join(work, 'out1', tool, String(g), f), path.join(work, 'out1', 'batch', String(g), f), label, names[0]);
  }
});

const identical = opts.count - badTruss.size;
console.log(
  `compare: ${identical} of ${opts.count} trusses identical (seed ${opts.seed}; WebAssembly and native ` +
    `SoftFloat80 engines against gorva-batch; ${groups.length} runs, ${refusedRuns} refused with status 2)`,
);
if (differing.length > 0) {
  console.log(`${differing.length} differences:`);
  for (const d of differing.slice(0, 40)) console.log(`  ${d}`);
  if (differing.length > 40) console.log(`  ... and ${differing.length - 40} more`);
  console.log(`(the files are in ${work})`);
  process.exit(1);
}
if (!opts.keep) fs.rmSync(work, { recursive: true, force: true });
