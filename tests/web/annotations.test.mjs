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

test("phone: \"Copiar\" puts what a send would share on the clipboard and ends the selection", async () => {
  const app = await open(phone, { context: { permissions: ["clipboard-read", "clipboard-write"] } });
  const { page } = app;
  await openChapter(page, 2);
  for (const name of ["Buttoncompartilhar", "Textcomp3", "Textcomp1"]) await tapAndWait(page, name);
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonCopiar"]'));
  const bar = (await mirror(page)).items.find((i) => i.name === "ButtonCopiar");
  assert.equal(bar?.label, "Copiar", "the bar's button has its spoken name");
  await tapAndWait(page, "ButtonCopiar");
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(copied, /^3 [^]*\n1 [^]*\n\n {2}Josué 2 \n$/);
  await page.waitForFunction(() => !document.querySelector('#mirror [data-name="ButtonCopiar"]'));
  await done(app);
});
