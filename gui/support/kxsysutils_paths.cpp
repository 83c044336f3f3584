/*
 * Joins, compares and rewrites paths as text, and asks the file system what exists under a name.
 * The text functions rest on the delimiter helpers of the strings unit and drop the long-path
 * prefix before testing or comparing. The existence tests try stat or lstat first and then a
 * wildcard lookup in winext; expansion, searching and folder creation build on those tests. The
 * one shared state is the folder set by NeverRemakeFolder, which ForceDirectories consults, so it
 * must be set before the calls it is to restrain.
 */
#include "gui/support/kxsysutils_paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "gui/support/kxsysutils_strings.h"
#include "gui/support/winext.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;

namespace kxsysutils {
namespace {

const std::string kLfnPrefix = "\\\\?\\";

}  // namespace

// A path shorter than the prefix is simply unequal, as compare clamps the length to what is there.
bool IsLFNPath(const std::string& Path) { return Path.compare(0, kLfnPrefix.size(), kLfnPrefix) == 0; }

std::int32_t LFNPathStartPos(const std::string& Path) { return IsLFNPath(Path) ? 5 : 1; }

// The start position counts from 1, so 5 becomes offset 4, just behind the four prefix characters,
// and 1 becomes offset 0.
std::string ExcludeLFNPathPrefix(const std::string& Path) { return Path.substr(LFNPathStartPos(Path) - 1); }

bool IsRelativePath(const std::string& Path) {
  std::string p = ExcludeLFNPathPrefix(Path);
  return p.empty() || p[0] != '/';
}

std::string JoinPath(const std::vector<std::string>& Parts, char Delim) {
  std::string result;
  for (std::size_t i = 0; i < Parts.size(); ++i) {
    if (i == 0 && Delim == '/' && !Parts[0].empty() && Parts[0][0] == '/') {
      // Handled apart because the general step strips leading delimiters and would make an
      // absolute path relative.
      result = "/" + ExcludeLeadingPathDelimiter(Parts[0], Delim);
      continue;
    }
    // Empty text gets no delimiter, so {"", "b"} gives "b", while {"/a/", "/b"} goes from "/a/" to
    // "/a/b". The text built so far also loses blanks at its ends here.
    result = IncludeTrailingPathDelimiter(result, Delim) + ExcludeLeadingPathDelimiter(Parts[i], Delim);
  }
  return result;
}

std::string JoinPath(const std::string& Part1, const std::string& Part2, char Delim) {
  return JoinPath(std::vector<std::string>{Part1, Part2}, Delim);
}

std::string MakeFullFileName(const std::string& Dir, const std::string& FileName) {
  return IncludeTrailingPathDelimiter(Dir, '/') + ExcludeLeadingPathDelimiter(FileName, '/');
}

std::string MakeFullFileName(const std::vector<std::string>& Parts) { return JoinPath(Parts, '/'); }

std::string ExtractFilePathNoSlash(const std::string& FileName) { return NoSlash(rtl::ExtractFilePath(FileName)); }

bool FileNameIsDotDir(const std::string& Name) { return Name == "." || Name == ".."; }

std::string ExpandRelativePath(const std::string& Dir, const std::string& FileName) {
  fs::path base;
  if (!Dir.empty()) {
    // Expanding a name can therefore create Dir, even when FileName is absolute and Dir plays no
    // part in the result. The second test notices a folder that could not be made and leaves base
    // empty for the fallback.
    if (!DirectoryExists(Dir)) ForceDirectories(Dir);
    if (DirectoryExists(Dir)) base = fs::absolute(Dir);
  }
  if (base.empty()) base = fs::current_path();
  fs::path p = fs::path(FileName).is_absolute() ? fs::path(FileName) : base / FileName;
  // Normalising works on the text alone: "/a/b" with "../c" gives "/a/c", even if "b" is a
  // symbolic link to somewhere else.
  std::string s = p.lexically_normal().string();
  // A trailing "/." or "/.." leaves a trailing "/" that names the folder.
  if (s.size() > 1 && s.back() == '/' && !(FileName.size() && FileName.back() == '/')) s.pop_back();
  return s;
}

std::string MakeFullPathName(const std::string& Dir, const std::string& FileName) {
  if (!IsRelativePath(FileName)) return FileName;
  if (!rtl::ExtractFilePath(FileName).empty()) return ExpandRelativePath(Dir, FileName);
  // Dir is used as it stands, so a relative Dir gives a relative result here, and it is not
  // created.
  return JoinPath({Dir, FileName}, '/');
}

bool PathStartsWith(const std::string& Path, const std::string& Root) {
  // The closing "/" on both sides stops "/a/bc" from counting as inside "/a/b", yet lets a folder
  // count as inside itself.
  std::string p = IncludeTrailingPathDelimiter(ExcludeLFNPathPrefix(Path), '/');
  std::string r = IncludeTrailingPathDelimiter(ExcludeLFNPathPrefix(Root), '/');
  return p.compare(0, r.size(), r) == 0;
}

std::string FixPathStart(const std::string& Path, const std::string& OldRoot, const std::string& NewRoot) {
  std::string result = Path;
  if (Path.empty()) return result;
  if (IsRelativePath(Path)) {
    result = JoinPath({NewRoot, ExcludeLFNPathPrefix(Path)}, '/');
  } else if (OldRoot != NewRoot && PathStartsWith(Path, OldRoot)) {
    // Moving "/old/x" from "/old" to "/new" cuts off four characters and joins "/x" to give
    // "/new/x". The size test covers a Path that is the root itself, also when OldRoot has an
    // extra trailing "/", where substr would start past the end and throw.
    result = JoinPath({NewRoot, Path.size() > OldRoot.size() ? Path.substr(OldRoot.size()) : std::string()}, '/');
  }
  // Joining an empty rest leaves "/new/"; the slash goes again if Path had none, but a lone "/" is
  // kept.
  if (Path.back() != '/' && !result.empty() && result.back() == '/') {
    while (result.size() > 1 && result.back() == '/') result.pop_back();
  }
  return result;
}

std::string MinimizeFileName(const std::string& FileName, std::int32_t MaxLen) {
  if (static_cast<std::int64_t>(FileName.size()) <= MaxLen) return FileName;
  std::vector<std::string> parts;
  std::size_t b = 0;
  while (true) {
    std::size_t e = FileName.find('/', b);
    parts.push_back(FileName.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) break;
    b = e + 1;
  }
  // Parts emptied by shortening show as "..."; parts empty from the start do
  // too once the result is rebuilt, except in the first place.
  auto rebuild = [&]() {
    std::string r;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (!parts[i].empty()) {
        if (!r.empty() || i > 0) r += '/';
        r += parts[i];
      } else if (i > 0 && (!parts[i - 1].empty() || i == 1)) {  // the root counts as shown
        // Neighbouring emptied parts share one "...", because a part whose predecessor is also
        // empty adds nothing.
        r += "/...";
      }
    }
    return r;
  };
  std::string result = FileName;
  while (static_cast<std::int64_t>(result.size()) > MaxLen) {
    std::size_t best = 0, best_len = 0;
    // The first and last parts are never candidates, so the file name survives and the result may
    // stay longer than MaxLen. Lengths are in bytes, and the first of equally long parts goes
    // first. With MaxLen 18, "/home/user/docs/a.txt" (21) becomes "/.../user/docs/a.txt" (20) and
    // then "/.../docs/a.txt" (15).
    for (std::size_t i = 1; i + 1 < parts.size(); ++i)
      if (parts[i].size() > best_len) best = i, best_len = parts[i].size();
    if (best_len == 0) break;
    parts[best].clear();
    result = rebuild();
  }
  return result;
}

