/*
 * Drives both forms and the two commands without a user. Each test queues its replies on seam
 * before the action that opens a box, because the box is answered inside that call, and afterwards
 * reads what was displayed from seam->Shown(). The forms work on process-wide state, so the
 * fixture resets it and points the folders at a temporary directory for each test. Results are
 * checked in three places: the controls, the shared state and the files written.
 */
#include <gtest/gtest.h>

#include "gui/forms/kit_test_support.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/waitform.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/sensforms.h"
#include "gui/ssa/setup.h"
#include "gui/ssa/ssa.h"
#include "gui/ssa/ssa_test_model.h"
#include "gui/state/dravol.h"

namespace {

// Gives each test a fresh state, its own temporary folder and the model's parameters.
class SsaForms : public kit_test::KitTest {
 protected:
  kit_test::TempDir tmp;
  void SetUp() override {
    KitTest::SetUp();
    // The reset comes before the assignments below, so that it cannot undo them.
    ssa::ResetState();
    ssa::state.SSAWorkDir = tmp.str();
    ssa::SSAState.SSADetailsDir = tmp.str();
    ssa::SSAState.SSAParInfo = ssa_test::ModelPars();
  }
};

// Follows one line from the drop-downs through the memo to the saved file, then tries the two
// refusals: no item chosen and a bad line.
TEST_F(SsaForms, DetailsFormComposesTheVariationLine) {
  ssa::TSensForm f;
  std::string emes;
  ASSERT_TRUE(f.InitForParams("Set up", ssa_test::ModelSets(), ssa::SSAState.SSAParInfo, emes));
  const std::vector<std::string> items = f.ExoVarComboBox->Items();
  ASSERT_EQ(items.size(), 6u);  // "None Selected" and the five offered
  EXPECT_EQ(items[0], "None Selected");
  const int p10 = static_cast<int>(std::find(items.begin(), items.end(), "P10") - items.begin());
  f.ExoVarComboBox->Select(p10);
  EXPECT_EQ(f.ShockVarSizeLabel->Caption(), "Dimensions: COM*REG");
  const std::vector<std::string> first = f.ExoDimCombos[1]->Items();
  ASSERT_GE(first.size(), 5u);
  // The whole set comes first, then its subset, then the elements. P10 runs over COM and REG, so
  // the third box stays hidden.
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 5),
            (std::vector<std::string>{"All COM", "All SUB", "c1", "c2", "food"}));
  EXPECT_EQ(f.ExoDimCombos[2]->Items()[0], "All REG");
  EXPECT_FALSE(f.ExoDimCombos[3]->Visible());
  // Entry 4 is "food", a single element, so the line shows it in quotes. Ticking the second box
  // marks REG with T and leaves the first argument at I, hence PIT.
  f.ExoDimCombos[1]->Select(4);
  f.LockCheckBoxes[2]->Click();
  // UpdateVariationLine is called directly after the text is set, so the check does not depend on
  // SetText running the change handler.
  f.ShockValueEdit->SetText("20");
  f.UpdateVariationLine();
  EXPECT_EQ(f.ShockLineLabel->Caption(),
            "Vary P10(\"food\",REG) = 20;PIT TD\r\ni.e., Vary values between\r\n 0.800* P  and   1.200* P\r\n"
            "where P is original parameter value.");
  f.ShockValueEdit->SetText("");
  f.UpdateVariationLine();
  // The first line is exactly 31 characters long with an amount of 0, so the explanation below it
  // is left out of the comparison.
  EXPECT_EQ(f.ShockLineLabel->Caption().substr(0, 31), "Vary P10(\"food\",REG) = 0;PIT TD");
  // "Add to list" appends the line; OK saves the memo.
  f.ShockValueEdit->SetText("20");
  f.AddShockButtonClick();
  EXPECT_EQ(f.ShockMemo->Lines(), (std::vector<std::string>{"Vary P10(\"food\",REG) = 20;PIT TD"}));
  // The line has one element for the first argument and a ticked REG for the second, and adds 1 to
  // the total.
  EXPECT_EQ(ssa::SSAState.DimSensAnal, 1);
  EXPECT_TRUE(f.OkBitBtnClick());
  EXPECT_EQ(kit_test::ReadFile(tmp.str("LastSSA-Details.ssd")), "Vary P10(\"food\",REG) = 20;PIT TD\r\n");
  // Nothing chosen, and a refused line in the memo.
  f.ExoVarComboBox->Select(0);
  seam->Answer(wnd::mrOk);
  f.AddShockButtonClick();
  EXPECT_EQ(seam->Shown().back().Text, "You have not selected an item to vary !");
  f.ShockMemo->Add("NOPE = 1;C TD");
  // Two boxes appear: one about the refused line itself, then the form's own message. Each needs a
  // reply, and the last one shown is the one checked.
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(f.OkBitBtnClick());
  EXPECT_EQ(seam->Shown().back().Text,
            "Sorry, you need to fix the problems indicated above with the lines already\r\n"
            "in the SSA Details Memo before you run SSA simulations.");
}

