/*
 * Turns utterances into queued sound and into events that follow what has been heard. A request
 * goes through one queue to the worker thread, which synthesises it and sends chunks back through
 * the other; poll() gathers them into clips, send() feeds the output and report() compares the
 * playing position with the clips. That position is queuedTotal_ minus what the output still
 * holds, so both must change together. Generation numbers let results asked for before a stop be
 * told apart and dropped. The clips and counters belong to the main thread.
 */
#include "hosts/speech/espeak_speech.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace speech {

namespace {

// Quotes and line breaks become spaces so that the entry stays on one line and its quoted part
// ends where it should.
std::string wordLine(const std::string& tag, const std::string& text, const WordMark& w) {
  std::string word = text.substr(w.begin, w.end - w.begin);
  for (char& c : word)
    if (c == '"' || c == '\n' || c == '\r') c = ' ';
  return "word " + tag + " " + std::to_string(w.begin) + " " + std::to_string(w.end) + " \"" + word + "\"";
}

}  // namespace

EspeakSpeech::EspeakSpeech(AudioOut& out, EspeakOptions options, std::function<void(const std::string&)> diagnostics)
    : out_(out), options_(std::move(options)), diagnostics_(std::move(diagnostics)) {}

void EspeakSpeech::startWorker() {
  if (worker_.joinable()) return;
  worker_ = std::thread([this, path = options_.dataPath] { work(path); });
}

EspeakSpeech::~EspeakSpeech() {
  if (!worker_.joinable()) return;
  // The highest generation makes the work under way and the waiting requests moot, so the join
  // does not wait for them to be spoken in full.
  requests_.announce(std::numeric_limits<uint64_t>::max());
  Request quit;
  quit.kind = Request::Kind::Quit;
  requests_.push(std::move(quit));
  worker_.join();
}

// The worker thread: everything it touches is its own or comes through the
// two queues.
void EspeakSpeech::work(std::string dataPath) {
  EspeakVoice voice(dataPath);
  {
    // Sent before any sound through the same queue, so the main thread opens the output at the
    // right sample rate before it has samples to put there.
    Result hello;
    hello.kind = voice.problem().empty() ? Result::Kind::Ready : Result::Kind::Failed;
    hello.sampleRate = voice.sampleRate();
    hello.problem = voice.problem();
    hello.detail = voice.detail();
    results_.push(std::move(hello));
  }
  for (;;) {
    Request r = requests_.pop();
    // Tested before the moot check: a quit request carries generation 0 and would otherwise be
    // skipped, leaving the destructor waiting in join().
    if (r.kind == Request::Kind::Quit) return;
    if (!voice.problem().empty() || requests_.moot(r.generation)) continue;
    const auto sink = [&](Chunk&& c) {
      Result s;
      s.kind = Result::Kind::Sound;
      s.generation = r.generation;
      s.id = r.id;
      s.chunk = std::move(c);
      results_.push(std::move(s));
    };
    // Asked during synthesis, after each chunk is handed over, so a stop cuts a long text short.
    const auto stop = [&] { return requests_.moot(r.generation); };
    const bool said = voice.say(r.text, r.rate, sink, stop);
    // Sent for a refused text as well, since a clip that never completes would hold back those
    // behind it.
    Result done;
    done.kind = Result::Kind::Done;
    done.generation = r.generation;
    done.id = r.id;
    // A text the library refuses is passed over, not the end of reading.
    if (!said) done.detail = "eSpeak NG refused the text of " + std::to_string(r.id) + "; passed over";
    results_.push(std::move(done));
  }
}

void EspeakSpeech::speak(const eng::Utterance& u) {
  if (!problem_.empty()) {
    pending_.push_back(eng::SpeechEvent{eng::SpeechEvent::Kind::Failed, u.id, 0, 0, problem_});
    return;
  }
  startWorker();
  // Results find their clip by id, so two utterances waiting at the same time need different ids.
  Clip c;
  c.id = u.id;
  c.tag = u.tag.empty() ? std::to_string(u.id) : u.tag;
  c.text = u.text;
  clips_.push_back(std::move(c));
  Request r;
  r.generation = generation_;
  r.id = u.id;
  r.text = u.text;
  r.rate = u.rate;
  requests_.push(std::move(r));
}

void EspeakSpeech::pause() {
  // Remembered because the output may not be open yet; take() applies it once it is.
  paused_ = true;
  out_.pause(true);
}

