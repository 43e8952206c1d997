#pragma once
// The colours the page designs give in one value for day and night (white
// buttons, the entry fields, icons, captions), recoloured for the themes
// that set `recolours`; in the others they get their design colours back,
// so a page returns to its own look when the theme does.
#include "app/theme/themes.h"
#include "engine/core/engine.h"

namespace app::theme {

// Paints the current page's design colours for `t`. Objects the page does
// not have are passed over.
void paintDesignInks(eng::Engine& e, const Theme& t);

}  // namespace app::theme
