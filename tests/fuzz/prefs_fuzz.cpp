// The preferences store on any text: a damaged text starts an empty store;
// a text it accepts, flushed and read back, gives exactly the same values,
// and flushing those again writes the same text.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/prefs_file.h"
#include "engine/platform/prefs.h"
#include "tests/support/memory_storage.h"

namespace {

// The store's text in memory, so each input costs no disk write.
struct Opened {
  std::unique_ptr<testsupport::MemoryStorage::Shared> stored;
  std::unique_ptr<eng::Preferences> prefs;
};

Opened open(std::optional<std::string> text) {
  auto stored = std::make_unique<testsupport::MemoryStorage::Shared>();
  stored->text = std::move(text);
  auto prefs =
      std::make_unique<eng::Preferences>(std::make_unique<testsupport::MemoryStorage>(*stored), app::kPrefsFormat);
  return {std::move(stored), std::move(prefs)};
}

bool sameBits(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  uint32_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Opened first = open(std::string(reinterpret_cast<const char*>(data), size));
  if (!first.prefs->lastError().empty()) {
    // Rejected whole: nothing of it is kept in the store.
    if (first.prefs->has("capitulo") || first.prefs->has("versiculo") || first.prefs->has("fonte")) __builtin_trap();
    return 0;
  }
  if (!first.prefs->flush()) return 0;  // e.g. a key that is not UTF-8
  const std::string written = *first.stored->text;
  Opened second = open(written);
  if (!second.prefs->lastError().empty()) __builtin_trap();
  // The keys are those of the accepted text, and exactly those are written.
  const auto keysOf = [](const std::string& text) {
    std::vector<std::string> keys;
    const nlohmann::json doc = nlohmann::json::parse(text);
    for (const auto& [key, value] : doc.at("values").items()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
  };
  const std::vector<std::string> keys = keysOf(std::string(reinterpret_cast<const char*>(data), size));
  if (keysOf(written) != keys) __builtin_trap();
  for (const std::string& key : keys) {
    if (!second.prefs->has(key)) __builtin_trap();
    if (first.prefs->getInt(key) != second.prefs->getInt(key)) __builtin_trap();
    if (!sameBits(first.prefs->getFloat(key), second.prefs->getFloat(key))) __builtin_trap();
  }
  if (!second.prefs->flush() || *second.stored->text != written) __builtin_trap();
  return 0;
}
