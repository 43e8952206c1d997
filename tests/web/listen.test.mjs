// Reading aloud in the browser. Chromium here has no voices, so each test
// puts a stand-in speech synthesis into the page before the app's scripts
// run: it records every utterance and fires their events when the test says
// so. The Media Session's handlers and the wake lock are recorded the same
// way; the lit verse is read off the canvas.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, phone, mirror, tap, openChapter, passAdInterval } from "./harness.mjs";

const env = siteAndBrowser();

// Runs in the page, before its scripts. refuse: the error every utterance
// ends with; absent: a browser without speech synthesis.
function standIn({ voices, refuse, absent }) {
  const spoken = [];  // every utterance given, in order
  const queue = [];
  let current = null;
  class Utterance extends EventTarget {
    constructor(text) { super(); Object.assign(this, { text, lang: "", voice: null, rate: 1, volume: 1, pitch: 1 }); }
  }
  const fire = (u, type, extra = {}) => {
    const e = new Event(type);
    Object.assign(e, { utterance: u, charIndex: 0, charLength: 0, name: "", ...extra });
    u.dispatchEvent(e);
  };
  const next = () => {
    if (current || !queue.length) return;
    current = queue.shift();
    const u = current;
    setTimeout(() => { if (current === u) fire(u, "start"); }, 0);
  };
  const synth = new EventTarget();
  Object.assign(synth, {
    getVoices: () => voices,
    speak(u) {
      spoken.push({ text: u.text, rate: u.rate, volume: u.volume, lang: u.lang, voice: u.voice?.name });
      if (refuse) return void setTimeout(() => fire(u, "error", { error: refuse }), 0);
      queue.push(u);
      next();
    },
    cancel() {
      const all = [current, ...queue].filter(Boolean);
      current = null;
      queue.length = 0;
      for (const u of all) fire(u, "error", { error: "interrupted" });
    },
    // Left out: on Android speechSynthesis.pause() ends the utterance and
    // resume() does nothing, so the page must not count on them.
  });
  if (absent) {
    delete window.speechSynthesis;
    delete Window.prototype.speechSynthesis;
  } else {
    Object.defineProperty(window, "speechSynthesis", { value: synth, configurable: true });
    window.SpeechSynthesisUtterance = Utterance;
  }

  const media = {};  // action: the page's handler
  if (navigator.mediaSession) navigator.mediaSession.setActionHandler = (a, fn) => { media[a] = fn; };
  let locks = 0;
  Object.defineProperty(navigator, "wakeLock", { configurable: true, value: { request: () => {
    locks++;
    const l = new EventTarget();
    l.release = () => { locks--; l.dispatchEvent(new Event("release")); return Promise.resolve(); };
    return Promise.resolve(l);
  } } });

  window.__speech = {
    spoken, media,
    get current() { return current?.text ?? null; },
    get queued() { return queue.map((u) => u.text); },
    get locks() { return locks; },
    // A word of the current utterance starts (UTF-16 units, as browsers count).
    word(charIndex, charLength) { fire(current, "boundary", { name: "word", charIndex, charLength }); },
    // The current utterance heard to its end; the next one starts.
    finish() { const u = current; current = null; fire(u, "end"); next(); },
  };
}

const VOICES = {
  english: { name: "English", lang: "en-US", localService: true, default: true },
  spanish: { name: "Español", lang: "es-ES", localService: true },
  portugal: { name: "Joana", lang: "pt-PT", localService: true },
  brazilRemote: { name: "Luciana online", lang: "pt-BR", localService: false },
  brazil: { name: "Luciana", lang: "pt_BR", localService: true },
};

async function openReading(voices, faults = {}, query = undefined) {
  const app = await openApp(env.browser, env.server.url, phone, { init: [standIn, { voices, ...faults }], query });
  await openChapter(app.page, 2);
  return app;
}

const ouvirLabel = async (page) => (await mirror(page)).items.find((i) => i.name === "Buttonouvir")?.label;
const spoken = (page) => page.evaluate(() => window.__speech.spoken);
const waitSpoken = (page, n) => page.waitForFunction((k) => window.__speech.spoken.length >= k, n);
const waitHeard = (page) => page.waitForFunction(() => window.__speech.current !== null);

