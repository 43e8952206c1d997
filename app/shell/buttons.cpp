/*
 * Turns the number typed on the home page into a zero-based chapter index, leaves it in shared
 * state and opens the reader page.
 */
#include "app/shell/buttons.h"

#include "app/state/state.h"
#include "engine/core/engine.h"
#include "engine/text/number.h"

namespace app {

namespace {

// Text that is no 32-bit whole number aborts the step, so no page is loaded.
int32_t typedNumber(const eng::InputField& field) {
  auto n = eng::parseInt32(field.text());
  if (!n) eng::abortStep("\"" + field.object().name() + "\" holds no whole number: \"" + field.text() + "\"");
  return *n;
}

}  // namespace

void buttons::start() {
  eng::Engine& e = engine();
  // The side menu starts closed.
  e.find("Scrollbarlate").get<eng::Scrollbar>().setValue(1);
  a1 = "pagina1";
  e.find("Button1").get<eng::Button>().addListener([this] { Button1(); });
}

void buttons::Button1() {
  eng::Engine& e = engine();
  bool hintShown = e.find("Placeholder").get<eng::Text>().enabled();
  eng::InputField& field = e.find("InputFieldprocurar").get<eng::InputField>();
  if (!hintShown) {
    int32_t n = typedNumber(field);
    // A number outside the book opens chapter 1; it is not clamped to the last.
    bool inBook = n >= 1 && static_cast<int64_t>(n) < static_cast<int64_t>(state::buttonscap::maxcapitulo) + 1;
    // With 24 chapters, 3 gives index 2, while 0 and 25 both give index 0.
    state::Scriptbutton::buttoncapi2 = inBook ? n - 1 : 0;
    e.loadPage(a1);
  } else {
    // A visible hint counts as nothing typed: the field is set to "0" and read back, giving index
    // 0.
    field.setText("0");
    state::Scriptbutton::buttoncapi2 = typedNumber(field);
    e.loadPage(a1);
  }
}

}  // namespace app
