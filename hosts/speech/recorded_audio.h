#pragma once
// The headless host's sound card: it plays at the pace of the host's frames
// and writes what would be heard to a WAV file (mono, 16-bit), and the
// moment each verse and word starts, in seconds of that file, to a text
// file ("0.000 verse 3:12", "0.412 word 3:12 0 5 \"texto\""). While
// something is being read and nothing is queued it plays silence, as a card
// does; before the first sound and between readings it records nothing.
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "hosts/speech/audio_out.h"

namespace speech {

class RecordedAudio : public AudioOut {
 public:
  // Empty paths: nothing is written (the sound is only timed).
  RecordedAudio(std::string wavPath, std::string marksPath);
  ~RecordedAudio() override;
  RecordedAudio(const RecordedAudio&) = delete;
  RecordedAudio& operator=(const RecordedAudio&) = delete;

  std::string open(int sampleRate) override;
  void queue(std::span<const int16_t> samples) override;
  size_t queued() const override { return queue_.size(); }
  void pause(bool paused) override { paused_ = paused; }
  void clear() override { keep(0); }
  void keep(size_t samples) override;
  void setActive(bool active) override { active_ = active; }
  void mark(size_t ahead, const std::string& line) override;

  // The host's frame of `seconds` has passed: that much is heard.
  void advance(double seconds);
  // Samples heard so far (written to the file).
  size_t heard() const { return written_; }
  int sampleRate() const { return rate_; }
  // Makes the file whole as it stands (the sizes in its header).
  void flush();

 private:
  struct Mark {
    uint64_t at = 0;  // in samples ever queued
    std::string line;
  };
  void write(const int16_t* samples, size_t n);

  std::string wavPath_, marksPath_;
  std::FILE* wav_ = nullptr;
  std::FILE* marks_ = nullptr;
  int rate_ = 0;
  bool paused_ = false;
  bool active_ = false;
  std::deque<int16_t> queue_;
  uint64_t queuedTotal_ = 0;  // samples ever queued
  uint64_t played_ = 0;       // of those, heard
  size_t written_ = 0;        // samples in the file, silence included
  double carry_ = 0;          // part of a sample left from the last frame
  std::deque<Mark> pendingMarks_;
};

}  // namespace speech
