// The stacking arithmetic of a laid-out chapter, with row heights fixed by
// the test instead of measured.
#include <gtest/gtest.h>

#include "app/reader/pagina2.h"
#include "app/state/state.h"
#include "tests/support/in_process_app.h"

namespace {

TEST(ReaderLayout, RowsTouchAndThePanelFollowsTheirHeights) {
  testsupport::InProcessApp a;
  a.start("pagina1");
  eng::Engine& e = a.e();
  a.frames(6);
  ASSERT_EQ(app::state::pagina2::fram, 4);

  // Replace the built rows by a header 40 high and nine verses 80 high,
  // parked in the staging panel as after the creating stage.
  for (eng::Object* row : e.find("Panel2").children()) e.destroy(*row);
  e.frame(1.0f / 60);
  eng::Object& staging = e.find("PanelScroolViewFake");
  for (int i = 0; i < 10; ++i) {
    eng::Object& row = e.create("Textcomp" + std::to_string(i));
    row.add<eng::Text>().setText(i == 0 ? "Josué 1 \n" : std::to_string(i) + " x  \n");
    row.setParent(&staging, false);
    row.setSize({676, i == 0 ? 40.0f : 80.0f});
  }
  // As the picking stage leaves it.
  auto* reader = dynamic_cast<app::pagina2*>(e.find("Leitor").tryGet<eng::Script>());
  ASSERT_NE(reader, nullptr);
  reader->sub = 0;
  reader->sub2 = 0;
  reader->creay.clear();
  app::state::pagina2::valores = 10;
  app::state::pagina2::fram = 3;
  e.frame(1.0f / 60);

  eng::Object& panel = e.find("Panel2");
  EXPECT_EQ(panel.size().y, 810);
  EXPECT_EQ(panel.anchoredPosition(), (eng::Vec3{0, 85, 0}));
  EXPECT_EQ(e.find("Textcomp0").parent(), &panel);
  // In the staging panel's space the header sat at 400 and verse k at
  // 340 - 80 (k - 1); the panel's centre is 85 above that space's centre.
  EXPECT_EQ(e.find("Textcomp0").anchoredPosition().y, 400 - 85);
  for (int k = 1; k < 10; ++k)
    EXPECT_EQ(e.find("Textcomp" + std::to_string(k)).anchoredPosition().y, 340 - 80 * (k - 1) - 85) << k;
  EXPECT_TRUE(e.find("Textcomp0").get<eng::Text>().style() == eng::text::Style::Bold);
}

}  // namespace
