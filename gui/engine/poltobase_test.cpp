#include "gui/engine/poltobase.h"

#include <filesystem>

#include "gui/engine/jobcheck.h"
#include "gui/engine/runrec.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/sim/solmdlg.h"
#include "gui/state/datafiles.h"
#include "gui/state/jobtable.h"

namespace fs = std::filesystem;

namespace {

using namespace simdet;
using app_test::ReadFile;
using app_test::WriteFile;

// The run records and Solution files of a finished job, in the order a job
// makes them: the Base of each period, then from the Policy's first period
// P on the BOT job, the Rerun and the Policy of the period. A Policy that never
// finished stops at its period Failed.
void RecordFinishedJob(int P, int Failed = 0) {
  simdet::TSimRecord& R = dravol::SimRec();
  // The model's information file, which every job records and the check of
  // where to start compares.
  if (simdet::model.MinDinInfo.MinFileName.empty()) {
    simdet::model.MinDinInfo.MinFileName = R.SimDir + "/model.min";
    WriteFile(simdet::model.MinDinInfo.MinFileName, "model information\r\n");
  }
  kestypes::TSLMethod method;
  kestypes::TAutoAccMethod acc;
  runeng::engine.PolStartYearNo = P;  // as the job had it when it recorded its periods
  solmdlg::SetGragg(solmdlg::state.MainSLMethod);
  method = solmdlg::state.MainSLMethod;  // the method the check of where to start expects
  auto sim = [&](int t, int k) {
    WriteFile(GetSolutionFileName(R, k, t, false), "solution");
    ASSERT_TRUE(runeng::StoreOneYearRunIni(t, k, runeng::kSimJob, method, acc, false, nullptr, ""));
  };
  for (int k = 1; k <= R.NumYear; ++k) {
    sim(1, k);
    if (k < P) continue;
    ASSERT_TRUE(runeng::StoreOneYearRunIni(runeng::BotJobIniSimTypeFn(), k, runeng::kBotJob, method, acc, false,
                                           nullptr, ""));
    if (k == Failed) break;
    sim(2, k);  // the Rerun's record holds what the Policy's inputs are checked against
    sim(3, k);
  }
}

// The names in the working folder.
std::vector<std::string> Listing(const std::string& Dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PolToBaseTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 3;
    R().StartDataYear = 2000;
    for (int i = 1; i <= 3; ++i) R().LengthPeriods[i] = 1;
    CalcDataYearForPeriod(R());
  }
};

TEST_F(PolToBaseTest, StemChoice) {
  bool all = false;
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL1ZB");
  EXPECT_FALSE(all);
  WriteFile(R().SimDir + "/PL1ZB2002.CLS", "x");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL11B");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 1, all), "PL1ZB") << "only the range counts";
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".BSH", 1, 3, all), "PL1ZB") << "only the suffix counts";
  for (int j = 1; j <= 9; ++j) WriteFile(R().SimDir + "/PL1" + std::to_string(j) + "B2001.cls", "x");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL10B");
  for (int j = 10; j <= 99; ++j) WriteFile(R().SimDir + "/PL" + std::to_string(j) + "B2003.CLS", "x");
  EXPECT_EQ(ChoosePolToBaseStem(R(), "PL1", ".CLS", 1, 3, all), "PL1ZB");
  EXPECT_TRUE(all);
  EXPECT_EQ(ChoosePolToBaseStem(R(), "P", ".CLS", 1, 3, all), "PZZZB");
}

TEST_F(PolToBaseTest, MergedPeriodFileWithItsCommentLines) {
  const std::string w = R().SimDir;
  WriteFile(w + "/COMMON.CLS", "exogenous a;\r\nexogenous\tb;\r\n");
  WriteFile(w + "/P2001.CLS", "swap c = d;\n");
  WriteFile(w + "/bot2001", "shock x = 1;\r\n");
  std::string err;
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
  EXPECT_FALSE(WriteMergedPeriodFile(w + "/X.CLS", {{TMergePieceKind::BotFile, "b", w + "/missing", 2002}}, err));
  EXPECT_FALSE(std::filesystem::exists(w + "/X.CLS"));
  EXPECT_EQ(MergePieceBegin({TMergePieceKind::CommonBaseShocks, "C.BSH", "", 0}), "! Begin old Common Base Shocks file: C.BSH");
  EXPECT_EQ(MergePieceEnd({TMergePieceKind::PeriodBaseShocks, "B.BSH", "", 1999}),
            "! End old year-specific Base Shocks file (year 1999): B.BSH");
}

}  // namespace

