/*
 * Runs the annotations page: list() works out which rows the filter and colour keep and where each
 * card would lie, window() makes just the cards near the view, and paint() colours them. Button
 * handlers change shared state or the Annotations service and do not touch the cards; update()
 * sees that a version moved, lists again, then restores the scroll, makes cards and paints, in
 * that order. rows_, tops_ and heights_ run in parallel, and a card's number is an index into
 * them. Filter, colour and scroll position live in shared state, where the next start() finds
 * them.
 */
#include "app/annotations/anotacoes.h"

#include <algorithm>

#include "app/annotations/annotation_list.h"
#include "app/annotations/annotations.h"
#include "app/annotations/exchange_file.h"
#include "app/annotations/highlight_colours.h"
#include "app/annotations/historico.h"
#include "app/notices.h"
#include "app/settings.h"
#include "app/shell/card_label.h"
#include "app/shell/scape.h"
#include "app/state/state.h"
#include "app/state/texts.h"
#include "app/theme/themes.h"
#include "content/formats.h"
#include "engine/core/engine.h"

namespace app {

namespace {

namespace list = annotation_list;

constexpr const char* kReader = "pagina1";
constexpr int32_t kReaderSize = 40;  // the reader's size before any was chosen

struct Choice {
  const char* button;
  int32_t value;
};
constexpr Choice kFilters[] = {{"FiltroTodas", list::kAll},
                               {"FiltroDestaques", list::kHighlights},
                               {"FiltroNotas", list::kNotes},
                               {"FiltroMarcadores", list::kBookmarks},
                               {"FiltroHistorico", list::kHistory}};

std::string colourButton(size_t i) { return std::string("FiltroCor") + kHighlightColours[i]; }

const char* deletedText(eng::AnnotationKind k) {
  switch (k) {
    case eng::AnnotationKind::Highlight: return "Destaque apagado";
    case eng::AnnotationKind::Note: return "Nota apagada";
    case eng::AnnotationKind::Bookmark: return "Marcador apagado";
  }
  return "";
}

// The verse as the translation in use shows it ("" where it lacks it).
std::string verseOf(const Texts& t, const eng::VerseRef& v) {
  // Chapters count from 0 in the table but verses from 1, hence the two different bounds: chapter
  // 3 is at index 2, and a chapter of size 18 ends at verse 17.
  if (v.chapter < 1 || static_cast<size_t>(v.chapter) > t.joshua.size()) return "";
  const auto& chapter = t.joshua[static_cast<size_t>(v.chapter) - 1];
  if (v.verse < 1 || static_cast<size_t>(v.verse) >= chapter.size()) return "";
  return list::verseText(chapter[static_cast<size_t>(v.verse)]);
}

}  // namespace

void anotacoes::design(const eng::DesignFields& f) {
  referencia = f.fontAsset("referencia");
  texto = f.fontAsset("texto");
}

void anotacoes::start() {
  eng::Engine& e = engine();
  rows_.clear();
  listedVersion_ = 0;
  deleted_.reset();
  e.find("Buttonvoltaranotacoes").get<eng::Button>().addListener([&e] { e.loadPage(scape::kHome); });
  for (const Choice& c : kFilters) {
    const int32_t v = c.value;
    e.find(c.button).get<eng::Button>().addListener([this, v] { Clickfiltro(v); });
  }
  e.find("FiltroCortodas").get<eng::Button>().addListener([this] { Clickcor(list::kAnyColour); });
  for (size_t i = 0; i < kHighlightColours.size(); ++i) {
    const auto v = static_cast<int32_t>(i);
    e.find(colourButton(i)).get<eng::Button>().addListener([this, v] { Clickcor(v); });
  }
  e.find("ButtonDesfazer").get<eng::Button>().addListener([this] { Clickdesfazer(); });
  e.find("ButtonExportar").get<eng::Button>().addListener([this] { Clickexportar(); });
  e.find("ButtonImportar").get<eng::Button>().addListener([this] { Clickimportar(); });
  e.find("PanelDesfazer").setActive(false);
  if (e.files()) {
    // A host with its own ways to hand over files (the web page's download,
    // share sheet and picker) needs no path: the two buttons stand alone.
    e.find("InputFieldarquivo").setActive(false);
    e.find("ButtonExportar").setAnchoredPosition({-kFileButtonsApart / 2, 0, 0});
    e.find("ButtonImportar").setAnchoredPosition({kFileButtonsApart / 2, 0, 0});
  }
  // Listed now, so the page's first frame shows its list.
  list();
  // list() has just set the bar itself, so the saved place waits for the first update(), which
  // applies it after any listing.
  scrollToRestore_ = state::anotacoes::rolagem;
}

void anotacoes::Clickfiltro(int32_t filter) {
  // Pressing the current filter again does nothing unless a colour is chosen; then it drops the
  // colour.
  if (filter == state::anotacoes::tipo && state::anotacoes::cor == list::kAnyColour) return;
  state::anotacoes::tipo = filter;
  state::anotacoes::cor = list::kAnyColour;
  // Versions start at 1 and only grow, so 0 never matches and the next update() lists again.
  listedVersion_ = 0;
  scrollToRestore_ = 1;  // a new list starts at its top
}

void anotacoes::Clickcor(int32_t colour) {
  if (colour == state::anotacoes::cor) return;
  state::anotacoes::cor = colour;
  // A colour is a highlight's: the list shows highlights of it.
  if (colour != list::kAnyColour) state::anotacoes::tipo = list::kHighlights;
  listedVersion_ = 0;
  scrollToRestore_ = 1;
}

// row counts cards; rows_ turns it into an index into the service's history or annotations.
// Nothing is opened for a row past the end.
void anotacoes::Clickabrir(size_t row) {
  eng::Engine& e = engine();
  if (row >= rows_.size()) return;
  if (history_) {
    historico::reopen(e, e.service<Annotations>().history().at(rows_[row]));
    return;
  }
  state::Scriptbutton::versi = 2;  // keep the size the reader had; the place is set here
  if (state::pagina2::fonte <= 0) state::pagina2::fonte = kReaderSize;
  const eng::Annotation& a = e.service<Annotations>().all().at(rows_[row]);
  // The reader takes chapters from 0: chapter 3 is passed as 2.
  state::Scriptbutton::buttoncapi2 = a.key.verse.chapter - 1;
  // The verse at the top, as a search result's is, with no words marked.
  state::buscar::versiculo = a.key.verse.verse;
  state::buscar::texto.clear();
  state::buscar::marcas.clear();
  e.loadPage(kReader);
}

// Holds a single deletion for undo: deleting another replaces it and restarts the time. The card
// itself goes at the next update(), when the changed version makes the page list again.
void anotacoes::Clickapagar(size_t row) {
  eng::Engine& e = engine();
  if (history_ || row >= rows_.size()) return;
  Annotations& notes = e.service<Annotations>();
  deleted_ = notes.remove(notes.all().at(rows_[row]).key);
  if (!deleted_) return;
  undoUntil_ = e.time() + kUndoSeconds;
  e.find("Textdesfazer").get<eng::Text>().setText(deletedText(deleted_->key.kind));
  e.find("PanelDesfazer").setActive(true);
}

void anotacoes::Clickdesfazer() {
  if (!deleted_) return;
  // Exactly as it was: the same colour or text and the same times.
  engine().service<Annotations>().restore(*deleted_);
  deleted_.reset();
  engine().find("PanelDesfazer").setActive(false);
}

// Hands the bytes to the host when it has a file service, otherwise writes to the path typed in
// the field; either way the outcome is told as a notice.
void anotacoes::Clickexportar() {
  eng::Engine& e = engine();
  const Annotations& notes = e.service<Annotations>();
  if (eng::FileTransfer* files = e.files()) {
    size_t written = 0;
    const bool offered = files->offer(kExportName, kExportType, exchange::write(notes.all(), &written));
    e.service<Notices>()(offered ? exchange::exportedMessage(written)
                                 : "Exportação falhou: o arquivo não pôde ser oferecido");
    return;
  }
  const std::string path = e.service<Settings>().filePath(e.find("InputFieldarquivo").get<eng::InputField>().text());
  e.service<Notices>()(exchange::exportTo(notes, path));
}

void anotacoes::Clickimportar() {
  eng::Engine& e = engine();
  if (eng::FileTransfer* files = e.files()) {
    // The file arrives later, maybe on another page: the engine's services
    // take it, not this page's script.
    const size_t largest = exchange::maxFileBytes(exchange::boundsOf(e.service<Texts>()));
    // The result is told in the callback, perhaps long after; an import that changes anything
    // moves the version, so the list follows by itself if this page is up.
    const bool asked = files->choose(kExportType, largest, [&e](const eng::ChosenFile& file) {
      e.service<Notices>()(file.unreadable ? exchange::refusedMessage("o arquivo não pôde ser lido")
                                           : exchange::importBytes(e.service<Annotations>(), file.bytes,
                                                                   exchange::boundsOf(e.service<Texts>())));
    });
    if (!asked) e.service<Notices>()(exchange::refusedMessage("não há como escolher um arquivo aqui"));
    return;
  }
  const std::string path = e.service<Settings>().filePath(e.find("InputFieldarquivo").get<eng::InputField>().text());
  e.service<Notices>()(exchange::importFrom(e.service<Annotations>(), path, exchange::boundsOf(e.service<Texts>())));
}

// Cuts text at a word end to fit one line. ends holds the byte offset after each word, for "a bb
// ccc" 1, 4 and 8, and one call measures the prefix up to each. Text that fits whole is returned
// as it is.
std::string anotacoes::fit(const std::string& font, int size, const std::string& text) const {
  eng::Engine& e = engine();
  const eng::FontAsset* fa = e.assets().font(font);
  const eng::text::FaceId face =
      e.fonts().face(fa ? fa->family : std::string("DejaVuSans"), fa ? fa->style : eng::text::Style::Normal);
  const auto px = static_cast<float>(size);
  // The first words that fit one line, "…" after them when some are left.
  const std::string cut = text.substr(0, std::min<size_t>(text.size(), 200));
  std::vector<size_t> ends;
  for (size_t i = 1; i <= cut.size(); ++i)
    if (i == cut.size() || cut[i] == ' ') ends.push_back(i);
  if (ends.empty()) return text;
  std::vector<float> widths;
  e.fonts().measurePrefixes(face, px, cut, ends, widths);
  if (cut.size() == text.size() && widths.back() <= kTextWidth) return text;
  const float room = kTextWidth - e.fonts().measureWidth(face, px, "\u2026");
  // The ellipsis has to fit as well, so its width was taken off first. With widths 10, 30 and 55
  // and room for 40, best ends at 4 and gives "a bb…". If no prefix fits, best stays 0 and the
  // ellipsis stands alone.
  size_t best = 0;
  for (size_t i = 0; i < ends.size(); ++i)
    if (widths[i] <= room) best = ends[i];
  return cut.substr(0, best) + "\u2026";
}

// Rebuilds the listing but not every card: it lays out positions as numbers, then lets window()
// make those in view. The versions are recorded first so that update() can tell when the listing
// is out of date.
void anotacoes::list() {
  eng::Engine& e = engine();
  const Annotations& notes = e.service<Annotations>();
  listedVersion_ = notes.version();
  listedHistory_ = notes.historyVersion();
  history_ = state::anotacoes::tipo == list::kHistory;
  rows_.clear();
  if (history_)
    for (size_t i = 0; i < notes.history().size(); ++i) rows_.push_back(i);
  else
    rows_ = list::kept(notes.all(), state::anotacoes::tipo, state::anotacoes::cor);
  e.find("Textanotacoes").get<eng::RichText>().setText(list::countText(rows_.size(), state::anotacoes::tipo));

  eng::Object& content = e.find("ListaAnotacoes");
  eng::Scrollbar& bar = e.find("PanelAnotacoes").getInChildren<eng::Scrollbar>();
  // A change of the same list (a deletion, an undo) keeps its place.
  const auto overflowOf = [&] {
    const eng::WorldRect c = content.worldRect(), v = e.find("PanelAnotacoes").worldRect();
    return std::max(0.0f, (c.y1 - c.y0) - (v.y1 - v.y0));
  };
  // The bar's value is a share of the overflow with 1 at the top, so the same value means another
  // place once the length changes. The distance is kept instead: value 0.75 over an overflow of
  // 400 is 100 from the top, and after shrinking to 200 becomes 1 - 100 / 200 = 0.5. This has to
  // be read before setSize().
  const float keptFromTop = (1 - bar.value()) * overflowOf();
  for (eng::Object* old : content.children()) e.destroy(*old);
  shown_.clear();

  // Every card's place, from the lines it will have: the cards themselves
  // are made only while they are in view (window()).
  refLine_ = e.fonts().lineHeight(e.fonts().face("DejaVuSans", eng::text::Style::Bold), kReferenceSize);
  textLine_ = e.fonts().lineHeight(e.fonts().face("DejaVuSerif", eng::text::Style::Normal), kTextSize);
  tops_.clear();
  heights_.clear();
  float y = 0;
  for (const size_t row : rows_) {
    const bool detail = !history_ && list::hasDetail(notes.all()[row]);
    // Must add up the same lines makeCard() draws, or cards overlap or leave holes.
    const float height = kPadding + refLine_ + textLine_ + (detail ? textLine_ : 0) + kPadding;
    tops_.push_back(y);
    heights_.push_back(height);
    y += height + kCardGap;
  }
  // y ends one gap too far: cards of 100 with gaps of 10 start at 0 and 110 and leave y at 220 for
  // a length of 210. With no rows the subtraction goes below 0, hence the max.
  content.setSize({kCardWidth, std::max(0.0f, y - kCardGap)});
  const float overflow = overflowOf();
  bar.setValue(overflow > 0 ? std::clamp(1 - keptFromTop / overflow, 0.0f, 1.0f) : 1.0f);
  window();
}

void anotacoes::window() {
  eng::Engine& e = engine();
  const eng::WorldRect c = e.find("ListaAnotacoes").worldRect(), v = e.find("PanelAnotacoes").worldRect();
  // Where the scrollbar puts the list (what the scroll view shows this
  // frame, a place just restored included): the rows between these
  // distances from its top are in view, or near enough to come into it
  // within a frame or two of scrolling.
  const float overflow = std::max(0.0f, (c.y1 - c.y0) - (v.y1 - v.y0));
  const float value = std::clamp(e.find("PanelAnotacoes").getInChildren<eng::Scrollbar>().value(), 0.0f, 1.0f);
  const float top = (1 - value) * overflow;
  const float from = top - kWindowMargin, to = top + (v.y1 - v.y0) + kWindowMargin;
  // Finds the first top beyond from, then steps back one, since the card before may still reach
  // into view. With tops 0, 110, 220 and heights of 100, from = 215 gives 2, back to 1, and the
  // loop moves on to 2 because card 1 ends at 210; from = 205 stays at 1.
  const auto first = static_cast<size_t>(std::upper_bound(tops_.begin(), tops_.end(), from) - tops_.begin());
  size_t begin = first > 0 ? first - 1 : 0;
  while (begin < tops_.size() && tops_[begin] + heights_[begin] < from) ++begin;
  // One past the last card wanted: the first whose top lies at or beyond to.
  const auto end = static_cast<size_t>(std::lower_bound(tops_.begin(), tops_.end(), to) - tops_.begin());
  // Cards that left the range are destroyed, and entries whose object is already gone are dropped
  // so that the loop below makes them anew.
  for (auto it = shown_.begin(); it != shown_.end();) {
    eng::Object* card = it->second.get();
    if (it->first >= begin && it->first < end && card) {
      ++it;
      continue;
    }
    if (card) e.destroy(*card);
    it = shown_.erase(it);
  }
  for (size_t i = begin; i < end; ++i)
    if (!shown_.contains(i)) shown_.emplace(i, &makeCard(i));
}

// Builds the card for row i at the place list() worked out. i is also what its buttons pass to the
// handlers, so a card must not outlive the listing it was made from. Theme colours are left to
// paint(), which update() runs afterwards.
eng::Object& anotacoes::makeCard(size_t i) {
  eng::Engine& e = engine();
  const Annotations& notes = e.service<Annotations>();
  const std::string n = std::to_string(i);
  list::Card c;
  std::optional<size_t> colour;
  if (history_) {
    const eng::HistoryEntry& h = notes.history()[rows_[i]];
    c = list::cardOf(h, std::string(content::translationName(h.translation)));
  } else {
    const eng::Annotation& a = notes.all()[rows_[i]];
    c = list::cardOf(a, verseOf(e.service<Texts>(), a.key.verse));
    if (a.key.kind == eng::AnnotationKind::Highlight) colour = highlightIndex(a.colour);
  }
  const std::string kind = history_ ? "Historico" : "Anotacao";
  eng::Object& card = e.create(kind + n);
  card.setParent(&e.find("ListaAnotacoes"), false);
  // Hung from the content's top centre, so a top of 110 becomes y = -110.
  card.setAnchors({0.5f, 1}, {0.5f, 1});
  card.setPivot({0.5f, 1});
  card.setSize({kCardWidth, heights_[i]});
  card.setAnchoredPosition({0, -tops_[i], 0});
  card.add<eng::Image>().setSprite("card");
  card.add<eng::Button>().addListener([this, i] { Clickabrir(i); });
  const auto line = [&](const std::string& name, const std::string& font, int size, const std::string& text, float top,
                        float height) {
    addCardLabel(e, card, name, {font, size, kTextWidth, height, top, -kCardWidth / 2 + kTextLeft + kTextWidth / 2},
                 fit(font, size, text));
  };
  line("Referencia" + kind + n, referencia, kReferenceSize, c.reference, kPadding, refLine_);
  line("Versiculo" + kind + n, texto, kTextSize, c.first, kPadding + refLine_, textLine_);
  if (!c.detail.empty())
    line("Detalhe" + kind + n, texto, kTextSize, c.detail, kPadding + refLine_ + textLine_, textLine_);
  if (colour) {
    // The colour's own mark, beside the text: a strip of the tint.
    eng::Object& strip = e.create("Cor" + kind + n);
    strip.setParent(&card, false);
    strip.setAnchors({0, 0}, {0, 1});
    strip.setPivot({0, 0.5f});
    strip.setSize({12, -2 * kPadding});
    strip.setAnchoredPosition({kPadding * 0.75f, 0, 0});
    eng::Image& img = strip.add<eng::Image>();
    img.setColor(highlightTint(*colour, state::ligado::acion));
    img.setRaycastTarget(false);
  }
  if (!history_) {
    eng::Object& del = e.create("Apagar" + kind + n);
    del.setParent(&card, false);
    del.setAnchors({1, 0.5f}, {1, 0.5f});
    del.setSize({64, 64});
    del.setAnchoredPosition({-kPadding - 32, 0, 0});
    del.add<eng::Image>().setSprite("icon:close");
    del.add<eng::Button>().addListener([this, i] { Clickapagar(i); });
  }
  return card;
}

// Sets the colours anew each frame, so a change of theme and cards just made by window() need no
// handling of their own.
void anotacoes::paint() {
  eng::Engine& e = engine();
  const theme::Theme& shown = theme::shown();
  const bool night = state::ligado::acion;
  e.find("Canvasanotacoes").get<eng::Image>().setColor(shown.homeBackground);
  e.find("Tituloanotacoes").get<eng::RichText>().setColor(shown.titleInk);
  e.find("Textanotacoes").get<eng::RichText>().setColor(shown.titleInk);
  e.find("Buttonvoltaranotacoes").get<eng::Image>().setColor(shown.accent);
  e.find("ButtonvoltaranotacoesIcone").get<eng::Image>().setColor(shown.ink);
  e.find("PanelDesfazer").get<eng::Image>().setColor(shown.ink);
  e.find("Textdesfazer").get<eng::Text>().setColor(shown.surface);
  e.find("Scrollbaranotacoes").get<eng::Image>().setColor(shown.homeTrack);
  e.find("Handleanotacoes").get<eng::Image>().setColor(shown.accent);
  const auto tile = [&](const std::string& name, bool chosen) {
    eng::Object& o = e.find(name);
    o.get<eng::Image>().setColor(chosen ? shown.accent : shown.surface);
    if (auto* t = o.tryGetInChildren<eng::RichText>()) t->setColor(shown.ink);
  };
  const bool anyColour = state::anotacoes::cor == list::kAnyColour;
  for (const Choice& c : kFilters) tile(c.button, anyColour && c.value == state::anotacoes::tipo);
  // Relies on kAll and kHighlights being the two lowest filters: notes, bookmarks and history have
  // no colour to choose.
  tile("FiltroCortodas", anyColour && state::anotacoes::tipo <= list::kHighlights);
  for (size_t i = 0; i < kHighlightColours.size(); ++i) {
    eng::Object& o = e.find(colourButton(i));
    o.get<eng::Image>().setColor(highlightTint(i, night));
    // The colour chosen stands out by its frame's size, not by colour alone.
    const float side = static_cast<int32_t>(i) == state::anotacoes::cor ? 80 : 64;
    // 80 by 60 for the chosen colour, 64 by 48 for the others.
    o.setSize({side, side * 0.75f});
  }
  for (const char* b : {"ButtonExportar", "ButtonImportar", "ButtonDesfazer"}) tile(b, false);
  for (eng::Object* card : e.find("ListaAnotacoes").children()) {
    // A card destroyed by window() in this frame may still be listed as a child.
    if (card->destroyed()) continue;
    card->get<eng::Image>().setColor(shown.card);
    // Name prefixes given in makeCard() decide the colour, so renaming a part there means changing
    // it here; the colour strip matches neither and keeps its tint.
    for (eng::Object* part : card->children()) {
      if (auto* t = part->tryGet<eng::Text>())
        t->setColor(part->name().starts_with("Referencia") ? shown.cardReference : shown.cardVerse);
      else if (part->name().starts_with("Apagar"))
        part->get<eng::Image>().setColor(shown.cardReference);
    }
  }
}

void anotacoes::update() {
  eng::Engine& e = engine();
  const Annotations& notes = e.service<Annotations>();
  // Either version relists, whichever list is shown. This comes before the restore below, since
  // list() moves the bar as well and would undo it.
  if (listedVersion_ != notes.version() || listedHistory_ != notes.historyVersion()) list();
  eng::Scrollbar& bar = e.find("PanelAnotacoes").getInChildren<eng::Scrollbar>();
  if (scrollToRestore_) {
    bar.setValue(*scrollToRestore_);
    scrollToRestore_.reset();
  }
  state::anotacoes::rolagem = bar.value();
  // Runs once the bar is settled: the cards made must suit the place shown in this frame, and
  // paint() needs them to exist.
  window();
  if (deleted_ && e.time() >= undoUntil_) {
    deleted_.reset();  // the deletion stands
    e.find("PanelDesfazer").setActive(false);
  }
  paint();
}

}  // namespace app
