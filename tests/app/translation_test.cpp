// The translation switch of the side menu: what it shows, what follows it,
// the choice kept across runs in the app's own settings file, --version for
// one run, and stored choices that cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/book.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"
#include "tests/support/memory_storage.h"

namespace {

using nlohmann::json;
using namespace testsupport;
namespace fs = std::filesystem;

const std::string kLivre = "B\u00edblia Livre";
const std::string kBrasileira = "Tradu\u00e7\u00e3o Brasileira";

// The menu's translation button opens the choices; a choice takes one.
std::string choose(const std::string& version) {
  return "tap ButtonMenu\nframes 30\ntap ButtonTraducao\nframes 1\ntap ButtonTraducao" + version + "\nframes 1\n";
}
const std::string kSwitch = choose("TB");
const std::string kShowHome = "frames 1\ndump Autor\ndump TextButtonTraducao\n";
// Chapter 5 on the reader, then the search page's count for "tb", in that run.
const std::string kReadAndSearch =
    "type InputFieldprocurar 5\ntap Button1\nframes 6\ndump Textcomp1\nback\nframes 2\n"
    "tap ButtonMenu\nframes 30\ntap ButtonBuscar\nframes 2\ntype InputFieldbusca tb\nframes 1\ndump Textcontagem\n";

fs::path settingsFile(const AppSandbox& box) { return box.prefsFile().parent_path() / "settings.json"; }

// Which translation a run showed: home credit, menu caption, reader text,
// search count for the other translation's code.
void expectShown(const RunResult& r, const std::string& name, const char* code, const std::string& why) {
  ASSERT_EQ(r.status, 0) << why << "\n" << r.err;
  EXPECT_EQ(r.dumps("Autor").front()["richText"], name) << why;
  EXPECT_EQ(r.dumps("TextButtonTraducao").front()["richText"], name) << why;
  EXPECT_EQ(r.object("Textcomp1")["text"], "1 " + verseText(code, "JOS", 5, 1) + "  \n") << why;
  EXPECT_EQ(r.object("Textcontagem")["richText"], std::string(code) == "TB" ? "658 vers\u00edculos" : "nada encontrado")
      << why;
}

TEST(TranslationSwitch, SwitchesAtOnceAndIsRememberedAcrossRuns) {
  AppSandbox box;
  expectShown(box.run(kShowHome + kReadAndSearch), kLivre, "BLIVRE", "the default");
  EXPECT_FALSE(fs::exists(settingsFile(box))) << "nothing stored before a choice";

  RunResult switched = box.run(kSwitch + kShowHome);
  ASSERT_EQ(switched.status, 0) << switched.err;
  EXPECT_EQ(switched.object("Autor")["richText"], kBrasileira) << "the credit line follows at once";
  EXPECT_EQ(switched.object("TextButtonTraducao")["richText"], kBrasileira);

  expectShown(box.run(kShowHome + kReadAndSearch), kBrasileira, "TB", "after a restart");
  // A bookmark save clears the preferences store, not the choice.
  box.run("type InputFieldprocurar 3\ntap Button1\nframes 6\ntap Buttonmarcador\nframes 1\n");
  expectShown(box.run(kShowHome + kReadAndSearch), kBrasileira, "TB", "after a bookmark save");

  RunOptions livre;
  livre.version = "BLIVRE";
  expectShown(box.run(kShowHome + kReadAndSearch, livre), kLivre, "BLIVRE", "--version wins for the run");
  expectShown(box.run(kShowHome + kReadAndSearch), kBrasileira, "TB", "and only for that run");

  RunResult back = box.run(choose("BLIVRE") + kShowHome);
  EXPECT_EQ(back.object("Autor")["richText"], kLivre) << "the switch goes both ways";
  expectShown(box.run(kShowHome + kReadAndSearch), kLivre, "BLIVRE", "switched back");
}

TEST(TranslationSwitch, TheReaderThenShowsTheOtherTextAtTheSizeItHad) {
  AppSandbox box;
  // Size 50 on chapter 5, home, switch, then the same chapter from the search page.
  RunResult r =
      box.run("type InputFieldprocurar 5\ntap Button1\nframes 6\ntap Buttonsize\nframes 5\nback\nframes 2\n" + kSwitch +
              "tap ButtonBuscar\nframes 2\ntype InputFieldbusca \"versiculo 1 do capitulo 5\"\nframes 1\n"
              "tap Resultado0\nframes 8\ndump Textcomp1\ndump Scrollbar\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("Textcomp1")["text"], "1 " + verseText("TB", "JOS", 5, 1) + "  \n");
  EXPECT_EQ(r.object("Textcomp1")["fontSize"], 50);
}

const std::string kAlmeida = "Almeida 1911";

// The third translation: a choice of its own, its licence on the credit
// line, the one in use marked among the choices, --version for a run.
TEST(TranslationSwitch, TheAlmeidaIsAThirdChoiceWithItsLicenceOnTheCreditLine) {
  AppSandbox box;
  const std::string showChoices =
      "tap ButtonMenu\nframes 30\ntap ButtonTraducao\nframes 1\n"
      "dump TextButtonTraducaoBLIVRE\ndump TextButtonTraducaoTB\n"
      "dump TextButtonTraducaoALM1911\n";
  RunResult r = box.run(showChoices + "tap ButtonTraducaoALM1911\nframes 1\n" + kShowHome);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("TextButtonTraducaoBLIVRE")["richText"], "\u2713 " + kLivre) << "the one in use is marked";
  EXPECT_EQ(r.object("TextButtonTraducaoTB")["richText"], kBrasileira);
  EXPECT_EQ(r.object("TextButtonTraducaoALM1911")["richText"], kAlmeida);
  EXPECT_EQ(r.object("Autor")["richText"], kAlmeida + " (dom\u00ednio p\u00fablico)");
  EXPECT_EQ(r.object("TextButtonTraducao")["richText"], kAlmeida);

  RunResult next = box.run(showChoices);
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.object("TextButtonTraducaoALM1911")["richText"], "\u2713 " + kAlmeida) << "kept for the next run";
  EXPECT_EQ(next.object("TextButtonTraducaoBLIVRE")["richText"], kLivre);
  RunResult read = box.run("type InputFieldprocurar 5\ntap Button1\nframes 6\ndump Textcomp1\n");
  EXPECT_EQ(read.object("Textcomp1")["text"], "1 " + verseText("ALM1911", "JOS", 5, 1) + "  \n");

