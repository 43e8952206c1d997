// The page's shape in a real browser: a 20:9 phone shows the app edge to edge
// (the bottom bar on the screen's bottom edge, no bars), a rotation keeps the
// layout, and a desktop window fills the bars beside the column with the
// page's own background colour.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, desktop, mirror, tap, waitPage, openChapter } from "./harness.mjs";

const env = siteAndBrowser();

// A 20:9 phone (1080 x 2400 device pixels).
const phone20x9 = { viewport: { width: 432, height: 960 }, deviceScaleFactor: 2.5, isMobile: true, hasTouch: true };

async function settle(page, ms = 400) { await page.waitForTimeout(ms); }

// The width of the first verse's row, in CSS pixels.
async function rowWidth(page) {
  return (await mirror(page)).items.find((i) => i.name === "Textcomp1")?.rect.width;
}

async function header(page) {
  return (await mirror(page)).items.find((i) => i.name === "Textcomp0")?.text.trim();
}

// Where the frame lies on the canvas, in device pixels, and one canvas unit
// in CSS pixels.
async function frame(page) {
  return page.evaluate(() => {
    const M = window.Module, c = document.getElementById("canvas");
    const css = c.getBoundingClientRect().width / c.width;
    return { x: M._josue_frame_x(), y: M._josue_frame_y(), w: M._josue_frame_width(), h: M._josue_frame_height(),
             cw: c.width, ch: c.height, css, unit: M._josue_frame_width() / M._josue_canvas_width() * css };
  });
}

// A device pixel of the canvas as shown.
async function pixel(page, x, y) {
  return page.evaluate(([px, py]) => [...document.getElementById("canvas").getContext("2d")
    .getImageData(Math.round(px), Math.round(py), 1, 1).data].slice(0, 3).join(), [x, y]);
}

// The bottom bar's buttons stand 15 units above the screen's bottom edge,
// left to right; the chapter header near the top.
async function assertEdgeToEdge(page, height) {
  const m = await mirror(page);
  const f = await frame(page);
  const right = m.items.find((i) => i.name === "Buttonright"), left = m.items.find((i) => i.name === "Buttonleft");
  assert.ok(right && left && right.rect.x > left.rect.x, "the bottom bar is laid out left to right");
  const gap = height - (right.rect.y + right.rect.height);
  assert.ok(Math.abs(gap - 15 * f.unit) < 2, `the bottom bar sits on the screen's bottom edge (${gap} px above it)`);
  const head = m.items.find((i) => i.name === "Textcomp0");
  assert.ok(head.rect.y < 260 * f.unit, `the chapter starts near the top (${head.rect.y})`);
}

test("20:9 phone: the app fills the screen, the bottom bar on its bottom edge, and a tap there lands", async () => {
  const app = await openApp(env.browser, env.server.url, phone20x9);
  const { page } = app;
  await openChapter(page, 3);
  await settle(page);
  const f = await frame(page);
  assert.deepEqual([f.x, f.y, f.w, f.h], [0, 0, f.cw, f.ch], "no bars: the frame is the whole canvas");
  await assertEdgeToEdge(page, phone20x9.viewport.height);
  // The next-chapter button where a finger finds it: 70 units above the
  // bottom edge, 730 units from the left.
  await page.touchscreen.tap(730 * f.unit, phone20x9.viewport.height - 70 * f.unit);
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Textcomp0"]')?.textContent.trim() === "Josué 4");

  // Turned on its side the reader reads across the whole screen, its text
  // column wider than in portrait and capped at a comfortable line; the
  // home page keeps its centred column; turned back, the layout is as it was.
  const portraitRow = await rowWidth(page);
  await page.setViewportSize({ width: 960, height: 432 });
  await settle(page);
  const side = await frame(page);
  assert.deepEqual([side.x, side.y, side.w, side.h], [0, 0, side.cw, side.ch], "landscape reader: no bars");
  assert.equal(await header(page), "Josué 4");
  const m = await mirror(page);
  const right = m.items.find((i) => i.name === "Buttonright");
  assert.ok(right.rect.y + right.rect.height <= 432 + 1, "inside the screen");
  const text = m.items.find((i) => i.name === "PanelScroolView");
  assert.ok(text.rect.width > 960 - 2, `the text's scroll view spans the wide screen (${text.rect.width})`);
  const wideRow = await rowWidth(page);
  assert.ok(wideRow > portraitRow * 1.1, `the text column widens (${portraitRow} -> ${wideRow} CSS px)`);
  assert.ok(wideRow < 960 * 0.75, `and stops at a comfortable line (${wideRow} of 960 CSS px)`);
  await page.keyboard.press("Escape");
  await waitPage(page, "inicio");
  await settle(page);
  const home = await frame(page);
  assert.ok(home.x > 0 && home.h === home.ch, "landscape home: the centred column between bars");
  await openChapter(page, 4);
  await settle(page);
  await page.setViewportSize(phone20x9.viewport);
  await settle(page);
  const back = await frame(page);
  assert.deepEqual([back.x, back.y, back.w, back.h], [0, 0, back.cw, back.ch]);
  await assertEdgeToEdge(page, phone20x9.viewport.height);
  assert.equal(await header(page), "Josué 4");
  await done(app);
});

