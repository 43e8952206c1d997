#include "content/search/query.h"

#include <algorithm>

#include "content/search/words.h"

namespace content::search {

namespace {

// Quote marks a phone keyboard may give: straight, curly and angle quotes.
size_t quoteAt(std::string_view s, size_t i) {
  if (s[i] == '"') return 1;
  for (std::string_view q : {"\u201C", "\u201D", "\u201E", "\u00AB", "\u00BB"})
    if (s.substr(i, q.size()) == q) return q.size();
  return 0;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class Parser {
 public:
  Query take() && { return std::move(query_); }

  // A stretch of text outside quotes: each blank-separated chunk is a word,
  // or a phrase of its parts when it holds punctuation.
  void loose(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
      while (i < s.size() && isBlank(s[i])) ++i;
      size_t j = i;
      while (j < s.size() && !isBlank(s[j])) ++j;
      if (j > i) add(splitWords(s.substr(i, j - i)), true);
      i = j;
    }
  }

  // The text between quotes; `open` when the closing quote is missing.
  void quoted(std::string_view s, bool open) { add(splitWords(s), open); }

 private:
  // Words before the last of a phrase are whole words.
  void add(const std::vector<Word>& words, bool lastIsPrefix) {
    if (words.empty()) return;
    Clause c;
    for (size_t k = 0; k < words.size() && used_ < kMaxQueryWords; ++k, ++used_) {
      const bool last = k + 1 == words.size();
      c.terms.push_back(Term{words[k].folded, last && lastIsPrefix});
    }
    if (c.terms.empty()) return;
    // A phrase cut short by the word bound may end in the middle of a word.
    if (c.terms.size() < words.size()) c.terms.back().prefix = true;
    if (std::find(query_.clauses.begin(), query_.clauses.end(), c) == query_.clauses.end())
      query_.clauses.push_back(std::move(c));
  }

  Query query_;
  size_t used_ = 0;
};

}  // namespace

Query parseQuery(std::string_view typed) {
  std::string_view s = typed.substr(0, std::min(typed.size(), kMaxQueryBytes));
  Parser p;
  size_t start = 0;
  bool inQuotes = false;
  size_t i = 0;
  while (i < s.size()) {
    const size_t q = quoteAt(s, i);
    if (q == 0) {
      ++i;
      continue;
    }
    if (inQuotes)
      p.quoted(s.substr(start, i - start), false);
    else
      p.loose(s.substr(start, i - start));
    inQuotes = !inQuotes;
    i += q;
    start = i;
  }
  if (inQuotes)
    p.quoted(s.substr(start), true);
  else
    p.loose(s.substr(start));
  return std::move(p).take();
}

}  // namespace content::search
