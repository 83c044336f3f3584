// The main window's menus: what each top-level menu shows as it opens, the
// commands behind its items, help and the Introduction page.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "gui/engine/bigjob.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/quots.h"
#include "gui/main/app_test_support.h"
#include "gui/main/form_test_support.h"
#include "gui/main/dravolform.h"
#include "gui/sim/ziphelp.h"
#include "platform/window/mouse.h"
#include "gui/ssa/ssa.h"
#include "gui/sim/options.h"
#include "gui/state/optiontable.h"
#include "platform/system/system.h"

namespace {

using dravol::state;

// Every test gets its own fixture object, but the settings, the job record and the help opener it
// works on are globals that outlive it. What a test changes there must be put back in TearDown or
// it reaches the next test in the same process.
class MainMenuRulesTest : public app_test::AppTest {
 protected:
  // The recording opener goes in before the form is shown, so a help request made at any point in
  // the form's life lands in the list. The lambda holds this fixture's address, which is why
  // TearDown has to clear it.
  void SetUp() override {
    AppTest::SetUp();
    kxhelp::Opener = [this](const std::string& t) { opened.push_back(t); };
    form = app_test::ShowMainForm();
  }
  // The form is unregistered before the last reference held here is dropped, so the registration
  // does not outlive it. Clearing the running flag lets tests end with a job still marked as
  // running, as the zip and font tests may.
  void TearDown() override {
    dravol::RegisterForm(nullptr);
    form.reset();
    kxhelp::Opener = nullptr;
    dravol::SetDeveloperMode(false);
    runeng::engine.BigJobDetails.Running = false;
    AppTest::TearDown();
  }
  // The expectation is not fatal, so a null would still be returned to the caller. A misspelt name
  // does not get that far: the lookup throws std::out_of_range, which ends the test.
  wnd::TMenuItem* I(const std::string& name) {
    wnd::TMenuItem* i = form->MenuItem(name);
    EXPECT_NE(i, nullptr) << name;
    return i;
  }
  // Reads an item as the menu presents it. The rules run when a menu opens, so after changing a
  // setting a test has to open the menu again before it trusts the result.
  wnd::TMainMenu::TShownItem Shown(const std::string& name) {
    wnd::TMainMenu::TShownItem s;
    EXPECT_TRUE(form->MainMenu1->Shown(I(name), s)) << name;
    return s;
  }
  // Opening goes by item name and runs that top-level menu's rules, which refresh the captions,
  // checks, visibility and enabling of its items.
  void Open(const std::string& menu) { form->MainMenu1->Open(I(menu)); }
  // Returns false when the item is disabled, so callers assert the result to know that the command
  // really ran. Any dialog the command shows needs its answer queued on the seam beforehand.
  bool Choose(const std::string& name) { return form->MainMenu1->Choose(I(name)); }
  std::shared_ptr<dravol::TDravolinForm> form;
  // Help targets in the order they were asked for; a test compares the whole list, so an extra or
  // missing request fails too.
  std::vector<std::string> opened;
};

// Each on/off option of the options file shows in its menu item as the file
// sets it: a file with every such option set against its default, read as at
// start-up, turns each item the other way from its default. The items read
// the option's one field, so none is left showing an older value.
TEST_F(MainMenuRulesTest, EveryOnOffOptionShowsInItsMenuItemAsTheFileSetsIt) {
  std::filesystem::create_directories(path("work"));
  state.JobsLogFile = path("keep/bigjobs.log");  // made when the option is on
  // Keyed by section, so options of one section that are scattered through the table still end up
  // under a single header.
  std::map<std::string, std::string> body;  // by section
  std::vector<const simdet::TOption*> shown;
  for (const simdet::TOption* o : simdet::kOptionTable) {
    // Options with no control have nothing to show, and those that are only written or only read
    // cannot make the trip from file to menu that is tested here.
    if (*o->Control == '\0' || o->WrittenOnly || o->ReadOnly) continue;
    if (o->Form != simdet::TOptionForm::Boolean && o->Form != simdet::TOptionForm::YesNo) continue;
    // The third solve's key takes the place of the second's.
    if (o == &simdet::opt::kAllow2ConcurrentSolves) continue;
    // The written value is the opposite of the default, in the option's own spelling: a YesNo
    // option that defaults to on gives "key=no", a Boolean one that defaults to off gives "key=1".
    // A menu item that ignored the file would keep its default and fail.
    const bool flipped = !o->On;
    body[o->Section] += std::string(o->Key) + "=" +
                        (o->Form == simdet::TOptionForm::YesNo ? (flipped ? "yes" : "no") : (flipped ? "1" : "0")) +
                        "\r\n";
    // A check box of a page (its page's tests show it); every other
    // control is a menu item.
    if (wnd::TControl* c = form->FindControl(o->Control))
      EXPECT_NE(dynamic_cast<wnd::TCheckBox*>(c), nullptr) << o->Control << " is neither a check box nor a menu item";
    else
      shown.push_back(o);
  }
  // Appended rather than assigned, because the loop may already have put flipped options into this
  // section.
  body[simdet::kEnvironmentSection] += "Sim Directory=" + path("work") + "\r\n";
  std::string text;
  for (const auto& [section, lines] : body) text += "[" + section + "]\r\n" + lines;
  const std::string f = path("keep/Dravolin.ini");
  app_test::WriteFile(f, text);
  // Starts false, so the assertion after the read shows that the call itself set it.
  bool doRE = false;
  simdet::ReadIniOptions(f, true, false, true, true, doRE);
  ASSERT_TRUE(doRE);
  // The checks are worked out as a menu opens, so the menus are opened after the file is read and
  // before any item is looked at.
  for (const char* menu : {"Options1", "RunPreferences1", "TolmekRE1"}) Open(menu);
  // The same inversion as when the file was written: an option with default on must now be
  // unchecked.
  for (const simdet::TOption* o : shown) EXPECT_EQ(Shown(o->Control).Checked, !o->On) << o->Control;
}

TEST_F(MainMenuRulesTest, TasksFollowTheBaseRerunChoice) {
  // One row per setting. The three captions change wording with the choice, while the three items
  // that only make sense with a rerun appear or vanish as a group.
  struct Case {
    bool noRerun;
    std::string all, samePart, allParts;
  } cases[] = {
      {true, "Run Base and Policy", "Run Part Base, Same Part Policy", "Complete Base, Do All Parts Policy"},
      {false, "Run Base, Base Rerun and Policy", "Run Part Base, Same Part BaseRerun and Policy",
       "Complete Base, Do All Parts BaseRerun and Policy"},
  };
  for (const auto& c : cases) {
    // Goes through the update function, not the bare field, and before the menu opens, since the
    // captions are formed at that moment.
    dravol::UpdateRerunBaseWithPolClosures(c.noRerun);
    Open("Tasks1");
    EXPECT_EQ(Shown("RunBaseToPolicy1").Caption, c.all);
    EXPECT_EQ(Shown("RunPartBaseSamePartsOthers1").Caption, c.samePart);
    EXPECT_EQ(Shown("RunPartBaseAllPartsOthers1").Caption, c.allParts);
    for (const char* n : {"DoBaseAndBaseRerun1", "DoPartOfRerun1", "RunPartBaseRerunAllPartsPolicy1"})
      EXPECT_EQ(Shown(n).Visible, !c.noRerun) << n;
  }
}

TEST_F(MainMenuRulesTest, WhileAJobRunsOnlyItsSummaryIsOffered) {
  // The first half records the idle state with a model file in place, giving the later checks
  // something to differ from.
  app_test::WriteFile(path("work/model"), "x");
  simdet::model.ModelFileName = path("work/model");
  Open("File1");
  EXPECT_TRUE(Shown("EditDynamicInfoFile1").Enabled);
  EXPECT_FALSE(Shown("EditCMFSTARTfiles1").Visible);
  EXPECT_FALSE(Shown("ShelltoDosinKeepDir1").Visible);
  Open("Tasks1");
  EXPECT_FALSE(Shown("SummaryOfCurrentJob1").Enabled);
  EXPECT_TRUE(Shown("RunBaseToPolicy1").Enabled);
  EXPECT_FALSE(Shown("RunSingleJobThenConcurrent1").Visible);

  // This flag is all that changes between the two rounds of opening, so an item that was enabled
  // above and is disabled below was disabled by the running job.
  runeng::engine.BigJobDetails.Running = true;
  Open("File1");
  EXPECT_FALSE(Shown("EditDynamicInfoFile1").Enabled);
  EXPECT_FALSE(Shown("LoadSimulationDetails1").Enabled);
  Open("Tasks1");
  wnd::TMenuItem* tasks = I("Tasks1");
  std::vector<std::string> enabled;
  // Walks the whole menu instead of naming items, so a command newly added without a rule for
  // running jobs turns up in the list and fails the comparison. Separators and blank captions are
  // not commands and are left out.
  for (int k = 0; k < tasks->Count(); ++k) {
    wnd::TMainMenu::TShownItem s;
    if (form->MainMenu1->Shown(tasks->Item(k), s) && s.Enabled && !s.Caption.empty() && s.Caption != "-")
      enabled.push_back(tasks->Item(k)->Name);
  }
  // No rule names "View SSA Results": it stays offered.
  EXPECT_EQ(enabled, (std::vector<std::string>{"SummaryOfCurrentJob1", "ViewSSAResults1", "HelpaboutTasksmenu1"}));
  Open("RunPreferences1");
  EXPECT_FALSE(Shown("Allow2ConcurrentSolves1").Enabled);
  EXPECT_TRUE(Shown("AddtoJobsLogFile1").Enabled);
  // A disabled item is refused by the menu itself, so no dialog answer is queued for it.
  EXPECT_FALSE(Choose("Allow2ConcurrentSolves1"));
}

TEST_F(MainMenuRulesTest, SubmenuCaptionsAndChecksShowTheSettings) {
  Open("RunPreferences1");
  // The bracketed part of a submenu caption is the current setting, visible without opening the
  // submenu.
  EXPECT_EQ(Shown("OutputsBeforeRun1").Caption, "Move/Delete Outputs Before Run ?      [Delete]");
  EXPECT_EQ(Shown("IfSimJobCrashes1").Caption, "If sim job crashes?    [Continue if possible]");
  EXPECT_FALSE(Shown("JustOneSolveNo21").Visible);
  EXPECT_FALSE(Shown("UseBatJobsforConcurrentSolves1").Visible);
  EXPECT_TRUE(Shown("DoRerunBaseWithPolClosures1").Checked);
  // The answer is queued first because the command shows its message at once and takes the next
  // queued answer; each of the three choices below needs one of its own.
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(Choose("IfSimJobCrashesStopImmediately1"));
  EXPECT_EQ(seam->Shown().back().Text, "Will stop immediately if any part of a simulation jobs crashes.");
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(Choose("DoNotRerunBaseWithPolClosures1"));
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(Choose("Allow3ConcurrentSolves1"));
  // Reopened so that the captions and checks are formed again from the settings just chosen.
  Open("RunPreferences1");
  EXPECT_EQ(Shown("IfSimJobCrashes1").Caption, "If sim job crashes?    [Stop]");
  EXPECT_TRUE(Shown("IfSimJobCrashesStopImmediately1").Checked);
  // The two rerun items act as a pair: checking one must clear the other, so both are looked at.
  EXPECT_TRUE(Shown("DoNotRerunBaseWithPolClosures1").Checked);
  EXPECT_FALSE(Shown("DoRerunBaseWithPolClosures1").Checked);
  EXPECT_TRUE(Shown("Allow3ConcurrentSolves1").Checked);
  // No Base Rerun results any more: the Results page offers none.
  EXPECT_FALSE(form->ResultsPage->MainResultsGroupBox->ItemEnabled(1));
  EXPECT_FALSE(form->ResultsPage->YearsRadioGroup->ItemEnabled(1));
  EXPECT_EQ(form->ResultsPage->MainResultsGroupBox->Items()[3], "&Differences - Policy v Base");
  // The item was hidden when this menu first opened; only developer mode and a fresh opening
  // should bring it into view.
  dravol::SetDeveloperMode(true);
  Open("RunPreferences1");
  EXPECT_TRUE(Shown("JustOneSolveNo21").Visible);

  Open("Options1");
  EXPECT_EQ(Shown("DelTempDirFilesWhenExit0").Caption, "Delete Temp Dir Files when Exit ?      [Yes]");
  EXPECT_TRUE(Shown("UsualMethodforfindingKESTRANprograms1").Checked);
  EXPECT_FALSE(Shown("UseBatJobsforConcurrentSolvesOptions1").Visible);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(Choose("DoNotDelTempDirFileswhenExit1"));
  Open("Options1");
  EXPECT_EQ(Shown("DelTempDirFilesWhenExit0").Caption, "Delete Temp Dir Files when Exit ?      [No]");
  Open("View1");
  EXPECT_FALSE(Shown("LastErrorLog1").Enabled);
  EXPECT_FALSE(Shown("MainNIMROfile1").Enabled);
  // Compared with the option rather than with a fixed value, so the check holds whichever way the
  // option stands.
  EXPECT_EQ(Shown("JobsLogFile1").Enabled, state.AddtoJobsLogFile1);
}

TEST_F(MainMenuRulesTest, ZipMenuKeepsItsListingsWhileAJobRuns) {
  // Set before the menu opens; the enabling rules read it then.
  runeng::engine.BigJobDetails.Running = true;
  Open("ZipTopMenu1");
  wnd::TMenuItem* zip = I("ZipTopMenu1");
  std::vector<std::string> enabled;
  // Collects the enabled items in menu order, so the comparison fails on an item too many, one too
  // few or one that has moved.
  for (int k = 0; k < zip->Count(); ++k) {
    wnd::TMainMenu::TShownItem s;
    if (form->MainMenu1->Shown(zip->Item(k), s) && s.Enabled && zip->Item(k)->Caption != "-")
      enabled.push_back(zip->Item(k)->Name);
  }
  EXPECT_EQ(enabled, (std::vector<std::string>{
                         "ListCMFShocksInZIP1", "ListFirstYearDataFilesinZIParchive1", "ListModelfilesinZIParchive1",
                         "ListNroEtcfilesinZIParchive1", "ListExtrafilesinZIParchive1", "ViewZIParchiveHistory1",
                         "ViewSimDescriptioninZIPArchive1", "ViewHistoryofResultsZipfile1", "ListFilesZip1",
                         "AddFirstYearInputFilesToZIP1", "AddModelFilesToZip1", "HelpaboutZipmenu1"}));
  // Each listing asks for its archive (a cancelled chooser ends it).
  seam->AnswerText("", false);
  // Runs with the job still marked as running, so it shows that the listing can really be chosen
  // and is not merely drawn as enabled.
  ASSERT_TRUE(Choose("ListNroEtcfilesinZIParchive1"));
  EXPECT_EQ(seam->Shown().back().Caption, "Select ZIP Archive containing NroEtc files ");
  // The closure/shock archives are chosen by parts, then by sim types.
  runeng::engine.BigJobDetails.Running = false;
  // Opened again after the flag is cleared, because the save commands were disabled by the
  // previous opening.
  Open("ZipTopMenu1");
  // Answers are used in the order queued: this one goes to the question about the description, the
  // next to the message that the save is cancelled.
  seam->Click("Yes");  // review the description first: the save is cancelled
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(Choose("ShocksZipPolicy1"));
  EXPECT_EQ(seam->Shown().back().Text, "Cancelling so you can edit or review the Simulation Description.");
  // Looked at after the cancel: the flag holds even though the save did not go ahead.
  EXPECT_TRUE(simdet::archive.NoExeInZip);
}

TEST_F(MainMenuRulesTest, CommandsOfOtherPartsAndHelp) {
  // Without policy shocks there is nothing of the Policy to check.
  for (const auto& [item, text] : std::vector<std::pair<std::string, std::string>>{
           {"CheckAllPolicyClosures1", "You need to have some policy shock if you want to check all policy closures."},
           {"CheckAllPolicyClosuresShocks1",
            "You need to have some policy shock if you want to check all policy closures and shocks."}}) {
    // Queued inside the loop, one for each refusal message.
    seam->Answer(wnd::mrOk);
    ASSERT_TRUE(Choose(item));
    EXPECT_EQ(seam->Shown().back().Text, text) << item;
    // A refused command must leave no trace of a job. A running flag left set would disable most
    // of the Tasks menu.
    EXPECT_FALSE(runeng::JobTimerOn()) << item;
    EXPECT_FALSE(runeng::engine.BigJobDetails.Running) << item;
  }

  // F1 gives help for the page in front, so the page is fixed before the key is pressed.
  form->TabbedNotebook1->SetActivePageIndex(dravol::TDravolinForm::kResultsPage);
  ASSERT_TRUE(form->MainMenu1->PressShortCut("F1"));
  ASSERT_TRUE(Choose("HelpaboutRunPreferencesmenu1"));
  ASSERT_TRUE(Choose("WhatsNew1"));
  form->HelpBtnPanel1->Click();
  // The targets match the four requests above in order: F1 gives 7021, the Run Preferences help
  // item 7136, What's New 7088 and the help button 7085.
  EXPECT_EQ(opened, (std::vector<std::string>{kxhelp::HelpTarget(7021), kxhelp::HelpTarget(7136),
                                              kxhelp::HelpTarget(7088), kxhelp::HelpTarget(7085)}));
  Open("Tasks1");
  EXPECT_EQ(I("Tasks1")->HelpContext, 7037);
}

TEST_F(MainMenuRulesTest, FontSizeStepsStopAtTheLimits) {
  // Starts at the upper limit, so a single step up is already refused.
  state.FontSize = dravol::kMaxFontSize;
  // The counter is not assumed to start at zero; later checks count from this value.
  const int beeps = wnd::BeepCount();
  form->SpinButton1UpClick();
  EXPECT_EQ(state.FontSize, dravol::kMaxFontSize);
  EXPECT_EQ(wnd::BeepCount(), beeps + 1);
  form->SpinButton1DownClick();
  EXPECT_EQ(state.FontSize, dravol::kMaxFontSize - 1);
  // A running job also blocks the step. The size stays at the maximum less one and a second beep
  // sounds; the successful step down in between made none, hence beeps + 2.
  runeng::engine.BigJobDetails.Running = true;
  form->SpinButton1DownClick();
  EXPECT_EQ(state.FontSize, dravol::kMaxFontSize - 1);
  EXPECT_EQ(wnd::BeepCount(), beeps + 2);
}

TEST_F(MainMenuRulesTest, IntroductionPageAndItsHiddenDiagnostics) {
  // Each double click raises the status by one and reports it in a message, so three clicks take
  // three answers and end at 3.
  for (int i = 0; i < 3; ++i) {
    seam->Answer(wnd::mrOk);
    form->IntroLabel1->DblClick();
  }
  EXPECT_EQ(seam->Shown().back().Text, "DebugStatus now set equal to 3");
  // Two answers are queued ahead of this one double click, and only the last message shown is
  // compared.
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  form->IntroLabel2->DblClick();
  EXPECT_EQ(seam->Shown().back().Text, "TimerRoutineCalled is false");
  // No contact file has been written yet, so the button can only apologise; the same click after
  // the file exists opens a window instead.
  seam->Answer(wnd::mrOk);
  form->ContactOrganisationButton->Click();
  EXPECT_EQ(seam->Shown().back().Text, "Sorry. This is not yet implemented.");
  app_test::WriteFile(path("prog/contactm.txt"), "Modelling unit\nsomewhere\n");
  wnd::DialogAnswer look;
  std::string text;
  // Runs while the window is up, so the caption is copied out here for the check that follows the
  // click.
  look.Inspect = [&](wnd::TForm& f) { text = f.Caption(); };
  look.ModalResult = wnd::mrOk;
  seam->Answer(look);
  form->ContactOrganisationButton->Click();
  EXPECT_EQ(text, "Contact Address");
}

TEST_F(MainMenuRulesTest, RecentSimulationsAppearInTheFileMenu) {
  // The file is put on disk before its name joins the recent list, so the entry stands for a
  // simulation that exists.
  app_test::WriteFile(path("work/a.ds1"), "[Environment]\n");
  dravol::AddToRecentFiles(path("work/a.ds1"));
  Open("File1");
  wnd::TMenuItem* file = I("File1");
  bool found = false;
  for (int k = 0; k < file->Count(); ++k) {
    wnd::TMainMenu::TShownItem s;
    // Matched on part of the caption, so the test does not depend on what else the entry shows
    // around the file name.
    if (form->MainMenu1->Shown(file->Item(k), s) && s.Visible && s.Caption.find("a.ds1") != std::string::npos)
      found = true;
  }
  EXPECT_TRUE(found);
}


// "SSA wrt Parameters" starts an analysis: here it stops at once, the
// analysis's programs missing from the program folder.
TEST_F(MainMenuRulesTest, SensitivityAnalysisCommand) {
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(Choose("SSAwrtParameters1"));
  // Fatal on purpose: the next checks index both messages, and a shorter list would be read past
  // its end.
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(seam->Shown()[0].Text,
            "The following programs are needed in directory " + path("prog") + "\r\n  morfexa stashona ripsel2a ");
  EXPECT_EQ(seam->Shown()[1].Text, "Sorry, job ended with error\r\nEssential programs are missing");
  // The failed start must leave both flags clear, or the menus would go on behaving as if a job
  // were running.
  EXPECT_FALSE(ssa::state.SSARunning);
  EXPECT_FALSE(runeng::engine.BigJobDetails.Running);
}

}  // namespace

