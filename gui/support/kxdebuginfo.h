// The debug-information log and the handling of unexpected exceptions (unit
// `kxdebuginfo`).
//
// Every exception that nobody handled reaches `DefaultAppOnException`, which
// writes it to the log with a report of the program's environment and the
// stack trace, and shows it in a box that lets the user go on or end the
// program. The log also records the start and the end of every run.
//
// The log lives in <TEMP>/KXDebugInfo/<yyyy-mm>/ (TMPDIR or /tmp when TEMP is
// unset); COMPUTERNAME and USERNAME fall back to the host and user names.
// The program calls StartDebugInfoUnit at start-up and EndDebugInfoUnit at
// the end (or keeps a TDebugInfoUnit alive for the run).
#pragma once

#include <climits>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "platform/rtl/classes.h"

namespace kxdebuginfo {

enum TDebugMsgType { dmtInfo, dmtError };

using TAppExceptionEvent =
    std::function<void(const rtl::TObject* ASender, const std::exception* AException, const std::string& AMsg)>;

struct TDebugInfoCofig {
  bool EnableExceptionMessage = true;
  bool UseDebugInfo = false;
  bool IsQUARVO = false;
  double ProgStartedAt = 0;
  std::int32_t DebugInfoLevel = 0;
  std::string FullExeName;
  std::string ExeName;
  std::string ExePath;  // with a trailing "/"
  std::string CommandLine;
  std::string CurrentDir;
  std::string ComputerName;
  std::string UserName;
  std::string DebugDir;
  std::string DebugFile;
  TAppExceptionEvent AppExceptionEventHandler;
};
TDebugInfoCofig& DebugInfoConfig();

// The maker's in-house network domain (compared with USERDNSDOMAIN).
inline constexpr const char* kInHouseDomain = "quarvo.local";
// The external debug-information program, looked for in the program's own folder only.
inline constexpr const char* kDebugInfoExtProgram = "kxdebuginfoext";

void InitDebugInfoConfig(bool AReRead);
void EnableDebugInfo(bool AEnable, bool AReInit);
bool DebugInfoEnabled();
// The environment report: nothing for level 0; the short report for 1;
// the full report above.
std::string GetDebugInfo(std::int32_t ALevel);
inline constexpr std::int32_t kFullReport = INT32_MAX;
// The stack trace an exception recorded (none are recorded here: empty).
std::string GetStackTrace(const std::exception* AException);
// The current call stack, one line a frame, skipping ASkip frames.
std::string GetStackTrace(int ASkip);
std::string GetDebugInfoText(const std::string& AMsg, const std::string& AInfo, const std::string& ATrace,
                             TDebugMsgType AMsgType);
// Appends one record when the log is on; never raises.
void WriteDebugInfo(const std::string& AMsg, const std::string& AInfo, const std::string& ATrace,
                    TDebugMsgType AMsgType);
void DefaultAppOnException(const rtl::TObject* ASender, const std::exception* AException, const std::string& AMsg);
// The text of the box (message, empty line, the choice lines).
std::string ExceptionBoxText(const std::string& AMsg);
// Shows the box when forced or enabled; Cancel ends the program with exit
// code 1 (rt::ProcessExit) after the "Program End." record.
void ShowExecptionMessage(const std::string& AMsg, int AIconIndex, bool AForce);
void InstallApplicationExceptionHandlers();
void ProgramStart();
void ProgramEnd();
void CheckDebugInfoExt();
// Starts the removal of old logs on a thread of its own.
void ClearOldLogs();
// The removal itself: logs of this program older than 30 days before today,
// at most 100; returns the number deleted.
int ClearOldLogsNow(double ANow);

// Hooks the window layer installs: the box (caption, text, icon; true for
// OK) and the "Name" of a sender. Without them the box is written to
// standard error and answered OK, and senders have no name.
extern std::function<bool(const std::string&, const std::string&, int)> ExceptionBoxProc;
extern std::function<std::string(const rtl::TObject*)> SenderNameOf;
extern std::string ApplicationTitle;

void StartDebugInfoUnit();
void EndDebugInfoUnit();
struct TDebugInfoUnit {
  TDebugInfoUnit() { StartDebugInfoUnit(); }
  ~TDebugInfoUnit() { EndDebugInfoUnit(); }
};

}  // namespace kxdebuginfo
