#pragma once
// Previous and next chapter, wrapping at both ends of the book.
#include "engine/core/script.h"

namespace app {

class buttonscap : public eng::Script {
 public:
  void start() override;
  void Clickl();
  void Clickr();
};

}  // namespace app
