/*
 * Passes files between the app and the page's script. choose() only starts the picker and keeps
 * the callback; the bytes arrive later in chosen(), which needs setPost() to have been called.
 */
#include "hosts/web/file_transfer.h"

#include <emscripten.h>

#include <utility>

// 1 when the page took the file (or the question); 0 when it cannot.
EM_JS(int, josue_js_offer_file, (const char* name, const char* type, const char* bytes, int size), {
  return Module.josueShell.offerFile(UTF8ToString(name), UTF8ToString(type), HEAPU8.slice(bytes, bytes + size));
});
EM_JS(int, josue_js_choose_file, (const char* type, double maxBytes),
      { return Module.josueShell.chooseFile(UTF8ToString(type), maxBytes); });

namespace web {

bool BrowserFileTransfer::offer(const std::string& name, const std::string& type, const std::string& bytes) {
  return josue_js_offer_file(name.c_str(), type.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
}

bool BrowserFileTransfer::choose(const std::string& type, size_t maxBytes,
                                 std::function<void(eng::ChosenFile)> chosen) {
  // When the page declines, an earlier callback still waiting is left in place.
  if (josue_js_choose_file(type.c_str(), static_cast<double>(maxBytes)) == 0) return false;
  waiting_ = std::move(chosen);
  return true;
}

void BrowserFileTransfer::chosen(eng::ChosenFile file) {
  if (!waiting_ || !post_) return;
  auto take = std::move(waiting_);
  // A moved-from std::function has no specified content, so it is emptied explicitly; a second
  // chosen() then finds nothing to call.
  waiting_ = nullptr;
  post_([take = std::move(take), file = std::move(file)]() mutable { take(std::move(file)); });
}

}  // namespace web
