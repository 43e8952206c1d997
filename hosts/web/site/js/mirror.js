// The accessible mirror: where the canvas shows each text, button and field,
// an element a screen reader speaks and a keyboard reaches, placed over the
// canvas (hosts/web/mirror.cpp says what is on screen, by what name and in
// what state). Elements are kept from one description to the next by the
// object they stand for, so the focus and a reader's place stay put. A
// scroll view's whole content is a list that scrolls as the app does; a
// find or a reader moving in it scrolls the app.
import { shell } from "./shell.js";
import { fieldElement } from "./field.js";

const mirror = document.getElementById("mirror");
const live = document.getElementById("live");
let unit = 1, fx = 0, fy = 0;  // canvas units to CSS pixels, and the frame's place
let lastToast = 0;
let modalKey = "";   // the modal overlay shown
let focusBack = "";  // the object focused before it came
let firstList = null;

const TAGS = { text: "p", live: "p", heading: "h1", button: "button", field: "input", verse: "li",
               dialog: "div", group: "div", list: "div" };

function place(el, [x, y, w, h], inList) {
  const left = (inList ? 0 : fx) + x * unit, top = (inList ? 0 : fy) + y * unit;
  const s = el.style;
  const want = [left + "px", top + "px", w * unit + "px", h * unit + "px"];
  if (s.left !== want[0]) s.left = want[0];
  if (s.top !== want[1]) s.top = want[1];
  if (s.width !== want[2]) s.width = want[2];
  if (s.height !== want[3]) s.height = want[3];
}

function attr(el, name, value) {
  if (value === undefined || value === null) {
    if (el.hasAttribute(name)) el.removeAttribute(name);
  } else if (el.getAttribute(name) !== String(value)) {
    el.setAttribute(name, String(value));
  }
}

function setText(el, text) {
  if (el.textContent !== text) el.textContent = text;
}

export function announce(text) {
  // Emptied first: the same words twice are said twice.
  live.textContent = "";
  setTimeout(() => { live.textContent = text; }, 30);
}

function activate(item) {
  const M = shell.M;
  if (!M) return;
  if (item.tap) M._josue_stroke(...item.tap);
  else shell.withString(item.name, (p) => M._josue_click(p));
  shell.step();
}

// The element for an item, made or brought up to date.
function element(old, item, ctx) {
  const tag = item.kind === "verse" && !ctx.selectable ? "li"
    : item.kind === "field" && item.multiline ? "textarea" : TAGS[item.kind] || "p";
  let el = old && old.tagName.toLowerCase() === tag ? old : document.createElement(tag);
  el._item = item;
  el.dataset.name = item.name;
  el.dataset.kind = item.kind;
  switch (item.kind) {
    case "button":
      if (!el._wired) { el.addEventListener("click", () => activate(el._item)); el._wired = true; }
      attr(el, "aria-label", item.label);
      attr(el, "aria-pressed", "pressed" in item ? String(item.pressed) : null);
      attr(el, "aria-expanded", "expanded" in item ? String(item.expanded) : null);
      setText(el, item.label);
      break;
    case "field":
      fieldElement(el, item);
      // A text area's lines at the size of the app's own (a one-line box's
      // text fills about half its height).
      el.style.fontSize = Math.max(1, Math.round((item.multiline ? 76 : item.rect[3]) * unit * 0.45)) + "px";
      break;
    case "verse":
      setText(el, item.label);
      if (ctx.selectable) {
        attr(el, "role", "option");
        attr(el, "aria-selected", String(!!item.selected));
        attr(el, "tabindex", "-1");
        if (!el._wired) {
          el.addEventListener("click", () => activate(el._item));
          el.addEventListener("keydown", (e) => {
            if (e.key === "Enter" || e.key === " ") { e.preventDefault(); activate(el._item); }
          });
          el._wired = true;
        }
      } else {
        for (const a of ["role", "aria-selected", "tabindex"]) attr(el, a, null);
      }
      break;
    case "dialog":
    case "group":
      attr(el, "role", item.kind === "dialog" ? "dialog" : "group");
      attr(el, "aria-modal", item.kind === "dialog" ? "true" : null);
      attr(el, "aria-label", item.label);
      attr(el, "aria-busy", item.busy ? "true" : null);
      attr(el, "tabindex", item.kind === "dialog" ? "-1" : null);
      render(el, item.items, { inList: false });
      return el;
    case "list":
      renderList(el, item);
      return el;
    case "live":
      if (old === el && el.textContent !== item.label || old !== el && ctx.announceNew) announce(item.label);
      setText(el, item.label);
      break;
    default:
      setText(el, item.label);
  }
  place(el, item.rect, ctx.inList);
  return el;
}

// Children in the items' order, each kept from before where it can be.
function render(parent, items, ctx) {
  const byKey = new Map();
  for (const c of parent.children) if (c.dataset.name) byKey.set(c.dataset.kind + ":" + c.dataset.name, c);
  const want = items.map((item) => element(byKey.get(item.kind + ":" + item.name), item, ctx));
  order(parent, want);
}

