#include "gui/main/dravol.h"

#include <sys/stat.h>

#include "gui/main/app_test_support.h"
#include "gui/sim/simhelpers.h"

namespace {

using namespace dravol;

class DravolTest : public app_test::AppTest {
 protected:
  void Exe(const std::string& f) {
    app_test::WriteFile(f, "#!/bin/sh\nexit 0\n");
    ::chmod(f.c_str(), 0755);
  }
};

TEST_F(DravolTest, ModelFileEntryLines) {
  TDataFileInfo d;
  //                  1234567890123456789012345678901234567890
  ASSERT_TRUE(ExtractDataFileInfo("BASE DATA             In     Y  HAR  basedata.har", d));
  EXPECT_EQ(d.LogicalName, "BASEDATA");
  EXPECT_EQ(d.InOut, "in");
  EXPECT_TRUE(d.Updated);
  EXPECT_EQ(d.Type, "har");
  EXPECT_EQ(d.ActualName, "basedata.har");
  EXPECT_EQ(d.First36.size(), 36u);
  ASSERT_TRUE(ExtractDataFileInfo("summary               Out    n  TXT", d));
  EXPECT_EQ(d.InOut, "out");
  EXPECT_FALSE(d.Updated);
  EXPECT_EQ(d.ActualName, "");
  EXPECT_FALSE(ExtractDataFileInfo("too short", d));

  EXPECT_EQ(FindLogicalNameInputFile("File BASEDATA "), "BASEDATA");
  EXPECT_EQ(FindLogicalNameInputFile("  PARAMS = x"), "PARAMS");
}

TEST_F(DravolTest, FirstPeriodInputList) {
  const std::vector<std::string> list = {simdet::CreateOutputFileInfo("F I D", "/d/a.har", ""),
                                         simdet::CreateOutputFileInfo("File PARAMS", "/d/b.har", "c")};
  EXPECT_EQ(GetFirstYearFileNumber(true, list, "fid"), 1);
  EXPECT_EQ(GetFirstYearFileNumber(true, list, "PARAMS"), 2);
  EXPECT_EQ(GetFirstYearFileNumber(true, list, "NONE"), -1);
  EXPECT_EQ(GetFirstYearFileNumber(true, {}, "FID"), -1);
  R().UserFileDetails[1].LabellingInfo = "base data";
  EXPECT_EQ(FirstYearInputFilesListBoxLine("FID", "/d/x y.har", R()), "File FID = \"/d/x y.har\" ; ! base data");

  // Rebuilt from saved lines: a chosen file that still exists stays, else "??".
  app_test::WriteFile(path("work/fid.har"), "x");
  const std::vector<std::string> model = {"FID                   In     Y  HAR  fid.har",
                                          "PARAMS                In     n  HAR  par.har",
                                          "(terminal)            In     n  TXT",
                                          "SUMMARY               Out    n  TXT  sum.txt"};
  const std::string saved = path("temp/temp.mdf");
  app_test::WriteFile(saved, "File FID = fid.har ; \r\nFile PARAMS = " + path("gone.har") + " ; \r\n");
  std::vector<std::string> out;
  RegenerateInputFilesListBox(saved, out, model, R());
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], "File FID = " + path("work/fid.har") + " ; ! base data");
  EXPECT_EQ(out[1], "File PARAMS = ?? ; ");
}

TEST_F(DravolTest, ProgramsAreFoundInTheProgramFolderAndPath) {
  std::string full;
  // Post-processing programs: name + "a" in the program's folder only.
  Exe(path("prog/morfexa"));
  EXPECT_TRUE(IsAvailable("morfex.exe", full));
  EXPECT_EQ(full, path("prog/morfexa"));
  EXPECT_FALSE(IsNotAvailable("morfex", full));
  seam->Answer(wnd::mrOk);
  EXPECT_TRUE(IsNotAvailable("totvex", full));
  EXPECT_EQ(Dialog(0).Text, "The program TOTVEX is not available.");
  EXPECT_EQ(Dialog(0).Type, "error");
  // Other programs: the user's choice, the Kestran programs folder, the program folder, PATH.
  Exe(path("prog/falvor"));
  Exe(path("kx/falvor"));
  EXPECT_TRUE(IsAvailable("falvor", full));
  EXPECT_EQ(full, path("prog/falvor"));
  state.KestranProgramsFolder = path("kx");
  EXPECT_TRUE(IsAvailable("falvor", full));
  EXPECT_EQ(full, path("kx/falvor"));
  Exe(path("prog/quillon"));
  EXPECT_TRUE(IsAvailable("editor", full));
  EXPECT_EQ(full, path("prog/quillon"));
  state.EditorProgram = path("prog/morfexa");
  EXPECT_TRUE(IsAvailable("editor", full));
  EXPECT_EQ(full, path("prog/morfexa"));
  EXPECT_TRUE(IsAvailable("sh", full));  // along PATH, as an absolute name
  EXPECT_EQ(full.front(), '/');
  EXPECT_FALSE(IsAvailable("../prog/falvor", full));
  EXPECT_FALSE(IsAvailable_2("nosuchprogram").OK);
  EXPECT_EQ(IsAvailable_2("nosuchprogram").Code, -1);
}

