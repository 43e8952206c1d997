#include "app/theme/mudarcor.h"

#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

namespace {
struct Row {
  const char* name;
  eng::Color night;
  eng::Color day;
};

constexpr eng::Color kNightControl{0, 255, 212, 255};
constexpr eng::Color kDayControl{255, 235, 53, 255};

// In this order: a missing object ends the tick at its row.
constexpr Row kImages[] = {
    {"background", {0, 15, 34, 255}, {255, 255, 255, 255}},
    {"Scrollbar", {110, 171, 168, 255}, {250, 183, 72, 255}},
    {"Handle", kNightControl, kDayControl},
    {"Panelbuttonprocurar", kNightControl, kDayControl},
    {"Panelbuttonsize", kNightControl, kDayControl},
    {"Panelbuttonmarcador", kNightControl, kDayControl},
    {"Buttonhino", kNightControl, kDayControl},
    {"Buttoncompartilhar", kNightControl, kDayControl},
};
}  // namespace

void mudarcor::update() {
  aciona = state::ligado::acion;
  eng::Engine& e = engine();
  e.find("PanelScroolView").getInChildren<eng::Text>().setColor(aciona ? eng::Color{240, 255, 255, 255}
                                                                       : eng::Color{0, 0, 0, 255});
  for (const Row& row : kImages) e.find(row.name).get<eng::Image>().setColor(aciona ? row.night : row.day);
}

}  // namespace app
