#include "tests/support/fifo.h"

#include <fcntl.h>
#include <unistd.h>

#include <future>

namespace testsupport {

bool finishesWithoutWaitingOnFifo(const std::filesystem::path& fifo, const std::function<void()>& work,
                                  std::chrono::milliseconds limit) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(limit) == std::future_status::ready) {
    done.get();
    return true;
  }
  // The reader is blocked in open() or read(): a writer that comes and goes
  // releases it with an end of file.
  const int fd = ::open(fifo.c_str(), O_WRONLY);
  if (fd >= 0) ::close(fd);
  done.get();
  return false;
}

}  // namespace testsupport
