/*
 * Checks the SEQ-file choice first as bare rules on a TChSEQ value and then as the whole command
 * with its dialog. The fixture gives the shared sim record four one-year periods, with policy
 * starting in the third. For the command tests, answers are queued in the seam before the command
 * runs, one for each dialog in the order they open: the choice first, then the message box. An
 * answer's Inspect function works the controls while the form is up.
 */
#include "gui/main/seqdialog.h"

#include "gui/main/app_test_support.h"
#include "gui/main/formsaver.h"
#include "platform/window/lists.h"
#include "gui/sim/simnames.h"

namespace {

using namespace dravol;

class SEQDialogTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 4;
    R().TimeUnit = "year";
    // The data year lies before the first period, so 2004 and four lengths of 1 give the labels
    // 2005 to 2008. These fields must be set before the two Calc calls that work from them.
    R().StartDataYear = 2004;
    for (int p = 1; p <= 4; ++p) R().LengthPeriods[p] = 1;
    simdet::CalcDataYearForPeriod(R());
    simdet::CalcStringDescForPeriod(R());
    runeng::engine.PolStartYearNo = 3;
    // The form saver is shared, so a choice kept by one test would otherwise appear in the dialog
    // of the next.
    formsaver::AFS().Clear();
  }
  void TearDown() override {
    formsaver::AFS().Clear();
    AppTest::TearDown();
  }
};

TEST_F(SEQDialogTest, ListsTypesAndTheirRules) {
  TChSEQ c = NewChSEQ();
  EXPECT_EQ(c.Periods, (std::vector<std::string>{"2005", "2006", "2007", "2008"}));
  EXPECT_EQ(c.Types, (std::vector<std::string>{"Base", "Rerun", "Policy", "Differences (Policy v Rerun)"}));
  EXPECT_EQ(c.End, 3);
  c.Start = 2;
  c.End = 1;
  c.StartYearListBoxClick();
  EXPECT_EQ(c.End, 2);
  c.End = 0;
  c.EndYearListBoxClick();
  EXPECT_EQ(c.Start, 0);
  c.Type = 2;  // Policy: nothing before index PolStYearNo - 1
  // Both ends are 0 here and PolStartYearNo is 3, so both rise to index 2.
  c.WhichTypeRadioGroupClick();
  EXPECT_EQ(c.Start, 2);
  EXPECT_EQ(c.End, 2);
  struct Case {
    bool notRerun;
    int type, simType;
    bool diff;
  };
  // The first four rows use the list with Rerun, the last two the one without it, where index 1 is
  // Policy and index 2 Differences.
  for (const auto& k : std::vector<Case>{{false, 0, 1, false}, {false, 1, 2, false}, {false, 2, 3, false},
                                         {false, 3, 3, true},  {true, 1, 3, false},  {true, 2, 3, true}}) {
    // Must come before NewChSEQ, which reads the setting once when it builds Types.
    UpdateRerunBaseWithPolClosures(k.notRerun);
    TChSEQ s = NewChSEQ();
    s.Type = k.type;
    bool diff = false;
    EXPECT_EQ(s.SimType(diff), k.simType) << k.type;
    EXPECT_EQ(diff, k.diff) << k.type;
  }
  // The last row left the base not rerun, so a new choice still names Base in its last type.
  EXPECT_EQ(NewChSEQ().Types.back(), "Differences (Policy v Base)");
}

