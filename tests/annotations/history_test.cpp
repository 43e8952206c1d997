// The history of chapters read: each chapter shown is recorded with its
// translation and time, the place it is read to follows once the text
// rests, and the newest comes first.
#include <gtest/gtest.h>

#include "app/annotations/historico.h"
#include "app/comfort/lugar.h"
#include "app/state/state.h"
#include "tests/support/in_process_app.h"

namespace {

using namespace testsupport;

TEST(History, RecordsEachChapterShownAndThePlaceItWasLeftAt) {
  int64_t now = 1000;
  InProcessApp d([&now](app::AppOptions& o) { o.clock = [&now] { return now; }; });
  d.start("pagina1");
  d.frames(8);
  const app::Annotations& notes = d.app().annotations();
  ASSERT_EQ(notes.history().size(), 1u);
  EXPECT_EQ(notes.history()[0], (eng::HistoryEntry{"JOS", 1, "BLIVRE", 1000, 0}));

  // Scrolled down and left to rest: the place follows a moment later.
  d.e().find("PanelScroolView").getInChildren<eng::Scrollbar>().setValue(0.4f);
  d.frames(2);
  const auto place = app::lugar::placeNow(d.e());
  ASSERT_TRUE(place);
  ASSERT_GT(place->verse, 0);
  d.frames(30);
  EXPECT_EQ(notes.history()[0].position, 0) << "not before the text has rested a second";
  d.frames(40);
  EXPECT_FLOAT_EQ(notes.history()[0].position, app::historico::positionOf(*place));
  EXPECT_EQ(notes.history()[0].opened, 1000) << "a move is no new visit";

  now = 2000;
  d.tap("Buttonright");
  d.frames(8);
  ASSERT_EQ(notes.history().size(), 2u);
  EXPECT_EQ(notes.history()[0].chapter, 2) << "newest first";
  EXPECT_EQ(notes.history()[0].opened, 2000);
  EXPECT_EQ(notes.history()[1].chapter, 1);
  EXPECT_FLOAT_EQ(notes.history()[1].position, app::historico::positionOf(*place));
  // What the store holds is what is shown.
  d.app().annotations().store().settle();
  EXPECT_EQ(d.app().annotations().store().load().history, notes.history());
}

TEST(History, APlaceAndItsPositionAreOneAnother) {
  const struct {
    float position;
    int32_t verse;
    float fraction;
  } cases[] = {{0, 0, 0}, {12.25f, 12, 0.25f}, {3.999f, 3, 0.999f}, {-1, 0, 0}};
  for (const auto& c : cases) {
    const auto p = app::historico::placeOf(c.position);
    EXPECT_EQ(p.verse, c.verse) << c.position;
    EXPECT_NEAR(p.fraction, c.fraction, 1e-4) << c.position;
  }
  EXPECT_FLOAT_EQ(app::historico::positionOf({7, 1.0f}), 7.999f) << "a whole row past stays in its row";
}

}  // namespace
