// Measures the web app in Chromium against the built site (a benchmark,
// not a test: it prints figures and judges nothing):
//   1. what the first frame needs, file by file and part by part (gzip -9,
//      what a static host sends; brotli beside it), the rest of a first
//      visit to Joshua 1, and the whole site;
//   2. the first frame after navigation start, unthrottled and under 4x CPU
//      throttling on a slow 4G link, on a first and on a repeat visit, and
//      where each one's time went, phase by phase, with its long tasks;
//   3. a fling on the reader at a phone's full resolution (412 x 915 CSS
//      pixels at 2.625) under the same throttling: the browser's frame
//      intervals and the page's own work per frame (the app's step and the
//      present), p50 and p95; and the frames drawn at rest afterwards (0);
//      then where a fling's task time goes (the app's step, putImageData,
//      other scripts, style and layout, the browser's paint and commit);
//      with --beside, the other site's fling in turns with this one's;
//   4. a full frame at 1080 x 1920 (draw + upload to the canvas) beside the
//      native full redraw of the same frame, in turns in the same run;
//   5. the bytes put on the canvas per frame for a one-button change, a
//      toast and scroll steps, beside a full frame's;
//   6. the CPU the page takes at rest for 10 s;
//   7. the ways a canvas can take a scroll step, on a bare page of the
//      phone's size under 4x CPU throttling: a put of the scrolled rows; a
//      move of the canvas's own pixels (drawImage of the canvas onto itself,
//      or through a second canvas) and a put of the band that came into
//      view; the band's put alone (what the browser costs beyond the put).
// Run from the repository after ./test.sh (or the web and release presets):
//   node tools/web/measure.mjs [--only 1,3] [--beside OTHER_SITE_DIR] [--runs N] [--banner]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { serve, launch, openApp, openChapter, phone, tap, repo, site } from "../../tests/web/harness.mjs";

const only = (() => {
  const i = process.argv.indexOf("--only");
  return i > 0 ? new Set(process.argv[i + 1].split(",").map(Number)) : null;
})();
const wanted = (n) => !only || only.has(n);
// Visits per site and setting in part 2 (unthrottled, throttled).
const runs = (() => {
  const i = process.argv.indexOf("--runs");
  return i > 0 ? [Number(process.argv[i + 1]), Number(process.argv[i + 1])] : [7, 5];
})();
// --banner: the fling's reader shows the simulated banner, as a visitor
// sees it (its interstitials still fail to load, so none comes).
const banner = process.argv.includes("--banner");
const beside = (() => {
  const i = process.argv.indexOf("--beside");
  return i > 0 ? process.argv[i + 1] : null;
})();

const server = await serve();
process.on("exit", () => server.close());  // the server goes with this run, even one that fails
const browser = await launch();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const gzip = (b) => zlib.gzipSync(b, { level: 9 }).length;
const brotli = (b) => zlib.brotliCompressSync(b, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

// Lighthouse's mobile profile: 4x slower CPU, slow 4G (150 ms, 1.6 Mbit/s down, 750 kbit/s up).
const slow4G = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
async function throttle(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", slow4G);
  return cdp;
}
const firstFrameAt = (page) => page.waitForFunction(() => performance.getEntriesByName("josue-first-frame").length, null, { timeout: 60000 })
  .then(() => page.evaluate(() => performance.getEntriesByName("josue-first-frame")[0].startTime));

// The parts of the packed data file (data.js names each member's bytes).
function packageParts() {
  const js = fs.readFileSync(path.join(site, "data.js"), "utf8");
  // The loader is minified: its list of files is a literal, not JSON.
  const m = /"?files"?:\s*(\[[^\]]*\])/.exec(js);
  if (!m) return [];
  const data = fs.readFileSync(path.join(site, "josue.data"));
  return new Function(`return ${m[1]}`)().map((f) => ({ name: f.filename, bytes: data.subarray(f.start, f.end) }));
}
// The parts a first visit's bytes fall in: the app's code, the page's
// scripts, the data file (by what it holds), the page itself, and the
// manifest and icons.
function partOf(file) {
  if (file.endsWith(".wasm")) return "wasm";
  if (file.endsWith(".js")) return "js";
  if (file === "/josue.data") return "data file";
  if (file.startsWith("/texts/")) return "other translations";
  if (file.startsWith("/books/")) return "book texts (served apart)";
  if (file.startsWith("/pages/")) return "page designs (served apart)";
  if (file === "/index.html") return "html/css";
  return "manifest/icons";
}
function memberPart(name) {
  if (name.startsWith("/fonts/")) return "data file: fonts";
  if (name.startsWith("/content/")) return "data file: book texts";
  if (name.startsWith("/pages/")) return "data file: page designs";
  return "data file: other";
}

