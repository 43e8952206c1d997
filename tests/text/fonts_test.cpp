/*
 * Tests font loading, measuring, line wrapping and glyph bitmaps against the DejaVu files in
 * ENG_DEFAULT_FONT_DIR. Exact numbers come from the mono face at size 2048, where one font unit is
 * one unit of width. The proportional faces are checked mainly by relations: layout(),
 * measureHeight(), measureWidth() and forEachGlyph() have to agree with each other. FontFilesTest
 * works in a scratch directory to try missing and damaged files.
 */
#include "engine/text/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/text/utf8.h"

namespace {

using eng::text::FaceId;
using eng::text::Fonts;
using eng::text::Layout;
using eng::text::Style;

namespace fs = std::filesystem;

// Counts decoder steps, so invalid bytes count once per replacement: "\xFF\xFE" gives 2. next()
// moves `i` itself, which is why the loop only advances `n`.
size_t codepoints(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) eng::text::utf8::next(s, i);
  return n;
}

// A line holds byte offsets with `end` exclusive, so `text` must be the very string that was laid
// out.
std::vector<std::string> lineTexts(std::string_view text, const Layout& layout) {
  std::vector<std::string> out;
  for (const auto& line : layout.lines) out.emplace_back(text.substr(line.begin, line.end - line.begin));
  return out;
}

// Made-up Portuguese-looking text: accents, cedillas, typographic quotes.
std::vector<std::string> sampleTexts() {
  // Tests pick [1] and [6] by position, so new texts belong at the end. Entry [1] must stay free
  // of newlines, because one test expects it to fit on a single line.
  return {
      "Então o povo partiu das tendas para passar o rio, e os sacerdotes levavam a arca diante do povo.\n",
      "Lórem ípsum dolôr sït amét, consectêtur adipíscing ëlit; sed dó eiúsmod “tempôr” incidídunt ut "
      "labóre et dolóre magnã aliquã. Ut ênim ad mínim veniãm, quis nostrúd exercitação ullamcô.",
      "Palavrasemnenhumespaçoquenãocabemnumalinhasóeprecisamserpartidasentreletras",
      "curto",
      "A\nB\n\nC",
      "  recuo inicial e    espaços    repetidos   \n",
      "Vã “aspas” ‘simples’ — travessão… e reticências, AVATAR Tô Yá WAVE.",
      "\xFF\xFE bytes inválidos \xE2\x82 no meio \xC0\xAF do texto",
      "",
      "\n",
  };
}

const std::string kFontDir = ENG_DEFAULT_FONT_DIR;

class FontsTest : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialised in declaration order, and the faces below
  // are loaded from it. Each test gets a new fixture, so nothing cached carries over.
  Fonts fonts{{kFontDir}};
  FaceId sans = fonts.face("DejaVuSans", Style::Normal);
  FaceId bold = fonts.face("DejaVuSans", Style::Bold);
  FaceId mono = fonts.face("DejaVuSansMono", Style::Normal);
};

// Dividing by the size gives the share of an em: ascent plus depth is 1901 + 483 = 2384 units, or
// 2384 / 2048 of the size.
TEST_F(FontsTest, MetricsFollowTheEmSize) {
  // DejaVu Sans: ascent 1901, descent -483, no line gap, 2048 units per em.
  EXPECT_NEAR(fonts.lineHeight(sans, 100) / 100, 2384.0 / 2048, 1e-4);
  EXPECT_NEAR(fonts.ascent(sans, 100) / 100, 1901.0 / 2048, 1e-4);
  EXPECT_NEAR(fonts.lineHeight(sans, 40), 0.4f * fonts.lineHeight(sans, 100), 1e-3);
  EXPECT_NEAR(fonts.measureWidth(mono, 2048, "m"), 1233, 1e-3);  // mono advance, scale exactly 1
  // A size of zero or less measures as no height, even when the text has several lines.
  EXPECT_EQ(fonts.lineHeight(sans, 0), 0);
  EXPECT_EQ(fonts.measureHeight(sans, 0, 676, "a\nb"), 0);
  EXPECT_EQ(fonts.measureHeight(sans, -5, 676, "a"), 0);
}

