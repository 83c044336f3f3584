#include "gui/support/kxsysutils_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// Reads the source to its end (a short read is not the end) and writes
// every byte.
int copy_bytes(int src, int dst) {
  std::vector<char> buf(65536);
  for (;;) {
    ssize_t n = read(src, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kCopyReadFailed;
    if (n == 0) return kCopyOk;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(dst, buf.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return kCopyWriteFailed;
      done += w;
    }
  }
}

// The folder part of a path, without its last "/" ("" for a bare name).
std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

int CopyFile(const std::string& Source, const std::string& Dest) {
  if (same_file(Source, Dest)) return kCopyOk;
  fd_closer src;
  src.fd = open(Source.c_str(), O_RDONLY | O_CLOEXEC);
  if (src.fd < 0) return kCopySourceUnusable;
  struct stat st {};
  if (fstat(src.fd, &st) != 0 || S_ISDIR(st.st_mode)) return kCopySourceUnusable;

  struct stat old {};
  const bool exists = stat(Dest.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    // A device or pipe is written in place; it is never replaced or deleted.
    fd_closer dst;
    dst.fd = open(Dest.c_str(), O_WRONLY | O_CLOEXEC);
    if (dst.fd < 0) return kCopyTargetNotCreated;
    int result = copy_bytes(src.fd, dst.fd);
    int c = close(dst.fd);
    dst.fd = -1;
    return result == kCopyOk && c != 0 ? kCopyWriteFailed : result;
  }

  // The copy goes to a new file beside the target (the file a link points
  // to) and takes the target's place only when it is complete: a failed copy
  // leaves an existing target as it was.
  std::error_code ec;
  std::string target = exists ? std::filesystem::canonical(Dest, ec).string() : Dest;
  if (ec) return kCopyTargetNotCreated;
  std::string folder = folder_of(target);
  std::string tmpl = (folder.empty() ? std::string(".") : folder) + "/.kxcopy.XXXXXX";
  fd_closer dst;
  dst.fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (dst.fd < 0) return kCopyTargetNotCreated;
  (void)fchmod(dst.fd, exists ? (old.st_mode & 07777) : plat::sys::plain_file_mode());
  int result = copy_bytes(src.fd, dst.fd);
  struct stat fin {};
  if (result == kCopyOk && fstat(src.fd, &fin) != 0) result = kCopyNoDate;
  if (result == kCopyOk) {
    timespec times[2] = {fin.st_atim, fin.st_mtim};
    futimens(dst.fd, times);
  }
  if (close(dst.fd) != 0 && result == kCopyOk) result = kCopyWriteFailed;
  dst.fd = -1;
  if (result == kCopyOk && std::rename(tmpl.c_str(), target.c_str()) != 0) result = kCopyTargetNotCreated;
  if (result != kCopyOk) unlink(tmpl.c_str());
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
