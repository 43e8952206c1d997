// Golden images: the home and reader pages, day and night, drawn through the
// headless host's screenshot command from the generated test book, compared
// with the images in tests/data/golden with a small per-pixel tolerance; a
// few at a tall phone's canvas (19.5:9) too.
//
// The images are the pages as they were before the reader's own controls
// (reading settings, listening, the chapter grid, the actions on a
// selection) came: those controls sit in places the pages left free, and the
// comparison leaves out only their boxes (with their shadows), so a new
// control can never move or recolour anything else. What the controls
// themselves look like is kept in the "_controls" images, compared whole,
// and the themes on the pages in the "theme_" images.
//
// After an intended change of the look, refresh them on purpose with
// tools/refresh-goldens.sh (it sets JOSUE_REFRESH_GOLDENS=1 for this test)
// and look at the new images before committing them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/framebuffer.h"
#include "tests/support/app_run.h"

namespace {

namespace fs = std::filesystem;
using eng::render::Framebuffer;
using eng::render::Rgba;

constexpr int kChannelTolerance = 8;     // font rasteriser and rounding differences
constexpr double kMaxOffPixels = 0.002;  // share of pixels allowed beyond it

const std::string kNightOn = "tap ButtonMenu\nframes 25\ntap ButtonNoturno\ndrag 300 640 40 640 0.2\nframes 30\n";
const std::string kOpen15 = "type InputFieldprocurar 15\ntap Button1\nframes 8\n";

// A box of the canvas in pixels, y down; `centred` boxes move with the
// middle of a taller canvas, the others keep to the top.
struct Box {
  int x0, y0, x1, y1;
  bool centred = false;
};

// Where the controls added beside the pages are, shadows included.
const Box kHomeChapters{100, 970, 700, 1132, true};  // "Capítulos" under "Continuar leitura"
const Box kMenuReading{130, 20, 340, 172};           // "Leitura" above the book, clear of the menu button
const Box kMenuAnnotations{335, 20, 545, 172};       // "Anotações" beside it
const Box kReaderSettings{660, 0, 800, 76};          // "Aa" in the top strip's corner
const Box kReaderListen{0, 40, 240, 160};            // "Ouvir" at the head of its row
const Box kReaderTopBand{0, 0, 800, 160};            // the selection's actions over the top band

struct Case {
  const char* name;
  std::string script;
  int height = 1280;  // the canvas: 800 x height
  std::vector<Box> added = {};
  bool whole = false;                                        // an image of the controls themselves: nothing left out
  bool gaps = false;                                         // books with a verse lacking in TB and another in ALM1911
  const char* settings = nullptr;                            // the reader's settings file, when not the defaults
  std::optional<std::pair<int, int>> screen = std::nullopt;  // --screen WxH instead of the 800-wide canvas
};

// What gtest prints for a case (test lists, failures): its name, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string kShare = "tap Buttoncompartilhar\nframes 30\ntap Textcomp2\nframes 2\n";
const std::vector<Box> kHome = {kHomeChapters};
const std::vector<Box> kMenu = {kHomeChapters, kMenuReading, kMenuAnnotations};
const std::vector<Box> kReader = {kReaderSettings, kReaderListen};
const std::vector<Box> kReaderShare = {kReaderTopBand};

const char* const kParallel = R"({"parallel": true, "parallelWith": "ALM1911"})";

// The themes beside the day and night looks, and the pages of the reader's
// own controls, each theme on each page (night themes through the switch).
const char* const kSepia = R"({"theme.day": "sepia", "lookChosen": true})";
const char* const kPreto = R"({"theme.night": "preto", "lookChosen": true})";
const std::string kToLeitura = "tap ButtonMenu\nframes 25\ntap ButtonLeituramenu\nframes 3\n";
const std::string kToGrid = "tap ButtonCapitulos\nframes 3\n";
const std::string kToSearch =
    "tap ButtonMenu\nframes 25\ntap ButtonBuscar\nframes 3\ntype InputFieldbusca teste\nframes 3\n";

const Case kCases[] = {
    {"home_day", "frames 5\n", 1280, kHome},
    {"home_night", kNightOn, 1280, kHome},
    {"home_menu", "tap ButtonMenu\nframes 25\n", 1280, kMenu},
    {"reader_day", kOpen15, 1280, kReader},
    {"reader_night", kNightOn + kOpen15, 1280, kReader},
    {"reader_share_night", kNightOn + kOpen15 + kShare, 1280, kReaderShare},
    {"home_day_tall", "frames 5\n", 1733, kHome},
    {"reader_day_tall", kOpen15, 1733, kReader},
    {"home_menu_tall", "tap ButtonMenu\nframes 25\n", 1733, kMenu},
    {"reader_share_night_tall", kNightOn + kOpen15 + kShare, 1733, kReaderShare},
    {"home_day_controls", "frames 5\n", 1280, {}, true},
    {"home_menu_controls", "tap ButtonMenu\nframes 25\n", 1280, {kMenuAnnotations}, true},
    {"reader_day_controls", kOpen15, 1280, {}, true},
    {"reader_listen_night_controls", kNightOn + kOpen15 + "tap Buttonouvir\nframes 30\n", 1280, {}, true},
    {"reader_share_night_controls", kNightOn + kOpen15 + kShare, 1280, {}, true},
    // The page "Anotações" with one highlight, from the menu's button.
    {"annotations_page",
     kOpen15 + kShare + "tap ButtonDestacar\nframes 1\ntap Destaqueverde\nframes 2\nback\nframes 3\n" +
         "tap ButtonMenu\nframes 25\ntap ButtonAnotacoesmenu\nframes 3\n",
     1280,
     {},
     true},
    // "Comparar" on Joshua 1:3 (lacking in TB) and 1:1, selected in that order.
    {"reader_compare",
     "type InputFieldprocurar 1\ntap Button1\nframes 8\ntap Buttoncompartilhar\nframes 30\ntap Textcomp3\n"
     "frames 1\ntap Textcomp1\nframes 2\ntap ButtonComparar\nframes 2\n",
     1280,
     {},
     true,
     true},
    // Parallel reading, the Almeida beside the Bíblia Livre: chapter 2, whose
    // verse 3 the Almeida lacks; on the column and across a wide canvas.
    {"reader_parallel",
     "type InputFieldprocurar 2\ntap Button1\nframes 8\ndrag 400 900 400 400 0.4\nframes 3\n",
     1280,
     {},
     true,
     true,
     kParallel},
    {"reader_parallel_wide",
     "type InputFieldprocurar 2\ntap Button1\nframes 8\n",
     1280,
     {},
     true,
     true,
     kParallel,
     std::pair{915, 412}},
    {"theme_sepia_home", "frames 5\n", 1280, {}, true, false, kSepia},
    {"theme_sepia_reader", kOpen15, 1280, {}, true, false, kSepia},
    {"theme_sepia_leitura", kToLeitura, 1280, {}, true, false, kSepia},
    {"theme_sepia_capitulos", kToGrid, 1280, {}, true, false, kSepia},
    {"theme_sepia_busca", kToSearch, 1280, {}, true, false, kSepia},
    {"theme_preto_home", kNightOn, 1280, {}, true, false, kPreto},
    {"theme_preto_reader", kNightOn + kOpen15, 1280, {}, true, false, kPreto},
    {"theme_preto_leitura", kNightOn + kToLeitura, 1280, {}, true, false, kPreto},
    {"theme_preto_capitulos", kNightOn + kToGrid, 1280, {}, true, false, kPreto},
    {"theme_preto_busca", kNightOn + kToSearch, 1280, {}, true, false, kPreto},
    {"theme_claro_leitura", kToLeitura, 1280, {}, true},
    {"theme_claro_capitulos", kToGrid, 1280, {}, true},
    {"theme_claro_busca", kToSearch, 1280, {}, true},
    {"theme_noturno_leitura", kNightOn + kToLeitura, 1280, {}, true},
    {"theme_noturno_capitulos", kNightOn + kToGrid, 1280, {}, true},
    {"theme_noturno_busca", kNightOn + kToSearch, 1280, {}, true},
    {"reader_parallel_night",
     kNightOn + "type InputFieldprocurar 2\ntap Button1\nframes 8\n",
     1280,
     {},
     true,
     true,
     kParallel},
};

bool leftOut(const Case& c, int x, int y) {
  for (const Box& b : c.added) {
    const int shift = b.centred ? (c.height - 1280) / 2 : 0;
    if (x >= b.x0 && x < b.x1 && y >= b.y0 + shift && y < b.y1 + shift) return true;
  }
  return false;
}

bool refreshing() {
  const char* v = std::getenv("JOSUE_REFRESH_GOLDENS");
  return v && std::string(v) == "1";
}

// Writes a picture of where two frames differ (red; left out: blue), for a failing run.
void writeDiff(const Case& c, const Framebuffer& a, const Framebuffer& b, const fs::path& path) {
  Framebuffer d(a.width(), a.height());
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const Rgba p = a.at(x, y), q = b.at(x, y);
      const int diff = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      const auto grey = static_cast<uint8_t>((p.r + p.g + p.b) / 12);
      d.pixels()[static_cast<size_t>(y) * static_cast<size_t>(a.width()) + static_cast<size_t>(x)] =
          leftOut(c, x, y)           ? 0xFF800000u
          : diff > kChannelTolerance ? 0xFF0000FFu
                                     : (0xFF000000u | grey | (grey << 8) | (grey << 16));
    }
  eng::render::writePng(d, path.string());
}

