// The multi-line input field: key sequences and pastes give the text and
// the caret a text box gives (Enter is a new line, Up and Down move by the
// wrapped lines and keep their column, Home and End stay on the caret's
// line), a tap puts the caret where it lands, and the field's own scroll view
// follows the caret through text longer than the box. A one-line field keeps
// its ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace {

using testsupport::EngineFixture;

constexpr float kDt = 1.0f / 60;

// A box of 400 x 100 in the middle of the 800 x 1280 canvas (x 200..600,
// y 590..690), its text label growing to its lines inside its scroll view.
std::string pageWith(bool multiLine) {
  return std::string(R"({"page": "p", "objects": [
    {"name": "nota", "rect": {"size": [400, 100]}, "image": {},
     "inputField": {"textComponent": "notatexto", "multiLine": )") +
         (multiLine ? "true" : "false") + R"(},
     "scrollView": {"content": "notatexto", "verticalScrollbar": "notabarra", "movement": "clamped"},
     "children": [{"name": "notatexto", "rect": {"size": [400, 30]},
                   "text": {"text": "", "font": "Sans", "size": 20, "raycast": false},
                   "sizeFitter": {"vertical": "preferred"}}]},
    {"name": "notabarra", "rect": {"size": [10, 100], "pos": [250, 0]}, "scrollbar": {"value": 1}}]})";
}

constexpr eng::Vec2 kBox{400, 640};
constexpr float kBoxTop = 690;

struct Field : EngineFixture {
  explicit Field(bool multiLine = true) {
    page(pageWith(multiLine));
    engine->startOn("p");
    tap(kBox);
  }
  eng::InputField& field() { return engine->find("nota").get<eng::InputField>(); }
  float bar() { return engine->find("notabarra").get<eng::Scrollbar>().value(); }
  void tap(eng::Vec2 at) {
    for (auto kind : {eng::PointerEvent::Kind::Down, eng::PointerEvent::Kind::Up}) {
      eng::FrameInput in;
      in.pointer.push_back({kind, at});
      engine->frame(kDt, in);
    }
  }
  // "<Name>" is a key, anything else text arriving in one frame (a paste).
  void play(const std::vector<std::string>& steps) {
    static const std::pair<const char*, eng::Key> keys[] = {
        {"<Enter>", eng::Key::Enter}, {"<Backspace>", eng::Key::Backspace},
        {"<Left>", eng::Key::Left},   {"<Right>", eng::Key::Right},
        {"<Up>", eng::Key::Up},       {"<Down>", eng::Key::Down},
        {"<Home>", eng::Key::Home},   {"<End>", eng::Key::End}};
    for (const std::string& s : steps) {
      eng::FrameInput in;
      bool isKey = false;
      for (const auto& [name, k] : keys)
        if (s == name) {
          in.keys.push_back(k);
          isKey = true;
        }
      if (!isKey) in.typed = s;
      engine->frame(kDt, in);
    }
  }
  float pitch() {
    eng::Engine& e = *engine;
    return e.fonts().lineHeight(e.fonts().face("DejaVuSans", eng::text::Style::Normal), 20);
  }
};

TEST(MultiLineField, KeySequencesGiveTextAndCaret) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::string text;
    size_t caret;
  };
  const Case cases[] = {
      {"Enter starts a new line", {"ab", "<Enter>", "cd"}, "ab\ncd", 5},
      {"Backspace at a line's start joins it to the line above", {"ab", "<Enter>", "<Backspace>", "c"}, "abc", 3},
      {"Left crosses a line break", {"a", "<Enter>", "b", "<Left>", "<Left>", "X"}, "aX\nb", 2},
      {"Up lands at the nearest place of a shorter line", {"abc", "<Enter>", "defgh", "<Up>", "X"}, "abcX\ndefgh", 4},
      {"Up keeps its column through a short line",
       {"abcdef", "<Enter>", "ab", "<Enter>", "abcdef", "<Up>", "<Up>", "X"},
       "abcdefX\nab\nabcdef",
       7},
      {"Down from a line's start", {"abcd", "<Enter>", "ef", "<Up>", "<Home>", "<Down>", "X"}, "abcd\nXef", 6},
      {"Up on the first line goes to the start", {"abc", "<Up>", "X"}, "Xabc", 1},
      {"Down on the last line goes to the end", {"abc", "<Left>", "<Left>", "<Down>", "X"}, "abcX", 4},
      {"Home and End keep to the caret's line", {"ab", "<Enter>", "cd", "<Up>", "<Home>", "<End>", "X"}, "abX\ncd", 3},
      {"a paste keeps its line breaks, \\r\\n and \\r as one", {"a\r\nb\rc\n"}, "a\nb\nc\n", 6},
      {"a paste drops other control characters",
       {"a\tb\x01"
        "c"},
       "abc",
       3},
      {"a break typed inside a line splits it", {"abcd", "<Left>", "<Left>", "<Enter>"}, "ab\ncd", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field f;
    f.play(c.steps);
    EXPECT_EQ(f.field().text(), c.text);
    EXPECT_EQ(f.field().caret(), c.caret);
  }
}

