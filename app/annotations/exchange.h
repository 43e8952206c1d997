#pragma once
// The annotations' exchange file: one JSON text that every host writes and
// reads the same, so a reader can carry highlights, notes and verse
// bookmarks from one device to another.
//
//   {"format": "josue-anotacoes", "version": 1, "annotations": [
//     {"book": "JOS", "chapter": 1, "verse": 8, "kind": "note",
//      "note": "...", "created": 1767000000000, "changed": 1767000000000}]}
//
// A highlight carries "colour" (one of the five names), a note "note" (its
// text), a bookmark "label" (may be empty); times are milliseconds since
// 1970 (UTC). Reading is strict: a file that is not exactly this is refused
// whole, with what is wrong, so an import never half-happens. Only an
// annotation on a verse the book lacks (made where the text has more
// verses) is left out, and counted. Writing gives only what reading takes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/annotations.h"

namespace app::exchange {

inline constexpr const char* kFormat = "josue-anotacoes";
inline constexpr int kVersion = 1;
inline constexpr size_t kMaxAnnotations = 100000;

// Which verses an imported annotation may name.
struct Bounds {
  std::string book = "JOS";
  // The number of verses of a chapter (1-based); 0 for no such chapter.
  std::function<int32_t(int32_t chapter)> verses;
};

// The largest file write() gives for the book of these bounds: every kind
// on every verse it has, each text as long as a note or a label can be, in
// the characters that take the most bytes. An import reads any file up to
// it, so what an export writes always reads back, and refuses anything
// larger unread.
size_t maxFileBytes(const Bounds& bounds);

// The whole file for these annotations, in the order given; `written`
// gets how many it holds (an annotation reading would refuse, such as a
// note of nothing but control characters kept long ago, is left out).
std::string write(const std::vector<eng::Annotation>& annotations, size_t* written = nullptr);

struct Read {
  std::vector<eng::Annotation> annotations;  // in key order, each key once
  size_t skipped = 0;                        // on verses the book lacks, left out
  std::string error;                         // what is wrong (Portuguese, for the reader); "" when read
  bool ok() const { return error.empty(); }
};
Read read(std::string_view text, const Bounds& bounds);

// An import laid over what is held: the changes to make and their counts.
// An annotation not held is added; one held is replaced only when the
// file's was changed later; anything else is left as it is.
struct Merge {
  std::vector<eng::Annotation> put;
  size_t added = 0;
  size_t changed = 0;
};
Merge merge(const std::vector<eng::Annotation>& held, const std::vector<eng::Annotation>& incoming);

// "3 anotações importadas", "1 anotação importada, 2 alteradas", and with
// ", 1 ignorada (versículo que o livro não tem)" for those left out.
std::string importedMessage(size_t added, size_t changed, size_t skipped = 0);
// What the reader is told of a refused file: "Arquivo recusado: WHY".
std::string refusedMessage(const std::string& why);
// "12 anotações exportadas".
std::string exportedMessage(size_t count);

}  // namespace app::exchange
