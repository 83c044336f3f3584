/*
 * Runs the method set-up on small sets of Command file statements and command line options, and
 * checks the settings it leaves, the lines it reports or the message it stops with. The table
 * tests build a new method_run for each case, because the set-up also writes to globals that
 * outlive a single run. An exit code of -1 means the call returned and 1 means it ended the run.
 * The last test calls the per-step Newton decision and the automatic accuracy check directly.
 */
#include "solver/cmf/ngondf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/model/newtl.h"
#include "solver/base/ngdebg.h"
#include "solver/base/run_control.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

using cmf_testing::read_cmf;

// Holds the arguments of ngondf_method and clears the Newton globals and debug options both before
// and after use, so neither an earlier test nor this one can influence the next.
struct method_run : kx_testing::fresh_run {
  method_run() {
    reset();
    rt::errmes_t e;
    kxsrec(false, e);
  }
  ~method_run() { reset(); }
  static void reset() {
    newtl = {};
    newti = {};
    newtc = {};
    ngdebg::debg.fill(0);
  }
  ngondf_settings s;
  ngondf_cmdline cl;
  // Room for three step counts, matching the 3 that run() passes to ngondf_method.
  rt::farray<std::int32_t, 1> mstsl{3};
  std::vector<std::int32_t> counts() const {
    std::vector<std::int32_t> v;
    // Entries past nmstsl are left out, since they do not belong to the result. The array is
    // indexed from 1.
    for (std::int32_t i = 1; i <= s.nmstsl; ++i) v.push_back(mstsl(i));
    return v;
  }
  // Reads `lines` and runs the method set-up; the exit code, -1 when it returned.
  int run(const std::vector<std::string>& lines, bool iscmdf = true) {
    EXPECT_TRUE(read_cmf(lines)) << out();
    clear();
    rt::errmes_t e;
    return kx_testing::exit_code_of([&] { ngondf_method(iscmdf, false, true, 3, cl, s, mstsl, e); });
  }
};

TEST(NgondfTest, AcceptedMethodsAndSteps) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string method;
    std::vector<std::int32_t> counts;
    std::int32_t nsint;
    std::string report;
  };
  // Two cases show values the user did not type. Johansen is stored as euler with a single step,
  // so "steps = 5" ends as {1}; automatic accuracy without a steps statement gives 2, 4, 6 and 2
  // subintervals. Method names may be shortened, as "eu" is.
  const std::vector<Case> cases = {
      {"gragg 2 4 6", {"method = gragg ;", "steps = 2 4 6 ;", "subintervals = 3 ;"}, "gragg", {2, 4, 6}, 3,
       "  (Extrapolating from 2, 4 and 6-step solutions.)"},
      {"default method is gragg", {"steps = 1 3 ;"}, "gragg", {1, 3}, 1, "  (Extrapolating from 1 and 3-step solutions.)"},
      {"euler 2 3", {"method = eu ;", "steps = 2 3 ;"}, "euler", {2, 3}, 1, "  (Method is euler.)"},
      {"johansen", {"method = johansen ;", "steps = 5 ;"}, "euler", {1}, 1, "  (Using Johansen's method.)"},
      {"one step, one subinterval", {"method = midpoint ;", "steps = 4 ;", "subintervals = 1 ;"}, "midpt", {4}, 1,
       "  (Doing a single 4-step midpt solution.)"},
      {"automatic accuracy defaults", {"automatic accuracy = yes ;"}, "gragg", {2, 4, 6}, 2,
       " (Setting 2 subintervals initially, by default.)"},
      {"newton", {"method = newton ;", "steps = 4 ;"}, "euler", {4}, 1,
       "  (Each euler step followed by 2 newton corrections,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    method_run r;
    EXPECT_EQ(r.run(c.lines), -1) << r.out();
    EXPECT_EQ(r.s.method.trimmed(), c.method);
    EXPECT_EQ(r.counts(), c.counts);
    EXPECT_EQ(r.s.nsint, c.nsint);
    // Extrapolation is expected exactly when there is more than one step count, so {4} gives false
    // and {2, 3} gives true.
    EXPECT_EQ(r.s.extrap, c.counts.size() > 1);
    // Contains compares whole output lines, so leading blanks and the final punctuation in
    // `report` count.
    EXPECT_THAT(r.out_lines(), Contains(c.report)) << r.out();
  }
}

