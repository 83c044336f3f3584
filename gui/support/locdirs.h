// Special folders, and the keep and temporary folders (unit `locdirs`).
//
// The keep folder holds the orchestrator's settings, run records and job logs
// from one run to the next; the temporary folder is where jobs are prepared.
// Each is the first of a fixed list of candidates in which the program's own
// subfolder exists or can be made and a probe file can be written; every step
// goes into a report. A folder found this way becomes one of the program's
// own folders (plat::sys::add_owned_folder), inside which bulk deletion is
// allowed.
//
// The temporary folder is the user's own: kind 7 is XDG_RUNTIME_DIR when
// the session has one (else "/tmp"); in a candidate that others may write to
// the program's folder is "KXTEMP-<user id>"; its folders are made with mode
// 0700, and an existing one is taken only when it is a real folder (not a
// link) of this user that others cannot write to; otherwise the report says
// "   Refused: " and why, naming the folder, and the next candidate is tried.
//
// On this system the constant folders are "/tmp" (kind 7), "/opt/KX"
// (kind 9) and "/" (kind 12); the Windows folder (kind 1) is not defined; the
// home path is HOMEDRIVE followed by HOMEPATH when set, else HOME; the
// documents and application-data folders follow the XDG rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/support/kxgenfunc.h"

namespace locdirs {

using kxgenfunc::TResult;

inline constexpr int kNamedFolder = 0, kWindowsFolder = 1, kTmpFolder = 2, kTempFolder = 3, kSystemDrive = 4,
                     kKXTempFolder = 5, kKXKeepFolder = 6, kConstTemp = 7, kKXDirFolder = 8, kConstKX = 9,
                     kCurrentDir = 10, kAppFolder = 11, kConstRoot = 12, kHomePath = 13, kUserFolder = 14,
                     kAppData = 15;

// The probe file of the writeable test.
inline constexpr const char* kProbeFile = "g_we8~2.$@$";

// The name of a kind as the reports show it, and its source label.
std::string KindName(int kind);
std::string KindSource(int kind);

std::string GetFolderString(int Kind, const std::string& Name);
bool FindFirstLocation(const std::vector<int>& Kinds, const std::string& Name, const std::string& SubDir,
                       const std::string& ProbeFile, bool CheckNonASCII, bool CheckBlanks, std::int32_t MaxLength,
                       std::string& Folder, std::string& Report);
// The keep folder: the first candidate that is, or can be made, a folder of
// the user's own. A part of it that is a link, no folder, another user's or
// writable by others (its group included), or a candidate that others could
// move away under the program (a folder on its way that others may write to
// without the sticky bit, or another user's), is refused and ends the
// search: false, with the reason, naming the folder, in Refusal. A candidate
// that cannot be used (not a folder, not writable, on a read-only mount) is
// passed over for the next one, and PassedOver holds one line for each,
// naming it, why and the folder taken, for the user to be told.
bool GetKXKeepDir(const std::string& SubDir, const std::string& ProbeFile, std::string& Folder, std::string& Report,
                  bool& KXKEEPDefined, std::string* Refusal = nullptr, std::string* PassedOver = nullptr);
// The temporary folder: every candidate (KXTEMP, TMP, TEMP, the runtime
// folder, /tmp) is held to the same rule. One that is not the user's own,
// cannot be made or written, or whose name the job files cannot carry
// (TempFolderNameProblem) is passed over, and PassedOver holds one line for
// each, naming it and why, and the folder taken ("... cannot be used (...),
// so ... is used."); with none taken, the lines name each and why.
bool GetKXTempDir(const std::string& SubDir, const std::string& ProbeFile, std::string& Folder, std::string& Report,
                  bool& KXTEMPDefined, std::string* PassedOver = nullptr);
// OK with the folder in Msg, or not OK with the report in Msg; Code 0.
TResult<> GetKXTempDir(const std::string& SubDir, const std::string& ProbeFile = "");
bool IsWriteableDirectory(const std::string& Dir);

// The model takes a name of at most this many characters (the value of a
// Command file statement, such as "save environment file").
inline constexpr std::size_t kModelNameLimit = 256;
// What a temporary folder's name must leave of that for the names put in it:
// the folder of a running copy ("/run-" with a process id of up to 7
// digits and "-XXXXXX") and the first file a program is given there, the
// report of the model check ("/chkmodel.rpt").
inline constexpr std::size_t kTempFolderNameRoom = 19 + 13;
// The first character of a name that no job file can carry: a double quote
// (it would end the quoted name), "!" (the model takes it for the start of
// a comment even inside quotes), ";" (the job's own lists of file
// statements end a name there) or a control character; 0 when none.
char JobFileUnwritableCharacter(const std::string& Name);
// A marker the model replaces wherever it stands, inside quotes too:
// "<cmf>" (in any case) and "<p0>" to "<p9>", as it stands in Name; empty
// when Name holds none.
std::string JobFileMarker(const std::string& Name);
// Name with its control characters written as "^M" (carriage return) and
// "^?" (delete), for a message.
std::string VisibleName(const std::string& Name);
// Why the job files cannot carry the names of the temporary folder Folder
// (the folder the running copies' folders are made in), naming it: a
// character or a marker as above, or a name so long that the names of the
// files in it would pass the model's limit; empty when they can.
std::string TempFolderNameProblem(const std::string& Folder);
std::string MakeSpecialFoldersList();
std::string GetMyDocFolder();
std::string GetAppData();
std::string GetWinDir();
// The value of a variable, or Default when it is unset; a value longer than
// 2047 characters counts as unset.
// The keep folder held while a job runs in it. Its files are reached by
// their paths, so a folder removed, renamed or replaced under the job
// would have the job's later records written into whatever folder stands
// at the path then (one made anew, without the earlier periods' records):
// the job asks before it writes whether the path still names the folder
// it began in (the same device and inode as the one held open).
class TKeepFolderWatch {
 public:
  TKeepFolderWatch() = default;
  ~TKeepFolderWatch() { Release(); }
  TKeepFolderWatch(const TKeepFolderWatch&) = delete;
  TKeepFolderWatch& operator=(const TKeepFolderWatch&) = delete;
  // Holds the folder Folder names now; false when it cannot be opened.
  bool Hold(const std::string& Folder);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // Empty while the path names the folder held (or nothing is held); else
  // one sentence naming the folder and what became of it: removed,
  // renamed (to where), or replaced by another (and where the one held
  // is, or that it was removed).
  std::string Change() const;

 private:
  int fd_ = -1;
  std::string folder_;
  unsigned long long dev_ = 0, ino_ = 0;
};

// The note a job leaves beside the keep folder FOLDER taken away under it
// (WHAT, Change's sentence), so that the next start, which finds another
// folder or none at the name, can say where the records went; nothing when
// the folder that holds FOLDER is gone too.
void NoteKeepFolderGone(const std::string& Folder, const std::string& What);
// The sentence of that note, once (the note goes); empty when there is none.
std::string TakeKeepFolderGoneNote(const std::string& Folder);

std::string GetEnvironment(const std::string& Name, const std::string& Default);
void AddLine(std::string& Report, const std::string& Line);
std::string rpad(const std::string& S, std::size_t N);

}  // namespace locdirs
