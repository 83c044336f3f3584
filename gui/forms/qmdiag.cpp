/*
 * Builds a plain-text diagnostic report on the program, the machine and the installed product, and
 * shows it in a dialog that can copy or save it. GetDiagString drives the work: it starts the
 * translator first, adds section after section to the shared DiagList, and collects the
 * translator's report last, so that job runs while the rest is gathered. The smaller functions
 * mostly return text, which may hold several lines joined by kLineBreak, or an empty string when
 * there is nothing to report. DiagList, SectionCounter and NimroJob outlive the calls that use
 * them, so two reports must not be built at the same time. SHowqmDiagForm has the whole text built
 * before the dialog opens.
 */
#include "gui/forms/qmdiag.h"

#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "gui/forms/exesig.h"
#include "gui/forms/formfont.h"
#include "gui/forms/frameworkfixes.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/regenv.h"
#include "gui/forms/sysprobes.h"
#include "gui/forms/twtask.h"
#include "gui/forms/windowhelper.h"
#include "gui/forms/workarea.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxdebuginfo.h"
#include "gui/support/kxsysutils_callbacks.h"
#include "gui/support/kxregkey.h"
#include "gui/support/kxsysutils_files.h"
#include "gui/support/kxutil.h"
#include "gui/support/locdirs.h"
#include "platform/process/process.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

// POSIX leaves the declaration of environ to the program. It is an array of "NAME=value" strings
// ended by a null pointer, which the environment section walks.
extern char** environ;

namespace fs = std::filesystem;

namespace qmdiag {

namespace {

// Used both inside entries of several lines and between entries in the final join, so the whole
// report has one kind of line end.
const char* const kLineBreak = "\r\n";
const char* const kWarn = "**** WARNING **** ";

// The error_code overload keeps fs::exists from throwing; a path that cannot be examined counts as
// absent. A directory counts as existing too.
bool Exists(const std::string& f) {
  std::error_code ec;
  return !f.empty() && fs::exists(f, ec);
}

// Only lengthens: text already n bytes or longer comes back whole, so a long label pushes its
// column right rather than being cut.
std::string Pad(std::string s, std::size_t n) {
  if (s.size() < n) s.resize(n, ' ');
  return s;
}

// Local time. The formatted text must fit the 128-byte buffer with its terminating null, because
// the result of strftime is not checked.
std::string NowText(const char* fmt) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[128];
  std::strftime(b, sizeof b, fmt, &tm);
  return b;
}

// A program of the product: its name in lower case without ".exe".
std::string ProgFile(const std::string& name) { return rtl::LowerCase(name); }

// Accepts both line ends: "a\r\nb" gives "a" and "b". A file that cannot be opened gives an empty
// list, just like an empty file, so callers that must tell the two apart have to test for the file
// first.
std::vector<std::string> ReadLines(const std::string& file) {
  std::vector<std::string> r;
  std::ifstream f(file, std::ios::binary);
  for (std::string l; std::getline(f, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    r.push_back(l);
  }
  return r;
}

}  // namespace

// One entry may hold several lines; the entries are joined with kLineBreak only at the end of
// GetDiagString.
void AddDiagLine(const std::string& Text) { DiagList.push_back(Text); }

// Counts up before it writes, so the first section after GetDiagString resets the counter is
// number 1. The single space makes a blank-looking line between sections.
void AddSec(const std::string& Title) {
  ++SectionCounter;
  AddDiagLine(" ");
  AddDiagLine("SECTION " + std::to_string(SectionCounter) + ": " + Title);
}

// The separator stays at the end of its line and the next piece starts on a new indented one:
// "/bin:/usr/bin" with an indent of four spaces gives "    /bin:" and "    /usr/bin".
std::string SplitPath(const std::string& Path, const std::string& Indent) {
  std::string r = Indent;
  for (char c : Path) {
    r += c;
    if (c == ';' || c == ':') r += kLineBreak + Indent;
  }
  return r;
}

// Lists the three programs with signature, date and flavour, then warns of each pair whose
// flavours differ. With flavours A, A and B there are two warnings, first against third and second
// against third.
std::string KestranFlavour() {
  std::string kx = kxutil::GetKestranDir();
  if (kx.empty()) return "No KESTRAN directory: neither KXDIR nor /opt/KX exists";
  std::string r = "KESTRAN directory is " + kx;
  const char* names[3] = {"NIMRO", "FALVOR", "MORFEXA"};
  // Filled by GetExeSig3 only for programs that exist. An entry left empty takes no part in the
  // comparison below, so a missing program brings no flavour warning.
  std::string flavour[3];
  for (int i = 0; i < 3; ++i) {
    std::string path = (fs::path(kx) / ProgFile(names[i])).string();
    if (Exists(path)) {
      std::string sig = exesig::GetExeSig3(path, flavour[i]);
      r += kLineBreak + std::string(names[i]) + " is " + path + "  " + sig + "  " + kxutil::GetFileDate(path) +
           "  flavour: " + flavour[i];
    } else {
      r += kLineBreak + path + " does not exist !";
    }
  }
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j)
      if (!flavour[i].empty() && !flavour[j].empty() && flavour[i] != flavour[j])
        r += kLineBreak + std::string(kWarn) + names[i] + " and " + names[j] + " have different Lahey/Fujitsu flavours";
  return r;
}

