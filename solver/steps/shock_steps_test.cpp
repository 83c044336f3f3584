#include "solver/steps/shock_steps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/har/records_4b.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxopen.h"
#include "solver/runstate/cplog1.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

std::vector<float> values(const rt::farray<float, 1>& a) { return {a.begin(), a.end()}; }

// ---- Newton shock ------------------------------------------------------------

struct NewtonModel {
  rt::farray<rt::ftext<15>, 1> names{3};
  rt::farray<std::int32_t, 1> shcmp{3};
  rt::farray<float, 1> shock{4};
  rt::errmes_t e;
  NewtonModel(std::vector<std::string> n, std::vector<std::int32_t> s, std::vector<float> v) {
    for (std::int32_t k = 1; k <= 3; ++k) names(k) = n[k - 1], shcmp(k) = s[k - 1];
    for (std::size_t k = 0; k < v.size(); ++k) shock(static_cast<std::int64_t>(k + 1)) = v[k];
  }
  void call(std::string_view action, std::int32_t tshock) {
    ngnwsh(action, 3, names, shcmp, 4, tshock, shock, e.ref());
  }
};

TEST(NewtonShock, AddAndOnlyPlaceTheNewtonShock) {
  kx_testing::fresh_run run;
  struct Case {
    std::vector<std::string> names;
    std::vector<std::int32_t> shcmp;
    std::string action;
    std::int32_t tshock;
    std::vector<float> in, out;
  };
  const std::vector<Case> cases = {
      // First among the condensed variables: its shock is shock 1 (name
      // found without regard to case).
      {{"$DEL_NEWTON", "x", "y"}, {1, 2, 1}, "add", 4, {0.5F, 3, 1, 2}, {1, 3, 1, 2}},
      // "only" with the Newton shock second of three.
      {{"x", "$del_Newton", "y"}, {1, 1, 1}, "only", 3, {7, 8, 9, 4}, {0, 1, 0, 4}},
      // "add" leaves every other shock as it was, a 1 included.
      {{"x", "y", "$del_Newton"}, {2, 0, 1}, "add", 3, {1, -2, 0, 4}, {1, -2, 1, 4}},
  };
  for (const Case& c : cases) {
    NewtonModel m(c.names, c.shcmp, c.in);
    m.call(c.action, c.tshock);
    EXPECT_THAT(values(m.shock), ElementsAreArray(c.out)) << c.action;
  }
}

TEST(NewtonShock, FaultsStopAsInternalErrors) {
  kx_testing::fresh_run run;
  struct Case {
    std::vector<std::string> names;
    std::string action;
    std::int32_t tshock;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{{{"x", "y", "z"}, "add", 3, "E-Newton variable not found"},
                                         {{"x", "y", "$del_Newton"}, "add", 2, "E-NBEF problem"},
                                         {{"$del_Newton", "y", "z"}, "both", 3, "E-Unexpected ACTION"}}) {
    NewtonModel m(c.names, {1, 1, 1}, {0, 0, 0});
    EXPECT_EQ(exit_code_of([&] { m.call(c.action, c.tshock); }), 4);
    EXPECT_EQ(m.e.trimmed(), c.message);
  }
}

// ---- Full solution of a column -------------------------------------------------

TEST(FullSolution, ColumnsTakeSolvedValuesAndTheirSubtotalsShocks) {
  kx_testing::fresh_run run;
  // Columns: n s x s n s; subtotal 1 holds the first and third shocks,
  // subtotal 2 none.
  const std::string st1 = "nsxsns", st2 = " s   s", st3 = "      ";
  rt::farray<char, 2> shenv(6, 3);
  for (std::int64_t i = 1; i <= 6; ++i) shenv(i, 1) = st1[i - 1], shenv(i, 2) = st2[i - 1], shenv(i, 3) = st3[i - 1];
  rt::farray<float, 1> shock(3), endsol(2), fulsol(6);
  shock(1) = 10, shock(2) = 20, shock(3) = 30, endsol(1) = 1.5F, endsol(2) = -2.5F;
  rt::errmes_t e;
  fulsol.fill(99);
  ngfssb(3, 3, shock, 2, 2, endsol, 6, 6, fulsol, 2, 2, 1, shenv, e.ref());
  EXPECT_THAT(values(fulsol), ElementsAre(1.5F, 10, 0, 20, -2.5F, 30));
  ngfssb(3, 3, shock, 2, 2, endsol, 6, 6, fulsol, 2, 2, 2, shenv, e.ref());
  // The second shocked column is not in the subtotal, yet the third takes
  // the third shock.
  EXPECT_THAT(values(fulsol), ElementsAre(1.5F, 10, 0, 0, -2.5F, 30));
  ngfssb(3, 3, shock, 2, 2, endsol, 6, 6, fulsol, 2, 2, 3, shenv, e.ref());
  EXPECT_THAT(values(fulsol), ElementsAre(1.5F, 0, 0, 0, -2.5F, 0));
}

