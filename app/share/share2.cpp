#include "app/share/share2.h"

#include <algorithm>

#include "app/reader/verse_row.h"
#include "app/share/share_intent.h"
#include "app/state/state.h"
#include "content/formats.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr eng::Vec3 kPanelShown{0, -496, 0};
constexpr eng::Vec3 kPanelHidden{4000, -496, 0};

const state::ChapterList& shownList() {
  if (!state::pagina2::atualist) eng::abortStep("no chapter list has been shown yet");
  return *state::pagina2::atualist;
}
}  // namespace

void share2::start() {
  eng::Engine& e = engine();
  state::share2::compartilhamento = false;
  state::share2::trava = 0;
  e.find("Buttoncompartilhar").get<eng::Button>().addListener([&e] { compart(e); });
  e.find("Buttonsair").get<eng::Button>().addListener([&e] { sair(e); });
  e.find("Buttoncompartilhar2").get<eng::Button>().addListener([&e] { compart2(e); });
}

void share2::compart(eng::Engine& e) {
  state::share2::compartilhar.clear();
  e.find("fundo botoes2").setLocalPosition(kPanelShown);
  state::share2::compartilhamento = true;
}

std::string share2::selectedVerses(std::vector<int32_t>& chapters) {
  std::string text;
  const SelectionMap& map = state::pagina2::compartdict;
  std::vector<VerseKey> keys = map.keys();
  for (int32_t k = 0; k < state::pagina2::contar; ++k) {
    const VerseKey key = keys.at(static_cast<size_t>(k));
    text += map.at(key);
    if (std::find(chapters.begin(), chapters.end(), key.chapter) == chapters.end()) chapters.push_back(key.chapter);
  }
  return text;
}

void share2::compart2(eng::Engine& e) {
  std::string& text = state::share2::compartilhar;
  std::vector<int32_t> chapters;  // of the verses sent, in the order they come
  text += selectedVerses(chapters);
  if (text.empty() || state::share2::trava != 0) return;
  text += "\n  ";
  text += reference(chapters);
  OnShareClicked(e);
}

std::string share2::shareText() {
  std::vector<int32_t> chapters;
  std::string text = selectedVerses(chapters);
  if (text.empty()) return text;
  return text + "\n  " + reference(chapters);
}

std::string share2::reference(const std::vector<int32_t>& chapters) {
  // The usual case: every verse from the chapter on screen, under its header.
  if (chapters.size() == 1 && chapters[0] == state::pagina2::atualcap) return shownList().at(0);
  // Verses kept from other chapters: a reference that names them all.
  std::vector<int> numbers;
  for (const int32_t c : chapters) numbers.push_back(c + 1);
  return content::joshuaReference(numbers);
}

void share2::OnShareClicked(eng::Engine& e) {
  state::share2::trava = 1;
  runShareIntent(e, state::share2::compartilhar);
  sair(e);
}

void share2::sair(eng::Engine& e) {
  e.find("fundo botoes2").setLocalPosition(kPanelHidden);
  // The colour the reader build gives laid-out rows in the current theme, so
  // that leaving the mode at night does not leave black rows on the dark page.
  const eng::Color colour = verse_row::ink(state::ligado::acion);
  // A row missing here (a rebuild between its stages) ends the step: the
  // mode stays on until the next complete leave.
  for (int32_t r = 0; r < state::pagina2::valores; ++r) e.find(verse_row::name(r)).get<eng::Text>().setColor(colour);
  state::share2::trava = 0;
  state::share2::compartilhamento = false;
  state::pagina2::compartdict = SelectionMap();
  state::pagina2::contar = 0;
  e.find("Textelemento").get<eng::Text>().setText("0 Selecionado");
}

}  // namespace app