TEST_F(DravolTest, FirstPolicyPeriod) {
  // No model: period 1 and false, silently.
  EXPECT_FALSE(SetupPolStartYearNo2(3, false));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 1);
  simdet::model.ModelFileName = path("prog/model");
  R().CMFbits[1][4] = "";
  R().CMFbits[2][4] = "";
  R().CMFbits[3][4] = "?";
  EXPECT_TRUE(SetupPolStartYearNo2(3, true));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 3);
  // Rational expectations start the Policy earlier; too early is reset.
  state.DoRECheckBox = true;
  state.REPolicyStartSpinEdit = 1;
  EXPECT_TRUE(SetupPolStartYearNo2(3, true));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 2);
  state.REPolicyStartSpinEdit = 5;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(SetupPolStartYearNo2(3, false));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 1);
  EXPECT_EQ(state.REPolicyStartSpinEdit, 2);
  EXPECT_EQ(Dialog(0).Text,
            "First Policy shock is in sim for year 2000.\r\nHence Policy run can start at most 2 periods before "
            "this.\r\nResetting value there so Policy run will start with first year.\r\nPlease check the Sim "
            "Overview page to see that this is what you want.");
  // No policy shocks at all.
  R().CMFbits[3][4] = "";
  R().CMFbits[4][4] = "";
  EXPECT_TRUE(SetupPolStartYearNo2(1, false));
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(SetupPolStartYearNo(2));
  EXPECT_NE(seam->Shown().back().Text.find("Cannot run policy or rerun simulation !"), std::string::npos);
  EXPECT_EQ(runeng::engine.PolStartYearNo, 1);
}

TEST_F(DravolTest, SilentSettersAndTheRecordingWindow) {
  SetConcurrentSolveStatus(true, false, true);
  EXPECT_EQ(state.LastJobSlot, 2);
  EXPECT_EQ(runeng::engine.MaxConcurrentSolves, 2);
  EXPECT_FALSE(state.JustOneSolveNo11);
  seam->Answer(wnd::mrOk);
  SetConcurrentSolveStatus(false, false, false);
  EXPECT_EQ(Dialog(0).Text, "Will not run two or three concurrent solves.");
  UpdateRerunBaseWithPolClosures(true);
  EXPECT_EQ(R().CMFbits[-1][3], "N/A");
  EXPECT_TRUE(R().DoNotRerunBase);
  EXPECT_FALSE(state.DoRerunBaseWithPolClosures1);
  state.JobsLogFile = path("keep/bigjobs.log");
  StartAddToJobsLogFile(true, true);
  EXPECT_TRUE(state.AddToJobsLog);
  EXPECT_TRUE(std::filesystem::exists(state.JobsLogFile));
  state.JobsLogFile = path("nofolder/bigjobs.log");
  StartAddToJobsLogFile(true, true);
  EXPECT_FALSE(state.AddtoJobsLogFile1);
  seam->Answer(wnd::mrOk);
  WhetherToDeleteTempDirFilesOnExit(false, false);
  EXPECT_EQ(seam->Shown().back().Text, "Will not delete all files in Temporary Directory when you exit from Dravolin.");

  seam->Answer(wnd::mrOk);
  BringDravolinToFrontWhenComplete1Click();
  EXPECT_FALSE(state.BringToFrontWhenComplete);
  EXPECT_EQ(seam->Shown().back().Text, "Will not bring program to front when job is complete.");

  Form().SetMainFormCaption(true);
  Form().CloseInBatchMode(true, "bad");
  EXPECT_EQ(Recorder().Calls, (std::vector<std::string>{"SetMainFormCaption(true)", "CloseInBatchMode(true,bad)"}));
  RunEditor("@list.txt");
  RunSpreadsheet("a.csv");
  EXPECT_EQ(state.LauncherCalls, (std::vector<std::string>{"RunEditor(@list.txt)", "RunSpreadsheet(a.csv)"}));
  auto mine = std::make_shared<TRecordingForm>();
  RegisterForm(mine);
  Form().Exit1Click();
  EXPECT_EQ(mine->Calls, std::vector<std::string>{"Exit1Click"});
  RegisterForm(nullptr);
}

TEST_F(DravolTest, ModelFilesAndKeywordChecksByColumn) {
  EXPECT_FALSE(FindModelFiles(path("prog/none")));
  Exe(path("prog/m1"));
  EXPECT_FALSE(FindModelFiles(path("prog/m1")));  // no auxiliary table file
  app_test::WriteFile(path("prog/m1.axt"), "not a header array file");
  EXPECT_FALSE(FindModelFiles(path("prog/m1")));  // neither a Header Array table nor a MIN file
  app_test::WriteFile(path("prog/M1.MIN"), "min");
  EXPECT_TRUE(FindModelFiles(path("prog/m1")));  // the silent check looks at the files only
  simdet::model.ModelFileName = path("prog/m1");
  EXPECT_EQ(ModelAXTFVTFileFullName(), path("prog/m1.axt"));
  EXPECT_TRUE(NeedMinFileThisModel());
  EXPECT_EQ(SimulationExeFullName(), path("prog/m1"));

  const std::string f = path("work/a.cls");
  app_test::WriteFile(f, "shock x = 1;\n");
  EXPECT_TRUE(CheckKeyWordsDravol(f, 2));
  EXPECT_FALSE(CheckKeyWordsDravol(f, 5));
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckKeyWordsDravol(f, 3));
}

}  // namespace
