#pragma once
// Home chapter entry: opens the reader page at the chapter typed into
// "InputFieldprocurar" when "Button1" is tapped.
#include <string>

#include "engine/core/script.h"

namespace app {

class buttons : public eng::Script {
 public:
  void start() override;
  void Button1();  // click handler of "Button1"

  std::string a1;  // the page to load
};

}  // namespace app
