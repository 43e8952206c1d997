/*
 * Turns the app's requests to share, copy, open a link or store a text into calls on the page's
 * Module.josueShell, and the shell's numbers and pointers back into C++ results. Strings go out as
 * C pointers that UTF8ToString reads during the call; strings come back as allocated pointers that
 * takeString copies and frees. Nothing is remembered between calls except what the constructors
 * were given.
 */
#include "hosts/web/services.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "hosts/session/opened_url.h"

namespace {

// A string the shell allocated with the module's malloc; freed here.
std::optional<std::string> takeString(char* p) {
  // Null stays distinct from an empty string: the first gives nullopt, the second an optional
  // holding "".
  if (p == nullptr) return std::nullopt;
  std::string s(p);
  std::free(p);
  return s;
}

}  // namespace

// 0: nothing to share with; 1: handed to navigator.share; 2: copied.
EM_JS(int, josue_js_share, (const char* title, const char* text),
      { return Module.josueShell.share(UTF8ToString(title), UTF8ToString(text)); });
EM_JS(int, josue_js_copy, (const char* text), { return Module.josueShell.copyText(UTF8ToString(text)); });
EM_JS(int, josue_js_open, (const char* url), { return Module.josueShell.openUrl(UTF8ToString(url)); });
// Returns a malloc'ed string, null when nothing is stored; sets *failed when
// the storage cannot be read at all.
EM_JS(char*, josue_js_storage_get, (const char* key, int* failed),
      { return Module.josueShell.storageGet(UTF8ToString(key), failed); });
EM_JS(int, josue_js_storage_set, (const char* key, const char* value),
      { return Module.josueShell.storageSet(UTF8ToString(key), UTF8ToString(value)); });
EM_JS(char*, josue_js_storage_keep_aside, (const char* key),
      { return Module.josueShell.storageKeepAside(UTF8ToString(key)); });

namespace web {

bool BrowserShareSheet::share(const eng::ShareRequest& request) {
  const int how =
      josue_js_share(request.subject.empty() ? request.title.c_str() : request.subject.c_str(), request.text.c_str());
  // Both 1 and 2 count as success, but only 2 raises the notice. An empty notify_ is skipped,
  // since an empty std::function cannot be called.
  if (how == 2 && notify_) notify_("Texto copiado");
  return how != 0;
}

bool BrowserClipboard::copy(const std::string& text) { return josue_js_copy(text.c_str()) != 0; }

bool BrowserUrlOpener::open(const std::string& url) {
  const std::optional<std::string> target = host::openedUrlFor(url, storeHost_);
  // Without a target the shell is not called at all.
  if (!target) return false;
  return josue_js_open(target->c_str()) != 0;
}

std::optional<std::string> LocalStorageValue::read(std::string& error) {
  int failed = 0;
  std::optional<std::string> text = takeString(josue_js_storage_get(key_.c_str(), &failed));
  // error is written only on failure, so nullopt with error untouched means that nothing is stored
  // under the key.
  if (failed != 0) error = "the browser's storage cannot be read";
  return text;
}

std::string LocalStorageValue::keepAside() {
  return takeString(josue_js_storage_keep_aside(key_.c_str())).value_or("");
}

bool LocalStorageValue::write(const std::string& text, std::string& error) {
  if (josue_js_storage_set(key_.c_str(), text.c_str()) != 0) return true;
  error = "the browser refused to store it (storage full or turned off)";
  return false;
}

}  // namespace web
