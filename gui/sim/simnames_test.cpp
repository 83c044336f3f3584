#include "gui/sim/simnames.h"

#include <functional>

#include "gui/main/app_test_support.h"
#include "gui/sim/simhelpers.h"
#include "gui/state/ssastate.h"

namespace {

using namespace simdet;

class SimNamesTest : public app_test::AppTest {
 protected:
  std::string W(const std::string& f) { return R().SimDir + "/" + f; }
};

// Every name of one sim with the defaults (first period ending 1998, a Base
// rerun), in long and in short form.
TEST_F(SimNamesTest, NamesOfOneSimAsATable) {
  const std::string job = path("job");
  struct Case {
    const char* what;
    std::function<std::string()> name;
    std::string want;
  };
  const std::vector<Case> longNames = {
      {"solution", [&] { return GetSolutionFileName(R(), 1, 3, false); }, W("bs1b-br1r-pl1p-1998.sl4")},
      {"log", [&] { return GetLogFileName(R(), 1, 3, false); }, W("bs1b-br1r-pl1p-1998.log")},
      {"cmf", [&] { return GetSimCMFFileName(R(), 1, 3, false); }, W("bs1b-br1r-pl1p-1998.cmf")},
      {"top", [&] { return GetSimTopFileName(R(), 1, 3, false); }, W("bs1b-br1r-pl1p-1998.top")},
      {"job log", [&] { return GetSimTempLogFileName(R(), 1, 3, false, job); }, job + "/bs1b-br1r-pl1p-1998sim.log"},
      {"job rpt", [&] { return GetSimTempRptFileName(R(), 1, 3, false, job); }, job + "/bs1b-br1r-pl1p-1998sim.rpt"},
      {"bot", [&] { return GetBotFileName(R(), 1, false); }, W("bs1b-br1r-1998.bot")},
      {"bot log", [&] { return GetBotJobLogFileName(R(), 1, false); }, W("bs1b-br1r-1998-bot.log")},
      {"bot, no rerun", [&] { return GetBotFileName(R(), 1, true); }, W("bs1b-pl1p-1998.bot")},
      {"policy shocks", [&] { return GetSolFileForPolicyShocksName(R(), 1, false); }, W("bs1b-br1r-1998.rsl")},
      {"updated FID", [&] { return GetUpdatedFileName(R(), 1, 1, 1, false); }, "fid-bs1b-1998.har"},
      {"not updated", [&] { return GetUpdatedFileName(R(), 1, 1, 2, false); }, "?notupd?"},
      {"closure", [&] { return ClosureFile(R(), 1, 3); }, "DEVMCA.CLS"},
      {"base shocks", [&] { return ShockFile(R(), 2, 1); }, "RUN99.BSH"},
      {"policy shocks from BOT", [&] { return ShockFile(R(), 2, 3); }, "bs1b1999.bot"},
      {"extra shocks", [&] { return ExtraShockFile(R(), 1, true); }, "MVEHTAR.PSH"},
      {"no extra shocks", [&] { return ExtraShockFile(R(), 3, true); }, ""},
      {"root", [&] { return OneSimFileRoot(R(), 1, 1); }, "BS198"},
  };
  for (const Case& c : longNames) EXPECT_EQ(c.name(), c.want) << c.what;

  R().DravolinFileNames.LongFileNames = false;
  const std::vector<Case> shortNames = {
      {"solution", [&] { return GetSolutionFileName(R(), 1, 1, false); }, W("bs1b1998.sl4")},
      {"job log", [&] { return GetSimTempLogFileName(R(), 1, 1, false, job); }, job + "/BS198sim.log"},
      {"updated FID", [&] { return GetUpdatedFileName(R(), 1, 1, 1, false); }, "fidbs198.har"},
      {"policy shocks", [&] { return GetSolFileForPolicyShocksName(R(), 1, false); }, W("bs1br198.rsl")},
      {"policy shocks, no rerun", [&] { return GetSolFileForPolicyShocksName(R(), 1, true); }, W("bs1pl198.rsl")},
  };
  for (const Case& c : shortNames) EXPECT_EQ(c.name(), c.want) << c.what;
}

TEST_F(SimNamesTest, StemsFollowTheNamingSettings) {
  EXPECT_EQ(LongFilePattern(R(), 1, 3, false), "BS1B-BR1R-PL1P-1998");
  EXPECT_EQ(LongFilePattern(R(), 1, 3, true), "BS1B-PL1P-1998");
  EXPECT_EQ(FilePattern(R(), kNoPeriod, 3), "PL1PYYYY");
  R().DravolinFileNames.SeparatorString = "_";
  EXPECT_EQ(LongFilePattern(R(), 1, 3, false), "BS1B_BR1R_PL1P_1998");
  R().DravolinFileNames.IncludeSimTypeCh = false;
  EXPECT_EQ(LongFilePattern(R(), 1, 3, false), "BS1_BR1_PL1_1998");
  CalcDataYearForPeriod(R());  // turns the sim-type letters on again
  EXPECT_EQ(LongFilePattern(R(), 1, 3, false), "BS1B_BR1R_PL1P_1998");
  // Quarters: long stems take the period's words, short ones the counter.
  R().TimeUnit = "quarter";
  R().StartDataYear = 1998;
  CalcDataYearForPeriod(R());
  R().DravolinFileNames.SeparatorString = "-";
  EXPECT_EQ(LongFilePattern(R(), 1, 1, false), "BS1B-1998q2");
  EXPECT_EQ(FilePattern(R(), 1, 1), "BS1B1999");
}

TEST_F(SimNamesTest, JoiningWithoutLongNamesIsAnInternalError) {
  R().DravolinFileNames.LongFileNames = false;
  seam->Answer(wnd::mrOk);
  EXPECT_EQ(JoinSelectedBaseNames(R().SimName, R().DravolinFileNames, {true, true, true}, false), "");
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_NE(Dialog(0).Text.find("[JoinSelectedBaseNames] Expect long file names here"), std::string::npos);
}

TEST_F(SimNamesTest, SpreadsheetJobNames) {
  R().NumYear = 10;
  EXPECT_EQ(GetTotvexSpreonFileName(R(), "spreon", "yony", false, 3, 1, 1, 10), "BS1B-BR1R-PL1P-devy.csv");
  EXPECT_EQ(GetTotvexSpreonFileName(R(), "totvex", "cum", false, 1, 1, 1, 10), "BS1B-ssc.csv");
  EXPECT_EQ(GetTotvexSpreonFileName(R(), "csv", "cum", false, 1, 1, 1, 10), "BS1B-c.csv");
  // A range inside the periods of the sim type names both ends.
  EXPECT_EQ(GetTotvexSpreonFileName(R(), "totvex", "cum", false, 3, 1, 2, 3), "BS1B-BR1R-PL1P-ssc-1999-2000.csv");
  // The Policy starts at its first period: a range from there is complete.
  EXPECT_EQ(GetTotvexSpreonFileName(R(), "totvex", "yony", false, 3, 3, 3, 12), "BS1B-BR1R-PL1P-ssy.csv");
  EXPECT_EQ(GetCumsolDevsolRSLFileName(R(), "devsol", false, 3, 1, 1, 10), "BS1B-BR1R-PL1P-devc.rsl");
  EXPECT_EQ(GetSEQFileName(R(), true, false, 3, 1, 1, 10), W("bs1b-br1r-pl1p-dev.seq"));
  EXPECT_EQ(GetSSJobMainLogFileName(R(), false, 1, 1, 2, 3), W("BS1B-ss-1999-2000.log"));
  R().DravolinFileNames.LongFileNames = false;
  EXPECT_EQ(GetTotvexSpreonFileName(R(), "totvex", "cum", false, 3, 1, 4, 8), "PL1Pssc-2001-2005.csv");
  EXPECT_EQ(GetSEQFileName(R(), false, false, 1, 1, 1, 10), W("bs1b.seq"));
}

// A sensitivity analysis's part names its sim's files in the run folder it
// gives, whatever the analysis's state says; the Solution file stays.
TEST_F(SimNamesTest, NamesLieInTheAnalysisFolderTheCallerGives) {
  const std::string ssa = path("ssa");
  ssa::state.SSARunning = true;
  ssa::state.SSARunFolder = path("other");
  EXPECT_EQ(GetLogFileName(R(), 1, 1, false, ssa), ssa + "/bs1b-1998.log");
  EXPECT_EQ(GetSimTopFileName(R(), 1, 3, false, ssa), ssa + "/bs1b-br1r-pl1p-1998.top");
  EXPECT_EQ(GetSimTempLogFileName(R(), 1, 3, false, path("job"), ssa), ssa + "/bs1b-br1r-pl1p-1998sim.log");
  EXPECT_EQ(GetSimTempRptFileName(R(), 1, 3, false, path("job"), ssa), ssa + "/bs1b-br1r-pl1p-1998sim.rpt");
  EXPECT_EQ(GetBotFileName(R(), 1, false, ssa), ssa + "/bs1b-br1r-1998.bot");
  EXPECT_EQ(GetBotJobLogFileName(R(), 1, false, ssa), ssa + "/bs1b-br1r-1998-bot.log");
  EXPECT_EQ(GetSolFileForPolicyShocksName(R(), 1, false, ssa), ssa + "/bs1b-br1r-1998.rsl");
  EXPECT_EQ(GetSolutionFileName(R(), 1, 1, false), W("bs1b-1998.sl4"));
  // Without a folder they lie in the working folder, an analysis running or not.
  EXPECT_EQ(GetLogFileName(R(), 1, 1, false), W("bs1b-1998.log"));
  EXPECT_EQ(GetBotFileName(R(), 1, false), W("bs1b-br1r-1998.bot"));
  ssa::state = ssa::State{};
}

// The rules of the file of a user file for a period.
TEST_F(SimNamesTest, UserFileOfAPeriod) {
  TFirstPeriodFiles first = {TFirstPeriodFile{"FID", "/data/Fid98.har", ""},
                             TFirstPeriodFile{"PARAMS", "/data/par.har", "parameters"},
                             TFirstPeriodFile{"EXTRA", "/data/extra.har", ""}};
  TUserFileUsed u;
  // Period 1 of an updated input: its own first-period file (the user's name keeps its case).
  EXPECT_EQ(GetUserFileName2(R(), 1, 1, 1, true, first, false, 1, u), "/data/Fid98.har");
  EXPECT_EQ(u.FileNo, 1);
  EXPECT_EQ(u.Period, 0);
  // Later periods: the updated file of the period before.
  EXPECT_EQ(GetUserFileName2(R(), 3, 1, 1, true, first, false, 1, u), "fid-bs1b-1999.har");
  EXPECT_EQ(u.DataYear, 1999);
  EXPECT_EQ(u.Period, 2);
  // Before the first policy period the Policy reads the Base's files.
  EXPECT_EQ(GetUserFileName(R(), 2, 3, 1, true, first, false, 2), "fid-bs1b-1998.har");
  EXPECT_EQ(GetUserFileName(R(), 3, 3, 1, true, first, false, 2), "fid-bs1b-br1r-pl1p-1999.har");
  // A constant input always takes the first-period file.
  EXPECT_EQ(GetUserFileName(R(), 3, 1, 2, true, first, false, 1), "/data/par.har");
  // File 6 takes its data from EXTRA; the Policy uses the Rerun's file, or the Base's without a rerun.
  EXPECT_EQ(GetUserFileName(R(), 3, 3, 6, true, first, false, 1), "ext-bs1b-br1r-1999.har");
  EXPECT_EQ(GetUserFileName(R(), 3, 3, 6, true, first, true, 1), "ext-bs1b-1999.har");
  // File 7 reads EXTRA of the period before: in period 2 EXTRA's first-period file.
  EXPECT_EQ(GetUserFileName2(R(), 2, 1, 7, true, first, false, 1, u), "/data/extra.har");
  EXPECT_EQ(u.FileNo, 4);
  // An output-only file carries the words of both ends of its period.
  EXPECT_EQ(GetUserFileName(R(), 2, 3, 11, true, first, false, 1), "wri-bs1b-br1r-pl1p-1998-1999.txt");
  // A first-period entry that is missing gives no name.
  EXPECT_EQ(GetUserFileName(R(), 1, 1, 3, true, first, false, 1), "");
  // Lagged input: the lag file of the period before.
  R().UserFileDetails[7].KesFilePurpose = 2;
  EXPECT_EQ(GetUserFileName(R(), 3, 1, 7, true, first, false, 1), "ext-bs1b-1998.har");
  R().DravolinFileNames.LongFileNames = false;
  EXPECT_EQ(GetUserFileName(R(), 3, 1, 1, true, first, false, 1), "fidbs199.har");
}

}  // namespace