class Golden : public ::testing::TestWithParam<Case> {};

TEST_P(Golden, MatchesTheReferenceImage) {
  const Case& c = GetParam();
  testsupport::AppSandbox box;
  if (c.gaps) testsupport::writeBookDirectoryWithGaps(box.contentDir());
  if (c.settings) {
    fs::create_directories(box.prefsFile().parent_path());
    std::ofstream(box.prefsFile().parent_path() / "settings.json") << c.settings;
  }
  const fs::path shot = box.root() / (std::string(c.name) + ".png");
  testsupport::RunOptions options;
  options.canvasHeight = static_cast<float>(c.height);
  options.screen = c.screen;
  const testsupport::RunResult r = box.run(c.script + "screenshot " + shot.string() + "\n", options);
  ASSERT_EQ(r.status, 0) << r.err;
  Framebuffer actual;
  std::string err;
  ASSERT_TRUE(eng::render::readPng(shot.string(), actual, &err)) << err;
  // A --screen run's canvas is as wide as that screen's shape makes it.
  if (!c.screen) {
    ASSERT_EQ(actual.width(), 800);
  }
  ASSERT_EQ(actual.height(), c.height);

  const fs::path golden = fs::path(JOSUE_TEST_DATA_DIR) / "golden" / (std::string(c.name) + ".png");
  if (refreshing()) {
    fs::create_directories(golden.parent_path());
    fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "refreshed " << golden;
  }
  Framebuffer expected;
  ASSERT_TRUE(eng::render::readPng(golden.string(), expected, &err))
      << err << "\n(run tools/refresh-goldens.sh to create the reference images)";
  ASSERT_EQ(expected.width(), actual.width());
  ASSERT_EQ(expected.height(), actual.height());
  long off = 0;
  int worst = 0;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) {
      if (leftOut(c, x, y)) continue;
      const Rgba p = actual.at(x, y), q = expected.at(x, y);
      const int diff = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
      worst = std::max(worst, diff);
      off += diff > kChannelTolerance;
    }
  const double share = static_cast<double>(off) / (static_cast<double>(actual.width()) * actual.height());
  if (share > kMaxOffPixels) {
    const fs::path keep = fs::temp_directory_path() / ("josue-golden-" + std::string(c.name));
    fs::create_directories(keep);
    fs::copy_file(shot, keep / "actual.png", fs::copy_options::overwrite_existing);
    writeDiff(c, actual, expected, keep / "diff.png");
    ADD_FAILURE() << c.name << ": " << off << " pixels differ by more than " << kChannelTolerance << " (worst " << worst
                  << "); actual and diff images in " << keep;
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, Golden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
