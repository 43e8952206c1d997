// The annotations kept in the browser's IndexedDB: across a reload, between
// two tabs of the app, and what happens where the database cannot be had.
import { test } from "node:test";
import assert from "node:assert/strict";
import { siteAndBrowser, done, openApp, phone, tap, waitReady, openChapter } from "./harness.mjs";

const env = siteAndBrowser();

// A verse row's backdrop (at its top left, in the canvas's own pixels):
// a highlight's colour, or the page's.
const backdrop = (page, n) => page.evaluate((k) => {
  const c = document.getElementById("canvas"), s = c.width / c.getBoundingClientRect().width;
  const r = document.querySelector(`#mirror [data-name="Textcomp${k}"]`).getBoundingClientRect();
  return c.getContext("2d").getImageData(Math.round((r.left + 3) * s), Math.round((r.top + 2) * s), 1, 1).data.join();
}, n);
async function waitBackdrop(page, n, want) {
  for (let i = 0; i < 100; i++) {
    if ((await backdrop(page, n)) === want) return;
    await page.waitForTimeout(100);
  }
  assert.equal(await backdrop(page, n), want, `verse ${n}'s backdrop`);
}

async function highlight(page, verses, colour) {
  await tap(page, "Buttoncompartilhar");
  for (const v of verses) {
    await tap(page, `Textcomp${v}`);
    await page.waitForTimeout(100);
  }
  await page.waitForFunction(() => document.querySelector('#mirror [data-name="ButtonDestacar"]'));
  await tap(page, "ButtonDestacar");
  await page.waitForFunction((c) => document.querySelector(`#mirror [data-name="${c}"]`), colour);
  await tap(page, colour);
}

// The records as the page's database holds them (none while the app has
// not made its stores).
const stored = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const r = indexedDB.open("josue");
  r.onerror = () => reject(r.error);
  r.onsuccess = () => {
    const d = r.result;
    if (!d.objectStoreNames.contains("annotations")) {
      d.close();
      resolve([]);
      return;
    }
    const q = d.transaction("annotations").objectStore("annotations").getAll();
    q.onsuccess = () => { resolve(q.result); d.close(); };
  };
}));

test("phone: highlights are kept in IndexedDB across a reload; a record that is no annotation is left out", async () => {
  const app = await openApp(env.browser, env.server.url, phone);
  const { page } = app;
  await openChapter(page, 2);
  const plain = await backdrop(page, 3);
  await highlight(page, [2, 4], "Destaqueverde");
  for (let i = 0; i < 50 && (await stored(page)).length < 2; i++) await page.waitForTimeout(100);
  const green = await backdrop(page, 2);
  assert.notEqual(green, plain, "the highlight is drawn");
  const records = await stored(page);
  assert.deepEqual(records.map((r) => [r.book, r.chapter, r.verse, r.kind, r.colour]),
                   [["JOS", 2, 2, "highlight", "verde"], ["JOS", 2, 4, "highlight", "verde"]]);
  assert.ok(records.every((r) => r.created > 0 && r.changed >= r.created && r.text === ""));
  // Another program's record, not one the app writes: no fault, left out.
  await page.evaluate(() => new Promise((resolve) => {
    const r = indexedDB.open("josue");
    r.onsuccess = () => {
      const t = r.result.transaction("annotations", "readwrite");
      t.objectStore("annotations").put({ book: "JOS", chapter: 2, verse: 3, kind: "glitter", colour: 7 });
      t.oncomplete = () => { r.result.close(); resolve(); };
    };
  }));

  await page.reload();
  await waitReady(page);
  await openChapter(page, 2);
  await waitBackdrop(page, 2, green);
  await waitBackdrop(page, 4, green);
  assert.equal(await backdrop(page, 3), plain);
  // A highlight removed is gone from the database too.
  await highlight(page, [4], "Destaqueremover");
  await waitBackdrop(page, 4, plain);
  await page.waitForTimeout(300);
  assert.deepEqual((await stored(page)).filter((r) => r.kind === "highlight").map((r) => r.verse), [2]);
  await done(app);
});

