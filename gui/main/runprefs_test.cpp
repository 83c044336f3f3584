// The Run Preferences and Options commands: the setting each changes, the
// message it shows, and the options file that keeps them.
#include "gui/main/runprefs.h"

#include <gtest/gtest.h>

#include <functional>

#include "gui/sim/runsettings.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/options.h"
#include "gui/state/dravol.h"

namespace {

using dravol::state;

// Runs the preference commands directly, as a click would, against one shared settings object, and
// checks the message, the changed flags and, in some tests, the options file written and read
// back. An answer is queued in the seam before the command that will ask for it. Commands that
// show one box mostly go through Said, and the silent ones are called on their own. Within a test
// the statements build on each other: many expectations hold only because of the setting the
// previous command left behind, so reordering them changes what is tested.
class RunPrefsTest : public app_test::AppTest {
 protected:
  // Runs a command that shows one message and returns that message.
  std::string Said(const std::function<void()>& command) {
    // The seam keeps the boxes shown earlier in the test, so only growth by exactly one shows that
    // this command spoke, and spoke once.
    const std::size_t before = seam->Shown().size();
    seam->Answer(wnd::mrOk);
    command();
    EXPECT_EQ(seam->Shown().size(), before + 1);
    // EXPECT_EQ does not leave the function, so a silent command still gets here. It then yields
    // empty text, not the previous command's message, and back() is not called on an empty list.
    return seam->Shown().size() > before ? seam->Shown().back().Text : "";
  }
};

TEST_F(RunPrefsTest, TogglesSayWhatTheyNowDo) {
  struct Case {
    // Each row pairs a command with the flag it flips. The texts are for the value after the
    // click: `on` when the flag has just become true, `off` when it has just become false.
    std::function<void()> click;
    bool* setting;
    std::string on, off;
  } cases[] = {
      {dravol::AccumulateSubtotalsResults1Click, &state.AccumulateSubtotalsResults1,
       "Will accumulate subtotals results when preparing spreadsheets.",
       "Will NOT accumulate subtotals results when preparing spreadsheets."},
      {dravol::MakeYonYDiffSS1Click, &state.MakeYonYDiffSS1, "Will create year-on-year differences .",
       "Will not create year-on-year differences SS (just cumulative differences SS)."},
      {dravol::CompleteBaseFirst1Click, &state.CompleteBaseFirst1,
       "Will aim to complete all years of Base first, then Base Rerun, then Policy.",
       "Will aim to complete Base, Rerun and Policy for year1, then these for year 2, and so on."},
      {dravol::CheckJobPrerequisites1Click, &state.CheckPrerequisites,
       "Dravolin will check prerequisites before running a job.",
       "Dravolin will not check prerequisites before running a job."},
      {dravol::ManageMMNZ1Click, &state.ManageMMNZ, "Dravolin will manage MMNZ values for simulations.",
       "Dravolin will not manage MMNZ values for simulations."},
      {dravol::SuppressScreenSaver1Click, &state.SuppressScreenSaver,
       "Will suppress the screen saver while this program is running.",
       "Will not suppress the screen saver while this program is running."},
      {dravol::FewerMessagesandQuestions1Click, &state.FewerMessages,
       "Dravolin will give fewer messages and questions.", "Dravolin will give all messages and questions."},
      {dravol::UseBatJobsforConcurrentSolves1Click, &state.UseBatJobsforConcurrentSolves1,
       "Will use BAT files for concurrent jobs.", "Will NOT use BAT files for concurrent jobs."},
  };
  for (auto& c : cases) {
    // The starting value is read and not assumed, so a row works with either default. A flag that
    // starts false must show `on` and become true, then show `off` and become false; one that
    // starts true goes the other way round.
    const bool was = *c.setting;
    EXPECT_EQ(Said(c.click), was ? c.off : c.on);
    EXPECT_EQ(*c.setting, !was);
    // The second click proves the command is a true toggle and leaves the flag as it was found,
    // which the JobOrder checks after the loop rely on.
    EXPECT_EQ(Said(c.click), was ? c.on : c.off);
    EXPECT_EQ(*c.setting, was);
  }
  // CompleteBaseFirst1 was clicked twice in the loop, so the order is back at its start. One more
  // click must move JobOrder along with the flag.
  EXPECT_EQ(state.JobOrder, "pol-ASAP");
  Said(dravol::CompleteBaseFirst1Click);
  EXPECT_EQ(state.JobOrder, "base-ASAP");
  // Help buttons go with the help contexts; the screen-saver note has OK only.
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"OK", "Help"}));
  // Said returns only the text, so the command is run by hand here and the newest box is examined
  // for its buttons.
  seam->Answer(wnd::mrOk);
  dravol::SuppressScreenSaver1Click();
  EXPECT_EQ(seam->Shown().back().Buttons, (std::vector<std::string>{"OK"}));
}

