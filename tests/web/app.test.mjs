// The web app in a real browser: Debian's Chromium in a phone viewport (touch,
// device pixel ratio 2.75) and in a desktop one. Each test opens its own
// browser context (own storage) on the same served site.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { siteAndBrowser, done, openApp, phone, desktop, mirror, tap, waitPage, waitReady, centreOf, repo, site, openChapter } from "./harness.mjs";

const env = siteAndBrowser();

const open = (device, opts) => openApp(env.browser, env.server.url, device, opts);
async function header(page) {
  const m = await mirror(page);
  return m.items.find((i) => i.name === "Textcomp0")?.text.trim();
}

async function waitHeader(page, n) {
  await page.waitForFunction((c) => document.querySelector('#mirror [data-name="Textcomp0"]')?.textContent.trim() === `Josué ${c}`, n);
}

// Canvas units (800 wide, y down) to CSS pixels of the page.
async function canvasPoint(page, x, y) {
  return page.evaluate(([cx, cy]) => {
    const M = window.Module, c = document.getElementById("canvas");
    const k = c.getBoundingClientRect().width / c.width, unit = M._josue_frame_width() / M._josue_canvas_width();
    return { x: (M._josue_frame_x() + cx * unit) * k, y: (M._josue_frame_y() + cy * unit) * k };
  }, [x, y]);
}

// Lets the app settle: no animation frame pending for a moment.
async function settle(page, ms = 400) { await page.waitForTimeout(ms); }

test("phone: the chapter typed into the real input opens; next, previous and text size", async () => {
  const app = await open(phone);
  const { page } = app;
  await tap(page, "InputFieldprocurar");
  const field = await page.evaluate(() => {
    const f = document.querySelector('#mirror input[data-name="InputFieldprocurar"]');
    return { focused: document.activeElement === f, mode: f.inputMode, shown: getComputedStyle(f).backgroundColor };
  });
  assert.deepEqual(field, { focused: true, mode: "numeric", shown: "rgb(255, 255, 255)" });
  await page.keyboard.type("12");
  await page.keyboard.press("Backspace");
  await page.keyboard.type("3");
  // The engine's field follows the HTML one, character by character.
  await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._josue_focus())).text === "13");
  await page.keyboard.press("Enter");
  await waitPage(page, "pagina1");
  await waitHeader(page, 13);
  assert.equal(await page.evaluate(() => document.querySelectorAll("#mirror input.shown").length), 0,
               "losing the focus hides the input");

  await tap(page, "Buttonright");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Textcomp0"]')?.textContent.trim() === "Josué 14");
  await tap(page, "Buttonleft");
  await tap(page, "Buttonleft");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Textcomp0"]')?.textContent.trim() === "Josué 12");

  await settle(page);
  const before = (await mirror(page)).items.find((i) => i.name === "Textcomp1").rect.height;
  await tap(page, "Buttonsize");
  await settle(page);
  const afterSize = (await mirror(page)).items.find((i) => i.name === "Textcomp1").rect.height;
  assert.ok(afterSize > before * 1.1, `a larger text makes verse 1 taller (${before} -> ${afterSize})`);
  await done(app);
});

test("phone: a touch drag scrolls the chapter", async () => {
  const app = await open(phone);
  const { page } = app;
  await openChapter(page, 3);
  await settle(page);
  const y0 = (await mirror(page)).items.find((i) => i.name === "Textcomp1").rect.y;
  const cdp = await page.context().newCDPSession(page);
  const at = (y) => [{ x: 200, y, id: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(600) });
  for (let y = 580; y >= 300; y -= 20) await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(y) });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  // The text glides on after the fling; the mirror follows once it rests.
  await page.waitForFunction((top) => {
    const e = document.querySelector('#mirror [data-name="Textcomp1"]');
    return !e || e.getBoundingClientRect().y < top - 150;
  }, y0, { timeout: 8000 }).catch(() => {});
  const m = await mirror(page);
  const row = m.items.find((i) => i.name === "Textcomp1");
  assert.ok(!row || row.rect.y < y0 - 150, `verse 1 moved up or out of sight (${y0} -> ${row?.rect.y})`);
  assert.equal(await page.evaluate(() => window.scrollY), 0, "the page itself did not move");
  await done(app);
});

