// The "Which Tasks to Do" dialog driven through its controls, and the
// ranges that cover every period.
#include "gui/engine/tasks.h"

#include <functional>
#include <map>

#include "gui/engine/bigjob.h"
#include "gui/main/app_test_support.h"
#include "gui/main/dravolform.h"
#include "gui/main/runcmds.h"
#include "gui/state/dravol.h"

namespace {

using namespace runeng;

// What ChooseTasksToDo gives back.
struct TasksChosen {
  bool Chosen = false;
  int Start = 0, End = 0;
  bool DoNone = false, DoSS = false, DoBase = false, DoRerun = false, DoPolicy = false;
};

// Five yearly periods; the dialog is shown with every part visible unless a
// case says otherwise.
class ChooseTasksTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 5;
    simdet::CalcDataYearForPeriod(R());
  }
  // Shows the dialog; Act drives its controls before the button is clicked.
  TasksChosen Show(const std::function<void(TChTasksF&)>& Act, const std::string& Button = "OK", int First = 1,
                   const std::string& DoNoneCaption = "Do none of the Base") {
    wnd::DialogAnswer a;
    a.Inspect = [Act](wnd::TForm& f) { Act(dynamic_cast<TChTasksF&>(f)); };
    a.Click = Button;
    seam->Answer(a);
    TasksChosen c;
    ChooseTasksToDo(true, true, true, "", "Which of the Base to do ?", DoNoneCaption, true, true, true, First, 7108,
                    c.Chosen, c.Start, c.End, c.DoNone, c.DoSS, c.DoBase, c.DoRerun, c.DoPolicy);
    return c;
  }
};

TEST_F(ChooseTasksTest, ListsAndBoxesGiveTheChoice) {
  struct Case {
    const char* name;
    std::function<void(TChTasksF&)> act;
    int start, end;
    bool doNone, doSS, sslEnabled;
  } cases[] = {
      {"untouched: all periods", [](TChTasksF&) {}, 1, 5, false, true, true},
      {"start and end chosen", [](TChTasksF& f) { f.StartYearListBox->Select(1), f.EndYearListBox->Select(3); }, 2, 4,
       false, true, true},
      // An end before the start moves the start; a start after the end moves the end.
      {"end before start", [](TChTasksF& f) { f.StartYearListBox->Select(3), f.EndYearListBox->Select(1); }, 2, 2,
       false, true, true},
      {"start after end", [](TChTasksF& f) { f.EndYearListBox->Select(1), f.StartYearListBox->Select(4); }, 5, 5,
       false, true, true},
      // "Do none" disables the spreadsheet box, whose state is still given.
      {"do none", [](TChTasksF& f) { f.DoNoneCheckBox->Click(); }, 1, 5, true, true, false},
  };
  for (const Case& c : cases) {
    ResetChTasksState();
    bool enabled = false;
    const TasksChosen t = Show([&](TChTasksF& f) {
      c.act(f);
      enabled = f.SSCheckBox1->Enabled();
    });
    EXPECT_TRUE(t.Chosen) << c.name;
    EXPECT_EQ(t.Start, c.start) << c.name;
    EXPECT_EQ(t.End, c.end) << c.name;
    EXPECT_EQ(t.DoNone, c.doNone) << c.name;
    EXPECT_EQ(t.DoSS, c.doSS) << c.name;
    EXPECT_EQ(enabled, c.sslEnabled) << c.name;
    EXPECT_TRUE(t.DoBase && t.DoRerun && t.DoPolicy) << c.name;
  }
  EXPECT_EQ(Dialog(0).Caption, "Which of the Base to do ?");
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"OK", "Cancel", "Help"}));
}

TEST_F(ChooseTasksTest, CancelGivesNothingToDo) {
  const TasksChosen t = Show([](TChTasksF& f) { f.StartYearListBox->Select(2); }, "Cancel");
  EXPECT_FALSE(t.Chosen);
  EXPECT_EQ(t.Start, 7);
  EXPECT_EQ(t.End, 0);
  EXPECT_FALSE(t.DoSS || t.DoBase || t.DoRerun || t.DoPolicy || t.DoNone);
}

TEST_F(ChooseTasksTest, ListsStartAtTheFirstPeriodAndKeepTheLastChoice) {
  std::vector<std::string> items;
  TasksChosen t = Show([&](TChTasksF& f) {
    items = f.StartYearListBox->Items();
    f.EndYearListBox->Select(1);
    f.SSCheckBox1->SetChecked(false);
  }, "OK", 3);
  EXPECT_EQ(items, (std::vector<std::string>{"2000", "2001", "2002"}));
  EXPECT_EQ(t.Start, 3);
  EXPECT_EQ(t.End, 4);
  EXPECT_FALSE(t.DoSS);
  // The next showing starts from the states the last one closed with.
  int start = -1, end = -1;
  bool ss = true;
  t = Show([&](TChTasksF& f) {
    start = f.StartYearListBox->ItemIndex();
    end = f.EndYearListBox->ItemIndex();
    ss = f.SSCheckBox1->Checked();
  }, "OK", 3);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
  EXPECT_FALSE(ss);
}

