/*
 * Reports figures about the machine, the process and the user, read from /proc, system calls and
 * environment variables, and judges folders by their owner and mode bits. A lookup that fails
 * gives an empty string, false or a fallback value. The functions that name a problem work the
 * other way round: an empty string means no objection was found. make_private_folders builds on
 * such a check, and the per-user folders fall back on one another, ending at the home folder. The
 * state shared between calls is the list of owned folders, which is read and changed under its
 * mutex.
 */
#include "platform/system/system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "runtime/file_make.h"

namespace fs = std::filesystem;

namespace plat::sys {
namespace {

constexpr std::uint64_t kMiB = 1048576;

// A lone "/" survives because the last character is never dropped: "/tmp//" gives "/tmp", "//"
// gives "/", and "" stays "".
std::string no_trailing_slash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Values of /proc/meminfo in kiB by key.
bool read_meminfo(std::uint64_t& total, std::uint64_t& avail, std::uint64_t& commit_limit,
                  std::uint64_t& committed) {
  std::ifstream f("/proc/meminfo");
  if (!f) return false;
  std::string key;
  std::uint64_t value = 0;
  std::string unit;
  int found = 0;
  while (f >> key >> value) {
    // Takes the rest of the line, unit or nothing, so that a line without "kB" does not shift the
    // next key into the value.
    std::getline(f, unit);
    if (key == "MemTotal:") total = value, found |= 1;
    else if (key == "MemAvailable:") avail = value, found |= 2;
    else if (key == "CommitLimit:") commit_limit = value, found |= 4;
    else if (key == "Committed_AS:") committed = value, found |= 8;
  }
  // Bits 1 and 2 are the total and the available memory, which must both be there. Without the two
  // commit figures the call still succeeds and the caller's initial values stand.
  return (found & 3) == 3;
}

std::uint64_t own_virtual_size() {
  std::ifstream f("/proc/self/statm");
  std::uint64_t pages = 0;
  f >> pages;
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

struct owned {
  std::mutex mu;
  std::vector<fs::path> roots;
};
owned& owned_list() {
  static owned o;
  return o;
}

// Links are resolved in the part of the path that exists and the rest is tidied by name, so a
// folder that is still to be made can be compared too.
fs::path canonical_or_empty(const std::string& p) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? fs::path() : c;
}

}  // namespace

bool memory_figures(mem_figures& m) {
  m = mem_figures{};
  std::uint64_t total = 0, avail = 0, limit = 0, committed = 0;
  if (!read_meminfo(total, avail, limit, committed)) return false;
  m.total_phys_mb = total * 1024 / kMiB;
  m.avail_phys_mb = avail * 1024 / kMiB;
  // With 16000 kiB in all and 4000 available this gives 75. The min keeps the unsigned subtraction
  // from wrapping should more be available than the total.
  m.memory_load = total ? (total - std::min(avail, total)) * 100 / total : 0;
  m.total_page_file_mb = limit * 1024 / kMiB;
  // Overcommit can take the committed sum past the limit; that counts as 0 left instead of
  // wrapping to a huge number.
  m.avail_page_file_mb = limit > committed ? (limit - committed) * 1024 / kMiB : 0;
  // The address space: the process limit when one is set, else the 128 TiB
  // of a 47-bit user address space.
  std::uint64_t space = std::uint64_t{1} << 47;
  rlimit rl{};
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) space = rl.rlim_cur;
  std::uint64_t used = own_virtual_size();
  m.total_virtual_mb = space / kMiB;
  m.avail_virtual_mb = space > used ? (space - used) / kMiB : 0;
  return true;
}

std::uint64_t working_set_mb() {
  std::ifstream f("/proc/self/statm");
  std::uint64_t size = 0, resident = 0;
  if (!(f >> size >> resident)) return 0;
  return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) / kMiB;
}

int processor_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask comes first, so a process pinned to 4 of 16 processors gets 4. The count of
  // online processors serves when the mask cannot be had, and the result is never below 1.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

std::string program_file() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string current_folder() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

