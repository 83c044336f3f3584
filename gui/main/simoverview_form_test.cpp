// The Sim Overview page's buttons as the user clicks them: the working
// folder, the results map, the solution method, saving and loading the sim
// details, the description, omitting periods; the Rerun iterations check;
// and the popup of a period's label that sets the solution method of each
// period.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "gui/sim/solmdlg.h"
#include "gui/main/cmfpage.h"
#include "gui/main/dravolform.h"
#include "gui/main/standin_sim_test_support.h"
#include "gui/sim/choicedlgs.h"
#include "gui/sim/selectds1.h"

namespace {

namespace fs = std::filesystem;

using SimOverviewFormTest = app_test::StandInWindowTest;

TEST_F(SimOverviewFormTest, WorkingFolderAndResultsMap) {
  const std::string moved = path("moved");
  fs::create_directories(moved);
  seam->AnswerText(moved);
  form->ChangeWorkDirButton->Click();
  EXPECT_EQ(Dialog(0).Caption, "Choose Folder");
  EXPECT_EQ(R().SimDir, moved);
  EXPECT_EQ(R().OrgSimDir, w);
  EXPECT_EQ(form->WorkDirLabel->Caption(), moved);
  EXPECT_EQ(simdet::model.ModelFileName, path("model/vosk"));  // not under the old folder: it stays
  // The map moved with the folder, where there is none: it is cleared.
  EXPECT_EQ(form->ChangeResultMapFileBtn->Caption(), "Select");
  EXPECT_EQ(form->ResultMapFileLabel2->Caption(), "???.MAP");
  EXPECT_FALSE(form->EditResultMapFileBtn->Enabled());
  // The chooser starts in the new working folder; the choice is shown.
  app_test::WriteFile(moved + "/new.map", "map");
  seam->AnswerText(moved + "/new.map");
  form->ChangeResultMapFileBtn->Click();
  EXPECT_EQ(Last().Kind, "open");
  EXPECT_EQ(Last().Caption, "Results Mapping File");
  EXPECT_EQ(Last().Default, "*.map");
  EXPECT_EQ(Last().Text, moved);
  EXPECT_EQ(form->ChangeResultMapFileBtn->Caption(), "Change");
  EXPECT_EQ(dravol::state.ResultsMapFile, moved + "/new.map");
  EXPECT_EQ(form->ResultMapFileLabel2->Caption(), moved + "/new.map");
  EXPECT_TRUE(form->EditResultMapFileBtn->Enabled());
  form->EditResultMapFileBtn->Click();
  EXPECT_EQ(dravol::state.LauncherCalls.back(), "RunEditor(" + moved + "/new.map)");
  // A map deleted since is cleared when the page is shown again.
  fs::remove(moved + "/new.map");
  form->SetupSimOverviewPage();
  EXPECT_EQ(form->ChangeResultMapFileBtn->Caption(), "Select");
  EXPECT_EQ(form->ResultMapFileLabel2->Caption(), "???.MAP");
  EXPECT_FALSE(form->EditResultMapFileBtn->Enabled());
}

TEST_F(SimOverviewFormTest, SolutionMethodChanged) {
  wnd::DialogAnswer a;
  a.Inspect = [](wnd::TForm& f) {
    EXPECT_EQ(f.Caption(), "Choose Solution Method");
    dynamic_cast<wnd::TRadioGroup*>(f.FindControl("MethodRG"))->Click(1);  // Euler
  };
  a.Click = "OK";
  seam->Answer(a);
  form->ChangeSolButton->Click();
  EXPECT_EQ(form->SolMethodLabel2->Caption(),
            solmdlg::SlDescriptionV2(solmdlg::state.MainSLMethod, solmdlg::state.MainAutoAccMethod));
  EXPECT_EQ(form->SolMethodLabel2->Caption().rfind("Euler", 0), 0u) << form->SolMethodLabel2->Caption();
}

TEST_F(SimOverviewFormTest, SimDetailsSavedLoadedAndDescribed) {
  // Save: the chooser offers the name of the model and sim names.
  const std::string ds1 = w + "/again.ds1";
  seam->AnswerText(ds1);
  form->SaveSimDetailsBtn->Click();
  EXPECT_EQ(Last().Kind, "save");
  EXPECT_EQ(Last().Caption, "Save Sim Details");
  EXPECT_EQ(Last().Default.rfind("vosk", 0), 0u) << Last().Default;
  EXPECT_TRUE(fs::exists(ds1));
  EXPECT_TRUE(fs::exists(w + "/again.ds2"));
  // Load: the sim details chooser, then which parts.
  R().NumYear = 1;
  wnd::DialogAnswer pick;
  pick.Inspect = [](wnd::TForm& f) {
    auto& s = dynamic_cast<simdet::TDs1Selector&>(f);
    for (int r = 1; r < s.Grid->RowCount(); ++r)
      if (s.RowFile(r) == "again.ds1") s.Grid->ClickCell(2, r);
  };
  pick.Click = "Load";
  seam->Answer(pick);
  seam->Click("OK");
  form->LoadSimDetailsBtn->Click();
  ASSERT_GE(seam->Shown().size(), 3u);
  EXPECT_EQ(Dialog(1).Caption, "Choose Sim Details file to load");
  EXPECT_EQ(Dialog(2).Caption, "File: again.ds1. Which parts to load?");
  EXPECT_EQ(R().NumYear, 3);
  EXPECT_EQ(form->NumYearMaskEdit->Text(), "3");
  // The description: created and opened in the editor.
  seam->Answer(wnd::mrOk);
  form->EditSimDescBtn->Click();
  EXPECT_EQ(dravol::state.LauncherCalls.back().rfind("RunEditor(", 0), 0u);
}

// The first year and the number of periods take digits only, up to their
// length, as the keys are typed; what they take is what the sim gets.
TEST_F(SimOverviewFormTest, StartYearAndPeriodsTakeDigitsOnly) {
  struct Case {
    wnd::TEdit* edit;
    std::string typed, shown;
  };
  const Case cases[] = {
      {form->StartYearMaskEdit, "KB1", "1"},      {form->StartYearMaskEdit, "2a2b", "22"},
      {form->StartYearMaskEdit, "20215", "2021"}, {form->NumYearMaskEdit, "7x", "7"},
      {form->NumYearMaskEdit, "KR1", "1"},        {form->NumYearMaskEdit, "1234", "123"},
  };
  form->TabbedNotebook1->ClickTab(dravol::TDravolinForm::kSimOverviewPage);
  for (const Case& c : cases) {
    c.edit->SetText("");
    c.edit->SetFocus();
    for (char ch : c.typed) wnd::TypeKey(*form, std::toupper(static_cast<unsigned char>(ch)), ch);
    EXPECT_EQ(c.edit->Text(), c.shown) << c.edit->Name << " typed " << c.typed;
    if (c.edit == form->NumYearMaskEdit) {
      EXPECT_EQ(R().NumYear, std::stoi(c.shown)) << c.typed;
    } else if (c.shown.size() == 4) {
      EXPECT_EQ(R().StartDataYear, 2021) << c.typed;
    }
  }
}

TEST_F(SimOverviewFormTest, OmitSomePeriodsAtStart) {
  seam->Answer(wnd::mrCancel);
  form->OmitSomeAtStartBtn->Click();
  EXPECT_EQ(Last().Kind, "form");
  EXPECT_EQ(Last().Caption, "Which Periods to Omit at the Start");
  EXPECT_EQ(R().NumYear, 3);
}

TEST_F(SimOverviewFormTest, RerunIterationsAreOneUnlessTheModelAllowsMore) {
  dravol::state.HideRationalExpectations = false;
  form->ShowOrHideTolmekRE();
  dravol::state.StartUpDone = true;
  seam->Answer(wnd::mrOk);
  form->REIterationsRerunSpinEdit->StepBy(1);
  EXPECT_EQ(Last().Text, "Only one iteration is allowed for the Base Rerun.");
  EXPECT_EQ(dravol::state.REIterationsRerunSpinEdit, 1);
  EXPECT_EQ(form->REIterationsRerunSpinEdit->Value(), 1);
  dravol::state.NROFileAllowsSeveralREIterationsonRerun1 = true;
  form->REIterationsRerunSpinEdit->StepBy(1);
  EXPECT_EQ(dravol::state.REIterationsRerunSpinEdit, 2);
}

// The popup of a period's label: each command says what it did, the label
// is marked "*" while the alternative method is in use for the period.
TEST_F(SimOverviewFormTest, SolutionMethodOfEachPeriod) {
  auto* grid = form->CMFPage->CMFtable;
  const int row = 5;  // period 2
  auto popup = [&](const std::string& entry) {
    seam->Click(entry);
    seam->Answer(wnd::mrOk);
    grid->RightClickCell(0, row);
  };
  const std::string alt = solmdlg::SlDescription(solmdlg::state.AltSLMethod);
  const std::string mark = "\r\n[There is * at the end of the years for which the alternative solution method is to be used.]";
  struct Step {
    std::string entry, message;
    bool marked;
  } steps[] = {
      {"Which solution method applies to this year?",
       "You are currently using the normal solution method (as shown on the Sim Overview page) for ALL years." + mark,
       false},
      {"Use the alternative solution method for THIS year",
       "Will use the alternative solution method for this year.\r\n  This is: " + alt, true},
      {"Which solution method applies to this year?",
       "You are currently using the alternative solution method for this year. That is:\r\n   " + alt + mark, true},
      {"What is the alternative solution method?", "Ths alternative solution method is:\r\n  " + alt, true},
      {"Use the normal solution method for THIS year",
       "Will use the normal solution method (as shown on the Sim Overview page) for this year.", false},
      {"Use the alternative solution method for THIS year",
       "Will use the alternative solution method for this year.\r\n  This is: " + alt, true},
      {"Use the normal solution method for ALL years",
       "Will use the normal solution method (as shown on the Sim Overview page) for all years.", false},
  };
  for (const Step& s : steps) {
    popup(s.entry);
    const std::size_t n = seam->Shown().size();
    ASSERT_GE(n, 2u);
    EXPECT_EQ(Dialog(n - 2).Kind, "popup");
    EXPECT_EQ(Dialog(n - 2).Buttons.size(), 7u);
    EXPECT_EQ(Dialog(n - 1).Text, s.message) << s.entry;
    EXPECT_EQ(Dialog(n - 1).Buttons, (std::vector<std::string>{"OK", "Help"}));
    const std::string label = grid->Cell(0, row);
    EXPECT_EQ(!label.empty() && label.back() == '*', s.marked) << s.entry << ": " << label;
    EXPECT_EQ(R().AlternativeSLMethodInUse, s.marked) << s.entry;
    EXPECT_EQ(dravol::cmfPage.AlternativeSLMethodPopupYearNo, -5);
  }
  // The popup opens where the label was clicked.
  const wnd::TRect cell = grid->CellRect(0, row);
  EXPECT_EQ(Dialog(0).Text, std::to_string((cell.Left + cell.Right) / 2) + "," + std::to_string((cell.Top + cell.Bottom) / 2));
}

}  // namespace
