/*
 * Deletes, copies, creates, compares and dates files for the kxutil callers. Deleting by pattern
 * first asks whether the folder is an owned one, then collects names with plain_matches and hands
 * each to DeleteFile. Temporary names come from CreateNumberedFile, which creates the file as it
 * picks the name and moves the caller's counter on. Sizes and dates rest on stat and give -1 on
 * failure, which the wrappers turn into their own failure values. Failures are told by return
 * value, in places with errno, which has to survive until the caller reads it; comparing two files
 * can also throw.
 */
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "gui/support/kxsysutils_fileio.h"
#include "gui/support/kxsysutils_files.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxsysutils_strings.h"
#include "gui/support/kxutil.h"
#include "gui/support/locdirs.h"
#include "gui/support/winext.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/process/process.h"
#include "platform/system/system.h"
#include "runtime/clock.h"
#include "runtime/file_make.h"

namespace fs = std::filesystem;

namespace kxutil {
namespace {

// Plain files of the folder that match the pattern; dot files count as hidden.
std::vector<std::string> plain_matches(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> out;
  std::error_code ec;
  // The calls with an error code do not throw: a folder that cannot be read gives an empty list.
  // An empty folder name stands for the current folder.
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (n.empty() || n[0] == '.') continue;
    // is_regular_file follows links, so a link to a plain file would pass without the second test.
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    if (fnmatch(pattern.c_str(), n.c_str(), 0) == 0) out.push_back(it->path().string());
  }
  return out;
}

// The result is local time, as SetFileDate expects it. tm counts years from 1900 and months from
// 0, and anything finer than a millisecond is dropped.
double to_date_time(const timespec& ts) {
  std::tm tm{};
  time_t t = ts.tv_sec;
  localtime_r(&t, &tm);
  return rtl::EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                             static_cast<int>(ts.tv_nsec / 1000000));
}

}  // namespace

bool DeleteFile(const std::string& FileName) {
  // The name goes, whatever it is: a link, dangling or not, is removed and
  // never followed.
  std::int64_t wait = 20;
  // Five tries, with waits of 20, 40, 80, 160 and 320 ms after them, about 620 ms in all before
  // giving up. A missing file goes through the same waits as one in use.
  for (;;) {
    if (rt::remove_file(FileName)) return true;
    int err = errno;
    rt::clocks().sleep_ms(wait);
    wait *= 2;
    // Sleeping may change errno, and KillFile reads it after a failure, so the error of the
    // removal is put back.
    errno = err;
    if (wait > 500) return false;
  }
}

bool KillFile(const std::string& FileName) {
  std::string copy = FileName;
  if (DeleteFile(copy)) return true;
  // A file that was not there counts as killed, since the caller wants it gone.
  return errno == ENOENT;
}

// Count is the number of files really removed; it is 0 when the folder is not an owned one.
void WildDelete(const std::string& Pattern, std::int32_t& Count) {
  Count = 0;
  std::string folder = rtl::ExtractFilePath(Pattern);
  std::string mask = rtl::ExtractFileName(Pattern);
  // A pattern without a folder part works on the current folder, so that is the one tested for
  // ownership.
  if (!plat::sys::inside_owned_folder(folder.empty() ? plat::sys::current_folder() : folder)) return;
  for (const std::string& f : plain_matches(folder, mask))
    if (DeleteFile(f)) ++Count;
}

void ClearDirectorySpecFiles(const std::string& Dir, const std::string& Pattern) {
  // A Dir without a slash is refused: a bare name would depend on the current folder.
  if (!kxsysutils::DirectoryExists(Dir) || Dir.find('/') == std::string::npos) return;
  if (!plat::sys::inside_owned_folder(Dir)) return;
  // The pattern names files of Dir only: a folder part ("../*", "sub/*")
  // would reach files the ownership test of Dir never looked at.
  if (Pattern.find('/') != std::string::npos) return;
  std::string full = kxsysutils::MakeFullFileName(Dir, Pattern);
  for (const std::string& f : plain_matches(rtl::ExtractFilePath(full), rtl::ExtractFileName(full))) DeleteFile(f);
}

// fnmatch reads the pattern literally, so it takes names that hold a dot. Subfolders, links and
// hidden files stay, as plain_matches passes over them.
void ClearDirectory(const std::string& Dir) { ClearDirectorySpecFiles(Dir, "*.*"); }

