// The start as a phone's browser and its audits see it: the splash is the
// largest thing painted, and the mirror above the canvas paints nothing of
// its own over the app's frame.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, openChapter, phone, waitReady } from "./harness.mjs";

const env = siteAndBrowser();
const lighthousePhone = { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true };

test("a first visit's largest paint is the splash's, before the first frame", async () => {
  for (const device of [phone, lighthousePhone]) {
    const context = await env.browser.newContext(device);
    await context.addInitScript(() => {
      window.__largest = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.__largest.push({ at: e.startTime, node: e.element?.nodeName ?? null });
      }).observe({ type: "largest-contentful-paint", buffered: true });
    });
    const page = await context.newPage();
    await page.goto(env.server.url + "?JOSUE_ADS_FAIL=all");
    await page.waitForFunction(() => performance.getEntriesByName("josue-first-frame").length, null, { timeout: 15000 });
    await page.waitForTimeout(1000);  // a candidate painted with the first frame is reported after it
    const { largest, firstFrame } = await page.evaluate(() => ({
      largest: window.__largest, firstFrame: performance.getEntriesByName("josue-first-frame")[0].startTime }));
    assert.ok(largest.length > 0, "the splash is painted");
    for (const e of largest) assert.ok(e.at < firstFrame, `a paint at ${e.at} ms (${e.node}) after the first frame at ${firstFrame} ms`);
    await context.close();
  }
});

test("the mirror paints nothing over the canvas: the page looks the same without it", async () => {
  const app = await openApp(env.browser, env.server.url, lighthousePhone);
  const { page } = app;
  const shot = () => page.screenshot({ animations: "disabled" });
  const mirrorShown = (shown) => page.evaluate((s) => { document.getElementById("mirror").style.visibility = s ? "" : "hidden"; }, shown);
  for (const where of ["the home page", "the reader"]) {
    if (where === "the reader") await openChapter(page, 1);
    await page.waitForTimeout(1200);
    const withMirror = await shot();
    await mirrorShown(false);
    const without = await shot();
    await mirrorShown(true);
    assert.ok(withMirror.equals(without), `${where}: the mirror shows over the canvas`);
  }
  await done(app);
});

// emscripten's runtime runs as soon as it is in, before the page's modules
// if they are late; the data file's loader once the packed book is: any of
// them may come first on a slow link, and the app starts the same; a
// runtime that cannot be fetched says so instead of leaving the splash up.
test("the runtime, the page's modules and the packed book in any order start the app; a missing runtime is reported", async () => {
  // Each file held back until another's mark is on the page's timeline.
  const cases = [
    { held: "josue.data", until: "josue-ran-josue.js", then: "josue-data-ready" },
    { held: "josue.js", until: "josue-data-ready", then: "josue-ran-josue.js" },
    { held: "js/main.js", until: "josue-ran-josue.js", then: "josue-data-ready" },
    { held: "josue.js", missing: true },
  ];
  for (const c of cases) {
    const context = await env.browser.newContext(phone);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.route("**/" + c.held, async (route) => {
      if (c.missing) return route.fulfill({ status: 404, body: "" });
      await page.waitForFunction((m) => performance.getEntriesByName(m).length > 0, c.until, { timeout: 15000 });
      await route.continue();
    });
    await page.goto(env.server.url + "?JOSUE_ADS_FAIL=all");
    if (c.missing) {
      await page.waitForFunction(() => document.getElementById("failure").style.display === "block", null, { timeout: 15000 });
      assert.match(await page.textContent("#failure"), /josue\.js: não carregado/);
    } else {
      await waitReady(page);
      assert.equal(await page.evaluate(() => document.getElementById("mirror").dataset.page), "inicio", `${c.held} held`);
      const [first, then] = await page.evaluate((names) => names.map((n) => performance.getEntriesByName(n)[0].startTime),
                                                [c.until, c.then]);
      assert.ok(first < then, `${c.until} (${first} ms) before ${c.then} (${then} ms)`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  }
});
