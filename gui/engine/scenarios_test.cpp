/*
 * Runs the scenario commands and the period-omitting command against a temporary simulation
 * record, with scripted answers in place of a user. Answers are queued before the command is
 * called and used in the order queued, so a test must queue them in the order in which the dialogs
 * open. What each dialog showed is read back afterwards through Dialog(n), counted from 0 over the
 * whole test. Checks on a form's controls sit in an Inspect callback, which runs while the command
 * has the form open.
 */
#include "gui/engine/scenarios.h"

#include <chrono>
#include <filesystem>

#include "gui/main/app_test_support.h"
#include "gui/sim/choicedlgs.h"
#include "gui/sim/ziphelp.h"

namespace fs = std::filesystem;

namespace {

using namespace simdet;
using app_test::WriteFile;

class ScenarioDialogTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ResetArchiveState();
  }
  // Age is in hours and sets the ".ds1" file's time back, so tests can fix the order of the list
  // without waiting between writes.
  void Scenario(const std::string& Name, int Age, bool WithDs2 = true) {
    const std::string f = R().SimDir + "/" + Name + ".ds1";
    WriteFile(f, "x");
    fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(Age));
    if (WithDs2) WriteFile(R().SimDir + "/" + Name + ".ds2", "x");
  }
  // Answers the scenarios dialog by choosing the listed names.
  void Choose(std::vector<std::string> Names) {
    wnd::DialogAnswer a;
    // Names is captured by value because the callback runs after Choose has returned. A name that
    // is not in the list is passed over without a failure.
    a.Inspect = [Names](wnd::TForm& f) {
      auto& d = dynamic_cast<TChScenarioF&>(f);
      for (int i = 0; i < d.ScenarioListBox->Count(); ++i)
        if (std::find(Names.begin(), Names.end(), d.ScenarioListBox->Item(i)) != Names.end())
          d.ScenarioListBox->ClickItem(i);
    };
    a.Click = "OK";
    seam->Answer(a);
  }
};

TEST_F(ScenarioDialogTest, DeletingChosenScenariosKeepsTheirRunRecords) {
  Scenario("old", 30);
  Scenario("new", 1);
  Scenario("half", 5, false);  // no ".ds2": not a scenario
  WriteFile(R().SimDir + "/old.ds3", "run");
  // The message below expects "old.ds1" (30 hours) before "new.ds1" (1 hour), an order by age that
  // sorting by name would reverse.
  Choose({"old.ds1", "new.ds1"});
  // Answers the message that reports the deleted scenarios, Dialog(1).
  seam->Answer(wnd::mrOk);
  EXPECT_EQ(DeleteScenariosProcedure(R().SimDir), 2);
  EXPECT_EQ(Dialog(0).Kind, "ChScenarioF");
  EXPECT_EQ(Dialog(0).Caption, "Scenarios in Working Directory");
  EXPECT_EQ(Dialog(1).Text, "Have deleted the following 2 scenarios from\r\n" + R().SimDir + " :\r\nold.ds1\r\nnew.ds1");
  EXPECT_TRUE(fs::exists(R().SimDir + "/old.ds3"));
  EXPECT_TRUE(fs::exists(R().SimDir + "/half.ds1"));

  seam->Answer(wnd::mrCancel);
  EXPECT_EQ(DeleteScenariosProcedure(R().SimDir), 0);
}

