// The offline copy: the service worker (sw.js) is registered after the first
// frame, not in its way.
import { shell } from "./shell.js";

function keepOffline() {
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("josue: no offline copy: " + e));
  }
}

export function install() {
  shell.on("first-frame", () => setTimeout(keepOffline, 0));
}
