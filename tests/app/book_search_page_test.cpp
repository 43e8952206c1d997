// The search page: opened from the side menu, it lists what the typed words
// find, says when nothing is found, survives any typed text, opens a result
// in the reader with its verse at the top, and takes the night look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/search/buscar.h"
#include "app/state/state.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

const std::string kOpenSearch = "tap ButtonMenu\nframes 30\ntap ButtonBuscar\nframes 2\n";

std::vector<std::string> listedReferences(const RunResult& r) {
  std::vector<std::string> refs;
  for (const json& j : r.dumped()) {
    const std::string name = j["name"];
    if (name.starts_with("Referencia") && name != "Referenciamais") refs.push_back(j["text"]);
  }
  return refs;
}

std::vector<std::string> chapterRefs(int chapter, int from, int to) {
  std::vector<std::string> out;
  for (int v = from; v <= to; ++v) out.push_back("Josu\u00e9 " + std::to_string(chapter) + ":" + std::to_string(v));
  return out;
}

struct Typed {
  std::string text;
  std::string count;
  std::vector<std::string> listed;  // the first references shown
};

TEST(SearchPage, ListsWhatTheTypedWordsFind) {
  const Typed cases[] = {
      {"\"versiculo 5 do capitulo 3\"", "1 vers\u00edculo", {"Josu\u00e9 3:5"}},
      {"\"CAP\u00cdTULO 20\"", "9 vers\u00edculos", chapterRefs(20, 1, 9)},
      {"capitulo 24 versiculo 3", "5 vers\u00edculos", {"Josu\u00e9 24:3", "Josu\u00e9 24:30", "Josu\u00e9 24:31"}},
      {"acentos", "658 vers\u00edculos", chapterRefs(1, 1, 18)},
      {"xyz", "nada encontrado", {}},
      {"tb", "nada encontrado", {}},  // the other translation's words
      // Text with no words in it.
      {"\"", "nada encontrado", {}},
      {"!!! ... ;;;", "nada encontrado", {}},
      {"\U0001F642\u2764\uFE0F", "nada encontrado", {}},
      {"\x01\x02\x7f", "", {}},  // the field takes no control characters
      {"   ", "", {}},
  };
  AppSandbox box;
  for (const Typed& c : cases) {
    RunResult r = box.run(kOpenSearch + "page\ntype InputFieldbusca " + c.text + "\nframes 2\ndump Textcontagem\n" +
                          "dump Resultados\n");
    ASSERT_EQ(r.status, 0) << c.text << "\n" << r.err;
    EXPECT_EQ(r.out.front(), R"({"page":"busca"})");
    EXPECT_EQ(r.object("Textcontagem")["richText"], c.count) << c.text;
    std::vector<std::string> refs = listedReferences(r);
    if (refs.size() > c.listed.size()) refs.resize(c.listed.size());
    EXPECT_EQ(refs, c.listed) << c.text;
    if (c.listed.empty()) {
      EXPECT_TRUE(listedReferences(r).empty()) << c.text;
    }
    EXPECT_TRUE(r.diag.empty()) << c.text << ": " << r.diag.front();
  }
}

