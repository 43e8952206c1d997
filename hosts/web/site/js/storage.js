// The app's small stores (preferences, settings) in the browser's
// localStorage; a damaged value is kept aside under a new key.
import { shell } from "./shell.js";

function storageGet(key, failedPtr) {
  try {
    const v = localStorage.getItem(key);
    return v === null ? 0 : shell.mallocString(v);
  } catch (e) {
    shell.runtime.HEAP32[failedPtr >> 2] = 1;
    return 0;
  }
}

function storageSet(key, value) {
  try { localStorage.setItem(key, value); return 1; } catch (e) { return 0; }
}

function storageKeepAside(key) {
  try {
    const v = localStorage.getItem(key);
    let n = 1;
    while (localStorage.getItem(key + ".damaged-" + n) !== null) n++;
    localStorage.setItem(key + ".damaged-" + n, v === null ? "" : v);
    localStorage.removeItem(key);
    return shell.mallocString("localStorage[\"" + key + ".damaged-" + n + "\"]");
  } catch (e) {
    return 0;
  }
}

export function install() {
  Object.assign(shell.services, { storageGet, storageSet, storageKeepAside });
}
