// Comfort in a real browser: the system's dark look followed until the reader
// chooses, a swipe between chapters and a pinch on a touch screen, Ctrl +
// plus / minus / zero on a keyboard.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, phone, desktop, mirror, tap, waitPage, openChapter } from "./harness.mjs";

const env = siteAndBrowser();
const open = (device, opts) => openApp(env.browser, env.server.url, device, opts);
const settle = (page, ms = 400) => page.waitForTimeout(ms);

// The colour of the home page's background, beside its title.
function homeColour(page) {
  return page.evaluate(() => {
    const M = window.Module, c = document.getElementById("canvas"), unit = M._josue_frame_width() / M._josue_canvas_width();
    const d = c.getContext("2d").getImageData(Math.round(M._josue_frame_x() + 30 * unit),
                                               Math.round(M._josue_frame_y() + 1000 * unit), 1, 1).data;
    return [d[0], d[1], d[2]];
  });
}
const NIGHT = [55, 164, 180], DAY = [178, 177, 85];

async function header(page) {
  return (await mirror(page)).items.find((i) => i.name === "Textcomp0")?.text.trim();
}
async function rowHeight(page) {
  return (await mirror(page)).items.find((i) => i.name === "Textcomp1")?.rect.height;
}

test("phone: a dark system look starts in night mode and is followed until the reader chooses", async () => {
  const app = await open(phone, { context: { colorScheme: "dark" } });
  const { page } = app;
  await settle(page);
  assert.deepEqual(await homeColour(page), NIGHT, "night from the first visit");
  await page.emulateMedia({ colorScheme: "light" });
  await settle(page);
  assert.deepEqual(await homeColour(page), DAY, "the system changed its mind");
  await page.emulateMedia({ colorScheme: "dark" });
  await settle(page);
  assert.deepEqual(await homeColour(page), NIGHT);
  await tap(page, "ButtonMenu");
  await settle(page, 700);
  await tap(page, "ButtonNoturno");  // the reader chooses: off
  await settle(page);
  await page.emulateMedia({ colorScheme: "light" });
  await page.emulateMedia({ colorScheme: "dark" });
  await settle(page);
  await page.reload();
  await page.waitForFunction(() => document.getElementById("mirror").dataset.page === "inicio");
  await settle(page);
  assert.deepEqual(await homeColour(page), DAY, "the choice outlives the system and a reload");
  await done(app);
});

async function touches(page) {
  const cdp = await page.context().newCDPSession(page);
  return (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
}

test("phone: a swipe across the text steps chapters, a pinch sizes it", async () => {
  const app = await open(phone);
  const { page } = app;
  await openChapter(page, 3);
  await settle(page);
  const touch = await touches(page);
  await touch("touchStart", [{ x: 300, y: 500, id: 1 }]);
  for (let x = 280; x >= 60; x -= 20) await touch("touchMove", [{ x, y: 500, id: 1 }]);
  await touch("touchEnd", []);
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Textcomp0"]')?.textContent.trim() === "Josué 4",
                             null, { timeout: 5000 }).catch(() => {});
  assert.equal(await header(page), "Josué 4", "a swipe to the left: the next chapter");
  await settle(page);
  const before = await rowHeight(page);
  await touch("touchStart", [{ x: 150, y: 500, id: 1 }]);
  await touch("touchStart", [{ x: 150, y: 500, id: 1 }, { x: 250, y: 500, id: 2 }]);
  for (let d = 110; d <= 200; d += 10)
    await touch("touchMove", [{ x: 200 - d / 2, y: 500, id: 1 }, { x: 200 + d / 2, y: 500, id: 2 }]);
  await touch("touchEnd", []);
  await settle(page, 800);
  const after = await rowHeight(page);
  assert.ok(after > before * 1.3, `the fingers apart made the text larger (${before} -> ${after})`);
  assert.equal(await header(page), "Josué 4", "a pinch steps nothing");
  await done(app);
});

