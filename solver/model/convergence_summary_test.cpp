/*
 * Runs the two convergence reports and checks them by what they leave behind: the terminal text,
 * errmes, the accuracy-summary store and the warning count. One fixture feeds verdict and figure
 * counts to ngwexs and reads the lines back from kxaccsum. The other sets up a small table of
 * backsolved variables in fvinc1, so that ngwmve can turn component numbers into names. The store
 * and the variable table are global state, so each fixture prepares what it uses before a test
 * body runs.
 */
#include "solver/model/convergence_summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/warning_count.h"
#include "solver/model/fvinc.h"
#include "solver/model/kxaccsum.h"
#include "solver/model/testsupport/model_formula.h"

namespace {

using ::testing::ElementsAreArray;

class ConvergenceSummary : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  std::array<std::int32_t, 18> sum{}, minf{};
  std::array<std::int32_t, 21> npfig{}, lnpfig{};
  std::array<rt::ftext<3>, 18> code{};

  // The store outlives a test, so it is reset beforehand for a known start and afterwards so that
  // no lines pass to a later test.
  void SetUp() override { kxaccsum::reset_state(); }
  void TearDown() override { kxaccsum::reset_state(); }

  // Machine accuracy is fixed at 6 figures and mmfig at 20, which is why the figure arrays hold 21
  // entries (0 to 20). Only the dimension fault passes another mmres.
  void write(bool wrcm, bool wrsum, bool levels, bool keep, std::string_view type, std::int32_t mmres = 18) {
    ngwexs('t', 0, 6, wrcm, wrsum, mmres, sum, minf, code, 20, npfig, levels, lnpfig, keep, type, errmes.ref());
  }
  std::vector<std::string> kept_variables() const {
    std::vector<std::string> v;
    // The store is numbered from 1. Trimming drops the padding, so a kept blank line comes back as
    // an empty string.
    for (std::int32_t k = 1; k <= kxaccsum::numvarsumstrings; ++k) {
      v.emplace_back(rt::trim(kxaccsum::varaccsumstrings(k).view()));
    }
    return v;
  }
};

const std::string kConvergenceSummaryTitle =
    "       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree";
const std::string kConvergenceSummaryUnder =
    "       ------------------------------                  ------   --------------";

