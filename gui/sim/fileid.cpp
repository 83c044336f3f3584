// File-id entries: a file's name with its last-write time and size, as the
// run records and the archives keep them, and the helpers that read, write
// and compare them.
#include "gui/sim/fileid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "gui/support/caseresolve.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

namespace {

// 100-ns ticks between 1601-01-01 and 1970-01-01 (UTC).
constexpr std::int64_t kTicksTo1970 = 116444736000000000LL;
// 100-ns ticks between 1601-01-01 and 10000-01-01 (UTC).
constexpr std::int64_t kTicksTo10000 = 2650467744000000000LL;

std::string Int32Text(std::uint32_t half) { return std::to_string(static_cast<std::int32_t>(half)); }

// Two 32-bit integers separated by the first blank, which must not be the
// first character; false otherwise.
bool TwoHalves(const std::string& Text, std::int32_t& Low, std::int32_t& High) {
  const std::size_t b = Text.find(' ');
  if (b == std::string::npos || b == 0) return false;
  return rtl::TryStrToInt(Text.substr(0, b), Low) && rtl::TryStrToInt(Text.substr(b + 1), High);
}

TFileTime TicksToFileTime(std::int64_t ticks) {
  const auto u = static_cast<std::uint64_t>(ticks);
  return {static_cast<std::uint32_t>(u & 0xFFFFFFFFu), static_cast<std::uint32_t>(u >> 32)};
}
std::int64_t FileTimeToTicks(const TFileTime& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

std::string LowerShortName(const std::string& Name) {
  const std::size_t s = Name.find_last_of("/\\");
  return rtl::LowerCase(s == std::string::npos ? Name : Name.substr(s + 1));
}

}  // namespace

// ---- Time and size strings --------------------------------------------------------------

std::string ZTFileTimeToFileTimeString(const TFileTime& T) {
  return Int32Text(T.dwLowDateTime) + " " + Int32Text(T.dwHighDateTime);
}

TFileTime ZTFileTimeStringToFileTime(const std::string& Text) {
  std::int32_t lo = 0, hi = 0;
  if (!TwoHalves(Text, lo, hi)) return {};
  return {static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(hi)};
}

std::string ZTFileSizeToFileSizeString(const TFileSize32& S) {
  return std::to_string(S.Low) + " " + std::to_string(S.High);
}

TFileSize32 ZTFileSizeStringToFileSize(const std::string& Text) {
  TFileSize32 s;
  if (!TwoHalves(Text, s.Low, s.High)) ZTImpossibleFileSize(s);
  return s;
}

void ZTImpossibleFileSize(TFileSize32& S) { S.Low = S.High = -1; }

std::string ZTSystemTimeToString() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t ticks = kTicksTo1970 + static_cast<std::int64_t>(now.tv_sec) * 10000000 + now.tv_nsec / 100;
  return ZTFileTimeToFileTimeString(TicksToFileTime(ticks));
}

double DateTimeFromFileTime(const TFileTime& Time) {
  // Times of a damaged record can lie anywhere: only those of the years 1601
  // to 9999 are times at all (and keep the arithmetic below in range).
  const std::int64_t ticks = FileTimeToTicks(Time);
  if (ticks < 0 || ticks >= kTicksTo10000) return 0;
  const std::int64_t rel = ticks - kTicksTo1970;
  std::int64_t secs = rel / 10000000, rest = rel % 10000000;
  if (rest < 0) {
    --secs;
    rest += 10000000;
  }
  const time_t t = static_cast<time_t>(secs);
  tm local{};
  if (!localtime_r(&t, &local)) return 0;
  rtl::TDateTime d = 0, tod = 0;
  if (!rtl::TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, d)) return 0;
  if (!rtl::TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(rest / 10000),
                          tod))
    return 0;
  return d >= 0 ? d + tod : d - tod;
}

std::int32_t SizeFromFileSize(const TFileSize32& S) { return S.High != 0 ? -1 : S.Low; }

double GetDateTimeFromFileTimeString(const std::string& Text) {
  return DateTimeFromFileTime(ZTFileTimeStringToFileTime(Text));
}

std::int32_t GetFileSizeFromFileSizeString(const std::string& Text) {
  return SizeFromFileSize(ZTFileSizeStringToFileSize(Text));
}

