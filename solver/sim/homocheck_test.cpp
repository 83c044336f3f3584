/*
 * Runs the homogeneity check on a small model and compares the terminal lines, the error message
 * and the report's headers with exact expected text. The fixture sets up a nominal run in which
 * nothing departs; a test then changes the results, a VPQ type or the levels before it calls
 * check(), since the check reads these from the run's shared tables. The report is afterwards read
 * back from the file, so both the arithmetic and the written layout are held. The last test needs
 * no model and calls the small helper functions directly.
 */
#include "solver/sim/homocheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "solver/steps/homo_report.h"
#include "solver/sim/homo_test_model.h"

namespace {

namespace t = nbngcom1;
using ::testing::ElementsAreArray;
using kx_testing::exit_code_of;

// Nominal test: p expects 1 in both components, x 2.5 / 100 = 0.025.
class HomocheckTest : public homo_test_model::model {
 protected:
  // The base set-up runs first, so that the settings made here are the ones in force when a test
  // starts.
  void SetUp() override {
    model::SetUp();
    ngbas1::autohomosimtodo = 'n';
    // Positions 1 and 2 hold p (north, south) and positions 3 and 4 hold x.
    fvinc5::endsol.allocate(4);
    results({1.0f, 1.0f, 0.025f, 0.025f});
  }
  // The vector counts from 0 and endsol from 1, hence the shift by one. endsol must already have
  // room for all of r.
  static void results(const std::vector<float>& r) {
    for (std::size_t k = 0; k < r.size(); ++k) fvinc5::endsol(static_cast<std::int64_t>(k) + 1) = r[k];
  }
  // A stop leaves its message in errmes, where the tests read it afterwards.
  void check() { homocheck::ngthsim(0, false, errmes.ref()); }
};

// The title is 34 characters with its blanks, so 32 and 31 signs make a bar of 97, the width that
// the REAL banner reaches with 33 + 31 + 33.
const std::string kNominalBanner = " " + std::string(32, '=') + " checking NOMINAL homogeneity sim " + std::string(31, '=');
const std::string kNominalEnd = " " + std::string(31, '=') + " END OF NOMINAL homogeneity sim check " + std::string(31, '=');

TEST_F(HomocheckTest, EveryVariableHomogeneous) {
  check();
  EXPECT_THAT(run.out_lines(),
              ElementsAreArray(std::vector<std::string>{
                  " ", "  ", kNominalBanner, " ", "  SUCCESS: all tested variables are homogenous",
                  " (Opened new header file 'sim1-nhomo-sim.har'.)", " ", "  ", kNominalEnd, " ", "  "}));
  // The values run down the first dimension first: for two rows, two metrics, then two simulated
  // results, then two expected ones.
  const auto h = report("sim1-nhomo-sim.har");
  // A variable without a departure has a summary row of zeros, although its results are 1 or
  // 0.025; only its detail header shows them.
  EXPECT_EQ(h.at("0000"), "r 2:2 3 total 6 length 0|0 0 0 0 0 0 |2 3 Summary across checked condensed Variables");
  EXPECT_EQ(h.at("0001"), "r 2:2 3 total 6 length 0|0 0 1 1 1 1 |2 3 Detailed Infomation for variable p");
  EXPECT_EQ(h.at("0002"),
            "r 2:2 3 total 6 length 0|0 0 0.025 0.025 0.025 0.025 |2 3 Detailed Infomation for variable x");
  EXPECT_EQ(h.count("0003"), 0u);  // z is not in the system
}

// p departs by 0.5 in both components (the later is reported), x by
// 0.025 in its second: p is listed first although it has the larger
// number only by its metric.
TEST_F(HomocheckTest, DeparturesWorstFirst) {
  // The metrics are 1 - 0.5 = 0.5 twice for p, and 0 and 0.025 - 0 = 0.025 for x. The tie within p
  // goes to "south", and the counts become 2/2 and 1/2.
  results({0.5f, 0.5f, 0.025f, 0.0f});
  t::vcnam(1) = "p_longvariable";  // shortened in the summary's set
  check();
  // The terminal table shows the variable's name at its full 14 characters; the short form appears
  // only in the report's set.
  EXPECT_THAT(run.out_lines(),
              ElementsAreArray(std::vector<std::string>{
                  " ",
                  "  ",
                  kNominalBanner,
                  " ",
                  " ---------------- Summary of tested variable components with nonzero metric (NZM) ----------------",
                  "  ",
                  "      Variable       |    MaxErrMet       |    nNZM  / var Size | Component with MaxErrMet",
                  "     ----------------|--------------------|---------------------|-----------------------------------------",
                  "     p_longvariable  | 0.5000000          |         2/2         | \"south\"",
                  "     x               | 2.5000000E-02      |         1/2         | \"south\"",
                  " ",
                  " (Opened new header file 'sim1-nhomo-sim.har'.)",
                  " ",
                  "  ",
                  kNominalEnd,
                  " ",
                  "  ",
              }));
  const auto h = report("sim1-nhomo-sim.har");
  // Each row describes the worst component alone: x shows the 0 simulated for "south" and not the
  // 0.025 of "north".
  EXPECT_EQ(h.at("0000"), "r 2:2 3 total 6 length 0|0.5 0.025 0.5 0 1 0.025 |2 3 Summary across checked condensed "
                          "Variables");
  EXPECT_EQ(h.at("0001"), "r 2:2 3 total 6 length 0|0.5 0.5 0.5 0.5 1 1 |2 3 Detailed Infomation for variable "
                          "p_longvariable");
  EXPECT_EQ(h.at("0002"),
            "r 2:2 3 total 6 length 0|0 0.025 0.025 0 0.025 0.025 |2 3 Detailed Infomation for variable x");
}

// The summary header's sets and element names, and a detail header's.
TEST_F(HomocheckTest, ReportSetsAndElements) {
  t::vcnam(1) = "p_longvariable";
  check();
  const std::int32_t un = open_old("sim1-nhomo-sim.har");
  const auto s = setel(un, "0000", 2, 3);
  EXPECT_EQ(s.csname.trimmed(), "VarSummary");
  EXPECT_EQ(s.setnames(1).trimmed(), "CondVarNames");
  EXPECT_EQ(s.setnames(2).trimmed(), "SummaryInfo");
  // Six characters, two dots and four characters make exactly 12. Two long names that differ only
  // in the middle would therefore give the same element.
  EXPECT_THAT(names(s, s.argelad(1), 2), ElementsAreArray({"p_long..able", "x"}));
  EXPECT_THAT(names(s, s.argelad(2), 3), ElementsAreArray({"MaxErrMet", "SimResult", "ExpectedRes"}));
  const auto d = setel(un, "0001", 2, 3);
  EXPECT_EQ(d.csname.trimmed(), "p_longvariab");  // the file keeps 12 characters
  EXPECT_EQ(d.setnames(1).trimmed(), "REG");
  EXPECT_EQ(d.setnames(2).trimmed(), "Details");
  EXPECT_THAT(names(d, d.argelad(1), 2), ElementsAreArray({"north", "south"}));
  EXPECT_THAT(names(d, d.argelad(2), 3), ElementsAreArray({"Metric", "SimResult", "ExpectedRes"}));
}

// Levels of x from the pre-simulation levels (2.5 and 5), real test.
TEST_F(HomocheckTest, LevelsFromThePreSimulationValues) {
  ngbas1::autohomosimtodo = 'r';
  // Type 'q' is scaled in the real test, so p expects 1 and its results of 1 pass; in the nominal
  // test the same type expects 0.
  t::vcvpqtype(1) = 'q';
  // This points x at its first level in prelev, and 0 would mean that it has none. The expected
  // changes become 2.5 / 100 = 0.025 and 5 / 100 = 0.05, one for each component.
  t::vclev(2) = 1;
  fvinc5::prelev.allocate(2);
  fvinc5::prelev(1) = 2.5f, fvinc5::prelev(2) = 5.0f;
  results({1.0f, 1.0f, 0.025f, 0.05f});
  check();
  EXPECT_THAT(run.out_lines(), ::testing::Contains("  SUCCESS: all tested variables are homogenous"));
  EXPECT_THAT(run.out_lines(),
              ::testing::Contains(" " + std::string(31, '=') + " END OF REAL homogeneity sim check " +
                                  std::string(32, '=')));
  EXPECT_EQ(report("sim1-rhomo-sim.har").at("0002"),
            "r 2:2 3 total 6 length 0|0 0 0.025 0.05 0.025 0.05 |2 3 Detailed Infomation for variable x");
}

// Real test: p unspecified, x a scaled change variable without ORIG_LEVEL:
// nothing is left to test.
TEST_F(HomocheckTest, NothingToTestStops) {
  // Both variables must drop out, because a single one with a known expectation would let the
  // check go on.
  ngbas1::autohomosimtodo = 'r';
  t::vcvpqtype(1) = 'u';
  t::vclev(2) = 0;
  EXPECT_EQ(exit_code_of([&] { check(); }), 1);
  EXPECT_EQ(errmes.trimmed(), "E-No meaningful \"expected\" results");
  // The whole output is compared, which also fixes the order: the stop comes before x could be
  // listed as lacking levels, and no closing banner follows.
  EXPECT_THAT(run.out_lines(),
              ElementsAreArray(std::vector<std::string>{
                  " ",
                  "  ",
                  " " + std::string(33, '=') + " checking REAL homogeneity sim " + std::string(33, '='),
                  " ",
                  " ------------------------------ Variables with unspecified VPQ Type ------------------------------",
                  "  ",
                  "     p",
                  " ",
                  " ",
                  "  %% No variable has meaningful results on Solution",
                  "   file containing expected homogeneity results, so no point in continuing.",
                  " ",
                  " (ERROR RETURN FROM ROUTINE:NGTHSIM)",
                  " (E-No meaningful \"expected\" results)",
                  " ",
                  "  (The program terminated with an error.)",
              }));
}

// A change variable without ORIG_LEVEL: listed and untested where the test
// scales it; tested against 0 without a detail header where it does not.
TEST_F(HomocheckTest, ChangeVariableWithoutLevels) {
  // Without a level the expected change of a scaled x cannot be worked out.
  t::vclev(2) = 0;
  check();
  EXPECT_THAT(run.out_lines(),
              ::testing::IsSupersetOf(std::vector<std::string>{
                  " --------------------------- VARIABLE(CHANGE) without ORIG_LEVEL value ---------------------------",
                  "     x"}));
  auto h = report("sim1-nhomo-sim.har");
  // Only p has a row here, so the first dimension is 1: an untested variable is left out of the
  // summary, not entered with zeros.
  EXPECT_EQ(h.at("0000"), "r 2:1 3 total 3 length 0|0 0 0 |1 3 Summary across checked condensed Variables");
  EXPECT_EQ(h.count("0002"), 0u);

  // The second check makes a report of the same name, so the first one is closed and then removed.
  rt::close_all_units();
  std::filesystem::remove("sim1-nhomo-sim.har");
  t::vcvpqtype(2) = 'q';  // held in the nominal test
  // x now expects 0, so "south" gives 0 - 0.5 = -0.5. The summary keeps the sign of the metric,
  // and the departure still counts as one.
  results({1.0f, 1.0f, 0.0f, 0.5f});
  check();
  h = report("sim1-nhomo-sim.har");
  EXPECT_EQ(h.at("0000"), "r 2:2 3 total 6 length 0|0 -0.5 0 0.5 0 0 |2 3 Summary across checked condensed Variables");
  EXPECT_EQ(h.count("0002"), 0u);
}

// The level of x can be given as text, which has to convert to a number. A failed conversion ends
// with code 4, where the stops for untestable results and for an unopened report end with 1.
TEST_F(HomocheckTest, LevelsTextNotANumberStops) {
  t::vclevc(2) = "abc";
  EXPECT_EQ(exit_code_of([&] { check(); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-VCLEVC conversion error");
}

// The report's path is built from the Solution file's, so a folder that does not exist makes the
// opening fail.
TEST_F(HomocheckTest, ReportNotOpenedStops) {
  ngbas1::slnfil = "no/such/folder/sim1.sl4";
  EXPECT_EQ(exit_code_of([&] { check(); }), 1);
  EXPECT_EQ(errmes.trimmed(), "E-Could not open output HA file");
}

// A variable of seven argument sets gets its eight-dimensional detail
// header through the version-3 writer.
TEST_F(HomocheckTest, SevenArgumentSets) {
  // The nine entries are one for p, seven for x (2 to 8) and one from position 9 on for the next
  // variable. All name set 1, and dvcstn has to agree with the new size.
  t::vcstn.deallocate();
  t::vcstn.allocate(9);
  t::vcstn.fill(1);
  t::dvcstn = 9;
  // Seven arguments over a set of two elements give 2^7 = 128 components, so the results need 2 +
  // 128 = 130 positions.
  t::vcnind(2) = 7, t::vcstnp(2) = 2, t::vcstnp(3) = 9, t::ncp(2) = 128;
  fvinc5::endsol.deallocate();
  fvinc5::endsol.allocate(130);
  fvinc5::endsol.fill(0.025f);
  fvinc5::endsol(1) = fvinc5::endsol(2) = 1.0f;
  fvinc5::endsol(130) = 0.0f;  // x("south", ..., "south") departs
  check();
  EXPECT_THAT(run.out_lines(),
              ::testing::Contains(R"(     x               | 2.5000000E-02      |         1/128       | "south","south",)"
                                  R"("south","south","south","south","south")"));
  // The seven sets and the three detail columns make eight dimensions and 128 * 3 = 384 values.
  // The compared text ends before the record's length, which is left open.
  const std::string d = report("sim1-nhomo-sim.har").at("0002");
  EXPECT_EQ(d.substr(0, 36), "r 8:2 2 2 2 2 2 2 3 total 384 length");
  EXPECT_THAT(d, ::testing::EndsWith(" Detailed Infomation for variable x"));
}

TEST(HomocheckMetric, Calcmetric) {
  struct metric_case {
    float expected, simulated, metric;
  };
  // With both magnitudes at least 1 the metric is relative and carries no sign: 200 against 202
  // gives 2 / 200 = 0.01, and -3 against -6 gives 3 / 3 = 1. Below 1 it is the plain difference,
  // as in 0.5 - 0.4 = 0.1.
  const std::vector<metric_case> cases = {
      {1.0f, 1.02f, 0.02f}, {200.0f, 202.0f, 0.01f}, {0.0f, 0.0000001f, -0.0000001f},
      {0.5f, 0.4f, 0.1f},   {1.0f, -1.0f, 2.0f},     {-3.0f, -6.0f, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(homocheck::calcmetric(c.expected, c.simulated), c.metric, 1e-6f) << c.expected << " " << c.simulated;
  EXPECT_TRUE(std::isnan(homocheck::calcmetric(1.0f, std::nanf(""))));
  // The trailing blank is dropped before the last four characters are taken; otherwise the name
  // would end in "ble ".
  EXPECT_EQ(homocheck::shortenvarname("p_longvariable "), "p_long..able");
  EXPECT_EQ(homocheck::shortenvarname("abcdefghijkl"), "abcdefghijkl");
  // Header names have four characters: smaller numbers are filled with zeros, and a number of five
  // digits gives an empty name.
  EXPECT_EQ(homo_report::header_number(12), "0012");
  EXPECT_EQ(homo_report::header_number(10000), "");  // refused, never "****"
}

}  // namespace