TEST(NgondfTest, RefusedStepsAndSettings) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string stop;
  };
  // Cases without a method statement run as gragg, which is why "2 3" fails there on mixed even
  // and odd counts while the accepted table allows it for euler. "2 2" shows that counts must
  // strictly increase, and "2 4 6 8" that three is the limit. In the last case the default 2
  // corrections plus -3 give -1, which is refused.
  const std::vector<Case> cases = {
      {"no steps", {"method = euler ;"}, "E-Number of steps not specified"},
      {"gragg parity", {"steps = 2 3 ;"}, "E-Step numbers inconsistent"},
      {"decreasing", {"method = euler ;", "steps = 4 2 ;"}, "E-Step numbers not in increasing order"},
      {"equal", {"method = euler ;", "steps = 2 2 ;"}, "E-Step numbers not in increasing order"},
      {"four counts", {"steps = 2 4 6 8 ;"}, "E-Too many solutions requested"},
      {"zero", {"steps = 0 ;"}, "E-number of steps at least 1"},
      {"not a number", {"steps = 2x ;"}, "E-Integer steps >= 1 expected"},
      {"no number", {"steps = ;"}, "E-No step numbers"},
      {"two statements", {"steps = 2 4 ;", "steps = 6 8 ;"}, "E-Two 'STEPS =' statements"},
      {"aa with two counts", {"automatic accuracy = yes ;", "steps = 2 4 ;"}, "E-Unexpected number of steps specified"},
      {"aa with johansen", {"automatic accuracy = yes ;", "method = j ;"}, "E-Johansen and auto accuracy inconsistent"},
      {"subintervals, one count", {"method = euler ;", "steps = 4 ;", "subintervals = 3 ;"},
       "E-Subinterval/steps problem"},
      {"zero subintervals", {"steps = 2 4 ;", "subintervals = 0 ;"}, "E-Subinterval number problem"},
      {"accuracy figures 7", {"automatic accuracy = yes ;", "accuracy figures = 7 ;"}, "E-Unexpected Accuracy figures"},
      {"accuracy percent 100.5", {"automatic accuracy = yes ;", "accuracy percent = 100.5 ;"},
       "E-Unexpected Accuracy percent"},
      {"negative min length", {"automatic accuracy = yes ;", "minimum subinterval length = -1 ;"},
       "E-Unexpected Min subinterval length"},
      {"newton with two counts", {"method = newton ;", "steps = 2 4 ;"}, "E-Newton's method and nmstsl > 1"},
      {"newton shock with gragg", {"Newton shock = yes ;", "steps = 2 4 ;"}, "E - wrong method for newton shock command"},
      {"newton extra steps not a number", {"method = newton ;", "steps = 4 ;", "newton extra-steps-at-end = x ;"},
       "E-Expected integer in Command file statement"},
      {"newton steps-per-euler negative", {"method = newton ;", "steps = 4 ;", "newton steps-per-euler = -1 ;"},
       "E-Unexpected Newton steps-per-euler"},
      {"newton extra steps below the corrections", {"method = newton ;", "steps = 4 ;", "newton extra-steps-at-end = -3 ;"},
       "E-Unexpected Newton extra-steps-at-end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    method_run r;
    // A new case needs both the exit code and the message: the code alone would also be met by a
    // stop for some unrelated reason.
    EXPECT_EQ(r.run(c.lines), 1);
    EXPECT_THAT(r.out(), HasSubstr(c.stop));
  }
}

TEST(NgondfTest, RangeTests) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    char udrtst, inrtst;
  };
  // The stored letter need not be the one typed. For updated values YES is kept as 'b', and for
  // initial values "both" is kept as 'y'. Automatic accuracy changes the defaults from 'w' and 'w'
  // to 'b' and 'y'.
  const std::vector<Case> cases = {
      {"defaults without aa", {"steps = 2 4 ;"}, 'w', 'w'},
      {"defaults with aa", {"automatic accuracy = yes ;"}, 'b', 'y'},
      {"offered values", {"steps = 2 4 ;", "range test updated values = YES ;", "range test initial values = both ;"},
       'b', 'y'},
      {"warn and no", {"steps = 2 4 ;", "range test updated values = no ;", "range test initial values = warn ;"}, 'n',
       'w'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    method_run r;
    EXPECT_EQ(r.run(c.lines), -1) << r.out();
    EXPECT_EQ(r.s.udrtst, c.udrtst);
    EXPECT_EQ(r.s.inrtst, c.inrtst);
  }
}

