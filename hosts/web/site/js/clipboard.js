// The clipboard, for the selection's "Copiar" (web::BrowserClipboard): 1 when
// the text was handed to the browser's clipboard, 0 where there is none.
import { shell } from "./shell.js";

function copyText(text) {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
  navigator.clipboard.writeText(text).catch(() => {});
  return 1;
}

export function install() {
  Object.assign(shell.services, { copyText });
}
