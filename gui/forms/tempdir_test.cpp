#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gui/forms/kit_test_support.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/twtask.h"
#include "platform/process/process.h"
#include "gui/support/kxutil.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;
using namespace qmutil;

namespace {

class TempFolder : public kit_test::KitTest {
 protected:
  kit_test::TempDir t;
  std::string Dir(const std::string& sub, mode_t mode = 0700) {
    fs::create_directories(t.str(sub));
    ::chmod(t.str(sub).c_str(), mode);
    return t.str(sub);
  }
};

TEST_F(TempFolder, RefusalsTable) {
  std::string ok = Dir("ok");
  std::string real = Dir("real");
  fs::create_directory_symlink(real, t.str("link"));
  fs::create_directories(real + "/sub");
  std::string shared = Dir("shared", 0770);
  std::string other = Dir("other");
  ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
  std::string progs = Dir("progs");
  kit_test::WriteFile(progs + "/tool", "x");
  ::chmod((progs + "/tool").c_str(), 0755);
  std::string exe = Dir("exe");
  kit_test::WriteFile(exe + "/A.EXE", "x");
  struct Case {
    std::string dir;
    std::string why;
  } cases[] = {
      {ok, ""},
      {ok + "/", ""},
      {t.str("ok/not-yet"), ""},  // made later
      {t.str("link"), "lies under a symbolic link"},
      {t.str("link/sub"), "lies under a symbolic link"},
      {shared, "writeable by other users"},
      {other, "owned by another user"},
      {progs, "holds programs"},
      {exe, "holds programs"},
      {"/", "the root folder"},
      {"/tmp", "the system's temporary folder"},
      {"/tmp/", "the system's temporary folder"},
      {"/usr/local/kx", "a system folder"},
      {"/etc", "a system folder"},
      {"/home", "a system folder"},
      {plat::sys::home_folder(), "the home folder"},
      {t.str("prog"), "the program folder"},
      {t.str("keep"), "the keep folder"},
      {"relative/dir", "not an absolute folder"},
      {t.str("ok/../real"), "not a plain folder name"},
  };
  for (const Case& c : cases) EXPECT_EQ(TempDirRefusal(c.dir, t.str("prog"), t.str("keep")), c.why) << c.dir;
  EXPECT_FALSE(TmpDirOK("/a", true));  // shorter than 4
  EXPECT_FALSE(TmpDirOK(shared, false));
  EXPECT_TRUE(TmpDirOK(t.str("made/here"), true));
  struct stat sb {};
  ASSERT_EQ(::stat(t.str("made/here").c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0700u);
  EXPECT_EQ(CheckTempDir(shared, t.str("fallback")), t.str("fallback"));
  EXPECT_EQ(CheckTempDir(ok, t.str("fallback2")), ok);
  EXPECT_EQ(CheckTempDir("/tmp", "/"), "");
}

TEST_F(TempFolder, NameCheckListsEachTroublesomeCharacterOnce) {
  struct Case {
    std::string dir, chars;
  } cases[] = {{"C:\\R&D (old)", " ampersand ()"}, {"/home/u/kx temp_1-2.x~", ""}, {"/a&b&c$$", " ampersand $"},
               {"/tmp/é", "\xC3\xA9"}};
  for (const Case& c : cases) EXPECT_EQ(CheckTempDirName(c.dir), c.chars) << c.dir;
  bool again = true;
  seam->Answer(wnd::mrIgnore);
  ShowTempDirNameWarning("/x&y", "Dravolin", " ampersand ", 3, again);
  EXPECT_FALSE(again);
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"OK", "Ignore", "Help"}));
  EXPECT_NE(Dialog(0).Text.find("letters, digits, spaces or  _-:.\\~\r\nThe folder currently set (see above) contains "
                                "other characters:  ampersand \r\n"),
            std::string::npos);
  seam->Answer(wnd::mrOk);
  ShowTempDirNameWarning("/x&y", "Dravolin", " ampersand ", 3, again);
  EXPECT_TRUE(again);
}

