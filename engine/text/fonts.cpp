/*
 * Turns a family and style into a loaded font face, then measures, wraps and rasterizes UTF-8 text
 * with it. face() must come first, since the other calls take the id it returns. Text is summed as
 * integers in font units and scaled to canvas units at the end, so measuring and drawing agree.
 * Line breaks come from wrapLines, while walkPen gives the pen positions. Faces and glyph bitmaps
 * stay cached in Impl until the Fonts object is destroyed.
 */
#include "engine/text/fonts.h"

#include <stb/stb_truetype.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "engine/text/face.h"
#include "engine/text/wrap.h"

namespace eng::text {

using detail::Face;

struct Fonts::Impl {
  std::vector<std::string> dirs;
  // The pointers keep each Face at a fixed address while the vector grows; face() holds a
  // reference to one across a recursive call that may append another. Entries are not removed,
  // because ids are positions.
  std::vector<std::unique_ptr<Face>> faces;           // FaceId v is index + 1
  std::unordered_map<std::string, FaceId> byRequest;  // family + '\0' + style
  std::unordered_map<std::string, FaceId> byPath;     // fallbacks share the face
  // Rehashing an unordered_map does not move its elements, so references handed out by glyph()
  // survive later insertions.
  std::unordered_map<uint64_t, GlyphBitmap> glyphs;

