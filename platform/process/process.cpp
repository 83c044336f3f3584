#include "platform/process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "runtime/child_start.h"
#include "runtime/clock.h"
#include "runtime/file_make.h"

extern char** environ;

namespace plat::proc {
namespace {

std::mutex parts_env_mu;
std::vector<std::string> parts_env_entries;

std::vector<std::string> parts_environment() {
  std::lock_guard<std::mutex> lock(parts_env_mu);
  return parts_env_entries;
}

struct entry {
  pid_t pid = 0;
  int pidfd = -1;
  bool ended = false;
  std::uint32_t code = 0;
  int end_sig = 0;  // the signal that ended it by itself, 0 when it exited
};

struct table {
  std::mutex mu;
  std::map<handle_t, entry> entries;
  std::vector<pid_t> detached;  // closed while running; reaped when they end
  handle_t next = 1;
};

table& tab() {
  static table t;
  return t;
}

// Every program started and not yet reaped, for the stop signals: a
// handler may not take the table's lock, so it reads these slots instead.
// A slot holds 2 * pid, plus 1 when the program leads a group of its own.
constexpr std::size_t kLiveSlots = 512;
std::atomic<std::int64_t> live_slots[kLiveSlots];

void remember_live(pid_t pid, bool group) {
  const std::int64_t v = 2 * static_cast<std::int64_t>(pid) + (group ? 1 : 0);
  for (auto& s : live_slots) {
    std::int64_t none = 0;
    if (s.compare_exchange_strong(none, v)) return;
  }
}

void forget_live(pid_t pid) {
  for (auto& s : live_slots) {
    const std::int64_t v = s.load();
    if (v != 0 && v / 2 == pid) s.store(0);
  }
}

// What the stop signal ends of a slot: the group it leads, else the program.
pid_t target_of(std::int64_t v) { return static_cast<pid_t>(v % 2 ? -(v / 2) : v / 2); }

// A program is in the slots only once spawn has its process id, so a stop
// that came between its start and its slot would miss it. The thread that
// starts one holds the stop signals back from before the start until the
// slot is filled (the signal then comes at once); a handler that runs on
// another thread meanwhile waits for `starting` to fall to 0, and once
// `stopping` is set no new program is started.
std::atomic<int> starting{0};
std::atomic<bool> stopping{false};

const sigset_t& stop_signals() {
  static const sigset_t set = [] {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&s, sig);
    return s;
  }();
  return set;
}

// Holds the stop signals back in this thread while a program is started
// and put in its slot.
class start_guard {
 public:
  start_guard() {
    pthread_sigmask(SIG_BLOCK, &stop_signals(), &old_);
    starting.fetch_add(1);
  }
  ~start_guard() {
    starting.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  start_guard(const start_guard&) = delete;
  start_guard& operator=(const start_guard&) = delete;

 private:
  sigset_t old_;
};

// The thread that installed the handlers: the program's main thread, the
// one that goes on with the job. A stop signal the system gives another
// thread is sent on to it, so that the program does not go on (and end with
// a code of its own, before the children are ended) while another thread
// ends them. The main thread holds the signal back while it starts a
// program, and takes it as soon as that program has its slot.
std::atomic<pid_t> main_thread{0};

// What the program notes of the stop once its programs have ended.
std::atomic<void (*)(int)> stop_note{nullptr};

void end_children_and_stop(int sig) {
  const int saved = errno;
  const pid_t to = main_thread.load();
  if (to != 0 && static_cast<pid_t>(syscall(SYS_gettid)) != to &&
      syscall(SYS_tgkill, static_cast<pid_t>(getpid()), to, sig) == 0) {
    errno = saved;
    return;
  }
  stopping.store(true);
  // A start under way on another thread fills its slot first (at most about
  // two seconds: a start takes micro- to milliseconds).
  for (int round = 0; round < 2000 && starting.load() != 0; ++round) {
    const timespec ms{0, 1000000};
    nanosleep(&ms, nullptr);
  }
  for (auto& s : live_slots)
    if (const std::int64_t v = s.load(); v != 0) kill(target_of(v), SIGTERM);
  // A grace of about three seconds for them to end by themselves; a child
  // that has ended is reaped here, so that only the living keep us waiting.
  for (int round = 0; round < 150; ++round) {
    bool any = false;
    for (auto& s : live_slots) {
      const std::int64_t v = s.load();
      if (v == 0) continue;
      int st = 0;
      (void)waitpid(static_cast<pid_t>(v / 2), &st, WNOHANG);
      if (kill(target_of(v), 0) == 0) any = true;
    }
    if (!any) break;
    const timespec step{0, 20000000};
    nanosleep(&step, nullptr);
  }
  for (auto& s : live_slots)
    if (const std::int64_t v = s.load(); v != 0) kill(target_of(v), SIGKILL);
  // What this program was writing beside its names goes: a stop leaves the
  // files as they were or finished, never a half-made one.
  rt::remove_files_in_flight();
  if (void (*note)(int) = stop_note.load()) note(sig);
  errno = saved;
  signal(sig, SIG_DFL);
  raise(sig);
}

// The descriptors every part gets open under the same number (the locks
// that say a run is still at work), -1 for a free slot.
constexpr std::size_t kKeptSlots = 16;
std::atomic<int> kept_slots[kKeptSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

std::uint32_t decode_status(int status) {
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  return kUnknownExitCode;
}

// Waits for the program's end and reaps it, again where a signal breaks
// the wait off.
pid_t wait_for(pid_t pid, int& st) {
  pid_t r;
  do {
    r = waitpid(pid, &st, 0);
  } while (r < 0 && errno == EINTR);
  return r;
}

// Reaps programs whose handles were closed while they ran. Caller holds mu.
void reap_detached(table& t) {
  std::vector<pid_t> still;
  for (pid_t pid : t.detached) {
    int st = 0;
    pid_t r = waitpid(pid, &st, WNOHANG);
    if (r == 0) still.push_back(pid);
    else forget_live(pid);
  }
  t.detached.swap(still);
}

// Looks whether the program has ended, without blocking. Caller holds mu.
wait_state look(entry& e) {
  if (e.ended) return wait_state::ended;
  for (;;) {
    int st = 0;
    pid_t r = waitpid(e.pid, &st, WNOHANG);
    if (r == e.pid) {
      forget_live(e.pid);
      e.ended = true;
      e.code = decode_status(st);
      e.end_sig = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
      return wait_state::ended;
    }
    if (r == 0) return wait_state::running;
    if (errno == EINTR) continue;
    // The system cannot tell us. A process that still exists is not ended.
    if (kill(e.pid, 0) == 0 || errno == EPERM) return wait_state::failed;
    forget_live(e.pid);
    e.ended = true;
    e.code = kUnknownExitCode;
    return wait_state::ended;
  }
}

int open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#endif
  (void)pid;
  return -1;
}

bool is_dir(const std::string& p) {
  struct stat sb {};
  return stat(p.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

}  // namespace

std::string error_text(int error) {
  char buf[256];
  const char* s = strerror_r(error, buf, sizeof buf);
  return s ? std::string(s) : std::string();
}

int create_new_file(const std::string& path, int& error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  error = fd < 0 ? errno : 0;
  return fd;
}

std::string find_program(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) {
    return access(program.c_str(), X_OK) == 0 && !is_dir(program) ? program : std::string();
  }
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    std::size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    std::string cand = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + program;
    if (access(cand.c_str(), X_OK) == 0 && !is_dir(cand)) return cand;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

std::string find_in_path(const std::string& name, std::string_view path_list) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  while (!path_list.empty()) {
    std::size_t colon = path_list.find(':');
    std::string_view dir = path_list.substr(0, colon);
    path_list.remove_prefix(colon == std::string_view::npos ? path_list.size() : colon + 1);
    if (dir.empty() || dir[0] != '/') continue;  // never the current folder
    std::string cand = std::string(dir) + "/" + name;
    if (access(cand.c_str(), X_OK) == 0 && !is_dir(cand)) return cand;
  }
  return {};
}

spawn_result spawn(const spawn_request& request) {
  spawn_result res;
  auto fail = [&res](int err) {
    res.error = err;
    res.message = error_text(err);
    return res;
  };
  if (request.program.empty()) return fail(ENOENT);
  if (!request.working_dir.empty() && !is_dir(request.working_dir)) return fail(ENOENT);

  // The program is found before the change of folder, so that a relative
  // name means what it means to the caller.
  std::string exe = find_program(request.program);
  if (exe.empty()) {
    std::string p = request.program;
    return fail(p.find('/') != std::string::npos && access(p.c_str(), F_OK) == 0 ? EACCES : ENOENT);
  }
  if (exe[0] != '/') {
    std::error_code ec;
    exe = std::filesystem::absolute(exe, ec).string();
  }

  std::vector<std::string> argv_store;
  argv_store.reserve(request.args.size() + 1);
  argv_store.push_back(request.program);
  for (const auto& a : request.args) argv_store.push_back(a);
  std::vector<char*> argv;
  for (auto& a : argv_store) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<char*> envp;
  std::vector<std::string> env_store = request.environment;
  const std::vector<std::string> parts_env = request.environment.empty() && request.end_with_caller
                                                 ? parts_environment()
                                                 : std::vector<std::string>();
  if (!parts_env.empty()) {
    auto name_of = [](const std::string& e) { return e.substr(0, e.find('=')); };
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
      const std::string entry = *e, name = name_of(entry);
      bool replaced = false;
      for (const std::string& p : parts_env) replaced = replaced || name_of(p) == name;
      if (!replaced) env_store.push_back(entry);
    }
    env_store.insert(env_store.end(), parts_env.begin(), parts_env.end());
  }
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* const* env = env_store.empty() ? environ : envp.data();

