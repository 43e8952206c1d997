/*
 * Drives the side menu as a small state machine over the scrollbar's value: Clickm() starts the
 * opening, and update() moves the bar and reads the pointer once the menu is open.
 */
#include "app/theme/modonoturno.h"

#include "engine/core/engine.h"

namespace app {

void modonoturno::design(const eng::DesignFields& f) { r = f.string("r"); }

void modonoturno::start() {
  eng::Engine& e = engine();
  img = &e.find("PanelMenuLateral").get<eng::Image>();
  tempo = 0;
  clic = 0;
  clico = 0;
  bar = &object().getInChildren<eng::Scrollbar>();
  bar->setValue(1);
  e.find("ButtonMenu").get<eng::Button>().addListener([this] { Clickm(); });
}

void modonoturno::Clickm() {
  tempo = 1;
  clico = 3;
  if (!img) eng::abortStep("the menu has no backdrop");
  img->setColor({23, 24, 9, 202});
  img->setEnabled(true);
}

void modonoturno::update() {
  if (!bar) eng::abortStep("no scrollbar under \"" + object().name() + "\"");
  bar->setSize(kHandleSize);
  // Less motion asked for: each slide covers its whole way in one tick.
  const float dt = engine().reducedMotion() ? 1.0f / kSpeed : engine().deltaTime();
  const eng::InputState& in = engine().input();
  if (clico == 4) {
    if (in.pointerPressed()) {
      tempo = 0;
      clic = 0;
    }
    if (in.pointerReleased()) {
      float v = bar->value();
      clic = v >= kCloseFrom ? 1 : 2;
      // The slide goes on from where the finger left the bar: released at 0.5 it closes, at 0.2 it
      // reopens.
      tempo = v;
    }
  }
  if (clic == 1 && bar->value() <= 1) {
    tempo += kSpeed * dt;
    bar->setValue(tempo);
    if (!img) eng::abortStep("the menu has no backdrop");
    img->setEnabled(false);
  }
  if (clic == 2 && bar->value() >= 0) {
    tempo -= kSpeed * dt;
    bar->setValue(tempo);
  }
  if (clico == 3 && bar->value() > 0) {
    tempo -= kSpeed * dt;
    bar->setValue(tempo);
  }
  // Checked last, so pointer input counts from the tick after the opening ends.
  if (clico == 3 && bar->value() <= 0) clico = 4;
}

}  // namespace app
