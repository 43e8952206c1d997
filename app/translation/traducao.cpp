/*
 * Runs the menu's translation button and its panel of choices. start() attaches the listeners,
 * update() sets captions, colours and marks again from the Translations and Texts services at each
 * call, and a tap on a choice goes to Translations::switchTo(). shownVersion records the version
 * the credit line stands for; comparing it with the current one tells both the tap and update()
 * when the line must be rewritten.
 */
#include "app/translation/traducao.h"

#include "app/state/state.h"
#include "app/state/texts.h"
#include "app/translation/translations.h"
#include "content/book.h"
#include "content/formats.h"
#include "engine/core/engine.h"

namespace app {

void traducao::start() {
  eng::Engine& e = engine();
  // Seeded with the version in use, so the first update() does not take it for a switch.
  shownVersion = e.service<Translations>().current().version;
  e.find("ButtonTraducao").get<eng::Button>().addListener([this] { Clicktrad(); });
  e.find(kChoices).setActive(false);
  for (const std::string_view v : content::kVersions) {
    const std::string version(v);
    // version is captured by value, since the listener outlives this loop.
    e.find(kChoicePrefix + version).get<eng::Button>().addListener([this, version] { Clickescolha(version); });
  }
}

void traducao::update() {
  eng::Engine& e = engine();
  const bool night = state::ligado::acion;
  eng::Object& button = e.find("ButtonTraducao");
  button.getInChildren<eng::RichText>().setText(e.service<Texts>().credit);
  look.apply(button, night);
  eng::Object& choices = e.find(kChoices);
  choices.get<eng::Image>().setColor(e.find("Handlelate").get<eng::Image>().color());
  const Translations& t = e.service<Translations>();
  for (const std::string_view v : content::kVersions) {
    const std::string version(v);
    eng::Object& choice = e.find(kChoicePrefix + version);
    // A translation whose texts were refused is not offered.
    choice.setActive(t.has(version));
    const bool inUse = t.current().version == version;
    choice.getInChildren<eng::RichText>().setText((inUse ? kMark : "") + std::string(content::translationName(v)));
    look.apply(choice, night);
  }
  // A switch to texts that had to be fetched first lands in a later frame.
  if (const std::string& v = t.current().version; v != shownVersion) showCredit();
}

void traducao::Clicktrad() {
  eng::Object& choices = engine().find(kChoices);
  choices.setActive(!choices.activeSelf());
}

void traducao::Clickescolha(const std::string& version) {
  eng::Engine& e = engine();
  e.find(kChoices).setActive(false);
  Translations& t = e.service<Translations>();
  // The switch holds for this run even when the choice cannot be stored.
  if (auto problem = t.switchTo(version)) e.diagnostics().write(*problem);
  // True at once when the switch has happened; while texts are being fetched current() stays the
  // old one, and update() catches the change later.
  if (t.current().version != shownVersion) showCredit();
}

void traducao::showCredit() {
  eng::Engine& e = engine();
  shownVersion = e.service<Translations>().current().version;
  e.find("Autor").get<eng::RichText>().setText(e.service<Texts>().creditLine);
}

}  // namespace app
