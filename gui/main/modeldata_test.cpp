// The Model / Data page as its user meets it: the model checks and their
// messages, the model chooser, the first-period list's popup, keys and
// right button, the choice of a line's file with its partners and the
// short-name rule, the model data file saved and loaded, the model label
// and the Dynamic Information file command.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/main/cmfpage.h"
#include "gui/main/dravolform.h"
#include "gui/main/standin_sim_test_support.h"
#include "gui/sim/simhelpers.h"

namespace {

namespace fs = std::filesystem;

class ModelDataTest : public app_test::StandInWindowTest {
 protected:
  // The list's records in their text form.
  std::vector<std::string> Lines() const {
    return simdet::FirstPeriodFileTexts(dravol::state.FirstYearInputFilesListBox);
  }
  // A popup answer choosing an entry.
  void Choose(const std::string& entry) { seam->Click(entry); }
  // A chooser answered with a file.
  void Pick(const std::string& file) { seam->AnswerText(file); }
};

// A model file entry line of the information file's table: logical name
// (columns 1-20), type (23-25), updated flag (30), usage (33-35) and a
// hard-wired actual name from column 38.
std::string Entry(const std::string& logical, const std::string& type, char updated, const std::string& actual = "") {
  std::string l(37, ' ');
  l.replace(0, logical.size(), logical);
  l.replace(22, type.size(), type);
  l[29] = updated;
  l.replace(32, 3, "old");
  return l + actual;
}

TEST_F(ModelDataTest, ModelChecksRefuseWithTheirMessages) {
  const std::string good = path("model/vosk");
  auto copy = [&](const std::string& to, const std::vector<const char*>& exts) {
    app_test::CopyProgram(good, to);
    for (const char* e : exts) fs::copy_file(good + e, fs::path(to).replace_extension(e));
  };
  copy(path("prog/m.bat"), {".axs", ".axt"});
  copy(path("prog/UP.EXE"), {".axs", ".axt"});
  copy(path("prog/half.exe"), {".axs"});
  app_test::WriteFile(path("prog/f.fvs"), "statements");
  struct Case {
    std::string file;
    bool ok;
    std::string message;
  } cases[] = {
      {path("prog/m.bat"), false, "File must have extension .EXE or .FVS"},
      {path("prog/UP.EXE"), true, ""},
      {good, true, ""},
      {path("prog/half.exe"), false, "AXT file " + path("prog/half.axt") + " does not exist.\r\nNo change made."},
      {path("prog/f.fvs"), false, "FVT file " + path("prog/f.fvt") + " does not exist.\r\nNo change made."},
  };
  for (const Case& c : cases) {
    const std::size_t before = seam->Shown().size();
    if (!c.ok) seam->Answer(wnd::mrOk);
    EXPECT_EQ(form->FindModelFiles(c.file), c.ok) << c.file;
    if (c.ok) {
      EXPECT_EQ(seam->Shown().size(), before) << c.file;
    } else {
      ASSERT_EQ(seam->Shown().size(), before + 1) << c.file;
      EXPECT_EQ(Last().Text, c.message);
      EXPECT_EQ(Last().Buttons, (std::vector<std::string>{"OK", "Help"}));
    }
    // The loaded model is never changed by a check.
    EXPECT_EQ(simdet::model.ModelFileName, good);
  }
}

TEST_F(ModelDataTest, InformationFileEntriesDecideTheModel) {
  const std::string head = "model information\r\nfiles\r\n";
  struct Case {
    std::vector<std::string> entries;
    std::string message;  // empty: accepted
  } cases[] = {
      {{Entry("BASEDATA", "in ", 'y'), "label of basedata", Entry("(terminal)", "in ", 'n')},
       "This model reads data from the terminal.\r\nAt present such models cannot be used with Dravolin.\r\nNo change "
       "made."},
      {{Entry("(solution)", "out", 'Y'), Entry("BASEDATA", "in ", 'y'), "label"}, ""},
      {{Entry("(Solution)", "out", 'n')},
       "Nothing in this model is updated, so\r\n it is not possible to carry out simulations with this model.\r\nSuch "
       "models cannot be used with Dravolin.\r\nNo change made."},
      {{Entry("PARAMS", "in ", 'n', "par.har")},
       "In this model, the name of the data file corresponding \r\n to logical name PARAMS\r\n is hard-wired in the NRO "
       "file as \r\npar.har\r\nAt present models where actual file names are hard-wired cannot be used with "
       "Dravolin.\r\nNo change made."},
      // A label line is no entry, whatever it holds; the table ends at #NROFILE.
      {{Entry("BASEDATA", "in ", 'y'), Entry("(terminal)", "in ", 'n'), "#NROFILE", Entry("(terminal)", "in ", 'n')},
       ""},
      {{Entry("BASEDATA", "in ", 'y'), "label", "#NROFILE", Entry("(terminal)", "in ", 'n')}, ""},
  };
  for (const Case& c : cases) {
    std::string text = head;
    for (const std::string& e : c.entries) text += e + "\r\n";
    app_test::WriteFile(path("prog/m.min"), text);
    const std::size_t before = seam->Shown().size();
    if (!c.message.empty()) seam->Answer(wnd::mrOk);
    EXPECT_EQ(simdet::CheckMinFileEntries(path("prog/m.min"), false), c.message.empty()) << text;
    if (!c.message.empty()) {
      ASSERT_EQ(seam->Shown().size(), before + 1) << text;
      EXPECT_EQ(Last().Text, c.message);
    }
  }
}

TEST_F(ModelDataTest, ChangeModelChoosesChecksAndLoads) {
  simdet::ClearModel();
  dravol::state.FirstYearInputFilesListBox.clear();
  form->SetupModelDataPage();
  EXPECT_EQ(form->FirstYearInputFilesListBox->Items(), (std::vector<std::string>{"file ??? = ?? ;"}));
  EXPECT_EQ(form->ChangeModelButton->Caption(), "Change &Model");
  // Cancel changes nothing.
  seam->AnswerText("", false);
  form->ChangeModelButton->Click();
  EXPECT_EQ(Last().Kind, "open");
  EXPECT_EQ(Last().Caption, "Select Model");
  EXPECT_TRUE(simdet::model.ModelFileName.empty());
  Pick(path("model/vosk"));
  form->ChangeModelButton->Click();
  EXPECT_EQ(simdet::model.ModelFileName, path("model/vosk"));
  EXPECT_EQ(form->ModelLabel->Caption(), "Model (click for details): " + path("model/vosk"));
  EXPECT_EQ(dravol::state.DataFilesFolder, path("model"));
  const auto items = form->FirstYearInputFilesListBox->Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], "File FID = ?? ; ! the base data");
  EXPECT_EQ(items[1], "File PARAMS = ?? ; ! parameters");
  EXPECT_FALSE(form->SaveDataFilesButton->Enabled());
}

