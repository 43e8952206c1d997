// The reader's own marks on the web page: the selection's actions.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, phone, mirror, tap, waitPage, openChapter } from "./harness.mjs";

const env = siteAndBrowser();
const open = (device, opts) => openApp(env.browser, env.server.url, device, opts);

async function tapAndWait(page, name) {
  await tap(page, name);
  await page.waitForTimeout(150);
}

test("phone: the selection's actions have their spoken names; \"Copiar\" puts what a send would share on the clipboard and ends the selection", async () => {
  const app = await open(phone, { context: { permissions: ["clipboard-read", "clipboard-write"] } });
  const { page } = app;
  await openChapter(page, 2);
  for (const name of ["Buttoncompartilhar", "Textcomp3", "Textcomp1"]) await tapAndWait(page, name);
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonCopiar"]'));
  const items = (await mirror(page)).items;
  const spoken = {
    ButtonDestacar: "Destacar",
    ButtonAnotar: "Anotar",
    ButtonCopiar: "Copiar",
    ButtonMarcarversiculo: "Marcar versículo",
  };
  for (const [name, label] of Object.entries(spoken))
    assert.equal(items.find((i) => i.name === name)?.label, label, `${name} has its spoken name`);
  await tapAndWait(page, "ButtonCopiar");
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(copied, /^3 [^]*\n1 [^]*\n\n {2}Josué 2 \n$/);
  await page.waitForFunction(() => !document.querySelector('#mirror [data-name="ButtonCopiar"]'));
  await done(app);
});

const appField = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._josue_focus())));
const verseLabel = async (page, name) => (await mirror(page)).items.find((i) => i.name === name)?.label.trim();

test("phone: a note is written in a real text area in step with the app's field, and the verse then says so", async () => {
  const app = await open(phone);
  const { page } = app;
  await openChapter(page, 2);
  for (const name of ["Buttoncompartilhar", "Textcomp3"]) await tapAndWait(page, name);
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonAnotar"]'));
  await tapAndWait(page, "ButtonAnotar");
  await waitPage(page, "nota");
  const box = page.locator('#mirror textarea[data-name="InputFieldnota"]');
  await box.waitFor();
  assert.equal(await box.getAttribute("aria-label"), "Nota");
  await page.waitForFunction(() => document.activeElement?.matches('#mirror textarea[data-name="InputFieldnota"]'));
  await page.keyboard.type("um");
  await page.keyboard.press("Enter");
  await page.keyboard.type("dois");
  await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._josue_focus())).text === "um\ndois");
  assert.equal(await box.inputValue(), "um\ndois", "Enter is a new line in the box too");
  assert.equal((await appField(page)).caret, 7, "the app's caret where the box has it");
  await page.getByRole("button", { name: "Concluído", exact: true }).dispatchEvent("click");
  await waitPage(page, "pagina1");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Notamarca3"]'));
  assert.equal(await verseLabel(page, "Notamarca3"), "Nota do versículo 3");
  assert.match(await verseLabel(page, "Textcomp3"), /, com nota$/);
  await done(app);
});

test("phone: the mirror names a highlight's colour after the verse", async () => {
  const app = await open(phone);
  const { page } = app;
  await openChapter(page, 2);
  for (const name of ["Buttoncompartilhar", "Textcomp1"]) await tapAndWait(page, name);
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonDestacar"]'));
  await tapAndWait(page, "ButtonDestacar");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Destaqueamarelo"]'));
  await tapAndWait(page, "Destaqueamarelo");
  await page.waitForFunction(() => /, destacado em amarelo$/.test(
    document.querySelector('#mirror [data-name="Textcomp1"]')?.textContent.trim() ?? ""));
  assert.doesNotMatch(await verseLabel(page, "Textcomp2"), /destacado/);
  await done(app);
});
