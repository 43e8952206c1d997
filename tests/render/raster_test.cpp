#include "engine/render/raster.h"

#include <gtest/gtest.h>
#include <cstring>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/sprites.h"

namespace {

using eng::render::Framebuffer;
using eng::render::FRect;
using eng::render::IRect;
using eng::render::Mask;
using eng::render::Raster;
using eng::render::Rgba;
using eng::render::RoundRectStyle;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

TEST(Raster, FractionalRectEdgesAreAntiAliasedByCoverage) {
  struct Case {
    float x0, x1;
    int px;
    int expected;  // red byte of white over black
  } cases[] = {
      {10.25f, 20.75f, 9, 0},    {10.25f, 20.75f, 10, 191}, {10.25f, 20.75f, 15, 255},
      {10.25f, 20.75f, 20, 191}, {10.25f, 20.75f, 21, 0},   {10.0f, 20.0f, 19, 255},
      {10.0f, 20.0f, 20, 0},     {10.5f, 10.9f, 10, 102},   {3.0f, 3.002f, 3, 0},
  };
  for (const Case& c : cases) {
    Framebuffer fb(32, 4);
    fb.clear(kBlack);
    Raster r(fb);
    r.fillRect(FRect{c.x0, 0, c.x1, 4}, kWhite);
    EXPECT_NEAR(fb.at(c.px, 1).r, c.expected, 2) << c.x0 << ".." << c.x1 << " pixel " << c.px;
    EXPECT_EQ(fb.at(c.px, 1).a, 255);
  }
}

TEST(Raster, BlendsStraightAlphaOverOpaque) {
  Framebuffer fb(4, 4);
  fb.clear(Rgba{0, 0, 200, 255});
  Raster r(fb);
  r.fillRect(FRect{0, 0, 4, 4}, Rgba{255, 0, 0, 128});
  const Rgba p = fb.at(2, 2);
  EXPECT_NEAR(p.r, 128, 1);
  EXPECT_NEAR(p.b, 100, 1);
  EXPECT_EQ(p.a, 255);
}

TEST(Raster, ClipRectangleBoundsEveryPrimitive) {
  Framebuffer fb(20, 20);
  fb.clear(kBlack);
  Raster r(fb);
  r.setClip(IRect{5, 5, 10, 10});
  r.fillRect(FRect{0, 0, 20, 20}, kWhite);
  r.fillRoundRect(FRect{0, 0, 20, 20}, RoundRectStyle{6, 1, 0}, kWhite);
  const uint8_t full[4] = {255, 255, 255, 255};
  r.blitMask(full, 2, 2, 2, 14, 14, kWhite);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 5 && x < 10 && y >= 5 && y < 10;
      EXPECT_EQ(fb.at(x, y).r, inside ? 255 : 0) << x << "," << y;
    }
}

TEST(Raster, RoundedCornersAndStrokes) {
  Framebuffer fb(40, 40);
  fb.clear(kBlack);
  Raster r(fb);
  r.fillRoundRect(FRect{0, 0, 40, 40}, RoundRectStyle{12, 1, 0}, kWhite);
  EXPECT_EQ(fb.at(0, 0).r, 0);  // corner cut away
  EXPECT_EQ(fb.at(39, 39).r, 0);
  EXPECT_EQ(fb.at(20, 0).r, 255);  // straight edge filled
  EXPECT_EQ(fb.at(0, 20).r, 255);
  EXPECT_EQ(fb.at(20, 20).r, 255);
  // A pixel on the corner's arc is partly covered.
  const int arc = fb.at(3, 3).r;
  EXPECT_GT(arc, 0);
  EXPECT_LT(arc, 255);

  fb.clear(kBlack);
  r.fillRoundRect(FRect{0, 0, 40, 40}, RoundRectStyle{20, 1, 4}, kWhite);  // a ring
  EXPECT_EQ(fb.at(20, 20).r, 0);
  EXPECT_EQ(fb.at(20, 1).r, 255);
  EXPECT_EQ(fb.at(1, 20).r, 255);
  EXPECT_EQ(fb.at(2, 2).r, 0);
}

