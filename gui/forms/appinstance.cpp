#include "gui/forms/appinstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "gui/forms/windowhelper.h"
#include "gui/support/kxauditlog.h"
#include "gui/support/kxsysutils_strings.h"
#include "gui/support/locdirs.h"
#include "platform/process/process.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"
#include "runtime/process_exit.h"

namespace fs = std::filesystem;

namespace appinstance {

namespace {

int server_fd = -1;
std::string server_path;
std::string current_name;
int keep_fd = -1;
std::string keep_folder;
int work_fd = -1;

// Opens and locks FILE (exclusive, not waiting): the descriptor, -1 with
// errno EWOULDBLOCK when another process holds it, -1 with the reason
// otherwise.
int LockFile(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  const int e = errno;
  ::close(fd);
  errno = e;
  return -1;
}

// The processes of this user that have FILE open: pid and command line.
std::vector<std::pair<pid_t, std::string>> Holders(const std::string& file) {
  std::vector<std::pair<pid_t, std::string>> found;
  struct stat want {};
  if (::stat(file.c_str(), &want) != 0) return found;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (name == std::to_string(::getpid())) continue;
    std::error_code fe;
    bool holds = false;
    for (fs::directory_iterator f(it->path() / "fd", fe), fend; !fe && f != fend; f.increment(fe)) {
      struct stat st {};
      if (::stat(f->path().c_str(), &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino) {
        holds = true;
        break;
      }
    }
    if (!holds) continue;
    std::ifstream in(it->path() / "cmdline", std::ios::binary);
    std::string cmd((std::istreambuf_iterator<char>(in)), {});
    while (!cmd.empty() && cmd.back() == '\0') cmd.pop_back();
    for (char& c : cmd)
      if (c == '\0') c = ' ';
    found.emplace_back(static_cast<pid_t>(std::stol(name)), cmd);
  }
  return found;
}

// The process that took the lock of FD (its number is the file's text), 0
// when the file names none.
pid_t LockTaker(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  return n > 0 ? static_cast<pid_t>(std::atol(buf)) : 0;
}

// The lock of FD is this process's: the file names it, and the parts it
// starts hold the lock with it.
void OwnKeepLock(int fd) {
  const std::string me = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, me.data(), me.size(), 0);
  plat::proc::keep_open_in_parts(fd);
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

bool SocketAddress(const std::string& path, sockaddr_un& a) {
  std::memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  if (path.size() >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path, path.c_str(), path.size());
  return true;
}

std::string SocketPath(const std::string& name) { return InstanceFolder() + "/" + name + ".sock"; }

void StartServer(const std::string& name) {
  std::string path = SocketPath(name);
  sockaddr_un a;
  if (!SocketAddress(path, a)) return;
  ::unlink(path.c_str());  // we hold the lock: any socket left is stale
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return;
  }
  ::chmod(path.c_str(), 0600);
  server_fd = fd;
  server_path = path;
}

}  // namespace

std::string InstanceFolder() {
  std::string d = plat::sys::environment("XDG_RUNTIME_DIR");
  std::error_code ec;
  if (!d.empty() && fs::is_directory(d, ec)) return d;
  std::string folder, report;
  bool defined = false;
  if (locdirs::GetKXKeepDir("", "", folder, report, defined) && !folder.empty()) return folder;
  return "";
}

std::string InstanceName(const std::string& Name) {
  std::string n = rtl::Trim(Name);
  if (n.empty()) n = rtl::LowerCase(fs::path(plat::sys::program_file()).filename().string());
  return kxsysutils::MakeValidIdent(n, true);
}

TAppInstanceRec CheckInstance(const std::string& Name) {
  TAppInstanceRec r;
  std::string folder = InstanceFolder();
  std::string file = folder + "/" + InstanceName(Name) + ".lock";
  int fd = folder.empty() ? -1 : ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Without a lock the program goes on as the first copy.
    kxauditlog::WriteAuditLog("Single-instance lock " + file + " cannot be made: " + std::strerror(errno),
                              kxauditlog::atWarning);
    r.IsFirst = true;
    return r;
  }
  r.MutexHandle = fd;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    r.IsFirst = true;
  } else if (errno != EWOULDBLOCK) {
    kxauditlog::WriteAuditLog("Single-instance lock " + file + " cannot be taken: " + std::strerror(errno),
                              kxauditlog::atWarning);
    r.IsFirst = true;
  }
  return r;
}

void CloseInstance(TAppInstanceRec& Rec) {
  if (Rec.MutexHandle >= 0) ::close(Rec.MutexHandle);
  Rec.MutexHandle = -1;
  Rec.IsFirst = false;
}

void AppInstanceCheck(const std::string& Name) {
  current_name = Name;
  CurrentAppInstance = CheckInstance(Name);
  if (!CurrentAppInstance.IsFirst) {
    CloseInstance(CurrentAppInstance);
    return;
  }
  if (CurrentAppInstance.MutexHandle >= 0) StartServer(InstanceName(Name));
}

