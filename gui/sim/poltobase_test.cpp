/*
 * These tests drive the turning of a policy simulation into the base on two levels. The stem
 * choice and the merge writer are called directly on small files, and PolicyToBaseProcedure is
 * then run whole against a working folder filled by the fixture. Both fixtures use three periods
 * of one year each, starting from 2000, so periods 1 to 3 are the years 2001 to 2003 seen in the
 * file names. Dialog answers are queued on the seam before each call, and Dialog(n) afterwards
 * gives the n-th window shown, counted from 0 across the calls of one test.
 */
#include "gui/sim/poltobase.h"

#include <filesystem>

#include "gui/engine/runrec.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"

namespace fs = std::filesystem;

namespace {

using namespace simdet;
using app_test::ReadFile;
using app_test::WriteFile;

class PolToBaseTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 3;
    R().StartDataYear = 2000;
    for (int i = 1; i <= 3; ++i) R().LengthPeriods[i] = 1;
    // Comes last because the years follow from the fields above: 2000 plus one year per period
    // gives 2001, 2002 and 2003.
    CalcDataYearForPeriod(R());
  }
};

// Walks through the candidates in their order by taking them one after another: PL1ZB, then PL11B
// to PL19B, then the two-digit run up to PL99B. The files stay in place, so each expectation
// builds on those before it.
TEST_F(PolToBaseTest, StemChoice) {
  bool all = false;
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL1ZB");
  EXPECT_FALSE(all);
  // One taken year within the range is enough to drop a stem: 2002 lies in periods 1 to 3, so
  // PL1ZB gives way to PL11B.
  WriteFile(R().SimDir + "/PL1ZB2002.CLS", "x");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL11B");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 1, all), "PL1ZB") << "only the range counts";
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".BSH", 1, 3, all), "PL1ZB") << "only the suffix counts";
  // The lower-case suffix shows that a file counts whatever the case of its suffix. With PL11B to
  // PL19B taken in 2001, the next candidate is PL10B.
  for (int j = 1; j <= 9; ++j) WriteFile(R().SimDir + "/PL1" + std::to_string(j) + "B2001.cls", "x");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL10B");
  // Now each candidate has a file in one of the three years. The choice falls back to the first
  // stem although PL1ZB2002.CLS exists, and the flag tells the caller that the name is not free.
  for (int j = 10; j <= 99; ++j) WriteFile(R().SimDir + "/PL" + std::to_string(j) + "B2003.CLS", "x");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL1ZB");
  EXPECT_TRUE(all);
  // A simulation name shorter than three letters is filled up with Z, so the stem keeps its five
  // characters: P becomes PZZ, then Z and B follow.
  EXPECT_EQ(ChoosePolToBaseStem(R(), "P", ".CLS", 1, 3, all), "PZZZB");
}

// Pins the merged file byte for byte: pieces in the order given, each after a line with one blank.
// A tab in a piece becomes a blank and a bare line feed becomes CR LF, as the first two inputs
// show.
TEST_F(PolToBaseTest, MergedPeriodFileWithItsCommentLines) {
  const std::string w = R().SimDir;
  WriteFile(w + "/COMMON.CLS", "exogenous a;\r\nexogenous\tb;\r\n");
  WriteFile(w + "/P2001.CLS", "swap c = d;\n");
  WriteFile(w + "/bot2001", "shock x = 1;\r\n");
  std::string err;
  // The last number of a piece is its year. Common files have none, so they pass 0 and their
  // marker lines show no year, while the BOT marker shows the year but no file name.
  ASSERT_TRUE(WriteMergedPeriodFile(
      w + "/PL1ZB2001.CLS",
      {{TMergePieceKind::CommonPolicyClosure, "COMMON.CLS", w + "/COMMON.CLS", 0},
       {TMergePieceKind::PeriodPolicyClosure, "P2001.CLS", w + "/P2001.CLS", 2001},
       {TMergePieceKind::BotFile, "bot2001", w + "/bot2001", 2001}},
      err))
      << err;
  EXPECT_EQ(ReadFile(w + "/PL1ZB2001.CLS"),
            "! Created when converting Policy to Base.\r\n"
            " \r\n! Begin old Common Policy Closure file: COMMON.CLS\r\nexogenous a;\r\nexogenous b;\r\n"
            "! End old Common Policy Closure file: COMMON.CLS\r\n"
            " \r\n! Begin old year-specific Policy Closure file (year 2001): P2001.CLS\r\nswap c = d;\r\n"
            "! End old year-specific Policy Closure file (year 2001): P2001.CLS\r\n"
            " \r\n! Begin old BOT file (year 2001)\r\nshock x = 1;\r\n! End old BOT file (year 2001)\r\n");
  // A piece that cannot be read fails the whole merge, and no half-written target may stay behind.
  EXPECT_FALSE(WriteMergedPeriodFile(w + "/X.CLS", {{TMergePieceKind::BotFile, "b", w + "/missing", 2002}}, err));
  EXPECT_FALSE(std::filesystem::exists(w + "/X.CLS"));
  // The markers come from the kind, name and year alone, so the path may be empty here.
  EXPECT_EQ(MergePieceBegin({TMergePieceKind::CommonBaseShocks, "C.BSH", "", 0}), "! Begin old Common Base Shocks file: C.BSH");
  EXPECT_EQ(MergePieceEnd({TMergePieceKind::PeriodBaseShocks, "B.BSH", "", 1999}),
            "! End old year-specific Base Shocks file (year 1999): B.BSH");
}

}  // namespace

