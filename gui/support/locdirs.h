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
// The temporary folder; PassedOver holds one line for each candidate refused
// (as not the user's own) before the one taken.
bool GetKXTempDir(const std::string& SubDir, const std::string& ProbeFile, std::string& Folder, std::string& Report,
                  bool& KXTEMPDefined, std::string* PassedOver = nullptr);
// OK with the folder in Msg, or not OK with the report in Msg; Code 0.
TResult<> GetKXTempDir(const std::string& SubDir, const std::string& ProbeFile = "");
bool IsWriteableDirectory(const std::string& Dir);
std::string MakeSpecialFoldersList();
std::string GetMyDocFolder();
std::string GetAppData();
std::string GetWinDir();
// The value of a variable, or Default when it is unset; a value longer than
// 2047 characters counts as unset.
std::string GetEnvironment(const std::string& Name, const std::string& Default);
void AddLine(std::string& Report, const std::string& Line);
std::string rpad(const std::string& S, std::size_t N);

}  // namespace locdirs
