// The offline copy: the service worker (sw.js) is registered after the first
// frame, not in its way. A new build's worker waits until the reader takes
// the update ("Nova versão disponível — Atualizar"); the page then reloads
// once the new worker is in charge, so the new build runs whole. Asked, the
// worker keeps every translation for reading offline.
import { shell } from "./shell.js";

function offer(reg) {
  const bar = document.getElementById("update");
  const button = bar.querySelector("button");
  bar.hidden = false;
  button.disabled = false;
  button.onclick = () => {
    button.disabled = true;
    reg.waiting?.postMessage("update");
  };
}

function watch(reg) {
  if (reg.waiting && navigator.serviceWorker.controller) offer(reg);
  reg.addEventListener("updatefound", () => {
    const w = reg.installing;
    w?.addEventListener("statechange", () => {
      if (w.state === "installed" && navigator.serviceWorker.controller) offer(reg);
    });
  });
}

let registered = null;  // the worker's registration, once asked for

function keepOffline() {
  if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
  // The first install takes over a page that ran without it: nothing to
  // reload then. Any later change of worker is a new build taken, here or
  // in another tab: the page reloads to run it whole.
  let controlled = !!navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (controlled) location.reload();
    controlled = true;
  });
  registered = navigator.serviceWorker.register("sw.js");
  registered.then(watch, (e) => console.warn("josue: no offline copy: " + e));
}

// Every translation kept for reading offline, when the reader asks: the
// worker fetches what its cache lacks and answers; the app hears whether
// all are kept, or what failed.
function keepAllTranslations() {
  const answer = (problem) => {
    if (!shell.M) return;
    shell.withString(problem, (p) => shell.M._josue_offline_kept(p));
    shell.requestFrame();
  };
  if (!registered) return answer("this page keeps no offline copy");
  registered.then(() => navigator.serviceWorker.ready).then((reg) => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (e) => resolve(e.data?.problem ?? "");
    reg.active.postMessage({ keep: "all" }, [channel.port2]);
  })).then(answer, (e) => answer(String(e?.message || e)));
}

export function install() {
  shell.services.keepAllTranslations = keepAllTranslations;
  shell.on("first-frame", () => setTimeout(keepOffline, 0));
}
