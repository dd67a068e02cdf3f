#!/usr/bin/env node
// The batch command's reports from the WebAssembly engine, for testing it
// against gorva-batch:
//
//   node build-web/gorva-batch.mjs [--out DIR] [--save FILE]
//        [--shape linear|parabola|circle|mizes[:F]]... [--symmetric]... FILE...
//
// Each FILE is read, the shape commands are applied in the order given, the
// model is solved, Gorva.tex and Gorva.txt are written into DIR (with
// several files, into DIR/<file name without extension>/), and the model is
// saved to FILE given by --save (one input only), as gorva-batch does. The
// engine works in its own file system in memory; the real files are copied
// in and out under the same names, so that every name it writes into a
// report or a message is the one given here. Exit status: 0 all solved,
// 1 some failed, 2 wrong usage.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
// The engine's loader looks for require() and __dirname when it finds
// itself in node.
globalThis.require ??= createRequire(import.meta.url);
globalThis.__dirname ??= here;

const { loadEngine } = await import('./engine.mjs');
const engine = await loadEngine({ wasmBinary: fs.readFileSync(path.join(here, 'gorva.wasm')) });

const PROGRAM = 'gorva-batch';
const USAGE = `usage: node gorva-batch.mjs [--out DIR] [--save FILE] [--shape linear|parabola|circle|mizes[:F]] [--symmetric] FILE...`;

function usage(what) {
  process.stderr.write(`${PROGRAM}: ${what}\n${USAGE}\n`);
  process.exit(2);
}

const opts = { out: '', save: '', ops: [], files: [] };
// --name=value stands for --name value, as gorva-batch takes it.
const args = process.argv.slice(2).flatMap((a) => (/^--[a-z]+=/.test(a) ? [a.slice(0, a.indexOf('=')), a.slice(a.indexOf('=') + 1)] : [a]));
for (let i = 0; i < args.length; ++i) {
  const a = args[i];
  const value = () => (i + 1 < args.length ? args[++i] : usage(`${a}: нужно значение`));
  if (a === '--out') opts.out = value();
  else if (a === '--save') opts.save = value();
  else if (a === '--shape') {
    opts.ops.push(value());
  } else if (a === '--symmetric') opts.ops.push('symmetric');
  else if (a === '--help' || a === '-h') {
    process.stdout.write(USAGE + '\n');
    process.exit(0);
  } else if (a.length > 1 && a.startsWith('-')) usage(`неизвестный параметр ${a}`);
  else opts.files.push(a);
}
if (opts.files.length === 0) usage('нужен хотя бы один FILE');
if (opts.save && opts.files.length > 1) usage('--save: только при одном файле');
// The shape commands are read after the files are counted, as gorva-batch reads them.
for (const op of opts.ops) {
  const problem = op === 'symmetric' ? '' : engine.shapeProblem(op);
  if (problem) usage(`--shape: ${problem}`);
}

// Output folders as gorva-batch plans them.
function planDirs() {
  if (opts.files.length === 1) return [opts.out];
  const base = opts.out || '.';
  const used = new Set();
  return opts.files.map((f) => {
    const stem = path.parse(f).name || 'truss';
    let name = stem;
    for (let n = 2; used.has(name); ++n) name = `${stem}-${n}`;
    used.add(name);
    return path.join(base, name);
  });
}

const FS = engine.FS;
// The same working folder in memory as outside, so that relative names mean
// the same file in both.
const cwd = process.cwd();
FS.mkdirTree(cwd);
FS.chdir(cwd);
const mkdirs = (dir) => {
  if (dir) FS.mkdirTree(path.resolve(cwd, dir));
};
const copyOut = (memPath, realPath) => {
  const bytes = FS.readFile(memPath);
  fs.mkdirSync(path.dirname(path.resolve(realPath)), { recursive: true });
  fs.writeFileSync(realPath, bytes);
};

let failed = false;
const dirs = planDirs();
for (let k = 0; k < opts.files.length; ++k) {
  const file = opts.files[k];
  const dir = dirs[k];
  const made = [];
  try {
    let bytes;
    try {
      bytes = fs.readFileSync(file);
    } catch {
      bytes = null;  // the engine's own Open then gives the message
    }
    if (bytes !== null) {
      mkdirs(path.dirname(file));
      FS.writeFile(path.resolve(cwd, file), bytes);
    }
    mkdirs(dir);
    // The folder of the saved file exists in memory when it does outside.
    if (opts.save && fs.existsSync(path.dirname(path.resolve(opts.save)))) mkdirs(path.dirname(opts.save));
    // The folders made for a file that fails are taken away again.
    for (let p = path.resolve(dir || '.'); !fs.existsSync(p); p = path.dirname(p)) made.push(p);
    if (dir) fs.mkdirSync(dir, { recursive: true });
    engine.batch(file, dir, opts.save, opts.ops);
    if (opts.save) copyOut(path.resolve(cwd, opts.save), opts.save);
    for (const name of ['Gorva.tex', 'Gorva.txt']) copyOut(path.resolve(cwd, dir, name), path.join(dir, name));
    process.stdout.write(`${file}: Gorva.tex, Gorva.txt -> ${dir || '.'}\n`);
  } catch (e) {
    failed = true;
    for (const p of made) {
      try {
        fs.rmdirSync(p);  // only when empty
      } catch {}
    }
    process.stderr.write(`${PROGRAM}: ${file}: ${String(e.message).replaceAll('\n', '; ')}\n`);
  }
}
process.exitCode = failed ? 1 : 0;
