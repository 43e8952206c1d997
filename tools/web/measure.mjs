// Measures the web app in Chromium against the built site: what a first visit
// to the home page and Joshua transfers (gzip), the first frame after
// navigation start, a full frame at 1080 x 1920 (draw + upload) beside the
// native full redraw of the same frame in the same run, and the CPU the page
// takes at rest for 10 s. Run from the repository after ./test.sh (or the web
// and release presets): node tools/web/measure.mjs
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { serve, launch, openApp, phone, tap, waitPage, repo, site } from "../../tests/web/harness.mjs";

const server = await serve();
const browser = await launch();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function openJoshua(page) {
  await tap(page, "InputFieldprocurar");
  await page.keyboard.type("1");
  await page.keyboard.press("Enter");
  await waitPage(page, "pagina1");
}

// 1. First visit: every file fetched, at its gzip -9 size (what a static host sends).
{
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const files = new Set();
  page.on("request", (r) => files.add(new URL(r.url()).pathname));
  await page.goto(server.url);
  await page.waitForFunction(() => document.getElementById("mirror").dataset.page);
  await openJoshua(page);
  await page.waitForTimeout(1500);  // the service worker's own fetches are not the reader's wait, but count them too
  let total = 0;
  const rows = [];
  for (const f of [...files].sort()) {
    const local = path.join(site, f === "/" ? "index.html" : f);
    if (!fs.existsSync(local)) continue;
    const gz = zlib.gzipSync(fs.readFileSync(local), { level: 9 }).length;
    total += gz;
    rows.push(`  ${f.padEnd(28)} ${(gz / 1024).toFixed(1)} KB`);
  }
  console.log(`first visit, home + Joshua 1: ${(total / 1024).toFixed(1)} KB gzip\n${rows.join("\n")}`);
  await context.close();
  // The whole site: what the service worker keeps (the other translation too).
  const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true })
    .flatMap((e) => e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
  let all = 0;
  for (const f of walk(site)) all += zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length;
  console.log(`whole site: ${(all / 1024).toFixed(1)} KB gzip`);
}

// 2. First frame after navigation start (fresh context each time: no cache).
{
  const times = [];
  for (let i = 0; i < 9; i++) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => performance.getEntriesByName("josue-first-frame").length);
    times.push(await page.evaluate(() => performance.getEntriesByName("josue-first-frame")[0].startTime));
    await context.close();
  }
  console.log(`first frame after navigation start: median ${median(times).toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(", ")})`);
}

// 3. A full frame at 1080 x 1920: draw in wasm + putImageData, and native.
{
  const app = await openApp(browser, server.url, { viewport: { width: 1080, height: 1920 }, deviceScaleFactor: 1 });
  const { page } = app;
  await tap(page, "InputFieldprocurar");
  await page.keyboard.type("15");
  await page.keyboard.press("Enter");
  await waitPage(page, "pagina1");
  await page.waitForTimeout(1500);
  const r = await page.evaluate(() => {
    const M = window.Module, c = document.getElementById("canvas"), ctx = c.getContext("2d");
    // The engine's first frames run on V8's baseline wasm code; its optimised
    // code comes in the background. Measure once that has landed: warm-up
    // batches, then the median of five batches' medians.
    for (let i = 0; i < 4; i++) M._josue_time_full_frames(31);
    const batches = [];
    for (let i = 0; i < 5; i++) batches.push(M._josue_time_full_frames(31));
    batches.sort((a, b) => a - b);
    const draw = batches[2];
    const w = M._josue_frame_width(), h = M._josue_frame_height();
    const up = [];
    for (let i = 0; i < 31; i++) {
      const t = performance.now();
      ctx.putImageData(new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, M._josue_frame_pixels(), w * h * 4), w, h), 0, 0);
      ctx.getImageData(0, 0, 1, 1);  // waits for the upload to land
      up.push(performance.now() - t);
    }
    up.sort((a, b) => a - b);
    return { draw, upload: up[15], w, h };
  });
  const bench = path.join(repo, "build/release/bench/josue_bench");
  let native = null;
  if (fs.existsSync(bench)) {
    const out = execFileSync(bench, ["--benchmark_filter=BM_FullFrame/1080/1920", "--benchmark_format=json"]).toString();
    const b = JSON.parse(out).benchmarks.find((x) => x.name.startsWith("BM_FullFrame/1080/1920"));
    native = b.frame_us / 1000;
  }
  const browserMs = r.draw + r.upload;
  console.log(`full frame ${r.w}x${r.h}: browser ${browserMs.toFixed(2)} ms (draw ${r.draw.toFixed(2)} + upload ${r.upload.toFixed(2)})` +
              (native ? `, native ${native.toFixed(2)} ms, ratio ${(browserMs / native).toFixed(2)}` : ", native: build the release preset"));
  await app.context.close();
}

// 4. At rest: main-thread task time over 10 s with nothing happening.
{
  const app = await openApp(browser, server.url, phone);
  const { page } = app;
  await openJoshua(page);
  await page.waitForTimeout(2500);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const busy = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const a = await busy();
  await page.waitForTimeout(10000);
  const b = await busy();
  const task = b.TaskDuration - a.TaskDuration, wall = b.Timestamp - a.Timestamp;
  console.log(`at rest: ${(task * 1000).toFixed(1)} ms of main-thread work in ${wall.toFixed(1)} s = ${(100 * task / wall).toFixed(2)}% of one core`);
  await app.context.close();
}

await browser.close();
server.close();
