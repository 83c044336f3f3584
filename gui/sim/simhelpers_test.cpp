#include "gui/sim/simhelpers.h"

#include "gui/engine/jobmodel.h"
#include "gui/main/app_test_support.h"

namespace {

using namespace simdet;

class SimHelpersTest : public app_test::AppTest {};

TEST_F(SimHelpersTest, DataFileLines) {
  EXPECT_EQ(CreateOutputFileInfo(" file fid ", " /d/fid.har ", " base "), "file fid = /d/fid.har ; ! base");
  EXPECT_EQ(CreateOutputFileInfo("FID", "/d/my fid.har", "! said"), "File FID = \"/d/my fid.har\" ; ! said");
  EXPECT_EQ(CreateOutputFileInfo("FID", "a.har", ""), "File FID = a.har ; ");
  std::string l, f, c;
  ExtractOutputFileInfo("File FID = \"/d/my fid.har\" ; ! base data", l, f, c);
  EXPECT_EQ(l, "File FID");
  EXPECT_EQ(f, "/d/my fid.har");
  EXPECT_EQ(c, "base data");
  ExtractOutputFileInfo("File FID = x.har ! no semicolon", l, f, c);
  EXPECT_EQ(f, "x.har ! no semicolon");
  EXPECT_EQ(c, "");
  ExtractOutputFileInfo("no equals ; ! x", l, f, c);
  EXPECT_EQ(l + f + c, "");
  // A record goes to its text and back whole, whatever separators of the
  // text its file or comment holds; the word "File" is not the name's.
  const TFirstPeriodFile records[] = {{"FID", "/d/fid.har", "base data"},   {"FID", "/d/my fid.har", ""},
                                      {"FID", "/d/fid;98.har", "a; b = c"}, {"FID", "/d/my fid;98.har", "x ! y"},
                                      {"FID", "/d/a=b!c.har", "! said"},    {"T W O", "??", ""}};
  for (const TFirstPeriodFile& r : records) {
    SCOPED_TRACE(r.FileName);
    const TFirstPeriodFile back = ParseFirstPeriodFileText(FirstPeriodFileText(r));
    EXPECT_EQ(back.LogicalName, r.LogicalName);
    EXPECT_EQ(back.FileName, r.FileName);
    EXPECT_EQ(FirstPeriodFileText(back), FirstPeriodFileText(r));
  }
  EXPECT_EQ(FirstPeriodFileText({"FID", "/d/fid;98.har", ""}), "File FID = \"/d/fid;98.har\" ; ");
  EXPECT_EQ(ParseFirstPeriodFileText(" file  PARAMS = \"/d/p;q.har\" ; ! c").LogicalName, "PARAMS");
  EXPECT_EQ(ParseFirstPeriodFileText("File FID = \"/d/p;q.har\" ; ! c").Comment, "c");
}

TEST_F(SimHelpersTest, SimDetailsNamesAndLookUps) {
  EXPECT_EQ(GetOfferDS1Name("demo", R().SimName, R().DravolinFileNames, "/w", false), "/w/demo-BS1B-BR1R-PL1P.ds1");
  EXPECT_EQ(GetOfferDS1Name("demo", R().SimName, R().DravolinFileNames, "/w", true), "/w/demo-BS1B-PL1P.ds1");
  EXPECT_EQ(GetSimDescriptionFileName("demo", R().SimName, R().DravolinFileNames, "/w", false),
            "/w/demo-BS1B-BR1R-PL1P.ds0");
  EXPECT_EQ(GetRunRecordDynamicSimFileName("demo", R(), 2, false), R().SimDir + "/demo-BS1B-BR1R.ds4");
  EXPECT_EQ(GetRunRecordDynamicSimFileName("demo", R(), 1, false), R().SimDir + "/demo-BS1B.ds3");
  const std::string ini = path("work/x.ds1");
  app_test::WriteFile(ini, "[Environment]\r\nModel Name=demo\r\nRerun FC with Dev=NO\r\n[Other]\r\n");
  EXPECT_EQ(GetModelNameFromIni(ini), "demo");
  EXPECT_TRUE(GetDoNotRerunBaseWithPolClosuresValue(ini, ""));
  EXPECT_FALSE(GetDoNotRerunBaseWithPolClosuresValue(ini, "Other"));
  EXPECT_FALSE(GetDoNotRerunBaseWithPolClosuresValue(path("none.ini"), ""));
  EXPECT_TRUE(WriteUserDSName("/w/a.ds1", ini).OK);
  kxinifiles::CloseMemIniCache();
  EXPECT_NE(app_test::ReadFile(ini).find("User DS name=/w/a.ds1"), std::string::npos);

  kestypes::TSLMethod main, alt, m;
  kestypes::TAutoAccMethod ma, aa, a;
  alt.soltype = 2;
  R().UseAlternativeSLMethodInYear[2] = true;
  GetSLAutoAccMethodForSim(2, R(), main, alt, ma, aa, m, a);
  EXPECT_EQ(m.soltype, 3);  // not in use
  R().AlternativeSLMethodInUse = true;
  GetSLAutoAccMethodForSim(2, R(), main, alt, ma, aa, m, a);
  EXPECT_EQ(m.soltype, 2);
  GetSLAutoAccMethodForSim(1, R(), main, alt, ma, aa, m, a);
  EXPECT_EQ(m.soltype, 3);
}

TEST_F(SimHelpersTest, ColumnKeywordChecksAndFileComparison) {
  app_test::WriteFile(path("work/run98.CLS"), "exogenous a;\n");
  app_test::WriteFile(path("work/run99.CLS"), "shock a = 1;\n");
  app_test::WriteFile(path("work/run98.BSH"), "swap a = b;\n");
  EXPECT_TRUE(CheckKeyWordsSeveralClosureShocksFiles(R(), 2, 1, 2, true, 7017, 7018));
  EXPECT_TRUE(CheckKeyWordsSeveralClosureShocksFiles(R(), 1, 3, 2, true, 7017, 7018));
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckKeyWordsSeveralClosureShocksFiles(R(), 1, 1, 2, true, 7017, 7018));
  ASSERT_EQ(seam->Shown().size(), 2u);  // every file is checked
  EXPECT_NE(Dialog(0).Text.find("\"swap\" must not be in shocks file"), std::string::npos);
  EXPECT_NE(Dialog(1).Text.find("\"shock\" must not be in closure file"), std::string::npos);