int FileCopy(const std::string& Source, const std::string& Target) { return kxsysutils::CopyFile(Source, Target); }

// The wait doubles after each failure, the last included: three tries wait 10, 20 and 40 ms. AMsg
// tells the last error. With ANumTries at 0 or below nothing is tried, and the result is false
// with AMsg as it was.
bool APIFileCopy(const std::string& Source, const std::string& Target, std::int32_t ANumTries, std::string& AMsg) {
  std::int64_t wait = 10;
  for (std::int32_t i = 0; i < ANumTries; ++i) {
    std::error_code ec;
    fs::copy_file(Source, Target, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
      AMsg.clear();
      return true;
    }
    AMsg = kxsysutils::GetSystemErrorMessage(ec.value());
    rt::clocks().sleep_ms(wait);
    wait *= 2;
  }
  return false;
}

// The file exists, empty, when its name is returned, and the caller has to remove it. A Counter of
// 0 gives tempfile.0 if that is free and leaves Counter at 1.
std::string GetTempFileName(std::int32_t& Counter) {
  std::string dir = winext::SysFindTempDir("");
  if (dir.empty() || !kxsysutils::DirectoryExists(dir)) return {};
  return CreateNumberedFile(kxsysutils::IncludeTrailingPathDelimiter(dir) + "tempfile.", "", Counter);
}

std::string MakeTempCopyFile(const std::string& FileName) {
  if (!kxsysutils::FileExists(FileName)) return {};
  std::int32_t counter = 0;
  std::string tmp = GetTempFileName(counter);
  if (tmp.empty()) return {};
  if (kxsysutils::CopyFile(FileName, tmp) == kxsysutils::kCopyOk) return tmp;
  // The empty file was already made to hold the name, so a failed copy must take it away again.
  unlink(tmp.c_str());
  return {};
}

std::string CreateNumberedFile(const std::string& Prefix, const std::string& Suffix, std::int32_t& Counter) {
  // Bounded: a folder in which nothing can be created gives up rather than
  // counting on for ever.
  for (int tries = 0; tries < 100000; ++tries) {
    std::string name = Prefix + std::to_string(Counter) + Suffix;
    ++Counter;
    int err = 0;
    int fd = plat::proc::create_new_file(name, err);
    if (fd >= 0) {
      close(fd);
      return name;
    }
    // Just a name already taken is worth another number; an error such as a missing folder would
    // come back for each one. Creating the file in the same step as testing the name keeps two
    // programs from getting the same one.
    if (err != EEXIST) return {};
  }
  return {};
}

bool CheckFileExists(const std::string& FileName) { return kxsysutils::FileExists(FileName); }

bool CheckDirectoryExists(const std::string& Dir) { return !Dir.empty() && kxsysutils::DirectoryExists(Dir); }

bool IsWriteableDirectory(const std::string& Dir) { return locdirs::IsWriteableDirectory(Dir); }

bool HideExt() { return false; }

// Found is a blank when nothing is wrong. The order of the list decides which character is
// reported, not its place in the name: "a|b*" gives the star.
bool FullFileNameContainsIllegalCharacter(const std::string& FileName, char& Found) {
  Found = ' ';
  for (char c : std::string("\\*?\"<>|")) {
    if (FileName.find(c) != std::string::npos) {
      Found = c;
      return true;
    }
  }
  return false;
}

bool SetFileDate(const std::string& FileName, double ADateTime) {
  int y, mo, d, h, mi, s, ms;
  rtl::DecodeDateTime(ADateTime, y, mo, d, h, mi, s, ms);
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // Lets mktime work out whether summer time holds on that date; a fixed 0 could shift the time by
  // an hour.
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  if (t == static_cast<time_t>(-1)) return false;
  timespec times[2];
  // The access time is set along with the modification time, both to the millisecond.
  times[0].tv_sec = times[1].tv_sec = t;
  times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(ms) * 1000000;
  return utimensat(AT_FDCWD, FileName.c_str(), times, 0) == 0;
}

double GetFileDateDouble(const std::string& FileName) {
  struct stat sb {};
  if (FileName.empty() || stat(FileName.c_str(), &sb) != 0) return -1;
  return to_date_time(sb.st_mtim);
}

std::string GetFileDate(const std::string& FileName) {
  double d = GetFileDateDouble(FileName);
  return d == -1 ? std::string("not found") : rtl::DateTimeToStr(d);
}

