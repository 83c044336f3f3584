/*
 * Starts the user's viewers, editor, spreadsheet program and command prompt, and lets the user
 * choose which program file serves each role. Most launchers first log their call in
 * state.LauncherCalls, stop there if state.StartPrograms is off, then find a program, ask for one
 * if it is missing, and hand it to Start. The choosers write the picked path back into the shared
 * state, so a launcher looks the program up again after calling one. Text extracted from a model
 * and output captured from a failed program both reach the user through RunEditor2, which prints
 * file names instead of opening an editor in batch mode.
 */
#include "gui/state/programs.h"

#include <fstream>
#include <iostream>

#include "gui/data/harfileman.h"
#include "gui/forms/opensave.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "gui/state/waitwindow.h"
#include "gui/support/commonfunc_wrappers.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/process/process.h"
#include "platform/rtl/sysutils.h"

namespace dravol {

namespace {

void Message(const std::string& Msg, wnd::TMsgDlgType Type, bool WithHelp, int Help) {
  workarea::KXMsgDlg(Msg, Type, WithHelp ? wnd::Btns(wnd::mbOK, wnd::mbHelp) : wnd::Btn(wnd::mbOK), Help);
}

// An empty path counts as absent, so a setting that was never made and one whose program has been
// deleted take the same route to the chooser.
bool FileThere(const std::string& f) { return !f.empty() && kxsysutils::FileExists(f); }

bool Start(const std::string& Program, const std::vector<std::string>& Args) {
  const std::string folder = SimRec().SimDir;
  // A replaced ProgramStarter takes the whole call, so no process is created and no handle needs
  // closing.
  if (ProgramStarter) return ProgramStarter(Program, Args, folder);
  winext::TProcessInformation pi;
  // The user's editor or viewer stays open when the window closes.
  if (!qmutil::KXShellExecute("", wnd::MainForm() ? wnd::MainForm()->Handle() : 0, Program, Args, folder, 1, pi,
                              false, false))
    return false;
  // Closing the handle only gives up our reference to the process; the program itself runs on.
  plat::proc::close_handle(pi.hProcess);
  return true;
}

// The programs of this family have no extension on Linux: the chooser
// offers every file.
std::string ProgramFilter(const std::string& Desc) { return Desc + "|*"; }

// Cuts at the last separator of either kind, so a path written on Windows works here too:
// "C:\m\a.nro" gives "a.nro". A path that ends in a separator gives an empty string, which callers
// must expect.
std::string FilePart(const std::string& s) {
  const std::size_t p = s.find_last_of("/\\");
  return p == std::string::npos ? s : s.substr(p + 1);
}

// Argument may carry a leading marker that is meant for the viewer. The marker is stripped only
// from the local copy used for the existence check and the error text; the viewer receives
// Argument unchanged.
void LaunchViewer(const char* Name, const std::string& Label, std::string& Setting, const std::string& Argument,
                  bool Brintel) {
  std::string program;
  if (!IsAvailable(Name, program)) {
    // The chooser may be cancelled, which leaves Setting as it was, so availability is asked a
    // second time and the launch is dropped quietly if there is still no program.
    WhichLumivarBrintel(state.ProgramFolder, Label, Setting);
    if (!IsAvailable(Name, program)) return;
  }
  std::string file = Argument;
  std::string marker;
  if (!Brintel) {
    // Here either marker is one character long: "#a.har" is checked as "a.har".
    if (!file.empty() && (file[0] == '%' || file[0] == '#')) {
      marker = file.substr(0, 1);
      file.erase(0, 1);
    }
  } else {
    if (!file.empty() && file[0] == '%') {
      marker = "%";
      file.erase(0, 1);
    }
    // In this form "#" takes the character after it along, so "#1a.sl" is checked as "a.sl". The
    // size test guarantees that at least one character of the name remains.
    if (file.size() > 2 && file[0] == '#') {
      marker = "#";
      file.erase(0, 2);
    }
  }
  // With "%" the rest is a folder, as the menu commands pass it, so it is not tested as a file.
  if (marker == "%" || FileThere(file)) {
    if (!Start(program, {Argument})) Message("Could not launch " + Label + " !", wnd::mtError, true, 7043);
  } else {
    Message("Cannot find file:\r\n" + file, wnd::mtError, true, 7043);
  }
}

}  // namespace

// ---- Launchers ------------------------------------------------------------------------

void LaunchLumivar(const std::string& FileName) {
  // The call is recorded before the switch is tested, so the list shows what was asked for even
  // when nothing is started.
  state.LauncherCalls.push_back("LaunchLumivar(" + FileName + ")");
  if (state.StartPrograms) LaunchViewer("lumivar", "Lumivar", state.HARViewerProgram, FileName, false);
}

void LaunchBrintel(const std::string& FileName) {
  state.LauncherCalls.push_back("LaunchBrintel(" + FileName + ")");
  if (state.StartPrograms) LaunchViewer("brintel", "Brintel", state.SOLViewerProgram, FileName, true);
}

void RunEditor(const std::string& Argument) {
  state.LauncherCalls.push_back("RunEditor(" + Argument + ")");
  // RunEditor2 adds its own entry, so one call here leaves two in LauncherCalls when programs may
  // start.
  if (state.StartPrograms) RunEditor2(Argument, false);
}

void SayFilesInBatchMode(const std::string& Argument) {
  std::vector<std::string> files;
  if (!Argument.empty() && Argument[0] == '@') {
    // A list file: one file a line.
    std::ifstream list(Argument.substr(1), std::ios::binary);
    // The stream is binary and getline cuts at the newline only, so a carriage return from a CRLF
    // list is still on the line when Trim gets it. Blank lines are skipped, and a list that cannot
    // be opened prints nothing.
    for (std::string l; std::getline(list, l);) {
      l = rtl::Trim(l);
      if (!l.empty()) files.push_back(l);
    }
  } else if (!Argument.empty()) {
    files.push_back(Argument);
  }
  for (const std::string& f : files) std::cout << "File to look at (batch mode opens no editor): " << f << std::endl;
}

void RunEditor2(const std::string& FileName, bool MarkForViewing) {
  state.LauncherCalls.push_back("RunEditor2(" + FileName + "," + (MarkForViewing ? "true" : "false") + ")");
  if (!state.StartPrograms) return;
  // Nobody is there to read an editor's window or to choose an editor.
  if (state.BatchMode) return SayFilesInBatchMode(FileName);
  std::string editor;
  IsAvailable("editor", editor);
  if (!FileThere(editor)) {
    // ChangeEditor returns nothing; its choice lands in state.EditorProgram, hence the new lookup.
    // A user who cancels ends up at the quiet return below.
    ChangeEditor();
    IsAvailable("editor", editor);
    if (!FileThere(editor)) return;
  }
  std::string argument = FileName;
  // Only these two editors are given the "#" prefix; any other would take it as part of the file
  // name. Folder and case do not matter: "/opt/Scrivet" compares as "scrivet", and "/tmp/a.nro" is
  // then passed as "#/tmp/a.nro".
  const std::string name = rtl::LowerCase(FilePart(editor));
  if (MarkForViewing && (name == "scrivet" || name == "quillon" || name == "scrivet.exe" || name == "quillon.exe"))
    argument = "#" + FileName;
  if (!Start(editor, {argument}))
    workarea::KXMsgDlg("Failed to execute " + rtl::UpperCase(editor), wnd::mtError, wnd::Btn(wnd::mbOK), 7003);
}

void OpenInEditorIfThere(const std::string& FileName) {
  state.LauncherCalls.push_back("OpenInEditorIfThere(" + FileName + ")");
  if (!state.StartPrograms) return;
  std::string editor;
  // Unlike RunEditor2, this never opens the chooser: without a usable editor the file names are
  // printed and the call ends.
  if (!IsAvailable("editor", editor) || !FileThere(editor)) return SayFilesInBatchMode(FileName);
  if (!Start(editor, {FileName}))
    workarea::KXMsgDlg("Failed to execute " + rtl::UpperCase(editor), wnd::mtError, wnd::Btn(wnd::mbOK), 7003);
}

void RunSpreadsheet(const std::string& FileName) {
  state.LauncherCalls.push_back("RunSpreadsheet(" + FileName + ")");
  if (!state.StartPrograms) return;
  if (!FileThere(state.SpreadsheetProgram)) {
    SpecifySpreadsheetProgram();
    if (!FileThere(state.SpreadsheetProgram)) return;
  }
  // An empty name is valid and starts the program with no argument at all, rather than with an
  // empty one.
  if (FileName.empty() || FileThere(FileName)) {
    if (!Start(state.SpreadsheetProgram, FileName.empty() ? std::vector<std::string>{} : std::vector{FileName}))
      workarea::KXMsgDlg("Failed to execute " + rtl::UpperCase(state.SpreadsheetProgram), wnd::mtError,
                         wnd::Btn(wnd::mbOK), 0);
  } else {
    Message("File \r\n" + FileName + "\r\ndoes not exist.", wnd::mtInformation, false, 0);
  }
}

// ---- Choosing the programs --------------------------------------------------------------

void WhichLumivarBrintel(const std::string& Folder, const std::string& Label, std::string& Setting) {
  // The dialog starts at the current program if it exists, otherwise at the lower-case label in
  // Folder, so "Brintel" proposes "brintel". Setting changes only when the user confirms.
  const std::string initial =
      FileThere(Setting) ? Setting : kxsysutils::MakeFullFileName(Folder, rtl::LowerCase(Label));
  const auto r =
      opensave::SelectFileOpen(initial, "", ProgramFilter(Label + " Files"), "Select " + Label + " to use", 7043);
  if (r.OK) Setting = r.Msg;
}

void ChangeEditor() {
  std::string editor;
  IsAvailable("editor", editor);
  std::string folder = state.ProgramFolder, initial;
  if (FileThere(editor)) {
    if (workarea::KXMsgDlg(
            "Currently you are using editor\r\n" + editor + "\r\nDo you wish to select a different editor?",
            wnd::mtInformation, wnd::Btns(wnd::mbYes, wnd::mbNo), 7003) != wnd::mrYes)
      return;
    folder = rtl::ExtractFileDir(editor);
  } else {
    workarea::KXMsgDlg("At present, no editor is available.\r\nPlease select the editor you wish to use.",
                       wnd::mtInformation, wnd::Btn(wnd::mbOK), 7003);
  }
  const auto r = opensave::SelectFileOpen(initial, folder, ProgramFilter("EXE Files"), "Select Text Editor", 7003,
                                          wnd::MainForm());
  if (r.OK) state.EditorProgram = r.Msg;
}

void SpecifySpreadsheetProgram() {
  std::string folder = state.ProgramFolder;
  if (FileThere(state.SpreadsheetProgram)) {
    if (workarea::KXMsgDlg("Currently you are using spreadsheet program\r\n" + state.SpreadsheetProgram +
                               "\r\nDo you wish to select a different spreadsheet program?",
                           wnd::mtInformation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 7043) != wnd::mrYes)
      return;
    folder = rtl::ExtractFileDir(state.SpreadsheetProgram);
  } else {
    Message(
        "At present, no spreadsheet program has been specified.\r\nPlease select the spreadsheet program you wish "
        "to use.",
        wnd::mtInformation, true, 7043);
    // A path to a missing program is dropped before the dialog opens. If the user then cancels,
    // the setting stays empty and RunSpreadsheet gives up at its second check.
    state.SpreadsheetProgram.clear();
  }
  const auto r = opensave::SelectFileOpen(state.SpreadsheetProgram, folder, ProgramFilter("EXE Files"),
                                          "Select Spreadsheet Program", 7043);
  if (r.OK) state.SpreadsheetProgram = r.Msg;
}

// ---- Command prompt, NRO and STI texts ------------------------------------------------------

void ShellDOS(const std::string& TheDir) {
  state.LauncherCalls.push_back("ShellDOS(" + TheDir + ")");
  if (!state.StartPrograms) return;
  std::string shell, launcher1, launcher2;
  qmutil::CommandsUnderNTetc(true, false, state.ProgramFolder, "", "", shell, launcher1, launcher2);
  // One counter serves all folders and keeps its value between calls.
  static std::int32_t counter = 0;
  qmutil::ShellToDOS(TheDir, state.ProgramFolder, state.TempFolder, shell, launcher1, 0, counter);
}

void ExtractNroOrNroStiMaybeViewIt(const std::string& Which, const std::string& ModelXTFile, int AFileOpts,
                                   std::string& OutputFileName) {
  std::string caption, name;
  int help = 0;
  kxhar::TKXHARTextFile kind;
  if (Which == "nro") {
    caption = "Extracting NRO file", name = "NRO file", help = 993, kind = kxhar::TKXHARTextFile::kftNro;
  } else if (Which == "sti") {
    caption = "Extracting NIMRO STI file", name = "NIMRO STI file", help = 7090, kind = kxhar::TKXHARTextFile::kftSti;
  } else {
    // An unknown kind leaves before the wait window opens and before OutputFileName is cleared, so
    // the caller's string keeps its old value.
    return;
  }
  ShowWaitForm(caption, "", false);
  bool ok = false;
  OutputFileName.clear();
  const auto n = kxhar::TKXHARFileManagerV2::GetTextFileName(kind, ModelXTFile);
  if (n.OK) {
    // Only a plain file name inside the temporary folder is ever written.
    const std::string part = FilePart(n.Msg);
    // A name stored as "C:\m\main.nro" is reduced to "main.nro" and placed in the temporary
    // folder. An empty part, a dot name or an unset temporary folder leaves OutputFileName empty.
    if (!part.empty() && part != "." && part != ".." && !state.TempFolder.empty()) {
      OutputFileName = kxsysutils::MakeFullFileName(state.TempFolder, part);
      ok = kxhar::TKXHARFileManagerV2::ExtractTextFile(kind, OutputFileName, ModelXTFile).OK;
    } else {
      ok = true;  // reported below as a missing name
    }
  }
  // The wait window goes before any message or editor appears.
  ClearWaitForm();
  if (ok) {
    // ok alone does not mean success: an empty name and a file that is not on disk are told apart
    // here. efIngoreMissing does not silence these two errors, only the message in the last
    // branch. The options are bits, so 3 both shows the file and ignores a missing one.
    if (OutputFileName.empty())
      Message("Sorry. Failed to extract the " + name + " file name.", wnd::mtError, true, help);
    else if (!FileThere(OutputFileName))
      Message("Sorry. Failed to extract the " + name + " file text.", wnd::mtError, true, help);
    else if (AFileOpts & efShowFile)
      RunEditor2(OutputFileName, true);
  } else if (!(AFileOpts & efIngoreMissing)) {
    Message("Sorry. It seems that the " + name + " is not stored on the AXT/FVT file.", wnd::mtInformation, true, help);
  }
}

void DoViewMainNIMROfile() {
  std::string out;
  ExtractNroOrNroStiMaybeViewIt("nro", ModelAXTFVTFileFullName(), efShowFile, out);
}

void DoViewCondensationFile() {
  std::string out;
  ExtractNroOrNroStiMaybeViewIt("sti", ModelAXTFVTFileFullName(), efShowFile, out);
}

// ---- Menu commands -------------------------------------------------------------------------

void ViewHeaderArrayfile1Click() { LaunchLumivar("%" + SimRec().SimDir); }

void ViewTextfile1Click() {
  const auto filter = commonfunc::GetFileFilter("KESTRAN Related Files", "*.nro;*.cmf;*.txt")->AddAllFiles();
  const auto r = opensave::SelectFileOpen("", SimRec().SimDir, filter->Filter(), "Edit File", 7047);
  if (r.OK) RunEditor(r.Msg);
}

void Solutionfiles1Click() { LaunchBrintel("%" + SimRec().SimDir); }
void Spreadsheetfile1Click() { RunSpreadsheet(""); }
void WhichBrinteltouse1Click() { WhichLumivarBrintel(state.ProgramFolder, "Brintel", state.SOLViewerProgram); }
void WhichLumivartouse1Click() { WhichLumivarBrintel(state.ProgramFolder, "Lumivar", state.HARViewerProgram); }
void WhichTessarytoUse1Click() { WhichLumivarBrintel(state.ProgramFolder, "Tessary", state.TessaryProgram); }
void ShelltoDOS1Click() { ShellDOS(SimRec().SimDir); }
void ShelltoDosinKeepDir1Click() { ShellDOS(state.KeepFolder); }
void ShelltoDosinTempDir1Click() { ShellDOS(state.TempFolder); }
void ExplorerInWorkDir1Click() {
  state.LauncherCalls.push_back("ExploreDir(" + SimRec().SimDir + ")");
  // The window handle is optional; 0 is passed when there is no main window.
  if (state.StartPrograms) qmutil::ExploreDir(SimRec().SimDir, wnd::MainForm() ? wnd::MainForm()->Handle() : 0);
}

void IfNoReportFile(const std::string& Program, const std::string& ReportName) {
  std::string captured;
  qmutil::TestRunExe(Program, state.TempFolder, captured);
  qmutil::NoRptFileProblem("Dravolin", ReportName, 0, Program, 7079);
  // A batch run opens no editor and its temporary folder goes when it
  // ends: the output is kept in the working folder, as the logs of its
  // failed parts are, and only that copy is named.
  if (state.BatchMode && !captured.empty() && kxsysutils::FileExists(captured)) {
    const std::string& work = SimRec().SimDir;
    const std::string kept = work.empty() ? "" : kxsysutils::MakeFullFileName(work, rtl::ExtractFileName(captured));
    // When the working folder is also where the output was captured, both paths are equal, and
    // deleting the old copy would destroy the output itself.
    if (!kept.empty() && kept != captured) {
      // The old copy goes first because success is judged below by the file being there; after a
      // failed copy, a leftover from an earlier run would pass for the new output.
      kxutil::KillFile(kept);
      kxutil::FileCopy(captured, kept);
    }
    // Without a kept copy the name is emptied, which also skips the question below.
    captured = !kept.empty() && kxsysutils::FileExists(kept) ? kept : "";
  }
  if (!captured.empty() && kxsysutils::FileExists(captured)) {
    const int r = workarea::KXMsgDlg(
        "We have captured an output file from running the program\r\n    " + Program + "\r\n" +
            "which failed to produce a Report file." + "\r\n" + "This may explain why no Report file was produced." +
            "\r\n" + "Do you want to look at this output file now?",
        wnd::mtInformation, wnd::Btns(wnd::mbYes, wnd::mbNo), 0);
    if (r == wnd::mrYes) RunEditor2(captured, false);
  }
}

bool TryingToRun64BitExeUnderWin32(const std::string& /*Program*/) { return false; }

}  // namespace dravol
