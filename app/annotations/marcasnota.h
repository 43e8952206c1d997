#pragma once
// On the reader page: a small mark at the end of every verse row whose verse
// has a note ("Notamarca" + the row index, a button inside the row, after
// the verse's last word or, when that line is full, just past the row's
// right edge). A tap on it opens the note. Marks follow the rows through
// builds, relayouts, theme changes and changes of the annotations.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/components.h"
#include "engine/core/handle.h"
#include "engine/core/script.h"

namespace app {

class marcasnota : public eng::Script {
 public:
  static std::string markName(int32_t row) { return "Notamarca" + std::to_string(row); }
  static constexpr float kSize = 40;
  static constexpr float kGap = 12;

  void update() override;

 private:
  void markAll();
  struct Mark {
    eng::ObjectHandle mark;
    eng::Handle<eng::Image> back, icon;
  };
  std::vector<Mark> marks_;  // of this build's rows
  bool rebuilt_ = true;      // a build ran since the rows were last marked
  uint64_t version_ = 0;
};

}  // namespace app
