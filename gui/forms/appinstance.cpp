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
#include "runtime/file_make.h"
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
int work_dir_fd = -1;

// Opens the lock file FILE, made (mode 0600) when missing: the descriptor,
// or -1 with why it cannot serve as this user's lock in WHY. Only a plain
// file of the user's that the user may write is a lock: a folder, a link
// (dangling, or to a file of someone else's), a pipe, another user's file
// or one the user may not open cannot be locked as the user's own, and a
// program that went on without it would run beside another over the same
// files. MISSING is set when nothing was there and nothing could be made
// (a folder that takes no file).
int OpenLock(const std::string& file, std::string& why, bool* missing = nullptr) {
  why.clear();
  if (missing) *missing = false;
  struct stat st {};
  const bool there = ::lstat(file.c_str(), &st) == 0;
  if (there) {
    if (S_ISLNK(st.st_mode)) why = "it is a symbolic link";
    else if (S_ISDIR(st.st_mode)) why = "it is a folder";
    else if (!S_ISREG(st.st_mode)) why = "it is not a plain file";
    else if (st.st_uid != ::geteuid()) why = "it is another user's file";
    if (!why.empty()) return -1;
  }
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    why = std::strerror(errno);
    if (missing) *missing = !there;
    return -1;
  }
  struct stat got {};
  if (::fstat(fd, &got) != 0 || !S_ISREG(got.st_mode) || got.st_uid != ::geteuid()) {
    ::close(fd);
    why = "it is not a plain file of the user's";
    return -1;
  }
  // Whoever else may open it could hold it against the user's runs. A
  // file with other names keeps its rights: it is given a name of its own
  // once locked (OwnLock).
  if ((got.st_mode & 07777) != 0600 && got.st_nlink == 1) (void)::fchmod(fd, 0600);
  return fd;
}

// FD, the lock of FILE that this process has just locked, when it is a file
// of its own; when it shares its bytes with another name (a hard link of a
// file of the user's), a new file, locked, in its place under FILE, so that
// what the lock's holder writes into it (its number) and its rights touch
// nothing of the other name's. The new file takes the name while the old
// one is still locked, so no other copy can take either meanwhile (one
// that opened the old one sees the name changed, as with a lock swept
// away). -1 with why in WHY when no file can be made there.
int OwnLock(int fd, const std::string& file, std::string& why) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_nlink <= 1) return fd;
  std::string tmp;
  const int own = rt::make_temp_beside(file, tmp);
  int e = errno;
  if (own >= 0 && ::flock(own, LOCK_EX | LOCK_NB) == 0 && (e = rt::commit_temp(tmp, file)) == 0) {
    ::close(fd);
    return own;
  }
  if (own >= 0) {
    if (e == 0) e = errno;
    ::close(own);
    rt::discard_temp(tmp);
  }
  ::close(fd);
  why = std::string("it has other names (a hard link), and no file of its own can take its place: ") + std::strerror(e);
  return -1;
}

