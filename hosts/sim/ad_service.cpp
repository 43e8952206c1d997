/*
 * Simulates an ad service whose loads move only when the host calls advance(), and logs each
 * operation through the recorder. Ad state is guarded by mutex_, the task queue by queueMutex_.
 * Completion and closed callbacks are never called directly by the operations: they are queued,
 * then run by the service thread or, without one, by settle() on its caller's thread. An
 * interstitial goes from created to loaded, shown once and closed, and closing queues its
 * handlers.
 */
#include "hosts/sim/ad_service.h"

namespace sim {

namespace {
std::string bannerName(int id) { return "banner" + std::to_string(id); }
std::string interstitialName(int id) { return "interstitial" + std::to_string(id); }
std::string requestName(int id) { return "request" + std::to_string(id); }
const char* positionName(AdPosition p) { return p == AdPosition::Top ? "top" : "bottom"; }
}  // namespace

SimulatedAdService::SimulatedAdService(SimulatedAdConfig config, Recorder record)
    : config_(config), record_(std::move(record)) {
  // Started in the body, when the mutexes, queue and flags that worker() uses have been
  // constructed.
  if (config_.serviceThread) thread_ = std::thread([this] { worker(); });
}

SimulatedAdService::~SimulatedAdService() { stop(); }

// Callers hold mutex_, which keeps the lines in the order of the operations. A recorder must not
// call back into the service, as it would lock mutex_ again.
void SimulatedAdService::record(const std::string& line) {
  if (record_) record_(line);
}

// --- the service thread ---------------------------------------------------------

void SimulatedAdService::enqueue(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // After stop() a new task is dropped, so its callback never runs.
    if (stopping_) return;
    queue_.push_back(std::move(task));
  }
  queueCv_.notify_one();
}

void SimulatedAdService::worker() {
  std::unique_lock<std::mutex> lock(queueMutex_);
  for (;;) {
    queueCv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    // The task has left the queue but not finished; busy_ keeps settle() waiting until it has.
    busy_ = true;
    // Tasks run unlocked, so a callback may itself cause another task to be queued.
    lock.unlock();
    task();
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idleCv_.notify_all();
  }
  // Tasks still waiting at a stop are discarded, and the waiters in settle() are woken.
  queue_.clear();
  busy_ = false;
  idleCv_.notify_all();
}

void SimulatedAdService::settle() {
  std::unique_lock<std::mutex> lock(queueMutex_);
  if (!thread_.joinable()) {
    // Without a service thread the tasks run here, including those that tasks add meanwhile, until
    // the queue is empty.
    while (!stopping_ && !queue_.empty()) {
      std::function<void()> task = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
    return;
  }
  idleCv_.wait(lock, [this] { return stopping_ || (queue_.empty() && !busy_); });
}

void SimulatedAdService::stop() {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    stopping_ = true;
  }
  queueCv_.notify_all();
  // A task already running finishes before the join returns, so stop() must not be called from the
  // service thread. A second call finds nothing to join.
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.clear();
}

// --- the nine operations -----------------------------------------------------------

void SimulatedAdService::initialize(Callback onComplete) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    record("initialize");
  }
  if (onComplete) enqueue(std::move(onComplete));
}

BannerAd SimulatedAdService::createBanner(const std::string& adUnit, AdSize size, AdPosition position) {
  std::lock_guard<std::mutex> lock(mutex_);
  // One counter numbers banners, interstitials and requests, so no two of them share an id.
  int id = nextId_++;
  banners_[id] = Banner{adUnit, size, position, {}};
  record("createBanner " + adUnit + " " + std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
         positionName(position) + " = " + bannerName(id));
  return BannerAd{id};
}

AdRequest SimulatedAdService::buildRequest() {
  std::lock_guard<std::mutex> lock(mutex_);
  int id = nextId_++;
  record("buildRequest = " + requestName(id));
  return AdRequest{id};
}

void SimulatedAdService::loadBanner(BannerAd banner, const AdRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  record("loadBanner " + bannerName(banner.id) + " " + requestName(request.id));
  auto it = banners_.find(banner.id);
  // A load that has ended, even by failing, is not started again. A repeated request while one is
  // pending keeps the time already waited.
  if (it == banners_.end() || it->second.load.done) return;
  it->second.load.pending = true;
}

InterstitialAd SimulatedAdService::createInterstitial(const std::string& adUnit) {
  std::lock_guard<std::mutex> lock(mutex_);
  int id = nextId_++;
  interstitials_[id].adUnit = adUnit;
  record("createInterstitial " + adUnit + " = " + interstitialName(id));
  return InterstitialAd{id};
}

