#include "app/annotations/exchange.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "app/annotations/highlight_colours.h"
#include "app/annotations/kept_text.h"

namespace app::exchange {

namespace {

// The one JSON type of the app (kept in order), so the web build carries one copy of the library.
using json = nlohmann::ordered_json;

// No date before 1970 nor after the year 9999 is a time an app stamped.
constexpr int64_t kLatestTime = 253402300799999;
// The file's shape is three levels deep (file, list, annotation); anything
// deeper is refused while it is read, before it can cost memory.
constexpr int kMaxDepth = 3;
// No book has a chapter or a verse past this: a larger number is not a place.
constexpr int64_t kMaxPlace = 1000;
// The values a file of the most annotations holds: the file, its format,
// version and list, and per annotation the object and its seven members. A
// file of more (a list of a million zeros, say) is refused while it is
// read, before its tree can take far more memory than its bytes.
constexpr size_t kMaxValues = 4 + 8 * kMaxAnnotations;

struct Refusal {
  std::string why;
};

std::string kindWord(eng::AnnotationKind k) {
  switch (k) {
    case eng::AnnotationKind::Highlight: return "destaque";
    case eng::AnnotationKind::Note: return "nota";
    case eng::AnnotationKind::Bookmark: return "marcador";
  }
  return "anotação";
}

const char* textMember(eng::AnnotationKind k) {
  switch (k) {
    case eng::AnnotationKind::Highlight: return "colour";
    case eng::AnnotationKind::Note: return "note";
    case eng::AnnotationKind::Bookmark: return "label";
  }
  return "";
}

int64_t whole(const json& v, const std::string& where, const char* name, int64_t lo, int64_t hi) {
  if (!v.is_number_integer()) throw Refusal{where + "\"" + name + "\" não é um número inteiro"};
  // Unsigned values above int64's range read as out of range, not wrapped.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi))
    throw Refusal{where + "\"" + name + "\" fora do limite"};
  const int64_t n = v.get<int64_t>();
  if (n < lo || n > hi) throw Refusal{where + "\"" + name + "\" fora do limite"};
  return n;
}

std::string text(const json& v, const std::string& where, const char* name) {
  if (!v.is_string()) throw Refusal{where + "\"" + name + "\" não é um texto"};
  const std::string& s = v.get_ref<const std::string&>();
  if (!typeable(s)) throw Refusal{where + "\"" + name + "\" tem caracteres de controle"};
  return s;
}

// A note's or label's text as the app keeps it, no longer than its field
// holds: a longer one is not a text this app wrote.
std::string keptOf(const json& v, const std::string& where, const char* name, size_t maxChars) {
  std::string s = keptText(text(v, where, name));
  if (charCount(s) > maxChars)
    throw Refusal{where + "\"" + name + "\" longo demais (mais de " + std::to_string(maxChars) + " caracteres)"};
  return s;
}

// One annotation of the list, as the format has it; whether the book has its
// verse is the caller's to ask.
eng::Annotation annotation(const json& o, size_t index, const std::string& book) {
  const std::string where = "anotação " + std::to_string(index + 1) + ": ";
  if (!o.is_object()) throw Refusal{where + "não é um objeto"};
  const auto member = [&](const char* name) -> const json& {
    const auto it = o.find(name);
    if (it == o.end()) throw Refusal{where + "falta \"" + name + "\""};
    return *it;
  };
  eng::Annotation a;
  const std::string kind = text(member("kind"), where, "kind");
  const auto k = eng::kindFromName(kind);
  if (!k) throw Refusal{where + "tipo \"" + kind + "\" desconhecido"};
  a.key.kind = *k;
  for (const auto& [name, value] : o.items()) {
    static const std::set<std::string> kCommon = {"book", "chapter", "verse", "kind", "created", "changed"};
    if (!kCommon.contains(name) && name != textMember(*k))
      throw Refusal{where + "campo \"" + name + "\" inesperado num(a) " + kindWord(*k)};
  }
  a.key.verse.book = text(member("book"), where, "book");
  if (a.key.verse.book != book) throw Refusal{where + "livro \"" + a.key.verse.book + "\" desconhecido"};
  a.key.verse.chapter = static_cast<int32_t>(whole(member("chapter"), where, "chapter", 1, kMaxPlace));
  a.key.verse.verse = static_cast<int32_t>(whole(member("verse"), where, "verse", 1, kMaxPlace));
  a.created = whole(member("created"), where, "created", 0, kLatestTime);
  a.changed = whole(member("changed"), where, "changed", 0, kLatestTime);
  switch (*k) {
    case eng::AnnotationKind::Highlight:
      a.colour = text(member("colour"), where, "colour");
      if (!highlightIndex(a.colour)) throw Refusal{where + "cor \"" + a.colour + "\" desconhecida"};
      break;
    case eng::AnnotationKind::Note:
      // Line breaks as the app keeps them ("\r\n" as "\n"), so what is
      // imported is written back the same.
      a.text = keptOf(member("note"), where, "note", kNoteChars);
      if (a.text.empty()) throw Refusal{where + "nota vazia"};
      break;
    case eng::AnnotationKind::Bookmark:
      if (o.contains("label")) a.text = keptOf(o["label"], where, "label", kLabelChars);
      break;
  }
  return a;
}

json parse(std::string_view bytes) {
  // Member names are checked once per object: a name given twice would
  // otherwise be read as its last value, silently.
  std::vector<std::set<std::string>> names;
  size_t values = 0;
  const json::parser_callback_t check = [&names, &values](int depth, json::parse_event_t event, json& parsed) {
    if (depth > kMaxDepth) throw Refusal{"aninhado demais"};
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start ||
         event == json::parse_event_t::value) &&
        ++values > kMaxValues)
      throw Refusal{"valores demais (mais de " + std::to_string(kMaxValues) + ")"};
    switch (event) {
      case json::parse_event_t::object_start: names.emplace_back(); break;
      case json::parse_event_t::object_end:
        if (!names.empty()) names.pop_back();
        break;
      case json::parse_event_t::key:
        if (!names.empty() && !names.back().insert(parsed.get<std::string>()).second)
          throw Refusal{"o campo \"" + parsed.get<std::string>() + "\" aparece duas vezes"};
        break;
      default: break;
    }
    return true;
  };
  try {
    return json::parse(bytes.begin(), bytes.end(), check);
  } catch (const json::parse_error& e) {
    if (e.byte >= bytes.size()) throw Refusal{"o arquivo termina antes do fim (truncado)"};
    throw Refusal{"não é JSON válido (byte " + std::to_string(e.byte) + ")"};
  } catch (const json::exception&) {
    // The parser's other refusals: a number no double can hold, say.
    throw Refusal{"não é JSON válido"};
  }
}

}  // namespace

