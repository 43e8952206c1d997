// The shell's core: the running module, the step that runs one engine frame
// and tells the other parts of the page what it changed, and the little
// helpers they share. Every other part of the page is a module of its own
// (see main.js) that works through this object: it listens for what a step
// changed (on), answers the app's calls into the page (services), and asks
// for frames (requestFrame, step).

// The engine's key numbers, in the order of its key list (eng::Key).
export const KEY = { back: 0, backspace: 1, left: 2, right: 3, up: 4, down: 5, pageUp: 6, pageDown: 7,
                     home: 8, end: 9, space: 10, shiftSpace: 11, enter: 12 };
// What a step answers (web::StepResult).
export const DREW = 1, ACTIVE = 2, QUIT = 4, FOCUS = 8, SCREEN = 16, FAILED = 32;

const listeners = {};
let frameRequest = 0;  // a pending animation frame
let timer = 0;         // a pending idle tick
let stepped = false;   // the first step has run (its time is on the page's timeline)

export const shell = {
  M: null,       // the module, once the app runs
  runtime: null,  // the module once its runtime is up, while the app may still be starting
  quit: false,   // the app ended (quit or failed): no more steps
  canvas: document.getElementById("canvas"),
  // What the app calls into the page (Module.josueShell.NAME from EM_JS):
  // a module adds its own here.
  services: {},
  // The module's settings before it runs (emscripten's incoming Module
  // keys); main.js hands them over.
  preRun: [],

  // Events, in the order modules subscribed:
  //   "start"   the app has started (shell.M is set)
  //   "present" a step drew a new frame: show it
  //   "first-frame" the first frame is on the canvas
  //   "focus"   the focused field (or its place) changed
  //   "screen"  what the screen shows changed: tell the mirror
  //   "quit"    the app quit (the home page's back)
  //   "step"    after every step, with its result bits
  on(event, fn) { (listeners[event] = listeners[event] || []).push(fn); },
  emit(event, ...args) { for (const fn of listeners[event] || []) fn(...args); },

  requestFrame() {
    if (shell.quit || !shell.M || frameRequest) return;
    if (timer) { clearTimeout(timer); timer = 0; }
    frameRequest = requestAnimationFrame(() => { frameRequest = 0; shell.step(); });
  },

  // One engine frame now. Call it straight from an input handler when what
  // follows (a focus, a share) must happen inside the user's gesture.
  step() {
    const M = shell.M;
    if (shell.quit || !M) return;
    if (timer) { clearTimeout(timer); timer = 0; }
    const at = performance.now();
    const r = M._josue_step(at / 1000);
    if (!stepped) {
      stepped = true;
      performance.measure("josue-first-step", { start: at, end: performance.now() });
    }
    if (r & FAILED) { shell.fail(M.UTF8ToString(M._josue_failure()), "O aplicativo parou."); return; }
    if (r & DREW) shell.emit("present");
    if (r & QUIT) { shell.quit = true; shell.emit("quit"); return; }
    if (r & FOCUS) shell.emit("focus");
    if (r & SCREEN) shell.emit("screen");
    shell.emit("step", r);
    if (r & ACTIVE) shell.requestFrame();
    else if (!frameRequest) timer = setTimeout(shell.step, M._josue_idle_delay());
  },

  // Strings into the module's memory, freed after fn. The app's calls into
  // the page may come while it starts: these work from the runtime on.
  withString(s, fn) {
    const M = shell.runtime, n = M.lengthBytesUTF8(s) + 1, p = M._malloc(n);
    M.stringToUTF8(s, p, n);
    try { return fn(p); } finally { M._free(p); }
  },
  // A string the module takes over (and frees).
  mallocString(s) {
    const M = shell.runtime, n = M.lengthBytesUTF8(s) + 1, p = M._malloc(n);
    M.stringToUTF8(s, p, n);
    return p;
  },

  fail(message, title = "O aplicativo não pôde começar.") {
    shell.quit = true;
    const failure = document.getElementById("failure");
    failure.textContent = title + "\n\n" + message;
    failure.style.display = "block";
    console.error("josue: " + message);
  },
};
