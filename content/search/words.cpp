#include "content/search/words.h"

#include "content/search/spelling.h"
#include "engine/text/utf8.h"

namespace content::search {

namespace {

constexpr uint32_t kInvalid = 0xFFFD;

// Decodes one code point at s[i] and advances i; an ill-formed sequence
// yields kInvalid and advances one byte, so no input can stall the split.
uint32_t decode(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  uint32_t cp = 0;
  uint32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1Fu, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0Fu, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07u, min = 0x10000;
  } else {
    ++i;
    return kInvalid;
  }
  if (i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return kInvalid;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kInvalid;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kInvalid;
  }
  i += static_cast<size_t>(len);
  return cp;
}

// U+00C0 to U+00FF folded to lower-case ASCII; 0 marks the two signs of
// that block (multiplication and division), which separate words.
constexpr const char* kLatin1[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c",     "e", "e", "e", "e", "i", "i", "i",  "i",  //
    "d", "n", "o", "o", "o", "o", "o",  nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c",     "e", "e", "e", "e", "i", "i", "i",  "i",  //
    "d", "n", "o", "o", "o", "o", "o",  nullptr, "o", "u", "u", "u", "u", "y", "th", "y",
};

// U+0100 to U+017F (Latin Extended-A), lower-case pairs folded to a base letter.
constexpr char kLatinExtA[129] =
    "aaaaaaccccccccdddd"  // 0100-0111
    "eeeeeeeeee"          // 0112-011B
    "gggggggghhhh"        // 011C-0127
    "iiiiiiiiiijjjj"      // 0128-0135 (0132/0133 are the ij ligature)
    "kkk"                 // 0136-0138
    "llllllllll"          // 0139-0142
    "nnnnnnnnn"           // 0143-014B (0149 n preceded by apostrophe)
    "oooooooo"            // 014C-0153 (0152/0153 the oe ligature)
    "rrrrrr"              // 0154-0159
    "ssssssss"            // 015A-0161
    "tttttt"              // 0162-0167
    "uuuuuuuuuuuu"        // 0168-0173
    "wwyyy"               // 0174-0178
    "zzzzzzs";            // 0179-017F

enum class Kind { Separator, Mark, Letter };

// How a code point takes part in words, and its folded form for letters.
Kind classify(uint32_t cp, std::string& folded) {
  folded.clear();
  if (cp < 0x80) {
    if (cp >= 'A' && cp <= 'Z') {
      folded += static_cast<char>(cp - 'A' + 'a');
      return Kind::Letter;
    }
    if ((cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9')) {
      folded += static_cast<char>(cp);
      return Kind::Letter;
    }
    return Kind::Separator;
  }
  if (cp == 0xAA || cp == 0xBA) {  // ordinal indicators: "1ª", "2º"
    folded += cp == 0xAA ? 'a' : 'o';
    return Kind::Letter;
  }
  if (cp < 0xC0) return Kind::Separator;  // C1 controls, Latin-1 punctuation and signs
  if (cp <= 0xFF) {
    const char* f = kLatin1[cp - 0xC0];
    if (!f) return Kind::Separator;
    folded += f;
    return Kind::Letter;
  }
  if (cp <= 0x17F) {
    const size_t k = cp - 0x100;
    if (cp == 0x132 || cp == 0x133)
      folded += "ij";
    else if (cp == 0x152 || cp == 0x153)
      folded += "oe";
    else
      folded += kLatinExtA[k];
    return Kind::Letter;
  }
  if (cp >= 0x300 && cp <= 0x36F) return Kind::Mark;  // combining accents
  if ((cp >= 0x2000 && cp <= 0x2BFF) || (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xD800 && cp <= 0xF8FF) ||
      (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || (cp >= 0xFFF0 && cp <= 0xFFFF) ||
      (cp >= 0x1F000 && cp <= 0x1FAFF) || cp >= 0xE0000)
    return Kind::Separator;  // punctuation, symbols, emoji, variation selectors, private use
  // Other scripts' letters take part as they are.
  eng::text::utf8::append(folded, cp);
  return Kind::Letter;
}

}  // namespace

std::vector<Word> splitWords(std::string_view text, bool oldSpelling) {
  std::vector<Word> words;
  std::string folded;
  Word current;
  bool inWord = false;
  size_t i = 0;
  while (i < text.size()) {
    const size_t at = i;
    const uint32_t cp = decode(text, i);
    const Kind kind = classify(cp, folded);
    if (kind == Kind::Letter) {
      if (!inWord) {
        current = Word{};
        current.begin = static_cast<uint32_t>(at);
        inWord = true;
      }
      current.folded += folded;
      current.end = static_cast<uint32_t>(i);
    } else if (kind == Kind::Mark) {
      if (inWord) current.end = static_cast<uint32_t>(i);
    } else if (inWord) {
      if (oldSpelling) current.folded = foldSpelling(current.folded);
      words.push_back(std::move(current));
      inWord = false;
    }
  }
  if (inWord) {
    if (oldSpelling) current.folded = foldSpelling(current.folded);
    words.push_back(std::move(current));
  }
  return words;
}

}  // namespace content::search
