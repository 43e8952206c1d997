/*
 * Searches the book for the typed words in a chosen translation and lists the hits as cards.
 * start() takes back the words and scroll position kept in shared state; update() then reads the
 * field each tick and calls list() when the text differs from the one listed or a new search was
 * asked for. list() fills hits and rebuilds the cards. A card's button gives its row to
 * Clickres(), which leaves the verse in shared state for the reader and loads its page.
 */
#include "app/search/buscar.h"

#include <utility>

#include "app/shell/card_label.h"
#include "app/shell/scape.h"
#include "app/state/state.h"
#include "app/theme/palette.h"
#include "app/translation/translations.h"
#include "content/book.h"
#include "content/formats.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr const char* kReader = "pagina1";

// Empty text is blank too, since find_first_not_of() finds nothing in it.
bool blank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }
}  // namespace

void buscar::design(const eng::DesignFields& f) {
  referencia = f.fontAsset("referencia");
  versiculo = f.fontAsset("versiculo");
}

void buscar::start() {
  shown.clear();
  // shown and the field may both be empty, so comparing texts alone would skip the first build;
  // this flag forces it.
  listed = false;
  hits.clear();
  eng::Engine& e = engine();
  e.find("Buttonvoltar").get<eng::Button>().addListener([this] { Clickvoltar(); });
  // Back on the page: the words and the results as they were left. With
  // nothing typed yet the field takes the focus (the phone's keyboard opens).
  eng::InputField& field = e.find("InputFieldbusca").get<eng::InputField>();
  field.setText(state::buscar::palavras);
  if (state::buscar::palavras.empty()) e.inputRouter().setFocus(&field);
  scrollToRestore = state::buscar::rolagem;
  traducao = e.service<Translations>().current().version;
  for (const std::string_view v : content::kVersions) {
    const std::string version(v);
    // The name is captured by value because the string lives only for one turn of the loop.
    e.find(kChoicePrefix + version).get<eng::Button>().addListener([this, version] { Clicktraducao(version); });
  }
}

void buscar::Clicktraducao(const std::string& v) {
  if (v == traducao) return;
  traducao = v;
  listed = false;  // searched again, in that translation
}

// Runs each tick, so a change of theme, of the chosen translation or of the ones available shows
// without an event. A translation has() denies has its button hidden.
void buscar::showChoices() {
  eng::Engine& e = engine();
  const Translations& t = e.service<Translations>();
  const bool night = state::ligado::acion;
  const theme::Theme& look = theme::forNight(night);
  for (const std::string_view v : content::kVersions) {
    const std::string version(v);
    eng::Object& b = e.find(kChoicePrefix + version);
    b.setActive(t.has(version));
    const bool chosen = version == traducao;
    b.get<eng::Image>().setColor(chosen ? palette::kAccent(night) : look.card);
    auto& label = b.getInChildren<eng::RichText>();
    label.setText((chosen ? "\u2713 " : "") + std::string(content::translationName(v)));
    label.setColor(look.cardReference);
  }
}

// Blank text shows no count, so an untouched field does not read "nada encontrado". A count of 1
// takes the singular, 2 or more the plural.
std::string buscar::countText(std::string_view typed, size_t found) {
  if (blank(typed)) return "";
  if (found == 0) return "nada encontrado";
  return std::to_string(found) + (found == 1 ? " vers\u00edculo" : " vers\u00edculos");
}

void buscar::update() {
  showChoices();
  eng::Engine& e = engine();
  const std::string& typed = e.find("InputFieldbusca").get<eng::InputField>().text();
  if (!listed || typed != shown) list(typed);
  eng::Scrollbar& bar = e.find("PanelResultados").getInChildren<eng::Scrollbar>();
  // Must come after list(), which puts the bar at 1, the top. The value is dropped once used, so
  // later searches start at the top.
  if (scrollToRestore) {
    bar.setValue(*scrollToRestore);
    scrollToRestore.reset();
  }
  state::buscar::palavras = shown;
  state::buscar::rolagem = bar.value();
}

// Measures the text wrapped at kTextWidth, so a card's height is known before its labels exist. A
// font asset that is not found is measured as DejaVuSans in the normal style.
float buscar::textHeight(const std::string& fontAsset, int size, std::string_view text) const {
  eng::Engine& e = engine();
  const eng::FontAsset* fa = e.assets().font(fontAsset);
  const eng::text::FaceId face =
      e.fonts().face(fa ? fa->family : std::string("DejaVuSans"), fa ? fa->style : eng::text::Style::Normal);
  return e.fonts().measureHeight(face, static_cast<float>(size), kTextWidth, text);
}

