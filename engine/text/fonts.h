#pragma once
// Fonts and text metrics: loads TrueType faces with stb_truetype and lays out
// UTF-8 text into wrapped lines. The engine's layout pass and the renderer use
// the same layout, so what is measured is exactly what is drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

struct Layout {
  std::vector<Line> lines;
  float lineHeight = 0;  // distance between baselines
  float ascent = 0;      // baseline offset from the top of the first line
  float height = 0;      // lines.size() * lineHeight (0 for an empty text)
};

class Fonts {
 public:
  // Directories searched for "<Family>.ttf" / "<Family>-Bold.ttf" ...
  explicit Fonts(std::vector<std::string> searchDirs);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Loads (once) the face of a family such as "DejaVuSans" or "DejaVuSerif"
  // in a style; a style the family lacks falls back to the nearest one.
  // Throws std::runtime_error naming the file when no file can be loaded.
  FaceId face(std::string_view family, Style style);

  float lineHeight(FaceId face, float size) const;
  float ascent(FaceId face, float size) const;

  // Word-wraps at blanks to fit maxWidth (a word longer than the width is
  // broken between characters); '\n' always starts a new line, and a text
  // that ends in '\n' ends with an empty line. Reuses out's storage.
  void layout(FaceId face, float size, float maxWidth, std::string_view utf8, Layout& out) const;

  // Same as layout(...).height, without allocating.
  float measureHeight(FaceId face, float size, float maxWidth, std::string_view utf8) const;

  // Width of one unwrapped run of text.
  float measureWidth(FaceId face, float size, std::string_view utf8) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::text