test("phone: a highlight made in one tab shows in the other", async () => {
  const first = await openApp(env.browser, env.server.url, phone);
  const second = await first.context.newPage();
  const errors = [];
  second.on("pageerror", (e) => errors.push(String(e)));
  await second.goto(env.server.url + "?JOSUE_ADS_FAIL=all");
  await waitReady(second);
  await openChapter(first.page, 4);
  await openChapter(second, 4);
  const plain = await backdrop(second, 2);
  await highlight(first.page, [2], "Destaqueazul");
  const blue = await backdrop(first.page, 2);
  assert.notEqual(blue, plain);
  await waitBackdrop(second, 2, blue);
  // And back, the other way: the second tab changes it.
  await highlight(second, [2], "Destaquerosa");
  const pink = await backdrop(second, 2);
  assert.notEqual(pink, blue);
  await waitBackdrop(first.page, 2, pink);
  assert.deepEqual(errors, []);
  await done(first);
});

test("phone: while the database cannot be had the highlight stays on screen, the reader is told, and it is written once it can", async () => {
  const app = await openApp(env.browser, env.server.url, phone, {
    init: [() => {
      const real = indexedDB.open.bind(indexedDB);
      indexedDB.open = (...args) => {
        if (sessionStorage.getItem("database") !== "back") throw new DOMException("turned off", "InvalidStateError");
        return real(...args);
      };
    }],
  });
  const { page } = app;
  await page.evaluate(() => {
    window.__said = [];
    new MutationObserver(() => window.__said.push(document.getElementById("live").textContent))
      .observe(document.getElementById("live"), { childList: true, characterData: true, subtree: true });
  });
  await openChapter(page, 2);
  const plain = await backdrop(page, 1);
  await highlight(page, [1], "Destaqueamarelo");
  await page.waitForFunction(() => window.__said.includes("Anotação não salva"));
  const yellow = await backdrop(page, 1);
  assert.notEqual(yellow, plain, "the highlight is on screen");

  await page.evaluate(() => sessionStorage.setItem("database", "back"));
  for (let i = 0; i < 60 && (await stored(page)).length === 0; i++) await page.waitForTimeout(100);
  assert.deepEqual((await stored(page)).map((r) => [r.chapter, r.verse, r.colour]), [[2, 1, "amarelo"]]);
  await page.reload();
  await waitReady(page);
  await openChapter(page, 2);
  await waitBackdrop(page, 1, yellow);
  await done(app);
});

test("phone: a database that answers late does not hold the start; what it holds reaches the app when it answers", async () => {
  const app = await openApp(env.browser, env.server.url, phone, {
    init: [() => {
      // After a reload, the page's first open answers seven seconds late.
      if (!sessionStorage.getItem("slow")) return;
      const real = indexedDB.open.bind(indexedDB);
      let first = true;
      indexedDB.open = (...args) => {
        if (!first) return real(...args);
        first = false;
        const late = {};
        setTimeout(() => {
          const r = real(...args);
          for (const type of ["upgradeneeded", "success", "error", "blocked"])
            r["on" + type] = (e) => { late.result = r.result; late.error = r.error; late["on" + type]?.(e); };
        }, 7000);
        return late;
      };
    }],
  });
  const { page } = app;
  await openChapter(page, 3);
  const plain = await backdrop(page, 2);
  await highlight(page, [2], "Destaquelaranja");
  for (let i = 0; i < 50 && (await stored(page)).length === 0; i++) await page.waitForTimeout(100);
  const orange = await backdrop(page, 2);
  assert.notEqual(orange, plain);

  await page.evaluate(() => sessionStorage.setItem("slow", "1"));
  const t0 = Date.now();
  await page.reload();
  await waitReady(page);
  assert.ok(Date.now() - t0 < 6500, `the app started after ${Date.now() - t0} ms, before the database answered`);
  await openChapter(page, 3);
  await waitBackdrop(page, 2, orange);
  await done(app);
});
