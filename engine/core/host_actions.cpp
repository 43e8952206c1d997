// Host actions: what a desktop keyboard adds to the phone's input.
#include "engine/core/engine.h"

namespace eng {

bool Engine::clickButton(std::string_view name) {
  Object* o = tryFind(name);
  if (!o || o->destroyed() || !o->activeInHierarchy()) return false;
  Button* b = o->tryGet<Button>();
  if (!b || !b->enabled() || !b->interactable()) return false;
  // Listeners may add listeners or destroy the button: run a copy.
  auto listeners = b->listeners();
  for (auto& fn : listeners) runStep("click handler", nullptr, fn);
  return true;
}

bool Engine::scrollByPages(float pages) {
  ScrollView* target = nullptr;
  forEachInOrder([&](Object& o) {
    if (target || o.destroyed() || !o.activeInHierarchy()) return;
    ScrollView* sv = o.tryGet<ScrollView>();
    if (sv && sv->enabled() && sv->content && sv->verticalScrollbar) target = sv;
  });
  if (!target) return false;
  Object& vp = target->viewport ? *target->viewport : target->object();
  const WorldRect vr = vp.worldRect();
  Scrollbar* bar = target->verticalScrollbar->tryGet<Scrollbar>();
  if (!bar) return false;
  const float before = bar->value();
  scrollBy(*target, pages * (vr.y1 - vr.y0));
  return bar->value() != before;
}

}  // namespace eng
