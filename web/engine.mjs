// The engine (gorva.mjs + gorva.wasm) behind a few plain functions, for the
// page and for the command-line entry alike. Texts cross as UTF-8.
import createGorva from './gorva.mjs';

// Loads the engine. `options` go to the module (wasmBinary, print, ...).
export async function loadEngine(options = {}) {
  const m = await createGorva({ print: () => {}, printErr: () => {}, ...options });
  const str = (name, ...types) => m.cwrap(name, 'string', types);
  const num = (name, ...types) => m.cwrap(name, 'number', types);
  const sep = (s) => s.charCodeAt(0);
  const raw = {
    error: str('gorva_error'),
    reset: num('gorva_reset'),
    open: num('gorva_open', 'string'),
    save: num('gorva_save', 'string'),
    modelJson: str('gorva_model_json', 'number'),
    controlsToModel: str('gorva_controls_to_model', 'string', 'number'),
    shapeProblem: str('gorva_shape_problem', 'string', 'number'),
    shape: num('gorva_shape', 'string', 'number'),
    pictureSvg: str('gorva_picture_svg', 'number', 'number', 'number'),
    click: num('gorva_click', 'number', 'number'),
    solve: num('gorva_solve', 'string'),
    resultsJson: str('gorva_results_json', 'number'),
    forcesSvg: str('gorva_forces_svg', 'number', 'number', 'number'),
    liveForcesSvg: str('gorva_live_forces_svg', 'number', 'number', 'number'),
    batch: num('gorva_batch', 'string', 'string', 'string', 'string'),
  };
  // A command that failed throws its message, as the desktop shows it.
  const check = (r) => {
    if (r < 0) throw new EngineError(raw.error());
    return r;
  };
  // A text no function gives when it succeeds: cwrap turns a null pointer
  // into ''.
  const checkText = (t) => {
    if (t === null || t === undefined || t === '') throw new EngineError(raw.error());
    return t;
  };
  return {
    module: m,
    FS: m.FS,
    reset: () => check(raw.reset()),
    open: (path) => check(raw.open(path)),
    save: (path) => check(raw.save(path)),
    model: (decimal = '.') => JSON.parse(raw.modelJson(sep(decimal))),
    // texts: the 115 boxes in the order the engine reads them.
    controlsToModel: (texts, decimal = '.') => JSON.parse(raw.controlsToModel(texts.join('\n'), sep(decimal))),
    // What is wrong with a --shape KIND[:F] of the batch command ('' if nothing).
    shapeProblem: (op, decimal = '.') => raw.shapeProblem(op, sep(decimal)),
    shape: (op, decimal = '.') => check(raw.shape(op, sep(decimal))),
    pictureSvg: (w, h, box1) => checkText(raw.pictureSvg(w, h, box1)),
    click: (x, y) => check(raw.click(x, y)),
    solve: (dir) => check(raw.solve(dir)),
    results: (decimal = '.') => JSON.parse(raw.resultsJson(sep(decimal))),
    forcesSvg: (w, h, decimal = '.') => checkText(raw.forcesSvg(w, h, sep(decimal))),
    // The force diagram of the truss as the model describes it now, solved
    // apart from the model's results.
    liveForcesSvg: (w, h, decimal = '.') => checkText(raw.liveForcesSvg(w, h, sep(decimal))),
    batch: (input, outDir, save, ops) => check(raw.batch(input, outDir, save, ops.join('\n'))),
  };
}

export class EngineError extends Error {}
