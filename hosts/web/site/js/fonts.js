// The reading faces served apart from the package (OpenDyslexic): fetched
// when the reader chooses one, put into the app's fonts folder, and kept by
// the service worker from then on. A stored choice of one is fetched beside
// the wasm, before the start, since the first frame draws with it.
import { shell } from "./shell.js";

// Per family, its files (the site builder fills this in).
const FONTS = /*@FONTS@*/ {};
// The reader's settings name the choice, not the family.
const BY_SETTING = { dyslexic: "OpenDyslexic" };
const fetching = {};  // family: the promise of its files

function fetchFaces(family) {
  fetching[family] = fetching[family] || Promise.all(FONTS[family].map((f) =>
    fetch("fonts/" + f).then((r) => {
      if (!r.ok) throw new Error("fonts/" + f + ": HTTP " + r.status);
      return r.arrayBuffer();
    }).then((b) => [f, new Uint8Array(b)])));
  return fetching[family];
}

// All in one task: the app never finds the regular face without the bold.
const placed = new Set();
function place(mod, family, files) {
  if (placed.has(family)) return;
  placed.add(family);
  mod.FS_createPath("/", "fonts", true, true);
  for (const [name, bytes] of files) mod.FS_createDataFile("/fonts", name, bytes, true, true, true);
}

function fetchFont(family) {
  const arrived = (problem) => {
    if (!shell.M) return;
    shell.withString(family, (f) => problem === null ? shell.M._josue_font_arrived(f, 0)
      : shell.withString(problem, (p) => shell.M._josue_font_arrived(f, p)));
    shell.requestFrame();
  };
  if (!FONTS[family]) { arrived("no such font"); return; }
  fetchFaces(family).then((files) => {
    if (shell.M) place(shell.M, family, files);
    arrived(null);
  }, (e) => {
    delete fetching[family];  // a later tap tries again
    arrived(String(e.message || e));
  });
}

export function install() {
  shell.services.fontOffered = (family) => Object.prototype.hasOwnProperty.call(FONTS, family);
  shell.services.fetchFont = fetchFont;
  const stored = (() => {
    try {
      return BY_SETTING[JSON.parse(localStorage.getItem("josue.settings")).font] || null;
    } catch (e) {
      return null;
    }
  })();
  if (!stored || !FONTS[stored]) return;
  fetchFaces(stored).catch(() => {});
  shell.preRun.push((mod) => {
    mod.addRunDependency("font-" + stored);
    fetchFaces(stored).then((files) => place(mod, stored, files), (e) => console.warn("josue: " + e))
      .finally(() => mod.removeRunDependency("font-" + stored));
  });
}