std::int32_t DriveCharNo(char Letter) { return winext::SysDriveCharNo(Letter); }
char GetDriveLetter(const std::string& Path) { return winext::SysGetDriveLetter(Path); }
bool DriveNotUnAvailable(char Letter) { return winext::SysDriveNotUnAvailable(Letter); }

bool FileExistsWC(const std::string& FileName) { return !FileName.empty() && winext::SysFileExistsWC(FileName); }

bool DirectoryExistsWC(const std::string& Dir) { return !Dir.empty() && winext::SysDirectoryExistsWC(Dir); }

bool FileExists(const std::string& FileName, bool FollowLink) {
  if (FileName.empty()) return false;
  if (!DriveNotUnAvailable(GetDriveLetter(FileName))) return false;
  struct stat sb {};
  int rc = FollowLink ? stat(FileName.c_str(), &sb) : lstat(FileName.c_str(), &sb);
  // Without FollowLink a symbolic link to a folder passes as a file, since lstat describes the
  // link itself.
  if (rc == 0 && !S_ISDIR(sb.st_mode)) return true;
  return FileExistsWC(FileName);
}

bool DirectoryExists(const std::string& Dir, bool FollowLink) {
  if (Dir.empty()) return false;
  if (!DriveNotUnAvailable(GetDriveLetter(Dir))) return false;
  struct stat sb {};
  int rc = FollowLink ? stat(Dir.c_str(), &sb) : lstat(Dir.c_str(), &sb);
  if (rc == 0 && S_ISDIR(sb.st_mode)) return true;
  return DirectoryExistsWC(Dir);
}