std::string environment(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

std::string home_folder() {
  std::string h = environment("HOME");
  if (h.empty()) {
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  return no_trailing_slash(h);
}

std::string config_folder() {
  std::string c = environment("XDG_CONFIG_HOME");
  // A relative value is ignored, as it would name a different folder after each change of the
  // current one.
  if (!c.empty() && c[0] == '/') return no_trailing_slash(c);
  std::string h = home_folder();
  return h.empty() ? std::string() : h + "/.config";
}

std::string documents_folder() {
  std::string d = environment("XDG_DOCUMENTS_DIR");
  std::string home = home_folder();
  if (d.empty()) {
    // The user's folder list: XDG_DOCUMENTS_DIR="$HOME/Documents"
    std::string cfg = config_folder();
    std::ifstream f(cfg + "/user-dirs.dirs");
    std::string line;
    // There is no break on a match, so the last assignment in the list wins.
    while (!cfg.empty() && std::getline(f, line)) {
      const std::string key = "XDG_DOCUMENTS_DIR=";
      if (line.rfind(key, 0) != 0) continue;
      std::string v = line.substr(key.size());
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      // With the home folder "/home/u", "$HOME/Documents" becomes "/home/u/Documents": the 5
      // characters of "$HOME" are cut and the rest is kept.
      if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
      d = v;
    }
  }
  if (d.empty() || d[0] != '/') d = home;
  return no_trailing_slash(d);
}

std::string temp_folder() {
  std::string t = environment("TMPDIR");
  if (t.empty() || t[0] != '/') t = "/tmp";
  return no_trailing_slash(t);
}

std::string os_version() {
  utsname u{};
  if (uname(&u) != 0) return {};
  return std::string(u.sysname) + " " + u.release + " " + u.version + " " + u.machine;
}

std::string host_name() {
  char buf[256] = {};
  // One byte less than the buffer is offered, so a name cut to fit still ends in a zero.
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

std::string user_name() {
  std::string u = environment("USER");
  if (u.empty()) {
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_name) u = pw->pw_name;
  }
  return u;
}

bool folder_writeable(const std::string& folder) {
  if (folder.empty()) return false;
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  // Judged with the effective ids. Making an entry needs the right to search the folder as well as
  // to write to it.
  bool ok = faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) == 0;
  if (ok) {
    // An unnamed file tries a real create, which mode bits alone cannot vouch for (a read-only
    // mount, say), and vanishes on close.
    const int fd = openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
      // A file system without unnamed files (the rights' check passes for
      // root everywhere): a named probe, a temporary of the system's own
      // naming, so that a stop leaves none (it is in flight) and what a
      // kill left goes with the next job's sweep.
      std::string probe_name;
      const int probe = rt::make_temp_beside(no_trailing_slash(folder) + "/dw", probe_name);
      ok = probe >= 0 && close(probe) == 0;
      if (probe >= 0) {
        // The unlink stands before ok in the condition, so the probe is removed even when its
        // close failed.
        ok = unlink(probe_name.c_str()) == 0 && ok;
        rt::done_in_flight(probe_name);
      }
    } else {
      ok = false;
    }
  }
  close(dir);
  return ok;
}

unsigned plain_file_mode() {
  // The kernel says the umask in the process's status ("Umask:\t0022");
  // setting it to read it back would race with other threads.
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Umask:", 0) == 0) {
      std::size_t i = line.find_first_not_of(" \t", 6);
      unsigned mask = 0;
      int digits = 0;
      // "0022" runs through 0, 0, 2 and 18, which is octal 022, and 0666 without those bits is
      // 0644.
      for (; i < line.size() && line[i] >= '0' && line[i] <= '7' && digits < 4; ++i, ++digits)
        mask = mask * 8 + static_cast<unsigned>(line[i] - '0');
      if (digits > 0) return 0666u & ~mask;
      break;
    }
  // Reached when the status gave no mask. The lock keeps two callers here from reading each
  // other's temporary 0 and putting that back as the mask.
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

