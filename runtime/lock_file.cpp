#include "runtime/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "runtime/file_make.h"

namespace rt {

namespace {

bool same_file(int fd, const char* path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::lstat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What the holder of FD wrote into it, at most a line's worth.
std::string read_holder(int fd) {
  char buf[1024];
  ssize_t n = 0;
  do n = ::pread(fd, buf, sizeof buf, 0);
  while (n < 0 && errno == EINTR);
  std::string s = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
  while (!s.empty() && (s.back() == '\n' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace

lock_attempt take_lock_file(const std::string& path) {
  lock_attempt r;
  // A name that changes under every try (a taker racing a holder that
  // removes it) is given up after a while rather than tried for ever.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, new_file_mode());
    if (fd < 0 && errno != EEXIST) {
      const int e = errno;
      // Nothing of that name can be made there (a name one too long for
      // the lock's marks included): no other taker can hold it either.
      if (e == EACCES || e == EPERM || e == EROFS || e == ENOENT || e == ENOTDIR || e == ENAMETOOLONG) {
        r.what = lock_attempt::outcome::no_room;
        r.why = std::strerror(e);
      } else {
        r.why = std::strerror(e);
      }
      return r;
    }
    if (fd < 0) {
      fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) {
        if (errno == ENOENT) continue;  // its holder removed it: made anew
        r.why = errno == ELOOP ? "it is a symbolic link" : errno == EISDIR ? "it is a folder" : std::strerror(errno);
        return r;
      }
    }
    struct stat sb {};
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
      ::close(fd);
      r.why = S_ISDIR(sb.st_mode) ? "it is a folder" : "it is not a plain file";
      return r;
    }
    int got = 0;
    do got = ::flock(fd, LOCK_EX | LOCK_NB);
    while (got != 0 && errno == EINTR);
    if (got != 0) {
      const int e = errno;
      const bool there = same_file(fd, path.c_str());
      r.holder = read_holder(fd);
      ::close(fd);
      if (e == EWOULDBLOCK && !there) continue;  // its holder is letting it go
      if (e != EWOULDBLOCK) {
        r.why = std::strerror(e);
        return r;
      }
      r.what = lock_attempt::outcome::held;
      return r;
    }
    if (!same_file(fd, path.c_str())) {
      ::close(fd);
      continue;
    }
    r.what = lock_attempt::outcome::taken;
    r.fd = fd;
    r.holder.clear();
    return r;
  }
  r.why = "its name was taken and let go again at every try";
  return r;
}

lock_attempt claim_lock_file(const std::string& path, const std::string& holder) {
  const stops_held stops;
  lock_attempt a = take_lock_file(path);
  if (a.what != lock_attempt::outcome::taken) return a;
  note_in_flight(path);
  (void)write_lock_holder(a.fd, holder);
  return a;
}

bool write_lock_holder(int fd, const std::string& text) {
  struct stat sb {};
  // A file with other names shares its bytes with them; another user's
  // file is not this run's to write.
  if (::fstat(fd, &sb) != 0 || sb.st_nlink != 1 || sb.st_uid != ::geteuid()) return false;
  const std::string line = text + "\n";
  for (std::size_t off = 0; off < line.size();) {
    const ssize_t w = ::pwrite(fd, line.data() + off, line.size() - off, static_cast<off_t>(off));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    off += static_cast<std::size_t>(w);
  }
  // Cut to the words only when an earlier holder left more: a file cut to
  // nothing is flushed to the disk at its close by some file systems (ext4
  // takes it for a file being replaced), which a run of many outputs would
  // wait for at each lock it lets go.
  const off_t len = static_cast<off_t>(line.size());
  return sb.st_size <= len || ::ftruncate(fd, len) == 0;
}

writer_lock_place writer_lock_of(const std::string& name) {
  namespace fs = std::filesystem;
  struct stat sb {};
  if (name.empty() || (::stat(name.c_str(), &sb) == 0 && !S_ISREG(sb.st_mode))) return {};
  const fs::path file(name);
  if (!file.has_filename()) return {};
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  const fs::path real = fs::canonical(folder, ec);
  const fs::path shown = ec ? fs::absolute(file, ec).lexically_normal() : real / file.filename();
  return {(folder / ("." + file.filename().string() + ".writing")).string(), shown.string(),
          file.filename().string()};
}

void release_lock_file(int fd, const char* path) {
  if (fd < 0) return;
  const int e = errno;
  if (path != nullptr && same_file(fd, path)) (void)::unlink(path);
  ::close(fd);
  errno = e;
}

}  // namespace rt