// Checks what the quadrature form stores at once, what it stores on OK, and what it leaves alone
// when the name is refused.
TEST_F(SsaForms, QuadratureFormChoices) {
  ssa::state.ProposedSSAName = "ssa12";
  dravol::state.MaxConcurrentSSAJobs = 3;
  {
    ssa::TSSAQuadF f;
    EXPECT_EQ(ssa::SSAState.SSAQuadType, "n");
    EXPECT_EQ(f.MaxConcurrentSolvesSpinEdit1->Value(), 3);
    seam->Answer(wnd::mrOk);
    // "ssa12" is already five characters long. The sixth gets into the box, brings up the message
    // and is cut off again.
    f.SepSSAFilesEdit1->TypeText("x");
    EXPECT_EQ(seam->Shown().back().Text, "SSA Name cannot be longer than 5 characters. Please modify this name.");
    EXPECT_EQ(f.SepSSAFilesEdit1->Text(), "ssa12");
    // 3 + 30 would be 33, but the spin box stops at its upper limit of 20, and the change goes
    // straight to the shared state.
    f.MaxConcurrentSolvesSpinEdit1->StepBy(30);
    EXPECT_EQ(dravol::state.MaxConcurrentSSAJobs, 20);
    f.KeepSeparateSolFilesCheckBox1->Click();
    EXPECT_TRUE(ssa::SSAState.SSAKeepVaryFiles);
    f.KeepSeparateSolFilesCheckBox1->Click();
    EXPECT_FALSE(ssa::SSAState.SSAKeepVaryFiles);
    EXPECT_TRUE(f.OKBtnClick());
    EXPECT_EQ(ssa::SSAState.SSAQuadType, "s");
    EXPECT_EQ(dravol::state.SSAName, "ssa12");
  }
  // A name that would lead out of the folders is refused.
  ssa::TSSAQuadF g;
  // The second form's constructor has put the rule back to "n". Liu is selected here, yet the
  // refused name stops OKBtnClick before it stores the rule, so "n" is still expected at the end.
  g.SepSSAFilesEdit1->SetText("../");
  g.RadioGroup1->SetItemIndex(1);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(g.OKBtnClick());
  EXPECT_EQ(seam->Shown().back().Text, "SSA Name can only hold letters, digits, \"_\" and \"-\".");
  EXPECT_EQ(ssa::SSAState.SSAQuadType, "n");
}


// The set-up labels each rule with its number of solves: 2n for Stroud, the
// Liu design's count for Liu. OK keeps the chosen rule; Cancel leaves "n".
TEST_F(SsaForms, QuadratureFormShowsTheSolveCounts) {
  ssa::state.ProposedSSAName = "ssa3";
  struct Case {
    int quantities;
    std::string stroud, liu;
    // The entry to choose before pressing OK; -1 means the dialog is cancelled instead.
    int item;
    std::string rule;
  } cases[] = {
      {1, "Stroud (solve the model 2 times)", "Liu (solve the model 4 times)", 1, "l"},
      {7, "Stroud (solve the model 14 times)", "Liu (solve the model 16 times)", 0, "s"},
      {8, "Stroud (solve the model 16 times)", "Liu (solve the model 32 times)", -1, "n"},
  };
  for (const Case& c : cases) {
    // ShowQuadForm reads the Stroud count from DimSensAnal but takes the Liu count as an argument,
    // so the test supplies both. From 7 to 8 quantities Stroud goes from 14 to 16 solves, while
    // Liu doubles from 16 to 32.
    ssa::SSAState.DimSensAnal = c.quantities;
    std::int32_t levels, rows, cols;
    const std::int32_t liu = ssa::QNLiuSolves(c.quantities, levels, rows, cols);
    std::vector<std::string> items;
    // No real index is -2, so the later check for 0 also proves that Inspect ran.
    int chosen = -2;
    wnd::DialogAnswer a;
    // Runs while the dialog is open. The captions have to be copied out here, because the form is
    // local to ShowQuadForm and is gone when the call returns.
    a.Inspect = [&](wnd::TForm& f) {
      auto& q = dynamic_cast<ssa::TSSAQuadF&>(f);
      items = q.RadioGroup1->Items();
      chosen = q.RadioGroup1->ItemIndex();
      if (c.item >= 0) {
        q.RadioGroup1->SetItemIndex(c.item);
        // Clicking the button runs the form's own handler, which is what stores the rule; ending
        // the dialog with mrOk alone would leave "n".
        q.OKBtn->Click();
      }
    };
    a.ModalResult = c.item >= 0 ? wnd::mrOk : wnd::mrCancel;
    seam->Answer(a);
    ssa::ShowQuadForm(liu);
    EXPECT_EQ(items, (std::vector<std::string>{c.stroud, c.liu})) << c.quantities;
    EXPECT_EQ(chosen, 0) << c.quantities;
    EXPECT_EQ(ssa::SSAState.SSAQuadType, c.rule) << c.quantities;
  }
  EXPECT_EQ(seam->Shown().back().Caption, "Which quadrature to use ?");
}


