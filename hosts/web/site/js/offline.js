// The offline copy: the service worker (sw.js) is registered after the first
// frame, not in its way. A new build's worker waits until the reader takes
// the update ("Nova versão disponível — Atualizar"); the page then reloads
// once the new worker is in charge, so the new build runs whole.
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
  navigator.serviceWorker.register("sw.js").then(watch, (e) => console.warn("josue: no offline copy: " + e));
}

export function install() {
  shell.on("first-frame", () => setTimeout(keepOffline, 0));
}
