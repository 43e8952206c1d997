#include "app/reader/pagina2.h"

#include <cmath>

#include "app/comfort/escala.h"
#include "app/comfort/reading_look.h"
#include "app/comfort/wide.h"
#include "app/parallel/parallel_reading.h"
#include "app/reader/verse_row.h"
#include "app/shell/stored_bookmark.h"
#include "app/state/texts.h"
#include "engine/core/engine.h"

namespace app {

namespace {
std::string creayKey(int32_t i) { return "creay" + std::to_string(i); }
}  // namespace

void pagina2::design(const eng::DesignFields& f) { arial = f.fontAsset("arial"); }

void pagina2::buildBook() {
  // New lists at every page start; those of an earlier visit are not reused.
  const Texts& texts = engine().service<Texts>();
  quantlist.clear();
  for (int c = 0; c < kChapters; ++c) {
    comp[static_cast<size_t>(c)] = std::make_shared<const state::ChapterList>(texts.joshua.at(static_cast<size_t>(c)));
    quantlist.push_back(comp[static_cast<size_t>(c)]);
  }
}

void pagina2::start() {
  buildBook();
  state::buttonscap::capitulo = state::Scriptbutton::buttoncapi2;
  sub2 = 0;
  state::pagina2::fram = 0;
  state::pagina2::valores = 0;
  contagem = 0;
  state::pagina2::contar = 0;
  engine().find("Buttonsize").get<eng::Button>().addListener([this] { Clicks(); });
  if (state::Scriptbutton::versi == 1) state::pagina2::fonte = StoredBookmark(engine().prefs()).size();
  if (state::Scriptbutton::versi == 0) state::pagina2::fonte = 40;
}

void pagina2::update() {
  int32_t& fram = state::pagina2::fram;
  if (fram == 0) stage0();
  if (fram == 1) stage1();
  if (fram == 2) stage2();
  if (fram == 3) stage3();
  if (fram <= 3) ++fram;
}

void pagina2::stage0() {
  eng::Engine& e = engine();
  eng::Object& panel = e.find("Panel2");
  int32_t n = panel.childCount();
  contagem = n;
  for (int32_t i = 0; i < n; ++i) e.destroy(e.find(verse_row::name(i)));
  // Rows of a build interrupted before it was laid out are still parked in
  // the staging panel under the names the new build will use: drop them too.
  for (eng::Object* row : e.find("PanelScroolViewFake").children()) e.destroy(*row);
}

void pagina2::stage1() {
  int32_t& capitulo = state::buttonscap::capitulo;
  // A chapter index from outside the book (a store edited by hand) opens the
  // first chapter rather than leaving the page empty.
  if (capitulo < 0 || capitulo >= static_cast<int32_t>(quantlist.size())) capitulo = 0;
  state::pagina2::atualist = quantlist.at(static_cast<size_t>(capitulo));
  state::pagina2::atualcap = capitulo;
  creay.clear();
  sub = 0;
  sub2 = 0;
  state::pagina2::valores = static_cast<int32_t>(state::pagina2::atualist->size());
}

void pagina2::stage2() {
  eng::Engine& e = engine();
  const state::ChapterList& list = *state::pagina2::atualist;
  bool night = state::ligado::acion;
  // The rows' size: the reader's, as the system's text size scales it.
  const int32_t size = escala::shownSize(e, state::pagina2::fonte);
  parallel::beginBuild(e);
  for (int32_t i = 0; i < state::pagina2::valores; ++i) {
    eng::Object& row = e.create(verse_row::name(i));
    row.add<eng::Renderer>();
    // A backdrop under the text, off until a feature tints the row (the
    // verse read aloud).
    auto& backdrop = row.add<eng::Image>();
    backdrop.setEnabled(false);
    backdrop.setRaycastTarget(false);
    auto& label = row.add<eng::Text>();
    auto& button = row.add<eng::Button>();
    auto& fitter = row.add<eng::SizeFitter>();
    row.setParent(&e.find("PanelScroolViewFake"), true);
    label.setColor(verse_row::hiddenInk(night));
    fitter.setVerticalFit(eng::FitMode::PreferredSize);
    label.setText(list.at(static_cast<size_t>(i)));
    row.setScale({1, 1, 1});
    row.setAnchoredPosition({0, 0, 0});
    row.setSize({parallel::rowWidth(e, comfort::rowWidth(e, kRowWidth, size)), 30});
    label.setFont(arial);
    comfort::applyReadingLook(label, arial);
    label.setFontSize(size);
    label.setAlignment(eng::Align::MiddleLeft);
    label.setAlignByGeometry(true);
    button.addListener([this, i] { bt(i); });
    parallel::addCompanion(e, row, i, size, night, [this, i] { bt(i); });
  }
  e.find("PanelScroolView").get<eng::ScrollView>().setEnabled(false);
}

void pagina2::stage3() {
  eng::Engine& e = engine();
  const int32_t n = state::pagina2::valores;
  for (int32_t i = 0; i < n; ++i) {
    eng::Object& row = e.find(verse_row::name(i));
    float h = row.size().y;
    // Parallel reading: the row stands in its column, and its companion
    // (the second translation) takes room below it.
    const float x = parallel::rowX(e, row.size().x);
    const float below = parallel::extraBelow(e, i);
    if (i == 0) {
      row.setAnchoredPosition({x, kHeaderY, 0});
      creay[creayKey(0)] = h;
      row.get<eng::Text>().setStyle(eng::text::Style::Bold);
      sub2 -= below;
      continue;
    }
    creay[creayKey(i)] = h;
    float y = e.find(verse_row::name(i - 1)).anchoredPosition().y;
    sub = y - (creay.at(creayKey(i - 1)) * 0.5f + creay.at(creayKey(i)) * 0.5f) - parallel::extraBelow(e, i - 1);
    row.setAnchoredPosition({x, sub, 0});
    sub2 = sub2 - creay.at(creayKey(i)) - kRowGap - below;
  }
  eng::Object& panel = e.find("Panel2");
  panel.setSize({comfort::panelWidth(e), -sub2});
  float height = panel.size().y;
  panel.setAnchoredPosition({0, -(height * 0.5f - kPanelTop), 0});
  bool night = state::ligado::acion;
  for (int32_t i = 0; i < n; ++i) {
    eng::Object& row = e.find(verse_row::name(i));
    row.setParent(&panel, true);
    row.get<eng::Text>().setColor(verse_row::ink(night));
    parallel::placeCompanion(e, i, night);
  }
  eng::Object& view = e.find("PanelScroolView");
  auto& scroll = view.get<eng::ScrollView>();
  scroll.setEnabled(true);
  scroll.setMovementType(eng::MovementType::Clamped);
  int32_t& versi = state::Scriptbutton::versi;
  if (versi == 0) {
    view.getInChildren<eng::Scrollbar>().setValue(1);
    e.log().write("versi0");
  }
  if (versi == 1) {
    // A stored position that is not a number restores as the top.
    const float stored = StoredBookmark(e.prefs()).position();
    // In parallel the stored value is the single column's: its verse is
    // brought to the top once the rows are placed.
    const bool kept = std::isfinite(stored) && parallel::restoreBookmark(e, stored);
    view.getInChildren<eng::Scrollbar>().setValue(std::isfinite(stored) && !kept ? stored : 1.0f);
    versi = 0;
    e.log().write("versi1");
  }
  if (versi == 2) {
    view.getInChildren<eng::Scrollbar>().setValue(altura);
    versi = 0;
    e.log().write("versi2");
  }
}

void pagina2::Clicks() {
  int32_t& fonte = state::pagina2::fonte;
  if (fonte < 80) fonte += 10;
  if (fonte >= 80) fonte = 20;
  altura = engine().find("PanelScroolView").getInChildren<eng::Scrollbar>().value();
  state::Scriptbutton::versi = 2;
  state::pagina2::fram = 0;
}

void pagina2::bt(int32_t buttonIndex) {
  eng::Engine& e = engine();
  e.log().write("Button hit " + std::to_string(buttonIndex));
  if (buttonIndex < 1 || !state::share2::compartilhamento) return;
  e.find(verse_row::name(buttonIndex)).get<eng::Text>().setColor(verse_row::selected(state::ligado::acion));
  SelectionMap& map = state::pagina2::compartdict;
  // The same row of another chapter is another verse: the key holds both.
  const VerseKey key{state::pagina2::atualcap, buttonIndex};
  map.remove(key);
  map.add(key, state::pagina2::atualist->at(static_cast<size_t>(buttonIndex)));
  state::pagina2::contar = map.count();
  eng::Object& counter = e.find("Textelemento");
  if (state::pagina2::contar == 1)
    counter.get<eng::Text>().setText(std::to_string(state::pagina2::contar) + " Selecionado");
  if (state::pagina2::contar >= 2)
    counter.get<eng::Text>().setText(std::to_string(state::pagina2::contar) + " Selecionados");
}

}  // namespace app
