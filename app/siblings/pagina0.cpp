/*
 * Builds a chapter's rows as a small state machine: update runs one stage a tick, chosen by the
 * shared fram, which climbs to 4 and rests there. Only at rest does it look for a reason to
 * rebuild, such as a changed chapter index, a new system text size or a book that has arrived. A
 * rebuild destroys the old rows and runs stage 0 in the same tick. Index, text and size are taken
 * once in stage 0, so the later stages work on the same rows.
 */
#include "app/siblings/pagina0.h"

#include "app/comfort/escala.h"
#include "app/comfort/lugar.h"
#include "app/comfort/reading_look.h"
#include "app/comfort/wide.h"
#include "app/reader/verse_row.h"
#include "app/state/state.h"
#include "app/state/texts.h"
#include "engine/core/engine.h"

namespace app {

namespace {
std::string buttonName(int32_t i) { return "Buttoncomp" + std::to_string(i); }
std::string key(const char* prefix, int32_t i) { return prefix + std::to_string(i); }
constexpr eng::Color kClear{255, 255, 255, 0};
}  // namespace

void pagina0::design(const eng::DesignFields& f) {
  spri = f.sprite("spri");
  arial = f.fontAsset("arial");
}

void pagina0::start() {
  fonte = 40;
  compara = kRebuild;
  state::pagina0::fram = 0;
  engine().find("Buttonsize").get<eng::Button>().addListener([this] { Clicks(); });
  // The page has no arrows: a swipe across the text steps the shared index
  // itself, wrapping at the book's ends, and the rows follow it.
  engine().find("PanelScroolView").get<eng::ScrollView>().swipeTo = [this](eng::SwipeStep s) {
    swipe(s == eng::SwipeStep::Next ? 1 : -1);
    return true;
  };
}

void pagina0::swipe(int32_t by) {
  Texts& texts = engine().service<Texts>();
  if (!siblingsReady(texts)) return;  // the book is still on its way
  const auto chapters = static_cast<int32_t>(withSiblings(texts).ecclesiastes.size());
  if (chapters == 0) return;
  // From the chapter shown: an index outside the book shows the default one.
  const int32_t index = state::pagina1::capitulo;
  const int32_t shown = index >= 0 && index < chapters ? index : kDefaultChapter;
  // C++ remainders keep the sign, so the count is added before the second one: from chapter 0 back
  // by 1 with 12 chapters, -1 becomes 11.
  state::pagina1::capitulo = ((shown + by) % chapters + chapters) % chapters;
}

const std::vector<std::string>& pagina0::chapter(int32_t index) const {
  // While the book is on its way, one row says so (rebuilt once it is in).
  static const std::vector<std::string> waiting{kSiblingsWaiting};
  Texts& texts = engine().service<Texts>();
  if (!siblingsReady(texts)) return waiting;
  // The chapter the shared index names; an index outside the book shows the
  // second chapter, as the page always did before it followed the index.
  const auto& book = withSiblings(texts).ecclesiastes;
  if (index >= 0 && index < static_cast<int32_t>(book.size())) return book[static_cast<size_t>(index)];
  return book.at(static_cast<size_t>(kDefaultChapter));
}

void pagina0::update() {
  int32_t& fram = state::pagina0::fram;
  // The system's text size (a browser's font-size setting) changed: the
  // rows are built again at the size it gives, the verse at the top kept.
  if (fram == kAtRest && engine().textScale() != builtScale_) {
    // Must come before rebuildCheck, which destroys the rows whose place is measured here.
    keep_ = lugar::placeNow(engine(), state::pagina0::valores);
    compara = kRebuild;
  }
  rebuildCheck();
  if (fram == 0) stage0();
  if (fram == 1) stage1();
  // With no rows stage2 sets fram to 3 itself. Raising it again here would skip stage3, compara
  // would keep kRebuild, and the page would rebuild without end.
  if (fram == 2 && !stage2()) return;
  if (fram == 3) stage3();
  if (fram <= 3) ++fram;
}

void pagina0::rebuildCheck() {
  eng::Engine& e = engine();
  if (state::pagina0::fram != kAtRest) return;
  // compara holds the index last built, or kRebuild, which matches no chapter of the book. A
  // waiting row also gives way once the book is ready.
  if (compara == state::pagina1::capitulo && !(waiting_ && siblingsReady(e.service<Texts>()))) return;
  state::pagina0::fram = 0;
  // The number of children stands for the number of rows, so at rest the panel must hold nothing
  // but the numbered rows.
  contagem = e.find("Panel2").childCount();
  for (int32_t i = 0; i < contagem; ++i) {
    e.destroy(e.find(buttonName(i)));
    e.log().write(std::to_string(i));
  }
}

void pagina0::stage0() {
  eng::Engine& e = engine();
  creax.clear();
  creay.clear();
  sub = 0;
  sub2 = 0;
  eng::Object& panel = e.find("Panel2");
  panel.setSize({comfort::panelWidth(e), 959});
  builtIndex_ = state::pagina1::capitulo;
  waiting_ = !siblingsReady(e.service<Texts>());
  builtScale_ = e.textScale();
  builtSize_ = escala::shownSize(e, fonte);
  // A copy, so the texts and the row count stay in step even if the book arrives between two
  // stages.
  shown_ = chapter(builtIndex_);
  state::pagina0::valores = static_cast<int32_t>(shown_.size());
  buttons_.clear();
  labels_.clear();
  for (int32_t i = 0; i < state::pagina0::valores; ++i) {
    eng::Object& row = e.create(buttonName(i));
    row.add<eng::Renderer>();
    row.add<eng::Image>();
    row.add<eng::Button>();
    objToSpawn = &row;
    row.setParent(&panel, true);
    buttons_.push_back(&row);
    row.setScale({1, 1, 1});
    row.setAnchoredPosition({0, kPanelTop, 0});
    row.setSize({comfort::rowWidth(e, kRowWidth, builtSize_), 30});
    row.get<eng::Image>().setSprite(spri);
  }
}

void pagina0::stage1() {
  eng::Engine& e = engine();
  eng::Object& panel = e.find("Panel2");
  labels_.clear();
  for (int32_t i = 0; i < state::pagina0::valores; ++i) {
    eng::Object& label = e.create(verse_row::name(i));
    label.add<eng::Renderer>();
    label.add<eng::Text>();
    label.add<eng::SizeFitter>();
    objToSpawn = &label;
    label.setParent(&panel, true);
    labels_.push_back(&label);
  }
}

// Sets font, size and text one tick before stage3 reads the label heights, so the size fitter can
// work in between.
bool pagina0::stage2() {
  if (state::pagina0::valores < 1) {
    state::pagina0::fram = 3;
    return false;
  }
  for (int32_t i = 0; i < state::pagina0::valores; ++i) {
    eng::Object& row = *buttons_.at(static_cast<size_t>(i));
    eng::Object& label = *labels_.at(static_cast<size_t>(i));
    eng::Text& text = label.get<eng::Text>();
    label.setScale({1, 1, 1});
    label.setAnchoredPosition({0, 0, 0});
    label.setSize({comfort::rowWidth(engine(), kRowWidth, builtSize_), 30});
    text.setFont(arial);
    comfort::applyReadingLook(text, arial);
    text.setFontSize(builtSize_);
    text.setAlignment(eng::Align::MiddleLeft);
    text.setAlignByGeometry(true);
    text.setColor(verse_row::arrayInk(state::ligado::acion));
    label.get<eng::SizeFitter>().setVerticalFit(eng::FitMode::PreferredSize);
    text.setText(shown_.at(static_cast<size_t>(i)));
    creax[key("creax", i)] = row.size().x + 20;
    label.setParent(&row, true);
    row.setScale({1, 1, 1});
    label.setScale({1, 1, 1});
  }
  return true;
}

// Stacks the rows from the top down, placing each by the row above it, so the loop must run in
// index order. Row 0 is the heading: 20 taller than its label, bold and not tappable.
void pagina0::stage3() {
  eng::Engine& e = engine();
  e.find("PanelScroolView").get<eng::ScrollView>().setEnabled(false);
  const int32_t n = state::pagina0::valores;
  for (int32_t i = 0; i < n; ++i) {
    eng::Object& row = *buttons_.at(static_cast<size_t>(i));
    eng::Object& label = *labels_.at(static_cast<size_t>(i));
    if (i == 0) {
      creay.erase("creay0");
      creay["creay0"] = label.size().y + 20;
      eng::Button& button = row.get<eng::Button>();
      button.setInteractable(false);
      row.setSize({creax.at("creax0"), creay.at("creay0")});
      row.setAnchoredPosition({0, kHeaderY, 0});
      label.setAnchoredPosition({0, 0, 0});
      label.get<eng::Text>().setStyle(eng::text::Style::Bold);
      eng::ColorBlock colors = button.colors();
      colors.disabled = {255, 255, 255, 255};
      button.setColors(colors);
      row.get<eng::Image>().setColor(kClear);
      sub2 = -creay.at("creay0");
    } else {
      const std::string k = key("creay", i);
      creay.erase(k);
      creay[k] = label.size().y;
      row.setSize({creax.at(key("creax", i)), creay.at(k)});
      float y = buttons_.at(static_cast<size_t>(i - 1))->anchoredPosition().y;
      // Positions are taken as centres, so half of each neighbour's height lies between them: a
      // heading 60 high at 400 and a row 30 high put the row at 400 - (30 + 15) = 355.
      sub = y - (0.5f * creay.at(key("creay", i - 1)) + 0.5f * creay.at(k));
      row.setAnchoredPosition({0, sub, 0});
      label.setAnchoredPosition({0, 0, 0});
      row.get<eng::Image>().setColor(kClear);
      // sub2 is the negated panel height, with 1 extra for each row after the heading: heights 60
      // and 30 give -60 - 30 - 1 = -91, a panel 91 high.
      sub2 = sub2 - creay.at(k) - 1;
    }
    // Rows leave the panel while it is resized and shifted, and return to it below, so the shift
    // does not carry them along.
    row.setParent(&e.find("PanelScroolViewFake"), true);
  }
  eng::Object& panel = e.find("Panel2");
  panel.setSize({comfort::panelWidth(e), -sub2});
  const float height = panel.size().y;
  // Keeps the panel's top edge at kPanelTop whatever its height: 91 high gives a centre of 444.5,
  // and 444.5 + 45.5 = 490.
  panel.setAnchoredPosition({0, -(0.5f * height - kPanelTop), 0});
  for (int32_t i = 0; i < n; ++i) {
    eng::Object& row = *buttons_.at(static_cast<size_t>(i));
    row.setParent(&panel, true);
    row.get<eng::Button>().addListener([this, i] { bt(i); });
  }
  e.find("PanelScroolView").get<eng::ScrollView>().setEnabled(true);
  if (keep_) lugar::showPlace(e, *keep_, n);
  keep_.reset();
  // The index this build shows, so that an index changed during the build
  // starts one more build once this one is at rest.
  compara = builtIndex_;
  e.log().write("compara");
}

// The sizes run 40, 50, 60, 70, 20, 30 and back to 40: 70 + 10 reaches 80, which turns into 20 at
// once.
void pagina0::Clicks() {
  compara = kRebuild;
  if (fonte < 80) fonte += 10;
  if (fonte >= 80) fonte = 20;
}

void pagina0::bt(int32_t buttonIndex) {
  engine().log().write("Button hit " + std::to_string(buttonIndex));
  objToSpawn = &engine().create("Panelcomp" + std::to_string(buttonIndex));
}

}  // namespace app
