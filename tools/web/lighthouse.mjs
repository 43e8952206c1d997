// Lighthouse's audits of the built site, as a phone sees it: mobile
// emulation with Lighthouse's default throttling, Debian's Chromium. Prints
// the four category scores beside their targets (Performance,
// Accessibility and Best Practices 100, SEO 90 or more) with FCP, LCP, TBT
// and CLS, every audit that keeps a score below its target, and whether the
// browser itself finds the app installable (its own installability errors,
// and the manifest's 192 and 512 icons, maskable). Exit status 1 when a
// target is missed. A documented command, not part of ./test.sh:
//
//   (cd tools/web && npm ci) && node tools/web/lighthouse.mjs [--json FILE]
//
// after a web build (the site in build/web/site, or JOSUE_SITE).
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { spawn, execFileSync } from "node:child_process";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const site = process.env.JOSUE_SITE || path.join(repo, "build/web/site");
const args = process.argv.slice(2);
const jsonOut = args.includes("--json") ? args[args.indexOf("--json") + 1] : null;

let lighthouse, chromeLauncher, puppeteer;
try {
  lighthouse = (await import("lighthouse")).default;
  chromeLauncher = await import("chrome-launcher");
  puppeteer = (await import("puppeteer-core")).default;
} catch {
  console.error("lighthouse.mjs: Lighthouse is not installed; run: (cd tools/web && npm ci)");
  process.exit(2);
}
if (!fs.existsSync(path.join(site, "index.html"))) {
  console.error(`lighthouse.mjs: no built site in ${site}; build the web preset first`);
  process.exit(2);
}

function chromium() {
  if (process.env.JOSUE_CHROMIUM) return process.env.JOSUE_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  console.error("lighthouse.mjs: no chromium on PATH (set JOSUE_CHROMIUM to the browser's path)");
  process.exit(2);
}

// The site as ./run.sh --web serves it, on a free port of this machine.
function serve() {
  return new Promise((resolve, reject) => {
    const p = spawn("python3", [path.join(here, "serve.py"), site, "--port", "0", "--bind", "127.0.0.1", "--quiet"],
                    { stdio: ["ignore", "pipe", "inherit"] });
    p.on("error", reject);
    p.stdout.on("data", (d) => {
      const m = /http:\/\/localhost:(\d+)\//.exec(d.toString());
      if (m) resolve({ url: `http://localhost:${m[1]}/`, close: () => p.kill() });
    });
  });
}

const TARGETS = { performance: 100, accessibility: 100, "best-practices": 100, seo: 90 };
const METRICS = [
  ["first-contentful-paint", "FCP"],
  ["largest-contentful-paint", "LCP"],
  ["total-blocking-time", "TBT"],
  ["cumulative-layout-shift", "CLS"],
  ["speed-index", "Speed Index"],
];

const server = await serve();
let chrome = null;
let failed = false;
try {
  chrome = await chromeLauncher.launch({
    chromePath: chromium(),
    // Chromium refuses to run as root inside its sandbox.
    chromeFlags: ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync",
                  ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])],
  });
  // The simulated ads stay out of the audit: their loads fail at once.
  const url = server.url + "?JOSUE_ADS_FAIL=all";
  const result = await lighthouse(url, { port: chrome.port, output: "json", logLevel: "error",
                                         onlyCategories: Object.keys(TARGETS) });
  const lhr = result.lhr;
  if (jsonOut) fs.writeFileSync(jsonOut, result.report);
  if (lhr.runtimeError) throw new Error(`Lighthouse: ${lhr.runtimeError.code} ${lhr.runtimeError.message}`);
  console.log(`Lighthouse ${lhr.lighthouseVersion}, ${lhr.environment.hostUserAgent.match(/Chrome\/[\d.]+/)?.[0]}, ` +
              `${lhr.configSettings.formFactor}, ${lhr.configSettings.throttlingMethod} throttling`);
  for (const [id, target] of Object.entries(TARGETS)) {
    const c = lhr.categories[id];
    const score = Math.round(c.score * 100);
    const ok = score >= target;
    if (!ok) failed = true;
    console.log(`  ${c.title.padEnd(16)} ${String(score).padStart(3)}  (target ${target === 100 ? "100" : "≥ " + target})${ok ? "" : "  MISSED"}`);
    if (!ok || score < 100) {
      for (const ref of c.auditRefs) {
        const a = lhr.audits[ref.id];
        if (ref.weight > 0 && a.score !== null && a.score < 1)
          console.log(`      ${a.id}: ${a.title}${a.displayValue ? " (" + a.displayValue + ")" : ""}, score ${a.score}`);
      }
    }
  }
  console.log("  " + METRICS.map(([id, name]) => `${name} ${lhr.audits[id].displayValue}`).join(", "));

  // Installability, as the browser judges it: its own errors for the page
  // (none wanted), and the manifest's icons.
  const browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${chrome.port}` });
  const page = await browser.newPage();
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => document.getElementById("mirror").dataset.page, { timeout: 20000 });
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  const manifest = await cdp.send("Page.getAppManifest");
  const icons = JSON.parse(manifest.data || "{}").icons || [];
  const sized = (n) => icons.find((i) => (i.sizes || "").split(/\s+/).includes(`${n}x${n}`) &&
                                         (i.purpose || "any").split(/\s+/).includes("maskable"));
  const errors = installabilityErrors.map((e) => e.errorId + (e.errorArguments.length ? ` (${e.errorArguments.map((a) => a.name + "=" + a.value).join(", ")})` : ""));
  const missing = [192, 512].filter((n) => !sized(n)).map((n) => `no maskable ${n}x${n} icon`);
  if (errors.length || missing.length || manifest.errors.length) failed = true;
  console.log(`  Installable: ${errors.length ? "no: " + errors.join("; ") : "yes (no installability error)"}; ` +
              `icons: ${missing.length ? missing.join(", ") : "192 and 512, maskable"}` +
              (manifest.errors.length ? `; manifest: ${manifest.errors.map((e) => e.message).join("; ")}` : ""));
  await page.close();
  await browser.disconnect();
} catch (e) {
  console.error(`lighthouse.mjs: ${e.message}`);
  failed = true;
} finally {
  await chrome?.kill();
  server.close();
}
process.exit(failed ? 1 : 0);
