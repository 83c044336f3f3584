/*
 * Checks the report by writing it to a work folder and reading it back as lines. The fixture fills
 * the shared record with two user files, an updated input and an output that lags it, and each
 * test then sets the number of periods it needs. One test compares the head word for word, one
 * looks at fixed offsets inside a later period, and one provokes the two kinds of failure.
 */
#include "gui/sim/simreport.h"

#include "gui/main/app_test_support.h"
#include "gui/sim/simnames.h"

namespace {

using namespace simdet;

class SimReportTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetSimRecordDefault(R(), R().SimDir, false);
    R().StartYear = 2001;
    R().SimName[1] = "BS1";
    R().SimName[2] = "RR1";
    R().SimName[3] = "PL1";
    R().PerformSim[1] = true;
    R().PerformSim[2] = false;
    R().PerformSim[3] = true;
    R().NumUserFiles = 2;
    TUserFileRec& a = R().UserFileDetails[1];
    // Starts from an empty record, so fields not set below hold their defaults and not what
    // SetSimRecordDefault may have put in the slot.
    a = TUserFileRec{};
    a.LogicalName = "BASEDATA";
    a.FilTyp = "har";
    a.KeyName = "bd";
    a.IsInput = a.IsUpdated = true;
    a.KesFilePurpose = 1;
    a.InputUsage = {1, 1, 2, 3};
    TUserFileRec& b = R().UserFileDetails[2];
    b = TUserFileRec{};
    b.LogicalName = "SUMMARY";
    b.FilTyp = "har";
    b.KeyName = "sm";
    b.KesFilePurpose = 2;
    // Points at BASEDATA in slot 1, which makes the report add "of BASEDATA" to this file's line.
    b.LagFile = 1;
  }
  // Splits at CR LF pairs only. A lone CR or LF stays inside its line and so spoils the
  // comparison, and text after the last pair fails the check at the end.
  std::vector<std::string> Lines(const std::string& file) {
    std::string t = app_test::ReadFile(file), cur;
    std::vector<std::string> v;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
        v.push_back(cur);
        cur.clear();
        ++i;
      } else {
        cur += t[i];
      }
    }
    EXPECT_TRUE(cur.empty()) << "every line ends with CR LF";
    return v;
  }
};

TEST_F(SimReportTest, HeaderPartsOnlyWithoutPeriods) {
  R().NumYear = 0;
  std::string err;
  const std::string f = path("work/xxx.rep");
  ASSERT_TRUE(WriteSimReport(R(), f, true, {}, false, 1, err)) << err;
  std::vector<std::string> l = Lines(f);
  std::vector<std::string> head = {
      "NumYear: 0    StartYear:2001",
      "",
      "     Simulation            Key        Perform",
      "Sim 1 (B)                 \"BS1\"           TRUE",
      "Sim 2 (R)                 \"RR1\"          FALSE",
      "Sim 3 (P)                 \"PL1\"           TRUE",
      "",
      "2 User Files, as follows:",
      "              LogicalName   Type    Key",
      "               \"BASEDATA\"  \"har\"   \"bd\"   Input Updated     Updated input",
      "                \"SUMMARY\"  \"har\"   \"sm\"  Output              Lagged input of BASEDATA",
      "",
      " also the following system files:",
      "              LogicalName   Type"};
  ASSERT_GE(l.size(), head.size());
  // Just the front part is compared, because the system files that follow depend on the default
  // record.
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + static_cast<long>(head.size())), head);
  // One line per system file, then the closing note and no period section.
  int listed = 0;
  for (int i = 1; i <= R().NumKESfiles; ++i)
    if (R().KesFileDetails[i] && R().KesFileDetails[i]->IsSystem) ++listed;
  // The 3 stands for the blank line and the two lines of the "NB" note.
  ASSERT_EQ(l.size(), head.size() + static_cast<std::size_t>(listed) + 3);
  EXPECT_EQ(l[l.size() - 2], "NB, below, uppercase filenames signify user-supplied files;");
  EXPECT_EQ(l.back(), "           lowercase filenames signify generated files.");
  for (const std::string& s : l) EXPECT_EQ(s.find("Simulations for year"), std::string::npos);
}

TEST_F(SimReportTest, PeriodSectionsNameEachSimsFiles) {
  R().NumYear = 2;
  for (int i = 1; i <= 2; ++i) R().LengthPeriods[i] = 1;
  CalcDataYearForPeriod(R());
  std::string err;
  const std::string f = path("work/xxx.rep");
  ASSERT_TRUE(WriteSimReport(R(), f, true, {}, false, 1, err)) << err;
  std::vector<std::string> l = Lines(f);
  // Looks for the second period, so that the period number and the calendar year must both have
  // advanced. The offsets from here are fixed as far as at[9], since the fixture has exactly one
  // input and one output.
  auto at = std::find(l.begin(), l.end(), "Simulations for year 2   " + std::to_string(R().StartYear + 1));
  ASSERT_NE(at, l.end());
  EXPECT_EQ(at[1], "                     Sim 1 (A)      Sim 2 (B)      Sim 3 (C)");
  EXPECT_EQ(at[2].substr(0, 15), "   closure file");
  EXPECT_NE(at[2].find(ClosureFile(R(), 2, 3)), std::string::npos);
  // 45 is the label's 15 characters plus the 30 blanks under Sim 1 and Sim 2.
  EXPECT_EQ(at[4].substr(0, 45), "   extra shocks                              ");
  std::string cmf = FilePattern(R(), 2, 1) + ".cmf";
  // The cast matters: tolower is undefined for a negative char.
  for (char& c : cmf) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(at[5].find(cmf), std::string::npos);
  EXPECT_EQ(at[6], "Other Inputs:");
  EXPECT_EQ(at[7].substr(0, 15), "       BASEDATA");
  EXPECT_EQ(at[8], "Outputs:");
  EXPECT_EQ(at[9].substr(0, 15), "        SUMMARY");
  // The number of system file rows before this heading varies, so it is searched for. Starting
  // from at skips the same heading in the first period.
  auto upd = std::find(at, l.end(), "Updated Outputs:");
  ASSERT_NE(upd, l.end());
  ASSERT_NE(upd + 1, l.end());
  EXPECT_NE(upd[1].find(GetUpdatedFileName(R(), 2, 3, 1, false)), std::string::npos);
}

TEST_F(SimReportTest, FailuresAreReported) {
  // The folder does not exist, so the listing is built but cannot be written.
  R().NumYear = 0;
  std::string err;
  EXPECT_FALSE(WriteSimReport(R(), path("nofolder/x/xxx.rep"), true, {}, false, 1, err));
  EXPECT_FALSE(err.empty());
  // 4 is the first value past the accepted range. The message must name the offending file.
  R().UserFileDetails[2].KesFilePurpose = 4;
  EXPECT_FALSE(WriteSimReport(R(), path("work/y.rep"), true, {}, false, 1, err));
  EXPECT_NE(err.find("SUMMARY"), std::string::npos);
}

}  // namespace
