// qmUtil: checks of the temporary folder, its guided choice and its test run.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "gui/forms/qmdialogs.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/locdirs.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;

namespace qmutil {

namespace {

std::string Q(const std::string& s) { return kxutil::KXAddQuotes(s); }
const char* const NL = "\r\n";

// A lone "/" is kept, while "/tmp/kx//" becomes "/tmp/kx". The comparisons in TempDirRefusal rely
// on names in this form.
std::string NoSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The character after the common part must be a slash, so "/usr/x" lies under "/usr" but "/usr2"
// does not. Both names must come without a trailing slash.
bool Under(const std::string& dir, const std::string& top) {
  return dir == top || (dir.size() > top.size() && dir.compare(0, top.size(), top) == 0 && dir[top.size()] == '/');
}

// True when the folder holds a program: a regular file that may be run.
bool HoldsPrograms(const std::string& dir) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    struct stat sb {};
    // lstat looks at the entry itself, so a link to a program does not count here. Any one of the
    // three execute bits is enough. The extension test below goes by name alone and ignores case,
    // so "SETUP.EXE" counts without an execute bit.
    if (::lstat(e.path().c_str(), &sb) == 0 && S_ISREG(sb.st_mode) && (sb.st_mode & 0111)) return true;
    std::string ext = e.path().extension().string();
    if (rtl::SameText(ext, ".exe")) return true;
  }
  return false;
}

bool HoldsFiles(const std::string& dir) {
  std::error_code ec;
  // An empty folder gives the end iterator at once, so one comparison answers the question without
  // a loop.
  return fs::directory_iterator(dir, ec) != fs::directory_iterator();
}

void Dlg(const std::string& text, wnd::TMsgDlgType t, wnd::TMsgDlgButtons b, int h) { workarea::KXMsgDlg(text, t, b, h); }

}  // namespace

// Returns an empty string when Dir may serve as temporary folder, otherwise the reason as a phrase
// that fits into a message. It is strict because the program deletes the files in that folder when
// it exits. The first reason found is returned. A folder that does not exist yet can pass, since
// it may still be created.
std::string TempDirRefusal(const std::string& Dir, const std::string& ProgDir, const std::string& KeepDir) {
  std::string d = NoSlash(Dir);
  if (d.empty() || d[0] != '/') return "not an absolute folder";
  // The tests below compare names as text, so a path with dots could hide its real target:
  // /tmp/../etc would not be seen as lying under /etc.
  if (d.find("/../") != std::string::npos || d.ends_with("/..") || d.find("/./") != std::string::npos)
    return "not a plain folder name";
  if (d == "/") return "the root folder";
  // Held to the rule every candidate of the search is held to: names the
  // job files cannot carry are refused before anything is made.
  if (std::string bad = locdirs::TempFolderNameProblem(d); !bad.empty()) return bad;
  // Only these folders themselves are refused. A folder of one's own below them, such as
  // /tmp/kxtemp, goes on to the later tests.
  for (const std::string& t : {std::string("/tmp"), std::string("/var/tmp"), NoSlash(plat::sys::temp_folder())})
    if (d == t) return "the system's temporary folder";
  std::string home = NoSlash(plat::sys::home_folder());
  // The home folder itself is refused, but folders inside it are not. An unknown home folder skips
  // the test.
  if (!home.empty() && d == home) return "the home folder";
  // Everything below these folders is refused too, apart from two places where users may write:
  // /var/lib/kx is refused, while /var/tmp/kx and /run/user/1000/kx go on.
  for (const char* sys : {"/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64", "/libx32", "/proc", "/run",
                          "/sbin", "/sys", "/usr", "/var", "/opt", "/srv", "/snap"})
    if (Under(d, sys) && !Under(d, "/var/tmp") && !Under(d, "/run/user")) return "a system folder";
  // For these only the top folder is refused. What lies below, such as /mnt/data, is left to the
  // test of owner and mode.
  for (const char* top : {"/home", "/root", "/media", "/mnt"})
    if (d == top) return "a system folder";
  // The user's own runtime folder holds files of other running programs, so it is refused itself,
  // while a folder inside it may be used.
  if (d == "/run/user" || d == "/run/user/" + std::to_string(::geteuid())) return "a system folder";
  // Every folder on the way must be a real folder, not a link.
  for (std::size_t p = 1; p <= d.size(); ++p) {
    // Stops at each slash and at the end of the name. For "/a/bc" the prefixes looked at are "/a"
    // with p = 2 and "/a/bc" with p = 5.
    if (p != d.size() && d[p] != '/') continue;
    struct stat sb {};
    std::string prefix = d.substr(0, p);
    if (::lstat(prefix.c_str(), &sb) != 0) break;  // missing from here on: created later
    // This works because lstat reports the link itself. stat would follow it and show the target
    // instead.
    if (S_ISLNK(sb.st_mode)) return "lies under a symbolic link";
    // Owner and mode are asked only of the last folder, since parents such as /tmp normally belong
    // to the system.
    if (p == d.size()) {
      if (!S_ISDIR(sb.st_mode)) return "not a folder";
      if (sb.st_uid != ::geteuid()) return "owned by another user";
      if (sb.st_mode & (S_IWGRP | S_IWOTH)) return "writeable by other users";
    }
  }
  if (!ProgDir.empty() && d == NoSlash(ProgDir)) return "the program folder";
  // An empty KeepDir means there is none to compare with, which is how TmpDirProblem calls this
  // function.
  if (!KeepDir.empty() && d == NoSlash(KeepDir)) return "the keep folder";
  std::error_code ec;
  // This test has to stay the last one. SpecifyTempDir gives "holds programs" a message of its own
  // and takes it to mean that no other reason applied.
  if (fs::is_directory(d, ec) && HoldsPrograms(d)) return "holds programs";
  return "";
}