TEST(SearchPage, ShowsTheFirstFiftyAndCountsTheRest) {
  struct Case {
    const char* typed;
    const char* count;
    const char* more;  // the last card's text; "" for none
  };
  const Case cases[] = {
      {"acentos", "658 vers\u00edculos", "Mais 608 vers\u00edculos: acrescente palavras"},
      // Verses 5 and 50 to 59, and chapter 5: exactly as many as are shown.
      {"5", "50 vers\u00edculos", ""},
      {"\"capitulo 19\"", "51 vers\u00edculos", "Mais 1 vers\u00edculo: acrescente palavras"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    AppSandbox box;
    RunResult r =
        box.run(kOpenSearch + "type InputFieldbusca " + c.typed + "\nframes 2\ndump Textcontagem\ndump Resultados\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.object("Textcontagem")["richText"], c.count);
    EXPECT_EQ(listedReferences(r).size(), app::buscar::kShownRows);
    std::vector<std::string> more;
    for (const json& j : r.dumped())
      if (j["name"] == "Referenciamais") more.push_back(j["text"]);
    EXPECT_EQ(more, *c.more ? std::vector<std::string>{c.more} : std::vector<std::string>{});
  }
}

TEST(SearchPage, FollowsEveryKeyAndBoundsALongText) {
  AppSandbox box;
  // Each key lists anew; erasing back to nothing clears the list and the count.
  RunResult r =
      box.run(kOpenSearch + "type InputFieldbusca capitulo 2\nframes 1\ndump Textcontagem\n" +
              "type InputFieldbusca 0\nframes 1\ndump Textcontagem\n" +
              "erase InputFieldbusca\nframes 1\ndump Textcontagem\ndump Resultados\n" + "type InputFieldbusca " +
              std::string(250, 'a') + "\nframes 1\ndump InputFieldbusca\n" + "dump Textcontagem\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<json> counts = r.dumps("Textcontagem");
  ASSERT_EQ(counts.size(), 4u);
  EXPECT_NE(counts[0]["richText"], counts[1]["richText"]) << "\"capitulo 2\" then \"capitulo 20\"";
  EXPECT_EQ(counts[1]["richText"], "25 vers\u00edculos");  // chapter 20's 9 and the 16 verses numbered 20
  EXPECT_EQ(counts[2]["richText"], "");
  EXPECT_EQ(r.object("InputFieldbusca")["inputText"].get<std::string>().size(), 200u) << "the field's limit";
  EXPECT_EQ(counts[3]["richText"], "nada encontrado");
}

TEST(SearchPage, BackKeyAndBackButtonGoHome) {
  AppSandbox box;
  // The first back key leaves the focused field, as a phone's closes its keyboard.
  for (const char* leave : {"back\nframes 1\nback\n", "tap Buttonvoltar\n"}) {
    RunResult r = box.run(kOpenSearch + "type InputFieldbusca josue\n" + leave + "frames 2\npage\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.back(), R"({"page":"inicio"})") << leave;
  }
  // The empty field has the focus as the page opens: back leaves it, then goes home.
  RunResult quit = box.run(kOpenSearch + "back\nframes 1\nback\nframes 2\nback\nframes 2\npage\n");
  EXPECT_EQ(quit.status, 0);
  EXPECT_TRUE(quit.out.empty()) << "home's back key quits, as ever";
}

// Back from a result through home: the words, the results and their place
// are as they were left. A page opened with nothing typed gives its field
// the focus, so typing goes straight in.
TEST(SearchPage, ComingBackShowsItAsItWasLeft) {
  AppSandbox box;
  RunResult r = box.run(kOpenSearch + "paste acentos\nframes 2\nwheel 400 900 -4\nframes 2\ndump Scrollbarbusca\n" +
                        "tap Resultado3\nframes 8\npage\nback\nframes 2\n" + kOpenSearch +
                        "frames 1\ndump InputFieldbusca\ndump Textcontagem\ndump Scrollbarbusca\n" +
                        "paste x\nframes 1\ndump InputFieldbusca\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.dumps("InputFieldbusca").front()["inputText"], "acentos") << "the words are back";
  EXPECT_EQ(r.object("Textcontagem")["richText"], "658 vers\u00edculos");
  const std::vector<json> bar = r.dumps("Scrollbarbusca");
  ASSERT_EQ(bar.size(), 2U);
  EXPECT_LT(bar[0]["value"].get<double>(), 0.99) << "the wheel scrolled the results";
  EXPECT_NEAR(bar[1]["value"].get<double>(), bar[0]["value"].get<double>(), 1e-6);
  EXPECT_EQ(r.dumps("InputFieldbusca").back()["inputText"], "acentos") << "a field with words keeps no focus";
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), R"({"page":"pagina1"})"), 1) << "the result was opened";
}

// In process: the page reached through the menu, the text set in the field.
void search(InProcessApp& a, const std::string& typed) {
  a.tap("ButtonMenu");
  a.frames(30);
  a.tap("ButtonBuscar");
  a.frames(2);
  ASSERT_EQ(a.e().currentPage(), "busca");
  a.e().find("InputFieldbusca").get<eng::InputField>().setText(typed);
  a.frames(2);
}

struct Target {
  int chapter;
  int verse;
  bool reachesTop;  // false: too near the chapter's end to scroll that far
};

TEST(SearchPage, ATapOpensTheChapterWithTheVerseAtTheTopAtTheReadersSize) {
  // 15:63 is a long verse (every 7th is): taller than the column, it reaches the top.
  const Target targets[] = {{3, 5, true},   {15, 30, true},  {10, 2, true},
                            {15, 63, true}, {24, 33, false}, {20, 8, false}};
  for (std::optional<uint32_t> seed : plainAndShuffled({3, 11})) {
    for (const Target& t : targets) {
      InProcessApp a([&](app::AppOptions& o) { o.shuffleSeed = seed; });
      a.start();
      app::state::pagina2::fonte = 60;  // as the reader last left it
      search(a, "\"versiculo " + std::to_string(t.verse) + " do capitulo " + std::to_string(t.chapter) + "\"");
      ASSERT_EQ(a.e().find("Textcontagem").get<eng::RichText>().text(), "1 vers\u00edculo");
      a.tap("Resultado0");
      a.frames(8);
      eng::Engine& e = a.e();
      const std::string what = std::to_string(t.chapter) + ":" + std::to_string(t.verse);
      ASSERT_EQ(e.currentPage(), "pagina1") << what;
      EXPECT_EQ(e.find("Textcomp0").get<eng::Text>().text(), joshuaHeader(t.chapter)) << what;
      eng::Object& row = e.find("Textcomp" + std::to_string(t.verse));
      EXPECT_EQ(row.get<eng::Text>().fontSize(), 60) << what;
      const eng::WorldRect view = e.find("PanelScroolView").worldRect();
      const eng::WorldRect r = row.worldRect();
      if (t.reachesTop) {
        EXPECT_NEAR(r.y1, view.y1, 1.0) << what << ": the verse's top at the column's top";
      } else {
        EXPECT_FLOAT_EQ(e.find("Scrollbar").get<eng::Scrollbar>().value(), 0) << what << ": scrolled to the end";
        EXPECT_LT(r.y1, view.y1) << what;
        EXPECT_GT(r.y1, view.y0) << what << ": its top is shown";
      }
      EXPECT_EQ(app::state::buscar::versiculo, 0) << "used once";
    }
  }
}

// A verse whole on the chapter's first screen opens with the chapter at its
// top, title in view; the found words are marked in it for a few seconds.
TEST(SearchPage, AVerseNearTheTopOpensWithTheTitleInViewAndItsWordsMarked) {
  InProcessApp a;
  a.start();
  app::state::pagina2::fonte = 40;
  search(a, "\"versiculo 2 do capitulo 3\" acentos");
  ASSERT_EQ(a.e().find("Textcontagem").get<eng::RichText>().text(), "1 vers\u00edculo");
  a.tap("Resultado0");
  a.frames(8);
  eng::Engine& e = a.e();
  ASSERT_EQ(e.currentPage(), "pagina1");
  EXPECT_FLOAT_EQ(e.find("Scrollbar").get<eng::Scrollbar>().value(), 1) << "the chapter at its top";
  const eng::WorldRect view = e.find("PanelScroolView").worldRect();
  EXPECT_LE(e.find("Textcomp0").worldRect().y1, view.y1 + 1) << "the title in view";
  EXPECT_GE(e.find("Textcomp2").worldRect().y0, view.y0 - 1) << "the verse whole in view";

  const eng::Text& verse = e.find("Textcomp2").get<eng::Text>();
  std::vector<std::string> marked;
  for (const eng::TextRange& m : verse.marks()) marked.push_back(verse.text().substr(m.begin, m.end - m.begin));
  EXPECT_EQ(marked, (std::vector<std::string>{"vers\u00edculo 2 do cap\u00edtulo 3", "acentos"}));
  EXPECT_TRUE(e.find("Textcomp1").get<eng::Text>().marks().empty()) << "only the verse found";
  a.frames(60 * 2);
  EXPECT_FALSE(verse.marks().empty()) << "still marked after two seconds";
  a.frames(60 * 2);
  EXPECT_TRUE(verse.marks().empty()) << "the marks go after a few seconds";
}

TEST(SearchPage, OpensAtTheDefaultSizeBeforeTheReaderWasOpened) {
  InProcessApp a;
  a.start();
  search(a, "\"versiculo 12 do capitulo 7\"");
  a.tap("Resultado0");
  a.frames(8);
  EXPECT_EQ(a.e().find("Textcomp12").get<eng::Text>().fontSize(), app::buscar::kReaderSize);
  // A later chapter change keeps the reader's own behaviour: its top.
  a.tap("Buttonright");
  a.frames(6);
  EXPECT_EQ(a.e().find("Textcomp0").get<eng::Text>().text(), joshuaHeader(8));
  EXPECT_FLOAT_EQ(a.e().find("Scrollbar").get<eng::Scrollbar>().value(), 1);
}

struct Look {
  eng::Color canvas, back, mark;
  const char* titleFont;
  const char* countFont;
  const char* countMaterial;
};

TEST(SearchPage, DayAndNightLook) {
  const Look day{{178, 177, 85, 255}, {255, 235, 53, 255}, {255, 235, 53, 255}, "TituloDia", "MenuDia", "ClaroDia"};
  const Look night{{55, 164, 180, 255}, {0, 255, 212, 255}, {0, 255, 212, 255},
                   "TituloNoite",       "MenuNoite",        "ClaroNoite"};
  for (bool isNight : {false, true}) {
    const Look& want = isNight ? night : day;
    InProcessApp a;
    a.start();
    if (isNight) {
      a.tap("ButtonMenu");
      a.frames(30);
      a.tap("ButtonNoturno");
      a.frames(1);
      a.tap("ButtonMenu");  // the menu is open: its button only re-shows the backdrop
      a.frames(1);
    }
    search(a, "\"versiculo 3\"");
    eng::Engine& e = a.e();
    EXPECT_EQ(e.find("Canvasbusca").get<eng::Image>().color(), want.canvas) << isNight;
    EXPECT_EQ(e.find("Buttonvoltar").get<eng::Image>().color(), want.back) << isNight;
    EXPECT_EQ(e.find("Titulobusca").get<eng::RichText>().fontAsset(), want.titleFont) << isNight;
    EXPECT_EQ(e.find("Textcontagem").get<eng::RichText>().fontAsset(), want.countFont) << isNight;
    EXPECT_EQ(e.find("Textcontagem").get<eng::RichText>().fontMaterial(), want.countMaterial) << isNight;
    const eng::Text& verse = e.find("Versiculo0").get<eng::Text>();
    EXPECT_EQ(verse.markColor(), want.mark) << isNight;
    ASSERT_EQ(verse.marks().size(), 1u);
    const auto m = verse.marks().front();
    EXPECT_EQ(verse.text().substr(m.begin, m.end - m.begin), "vers\u00edculo 3") << "the phrase is marked";
  }
}

}  // namespace

namespace {

// The search page searches the translation in use and offers the others; a
// card names the translation it was found in, and opens the reader in it.
TEST(SearchPage, SearchesTheTranslationChosenAboveTheList) {
  AppSandbox box;
  RunResult r =
      box.run(kOpenSearch + "type InputFieldbusca tb\nframes 2\ndump Textcontagem\ndump TextButtonBuscaBLIVRE\n" +
              "tap ButtonBuscaTB\nframes 2\ndump Textcontagem\ndump TextButtonBuscaTB\n"
              "dump TextButtonBuscaBLIVRE\ndump TraducaoResultado0\ndump Referencia0\n"
              "tap Resultado0\nframes 8\ndump Textcomp1\nback\nframes 2\ndump Autor\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto counts = r.dumps("Textcontagem");
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0]["richText"], "nada encontrado") << "the one in use first";
  EXPECT_EQ(counts[1]["richText"], "658 vers\u00edculos");
  EXPECT_EQ(r.dumps("TextButtonBuscaBLIVRE").front()["richText"], "\u2713 B\u00edblia Livre");
  EXPECT_EQ(r.object("TextButtonBuscaBLIVRE")["richText"], "B\u00edblia Livre");
  EXPECT_EQ(r.object("TextButtonBuscaTB")["richText"], "\u2713 Tradu\u00e7\u00e3o Brasileira");
  EXPECT_EQ(r.object("TraducaoResultado0")["text"], "Tradu\u00e7\u00e3o Brasileira");
  EXPECT_EQ(r.object("Referencia0")["text"], "Josu\u00e9 1:1");
  EXPECT_EQ(r.object("Textcomp1")["text"], "1 " + verseText("TB", "JOS", 1, 1) + "  \n") << "opened in its translation";
  EXPECT_EQ(r.object("Autor")["richText"], "Tradu\u00e7\u00e3o Brasileira") << "which is now the one in use";
}

}  // namespace
