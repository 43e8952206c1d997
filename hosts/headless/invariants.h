#pragma once
// What must hold after every frame of a run, whatever the user did: the
// checks the monkey driver makes. Each returns a message naming what broke,
// or nothing.
#include <cstdint>
#include <optional>
#include <string>

#include "hosts/session/host_session.h"

namespace headless {

// The app's shared state, the reader page's rows at rest, the selection and
// every object's geometry.
std::optional<std::string> checkInvariants(host::HostSession& session);

// On the reader at rest: each verse row wears its verse's highlight in the
// theme's tint and, when its verse has a note, the note's mark; no other
// row wears either (but a search result's verse its found words, for their
// few seconds).
std::optional<std::string> checkHighlights(host::HostSession& session);

// On the page "Anotações": it lists exactly what its filter keeps of what
// the app holds (or the history), in order, each card naming its own.
std::optional<std::string> checkAnnotationsPage(host::HostSession& session);

// What must hold over time, frame after frame of one run of the app: the
// night flag as applied follows the switch within a frame, the loading
// overlay ends, and interstitials come more than 500 s apart.
class RunWatch {
 public:
  static constexpr double kOverlayLongest = 5;       // seconds; about one at any rate
  static constexpr double kLeastAdInterval = 499.9;  // the ad script's 500 s, less its float sum's error

  // After each frame of the run; a new run needs a new watch.
  std::optional<std::string> afterFrame(host::HostSession& session);

 private:
  int nightLag_ = 0;                // frames the applied flag has differed
  double overlayFor_ = 0;           // seconds the overlay has run on its page
  std::optional<int> shownAd_;      // the interstitial on screen
  std::optional<double> lastAdAt_;  // engine time the last one appeared
};

// A diagnostics line of an abandoned step the app expects (a typed text that
// is not a whole number, a share before any chapter was shown, leaving the
// sharing mode while the reader has no rows); any other abandoned step is a
// fault. Lines that are not abandoned steps pass. `readerStage` is the
// reader's stage counter when the frame began.
bool diagnosticIsExpected(const std::string& line, int32_t readerStage);

// The reader's stage counter, for the above.
int32_t readerStage();

}  // namespace headless