TEST(FullSolution, CountsThatDisagreeStop) {
  kx_testing::fresh_run run;
  rt::farray<char, 2> shenv(3, 1);
  shenv(1, 1) = 'n', shenv(2, 1) = 's', shenv(3, 1) = 'n';
  rt::farray<float, 1> shock(2), endsol(3), fulsol(3);
  rt::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { ngfssb(2, 1, shock, 3, 3, endsol, 3, 3, fulsol, 0, 0, 1, shenv, e.ref()); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("POSITION: 360"));
  EXPECT_EQ(exit_code_of([&] { ngfssb(2, 2, shock, 3, 2, endsol, 3, 3, fulsol, 0, 0, 1, shenv, e.ref()); }), 4);
}

// ---- Shocks of a pass -----------------------------------------------------------

// Plays a method's recurrence over the passes of one multi-step solution,
// on the levels form (1 + x/100 for "p", x for "c"), with the shocks the
// routine gives for each pass.
struct Partition {
  std::string method;
  std::int32_t nstep;
  char type;
  double total;
  bool autacc = false;
  double silen = 1.0;
  std::int32_t nsint = 1;

  std::vector<double> pass_shocks() const {
    const std::int32_t npass = method == "gragg" ? nstep + 1 : nstep;
    std::vector<double> out;
    for (std::int32_t k = 1; k <= npass; ++k) {
      rt::farray<rt::ftext<15>, 1> names(1);
      rt::farray<std::int32_t, 1> shcmp(1), mstsl(3), debg(400);
      rt::farray<char, 1> tp(1);
      rt::farray<float, 1> shock(1);
      names(1) = "v", shcmp(1) = 1, tp(1) = type, shock(1) = static_cast<float>(total), mstsl(1) = nstep;
      rt::errmes_t e;
      ngpshk(0, k, k, nstep, 1, nsint, 1, shcmp, tp, 1, 1, shock, 1, mstsl, 1, method, names, autacc, 0.0, silen, 400,
             debg, e.ref());
      out.push_back(shock(1));
    }
    return out;
  }
  // The end point of the recurrence.
  double end_point() const {
    const std::vector<double> s = pass_shocks();
    double y = type == 'p' ? 1.0 : 0.0, prev = y;
    for (std::size_t k = 0; k < s.size(); ++k) {
      const double d = type == 'p' ? y * s[k] / 100.0 : s[k];
      double next = y + d;
      if (method != "euler" && k > 0) next = (method == "gragg" && k + 1 == s.size()) ? (y + prev + d) / 2 : prev + 2 * d;
      prev = y, y = next;
    }
    return type == 'p' ? 100.0 * (y - 1.0) : y;
  }
};

TEST(PassShocks, EveryMethodsRecurrenceLandsOnTheShock) {
  kx_testing::fresh_run run;
  for (const char* m : {"euler", "midpt", "gragg"}) {
    for (std::int32_t n : {1, 2, 3, 6}) {
      for (char tp : {'c', 'p'}) {
        for (double total : {10.0, -35.0}) {
          Partition p{m, n, tp, total};
          EXPECT_NEAR(p.end_point(), total, 2e-5 * std::abs(total)) << m << " " << n << " " << tp << " " << total;
        }
      }
    }
  }
}

TEST(PassShocks, ShocksFollowTheExactPath) {
  kx_testing::fresh_run run;
  const double g = std::pow(1.21, 1.0 / 4.0);
  // Euler: g - 1 every pass.
  EXPECT_THAT(Partition({"euler", 4, 'p', 21.0}).pass_shocks(),
              ElementsAre(testing::DoubleNear(100 * (g - 1), 1e-4), testing::DoubleNear(100 * (g - 1), 1e-4),
                          testing::DoubleNear(100 * (g - 1), 1e-4), testing::DoubleNear(100 * (g - 1), 1e-4)));
  // Gragg: g - 1, then (g - 1/g)/2, and 1 - 1/g at the closing pass.
  const std::vector<double> gr = Partition({"gragg", 4, 'p', 21.0}).pass_shocks();
  ASSERT_EQ(gr.size(), 5u);
  EXPECT_NEAR(gr[0], 100 * (g - 1), 1e-4);
  EXPECT_NEAR(gr[2], 50 * (g - 1 / g), 1e-4);
  EXPECT_NEAR(gr[4], 100 * (1 - 1 / g), 1e-4);
  // A change moves in equal parts, whatever the method.
  EXPECT_THAT(Partition({"midpt", 4, 'c', 6.0}).pass_shocks(), ElementsAre(1.5, 1.5, 1.5, 1.5));
  // One pass: the whole shock.
  EXPECT_THAT(Partition({"johans", 1, 'p', 21.0}).pass_shocks(), ElementsAre(21.0));
}

