#pragma once
// What a reader types into the search box, read as a query. Every word must
// occur in a verse, in any order, and matches the beginnings of words
// ("jeric" finds "Jericó"). Words in quotes must occur one after another as
// whole words; while the closing quote is still missing, the last one may be
// a beginning. A typed word holding punctuation ("disse-lhe") is read as the
// phrase of its parts.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace content::search {

struct Term {
  std::string word;  // folded
  bool prefix = false;
  friend bool operator==(const Term&, const Term&) = default;
};

// One word, or a phrase of consecutive words.
struct Clause {
  std::vector<Term> terms;
  friend bool operator==(const Clause&, const Clause&) = default;
};

struct Query {
  std::vector<Clause> clauses;
  bool empty() const { return clauses.empty(); }
};

// Bounds that keep any typed text cheap: bytes read from the input and
// words kept (a query of more words than this matches hardly anything).
inline constexpr std::size_t kMaxQueryBytes = 2000;
inline constexpr std::size_t kMaxQueryWords = 32;

// Never fails: text with no words (empty, blanks, punctuation, a lone quote,
// emoji, control characters, ill-formed UTF-8) gives an empty query.
Query parseQuery(std::string_view typed);

}  // namespace content::search
