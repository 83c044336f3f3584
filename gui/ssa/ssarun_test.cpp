// The start of an analysis in the run engine: its slots and their folders,
// the proposal of a fresh SSA name, the work lists that tie the varying
// files to the simulation's data files, and the emptying of the slot
// folders when the program closes.
#include "gui/ssa/ssarun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "gui/engine/jobmodel.h"
#include "gui/forms/waitform.h"
#include "gui/main/app_test_support.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/ssa.h"
#include "gui/ssa/varyfiles.h"
#include "platform/system/system.h"

namespace {

namespace fs = std::filesystem;

class SsaRun : public app_test::AppTest {
 protected:
  std::string msg;
  void SetUp() override {
    AppTest::SetUp();
    ssa::SSAState = ssa::TSSAState{};
    ssa::state.SSAWorkDir = dravol::state.TempFolder;
    ssa::SSAState.SSASimDir = R().SimDir;
    R().SimName[1] = "BS1";
    R().SimName[2] = "BR1";
    R().SimName[3] = "PL1";
    R().DravolinFileNames.SeparatorString = "-";
  }
  std::string Slot(int i) { return path("temp/ssasimdir" + std::to_string(i)); }
};

// The slots used are the fewest of the concurrent-solve limit, the SSA sims
// and 20; each gets an empty folder of its own in the temporary folder.
TEST_F(SsaRun, SlotsAtTheStart) {
  struct Case {
    int maxConcurrent, sims, slots;
  } cases[] = {{3, 6, 3}, {8, 4, 4}, {25, 40, 20}, {1, 2, 1}};
  app_test::WriteFile(Slot(1) + "/old.sl4", "an earlier analysis\n");
  for (const Case& c : cases) {
    runeng::TBigJobDetails& d = runeng::engine.BigJobDetails;
    d.Running = d.HasBeenAnError = true;
    d.LastSSASimNoStarted = 9;
    d.CurrentDosJobsArray[1].SSASimNo = 5;
    d.CurrentDosJobsArray[1].JobName = "sim";
    dravol::state.MaxConcurrentSSAJobs = c.maxConcurrent;
    ssa::SSAState.NumSSASims = c.sims;
    ASSERT_TRUE(ssa::InitiateBigJobDetailsAtStartOfSSA(msg)) << msg;
    EXPECT_TRUE(ssa::state.SSARunning);
    EXPECT_FALSE(d.Running);
    EXPECT_FALSE(d.HasBeenAnError);
    EXPECT_EQ(d.LastSSASimNoStarted, 0);
    EXPECT_EQ(d.MaxDosJobsUseForSSA, c.slots) << c.maxConcurrent << " " << c.sims;
    for (int i = 1; i <= c.slots; ++i) {
      const runeng::TOneDosJob& s = d.CurrentDosJobsArray[i];
      EXPECT_EQ(s.WorkingDir, Slot(i));
      EXPECT_TRUE(fs::is_directory(Slot(i)));
      EXPECT_TRUE(fs::is_empty(Slot(i))) << i;
      // Made private; the one found already is used as it is writable by no one else.
      const fs::perms p = fs::status(Slot(i)).permissions() & fs::perms::all;
      if (i > 1) {
        EXPECT_EQ(p, fs::perms::owner_all) << i;
      }
      EXPECT_EQ(p & (fs::perms::group_write | fs::perms::others_write), fs::perms::none) << i;
      EXPECT_FALSE(s.Running);
      EXPECT_EQ(s.SSASimNo, 0);
      EXPECT_TRUE(s.JobName.empty() && s.JobPart.empty());
    }
  }
  EXPECT_FALSE(fs::exists(Slot(21)));
}

// A fresh name is the first "ssa" + i (below 100) or "sa" + i whose result
// SEQ files are not in the simulation folder.
TEST_F(SsaRun, FreshSSAName) {
  std::string name;
  ASSERT_TRUE(ssa::FindNewSSAName(name, msg));
  EXPECT_EQ(name, "ssa1");
  app_test::WriteFile(path("work/BS1-BR1-PL1-cd-ssa1.seq"), "");
  app_test::WriteFile(path("work/BS1-BR1-yy-ssa2.seq"), "");
  app_test::WriteFile(path("work/BS1-BR1-PL1-ssa3.seq"), "");  // not a result SEQ file
  ASSERT_TRUE(ssa::FindNewSSAName(name, msg));
  EXPECT_EQ(name, "ssa3");
  for (int i = 1; i <= 999; ++i)
    app_test::WriteFile(path("work/BS1-BR1-PL1-yy-" + std::string(i < 100 ? "ssa" : "sa") + std::to_string(i) + ".seq"),
                        "");
  EXPECT_FALSE(ssa::FindNewSSAName(name, msg));
  EXPECT_EQ(msg, "Could not find NewSSAName of the suggested type");
  // Without the Rerun the names leave its sim out.
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  EXPECT_EQ(ssa::GetSSASeqFileName(path("work"), 3, R(), "cd", "ab"), path("work/BS1-PL1-cd-ab.seq"));
  EXPECT_EQ(ssa::GetSSASeqFileName(path("work"), 1, R(), "", "ab"), path("work/BS1-ab.seq"));
}

// Each first-period input whose logical name varies gets its data file on
// the line of "varyfile.lis" (names compared ignoring blanks and case);
// the others write nothing.
TEST_F(SsaRun, DataFilesOfTheVaryingFiles) {
  app_test::WriteFile(path("temp/varyfile.lis"), "h PARAMS              \r\nt TXTFL               \r\n");
  ssa::SSAState.SSAType = 'p';
  dravol::state.FirstYearInputFilesListBox = simdet::ParseFirstPeriodFileTexts(
      {"file FID = " + path("work/fid.har") + " ;", "file params = " + path("work/par.har") + " ;",
       "file TXTFL =   " + path("work/t x.txt") + "  ;"});
  ASSERT_TRUE(ssa::VaryingParamFilesOrigNames(msg)) << msg;
  EXPECT_EQ(app_test::ReadFile(path("temp/varyfnam.lis")),
            "h PARAMS " + path("work/par.har") + "\r\nt TXTFL " + path("work/t x.txt") + "\r\n");
  ssa::SSAState.NumVaryParamFiles = 2;
  ASSERT_TRUE(ssa::InitiateSSAVarParamDetails(path("temp"), msg)) << msg;
  EXPECT_EQ(ssa::SSAState.VaryParamFiles[2].OrigFileName, path("work/t x.txt"));
  EXPECT_EQ(ssa::state.NumVaryingParamFiles, 2);
  EXPECT_EQ(ssa::state.VaryingParamFiles[0].LogicalName, "PARAMS");
  // A name with a blank, as the list makes it, is written as it is.
  dravol::state.FirstYearInputFilesListBox = {
      dravol::FirstYearInputFilesListBoxLine("TXTFL", path("work/t x.txt"), R())};
  ASSERT_TRUE(ssa::VaryingParamFilesOrigNames(msg)) << msg;
  EXPECT_EQ(app_test::ReadFile(path("temp/varyfnam.lis")), "t TXTFL " + path("work/t x.txt") + "\r\n");
  // A double quote in a data file's name cannot be written into the list.
  dravol::state.FirstYearInputFilesListBox = {{"PARAMS", path("work/p\"q.har"), ""}};
  EXPECT_FALSE(ssa::VaryingParamFilesOrigNames(msg));
  EXPECT_EQ(msg, "The file name " + path("work/p\"q.har") + " holds a character that cannot be written into a job file");
  // Repeated header lines are dropped ignoring case; the first is kept.
  app_test::WriteFile(path("temp/in.lis"), "PAR  PARAMS\r\npar  params\r\nPAR  FID\r\nPAR  Params\r\n");
  std::int32_t n = 0;
  ASSERT_TRUE(ssa::RemoveDuplicateLines(path("temp/in.lis"), path("temp/out.lis"), n));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(app_test::ReadFile(path("temp/out.lis")), "PAR  PARAMS\r\nPAR  FID\r\n");
  EXPECT_FALSE(ssa::RemoveDuplicateLines(path("temp/none.lis"), path("temp/out.lis"), n));
}

// Closing the program empties the slot folders of the analysis's work
// folder, only when that folder is set and is one of the program's own.
TEST_F(SsaRun, SlotFoldersEmptiedOnlyInOwnFolders) {
  plat::sys::add_owned_folder(path("temp"));
  dravol::state.MaxConcurrentSSAJobs = 2;
  ssa::SSAState.NumSSASims = 2;
  ASSERT_TRUE(ssa::InitiateBigJobDetailsAtStartOfSSA(msg)) << msg;
  for (int i = 1; i <= 2; ++i) app_test::WriteFile(Slot(i) + "/x.sl4", "x\n");
  app_test::WriteFile(path("work/ssasimdir1/keep.sl4"), "x\n");
  for (const std::string& work : {std::string(), path("work")}) {
    ssa::state.SSAWorkDir = work;
    ssa::ClearSSASimDirs();
    EXPECT_TRUE(fs::exists(Slot(1) + "/x.sl4")) << work;
    EXPECT_TRUE(fs::exists(path("work/ssasimdir1/keep.sl4"))) << work;
  }
  ssa::state.SSAWorkDir = path("temp");
  ssa::ClearSSASimDirs();
  EXPECT_TRUE(fs::is_empty(Slot(1)));
  EXPECT_TRUE(fs::is_empty(Slot(2)));
}


// The analysis's programs run under the wait window without a time limit;
// its Cancel ends the program.
TEST_F(SsaRun, ProgramsRunUnderTheWaitWindow) {
  for (const char* name : {"quick", "slow"}) {
    const std::string prog = path(std::string("prog/") + name);
    app_test::WriteFile(prog, std::string("#!/bin/sh\n") + (name[0] == 's' ? "exec sleep 30\n" : "exit 0\n"));
    fs::permissions(prog, fs::perms::owner_all);
  }
  app_test::WriteFile(path("temp/stashon.sti"), "bat\r\n");
  EXPECT_TRUE(ssa::RunSSAProgram(path("prog/quick"), path("temp/stashon.sti"), path("temp"), "cannot", msg)) << msg;
  EXPECT_FALSE(waitform::WaitFormShowing);
  bool sawWindow = false;
  wnd::TTimer cancel;
  cancel.Interval = 200;
  cancel.OnTimer = [&] {
    sawWindow = waitform::WaitFormShowing && waitform::WaitForm()->Visible();
    waitform::WaitForm()->AbortWait = true;  // as its Cancel does once confirmed
    cancel.SetEnabled(false);
  };
  cancel.SetEnabled(true);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(ssa::RunSSAProgram(path("prog/slow"), path("temp/stashon.sti"), path("temp"),
                                  "Could not launch windows STASHON job !", msg));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
  EXPECT_EQ(msg, "Could not launch windows STASHON job !");
  EXPECT_TRUE(sawWindow);
  EXPECT_FALSE(waitform::WaitFormShowing);
}


// A busy program refuses the analysis after the message of any refused
// job; a batch analysis then ends its run with an error.
TEST_F(SsaRun, BusyProgramRefusesTheAnalysis) {
  for (const bool batch : {false, true}) {
    dravol::state.StartedJob = 41;
    dravol::state.SSABatchRequested = batch;
    dravol::Recorder().Calls.clear();
    seam->Answer(wnd::mrOk);
    EXPECT_FALSE(ssa::StartSSAForDravolin(msg));
    EXPECT_EQ(seam->Shown().back().Text,
              "Internal Program Error.\r\nCannot start job since Job number 41 is already running.");
    EXPECT_FALSE(ssa::state.SSARunning);
    EXPECT_EQ(dravol::Recorder().Calls.empty() ? "" : dravol::Recorder().Calls.back(),
              batch ? "CloseInBatchMode(true,Cannot start SSA job)" : "")
        << batch;
  }
}

}  // namespace