// A deferred clear covers only the clip it was asked for, and runs unless
// the first drawing paints every pixel of that clip opaquely: a fill that
// leaves a pixel, or a translucent one, lands on the cleared colour.
TEST(Raster, DeferredClearKeepsToItsClip) {
  const Rgba old{1, 2, 3, 255}, bg{16, 16, 16, 255};
  const IRect clip{4, 5, 20, 15};
  struct Case {
    const char* what;
    FRect fill;
    Rgba color;
    Rgba inside;  // the clip's corner pixel (4, 5) afterwards
  } cases[] = {
      {"nothing drawn", {0, 0, 0, 0}, kWhite, bg},
      {"an opaque cover", {0, 0, 32, 32}, kWhite, kWhite},
      {"short of the clip", {5, 0, 32, 32}, kWhite, bg},
      {"a translucent cover", {0, 0, 32, 32}, Rgba{255, 255, 255, 0}, bg},
  };
  for (const Case& c : cases) {
    Framebuffer fb(32, 24);
    fb.clear(old);
    Raster r(fb);
    r.setClip(clip);
    r.deferClear(bg);
    r.fillRect(c.fill, c.color);
    r.finish();
    EXPECT_EQ(fb.at(4, 5), c.inside) << c.what;
    EXPECT_EQ(fb.at(19, 14), c.fill.x1 > 0 && c.color.a == 255 ? kWhite : bg) << c.what;
    EXPECT_EQ(fb.at(3, 5), old) << c.what;
    EXPECT_EQ(fb.at(20, 14), old) << c.what;
    EXPECT_EQ(fb.at(4, 15), old) << c.what;
  }
}

// Fills over the whole width of rows a deferred clear has not written yet
// only change those rows' colour until something else reaches them: the
// bytes are those of clearing first and drawing each operation in turn.
// Bars over a backdrop with soft top and bottom rows, over rows already
// reached, stacked, short of the width, under a mask laid across them, in a
// clip narrower than the frame.
TEST(Raster, FillsOverRowsNotReachedYetGiveTheBytesOfDrawingInTurn) {
  const Rgba bg{16, 16, 16, 255}, backdrop{250, 250, 245, 255}, bar{118, 118, 118, 168}, ink{20, 30, 200, 255};
  struct Op {
    enum Kind { Fill, Mask } kind;
    FRect r;
    Rgba c;
  };
  struct Case {
    const char* what;
    IRect clip;
    std::vector<Op> ops;
  };
  const Case cases[] = {
      {"a bar over a backdrop",
       {0, 0, 40, 60},
       {{Op::Fill, {0, 0, 40, 60}, backdrop}, {Op::Fill, {0, 40.4f, 40, 60}, bar}}},
      {"soft edged bars stacked",
       {0, 0, 40, 60},
       {{Op::Fill, {-3, 10.25f, 50, 30.5f}, bar}, {Op::Fill, {0, 20.7f, 40, 44.2f}, Rgba{200, 10, 10, 90}}}},
      {"a bar over rows a mask reached",
       {0, 0, 40, 60},
       {{Op::Fill, {0, 0, 40, 60}, backdrop}, {Op::Mask, {5, 30, 0, 0}, ink}, {Op::Fill, {0, 25.5f, 40, 50}, bar}}},
      {"a mask across a bar",
       {0, 0, 40, 60},
       {{Op::Fill, {0, 0, 40, 60}, backdrop}, {Op::Fill, {0, 40, 40, 60}, bar}, {Op::Mask, {12, 36, 0, 0}, ink}}},
      {"a bar short of the width",
       {0, 0, 40, 60},
       {{Op::Fill, {0.5f, 10, 40, 30}, bar}, {Op::Fill, {0, 5, 40, 50}, bar}}},
      {"an opaque bar, then a translucent one",
       {0, 0, 40, 60},
       {{Op::Fill, {0, 12.5f, 40, 33}, backdrop}, {Op::Fill, {0, 0, 40, 20.5f}, bar}}},
      {"a clip narrower than the frame",
       {6, 8, 30, 52},
       {{Op::Fill, {0, 0, 40, 60}, backdrop}, {Op::Fill, {0, 30.3f, 40, 60}, bar}, {Op::Mask, {20, 44, 0, 0}, ink}}},
  };
  Mask mask;
  mask.width = 14;
  mask.height = 12;
  for (int i = 0; i < mask.width * mask.height; ++i) mask.coverage.push_back(static_cast<uint8_t>(i * 37 % 256));
  for (const Case& c : cases) {
    Framebuffer lazy(40, 60), eager(40, 60);
    lazy.clear(kBlack);
    eager.clear(kBlack);
    Raster rl(lazy), re(eager);
    rl.setClip(c.clip);
    re.setClip(c.clip);
    rl.deferClear(bg);
    re.fillRect(FRect{0, 0, 40, 60}, bg);
    for (const Op& op : c.ops)
      for (Raster* r : {&rl, &re}) {
        if (op.kind == Op::Fill)
          r->fillRect(op.r, op.c);
        else
          r->blitMask(mask, static_cast<int>(op.r.x0), static_cast<int>(op.r.y0), op.c);
      }
    rl.finish();
    EXPECT_EQ(0, std::memcmp(lazy.data(), eager.data(), lazy.stride() * 60)) << c.what;
  }
}