  RunOptions tb;
  tb.version = "TB";
  EXPECT_EQ(box.run(kShowHome, tb).object("Autor")["richText"], kBrasileira);
  RunOptions alm;
  alm.version = "ALM1911";
  box.run(choose("BLIVRE"));
  EXPECT_EQ(box.run(kShowHome, alm).object("Autor")["richText"], kAlmeida + " (dom\u00ednio p\u00fablico)");
}

// A broken Almeida file is refused, naming it, and is not offered; the
// other two still switch.
TEST(TranslationSwitch, ABrokenThirdTranslationIsRefusedAndTheOtherTwoStillWork) {
  AppSandbox box;
  writeFile(box.contentDir() / "biblias" / "ALM1911" / "DAN.json", "{ not json");
  RunResult r = box.run(
      "tap ButtonMenu\nframes 30\ntap ButtonTraducao\nframes 1\ndump ButtonTraducaoALM1911\n"
      "tap ButtonTraducaoTB\nframes 1\n" +
      kShowHome);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("ButtonTraducaoALM1911")["active"], false) << "not offered";
  EXPECT_EQ(r.object("Autor")["richText"], kBrasileira);
  ASSERT_EQ(countLines(r.diag, "translation ALM1911 cannot be switched to:"), 1) << r.err;
  const std::string all = [&] {
    std::string s;
    for (const auto& l : r.diag) s += l + "\n";
    return s;
  }();
  EXPECT_NE(all.find((fs::path("ALM1911") / "DAN.json").string() + ": malformed JSON"), std::string::npos) << all;
  RunOptions alm;
  alm.version = "ALM1911";
  EXPECT_NE(box.run(kShowHome, alm).status, 0) << "asked for by name, it is a start-up failure";
}

struct Stored {
  const char* what;
  std::string bytes;
  const char* says;  // in the diagnostic
};