// The path still names the file FD has open: nobody removed it (a stale
// lock swept away) and made another in its place.
bool SameFile(int fd, const std::string& path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens and locks FILE (exclusive, not waiting): the descriptor, -1 with
// errno EWOULDBLOCK when another process holds it, -1 with why not in WHY
// otherwise.
int LockFile(const std::string& file, std::string& why) {
  for (;;) {
    const int fd = OpenLock(file, why);
    if (fd < 0) {
      errno = EINVAL;
      return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (!SameFile(fd, file)) {
        ::close(fd);
        continue;
      }
      const int own = OwnLock(fd, file, why);
      if (own < 0) errno = EINVAL;
      return own;
    }
    const int e = errno;
    ::close(fd);
    if (e != EWOULDBLOCK) why = std::strerror(e);
    errno = e == EWOULDBLOCK ? EWOULDBLOCK : EINVAL;
    return -1;
  }
}

// The processes that have FILE open: pid and command line. OWN: only this
// user's (a process of another user is never the user's run).
std::vector<std::pair<pid_t, std::string>> Holders(const std::string& file, bool own = false) {
  std::vector<std::pair<pid_t, std::string>> found;
  struct stat want {};
  if (::stat(file.c_str(), &want) != 0) return found;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (name == std::to_string(::getpid())) continue;
    struct stat proc {};
    if (own && (::stat(it->path().c_str(), &proc) != 0 || proc.st_uid != ::geteuid())) continue;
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

constexpr const char* kWorkLockInfix = "-work-";

// The working folders' locks in the keep folder FOLDER that nobody holds
// go: one is made for each working folder a job ran in. A lock is removed
// only while this process holds it, and a taker checks that the name
// still names the file it locked, so a lock swept away is never taken by
// one run while another takes the new one.
void SweepWorkingFolderLocks(const std::string& Folder) {
  const std::string prefix = InstanceName(current_name) + kWorkLockInfix;
  std::error_code ec;
  for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0 || !name.ends_with(".lock")) continue;
    const std::string file = it->path().string();
    std::string why;
    const int fd = LockFile(file, why);
    if (fd < 0) continue;
    ::unlink(file.c_str());
    ::close(fd);
  }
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
  std::string why;
  bool missing = false;
  const int fd = folder.empty() ? -1 : OpenLock(file, why, &missing);
  if (fd < 0 && (folder.empty() || missing)) {
    // A folder that takes no file holds no lock: the program goes on as
    // the first copy, and the keep folder's lock is the one that holds.
    kxauditlog::WriteAuditLog("Single-instance lock " + file + " cannot be made: " + why, kxauditlog::atWarning);
    r.IsFirst = true;
    return r;
  }
  if (fd < 0) {
    r.Unusable = "the single-instance lock " + file + " cannot be taken: " + why;
    return r;
  }
  r.MutexHandle = fd;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    r.MutexHandle = OwnLock(fd, file, why);
    r.IsFirst = r.MutexHandle >= 0;
    if (!r.IsFirst) r.Unusable = "the single-instance lock " + file + " cannot be taken: " + why;
  } else if (errno != EWOULDBLOCK) {
    r.Unusable = "the single-instance lock " + file + " cannot be taken: " + std::strerror(errno);
    ::close(fd);
    r.MutexHandle = -1;
  }
  return r;
}

std::string InstanceLockProblem() { return CurrentAppInstance.Unusable; }

std::string InstanceLockHolder(const std::string& Name) {
  const std::string folder = InstanceFolder();
  if (folder.empty()) return {};
  const std::string file = folder + "/" + InstanceName(Name.empty() ? current_name : Name) + ".lock";
  std::string who;
  for (const auto& h : Holders(file, true))
    who += (who.empty() ? "" : ", ") + std::string("process ") + std::to_string(h.first) + " (" + h.second + ")";
  return who.empty() ? who : who + ", which holds the lock " + file;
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
                        std::chrono::milliseconds Grace, std::string* Unusable, TKeepFolderUser* User) {
  if (PartsRunning) PartsRunning->clear();
  if (Unusable) Unusable->clear();
  if (User) *User = {};
  if (keep_fd >= 0 && keep_folder == Folder) return true;
  if (keep_fd >= 0) {
    plat::proc::stop_keeping_open(keep_fd);
    ::close(keep_fd);
  }
  keep_fd = -1;
  keep_folder.clear();
  if (Folder.empty()) return true;
  const std::string file = Folder + "/" + InstanceName(Name) + "-keep.lock";
  std::string why;
  keep_fd = LockFile(file, why);
  if (keep_fd < 0 && errno == EWOULDBLOCK) {
    // Held by a running copy, or only by the parts of a copy that has
    // ended (killed, crashed): those end with it, and are waited for.
    const int fd = OpenLock(file, why);
    const pid_t taker = fd >= 0 ? LockTaker(fd) : 0;
    bool copyRuns = taker <= 0;
    for (const auto& h : Holders(file))
      if (h.first == taker) copyRuns = true;
    // Those parts are ended by the system when their run ends, within a
    // grace of seconds.
    const auto until = std::chrono::steady_clock::now() + Grace;
    while (fd >= 0 && !copyRuns && keep_fd < 0) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, file)) {
        keep_fd = fd;
        break;
      }
      if (std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (keep_fd < 0) {
      if (fd >= 0) ::close(fd);
      // The copy that runs, and the parts of its job: they write the
      // records a job of this copy would write.
      if (copyRuns && User)
        for (const auto& h : Holders(file)) {
          std::string& to = h.first == taker ? User->Copy : User->Parts;
          to += (to.empty() ? "" : ", ") + std::string("process ") + std::to_string(h.first) + " (" + h.second + ")";
        }
      if (!copyRuns && PartsRunning) {
        for (const auto& h : Holders(file))
          *PartsRunning += (PartsRunning->empty() ? "" : ", ") + std::string("process ") + std::to_string(h.first) +
                           " (" + h.second + ")";
        if (PartsRunning->empty()) *PartsRunning = "a process of an earlier run";
      }
      errno = EWOULDBLOCK;
    }
  }
  // The lock waited for may be one with other names.
  if (keep_fd >= 0 && (keep_fd = OwnLock(keep_fd, file, why)) < 0) {
    if (Unusable) *Unusable = "the keep folder's lock " + file + " cannot be taken: " + why;
    return false;
  }
  if (keep_fd >= 0) {
    OwnKeepLock(keep_fd);
    keep_folder = Folder;
    SweepWorkingFolderLocks(Folder);
    return true;
  }
  if (errno == EWOULDBLOCK) return false;
  // A lock that is there but cannot be the user's would let a second copy
  // run over the same records: the program does not run.
  if (Unusable) *Unusable = "the keep folder's lock " + file + " cannot be taken: " + why;
  return false;
}