namespace {

// The whole procedure on a finished simulation of three periods with policy
// shocks from period 2: a common Base closure, year-specific and common
// Policy shocks, the BOT files of periods 2 and 3.
class PolToBaseProcedureTest : public PolToBaseTest {
 protected:
  void SetUp() override {
    PolToBaseTest::SetUp();
    w = R().SimDir;
    dravol::state.BatchMode = true;  // the outcome goes to the batch run's end
    simdet::model.ModelName = "vosk";
    simdet::model.ModelFileName = dir + "/model/vosk";
    runeng::SetUpKeepRunInfo(dir + "/keep", dravol::state.KeepRunInfo);
    for (int u = 1; u <= R().NumUserFiles; ++u) R().UserFileDetails[u].InputUsage[3] = 3;
    // The first period's data files are files, as a job has them: the check
    // of where to start compares each with its record, and a name left
    // empty would stand for the working folder, whose time moves as files
    // are made in it.
    std::vector<std::string> firsts;
    for (int u = 1; u <= R().NumUserFiles; ++u) {
      const std::string file = w + "/first-" + std::to_string(u) + ".har";
      WriteFile(file, "data");
      firsts.push_back("file " + R().UserFileDetails[u].LogicalName + " = " + file + " ;");
    }
    dravol::state.FirstYearInputFilesListBox = simdet::ParseFirstPeriodFileTexts(firsts);
    auto& c = R().CMFbits;
    c[0][1] = "COMBAS";
    c[1][1] = "RUN01";
    c[2][1] = c[3][1] = "?";
    c[0][2] = "";
    c[1][2] = "SH01";
    c[2][3] = c[3][3] = "PCL";
    c[0][3] = "";
    c[0][4] = "COMPOL";
    c[1][4] = "";
    c[2][4] = "MVE";
    c[3][4] = "?";
    c[-1][4] = "CMFPOL";
    UpdateCMFBitsFileNames(R());  // the table keeps its cells in upper case
    WriteFile(w + "/COMBAS.CLS", "exogenous a;\r\n");
    WriteFile(w + "/run01.cls", "swap b = c;\r\n");
    WriteFile(w + "/COMPOL.PSH", "shock p = 1;\r\n");
    WriteFile(w + "/MVE.PSH", "shock m = 2;\r\n");
    for (int k = 2; k <= 3; ++k) {
      const std::string sol = InWork(GetSolFileForPolicyShocksName(R(), k, false));
      WriteFile(InWork(GetBotFileName(R(), k, false)), "shock y = 3;\r\n\"" + sol + "\"\r\n");
    }
    RecordFinishedJob(2);
  }
  std::string InWork(const std::string& name) const { return name[0] == '/' ? name : w + "/" + name; }
  std::string LastCall() const {
    const auto& calls = dravol::Recorder().Calls;
    return calls.empty() ? "" : calls.back();
  }
  std::string w;
};

TEST_F(PolToBaseProcedureTest, PolicyBecomesTheBase) {
  const std::string sol2 = std::filesystem::path(GetSolFileForPolicyShocksName(R(), 2, false)).filename().string();
  std::string outcome;
  ASSERT_TRUE(PolicyToBaseProcedure("", outcome)) << outcome;
  EXPECT_EQ(R().SimName[1], "PL1");
  const auto& c = R().CMFbits;
  // Closures: the period before the policy merged with the common file, the
  // policy periods take the Policy closures; no common Base closure.
  EXPECT_EQ(c[1][1], "PL1ZB2001");
  EXPECT_EQ(c[2][1], "PCL");
  EXPECT_EQ(c[3][1], "PCL");
  EXPECT_EQ(c[0][1], "");
  const std::string cls = ReadFile(w + "/PL1ZB2001.CLS");
  EXPECT_NE(cls.find("! Begin old Common Base Closure file: COMBAS.CLS\r\nexogenous a;\r\n"), std::string::npos) << cls;
  EXPECT_NE(cls.find("! Begin old year-specific Base Closure file (year 2001): RUN01.CLS\r\nswap b = c;\r\n"),
            std::string::npos)
      << cls;
  // Shocks: the BOT file (its Solution file named without folder), the
  // common and the year-specific Policy shocks.
  EXPECT_EQ(c[1][2], "SH01");
  EXPECT_EQ(c[2][2], "PL1ZB2002");
  EXPECT_EQ(c[3][2], "PL1ZB2003");
  EXPECT_EQ(c[0][2], "");
  const std::string bsh = ReadFile(w + "/PL1ZB2002.BSH");
  EXPECT_NE(bsh.find("! Begin old BOT file (year 2002)\r\nshock y = 3;\r\n" + sol2 + "\r\n! End old BOT file (year 2002)"),
            std::string::npos)
      << bsh;
  EXPECT_NE(bsh.find("! Begin old Common Policy Shocks file: COMPOL.PSH\r\nshock p = 1;\r\n"), std::string::npos);
  EXPECT_NE(bsh.find("! Begin old year-specific Policy Shocks file (year 2002): MVE.PSH\r\nshock m = 2;\r\n"),
            std::string::npos);
  EXPECT_EQ(ReadFile(w + "/PL1ZB2003.BSH").find("year-specific Policy Shocks"), std::string::npos);
  EXPECT_EQ(c[-1][1], "CMFPOL");
  // The new sim details, their description and the Base run record.
  const std::string ds1 = GetOfferDS1Name("vosk", R().SimName, R().DravolinFileNames, w, false);
  EXPECT_TRUE(std::filesystem::exists(ds1)) << ds1;
  EXPECT_EQ(outcome, ds1);
  const std::string desc =
      ReadFile(GetSimDescriptionFileName("vosk", R().SimName, R().DravolinFileNames, w, false));
  EXPECT_EQ(desc.rfind("Simulation Description for Sim Names:\r\n   Base: PL1   Rerun: BR1   Policy: PL1\r\n", 0), 0u)
      << desc;
  EXPECT_NE(desc.find("The starting simulation had Sim Names:\r\nBase: BS1   Rerun: BR1   Policy: PL1\r\n \r\n"),
            std::string::npos)
      << desc;
  const std::string base = ReadFile(dir + "/keep/base.ini");
  EXPECT_NE(base.find("Sim name=PL1"), std::string::npos) << base;
  EXPECT_NE(base.find("ss job finished ok="), std::string::npos);
}

// Every refusal comes before anything is written: a missing BOT file of a
// later period, a Policy that reads data the Base updates, a Policy that
// failed in a later period or never ran, a Solution file that is not the
// one its record holds, and the batch run's own reason.
TEST_F(PolToBaseProcedureTest, ARefusalChangesAndLeavesNothing) {
  const std::string bot3 = InWork(GetBotFileName(R(), 3, false));
  const std::string shocks2 = R().CMFbits[2][2];
  const std::string base = ReadFile(dir + "/keep/base.ini");
  const std::vector<std::string> before = Listing(w);
  auto unchanged = [&](const std::string& Case) {
    EXPECT_EQ(R().SimName[1], "BS1") << Case;
    EXPECT_EQ(R().CMFbits[2][2], shocks2) << Case;
    EXPECT_EQ(Listing(w), before) << Case;
    EXPECT_EQ(ReadFile(dir + "/keep/base.ini"), base) << Case;
  };
  std::string outcome;
  const std::string bot3text = ReadFile(bot3);
  std::filesystem::remove(bot3);
  const std::vector<std::string> noBot = Listing(w);
  EXPECT_FALSE(PolicyToBaseProcedure("", outcome));
  EXPECT_EQ(outcome, "BOT file \r\n" + bot3 + "\r\ndoes not exist.");
  EXPECT_EQ(Listing(w), noBot) << "the merged closure of period 1 is not left behind";
  WriteFile(bot3, bot3text);
  unchanged("a missing BOT file");

  R().UserFileDetails[1].InputUsage[3] = 1;
  EXPECT_FALSE(PolicyToBaseProcedure("", outcome));
  EXPECT_EQ(outcome.rfind("Sorry, cannot make policy the base because", 0), 0u) << outcome;
  EXPECT_NE(outcome.find("\r\n" + R().UserFileDetails[1].LogicalName + " "), std::string::npos);
  R().UserFileDetails[1].InputUsage[3] = 3;
  unchanged("updated data read");

  EXPECT_FALSE(PolicyToBaseProcedure("The job is another folder's.", outcome));
  EXPECT_EQ(outcome, "The job is another folder's.");
  unchanged("the batch run's reason");

  const std::string sol3 = GetSolutionFileName(R(), 3, 3, false);
  const std::string tail =
      "\r\nMaking the Policy the Base takes a Policy that has finished every period: run the job to its end first.";
  std::filesystem::remove(sol3);
  const std::vector<std::string> noSol = Listing(w);
  EXPECT_FALSE(PolicyToBaseProcedure("", outcome));
  EXPECT_EQ(outcome, "Cannot make the Policy the Base: the Solution file of the simulation for year 2003 (period "
                     "number 3) of the Policy\r\n   " + sol3 + "\r\ndoes not exist." + tail);
  EXPECT_EQ(Listing(w), noSol);
  WriteFile(sol3, "another solution");
  EXPECT_FALSE(PolicyToBaseProcedure("", outcome));
  EXPECT_NE(outcome.find(sol3 + "\r\nis not the one that simulation made (the run record " +
                         RunIniFileName(dravol::state.KeepRunInfo, 3) + " holds another)."),
            std::string::npos)
      << outcome;
  unchanged("a Solution file not the record's");

  // Without Policy shocks the Policy has no period of its own.
  const auto cells = R().CMFbits;
  for (int k = 1; k <= 3; ++k) R().CMFbits[k][4] = "";
  EXPECT_FALSE(PolicyToBaseProcedure("", outcome));
  EXPECT_EQ(outcome.rfind("Cannot make the Policy the Base: the Policy has no period of its own", 0), 0u) << outcome;
  R().CMFbits = cells;
  unchanged("no Policy shocks");

  // The Policy failed in period 3, or never ran.
  for (const int failed : {3, 2}) {
    SCOPED_TRACE(failed);
    for (const char* f : {"/keep/base.ini", "/keep/rbase.ini", "/keep/pol.ini"}) std::filesystem::remove(dir + f);
    RecordFinishedJob(2, failed);
    const std::vector<std::string> now = Listing(w);
    const std::string record = ReadFile(dir + "/keep/base.ini");
    EXPECT_FALSE(PolicyToBaseProcedure("", outcome));
    const std::string year = std::to_string(2000 + failed);
    EXPECT_EQ(outcome.rfind("Cannot make the Policy the Base: the simulation for year " + year + " (period number " +
                                std::to_string(failed) + ") of the Policy has not finished.\r\n",
                            0),
              0u)
        << outcome;
    EXPECT_EQ(Listing(w), now);
    EXPECT_EQ(ReadFile(dir + "/keep/base.ini"), record);
    EXPECT_EQ(R().SimName[1], "BS1");
  }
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
    for (int row = 0; row <= 3; ++row)
      for (int col = 1; col <= 4; ++col) R().CMFbits[row][col] = cells[row][col];
    for (int col = 1; col <= 4; ++col) R().CMFbits[-1][col] = "";
    UpdateCMFBitsFileNames(R());
    for (int row = 0; row <= 3; ++row)
      for (int col = 1; col <= 4; ++col)
        if (!R().CMFbits[row][col].empty() && R().CMFbits[row][col] != "?")
          WriteFile(R().SimDir + "/" + R().CMFbitsFileName[row][col], "! " + R().CMFbits[row][col] + "\r\n");
    for (int k = 2; k <= 3; ++k) {
      const std::string sol = GetSolFileForPolicyShocksName(R(), k, false);
      WriteFile(R().SimDir + "/" + fs::path(GetBotFileName(R(), k, false)).filename().string(),
                "shock x = file\r\n  \"" + sol + "\"  \r\nbot " + std::to_string(k) + "\r\n");
    }
  }
  std::string Work(const std::string& n) { return R().SimDir + "/" + n; }
};

