/*
 * Builds a send intent through the Java bridge and starts its chooser from the current activity.
 * The engine overload only picks the bridge; the bridge overload makes the calls, and the two
 * helpers turn a value of the wrong kind into an exception.
 */
#include "app/share/share_intent.h"

#include "engine/core/engine.h"

namespace app {

namespace {
// The returned reference points into the given value, so it must be used before that value goes
// away; the calls below use it within one expression.
const std::string& text(const eng::java::Value& v, const char* what) {
  const std::string* s = std::get_if<std::string>(&v);
  if (!s) throw eng::java::JavaException(std::string(what) + " is not a text");
  return *s;
}
// Rejects both a value that holds no reference and a reference that is null.
const eng::java::Ref& object(const eng::java::Value& v, const char* what) {
  const eng::java::Ref* r = std::get_if<eng::java::Ref>(&v);
  if (!r || !*r) throw eng::java::JavaException(std::string(what) + " is null");
  return *r;
}
}  // namespace

void runShareIntent(eng::java::Bridge& bridge, const std::string& shareText) {
  using eng::java::Value;
  auto intentClass = bridge.findClass(eng::java::kIntentClass);
  auto playerClass = bridge.findClass(eng::java::kPlayerClass);
  eng::java::Ref intent = intentClass->construct({});
  intent->call("putExtra", {text(intentClass->getStatic("EXTRA_SUBJECT"), "EXTRA_SUBJECT"), std::string()});
  intent->call("putExtra", {text(intentClass->getStatic("EXTRA_TEXT"), "EXTRA_TEXT"), shareText});
  intent->call("setType", {std::string("text/plain")});
  intent->call("setAction", {text(intentClass->getStatic("ACTION_SEND"), "ACTION_SEND")});
  eng::java::Ref activity = object(playerClass->getStatic("currentActivity"), "currentActivity");
  Value chooser = intentClass->callStatic("createChooser", {intent, std::string("Share")});
  activity->call("startActivity", {object(chooser, "the chooser")});
}

void runShareIntent(eng::Engine& engine, const std::string& shareText) {
  // A phone host hands the engine its real bridge; elsewhere the emulated
  // one takes the same calls to the host's share sheet.
  if (eng::java::Bridge* real = engine.javaBridge()) {
    // The dereferenced pointer selects the bridge overload, so this is not a recursion.
    runShareIntent(*real, shareText);
    return;
  }
  eng::java::EmulatedBridge bridge(engine.shareSheet());
  runShareIntent(bridge, shareText);
}

}  // namespace app