test("phone: two selected verses are shared with exactly the headless host's text", async () => {
  const app = await open(phone);
  const { page } = app;
  await openChapter(page, 3);
  for (const name of ["Buttoncompartilhar", "Textcomp1", "Textcomp2", "Buttoncompartilhar2"]) {
    await tap(page, name);
    await settle(page, 150);
  }
  const shares = await page.evaluate(() => window.__shares);
  assert.equal(shares.length, 1);

  const native = process.env.JOSUE_NATIVE || path.join(repo, "build/test/hosts/josue");
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "josue-web-share-"));
  const script = path.join(out, "share.script");
  fs.writeFileSync(script, "type InputFieldprocurar 3\ntap Button1\nframes 6\n" +
    "tap Buttoncompartilhar\ntap Textcomp1\ntap Textcomp2\ntap Buttoncompartilhar2\nframes 2\n");
  const content = execFileSync("sh", [path.join(repo, "tools/content-dir.sh")]).toString().trim();
  execFileSync(native, ["--headless", "--script", script, "--content", content, "--prefs", path.join(out, "p.json"),
                        "--out", out], { env: { ...process.env, JOSUE_ADS_FAIL: "all" } });
  const headless = fs.readFileSync(path.join(out, "shares.txt"), "utf8").trim().split("\n").map((l) => JSON.parse(l));
  fs.rmSync(out, { recursive: true });
  assert.equal(shares[0].text, headless[0]);
  await done(app);
});

test("phone: without navigator.share the text goes to the clipboard with \"Texto copiado\"", async () => {
  const app = await open(phone, { context: { permissions: ["clipboard-read", "clipboard-write"] } });
  const { page } = app;
  await page.evaluate(() => { delete Navigator.prototype.share; delete navigator.share; });
  await openChapter(page, 2);
  for (const name of ["Buttoncompartilhar", "Textcomp1", "Buttoncompartilhar2"]) {
    await tap(page, name);
    await settle(page, 150);
  }
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(copied, /^1 /);
  assert.ok(copied.length > 20);
  await done(app);
});

test("phone: the bookmark survives a reload; a damaged stored value is kept aside", async () => {
  const app = await open(phone);
  const { page } = app;
  await openChapter(page, 7);
  await tap(page, "Buttonsize");
  await tap(page, "Buttonmarcador");
  await settle(page);
  const stored = JSON.parse(await page.evaluate(() => localStorage.getItem("josue.prefs")));
  assert.deepEqual(Object.keys(stored.values).sort(), ["capitulo", "fonte", "versiculo"]);
  await page.reload();
  await waitReady(page);
  await tap(page, "Buttonget");
  await waitPage(page, "pagina1");
  await waitHeader(page, 7);

  await page.evaluate(() => localStorage.setItem("josue.prefs", "{not json"));
  await page.reload();
  await waitReady(page);
  const kept = await page.evaluate(() => [localStorage.getItem("josue.prefs"), localStorage.getItem("josue.prefs.damaged-1")]);
  assert.deepEqual(kept, [null, "{not json"]);
  assert.equal((await mirror(page)).page, "inicio", "the app starts, empty");
  await done(app);
});