// Adds to TempDirRefusal the questions that need the folder to be there. An empty result means the
// folder can be used now. With Create set, a missing folder is made on the way, but only after its
// name has been accepted.
std::string TmpDirProblem(const std::string& Dir, bool Create) {
  if (Dir.size() < 4) return "its name is shorter than 4 characters";
  std::string prog = rtl::ExtractFileDir(plat::sys::program_file());
  if (std::string why = TempDirRefusal(Dir, prog, ""); !why.empty()) return why;
  std::error_code ec;
  if (Create && !fs::exists(Dir, ec)) {
    // Missing parents are created as well. A failure is not reported here but shows up below as
    // "it is not there".
    fs::create_directories(Dir, ec);
    // The usual creation mask may leave the folder writeable for a group, which the second check
    // would refuse, so the mode is set to the owner alone.
    if (!ec) ::chmod(Dir.c_str(), 0700);
    // Before the creation there was no folder whose type, owner and mode could be judged. The same
    // check is therefore run again on what is there now.
    if (std::string why = TempDirRefusal(Dir, prog, ""); !why.empty()) return why;
  }
  if (!kxsysutils::DirectoryExists(Dir, false)) return "it is not there";
  if (!kxsysutils::DirectoryWriteable(Dir, false)) return "it cannot be written";
  return "";
}

bool TmpDirOK(const std::string& Dir, bool Create) { return TmpDirProblem(Dir, Create).empty(); }

// Preferred is taken only if it already exists and is never created, while Fallback is made when
// missing. PreferredRefused may be null. Otherwise it receives the reason, or an empty string when
// Preferred is fine. An empty result means that neither folder can be used.
std::string CheckTempDir(const std::string& Preferred, const std::string& Fallback, std::string* PreferredRefused) {
  const std::string why = TmpDirProblem(Preferred, false);
  if (PreferredRefused) *PreferredRefused = why;
  if (why.empty()) return Preferred;
  if (TmpDirOK(Fallback, true)) return Fallback;
  return "";
}

// Collects the characters that the recommended set does not contain, each of them once, and an
// empty result means the name is fine. For "/tmp/a#b#c&" the first # is added, the second is
// already there, and & is added as a word, which gives "# ampersand ".
std::string CheckTempDirName(const std::string& Dir) {
  std::string r;
  for (char c : Dir) {
    // isalnum depends on the locale, so the limit of 128 keeps the test to plain ASCII letters and
    // digits. The cast is needed because a negative char is not a valid argument for isalnum.
    bool ok = std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128;
    ok = ok || std::string(" _-:.\\~/").find(c) != std::string::npos;
    if (ok) continue;
    if (c == '&') {
      // The word puts only letters and blanks into r. Those are allowed characters and never reach
      // the search below, so it cannot mistake them for ones already reported.
      if (r.find("ampersand") == std::string::npos) r += " ampersand ";
    } else if (r.find(c) == std::string::npos) {
      r += c;
    }
  }
  return r;
}

