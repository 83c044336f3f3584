#include "platform/system/instance_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/process/process.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;

namespace plat::sys {
namespace {

constexpr const char* kLockExt = ".lock";
constexpr std::size_t kLockExtLen = 5;

struct Held {
  std::string parent, prefix, folder, lock;
  int fd = -1;
};

Held& held() {
  static Held h;
  return h;
}

std::string no_trailing_slash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The path still names the file the descriptor has open (nobody removed it
// and put another in its place).
bool same_file(int fd, const std::string& path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// "<prefix><digits>-<six letters or digits>": the names take_instance_folder
// makes, and no other (a user's "run-notes" beside them is not touched).
bool is_instance_name(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t i = prefix.size(), digits = 0;
  while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i, ++digits;
  if (digits == 0 || i >= name.size() || name[i] != '-') return false;
  const std::string tail = name.substr(i + 1);
  if (tail.size() != 6) return false;
  for (unsigned char c : tail)
    if (!std::isalnum(c)) return false;
  return true;
}

void remove_folder(const std::string& folder) {
  // Only a real folder of the user: never through a link.
  if (!private_folder_problem(folder).empty()) return;
  std::error_code ec;
  fs::remove_all(folder, ec);
}

// The folder of a lock file whose lock this call can take: its process is
// gone. The lock is held while the folder and then the file go.
bool remove_if_unowned(const std::string& lock, const std::string& folder) {
  const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool gone = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 && same_file(fd, lock)) {
    remove_folder(folder);
    gone = ::unlink(lock.c_str()) == 0;
  }
  ::close(fd);
  return gone;
}

}  // namespace

std::string take_instance_folder(const std::string& parent, const std::string& prefix, std::string& why) {
  why.clear();
  Held& h = held();
  const std::string p = no_trailing_slash(parent);
  if (h.fd >= 0 && h.parent == p && h.prefix == prefix) return h.folder;
  release_instance_folder(true);
  why = private_folder_problem(p);
  if (!why.empty()) return {};
  const std::string stem = p + "/" + prefix + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::string lock = stem + "XXXXXX" + kLockExt;
    const int fd = ::mkostemps(lock.data(), static_cast<int>(kLockExtLen), O_CLOEXEC);
    if (fd < 0) {
      why = "cannot create a lock file in " + p + ": " + std::strerror(errno);
      return {};
    }
    // Between the create and the lock another process tidying the folder
    // may have taken the new file for a stale one and removed it: then a
    // new name.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !same_file(fd, lock)) {
      ::close(fd);
      continue;
    }
    const std::string folder = lock.substr(0, lock.size() - kLockExtLen);
    if (::mkdir(folder.c_str(), 0700) != 0) {
      const int error = errno;
      ::unlink(lock.c_str());
      ::close(fd);
      if (error == EEXIST) continue;
      why = "cannot create the folder " + folder + ": " + std::strerror(error);
      return {};
    }
    h = Held{p, prefix, folder, lock, fd};
    // The parts this process starts hold the lock too: the folder holds
    // their stored input and logs, and stays while one of them runs, also
    // when this process has ended before them.
    plat::proc::keep_open_in_parts(fd);
    return folder;
  }
  why = "cannot make a folder of its own in " + p;
  return {};
}

std::string instance_folder() { return held().fd >= 0 ? held().folder : std::string(); }

void release_instance_folder(bool remove) {
  Held& h = held();
  if (h.fd < 0) return;
  const Held was = h;
  if (remove) remove_folder(was.folder);
  // The lock file goes last: a folder without one is never taken for a
  // running process's, and one without its folder is harmless.
  ::unlink(was.lock.c_str());
  plat::proc::stop_keeping_open(was.fd);
  ::close(was.fd);
  h = Held{};
  if (remove) remove_unowned_instance_folders(was.parent, was.prefix);
}

int remove_unowned_instance_folders(const std::string& parent, const std::string& prefix) {
  const std::string p = no_trailing_slash(parent);
  if (!private_folder_problem(p).empty()) return 0;
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  int removed = 0;
  for (const std::string& name : names) {
    const bool isLock = name.size() > kLockExtLen && name.compare(name.size() - kLockExtLen, kLockExtLen, kLockExt) == 0;
    const std::string stem = isLock ? name.substr(0, name.size() - kLockExtLen) : name;
    if (!is_instance_name(stem, prefix)) continue;
    const std::string folder = p + "/" + stem, lock = folder + kLockExt;
    if (isLock) {
      removed += remove_if_unowned(lock, folder) ? 1 : 0;
      continue;
    }
    // A folder with a lock file is dealt with through that file; this
    // process's own is never removed here.
    struct stat st {};
    if (folder == instance_folder() || ::lstat(lock.c_str(), &st) == 0 || errno != ENOENT) continue;
    if (!private_folder_problem(folder).empty()) continue;
    remove_folder(folder);
    removed += fs::exists(fs::symlink_status(folder, ec)) ? 0 : 1;
  }
  return removed;
}

}  // namespace plat::sys
