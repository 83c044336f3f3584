/*
 * Runs the three choice dialogs without a user and checks what their creators would read from
 * them. The results dialog is shown modally, its answer given to the seam beforehand; the other
 * two are driven through their controls without being shown. Layout is checked by comparing
 * positions, not fixed numbers, so the tests do not depend on the size of the font.
 */
#include "gui/sim/choicedlgs.h"

#include "gui/main/app_test_support.h"

namespace {

using namespace simdet;

class ChoiceDialogTest : public app_test::AppTest {};

TEST_F(ChoiceDialogTest, ResultsToSaveByDefault) {
  TChResF f;
  // The click has to be set up before ShowModal, which returns only once the dialog is answered.
  seam->Click("OK");
  EXPECT_EQ(f.ShowModal(), wnd::mrOk);
  const TOutputTypes& o = f.OutputChoice;
  EXPECT_TRUE(o.sl4 && o.slc && o.har && o.wrt && o.ss && o.dev);
  // The last three flags have no check box, so OK must leave them cleared.
  EXPECT_FALSE(o.cmf || o.sol || o.seq || o.log || o.bot || o.rsl);
  EXPECT_EQ(Dialog(0).Caption, "Which Results to Save");
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"OK", "Cancel", "Help"}));
  // Cancel leaves every flag cleared.
  TChResF g;
  seam->Click("Cancel");
  EXPECT_EQ(g.ShowModal(), wnd::mrCancel);
  EXPECT_FALSE(g.OutputChoice.sl4);
}

TEST_F(ChoiceDialogTest, PartsToLoadEnableTheColumnsOnlyForTheLastChoice) {
  TLoadSimF f;
  EXPECT_EQ(f.Chosen(), 1);
  EXPECT_FALSE(f.BaseCLSCheckBox->Enabled());
  // Click takes an index from 0 while Chosen counts from 1: index 3 is the fourth choice, and
  // Click(1) below gives 2.
  f.Choice->Click(3);
  EXPECT_TRUE(f.BaseCLSCheckBox->Enabled());
  // Two boxes are ticked first, so that the loop at the end shows they were cleared and not merely
  // disabled.
  f.BaseCLSCheckBox->Click();
  f.PolicySHKCheckBox->Click();
  EXPECT_TRUE(f.BaseCLSCheckBox->Checked());
  f.Choice->Click(1);
  EXPECT_EQ(f.Chosen(), 2);
  for (wnd::TCheckBox* b : {f.BaseCLSCheckBox, f.BaseSHKCheckBox, f.PolicyCLSCheckBox, f.PolicySHKCheckBox}) {
    EXPECT_FALSE(b->Checked());
    EXPECT_FALSE(b->Enabled());
  }
}

// However many lines the explanation takes, it stays above the choices and
// every control stays inside the dialog.
TEST_F(ChoiceDialogTest, PartsToLoadExplanationStaysAboveTheChoices) {
  // One text shorter than the three lines first set aside and one with line breaks that needs
  // more.
  for (const std::string& text : {std::string("One line."),
                                 std::string(6, ' ') + "Please indicate which parts to load.\r\nClick on the Help button "
                                     "if you are unsure about the consequences of the various choices.\r\nNote that, "
                                     "in all cases, the record of Times and Dates of previous runs relating to the new "
                                     "Sim Names will be loaded."}) {
    TLoadSimF f;
    f.SetExplanation(text);
    EXPECT_LE(f.Label1->Top() + f.Label1->Height(), f.Choice->Top()) << text;
    EXPECT_GE(f.Label1->Height(), wnd::TextHeight(f.Font()));
    for (wnd::TControl* c : f.Controls()) EXPECT_LE(c->Top() + c->Height(), f.ClientHeight()) << c->Name;
    EXPECT_LT(f.OKBtn->Top(), f.ClientHeight());
    EXPECT_GT(f.OKBtn->Top(), f.PolicySHKCheckBox->Top());
  }
}

TEST_F(ChoiceDialogTest, OmittedPeriodsNameTheFirstKeptData) {
  TChYearsF f;
  // Entries 1 to 5 become "1998" to "2002".
  for (int i = 1; i <= 5; ++i) f.ChYearsStringDescForPeriod[i] = std::to_string(1997 + i);
  EXPECT_EQ(f.ChangeDataLabel->Caption(), "Will not change the First period Data files on the Model/Data page.");
  f.ChangeFirstYearDataCheckBox->Click();
  // From the starting value 1 to 3, whose entry is "2000".
  f.NumYearsSpinEdit->StepBy(2);
  EXPECT_EQ(f.ChangeDataLabel->Caption(),
            "Will change First period Data files (Model/Data page) to the files\r\n produced by the simulation for "
            "period 2000 of the Base.");
  EXPECT_EQ(f.NumYearsSpinEdit->MaxValue(), 99);
}

}  // namespace
