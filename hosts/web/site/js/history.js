// Back: the browser's back button and the phone's back gesture are the
// app's back key. When the app quits (the home page's back) the web app
// leaves the page; where there is nothing to go back to (a tab or an
// installed app opened on it), it says so and offers to open it again,
// never a page drawn and dead.
import { shell, KEY } from "./shell.js";

let left = false;

function closed() {
  shell.canvas.hidden = true;
  document.getElementById("mirror").hidden = true;
  const page = document.getElementById("closed");
  page.hidden = false;
  page.querySelector("button").focus();
}

export function install() {
  shell.on("start", () => {
    history.replaceState({ josue: "base" }, "");
    history.pushState({ josue: "app" }, "");
  });
  shell.on("quit", () => {
    history.back();
    // Going back leaves the page within a moment, or there was nowhere to go.
    setTimeout(() => { if (!left) closed(); }, 700);
  });
  window.addEventListener("pagehide", () => { left = true; });
  // Back here from the page before (the browser kept this one as it was):
  // the app quit, so it starts again.
  window.addEventListener("pageshow", (e) => { if (e.persisted && shell.quit) location.reload(); });
  document.querySelector("#closed button").addEventListener("click", () => location.reload());
  window.addEventListener("popstate", (e) => {
    if (!shell.M || shell.quit) return;
    if (!e.state || e.state.josue !== "app") {
      shell.M._josue_key(KEY.back);
      shell.step();
      if (!shell.quit) history.pushState({ josue: "app" }, "");
    }
  });
}
