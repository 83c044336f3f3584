// The run commands: the request each command hands to the big job as a
// table, the checks of the run buttons, the task-dialog commands with their
// confirmation, Cancel, and the request of a batch run form.
#include "gui/main/runcmds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "gui/engine/bigjob.h"
#include "gui/engine/tasks.h"
#include "gui/main/app_test_support.h"
#include "gui/main/batchmode.h"
#include "gui/main/dravolapp.h"
#include "gui/state/jobtable.h"
#include "gui/support/post_programs.h"
#include "platform/rtl/sysutils.h"
#include "runtime/process_exit.h"

namespace {

using dravol::TRunCommand;

// "b-e" per sim type for sims and spreadsheet jobs, "-" for nothing to do.
std::string Ranges(const runeng::TSimYearArray& S, const runeng::TSimYearArray& E, int n) {
  std::string s;
  for (int t = 1; t <= 3; ++t) {
    if (t > 1) s += " ";
    s += S[t] > n || E[t] < 1 ? "-" : std::to_string(S[t]) + "-" + std::to_string(E[t]);
  }
  return s;
}

class RunCommandsTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 5;
    simdet::CalcDataYearForPeriod(R());
  }
  void TearDown() override {
    dravol::SetTaskChooser(nullptr);
    AppTest::TearDown();
  }
};

TEST_F(RunCommandsTest, RequestOfEveryCommand) {
  // n = 5, P = 3; the task dialog chose periods 2 to 4 with its SS box.
  struct Case {
    TRunCommand cmd;
    const char *sims, *ss, *ssNoSS;
    bool spreon;
  } cases[] = {
      {TRunCommand::RunBase, "1-5 - -", "1-5 - -", "- - -", true},
      {TRunCommand::RerunBase, "- 3-5 -", "- 3-5 -", "- - -", true},
      {TRunCommand::RunPolicy, "- - 3-5", "- - 3-5", "- - -", true},
      {TRunCommand::BaseToPolicy, "1-5 1-5 1-5", "1-5 1-5 1-5", "- - -", true},
      {TRunCommand::BaseAndRerun, "1-5 1-5 -", "1-5 1-5 -", "- - -", true},
      {TRunCommand::RerunAndPolicy, "- 1-5 1-5", "- 1-5 1-5", "- - -", true},
      {TRunCommand::PartBaseSamePartsOthers, "2-4 2-4 2-4", "2-4 2-4 2-4", "- - -", true},
      {TRunCommand::PartBaseSamePartsRerun, "2-4 2-4 -", "2-4 2-4 -", "- - -", true},
      {TRunCommand::PartRerunSamePartsPolicy, "- 2-4 2-4", "- 2-4 2-4", "- - -", true},
      {TRunCommand::PartBaseAllPartsOthers, "2-5 1-5 1-5", "- - -", "- - -", true},
      {TRunCommand::PartBaseAllPartsRerun, "2-5 1-5 -", "- - -", "- - -", false},
      {TRunCommand::PartRerunAllPartsPolicy, "- 2-5 1-5", "- - -", "- - -", false},
  };
  for (const Case& c : cases) {
    for (bool noSS : {false, true}) {
      dravol::state.DoNotRunSSJobs1 = noSS;
      const int last = c.cmd >= TRunCommand::PartBaseAllPartsOthers ? 5 : 4;
      const dravol::TJobRequest r = dravol::RunCommandRequest(c.cmd, 5, 3, 2, last, true);
      const int k = static_cast<int>(c.cmd);
      EXPECT_EQ(Ranges(r.SimStart, r.SimEnd, 5), c.sims) << k;
      EXPECT_EQ(Ranges(r.SSStart, r.SSEnd, 5), noSS ? c.ssNoSS : c.ss) << k << " no SS " << noSS;
      EXPECT_EQ(r.SSDoSpreon, c.spreon) << k;
    }
  }
  // The task dialog's SS box left unchecked: sims only.
  dravol::state.DoNotRunSSJobs1 = false;
  const auto r = dravol::RunCommandRequest(TRunCommand::PartBaseSamePartsOthers, 5, 3, 2, 4, false);
  EXPECT_EQ(Ranges(r.SSStart, r.SSEnd, 5), "- - -");
}

