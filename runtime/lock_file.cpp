#include "runtime/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "runtime/file_make.h"

namespace rt {

namespace {

constexpr char kOwnerLead[] = "owner ";

bool same_file(int fd, const char* path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::lstat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What the holder of FD wrote into it, at most a few lines' worth.
std::string read_lock_text(int fd) {
  char buf[2048];
  ssize_t n = 0;
  do n = ::pread(fd, buf, sizeof buf, 0);
  while (n < 0 && errno == EINTR);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// The holder's words: the text's first line.
std::string holder_words(const std::string& text) {
  std::string s = text.substr(0, text.find('\n'));
  if (s.rfind(kOwnerLead, 0) == 0) s.clear();
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// The first line of the file NAME ("" when it cannot be read).
std::string first_line_of(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char buf[128];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  std::string s = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
  return s.substr(0, s.find('\n'));
}

// What names this process among all the processes of every machine that
// shares the folder: its host (name and boot), its process numbers' room
// (the PID namespace) and its number and start there.
std::string owner_line() {
  static const std::string where = [] {
    char host[256] = {};
    (void)::gethostname(host, sizeof host - 1);
    struct stat ns {};
    (void)::stat("/proc/self/ns/pid", &ns);
    return std::string(kOwnerLead) + host + " " + first_line_of("/proc/sys/kernel/random/boot_id") + " " +
           std::to_string(ns.st_ino) + " ";
  }();
  // Its number and start anew each time: a forked child is another process.
  return where + std::to_string(::getpid()) + " " + std::to_string(process_start_ticks());
}

// Whether the owner a lock file names still may hold it. A file may be
// reached through two mounts (two clients of one server, or one folder
// under two views), whose flocks do not see each other's: its owner line
// is what a taker through the other mount sees. An owner on this host, in
// this room of process numbers, holds it while it runs; one elsewhere (or
// in another room, whose numbers mean nothing here) is taken to hold it,
// as nothing here can tell it is gone. A file with no owner line (made by
// a taker that has not yet written it, or by an older build) holds
// nothing beyond its flock.
enum class owner_state { none, alive, gone, elsewhere };
owner_state judge_owner(const std::string& text, std::string& where) {
  const std::size_t at = text.find(kOwnerLead);
  if (at == std::string::npos) return owner_state::none;
  const std::size_t end = text.find('\n', at);
  const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  const std::string mine = owner_line();
  // host boot pidns pid start
  auto fields = [](const std::string& l) {
    std::vector<std::string> f;
    std::size_t p = std::strlen(kOwnerLead);
    while (p <= l.size()) {
      const std::size_t sp = l.find(' ', p);
      f.push_back(l.substr(p, sp == std::string::npos ? std::string::npos : sp - p));
      if (sp == std::string::npos) break;
      p = sp + 1;
    }
    return f;
  };
  const std::vector<std::string> theirs = fields(line), ours = fields(mine);
  if (theirs.size() != 5 || ours.size() != 5) return owner_state::elsewhere;
  where = theirs[0];
  if (theirs[0] != ours[0] || theirs[1] != ours[1] || theirs[2] != ours[2]) return owner_state::elsewhere;
  char* stop = nullptr;
  const unsigned long long pid = std::strtoull(theirs[3].c_str(), &stop, 10);
  const unsigned long long start = std::strtoull(theirs[4].c_str(), nullptr, 10);
  if (pid == 0 || pid > 0x7fffffffULL) return owner_state::gone;
  // This process's own line under a flock it has just been given: no open
  // file of its own holds the lock any more (a flock would have refused
  // it), so the line is one it left and no longer holds.
  if (theirs[3] == ours[3] && theirs[4] == ours[4]) return owner_state::gone;
  return process_has_ended(static_cast<pid_t>(pid), start) ? owner_state::gone : owner_state::alive;
}

}  // namespace

lock_attempt take_lock_file(const std::string& path, mode_t mode) {
  lock_attempt r;
  // A name that changes under every try (a taker racing a holder that
  // removes it) is given up after a while rather than tried for ever.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    const bool made = fd >= 0;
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
      r.holder = holder_words(read_lock_text(fd));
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
    if (!made) {
      const std::string text = read_lock_text(fd);
      std::string where;
      switch (judge_owner(text, where)) {
        case owner_state::alive:
        case owner_state::elsewhere:
          r.holder = holder_words(text);
          if (!where.empty() && judge_owner(text, where) == owner_state::elsewhere)
            r.holder += (r.holder.empty() ? "a process" : "") + std::string(" on the host ") + where;
          ::close(fd);
          r.what = lock_attempt::outcome::held;
          return r;
        case owner_state::gone:
          // Left by an owner that runs no more: made anew, so that of two
          // takers through two mounts the exclusive create picks one.
          if (same_file(fd, path.c_str()) && ::unlink(path.c_str()) == 0) {
            ::close(fd);
            continue;
          }
          break;
        case owner_state::none:
          break;
      }
    }
    // Its owner at once, before the caller's words: a taker through another
    // mount, whose flock does not see this one's, finds it named.
    (void)write_lock_holder(fd, "");
    r.what = lock_attempt::outcome::taken;
    r.fd = fd;
    r.holder.clear();
    return r;
  }
  r.why = "its name was taken and let go again at every try";
  return r;
}

lock_attempt take_lock_file(const std::string& path) { return take_lock_file(path, new_file_mode()); }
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
  const std::string line = text + "\n" + owner_line() + "\n";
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
