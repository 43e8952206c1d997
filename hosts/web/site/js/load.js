// The start's loading: the page's head fetches the wasm and the packed book
// at once, counts their bytes for the splash's progress bar and runs
// emscripten's runtime as soon as it is in (window.josueLoad); this part
// runs the data file's loader once the book is in, hands the runtime its
// instance when the wasm is compiled and the loader has run, starts the app
// a stage a task, and takes the splash away at the first frame.
//
// Each phase leaves a mark on the page's timeline ("josue-…" marks and
// measures), so a measurement can tell where a start's time went.
import { shell } from "./shell.js";

const load = window.josueLoad;
let packed = null;  // the book's bytes, until the data file's loader takes them

// Back to the browser between two stages: what it has waiting (input, a
// paint of the splash) runs, and no stage joins the next in one long task.
const yieldToPage = () => globalThis.scheduler?.yield
  ? globalThis.scheduler.yield()
  : new Promise((resolve) => setTimeout(resolve, 0));

// The app's start, one stage a task (the book's texts, the engine, the page
// designs, the first page); the shell runs it once the last is done.
async function startApp(M) {
  performance.mark("josue-runtime-ready");
  const query = new URLSearchParams(location.search);
  // The simulated ads' settings, as the other hosts read them from the environment.
  const settings = [...query].filter(([k]) => k.startsWith("JOSUE_")).map(([k, v]) => k + "=" + v).join("\n");
  shell.runtime = M;
  let problem = shell.withString(query.get("page") || "", (p) => shell.withString(settings, (s) => M._josue_start(p, s)));
  while (!problem) {
    await yieldToPage();
    const stage = M.UTF8ToString(M._josue_start_stage());
    const at = performance.now();
    problem = M._josue_start_next();
    performance.measure("josue-start-" + stage, { start: at, end: performance.now() });
  }
  const said = M.UTF8ToString(problem);
  if (said) { shell.fail(said); return; }
  shell.M = M;
  // "start" sizes the canvas and asks for the first frame; it is made in a
  // task of its own (the engine's first frame and its drawing) and shown at
  // the next animation frame (a step that finds it made).
  shell.emit("start");
  await yieldToPage();
  const at = performance.now();
  M._josue_prepare_first_frame(at / 1000);
  performance.measure("josue-start-frame", { start: at, end: performance.now() });
}

// The data file's loader, once the book is in: it takes the book's bytes
// (getPreloadedPackage) and queues their unpacking before the app's start.
let loaderRan = null;
function runLoader() {
  loaderRan ??= load.data.then((bytes) => {
    performance.mark("josue-data-ready");
    packed = bytes;
    return new Promise((resolve, reject) => {
      const s = document.createElement("script");
      s.src = "data.js";
      s.onload = () => {
        performance.mark("josue-ran-data.js");
        resolve();
      };
      s.onerror = () => reject(new Error("data.js: não carregado"));
      document.body.append(s);
    });
  });
  return loaderRan;
}

// The instance, once the wasm is compiled, the runtime has asked for it and
// the data file's loader has run: the runtime then unpacks the book and
// starts the app.
function instantiate() {
  return Promise.all([load.wasm, load.instantiation, runLoader()])
    .then(([module, { imports, receive }]) => WebAssembly.instantiate(module, imports).then((instance) => {
      performance.mark("josue-wasm-ready");
      receive(instance, module);
    }));
}

// emscripten's Module keys, added to the one the page's head made: the
// packed book without a second download, and the start once the runtime is
// up.
export const hooks = {
  getPreloadedPackage() {
    const bytes = packed;
    packed = null;
    return bytes;
  },
  onRuntimeInitialized() {
    startApp(this).catch((e) => shell.fail(String(e.message || e)));
  },
};

// The page's modules have run: the runtime may start once the rest is in.
export function start() {
  load.runtime.catch((e) => shell.fail(String(e.message || e)));
  instantiate().catch((e) => shell.fail(String(e.message || e)));
}

export function install() {
  shell.on("first-frame", () => document.getElementById("splash")?.remove());
}