TEST_F(ChooseTasksTest, WithoutARerunItsBoxIsHiddenAndGivesNoRerun) {
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  bool rerunVisible = true, noneVisible = true;
  const TasksChosen t = Show([&](TChTasksF& f) {
    rerunVisible = f.RerunCheckBox->Visible();
    noneVisible = f.DoNoneCheckBox->Visible();
  }, "OK", 1, "");
  EXPECT_FALSE(rerunVisible);
  EXPECT_FALSE(noneVisible);
  EXPECT_FALSE(t.DoRerun);
  EXPECT_TRUE(t.DoBase && t.DoPolicy);
  TSimYearArray s, e;
  runeng::AllYearsWanted(s, e);  // simdet has one of the same name for the same array type
  EXPECT_EQ(s[2], 6);
  EXPECT_EQ(e[2], 0);
  EXPECT_EQ(s[1], 1);
  EXPECT_EQ(e[3], 5);
}

TEST_F(ChooseTasksTest, ASingleBasePeriodIsRememberedForTheNextShowing) {
  dravol::state.RememberedBasePeriodOn = true;
  TasksChosen t = Show([](TChTasksF& f) { f.StartYearListBox->Select(3), f.EndYearListBox->Select(3); });
  EXPECT_EQ(t.Start, 4);
  EXPECT_EQ(dravol::state.RememberedBasePeriod, 4);
  EXPECT_FALSE(dravol::state.RememberedBasePeriodOn);
  // "Run part of Base Case" again: that period is chosen and the
  // spreadsheet box unchecked.
  dravol::state.RememberedBasePeriodOn = true;
  bool ss = true;
  int start = -1, end = -1;
  t = Show([&](TChTasksF& f) {
    ss = f.SSCheckBox1->Checked();
    start = f.StartYearListBox->ItemIndex();
    end = f.EndYearListBox->ItemIndex();
  });
  EXPECT_FALSE(ss);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);
  // A range is not remembered.
  dravol::state.RememberedBasePeriodOn = true;
  Show([](TChTasksF& f) { f.StartYearListBox->Select(0); });
  EXPECT_EQ(dravol::state.RememberedBasePeriod, -1);
}

// The main window's part-run commands reach the dialog.
TEST_F(ChooseTasksTest, PartRunCommandsUseTheDialog) {
  seam->Click("Cancel");
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  dravol::PartBaseCase1Click();
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Caption, "Which of the Base to do ?");
  // The remembered period was asked for, and is switched off again.
  EXPECT_FALSE(dravol::state.RememberedBasePeriodOn);
  EXPECT_FALSE(runeng::engine.BigJobDetails.Running);
}

}  // namespace

namespace {

using namespace runeng;

// The menu items whose commands the engine provides open their dialogs.
TEST_F(ChooseTasksTest, MenuItemsReachTheEngineCommands) {
  const std::map<std::string, std::function<void()>> command = {
      {"RunSSJobsSelectedYears1", [] { RunSSJobsForSomeYears(true); }},
      {"RunSelectedTolmekRESSJobs1", [] { RunSSJobsForSomeYears(false); }},
      {"AreResultsOk1", AreResultsOkProcedure},
      {"AreResultsOkStill1", AreResultsOkStillProcedure},
  };
  struct Case {
    const char* item;
    const char* caption;
    bool periodsShown;
  } cases[] = {
      {"RunSSJobsSelectedYears1", "Which Spreadsheet jobs to do ?", true},
      {"RunSelectedTolmekRESSJobs1", "Which Spreadsheet jobs to do ? [All years will be done.]", false},
      {"AreResultsOk1", "Which Results to Check", false},
      {"AreResultsOkStill1", "Which Results to Check", false},
  };
  for (const Case& c : cases) {
    bool periods = false;
    wnd::DialogAnswer a;
    a.Inspect = [&](wnd::TForm& f) {
      if (auto* t = dynamic_cast<TChTasksF*>(&f)) periods = t->StartYearListBox->Visible();
    };
    a.Click = "Cancel";
    seam->Answer(a);
    const std::size_t before = seam->Shown().size();
    command.at(c.item)();
    ASSERT_EQ(seam->Shown().size(), before + 1) << c.item;
    EXPECT_EQ(Dialog(before).Caption, c.caption) << c.item;
    EXPECT_EQ(periods, c.periodsShown) << c.item;
    EXPECT_FALSE(engine.BigJobDetails.Running) << c.item;
  }
  // The two "Are Results Ok?" items ask their own questions of the records.
  const std::pair<const char*, const char*> reports[] = {
      {"AreResultsOk1", "Results OK. Would the specified Results be the Same if you Run the jobs Again?\r\nThe report "
                        "below is based on completion of the jobs in sequence.\r\n"},
      {"AreResultsOkStill1", "Results OK. Are the specified Results the Same as when they were last Created?\r\nThe "
                             "report below does NOT take into account completion of the jobs in sequence.\r\n"}};
  for (const auto& [item, start] : reports) {
    seam->Click("OK");
    seam->Answer(wnd::mrOk);
    command.at(item)();
    EXPECT_EQ(seam->Shown().back().Text.rfind(start, 0), 0u) << item << ": " << seam->Shown().back().Text;
  }
}

}  // namespace