TEST(MultiLineField, UpAndDownFollowTheWrappedLines) {
  Field f;
  std::string words;
  for (int i = 0; i < 30; ++i) words += "palavra ";
  f.play({words});
  const size_t end = f.field().text().size();
  f.play({"<Up>"});
  const size_t up = f.field().caret();
  EXPECT_GT(up, 0u) << "one wrapped line up, not the text's start";
  EXPECT_LT(up, end);
  EXPECT_EQ(f.field().text().find('\n'), std::string::npos) << "wrapping adds no line breaks";
  f.play({"<Down>"});
  EXPECT_EQ(f.field().caret(), end);
}

TEST(MultiLineField, ATapPutsTheCaretWhereItLands) {
  struct Case {
    const char* what;
    const char* leftOfTap;  // the part of the line left of the tap; null: far right
    float linesDown;        // from the box's top, in line heights
    size_t caret;
  };
  const Case cases[] = {
      {"the start of the second line", "", 1.5f, 3},
      {"past the end of the first line", nullptr, 0.5f, 2},
      {"between the letters of the third line", "e", 2.5f, 7},
      {"below the text: its last line", nullptr, 3.5f, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field f;
    f.play({"ab\ncd\nef"});
    eng::text::Fonts& fonts = f.engine->fonts();
    const float x = c.leftOfTap
                        ? 201 + fonts.measureWidth(fonts.face("DejaVuSans", eng::text::Style::Normal), 20, c.leftOfTap)
                        : 590;
    f.tap({x, kBoxTop - c.linesDown * f.pitch()});
    EXPECT_EQ(f.field().caret(), c.caret);
  }
}

TEST(MultiLineField, ItsScrollViewFollowsTheCaretThroughALongText) {
  Field f;
  std::string lines;
  for (int i = 1; i <= 12; ++i) lines += std::to_string(i) + "\n";
  f.play({lines});
  EXPECT_FLOAT_EQ(f.bar(), 0) << "typing at the end shows the end";
  std::vector<std::string> ups(12, "<Up>");
  f.play(ups);
  EXPECT_EQ(f.field().caret(), 0u);
  EXPECT_FLOAT_EQ(f.bar(), 1) << "the first line in view again";
  // A scroll of its own (the wheel) stays where it is put until the caret moves.
  eng::FrameInput wheel;
  wheel.wheel = -2;
  wheel.wheelPos = kBox;
  f.engine->frame(kDt, wheel);
  const float scrolled = f.bar();
  EXPECT_LT(scrolled, 1);
  f.engine->frame(kDt);
  EXPECT_FLOAT_EQ(f.bar(), scrolled);
  f.play({"<Right>"});
  EXPECT_FLOAT_EQ(f.bar(), 1) << "the caret's line brought back into view";
}

TEST(MultiLineField, AOneLineFieldKeepsItsWays) {
  Field f(false);
  f.play({"ab", "<Enter>"});
  EXPECT_FALSE(f.field().focused()) << "Enter lets a one-line field go";
  f.tap(kBox);
  f.play({"<End>", "c\nd", "<Home>", "X"});
  EXPECT_EQ(f.field().text(), "Xabcd");
}

}  // namespace
