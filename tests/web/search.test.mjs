// The book search, the translation switch and the reading keys in a real
// browser: the same shared code as on the other hosts, through the page's
// HTML input, its storage and its keyboard.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, phone, desktop, mirror, tap, waitPage, waitReady, openChapter } from "./harness.mjs";

const env = siteAndBrowser();

const item = async (page, name) => (await mirror(page)).items.find((i) => i.name === name);
const waitText = (page, name, want) => page.waitForFunction(([n, w]) =>
  document.querySelector(`#mirror [data-name="${n}"]`)?.textContent.trim() === w, [name, want]);
// The menu's translation button opens the choices; a tap takes one.
async function choose(page, version) {
  await tap(page, "ButtonTraducao");
  await page.waitForFunction((n) => document.querySelector(`#mirror [data-name="${n}"]`), "ButtonTraducao" + version);
  await tap(page, "ButtonTraducao" + version);
}
// The reader's verse rows on screen (the mirror holds the whole chapter), top first.
async function verses(page) {
  const m = await mirror(page);
  const view = m.items.find((i) => i.name === "PanelScroolView").rect;
  return m.items.filter((i) => /^Textcomp[1-9]/.test(i.name) && i.rect.y + i.rect.height > view.y + 1)
    .sort((a, b) => a.rect.y - b.rect.y);
}

// The menu is a dialog in the mirror: its own close control slides it shut.
async function closeMenu(page) {
  await page.getByRole("button", { name: "Fechar menu", exact: true }).dispatchEvent("click");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Autor"]'));
}

async function openMenu(page) {
  await tap(page, "ButtonMenu");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonTraducao"]'));
  await page.waitForTimeout(600);  // the menu slides in
}

test("phone: words typed into the real input list verses; a result opens its chapter with the verse at the top", async () => {
  const app = await openApp(env.browser, env.server.url, phone);
  const { page } = app;
  await openMenu(page);
  await tap(page, "ButtonBuscar");
  await waitPage(page, "busca");
  // A screen reader hears what the page is for, not a chapter number.
  assert.match((await item(page, "InputFieldbusca")).label, /^Buscar no livro/);
  assert.equal((await item(page, "Buttonvoltar")).label, "Voltar");
  await tap(page, "InputFieldbusca");
  await page.waitForFunction(() => document.activeElement?.matches("#mirror input"));
  const field = await page.evaluate(() => {
    const f = document.activeElement;
    return { type: f.type, mode: f.inputMode, name: f.getAttribute("aria-label") };
  });
  assert.deepEqual(field, { type: "search", mode: "text", name: "Buscar no livro" }, "the text keyboard, not the number pad");

  await page.keyboard.type("jeric");  // a word's beginning, without its accent
  await page.waitForFunction(() => /^\d+ versículos$/.test(
    document.querySelector('#mirror [data-name="Textcontagem"]')?.textContent.trim() ?? ""));
  const count = Number((await item(page, "Textcontagem")).text.trim().split(" ")[0]);
  assert.ok(count > 1, `${count} verses found`);
  const result = await item(page, "Resultado1");
  const ref = /^Josué (\d+):(\d+) /.exec(result.label);
  assert.ok(ref, `a result starts with its reference: ${result.label}`);
  assert.match(result.label, /jeric/i, "the result holds the word");

  // Enter in the search field closes the keyboard and stays on the page, as
  // Enter in the window's field does (the field has no button to press).
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => !document.activeElement?.matches("#mirror input") &&
    !document.querySelector("#mirror input.shown"));
  assert.equal((await mirror(page)).page, "busca");

  await tap(page, "Resultado1");
  await waitPage(page, "pagina1");
  await page.waitForTimeout(600);
  // The found verse on screen (at the top, or under the chapter's title
  // when it fits on the first screen).
  const shown = await verses(page);
  const found = shown.find((v) => v.text.trim().startsWith(`${ref[2]} `));
  assert.ok(found, `verse ${ref[2]} on screen, not only: ${shown.map((v) => v.text.slice(0, 8)).join(" | ")}`);
  assert.ok(found.rect.y + found.rect.height <= page.viewportSize().height, "whole on screen");
  assert.ok(result.label.includes(found.text.trim().slice(ref[2].length + 1, ref[2].length + 30)), "the same verse as the result");
  await page.keyboard.press("Home");
  await waitText(page, "Textcomp0", `Josué ${ref[1]}`);
  await done(app);
});