test("phone: a bookmark the storage refuses shows \"Marcador não salvo\"; a saved one shows nothing", async () => {
  const app = await open(phone);
  const { page } = app;
  await openChapter(page, 3);
  await settle(page);
  // Pixels of the frame's row through the middle of the toast (its box is 76
  // high, 150 above the bottom) that hold the toast's fill over its shadow
  // (black at a third) over what was there.
  const row = () => page.evaluate(() => {
    const M = window.Module, w = M._josue_frame_width(), h = M._josue_frame_height(), unit = w / M._josue_canvas_width();
    const y = Math.round(h - 188 * unit);
    return Array.from(new Uint8Array(M.HEAPU8.buffer, M._josue_frame_pixels() + y * w * 4, w * 4));
  });
  const toastPixels = (before, now) => {
    const fill = [32, 36, 40], a = 235 / 255;
    let n = 0;
    for (let i = 0; i < now.length; i += 4)
      if ([0, 1, 2].every((c) => Math.abs(now[i + c] - (fill[c] * a + before[i + c] * (170 / 255) * (1 - a))) <= 3)) n++;
    return n;
  };
  const before = await row();
  await page.evaluate(() => {
    const set = Storage.prototype.setItem;
    window.__refuse = true;
    Storage.prototype.setItem = function (k, v) {
      if (window.__refuse && k === "josue.prefs") throw new DOMException("full", "QuotaExceededError");
      return set.call(this, k, v);
    };
  });
  await tap(page, "Buttonmarcador");
  await settle(page, 300);
  const shown = toastPixels(before, await row());
  assert.ok(shown > 200, `the toast's box across its row: ${shown} px`);
  assert.equal(await page.evaluate(() => localStorage.getItem("josue.prefs")), null);
  await settle(page, 2500);
  assert.ok(toastPixels(before, await row()) < 20, "gone after two seconds");
  await page.evaluate(() => { window.__refuse = false; });
  await tap(page, "Buttonmarcador");
  await settle(page, 300);
  assert.ok(toastPixels(before, await row()) < 20, "a save that works shows no toast");
  assert.notEqual(await page.evaluate(() => localStorage.getItem("josue.prefs")), null);
  await done(app);
});

test("phone: night mode darkens the page", async () => {
  const app = await open(phone);
  const { page } = app;
  // The reading page's margin, left of the text column.
  const sample = () => page.evaluate(() => {
    const M = window.Module, c = document.getElementById("canvas"), unit = M._josue_frame_width() / M._josue_canvas_width();
    const d = c.getContext("2d").getImageData(Math.round(M._josue_frame_x() + 20 * unit),
                                               Math.round(M._josue_frame_y() + 600 * unit), 1, 1).data;
    return d[0] + d[1] + d[2];
  });
  await openChapter(page, 3);
  await settle(page);
  const day = await sample();
  await page.goBack();
  await waitPage(page, "inicio");
  await tap(page, "ButtonMenu");
  await settle(page, 600);
  await tap(page, "ButtonNoturno");
  await settle(page, 600);
  // The menu closes with a swipe to the left, as on a phone.
  const from = await canvasPoint(page, 300, 640), to = await canvasPoint(page, 40, 640);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let k = 1; k <= 10; k++) await page.mouse.move(from.x + (to.x - from.x) * k / 10, from.y);
  await page.mouse.up();
  await settle(page, 1000);
  await openChapter(page, 3);
  await settle(page);
  const night = await sample();
  assert.ok(day > 600 && night < 150, `the page got dark (${day} -> ${night})`);
  await done(app);
});

test("phone: the browser's back goes home, then leaves the app", async () => {
  const context = await env.browser.newContext(phone);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(env.server.url + "icons/icon-192.png");
  await page.goto(env.server.url + "?JOSUE_ADS_FAIL=all");
  await waitReady(page);
  await openChapter(page, 5);
  await page.goBack();
  await waitPage(page, "inicio");
  await page.goBack();
  await page.waitForURL(/icon-192\.png$/);
  assert.deepEqual(errors, []);
  await context.close();
});

test("phone: after one visit the book opens offline", async () => {
  const app = await open(phone);
  const { page, context } = app;
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => (await caches.keys()).length === 1 &&
    (await (await caches.open((await caches.keys())[0])).keys()).length >= 8);
  await context.setOffline(true);
  await page.reload();
  await waitReady(page);
  await openChapter(page, 24);
  await context.setOffline(false);
  await done(app);
});

