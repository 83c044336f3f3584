/*
 * Tests the Zip commands by two routes: batch runs started from a command line, and menu commands
 * called directly with their dialog answers queued beforehand. The fixture builds a small
 * simulation and two archives on disk and turns batch mode on, so the menu tests turn it off
 * first. A batch run is judged by its last recorded call, which holds an error flag and a message;
 * a menu command is judged by the dialogs shown, the shared state and the files on disk. Answers
 * must be queued in the order the dialogs appear, and a Pending() count of zero shows that none
 * was left unused.
 */
#include "gui/main/zipcmds.h"

#include <sys/stat.h>

#include <functional>

#include "gui/main/app_test_support.h"
#include "gui/main/batchmode.h"
#include "gui/sim/ingredients.h"
#include "gui/sim/modelload.h"
#include "gui/sim/ziphelp.h"

namespace {

using namespace dravol;

// A stand-in simulation with its archive "arc/sim.zip" (whole) and
// "arc/clsh.zip" (closure and shock files only).
class ZipCommandsTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    simdet::ResetArchiveState();
    simdet::CalcDataYearForPeriod(R());
    simdet::model.ModelName = "vosk";
    for (const char* f : {"work/BS1.CLS", "work/BSH1.BSH", "work/PSHX.PSH", "work/base.har", "mdl/vosk"})
      app_test::WriteFile(path(f), std::string("content of ") + f);
    ::chmod(path("mdl/vosk").c_str(), 0755);
    // The entries are file names without folder or extension, indexed by row and then column:
    // BS1.CLS is in column 1, BSH1.BSH in column 2 and PSHX.PSH in column 4 of the next row.
    R().CMFbits[1][1] = "BS1";
    R().CMFbits[1][2] = "BSH1";
    R().CMFbits[2][4] = "PSHX";
    simdet::TIngredientsLists whole;
    whole.CmfBits = {path("work/BS1.CLS"), path("work/BSH1.BSH"), path("work/PSHX.PSH")};
    whole.Data = {path("work/base.har")};
    whole.Model = {path("mdl/vosk")};
    std::filesystem::create_directories(path("arc"));
    std::string err;
    ASSERT_TRUE(simdet::WriteIngredientsArchive(path("arc/sim.zip"), whole, err)) << err;
    // The second archive reuses the closure and shock list, has no data or model files, and
    // carries a marker that the whole archive does not set.
    simdet::TIngredientsLists cl;
    cl.CmfBits = whole.CmfBits;
    cl.Marker = "all-clos-sh";
    ASSERT_TRUE(simdet::WriteIngredientsArchive(path("arc/clsh.zip"), cl, err)) << err;
    ResetBatchState();
    state.BatchMode = true;
    // Relative names on the command line are resolved against this folder, which is why the tests
    // can pass plain "sim.zip" and find the restored files below "arc".
    state.StartUpFolder = path("arc");
    state.BatchJobsLogFile = path("keep/BatchJobs.log");
  }
  // Clears the batch state before each run, because some tests call this several times and one
  // run's parameters must not reach the next. The last recorded call is the one that ended the
  // run.
  std::string Run(const std::vector<std::string>& params) {
    ResetBatchState();
    batch.CommandLine = params;
    StartBatchRun();
    return Recorder().Calls.back();
  }
};