  app_test::WriteFile(path("src/a.txt"), "same");
  app_test::WriteFile(path("copy/a.txt"), "same");
  app_test::WriteFile(path("src/b.txt"), "one");
  app_test::WriteFile(path("copy/b.txt"), "two");
  std::string msg;
  EXPECT_TRUE(CompareFilesZipList({"a.txt"}, path("copy"), path("src"), msg));
  EXPECT_FALSE(CompareFilesZipList({"a.txt", "b.txt"}, path("copy"), path("src"), msg));
  EXPECT_EQ(msg, "Orig file:\r\n" + path("src/b.txt") + "\r\ndiffers from Copy file:\r\n" + path("copy/b.txt") +
                     "\r\n[CompareOneFile] [CompareFilesZipList]");
  EXPECT_FALSE(CompareOneFile("c.txt", path("copy"), path("src"), msg));
  EXPECT_EQ(msg, "Missing Orig file: " + path("src/c.txt") + "\r\n[CompareOneFile]");
}

TEST_F(SimHelpersTest, ShortNamesOfDataAndClosureFiles) {
  SetCMFbitsExist(R());
  app_test::WriteFile(path("work/run98.CLS"), "exogenous a;\ntake environment file Base.har;\n");
  app_test::WriteFile(path("elsewhere/base.HAR.en4"), "x");
  dravol::state.FirstYearInputFilesListBox = {TFirstPeriodFile{"FID", path("elsewhere/BASE.har.EN4"), ""}};
  EXPECT_TRUE(CheckShortNamesDataCMFBits(true) == false);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckShortNamesDataCMFBits(false));
  EXPECT_EQ(Dialog(0).Text, "File with short name \"Base.har.en4\" is used\r\n as a data file (Model/Data page)\r\n"
                            "and in file run98.CLS on the Closure/Shocks page.\r\nSorry, but this is not allowed.\r\n"
                            "Please change this.");
  dravol::state.FirstYearInputFilesListBox = {TFirstPeriodFile{"FID", path("elsewhere/fid.har"), ""}};
  EXPECT_TRUE(CheckShortNamesDataCMFBits(false));
}

TEST_F(SimHelpersTest, PageChangesGoThroughTheCheck) {
  dravol::state.ActivePage = 1;
  ChangeToPage(3);
  EXPECT_EQ(dravol::state.ActivePage, 3);
  ChangeToPage(3);
  EXPECT_EQ(dravol::state.ActivePage, 3);
  EXPECT_EQ(dravol::Recorder().Calls,
            (std::vector<std::string>{"TabbedNotebook1Changing(3)", "ShowPage(3)", "TabbedNotebook1Changing(2)",
                                      "ShowPage(2)", "TabbedNotebook1Changing(3)", "ShowPage(3)"}));
}

TEST_F(SimHelpersTest, BotJobDoneInThisRun) {
  std::int64_t t = 0;
  ASSERT_TRUE(runeng::FileTimeFromString("-1 7", t));
  EXPECT_EQ(t, (std::int64_t{7} << 32) | 0xffffffffLL);
  EXPECT_FALSE(runeng::FileTimeFromString("x", t));
  app_test::WriteFile(path("keep/rbase.ini"), "[1999]\r\nBot job finished ok=100 5\r\n");
  runeng::engine.BigJobDetails.BeginDateTime = (std::int64_t{5} << 32) | 100;
  EXPECT_TRUE(runeng::ThisBotJobDoneThisRun(2));
  runeng::engine.BigJobDetails.BeginDateTime += 1;
  EXPECT_FALSE(runeng::ThisBotJobDoneThisRun(2));
  EXPECT_FALSE(runeng::ThisBotJobDoneThisRun(1));  // no key
  dravol::UpdateRerunBaseWithPolClosures(true);
  EXPECT_FALSE(runeng::ThisBotJobDoneThisRun(2));  // the Policy's record
}

}  // namespace
