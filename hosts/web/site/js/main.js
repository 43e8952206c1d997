// The page around the app. Each concern of the page is a module of this
// folder with an install() that hooks it to the shell (shell.js): it
// subscribes to what a step changed, adds the services the app calls, and
// listens to the page's own events. A feature adds its module here, in the
// list below; the site builder finds and caches every file of the folder.
// The app asks for frames; at rest nothing runs but a rare timer tick.
import { shell } from "./shell.js";
import * as present from "./present.js";
import * as input from "./input.js";
import * as field from "./field.js";
import * as mirror from "./mirror.js";
import * as back from "./history.js";
import * as share from "./share.js";
import * as clipboard from "./clipboard.js";
import * as storage from "./storage.js";
import * as translations from "./translations.js";
import * as later from "./later.js";
import * as fonts from "./fonts.js";
import * as offline from "./offline.js";
import * as comfort from "./comfort.js";
import * as annotationStore from "./annotation-store.js";
import * as files from "./files.js";
import * as listen from "./listen.js";
import * as listenMedia from "./listen-media.js";
import * as load from "./load.js";

// In this order: a part that reads another's state comes after it.
const PARTS = [present, input, field, mirror, back, share, clipboard, storage, translations, later, fonts, offline, comfort,
               annotationStore, files, listen, listenMedia, load];
for (const part of PARTS) part.install();

// emscripten's runtime (josue.js) and the data file's loader (data.js) read
// the global Module, which the page's head made for the runtime it runs at
// once; load.js runs the loader once the packed book is in, and starts the
// app once the runtime is up.
Object.assign(window.Module, {
  ...load.hooks,
  josueShell: shell.services,
  preRun: shell.preRun,
});
load.start();
