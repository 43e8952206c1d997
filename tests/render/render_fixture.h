#pragma once
// A small engine built from an inline page design, for renderer tests.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"

namespace rendertest {

class Scene {
 public:
  // objects: the JSON list of the page's objects; assets: fonts, materials
  // and sprites. The page is started at once.
  explicit Scene(const std::string& objectsJson, const std::string& assetsJson = "{}", eng::Vec2 canvas = {200, 100});

  eng::Engine& engine() { return *engine_; }
  eng::Object& find(const std::string& name) { return engine_->find(name); }
  // Draws at a scale and returns the frame.
  const eng::render::Framebuffer& draw(float scale = 1, bool caret = false);
  eng::render::Renderer& renderer() { return renderer_; }
  eng::render::Framebuffer& frame() { return fb_; }

 private:
  eng::text::Fonts fonts_;
  eng::ScriptRegistry scripts_;
  std::unique_ptr<eng::Engine> engine_;
  eng::render::Renderer renderer_;
  eng::render::Framebuffer fb_;
};

inline constexpr eng::render::Rgba kBackground{16, 16, 16, 255};

// Count of pixels in [x0,x1) x [y0,y1) that differ from the background.
int inkPixels(const eng::render::Framebuffer& fb, int x0, int y0, int x1, int y1);
// Rows (y) holding any ink within the columns [x0, x1).
std::vector<int> inkRows(const eng::render::Framebuffer& fb, int x0, int x1);
// Runs of consecutive inked rows: the number of text lines drawn.
int inkBands(const eng::render::Framebuffer& fb, int x0, int x1);

}  // namespace rendertest
