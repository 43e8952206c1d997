#pragma once
// "Destacar" on the selection: a row of the five highlight colours and
// "Remover" ("Paneldestaque", where the action bar was); a tap puts that
// colour on every verse taken, or takes their highlight away.
#include "app/annotations/selection_actions.h"
#include "engine/core/script.h"

namespace app {

class destacar : public eng::Script {
 public:
  static constexpr const char* kPicker = "Paneldestaque";
  static constexpr const char* kRemove = "Destaqueremover";
  // "Destaque" + the colour's name.
  static std::string buttonName(const char* colour) { return std::string("Destaque") + colour; }

  void start() override;
  // The selection action: opens the picker for the verses taken.
  static void open(eng::Engine& e, const Picked& picked);
  // A colour picked ("" removes), for the verses the picker was opened with.
  static void choose(eng::Engine& e, const std::string& colour);
};

}  // namespace app