// Daniel's and Ecclesiastes' texts come after the first frame: a page of
// theirs opened before they arrive (their request held back here) says it
// waits, then fills in; after one visit they open offline.
test("phone: a sibling page opened before its book arrives waits, then fills in, and opens offline later", async () => {
  const cases = [
    // [page, the object showing its text, how its text begins once in]
    ["daniel", "Textodaniel", "Daniel 1"],
    ["eclesiastes", "Textcomp0", "Eclesiastes 1"],
  ];
  const shown = (page, name) => page.evaluate((n) =>
    document.querySelector(`#mirror [data-name="${n}"]`)?.textContent.trim(), name);
  const waitShown = (page, name, start) => page.waitForFunction(([n, s]) =>
    document.querySelector(`#mirror [data-name="${n}"]`)?.textContent.trim().startsWith(s), [name, start]);
  for (const [name, object, start] of cases) {
    let release;
    const held = new Promise((r) => { release = r; });
    const asked = [];
    const context = await env.browser.newContext(phone);
    await context.route("**/books/**", async (route) => {
      asked.push(new URL(route.request().url()).pathname);
      await held;
      await route.continue();
    });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(env.server.url + `?JOSUE_ADS_FAIL=all&page=${name}`);
    await waitPage(page, name);
    await page.waitForFunction(([n]) => document.querySelector(`#mirror [data-name="${n}"]`), [object]);
    assert.equal(await shown(page, object), "Carregando…", name + " waits for its book");
    assert.ok(asked.length > 0, "its book was asked for");
    release();
    await waitShown(page, object, start);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => {
      const keys = (await caches.keys()).filter((k) => k.startsWith("josue-"));
      if (keys.length !== 1) return false;
      const urls = (await (await caches.open(keys[0])).keys()).map((r) => new URL(r.url).pathname);
      return urls.includes("/books/BLIVRE/DAN.json") && urls.includes("/books/BLIVRE/ECC.json");
    });
    await context.setOffline(true);
    await page.reload();
    await waitPage(page, name);
    await waitShown(page, object, start);
    await context.setOffline(false);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test("phone: the canvas is sharp and a rotation keeps the layout", async () => {
  const app = await open(phone);
  const { page } = app;
  const size = () => page.evaluate(() => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, cw: Math.round(r.width * devicePixelRatio), ch: Math.round(r.height * devicePixelRatio) };
  });
  let s = await size();
  assert.equal(s.w, s.cw);
  assert.equal(s.h, s.ch);
  assert.ok(s.w >= 1000, "drawn at device pixels");
  await openChapter(page, 3);
  await page.setViewportSize({ width: 852, height: 393 });
  await settle(page);
  s = await size();
  assert.deepEqual([s.w, s.h], [s.cw, s.ch]);
  const m = await mirror(page);
  const right = m.items.find((i) => i.name === "Buttonright"), left = m.items.find((i) => i.name === "Buttonleft");
  assert.ok(right && left && right.rect.x > left.rect.x, "the bottom bar is still laid out left to right");
  assert.ok(right.rect.y + right.rect.height <= 393 + 1, "inside the screen");
  assert.equal(await header(page), "Josué 3");
  await page.setViewportSize(phone.viewport);
  await done(app);
});

test("phone: screen readers get every button by a Portuguese name, the shown verses, and can press buttons", async () => {
  const app = await open(phone);
  const { page } = app;
  for (const name of ["Menu", "Abrir capítulo", "Continuar leitura"])
    assert.equal(await page.getByRole("button", { name, exact: true }).count(), 1, name);
  await openChapter(page, 3);
  await settle(page);
  for (const name of ["Capítulo anterior", "Próximo capítulo", "Ir para capítulo", "Tamanho do texto", "Marcar", "Compartilhar"])
    assert.equal(await page.getByRole("button", { name, exact: true }).count(), 1, name);
  const m = await mirror(page);
  for (const it of m.items) assert.ok(it.label && !/^(Button|Text|Input)/.test(it.label), `${it.name} has a spoken name`);
  const verses = m.items.filter((i) => /^Textcomp[1-9]/.test(i.name)).map((i) => i.text);
  assert.ok(verses.length >= 3);
  verses.forEach((v, k) => assert.match(v, new RegExp(`^${k + 1} `), "verses in reading order"));
  await page.getByRole("button", { name: "Próximo capítulo" }).dispatchEvent("click");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Textcomp0"]')?.textContent.trim() === "Josué 4");
  await done(app);
});

