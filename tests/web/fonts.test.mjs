// OpenDyslexic on the web: no part of a first visit; chosen on "Leitura",
// it is fetched, the reader draws with it, and it is kept for reading
// offline with the stored choice.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, phone, tap, waitPage, openChapter } from "./harness.mjs";

const env = siteAndBrowser();

// The tile's caption reaching the mirror.
const caption = (page, text) => page.waitForFunction((t) =>
  document.querySelector('#mirror [data-name="ButtonLetraDislexia"]')?.textContent.trim() === t, text);
const canvas = (page) => page.locator("#canvas").screenshot();
// The reader at rest on chapter 1, as its canvas shows it.
async function readerShot(page) {
  await openChapter(page, 1);
  await page.waitForTimeout(800);
  const shot = await canvas(page);
  await page.keyboard.press("Escape");
  await waitPage(page, "inicio");
  return shot;
}

test("phone: OpenDyslexic is fetched only when chosen, the reader draws with it, and offline it stays", async () => {
  const app = await openApp(env.browser, env.server.url, phone);
  const { page, context } = app;
  const asked = [];
  context.on("request", (r) => { if (new URL(r.url()).pathname.startsWith("/fonts/OpenDyslexic")) asked.push(new URL(r.url()).pathname); });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => (await caches.keys()).length === 1 &&
    (await (await caches.open((await caches.keys())[0])).keys()).length >= 8);
  const serif = await readerShot(page);
  assert.deepEqual(asked, [], "a first visit fetches no face of the choice");

  await tap(page, "ButtonMenu");
  await page.waitForTimeout(700);  // the menu slides in
  await tap(page, "ButtonLeituramenu");
  await waitPage(page, "leitura");
  await caption(page, "OpenDyslexic");  // offered
  await tap(page, "ButtonLetraDislexia");
  await page.waitForFunction(() => JSON.parse(localStorage.getItem("josue.settings") || "{}").font === "dyslexic");
  await caption(page, "OpenDyslexic");
  assert.ok(asked.includes("/fonts/OpenDyslexic-Regular.otf"), "choosing it fetched it: " + asked.join(" "));
  await tap(page, "Buttonvoltarleitura");
  await waitPage(page, "inicio");
  const dyslexic = await readerShot(page);
  assert.notDeepEqual(dyslexic, serif, "the reader draws in another face");

  await page.waitForFunction(async () => {
    const keys = (await caches.keys()).filter((k) => k.startsWith("josue-"));
    return keys.length === 1 && (await (await caches.open(keys[0])).keys())
      .some((r) => new URL(r.url).pathname === "/fonts/OpenDyslexic-Regular.otf");
  });
  await context.setOffline(true);
  await page.reload();
  await waitPage(page, "inicio");
  const offline = await readerShot(page);
  await context.setOffline(false);
  assert.notDeepEqual(offline, serif, "offline, the stored choice still draws in it");
  await done(app);
});