// Widths in monospace cells at size 2048, where one cell is exactly 1233
// units, so the fitting boundary is exact.
TEST_F(FontsTest, WrapsByTable) {
  constexpr float kCell = 1233;
  struct Case {
    std::string text;
    float cells;
    std::vector<std::string> lines;
  };
  // A newline ends one line and opens another, so "abc\n" has two lines and "\n" two empty ones,
  // while an empty text has none. "aaa bbb" takes 7 cells: it stays whole at 7 and breaks at 6.9.
  // A word too long for a line is cut where the cells run out, 4 + 4 + 2 for "abcdefghij" at 4.
  // Below one cell each line still takes one character, otherwise the wrapping could not move on.
  const std::vector<Case> cases = {
      {"", 10, {}},
      {"abc", 10, {"abc"}},
      {"abc\n", 10, {"abc", ""}},
      {"\n", 10, {"", ""}},
      {"a\n\nb", 10, {"a", "", "b"}},
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 6.9f, {"aaa", "bbb", "ccc"}},
      {"abcd", 4, {"abcd"}},              // exactly fits
      {"aaa    bbb", 5, {"aaa", "bbb"}},  // blanks past the edge do not wrap, nor count
      {"ab   \ncd", 3, {"ab", "cd"}},     // trailing blanks before '\n'
      {"ab   ", 3, {"ab"}},
      {"   ", 10, {""}},
      {"  ab", 4, {"  ab"}},  // leading blanks count
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"ab cdefghij", 4, {"ab", "cdef", "ghij"}},
      {"aaa bbb\nccc ddd\n", 5, {"aaa", "bbb", "ccc", "ddd", ""}},
      {"ação é pão", 4, {"ação", "é", "pão"}},
      {"\xFF\xFE"
       "ab",
       2,
       {"\xFF\xFE", "ab"}},
      {"ab\xE2\x82", 3, {"ab\xE2\x82"}},
      {"ab\xE2\x82", 2, {"ab", "\xE2\x82"}},
      {"abc", 0.5f, {"a", "b", "c"}},  // narrower than one character
      {"abc", 0, {"a", "b", "c"}},
  };
  // Shared by the cases, so layout() has to replace the earlier lines; appending would already
  // fail at the third case.
  Layout layout;
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\", " + std::to_string(c.cells) + " cells");
    fonts.layout(mono, 2048, c.cells * kCell, c.text, layout);
    EXPECT_EQ(lineTexts(c.text, layout), c.lines);
    // Cells count characters and not bytes: "ação" is 6 bytes but 4 cells. Exact comparison works
    // because these widths are small whole multiples of 1233, which a float holds exactly.
    for (const auto& line : layout.lines)
      EXPECT_EQ(line.width, kCell * static_cast<float>(codepoints(c.text.substr(line.begin, line.end - line.begin))));
    EXPECT_EQ(layout.height, static_cast<float>(c.lines.size()) * fonts.lineHeight(mono, 2048));
    EXPECT_EQ(fonts.measureHeight(mono, 2048, c.cells * kCell, c.text), layout.height);
  }
}

// Over proportional faces and the app's sizes: the cheap height is the layout
// height, every line fits, the lines cover the text leaving out only blanks
// and newlines, and a line's width is what the renderer's pen will reach.
TEST_F(FontsTest, LayoutIsConsistentWithMeasureAndDrawing) {
  Layout layout;
  for (FaceId face : {sans, bold}) {
    for (float size : {20.0f, 40.0f, 70.0f}) {
      for (float width : {676.0f, 300.0f, 50.0f}) {
        for (const std::string& text : sampleTexts()) {
          SCOPED_TRACE(text + " size " + std::to_string(size) + " width " + std::to_string(width));
          fonts.layout(face, size, width, text, layout);
          EXPECT_EQ(fonts.measureHeight(face, size, width, text), layout.height);
          // The first byte not yet accounted for. When "aaa bbb" breaks in the middle, the first
          // line ends at 3 and the next begins at 4, so byte 3 is checked to be a blank or
          // newline.
          uint32_t covered = 0;
          for (const auto& line : layout.lines) {
            const std::string_view piece = std::string_view(text).substr(line.begin, line.end - line.begin);
            // Only a line's first non-blank character may stick out.
            const size_t firstInk = piece.find_first_not_of(' ');
            // npos means an empty or all-blank line, which has no width limit here. A lone
            // character is exempt too, since a wide letter at size 70 can exceed width 50 and
            // still needs a line.
            if (firstInk != piece.npos && codepoints(piece.substr(firstInk)) > 1) {
              EXPECT_LE(line.width, width);
            }
            EXPECT_EQ(line.width, fonts.measureWidth(face, size, piece));
            // Fails if lines overlap or run backwards; the gap check below relies on this order.
            ASSERT_LE(covered, line.begin);
            for (uint32_t b = covered; b < line.begin; ++b) EXPECT_TRUE(text[b] == ' ' || text[b] == '\n');
            covered = line.end;
            // Below zero so that a first glyph at 0 passes. After that kerning may pull the pen
            // closer, but never back past the glyph before.
            float last = -1;
            fonts.forEachGlyph(face, size, piece, [&](uint32_t, float x) {
              EXPECT_GE(x, last);
              last = x;
            });
          }
          // What follows the last line may also be only blanks and newlines, so no text is lost at
          // the end.
          for (uint32_t b = covered; b < text.size(); ++b) EXPECT_TRUE(text[b] == ' ' || text[b] == '\n');
        }
      }
    }
  }
}

