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

async function chooseInMenu(page, version) {
  await tap(page, "ButtonMenu");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonTraducao"]'));
  await page.waitForTimeout(600);  // the menu slides in
  await tap(page, "ButtonTraducao");
  await page.waitForFunction((n) => document.querySelector(`#mirror [data-name="${n}"]`), "ButtonTraducao" + version);
  await tap(page, "ButtonTraducao" + version);
  await page.getByRole("button", { name: "Fechar menu", exact: true }).dispatchEvent("click");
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
  const kept = () => page.evaluate(async () => {
    const urls = [];
    for (const k of await caches.keys()) for (const r of await (await caches.open(k)).keys()) urls.push(r.url);
    return urls.filter((u) => u.includes("/texts/ALM1911/"));
  });
  await openChapter(page, 1);
  const livre = await text(page, "Textcomp1");
  await page.keyboard.press("Escape");
  await waitPage(page, "inicio");
  assert.deepEqual(asked, [], "the first visit asks for none of its texts");
  assert.deepEqual(await kept(), [], "nor keeps them");

  await chooseInMenu(page, "ALM1911");
  await waitText(page, "Autor", "Almeida 1911 (domínio público)");
  assert.ok(asked.length > 0, "choosing it fetched its texts");
  await page.waitForFunction(async () => {
    for (const k of await caches.keys())
      if ((await (await caches.open(k)).keys()).some((r) => r.url.includes("/texts/ALM1911/JOS.json"))) return true;
    return false;
  }, null, { timeout: 10000 });
  await openChapter(page, 1);
  const almeida = await text(page, "Textcomp1");
  assert.ok(almeida.startsWith("1 ") && almeida !== livre, "the reader shows the Almeida");
  await page.keyboard.press("Escape");
  await waitPage(page, "inicio");

  // Offline: the stored choice starts the app in the Almeida, from the cache.
  await context.setOffline(true);
  await page.reload();
  await waitReady(page);
  await waitPage(page, "inicio");
  assert.equal(await text(page, "Autor"), "Almeida 1911 (domínio público)");
  await openChapter(page, 1);
  assert.equal(await text(page, "Textcomp1"), almeida, "the Almeida, read offline");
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
  const keptTexts = () => page.evaluate(async () => {
    const urls = [];
    for (const k of await caches.keys()) for (const r of await (await caches.open(k)).keys()) urls.push(r.url);
    return urls.filter((u) => u.includes("/texts/")).length;
  });
  const openChoices = async () => {
    await tap(page, "ButtonMenu");
    await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonTraducao"]'));
    await page.waitForTimeout(600);  // the menu slides in
    await tap(page, "ButtonTraducao");
    await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonGuardarTodas"]'));
  };
  await openChoices();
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
  await openChapter(page, 1);
  const livre = await text(page, "Textcomp1");
  await page.keyboard.press("Escape");
  await waitPage(page, "inicio");

  await context.setOffline(true);
  await page.reload();
  await waitReady(page);
  await waitPage(page, "inicio");
  for (const [version, credit] of [["TB", "Tradução Brasileira"], ["ALM1911", "Almeida 1911 (domínio público)"]]) {
    await chooseInMenu(page, version);
    await waitText(page, "Autor", credit);
    await openChapter(page, 1);
    const verse = await text(page, "Textcomp1");
    assert.ok(verse.startsWith("1 ") && verse !== livre, `${version} read offline`);
    await page.keyboard.press("Escape");
    await waitPage(page, "inicio");
  }
  await context.setOffline(false);
  await done(app);
});