  // Everything the child does between fork and exec is prepared here: it
  // may only make calls that are safe in a copy of a process with threads.
  rt::child_plan plan;
  plan.exe = exe.c_str();
  plan.argv = argv.data();
  plan.envp = env;
  plan.folder = request.working_dir.empty() ? nullptr : request.working_dir.c_str();
  plan.fds[0] = request.stdin_fd;
  plan.fds[1] = request.stdout_fd;
  plan.fds[2] = request.stderr_fd;
  plan.new_group = request.new_process_group;
  plan.end_with_caller = request.end_with_caller;
  // The kept descriptors reach a part only.
  if (request.end_with_caller)
    for (auto& k : kept_slots)
      if (const int fd = k.load(); fd >= 0 && plan.kept_count < rt::kKeptDescriptors) plan.kept[plan.kept_count++] = fd;

  // The stop signals wait until the program has its slot; the program itself
  // starts with none held back.
  start_guard held;
  if (stopping.load()) return fail(ECANCELED);
  const bool group = request.new_process_group;
  rt::child_table slots;
  slots.add = [](pid_t pid, void* g) { remember_live(pid, *static_cast<const bool*>(g)); };
  slots.remove = [](pid_t pid, void*) { forget_live(pid); };
  slots.ctx = const_cast<bool*>(&group);
  int start_error = 0;
  const pid_t pid = rt::start_child(plan, slots, start_error);
  if (pid < 0) return fail(start_error);

