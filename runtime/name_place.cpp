#include "runtime/name_place.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/file_make.h"

namespace rt {

namespace {

// The answers of a file system that takes no flag of renameat2.
bool no_rename_flags(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP; }

// The answers of a file system (or a rule of the system's) that makes no
// hard link here, where a rename still may work.
bool no_hard_links(int e) { return e == EPERM || e == EOPNOTSUPP || e == ENOSYS || e == EMLINK || e == EXDEV; }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int rename_or_errno(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int take_empty_name(const std::string& tmp, const std::string& target, name_taken& how) {
  how = name_taken::nothing_there;
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (!no_rename_flags(errno)) return errno;
  if (::link(tmp.c_str(), target.c_str()) == 0) {
    how = name_taken::linked;
    (void)::unlink(tmp.c_str());  // a name left here goes with drop_earlier
    return 0;
  }
  if (!no_hard_links(errno)) return errno;
  return rename_or_errno(tmp, target);
}

}  // namespace

std::string aside_name(const std::string& tmp) {
  const std::size_t mark = tmp.rfind(".dvtmp-");
  const std::size_t slash = tmp.rfind('/');
  if (mark == std::string::npos || (slash != std::string::npos && mark < slash)) return tmp + ".dvwas";
  return tmp.substr(0, mark) + ".dvwas-" + tmp.substr(mark + 7);
}

int take_name(const std::string& tmp, const std::string& target, const std::string& aside, name_taken& how) {
  struct stat sb {};
  if (::lstat(target.c_str(), &sb) != 0) return errno == ENOENT ? take_empty_name(tmp, target, how) : errno;
  if (S_ISDIR(sb.st_mode)) return EISDIR;
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    how = name_taken::exchanged;
    // A folder made under the name between the look and the exchange is
    // the user's: it goes back.
    if (::lstat(tmp.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode)) {
      (void)::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
      return EISDIR;
    }
    return 0;
  }
  if (!no_rename_flags(errno)) return errno;
  if (aside.empty()) {
    how = name_taken::replaced;
    return rename_or_errno(tmp, target);
  }
  // The earlier file keeps a name of its own first, then the new one takes
  // the name: no moment leaves the name without one run's file.
  if (::link(target.c_str(), aside.c_str()) == 0) {
    how = name_taken::kept_aside;
  } else {
    if (!no_hard_links(errno)) return errno;
    if (const int e = rename_or_errno(target, aside); e != 0) return e;
    how = name_taken::moved_aside;
  }
  struct stat kept {};
  if (::lstat(aside.c_str(), &kept) != 0 || !same_file(kept, sb) || S_ISDIR(kept.st_mode)) {
    // What stands there now is not the file looked at: the name went to
    // another entry in between, which is left as it is.
    if (how == name_taken::kept_aside) (void)::unlink(aside.c_str());
    else (void)::rename(aside.c_str(), target.c_str());
    return EEXIST;
  }
  if (const int e = rename_or_errno(tmp, target); e != 0) {
    if (how == name_taken::kept_aside) (void)::unlink(aside.c_str());
    else (void)::rename(aside.c_str(), target.c_str());
    return e;
  }
  return 0;
}

void give_name_back(const std::string& tmp, const std::string& target, const std::string& aside, name_taken how) {
  switch (how) {
    case name_taken::exchanged:
      (void)::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
      return;
    case name_taken::nothing_there:
      (void)::rename(target.c_str(), tmp.c_str());
      return;
    case name_taken::linked: {
      // A rename between two names of one file does nothing: the second
      // name goes instead when the temporary's is still there.
      struct stat t {}, n {};
      if (::lstat(tmp.c_str(), &t) == 0 && ::lstat(target.c_str(), &n) == 0 && same_file(t, n))
        (void)::unlink(target.c_str());
      else
        (void)::rename(target.c_str(), tmp.c_str());
      return;
    }
    case name_taken::kept_aside:
    case name_taken::moved_aside:
      // The new file goes with the name: the set's temporaries are
      // discarded after a give-back anyway.
      (void)::rename(aside.c_str(), target.c_str());
      return;
    case name_taken::replaced:
      return;
  }
}

void drop_earlier(const std::string& tmp, const std::string& aside, name_taken how) {
  switch (how) {
    case name_taken::exchanged:
    case name_taken::linked:
      (void)::unlink(tmp.c_str());
      return;
    case name_taken::kept_aside:
    case name_taken::moved_aside:
      (void)::unlink(aside.c_str());
      return;
    case name_taken::nothing_there:
    case name_taken::replaced:
      return;
  }
}

bool is_aside_of(const std::string& aside, const std::string& target) {
  // "." + the name (cut, as a temporary's, when the whole would pass the
  // longest name a folder holds) + ".dvwas-" + anything without a slash.
  const std::size_t at = aside.find(".dvwas-");
  if (aside.empty() || aside[0] != '.' || at == std::string::npos || at < 2 ||
      aside.find('/') != std::string::npos || target.find('/') != std::string::npos ||
      target.compare(0, at - 1, aside, 1, at - 1) != 0 || aside.size() == at + 7)
    return false;
  return at - 1 == target.size() || (at - 1 < target.size() && aside.size() + 4 > 255);
}

bool finish_aside(const std::string& aside, const std::string& target) {
  // Only a name of the form aside_name gives, for a temporary of TARGET in
  // its folder: a record names no other file of the user's.
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  if (aside.compare(0, folder.size(), folder) != 0 ||
      !is_aside_of(aside.substr(folder.size()), target.substr(folder.size())))
    return false;
  struct stat sb {};
  if (::lstat(aside.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_uid != ::geteuid()) return false;
  struct stat t {};
  if (::lstat(target.c_str(), &t) != 0 && errno == ENOENT) return ::rename(aside.c_str(), target.c_str()) == 0;
  return ::unlink(aside.c_str()) == 0;
}

int finish_aside_at(int dfd, const std::string& aside, const std::string& target, uid_t owner, bool give_back) {
  if (!is_aside_of(aside, target)) return EINVAL;
  struct stat sb {};
  if (::fstatat(dfd, aside.c_str(), &sb, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISREG(sb.st_mode) || sb.st_uid != owner) return EPERM;
  if (give_back) {
    struct stat t {};
    if (::fstatat(dfd, target.c_str(), &t, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return errno;
      return ::renameat(dfd, aside.c_str(), dfd, target.c_str()) == 0 ? 0 : errno;
    }
    // The name still holds the earlier file (a link of it was made aside,
    // the new file not yet renamed over it): the aside is a second name.
    if (!same_file(sb, t)) return EEXIST;
  }
  return ::unlinkat(dfd, aside.c_str(), 0) == 0 ? 0 : errno;
}

std::string outputs_cannot_be_placed_in(const std::string& folder, bool& takes_no_file) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  std::string tmp;
  const int fd = make_temp_beside(dir + "/.dvplace", tmp);
  takes_no_file = fd < 0;
  if (fd < 0) return "";
  ::close(fd);
  // A plain rename: where it works, every way above of taking a name does.
  const std::string target = aside_name(tmp);
  const int e = rename_or_errno(tmp, target);
  if (e == 0) (void)::unlink(target.c_str());
  discard_temp(tmp);
  return e == 0 ? std::string() : std::strerror(e);
}

}  // namespace rt
