/*
 * Recolours the reader page's fixed elements from the applied night flag, once at start and then
 * at every tick.
 */
#include "app/theme/mudarcor.h"

#include "app/state/state.h"
#include "app/theme/design_inks.h"
#include "app/theme/palette.h"
#include "engine/core/engine.h"

namespace app {

namespace {
// Holds a slot rather than a colour, so a newly chosen theme shows at the next tick.
struct Row {
  const char* name;
  palette::Slot colour;
};

// In this order: a missing object ends the tick at its row.
constexpr Row kImages[] = {
    {"background", palette::kBackground},  {"Scrollbar", palette::kScrollTrack},
    {"Handle", palette::kAccent},          {"Panelbuttonprocurar", palette::kAccent},
    {"Panelbuttonsize", palette::kAccent}, {"Panelbuttonmarcador", palette::kAccent},
    {"Buttonhino", palette::kAccent},      {"Buttoncompartilhar", palette::kAccent},
};
}  // namespace

void mudarcor::start() {
  update();
  // update() doesn't cover the design colours, which ligado repaints in its ticks; the first frame
  // needs them here.
  theme::paintDesignInks(engine(), theme::shown());
}

void mudarcor::update() {
  aciona = state::ligado::acion;
  eng::Engine& e = engine();
  e.find("PanelScroolView").getInChildren<eng::Text>().setColor(palette::kReadingText(aciona));
  for (const Row& row : kImages) e.find(row.name).get<eng::Image>().setColor(row.colour(aciona));
}

}  // namespace app