TEST(NgondfTest, CommandLineOptions) {
  {
    method_run r;
    r.cl.multistepcalcssetcommandline = true;
    // The digits are positions in the list of step counts, not counts themselves: "13" picks the
    // first and third of 2 4 6, leaving 2 and 6.
    r.cl.multistepcalcscommandline = "13";
    EXPECT_EQ(r.run({"steps = 2 4 6 ;"}), -1) << r.out();
    EXPECT_EQ(r.counts(), (std::vector<std::int32_t>{2, 6}));
    EXPECT_THAT(r.out_lines(), Contains("  [Doing 2 and 6-step solutions (from command line).]"));
  }
  {
    method_run r;
    r.cl.multistepcalcssetcommandline = true;
    r.cl.multistepcalcscommandline = "3";  // only two counts in force
    EXPECT_EQ(r.run({"steps = 2 4 ;"}), 1);
    EXPECT_THAT(r.out(), HasSubstr(R"(E-Unexpected value after "msc=" on command line:3)"));
  }
  {
    method_run r;  // a negative extra count is fine while the sum is not
    EXPECT_EQ(r.run({"method = newton ;", "steps = 4 ;", "newton extra-steps-at-end = -2 ;"}), -1) << r.out();
    EXPECT_EQ(newti.nwtext, -2);
  }
  {
    method_run r;
    r.cl.stepssetcommandline = true;
    // The command line list replaces the statement's list outright and may be longer: three counts
    // take the place of two.
    r.cl.stepscommandline = "3,5,7";
    EXPECT_EQ(r.run({"steps = 2 4 ;"}), -1) << r.out();
    EXPECT_EQ(r.counts(), (std::vector<std::int32_t>{3, 5, 7}));
  }
  {
    method_run r;
    r.cl.stepssetcommandline = true;
    // A count of 0 is refused here too, but with a different message from the one the "steps = 0"
    // statement gives.
    r.cl.stepscommandline = "0";
    EXPECT_EQ(r.run({"steps = 2 ;", "method = euler ;"}), 1) << r.out();
    EXPECT_THAT(r.out_lines(), Contains("  Each answer must be at least one."));
  }
  struct Meth {
    const char* given;
    int code;
    const char* method;
  };
  // Names on the command line may be shortened and written in either case. The method is compared
  // only when the set-up returned, because a stopped run has no settled method.
  for (const Meth& m : std::vector<Meth>{{"E", -1, "euler"}, {"Gragg", -1, "gragg"}, {"x", 1, ""}}) {
    SCOPED_TRACE(m.given);
    method_run r;
    r.cl.solutionmethodsetcommandline = true;
    r.cl.solutionmethodcommandline = m.given;
    EXPECT_EQ(r.run({"steps = 2 4 ;"}), m.code) << r.out();
    if (m.code == -1) { EXPECT_EQ(r.s.method.trimmed(), m.method); }
  }
}

TEST(NgondfTest, NewtonDecisionPerStep) {
  method_run r;
  rt::errmes_t e;
  bool dostep = false;
  char newtan = ' ';
  // Starting `newtca` at -1 and `newtan` at a blank, values not expected below, shows that the
  // call itself set them.
  std::int32_t newtca = -1, npassa = 1;
  ngnewt(false, true, dostep, true, newtan, newtca, 3, npassa, "euler", 1, 1, 1, 1, false, true, e);
  EXPECT_EQ(newtca, 2);
  EXPECT_EQ(newtan, 'c');
  // The calls share their variables, so their order matters. Only `npassa` differs from the call
  // before, and moving it from 1 to 3 raises the corrections from 2 to 6.
  npassa = 3;
  ngnewt(false, true, dostep, true, newtan, newtca, 3, npassa, "euler", 1, 1, 1, 1, false, true, e);
  EXPECT_EQ(newtca, 6);
  ngnewt(true, true, dostep, true, newtan, newtca, 3, npassa, "euler", 1, 1, 1, 1, false, true, e);
  EXPECT_FALSE(dostep);
  EXPECT_EQ(newtan, 'n');
  // Of the arguments given as literals, only the second last flag differs from the earlier 'c'
  // calls; it turns the answer to 'u' with no corrections.
  ngnewt(false, true, dostep, true, newtan, newtca, 3, npassa, "euler", 1, 1, 1, 1, true, true, e);
  EXPECT_EQ(newtan, 'u');
  EXPECT_EQ(newtca, 0);
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngcaa(false, false, false, false, false, false, false, true, "all", "n", e); }),
            1);
  EXPECT_THAT(r.out(), HasSubstr("E-Aut acc and SUP,SSL incompatible"));
  // Differs from the refused call only in "n" for "all", so that argument alone accounts for the
  // stop.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngcaa(false, false, false, false, false, false, false, true, "n", "n", e); }),
            -1);
}

}  // namespace
