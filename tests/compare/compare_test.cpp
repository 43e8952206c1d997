// "Comparar" on the verse selection: the selected verses in every
// translation, the one in use first, "—" where one lacks a verse; a tap
// reads it in that translation at that verse; the back key closes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/app_run.h"

namespace {

using namespace testsupport;

// Verse 3 is tapped before verse 1, so an order by selection can be told from an order by number.
// The script ends with the comparison open, and whatever a test appends runs from there; each
// command needs its own newline.
const std::string kSelect3And1 =
    "type InputFieldprocurar 1\ntap Button1\nframes 8\ntap Buttoncompartilhar\nframes 30\ntap Textcomp3\n"
    "frames 1\ntap Textcomp1\nframes 2\ntap ButtonComparar\nframes 2\n";

// Builds the object's name from its part, so "Nome" and 4 read NomeComparacao4. The run's script
// must have dumped that object.
std::string card(const RunResult& r, const std::string& part, int n) {
  return r.object(part + "Comparacao" + std::to_string(n))["text"];
}

// The book directory has gaps: TB lacks Joshua 1:3, so the first card has to show the dash while
// the other two translations show their own text.
TEST(Compare, TheSelectedVersesInEveryTranslationTheOneInUseFirst) {
  AppSandbox box;
  writeBookDirectoryWithGaps(box.contentDir());
  RunOptions tb;
  tb.version = "TB";
  std::string dumps = "dump PanelComparar\n";
  for (int n = 0; n < 6; ++n)
    dumps += "dump NomeComparacao" + std::to_string(n) + "\ndump VersoComparacao" + std::to_string(n) + "\n";
  RunResult r = box.run(kSelect3And1 + dumps + "dump Comparacoes\n", tb);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("PanelComparar")["active"], true);
  // In the order selected; each verse in TB (in use), then BLIVRE, ALM1911.
  const char* names[] = {"Tradu\u00e7\u00e3o Brasileira", "B\u00edblia Livre", "Almeida 1911"};
  const char* versions[] = {"TB", "BLIVRE", "ALM1911"};
  const int verses[] = {3, 1};
  for (int k = 0; k < 2; ++k) {
    for (int t = 0; t < 3; ++t) {
      // Cards are numbered verse by verse, three to each: the second verse (k = 1) in the third
      // translation (t = 2) is card 5, Joshua 1:1 in ALM1911.
      const int n = k * 3 + t;
      SCOPED_TRACE(n);
      EXPECT_EQ(card(r, "Nome", n), std::string(names[t]) + " \u00b7 Josu\u00e9 1:" + std::to_string(verses[k]));
      const bool lacking = versions[t] == std::string("TB") && verses[k] == 3;
      EXPECT_EQ(card(r, "Verso", n),
                std::to_string(verses[k]) + " " +
                    (lacking ? std::string("\u2014") : verseText(versions[t], "JOS", 1, verses[k])));
    }
  }
  // Three objects to a card, the card itself with its name and its verse, make 18 for six cards.
  EXPECT_EQ(r.below("Comparacoes").size(), 18u) << "six cards of a name and a verse";
}

// Both runs share one sandbox, because the second checks that the translation chosen by the tap in
// the first is still in use.
TEST(Compare, ATapReadsThatTranslationAtThatVerseAndBackCloses) {
  AppSandbox box;
  RunResult r = box.run(kSelect3And1 + "tap Comparacao5\nframes 10\ndump Textcomp1\ndump PanelComparar\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("Textcomp1")["text"], "1 " + verseText("ALM1911", "JOS", 1, 1) + "  \n") << "read in the Almeida";
  EXPECT_EQ(r.object("PanelComparar")["active"], false) << "closed by the tap";
  // The Almeida is now the one in use, and first in the next comparison.
  RunResult again = box.run(kSelect3And1 + "dump NomeComparacao0\ndump PanelComparar\nback\nframes 2\n" +
                            "dump PanelComparar\npage\n");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.object("NomeComparacao0")["text"], "Almeida 1911 \u00b7 Josu\u00e9 1:3");
  // The panel is dumped twice, before and after the back key, so both states are read in order.
  const auto panels = again.dumps("PanelComparar");
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0]["active"], true);
  EXPECT_EQ(panels[1]["active"], false) << "closed by the back key";
  EXPECT_EQ(again.out.back(), "{\"page\":\"pagina1\"}") << "the back key stayed on the reader";
}

// Card 5 changes the translation and card 3 keeps the one in use; the other two ways leave without
// choosing. Verses 3 and 1 were selected before, so a count of one after tapping verse 2 shows
// that the old selection is gone.
TEST(Compare, TheReaderOpenedFromACardSelectsVerses) {
  const char* ways[] = {"tap Comparacao5\nframes 10\n", "tap Comparacao3\nframes 10\n", "back\nframes 3\n",
                        "tap ButtonfecharComparar\nframes 3\n"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    // A new sandbox for each way keeps the translation chosen by one from carrying over to the
    // next.
    AppSandbox box;
    RunResult r =
        box.run(kSelect3And1 + way + "tap Buttoncompartilhar\nframes 30\ntap Textcomp2\nframes 2\ndump Textelemento\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.object("Textelemento")["text"], "1 Selecionado");
  }
}

}  // namespace
