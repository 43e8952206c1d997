// The canvas: sized in device pixels (its CSS size times the device pixel
// ratio), and each new frame shown on it, the bars around the frame in the
// page's own background colour. Only the rectangles that changed go to the
// canvas, straight from the frame in the module's memory.
import { shell } from "./shell.js";

const canvas = shell.canvas;
const ctx = canvas.getContext("2d", { alpha: false });
let firstFrame = true;

function present() {
  const M = shell.M;
  const w = M._josue_frame_width(), h = M._josue_frame_height();
  if (w <= 0 || h <= 0) return;
  const x = M._josue_frame_x(), y = M._josue_frame_y();
  const pixels = new Uint8ClampedArray(M.HEAPU8.buffer, M._josue_frame_pixels(), w * h * 4);
  const c = M._josue_surround();
  ctx.fillStyle = "#" + c.toString(16).padStart(6, "0");
  if (y > 0) ctx.fillRect(0, 0, canvas.width, y);
  if (y + h < canvas.height) ctx.fillRect(0, y + h, canvas.width, canvas.height - y - h);
  if (x > 0) ctx.fillRect(0, 0, x, canvas.height);
  if (x + w < canvas.width) ctx.fillRect(x + w, 0, canvas.width - x - w, canvas.height);
  // The frame's own memory seen as an image (no copy); each changed
  // rectangle goes to the canvas on its own.
  const image = new ImageData(pixels, w, h);
  const n = M._josue_frame_changes();
  const r = new Int32Array(M.HEAPU8.buffer, M._josue_frame_changed(), 4 * n);
  for (let i = 0; i < 4 * n; i += 4) ctx.putImageData(image, x, y, r[i], r[i + 1], r[i + 2], r[i + 3]);
  if (firstFrame) {
    firstFrame = false;
    performance.mark("josue-first-frame");
    shell.emit("first-frame");
  }
}

function resize(deviceW, deviceH) {
  if (canvas.width !== deviceW || canvas.height !== deviceH) {
    canvas.width = deviceW;
    canvas.height = deviceH;
  }
  if (shell.M) {
    shell.M._josue_resize(deviceW, deviceH);
    shell.requestFrame();
  }
}

// Device pixels per CSS pixel, as last measured.
export let dpr = 1;

export function measure() {
  dpr = window.devicePixelRatio || 1;
  const r = canvas.getBoundingClientRect();
  resize(Math.max(1, Math.round(r.width * dpr)), Math.max(1, Math.round(r.height * dpr)));
}

// A zoom or a move to another screen changes the ratio without a resize.
function watchRatio() {
  matchMedia("(resolution: " + window.devicePixelRatio + "dppx)")
    .addEventListener("change", () => { measure(); watchRatio(); }, { once: true });
}

export function install() {
  shell.on("present", present);
  shell.on("start", measure);
  new ResizeObserver(measure).observe(canvas);
  watchRatio();
}
