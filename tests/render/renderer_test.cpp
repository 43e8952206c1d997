#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/render/render_fixture.h"

namespace {

using eng::render::Framebuffer;
using eng::render::Rgba;
using rendertest::inkBands;
using rendertest::inkPixels;
using rendertest::inkRows;
using rendertest::kBackground;
using rendertest::Scene;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// A full-canvas red panel with a blue 40 x 20 child at its centre.
const char* kNested = R"([
  {"name": "panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
   "image": {"color": [255, 0, 0, 255]},
   "children": [{"name": "child", "rect": {"size": [40, 20]}, "image": {"color": [0, 0, 255, 255]}}]}
])";

TEST(Renderer, DrawsInHierarchyOrderAndSkipsWhatIsHidden) {
  Scene s(kNested);
  const Framebuffer& fb = s.draw();
  ASSERT_EQ(fb.width(), 200);
  ASSERT_EQ(fb.height(), 100);
  EXPECT_EQ(fb.at(100, 50), kBlue);  // the child over its parent
  EXPECT_EQ(fb.at(5, 5), kRed);
  EXPECT_EQ(fb.at(79, 50), kRed);  // just outside the child's 40 units
  EXPECT_EQ(fb.at(80, 50), kBlue);

  s.find("child").setActive(false);
  EXPECT_EQ(s.draw().at(100, 50), kRed);
  s.find("child").setActive(true);
  s.find("panel").setActive(false);  // an inactive parent hides its subtree
  EXPECT_EQ(s.draw().at(100, 50), kBackground);
  s.find("panel").setActive(true);
  s.find("child").get<eng::Image>().setEnabled(false);
  EXPECT_EQ(s.draw().at(100, 50), kRed);
}

TEST(Renderer, CanvasIsYUpAndScalesToDevicePixels) {
  // A 20 x 10 image anchored at the canvas's bottom-left corner.
  Scene s(R"([{"name": "dot", "rect": {"anchorMin": [0, 0], "pivot": [0, 0], "size": [20, 10]},
               "image": {"color": [0, 0, 255, 255]}}])");
  const Framebuffer& fb = s.draw(2);
  ASSERT_EQ(fb.width(), 400);
  ASSERT_EQ(fb.height(), 200);
  EXPECT_EQ(fb.at(0, 199), kBlue);
  EXPECT_EQ(fb.at(39, 180), kBlue);
  EXPECT_EQ(fb.at(40, 199), kBackground);
  EXPECT_EQ(fb.at(0, 179), kBackground);
}

// At a fractional scale the frame is the canvas rounded to whole pixels, so
// its last column and row lie partly outside the canvas. A full-canvas panel
// still covers them wholly (nothing of the clear colour shows through), and
// a panel parked just past the right edge, as a closed side menu is, does
// not reach into them.
TEST(Renderer, TheFramesLastColumnAndRowAreCoveredAtFractionalScales) {
  Scene s(R"([
    {"name": "panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, "image": {"color": [255, 0, 0, 255]}},
    {"name": "parked", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [0, 0.5], "size": [60, 0]},
     "image": {"color": [0, 0, 255, 255]}}
  ])");
  for (float scale : {1.0025f, 0.7525f, 1.337f, 2.625f, 0.546875f}) {
    SCOPED_TRACE(scale);
    const Framebuffer& fb = s.draw(scale);
    ASSERT_EQ(fb.width(), static_cast<int>(std::lround(200 * scale)));
    ASSERT_EQ(fb.height(), static_cast<int>(std::lround(100 * scale)));
    int off = 0;
    for (int y = 0; y < fb.height(); ++y) off += fb.at(fb.width() - 1, y) != kRed;
    for (int x = 0; x < fb.width(); ++x) off += fb.at(x, fb.height() - 1) != kRed;
    EXPECT_EQ(off, 0) << "edge pixels not the panel's red";
  }
}