TEST_F(ZipCommandsTest, CommandLineRefusals) {
  struct Case {
    std::vector<std::string> params;
    std::string error;
  };
  const std::string clshUsage =
      "Expect -loadclshzip <zip-file> -workdir <work-dir> OR -loadclshzip <zip-file> C<cols-to-load> -workdir "
      "<work-dir>";
  // The second case also lacks -workdir, yet the missing archive is what gets reported. "C25" is
  // refused as a whole although column 2 is valid, and the message quotes it in the case it was
  // typed.
  const std::vector<Case> cases = {
      {{"-loadzip"}, "Expect -loadzip <zip-file> -workdir <work-dir>"},
      {{"-loadzip", "none.zip"}, "Specified ZIP file to load none.zip does not exist."},
      {{"-loadzip", "sim.zip", "-folder", "x"}, "Expect -loadzip <zip-file> -workdir <work-dir>"},
      {{"-loadclshzip", "clsh.zip", "C25"}, "Unexpected third parameter for -loadclshzip: C25"},
      {{"-loadclshzip", "clsh.zip", "C24", "-other", "x"}, clshUsage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // The recorded text is the error flag, a comma and the message, so a run that succeeds reads
    // "CloseInBatchMode(false,)".
    EXPECT_EQ(Run(c.params), "CloseInBatchMode(true," + c.error + ")");
  }
  // The array needs no initial values, since ClShPartsColumns clears it before it looks at the
  // word.
  bool cols[5];
  EXPECT_TRUE(ClShPartsColumns("c24", cols));
  EXPECT_TRUE(cols[2] && cols[4] && !cols[1] && !cols[3]);
  EXPECT_TRUE(ClShPartsColumns("sim-det", cols));
  EXPECT_TRUE(cols[1] && cols[4]);
  EXPECT_FALSE(ClShPartsColumns("x", cols));
}

TEST_F(ZipCommandsTest, LoadZipIntoWorkDir) {
  EXPECT_EQ(Run({"-loadzip", "sim.zip", "-workdir", "restored/here"}), "CloseInBatchMode(false,)");
  EXPECT_TRUE(std::filesystem::exists(path("arc/restored/here/BS1.CLS")));
  // Data files go into a "data" folder below the work directory, while closure and shock files go
  // directly into it.
  EXPECT_TRUE(std::filesystem::exists(path("arc/restored/here/data/base.har")));
  EXPECT_EQ(R().SimDir, path("arc/restored/here"));
  // The log keeps both names as typed, not the full paths they resolve to.
  const std::string log = app_test::ReadFile(path("keep/BatchJobs.log"));
  EXPECT_NE(log.find("Begin batch job: -loadzip \r\nZipFileToLoad is: sim.zip\r\nWorkDirToUseWhenLoadZip is: "
                     "restored/here\r\n"),
            std::string::npos)
      << log;
  // Absolute names on the command line stay as they are.
  EXPECT_EQ(Run({"-loadzip", path("arc/sim.zip"), "-workdir", path("abs/here")}), "CloseInBatchMode(false,)");
  EXPECT_TRUE(std::filesystem::exists(path("abs/here/BS1.CLS")));
}

// The three entries cover the column filter for "C24": column 1 is not asked for and must keep
// "KEEP", column 2 must be overwritten, and the blank entry in column 4 must be filled from the
// archive.
TEST_F(ZipCommandsTest, LoadClosureShocksColumns) {
  R().CMFbits[1][1] = "KEEP";
  R().CMFbits[1][2] = "GONE";
  R().CMFbits[2][4] = "";
  EXPECT_EQ(Run({"-loadclshzip", "clsh.zip", "C24", "-workdir", "clsh"}), "CloseInBatchMode(false,)");
  EXPECT_TRUE(std::filesystem::exists(path("arc/clsh/PSHX.PSH")));
  EXPECT_EQ(R().CMFbits[1][1], "KEEP");
  EXPECT_EQ(R().CMFbits[1][2], "BSH1");
  EXPECT_EQ(R().CMFbits[2][4], "PSHX");
  EXPECT_EQ(R().SimDir, path("arc/clsh"));
  // The parts word was passed as "C24" but is logged in lower case.
  EXPECT_NE(app_test::ReadFile(path("keep/BatchJobs.log")).find("LoadClShZipFromCommandLinePartsToLoad is: c24"),
            std::string::npos);
}

}  // namespace

