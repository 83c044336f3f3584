#include "gui/support/kxsysutils_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "gui/support/kxsysutils_paths.h"
#include "platform/system/system.h"

namespace kxsysutils {
namespace {

struct fd_closer {
  int fd = -1;
  ~fd_closer() {
    if (fd >= 0) close(fd);
  }
};

bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool read_only(const struct stat& sb) { return (sb.st_mode & S_IWUSR) == 0; }

bool remove_tree(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (!FileNameIsDotDir(n)) names.push_back(n);
  }
  closedir(d);
  for (const std::string& n : names) {
    std::string p = JoinPath({dir, n}, '/');
    struct stat sb {};
    if (lstat(p.c_str(), &sb) != 0) return false;
    if (S_ISDIR(sb.st_mode)) {
      if (!remove_tree(p)) return false;
    } else {
      // A link goes itself, never what it points to.
      if (!S_ISLNK(sb.st_mode) && read_only(sb)) {
        errno = EACCES;
        return false;
      }
      if (unlink(p.c_str()) != 0) return false;
    }
  }
  return rmdir(dir.c_str()) == 0;
}

}  // namespace

int CopyFile(const std::string& Source, const std::string& Dest) {
  if (same_file(Source, Dest)) return kCopyOk;
  struct stat sb {};
  if (stat(Source.c_str(), &sb) != 0) return kCopySourceUnusable;
  fd_closer src;
  src.fd = open(Source.c_str(), O_RDONLY | O_CLOEXEC);
  if (src.fd < 0) return kCopySourceUnusable;
  struct stat st {};
  if (fstat(src.fd, &st) != 0) return kCopySourceUnusable;
  fd_closer dst;
  dst.fd = open(Dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (dst.fd < 0) return kCopyTargetNotCreated;
  int result = kCopyOk;
  if (st.st_size > 0) {
    std::vector<char> buf(65536);
    for (;;) {
      ssize_t n = read(src.fd, buf.data(), buf.size());
      if (n < 0) {
        result = kCopyReadFailed;
        break;
      }
      if (n == 0) break;
      ssize_t w = write(dst.fd, buf.data(), static_cast<std::size_t>(n));
      if (w != n) {
        result = kCopyWriteFailed;
        break;
      }
      if (static_cast<std::size_t>(n) < buf.size()) break;
    }
  }
  struct stat fin {};
  if (result == kCopyOk && fstat(src.fd, &fin) != 0) result = kCopyNoDate;
  if (result == kCopyOk) {
    timespec times[2] = {fin.st_atim, fin.st_mtim};
    futimens(dst.fd, times);
  }
  close(dst.fd);
  dst.fd = -1;
  if (result != kCopyOk) unlink(Dest.c_str());
  return result;
}

bool RenameFile(const std::string& OldName, const std::string& NewName) {
  return std::rename(OldName.c_str(), NewName.c_str()) == 0;
}

bool UnprotectFile(const std::string& FileName) {
  struct stat sb {};
  if (!FileExists(FileName) || stat(FileName.c_str(), &sb) != 0) return false;
  return chmod(FileName.c_str(), (sb.st_mode & 07777) | S_IWUSR) == 0;
}

bool ForceDeleteFile(const std::string& FileName) {
  struct stat sb {};
  if (lstat(FileName.c_str(), &sb) != 0) return true;
  if (S_ISDIR(sb.st_mode)) return false;
  if (!S_ISLNK(sb.st_mode)) UnprotectFile(FileName);
  return unlink(FileName.c_str()) == 0;
}

bool ForceRemoveDirectories(const std::string& Dir) {
  struct stat sb {};
  if (Dir.empty() || lstat(Dir.c_str(), &sb) != 0) return true;
  if (!S_ISDIR(sb.st_mode)) return false;  // a link to a folder is not followed
  if (!plat::sys::inside_owned_folder(Dir)) {
    errno = EPERM;
    return false;
  }
  return remove_tree(Dir);
}

}  // namespace kxsysutils