// 1. What the first frame needs, and what a first visit to Joshua 1 adds.
if (wanted(1)) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const paths = [];
  page.on("request", (r) => paths.push(new URL(r.url()).pathname));
  await page.goto(server.url + "?JOSUE_ADS_FAIL=all");
  const framedAt = await firstFrameAt(page);
  await page.waitForFunction(() => document.getElementById("mirror").dataset.page);
  await openChapter(page, 1);
  await page.waitForTimeout(1500);  // the service worker's own fetches count too
  // Before the frame: what the page itself asked for before the first
  // frame's mark (the worker's fetches come after it).
  const asked = new Map(await page.evaluate(() => performance.getEntriesByType("resource")
    .map((e) => [new URL(e.name).pathname, e.startTime])));
  asked.set("/", 0);
  const files = paths.map((p) => ({ path: p, beforeFrame: asked.has(p) && asked.get(p) < framedAt }));
  const seen = new Map();
  for (const f of files) {
    const p = f.path === "/" ? "/index.html" : f.path;
    const local = path.join(site, p);
    if (!fs.existsSync(local) || seen.has(p)) continue;
    const b = fs.readFileSync(local);
    seen.set(p, { gz: gzip(b), br: brotli(b), raw: b.length, beforeFrame: f.beforeFrame });
  }
  const table = (rows) => rows.map(([p, s]) => `    ${p.padEnd(30)} ${kb(s.raw).padStart(9)}  gzip ${kb(s.gz).padStart(8)}  br ${kb(s.br).padStart(8)}`).join("\n");
  const sum = (rows, k) => rows.reduce((t, [, s]) => t + s[k], 0);
  const first = [...seen].filter(([, s]) => s.beforeFrame).sort();
  const later = [...seen].filter(([, s]) => !s.beforeFrame).sort();
  console.log(`1. the first frame needs: ${kb(sum(first, "gz"))} gzip, ${kb(sum(first, "br"))} brotli (goal: 300 KB gzip)\n${table(first)}`);
  // Each part's share: a file's gzip bytes, the data file's split by what
  // each of its members weighs gzipped alone (fonts pack less than text).
  const parts = new Map();
  const add = (n, b) => parts.set(n, (parts.get(n) ?? 0) + b);
  const dataFile = first.find(([p]) => p === "/josue.data")?.[1];
  const members = packageParts().map((m) => ({ ...m, gz: gzip(m.bytes) }));
  const alone = members.reduce((t, m) => t + m.gz, 0);
  for (const [p, s] of first) {
    if (p !== "/josue.data" || !alone) { add(partOf(p), s.gz); continue; }
    for (const m of members) add(memberPart(m.name), s.gz * m.gz / alone);
  }
  console.log("   by part (gzip):\n" + [...parts].sort((a, b) => b[1] - a[1]).map(([n, b]) => `    ${n.padEnd(30)} ${kb(b).padStart(9)}`).join("\n"));
  const groups = new Map();
  for (const m of members) {
    const group = m.name.startsWith("/content/") ? m.name : m.name.split("/").slice(0, 2).join("/") + "/";
    groups.set(group, (groups.get(group) ?? 0) + m.gz);
  }
  console.log(`   inside the data file (${dataFile ? kb(dataFile.gz) : "?"} gzip; each member gzipped alone):\n` +
              [...groups].sort((a, b) => b[1] - a[1]).map(([n, b]) => `    ${n.padEnd(40)} ${kb(b).padStart(9)}`).join("\n"));
  console.log(`   after the first frame, to Joshua 1 and the worker's own fetches: ${kb(sum(later, "gz"))} gzip\n${table(later)}`);
  await context.close();
  const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true })
    .flatMap((e) => e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)])
    .filter((f) => !/\.(gz|br)$/.test(f));
  let all = 0;
  for (const f of walk(site)) all += gzip(fs.readFileSync(f));
  console.log(`   the whole site: ${kb(all)} gzip`);
}