TEST_F(RunPrefsTest, SpreadsheetSwitchesExcludeEachOther) {
  // Set by hand so that the false expected below can only come from the command clearing it.
  state.MakeYonYDiffSS1 = true;
  EXPECT_EQ(Said(dravol::AbbreviatedSSJobs1Click),
            "Will just create year-on-year (not cumluative) SS for Base, Base Rerun and Policy.\r\n"
            "Will just create cumulative (not year-on-year) Differences SS.");
  EXPECT_FALSE(state.MakeYonYDiffSS1);
  // Set again because the previous command cleared it; without this the next check would pass
  // whatever DoNotRunSSJobs1Click did.
  state.MakeYonYDiffSS1 = true;
  EXPECT_EQ(Said(dravol::DoNotRunSSJobs1Click), "Will not run any SS jobs.");
  EXPECT_FALSE(state.MakeYonYDiffSS1);
  // Unchecked, it repeats what the abbreviated switch does now, untouched.
  const std::string abbreviated = Dialog(0).Text;
  // The first click checked the switch and this one unchecks it. AbbreviatedSSJobs1 has stayed on
  // since the start of the test, so the message falls back to the abbreviated one.
  EXPECT_EQ(Said(dravol::DoNotRunSSJobs1Click), abbreviated);
  EXPECT_TRUE(state.AbbreviatedSSJobs1);
  // With the abbreviated switch off and this one on, the next click unchecks it and reaches the
  // remaining message, the one for both versions.
  state.AbbreviatedSSJobs1 = false;
  state.DoNotRunSSJobs1 = true;
  EXPECT_EQ(Said(dravol::DoNotRunSSJobs1Click),
            "Will create both year-on-year and cumulative versions of each spreadsheet.");
}

TEST_F(RunPrefsTest, ChoicesOfOneKindAndTheAlreadyCheckedOne) {
  // An ASSERT, since the first message below appears only if Delete is the choice in force at the
  // start.
  ASSERT_TRUE(state.OutputsBeforeRunDelete1);
  EXPECT_EQ(Said(dravol::OutputsBeforeRunDelete1Click),
            "This option is already checked. If you wish to change this option,\r\n please select one of the other "
            "two options [Move or Do Neither].");
  EXPECT_EQ(Said(dravol::OutputsBeforeRunMovetoSubdirectory1Click),
            "Will now copy output files to subdirectory Res\r\n and delete the existing versions in the Working "
            "Directory before any runs.");
  // The three flags act as one choice: picking one must clear the other two, so all three are
  // checked.
  EXPECT_TRUE(state.OutputsBeforeRunMovetoSubdirectory1);
  EXPECT_FALSE(state.OutputsBeforeRunDelete1);
  EXPECT_FALSE(state.OutputsBeforeRunDoNotMoveOrDelete1);
  EXPECT_EQ(Said(dravol::OutputsBeforeRunDoNotMoveOrDelete1Click),
            "Will now neither move nor delete the existing versions of output files from the Working Directory "
            "before any run.");
  // The same command twice in a row: the first click selects the option, the second finds it
  // selected and only names the two alternatives.
  EXPECT_EQ(Said(dravol::OutputsBeforeRunDoNotMoveOrDelete1Click),
            "This option is already checked. If you wish to change this option,\r\n please select one of the other "
            "two options [Move or Delete].");

  // This pair is held in one flag, StopIfSimJobCrashes. It is false at the start, so "continue"
  // already counts as checked.
  EXPECT_EQ(Said(dravol::ContinueWithOtherPartsOfJobIfPossible1Click),
            "This option is already checked. If you wish to change this option,\r\n please click on the other "
            "option \"Stop immediately\".");
  EXPECT_EQ(Said(dravol::IfSimJobCrashesStopImmediately1Click),
            "Will stop immediately if any part of a simulation jobs crashes.");
  EXPECT_TRUE(state.StopIfSimJobCrashes);
  EXPECT_EQ(Said(dravol::ContinueWithOtherPartsOfJobIfPossible1Click),
            "Will continue with other parts of the job (if possible) if any part of a simulation jobs crashes.");
  EXPECT_FALSE(state.StopIfSimJobCrashes);
}

