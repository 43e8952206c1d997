#pragma once
// One loaded TrueType face and its precomputed horizontal metrics. Internal to
// engine/text: the public API is fonts.h.
//
// Layout arithmetic is done in integer font units and scaled once per line,
// so a width never depends on the order in which advances were summed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace eng::text::detail {

// What the layout needs of one character. glyph < 0 marks an invisible
// control character (zero advance, nothing drawn).
struct CharMetrics {
  int32_t advance = 0;  // font units
  int32_t glyph = -1;
  uint16_t kernLeft = 0;   // kerning class as the left member of a pair, 0 = none
  uint16_t kernRight = 0;  // kerning class as the right member, 0 = none
};

// Codepoints below this have a direct slot in the advance table.
inline constexpr uint32_t kDirectSlots = 0x250;

// Typographic punctuation common in Portuguese text, given table slots after
// the direct ones so that they take the fast path too.
inline constexpr std::array<uint32_t, 12> kExtraCodepoints = {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C,
                                                              0x201D, 0x201E, 0x2022, 0x2026, 0x2039, 0x203A};

inline int extraSlot(uint32_t cp) {
  for (size_t i = 0; i < kExtraCodepoints.size(); ++i)
    if (kExtraCodepoints[i] == cp) return static_cast<int>(kDirectSlots + i);
  return -1;
}

class Face {
 public:
  // Throws std::runtime_error naming the file if it cannot be read or parsed.
  explicit Face(std::string path);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  const std::string& path() const { return path_; }
  const stbtt_fontinfo& info() const { return *info_; }

  // Canvas units per font unit for an em size; 0 for a size that is not
  // positive (or NaN), so such text measures 0 and never wraps.
  float scale(float size) const;

  // Lines of every style of a family sit on the regular face's spacing, so
  // making a label bold never changes its height unless it rewraps.
  void adoptVerticalMetrics(const Face& regular);

  int ascentUnits() const { return ascent_; }
  int lineHeightUnits() const { return ascent_ - descent_ + lineGap_; }

  CharMetrics metrics(uint32_t cp) const {
    if (cp < kDirectSlots) return table_[cp];
    if (cp >= kExtraCodepoints.front() && cp <= kExtraCodepoints.back()) {
      const int slot = extraSlot(cp);
      if (slot >= 0) return table_[static_cast<size_t>(slot)];
    }
    return slowMetrics(cp);
  }

  // Pair kerning in font units. Pairs are kerned for Latin-1 and the extra
  // punctuation; any other pair is not kerned. A left character's row of
  // pairs is read from the font the first time that character is followed
  // by another: a face costs nothing for characters its pages never show.
  int32_t kern(const CharMetrics& left, const CharMetrics& right) const {
    const int16_t* row = kernMatrix_.data() + static_cast<size_t>(left.kernLeft) * kernStride_;
    if (row[0] != 0) [[unlikely]]
      readKernRow(left.kernLeft);
    return row[right.kernRight];
  }

 private:
  CharMetrics slowMetrics(uint32_t cp) const;
  void buildTables();

  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  int ascent_ = 0;
  int descent_ = 0;
  int lineGap_ = 0;
  std::array<CharMetrics, kDirectSlots + kExtraCodepoints.size()> table_{};
  // Kerning classes 1..n are the kerned characters, by slot; class 0 (any
  // other character) has the zero row. Column 0 (pairs with an unkerned
  // right character, always 0) marks a row not read from the font yet with
  // a 1, so the check costs no second lookup. The matrix is allocated with
  // the face so that reading a row never allocates.
  std::vector<int> kernGlyphs_;              // glyph of each class
  mutable std::vector<int16_t> kernMatrix_;  // (n + 1) x (n + 1)
  size_t kernStride_ = 1;
  void readKernRow(uint16_t leftClass) const;
};

}  // namespace eng::text::detail
