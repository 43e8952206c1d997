#pragma once
// What a host puts on the screen: the app's frame, drawn only where it
// changed, and over a copy of it the overlays a host lays over the app (the
// ad service's banner and interstitial, a toast). Each present() says which
// rectangles of frame() changed since the last one, so a window uploads
// only those and a page puts only those on its canvas.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/framebuffer.h"
#include "engine/render/raster.h"
#include "hosts/session/host_session.h"
#include "hosts/sim/overlay.h"

namespace host {

// A toast as a host shows it: its message at an opacity (0..1).
struct ToastOnScreen {
  std::string message;
  float opacity = 1;
  friend bool operator==(const ToastOnScreen&, const ToastOnScreen&) = default;
};

class Presenter {
 public:
  // Draws what changed in the app and lays the overlays again where they
  // or the app under them changed; returns the rectangles of frame() that
  // changed (disjoint; the whole frame after a change of its size; none
  // when nothing did).
  const std::vector<eng::render::IRect>& present(HostSession& session, float scale, bool caretVisible,
                                                 const std::optional<ToastOnScreen>& toast);
  // The frame to show: the app's own when no overlay shows (no copy).
  const eng::render::Framebuffer& frame() const { return overlaid_ ? shown_ : app_; }
  // What the last present() changed, and the bytes of frame() it changed.
  const std::vector<eng::render::IRect>& changed() const { return changed_; }
  int64_t changedBytes() const;
  // Draws the same whole, into fb (for comparing with frame()).
  static void composeWhole(HostSession& session, float scale, bool caretVisible,
                           const std::optional<ToastOnScreen>& toast, eng::render::Framebuffer& fb);

 private:
  struct Overlays {
    AdsOnScreen ads;
    std::optional<ToastOnScreen> toast;
    std::vector<eng::render::IRect> rects;  // where they lie
    bool any() const { return ads.banner || ads.interstitial || toast; }
  };
  Overlays overlaysNow(HostSession& session, float scale, const std::optional<ToastOnScreen>& toast);
  static void layOverlays(HostSession& session, float scale, const std::optional<ToastOnScreen>& toast,
                          eng::render::Framebuffer& fb, sim::ToastPainter* toastPainter = nullptr);
  void copyFromApp(const eng::render::IRect& r);

  eng::render::Framebuffer app_;    // the app as drawn
  eng::render::Framebuffer shown_;  // with the overlays, while any shows
  bool overlaid_ = false;
  sim::ToastPainter toastPainter_;  // the toast's shapes kept while it fades
  Overlays last_;
  std::vector<eng::render::IRect> changed_;
};

}  // namespace host
