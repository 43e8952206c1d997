/*
 * Emulates the few Java classes that sharing a text needs. findClass gives a class object; an
 * intent is constructed from one, filled through call() and optionally wrapped by createChooser.
 * The activity read from the player class takes it in startActivity, unpacks it into a
 * ShareRequest and passes that to the ShareSheet. Unknown names, wrong arguments and a refused
 * share all end in a JavaException.
 */
#include "engine/platform/java_bridge.h"

#include <map>

namespace eng::java {

namespace {

constexpr const char* kExtraIntent = "android.intent.extra.INTENT";
constexpr const char* kActivityClass = "android.app.Activity";

// Never returns, which lets functions that return a value end with this call.
[[noreturn]] void noSuch(const std::string& what, const std::string& owner, const std::string& name) {
  throw JavaException("java.lang.NoSuch" + what + "Error: " + owner + "." + name);
}

void expectArgs(const Args& args, size_t n, const std::string& method) {
  if (args.size() != n)
    throw JavaException(method + " takes " + std::to_string(n) + " argument(s), got " + std::to_string(args.size()));
}

// Only its address matters: it marks an object as an Intent, and asIntent compares it before
// casting.
constexpr char kIntentKind = 0;

class Intent : public Object {
 public:
  std::string className() const override { return kIntentClass; }
  const void* kind() const override { return &kIntentKind; }

  Value call(const std::string& method, const Args& args) override {
    if (method == "putExtra") {
      expectArgs(args, 2, method);
      const std::string& key = textArg(args, 0, method);
      // A null value is refused here, so it never gets into the extras through putExtra.
      if (std::holds_alternative<std::monostate>(args[1]))
        throw JavaException("putExtra: the value of \"" + key + "\" is null");
      extras[key] = args[1];
      return self();
    }
    if (method == "setType") {
      expectArgs(args, 1, method);
      type = textArg(args, 0, method);
      return self();
    }
    if (method == "setAction") {
      expectArgs(args, 1, method);
      action = textArg(args, 0, method);
      return self();
    }
    noSuch("Method", kIntentClass, method);
  }

  // A missing extra and one that is not a text both read as empty, so an intent without a subject
  // can still be shared.
  std::string text(const std::string& key) const {
    auto it = extras.find(key);
    if (it == extras.end()) return {};
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
  }

  // Calls return the intent itself, as the Java methods do.
  Ref self() { return me.lock(); }

  // Weak because a shared pointer to itself would keep the intent alive for ever. makeIntent sets
  // it; an Intent built any other way would return null from self().
  std::weak_ptr<Object> me;
  std::string action;
  std::string type;
  std::map<std::string, Value> extras;
};

std::shared_ptr<Intent> makeIntent() {
  auto i = std::make_shared<Intent>();
  i->me = i;
  return i;
}

// The intent an argument holds, or null when it holds another object.
std::shared_ptr<Intent> asIntent(const Ref& r) {
  // The cast is unchecked, so the kind must match first; a null reference gives null.
  return r && r->kind() == &kIntentKind ? std::static_pointer_cast<Intent>(r) : nullptr;
}

class IntentClass : public Class {
 public:
  std::string name() const override { return kIntentClass; }

  Value getStatic(const std::string& field) override {
    if (field == "EXTRA_SUBJECT") return std::string(kExtraSubject);
    if (field == "EXTRA_TEXT") return std::string(kExtraText);
    if (field == "ACTION_SEND") return std::string(kActionSend);
    noSuch("Field", kIntentClass, field);
  }

  Value callStatic(const std::string& method, const Args& args) override {
    if (method == "createChooser") {
      expectArgs(args, 2, method);
      const Ref& target = objectArg(args, 0, method);
      if (!asIntent(target)) throw JavaException("createChooser: the target is not an intent");
      auto chooser = makeIntent();
      chooser->action = kActionChooser;
      // The chooser holds the same intent, not a copy: it keeps the target alive, and changes made
      // to the target before startActivity are still seen.
      chooser->extras[kExtraIntent] = target;
      chooser->extras[kExtraTitle] = textArg(args, 1, method);
      return Ref(chooser);
    }
    noSuch("Method", kIntentClass, method);
  }

