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
#include "runtime/file_set.h"
#include "runtime/lock_file.h"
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
std::string work_lock;  // the file work_fd locks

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
  if (Folder.empty() || ::stat(Folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return "." + InstanceName(current_name) + "-work.lock";
}

namespace {

// The lock's rights: those a file made there gets (0666 less the umask),
// kept only for whom the folder lets write in it, so that whoever may
// change the folder's files sees the lock and may hold it, and nobody who
// may only read them can hold its jobs back.
mode_t WorkLockMode(const struct stat& folder) {
  mode_t keep = 0600;
  if (folder.st_mode & S_IWGRP) keep |= 0060;
  if (folder.st_mode & S_IWOTH) keep |= 0006;
  return rt::new_file_mode() & keep;
}

std::string UserName(uid_t uid) { return rt::user_name(uid); }

std::string CommandLine(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/cmdline", std::ios::binary);
  std::string cmd((std::istreambuf_iterator<char>(in)), {});
  while (!cmd.empty() && cmd.back() == '\0') cmd.pop_back();
  for (char& c : cmd)
    if (c == '\0' || c == '\t' || c == '\n') c = ' ';
  return cmd;
}

// What the holder writes into the lock, for whoever is held back (another
// user cannot see which files its processes hold): its number and start,
// its user, its keep folder and its command line, a tab between each.
std::string HolderText(const std::string& KeepFolder) {
  std::string keep = KeepFolder;
  for (char& c : keep)
    if (c == '\t' || c == '\n') c = ' ';
  return std::to_string(::getpid()) + "\t" + std::to_string(rt::process_start_ticks()) + "\t" +
         std::to_string(::geteuid()) + "\t" + keep + "\t" + CommandLine("self");
}

// The job that holds FILE, locked: from what its holder wrote there, and
// the processes that have it open where this user may see them (the
// user's own, or all as root): "user stu1's process 123 (dravolin ...), of
// the keep folder K". A holder that has ended (killed, its parts still
// running) is said so; a lock that names no holder (its file another's
// that a holder could not write) is named with its owner.
std::string DescribeWorkHolder(const std::string& file, const std::string& text) {
  std::vector<std::string> f;
  for (std::size_t at = 0;;) {
    const std::size_t tab = text.find('\t', at);
    f.push_back(text.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  const bool named = f.size() == 5 && !f[0].empty() && f[0].find_first_not_of("0123456789") == std::string::npos &&
                     f[2].find_first_not_of("0123456789") == std::string::npos && !f[2].empty();
  pid_t pid = 0;
  std::string s;
  if (named) {
    pid = static_cast<pid_t>(std::atol(f[0].c_str()));
    const std::string user = UserName(static_cast<uid_t>(std::strtoul(f[2].c_str(), nullptr, 10)));
    const std::string who = "process " + f[0] + " (" + f[4] + ")";
    if (!rt::process_has_ended(pid, std::strtoull(f[1].c_str(), nullptr, 10)))
      s = "user " + user + "'s " + who + ", of the keep folder " + f[3];
    else
      s = "a part of the job that user " + user + "'s " + who + ", of the keep folder " + f[3] +
          ", started before it ended";
  } else {
    struct stat st {};
    s = "a job of user " + (::stat(file.c_str(), &st) == 0 ? UserName(st.st_uid) : std::string("unknown")) +
        " (its lock " + file + " names no process)";
  }
  std::string parts;
  for (const auto& h : Holders(file))
    if (h.first != pid)
      parts += (parts.empty() ? "" : ", ") + std::string("process ") + std::to_string(h.first) + " (" + h.second + ")";
  if (!parts.empty()) s += "; with its parts: " + parts;
  return s;
}

// Lets the working folder go. Its lock file goes too, once nobody holds it
// (a part still ending holds it with this process, and then it stays, for
// the next job there to wait for).
void ReleaseWorkingFolder() {
  if (work_fd < 0) return;
  rt::done_in_flight(work_lock);
  plat::proc::stop_keeping_open(work_fd);
  const int probe = ::open(work_lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  ::close(work_fd);
  work_fd = -1;
  if (probe >= 0) {
    if (::flock(probe, LOCK_EX | LOCK_NB) == 0 && SameFile(probe, work_lock)) (void)::unlink(work_lock.c_str());
    ::close(probe);
  }
  work_lock.clear();
}

// FD, the working folder's lock FILE just taken, as a file of this user's
// own with no other name, so that its holder can write who it is: another
// user's lock (left by a killed job), or a hard link, is replaced by a new
// file, locked, renamed over the name while the old one is still locked.
// Where that cannot be (a folder with the sticky bit keeps another's name)
// the lock taken holds all the same.
int OwnWorkLock(int fd, const std::string& file, mode_t mode) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && st.st_nlink == 1) return fd;
  std::string tmp;
  const int own = rt::make_temp_beside(file, tmp);
  if (own < 0) return fd;
  if (::fchmod(own, mode) == 0 && ::flock(own, LOCK_EX | LOCK_NB) == 0 && rt::commit_temp(tmp, file) == 0) {
    ::close(fd);
    return own;
  }
  ::close(own);
  rt::discard_temp(tmp);
  return fd;
}

}  // namespace

bool TakeWorkingFolderLock(const std::string& Folder, const std::string& KeepFolder, std::string& Holding,
                           std::string& Unusable, std::chrono::milliseconds Grace) {
  Holding.clear();
  Unusable.clear();
  const std::string name = WorkingFolderLockName(Folder);
  const std::string file = name.empty() ? std::string() : Folder + "/" + name;
  // Held already for this folder (the next round of a job): it stays.
  if (work_fd >= 0 && !file.empty() && SameFile(work_fd, file)) return true;
  ReleaseWorkingFolder();
  if (name.empty()) return true;
  struct stat folder {};
  if (::stat(Folder.c_str(), &folder) != 0) return true;
  const mode_t mode = WorkLockMode(folder);
  const auto until = std::chrono::steady_clock::now() + Grace;
  for (;;) {
    const rt::lock_attempt a = rt::take_lock_file(file, mode);
    using out = rt::lock_attempt::outcome;
    // A folder that takes no new file is refused by the job's own check of
    // the folder, naming its outputs.
    if (a.what == out::no_room) return true;
    if (a.what == out::unusable) {
      Unusable = "the lock " + file + " of the working folder " + Folder + " cannot be taken: " + a.why;
      return false;
    }
    if (a.what == out::taken) {
      work_fd = OwnWorkLock(a.fd, file, mode);
      work_lock = file;
      (void)rt::write_lock_holder(work_fd, HolderText(KeepFolder));
      plat::proc::keep_open_in_parts(work_fd);
      // A stop signal removes it with the files in flight, once the parts
      // it ends have ended.
      rt::note_in_flight(file);
      return true;
    }
    if (std::chrono::steady_clock::now() >= until) {
      Holding = DescribeWorkHolder(file, a.holder);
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
  ReleaseWorkingFolder();
}

}  // namespace appinstance