// Where a start's time went, from the page's own timeline: each file's
// download, the wasm's compile and the runtime's start, the app's start a
// stage at a time (the shell marks each), the first step (the engine's
// first frame and its drawing), the put on the canvas; and the page's long
// tasks (over 50 ms) until a second after the first frame, with the time
// they block beyond 50 ms each (what Lighthouse's TBT adds up).
const watchLongTasks = (context) => context.addInitScript(() => {
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longTasks.push(e.duration);
  }).observe({ type: "longtask", buffered: true });
});
const phasesOf = (page) => page.evaluate(() => {
  const rows = [];
  const at = (name) => performance.getEntriesByName(name)[0];
  const nav = performance.getEntriesByType("navigation")[0];
  rows.push(["the page (html)", nav.requestStart, nav.responseEnd]);
  const files = ["data.js", "josue.js", "josue.wasm", "josue.data", "main.js"];
  const got = {};
  for (const e of performance.getEntriesByType("resource")) {
    const f = new URL(e.name).pathname.split("/").pop();
    if (files.includes(f) && !got[f]) got[f] = e;
  }
  for (const f of files) if (got[f]) rows.push([`download ${f}`, got[f].startTime, got[f].responseEnd]);
  // A repeat visit's page comes from the service worker (its start, if it
  // was not running, and its answer).
  if (nav.workerStart > 0) rows.splice(0, 0, ["service worker (start, answer)", nav.workerStart, nav.responseStart]);
  if (at("josue-start")) rows.push(["the page's loader script runs", at("josue-start").startTime, at("josue-start").startTime]);
  if (got["josue.wasm"] && at("josue-wasm-compiled")) rows.push(["wasm compiled (from its first byte)", got["josue.wasm"].responseStart, at("josue-wasm-compiled").startTime]);
  for (const f of ["josue.js", "data.js"]) {
    if (got[f] && at("josue-ran-" + f)) rows.push([`${f} run (from its last byte)`, got[f].responseEnd, at("josue-ran-" + f).startTime]);
  }
  const ready = ["josue-wasm-compiled", "josue-ran-data.js"].map(at);
  if (ready.every(Boolean) && at("josue-wasm-ready")) {
    const from = Math.max(...ready.map((m) => m.startTime));
    rows.push(["wasm instantiated (once compiled, loader run)", from, at("josue-wasm-ready").startTime]);
  }
  const runtimeFrom = (at("josue-wasm-ready") && at("josue-ran-data.js") ? at("josue-wasm-ready") : at("josue-data-ready"))?.startTime;
  if (runtimeFrom !== undefined && at("josue-runtime-ready")) rows.push(["runtime up (data file in place)", runtimeFrom, at("josue-runtime-ready").startTime]);
  for (const m of performance.getEntriesByType("measure")) {
    if (m.name.startsWith("josue-start-")) rows.push([`start: ${m.name.slice(12)}`, m.startTime, m.startTime + m.duration]);
  }
  const step = at("josue-first-step"), frame = at("josue-first-frame");
  if (step) rows.push(["first step (engine frame, drawing)", step.startTime, step.startTime + step.duration]);
  if (step && frame) rows.push(["put on the canvas", step.startTime + step.duration, frame.startTime]);
  const tasks = window.__longTasks || [];
  return { rows, longTasks: tasks.length, blocking: tasks.reduce((t, d) => t + Math.max(0, d - 50), 0) };
});
function showPhases(title, visits) {
  const names = [...new Set(visits.flatMap((v) => v.rows.map((r) => r[0])))];
  const lines = names.map((n) => {
    const got = visits.map((v) => v.rows.find((r) => r[0] === n)).filter(Boolean);
    const from = median(got.map((r) => r[1])), took = median(got.map((r) => r[2] - r[1]));
    return `      ${n.padEnd(46)} at ${from.toFixed(0).padStart(5)} ms  took ${took.toFixed(1).padStart(7)} ms`;
  });
  const tasks = median(visits.map((v) => v.longTasks)), blocking = median(visits.map((v) => v.blocking));
  console.log(`    ${title} (medians):\n${lines.join("\n")}\n      long tasks ${tasks}, blocking beyond 50 ms each ${blocking.toFixed(0)} ms`);
}

