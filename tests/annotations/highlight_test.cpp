// Highlights: put on the selected verses by "Destacar", drawn behind their
// text, kept in the store by verse (whatever the translation), named for
// a screen reader, taken away by "Remover".
#include <gtest/gtest.h>

#include "app/annotations/annotations.h"
#include "app/annotations/highlight_colours.h"
#include "app/annotations/spoken.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

const std::string kOpenChapter3 = "type InputFieldprocurar 3\ntap Button1\nframes 6\n";
const std::string kHighlight2And3Green =
    "tap Buttoncompartilhar\ntap Textcomp2\ntap Textcomp3\nframes 1\ntap ButtonDestacar\nframes 1\n"
    "tap Destaqueverde\nframes 2\n";

json colour(eng::Color c) { return json({c.r, c.g, c.b, c.a}); }

TEST(Highlights, ArePutOnEverySelectedVerseAndComeBackInTheOtherTranslationAfterARestart) {
  AppSandbox box;
  RunResult made = box.run(kOpenChapter3 + kHighlight2And3Green + "dump Textcomp2\ndump Textcomp3\ndump Textcomp4\n");
  ASSERT_EQ(made.status, 0) << made.err;
  const json green = colour(app::highlightTint(*app::highlightIndex("verde"), false));
  for (const char* row : {"Textcomp2", "Textcomp3"}) {
    const json r = made.object(row);
    EXPECT_EQ(r["markColor"], green) << row;
    EXPECT_EQ(r["marks"], json::array({json::array({0, r["text"].get<std::string>().size()})})) << row;
  }
  EXPECT_FALSE(made.object("Textcomp4").contains("marks"));
  EXPECT_TRUE(made.notices.empty()) << made.notices.front();

  // A new run, in the other translation: the same verses.
  RunOptions tb;
  tb.version = "TB";
  RunResult again = box.run(kOpenChapter3 + "dump Textcomp2\ndump Textcomp3\ndump Textcomp1\n", tb);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.object("Textcomp2")["markColor"], green);
  EXPECT_EQ(again.object("Textcomp3")["markColor"], green);
  EXPECT_FALSE(again.object("Textcomp1").contains("marks"));
  EXPECT_TRUE(std::filesystem::exists(box.prefsFile().parent_path() / "annotations.db")) << "beside the preferences";

  // "Remover" takes them away, and that is kept too.
  RunResult removed = box.run(kOpenChapter3 +
                              "tap Buttoncompartilhar\ntap Textcomp3\nframes 1\ntap ButtonDestacar\nframes 1\n"
                              "tap Destaqueremover\nframes 2\ndump Textcomp3\n");
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_FALSE(removed.object("Textcomp3").contains("marks"));
  RunResult last = box.run(kOpenChapter3 + "dump Textcomp2\ndump Textcomp3\n");
  EXPECT_TRUE(last.object("Textcomp2").contains("marks"));
  EXPECT_FALSE(last.object("Textcomp3").contains("marks"));
}

TEST(Highlights, TheRowsWearTheNightTintAndAScreenReaderHearsTheColour) {
  InProcessApp d;
  d.start("pagina1");
  d.frames(6);
  eng::Engine& e = d.e();
  d.app().annotations().highlight({{app::Annotations::kBook, 1, 2}}, "azul");
  d.frames(2);
  const eng::Text& row = e.find("Textcomp2").get<eng::Text>();
  EXPECT_EQ(row.markColor(), app::highlightTint(*app::highlightIndex("azul"), false));
  EXPECT_EQ(app::spokenAnnotations(e, e.find("Textcomp2")), ", destacado em azul");
  EXPECT_EQ(app::spokenAnnotations(e, e.find("Textcomp1")), "");
  app::state::botaonoturno::liga = true;  // the switch: copied to the applied flag each tick
  app::state::pagina2::fram = 0;          // the next build, at night
  d.frames(6);
  EXPECT_EQ(e.find("Textcomp2").get<eng::Text>().markColor(), app::highlightTint(*app::highlightIndex("azul"), true));
}

}  // namespace