TEST_F(RunCommandsTest, RunButtonsNeedAModelAndStartNothingWithout) {
  seam->Answer(wnd::mrOk);
  dravol::RunPolicyPanelClick();
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Text, "Please select a model first.");
  EXPECT_FALSE(runeng::engine.BigJobDetails.Running);
  // With a model but no policy shocks the Policy button stops at the first
  // policy period; the Base button needs none.
  app_test::WriteFile(path("model/vosk"), "");
  simdet::model.ModelFileName = path("model/vosk");
  for (int p = 0; p <= R().NumYear; ++p) R().CMFbits[p][4] = "";
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(dravol::RunButtonChecks(3));
  EXPECT_NE(seam->Shown().back().Text.find("Cannot run policy or rerun simulation !"), std::string::npos);
  EXPECT_TRUE(dravol::RunButtonChecks(1));
  R().CMFbits[4][4] = "pshk";
  EXPECT_TRUE(dravol::RunButtonChecks(3));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 4);
  // Sim Overview values the page refuses stop the buttons too.
  R().StartYear = 9998;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(dravol::RunButtonChecks(1));
}

TEST_F(RunCommandsTest, AllPartsCommandsConfirmWithTheDataYear) {
  int offered = 0;
  dravol::SetTaskChooser([&](int FirstOffered, bool WithLast, bool WithSSBox, dravol::TTaskChoice& c) {
    offered = FirstOffered;
    EXPECT_FALSE(WithLast);
    EXPECT_FALSE(WithSSBox);
    c.First = 2;
    return true;
  });
  runeng::engine.PolStartYearNo = 3;
  const std::string year = std::to_string(R().DataYearForPeriod[2]);
  struct Case {
    void (*cmd)();
    bool noRerun;
    int offered;
    std::string text;
  } cases[] = {
      {dravol::RunPartBaseAllPartsOthers1Click, false, 1,
       "Will do Base from year " + year + " to Spreadsheet job\r\nand will do all parts of Base Rerun and Policy."},
      {dravol::RunPartBaseAllPartsOthers1Click, true, 1,
       "Will do Base from year " + year + " to Spreadsheet job\r\nand will do all parts of Policy."},
      {dravol::RunPartBaseAllPartsBaseRerun1Click, false, 1,
       "Will do Base from year " + year + " to Spreadsheet job\r\nand will do all parts of Base Rerun."},
      {dravol::RunPartBaseRerunAllPartsPolicy1Click, false, 3,
       "Will do Base Rerun from year " + year + " to Spreadsheet job\r\nand will do all parts of Policy."},
  };
  for (const Case& c : cases) {
    dravol::state.DoNotRerunBaseWithPolClosures = c.noRerun;
    dravol::state.SaveSimDetailsWithoutAsking = false;
    seam->Answer(wnd::mrCancel);
    c.cmd();
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(seam->Shown().back().Text, c.text);
    // Cancel ends the command with nothing started.
    EXPECT_FALSE(dravol::state.SaveSimDetailsWithoutAsking);
    EXPECT_FALSE(runeng::engine.BigJobDetails.Running);
  }
  EXPECT_EQ(seam->Shown().size(), 4u);
}

