#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/component_kinds.h"
#include "engine/core/saturate.h"
#include "engine/render/damage.h"

namespace eng::render {

namespace {

Rgba rgba(Color c) { return Rgba{c.r, c.g, c.b, c.a}; }

Rgba tintBy(const Button& b, Rgba c) {
  const ColorBlock& cb = b.colors();
  const Color& state = !b.interactable() ? cb.disabled
                       : b.pressedNow()  ? cb.pressed
                       : b.hoveredNow()  ? cb.highlighted
                                         : cb.normal;
  const float m = cb.colorMultiplier;
  auto ch = [m](uint8_t v) {
    return static_cast<uint8_t>(std::clamp(std::lround(static_cast<float>(v) * m), 0L, 255L));
  };
  return multiply(c, Rgba{ch(state.r), ch(state.g), ch(state.b), ch(state.a)});
}

// A button tints an image by the colour of its state (held, hovered,
// disabled): its own object's image, or the image of the object it names as
// its target, which for a clear hit area is the panel under it.
Rgba buttonTint(const Object& o, Rgba c) {
  if (const Button* b = o.tryGet<Button>(); b && b->enabled() && (!b->target || b->target == &o)) c = tintBy(*b, c);
  for (const Object* child : o.children())
    if (const Button* b = child->tryGet<Button>(); b && b->enabled() && b->target == &o) c = tintBy(*b, c);
  return c;
}

}  // namespace

std::pair<int, int> Renderer::frameSize(Vec2 canvas, float scale) {
  auto px = [scale](float v) { return std::max(1, saturatingInt(std::round(std::max(0.0f, v * scale)))); };
  return {px(canvas.x), px(canvas.y)};
}

Renderer::State Renderer::stateOf(const Engine& engine, const DrawOptions& options) const {
  auto [w, h] = frameSize(engine.canvasSize(), options.scale);
  const InputField* f = engine.focusedField();
  return State{engine.visualVersion(), w, h, options.scale, f && options.caretVisible, f, options.background};
}

void Renderer::begin(const Engine& engine, Framebuffer& fb, const DrawOptions& options, Raster& raster) {
  raster.setTrace(options.trace);
  engine_ = &engine;
  raster_ = &raster;
  options_ = options;
  view_ = View{options.scale, engine.canvasSize().y};
  content_ = nullptr;
  // The frame is the canvas at the scale rounded to whole pixels: its last
  // column and row reach up to half a pixel past the canvas's edge or stop
  // short of it. Edges on the canvas's right and bottom edges (and beyond)
  // move by that difference, so what spans the canvas, the page's backdrop
  // first, covers the frame's last column and row wholly; else they would be
  // blended against the clear colour, a dark seam at fractional scales.
  const float right = engine.canvasSize().x * options.scale, bottom = engine.canvasSize().y * options.scale;
  edge_ = Edge{right, bottom, static_cast<float>(fb.width()) - right, static_cast<float>(fb.height()) - bottom};
  stats_ = DrawStats{};
  text_.beginFrame(&engine.fonts());
  text_.resetCounters();
  ++serial_;
  damage_.clear();
  entered_ = 0;

  // A scroll view masks its content's subtree to its viewport. Masking does
  // not depend on the scroll view being enabled: disabling one stops
  // scrolling, it does not uncover what lies outside the viewport.
  contents_.clear();
  frames_.clear();
  for (const Object* view : engine.scrollViewObjects()) {
    const Object& o = *view;
    const ScrollView* sv = o.tryGet<ScrollView>();
    if (!sv || !sv->content || !o.activeInHierarchy()) continue;
    const FRect viewport = device((sv->viewport ? *sv->viewport : o).worldRect());
    // Whole rows below the viewport's top: a scroll moves the drawn pixels by
    // whole rows. On the views' grid, as its offsets are (View).
    const float below = device(sv->content->worldRect()).y0 - viewport.y0;
    const float top = std::round(viewport.y0 * 256.0f) * (1.0f / 256.0f) + std::round(below);
    const Object& c = *sv->content;
    const ContentFrame frame{&c, c.slotId(), c.worldPosition().x, c.size(), c.pivot(), c.worldScale()};
    const bool same =
        std::any_of(lastFrames_.begin(), lastFrames_.end(), [&](const ContentFrame& f) { return f.same(frame); });
    frames_.push_back(frame);
    const Content entry{&c, viewport.rounded(), top, same};
    auto it = std::find_if(contents_.begin(), contents_.end(), [&](const Content& x) { return x.object == &c; });
    if (it != contents_.end())
      *it = entry;
    else
      contents_.push_back(entry);
  }
  lastFrames_.swap(frames_);
  clips_.clear();
  for (const Content& c : contents_) clips_.emplace_back(c.object->slotId(), c.clip);
  const InputField* f = engine.focusedField();
  focusLabel_ = f && f->textComponent && f->object().activeInHierarchy() ? &*f->textComponent : nullptr;
}

void Renderer::finish(const State& now) {
  lastClips_.swap(clips_);
  text_.endFrame();
  sprites_.endFrame();
  stats_.glyphs = text_.glyphsDrawn();
  stats_.markBytes = text_.markBytesMeasured();
  last_ = now;
  drawn_ = true;
  lastEngine_ = engine_;
  lastFocusLabel_ = focusLabel_ ? focusLabel_->slotId() : SlotId{};
  engine_ = nullptr;
  raster_ = nullptr;
}

void Renderer::draw(const Engine& engine, Framebuffer& fb, const DrawOptions& options) {
  const State now = stateOf(engine, options);
  if (fb.width() != now.width || fb.height() != now.height) fb.resize(now.width, now.height);
  Raster raster(fb);
  begin(engine, fb, options, raster);
  collecting_ = false;
  keeping_ = false;
  const IRect all{0, 0, fb.width(), fb.height()};
  for (const Object* r : engine.roots()) survey(*r, all, true, true);
  surveyGone();
  drawArea(all);
  damage_.assign(1, all);
  stats_.pixels = static_cast<int64_t>(fb.width()) * fb.height();
  stats_.rectangles = 1;
  stats_.whole = true;
  lastPixels_ = fb.data();
  finish(now);
}

bool Renderer::wouldDraw(const Engine& engine, const Framebuffer& fb, const DrawOptions& options) const {
  const State now = stateOf(engine, options);
  return !(drawn_ && fb.width() == now.width && fb.height() == now.height && fb.data() == lastPixels_ &&
           &engine == lastEngine_ && now == last_);
}

std::vector<IRect> Renderer::movableAreas() const {
  std::vector<IRect> areas;
  for (const Content& c : contents_) areas.push_back(c.clip);
  return areas;
}

bool Renderer::drawIfChanged(const Engine& engine, Framebuffer& fb, const DrawOptions& options) {
  const State now = stateOf(engine, options);
  const bool sameFrame = drawn_ && fb.width() == now.width && fb.height() == now.height && fb.data() == lastPixels_ &&
                         &engine == lastEngine_;
  if (sameFrame && now == last_) {
    damage_.clear();
    stats_ = DrawStats{};
    return false;
  }
  if (!sameFrame || now.scale != last_.scale || !(now.background == last_.background) ||
      engine.wholeChangedAt() > last_.version) {
    draw(engine, fb, options);
    return true;
  }
  Raster raster(fb);
  begin(engine, fb, options, raster);
  since_ = last_.version;
  const InputField* f = engine.focusedField();
  const SlotId label = focusLabel_ ? focusLabel_->slotId() : SlotId{};
  focusChanged_ = label.index != lastFocusLabel_.index || label.generation != lastFocusLabel_.generation ||
                  now.caret != last_.caret || (f && f->object().paintedAt() > since_);
  collecting_ = true;
  // A subtree keeps its clips while the scroll views' viewports stay, and
  // the caret's label is found by looking at each.
  keeping_ =
      !focusChanged_ && clips_.size() == lastClips_.size() &&
      std::equal(clips_.begin(), clips_.end(), lastClips_.begin(), [](const auto& a, const auto& b) {
        return a.first.index == b.first.index && a.first.generation == b.first.generation && a.second == b.second;
      });
  const IRect all{0, 0, fb.width(), fb.height()};
  scroll_ = findScroll(all);
  if (scroll_.content) {
    // The band that comes into view.
    const IRect& m = scroll_.clip;
    addDamage(scroll_.rows > 0 ? IRect{m.x0, m.y0, m.x1, m.y0 + scroll_.rows}
                               : IRect{m.x0, m.y1 + scroll_.rows, m.x1, m.y1});
  }
  layer_ = Layer::Beneath;
  for (const Object* r : engine.roots()) survey(*r, all, false, false);
  surveyGone();
  collecting_ = false;
  const bool moving = scroll_.content && scroll_.seen && !scroll_.failed;
  if (scroll_.content && !moving) damage_.assign(1, all);
  mergeDamage();
  int64_t area = areaOf(damage_);
  // Most of the frame damaged: one whole draw costs less than the pieces.
  const bool whole = area * 10 > static_cast<int64_t>(fb.width()) * fb.height() * 6;
  if (whole) {
    damage_.assign(1, all);
    area = static_cast<int64_t>(fb.width()) * fb.height();
    stats_.whole = true;
  } else if (moving) {
    // Only the columns the content drew in, before or after, hold pixels
    // that move. Elsewhere the viewport shows what lies under it in one
    // flat colour, the same on every row, or what is drawn again anyway
    // (scrollDamage): its pixels stay.
    // Whole rows of the frame go in one move, quicker than row by row:
    // they are cut only where that halves them at least.
    const IRect& m = scroll_.clip;
    scroll_.moved = IRect{std::max(m.x0, scroll_.inked.x0), m.y0, std::min(m.x1, scroll_.inked.x1), m.y1};
    if (m.x0 == 0 && m.x1 == fb.width() && (scroll_.moved.x1 - scroll_.moved.x0) * 2 > fb.width()) scroll_.moved = m;
    if (!scroll_.moved.empty()) {
      moveRows(fb);
      stats_.moved = static_cast<int64_t>(scroll_.moved.x1 - scroll_.moved.x0) * (m.y1 - m.y0 - std::abs(scroll_.rows));
    }
  }
  for (const IRect& d : damage_) drawArea(d);
  stats_.pixels = area;
  stats_.rectangles = static_cast<int>(damage_.size());
  if (moving && !whole && !scroll_.moved.empty()) {
    // The moved part of the viewport changed as a whole, drawn or not.
    damage_.push_back(scroll_.moved);
    mergeDamage();
  }
  scroll_ = Scroll{};
  finish(now);
  return !damage_.empty();
}

FRect Renderer::deviceAt(const WorldRect& wr, const View& v) const {
  // Within the rasteriser's snap of the edge counts as on it.
  constexpr float kOn = 1.0f / 256;
  auto atX = [this](float x) { return x >= edge_.x - kOn ? x + edge_.dx : x; };
  auto atY = [this](float y) { return y >= edge_.y - kOn ? y + edge_.dy : y; };
  return FRect{atX(v.dx(wr.x0)), atY(v.dy(wr.y1)), atX(v.dx(wr.x1)), atY(v.dy(wr.y0))};
}

FRect Renderer::device(const WorldRect& wr) const { return deviceAt(wr, view_); }

WorldRect Renderer::rectOf(const Object& o) const {
  const WorldRect w = o.worldRect();
  if (!view_.inContent || !content_) return w;
  // The place below the content's pivot, from each object's own place and
  // scale down from the content (scrolling moves only the content).
  constexpr int kDeep = 32;
  const Object* chain[kDeep];
  int n = 0;
  for (const Object* p = &o; p != content_; p = p->parent()) {
    if (!p->parent() || n == kDeep) return w;
    chain[n++] = p;
  }
  const float contentScale = content_->worldScale().y;
  float scale = contentScale, y = 0;
  for (int i = n - 1; i >= 0; --i) {
    y += scale * chain[i]->localPosition().y;
    scale *= chain[i]->scale().y;
  }
  auto span = [](const Object& x, float s, float at) {
    const float h = x.size().y * s;
    const float y0 = at - x.pivot().y * h;
    return std::pair{std::min(y0, y0 + h), std::max(y0, y0 + h)};
  };
  const auto [y0, y1] = span(o, scale, y);
  const float top = span(*content_, contentScale, 0).second;
  return WorldRect{w.x0, y0 - top, w.x1, y1 - top};
}

Renderer::Outer Renderer::enter(const Object& o, IRect& clip) {
  Outer outer{view_, content_};
  for (const Content& c : contents_) {
    if (c.object != &o) continue;
    clip = clip.intersect(c.clip);
    view_.inContent = true;
    view_.top = c.top;
    content_ = &o;
    outer.entered = &c;
    break;
  }
  return outer;
}

void Renderer::leave(const Outer& outer) {
  view_ = outer.view;
  content_ = outer.content;
}

// --- damage ------------------------------------------------------------------------

IRect Renderer::survey(const Object& o, const IRect& parentClip, bool moved, bool placed) {
  if (!o.activeSelf() || o.destroyed()) return {};
  IRect clip = parentClip;
  const Outer outer = enter(o, clip);
  if (clip.empty()) {
    leave(outer);
    return {};
  }
  moved = moved || o.movedAt() > since_;
  // Within a content, places are taken from the content: its own move (a
  // scroll) leaves them as they were.
  placed = outer.entered ? !outer.entered->sameFrame : placed || o.movedAt() > since_;
  const SlotId id = o.slotId();
  if (id.index >= records_.size()) records_.resize(static_cast<size_t>(id.index) + 1);
  Record& r = records_[id.index];
  const uint32_t prev = serial_ - 1;
  const bool known = r.seen == prev && r.generation == id.generation;
  if (known && keeping_ && !moved && !outer.entered && keepSubtree(o, r, clip)) {
    leave(outer);
    return records_[id.index].subtree;
  }
  // An object that neither moved nor changed, in the same clip, touches
  // the same pixels as at the last draw: its extent is not measured again.
  const bool changed = !collecting_ || !known || moved || !(r.clip == clip) || !(r.view == view_) || paintChanged(o);
  const bool replaced = !collecting_ || !known || placed || r.view.inContent != view_.inContent;
  const WorldRect world = changed && replaced ? rectOf(o) : r.world;
  // Sprites a scroll moved by whole rows with the content's pixels.
  const bool shifted =
      collecting_ && layer_ == Layer::Content && known && !moved && !placed && spritesMoved(o, r, clip);
  std::optional<IRect> whole;
  IRect extent = r.extent;
  if (shifted) {
    whole = IRect{r.whole.x0, r.whole.y0 + scroll_.rows, r.whole.x1, r.whole.y1 + scroll_.rows};
    extent = whole->intersect(clip);
  } else if (changed) {
    extent = extentOf(o, world, clip, &whole);
  } else if (r.spritesOnly) {
    whole = r.whole;
  }
  const bool content = scroll_.content == &o;
  if (content) {
    scroll_.seen = true;
    scroll_.failed = scroll_.failed || !(clip == scroll_.clip) || !known;
    layer_ = Layer::Content;
  }
  if (shifted) {
    // Its pixels are the moved ones.
  } else if (collecting_ && scroll_.content) {
    scrollDamage(o, world, r, known, changed, clip, extent);
  } else if (collecting_) {
    if (r.seen == prev && !known) addDamage(r.extent);  // the slot's object of the last draw is gone
    if (!known) {
      addDamage(extent);
    } else if (changed) {
      addDamage(r.extent);
      addDamage(extent);
    }
  }
  if (collecting_ && scroll_.content && layer_ == Layer::Content) {
    // Its pixels before the move (a slot's last object, when not this one,
    // is drawn again where it was) and after.
    if (known) scroll_.inked = unite(scroll_.inked, r.extent);
    scroll_.inked = unite(scroll_.inked, extent);
  }
  const auto first = static_cast<uint32_t>(visiting_.size());
  const int entered = entered_ += outer.entered ? 1 : 0;
  r = Record{id.generation,          serial_, clip, extent, world, view_, {}, first, 0, false, whole.has_value(),
             whole.value_or(IRect{})};
  visiting_.push_back(id);
  IRect subtree = extent;
  // Below a content that a scroll moved by whole rows, and kept its frame,
  // each object lies where it lay from the content's top: moved only with it.
  const bool scrolled = content && outer.entered && outer.entered->sameFrame;
  for (const Object* c : o.children()) subtree = unite(subtree, survey(*c, clip, moved && !scrolled, placed));
  if (content) layer_ = Layer::Above;
  leave(outer);
  Record& done = records_[id.index];  // the children's records may have moved it
  done.subtree = subtree;
  done.count = static_cast<uint32_t>(visiting_.size()) - first;
  done.contents = outer.entered || entered_ != entered;
  return subtree;
}

bool Renderer::keepSubtree(const Object& o, const Record& r, const IRect& clip) {
  // Nothing in it painted or moved, nothing joined or left it, and it lies
  // in the same clip, seen the same way, with no scroll view's content
  // below (whose viewport lies elsewhere): every object in it touches the
  // pixels it touched, and none is damaged. Over or under a viewport whose
  // pixels move, it is redrawn there (scrollDamage).
  if (o.subtreeChangedAt() > since_ || r.contents || !(r.clip == clip) || !(r.view == view_)) return false;
  if (scroll_.content && !r.subtree.intersect(scroll_.clip).empty()) return false;
  if (r.count == 0 || size_t{r.first} + r.count > visited_.size()) return false;
  const SlotId at = visited_[r.first];
  if (at.index != o.slotId().index || at.generation != o.slotId().generation) return false;
  // Its visits, seen in this draw, move to their place in this draw's list.
  const auto to = static_cast<uint32_t>(visiting_.size());
  const uint32_t from = r.first, end = r.first + r.count;  // r is among them
  for (uint32_t i = from; i < end; ++i) {
    const SlotId id = visited_[i];
    Record& d = records_[id.index];
    d.seen = serial_;
    d.first = d.first - from + to;
    visiting_.push_back(id);
  }
  stats_.kept += static_cast<int>(r.count);
  return true;
}

// --- scrolling by moving pixels ---------------------------------------------------

Renderer::Scroll Renderer::findScroll(const IRect& all) const {
  Scroll best;
  const uint32_t prev = serial_ - 1;
  for (const Content& at : contents_) {
    const Object* content = at.object;
    if (content->movedAt() <= since_ || !content->activeInHierarchy()) continue;
    const SlotId id = content->slotId();
    if (id.index >= records_.size()) continue;
    const Record& r = records_[id.index];
    const IRect clip = at.clip.intersect(all);
    if (r.seen != prev || r.generation != id.generation || !(r.clip == clip)) continue;
    const WorldRect now = content->worldRect();
    if (now.x0 != r.world.x0 || now.x1 != r.world.x1 || !r.view.inContent) continue;
    const float down = at.top - r.view.top;
    const int rows = static_cast<int>(std::lround(down));
    if (rows == 0 || std::abs(rows) >= clip.y1 - clip.y0 || !(std::fabs(down - static_cast<float>(rows)) < 0.5f))
      continue;
    if (areaOf(clip) > areaOf(best.clip)) best = Scroll{content, clip, rows, {}, {}};
  }
  return best;
}

IRect Renderer::movedPart(const IRect& r) const {
  IRect m = r.intersect(scroll_.clip);
  if (m.empty()) return {};
  m.y0 += scroll_.rows;
  m.y1 += scroll_.rows;
  return m.intersect(scroll_.clip);
}

void Renderer::addOld(const IRect& r) {
  addDamage(r);
  addDamage(movedPart(r));
}

bool Renderer::flatOver(const Object& o, const WorldRect& rect, const IRect& area) const {
  bool any = false;
  for (const auto& comp : o.components()) {
    if (!comp->enabled()) continue;
    switch (componentKind(comp->kind()).paint) {
      case Paint::Sprite: {
        const auto& sc = static_cast<const SpriteComponent&>(*comp);
        const Rgba c = comp->kind() == ComponentKind::Image ? buttonTint(o, rgba(sc.color())) : rgba(sc.color());
        if (c.a == 0) break;
        if (!sc.sprite().empty()) return false;
        // Wholly covered pixels all take the same colour.
        const FRect r = device(rect);
        if (r.x0 > static_cast<float>(area.x0) || r.y0 > static_cast<float>(area.y0) ||
            r.x1 < static_cast<float>(area.x1) || r.y1 < static_cast<float>(area.y1))
          return false;
        any = true;
        break;
      }
      case Paint::Label: return false;
      case Paint::None: break;
    }
  }
  return any;
}

bool Renderer::movesWithScroll(const Object& o, const WorldRect& now, const Record& was, const IRect& clip) {
  if (!(clip == scroll_.clip) || !(was.clip == clip) || paintChanged(o)) return false;
  const auto exactly = [this](float from, float to) {
    return static_cast<double>(to) - static_cast<double>(from) == static_cast<double>(scroll_.rows);
  };
  for (const auto& comp : o.components()) {
    if (!comp->enabled()) continue;
    switch (componentKind(comp->kind()).paint) {
      case Paint::Sprite: {
        const auto& sc = static_cast<const SpriteComponent&>(*comp);
        const Rgba c = comp->kind() == ComponentKind::Image ? buttonTint(o, rgba(sc.color())) : rgba(sc.color());
        if (c.a == 0) break;
        const FRect a = deviceAt(was.world, was.view), b = device(now);
        if (sc.sprite().empty() && flatOver(o, now, clip)) break;
        // Soft edges: only a shift by whole pixels, to the bit, gives the same coverage.
        if (a.x0 != b.x0 || a.x1 != b.x1 || !exactly(a.y0, b.y0) || !exactly(a.y1, b.y1)) return false;
        break;
      }
      case Paint::Label: {
        bool isField = false;
        const Label label = labelOf(o, now, *comp, isField);
        if (isField) return false;
        Label before = label;
        before.x0 = was.world.x0;
        before.y0 = was.world.y0;
        before.x1 = was.world.x1;
        before.y1 = was.world.y1;
        if (!text_.movesBy(engine_->fonts(), was.view, before, view_, label, comp.get(), scroll_.rows)) return false;
        break;
      }
      case Paint::None: break;
    }
  }
  return true;
}

void Renderer::scrollDamage(const Object& o, const WorldRect& rect, const Record& was, bool known, bool changed,
                            const IRect& clip, const IRect& extent) {
  const uint32_t prev = serial_ - 1;
  if (layer_ == Layer::Content) {
    // Its old pixels are where the move takes them.
    if (!known) {
      if (was.seen == prev) addOld(was.extent);
      addDamage(extent);
      return;
    }
    if (was.extent.empty() && extent.empty()) return;
    if (movesWithScroll(o, rect, was, clip)) return;
    addOld(was.extent);
    addDamage(extent);
    return;
  }
  if (was.seen == prev && !known) addOld(was.extent);
  if (!known) {
    addDamage(extent);
    return;
  }
  if (changed) {
    addOld(was.extent);
    addDamage(extent);
  }
  // Over or under the viewport, it does not move with the content: where
  // it lay and where it lies are drawn again, unless it is one flat colour
  // under the whole viewport.
  if (was.extent.intersect(scroll_.clip).empty() && extent.intersect(scroll_.clip).empty()) return;
  if (!changed && layer_ == Layer::Beneath && flatOver(o, rect, scroll_.clip)) return;
  addDamage(movedPart(was.extent));
  addDamage(extent.intersect(scroll_.clip));
}

void Renderer::moveRows(Framebuffer& fb) const {
  const IRect& m = scroll_.moved;
  const int k = scroll_.rows;
  const size_t x0 = static_cast<size_t>(m.x0) * 4, bytes = static_cast<size_t>(m.x1 - m.x0) * 4;
  const int rows = m.y1 - m.y0 - std::abs(k);
  if (m.x0 == 0 && m.x1 == fb.width()) {
    // Whole rows lie end to end: one move.
    const int from = k > 0 ? m.y0 : m.y0 - k;
    std::memmove(fb.row(from + k), fb.row(from), bytes * static_cast<size_t>(rows));
    return;
  }
  if (k > 0)
    for (int y = m.y1 - 1; y >= m.y0 + k; --y) std::memcpy(fb.row(y) + x0, fb.row(y - k) + x0, bytes);
  else
    for (int y = m.y0; y < m.y1 + k; ++y) std::memcpy(fb.row(y) + x0, fb.row(y - k) + x0, bytes);
}

void Renderer::surveyGone() {
  const uint32_t prev = serial_ - 1;
  if (collecting_)
    for (const SlotId id : visited_) {
      const Record& r = records_[id.index];
      if (r.seen != prev || r.generation != id.generation) continue;
      if (scroll_.content)
        addOld(r.extent);
      else
        addDamage(r.extent);
    }
  visited_.swap(visiting_);
  visiting_.clear();
}

bool Renderer::paintChanged(const Object& o) const {
  if (o.paintedAt() > since_) return true;
  // A button tints its target's image: a clear hit area over a panel
  // repaints the panel when it is held or hovered.
  for (const Object* child : o.children())
    if (child->paintedAt() > since_)
      if (const Button* b = child->tryGet<Button>(); b && b->target == &o) return true;
  if (focusChanged_) {
    if (&o == focusLabel_) return true;
    const SlotId id = o.slotId();
    if (id.index == lastFocusLabel_.index && id.generation == lastFocusLabel_.generation) return true;
  }
  return false;
}

void Renderer::addDamage(const IRect& r) {
  if (!r.empty()) damage_.push_back(r);
}

void Renderer::mergeDamage() {
  // Each rectangle drawn walks the tree once: close ones are drawn as one.
  mergeRects(damage_);
}

bool Renderer::spritesMoved(const Object& o, const Record& r, const IRect& clip) const {
  if (!r.spritesOnly || !(clip == scroll_.clip) || !(r.clip == clip) || !r.view.inContent || !view_.inContent ||
      paintChanged(o))
    return false;
  const FRect a = deviceAt(r.world, r.view), b = device(r.world);
  const auto exactly = [this](float from, float to) {
    return static_cast<double>(to) - static_cast<double>(from) == static_cast<double>(scroll_.rows);
  };
  return a.x0 == b.x0 && a.x1 == b.x1 && exactly(a.y0, b.y0) && exactly(a.y1, b.y1);
}

IRect Renderer::extentOf(const Object& o, const WorldRect& rect, const IRect& clip, std::optional<IRect>* whole) {
  IRect e;
  bool labels = false;
  for (const auto& comp : o.components()) {
    if (!comp->enabled()) continue;
    switch (componentKind(comp->kind()).paint) {
      case Paint::Sprite: {
        const auto& sc = static_cast<const SpriteComponent&>(*comp);
        const Rgba c = comp->kind() == ComponentKind::Image ? buttonTint(o, rgba(sc.color())) : rgba(sc.color());
        if (c.a == 0) break;
        const SpriteAsset* sp = sc.sprite().empty() ? nullptr : engine_->assets().sprite(sc.sprite());
        e = unite(e, SpritePainter::extent(sp ? &sp->shape : nullptr, device(rect), view_.scale));
        break;
      }
      case Paint::Label: {
        labels = true;
        bool isField = false;
        const Label label = labelOf(o, rect, *comp, isField);
        if (label.truncate && !isField) {
          // Rows whose rect lies wholly outside the clip cost no layout at all.
          const FRect r = device(rect);
          const float reach = 3 * label.size * label.scaleY * view_.scale + 2;
          if (r.y1 + reach < static_cast<float>(clip.y0) || r.y0 - reach > static_cast<float>(clip.y1)) break;
        }
        const float caret = isField && options_.caretVisible ? caretWidth(label) : 0;
        e = unite(e, text_.extent(engine_->fonts(), view_, label, comp.get(), clip, caret));
        break;
      }
      case Paint::None: break;
    }
  }
  if (whole) *whole = labels ? std::nullopt : std::optional<IRect>(e);
  return e.intersect(clip);
}

// --- drawing -----------------------------------------------------------------------

void Renderer::drawArea(const IRect& area) {
  // A tall area is drawn a band of rows at a time, each band's every layer
  // before the next band's, so that its pixels stay in the cache between
  // the layers (the clear, the text, the bars and cards) instead of going
  // out to memory and back once a layer. Each band is drawn as a damaged
  // rectangle is, which gives the same bytes. A traced draw lists every
  // operation once, so it goes in one pass.
  const int rows = raster_->trace() ? area.y1 - area.y0 : bandRows(raster_->target().width());
  raster_->setPassRows(area.y0, area.y1);
  for (int y = area.y0; y < area.y1; y += rows) drawBand(IRect{area.x0, y, area.x1, std::min(area.y1, y + rows)});
}

int Renderer::bandRows(int width) {
  // About a megabyte of pixels: well within a core's cache beside what the
  // drawing reads (glyphs, shadows), and few enough bands that what each
  // costs (a walk over the objects, a glyph cut at a band's edge) is small.
  constexpr size_t kBandBytes = size_t{1} << 20;
  const size_t stride = static_cast<size_t>(std::max(width, 1)) * 4;
  return static_cast<int>(std::max<size_t>(64, kBandBytes / stride));
}

void Renderer::drawBand(const IRect& area) {
  Rgba bg = options_.background;
  bg.a = 255;
  const IRect all{0, 0, raster_->target().width(), raster_->target().height()};
  raster_->setClip(area);
  raster_->deferClear(bg);
  for (const Object* r : engine_->roots()) paint(*r, all, area);
  raster_->finish();  // an area with nothing drawn is still cleared
}

void Renderer::paint(const Object& o, const IRect& parentClip, const IRect& area) {
  if (!o.activeSelf() || o.destroyed()) return;
  IRect clip = parentClip;
  const Outer outer = enter(o, clip);
  const IRect here = clip.intersect(area);
  // Surveyed in this draw wherever it lies in the frame.
  if (const Record* r = here.empty() ? nullptr : &records_[o.slotId().index];
      r && !r->subtree.intersect(here).empty()) {
    if (!r->extent.intersect(here).empty()) {
      ++stats_.objects;
      raster_->setClip(here);
      drawObject(o, r->world);  // the survey's, of this draw
    }
    for (const Object* c : o.children()) paint(*c, clip, area);
  }
  leave(outer);
}

void Renderer::drawObject(const Object& o, const WorldRect& rect) {
  for (const auto& comp : o.components()) {
    if (!comp->enabled()) continue;
    switch (componentKind(comp->kind()).paint) {
      case Paint::Sprite: {
        const auto& sc = static_cast<const SpriteComponent&>(*comp);
        const FRect r = device(rect);
        // A button tints its object's image, not a sprite renderer.
        const Rgba c = comp->kind() == ComponentKind::Image ? buttonTint(o, rgba(sc.color())) : rgba(sc.color());
        const SpriteAsset* sp = sc.sprite().empty() ? nullptr : engine_->assets().sprite(sc.sprite());
        if (sp)
          sprites_.draw(*raster_, sp->shape, r, view_.scale, c);
        else
          raster_->fillRect(r, c);
        ++stats_.images;
        break;
      }
      case Paint::Label: drawLabel(o, rect, *comp); break;
      case Paint::None: break;
    }
  }
}

Label Renderer::labelOf(const Object& o, const WorldRect& wr, const Component& comp, bool& isField) const {
  text::Fonts& fonts = engine_->fonts();
  const Assets& assets = engine_->assets();
  const Vec3 ws = o.worldScale();
  Label label;
  label.x0 = wr.x0;
  label.y0 = wr.y0;
  label.x1 = wr.x1;
  label.y1 = wr.y1;
  label.scaleX = std::fabs(ws.x);
  label.scaleY = std::fabs(ws.y);
  label.wrapWidth = o.size().x;
  isField = false;
  if (comp.kind() == ComponentKind::Text) {
    const auto& t = static_cast<const Text&>(comp);
    label.text = t.text();
    label.face = labelFace(fonts, assets.font(t.font()), t.style());
    label.size = static_cast<float>(t.fontSize());
    const Text::Measured& m = t.measured();
    if (m.version == t.layoutVersion() && m.width == label.wrapWidth && m.face == label.face)
      label.wrapped = &m.wrapped;
    label.lineSpacing = t.lineSpacing();
    label.align = t.alignment();
    label.truncate = t.verticalOverflow() == Overflow::Truncate;
    label.color = rgba(t.color());
    label.marks = &t.marks();
    label.markColor = rgba(t.markColor());
    const InputField* f = engine_->focusedField();
    isField = f && f->textComponent == &o && f->object().activeInHierarchy();
    if (isField) label.caretAt = f->caret();
  } else {
    const auto& t = static_cast<const RichText&>(comp);
    label.text = t.text();
    label.face = labelFace(fonts, assets.font(t.fontAsset()), text::Style::Normal);
    label.size = t.fontSize();
    label.align = t.alignment();
    label.color = rgba(t.color());
    label.material = t.fontMaterial().empty() ? nullptr : assets.material(t.fontMaterial());
  }
  return label;
}

float Renderer::caretWidth(const Label& label) const { return std::max(1.0f, 2.5f * label.scaleX * view_.scale); }

void Renderer::drawLabel(const Object& o, const WorldRect& rect, const Component& comp) {
  bool isField = false;
  const Label label = labelOf(o, rect, comp, isField);
  const CaretSpot spot = text_.draw(*raster_, engine_->fonts(), view_, label, &comp);
  ++stats_.labels;
  if (isField && options_.caretVisible) {
    const float w = caretWidth(label);
    const float x = view_.dx(spot.x) + 1.0f;
    Rgba c = label.color;
    c.a = 255;
    raster_->fillRect(FRect{x, view_.dy(spot.yTop), x + w, view_.dy(spot.yBottom)}, c);
  }
}

}  // namespace eng::render
