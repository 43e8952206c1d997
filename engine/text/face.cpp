#include "engine/text/face.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

namespace eng::text::detail {
namespace {

// Large enough for any real font, small enough that a wrong file (say, a
// disk image named .ttf) is refused before it is read into memory.
constexpr long kMaxFontBytes = 64 << 20;

// C's stdio, not a stream: the web build then carries no stream library.
std::vector<unsigned char> readFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) throw std::runtime_error("cannot open font file " + path);
  const long size = std::fseek(in.get(), 0, SEEK_END) == 0 ? std::ftell(in.get()) : -1;
  if (size <= 0 || size > kMaxFontBytes)
    throw std::runtime_error("font file " + path + " has an implausible size (" + std::to_string(size) + " bytes)");
  std::vector<unsigned char> data(static_cast<size_t>(size));
  std::rewind(in.get());
  if (std::fread(data.data(), 1, data.size(), in.get()) != data.size())
    throw std::runtime_error("cannot read font file " + path);
  return data;
}

uint32_t be32(const std::vector<unsigned char>& d, size_t at) {
  return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// stb_truetype trusts the offsets in the file. Checking that the table
// directory and every table lie inside the file turns a truncated or wrong
// file into an error instead of a read past the buffer.
bool tablesInsideFile(const std::vector<unsigned char>& d) {
  const uint64_t size = d.size();
  uint64_t font = 0;
  if (size >= 16 && be32(d, 0) == 0x74746366) font = be32(d, 12);  // 'ttcf': first font of a collection
  if (font + 12 > size) return false;
  const uint64_t tables = (uint32_t{d[font + 4]} << 8) | d[font + 5];
  if (font + 12 + 16 * tables > size) return false;
  for (uint64_t t = 0; t < tables; ++t) {
    const size_t record = static_cast<size_t>(font + 12 + 16 * t);
    if (uint64_t{be32(d, record + 8)} + be32(d, record + 12) > size) return false;
  }
  return true;
}

bool isControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Characters whose pairs are kerned: printable Latin-1 and the extra slots.
std::vector<uint32_t> kernedSlots() {
  std::vector<uint32_t> slots;
  for (uint32_t cp = 0x20; cp < 0x100; ++cp)
    if (!isControl(cp)) slots.push_back(cp);
  for (size_t i = 0; i < kExtraCodepoints.size(); ++i) slots.push_back(static_cast<uint32_t>(kDirectSlots + i));
  return slots;
}

}  // namespace

Face::Face(std::string path)
    : path_(std::move(path)), data_(readFile(path_)), info_(std::make_unique<stbtt_fontinfo>()) {
  const int offset = tablesInsideFile(data_) ? stbtt_GetFontOffsetForIndex(data_.data(), 0) : -1;
  if (offset < 0 || stbtt_InitFont(info_.get(), data_.data(), offset) == 0)
    throw std::runtime_error("font file " + path_ + " is not a TrueType font stb_truetype can read");
  stbtt_GetFontVMetrics(info_.get(), &ascent_, &descent_, &lineGap_);
  if (ascent_ - descent_ + lineGap_ <= 0)
    throw std::runtime_error("font file " + path_ + " has no usable line metrics");
  buildTables();
}

Face::~Face() = default;

float Face::scale(float size) const {
  if (!(size > 0) || !std::isfinite(size)) return 0;
  return stbtt_ScaleForMappingEmToPixels(info_.get(), size);
}

CharMetrics Face::slowMetrics(uint32_t cp) const {
  CharMetrics m;
  if (isControl(cp) || cp > 0x10FFFF) return m;
  m.glyph = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(cp));
  int advance = 0;
  int lsb = 0;
  stbtt_GetGlyphHMetrics(info_.get(), m.glyph, &advance, &lsb);
  m.advance = advance;
  return m;
}

void Face::buildTables() {
  for (uint32_t cp = 0; cp < kDirectSlots; ++cp) table_[cp] = slowMetrics(cp);
  for (size_t i = 0; i < kExtraCodepoints.size(); ++i) table_[kDirectSlots + i] = slowMetrics(kExtraCodepoints[i]);

  const std::vector<uint32_t> slots = kernedSlots();
  kernGlyphs_.assign(slots.size() + 1, 0);
  for (size_t k = 0; k < slots.size(); ++k) {
    const auto cls = static_cast<uint16_t>(k + 1);
    table_[slots[k]].kernLeft = cls;
    table_[slots[k]].kernRight = cls;
    kernGlyphs_[cls] = table_[slots[k]].glyph;
  }
  const size_t n = kernGlyphs_.size();
  kernStride_ = n;
  kernMatrix_.assign(n * n, 0);
  for (size_t a = 1; a < n; ++a) kernMatrix_[a * n] = 1;  // not read yet
}

void Face::readKernRow(uint16_t leftClass) const {
  const size_t n = kernStride_;
  int16_t* row = kernMatrix_.data() + static_cast<size_t>(leftClass) * n;
  const int left = kernGlyphs_[leftClass];
  for (size_t b = 1; b < n; ++b) {
    const int k = stbtt_GetGlyphKernAdvance(info_.get(), left, kernGlyphs_[b]);
    row[b] = static_cast<int16_t>(
        std::clamp(k, int{std::numeric_limits<int16_t>::min()}, int{std::numeric_limits<int16_t>::max()}));
  }
  row[0] = 0;
}

void Face::adoptVerticalMetrics(const Face& regular) {
  if (stbtt_ScaleForMappingEmToPixels(info_.get(), 1.0f) != stbtt_ScaleForMappingEmToPixels(regular.info_.get(), 1.0f))
    return;
  ascent_ = regular.ascent_;
  descent_ = regular.descent_;
  lineGap_ = regular.lineGap_;
}

}  // namespace eng::text::detail