// The run blends (several pixels at a time where the CPU allows) give every
// pixel exactly what the one-pixel blend gives: runs left alone, wholly
// covered runs, mixed ones, and the tail.
TEST(Raster, RunBlendsMatchThePixelBlendExactly) {
  const Rgba colors[] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {250, 183, 72, 255}, {13, 200, 99, 77}};
  std::vector<uint8_t> alpha(270);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<uint8_t>(i * 7 % 256);
  std::fill(alpha.begin() + 8, alpha.begin() + 16, uint8_t{0});     // eight left alone
  std::fill(alpha.begin() + 16, alpha.begin() + 40, uint8_t{255});  // wholly covered
  std::fill(alpha.begin() + 44, alpha.begin() + 48, uint8_t{0});    // half of eight
  std::fill(alpha.begin() + 56, alpha.begin() + 81, uint8_t{77});   // one opacity over eights
  const auto ground = [](size_t n) {
    std::vector<uint32_t> px(n);
    for (size_t i = 0; i < n; ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u % 0xFFFFFFu);
    return px;
  };
  for (const Rgba c : colors) {
    // Every length of the tail after the eights, and short runs; what lies
    // past a run is left alone.
    for (const size_t n : {size_t{259}, size_t{256}, size_t{257}, size_t{258}, size_t{260}, size_t{262}, size_t{263},
                           size_t{1}, size_t{6}}) {
      std::vector<uint32_t> run = ground(alpha.size()), single = run;
      eng::render::blendCoverage(run.data(), alpha.data(), static_cast<int>(n), c);
      for (size_t i = 0; i < n; ++i) eng::render::blendPixel(single[i], c, alpha[i]);
      EXPECT_EQ(run, single) << int{c.r} << "," << int{c.g} << "," << int{c.b} << ", " << n << " pixels";
    }
    for (const uint32_t a : {1u, 77u, 128u, 254u, 255u}) {
      for (const int n : {37, 38, 39, 3}) {
        std::vector<uint32_t> span = ground(40), each = span;
        eng::render::blendSpan(span.data(), n, c, a);
        for (int i = 0; i < n; ++i) eng::render::blendPixel(each[static_cast<size_t>(i)], c, a);
        EXPECT_EQ(span, each) << int{c.r} << "," << int{c.g} << "," << int{c.b} << " at " << a << ", " << n;
      }
    }
  }
  // A fill long enough for the string store, and a short one, stop where told.
  for (const size_t n : {size_t{3}, size_t{1000}}) {
    std::vector<uint32_t> px(n + 2, 7u);
    eng::render::fillPixels(px.data() + 1, n, 0xFF112233u);
    EXPECT_EQ(px.front(), 7u);
    EXPECT_EQ(px.back(), 7u);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0xFF112233u), static_cast<std::ptrdiff_t>(n));
  }
}