  const Face& get(FaceId id) const {
    // With three faces loaded, ids 1 to 3 pass, while 0 and 4 throw.
    if (id.v == 0 || id.v > faces.size()) throw std::out_of_range("invalid font face id " + std::to_string(id.v));
    return *faces[id.v - 1];
  }
};

namespace {

// The regular face of a family that names it ("OpenDyslexic-Regular.otf").
constexpr std::string_view kRegular = "-Regular";

// File name suffixes to try for a style, nearest first.
std::vector<std::string_view> suffixes(Style style) {
  switch (style) {
    case Style::Normal: return {"", kRegular};
    case Style::Bold: return {"-Bold", "", kRegular};
    case Style::Italic: return {"-Italic", "-Oblique", "", kRegular};
    case Style::BoldItalic: return {"-BoldItalic", "-BoldOblique", "-Bold", "-Italic", "-Oblique", "", kRegular};
  }
  // Reached only by a value outside the enum.
  return {"", kRegular};
}

// The largest line width in font units whose scaled width does not exceed
// maxWidth, computed with the same float product as the reported widths.
int64_t limitUnits(float scale, float maxWidth) {
  // A quarter of the range leaves headroom for adding advances to a pen near the limit without
  // overflow.
  constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max() / 4;
  // The negated test also catches a NaN scale.
  if (!(scale > 0) || maxWidth == std::numeric_limits<float>::infinity()) return kUnlimited;
  if (!(maxWidth > 0)) return 0;  // also NaN: every character gets its own line
  const double estimate = std::floor(static_cast<double>(maxWidth) / scale);
  // Compared before the cast, because converting a double too large for int64_t is undefined.
  if (estimate >= static_cast<double>(kUnlimited)) return kUnlimited;
  // The division may round differently from the float product, so the estimate is nudged until it
  // fits exactly. With scale 0.5 and maxWidth 10 it is 20: 21 units would give 10.5, 20 give 10,
  // so 20 stands.
  auto u = static_cast<int64_t>(estimate);
  auto width = [scale](int64_t units) { return static_cast<float>(units) * scale; };
  while (width(u + 1) <= maxWidth) ++u;
  while (u > 0 && width(u) > maxWidth) --u;
  return u;
}

float toCanvas(int64_t units, float scale) { return static_cast<float>(units) * scale; }

// The one pen walk along a run of text: calls at(codepoint, pen) with each
// character's pen position (kerning applied, font units) and returns the pen
// after the last advance. '\n' is skipped and has no width.
template <class At>
int64_t walkPen(const Face& f, std::string_view utf8, At&& at) {
  int64_t pen = 0;
  detail::CharMetrics prev;
  for (size_t i = 0; i < utf8.size();) {
    // prev is left alone here, so the characters on either side of a newline are kerned as
    // neighbours.
    if (utf8[i] == '\n') {
      ++i;
      continue;
    }
    const uint32_t cp = detail::decodeAt(utf8, i);
    const detail::CharMetrics m = f.metrics(cp);
    // Kerning moves the character itself, so it is added before the callback. With advances 10 and
    // 8 and a kerning of -1, the second character is at 9 and the run ends at 17.
    pen += f.kern(prev, m);
    at(cp, pen);
    pen += m.advance;
    prev = m;
  }
  return pen;
}

}  // namespace

Fonts::Fonts(std::vector<std::string> searchDirs) : impl_(std::make_unique<Impl>()) {
  impl_->dirs = std::move(searchDirs);
}

// Defined here because destroying the unique_ptr needs the complete Impl.
Fonts::~Fonts() = default;

FaceId Fonts::face(std::string_view family, Style style) {
  std::string key(family);
  key.push_back('\0');
  key.push_back(static_cast<char>('0' + static_cast<int>(style)));
  if (auto it = impl_->byRequest.find(key); it != impl_->byRequest.end()) return it->second;

  // A refused name throws before anything is stored, so the lookup above cannot find one. Without
  // separators or "..", the name stays a plain file name within a search directory.
  if (family.empty() || family.find_first_of("/\\") != std::string_view::npos || family.find("..") != family.npos)
    throw std::runtime_error("invalid font family name \"" + std::string(family) + "\"");
  const auto candidates = suffixes(style);
  // Suffixes are the outer loop: an exact style in the last directory wins over a fallback in the
  // first.
  for (std::string_view suffix : candidates) {
    for (const std::string& dir : impl_->dirs) {
      // TrueType outlines, or OpenType's CFF ones (stb_truetype reads both).
      std::string path;
      for (const char* extension : {".ttf", ".otf"}) {
        path =
            dir + (dir.empty() || dir.back() == '/' ? "" : "/") + std::string(family) + std::string(suffix) + extension;
        if (struct stat st{}; ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) break;
        // An empty path after the loop means neither extension exists here; .ttf wins when both
        // do.
        path.clear();
      }
      if (path.empty()) continue;
      FaceId id;
      // When Bold falls back to the regular file, both requests get the same id and so share
      // cached glyphs.
      if (auto it = impl_->byPath.find(path); it != impl_->byPath.end()) {
        id = it->second;
      } else {
        if (impl_->faces.size() >= std::numeric_limits<uint16_t>::max())
          throw std::runtime_error("too many font faces");
        impl_->faces.push_back(std::make_unique<Face>(path));  // throws naming the file
        id.v = static_cast<uint16_t>(impl_->faces.size());
        impl_->byPath.emplace(path, id);
        // A styled face takes the regular one's vertical metrics, so mixing styles keeps the line
        // spacing even. The recursion ends after one level, as Normal only tries suffixes excluded
        // here.
        if (!suffix.empty() && suffix != kRegular) {
          Face& styled = *impl_->faces.back();
          try {
            styled.adoptVerticalMetrics(impl_->get(face(family, Style::Normal)));
          } catch (const std::runtime_error&) {
            // No regular face: the styled one keeps its own spacing.
          }
        }
      }
      // Only successes are remembered; a failed request searches the directories again next time.
      impl_->byRequest.emplace(key, id);
      return id;
    }
  }
  std::string dirs;
  for (const std::string& dir : impl_->dirs) dirs += (dirs.empty() ? "" : ", ") + dir;
  throw std::runtime_error("font file " + std::string(family) + std::string(candidates.front()) +
                           ".ttf not found (searched: " + (dirs.empty() ? "no directories" : dirs) + ")");
}

const std::string& Fonts::filePath(FaceId face) const { return impl_->get(face).path(); }

float Fonts::lineHeight(FaceId face, float size) const {
  const Face& f = impl_->get(face);
  return toCanvas(f.lineHeightUnits(), f.scale(size));
}

float Fonts::ascent(FaceId face, float size) const {
  const Face& f = impl_->get(face);
  return toCanvas(f.ascentUnits(), f.scale(size));
}

void Fonts::layout(FaceId face, float size, float maxWidth, std::string_view utf8, Layout& out) const {
  const Face& f = impl_->get(face);
  const float scale = f.scale(size);
  out.lines.clear();
  // Line stores its byte offsets in 32 bits.
  if (utf8.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("text too long to lay out");
  detail::wrapLines(f, limitUnits(scale, maxWidth), utf8, [&](size_t begin, size_t end, int64_t width) {
    out.lines.push_back(Line{static_cast<uint32_t>(begin), static_cast<uint32_t>(end), toCanvas(width, scale)});
  });
  out.lineHeight = toCanvas(f.lineHeightUnits(), scale);
  out.ascent = toCanvas(f.ascentUnits(), scale);
  out.height = static_cast<float>(out.lines.size()) * out.lineHeight;
}

float Fonts::measureHeight(FaceId face, float size, float maxWidth, std::string_view utf8) const {
  const Face& f = impl_->get(face);
  const float scale = f.scale(size);
  size_t lines = 0;
  detail::wrapLines(f, limitUnits(scale, maxWidth), utf8, [&lines](size_t, size_t, int64_t) { ++lines; });
  // The same product as in layout(), so both heights match to the last bit.
  return static_cast<float>(lines) * toCanvas(f.lineHeightUnits(), scale);
}

float Fonts::measureWidth(FaceId face, float size, std::string_view utf8) const {
  const Face& f = impl_->get(face);
  return toCanvas(walkPen(f, utf8, [](uint32_t, int64_t) {}), f.scale(size));
}

void Fonts::measurePrefixes(FaceId face, float size, std::string_view utf8, const std::vector<size_t>& ends,
                            std::vector<float>& widths) const {
  const Face& f = impl_->get(face);
  const float scale = f.scale(size);
  widths.clear();
  // The pen before a character's kerning is the width of the text before it.
  int64_t pen = 0;
  detail::CharMetrics prev;
  size_t next = 0;
  for (size_t i = 0; i < utf8.size() && next < ends.size();) {
    // A loop, since ends may repeat or start at 0. For "ab" with advances 10 and 8, kerning -1 and
    // ends 0, 1, 2, the widths in font units are 0, 10 and 17, the last filled in after the walk.
    while (next < ends.size() && ends[next] <= i) {
      widths.push_back(toCanvas(pen, scale));
      ++next;
    }
    if (next == ends.size()) break;
    if (utf8[i] == '\n') {
      ++i;
      continue;
    }
    const uint32_t cp = detail::decodeAt(utf8, i);
    const detail::CharMetrics m = f.metrics(cp);
    pen += f.kern(prev, m) + m.advance;
    prev = m;
  }
  while (widths.size() < ends.size()) widths.push_back(toCanvas(pen, scale));
}

void Fonts::forEachGlyphImpl(FaceId face, float size, std::string_view utf8, GlyphVisitor visit, void* ctx) const {
  const Face& f = impl_->get(face);
  const float scale = f.scale(size);
  // visit runs before this call returns, so ctx may point to a caller's temporary.
  walkPen(f, utf8, [&](uint32_t cp, int64_t pen) { visit(ctx, cp, toCanvas(pen, scale)); });
}

const GlyphBitmap& Fonts::glyph(FaceId face, float pixelSize, uint32_t codepoint) {
  const Face& f = impl_->get(face);
  // Sizes are quantized to 1/64 px and rasterized at the quantized size, so
  // the cache key fully determines the bitmap.
  constexpr uint32_t kMaxSize64 = (1u << 24) - 1;
  const float clamped = std::isfinite(pixelSize) ? std::clamp(pixelSize, 0.0f, 4096.0f) : 0.0f;
  // 12.3 px becomes 787 steps, which is rasterized at 12.296875 px.
  const auto size64 = std::min(static_cast<uint32_t>(std::lround(clamped * 64.0f)), kMaxSize64);
  // 21 bits hold every Unicode codepoint; larger values share one key.
  const uint32_t cp = std::min<uint32_t>(codepoint, 0x1FFFFF);
  // The codepoint takes bits 0 to 20, the size 21 to 44 and the face 45 to 60, so the fields
  // cannot overlap.
  const uint64_t key = (uint64_t{face.v} << 45) | (uint64_t{size64} << 21) | cp;
  if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;

  GlyphBitmap bitmap;
  const detail::CharMetrics m = f.metrics(cp);
  const float scale = f.scale(static_cast<float>(size64) / 64.0f);
  if (m.glyph >= 0 && scale > 0 && !stbtt_IsGlyphEmpty(&f.info(), m.glyph)) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box uses the same scale and zero shift as the rasterizing call below, so the buffer fits
    // the glyph. Corners (1, -9) and (8, 0) give 7 by 9 pixels, starting 9 above the baseline.
    stbtt_GetGlyphBitmapBoxSubpixel(&f.info(), m.glyph, scale, scale, 0, 0, &x0, &y0, &x1, &y1);
    if (x1 > x0 && y1 > y0) {
      bitmap.width = x1 - x0;
      bitmap.height = y1 - y0;
      bitmap.xoff = x0;
      bitmap.yoff = y0;
      bitmap.coverage.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height), 0);
      stbtt_MakeGlyphBitmapSubpixel(&f.info(), bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width, scale,
                                    scale, 0, 0, m.glyph);
    }
  }
  // Empty bitmaps are stored too, so a blank is examined only once per key.
  return impl_->glyphs.emplace(key, std::move(bitmap)).first->second;
}

}  // namespace eng::text
