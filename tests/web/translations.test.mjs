// The third translation on the web: the first visit brings none of its texts
// (neither the page nor the service worker asks for them); choosing it in the
// menu fetches them; from then on it is read offline, the stored choice
// included.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, phone, tap, waitPage, waitReady, openChapter, mirror } from "./harness.mjs";

const env = siteAndBrowser();

const text = async (page, name) => (await mirror(page)).items.find((i) => i.name === name)?.text.trim();
const waitText = (page, name, want) => page.waitForFunction(([n, w]) =>
  document.querySelector(`#mirror [data-name="${n}"]`)?.textContent.trim() === w, [name, want]);

// The menu's choice of translation, opened (a tap waits until the sliding
// menu's button is still).
async function openTranslations(page) {
  await tap(page, "ButtonMenu");
  await tap(page, "ButtonTraducao");
}

async function chooseInMenu(page, version) {
  await openTranslations(page);
  await tap(page, "ButtonTraducao" + version);
  await page.getByRole("button", { name: "Fechar menu", exact: true }).dispatchEvent("click");
}

// The URLs of the offline copy (every cache of the site) whose path holds part.
const keptUrls = (page, part) => page.evaluate(async (p) => {
  const urls = [];
  for (const k of await caches.keys()) for (const r of await (await caches.open(k)).keys()) urls.push(r.url);
  return urls.filter((u) => u.includes(p));
}, part);

// Joshua 1's first verse as the reader shows it, back at the home page after.
async function firstVerse(page) {
  await openChapter(page, 1);
  const verse = await text(page, "Textcomp1");
  await page.keyboard.press("Escape");
  await waitPage(page, "inicio");
  return verse;
}

// The network gone, the app started again (from its offline copy) at home.
async function reloadOffline(page, context) {
  await context.setOffline(true);
  await page.reload();
  await waitReady(page);
  await waitPage(page, "inicio");
}

test("phone: the Almeida 1911 is fetched only when chosen, then read offline", async () => {
  const asked = [];
  const app = await openApp(env.browser, env.server.url, phone);
  const { page, context } = app;
  // Every request of the page and of its service worker.
  context.on("request", (r) => { if (new URL(r.url()).pathname.includes("/texts/ALM1911/")) asked.push(r.url()); });
  await page.evaluate(() => navigator.serviceWorker.ready);
  // The worker has kept what a first visit keeps.
  await page.waitForFunction(async () => (await caches.keys()).length === 1 &&
    (await (await caches.open((await caches.keys())[0])).keys()).length >= 8);
  const livre = await firstVerse(page);
  assert.deepEqual(asked, [], "the first visit asks for none of its texts");
  assert.deepEqual(await keptUrls(page, "/texts/ALM1911/"), [], "nor keeps them");

  await chooseInMenu(page, "ALM1911");
  await waitText(page, "Autor", "Almeida 1911 (domínio público)");
  assert.ok(asked.length > 0, "choosing it fetched its texts");
  for (const until = Date.now() + 10000; (await keptUrls(page, "/texts/ALM1911/JOS.json")).length === 0;) {
    assert.ok(Date.now() < until, "the worker keeps the Almeida's Joshua");
    await page.waitForTimeout(100);
  }
  const almeida = await firstVerse(page);
  assert.ok(almeida.startsWith("1 ") && almeida !== livre, "the reader shows the Almeida");

  // Offline: the stored choice starts the app in the Almeida, from the cache.
  await reloadOffline(page, context);
  assert.equal(await text(page, "Autor"), "Almeida 1911 (domínio público)");
  assert.equal(await firstVerse(page), almeida, "the Almeida, read offline");
  await context.setOffline(false);
  await done(app);
});

// "Guardar todas offline", under the menu's choice of translation: offline
// it says it could not; online it keeps every translation, and an offline
// start can then switch to each of them.
test("phone: the menu's \"Guardar todas offline\" keeps every translation for an offline start", async () => {
  const asked = [];
  const app = await openApp(env.browser, env.server.url, phone);
  const { page, context } = app;
  context.on("request", (r) => { if (new URL(r.url()).pathname.includes("/texts/")) asked.push(new URL(r.url()).pathname); });
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
  const said = () => page.evaluate(() => document.getElementById("live").textContent);
  const waitSaid = (text) => page.waitForFunction((t) => document.getElementById("live").textContent === t, text,
                                                  { timeout: 15000 });
  const keptTexts = async () => (await keptUrls(page, "/texts/")).length;
  await openTranslations(page);
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonGuardarTodas"]'));
  const button = page.locator('#mirror [data-name="ButtonGuardarTodas"]');
  assert.equal(await button.getAttribute("aria-label") ?? await button.textContent(),
               "Guardar todas as traduções para ler offline");

  await context.setOffline(true);
  await tap(page, "ButtonGuardarTodas");
  await waitSaid("Traduções não guardadas: verifique a conexão");
  assert.equal(await keptTexts(), 0, "offline nothing was kept");
  assert.deepEqual(app.errors.filter((e) => !e.includes("net::")), []);
  app.errors.length = 0;  // the browser's own report of the failed fetches

  await context.setOffline(false);
  await tap(page, "ButtonGuardarTodas");
  await waitSaid("Traduções guardadas para ler offline");
  assert.ok(asked.some((p) => p.includes("/texts/TB/")) && asked.some((p) => p.includes("/texts/ALM1911/")),
            "both other translations fetched");
  const kept = await keptTexts();
  assert.ok(kept >= 2, `their texts are in the offline copy (${kept})`);
  assert.notEqual(await said(), "");
  await page.getByRole("button", { name: "Fechar menu", exact: true }).dispatchEvent("click");
  const livre = await firstVerse(page);

  await reloadOffline(page, context);
  for (const [version, credit] of [["TB", "Tradução Brasileira"], ["ALM1911", "Almeida 1911 (domínio público)"]]) {
    await chooseInMenu(page, version);
    await waitText(page, "Autor", credit);
    const verse = await firstVerse(page);
    assert.ok(verse.startsWith("1 ") && verse !== livre, `${version} read offline`);
  }
  await context.setOffline(false);
  await done(app);
});
