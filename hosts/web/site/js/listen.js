// Reading aloud in the page: the app's voice (hosts/web/speech.cpp) is the
// browser's speech synthesis. Each utterance the app gives is one browser
// utterance in the best Portuguese voice the device has (pt-BR first, then
// any pt); its start, its words (where the browser reports them) and its end
// go back to the app as they happen. Without a Portuguese voice nothing is
// read in another language's: the app is told what is missing.
//
// What the reading is doing ("playing", "paused", "none") and the chapter
// heard go to the other parts as the shell's "listen" event (listen-media.js
// shows them on the lock screen and keeps the screen on).
import { shell } from "./shell.js";

export const NO_VOICE = "Nenhuma voz em português neste aparelho";
export const NO_SPEECH = "Este navegador não lê em voz alta";
export const REFUSED = "O navegador recusou a leitura em voz alta";
const EVENT = { start: 0, word: 1, end: 2, failed: 3 };
// A device lists its voices a little after the page starts (some never
// send "voiceschanged" when they have none): this long, then it has none.
const VOICES_WAIT_MS = 1500;
// Between two chapters the reading is given nothing for a frame or two:
// only a longer gap is the end of the reading.
const ENDED_AFTER_MS = 600;

const synth = typeof speechSynthesis === "undefined" ? null : speechSynthesis;
let voice = null;     // the voice chosen, once the voices are known
let known = false;    // the voices are known (or the wait for them is over)
const live = new Map();  // id: an utterance given and not yet ended, in order
let paused = false;
let chapter = 0;      // the chapter of the utterance heard (its tag "C:I")
let told = null;      // the state last told
let endTimer = 0;

// The best Portuguese voice of a list, or null: pt-BR before other pt,
// then one that works without the network, then the device's default.
export function bestVoice(voices) {
  const rank = (v) => {
    const lang = String(v.lang || "").replace("_", "-").toLowerCase();
    const pt = lang === "pt-br" ? 2 : lang === "pt" || lang.startsWith("pt-") ? 1 : 0;
    return pt === 0 ? 0 : pt * 4 + (v.localService ? 2 : 0) + (v.default ? 1 : 0);
  };
  let best = null;
  for (const v of voices) if (rank(v) > 0 && (!best || rank(v) > rank(best))) best = v;
  return best;
}

// UTF-8 bytes of a JavaScript string's first n UTF-16 units: the app counts
// bytes of the text it gave.
const encoder = new TextEncoder();
const bytesOf = (text, n) => encoder.encode(text.slice(0, n)).length;

function problem() {
  if (!synth) return NO_SPEECH;
  return known && !voice ? NO_VOICE : "";
}

function tellProblem() {
  if (!shell.M) return;
  shell.withString(problem(), (p) => shell.M._josue_speech_problem(p));
  shell.requestFrame();
}

// An event to the app, and a frame to see it. A hidden page draws no
// animation frames and its timers may wait a minute, so it steps at once:
// the next verse (or at a chapter's end the next chapter's title) is given
// even with the screen off.
function send(kind, id, begin = 0, end = 0, why = "") {
  if (!shell.M || shell.quit) return;
  shell.withString(why, (p) => shell.M._josue_speech_event(kind, id, begin, end, p));
  if (document.visibilityState === "visible") shell.requestFrame();
  else shell.step();
}

function state() {
  if (live.size === 0) return "none";
  return paused ? "paused" : "playing";
}

// Told after the app's calls of a step are all made (a verse step is a stop
// and two new utterances): only where they leave the reading counts.
let telling = false;
let toldChapter = 0;
function tellState() {
  if (telling) return;
  telling = true;
  queueMicrotask(() => {
    telling = false;
    const s = state();
    clearTimeout(endTimer);
    if (s === "none") {
      if (told !== null && told !== "none")
        endTimer = setTimeout(() => { if (state() === "none") announce("none"); }, ENDED_AFTER_MS);
    } else if (s !== told || chapter !== toldChapter) {
      announce(s);
    }
  });
}

function announce(s) {
  told = s;
  toldChapter = chapter;
  shell.emit("listen", { state: s, chapter });
}

