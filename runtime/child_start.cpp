#include "runtime/child_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <utility>

extern char** environ;

namespace rt {
namespace {

std::atomic<int> starting{0};

[[noreturn]] void child_failed(int report_fd, int error) {
  ssize_t w;
  do {
    w = ::write(report_fd, &error, sizeof error);
  } while (w < 0 && errno == EINTR);
  ::_exit(127);
}

// Closes the descriptors from FROM up to TO (inclusive).
void close_span(unsigned from, unsigned to) {
  if (from > to) return;
  if (::close_range(from, to, 0) == 0) return;
  rlimit lim{};
  unsigned last =
      ::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < 65536 ? static_cast<unsigned>(lim.rlim_cur) : 65536;
  if (to < last) last = to + 1;
  for (unsigned fd = from; fd < last; ++fd) ::close(static_cast<int>(fd));
}

// Only calls that are safe in the copy of a process with threads.
[[noreturn]] void run_child(const child_plan& p, pid_t caller, int report_fd) {
  // The child's dispositions are its own, never the caller's: handled
  // signals would run the caller's handlers on its tables before the exec,
  // and ignored ones would stay ignored through it.
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    struct sigaction d {};
    d.sa_handler = SIG_DFL;
    sigemptyset(&d.sa_mask);
    ::sigaction(sig, &d, nullptr);
  }
  if (p.new_group && ::setpgid(0, 0) != 0) child_failed(report_fd, errno);
  if (p.end_with_caller) {
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) child_failed(report_fd, errno);
    if (::getppid() != caller) ::_exit(128 + SIGTERM);
  }
  for (int i = 0; i < 3; ++i) {
    const int fd = p.fds[i];
    if (fd < 0) continue;
    if (fd == i) {
      const int fl = ::fcntl(i, F_GETFD);
      if (fl >= 0) ::fcntl(i, F_SETFD, fl & ~FD_CLOEXEC);
    } else if (::dup2(fd, i) < 0) {
      child_failed(report_fd, errno);
    }
  }
  if (p.output) {
    const int fd = ::open(p.output, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(1, 2) < 0) child_failed(report_fd, errno);
  }
  if (p.folder && ::chdir(p.folder) != 0) child_failed(report_fd, errno);
  // Only the standard streams and the kept descriptors reach the program;
  // the report pipe closes by the exec.
  int open_ones[kKeptDescriptors + 1];
  std::size_t n = 0;
  open_ones[n++] = report_fd;
  for (std::size_t k = 0; k < p.kept_count; ++k) open_ones[n++] = p.kept[k];
  for (std::size_t a = 1; a < n; ++a)
    for (std::size_t b = a; b > 0 && open_ones[b - 1] > open_ones[b]; --b) std::swap(open_ones[b - 1], open_ones[b]);
  unsigned from = 3;
  for (std::size_t k = 0; k < n; ++k) {
    if (open_ones[k] < 0) continue;
    const unsigned fd = static_cast<unsigned>(open_ones[k]);
    if (fd < from) continue;
    close_span(from, fd - 1);
    from = fd + 1;
  }
  close_span(from, ~0u);
  for (std::size_t k = 0; k < p.kept_count; ++k)
    if (p.kept[k] >= 0 && ::fcntl(p.kept[k], F_SETFD, 0) != 0) child_failed(report_fd, errno);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(p.exe, p.argv, p.envp ? p.envp : environ);
  child_failed(report_fd, errno);
}

}  // namespace

pid_t start_child(const child_plan& plan, const child_table& table, int& error) {
  error = 0;
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = errno;
    return -1;
  }
  // A count past the array is refused, never cut: a descriptor the caller
  // meant the child to hold would be closed without a word.
  if (plan.kept_count > kKeptDescriptors) {
    ::close(report[0]);
    ::close(report[1]);
    error = EINVAL;
    return -1;
  }
  const pid_t caller = ::getpid();
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  starting.fetch_add(1);
  const pid_t pid = ::fork();
  if (pid == 0) run_child(plan, caller, report[1]);
  const int fork_error = pid < 0 ? errno : 0;
  if (pid > 0 && table.add) table.add(pid, table.ctx);
  starting.fetch_sub(1);
  // The child is in its owner's table, where a stop finds and ends it: the
  // signals are held no longer. The child's steps before its exec may
  // block (its output a pipe nobody reads), and the caller must hear a
  // stop meanwhile.
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    error = fork_error;
    return -1;
  }
  // The child says why its exec failed, or the pipe closes by its exec.
  int child_error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &child_error, sizeof child_error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof child_error)) {
    // Reaped and out of the table before a stop can look at the table
    // (the child has ended, so the signals are held only a moment).
    ::pthread_sigmask(SIG_SETMASK, &all, nullptr);
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (table.remove) table.remove(pid, table.ctx);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    error = child_error != 0 ? child_error : ECHILD;
    return -1;
  }
  return pid;
}

int child_starts_under_way() { return starting.load(); }

void wait_for_child_starts() {
  for (int round = 0; round < 2000 && starting.load() != 0; ++round) {
    const timespec ms{0, 1000000};
    ::nanosleep(&ms, nullptr);
  }
}

}  // namespace rt