// ---- File-id entries --------------------------------------------------------------------

namespace {

struct TFileIdMemoState {
  struct id {
    bool found = false;
    bool folder = false;   // found as a folder
    TFileTime time;
    TFileSize32 size;
  };
  // A folder of absolute file names, opened once (fd -1: it could not be,
  // and its files are looked at by their full names).
  struct folder {
    std::string name;
    int fd = -1;
  };
  // Folders opened at most: a walk names a handful; past that the files
  // are looked at by their full names.
  static constexpr std::size_t kMaxFolders = 64;

  TFileIdMemoState();
  TFileIdMemoState(const TFileIdMemoState&) = delete;
  TFileIdMemoState& operator=(const TFileIdMemoState&) = delete;
  ~TFileIdMemoState() {
    for (const folder& f : folders)
      if (f.fd >= 0) ::close(f.fd);
  }

  std::unordered_map<std::string, id> ids;
  std::unordered_map<std::string, bool> answers;
  std::unordered_map<std::string, std::vector<std::string>> lists;
  std::unordered_map<std::string, std::pair<bool, std::vector<std::string>>> madeLists;
  std::vector<folder> folders;
  std::size_t lastFolder = 0;  // the folder found last (files come folder by folder)
  // Each name's case resolved once while the memo lives, its look at an
  // exact name being this memo's look at that file.
  kxsysutils::TNameCaseMemo names;
};
TFileIdMemoState* fileIdMemo = nullptr;

}  // namespace

TFileIdMemo::TFileIdMemo() {
  if (fileIdMemo) return;
  fileIdMemo = new TFileIdMemoState;
  FOuter = true;
}

TFileIdMemo::~TFileIdMemo() {
  if (!FOuter) return;
  delete fileIdMemo;
  fileIdMemo = nullptr;
}

bool TFileIdMemo::Remembered(const std::string& Key, bool (*Work)()) {
  if (!fileIdMemo) return Work();
  auto it = fileIdMemo->answers.find(Key);
  if (it == fileIdMemo->answers.end()) it = fileIdMemo->answers.emplace(Key, Work()).first;
  return it->second;
}

std::vector<std::string> TFileIdMemo::RememberedList(const std::string& Key,
                                                     std::vector<std::string> (*Work)(const std::string&)) {
  if (!fileIdMemo) return Work(Key);
  auto it = fileIdMemo->lists.find(Key);
  if (it == fileIdMemo->lists.end()) it = fileIdMemo->lists.emplace(Key, Work(Key)).first;
  return it->second;
}

bool TFileIdMemo::RememberedList(const std::string& Key, std::vector<std::string>& List,
                                 bool (*Work)(const std::string&, std::vector<std::string>&)) {
  if (!fileIdMemo) {
    List.clear();
    return Work(Key, List);
  }
  auto it = fileIdMemo->madeLists.find(Key);
  if (it == fileIdMemo->madeLists.end()) {
    std::pair<bool, std::vector<std::string>> made;
    made.first = Work(Key, made.second);
    it = fileIdMemo->madeLists.emplace(Key, std::move(made)).first;
  }
  List = it->second.second;
  return it->second.first;
}