std::string write(const std::vector<eng::Annotation>& annotations, size_t* written) {
  // Members in a fixed order (the format's name and version first), for a
  // person who opens the file.
  using ordered = nlohmann::ordered_json;
  ordered list = ordered::array();
  const std::string book = Bounds().book;
  for (const eng::Annotation& a : annotations) {
    // A text kept before control characters were dropped as typed is
    // written as a field now keeps it, so the file always reads back.
    ordered o = {{"book", a.key.verse.book},
                 {"chapter", a.key.verse.chapter},
                 {"verse", a.key.verse.verse},
                 {"kind", std::string(eng::kindName(a.key.kind))}};
    o[textMember(a.key.kind)] = a.key.kind == eng::AnnotationKind::Highlight ? a.colour : keptText(a.text);
    o["created"] = a.created;
    o["changed"] = a.changed;
    // What this reader would refuse (a note left empty by that, say) is
    // not written: the rest of the file must not be refused with it.
    try {
      annotation(o, list.size(), book);
    } catch (const Refusal&) {
      continue;
    }
    list.push_back(std::move(o));
  }
  if (written) *written = list.size();
  ordered file;
  file["format"] = kFormat;
  file["version"] = kVersion;
  file["annotations"] = std::move(list);
  // Invalid UTF-8 never reaches the file: replaced, never thrown on.
  return file.dump(1, '\t', false, ordered::error_handler_t::replace) + "\n";
}

namespace {

// The file of one verse's three annotations at their largest, and what each
// further verse adds, measured on the writer itself: the file of two such
// verses less the file of one.
struct LargestFile {
  size_t ofOne = 0;
  size_t perVerse = 0;
};

const LargestFile& largestFile() {
  static const LargestFile kLargest = [] {
    const std::string widest = "\U0001F4D6";  // four bytes, written as they are
    std::string note, label;
    for (size_t i = 0; i < kNoteChars; ++i) note += widest;
    for (size_t i = 0; i < kLabelChars; ++i) label += widest;
    // The place with the most digits, twice (only its length matters here).
    const eng::VerseRef at{Bounds().book, int32_t(kMaxPlace), int32_t(kMaxPlace)};
    std::vector<eng::Annotation> list;
    for (int twice = 0; twice < 2; ++twice) {
      // "amarelo" and "laranja" are the longest colour names.
      list.push_back({{at, eng::AnnotationKind::Highlight}, "laranja", "", kLatestTime, kLatestTime});
      list.push_back({{at, eng::AnnotationKind::Note}, "", note, kLatestTime, kLatestTime});
      list.push_back({{at, eng::AnnotationKind::Bookmark}, "", label, kLatestTime, kLatestTime});
    }
    const size_t one = write({list.begin(), list.begin() + 3}).size();
    return LargestFile{one, write(list).size() - one};
  }();
  return kLargest;
}

}  // namespace

