// The emulated Java bridge: the intent and player classes the share intent
// needs, and what reaches the share sheet.
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/java_bridge.h"

namespace {

using eng::java::Args;
using eng::java::EmulatedBridge;
using eng::java::JavaException;
using eng::java::Ref;
using eng::java::Value;

// Stands in for the system's share sheet: it keeps what it is handed, and `accept` decides the
// answer the bridge gets back.
struct Sheet : eng::ShareSheet {
  bool accept = true;
  std::vector<eng::ShareRequest> got;
  bool share(const eng::ShareRequest& r) override {
    // The request is stored before the answer is given, so a refused one is in `got` too.
    got.push_back(r);
    return accept;
  }
};

// std::get throws std::bad_variant_access when the value holds another type, so a wrong result
// type fails the test at this point.
std::string text(const Value& v) { return std::get<std::string>(v); }
Ref object(const Value& v) { return std::get<Ref>(v); }

// A send intent built as the app builds it, with `subject` and `body`.
Ref sendIntent(eng::java::Bridge& bridge, const std::string& subject, const std::string& body) {
  // The extras' keys and the action are read from the class's static fields, as a caller in Java
  // would, so a wrong constant also shows up in the tests that look at the sheet.
  auto intent = bridge.findClass(eng::java::kIntentClass);
  Ref i = intent->construct({});
  i->call("putExtra", {text(intent->getStatic("EXTRA_SUBJECT")), subject});
  i->call("putExtra", {text(intent->getStatic("EXTRA_TEXT")), body});
  i->call("setType", {std::string("text/plain")});
  i->call("setAction", {text(intent->getStatic("ACTION_SEND"))});
  return i;
}

// The running activity is a static field of the player class; the tests start intents by calling
// startActivity on it.
Ref activity(eng::java::Bridge& bridge) {
  return object(bridge.findClass(eng::java::kPlayerClass)->getStatic("currentActivity"));
}

TEST(JavaBridge, StartingAChooserOfASendIntentHandsItsFieldsToTheShareSheet) {
  Sheet sheet;
  EmulatedBridge bridge(&sheet);
  // The body has an accented letter, a line break, a double space and a trailing space, so any
  // trimming, escaping or re-encoding on the way would show. The empty subject must arrive as an
  // empty string.
  Ref send = sendIntent(bridge, "", "Olá,\n  mundo ");
  // The chooser wraps the send intent. The title comes from this call, while type, subject and
  // text come from the intent inside.
  Value chooser = bridge.findClass(eng::java::kIntentClass)->callStatic("createChooser", {send, std::string("Share")});
  Value result = activity(bridge)->call("startActivity", {object(chooser)});
  // startActivity returns nothing in Java, which the bridge expresses as monostate.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
  // This must be an ASSERT: the lines below read got[0], which does not exist if nothing arrived.
  ASSERT_EQ(sheet.got.size(), 1u);
  EXPECT_EQ(sheet.got[0].title, "Share");
  EXPECT_EQ(sheet.got[0].type, "text/plain");
  EXPECT_EQ(sheet.got[0].subject, "");
  EXPECT_EQ(sheet.got[0].text, "Olá,\n  mundo ");
}

TEST(JavaBridge, TheStaticFieldsHoldTheIntentConstantsAndSettersReturnTheIntent) {
  // No sheet is needed here, since nothing is started.
  EmulatedBridge bridge(nullptr);
  auto intent = bridge.findClass(eng::java::kIntentClass);
  EXPECT_EQ(text(intent->getStatic("EXTRA_SUBJECT")), "android.intent.extra.SUBJECT");
  EXPECT_EQ(text(intent->getStatic("EXTRA_TEXT")), "android.intent.extra.TEXT");
  EXPECT_EQ(text(intent->getStatic("ACTION_SEND")), "android.intent.action.SEND");
  Ref i = intent->construct({});
  EXPECT_EQ(i->className(), "android.content.Intent");
  // Each setter must hand back the very intent it was called on, which is what lets Java code
  // chain the calls.
  EXPECT_EQ(object(i->call("putExtra", {std::string("k"), std::string("v")})), i);
  EXPECT_EQ(object(i->call("setType", {std::string("text/plain")})), i);
  EXPECT_EQ(object(i->call("setAction", {std::string("x")})), i);
}

TEST(JavaBridge, StartingFailsWithoutASheetOrWhenTheSheetRefuses) {
  // Two ways to fail: with false the bridge has no sheet at all, with true it has one that answers
  // false. Both must reach the caller as the same exception.
  for (bool haveSheet : {false, true}) {
    Sheet sheet;
    sheet.accept = false;
    EmulatedBridge bridge(haveSheet ? &sheet : nullptr);
    Ref send = sendIntent(bridge, "", "texto");
    Value chooser =
        bridge.findClass(eng::java::kIntentClass)->callStatic("createChooser", {send, std::string("Share")});
    // Only startActivity is inside EXPECT_THROW. Building the intent and the chooser has to work
    // even when there is no sheet to show them.
    EXPECT_THROW(activity(bridge)->call("startActivity", {object(chooser)}), JavaException) << haveSheet;
  }
}

TEST(JavaBridge, OnlyASendIntentReachesTheShareSheet) {
  Sheet sheet;
  EmulatedBridge bridge(&sheet);
  auto intentClass = bridge.findClass(eng::java::kIntentClass);
  // No action set: nothing on the phone would take it.
  Ref bare = intentClass->construct({});
  // The intent carries a text, so the missing action is the only reason left for refusing it.
  bare->call("putExtra", {std::string("android.intent.extra.TEXT"), std::string("t")});
  Value chooser = intentClass->callStatic("createChooser", {bare, std::string("Share")});
  // createChooser takes the bare intent without complaint; the refusal comes when the chooser is
  // started.
  EXPECT_THROW(activity(bridge)->call("startActivity", {object(chooser)}), JavaException);
  // A send intent started without a chooser still shares, with no title.
  activity(bridge)->call("startActivity", {sendIntent(bridge, "s", "t")});
  // One request after two starts shows that the refused intent never reached the sheet, and makes
  // got[0] the second one.
  ASSERT_EQ(sheet.got.size(), 1u);
  EXPECT_EQ(sheet.got[0].title, "");
  EXPECT_EQ(sheet.got[0].subject, "s");
  EXPECT_EQ(sheet.got[0].text, "t");
}

TEST(JavaBridge, UnknownNamesAndWrongArgumentsThrow) {
  Sheet sheet;
  EmulatedBridge bridge(&sheet);
  auto intent = bridge.findClass(eng::java::kIntentClass);
  auto player = bridge.findClass(eng::java::kPlayerClass);
  Ref i = intent->construct({});
  // Each wrong call is a lambda of its own, so one that fails to throw does not keep the rest from
  // being tried. Most differ from a valid call in one thing only.
  const std::function<void()> calls[] = {
      [&] { bridge.findClass("android.content.Nothing"); },
      [&] { intent->getStatic("EXTRA_STREAM"); },
      [&] { intent->callStatic("parseUri", {std::string("x")}); },
      [&] { intent->construct({std::string("android.intent.action.SEND")}); },
      [&] {
        // The arguments would suit putExtra; it is the method name that is unknown.
        i->call("putExtras", {std::string("k"), std::string("v")});
      },
      [&] { i->call("putExtra", {std::string("k")}); },
      [&] {
        i->call("putExtra", {std::string("k"), Value{}});
      },
      [&] {
        // Here the key is an object instead of a string; the value is a proper one.
        i->call("putExtra", {i, std::string("v")});
      },
      [&] { i->call("setType", {i}); },
      [&] {
        // The title is valid, so the refusal must come from the first argument, a string where an
        // intent is needed.
        intent->callStatic("createChooser", {std::string("not an intent"), std::string("Share")});
      },
      [&] {
        // The reverse case: a real intent, but an object as the title.
        intent->callStatic("createChooser", {i, i});
      },
      [&] { player->getStatic("currentView"); },
      [&] { player->construct({}); },
      [&] { activity(bridge)->call("finish", {}); },
      [&] { activity(bridge)->call("startActivity", {std::string("intent")}); },
      [&] { activity(bridge)->call("startActivity", {Ref{}}); },
  };
  // The index in the message counts from 0 in the order of the array, so "call 4" is putExtras. An
  // exception of another type fails the check as well.
  for (size_t k = 0; k < std::size(calls); ++k) EXPECT_THROW(calls[k](), JavaException) << "call " << k;
  // None of the refused calls, the two startActivity ones included, may leave a request behind.
  EXPECT_TRUE(sheet.got.empty());
}

}  // namespace
