/*
 * Shows one entry at a time and leaves the drawing to update: the arrows only move the shared
 * index, and the next tick puts that entry, its scaled size and the night or day colours on the
 * page. start takes the first entry from buttoncapi2, so that must be set before the page opens.
 * The entries are read at start if the book is ready, otherwise on the first later tick that finds
 * it.
 */
#include "app/siblings/pagina1.h"

#include "app/comfort/escala.h"
#include "app/comfort/reading_look.h"
#include "app/state/state.h"
#include "app/state/texts.h"
#include "app/theme/palette.h"
#include "engine/core/engine.h"

namespace app {

namespace {
eng::Text& label(eng::Engine& e) { return e.find("PanelScroolView").getInChildren<eng::Text>(); }
}  // namespace

void pagina1::design(const eng::DesignFields& f) { capitulochange = f.integer("capitulochange", 0); }

void pagina1::start() {
  eng::Engine& e = engine();
  fonte = kStartSize;
  state::pagina1::capitulo = state::Scriptbutton::buttoncapi2;
  label(e).setFontSize(kStartSize);
  des.clear();
  // Cleared first because readEntries leaves it alone while the book is awaited, and an earlier
  // count would otherwise remain.
  state::pagina1::maxcapitulo = 0;
  readEntries();
  e.find("PanelScroolView").get<eng::Image>().setColor({255, 255, 255, 6});
  descricao = &label(e);
  e.find("PanelScroolView").get<eng::ScrollView>().setMovementType(eng::MovementType::Clamped);
  label(e).setVerticalOverflow(eng::Overflow::Overflow);
  comfort::applyReadingLook(label(e), label(e).font());
  eng::Object& left = e.find("Buttonleft");
  eng::Object& right = e.find("Buttonright");
  left.get<eng::Button>().addListener([this] { Clickl(); });
  e.find("Buttoncenter").get<eng::Button>().addListener([this] { Clickc(); });
  right.get<eng::Button>().addListener([this] { Clickr(); });
  e.find("Buttonsize").get<eng::Button>().addListener([this] { Clicks(); });
  // A swipe across the text presses the arrows, so it steps and wraps as
  // they do.
  auto& text = e.find("PanelScroolView").get<eng::ScrollView>();
  text.swipePrevious = &left;
  text.swipeNext = &right;
}

void pagina1::update() {
  eng::Engine& e = engine();
  aciona = state::ligado::acion;
  const eng::Color accent = palette::kAccent(aciona);
  label(e).setColor(palette::kReadingText(aciona));
  e.find("background").get<eng::Image>().setColor(palette::kBackground(aciona));
  e.find("Scrollbar").get<eng::Image>().setColor(palette::kScrollTrack(aciona));
  for (const char* name : {"Handle", "Panelbuttonprocurar", "Panelbuttonsize", "Buttonhino", "Buttoncompartilhar"})
    e.find(name).get<eng::Image>().setColor(accent);
  if (!descricao) eng::abortStep("the entry label was not found at page start");
  if (des.empty()) readEntries();
  // at() throws for an index outside the list, so whoever sets capitulo must keep it below the
  // entry count.
  descricao->setText(des.empty() ? kSiblingsWaiting : des.at(static_cast<size_t>(state::pagina1::capitulo)));
  // At the size the system's text size (a browser's font-size setting)
  // makes of the page's own.
  descricao->setFontSize(escala::shownSize(e, fonte));
  // Scrolls to the top only when the entry has changed; doing so on each tick would pin the reader
  // there.
  if (capitulochange != state::pagina1::capitulo) {
    e.find("PanelScroolView").getInChildren<eng::Scrollbar>().setValue(1);
    capitulochange = state::pagina1::capitulo;
  }
  e.find("Panelprocurar").setLocalPosition({3000, 0, 0});
  e.find("InputField").get<eng::InputField>().setText("");
}

void pagina1::readEntries() {
  Texts& texts = engine().service<Texts>();
  if (!siblingsReady(texts)) return;
  des = withSiblings(texts).daniel;
  // The buttons wrap at the entries actually loaded: 480 with a hymnal,
  // the 12 chapters without one (none while waiting, so they do nothing).
  state::pagina1::maxcapitulo = static_cast<int32_t>(des.size());
}

void pagina1::Clickl() {
  int32_t& c = state::pagina1::capitulo;
  // Stepping back from 0 goes by way of the count: with 12 entries 0 becomes 12, then 11. With no
  // entries 0 stays 0.
  if (c == 0) c = state::pagina1::maxcapitulo;
  if (c > 0) c -= 1;
}

void pagina1::Clickc() {}

void pagina1::Clickr() {
  int32_t& c = state::pagina1::capitulo;
  const int32_t last = state::pagina1::maxcapitulo - 1;
  // The last entry passes through -1: with 12 entries 11 becomes -1, then 0. With no entries last
  // is -1, and 0 stays put.
  if (c == last) c = -1;
  if (c < last) c += 1;
}

// The sizes run 33, 43, 53, 63, 23 and back to 33, since 73 turns into 23 at once.
void pagina1::Clicks() {
  if (fonte < 73) {
    fonte += 10;
    if (fonte == 73) fonte = 23;
  } else if (fonte == 73) {
    fonte = 23;
  }
  label(engine()).setFontSize(fonte);
}

}  // namespace app
