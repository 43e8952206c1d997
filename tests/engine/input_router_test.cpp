// Handles to objects that go, and the input router that holds them: a press
// or a focus on an object destroyed in the meantime is let go, and typed text
// and backspace step by whole characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace {

using testsupport::EngineFixture;

constexpr float kDt = 1.0f / 60;

TEST(Handles, ReadEmptyOnceTheObjectIsGoneAndNeverMatchALaterObject) {
  EngineFixture f;
  eng::Engine& e = *f.engine;
  eng::Object& a = e.create("a");
  const uint32_t slot = a.slotId().index;
  eng::ObjectHandle h = a;
  eng::Handle<eng::Text> label = &a.add<eng::Text>();
  EXPECT_FALSE(eng::ObjectHandle().expired()) << "an empty handle was never set";

  e.destroy(a);
  EXPECT_EQ(h.get(), &a) << "destroyed objects stay until the frame ends";
  e.frame(kDt);
  EXPECT_EQ(h.get(), nullptr);
  EXPECT_EQ(label.get(), nullptr);
  EXPECT_TRUE(h.expired());
  EXPECT_THROW(h->name(), eng::StepAbort);
  EXPECT_THROW(label->text(), eng::StepAbort);

  // The next object takes the freed slot; the old handle still reads empty.
  eng::Object& b = e.create("b");
  ASSERT_EQ(b.slotId().index, slot) << "the case needs the slot reused";
  EXPECT_EQ(h.get(), nullptr);
  EXPECT_EQ(eng::ObjectHandle(b).get(), &b);
}

// A button at the top, a scroll view in the middle (its bar beside it) and an
// input field at the bottom. Canvas 800 x 1280, y up.
const char* kPage = R"({"page": "p", "objects": [
    {"name": "button", "rect": {"size": [200, 100], "pos": [0, 400]}, "image": {}, "button": {}},
    {"name": "list", "rect": {"size": [400, 400], "pos": [0, -200]}, "image": {},
     "scrollView": {"content": "body", "verticalScrollbar": "bar"},
     "children": [{"name": "body", "rect": {"size": [400, 1200]}, "image": {}}]},
    {"name": "bar", "rect": {"size": [20, 400], "pos": [300, -200]}, "scrollbar": {"value": 1}},
    {"name": "field", "rect": {"size": [300, 60], "pos": [0, -500]}, "image": {}, "inputField": {}}]})";

constexpr eng::Vec2 kButton{400, 1040}, kList{400, 440}, kField{400, 140};

struct Page : EngineFixture {
  Page() {
    page(kPage);
    engine->startOn("p");
  }
  void pointer(eng::PointerEvent::Kind kind, eng::Vec2 at) {
    eng::FrameInput in;
    in.pointer.push_back({kind, at});
    engine->frame(kDt, in);
  }
  void tap(eng::Vec2 at) {
    pointer(eng::PointerEvent::Kind::Down, at);
    pointer(eng::PointerEvent::Kind::Up, at);
  }
};

TEST(InputRouter, APressOnAnObjectThatGoesIsLetGo) {
  struct Case {
    const char* gone;  // destroyed after the press; empty: none
    eng::Vec2 at;      // where the press starts; it drags 100 up and lets go
    float barAfter;    // -1: the bar is gone
    int clicks;
  };
  const std::vector<Case> cases = {
      {"", kList, 0.875f, 0},  // 100 of 800 overflow
      {"list", kList, 1, 0},   // the dragged view goes: the press is dropped
      {"bar", kList, -1, 0},   // the view stays, its bar goes: nothing to move
      {"", kButton, 1, 1},    {"button", kButton, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gone) + " pressed at y " + std::to_string(c.at.y));
    Page p;
    eng::Engine& e = *p.engine;
    int clicks = 0;
    e.find("button").get<eng::Button>().addListener([&] { ++clicks; });
    p.pointer(eng::PointerEvent::Kind::Down, c.at);
    if (*c.gone) e.destroy(e.find(c.gone));
    e.frame(kDt);
    const eng::Vec2 above{c.at.x, c.at.y + 100};
    // Off a scroll view a move is no drag: the button is let go where pressed.
    const bool onButton = c.at.y == kButton.y;
    p.pointer(eng::PointerEvent::Kind::Move, above);
    p.pointer(eng::PointerEvent::Kind::Up, onButton ? c.at : above);
    EXPECT_EQ(clicks, c.clicks);
    if (c.barAfter < 0) {
      EXPECT_EQ(e.tryFind("bar"), nullptr);
      EXPECT_EQ(e.find("list").get<eng::ScrollView>().verticalScrollbar.get(), nullptr);
    } else {
      EXPECT_FLOAT_EQ(e.find("bar").get<eng::Scrollbar>().value(), c.barAfter);
    }
    EXPECT_TRUE(e.diagnostics().lines().empty()) << e.diagnostics().lines().front();
  }
}

TEST(InputRouter, AFocusedFieldThatGoesLeavesNoFocus) {
  Page p;
  eng::Engine& e = *p.engine;
  p.tap(kField);
  ASSERT_EQ(e.focusedField(), e.find("field").tryGet<eng::InputField>());
  e.destroy(e.find("field"));
  e.frame(kDt);
  EXPECT_EQ(e.focusedField(), nullptr);
  eng::FrameInput typing;
  typing.typed = "a";
  typing.keys = {eng::Key::Backspace, eng::Key::Enter};
  e.frame(kDt, typing);  // reaches no field (and touches no freed one)
  EXPECT_EQ(e.focusedField(), nullptr);
}

TEST(InputRouter, TypingAndBackspaceStepByWholeCharacters) {
  struct Case {
    const char* typed;
    int limit;
    int backspaces;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0, 0, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 3, 0, "a\xC3\xA9\xE2\x82\xAC"},  // cut after three
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0, 1, "a\xC3\xA9\xE2\x82\xAC"},
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0, 3, "a"},
      {"a\xE2\x82", 0, 1, "a"},  // a cut-off sequence is one character
      {"ab\x80", 0, 1, "ab"},    // so is a stray continuation byte
      {"ab\x80", 2, 0, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " limit " + std::to_string(c.limit));
    Page p;
    eng::Engine& e = *p.engine;
    e.find("field").get<eng::InputField>().characterLimit = c.limit;
    p.tap(kField);
    // Keys come before text within a frame: type in one, erase in the next.
    eng::FrameInput typing, erasing;
    typing.typed = c.typed;
    erasing.keys.assign(static_cast<size_t>(c.backspaces), eng::Key::Backspace);
    e.frame(kDt, typing);
    e.frame(kDt, erasing);
    EXPECT_EQ(e.find("field").get<eng::InputField>().text(), c.expected);
  }
}

}  // namespace