// A model whose table file opens but is damaged in a header is the user's
// file: one message names the file, the routine that cannot read it and
// why; the model loaded before stays, and leaving the page says nothing
// more.
TEST_F(ModelDataTest, AModelWithADamagedTableIsRefusedOnceNamingTheFile) {
  const std::string good = path("model/vosk"), bad = path("prog/dmg");
  app_test::CopyProgram(good, bad);
  fs::copy_file(good + ".axs", bad + ".axs");
  std::string table = app_test::ReadFile(good + ".axt");
  const std::size_t h = table.find("FLFM");
  ASSERT_NE(h, std::string::npos);
  table[h + 4] = static_cast<char>(table[h + 4] + 1);  // the header's record length
  app_test::WriteFile(bad + ".axt", table);
  const std::size_t before = seam->Shown().size();
  Pick(bad);
  seam->Answer(wnd::mrOk);
  form->ChangeModelButton->Click();
  form->TabbedNotebook1->ClickTab(dravol::TDravolinForm::kSimOverviewPage);
  form->TabbedNotebook1->ClickTab(dravol::TDravolinForm::kModelDataPage);
  ASSERT_EQ(seam->Shown().size(), before + 2);  // the chooser, then the one message
  EXPECT_EQ(Last().Text.rfind("The Auxiliary file\r\n   " + bad + ".axt\r\nof the Model " + bad +
                                  "\r\nis damaged: routine CheckModelAXTFVTForOpaleonDravolin cannot read it.\r\n"
                                  "Bad RecLenCheck value ",
                              0),
            0u)
      << Last().Text;
  EXPECT_NE(Last().Text.find("header PGAC"), std::string::npos) << Last().Text;
  EXPECT_EQ(Last().Text.find("internal programming error"), std::string::npos) << Last().Text;
  EXPECT_EQ(simdet::model.ModelFileName, good);
}

