// What stops the app at start-up, with a message, before any frame runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "tests/support/env_override.h"
#include "tests/support/test_book.h"

namespace {

namespace fs = std::filesystem;

// A machine without the fonts, or with a broken font file: the app refuses
// to start and names the font, rather than ending inside a frame.
TEST(Startup, FontsThatCannotBeLoadedStopTheStartNamingTheFont) {
  struct Case {
    const char* what;
    const char* file;  // written into the font folder, "" for none
    const char* mentions;
  };
  const Case cases[] = {
      {"no font files", "", "DejaVuSans"},
      {"a corrupt default font", "DejaVuSans.ttf", "DejaVuSans.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScopedTempDir dir;
    testsupport::writeBookDirectory(dir.path() / "content");
    fs::create_directories(dir.path() / "fonts");
    if (*c.file) testsupport::writeFile(dir.path() / "fonts" / c.file, "not a font at all, only some bytes");
    testsupport::EnvOverride fonts("JOSUE_FONTS", (dir.path() / "fonts").c_str());
    app::AppOptions o;
    o.contentDir = (dir.path() / "content").string();
    o.prefsPath = (dir.path() / "prefs.json").string();
    try {
      app::App a(o);
      ADD_FAILURE() << "started without its fonts";
    } catch (const app::StartupError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

}  // namespace
