// What every browser test needs: the built site served on localhost, and
// Debian's Chromium (found on PATH, or JOSUE_CHROMIUM) driven by Playwright.
import { spawn } from "node:child_process";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { before, after } from "node:test";
import assert from "node:assert/strict";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, "../..");
export const site = process.env.JOSUE_SITE || path.join(repo, "build/web/site");

export function findChromium() {
  if (process.env.JOSUE_CHROMIUM) return process.env.JOSUE_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set JOSUE_CHROMIUM to the browser's path)");
}

// Serves the site (or another folder) on a free port; resolves with
// { url, close, requests }: with log, requests lists the paths the server
// was asked for, in order.
export function serve(dir = site, { log = false } = {}) {
  return new Promise((resolve, reject) => {
    const args = [path.join(repo, "tools/web/serve.py"), dir, "--port", "0", "--bind", "127.0.0.1"];
    if (!log) args.push("--quiet");
    const p = spawn("python3", args, { stdio: ["ignore", "pipe", log ? "pipe" : "inherit"] });
    const requests = [];
    p.on("error", reject);
    p.stderr?.on("data", (d) => {
      for (const m of d.toString().matchAll(/"GET ([^ "]+) HTTP/g)) requests.push(m[1]);
    });
    p.stdout.on("data", (d) => {
      const m = /http:\/\/localhost:(\d+)\//.exec(d.toString());
      if (m) resolve({ url: `http://127.0.0.1:${m[1]}/`, close: () => p.kill(), requests });
    });
  });
}

export async function launch() {
  // Without these, Chromium keeps trying to reach Google's services.
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
}

export const phone = { viewport: { width: 393, height: 852 }, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };
export const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };

// A page that records console errors and what navigator.share received.
export async function openApp(browser, url, device, opts = {}) {
  const context = await browser.newContext({ ...device, ...(opts.context || {}) });
  const page = await context.newPage();
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(String(e)));
  if (opts.shareCapture !== false) {
    await context.addInitScript(() => {
      window.__shares = [];
      if (!window.__noShare) navigator.share = (data) => { window.__shares.push(data); return Promise.resolve(); };
    });
  }
  // A test's stand-ins for what the browser here lacks: [fn, arg].
  if (opts.init) await context.addInitScript(...opts.init);
  // The simulated ads would cover what the tests look at: their loads fail.
  await page.goto(url + (opts.query ?? "?JOSUE_ADS_FAIL=all"));
  await waitReady(page);
  return { context, page, errors };
}

export async function waitReady(page) {
  await page.waitForFunction(() => document.getElementById("mirror").dataset.page, null, { timeout: 15000 });
}

// The mirror's items: what a screen reader is told.
export async function mirror(page) {
  return page.evaluate(() => ({
    page: document.getElementById("mirror").dataset.page,
    items: [...document.querySelectorAll("#mirror [data-name]")].filter((e) => e.dataset.kind !== "row").map((e) => ({
      tag: e.tagName.toLowerCase(), name: e.dataset.name || "", label: e.getAttribute("aria-label") || e.textContent,
      text: e.textContent, rect: e.getBoundingClientRect().toJSON() })),
  }));
}

export async function waitPage(page, name) {
  await page.waitForFunction((n) => document.getElementById("mirror").dataset.page === n, name, { timeout: 10000 });
}

// Centre of a mirrored element, in CSS pixels: where a finger taps it.
// A control that an action just brought (the reader's listening buttons
// after "Ouvir") reaches the mirror a frame or two later, and one on a
// sliding panel moves until it settles: wait until it is there and in the
// same place at two looks a tenth of a second apart, as a finger waits to
// see it, before saying it is not there.
export async function centreOf(page, objectName) {
  await page.waitForFunction((n) => {
    const e = [...document.querySelectorAll("#mirror [data-name]")].find((x) => x.dataset.name === n && x.dataset.kind !== "row");
    const was = window.__tapAt, now = e ? `${n} ${JSON.stringify(e.getBoundingClientRect())}` : null;
    window.__tapAt = now;
    return now !== null && now === was;
  }, objectName, { polling: 100, timeout: 5000 }).catch(() => {});
  const m = await mirror(page);
  const it = m.items.find((i) => i.name === objectName);
  if (!it) throw new Error(`${objectName} is not on screen (${m.items.map((i) => i.name).join(", ")})`);
  return { x: it.rect.x + it.rect.width / 2, y: it.rect.y + it.rect.height / 2 };
}

export async function tap(page, objectName) {
  const c = await centreOf(page, objectName);
  await page.mouse.click(c.x, c.y);
}

// From the home page: the chapter typed into the real input, Enter, and the
// reader showing that chapter's header.
export async function openChapter(page, n) {
  await tap(page, "InputFieldprocurar");
  await page.waitForFunction(() => document.activeElement?.matches("#mirror input"));
  await page.keyboard.type(String(n));
  await page.keyboard.press("Enter");
  await waitPage(page, "pagina1");
  await page.waitForFunction((c) => [...document.querySelectorAll("#mirror [data-name]")]
    .some((e) => e.dataset.name === "Textcomp0" && e.textContent.trim() === `Josué ${c}`), n);
}

// The interstitial's interval, 500 s of the app's time, passes in a moment:
// the frames run back to back, then the page's clock jumps past them. The
// next chapter change shows the loading ring and the interstitial.
export async function passAdInterval(page) {
  await page.evaluate(() => {
    const real = performance.now.bind(performance);
    let t = real() / 1000;
    for (let i = 0; i < 5200; i++) Module._josue_step(t += 0.1);
    const skip = t * 1000 - real() + 100;
    performance.now = () => real() + skip;
  });
}

// One served site and one browser for a test file's tests: started before
// them, closed after.
export function siteAndBrowser() {
  const env = {};
  before(async () => {
    env.server = await serve();
    env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    env.server?.close();
  });
  return env;
}

// Ends a test's app: nothing went to the console's errors.
export async function done(app) {
  assert.deepEqual(app.errors, [], "the console shows no error");
  await app.context.close();
}