TEST(Renderer, ScrollViewClipsItsContentToTheViewport) {
  // Viewport: the middle 100 x 40; its content is 180 x 90, sticking out.
  Scene s(R"([
    {"name": "view", "rect": {"size": [100, 40]}, "scrollView": {"content": "content"},
     "children": [{"name": "content", "rect": {"size": [180, 90]}, "image": {"color": [0, 0, 255, 255]},
                   "children": [{"name": "deep", "rect": {"pos": [0, 40], "size": [180, 10]}, "image": {"color": [255, 0, 0, 255]}}]}]},
    {"name": "after", "rect": {"anchorMin": [0, 0], "pivot": [0, 0], "size": [10, 10]}, "image": {"color": [255, 0, 0, 255]}}
  ])");
  const Framebuffer& fb = s.draw();
  EXPECT_EQ(fb.at(100, 55), kBlue);                        // inside the viewport
  const eng::WorldRect deep = s.find("deep").worldRect();  // placed by the layout pass
  const int deepY = 100 - static_cast<int>((deep.y0 + deep.y1) / 2);
  EXPECT_EQ(fb.at(100, deepY), kRed);        // a grandchild, inside
  EXPECT_EQ(fb.at(20, deepY), kBackground);  // and outside
  EXPECT_EQ(fb.at(20, 50), kBackground);     // content outside the viewport
  EXPECT_EQ(fb.at(100, 10), kBackground);
  EXPECT_EQ(fb.at(5, 95), kRed);  // the clip ends with the content's subtree
  // Disabling the scroll view (as the reader does while measuring rows) keeps the mask.
  s.find("view").get<eng::ScrollView>().setEnabled(false);
  EXPECT_EQ(s.draw().at(20, 50), kBackground);
}

TEST(Renderer, ButtonsTintTheirImageByState) {
  Scene s(R"([{"name": "b", "rect": {"size": [40, 40]}, "image": {"color": [200, 100, 50, 255]},
               "button": {"colors": {"normal": [255, 255, 255, 255], "pressed": [128, 128, 128, 255],
                                      "disabled": [255, 255, 255, 128]}}}])");
  auto& b = s.find("b").get<eng::Button>();
  Rgba p = s.draw().at(100, 50);
  EXPECT_EQ(p, (Rgba{200, 100, 50, 255}));
  b.setPressedNow(true);
  p = s.draw().at(100, 50);
  EXPECT_NEAR(p.r, 100, 1);
  EXPECT_NEAR(p.g, 50, 1);
  b.setPressedNow(false);
  b.setInteractable(false);  // half transparent over the background
  p = s.draw().at(100, 50);
  EXPECT_NEAR(p.r, (200 + 16) / 2, 2);
}

std::string wrapPage(const std::string& textProps, int height) {
  return R"([{"name": "label", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "pos": [10, -5], "size": [180, )" +
         std::to_string(height) +
         R"(]}, "text": {"text": "lorem ipsum dolor sit amet, blandit lorem dolor sit lorem ipsum dolor lorem ipsum dolor blandit", "size": 16, "color": [255, 255, 255, 255])" +
         textProps + "}}]";
}

int layoutLines(Scene& s, float width, float size, const std::string& text) {
  eng::text::Fonts& f = s.engine().fonts();
  eng::text::Layout lay;
  f.layout(f.face("DejaVuSans", eng::text::Style::Normal), size, width, text, lay);
  return static_cast<int>(lay.lines.size());
}

TEST(Renderer, TextWrapsAsTheLayoutPassMeasuredIt) {
  // The size fitter gives the label exactly its measured height; every line
  // must then be drawn (none lost to truncation), at every scale and spacing.
  for (float spacing : {1.0f, 1.3f}) {
    Scene s(
        R"([{"name": "label", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "pos": [10, -5], "size": [180, 10]},
                 "sizeFitter": {"vertical": "preferred"},
                 "text": {"text": "lorem ipsum dolor sit amet, blandit lorem dolor sit lorem ipsum dolor lorem ipsum dolor blandit",
                          "size": 16, "color": [255, 255, 255, 255], "lineSpacing": )" +
            std::to_string(spacing) + "}}]",
        "{}", {200, 200});
    const eng::Text& t = s.find("label").get<eng::Text>();
    const int lines = layoutLines(s, 180, 16, t.text());
    ASSERT_GE(lines, 3);
    for (float scale : {1.0f, 2.0f, 2.75f}) {
      s.draw(scale);
      EXPECT_EQ(inkBands(s.frame(), 0, s.frame().width()), lines) << "scale " << scale << " spacing " << spacing;
    }
  }
}

