// The layout pass: fits text heights, places scroll view content from its
// scrollbar and moves scrollbar handles. It measures a label only when its
// text, font, size or width changed since it was last measured.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/field_lines.h"

namespace eng {

namespace {

void placeHandle(const Scrollbar& bar) {
  if (!bar.handle) return;
  float size = std::clamp(bar.size(), 0.0f, 1.0f);
  float v = std::clamp(bar.value(), 0.0f, 1.0f);
  float lo = v * (1 - size);
  switch (bar.direction()) {
    case ScrollDirection::BottomToTop: bar.handle->setAnchors({0, lo}, {1, lo + size}); break;
    case ScrollDirection::TopToBottom: bar.handle->setAnchors({0, 1 - lo - size}, {1, 1 - lo}); break;
    case ScrollDirection::LeftToRight: bar.handle->setAnchors({lo, 0}, {lo + size, 1}); break;
    case ScrollDirection::RightToLeft: bar.handle->setAnchors({1 - lo - size, 0}, {1 - lo, 1}); break;
  }
}

// A focused multi-line field whose caret moved or whose text changed:
// its scroll view shows the caret's line, moving as little as it must.
void revealCaret(Engine& e) {
  InputField* f = e.focusedField();
  if (!f || !f->takeReveal() || !f->multiLine || !f->object().activeInHierarchy()) return;
  ScrollView* sv = f->object().tryGet<ScrollView>();
  if (!sv || !sv->enabled() || !sv->content || sv->content != f->textComponent) return;
  Scrollbar* bar = sv->verticalScrollbar ? sv->verticalScrollbar->tryGet<Scrollbar>() : nullptr;
  if (!bar) return;
  FieldLines lines(e, *f);
  if (!lines.valid()) return;
  const WorldRect vr = (sv->viewport ? *sv->viewport : f->object()).worldRect();
  const WorldRect cr = sv->content->worldRect();
  const float vh = vr.y1 - vr.y0, overflow = (cr.y1 - cr.y0) - vh;
  if (!(overflow > 0)) return;
  // Offsets down from the content's top: what is shown, and the caret's line.
  float shown = (1 - std::clamp(bar->value(), 0.0f, 1.0f)) * overflow;
  const float lineTop = static_cast<float>(lines.lineOf(f->caret())) * lines.pitch();
  const float lineBottom = lineTop + lines.pitch();
  if (lineTop < shown)
    shown = lineTop;
  else if (lineBottom > shown + vh)
    shown = lineBottom - vh;
  bar->setValue(std::clamp(1 - shown / overflow, 0.0f, 1.0f));
}

}  // namespace

void Engine::layout() {
  lastMeasures_ = 0;
  text::Fonts& fonts = *platform_.fonts;
  // 1. Size fitters.
  forEachInOrder([&](Object& o) {
    SizeFitter* fit = o.tryGet<SizeFitter>();
    if (!fit || !fit->enabled() || fit->verticalFit() != FitMode::PreferredSize || !o.activeInHierarchy()) return;
    Text* t = o.tryGet<Text>();
    if (!t) return;
    float width = o.size().x;
    Text::Measured& m = t->measured();
    if (m.version != t->layoutVersion() || m.width != width) {
      // The wrapped lines are kept: the renderer draws them as they are.
      m.face = labelFace(fonts, assets_.font(t->font()), t->style());
      fonts.layout(m.face, static_cast<float>(t->fontSize()), width, t->text(), m.wrapped);
      m.height = m.wrapped.height * t->lineSpacing();
      m.version = t->layoutVersion();
      m.width = width;
      ++lastMeasures_;
    }
    Vec2 s = o.size();
    if (s.y != m.height) o.setSize(Vec2{s.x, m.height});
  });
  revealCaret(*this);
  // 2. Scroll views place their content from the scrollbar value.
  forEachInOrder([&](Object& o) {
    ScrollView* sv = o.tryGet<ScrollView>();
    if (!sv || !sv->enabled() || !sv->content || !o.activeInHierarchy()) return;
    Object& content = *sv->content;
    Object& vp = sv->viewport ? *sv->viewport : o;
    Scrollbar* bar = sv->verticalScrollbar ? sv->verticalScrollbar->tryGet<Scrollbar>() : nullptr;
    WorldRect vr = vp.worldRect();
    WorldRect cr = content.worldRect();
    float vh = vr.y1 - vr.y0;
    float ch = cr.y1 - cr.y0;
    if (bar) bar->setSize(ch > vh && ch > 0 ? vh / ch : 1.0f);
    float value = bar ? std::clamp(bar->value(), 0.0f, 1.0f) : 1.0f;
    float overflow = std::max(0.0f, ch - vh);
    float wantTop = vr.y1 + (1 - value) * overflow;
    float dy = wantTop - cr.y1;
    // Leave positions that are already right (to rounding) exactly as the
    // app set them. Rounding grows with the magnitude of the edges (a far
    // edge at a million units is a float step of 1/16 away from the next),
    // so the tolerance scales with it; a fixed one would move long content
    // back and forth between two floats every frame.
    const float magnitude = std::max({std::fabs(cr.y0), std::fabs(cr.y1), std::fabs(wantTop)});
    const float tolerance = std::max(1e-3f, 2 * std::numeric_limits<float>::epsilon() * magnitude);
    Vec3 ps = content.parent() ? content.parent()->worldScale() : Vec3{1, 1, 1};
    if (std::fabs(dy) > tolerance) {
      Vec3 a = content.anchoredPosition();
      content.setAnchoredPosition(Vec3{a.x, a.y + (ps.y != 0 ? dy / ps.y : 0), a.z});
    }
    // A swipe's sideways shift, from wherever the app has the content.
    if (sv->swipePrevious || sv->swipeNext || sv->swipeTo || sv->swipeShift != 0) {
      Vec3 a = content.anchoredPosition();
      if (a.x != sv->shiftedX) sv->unshiftedX = a.x;
      const float x = sv->unshiftedX + (ps.x != 0 ? sv->swipeShift / ps.x : 0);
      if (x != a.x) content.setAnchoredPosition(Vec3{x, a.y, a.z});
      sv->shiftedX = x;
    }
  });
  // 3. Scrollbar handles.
  forEachInOrder([&](Object& o) {
    if (Scrollbar* bar = o.tryGet<Scrollbar>()) placeHandle(*bar);
  });
}

}  // namespace eng
