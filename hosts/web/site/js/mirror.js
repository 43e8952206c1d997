// The accessible mirror: where the canvas shows each text and button, an
// element a screen reader speaks (hosts/web/mirror.cpp says what is on
// screen and by what name).
import { shell } from "./shell.js";

const mirror = document.getElementById("mirror");

function describe() {
  const M = shell.M, canvas = shell.canvas;
  const screen = JSON.parse(M.UTF8ToString(M._josue_screen()));
  const scale = canvas.getBoundingClientRect().width / (canvas.width || 1);
  // Canvas units to CSS pixels, as the frame is placed on the canvas.
  const fw = M._josue_frame_width(), fx = M._josue_frame_x(), fy = M._josue_frame_y();
  const unit = fw / M._josue_canvas_width() * scale;
  const nodes = [];
  for (const item of screen.items) {
    let el;
    if (item.kind === "button") {
      el = document.createElement("button");
      el.setAttribute("aria-label", item.label);
      el.addEventListener("click", () => {
        if (!shell.M) return;
        shell.withString(item.name, (p) => shell.M._josue_click(p));
        shell.step();
      });
    } else if (item.kind === "field") {
      el = document.createElement("button");
      el.setAttribute("aria-label", item.label);
    } else {
      el = document.createElement(item.name.startsWith("Text") && item.label.length < 40 ? "h2" : "p");
    }
    el.textContent = item.label;
    el.dataset.name = item.name;
    const [x, y, w, h] = item.rect;
    el.style.left = fx * scale + x * unit + "px";
    el.style.top = fy * scale + y * unit + "px";
    el.style.width = w * unit + "px";
    el.style.height = h * unit + "px";
    nodes.push(el);
  }
  mirror.replaceChildren(...nodes);
  mirror.dataset.page = screen.page;
}

export function install() {
  shell.on("screen", describe);
}
