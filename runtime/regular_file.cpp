/*
 * Opens files so that only regular ones get through, and reads them under a byte bound. The kind
 * is checked on the open descriptor, so the file checked is the file read even if its name changes
 * hands in between. The size checks share one wording through over_bound, where an empty string
 * means that the file passes. A reader calls open_regular, then read_bounded, and after EFBIG asks
 * over_bound_read for the reason.
 */
#include "runtime/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace rt {

std::string file_kind_of(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

// A failed stat answers the same as a regular file does, so a caller must still handle the open
// that fails.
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
    // close may change errno, so the error of fstat is carried across it.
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
  // Later reads wait for data as usual, unless the caller itself asked for O_NONBLOCK.
  if (!(flags & O_NONBLOCK)) (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string over_bound(std::int64_t size, std::int64_t bound) {
  if (size <= bound) return "";
  return std::to_string(size) + " bytes long, more than the " + std::to_string(bound) +
         " bytes a file of its kind may hold";
}

std::string too_large(const std::string& name, std::int64_t bound) {
  struct stat sb {};
  if (name.empty() || ::stat(name.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return "";
  return over_bound(sb.st_size, bound);
}

std::string too_large(int fd, std::int64_t bound) {
  struct stat sb {};
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) return "";
  return over_bound(sb.st_size, bound);
}

std::string over_bound_read(int fd, std::int64_t bound) {
  std::string why = too_large(fd, bound);
  // The size taken now fits the bound, so it cannot be quoted as the reason.
  if (why.empty()) why = "more than the " + std::to_string(bound) + " bytes a file of its kind may hold";
  return why;
}

std::string too_many_lines(const std::string& text, std::int64_t bound) {
  std::int64_t lines = 0;
  // "a\nb" has one line end and an unfinished last line, so it counts 2; "a\n" counts 1 and an
  // empty text 0.
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) ++lines;
  if (!text.empty() && text.back() != '\n') ++lines;
  if (lines <= bound) return "";
  return std::to_string(text.size()) + " bytes long in " + std::to_string(lines) + " lines, more than the " +
         std::to_string(bound) + " lines a file of its kind may hold";
}

int read_bounded(int fd, std::int64_t bound, std::string& text) {
  text.clear();
  if (!too_large(fd, bound).empty()) return EFBIG;
  char block[1 << 14];
  for (;;) {
    // One byte past the bound tells a file that grew since its size was
    // taken from one that ends at the bound.
    const std::int64_t room = bound + 1 - static_cast<std::int64_t>(text.size());
    const ssize_t n = ::read(fd, block, static_cast<std::size_t>(std::min<std::int64_t>(room, sizeof block)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      text.clear();
      return e;
    }
    if (n == 0) return 0;
    text.append(block, static_cast<std::size_t>(n));
    // With a bound of 10 and 10 bytes held, room is 1: a read of 0 means the end, a read of 1
    // makes 11 and is refused. Room never falls to 0, which would make read return 0 before the
    // end.
    if (static_cast<std::int64_t>(text.size()) > bound) {
      text.clear();
      return EFBIG;
    }
  }
}

}  // namespace rt
