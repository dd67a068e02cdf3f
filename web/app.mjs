// The main window in the page: the boxes are the user's working copy of the
// truss, the engine's model the copy the commands use. A drawing reads every
// box into the model first (ControlsToModel in the engine, with the desktop's
// messages); Open and the shape commands write the model back into the
// boxes. Everything runs here: the page needs nothing from its server but
// its files.
import { loadEngine } from './engine.mjs';

const MAX_PANELS = 16;
const MAX_LOADS = 20;
const PICTURE_WIDTH = 632;
const PICTURE_HEIGHT = 341;
const BOX1_HEIGHT = 490;
const DIAGRAM_WIDTH = 632;
const DIAGRAM_HEIGHT = 380;

// The user's decimal separator, as the desktop takes its regional one.
const SEP = (() => {
  const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find((p) => p.type === 'decimal');
  return part && part.value.length === 1 && part.value.charCodeAt(0) < 128 ? part.value : '.';
})();

const $ = (id) => document.getElementById(id);
const el = (tag, props = {}) => Object.assign(document.createElement(tag), props);

// The boxes in the order the engine reads them (see src/web/engine.cpp).
const lengthBoxes = [], lowerBoxes = [], postBoxes = [], panelRows = [], heightRows = [];
const loadNode = [], loadForce = [], loadAngle = [], loadCols = [];

function buildForm() {
  const rows = $('rows');
  for (let i = 1; i <= MAX_PANELS + 1; ++i) {
    const row = el('div', { className: 'row' });
    const label = el('span', { textContent: i <= MAX_PANELS ? String(i) : '', title: 'Номер панели' });
    const a = el('input', { value: '1', title: 'Ввод длин панелей' });
    const y = el('input', { value: '0', title: 'Ввод высот узлов нижнего пояса' });
    const h = el('input', { value: '1', title: 'Ввод высот стоек' });
    if (i > MAX_PANELS) a.style.visibility = 'hidden';
    row.append(label, a, y, h);
    rows.append(row);
    if (i <= MAX_PANELS) {
      lengthBoxes.push(a);
      panelRows.push([label, a]);
    }
    lowerBoxes.push(y);
    postBoxes.push(h);
    heightRows.push(row);
  }
  const loads = $('loads');
  for (let band = 0; band < 2; ++band) {
    const cells = [[], [], []];
    for (let c = 1; c <= 10; ++c) {
      const k = 10 * band + c;
      const n = el('input', { value: '1', className: 'node', title: 'Номер узла, к которому приложена нагрузка' });
      const p = el('input', { value: '1', title: 'Величина силы' });
      const u = el('input', { value: '-90', title: 'В град. от полож.напр.оси X против час.стр.' });
      loadNode[k - 1] = n;
      loadForce[k - 1] = p;
      loadAngle[k - 1] = u;
      loadCols[k - 1] = [n, p, u];
      cells[0].push(n);
      cells[1].push(p);
      cells[2].push(u);
    }
    const labels = band === 0 ? ['n', 'P', 'Угол'] : ['', '', ''];
    for (let r = 0; r < 3; ++r) loads.append(el('span', { className: 'label', textContent: labels[r] }), ...cells[r]);
  }
}

function allBoxes() {
  const boxes = [$('N'), $('Np'), $('A'), $('B'), $('angle'), ...lengthBoxes];
  for (let i = 0; i <= MAX_PANELS; ++i) boxes.push(lowerBoxes[i], postBoxes[i]);
  for (let k = 0; k < MAX_LOADS; ++k) boxes.push(loadNode[k], loadForce[k], loadAngle[k]);
  return boxes;
}

let engine;
let boxes;
let boxesChanged = false;
let fileName = 'tmpr.txt';
// The truss differs from the one last opened or saved (or the start-up one).
let unsaved = false;
// The panel count the count box last took, and the node the user last chose
// for each support: the supports follow N to the lower chord and back.
let panels = 1;
const chosen = { A: 1, B: 1 };

// --- messages

function showMessage(text) {
  const d = $('message');
  $('message-text').textContent = text;
  if (!d.open) d.showModal();
  return new Promise((resolve) => d.addEventListener('close', resolve, { once: true }));
}

function promptRise() {
  const d = $('prompt');
  const input = $('prompt-value');
  input.value = '1';
  d.returnValue = '';
  d.showModal();
  input.select();
  // Cancel keeps the initial text, as the desktop's input box does.
  return new Promise((resolve) =>
    d.addEventListener('close', () => resolve(d.returnValue === 'ok' ? input.value : '1'), { once: true }),
  );
}

// Runs a command; an error is shown as the desktop shows it, and the box it
// concerns gets the focus.
async function command(body) {
  try {
    await body();
  } catch (e) {
    const box = e.box;
    await showMessage(e.message);
    if (box) {
      box.focus();
      box.select();
    }
  }
}

// --- the boxes and the model

