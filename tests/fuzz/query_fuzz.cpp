// The search box's text read as a query and searched over the generated
// book: no input may crash or stall it, and what comes back keeps its
// promises (bounded, folded words; hits in book order; marks inside their
// verse, ascending and apart).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/book.h"
#include "content/search/book_index.h"
#include "content/search/words.h"
#include "tests/support/test_book.h"

namespace {

const content::search::BookIndex& index() {
  static const content::search::BookIndex i = [] {
    static testsupport::ScopedTempDir dir;
    testsupport::writeBook(dir.path(), content::kDefaultVersion, content::kJoshua);
    return content::search::BookIndex(content::loadBook(dir.path(), content::kDefaultVersion, content::kJoshua));
  }();
  return i;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  uint32_t last = 0;
  for (const auto& w : content::search::splitWords(text)) {
    check(w.begin >= last && w.begin < w.end && w.end <= size && !w.folded.empty());
    last = w.end;
  }

  const content::search::Query q = content::search::parseQuery(text);
  size_t words = 0;
  for (const auto& c : q.clauses) {
    check(!c.terms.empty());
    for (const auto& t : c.terms) {
      check(!t.word.empty());
      for (const char ch : t.word) check(!(ch >= 'A' && ch <= 'Z') && ch != ' ' && ch != '"');
    }
    words += c.terms.size();
  }
  check(words <= content::search::kMaxQueryWords);

  const auto hits = index().find(q, 8);
  for (size_t k = 0; k < hits.size(); ++k) {
    check(k == 0 || hits[k - 1].verse < hits[k].verse);
    check(k < 8 ? !hits[k].marks.empty() : hits[k].marks.empty());
    uint32_t end = 0;
    for (const auto& m : hits[k].marks) {
      check(m.begin >= end && m.begin < m.end && m.end <= index().verse(hits[k]).text.size());
      end = m.end + 1;  // merged: apart by at least one byte
    }
  }
  return 0;
}