namespace {

using namespace simdet;
using app_test::ReadFile;
using app_test::WriteFile;

class PolicyToBaseTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    simdet::model.ModelFileName = path("mdl/vosk");
    simdet::model.ModelName = "vosk";
    runeng::SetUpKeepRunInfo(dravol::state.KeepFolder, dravol::state.KeepRunInfo);
    // Has to run before the assignments below, since defaults set later would overwrite them.
    SetSimRecordDefault(R(), R().SimDir, false);
    R().NumYear = 3;
    R().StartDataYear = 2000;
    for (int i = 1; i <= 3; ++i) R().LengthPeriods[i] = 1;
    CalcDataYearForPeriod(R());
    CalcStringDescForPeriod(R());
    R().SimName[1] = "BS1";
    R().SimName[2] = "RR1";
    R().SimName[3] = "PL1";
    R().NumUserFiles = 0;
    // Commons: base and policy closures, policy shocks; the policy starts in period 2.
    const char* cells[5][5] = {{"", "CBC", "", "CPC", "CPS"},
                               {"", "B1", "BSH1", "P1", ""},
                               {"", "B2", "BSH2", "P2", "PSH2"},
                               {"", "B3", "BSH3", "?", "?"},
                               {"", "", "", "", ""}};
    // Row 0 holds the common files and rows 1 to 3 the periods. Columns 1 to 4 are base closure,
    // base shocks, policy closure and policy shocks.
    for (int row = 0; row <= 3; ++row)
      for (int col = 1; col <= 4; ++col) R().CMFbits[row][col] = cells[row][col];
    for (int col = 1; col <= 4; ++col) R().CMFbits[-1][col] = "";
    // Turns the cells into file names with suffixes; the loop below writes its files under these
    // names, so it cannot come first.
    UpdateCMFBitsFileNames(R());
    // Each file holds just its own cell's name, so a merged file shows which pieces went into it.
    // Blank and "?" cells stand for no file of their own.
    for (int row = 0; row <= 3; ++row)
      for (int col = 1; col <= 4; ++col)
        if (!R().CMFbits[row][col].empty() && R().CMFbits[row][col] != "?")
          WriteFile(R().SimDir + "/" + R().CMFbitsFileName[row][col], "! " + R().CMFbits[row][col] + "\r\n");
    // Only the policy periods 2 and 3 get a BOT file. The quotes, blanks and full path around the
    // solution file let the tests see that line being shortened.
    for (int k = 2; k <= 3; ++k) {
      const std::string sol = GetSolFileForPolicyShocksName(R(), k, false);
      WriteFile(R().SimDir + "/" + fs::path(GetBotFileName(R(), k, false)).filename().string(),
                "shock x = file\r\n  \"" + sol + "\"  \r\nbot " + std::to_string(k) + "\r\n");
    }
  }
  std::string Work(const std::string& n) { return R().SimDir + "/" + n; }
};

