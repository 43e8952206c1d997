// The system's text size (a browser's font-size setting, as the host reads
// it): the reader's rows are drawn at the reader's size scaled by it, within
// the text size's range; a change rebuilds them with the verse at the top
// kept there; the reader's own size, the one the bookmark keeps, is unchanged.
#include <gtest/gtest.h>

#include "app/comfort/lugar.h"
#include "app/prefs_file.h"
#include "app/state/state.h"
#include "engine/core/components.h"
#include "engine/platform/prefs.h"
#include "tests/support/in_process_app.h"

namespace {

using namespace testsupport;

float rowSize(eng::Engine& e, int row) { return e.find("Textcomp" + std::to_string(row)).get<eng::Text>().fontSize(); }

TEST(SystemTextSize, ScalesTheRowsWithinTheRangeKeepingTheVerseAtTheTop) {
  InProcessApp app;
  app.start("pagina1");
  app.frames(8);
  eng::Engine& e = app.e();
  e.find("PanelScroolView").getInChildren<eng::Scrollbar>().setValue(0.6f);
  app.frames(2);
  const auto before = app::lugar::placeNow(e);
  ASSERT_TRUE(before);
  ASSERT_GT(before->verse, 3);
  struct Case {
    float scale;
    float size;
  };
  const Case cases[] = {{1.5f, 60}, {3, 70}, {0.25f, 20}, {1.1f, 44}, {1, 40}};
  for (const Case& c : cases) {
    e.setTextScale(c.scale);
    app.frames(8);
    EXPECT_EQ(rowSize(e, 1), c.size) << c.scale;
    EXPECT_EQ(rowSize(e, 9), c.size) << c.scale << ": every row";
    EXPECT_EQ(app::state::pagina2::fonte, 40) << c.scale << ": the reader's own size";
    const auto after = app::lugar::placeNow(e);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->verse, before->verse) << c.scale;
  }
}

TEST(SystemTextSize, TheBookmarkKeepsTheReadersOwnSize) {
  InProcessApp app;
  app.start("pagina1");
  app.frames(8);
  app.e().setTextScale(1.5f);
  app.frames(8);
  ASSERT_EQ(rowSize(app.e(), 1), 60);
  app.tap("Buttonmarcador");
  app.frames(2);
  EXPECT_EQ(eng::Preferences(app.prefsFile().string(), app::kPrefsFormat).getInt("fonte"), 40);
}

// The sibling readers follow it too: Daniel's text, and Ecclesiastes' rows
// with the verse at the top kept there.
TEST(SystemTextSize, TheSiblingReadersFollowIt) {
  struct Case {
    float scale;
    int daniel, rows;  // the sizes drawn from the pages' own 33 and 40
  };
  const Case cases[] = {{1.5f, 50, 60}, {3, 70, 70}, {0.25f, 20, 20}, {1, 33, 40}};
  {
    InProcessApp app;
    app.start("daniel");
    app.frames(3);
    for (const Case& c : cases) {
      app.e().setTextScale(c.scale);
      app.frames(2);
      EXPECT_EQ(app.e().find("Textodaniel").get<eng::Text>().fontSize(), c.daniel) << c.scale;
    }
  }
  InProcessApp app;
  app::state::pagina1::capitulo = 6;  // Ecclesiastes 7, the longest chapter
  app.start("eclesiastes");
  app.frames(8);
  eng::Engine& e = app.e();
  e.find("PanelScroolView").getInChildren<eng::Scrollbar>().setValue(0.6f);
  app.frames(2);
  const auto before = app::lugar::placeNow(e, app::state::pagina0::valores);
  ASSERT_TRUE(before);
  ASSERT_GT(before->verse, 3);
  for (const Case& c : cases) {
    e.setTextScale(c.scale);
    app.frames(8);
    EXPECT_EQ(rowSize(e, 1), c.rows) << c.scale;
    EXPECT_EQ(rowSize(e, 9), c.rows) << c.scale << ": every row";
    const auto after = app::lugar::placeNow(e, app::state::pagina0::valores);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->verse, before->verse) << c.scale;
  }
}

}  // namespace