test("desktop: wheel, arrow keys and Escape; the column is centred", async () => {
  const app = await open(desktop);
  const { page } = app;
  await openChapter(page, 3);
  await settle(page);
  const y0 = (await mirror(page)).items.find((i) => i.name === "Textcomp1").rect.y;
  const c = await centreOf(page, "Textcomp2");
  await page.mouse.move(c.x, c.y);
  await page.mouse.wheel(0, 300);
  await settle(page, 600);
  const row = (await mirror(page)).items.find((i) => i.name === "Textcomp1");
  assert.ok(!row || row.rect.y < y0 - 50, "the wheel scrolls");
  await page.keyboard.press("Home");
  await page.waitForFunction((top) => {
    const e = document.querySelector('#mirror [data-name="Textcomp1"]');
    return e && Math.abs(e.getBoundingClientRect().y - top) < 2;
  }, y0, { timeout: 5000 }).catch(() => {});
  const top = (await mirror(page)).items.find((i) => i.name === "Textcomp1");
  assert.ok(top && Math.abs(top.rect.y - y0) < 2, "Home goes back to the top");
  await page.keyboard.press("ArrowRight");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Textcomp0"]')?.textContent.trim() === "Josué 4");
  await page.keyboard.press("Escape");
  await waitPage(page, "inicio");
  const bar = (await mirror(page)).items.find((i) => i.name === "Button1").rect;
  assert.ok(Math.abs(bar.x + bar.width / 2 - 640) < 2, "centred in the window");
  await done(app);
});

test("phone: the simulated ad service runs in the page: its banner shows once loaded", async () => {
  const app = await open(phone, { query: "?JOSUE_ADS_DELAY=0" });
  const { page } = app;
  const pixel = (x, y) => page.evaluate(([cx, cy]) => {
    const M = window.Module, c = document.getElementById("canvas"), unit = M._josue_frame_width() / M._josue_canvas_width();
    return [...c.getContext("2d").getImageData(Math.round(M._josue_frame_x() + cx * unit),
                                               Math.round(M._josue_frame_y() + cy * unit), 1, 1).data].slice(0, 3);
  }, [x, y]);
  await openChapter(page, 3);
  await settle(page);
  const top = [];
  for (let x = 250; x <= 550; x += 10) top.push((await pixel(x, 40)).join());
  assert.ok(top.includes("236,238,241"), "the banner's box at the top: " + top.join(" "));
  await done(app);
});

test("browser frame at 800 x 1280 matches the home page's golden image, controls and all", async () => {
  const app = await open({ viewport: { width: 800, height: 1280 }, deviceScaleFactor: 1 });
  const { page } = app;
  await settle(page);
  const golden = fs.readFileSync(path.join(repo, "tests/data/golden/home_day_controls.png")).toString("base64");
  const r = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const g = new OffscreenCanvas(img.width, img.height).getContext("2d");
    g.drawImage(img, 0, 0);
    const want = g.getImageData(0, 0, img.width, img.height).data;
    const got = document.getElementById("canvas").getContext("2d").getImageData(0, 0, img.width, img.height).data;
    let off = 0, worst = 0;
    for (let i = 0; i < want.length; i += 4) {
      const d = Math.max(Math.abs(want[i] - got[i]), Math.abs(want[i + 1] - got[i + 1]), Math.abs(want[i + 2] - got[i + 2]));
      worst = Math.max(worst, d);
      if (d > 8) off++;
    }
    return { off: off / (want.length / 4), worst, w: img.width, h: img.height };
  }, golden);
  // The same tolerance as the native golden tests (font rasteriser rounding).
  assert.ok(r.off <= 0.002, `share of pixels off: ${r.off} (worst ${r.worst})`);
  await done(app);
});