void EspeakSpeech::resume() {
  paused_ = false;
  out_.pause(false);
}

void EspeakSpeech::stop() {
  // Results already on their way now carry an old generation and take() ignores them. queuedTotal_
  // stays as it is: with the output emptied, the heard position moves up to it, which is where the
  // next clip will start.
  ++generation_;
  requests_.announce(generation_);
  clips_.clear();
  pending_.clear();
  out_.clear();
  out_.setActive(false);
}

void EspeakSpeech::stopAfterCurrent() {
  if (clips_.size() < 2) return;
  // What of the later ones is queued follows the current one's last sample:
  // the output keeps what comes before it. (The worker may still make their
  // sound; with their clips gone it is passed over.)
  if (clips_[1].started) {
    const Clip& current = clips_.front();
    const uint64_t heard = queuedTotal_ - std::min<uint64_t>(queuedTotal_, out_.queued());
    // The second clip starts only after the first is wholly sent, so this end is final. With a
    // start of 1000, 5000 samples, 7000 queued in total and 3500 still waiting, 3500 are heard,
    // the end is 6000 and 2500 are kept.
    const uint64_t end = current.start + current.samples.size();
    const size_t keep = end > heard ? static_cast<size_t>(end - heard) : 0;
    const size_t before = out_.queued();
    out_.keep(keep);
    // Takes off what the output really dropped, which leaves the heard position unchanged: in the
    // example 6000 - 2500 is still 3500.
    queuedTotal_ -= before - out_.queued();
  }
  std::vector<int> dropped;
  for (auto it = clips_.begin() + 1; it != clips_.end(); ++it) dropped.push_back(it->id);
  clips_.erase(clips_.begin() + 1, clips_.end());
  std::erase_if(pending_, [&](const eng::SpeechEvent& ev) {
    return std::find(dropped.begin(), dropped.end(), ev.id) != dropped.end();
  });
}

// Applied when samples are sent, so sound already queued keeps its old loudness. A value that is
// not finite means full volume.
void EspeakSpeech::setVolume(float volume) { volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1; }

std::vector<eng::SpeechEvent> EspeakSpeech::poll() {
  std::vector<eng::SpeechEvent> events = std::move(pending_);
  pending_.clear();
  while (std::optional<Result> r = results_.tryPop()) take(std::move(*r), events);
  if (ready_) {
    send();
    report(events);
  }
  // Comes after report(), which removes finished clips, so the output is told of silence as soon
  // as the last one ends.
  out_.setActive(!clips_.empty());
  return events;
}

void EspeakSpeech::makeAhead(double seconds) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    if (clips_.empty() || !problem_.empty()) return;
    if (ready_) {
      // The extra sample makes up for the fraction cut off and keeps the need above zero: half a
      // second at 22050 Hz asks for 11026.
      const size_t need = static_cast<size_t>(seconds * sampleRate_) + 1;
      send(need);
      if (out_.queued() >= need) return;
      // Everything asked is made and queued: nothing more is coming.
      if (std::all_of(clips_.begin(), clips_.end(),
                      [](const Clip& c) { return c.complete && c.sent == c.samples.size(); }))
        return;
    }
    // The ten seconds cover the whole call, so later waits get only what is left of them.
    const auto left = giveUp - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    std::optional<Result> r = results_.popFor(left);
    if (!r) return;
    take(std::move(*r), pending_);
  }
}

void EspeakSpeech::take(Result&& r, std::vector<eng::SpeechEvent>& events) {
  switch (r.kind) {
    case Result::Kind::Ready: {
      settled_ = true;
      sampleRate_ = r.sampleRate;
      const std::string missing = out_.open(sampleRate_);
      if (!missing.empty()) {
        // Set before failAll(), which copies it into the events, and kept so that later calls of
        // speak() fail at once.
        problem_ = missing;
        if (diagnostics_) diagnostics_("the voice's sound output cannot be opened: " + missing);
        failAll(events);
        return;
      }
      out_.pause(paused_);
      ready_ = true;
      return;
    }
    case Result::Kind::Failed:
      settled_ = true;
      problem_ = r.problem;
      if (diagnostics_ && !r.detail.empty()) diagnostics_(r.detail);
      failAll(events);
      return;
    case Result::Kind::Sound:
    case Result::Kind::Done: break;
  }
  if (r.generation != generation_) return;  // asked before a stop
  auto it = std::find_if(clips_.begin(), clips_.end(), [&](const Clip& c) { return c.id == r.id; });
  // Its clip was dropped by stopAfterCurrent(), which leaves the generation alone so that the
  // current clip can still be completed.
  if (it == clips_.end()) return;
  if (r.kind == Result::Kind::Done) {
    it->complete = true;
    if (diagnostics_ && !r.detail.empty()) diagnostics_(r.detail);
    return;
  }
  it->samples.insert(it->samples.end(), r.chunk.samples.begin(), r.chunk.samples.end());
  it->words.insert(it->words.end(), r.chunk.words.begin(), r.chunk.words.end());
}