// Every pixel of a rounded rectangle against its definition: coverage
// 0.5 - d / feather of the signed distance d to the rounded box (for an
// outline, to the band of the stroke inside the edge), however the fill
// splits the work between corners, side bands and plain spans.
TEST(Raster, RoundRectPixelsFollowTheDistanceToTheShape) {
  struct Case {
    FRect r;
    RoundRectStyle style;
    Rgba color;
  } cases[] = {
      {{10.3f, 7.6f, 90.2f, 61.9f}, {14, 1, 0}, kWhite},               // a button face
      {{12.5f, 14.5f, 80.5f, 66.5f}, {20, 11, 0}, Rgba{0, 0, 0, 50}},  // a soft shadow
      {{4, 4, 96, 30}, {13, 1, 0}, Rgba{200, 120, 40, 255}},           // a pill
      {{20.2f, 10.1f, 70.7f, 60.6f}, {4, 1, 12}, kWhite},              // an outline wider than its corners
      {{30, 20, 60, 50}, {15, 1, 5}, Rgba{90, 200, 250, 160}},         // a translucent ring
      {{-30, -20, 50, 40}, {25, 6, 0}, kWhite},                        // cut by the frame's edge
      {{40.4f, 30.4f, 41.6f, 69.0f}, {3, 1, 0}, kWhite},               // thinner than a pixel and a half
  };
  const Rgba ground{30, 60, 90, 255};
  for (const Case& c : cases) {
    Framebuffer fb(100, 72);
    fb.clear(ground);
    Raster r(fb);
    r.fillRoundRect(c.r, c.style, c.color);
    const float hx = c.r.width() / 2, hy = c.r.height() / 2;
    const float radius = std::min({c.style.radius, hx, hy});
    const float feather = std::max(1.0f, c.style.feather), stroke = c.style.stroke;
    int worst = 0;
    for (int y = 0; y < fb.height(); ++y)
      for (int x = 0; x < fb.width(); ++x) {
        const double qx = std::fabs(x + 0.5 - (c.r.x0 + c.r.x1) / 2) - (hx - radius);
        const double qy = std::fabs(y + 0.5 - (c.r.y0 + c.r.y1) / 2) - (hy - radius);
        double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
        if (stroke > 0) d = std::fabs(d + stroke / 2) - stroke / 2;
        const double a = std::clamp(0.5 - d / feather, 0.0, 1.0) * c.color.a / 255;
        const Rgba got = fb.at(x, y);
        const double want[3] = {c.color.r * a + ground.r * (1 - a), c.color.g * a + ground.g * (1 - a),
                                c.color.b * a + ground.b * (1 - a)};
        const int have[3] = {got.r, got.g, got.b};
        for (int k = 0; k < 3; ++k)
          worst = std::max(worst, static_cast<int>(std::lround(std::fabs(have[k] - want[k]))));
      }
    EXPECT_LE(worst, 1) << "rect " << c.r.x0 << "," << c.r.y0 << " " << c.r.x1 << "," << c.r.y1 << " radius "
                        << c.style.radius << " feather " << c.style.feather << " stroke " << c.style.stroke;
  }
}

TEST(Raster, MaskBlitScalesCoverageByColourAlpha) {
  Framebuffer fb(4, 1);
  fb.clear(kBlack);
  Raster r(fb);
  const uint8_t cov[4] = {0, 255, 128, 255};
  r.blitMask(cov, 4, 1, 4, 0, 0, Rgba{255, 255, 255, 128});
  EXPECT_EQ(fb.at(0, 0).r, 0);
  EXPECT_NEAR(fb.at(1, 0).r, 128, 1);
  EXPECT_NEAR(fb.at(2, 0).r, 64, 1);
}

