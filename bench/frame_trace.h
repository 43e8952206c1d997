#pragma once
// A recorded frame: the drawing operations of one draw, for replaying them
// in cairo, and counts of what the frame holds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/trace.h"

namespace bench {

struct FrameOp {
  enum class Kind { Clear, RoundRect, Mask, TextLine };
  explicit FrameOp(Kind k) : kind(k) {}
  Kind kind;
  eng::render::Rgba color{};
  eng::render::IRect clip{};
  eng::render::FRect rect{};                    // RoundRect
  eng::render::RoundRectStyle style{};          // RoundRect
  int x = 0, y = 0;                             // Mask
  eng::render::Mask mask{};                     // Mask (a copy)
  std::string fontFile{};                       // TextLine
  float pixelSize = 0, penX = 0, baseline = 0;  // TextLine
  std::string text{};                           // TextLine
};

class FrameRecorder : public eng::render::DrawTrace {
 public:
  explicit FrameRecorder(const eng::text::Fonts& fonts) : fonts_(fonts) {}
  std::vector<FrameOp> ops;

  void clear(eng::render::Rgba c) override;
  void roundRect(const eng::render::FRect& r, const eng::render::RoundRectStyle& style, eng::render::Rgba c,
                 const eng::render::IRect& clip) override;
  void mask(const uint8_t* coverage, int width, int height, int pitch, int x, int y, eng::render::Rgba c,
            const eng::render::IRect& clip) override;
  void textLine(eng::text::FaceId face, float pixelSize, std::string_view utf8, float x, float baseline,
                eng::render::Rgba c, const eng::render::IRect& clip) override;

  int count(FrameOp::Kind k) const;

 private:
  const eng::text::Fonts& fonts_;
};

#ifdef JOSUE_HAVE_CAIRO
// The recorded frame replayed in cairo with pango into an image surface of
// the same size: fills as cairo paths, soft edges (shadows) as linear and
// radial gradients with our coverage profile (or, plain, as anti-aliased
// rounded boxes: cairo's cheapest fair construction), icons as A8 masks made
// once, text lines as pango layouts made once (as an app would keep them).
class CairoFrame {
 public:
  enum class Shadows { Gradients, Plain };
  CairoFrame(const std::vector<FrameOp>& ops, int width, int height, Shadows shadows = Shadows::Gradients);
  ~CairoFrame();
  CairoFrame(const CairoFrame&) = delete;
  CairoFrame& operator=(const CairoFrame&) = delete;
  void draw();
  int glyphs() const { return glyphs_; }
  bool writePng(const std::string& path) const;

 private:
  struct Impl;
  Impl* impl_;
  int glyphs_ = 0;
};
#endif

}  // namespace bench