bool KeepFolderLockHeld(const std::string& Folder) { return keep_fd >= 0 && !Folder.empty() && keep_folder == Folder; }

std::string WorkingFolderLockName(const std::string& Folder) {
  struct stat st {};
  if (Folder.empty() || ::stat(Folder.c_str(), &st) != 0) return {};
  return InstanceName(current_name) + kWorkLockInfix + std::to_string(static_cast<unsigned long long>(st.st_dev)) +
         "-" + std::to_string(static_cast<unsigned long long>(st.st_ino)) + ".lock";
}

namespace {

// The lock on the working folder itself, for the user's runs of other keep
// folders, whose lock files lie apart: taken when free; held by this user's
// processes (a part of a run that another keep folder's copy started),
// waited for until UNTIL and then named in Holding (false). Held by no
// process of this user's, it is another user's, who may read the folder
// and so lock it: it holds nothing back, and the folder stays open here, so
// that the user's other runs see this one among its holders.
bool HoldFolderItself(const std::string& Folder, std::chrono::steady_clock::time_point until, std::string& Holding) {
  const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) break;
    const auto own = Holders(Folder, true);
    if (own.empty()) break;
    if (std::chrono::steady_clock::now() >= until) {
      for (const auto& h : own)
        Holding += (Holding.empty() ? "" : ", ") + std::string("process ") + std::to_string(h.first) + " (" +
                   h.second + ")";
      ::close(fd);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  work_dir_fd = fd;
  plat::proc::keep_open_in_parts(fd);
  return true;
}

}  // namespace

bool TakeWorkingFolderLock(const std::string& Folder, const std::string& LockFolder, std::string& Holding,
                           std::string& Unusable, std::chrono::milliseconds Grace) {
  Holding.clear();
  Unusable.clear();
  for (int* fd : {&work_fd, &work_dir_fd})
    if (*fd >= 0) {
      plat::proc::stop_keeping_open(*fd);
      ::close(*fd);
      *fd = -1;
    }
  const std::string name = WorkingFolderLockName(Folder);
  if (name.empty() || LockFolder.empty()) return true;
  const std::string file = LockFolder + "/" + name;
  const auto until = std::chrono::steady_clock::now() + Grace;
  for (;;) {
    std::string why;
    const int fd = LockFile(file, why);
    if (fd >= 0) {
      work_fd = fd;
      plat::proc::keep_open_in_parts(fd);
      if (HoldFolderItself(Folder, until, Holding)) return true;
      plat::proc::stop_keeping_open(work_fd);
      ::close(work_fd);
      work_fd = -1;
      return false;
    }
    if (errno != EWOULDBLOCK) {
      Unusable = "the lock " + file + " of the working folder " + Folder + " cannot be taken: " + why;
      return false;
    }
    if (std::chrono::steady_clock::now() >= until) {
      for (const auto& h : Holders(file))
        Holding += (Holding.empty() ? "" : ", ") + std::string("process ") + std::to_string(h.first) + " (" +
                   h.second + ")";
      if (Holding.empty()) Holding = "a process of an earlier job";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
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
  std::string ignored, unusable;
  (void)TakeWorkingFolderLock("", "", ignored, unusable);
}

}  // namespace appinstance
