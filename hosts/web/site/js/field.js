// The app's fields are real text boxes in the mirror (mirror.js makes them):
// each is an input (a textarea for a multi-line field) laid over its field, shown while it has the focus, so a
// phone's keyboard opens and a screen reader or a keyboard types into it
// directly. The app's field and the box keep the same text, caret and focus
// both ways.
import { shell } from "./shell.js";
import { ownKeys } from "./input.js";

const chars = (s, units) => [...s.slice(0, units)].length;
const units = (s, n) => [...s].slice(0, n).join("").length;
let focusedName = "";

function boxOf(name) {
  return [...document.querySelectorAll("#mirror input, #mirror textarea")].find((e) => e.dataset.name === name) || null;
}

function sendCaret(el) {
  if (!shell.M || el.selectionStart === null) return;
  shell.M._josue_field_caret(chars(el.value, el.selectionStart));
}

// Makes or updates the input for a field item.
export function fieldElement(el, item) {
  if (!el._wired) {
    ownKeys.add(el);
    el.autocomplete = "off";
    el.setAttribute("autocapitalize", "off");
    el.spellcheck = false;
    el.addEventListener("focus", () => {
      if (!shell.M || focusedName === el.dataset.name) return;
      focusedName = el.dataset.name;
      el.classList.add("shown");
      shell.withString(el.dataset.name, (p) => shell.M._josue_focus_field(p));
      shell.step();
    });
    el.addEventListener("input", () => {
      if (!shell.M) return;
      shell.withString(el.value, (p) => shell.M._josue_field_text(p));
      sendCaret(el);
      shell.step();
    });
    for (const ev of ["keyup", "click"]) el.addEventListener(ev, () => { sendCaret(el); shell.requestFrame(); });
    el.addEventListener("keydown", (e) => {
      if (!shell.M) return;
      // In a text area Enter is a new line, which reaches the app as text.
      if (e.key === "Enter" && el.tagName !== "TEXTAREA") {
        e.preventDefault();
        shell.M._josue_enter();
        shell.step();
      } else if (e.key === "Escape") {
        e.preventDefault();
        shell.M._josue_blur();
        shell.step();
      }
    });
    el.addEventListener("blur", () => {
      // The keyboard went away (or the user looked elsewhere): so does the focus.
      el.classList.remove("shown");
      if (!shell.M || focusedName !== el.dataset.name) return;
      setTimeout(() => {
        if (document.activeElement !== el && focusedName === el.dataset.name) {
          focusedName = "";
          shell.M._josue_blur();
          shell.step();
        }
      }, 0);
    });
    el._wired = true;
  }
  // A number pad for chapters, the text keyboard with its search key for
  // words, and for a note the text keyboard with its return key (a text
  // area has no type to set).
  if (el.tagName === "TEXTAREA") {
    el.inputMode = "text";
    el.enterKeyHint = "enter";
    el.setAttribute("autocapitalize", "sentences");
    el.spellcheck = true;
  } else {
    const type = item.numeric ? "text" : "search";
    if (el.type !== type) el.type = type;
    el.inputMode = item.numeric ? "numeric" : "text";
    el.enterKeyHint = item.numeric ? "go" : "search";
  }
  el.setAttribute("aria-label", item.label);
  el.placeholder = item.placeholder || "";
  if (el.value !== item.value && document.activeElement !== el) el.value = item.value;
}

// The app moved its focus (a tap on a field, a page that focuses one) or
// changed the focused field's text.
function followFocus() {
  const M = shell.M;
  const f = JSON.parse(M.UTF8ToString(M._josue_focus()));
  if (!f.name) {
    const was = focusedName && boxOf(focusedName);
    focusedName = "";
    if (was && document.activeElement === was) was.blur();  // closes the keyboard
    return;
  }
  let el = boxOf(f.name);
  if (!el) { shell.emit("screen"); el = boxOf(f.name); }
  if (!el) return;
  if (el.value !== f.text) {
    el.value = f.text;
    const at = units(f.text, f.caret);
    el.setSelectionRange(at, at);
  }
  focusedName = f.name;
  el.classList.add("shown");
  if (document.activeElement !== el) el.focus({ preventScroll: true });
}

export function install() {
  shell.on("focus", followFocus);
}
