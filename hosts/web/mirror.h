#pragma once
// What a screen reader is told about the screen: the texts, buttons and
// fields the canvas shows, in reading (hierarchy) order, with the overlay
// that covers the page, as JSON for the page's accessible mirror
// (site/js/mirror.js). The rules (spoken names, switches, overlays, lists)
// are tables in mirror.cpp: a new button or panel enters the mirror by a row
// there.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace web {

// What the mirror needs from outside the engine's objects: the host's own
// overlays and the app's selection.
struct MirrorFacts {
  // The verse rows can be selected now (the sharing mode is on)...
  bool selecting = false;
  // ...and whether this row is (null: none is).
  std::function<bool(const eng::Object& row)> selected;
  // What a verse row's annotations add to what it says (", destacado em
  // amarelo"); null: nothing.
  std::function<std::string(const eng::Object& row)> annotated;
  // The interstitial covers the app; its close control, in canvas units (y up).
  std::optional<eng::WorldRect> adClose;
  // The last toast the host showed, and a number that changes with each.
  std::string toast;
  uint64_t toastId = 0;
};

// The Portuguese name a screen reader speaks for a button; empty when the
// button has none of its own (its visible label is used instead).
std::string_view buttonName(std::string_view objectName);

// {"page": name, "toast": {"id", "text"}, "items": [item...]}; an item is
// {"kind", "name", "label", "rect": [x, y, w, h] canvas units, y down} and by
// kind:
//   "text", "heading"
//   "button" ("pressed": a switch's state; "expanded": the panel it opens;
//             "tap": [x0, y0, x1, y1] canvas units, y down: a finger's
//             stroke the mirror makes instead of a click, for controls the
//             engine has no button for)
//   "field" ("value", "placeholder", "numeric", "multiline": a text area,
//            "caret" in characters)
//   "live": a text whose changes are announced
//   "dialog" (modal: the only item), "group": an overlay or panel, with "items"
//   "list": a scroll view's whole content, "top" its scroll offset, "height"
//           the content's, "selectable", "items" placed in the content (y
//           from its top); a verse row is kind "verse" ("selected").
std::string describeScreen(const eng::Engine& engine, const MirrorFacts& facts);

// The first scroll view's offset (canvas units from the content's top) and
// its largest; nullopt when the page has none.
std::optional<float> scrollTop(const eng::Engine& engine);

}  // namespace web