TEST_F(RunCommandsTest, TaskDialogsOfferTheirPartsAndCancelStartsNothing) {
  bool asked = false;
  dravol::SetTaskChooser([&](int FirstOffered, bool WithLast, bool WithSSBox, dravol::TTaskChoice&) {
    asked = true;
    EXPECT_EQ(FirstOffered, 1);
    EXPECT_TRUE(WithLast);
    EXPECT_FALSE(WithSSBox);  // "Do not run SS Jobs" is checked
    return false;
  });
  dravol::state.DoNotRunSSJobs1 = true;
  dravol::RunPartBaseSamePartsOthers1Click();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(seam->Shown().empty());
  EXPECT_FALSE(dravol::state.SaveSimDetailsWithoutAsking);
  // The part-run commands ask for the periods of each sim type they offer
  // (the dialog itself is tested with the engine); cancelled, nothing starts.
  seam->Click("Cancel");
  dravol::PartBaseCase1Click();
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Caption, "Which of the Base to do ?");
  EXPECT_FALSE(runeng::engine.BigJobDetails.Running);
  // All three: first the note that each is asked about separately.
  dravol::state.DoNotRunSSJobs1 = false;
  seam->Answer(wnd::mrOk);
  seam->Click("Cancel");
  dravol::RunSimulationsforSelectedYears1Click();
  ASSERT_EQ(seam->Shown().size(), 3u);
  EXPECT_EQ(Dialog(1).Text.rfind("You will be asked separately about which years (if any) of the Base", 0), 0u);
  EXPECT_EQ(Dialog(2).Caption, "Which of the Base to do ?");
  EXPECT_FALSE(runeng::engine.BigJobDetails.Running);
}

// The dialog "Which Tasks to Do" (the engine's): the periods offered, the
// spreadsheet box, an end chosen before the start moving the start, Cancel.
TEST_F(RunCommandsTest, WhichTasksToDo) {
  runeng::ResetChTasksState();
  wnd::DialogAnswer pick;
  pick.Inspect = [](wnd::TForm& f) {
    auto& d = dynamic_cast<runeng::TChTasksF&>(f);
    EXPECT_EQ(d.StartYearListBox->Items().size(), 3u);  // offered from the first policy period
    EXPECT_EQ(d.EndYearListBox->ItemIndex(), 2);        // the last period
    EXPECT_FALSE(d.SimTypesGroupBox->Visible());
    EXPECT_FALSE(d.DoNoneCheckBox->Visible());
    d.StartYearListBox->Select(2);
    d.EndYearListBox->Select(1);
    d.SSCheckBox1->SetChecked(true);
  };
  pick.Click = "OK";
  seam->Answer(pick);
  dravol::TTaskChoice c;
  ASSERT_TRUE(dravol::ChooseRunTasks(3, true, true, c));
  EXPECT_EQ(Dialog(0).Caption, "Which Tasks to Do");
  EXPECT_EQ(c.First, 4);
  EXPECT_EQ(c.Last, 4);
  EXPECT_TRUE(c.SSBox);
  // The first period only: the last is the last period, no box.
  wnd::DialogAnswer firstOnly;
  firstOnly.Inspect = [](wnd::TForm& f) {
    auto& d = dynamic_cast<runeng::TChTasksF&>(f);
    EXPECT_FALSE(d.EndYearListBox->Visible());
    EXPECT_FALSE(d.SSCheckBox1->Visible());
    d.StartYearListBox->Select(1);
  };
  firstOnly.Click = "OK";
  seam->Answer(firstOnly);
  ASSERT_TRUE(dravol::ChooseRunTasks(1, false, false, c));
  EXPECT_EQ(c.First, 2);
  EXPECT_EQ(c.Last, 5);
  EXPECT_FALSE(c.SSBox);
  seam->Answer(wnd::mrCancel);
  EXPECT_FALSE(dravol::ChooseRunTasks(1, true, true, c));
}

TEST_F(RunCommandsTest, CancelAsksFirst) {
  seam->Answer(wnd::mrNo);
  dravol::CancelBigJobPanelClick();
  EXPECT_FALSE(runeng::engine.CancelJobRequested);
  EXPECT_EQ(Dialog(0).Text, "Do you really want to kill this job?");
  seam->Answer(wnd::mrYes);
  dravol::CancelBigJobPanelClick();
  EXPECT_TRUE(runeng::engine.CancelJobRequested);
}

