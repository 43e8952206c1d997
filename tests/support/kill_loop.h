#pragma once
// The child side of a kill loop: a forked child does numbered actions for
// ever, telling the parent each number before the action starts, until the
// parent kills it with SIGKILL. The parent learns the newest number whose
// action may have reached the disk.
#include <chrono>
#include <functional>

namespace testsupport {

struct KilledChild {
  bool killed = false;  // false: the child stopped by itself (status says how)
  int status = 0;       // waitpid's status
  int lastStarted = 0;  // the newest action announced, or first - 1
};

// In the child: `open()` once, then actions first, first + 1, ... through the
// call it returns (false ends the child with status 4). The parent kills the
// child after `delay`. Throws std::runtime_error when no child can be made.
KilledChild killMidWork(int first, std::chrono::microseconds delay,
                        const std::function<std::function<bool(int)>()>& open);

}  // namespace testsupport
