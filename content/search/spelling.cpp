#include "content/search/spelling.h"

#include <iterator>

namespace content::search {

namespace {

// Each rule was measured on the three translations' texts (the word pairs
// it merges, printed by the spelling-merges tool); rules that merged two
// different words were left out (docs/spelling-folds.md).
constexpr SpellingRule kRules[] = {
    {"cc", "c", false, "succedeu", "sucedeu"},
    {"ll", "l", false, "aquelle", "aquele"},
    // Merged two places of Joshua (Hammath, Hamath) in the Almeida.
    {"mm", "m", false, "hammath", "hamath", false},
    {"nn", "n", false, "anno", "ano"},
    {"pp", "p", false, "appareceu", "apareceu"},
    {"tt", "t", false, "lettra", "letra"},
    {"ff", "f", false, "offerta", "oferta"},
    {"ph", "f", false, "philisteus", "filisteus"},
    {"th", "t", false, "thesouro", "tesouro"},
    {"y", "i", false, "moyses", "moises"},
    // Silent letters.
    {"mpt", "nt", false, "prompto", "pronto"},
    {"ct", "t", false, "fructo", "fruto"},
    {"pt", "t", false, "escripto", "escrito"},
    {"mn", "n", false, "damno", "dano"},
    {"gm", "m", false, "augmentou", "aumentou"},
    // Merged "há" and "a", "hora" and "ora", "houve" and "ouve".
    {"h", "", true, "hora", "ora", false},
};

// The kept ones, in the same order.
struct Kept {
  SpellingRule rules[std::size(kRules)];
  size_t n = 0;
};
constexpr Kept kKept = [] {
  Kept k{};
  for (const SpellingRule& r : kRules)
    if (r.kept) k.rules[k.n++] = r;
  return k;
}();

}  // namespace

std::span<const SpellingRule> spellingRules() { return kRules; }

std::string foldSpelling(std::string_view folded, std::span<const SpellingRule> rules) {
  std::string out;
  out.reserve(folded.size());
  size_t i = 0;
  while (i < folded.size()) {
    const SpellingRule* hit = nullptr;
    for (const SpellingRule& r : rules) {
      if (r.atStart && i != 0) continue;
      if (folded.compare(i, r.from.size(), r.from) == 0) {
        hit = &r;
        break;
      }
    }
    if (!hit) {
      out += folded[i++];
      continue;
    }
    out += hit->to;
    i += hit->from.size();
  }
  return out;
}

std::string foldSpelling(std::string_view folded) {
  return foldSpelling(folded, std::span<const SpellingRule>(kKept.rules, kKept.n));
}

}  // namespace content::search