// What a card's shadow leaves alone under its opaque face is painted
// whole by the face, whatever its place, size, corner and softness; and it
// is most of the face, or nothing is saved.
TEST(Sprites, TheFaceInteriorIsPaintedWholeByTheFace) {
  struct Case {
    FRect r;
    float radius, feather;
  } cases[] = {
      {{20.25f, 10.65f, 168.75f, 159.15f}, 32.4f, 1},                           // a bar button at 1.35
      {{10.3f, 7.6f, 90.2f, 61.9f}, 14, 1},           {{4, 4, 96, 30}, 13, 1},  // a pill
      {{12.5f, 14.5f, 80.5f, 66.5f}, 6, 9},                                     // a soft edge
      {{30.5f, 20.5f, 34.5f, 60.5f}, 2, 1},                                     // too thin for a hole
  };
  const Rgba face{250, 183, 72, 255};
  for (const Case& c : cases) {
    IRect covered[2];
    eng::render::faceInterior(c.r, c.radius, c.feather, covered);
    Framebuffer fb(180, 170);
    fb.clear(Rgba{9, 9, 9, 255});
    Raster r(fb);
    r.fillRoundRect(c.r, RoundRectStyle{c.radius, c.feather, 0}, face);
    int64_t area = 0;
    for (const IRect& k : covered) {
      if (k.empty()) continue;
      area += static_cast<int64_t>(k.x1 - k.x0) * (k.y1 - k.y0);
      for (int y = k.y0; y < k.y1; ++y)
        for (int x = k.x0; x < k.x1; ++x) ASSERT_EQ(fb.at(x, y), face) << x << "," << y;
    }
    const IRect both = covered[0].intersect(covered[1]);
    area -= static_cast<int64_t>(both.x1 - both.x0) * (both.y1 - both.y0);
    const float w = c.r.x1 - c.r.x0, h = c.r.y1 - c.r.y0;
    if (c.feather <= 1 && w > 40 && h > 40) {  // a crisp card of some size
      EXPECT_GT(static_cast<float>(area), 0.5f * w * h) << c.r.x0;
    }
  }
}

TEST(Sprites, EveryIconDrawsItsOwnShape) {
  std::vector<Mask> masks;
  for (std::string_view n : eng::iconNames()) {
    const std::string name(n);
    EXPECT_TRUE(eng::isKnownShape("icon:" + name));
    Mask m = eng::render::rasterizeIcon(name, 48, 1);
    ASSERT_EQ(m.width, 48) << name;
    int ink = 0;
    for (uint8_t c : m.coverage) ink += c > 128;
    EXPECT_GT(ink, 48 * 48 / 30) << name << " is nearly empty";
    EXPECT_LT(ink, 48 * 48 * 3 / 4) << name << " is nearly solid";
    for (size_t i = 0; i < masks.size(); ++i)
      EXPECT_NE(masks[i].coverage, m.coverage) << name << " looks like " << eng::iconNames()[i];
    masks.push_back(std::move(m));
  }
  EXPECT_FALSE(eng::isKnownShape("icon:nope"));
  EXPECT_FALSE(eng::isKnownShape("blob"));
  EXPECT_TRUE(eng::render::rasterizeIcon("nope", 48, 1).empty());
}

