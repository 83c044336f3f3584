// The whole-run accuracy summaries of variables and data.
#include "solver/output/accuracy_summaries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/model/components/opptr.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/kxaccsum.h"
#include "solver/model/ngmemwf.h"
#include "solver/output/two_forms_test_support.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

const std::string kTitle = "       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree";
const std::string kUnder = "       ------------------------------                  ------   --------------";
// The wording stays plural even for a count of 1, as the printed lines do.
std::string judged(int n, int f) {
  return "  " + std::to_string(n) + " results are judged accurate to " + std::to_string(f) + " figures.";
}

// Variables a (3 components, all XAC-retained), b (2, none), c (4,
// components 2 and 4) and d (1, all); the figures records of the
// components not retained would change every count.
struct accuracy_summaries_summary_run : kx_testing::file_run {
  rt::errmes_t e;
  // One record per component, retained or not: 3 + 2 + 4 + 1 = 10.
  rt::farray<rt::ftext<6>, 1> vnfga{10};

  accuracy_summaries_summary_run() {
    fvinc1::numbvc = 4;
    fvinc1::bvcncp.allocate(4);
    const std::int32_t ncp[] = {3, 2, 4, 1};
    for (std::int32_t i = 1; i <= 4; ++i) fvinc1::bvcncp(i) = ncp[i - 1];
    // Only c is partly retained, so its two components are the whole list; a and d are complete
    // and b has none.
    fvinc5::tsxlst = 2;
    ngmemwf::iscndwkfil = ngmemwf::slxoncndwk = true;
    ngmemwf::cndwkfil = path("m.cdk");
    write_cnd({3, 0, 2, 1}, {2, 4});
    // The retained records are 1 to 3 (a), 7 and 9 (c, after the 5 components of a and b) and 10
    // (d). Record 6, with its 9 figures, would show up at once if c were read from its first
    // component.
    const char* recs[] = {" 6 6 1", " 4 5 :", " 4 3 B", " 0 0 1", " 0 0 1",
                          " 9 9 1", " 2 2 7", " 0 0 1", " 5 6 7", " 6 6 1"};
    for (std::int32_t k = 1; k <= 10; ++k) vnfga(k) = recs[k - 1];
    fvinc5::datnfga.allocate(2);
    // Both values have verdict 8, with 3 and 5 figures, so the data table has one row with count 2
    // and minimum 3.
    fvinc5::datnfga(1) = " 3 8", fvinc5::datnfga(2) = " 5 8";
    fvinc5::dimdatnfga = 2;
    // Clears what an earlier test kept, so that the lines and types examined come from this run;
    // the early-return test relies on the type being blank.
    kxaccsum::reset_state();
  }
  // The model, the work file settings and the kept summaries are globals shared by the tests, so
  // each fixture puts them back when it goes.
  ~accuracy_summaries_summary_run() {
    fvinc1::numbvc = 0;
    fvinc1::bvcncp.deallocate();
    fvinc5::reset_state();
    fvinc5::tsxlst = 0;
    ngmemwf::reset_work_files();
    kxaccsum::reset_state();
  }
  // Writes the list under SLXR, the header ngwoas asks for. The counts are per variable, and the
  // list holds only the components of partly retained variables.
  void write_cnd(const std::vector<std::int32_t>& counts, const std::vector<std::int32_t>& list) {
    const std::int32_t cu = new_unit("CNDTST");
    bool ok = false;
    opflpn(cu, path("m.cdk"), "new", "header", ok, e);
    // A fatal assertion returns from this function only; the constructor and the test carry on.
    ASSERT_TRUE(ok);
    rt::ftext<2> wt("ha");
    kxflwt("wr", cu, wt.ref(), e);
    auto c = kx_testing::ints_of(counts);
    auto l = kx_testing::ints_of(list);
    wrptr(cu, "SLXR", "ha", " ", 4, 4, c, static_cast<std::int32_t>(list.size()), l.size(), l, e);
    clseq(cu, "keep", e);
  }
  // Runs with slxop false, so the defaults give the wording for all endogenous variables. The
  // figures dimension stays at 20 and only mmres can be made wrong.
  void summarise(std::int32_t nmstsl = 3, bool autacc = false, std::int32_t mmres = 18) {
    ngwoas(0, false, nmstsl, autacc, 4, fvinc1::numbvc, fvinc1::bvcncp, fvinc5::tsxlst, vnfga, mmres, 20, e);
  }
  // Takes the first n lines, not the whole array, and drops trailing blanks only: the expected
  // lines keep their leading ones.
  static std::vector<std::string> kept(const rt::farray<rt::ftext<132>, 1>& lines, std::int32_t n) {
    std::vector<std::string> v;
    for (std::int32_t k = 1; k <= n; ++k) v.emplace_back(rt::trim(lines(k).view()));
    return v;
  }
};