// The list of the working folder's scenarios names the folder above the
// list. A short folder is shown as it is, in the dialog's usual size; a long
// one of many folders wraps at its slashes, whole, and the list moves down
// below it; one with a folder name too long for a line (nothing to wrap at)
// is shortened in its middle to the dialog's width, whole in the hint.
// Nothing cut or covered in either.
TEST_F(ScenarioDialogTest, ListShowsALongWorkingFolderWholeOrShortenedNotCut) {
  const std::string shortDir = R().SimDir;
  std::string manyDir = R().SimDir;
  // The twelve parts add 242 characters, none longer than 21, so there is a slash to wrap at
  // throughout.
  for (int i = 0; i < 12; ++i) manyDir += "/job_folder_number_" + std::to_string(i);
  // The folders are really created, so the long name stays at 240 characters, under the usual
  // limit of 255 bytes for one name.
  const std::string wideDir = R().SimDir + "/" + std::string(240, 'd') + "/" + std::string(100, 'e');
  int usualHeight = 0;
  // The short folder must come first: it sets usualHeight, which the second pass compares with.
  for (const std::string& dir : {shortDir, manyDir, wideDir}) {
    SCOPED_TRACE(dir.size());
    fs::create_directories(dir);
    R().SimDir = dir;
    wnd::DialogAnswer a;
    // Capturing by reference is sound here, as the command runs the callback before this pass of
    // the loop ends.
    a.Inspect = [&](wnd::TForm& f) {
      auto& d = dynamic_cast<TChScenarioF&>(f);
      const wnd::TLabel* l = d.TopLabel1;
      const std::string whole = "Scenarios in Working Directory: " + dir;
      EXPECT_EQ(l->Caption(), whole);
      std::string faults;
      for (const std::string& fault : wnd::LayoutFaults(f)) faults += "\n  " + fault;
      EXPECT_TRUE(faults.empty()) << faults;
      EXPECT_LE(l->Top() + l->Height(), d.ScenarioListBox->Top());
      if (dir == wideDir) {
        EXPECT_NE(l->ShownCaption().find("\u2026"), std::string::npos) << l->ShownCaption();
        EXPECT_EQ(l->Hint(), whole);
      } else {
        EXPECT_EQ(l->ShownCaption(), whole);
        EXPECT_EQ(l->Hint(), "");
      }
      if (dir == shortDir) usualHeight = f.Height();
      if (dir == manyDir) {
        EXPECT_GT(f.Height(), usualHeight);
      }
      EXPECT_LE(f.Height(), wnd::ScreenHeight());
    };
    a.ModalResult = wnd::mrCancel;
    seam->Answer(a);
    ShowScenariosCurrentDirProcedure();
  }
  // The short folder's dialog is the one the other commands show.
  std::unique_ptr<TChScenarioF> f = InitialiseScenarioForm(shortDir);
  EXPECT_EQ(f->Height(), usualHeight);
}

TEST_F(ScenarioDialogTest, DescriptionShownOnDoubleClick) {
  Scenario("a", 2);
  Scenario("b", 1);
  WriteFile(R().SimDir + "/b.ds0", "about b");
  std::unique_ptr<TChScenarioF> f = InitialiseScenarioForm(R().SimDir);
  EXPECT_EQ(f->ScenarioListBox->Items(), (std::vector<std::string>{"a.ds1", "b.ds1"}));
  EXPECT_EQ(f->ScenarioListBox->SelCount(), 0);
  // Three messages are expected: two for "b", which has a description (that it exists, then its
  // text), and one for "a", which has none.
  for (int i = 0; i < 3; ++i) seam->Answer(wnd::mrOk);
  f->ScenarioListBox->DblClickItem(1);
  f->ScenarioListBox->DblClickItem(0);
  EXPECT_EQ(Dialog(0).Text, "Sim Description file for these Sim Details exists");
  EXPECT_EQ(Dialog(1).Text, "Simulation Description is: \r\nabout b");
  EXPECT_EQ(Dialog(2).Text, "No Sim Description file for these Sim Details at present");
}

TEST_F(ScenarioDialogTest, CancelledFolderChoiceCopiesNothing) {
  seam->Answer(wnd::mrOk);
  // False stands for cancelling the folder prompt; the answers around it serve the message before
  // it and the closing "Not copying scenario".
  seam->AnswerText("", false);
  seam->Answer(wnd::mrOk);
  // A marker value, to show that a cancelled copy leaves the caller's folder name alone.
  std::string used = "unchanged";
  EXPECT_FALSE(CopyOneScenarioToNewDirectoryProcedure("", "", used));
  EXPECT_EQ(Dialog(2).Text, "Not copying scenario");
  EXPECT_FALSE(archive.CopyingScenario);
  EXPECT_EQ(used, "unchanged");
}

class OmitPeriodsTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 5;
    R().StartDataYear = 1997;
    // The record counts periods from 1 and this array from 0, hence the shift in the loop below.
    const int lengths[] = {1, 1, 2, 1, 1};
    for (int i = 1; i <= 5; ++i) R().LengthPeriods[i] = lengths[i - 1];
    CalcDataYearForPeriod(R());
    CalcStringDescForPeriod(R());
    // An entry for the first period's input files, there to show that omitting periods without the
    // data box ticked leaves the list as it was.
    dravol::state.FirstYearInputFilesListBox = {TFirstPeriodFile{"KEPT", "kept.har", ""}};
  }
  // Answers the dialog with a number of periods and the data box.
  void Answer(int N, bool ChangeData, std::string* Label = nullptr) {
    wnd::DialogAnswer a;
    // Label is copied as a pointer, so the string it points to must outlive the command's run.
    a.Inspect = [=](wnd::TForm& f) {
      auto& d = dynamic_cast<TChYearsF&>(f);
      // Five periods less the one that must remain gives 4, so this helper fits only a record with
      // five periods.
      EXPECT_EQ(d.NumYearsSpinEdit->MaxValue(), 4) << "never all periods";
      d.NumYearsSpinEdit->SetValue(N);
      // A click flips the box, so it is clicked only when its state differs from the one wanted.
      if (d.ChangeFirstYearDataCheckBox->Checked() != ChangeData) d.ChangeFirstYearDataCheckBox->Click();
      if (Label) *Label = d.YearsLabel->Caption();
    };
    a.Click = "OK";
    seam->Answer(a);
  }
};

TEST_F(OmitPeriodsTest, OmittingTwoOfFiveThroughTheDialog) {
  std::string label;
  Answer(2, false, &label);
  ASSERT_TRUE(OmitSomeYearsAtStartProcedure());
  EXPECT_EQ(label, "Number of periods (simulations) to omit at the start :");
  EXPECT_EQ(Dialog(0).Caption, "Which Periods to Omit at the Start");
  EXPECT_EQ(R().NumYear, 3);
  // The two omitted periods last 1 year each, so 1997 becomes 1999, and the lengths 1, 1, 2, 1, 1
  // shift down to 2, 1, 1.
  EXPECT_EQ(R().StartDataYear, 1999);
  EXPECT_EQ(R().LengthPeriods[1], 2);
  EXPECT_EQ(R().LengthPeriods[2], 1);
  EXPECT_EQ(R().LengthPeriods[3], 1);
  EXPECT_EQ(dravol::state.FirstYearInputFilesListBox, (TFirstPeriodFiles{{"KEPT", "kept.har", ""}}));

  // Cancelled directly, not through Answer, whose check for a maximum of 4 no longer fits the
  // three periods left.
  seam->Answer(wnd::mrCancel);
  EXPECT_FALSE(OmitSomeYearsAtStartProcedure());
  EXPECT_EQ(R().NumYear, 3);
}

TEST_F(OmitPeriodsTest, UnfinishedBaseOrOnePeriodChangesNothing) {
  Answer(1, true);
  seam->Answer(wnd::mrCancel);  // the Base of period 1 has not run
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(OmitSomeYearsAtStartProcedure());
  EXPECT_EQ(Dialog(1).Text.substr(0, 36), "It seems that you have not completed");
  EXPECT_EQ(Dialog(2).Text, "Omitting some periods at the start.\r\nNo change has been made because of the earlier message.");
  EXPECT_EQ(R().NumYear, 5);

  // The first call used dialogs 0 to 2, so the message about the single period is Dialog(3).
  R().NumYear = 1;
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(OmitSomeYearsAtStartProcedure());
  EXPECT_EQ(Dialog(3).Text, "There is only one period on the Closure/Shocks page so you cannot omit it.");
}

}  // namespace