  table& t = tab();
  std::lock_guard<std::mutex> lock(t.mu);
  reap_detached(t);
  entry e;
  e.pid = pid;
  e.pidfd = open_pidfd(pid);
  res.handle = t.next++;
  res.pid = pid;
  t.entries.emplace(res.handle, e);
  return res;
}

wait_state wait(handle_t h, int timeout_ms) {
  table& t = tab();
  std::int64_t rate = rt::clocks().count_rate();
  std::int64_t deadline = rt::clocks().count() + static_cast<std::int64_t>(timeout_ms) * rate / 1000;
  for (;;) {
    int pidfd = -1;
    {
      std::lock_guard<std::mutex> lock(t.mu);
      reap_detached(t);
      auto it = t.entries.find(h);
      if (it == t.entries.end()) return wait_state::ended;
      wait_state s = look(it->second);
      if (s != wait_state::running) return s;
      pidfd = it->second.pidfd;
    }
    std::int64_t left_us = (deadline - rt::clocks().count()) * 1000000 / rate;
    if (timeout_ms <= 0 || left_us <= 0) return wait_state::running;
    int left_ms = static_cast<int>((left_us + 999) / 1000);
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, left_ms);
    } else {
      rt::clocks().sleep_ms(left_ms < 5 ? left_ms : 5);
    }
  }
}

int exit_descriptor(handle_t h) {
  table& t = tab();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.entries.find(h);
  return it == t.entries.end() ? -1 : it->second.pidfd;
}

bool exit_code(handle_t h, std::uint32_t& code) {
  table& t = tab();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.entries.find(h);
  if (it == t.entries.end() || look(it->second) != wait_state::ended) return false;
  code = it->second.code;
  return true;
}

int end_signal(handle_t h) {
  table& t = tab();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.entries.find(h);
  if (it == t.entries.end() || look(it->second) != wait_state::ended) return 0;
  return it->second.end_sig;
}

