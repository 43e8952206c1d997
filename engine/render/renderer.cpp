#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_kinds.h"
#include "engine/core/saturate.h"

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

bool Renderer::drawIfChanged(const Engine& engine, Framebuffer& fb, const DrawOptions& options) {
  const State now = stateOf(engine, options);
  if (drawn_ && now == last_ && fb.width() == now.width && fb.height() == now.height) return false;
  draw(engine, fb, options);
  return true;
}

void Renderer::draw(const Engine& engine, Framebuffer& fb, const DrawOptions& options) {
  const State now = stateOf(engine, options);
  if (fb.width() != now.width || fb.height() != now.height) fb.resize(now.width, now.height);
  Rgba bg = options.background;
  bg.a = 255;
  Raster raster(fb);
  raster.deferClear(bg);
  raster.setTrace(options.trace);
  engine_ = &engine;
  raster_ = &raster;
  options_ = options;
  view_ = View{options.scale, engine.canvasSize().y};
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

  // A scroll view masks its content's subtree to its viewport. Masking does
  // not depend on the scroll view being enabled: disabling one stops
  // scrolling, it does not uncover what lies outside the viewport.
  contentClips_.clear();
  engine.forEachInOrder([&](Object& o) {
    const ScrollView* sv = o.tryGet<ScrollView>();
    if (!sv || !sv->content || !o.activeInHierarchy()) return;
    const WorldRect vr = (sv->viewport ? *sv->viewport : o).worldRect();
    contentClips_[sv->content] = device(vr).rounded();
  });

  const IRect all{0, 0, fb.width(), fb.height()};
  for (const Object* r : engine.roots()) visit(*r, all);

  raster.finish();  // a frame with nothing drawn is still cleared
  text_.endFrame();
  sprites_.endFrame();
  stats_.glyphs = text_.glyphsDrawn();
  last_ = now;
  drawn_ = true;
  engine_ = nullptr;
  raster_ = nullptr;
}

FRect Renderer::device(const WorldRect& wr) const {
  // Within the rasteriser's snap of the edge counts as on it.
  constexpr float kOn = 1.0f / 256;
  auto atX = [this](float v) { return v >= edge_.x - kOn ? v + edge_.dx : v; };
  auto atY = [this](float v) { return v >= edge_.y - kOn ? v + edge_.dy : v; };
  return FRect{atX(view_.dx(wr.x0)), atY(view_.dy(wr.y1)), atX(view_.dx(wr.x1)), atY(view_.dy(wr.y0))};
}

void Renderer::visit(const Object& o, const IRect& parentClip) {
  if (!o.activeSelf() || o.destroyed()) return;
  IRect clip = parentClip;
  if (auto it = contentClips_.find(&o); it != contentClips_.end()) clip = clip.intersect(it->second);
  if (clip.empty()) return;
  ++stats_.objects;
  raster_->setClip(clip);
  drawObject(o);
  for (const Object* c : o.children()) visit(*c, clip);
}

void Renderer::drawObject(const Object& o) {
  for (const auto& comp : o.components()) {
    if (!comp->enabled()) continue;
    switch (componentKind(comp->kind()).paint) {
      case Paint::Sprite: {
        const auto& sc = static_cast<const SpriteComponent&>(*comp);
        const FRect r = device(o.worldRect());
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
      case Paint::Label: drawLabel(o, *comp); break;
      case Paint::None: break;
    }
  }
}

void Renderer::drawLabel(const Object& o, const Component& comp) {
  text::Fonts& fonts = engine_->fonts();
  const Assets& assets = engine_->assets();
  const WorldRect wr = o.worldRect();
  const Vec3 ws = o.worldScale();
  Label label;
  label.x0 = wr.x0;
  label.y0 = wr.y0;
  label.x1 = wr.x1;
  label.y1 = wr.y1;
  label.scaleX = std::fabs(ws.x);
  label.scaleY = std::fabs(ws.y);
  label.wrapWidth = o.size().x;
  bool isField = false;
  if (comp.kind() == ComponentKind::Text) {
    const auto& t = static_cast<const Text&>(comp);
    // Rows whose rect lies wholly outside the clip cost no layout at all.
    if (t.verticalOverflow() == Overflow::Truncate) {
      const IRect b = device(wr).bounds();
      if (b.intersect(raster_->clip()).empty() &&
          !(engine_->focusedField() && engine_->focusedField()->textComponent == &o))
        return;
    }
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
  const CaretSpot spot = text_.draw(*raster_, fonts, view_, label, &comp);
  ++stats_.labels;
  if (isField && options_.caretVisible) {
    const float w = std::max(1.0f, 2.5f * label.scaleX * view_.scale);
    const float x = view_.dx(spot.x) + 1.0f;
    Rgba c = label.color;
    c.a = 255;
    raster_->fillRect(FRect{x, view_.dy(spot.yTop), x + w, view_.dy(spot.yBottom)}, c);
  }
}

}  // namespace eng::render
