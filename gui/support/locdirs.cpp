#include "gui/support/locdirs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "gui/support/kxsysutils_callbacks.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxsysutils_strings.h"
#include "gui/support/winext.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"
#include "runtime/file_make.h"
#include "runtime/regular_file.h"

namespace locdirs {
namespace {

const char* const kNames[16] = {"Named Folder",  "Windows Folder",     "TMP Folder",      "TEMP Folder",
                                "SYSTEMDRIVE",   "KXTEMP Folder",      "KXKEEP Folder",   "/tmp",
                                "KXDIR Folder",  "/opt/KX",            "Current Directory", "Application Folder",
                                "/",             "HOMEPATH Folder",    "User Folder",     "AppData Folder"};
const char* const kSources[16] = {"USER",      "API",          "%TMP%",  "%TEMP%", "%SYSTEMDRIVE%", "%KXTEMP%",
                                  "%KXKEEP%",  "CONST",        "%KXDIR%", "CONST", "API",           "API",
                                  "CONST",     "%HOMEDRIVE%%HOMEPATH%", "API", "API"};

std::string raw_folder(int kind, const std::string& name) {
  switch (kind) {
    case kNamedFolder: return name;
    case kWindowsFolder: return GetWinDir();
    case kTmpFolder: return GetEnvironment("TMP", "");
    case kTempFolder: return GetEnvironment("TEMP", "");
    case kSystemDrive: return GetEnvironment("SYSTEMDRIVE", "");
    case kKXTempFolder: return GetEnvironment("KXTEMP", "");
    case kKXKeepFolder: return GetEnvironment("KXKEEP", "");
    case kKXDirFolder: return GetEnvironment("KXDIR", "");
    case kConstTemp: {
      // The user's own runtime folder when the session has one.
      std::string r = GetEnvironment("XDG_RUNTIME_DIR", "");
      return !r.empty() && r[0] == '/' ? r : std::string(kNames[kind]);
    }
    case kConstKX:
    case kConstRoot: return kNames[kind];
    case kCurrentDir: return plat::sys::current_folder();
    case kAppFolder: return rtl::ExtractFilePath(plat::sys::program_file());
    case kHomePath: {
      std::string h = GetEnvironment("HOMEDRIVE", "") + GetEnvironment("HOMEPATH", "");
      return h.empty() ? GetEnvironment("HOME", "") : h;
    }
    case kUserFolder: return GetMyDocFolder();
    case kAppData: return GetAppData();
    default: return {};
  }
}

// Whether files can be made in FOLDER, checked without making one: a probe
// file would be left behind by a stop between its making and its removal,
// and two programs starting at once would remove each other's under one
// name. When not, the system's reason in *Error.
bool probe(const std::string& folder, int* Error = nullptr) {
  errno = 0;
  const bool ok = plat::sys::folder_writeable(folder);
  if (!ok && Error) *Error = errno != 0 ? errno : EACCES;
  return ok;
}

}  // namespace

std::string KindName(int kind) { return kind >= 0 && kind < 16 ? kNames[kind] : std::string(); }
std::string KindSource(int kind) { return kind >= 0 && kind < 16 ? kSources[kind] : std::string(); }

std::string GetEnvironment(const std::string& Name, const std::string& Default) {
  const char* v = std::getenv(Name.c_str());
  if (!v) return Default;
  std::string s = v;
  return s.size() > 2047 ? std::string() : s;
}

std::string GetMyDocFolder() { return plat::sys::documents_folder(); }
std::string GetAppData() { return plat::sys::config_folder(); }
std::string GetWinDir() { return winext::SysGetWinDir(); }

void AddLine(std::string& Report, const std::string& Line) {
  if (!Report.empty()) Report += "\r\n";
  Report += Line;
}

std::string rpad(const std::string& S, std::size_t N) { return S.size() >= N ? S : S + std::string(N - S.size(), ' '); }

std::string GetFolderString(int Kind, const std::string& Name) {
  if (Kind < 0 || Kind > 15) {
    kxsysutils::KXShowMsg("program error: unexpected case of sdt", 2, false, 0);
    return {};
  }
  std::string f = raw_folder(Kind, Name);
  if (f.empty()) return {};
  f = rtl::Trim(f);
  if (f != "/") f = kxsysutils::ExcludeTrailingPathDelimiter(f);
  f = rtl::Trim(f);
  if (f.empty()) return {};
  return kxsysutils::ExpandRelativePath("", f);
}

namespace {

// How the parts of a candidate's subfolder are taken.
enum class FolderRule {
  Plain,    // made as they are, taken as they are
  Private,  // the temporary folder's: the first part gets the user's id in a
            // folder others may write to, every part is made with mode 0700
            // and an existing part is taken only when it is a real folder of
            // this user that others cannot write to; else the next candidate
  Own,      // the keep folder's: parts are made with mode 0755 and an existing
            // one must be a real folder of this user that others cannot write
            // to; else the search ends, refused
};

// The subfolders PARTS under BASE, one below the other, checked (those that
// exist) or, with MAKE, made first with mode 0755: "" when each is a folder
// of the user's own and no one else can move BASE (or a folder above it)
// away under the program, else why not, naming it.
std::string own_folders(const std::string& base, const std::vector<std::string>& parts, bool make) {
  struct stat bs {};
  if (::stat(base.c_str(), &bs) == 0) {
    if (std::string why = plat::sys::path_change_problem(base); !why.empty()) {
      std::string dir = base == "/" ? std::string() : base;
      for (const std::string& part : parts) dir += "/" + part;
      return "the folder " + dir + " can be moved by others (" + why + ")";
    }
  }
  std::string path = base == "/" ? std::string() : base;
  for (const std::string& part : parts) {
    path += "/" + part;
    struct stat sb {};
    if (make && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
      return "cannot create the folder " + path + ": " + std::strerror(errno);
    if (!make && ::lstat(path.c_str(), &sb) != 0) return {};  // the rest is made later
    if (std::string why = plat::sys::private_folder_problem(path); !why.empty()) return why;
  }
  return {};
}

std::vector<std::string> parts_of(const std::string& sub) {
  std::vector<std::string> parts;
  for (std::size_t a = 0, b; a <= sub.size(); a = b + 1) {
    b = sub.find('/', a);
    if (b == std::string::npos) b = sub.size();
    if (b > a) parts.push_back(sub.substr(a, b - a));
  }
  return parts;
}

// The base of a keep folder candidate, made when missing: "" when it is a
// folder, else why not, naming it.
std::string own_base(const std::string& f) {
  struct stat sb {};
  if (::stat(f.c_str(), &sb) == 0) return S_ISDIR(sb.st_mode) ? std::string() : f + " is not a folder";
  std::error_code ec;
  std::filesystem::create_directories(f, ec);
  if (kxsysutils::DirectoryExists(f)) return {};
  return "cannot create the folder " + f + ": " + (ec ? ec.message() : std::string("it is not a folder"));
}

// A candidate passed over, and why, for the line that says so.
struct passed_over {
  std::string folder, why;
};

// The search of FindFirstLocation, by RULE.
bool find_location(const std::vector<int>& Kinds, const std::string& Name, const std::string& SubDir,
                   const std::string& ProbeFile, bool CheckNonASCII, bool CheckBlanks, std::int32_t MaxLength,
                   FolderRule Rule, std::string& Folder, std::string& Report, std::string* Refusal = nullptr,
                   std::vector<passed_over>* Passed = nullptr) {
  const bool Private = Rule == FolderRule::Private;
  Folder.clear();
  Report.clear();
  if (Refusal) Refusal->clear();
  if (Passed) Passed->clear();
  for (int kind : Kinds) {
    std::string f = GetFolderString(kind, Name);
    if (f.empty()) {
      AddLine(Report, KindName(kind) + " is not defined");
      continue;
    }
    AddLine(Report, KindName(kind) + " is set to " + f + (kxsysutils::DirectoryExists(f) ? " (exists)" : " (does not exist)"));
    if (kind != kKXTempFolder && kind != kKXKeepFolder) {
      bool non_ascii = false;
      for (unsigned char c : f) non_ascii |= c < 32 || c > 126;
      if (CheckNonASCII && non_ascii) {
        AddLine(Report, "Problem: directory name contained one or more non-ASCII characters");
        continue;
      }
      if (CheckBlanks && f.find(' ') != std::string::npos) {
        AddLine(Report, "Problem: directory name contained one or more spaces");
        continue;
      }
      if (MaxLength > 0 && static_cast<std::int64_t>(f.size()) > MaxLength) {
        AddLine(Report, "Problem: directory name is too long");
        continue;
      }
    }
    std::vector<std::string> parts;
    std::string sub = kxsysutils::ExcludeLeadingPathDelimiter(SubDir);
    if (Rule == FolderRule::Own) {
      parts = parts_of(sub);
      if (std::string why = own_folders(f, parts, false); !why.empty()) {
        AddLine(Report, "   Refused: " + why);
        if (Refusal) *Refusal = why;
        return false;
      }
    }
    if (Private) {
      parts = parts_of(sub);
      if (!parts.empty()) parts[0] = plat::sys::per_user_name(f, parts[0]);
      sub.clear();
      for (const std::string& p : parts) sub += (sub.empty() ? "" : "/") + p;
    }
    std::string dir = kxsysutils::IncludeTrailingPathDelimiter(f) + sub;
    std::string line = "   Subdirectory " + dir;
    std::string why;
    // A temporary folder whose names the job files cannot carry is passed
    // over before anything is made in it or beside it.
    if (Private) {
      if (std::string bad = TempFolderNameProblem(dir); !bad.empty()) {
        AddLine(Report, line + ": " + bad);
        AddLine(Report, "   Refused: " + bad);
        if (Passed) Passed->push_back({dir, bad});
        continue;
      }
    }
    if (kxsysutils::DirectoryExists(dir)) {
      AddLine(Report, line + " exists");
      if (Private && plat::sys::make_private_folders(f, parts, why).empty()) {
        AddLine(Report, "   Refused: " + why);
        if (Passed) Passed->push_back({dir, why});
        continue;
      }
    } else {
      AddLine(Report, line + " does not exist");
      // A candidate that does not exist yet is made first, as the whole path is without `Private`.
      std::string unusable;  // why the keep folder's base cannot be had
      bool made = Private ? (kxsysutils::DirectoryExists(f) || kxsysutils::ForceDirectories(f)) &&
                                !plat::sys::make_private_folders(f, parts, why).empty()
                  : Rule == FolderRule::Own
                      ? (unusable = own_base(f)).empty() && (why = own_folders(f, parts, true)).empty()
                      : kxsysutils::ForceDirectories(dir);
      if (made) {
        AddLine(Report, "   Created subdirectory " + dir);
      } else {
        if (!unusable.empty()) why = unusable;
        const bool refused = unusable.empty() && !why.empty() && why.rfind("cannot create", 0) != 0;
        if (!refused) {
          AddLine(Report, "   Could not create subdirectory " + dir);
        } else {
          AddLine(Report, "   Refused: " + why);
          // A keep folder of someone else's making ends the search, as
          // when it was there before.
          if (Rule == FolderRule::Own) {
            if (Refusal) *Refusal = why;
            return false;
          }
        }
        if (Passed && (refused || Rule == FolderRule::Own || Private))
          Passed->push_back({dir, why.empty() ? "it cannot be created" : why});
        continue;
      }
    }
    int error = 0;
    if (probe(dir, &error)) {
      AddLine(Report, "   Files such as " + ProbeFile + " can be made in subdirectory " + dir);
      Folder = dir;
      plat::sys::add_owned_folder(dir);
      return true;
    }
    AddLine(Report, "   Files such as " + ProbeFile + " cannot be made in subdirectory " + dir);
    if (Passed && Rule != FolderRule::Plain)
      Passed->push_back({dir, "cannot create a file in " + dir + ": " + std::strerror(error)});
  }
  return false;
}

// One line for each candidate passed over before FOLDER was taken (none
// taken, FOLDER empty: each named with why).
std::string passed_over_lines(const char* What, const std::vector<passed_over>& Passed, const std::string& Folder) {
  std::string lines;
  // Two candidates may name one folder (the documents folder is the home
  // when there is no desktop): it is named once.
  std::set<std::string> named;
  for (const passed_over& p : Passed) {
    if (!named.insert(p.folder).second) continue;
    AddLine(lines, std::string("The ") + What + " " + VisibleName(p.folder) + " cannot be used (" + p.why + ")" +
                       (Folder.empty() ? std::string(".") : ", so " + Folder + " is used."));
  }
  return lines;
}

}  // namespace

bool FindFirstLocation(const std::vector<int>& Kinds, const std::string& Name, const std::string& SubDir,
                       const std::string& ProbeFile, bool CheckNonASCII, bool CheckBlanks, std::int32_t MaxLength,
                       std::string& Folder, std::string& Report) {
  return find_location(Kinds, Name, SubDir, ProbeFile, CheckNonASCII, CheckBlanks, MaxLength, FolderRule::Plain,
                       Folder, Report);
}

bool GetKXKeepDir(const std::string& SubDir, const std::string& ProbeFile, std::string& Folder, std::string& Report,
                  bool& KXKEEPDefined, std::string* Refusal, std::string* PassedOver) {
  KXKEEPDefined = !GetFolderString(kKXKeepFolder, "").empty();
  std::string sub = SubDir.empty() ? std::string("KXKEEP") : "KXKEEP/" + SubDir;
  std::vector<passed_over> passed;
  const bool ok = find_location({kKXKeepFolder, kUserFolder, kHomePath, kConstRoot}, "", sub, ProbeFile, false, false,
                                0, FolderRule::Own, Folder, Report, Refusal, &passed);
  // None taken, each candidate is named with why, for the refusal to say.
  if (PassedOver) *PassedOver = passed_over_lines("keep folder", passed, ok ? Folder : std::string());
  return ok;
}

bool GetKXTempDir(const std::string& SubDir, const std::string& ProbeFile, std::string& Folder, std::string& Report,
                  bool& KXTEMPDefined, std::string* PassedOver) {
  KXTEMPDefined = !GetFolderString(kKXTempFolder, "").empty();
  std::string sub = SubDir.empty() ? std::string("KXTEMP") : "KXTEMP/" + SubDir;
  std::vector<passed_over> passed;
  // One rule for every candidate: its names must fit the job files
  // (TempFolderNameProblem), whatever variable gives it. The session's
  // runtime folder stands where /tmp stands without it: when it is refused,
  // /tmp is still tried, as it would be with the variable unset.
  const bool runtime = GetFolderString(kConstTemp, "") != KindName(kConstTemp);
  const bool ok = find_location({kKXTempFolder, kTmpFolder, kTempFolder, kConstTemp, kNamedFolder, kWindowsFolder},
                                runtime ? KindName(kConstTemp) : std::string(), sub, ProbeFile, false, false, 0,
                                FolderRule::Private, Folder, Report, nullptr, &passed);
  if (PassedOver) *PassedOver = passed_over_lines("temporary folder", passed, Folder);
  return ok;
}

TResult<> GetKXTempDir(const std::string& SubDir, const std::string& ProbeFile) {
  TResult<> r;
  std::string folder, report;
  bool defined = false;
  bool ok = GetKXTempDir(SubDir, ProbeFile.empty() ? std::string(kProbeFile) : ProbeFile, folder, report, defined);
  r.OK = ok;
  r.Code = 0;
  r.Msg = ok ? folder : report;
  return r;
}

char JobFileUnwritableCharacter(const std::string& Name) {
  for (char c : Name)
    if (c == '"' || c == '!' || c == ';' || static_cast<unsigned char>(c) < 32 || c == 127) return c;
  return 0;
}

std::string JobFileMarker(const std::string& Name) {
  std::string lower = Name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (const std::size_t at = lower.find("<cmf>"); at != std::string::npos) return Name.substr(at, 5);
  for (std::size_t at = Name.find("<p"); at != std::string::npos; at = Name.find("<p", at + 1))
    if (at + 3 < Name.size() && Name[at + 2] >= '0' && Name[at + 2] <= '9' && Name[at + 3] == '>')
      return Name.substr(at, 4);
  return {};
}

std::string VisibleName(const std::string& Name) {
  std::string r;
  for (char c : Name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u != 127) {
      r += c;
      continue;
    }
    r += '^';
    r += u == 127 ? '?' : static_cast<char>(u + 64);
  }
  return r;
}

std::string TempFolderNameProblem(const std::string& Folder) {
  if (const char c = JobFileUnwritableCharacter(Folder); c != 0)
    return "its name holds the character " + VisibleName(std::string(1, c)) + ", which cannot be written into a job file";
  if (const std::string m = JobFileMarker(Folder); !m.empty())
    return "its name holds " + m + ", which the model replaces in every name of a job file";
  if (Folder.size() + kTempFolderNameRoom > kModelNameLimit)
    return "its name is " + std::to_string(Folder.size()) + " characters long: the names of the files in it would be " +
           "longer than the " + std::to_string(kModelNameLimit) + " characters the model takes for a name";
  return {};
}

bool IsWriteableDirectory(const std::string& Dir) {
  std::string d = rtl::Trim(Dir);
  if (d.empty() || !kxsysutils::DirectoryExists(d)) return false;
  return probe(d);
}

std::string MakeSpecialFoldersList() {
  std::string list;
  for (int kind = 1; kind <= 15; ++kind) {
    std::string line = rpad(KindName(kind) + " (" + KindSource(kind) + ")", 22) + "\t";
    std::string f = GetFolderString(kind, "");
    if (f.empty()) {
      line += "UNDEFINED";
    } else {
      line += rpad(f, 17);
      if (kxsysutils::DirectoryExists(f))
        line += std::string("\t  Exists,") + (IsWriteableDirectory(f) ? " Writeable" : " Non-Writeable");
      else
        line += "\t  NonExistent";
    }
    list += line + "\r\n";
  }
  return list;
}

bool TKeepFolderWatch::Hold(const std::string& Folder) {
  Release();
  const int fd = ::open(Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat sb {};
  if (fd < 0 || ::fstat(fd, &sb) != 0) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  fd_ = fd;
  folder_ = Folder;
  dev_ = sb.st_dev;
  ino_ = sb.st_ino;
  return true;
}

void TKeepFolderWatch::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string TKeepFolderWatch::Change() const {
  if (fd_ < 0) return {};
  struct stat now {};
  const bool there = ::stat(folder_.c_str(), &now) == 0;
  if (there && now.st_dev == dev_ && now.st_ino == ino_) return {};
  // Where the folder held is now: the system keeps its path with the
  // descriptor, renames and all; a removed folder has no links left.
  struct stat held {};
  std::string at;
  if (::fstat(fd_, &held) == 0 && held.st_nlink > 0) {
    char buf[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd_);
    if (const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf); n > 0 && static_cast<std::size_t>(n) < sizeof buf)
      at.assign(buf, static_cast<std::size_t>(n));
  }
  const std::string name = "The keep folder " + folder_;
  if (!there)
    return at.empty() ? name + " was removed during the job, with the records of the runs done in it."
                      : name + " was renamed to " + at + " during the job: the records of the runs done are there.";
  return name + " was replaced by another folder during the job: " +
         (at.empty() ? std::string("the one the job began in was removed, with the records of the runs done in it.")
                     : "the records of the runs done are in " + at + ", the folder the job began in.");
}

namespace {
std::string GoneNoteName(const std::string& Folder) {
  return kxsysutils::ExcludeTrailingPathDelimiter(Folder) + "-gone.txt";
}
}  // namespace

void NoteKeepFolderGone(const std::string& Folder, const std::string& What) {
  const int fd = rt::make_file(GoneNoteName(Folder), O_WRONLY | O_TRUNC);
  if (fd < 0) return;
  const std::string text = What + "\n";
  (void)!::write(fd, text.data(), text.size());
  ::close(fd);
}

std::string TakeKeepFolderGoneNote(const std::string& Folder) {
  const std::string name = GoneNoteName(Folder);
  const int fd = rt::open_regular(name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  const bool read = rt::read_bounded(fd, 4096, text) == 0;
  ::close(fd);
  rt::remove_file(name);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return read ? text : std::string();
}

}  // namespace locdirs
