#pragma once
// The reader's look and the places kept in the chapters, in the reader's
// settings file (never in the preferences, which the bookmark clears):
//
//   "theme.day": "claro" | "sepia", "theme.night": "noturno" | "preto",
//   "font": "serif" | "sans" | "dyslexic", "lineSpacing": "compact" | "normal" | "wide",
//   "keepScreenOn": true | false, "lookChosen": true | false,
//   "places": {"5": [12, 0.25], ...}   (chapter: [verse at the top, how far into it])
//
// A value this build cannot use is its default, with a diagnostic.
#include "engine/core/engine.h"

namespace app::comfort {

// Reads every setting into the shared state (at start).
void loadLook(eng::Engine& e);
// Once the fonts are loaded: a font chosen whose face this host lacks
// (OpenDyslexic, where it is left out) gives way to the serif, with a
// diagnostic.
void keepFontAtHand(eng::Engine& e);
// Writes the look (after a choice); a failure goes to the diagnostics.
void saveLook(eng::Engine& e);
// Writes the places kept.
void savePlaces(eng::Engine& e);

}  // namespace app::comfort
