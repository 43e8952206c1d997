// The selection's action bar on the reader page: shown while verses are
// selected, each action takes the selection and ends it as a send does.
#include <gtest/gtest.h>

#include "app/annotations/selection_actions.h"
#include "app/state/state.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

const std::string kOpenChapter3 = "type InputFieldprocurar 3\ntap Button1\nframes 6\n";

// One verse as the copied text spells it: number, space, verse text, then two spaces and a
// newline. The comparison below is exact, so this trailing whitespace counts.
std::string verse(int c, int v) { return std::to_string(v) + " " + verseText("BLIVRE", "JOS", c, v) + "  \n"; }

// The tests tell shown from hidden by the bar's local x: 0 is shown, any other value is hidden.
double barX(const json& dumped) { return dumped["local"][0].get<double>(); }

TEST(SelectionBar, ShowsWhileVersesAreSelectedAndCopyEndsTheSelection) {
  AppSandbox box;
  RunResult r = box.run(kOpenChapter3 +
                        "dump Panelacoes\n"                                    // no mode
                        "tap Buttoncompartilhar\nframes 1\ndump Panelacoes\n"  // mode, nothing selected
                        "tap Textcomp3\ntap Textcomp1\nframes 1\ndump Panelacoes\n"
                        "tap ButtonCopiar\nframes 1\ndump Panelacoes\ndump Textelemento\ndump fundo botoes2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // One entry per "dump Panelacoes", in script order: before the mode, mode with nothing picked,
  // two verses picked, after the copy. A dump added to the script shifts these indexes.
  std::vector<json> bars = r.dumps("Panelacoes");
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_NE(barX(bars[0]), 0) << "hidden outside the sharing mode";
  EXPECT_NE(barX(bars[1]), 0) << "hidden while nothing is selected";
  EXPECT_EQ(barX(bars[2]), 0) << "shown with verses selected";
  EXPECT_NE(barX(bars[3]), 0) << "hidden once the action ended the selection";
  // The text a send would have shared, in the order selected.
  ASSERT_EQ(r.clipboard.size(), 1u);
  // Each clipboard entry is recorded as a JSON string, so it is parsed before comparing. Verse 3
  // was tapped before verse 1 and so comes first; the chapter header closes the text.
  EXPECT_EQ(json::parse(r.clipboard[0]), verse(3, 3) + verse(3, 1) + "\n  " + joshuaHeader(3));
  EXPECT_TRUE(r.shares.empty()) << "copying shares nothing";
  EXPECT_EQ(r.notices, std::vector<std::string>{app::kCopied});
  EXPECT_EQ(r.object("Textelemento")["text"], "0 Selecionado");
  EXPECT_EQ(r.object("fundo botoes2")["local"], json({4000, -496, 0})) << "the mode ended as a send ends it";
}

// One button per row of the action table, side by side inside the bar, each
// with its caption.
TEST(SelectionBar, LaysOutOneButtonPerActionInsideTheBar) {
  InProcessApp d;
  d.start("pagina1");
  d.frames(6);
  eng::Engine& e = d.e();
  const eng::WorldRect bar = e.find("Panelacoes").worldRect();
  // Starts far to the left so that the first button passes. The comparison is strict, so buttons
  // that merely touch fail, and the action table has to list them from left to right.
  float right = -1e9f;
  for (const app::SelectionAction& a : app::selectionActions()) {
    eng::Object& button = e.find(a.object);
    const eng::WorldRect r = button.worldRect();
    EXPECT_GE(r.x0, bar.x0) << a.object;
    EXPECT_LE(r.x1, bar.x1) << a.object;
    EXPECT_GE(r.y0, bar.y0) << a.object;
    EXPECT_LE(r.y1, bar.y1) << a.object;
    EXPECT_GT(r.x0, right) << a.object << " overlaps the one before";
    right = r.x1;
    EXPECT_EQ(button.getInChildren<eng::Text>().text(), a.caption);
  }
}

struct FailingClipboard : eng::Clipboard {
  bool copy(const std::string&) override { return false; }
};

TEST(SelectionBar, ACopyThatFailsSaysSoAndStillEndsTheSelection) {
  FailingClipboard failing;
  // Two ways to fail: no clipboard at all, and one whose copy returns false. Both must give the
  // same single notice.
  for (eng::Clipboard* clipboard : {static_cast<eng::Clipboard*>(nullptr), static_cast<eng::Clipboard*>(&failing)}) {
    // Declared before the app, whose notice callback holds a reference to it, so it outlives the
    // app.
    std::vector<std::string> notices;
    InProcessApp d([&](app::AppOptions& o) {
      o.clipboard = clipboard;
      o.notice = [&](const std::string& m) { notices.push_back(m); };
    });
    d.start("pagina1");
    d.frames(6);
    d.tap("Buttoncompartilhar");
    d.tap("Textcomp2");
    d.frames(1);
    d.tap("ButtonCopiar");
    EXPECT_EQ(notices, std::vector<std::string>{app::kNotCopied});
    EXPECT_FALSE(app::state::share2::compartilhamento);
  }
}

}  // namespace
