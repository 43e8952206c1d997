#pragma once
// The page's offline copy (its service worker's cache): asked to keep every
// translation's texts, it tells the page's shell, which answers through
// kept() once the worker has them all or could not get them.
#include <string>

#include "engine/platform/offline.h"

namespace web {

class BrowserOfflineCopy : public eng::OfflineCopy {
 public:
  void keepAll() override;
  State state() const override { return state_; }
  const std::string& problem() const override { return problem_; }
  // The shell's answer: empty when every translation is kept.
  void kept(const std::string& problem);

 private:
  State state_ = State::Idle;
  std::string problem_;
};

}  // namespace web
