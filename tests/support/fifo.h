#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

namespace testsupport {

// Runs `work`, which opens `fifo` (a FIFO made by the caller). Returns false
// when it is still blocked after `limit`; the FIFO is then opened from the
// other side and closed, so the blocked reader sees its end and can finish.
bool finishesWithoutWaitingOnFifo(const std::filesystem::path& fifo, const std::function<void()>& work,
                                  std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace testsupport
