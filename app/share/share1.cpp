/*
 * Connects the share button to the share sheet, with a link built from the settings service at the
 * moment of the tap.
 */
#include "app/share/share1.h"

#include "app/settings.h"
#include "app/share/share_intent.h"
#include "app/share/store_page.h"
#include "engine/core/engine.h"

namespace app {

void share1::start() {
  eng::Engine& e = engine();
  // A page without the button leaves the script idle.
  eng::Object* button = e.tryFind("Buttonshare");
  if (!button) return;
  // The listener captures the engine, not this script, which suffices because the handler is
  // static.
  button->get<eng::Button>().addListener([&e] { OnShareClicked(e); });
}

std::string share1::storeLink(const Settings& settings) {
  return storePageAddress(settings.storeHost, settings.packageId);
}

void share1::OnShareClicked(eng::Engine& e) { runShareIntent(e, storeLink(e.service<Settings>())); }

}  // namespace app
