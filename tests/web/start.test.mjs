// The start as a phone's browser and its audits see it: the splash is the
// largest thing painted, and the mirror above the canvas paints nothing of
// its own over the app's frame.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, openChapter, phone } from "./harness.mjs";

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
