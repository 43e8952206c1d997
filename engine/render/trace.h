#pragma once
// An observer of a frame's drawing operations, in device pixels, as the
// raster receives them: a benchmark replays them in another 2D library, a
// test can check what was drawn without reading pixels.
#include <string_view>

#include "engine/render/raster.h"
#include "engine/text/fonts.h"

namespace eng::render {

class DrawTrace {
 public:
  virtual ~DrawTrace() = default;
  // The whole frame cleared to an opaque colour.
  virtual void clear(Rgba c) = 0;
  // A filled (or, with a stroke, outlined) rectangle; plain ones have a
  // radius below 0.5 and a feather of 1.
  virtual void roundRect(const FRect& r, const RoundRectStyle& style, Rgba c, const IRect& clip) = 0;
  // A coverage mask that is not a glyph (an icon).
  virtual void mask(const uint8_t* coverage, int width, int height, int pitch, int x, int y, Rgba c,
                    const IRect& clip) = 0;
  // One line of text whose glyphs are blitted next: the face, its em size in
  // device pixels, the pen start and the baseline.
  virtual void textLine(text::FaceId face, float pixelSize, std::string_view utf8, float x, float baseline, Rgba c,
                        const IRect& clip) = 0;
};

}  // namespace eng::render
