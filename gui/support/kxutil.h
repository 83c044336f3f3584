// The utility unit `kxutil`: starting programs and following them, batch
// files, file operations, temporary files and file identity, the
// environment, program versions and the solver's report files.
#pragma once

#include <cstdint>
#include <string>

#include <memory>

#include "gui/support/kestypes.h"
#include "gui/support/kxgenfunc.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/winext_process.h"
#include "platform/rtl/textfile.h"

namespace kxutil {

using kxgenfunc::TResult;

// ---- Starting programs (kxutil_process.cpp) ---------------------------------------

// Starts a program without standard handles; OK, Code and Msg of the start.
// The arguments reach the program one for one, whatever characters they hold.
TResult<> KXShellExecuteBaseEx(const std::string& title, std::uint64_t parent_window, const std::string& program,
                               const std::vector<std::string>& args, const std::string& working_folder, int show_cmd,
                               winext::TProcessInformation& pi, bool elevated, bool ends_with_caller = true);
// The same, never elevated: returns OK and the message (empty on success).
bool KXShellExecuteBase(const std::string& title, std::uint64_t parent_window, const std::string& program,
                        const std::vector<std::string>& args, const std::string& working_folder, int show_cmd,
                        winext::TProcessInformation& pi, std::string& error_message);
// Starts a program that nobody follows: its handles are closed at once, and
// it goes on when this program ends (a viewer the user opened).
TResult<> KXShellExecuteNoWait(const std::string& title, std::uint64_t parent_window, const std::string& program,
                               const std::vector<std::string>& args, const std::string& working_folder, int show_cmd,
                               bool elevated);
// OK when the program has ended; Code its exit code (0 to 4294967295), 0 while it runs.
TResult<> KXTaskCompleteEx(winext::TProcessInformation& pi, int close_mode);
// True when the program has ended; its handles are then closed.
bool KXTaskComplete(winext::TProcessInformation& pi);
// Hands a document or web address to the desktop's opener ("xdg-open");
// the outcome is ignored.
void ExploreWeb(std::uint64_t parent_window, const std::string& document);

// ---- Batch files and command-processor helpers (kxutil_batch.cpp) -------------------
//
// Batch files are written as the system's command processor reads them and
// run by the project's own processor (COMSPEC, the program kxcmd), which
// understands exactly these lines and starts programs with an argument
// vector. Q(x) below is KXAddQuotes(x).

// The code page of the batch files' text: the system's "ANSI" code page,
// which is UTF-8 here.
inline constexpr std::uint16_t kBatCodePage = 65001;

// Writes "chcp <code page>" (0: kBatCodePage). Code: the I/O result; on
// failure "ERROR while writing CodePage <n> to file <name>: <I/O message>".
TResult<> SetBatCodePage(rtl::TextFile& F, std::uint16_t ACodePage);
// Names holding CR, LF or NUL are never written: ChangeDirBat answers false
// with the message in AMsg, the other writers raise EInOutError (code
// EINVAL) before writing a line; the message is "The name \"<name>\" holds a
// line break or NUL and cannot be written to a batch file".
//
// Writes "cd " + Q(folder) for an absolute folder (there are no drive lines
// on this system). A folder that is not absolute writes nothing, appends
// "Dir name \"<folder>\" had no colon at pos 2 [ChangeDirBat]" to AMsg and
// answers false; a write error answers false with "Unable to CD <folder> in
// file <name>: <I/O message>".
bool ChangeDirBat(rtl::TextFile& F, const std::string& ADir, std::string& AMsg);
// The lines that run one program on an input file with its log, prefill the
// log, append it to the main log and mark start and end. Raises EInOutError
// on a write error.
bool RunInBat(rtl::TextFile& F, const std::string& AOption, const std::string& AProgram, const std::string& AInput,
              const std::string& ALog, const std::string& AMainLog);
// "copy Q(main log)+Q(log)" and "del Q(log)".
bool AppendToLog(rtl::TextFile& F, const std::string& AMainLog, const std::string& ALog);
// The lines that jump to the label when the file exists, and to "error"
// otherwise or when the error level is 1 or more.
bool TestExistInBat(rtl::TextFile& F, const std::string& AFile, const std::string& AProgram,
                    const std::string& AMainLog, const std::string& ALabel);
// "/e:2000 /c " with an alternative product folder, else "/c ".
std::string KXBatCommandQualifiers(const std::string& AAltKXDir);
std::string KXAddQuotes(const std::string& APath);
std::string KXOmitQuotes(const std::string& S);
// Folder + "/kx" + counter + "." + extension, the first name that is free;
// the file is created (empty, exclusively: an existing file or link of that
// name is never opened) and the counter ends one past the number used. ""
// when no file can be created there.
std::string GetNextTempName(const std::string& AFolder, const std::string& AExt, std::int32_t& ACounter);
// The command processor's program: COMSPEC, trimmed.
std::string CommandProcessor();
// Points COMSPEC at the project's command processor "kxcmd" in the given
// folder (the orchestrator's own) or, in the build tree, in the folder
// "kxcmd" beside it; true when set. When it is not found COMSPEC is
// removed (false): another processor named there never runs our batch files.
bool SetCommandProcessor(const std::string& AProgramFolder);
// Why batch files cannot run, for the messages that say so: where the last
// SetCommandProcessor looked for "kxcmd" without finding it ("" when it
// found it).
std::string CommandProcessorMissingText();

// ---- File operations, temporary files and file identity (kxutil_files.cpp) ----------
//
// Deleting groups of files (WildDelete, ClearDirectorySpecFiles,
// ClearDirectory) acts only inside the program's own folders
// (plat::sys::add_owned_folder); dot files count as hidden and are not
// matched. Dates are local date-times (days since 1899-12-30).

// The Windows FILETIME: two unsigned 32-bit halves, low first.
struct TFileTime {
  std::uint32_t dwLowDateTime = 0;
  std::uint32_t dwHighDateTime = 0;
};

// Deletes with up to five attempts (waits of 20, 40, 80, 160 ms; a last wait
// of 320 ms before giving up). True when the file is gone.
bool DeleteFile(const std::string& FileName);
// True when the file is gone or was not there.
bool KillFile(const std::string& FileName);
void WildDelete(const std::string& Pattern, std::int32_t& Count);
// Deletes the plain files of Dir that match Pattern; a pattern with a
// folder part ("/") deletes nothing.
void ClearDirectorySpecFiles(const std::string& Dir, const std::string& Pattern);
void ClearDirectory(const std::string& Dir);
// The copy code of kxsysutils::CopyFile (0 to 5).
int FileCopy(const std::string& Source, const std::string& Target);
// Copies, overwriting the target, with up to ANumTries attempts and waits of
// 10, 20, 40 ms and so on; on failure AMsg holds the system's text.
bool APIFileCopy(const std::string& Source, const std::string& Target, std::int32_t ANumTries, std::string& AMsg);
// "<temporary folder>/tempfile.<n>", the first name that is free, created
// empty and exclusively (a file or link planted under that name is never
// opened); "" without a temporary folder or when nothing can be created.
std::string GetTempFileName(std::int32_t& Counter);
// Prefix + counter + Suffix for the first free counter, created empty and
// exclusively; the counter ends one past the number used; "" on failure.
std::string CreateNumberedFile(const std::string& Prefix, const std::string& Suffix, std::int32_t& Counter);
// A new temporary copy of the file; "" when it is missing or cannot be copied.
std::string MakeTempCopyFile(const std::string& FileName);
bool CheckFileExists(const std::string& FileName);
bool CheckDirectoryExists(const std::string& Dir);
bool IsWriteableDirectory(const std::string& Dir);
// Whether file names are shown without their extensions: never on this system.
bool HideExt();
// Looks for "\\", "*", "?", the double quote, "<", ">" and "|" in this order
// ("/" separates folders here and is allowed, the backslash is not).
bool FullFileNameContainsIllegalCharacter(const std::string& FileName, char& Found);
bool SetFileDate(const std::string& FileName, double ADateTime);
// The modification time (following a link), or -1.
double GetFileDateDouble(const std::string& FileName);
// The date-time as text in the user's format, or "not found".
std::string GetFileDate(const std::string& FileName);
// The modification time, 0 for a missing file.
double GetFileId(const std::string& FileName);
bool SecondFileTimeIsLaterThanFirst(const TFileTime& First, const TFileTime& Second);
// "dd-mmm-yyyy at hh:mm:ss" for a date-time above 0, else "".
std::string KXDateTimeAsString(double ADateTime);
// The size's low 32 bits; 4294967295 when the file is not found.
std::uint32_t TextfileSize(const std::string& FileName);
std::int64_t GetFileSizeEx(const std::string& FileName);
std::int64_t GetFileSize(const std::string& FileName);
std::string GetCurDir();
// Byte-by-byte comparison; raises rtl::EFOpenError when a file exists but cannot be opened.
bool AreFilesEqual(const std::string& File1, const std::string& File2);
bool AreFilesEqual(const std::string& File1, const std::string& File2, std::string& AMsg);

// ---- Environment, program versions and report files (kxutil_env.cpp) ---------------

// Facts of the running program, set once at start-up (ReadStartupFacts).
struct TStartupFacts {
  std::string ExeFileName;      // the orchestrator's own program file
  std::int32_t NumProcessors = 1;
  std::string WineVersion;      // always empty here
  std::string ComSpecPath;      // COMSPEC, trimmed (our own command processor)
};
TStartupFacts& StartupFacts();
// Points COMSPEC at the command processor beside the program and reads the
// facts again.
void ReadStartupFacts();

// The value, or the default when unset or empty.
std::string GetEnvironment(const std::string& AName, const std::string& ADefault);
bool IsOnPath(const std::string& AFileName);
std::string FirstOnPath(const std::string& AFileName);
// The first of: KXDIR/file, the file along PATH, /opt/KX/file, the
// program's folder/file, that exists (expanded); else "".
std::string LocateKestranFile(const std::string& AFileName);
// KXDIR when set and existing, else /opt/KX when existing, else "".
std::string GetKestranDir();
// The default install folder of the product's programs.
inline constexpr const char* kDefaultKestranDir = "/opt/KX";
std::string BuildYear();
bool OShasFlashTaskBar();
std::string WVString();
void StartMemIniCache();
void CloseMemIniCache();
bool openmemini(const std::string& AFileName, std::shared_ptr<kxinifiles::IMemIniFile>& AIni);

// The keys of a sim-details or options file that hold the model program's
// release and version, whole numbers both.
inline constexpr const char* kProgReleaseKey = "Simulation Program KX Release";
inline constexpr const char* kProgVersionKey = "Simulation Program Version";

void InitialiseProgVersionInfo(kestypes::TKXVersionInfo& AInfo);
void ReadProgVersionInfoFromIniFile(kxinifiles::IMemIniFile& AIni, const std::string& ASection,
                                    kestypes::TKXVersionInfo& AInfo);
void ReadProgVersionInfoFromRPTFile(const std::string& AFileName, const std::string& ASection,
                                    kestypes::TKXVersionInfo& AInfo);
void GetKXVerInfo(const std::string& AFileName, const std::string& ASection, kestypes::TKXVersionInfo& AInfo);
void WriteProgVersionInfoToIni(kxinifiles::IMemIniFile& AIni, const kestypes::TKXVersionInfo& AInfo);
bool GetKxverPrverFromMinFile(const std::string& AFileName, std::int32_t& AKXVer, std::int32_t& APRVer);
// True when "Status" of section "Result" is exactly "ok".
bool CheckRPTRanOk(const std::string& AFileName);
// The verdict of a part's report: true only when it says ok in every way,
// one "Status" line in the whole file, in section "Result", saying "ok" (any
// case, blanks around it). A report that says it twice, or says it
// elsewhere, is no verdict: false with Fault naming the file and what it
// holds ("... has 2 Status lines: ok, error."); Fault is empty when the one
// line simply says something else, or there is none, or no file.
bool ReportSaysOk(const std::string& AFileName, std::string& Fault);
void GetErrorValueFromRPTFile(const std::string& AFileName, bool& AFound, std::string& AError);
void GetIntValueFromRptFile(const std::string& AFileName, const std::string& ASection, const std::string& AKey,
                            bool& AFound, std::int32_t& AValue);
bool Parse3IntString(const std::string& AText, std::int32_t& ACount, std::int32_t& A1, std::int32_t& A2,
                     std::int32_t& A3);
bool AlterSolMethodInBatch(const std::string& AArg, kestypes::TSLMethod& ASLMethod,
                           kestypes::TAutoAccMethod& AAutoAcc, std::string& AMsg);

}  // namespace kxutil