// Chars is the text from CheckTempDirName, and whether there is anything to warn about is the
// caller's decision.
void ShowTempDirNameWarning(const std::string& Dir, const std::string& Title, const std::string& Chars, int HelpCtx,
                            bool& ShowAgain) {
  std::string t = Title + " is currently attempting to use the folder" + NL + "  " + Dir + NL +
                  "as a directory for temporary files." + NL + NL + "We suggest that the name" + NL +
                  " of the Temporary Directory contains only" + NL + "letters, digits, spaces or  _-:.\\~" + NL +
                  "The folder currently set (see above) contains other characters: " + Chars + NL + NL +
                  "We encourage you to choose a different folder to" + NL + " be the Temporary Directory used by " +
                  Title + " via the" + NL + " \"Specify Temporary Directory\" menu item" + NL +
                  "  under the Options menu." + NL + NL +
                  "[Click on the Ignore button if you do not want this warning shown again.]";
  // Only the Ignore button turns the warning off. Any other way out of the dialog leaves it on for
  // the next time.
  ShowAgain = workarea::KXMsgDlg(t, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbIgnore, wnd::mbHelp), HelpCtx) !=
              wnd::mrIgnore;
}

// Leads the user through the choice of another temporary folder. The result is NewDir alone: it
// equals CurrentDir unless a new folder has passed all questions. Nothing is stored here, so the
// caller has to compare and save it.
void SpecifyTempDir(const std::string& Title, const std::string& ProgDir, const std::string& KeepDir,
                    const std::string& CurrentDir, std::string& NewDir, bool OfferDefault,
                    const std::string& DefaultDir, int HelpCtx) {
  // Set first, so that each early return below means "no change".
  NewDir = CurrentDir;
  const int H = HelpCtx;
  if (workarea::KXMsgDlg(Title + " writes files to a temporary directory." + NL +
                             "This directory should be on a drive with at least 5-10 Mb free." + NL +
                             "Each time you exit from " + Title + ", all files in this " + "directory are deleted" +
                             NL + "so you should not use this directory for any other purpose." + NL + NL +
                             "This temporary directory is currently" + NL + "  " + CurrentDir + NL +
                             "Do you wish to change it?",
                         wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), H) != wnd::mrYes)
    return;
  std::string candidate;
  bool from_default = false;
  if (OfferDefault) {
    // The result counts the buttons from 1 in the order of the list, where each label is followed
    // by its explanation. Thus 1 is Default and 2 is Another, and any other value ends the dialog
    // without a change.
    int c = qmdialogs::ShowQMDialogNoCheckBox(
        "Choose Temp folder", "Choose folder for temporary files", H,
        {"Default", "Change to the default directory, which is:\r\n" + DefaultDir, "Another", "Choose another directory",
         "Cancel", "Quit this dialog"},
        0.3f);
    if (c == 1) {
      candidate = DefaultDir;
      from_default = true;
    } else if (c != 2) {
      return;
    }
  }
  if (!from_default) {
    // The current folder is the starting point and candidate is overwritten with the choice.
    // Choosing the same folder again also gives false, so that ends here too.
    candidate = CurrentDir;
    if (!ChooseOrMakeNewDir(candidate, true, H)) return;
    std::string why = TempDirRefusal(candidate, ProgDir, KeepDir);
    // This compares with the exact text of TempDirRefusal. If the words change there, such a
    // folder gets the general refusal below instead of the message about programs.
    bool programs = why == "holds programs";
    if (candidate.size() <= 3 || (!why.empty() && !programs)) {
      // A name the job files cannot carry is said, for the user to choose
      // another.
      const std::string name = locdirs::TempFolderNameProblem(rtl::ExcludeTrailingPathDelimiter(candidate));
      Dlg("Sorry, the directory\r\n" + locdirs::VisibleName(candidate) + "\r\n" +
              "cannot be used as the temporary directory" + (name.empty() ? "." : ":\r\n" + name + "."),
          wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), H);
      return;
    }
    if (programs) {
      Dlg("Sorry, the directory\r\n" + candidate + "\r\n" + "cannot be used as the temporary directory since" + NL +
              "it contains .EXE files which it may not be safe to delete.",
          wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), H);
      return;
    }
    // A folder in use is worth a question, since its files will be deleted when the program exits.
    // Only Yes goes on.
    if (HoldsFiles(candidate) &&
        workarea::KXMsgDlg("The directory\r\n" + candidate + "\r\n" +
                               "you have nominated is not empty. Do you want to continue?",
                           wnd::mtInformation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), H) != wnd::mrYes)
      return;
  }
  // Odd characters lead to a recommendation and not to a refusal, so the user may keep the name
  // after a second Yes.
  std::string chars = CheckTempDirName(candidate);
  if (chars.empty()) {
    NewDir = candidate;
    return;
  }
  if (workarea::KXMsgDlg("We recommend that the name of the Temporary Directory\r\n contains only letters, digits, "
                         "spaces or  _-:.\\~\r\nThe name you have just chosen\r\n  " +
                             candidate + "\r\n" + "contains other characters: " + chars + "\r\n" +
                             "Do you wish to continue with this choice?",
                         wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), H) == wnd::mrYes) {
    NewDir = candidate;
  } else {
    Dlg("Making no change in the name of the Temporary Directory.", wnd::mtConfirmation,
        wnd::Btns(wnd::mbOK, wnd::mbHelp), H);
  }
}

