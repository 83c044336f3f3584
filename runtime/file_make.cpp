#include "runtime/file_make.h"

#include "runtime/child_start.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rt {

namespace {

constexpr int kCreate = O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// The names in flight, in slots a signal handler can read without a lock:
// a slot is free (0), being filled or emptied (1), or holds a name (2).
// The slots come in blocks chained one after another: a run with more
// files in flight than a block holds (a run of many subintervals) gets
// another block, made outside any handler and linked whole, so that every
// file in flight is one a stop removes.
constexpr std::size_t kFlightSlots = 128;
constexpr std::size_t kFlightName = 4096;
struct flight_slot {
  std::atomic<int> state{0};
  char name[kFlightName];
};
struct flight_block {
  flight_slot slot[kFlightSlots];
  std::atomic<flight_block*> next{nullptr};
};
flight_block flight;

// Calls EACH for every slot in flight, block by block; stops at the first
// call that returns true.
template <class F>
bool each_flight_slot(F each) {
  for (flight_block* b = &flight; b != nullptr; b = b->next.load(std::memory_order_acquire))
    for (auto& s : b->slot)
      if (each(s)) return true;
  return false;
}

bool is_device(mode_t m) { return S_ISCHR(m) || S_ISBLK(m); }

// Copies the bytes of the open file IN to the open file OUT.
bool copy_bytes(int in, int out) {
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t off = 0; off < n;) {
      const ssize_t w = ::write(out, buf.data() + off, static_cast<std::size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      off += w;
    }
  }
}

// Gives NAME, a regular file that shares its bytes with another name, a
// copy of its own in its place, so that what is appended stays under NAME.
bool take_own_copy(const std::string& name, const struct stat& sb) {
  const int in = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  std::string tmp;
  const int out = make_temp_beside(name, tmp);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    errno = e;
    return false;
  }
  bool ok = copy_bytes(in, out);
  int e = errno;
  ::close(in);
  ok = ::fchmod(out, sb.st_mode & 07777) == 0 && ok;
  ok = ::fsync(out) == 0 && ok;
  if (::close(out) != 0 && ok) ok = false, e = errno;
  if (ok && (e = commit_temp(tmp, name)) == 0) return true;
  discard_temp(tmp);
  errno = e;
  return false;
}

}  // namespace

