#pragma once
// Fonts and text metrics: loads TrueType faces with stb_truetype and lays out
// UTF-8 text into wrapped lines. The engine's layout pass and the renderer use
// the same layout, so what is measured is exactly what is drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng::text {

enum class Style : uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// Handle to a loaded face (family + style). Value 0 is never a valid face.
struct FaceId {
  uint16_t v = 0;
  explicit operator bool() const { return v != 0; }
  friend bool operator==(FaceId a, FaceId b) { return a.v == b.v; }
};

// One laid-out line: byte range [begin, end) of the source text (the
// terminating '\n' and the trailing blanks at a wrap point are not included)
// and its advance width in canvas units.
struct Line {
  uint32_t begin = 0;
  uint32_t end = 0;
  float width = 0;
};

// An 8-bit coverage bitmap of one glyph (row-major, pitch = width). Drawn with
// its top-left pixel at (penX + xoff, baseline + yoff), y down; pen and
// baseline in device pixels. Blanks and invisible characters are empty.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int xoff = 0;
  int yoff = 0;
  std::vector<uint8_t> coverage;
  bool empty() const { return width == 0 || height == 0; }
};

struct Layout {
  std::vector<Line> lines;
  float lineHeight = 0;  // distance between baselines
  float ascent = 0;      // baseline offset from the top of the first line
  float height = 0;      // lines.size() * lineHeight (0 for an empty text)
};

class Fonts {
 public:
  // Directories searched for "<Family>.ttf" / "<Family>-Bold.ttf" ... (or .otf)
  explicit Fonts(std::vector<std::string> searchDirs);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Loads (once) the face of a family such as "DejaVuSans" or "DejaVuSerif"
  // in a style; a style the family lacks falls back to the nearest one.
  // Throws std::runtime_error naming the file when no file can be loaded.
  FaceId face(std::string_view family, Style style);

  // The file a face was loaded from.
  const std::string& filePath(FaceId face) const;

  float lineHeight(FaceId face, float size) const;
  float ascent(FaceId face, float size) const;

  // Word-wraps at blanks to fit maxWidth (a word longer than the width is
  // broken between characters); '\n' always starts a new line, and a text
  // that ends in '\n' ends with an empty line. Reuses out's storage.
  void layout(FaceId face, float size, float maxWidth, std::string_view utf8, Layout& out) const;

  // Same as layout(...).height, without allocating.
  float measureHeight(FaceId face, float size, float maxWidth, std::string_view utf8) const;

  // Width of one unwrapped run of text: the pen position after its last
  // character, trailing blanks included ('\n' has no width here). For the
  // byte range of a laid-out line this equals the line's width.
  float measureWidth(FaceId face, float size, std::string_view utf8) const;
  // measureWidth of utf8's first `ends[i]` bytes, for every i, in one walk
  // over the text: `ends` ascending, on character boundaries.
  void measurePrefixes(FaceId face, float size, std::string_view utf8, const std::vector<size_t>& ends,
                       std::vector<float>& widths) const;

  // Calls fn(codepoint, x) for each character of one line (a Line's byte
  // range), x being its pen position in canvas units from the line start:
  // the positions that layout() measured. '\n' is skipped.
  template <class Fn>
  void forEachGlyph(FaceId face, float size, std::string_view utf8, Fn&& fn) const {
    using F = std::remove_reference_t<Fn>;
    forEachGlyphImpl(
        face, size, utf8, [](void* ctx, uint32_t codepoint, float x) { (*static_cast<F*>(ctx))(codepoint, x); },
        const_cast<void*>(static_cast<const void*>(&fn)));
  }

  // The glyph of a character rasterized at a device pixel size (the canvas
  // size times the device scale), cached by face, size in 1/64 px and
  // codepoint. The reference stays valid as long as this Fonts.
  const GlyphBitmap& glyph(FaceId face, float pixelSize, uint32_t codepoint);

  struct Impl;

 private:
  using GlyphVisitor = void (*)(void* ctx, uint32_t codepoint, float x);
  void forEachGlyphImpl(FaceId face, float size, std::string_view utf8, GlyphVisitor visit, void* ctx) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::text
