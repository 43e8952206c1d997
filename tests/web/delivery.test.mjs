// How the site reaches the phone: compressed copies sent by Accept-Encoding,
// a first visit that fetches only what the first frame needs, translations
// kept once chosen, the same sources making the same site, an update that
// waits for the reader and then applies whole, and the splash of a slow
// first visit.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { serve, launch, openApp, phone, done, tap, waitPage, waitReady, openChapter, repo, site } from "./harness.mjs";

const env = {};
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "josue-delivery-"));
before(async () => { env.browser = await launch(); });
after(async () => {
  await env.browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// The site packed again into dir around the built wasm and runtime (josue.js
// with tail appended, to make a different build), as the build does it.
function buildSite(dir, tail = "") {
  fs.mkdirSync(path.join(dir, "icons"), { recursive: true });
  for (const f of ["josue.wasm", "josue.js"]) fs.copyFileSync(path.join(site, f), path.join(dir, f));
  for (const f of fs.readdirSync(path.join(site, "icons"))) {
    if (f.endsWith(".png")) fs.copyFileSync(path.join(site, "icons", f), path.join(dir, "icons", f));
  }
  if (tail) fs.appendFileSync(path.join(dir, "josue.js"), tail);
  execFileSync("python3", [path.join(repo, "tools/web/build-site.py"), "--repo", repo,
    "--content-file", path.join(site, "../content-dir.txt"), "--site", dir, "--work", dir + "-work"],
  { stdio: ["ignore", "ignore", "pipe"] });
}

// Every file of a site, by its path, with its bytes' hash.
function hashes(dir) {
  const out = {};
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else out[path.relative(dir, p)] = crypto.createHash("sha256").update(fs.readFileSync(p)).digest("hex");
    }
  };
  walk(dir);
  return out;
}
const cacheName = (dir) => /const CACHE = "([^"]+)"/.exec(fs.readFileSync(path.join(dir, "sw.js"), "utf8"))[1];

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

test("the server sends the brotli or gzip copy the request accepts, under the file's own type", async () => {
  const server = await serve();
  try {
    const wasm = fs.readFileSync(path.join(site, "josue.wasm"));
    const page = fs.readFileSync(path.join(site, "index.html"));
    const unpack = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };
    const cases = [
      // [path, Accept-Encoding, coding sent, type, the file]
      ["josue.wasm", "gzip, deflate, br", "br", "application/wasm", wasm],
      ["josue.wasm", "gzip", "gzip", "application/wasm", wasm],
      ["josue.wasm", "br;q=0, gzip;q=0.8", "gzip", "application/wasm", wasm],
      ["josue.wasm", "", "none", "application/wasm", wasm],
      ["josue.wasm", "identity", "none", "application/wasm", wasm],
      ["josue.wasm", "br;q=0, gzip;q=0", "none", "application/wasm", wasm],
      ["", "br", "br", "text/html", page],
      ["?JOSUE_ADS_FAIL=all", "gzip", "gzip", "text/html", page],
      ["icons/icon-192.png", "gzip, br", "br", "image/png", fs.readFileSync(path.join(site, "icons/icon-192.png"))],
    ];
    for (const [p, accept, coding, type, file] of cases) {
      const r = await get(server.url + p, accept ? { "Accept-Encoding": accept } : {});
      const what = `${p || "/"} with "${accept}"`;
      assert.equal(r.status, 200, what);
      assert.equal(r.headers["content-encoding"] ?? "none", coding, what);
      assert.ok(r.headers["content-type"].startsWith(type), what + ": " + r.headers["content-type"]);
      assert.equal(r.headers.vary, "Accept-Encoding", what);
      assert.equal(Number(r.headers["content-length"]), r.body.length, what);
      assert.ok(unpack[coding](r.body).equals(file), what + ": the body is the file");
      if (coding !== "none") assert.ok(r.body.length < file.length, what + ": the copy is smaller");
    }
    // A file not changed since it was fetched is not sent again; its other
    // coding is another answer.
    const first = await get(server.url + "josue.data", { "Accept-Encoding": "br" });
    const tag = { "If-None-Match": first.headers.etag };
    const again = await get(server.url + "josue.data", { "Accept-Encoding": "br", ...tag });
    assert.deepEqual([again.status, again.body.length], [304, 0]);
    assert.equal((await get(server.url + "josue.data", { "Accept-Encoding": "gzip", ...tag })).status, 200);
    // A folder without its slash is still sent to its address with one.
    const folder = await get(server.url + "js", { "Accept-Encoding": "br" });
    assert.equal(folder.status, 301);
    assert.equal((await get(server.url + "nothing.js", { "Accept-Encoding": "br" })).status, 404);
  } finally {
    server.close();
  }
});

