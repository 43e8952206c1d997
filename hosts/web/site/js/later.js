// What the first frame does not need and the first visit brings right
// after it: the packed translation's Joshua, the designs of every page but
// the first, and the faces it does not draw (the reader's serif). A page opened before they are in waits for them (the app
// says "Carregando…"); a start on such a page (a linked chapter) fetches
// them before the start. The service worker keeps them for reading
// offline.
import { shell } from "./shell.js";

// The site builder fills these in: per packed translation its Joshua's
// file, and the designs served apart.
const JOSHUA = /*@JOSHUA@*/ {};
const DESIGNS = /*@DESIGNS@*/ [];
const FACES = /*@FACES@*/ [];
// The pages that read nothing of Joshua (the app's own list, App::readsJoshua):
// a start on one of them does not wait for it.
const WITHOUT_JOSHUA = ["inicio", "daniel", "eclesiastes"];

function bytesOf(url) {
  return fetch(url).then((r) => {
    if (!r.ok) throw new Error(url + ": HTTP " + r.status);
    return r.arrayBuffer();
  }).then((b) => new Uint8Array(b));
}

const joshua = {};  // version: the promise of its file, in place
let designs = null;  // the promise of the designs, in place

// Into the app's file system, all in one task (the app never finds a
// design half there), once; mod is the module once its runtime is up.
const placed = new Set();
function placeJoshua(mod, version, bytes) {
  if (placed.has("joshua " + version)) return;
  placed.add("joshua " + version);
  mod.FS_createPath("/", "content/biblias/" + version, true, true);
  mod.FS_createDataFile("/content/biblias/" + version, JOSHUA[version], bytes, true, true, true);
}

function placeDesigns(mod, files) {
  if (placed.has("designs")) return;
  placed.add("designs");
  for (const [name, bytes] of files) mod.FS_createDataFile("/pages", name, bytes, true, true, true);
}

function placeFaces(mod, files) {
  if (placed.has("faces")) return;
  placed.add("faces");
  for (const [name, bytes] of files) mod.FS_createDataFile("/fonts", name, bytes, true, true, true);
}

// Told to the app: null when in place, else what failed.
function tell(fn, ...args) {
  if (!shell.M) return;
  const strings = args.map((a) => a === null ? 0 : shell.mallocString(a));
  try { fn(...strings); } finally { for (const p of strings) if (p) shell.M._free(p); }
  shell.requestFrame();
}

function fetchJoshua(version) {
  if (joshua[version]) return joshua[version];
  const file = JOSHUA[version];
  joshua[version] = (file ? bytesOf("books/" + version + "/" + file)
                          : Promise.reject(new Error("no Joshua of " + version + " to fetch"))).then((bytes) => {
    if (shell.runtime) placeJoshua(shell.runtime, version, bytes);
    tell((v) => shell.M._josue_joshua_arrived(v, 0), version);
    return bytes;
  }, (e) => {
    delete joshua[version];  // the next page that wants it asks again
    tell((v, p) => shell.M._josue_joshua_arrived(v, p), version, String(e.message || e));
    throw e;
  });
  return joshua[version];
}

function fetchDesigns() {
  if (designs) return designs;
  designs = Promise.all(DESIGNS.map((f) => bytesOf("pages/" + f).then((b) => [f, b]))).then((files) => {
    if (shell.runtime) placeDesigns(shell.runtime, files);
    tell(() => shell.M._josue_designs_arrived(0));
    return files;
  }, (e) => {
    designs = null;
    tell((p) => shell.M._josue_designs_arrived(p), String(e.message || e));
    throw e;
  });
  return designs;
}

let faces = null;  // the promise of the faces, in place
function fetchFaces() {
  if (faces) return faces;
  faces = Promise.all(FACES.map((f) => bytesOf("fonts/" + f).then((b) => [f, b]))).then((files) => {
    if (shell.runtime) placeFaces(shell.runtime, files);
    tell(() => shell.M._josue_faces_arrived(0));
    return files;
  }, (e) => {
    faces = null;
    tell((p) => shell.M._josue_faces_arrived(p), String(e.message || e));
    throw e;
  });
  return faces;
}

// The app calls these (from the engine's gate) while a page waits; a
// failure has been told to it, so the promise's own is dropped here.
const quiet = (fn) => (...args) => { fn(...args).catch(() => {}); };

export function install() {
  shell.services.fetchJoshua = quiet(fetchJoshua);
  shell.services.fetchDesigns = quiet(fetchDesigns);
  shell.services.fetchFaces = quiet(fetchFaces);
  const packed = Object.keys(JOSHUA);
  shell.on("first-frame", () => setTimeout(() => {
    for (const v of packed) fetchJoshua(v).catch(() => {});
    fetchDesigns().catch(() => {});
    fetchFaces().catch(() => {});
  }, 0));
  // The packed translation's folder is there from the start, whether or not
  // its books are yet (the app tells a translation to fetch by its folder).
  shell.preRun.push((mod) => { for (const v of packed) mod.FS_createPath("/", "content/biblias/" + v, true, true); });
  // A start on another page than the first draws it at once: what it reads
  // comes before the start.
  const page = new URLSearchParams(location.search).get("page") || "inicio";
  if (page === "inicio") return;
  const wanted = [fetchDesigns(), fetchFaces(), ...(WITHOUT_JOSHUA.includes(page) ? [] : packed.map(fetchJoshua))];
  for (const w of wanted) w.catch(() => {});
  shell.preRun.push((mod) => {
    mod.addRunDependency("later");
    Promise.allSettled(wanted).then((got) => {
      if (got[0].status === "fulfilled") placeDesigns(mod, got[0].value);
      if (got[1].status === "fulfilled") placeFaces(mod, got[1].value);
      got.slice(2).forEach((g, i) => { if (g.status === "fulfilled") placeJoshua(mod, packed[i], g.value); });
    }).finally(() => mod.removeRunDependency("later"));
  });
}