// With one face and size, height stands for the number of lines, so comparing heights compares
// line counts. The start at width 40 gives the first bound.
TEST_F(FontsTest, WiderWidthNeverNeedsMoreLines) {
  const std::string text = sampleTexts()[1];
  float previous = fonts.measureHeight(sans, 40, 40, text);
  for (float width = 60; width <= 6000; width += 20) {
    const float h = fonts.measureHeight(sans, 40, width, text);
    EXPECT_LE(h, previous) << width;
    previous = h;
  }
  // `previous` now holds the height at width 6000, where the whole text must fit on one line.
  EXPECT_EQ(previous, fonts.lineHeight(sans, 40));
}

TEST_F(FontsTest, WidthGrowsWithTextAndBoldIsWider) {
  const std::string text = sampleTexts()[6];
  float previous = 0;
  // next() moves `i` past one whole character, so no prefix cuts a sequence in half. Growth is
  // strict, which means blanks at the end count in measureWidth(), although layout() leaves them
  // out of a line.
  for (size_t i = 0; i < text.size();) {
    eng::text::utf8::next(text, i);
    const float w = fonts.measureWidth(sans, 40, std::string_view(text).substr(0, i));
    EXPECT_GT(w, previous) << i;
    previous = w;
  }
  EXPECT_GT(fonts.measureWidth(bold, 40, text), fonts.measureWidth(sans, 40, text));
}

TEST_F(FontsTest, KerningMovesThePenOfKernedPairs) {
  // DejaVu Sans kerns "AV" and "Yá" closer than their advances.
  for (std::string pair : {"AV", "Yá", "“A"}) {
    SCOPED_TRACE(pair);
    // The search compares bytes and starts at 1 to pass the first character. It finds V at 1, the
    // lead byte of "á" at 1, and A at 3, after the three bytes of the quote. A new pair needs its
    // second character in this set.
    const size_t split = pair.find_first_of("VáA", 1);
    const float first = fonts.measureWidth(sans, 40, pair.substr(0, split));
    const float second = fonts.measureWidth(sans, 40, pair.substr(split));
    // The margin of half a unit keeps a rounding difference from passing as kerning.
    EXPECT_LT(fonts.measureWidth(sans, 40, pair), first + second - 0.5f);
    std::vector<float> xs;
    fonts.forEachGlyph(sans, 40, pair, [&](uint32_t, float x) { xs.push_back(x); });
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[0], 0);
    // The second glyph starts at the first one's advance plus the kerning, so it must lie left of
    // the plain advance.
    EXPECT_LT(xs[1], first - 0.5f);
  }
}

// "é" is two bytes but one glyph, and the invalid 0xFF is reported as U+FFFD with a full cell, so
// 'b' lands at 3 * 1233 = 3699. The literal is split because 'b' is a hex digit and would join the
// escape before it.
TEST_F(FontsTest, ForEachGlyphReportsCodepointsAndPositions) {
  std::vector<std::pair<uint32_t, float>> seen;
  fonts.forEachGlyph(mono, 2048,
                     "a\xC3\xA9\xFF"
                     "b",
                     [&](uint32_t cp, float x) { seen.emplace_back(cp, x); });
  const std::vector<std::pair<uint32_t, float>> want = {{'a', 0}, {0xE9, 1233}, {0xFFFD, 2466}, {'b', 3699}};
  EXPECT_EQ(seen, want);
}