bool terminate(handle_t h, std::uint32_t code) {
  table& t = tab();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.entries.find(h);
  if (it == t.entries.end()) return false;
  entry& e = it->second;
  if (look(e) == wait_state::ended) return true;
  if (kill(e.pid, SIGKILL) != 0 && errno != ESRCH) return false;
  int st = 0;
  (void)wait_for(e.pid, st);
  forget_live(e.pid);
  e.ended = true;
  e.code = code;
  return true;
}

namespace {

// The end of a group after its grace: whether the leader ended by itself is
// looked at before the group is killed (a look afterwards would find the
// leader ended by the kill and keep 128 + SIGKILL instead of `code`). A
// leader that has ended keeps its own code; its members left behind are
// killed all the same. A leader that ends by itself between the look and
// the kill keeps its own code too. False when the leader cannot be reaped.
// Caller holds mu.
bool kill_and_reap(entry& e, std::uint32_t code) {
  const bool ended = look(e) == wait_state::ended;
  kill(-e.pid, SIGKILL);
  if (ended) return true;
  int st = 0;
  const pid_t r = wait_for(e.pid, st);
  forget_live(e.pid);
  e.ended = true;
  const bool own = r == e.pid && !(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL);
  e.code = own ? decode_status(st) : code;
  e.end_sig = own && WIFSIGNALED(st) ? WTERMSIG(st) : 0;
  return r == e.pid;
}

}  // namespace

void end_children_on_stop_signals() {
  main_thread.store(static_cast<pid_t>(syscall(SYS_gettid)));
  struct sigaction sa {};
  sa.sa_handler = end_children_and_stop;
  // One stop at a time: a second stop signal waits until the first has ended
  // the children (and then the program).
  sa.sa_mask = stop_signals();
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    // A signal the caller's parent chose to ignore stays ignored.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

bool terminate_group(handle_t h, std::uint32_t code, int grace_ms) {
  table& t = tab();
  pid_t pid = 0;
  {
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.entries.find(h);
    if (it == t.entries.end()) return false;
    pid = it->second.pid;
    // A leader that has ended may leave members behind: they still get the
    // signals (the group cannot be reused while it has members).
    if (kill(-pid, SIGTERM) != 0 && errno != ESRCH) return false;
  }
  // The lock is not held while waiting, so that other handles stay usable.
  (void)wait(h, grace_ms);
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.entries.find(h);
  if (it == t.entries.end()) {
    kill(-pid, SIGKILL);
    return true;
  }
  kill_and_reap(it->second, code);
  return true;
}

bool terminate_groups(const std::vector<handle_t>& hs, std::uint32_t code, int grace_ms,
                      const std::function<void()>& while_waiting) {
  table& t = tab();
  std::vector<std::pair<handle_t, pid_t>> groups;
  {
    std::lock_guard<std::mutex> lock(t.mu);
    for (handle_t h : hs) {
      auto it = t.entries.find(h);
      if (it == t.entries.end()) continue;
      groups.emplace_back(h, it->second.pid);
      kill(-it->second.pid, SIGTERM);
    }
  }
  // One limit for all: the groups end side by side, not one after another.
  const std::int64_t rate = rt::clocks().count_rate();
  const std::int64_t deadline = rt::clocks().count() + static_cast<std::int64_t>(grace_ms) * rate / 1000;
  for (;;) {
    bool all = true;
    for (const auto& g : groups)
      if (wait(g.first, 0) != wait_state::ended) all = false;
    if (all || rt::clocks().count() >= deadline) break;
    if (while_waiting) while_waiting();
    if (groups.empty()) break;
    (void)wait(groups.front().first, 20);
  }
  bool ok = true;
  std::lock_guard<std::mutex> lock(t.mu);
  for (const auto& [h, pid] : groups) {
    auto it = t.entries.find(h);
    if (it == t.entries.end()) {
      kill(-pid, SIGKILL);
      continue;
    }
    if (!kill_and_reap(it->second, code)) ok = false;
  }
  return ok;
}

void stop_as_by_signal(int sig) {
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  pthread_sigmask(SIG_BLOCK, &one, nullptr);
  end_children_and_stop(sig);
  // A SIG the caller's parent ignored is not ignored now.
  signal(sig, SIG_DFL);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  _exit(128 + sig);
}

void note_stop_signals(void (*note)(int sig)) { stop_note.store(note); }

void set_parts_environment(const std::vector<std::string>& entries) {
  std::lock_guard<std::mutex> lock(parts_env_mu);
  parts_env_entries = entries;
}

void keep_open_in_parts(int fd) {
  if (fd < 3) return;
  for (auto& k : kept_slots)
    if (k.load() == fd) return;
  for (auto& k : kept_slots) {
    int none = -1;
    if (k.compare_exchange_strong(none, fd)) return;
  }
}

void stop_keeping_open(int fd) {
  for (auto& k : kept_slots) {
    int was = fd;
    k.compare_exchange_strong(was, -1);
  }
}

void keep_inherited_open_in_parts() {
  DIR* d = opendir("/proc/self/fd");
  if (!d) return;
  const int own = dirfd(d);
  std::vector<int> found;
  while (const dirent* e = readdir(d)) {
    char* end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0' || fd < 3 || fd == own) continue;
    // Only what came open through the start: a descriptor of our own
    // closes at an exec.
    const int fl = fcntl(static_cast<int>(fd), F_GETFD);
    if (fl >= 0 && !(fl & FD_CLOEXEC)) found.push_back(static_cast<int>(fd));
  }
  closedir(d);
  for (int fd : found) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    keep_open_in_parts(fd);
  }
}