// Opaque frames are written without their alpha channel, others with it:
// both read back pixel for pixel. A file that cannot be written is an error.
TEST(Png, RoundTripsPixels) {
  for (const bool translucent : {false, true}) {
    Framebuffer fb(7, 5);
    fb.clear(Rgba{10, 20, 30, 255});
    Raster r(fb);
    r.fillRect(FRect{1.5f, 1, 5, 4}, Rgba{200, 100, 50, 200});
    if (translucent) fb.pixels()[3] = 0x40302010u;
    const auto path = std::filesystem::temp_directory_path() / ("josue-png-" + std::to_string(::getpid()) + ".png");
    std::string err;
    ASSERT_TRUE(eng::render::writePng(fb, path.string(), &err)) << err;
    Framebuffer back;
    ASSERT_TRUE(eng::render::readPng(path.string(), back, &err)) << err;
    std::filesystem::remove(path);
    ASSERT_EQ(back.width(), 7);
    ASSERT_EQ(back.height(), 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(back.at(x, y), fb.at(x, y)) << x << "," << y;
    EXPECT_FALSE(eng::render::readPng((path.parent_path() / "missing-josue.png").string(), back, &err));
    EXPECT_FALSE(err.empty());
    err.clear();
    EXPECT_FALSE(eng::render::writePng(fb, (path.parent_path() / "no-such-josue-dir" / "x.png").string(), &err));
    EXPECT_FALSE(err.empty());
  }
}

}  // namespace

namespace {

// Rectangles out to the ends of the float range (and past int's) fill the
// pixels they cover and nothing else, without overflowing on the way.
TEST(Raster, ExtremeCoordinatesFillWhatTheyCoverOrNothing) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float nan = std::nanf("");
  const float big = 1e10f, p31 = 2147483648.0f, m31 = -2147483649.0f;
  struct Case {
    const char* what;
    FRect r;
    RoundRectStyle style;
    bool filled;  // every pixel white, else none
  } cases[] = {
      {"past every edge", {-big, -big, big, big}, {}, true},
      {"to the infinities", {-kInf, -kInf, kInf, kInf}, {}, true},
      {"from -2^31-1 to 2^31", {m31, m31, p31, p31}, {}, true},
      {"rounded, past every edge", {-big, -big, big, big}, {4, 1, 0}, true},
      {"soft edged, past every edge", {-big, -big, big, big}, {0, 8, 0}, true},
      {"an outline far outside", {-big, -big, big, big}, {4, 1, 3}, false},
      {"an outline as wide as the range", {-big, -big, big, big}, {4, 1, 2 * big}, true},
      {"beyond 2^31", {p31, p31, big, big}, {4, 1, 0}, false},
      {"below -2^31-1", {-big, -big, m31, m31}, {}, false},
      {"a corner radius past int", {-big, -big, big, big}, {big, 1, 0}, true},
      {"a NaN edge", {nan, 0, 20, 20}, {}, false},
      {"all NaN, rounded", {nan, nan, nan, nan}, {4, 1, 0}, false},
      {"inverted", {big, big, -big, -big}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Framebuffer fb(16, 8);
    fb.clear(kBlack);
    Raster r(fb);
    r.fillRoundRect(c.r, c.style, kWhite);
    int white = 0, black = 0;
    for (int y = 0; y < fb.height(); ++y)
      for (int x = 0; x < fb.width(); ++x) {
        white += fb.at(x, y) == kWhite;
        black += fb.at(x, y) == kBlack;
      }
    EXPECT_EQ(c.filled ? white : black, fb.width() * fb.height());
  }
}

}  // namespace

