/*
 * Runs the homogeneity check on a small hand-worked model and compares the terminal lines, the
 * report file and the error stops with values worked out beforehand. The fixture fills global
 * model tables and settings in SetUp; a test then changes the few entries it is about and calls
 * check(), so that order matters. The refusal tests reuse the fixture through a derived class and
 * break one part of the valid model each. The last two tests call the ratio, name and file name
 * helpers directly, without the model.
 */
#include "solver/steps/homotest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "solver/base/kxbas1_variables.h"
#include "solver/sim/homo_test_model.h"

namespace {

namespace t = nbngcom1;
using ::testing::ElementsAreArray;
using kx_testing::exit_code_of;

// Equations E_price(REG) and E_longequationname (condensed), E_other(REG)
// (not). The left-hand side, by column (p north, p south, x north, x south):
// row 1 E_price(north): 1.0 p, -40 x (homogeneous with x's levels 2.5);
// row 2 E_price(south): 2.0 p, -40 x (row sum 1, absolute terms 3);
// row 3 E_longequationname: 0.5 p(north), -0.25 p(south) (sum 0.25 of 0.75).
class HomotestTest : public homo_test_model::model {
 protected:
  // The base class's SetUp must come first, because the equation tables and matrix set up here are
  // laid over its variables. The tables are sized by alleq and alleqs before anything is stored in
  // them.
  void SetUp() override {
    model::SetUp();
    t::alleq(3, errmes.ref());
    t::alleqs(2, errmes.ref());
    t::numeq = 3;
    const char* names[] = {"E_price", "E_longequationname", "E_other"};
    // eqnind counts an equation's argument sets and eqstnp gives the position of the first one in
    // eqstn. E_price has one set from position 1; E_longequationname has none, so its start of 2
    // addresses nothing and E_other can start there too.
    const std::int32_t nind[] = {1, 0, 1}, start[] = {1, 2, 2}, rows[] = {2, 1, 2};
    const char status[] = {'c', 'c', 'o'};
    for (std::int32_t e = 1; e <= 3; ++e) {
      t::eqnam(e) = names[e - 1], t::eqnind(e) = nind[e - 1], t::eqstnp(e) = start[e - 1];
      t::neq(e) = rows[e - 1], t::eqstat(e) = status[e - 1];
    }
    t::eqstn(1) = 1, t::eqstn(2) = 1;
    // Only rows of condensed equations count: 2 of E_price and 1 of E_longequationname. The 2 rows
    // of E_other are left out.
    fvinc1::totrow = 3;
    fvinc5::colptr.allocate(5);
    // Column k holds entries ptr(k) to ptr(k+1)-1, so the four columns have 2, 2, 1 and 1 entries.
    // The fifth pointer, 7, is one past the last entry and closes column 4.
    const std::int32_t ptr[] = {1, 3, 5, 6, 7};
    for (std::int32_t k = 1; k <= 5; ++k) fvinc5::colptr(k) = ptr[k - 1];
    ngbas1::homotypetocheck = 'n';
  }
  // The views point straight into the fixture's vectors, so coef, row and col must keep equal
  // lengths and outlive the call. The number of entries, 6, is passed both as capacity and as
  // count.
  void check() {
    homotest::nghomot(static_cast<std::int32_t>(coef.size()), static_cast<std::int32_t>(coef.size()),
                      rt::farray_view<float, 1>(coef.data(), static_cast<std::int64_t>(coef.size())),
                      rt::farray_view<std::int32_t, 1>(row.data(), static_cast<std::int64_t>(row.size())),
                      rt::farray_view<std::int32_t, 1>(col.data(), static_cast<std::int64_t>(col.size())),
                      "homotest 1.0", errmes.ref());
  }
  // A price rises by 1 per cent and enters with its coefficient; x changes by 1 per cent of its
  // level, 0.01 * 2.5 = 0.025. Row 1 is therefore 1.0 - 40 * 0.025 = 0 with absolute terms 1 + 1 =
  // 2, and row 2 is 2.0 - 1.0 = 1 with absolute terms 3.
  std::vector<float> coef{1.0f, 0.5f, 2.0f, -0.25f, -40.0f, -40.0f};
  std::vector<std::int32_t> row{1, 3, 2, 3, 1, 2};
  std::vector<std::int32_t> col{1, 1, 2, 2, 3, 4};
};

const std::vector<std::string> kNominalLog = {
    " ",
    " =================================== NOMINAL homogeneity check ===================================",
    " ------------ Summary of fully specified Equation components with nonzero metric (NZM) -----------",
    "  ",
    "      Equation Block | MaxErrMet in Block |    nNZM  / nEquation| Component with MaxErrMet",
    "     ----------------|--------------------|---------------------|-----------------------------------------",
    "     E_price         |           0.3333333|         1/2         | \"south\"",
    "     E_longequationn |           0.2500000|         1/1         |",
    " ",
    " (Opened new header file 'sim1-nhomo-check.har'.)",
    " 3 character strings, each of length 17 written. Header \"VPQT\".",
    " 2 character strings, each of length 17 written. Header \"CVPQ\".",
    " (Written real array, size 2x5, header \"0000\".)",
    " (Written real array, size 2x4, header \"0001\".)",
    " (Written real array, size 4, header \"0002\".)",
    " ",
    "  Equation row sum info written to Homogeneity Report file:",
    "    sim1-nhomo-check.har.",
    " ",
    " ================================= END OF NOMINAL homogeneity check ================================",
    " ",
};

// The hand-worked report: row sums 0, 1 and 0.25 of absolute terms 2, 3
// and 0.75; every row tested.
void expect_nominal_report(const std::map<std::string, std::string>& h) {
  // Values run with the first dimension fastest, so each pair is one summary item for the two
  // equations: flags 1 1, metrics 0.333333 0.25, sums 1 0.25, ratios 0.333333 0.333333 and
  // absolute sums 3 0.75. The second equation's metric and ratio differ because only the metric is
  // limited by the row sum.
  EXPECT_EQ(h.at("0000"),
            "r 2:2 5 total 10 length 0|1 1 0.333333 0.25 1 0.25 0.333333 0.333333 3 0.75 |2 5 Summary across all "
            "condensed eq. First col=1 if all terms used");
  // Again in pairs, north before south: sums 0 1, ratios 0 0.333333, absolute sums 2 3, and flags
  // 1 1 for rows with every term tested.
  EXPECT_EQ(h.at("0001"), "r 2:2 4 total 8 length 0|0 1 0 0.333333 2 3 1 1 |2 4 E_price              All info "
                          "available here");
  // An equation without sets has a single row, so its header has one dimension holding just the
  // four details.
  EXPECT_EQ(h.at("0002"),
            "r 1:4 total 4 length 0|0.25 0.333333 0.75 1 |4 1 E_longequationname   All info available here");
  EXPECT_EQ(h.at("VPQT"), "c 1:3 total 3 length 17|p               px               vz               q|3 17 VPQN "
                          "(all var). v=Value, p=Price, q=Quantity, n=None, u=Unspecified");
  EXPECT_EQ(h.at("CVPQ"), "c 1:2 total 2 length 17|p               px               v|2 17 VPQN (condensed var). "
                          "v=Value,p=Price,q=Quantity,n=None,u=Unspecified");
}

TEST_F(HomotestTest, NominalCheckListsBlocksWorstFirst) {
  check();
  EXPECT_THAT(run.out_lines(), ElementsAreArray(kNominalLog));
  expect_nominal_report(report("sim1-nhomo-check.har"));
}

// The levels of x from coefficient LEV (2.5 a component) instead of the
// number text give the same sums, in single and in double precision.
TEST_F(HomotestTest, LevelsFromACoefficient) {
  // Points x at coefficient 1 for its levels, so the number text is no longer the source.
  t::vclev(2) = 1;
  check();
  EXPECT_THAT(run.out_lines(), ElementsAreArray(kNominalLog));
  expect_nominal_report(report("sim1-nhomo-check.har"));
}

TEST_F(HomotestTest, LevelsFromADoubleCoefficient) {
  ngda1c(1, errmes.ref());
  // The flag is set before ngal1c is called, and the levels then go into the double array, 2.5
  // each for north and south.
  ngbas1::usedoublec = true;
  t::vclev(2) = 1;
  ngal1c(1, errmes.ref());
  for (std::int32_t k = 1; k <= 2; ++k) t::fvdoublevectargetarr(1).vec(k) = 2.5;
  check();
  // The flag is global, so it is put back before the expectations: a header absent from the report
  // makes map::at throw, which would skip a later reset.
  ngbas1::usedoublec = false;
  EXPECT_THAT(run.out_lines(), ElementsAreArray(kNominalLog));
  expect_nominal_report(report("sim1-nhomo-check.har"));
}

// Real test: p unspecified, x a value variable without ORIG_LEVEL; every
// row then holds an untested term and no block is listed. The Command
// file names the report when the run solves no simulation.
TEST_F(HomotestTest, RealCheckWithUntestedColumns) {
  // Neither variable can be shocked now: p has no usable type and x has no level to take 1 per
  // cent of. All four columns drop out, so all three rows contain an untested term.
  ngbas1::homotypetocheck = 'r';
  t::vcvpqtype(1) = 'u';
  t::vclev(2) = 0;
  fvinc1::pgdsim = false;
  kxbas1_variables::state.cmdfil = "test.cmf";
  check();
  EXPECT_THAT(run.out_lines(),
              ElementsAreArray(std::vector<std::string>{
                  " ",
                  " ===================================== REAL homogeneity check ====================================",
                  " ",
                  " ------------------------------ Variables with unspecified VPQ Type ------------------------------",
                  "  ",
                  "     p",
                  " ",
                  " --------------------------- VARIABLE(CHANGE) without ORIG_LEVEL value ---------------------------",
                  "  ",
                  "     x",
                  " ",
                  " ------------------------ Equation blocks containing untested Components -------------------------",
                  "  ",
                  "     E_price              :: 2 out of 2 could not be tested",
                  "     E_longequationname   :: 1 out of 1 could not be tested",
                  " ",
                  " (Opened new header file 'test-rhomo-check.har'.)",
                  " 3 character strings, each of length 17 written. Header \"VPQT\".",
                  " 2 character strings, each of length 17 written. Header \"CVPQ\".",
                  " (Written real array, size 2x5, header \"0000\".)",
                  " (Written real array, size 2x4, header \"0001\".)",
                  " (Written real array, size 4, header \"0002\".)",
                  " ",
                  "  Equation row sum info written to Homogeneity Report file:",
                  "    test-rhomo-check.har.",
                  " ",
                  " ================================== END OF REAL homogeneity check ==================================",
                  " ",
              }));
  // With no column tested nothing is summed, so sums and ratios are 0. The leading flags 0 0 tell
  // this apart from rows that really cancel, which carry flag 1.
  const auto h = report("test-rhomo-check.har");
  EXPECT_EQ(h.at("0000"), "r 2:2 5 total 10 length 0|0 0 0 0 0 0 0 0 0 0 |2 5 Summary across all condensed eq. "
                          "First col=1 if all terms used");
  EXPECT_EQ(h.at("0001"), "r 2:2 4 total 8 length 0|0 0 0 0 0 0 0 0 |2 4 E_price              Some info not "
                          "available here");
}

// The summary header's sets: shortened equation names and the five
// summary names; an equation's header: its set and "Details".
TEST_F(HomotestTest, ReportSetsAndElements) {
  check();
  const std::int32_t un = open_old("sim1-nhomo-check.har");
  // The sizes 2 and 5 repeat the header's dimensions, equations by summary items. argelad gives,
  // for each dimension, where its element names begin.
  const auto s = setel(un, "0000", 2, 5);
  EXPECT_EQ(s.csname.trimmed(), "EqSummary");
  EXPECT_EQ(s.setnames(1).trimmed(), "CondEqNames");
  EXPECT_EQ(s.setnames(2).trimmed(), "SummaryInfo");
  EXPECT_THAT(names(s, s.argelad(1), 2), ElementsAreArray({"E_price", "E_long..name"}));
  // The order of these names has to agree with the order of the values checked in
  // expect_nominal_report, or readers of the report would attach them to the wrong numbers.
  EXPECT_THAT(names(s, s.argelad(2), 5), ElementsAreArray({"AllTerm1Not0", "MaxErrMet", "EqSum", "EqRat", "EqSumABS"}));
  const auto e = setel(un, "0001", 2, 4);
  EXPECT_EQ(e.setnames(1).trimmed(), "REG");
  EXPECT_EQ(e.setnames(2).trimmed(), "Details");
  EXPECT_THAT(names(e, e.argelad(1), 2), ElementsAreArray({"north", "south"}));
  EXPECT_THAT(names(e, e.argelad(2), 4), ElementsAreArray({"EqSum", "EqRatio", "SumABSTerms", "AllTerm1Not0"}));
  // The header's coefficient name is cut like a set element, first six and last four characters,
  // but joined by "@@" in place of "..".
  const auto l = setel(un, "0002", 4, 1);
  EXPECT_EQ(l.csname.trimmed(), "E_long@@name");
  EXPECT_EQ(l.setnames(1).trimmed(), "Details");
}

// Refusals: each stops the run with its message and code.
struct stop_case {
  const char* what;
  // A plain function pointer is enough, since the setups capture nothing and change only globals.
  void (*setup)();
  int exit;
  std::string message;
  std::string line;  // a line written before the stop, or empty
};
class HomotestStops : public HomotestTest, public ::testing::WithParamInterface<stop_case> {};

TEST_P(HomotestStops, StopsWithItsMessage) {
  const stop_case& c = GetParam();
  // The body runs after SetUp, so the setup damages a model that would otherwise pass, and the
  // stop can be put down to that one change.
  c.setup();
  EXPECT_EQ(exit_code_of([&] { check(); }), c.exit);
  // errmes has a fixed width, so only as many characters as the expected message has are compared.
  EXPECT_EQ(errmes.view().substr(0, c.message.size()), c.message);
  if (!c.line.empty()) { EXPECT_THAT(run.out_lines(), ::testing::Contains(c.line)); }
}

// The model has 4 matrix columns and 2 condensed variables. Setting totcol to 3 or numcvc to 3
// contradicts that directly. The case with numcvc 1 also sets cvcncp(1) to 4, the full column
// count, so that the condensed variables run out of step with the count alone. Failing to open the
// report ends with code 1, the other cases with 4.
INSTANTIATE_TEST_SUITE_P(
    Refusals, HomotestStops,
    ::testing::Values(
        stop_case{"vpq", [] { t::vcvpqtype(2) = 's'; }, 4, "E-Unexpexted VPQType: s for x              ", ""},
        stop_case{"levels_text", [] { t::vclevc(2) = "abc"; }, 4, "E-VCLEVC conversion error", ""},
        stop_case{"columns", [] { fvinc1::totcol = 3; }, 4, "E-Expect EqMatrixCol=TOTCOL", " EqMatrixCol=4, TOTCOL=3"},
        stop_case{"condensed_count", [] { fvinc1::numcvc = 3; }, 4, "E-KCVC/NUMCVC problem", ""},
        stop_case{"more_condensed_than_counted", [] { fvinc1::numcvc = 1, fvinc1::cvcncp(1) = 4; }, 4,
                  "E-KCVC/NUMCVC problem", ""},
        stop_case{"report_not_opened", [] { ngbas1::slnfil = "no/such/folder/sim1.sl4"; }, 1,
                  "E-Could not open output HA file", ""}),
    [](const ::testing::TestParamInfo<stop_case>& i) { return std::string(i.param.what); });

TEST(HomotestMetric, RatiosAndMetrics) {
  struct metric_case {
    double sum;
    float abs;
    float ratio, metric;
  };
  // Worked limits: 0.001 / 0.5 is 0.002, but the metric stops at the row sum 0.001. For 4.0E-7 /
  // 5.0E-7 the plain ratio 0.8 is replaced by 5.0E-7, and the metric then by the smaller 4.0E-7.
  // The negative case shows that the ratio keeps its sign while the metric drops it.
  const std::vector<metric_case> cases = {
      {0.0, 0.0f, 0.0f, 0.0f},            // no terms
      {0.0, 2.0f, 0.0f, 0.0f},            // terms cancel
      {1.0, 3.0f, 1.0f / 3.0f, 1.0f / 3.0f},
      {0.001, 0.5f, 0.002f, 0.001f},      // limited by the row sum
      {4.0e-7, 5.0e-7f, 5.0e-7f, 4.0e-7f},  // ratio limited by the absolute terms
      {-6.0, 2.0f, -3.0f, 3.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(homotest::calcratio(c.sum, c.abs), c.ratio) << c.sum << " / " << c.abs;
    EXPECT_FLOAT_EQ(homotest::row_metric(c.sum, c.abs), c.metric) << c.sum << " / " << c.abs;
  }
  // Trailing blanks do not count towards the length. The second name has exactly 12 characters,
  // the longest that stays unchanged.
  EXPECT_EQ(homotest::shorteneqname("E_longequationname  "), "E_long..name");
  EXPECT_EQ(homotest::shorteneqname("E_twelve_chr"), "E_twelve_chr");
}

TEST(HomotestNames, ReportFileName) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  struct name_case {
    bool sim;
    const char* sln;
    const char* cmf;
    char test;
    const char* name;
  };
  // The folder is kept and only an extension of the last path part is removed: the dots in "./run"
  // and "a.b/run.cmf" that belong to the folder must not cut the name.
  const std::vector<name_case> cases = {
      {true, "sim1.sl4", "x.cmf", 'n', "sim1-nhomo-check.har"},
      {true, "out/sim1.sl4", "x.cmf", 'r', "out/sim1-rhomo-check.har"},
      {false, "", "test.cmf", 'r', "test-rhomo-check.har"},
      {false, "", "./run", 'n', "./run-nhomo-check.har"},
      {false, "", "a.b/run.cmf", 'n', "a.b/run-nhomo-check.har"},
  };
  for (const auto& c : cases) {
    fvinc1::pgdsim = c.sim;
    ngbas1::slnfil = c.sln;
    kxbas1_variables::state.cmdfil = c.cmf;
    EXPECT_EQ(homotest::report_file_name(c.test, errmes), c.name);
  }
  // pgdsim is global; it is left false whatever case comes last in the table.
  fvinc1::pgdsim = false;
}

}  // namespace