namespace {

TEST_F(ZipCommandsTest, MenuCommandsOnFoldersAndResults) {
  state.BatchMode = false;
  app_test::WriteFile(path("temp/a.txt"), "a");
  // The first answer names the archive; the second closes the success message that ZipOneFolder
  // shows.
  seam->AnswerText(path("work/tempdir.zip"));
  seam->Answer(wnd::mrOk);
  ZipallfilesinTempDir1Click();
  EXPECT_EQ(seam->Shown().back().Text, "All files in Temp Dir\r\nput into Zip file\r\n" + path("work/tempdir.zip"));
  EXPECT_TRUE(std::filesystem::exists(path("work/tempdir.zip")));
  // An archive that cannot be written (a folder of that name, replaced after
  // the question): the routine's error, no success text.
  std::filesystem::create_directories(path("work/keepdir.zip"));
  seam->AnswerText(path("work/keepdir.zip"));
  seam->Answer(wnd::mrYes);
  seam->Answer(wnd::mrOk);
  ZipallfilesinKeepDir1Click();
  // The question about replacing comes just before the error message, so it is the last but one
  // dialog.
  EXPECT_EQ(seam->Shown()[seam->Shown().size() - 2].Text,
            path("work/keepdir.zip") + " already exists.\nDo you want to replace it?");
  // Finding the text at position 0 makes this a "starts with" check; the rest of the message is
  // left open.
  EXPECT_EQ(seam->Shown().back().Text.rfind("There was an error creating the ZIP file\r\n", 0), 0u);
  // "Delete All Results" answered No deletes nothing.
  app_test::WriteFile(path("work/x.sl4"), "s");
  seam->Answer(wnd::mrNo);
  DeleteAllResults1Click();
  EXPECT_EQ(seam->Shown().back().Text,
            "This will DELETE all results files for the currently\r\n loaded simulation details.\r\nDo you want to "
            "continue?");
  EXPECT_TRUE(std::filesystem::exists(path("work/x.sl4")));
}

}  // namespace