// Syncing the folder makes the file's entry in it durable, as after a create or a rename; the
// file's own data is not synced here. A bare file name means the current folder.
bool sync_folder_of(const std::string& file) {
  std::string folder = fs::path(file).parent_path().string();
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

// In a base that others may write to, the name gets the effective user id: "cache" under a /tmp of
// mode 1777 becomes "cache-1000" for user 1000.
std::string per_user_name(const std::string& base, const std::string& name) {
  struct stat sb {};
  if (stat(base.c_str(), &sb) != 0 || (sb.st_mode & (S_IWGRP | S_IWOTH)) == 0) return name;  // missing: we make it
  return name + "-" + std::to_string(geteuid());
}

// lstat judges the entry itself, so a link is refused even if it leads to a good folder. Mode 0755
// passes, 0775 does not, and a sticky bit makes no difference here, unlike in path_change_problem.
std::string private_folder_problem(const std::string& folder) {
  struct stat sb {};
  if (lstat(folder.c_str(), &sb) != 0) return "the folder " + folder + " cannot be read: " + std::strerror(errno);
  if (S_ISLNK(sb.st_mode)) return "the folder " + folder + " is a link";
  if (!S_ISDIR(sb.st_mode)) return "the folder " + folder + " is not a folder";
  if (sb.st_uid != geteuid()) return "the folder " + folder + " belongs to another user";
  // Its group counts as others: a member could delete or replace what is in it.
  if (sb.st_mode & (S_IWGRP | S_IWOTH)) return "the folder " + folder + " is writable by others";
  return {};
}

std::string path_change_problem(const std::string& folder) {
  // The names still to look up, the next one last; the folder reached so far
  // has no link in it.
  std::vector<std::string> todo;
  // Names are stacked in reverse: "/a//b" adds b, then a, so a is taken first. Empty names between
  // slashes are dropped.
  auto push = [&todo](const std::string& path) {
    std::vector<std::string> names;
    for (std::size_t a = 0, b; a <= path.size(); a = b + 1) {
      b = path.find('/', a);
      if (b == std::string::npos) b = path.size();
      if (b > a) names.push_back(path.substr(a, b - a));
    }
    todo.insert(todo.end(), names.rbegin(), names.rend());
  };
  push(folder);
  // For a relative path the current folder is pushed second, so it lies on top and is walked
  // before the path itself.
  if (folder.empty() || folder[0] != '/') push(current_folder());
  // Who may change the entries of a folder: its owner (who can give itself
  // the right), and anyone who may write to it, unless the sticky bit
  // leaves each entry to its owner.
  auto holder_problem = [](const std::string& dir, const struct stat& sb) -> std::string {
    if (sb.st_uid != geteuid() && sb.st_uid != 0) return "the folder " + dir + " belongs to another user";
    if ((sb.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (sb.st_mode & S_ISVTX) == 0)
      return "the folder " + dir + " is writable by others and has no sticky bit";
    return {};
  };
  std::string at = "/";
  // Describes the folder named by `at` and must change with it: the test of a link's owner depends
  // on the mode of the folder holding the link.
  struct stat held {};
  if (lstat("/", &held) != 0) return {};
  if (std::string why = holder_problem("/", held); !why.empty()) return why;
  for (int links = 0; !todo.empty();) {
    const std::string name = todo.back();
    todo.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      // Back up to a folder already looked up through.
      at = at.substr(0, std::max<std::size_t>(at.rfind('/'), 1));
      if (lstat(at.c_str(), &held) != 0) return {};
      continue;
    }
    const std::string next = (at == "/" ? "" : at) + "/" + name;
    struct stat sb {};
    if (lstat(next.c_str(), &sb) != 0) return {};  // the rest is not there yet: it is made later
    if (S_ISLNK(sb.st_mode)) {
      // A link cannot be changed, only replaced: by its owner in a shared
      // folder with the sticky bit (the folder itself was checked above).
      if ((held.st_mode & (S_IWGRP | S_IWOTH)) != 0 && sb.st_uid != geteuid() && sb.st_uid != 0)
        return "the link " + next + " belongs to another user";
      // Up to 40 links are followed, so links that lead back to each other cannot keep the loop
      // going.
      if (++links > 40) return "the folder " + folder + " is reached through too many links";
      // The extra byte makes a cut target recognisable: a read that fills the whole buffer may not
      // have got everything.
      std::string target(static_cast<std::size_t>(sb.st_size > 0 ? sb.st_size : 4096) + 1, '\0');
      const ssize_t n = readlink(next.c_str(), target.data(), target.size());
      if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return {};
      target.resize(static_cast<std::size_t>(n));
      // An absolute target starts again at the root. A relative one goes on from `at`, which is
      // still the folder holding the link.
      if (target[0] == '/') {
        at = "/";
        if (lstat("/", &held) != 0) return {};
      }
      // The target's names go on top of those left over, so they are walked first and the rest of
      // the path follows from where the link leads.
      push(target);
      continue;
    }
    if (!S_ISDIR(sb.st_mode)) return {};
    if (std::string why = holder_problem(next, sb); !why.empty()) return why;
    at = next;
    held = sb;
  }
  return {};
}

std::string make_private_folders(const std::string& base, const std::vector<std::string>& parts, std::string& why) {
  why.clear();
  std::string path = no_trailing_slash(base);
  // Each part brings its own slash, so a base of "/" is emptied to give "/a" and not "//a".
  if (path == "/") path.clear();
  for (const std::string& part : parts) {
    // Each part must be one step down; "..", or a name with a slash, could lead past the folders
    // checked here.
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) {
      why = "the folder name \"" + part + "\" is not a plain name";
      return {};
    }
    path += "/" + part;
    // An existing entry is accepted at this point and judged just below, before anything is made
    // inside it. Folders already made stay when a later part fails.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      why = "cannot create the folder " + path + ": " + std::strerror(errno);
      return {};
    }
    why = private_folder_problem(path);
    if (!why.empty()) return {};
  }
  return path;
}

void add_owned_folder(const std::string& folder) {
  fs::path c = canonical_or_empty(folder);
  if (c.empty() || c == c.root_path()) return;  // never the whole file system
  owned& o = owned_list();
  std::lock_guard<std::mutex> lock(o.mu);
  for (const auto& r : o.roots)
    if (r == c) return;
  o.roots.push_back(c);
}

void clear_owned_folders() {
  owned& o = owned_list();
  std::lock_guard<std::mutex> lock(o.mu);
  o.roots.clear();
}

bool inside_owned_folder(const std::string& path) {
  fs::path c = canonical_or_empty(path);
  if (c.empty()) return false;
  owned& o = owned_list();
  std::lock_guard<std::mutex> lock(o.mu);
  for (const auto& r : o.roots) {
    // Compared name by name, not as text: the root "/data/a" holds "/data/a" itself and
    // "/data/a/b", but not "/data/ab".
    auto [ri, ci] = std::mismatch(r.begin(), r.end(), c.begin(), c.end());
    if (ri == r.end()) return true;
  }
  return false;
}

}  // namespace plat::sys
