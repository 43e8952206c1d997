#pragma once
// The spelling of Portuguese before the reforms of the last century beside
// today's: "succedeu" and "sucedeu", "Moysés" and "Moisés". A search folds
// both the words of the verses and the words typed with the same rules, so
// either spelling finds the other. Each rule rewrites a run of letters of an
// already folded word (lower case, no accents).
#include <span>
#include <string>
#include <string_view>

namespace content::search {

struct SpellingRule {
  std::string_view from;  // the old letters
  std::string_view to;    // today's
  bool atStart = false;   // only at the beginning of a word
  // A word it brings together with today's spelling (old, new), as its test
  // shows; for a rule not kept, two different words it would merge.
  std::string_view oldWord;
  std::string_view newWord;
  bool kept = true;  // false: measured, found to merge different words, not used
};

// Every rule measured, kept or not, in the order they are tried at each
// letter (a longer run before a shorter one that starts it).
std::span<const SpellingRule> spellingRules();

// `folded` with every kept rule applied, left to right, one rule per run.
std::string foldSpelling(std::string_view folded);
// The same with the given rules only, kept or not (a measure of what one
// rule merges).
std::string foldSpelling(std::string_view folded, std::span<const SpellingRule> rules);

}  // namespace content::search