// Empty only when there is no product directory, which lets the caller leave the entry out. A
// missing or unreadable file is reported as text instead.
std::string getcomptxt() {
  std::string kx = kxutil::GetKestranDir();
  if (kx.empty()) return "";
  std::string path = (fs::path(kx) / "comp.txt").string();
  if (!Exists(path)) return "The file " + path + " does not exist.";
  std::ifstream f(path);
  if (!f) return "Cannot open file: " + path + ": " + rtl::SysErrorMessage(errno);
  std::string r = "First 7 lines of " + path + ":";
  std::string l;
  // Blank lines count towards the seven but are not shown, so fewer than seven may appear under
  // the heading.
  for (int i = 0; i < 7 && std::getline(f, l); ++i) {
    l = rtl::Trim(l);
    if (!l.empty()) r += kLineBreak + l;
  }
  return r;
}

// Folds an options file into one line. Lines "-O2", "# note" and "-g" in file F give "F: -O2 -g".
// A file that cannot be opened gives an empty string, while one that opens but holds no options
// still gives its name and a colon.
std::string getcompopt(const std::string& File) {
  std::ifstream f(File);
  if (!f) return "";
  std::string joined;
  for (std::string l; std::getline(f, l);) {
    l = rtl::Trim(l);
    if (l.empty() || l[0] == '#') continue;
    joined += " " + l;
  }
  return File + ":" + joined;
}

// Tries twelve file names in the folder itself, then in "modules", then in "subs", 36 paths in
// all. Those that do not open are passed over, and the heading is added only if at least one file
// was found.
std::string getcompopts(const std::string& Folder) {
  std::string r;
  for (const std::string& sub : {std::string(""), std::string("modules"), std::string("subs")})
    for (const char* fig : {"LF90.fig", "LF95.fig", "LF95VAZ.fig", "Intel_1_common.fig", "Intel_1_VAZ.fig",
                            "Intel_1.fig", "Intel_2.fig", "gfortran_1.fig", "gfortran_1_common.fig",
                            "gfortran_1_vaz.fig", "gfortran_link.fig", "gfortran_link_vaz.fig"}) {
      std::string f = (sub.empty() ? fs::path(Folder) / fig : fs::path(Folder) / sub / fig).string();
      std::string t = getcompopt(f);
      if (!t.empty()) r += kLineBreak + t;
    }
  return r.empty() ? r : "FIG file contents:" + r;
}

// Tests that batch files really run: it writes one that echoes a time stamp into a file, runs it
// and compares the file with the stamp. Returns "OK" or text starting with "ERROR:". Both files
// are deleted again whatever the outcome.
std::string BatchRunReport(const std::string& Folder) {
  std::string dir = rtl::Trim(Folder);
  std::error_code ec;
  // A blank or missing folder is replaced by the TEMP folder, so the test may run somewhere other
  // than the folder passed in.
  if (dir.empty() || !fs::is_directory(dir, ec)) dir = plat::sys::environment("TEMP");
  const std::string bat = (fs::path(dir) / "kxbattst.bat").string(), out = (fs::path(dir) / "kxbattst.out").string();
  // Leftovers of an earlier run go first; otherwise an old output file could be taken for the
  // result of this one.
  kxutil::DeleteFile(bat);
  kxutil::DeleteFile(out);
  // The time of day makes the expected text differ from run to run, so a match shows that this run
  // wrote the output.
  std::string stamp = "Test Date - " + NowText("%Y-%m-%d-%H-%M-%S") + ".000";
  std::string result;
  {
    std::ofstream f(bat, std::ios::binary);
    f << "@echo " << stamp << ">\"" << out << "\"\r\n";
    // Closed before the test, because a failed write may show only when the buffer is flushed. The
    // file must also be complete and closed before it is run.
    f.close();
    if (!f) result = "ERROR: Unable to write to batch test file " + bat;
  }
  if (result.empty()) {
    std::uint32_t code = 0;
    if (!twtask::RunProgram(bat, {}, dir, 0, 5, code)) {
      result = "ERROR: Failed to run batch test file " + bat + ". Code:" + std::to_string(code);
      // What is missing is the processor, not the batch file.
      if (kxutil::CommandProcessor().empty()) result += kLineBreak + twtask::NoCommandProcessorText();
    } else {
      // ReadLines drops the carriage return, so the first line can be compared exactly. If the
      // batch file ran but wrote nothing, the list is empty and the result is an error.
      std::vector<std::string> lines = ReadLines(out);
      result = !lines.empty() && lines[0] == stamp
                   ? "OK"
                   : "ERROR: Batch test file " + bat + " failed to create correct test output";
    }
  }
  kxutil::DeleteFile(bat);
  kxutil::DeleteFile(out);
  return result;
}

