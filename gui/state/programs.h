// The programs the orchestrator uses but does not contain: the viewers,
// the editor, the spreadsheet program and the command prompt, and the
// model's NRO and STI texts extracted for viewing. Every program starts
// from an argument vector, in the working folder, without waiting for it.
// (IsAvailable and the launchers' declarations are in dravol.h.)
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dravol {

// Starts a program (argument vector, working folder) without waiting;
// false when it could not start. Tests replace it; by default the kit's
// program start, which reports its own failure first.
using TProgramStarter =
    std::function<bool(const std::string& Program, const std::vector<std::string>& Args, const std::string& Folder)>;
inline TProgramStarter ProgramStarter;

// Lets the user pick the program file of a setting ("Brintel", "Lumivar", "Tessary").
void WhichLumivarBrintel(const std::string& Folder, const std::string& Label, std::string& Setting);
void ChangeEditor();
void SpecifySpreadsheetProgram();
// A command prompt in a folder.
void ShellDOS(const std::string& TheDir);

enum TDVExtractFileOpt { efShowFile = 1, efIngoreMissing = 2 };
// Extracts the model's NRO ("nro") or STI ("sti") text from its auxiliary
// table file into the temporary folder and, with efShowFile, opens it.
void ExtractNroOrNroStiMaybeViewIt(const std::string& Which, const std::string& ModelXTFile, int AFileOpts,
                                   std::string& OutputFileName);
// Explains a part or a release check that left no report file: runs the
// program once more to capture what it printed and offers to show it.
void IfNoReportFile(const std::string& Program, const std::string& ReportName);
// A 64-bit program on a 32-bit Windows system: never the case on Linux.
bool TryingToRun64BitExeUnderWin32(const std::string& Program);
void DoViewMainNIMROfile();
void DoViewCondensationFile();

// Menu commands.
void ViewHeaderArrayfile1Click();
void ViewTextfile1Click();
void Solutionfiles1Click();
void Spreadsheetfile1Click();
void WhichBrinteltouse1Click();
void WhichLumivartouse1Click();
void WhichTessarytoUse1Click();
void ShelltoDOS1Click();
void ShelltoDosinKeepDir1Click();
void ShelltoDosinTempDir1Click();
void ExplorerInWorkDir1Click();

}  // namespace dravol
