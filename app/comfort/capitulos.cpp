/*
 * Navigation passes through shared state: open() notes the page to return to, and openChapter()
 * leaves the chosen chapter where the reader page finds it. While the grid is up, update()
 * repaints every tile from the theme, the chapter shown, the places kept and a cached scan of the
 * annotations.
 */
#include "app/comfort/capitulos.h"

#include <string>

#include "app/annotations/annotations.h"
#include "app/comfort/leitura.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/components.h"

namespace app {

namespace {
// Tiles are named from 1 and indexed from 0: index 2 is "Capitulo3", and its dot is
// "MarcaCapitulo3".
std::string tile(int32_t index) { return "Capitulo" + std::to_string(index + 1); }
}  // namespace

void capitulos::open(eng::Engine& e) {
  state::leitura::voltar = e.currentPage();
  e.loadPage(kPage);
}

// The state is set before loadPage so that the reader page finds the new chapter when it starts.
void capitulos::openChapter(eng::Engine& e, int32_t index) {
  state::Scriptbutton::buttoncapi2 = index;
  state::Scriptbutton::versi = 0;
  e.loadPage("pagina1");
}

std::array<bool, capitulos::kChapters> capitulos::annotatedChapters(eng::Engine& e) {
  std::array<bool, kChapters> out{};
  for (const eng::Annotation& a : e.service<Annotations>().all()) {
    // Annotations count chapters from 1, so chapter 24 lands in slot 23; the range check below
    // keeps a stray number from writing outside the array.
    const int32_t c = a.key.verse.chapter - 1;
    if (a.key.verse.book == Annotations::kBook && c >= 0 && c < kChapters) out[static_cast<size_t>(c)] = true;
  }
  return out;
}

void capitulos::start() {
  eng::Engine& e = engine();
  for (int32_t i = 0; i < kChapters; ++i)
    e.find(tile(i)).get<eng::Button>().addListener([&e, i] { openChapter(e, i); });
  e.find("Buttonvoltarcapitulos").get<eng::Button>().addListener([&e] { leitura::goBack(e); });
}

void capitulos::update() {
  eng::Engine& e = engine();
  if (e.input().backPressed()) leitura::goBack(e);
  const theme::Theme& t = theme::shown();
  e.find("Canvascapitulos").get<eng::Image>().setColor(t.homeBackground);
  e.find("Titulocapitulos").get<eng::RichText>().setColor(t.titleInk);
  e.find("Buttonvoltarcapitulos").get<eng::Image>().setColor(t.accent);
  e.find("ButtonvoltarcapitulosIcone").get<eng::Image>().setColor(t.ink);
  const int32_t shown = state::buttonscap::capitulo;
  // The scan walks all annotations, so it is repeated only when their version number moves, not on
  // every tick.
  if (const uint64_t v = e.service<Annotations>().version(); v != annotatedAt_) {
    annotated_ = annotatedChapters(e);
    annotatedAt_ = v;
  }
  for (int32_t i = 0; i < kChapters; ++i) {
    eng::Object& o = e.find(tile(i));
    o.get<eng::Image>().setColor(i == shown ? t.accent : t.surface);
    o.getInChildren<eng::Text>().setColor(t.ink);
    const bool marked = state::leitura::lugares.contains(i) || annotated_[static_cast<size_t>(i)];
    e.find("Marca" + tile(i)).setActive(marked);
    e.find("Marca" + tile(i)).get<eng::Image>().setColor(t.ink);
  }
}

}  // namespace app
