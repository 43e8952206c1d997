#pragma once
// Previous and next chapter, wrapping at both ends of the book, by the
// bottom bar's arrows or a swipe across the text.
#include "engine/core/script.h"

namespace app {

class buttonscap : public eng::Script {
 public:
  void start() override;
  // Class-level: they use shared fields only (reading aloud steps on with
  // the same next-chapter step at a chapter's end).
  static void Clickl();
  static void Clickr();
};

}  // namespace app