TEST_F(RunCommandsTest, BatchRunFormRequest) {
  auto& b = dravol::batch.Run;
  struct Case {
    std::array<bool, 3> types;
    bool sims, ss;
    const char *simRanges, *ssRanges;
  } cases[] = {
      {{false, false, true}, true, false, "- - 2-4", "- - -"},
      {{true, true, true}, true, true, "2-4 2-4 2-4", "1-5 1-5 1-5"},
      {{true, false, true}, false, true, "- - -", "1-5 - 1-5"},
  };
  for (const Case& c : cases) {
    dravol::ResetBatchState();
    b.SimTypes = c.types;
    b.DoSims = c.sims;
    b.DoSSJobs = c.ss;
    b.FirstPeriod = 2;
    b.LastPeriod = 4;
    b.NumPeriods = 5;
    const dravol::TJobRequest r = dravol::BatchJobRequest();
    EXPECT_EQ(Ranges(r.SimStart, r.SimEnd, 5), c.simRanges);
    EXPECT_EQ(Ranges(r.SSStart, r.SSEnd, 5), c.ssRanges);
    EXPECT_TRUE(r.SSDoSpreon);
  }
}

}  // namespace

namespace {

// The questions of an interactive start: the batch jobs log after a batch
// run, and the zip archive when there is no options file yet.
class StartQuestionsTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The post-processing programs are there (no message about them).
    for (const postprograms::PostProgram& p : postprograms::kPostPrograms) {
      if (p.kind != postprograms::PostKind::Dynamic) continue;
      app_test::WriteFile(path("prog/") + p.name, "#!/bin/sh\n");
      ::chmod(path(std::string("prog/") + p.name).c_str(), 0755);
    }
  }
};

TEST_F(StartQuestionsTest, AfterABatchRunAndOnTheFirstStart) {
  dravol::state.BatchMode = false;
  dravol::state.LastRunWasBatch = true;
  dravol::state.BatchJobsLogFile = path("keep/BatchJobs.log");
  seam->Answer(wnd::mrYes);
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrNo);  // no zip archive now
  dravol::JustAfterStarting();
  ASSERT_EQ(seam->Shown().size(), 3u);
  EXPECT_EQ(Dialog(0).Text, "Your last run was in batch mode.\r\nDo you want to check the Batch Jobs Log File now?");
  EXPECT_EQ(Dialog(1).Text, "Latest information is at the end of the Batch Jobs Log File.");
  EXPECT_EQ(Dialog(2).Text.rfind("If you are running this program for the first time, the best way\r\n to start", 0),
            0u);
  EXPECT_EQ(dravol::state.LauncherCalls.back(), "RunEditor2(" + path("keep/BatchJobs.log") + ",false)");
  // Yes to the zip archive runs the Zip menu's restore: its chooser opens.
  dravol::state.LastRunWasBatch = false;
  const std::size_t before = seam->Shown().size();
  seam->Answer(wnd::mrYes);
  seam->AnswerText("", false);
  dravol::JustAfterStarting();
  ASSERT_GE(seam->Shown().size(), before + 2);
  EXPECT_EQ(seam->Shown()[before + 1].Kind, "open");
  EXPECT_EQ(seam->Shown()[before + 1].Caption, "ZIP File to Restore From");
  // With an options file and after an interactive run nothing is asked.
  app_test::WriteFile(path("keep/Dravolin.ini"), "");
  const std::size_t shown = seam->Shown().size();
  dravol::JustAfterStarting();
  EXPECT_EQ(seam->Shown().size(), shown);
}

