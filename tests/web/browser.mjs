#!/usr/bin/env node
// The page in a real browser (Debian's chromium, headless, through
// puppeteer-core): load it, open a data file, change a value, Solve, and
// download Gorva.txt, Gorva.tex and the saved data file, which must be the
// bytes gorva-batch writes for the same truss; a bad number must bring the
// desktop's message. Then, each on a fresh page, what a user does beside
// that: the counts and supports, the rise prompt, the keyboard alone, trusses
// that cannot be drawn or solved, a file that cannot be read, a comma for
// the decimal separator, Save's file name and leaving with changes not
// saved. (bench/web_bench.mjs times the page.)
//
//   node tests/web/browser.mjs [--batch build/gorva-batch] [--chromium /usr/bin/chromium]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { chromiumArgs, serveSite } from './page_host.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const opts = { batch: path.join(root, 'build/gorva-batch'), chromium: '/usr/bin/chromium' };
for (let i = 2; i < process.argv.length; ++i) {
  if (process.argv[i] === '--batch') opts.batch = process.argv[++i];
  else if (process.argv[i] === '--chromium') opts.chromium = process.argv[++i];
}
const site = path.join(root, 'build-web/site');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gorva-web-browser-'));
const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
};

// The truss: the start-up one from gorva-batch, and the same with a(1) = 2.5,
// as the page will have it after the edit.
const base = path.join(work, 'base.txt');
const edited = path.join(work, 'edited.txt');
const run = (args) => {
  const r = spawnSync(opts.batch, args, { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${opts.batch} ${args.join(' ')}: ${r.stderr}`);
};
run(['--default', '--out', path.join(work, 'default'), '--save', base]);
const lines = fs.readFileSync(base, 'latin1').split('\r\n');
lines[3] = '     2.5000';  // a(1): the first panel length after N, Np and the title
fs.writeFileSync(edited, lines.join('\r\n'), 'latin1');
run(['--out', path.join(work, 'native'), '--save', path.join(work, 'native-saved.txt'), edited]);
// The engine's own command-line entry on the same file: the page must write
// what it writes, whatever the engine's arithmetic.
const wasmRun = spawnSync(process.execPath, [path.join(root, 'build-web/gorva-batch.mjs'), '--out', path.join(work, 'wasm'), edited]);
if (wasmRun.status !== 0) throw new Error(`gorva-batch.mjs: ${wasmRun.stderr}`);

const { server, url } = await serveSite(site);

// A page of its own on the start-up truss, its downloads in a folder of
// their own.
async function freshPage(name, language = '') {
  const page = await browser.newPage();
  // The user's language as the page reads it (headless chromium keeps its own).
  if (language) await page.evaluateOnNewDocument((l) => Object.defineProperty(navigator, 'language', { get: () => l }), language);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 10000 });
  const waitFile = async (file) => {
    const f = path.join(dir, file);
    for (let i = 0; i < 100 && !fs.existsSync(f); ++i) await new Promise((r) => setTimeout(r, 50));
    return fs.existsSync(f) ? fs.readFileSync(f) : Buffer.alloc(0);
  };
  const type = async (selector, text) => {
    const box = await page.$(selector);
    await box.click({ clickCount: 3 });
    await page.keyboard.press('Backspace');
    await box.type(text);
  };
  const values = (...ids) => page.evaluate((list) => list.map((id) => document.getElementById(id).value).join(' '), ids);
  return { page, errors, waitFile, type, values };
}

// A rise the prompt cannot take: the run time's text, then the prompt's
// value named as a box is, and the truss as it was.
async function riseThatIsNoNumber() {
  const { page, errors, values } = await freshPage('rise');
  const lower = () => page.$$eval('#rows .row input', (b) => b.filter((_, i) => i % 3 === 1).map((x) => x.value).join(' '));
  const before = await lower();
  for (const [kind, text, message] of [
    ['parabola', 'abc', "'abc' is not a valid floating point value"],
    ['mizes', '1e39', 'Floating point overflow'],  // more than the model's reals hold
  ]) {
    await page.evaluate((k) => document.querySelector(`[data-shape="${k}"]`).click(), kind);
    await page.waitForSelector('#prompt[open]');
    await page.$eval('#prompt-value', (e, t) => (e.value = t), text);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#message[open]', { timeout: 5000 });
    const shown = await page.$eval('#message-text', (e) => e.textContent);
    check(shown === `${message}\nПоле: высота подъёма`, `${kind} ${text}: the message names the rise (${JSON.stringify(shown)})`);
    await page.keyboard.press('Escape');
    check((await lower()) === before && (await values('N')) === '10', `${kind} ${text}: the truss is as it was`);
  }
  check(errors.length === 0, `rise: no script errors ${errors.join('; ')}`);
  await page.close();
}

// The page by keyboard alone: a count box left with a sign and no digits
// becomes 1, as the desktop's does; after a Solve, Tab reaches the reports'
// links and Enter downloads them.
async function keyboardOnly() {
  const { page, errors, waitFile, type, values } = await freshPage('keys');
  for (const box of ['#N', '#Np']) {
    await type(box, '-');
    await page.keyboard.press('Tab');
    const message = await page.$eval('#message', (d) => (d.open ? document.getElementById('message-text').textContent : ''));
    await page.evaluate(() => document.getElementById('message').close());
    check(message === '' && (await values(box.slice(1))) === '1', `${box} left with "-" shows 1 (${JSON.stringify(message)})`);
  }
  await type('#N', '10');
  await type('#Np', '9');
  await page.keyboard.press('Tab');
  await page.focus('#solve');
  await page.keyboard.press('Enter');
  const reached = [];
  for (let i = 0; i < 12 && reached.length < 2; ++i) {
    await page.keyboard.press('Tab');
    const id = await page.evaluate(() => document.activeElement.id);
    if (id !== 'get-txt' && id !== 'get-tex') continue;
    reached.push(id);
    await page.keyboard.press('Enter');
  }
  check(reached.join(' ') === 'get-txt get-tex', `Tab reaches both reports' links (${reached.join(' ')})`);
  const txt = await waitFile('Gorva.txt');
  const tex = await waitFile('Gorva.tex');
  check(txt.equals(fs.readFileSync(path.join(work, 'default/Gorva.txt'))), 'Enter on the link downloads Gorva.txt');
  check(tex.equals(fs.readFileSync(path.join(work, 'default/Gorva.tex'))), 'Enter on the link downloads Gorva.tex');
  check(errors.length === 0, `keys: no script errors ${errors.join('; ')}`);
  await page.close();
}

// Two panels of 1e38: their span is more than the model's reals hold, so the
// picture cannot be laid out. The drawing says so, as the desktop's does,
// and a box that cannot be read is still the error told first.
async function trussThatCannotBeDrawn() {
  const { page, errors, type } = await freshPage('undrawable');
  const message = async () => {
    const text = await page.$eval('#message', (d) => (d.open ? document.getElementById('message-text').textContent : ''));
    await page.evaluate(() => document.getElementById('message').close());
    return text;
  };
  const lengths = '#rows .row:nth-child(%) input:nth-of-type(1)';
  await type(lengths.replace('%', 1), '1e38');
  await page.keyboard.press('Tab');
  check((await message()) === '', 'one panel of 1e38 is drawn');
  await type(lengths.replace('%', 2), '1e38');
  await page.keyboard.press('Tab');
  const overflow = await message();
  check(overflow === 'Floating point overflow', `two panels of 1e38: the drawing's error is shown (${JSON.stringify(overflow)})`);
  await type(lengths.replace('%', 3), 'abc');
  await page.keyboard.press('Tab');
  const box = await message();
  check(box === "'abc' is not a valid floating point value\nПоле: длина панели 3", `and a box that cannot be read: its message (${JSON.stringify(box)})`);
  check(errors.length === 0, `undrawable: no script errors ${errors.join('; ')}`);
  await page.close();
}

// After a Solve the table keeps that Solve's results, as the desktop's
// results window does, and the force diagram follows the truss the boxes
// describe, as its diagram does: the diagram of a changed truss is the one
// a Solve of it shows, and a truss that cannot be solved shows why.
async function diagramFollowsTruss() {
  const { page, errors, type } = await freshPage('diagram');
  const shown = () => page.evaluate(() => [document.getElementById('diagram').innerHTML, document.getElementById('reactions').textContent]);
  await page.click('#solve');
  const [solved, reactions] = await shown();
  await type('#loads input:nth-of-type(11)', '100');  // P of load 1
  await page.keyboard.press('Tab');
  const [followed, kept] = await shown();
  check(followed !== solved && kept === reactions, 'a new load: the diagram changes, the table keeps the last Solve');
  await page.click('#solve');
  check((await shown())[0] === followed, "the diagram of the changed truss is the one its Solve shows");
  await type('#B', '1');  // both supports on node 1: no truss stands so
  await page.keyboard.press('Tab');
  const text = await page.$eval('#diagram', (d) => d.textContent);
  check(/^Ферму рассчитать нельзя:\s*Система уравнений вырождена/.test(text) && !(await page.$('#diagram svg')), `a truss that cannot be solved: the diagram says why (${JSON.stringify(text.slice(0, 60))})`);
  check(errors.length === 0, `diagram: no script errors ${errors.join('; ')}`);
  await page.close();
}

// A file chosen to open that is gone by the time the page reads it: the
// message names it and why, as the desktop's Open does, and the truss stays.
async function fileGoneBeforeItIsRead() {
  const { page, errors } = await freshPage('gone');
  const gone = path.join(work, 'gone.txt');
  fs.copyFileSync(base, gone);
  // The page is held up as the file is chosen, long enough for it to go.
  await page.$eval('#file', (f) => f.addEventListener('change', () => {
    for (const t = Date.now(); Date.now() - t < 600;);
  }, true));
  setTimeout(() => fs.rmSync(gone), 150);
  await (await page.$('#file')).uploadFile(gone);
  await page.waitForSelector('#message[open]', { timeout: 5000 }).catch(() => {});
  const message = await page.$eval('#message', (d) => (d.open ? document.getElementById('message-text').textContent : ''));
  check(message === 'Файл gone.txt: не удаётся прочитать — нет такого файла или папки', `a file gone before it is read: the message (${JSON.stringify(message)})`);
  check((await page.evaluate(() => document.title)) === 'Горва', 'a file gone before it is read: the caption stays');
  check(errors.length === 0, `gone: no script errors ${errors.join('; ')}`);
  await page.close();
}

// A user whose decimal separator is a comma sees it in every number on
// screen, the force diagram's too, as the desktop shows them.
async function regionalSeparator() {
  const { page, errors } = await freshPage('comma', 'ru-RU');
  await page.click('#solve');
  const table = await page.$eval('#forces', (t) => t.textContent);
  const diagram = await page.$eval('#diagram', (d) => d.textContent);
  const mark = (text) => [/\d,\d/.test(text), /\d\.\d/.test(text)].join(' ');
  check(mark(table) === 'true false', `the table's numbers have commas (${table.slice(0, 60)})`);
  check(mark(diagram) === 'true false', `the diagram's numbers have commas (${diagram.replace(/\s+/g, ' ').slice(0, 60)})`);
  check(errors.length === 0, `comma: no script errors ${errors.join('; ')}`);
  await page.close();
}

// Save downloads the data file under the name it was opened by, also one
// without an extension (the browser would add ".txt" to a text).
async function saveKeepsTheName() {
  const { page, errors, waitFile } = await freshPage('names');
  const bare = path.join(work, 'truss');
  fs.copyFileSync(base, bare);
  await (await page.$('#file')).uploadFile(bare);
  await page.waitForFunction(() => document.title === 'truss');
  await page.hover('#menu .menu');
  await page.click('#save');
  check((await waitFile('truss')).equals(fs.readFileSync(base)), 'a file opened as "truss" is saved as "truss", its bytes unchanged');
  check(errors.length === 0, `names: no script errors ${errors.join('; ')}`);
  await page.close();
}

// The desktop writes the truss to its file when its window closes; the page
// cannot, so leaving it (closing, reloading, a file dropped on it) with
// changes not saved asks first. Nothing is asked when nothing would be lost.
async function leavingWithUnsavedChanges() {
  const { page, errors, type, waitFile } = await freshPage('leaving');
  const asked = [];
  page.on('dialog', async (d) => {
    asked.push(d.type());
    await d.accept();
  });
  const leave = async () => {
    asked.length = 0;
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]', { timeout: 10000 });
    return asked.join(' ') || 'nothing';
  };
  const corner = await page.$eval('#picture svg', (s) => s.getBoundingClientRect().toJSON());
  await page.mouse.click(corner.x + 5, corner.y + 5);  // a press that hits no panel changes nothing
  check((await leave()) === 'nothing', 'leaving the start-up truss unchanged asks nothing');
  await type('#rows .row input', '2.5');
  await page.keyboard.press('Tab');
  check((await leave()) === 'beforeunload', 'leaving after a box was changed asks first');
  await type('#rows .row input', '2.5');
  await page.keyboard.press('Tab');
  await page.hover('#menu .menu');
  await page.click('#save');
  await waitFile('tmpr.txt');
  check((await leave()) === 'nothing', 'leaving after Save asks nothing');
  const box = await page.$eval('#picture svg', (s) => s.getBoundingClientRect().toJSON());
  await page.mouse.click(box.x + 50, box.y + 225);  // panel 1's diagonal
  check((await leave()) === 'beforeunload', 'leaving after a diagonal was flipped asks first');
  await page.evaluate(() => document.querySelector('[data-shape="linear"]').click());
  check((await leave()) === 'beforeunload', 'leaving after a shape command asks first');
  check(errors.length === 0, `leaving: no script errors ${errors.join('; ')}`);
  await page.close();
}

// The support boxes stay on the lower chord, nodes 1..N+1, as the count of
// panels changes, and go back out to the node last chosen for them when it
// grows again; the Solve then reports the truss the desktop reports.
async function supportsFollowPanelCount() {
  const { page, errors, waitFile, type, values } = await freshPage('supports');
  const cases = [
    // [box, text typed, then Tab?, A B expected]
    ['#N', '7', true, '1 8'],
    ['#N', '10', true, '1 11'],
    ['#N', '12', false, '1 11'],  // typed through "1": B went to 2 and back
    ['#N', '10', true, '1 11'],
    ['#B', '5', true, '1 5'],
    ['#N', '3', true, '1 4'],
    ['#N', '10', true, '1 5'],
    ['#N', '', true, '1 5'],  // an empty count: the supports keep to the last N
    ['#B', '9', true, '1 9'],
    ['#N', '1', true, '1 2'],
    ['#N', '7', true, '1 8'],
  ];
  for (const [box, text, tab, expected] of cases) {
    await type(box, text);
    if (tab) await page.keyboard.press('Tab');
    await page.evaluate(() => document.getElementById('message').close());
    const shown = await values('A', 'B');
    check(shown === expected, `${box} ${JSON.stringify(text)}: the supports show ${expected} (${shown})`);
  }
  // The start-up truss cut to 7 panels, B at the end of its lower chord.
  const seven = path.join(work, 'seven.txt');
  const l = fs.readFileSync(base, 'latin1').split('\r\n');
  // N, Np, title, 10 lengths, 10 diagonals, title, 11 heights, then the loads and the supports.
  const cut = ['7', ...l.slice(1, 10), ...l.slice(13, 20), ...l.slice(23, 32), ...l.slice(35)];
  cut[cut.length - 2] = '      1      8  90.00';
  fs.writeFileSync(seven, cut.join('\r\n'), 'latin1');
  run(['--out', path.join(work, 'seven'), seven]);
  await type('#N', '10');
  await type('#B', '11');
  await type('#N', '7');
  await page.keyboard.press('Tab');
  await page.click('#solve');
  check((await page.$eval('#message', (d) => d.open)) === false, 'N = 7 after 10: Solve runs without a message');
  await page.click('#get-txt');
  const txt = await waitFile('Gorva.txt');
  check(txt.equals(fs.readFileSync(path.join(work, 'seven/Gorva.txt'))), 'N = 7 after 10: Gorva.txt is the bytes of gorva-batch with B = 8');
  check(errors.length === 0, `supports: no script errors ${errors.join('; ')}`);
  await page.close();
}

const browser = await puppeteer.launch({
  executablePath: opts.chromium,
  headless: true,
  args: [...chromiumArgs(path.join(work, 'profile')), '--lang=en-US'],
});
try {
  const page = await browser.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const waitFile = async (name) => {
    const f = path.join(downloads, name);
    for (let i = 0; i < 100 && !fs.existsSync(f); ++i) await new Promise((r) => setTimeout(r, 50));
    return fs.existsSync(f) ? fs.readFileSync(f) : Buffer.alloc(0);
  };

  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 10000 });
  check(await page.$eval('#picture svg', (s) => s.querySelectorAll('line').length > 20), 'the start-up truss is drawn');

  // Open the data file, then change a(1).
  const input = await page.$('#file');
  await input.uploadFile(base);
  await page.waitForFunction(() => document.title === 'base.txt');
  const a1 = await page.$('#rows .row input');
  await a1.click({ clickCount: 3 });
  await a1.type('2.5');
  await page.keyboard.press('Tab');

  // Solve, then the downloads.
  await page.click('#solve');
  check(await page.$eval('#results', (r) => !r.hidden), 'Solve shows the results');
  check((await page.$$eval('#forces tbody tr', (rows) => rows.length)) === 11, 'the results table has N + 1 rows');
  check(/^Xa=.*, Ya=.*, Yb=/.test(await page.$eval('#reactions', (e) => e.textContent)), 'the reactions line');
  check(await page.$eval('#diagram svg', (s) => s !== null), 'the force diagram is drawn');
  await page.click('#get-txt');
  await page.click('#get-tex');
  const txt = await waitFile('Gorva.txt');
  const tex = await waitFile('Gorva.tex');
  check(txt.equals(fs.readFileSync(path.join(work, 'wasm/Gorva.txt'))), 'Gorva.txt is the bytes of gorva-batch.mjs');
  check(txt.equals(fs.readFileSync(path.join(work, 'native/Gorva.txt'))), 'Gorva.txt is the bytes of gorva-batch');
  check(tex.equals(fs.readFileSync(path.join(work, 'native/Gorva.tex'))), 'Gorva.tex is the bytes of gorva-batch');
  await page.hover('#menu .menu');
  await page.click('#save');
  const saved = await waitFile('base.txt');
  check(saved.equals(fs.readFileSync(path.join(work, 'native-saved.txt'))), 'the saved data file is the bytes of gorva-batch --save');

  if (process.env.GORVA_WEB_SCREENSHOT) await page.screenshot({ path: process.env.GORVA_WEB_SCREENSHOT, fullPage: true });

  // A press in panel 1 flips its diagonal.
  const before = await page.$eval('#picture', (p) => p.innerHTML);
  const box = await page.$eval('#picture svg', (s) => s.getBoundingClientRect().toJSON());
  await page.mouse.click(box.x + 50, box.y + 225);
  const after = await page.$eval('#picture', (p) => p.innerHTML);
  check(before !== after, 'a press in panel 1 redraws it with the other diagonal');

  // A bad number: the desktop's message, naming the box.
  const h2 = (await page.$$('#rows .row input'))[5];  // row 2: a, h1, h2
  await h2.click({ clickCount: 3 });
  await h2.type('1,2x');
  await page.keyboard.press('Tab');
  await page.waitForSelector('#message[open]', { timeout: 5000 });
  const message = await page.$eval('#message-text', (e) => e.textContent);
  check(
    message === "'1,2x' is not a valid floating point value\nПоле: высота стойки 2",
    `a bad number shows the message (${JSON.stringify(message)})`,
  );
  check(pageErrors.length === 0, `no script errors ${pageErrors.join('; ')}`);

  await supportsFollowPanelCount();
  await riseThatIsNoNumber();
  await keyboardOnly();
  await trussThatCannotBeDrawn();
  await diagramFollowsTruss();
  await fileGoneBeforeItIsRead();
  await regionalSeparator();
  await saveKeepsTheName();
  await leavingWithUnsavedChanges();
} finally {
  await browser.close();
  server.close();
}
const wasm = fs.statSync(path.join(site, 'gorva.wasm')).size;
check(wasm < 500 * 1024, `gorva.wasm under 500 KB (${wasm} bytes)`);
if (failures.length > 0) {
  console.log(`browser test: ${failures.length} failed (files in ${work})`);
  process.exit(1);
}
fs.rmSync(work, { recursive: true, force: true });
console.log('browser test: all passed');
