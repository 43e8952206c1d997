/*
 * Forwards speech commands to the page's shell and queues what the page reports until poll() takes
 * it. given_ holds the ids still to finish, in order, and decides which reports heard() lets into
 * events_. Both stop methods trim given_ and events_ together, so a late report of a dropped
 * utterance finds no id to match.
 */
#include "hosts/web/speech.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>

EM_JS(void, josue_js_speak, (int id, const char* text, float rate, float volume, const char* tag),
      { Module.josueShell.speak(id, UTF8ToString(text), rate, volume, UTF8ToString(tag)); });
EM_JS(void, josue_js_speech_pause, (), { Module.josueShell.speechPause(); });
EM_JS(void, josue_js_speech_resume, (), { Module.josueShell.speechResume(); });
EM_JS(void, josue_js_speech_stop, (), { Module.josueShell.speechStop(); });
EM_JS(void, josue_js_speech_keep_current, (), { Module.josueShell.speechKeepCurrent(); });
EM_JS(void, josue_js_speech_volume, (float volume), { Module.josueShell.speechVolume(volume); });

namespace web {

void BrowserSpeech::speak(const eng::Utterance& u) {
  // Recorded before the shell is called, so that an event reported during that call already finds
  // its id.
  given_.push_back(u.id);
  josue_js_speak(u.id, u.text.c_str(), u.rate, u.volume, u.tag.c_str());
}

void BrowserSpeech::pause() { josue_js_speech_pause(); }
void BrowserSpeech::resume() { josue_js_speech_resume(); }

void BrowserSpeech::stop() {
  // The page forgets its utterances at once; what they reported before is
  // dropped here, so nothing of them reaches the app afterwards.
  josue_js_speech_stop();
  events_.clear();
  given_.clear();
}

void BrowserSpeech::stopAfterCurrent() {
  if (given_.size() < 2) return;
  // The ids are copied before resize() discards them. With 4, 5 and 6 given, 4 stays and the
  // queued events of 5 and 6 are erased.
  const std::deque<int> dropped(given_.begin() + 1, given_.end());
  given_.resize(1);
  josue_js_speech_keep_current();
  std::erase_if(events_, [&](const eng::SpeechEvent& ev) {
    return std::find(dropped.begin(), dropped.end(), ev.id) != dropped.end();
  });
}

void BrowserSpeech::setVolume(float volume) { josue_js_speech_volume(volume); }

std::vector<eng::SpeechEvent> BrowserSpeech::poll() { return std::exchange(events_, {}); }

void BrowserSpeech::heard(const eng::SpeechEvent& event) {
  if (std::find(given_.begin(), given_.end(), event.id) == given_.end()) return;  // dropped since
  // The closing event is itself still queued below; later ones with this id are ignored.
  if (event.kind == eng::SpeechEvent::Kind::End || event.kind == eng::SpeechEvent::Kind::Failed)
    std::erase(given_, event.id);
  events_.push_back(event);
}

}  // namespace web
