#pragma once
// A word index over the verses of one book, built once when the content
// loads. It finds the verses that hold every clause of a query, in book
// order, with the byte ranges of the matched words so a page can mark them.
// Any book the loader accepts can be indexed (Joshua and its siblings alike).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/book.h"
#include "content/search/query.h"

namespace content::search {

struct Verse {
  int chapter = 0;   // 1-based
  int number = 0;    // 1-based
  std::string text;  // the trimmed verse text, as loaded
};

// A byte range [begin, end) of a verse text.
struct Mark {
  uint32_t begin = 0;
  uint32_t end = 0;
  friend bool operator==(const Mark&, const Mark&) = default;
};

struct Hit {
  uint32_t verse = 0;       // index into verses()
  std::vector<Mark> marks;  // ascending, not overlapping
};

class BookIndex {
 public:
  BookIndex() = default;
  explicit BookIndex(const Book& book);

  const std::vector<Verse>& verses() const { return verses_; }
  const Verse& verse(const Hit& hit) const { return verses_.at(hit.verse); }

  // Every verse found, in book order; the first `marked` of them carry their
  // marks (a page shows only so many rows, and marking is most of the work).
  static constexpr std::size_t kAll = static_cast<std::size_t>(-1);
  std::vector<Hit> find(const Query& query, std::size_t marked = kAll) const;
  std::vector<Hit> find(std::string_view typed, std::size_t marked = kAll) const {
    return find(parseQuery(typed), marked);
  }

  // "Josué 6:20"
  std::string reference(const Hit& hit) const;

  // Bytes held by the index, its copy of the verse texts included.
  std::size_t memoryBytes() const;

 private:
  using IdRange = std::pair<uint32_t, uint32_t>;  // word ids [first, second)
  IdRange idsOf(const Term& term) const;
  // Whether verse v holds the words of `terms` one after another.
  bool holds(uint32_t v, const std::vector<IdRange>& terms) const;
  // The marks of every clause in verse v, merged.
  void mark(uint32_t v, const std::vector<std::vector<IdRange>>& clauses, std::vector<Mark>& marks) const;

  std::string name_;
  std::vector<Verse> verses_;
  std::vector<std::string> vocabulary_;  // distinct folded words, sorted: a prefix is a run of ids
  std::vector<uint32_t> words_;          // word id of every word of the book, in book order
  std::vector<Mark> spans_;              // where each of those words lies in its verse text
  std::vector<uint32_t> verseStart_;     // verse v's words are [verseStart_[v], verseStart_[v + 1])
  std::vector<uint32_t> postingStart_;   // word id w occurs in the verses
  std::vector<uint32_t> postings_;       //   postings_[postingStart_[w] .. postingStart_[w + 1]), ascending
};

}  // namespace content::search