// Verdicts 5 and 6 have no minimum-figures column; the levels part follows
// the blank line; the store keeps every line sent (terminal lines carry
// one leading blank).
TEST_F(ConvergenceSummary, SummaryWithLevelsPartKeptAsWholeRunVariables) {
  sum[0] = 3, minf[0] = 6;
  // Index 4 is verdict 5 (C0). Its minimum of 1 is set on purpose: the expected line must not show
  // it.
  sum[4] = 2, minf[4] = 1;
  sum[17] = 12, minf[17] = 0;
  // These arrays are indexed by the number of figures itself, so entry 6 yields "accurate to 6
  // figures"; entries left at zero yield no line.
  npfig[0] = 1, npfig[6] = 4;
  lnpfig[5] = 7;
  // A data summary is pretended to exist, so that the checks below can show that keeping an "ov"
  // summary clears it.
  kxaccsum::dataaccsumtype = '1';
  kxaccsum::numdatasumstrings = 2;
  write(false, true, true, true, "ov");
  const std::vector<std::string> summary = {
      kConvergenceSummaryTitle,
      kConvergenceSummaryUnder,
      "  EMA  Last two results equal to machine accuracy           3         6",
      "  C0   Confidence that the result is zero                   2",
      "  OD!  Oscillating and appears to be diverging             12         0",
      "",
      "  1 results are judged accurate to 0 figures.",
      "  4 results are judged accurate to 6 figures.",
      "",
      " Above is for linearised variables.",
      " Below are for levels values of percent-change and change results.",
      "",
      "  7 results are judged accurate to 5 figures.",
  };
  EXPECT_THAT(kept_variables(), ElementsAreArray(summary));
  EXPECT_EQ(kxaccsum::varaccsumtype, 'o');
  EXPECT_EQ(kxaccsum::dataaccsumtype, ' ');
  EXPECT_EQ(kxaccsum::numdatasumstrings, 0);
  const std::string out = run.out();
  for (const std::string& line : summary) {
    // Blank lines are covered by the comparison of the stored lines above.
    if (!line.empty()) {
      EXPECT_NE(out.find(" " + line + "\n"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(code[4].view(), "C0 ");
  EXPECT_EQ(code[17].view(), "OD!");
}

TEST_F(ConvergenceSummary, EmptySummaryAndTheStoreKinds) {
  write(false, true, false, true, "v");
  EXPECT_THAT(kept_variables(),
              ElementsAreArray({kConvergenceSummaryTitle, kConvergenceSummaryUnder, std::string(), std::string()}));
  EXPECT_EQ(kxaccsum::varaccsumtype, '1');
  // Without the summary only the blank line of the end is kept; data kinds
  // leave the variables alone.
  kxaccsum::reset_state();
  write(false, false, false, true, "d");
  EXPECT_EQ(kxaccsum::numdatasumstrings, 1);
  EXPECT_EQ(kxaccsum::dataaccsumtype, '1');
  EXPECT_EQ(kxaccsum::numvarsumstrings, 0);
  write(false, false, false, true, "od");
  EXPECT_EQ(kxaccsum::dataaccsumtype, 'o');
}

// The largest summary is kept whole, also with more figures of machine
// accuracy than usual.
TEST_F(ConvergenceSummary, LargestSummaryKeptWhole) {
  sum.fill(1);
  npfig.fill(1);
  lnpfig.fill(1);
  for (const std::int32_t machf : {6, 9}) {
    ngwexs('t', 0, machf, false, true, 18, sum, minf, code, 20, npfig, true, lnpfig, true, "v", errmes.ref());
    // For machf 6 this is 39: 2 title lines, 18 verdicts, a blank, 7 figure lines (0 to 6), 4
    // lines introducing the levels part and 7 more figure lines. For 9 it is 45, not 84, so the
    // second call replaces the first one's lines.
    EXPECT_EQ(kxaccsum::numvarsumstrings, 2 * machf + 27) << machf;
    EXPECT_EQ(rt::trim(kxaccsum::varaccsumstrings(kxaccsum::numvarsumstrings).view()),
              "  1 results are judged accurate to " + std::to_string(machf) + " figures.");
  }
}

TEST_F(ConvergenceSummary, CodeTableLeavesOutTheFirstTwoVerdicts) {
  // An empty type is accepted here because no lines are to be kept.
  write(true, false, false, false, "");
  const std::string out = run.out();
  EXPECT_NE(out.find("  CODE      MEANING"), std::string::npos);
  EXPECT_NE(out.find("   XMA      Three extrapolations equal to machine accuracy"), std::string::npos);
  EXPECT_EQ(out.find("EMA"), std::string::npos);
  EXPECT_EQ(out.find("ERA"), std::string::npos);
  EXPECT_EQ(kxaccsum::numvarsumstrings, 0);
}

TEST_F(ConvergenceSummary, Faults) {
  // exit_code_of gives -1 when the call returns normally, so any other value means the run was
  // stopped. Here mmres is 17, one short of the 18 verdicts.
  EXPECT_NE(kx_testing::exit_code_of([&] { write(false, true, false, false, "v", 17); }), -1);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Dim error");
  EXPECT_NE(kx_testing::exit_code_of([&] { write(false, true, false, true, "x"); }), -1);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Unexpected FormAccSumType:x");
}

}  // namespace

// Backsolved variables w (no arguments) and v over COM (food, mfg): the
// components of the full solution are w, v(food), v(mfg).
class ConvergenceWarnings : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  ConvergenceWarnings() {
    model_formula::install_tables();
    fvinc1::numbvc = fvinc1::mmnbvc = 2;
    fvinc1::bvcnam.allocate(2);
    fvinc1::bvcnin.allocate(2);
    fvinc1::bvcnam(1) = "w", fvinc1::bvcnin(1) = 0;
    fvinc1::bvcnam(2) = "v", fvinc1::bvcnin(2) = 1;
    fvinc1::bvcstn.allocate(1);
    fvinc1::bvcstn(1) = 2;
    // A marker text, so that a test can tell an untouched errmes from one that was set.
    errmes = "unchanged";
  }
  std::int32_t warnings() const {
    // Before anything has been counted the table may have no entries to search, which is taken as
    // zero warnings.
    if (!termination::warning_count.hash_entries) return 0;
    return kx_dict_str_int::dict_str_int_get(termination::warning_count, "convergence", 0);
  }
};

TEST_F(ConvergenceWarnings, OneHeadingThenOneLinePerComponent) {
  const std::array<std::int32_t, 2> counts{1, 2};
  const std::array<std::int32_t, 3> mvsint{0, 0, 0};
  ngwmve(2, counts, 3, mvsint, errmes.ref());
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(warnings(), 0);
  EXPECT_EQ(rt::trim(errmes.view()), "unchanged");

  const std::array<std::int32_t, 3> two{4, 0, 2};
  // Component 1 is w, and v takes components 2 and 3, so the 2 in third place is reported as
  // v(mfg) in subinterval 2.
  ngwmve(2, counts, 3, two, errmes.ref());
  EXPECT_EQ(run.out(),
            " %%WARNING. One or more convergence problems have been reported;\n"
            "  search for '%%Convergence problem' in your log file to see them.\n"
            "  %% w in subinterval number 4.\n"
            "  %% v(mfg) in subinterval number 2.\n");
  // Two components were listed, but the count rises once, with the heading.
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(rt::trim(errmes.view()), "W-Convergence problems");
}

TEST_F(ConvergenceWarnings, ComponentBeyondTheCountsStops) {
  // The counts cover only 1 + 1 = 2 components while tbcol is 3, so the problem flagged for
  // component 3 belongs to no variable.
  const std::array<std::int32_t, 2> counts{1, 1};
  const std::array<std::int32_t, 3> mvsint{0, 0, 1};
  EXPECT_NE(kx_testing::exit_code_of([&] { ngwmve(2, counts, 3, mvsint, errmes.ref()); }), -1);
  EXPECT_EQ(rt::trim(errmes.view()), "E-I,BVC problem");
}
