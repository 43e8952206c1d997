#pragma once
// The exchange file on disk: the window's and the headless host's export
// and import, a path the reader names; and the bytes of one a host handed
// over. Each returns what the reader is told.
#include <string>
#include <string_view>

#include "app/annotations/annotations.h"
#include "app/annotations/exchange.h"
#include "app/state/texts.h"

namespace app::exchange {

// The verses the book shown has (the translation in use).
Bounds boundsOf(const Texts& texts);

// Writes every annotation to `path` (replaced whole: a new file renamed over
// it, so a failed export leaves what was there).
std::string exportTo(const Annotations& annotations, const std::string& path);
// Reads `path` and merges it in one action, or refuses it and changes nothing.
std::string importFrom(Annotations& annotations, const std::string& path, const Bounds& bounds);
// The same for a file's bytes the host handed over (a web page's picker).
std::string importBytes(Annotations& annotations, std::string_view bytes, const Bounds& bounds);

}  // namespace app::exchange
