// The headless host's script reader on any text, run against the app on the
// generated book: a run ends with 0, 1 or 2, never with an abort. Scripts
// that would run for long (a long wait, many frames) are skipped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "hosts/headless/runner.h"
#include "tests/support/test_book.h"

namespace {

struct World {
  testsupport::ScopedTempDir dir;
  World() { testsupport::writeBookDirectory(dir.path() / "content"); }
};

World& world() {
  static World w;
  return w;
}

// A script is cheap when no number in it is large: waits, frames and drag
// times then stay short.
bool cheap(const std::string& script) {
  if (script.size() > 4096) return false;
  std::istringstream words(script);
  std::string w;
  while (words >> w) {
    char* end = nullptr;
    const double d = std::strtod(w.c_str(), &end);
    if (end != w.c_str() && (d > 30 || d != d)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  if (!cheap(script)) return 0;
  World& w = world();
  headless::Options o;
  o.scriptText = script;
  o.content = (w.dir.path() / "content").string();
  const std::filesystem::path prefs = w.dir.path() / "prefs.json";
  std::filesystem::remove(prefs);
  o.prefs = prefs.string();
  o.fps = 30;
  std::ostringstream out;
  std::ostringstream err;
  const int status = headless::run(o, out, err);
  if (status != 0 && status != 2) __builtin_trap();
  return 0;
}