// Choices the drop-downs refuse, files of lines that are missing or saved
// as they stand, and the results and help commands without their files.
TEST_F(SsaForms, DetailsFormRefusalsFilesAndCommands) {
  ssa::TParInfoRec P = ssa_test::ModelPars();
  P.SParData.push_back(ssa_test::Par("P4", {1, 2, 3, 6}, "h", "P4  ", "DATAFL"));
  // The record keeps its count apart from the vector, so it has to be raised along with push_back.
  P.NKesPar = 7;
  ssa::SSAState.SSAParInfo = P;
  ssa::TSensForm f;
  std::string emes;
  ASSERT_TRUE(f.InitForParams("Set up", ssa_test::ModelSets(), P, emes));
  // Selects an entry by name, so the test does not depend on sort positions. A failed ASSERT_NE
  // leaves only the lambda, not the whole test.
  auto select = [&](const std::string& name) {
    const std::vector<std::string> items = f.ExoVarComboBox->Items();
    const auto at = std::find(items.begin(), items.end(), name);
    ASSERT_NE(at, items.end()) << name;
    f.ExoVarComboBox->Select(static_cast<int>(at - items.begin()));
  };
  struct Case {
    std::string name, box;
    // A negative value means that the index is not checked for that case.
    int index;  // of the parameter list after the box
  } cases[] = {
      {"P4",
       "Because parameter P4 has more than 3 arguments,\r\nyou cannot specify variations to it using drop-down boxes.\r\n"
       "[But you could add a line yourself in the Variation Memo below.]",
       0},
      {"PBAD",
       "Argument number 1 ranges over set UNK.\r\nThe elements of this set are not know so\r\n"
       "Systematic Sensitivity Analysis with respect to variations here is not allowed.",
       -1},
  };
  for (const Case& c : cases) {
    seam->Answer(wnd::mrOk);
    select(c.name);
    EXPECT_EQ(seam->Shown().back().Text, c.box) << c.name;
    if (c.index >= 0) {
      EXPECT_EQ(f.ExoVarComboBox->ItemIndex(), c.index) << c.name;
    }
    // Whatever the reason for refusing, the first argument box must not be offered.
    EXPECT_FALSE(f.ExoDimCombos[1]->Visible()) << c.name;
  }
  // A line with four arguments can still be typed.
  f.ShockMemo->SetLines({"P4 = 5;PTTTT TD"});
  EXPECT_TRUE(f.ProcessMemo("memo", 0, ""));
  // The count is 10 * 5 * 8 * 3 = 1200, one factor for each of the four arguments.
  EXPECT_EQ(ssa::SSAReport.NumVaryingQuantities, 10 * 5 * 8 * 3);

  // Loading goes through the file chooser, which refuses a file that does
  // not exist and stays open; cancelled, the memo stays as it is.
  seam->AnswerText(tmp.str("none.ssd"));
  seam->AnswerText("", false);
  f.LoadShockFileButtonClick();
  ASSERT_EQ(seam->Shown().back().Kind, "open");
  EXPECT_EQ(seam->Shown().back().Caption, "SSA Details File ");
  EXPECT_EQ(seam->Shown().back().Text, tmp.str());
  EXPECT_EQ(seam->Shown().back().Default, "*.ssd");
  EXPECT_EQ(f.ShockMemo->Lines(), (std::vector<std::string>{"P4 = 5;PTTTT TD"}));
  // A file chosen there adds its lines to the memo and becomes the details file.
  kit_test::WriteFile(tmp.str("more.ssd"), "P10 = 20;PTT TD\r\n");
  seam->AnswerText(tmp.str("more.ssd"));
  f.LoadShockFileButtonClick();
  // The file's line comes after the one already in the memo, which has to pass its own check
  // before the chooser opens.
  EXPECT_EQ(f.ShockMemo->Lines(), (std::vector<std::string>{"P4 = 5;PTTTT TD", "P10 = 20;PTT TD"}));
  EXPECT_EQ(ssa::SSAState.SSADetailsFile, tmp.str("more.ssd"));
  // Saving writes the memo as it stands, a refused line too, under the name
  // given in the save chooser.
  f.ShockMemo->SetLines({"P4 = 5;PTTTT TD", "NOPE = 1;C TD"});
  // The name has no extension and is used exactly as given.
  seam->AnswerText(tmp.str("mine"));
  f.SaveShockFileButtonClick();
  ASSERT_EQ(seam->Shown().back().Kind, "save");
  EXPECT_EQ(seam->Shown().back().Caption, "Save SSA Details file");
  EXPECT_EQ(kit_test::ReadFile(tmp.str("mine")), "P4 = 5;PTTTT TD\r\nNOPE = 1;C TD\r\n");
  EXPECT_EQ(ssa::SSAState.SSADetailsFile, tmp.str("mine"));

  // The results command looks for the analyses' SEQ files; help for its file.
  dravol::SimRec().SimDir = tmp.str();
  dravol::SimRec().DravolinFileNames.SeparatorString = "-";
  // The folder holds no result file yet, so a message appears and the chooser does not.
  seam->Answer(wnd::mrOk);
  ssa::ViewSSAResults();
  EXPECT_EQ(seam->Shown().back().Text, "Seem to be no SSA results files so nothing to show.");
  // With "-" as separator this name matches *-cd-*.seq, which is enough for the chooser to open.
  // It is cancelled, so nothing is launched.
  kit_test::WriteFile(tmp.str("base-pol-cd-ssa1.seq"), "1 1\r\n");
  seam->AnswerText("", false);
  ssa::ViewSSAResults();
  EXPECT_EQ(seam->Shown().back().Kind, "open");
  EXPECT_EQ(seam->Shown().back().Caption, "Select SSA Sequence File");
  dravol::state.SSAHelpFile = tmp.str("ssa-help.pdf");
  seam->Answer(wnd::mrOk);
  ssa::MoreSSAHelp();
  EXPECT_EQ(seam->Shown().back().Text, "Sorry, cannot locate SSA helpfile\r\n" + tmp.str("ssa-help.pdf"));
  EXPECT_EQ(seam->Shown().back().Type, "warning");
}

