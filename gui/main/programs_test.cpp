// Viewers, editor and spreadsheet program started with their arguments, the
// choosers that name them, and the model's NRO and STI texts.
#include "gui/state/programs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "gui/data/harfileman.h"
#include "gui/main/app_test_support.h"
#include "gui/state/dravol.h"

namespace {

using dravol::state;

// Swaps the global program starter for a recorder, so a launch in these tests starts no process.
// Each launch becomes one string: the program, each argument in brackets, then the start folder.
// Tests can therefore compare the whole sequence in order.
class ProgramsTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Launches reach the hook with this switch on. The command prompt test turns it off and reads
    // state.LauncherCalls instead.
    state.StartPrograms = true;
    // With program "/t/calc", no arguments and folder "/w", the recorded call is "/t/calc in /w";
    // an argument "#a" would make it "/t/calc [#a] in /w".
    dravol::ProgramStarter = [this](const std::string& p, const std::vector<std::string>& a, const std::string& f) {
      std::string call = p;
      for (const auto& x : a) call += " [" + x + "]";
      started.push_back(call + " in " + f);
      return startOk;
    };
  }
  void TearDown() override {
    // The hook captures this fixture, so it has to be cleared before the fixture is destroyed, or
    // the global would keep a dangling pointer.
    dravol::ProgramStarter = nullptr;
    AppTest::TearDown();
  }
  // Creates an executable stub and returns its full path. Its content doesn't matter, because the
  // recorder never runs it.
  std::string Program(const std::string& sub) {
    const std::string f = path(sub);
    app_test::WriteFile(f, "#!/bin/sh\n");
    ::chmod(f.c_str(), 0755);
    return f;
  }
  std::vector<std::string> started;
  // Result the hook hands back. False plays a failed launch, but the call is still recorded first.
  bool startOk = true;
};

TEST_F(ProgramsTest, ViewersTakeFoldersByMarkerAndCheckFiles) {
  const std::string lumivar = Program("prog/lumivar");
  const std::string brintel = Program("prog/brintel");
  const std::string work = R().SimDir;
  app_test::WriteFile(work + "/a.sl4", "x");
  app_test::WriteFile(work + "/run.seq", "x");
  dravol::ViewHeaderArrayfile1Click();  // "%" + the working folder: no file check
  dravol::LaunchLumivar("#" + work + "/a.sl4");
  dravol::LaunchBrintel("#p" + work + "/run.seq");
  // The marker stays in the argument that the viewer receives; it is left out only when the file
  // is looked up.
  EXPECT_EQ(started, (std::vector<std::string>{lumivar + " [%" + work + "] in " + work,
                                               lumivar + " [#" + work + "/a.sl4] in " + work,
                                               brintel + " [#p" + work + "/run.seq] in " + work}));
  // The three cases cover a marked name, whose message drops the marker, a lone marker, which is
  // taken as the name itself, and a name without a marker.
  struct Case {
    std::function<void()> launch;
    std::string message;
  } refused[] = {
      {[&] { dravol::LaunchLumivar("#" + work + "/none.har"); }, "Cannot find file:\r\n" + work + "/none.har"},
      {[&] { dravol::LaunchBrintel("#"); }, "Cannot find file:\r\n#"},  // too short for a marker
      {[&] { dravol::LaunchBrintel(work + "/none.sl4"); }, "Cannot find file:\r\n" + work + "/none.sl4"},
  };
  for (auto& c : refused) {
    // The answer has to be queued before the launch, because the message box opens and closes
    // inside that call.
    seam->Answer(wnd::mrOk);
    c.launch();
    EXPECT_EQ(seam->Shown().back().Text, c.message);
  }
  // Still the three launches from above, so a refused file never reaches the starter.
  EXPECT_EQ(started.size(), 3u);
  startOk = false;
  seam->Answer(wnd::mrOk);
  // The starter is reached this time but returns false, which gives a different message from a
  // missing file.
  dravol::Solutionfiles1Click();
  EXPECT_EQ(seam->Shown().back().Text, "Could not launch Brintel !");
}