// A temporary folder whose name has troublesome characters is warned
// about at the start until the user ignores the warning.
TEST_F(StartQuestionsTest, TemporaryFolderNameWarning) {
  dravol::state.BatchMode = false;
  dravol::state.LastRunWasBatch = false;
  app_test::WriteFile(path("keep/Dravolin.ini"), "");
  struct Case {
    std::string name, chars;
  } cases[] = {
      {"R&D (old)", " ampersand ()"},
      {"a&b&c", " ampersand "},
      {"tab#1;#2", "#;"},
      {"plain_name-1.0~ ok", ""},
  };
  for (const Case& c : cases) {
    dravol::state.TempFolder = path(c.name);
    dravol::state.WarnAboutTempFolderName = true;
    const std::size_t before = seam->Shown().size();
    if (!c.chars.empty()) seam->Answer(wnd::mrOk);
    dravol::JustAfterStarting();
    if (c.chars.empty()) {
      EXPECT_EQ(seam->Shown().size(), before) << c.name;
      continue;
    }
    ASSERT_EQ(seam->Shown().size(), before + 1) << c.name;
    const wnd::DialogRecord& d = seam->Shown().back();
    EXPECT_EQ(d.Type, "information");
    EXPECT_EQ(d.Buttons, (std::vector<std::string>{"OK", "Ignore", "Help"}));
    EXPECT_EQ(d.Text.rfind("Dravolin is currently attempting to use the folder\r\n  " + dravol::state.TempFolder +
                               "\r\nas a directory for temporary files.\r\n",
                           0),
              0u)
        << d.Text;
    EXPECT_NE(d.Text.find("The folder currently set (see above) contains other characters: " + c.chars + "\r\n"),
              std::string::npos)
        << d.Text;
    EXPECT_TRUE(dravol::state.WarnAboutTempFolderName);  // OK: shown again next time
  }
  // Ignore switches the warning off.
  dravol::state.TempFolder = path("R&D");
  seam->Answer(wnd::mrIgnore);
  dravol::JustAfterStarting();
  EXPECT_FALSE(dravol::state.WarnAboutTempFolderName);
  const std::size_t shown = seam->Shown().size();
  dravol::JustAfterStarting();
  EXPECT_EQ(seam->Shown().size(), shown);
}

// Without the spreadsheet program the start ends with a fatal error and
// exit code 1, interactively and in batch mode, before any batch job.
TEST_F(StartQuestionsTest, MissingTotvexIsFatal) {
  std::filesystem::remove(path("prog/totvexa"));
  for (bool batch : {false, true}) {
    dravol::state.BatchMode = batch;
    dravol::state.StartUpDone = false;
    const std::size_t before = seam->Shown().size();
    for (int i = 0; i < 3; ++i) seam->Answer(wnd::mrOk);
    int code = 0;
    try {
      dravol::JustAfterStarting();
    } catch (const rt::ProcessExit& e) {
      code = e.code();
    }
    EXPECT_EQ(code, 1) << batch;
    EXPECT_FALSE(dravol::state.StartUpDone);
    ASSERT_EQ(seam->Shown().size(), before + 3) << batch;
    EXPECT_EQ(Dialog(before).Text.rfind("The program TOTVEX is not available.\r\n", 0), 0u) << Dialog(before).Text;
    EXPECT_EQ(Dialog(before + 1).Text, "TOTVEX is not available");
    EXPECT_EQ(Dialog(before + 1).Type, "error");
    EXPECT_EQ(Dialog(before + 2).Text, "Dravolin will be halted due to fatal errors");
  }
}

// The start-up names every missing program of the dynamic jobs, as the one
// table of the post-processing programs lists them, before the fatal error.
TEST_F(StartQuestionsTest, EveryMissingPostProgramIsNamedInTheTablesOrder) {
  std::vector<std::string> expected;
  for (const postprograms::PostProgram& p : postprograms::kPostPrograms) {
    if (p.kind != postprograms::PostKind::Dynamic) continue;
    std::filesystem::remove(path("prog/") + p.name);
    expected.push_back("The program " + rtl::UpperCase(std::string(postprograms::ShortName(p))) +
                       " is not available.\r\n");
  }
  // Each is a program some part of a job runs, and each such program is one.
  std::set<std::string> partPrograms;
  for (const runeng::JobPartRow& r : runeng::kJobParts)
    if (*r.program) partPrograms.insert(r.program);
  ASSERT_EQ(expected.size(), partPrograms.size());
  EXPECT_EQ(expected.front(), "The program TOTVEX is not available.\r\n");
  dravol::state.BatchMode = true;
  for (int i = 0; i < 8; ++i) seam->Answer(wnd::mrOk);
  try {
    dravol::JustAfterStarting();
  } catch (const rt::ProcessExit&) {
  }
  ASSERT_EQ(seam->Shown().size(), expected.size() + 2);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(Dialog(i).Text.rfind(expected[i], 0), 0u) << Dialog(i).Text;
  EXPECT_EQ(Dialog(expected.size()).Text, "TOTVEX is not available");
}

}  // namespace