TEST(Renderer, LabelChangedAfterTheLayoutPassIsWrappedAfresh) {
  // The renderer draws the lines the layout pass wrapped only while they
  // are still those of the label's text and width.
  Scene s(
      R"([{"name": "label", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "pos": [10, -5], "size": [180, 10]},
               "sizeFitter": {"vertical": "preferred"},
               "text": {"text": "lorem", "size": 16, "color": [255, 255, 255, 255], "overflow": "overflow"}}])",
      "{}", {200, 200});
  EXPECT_EQ(inkBands(s.draw(), 0, 200), 1);
  eng::Object& o = s.find("label");
  const std::string text =
      "lorem ipsum dolor sit amet, blandit lorem dolor sit lorem ipsum dolor lorem ipsum dolor blandit";
  o.get<eng::Text>().setText(text);  // no layout pass before the draw
  const int lines = layoutLines(s, 180, 16, text);
  ASSERT_GE(lines, 3);
  EXPECT_EQ(inkBands(s.draw(), 0, 200), lines);
  s.engine().layout();
  EXPECT_EQ(inkBands(s.draw(), 0, 200), lines);
  o.setSize(eng::Vec2{120, o.size().y});
  const int narrower = layoutLines(s, 120, 16, text);
  ASSERT_GT(narrower, lines);
  EXPECT_EQ(inkBands(s.draw(), 0, 200), narrower);
}

int partialPixels(const Framebuffer& fb) {
  int n = 0;
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x) {
      const Rgba p = fb.at(x, y);
      n += !(p == kBackground) && p.r < 250;
    }
  return n;
}

TEST(Renderer, GlyphsAreRasterisedAtDevicePixelSize) {
  Scene s(wrapPage("", 90), "{}", {200, 100});
  s.draw(1);
  const std::vector<int> rows1 = inkRows(s.frame(), 0, 200);
  const int edge1 = partialPixels(s.frame());
  s.draw(3);
  const std::vector<int> rows3 = inkRows(s.frame(), 0, 600);
  const int edge3 = partialPixels(s.frame());
  ASSERT_FALSE(rows1.empty());
  EXPECT_NEAR(static_cast<double>(rows3.back() - rows3.front()) / (rows1.back() - rows1.front()), 3.0, 0.15);
  // Sharp glyphs at three times the pixels have about three times the
  // anti-aliased edge pixels (the outline's length); an enlarged 1x image
  // would have nine times as many.
  EXPECT_LT(static_cast<double>(edge3) / edge1, 5.0);
  EXPECT_GT(static_cast<double>(edge3) / edge1, 1.5);
}

TEST(Renderer, TruncateDropsLinesThatDoNotFitAndOverflowKeepsThem) {
  Scene probe(wrapPage("", 90));
  const int lines = layoutLines(probe, 180, 16, probe.find("label").get<eng::Text>().text());
  ASSERT_GE(lines, 3);
  const float lineH =
      probe.engine().fonts().lineHeight(probe.engine().fonts().face("DejaVuSans", eng::text::Style::Normal), 16);
  const int twoLines = static_cast<int>(lineH * 2.5f);
  Scene cut(wrapPage("", twoLines), "{}", {200, 200});
  cut.draw();
  EXPECT_EQ(inkBands(cut.frame(), 0, 200), 2);
  Scene over(wrapPage(R"(, "overflow": "overflow")", twoLines), "{}", {200, 200});
  over.draw();
  EXPECT_EQ(inkBands(over.frame(), 0, 200), lines);
}

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

Box inkBox(const Framebuffer& fb) {
  Box b;
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x)
      if (!(fb.at(x, y) == kBackground)) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