TEST(PassShocks, SubintervalsCarryTheirShareOfTheShock) {
  kx_testing::fresh_run run;
  // Two equal subintervals: each carries sqrt(1.21) = 1.1 in levels.
  EXPECT_NEAR(Partition({"gragg", 2, 'p', 21.0, false, 1.0, 2}).end_point(), 10.0, 1e-4);
  EXPECT_NEAR(Partition({"euler", 2, 'c', 6.0, false, 1.0, 2}).end_point(), 3.0, 1e-5);
  // Automatic accuracy: the subinterval's length, not the count.
  EXPECT_NEAR(Partition({"midpt", 3, 'p', 21.0, true, 0.5, 1}).end_point(), 10.0, 1e-4);
  EXPECT_NEAR(Partition({"euler", 3, 'c', 8.0, true, 0.25, 4}).end_point(), 2.0, 1e-5);
}

TEST(PassShocks, ShocksThatCannotBeSplitStop) {
  kx_testing::fresh_run run;
  // A type other than "c" and "p" takes its whole shock in one pass only.
  EXPECT_THAT(Partition({"euler", 1, 'l', 5.0}).pass_shocks(), ElementsAre(5.0));
  EXPECT_EQ(exit_code_of([&] { Partition({"euler", 2, 'l', 5.0}).pass_shocks(); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("E-Shocked variable v has type 'l'"));
  // A fall of 100 % or more has no geometric path.
  EXPECT_THAT(Partition({"euler", 1, 'p', -100.0}).pass_shocks(), ElementsAre(-100.0));
  EXPECT_EQ(exit_code_of([&] { Partition({"gragg", 2, 'p', -100.0}).pass_shocks(); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("E-Percentage-change shock of -100 or less to variable v"));
}

// ---- Reading the shocks of a pass ---------------------------------------------

class PassShockFile : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t e;
  std::int32_t swk = 0;
  rt::farray<rt::ftext<15>, 1> names{2};
  rt::farray<std::int32_t, 1> shcmp{2}, mstsl{3}, debg{400};
  rt::farray<char, 1> tp{2};
  rt::farray<char, 2> shenv{4, 1};
  rt::farray<float, 1> shock{4}, xshock{4}, xshoc2{4}, xshoc3{4};
  std::int32_t tshock = 0;
  char newtan = 'u';

  void SetUp() override {
    cplog1 = {};
    swk = kx_testing::file_run::new_unit("SWKUN ");
    bool ok = false;
    opflpn(swk, run.path("run.swk"), "new", "unformatted", ok, e.ref());
    ASSERT_TRUE(ok);
    // "SHOC" the totals; "SHCI" those of the accurate complementarity run.
    write("SHOC", {6.0F, 21.0F});
    write("SHCI", {3.0F, 10.0F});
    names(1) = "a", names(2) = "b", shcmp(1) = 1, shcmp(2) = 1, tp(1) = 'c', tp(2) = 'p';
    mstsl(1) = 3, mstsl(2) = 6, mstsl(3) = 9;
    // Columns: a has two (endogenous, shocked), b one (shocked), then one
    // exogenous unshocked column.
    shenv(1, 1) = 'n', shenv(2, 1) = 's', shenv(3, 1) = 's', shenv(4, 1) = 'x';
  }
  void write(std::string_view name, std::vector<float> v) {
    ASSERT_TRUE(rt::write_record(swk, rt::as_record_bytes(name)).ok());
    wr1r1b(swk, static_cast<std::int32_t>(v.size()), v, 1, static_cast<std::int32_t>(v.size()), 100, "    ", e.ref());
  }
  void read(std::int32_t kstep, std::int32_t kmstsl, std::int32_t nmstsl) {
    ngprs(1, 4, swk, 0, kstep, kstep, mstsl(kmstsl), 1, 1, nmstsl, mstsl, kmstsl, "euler", 2, names, shcmp, tp, 4,
          tshock, shock, 4, shenv, xshock, xshoc2, xshoc3, false, 0.0, 1.0, 400, debg, newtan, e.ref());
  }
};

TEST_F(PassShockFile, FirstPassSplitsTheShocksOfEverySolution) {
  xshoc2.fill(-1), xshoc3.fill(-1);
  read(1, 1, 3);
  EXPECT_EQ(tshock, 2);
  auto pct = [](double total, int n) { return static_cast<float>(100 * (std::pow(1 + total / 100, 1.0 / n) - 1)); };
  EXPECT_THAT(values(xshock), ElementsAre(0, 2, testing::FloatNear(pct(21, 3), 1e-5F), 0));
  EXPECT_THAT(values(xshoc2), ElementsAre(0, 1, testing::FloatNear(pct(21, 6), 1e-5F), 0));
  EXPECT_THAT(values(xshoc3), ElementsAre(0, testing::FloatNear(6.0F / 9, 1e-6F), testing::FloatNear(pct(21, 9), 1e-5F), 0));
  EXPECT_THAT((std::vector<float>{shock(1), shock(2)}), ElementsAre(2, testing::FloatNear(pct(21, 3), 1e-5F)));
}

TEST_F(PassShockFile, FirstPassMarksVariablesWithoutColumnsToSkip) {
  // Variables: a (condensed, endogenous and shocked), o (omitted),
  // b (condensed, shocked), c (condensed, neither: all exogenous, none shocked).
  nbngcom1::reset_state();
  fvinc1::reset_condensed_tables();
  nbngcom1::numvc = 4;
  nbngcom1::vcstat.allocate(4), nbngcom1::smnd.allocate(4);
  nbngcom1::vcstat(1) = 'c', nbngcom1::vcstat(2) = 'o', nbngcom1::vcstat(3) = 'c', nbngcom1::vcstat(4) = 'c';
  fvinc1::endcmp.allocate(3);
  fvinc1::endcmp(1) = 1;
  rt::farray<rt::ftext<15>, 1> n3(3);
  rt::farray<std::int32_t, 1> s3(3);
  rt::farray<char, 1> t3(3);
  n3(1) = "a", n3(2) = "b", n3(3) = "c", s3(1) = s3(2) = 1, t3(1) = 'c', t3(2) = 'p', t3(3) = 'c';
  ngprs(1, 4, swk, 0, 1, 1, 3, 1, 1, 1, mstsl, 1, "euler", 3, n3, s3, t3, 4, tshock, shock, 4, shenv, xshock, xshoc2,
        xshoc3, false, 0.0, 1.0, 400, debg, 'u', e.ref());
  EXPECT_EQ(std::string(nbngcom1::smnd.begin(), nbngcom1::smnd.end()), "ynyn");
  nbngcom1::reset_state();
  fvinc1::reset_condensed_tables();
}

TEST_F(PassShockFile, LaterPassesLeaveTheOtherSolutionsAlone) {
  xshoc2.fill(-1);
  read(2, 2, 3);
  EXPECT_THAT(values(xshock), ElementsAre(0, 1, testing::FloatNear(100 * (std::pow(1.21, 1.0 / 6) - 1), 1e-5), 0));
  EXPECT_THAT(values(xshoc2), ElementsAre(-1, -1, -1, -1));
}

TEST_F(PassShockFile, AccurateComplementarityRunReadsItsOwnShocks) {
  cplog1.cpdoac = true;
  read(1, 1, 1);
  EXPECT_THAT(values(xshock), ElementsAre(0, 1, testing::FloatNear(100 * (std::pow(1.1, 1.0 / 3) - 1), 1e-5), 0));
  cplog1 = {};
}

TEST_F(PassShockFile, NewtonPassesCarryTheNewtonShock) {
  names(1) = "$del_Newton";
  // Combined: the usual shocks and 1 for the Newton variable.
  newtan = 'c';
  read(1, 1, 2);
  EXPECT_THAT(values(xshock), ElementsAre(0, 1, testing::FloatNear(100 * (std::pow(1.21, 1.0 / 3) - 1), 1e-5), 0));
  EXPECT_THAT(values(xshoc2), ElementsAre(0, 1, testing::FloatNear(100 * (std::pow(1.21, 1.0 / 6) - 1), 1e-5), 0));
  // The Newton correction alone.
  newtan = 'n';
  read(2, 1, 2);
  EXPECT_THAT(values(xshock), ElementsAre(0, 1, 0, 0));
}

}  // namespace
