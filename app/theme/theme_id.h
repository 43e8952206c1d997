#pragma once
// A theme's name in code (the colours are in app/theme/themes.h).
#include <cstdint>

namespace app::theme {

enum class Id : uint8_t { Claro, Sepia, Noturno, Preto };

}  // namespace app::theme