namespace {

// The Rational Expectations menu as it opens: the Base rerun or not,
// developer mode, a job running, the options' settings.
TEST_F(MainMenuRulesTest, RationalExpectationsMenuFollowsTheSettings) {
  // The menu is wanted both available and not hidden; the call below applies the two settings to
  // the form.
  state.RationalExpectationsAvailable = true;
  state.HideRationalExpectations = false;
  form->ShowOrHideTolmekRE();
  EXPECT_TRUE(Shown("TolmekRE1").Visible);
  EXPECT_EQ(Shown("TolmekRE1").Caption, "&Rational Expectations");
  // Each expected column follows one flag: twoShown is the opposite of noRerun, rerunExtraShown
  // equals developer, and runEnabled is the opposite of running. In the last row all three flags
  // are set, giving false, true, false, which shows that they act independently.
  struct Case {
    bool noRerun, developer, running;
    const char* caption;
    bool twoShown, rerunExtraShown, runEnabled;
  } cases[] = {
      {true, false, false, "Run Base and Policy", false, false, true},
      {false, false, false, "Run Base, BaseRerun and Policy", true, false, true},
      {false, true, false, "Run Base, BaseRerun and Policy", true, true, true},
      {true, true, true, "Run Base and Policy", false, true, false},
  };
  for (const Case& c : cases) {
    state.DoNotRerunBaseWithPolClosures = c.noRerun;
    dravol::SetDeveloperMode(c.developer);
    runeng::engine.BigJobDetails.Running = c.running;
    Open("TolmekRE1");
    // Labels a failure with its row, since the caption alone does not tell the two rerun rows
    // apart.
    const std::string at = c.caption + std::string(c.developer ? " developer" : "") + (c.running ? " running" : "");
    EXPECT_EQ(Shown("REBasetoPolicy1").Caption, c.caption) << at;
    EXPECT_EQ(Shown("REBaseandBaseRerun1").Visible, c.twoShown) << at;
    EXPECT_EQ(Shown("RERerunBaseandRunPolicy1").Visible, c.twoShown) << at;
    EXPECT_EQ(Shown("RerunofBaseDoExtraIterations1").Visible, c.rerunExtraShown) << at;
    EXPECT_EQ(Shown("NROFileAllowsSeveralREIterationsonRerun1").Visible, c.rerunExtraShown) << at;
    // Hidden in all four rows, just as the view item at the end of the loop stays enabled in all
    // four, even while a job runs.
    EXPECT_FALSE(Shown("PreserveREROREXTFiles1").Visible) << at;
    EXPECT_EQ(Shown("REBasetoPolicy1").Enabled, c.runEnabled) << at;
    EXPECT_EQ(Shown("CreateREHARFiles1").Enabled, c.runEnabled) << at;
    EXPECT_TRUE(Shown("ViewREROREXTFile1").Enabled) << at;
  }
  // The last row left a job running, which disables the commands chosen below.
  runeng::engine.BigJobDetails.Running = false;
  // An option: its check follows it, and the view of its files with it.
  state.CreateREHARFiles1 = true;
  Open("TolmekRE1");
  EXPECT_TRUE(Shown("CreateREHARFiles1").Checked);
  // Choosing the item turns the option over. It was set to true above, so the message and the
  // field must both report it off.
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(Choose("CreateREHARFiles1"));
  EXPECT_EQ(seam->Shown().back().Text, "Will not preserve Convergence HAR Files");
  EXPECT_FALSE(state.CreateREHARFiles1);
  Open("TolmekRE1");
  EXPECT_FALSE(Shown("CreateREHARFiles1").Checked);
  EXPECT_FALSE(Shown("ViewREHARFile1").Enabled);
  // A run command asks for the box on the Sim Overview page first.
  form->DoRECheckBox->SetChecked(false);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(Choose("REBasetoPolicy1"));
  // rfind with position 0 can only match at the start, so this tests the beginning of the message
  // and leaves the rest free.
  EXPECT_EQ(seam->Shown().back().Text.rfind("If you want to do Rational Expectations, you need to\r\ncheck", 0), 0u);
  EXPECT_FALSE(runeng::engine.BigJobDetails.Running);
  // A view without files says what it looked for.
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(Choose("RECSVBase1"));
  EXPECT_EQ(seam->Shown().back().Text.rfind("Convergence CSV Files for the Base are of the form ", 0), 0u);
}

// The about box's icon switches developer mode; the menus follow it when
// they next open.
TEST_F(MainMenuRulesTest, AboutBoxIconSwitchesDeveloperMode) {
  // The icon switches the mode over, so the starting side has to be known for the result to mean
  // anything.
  dravol::SetDeveloperMode(false);
  wnd::DialogAnswer about;
  // Runs while the about box is open and finds the icon by its type, so the test needs no control
  // name.
  about.Inspect = [](wnd::TForm& f) {
    for (wnd::TControl* c : f.AllControls())
      if (auto* img = dynamic_cast<wnd::TClickImage*>(c)) img->Click();
  };
  about.ModalResult = wnd::mrOk;
  seam->Answer(about);
  // The second answer is for the message announcing developer mode; the first belongs to the about
  // box itself.
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(Choose("AboutDiag1"));
  EXPECT_TRUE(state.DeveloperMode);
  EXPECT_EQ(seam->Shown().back().Text, "Going into Developer mode (be careful).");
  Open("File1");
  EXPECT_TRUE(Shown("ShelltoDosinKeepDir1").Visible);
  Open("Tasks1");
  EXPECT_TRUE(Shown("RunSingleJobThenConcurrent1").Visible);
}

// The SSA and help items the menus add, and where they stand.
// The main window's Help menu has no quotations entry, even with the
// store of quotations beside the program.
TEST_F(MainMenuRulesTest, HelpMenuWithoutTheQuotations) {
  const std::string store =
      (std::filesystem::path(plat::sys::program_file()).parent_path() / quots::kStoreName).string();
  // Remembers whether the store was made here, so that a store already beside the program is
  // neither overwritten nor deleted.
  const bool made = !std::filesystem::exists(store);
  if (made) app_test::WriteFile(store, "");
  // The form from SetUp was built before the store was sure to exist, so it is replaced by one
  // built with the store in place.
  form.reset();
  dravol::RegisterForm(nullptr);
  form = app_test::ShowMainForm();
  // Removed as soon as the form is built, so a later failure cannot leave the made file behind.
  if (made) std::filesystem::remove(store);
  wnd::TMenuItem* help = I("Help1");
  // Goes by caption through all the items, because asking for an absent item by name would throw.
  for (int k = 0; k < help->Count(); ++k) EXPECT_NE(help->Item(k)->Caption, "Wisdom");
  EXPECT_GE(help->IndexOf(I("AboutDiag1")), 0);
}

TEST_F(MainMenuRulesTest, SensitivityResultsAndHelpItems) {
  wnd::TMenuItem* tasks = I("Tasks1");
  // Positions are compared with each other, not with fixed numbers, so items added elsewhere in
  // the menu do not matter.
  EXPECT_EQ(tasks->IndexOf(I("ViewSSAResults1")), tasks->IndexOf(I("SSAwrtParameters1")) + 1);
  wnd::TMenuItem* help = I("Help1");
  EXPECT_EQ(help->IndexOf(I("MoreSSAHelp1")) + 1, help->IndexOf(I("AboutDiag1")));
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(Choose("ViewSSAResults1"));
  EXPECT_EQ(seam->Shown().back().Text, "Seem to be no SSA results files so nothing to show.");
  // With results the chooser opens in the simulation's folder.
  const std::string S = dravol::SimRec().DravolinFileNames.SeparatorString;
  // The name is built with the record's own separator, as sim, cd and x.seq joined by it. An empty
  // file is enough, since the chooser is cancelled before anything is read.
  app_test::WriteFile(dravol::SimRec().SimDir + "/sim" + S + "cd" + S + "x.seq", "");
  seam->AnswerText("", false);
  ASSERT_TRUE(Choose("ViewSSAResults1"));
  EXPECT_EQ(seam->Shown().back().Kind, "open");
  EXPECT_EQ(seam->Shown().back().Caption, "Select SSA Sequence File");
}

}  // namespace