// 2. First frame after navigation start: fresh contexts (nothing cached),
// then a reload in the same context (HTTP cache and service worker), with
// where each start's time went (this build's). With --beside DIR, another
// built site (an older build, say) is measured in the same run, visit for
// visit in turn with this one (and in 3, fling for fling).
if (wanted(2)) {
  const sites = [{ name: "this build", url: server.url }];
  if (beside) sites.push({ name: beside, url: (await serve(path.resolve(beside))).url });
  for (const throttled of [false, true]) {
    for (const s of sites) Object.assign(s, { first: [], repeat: [], phases: { first: [], repeat: [] } });
    for (let i = 0; i < runs[throttled ? 1 : 0]; i++) {
      for (const s of sites) {
        const context = await browser.newContext(phone);
        await watchLongTasks(context);
        const page = await context.newPage();
        if (throttled) await throttle(page);
        await page.goto(s.url + "?JOSUE_ADS_FAIL=all");
        s.first.push(await firstFrameAt(page));
        await page.waitForTimeout(1000);
        s.phases.first.push(await phasesOf(page));
        // The worker has kept the site once it controls the page.
        await page.waitForFunction(() => navigator.serviceWorker?.controller || !("serviceWorker" in navigator), null, { timeout: 60000 }).catch(() => {});
        await page.reload();
        s.repeat.push(await firstFrameAt(page));
        await page.waitForTimeout(1000);
        s.phases.repeat.push(await phasesOf(page));
        await context.close();
      }
    }
    const show = (xs) => `median ${median(xs).toFixed(0)} ms (${xs.map((t) => t.toFixed(0)).join(", ")})`;
    console.log(`2. first frame after navigation start, ${throttled ? "4x CPU, slow 4G" : "unthrottled"}:`);
    for (const s of sites) {
      const who = sites.length > 1 ? ` (${s.name})` : "";
      console.log(`    first visit${who}  ${show(s.first)}${throttled ? " (goal 1500 ms)" : ""}` +
                  `\n    repeat visit${who} ${show(s.repeat)}${throttled ? " (goal 400 ms)" : ""}`);
    }
    showPhases("where this build's first visit went", sites[0].phases.first);
    showPhases("where this build's repeat visit went", sites[0].phases.repeat);
  }
}

