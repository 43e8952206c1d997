#include "app/translation/traducao.h"

#include "app/state/state.h"
#include "app/state/texts.h"
#include "app/translation/translations.h"
#include "engine/core/engine.h"

namespace app {

void traducao::start() {
  shownVersion = engine().service<Translations>().current().version;
  engine().find("ButtonTraducao").get<eng::Button>().addListener([this] { Clicktrad(); });
}

void traducao::update() {
  eng::Engine& e = engine();
  eng::Object& button = e.find("ButtonTraducao");
  button.getInChildren<eng::RichText>().setText(e.service<Texts>().credit);
  look.apply(button, state::ligado::acion);
  // A switch to texts that had to be fetched first lands in a later frame.
  if (const std::string& v = e.service<Translations>().current().version; v != shownVersion) showCredit();
}

void traducao::Clicktrad() {
  eng::Engine& e = engine();
  Translations& t = e.service<Translations>();
  if (!t.canSwitch()) return;
  // The switch holds for this run even when the choice cannot be stored.
  if (auto problem = t.switchToNext()) e.diagnostics().write(*problem);
  if (t.current().version != shownVersion) showCredit();
}

void traducao::showCredit() {
  eng::Engine& e = engine();
  shownVersion = e.service<Translations>().current().version;
  e.find("Autor").get<eng::RichText>().setText(e.service<Texts>().credit);
}

}  // namespace app