// Moves only what is out of place: a focused element that stays in place
// keeps its focus.
function order(parent, want) {
  want.forEach((el, i) => { if (parent.children[i] !== el) parent.insertBefore(el, parent.children[i] || null); });
  while (parent.children.length > want.length) parent.lastElementChild.remove();
}

function renderList(el, item) {
  el.classList.add("list");
  place(el, item.rect, false);
  if (!el._wired) {
    el.addEventListener("scroll", () => {
      // Not the app's own move: a find, or a reader stepping to a verse.
      if (!shell.M || Math.abs(el.scrollTop - el._expected) < 2) return;
      el._expected = el.scrollTop;
      shell.M._josue_scroll_to(el.scrollTop / unit);
      shell.requestFrame();
    });
    el._wired = true;
  }
  const headings = item.items.filter((i) => i.kind === "heading");
  const rows = item.items.filter((i) => i.kind !== "heading");
  let ol = [...el.children].find((c) => c.tagName === "OL");
  if (!ol) { ol = document.createElement("ol"); ol.dataset.kind = "rows"; }
  ol.style.height = item.height * unit + "px";
  attr(ol, "role", item.selectable ? "listbox" : null);
  attr(ol, "aria-multiselectable", item.selectable ? "true" : null);
  attr(ol, "aria-label", item.selectable ? "Versículos" : null);
  const ctx = { inList: true, selectable: item.selectable };
  const byKey = new Map();
  for (const c of [...el.children, ...ol.children]) if (c.dataset.name) byKey.set(c.dataset.kind + ":" + c.dataset.name, c);
  const heads = headings.map((h) => element(byKey.get("heading:" + h.name), h, ctx));
  const lis = rows.map((r) => {
    if (r.kind === "verse") return element(byKey.get("verse:" + r.name), r, ctx);
    // Anything else in the list (a search's result buttons) is a list item holding it.
    let li = byKey.get("row:" + r.name);
    if (!li) { li = document.createElement("li"); li.dataset.kind = "row"; li.dataset.name = r.name; }
    const inner = element(li.firstElementChild, r, ctx);
    if (li.firstElementChild !== inner) li.replaceChildren(inner);
    place(li, r.rect, true);
    Object.assign(inner.style, { left: "0px", top: "0px", width: "100%", height: "100%" });
    return li;
  });
  order(ol, lis);
  order(el, [...heads, ol]);
  follow(el, item.top);
}

function follow(el, top) {
  el.scrollTop = top * unit;
  el._expected = el.scrollTop;
}

function describe() {
  const M = shell.M, canvas = shell.canvas;
  const screen = JSON.parse(M.UTF8ToString(M._josue_screen()));
  const scale = canvas.getBoundingClientRect().width / (canvas.width || 1);
  unit = M._josue_frame_width() / M._josue_canvas_width() * scale;
  fx = M._josue_frame_x() * scale;
  fy = M._josue_frame_y() * scale;
  const samePage = mirror.dataset.page === screen.page;
  const had = document.activeElement;
  const hadFocus = had && mirror.contains(had) ? had.dataset.name || "" : "";
  render(mirror, screen.items, { inList: false, announceNew: samePage });
  mirror.dataset.page = screen.page;
  firstList = mirror.querySelector(".list");
  if (screen.toast.id !== lastToast && screen.toast.text) announce(screen.toast.text);
  lastToast = screen.toast.id;
  moveFocus(hadFocus);
}

// Into a modal overlay when it comes; back where it was when it goes.
function moveFocus(hadFocus) {
  const top = mirror.children.length === 1 && mirror.firstElementChild.dataset.kind === "dialog"
    ? mirror.firstElementChild : null;
  const key = top ? top.dataset.name : "";
  if (key === modalKey) return;
  if (!modalKey) focusBack = hadFocus;
  modalKey = key;
  if (top) {
    (top.querySelector("button, input") || top).focus({ preventScroll: true });
  } else if (focusBack) {
    const back = [...mirror.querySelectorAll("[data-name]")].find((e) => e.dataset.name === focusBack);
    if (back) back.focus({ preventScroll: true });
    focusBack = "";
  }
}

// The list follows the app's scroll at every frame, not only at rest.
function followScroll() {
  if (!firstList || !firstList.isConnected) return;
  const top = shell.M._josue_scroll_top();
  if (!Number.isNaN(top) && Math.abs(top * unit - firstList.scrollTop) >= 1) follow(firstList, top);
}

// A find-in-page's match or a reader's move onto a verse out of sight:
// the app scrolls it into view (the verse at the top).
function reveal(node) {
  const row = node && (node.nodeType === 1 ? node : node.parentElement)?.closest?.("#mirror .list [data-name]");
  const list = row?.closest(".list");
  if (!row || !list || !row._item || !list._item || !shell.M) return;
  const [, y, , h] = row._item.rect, view = list._item.rect[3];
  const top = shell.M._josue_scroll_top();
  if (Number.isNaN(top) || (y >= top && y + h <= top + view)) return;
  shell.M._josue_scroll_to(y);
  shell.requestFrame();
}

export function install() {
  document.addEventListener("selectionchange", () => reveal(getSelection().anchorNode));
  mirror.addEventListener("focusin", (e) => reveal(e.target));
  shell.on("screen", describe);
  shell.on("present", followScroll);
}
