#pragma once
// What a screen reader hears beside a verse row's own text, since colour is
// not the only cue: ", destacado em amarelo", ", com nota", ", marcado".
#include <string>

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace app {

// "" for anything but a verse row of the reader with annotations.
std::string spokenAnnotations(const eng::Engine& e, const eng::Object& o);

}  // namespace app