// gcc 12 takes the inlined copies of the joined short strings below for
// writes past a string's end (false -Warray-bounds and -Wstringop-overflow):
// nothing is out of bounds.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
std::string RegistryReport() {
  // Reports the policy that disables the command prompt, then the variables and PATH stored in the
  // registry for the user and for the system. These may differ from the environment this process
  // was started with, which GetDiagString lists in a section of its own.
  std::string r;
  // Three outcomes follow: the value cannot be read, it is zero or below and nothing is blocked,
  // or it is positive and a warning is given with the meaning of the values.
  std::int32_t v = 0;
  std::string err;
  const std::string key = "HKEY_CURRENT_USER\\Software\\Policies\\Microsoft\\Windows\\System\\DisableCMD";
  if (!regenv::GetRegKeyInt(regenv::hive::current_user, "Software\\Policies\\Microsoft\\Windows\\System", "DisableCMD",
                            v, err)) {
    r += kLineBreak + std::string("Cannot read Registry Key: ") + key;
  } else if (v <= 0) {
    r += kLineBreak + std::string("Registry Key: ") + key + "  is zero or absent.";
  } else {
    r += kLineBreak + std::string(kWarn) + " Command prompt disabled -- KESTRAN will not work properly";
    r += kLineBreak + std::string("Registry Key: ") + key + "  set to " + std::to_string(v);
    r += kLineBreak +
         std::string(
             " Values: 1 (disable command prompt and batch files)  2 (disable command prompt, allow batch files)");
  }
  const char* envs[2] = {"User", "System"};
  // The index also picks the registry part to read: 0 goes with "User" and 1 with "System", so the
  // order of envs must match what regenv expects.
  for (int i = 0; i < 2; ++i) {
    r += kLineBreak + std::string("Some variables from the ") + envs[i] + " registry:";
    for (const char* name : {"COMSPEC", "FLIB_DVT_BUFFER", "GDXCONVERT", "GFORTVARSDIR", "KXDIR", "KXKEEP", "KXTEMP",
                             "OMP_NUM_THREADS", "IFORT_COMPILER10", "IFORT_COMPILER11", "IFORT_COMPILER12",
                             "IFORT_COMPILER90", "INCLUDE", "LIB", "TEMP", "TMP"}) {
      // Declared inside the loop so that it starts empty for each name. The result of GetRegEnv is
      // not looked at: an empty value is what makes the line say "is NOT set", so a variable
      // stored as empty text reads the same.
      std::string val;
      regenv::GetRegEnv(i, name, val, err);
      r += kLineBreak + std::string("    ") + Pad(name, 23) + "\t" +
           (val.empty() ? " is NOT set" : " is set to: " + val);
    }
    std::string path;
    regenv::GetRegPath(i, path, err);
    if (!path.empty())
      r += kLineBreak + std::string(envs[i]) + " registry PATH is: " + kLineBreak + SplitPath(path, "    ");
    // A blank line between the user part and the system part.
    if (i == 0) r += kLineBreak;
  }
  return r;
}
#pragma GCC diagnostic pop

// An empty string means the folder does not hold the library; the caller decides whether that
// deserves a line.
std::string Dolibiomp5mdLine(const std::string& Label, const std::string& Folder) {
  std::string f = (fs::path(Folder) / "libiomp5md.dll").string();
  if (!Exists(f)) return "";
  bool laa = false, is64 = false;
  std::error_code ec;
  return Label + " " + f + " " + exesig::findLAA(f, laa, is64) + " " + std::to_string(fs::file_size(f, ec)) +
         " bytes " + kxutil::GetFileDate(f);
}

// Looks in four fixed places first and then in the PATH folders in their order, so the reader can
// see which copy comes first. A folder reached in two ways is listed twice.
std::string Dolibiomp5mdLines() {
  std::vector<std::pair<std::string, std::string>> pairs = {
      {"EXE folder: ", rtl::LowerCase(rtl::ExtractFileDir(plat::sys::program_file()))},
      {"Current folder: ", plat::sys::current_folder()},
      {"System folder: ", "/usr/lib"},
      {"Windows folder: ", "/usr/local/lib"}};
  std::string path = plat::sys::environment("PATH");
  std::size_t s = 0;
  // The test allows s to equal the size, so a PATH ending in ':' yields one last empty piece,
  // which is dropped. "/a::/b" gives "/a", an empty piece that is skipped, and "/b".
  while (s <= path.size()) {
    std::size_t e = path.find(':', s);
    std::string piece = rtl::Trim(path.substr(s, e == std::string::npos ? std::string::npos : e - s));
    if (!piece.empty()) pairs.push_back({"Path: ", piece});
    if (e == std::string::npos) break;
    s = e + 1;
  }
  std::string r;
  for (const auto& [label, folder] : pairs) {
    if (rtl::Trim(folder).empty()) continue;
    std::string line = Dolibiomp5mdLine(label, folder);
    // The fixed places are reported even when the library is absent; PATH folders without it are
    // passed over, as they would swamp the list. The label must be exactly "Path: ", as set above,
    // for this to work.
    if (line.empty() && label != "Path: ") line = label + folder + " NOT  FOUND";
    if (line.empty()) continue;
    r += (r.empty() ? "" : kLineBreak) + line;
  }
  return r;
}