TEST(TranslationSwitch, AnUnusableStoredChoiceFallsBackToTheDefaultWithADiagnostic) {
  const Stored cases[] = {
      {"not JSON", "{\"translation\": \"TB\"", "damaged settings: not valid JSON"},
      {"not an object", "[\"TB\"]", "damaged settings: the top level is not a JSON object"},
      {"not a string", "{\"translation\": 2}", "setting \"translation\" cannot be 2; using BLIVRE"},
      {"unknown", "{\"translation\": \"KJV\"}", "setting \"translation\" cannot be \"KJV\"; using BLIVRE"},
      {"empty", "", "damaged settings: file is empty"},
      {"binary", std::string("\xff\x00\x01", 3), "damaged settings: NUL byte at byte 1"},
  };
  for (const Stored& c : cases) {
    AppSandbox box;
    writeFile(settingsFile(box), c.bytes);
    RunResult r = box.run(kShowHome);
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(r.object("Autor")["richText"], kLivre) << c.what;
    ASSERT_EQ(r.diag.size(), 1u) << c.what;
    EXPECT_NE(r.diag[0].find("settings.json"), std::string::npos) << r.diag[0];
    EXPECT_NE(r.diag[0].find(c.says), std::string::npos) << r.diag[0];
    // A switch replaces the damaged file with a good one.
    box.run(kSwitch);
    RunResult next = box.run(kShowHome);
    EXPECT_EQ(next.object("Autor")["richText"], kBrasileira) << c.what;
    EXPECT_TRUE(next.diag.empty()) << c.what;
  }
  // Nothing chosen yet is no fault.
  AppSandbox box;
  writeFile(settingsFile(box), "{}");
  EXPECT_TRUE(box.run(kShowHome).diag.empty());
}

TEST(TranslationSwitch, AStoredChoiceWhoseTextsAreGoneGivesWayToTheDefault) {
  AppSandbox box;
  box.run(kSwitch);
  fs::remove_all(box.contentDir() / "biblias" / "TB");
  RunResult r = box.run(kShowHome + kSwitch + kShowHome);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.dumps("Autor").front()["richText"], kLivre);
  EXPECT_EQ(r.object("Autor")["richText"], kLivre) << "nothing to switch to";
  // Each note names every missing book on a line of its own.
  ASSERT_FALSE(r.diag.empty());
  EXPECT_EQ(r.diag[0], "the stored translation TB cannot be loaded; using BLIVRE:");
  EXPECT_EQ(countLines(r.diag, "translation TB cannot be switched to:"), 1);
}

TEST(TranslationSwitch, AChoiceThatCannotBeStoredStillHoldsForTheRun) {
  AppSandbox box;
  fs::create_directories(settingsFile(box) / "in-the-way");
  RunResult r = box.run(kSwitch + kShowHome);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("Autor")["richText"], kBrasileira);
  ASSERT_EQ(r.diag.size(), 2u);  // the unreadable file at start, the failed save
  EXPECT_NE(r.diag[1].find("translation choice not saved"), std::string::npos) << r.diag[1];
}

// A host that keeps the settings elsewhere (the web's storage) hands in its own.

TEST(TranslationSwitch, AHostsOwnStorageKeepsTheChoice) {
  MemoryStorage::Shared mem;
  mem.text = "{\"translation\": \"??\"";
  auto inMemory = [&](app::AppOptions& o) { o.settingsStorage = [&] { return std::make_unique<MemoryStorage>(mem); }; };
  {
    InProcessApp a(inMemory);
    a.start();
    a.frames(1);
    EXPECT_EQ(a.e().find("Autor").get<eng::RichText>().text(), kLivre);
    // The damaged value is kept aside, and the diagnostic says where.
    EXPECT_EQ(mem.keptAside, std::vector<std::string>{"{\"translation\": \"??\""});
    const auto& diag = a.e().diagnostics().lines();
    EXPECT_TRUE(std::any_of(diag.begin(), diag.end(), [](const std::string& l) {
      return l.find("damaged settings") != std::string::npos && l.find("memory.damaged-1") != std::string::npos;
    })) << "no diagnostic names the kept value";
    a.tap("ButtonMenu");
    a.frames(30);
    a.tap("ButtonTraducao");
    a.frames(1);
    a.tap("ButtonTraducaoTB");
    a.frames(1);
    EXPECT_FALSE(fs::exists(a.prefsFile().parent_path() / "settings.json")) << "no file beside the preferences";
  }
  EXPECT_EQ(mem.text, "{\"translation\":\"TB\"}\n");
  InProcessApp again(inMemory);
  again.start();
  again.frames(1);
  EXPECT_EQ(again.e().find("Autor").get<eng::RichText>().text(), kBrasileira);
  EXPECT_EQ(mem.keptAside.size(), 1u) << "a good value stays where it is";
}

}  // namespace

