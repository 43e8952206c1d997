// The canvas shows only what changed: small changes put small rectangles,
// nothing is put at rest, and the canvas always equals the app's frame (a
// rectangle left out would leave stale pixels).
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, openChapter, phone, centreOf } from "./harness.mjs";

const env = siteAndBrowser();

// Every put on the canvas from now on, as x, y, width, height.
const recordPuts = (page) => page.evaluate(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.__puts = [];
  CanvasRenderingContext2D.prototype.putImageData = function (img, x, y, dx, dy, dw, dh) {
    window.__puts.push([dx ?? 0, dy ?? 0, dw ?? img.width, dh ?? img.height]);
    return put.apply(this, arguments);
  };
});
const takePuts = (page) => page.evaluate(() => window.__puts.splice(0));

// The canvas's pixels where the frame lies, against the frame itself.
const canvasMatchesFrame = (page) => page.evaluate(() => {
  const M = window.Module, c = document.getElementById("canvas");
  const w = M._josue_frame_width(), h = M._josue_frame_height();
  const shown = c.getContext("2d").getImageData(M._josue_frame_x(), M._josue_frame_y(), w, h).data;
  const frame = new Uint8Array(M.HEAPU8.buffer, M._josue_frame_pixels(), w * h * 4);
  let differ = 0;
  for (let i = 0; i < frame.length; i += 4)
    if (shown[i] !== frame[i] || shown[i + 1] !== frame[i + 1] || shown[i + 2] !== frame[i + 2]) differ++;
  return differ;
});

const CASES = [
  { name: "a button held", most: 0.05, act: async (page) => {
    const c = await centreOf(page, "Buttonright");
    await page.mouse.move(c.x, c.y);
    await page.mouse.down();
    await page.waitForTimeout(300);
    // Slid off before the finger lifts: the press is abandoned, no turn.
    await page.mouse.move(c.x, c.y - 300);
    await page.mouse.up();
  } },
  // The rows move: what matters is that none is left stale.
  { name: "a scroll by a line", act: (page) => page.keyboard.press("ArrowDown") },
  { name: "at rest", most: 0, act: async () => {} },
];

for (const c of CASES) {
  const bound = c.most === undefined ? "" : c.most === 0 ? "nothing put, " : `at most ${c.most * 100}% of the frame put at a time, `;
  test(`canvas: ${c.name}: ${bound}the canvas is the frame`, async () => {
    const app = await openApp(env.browser, env.server.url, phone);
    const { page } = app;
    await openChapter(page, 2);
    // The page has come to rest: the wait for the device's voices is over
    // ("Ouvir" then says this Chromium has none, a change of its own), and
    // half a second has passed without a put (a fixed wait was too short on
    // a loaded machine).
    await page.waitForFunction(() => document.querySelector('#mirror [data-name="Buttonouvir"]')
      ?.getAttribute("aria-label") !== "Ouvir", null, { timeout: 5000 }).catch(() => {});
    await recordPuts(page);
    for (let i = 0; i < 40; i++) {
      await takePuts(page);
      await page.waitForTimeout(500);
      if ((await takePuts(page)).length === 0) break;
    }
    await c.act(page);
    await page.waitForTimeout(1200);
    const puts = await takePuts(page);
    const full = await page.evaluate(() => Module._josue_frame_width() * Module._josue_frame_height());
    const largest = Math.max(0, ...puts.map(([, , w, h]) => w * h));
    if (c.most === 0) assert.deepEqual(puts, [], "nothing put on the canvas at rest");
    else {
      assert.ok(puts.length > 0, "the change reached the canvas");
      assert.ok(c.most === undefined || largest <= c.most * full, `the largest put is ${(100 * largest / full).toFixed(1)}% of the frame`);
    }
    assert.equal(await canvasMatchesFrame(page), 0, "pixels of the canvas that differ from the frame");
    await done(app);
  });
}