void EspeakSpeech::failAll(std::vector<eng::SpeechEvent>& events) {
  for (const Clip& c : clips_) events.push_back(eng::SpeechEvent{eng::SpeechEvent::Kind::Failed, c.id, 0, 0, problem_});
  clips_.clear();
}

// Moves what the worker made to the output, in order, up to the time ahead.
void EspeakSpeech::send(size_t least) {
  // At 22050 Hz the default 0.6 seconds is 13230 samples; with 10000 still queued there is room
  // for 3230.
  const size_t ahead = std::max(least, static_cast<size_t>(options_.aheadSeconds * static_cast<float>(sampleRate_)));
  const size_t queued = out_.queued();
  size_t room = ahead > queued ? ahead - queued : 0;
  std::vector<int16_t> scaled;
  for (Clip& c : clips_) {
    if (!c.started) {
      if (c.samples.empty() && !c.complete) break;  // nothing of it yet: those after it wait too
      c.started = true;
      c.start = queuedTotal_;
      out_.mark(0, "verse " + c.tag);
    }
    const size_t n = std::min(room, c.samples.size() - c.sent);
    const bool last = c.complete && c.sent + n == c.samples.size();
    while (c.wordsSent < c.words.size()) {
      const WordMark& w = c.words[c.wordsSent];
      const size_t at = std::min(w.sample, c.samples.size());
      // A word past this batch waits for a later one, unless the clip ends here. With 1000 sent
      // and 500 to go, a word at 1200 is marked 200 ahead and one at 1500 waits. Marking precedes
      // queue() because the distance counts from the last sample already queued.
      if (at >= c.sent + n && !last) break;
      out_.mark(at > c.sent ? at - c.sent : 0, wordLine(c.tag, c.text, w));
      ++c.wordsSent;
    }
    if (n > 0) {
      scaled.assign(c.samples.begin() + static_cast<std::ptrdiff_t>(c.sent),
                    c.samples.begin() + static_cast<std::ptrdiff_t>(c.sent + n));
      // Scales the copy, not the clip; as the volume is at most 1, the result still fits 16 bits.
      if (volume_ < 1)
        for (int16_t& s : scaled) s = static_cast<int16_t>(std::lround(static_cast<float>(s) * volume_));
      out_.queue(scaled);
      queuedTotal_ += n;
      c.sent += n;
      room -= n;
    }
    // The next clip may not start before this one is fully made and sent, or their samples would
    // mix and its start would be wrong.
    if (c.sent < c.samples.size() || !c.complete) break;
  }
}

// What has been heard by now, as events.
void EspeakSpeech::report(std::vector<eng::SpeechEvent>& events) {
  using K = eng::SpeechEvent::Kind;
  const uint64_t heard = queuedTotal_ - std::min<uint64_t>(queuedTotal_, out_.queued());
  while (!clips_.empty()) {
    Clip& c = clips_.front();
    if (!c.started || heard < c.start) return;
    if (!c.heard) {
      c.heard = true;
      events.push_back(eng::SpeechEvent{K::Start, c.id, 0, 0, {}});
    }
    const bool whole = c.complete && c.sent == c.samples.size();
    // Positions are capped at the clip's length, so a word marked beyond the end is still
    // reported, ahead of the End event.
    while (c.wordsHeard < c.words.size() &&
           heard >= c.start + std::min(c.words[c.wordsHeard].sample, c.samples.size())) {
      const WordMark& w = c.words[c.wordsHeard++];
      events.push_back(eng::SpeechEvent{K::Word, c.id, w.begin, w.end, {}});
    }
    // After an end the loop goes on to the next clip, so one poll can report several. A refused
    // text without samples gives Start and End together.
    if (!whole || heard < c.start + c.samples.size()) return;
    events.push_back(eng::SpeechEvent{K::End, c.id, 0, 0, {}});
    clips_.pop_front();
  }
}

}  // namespace speech