void DoFileAssocs() {
  for (const char* e : {"CMF", "HAR", "HTM", "PDF", "SL4", "SLC", "NRO", "TXT", "UPD"}) {
    std::string a = extassoc::IsExtRegistered3(std::string(".") + e);
    AddDiagLine(std::string(e) + "\t" + (a.empty() ? std::string("No file association") : a));
  }
}

// Appends to List without clearing it, so a caller that reuses a list must empty it between
// folders. A folder that cannot be opened adds nothing.
void ListFilesInDir(const std::string& Folder, std::vector<std::string>& List, bool WithSig) {
  DIR* d = ::opendir(Folder.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) names.push_back(e->d_name);
  ::closedir(d);
  // readdir promises no order; sorting by name makes two reports easier to compare.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    std::string full = (fs::path(Folder) / n).string();
    struct stat sb {};
    // lstat describes a symbolic link itself, not its target, so a dangling link is still listed.
    // An entry that has vanished since the folder was read is skipped.
    if (::lstat(full.c_str(), &sb) != 0) continue;
    std::tm tm{};
    localtime_r(&sb.st_mtime, &tm);
    char when[64];
    std::strftime(when, sizeof when, "%d-%b-%Y %H:%M", &tm);
    std::string line = std::string(when) + "   \t" + Pad(std::to_string(sb.st_size), 15) + "\t" + n;
    // Signatures are read only for regular files that have an execute bit or end in ".so". Links,
    // folders and data files get the plain line.
    if (WithSig && S_ISREG(sb.st_mode) && ((sb.st_mode & 0111) || rtl::SameText(rtl::ExtractFileExt(n), ".so")))
      line += "\t" + exesig::GetExeSig2(full);
    List.push_back(line);
  }
}

// Hides values whose name suggests a secret, since the report is meant to be sent to others.
// "my_token=abc" becomes "my_token=***". The name test ignores case and matches any part of the
// name, so "PWD=/home" is masked too; an entry without '=' is returned unchanged.
std::string MaskedEnvironmentEntry(const std::string& Entry) {
  std::size_t eq = Entry.find('=');
  std::string name = rtl::UpperCase(Entry.substr(0, eq));
  for (const char* s : {"PASS", "PWD", "TOKEN", "SECRET", "KEY", "CRED", "AUTH", "COOKIE"})
    if (name.find(s) != std::string::npos && eq != std::string::npos) return Entry.substr(0, eq + 1) + "***";
  return Entry;
}

// Starts the translator and returns at once without waiting. On success Job holds the process, the
// report name and the STI name, which the caller needs to poll for the end, read the report and
// delete the files.
bool SeekNimroReport(const std::string& Program, TNimroJob& Job, std::string& RptName, std::string& ErrMsg) {
  // Clears what an earlier report left, so a failure below cannot leave an old process handle in
  // Job.
  Job = TNimroJob{};
  // Returns false itself, so each failure can set the message and leave in one statement.
  auto fail = [&](const std::string& m) {
    ErrMsg = m + " [SeekNimroReport]";
    return false;
  };
  if (!Exists(Program)) return fail("Cannot locate: " + Program);
  std::string folder, sti, err;
  if (!kxver::PrepareNimroJob(Program, "", folder, sti, RptName, err)) return fail(err);
  // The log takes the name of the STI file with another extension, so the two lie side by side.
  const std::string log = rtl::ChangeFileExt(sti, filekind::kLog);
  Job.RptName = RptName;
  Job.StiName = sti;
  plat::proc::spawn_request r;
  r.program = Program;
  r.args = {"-sti", sti, "-los", log};
  r.working_dir = folder;
  plat::proc::spawn_result s = plat::proc::spawn(r);
  if (s.error != 0)
    return fail(s.message + kLineBreak + "Cannot ShellExecute:" + kLineBreak + "Parm1= " + Program + kLineBreak +
                "Parm2= -sti \"" + sti + "\" -los \"" + log + "\"" + kLineBreak);
  Job.Proc.hProcess = s.handle;
  Job.Proc.dwProcessId = static_cast<std::uint32_t>(s.pid);
  return true;
}

