/*
 * Runs the button that asks the host to keep all translations offline. Each update compares the
 * copy's state with the one last seen, so a toast comes once per change, while the caption follows
 * the current state.
 */
#include "app/offline/guardartodas.h"

#include "app/notices.h"
#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

using State = eng::OfflineCopy::State;

eng::OfflineCopy* guardartodas::copy() const { return engine().service<OfflineTexts>().copy; }

void guardartodas::start() {
  eng::Object& button = engine().find(kButton);
  if (copy() == nullptr) {
    button.setActive(false);
    return;
  }
  // Starting from the present state keeps an outcome reached earlier from raising a toast.
  seen_ = copy()->state();
  button.get<eng::Button>().addListener([this] { Clickguardar(); });
}

void guardartodas::update() {
  eng::OfflineCopy* c = copy();
  if (c == nullptr) return;
  eng::Engine& e = engine();
  const State now = c->state();
  if (now != seen_) {
    if (now == State::Kept) e.service<Notices>()(kDone);
    if (now == State::Failed) {
      e.service<Notices>()(kFailed);
      e.diagnostics().write("translations not kept offline: " + c->problem());
    }
    seen_ = now;
  }
  eng::Object& button = e.find(kButton);
  // A failure shows kKeep again, since a new tap may retry.
  const char* caption = now == State::Keeping ? kKeeping : now == State::Kept ? kKept : kKeep;
  eng::RichText& text = button.getInChildren<eng::RichText>();
  if (text.text() != caption) text.setText(caption);
  look.apply(button, state::ligado::acion);
}

void guardartodas::Clickguardar() {
  eng::OfflineCopy* c = copy();
  // Only a run under way blocks a new request.
  if (c == nullptr || c->state() == State::Keeping) return;
  c->keepAll();
}

}  // namespace app
