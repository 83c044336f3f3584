/*
 * Checks the output names, and the rule for UDC files, against the sample simulation of the
 * application fixture. The tests steer the code through shared globals (the sim record, the
 * engine's start period and big job details, the model's release and the state options), so a
 * setting made partway through a test holds for the calls after it. Expected lists are compared
 * whole, which fixes the order of the names as well as their spelling.
 */
#include "gui/engine/outlists.h"

#include "gui/main/app_test_support.h"
#include "gui/sim/modelload.h"
#include "gui/state/dravol.h"

namespace {

using namespace runeng;

class OutputListTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The data years must be worked out before any name is asked for, since the names carry them:
    // period 2 gives 1999 and period 4 gives 2001.
    simdet::CalcDataYearForPeriod(R());
    R().NumUserFiles = 2;
    simdet::model.ModelProgVersionInfo.KXVerKnown = true;
    // The lowest release that still writes a UDC file.
    simdet::model.ModelProgVersionInfo.KXVer = 80000;
  }
  std::vector<std::string> Names(int type, int year, bool inBigJob, simdet::TOutputTypes kinds) {
    rtl::TStringList l;
    EXPECT_TRUE(AddNonSSOutputsOneYearToList(type, year, kinds, inBigJob, l));
    std::vector<std::string> r;
    for (int i = 0; i < l.Count(); ++i) r.push_back(l[i]);
    return r;
  }
  simdet::TOutputTypes All() {
    simdet::TOutputTypes k;
    simdet::AllOutputsWanted(k);
    return k;
  }
};

TEST_F(OutputListTest, OutputsOfOneSim) {
  // Period 4 is the last one and type 2 is the Rerun, so both the UDC and the BOT name appear. No
  // ".rsl" name does, as shocks from Solution files are not yet switched on.
  EXPECT_EQ(Names(2, 4, false, All()),
            (std::vector<std::string>{"bs1b-br1r-2001.sl4", "bs1b-br1r-2001.slc", "bs1b-br1r-2001.udc",
                                      "bs1b-br1r-2001.sol", "bs1b-br1r-2001.sli", "bs1b-br1r-2001.bot",
                                      "bs1b-br1r-2001.cmf", "bs1b-br1r-2001.log", "fid-bs1b-br1r-2001.har"}));
  // Moves the start past period 1, so the Policy has nothing to list there.
  engine.PolStartYearNo = 2;
  EXPECT_TRUE(Names(3, 1, false, All()).empty());
  // Base and Policy make no BOT file while the base is rerun; the ".rsl"
  // name only comes with policy shocks from Solution files.
  dravol::state.UseSolFilesForShocks = true;
  const std::vector<std::string> r = Names(2, 2, false, All());
  EXPECT_NE(std::find(r.begin(), r.end(), "bs1b-br1r-1999.rsl"), r.end());
  for (const std::string& n : Names(3, 2, false, All())) EXPECT_EQ(n.find(".bot"), std::string::npos) << n;
}

TEST_F(OutputListTest, WhichSimsWriteAUdcFile) {
  engine.BigJobDetails.SimsAnyToDo[2] = true;
  // The big job ends at period 3, one before the simulation's last, so that the two rules for the
  // final period give different answers.
  engine.BigJobDetails.SimEndYearNo[2] = 3;
  kestypes::TKXVersionInfo v7 = simdet::model.ModelProgVersionInfo;
  v7.KXVer = 79999;
  struct Case {
    int year, type;
    bool inBigJob;
    bool seven;
    bool udc;
  } cases[] = {
      {3, 2, true, false, true},  {3, 2, false, false, false}, {4, 2, false, false, true},
      {4, 2, false, true, false}, {4, 1, false, false, false}, {4, 3, false, false, false},
  };
  // The first two cases are the same sim, period 3 of type 2: true in the big job that ends there,
  // false outside it because the last period is 4.
  for (const Case& c : cases)
    EXPECT_EQ(SimCreatesUDCFile(c.year, c.type, c.inBigJob, c.seven ? v7 : simdet::model.ModelProgVersionInfo), c.udc)
        << c.year << " " << c.type;
  // The same Base sim was false in the table above; without a Rerun the UDC file passes to type 1.
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  EXPECT_TRUE(SimCreatesUDCFile(4, 1, false, simdet::model.ModelProgVersionInfo));
}

TEST_F(OutputListTest, SpreadsheetAndSeqOutputs) {
  TSimTypeBoolArray wanted;
  wanted[3] = true;
  TSimYearArray first, last;
  first[3] = 1;
  last[3] = 4;
  rtl::TStringList l;
  AddSSOutputFilesToList(wanted, first, last, true, true, true, true, l);
  std::vector<std::string> names;
  for (int i = 0; i < l.Count(); ++i) names.push_back(l[i]);
  // Totvex gives the first two names, Cumsol the third, Spreon the fourth and Devsol the last.
  // Spreon gives one name only because its year-on-year part is not switched on.
  EXPECT_EQ(names, (std::vector<std::string>{"BS1B-BR1R-PL1P-ssy.csv", "BS1B-BR1R-PL1P-ssc.csv",
                                             "BS1B-BR1R-PL1P-ssc.rsl", "BS1B-BR1R-PL1P-devc.csv",
                                             "BS1B-BR1R-PL1P-devc.rsl"}));
  TSimTypeBoolArray all;
  all.fill(true);
  rtl::TStringList seq;
  // Set only after the spreadsheet names were made, since those are expected to hold the Rerun's
  // name.
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  AddSEQFilesToList(true, all, seq);
  ASSERT_EQ(seq.Count(), 3);
  EXPECT_EQ(seq[0], "bs1b.seq");
  // Without a Rerun the Policy's names leave its sim name out.
  EXPECT_EQ(seq[2], "bs1b-pl1p-dev.seq");
}

}  // namespace
