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
  if (o.ads.banner) o.rects.push_back(sim::bannerExtent(t, *o.ads.banner));
  if (o.ads.interstitial) o.rects.push_back(IRect{0, 0, app_.width(), app_.height()});
  if (toast) o.rects.push_back(sim::toastExtent(t, toast->message));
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

void Presenter::copyFromApp(const IRect& r) {
  const size_t bytes = static_cast<size_t>(r.x1 - r.x0) * 4;
  for (int y = r.y0; y < r.y1; ++y)
    std::memcpy(shown_.row(y) + static_cast<size_t>(r.x0) * 4, app_.row(y) + static_cast<size_t>(r.x0) * 4, bytes);
}

const std::vector<IRect>& Presenter::present(HostSession& session, float scale, bool caretVisible,
                                             const std::optional<ToastOnScreen>& toast) {
  changed_.clear();
  const int oldW = app_.width(), oldH = app_.height();
  const bool drew = session.drawAppIfChanged(app_, scale, caretVisible);
  const IRect all{0, 0, app_.width(), app_.height()};
  const bool resized = app_.width() != oldW || app_.height() != oldH;
  std::vector<IRect> damage;
  if (resized)
    damage.assign(1, all);
  else if (drew)
    damage = session.lastDamage();
  Overlays now = overlaysNow(session, scale, toast);
  const bool overlaysChanged = resized || !(now.ads == last_.ads) || now.toast != last_.toast;
  if (!now.any()) {
    // The app's own frame is shown again where the overlays were.
    changed_ = std::move(damage);
    if (overlaid_) changed_.insert(changed_.end(), last_.rects.begin(), last_.rects.end());
    overlaid_ = false;
  } else if (overlaid_ && !overlaysChanged && now.ads.interstitial) {
    // The app changes under a full-screen advertisement: nothing shows;
    // the frame is composed again when it goes.
  } else {
    bool lay = overlaysChanged || !overlaid_;
    for (const IRect& r : now.rects)
      for (const IRect& d : damage) lay = lay || !r.intersect(d).empty();
    if (!overlaid_ || shown_.width() != app_.width() || shown_.height() != app_.height()) {
      shown_ = app_;
      changed_.assign(1, all);
    } else {
      changed_ = std::move(damage);
      if (lay) {
        changed_.insert(changed_.end(), now.rects.begin(), now.rects.end());
        if (overlaysChanged) changed_.insert(changed_.end(), last_.rects.begin(), last_.rects.end());
      }
      eng::render::mergeRects(changed_);
      for (const IRect& r : changed_) copyFromApp(r);
    }
    if (lay) layOverlays(session, scale, toast, shown_, &toastPainter_);
    overlaid_ = true;
  }
  eng::render::mergeRects(changed_);
  last_ = std::move(now);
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
