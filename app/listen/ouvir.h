#pragma once
// Reading the chapter aloud. One controller for every host: it hands the
// chapter's entries, one at a time and one ahead, to the platform's voice
// and hears back which one is being heard, lights that verse and keeps it in
// view. "Buttonouvir" starts at the first verse on screen, then pauses and
// goes on; while reading, "Buttonanterior" and "Buttonseguinte" step a
// verse, "Buttonparar" stops, "Buttonvelocidade" steps the speed,
// "Buttondormir" the sleep timer, and "Buttonseguir" follows the lit verse
// again after the reader moved the text. At a chapter's end it goes on into
// the next one with the reader's own next-chapter step; a chapter change by
// the reader reads the new chapter from its start; the interstitial holds
// the voice while it shows.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "app/listen/lit_verse.h"
#include "app/listen/sleep_timer.h"
#include "app/listen/spoken_entry.h"
#include "engine/core/script.h"
#include "engine/platform/speech.h"

namespace app {

class ouvir : public eng::Script {
 public:
  enum class Mode : uint8_t { Idle, Reading, Paused };
  static constexpr int kAhead = 2;  // utterances given to the voice: the one heard and the next
  // What the button says on a host without a voice.
  static constexpr const char* kNoVoice = "Sem voz neste aparelho";
  static constexpr int kLabelSize = 30;
  static constexpr int kProblemSize = 20;

  ~ouvir() override;
  void start() override;
  void update() override;

  void Clickouvir();  // start, pause, go on
  void Clickanterior();
  void Clickseguinte();
  void Clickparar();
  void Clickvelocidade();
  void Clickdormir();
  void Clickseguir();

  Mode mode() const { return mode_; }
  // The entry being heard (0 the title), -1 before the first is heard.
  int32_t heard() const { return heard_; }
  int32_t chapter() const { return chapter_; }
  bool held() const { return held_; }
  listen::SleepTimer& timer() { return timer_; }
  float rate() const;  // the speed chosen, 1 normal (kept in the settings file)
  std::string rateLabel() const;

 private:
  struct Piece {
    int id = 0;
    int32_t index = 0;
    listen::SpokenEntry spoken;
  };
  int32_t entries() const;
  int32_t firstOnScreen() const;
  void beginAt(int32_t chapter, int32_t index, bool sayNumber);
  // The same, staying paused when it was.
  void restartAt(int32_t chapter, int32_t index, bool sayNumber);
  int32_t current() const;  // the entry heard, or the next to be
  void fill();
  void onEvent(const eng::SpeechEvent& ev);
  void chapterEnded();
  void finish();
  void holdForAds();
  void showControls();

  eng::SpeechService* voice_ = nullptr;
  Mode mode_ = Mode::Idle;
  bool held_ = false;  // the interstitial or its loading overlay shows
  int32_t chapter_ = -1;
  int32_t next_ = 0;  // the next entry to hand to the voice
  bool sayNumber_ = false;
  std::string version_;  // the translation being read
  std::deque<Piece> given_;
  int nextId_ = 1;
  int32_t heard_ = -1;
  std::optional<eng::TextRange> word_;
  std::string problem_;
  listen::LitVerse lit_;
  listen::SleepTimer timer_;
  size_t speed_ = 1;  // the step of the speed: 0.75, 1, 1.25, 1.5, 1.75, 2 (x)
};

}  // namespace app
