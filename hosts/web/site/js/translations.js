// The other translations' texts: fetched when chosen, and put into the
// app's file system where the packed translation's lie.
import { shell } from "./shell.js";

// Per translation, the book files the first visit does not bring (the site
// builder fills this in).
const LATER = /*@LATER@*/ {};
const fetching = {};  // version: the promise of its files

function fetchTexts(version) {
  fetching[version] = fetching[version] || Promise.all(LATER[version].map((f) =>
    fetch("texts/" + version + "/" + f).then((r) => {
      if (!r.ok) throw new Error("texts/" + version + "/" + f + ": HTTP " + r.status);
      return r.arrayBuffer();
    }).then((b) => [f, new Uint8Array(b)])));
  return fetching[version];
}

// All in one task: the app never sees half a translation.
const placed = new Set();
function placeTexts(mod, version, files) {
  if (placed.has(version)) return;
  placed.add(version);
  mod.FS_createPath("/", "content/biblias/" + version, true, true);
  for (const [name, bytes] of files) mod.FS_createDataFile("/content/biblias/" + version, name, bytes, true, true, true);
}

function fetchTranslation(version) {
  fetchTexts(version).then((files) => {
    if (!shell.M) return;
    placeTexts(shell.M, version, files);
    shell.withString(version, (v) => shell.M._josue_translation_arrived(v, 0));
    shell.requestFrame();
  }, (e) => {
    delete fetching[version];  // a later tap tries again
    if (!shell.M) return;
    shell.withString(version, (v) => shell.withString(String(e.message || e), (p) => shell.M._josue_translation_arrived(v, p)));
    shell.requestFrame();
  });
}

// The packed translation's sibling books (Daniel, Ecclesiastes): no part of
// the first frame, fetched once it is out, or at once when a page of theirs
// asks sooner (the site builder fills this in).
const BOOKS = /*@BOOKS@*/ {};
const books = {};  // version: the promise of its books, in place

function fetchBooks(version) {
  if (books[version]) return books[version];
  const files = BOOKS[version] || [];
  books[version] = Promise.all(files.map((f) =>
    fetch("books/" + version + "/" + f).then((r) => {
      if (!r.ok) throw new Error("books/" + version + "/" + f + ": HTTP " + r.status);
      return r.arrayBuffer();
    }).then((b) => [f, new Uint8Array(b)]))).then((got) => {
    if (!files.length) throw new Error("no books of " + version + " to fetch");
    if (!shell.M) return;
    // All in one task, beside Joshua: a page never finds one book of two.
    for (const [name, bytes] of got) shell.M.FS_createDataFile("/content/biblias/" + version, name, bytes, true, true, true);
    shell.withString(version, (v) => shell.M._josue_books_arrived(v, 0));
    shell.requestFrame();
  }, (e) => {
    delete books[version];  // the next page that wants them asks again
    if (!shell.M) return;
    shell.withString(version, (v) => shell.withString(String(e.message || e), (p) => shell.M._josue_books_arrived(v, p)));
    shell.requestFrame();
  });
  return books[version];
}

export function install() {
  shell.services.fetchTranslation = fetchTranslation;
  shell.services.fetchBooks = fetchBooks;
  shell.on("first-frame", () => setTimeout(() => { for (const v of Object.keys(BOOKS)) fetchBooks(v); }, 0));
  // A translation the reader chose before is needed for the first frame:
  // fetched beside the wasm, before the app starts.
  const stored = (() => {
    try {
      const v = JSON.parse(localStorage.getItem("josue.settings")).translation;
      return Object.prototype.hasOwnProperty.call(LATER, v) ? v : null;
    } catch (e) {
      return null;
    }
  })();
  if (!stored) return;
  fetchTexts(stored).catch(() => {});
  shell.preRun.push((mod) => {
    mod.addRunDependency("texts-" + stored);
    fetchTexts(stored).then((files) => placeTexts(mod, stored, files), (e) => console.warn("josue: " + e))
      .finally(() => mod.removeRunDependency("texts-" + stored));
  });
}