int make_file(const std::string& name, int flags, mode_t mode) {
  flags &= ~(O_CREAT | O_EXCL | O_TRUNC);
  struct stat sb {};
  if (::lstat(name.c_str(), &sb) == 0) {
    if (S_ISDIR(sb.st_mode)) {
      errno = EISDIR;
      return -1;
    }
    if (is_device(sb.st_mode)) return ::open(name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (::unlink(name.c_str()) != 0) {
      // A file of the user's own in a folder that takes no new names: it
      // shares its bytes with no other name, so it is emptied in place.
      const int e = errno;
      if (S_ISREG(sb.st_mode) && sb.st_nlink == 1)
        return ::open(name.c_str(), flags | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
      errno = e;
      return -1;
    }
  }
  return ::open(name.c_str(), flags | kCreate, mode);
}

int make_new_file(const std::string& name, int flags, mode_t mode) {
  return ::open(name.c_str(), (flags & ~O_TRUNC) | kCreate, mode);
}

int append_file(const std::string& name, mode_t mode) {
  constexpr int kAppend = O_WRONLY | O_APPEND;
  struct stat sb {};
  if (::lstat(name.c_str(), &sb) != 0) return ::open(name.c_str(), kAppend | kCreate, mode);
  if (S_ISDIR(sb.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  if (is_device(sb.st_mode)) return ::open(name.c_str(), kAppend | O_NOFOLLOW | O_CLOEXEC);
  if (!S_ISREG(sb.st_mode)) return make_file(name, kAppend, mode);
  if (sb.st_nlink > 1 && !take_own_copy(name, sb)) return -1;
  const int fd = ::open(name.c_str(), kAppend | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  // Still the file of its own looked at: a name changed in between is
  // refused rather than written into.
  struct stat now {};
  if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_nlink != 1) {
    ::close(fd);
    errno = EEXIST;
    return -1;
  }
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int append_whole(int fd, const std::string& bytes) {
  struct stat sb {};
  const bool regular = ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode);
  int error = 0;
  std::size_t done = 0;
  while (done < bytes.size() && error == 0) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else error = n < 0 ? errno : ENOSPC;
  }
  // What a failed append wrote goes again: a reader finds the file as it
  // was, never a line cut in two.
  if (error != 0 && regular) (void)::ftruncate(fd, sb.st_size);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

bool copy_to_new_file(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat sb {};
  int out = -1;
  int error = 0;
  if (::fstat(in, &sb) != 0) error = errno;
  else if (!S_ISREG(sb.st_mode)) error = EINVAL;
  else if ((out = make_file(to, O_WRONLY, sb.st_mode & 07777)) < 0) error = errno;
  errno = 0;
  bool ok = out >= 0 && copy_bytes(in, out);
  // A write that took nothing, with no reason given, is a full device.
  if (out >= 0 && !ok) error = errno != 0 ? errno : ENOSPC;
  ::close(in);
  if (out >= 0 && ::close(out) != 0 && ok) ok = false, error = errno;
  if (!ok && out >= 0) remove_file(to);
  // The caller names the system's reason: the first failure's.
  if (!ok) errno = error;
  return ok;
}

void empty_folder(const char* dir, const char* const* keep) {
  const int saved = errno;
  const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  auto kept = [keep](const char* name) {
    for (const char* const* k = keep; k && *k; ++k)
      if (std::strcmp(*k, name) == 0) return true;
    return false;
  };
  alignas(8) char buf[8192];
  // Names removed while the folder is read may hide others from the same
  // read: it is read again until a read removes nothing.
  for (int round = 0; round < 100; ++round) {
    bool removed = false;
    if (::lseek(fd, 0, SEEK_SET) != 0) break;
    for (;;) {
      const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        const char* entry = buf + at;
        unsigned short reclen = 0;
        std::memcpy(&reclen, entry + 16, sizeof reclen);
        const unsigned char type = static_cast<unsigned char>(entry[18]);
        const char* name = entry + 19;
        bool regular = type == DT_REG;
        if (type == DT_UNKNOWN) {
          struct stat st {};
          regular = ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        }
        if (regular && !kept(name) && ::unlinkat(fd, name, 0) == 0) removed = true;
        if (reclen == 0) break;
        at += reclen;
      }
    }
    if (!removed) break;
  }
  ::close(fd);
  errno = saved;
}

bool remove_file(const std::string& name) {
  struct stat sb {};
  if (name.empty() || ::lstat(name.c_str(), &sb) != 0) return true;
  if (S_ISDIR(sb.st_mode)) return true;
  return ::unlink(name.c_str()) == 0 || errno == ENOENT;
}

bool is_link(const std::string& name) {
  struct stat sb {};
  return !name.empty() && ::lstat(name.c_str(), &sb) == 0 && S_ISLNK(sb.st_mode);
}

stops_held::stops_held() {
  static_assert(sizeof old_ >= sizeof(sigset_t));
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stops, sig);
  pthread_sigmask(SIG_BLOCK, &stops, reinterpret_cast<sigset_t*>(old_));
}

stops_held::~stops_held() { pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(old_), nullptr); }

namespace {

// The mark between the name a temporary stands beside and its maker's
// process number and start: no common tool names its files so, and the
// maker can be looked for, so that a sweep takes only what a stopped
// program of the system left (".notes.Backup", the ".mydata.har.Q1w2E3"
// of a save in flight by `mktemp`, stay).
constexpr char kTempMark[] = ".dvtmp-";
constexpr std::size_t kTempMarkLen = sizeof kTempMark - 1;
constexpr std::size_t kTempDraw = 6;  // the letters and digits mkostemp draws
constexpr std::size_t kNameMax = 255;

// What /proc/<pid>/stat says of a process: its start (clock ticks after
// the boot) and whether it has ended and waits to be reaped.
struct process_start {
  unsigned long long start = 0;
  bool ended = false;
};

bool read_process_start(pid_t pid, process_start& out) {
  const std::string file = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[1024];
  ssize_t n;
  do n = ::read(fd, buf, sizeof buf - 1);
  while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return false;
  buf[n] = '\0';
  // The command's name, in parentheses, may hold anything but ends at the
  // last ')'; the state and the start are the 1st and 20th fields after it.
  const char* p = std::strrchr(buf, ')');
  if (p == nullptr) return false;
  char state = 0;
  unsigned long long start = 0;
  if (std::sscanf(p + 1, " %c %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu", &state,
                  &start) != 2)
    return false;
  out.start = start;
  out.ended = state == 'Z' || state == 'X';
  return true;
}

// This process's start (0 when it cannot be read), looked up again in a
// child made by fork, which has a number of its own.
unsigned long long own_start() {
  static std::atomic<pid_t> known_pid{0};
  static std::atomic<unsigned long long> known_start{0};
  const pid_t me = ::getpid();
  if (known_pid.load(std::memory_order_acquire) == me) return known_start.load(std::memory_order_relaxed);
  process_start s;
  const unsigned long long start = read_process_start(me, s) ? s.start : 0;
  known_start.store(start, std::memory_order_relaxed);
  known_pid.store(me, std::memory_order_release);
  return start;
}

}  // namespace

int make_temp_beside(const std::string& target, std::string& tmp) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string maker = kTempMark + std::to_string(::getpid()) + "-" + std::to_string(own_start()) + "-";
  // A long name is cut (at a character's start) so that the temporary's
  // name stays within what a folder takes: its name is only for the eye.
  const std::size_t room = kNameMax - 1 - maker.size() - kTempDraw;
  if (base.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  std::string tmpl = dir + "." + base + maker + std::string(kTempDraw, 'X');
  // A stop between the file's making and its slot would miss it: the
  // signal waits (and comes) once the name is in flight.
  const stops_held held;
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd >= 0) {
    tmp = tmpl;
    note_in_flight(tmp);
  }
  return fd;
}

