// The hymnal reader on any bytes: a collection whose every hymn formats, or
// a ContentError naming the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/hymnal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const content::Hymnal hymnal = content::parseHymnal(text, "hinario.txt");
    for (const auto& [number, hymn] : hymnal.hymns) {
      if (hymn.number != number || hymn.title.empty() || hymn.stanzas.empty()) __builtin_trap();
      (void)content::formatHymn(hymn);
    }
  } catch (const content::ContentError&) {}
  return 0;
}
