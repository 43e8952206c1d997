#include "hosts/speech/espeak_voice.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace speech {

namespace {

std::mutex& libraryLock() {
  static std::mutex m;
  return m;
}

std::string statusText(espeak_ng_STATUS status) {
  char buffer[256] = {};
  espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
  return buffer;
}

// What one synthesis hands the library's callback.
struct Job {
  const std::string* text = nullptr;
  const std::function<void(Chunk&&)>* sink = nullptr;
  const std::function<bool()>* stop = nullptr;
  size_t heard = 0;  // samples handed over so far
  bool stopped = false;
};

// The synthesis under way on this thread: the library calls back on the
// thread that asked, and not every call carries the caller's data.
thread_local Job* current = nullptr;

int onSynth(short* wav, int count, espeak_EVENT* events) {
  Job* job = current;
  if (!job) return 0;
  Chunk chunk;
  if (wav && count > 0) chunk.samples.assign(wav, wav + count);
  for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    if (e->type != espeakEVENT_WORD) continue;
    const auto [begin, end] = wordBytes(*job->text, e->text_position, e->length);
    if (end <= begin) continue;
    chunk.words.push_back(WordMark{static_cast<size_t>(std::max(0, e->sample)), begin, end});
  }
  job->heard += chunk.samples.size();
  if (!chunk.samples.empty() || !chunk.words.empty()) (*job->sink)(std::move(chunk));
  if ((*job->stop)()) {
    job->stopped = true;
    return 1;
  }
  return 0;
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

}  // namespace

std::pair<uint32_t, uint32_t> wordBytes(const std::string& text, int position, int length) {
  // Walks characters: a UTF-8 character starts at every byte that is not a
  // continuation byte.
  auto advance = [&text](size_t from, int characters) {
    size_t i = from;
    while (characters > 0 && i < text.size()) {
      ++i;
      while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
      --characters;
    }
    return i;
  };
  if (position < 1) return {0, 0};
  const size_t begin = advance(0, position - 1);
  size_t end = begin;
  if (length > 0) {
    end = advance(begin, length);
  } else {
    while (end < text.size() && !isBlank(static_cast<unsigned char>(text[end]))) ++end;
  }
  return {static_cast<uint32_t>(begin), static_cast<uint32_t>(std::min(end, text.size()))};
}

// The library, once per process. It is never terminated: terminating and
// starting it again hangs in its own thread (eSpeak NG 1.51), while starting
// it again on other data without terminating works. Under libraryLock().
struct Library {
  bool open = false;
  std::string path;
  int sampleRate = 0;
};

Library& library() {
  static Library l;
  return l;
}

EspeakVoice::EspeakVoice(const std::string& dataPath) {
  std::lock_guard<std::mutex> lock(libraryLock());
  Library& lib = library();
  // The data the library would read: the path given, else the environment's.
  const char* fromEnvironment = std::getenv("ESPEAK_DATA_PATH");
  const std::string where =
      !dataPath.empty() ? dataPath : std::string("env:") + (fromEnvironment ? fromEnvironment : "");
  if (lib.open && lib.path == where) {
    sampleRate_ = lib.sampleRate;
    open_ = true;
    return;
  }
  lib.open = false;
  espeak_ng_InitializePath(dataPath.empty() ? nullptr : dataPath.c_str());
  espeak_ng_ERROR_CONTEXT context = nullptr;
  espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  espeak_ng_ClearErrorContext(&context);
  if (status != ENS_OK) {
    problem_ = "Sem voz: faltam os dados do eSpeak NG";
    detail_ = "eSpeak NG cannot start: " + statusText(status);
    return;
  }
  status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 100, nullptr);
  if (status == ENS_OK) status = espeak_ng_SetVoiceByName(kVoice);
  if (status != ENS_OK) {
    problem_ = "Sem voz em português (eSpeak NG)";
    detail_ = std::string("eSpeak NG cannot load the voice ") + kVoice + ": " + statusText(status);
    return;
  }
  lib = Library{true, where, espeak_ng_GetSampleRate()};
  sampleRate_ = lib.sampleRate;
  open_ = true;
}

EspeakVoice::~EspeakVoice() = default;

bool EspeakVoice::say(const std::string& text, float rate, const std::function<void(Chunk&&)>& sink,
                      const std::function<bool()>& stop) {
  if (!open_) return false;
  std::lock_guard<std::mutex> lock(libraryLock());
  if (!library().open) return false;  // another instance started it on data that failed since
  // Another instance may have used the library since: set everything again.
  espeak_SetSynthCallback(onSynth);
  if (espeak_ng_SetVoiceByName(kVoice) != ENS_OK) return false;
  const float r = std::isfinite(rate) ? std::clamp(rate, 0.5f, 2.5f) : 1.0f;
  espeak_ng_SetParameter(espeakRATE, static_cast<int>(std::lround(kNormalWordsPerMinute * r)), 0);
  Job job;
  job.text = &text;
  job.sink = &sink;
  job.stop = &stop;
  current = &job;
  const espeak_ng_STATUS status =
      espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &job);
  current = nullptr;
  return status == ENS_OK || job.stopped;
}

}  // namespace speech
