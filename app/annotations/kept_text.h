#pragma once
// The text a note or a bookmark's label keeps: what the note's field can
// hold and the exchange file can carry back. Valid UTF-8 (each invalid
// sequence one U+FFFD), line breaks as "\n" (a pasted "\r\n" or "\r"
// becomes one), tabs; every other control character (a NUL, an escape, a
// form feed, DEL) is dropped, so it is never stored in the first place.
#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// The most characters a note keeps, and a bookmark's label: what their
// fields hold (the pages' "characterLimit"), and all the store keeps of a
// text from anywhere, so the largest export is known and always imports.
inline constexpr size_t kNoteChars = 10000;
inline constexpr size_t kLabelChars = 80;

// A text kept, at most `maxChars` characters of it (whole ones).
std::string keptText(std::string_view typed, size_t maxChars = std::string_view::npos);
// How many characters (code points) a valid UTF-8 text has.
size_t charCount(std::string_view utf8);

// Whether a text has no control character but tabs and line breaks (the
// exchange file's "\r" included, which keptText never leaves).
bool typeable(std::string_view s);

}  // namespace app