// StartTempDirCheck derives its other file names from this one, so the files of a check share the
// stem "tdcheck".
std::string GetTempDirRPTFileName(const std::string& Dir) { return kxsysutils::MakeFullFileName(Dir, "tdcheck.rpt"); }

// Writes the stored input for the check and, if WriteBatch is set, the batch file that runs
// Program with it. The error texts are dropped and only success or failure goes back.
bool WriteCheckTempDirBat(const std::string& Program, const std::string& WorkDir, bool WriteBatch,
                          const std::string& StiName, const std::string& RptName, const std::string& BatName) {
  std::string err;
  rtl::TextFile S;
  if (!txtfile::TxtCreate(S, StiName, err)) return false;
  for (const std::string& l : {std::string("rpt"), RptName, std::string(" ")}) rtl::WriteLn(S, l);
  // One query stands for the three writes above.
  bool ok = rtl::IOResult() == 0;
  ok = txtfile::TxtClose(S, err) && ok;
  if (!ok || !WriteBatch) return ok;
  rtl::TextFile B;
  if (!txtfile::TxtCreate(B, BatName, err)) return false;
  ok = kxutil::SetBatCodePage(B, 0).OK && kxutil::ChangeDirBat(B, WorkDir, err);
  if (ok) {
    rtl::WriteLn(B, Q(Program) + " -sti " + Q(StiName));
    ok = rtl::IOResult() == 0;
  }
  // After a failed write the file is still open, so it has to be closed here before leaving.
  if (!ok) {
    (void)txtfile::TxtCloseSilent(B);
    return false;
  }
  return txtfile::TxtClose(B, err);
}

// Starts Program with files placed in TempDir and returns at once. Whether the folder works is
// judged later by EndTempDirCheck, from the report the program should have written there. Program
// is started either directly or through a batch file under Launcher. On success the caller owns
// the handle in pi.
bool StartTempDirCheck(const std::string& TempDir, const std::string& WorkDir, const std::string& Program,
                       wnd::HWND Parent, const std::string& Launcher, bool StartDirectly, bool LogPlaceholder,
                       wnd::TTimer* Timer, double& Elapsed, winext::TProcessInformation& pi) {
  bool started = false;
  // Used for failures before the start. A start that fails is not sent through here, because
  // KXShellExecute has already shown a dialog of its own.
  auto fail = [&] {
    workarea::KXMsgDlg(
        "Unable to start Temp Dir check.\r\nSuggest that you change the Temp Dir, restart the program and try again.",
        wnd::mtError, wnd::Btns(wnd::mbOK), 0, Parent);
    return false;
  };
  std::error_code ec;
  if (!fs::is_regular_file(Program, ec)) {
    workarea::KXMsgDlg("Program \r\n  " + Program + "\r\n" + "does not exist.", wnd::mtError, wnd::Btns(wnd::mbOK), 0,
                       Parent);
    return fail();
  }
  const std::string rpt = GetTempDirRPTFileName(TempDir);
  const std::string sti = rtl::ChangeFileExt(rpt, filekind::kStoredInput),
                    bat = rtl::ChangeFileExt(rpt, filekind::kBatch), log = rtl::ChangeFileExt(rpt, filekind::kLog);
  // The old report has to go before the start, because EndTempDirCheck looks only at whether the
  // file exists and would take a leftover for success. A file that is not there counts as deleted.
  // The batch file matters only when it is going to be used.
  if (!DeleteFileAndCheck(sti) || !DeleteFileAndCheck(rpt) || (!StartDirectly && !DeleteFileAndCheck(bat)))
    return fail();
  if (!WriteCheckTempDirBat(Program, WorkDir, !StartDirectly, sti, rpt, bat)) return fail();
  if (StartDirectly) {
    // The names go out as separate arguments and so need no quotes, unlike those in the batch
    // file.
    started = KXShellExecute("", Parent, Program, {"-sti", sti, "-los", LogPlaceholder ? std::string("%sti") : log},
                             TempDir, 2, pi);
  } else {
    started = KXShellExecute("", Parent, Launcher, {"/c", bat}, TempDir, 2, pi);
  }
  if (started) {
    // The clock starts only after a real start, so a failed one leaves Timer and Elapsed as they
    // were. Timer may be null.
    if (Timer) Timer->SetEnabled(true);
    Elapsed = 0;
  }
  return started;
}

