// The accessible mirror as a screen reader and a keyboard use it: fields
// that are real text boxes, overlays that take the page over, states spoken,
// the whole chapter reachable, and no dead page after quitting.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, phone, desktop, mirror, waitPage, waitReady, passAdInterval } from "./harness.mjs";

const env = siteAndBrowser();
const open = (device, opts) => openApp(env.browser, env.server.url, device, opts);
const el = (page, name) => page.locator(`#mirror [data-name="${name}"]`).first();
const appField = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._josue_focus())));
const waitText = (page, name, want) => page.waitForFunction(([n, w]) =>
  document.querySelector(`#mirror [data-name="${n}"]`)?.textContent.trim() === w, [name, want]);

// A chapter typed straight into the mirror's text box, as a screen reader or a
// keyboard user does: no tap on the canvas.
async function openChapterByMirror(page, n) {
  await el(page, "InputFieldprocurar").focus();
  await page.keyboard.type(String(n));
  await page.keyboard.press("Enter");
  await waitPage(page, "pagina1");
  await waitText(page, "Textcomp0", `Josué ${n}`);
}

test("fields are text boxes named by purpose: typed directly, text and caret in step with the app's field", async () => {
  const app = await open(phone);
  const { page } = app;
  const box = el(page, "InputFieldprocurar");
  assert.deepEqual(await box.evaluate((e) => ({ tag: e.tagName, mode: e.inputMode, name: e.getAttribute("aria-label") })),
                   { tag: "INPUT", mode: "numeric", name: "Número do capítulo" });
  assert.equal(await page.getByRole("textbox", { name: "Número do capítulo" }).count(), 1);
  await box.focus();
  assert.equal((await appField(page)).name, "InputFieldprocurar", "focusing the box focuses the app's field");
  await page.keyboard.type("4");
  await page.keyboard.press("Home");
  await page.keyboard.type("1");
  await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._josue_focus())).text === "14");
  assert.equal((await appField(page)).caret, 1, "the app's caret where the box has it");
  await page.keyboard.press("Enter");
  await waitPage(page, "pagina1");
  await waitText(page, "Textcomp0", "Josué 14");

  // The reader's go-to panel: its field says what it is for, and the app's
  // clearing of it reaches the box.
  const go = page.getByRole("button", { name: "Ir para capítulo", exact: true });
  assert.equal(await go.getAttribute("aria-expanded"), "false");
  await go.dispatchEvent("click");
  await page.waitForFunction(() => document.querySelector('#mirror input[data-name="InputField"]'));
  assert.equal(await go.getAttribute("aria-expanded"), "true");
  const panelBox = el(page, "InputField");
  assert.equal(await panelBox.getAttribute("aria-label"), "Número do capítulo");
  assert.equal(await panelBox.inputValue(), "");
  await panelBox.focus();
  await page.keyboard.type("20");
  await page.keyboard.press("Enter");
  await waitText(page, "Textcomp0", "Josué 20");
  await done(app);
});

test("the whole chapter is in the mirror: a list in reading order under its heading; a find scrolls the app, the mirror follows", async () => {
  const app = await open(desktop);
  const { page } = app;
  await openChapterByMirror(page, 3);
  const shape = await page.evaluate(() => {
    const list = document.querySelector('#mirror [data-name="PanelScroolView"]');
    const items = [...list.querySelectorAll("ol > li")];
    return { heading: list.querySelector("h1")?.textContent.trim(), n: items.length,
             numbers: items.map((li) => Number(li.textContent.split(" ")[0])),
             hidden: items.filter((li) => getComputedStyle(li).display === "none").length,
             last: items.at(-1).textContent };
  });
  assert.equal(shape.heading, "Josué 3");
  assert.ok(shape.n >= 15, `every verse of the chapter, not only those on screen (${shape.n})`);
  assert.deepEqual(shape.numbers, shape.numbers.map((_, k) => k + 1), "verses in reading order");
  assert.equal(shape.hidden, 0, "laid out, not display: none");
  assert.equal(await page.evaluate(() => Module._josue_scroll_top()), 0);

  // Find-in-page moves to a word of the last verse: the app scrolls there.
  const words = shape.last.split(" ").slice(1, 5).join(" ");
  assert.ok(await page.evaluate((w) => window.find(w, false, false, true), words), `found "${words}"`);
  await page.waitForFunction(() => Module._josue_scroll_top() > 100);
  const lastOnScreen = await page.evaluate(() => {
    const list = document.querySelector('#mirror [data-name="PanelScroolView"]').getBoundingClientRect();
    const li = [...document.querySelectorAll('#mirror [data-name="PanelScroolView"] ol > li')].at(-1).getBoundingClientRect();
    return li.top >= list.top - 1 && li.top < list.bottom;
  });
  assert.ok(lastOnScreen, "the found verse is on screen");

  // The app's own scroll: the list keeps up within a frame or two.
  await page.keyboard.press("Home");
  const lag = await page.evaluate(() => new Promise((resolve) => {
    const list = document.querySelector('#mirror [data-name="PanelScroolView"]');
    const unit = () => list.getBoundingClientRect().height /
      (list._item ? list._item.rect[3] : 1);
    let behind = 0, worst = 0, frames = 0, moved = false;
    const tick = () => {
      const app = Module._josue_scroll_top() * unit();
      const off = Math.abs(app - list.scrollTop);
      if (app > 1) moved = true;
      behind = off > 2 ? behind + 1 : 0;
      worst = Math.max(worst, behind);
      if (++frames < 90) requestAnimationFrame(tick); else resolve({ worst, moved });
    };
    requestAnimationFrame(tick);
  }));
  assert.ok(lag.worst <= 2, `the mirror was behind the app for ${lag.worst} frames in a row`);
  await done(app);
});

