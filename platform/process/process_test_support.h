// Test help for programs started through the process layer: waiting for a
// child to end without reaping it, so that the layer's own look at the
// program still finds it ended (a fixed sleep is too short on a loaded
// machine, where the start of a child alone may take a second).
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace proc_test {

// True once the child `pid` has ended, within `limit_ms`; the child stays a
// zombie for its owner to reap.
inline bool ended_unreaped(pid_t pid, int limit_ms = 60000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
      if (info.si_pid == pid) return true;
    } else if (errno != EINTR) {
      return false;  // not a child of ours, or reaped already
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace proc_test