std::string GetDiagString(float Version, const std::string& ProgName, const std::string& TempDir,
                          const std::string& KeepDir, const std::string& IniName, bool ListSignatures) {
  // The list and the counter keep their values between calls, so both are reset here; otherwise a
  // second report would go on from the first.
  SectionCounter = 0;
  DiagList.clear();
  std::vector<std::string> work;
  AddDiagLine(NowText("%A, %B %-d, %Y, %-I:%M %p"));
  // The translator runs while the report is built.
  std::string nimro_err, rpt;
  std::string kx = kxutil::GetKestranDir();
  if (kx.empty()) {
    nimro_err = "Cannot locate KESTRAN folder";
  } else {
    // Started before any section is written. Failures are kept in nimro_err and shown only in the
    // last section, so they do not stop the rest of the report.
    std::string prog = (fs::path(kx) / kxver::kNimroName).string();
    if (!Exists(prog)) {
      nimro_err = "Could not locate file: " + prog;
    } else {
      std::string e;
      if (!SeekNimroReport(prog, NimroJob, rpt, e)) nimro_err = "Error: " + e;
    }
  }
  const std::string exe = plat::sys::program_file();
  bool laa = false, is64 = false;
  char ver[32];
  std::snprintf(ver, sizeof ver, "%.2f", static_cast<double>(Version));

  AddSec("Program and compiler");
  AddDiagLine("Program: " + ProgName);
  AddDiagLine(std::string("Version ") + ver + ",  " + "18/Feb/2020");
  AddDiagLine("File: " + rtl::LowerCase(exe) + exesig::findLAA(exe, laa, is64) + "   " + "Build: 64-bit Release");
  // The program's help is its own pages: the contents page it shows, or
  // where it looked for one.
  const std::string help = kxhelp::HelpContentsPage();
  if (!help.empty()) {
    AddDiagLine("Help File: " + help + " [exists]");
  } else {
    std::string where;
    for (const std::string& d : kxhelp::HelpFolders()) where += (where.empty() ? "" : ", ") + d;
    AddDiagLine("Help File: index.md [not found] in " + where);
  }
  AddDiagLine("Compiler version: GNU C++ " __VERSION__ ", 64-bit");
  AddDiagLine("Compiler flags:");
  AddDiagLine(" PStrIsUnicode RangeChecking NoOptimization NotCheckCore NotUseMM4 UseLAA UseDOUBLE DIM7 GenDynDim");
  AddDiagLine(Pad("Program Keep Dir:", 23) + "\t" + KeepDir);
  AddDiagLine(Pad("Program Ini Name:", 23) + "\t" + IniName);
  AddDiagLine(Pad("Program Temp Dir:", 23) + "\t" + TempDir);
  for (const auto& [label, folder] : ProgramFolderLines) AddDiagLine(Pad(label, 23) + "\t" + folder);
  if (TempDir.size() > 40)
    AddDiagLine(std::string(kWarn) + "Temp Dir is rather long; suggest you set Windows TEMP and TMP environment to C:\\temp");
  if (TempDir.find(' ') != std::string::npos)
    AddDiagLine(std::string(kWarn) +
                "Temp Dir contains spaces; suggest you set Windows TEMP and TMP environment to C:\\temp");

  AddSec("Operating system, hardware, session");
  std::string cmdline;
  // The kernel separates the arguments with null bytes, which getline keeps; they become spaces
  // next, and Trim takes off the one at the end.
  for (const std::string& a : ReadLines("/proc/self/cmdline")) cmdline += a;
  std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
  AddDiagLine("Command Line: " + rtl::Trim(cmdline));
  AddDiagLine(sysinfo::SystemInfoWindows());
  std::string w64;
  IsWow64(w64);
  AddDiagLine(w64);
  plat::sys::mem_figures m;
  plat::sys::memory_figures(m);
  AddDiagLine(std::to_string(m.total_phys_mb) + " megabytes physical RAM [TotalPhys]");
  AddDiagLine(std::to_string(m.avail_phys_mb) + " megabytes free RAM [AvailPhys]");
  AddDiagLine(std::to_string(m.total_virtual_mb) + " megabytes address space [TotalVirtual]");
  AddDiagLine(std::to_string(m.avail_virtual_mb) + " megabytes free address space [AvailVirtual]");
  std::uint64_t ws = plat::sys::working_set_mb();
  AddDiagLine("Memory Used [working set]: " + std::to_string(ws) + " MB");
  AddDiagLine("Memory [WorkingSet + AvailVirtual]: " + std::to_string(ws + m.avail_virtual_mb) + " MB");
  struct mallinfo2 mi = mallinfo2();
  AddDiagLine("Heap Used: " + std::to_string(mi.uordblks / 1024) + " Kb");
  AddDiagLine("Heap Unused: " + std::to_string(mi.fordblks / 1024) + " Kb");
  AddDiagLine(ShowDiskSizes());
  sysinfo::TWMIStdInfo& wmi = sysinfo::WMIStdInfo();
  char cpus[160];
  // The plurals follow the counts: 1, 8 and 16 give "1 socket with 8 cores and 16 logical CPUs".
  // snprintf cuts the text if it would overrun the buffer.
  std::snprintf(cpus, sizeof cpus, "Windows detected %d socket%s with %d core%s and %d logical CPU%s", wmi.CPUPhysCnt,
                wmi.CPUPhysCnt > 1 ? "s" : "", wmi.CPUCoreCnt, wmi.CPUCoreCnt > 1 ? "s" : "", wmi.CPULogicCnt,
                std::max(wmi.CPUPhysCnt, wmi.CPULogicCnt) > 1 ? "s" : "");
  AddDiagLine(cpus);
  AddDiagLine(sysinfo::SystemInfoCPU());
  AddDiagLine(sysinfo::SystemInfoCPUDetails());
  AddDiagLine("User name: " + GetWinUserName());
  AddDiagLine(IsAdmin() ? "User has Administrator rights" : "User does NOT have Administrator rights");
  AddDiagLine(RunningAsAdmin() ? "Process is elevated" : "Process is not elevated");
  std::string comspec = kxutil::CommandProcessor();
  if (comspec.empty()) {
    AddDiagLine(std::string(kWarn) + "COMSPEC environment variable is not set !");
  } else {
    AddDiagLine("COMSPEC: " + rtl::LowerCase(comspec));
    if (!Exists(comspec)) AddDiagLine(std::string(kWarn) + "COMSPEC does not exist");
  }
  AddDiagLine("Running batch file from temp dir:" + BatchRunReport(TempDir));

  AddSec("Appearance");
  std::vector<wnd::TMonitor> mons = workarea::ScreenMonitors();
  AddDiagLine("Screen DPI: " + std::to_string(mons[0].PixelsPerInch) + " (pixelsperinch)");
  AddDiagLine("Screen size: " + std::to_string(wnd::ScreenWidth()) + "x" + std::to_string(wnd::ScreenHeight()) +
              " pixels");
  AddDiagLine("Locale language: " + LocaleLangString());
  AddDiagLine("GetACP codepage: 65001  " + MyCharsetNameFromCodePage(65001));
  AddDiagLine("GetOemCP codepage: 65001  " + MyCharsetNameFromCodePage(65001));
  // The menu font is measured only in a windowed program. It counts as fixed width when "i" and
  // "m" are equally wide.
  if (!kxsysutils::IsConsoleProgram) {
    wnd::TFont menu = wnd::MenuFont();
    bool fixed = wnd::TextWidth(menu, "i") == wnd::TextWidth(menu, "m");
    AddDiagLine("System menufont: " + menu.Name + "  size: " + std::to_string(menu.Size()) +
                (fixed ? " (fixed width)" : " (variable width)"));
  }
  AddDiagLine("KESTRAN default font: " + formfont::KXDefaultFontName());
  AddDiagLine("KESTRAN default monospace font: " + formfont::KXDefaultMonoFontName());
  AddDiagLine("Default system monospace font: " + formfont::GetDefaultMonospaceFont());
  AddDiagLine("Windows Locale decimal separator: " + EnlargeDecSep(LocaleDecSep()));
  AddDiagLine("Program decimal separator: " + EnlargeDecSep("."));
  AddDiagLine("File extensions are visible in Explorer");
  AddDiagLine("No of monitors detected: " + std::to_string(mons.size()));
  for (std::size_t i = 0; i < mons.size(); ++i) {
    const wnd::TRect& b = mons[i].Bounds;
    // Monitors are numbered from 1 in the text, while the index starts at 0.
    std::string n = std::to_string(i + 1);
    AddDiagLine("Monitor " + n + " Width " + std::to_string(b.Width()) + " Height " + std::to_string(b.Height()) +
                " Top " + std::to_string(b.Top) + " Left " + std::to_string(b.Left) + " DPI " +
                std::to_string(mons[i].PixelsPerInch) + " (pixelsperinch)");
    AddDiagLine("Monitor " + n + (mons[i].Primary ? " is the primary monitor." : " is NOT the primary monitor."));
  }

  AddSec("File Associations");
  DoFileAssocs();

  AddSec("KESTRAN settings");
  AddDiagLine(KestranFlavour());
  AddDiagLine(kxregkey::KXRegKeySetting("UseSparse"));
  std::string ct = getcomptxt();
  if (!ct.empty()) AddDiagLine(ct);
  if (!kx.empty()) {
    std::string co = getcompopts(kx);
    if (!co.empty()) AddDiagLine(co);
  }

  AddSec("Path");
  AddDiagLine(std::string("Current path is:") + kLineBreak + SplitPath(plat::sys::environment("PATH"), "    "));
  for (const char* p : {"LF90.EXE", "LF95.EXE", "LIBIOMP5MD.DLL", "IFORT.EXE", "IFORTVARS.BAT", "GFORTVARS.BAT",
                        "NIMRO.EXE", "TESSARY.EXE", "FALVOR.EXE", "VAZ.BAT", "SCRIVET.EXE", "LUMIVAR.EXE",
                        "BRINTEL.EXE", "WENDRIX.EXE", "KXTASK.EXE", "QUINTOR.EXE"}) {
    // Programs are looked up in lower case without ".exe", other files with their extension:
    // "LF90.EXE" becomes "lf90" and "VAZ.BAT" becomes "vaz.bat".
    std::string n = rtl::LowerCase(p);
    if (n.ends_with(".exe")) n.resize(n.size() - 4);
    AddDiagLine(IsItOnPath(n, true));
  }

  AddSec("Special Folders:");
  AddDiagLine(locdirs::MakeSpecialFoldersList());

  AddSec("Registry Settings");
  AddDiagLine(regenv::CanWriteRegKey(regenv::hive::local_machine) ? "User can write to HKEY_LOCAL_MACHINE registry keys"
                                                                  : "User CANNOT write to HKEY_LOCAL_MACHINE registry keys");
  AddDiagLine(regenv::CanWriteRegKey(regenv::hive::current_user) ? "User can write to HKEY_CURRENT_USER registry keys"
                                                                 : "User CANNOT write to HKEY_CURRENT_USER registry keys");
  AddDiagLine(RegistryReport());

  AddSec("Complete Contents of Environment");
  // Each entry goes through the masking, so values under secret-looking names do not reach this
  // section.
  for (char** e = environ; e && *e; ++e) AddDiagLine(MaskedEnvironmentEntry(*e));

  AddSec("INI file");
  if (IniName.empty()) {
    AddDiagLine("No INI file");
  } else if (!Exists(IniName)) {
    AddDiagLine("Cannot find INI file: " + IniName);
  } else {
    AddDiagLine("Complete Contents of INI file: " + IniName);
    for (const std::string& l : ReadLines(IniName)) AddDiagLine(l);
  }

  AddSec("Running Processes");
  {
    // The set sorts the names and drops repeats, so ten processes of one name give one line.
    std::set<std::string> procs;
    std::error_code ec;
    for (const fs::directory_entry& d : fs::directory_iterator("/proc", ec)) {
      std::string n = d.path().filename().string();
      // In /proc the folders named by a number are the processes; the other entries are system
      // information.
      if (n.empty() || !std::isdigit(static_cast<unsigned char>(n[0]))) continue;
      // A process may end between the listing and this read. Its file then gives no lines and it
      // is left out.
      std::vector<std::string> c = ReadLines(d.path().string() + "/comm");
      if (!c.empty() && !c[0].empty()) procs.insert(c[0]);
    }
    if (procs.empty()) {
      AddDiagLine("RunningProcessesList failed");
    } else {
      for (const std::string& p : procs) AddDiagLine(p);
    }
  }

  std::string app_dir = rtl::ExtractFileDir(exe);
  AddSec("Files in application folder  " + rtl::LowerCase(app_dir));
  ListFilesInDir(app_dir, work, ListSignatures);
  for (const std::string& l : work) AddDiagLine(l);
  // ListFilesInDir appends, so without this the product folder's section would repeat the
  // application folder's files.
  work.clear();

  AddSec("Files in KESTRAN folder  " + rtl::LowerCase(kx));
  // When the product lives in the application folder the listing is not repeated. The test
  // compares the path text, so the same folder spelled in another way is listed again.
  if (kx.empty()) {
    AddDiagLine("Cannot locate any KESTRAN folder");
  } else if (kx == app_dir) {
    AddDiagLine("See preceding section: KESTRAN folder is the same as the application folder: " + kx);
  } else {
    ListFilesInDir(kx, work, ListSignatures);
    for (const std::string& l : work) AddDiagLine(l);
    work.clear();
  }

  AddSec("Location of LIBIOMP5MD.DLL");
  AddDiagLine("Reports EXE, current, system and windows folders, then ordered PATH folders containing LIBIOMP5MD.DLL");
  AddDiagLine(Dolibiomp5mdLines());

  AddSec("Contents of RPT file from NIMRO: " + rpt);
  if (!nimro_err.empty()) {
    AddDiagLine(std::string("Error making NIMRO RPT file:") + kLineBreak + nimro_err);
  } else {
    // Waits in steps of 100 ms, at most NimroWaitRounds of them, on top of the time the sections
    // above have taken. The loop also ends as soon as the job is complete, whether or not it left
    // a report.
    for (int round = 0; round < NimroWaitRounds; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!kxutil::KXTaskComplete(NimroJob.Proc)) continue;
      if (Exists(rpt)) {
        std::vector<std::string> lines = ReadLines(rpt);
        // The last two lines of the report are left out: ten lines give the first eight, and two
        // or fewer give none. Adding 2 to i rather than subtracting it from the unsigned size
        // avoids a wrap-around on a short file.
        for (std::size_t i = 0; i + 2 < lines.size(); ++i) AddDiagLine(lines[i]);
        // The report and the STI file are removed only here, after the lines have been copied into
        // DiagList.
        kxsysutils::ForceDeleteFile(rpt);
        kxsysutils::ForceDeleteFile(NimroJob.StiName);
      }
      break;
    }
  }

  std::string text;
  // The break goes before each entry except the first, so the text does not end in an empty line.
  for (std::size_t i = 0; i < DiagList.size(); ++i) text += (i ? kLineBreak : "") + DiagList[i];
  DiagList.clear();
  return text;
}