namespace {

void FileIdFromStat(bool found, const struct stat& st, TFileTime& Time, TFileSize32& Size) {
  if (found) {
    Time = TicksToFileTime(kTicksTo1970 + static_cast<std::int64_t>(st.st_mtim.tv_sec) * 10000000 +
                           st.st_mtim.tv_nsec / 100);
    const auto n = static_cast<std::uint64_t>(st.st_size);
    Size.Low = static_cast<std::int32_t>(static_cast<std::uint32_t>(n & 0xFFFFFFFFu));
    Size.High = static_cast<std::int32_t>(static_cast<std::uint32_t>(n >> 32));
  } else {
    Time = {};
    ZTImpossibleFileSize(Size);
  }
}

// The descriptor of the file's folder that the memo keeps, with the short
// name to look up through it; -1 when the full name is to be used: a
// relative name, a name ending in "/", a folder that cannot be opened, or
// more folders than are kept. The kernel then walks the folder's path once
// per walk instead of once per file; through the folder the name means what
// it means in full (symbolic links followed, "." and ".." as they stand).
int FolderOf(TFileIdMemoState& M, const std::string& FileName, const char*& ShortName) {
  const std::size_t slash = FileName.rfind('/');
  if (FileName.empty() || FileName[0] != '/' || slash + 1 == FileName.size()) return -1;
  const std::string_view folder(FileName.data(), slash == 0 ? 1 : slash);
  std::size_t k = M.lastFolder;
  if (k >= M.folders.size() || M.folders[k].name != folder) {
    k = 0;
    while (k < M.folders.size() && M.folders[k].name != folder) ++k;
    if (k == M.folders.size()) {
      if (k == TFileIdMemoState::kMaxFolders) return -1;
      TFileIdMemoState::folder f;
      f.name = folder;
      f.fd = ::open(f.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      M.folders.push_back(std::move(f));
    }
    M.lastFolder = k;
  }
  ShortName = FileName.c_str() + slash + 1;
  return M.folders[k].fd;
}

// What stat says of the file, through its folder's descriptor.
bool StatThroughFolder(TFileIdMemoState& M, const std::string& FileName, struct stat& st) {
  const char* name = nullptr;
  const int fd = FolderOf(M, FileName, name);
  if (fd < 0) return ::stat(FileName.c_str(), &st) == 0;
  return ::fstatat(fd, name, &st, 0) == 0;
}

// The file's id while a memo lives: from the disk the first time it is
// asked for.
TFileIdMemoState::id& RememberedId(TFileIdMemoState& M, const std::string& FileName) {
  auto [it, added] = M.ids.try_emplace(FileName);
  TFileIdMemoState::id& id = it->second;
  if (added) {
    struct stat st {};
    id.found = StatThroughFolder(M, FileName, st);
    id.folder = id.found && S_ISDIR(st.st_mode);
    FileIdFromStat(id.found, st, id.time, id.size);
  }
  return id;
}

}  // namespace

bool FileIdNow(const std::string& FileName, TFileTime& Time, TFileSize32& Size) {
  if (fileIdMemo && !FileName.empty()) {
    const TFileIdMemoState::id& id = RememberedId(*fileIdMemo, FileName);
    Time = id.time;
    Size = id.size;
    return id.found;
  }
  struct stat st {};
  const bool found = !FileName.empty() && ::stat(FileName.c_str(), &st) == 0;
  FileIdFromStat(found, st, Time, Size);
  return found;
}

namespace {

// Whether stat finds the name: the memo's answer while one lives.
bool StatFinds(const std::string& FileName) {
  if (fileIdMemo && !FileName.empty()) return RememberedId(*fileIdMemo, FileName).found;
  struct stat st {};
  return ::stat(FileName.c_str(), &st) == 0;
}

}  // namespace

TFileIdMemoState::TFileIdMemoState() : names(StatFinds) { ids.reserve(4096); }

int OpenInWalk(const std::string& FileName, int Flags) {
  const char* name = nullptr;
  const int fd = fileIdMemo ? FolderOf(*fileIdMemo, FileName, name) : -1;
  if (fd < 0) return ::open(FileName.c_str(), Flags);
  return ::openat(fd, name, Flags);
}

bool FileExistsInWalk(const std::string& FileName) {
  if (fileIdMemo && !FileName.empty()) {
    const TFileIdMemoState::id& id = RememberedId(*fileIdMemo, FileName);
    if (id.found && !id.folder) return true;
  }
  return kxsysutils::FileExists(FileName);
}

bool GetAbsoluteFileIdAndSize(const std::string& FileName, std::string& TimeStr, std::string& SizeStr,
                              TFileTime& Time, TFileSize32& Size) {
  const bool found = FileIdNow(FileName, Time, Size);
  TimeStr = ZTFileTimeToFileTimeString(Time);
  SizeStr = ZTFileSizeToFileSizeString(Size);
  return found;
}

std::string FileIdOnIni(const std::string& FileName) {
  std::string t, s;
  TFileTime ft;
  TFileSize32 sz;
  GetAbsoluteFileIdAndSize(FileName, t, s, ft, sz);
  return t + " " + s + " " + FileName;
}

std::string ExtractFileNameFromIDPlusName(const std::string& Entry) {
  std::size_t p = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t b = Entry.find(' ', p);
    if (b == std::string::npos) return "xx.xx";
    p = b + 1;
  }
  return Entry.substr(p);
}