TEST(AccuracySummaries, BothWholeRunSummariesPrintedAndKept) {
  accuracy_summaries_summary_run run;
  run.summarise();
  // Records 1 and 10 give the EMA row (verdict 1, both 6 figures), and 7 and 9 the CX row (verdict
  // 7, minimum of 2 and 5). The ':' of record 2 is verdict 10 and the 'B' of record 3 verdict 18.
  // The upper group of judgements counts position 1 of the records (4, 4, 2, 5 and 6 twice), the
  // lower group position 3 (5, 3, 2 and 6 three times).
  EXPECT_THAT(accuracy_summaries_summary_run::kept(kxaccsum::varaccsumstrings, kxaccsum::numvarsumstrings),
              ElementsAreArray({kTitle, kUnder,
                                std::string("  EMA  Last two results equal to machine accuracy           2         6"),
                                std::string("  CX   Confidence in the extrapolated result                2         2"),
                                std::string("  MN0  Monotonic, results near zero                         1         4"),
                                std::string("  OD!  Oscillating and appears to be diverging              1         4"),
                                std::string(), judged(1, 2), judged(2, 4), judged(1, 5), judged(2, 6), std::string(),
                                std::string(" Above is for linearised variables."),
                                std::string(" Below are for levels values of percent-change and change results."),
                                std::string(), judged(1, 2), judged(1, 3), judged(1, 5), judged(3, 6)}));
  // No levels group follows here, because ngwoas passes false for it with the data counts.
  EXPECT_THAT(accuracy_summaries_summary_run::kept(kxaccsum::dataaccsumstrings, kxaccsum::numdatasumstrings),
              ElementsAreArray({kTitle, kUnder,
                                std::string("  FCX  Fair confidence in the extrapolated result           2         3"),
                                std::string(), judged(1, 3), judged(1, 5), std::string()}));
  EXPECT_EQ(kxaccsum::varaccsumtype, 'o');
  EXPECT_EQ(kxaccsum::dataaccsumtype, 'o');
  const std::string out = run.out();
  const std::string dashes53 = " " + std::string(53, '-') + "\n";
  EXPECT_THAT(out, HasSubstr(dashes53 + "  ACCURACY SUMMARY FOR OVERALL RESULTS\n"));
  EXPECT_THAT(out, HasSubstr(dashes53 + "  ACCURACY SUMMARY FOR OVERALL DATA\n"));
  EXPECT_THAT(out, HasSubstr("  (The summary above covers all endogenous variables.)"));
  EXPECT_THAT(out, HasSubstr("  END OF ACCURACY SUMMARY FOR OVERALL RESULTS\n " + std::string(54, '-') + "\n"));
  EXPECT_THAT(out, HasSubstr("  END OF ACCURACY SUMMARY FOR OVERALL DATA\n " + std::string(54, '-') + "\n"));
  EXPECT_LT(out.find("OVERALL RESULTS"), out.find("OVERALL DATA"));
}

TEST(AccuracySummaries, AutomaticAccuracyNamesTheRetainedVariablesAndNoDataGivesAnEmptySummary) {
  accuracy_summaries_summary_run run;
  // The array keeps its two records, so it is the count alone that must leave them out.
  fvinc5::dimdatnfga = 0;
  // autacc by itself is enough to change the wording, as slxop is still false.
  run.summarise(3, true);
  EXPECT_THAT(run.out(), HasSubstr("  (The summary above covers the XAC-retained variables.)"));
  EXPECT_THAT(accuracy_summaries_summary_run::kept(kxaccsum::dataaccsumstrings, kxaccsum::numdatasumstrings),
              ElementsAreArray({kTitle, kUnder, std::string(), std::string()}));
}

TEST(AccuracySummaries, FewerThanThreeSolutionsSummariseNothing) {
  accuracy_summaries_summary_run run;
  for (std::int32_t n : {1, 2}) {
    run.summarise(n);
    EXPECT_EQ(run.out().find("ACCURACY"), std::string::npos);
    EXPECT_EQ(kxaccsum::varaccsumtype, ' ');
  }
  // One solution would return without output, but the dimension test comes first and still stops
  // the run; -1 is the code for no exit at all.
  EXPECT_NE(kx_testing::exit_code_of([&] { run.summarise(1, false, 17); }), -1);
  EXPECT_EQ(rt::trim(run.e.view()), "E-LMMRES,LMMFIG problem");
}

TEST(AccuracySummaries, Faults) {
  struct tcase {
    const char* what;
    std::function<void(accuracy_summaries_summary_run&)> set;
    const char* message;
  };
  // With tsxlst at 3 the walk still takes only entries 2 and 4, so the leftover test after the
  // loop stops it. The two flags are tested before the file is read, and the missing file is
  // reported by the list reader.
  const std::vector<tcase> cases = {
      {"list longer than the counts use", [](accuracy_summaries_summary_run&) { fvinc5::tsxlst = 3; },
       "E-LISTUS problem"},
      {"no CND work file", [](accuracy_summaries_summary_run&) { ngmemwf::iscndwkfil = false; },
       "E-Expect ISCNDWKFIL to be true"},
      {"no list on it", [](accuracy_summaries_summary_run&) { ngmemwf::slxoncndwk = false; },
       "E-Expect SLXONCNDWK to be true"},
      {"file missing", [](accuracy_summaries_summary_run& r) { ngmemwf::cndwkfil = r.path("none.cdk"); },
       "E-Unable to open CND Work file"},
  };
  for (const tcase& c : cases) {
    // A new fixture for each case, since every setter changes a global that the next case needs in
    // its normal state.
    accuracy_summaries_summary_run run;
    c.set(run);
    EXPECT_NE(kx_testing::exit_code_of([&] { run.summarise(); }), -1) << c.what;
    // The stop leaves its message in the caller's buffer, which tells one fault from another where
    // the exit code would not.
    EXPECT_EQ(rt::trim(run.e.view()), c.message) << c.what;
  }
}

}  // namespace