TEST_F(TempFolder, SpecifyTempDirFlows) {
  const std::string cur = Dir("cur");
  std::string nd;
  // No: nothing changes.
  seam->Answer(wnd::mrNo);
  SpecifyTempDir("Dravolin", t.str("prog"), t.str("keep"), cur, nd, false, "", 9);
  EXPECT_EQ(nd, cur);
  EXPECT_NE(Dialog(0).Text.find("This temporary directory is currently\r\n  " + cur + "\r\nDo you wish to change it?"),
            std::string::npos);
  // A folder holding programs.
  std::string progs = Dir("progs");
  kit_test::WriteFile(progs + "/A.EXE", "x");
  seam->Answer(wnd::mrYes);
  seam->AnswerText(progs);
  seam->Answer(wnd::mrOk);
  SpecifyTempDir("Dravolin", t.str("prog"), t.str("keep"), cur, nd, false, "", 9);
  EXPECT_EQ(nd, cur);
  EXPECT_EQ(seam->Shown().back().Text, "Sorry, the directory\r\n" + progs +
                                           "\r\ncannot be used as the temporary directory since\r\nit contains .EXE "
                                           "files which it may not be safe to delete.");
  // The program folder.
  std::string prog = Dir("prog");
  seam->Answer(wnd::mrYes);
  seam->AnswerText(prog);
  seam->Answer(wnd::mrOk);
  SpecifyTempDir("Dravolin", prog, t.str("keep"), cur, nd, false, "", 9);
  EXPECT_EQ(seam->Shown().back().Text, "Sorry, the directory\r\n" + prog + "\r\ncannot be used as the temporary directory.");
  // A name the job files cannot carry, with why.
  std::string bang = Dir("a!b");
  seam->Answer(wnd::mrYes);
  seam->AnswerText(bang);
  seam->Answer(wnd::mrOk);
  SpecifyTempDir("Dravolin", prog, t.str("keep"), cur, nd, false, "", 9);
  EXPECT_EQ(nd, cur);
  EXPECT_EQ(seam->Shown().back().Text, "Sorry, the directory\r\n" + bang +
                                           "\r\ncannot be used as the temporary directory:\r\nits name holds the "
                                           "character !, which cannot be written into a job file.");
  // A folder with files needs a Yes.
  std::string full = Dir("full");
  kit_test::WriteFile(full + "/note.txt", "x");
  seam->Answer(wnd::mrYes);
  seam->AnswerText(full);
  seam->Answer(wnd::mrYes);
  SpecifyTempDir("Dravolin", prog, t.str("keep"), cur, nd, false, "", 9);
  EXPECT_EQ(nd, full);
  // A default with troublesome characters still needs the Yes of the name check.
  seam->Answer(wnd::mrYes);
  seam->Click("Default");
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  SpecifyTempDir("Dravolin", prog, t.str("keep"), cur, nd, true, "/x/R&D", 9);
  EXPECT_EQ(nd, cur);
  EXPECT_EQ(seam->Shown().back().Text, "Making no change in the name of the Temporary Directory.");
  const wnd::DialogRecord& q = seam->Shown()[seam->Shown().size() - 3];
  EXPECT_EQ(q.Caption, "Choose Temp folder");
  EXPECT_EQ(q.Buttons, (std::vector<std::string>{"Default", "Another", "Cancel", "Help"}));
}

TEST_F(TempFolder, FolderTestBatchAndMessages) {
  setenv("COMSPEC", KX_CMDPROC, 1);
  std::string tmp = Dir("tmp");
  const std::string rpt = GetTempDirRPTFileName(tmp);
  EXPECT_EQ(rpt, tmp + "/tdcheck.rpt");
  ASSERT_TRUE(WriteCheckTempDirBat(KX_TEST_CHILD, tmp, true, tmp + "/tdcheck.sti", rpt, tmp + "/tdcheck.bat"));
  EXPECT_EQ(kit_test::ReadFile(tmp + "/tdcheck.sti"), "rpt\r\n" + rpt + "\r\n \r\n");
  std::uint32_t code = 99;
  EXPECT_TRUE(twtask::RunProgram(tmp + "/tdcheck.bat", {}, tmp, 7, 20, code));
  EXPECT_EQ(code, 0u);
  // A missing program: two messages, nothing started.
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  double elapsed = 5;
  winext::TProcessInformation pi;
  EXPECT_FALSE(StartTempDirCheck(tmp, tmp, t.str("nosuch"), 0, KX_CMDPROC, false, false, nullptr, elapsed, pi));
  EXPECT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(Dialog(0).Text, "Program \r\n  " + t.str("nosuch") + "\r\ndoes not exist.");
  EXPECT_EQ(Dialog(1).Text,
            "Unable to start Temp Dir check.\r\nSuggest that you change the Temp Dir, restart the program and try again.");
  // Started through the batch processor; judged by the report file alone.
  kit_test::WriteFile(tmp + "/rpt.sti", "");
  EXPECT_TRUE(StartTempDirCheck(tmp, tmp, KX_TEST_CHILD, 0, KX_CMDPROC, false, false, nullptr, elapsed, pi));
  EXPECT_EQ(elapsed, 0);
  while (plat::proc::wait(pi.hProcess, 100) == plat::proc::wait_state::running) {
  }
  plat::proc::close_handle(pi.hProcess);
  seam->Answer(wnd::mrOk);
  EndTempDirCheck(rpt, tmp, 4);
  EXPECT_EQ(seam->Shown().back().Type, "error");
  kit_test::WriteFile(rpt, "");
  seam->Answer(wnd::mrOk);
  EndTempDirCheck(rpt, tmp, 4);
  EXPECT_EQ(seam->Shown().back().Text, "Temporary Directory\r\n  " + tmp + "\r\nseems ok.");
  seam->Answer(wnd::mrOk);
  NoRptFileProblem("Dravolin", "/t/x.rpt", 1, "", 4);
  EXPECT_EQ(seam->Shown().back().Text.rfind("The expected Report File\r\n  /t/x.rpt\r\n has not been created after a "
                                            "few seconds.\r\nThis error is probably",
                                            0),
            0u);
  EXPECT_TRUE(seam->Shown().back().Text.ends_with("\r\nYou cannot run Dravolin successfully until you fix it."));
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  ReportKeepDirNotOk("Dravolin", 4);
  EXPECT_EQ(seam->Shown().back().Text, "Dravolin will now shut down so that you can rectify this serious problem.");
  EXPECT_NE(seam->Shown()[seam->Shown().size() - 2].Text.find("KXKEEP appropriately."), std::string::npos);
}

}  // namespace