TEST_F(RunPrefsTest, ConcurrentSolvesChooseTheJobSlots) {
  EXPECT_EQ(Said(dravol::Allow3ConcurrentSolves1Click), "Allowing three concurrent solves.");
  EXPECT_EQ(state.LastJobSlot, 3);
  EXPECT_EQ(Said(dravol::JustOneSolveNo2Click),
            "Will not run two concurrent solves, and will always run as job number 2.");
  // One check over three flags: it fails if any of them is still on.
  EXPECT_FALSE(state.Allow2ConcurrentSolves1 || state.Allow3ConcurrentSolves1 || state.JustOneSolveNo11);
  EXPECT_TRUE(state.JustOneSolveNo21);
  // The slots form an inclusive range, so 2 to 2 means a single solve that runs as job 2, not two
  // solves.
  EXPECT_EQ(state.FirstJobSlot, 2);
  EXPECT_EQ(state.LastJobSlot, 2);
  // The engine holds its own first slot, which has to follow the setting.
  EXPECT_EQ(runeng::engine.FirstSlot, 2);
  // Not kept: after a restart the program runs one solve in slot 1.
  const std::string ini = path("keep/Dravolin.ini");
  ASSERT_TRUE(simdet::WriteIniOptions(ini, ""));
  // The flag is cleared by hand but both slots are still 2, so the 1s expected below must come
  // from reading the file.
  state.JustOneSolveNo21 = false;
  bool re = false;
  simdet::ReadIniOptions(ini, true, false, false, false, re);
  EXPECT_TRUE(state.JustOneSolveNo11);
  EXPECT_FALSE(state.JustOneSolveNo21);
  EXPECT_EQ(state.FirstJobSlot, 1);
  EXPECT_EQ(state.LastJobSlot, 1);
  EXPECT_EQ(Said(dravol::Allow2ConcurrentSolves1Click), "Allowing two concurrent solves.");
  // Clicking the choice that is already on switches it off, unlike the output-file choices, which
  // only report that they are checked.
  EXPECT_EQ(Said(dravol::Allow2ConcurrentSolves1Click), "Will not run two or three concurrent solves.");
}

TEST_F(RunPrefsTest, RerunChoiceFillsOrEmptiesTheRerunStartCell) {
  EXPECT_EQ(Said(dravol::DoNotRerunBaseWithPolClosures1Click), "Will not Rerun the Base with the Policy closures");
  EXPECT_TRUE(state.DoNotRerunBaseWithPolClosures);
  EXPECT_EQ(R().CMFbits[-1][3], "N/A");
  EXPECT_FALSE(state.DoPartOfRerunEnabled);
  EXPECT_EQ(Said(dravol::DoRerunBaseWithPolClosures1Click), "Will Rerun the Base with the Policy closures");
  // Turning the rerun back on must take the "N/A" out of the cell again.
  EXPECT_EQ(R().CMFbits[-1][3], "");
  EXPECT_TRUE(state.DoRerunBaseWithPolClosures1);
  EXPECT_FALSE(dravol::state.DoNotRerunBaseWithPolClosures);
}