void close_handle(handle_t h) {
  table& t = tab();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.entries.find(h);
  if (it == t.entries.end()) return;
  if (look(it->second) != wait_state::ended) t.detached.push_back(it->second.pid);
  if (it->second.pidfd >= 0) close(it->second.pidfd);
  t.entries.erase(it);
  reap_detached(t);
}

bool handle_known(handle_t h) {
  table& t = tab();
  std::lock_guard<std::mutex> lock(t.mu);
  return t.entries.count(h) != 0;
}

std::int32_t pid_of(handle_t h) {
  table& t = tab();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.entries.find(h);
  return it == t.entries.end() ? 0 : it->second.pid;
}

std::vector<std::string> split_command_line(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0, n = text.size();
  while (true) {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n) {
      char c = text[i];
      if (!quoted && (c == ' ' || c == '\t')) break;
      if (c == '\\') {
        std::size_t k = i;
        while (k < n && text[k] == '\\') ++k;
        std::size_t count = k - i;
        if (k < n && text[k] == '"') {
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg += '"';
            i = k + 1;
          } else {
            i = k;  // the quote groups
          }
        } else {
          arg.append(count, '\\');
          i = k;
        }
        continue;
      }
      if (c == '"') {
        if (quoted && i + 1 < n && text[i + 1] == '"') {  // "" inside quotes: one quote
          arg += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg += c;
      ++i;
    }
    out.push_back(std::move(arg));
  }
  return out;
}

}  // namespace plat::proc

namespace plat::proc {

struct output_tail::shared {
  std::mutex m;
  std::condition_variable cv;
  std::string kept;
  std::size_t keep = 0;
  bool ended = false;
  std::atomic<bool> stop{false};
  int read_fd = -1;
  std::thread reader;
};

output_tail::output_tail(std::size_t keep) : s_(std::make_shared<shared>()) {
  s_->keep = keep;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  s_->read_fd = fds[0];
  write_fd_ = fds[1];
  s_->reader = std::thread([s = s_] {
    char buf[4096];
    while (!s->stop) {
      pollfd p{s->read_fd, POLLIN, 0};
      const int r = ::poll(&p, 1, 100);
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) continue;
      const ssize_t n = r < 0 ? -1 : ::read(s->read_fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // Passed on as it comes; a caller without a standard output loses it.
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = ::write(STDOUT_FILENO, buf + done, static_cast<std::size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += w;
      }
      std::lock_guard<std::mutex> l(s->m);
      s->kept.append(buf, static_cast<std::size_t>(n));
      if (s->kept.size() > 2 * s->keep) s->kept.erase(0, s->kept.size() - s->keep);
    }
    std::lock_guard<std::mutex> l(s->m);
    s->ended = true;
    s->cv.notify_all();
  });
}

void output_tail::started() {
  if (write_fd_ >= 0) ::close(write_fd_);
  write_fd_ = -1;
}

std::string output_tail::text(int wait_ms) {
  started();
  std::unique_lock<std::mutex> l(s_->m);
  s_->cv.wait_for(l, std::chrono::milliseconds(wait_ms), [this] { return s_->ended; });
  return s_->kept.size() > s_->keep ? s_->kept.substr(s_->kept.size() - s_->keep) : s_->kept;
}

output_tail::~output_tail() {
  started();
  s_->stop = true;
  if (s_->reader.joinable()) s_->reader.join();
  if (s_->read_fd >= 0) ::close(s_->read_fd);
}

}  // namespace plat::proc