test("desktop: Ctrl + plus and minus size the reader's text, Ctrl + zero gives it back; the page keeps its zoom", async () => {
  const app = await open(desktop);
  const { page } = app;
  await openChapter(page, 3);
  await settle(page);
  const usual = await rowHeight(page);
  for (let i = 0; i < 3; i++) await page.keyboard.press("Control+Equal");
  await settle(page, 600);
  const larger = await rowHeight(page);
  assert.ok(larger > usual * 1.2, `larger (${usual} -> ${larger})`);
  await page.keyboard.press("Control+0");
  await settle(page, 600);
  assert.ok(Math.abs((await rowHeight(page)) - usual) < 1, "the usual size again");
  await page.keyboard.press("Control+Minus");
  await settle(page, 600);
  assert.ok((await rowHeight(page)) < usual, "smaller");
  assert.equal(await page.evaluate(() => window.visualViewport.scale), 1, "the browser did not zoom the page");
  await done(app);
});

// A browser that refuses the screen wake lock (no permission, a power
// saver) is asked once while the reader shows, not again at every frame;
// it is asked again when a reading page comes back.
test("phone: a refused screen wake lock is not asked for again at every frame", async () => {
  const app = await open(phone, { init: [() => {
    window.__lockRequests = 0;
    Object.defineProperty(navigator, "wakeLock", { configurable: true, value: { request: () => {
      window.__lockRequests++;
      return Promise.reject(new DOMException("refused", "NotAllowedError"));
    } } });
  }] });
  const { page } = app;
  const asked = () => page.evaluate(() => window.__lockRequests);
  assert.equal(await asked(), 0, "not on the home page");
  await openChapter(page, 3);
  // Frames run: the text scrolls a while.
  for (let i = 0; i < 6; i++) { await page.keyboard.press("ArrowDown"); await settle(page, 150); }
  await settle(page);
  assert.equal(await asked(), 1, "asked once on the reader");
  await page.keyboard.press("Escape");
  await waitPage(page, "inicio");
  await settle(page);
  await openChapter(page, 4);
  await settle(page);
  assert.equal(await asked(), 2, "asked again when the reader came back");
  await done(app);
});

// The browser's font-size setting (Chromium's "Font size", set here through
// the DevTools protocol as a reader sets it) scales the reader's text within
// the text size's range; the page itself keeps its size.
test("phone: the browser's font size scales the reader's text, not the page", async () => {
  const app = await open(phone);
  const { page } = app;
  await openChapter(page, 3);
  await settle(page);
  const cdp = await page.context().newCDPSession(page);
  // What the page told the app last, and the steps since, with the last
  // one's answer: the size is in once the app was told it and came to rest
  // (a step asked for no more frames) with the mirror caught up.
  await page.evaluate(() => {
    const M = window.Module, tell = M._josue_text_scale, step = M._josue_step;
    window.__told = { scale: 0, steps: 0, last: 0 };
    M._josue_text_scale = (x) => { Object.assign(window.__told, { scale: x, steps: 0 }); return tell(x); };
    M._josue_step = (t) => {
      const r = step(t);
      window.__told.steps++;
      window.__told.last = r;
      return r;
    };
  });
  const fontSize = async (px) => {
    await cdp.send("Page.setFontSizes", { fontSizes: { standard: px, fixed: 13 } });
    await page.waitForFunction((scale) => {
      const t = window.__told;
      return Math.abs(t.scale - scale) < 1e-6 && t.steps > 0 && !(t.last & 2) && Module._josue_idle_delay() > 200;
    }, px / 16, { polling: 50, timeout: 10000 });
  };
  const bar = async () => (await mirror(page)).items.find((i) => i.name === "Buttonright").rect;
  const usual = await rowHeight(page), usualBar = await bar();
  await fontSize(24);  // 1.5 times the usual 16
  const larger = await rowHeight(page);
  assert.ok(larger > usual * 1.3, `the text is larger (${usual} -> ${larger})`);
  assert.deepEqual(await bar(), usualBar, "the buttons keep their size");
  assert.equal(await page.evaluate(() => window.visualViewport.scale), 1, "the page is not zoomed");
  assert.equal(await header(page), "Josué 3");
  // Past the largest size the text stops there.
  await fontSize(32);
  const twice = await rowHeight(page);
  await fontSize(48);
  assert.equal(await rowHeight(page), twice, "twice and three times the usual both give the largest size");
  assert.ok(twice > larger);
  await fontSize(16);
  assert.equal(await rowHeight(page), usual, "the usual size again");
  await done(app);
});

