#pragma once
// A quick reader for a book file as the translations ship it: no document
// tree, each verse's text read straight into the book. It takes only a
// plain, sound file (numbers running 1, 2, 3 with no verse lacking, every
// count right, no verse a line break or blank, nothing malformed anywhere);
// for anything else it answers nullopt and the caller reads the file in
// full (parseBook), which finds and names the fault. What it returns is
// what the full reader returns for the same bytes.
#include <optional>
#include <string_view>

#include "content/book.h"

namespace content {

// jsonText must already be valid UTF-8 without a NUL (parseBook checks).
std::optional<Book> readPlainBook(std::string_view jsonText, std::string_view version, std::string_view code);

}  // namespace content