TEST(Renderer, AlignmentPlacesTheBlockInItsRect) {
  // Rect: x 20..180, y (device) 10..90 on a 200 x 100 canvas.
  const char* names[] = {"upperLeft",   "upperCenter", "upperRight",  "middleLeft", "middleCenter",
                         "middleRight", "lowerLeft",   "lowerCenter", "lowerRight"};
  for (int i = 0; i < 9; ++i) {
    for (const char* kind : {"text", "richText"}) {
      Scene s(std::string(R"([{"name": "l", "rect": {"size": [160, 80]}, ")") + kind +
              R"(": {"text": "Hd", "size": 20, "color": [255, 255, 255, 255], "align": ")" + names[i] + "\"}}]");
      const Box b = inkBox(s.draw());
      ASSERT_GE(b.x1, 0) << names[i];
      const int h = i % 3, v = i / 3;
      SCOPED_TRACE(std::string(kind) + " " + names[i]);
      if (h == 0) {
        EXPECT_NEAR(b.x0, 21, 2);
      }
      if (h == 1) {
        EXPECT_NEAR((b.x0 + b.x1) / 2.0, 100, 2);
      }
      if (h == 2) {
        EXPECT_NEAR(b.x1, 178, 2);
      }
      // The line box includes the font's ascent and descent, so ink sits a
      // few pixels inside it.
      if (v == 0) {
        EXPECT_NEAR(b.y0, 14, 3);
      }
      if (v == 1) {
        EXPECT_NEAR((b.y0 + b.y1) / 2.0, 48, 3);
      }
      if (v == 2) {
        EXPECT_NEAR(b.y1, 84, 3);
      }
    }
  }
}

TEST(Renderer, FontMaterialsGiveFaceOutlineAndShadow) {
  const char* assets = R"({"fonts": {"title": {"family": "DejaVuSans", "style": "bold"}},
    "materials": {"red": {"face": [255, 0, 0, 255]},
                  "outlined": {"face": [255, 255, 255, 255], "outline": [0, 255, 0, 255], "outlineWidth": 3},
                  "shadowed": {"face": [255, 255, 255, 255], "shadow": [0, 0, 255, 255], "shadowOffset": [6, -6]}}})";
  auto count = [](const Framebuffer& fb, auto pred) {
    int n = 0;
    for (int y = 0; y < fb.height(); ++y)
      for (int x = 0; x < fb.width(); ++x) n += pred(fb.at(x, y));
    return n;
  };
  auto page = [](const char* material) {
    return std::string(R"([{"name": "t", "rect": {"size": [180, 80]}, "richText": {"text": "HI", "size": 50,
             "fontAsset": "title", "color": [255, 255, 128, 255], "fontMaterial": ")") +
           material + "\"}}]";
  };
  Scene red(page("red"), assets);
  // The face colour multiplies the label colour: yellowish white x red = red.
  EXPECT_GT(count(red.draw(), [](Rgba p) { return p == Rgba{255, 0, 0, 255}; }), 200);
  EXPECT_EQ(count(red.frame(), [](Rgba p) { return p.g > 40; }), 0);

  Scene outlined(page("outlined"), assets);
  const Framebuffer& o = outlined.draw();
  const int green = count(o, [](Rgba p) { return p == Rgba{0, 255, 0, 255}; });
  const int face = count(o, [](Rgba p) { return p == Rgba{255, 255, 128, 255}; });
  EXPECT_GT(green, 150);
  EXPECT_GT(face, 200);  // the face is drawn over its outline

  Scene shadowed(page("shadowed"), assets);
  const Framebuffer& sh = shadowed.draw();
  const Box faceBox = inkBox(red.frame());
  Box blue;
  for (int y = 0; y < sh.height(); ++y)
    for (int x = 0; x < sh.width(); ++x)
      if (sh.at(x, y) == Rgba{0, 0, 255, 255}) {
        blue.x1 = std::max(blue.x1, x);
        blue.y1 = std::max(blue.y1, y);
      }
  // Offset (6, -6) in canvas units (y up) is 6 px right and 6 px down.
  EXPECT_NEAR(blue.x1 - faceBox.x1, 6, 1);
  EXPECT_NEAR(blue.y1 - faceBox.y1, 6, 1);
}

TEST(Renderer, SpritesAreDrawnFromTheirShapes) {
  const char* assets = R"({"sprites": {"dot": {"shape": "circle"}, "card": {"shape": "rounded", "radius": 15},
                                       "chev": {"shape": "icon:right"}}})";
  Scene s(R"([
    {"name": "a", "rect": {"pos": [-60, 0], "size": [60, 60]}, "image": {"color": [255, 0, 0, 255], "sprite": "dot"}},
    {"name": "b", "rect": {"pos": [10, 0], "size": [60, 60]}, "spriteRenderer": {"color": [0, 0, 255, 255], "sprite": "card"}},
    {"name": "c", "rect": {"pos": [75, 0], "size": [40, 40]}, "image": {"color": [255, 255, 255, 255], "sprite": "chev"}}
  ])",
          assets);
  const Framebuffer& fb = s.draw();
  EXPECT_EQ(fb.at(40, 50), kRed);         // circle centre
  EXPECT_EQ(fb.at(12, 22), kBackground);  // its bounding box corner
  EXPECT_EQ(fb.at(110, 50), kBlue);
  EXPECT_EQ(fb.at(81, 21), kBackground);  // rounded corner
  EXPECT_EQ(fb.at(110, 21), kBlue);       // straight top edge
  const int chevron = inkPixels(fb, 155, 30, 195, 70);
  EXPECT_GT(chevron, 60);
  EXPECT_LT(chevron, 800);  // a stroke, not a filled square
}

