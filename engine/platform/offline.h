#pragma once
// A host that keeps the app's files for reading without a network (the web
// page's offline copy) and can be asked to keep every translation's texts
// now, not only those chosen so far. A host whose files all lie on its own
// disk has none.
#include <string>

namespace eng {

class OfflineCopy {
 public:
  enum class State { Idle, Keeping, Kept, Failed };
  virtual ~OfflineCopy() = default;
  // Starts keeping every translation (again after a failure; at once Kept
  // when all are kept already); state() follows.
  virtual void keepAll() = 0;
  virtual State state() const = 0;
  // What failed, after Failed.
  virtual const std::string& problem() const = 0;
};

}  // namespace eng
