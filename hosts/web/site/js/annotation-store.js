// The reader's annotations in the browser's own database (IndexedDB
// "josue"): the records of the native store, one object store of
// annotations (by book, chapter, verse and kind) and one of the chapters
// lately opened (by book and chapter). The database is read before the app
// starts (hosts/web/annotation_store.cpp takes it at once); each change the
// app makes is one transaction, written after the frame, one after the
// other, so a write that fails holds back the later ones until it can be
// made (the app says "Anotação não salva", and nothing is written out of
// order). A tab that wrote tells the app's other tabs (a BroadcastChannel),
// which read the database again; a tab coming back into view does too.
import { shell } from "./shell.js";

export const DB = "josue";
export const ANNOTATIONS = "annotations", HISTORY = "history";
const ANNOTATION_KEY = ["book", "chapter", "verse", "kind"], HISTORY_KEY = ["book", "chapter"];
const REPORT = { notSaved: 0, savedAgain: 1 };  // eng::StoreReport::Kind
const RETRY_MS = [1000, 2000, 5000, 10000, 30000];
const START_WAIT_MS = 5000;  // the longest the start waits for the database

let db = null;        // the open database, or null where it cannot be had
let held = null;      // what was read before the start: {annotations, history, problem}
let problem = "";     // why the database cannot be had
const queue = [];     // the changes not yet written, oldest first
let writing = false;
let failures = 0;     // writes failed in a row
const channel = typeof BroadcastChannel === "undefined" ? null : new BroadcastChannel("josue.annotations");
const tab = Math.random().toString(36).slice(2);

const request = (r) => new Promise((resolve, reject) => {
  r.onsuccess = () => resolve(r.result);
  r.onerror = () => reject(r.error);
});

// At its version now (a first visit makes it); one that lacks an object
// store (made by something else, or cut short) is brought up a version with
// the missing ones made.
function open(version) {
  return new Promise((resolve, reject) => {
    const r = version ? indexedDB.open(DB, version) : indexedDB.open(DB);
    r.onupgradeneeded = () => {
      const d = r.result;
      if (!d.objectStoreNames.contains(ANNOTATIONS)) d.createObjectStore(ANNOTATIONS, { keyPath: ANNOTATION_KEY });
      if (!d.objectStoreNames.contains(HISTORY)) d.createObjectStore(HISTORY, { keyPath: HISTORY_KEY });
    };
    r.onsuccess = () => {
      const d = r.result;
      if (!d.objectStoreNames.contains(ANNOTATIONS) || !d.objectStoreNames.contains(HISTORY)) {
        const next = d.version + 1;
        d.close();
        resolve(open(next));
        return;
      }
      // A newer build in another tab upgrades it: this tab lets go.
      d.onversionchange = () => { d.close(); if (db === d) db = null; };
      resolve(d);
    };
    r.onerror = () => reject(r.error);
    r.onblocked = () => reject(new Error("the database is held at an older version by another tab"));
  });
}

async function readAll() {
  const t = db.transaction([ANNOTATIONS, HISTORY], "readonly");
  const [annotations, history] = await Promise.all([request(t.objectStore(ANNOTATIONS).getAll()),
                                                    request(t.objectStore(HISTORY).getAll())]);
  return { annotations, history };
}

// A change laid over records read: this tab's writes still under way.
const keyOf = (r, names) => JSON.stringify(names.map((n) => r[n]));
function overlay(read) {
  const a = new Map(read.annotations.map((r) => [keyOf(r, ANNOTATION_KEY), r]));
  const h = new Map(read.history.map((r) => [keyOf(r, HISTORY_KEY), r]));
  for (const c of queue) {
    for (const k of c.remove) a.delete(keyOf(k, ANNOTATION_KEY));
    for (const r of c.put) a.set(keyOf(r, ANNOTATION_KEY), r);
    for (const r of c.visits) h.set(keyOf(r, HISTORY_KEY), r);
    for (const k of c.forget) h.delete(keyOf(k, HISTORY_KEY));
  }
  return { annotations: [...a.values()], history: [...h.values()] };
}

