/*
 * Builds a list of cards, one for each picked verse in each translation at hand, and sends the
 * reader to the one tapped. comparePicked() just stores the verses and raises
 * state::comparar::aberto; update() compares that flag with `shown` and builds or hides the panel,
 * so opening and closing both pass through shared state. A tap on a card writes the chapter and
 * verse into the reader's state and then loads its page.
 */
#include "app/compare/comparar.h"

#include <algorithm>

#include "app/annotations/selection_actions.h"
#include "app/shell/card_label.h"
#include "app/state/state.h"
#include "app/state/texts.h"
#include "app/theme/palette.h"
#include "app/translation/translations.h"
#include "content/book.h"
#include "content/formats.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr const char* kReader = "pagina1";
constexpr const char* kNameFont = "InterfaceNegrito";
constexpr const char* kVerseFont = "Leitura";

// A verse string of the chapter lists without its line's ending.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}
}  // namespace

void comparePicked(eng::Engine&, const Picked& picked) {
  // An empty pick returns before the state is touched, so an open panel keeps its verses.
  if (picked.verses.empty()) return;
  state::comparar::versos = picked.verses;
  // Keeps the first ten verses picked. The cards multiply by translation: ten verses in three
  // translations are thirty cards.
  if (state::comparar::versos.size() > comparar::kMostVerses) state::comparar::versos.resize(comparar::kMostVerses);
  state::comparar::aberto = true;
}

void comparar::start() {
  eng::Engine& e = engine();
  // The flag lives outside this script, so one left raised by an earlier page would open the panel
  // on the first update.
  state::comparar::aberto = false;
  shown = false;
  e.find(kPanel).setActive(false);
  e.find("ButtonfecharComparar").get<eng::Button>().addListener([this] { Clickfechar(); });
}

void comparar::update() {
  eng::Engine& e = engine();
  eng::Object& panel = e.find(kPanel);
  const bool night = state::ligado::acion;
  panel.get<eng::Image>().setColor(palette::kBackground(night));
  e.find("TituloComparar").get<eng::RichText>().setColor(palette::kReadingText(night));
  if (state::comparar::aberto && !shown) build();
  if (!state::comparar::aberto && shown) {
    shown = false;
    panel.setActive(false);
  }
  const theme::Theme& look = theme::forNight(night);
  for (eng::Object* card : e.find("Comparacoes").children()) {
    // build() destroys the old cards, and one may still be among the children when this loop runs.
    if (card->destroyed()) continue;
    if (auto* img = card->tryGet<eng::Image>()) img->setColor(look.card);
    for (eng::Object* part : card->children())
      if (auto* t = part->tryGet<eng::Text>())
        t->setColor(part->name().starts_with("NomeComparacao") ? look.cardReference : look.cardVerse);
  }
}

// Measures at kTextWidth, the width the labels get, and with their font and size, so that the card
// built from this height fits its text.
float comparar::textHeight(const std::string& font, int size, std::string_view text) const {
  eng::Engine& e = engine();
  const eng::FontAsset* fa = e.assets().font(font);
  const eng::text::FaceId face =
      e.fonts().face(fa ? fa->family : std::string("DejaVuSans"), fa ? fa->style : eng::text::Style::Normal);
  return e.fonts().measureHeight(face, static_cast<float>(size), kTextWidth, text);
}

