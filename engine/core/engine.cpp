/*
 * Owns the objects and pages and drives them frame by frame. A frame delivers input, runs posted
 * tasks, ticks the scripts, frees destroyed objects, changes the page if one is due and ends with
 * layout. Destroying an object and asking for a page only leave a note during a step; the work is
 * done later in the frame, when no script is running. The name index, root lists and script list
 * hold raw pointers into the owning object list, so removeObject must clear them before it frees
 * anything. Visible changes raise one shared version counter, which is also stamped on the objects
 * concerned.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

namespace eng {

// Fonts are required, while preferences may be missing until prefs() is called. Without a shuffle
// seed the generator starts from 0 but is not used.
Engine::Engine(Platform platform, const ScriptRegistry& scripts, EngineConfig config)
    : platform_(platform), scripts_(scripts), config_(config), rng_(config.shuffleSeed.value_or(0)) {
  if (!platform_.fonts) throw std::invalid_argument("the engine needs fonts");
}

Engine::~Engine() {
  // Free children before parents so no object outlives its pointers' targets.
  pageRoots_.clear();
  survivingRoots_.clear();
  objects_.clear();
}

Preferences& Engine::prefs() const {
  if (!platform_.prefs) abortStep("this host has no preferences store");
  return *platform_.prefs;
}

void Engine::setCanvasSize(Vec2 size) {
  if (!(config_.canvas == size)) {
    config_.canvas = size;
    markWholeChange();
  }
}

void Engine::addPage(Json design, const std::string& where) {
  if (!design.is_object() || !design.contains("page") || !design["page"].is_string() || !design.contains("objects") ||
      !design["objects"].is_array())
    throw std::runtime_error(where + ": a page design needs \"page\" (its name) and \"objects\" (a list)");
  std::string name = design["page"].get<std::string>();
  // Kept inside the design so that doLoadPage can name the source in its errors.
  design["where"] = where;
  pages_[std::move(name)] = std::move(design);
}

void Engine::addPageLater(const std::string& name, std::function<Json()> read, const std::string& where) {
  laterPages_[name] = {std::move(read), where};
}

bool Engine::hasPage(std::string_view name) const {
  const std::string key(name);
  return pages_.count(key) != 0 || laterPages_.count(key) != 0;
}

void Engine::readLaterPage(const std::string& name) {
  const auto it = laterPages_.find(name);
  if (it == laterPages_.end()) return;
  // Moved out before the erase, which destroys the entry. The reader therefore runs at most once
  // per registration, even if it throws.
  auto [read, where] = std::move(it->second);
  laterPages_.erase(it);
  addPage(read(), where);
  if (pages_.count(name) == 0)
    throw std::runtime_error(where + ": the design names another page than \"" + name + "\"");
}

// --- objects -------------------------------------------------------------------

void Engine::registerObject(std::unique_ptr<Object> obj) {
  // slot_ is the object's index in objects_; removeObject relies on it to free an object without a
  // search.
  obj->slot_ = objects_.size();
  auto named = byName_.find(obj->name());
  if (named == byName_.end()) named = byName_.emplace(obj->name(), std::vector<Object*>{}).first;
  named->second.push_back(obj.get());
  Object& made = *obj;
  objects_.push_back(std::move(obj));
  markMoved(made);
}

// The new object is a root of the current page, so the next page load removes it unless it is
// marked surviving or given a parent that is.
Object& Engine::create(std::string name) {
  auto obj = std::make_unique<Object>(*this, std::move(name));
  Object& ref = *obj;
  registerObject(std::move(obj));
  pageRoots_.push_back(&ref);
  return ref;
}

// Marks the whole subtree at once but queues only its top. The memory stays valid until
// flushDestroyed, so scripts still running in this frame can hold pointers to it. A second call on
// the same object does nothing, which keeps it from being queued twice.
void Engine::destroy(Object& obj) {
  if (obj.destroyed_) return;
  markMoved(obj);  // no longer drawn from now on
  std::vector<Object*> stack{&obj};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->destroyed_ = true;
    for (Object* c : o->children_) stack.push_back(c);
  }
  destroyQueue_.push_back(&obj);
}

// The flag picks the list, so it must agree with the list that holds the object whenever it is to
// be removed.
void Engine::rootListFor(Object* obj, bool add) {
  auto& list = obj->root_surviving_ ? survivingRoots_ : pageRoots_;
  if (add) {
    list.push_back(obj);
  } else {
    auto it = std::find(list.begin(), list.end(), obj);
    if (it != list.end()) list.erase(it);
  }
}

// Leaves parent_ untouched; the caller sets it afterwards.
void Engine::detachFromParentList(Object* obj) {
  if (obj->parent_) {
    auto& sib = obj->parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), obj));
    markSubtree(obj->parent_, ++visualVersion_);  // what it drew is gone from there
  } else {
    rootListFor(obj, false);
  }
}

// Frees the object and its subtree at once, so it must not run while code still uses them. The
// object must be registered, as its entry in the name index is taken for granted.
void Engine::removeObject(Object* obj) {
  // Children first; copy since removal edits the list.
  std::vector<Object*> kids = obj->children_;
  for (Object* c : kids) removeObject(c);
  detachFromParentList(obj);
  obj->parent_ = nullptr;
  auto named = byName_.find(obj->name());
  auto& same = named->second;
  same.erase(std::find(same.begin(), same.end(), obj));
  if (same.empty()) byName_.erase(named);
  if (obj->tryGet(ComponentKind::ScrollView))
    scrollViews_.erase(std::find(scrollViews_.begin(), scrollViews_.end(), obj));
  for (auto& c : obj->components_) {
    if (c->kind() == ComponentKind::Script) {
      auto it = std::find(allScripts_.begin(), allScripts_.end(), static_cast<Script*>(c.get()));
      if (it != allScripts_.end()) allScripts_.erase(it);
    }
  }
  size_t slot = obj->slot_;
  // The last object fills the gap, so removal does not shift the rest. With five objects, removing
  // slot 1 moves the one from slot 4 there and updates its slot_. The pop then frees the removed
  // object.
  if (slot != objects_.size() - 1) {
    std::swap(objects_[slot], objects_.back());
    objects_[slot]->slot_ = slot;
  }
  objects_.pop_back();
  // A renderer finds the object gone and redraws where it was.
  ++visualVersion_;
}

void Engine::flushDestroyed() {
  if (destroyQueue_.empty()) return;
  // An object whose parent is destroyed too goes with that parent. If a child and then its parent
  // were destroyed, both are queued but only the parent is kept here; removing the child
  // separately would touch freed memory. The parents are read before the first removal for the
  // same reason.
  std::vector<Object*> tops;
  for (Object* o : destroyQueue_)
    if (!o->parent_ || !o->parent_->destroyed_) tops.push_back(o);
  destroyQueue_.clear();
  for (Object* o : tops) removeObject(o);
}

std::vector<Object*> Engine::roots() const {
  std::vector<Object*> r = pageRoots_;
  r.insert(r.end(), survivingRoots_.begin(), survivingRoots_.end());
  return r;
}

// Compares the paths of child indexes from the root down. The second child of the first root has
// path [0, 1] and comes before [2, 0]; a parent comes before its children, its path being a prefix
// of theirs. Surviving roots are numbered after the page roots, in the order roots() gives.
bool Engine::isBefore(const Object* a, const Object* b) const {
  auto path = [this](const Object* o) {
    std::vector<size_t> p;
    for (; o->parent_; o = o->parent_) {
      auto& sib = o->parent_->children_;
      p.push_back(static_cast<size_t>(std::find(sib.begin(), sib.end(), o) - sib.begin()));
    }
    auto it = std::find(pageRoots_.begin(), pageRoots_.end(), o);
    size_t rootIndex =
        it != pageRoots_.end()
            ? static_cast<size_t>(it - pageRoots_.begin())
            : pageRoots_.size() + static_cast<size_t>(std::find(survivingRoots_.begin(), survivingRoots_.end(), o) -
                                                      survivingRoots_.begin());
    p.push_back(rootIndex);
    std::reverse(p.begin(), p.end());
    return p;
  };
  return path(a) < path(b);
}

// Among objects sharing a name, the first in hierarchy order wins, whatever the order of creation.
// A single match skips the building of paths.
Object* Engine::tryFind(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end() || it->second.empty()) return nullptr;
  const auto& c = it->second;
  if (c.size() == 1) return c.front();
  Object* best = c.front();
  for (size_t i = 1; i < c.size(); ++i)
    if (isBefore(c[i], best)) best = c[i];
  return best;
}

Object& Engine::find(std::string_view name) const {
  if (Object* o = tryFind(name)) return *o;
  abortStep("no object named \"" + std::string(name) + "\"");
}

bool Engine::clickButton(std::string_view name) {
  Object* o = tryFind(name);
  return o && router_.click(*o);
}

// Takes a new version, stamps it on the object as its last repaint and hands the same number to
// markSubtree. markMoved does likewise with the stamp for moves.
void Engine::markPainted(Object& o) {
  o.paintedAt_ = ++visualVersion_;
  markSubtree(&o, visualVersion_);
}

void Engine::markMoved(Object& o) {
  o.movedAt_ = ++visualVersion_;
  markSubtree(&o, visualVersion_);
}

// --- pages -------------------------------------------------------------------------

void Engine::loadPage(std::string name) { pendingPage_ = std::move(name); }

// Survival belongs to whole trees: marking a child moves its root, with everything below it, out
// of the list that doLoadPage clears.
void Engine::markSurviving(Object& obj) {
  Object* root = &obj;
  while (root->parent_) root = root->parent_;
  if (root->root_surviving_) return;
  auto it = std::find(pageRoots_.begin(), pageRoots_.end(), root);
  if (it != pageRoots_.end()) pageRoots_.erase(it);
  root->root_surviving_ = true;
  survivingRoots_.push_back(root);
}

int Engine::countScripts(std::string_view className) const {
  int n = 0;
  for (const Script* s : allScripts_)
    if (!s->object().destroyed() && s->className() == className) ++n;
  return n;
}

// Loads at once, without the page gate and without waiting for the end of a frame.
void Engine::startOn(const std::string& page) { doLoadPage(page); }

void Engine::doLoadPage(const std::string& name) {
  if (pages_.count(name) == 0) readLaterPage(name);
  auto it = pages_.find(name);
  if (it == pages_.end()) {
    diag_.write("no page named \"" + name + "\"; staying on \"" + currentPage_ + "\"");
    return;
  }
  const Json& design = it->second;
  // The queue must be emptied first, or it would keep pointers to objects that the loop below
  // frees.
  flushDestroyed();
  // A copy, since removeObject edits pageRoots_.
  std::vector<Object*> old = pageRoots_;
  for (Object* r : old) removeObject(r);
  currentPage_ = name;
  router_.reset();

  std::string where = design["where"].get<std::string>();
  std::vector<Object*> made;
  std::vector<std::pair<Script*, const Json*>> scripts;
  for (const Json& j : design["objects"]) instantiate(j, nullptr, where, made, scripts);
  // References between objects (scroll view content, scrollbar handle...) are
  // by name within the new page.
  size_t idx = 0;
  // Visits the design parent first, then children in order, and takes the next entry of made for
  // each node. This needs instantiate to have added the objects in that same order.
  std::function<void(const Json&)> walk = [&](const Json& j) {
    Object* obj = made[idx++];
    resolveReferences(j, *obj, made, where);
    if (j.contains("children"))
      for (const Json& c : j["children"]) walk(c);
  };
  for (const Json& j : design["objects"]) walk(j);

  // Three passes: every script has its design fields before the first awake(), and each awake()
  // has run before the first start(). design() is called outside runStep, so an exception from it
  // leaves this function.
  for (auto& [s, fields] : scripts) {
    static const Json empty = Json::object();
    DesignFields df(fields ? *fields : empty, assets_,
                    where + ": object \"" + s->object().name() + "\", script " + s->className());
    s->design(df);
  }
  for (auto& [s, fields] : scripts) {
    Script* sp = s;
    runStep("creation", sp, [sp] { sp->awake(); });
  }
  for (auto& [s, fields] : scripts) {
    // An awake() or an earlier start() may have destroyed the object.
    if (s->object().destroyed()) continue;
    Script* sp = s;
    runStep("page start", sp, [sp] { sp->start(); });
    // Set even when start() was abandoned, as runStep swallows the exception; the script ticks
    // from then on.
    sp->started_ = true;
  }
  flushDestroyed();
  markWholeChange();
}

// --- steps -------------------------------------------------------------------------

void Engine::runStep(const char* what, const Script* script, FunctionRef<void()> fn) {
  // A standard exception ends only this step: it is logged and the caller goes on with the next
  // one. What the step changed before the throw stays changed.
  try {
    fn();
  } catch (const StepAbort& e) {
    diag_.write(std::string(what) + (script ? " of " + script->className() : std::string()) +
                " abandoned: " + e.what());
  } catch (const std::exception& e) {
    diag_.write(std::string(what) + (script ? " of " + script->className() : std::string()) +
                " abandoned: " + e.what());
  }
}

void Engine::post(Callback<void()> fn) {
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

// Collects the scripts before running any, so an update that adds scripts does not disturb the
// loop, and the new ones wait for a later tick.
void Engine::runTicks() {
  tickList_.clear();
  for (Script* s : allScripts_)
    if (s->started_ && s->enabled() && !s->object().destroyed() && s->object().activeInHierarchy())
      tickList_.push_back(s);
  // With a seed the order is shuffled anew each frame; otherwise scripts tick in the order of
  // allScripts_.
  if (config_.shuffleSeed) std::shuffle(tickList_.begin(), tickList_.end(), rng_);
  for (Script* s : tickList_) {
    // An earlier update in this round may have destroyed the object. Its memory is still there,
    // because freeing waits for flushDestroyed.
    if (s->object().destroyed()) continue;
    try {
      s->update();
    } catch (const std::exception& e) {
      diag_.write("tick of " + s->className() + " abandoned: " + e.what());
    }
  }
}

void Engine::frame(float dt, const FrameInput& in) {
  dt_ = dt;
  time_ += dt;
  ++frameCount_;
  router_.deliver(in);
  router_.stepGlides(dt);
  {
    // The lock covers only the swap. Tasks run without it, so one that calls post() does not
    // deadlock; its new task runs in the next frame.
    std::lock_guard<std::mutex> lock(postedMutex_);
    running_.swap(posted_);
  }
  for (auto& fn : running_) runStep("main-thread task", nullptr, fn);
  running_.clear();
  runTicks();
  flushDestroyed();
  // A newer request replaces a page still waiting at the gate.
  if (pendingPage_) {
    waitingPage_ = std::move(*pendingPage_);
    pendingPage_.reset();
  }
  if (waitingPage_) {
    // A copy: the gate may give the wait up.
    const std::string page = *waitingPage_;
    // While the gate says no, the current page keeps running and the gate is asked again next
    // frame.
    if (!pageGate_ || pageGate_(page)) {
      waitingPage_.reset();
      doLoadPage(page);
    }
  }
  // Comes last so that it sees the changes of the whole frame, including those of a page just
  // loaded.
  layout();
}

}  // namespace eng