namespace {

// The four number words in front of an entry's name, each ended by one
// blank; false when there are fewer or one is empty.
bool EntryIdWords(const std::string& Entry, std::string_view (&Words)[4]) {
  std::size_t p = 0;
  for (std::string_view& w : Words) {
    const std::size_t b = Entry.find(' ', p);
    if (b == std::string::npos || b == p) return false;
    w = std::string_view(Entry).substr(p, b - p);
    p = b + 1;
  }
  return true;
}

}  // namespace

void EntryTimeAndSize(const std::string& Entry, TFileTime& Time, TFileSize32& Size) {
  std::string_view w[4];
  Time = {};
  ZTImpossibleFileSize(Size);
  if (!EntryIdWords(Entry, w)) return;
  std::int32_t lo = 0, hi = 0;
  if (rtl::TryStrToInt(w[0], lo) && rtl::TryStrToInt(w[1], hi))
    Time = {static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(hi)};
  TFileSize32 size;
  if (rtl::TryStrToInt(w[2], size.Low) && rtl::TryStrToInt(w[3], size.High)) Size = size;
}

void ExtractAbsoluteFileIdAndSizeFromFileIDPlusName(const std::string& Entry, std::string& TimeStr,
                                                    std::string& SizeStr, TFileTime& Time, TFileSize32& Size) {
  std::string_view w[4];
  if (EntryIdWords(Entry, w)) {
    TimeStr.assign(w[0]).append(1, ' ').append(w[1]);
    SizeStr.assign(w[2]).append(1, ' ').append(w[3]);
  } else {
    TimeStr = "0 0";
    SizeStr = "-1 -1";
  }
  EntryTimeAndSize(Entry, Time, Size);
}

bool ZTSetFileTimeForAFile(const std::string& FileName, const TFileTime& Time) {
  const std::int64_t rel = FileTimeToTicks(Time) - kTicksTo1970;
  std::int64_t secs = rel / 10000000, rest = rel % 10000000;
  if (rest < 0) {
    --secs;
    rest += 10000000;
  }
  timespec ts[2];
  ts[0].tv_sec = 0;
  ts[0].tv_nsec = UTIME_OMIT;
  ts[1].tv_sec = static_cast<time_t>(secs);
  ts[1].tv_nsec = static_cast<long>(rest * 100);
  return ::utimensat(AT_FDCWD, FileName.c_str(), ts, 0) == 0;
}

bool ChangeAbsoluteTimeOnFile(const std::string& FileName, const std::vector<std::string>& Entries) {
  const std::string mine = LowerShortName(FileName);
  for (const std::string& e : Entries) {
    if (LowerShortName(ExtractFileNameFromIDPlusName(e)) != mine) continue;
    std::string t, s;
    TFileTime ft;
    TFileSize32 sz;
    ExtractAbsoluteFileIdAndSizeFromFileIDPlusName(e, t, s, ft, sz);
    return ZTSetFileTimeForAFile(FileName, ft);
  }
  return false;
}

std::string ZTReplaceDir1(const std::string& Entry, const std::string& NewDir) {
  // The folder begins at a drive letter (entries made on Windows) or at the
  // root; the name keeps only its short name under the new folder.
  std::size_t start = std::string::npos;
  const std::size_t colon = Entry.find(':');
  if (colon != std::string::npos && colon > 0) {
    start = colon - 1;
  } else {
    const std::string name = ExtractFileNameFromIDPlusName(Entry);
    if (name != "xx.xx" && !name.empty() && name[0] == '/') start = Entry.size() - name.size();
  }
  if (start == std::string::npos) return Entry;
  const std::string path = Entry.substr(start);
  const std::size_t s = path.find_last_of("/\\");
  return Entry.substr(0, start) + kxsysutils::MakeFullFileName(NewDir, s == std::string::npos ? path : path.substr(s + 1));
}

std::string ChangeTimeDateSizeRecordNewFile(const std::string& Line, const std::string& NewFileName) {
  const std::size_t eq = Line.find('=');
  if (eq == std::string::npos) return Line;
  const std::string name = ExtractFileNameFromIDPlusName(Line.substr(eq + 1));
  const std::size_t at = name.empty() ? std::string::npos : Line.find(name);
  if (at == std::string::npos) return Line;
  return Line.substr(0, at) + NewFileName;
}

}  // namespace runeng
