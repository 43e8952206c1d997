// The HTML input laid over the app's focused field, so the phone's keyboard
// opens: the app's field follows what is typed into it.
import { shell } from "./shell.js";
import { dpr } from "./present.js";
import { ownKeys } from "./input.js";

const field = document.getElementById("field");
let focusedName = "";

function followFocus() {
  const M = shell.M;
  const f = JSON.parse(M.UTF8ToString(M._josue_focus()));
  if (!f.name) {
    focusedName = "";
    if (field.style.display !== "none") {
      field.style.display = "none";
      if (document.activeElement === field) field.blur();  // closes the keyboard
    }
    return;
  }
  const [x, y, w, h] = f.rect;
  field.style.left = x / dpr + "px";
  field.style.top = y / dpr + "px";
  field.style.width = w / dpr + "px";
  field.style.height = h / dpr + "px";
  field.style.fontSize = Math.round(h / dpr * 0.45) + "px";
  // A number pad for chapters and hymns; the text keyboard, with its search
  // key, for words.
  field.type = f.numeric ? "text" : "search";
  field.inputMode = f.numeric ? "numeric" : "text";
  field.enterKeyHint = f.numeric ? "go" : "search";
  field.setAttribute("aria-label", f.label);
  if (field.value !== f.text) field.value = f.text;
  field.style.display = "block";
  if (focusedName !== f.name || document.activeElement !== field) field.focus({ preventScroll: true });
  focusedName = f.name;
}

export function install() {
  ownKeys.add(field);
  shell.on("focus", followFocus);
  field.addEventListener("input", () => {
    if (!shell.M) return;
    shell.withString(field.value, (p) => shell.M._josue_field_text(p));
    shell.step();
  });
  field.addEventListener("keydown", (e) => {
    if (!shell.M) return;
    if (e.key === "Enter") {
      e.preventDefault();
      shell.M._josue_enter();
      shell.step();
    } else if (e.key === "Escape") {
      e.preventDefault();
      shell.M._josue_blur();
      shell.step();
    }
  });
  field.addEventListener("blur", () => {
    // The keyboard went away (or the user looked elsewhere): so does the focus.
    if (!shell.M || !focusedName) return;
    setTimeout(() => {
      if (document.activeElement !== field && focusedName) { shell.M._josue_blur(); shell.step(); }
    }, 0);
  });
}
