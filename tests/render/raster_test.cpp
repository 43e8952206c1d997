#include "engine/render/raster.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/sprites.h"

namespace {

using eng::render::FRect;
using eng::render::Framebuffer;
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
  EXPECT_EQ(fb.at(0, 0).r, 0);    // corner cut away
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

TEST(Png, RoundTripsPixels) {
  Framebuffer fb(7, 5);
  fb.clear(Rgba{10, 20, 30, 255});
  Raster r(fb);
  r.fillRect(FRect{1.5f, 1, 5, 4}, Rgba{200, 100, 50, 200});
  const auto path = std::filesystem::temp_directory_path() / ("josue-png-" + std::to_string(::getpid()) + ".png");
  std::string err;
  ASSERT_TRUE(eng::render::writePng(fb, path.string(), &err)) << err;
  Framebuffer back;
  ASSERT_TRUE(eng::render::readPng(path.string(), back, &err)) << err;
  std::filesystem::remove(path);
  ASSERT_EQ(back.width(), 7);
  ASSERT_EQ(back.height(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back.at(x, y), fb.at(x, y));
  EXPECT_FALSE(eng::render::readPng((path.parent_path() / "missing-josue.png").string(), back, &err));
  EXPECT_FALSE(err.empty());
}

}  // namespace
