/*
 * Runs the page where the reader's look is chosen. start ties the tiles to listeners that change
 * the shared state and save the look, while update repaints tiles and marks from that state at
 * every tick, so a tap needs no redraw of its own. A font tap goes through chooseFontWhenAtHand
 * and may take effect only later, when the host has brought the face. open records the page being
 * left, and goBack reads that record to return there.
 */
#include "app/comfort/leitura.h"

#include <string>

#include "app/comfort/comfort_settings.h"
#include "app/comfort/fonts_later.h"
#include "app/comfort/reading_look.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/components.h"

namespace app {

namespace {

constexpr const char* kHome = "inicio";
constexpr const char* kReader = "pagina1";

struct Tile {
  const char* button;
  int32_t value;
};
constexpr Tile kFonts[] = {{"ButtonLetraSerifa", comfort::kSerif},
                           {"ButtonLetraSemSerifa", comfort::kSans},
                           {"ButtonLetraDislexia", comfort::kDyslexic}};
constexpr Tile kSpacings[] = {{"ButtonEspacoCompacto", 0}, {"ButtonEspacoNormal", 1}, {"ButtonEspacoAmplo", 2}};

std::string themeButton(const theme::Theme& t) {
  static constexpr const char* kNames[] = {"ButtonTemaClaro", "ButtonTemaSepia", "ButtonTemaNoturno",
                                           "ButtonTemaPreto"};
  // The id is used as the index, so the names must stand in the order of theme::Id's values, and a
  // new theme needs its name added here.
  return kNames[static_cast<size_t>(t.id)];
}

void paintTile(eng::Engine& e, const std::string& name, eng::Color fill, eng::Color ink) {
  eng::Object& o = e.find(name);
  o.get<eng::Image>().setColor(fill);
  o.getInChildren<eng::Text>().setColor(ink);
}

// The mark sits under the tile of the choice in force.
void placeMark(eng::Engine& e, const char* mark, const std::string& tile, eng::Color ink) {
  eng::Object& m = e.find(mark);
  const eng::Vec3 at = m.anchoredPosition();
  // Only x comes from the tile; the mark keeps its own height and depth, so one mark serves a
  // whole row of tiles.
  m.setAnchoredPosition({e.find(tile).anchoredPosition().x, at.y, at.z});
  m.get<eng::Image>().setColor(ink);
}

}  // namespace

void leitura::open(eng::Engine& e) {
  // Taken before the load, while the current page is still the one to return to.
  state::leitura::voltar = e.currentPage();
  e.loadPage(kPage);
}

void leitura::goBack(eng::Engine& e) {
  const std::string to = state::leitura::voltar.empty() ? kHome : state::leitura::voltar;
  // The reader reopens the chapter it showed (at the place kept in it).
  if (to == kReader) {
    state::Scriptbutton::buttoncapi2 = state::buttonscap::capitulo;
    // lugar takes any other value as a position set by the opening itself and would then skip the
    // place kept in the chapter.
    state::Scriptbutton::versi = 0;
  }
  e.loadPage(to);
}

void leitura::chooseTheme(theme::Id id) {
  // The theme's own night flag picks the slot: a night theme fills temaNoite and turns night on,
  // while temaDia keeps its choice for the return to day.
  const theme::Theme& t = theme::get(id);
  (t.night ? state::leitura::temaNoite : state::leitura::temaDia) = id;
  state::botaonoturno::liga = t.night;
  // Shown in this frame: the themes read the applied flag.
  state::ligado::acion = t.night;
  state::leitura::escolhido = true;
}

void leitura::chooseFont(int32_t letra) { state::leitura::letra = letra; }
void leitura::chooseSpacing(int32_t espaco) { state::leitura::espaco = espaco; }
void leitura::toggleScreenOn() { state::leitura::telaLigada = !state::leitura::telaLigada; }

void leitura::start() {
  eng::Engine& e = engine();
  for (const theme::Theme& t : theme::all()) {
    const theme::Id id = t.id;
    e.find(themeButton(t)).get<eng::Button>().addListener([&e, id] {
      chooseTheme(id);
      comfort::saveLook(e);
    });
  }
  for (const Tile& f : kFonts) {
    const int32_t v = f.value;
    // A font that is neither at hand nor to be had from the host loses its tile and gets no
    // listener.
    if (!comfort::fontOffered(e, v)) {
      e.find(f.button).setActive(false);
      continue;
    }
    // Each caption in its own font (a face still to be brought, once it is).
    if (v == comfort::kDyslexic) {
      eng::Text& caption = e.find(f.button).getInChildren<eng::Text>();
      // Kept because update swaps the caption for the waiting text while the face is being
      // fetched, and must put it back afterwards.
      laterCaption_ = caption.text();
      captionInFace_ = comfort::fontAvailable(e, v);
      if (captionInFace_) caption.setFont(comfort::kDyslexicFont);
    }
    e.find(f.button).get<eng::Button>().addListener([&e, v] { comfort::chooseFontWhenAtHand(e, v); });
  }
  for (const Tile& s : kSpacings) {
    const int32_t v = s.value;
    e.find(s.button).get<eng::Button>().addListener([&e, v] {
      chooseSpacing(v);
      comfort::saveLook(e);
    });
  }
  e.find("ButtonTelaLigada").get<eng::Button>().addListener([&e] {
    toggleScreenOn();
    comfort::saveLook(e);
  });
  e.find("Buttonvoltarleitura").get<eng::Button>().addListener([&e] { goBack(e); });
}

void leitura::update() {
  eng::Engine& e = engine();
  if (e.input().backPressed()) goBack(e);
  const theme::Theme& shown = theme::shown();
  e.find("Canvasleitura").get<eng::Image>().setColor(shown.homeBackground);
  e.find("Tituloleitura").get<eng::RichText>().setColor(shown.titleInk);
  for (const char* label : {"Texttema", "Textletra", "Textespaco"})
    e.find(label).get<eng::Text>().setColor(shown.titleInk);
  e.find("Buttonvoltarleitura").get<eng::Image>().setColor(shown.accent);
  e.find("ButtonvoltarleituraIcone").get<eng::Image>().setColor(shown.ink);
  // Each theme's tile wears that theme's page and text.
  for (const theme::Theme& t : theme::all()) paintTile(e, themeButton(t), t.background, t.readingText);
  placeMark(e, "Marcatema", themeButton(shown), shown.titleInk);
  for (const Tile& f : kFonts) paintTile(e, f.button, shown.surface, shown.ink);
  for (const Tile& s : kSpacings) paintTile(e, s.button, shown.surface, shown.ink);
  // Needed only until the caption wears its own face; the text is restored in the same pass that
  // changes the font, so nothing is left to do here later.
  if (eng::Object& later = e.find("ButtonLetraDislexia"); later.activeSelf() && !captionInFace_) {
    eng::Text& caption = later.getInChildren<eng::Text>();
    const bool waiting = e.service<comfort::FontsLater>().waiting == comfort::kDyslexic;
    caption.setText(waiting ? comfort::kFontWaiting : laterCaption_);
    // The face is tried only on the tick when the wait ends, not at every tick. After a failed
    // fetch the caption keeps its old font, and another tap asks for the face again.
    if (wasWaiting_ && !waiting && comfort::fontAvailable(e, comfort::kDyslexic)) {
      caption.setFont(comfort::kDyslexicFont);
      captionInFace_ = true;
    }
    wasWaiting_ = waiting;
  }
  const int32_t letra = state::leitura::letra;
  // A number outside the table marks the serif: 7, for example, falls back to index 0, just as
  // readingFont falls back to the design's font.
  placeMark(e, "Marcaletra", kFonts[letra >= 0 && letra < comfort::kFontCount ? letra : 0].button, shown.titleInk);
  const int32_t step = state::leitura::espaco;
  // An unknown spacing marks the middle tile, in step with readingSpacing, which answers 1.0 for
  // it: a stored 5 gives index 1.
  placeMark(e, "Marcaespaco", kSpacings[step >= 0 && step <= 2 ? step : 1].button, shown.titleInk);
  paintTile(e, "ButtonTelaLigada", shown.surface, shown.ink);
  e.find("ButtonTelaLigada")
      .getInChildren<eng::Text>()
      .setText(state::leitura::telaLigada ? "Manter a tela ligada: sim" : "Manter a tela ligada: não");
}

}  // namespace app