// Lays out the dialog at its design size, 751 by 581. SHowqmDiagForm later changes the widths and
// the check box once the font is known, so the numbers here are starting values for those sums.
TqmDiagForm::TqmDiagForm() {
  DialogKind = "diagnostics";
  SetCaption(" Diagnostics");
  SetClientSize(751, 581);
  pnlAppInfo = new wnd::TPanel(this);
  pnlAppInfo->SetBounds(5, 4, 580, 96);
  OKButton = new wnd::TButton(this);
  OKButton->SetCaption("&OK");
  OKButton->ModalResult = wnd::mrOk;
  OKButton->SetBounds(5, 551, 70, 27);
  SaveBtn = new wnd::TButton(this);
  SaveBtn->SetCaption("&Save");
  SaveBtn->SetBounds(155, 551, 70, 27);
  memDiagLog = new wnd::TMemo(this);
  memDiagLog->ReadOnly = true;
  memDiagLog->SetBounds(5, 107, 580, 438);
  CopyBtn = new wnd::TButton(this);
  CopyBtn->SetCaption("&Copy");
  CopyBtn->SetBounds(80, 551, 70, 27);
  lblAppInfo = new wnd::TLabel(pnlAppInfo);
  lblAppInfo->WordWrap = true;
  lblAppInfo->AutoSize = false;
  lblAppInfo->SetBounds(8, 8, 512, 78);
  chkExtDiagLog = new wnd::TCheckBox(this);
  chkExtDiagLog->SetCaption("Extended Diagnostics Logging");
  chkExtDiagLog->SetBounds(240, 556, 249, 17);
  DefaultResult = wnd::mrOk;
  // The memo's text is read at the click, not when the handler is set, so what is copied is the
  // text shown at that moment.
  CopyBtn->OnClick = [this](wnd::TButton&) { safeclip::SetClipboardAsText(memDiagLog->Text()); };
  SaveBtn->OnClick = [this](wnd::TButton&) { workarea::SaveMemoAs(*memDiagLog, " Save Diagnostic File"); };
}

