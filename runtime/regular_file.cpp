#include "runtime/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace rt {

std::string file_kind_of(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

std::string not_a_file_kind(const std::string& name) {
  struct stat sb {};
  if (name.empty() || ::stat(name.c_str(), &sb) != 0) return "";
  return file_kind_of(sb.st_mode);
}

int open_regular(const std::string& name, int flags, std::string* kind, mode_t mode) {
  if (kind) kind->clear();
  // Non-blocking only for the open itself: opening a pipe would otherwise
  // wait for the other end.
  const int fd = ::open(name.c_str(), flags | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  struct stat sb {};
  if (::fstat(fd, &sb) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  if (const std::string what = file_kind_of(sb.st_mode); !what.empty()) {
    ::close(fd);
    if (kind) *kind = what;
    errno = S_ISDIR(sb.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  if (!(flags & O_NONBLOCK)) (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace rt
