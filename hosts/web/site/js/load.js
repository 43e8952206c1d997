// The first visit's loading: the page's head fetches the wasm and the packed
// book at once and counts their bytes for the splash's progress bar
// (window.josueLoad); this part hands them to emscripten, starts its runtime
// and the data file's loader once the book is in, and takes the splash away
// at the first frame.
import { shell } from "./shell.js";

const load = window.josueLoad;
let packed = null;  // the book's bytes, until the data file's loader takes them

// emscripten's Module keys: the wasm compiled as it streams in, and the
// packed book without a second download.
export const hooks = {
  instantiateWasm(imports, receive) {
    load.wasm.then((r) => WebAssembly.instantiateStreaming(r, imports))
      .then((o) => receive(o.instance, o.module), (e) => shell.fail(String(e.message || e)));
    return {};
  },
  getPreloadedPackage() {
    const bytes = packed;
    packed = null;
    return bytes;
  },
};

// The data file's loader and then the runtime, in this order.
export function start() {
  load.data.then((bytes) => {
    packed = bytes;
    for (const src of ["data.js", "josue.js"]) {
      const s = document.createElement("script");
      s.src = src;
      s.async = false;
      document.body.append(s);
    }
  }, (e) => shell.fail(String(e.message || e)));
}

export function install() {
  shell.on("first-frame", () => document.getElementById("splash")?.remove());
}