// The page's work per frame: each animation frame's step and present,
// and the intervals between the browser's frames.
async function recordFrames(page) {
  await page.evaluate(() => {
    const M = window.Module, step = M._josue_step, put = CanvasRenderingContext2D.prototype.putImageData;
    const rec = window.__frames = { work: [], intervals: [], drawn: 0, bytes: [], last: 0, pending: 0, step: [], put: [] };
    M._josue_step = (now) => {
      const t = performance.now();
      const r = step(now);
      const d = performance.now() - t;
      rec.pending += d;
      rec.step.push(d);
      if (r & 1) rec.drawn++;
      return r;
    };
    CanvasRenderingContext2D.prototype.putImageData = function (img, x, y, dx, dy, dw, dh) {
      const t = performance.now();
      put.apply(this, arguments);
      const d = performance.now() - t;
      rec.pending += d;
      rec.put.push(d);
      rec.bytes.push((dw ?? img.width) * (dh ?? img.height) * 4);
    };
    const tick = (t) => {
      if (rec.last) rec.intervals.push(t - rec.last);
      rec.last = t;
      if (rec.pending) rec.work.push(rec.pending);
      rec.pending = 0;
      if (!rec.stop) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}
const takeFrames = (page) => page.evaluate(() => {
  const r = window.__frames;
  const out = { work: r.work, intervals: r.intervals, drawn: r.drawn, bytes: r.bytes, step: r.step, put: r.put };
  Object.assign(r, { work: [], intervals: [], drawn: 0, bytes: [], last: 0, pending: 0, step: [], put: [] });
  return out;
});

// A flick up on the reader: 300 CSS pixels over six animation frames, let
// go while moving, as a finger does; then the text glides on. The events
// are the page's own, one a frame (driven from outside, the release came a
// round trip after the last move, and the app saw a finger that had
// stopped: no glide). Resolves with how far the text went, in units.
const flick = (page) => page.evaluate(() => new Promise((done) => {
  const c = document.getElementById("canvas"), top = Module._josue_scroll_top();
  const send = (type, y) => c.dispatchEvent(new PointerEvent(type, {
    pointerId: 1, pointerType: "mouse", isPrimary: true, button: 0, buttons: type === "pointerup" ? 0 : 1,
    clientX: 206, clientY: y, bubbles: true, cancelable: true }));
  const ys = [700, 650, 600, 550, 500, 450, 400];
  let i = 0;
  send("pointerdown", ys[0]);
  const next = () => {
    send("pointermove", ys[++i]);
    if (i < ys.length - 1) return requestAnimationFrame(next);
    send("pointerup", ys[i]);
    // The glide has ended when the text has rested for half a second.
    let last = NaN, still = 0;
    const watch = () => {
      const now = Module._josue_scroll_top();
      still = now === last ? still + 1 : 0;
      last = now;
      if (still < 30) requestAnimationFrame(watch);
      else done(now - top);
    };
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(next);
}));

// Where the page's time goes in a fling: the browser's own counts of its
// tasks, scripts, style and layout (CDP Performance.getMetrics, which
// costs nothing while it runs, unlike a trace), beside the page's own
// timing of the app's step and of putImageData. What the tasks spend beyond
// those is the browser's painting and commit, the canvas handed to the
// compositor among them.
async function mainThreadSplit(page, cdp) {
  await cdp.send("Performance.enable");
  const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  await takeFrames(page);
  const a = await metrics();
  await flick(page);
  const b = await metrics();
  const r = await takeFrames(page);
  // Per animation frame of the fling (its glide's still end included).
  const frames = Math.max(1, r.intervals.length);
  const d = (k) => (b[k] - a[k]) * 1000 / frames;
  const step = r.step.reduce((t, x) => t + x, 0) / frames, put = r.put.reduce((t, x) => t + x, 0) / frames;
  const task = d("TaskDuration"), script = d("ScriptDuration"), styleLayout = d("RecalcStyleDuration") + d("LayoutDuration");
  return { drawn: r.drawn, task, step, put, script: Math.max(0, script - step - put), styleLayout,
           rest: Math.max(0, task - Math.max(script, step + put) - styleLayout) };
}

// 3. A fling on the reader at a phone's full resolution, throttled. With
// --beside DIR, the other site's reader flings in turn with this one's,
// fling for fling, so that both meet the same load.
if (wanted(3)) {
  const device = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
  const sites = [{ name: "this build", url: server.url }];
  if (beside) sites.push({ name: beside, url: (await serve(path.resolve(beside))).url });
  for (const s of sites) {
    s.app = await openApp(browser, s.url, device, banner ? { query: "?JOSUE_ADS_FAIL=interstitial" } : {});
    await openChapter(s.app.page, 15);
    await s.app.page.waitForTimeout(1500);
    s.cdp = await throttle(s.app.page);
    await recordFrames(s.app.page);
    Object.assign(s, { runs: [], splits: [] });
  }
  const home = async (page) => {
    await page.keyboard.press("Home");
    await page.waitForTimeout(1500);
  };
  for (let k = 0; k < 3; k++) {
    for (const s of sites) {
      const { page } = s.app;
      await takeFrames(page);
      const travelled = await flick(page);
      s.runs.push({ ...(await takeFrames(page)), travelled });
      await home(page);
    }
  }
  for (const s of sites) {
    await takeFrames(s.app.page);
    await s.app.page.waitForTimeout(3000);
    s.rest = await takeFrames(s.app.page);
  }
  for (let k = 0; k < 3; k++) {
    for (const s of sites) {
      s.splits.push(await mainThreadSplit(s.app.page, s.cdp));
      await home(s.app.page);
    }
  }
  const ms = (x) => `${x.toFixed(1)} ms`;
  console.log(`3. fling at 412x915 x 2.625 (${Math.round(412 * 2.625)}x${Math.round(915 * 2.625)} device pixels), 4x CPU` +
              `${banner ? ", the banner shown" : ""}:`);
  for (const s of sites) {
    const { runs, rest, splits } = s;
    const work = runs.flatMap((r) => r.work), intervals = runs.flatMap((r) => r.intervals).filter((t) => t < 200);
    const drawn = runs.reduce((t, r) => t + r.drawn, 0);
    const late = intervals.filter((t) => t > 20).length;
    const part = (k) => `${ms(median(splits.map((x) => x[k])))}`;
    console.log((sites.length > 1 ? `  ${s.name}:\n` : "") +
                `    frames drawn ${drawn} in 3 flings (the text went ${runs.map((r) => r.travelled.toFixed(0)).join(", ")} units)` +
                `; the page's work per frame p50 ${ms(pct(work, 0.5))}, p95 ${ms(pct(work, 0.95))}` +
                `\n    browser frame intervals p50 ${ms(pct(intervals, 0.5))}, p95 ${ms(pct(intervals, 0.95))} (goal: p95 16.7 ms);` +
                ` ${late} of ${intervals.length} over 20 ms; p95 of each fling ${runs.map((r) => ms(pct(r.intervals.filter((t) => t < 200), 0.95))).join(", ")}` +
                `\n    at rest for 3 s after: ${rest.drawn} frames drawn, ${rest.bytes.length} puts on the canvas (goal 0)` +
                `\n    task time per animation frame (the browser's TaskDuration), median of 3 more flings: ${part("task")} =` +
                ` the app's step ${part("step")} + putImageData ${part("put")} + other scripts ${part("script")}` +
                ` + style and layout ${part("styleLayout")} + the browser's paint, commit and canvas hand-over ${part("rest")}`);
    await s.app.context.close();
  }
}

// 4. A full frame at 1080 x 1920: draw in wasm + putImageData, and the
// native full redraw of the same frame (bench/render_bench's
// BM_FullFrame/1080/1920: the reader on chapter 15 at the largest text
// size), in turns in one run. The page's clock is coarse (0.1 ms), so each
// figure is a batch's mean; the spread is over the turns.
if (wanted(4)) {
  const app = await openApp(browser, server.url, { viewport: { width: 1080, height: 1920 }, deviceScaleFactor: 1 });
  const { page } = app;
  await openChapter(page, 15);
  // The text at its largest (70), as Ctrl + plus pressed until it stops
  // growing; the idle tick draws it.
  await page.evaluate(() => { for (let i = 0; i < 16; i++) Module._josue_zoom(1, 0); });
  await page.waitForTimeout(1500);
  const webTurn = () => page.evaluate(() => {
    const M = window.Module, c = document.getElementById("canvas"), ctx = c.getContext("2d");
    // The engine's first frames run on V8's baseline wasm code; its optimised
    // code comes in the background: warm-up batches first.
    for (let i = 0; i < 3; i++) M._josue_time_full_frames(30);
    const draw = M._josue_time_full_frames(60);
    const w = M._josue_frame_width(), h = M._josue_frame_height();
    // As present.js puts a frame: a view of the module's memory, no copy.
    const image = new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, M._josue_frame_pixels(), w * h * 4), w, h);
    ctx.putImageData(image, 0, 0);
    ctx.getImageData(0, 0, 1, 1);
    const t = performance.now();
    for (let i = 0; i < 30; i++) ctx.putImageData(image, 0, 0);
    ctx.getImageData(0, 0, 1, 1);  // waits for the puts to land
    return { draw, upload: (performance.now() - t) / 30, w, h };
  });
  const bench = path.join(repo, "build/release/bench/josue_bench");
  const nativeTurn = () => {
    if (!fs.existsSync(bench)) return null;
    const out = execFileSync(bench, ["--benchmark_filter=BM_FullFrame/1080/1920/", "--benchmark_format=json"]).toString();
    return JSON.parse(out).benchmarks.find((x) => x.name.startsWith("BM_FullFrame/1080/1920")).frame_us / 1000;
  };
  const turns = [];
  for (let i = 0; i < 5; i++) turns.push({ ...(await webTurn()), native: nativeTurn() });
  const f = (k) => `${median(turns.map((t) => t[k])).toFixed(2)} (${Math.min(...turns.map((t) => t[k])).toFixed(2)}-${Math.max(...turns.map((t) => t[k])).toFixed(2)})`;
  const { w, h } = turns[0];
  for (const t of turns) Object.assign(t, { browser: t.draw + t.upload, ratio: (t.draw + t.upload) / t.native, drawRatio: t.draw / t.native });
  console.log(`4. full frame ${w}x${h}, ms, median of 5 turns (spread):` +
              `\n    browser ${f("browser")} = draw ${f("draw")} + upload ${f("upload")}` +
              (turns[0].native ? `\n    native ${f("native")}; browser/native ${f("ratio")} (goal 1.3), draw alone ${f("drawRatio")}`
                               : "\n    native: build the release preset"));
  await app.context.close();
}

// 5. Bytes put on the canvas per frame, for small changes on the reader.
if (wanted(5)) {
  const app = await openApp(browser, server.url, phone, { context: { permissions: ["clipboard-read", "clipboard-write"] } });
  const { page } = app;
  await page.evaluate(() => { delete Navigator.prototype.share; delete navigator.share; });
  await openChapter(page, 15);
  await page.waitForTimeout(1500);
  await recordFrames(page);
  const full = await page.evaluate(() => Module._josue_frame_width() * Module._josue_frame_height() * 4);
  const cases = [];
  const measureCase = async (name, act, settle = 1200) => {
    await page.waitForTimeout(300);
    await takeFrames(page);
    await act();
    await page.waitForTimeout(settle);
    const r = await takeFrames(page);
    const per = r.bytes.length ? r.bytes.reduce((a, b) => a + b, 0) / r.bytes.length : 0;
    cases.push(`    ${name.padEnd(34)} ${String(r.bytes.length).padStart(4)} puts, ${kb(per).padStart(9)} a put (${(100 * per / full).toFixed(1)}% of a full frame), the largest ${kb(Math.max(0, ...r.bytes))}`);
  };
  const c = await (async () => {
    const m = await page.evaluate(() => {
      const e = document.querySelector('#mirror [data-name="Buttonright"]').getBoundingClientRect();
      return { x: e.x + e.width / 2, y: e.y + e.height / 2 };
    });
    return m;
  })();
  await measureCase("one button held, then let go", async () => {
    await page.mouse.move(c.x, c.y);
    await page.mouse.down();
    await page.waitForTimeout(400);
    // Moved off before the finger lifts: the press is abandoned, no chapter turn.
    await page.mouse.move(c.x, c.y - 300, { steps: 1 });
    await page.mouse.up();
  });
  await measureCase("a scroll step (the Down key: a line)", () => page.keyboard.press("ArrowDown"), 800);
  await measureCase("a wheel notch (three lines)", () => page.mouse.wheel(0, 100), 800);
  // The copy that shows the toast also ends the selection (a change of the
  // whole text): the frames after that one are the toast's alone.
  await measureCase("a toast (\"Texto copiado\" shown, fading out)", async () => {
    await tap(page, "Buttoncompartilhar");
    await page.waitForTimeout(300);
    await tap(page, "Textcomp3");
    await page.waitForTimeout(300);
    await tap(page, "Buttoncompartilhar2");
    await page.waitForTimeout(400);
    await takeFrames(page);
  }, 2500);
  console.log(`5. bytes put on the canvas per frame (a full frame is ${kb(full)}):\n${cases.join("\n")}`);
  await app.context.close();
}

// 6. At rest: main-thread task time over 10 s with nothing happening.
if (wanted(6)) {
  const app = await openApp(browser, server.url, phone);
  const { page } = app;
  await openChapter(page, 1);
  await page.waitForTimeout(2500);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const busy = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const a = await busy();
  await page.waitForTimeout(10000);
  const b = await busy();
  const task = b.TaskDuration - a.TaskDuration, wall = b.Timestamp - a.Timestamp;
  console.log(`6. at rest: ${(task * 1000).toFixed(1)} ms of main-thread work in ${wall.toFixed(1)} s = ${(100 * task / wall).toFixed(2)}% of one core`);
  await app.context.close();
}

// 7. A scroll step of 16 rows presented four ways on a bare canvas of the
// phone's full resolution, 4x CPU, in turns: the page's own work per frame
// and the browser's task time per animation frame.
if (wanted(7)) {
  const context = await browser.newContext({ viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625 });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await cdp.send("Performance.enable");
  const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const ways = { put: "a put of the 2000 rows", self: "drawImage onto itself + the band's put",
                 second: "a move through a second canvas + the band's put", band: "the band's put alone" };
  const got = Object.fromEntries(Object.keys(ways).map((k) => [k, { work: [], task: [], intervals: [] }]));
  for (let turn = 0; turn < 3; turn++) {
    for (const way of Object.keys(ways)) {
      await page.setContent('<body style="margin:0"><canvas id="c" style="position:absolute;inset:0;width:100%;height:100%"></canvas></body>');
      const before = await task();
      const r = await page.evaluate((way) => new Promise((done) => {
        const c = document.getElementById("c"), w = 1082, h = 2402, top = 200, rows = 2000, k = 16;
        c.width = w;
        c.height = h;
        const ctx = c.getContext("2d", { alpha: false });
        const px = new Uint8ClampedArray(w * h * 4);
        for (let i = 0; i < px.length; i++) px[i] = (i * 7) & 255;
        const frame = new ImageData(px, w, h);
        const other = document.createElement("canvas");
        other.width = w;
        other.height = rows;
        const octx = other.getContext("2d", { alpha: false });
        ctx.putImageData(frame, 0, 0);
        const work = [], intervals = [];
        let n = 0, last = 0;
        const tick = (t) => {
          if (last) intervals.push(t - last);
          last = t;
          const s = performance.now();
          if (way === "put") ctx.putImageData(frame, 0, 0, 0, top, w, rows);
          if (way === "self") ctx.drawImage(c, 0, top + k, w, rows - k, 0, top, w, rows - k);
          if (way === "second") {
            octx.drawImage(c, 0, top + k, w, rows - k, 0, 0, w, rows - k);
            ctx.drawImage(other, 0, 0, w, rows - k, 0, top, w, rows - k);
          }
          if (way !== "put") ctx.putImageData(frame, 0, 0, 0, top + rows - k, w, k);
          work.push(performance.now() - s);
          if (++n < 90) requestAnimationFrame(tick);
          else done({ work, intervals, frames: n });
        };
        requestAnimationFrame(tick);
      }), way);
      got[way].work.push(...r.work);
      got[way].intervals.push(...r.intervals);
      got[way].task.push((await task() - before) * 1000 / r.frames);
    }
  }
  console.log("7. a scroll step of 16 rows on a bare 1082x2402 canvas, 4x CPU, three turns of 90 frames:\n" +
              Object.entries(ways).map(([k, name]) => `    ${name.padEnd(50)} work p50 ${pct(got[k].work, 0.5).toFixed(2).padStart(6)} ms,` +
                ` task per frame ${median(got[k].task).toFixed(1).padStart(5)} ms, intervals p95 ${pct(got[k].intervals, 0.95).toFixed(1)} ms`).join("\n"));
  await context.close();
}

await browser.close();
server.close();