void buscar::list(const std::string& typed) {
  eng::Engine& e = engine();
  Translations& translations = e.service<Translations>();
  std::string problem;
  const Edition* edition = translations.prepare(traducao, &problem);
  if (!problem.empty()) e.diagnostics().write(problem);
  const std::string translationShown(content::translationName(traducao));
  if (!edition) {
    // Its texts are on their way (the list is built once they are here), or
    // it was refused: the one in use is searched instead.
    if (translations.fetching(traducao)) {
      // Returns with shown and listed untouched, so update() still sees a list to build and tries
      // again on the next tick.
      e.find("Textcontagem").get<eng::RichText>().setText("carregando " + translationShown);
      return;
    }
    // The choice itself moves back too, so the check mark, the name on the cards and a later tap
    // all follow the edition really searched.
    traducao = translations.current().version;
    edition = &translations.current();
  }
  const content::search::BookIndex& index = edition->joshua();
  const std::string foundIn(content::translationName(traducao));
  eng::Object& content = e.find("Resultados");
  // Mark the list as built first: a failure below must not retry every tick.
  shown = typed;
  listed = true;
  hits = index.find(typed, kShownRows);
  e.find("Textcontagem").get<eng::RichText>().setText(countText(typed, hits.size()));

  // The old cards go first because the new ones take the same names, "Resultado0" onwards.
  for (eng::Object* old : content.children()) e.destroy(*old);
  float y = 0;
  // y is the depth used so far. Cards hang by their top edge from the top of the content, so they
  // go down as -y. With a gap of 10, heights 100 and 80 land at 0 and -110 and leave y at 200.
  auto place = [&](eng::Object& card, float height) {
    card.setParent(&content, false);
    card.setAnchors({0.5f, 1}, {0.5f, 1});
    card.setPivot({0.5f, 1});
    card.setSize({kCardWidth, height});
    card.setAnchoredPosition({0, -y, 0});
    y += height + kCardGap;
  };
  auto label = [&](const std::string& name, eng::Object& card, const std::string& font, int size, std::string text,
                   float top, float height) -> eng::Text& {
    return addCardLabel(e, card, name, {font, size, kTextWidth, height, top}, std::move(text));
  };

  const size_t rows = std::min(hits.size(), kShownRows);
  for (size_t i = 0; i < rows; ++i) {
    const content::search::Hit& hit = hits[i];
    const std::string& verse = index.verse(hit).text;
    const std::string n = std::to_string(i);
    const float refH = textHeight(referencia, kReferenceSize, index.reference(hit));
    const float verseH = textHeight(versiculo, kVerseSize, verse);
    eng::Object& card = e.create("Resultado" + n);
    card.add<eng::Image>().setSprite("card");
    // The button keeps only the index into hits. hits is refilled in the same list() call that
    // rebuilds the cards, so the two stay matched.
    card.add<eng::Button>().addListener([this, i] { Clickres(i); });
    place(card, kPadding + refH + kGap + verseH + kPadding);
    label("Referencia" + n, card, referencia, kReferenceSize, index.reference(hit), kPadding, refH);
    // The translation it was found in, on the reference's line.
    label("TraducaoResultado" + n, card, referencia, kReferenceSize, foundIn, kPadding, refH)
        .setAlignment(eng::Align::UpperRight);
    eng::Text& t = label("Versiculo" + n, card, versiculo, kVerseSize, verse, kPadding + refH + kGap, verseH);
    std::vector<eng::TextRange> marks;
    for (const auto& m : hit.marks) marks.push_back({m.begin, m.end});
    t.setMarks(std::move(marks));
  }
  // Hits past kShownRows are counted but get no card. If the limit were 50, 53 hits would end with
  // a card reading "Mais 3 versículos: acrescente palavras".
  if (hits.size() > rows) {
    const size_t rest = hits.size() - rows;
    const std::string more =
        "Mais " + std::to_string(rest) + (rest == 1 ? " vers\u00edculo" : " vers\u00edculos") + ": acrescente palavras";
    const float h = textHeight(referencia, kReferenceSize, more);
    eng::Object& card = e.create("Resultadomais");
    card.add<eng::Image>().setSprite("card");
    place(card, kPadding + h + kPadding);
    label("Referenciamais", card, referencia, kReferenceSize, more, kPadding, h);
  }
  // Takes off the gap after the last card, so a y of 200 gives 190. With no hits y is 0, and max()
  // keeps the height from going negative.
  content.setSize({kCardWidth, std::max(0.0f, y - kCardGap)});
  e.find("PanelResultados").getInChildren<eng::Scrollbar>().setValue(1);
}

void buscar::Clickres(size_t row) {
  eng::Engine& e = engine();
  Translations& t = e.service<Translations>();
  const Edition* edition = t.prepare(traducao);
  // Cards of an earlier search stay up while the chosen translation is being fetched; a tap on one
  // then does nothing.
  if (!edition) return;
  const content::search::Verse& v = edition->joshua().verse(hits.at(row));
  // The reader shows the verse in the translation it was found in.
  if (traducao != t.current().version)
    if (auto problem = t.switchTo(traducao)) e.diagnostics().write(*problem);
  // Verses count chapters from 1 and the reader from 0, so chapter 6 is stored as 5; pagina2
  // copies it to the current chapter when it starts.
  state::Scriptbutton::buttoncapi2 = v.chapter - 1;
  // Scroll mode "keep": the reader keeps the size it had and this page's
  // verse is brought to the top once the rows are laid out.
  state::Scriptbutton::versi = 2;
  // pagina2 sets the size itself only in modes 0 and 1, so in mode 2 a size not yet set would stay
  // at 0.
  if (state::pagina2::fonte <= 0) state::pagina2::fonte = kReaderSize;
  state::buscar::versiculo = v.number;
  state::buscar::texto = v.text;
  state::buscar::marcas.clear();
  for (const auto& m : hits.at(row).marks) state::buscar::marcas.emplace_back(m.begin, m.end);
  e.loadPage(kReader);
}

void buscar::Clickvoltar() { engine().loadPage(scape::kHome); }

}  // namespace app
