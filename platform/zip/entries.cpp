/*
 * Writes, lists and unpacks zip archives through libzip. A Writer runs from Open through AddFile
 * or AddData to Commit, and the archive gets its real name only in Commit's final rename; Discard
 * drops unfinished work. ExtractEntries takes its entries from ListEntries, puts them through the
 * name checks, the mask and the caller's filter, and compares their total size with the free space
 * before it writes. It then works relative to open folder descriptors, filling a temporary file
 * for each entry and renaming it once the data is complete.
 */
#include "platform/zip/entries.h"

#include <zip.h>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <system_error>

#include "runtime/file_make.h"

namespace fs = std::filesystem;

namespace plat::zip {

namespace {

zip_t* Z(void* h) { return static_cast<zip_t*>(h); }

// The text belongs to the archive handle, so call this before the handle is closed or discarded.
std::string LibError(zip_t* z) { return z ? zip_strerror(z) : "unknown zip error"; }

// A failed zip_open leaves no handle to ask, only a code. The message is copied out before
// zip_error_fini, which may release it.
std::string OpenErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string s = zip_error_strerror(&e);
  zip_error_fini(&e);
  return s;
}

// Splits at either kind of slash and keeps empty parts: "a//b/" gives "a", "", "b", "". Callers
// that take raw entry names must deal with the empty ones.
std::vector<std::string> SplitSlash(const std::string& name) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : name) {
    if (c == '/' || c == '\\') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// Packs local time with the date in the high 16 bits and the time in the low ones. 2024-03-15
// 10:30:21 gives the date (44 << 9) | (3 << 5) | 15 = 22639 and the time (10 << 11) | (30 << 5) |
// 10 = 21450; seconds are halved, so the odd one is lost. The format starts in 1980, so earlier or
// unconvertible times become 1 January 1980, midnight.
std::uint32_t ToDosDateTime(time_t t) {
  struct tm tm {};
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) return (0u << 25) | (1u << 21) | (1u << 16);
  std::uint32_t date = (static_cast<std::uint32_t>(tm.tm_year - 80) << 9) |
                       (static_cast<std::uint32_t>(tm.tm_mon + 1) << 5) | static_cast<std::uint32_t>(tm.tm_mday);
  std::uint32_t time = (static_cast<std::uint32_t>(tm.tm_hour) << 11) |
                       (static_cast<std::uint32_t>(tm.tm_min) << 5) | static_cast<std::uint32_t>(tm.tm_sec / 2);
  return (date << 16) | time;
}

// A suffix may still collide with an existing name, so the callers create their files exclusively.
// The 36 leaves out the terminating null of kChars.
std::string RandomSuffix() {
  static std::mt19937_64 rng{std::random_device{}()};
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  for (int i = 0; i < 10; ++i) s += kChars[rng() % 36];
  return s;
}

// Sole owner of a descriptor, with -1 for none. A move leaves -1 behind, so a descriptor is closed
// once; assigning an empty Fd closes the current one early.
struct Fd {
  int fd = -1;
  explicit Fd(int f = -1) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      if (fd >= 0) ::close(fd);
      fd = o.fd;
      o.fd = -1;
    }
    return *this;
  }
};

// write may accept just part of the data, so the loop advances by what was taken. An interrupted
// call is retried; on false, errno still holds the cause for the caller's message.
bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- writing

Writer::~Writer() { Discard(); }

// Can be called in any state, and twice in a row. The temporary file may not exist yet, since
// libzip writes at close, so a failed removal is ignored.
void Writer::Discard() {
  if (handle_) {
    zip_discard(Z(handle_));
    handle_ = nullptr;
  }
  if (!part_.empty()) {
    std::error_code ec;
    fs::remove(part_, ec);
    part_.clear();
  }
  names_.clear();
  count_ = 0;
}