TEST_F(RunPrefsTest, RationalExpectationsCanAlwaysBeShownButNotHiddenWhileInUse) {
  state.HideRationalExpectations = true;
  state.DoRECheckBox = true;
  // Called without Said, which would fail because it expects exactly one box.
  dravol::HideRationalExpectations1Click();  // showing: no message
  EXPECT_FALSE(state.HideRationalExpectations);
  EXPECT_EQ(Said(dravol::HideRationalExpectations1Click),
            "Sorry. You cannot hide the Rational Expectations part of the\r\n Sim Overview page since the \"Do "
            "Rational Expectations?\" box is checked.");
  // The refusal must leave the flag alone, not merely show the message.
  EXPECT_FALSE(state.HideRationalExpectations);
  state.DoRECheckBox = false;
  dravol::HideRationalExpectations1Click();
  EXPECT_TRUE(state.HideRationalExpectations);
}

TEST_F(RunPrefsTest, JobsLogsRestartAndView) {
  state.JobsLogFile = path("keep/bigjobs.log");
  state.BatchJobsLogFile = path("keep/BatchJobs.log");
  EXPECT_EQ(Said(dravol::ViewJobsLogFile), "There is no Jobs Log File.");
  EXPECT_EQ(Said(dravol::ViewBatchJobsLogFile), "There is no Batch Jobs Log File.");
  // Old content is put in first, so the empty file afterwards shows that the restart truncates it.
  app_test::WriteFile(state.JobsLogFile, "old lines\n");
  EXPECT_EQ(Said(dravol::RestartJobsLogFile1Click), "Have restarted Jobs Log File:\r\n" + state.JobsLogFile);
  EXPECT_EQ(app_test::ReadFile(state.JobsLogFile), "");
  EXPECT_TRUE(state.AddToJobsLog);
  EXPECT_EQ(Said(dravol::AddtoJobsLogFile1Click), "Will not add to the Jobs Log File");
  EXPECT_FALSE(state.AddToJobsLog);
  // This log did not exist a moment ago, as the view command reported, so the restart has to
  // create it for the view below to open it.
  EXPECT_EQ(Said(dravol::RestartBatchJobsLogFile1Click),
            "Have restarted Batch Jobs Log File:\r\n" + state.BatchJobsLogFile);
  // Emptied so that the comparison sees only the launch made by the view command.
  state.LauncherCalls.clear();
  dravol::ViewBatchJobsLogFile();
  EXPECT_EQ(state.LauncherCalls, (std::vector<std::string>{"RunEditor2(" + state.BatchJobsLogFile + ",true)"}));
}

TEST_F(RunPrefsTest, TempFolderAndProgramFolderChoices) {
  EXPECT_EQ(Said(dravol::DoNotDelTempDirFileswhenExit1Click),
            "Will not delete all files in Temporary Directory when you exit from Dravolin.");
  EXPECT_FALSE(state.DeleteTempFilesOnExit);
  EXPECT_EQ(Said(dravol::DelTempDirFileswhenExit1Click),
            "Will delete all files in Temporary Directory when you exit from Dravolin.");
  seam->AnswerText(path("prog"));
  dravol::SpecifyDirKESTRANprograms1Click();
  EXPECT_EQ(state.KestranProgramsFolder, path("prog"));
  EXPECT_TRUE(state.SpecifyDirKestranprograms1);
  EXPECT_FALSE(state.UsualMethodforfindingKestranprograms1);
  // The cancelled answer carries empty text. A command that ignored the cancel would blank the
  // folder, and the next check would catch it.
  seam->AnswerText("", false);  // cancelled: nothing changes
  dravol::SpecifyDirKESTRANprograms1Click();
  EXPECT_EQ(state.KestranProgramsFolder, path("prog"));
  dravol::UsualMethodforfindingKESTRANprograms1Click();
  EXPECT_EQ(state.KestranProgramsFolder, "");
  EXPECT_TRUE(state.UsualMethodforfindingKestranprograms1);
}

