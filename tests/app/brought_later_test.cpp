// A host that brings page designs, Joshua's text and a reading face after
// the start (the web's first visit): a page opened before what it needs is in waits on the
// page it was opened from, and opens as usual once it is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/state/texts.h"
#include "tests/support/env_override.h"
#include "tests/support/in_process_app.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// What the host has brought so far, and what the app asked it for.
struct Brought {
  bool joshua = false;
  std::vector<std::string> asked;  // "joshua BLIVRE", "design pagina1"
  std::vector<std::string> notices;
};

// The built-in designs in a folder of the test's own, all but `later`'s.
struct Designs {
  ScopedTempDir tmp;
  std::vector<std::string> later;
  explicit Designs(std::vector<std::string> laterPages) : later(std::move(laterPages)) {
    for (const auto& entry : fs::directory_iterator(JOSUE_PAGES_DIR)) {
      const std::string page = entry.path().stem().string();
      if (std::find(later.begin(), later.end(), page) == later.end()) fs::copy(entry.path(), tmp.path());
    }
  }
  void bring(const std::string& page) const {
    fs::copy(fs::path(JOSUE_PAGES_DIR) / (page + ".json"), tmp.path() / (page + ".json"));
  }
};

std::function<void(app::AppOptions&)> broughtLater(const std::shared_ptr<Brought>& b, const Designs& d) {
  return [b, &d](app::AppOptions& o) {
    o.siblingsWhenShown = true;
    o.designsWhenShown = true;
    o.pagesDir = d.tmp.path().string();
    o.designsLater = d.later;
    o.designAtHand = [b, dir = d.tmp.path()](const std::string& page) {
      if (fs::exists(dir / (page + ".json"))) return true;
      b->asked.push_back("design " + page);
      return false;
    };
    o.joshuaAtHand = [b](const std::string& version) {
      if (!b->joshua) b->asked.push_back("joshua " + version);
      return b->joshua;
    };
    o.notice = [b](const std::string& m) { b->notices.push_back(m); };
  };
}

// The reader shows chapter 1: its heading, and its first verse's text.
bool showsChapterOne(eng::Engine& e) {
  const eng::Object* verse = e.tryFind("Textcomp1");
  return e.find("Textcomp0").get<eng::Text>().text().starts_with("Josué 1 ") && verse &&
         verse->get<eng::Text>().text().find(verseText("BLIVRE", "JOS", 1, 1)) != std::string::npos;
}

