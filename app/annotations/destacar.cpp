/*
 * Builds a row of colour buttons once at start and keeps it parked off to the side until a
 * selection needs it. Opening stores the picked verses in shared state and slides the row in. A
 * tap on a button takes those verses back out, slides the row away and hands them to the
 * annotations service with the colour.
 */
#include "app/annotations/destacar.h"

#include "app/annotations/annotations.h"
#include "app/annotations/highlight_colours.h"
#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr float kGap = 16;
constexpr float kHeight = 80;
constexpr float kHiddenX = 4000;

// Hiding moves the picker sideways to kHiddenX and showing returns it to x 0; its y and z are
// kept.
void show(eng::Engine& e, bool shown) {
  eng::Object& picker = e.find(destacar::kPicker);
  const eng::Vec3 at = picker.localPosition();
  picker.setLocalPosition({shown ? 0 : kHiddenX, at.y, at.z});
}

eng::Object& button(eng::Engine& e, eng::Object& parent, const std::string& name, float x, float width) {
  eng::Object& b = e.create(name);
  b.setParent(&parent, false);
  b.setAnchoredPosition({x, 0, 0});
  b.setSize({width, kHeight});
  auto& image = b.add<eng::Image>();
  image.setSprite("button");
  b.add<eng::Button>();
  return b;
}
}  // namespace

void destacar::start() {
  eng::Engine& e = engine();
  eng::Object& picker = e.find(kPicker);
  // Five swatches and a wider "Remover".
  const float n = static_cast<float>(kHighlightColours.size()) + 2;
  // With five colours n is 7, as "Remover" takes two units: a picker 812 wide gives (812 - 112) /
  // 7 = 100 per unit.
  const float unit = (picker.size().x - kGap * (n)) / n;
  float x = -picker.size().x / 2 + kGap + unit / 2;
  const bool night = state::ligado::acion;
  for (size_t i = 0; i < kHighlightColours.size(); ++i) {
    const char* colour = kHighlightColours[i];
    eng::Object& b = button(e, picker, buttonName(colour), x, unit);
    b.get<eng::Image>().setColor(highlightTint(i, night));
    b.get<eng::Button>().addListener([&e, colour] { choose(e, colour); });
    x += unit + kGap;
  }
  // Moves from a one-unit centre to a two-unit one: at width 812, x goes from 240 to 298, so
  // "Remover" spans 198 to 398, inside the edge at 406.
  x += unit / 2 + kGap / 2;
  eng::Object& remove = button(e, picker, kRemove, x, unit * 2);
  remove.get<eng::Image>().setColor({230, 230, 230, 255});
  remove.get<eng::Button>().addListener([&e] { choose(e, ""); });
  eng::Object& caption = e.create(std::string(kRemove) + "Texto");
  caption.setParent(&remove, false);
  caption.setSize({unit * 2 - 8, kHeight});
  auto& label = caption.add<eng::Text>();
  label.setText("Remover");
  label.setFont("InterfaceNegrito");
  label.setFontSize(26);
  label.setColor({20, 20, 20, 255});
  label.setAlignment(eng::Align::MiddleCenter);
  label.setRaycastTarget(false);
  show(e, false);
}

void destacar::open(eng::Engine& e, const Picked& picked) {
  state::destacar::versos = picked.verses;
  show(e, true);
}

void destacar::choose(eng::Engine& e, const std::string& colour) {
  std::vector<eng::VerseRef> verses;
  // Chapters are kept from 0 here and annotated from 1, while the row is already the verse number:
  // chapter 0, row 8 becomes 1:8.
  for (const VerseKey& k : state::destacar::versos) verses.push_back({Annotations::kBook, k.chapter + 1, k.row});
  state::destacar::versos.clear();
  show(e, false);
  e.service<Annotations>().highlight(verses, colour);
}

}  // namespace app
