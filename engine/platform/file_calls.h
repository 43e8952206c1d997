#pragma once
// The system calls that make a file durable, behind one seam so tests can
// make any one of them fail and check that nothing is torn or lost.
#include <sys/types.h>

#include <cstddef>

namespace eng {

class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual ssize_t write(int fd, const void* data, size_t size);
  virtual int fsync(int fd);
  virtual int rename(const char* from, const char* to);
  // As on Linux, the descriptor is gone even when close reports an error.
  virtual int close(int fd);

  // The real calls.
  static FileCalls& system();
};

}  // namespace eng