// The verse rows on screen whose backdrop (at a row's top left, in the
// canvas's own pixels) differs from most rows': the lit one.
async function litRows(page) {
  return page.evaluate(() => {
    const c = document.getElementById("canvas"), k = c.width / c.getBoundingClientRect().width;
    const ctx = c.getContext("2d");
    const at = (x, y) => ctx.getImageData(Math.round(x * k), Math.round(y * k), 1, 1).data.join();
    const rows = [];
    for (const el of document.querySelectorAll('#mirror li[data-name^="Textcomp"]')) {
      const r = el.getBoundingClientRect();
      if (r.top >= 0 && r.bottom <= innerHeight && r.height >= 4) rows.push([el.dataset.name, at(r.left + 3, r.top + 2)]);
    }
    const count = {};
    for (const [, v] of rows) count[v] = (count[v] || 0) + 1;
    const usual = Object.keys(count).sort((a, b) => count[b] - count[a])[0];
    if (rows.length < 3) throw new Error("too few rows on screen to tell");
    return rows.filter(([, v]) => v !== usual).map(([n]) => n);
  });
}

test("phone: the chapter is read verse by verse in the Brazilian voice, the verse heard lit", async () => {
  const app = await openReading([VOICES.english, VOICES.portugal, VOICES.brazilRemote, VOICES.brazil]);
  const { page } = app;
  assert.equal(await ouvirLabel(page), "Ouvir");
  assert.deepEqual(await litRows(page), [], "nothing is lit before reading");
  await tap(page, "Buttonouvir");
  await waitSpoken(page, 2);
  await waitHeard(page);
  let said = await spoken(page);
  assert.equal(said[0].text, "Josué, capítulo 2", "the reading starts with the chapter's title");
  assert.deepEqual(said.map((u) => [u.voice, u.lang, u.rate]), said.map(() => ["Luciana", "pt_BR", 1]),
                   "the local Brazilian voice, at the normal speed");
  // Only the title and the next verse are given ahead.
  assert.equal(said.length, 2);
  // Words as the browser reports them reach the app as bytes of the UTF-8
  // text it gave ("Josué, " is 8 bytes), with or without their length.
  await page.evaluate(() => {
    const M = window.Module, real = M._josue_speech_event;
    window.__words = [];
    M._josue_speech_event = (kind, id, begin, end, why) => {
      if (kind === 1) window.__words.push([begin, end]);
      return real(kind, id, begin, end, why);
    };
  });
  for (const [index, length, bytes] of [[7, 8, [8, 17]], [7, 0, [8, 17]], [0, 0, [0, 7]]]) {
    await page.evaluate(([i, n]) => window.__speech.word(i, n), [index, length]);
    assert.deepEqual(await page.evaluate(() => window.__words.pop()), bytes, `word at ${index}, length ${length}`);
  }

  await page.evaluate(() => window.__speech.finish());
  await waitSpoken(page, 3);
  await waitHeard(page);
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Buttonouvir"]')?.textContent === "Pausar");
  await page.waitForTimeout(300);
  assert.deepEqual(await litRows(page), ["Textcomp1"], "the verse heard is lit, and only it");
  const verses = await page.evaluate(() => [1, 2].map((n) => document.querySelector(`#mirror [data-name="Textcomp${n}"]`).textContent));
  said = await spoken(page);
  for (const n of [1, 2])
    assert.ok(verses[n - 1].includes(said[n].text), `utterance ${n} is verse ${n}'s text: ${said[n].text.slice(0, 20)}`);

  await page.evaluate(() => window.__speech.finish());
  await page.waitForTimeout(300);
  assert.deepEqual(await litRows(page), ["Textcomp2"], "the light moves on with the voice");

  // A faster speed reads the verse heard again at that speed.
  const before = (await spoken(page)).length;
  await tap(page, "Buttonvelocidade");
  await waitSpoken(page, before + 1);
  said = await spoken(page);
  assert.deepEqual([said[before].rate, said[before].text.includes(said[2].text)], [1.25, true]);
  await done(app);
});