const INT = /^\s*[+-]?\d+\s*$/;
const intValue = (text) => (INT.test(text) ? parseInt(text, 10) : 0);

function showPanelRows(n) {
  // Hidden boxes keep their place and their texts.
  panelRows.forEach(([label, a], i) => (label.style.visibility = a.style.visibility = i < n ? '' : 'hidden'));
  heightRows.forEach((row, i) => (row.style.display = i <= n ? '' : 'none'));
}

function showLoadRows(np) {
  loadCols.forEach((col, k) => col.forEach((b) => (b.style.visibility = k < np ? '' : 'hidden')));
}

function modelToControls() {
  const m = engine.model(SEP);
  m.loadForce.forEach((v, k) => (loadForce[k].value = v));
  m.loadNode.forEach((v, k) => (loadNode[k].value = v));
  m.loadAngle.forEach((v, k) => (loadAngle[k].value = v));
  m.a.forEach((v, i) => (lengthBoxes[i].value = v));
  m.y.forEach((v, i) => (lowerBoxes[i].value = v));
  m.h.forEach((v, i) => (postBoxes[i].value = v));
  $('A').value = chosen.A = m.A;
  $('B').value = chosen.B = m.B;
  $('angle').value = m.angle;
  $('N').value = panels = m.N;
  $('Np').value = m.Np;
  showPanelRows(m.N);
  showLoadRows(m.Np);
}

class BoxError extends Error {
  constructor(message, box) {
    super(message);
    this.box = box;
  }
}

function controlsToModel() {
  const r = engine.controlsToModel(
    boxes.map((b) => b.value),
    SEP,
  );
  for (const [i, text] of r.filled) boxes[i].value = text;
  if (r.box !== -1) throw new BoxError(r.message, r.box >= 0 ? boxes[r.box] : null);
  boxesChanged = false;
}

// The drawing: the boxes into the model, then the picture from the core's
// drawing routine.
function draw() {
  const picture = () => ($('picture').innerHTML = engine.pictureSvg(PICTURE_WIDTH, PICTURE_HEIGHT, BOX1_HEIGHT));
  try {
    controlsToModel();
  } catch (e) {
    // A failed transfer leaves the picture of the model as it stands; the
    // box is the error to tell, even when that picture cannot be drawn.
    try {
      picture();
    } catch {}
    throw e;
  }
  // A model that cannot be drawn keeps the picture as it was.
  picture();
  followTruss();
}

// Once results are shown, the force diagram follows the truss, as the
// desktop's does; the table keeps the results of the last Solve.
function followTruss() {
  if ($('results').hidden) return;
  try {
    $('diagram').innerHTML = engine.liveForcesSvg(DIAGRAM_WIDTH, DIAGRAM_HEIGHT, SEP);
  } catch (e) {
    $('diagram').replaceChildren(el('p', { className: 'reason', textContent: `Ферму рассчитать нельзя:\n${e.message}` }));
  }
}

function syncModelWithBoxes() {
  if (boxesChanged) draw();
}

// --- the count and support boxes, which act at once

function countChanged(box, max, show, leaving = false) {
  // Empty, or a sign the user has only begun to type: left alone, the sign
  // until the user leaves the box.
  if (box.value === '' || (!leaving && /^\s*[+-]?$/.test(box.value))) return false;
  let v = intValue(box.value);
  if (v > max) box.value = v = max;
  if (v < 2) box.value = v = 1;
  show(v);
  return true;
}

function supportChanged(box) {
  if (intValue(box.value) < 1) box.value = '1';
  if (intValue(box.value) > panels + 1) box.value = String(panels + 1);
  chosen[box.id] = intValue(box.value);
}

// Both supports stay on the lower chord, 1..N+1. A count typed key by key
// passes through smaller ones ("12" through "1"), so a support moved in by
// a smaller N goes back out to its chosen node when N grows again.
function panelCountShown(n) {
  panels = n;
  showPanelRows(n);
  for (const id of ['A', 'B']) {
    if (/^\s*[+-]$/.test($(id).value)) continue;  // a number begun in the box
    $(id).value = String(Math.min(Math.max(chosen[id], 1), n + 1));
  }
}

function wireBoxes() {
  for (const b of boxes) b.addEventListener('input', () => (boxesChanged = unsaved = true));
  $('N').addEventListener('input', () => countChanged($('N'), MAX_PANELS, panelCountShown));
  $('Np').addEventListener('input', () => {
    if (countChanged($('Np'), MAX_LOADS, showLoadRows)) command(draw);
  });
  $('N').addEventListener('change', () => countChanged($('N'), MAX_PANELS, panelCountShown, true));
  $('Np').addEventListener('change', () => countChanged($('Np'), MAX_LOADS, showLoadRows, true));
  for (const id of ['A', 'B']) $(id).addEventListener('change', () => supportChanged($(id)));
  $('angle').addEventListener('change', () => {
    if ($('angle').value === '') $('angle').value = '0';
  });
  // A value taken into a box is drawn at once.
  for (const b of boxes) b.addEventListener('change', () => command(draw));
}

