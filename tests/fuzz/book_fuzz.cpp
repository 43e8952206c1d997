// The book reader on any bytes: either a book that the formatters accept,
// or a ContentError. The first byte picks the book the text must be.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/book.h"
#include "content/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr std::string_view kCodes[] = {content::kJoshua, content::kDaniel, content::kEcclesiastes};
  const std::string_view code = kCodes[data[0] % 3];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    const content::Book book = content::parseBook(text, "BLIVRE", code, "fuzz.json");
    if (code == content::kJoshua) (void)content::buildJoshuaChapters(book);
    if (code == content::kDaniel) (void)content::buildDanielChapterEntries(book);
    if (code == content::kEcclesiastes) (void)content::buildEcclesiastesArrays(book);
  } catch (const content::ContentError&) {}
  return 0;
}