test("the voice chosen, or what is missing, by the voices a device has", async () => {
  const cases = [
    { voices: [VOICES.english, VOICES.portugal, VOICES.brazilRemote], voice: "Luciana online" },
    { voices: [VOICES.english, VOICES.portugal], voice: "Joana" },
    { voices: [VOICES.english, VOICES.spanish], missing: "Nenhuma voz em português neste aparelho" },
    // A device without a voice at all never says its list changed.
    { voices: [], missing: "Nenhuma voz em português neste aparelho" },
    { voices: [VOICES.brazil], absent: true, missing: "Este navegador não lê em voz alta" },
    { voices: [VOICES.brazil], refuse: "synthesis-failed", tapped: "O navegador recusou a leitura em voz alta" },
  ];
  for (const c of cases) {
    const app = await openReading(c.voices, { refuse: c.refuse, absent: c.absent });
    const { page } = app;
    const names = c.voices.map((v) => v.name).join(", ") || "none";
    if (c.voice) {
      await tap(page, "Buttonouvir");
      await waitSpoken(page, 1);
      assert.equal((await spoken(page))[0].voice, c.voice, names);
    } else if (c.tapped) {
      // The browser refuses the first utterance: the reading ends and says why.
      await tap(page, "Buttonouvir");
      await page.waitForFunction((m) => document.querySelector('#mirror [data-name="Buttonouvir"]')?.textContent === m,
                                 c.tapped);
      assert.equal((await mirror(page)).items.some((i) => i.name === "Buttonparar"), false, "the reading has ended");
    } else {
      await page.waitForFunction((m) => document.querySelector('#mirror [data-name="Buttonouvir"]')?.textContent === m,
                                 c.missing);
      await tap(page, "Buttonouvir");
      await page.waitForTimeout(400);
      assert.deepEqual(await spoken(page), [], `${names}: nothing is read in another language`);
      assert.equal(await ouvirLabel(page), c.missing, names);
    }
    await done(app);
  }
});

test("the lock screen's controls and the wake lock follow the reading", async () => {
  const app = await openReading([VOICES.brazil]);
  const { page } = app;
  const now = () => page.evaluate(() => ({
    state: navigator.mediaSession.playbackState, title: navigator.mediaSession.metadata?.title ?? null,
    locks: window.__speech.locks, heard: window.__speech.current,
  }));
  const locksBefore = (await now()).locks;
  const act = (a) => page.evaluate((name) => window.__speech.media[name](), a);
  await tap(page, "Buttonouvir");
  await waitHeard(page);
  await page.evaluate(() => window.__speech.finish());
  await page.waitForFunction(() => navigator.mediaSession.playbackState === "playing");
  const verse = (await spoken(page))[1].text;
  assert.deepEqual(await now(), { state: "playing", title: "Josué, capítulo 2", locks: locksBefore + 1, heard: verse });

  // Paused after its fourth word: nothing is heard, and going on says the
  // verse from that word.
  const fourth = [...verse.matchAll(/\S+/g)][3].index;
  await page.evaluate((i) => window.__speech.word(i, 0), fourth);
  await act("pause");
  await page.waitForFunction(() => navigator.mediaSession.playbackState === "paused");
  assert.deepEqual(await now(), { state: "paused", title: "Josué, capítulo 2", locks: locksBefore, heard: null },
                   "a pause lets the screen go dark");
  const n = (await spoken(page)).length;
  await act("play");
  await page.waitForFunction(() => navigator.mediaSession.playbackState === "playing");
  await waitHeard(page);
  assert.deepEqual(await now(), { state: "playing", title: "Josué, capítulo 2", locks: locksBefore + 1,
                                  heard: verse.slice(fourth) });
  assert.deepEqual((await spoken(page)).slice(n).map((u) => u.text)[0], verse.slice(fourth));

  // Next and previous verse: the verse is said with its number first.
  for (const [action, verse] of [["nexttrack", 2], ["nexttrack", 3], ["previoustrack", 2]]) {
    const n = (await spoken(page)).length;
    await act(action);
    await waitSpoken(page, n + 1);
    assert.match((await spoken(page))[n].text, new RegExp(`^versículo ${verse}\\. `), action);
    // The next step counts from the verse heard: wait until the voice has
    // started this one and the app has had a frame to hear of it.
    await page.waitForFunction((re) => new RegExp(re).test(window.__speech.current ?? ""), `^versículo ${verse}\\. `);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  }

  await act("stop");
  await page.waitForFunction(() => navigator.mediaSession.playbackState === "none");
  assert.deepEqual(await now(), { state: "none", title: null, locks: locksBefore, heard: null });
  assert.equal(await ouvirLabel(page), "Ouvir");
  await done(app);
});