// The id is the modification date, so it changes when the file is written again; 0 means no file
// or no date.
double GetFileId(const std::string& FileName) {
  if (!kxsysutils::FileExists(FileName)) return 0;
  double d = GetFileDateDouble(FileName);
  return d == -1 ? 0 : d;
}

// The low halves count only when the high ones are equal: high 1, low 0 is later than high 0, low
// 4294967295. Equal times are not later.
bool SecondFileTimeIsLaterThanFirst(const TFileTime& First, const TFileTime& Second) {
  if (Second.dwHighDateTime != First.dwHighDateTime) return Second.dwHighDateTime > First.dwHighDateTime;
  return Second.dwLowDateTime > First.dwLowDateTime;
}

std::string KXDateTimeAsString(double ADateTime) {
  // This also covers the -1 that GetFileDateDouble gives for a missing file.
  if (ADateTime <= 0) return {};
  return rtl::FormatDateTime("dd-mmm-yyyy \"at\" hh:mm:ss", ADateTime);
}

std::uint32_t TextfileSize(const std::string& FileName) {
  std::int64_t s = GetFileSizeEx(FileName);
  // The largest 32-bit value stands for failure. Of a larger size the low 32 bits are returned:
  // 4294967301 bytes give 5.
  return s < 0 ? 4294967295u : static_cast<std::uint32_t>(s & 0xFFFFFFFF);
}

std::int64_t GetFileSizeEx(const std::string& FileName) {
  struct stat sb {};
  if (FileName.empty() || stat(FileName.c_str(), &sb) != 0) return -1;
  return static_cast<std::int64_t>(sb.st_size);
}

std::int64_t GetFileSize(const std::string& FileName) { return GetFileSizeEx(FileName); }

std::string GetCurDir() {
  // Cleared first, so that an error found there afterwards does not come from an earlier call.
  errno = 0;
  return plat::sys::current_folder();
}

bool AreFilesEqual(const std::string& File1, const std::string& File2) {
  if (!kxsysutils::FileExists(File1) || !kxsysutils::FileExists(File2)) return false;
  std::ifstream a(File1, std::ios::binary), b(File2, std::ios::binary);
  if (!a) throw rtl::EFOpenError("Cannot open file \"" + File1 + "\". " + kxsysutils::GetLastSystemErrorMessage());
  if (!b) throw rtl::EFOpenError("Cannot open file \"" + File2 + "\". " + kxsysutils::GetLastSystemErrorMessage());
  std::int64_t sa = GetFileSizeEx(File1), sb = GetFileSizeEx(File2);
  if (sa != sb) return false;
  // The block follows the file size between 8192 and 65536 bytes: 100 bytes use 8192, 20000 use
  // 20000, a megabyte uses 65536.
  std::size_t block = static_cast<std::size_t>(std::max<std::int64_t>(8192, std::min<std::int64_t>(sa, 65536)));
  std::vector<char> x(block), y(block);
  for (;;) {
    a.read(x.data(), static_cast<std::streamsize>(block));
    b.read(y.data(), static_cast<std::streamsize>(block));
    std::streamsize na = a.gcount(), nb = b.gcount();
    if (na != nb || std::memcmp(x.data(), y.data(), static_cast<std::size_t>(na)) != 0) return false;
    // A file that fills its blocks exactly needs one more read, which gets 0 bytes and sets the
    // end mark on both streams. If one stream stopped for another reason, the marks differ and the
    // files do not count as equal.
    if (na == 0 || !a || !b) return a.eof() == b.eof();
  }
}

// An empty AMsg is itself the sign of equality up to the last test, so it must be cleared first. A
// missing file is named here, where the other overload just returns false.
bool AreFilesEqual(const std::string& File1, const std::string& File2, std::string& AMsg) {
  AMsg.clear();
  if (!kxsysutils::FileExists(File1)) AMsg = "Cannot find file 1: " + File1;
  else if (!kxsysutils::FileExists(File2)) AMsg = "Cannot find file 2: " + File2;
  else if (!AreFilesEqual(File1, File2)) AMsg = "File: " + File1 + "\r\ndiffers from: " + File2;
  if (AMsg.empty()) return true;
  AMsg += "[AreFilesEqual]";
  return false;
}

}  // namespace kxutil