function report(kind, detail) {
  if (!shell.M) return;
  shell.withString(detail, (p) => shell.M._josue_annotations_report(kind, p));
  shell.requestFrame();
}

function write(change) {
  return new Promise((resolve, reject) => {
    const t = db.transaction([ANNOTATIONS, HISTORY], "readwrite");
    const a = t.objectStore(ANNOTATIONS), h = t.objectStore(HISTORY);
    for (const k of change.remove) a.delete(ANNOTATION_KEY.map((n) => k[n]));
    for (const r of change.put) a.put(r);
    for (const r of change.visits) h.put(r);
    for (const k of change.forget) h.delete(HISTORY_KEY.map((n) => k[n]));
    t.oncomplete = () => resolve();
    t.onerror = () => reject(t.error);
    t.onabort = () => reject(t.error || new Error("the write was given up"));
  });
}

function pump() {
  if (writing || queue.length === 0) return;
  writing = true;
  const change = queue[0];
  (db ? write(change) : Promise.reject(new Error(problem || "no database"))).then(() => {
    writing = false;
    queue.shift();
    if (failures > 0 && queue.length === 0) {
      failures = 0;
      report(REPORT.savedAgain, "the held-back changes are saved");
    }
    channel?.postMessage({ tab });
    pump();
  }, (e) => {
    writing = false;
    if (failures++ === 0) report(REPORT.notSaved, String(e?.message || e));
    setTimeout(retry, RETRY_MS[Math.min(failures - 1, RETRY_MS.length - 1)]);
  });
}

// A database that could not be opened is tried again too (storage freed,
// the other tab gone).
async function retry() {
  if (!db) {
    try {
      db = await open();
      problem = "";
    } catch (e) {
      problem = String(e?.message || e);
    }
  }
  pump();
}

function annotationsWrite(json) {
  queue.push(JSON.parse(json));
  pump();
}

let taken = false;  // the app has taken what was read at the start
function annotationsHeld() {
  taken = true;
  const h = held || { annotations: [], history: [], problem: "the database did not answer in time; read once it does" };
  held = null;  // the app has it now; what it changes is in its own copy
  return shell.mallocString(h.problem || !seen ? JSON.stringify(h) : seen);
}

// The database as another tab left it, to the app when it differs from
// what this tab saw last.
let seen = "";
let reading = null;
function reread() {
  if (!db || !shell.M || shell.quit) return;
  reading = reading || readAll().then((read) => {
    reading = null;
    const json = JSON.stringify(overlay(read));
    if (json === seen) return;
    seen = json;
    shell.withString(json, (p) => shell.M._josue_annotations_changed(p));
    shell.requestFrame();
  }, (e) => {
    reading = null;
    console.warn("josue: annotations: " + e);
  });
}

export function install() {
  Object.assign(shell.services, { annotationsHeld, annotationsWrite });
  // Read at once, beside the wasm's download; the start waits for it, but
  // not for ever: a database that answers late is read into the app then.
  const first = (async () => {
    performance.mark("josue-annotations-asked");
    try {
      if (typeof indexedDB === "undefined") throw new Error("this browser has no IndexedDB");
      db = await open();
      const read = await readAll();
      if (taken) return reread();
      held = read;
      seen = JSON.stringify(held);
      // How long the database took, for the measurements.
      performance.measure("josue-annotations-read", "josue-annotations-asked");
    } catch (e) {
      db = null;
      problem = String(e?.message || e);
      if (!taken) held = { annotations: [], history: [], problem };
    }
  })();
  const patience = new Promise((resolve) => setTimeout(resolve, START_WAIT_MS));
  shell.preRun.push((mod) => {
    mod.addRunDependency("annotations");
    Promise.race([first, patience]).finally(() => mod.removeRunDependency("annotations"));
  });
  if (channel) channel.onmessage = (m) => { if (m.data?.tab !== tab) reread(); };
  document.addEventListener("visibilitychange", () => { if (document.visibilityState === "visible") reread(); });
}