// Carries the state of the check box into the process environment, the user's stored environment
// and the running debug log, in that order. It reads the box itself, so the box must be set before
// this is called.
void TqmDiagForm::chkExtDiagLogClick() {
  auto cursor = windowhelper::SetCtlCursor(nullptr, -11);
  auto disabled = windowhelper::SetControlEnabled(this, false, false, {});
  // The stored level is 2 or 0, though the log itself is only switched on or off by whether the
  // level is above zero.
  int level = chkExtDiagLog->Checked() ? 2 : 0;
  ::setenv("KXDEBUGINFOLEVEL", std::to_string(level).c_str(), 1);
  std::string err;
  regenv::SetUserRegEnvKey("KXDEBUGINFOLEVEL", std::to_string(level), err);
  regenv::BroadCastEnvChange();
  kxdebuginfo::EnableDebugInfo(level > 0, false);
  // The text asks DebugInfoEnabled after the switch, so it records the state actually reached
  // rather than the one requested.
  kxdebuginfo::WriteDebugInfo(std::string("DebugInfo ") + (kxdebuginfo::DebugInfoEnabled() ? "enabled" : "disabled") +
                                  " in diagnostics",
                              kxdebuginfo::GetDebugInfo(kxdebuginfo::kFullReport), "", kxdebuginfo::dmtInfo);
}

