// Keys while an input field has the focus stay with the field: arrows move
// the caret, Enter presses the field's own button, a paste is cut to the
// field's limit, and Esc leaves the field before it is the back key.
#include <gtest/gtest.h>

#include "tests/support/app_run.h"

namespace {

using namespace testsupport;

const std::string kOnChapter5 = "type InputFieldprocurar 5\ntap Button1\nframes 8\n";
const std::string kSearchPanel = kOnChapter5 + "tap Buttonprocurar\nframes 2\n";

TEST(FieldKeys, EditAtTheCaretAndPasteUpToTheLimit) {
  struct Case {
    const char* what;
    std::string script;
    const char* text;
  };
  const Case cases[] = {
      {"left moves the caret back", "type InputFieldprocurar 12\nkey Left\nkey Left\npaste 3\n", "312"},
      {"right moves it on, backspace erases before it",
       "type InputFieldprocurar 12\nkey Home\nkey Right\nkey Backspace\npaste 9\n", "92"},
      {"the caret stops at both ends",
       "type InputFieldprocurar 4\nkey Right\nkey Right\npaste 5\nkey Home\nkey Left\npaste 3\n", "345"},
      {"a paste is cut to the limit of 12", "type InputFieldprocurar 1\npaste 23456789012345678\n", "123456789012"},
      {"a full field takes no more", "type InputFieldprocurar 123456789012\nkey Home\npaste 7\n", "123456789012"},
  };
  for (const Case& c : cases) {
    AppSandbox box;
    RunResult r = box.run(c.script + "dump InputFieldprocurar\npage\n");
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.object("InputFieldprocurar")["inputText"], c.text) << c.what;
    EXPECT_EQ(r.out.back(), R"({"page":"inicio"})") << c.what << ": the arrows did not leave the page";
  }
}

TEST(FieldKeys, EnterPressesTheFieldsOwnButton) {
  struct Case {
    const char* what;
    std::string script;
    int chapter;
  };
  const Case cases[] = {
      {"\"Abrir capítulo\" on the home page", "type InputFieldprocurar 7\nkey Enter\nframes 8\n", 7},
      {"\"Ir\" on the search panel", kSearchPanel + "type InputField 9\nkey Enter\nframes 8\n", 9},
      {"arrows in the search field do not step chapters",
       kSearchPanel + "type InputField 9\nkey Left\nkey Right\nframes 8\n", 5},
      {"arrows without a focused field do", kOnChapter5 + "key Right\nframes 8\n", 6},
  };
  for (const Case& c : cases) {
    AppSandbox box;
    RunResult r = box.run(c.script + "dump Textcomp0\n");
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(c.chapter)) << c.what;
  }
}

// The Enter cases above change chapter or page, which drops the focus
// anyway: here the page stays and the field is still there (the reader's
// search panel only slides away), the button is pressed, and the field lets
// go (the phone's keyboard closes), so what is typed next no longer lands
// in it.
TEST(FieldKeys, EnterLetsTheFieldGoWhereThePageStays) {
  struct Case {
    const char* what;
    std::string open;  // shows the field
    const char* field;
    const char* page;     // where the run stays
    const char* pressed;  // what the field's button changes; "" for a field without one
    const char* left;     // the field's text at the end
  };
  const Case cases[] = {
      {"\"Ir\" on the reader's search panel", kSearchPanel, "InputField", "pagina1", "Textcomp0", ""},
      {"the book search (no button)", "tap ButtonMenu\nframes 30\ntap ButtonBuscar\nframes 2\n", "InputFieldbusca",
       "busca", "", "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppSandbox box;
    const std::string dump = *c.pressed ? "dump " + std::string(c.pressed) + "\n" : "";
    RunResult r = box.run(c.open + "type " + c.field + " 9\nframes 2\n" + dump + "key Enter\nframes 8\n" + dump +
                          "paste 5\nframes 1\ndump " + c.field + "\npage\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.back(), std::string(R"({"page":")") + c.page + "\"}") << "the page stayed";
    if (*c.pressed) {
      const auto shown = r.dumps(c.pressed);
      ASSERT_EQ(shown.size(), 2U);
      EXPECT_NE(shown[0], shown[1]) << "Enter did not press the field's button";
    }
    EXPECT_EQ(r.object(c.field)["inputText"], c.left) << "the field kept the focus after Enter";
  }
}

TEST(FieldKeys, EscLeavesTheFieldFirstThenIsTheBackKey) {
  AppSandbox box;
  // On the home page back quits: the run ends at the second back.
  RunResult r = box.run(
      "type InputFieldprocurar 7\nkey Back\nframes 2\npage\npaste 8\ndump InputFieldprocurar\n"
      "key Back\nframes 2\npage\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // One page line: the first Esc neither quit nor left the page, the
  // second quit before the last line.
  EXPECT_EQ(countLines(r.out, R"({"page":"inicio"})"), 1);
  EXPECT_EQ(r.object("InputFieldprocurar")["inputText"], "7") << "the field had lost the focus";
}

}  // namespace