TEST_F(ProgramsTest, AMissingViewerIsAskedForOnce) {
  seam->AnswerText("", false);  // "Select Lumivar to use" cancelled: silently nothing
  dravol::LaunchLumivar("%" + R().SimDir);
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Kind, "open");
  EXPECT_EQ(Dialog(0).Caption, "Select Lumivar to use");
  EXPECT_EQ(Dialog(0).Default, "lumivar");
  EXPECT_TRUE(started.empty());
  const std::string mine = Program("tools/myviewer");
  seam->AnswerText(mine);
  // The chosen path is stored in state.HARViewerProgram and used for the launch within the same
  // call.
  dravol::LaunchLumivar("%" + R().SimDir);
  EXPECT_EQ(state.HARViewerProgram, mine);
  ASSERT_EQ(started.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(started[0].rfind(mine + " [%", 0), 0u);
}

TEST_F(ProgramsTest, EditorMarksFilesForViewingOnlyForItsOwnEditors) {
  const std::string scrivet = Program("prog/scrivet");
  app_test::WriteFile(path("work/r.log"), "x");
  // The second argument asks for viewing, which puts "#" before the name for scrivet. The same
  // call with vi as the editor passes the bare name.
  dravol::RunEditor2(path("work/r.log"), true);
  dravol::RunEditor(path("work/r.log"));
  state.EditorProgram = Program("tools/vi");
  dravol::RunEditor2(path("work/r.log"), true);
  const std::string in = " in " + R().SimDir;
  EXPECT_EQ(started, (std::vector<std::string>{scrivet + " [#" + path("work/r.log") + "]" + in,
                                               scrivet + " [" + path("work/r.log") + "]" + in,
                                               state.EditorProgram + " [" + path("work/r.log") + "]" + in}));
  startOk = false;
  seam->Answer(wnd::mrOk);
  // No file "x" was created, yet the message is about the failed start.
  dravol::RunEditor("x");
  EXPECT_EQ(seam->Shown().back().Text, "Failed to execute " + rtl::UpperCase(state.EditorProgram));
  EXPECT_EQ(seam->Shown().back().Buttons.front(), "OK");
  EXPECT_EQ(seam->Shown().back().Buttons.size(), 2u);  // OK and the kit's "Save Info" of errors, no Help
}

TEST_F(ProgramsTest, WithoutAnEditorTheUserIsAskedToChooseOne) {
  const std::string editor = Program("tools/ed");
  seam->Answer(wnd::mrOk);       // "At present, no editor is available."
  // The answers are used in the order the dialogs appear: first the message, then the chooser.
  seam->AnswerText(editor);      // the chooser
  dravol::RunEditor(path("work/x.txt"));
  EXPECT_EQ(Dialog(0).Text, "At present, no editor is available.\r\nPlease select the editor you wish to use.");
  EXPECT_EQ(Dialog(1).Caption, "Select Text Editor");
  EXPECT_EQ(Dialog(1).Text, path("prog"));
  EXPECT_EQ(state.EditorProgram, editor);
  // The call that asked for an editor goes on to open the file with it, so the user needn't repeat
  // the command.
  ASSERT_EQ(started.size(), 1u);
  // Asked again: anything but Yes keeps the editor.
  seam->Answer(wnd::mrNo);
  dravol::ChangeEditor();
  EXPECT_EQ(seam->Shown().back().Text,
            "Currently you are using editor\r\n" + editor + "\r\nDo you wish to select a different editor?");
  EXPECT_EQ(state.EditorProgram, editor);
}

