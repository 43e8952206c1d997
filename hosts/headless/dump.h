#pragma once
// One JSON object a line per object of a subtree, depth first.
#include <iosfwd>

#include "engine/core/object.h"

namespace headless {

void dumpTree(const eng::Object& root, std::ostream& out);

}  // namespace headless