// Returns only when the dialog is closed. Building the report, with its batch file test and the
// wait for the translator, comes before the dialog is shown, so the call can take noticeable time
// first. Extended asks for file signatures in the folder listings.
void SHowqmDiagForm(float Version, const std::string& ProgName, const std::string& TempDir, const std::string& KeepDir,
                    const std::string& IniName, bool Extended) {
  TqmDiagForm f;
  wnd::TFont font = f.Font();
  formfont::SetKXDefaultFont(font);
  f.SetFont(font);
  // Keeps the right margin equal to the left one: with a client width of 751 and a left edge of 5
  // the memo becomes 741 wide. The panel below takes the same width.
  f.memDiagLog->SetWidth(f.ClientWidth() - 2 * f.memDiagLog->Left());
  // The check box as large as its caption needs in this font, level with
  // the buttons.
  wnd::TCheckBox& ext = *f.chkExtDiagLog;
  // The height is settled first because the next line centres the box on the OK button with it. At
  // the design sizes that is 551 + (27 - 17) / 2 = 556; the box only ever grows from its present
  // size.
  const int extHeight = std::max(ext.Height(), ext.NeededHeight());
  ext.SetBounds(ext.Left(), f.OKButton->Top() + (f.OKButton->Height() - extHeight) / 2,
                std::max(ext.Width(), ext.NeededWidth()), extHeight);
  f.pnlAppInfo->SetWidth(f.memDiagLog->Width());
  // The label lies inside the panel, so its margins are taken from the panel's client width and
  // not from the form's.
  f.lblAppInfo->SetWidth(f.pnlAppInfo->ClientWidth() - 2 * f.lblAppInfo->Left());
  f.lblAppInfo->SetCaption(
      "If you would like to report a problem, please copy the contents of the memo below into your email describing "
      "the problem, or save the contents as a file and attach it.");
  f.memDiagLog->SetText(GetDiagString(Version, ProgName, TempDir, KeepDir, IniName, Extended));
  f.DialogText = "diagnostics report";
  // If logging is already on, the box has to show it. The handler is then called directly, after
  // the box is set, and so stores level 2 again and writes an entry to the debug log.
  if (kxdebuginfo::DebugInfoEnabled()) {
    f.chkExtDiagLog->SetChecked(true);
    f.chkExtDiagLogClick();
  }
  f.ShowModal();
}

}  // namespace qmdiag