TEST_F(ProgramsTest, SpreadsheetProgramOpensFilesOrNothing) {
  seam->Answer(wnd::mrOk);
  seam->AnswerText("", false);
  // An empty name means the program is wanted without a file. Here the chooser is cancelled, so
  // nothing starts.
  dravol::RunSpreadsheet("");
  EXPECT_EQ(Dialog(0).Text,
            "At present, no spreadsheet program has been specified.\r\nPlease select the spreadsheet program you "
            "wish to use.");
  EXPECT_TRUE(started.empty());
  state.SpreadsheetProgram = Program("tools/calc");
  dravol::Spreadsheetfile1Click();
  ASSERT_EQ(started.size(), 1u);
  // No bracketed argument follows the program, since no file was given.
  EXPECT_EQ(started[0], state.SpreadsheetProgram + " in " + R().SimDir);
  seam->Answer(wnd::mrOk);
  dravol::RunSpreadsheet(path("work/none.csv"));
  EXPECT_EQ(seam->Shown().back().Text, "File \r\n" + path("work/none.csv") + "\r\ndoes not exist.");
  // The missing file is refused before the starter is called, so the count stays at one.
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(ProgramsTest, CommandPromptsAndExplorerGoToTheirFolders) {
  state.StartPrograms = false;  // record only
  dravol::ShelltoDOS1Click();
  dravol::ShelltoDosinKeepDir1Click();
  dravol::ShelltoDosinTempDir1Click();
  dravol::ExplorerInWorkDir1Click();
  EXPECT_EQ(state.LauncherCalls,
            (std::vector<std::string>{"ShellDOS(" + R().SimDir + ")", "ShellDOS(" + path("keep") + ")",
                                      "ShellDOS(" + path("temp") + ")", "ExploreDir(" + R().SimDir + ")"}));
}

// The model's texts: written only into the temporary folder, under the
// plain name stored with them.
TEST_F(ProgramsTest, NroAndStiTextsAreExtractedIntoTheTemporaryFolder) {
  // With scrivet present the extracted text can be shown without asking for an editor; its "#"
  // marker is checked below.
  Program("prog/scrivet");
  const std::string axt = path("work/m.axt");
  {
    // The inner block destroys the file manager before the extraction opens the same file.
    kxhar::TKXHARFileManagerV2 m;
    ASSERT_TRUE(m.CreateHARFile(axt));
    ASSERT_TRUE(m.AddStrHead("NBFL", 2, 20));
    ASSERT_TRUE(m.SetStrArray({"line one", "line two"}));
    ASSERT_TRUE(m.AddStrHead("NSFN", 2, 40));
    // One name for each kind of text, NRO first. The first carries folders that lead upwards, and
    // the expected result keeps only "model.nro" below the temporary folder.
    ASSERT_TRUE(m.SetStrArray({"../../evil/model.nro", "m.sti"}));
    ASSERT_TRUE(m.SaveHARFile(""));
  }
  std::string out;
  dravol::ExtractNroOrNroStiMaybeViewIt("nro", axt, dravol::efShowFile, out);
  EXPECT_EQ(out, path("temp/model.nro"));
  EXPECT_EQ(app_test::ReadFile(out), "line one\nline two\n");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started[0].find("[#" + out + "]"), std::string::npos);
  // The STI text is not stored: said once, or not at all when asked so.
  seam->Answer(wnd::mrOk);
  dravol::ExtractNroOrNroStiMaybeViewIt("sti", axt, dravol::efShowFile, out);
  EXPECT_EQ(seam->Shown().back().Text, "Sorry. It seems that the NIMRO STI file is not stored on the AXT/FVT file.");
  // The count is taken after the one expected message, so the next two calls must add none: the
  // first asks for silence, the second names a kind other than "nro" and "sti".
  const std::size_t shown = seam->Shown().size();
  dravol::ExtractNroOrNroStiMaybeViewIt("sti", axt, dravol::efIngoreMissing, out);
  dravol::ExtractNroOrNroStiMaybeViewIt("cmf", axt, dravol::efShowFile, out);
  EXPECT_EQ(seam->Shown().size(), shown);
}

}  // namespace