// Each utterance given, until it ends: its text and settings, the browser
// utterance now speaking it (null while paused or before the voices are
// known) and where in the text that one starts, and the last word heard.
function say(item) {
  if (!voice) {
    live.delete(item.id);
    queueMicrotask(() => send(EVENT.failed, item.id, 0, 0, problem() || NO_VOICE));
    return;
  }
  const { id, text, tag } = item;
  const base = item.word;  // goes on from the last word heard
  const u = new SpeechSynthesisUtterance(text.slice(base));
  u.voice = voice;
  u.lang = voice.lang;
  u.rate = item.rate;
  u.volume = item.volume;
  item.u = u;
  const mine = () => live.get(id) === item && item.u === u;
  u.addEventListener("start", () => {
    if (!mine()) return;
    chapter = Number.parseInt(tag, 10) || chapter;
    send(EVENT.start, id);
    tellState();
  });
  u.addEventListener("boundary", (ev) => {
    if (!mine() || (ev.name && ev.name !== "word")) return;
    const from = base + (ev.charIndex | 0);
    let to = from + (ev.charLength | 0);
    if (to <= from) {
      // No length given: the word runs to the next space.
      const rest = text.slice(from).search(/\s/);
      to = rest < 0 ? text.length : from + rest;
    }
    item.word = from;
    send(EVENT.word, id, bytesOf(text, from), bytesOf(text, to));
  });
  u.addEventListener("end", () => {
    if (!mine()) return;
    live.delete(id);
    send(EVENT.end, id);
    tellState();
  });
  u.addEventListener("error", (ev) => {
    if (!mine()) return;  // one stopped or paused by the app ends as "interrupted" or "canceled"
    live.delete(id);
    console.warn("josue: speech: " + ev.error);
    send(EVENT.failed, id, 0, 0, REFUSED);
    tellState();
  });
  synth.speak(u);
}

// What is given and not yet spoken, spoken now (once the voices are known,
// and not while paused).
function sayGiven() {
  if (!known || paused) return;
  for (const item of [...live.values()]) if (!item.u) say(item);
}

function speak(id, text, rate, volume, tag) {
  if (!synth) {
    queueMicrotask(() => send(EVENT.failed, id, 0, 0, NO_SPEECH));
    return;
  }
  // The first of a reading names its chapter before it is heard.
  if (state() === "none") chapter = Number.parseInt(tag, 10) || chapter;
  live.set(id, { id, text, rate, volume, tag, word: 0, u: null });
  sayGiven();
  tellState();
}

// A pause is a cancel that keeps what was given, and going on speaks it
// again from the last word heard: some browsers (Chrome and Firefox on
// Android) end the utterance on speechSynthesis.pause() and never resume it.
function speechPause() {
  if (!synth || paused) return;
  paused = true;
  for (const item of live.values()) item.u = null;
  synth.cancel();
  tellState();
}

function speechResume() {
  if (!synth || !paused) return;
  paused = false;
  sayGiven();
  tellState();
}

function speechStop() {
  live.clear();  // their "interrupted" errors are no longer theirs to tell
  paused = false;
  if (!synth) return;
  synth.cancel();
  tellState();
}

// Only the utterance being heard is kept (the reading ends with it). A
// browser's queue cannot lose one utterance: when a later one was handed
// to it, all are cancelled and the one heard is said again from its last
// word.
function speechKeepCurrent() {
  const [current, ...later] = live.values();
  if (!current || later.length === 0) return;
  for (const item of later) live.delete(item.id);
  if (synth && later.some((item) => item.u)) {
    current.u = null;
    synth.cancel();
    sayGiven();
  }
  tellState();
}

// The volume comes with each utterance; a browser cannot change one that
// is playing, so it holds for those said from now on (again, after a pause).
function speechVolume(volume) {
  for (const item of live.values()) item.volume = volume;
}

function chooseVoice() {
  const voices = synth.getVoices();
  if (voices.length === 0 && !known) return;
  known = true;
  voice = bestVoice(voices);
  tellProblem();
  sayGiven();
}

export function install() {
  Object.assign(shell.services, { speak, speechPause, speechResume, speechStop, speechKeepCurrent, speechVolume });
  shell.on("start", tellProblem);
  shell.on("quit", speechStop);
  if (!synth) return;
  synth.addEventListener("voiceschanged", chooseVoice);
  chooseVoice();
  setTimeout(() => {
    if (known) return;
    known = true;
    chooseVoice();
  }, VOICES_WAIT_MS);
  // Browsers go on speaking after the page is left or reloaded.
  addEventListener("pagehide", () => synth.cancel());
}