// Every kept setting comes back from the options file as it was set.
TEST_F(RunPrefsTest, OptionsFileKeepsTheSettings) {
  const std::string ini = path("keep/Dravolin.ini");
  // The values should differ from the defaults: a setting left at its default would come back
  // right even if it were never saved.
  state.AbbreviatedSSJobs1 = state.AccumulateSubtotalsResults1 = state.NeverUseBatJobforSims1 = true;
  state.DoNotRunSSJobs1 = state.VisibleLogFiles = state.CompleteBaseFirst1 = true;
  state.ArithmeticProblemsNotFatalforSpreadsheetJobs1 = true;
  state.SuppressScreenSaver = state.CheckPrerequisites = state.ManageMMNZ = false;
  state.BringToFrontWhenComplete = false;
  state.FewerMessages = true;
  // Direct assignment bypasses the commands that keep this choice exclusive, so the old option is
  // cleared by hand before the new one is set.
  state.OutputsBeforeRunDelete1 = false;
  state.OutputsBeforeRunDoNotMoveOrDelete1 = true;
  state.StopIfSimJobCrashes = true;
  dravol::SetConcurrentSolveStatus(false, true, true);
  dravol::WhetherToDeleteTempDirFilesOnExit(false, true);
  // The argument has the sense of "do not rerun": true here is stored as "Rerun FC with Dev=no".
  dravol::UpdateRerunBaseWithPolClosures(true);
  state.FontSize = 20;
  ASSERT_TRUE(simdet::WriteIniOptions(ini, ""));
  const std::string text = app_test::ReadFile(ini);
  // The text itself is checked because a round trip alone would still pass if writer and reader
  // changed a key or word together.
  for (const char* line : {"Abbreviated SS jobs=yes", "Do Not Run SS Jobs=yes", "Make YonY Differences SS=no",
                           "Outputs Before Run=neither", "If sim job crashes=stop", "Rerun FC with Dev=no",
                           "FontSize=20"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // Wipes the settings in memory, so that what is checked below has to come from the file.
  dravol::ResetState();
  state.ProgramFolder = path("prog");
  bool re = false;
  simdet::ReadIniOptions(ini, true, false, false, true, re);
  EXPECT_TRUE(state.AbbreviatedSSJobs1 && state.AccumulateSubtotalsResults1 && state.NeverUseBatJobforSims1);
  EXPECT_TRUE(state.DoNotRunSSJobs1 && state.VisibleLogFiles && state.CompleteBaseFirst1);
  EXPECT_TRUE(state.ArithmeticProblemsNotFatalforSpreadsheetJobs1);
  EXPECT_FALSE(state.SuppressScreenSaver || state.CheckPrerequisites || state.ManageMMNZ);
  EXPECT_FALSE(state.BringToFrontWhenComplete);
  EXPECT_TRUE(state.FewerMessages);
  EXPECT_TRUE(state.OutputsBeforeRunDoNotMoveOrDelete1);
  EXPECT_FALSE(state.OutputsBeforeRunDelete1);
  EXPECT_TRUE(state.StopIfSimJobCrashes);
  EXPECT_EQ(state.LastJobSlot, 3);
  EXPECT_FALSE(state.DeleteTempFilesOnExit);
  EXPECT_TRUE(state.DoNotRerunBaseWithPolClosures);
  // JobOrder was not assigned above; it has to follow from CompleteBaseFirst1 when the file is
  // read.
  EXPECT_EQ(state.JobOrder, "base-ASAP");
  EXPECT_EQ(state.FontSize, 20);
}

// The yes/no keys are "yes" exactly; "Rerun FC with Dev" is "no" exactly.
TEST_F(RunPrefsTest, YesNoKeysCompareExactly) {
  const std::string ini = path("keep/Dravolin.ini");
  // "YES" and "No" differ from the exact words only in case, so neither counts. The lower-case
  // "yes" between them is the control: it shows that the section was read at all.
  app_test::WriteFile(ini, "[Environment]\nAbbreviated SS jobs=YES\nDo Not Run SS Jobs=yes\nRerun FC with Dev=No\n");
  bool re = false;
  simdet::ReadIniOptions(ini, true, false, false, true, re);
  EXPECT_FALSE(state.AbbreviatedSSJobs1);
  EXPECT_TRUE(state.DoNotRunSSJobs1);
  EXPECT_FALSE(state.DoNotRerunBaseWithPolClosures);
}

}  // namespace
