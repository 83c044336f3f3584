// The unit `qmUtil`: writers of batch files and stored-input files for runs
// of the product's programs, the test run of a program, a terminal in a
// folder, the file manager on a folder, the results analysis program,
// checked program starts, the GUI's message and question callbacks; file
// copies with identity checks, checks with messages; and the checks of the
// temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/support/kxgenfunc.h"
#include "gui/support/winext_process.h"
#include "platform/rtl/textfile.h"
#include "platform/window/window.h"

namespace qmutil {

using kxgenfunc::TResult;

// ---- Programs and batch files ---------------------------------------------------------

bool WriteBatRunSingleProgram(const std::string& BatName, const std::string& WorkDir, const std::string& Program,
                              const std::string& StiName, const std::string& LogName, const std::string& ToolDir,
                              std::string& ErrMsg);
bool RunTestExistInBat(rtl::TextFile& F, const std::string& Option, const std::string& Program,
                       const std::string& Input, const std::string& Log, const std::string& Output,
                       const std::string& MainLog, const std::string& Label);
bool WriteReleaseJobSti(const std::string& WorkDir, const std::string& JobName, std::string& StiName,
                        std::string& ErrMsg);
// The arguments of the release job: -sti <folder/job.sti> -log <folder/job.log>.
std::vector<std::string> GetReleaseJobCmdArgs(const std::string& WorkDir, const std::string& JobName);
// The same as message text: "-sti " + Q(...) + " -log " + Q(...).
std::string GetReleaseJobCmdParams(const std::string& WorkDir, const std::string& JobName);
void WriteProgInfoOnTextFile(rtl::TextFile& F, const std::string& ProgName, bool ShowVersion,
                             const std::string& Version, bool ShowBuild, const std::string& BuildDate,
                             const std::string& FileKind, bool ShowExtraLine, const std::string& ExtraLine);

// Starts a program with its arguments; on failure an error dialog and false.
// The process stays open in `pi` for the caller. With OwnProcessGroup it
// leads a process group of its own, which the caller can end as a whole.
// Without EndsWithCaller it is a program the user goes on with (an editor,
// a viewer, a terminal): it is not ended when this program ends. OutputFd,
// when given, is its standard output and error.
bool KXShellExecute(const std::string& Title, wnd::HWND Parent, const std::string& Program,
                    const std::vector<std::string>& Arguments, const std::string& Folder, int ShowCmd,
                    winext::TProcessInformation& pi, bool OwnProcessGroup = false, bool EndsWithCaller = true,
                    int OutputFd = -1);
// The command interpreter is the product's batch processor (COMSPEC) for
// both launchers; the shell command is the terminal program of the settings
// ("Terminal"), "x-terminal-emulator" when none is set.
void CommandsUnderNTetc(bool IsNT, bool ForceOld, const std::string& ProgDir, const std::string& Pif1,
                        const std::string& Pif2, std::string& ShellCmd, std::string& Launcher1,
                        std::string& Launcher2);
void ShellToDOS(const std::string& TargetDir, const std::string& ProgDir, const std::string& TempDir,
                const std::string& ShellCmd, const std::string& Launcher, wnd::HWND Parent, std::int32_t& Counter);
void ExploreDir(const std::string& Dir, wnd::HWND Parent);
// The results analysis program ("tessary").
inline constexpr const char* kTessaryName = "tessary";
void RunTessary2(const std::string& ConfiguredProgram, const std::string& ProgDir, bool ThreeFiles,
                 const std::string& SolFile, const std::string& File2, const std::string& File3,
                 const std::string& DirArg, const std::string& WorkDir);
void TestRunExe(const std::string& Program, const std::string& Dir, std::string& OutFile);

void DefKXGUIShowMsgProc(const std::string& Msg, int MsgType, bool Wait, int HelpCtx);
std::string DefKXGUIShowQryFunc(const std::string& Caption, const std::string& Prompt, const std::string& Default,
                                int X);
struct TDefKXGUIProcMsgClass {
  static void DefKXProcessMessagesProc();
};
// Compares the program's version (major, minor, release) with the code's.
void CheckVerInfo(std::int32_t CodeVersion, std::int32_t Major, std::int32_t Minor, std::int32_t Release);
// Connects the support library's callbacks to the window layer (unless the
// program is a console program).
void InitQmUtil();

// ---- Copies and checks ----------------------------------------------------------------

// The message of a file that cannot be deleted names it and the system's
// reason ("Could not delete file X (Operation not permitted)"); Why, when
// given, gets that text.
bool DeleteFileAndCheck(const std::string& FileName, std::string* Why = nullptr);
bool FileCopyPossiblyIncId2(const std::string& Source, const std::string& Dest, bool IncludeId, std::string& ErrMsg);
bool FileCopyIncId(const std::string& Source, const std::string& Dest);
bool FileCopyToDirDeleteFirst(const std::string& Source, const std::string& DestDir, std::string& ErrMsg);
bool FileCopyIncIdIfNecessary(const std::string& Source, const std::string& DestDir, std::string& ErrMsg);
TResult<> FileCopyIfExists(const std::string& Source, const std::string& Dest, bool Silent);
bool CheckFileExistsMsg(const std::string& FileName);
bool FileDirOk(const std::string& FileName);
bool CheckIOResult(const std::string& Context);
bool CheckIOResultCode(int Code, const std::string& Context);
bool KXStringToKXreal(const std::string& Text, double& Value);
bool KXKXrealToString(double Value, std::string& Text);
int NotYetImplemented();
void InternalProgError(const std::string& Text);
void InternalErrorMessage(const std::string& Text, int HelpCtx);
void PurifyMemo(wnd::TMemo* Memo);
bool ChooseOrMakeNewDir2(std::string& Dir, bool MustBeWriteable, bool RefuseUnchanged, int HelpCtx);
bool ChooseOrMakeNewDir(std::string& Dir, bool MustBeWriteable, int HelpCtx);

// ---- Temporary folder -----------------------------------------------------------------

bool TmpDirOK(const std::string& Dir, bool Create);
// Why Dir is not a usable temporary folder (TmpDirOK's rule): "" when it is.
std::string TmpDirProblem(const std::string& Dir, bool Create);
// Preferred when usable, else Fallback (made when missing) when usable, else
// "". Preferred refused: why in *PreferredRefused.
std::string CheckTempDir(const std::string& Preferred, const std::string& Fallback,
                         std::string* PreferredRefused = nullptr);
// Why a folder cannot be the temporary folder (empty: it can): a symbolic
// link on the way, another owner, writeable by others, the root, the system
// temporary folder itself, a system folder, the home folder, the program or
// keep folder, a folder holding programs, or a name the job files cannot
// carry (locdirs::TempFolderNameProblem).
std::string TempDirRefusal(const std::string& Dir, const std::string& ProgDir, const std::string& KeepDir);
std::string CheckTempDirName(const std::string& Dir);
void ShowTempDirNameWarning(const std::string& Dir, const std::string& Title, const std::string& Chars, int HelpCtx,
                            bool& ShowAgain);
void SpecifyTempDir(const std::string& Title, const std::string& ProgDir, const std::string& KeepDir,
                    const std::string& CurrentDir, std::string& NewDir, bool OfferDefault,
                    const std::string& DefaultDir, int HelpCtx);
std::string GetTempDirRPTFileName(const std::string& Dir);
bool WriteCheckTempDirBat(const std::string& Program, const std::string& WorkDir, bool WriteBatch,
                          const std::string& StiName, const std::string& RptName, const std::string& BatName);
bool StartTempDirCheck(const std::string& TempDir, const std::string& WorkDir, const std::string& Program,
                       wnd::HWND Parent, const std::string& Launcher, bool StartDirectly, bool LogPlaceholder,
                       wnd::TTimer* Timer, double& Elapsed, winext::TProcessInformation& pi);
void EndTempDirCheck(const std::string& RptName, const std::string& TempDir, int HelpCtx);
void NoRptFileProblem(const std::string& Title, const std::string& RptFile, int AfterFewSeconds,
                      const std::string& ProgName, int HelpCtx);
// Refusals: the lines that name each candidate passed over and why.
void ReportTempDirNotOk(const std::string& Title, int HelpCtx, const std::string& Refusals = "");
// Refusal: why a keep folder found was not taken, naming it (a line of its
// own); PassedOver: the lines that name each candidate that could not be
// used and why, when none was found.
void ReportKeepDirNotOk(const std::string& Title, int HelpCtx, const std::string& Refusal = "",
                        const std::string& PassedOver = "");

}  // namespace qmutil