TEST_F(PolicyToBaseTest, PolicyFromThePeriodOneTakesTheCommonFilesAndChecksTheCopy) {
  R().CMFbits[1][4] = "PSH1";
  UpdateCMFBitsFileNames(R());
  WriteFile(Work("PSH1.PSH"), "! PSH1\r\n");
  WriteFile(Work(fs::path(GetBotFileName(R(), 1, false)).filename().string()), "bot 1\r\n");
  RecordFinishedJob(1);
  // The copy of the common policy shocks cannot be made (a folder stands
  // in the way): the procedure fails.
  fs::create_directories(Work("CPS.BSH"));
  const std::vector<std::string> before = Listing(R().SimDir);
  seam->Answer(wnd::mrOk);  // the failure
  PolicyToBaseProcedure();
  EXPECT_EQ(Dialog(0).Text.rfind("Sorry, problem converting Policy to Base.\r\nCannot copy " + Work("CPS.PSH"), 0), 0u);
  EXPECT_EQ(R().SimName[1], "BS1");
  EXPECT_EQ(Listing(R().SimDir), before) << "what the failed conversion made is gone";

  fs::remove(Work("CPS.BSH"));
  for (int i = 0; i < 3; ++i) seam->Answer(wnd::mrOk);
  PolicyToBaseProcedure();
  ASSERT_EQ(R().SimName[1], "PL1");
  EXPECT_EQ(R().CMFbits[0][1], "CPC");
  EXPECT_EQ(R().CMFbits[0][2], "CPS");
  EXPECT_EQ(R().CMFbits[1][1], "P1");
  EXPECT_EQ(R().CMFbits[3][1], "?");
  EXPECT_EQ(ReadFile(Work("CPS.BSH")), "! CPS\r\n");
  EXPECT_FALSE(fs::exists(Work("PL1ZB2001.CLS"))) << "no merged closures";
  EXPECT_TRUE(fs::exists(Work("PL1ZB2001.BSH")));
}

}  // namespace
