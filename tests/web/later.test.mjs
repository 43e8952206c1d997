// Joshua's text, the designs of every page but the home page and the
// reader's serif come after the first frame. A page opened before they arrive (their requests held
// back here) says "Carregando…" and opens once they are in; a failed fetch
// says so and the next opening asks again; a start on the reader fetches
// them first; and after one visit all of it opens offline.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, phone, waitPage, waitReady, tap, openChapter } from "./harness.mjs";

const env = siteAndBrowser();

const said = (page, text) => page.waitForFunction((t) => document.getElementById("live").textContent === t, text);
// The reader's heading reaches the mirror a frame or two after its page.
const showsHeader = (page, text) => page.waitForFunction((t) =>
  document.querySelector('#mirror [data-name="Textcomp0"]')?.textContent.trim() === t, text);

// A context whose requests for `held` wait for release(); asked lists them.
async function holding(held) {
  const context = await env.browser.newContext(phone);
  let release;
  const gate = new Promise((r) => { release = r; });
  const asked = [];
  await context.route(held, async (route) => {
    asked.push(new URL(route.request().url()).pathname);
    await gate;
    await route.continue();
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  return { context, page, errors, asked, release };
}

test("phone: the reader opened before its text, its design or its face arrives waits, then opens", async () => {
  const cases = [
    // [what is held back, a request it makes]
    ["Joshua's text", "**/books/BLIVRE/JOS.json", "/books/BLIVRE/JOS.json"],
    ["the reader's design", "**/pages/pagina1.json", "/pages/pagina1.json"],
    ["the reader's serif", "**/fonts/DejaVuSerif.ttf", "/fonts/DejaVuSerif.ttf"],
  ];
  for (const [what, held, request] of cases) {
    const app = await holding(held);
    const { page } = app;
    await page.goto(env.server.url + "?JOSUE_ADS_FAIL=all");
    await waitReady(page);
    await tap(page, "Buttonget");  // "Continuar leitura"
    await said(page, "Carregando…");
    assert.equal(await page.evaluate(() => document.getElementById("mirror").dataset.page), "inicio", what + ": still home");
    assert.ok(app.asked.includes(request), what + " was asked for");
    app.release();
    await waitPage(page, "pagina1");
    await showsHeader(page, "Josué 1");
    assert.deepEqual(app.errors, [], what);
    await app.context.close();
  }
});

test("phone: a text that cannot be fetched says so, and the next opening asks again", async () => {
  const context = await env.browser.newContext(phone);
  let fail = true;
  await context.route("**/books/BLIVRE/JOS.json", (route) => fail ? route.abort() : route.continue());
  const page = await context.newPage();
  await page.goto(env.server.url + "?JOSUE_ADS_FAIL=all");
  await waitReady(page);
  await tap(page, "Buttonget");
  await said(page, "Livro não carregado: verifique a conexão");
  assert.equal(await page.evaluate(() => document.getElementById("mirror").dataset.page), "inicio");
  fail = false;
  await openChapter(page, 5);
  await context.close();
});

test("phone: a start on the reader by its address fetches what it reads first, and it all opens offline later", async () => {
  const app = await holding("**/books/BLIVRE/JOS.json");
  const { page, context } = app;
  // Every page the mirror names, from the first on.
  await context.addInitScript(() => {
    window.__pages = [];
    document.addEventListener("DOMContentLoaded", () => {
      const m = document.getElementById("mirror");
      new MutationObserver(() => {
        if (m.dataset.page && window.__pages.at(-1) !== m.dataset.page) window.__pages.push(m.dataset.page);
      }).observe(m, { attributes: true, attributeFilter: ["data-page"] });
    });
  });
  await page.goto(env.server.url + "?JOSUE_ADS_FAIL=all&page=pagina1");
  while (!app.asked.includes("/books/BLIVRE/JOS.json")) await new Promise((r) => setTimeout(r, 50));
  app.release();
  await waitPage(page, "pagina1");
  await showsHeader(page, "Josué 1");
  assert.deepEqual(await page.evaluate(() => window.__pages), ["pagina1"], "the first page shown is the reader");
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => {
    const keys = (await caches.keys()).filter((k) => k.startsWith("josue-"));
    if (keys.length !== 1) return false;
    const urls = (await (await caches.open(keys[0])).keys()).map((r) => new URL(r.url).pathname);
    return ["/books/BLIVRE/JOS.json", "/pages/pagina1.json", "/pages/busca.json", "/fonts/DejaVuSerif.ttf"]
      .every((u) => urls.includes(u));
  });
  await context.setOffline(true);
  await page.reload();
  await waitPage(page, "pagina1");
  await showsHeader(page, "Josué 1");
  await page.goto(env.server.url + "?JOSUE_ADS_FAIL=all");
  await waitReady(page);
  await tap(page, "ButtonMenu");
  await tap(page, "ButtonBuscar");
  await waitPage(page, "busca");
  await context.setOffline(false);
  assert.deepEqual(app.errors, []);
  await context.close();
});