test("a file rewritten within the same second as its fetch is sent again", async () => {
  const dir = path.join(tmp, "quick");
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, "a.js"), "1");
  const server = await serve(dir);
  try {
    const first = await get(server.url + "a.js");
    fs.writeFileSync(path.join(dir, "a.js"), "2");
    const next = await get(server.url + "a.js", { "If-None-Match": first.headers.etag });
    assert.deepEqual([next.status, next.body.toString()], [200, "2"]);
  } finally {
    server.close();
  }
});

test("the same sources make the same site byte for byte, named alike; a change makes a new cache", () => {
  buildSite(path.join(tmp, "a"));
  buildSite(path.join(tmp, "again"));
  const a = hashes(path.join(tmp, "a")), again = hashes(path.join(tmp, "again"));
  assert.ok(Object.keys(a).some((f) => f.endsWith(".br")) && Object.keys(a).some((f) => f.endsWith(".gz")));
  assert.deepEqual(again, a, "two builds in two folders: the same files, the same bytes");
  assert.match(cacheName(path.join(tmp, "a")), /^josue-[0-9a-f]{16}$/);
  for (const f of ["data.js", "index.html", "sw.js"]) {
    assert.ok(!fs.readFileSync(path.join(tmp, "a", f), "utf8").includes(tmp), f + " names no folder of the build");
  }
  buildSite(path.join(tmp, "b"), "\nwindow.josueBuild = \"B\";\n");
  assert.notEqual(cacheName(path.join(tmp, "b")), cacheName(path.join(tmp, "a")));
});

// The menu's translation button opens the choices; a tap takes one.
async function chooseTranslation(page, version, shown) {
  await tap(page, "ButtonMenu");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonTraducao"]'));
  await page.waitForTimeout(600);  // the menu slides in
  await tap(page, "ButtonTraducao");
  await page.waitForFunction((n) => document.querySelector(`#mirror [data-name="${n}"]`), "ButtonTraducao" + version);
  await tap(page, "ButtonTraducao" + version);
  await page.waitForFunction((w) => document.querySelector('#mirror [data-name="ButtonTraducao"]')?.textContent.trim() === w, shown);
}

// The offline copy installed whole and in charge of the page.
async function offlineReady(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
}

test("a first visit fetches no other translation; one chosen is kept and reads offline", async () => {
  const server = await serve(site, { log: true });
  try {
    const app = await openApp(env.browser, server.url, phone);
    const { page, context } = app;
    await offlineReady(page);
    assert.ok(server.requests.some((p) => p.endsWith("/josue.wasm")), "the log sees the visit");
    assert.deepEqual(server.requests.filter((p) => p.includes("/texts/")), [], "no other translation's text");

    await chooseTranslation(page, "TB", "Tradução Brasileira");
    await page.evaluate(async () => {
      const kept = async () => (await (await caches.open((await caches.keys())[0])).keys()).filter((r) => r.url.includes("/texts/TB/"));
      while ((await kept()).length < 3) await new Promise((r) => setTimeout(r, 50));
    });
    assert.deepEqual(server.requests.filter((p) => p.includes("/texts/")).filter((p) => !p.includes("/texts/TB/")), [],
                     "only the chosen one");

    await context.setOffline(true);
    await page.reload();
    await waitReady(page);
    assert.equal(await page.evaluate(() => document.querySelector('#mirror [data-name="Autor"]').textContent.trim()),
                 "Tradução Brasileira");
    await openChapter(page, 2);
    await context.setOffline(false);
    await done(app);
  } finally {
    server.close();
  }
});

// Copies a built site into the served folder, as a deploy does.
function deploy(from, to) {
  fs.rmSync(to, { recursive: true, force: true });
  fs.cpSync(from, to, { recursive: true });
}

