// The page around the app: sizes the canvas in device pixels, passes the
// input to the app, shows its frames, keeps the HTML input over the focused
// field, mirrors the screen for screen readers and gives the app the
// browser's services. The app asks for frames; at rest nothing runs but a
// rare timer tick.
"use strict";

var Module = (function () {
  const canvas = document.getElementById("canvas");
  const ctx = canvas.getContext("2d", { alpha: false });
  const mirror = document.getElementById("mirror");
  const field = document.getElementById("field");
  const failure = document.getElementById("failure");
  // The engine's key numbers, in the order of its key list (eng::Key).
  const KEY = { back: 0, backspace: 1, left: 2, right: 3, up: 4, down: 5, pageUp: 6, pageDown: 7,
                home: 8, end: 9, space: 10, shiftSpace: 11, enter: 12 };
  const DREW = 1, ACTIVE = 2, QUIT = 4, FOCUS = 8, SCREEN = 16, FAILED = 32;
  let M = null;          // the module, once running
  let frameRequest = 0;  // a pending animation frame
  let timer = 0;         // a pending idle tick
  let quit = false;
  let dpr = 1;
  let firstFrame = true;

  // --- the other translation's texts: fetched when chosen -----------------------
  // Per translation, the book files the first visit does not bring (the site
  // builder fills this in); they go to the app's file system where the packed
  // translation's lie.
  const LATER = /*@LATER@*/ {};
  const fetching = {};  // version: the promise of its files
  function fetchTexts(version) {
    fetching[version] = fetching[version] || Promise.all(LATER[version].map((f) =>
      fetch("texts/" + version + "/" + f).then((r) => {
        if (!r.ok) throw new Error("texts/" + version + "/" + f + ": HTTP " + r.status);
        return r.arrayBuffer();
      }).then((b) => [f, new Uint8Array(b)])));
    return fetching[version];
  }
  // All in one task: the app never sees half a translation.
  const placed = new Set();
  function placeTexts(mod, version, files) {
    if (placed.has(version)) return;
    placed.add(version);
    mod.FS_createPath("/", "content/biblias/" + version, true, true);
    for (const [name, bytes] of files) mod.FS_createDataFile("/content/biblias/" + version, name, bytes, true, true, true);
  }
  // A translation the reader chose before is needed for the first frame:
  // fetched beside the wasm, before the app starts.
  const stored = (() => {
    try {
      const v = JSON.parse(localStorage.getItem("josue.settings")).translation;
      return Object.prototype.hasOwnProperty.call(LATER, v) ? v : null;
    } catch (e) {
      return null;
    }
  })();
  if (stored) fetchTexts(stored).catch(() => {});
  function fetchTranslation(version) {
    fetchTexts(version).then((files) => {
      if (!M) return;
      placeTexts(M, version, files);
      withString(version, (v) => M._josue_translation_arrived(v, 0));
      requestFrame();
    }, (e) => {
      delete fetching[version];  // a later tap tries again
      if (!M) return;
      withString(version, (v) => withString(String(e.message || e), (p) => M._josue_translation_arrived(v, p)));
      requestFrame();
    });
  }

  // --- strings in and out of the module --------------------------------------
  function withString(s, fn) {
    const n = M.lengthBytesUTF8(s) + 1;
    const p = M._malloc(n);
    M.stringToUTF8(s, p, n);
    try { return fn(p); } finally { M._free(p); }
  }
  function mallocString(s) {
    const n = M.lengthBytesUTF8(s) + 1;
    const p = M._malloc(n);
    M.stringToUTF8(s, p, n);
    return p;
  }

  // --- frames -----------------------------------------------------------------
  function requestFrame() {
    if (quit || !M || frameRequest) return;
    if (timer) { clearTimeout(timer); timer = 0; }
    frameRequest = requestAnimationFrame(() => { frameRequest = 0; step(); });
  }

  function step() {
    if (quit || !M) return;
    if (timer) { clearTimeout(timer); timer = 0; }
    const r = M._josue_step(performance.now() / 1000);
    if (r & FAILED) { fail(M.UTF8ToString(M._josue_failure()), "O aplicativo parou."); return; }
    if (r & DREW) present();
    if (r & QUIT) { leave(); return; }
    if (r & FOCUS) followFocus();
    if (r & SCREEN) describe();
    if (r & ACTIVE) requestFrame();
    else if (!frameRequest) timer = setTimeout(step, M._josue_idle_delay());
  }

  function present() {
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
    ctx.putImageData(new ImageData(pixels, w, h), x, y);
    if (firstFrame) {
      firstFrame = false;
      performance.mark("josue-first-frame");
      // The offline copy is made after the first frame, not in its way.
      setTimeout(keepOffline, 0);
    }
  }

  // --- the canvas size: CSS size times the device pixel ratio -----------------
  function resize(deviceW, deviceH) {
    if (canvas.width !== deviceW || canvas.height !== deviceH) {
      canvas.width = deviceW;
      canvas.height = deviceH;
    }
    if (M) {
      M._josue_resize(deviceW, deviceH);
      requestFrame();
    }
  }
  function measure() {
    dpr = window.devicePixelRatio || 1;
    const r = canvas.getBoundingClientRect();
    resize(Math.max(1, Math.round(r.width * dpr)), Math.max(1, Math.round(r.height * dpr)));
  }
  const observer = new ResizeObserver(measure);
  observer.observe(canvas);
  // A zoom or a move to another screen changes the ratio without a resize.
  function watchRatio() {
    matchMedia("(resolution: " + window.devicePixelRatio + "dppx)")
      .addEventListener("change", () => { measure(); watchRatio(); }, { once: true });
  }
  watchRatio();

  // --- input ------------------------------------------------------------------
  function devicePoint(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
  }
  let pointerId = null;  // one pointer drives the app, as one finger does
  canvas.addEventListener("pointerdown", (e) => {
    if (!M || pointerId !== null || e.button > 0) return;
    pointerId = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    const [x, y] = devicePoint(e);
    M._josue_pointer(0, x, y);
    e.preventDefault();
    step();  // at once: a focus or a share must happen inside the user's gesture
  });
  canvas.addEventListener("pointermove", (e) => {
    if (!M || e.pointerId !== pointerId) return;
    const [x, y] = devicePoint(e);
    M._josue_pointer(1, x, y);
    requestFrame();
  });
  function pointerEnd(e) {
    if (!M || e.pointerId !== pointerId) return;
    pointerId = null;
    const [x, y] = devicePoint(e);
    M._josue_pointer(2, x, y);
    step();
  }
  canvas.addEventListener("pointerup", pointerEnd);
  canvas.addEventListener("pointercancel", pointerEnd);
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  canvas.addEventListener("wheel", (e) => {
    if (!M) return;
    e.preventDefault();
    // One notch is about 100 CSS pixels of a mouse wheel; trackpads send less.
    const px = e.deltaMode === 1 ? e.deltaY * 33 : e.deltaMode === 2 ? e.deltaY * 800 : e.deltaY;
    const [x, y] = devicePoint(e);
    M._josue_wheel(-px / 100, x, y);
    requestFrame();
  }, { passive: false });

  const keys = { Escape: KEY.back, Backspace: KEY.backspace, ArrowLeft: KEY.left, ArrowRight: KEY.right,
                 ArrowUp: KEY.up, ArrowDown: KEY.down, PageUp: KEY.pageUp, PageDown: KEY.pageDown,
                 Home: KEY.home, End: KEY.end, Enter: KEY.enter };
  window.addEventListener("keydown", (e) => {
    if (!M || e.target === field || e.ctrlKey || e.metaKey || e.altKey) return;
    if (e.key in keys) {
      M._josue_key(keys[e.key]);
    } else if (e.key === " ") {
      M._josue_key(e.shiftKey ? KEY.shiftSpace : KEY.space);
    } else if (e.key.length === 1 || [...e.key].length === 1) {
      withString(e.key, (p) => M._josue_type(p));
    } else {
      return;
    }
    e.preventDefault();
    step();
  });

  // --- the HTML input over the focused field ------------------------------------
  let focusedName = "";
  function followFocus() {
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
  field.addEventListener("input", () => {
    if (!M) return;
    withString(field.value, (p) => M._josue_field_text(p));
    step();
  });
  field.addEventListener("keydown", (e) => {
    if (!M) return;
    if (e.key === "Enter") {
      e.preventDefault();
      M._josue_enter();
      step();
    } else if (e.key === "Escape") {
      e.preventDefault();
      M._josue_blur();
      step();
    }
  });
  field.addEventListener("blur", () => {
    // The keyboard went away (or the user looked elsewhere): so does the focus.
    if (!M || !focusedName) return;
    setTimeout(() => {
      if (document.activeElement !== field && focusedName) { M._josue_blur(); step(); }
    }, 0);
  });

  // --- the accessible mirror ----------------------------------------------------
  function describe() {
    const screen = JSON.parse(M.UTF8ToString(M._josue_screen()));
    const scale = canvas.getBoundingClientRect().width / (canvas.width || 1);
    // Canvas units to CSS pixels, as the frame is placed on the canvas.
    const fw = M._josue_frame_width(), fx = M._josue_frame_x(), fy = M._josue_frame_y();
    const unit = fw / 800 * scale;
    const nodes = [];
    for (const item of screen.items) {
      let el;
      if (item.kind === "button") {
        el = document.createElement("button");
        el.setAttribute("aria-label", item.label);
        el.dataset.name = item.name;
        el.addEventListener("click", () => {
          if (!M) return;
          withString(item.name, (p) => M._josue_click(p));
          step();
        });
      } else if (item.kind === "field") {
        el = document.createElement("button");
        el.setAttribute("aria-label", item.label);
        el.dataset.name = item.name;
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

  // --- back: the browser's back button and the phone's back gesture -----------
  function leave() {
    quit = true;
    history.back();  // the app quits on the home page: the web app leaves
  }
  window.addEventListener("popstate", (e) => {
    if (!M || quit) return;
    if (!e.state || e.state.josue !== "app") {
      M._josue_key(KEY.back);
      step();
      if (!quit) history.pushState({ josue: "app" }, "");
    }
  });

  // --- services the app asks for ------------------------------------------------
  function share(title, text) {
    if (navigator.share) {
      navigator.share({ title, text }).catch(() => {});
      return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(() => {});
      return 2;
    }
    return 0;
  }
  function openUrl(url) {
    window.open(url, "_blank", "noopener");
    return 1;
  }
  function storageGet(key, failedPtr) {
    try {
      const v = localStorage.getItem(key);
      return v === null ? 0 : mallocString(v);
    } catch (e) {
      M.HEAP32[failedPtr >> 2] = 1;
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
      return mallocString("localStorage[\"" + key + ".damaged-" + n + "\"]");
    } catch (e) {
      return 0;
    }
  }

  function fail(message, title = "O aplicativo não pôde começar.") {
    quit = true;
    failure.textContent = title + "\n\n" + message;
    failure.style.display = "block";
    console.error("josue: " + message);
  }

  function keepOffline() {
    if ("serviceWorker" in navigator && location.protocol !== "file:") {
      navigator.serviceWorker.register("sw.js").catch((e) => console.warn("josue: no offline copy: " + e));
    }
  }

  return {
    josueShell: { share, openUrl, storageGet, storageSet, storageKeepAside, fetchTranslation },
    printErr: (s) => console.warn(s),
    preRun: [(mod) => {
      if (!stored) return;
      mod.addRunDependency("texts-" + stored);
      fetchTexts(stored).then((files) => placeTexts(mod, stored, files), (e) => console.warn("josue: " + e))
        .finally(() => mod.removeRunDependency("texts-" + stored));
    }],
    onRuntimeInitialized() {
      M = this;
      const query = new URLSearchParams(location.search);
      const page = query.get("page") || "";
      // The simulated ads' settings, as the other hosts read them from the environment.
      const settings = [...query].filter(([k]) => k.startsWith("JOSUE_")).map(([k, v]) => k + "=" + v).join("\n");
      const problem = withString(page, (p) => withString(settings, (s) => M._josue_start(p, s)));
      if (problem) { fail(M.UTF8ToString(problem)); M = null; return; }
      history.replaceState({ josue: "base" }, "");
      history.pushState({ josue: "app" }, "");
      measure();
      step();
    },
  };
})();
