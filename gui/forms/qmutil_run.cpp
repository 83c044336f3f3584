// qmUtil: batch files, stored input, program starts and the GUI callbacks.
#include <filesystem>

#include "gui/forms/kxhelp.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/twtask.h"
#include "gui/forms/workarea.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_callbacks.h"
#include "gui/support/kxsysutils_fileio.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/process/process.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/settings_store/settings_store.h"

namespace fs = std::filesystem;

namespace qmutil {

namespace {

std::string AddQuotes(const std::string& s) { return kxutil::KXAddQuotes(s); }

// Writes a line and judges the write at once.
bool Line(rtl::TextFile& F, const std::string& text, std::string& err) {
  // The code is fetched straight after the one write it belongs to, so the message names the line
  // that failed and not a later one.
  rtl::WriteLn(F, text);
  int code = rtl::IOResult();
  if (code == 0) return true;
  err = "Cannot write file " + F.Name() + ": " + kxsysutils::IOErrorMsg(code, true);
  return false;
}

// Returns false in every case, so a caller can leave with "return Fail(...)" and still have its
// file closed. An empty msg means the step that failed has already put its own text into ErrMsg,
// and that text is kept. The result of the silent close is dropped so that it cannot hide the
// first error.
bool Fail(rtl::TextFile& F, std::string& ErrMsg, const std::string& msg) {
  if (!msg.empty()) ErrMsg = msg;
  (void)txtfile::TxtCloseSilent(F);
  return false;
}

}  // namespace

// Builds the batch file line by line and stops at the first step that fails. The code page comes
// first, before any line that carries a path, and the change of folder comes before the program
// line, so the program runs in WorkDir wherever the batch file was started from.
bool WriteBatRunSingleProgram(const std::string& BatName, const std::string& WorkDir, const std::string& Program,
                              const std::string& StiName, const std::string& LogName, const std::string& ToolDir,
                              std::string& ErrMsg) {
  ErrMsg.clear();
  rtl::TextFile F;
  if (!txtfile::TxtCreate(F, BatName, ErrMsg)) return Fail(F, ErrMsg, "");
  TResult<> r = kxutil::SetBatCodePage(F, 0);
  if (!r.OK) return Fail(F, ErrMsg, r.Msg);
  if (!kxutil::ChangeDirBat(F, WorkDir, ErrMsg)) return Fail(F, ErrMsg, "");
  // An empty ToolDir leaves the line out altogether instead of writing an assignment with no
  // value.
  if (!ToolDir.empty() && !Line(F, "set kxdir=" + ToolDir, ErrMsg)) return Fail(F, ErrMsg, "");
  if (!Line(F, AddQuotes(Program) + " -sti " + AddQuotes(StiName) + " -log " + AddQuotes(LogName), ErrMsg))
    return Fail(F, ErrMsg, "");
  // The close counts as part of the writing: if it fails, the whole function fails, with the
  // reason in ErrMsg.
  return txtfile::TxtClose(F, ErrMsg);
}

// Appends a block that deletes the old Output, runs the program and then checks that Output is
// there again. F must be open for writing and stays open. The block jumps to a label "error" that
// it does not write itself, so the caller has to put ":error" somewhere in the same batch file.
// Label must differ for each block in one file, because the jump targets are built from it.
bool RunTestExistInBat(rtl::TextFile& F, const std::string& Option, const std::string& Program,
                       const std::string& Input, const std::string& Log, const std::string& Output,
                       const std::string& MainLog, const std::string& Label) {
  // One letter is added to Label for each jump target, so seven characters make labels of eight:
  // "lab1234" gives "lab1234e" and "lab1234d". "label678" already has eight and is refused before
  // anything is written.
  if (Label.size() >= 8) {
    workarea::KXMsgDlg("GoToLabel " + Label + " is too long." + "\r\n" + "Please tell the distributors of this code.",
                       wnd::mtError, wnd::Btns(wnd::mbOK), 0);
    return false;
  }
  std::string err;
  const std::string ml = AddQuotes(MainLog);
  // Success of the delete is judged by whether the file is still there, so an output that never
  // existed and one that was deleted both go on at the "d" label. The plain literal is wrapped in
  // std::string because a braced list in a range-for needs elements of one type.
  for (const std::string& l :
       {"del " + AddQuotes(Output), "if exist " + AddQuotes(Output) + " goto " + Label + "e", "goto " + Label + "d",
        ":" + Label + "e", "echo **** Could not delete pre-existing " + AddQuotes(Output) + " >> " + ml,
        "echo **** Is it open in some other program ?  >> " + ml,
        "echo **** If so, close it and rerun this job.  >> " + ml, std::string("goto error"), ":" + Label + "d"})
    if (!Line(F, l, err)) return false;
  try {
    // The helpers may report a failed write by a false result, by an exception or by a pending I/O
    // code. All three end here as a plain false.
    if (!kxutil::RunInBat(F, Option, Program, Input, Log, MainLog)) return false;
    return kxutil::TestExistInBat(F, Output, Program, MainLog, Label) && rtl::IOResult() == 0;
  } catch (const rtl::EInOutError&) {
    return false;
  }
}

// StiName is set before the file is created, so the caller has the name even when the writing
// fails. A failure text ends with the function's name in brackets.
bool WriteReleaseJobSti(const std::string& WorkDir, const std::string& JobName, std::string& StiName,
                        std::string& ErrMsg) {
  ErrMsg.clear();
  StiName = kxsysutils::MakeFullFileName(WorkDir, JobName + filekind::kStoredInput);
  rtl::TextFile F;
  bool ok = txtfile::TxtCreate(F, StiName, ErrMsg);
  // After a failed line the loop goes on but writes nothing more, so ErrMsg keeps the first error.
  // The second line is the stored input's own name with the report extension: for job "reljob" in
  // /w it is /w/reljob.rpt.
  for (const std::string& l :
       {std::string("rpt"), rtl::ChangeFileExt(StiName, filekind::kReport), std::string(" "), std::string("xxxxxx")})
    if (ok) ok = Line(F, l, ErrMsg);
  if (ok) ok = txtfile::TxtClose(F, ErrMsg);
  if (!ok) {
    (void)txtfile::TxtCloseSilent(F);
    ErrMsg += "[WriteReleaseJobSti]";
  }
  return ok;
}

// Gives the arguments as a list for a direct start, so the names carry no quotes.
// GetReleaseJobCmdParams picks the two names by position, 1 and 3, so the order here must not
// change without changing it there.
std::vector<std::string> GetReleaseJobCmdArgs(const std::string& WorkDir, const std::string& JobName) {
  return {"-sti", kxsysutils::MakeFullFileName(WorkDir, JobName + filekind::kStoredInput), "-log",
          kxsysutils::MakeFullFileName(WorkDir, JobName + filekind::kLog)};
}

// The same arguments as one string for a command line. Here the names are quoted, so a folder such
// as "/a b" stays one argument.
std::string GetReleaseJobCmdParams(const std::string& WorkDir, const std::string& JobName) {
  std::vector<std::string> a = GetReleaseJobCmdArgs(WorkDir, JobName);
  return "-sti " + AddQuotes(a[1]) + " -log " + AddQuotes(a[3]);
}

// Writes a comment header in which each line starts with "!". The writes are not judged here, so
// the caller has to look at the I/O result or at the close of F.
void WriteProgInfoOnTextFile(rtl::TextFile& F, const std::string& ProgName, bool ShowVersion,
                             const std::string& Version, bool ShowBuild, const std::string& BuildDate,
                             const std::string& FileKind, bool ShowExtraLine, const std::string& ExtraLine) {
  rtl::WriteLn(F, "! This " + FileKind + " file");
  if (ShowExtraLine) rtl::WriteLn(F, "! " + ExtraLine);
  std::string l = "! was written by " + ProgName;
  // Both facts share one pair of brackets, as in "(Version 1.2 built today)". With neither flag
  // set the line ends after the program name.
  if (ShowVersion && ShowBuild) {
    l += " (Version " + Version + " built " + BuildDate + ")";
  } else if (ShowVersion) {
    l += " (Version " + Version + ")";
  } else if (ShowBuild) {
    l += " (built " + BuildDate + ")";
  }
  rtl::WriteLn(F, l);
}

// Starts a program and returns without waiting for it. On success pi holds a process handle that
// the caller must close with close_handle. On failure a dialog has already told the user why, and
// pi is left as it was. Title and ShowCmd have no effect.
bool KXShellExecute(const std::string& /*Title*/, wnd::HWND Parent, const std::string& Program,
                    const std::vector<std::string>& Arguments, const std::string& Folder, int /*ShowCmd*/,
                    winext::TProcessInformation& pi, bool OwnProcessGroup, bool EndsWithCaller, int OutputFd) {
  plat::proc::spawn_request r;
  // Both streams go to one descriptor, so error text arrives in its place among the normal output.
  r.stdout_fd = r.stderr_fd = OutputFd;
  r.program = Program;
  r.args = Arguments;
  r.working_dir = Folder;
  r.new_process_group = OwnProcessGroup;
  r.end_with_caller = EndsWithCaller;
  plat::proc::spawn_result s = plat::proc::spawn(r);
  if (s.error != 0) {
    // An empty name is the command processor's when none was found (the
    // launchers of batch files are taken from it): the message says which
    // program and why, not a bare "Unable to start : ...".
    std::string msg = "Unable to start " + Program + ": " + s.message;
    // A leading "/c" is what ShellToDOS and StartTempDirCheck pass to a launcher, so it tells a
    // missing command processor from a call that named no program.
    if (Program.empty() && !Arguments.empty() && Arguments.front() == "/c") {
      const std::string why = kxutil::CommandProcessorMissingText();
      msg = "Unable to start the command processor: " + (why.empty() ? s.message : why);
    } else if (Program.empty()) {
      msg = "Unable to start a program: none was named.";
    }
    workarea::KXMsgDlg(msg, wnd::mtError, wnd::Btns(wnd::mbOK), 0, Parent);
    return false;
  }
  pi.hProcess = s.handle;
  pi.dwProcessId = static_cast<std::uint32_t>(s.pid);
  return true;
}

// Supplies the terminal command and the launcher for batch files, from the user's settings and the
// command processor alone. The unnamed parameters have no influence.
void CommandsUnderNTetc(bool, bool, const std::string&, const std::string&, const std::string&, std::string& ShellCmd,
                        std::string& Launcher1, std::string& Launcher2) {
  std::optional<plat::settings::value> v =
      plat::settings::read_value(plat::settings::hive::current_user, "Software\\Kestran", "Terminal");
  // A missing value, one of another type and an empty one all lead to the default terminal. Stored
  // strings can carry their closing zero bytes, which the loop below strips so that they do not
  // end up in the batch file.
  ShellCmd = v && (v->type == plat::settings::kString || v->type == plat::settings::kExpandString) && !v->data.empty()
                 ? v->data
                 : std::string("x-terminal-emulator");
  while (!ShellCmd.empty() && ShellCmd.back() == '\0') ShellCmd.pop_back();
  Launcher1 = Launcher2 = kxutil::CommandProcessor();
}

// Writes a small batch file that changes to TargetDir and starts ShellCmd there, then hands it to
// Launcher. ProgDir is only the folder the launcher itself starts in. Counter goes into the file
// name and is moved on: with 1 the file is kx1.bat and Counter becomes 2.
void ShellToDOS(const std::string& TargetDir, const std::string& ProgDir, const std::string& TempDir,
                const std::string& ShellCmd, const std::string& Launcher, wnd::HWND Parent, std::int32_t& Counter) {
  std::string bat = kxutil::GetNextTempName(TempDir, "bat", Counter);
  rtl::TextFile F;
  rtl::AssignFile(F, bat);
  rtl::Rewrite(F);
  if (!CheckIOResult("creating " + bat)) return;
  std::string err;
  bool ok = Line(F, "@echo off", err);
  TResult<> cp = kxutil::SetBatCodePage(F, 0);
  if (!cp.OK) {
    (void)txtfile::TxtCloseSilent(F);
    workarea::KXErrDlg(cp.Msg, 0, Parent);
    return;
  }
  std::string ignored;
  (void)kxutil::ChangeDirBat(F, TargetDir, ignored);
  if (ok) ok = Line(F, ShellCmd, err);
  if (ok) ok = txtfile::TxtClose(F, err);
  if (!ok) {
    (void)txtfile::TxtCloseSilent(F);
    workarea::KXErrDlg(err, 0, Parent);
    return;
  }
  winext::TProcessInformation pi;
  // The last two arguments tie the terminal to nothing, so it may outlive this program.
  if (!KXShellExecute("", Parent, Launcher, {"/c", bat}, ProgDir, 1, pi, false, false)) {
    // The file is deleted only when the start failed. After a good start the command processor
    // still has to read it.
    kxutil::DeleteFile(bat);
    workarea::KXMsgDlg("Unable to run " + Launcher, wnd::mtError, wnd::Btns(wnd::mbOK), 0, Parent);
    return;
  }
  // Nobody waits for the terminal, so its handle is given back at once.
  plat::proc::close_handle(pi.hProcess);
}

// A blank name or one that is not a folder is passed over without a message. The error_code form
// keeps the test from throwing.
void ExploreDir(const std::string& Dir, wnd::HWND) {
  std::string d = rtl::Trim(Dir);
  std::error_code ec;
  if (!d.empty() && fs::is_directory(d, ec)) kxhelp::OpenDocument(d);
}

// Looks for the program, works out its arguments and starts it without waiting. With ThreeFiles
// the three names are passed as given. Otherwise SolFile goes before DirArg, and with both empty
// the program starts without arguments.
void RunTessary2(const std::string& ConfiguredProgram, const std::string& ProgDir, bool ThreeFiles,
                 const std::string& SolFile, const std::string& File2, const std::string& File3,
                 const std::string& DirArg, const std::string& WorkDir) {
  std::error_code ec;
  std::string program;
  // The order is the order of preference: the configured program, the program folder, PATH, then
  // the default folder. Empty candidates are skipped, and the first regular file wins.
  for (const std::string& c :
       {ConfiguredProgram, ProgDir.empty() ? std::string() : kxsysutils::MakeFullFileName(ProgDir, kTessaryName),
        kxutil::FirstOnPath(kTessaryName), kxsysutils::MakeFullFileName(kxutil::kDefaultKestranDir, kTessaryName)})
    if (!c.empty() && fs::is_regular_file(c, ec)) {
      program = c;
      break;
    }
  if (program.empty()) {
    // ProgDir is named in the message only when it is a real folder, so the user is not sent to
    // look in one that does not exist.
    std::string where = !ProgDir.empty() && fs::is_directory(ProgDir, ec) ? "In " + ProgDir + "," + "\r\n" : "";
    workarea::KXMsgDlg("Cannot find Tessary.\r\n[" + where + "on PATH or in " + kxutil::kDefaultKestranDir + "]",
                       wnd::mtInformation, wnd::Btns(wnd::mbOK), 0);
    return;
  }
  std::vector<std::string> args;
  if (ThreeFiles) {
    args = {SolFile, File2, File3};
  } else {
    if (!SolFile.empty() && !fs::exists(SolFile, ec)) {
      workarea::KXMsgDlg("Could not find Solution file\r\n" + SolFile, wnd::mtError, wnd::Btns(wnd::mbOK), 0);
      return;
    }
    // A given DirArg must exist even when SolFile is set and the folder is not going to be passed.
    if (!DirArg.empty() && !fs::is_directory(DirArg, ec)) {
      workarea::KXMsgDlg("Directory \r\n" + DirArg + "\r\n" + "does not exist.", wnd::mtError, wnd::Btns(wnd::mbOK),
                         0);
      return;
    }
    if (!SolFile.empty()) {
      args = {SolFile};
    } else if (!DirArg.empty()) {
      // A folder goes out with a percent sign in front, so /w/res becomes %/w/res, while a
      // solution file is passed bare.
      args = {"%" + DirArg};
    }
  }
  // An empty or missing WorkDir would make the start fail, so the root folder, which is always
  // there, takes its place.
  std::string start = fs::is_directory(WorkDir, ec) ? WorkDir : std::string("/");
  winext::TProcessInformation pi;
  if (!KXShellExecute("", 0, program, args, start, 1, pi, false, false)) {
    workarea::KXMsgDlg("Could not run \r\n" + program, wnd::mtError, wnd::Btns(wnd::mbOK), 0);
    return;
  }
  plat::proc::close_handle(pi.hProcess);
}

// Runs Program once with a nearly empty input file and collects what it prints. OutFile is changed
// only after the input file has been written, so an unchanged OutFile tells the caller that
// nothing was run. The exit code is not passed on.
void TestRunExe(const std::string& Program, const std::string& Dir, std::string& OutFile) {
  const std::string sti = kxsysutils::MakeFullFileName(Dir, "testrunexe.sti");
  std::string err;
  rtl::TextFile S;
  if (!txtfile::TxtCreate(S, sti, err)) return;
  bool ok = Line(S, "    ", err);
  // The close stands first in the expression so that it is carried out even when the line failed.
  // The same holds for the batch file below.
  ok = txtfile::TxtClose(S, err) && ok;
  if (!ok) return;
  OutFile = rtl::ChangeFileExt(sti, ".out");
  // An old output file must go first, or it could be taken for the result of this run.
  kxutil::DeleteFile(OutFile);
  const std::string bat = kxsysutils::MakeFullFileName(Dir, "testrunexe.bat");
  rtl::TextFile B;
  if (!txtfile::TxtCreate(B, bat, err)) return;
  if (!kxutil::SetBatCodePage(B, 0).OK) {
    (void)txtfile::TxtCloseSilent(B);
    return;
  }
  // The output name is quoted too, so a folder with blanks works.
  ok = Line(B, AddQuotes(Program) + " < " + AddQuotes(sti) + " > " + AddQuotes(OutFile) + " 2>&1 ", err);
  ok = txtfile::TxtClose(B, err) && ok;
  if (!ok) return;
  std::uint32_t code = 0;
  // The run is given up after 10 seconds, so a program that waits for more input cannot hold the
  // caller for long.
  twtask::RunProgram(bat, {}, Dir, 7, 10, code);
}

// Kind 1 is a warning, 2 an error, and any other value plain information. The Help button appears
// only when there is a help topic to open.
void DefKXGUIShowMsgProc(const std::string& Msg, int MsgType, bool, int HelpCtx) {
  wnd::TMsgDlgType t = MsgType == 1 ? wnd::mtWarning : MsgType == 2 ? wnd::mtError : wnd::mtInformation;
  wnd::TMsgDlgButtons b = HelpCtx != 0 ? wnd::Btns(wnd::mbOK, wnd::mbHelp) : wnd::Btns(wnd::mbOK);
  workarea::KXMsgDlg(Msg, t, b, HelpCtx, 0);
}

// Cancel gives back Default and drops what was typed, so the caller cannot tell it from accepting
// the default.
std::string DefKXGUIShowQryFunc(const std::string& Caption, const std::string& Prompt, const std::string& Default,
                                int) {
  std::string v = Default;
  return wnd::InputQuery(Caption, Prompt, v) ? v : Default;
}

void TDefKXGUIProcMsgClass::DefKXProcessMessagesProc() { wnd::ProcessMessages(); }

// The three parts are joined without dots and compared as text: 8, 1 and 0 give "810", which
// agrees with code version 810 and not with 811.
void CheckVerInfo(std::int32_t CodeVersion, std::int32_t Major, std::int32_t Minor, std::int32_t Release) {
  std::string v = std::to_string(Major) + std::to_string(Minor) + std::to_string(Release);
  if (v != std::to_string(CodeVersion))
    workarea::KXMsgDlg("Project/Options/VersionInfo has Version =" + v + "\r\n" + "but integer Version No in code=" +
                           std::to_string(CodeVersion),
                       wnd::mtWarning, wnd::Btns(wnd::mbOK), 0);
}

// IsConsoleProgram must have its final value before this call. A console program keeps the
// callbacks it has, since these three open windows or serve the window system.
void InitQmUtil() {
  if (kxsysutils::IsConsoleProgram) return;
  kxsysutils::SetKXShowQryFunc(&DefKXGUIShowQryFunc);
  kxsysutils::SetKXShowMsgProc(&DefKXGUIShowMsgProc);
  kxsysutils::SetKXProcessMessagesProc(&TDefKXGUIProcMsgClass::DefKXProcessMessagesProc);
}

}  // namespace qmutil
