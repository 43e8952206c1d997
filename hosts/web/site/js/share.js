// Sharing and links: the phone's share sheet (or the clipboard, where there
// is none) and a new tab.
import { shell } from "./shell.js";

// 1 shared, 2 copied to the clipboard, 0 neither (web::BrowserShareSheet).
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

export function install() {
  Object.assign(shell.services, { share, openUrl });
}