void comparar::build() {
  eng::Engine& e = engine();
  shown = true;  // first: a failure below must not rebuild every tick
  eng::Object& panel = e.find(kPanel);
  panel.setActive(true);
  eng::Object& list = e.find("Comparacoes");
  for (eng::Object* old : list.children()) e.destroy(*old);

  Translations& translations = e.service<Translations>();
  // The one in use first, then the others in the app's order.
  std::vector<std::string> versions{translations.current().version};
  // The translation in use already stands first, so it is passed over here and gets one card for
  // each verse, not two.
  for (const std::string_view v : content::kVersions)
    if (v != versions.front() && translations.has(std::string(v))) versions.emplace_back(v);

  float y = 0;
  int n = 0;
  for (const VerseKey& key : state::comparar::versos) {
    // key.chapter counts from 0 and key.row is used as it is: chapter 3 with row 5 is titled 4:5.
    const int chapter = key.chapter + 1;
    for (const std::string& version : versions) {
      std::string problem;
      const Edition* edition = translations.prepare(version, &problem);
      // A problem is only logged. The card is built all the same, so each verse has the same
      // number of cards.
      if (!problem.empty()) e.diagnostics().write(problem);
      // A translation not at hand (its texts on their way) shows the mark.
      const std::string verse =
          trimmed(content::alignedVerse(edition ? &edition->texts.joshua : nullptr, chapter, key.row));
      const std::string name = std::string(content::translationName(version)) + " \u00b7 Josu\u00e9 " +
                               std::to_string(chapter) + ":" + std::to_string(key.row);
      // One counter runs through all verses and translations, which keeps the object names
      // distinct: two verses in three translations give 0 to 5.
      const std::string id = std::to_string(n++);
      const float nameH = textHeight(kNameFont, kNameSize, name);
      const float verseH = textHeight(kVerseFont, kVerseSize, verse);
      // With a name 34 tall and a verse 80 tall the card is 20 + 34 + 6 + 80 + 20 = 160. The verse
      // label starts at 60, and the next card at 176.
      const float height = kPadding + nameH + kGap + verseH + kPadding;
      eng::Object& card = e.create("Comparacao" + id);
      card.add<eng::Image>().setSprite("card");
      // version and key are captured by value, because the loops' references are gone by the time
      // of a tap.
      card.add<eng::Button>().addListener([this, version, key] { Clickcomparacao(version, key); });
      card.setParent(&list, false);
      // Anchors and pivot are at the top centre, so a growing y, negated below, stacks the cards
      // downwards.
      card.setAnchors({0.5f, 1}, {0.5f, 1});
      card.setPivot({0.5f, 1});
      card.setSize({kCardWidth, height});
      card.setAnchoredPosition({0, -y, 0});
      y += height + kCardGap;
      addCardLabel(e, card, "NomeComparacao" + id, {kNameFont, kNameSize, kTextWidth, nameH, kPadding}, name);
      addCardLabel(e, card, "VersoComparacao" + id,
                   {kVerseFont, kVerseSize, kTextWidth, verseH, kPadding + nameH + kGap}, verse);
    }
  }
  // Takes off the gap added after the last card; the maximum keeps a list with no cards from
  // getting a negative height.
  list.setSize({kCardWidth, std::max(0.0f, y - kCardGap)});
  e.find("PanelComparacoes").getInChildren<eng::Scrollbar>().setValue(1);
}

void comparar::Clickcomparacao(const std::string& version, VerseKey verse) {
  eng::Engine& e = engine();
  Translations& translations = e.service<Translations>();
  // A failed switch is only logged, and the tap still leads to the verse.
  if (version != translations.current().version)
    if (auto problem = translations.switchTo(version)) e.diagnostics().write(*problem);
  state::comparar::aberto = false;
  // The reader opens the chapter again, in that translation, with the verse
  // at the top, at the size it had (as a search result does).
  state::Scriptbutton::buttoncapi2 = verse.chapter;
  state::Scriptbutton::versi = 2;
  state::buscar::versiculo = verse.row;
  state::buscar::marcas.clear();
  state::buscar::texto.clear();
  // Asks this page for a build too, so nothing on it takes the verse before
  // the page is loaded again.
  state::pagina2::fram = 0;
  e.loadPage(kReader);
}

// Only lowers the flag; update() then hides the panel. The cards stay until the next build()
// destroys them.
void comparar::Clickfechar() { state::comparar::aberto = false; }

}  // namespace app
