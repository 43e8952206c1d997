#pragma once
// What a host puts on the screen: the app's frame, drawn only where it
// changed, and over it the overlays a host lays over the app (the ad
// service's banner and interstitial, a toast). Each present() says which
// rectangles of frame() changed since the last one, so a window uploads
// only those and a page puts only those on its canvas.
//
// The overlays are laid into the app's own frame, with the app's pixels
// under them kept aside: before the app draws again they are put back where
// the renderer may move its own pixels (a scroll view's viewport), and after
// it the overlays' pixels return there, laid again only where the app under
// them changed. So a frame with the banner showing costs a copy or two of
// the part of the banner's box over a scroll view, not a copy of everything
// that changed.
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
  // The frame to show, the overlays laid.
  const eng::render::Framebuffer& frame() const { return app_; }
  // What the last present() changed, and the bytes of frame() it changed.
  const std::vector<eng::render::IRect>& changed() const { return changed_; }
  int64_t changedBytes() const;
  // The bytes the last present() copied to keep the overlays apart from
  // the app's pixels.
  int64_t copiedBytes() const { return copied_; }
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
  // Pixels of rectangles of app_, kept aside and put back.
  struct Kept {
    std::vector<eng::render::IRect> rects;
    std::vector<uint8_t> pixels;
  };
  void keep(Kept& k, const std::vector<eng::render::IRect>& rects);
  // Copies what lies within `part` of the kept rectangles from k to app_
  // (toFrame) or from app_ to k.
  void copyPart(Kept& k, const eng::render::IRect& part, bool toFrame);

  eng::render::Framebuffer app_;  // the app as drawn, the overlays laid over it while any shows
  bool overlaid_ = false;         // app_ holds overlays at last_.rects
  float lastScale_ = 0;           // and the scale and canvas they were laid for
  eng::Vec2 lastCanvas_;
  Kept under_;  // the app's pixels under them
  Kept over_;   // their own pixels, to lay them again where the app did not change
  int64_t copied_ = 0;
  sim::ToastPainter toastPainter_;  // the toast's shapes kept while it fades
  Overlays last_;
  std::vector<eng::render::IRect> changed_;
};

}  // namespace host
