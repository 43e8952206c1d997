// Draws the web app's icons with the app's own renderer: the book icon the
// reader's designs use, in the controls' ink, on the accent colour. Runs at
// build time (under node): draw_icons OUT_DIR SIZE...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/theme/themes.h"
#include "engine/render/framebuffer.h"
#include "engine/render/raster.h"
#include "engine/render/sprites.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: draw_icons OUT_DIR SIZE...\n");
    return 2;
  }
  const eng::Color accent = app::theme::get(app::theme::Id::Claro).accent;
  const eng::render::Rgba fill{accent.r, accent.g, accent.b, 255};
  const eng::render::Rgba ink{40, 40, 40, 255};
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 16 || size > 2048) {
      std::fprintf(stderr, "draw_icons: bad size %s\n", argv[i]);
      return 2;
    }
    eng::render::Framebuffer fb(size, size);
    eng::render::Raster raster(fb);
    const float s = static_cast<float>(size);
    raster.fillRect({0, 0, s, s}, fill);
    // The symbol keeps to the middle 60%, the part every launcher's mask shows.
    eng::render::SpritePainter sprites;
    sprites.draw(raster, eng::sprite::Glyph{eng::Icon::Book, 1.0f, 1.4f}, {s * 0.2f, s * 0.2f, s * 0.8f, s * 0.8f},
                 s / 100, ink);
    raster.finish();
    std::string error;
    const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
    if (!eng::render::writePng(fb, path, &error)) {
      std::fprintf(stderr, "draw_icons: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