TEST(Renderer, CardsTakeAShadowAndABorder) {
  const char* assets =
      R"({"sprites": {"card": {"shape": "rounded", "radius": 10, "border": 4, "borderColor": [0, 255, 0, 255],
                                                "shadow": {"color": [0, 0, 0, 255], "offset": [0, -20], "blur": 6}}}})";
  Scene s(R"([{"name": "c", "rect": {"size": [100, 40]}, "image": {"color": [0, 0, 255, 255], "sprite": "card"}}])",
          assets);
  const Framebuffer& fb = s.draw();
  // Card: x 50..150, device y 30..70; the shadow is the same shape 20 lower.
  EXPECT_EQ(fb.at(100, 50), kBlue);
  EXPECT_EQ(fb.at(100, 31), (Rgba{0, 255, 0, 255}));  // border inside the edge
  EXPECT_EQ(fb.at(52, 50), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(fb.at(100, 80).r, 0);  // shadow below the card, darker than the background
  EXPECT_LT(fb.at(100, 80).g, kBackground.g);
  EXPECT_EQ(fb.at(100, 20), kBackground);  // nothing above it
  // A fading card fades its shadow and border too.
  s.find("c").get<eng::Image>().setColor(eng::Color{0, 0, 255, 0});
  EXPECT_EQ(inkPixels(s.draw(), 0, 0, 200, 100), 0);
}

TEST(Renderer, DrawsOnlyWhenSomethingDrawnChanged) {
  Scene s(
      R"([{"name": "field", "rect": {"size": [160, 40]}, "image": {"color": [40, 40, 40, 255]}, "inputField": {"textComponent": "shown"},
               "children": [{"name": "shown", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-10, 0]},
                             "text": {"text": "", "size": 20, "color": [255, 255, 255, 255], "align": "middleLeft"}}]}])");
  eng::render::Renderer r;
  Framebuffer fb;
  const eng::render::DrawOptions opts{1, true, kBackground};
  EXPECT_TRUE(r.drawIfChanged(s.engine(), fb, opts));
  fb.pixels()[0] = 0x01020304;  // a marker a redraw would overwrite
  EXPECT_FALSE(r.drawIfChanged(s.engine(), fb, opts));
  // Themes write the same colours every tick: still nothing to draw.
  s.find("field").get<eng::Image>().setColor(eng::Color{40, 40, 40, 255});
  s.engine().frame(0.016f);
  EXPECT_FALSE(r.drawIfChanged(s.engine(), fb, opts));
  EXPECT_EQ(fb.pixels()[0], 0x01020304u);
  s.find("field").get<eng::Image>().setColor(eng::Color{50, 40, 40, 255});
  EXPECT_TRUE(r.drawIfChanged(s.engine(), fb, opts));

  // Focus the field with a tap: the caret shows and blinks.
  eng::FrameInput tap;
  tap.pointer = {{eng::PointerEvent::Kind::Down, {100, 50}}, {eng::PointerEvent::Kind::Up, {100, 50}}};
  s.engine().frame(0.016f, tap);
  s.engine().frame(0.016f);  // a release that came with its press lands a frame later
  ASSERT_NE(s.engine().focusedField(), nullptr);
  EXPECT_TRUE(r.drawIfChanged(s.engine(), fb, opts));
  auto bright = [&fb](int x0, int x1) {
    int n = 0;
    for (int y = 30; y < 70; ++y)
      for (int x = x0; x < x1; ++x) n += fb.at(x, y).r > 150;
    return n;
  };
  const int withCaret = bright(20, 40);
  EXPECT_FALSE(r.drawIfChanged(s.engine(), fb, opts));
  EXPECT_TRUE(r.drawIfChanged(s.engine(), fb, eng::render::DrawOptions{1, false, kBackground}));
  const int withoutCaret = bright(20, 40);
  EXPECT_GT(withCaret, withoutCaret);
  // Typing moves the caret after the text.
  eng::FrameInput typed;
  typed.typed = "12";
  s.engine().frame(0.016f, typed);
  EXPECT_TRUE(r.drawIfChanged(s.engine(), fb, opts));
  EXPECT_EQ(bright(20, 25), 0);
  EXPECT_GT(bright(25, 60), withCaret);  // the digits and the caret after them
}

}  // namespace