TEST_F(SEQDialogTest, WritesAndLaunches) {
  wnd::DialogAnswer a;
  a.Inspect = [](wnd::TForm& f) {
    // Going through Click runs the form's handler, which raises the start from index 0 to 2.
    static_cast<wnd::TRadioGroup*>(f.FindControl("WhichTypeRadioGroup"))->Click(3);  // Differences
  };
  a.ModalResult = wnd::mrOk;
  seam->Answer(a);
  seam->Answer(wnd::mrOk);
  WriteSEQFileforBrintel1Click();
  // An assertion that stops the test, since the next lines index into the list.
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(seam->Shown()[0].Caption, "SEQ File to Create");
  EXPECT_EQ(seam->Shown()[1].Text, "SEQ file written. About to launch Brintel.");
  // Differences raised the start to the first policy period: periods 3 and 4.
  const std::string seq = simdet::GetSEQFileName(R(), true, false, 3, 3, 3, 4);
  EXPECT_EQ(state.LauncherCalls.back(), "LaunchBrintel(" + seq + ")");
  EXPECT_EQ(app_test::ReadFile(seq).substr(0, 5), "2 2\r\n");
}

TEST_F(SEQDialogTest, LastChoiceComesBackNextTime) {
  struct Seen {
    // -2 is neither a real index nor the -1 of an empty selection, so a look that never ran cannot
    // pass.
    int type = -2, start = -2, end = -2;
    bool load = true;
  } seen;
  auto look = [&](wnd::TForm& f) {
    seen.type = static_cast<wnd::TRadioGroup*>(f.FindControl("WhichTypeRadioGroup"))->ItemIndex();
    seen.start = static_cast<wnd::TListBox*>(f.FindControl("StartYearListBox"))->ItemIndex();
    seen.end = static_cast<wnd::TListBox*>(f.FindControl("EndYearListBox"))->ItemIndex();
    seen.load = static_cast<wnd::TCheckBox*>(f.FindControl("LoadIntoBrintelCheckBox"))->Checked();
  };
  // First time: Base, all periods, load into the viewer. Choose Policy from
  // the last period without loading, then cancel: the choice is kept anyway.
  wnd::DialogAnswer first;
  first.Inspect = [&](wnd::TForm& f) {
    // Looks before the clicks below, to record what the dialog opened with.
    look(f);
    static_cast<wnd::TRadioGroup*>(f.FindControl("WhichTypeRadioGroup"))->Click(2);
    // Comes after the Policy click, which had raised the start to 2; the end is already 3 and
    // stays.
    static_cast<wnd::TListBox*>(f.FindControl("StartYearListBox"))->ClickItem(3);
    static_cast<wnd::TCheckBox*>(f.FindControl("LoadIntoBrintelCheckBox"))->SetChecked(false);
  };
  first.ModalResult = wnd::mrCancel;
  // One answer is enough, since a cancelled dialog returns before any message box.
  seam->Answer(first);
  WriteSEQFileforBrintel1Click();
  EXPECT_EQ(seen.type, 0);
  EXPECT_EQ(seen.start, 0);
  EXPECT_EQ(seen.end, 3);
  EXPECT_TRUE(seen.load);

  wnd::DialogAnswer again;
  // Only looks and clicks nothing, so what it sees is the restored choice.
  again.Inspect = look;
  again.ModalResult = wnd::mrOk;
  seam->Answer(again);
  seam->Answer(wnd::mrOk);
  WriteSEQFileforBrintel1Click();
  EXPECT_EQ(seen.type, 2);
  EXPECT_EQ(seen.start, 3);
  EXPECT_EQ(seen.end, 3);
  EXPECT_FALSE(seen.load);
  EXPECT_EQ(seam->Shown().back().Text, "SEQ file written.");
  EXPECT_TRUE(state.LauncherCalls.empty());

  // With a period fewer the saved periods are gone: start and end fall back
  // to the first and the last line.
  R().NumYear = 3;
  // The labels are worked out again so that "2008" leaves the lists. The type survives because
  // Types has not changed.
  simdet::CalcStringDescForPeriod(R());
  seam->Answer(again);
  seam->Answer(wnd::mrOk);
  WriteSEQFileforBrintel1Click();
  EXPECT_EQ(seen.type, 2);
  EXPECT_EQ(seen.start, 0);
  EXPECT_EQ(seen.end, 2);
}

}  // namespace