namespace {

// A shadow laid from its cached opacities is the very pixels of drawing it
// afresh: at fractional places, sizes and radii, every softness and opacity,
// under a clip and over a background that is not flat; and so are the
// opacities made only within the clip, and the coverage a fading toast
// keeps for any alpha.
TEST(Raster, ASoftRoundRectLaidFromItsOpacitiesOrCoverageEqualsDrawingIt) {
  struct Case {
    eng::render::FRect r;
    eng::render::RoundRectStyle style;
    eng::render::Rgba c;
  };
  const Case cases[] = {
      {{10.3f, 7.6f, 90.2f, 60.9f}, {12.5f, 9.4f, 0}, {0, 0, 0, 60}},
      {{-20.5f, 30.25f, 70.75f, 130.1f}, {40, 3.2f, 0}, {30, 40, 50, 255}},
      {{50, 50, 52.5f, 51.5f}, {0, 1.5f, 0}, {200, 100, 0, 128}},
      {{5.5f, 5.5f, 150.5f, 95.5f}, {200, 24, 0}, {10, 10, 10, 1}},
      {{12.4f, 20.8f, 140.6f, 71.3f}, {25.2f, 1, 0}, {32, 36, 40, 219}},  // a pill, its edge plain
  };
  for (const Case& c : cases) {
    eng::render::Framebuffer a(160, 120), b(160, 120);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x)
        a.pixels()[static_cast<size_t>(y) * 160 + static_cast<size_t>(x)] =
            0xFF000000u | static_cast<uint32_t>(x * 1.5) | (static_cast<uint32_t>(y * 2) << 8);
    b = a;
    eng::render::Framebuffer part = a, k = a;
    const eng::render::IRect clip{3, 4, 150, 110};
    eng::render::Raster ra(a), rb(b), rp(part), rk(k);
    ra.setClip(clip);
    rb.setClip(clip);
    rp.setClip(clip);
    rk.setClip(clip);
    ra.fillRoundRect(c.r, c.style, c.c);
    rb.blendOpacities(eng::render::Raster::softRoundRect(c.r, c.style, c.c.a), c.c);
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.stride() * 120)) << "radius " << c.style.radius;
    // Made only within the clip: the same pixels there.
    rp.blendOpacities(eng::render::Raster::softRoundRect(c.r, c.style, c.c.a, &clip), c.c);
    EXPECT_EQ(0, std::memcmp(a.data(), part.data(), a.stride() * 120)) << "radius " << c.style.radius << ", within";
    rk.blendCoverages(eng::render::Raster::roundRectCoverage(c.r, c.style), c.c);
    EXPECT_EQ(0, std::memcmp(a.data(), k.data(), a.stride() * 120)) << "radius " << c.style.radius << ", coverage";
  }
}

}  // namespace

namespace {

// A rounded or soft-edged rectangle drawn anywhere has the pixels of its
// opacities made where it lies within a pixel and laid there: the kept
// faces and shadows are made once and laid at every place a card takes.
// Far down a frame the sums of its edges round otherwise than near the top
// (a scrollbar's thumb, 1080 x 1920).
TEST(Raster, ARoundRectMadeWithinAPixelAndLaidAnywhereIsDrawingItThere) {
  struct Case {
    FRect r;
    RoundRectStyle style;
    uint8_t alpha;
  };
  const Case cases[] = {
      {{1061.1f, 222.934402f, 1080, 426.802856f}, {9.45001221f, 1, 0}, 255},
      {{1061.1f, 271.474579f, 1080, 475.342957f}, {9.45001221f, 1, 0}, 255},
      {{0.3f, 1751.6f, 148.8f, 1900.1f}, {32.4f, 1, 0}, 255},
      {{911.25f, 1756.65f, 1059.75f, 1905.15f}, {36.45f, 16.2f, 0}, 50},
      {{0.9f, 0.05f, 70.45f, 40.35f}, {20.1f, 1, 0}, 140},
  };
  Framebuffer a(1100, 1950), b = a;
  for (const Case& c : cases) {
    const float fx = std::floor(c.r.x0), fy = std::floor(c.r.y0);
    const FRect at{c.r.x0 - fx, c.r.y0 - fy, c.r.x1 - fx, c.r.y1 - fy};
    const Rgba colour{250, 200, 100, c.alpha};
    Raster ra(a), rb(b);
    for (Raster* r : {&ra, &rb}) r->fillRect(FRect{0, 0, 1e5f, 1e5f}, kBlack);
    ra.fillRoundRect(c.r, c.style, colour);
    rb.blendOpacities(Raster::softRoundRect(at, c.style, c.alpha), colour, Raster::kNothingCovered,
                      static_cast<int>(fx), static_cast<int>(fy));
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.stride() * static_cast<size_t>(a.height())))
        << "radius " << c.style.radius << " at " << c.r.x0 << ", " << c.r.y0;
  }
}

}  // namespace
