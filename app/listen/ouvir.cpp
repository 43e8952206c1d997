/*
 * Reads a chapter aloud through the host's voice, verse by verse, and keeps the page in step with
 * it. fill() turns entries into utterances and queues each both in given_ and in the voice, so the
 * two must stay in the same order. update() polls the voice; onEvent() then moves heard_ on, drops
 * the finished piece and refills. Changes of chapter or translation are noticed in update() by
 * comparing with chapter_ and version_, whoever made them. Reading ends through finish(), which
 * resets the queue, the volume and the lit row.
 */
#include "app/listen/ouvir.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/reader/buttonscap.h"
#include "app/reader/verse_row.h"
#include "app/reader_settings/reader_settings.h"
#include "app/state/state.h"
#include "app/state/texts.h"
#include "app/theme/palette.h"
#include "app/translation/translations.h"
#include "engine/core/engine.h"

namespace app {

namespace {

struct Speed {
  float rate;
  const char* label;
};
constexpr std::array<Speed, 6> kSpeeds{
    {{0.75f, "0,75×"}, {1.0f, "1×"}, {1.25f, "1,25×"}, {1.5f, "1,5×"}, {1.75f, "1,75×"}, {2.0f, "2×"}}};

// A stored speed counts only if it matches a step: 1.25 is accepted, 1.3 is refused. The small
// tolerance absorbs rounding in the stored number.
std::optional<double> acceptSpeed(const SettingJson& stored) {
  if (!stored.is_number()) return std::nullopt;
  const double v = stored.get<double>();
  for (const Speed& s : kSpeeds)
    if (std::fabs(v - s.rate) < 1e-6) return v;
  return std::nullopt;
}

size_t stepOf(double rate) {
  for (size_t i = 0; i < kSpeeds.size(); ++i)
    if (std::fabs(rate - kSpeeds[i].rate) < 1e-6) return i;
  // A rate that matches no step falls back to index 1, the normal speed.
  return 1;
}

// The controls shown only while reading.
constexpr const char* kWhileReading[] = {"Buttonanterior", "Buttonseguinte", "Buttonparar", "Buttonvelocidade",
                                         "Buttondormir"};
constexpr const char* kButtons[] = {"Buttonouvir",      "Buttonanterior", "Buttonseguinte", "Buttonparar",
                                    "Buttonvelocidade", "Buttondormir",   "Buttonseguir"};

void setLabel(eng::Engine& e, const char* button, const std::string& text) {
  if (eng::Object* o = e.tryFind(button))
    if (eng::Text* t = o->tryGetInChildren<eng::Text>()) t->setText(text);
}

void setShown(eng::Engine& e, const char* name, bool on) {
  if (eng::Object* o = e.tryFind(name)) o->setActive(on);
}

}  // namespace

// The speed of reading aloud, one of the steps (1 normal).
const SettingKey<double> kSpeedSetting{"listenSpeed", 1.0, acceptSpeed};

float ouvir::rate() const { return kSpeeds[speed_].rate; }
std::string ouvir::rateLabel() const { return kSpeeds[speed_].label; }

ouvir::~ouvir() {
  // Leaving the reader ends the reading: the voice is the host's and lives on.
  if (voice_ && mode_ != Mode::Idle) {
    voice_->stop();
    // The volume goes back as well, since the sleep timer may have changed it and the voice
    // outlives this object.
    voice_->setVolume(1);
  }
}

void ouvir::start() {
  eng::Engine& e = engine();
  voice_ = e.speech();
  speed_ = stepOf(e.service<ReaderSettings>().get(kSpeedSetting));
  e.find("Buttonouvir").get<eng::Button>().addListener([this] { Clickouvir(); });
  e.find("Buttonanterior").get<eng::Button>().addListener([this] { Clickanterior(); });
  e.find("Buttonseguinte").get<eng::Button>().addListener([this] { Clickseguinte(); });
  e.find("Buttonparar").get<eng::Button>().addListener([this] { Clickparar(); });
  e.find("Buttonvelocidade").get<eng::Button>().addListener([this] { Clickvelocidade(); });
  e.find("Buttondormir").get<eng::Button>().addListener([this] { Clickdormir(); });
  e.find("Buttonseguir").get<eng::Button>().addListener([this] { Clickseguir(); });
  showControls();
}

int32_t ouvir::entries() const {
  const Texts& t = engine().service<Texts>();
  // chapter_ is -1 while Clickouvir() prepares a fresh start, so an index outside the book counts
  // as a chapter with no entries.
  if (chapter_ < 0 || chapter_ >= static_cast<int32_t>(t.joshua.size())) return 0;
  return static_cast<int32_t>(t.joshua[static_cast<size_t>(chapter_)].size());
}

int32_t ouvir::firstOnScreen() const {
  eng::Engine& e = engine();
  // Unless the rows are built and belong to the chapter chosen, their rects say nothing of what is
  // on screen, and reading starts at entry 0.
  if (state::pagina2::fram != 4 || state::pagina2::atualcap != state::buttonscap::capitulo) return 0;
  eng::Object* view = e.tryFind("PanelScroolView");
  if (!view) return 0;
  const eng::WorldRect vp = view->worldRect();
  for (int32_t i = 0; i < state::pagina2::valores; ++i) {
    eng::Object* row = e.tryFind(verse_row::name(i));
    if (!row) return 0;
    const eng::WorldRect r = row->worldRect();
    // The first row mostly on screen, or one that fills the view.
    const float shown = std::min(r.y1, vp.y1) - std::max(r.y0, vp.y0);
    // In a view 1000 tall, a row of 300 with 160 showing passes by the first test. A row of 3000
    // can fail that one, but 600 of it showing passes the second.
    if (shown > 0 && (shown * 2 >= r.y1 - r.y0 || shown * 2 >= vp.y1 - vp.y0)) return i;
  }
  return 0;
}

void ouvir::beginAt(int32_t chapter, int32_t index, bool sayNumber) {
  if (!voice_) {
    problem_ = kNoVoice;
    finish();
    return;
  }
  voice_->stop();
  given_.clear();
  word_.reset();
  // Within a chapter heard_ stays until the next verse starts, so its row remains lit meanwhile.
  // In another chapter the old index would point at a different verse, so it is dropped.
  if (chapter != chapter_) {
    heard_ = -1;
    lit_.follow();
  }
  chapter_ = chapter;
  // With 20 entries an index of 25 becomes 19; an empty chapter gives 0, and fill() then queues
  // nothing.
  next_ = std::clamp(index, 0, std::max(0, entries() - 1));
  sayNumber_ = sayNumber && next_ > 0;
  version_ = engine().service<Translations>().current().version;
  problem_.clear();
  mode_ = Mode::Reading;
  voice_->setVolume(timer_.volume());
  fill();
  // fill() has already handed over utterances, so the voice must be paused here if the reading is
  // held; holdForAds() resumes it.
  if (held_) voice_->pause();
}

void ouvir::restartAt(int32_t chapter, int32_t index, bool sayNumber) {
  const bool paused = mode_ == Mode::Paused;
  beginAt(chapter, index, sayNumber);
  // beginAt() leaves the mode at Reading, or at Idle when there is no voice; the pause is put back
  // only in the first case.
  if (paused && mode_ == Mode::Reading) {
    mode_ = Mode::Paused;
    voice_->pause();
  }
}

int32_t ouvir::current() const {
  // The verse last started wins over the queue. Before any has started, the front of the queue is
  // the one about to be heard.
  if (heard_ >= 0) return heard_;
  return given_.empty() ? 0 : given_.front().index;
}

void ouvir::fill() {
  const Texts& t = engine().service<Texts>();
  const int32_t n = entries();
  // Once the sleep timer's minutes are up only the verse heard is given:
  // reading stops at its end.
  const size_t ahead = timer_.expired() ? 1 : static_cast<size_t>(kAhead);
  while (given_.size() < ahead && next_ < n) {
    Piece p;
    // Ids are not reused after a restart, so late events of dropped utterances do not match the
    // front of given_.
    p.id = nextId_++;
    p.index = next_;
    const std::string& entry = t.joshua[static_cast<size_t>(chapter_)][static_cast<size_t>(next_)];
    p.spoken = listen::spokenEntry(entry, chapter_ + 1, next_, sayNumber_);
    // Just the first piece after a jump has its number said; those that follow are read on without
    // it.
    sayNumber_ = false;
    eng::Utterance u;
    u.id = p.id;
    u.text = p.spoken.text;
    u.rate = rate();
    u.volume = timer_.volume();
    u.tag = std::to_string(chapter_ + 1) + ":" + std::to_string(next_);
    // The utterance took its id and text from p above, because p must not be read after this move.
    given_.push_back(std::move(p));
    ++next_;
    voice_->speak(u);
  }
}

void ouvir::onEvent(const eng::SpeechEvent& ev) {
  using K = eng::SpeechEvent::Kind;
  // Handled before the id is compared: a failure ends the reading whichever utterance it came
  // from.
  if (ev.kind == K::Failed) {
    problem_ = ev.problem.empty() ? std::string(kNoVoice) : ev.problem;
    finish();
    return;
  }
  if (given_.empty() || given_.front().id != ev.id) return;  // of an utterance dropped since
  // p refers into given_, so it must not be used once End has popped the front.
  const Piece& p = given_.front();
  switch (ev.kind) {
    case K::Start:
      heard_ = p.index;
      word_.reset();
      break;
    case K::Word: word_ = listen::rowRange(p.spoken, ev.begin, ev.end); break;
    case K::End:
      given_.pop_front();
      word_.reset();
      // The sleep timer's minutes are up: this verse was the last.
      if (timer_.expired()) {
        finish();
        break;
      }
      fill();
      // Still empty after fill() means that next_ has reached the end of the chapter.
      if (given_.empty()) chapterEnded();
      break;
    case K::Failed: break;
  }
}

void ouvir::chapterEnded() {
  if (timer_.expired() || timer_.stopsAtChapterEnd()) {
    finish();
    return;
  }
  // The reader's own next-chapter step, with its wrap; the chapter change is
  // then seen as any other and read from its start.
  buttonscap::Clickr();
}

// problem_ is left alone, so that showControls() can show on the main button why the reading
// ended.
void ouvir::finish() {
  if (voice_) {
    voice_->stop();
    voice_->setVolume(1);
  }
  given_.clear();
  mode_ = Mode::Idle;
  heard_ = -1;
  word_.reset();
  lit_.clear(engine());
  // An expired timer would hold the next reading to a single verse, so it is replaced; one still
  // running is kept.
  if (timer_.expired()) timer_ = listen::SleepTimer{};
}

void ouvir::holdForAds() {
  const bool hold = state::AdsScript::mostrando || state::AdsScript::tempomuda == 1.0f;
  if (hold == held_) return;
  // Recorded even when nothing is being read, since beginAt() and Clickouvir() consult it before
  // letting the voice sound.
  held_ = hold;
  if (mode_ != Mode::Reading || !voice_) return;
  if (held_)
    voice_->pause();
  else
    voice_->resume();
}

void ouvir::update() {
  eng::Engine& e = engine();
  holdForAds();
  if (mode_ != Mode::Idle && voice_) {
    for (const eng::SpeechEvent& ev : voice_->poll()) {
      onEvent(ev);
      // onEvent() may have called finish(), and the events left in this batch then belong to a
      // queue already dropped.
      if (mode_ == Mode::Idle) break;
    }
  }
  if (mode_ != Mode::Idle) {
    const int32_t shown = state::buttonscap::capitulo;
    const int32_t count = static_cast<int32_t>(e.service<Texts>().joshua.size());
    if (shown != chapter_ && shown >= 0 && shown < count) {
      // restartAt() keeps a pause, so changing chapter while paused does not set the voice
      // talking.
      restartAt(shown, 0, false);
    } else if (e.service<Translations>().current().version != version_) {
      // Another translation: the same verse again, in its words.
      restartAt(chapter_, current(), true);
    }
  }
  // The timer runs only while verses are being read: neither a pause nor a hold uses up its
  // minutes.
  if (mode_ == Mode::Reading && !held_) {
    timer_.tick(e.deltaTime());
    if (timer_.expired() && voice_) {
      voice_->setVolume(timer_.volume());
      // The verse given ahead must not begin as the one heard ends.
      if (given_.size() > 1) {
        voice_->stopAfterCurrent();
        // The voice and given_ are cut back together. With entries 7 and 8 queued, 7 stays and
        // next_ returns to 8, so no verse is lost from the count.
        given_.resize(1);
        next_ = given_.front().index + 1;
      }
    }
  }
  const bool built = state::pagina2::fram == 4 && state::pagina2::atualcap == chapter_;
  // While the rows are being rebuilt or show another chapter, -1 is passed, so that heard_ does
  // not light a row of the wrong text.
  if (mode_ != Mode::Idle && heard_ >= 0) lit_.show(e, built ? heard_ : -1, word_, state::ligado::acion, built);
  showControls();
}

void ouvir::showControls() {
  eng::Engine& e = engine();
  const bool reading = mode_ != Mode::Idle;
  std::string main = "Ouvir";
  if (mode_ == Mode::Reading) main = "Pausar";
  if (mode_ == Mode::Paused) main = "Continuar";
  // Problems replace the label only when idle, and what the voice reports now takes precedence
  // over the problem kept from the last attempt.
  if (mode_ == Mode::Idle) {
    const std::string missing = voice_ ? voice_->problem() : std::string(kNoVoice);
    if (!problem_.empty()) main = problem_;
    if (!missing.empty()) main = missing;
  }
  setLabel(e, "Buttonouvir", main);
  // What is missing takes more words than the button's own.
  if (eng::Object* o = e.tryFind("Buttonouvir"))
    if (eng::Text* t = o->tryGetInChildren<eng::Text>()) t->setFontSize(main.size() > 12 ? kProblemSize : kLabelSize);
  setLabel(e, "Buttonvelocidade", rateLabel());
  setLabel(e, "Buttondormir", timer_.label());
  for (const char* name : kWhileReading) setShown(e, name, reading);
  // Offered once the reader has scrolled away from the lit verse; Clickseguir() turns the
  // following on again, which hides it.
  setShown(e, "Buttonseguir", reading && !lit_.following());
  const eng::Color accent = palette::kAccent(state::ligado::acion);
  for (const char* name : kButtons)
    if (eng::Object* o = e.tryFind(name))
      if (eng::Image* image = o->tryGet<eng::Image>()) image->setColor(accent);
}

void ouvir::Clickouvir() {
  switch (mode_) {
    case Mode::Idle: {
      chapter_ = -1;  // a fresh start lights from scratch
      const int32_t first = firstOnScreen();
      beginAt(state::buttonscap::capitulo, first, first > 0);
      break;
    }
    case Mode::Reading:
      mode_ = Mode::Paused;
      if (voice_) voice_->pause();
      break;
    case Mode::Paused:
      mode_ = Mode::Reading;
      // If the reading is held, only the mode changes here, and holdForAds() resumes the voice
      // when the hold ends.
      if (voice_ && !held_) voice_->resume();
      break;
  }
  showControls();
}

void ouvir::Clickanterior() {
  if (mode_ == Mode::Idle) return;
  // On the first entry the index stays at 0, so the button starts that entry again.
  beginAt(chapter_, std::max(0, current() - 1), true);
}

void ouvir::Clickseguinte() {
  if (mode_ == Mode::Idle) return;
  const int32_t at = current();
  // From the last entry there is no next one: at 23 of 24 the queue is emptied and the chapter
  // ends as if it had been heard out, timer rules included.
  if (at + 1 >= entries()) {
    if (voice_) voice_->stop();
    given_.clear();
    next_ = entries();
    chapterEnded();
    return;
  }
  beginAt(chapter_, at + 1, true);
}

void ouvir::Clickparar() {
  if (mode_ == Mode::Idle) return;
  finish();
  showControls();
}

void ouvir::Clickvelocidade() {
  // Wraps around: after 2× comes 0,75×.
  speed_ = (speed_ + 1) % kSpeeds.size();
  // The speed holds for this run even when it cannot be stored.
  eng::Engine& e = engine();
  if (auto problem = e.service<ReaderSettings>().set(kSpeedSetting, static_cast<double>(kSpeeds[speed_].rate)))
    e.diagnostics().write(*problem);
  // The verse being read starts again at the new speed.
  if (mode_ != Mode::Idle) restartAt(chapter_, current(), false);
  showControls();
}

void ouvir::Clickdormir() {
  timer_.next();
  showControls();
}

void ouvir::Clickseguir() {
  lit_.follow();
  showControls();
}

}  // namespace app
