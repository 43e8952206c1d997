#pragma once
// Draws an engine's current page (and the surviving objects) into a
// framebuffer, in hierarchy order: page roots, then surviving roots, depth
// first, parents before children. The same code serves every host, so a
// screenshot taken headless is what a window shows.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/engine.h"
#include "engine/render/framebuffer.h"
#include "engine/render/raster.h"
#include "engine/render/sprites.h"
#include "engine/render/text_painter.h"

namespace eng::render {

struct DrawOptions {
  float scale = 1;                   // device pixels per canvas unit
  bool caretVisible = true;          // the blink phase of the focused field's caret
  Rgba background{16, 16, 16, 255};  // under everything (always opaque)
  DrawTrace* trace = nullptr;        // told every drawing operation, when set
};

struct DrawStats {
  int objects = 0;  // objects visited
  int images = 0;   // images and sprite renderers drawn
  int labels = 0;   // text and rich text labels drawn
  int glyphs = 0;   // glyph bitmaps blitted
};

class Renderer {
 public:
  // The framebuffer size for a canvas at a scale.
  static std::pair<int, int> frameSize(Vec2 canvas, float scale);

  // Draws the whole frame. The framebuffer is resized to frameSize() when it
  // differs. Uses the engine's fonts for glyphs (their cache grows).
  void draw(const Engine& engine, Framebuffer& fb, const DrawOptions& options);

  // Draws only when something drawn has changed since this renderer's last
  // draw (the engine's visual version, the size, the caret phase); returns
  // whether it drew. A frame in which nothing changed costs no pixels.
  bool drawIfChanged(const Engine& engine, Framebuffer& fb, const DrawOptions& options);

  const DrawStats& lastStats() const { return stats_; }

 private:
  struct State {
    uint64_t version = 0;
    int width = 0, height = 0;
    float scale = 0;
    bool caret = false;
    const void* focused = nullptr;
    Rgba background;
    friend bool operator==(const State&, const State&) = default;
  };
  State stateOf(const Engine& engine, const DrawOptions& options) const;
  // A world rect in device pixels, its edges on the canvas's far edges on the frame's.
  FRect device(const WorldRect& wr) const;
  void visit(const Object& o, const IRect& clip);
  void drawObject(const Object& o);
  void drawLabel(const Object& o, const Component& c);

  // Per-draw context.
  const Engine* engine_ = nullptr;
  Raster* raster_ = nullptr;
  View view_;
  struct Edge {
    float x = 0, y = 0;    // the canvas's right and bottom edges, device pixels
    float dx = 0, dy = 0;  // the frame's edges less those
  } edge_;
  DrawOptions options_;
  std::unordered_map<const Object*, IRect> contentClips_;

  TextPainter text_;
  SpritePainter sprites_;
  DrawStats stats_;
  State last_;
  bool drawn_ = false;
};

}  // namespace eng::render