// "View Sens Info File" shows the file in an overview box, or says it is
// missing.
TEST_F(SsaForms, SensInfoFileIsShownInAnOverviewBox) {
  // The form is used without InitForParams, since this button depends only on the file name in
  // SSAState.
  ssa::TSensForm f;
  ssa::SSAState.SSAInfoFile = tmp.str("model.sin");
  seam->Answer(wnd::mrOk);
  f.ViewSensInfoBtnClick();
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(seam->Shown()[0].Type, "information");
  EXPECT_EQ(seam->Shown()[0].Text, "Sensitivity Information File\r\n" + tmp.str("model.sin") + "\r\ndoes not exist.");
  EXPECT_EQ(seam->Shown()[0].Buttons, (std::vector<std::string>{"OK", "Help"}));

  kit_test::WriteFile(tmp.str("model.sin"), "! parameters\r\nP1 P2\r\n");
  std::string memo, label;
  // This reply presses Help inside the overview box while the callback copies its text; the click
  // on OK queued next closes the box.
  seam->Answer(wnd::DialogAnswer{0, "Help", "", true, [&](wnd::TForm& g) {
                                   auto& box = static_cast<overviewbox::TOverviewBox&>(g);
                                   memo = box.OverviewMemo->Text();
                                   label = box.Label1->Caption();
                                   EXPECT_TRUE(box.Label1->Visible());
                                 }});
  seam->Click("OK");
  f.ViewSensInfoBtnClick();
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(seam->Shown()[1].Kind, "overview");
  EXPECT_EQ(seam->Shown()[1].Caption, "Showing the Sensitivity Information File");
  EXPECT_EQ(label, "Sensitivity Information File is:\r\n" + tmp.str("model.sin"));
  EXPECT_NE(memo.find("P1 P2"), std::string::npos) << memo;
  // The topic opened by Help shows that the form passed its context, 9017, on to the box.
  EXPECT_EQ(opened, (std::vector<std::string>{kxhelp::HelpTarget(9017)}));
}

}  // namespace
