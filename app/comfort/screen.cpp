/*
 * Combines the reader's setting with the page test for wide canvases.
 */
#include "app/comfort/screen.h"

#include "app/state/state.h"

namespace app::comfort {

bool keepsScreenOn(const eng::Engine& e) { return state::leitura::telaLigada && takesWideCanvas(e.currentPage()); }

}  // namespace app::comfort
