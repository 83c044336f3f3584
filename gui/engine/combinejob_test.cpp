// The combining job of the Results page against the stand-in combining program.
#include <sys/stat.h>

#include "gui/sim/runsettings.h"
#include "gui/main/app_test_support.h"
#include "gui/main/fusilor.h"
#include "gui/main/resultspage.h"
#include "gui/sim/simnames.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace {

using namespace dravol;

// Four yearly periods 2005-2008, policy shocks from period 3; user files
// OUT (output only), FID (updated input) and LAG (lagged input, updated).
class CombineJobTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    auto& r = YearlyPeriods(4);
    for (int p = 1; p <= 4; ++p) r.CMFbits[p][4] = p >= 3 ? "psh" : "";
    r.NumUserFiles = 3;
    const struct {
      const char* name;
      int purpose;
    } files[] = {{"OUT", 0}, {"FID", 1}, {"LAG", 2}};
    for (int i = 1; i <= 3; ++i) {
      auto& u = r.UserFileDetails[i];
      u = simdet::TUserFileRec{};
      u.LogicalName = u.KeyName = files[i - 1].name;
      u.KesFilePurpose = files[i - 1].purpose;
      u.FilTyp = "HAR";
      u.IsInput = u.KesFilePurpose != 0;
      u.IsUpdated = u.KesFilePurpose != 0;
      u.InputUsage = {i, 1, 2, 3};  // its own file; names by sim type
      u.LagFile = u.KesFilePurpose == 2 ? 2 : 0;
    }
    state.FirstYearInputFilesListBox =
        simdet::ParseFirstPeriodFileTexts({"File FID = fid.har ;", "File LAG = lag.har ;"});
    simdet::model.ModelFileName = path("prog/mod");
    ASSERT_TRUE(SetupPolStartYearNo2(3, true));
    resultsPage = TResultsPage{};
  }
  // Makes every period file the job names, one missing file at a time.
  void MakeAll(int UserFile, int SimType, const std::string& Mode) {
    TFusilorInput in;
    for (int k = 0; k < 10 && !FusilorStoredInput(UserFile, SimType, Mode, in); ++k)
      app_test::WriteFile(in.Missing, "data\n");
  }
};

TEST_F(CombineJobTest, StoredInputByKindOfFile) {
  TFusilorInput in;
  // Base, output only: four periods labelled by the years they join.
  EXPECT_FALSE(FusilorStoredInput(1, 1, "aho", in));
  EXPECT_EQ(in.Lines.size(), 7u);  // stopped at the first missing file
  EXPECT_EQ(std::vector<std::string>(in.Lines.begin(), in.Lines.begin() + 7),
            (std::vector<std::string>{"bat", "rpt", in.Report, "sne", "aho", " ", "4"}));
  for (int i = 1; i <= 4; ++i)
    app_test::WriteFile(kxsysutils::MakeFullPathName(
                            R().SimDir, simdet::GetUserFileName(R(), i, 1, 1, true, state.FirstYearInputFilesListBox,
                                                                false, 3)),
                        "x");
  ASSERT_TRUE(FusilorStoredInput(1, 1, "aho", in)) << in.Missing;
  EXPECT_EQ(in.Lines.size(), 7u + 8u + 1u);
  EXPECT_EQ(in.Lines[8], "yr_2004_2005");
  EXPECT_EQ(in.Lines[14], "yr_2007_2008");
  EXPECT_EQ(in.Lines.back(), in.Output);
  EXPECT_EQ(rtl::ExtractFileName(in.Output).substr(0, 4), "OUT" + R().DravolinFileNames.SeparatorString);
  EXPECT_NE(in.Output.find("2008" + R().DravolinFileNames.SeparatorString + "fusilor-aho.har"), std::string::npos);
  EXPECT_EQ(in.Report, path("temp/" + rtl::ExtractFileName(rtl::ChangeFileExt(in.Output, ".rpt"))));

  // Policy, updated input: the file that starts the run first (period 2), then periods 3 and 4.
  TFusilorInput pol;
  MakeAll(2, 3, "cho");
  ASSERT_TRUE(FusilorStoredInput(2, 3, "cho", pol)) << pol.Missing;
  EXPECT_EQ(pol.Lines[6], "3");
  EXPECT_EQ(pol.Lines[7],
            simdet::GetUserFileName(R(), 3, 3, 2, true, state.FirstYearInputFilesListBox, false, 3));
  EXPECT_EQ(pol.Lines[8], "year2006");
  EXPECT_EQ(pol.Lines[9], simdet::GetUpdatedFileName(R(), 3, 3, 2, false));
  EXPECT_EQ(pol.Lines[10], "year2007");
  // Lagged input: the updated files of periods 3 and 4, no starting data.
  TFusilorInput lag;
  MakeAll(3, 3, "aho");
  ASSERT_TRUE(FusilorStoredInput(3, 3, "aho", lag));
  EXPECT_EQ(lag.Lines[6], "2");
  EXPECT_EQ(lag.Lines[7], simdet::GetUpdatedFileName(R(), 3, 3, 3, false));
}

TEST_F(CombineJobTest, RunsTheCombiningProgramAndShowsItsOutput) {
  const std::string prog = path("prog/fusilora");
  std::filesystem::copy_file(KX_STANDIN, prog);
  ::chmod(prog.c_str(), 0755);
  resultsPage.YearsSimType = 1;
  resultsPage.FileIndex = 2;    // OUT (Solution file, Log file, OUT, ...)
  resultsPage.PeriodIndex = 5;  // after the base entry and four periods
  SetupResultsPageState();
  ASSERT_EQ(resultsPage.PeriodList[5], "All AHO");
  // One period file missing: no run, the stored input left as far as it got.
  TFusilorInput in;
  MakeAll(1, 1, "aho");
  ASSERT_TRUE(FusilorStoredInput(1, 1, "aho", in));
  const std::string third = kxsysutils::MakeFullPathName(R().SimDir, in.Lines[11]);
  std::filesystem::remove(third);
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  YearsViewButtonClickProcedure1("view");
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(seam->Shown()[0].Text, "Sorry, cannot run FUSILOR since file \r\n  " + third + "\r\ndoes not exist.");
  EXPECT_EQ(seam->Shown()[1].Text, "Sorry. Doing FUSILOR job failed.");
  EXPECT_EQ(app_test::ReadFile(in.Sti).find(in.Lines[11]), std::string::npos);
  EXPECT_TRUE(state.LauncherCalls.empty());
  // With every file: the program runs and its output opens in the viewer.
  app_test::WriteFile(third, "data\n");
  YearsViewButtonClickProcedure1("view");
  ASSERT_EQ(state.LauncherCalls.size(), 1u);
  EXPECT_EQ(state.LauncherCalls[0], "LaunchLumivar(" + in.Output + ")");
  const std::string out = app_test::ReadFile(in.Output);
  EXPECT_EQ(out.rfind("combined aho\nyr_2004_2005 ", 0), 0u) << out;
  EXPECT_EQ(seam->Shown().size(), 2u);
}

}  // namespace