TEST_F(PolicyToBaseTest, PolicyBecomesTheBaseWithMergedFiles) {
  WriteFile(Work("PL1ZB2002.CLS"), "taken");  // so the closure stem is the next one
  const std::string sol = fs::path(GetSolFileForPolicyShocksName(R(), 2, false)).filename().string();
  for (int i = 0; i < 3; ++i) seam->Answer(wnd::mrOk);
  ASSERT_TRUE(PolicyToBaseProcedure());
  EXPECT_EQ(R().SimName[1], "PL1");
  EXPECT_EQ(R().SimName[3], "PL1");
  // Closures: periods before the policy merged from the common base closure,
  // policy periods merged from the common policy closure ("?" takes its name).
  EXPECT_EQ(R().CMFbits[1][1], "PL11B2001");
  EXPECT_EQ(R().CMFbits[2][1], "PL11B2002");
  // Period 3 has "?" as policy closure, so there is nothing to merge and the cell names the common
  // policy closure itself.
  EXPECT_EQ(R().CMFbits[3][1], "CPC");
  EXPECT_EQ(R().CMFbits[0][1], "");
  EXPECT_EQ(ReadFile(Work("PL11B2001.CLS")),
            "! Created when converting Policy to Base.\r\n \r\n! Begin old Common Base Closure file: CBC.CLS\r\n! CBC\r\n"
            "! End old Common Base Closure file: CBC.CLS\r\n \r\n"
            "! Begin old year-specific Base Closure file (year 2001): B1.CLS\r\n! B1\r\n"
            "! End old year-specific Base Closure file (year 2001): B1.CLS\r\n");
  // Shocks: period 1 keeps its own; policy periods get the BOT file (its
  // Solution-file line without folder), the common and the period's policy shocks.
  EXPECT_EQ(R().CMFbits[1][2], "BSH1");
  // The shocks get the stem PL1ZB while the closures got PL11B, because the taken file is a .CLS
  // and stems are chosen for each suffix separately.
  EXPECT_EQ(R().CMFbits[2][2], "PL1ZB2002");
  EXPECT_EQ(R().CMFbits[0][2], "");
  const std::string bsh = ReadFile(Work("PL1ZB2002.BSH"));
  EXPECT_NE(bsh.find("! Begin old BOT file (year 2002)\r\nshock x = file\r\n" + sol + "\r\nbot 2\r\n! End old BOT file (year 2002)\r\n"),
            std::string::npos);
  EXPECT_NE(bsh.find("! Begin old Common Policy Shocks file: CPS.PSH\r\n"), std::string::npos);
  EXPECT_NE(bsh.find("! Begin old year-specific Policy Shocks file (year 2002): "), std::string::npos);
  // The policy shocks cell of period 3 is "?", so its merged file has no year-specific part.
  EXPECT_EQ(ReadFile(Work("PL1ZB2003.BSH")).find("year-specific Policy Shocks"), std::string::npos);
  // The run record, the new sim details and their description.
  EXPECT_TRUE(fs::exists(path("temp/poltobase.ini")));
  EXPECT_EQ(ReadFile(runeng::RunIniFileName(dravol::state.KeepRunInfo, 1)), ReadFile(path("temp/poltobase.ini")));
  // Asked for after the conversion, because the offered name depends on the simulation names and
  // the base is now PL1.
  const std::string ds1 = GetOfferDS1Name("vosk", R().SimName, R().DravolinFileNames, R().SimDir, false);
  EXPECT_TRUE(fs::exists(ds1));
  const std::string ds0 = ReadFile(fs::path(ds1).replace_extension(".ds0").string());
  EXPECT_EQ(ds0.rfind("Simulation Description for Sim Names:\r\n   Base: PL1   Rerun: RR1   Policy: PL1\r\n", 0), 0u);
  EXPECT_NE(ds0.find("This was produced using \"Make Policy the Base\" under the File menu.\r\nThe starting simulation had "
                     "Sim Names:\r\nBase: BS1   Rerun: RR1   Policy: PL1\r\n \r\n"),
            std::string::npos);
  EXPECT_EQ(Dialog(2).Text, "Now you need to set up the new policy.");
}