TEST_F(FontsTest, GlyphBitmapsAreRasterizedAndCached) {
  // Held by reference across the later glyph() calls and read again after size 80 is made, so a
  // cached glyph must keep its address when others are added.
  const auto& e = fonts.glyph(sans, 40, 0xE9);
  ASSERT_FALSE(e.empty());
  EXPECT_EQ(e.coverage.size(), static_cast<size_t>(e.width) * static_cast<size_t>(e.height));
  EXPECT_GT(*std::max_element(e.coverage.begin(), e.coverage.end()), 200);
  EXPECT_LT(e.yoff, -20);  // the acute reaches well above the x-height
  // yoff counts downwards from the baseline, so this says the bitmap reaches at least down to it.
  EXPECT_GE(e.yoff + e.height, 0);
  EXPECT_LT(e.width, 40);
  EXPECT_EQ(&fonts.glyph(sans, 40, 0xE9), &e);
  const auto& big = fonts.glyph(sans, 80, 0xE9);
  // Twice the size should give about twice the height; 1.5 times leaves room for rounding to whole
  // pixels.
  EXPECT_GT(big.height, e.height * 3 / 2);
  EXPECT_TRUE(fonts.glyph(sans, 40, ' ').empty());
  EXPECT_TRUE(fonts.glyph(sans, 40, '\t').empty());
  EXPECT_TRUE(fonts.glyph(sans, 0, 'a').empty());
}

TEST_F(FontsTest, FacesAreLoadedOnceAndStylesFallBack) {
  EXPECT_EQ(fonts.face("DejaVuSans", Style::Normal), sans);
  EXPECT_FALSE(fonts.face("DejaVuSans", Style::Italic) == sans);  // DejaVuSans-Oblique.ttf
  EXPECT_FALSE(sans == bold);
  EXPECT_TRUE(static_cast<bool>(sans));
  // A default FaceId is false, and using it, or an id that was not handed out, throws instead of
  // falling back to some face.
  EXPECT_THROW(fonts.lineHeight(FaceId{}, 40), std::out_of_range);
  EXPECT_THROW(fonts.measureHeight(FaceId{999}, 40, 676, "a"), std::out_of_range);
}

// Gives each test a directory named after it, so different tests can run side by side. SetUp()
// removes it first, in case an aborted run left files behind.
class FontFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("josue-fonts-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(FontFilesTest, MissingStyleFallsBackToTheRegularFile) {
  fs::copy_file(fs::path(kFontDir) / "DejaVuSans.ttf", dir / "Solo.ttf");
  // The first directory does not exist, so the search has to pass over it and find the file in the
  // second.
  Fonts fonts({(dir / "nothing-here").string(), dir.string()});
  const FaceId regular = fonts.face("Solo", Style::Normal);
  EXPECT_EQ(fonts.face("Solo", Style::Bold), regular);
  EXPECT_EQ(fonts.face("Solo", Style::BoldItalic), regular);
}

TEST_F(FontFilesTest, ErrorsNameTheFile) {
  {
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before Fonts reads it.
    std::ofstream(dir / "Broken.ttf") << "not a font at all";
    // A real font cut short: its tables point past the end of the file.
    std::ifstream in(fs::path(kFontDir) / "DejaVuSans.ttf", std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(dir / "Cut.ttf", std::ios::binary) << head;
  }
  Fonts fonts({dir.string()});
  // Asks for Bold, so the missing family is reported under its "-Bold" name, while the damaged
  // ones are reported under the regular file that the fallback reached. "no exception" contains
  // none of the expected parts, so a load that succeeds fails the check.
  auto messageOf = [&](std::string_view family) -> std::string {
    try {
      fonts.face(family, Style::Bold);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "no exception";
  };
  EXPECT_NE(messageOf("NoSuchFamily").find("NoSuchFamily-Bold.ttf"), std::string::npos) << messageOf("NoSuchFamily");
  EXPECT_NE(messageOf("Broken").find((dir / "Broken.ttf").string()), std::string::npos) << messageOf("Broken");
  EXPECT_NE(messageOf("Cut").find((dir / "Cut.ttf").string()), std::string::npos) << messageOf("Cut");
  // A family with a path in it is refused as a name, not reported as a missing file.
  EXPECT_NE(messageOf("../etc").find("invalid font family"), std::string::npos);
}

}  // namespace
