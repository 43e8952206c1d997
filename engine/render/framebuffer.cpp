/*
 * Allocates, clears and samples an RGBA image, and moves it to and from PNG files. Saving goes
 * through libspng when ENG_HAVE_SPNG is defined and through stb otherwise, while loading uses stb
 * in both builds. The size and the pixel vector are set together in resize(), and the row and
 * stride arithmetic used elsewhere relies on that. The stb implementation macros emit function
 * bodies here, so no other source linked with this one may define them too.
 */
#include "engine/render/framebuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#ifdef ENG_HAVE_SPNG
#include <spng.h>

#include <cstdio>
#include <memory>
#include <vector>
#endif

namespace eng::render {
#ifdef ENG_HAVE_SPNG
namespace {

// libspng over zlib at its fastest setting, without row filters: a frame is
// mostly flat colour, which the fastest deflate already shrinks well, and
// a screenshot must not cost a frame's worth of time. An opaque frame (every
// frame the renderer draws) is written as RGB.
bool encodePng(const Framebuffer& fb, std::FILE* file, std::string& why) {
  const size_t count = static_cast<size_t>(fb.width()) * static_cast<size_t>(fb.height());
  // One pass: the RGB bytes, and whether every alpha was 255.
  std::unique_ptr<uint8_t[]> rgb(new uint8_t[count * 3]);
  const uint8_t* src = fb.data();
  uint8_t* dst = rgb.get();
  // ANDing keeps 0xFF only if every alpha has all its bits set: a single 254 leaves 0xFE, and the
  // frame is then written with its alpha.
  uint32_t alphas = 0xFF;
  for (size_t i = 0; i < count; ++i) {
    dst[3 * i] = src[4 * i];
    dst[3 * i + 1] = src[4 * i + 1];
    dst[3 * i + 2] = src[4 * i + 2];
    alphas &= src[4 * i + 3];
  }
  const bool opaque = alphas == 0xFF;
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  if (!ctx) {
    why = "out of memory";
    return false;
  }
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(fb.width());
  ihdr.height = static_cast<uint32_t>(fb.height());
  ihdr.bit_depth = 8;
  ihdr.color_type = opaque ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  // Each step runs only while err is 0, so the reason reported is that of the first failure.
  int err = spng_set_png_file(ctx.get(), file);
  if (!err) err = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
  if (!err) err = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
  if (!err) err = spng_set_ihdr(ctx.get(), &ihdr);
  if (!err) {
    // SPNG_FMT_PNG takes the bytes as the header describes them, so buffer and length must match
    // color_type: three bytes a pixel for RGB, four for RGBA.
    err = opaque ? spng_encode_image(ctx.get(), rgb.get(), count * 3, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)
                 : spng_encode_image(ctx.get(), fb.data(), count * 4, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  }
  if (err) why = spng_strerror(err);
  return err == 0;
}

}  // namespace
#endif

void Framebuffer::resize(int width, int height) {
  // Dividing avoids overflowing width * height. The cap is 2^28 pixels: at width 1000 the quotient
  // is 268435, so height 268436 throws. A zero width skips the division and is accepted.
  if (width < 0 || height < 0 || (width > 0 && height > (1 << 28) / width))
    throw std::invalid_argument("framebuffer size out of range");
  width_ = width;
  height_ = height;
  // Every pixel becomes transparent black, even when the size stays the same.
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

void Framebuffer::clear(Rgba c) {
  uint32_t v = 0;
  const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
  // Copying bytes keeps r, g, b, a in memory order whatever the machine's endianness.
  std::memcpy(&v, bytes, 4);
  std::fill(pixels_.begin(), pixels_.end(), v);
}

Rgba Framebuffer::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const uint8_t* p = row(y) + static_cast<size_t>(x) * 4;
  return Rgba{p[0], p[1], p[2], p[3]};
}

bool writePng(const Framebuffer& fb, const std::string& path, std::string* error) {
  if (fb.width() == 0 || fb.height() == 0) {
    if (error) *error = "empty image";
    return false;
  }
#ifdef ENG_HAVE_SPNG
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  std::string why;
  const bool encoded = encodePng(fb, file, why);
  // Closed even after a failed encode; buffered bytes may reach the disk only here, so a failed
  // close counts as a failed write.
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    if (error) *error = "cannot write " + path + (why.empty() ? "" : ": " + why);
    return false;
  }
  return true;
#else
  if (!stbi_write_png(path.c_str(), fb.width(), fb.height(), 4, fb.data(), static_cast<int>(fb.stride()))) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
#endif
}

bool readPng(const std::string& path, Framebuffer& fb, std::string* error) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb expand any PNG to RGBA, so px holds w * h * 4 bytes whatever channel
  // count n reports.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!px) {
    if (error) *error = "cannot read " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return false;
  }
  fb.resize(w, h);
  std::memcpy(fb.data(), px, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(px);
  return true;
}

}  // namespace eng::render
