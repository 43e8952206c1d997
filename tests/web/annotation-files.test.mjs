// The exchange file on the web page: "Exportar" downloads it (or offers it
// to the share sheet where the browser shares files), "Importar" takes one
// from the file picker; what it downloads reads back on an empty profile,
// and a file refused changes nothing.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { siteAndBrowser, done, openApp, phone, tap, waitPage, openChapter, mirror } from "./harness.mjs";

const env = siteAndBrowser();
const onPage = { query: "?page=anotacoes&JOSUE_ADS_FAIL=all" };

const said = (page, text) => page.waitForFunction((t) => document.getElementById("live").textContent === t, text);

// The annotations' records in the page's IndexedDB.
const stored = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const r = indexedDB.open("josue");
  r.onerror = () => reject(r.error);
  r.onsuccess = () => {
    const d = r.result;
    if (!d.objectStoreNames.contains("annotations")) { d.close(); resolve([]); return; }
    const q = d.transaction("annotations").objectStore("annotations").getAll();
    q.onsuccess = () => { resolve(q.result); d.close(); };
  };
}));
async function storedCount(page, n) {
  for (let i = 0; i < 50 && (await stored(page)).length !== n; i++) await page.waitForTimeout(100);
  assert.equal((await stored(page)).length, n, "the records in IndexedDB");
}

const cards = async (page) => (await mirror(page)).items.filter((i) => /^Anotacao\d+$/.test(i.name))
  .map((i) => i.label.trim());

// Verse 2 of chapter 2 highlighted green, and the page "Anotações" opened.
async function oneHighlight(app) {
  const { page } = app;
  await openChapter(page, 2);
  await tap(page, "Buttoncompartilhar");
  await tap(page, "Textcomp2");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonDestacar"]'));
  await tap(page, "ButtonDestacar");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Destaqueverde"]'));
  await tap(page, "Destaqueverde");
  await storedCount(page, 1);
  await page.goto(env.server.url + onPage.query);
  await waitPage(page, "anotacoes");
}

const scratch = () => fs.mkdtemp(path.join(os.tmpdir(), "josue-files-"));

test("phone: \"Exportar\" downloads the exchange file, and \"Importar\" reads it back on an empty profile", async () => {
  const from = await openApp(env.browser, env.server.url, phone);
  await oneHighlight(from);
  assert.equal(await from.page.locator('#mirror [data-name="InputFieldarquivo"]').count(), 0, "no path to type");
  const [download] = await Promise.all([from.page.waitForEvent("download"), tap(from.page, "ButtonExportar")]);
  await said(from.page, "1 anotação exportada");
  assert.equal(download.suggestedFilename(), "josue-anotacoes.json");
  const dir = await scratch();
  const file = path.join(dir, "josue-anotacoes.json");
  await download.saveAs(file);
  const doc = JSON.parse(await fs.readFile(file, "utf8"));
  assert.equal(doc.format, "josue-anotacoes");
  assert.equal(doc.version, 1);
  assert.deepEqual(doc.annotations.map(({ book, chapter, verse, kind, colour }) => ({ book, chapter, verse, kind, colour })),
                   [{ book: "JOS", chapter: 2, verse: 2, kind: "highlight", colour: "verde" }]);
  await done(from);

  const to = await openApp(env.browser, env.server.url, phone, onPage);
  assert.deepEqual(await cards(to.page), [], "a new profile holds nothing");
  const [chooser] = await Promise.all([to.page.waitForEvent("filechooser"), tap(to.page, "ButtonImportar")]);
  assert.equal(chooser.isMultiple(), false);
  await chooser.setFiles(file);
  await said(to.page, "1 anotação importada");
  await to.page.waitForFunction(() => document.querySelector('#mirror [data-name="Anotacao0"]'));
  assert.match((await cards(to.page))[0], /^Josué 2:2 · destaque verde/);
  await storedCount(to.page, 1);
  const [record] = await stored(to.page);
  const [exported] = doc.annotations;
  assert.deepEqual([record.created, record.changed], [exported.created, exported.changed], "the times as exported");
  await done(to);
  await fs.rm(dir, { recursive: true });
});

test("phone: a file refused by \"Importar\" changes nothing and says what is wrong", async () => {
  const app = await openApp(env.browser, env.server.url, phone);
  await oneHighlight(app);
  const { page } = app;
  const before = await stored(page);
  const dir = await scratch();
  const cases = [
    ["cut.json", '{"format": "josue-anotacoes", "version": 1, "annotations": [{"book": "JOS"', /^Arquivo recusado: /],
    ["other.json", '{"format": "outro", "version": 1, "annotations": []}',
     /^Arquivo recusado: não é um arquivo de anotações do Josué$/],
  ];
  for (const [name, text, told] of cases) {
    await fs.writeFile(path.join(dir, name), text);
    const [chooser] = await Promise.all([page.waitForEvent("filechooser"), tap(page, "ButtonImportar")]);
    await chooser.setFiles(path.join(dir, name));
    await page.waitForFunction(() => /^Arquivo recusado/.test(document.getElementById("live").textContent));
    assert.match(await page.evaluate(() => document.getElementById("live").textContent), told, name);
    await page.evaluate(() => { document.getElementById("live").textContent = ""; });
    assert.deepEqual(await stored(page), before, name + ": the database as it was");
    assert.equal((await cards(page)).length, 1, name + ": the list as it was");
  }
  await done(app);
  await fs.rm(dir, { recursive: true });
});

test("phone: where the browser shares files, \"Exportar\" offers the file to the share sheet", async () => {
  const app = await openApp(env.browser, env.server.url, phone, {
    init: [() => { navigator.canShare = (data) => Array.isArray(data?.files) && data.files.length === 1; }] });
  await oneHighlight(app);
  const { page } = app;
  let downloaded = false;
  page.on("download", () => { downloaded = true; });
  await tap(page, "ButtonExportar");
  await said(page, "1 anotação exportada");
  const shared = await page.evaluate(async () => {
    const f = window.__shares.at(-1)?.files?.[0];
    return f && { name: f.name, type: f.type, text: await f.text() };
  });
  assert.ok(shared, "the share sheet was given a file");
  assert.equal(shared.name, "josue-anotacoes.json");
  assert.equal(shared.type, "application/json");
  assert.equal(JSON.parse(shared.text).annotations.length, 1);
  assert.equal(downloaded, false, "nothing downloaded beside it");
  await done(app);
});