mode_t new_file_mode() {
  // The umask can only be read by setting it: read once, at the first
  // call, and put back at once.
  static const mode_t mask = [] {
    const mode_t old = ::umask(022);
    ::umask(old);
    return old;
  }();
  return 0666 & ~mask;
}


namespace {

// The digits of N from AT back to the first that is not one: their value
// in VALUE and AT moved before them; false for none or too many.
bool digits_before(const std::string& n, std::size_t& at, unsigned long long& value) {
  std::size_t from = at;
  while (from > 0 && std::isdigit(static_cast<unsigned char>(n[from - 1]))) --from;
  if (from == at || at - from > 19) return false;
  value = std::strtoull(n.c_str() + from, nullptr, 10);
  at = from;
  return true;
}

// N is "." + a name + the mark + a process number + "-" + its start + "-"
// + six letters or digits, as make_temp_beside names its files: the maker
// in PID and START.
bool parse_temp_name(const std::string& n, pid_t& pid, unsigned long long& start) {
  if (n.size() < 2 + kTempMarkLen + 4 + kTempDraw || n[0] != '.') return false;
  std::size_t at = n.size() - kTempDraw;
  for (std::size_t i = at; i < n.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(n[i]))) return false;
  if (n[--at] != '-' || !digits_before(n, at, start) || at == 0 || n[--at] != '-') return false;
  unsigned long long p = 0;
  if (!digits_before(n, at, p) || p == 0 || p > static_cast<unsigned long long>(INT32_MAX)) return false;
  if (at < 2 + kTempMarkLen || n.compare(at - kTempMarkLen, kTempMarkLen, kTempMark) != 0) return false;
  pid = static_cast<pid_t>(p);
  return true;
}

// No process PID that started at START runs: it is gone, has ended (a
// zombie writes nothing), or the number is another's now. A process that
// may be the maker (its start unreadable, or none recorded) still runs.
bool maker_seen_here(pid_t pid, unsigned long long start) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  process_start s;
  if (!read_process_start(pid, s)) return true;
  return !s.ended && (start == 0 || s.start == start);
}

// A process that started at START and is PID in its own process namespace
// (a container's): its innermost number, the last of its status's NSpid.
bool maker_runs_in_a_namespace(pid_t pid, unsigned long long start) {
  DIR* procs = ::opendir("/proc");
  if (procs == nullptr) return true;  // nothing can be told: it may run
  bool found = false;
  while (const dirent* p = ::readdir(procs)) {
    if (found || !std::isdigit(static_cast<unsigned char>(p->d_name[0]))) continue;
    const pid_t other = static_cast<pid_t>(std::strtol(p->d_name, nullptr, 10));
    process_start s;
    if (other == pid || !read_process_start(other, s) || s.ended || s.start != start) continue;
    const std::string file = std::string("/proc/") + p->d_name + "/status";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) continue;
    buf[n] = '\0';
    const char* at = std::strstr(buf, "\nNSpid:");
    if (at == nullptr) continue;
    const char* end = std::strchr(at + 1, '\n');
    const std::string line(at + 7, end == nullptr ? std::strlen(at + 7) : static_cast<std::size_t>(end - at - 7));
    const std::size_t last = line.find_last_of(" \t");
    found = std::strtol(line.c_str() + (last == std::string::npos ? 0 : last + 1), nullptr, 10) == pid;
  }
  ::closedir(procs);
  return found;
}

bool maker_gone(pid_t pid, unsigned long long start) {
  if (maker_seen_here(pid, start)) return false;
  // Its number may be its own namespace's: a run in a container sharing the
  // folder is found by its start and its number there.
  return start == 0 || !maker_runs_in_a_namespace(pid, start);
}

struct left_file {
  std::string name;
  dev_t dev;
  ino_t ino;
  bool held = false;
};

