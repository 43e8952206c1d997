// Files to and from the reader (web::BrowserFileTransfer): a file offered
// goes to the share sheet where the browser can share files (a phone),
// else it is downloaded; a file asked for is chosen in the browser's
// picker, and its bytes (no more than the app takes, and one more so that
// a larger file shows it) are handed to the app as they are.
import { shell } from "./shell.js";

function download(file) {
  const url = URL.createObjectURL(file);
  const a = document.createElement("a");
  a.href = url;
  a.download = file.name;
  a.style.display = "none";
  document.body.appendChild(a);
  a.click();
  a.remove();
  // Not at once: the download reads the URL after the click returns.
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function canShareFile(file) {
  try {
    return !!(navigator.share && navigator.canShare && navigator.canShare({ files: [file] }));
  } catch {
    return false;
  }
}

// 1 once the file is offered, 0 where it cannot be.
function offerFile(name, type, bytes) {
  let file;
  try {
    file = new File([bytes], name, { type });
  } catch {
    return 0;
  }
  if (!canShareFile(file)) {
    download(file);
    return 1;
  }
  navigator.share({ files: [file], title: name }).catch((e) => {
    // Given up by the reader, nothing more; refused otherwise (the tap's
    // moment passed, say), the file is downloaded instead.
    if (e?.name !== "AbortError") download(file);
  });
  return 1;
}

// The bytes to the app, or null for a file that could not be read.
function hand(bytes) {
  const M = shell.M;
  if (!M) return;
  if (!bytes) {
    M._josue_file_chosen(0, -1);
  } else {
    const p = M._malloc(Math.max(bytes.length, 1));
    M.HEAPU8.set(bytes, p);
    try {
      M._josue_file_chosen(p, bytes.length);
    } finally {
      M._free(p);
    }
  }
  shell.requestFrame();
}

// 1 once the picker is asked for.
function chooseFile(type, maxBytes) {
  const input = document.createElement("input");
  input.type = "file";
  input.accept = type;
  input.addEventListener("change", async () => {
    const file = input.files?.[0];
    if (!file) return;
    try {
      hand(new Uint8Array(await file.slice(0, maxBytes + 1).arrayBuffer()));
    } catch (e) {
      console.warn("josue: the file chosen cannot be read: " + e);
      hand(null);
    }
  });
  input.click();
  return 1;
}

export function install() {
  Object.assign(shell.services, { offerFile, chooseFile });
}
