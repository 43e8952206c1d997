#pragma once
// An RGBA8 image (straight alpha, rows top to bottom) that the renderer draws
// into and hosts show or save.
#include <cstdint>
#include <string>
#include <vector>

namespace eng::render {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

class Framebuffer {
 public:
  Framebuffer() = default;
  Framebuffer(int width, int height) { resize(width, height); }

  // Keeps nothing of the old pixels when the size changes.
  void resize(int width, int height);
  void clear(Rgba c);

  int width() const { return width_; }
  int height() const { return height_; }
  size_t stride() const { return static_cast<size_t>(width_) * 4; }
  uint8_t* data() { return reinterpret_cast<uint8_t*>(pixels_.data()); }
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }
  uint8_t* row(int y) { return data() + static_cast<size_t>(y) * stride(); }
  const uint8_t* row(int y) const { return data() + static_cast<size_t>(y) * stride(); }
  // Whole pixels, RGBA byte order in memory.
  uint32_t* pixels() { return pixels_.data(); }
  const uint32_t* pixels() const { return pixels_.data(); }
  Rgba at(int x, int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;  // stored as words so whole-pixel writes need no casts of bytes
};

// Writes a PNG; false (with a reason in *error when given) on failure.
bool writePng(const Framebuffer& fb, const std::string& path, std::string* error = nullptr);
// Reads a PNG into fb (for comparisons); false on failure.
bool readPng(const std::string& path, Framebuffer& fb, std::string* error = nullptr);

}  // namespace eng::render