TEST_F(PolicyToBaseTest, RefusalsAndFailuresLeaveTheRecord) {
  R().NumUserFiles = 1;
  R().UserFileDetails[1] = TUserFileRec{};
  R().UserFileDetails[1].LogicalName = "BASEDATA";
  R().UserFileDetails[1].LabellingInfo = "base data";
  // The last number decides: with 2 the file is listed and the conversion refused, while the 3 set
  // further down lets it go on to the BOT files.
  R().UserFileDetails[1].InputUsage = {1, 1, 1, 2};
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(PolicyToBaseProcedure());
  EXPECT_NE(Dialog(0).Text.find("Their logical names are listed below:\r\nBASEDATA base data\r\nThis behaviour is "
                                "specified in the DIN file.\r\n\r\nPlease click Help"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(Work("PL1ZB2002.BSH")));

  R().UserFileDetails[1].InputUsage = {1, 1, 1, 3};
  const std::string bot3 = Work(fs::path(GetBotFileName(R(), 3, false)).filename().string());
  // Period 2 still has its BOT file, so the failure comes from the last policy period and the
  // record must still be as it was.
  fs::remove(bot3);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(PolicyToBaseProcedure());
  EXPECT_EQ(Dialog(1).Text, "Sorry, problem converting Policy to Base.\r\nBOT file \r\n" + bot3 +
                                "\r\ndoes not exist.\r\nWe STRONGLY suggest you re-load old simulation details before "
                                "proceeding.");
  EXPECT_EQ(R().SimName[1], "BS1");
  EXPECT_EQ(R().CMFbits[2][2], "BSH2");
}

}  // namespace

namespace {

// With policy shocks in period 1 no period comes before the policy, so the policy closures move
// over as they are, "?" included, and the common policy shocks are copied as base shocks.
TEST_F(PolicyToBaseTest, PolicyFromThePeriodOneTakesTheCommonFilesAndChecksTheCopy) {
  R().CMFbits[1][4] = "PSH1";
  UpdateCMFBitsFileNames(R());
  WriteFile(Work("PSH1.PSH"), "! PSH1\r\n");
  WriteFile(Work(fs::path(GetBotFileName(R(), 1, false)).filename().string()), "bot 1\r\n");
  // The copy of the common policy shocks cannot be made: the procedure fails.
  fs::create_directories(Work("CPS.BSH"));
  // The folder named CPS.BSH counts as an existing target, which brings the overwrite warning, and
  // then makes the copy itself fail.
  seam->Answer(wnd::mrOk);  // the overwrite warning
  seam->Answer(wnd::mrOk);  // the failure
  EXPECT_FALSE(PolicyToBaseProcedure());
  EXPECT_EQ(Dialog(0).Text, "WARNING. About to overwrite Common Base Shocks file \r\n    " + Work("CPS.BSH") + "\r\nSORRY!!");
  EXPECT_EQ(Dialog(1).Text.rfind("Sorry, problem converting Policy to Base.\r\nCannot copy " + Work("CPS.PSH"), 0), 0u);
  // The record is untouched after the failure, which is what lets the second run below start from
  // the same simulation.
  EXPECT_EQ(R().SimName[1], "BS1");

  fs::remove(Work("CPS.BSH"));
  for (int i = 0; i < 3; ++i) seam->Answer(wnd::mrOk);
  ASSERT_TRUE(PolicyToBaseProcedure());
  EXPECT_EQ(R().CMFbits[0][1], "CPC");
  EXPECT_EQ(R().CMFbits[0][2], "CPS");
  EXPECT_EQ(R().CMFbits[1][1], "P1");
  EXPECT_EQ(R().CMFbits[3][1], "?");
  EXPECT_EQ(ReadFile(Work("CPS.BSH")), "! CPS\r\n");
  EXPECT_FALSE(fs::exists(Work("PL1ZB2001.CLS"))) << "no merged closures";
  // The shocks are still merged for each period, since the BOT file has to go in.
  EXPECT_TRUE(fs::exists(Work("PL1ZB2001.BSH")));
}

}  // namespace
