/*
 * Keeps a copy of the annotations and the history in memory and turns each change to it into JSON
 * for the page to write. The constructor fills the copy from what the page has already read, and
 * replace() swaps it for a newly read one. Both go through parse(), which drops a record with a
 * missing or mistyped field and counts it. Trouble met in the constructor waits in members until
 * setReportSink(), since there is no sink to tell before that.
 */
#include "hosts/web/annotation_store.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/platform/json.h"
#include "engine/text/utf8.h"

// The database as the page read it before the start (a malloc'ed JSON
// string: {"annotations", "history", "problem"}), and one change to write.
EM_JS(char*, josue_js_annotations_held, (), { return Module.josueShell.annotationsHeld(); });
EM_JS(void, josue_js_annotations_write, (const char* change),
      { Module.josueShell.annotationsWrite(UTF8ToString(change)); });

namespace web {

namespace {

using json = eng::Json;

enum class Want { Text, Whole, Number };

json keyJson(const eng::AnnotationKey& k) {
  return {{"book", k.verse.book},
          {"chapter", k.verse.chapter},
          {"verse", k.verse.verse},
          {"kind", std::string(eng::kindName(k.kind))}};
}

// Starts from keyJson() so that a record to put and a key to delete name the annotation by the
// same four fields.
json annotationJson(const eng::Annotation& a) {
  json j = keyJson(a.key);
  j["colour"] = a.colour;
  j["text"] = a.text;
  j["created"] = a.created;
  j["changed"] = a.changed;
  return j;
}

json historyJson(const eng::HistoryEntry& h) {
  return {{"book", h.book},
          {"chapter", h.chapter},
          {"translation", h.translation},
          {"opened", h.opened},
          {"position", h.position}};
}

// A missing field and one of the wrong type both give null, so callers have a single case to
// refuse.
const json* field(const json& j, const char* name, Want want) {
  const json* it = j.find(name);
  if (!it) return nullptr;
  switch (want) {
    case Want::Text: return it->is_string() ? it : nullptr;
    case Want::Whole: return it->is_number_integer() ? it : nullptr;
    case Want::Number: return it->is_number() ? it : nullptr;
  }
  return nullptr;
}

std::optional<std::string> text(const json& j, const char* name) {
  const json* f = field(j, name, Want::Text);
  if (!f) return std::nullopt;
  // Only valid UTF-8 enters the app, whatever another program wrote.
  const std::string s = f->get<std::string>();
  // The text must come through valid() unchanged. Otherwise the field counts as missing, and its
  // record is refused rather than kept with altered text.
  if (eng::text::utf8::valid(s) != s) return std::nullopt;
  return s;
}

// The bound itself is accepted: a chapter, with a least of 1, refuses 0, while a time, with a
// least of 0, takes it.
std::optional<int64_t> whole(const json& j, const char* name, int64_t least) {
  const json* f = field(j, name, Want::Whole);
  if (!f) return std::nullopt;
  const int64_t v = f->get<int64_t>();
  if (v < least) return std::nullopt;
  return v;
}

std::optional<eng::Annotation> annotationOf(const json& j) {
  if (!j.is_object()) return std::nullopt;
  const auto book = text(j, "book");
  const auto chapter = whole(j, "chapter", 1), verse = whole(j, "verse", 1);
  const auto kindText = text(j, "kind");
  const auto kind = kindText ? eng::kindFromName(*kindText) : std::nullopt;
  const auto colour = text(j, "colour"), note = text(j, "text");
  const auto created = whole(j, "created", 0), changed = whole(j, "changed", 0);
  // Presence is tested first, so the range tests never dereference an empty optional. The upper
  // bound guards the casts below: chapter 2147483648 fits int64_t but not int32_t and is refused
  // here. The colour and the note may be empty, the book may not.
  if (!book || book->empty() || !chapter || !verse || !kind || !colour || !note || !created || !changed ||
      *chapter > INT32_MAX || *verse > INT32_MAX)
    return std::nullopt;
  eng::Annotation a;
  a.key = {{*book, static_cast<int32_t>(*chapter), static_cast<int32_t>(*verse)}, *kind};
  a.colour = *colour;
  a.text = *note;
  a.created = *created;
  a.changed = *changed;
  return a;
}

// What the page's script handed over, null when it is not JSON.
json parsedOrNull(const std::string& text) {
  // A null value is not an object, so the callers' is_object() test covers broken JSON and JSON of
  // another shape alike.
  try {
    return json::parse(text);
  } catch (const eng::JsonParseError&) {
    return json();
  }
}

std::optional<eng::HistoryEntry> historyOf(const json& j) {
  if (!j.is_object()) return std::nullopt;
  const auto book = text(j, "book"), translation = text(j, "translation");
  const auto chapter = whole(j, "chapter", 1), opened = whole(j, "opened", 0);
  const json* position = field(j, "position", Want::Number);
  if (!book || book->empty() || !translation || !chapter || *chapter > INT32_MAX || !opened || !position)
    return std::nullopt;
  return eng::HistoryEntry{*book, static_cast<int32_t>(*chapter), *translation, *opened, position->get<float>()};
}

}  // namespace

IndexedDbAnnotationStore::IndexedDbAnnotationStore() {
  char* p = josue_js_annotations_held();
  // The text is copied before the buffer is freed, and both parses below work on the copy.
  const std::string held = p ? p : "";
  std::free(p);
  held_ = parse(held, startRefused_);
  // Parsed a second time because parse() gives back only the records and the count, not the page's
  // problem.
  if (const json j = parsedOrNull(held); j.is_object() && j.contains("problem") && j["problem"].is_string())
    startProblem_ = j["problem"].get<std::string>();
}

void IndexedDbAnnotationStore::setReportSink(eng::StoreReportSink sink) {
  sink_ = std::move(sink);
  // The sink is stored first because report() sends through it and drops the report when there is
  // none.
  if (!startProblem_.empty()) report({eng::StoreReport::Kind::Problem, name() + ": " + startProblem_});
  if (startRefused_ > 0)
    report({eng::StoreReport::Kind::Problem,
            name() + ": " + std::to_string(startRefused_) + " stored records are not annotations; left out"});
}

void IndexedDbAnnotationStore::report(const eng::StoreReport& r) {
  if (sink_) sink_(r);
}

void IndexedDbAnnotationStore::apply(eng::AnnotationChange change) {
  // A copy, taken before applyChange() works on held_: describe() compares the history on both
  // sides of the change to find the chapters that fell out.
  const std::vector<eng::HistoryEntry> before = held_.history;
  eng::applyChange(held_, change);
  josue_js_annotations_write(describe(change, before, held_.history).c_str());
}

void IndexedDbAnnotationStore::replace(const std::string& json) {
  int refused = 0;
  held_ = parse(json, refused);
}

// Adds to refused without resetting it, so the caller starts it at 0. Text that is not a JSON
// object gives an empty result and counts nothing.
eng::StoredAnnotations IndexedDbAnnotationStore::parse(const std::string& text, int& refused) {
  eng::StoredAnnotations out;
  const json j = parsedOrNull(text);
  if (!j.is_object()) return out;
  if (const json* it = j.find("annotations"); it && it->is_array())
    for (const json& r : *it) {
      if (auto a = annotationOf(r))
        out.annotations.push_back(std::move(*a));
      else
        ++refused;
    }
  if (const json* it = j.find("history"); it && it->is_array())
    for (const json& r : *it) {
      if (auto h = historyOf(r))
        out.history.push_back(std::move(*h));
      else
        ++refused;
    }
  // In the order every store hands them over, one per key.
  std::sort(out.annotations.begin(), out.annotations.end(),
            [](const eng::Annotation& a, const eng::Annotation& b) { return a.key < b.key; });
  // unique() only drops equal neighbours, so this relies on the sort by key above: keys B, A, B
  // become A, B, B and then A, B.
  out.annotations.erase(std::unique(out.annotations.begin(), out.annotations.end(),
                                    [](const eng::Annotation& a, const eng::Annotation& b) { return a.key == b.key; }),
                        out.annotations.end());
  // Newest first, which must come before the cut below so that the cut takes the oldest. Entries
  // opened at the same time keep the page's order.
  std::stable_sort(out.history.begin(), out.history.end(),
                   [](const eng::HistoryEntry& a, const eng::HistoryEntry& b) { return a.opened > b.opened; });
  if (out.history.size() > eng::kHistoryLimit) out.history.resize(eng::kHistoryLimit);
  return out;
}

std::string IndexedDbAnnotationStore::describe(const eng::AnnotationChange& change,
                                               const std::vector<eng::HistoryEntry>& before,
                                               const std::vector<eng::HistoryEntry>& after) {
  json put = json::array(), remove = json::array(), visits = json::array(), forget = json::array();
  for (const eng::Annotation& a : change.put) put.push_back(annotationJson(a));
  for (const eng::AnnotationKey& k : change.remove) remove.push_back(keyJson(k));
  for (const eng::HistoryEntry& v : change.visits) visits.push_back(historyJson(v));
  // The chapters the history's limit let go (a visit older than all the
  // others kept among them).
  const auto forgotten = [&after, &forget](const eng::HistoryEntry& h) {
    // Only book and chapter are compared, so a chapter reopened in another translation still
    // counts as kept.
    const bool kept = std::any_of(after.begin(), after.end(), [&h](const eng::HistoryEntry& a) {
      return a.book == h.book && a.chapter == h.chapter;
    });
    if (!kept) forget.push_back({{"book", h.book}, {"chapter", h.chapter}});
  };
  // Both lists are needed. With a limit of 3 and chapters opened at 9, 8 and 7, a visit at 10
  // pushes out the one at 7, found in before. A visit to a new chapter at 5 is itself let go and
  // is found only in change.visits; it then stands in both "visits" and "forget".
  std::for_each(before.begin(), before.end(), forgotten);
  std::for_each(change.visits.begin(), change.visits.end(), forgotten);
  const json j = {{"put", put}, {"remove", remove}, {"visits", visits}, {"forget", forget}};
  // Invalid UTF-8 in a change is replaced in the output instead of making dump() throw.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace web
