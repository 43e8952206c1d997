#pragma once
// The engine: owns every object, runs the frame, loads pages and offers the
// platform services to scripts.
//
// A frame runs, in this order: input -> UI events (clicks run before the
// ticks of the same frame) -> main-thread tasks posted from other threads ->
// the tick of every active script -> end-of-frame destruction -> a pending
// page load -> the layout pass.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/design.h"
#include "engine/core/handle.h"
#include "engine/core/input.h"
#include "engine/core/input_router.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/script.h"
#include "engine/platform/callback.h"
#include "engine/platform/file_transfer.h"
#include "engine/platform/prefs.h"
#include "engine/platform/services.h"
#include "engine/text/fonts.h"

namespace eng {

class AdService;
class SpeechService;
namespace java {
class Bridge;
}

struct EngineConfig {
  Vec2 canvas{800, 1280};               // reference canvas (phone portrait)
  std::optional<uint32_t> shuffleSeed;  // shuffle the tick order (tests)
};

// The services a host hands the engine. The engine does not own them.
struct Platform {
  Preferences* prefs = nullptr;
  text::Fonts* fonts = nullptr;
  ShareSheet* share = nullptr;     // null: no share sheet on this host
  Clipboard* clipboard = nullptr;  // null: no clipboard on this host
  FileTransfer* files = nullptr;   // null: files go by a path the reader names
  UrlOpener* urls = nullptr;
  AdService* ads = nullptr;            // null: no advertising on this host
  SpeechService* speech = nullptr;     // null: this host cannot read aloud
  java::Bridge* javaBridge = nullptr;  // a phone's Java bridge; null: the emulated one
};

// A page as a handle: the page that was current at some moment.
struct PageRef {
  std::string name;
};

class Engine {
 public:
  Engine(Platform platform, const ScriptRegistry& scripts, EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- design data ---------------------------------------------------------
  Assets& assets() { return assets_; }
  const Assets& assets() const { return assets_; }
  // Registers a page design ({"page": name, "objects": [...]}).
  void addPage(Json design, const std::string& where);
  // Registers a page whose design is read when the page is first loaded (a
  // host that must show its first frame sooner); a fault in it surfaces
  // then, naming `where`.
  void addPageLater(const std::string& name, std::function<Json()> read, const std::string& where);
  bool hasPage(std::string_view name) const;
  // A host that brings designs, or what a page reads, after the start: a
  // page it says is not at hand yet is not loaded; the request waits (the
  // current page stays, a later request replaces it) and is tried again at
  // each frame until the gate lets it through or it is given up.
  void setPageGate(std::function<bool(const std::string& page)> atHand) { pageGate_ = std::move(atHand); }
  // The page a load waits for, if any; giving it up leaves the current page.
  const std::optional<std::string>& waitingPage() const { return waitingPage_; }
  void giveUpWaitingPage() { waitingPage_.reset(); }

  // --- running -------------------------------------------------------------
  // Loads the first page at once (creation and page-start steps run).
  void startOn(const std::string& page);
  void frame(float dt, const FrameInput& input = {});
  bool quitRequested() const { return quit_; }

  // --- objects ---------------------------------------------------------------
  // A new root object of the current page, found by name at once.
  Object& create(std::string name);
  // Destroyed at the end of the frame (with its descendants).
  void destroy(Object& obj);
  // First match in hierarchy order over the current page and the surviving
  // objects; objects destroyed this frame are still found.
  Object* tryFind(std::string_view name) const;
  Object& find(std::string_view name) const;  // or the step is abandoned
  // Roots in hierarchy order: the current page's, then the surviving ones.
  std::vector<Object*> roots() const;
  template <class Fn>
  void forEachInOrder(Fn&& fn) const {
    for (Object* r : pageRoots_) visit(r, fn);
    for (Object* r : survivingRoots_) visit(r, fn);
  }
  // The roots alone, in the same order (no list is built).
  template <class Fn>
  void forEachRoot(Fn&& fn) const {
    for (Object* r : pageRoots_) fn(*r);
    for (Object* r : survivingRoots_) fn(*r);
  }
  // The objects with a scroll view, in the order they got it (no walk of
  // the tree: a renderer asks every frame).
  const std::vector<Object*>& scrollViewObjects() const { return scrollViews_; }
  // The table behind every object handle of this engine.
  const ObjectSlots& objectSlots() const { return objectSlots_; }

  // --- page services ---------------------------------------------------------
  void loadPage(std::string name);  // takes effect after the frame's ticks
  const std::string& currentPage() const { return currentPage_; }
  PageRef currentPageRef() const { return PageRef{currentPage_}; }
  void markSurviving(Object& obj);  // its root survives page loads
  int countScripts(std::string_view className) const;
  void quit() { quit_ = true; }

  // --- time and input ----------------------------------------------------------
  float deltaTime() const { return dt_; }
  double time() const { return time_; }
  uint64_t frameCount() const { return frameCount_; }
  const InputState& input() const { return router_.state(); }
  // Pointer, keys and text: the press, the focus, hit testing.
  InputRouter& inputRouter() { return router_; }
  const InputRouter& inputRouter() const { return router_; }
  Vec2 canvasSize() const { return config_.canvas; }
  void setCanvasSize(Vec2 size);
  // The system asks for less motion: glides, springs and slides settle at
  // once. The host sets it from the system's setting, and again when it changes.
  bool reducedMotion() const { return reducedMotion_; }
  void setReducedMotion(bool on) { reducedMotion_ = on; }
  // The system prefers a dark look (the host's reading of it; false where
  // it cannot tell).
  bool prefersDark() const { return prefersDark_; }
  void setPrefersDark(bool on) { prefersDark_ = on; }
  // The system's text size over its usual one (a browser's font-size
  // setting; 1 where the host cannot tell): reading text follows it.
  float textScale() const { return textScale_; }
  void setTextScale(float scale) { textScale_ = scale; }

  // --- platform ----------------------------------------------------------------
  Preferences& prefs() const;
  text::Fonts& fonts() const { return *platform_.fonts; }
  ShareSheet* shareSheet() const { return platform_.share; }
  Clipboard* clipboard() const { return platform_.clipboard; }
  FileTransfer* files() const { return platform_.files; }
  UrlOpener* urlOpener() const { return platform_.urls; }
  AdService* ads() const { return platform_.ads; }
  SpeechService* speech() const { return platform_.speech; }
  java::Bridge* javaBridge() const { return platform_.javaBridge; }
  AppLog& log() { return log_; }
  Diagnostics& diagnostics() { return diag_; }

  // App-supplied services (data the scripts need), by type. Not owned.
  // Keyed by an address of each type's own rather than its type_info: the
  // web build carries no run-time type information.
  template <class T>
  void provide(T* service) {
    services_[serviceKey<T>()] = service;
  }
  template <class T>
  T& service() const {
    auto it = services_.find(serviceKey<T>());
    if (it == services_.end() || !it->second) abortStep("no service " + serviceName<T>());
    return *static_cast<T*>(it->second);
  }

  // Thread-safe: runs fn on the main thread at the next frame, as a step.
  void post(Callback<void()> fn);

  // Runs fn as one step: a StepAbort or other exception ends the step and is
  // recorded on the diagnostics channel.
  void runStep(const char* what, const Script* script, FunctionRef<void()> fn);

  // --- change tracking ----------------------------------------------------------
  // Bumped by every change of something drawn; a host redraws when it moved.
  uint64_t visualVersion() const { return visualVersion_; }
  // Damage: what an object paints changed (a component's property, a
  // component added), or where it lies (its rect, parent, active flag, its
  // removal). The object keeps the version of each (Object::paintedAt,
  // movedAt); a renderer redraws the old and new bounds of those that
  // changed since its last draw, with their children when one moved.
  void markPainted(Object& o);
  void markMoved(Object& o);
  // A change of the whole canvas (its size, a new page): everything drawn
  // is damaged.
  void markWholeChange() { wholeChangedAt_ = ++visualVersion_; }
  uint64_t wholeChangedAt() const { return wholeChangedAt_; }
  // Texts measured by the last layout pass (0 at rest).
  int lastLayoutMeasures() const { return lastMeasures_; }

  // Pointer focus, for hosts that draw a caret.
  InputField* focusedField() const { return router_.focusedField(); }

  // The layout pass; frame() runs it, tests may too.
  void layout();

  // --- host actions (the input router does them) ----------------------------------
  // Desktop conveniences beyond what a phone offers. Call between frames.
  // Clicks the named button as a completed tap would: its listeners run, each
  // as a step, if the object is active and the button enabled and
  // interactable. Returns whether it clicked.
  bool clickButton(std::string_view name);
  // Scrolls the first enabled, active scroll view in hierarchy order by a
  // number of viewport heights (positive: towards the end). Returns whether
  // one could scroll.
  bool scrollByPages(float pages) { return router_.scrollByPages(pages); }
  // A key that no input field takes clicks the named button (the app binds
  // its chapter arrows, say); null when the key has no binding.
  void bindKey(Key key, std::string buttonName) { keyBindings_[key] = std::move(buttonName); }
  const std::string* keyBinding(Key key) const {
    auto it = keyBindings_.find(key);
    return it == keyBindings_.end() ? nullptr : &it->second;
  }
  // Input held back for the next frame (a release that came with its press):
  // a host that sleeps between frames should run the next one soon.
  bool hasPendingInput() const { return router_.hasPending(); }

 private:
  friend class Object;
  template <class Fn>
  static void visit(Object* o, Fn& fn) {
    fn(*o);
    for (Object* c : o->children_) visit(c, fn);
  }
  void registerObject(std::unique_ptr<Object> obj);
  void removeObject(Object* obj);
  void flushDestroyed();
  void doLoadPage(const std::string& name);
  Object& instantiate(const Json& j, Object* parent, const std::string& where, std::vector<Object*>& made,
                      std::vector<std::pair<Script*, const Json*>>& scripts);
  void resolveReferences(const Json& j, Object& obj, const std::vector<Object*>& made, const std::string& where);
  void runTicks();
  bool isBefore(const Object* a, const Object* b) const;
  void detachFromParentList(Object* obj);
  void rootListFor(Object* obj, bool add);
  // The change at `version` reached `o` and every object above it.
  static void markSubtree(Object* o, uint64_t version) {
    for (; o; o = o->parent_) o->subtreeChangedAt_ = version;
  }
  void readLaterPage(const std::string& name);

  Platform platform_;
  const ScriptRegistry& scripts_;
  EngineConfig config_;
  Assets assets_;
  std::unordered_map<std::string, Json> pages_;
  std::unordered_map<std::string, std::pair<std::function<Json()>, std::string>> laterPages_;
  ObjectSlots objectSlots_;  // before objects_: outlives every object
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Object*> pageRoots_;
  std::vector<Object*> survivingRoots_;
  std::vector<Object*> scrollViews_;
  // Looked up by string_view without building a string (no allocation).
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<Object*>, NameHash, std::equal_to<>> byName_;
  std::vector<Script*> allScripts_;
  std::vector<Script*> tickList_;
  std::vector<Object*> destroyQueue_;
  std::optional<std::string> pendingPage_;
  std::optional<std::string> waitingPage_;
  std::function<bool(const std::string& page)> pageGate_;
  std::string currentPage_;
  bool quit_ = false;
  bool reducedMotion_ = false;
  bool prefersDark_ = false;
  float textScale_ = 1;
  float dt_ = 0;
  double time_ = 0;
  uint64_t frameCount_ = 0;
  AppLog log_;
  Diagnostics diag_;
  std::mt19937 rng_;
  uint64_t visualVersion_ = 1;
  uint64_t wholeChangedAt_ = 1;
  int lastMeasures_ = 0;
  text::Layout scratch_;

  template <class T>
  static const void* serviceKey() {
    static char key;  // one object per type, so one address
    return &key;
  }
  // The type's name as the compiler spells it in this function's own name.
  template <class T>
  static std::string serviceName() {
    const std::string_view f = __PRETTY_FUNCTION__;
    const size_t at = f.find("T = ");
    if (at == std::string_view::npos) return std::string(f);
    const std::string_view rest = f.substr(at + 4);
    return std::string(rest.substr(0, rest.find_first_of(";]")));
  }
  std::unordered_map<const void*, void*> services_;
  std::mutex postedMutex_;
  std::vector<Callback<void()>> posted_;
  std::vector<Callback<void()>> running_;

  InputRouter router_{*this};
  std::map<Key, std::string> keyBindings_;
};

}  // namespace eng