TAppInstanceRec AppInstance() { return CurrentAppInstance; }
bool IsFirstAppInstance() { return AppInstance().IsFirst; }

bool PollInstanceRequests() {
  if (server_fd < 0) return false;
  bool raised = false;
  for (;;) {
    int c = ::accept4(server_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) break;
    char buf[16] = {};
    pollfd p{c, POLLIN, 0};
    if (SameUser(c) && ::poll(&p, 1, 500) == 1 && ::read(c, buf, sizeof buf - 1) > 0 &&
        std::string(buf).rfind("raise", 0) == 0) {
      const bool shown = OnRaiseRequest ? OnRaiseRequest() : windowhelper::BringAppToFront();
      if (shown) {
        (void)!::write(c, "ok\n", 3);
        raised = true;
      } else {
        (void)!::write(c, "hidden\n", 7);
      }
    }
    ::close(c);
  }
  return raised;
}

void ShowOtherAppInstance() {
  sockaddr_un a;
  if (!SocketAddress(SocketPath(InstanceName(current_name)), a)) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  bool answered = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && SameUser(fd) &&
      ::write(fd, "raise\n", 6) == 6) {
    pollfd p{fd, POLLIN, 0};
    char buf[8] = {};
    answered = ::poll(&p, 1, 3000) == 1 && ::read(fd, buf, sizeof buf - 1) > 0 && std::string(buf).rfind("ok", 0) == 0;
  }
  ::close(fd);
  if (answered) throw rt::ProcessExit(0);
}

bool TakeKeepFolderLock(const std::string& Folder, const std::string& Name, std::string* PartsRunning,
                        std::chrono::milliseconds Grace) {
  if (PartsRunning) PartsRunning->clear();
  if (keep_fd >= 0 && keep_folder == Folder) return true;
  if (keep_fd >= 0) {
    plat::proc::stop_keeping_open(keep_fd);
    ::close(keep_fd);
  }
  keep_fd = -1;
  keep_folder.clear();
  if (Folder.empty()) return true;
  const std::string file = Folder + "/" + InstanceName(Name) + "-keep.lock";
  keep_fd = LockFile(file);
  if (keep_fd < 0 && errno == EWOULDBLOCK) {
    // Held by a running copy, or only by the parts of a copy that has
    // ended (killed, crashed): those end with it, and are waited for.
    const int fd = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    const pid_t taker = fd >= 0 ? LockTaker(fd) : 0;
    bool copyRuns = taker <= 0;
    for (const auto& h : Holders(file))
      if (h.first == taker) copyRuns = true;
    // Those parts are ended by the system when their run ends, within a
    // grace of seconds.
    const auto until = std::chrono::steady_clock::now() + Grace;
    while (fd >= 0 && !copyRuns && keep_fd < 0) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        keep_fd = fd;
        break;
      }
      if (std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (keep_fd < 0) {
      if (fd >= 0) ::close(fd);
      if (!copyRuns && PartsRunning) {
        for (const auto& h : Holders(file))
          *PartsRunning += (PartsRunning->empty() ? "" : ", ") + std::string("process ") + std::to_string(h.first) +
                           " (" + h.second + ")";
        if (PartsRunning->empty()) *PartsRunning = "a process of an earlier run";
      }
      errno = EWOULDBLOCK;
    }
  }
  if (keep_fd >= 0) {
    OwnKeepLock(keep_fd);
    keep_folder = Folder;
    return true;
  }
  if (errno == EWOULDBLOCK) return false;
  kxauditlog::WriteAuditLog("Keep folder lock " + file + " cannot be taken: " + std::strerror(errno),
                            kxauditlog::atWarning);
  return true;
}

bool TakeWorkingFolderLock(const std::string& Folder, std::string& Holding, std::chrono::milliseconds Grace) {
  Holding.clear();
  if (work_fd >= 0) {
    plat::proc::stop_keeping_open(work_fd);
    ::close(work_fd);
    work_fd = -1;
  }
  if (Folder.empty()) return true;
  const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const auto until = std::chrono::steady_clock::now() + Grace;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      ::close(fd);
      return true;
    }
    if (std::chrono::steady_clock::now() >= until) {
      for (const auto& h : Holders(Folder))
        Holding += (Holding.empty() ? "" : ", ") + std::string("process ") + std::to_string(h.first) + " (" +
                   h.second + ")";
      if (Holding.empty()) Holding = "another process";
      ::close(fd);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  work_fd = fd;
  plat::proc::keep_open_in_parts(fd);
  return true;
}

void FinishAppInstance() {
  if (server_fd >= 0) {
    ::close(server_fd);
    ::unlink(server_path.c_str());
    server_fd = -1;
  }
  CloseInstance(CurrentAppInstance);
  if (keep_fd >= 0) {
    plat::proc::stop_keeping_open(keep_fd);
    ::close(keep_fd);
  }
  keep_fd = -1;
  keep_folder.clear();
  std::string ignored;
  (void)TakeWorkingFolderLock("", ignored);
}

}  // namespace appinstance
