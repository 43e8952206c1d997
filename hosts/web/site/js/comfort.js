// Reading comfort in the page: the screen kept on (a screen wake lock) while
// the app shows a reading page and the reader wants it so, and the page is
// visible; the browser drops the lock when the page is hidden, so it is taken
// again when the page comes back. And the system's look: a dark look
// preferred and less motion asked for reach the app before its first frame
// and whenever they change, and so does the browser's text size.
import { shell } from "./shell.js";
import { screenLock } from "./screen-lock.js";


function wanted() {
  return shell.M && shell.M._josue_keep_screen_on() === 1 && document.visibilityState === "visible";
}

const follow = screenLock(wanted);

const dark = matchMedia("(prefers-color-scheme: dark)");
const still = matchMedia("(prefers-reduced-motion: reduce)");

function tellLook() {
  if (!shell.M) return;
  shell.M._josue_system_look(dark.matches ? 1 : 0, still.matches ? 1 : 0);
  shell.requestFrame();
}

// The browser's text size: a hidden probe 1rem wide is as wide as the
// browser's font-size setting makes the root's text (16 CSS pixels unless
// the reader changed it); the page's own zoom scales CSS pixels with it and
// leaves the ratio alone. It is told again whenever the probe resizes.
let probe = null;
function tellTextScale() {
  if (!shell.M || !probe) return;
  const px = probe.getBoundingClientRect().width;
  if (px > 0) shell.M._josue_text_scale(px / 16);
  shell.requestFrame();
}

export function install() {
  shell.on("step", follow);
  document.addEventListener("visibilitychange", follow);
  shell.on("start", tellLook);
  dark.addEventListener("change", tellLook);
  still.addEventListener("change", tellLook);
  probe = document.createElement("div");
  probe.setAttribute("aria-hidden", "true");
  Object.assign(probe.style, { position: "absolute", width: "1rem", height: "1px", visibility: "hidden",
                               pointerEvents: "none", left: "0", top: "0" });
  document.body.appendChild(probe);
  new ResizeObserver(tellTextScale).observe(probe);
  shell.on("start", tellTextScale);
}