test("a new build waits for \"Atualizar\", then runs whole with the translations kept; a reload before it keeps the old one", async () => {
  // Built by the test before (the same sources, then a changed runtime).
  assert.ok(fs.existsSync(path.join(tmp, "b", "sw.js")), "the two builds are there");
  const served = path.join(tmp, "served");
  deploy(path.join(tmp, "a"), served);
  const server = await serve(served);
  try {
    const app = await openApp(env.browser, server.url, phone);
    const { page } = app;
    await offlineReady(page);
    const build = () => page.evaluate(() => window.josueBuild ?? "A");
    assert.equal(await build(), "A");
    // A translation kept in the old build's cache goes into the new one's.
    await chooseTranslation(page, "TB", "Tradução Brasileira");
    await page.evaluate(async () => {
      const kept = async () => (await (await caches.open((await caches.keys())[0])).keys()).filter((r) => r.url.includes("/texts/TB/"));
      while ((await kept()).length < 3) await new Promise((r) => setTimeout(r, 50));
    });

    deploy(path.join(tmp, "b"), served);
    await page.evaluate(async () => { await (await navigator.serviceWorker.ready).update(); });
    const bar = page.locator("#update");
    await bar.waitFor({ state: "visible" });
    assert.equal((await bar.textContent()).replace(/\s+/g, " ").trim(), "Nova versão disponível — Atualizar");

    // Not taken: a reload still runs the old build, from its own cache.
    await page.reload();
    await waitReady(page);
    assert.equal(await build(), "A");
    assert.deepEqual(await page.evaluate(() => navigator.serviceWorker.controller.scriptURL.endsWith("/sw.js")), true);
    assert.ok((await page.evaluate(() => caches.keys())).includes(cacheName(path.join(tmp, "a"))), "the old cache is kept");
    await bar.waitFor({ state: "visible" });

    // Taken: the page reloads into the new build, and only its cache is left.
    await Promise.all([page.waitForEvent("load"), bar.getByRole("button", { name: "Atualizar" }).click()]);
    await waitReady(page);
    assert.equal(await build(), "B");
    assert.deepEqual(await page.evaluate(() => caches.keys()), [cacheName(path.join(tmp, "b"))]);
    const runtime = await page.evaluate(() => fetch("josue.js").then((r) => r.text()));
    // The runtime is minified with the rest of the page's scripts.
    assert.match(runtime, /window\.josueBuild\s*=\s*"B";?\s*$/, "the worker serves the new build's files");
    const texts = await page.evaluate(async () =>
      (await (await caches.open((await caches.keys())[0])).keys()).map((r) => new URL(r.url).pathname).filter((p) => p.includes("/texts/")).sort());
    assert.deepEqual(texts, ["/texts/TB/DAN.json", "/texts/TB/ECC.json", "/texts/TB/JOS.json"]);
    assert.equal(await bar.isHidden(), true);
    await done(app);
  } finally {
    server.close();
  }
});

test("a slow first visit shows the app's name and the bytes loaded until the first frame", async () => {
  const server = await serve();
  try {
    const context = await env.browser.newContext(phone);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    // About 2 Mbit/s: the first visit takes a couple of seconds.
    await cdp.send("Network.emulateNetworkConditions",
                   { offline: false, latency: 40, downloadThroughput: 256 * 1024, uploadThroughput: 64 * 1024 });
    const seen = [];
    page.on("console", (m) => { if (m.type() === "error") seen.push("error: " + m.text()); });
    await page.goto(server.url + "?JOSUE_ADS_FAIL=all", { waitUntil: "commit" });
    await page.locator("#splash").waitFor({ state: "visible" });
    assert.equal(await page.locator("#splash p").textContent(), "Josué");
    const samples = [];
    while (await page.locator("#splash").count()) {
      const s = await page.evaluate(() => {
        const e = document.getElementById("splash");
        return e && { done: Number(e.getAttribute("aria-valuenow")), bar: e.querySelector(".bar div").getBoundingClientRect().width,
                      track: e.querySelector(".bar").getBoundingClientRect().width, running: !!document.getElementById("mirror").dataset.page };
      });
      if (s) samples.push(s);
      await page.waitForTimeout(100);
    }
    await waitReady(page);
    const between = samples.filter((s) => s.done > 5 && s.done < 95);
    assert.ok(between.length >= 2, "the bar is seen part way: " + JSON.stringify(samples.map((s) => s.done)));
    assert.ok(between.every((s) => !s.running), "part way, the app is not running yet");
    for (let i = 1; i < samples.length; i++) assert.ok(samples[i].done >= samples[i - 1].done, "the bar never goes back");
    const mid = between[Math.floor(between.length / 2)];
    assert.ok(Math.abs(mid.bar / mid.track - mid.done / 100) < 0.1, "the bar's width shows the share loaded");
    assert.deepEqual(seen, []);
    await context.close();
  } finally {
    server.close();
  }
});