// A model whose statement file is empty (a copy that failed) is refused the
// same way, naming that file, not the version the model would blame.
TEST_F(ModelDataTest, AModelWithAnEmptyStatementFileIsRefusedOnceNamingTheFile) {
  const std::string good = path("model/vosk"), bad = path("prog/empty");
  app_test::CopyProgram(good, bad);
  fs::copy_file(good + ".axt", bad + ".axt");
  app_test::WriteFile(bad + ".axs", "");
  const std::size_t before = seam->Shown().size();
  Pick(bad);
  seam->Answer(wnd::mrOk);
  form->ChangeModelButton->Click();
  form->TabbedNotebook1->ClickTab(dravol::TDravolinForm::kSimOverviewPage);
  form->TabbedNotebook1->ClickTab(dravol::TDravolinForm::kModelDataPage);
  ASSERT_EQ(seam->Shown().size(), before + 2);  // the chooser, then the one message
  EXPECT_EQ(Last().Text, "The Auxiliary file\r\n   " + bad + ".axs\r\nof the Model " + bad +
                             "\r\nis damaged: it is empty.\r\nPlease make the Model again, or choose another Model.");
  EXPECT_EQ(simdet::model.ModelFileName, good);
}

// Right after a model is chosen the Closure / Shock page names the working
// folder its files must be in, as after a load.
TEST_F(ModelDataTest, ChoosingAModelNamesTheWorkingFolderOnTheClosureShockPage) {
  simdet::ClearModel();
  dravol::state.WorkDirLabel.clear();
  dravol::cmfPage.TopPanelCaption.clear();
  form->CMFPage->CMFPageTopPanel->SetCaption("");
  dravol::SimRec().SimDir = path("work");
  Pick(path("model/vosk"));
  form->ChangeModelButton->Click();
  ASSERT_EQ(simdet::model.ModelFileName, path("model/vosk"));
  form->TabbedNotebook1->ClickTab(dravol::TDravolinForm::kClosureShockPage);
  ASSERT_EQ(form->TabbedNotebook1->ActivePageIndex(), dravol::TDravolinForm::kClosureShockPage) << Last().Text;
  EXPECT_EQ(form->CMFPage->CMFPageTopPanel->Caption(), "All files here must be in directory: " + path("work"));
  EXPECT_EQ(form->WorkDirLabel->Caption(), path("work"));
}

