// Touch, mouse, wheel and keys over the canvas, passed to the app: one
// pointer drives it, as one finger does; a second touch while it is down
// pinches the text's size, as do Ctrl + wheel and Ctrl + plus / minus / zero.
import { shell, KEY } from "./shell.js";

const canvas = shell.canvas;

// Canvas device pixels under an event.
function devicePoint(e) {
  const r = canvas.getBoundingClientRect();
  return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
}

const keys = { Escape: KEY.back, Backspace: KEY.backspace, ArrowLeft: KEY.left, ArrowRight: KEY.right,
               ArrowUp: KEY.up, ArrowDown: KEY.down, PageUp: KEY.pageUp, PageDown: KEY.pageDown,
               Home: KEY.home, End: KEY.end, Enter: KEY.enter };

// Keys typed into one of these are the element's, not the app's (text
// boxes are, whoever made them).
export const ownKeys = new Set();
const isOwn = (t) => ownKeys.has(t) || t.matches?.("input, textarea, select, [contenteditable]");
// Enter and Space on a focused control of the page press it.
const isControl = (t) => t.matches?.("button, [role=option], a[href]");

// Ctrl + these keys size the text instead of the whole page.
const zoomKeys = { "+": 1, "=": 1, "-": -1, "_": -1 };

export function install() {
  let pointerId = null;
  let secondId = null;  // a second touch, pinching
  function second(kind, e) {
    const [x, y] = devicePoint(e);
    shell.M._josue_second_finger(kind, x, y);
    shell.requestFrame();
  }
  canvas.addEventListener("pointerdown", (e) => {
    if (shell.M && pointerId !== null && secondId === null && e.pointerType === "touch") {
      secondId = e.pointerId;
      canvas.setPointerCapture(e.pointerId);
      second(0, e);
      e.preventDefault();
      return;
    }
    if (!shell.M || pointerId !== null || e.button > 0) return;
    pointerId = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    const [x, y] = devicePoint(e);
    shell.M._josue_pointer(0, x, y);
    e.preventDefault();
    shell.step();  // at once: a focus or a share must happen inside the user's gesture
  });
  canvas.addEventListener("pointermove", (e) => {
    if (shell.M && e.pointerId === secondId) return second(1, e);
    if (!shell.M || e.pointerId !== pointerId) return;
    const [x, y] = devicePoint(e);
    shell.M._josue_pointer(1, x, y);
    shell.requestFrame();
  });
  function pointerEnd(e) {
    if (shell.M && e.pointerId === secondId) {
      secondId = null;
      return second(2, e);
    }
    if (!shell.M || e.pointerId !== pointerId) return;
    pointerId = null;
    const [x, y] = devicePoint(e);
    shell.M._josue_pointer(2, x, y);
    shell.step();
  }
  canvas.addEventListener("pointerup", pointerEnd);
  canvas.addEventListener("pointercancel", pointerEnd);
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  canvas.addEventListener("wheel", (e) => {
    if (!shell.M) return;
    e.preventDefault();
    // One notch is about 100 CSS pixels of a mouse wheel; trackpads send less.
    const px = e.deltaMode === 1 ? e.deltaY * 33 : e.deltaMode === 2 ? e.deltaY * 800 : e.deltaY;
    const [x, y] = devicePoint(e);
    // Ctrl + wheel (and a trackpad's pinch, which browsers send so) sizes the text.
    if (e.ctrlKey) shell.M._josue_zoom(-px / 100, 0);
    else shell.M._josue_wheel(-px / 100, x, y);
    shell.requestFrame();
  }, { passive: false });

  window.addEventListener("keydown", (e) => {
    const M = shell.M;
    if (M && e.ctrlKey && !e.altKey && (e.key in zoomKeys || e.key === "0")) {
      M._josue_zoom(zoomKeys[e.key] ?? 0, e.key === "0" ? 1 : 0);
      e.preventDefault();
      shell.step();
      return;
    }
    if (!M || isOwn(e.target) || e.ctrlKey || e.metaKey || e.altKey) return;
    if (isControl(e.target) && (e.key === "Enter" || e.key === " ")) return;
    if (e.key in keys) {
      M._josue_key(keys[e.key]);
    } else if (e.key === " ") {
      M._josue_key(e.shiftKey ? KEY.shiftSpace : KEY.space);
    } else if (e.key.length === 1 || [...e.key].length === 1) {
      shell.withString(e.key, (p) => M._josue_type(p));
    } else {
      return;
    }
    e.preventDefault();
    shell.step();
  });
}