// Marks the files of LEFT that a process of this user has open: such a
// file is being written, whatever its name says.
void mark_held(std::vector<left_file>& left) {
  DIR* procs = ::opendir("/proc");
  if (procs == nullptr) {
    for (left_file& f : left) f.held = true;  // nothing can be told: kept
    return;
  }
  while (const dirent* p = ::readdir(procs)) {
    if (!std::isdigit(static_cast<unsigned char>(p->d_name[0]))) continue;
    const std::string fds = std::string("/proc/") + p->d_name + "/fd";
    DIR* d = ::opendir(fds.c_str());
    if (d == nullptr) continue;  // another user's, or gone
    const int dfd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
      struct stat sb {};
      if (e->d_name[0] == '.' || ::fstatat(dfd, e->d_name, &sb, 0) != 0) continue;
      for (left_file& f : left)
        if (f.dev == sb.st_dev && f.ino == sb.st_ino) f.held = true;
    }
    ::closedir(d);
  }
  ::closedir(procs);
}

}  // namespace

bool parse_temp_beside_name(const std::string& leaf, pid_t& pid, unsigned long long& start) {
  return parse_temp_name(leaf, pid, start);
}

std::vector<bool> held_open(const std::vector<std::pair<dev_t, ino_t>>& files) {
  std::vector<left_file> left;
  for (const auto& [dev, ino] : files) left.push_back({{}, dev, ino});
  if (!left.empty()) mark_held(left);
  std::vector<bool> held;
  for (const left_file& f : left) held.push_back(f.held);
  return held;
}

bool temp_name_fits(const std::string& of_target) {
  return ("." + of_target + kTempMark).size() + 20 + 1 + 20 + 1 + kTempDraw <= kNameMax;
}


void note_in_flight(const std::string& name) {
  if (name.empty() || name.size() >= kFlightName) return;
  const stops_held held;
  auto take = [&name](flight_slot& s) {
    int free = 0;
    if (!s.state.compare_exchange_strong(free, 1)) return false;
    std::memcpy(s.name, name.c_str(), name.size() + 1);
    s.state.store(2);
    return true;
  };
  for (;;) {
    if (each_flight_slot(take)) return;
    // Every slot is taken: a new block at the end of the chain (another
    // thread may have linked one first, which the next round uses).
    flight_block* last = &flight;
    while (flight_block* n = last->next.load(std::memory_order_acquire)) last = n;
    auto* more = new flight_block;
    flight_block* none = nullptr;
    if (!last->next.compare_exchange_strong(none, more, std::memory_order_acq_rel)) delete more;
  }
}

void done_in_flight(const std::string& name) {
  // A slot looked at here is out of the handler's sight for a moment.
  const stops_held held;
  (void)each_flight_slot([&name](flight_slot& s) {
    int in = 2;
    if (!s.state.compare_exchange_strong(in, 1)) return false;
    if (std::strcmp(s.name, name.c_str()) == 0) {
      s.state.store(0);
      return true;
    }
    s.state.store(2);
    return false;
  });
}

int commit_temp(const std::string& tmp, const std::string& target) {
  if (::rename(tmp.c_str(), target.c_str()) != 0) return errno;
  // Out of flight only after the rename: a stop in between finds the name
  // gone and removes nothing.
  done_in_flight(tmp);
  return 0;
}

void discard_temp(const std::string& tmp) {
  const int e = errno;
  ::unlink(tmp.c_str());
  done_in_flight(tmp);
  errno = e;
}

void remove_files_in_flight() {
  const int e = errno;
  (void)each_flight_slot([](flight_slot& s) {
    if (s.state.load() == 2) ::unlink(s.name);
    return false;
  });
  errno = e;
}

namespace {

std::atomic<void (*)(int)> first_on_stop{nullptr};

// The thread that made the stop remove the files in flight. The stop is
// taken there: a file is made and put in flight with the stop held back on
// that thread, which a stop taken on another thread (a BLAS or OpenMP
// worker) would not wait for, and the program would end between the two.
std::atomic<pid_t> stop_thread{0};

void remove_and_stop(int sig) {
  const int saved = errno;
  const pid_t to = stop_thread.load();
  if (to != 0 && static_cast<pid_t>(::syscall(SYS_gettid)) != to &&
      ::syscall(SYS_tgkill, static_cast<pid_t>(::getpid()), to, sig) == 0) {
    errno = saved;
    return;
  }
  // A child being started on another thread gets its place in the table
  // first, so that the stop ends it too.
  wait_for_child_starts();
  if (void (*first)(int) = first_on_stop.load()) first(sig);
  remove_files_in_flight();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

void on_stop_signal_first(void (*first)(int)) { first_on_stop.store(first); }

void remove_files_in_flight_on_stop_signals() {
  stop_thread.store(static_cast<pid_t>(::syscall(SYS_gettid)));
  struct sigaction sa {};
  sa.sa_handler = remove_and_stop;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&sa.sa_mask, sig);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
}

void size_limit_refuses_writes() { ::signal(SIGXFSZ, SIG_IGN); }

unsigned long long process_start_ticks() { return own_start(); }

bool process_has_ended(pid_t pid, unsigned long long start) { return maker_gone(pid, start); }

}  // namespace rt
