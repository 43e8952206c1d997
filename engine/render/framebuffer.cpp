#include "engine/render/framebuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace eng::render {

void Framebuffer::resize(int width, int height) {
  if (width < 0 || height < 0 || (width > 0 && height > (1 << 28) / width))
    throw std::invalid_argument("framebuffer size out of range");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

void Framebuffer::clear(Rgba c) {
  uint32_t v = 0;
  const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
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
  if (!stbi_write_png(path.c_str(), fb.width(), fb.height(), 4, fb.data(), static_cast<int>(fb.stride()))) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool readPng(const std::string& path, Framebuffer& fb, std::string* error) {
  int w = 0, h = 0, n = 0;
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
