// Notes and verse bookmarks beside highlights: each made from the selection
// bar, kept by verse in the store, and seen again after a restart; a note is
// kept as it is typed (after a pause, and when its page is left), an emptied
// note is removed, and a verse row with a note wears a mark that opens it.
// The one bookmark of "Continuar leitura" is left as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/annotations/annotations.h"
#include "app/annotations/kept_text.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

const std::string kOpenChapter3 = "type InputFieldprocurar 3\ntap Button1\nframes 6\n";
std::string pick(const char* action) {
  return "tap Buttoncompartilhar\ntap Textcomp3\nframes 1\ntap " + std::string(action) + "\nframes 3\n";
}

TEST(Annotations, EachKindIsMadeKeptAndSeenAgainAfterARestart) {
  struct Case {
    const char* kind;
    std::string make;  // on chapter 3
    std::string see;   // after a restart, on chapter 3
    std::function<void(const RunResult&)> check;
  };
  const Case cases[] = {
      {"highlight", pick("ButtonDestacar") + "tap Destaqueazul\nframes 2\n", "dump Textcomp3\n",
       [](const RunResult& r) { EXPECT_TRUE(r.object("Textcomp3").contains("marks")); }},
      {"note",
       pick("ButtonAnotar") + "page\ntype InputFieldnota linha um\nkey Enter\npaste linha dois\n" +
           "tap ButtonConcluidonota\nframes 6\npage\n",
       "tap Notamarca3\nframes 3\npage\ndump Titulonota\ndump InputFieldnota\n",
       [](const RunResult& r) {
         EXPECT_NE(std::find(r.out.begin(), r.out.end(), R"({"page":"nota"})"), r.out.end())
             << "a tap on the mark opens the note";
         EXPECT_EQ(r.object("Titulonota")["text"], "Josu\u00e9 3:3");
         EXPECT_EQ(r.object("InputFieldnota")["inputText"], "linha um\nlinha dois");
       }},
      {"verse bookmark",
       pick("ButtonMarcarversiculo") + "page\ntype InputFieldmarcador Conquista\nkey Enter\nframes 6\npage\n",
       pick("ButtonMarcarversiculo") + "dump InputFieldmarcador\n",
       [](const RunResult& r) { EXPECT_EQ(r.object("InputFieldmarcador")["inputText"], "Conquista"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    AppSandbox box;
    RunResult made = box.run(kOpenChapter3 + c.make);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(made.notices.empty()) << made.notices.front();
    // The action's page, then back on the reader.
    if (c.make.find("\npage\n") != std::string::npos) {
      ASSERT_GE(made.out.size(), 2u);
      EXPECT_NE(made.out.front(), R"({"page":"pagina1"})");
      EXPECT_EQ(made.out.back(), R"({"page":"pagina1"})");
    }
    RunResult seen = box.run(kOpenChapter3 + c.see);
    ASSERT_EQ(seen.status, 0) << seen.err;
    c.check(seen);
  }
}

// The note page, in process: what the store holds while the reader types.
struct NotePage : InProcessApp {
  NotePage() {
    start("pagina1");
    frames(6);
    tap("Buttoncompartilhar");
    tap("Textcomp2");
    frames(1);
    tap("ButtonAnotar");
    frames(3);
  }
  void type(const std::string& text) {
    eng::FrameInput in;
    in.typed = text;
    e().frame(1.0f / 60, in);
  }
  void key(eng::Key k) {
    eng::FrameInput in;
    in.keys.push_back(k);
    e().frame(1.0f / 60, in);
  }
  const eng::Annotation* stored() {
    return app().annotations().find({{app::Annotations::kBook, 1, 2}, eng::AnnotationKind::Note});
  }
};

TEST(Annotations, ANoteIsKeptAsItIsTypedAndRemovedWhenEmptied) {
  NotePage p;
  ASSERT_EQ(p.e().currentPage(), "nota");
  ASSERT_NE(p.e().focusedField(), nullptr) << "opened to write";
  p.type("Graça");
  p.frames(30);
  EXPECT_EQ(p.stored(), nullptr) << "not while the typing goes on";
  p.frames(40);
  ASSERT_NE(p.stored(), nullptr) << "kept after a pause of about a second";
  EXPECT_EQ(p.stored()->text, "Graça");
  p.type(" e paz");
  p.key(eng::Key::Back);  // leaves the field
  p.key(eng::Key::Back);  // leaves the page, keeping what was typed at once
  ASSERT_NE(p.stored(), nullptr);
  EXPECT_EQ(p.stored()->text, "Graça e paz");
  p.frames(8);
  EXPECT_EQ(p.e().currentPage(), "pagina1");
  EXPECT_NE(p.e().tryFind("Notamarca2"), nullptr);

  // Emptied: removed, and its mark goes.
  p.tap("Notamarca2");
  p.frames(3);
  ASSERT_EQ(p.e().currentPage(), "nota");
  for (int i = 0; i < 11; ++i) p.key(eng::Key::Backspace);
  p.tap("ButtonConcluidonota");
  EXPECT_EQ(p.stored(), nullptr);
  p.frames(8);
  EXPECT_EQ(p.e().tryFind("Notamarca2"), nullptr);
}

// The store keeps no more of a text than its field holds, so a field that
// held more would lose the rest when kept.
TEST(Annotations, TheNoteAndLabelFieldsHoldWhatTheStoreKeeps) {
  const struct {
    const char* action;
    const char* field;
    size_t keeps;
  } cases[] = {{"ButtonAnotar", "InputFieldnota", app::kNoteChars},
               {"ButtonMarcarversiculo", "InputFieldmarcador", app::kLabelChars}};
  for (const auto& c : cases) {
    InProcessApp p;
    p.start("pagina1");
    p.frames(6);
    p.tap("Buttoncompartilhar");
    p.tap("Textcomp2");
    p.frames(1);
    p.tap(c.action);
    p.frames(3);
    EXPECT_EQ(static_cast<size_t>(p.e().find(c.field).get<eng::InputField>().characterLimit), c.keeps) << c.field;
  }
}

TEST(Annotations, AVerseBookmarkLeavesContinuarLeituraAsItWas) {
  AppSandbox box;
  // The bookmark of "Continuar leitura" on chapter 5, then a verse bookmark
  // on chapter 3, its label removed again, then the bookmark removed.
  RunResult r = box.run("type InputFieldprocurar 5\ntap Button1\nframes 6\ntap Buttonmarcador\nframes 2\nback\n" +
                        kOpenChapter3 + pick("ButtonMarcarversiculo") + "tap ButtonRemovermarcador\nframes 6\n" +
                        "back\nframes 2\ntap Buttonget\nframes 6\ndump Textcomp0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(5));
}

}  // namespace

namespace {

TEST(Annotations, TheNoteAndBookmarkPagesOpenedWithNoVerseGoHomeAndKeepNothing) {
  for (const char* page : {"nota", "marcador"}) {
    SCOPED_TRACE(page);
    InProcessApp d;
    d.start(page);
    d.frames(3);
    eng::FrameInput typing;
    typing.typed = "nada";
    d.e().frame(1.0f / 60, typing);
    d.frames(90);
    EXPECT_EQ(d.e().currentPage(), "inicio");
    EXPECT_TRUE(d.app().annotations().all().empty());
  }
}

}  // namespace