  Ref construct(const Args& args) override {
    // Only the empty constructor is emulated.
    expectArgs(args, 0, "Intent()");
    return makeIntent();
  }
};

class Activity : public Object {
 public:
  explicit Activity(ShareSheet* sheet) : sheet_(sheet) {}
  std::string className() const override { return kActivityClass; }

  Value call(const std::string& method, const Args& args) override {
    if (method != "startActivity") noSuch("Method", kActivityClass, method);
    expectArgs(args, 1, method);
    auto intent = asIntent(objectArg(args, 0, method));
    if (!intent) throw JavaException("startActivity: the argument is not an intent");
    ShareRequest request;
    // A plain send intent is used as it is and leaves the title empty. A chooser supplies the
    // title and is unwrapped one level, so a chooser inside a chooser is turned down below.
    std::shared_ptr<Intent> send = intent;
    if (intent->action == kActionChooser) {
      request.title = intent->text(kExtraTitle);
      auto it = intent->extras.find(kExtraIntent);
      // An intent given the chooser action by setAction may have no target, or one that is not an
      // object; both end as a null send.
      const Ref* target = it == intent->extras.end() ? nullptr : std::get_if<Ref>(&it->second);
      send = target ? asIntent(*target) : nullptr;
    }
    // A missing sheet is reported in the same way as an intent nobody handles. The message names
    // the action of the outer intent, not that of the unwrapped one.
    if (!send || send->action != kActionSend || !sheet_)
      throw JavaException(
          "android.content.ActivityNotFoundException: no activity handles the intent { act=" + intent->action + " }");
    request.type = send->type;
    request.subject = send->text(kExtraSubject);
    request.text = send->text(kExtraText);
    // Callers learn of a refusal only through the exception, as a normal return means the sheet
    // accepted the request.
    if (!sheet_->share(request))
      throw JavaException("android.content.ActivityNotFoundException: the share sheet refused");
    return {};
  }

 private:
  // Not owned: it must outlive the activity, which a caller's Ref can keep alive after the class
  // object is gone.
  ShareSheet* sheet_;
};

class PlayerClass : public Class {
 public:
  // Created once, so repeated reads of currentActivity on this class object give the same
  // activity.
  explicit PlayerClass(ShareSheet* sheet) : activity_(std::make_shared<Activity>(sheet)) {}
  std::string name() const override { return kPlayerClass; }

  Value getStatic(const std::string& field) override {
    if (field == "currentActivity") return Ref(activity_);
    noSuch("Field", kPlayerClass, field);
  }
  Value callStatic(const std::string& method, const Args&) override { noSuch("Method", kPlayerClass, method); }
  Ref construct(const Args&) override { throw JavaException(std::string(kPlayerClass) + " cannot be created"); }

 private:
  Ref activity_;
};

}  // namespace

// The index counts from 0 but the message from 1, so a bad args[0] is reported as argument 1. An
// index past the end throws in the same way. The result refers into args and is valid only as long
// as they are.
const std::string& textArg(const Args& args, size_t i, const std::string& method) {
  const std::string* s = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
  if (!s) throw JavaException(method + ": argument " + std::to_string(i + 1) + " must be a text");
  return *s;
}

// A null reference is refused as well as a wrong type, so callers can use the result without
// checking it.
const Ref& objectArg(const Args& args, size_t i, const std::string& method) {
  const Ref* r = i < args.size() ? std::get_if<Ref>(&args[i]) : nullptr;
  if (!r || !*r) throw JavaException(method + ": argument " + std::to_string(i + 1) + " must be an object");
  return *r;
}

// Each lookup makes a new class object, so two lookups of the player class give two activities
// that share one sheet.
std::shared_ptr<Class> EmulatedBridge::findClass(const std::string& name) {
  if (name == kIntentClass) return std::make_shared<IntentClass>();
  if (name == kPlayerClass) return std::make_shared<PlayerClass>(sheet_);
  throw JavaException("java.lang.ClassNotFoundException: " + name);
}

}  // namespace eng::java