// A host that fetches the other translation only when it is chosen (the
// web's): the tap asks for the texts, the switch lands when they arrive, and
// a failed fetch leaves the translation as it was, to be asked for again.
TEST(TranslationSwitch, TextsFetchedWhenChosenSwitchWhenTheyArrive) {
  std::vector<std::string> asked;
  InProcessApp a([&](app::AppOptions& o) {
    o.fetchTranslation = [&](const std::string& v) {
      asked.push_back(v);
      return false;  // never at hand at once: the host brings them later
    };
    o.indexAtFirstSearch = true;
  });
  a.start();
  a.frames(1);
  EXPECT_TRUE(asked.empty()) << "nothing fetched at start";
  auto credit = [&] { return a.e().find("Autor").get<eng::RichText>().text(); };
  a.tap("ButtonMenu");
  a.frames(30);

  auto choose = [&](const std::string& v) {
    a.tap("ButtonTraducao");
    a.frames(1);
    a.tap("ButtonTraducao" + v);
    a.frames(1);
  };
  choose("TB");
  EXPECT_EQ(asked, std::vector<std::string>{"TB"});
  EXPECT_EQ(credit(), kLivre) << "no switch before the texts are there";
  EXPECT_EQ(a.app().translations().arrived("TB", "offline"), "translation TB cannot be fetched: offline");
  a.frames(1);
  EXPECT_EQ(credit(), kLivre);
  EXPECT_FALSE(fs::exists(a.prefsFile().parent_path() / "settings.json"));
  EXPECT_EQ(a.app().translations().arrived("TB"), std::nullopt) << "nothing waits any more";
  a.frames(1);
  EXPECT_EQ(credit(), kLivre) << "an arrival nobody waits for switches nothing";

  choose("TB");
  EXPECT_EQ(asked.size(), 2u) << "asked again";
  EXPECT_EQ(a.app().translations().arrived("TB"), std::nullopt);
  a.frames(1);
  EXPECT_EQ(credit(), kBrasileira);
  EXPECT_EQ(a.app().translations().current().version, "TB");
  // Its own index, built at the first search: it finds a verse of its own.
  const std::string tbVerse = testsupport::verseText("TB", content::kJoshua, 2, 3);
  const auto hits = a.app().translations().current().joshua().find("\"" + tbVerse + "\"");
  ASSERT_FALSE(hits.empty()) << tbVerse;
  EXPECT_EQ(a.app().translations().current().joshua().reference(hits.front()), "Josu\u00e9 2:3");
  EXPECT_TRUE(fs::exists(a.prefsFile().parent_path() / "settings.json")) << "the choice is stored";

  // Back to the translation loaded at start: no fetch.
  choose("BLIVRE");
  EXPECT_EQ(credit(), kLivre);
  EXPECT_EQ(asked.size(), 2u);
}

// The search of a translation whose texts are fetched when needed: it waits
// for them, then lists, without switching the reader.
TEST(TranslationSwitch, SearchingAFetchedTranslationWaitsForItsTexts) {
  std::vector<std::string> asked;
  InProcessApp a([&](app::AppOptions& o) {
    o.fetchTranslation = [&](const std::string& v) {
      asked.push_back(v);
      return false;
    };
    o.indexAtFirstSearch = true;
  });
  a.start("busca");
  a.frames(1);
  auto count = [&] { return a.e().find("Textcontagem").get<eng::RichText>().text(); };
  a.e().find("InputFieldbusca").get<eng::InputField>().setText("alm1911");
  a.frames(1);
  EXPECT_EQ(count(), "nada encontrado");
  a.tap("ButtonBuscaALM1911");
  a.frames(2);
  EXPECT_EQ(asked, std::vector<std::string>{"ALM1911"}) << "asked for once";
  EXPECT_EQ(count(), "carregando Almeida 1911");
  EXPECT_EQ(a.app().translations().arrived("ALM1911"), std::nullopt);
  a.frames(1);
  EXPECT_EQ(count(), "658 vers\u00edculos");
  EXPECT_EQ(a.app().translations().current().version, "BLIVRE") << "searching it is not choosing it";
}