// The sibling readers follow the same setting: the text of Daniel's and the
// rows of Ecclesiastes' grow with it (the mirror's list as tall as the
// text), and come back with it.
test("phone: the browser's font size scales the sibling readers' text too", async () => {
  const list = '#mirror [data-name="PanelScroolView"] > ol';
  for (const name of ["daniel", "eclesiastes"]) {
    const app = await open(phone, { query: `?JOSUE_ADS_FAIL=all&page=${name}` });
    const { page } = app;
    await waitPage(page, name);
    // Until the text is taller than `than` times `by` (by > 1), or as tall as `than` (by 0).
    const heightIs = (than, by) => page.waitForFunction(([sel, h, f]) => {
      const r = document.querySelector(sel)?.getBoundingClientRect();
      return r && (f > 1 ? r.height > h * f : Math.abs(r.height - h) < 1);
    }, [list, than, by], { timeout: 10000 });
    await heightIs(0, 1.5);
    await settle(page);
    const usual = await page.evaluate((sel) => document.querySelector(sel).getBoundingClientRect().height, list);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Page.setFontSizes", { fontSizes: { standard: 24, fixed: 13 } });  // 1.5 times the usual 16
    await heightIs(usual, 1.3);
    await cdp.send("Page.setFontSizes", { fontSizes: { standard: 16, fixed: 13 } });
    await heightIs(usual, 0);
    await done(app);
  }
});

// A stand-in screen wake lock (Chromium here grants none without a user's
// permission): it counts the locks held, and drops them all when the page
// is hidden, as browsers do.
function wakeLockStandIn() {
  const held = new Set();
  Object.defineProperty(navigator, "wakeLock", { configurable: true, value: { request: () => {
    const l = new EventTarget();
    held.add(l);
    l.release = () => {
      if (held.delete(l)) l.dispatchEvent(new Event("release"));
      return Promise.resolve();
    };
    return Promise.resolve(l);
  } } });
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") for (const l of [...held]) l.release();
  }, true);
  window.__locks = () => held.size;
}

test("\"keep the screen on\": held on the reader while visible, let go elsewhere, when hidden or switched off", async () => {
  const app = await open(phone, { init: [wakeLockStandIn] });
  const { page } = app;
  const locks = (n, why) => page.waitForFunction((k) => window.__locks() === k, n, { timeout: 5000 })
    .catch(async () => assert.equal(await page.evaluate(() => window.__locks()), n, why));
  const showing = (state) => page.evaluate((s) => {
    Object.defineProperty(document, "visibilityState", { value: s, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, state);
  await settle(page);
  await locks(0, "the home page lets the screen sleep");
  await openChapter(page, 2);
  await locks(1, "the reader keeps it on");
  await showing("hidden");
  await locks(0, "a hidden page holds none");
  await showing("visible");
  await locks(1, "taken again on return");
  await page.keyboard.press("Escape");
  await waitPage(page, "inicio");
  await locks(0, "off the reader");

  // Switched off on "Leitura": the reader no longer keeps it; on again, it does.
  for (const [label, held] of [["Manter a tela ligada: não", 0], ["Manter a tela ligada: sim", 1]]) {
    await tap(page, "ButtonMenu");
    await settle(page, 700);
    await tap(page, "ButtonLeituramenu");
    await waitPage(page, "leitura");
    await tap(page, "ButtonTelaLigada");
    await page.waitForFunction((t) => document.querySelector('#mirror [data-name="ButtonTelaLigada"]')?.textContent === t,
                               label);
    await tap(page, "Buttonvoltarleitura");
    await waitPage(page, "inicio");
    await openChapter(page, 2);
    await settle(page);
    await locks(held, label);
    await page.keyboard.press("Escape");
    await waitPage(page, "inicio");
  }
  await done(app);
});