test("a hidden page reads on: each verse's end gives the next at once, and the next chapter's title after the last", async () => {
  const app = await openReading([VOICES.brazil]);
  const { page } = app;
  const verses = await page.evaluate(() => document.querySelectorAll('#mirror [data-name^="Textcomp"]').length - 1);
  await tap(page, "Buttonouvir");
  await waitHeard(page);
  // The screen goes off: no animation frames, timers that may wait a minute.
  await page.evaluate(() => Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true }));
  const given = [];
  for (let i = 0; i < 40 && !given.some((t) => t.startsWith("Josué, capítulo 3")); i++) {
    // What the app gives in the very task in which the verse ended.
    given.push(...await page.evaluate(() => {
      const s = window.__speech, n = s.spoken.length;
      s.finish();
      return s.spoken.slice(n).map((u) => u.text);
    }));
    await page.waitForFunction(() => window.__speech.current !== null);
  }
  const title = given.indexOf("Josué, capítulo 3");
  assert.ok(title > 0, "the next chapter's title is given as the last verse ends");
  assert.equal(title, verses - 1, "one verse given as each ended, the title after the chapter's last");
  await done(app);
});

const waitLabel = (page, name, text) =>
  page.waitForFunction(([n, t]) => document.querySelector(`#mirror [data-name="${n}"]`)?.textContent === t, [name, text]);

test("the sleep timer: the verse heard is the last one, the verse given ahead never begins", async () => {
  const app = await openReading([VOICES.brazil]);
  const { page } = app;
  await tap(page, "Buttonouvir");
  await waitHeard(page);
  await page.evaluate(() => window.__speech.finish());  // the title heard: verse 1 now, verse 2 given ahead
  await waitSpoken(page, 3);
  await waitHeard(page);
  const verse = (await spoken(page))[1].text;
  assert.equal(await page.evaluate(() => window.__speech.current), verse);
  assert.equal((await page.evaluate(() => window.__speech.queued)).length, 1, "the next verse waits in the browser's queue");
  for (const label of ["Fim do cap.", "15 min"]) {
    await tap(page, "Buttondormir");
    await waitLabel(page, "Buttondormir", label);
  }
  // Fifteen minutes of reading in a moment: frames back to back, each half
  // a second of the page's clock, which stays ahead afterwards.
  await page.evaluate(() => {
    const real = performance.now.bind(performance);
    let skip = 0;
    performance.now = () => real() + skip;
    for (let i = 0; i < 1900; i++) {
      skip += 500;
      window.Module._josue_step(performance.now() / 1000);
    }
  });
  await waitHeard(page);
  assert.deepEqual(await page.evaluate(() => [window.__speech.current, window.__speech.queued]), [verse, []],
                   "the verse heard goes on alone: nothing else waits in the browser's queue");
  const n = (await spoken(page)).length;
  await page.evaluate(() => window.__speech.finish());
  await waitLabel(page, "Buttonouvir", "Ouvir");
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.__speech.current), null, "nothing after the verse");
  assert.equal((await spoken(page)).length, n);
  await done(app);
});

test("the interstitial pauses the reading while it shows; closed, the reading goes on", async () => {
  const app = await openReading([VOICES.brazil], {}, "?JOSUE_ADS_FAIL=banner&JOSUE_ADS_DELAY=0");
  const { page } = app;
  await tap(page, "Buttonouvir");
  await waitHeard(page);
  await page.evaluate(() => window.__speech.finish());
  await waitHeard(page);
  await passAdInterval(page);
  await tap(page, "Buttonright");
  const close = page.getByRole("button", { name: "Fechar anúncio", exact: true });
  await close.waitFor({ timeout: 10000 });
  await page.waitForFunction(() => navigator.mediaSession.playbackState === "paused");
  await page.waitForTimeout(400);
  assert.equal(await page.evaluate(() => window.__speech.current), null, "nothing is heard over the interstitial");
  const n = (await spoken(page)).length;
  await close.focus();
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => navigator.mediaSession.playbackState === "playing");
  await waitHeard(page);
  // The chapter changed behind the interstitial: its reading starts at its title.
  assert.equal(await page.evaluate(() => window.__speech.current), "Josué, capítulo 3");
  assert.ok((await spoken(page)).length > n);
  await done(app);
});
