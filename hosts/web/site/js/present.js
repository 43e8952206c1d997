// The canvas: sized in device pixels (its CSS size times the device pixel
// ratio), and each new frame shown on it, the bars around the frame in the
// page's own background colour. Only the rectangles that changed go to the
// canvas, straight from the frame in the module's memory.
import { shell } from "./shell.js";

const canvas = shell.canvas;
const ctx = canvas.getContext("2d", { alpha: false });
let firstFrame = true;

// The frame's own memory seen as an image (no copy), kept from frame to
// frame: made again only when the frame moves or is resized, or the
// module's memory grows (its old buffer is then detached).
let image = null, imageAt = 0, imageBuffer = null;
function frameImage(M, w, h) {
  const at = M._josue_frame_pixels(), buffer = M.HEAPU8.buffer;
  if (!image || at !== imageAt || buffer !== imageBuffer || image.width !== w || image.height !== h) {
    image = new ImageData(new Uint8ClampedArray(buffer, at, w * h * 4), w, h);
    imageAt = at;
    imageBuffer = buffer;
  }
  return image;
}

function present() {
  const M = shell.M;
  const w = M._josue_frame_width(), h = M._josue_frame_height();
  if (w <= 0 || h <= 0) return;
  const x = M._josue_frame_x(), y = M._josue_frame_y();
  const c = M._josue_surround();
  ctx.fillStyle = "#" + c.toString(16).padStart(6, "0");
  if (y > 0) ctx.fillRect(0, 0, canvas.width, y);
  if (y + h < canvas.height) ctx.fillRect(0, y + h, canvas.width, canvas.height - y - h);
  if (x > 0) ctx.fillRect(0, 0, x, canvas.height);
  if (x + w < canvas.width) ctx.fillRect(x + w, 0, canvas.width - x - w, canvas.height);
  // Each changed rectangle goes to the canvas on its own.
  const frame = frameImage(M, w, h);
  const n = M._josue_frame_changes(), r = M.HEAP32, at = M._josue_frame_changed() >> 2;
  for (let i = at; i < at + 4 * n; i += 4) ctx.putImageData(frame, x, y, r[i], r[i + 1], r[i + 2], r[i + 3]);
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
