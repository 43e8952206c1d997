#pragma once
// The words of a text as a Portuguese reader compares them: letters and
// digits, lower case, accents removed ("Coração" and "coracao" are one word).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace content::search {

// One word of a text: its folded form and its byte range in the text.
struct Word {
  std::string folded;
  uint32_t begin = 0;
  uint32_t end = 0;
};

// Splits UTF-8 text into folded words. Blanks, punctuation, symbols, emoji,
// control characters and ill-formed bytes all separate words; combining
// accents are dropped, so decomposed letters fold like precomposed ones.
// The old spelling is folded to today's too (content/search/spelling.h),
// unless oldSpelling is false.
std::vector<Word> splitWords(std::string_view text, bool oldSpelling = true);

}  // namespace content::search
