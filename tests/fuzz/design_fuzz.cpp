// Page designs and assets on any bytes: "<assets>\0<page>", or a page alone
// with the app's own assets. What loads is started, ticked, tapped and
// drawn with the app's scripts on the generated book; only a refusal at
// load may throw.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/prefs_file.h"
#include "app/scripts.h"
#include "app/settings.h"
#include "app/state/state.h"
#include "app/state/texts.h"
#include "content/formats.h"
#include "content/hymnal.h"
#include "content/library.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "tests/support/test_book.h"

namespace {

// Preferences without a disk: read finds nothing saved and write reports success while it drops
// the text, so no run leaves a file for the next.
class NoStorage : public eng::PrefsStorage {
 public:
  std::string name() const override { return "memory"; }
  std::optional<std::string> read(std::string&) override { return std::nullopt; }
  std::string keepAside() override { return "memory.damaged"; }
  bool write(const std::string&, std::string&) override { return true; }
};

// What is costly to build and shared by all inputs: the texts, the fonts, the script registry and
// the app's own assets.
struct World {
  app::Texts texts;
  app::Settings settings;
  std::unique_ptr<eng::text::Fonts> fonts;
  eng::ScriptRegistry registry;
  std::string appAssets;

  World() {
    // The directory lasts only as long as this constructor, so everything taken from the generated
    // book must be read before it ends.
    const testsupport::ScopedTempDir dir;
    testsupport::writeBookDirectory(dir.path());
    const content::Library lib = content::loadLibrary(dir.path());
    texts.joshua = content::buildJoshuaChapters(lib.joshua);
    texts.ecclesiastes = content::buildEcclesiastesArrays(lib.ecclesiastes);
    texts.daniel = content::buildDanielEntries(lib.daniel, nullptr);
    fonts = std::make_unique<eng::text::Fonts>(std::vector<std::string>{ENG_DEFAULT_FONT_DIR});
    app::registerScripts(registry);
    std::ifstream in(std::filesystem::path(JOSUE_PAGES_DIR) / "assets.json");
    std::ostringstream s;
    s << in.rdbuf();
    appAssets = s.str();
  }
};

World& world() {
  // Built at the first call and kept for the life of the process, so only the first input pays for
  // it.
  static World w;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The first zero byte splits the input and later ones stay in the page: with 10 bytes and a zero
  // at index 2, the assets get 2 bytes and the page 7.
  const size_t nul = input.find('\0');
  const std::string assets = nul == std::string::npos ? w.appAssets : input.substr(0, nul);
  const std::string page = nul == std::string::npos ? input : input.substr(nul + 1);

  // This state lives outside the engine and would otherwise carry over from one input to the next.
  app::state::reset();
  eng::Preferences prefs(std::make_unique<NoStorage>(), app::kPrefsFormat);
  eng::Platform platform;
  // The platform holds plain pointers, so what they point to must outlive the engine; prefs is
  // declared before it and is therefore destroyed after it.
  platform.prefs = &prefs;
  platform.fonts = w.fonts.get();
  eng::Engine e(platform, w.registry, eng::EngineConfig{});
  e.provide<app::Texts>(&w.texts);
  e.provide<app::Settings>(&w.settings);
  std::string name;
  // Only loading stands inside the try block. An exception from a frame or from drawing leaves the
  // function, and the fuzzer reports it as a crash.
  try {
    e.assets().load(eng::Json::parse(assets), "assets");
    // As the app does at start: a font family no face answers is refused here.
    e.assets().loadFaces(*w.fonts);
    const eng::Json design = eng::Json::parse(page);
    e.addPage(design, "page");
    name = design.at("page").get<std::string>();
    e.startOn(name);
  } catch (const std::exception&) {
    return 0;  // refused at load, with its reason
  }
  eng::render::Renderer renderer;
  eng::render::Framebuffer fb;
  const eng::Vec2 canvas = e.canvasSize();
  const eng::Vec2 taps[] = {
      {canvas.x * 0.5f, canvas.y * 0.5f}, {canvas.x * 0.1f, canvas.y * 0.9f}, {canvas.x * 0.9f, canvas.y * 0.1f}};
  // Presses and releases alternate while the place moves through three points, so a press at the
  // centre is released elsewhere, as in a drag. The first six frames cover both kinds at each
  // point.
  for (int f = 0; f < 8; ++f) {
    eng::FrameInput in;
    const eng::Vec2 at = taps[f % 3];
    in.pointer.push_back({f % 2 == 0 ? eng::PointerEvent::Kind::Down : eng::PointerEvent::Kind::Up, at});
    e.frame(1.0f / 60, in);
  }
  renderer.draw(e, fb, eng::render::DrawOptions{0.25f, true, {0, 0, 0, 255}});
  return 0;
}
