#pragma once
// The text a note or a bookmark's label keeps: what the note's field can
// hold and the exchange file can carry back. Valid UTF-8 (each invalid
// sequence one U+FFFD), line breaks as "\n" (a pasted "\r\n" or "\r"
// becomes one), tabs; every other control character (a NUL, an escape, a
// form feed, DEL) is dropped, so it is never stored in the first place.
#include <string>
#include <string_view>

namespace app {

std::string keptText(std::string_view typed);

// Whether a text has no control character but tabs and line breaks (the
// exchange file's "\r" included, which keptText never leaves).
bool typeable(std::string_view s);

}  // namespace app