void EndTempDirCheck(const std::string& RptName, const std::string& TempDir, int HelpCtx) {
  // The existence of the report is the whole test, and its contents are not read.
  if (kxutil::CheckFileExists(RptName)) {
    workarea::KXMsgDlg("Temporary Directory\r\n  " + TempDir + "\r\n" + "seems ok.", wnd::mtConfirmation,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
    return;
  }
  workarea::KXMsgDlg(
      "There is a problem with the Temporary Directory\r\n  " + TempDir + "\r\n" +
          "We suggest that you change this to something simple" + "\r\n" + "  (for example, " + "C:\\temp" + " or " +
          "C:\\temp" + "\\" + "KXTEMP)" + "\r\n" + "  (on this system, for example, /tmp/kxtemp)" + "\r\n" +
          "via main menu item \"Specify Temporary Directory\" under the Options menu." + "\r\n" +
          "Then shut down the program and start it again." + "\r\n" + "Then test the Temporary Directory again." +
          "\r\n" + "Click on the Help button if you want more information.",
      wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
}

void NoRptFileProblem(const std::string& Title, const std::string& RptFile, int AfterFewSeconds,
                      const std::string& ProgName, int HelpCtx) {
  // Only the value 1 adds the delay to the text. Any other value leaves it out.
  const std::string s = AfterFewSeconds == 1 ? " after a few seconds" : "";
  // An empty ProgName switches to wording without a program name, both here and in the closing
  // sentence below.
  std::string t = !ProgName.empty() ? "The program\r\n  " + ProgName + "\r\n" +
                                          "did not produce the expected Report File" + "\r\n" + "  " + RptFile + s + "."
                                    : "The expected Report File\r\n  " + RptFile + "\r\n" + " has not been created" + s +
                                          ".";
  t += std::string("\r\n") + "This error is probably because your Temporary Directory is not set appropriately." +
       "\r\n" + "Click on the Help button for more details." + "\r\n" +
       "  [Alternatively, perhaps the program did not run," + "\r\n" +
       "    is not a stand-alone EXE, or is from Release 5.1 or earlier of KESTRAN.]" + "\r\n" +
       "This is a very serious problem.";
  t += !ProgName.empty() ? "\r\nYou cannot run " + ProgName + "\r\n" + " under " + Title + " successfully until you fix it."
                         : "\r\nYou cannot run " + Title + " successfully until you fix it.";
  workarea::KXMsgDlg(t, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
}

namespace {
// Shows two dialogs, the second of which announces the shutdown. It does not end the program
// itself, so the caller has to do that after the return.
void ReportDirNotOk(const std::string& Title, int HelpCtx, const std::string& what, const std::string& var) {
  workarea::KXMsgDlg("Serious problem.\r\n" + Title + what + "\r\n" + "You need to set the value of Environment variable " +
                         var + " appropriately." + "\r\n" + "Click on the Help button for detailed advice about this.",
                     wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
  workarea::KXMsgDlg(Title + " will now shut down so that you can rectify this serious problem.", wnd::mtInformation,
                     wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
}
}  // namespace

void ReportTempDirNotOk(const std::string& Title, int HelpCtx, const std::string& Refusals) {
  ReportDirNotOk(Title, HelpCtx,
                 " cannot identify a suitable directory for temporary files." +
                     (Refusals.empty() ? std::string() : "\r\n" + Refusals),
                 "KXTEMP");
}

// Refusal, when given, takes precedence, and PassedOver is shown only without it.
void ReportKeepDirNotOk(const std::string& Title, int HelpCtx, const std::string& Refusal,
                        const std::string& PassedOver) {
  std::string what = " cannot identify a suitable directory for its Keep Directory.";
  if (!Refusal.empty()) {
    std::string why = Refusal;
    // The phrase becomes the start of a sentence: "owned by another user" turns into "Owned by
    // another user, so it is not used." The test above makes sure there is a first character to
    // change.
    why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    what += "\r\n" + why + ", so it is not used.";
  } else if (!PassedOver.empty()) {
    what += "\r\n" + PassedOver;
  }
  ReportDirNotOk(Title, HelpCtx, what, "KXKEEP");
}

}  // namespace qmutil
