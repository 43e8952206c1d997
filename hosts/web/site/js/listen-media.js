// Reading aloud beyond the page (listen.js tells what the reading does): the
// Media Session shows the chapter on the lock screen and in the browser's
// media controls, with play, pause, previous and next verse and stop, each
// pressing the reader's own button; a screen wake lock is held while the
// chapter is being read and let go on a pause or at the end. The browser
// drops the lock when the page is hidden: it is taken again on return.
import { shell } from "./shell.js";
import { screenLock } from "./screen-lock.js";

// The media actions and the reader's buttons they press (app/listen).
const ACTIONS = { previoustrack: "Buttonanterior", nexttrack: "Buttonseguinte", stop: "Buttonparar" };

let reading = { state: "none", chapter: 0 };

function press(name) {
  if (!shell.M || shell.quit) return;
  shell.withString(name, (p) => shell.M._josue_click(p));
  shell.step();
}

function showMedia() {
  const ms = navigator.mediaSession;
  if (!ms) return;
  if (reading.state === "none") {
    ms.metadata = null;
    ms.playbackState = "none";
    return;
  }
  const title = "Josué, capítulo " + reading.chapter;
  if (!ms.metadata || ms.metadata.title !== title) {
    ms.metadata = new MediaMetadata({
      title, album: "Josué",
      artwork: [192, 512].map((n) => ({ src: "icons/icon-" + n + ".png", sizes: n + "x" + n, type: "image/png" })),
    });
  }
  ms.playbackState = reading.state;
}

function wantLock() {
  return reading.state === "playing" && document.visibilityState === "visible";
}

const followLock = screenLock(wantLock);

export function install() {
  shell.on("listen", (r) => {
    reading = r;
    showMedia();
    followLock();
  });
  document.addEventListener("visibilitychange", followLock);
  const ms = navigator.mediaSession;
  if (!ms) return;
  const set = (action, fn) => {
    try { ms.setActionHandler(action, fn); } catch (e) { /* an action this browser does not know */ }
  };
  // The reader's one button pauses and goes on.
  set("play", () => { if (reading.state !== "playing") press("Buttonouvir"); });
  set("pause", () => { if (reading.state === "playing") press("Buttonouvir"); });
  for (const [action, button] of Object.entries(ACTIONS)) set(action, () => press(button));
}