size_t maxFileBytes(const Bounds& bounds) {
  size_t verses = 0;
  for (int32_t c = 1; c <= int32_t(kMaxPlace) && bounds.verses; ++c)
    verses += static_cast<size_t>(std::clamp<int32_t>(bounds.verses(c), 0, int32_t(kMaxPlace)));
  const LargestFile& f = largestFile();
  return f.ofOne + f.perVerse * (verses > 0 ? verses - 1 : 0);
}

Read read(std::string_view bytes, const Bounds& bounds) {
  Read out;
  try {
    // No file of one verse's annotations is too large: most files are
    // told so without counting the book's verses.
    if (bytes.size() > largestFile().ofOne)
      if (const size_t cap = maxFileBytes(bounds); bytes.size() > cap)
        throw Refusal{"grande demais (mais de " +
                      (cap >= (1u << 20) ? std::to_string(cap >> 20) + " MiB" : std::to_string(cap >> 10) + " KiB") +
                      ")"};
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) throw Refusal{"o arquivo está vazio"};
    const json doc = parse(bytes);
    if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat)
      throw Refusal{"não é um arquivo de anotações do Josué"};
    for (const auto& [name, value] : doc.items())
      if (name != "format" && name != "version" && name != "annotations")
        throw Refusal{"campo \"" + name + "\" inesperado"};
    if (!doc.contains("version") || !doc["version"].is_number_integer()) throw Refusal{"falta a versão do formato"};
    if (doc["version"] != kVersion) throw Refusal{"versão " + doc["version"].dump() + " do formato desconhecida"};
    if (!doc.contains("annotations") || !doc["annotations"].is_array()) throw Refusal{"falta a lista \"annotations\""};
    const json& list = doc["annotations"];
    if (list.size() > kMaxAnnotations)
      throw Refusal{"anotações demais (mais de " + std::to_string(kMaxAnnotations) + ")"};
    for (size_t i = 0; i < list.size(); ++i) {
      eng::Annotation a = annotation(list[i], i, bounds.book);
      // A verse this book lacks (the file of a text with more verses) is
      // left out and counted, not a reason to refuse the rest.
      const int32_t verses = bounds.verses ? bounds.verses(a.key.verse.chapter) : 0;
      if (a.key.verse.verse > verses)
        ++out.skipped;
      else
        out.annotations.push_back(std::move(a));
    }
    std::stable_sort(out.annotations.begin(), out.annotations.end(),
                     [](const eng::Annotation& a, const eng::Annotation& b) { return a.key < b.key; });
    const auto twice =
        std::adjacent_find(out.annotations.begin(), out.annotations.end(),
                           [](const eng::Annotation& a, const eng::Annotation& b) { return a.key == b.key; });
    if (twice != out.annotations.end())
      throw Refusal{kindWord(twice->key.kind) + " de " + std::to_string(twice->key.verse.chapter) + ":" +
                    std::to_string(twice->key.verse.verse) + " aparece duas vezes"};
  } catch (const Refusal& r) {
    out.annotations.clear();
    out.skipped = 0;
    out.error = r.why;
  }
  return out;
}

Merge merge(const std::vector<eng::Annotation>& held, const std::vector<eng::Annotation>& incoming) {
  Merge m;
  for (const eng::Annotation& a : incoming) {
    const auto it = std::lower_bound(held.begin(), held.end(), a.key,
                                     [](const eng::Annotation& h, const eng::AnnotationKey& k) { return h.key < k; });
    if (it == held.end() || !(it->key == a.key)) {
      m.put.push_back(a);
      ++m.added;
    } else if (a.changed > it->changed && !(a == *it)) {
      m.put.push_back(a);
      ++m.changed;
    }
  }
  return m;
}

std::string importedMessage(size_t added, size_t changed, size_t skipped) {
  std::string s = std::to_string(added) + (added == 1 ? " anotação importada" : " anotações importadas");
  if (changed > 0) s += ", " + std::to_string(changed) + (changed == 1 ? " alterada" : " alteradas");
  if (skipped > 0)
    s += ", " + std::to_string(skipped) +
         (skipped == 1 ? " ignorada (versículo que o livro não tem)" : " ignoradas (versículos que o livro não tem)");
  return s;
}

std::string refusedMessage(const std::string& why) { return "Arquivo recusado: " + why; }

std::string exportedMessage(size_t count) {
  return std::to_string(count) + (count == 1 ? " anotação exportada" : " anotações exportadas");
}

}  // namespace app::exchange
