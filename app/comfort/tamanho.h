#pragma once
// On the reader page: the text size between the cycle's steps. A pinch,
// Ctrl + wheel and Ctrl + plus / minus make the verse rows larger or
// smaller, continuously from the cycle's smallest size to its largest;
// Ctrl + zero gives the usual size. The verse at the top stays at the top.
// The size is a whole number, as the text-size button's are, so the
// bookmark keeps it as it is.
#include <cstdint>

#include "engine/core/script.h"

namespace app {

class tamanho : public eng::Script {
 public:
  static constexpr int32_t kSmallest = 20;  // the cycle's smallest and largest
  static constexpr int32_t kLargest = 70;
  static constexpr int32_t kUsual = 40;  // a chapter opened afresh

  void update() override;

  // The size a zoom by `factor` brings `size` to, within the range.
  static float zoomed(float size, float factor);

 private:
  float wanted_ = 0;     // the size asked for, between whole sizes
  int32_t applied_ = 0;  // the size this script last gave the rows
  bool asked_ = false;   // a zoom waits to be applied
};

}  // namespace app