namespace {

// Keeps the order in which the names are returned. The tests compare the whole list, so both a
// changed order and an additional entry would fail.
std::vector<std::string> EntryNames(const std::string& Zip) {
  std::vector<std::string> names;
  simdet::WhichFilesInZip(Zip, names);
  return names;
}

TEST_F(ZipCommandsTest, SavingCommandsSetTheProgramSwitchFirst) {
  state.BatchMode = false;
  struct Case {
    const char* name;
    std::function<void()> command;
    bool noExe;
  };
  const std::vector<Case> cases = {
      {"whole", SaveIngredientsAsZip1Click, false},
      {"except programs", SaveZipExceptEXEAux1Click, true},
      {"closures and shocks of the base", [] { SaveClosureShocksZip("base", "clos-sh"); }, true},
      {"same place", SaveIngAsZIPRestoreSamePlace1Click, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the opposite value, so the check below passes only if the command itself sets
    // the switch.
    simdet::archive.NoExeInZip = !c.noExe;
    // Reviewing the description first cancels the save.
    seam->Click("Yes");
    seam->Answer(wnd::mrOk);
    c.command();
    EXPECT_EQ(simdet::archive.NoExeInZip, c.noExe);
    // The save stops before an archive name is asked for, so two answers are enough for every
    // case.
    EXPECT_EQ(seam->Shown().back().Text, "Cancelling so you can edit or review the Simulation Description.");
    EXPECT_EQ(seam->Pending(), 0u);
  }
}

// Runs the same command twice. The first archive goes into "work", which already holds the
// fixture's closure and shock files, so the restore is refused; the second goes into a new folder
// and is restored there.
TEST_F(ZipCommandsTest, SaveAndRestoreInSamePlace) {
  state.BatchMode = false;
  app_test::WriteFile(path("mdl/vosk.MIN"), "model information\n");
  // Only the fixture's files in the table.
  for (int row = -1; row <= R().NumYear; ++row)
    for (int c = 1; c <= 4; ++c) R().CMFbits[row][c] = "";
  R().CMFbits[1][1] = "BS1";
  R().CMFbits[1][2] = "BSH1";
  R().CMFbits[2][4] = "PSHX";
  // This command saves with NoExeInZip off, so the program file is pointed at a small file made by
  // the test.
  simdet::archive.ProgramFile = path("prog/dravolin");
  app_test::WriteFile(simdet::archive.ProgramFile, "the program");
  seam->Click("No");  // no review of the description
  seam->AnswerText(path("work/w.zip"));
  seam->Answer(wnd::mrNo);  // no extra files
  seam->Answer(wnd::mrOk);  // the model has no NRO file
  seam->Answer(wnd::mrOk);  // created
  seam->Answer(wnd::mrOk);  // not restored
  SaveIngAsZIPRestoreSamePlace1Click();
  // Refusing the restore does not undo the save: the archive stays where it was written.
  EXPECT_TRUE(std::filesystem::exists(path("work/w.zip")));
  EXPECT_EQ(seam->Shown().back().Text,
            "Sorry, the directory in which you have saved the ZIP archive does not seem to be empty. So will not "
            "restore.");
  EXPECT_EQ(seam->Pending(), 0u);

  // Into a folder of its own: the archive just saved is restored beside it.
  std::filesystem::create_directories(path("fresh"));
  // The first answers match those of the first save; the last four belong to the restore that now
  // follows.
  seam->Click("No");
  seam->AnswerText(path("fresh/w.zip"));
  seam->Answer(wnd::mrNo);  // no extra files
  seam->Answer(wnd::mrOk);  // the model has no NRO file
  seam->Answer(wnd::mrOk);  // created
  seam->Answer(wnd::mrOk);   // about to restore
  seam->Answer(wnd::mrYes);  // the folder holds the archive: go on
  seam->Answer(wnd::mrOk);   // where the files go
  seam->Answer(wnd::mrNo);  // do not load the restored sim details
  SaveIngAsZIPRestoreSamePlace1Click();
  EXPECT_EQ(seam->Pending(), 0u);
  // The restore shows four dialogs, so its opening message is fourth from the end.
  EXPECT_EQ(seam->Shown()[seam->Shown().size() - 4].Text,
            "Now about to restore from ZIP archive just saved.\r\nWill restore into directory\r\n" + path("fresh"));
  EXPECT_EQ(seam->Shown().back().Text.rfind(
                "Restoring from the ZIP archive into directory\r\n   " + path("fresh") + "\r\nhas been completed.", 0),
            0u);
  // The test never writes this file into "fresh", so finding it shows that the restore put it
  // there, even though loading the details was declined.
  EXPECT_TRUE(std::filesystem::exists(path("fresh/app.ds2")));
}

TEST_F(ZipCommandsTest, AddCommandsZipDataOrModelFilesAlone) {
  state.BatchMode = false;
  // The text gives a bare file name, which is looked up in the simulation folder; the error for
  // more.har further down shows the full "work" path.
  state.FirstYearInputFilesListBox = simdet::ParseFirstPeriodFileTexts({"File BASE = base.har ; the base data"});
  simdet::model.ModelFileName = path("mdl/vosk");
  app_test::WriteFile(path("mdl/vosk.MIN"), "model information\n");
  app_test::WriteFile(path("mdl/vosk.axt"), "tables");
  seam->AnswerText(path("prog/data.zip"));
  AddFirstYearInputFilesToZIP1Click();
  // Both kinds of archive end with an xxfltime.xxx entry in addition to the files asked for.
  EXPECT_EQ(EntryNames(path("prog/data.zip")), (std::vector<std::string>{"base.har", "xxfltime.xxx"}));
  seam->AnswerText(path("prog/model.zip"));
  AddModelFilesToZip1Click();
  EXPECT_EQ(EntryNames(path("prog/model.zip")),
            (std::vector<std::string>{"vosk.MIN", "vosk", "vosk.axt", "xxfltime.xxx"}));


  // A missing data file: its message, and no archive.
  state.FirstYearInputFilesListBox.push_back(simdet::ParseFirstPeriodFileText("File MORE = more.har ; "));
  seam->AnswerText(path("prog/data2.zip"));
  seam->Answer(wnd::mrOk);
  AddFirstYearInputFilesToZIP1Click();
  EXPECT_EQ(seam->Shown().back().Text, "File " + path("work/more.har") + " does not exist.");
  // One missing file stops the whole archive, although base.har is still in the list and exists.
  EXPECT_FALSE(std::filesystem::exists(path("prog/data2.zip")));
  // Cancelled: nothing asked further, nothing written.
  seam->AnswerText("", false);
  AddModelFilesToZip1Click();
  EXPECT_EQ(seam->Pending(), 0u);
}

}  // namespace
