/*
 * Forks a child that writes each number into a pipe before acting on it, kills it after the delay
 * and then drains the pipe for the newest number.
 */
#include "tests/support/kill_loop.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace testsupport {

KilledChild killMidWork(int first, std::chrono::microseconds delay,
                        const std::function<std::function<bool(int)>()>& open) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("kill loop: no pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("kill loop: no child");
  if (child == 0) {
    ::close(fds[0]);
    const std::function<bool(int)> act = open();
    for (int n = first;; ++n) {
      if (::write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(3);
      if (!act(n)) ::_exit(4);
    }
  }
  ::close(fds[1]);
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  KilledChild out;
  ::waitpid(child, &out.status, 0);
  out.killed = WIFSIGNALED(out.status) && WTERMSIG(out.status) == SIGKILL;
  out.lastStarted = first - 1;
  // The child is dead and the parent's write end closed, so the reads finish at end of file; with
  // `first` 1 and nothing announced, lastStarted stays 0.
  int n = 0;
  while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) out.lastStarted = n;
  ::close(fds[0]);
  return out;
}

}  // namespace testsupport
