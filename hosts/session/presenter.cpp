#include "hosts/session/presenter.h"

#include <cstring>

#include "engine/render/damage.h"
#include "hosts/sim/overlay.h"

namespace host {

using eng::render::Framebuffer;
using eng::render::IRect;

Presenter::Overlays Presenter::overlaysNow(HostSession& session, float scale,
                                           const std::optional<ToastOnScreen>& toast) {
  Overlays o;
  o.ads = session.adsOnScreen();
  o.toast = toast;
  const sim::OverlayTarget t{app_, session.engine().fonts(), scale, session.canvas()};
  const IRect all{0, 0, app_.width(), app_.height()};
  auto add = [&](const IRect& r) {
    if (const IRect in = r.intersect(all); !in.empty()) o.rects.push_back(in);
  };
  if (o.ads.banner) add(sim::bannerExtent(t, *o.ads.banner));
  if (o.ads.interstitial) add(all);
  if (toast) add(sim::toastExtent(t, toast->message));
  return o;
}

void Presenter::layOverlays(HostSession& session, float scale, const std::optional<ToastOnScreen>& toast,
                            Framebuffer& fb, sim::ToastPainter* toastPainter) {
  session.drawAds(fb, scale);
  if (!toast) return;
  const sim::OverlayTarget t{fb, session.engine().fonts(), scale, session.canvas()};
  if (toastPainter)
    toastPainter->draw(t, toast->message, toast->opacity);
  else
    sim::drawToast(t, toast->message, toast->opacity);
}

void Presenter::keep(Kept& k, const std::vector<IRect>& rects) {
  k.rects = rects;
  k.pixels.resize(static_cast<size_t>(eng::render::areaOf(rects)) * 4);
  copyPart(k, IRect{0, 0, app_.width(), app_.height()}, false);
}

void Presenter::copyPart(Kept& k, const IRect& part, bool toFrame) {
  // Rectangles kept from one frame agree where they overlap.
  uint8_t* base = k.pixels.data();
  for (const IRect& r : k.rects) {
    const size_t width = static_cast<size_t>(r.x1 - r.x0);
    if (const IRect p = r.intersect(part); !p.empty()) {
      const size_t bytes = static_cast<size_t>(p.x1 - p.x0) * 4;
      for (int y = p.y0; y < p.y1; ++y) {
        uint8_t* kept = base + (static_cast<size_t>(y - r.y0) * width + static_cast<size_t>(p.x0 - r.x0)) * 4;
        uint8_t* frame = app_.row(y) + static_cast<size_t>(p.x0) * 4;
        std::memcpy(toFrame ? frame : kept, toFrame ? kept : frame, bytes);
      }
      copied_ += eng::render::areaOf(p) * 4;
    }
    base += width * static_cast<size_t>(r.y1 - r.y0) * 4;
  }
}

const std::vector<IRect>& Presenter::present(HostSession& session, float scale, bool caretVisible,
                                             const std::optional<ToastOnScreen>& toast) {
  changed_.clear();
  copied_ = 0;
  const auto [w, h] = eng::render::Renderer::frameSize(session.canvas(), scale);
  const bool resized = w != app_.width() || h != app_.height();
  const AdsOnScreen ads = session.adsOnScreen();
  // Then they lie where they lay (their extents follow from these).
  const bool sameOverlays = overlaid_ && !resized && ads == last_.ads && toast == last_.toast && scale == lastScale_ &&
                            session.canvas() == lastCanvas_;
  // Nothing to show: the overlays stand and the app has not changed, or
  // changes under a full-screen advertisement, drawn when it goes.
  if (sameOverlays && (ads.interstitial || !session.appWouldDraw(app_, scale, caretVisible))) return changed_;

  // The renderer finds its own pixels where it may move them; overlays that
  // change or go leave the app's pixels everywhere.
  const bool wasOverlaid = overlaid_;
  const IRect all{0, 0, app_.width(), app_.height()};
  std::vector<IRect> bare;  // where app_ holds the app's pixels, not the overlays'
  if (sameOverlays) {
    for (const IRect& m : session.appMovableAreas())
      for (const IRect& r : last_.rects)
        if (const IRect b = r.intersect(m); !b.empty()) {
          copyPart(under_, b, true);
          bare.push_back(b);
        }
  } else if (overlaid_) {
    copyPart(under_, all, true);
  }
  overlaid_ = false;
  const bool drew = session.drawAppIfChanged(app_, scale, caretVisible);
  if (resized)
    changed_.assign(1, IRect{0, 0, app_.width(), app_.height()});
  else if (drew)
    changed_ = session.lastDamage();
  Overlays now = overlaysNow(session, scale, toast);
  if (now.any()) {
    const IRect frame{0, 0, app_.width(), app_.height()};
    // What the app drew under them is kept; elsewhere its pixels are as
    // kept (at the last present, when overlays lay there too).
    if (sameOverlays)
      for (const IRect& d : changed_) copyPart(under_, d, false);
    else if (!wasOverlaid || drew || resized || !(under_.rects == now.rects))
      keep(under_, now.rects);
    // An overlay's pixel follows from the app's pixel under it: where the
    // app did not change, the kept ones are laid again.
    bool lay = !sameOverlays || !(over_.rects == now.rects);
    for (const IRect& r : now.rects)
      for (const IRect& d : changed_) lay = lay || !r.intersect(d).empty();
    if (!lay) {
      for (const IRect& b : bare) copyPart(over_, b, true);
    } else {
      // Laid over the app's pixels alone.
      if (sameOverlays) copyPart(under_, frame, true);
      layOverlays(session, scale, toast, app_, &toastPainter_);
      // Kept once they stand still (a fading toast changes every frame).
      if (sameOverlays)
        keep(over_, now.rects);
      else
        over_.rects.clear();
    }
    overlaid_ = true;
  }
  if (!sameOverlays) {
    // Where the overlays come, go or change.
    changed_.insert(changed_.end(), now.rects.begin(), now.rects.end());
    if (wasOverlaid) changed_.insert(changed_.end(), last_.rects.begin(), last_.rects.end());
  }
  eng::render::mergeRects(changed_);
  last_ = std::move(now);
  lastScale_ = scale;
  lastCanvas_ = session.canvas();
  return changed_;
}

int64_t Presenter::changedBytes() const { return eng::render::areaOf(changed_) * 4; }

void Presenter::composeWhole(HostSession& session, float scale, bool caretVisible,
                             const std::optional<ToastOnScreen>& toast, Framebuffer& fb) {
  eng::render::Renderer whole;
  whole.draw(session.engine(), fb, eng::render::DrawOptions{scale, caretVisible, HostSession::kBackground});
  layOverlays(session, scale, toast, fb);
}

}  // namespace host
