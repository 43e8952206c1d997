#pragma once
// The web's voice: the browser's speech synthesis (site/js/listen.js), one
// browser utterance per utterance given. The page chooses the voice (the
// best Portuguese one the device has) and hands back each utterance's
// start, words and end as the browser reports them; they wait here until
// the app's next frame polls them. A device with no Portuguese voice says
// so through problem() and fails what it is given, rather than read
// Portuguese in another language's voice.
#include <deque>
#include <string>
#include <vector>

#include "engine/platform/speech.h"

namespace web {

class BrowserSpeech : public eng::SpeechService {
 public:
  std::string problem() const override { return problem_; }
  void speak(const eng::Utterance& utterance) override;
  void pause() override;
  void resume() override;
  void stop() override;
  void stopAfterCurrent() override;
  void setVolume(float volume) override;
  std::vector<eng::SpeechEvent> poll() override;

  // From the page: an event of an utterance still given, and what the
  // device lacks to speak ("" once it can, or while its voices are not known).
  void heard(const eng::SpeechEvent& event);
  void setProblem(std::string problem) { problem_ = std::move(problem); }

 private:
  std::vector<eng::SpeechEvent> events_;
  std::deque<int> given_;  // the ids given and not yet ended, in order
  std::string problem_;
};

}  // namespace web
