#include "hosts/web/offline_copy.h"

#include <emscripten.h>

// Asks the shell to have every translation kept; it calls josue_offline_kept.
EM_JS(void, josue_js_keep_all_translations, (), { Module.josueShell.keepAllTranslations(); });

namespace web {

void BrowserOfflineCopy::keepAll() {
  state_ = State::Keeping;
  problem_.clear();
  josue_js_keep_all_translations();
}

void BrowserOfflineCopy::kept(const std::string& problem) {
  if (state_ != State::Keeping) return;
  problem_ = problem;
  state_ = problem.empty() ? State::Kept : State::Failed;
}

}  // namespace web