bool Writer::Open(const std::string& archive, std::string& error) {
  // An archive still open from an earlier call is dropped, not committed.
  Discard();
  error.clear();
  archive_ = archive;
  // The temporary name sits beside the archive, which keeps Commit's rename within one folder.
  part_ = archive + "." + RandomSuffix() + ".part";
  int zerr = 0;
  zip_t* z = zip_open(part_.c_str(), ZIP_CREATE | ZIP_EXCL, &zerr);
  if (!z) {
    error = "cannot create " + archive + ": " + OpenErrorText(zerr);
    // Forget the name: with ZIP_EXCL the failure can mean that someone else's file has it, and
    // Discard would delete that file.
    part_.clear();
    return false;
  }
  handle_ = z;
  return true;
}

// Registers the file without reading its contents: libzip does that when Commit closes the
// archive, so the file has to stay in place until then. The checks here report a missing or
// unreadable file early, by its path.
bool Writer::AddFile(const std::string& path, const std::string& stored_name, Method method, std::string& error) {
  error.clear();
  if (!handle_) {
    error = "no archive open";
    return false;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "cannot find file " + path;
    return false;
  }
  if (::access(path.c_str(), R_OK) != 0) {
    error = "cannot open file " + path;
    return false;
  }
  if (std::find(names_.begin(), names_.end(), stored_name) != names_.end()) {
    error = "duplicate name " + stored_name;
    return false;
  }
  zip_t* z = Z(handle_);
  zip_source_t* src = zip_source_file(z, path.c_str(), 0, -1);
  zip_int64_t idx = src ? zip_file_add(z, stored_name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
  if (idx < 0) {
    // zip_file_add takes over the source only when it succeeds; after a failure it is still ours
    // to free.
    if (src) zip_source_free(src);
    error = "cannot add " + path + ": " + LibError(z);
    return false;
  }
  zip_uint64_t u = static_cast<zip_uint64_t>(idx);
  zip_set_file_compression(z, u, method == Method::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  // Unix mode bits go in the upper half of the attributes: a regular file with mode 0644 is
  // 0x81A4, stored as 0x81A40000. ListEntries shifts them back down.
  zip_file_set_external_attributes(z, u, 0, ZIP_OPSYS_UNIX,
                                   static_cast<zip_uint32_t>(st.st_mode & 0xffff) << 16);
  zip_file_set_mtime(z, u, st.st_mtime, 0);
  names_.push_back(stored_name);
  ++count_;
  return true;
}

bool Writer::AddData(const std::string& stored_name, const std::string& data, Method method, std::string& error) {
  error.clear();
  if (!handle_) {
    error = "no archive open";
    return false;
  }
  if (std::find(names_.begin(), names_.end(), stored_name) != names_.end()) {
    error = "duplicate name " + stored_name;
    return false;
  }
  zip_t* z = Z(handle_);
  // libzip keeps the pointer until the archive is closed; hand it its own copy.
  // An empty entry gets none: libzip drops an empty buffer without freeing it.
  void* copy = nullptr;
  if (!data.empty()) {
    copy = std::malloc(data.size());
    if (!copy) {
      error = "out of memory";
      return false;
    }
    std::memcpy(copy, data.data(), data.size());
  }
  zip_source_t* src = zip_source_buffer(z, copy, data.size(), 1);
  // The final 1 above makes libzip free the buffer with the source, which is why it comes from
  // malloc. Only when no source was made does the copy still belong to this method.
  if (!src) std::free(copy);
  zip_int64_t idx = src ? zip_file_add(z, stored_name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
  if (idx < 0) {
    if (src) zip_source_free(src);
    error = "cannot add " + stored_name + ": " + LibError(z);
    return false;
  }
  zip_uint64_t u = static_cast<zip_uint64_t>(idx);
  zip_set_file_compression(z, u, method == Method::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  zip_file_set_external_attributes(z, u, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(S_IFREG | 0644) << 16);
  names_.push_back(stored_name);
  ++count_;
  return true;
}

// Finishes the temporary file, then moves it onto the archive's name. A failure in either step
// discards the added entries, so a retry has to begin with Open.
bool Writer::Commit(std::string& error) {
  error.clear();
  if (!handle_) {
    error = "no archive open";
    return false;
  }
  zip_t* z = Z(handle_);
  if (count_ == 0) {
    // libzip writes no file for an empty archive; write the bare end record.
    zip_discard(z);
    handle_ = nullptr;
    static const unsigned char kEmpty[22] = {0x50, 0x4b, 0x05, 0x06};
    const int fd = rt::make_new_file(part_, O_WRONLY);
    bool ok = fd >= 0 && ::write(fd, kEmpty, sizeof kEmpty) == static_cast<ssize_t>(sizeof kEmpty);
    // close is checked as well, because some file systems report a failed write only there.
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
      error = "cannot write " + archive_;
      Discard();
      return false;
    }
  } else {
    // A failed zip_close leaves the handle valid, so LibError can still read it and Discard can
    // release it. After success the handle is gone and must not be used again.
    if (zip_close(z) != 0) {
      error = "cannot write " + archive_ + ": " + LibError(z);
      Discard();
      return false;
    }
    handle_ = nullptr;
  }
  std::error_code ec;
  // The rename replaces an existing archive in one step; until then the old one is untouched.
  fs::rename(part_, archive_, ec);
  if (ec) {
    error = "cannot write " + archive_ + ": " + ec.message();
    Discard();
    return false;
  }
  part_.clear();
  names_.clear();
  count_ = 0;
  return true;
}

// Works on the text of the paths alone, without looking at the disk or resolving links. With
// folders and base "/data", "/data/x/../y.txt" gives "y.txt", while "/etc/z" lies outside and
// gives "". Without folders the base is ignored.
std::string StoredName(const std::string& path, const std::string& base, bool with_folder) {
  fs::path p(path);
  if (!with_folder) return p.filename().string();
  std::error_code ec;
  fs::path rel = fs::path(path).lexically_normal().lexically_relative(fs::path(base).lexically_normal());
  std::string s = rel.generic_string();
  if (s.empty() || s == "." || s.rfind("..", 0) == 0) return "";
  return s;
}

// ---------------------------------------------------------------- listing

bool ListEntries(const std::string& archive, std::vector<EntryInfo>& entries, std::string& error) {
  entries.clear();
  error.clear();
  int zerr = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &zerr);
  if (!z) {
    error = "cannot open " + archive + ": " + OpenErrorText(zerr);
    return false;
  }
  zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_uint64_t u = static_cast<zip_uint64_t>(i);
    zip_stat_t sb;
    zip_stat_init(&sb);
    // Raw names are the stored bytes without conversion, so the later checks judge what the
    // archive really holds.
    if (zip_stat_index(z, u, ZIP_FL_ENC_RAW, &sb) != 0 || !(sb.valid & ZIP_STAT_NAME)) {
      error = "cannot read entry " + std::to_string(i) + " of " + archive;
      zip_discard(z);
      // The list is all or nothing: one unreadable entry empties it.
      entries.clear();
      return false;
    }
    EntryInfo e;
    e.index = i;
    e.name = sb.name;
    // A field is copied only if libzip marks it valid; otherwise it keeps EntryInfo's initial
    // value.
    if (sb.valid & ZIP_STAT_SIZE) e.size = sb.size;
    if (sb.valid & ZIP_STAT_COMP_SIZE) e.compressed_size = sb.comp_size;
    if (sb.valid & ZIP_STAT_MTIME) e.dos_date_time = ToDosDateTime(sb.mtime);
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    // The upper half means a mode only for entries marked as Unix, and zero there means that none
    // was recorded.
    if (zip_file_get_external_attributes(z, u, 0, &opsys, &attr) == 0 && opsys == ZIP_OPSYS_UNIX &&
        (attr >> 16) != 0) {
      e.has_mode = true;
      e.mode = attr >> 16;
    }
    entries.push_back(std::move(e));
  }
  zip_discard(z);
  return true;
}

// ---------------------------------------------------------------- checks

std::string RefuseEntryName(const std::string& name, bool has_mode, std::uint32_t mode) {
  // An empty result accepts the name; any other text is the reason, which ExtractEntries puts into
  // its message.
  if (name.empty()) return "empty entry name";
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return "entry name with a control character";
  if (name[0] == '/' || name[0] == '\\') return "absolute entry name";
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return "entry name with a drive";
  // Whole components are compared, split at both slashes: "a\..\b" is refused, while "a..b"
  // passes.
  for (const std::string& part : SplitSlash(name))
    if (part == "..") return "entry name with a \"..\" component";
  if (has_mode && S_ISLNK(mode)) return "entry is a symbolic link";
  // Names such as "." or "./" have no component left that could name a file or folder.
  bool any = false;
  for (const std::string& part : SplitSlash(name))
    if (!part.empty() && part != ".") any = true;
  if (!any) return "empty entry name";
  return "";
}

// Rebuilds an accepted name with single forward slashes: "a\./b//c/" becomes "a/b/c". The trailing
// slash is lost, so callers must tell folders from the original name. A refused name gives ""; the
// link check is skipped here because no mode is passed.
std::string SafeRelativePath(const std::string& name) {
  if (!RefuseEntryName(name, false, 0).empty()) return "";
  std::string out;
  for (const std::string& part : SplitSlash(name)) {
    if (part.empty() || part == ".") continue;
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

// ---------------------------------------------------------------- extracting

namespace {

bool MaskMatches(const std::string& mask, const std::string& rel) {
  if (mask.empty()) return true;
  if (::fnmatch(mask.c_str(), rel.c_str(), 0) == 0) return true;
  std::string leaf = rel.substr(rel.find_last_of('/') == std::string::npos ? 0 : rel.find_last_of('/') + 1);
  return ::fnmatch(mask.c_str(), leaf.c_str(), 0) == 0;
}

// Opens (making when missing) each folder of `parts` below `base_fd`, one
// component at a time, refusing links and non-folders.
bool OpenFolderChain(int base_fd, const std::vector<std::string>& parts, Fd& out, std::string& why) {
  // Walk on a duplicate, so that the caller's descriptor stays open for the next entry. With no
  // parts, the duplicate itself is the result.
  Fd cur(::dup(base_fd));
  if (cur.fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  for (const std::string& part : parts) {
    // An existing name is accepted for now; the checks below decide whether it is a folder.
    if (::mkdirat(cur.fd, part.c_str(), 0777) != 0 && errno != EEXIST) {
      why = "cannot create folder " + part + ": " + std::strerror(errno);
      return false;
    }
    struct stat st {};
    if (::fstatat(cur.fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      why = "cannot create folder " + part + ": " + std::strerror(errno);
      return false;
    }
    if (S_ISLNK(st.st_mode)) {
      why = "folder " + part + " is a link";
      return false;
    }
    if (!S_ISDIR(st.st_mode)) {
      why = part + " is not a folder";
      return false;
    }
    // The name could be replaced after fstatat looked at it, so the open itself also refuses links
    // and non-folders.
    Fd next(::openat(cur.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.fd < 0) {
      why = "cannot open folder " + part + ": " + std::strerror(errno);
      return false;
    }
    // Closes the parent, so a deep path does not pile up descriptors.
    cur = std::move(next);
  }
  out = std::move(cur);
  return true;
}

}  // namespace

// Stops at the first failure or abort. Files finished by then stay on disk and are listed in
// written; ok is set only after the last chosen entry.
ExtractResult ExtractEntries(const std::string& archive, const std::string& base, const ExtractOptions& options) {
  ExtractResult r;
  // Marks a failure the callback is told about. Failing to open the archive or the base folder
  // sets just the error text.
  auto fail_item = [&](const std::string& name, const std::string& message) {
    r.item_failed = true;
    r.error = message;
    if (options.on_item_failure) options.on_item_failure(name, message);
  };
  std::vector<EntryInfo> entries;
  if (!ListEntries(archive, entries, r.error)) return r;
  Fd base_fd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (base_fd.fd < 0) {
    r.error = "cannot open folder " + base + ": " + std::strerror(errno);
    return r;
  }
  // Select and check every entry before anything is written.
  std::vector<std::pair<const EntryInfo*, std::string>> chosen;
  std::uint64_t total = 0;
  for (const EntryInfo& e : entries) {
    std::string why = RefuseEntryName(e.name, e.has_mode, e.mode);
    if (!why.empty()) {
      // A refused name is refused whatever the mask says: it may not be trusted to match.
      fail_item(e.name, "Cannot extract \"" + e.name + "\": " + why);
      return r;
    }
    std::string rel = SafeRelativePath(e.name);
    // Taken from the stored name, since SafeRelativePath has dropped the trailing slash.
    bool is_folder = !e.name.empty() && (e.name.back() == '/' || e.name.back() == '\\');
    if (!options.restore_paths) {
      if (is_folder) continue;
      // "a/b.txt" becomes "b.txt". Two entries with the same leaf then share a target, and the
      // later one meets the earlier as an existing file.
      rel = rel.substr(rel.find_last_of('/') == std::string::npos ? 0 : rel.find_last_of('/') + 1);
    }
    if (!MaskMatches(options.mask, rel)) continue;
    if (options.select && !options.select(e)) continue;
    // An unsigned sum that wraps comes out smaller than before; the total then stays at its
    // maximum, so the space check sees a huge need and not a small one.
    if (total + e.size < total) total = UINT64_MAX;
    else total += e.size;
    // The pointer refers into entries, which must not change while chosen is in use. The added
    // slash marks folders for the second loop.
    chosen.emplace_back(&e, is_folder ? rel + "/" : rel);
  }
  struct statvfs vfs {};
  if (::fstatvfs(base_fd.fd, &vfs) == 0) {
    // Blocks times block size can exceed 64 bits, hence the wider type. If the file system gives
    // no figures, the check is skipped.
    unsigned __int128 avail = static_cast<unsigned __int128>(vfs.f_bavail) * vfs.f_frsize;
    if (static_cast<unsigned __int128>(total) > avail) {
      fail_item("", "Not enough free space in " + base + " to extract " + archive);
      return r;
    }
  }

  int zerr = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &zerr);
  if (!z) {
    r.error = "cannot open " + archive + ": " + OpenErrorText(zerr);
    return r;
  }
  // At least 512 bytes: with an empty buffer zip_fread would return 0, which reads as the end of
  // the data.
  std::vector<char> buf(std::max<std::size_t>(options.block_size, 512));
  std::uint64_t done = 0;
  for (const auto& [e, rel_in] : chosen) {
    if (options.abort && *options.abort) {
      r.aborted = true;
      zip_discard(z);
      return r;
    }
    bool is_folder = !rel_in.empty() && rel_in.back() == '/';
    std::string rel = is_folder ? rel_in.substr(0, rel_in.size() - 1) : rel_in;
    std::vector<std::string> parts = SplitSlash(rel);
    std::string leaf = is_folder ? "" : parts.back();
    // For a file, parts now holds just its parent folders; for a folder entry they all get created
    // and nothing more is done.
    if (!is_folder) parts.pop_back();
    Fd dir;
    std::string why;
    if (!OpenFolderChain(base_fd.fd, parts, dir, why)) {
      fail_item(e->name, "Cannot extract \"" + e->name + "\": " + why);
      zip_discard(z);
      return r;
    }
    if (is_folder) continue;
    std::string target = (fs::path(base) / rel).string();
    struct stat st {};
    // Links are not followed, so a link at the target shows up as one and is refused below.
    bool exists = ::fstatat(dir.fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
      fail_item(e->name, "Cannot extract \"" + e->name + "\": the target is a link");
      zip_discard(z);
      return r;
    }
    if (exists && !S_ISREG(st.st_mode)) {
      fail_item(e->name, "Cannot extract \"" + e->name + "\": the target is not a file");
      zip_discard(z);
      return r;
    }
    // Without this callback an existing regular file is replaced without asking.
    if (exists && options.on_overwrite) {
      OverwriteAnswer a = options.on_overwrite(e->name, target);
      if (a == OverwriteAnswer::Abort) {
        r.aborted = true;
        zip_discard(z);
        return r;
      }
      if (a == OverwriteAnswer::No) {
        r.kept.push_back(target);
        // A kept file counts as done, so progress can still reach the total.
        done += e->size;
        continue;
      }
    }
    bool executable = e->has_mode && (e->mode & S_IXUSR) != 0;
    std::string tmp_name;
    Fd out;
    // A taken name is tried again with a new suffix, up to 20 times; any other error ends the loop
    // at once. The file is made in the target's own folder so that the final rename stays on one
    // file system.
    for (int attempt = 0; attempt < 20 && out.fd < 0; ++attempt) {
      tmp_name = ".kxunzip-" + RandomSuffix();
      // Of the stored mode only the owner's execute bit counts; the umask trims the rest as for
      // any new file.
      out = Fd(::openat(dir.fd, tmp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        executable ? 0777 : 0666));
      if (out.fd < 0 && errno != EEXIST) break;
    }
    if (out.fd < 0) {
      fail_item(e->name, "Cannot extract \"" + e->name + "\": cannot create a file in its folder: " +
                             std::strerror(errno));
      zip_discard(z);
      return r;
    }
    auto drop_tmp = [&] {
      ::unlinkat(dir.fd, tmp_name.c_str(), 0);
    };
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(e->index), 0);
    if (!f) {
      fail_item(e->name, "Cannot extract \"" + e->name + "\": " + LibError(z));
      drop_tmp();
      zip_discard(z);
      return r;
    }
    std::uint64_t got = 0;
    std::string bad;
    for (;;) {
      if (options.abort && *options.abort) {
        r.aborted = true;
        break;
      }
      zip_int64_t n = zip_fread(f, buf.data(), buf.size());
      if (n < 0) {
        bad = zip_error_strerror(zip_file_get_error(f));
        break;
      }
      if (n == 0) break;
      got += static_cast<std::uint64_t>(n);
      // Tested before the block is written, so the output never grows past the size counted in the
      // free space check.
      if (got > e->size) {
        bad = "its data exceed its recorded size";
        break;
      }
      if (!WriteAll(out.fd, buf.data(), static_cast<std::size_t>(n))) {
        bad = std::string("write failed: ") + std::strerror(errno);
        break;
      }
      done += static_cast<std::uint64_t>(n);
      if (options.on_progress) options.on_progress(done, total);
    }
    zip_fclose(f);
    if (bad.empty() && !r.aborted && got != e->size) bad = "its data are shorter than its recorded size";
    // Flush before the rename, so a late write error is caught while the old target still exists.
    if (bad.empty() && !r.aborted && ::fsync(out.fd) != 0) bad = std::string("write failed: ") + std::strerror(errno);
    if (r.aborted || !bad.empty()) {
      drop_tmp();
      zip_discard(z);
      if (!bad.empty()) fail_item(e->name, "Cannot extract \"" + e->name + "\": " + bad);
      return r;
    }
    // Closes the finished file before it gets its final name.
    out = Fd();
    if (::renameat(dir.fd, tmp_name.c_str(), dir.fd, leaf.c_str()) != 0) {
      // Taken before drop_tmp, whose unlinkat may change errno.
      std::string msg = std::strerror(errno);
      drop_tmp();
      fail_item(e->name, "Cannot extract \"" + e->name + "\": " + msg);
      zip_discard(z);
      return r;
    }
    r.written.push_back(target);
    r.written_names.push_back(e->name);
    // An empty file never reaches the call inside the loop, so this one reports it.
    if (options.on_progress) options.on_progress(done, total);
  }
  zip_discard(z);
  r.ok = true;
  return r;
}

}  // namespace plat::zip
