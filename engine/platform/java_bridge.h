#pragma once
// The bridge to the phone's Java classes, as the app sees it: find a class by
// name, read its static fields, call its static methods, create objects and
// call their methods. A phone host plugs in the real bridge; elsewhere
// EmulatedBridge stands in for the few Java classes the app uses, and hands
// what it would start on the phone to the host's share sheet.
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/services.h"

namespace eng::java {

// A failed bridge call (unknown class, field or method, wrong arguments, or
// an exception on the Java side). The calling step ends there.
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Object;
using Ref = std::shared_ptr<Object>;

// An argument or result of a call: nothing (void or null), a text, or an object.
using Value = std::variant<std::monostate, std::string, Ref>;
using Args = std::vector<Value>;

class Object {
 public:
  virtual ~Object() = default;
  virtual std::string className() const = 0;
  virtual Value call(const std::string& method, const Args& args) = 0;
  // Which of the bridge's own kinds of object this is (the address of that
  // kind's tag), or null: tells them apart without run-time type information.
  virtual const void* kind() const { return nullptr; }
};

class Class {
 public:
  virtual ~Class() = default;
  virtual std::string name() const = 0;
  virtual Value getStatic(const std::string& field) = 0;
  virtual Value callStatic(const std::string& method, const Args& args) = 0;
  virtual Ref construct(const Args& args) = 0;
};

class Bridge {
 public:
  virtual ~Bridge() = default;
  // Throws JavaException when the Java side has no such class.
  virtual std::shared_ptr<Class> findClass(const std::string& name) = 0;
};

// The intent class, and the engine's player class whose static
// "currentActivity" is the running activity.
inline constexpr const char* kIntentClass = "android.content.Intent";
inline constexpr const char* kPlayerClass = "eng.player.Player";

// The values the real intent class gives its static fields.
inline constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
inline constexpr const char* kExtraText = "android.intent.extra.TEXT";
inline constexpr const char* kExtraTitle = "android.intent.extra.TITLE";
inline constexpr const char* kActionSend = "android.intent.action.SEND";
inline constexpr const char* kActionChooser = "android.intent.action.CHOOSER";

// Emulates the intent class (EXTRA_SUBJECT, EXTRA_TEXT, ACTION_SEND,
// putExtra, setType, setAction, createChooser) and the player class
// (currentActivity, whose startActivity opens the share sheet). Starting a
// chooser of a send intent hands its title, type, subject and text to the
// share sheet; with no share sheet, or one that refuses, startActivity
// throws, as the phone does when no activity can take the intent.
class EmulatedBridge : public Bridge {
 public:
  explicit EmulatedBridge(ShareSheet* sheet) : sheet_(sheet) {}
  std::shared_ptr<Class> findClass(const std::string& name) override;

 private:
  ShareSheet* sheet_;
};

// Argument helpers for bridge implementations.
const std::string& textArg(const Args& args, size_t i, const std::string& method);
const Ref& objectArg(const Args& args, size_t i, const std::string& method);

}  // namespace eng::java
