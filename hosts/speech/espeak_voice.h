#pragma once
// eSpeak NG, as the worker thread uses it: opened once, then one text at a
// time synthesised into chunks of samples with the words they start. The
// library keeps its state in globals, so every instance in a process takes
// turns under one lock; all calls of an instance are for one thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace speech {

struct WordMark {
  size_t sample = 0;            // from the start of the text's sound
  uint32_t begin = 0, end = 0;  // bytes of the text
};

struct Chunk {
  std::vector<int16_t> samples;
  std::vector<WordMark> words;  // those whose sample falls in this chunk or before
};

class EspeakVoice {
 public:
  static constexpr const char* kVoice = "pt-br";  // Brazilian Portuguese
  static constexpr int kNormalWordsPerMinute = 175;

  // Opens the library on its data in `dataPath` (empty: ESPEAK_DATA_PATH,
  // else the system's) with the Brazilian Portuguese voice. On failure
  // problem() says what is missing and nothing can be spoken.
  explicit EspeakVoice(const std::string& dataPath);
  ~EspeakVoice();
  EspeakVoice(const EspeakVoice&) = delete;
  EspeakVoice& operator=(const EspeakVoice&) = delete;

  const std::string& problem() const { return problem_; }
  int sampleRate() const { return sampleRate_; }
  // The reason in the library's own words (for the diagnostics).
  const std::string& detail() const { return detail_; }

  // Synthesises `text` at `rate` (1 normal), handing each chunk
  // to `sink` as it comes; `stop` is asked between chunks and ends the
  // synthesis early when true. False when the library refused the text.
  bool say(const std::string& text, float rate, const std::function<void(Chunk&&)>& sink,
           const std::function<bool()>& stop);

 private:
  std::string problem_;
  std::string detail_;
  int sampleRate_ = 0;
  bool open_ = false;
};

// Character positions, as the library reports them, to byte offsets of a
// UTF-8 text: `position` 1-based characters, `length` characters (0: up to
// the next blank). Clamped to the text.
std::pair<uint32_t, uint32_t> wordBytes(const std::string& text, int position, int length);

}  // namespace speech