// --- files

const enc = (s) => new TextEncoder().encode(s);
const FS_DIR = '/data';
const OUT_DIR = '/out';

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = el('a', { href: url, download: name });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// The browser's reasons for a file it cannot read, as the desktop words them.
const READ_FAILURES = { NotFoundError: 'нет такого файла или папки', NotReadableError: 'нет доступа' };

async function openFile(file) {
  await command(async () => {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      throw new Error(`Файл ${file.name}: не удаётся прочитать — ${READ_FAILURES[e.name] || e.message}`);
    }
    engine.FS.writeFile(file.name, bytes);
    engine.open(file.name);
    unsaved = false;
    fileName = file.name;
    document.title = file.name;
    modelToControls();
    draw();
  });
}

function saveFile() {
  return command(() => {
    syncModelWithBoxes();
    engine.save(fileName);
    // Not as text: the browser would give a name without an extension ".txt".
    download(fileName, engine.FS.readFile(fileName), 'application/octet-stream');
    unsaved = false;
  });
}

// --- Solve

function showResults() {
  const r = engine.results(SEP);
  const body = $('forces').tBodies[0];
  body.replaceChildren(
    ...r.rows.map((cells) => {
      const tr = el('tr');
      for (const c of cells) tr.append(el('td', { textContent: c }));
      return tr;
    }),
  );
  $('reactions').textContent = r.reactions;
  $('delta').textContent = r.delta;
  $('diagram').innerHTML = engine.forcesSvg(DIAGRAM_WIDTH, DIAGRAM_HEIGHT, SEP);
  $('results').hidden = false;
}

// The reports stay in the engine's files until asked for: a link made for
// each at every Solve would cost more than the Solve itself.
function setReports() {
  for (const id of ['get-txt', 'get-tex']) {
    $(id).setAttribute('aria-disabled', 'false');
    // Reached by Tab, taken by Enter; no address, which "Save link as"
    // would fetch in place of the report.
    $(id).tabIndex = 0;
  }
}

function downloadReport(event) {
  event.preventDefault();
  const name = event.currentTarget.getAttribute('download');
  download(name, engine.FS.readFile(`${OUT_DIR}/${name}`), 'text/plain');
}

// Solve: the model as the last drawing left it, both reports, the results.
function solve() {
  return command(() => {
    syncModelWithBoxes();
    const t0 = performance.now();
    engine.solve(OUT_DIR);
    setReports();
    const t1 = performance.now();
    showResults();
    window.gorvaTimings.solve = t1 - t0;
    window.gorvaTimings.results = performance.now() - t1;
  });
}

async function shape(kind) {
  await command(async () => {
    syncModelWithBoxes();
    let op = kind;
    if (kind === 'parabola' || kind === 'mizes') op += ':' + (await promptRise());
    engine.shape(op, SEP);
    unsaved = true;
    modelToControls();
    draw();
  });
}

// A press in a panel flips its diagonal: the picture is first brought up to
// date with the boxes, as the window repaints before it looks.
function pictureClick(event) {
  const svg = $('picture').querySelector('svg');
  if (!svg) return;
  const rect = svg.getBoundingClientRect();
  const x = Math.floor(event.clientX - rect.left), y = Math.floor(event.clientY - rect.top);
  command(() => {
    draw();
    if (engine.click(x, y) > 0) unsaved = true;
    draw();
  });
}

async function main() {
  window.gorvaTimings = { start: performance.now() };
  buildForm();
  boxes = allBoxes();
  engine = await loadEngine();
  window.gorvaTimings.engine = performance.now();
  engine.FS.mkdirTree(FS_DIR);
  engine.FS.mkdirTree(OUT_DIR);
  engine.FS.chdir(FS_DIR);
  modelToControls();
  wireBoxes();
  await command(draw);
  $('open').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', async () => {
    const f = $('file').files[0];
    $('file').value = '';
    if (f) await openFile(f);
  });
  $('save').addEventListener('click', saveFile);
  $('solve').addEventListener('click', solve);
  for (const id of ['get-txt', 'get-tex']) {
    $(id).addEventListener('click', downloadReport);
    $(id).addEventListener('keydown', (e) => e.key === 'Enter' && downloadReport(e));
  }
  $('symmetric').addEventListener('click', () => shape('symmetric'));
  for (const b of document.querySelectorAll('[data-shape]')) b.addEventListener('click', () => shape(b.dataset.shape));
  $('picture').addEventListener('mousedown', pictureClick);
  // The desktop writes the truss to its file as its window closes; the page
  // can only ask before it goes.
  window.addEventListener('beforeunload', (e) => {
    if (!unsaved) return;
    e.preventDefault();
    e.returnValue = '';
  });
  $('solve').disabled = false;
  document.body.dataset.ready = '1';
  window.gorvaTimings.ready = performance.now();
}

main().catch((e) => showMessage(String(e && e.message ? e.message : e)));