TEST_F(ModelDataTest, ListLineFileWithShortNamesAndPartners) {
  auto& list = form->FirstYearInputFilesListBox;
  list->ClickItem(0);
  // A file of the same name as PARAMS's, in another folder, is refused.
  app_test::WriteFile(path("elsewhere/par.har"), "other params");
  Choose("Select or change the file name");
  Pick(path("elsewhere/par.har"));
  seam->Answer(wnd::mrOk);
  const std::string before = Lines()[0];
  list->MouseUp(2, 5, 5);
  EXPECT_EQ(Dialog(0).Kind, "popup");
  EXPECT_EQ(Dialog(1).Caption, "Please select actual data file corresponding to file with Logical name FID");
  EXPECT_EQ(Dialog(1).Text, w);
  EXPECT_EQ(Last().Text,
            "Cannot use this name since apart from the directory it is in,\r\nit is the same as the name for logical "
            "file PARAMS");
  EXPECT_EQ(Lines()[0], before);
  // A name with a blank is written quoted and read back without quotes.
  app_test::WriteFile(path("work/my data.har"), "data");
  Choose("Select or change the file name");
  Pick(path("work/my data.har"));
  list->MouseUp(2, 5, 5);
  EXPECT_EQ(Lines()[0], "File FID = \"" + path("work/my data.har") + "\" ; ! the base data");
  EXPECT_EQ(list->Item(0), Lines()[0]);
  EXPECT_EQ(dravol::state.FirstYearInputFilesListBox[0].FileName, path("work/my data.har"));
  // Lag partners share the name: both lines take it, after the message.
  auto& R = dravol::SimRec();
  const int fid = simdet::UserFileNumber(R, "FID"), par = simdet::UserFileNumber(R, "PARAMS");
  ASSERT_GT(fid, 0);
  ASSERT_GT(par, 0);
  for (int n : {fid, par}) {
    R.UserFileDetails[n].LagFile = 7;
    R.UserFileDetails[n].InputUsage[0] = 2;
  }
  app_test::WriteFile(path("work/lagged.har"), "data");
  Choose("Select or change the file name");
  seam->Answer(wnd::mrOk);
  Pick(path("work/lagged.har"));
  list->MouseUp(2, 5, 5);
  const std::size_t n = seam->Shown().size();
  EXPECT_EQ(Dialog(n - 2).Text,
            "The file name associated with this lagged logical file FID\r\nmust be the same as that associated with "
            "logical file PARAMS,\r\nSo any change here will force the same change there.");
  EXPECT_EQ(Lines()[0], "File FID = " + path("work/lagged.har") + " ; ! the base data");
  EXPECT_EQ(Lines()[1], "File PARAMS = " + path("work/lagged.har") + " ; ! parameters");
  EXPECT_TRUE(form->SaveDataFilesButton->Enabled());
}

TEST_F(ModelDataTest, ListKeysRightButtonAndPopup) {
  auto& list = form->FirstYearInputFilesListBox;
  // A key with no line selected selects the first; the last wraps round.
  list->PressKey('x');
  EXPECT_EQ(list->ItemIndex(), 0);
  list->PressKey('x');
  EXPECT_EQ(list->ItemIndex(), 1);
  list->PressKey('x');
  EXPECT_EQ(list->ItemIndex(), 0);
  seam->Answer(wnd::mrOk);
  list->PressKey(' ');
  EXPECT_EQ(Last().Text, "Item number 0 is selected");
  // The context-menu key opens the popup under the selected line.
  list->SetItemIndex(1);
  seam->Answer(wnd::mrCancel);
  list->KeyDown(93);
  EXPECT_EQ(Last().Kind, "popup");
  EXPECT_EQ(Last().Text, "10," + std::to_string(list->ItemHeight() + 5));
  EXPECT_EQ(Last().Buttons, (std::vector<std::string>{"Select or change the file name", "View this file",
                                                      "Tell me more about this file", "Clear this file name", "Help"}));
  // "Clear this file name" keeps the label; "View this file" is then off.
  Choose("Clear this file name");
  list->MouseUp(2, 5, list->ItemHeight() + 2);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(Lines()[1], "File PARAMS = ?? ; ! parameters");
  seam->Answer(wnd::mrCancel);
  list->MouseUp(2, 5, list->ItemHeight() + 2);
  EXPECT_EQ(Last().Buttons[1], "[View this file]");
  // "Tell me more" and "View this file" on the first line.
  Choose("Tell me more about this file");
  seam->Answer(wnd::mrOk);
  list->MouseUp(2, 5, 2);
  EXPECT_EQ(Last().Text.rfind("This is a Header Array file described as\r\n\"the base data\"\r\nTo see what is read "
                              "from this file, search for \"FID\" in the main NIMRO file.\r\n",
                              0),
            0u)
      << Last().Text;
  Choose("View this file");
  list->MouseUp(2, 5, 2);
  EXPECT_EQ(dravol::state.LauncherCalls.back(), "LaunchLumivar(" + w + "/fid98.har)");
}

