#pragma once
// The native voice: eSpeak NG on a worker thread, the sound to an AudioOut.
// The worker synthesises the utterances in the order given, as far ahead as
// it is given them (the app gives the one heard and the next), and hands
// the sound over in chunks, so the first sound of a verse is queued as soon
// as its first chunk is made. The worker starts at the first utterance, so a
// run that never reads aloud never loads the library. The frame only moves what the worker made to
// the output and sees what has been heard; it never waits for the worker.
#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/speech.h"
#include "hosts/speech/audio_out.h"
#include "hosts/speech/espeak_voice.h"
#include "hosts/speech/request_queue.h"

namespace speech {

struct EspeakOptions {
  std::string dataPath;  // empty: ESPEAK_DATA_PATH, else the system's data
  // Sound queued ahead of what is heard: enough for a frame loop that idles
  // at a few ticks a second, little enough that a fade is heard soon.
  float aheadSeconds = 0.6f;
};

class EspeakSpeech : public eng::SpeechService {
 public:
  // `out` is not owned and must outlive this. `diagnostics` gets the
  // library's own reason when it cannot speak (main thread, in poll()).
  EspeakSpeech(AudioOut& out, EspeakOptions options = {}, std::function<void(const std::string&)> diagnostics = {});
  ~EspeakSpeech() override;
  EspeakSpeech(const EspeakSpeech&) = delete;
  EspeakSpeech& operator=(const EspeakSpeech&) = delete;

  std::string problem() const override { return problem_; }
  void speak(const eng::Utterance& utterance) override;
  void pause() override;
  void resume() override;
  void stop() override;
  void stopAfterCurrent() override;
  void setVolume(float volume) override;
  std::vector<eng::SpeechEvent> poll() override;

  // Whether the worker has said it is ready (or that it cannot speak).
  bool settled() const { return settled_; }
  // For a host whose sound is timed by its frames (the headless one), not
  // by a clock: waits until the next `seconds` of sound are made, or all of
  // what was asked, so a run hears the same whatever the machine's load. A
  // window never calls it.
  void makeAhead(double seconds);

 private:
  struct Request {
    enum class Kind { Say, Quit } kind = Kind::Say;
    uint64_t generation = 0;
    int id = 0;
    std::string text;
    float rate = 1;
  };
  struct Result {
    enum class Kind { Ready, Failed, Sound, Done } kind = Kind::Sound;
    uint64_t generation = 0;
    int id = 0;
    Chunk chunk;
    int sampleRate = 0;
    std::string problem, detail;
  };
  // An utterance on its way to being heard, in the output's timeline.
  struct Clip {
    int id = 0;
    std::string tag;
    std::string text;
    std::vector<int16_t> samples;
    std::vector<WordMark> words;
    size_t sent = 0;        // samples queued to the output
    size_t wordsSent = 0;   // words marked for the record
    size_t wordsHeard = 0;  // words reported
    bool complete = false;  // the worker has made all of it
    bool started = false;   // its first sample has a place in the timeline
    uint64_t start = 0;     // that place
    bool heard = false;     // its start was reported
  };

  void work(std::string dataPath);
  void startWorker();
  void take(Result&& r, std::vector<eng::SpeechEvent>& events);
  void failAll(std::vector<eng::SpeechEvent>& events);
  void send(size_t least = 0);  // least: samples to have queued at least
  void report(std::vector<eng::SpeechEvent>& events);

  AudioOut& out_;
  EspeakOptions options_;
  std::function<void(const std::string&)> diagnostics_;
  Queue<Request> requests_;
  Queue<Result> results_;
  std::thread worker_;

  // Main thread only.
  std::string problem_;
  bool settled_ = false;
  bool ready_ = false;
  int sampleRate_ = 0;
  uint64_t generation_ = 1;
  bool paused_ = false;
  float volume_ = 1;
  uint64_t queuedTotal_ = 0;  // samples ever queued to the output
  std::deque<Clip> clips_;
  std::vector<eng::SpeechEvent> pending_;  // events made outside poll()
};

}  // namespace speech