TEST(BroughtLater, APageOpenedBeforeWhatItReadsIsInWaitsThenOpens) {
  struct Case {
    const char* what;
    std::vector<std::string> laterDesigns;
    bool joshuaLater;
    const char* page;
    const char* firstAsked;
  };
  const Case cases[] = {
      {"the reader's design", {"pagina1"}, false, "pagina1", "design pagina1"},
      {"Joshua's text", {}, true, "pagina1", "joshua BLIVRE"},
      {"both", {"pagina1", "busca"}, true, "pagina1", "design pagina1"},
      {"the search's design and Joshua", {"busca"}, true, "busca", "design busca"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = std::make_shared<Brought>();
    b->joshua = !c.joshuaLater;
    Designs d(c.laterDesigns);
    InProcessApp a(broughtLater(b, d));
    a.start();
    a.frames(3);
    EXPECT_EQ(b->asked, std::vector<std::string>{}) << "the first page asks for nothing";
    a.e().loadPage(c.page);
    a.frames(3);
    EXPECT_EQ(a.e().currentPage(), "inicio");
    ASSERT_TRUE(a.e().waitingPage());
    EXPECT_EQ(*a.e().waitingPage(), c.page);
    ASSERT_FALSE(b->asked.empty());
    EXPECT_EQ(b->asked.front(), c.firstAsked);
    for (const std::string& page : c.laterDesigns) d.bring(page);
    b->joshua = true;
    a.frames(8);
    EXPECT_EQ(a.e().currentPage(), c.page);
    EXPECT_FALSE(a.e().waitingPage());
    if (std::string(c.page) == "pagina1") {
      EXPECT_TRUE(showsChapterOne(a.e()));
    }
  }
}

// The home page and the sibling readers read nothing of Joshua: they open
// while it is still on its way.
TEST(BroughtLater, PagesThatDoNotReadJoshuaOpenWithoutIt) {
  auto b = std::make_shared<Brought>();
  Designs d({});
  InProcessApp a(broughtLater(b, d));
  a.start();
  for (const char* page : {"daniel", "eclesiastes", "inicio"}) {
    a.e().loadPage(page);
    a.frames(3);
    EXPECT_EQ(a.e().currentPage(), page);
  }
  EXPECT_EQ(b->asked, std::vector<std::string>{});
}

// A start on the reader whose text did not come (the host fetches it
// before such a start; here that failed) opens the first page and waits.
TEST(BroughtLater, AStartOnTheReaderWithoutJoshuaWaitsOnTheFirstPage) {
  auto b = std::make_shared<Brought>();
  Designs d({});
  InProcessApp a(broughtLater(b, d));
  a.start("pagina1");
  a.frames(3);
  EXPECT_EQ(a.e().currentPage(), "inicio");
  ASSERT_TRUE(a.e().waitingPage());
  b->joshua = true;
  a.frames(8);
  EXPECT_EQ(a.e().currentPage(), "pagina1");
  EXPECT_TRUE(showsChapterOne(a.e()));
}

// Joshua came but cannot be read: the reader is not opened on an empty
// book; the reader is told, and the next opening tries again.
TEST(BroughtLater, AJoshuaThatCameDamagedIsNotOpenedAndIsReadAgainNextTime) {
  auto b = std::make_shared<Brought>();
  b->joshua = true;
  Designs d({});
  InProcessApp a(broughtLater(b, d));
  const fs::path book = a.contentDir() / "biblias" / "BLIVRE" / "JOS.json";
  const fs::path kept = a.contentDir() / "JOS.json.good";
  fs::rename(book, kept);
  std::ofstream(book) << "{\"not\": ";
  a.start();
  a.frames(2);
  a.e().loadPage("pagina1");
  a.frames(3);
  EXPECT_EQ(a.e().currentPage(), "inicio");
  EXPECT_FALSE(a.e().waitingPage()) << "given up, not asked at every frame";
  EXPECT_EQ(b->notices, std::vector<std::string>{app::kJoshuaUnreadable});
  fs::remove(book);
  fs::rename(kept, book);
  a.e().loadPage("pagina1");
  a.frames(8);
  EXPECT_EQ(a.e().currentPage(), "pagina1");
  EXPECT_TRUE(showsChapterOne(a.e()));
}

// The reader's serif, which the first page does not draw, comes after the
// start: the app starts without it (it would refuse to otherwise), and a
// page but the first waits for it.
TEST(BroughtLater, AFaceTheFirstPageDoesNotDrawIsLeftOutUntilItComes) {
  ScopedTempDir fonts;
  for (const auto& entry : fs::directory_iterator(ENG_DEFAULT_FONT_DIR))
    if (entry.path().filename() != "DejaVuSerif.ttf" && entry.path().extension() == ".ttf")
      fs::copy(entry.path(), fonts.path());
  const EnvOverride onlyThese("JOSUE_FONTS", fonts.path().c_str());
  const fs::path serif = fonts.path() / "DejaVuSerif.ttf";
  auto b = std::make_shared<Brought>();
  b->joshua = true;
  Designs d({});
  const auto later = [&](app::AppOptions& o) {
    broughtLater(b, d)(o);
    o.faceLater = [serif](std::string_view family, eng::text::Style style) {
      return family == "DejaVuSerif" && style == eng::text::Style::Normal && !fs::exists(serif);
    };
    o.facesAtHand = [b, serif] {
      if (!fs::exists(serif)) b->asked.push_back("faces");
      return fs::exists(serif);
    };
  };
  EXPECT_THROW(InProcessApp(broughtLater(b, d)), app::StartupError) << "without it, the start needs the face";
  InProcessApp a(later);
  a.start();
  a.frames(3);
  EXPECT_EQ(b->asked, std::vector<std::string>{});
  a.e().loadPage("pagina1");
  a.frames(3);
  EXPECT_EQ(a.e().currentPage(), "inicio");
  EXPECT_EQ(b->asked.front(), "faces");
  fs::copy(fs::path(ENG_DEFAULT_FONT_DIR) / "DejaVuSerif.ttf", serif);
  a.frames(8);
  EXPECT_EQ(a.e().currentPage(), "pagina1");
  EXPECT_TRUE(showsChapterOne(a.e()));
  EXPECT_EQ(a.e().fonts().filePath(a.e().fonts().face("DejaVuSerif", eng::text::Style::Normal)), serif.string());
}

}  // namespace