TEST_F(ModelDataTest, ModelDataFileSavedAndLoaded) {
  const std::vector<std::string> saved = Lines();
  const std::string mdf = path("work/data/vosk.MDF");
  fs::create_directories(path("work/data"));
  Pick(mdf);
  form->SaveDataFilesButton->Click();
  EXPECT_EQ(Last().Kind, "save");
  EXPECT_EQ(Last().Caption, "Save Data File Names");
  EXPECT_EQ(Last().Text, path("work/data"));
  EXPECT_EQ(Last().Default, "vosk.MDF");
  EXPECT_EQ(app_test::ReadFile(mdf), saved[0] + "\r\n" + saved[1] + "\r\n");
  // Loading into a new working folder: files under the first folder move
  // with the simulation; a line of another model's file is ignored.
  const std::string nw = path("moved");
  fs::create_directories(nw + "/data");
  fs::copy_file(w + "/fid98.har", nw + "/fid98.har");
  app_test::WriteFile(nw + "/data/x.mdf", saved[0] + "\r\nFile OTHER = " + w + "/par.har ;\r\n");
  dravol::SimRec().OrgSimDir = w;
  dravol::SimRec().SimDir = nw;
  Pick(nw + "/data/x.mdf");
  form->LoadDataFilesButton->Click();
  EXPECT_EQ(Last().Caption, "Model Data File");
  EXPECT_EQ(Last().Default, "*.mdf");
  EXPECT_EQ(Last().Text, nw + "/data");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"File FID = " + nw + "/fid98.har ; ! the base data",
                                               "File PARAMS = ?? ; ! parameters"}));
  // Saving needs every file named.
  seam->Answer(wnd::mrOk);
  form->SaveDataFilesButton->Click();
  EXPECT_EQ(Last().Text, "Please specify names for all files first.");
}

TEST_F(ModelDataTest, DynamicInfoFileAndModelLabel) {
  const std::string din = path("model/vosk.DIN");
  fs::remove(din);
  seam->Answer(wnd::mrYes);
  ASSERT_TRUE(form->MainMenu1->Choose(form->MenuItem("EditDynamicInfoFile1")));
  EXPECT_EQ(Last().Text, "At present is no Dynamic Information File for this model.\r\nDo you wish to create one?");
  EXPECT_TRUE(fs::exists(din));
  EXPECT_EQ(fs::file_size(din), 0u);
  EXPECT_EQ(dravol::state.LauncherCalls.back(), "RunEditor(" + din + ")");
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(form->MainMenu1->Choose(form->MenuItem("EditDynamicInfoFile1")));
  EXPECT_EQ(Last().Text, "Current Dynamic Information File is\r\n" + din);
  seam->Answer(wnd::mrOk);
  form->ModelLabel->Click();
  EXPECT_EQ(Last().Text.rfind("File: " + path("model/vosk"), 0), 0u) << Last().Text;
}

// Leaving the page loads the model again and checks the list: a file gone
// since it was chosen is no longer named, and the list cannot be saved.
TEST_F(ModelDataTest, LeavingThePageChecksTheList) {
  form->TabbedNotebook1->ClickTab(dravol::TDravolinForm::kModelDataPage);
  ASSERT_EQ(form->TabbedNotebook1->ActivePageIndex(), dravol::TDravolinForm::kModelDataPage);
  EXPECT_TRUE(form->SaveDataFilesButton->Enabled());
  fs::remove(w + "/par.har");
  form->TabbedNotebook1->ClickTab(dravol::TDravolinForm::kSimOverviewPage);
  EXPECT_EQ(Lines()[1], "File PARAMS = ?? ; ! parameters");
  EXPECT_EQ(form->FirstYearInputFilesListBox->Item(1), Lines()[1]);
  EXPECT_FALSE(form->SaveDataFilesButton->Enabled());
  EXPECT_EQ(form->TabbedNotebook1->ActivePageIndex(), dravol::TDravolinForm::kSimOverviewPage);
  EXPECT_EQ(dravol::state.ActivePage, dravol::TDravolinForm::kSimOverviewPage);
}

}  // namespace