test("desktop: the bars beside the column take the page's background colour, day and night", async () => {
  const app = await openApp(env.browser, env.server.url, desktop);
  const { page } = app;
  await settle(page);
  const f = await frame(page);
  assert.ok(f.x > 100, "a column between bars");
  // The home page's backdrop just inside the column's top corner, and the bar.
  const inside = () => pixel(page, f.x + 4, 4), bar = () => pixel(page, f.x / 2, f.ch / 2);
  const homeDay = await inside();
  assert.notEqual(homeDay, "16,16,16");
  assert.equal(await bar(), homeDay, "home, day");
  await openChapter(page, 3);
  await settle(page);
  assert.equal(await inside(), "255,255,255");
  assert.equal(await bar(), "255,255,255", "reader, day");
  await page.goBack();
  await waitPage(page, "inicio");
  await tap(page, "ButtonMenu");
  await settle(page, 600);
  await tap(page, "ButtonNoturno");
  await settle(page, 600);
  // The menu closes with a swipe to the left.
  const at = (cx, cy) => ({ x: f.x * f.css + cx * f.unit, y: f.y * f.css + cy * f.unit });
  const from = at(300, 640), to = at(40, 640);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let k = 1; k <= 10; k++) await page.mouse.move(from.x + (to.x - from.x) * k / 10, from.y);
  await page.mouse.up();
  await settle(page, 1000);
  const homeNight = await inside();
  assert.notEqual(homeNight, homeDay);
  assert.equal(await bar(), homeNight, "home, night");
  assert.equal(await pixel(page, f.x + f.w + (f.cw - f.x - f.w) / 2, f.ch / 2), homeNight, "both bars");
  await done(app);
});

// At fractional device pixels per unit the frame's last column and row are
// only partly inside the canvas; they show the home page's backdrop like the
// column and row beside them, not a darker seam.
test("fractional scales: the frame's last column and row show the backdrop", async () => {
  const devices = [
    { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
    { viewport: { width: 1200, height: 700 }, deviceScaleFactor: 1 },
    { viewport: { width: 1333, height: 777 }, deviceScaleFactor: 1.5 },
    { viewport: { width: 520, height: 890 }, deviceScaleFactor: 1 },  // the bottom row at 0.85 of a pixel
  ];
  for (const device of devices) {
    const app = await openApp(env.browser, env.server.url, device);
    await settle(app.page);
    const seams = await app.page.evaluate(() => {
      const M = window.Module, c = document.getElementById("canvas");
      const x = M._josue_frame_x(), y = M._josue_frame_y(), w = M._josue_frame_width(), h = M._josue_frame_height();
      const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      const at = (i, j) => d.slice((j * c.width + i) * 4, (j * c.width + i) * 4 + 3).join();
      let column = 0, row = 0;
      for (let j = y; j < y + h; j++) if (at(x + w - 1, j) !== at(x + w - 2, j)) column++;
      for (let i = x; i < x + w; i++) if (at(i, y + h - 1) !== at(i, y + h - 2)) row++;
      return { column, row };
    });
    assert.deepEqual(seams, { column: 0, row: 0 }, `${JSON.stringify(device.viewport)} at ${device.deviceScaleFactor}`);
    await done(app);
  }
});
