#include "hosts/headless/invariants.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "app/annotations/annotation_list.h"
#include "app/annotations/annotations.h"
#include "app/annotations/anotacoes.h"
#include "app/annotations/highlight_colours.h"
#include "app/annotations/marcasnota.h"
#include "app/reader/verse_row.h"
#include "app/shell/loading.h"
#include "app/state/state.h"
#include "content/formats.h"
#include "engine/core/engine.h"

namespace headless {

namespace {

namespace st = app::state;

using Problem = std::optional<std::string>;

constexpr size_t kMostObjects = 5000;

bool finite(eng::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite(eng::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Problem stageCounters() {
  if (st::pagina2::fram < 0 || st::pagina2::fram > 4)
    return "the reader's stage counter is " + std::to_string(st::pagina2::fram) + ", outside 0..4";
  if (st::pagina0::fram < 0 || st::pagina0::fram > 4)
    return "the verse-array reader's stage counter is " + std::to_string(st::pagina0::fram) + ", outside 0..4";
  if (st::AdsScript::tempomuda != 0.0f && st::AdsScript::tempomuda != 1.0f)
    return "the loading flag is " + std::to_string(st::AdsScript::tempomuda) + ", neither 0 nor 1";
  return std::nullopt;
}

// Positions, sizes, scroll values and glides: a value that is not finite
// locks what it touches and may be stored again.
Problem geometry(const eng::Engine& e) {
  Problem p;
  size_t objects = 0;
  e.forEachInOrder([&](const eng::Object& o) {
    if (p) return;
    // Far more than any page holds: something keeps making objects.
    if (++objects > kMostObjects) p = "more than " + std::to_string(kMostObjects) + " objects exist";
    if (!finite(o.anchoredPosition()) || !finite(o.sizeDelta()) || !finite(o.scale()))
      p = "object \"" + o.name() + "\" has a position, size or scale that is not finite";
    else if (auto* bar = o.tryGet<eng::Scrollbar>(); bar && !std::isfinite(bar->value()))
      p = "the scrollbar of \"" + o.name() + "\" has a value that is not finite";
    else if (auto* view = o.tryGet<eng::ScrollView>(); view && !std::isfinite(view->glide.velocity()))
      p = "the scroll view \"" + o.name() + "\" glides at a speed that is not finite";
  });
  return p;
}

// The loading spinner's levels are whole numbers on the 0..255 scale.
Problem spinner(const eng::Engine& e) {
  Problem p;
  e.forEachInOrder([&](const eng::Object& o) {
    for (const auto& c : o.components()) {
      if (p || c->kind() != eng::ComponentKind::Script) continue;
      const auto& s = static_cast<const eng::Script&>(*c);
      if (s.className() != "loading") continue;
      for (float level : static_cast<const app::loading&>(s).levels)
        if (!(level >= 0 && level <= 255) || level != std::floor(level))
          p = "a level of the loading spinner is " + std::to_string(level);
    }
  });
  return p;
}

// "Textcomp" and a row index.
bool isRowName(std::string_view name) {
  constexpr std::string_view kPrefix = "Textcomp";
  if (name.size() <= kPrefix.size() || name.substr(0, kPrefix.size()) != kPrefix) return false;
  for (char c : name.substr(kPrefix.size()))
    if (c < '0' || c > '9') return false;
  return true;
}

// At rest (counter 4) on the reader page: a chapter of the book is shown,
// one row per entry of its list, under "Panel2" in order, and no row of an
// earlier or interrupted build is left anywhere.
Problem readerAtRest(const eng::Engine& e) {
  if (e.currentPage() != "pagina1" || st::pagina2::fram != 4) return std::nullopt;
  const int32_t chapter = st::buttonscap::capitulo;
  if (chapter < 0 || chapter >= st::buttonscap::maxcapitulo)
    return "at rest the chapter index is " + std::to_string(chapter) + ", outside 0.." +
           std::to_string(st::buttonscap::maxcapitulo - 1);
  const auto& list = st::pagina2::atualist;
  if (!list) return "at rest no chapter list is shown";
  if (st::pagina2::atualcap != chapter)
    return "at rest the list shown is of chapter index " + std::to_string(st::pagina2::atualcap) +
           ", the chapter index is " + std::to_string(chapter);
  const int32_t entries = static_cast<int32_t>(list->size());
  if (st::pagina2::valores != entries)
    return "at rest " + std::to_string(st::pagina2::valores) + " rows are counted for " + std::to_string(entries) +
           " entries";
  const eng::Object* panel = e.tryFind("Panel2");
  if (!panel) return "the reader page has no \"Panel2\"";
  if (panel->childCount() != entries)
    return "at rest \"Panel2\" holds " + std::to_string(panel->childCount()) + " rows for " + std::to_string(entries) +
           " entries";
  for (int32_t i = 0; i < entries; ++i) {
    const eng::Object& row = *panel->children()[static_cast<size_t>(i)];
    if (row.name() != "Textcomp" + std::to_string(i))
      return "at rest row " + std::to_string(i) + " of \"Panel2\" is named \"" + row.name() + "\"";
    const eng::Text* label = row.tryGet<eng::Text>();
    const std::string which = "at rest row " + std::to_string(i);
    if (!label || label->text() != (*list)[static_cast<size_t>(i)])
      return which + " does not show entry " + std::to_string(i) + " of the list";
    if (label->fontSize() != st::pagina2::fonte)
      return which + " has text size " + std::to_string(label->fontSize()) + ", the reader's is " +
             std::to_string(st::pagina2::fonte);
    // Red marks a verse picked for sharing, and nothing else.
    if (label->color() == app::verse_row::selected(st::ligado::acion) &&
        !(st::share2::compartilhamento && st::pagina2::compartdict.contains({chapter, i})))
      return which + " is red but not selected";
  }
  if (const eng::Object* view = e.tryFind("PanelScroolView")) {
    const eng::Scrollbar* bar = view->tryGetInChildren<eng::Scrollbar>();
    if (bar && !(bar->value() >= -1e-3f && bar->value() <= 1 + 1e-3f))
      return "at rest the reader's scrollbar is at " + std::to_string(bar->value()) + ", outside 0..1";
  }
  int rows = 0;
  e.forEachInOrder([&](const eng::Object& o) {
    if (!o.destroyed() && isRowName(o.name())) ++rows;
  });
  if (rows != entries)
    return "at rest " + std::to_string(rows) + " rows exist for " + std::to_string(entries) + " entries";
  return std::nullopt;
}

// Every selected verse is a verse row (not the header) of a chapter of the
// book, and its string is that verse: it begins with the verse's number.
Problem selection(const app::Texts& texts) {
  const app::SelectionMap& map = st::pagina2::compartdict;
  if (st::pagina2::contar < 0 || st::pagina2::contar > map.count())
    return "the selection counts " + std::to_string(st::pagina2::contar) + " of " + std::to_string(map.count()) +
           " verses";
  for (const app::VerseKey& k : map.keys()) {
    const std::string where = "row " + std::to_string(k.row) + " of chapter index " + std::to_string(k.chapter);
    if (k.chapter < 0 || static_cast<size_t>(k.chapter) >= texts.joshua.size())
      return "the selection holds " + where + ", not a chapter of the book";
    if (k.row < 1 || static_cast<size_t>(k.row) >= texts.joshua[static_cast<size_t>(k.chapter)].size())
      return "the selection holds " + where + ", not a verse of that chapter";
    if (map.at(k).rfind(std::to_string(k.row) + " ", 0) != 0)
      return "the selection holds, for " + where + ", a string that is not that verse";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> checkInvariants(host::HostSession& session) {
  eng::Engine& e = session.engine();
  if (!e.hasPage(e.currentPage())) return "the current page \"" + e.currentPage() + "\" is not a page of the app";
  if (auto p = stageCounters()) return p;
  if (auto p = geometry(e)) return p;
  if (auto p = spinner(e)) return p;
  if (auto p = readerAtRest(e)) return p;
  return selection(session.app().texts());
}

std::optional<std::string> RunWatch::afterFrame(host::HostSession& session) {
  const double now = session.engine().time();
  nightLag_ = st::ligado::acion == st::botaonoturno::liga ? 0 : nightLag_ + 1;
  if (nightLag_ > 1) return std::string("the night flag as applied has not followed the switch for two frames");
  // The overlay runs where its panel is; left on another page, it waits for
  // the next reader page to finish it.
  if (st::AdsScript::tempomuda != 1.0f) {
    overlayFor_ = 0;
  } else if (session.engine().tryFind("Panelloading")) {
    overlayFor_ += session.engine().deltaTime();
    if (overlayFor_ > kOverlayLongest) return "the loading overlay has run for " + std::to_string(overlayFor_) + " s";
  }
  const auto shown = session.adsOnScreen().interstitial;
  if (shown && (!shownAd_ || *shownAd_ != shown->id)) {
    if (lastAdAt_ && now - *lastAdAt_ < kLeastAdInterval)
      return "an interstitial came " + std::to_string(now - *lastAdAt_) + " s after the one before";
    lastAdAt_ = now;
  }
  shownAd_ = shown ? std::optional<int>(shown->id) : std::nullopt;
  return std::nullopt;
}

bool diagnosticIsExpected(const std::string& line, int32_t readerStage) {
  if (line.find(" abandoned: ") == std::string::npos) return true;
  // Steps that end by design: a typed chapter that is not a whole number,
  // and the send button pressed before the reader has shown any chapter.
  static const char* const kExpected[] = {"holds no whole number", "no chapter list has been shown yet"};
  for (const char* fragment : kExpected)
    if (line.find(fragment) != std::string::npos) return true;
  // Leaving the sharing mode recolours the rows; between the removal of the
  // old rows and the creation of the new ones (stages 1 and 2) there are
  // none, and the leave ends there.
  return (readerStage == 1 || readerStage == 2) &&
         line.rfind("click handler abandoned: no object named \"Textcomp", 0) == 0;
}

int32_t readerStage() { return st::pagina2::fram; }

namespace {

// The words a search result marks in its verse for a few seconds.
bool searchMarks(const eng::Text& t) {
  const std::string& found = app::state::buscar::texto;
  const size_t at = found.empty() ? std::string::npos : t.text().find(found);
  if (at == std::string::npos) return false;
  for (const eng::TextRange& m : t.marks()) {
    const bool listed = std::any_of(app::state::buscar::marcas.begin(), app::state::buscar::marcas.end(),
                                    [&](const auto& r) { return m.begin == at + r.first && m.end == at + r.second; });
    if (!listed) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> checkHighlights(host::HostSession& session) {
  eng::Engine& e = session.engine();
  if (e.currentPage() != "pagina1" || app::state::pagina2::fram != 4) return std::nullopt;
  const app::Annotations& notes = session.app().annotations();
  const int32_t chapter = app::state::pagina2::atualcap + 1;
  for (int32_t i = 1; i < app::state::pagina2::valores; ++i) {
    const eng::Object* row = e.tryFind(app::verse_row::name(i));
    if (!row || !row->tryGet<eng::Text>()) continue;
    const eng::Text& t = row->get<eng::Text>();
    const std::string where = "verse " + std::to_string(chapter) + ":" + std::to_string(i);
    // A note shows as its mark at the row's end, and only a note does.
    const bool noted = notes.find({{app::Annotations::kBook, chapter, i}, eng::AnnotationKind::Note}) != nullptr;
    if (noted != (e.tryFind(app::marcasnota::markName(i)) != nullptr))
      return where + (noted ? " has a note and no note mark" : " wears a note mark without a note");
    // The verse read aloud wears the reading's look instead of its
    // highlight, a verse picked for sharing the page's own ground.
    if (const eng::Image* lit = row->tryGet<eng::Image>(); lit && lit->enabled()) continue;
    if (t.color() == app::verse_row::selected(app::state::ligado::acion)) {
      if (!t.marks().empty()) return where + " is picked and still wears its highlight";
      continue;
    }
    const eng::Annotation* h = notes.find({{app::Annotations::kBook, chapter, i}, eng::AnnotationKind::Highlight});
    const std::optional<size_t> colour = h ? app::highlightIndex(h->colour) : std::nullopt;
    if (!colour) {
      if (!t.marks().empty() && !searchMarks(t)) return where + " wears a highlight it does not have";
      continue;
    }
    if (t.marks().size() != 1 || t.marks()[0].begin != 0 || t.marks()[0].end != t.text().size())
      return where + " is not highlighted over its whole text";
    // While the night flag is being copied the tint may lag by a frame.
    const bool settled = app::state::botaonoturno::liga == app::state::ligado::acion;
    if (settled && !(t.markColor() == app::highlightTint(*colour, app::state::ligado::acion)))
      return where + " wears another tint than its " + h->colour;
  }
  return std::nullopt;
}

std::optional<std::string> checkAnnotationsPage(host::HostSession& session) {
  namespace list = app::annotation_list;
  eng::Engine& e = session.engine();
  if (e.currentPage() != app::anotacoes::kPage) return std::nullopt;
  const app::Annotations& notes = session.app().annotations();
  const bool history = app::state::anotacoes::tipo == list::kHistory;
  std::vector<std::string> expected;
  if (history) {
    for (const eng::HistoryEntry& h : notes.history())
      expected.push_back(list::cardOf(h, std::string(content::translationName(h.translation))).reference);
  } else {
    for (size_t i : list::kept(notes.all(), app::state::anotacoes::tipo, app::state::anotacoes::cor))
      expected.push_back(list::cardOf(notes.all()[i], "").reference);
  }
  // Only the cards near the view exist: each is the row its name gives,
  // showing that row, and together they are one run of rows.
  const std::string kind = history ? "Historico" : "Anotacao";
  std::vector<size_t> rows;
  for (const eng::Object* card : e.find("ListaAnotacoes").children()) {
    if (card->destroyed()) continue;
    const std::string& name = card->name();
    size_t row = 0;
    const char* digits = name.data() + std::min(name.size(), kind.size());
    const auto [end, fault] = std::from_chars(digits, name.data() + name.size(), row);
    if (!name.starts_with(kind) || fault != std::errc() || end != name.data() + name.size())
      return "the page \"Anota\u00e7\u00f5es\" lists a card \"" + name + "\"";
    if (row >= expected.size())
      return "the page \"Anota\u00e7\u00f5es\" lists " + name + " for " + std::to_string(expected.size()) + " rows";
    const eng::Object* ref = e.tryFind("Referencia" + name);
    const std::string shown = ref && ref->tryGet<eng::Text>() ? ref->get<eng::Text>().text() : "?";
    if (shown != expected[row] && shown.find("\u2026") == std::string::npos)
      return "card " + std::to_string(row) + " of the page \"Anota\u00e7\u00f5es\" shows \"" + shown + "\" for \"" +
             expected[row] + "\"";
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i] != rows[i - 1] + 1)
      return "the page \"Anota\u00e7\u00f5es\" lists rows " + std::to_string(rows[i - 1]) + " and " +
             std::to_string(rows[i]) + " with none between";
  if (rows.empty() && !expected.empty())
    return "the page \"Anota\u00e7\u00f5es\" lists no card for " + std::to_string(expected.size());
  return std::nullopt;
}

}  // namespace headless