namespace {

// Columns (x) holding a pixel of exactly that colour, and the rows.
std::pair<std::vector<int>, std::vector<int>> spotsOf(const Framebuffer& fb, Rgba c) {
  std::vector<int> xs, ys;
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x)
      if (fb.at(x, y) == c) {
        xs.push_back(x);
        ys.push_back(y);
      }
  return {xs, ys};
}

}  // namespace

TEST(Renderer, MarkedStretchesOfATextLieUnderTheirWords) {
  // Two lines: "aaaa bbbb" wraps before "cccc dddd" at this width.
  Scene s(R"([{"name": "t", "rect": {"size": [120, 80]},
               "text": {"text": "aaaa bbbb cccc dddd", "size": 20, "color": [255, 255, 255, 255]}}])");
  constexpr Rgba kGreen{0, 200, 0, 255};
  auto& t = s.find("t").get<eng::Text>();
  t.setMarkColor({0, 200, 0, 255});
  EXPECT_TRUE(spotsOf(s.draw(), kGreen).first.empty()) << "no marks, no highlight";

  t.setMarks({{5, 9}});  // "bbbb"
  const eng::WorldRect r = s.find("t").worldRect();
  const eng::text::FaceId face = s.engine().fonts().face("DejaVuSans", eng::text::Style::Normal);
  const float from = r.x0 + s.engine().fonts().measureWidth(face, 20, "aaaa ");
  const float to = r.x0 + s.engine().fonts().measureWidth(face, 20, "aaaa bbbb");
  auto [xs, ys] = spotsOf(s.draw(), kGreen);
  ASSERT_FALSE(xs.empty());
  EXPECT_GE(*std::min_element(xs.begin(), xs.end()), static_cast<int>(from) - 1);
  EXPECT_LE(*std::max_element(xs.begin(), xs.end()), static_cast<int>(to) + 1);
  EXPECT_GT(*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()), (to - from) * 0.6f)
      << "the highlight covers the word, the glyphs stay drawn over it";

  t.setMarks({{5, 14}});  // "bbbb cccc": across the wrap, on both lines
  auto [xs2, ys2] = spotsOf(s.draw(), kGreen);
  ASSERT_FALSE(ys2.empty());
  EXPECT_GT(*std::max_element(ys2.begin(), ys2.end()) - *std::min_element(ys2.begin(), ys2.end()), 20);
  EXPECT_LE(*std::min_element(xs2.begin(), xs2.end()), static_cast<int>(r.x0) + 1) << "cccc starts the second line";
}

// A verse of a few hundred thousand characters with a mark on every word
// (a search for a common word): only the lines that reach the frame place
// their marks, each walked once, so the work does not grow with the verse.
TEST(Renderer, MarksOfAVeryLongTextAreMeasuredOnlyOnTheLinesInView) {
  std::string verse;
  std::vector<eng::TextRange> marks;
  for (int i = 0; i < 30000; ++i) {
    marks.push_back({static_cast<uint32_t>(verse.size()), static_cast<uint32_t>(verse.size() + 7)});
    verse += "palavra ";
  }
  Scene s(R"([{"name": "t", "rect": {"size": [200, 100]},
               "text": {"size": 20, "color": [255, 255, 255, 255], "overflow": "overflow"}}])");
  auto& t = s.find("t").get<eng::Text>();
  t.setText(verse);
  t.setMarkColor({0, 200, 0, 255});
  t.setMarks(marks);
  s.draw();
  const size_t walked = s.renderer().lastStats().markBytes;
  // About four lines of 20 units reach the 100 units of the frame, each
  // shorter than the 200 units of its width.
  EXPECT_GT(walked, 0u);
  EXPECT_LT(walked, 16 * 24u) << "of " << verse.size() << " bytes";
  constexpr Rgba kGreen{0, 200, 0, 255};
  EXPECT_FALSE(spotsOf(s.frame(), kGreen).first.empty()) << "the marks in view are drawn";
}