test("phone: the translation switch fetches the other texts, the credit line follows, and the choice survives a reload", async () => {
  const app = await openApp(env.browser, env.server.url, phone);
  const { page } = app;
  const fetched = [];
  page.on("request", (r) => { if (new URL(r.url()).pathname.includes("/texts/")) fetched.push(new URL(r.url()).pathname); });
  assert.equal((await item(page, "Autor")).text.trim(), "Bíblia Livre");
  await openChapter(page, 1);
  const livre = (await item(page, "Textcomp1")).text;
  await page.keyboard.press("Escape");
  await waitPage(page, "inicio");
  assert.deepEqual(fetched, [], "the first visit does not fetch the other translation");

  await openMenu(page);
  await choose(page, "TB");
  await waitText(page, "ButtonTraducao", "Tradução Brasileira");
  await closeMenu(page);
  await waitText(page, "Autor", "Tradução Brasileira");
  assert.ok(fetched.length > 0 && fetched.every((p) => p.includes("/texts/TB/")), "only the chosen one: " + fetched.join(" "));
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem("josue.settings"))), { translation: "TB" });

  await page.reload();
  await waitReady(page);
  assert.equal((await item(page, "Autor")).text.trim(), "Tradução Brasileira", "the stored choice at start");
  await openChapter(page, 1);
  const brasileira = (await item(page, "Textcomp1")).text;
  assert.ok(brasileira.startsWith("1 ") && brasileira !== livre, "the reader shows the other translation");
  await page.keyboard.press("Escape");
  await waitPage(page, "inicio");

  // And back: the packed translation needs no fetch.
  await openMenu(page);
  await choose(page, "BLIVRE");
  await waitText(page, "ButtonTraducao", "Bíblia Livre");
  await closeMenu(page);
  await waitText(page, "Autor", "Bíblia Livre");
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem("josue.settings"))), { translation: "BLIVRE" });

  // A damaged stored choice: the default, and the value kept aside.
  await page.evaluate(() => localStorage.setItem("josue.settings", "{not json"));
  await page.reload();
  await waitReady(page);
  assert.equal((await item(page, "Autor")).text.trim(), "Bíblia Livre");
  const kept = await page.evaluate(() => [localStorage.getItem("josue.settings"), localStorage.getItem("josue.settings.damaged-1")]);
  assert.deepEqual(kept, [null, "{not json"]);
  await done(app);
});

test("desktop: Down and Up scroll a line, Space most of a screen, as in the window", async () => {
  const app = await openApp(env.browser, env.server.url, desktop);
  const { page } = app;
  await openChapter(page, 3);
  await page.waitForTimeout(400);
  const y = async () => (await item(page, "Textcomp1"))?.rect.y ?? -Infinity;
  const settled = async () => {
    // The mirror follows a scroll once it has stopped.
    let last = await y();
    for (;;) {
      await page.waitForTimeout(300);
      const now = await y();
      if (now === last) return now;
      last = now;
    }
  };
  const y0 = await settled();
  await page.keyboard.press("ArrowDown");
  const line = y0 - await settled();
  assert.ok(line > 10 && line < 150, `Down moves the text up by a line or so (${line} px)`);
  await page.keyboard.press("ArrowUp");
  assert.equal(await settled(), y0, "Up takes it back");
  const height = page.viewportSize().height;
  await page.keyboard.press("Space");
  await page.waitForFunction((y) => {
    const e = document.querySelector('#mirror [data-name="Textcomp1"]');
    return !e || e.getBoundingClientRect().y < y - 300;
  }, y0);
  const row = await item(page, "Textcomp1");
  assert.ok(!row || y0 - row.rect.y > height / 2, "Space moves more than half the screen");
  await done(app);
});
