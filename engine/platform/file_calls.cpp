/*
 * Forwards each call to the system function of the same name and returns its result unchanged;
 * system() hands out one shared instance.
 */
#include "engine/platform/file_calls.h"

#include <unistd.h>

#include <cstdio>

namespace eng {

ssize_t FileCalls::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileCalls::fsync(int fd) { return ::fsync(fd); }
int FileCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileCalls::close(int fd) { return ::close(fd); }

FileCalls& FileCalls::system() {
  static FileCalls calls;
  return calls;
}

}  // namespace eng