namespace {

// Sizes, scales and places far beyond any frame: every step to a pixel
// saturates, so each draws what reaches the frame, or nothing, without
// overflowing (the sanitizers stop the test on an overflow). The blue dot
// drawn last shows the frame went through.
TEST(Renderer, HugeSizesAndGeometryDrawWithoutOverflow) {
  const std::string longText(120, 'W');
  auto label = [&](const std::string& size, const std::string& rect, const char* material = nullptr,
                   const std::string& ownText = "") {
    const std::string& text = ownText.empty() ? longText : ownText;
    const std::string kind = material ? "richText" : "text";
    const std::string look =
        material ? R"(, "fontAsset": "plain", "fontMaterial": ")" + std::string(material) + "\"" : "";
    return R"({"name": "big", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], )" + rect +
           R"(}, ")" + kind + R"(": {"text": ")" + text + R"(", "size": )" + size +
           R"(, "overflow": "overflow", "color": [255, 255, 255, 255])" + look + "}}";
  };
  auto image = [](const std::string& rect) {
    return R"({"name": "big", "rect": {)" + rect + R"(}, "image": {"color": [255, 0, 0, 255]}})";
  };
  const std::string box = R"("pos": [10, -5], "size": [180, 90])";
  struct Case {
    const char* what;
    std::string object;
    int fontSize;    // what a plain label holds (0: not a plain label)
    bool redCorner;  // (2, 2) covered by the red image
  } cases[] = {
      {"a stored reader size", label("30000000", box), 30000000, false},
      {"the largest int size", label("2147483647", box), INT_MAX, false},
      {"a design size past the int range", label("1e10", box), INT_MAX, false},
      {"a negative one", label("-1e10", box), INT_MIN, false},
      // Small glyphs: an outline grown around a glyph at the largest size takes long.
      {"a huge size with an outline and a shadow", label("30000000", box, "edged", std::string(60, '.')), 0, false},
      {"an outline and a shadow offset past the int range", label("16", box, "wild"), 0, false},
      {"a label scaled up", label("16", box + R"(, "scale": [1e10, 1e10])"), 16, false},
      {"a label far away", label("16", R"("pos": [1e10, -1e10], "size": [180, 90])"), 16, false},
      {"a huge rect", label("16", R"("pos": [10, -5], "size": [1e10, 1e10])"), 16, false},
      {"an image past every edge", image(R"("size": [1e10, 1e10])"), 0, true},
      {"an image scaled past them", image(R"("size": [10, 10], "scale": [3e9, 3e9])"), 0, true},
      {"an image out beyond 2^31", image(R"("pos": [3e9, 3e9], "size": [1e10, 10])"), 0, false},
      {"an image of negative size", image(R"("size": [-1e10, -1e10])"), 0, false},
  };
  const std::string assets = R"({"fonts": {"plain": {"family": "DejaVuSans"}},
    "materials": {"edged": {"outline": [0, 255, 0, 255], "outlineWidth": 3, "shadow": [0, 0, 0, 255], "shadowOffset": [6, -6]},
                  "wild": {"outline": [0, 255, 0, 255], "outlineWidth": 1e10, "shadow": [0, 0, 0, 255],
                           "shadowOffset": [1e10, -1e10]}}})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s("[" + c.object + R"(, {"name": "dot", "rect": {"size": [4, 4]}, "image": {"color": [0, 0, 255, 255]}}])",
            assets);
    if (c.fontSize != 0) {
      EXPECT_EQ(s.find("big").get<eng::Text>().fontSize(), c.fontSize);
    }
    for (float scale : {1.0f, 3.0f}) {
      const Framebuffer& fb = s.draw(scale);
      EXPECT_EQ(fb.at(fb.width() / 2, fb.height() / 2), kBlue) << "scale " << scale;
      if (c.redCorner) {
        EXPECT_EQ(fb.at(2, 2), kRed) << "scale " << scale;
      }
    }
  }
}

}  // namespace