// Every rule of every top-level menu runs in each state the rules tell
// apart, so a rule that names an item the menus do not have fails here
// rather than in a user's hands; the lookup itself refuses an unknown name.
TEST_F(MainMenuRulesTest, EveryMenuOpensInEveryStateAndUnknownNamesAreRefused) {
  state.RationalExpectationsAvailable = true;
  state.HideRationalExpectations = false;
  form->ShowOrHideTolmekRE();
  const wnd::TMenuItem& top = form->MainMenu1->Items;
  // Two values for each of three flags give eight states, and every top-level menu is opened in
  // each.
  for (const bool developer : {false, true})
    for (const bool running : {false, true})
      for (const bool noRerun : {false, true}) {
        dravol::SetDeveloperMode(developer);
        runeng::engine.BigJobDetails.Running = running;
        state.DoNotRerunBaseWithPolClosures = noRerun;
        for (int i = 0; i < top.Count(); ++i) {
          // Names the menu and the state in any failure; without it, eight passes through the same
          // line would look alike.
          SCOPED_TRACE(top.Item(i)->Name + (developer ? " developer" : "") + (running ? " running" : "") +
                       (noRerun ? " no rerun" : ""));
          // Not fatal, so one bad rule does not hide others in the remaining menus and states.
          EXPECT_NO_THROW(form->MainMenu1->Open(top.Item(i)));
        }
      }
  try {
    form->MenuItem("RunAllSimz1");
    // Reached only if the lookup returned. An exception of another type is not caught here and
    // fails the test as well.
    ADD_FAILURE() << "an unknown item was found";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "The main menu has no item named \"RunAllSimz1\"");
  }
}