test("states: the night switch is pressed or not, selected verses are selected, toasts are spoken", async () => {
  const app = await open(phone, { context: { permissions: ["clipboard-read", "clipboard-write"] } });
  const { page } = app;
  await page.evaluate(() => { delete Navigator.prototype.share; delete navigator.share; });
  await page.getByRole("button", { name: "Menu", exact: true }).dispatchEvent("click");
  const night = page.getByRole("button", { name: "Modo noturno", exact: true });
  await night.waitFor();
  assert.equal(await night.getAttribute("aria-pressed"), "false");
  await night.dispatchEvent("click");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonNoturno"]')?.getAttribute("aria-pressed") === "true");
  await page.getByRole("button", { name: "Fechar menu", exact: true }).dispatchEvent("click");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="InputFieldprocurar"]'));

  await openChapterByMirror(page, 2);
  await page.getByRole("button", { name: "Compartilhar", exact: true }).dispatchEvent("click");
  const verse2 = page.getByRole("option", { name: /^2 / });
  await verse2.waitFor();
  assert.equal(await verse2.getAttribute("aria-selected"), "false");
  await verse2.dispatchEvent("click");
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="Textcomp2"]')?.getAttribute("aria-selected") === "true");
  assert.equal(await page.getByRole("option", { selected: true }).count(), 1);
  assert.equal(await page.getByRole("listbox").getAttribute("aria-multiselectable"), "true");
  await page.getByRole("button", { name: "Enviar versículos", exact: true }).dispatchEvent("click");
  await page.waitForFunction(() => document.getElementById("live").textContent === "Texto copiado");
  assert.equal(await page.locator("#live").getAttribute("aria-live"), "polite");
  await done(app);
});

test("an overlay takes the mirror over: the interstitial and its close square, focus moved in and given back", async () => {
  const app = await open(phone, { query: "?JOSUE_ADS_FAIL=banner&JOSUE_ADS_DELAY=0" });
  const { page } = app;
  await openChapterByMirror(page, 3);
  await passAdInterval(page);
  const next = page.getByRole("button", { name: "Próximo capítulo", exact: true });
  await next.focus();
  await page.keyboard.press("Enter");
  const close = page.getByRole("button", { name: "Fechar anúncio", exact: true });
  await close.waitFor({ timeout: 10000 });
  const shown = await page.evaluate(() => ({
    dialog: document.querySelector("#mirror > [role=dialog]")?.getAttribute("aria-label"),
    others: [...document.querySelectorAll("#mirror [data-name]")].filter((e) => !e.closest("[role=dialog]")).length,
    focused: document.activeElement?.getAttribute("aria-label"),
  }));
  assert.deepEqual(shown, { dialog: "Anúncio", others: 0, focused: "Fechar anúncio" });
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.activeElement?.dataset.name === "Buttonright", null, { timeout: 10000 });
  assert.equal(await page.evaluate(() => document.querySelector("#mirror [role=dialog]")), null);
  await waitText(page, "Textcomp0", "Josué 4");
  await done(app);
});

test("keys: Enter and Space press a focused button, whose ring shows at its place over the canvas", async () => {
  const app = await open(desktop);
  const { page } = app;
  await openChapterByMirror(page, 3);
  const next = page.getByRole("button", { name: "Próximo capítulo", exact: true });
  await page.waitForTimeout(300);
  await next.focus();
  await page.keyboard.press("Enter");
  await waitText(page, "Textcomp0", "Josué 4");
  await next.focus();
  await page.keyboard.press(" ");
  await waitText(page, "Textcomp0", "Josué 5");
  const ring = await next.evaluate((e) => {
    const s = getComputedStyle(e), r = e.getBoundingClientRect();
    return { style: s.outlineStyle, width: parseFloat(s.outlineWidth), focused: document.activeElement === e,
             x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  assert.equal(ring.focused, true);
  assert.equal(ring.style, "solid");
  assert.ok(ring.width >= 2);
  // Where the canvas shows the button: a click there presses it too.
  await page.mouse.click(ring.x, ring.y);
  await waitText(page, "Textcomp0", "Josué 6");
  await done(app);
});

test("quitting on the home page with nowhere to go back to leaves a page that opens the app again", async () => {
  const app = await open(phone);
  const { page } = app;
  await page.keyboard.press("Escape");
  const again = page.getByRole("button", { name: "Abrir de novo", exact: true });
  await again.waitFor({ timeout: 5000 });
  assert.match(await page.locator("#closed").textContent(), /Josué foi fechado/);
  await again.click();
  await waitReady(page);
  await waitPage(page, "inicio");
  assert.equal(await page.evaluate(() => document.getElementById("closed").hidden), true);
  await done(app);
});

test("the page can be zoomed; the canvas keeps its own gestures", async () => {
  const app = await open(phone);
  const { page } = app;
  const r = await page.evaluate(() => ({
    viewport: document.querySelector("meta[name=viewport]").content,
    touch: getComputedStyle(document.getElementById("canvas")).touchAction,
  }));
  assert.doesNotMatch(r.viewport, /user-scalable\s*=\s*no|maximum-scale/);
  assert.equal(r.touch, "none");
  await done(app);
});
