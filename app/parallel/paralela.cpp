/*
 * Handles the two parallel reading buttons: one flips the setting, the other moves on to the next
 * usable translation. The taps only write settings; update reads them back each time and redraws
 * captions and colours, so nothing is held in the class itself.
 */
#include "app/parallel/paralela.h"

#include <string>

#include "app/parallel/parallel_reading.h"
#include "app/theme/themes.h"
#include "app/translation/translations.h"
#include "content/book.h"
#include "content/formats.h"
#include "engine/core/engine.h"

namespace app {

namespace {

constexpr const char* kSwitch = "ButtonParalela";
constexpr const char* kWith = "ButtonParalelaCom";

// `why` holds a message only when there is something to report; it goes to the diagnostics and the
// tap goes on.
void store(eng::Engine& e, const std::optional<std::string>& why) {
  if (why) e.diagnostics().write(*why);
}

}  // namespace

void paralela::start() {
  eng::Engine& e = engine();
  e.find(kSwitch).get<eng::Button>().addListener([this] { Clickparalela(); });
  e.find(kWith).get<eng::Button>().addListener([this] { Clickcom(); });
  // Puts captions and colours right at once, before the first regular update.
  update();
}

void paralela::Clickparalela() {
  eng::Engine& e = engine();
  ReaderSettings& s = e.service<ReaderSettings>();
  store(e, s.set(parallel::kOnSetting, !s.get(parallel::kOnSetting)));
}

void paralela::Clickcom() {
  eng::Engine& e = engine();
  ReaderSettings& s = e.service<ReaderSettings>();
  const Translations& t = e.service<Translations>();
  // The next translation after the one shown, past the one in use and any
  // that cannot be read.
  const std::string shown = parallel::partner(e);
  constexpr size_t n = std::size(content::kVersions);
  // An empty name matches nothing and leaves 0; partner gives one only when no other translation
  // can be read, so the search below finds none either.
  size_t at = 0;
  for (size_t k = 0; k < n; ++k)
    if (content::kVersions[k] == shown) at = k;
  // Starting at 1 and ending before n tries each other version once. With three versions and at =
  // 1 the order is 2, then 0. If none fits, the setting stays as it was.
  for (size_t step = 1; step < n; ++step) {
    const std::string v(content::kVersions[(at + step) % n]);
    if (v == t.current().version || !t.has(v)) continue;
    store(e, s.set(parallel::kWithSetting, v));
    return;
  }
}

void paralela::update() {
  eng::Engine& e = engine();
  const theme::Theme& shown = theme::shown();
  const bool on = e.service<ReaderSettings>().get(parallel::kOnSetting);
  const std::string with = parallel::partner(e);
  const std::string captions[] = {
      std::string("Leitura paralela: ") + (on ? "sim" : "n\u00e3o"),
      "Ao lado: " + (with.empty() ? std::string("\u2014") : std::string(content::translationName(with)))};
  const char* buttons[] = {kSwitch, kWith};
  for (size_t k = 0; k < 2; ++k) {
    eng::Object& b = e.find(buttons[k]);
    b.get<eng::Image>().setColor(shown.surface);
    eng::Text& label = b.getInChildren<eng::Text>();
    label.setColor(shown.ink);
    label.setText(captions[k]);
  }
}

}  // namespace app