bool DirectoryWriteable(const std::string& Dir, bool FollowLink) {
  return DirectoryExists(Dir, FollowLink) && winext::SysDirectoryWriteable(Dir);
}

std::string FileSearch(const std::string& Name, const std::string& DirList) {
  std::string result;
  if (FileExists(Name)) {
    result = Name;
  } else {
    std::size_t b = 0;
    while (b <= DirList.size()) {
      std::size_t e = DirList.find_first_of(":;", b);
      std::string dir = DirList.substr(b, e == std::string::npos ? std::string::npos : e - b);
      // Empty entries, as in "/a::/b", are skipped and do not stand for the current folder.
      if (!dir.empty()) {
        std::string cand = dir.back() == '/' ? dir + Name : dir + "/" + Name;
        if (FileExists(cand)) {
          result = cand;
          break;
        }
      }
      if (e == std::string::npos) break;
      b = e + 1;
    }
  }
  // Only a bare name is made absolute; a hit with a folder part, even a relative one, is returned
  // as found.
  if (!result.empty() && rtl::ExtractFilePath(result).empty())
    result = JoinPath({plat::sys::current_folder(), result}, '/');
  return result;
}

namespace {
std::string& NeverRemade() {
  static std::string folder;
  return folder;
}
}  // namespace

// Stored without its trailing slash because ForceDirectories appends one for its comparison. An
// empty Folder lifts the restriction.
void NeverRemakeFolder(const std::string& Folder) { NeverRemade() = NoSlash(Folder); }

bool ForceDirectories(const std::string& Dir) {
  if (Dir.empty()) return false;
  // With "/data/keep" registered and gone, "/data/keep/x" is refused but "/data/keeper" is not.
  // The match is on text, so Dir must be spelled as the folder was registered.
  if (const std::string& kept = NeverRemade();
      !kept.empty() && (Dir == kept || Dir.rfind(kept + "/", 0) == 0) && !DirectoryExists(kept))
    return false;
  std::error_code ec;
  fs::create_directories(Dir, ec);
  // The error code is ignored; what counts is whether the folder is there now, so an existing one
  // is a success.
  return DirectoryExists(Dir);
}

bool ForceFileDirectories(const std::string& FileName) {
  // Expanding first gives a bare name the current folder as its parent; its own folder part would
  // be empty, which ForceDirectories rejects.
  return ForceDirectories(ExtractFilePathNoSlash(ExpandRelativePath("", FileName)));
}

}  // namespace kxsysutils