void SimulatedAdService::onInterstitialClosed(InterstitialAd ad, ClosedHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  record("subscribeClosed " + interstitialName(ad.id));
  auto it = interstitials_.find(ad.id);
  if (it != interstitials_.end() && handler) it->second.closed.push_back(std::move(handler));
}

void SimulatedAdService::loadInterstitial(InterstitialAd ad, const AdRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  record("loadInterstitial " + interstitialName(ad.id) + " " + requestName(request.id));
  auto it = interstitials_.find(ad.id);
  // An interstitial that has been shown is spent and takes no further load.
  if (it == interstitials_.end() || it->second.load.done || it->second.used) return;
  it->second.load.pending = true;
}

bool SimulatedAdService::isLoaded(InterstitialAd ad) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = interstitials_.find(ad.id);
  bool loaded = it != interstitials_.end() && it->second.load.done && !it->second.load.failed && !it->second.used;
  record("isLoaded " + interstitialName(ad.id) + " = " + (loaded ? "true" : "false"));
  return loaded;
}

void SimulatedAdService::show(InterstitialAd ad) {
  std::lock_guard<std::mutex> lock(mutex_);
  record("show " + interstitialName(ad.id));
  auto it = interstitials_.find(ad.id);
  // Only one interstitial shows at a time; a call while another is up is logged but changes
  // nothing.
  if (shown_ || it == interstitials_.end()) return;
  Interstitial& i = it->second;
  if (!i.load.done || i.load.failed || i.used) return;
  i.used = true;
  shown_ = ad.id;
}

// --- host side -------------------------------------------------------------------------

void SimulatedAdService::step(Load& load, bool fail, float seconds) {
  if (!load.pending) return;
  load.waited += seconds;
  // With a delay of 2, steps of 0.75 finish the load at the third, when waited is 2.25. With a
  // delay of 0 the next advance() finishes it.
  if (load.waited < config_.loadDelay) return;
  load.pending = false;
  load.done = true;
  load.failed = fail;
}

void SimulatedAdService::advance(float seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [id, b] : banners_) step(b.load, config_.failBannerLoads, seconds);
  for (auto& [id, i] : interstitials_) step(i.load, config_.failInterstitialLoads, seconds);
}

bool SimulatedAdService::close() {
  std::vector<ClosedHandler> handlers;
  int id = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!shown_) return false;
    id = *shown_;
    // Cleared before the handlers are queued, so a handler may show another interstitial. `used`
    // stays set, so this one cannot come back.
    shown_.reset();
    handlers = interstitials_[id].closed;
  }
  // The handlers are copied out and queued after mutex_ is released, so they can call the service
  // without deadlock.
  enqueue([handlers = std::move(handlers), id] {
    for (const ClosedHandler& h : handlers) h(InterstitialAd{id}, AdEventArgs{});
  });
  return true;
}

bool SimulatedAdService::handlePointer(const eng::PointerEvent& event) {
  {
    // The lock ends with this block because close() takes mutex_ itself.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!shown_) return false;
  }
  // While an interstitial shows, every pointer event is consumed, but only a release on the close
  // control closes it.
  if (event.kind == eng::PointerEvent::Kind::Up && closeControl().contains(event.pos)) close();
  return true;
}

eng::WorldRect SimulatedAdService::closeControl() const {
  // A square in the top right corner, as y grows upwards.
  float s = config_.closeControlSize;
  return eng::WorldRect{config_.screen.x - s, config_.screen.y - s, config_.screen.x, config_.screen.y};
}

std::optional<eng::WorldRect> SimulatedAdService::visibleBanner() const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [id, b] : banners_) {
    // Banners still loading or failed are passed over, and the first loaded one found is the one
    // reported.
    if (!b.load.done || b.load.failed) continue;
    float w = static_cast<float>(b.size.width), h = static_cast<float>(b.size.height);
    // On an 800 x 1280 screen a 320 x 50 banner at the top has its lower left corner at (240,
    // 1230).
    float x0 = (config_.screen.x - w) * 0.5f;
    float y0 = b.position == AdPosition::Top ? config_.screen.y - h : 0.0f;
    return eng::WorldRect{x0, y0, x0 + w, y0 + h};
  }
  return std::nullopt;
}

std::optional<InterstitialAd> SimulatedAdService::shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!shown_) return std::nullopt;
  return InterstitialAd{*shown_};
}

}  // namespace sim
