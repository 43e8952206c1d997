// axe-core's audit of the page in every state a reader meets: each page,
// each panel and overlay, each theme. A state is reached as a reader reaches
// it (through the mirror, as a screen reader's activation does), the app is
// then held still, and the whole document must show no violation.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import { siteAndBrowser, done, openApp, phone, desktop, waitPage, passAdInterval } from "./harness.mjs";

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const env = siteAndBrowser();

const el = (page, name) => page.locator(`#mirror [data-name="${name}"]`).first();
const shown = (page, name) => page.waitForFunction((n) => document.querySelector(`#mirror [data-name="${n}"]`), name);
async function press(page, name) {
  await shown(page, name);
  await el(page, name).dispatchEvent("click");
}
async function chapter(page, n) {
  await el(page, "InputFieldprocurar").focus();
  await page.keyboard.type(String(n));
  await page.keyboard.press("Enter");
  await waitPage(page, "pagina1");
  await page.waitForFunction((c) => document.querySelector('#mirror [data-name="Textcomp0"]')?.textContent.trim() === `Josué ${c}`, n);
}
async function menu(page) {
  await press(page, "ButtonMenu");
  await page.waitForFunction(() => document.querySelector("#mirror > [role=dialog]"));
}
// From the menu: a theme chosen on the "Leitura" page, then back home.
async function theme(page, tile) {
  await menu(page);
  await press(page, "ButtonLeituramenu");
  await waitPage(page, "leitura");
  await press(page, tile);
  await page.waitForTimeout(200);
  await press(page, "Buttonvoltarleitura");
  await waitPage(page, "inicio");
}
async function selecting(page) {
  await chapter(page, 2);
  await press(page, "Buttoncompartilhar");
  await page.getByRole("option", { name: /^2 / }).waitFor();
}
async function selected(page) {
  await selecting(page);
  await page.getByRole("option", { name: /^2 / }).dispatchEvent("click");
  await shown(page, "ButtonDestacar");
}

// Each state: how a reader gets there, on which device, with which ads.
const STATES = [
  { name: "home", reach: async () => {} },
  { name: "home on a desktop", device: desktop, reach: async () => {} },
  { name: "reader", reach: (p) => chapter(p, 1) },
  { name: "reader on a desktop", device: desktop, reach: (p) => chapter(p, 1) },
  { name: "reader's go-to panel", reach: async (p) => { await chapter(p, 1); await press(p, "Buttonprocurar"); await shown(p, "InputField"); } },
  { name: "reader choosing verses to share", reach: selecting },
  { name: "reader with a verse selected: the selection's bar", reach: selected },
  { name: "highlight picker", reach: async (p) => { await selected(p); await press(p, "ButtonDestacar"); await shown(p, "Destaqueamarelo"); } },
  { name: "side menu open", reach: menu },
  { name: "translations' choice", reach: async (p) => { await menu(p); await press(p, "ButtonTraducao"); await shown(p, "ButtonTraducaoTB"); } },
  { name: "search with results", reach: async (p) => {
    await menu(p); await press(p, "ButtonBuscar"); await waitPage(p, "busca");
    await p.locator("#mirror input").first().focus();
    await p.keyboard.type("Josué");
    await p.keyboard.press("Enter");
    await p.waitForFunction(() => /\d/.test(document.querySelector('#mirror [data-name="Textcontagem"]')?.textContent || ""));
  } },
  { name: "\"Leitura\" page", reach: async (p) => { await menu(p); await press(p, "ButtonLeituramenu"); await waitPage(p, "leitura"); } },
  { name: "\"Capítulos\" page", reach: async (p) => { await press(p, "ButtonCapitulos"); await waitPage(p, "capitulos"); } },
  { name: "night mode, home", reach: async (p) => { await menu(p); await press(p, "ButtonNoturno");
    await p.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonNoturno"]')?.getAttribute("aria-pressed") === "true"); } },
  { name: "night mode, reader", reach: async (p) => { await theme(p, "ButtonTemaNoturno"); await chapter(p, 1); } },
  { name: "sépia, reader", reach: async (p) => { await theme(p, "ButtonTemaSepia"); await chapter(p, 1); } },
  { name: "black, reader", reach: async (p) => { await theme(p, "ButtonTemaPreto"); await chapter(p, 1); } },
  { name: "black, \"Leitura\" page", reach: async (p) => { await theme(p, "ButtonTemaPreto"); await menu(p); await press(p, "ButtonLeituramenu"); await waitPage(p, "leitura"); } },
  { name: "listen button (no voice in this browser)", reach: async (p) => { await chapter(p, 1); await press(p, "Buttonouvir"); await p.waitForTimeout(300); } },
  { name: "loading ring", reach: async (p) => {
    await chapter(p, 3); await passAdInterval(p); await press(p, "Buttonright");
    await p.waitForFunction(() => document.querySelector("#mirror > [role=dialog]")?.getAttribute("aria-label") === "Carregando");
  } },
  { name: "interstitial", query: "?JOSUE_ADS_FAIL=banner&JOSUE_ADS_DELAY=0", reach: async (p) => {
    await chapter(p, 3); await passAdInterval(p); await press(p, "Buttonright");
    await p.getByRole("button", { name: "Fechar anúncio", exact: true }).waitFor({ timeout: 10000 });
  } },
  { name: "banner", query: "?JOSUE_ADS_FAIL=interstitial&JOSUE_ADS_DELAY=0", reach: async (p) => { await chapter(p, 1); await p.waitForTimeout(500); } },
  { name: "daniel", query: "?JOSUE_ADS_FAIL=all&page=daniel", reach: (p) => waitPage(p, "daniel") },
  { name: "eclesiastes", query: "?JOSUE_ADS_FAIL=all&page=eclesiastes", reach: (p) => waitPage(p, "eclesiastes") },
  { name: "closed: \"Josué foi fechado\"", reach: async (p) => { await p.keyboard.press("Escape"); await p.locator("#closed:not([hidden])").waitFor(); } },
];

// The violations as a reader of the failure wants them: rule, what it says,
// and the elements (their HTML cut short).
function describe(violations) {
  return violations.map((v) => `${v.id} (${v.impact}): ${v.help}\n` +
    v.nodes.slice(0, 5).map((n) => `    ${n.html.slice(0, 160)}\n      ${n.failureSummary.replace(/\n/g, " ")}`).join("\n")).join("\n");
}

for (const state of STATES) {
  test(`axe: no violation in ${state.name}`, async () => {
    const app = await openApp(env.browser, env.server.url, state.device ?? phone, { query: state.query });
    const { page } = app;
    await state.reach(page);
    await page.waitForTimeout(250);  // the mirror catches up with the last frame
    // Held still: no step runs while axe reads the document.
    await page.evaluate(() => { window.Module._josue_step = () => 0; });
    await page.addScriptTag({ content: axeSource });
    const violations = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ["violations"] })).violations);
    assert.equal(violations.length, 0, describe(violations));
    await done(app);
  });
}
