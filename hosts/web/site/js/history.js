// Back: the browser's back button and the phone's back gesture are the
// app's back key; when the app quits (the home page's back) the web app
// leaves the page.
import { shell, KEY } from "./shell.js";

export function install() {
  shell.on("start", () => {
    history.replaceState({ josue: "base" }, "");
    history.pushState({ josue: "app" }, "");
  });
  shell.on("quit", () => history.back());
  window.addEventListener("popstate", (e) => {
    if (!shell.M || shell.quit) return;
    if (!e.state || e.state.josue !== "app") {
      shell.M._josue_key(KEY.back);
      shell.step();
      if (!shell.quit) history.pushState({ josue: "app" }, "");
    }
  });
}
