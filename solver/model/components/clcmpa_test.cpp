/*
 * Checks `clcmpa`, `clcma1` and `kxparg` on a small model whose component numbers can be worked
 * out by hand. `Model` holds the set, subset and variable tables, and its `call` turns readable
 * arguments into the number and name arrays that `clcmpa` takes, then collects the result. The
 * table-driven tests run each case on a fresh run, with and without recovery mode where a mistake
 * is involved. The two helpers are also called directly, to reach chains and limits that the
 * model's ordinary calls do not.
 */
#include "solver/model/components/clcmpa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/components/test_arrays.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/run_control.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using components_test::arr;
using components_test::names;

// Sets GOODS (agric, food, manuf), AREA (north, south), SUBG = {manuf,
// agric} in GOODS, SUB2 = {agric} in SUBG and, as the translator declares
// it, in GOODS; intertemporal TIME (5) with TSUB at offset 2.
// Variables x(GOODS,AREA) with levels name X_L, y(TIME), z without
// arguments.
struct Model {
  rt::farray<rt::ftext<12>, 1> stnam = names<12>({"GOODS", "AREA", "SUBG", "SUB2", "TIME", "TSUB"});
  rt::farray<std::int32_t, 1> ssz = arr<std::int32_t>({3, 2, 2, 1, 5, 2});
  rt::farray<char, 1> stelst = arr<char>({'k', 'k', 'k', 'k', 'k', 'k'});
  rt::farray<char, 1> sttp = arr<char>({'n', 'n', 'n', 'n', 'i', 'i'});
  // Starts of the sets in stel: GOODS 1-3, AREA 4-5, SUBG 6-7, SUB2 8, TIME 9-13 and TSUB 14-15.
  rt::farray<std::int32_t, 1> elad = arr<std::int32_t>({1, 4, 6, 8, 9, 14});
  rt::farray<rt::ftext<12>, 1> stel = names<12>({"agric", "food", "manuf", "north", "south", "manuf", "agric", "agric",
                                                 "t0", "t1", "t2", "t3", "t4", "t2", "t3"});
  // Read with ssbgsn, these are four subset records: SUBG in GOODS, SUB2 in SUBG, SUB2 in GOODS
  // and TSUB in TIME.
  rt::farray<std::int32_t, 1> ssltsn = arr<std::int32_t>({3, 4, 4, 6});
  rt::farray<std::int32_t, 1> ssbgsn = arr<std::int32_t>({1, 3, 1, 5});
  rt::farray<std::int64_t, 1> ssios = arr<std::int64_t>({0, 0, 0, 2});
  // Records 1 to 3 own ssmp(1..2), ssmp(3) and ssmp(4). Record 4 starts at 5 and owns nothing,
  // since an intertemporal subset uses its offset; the fifth value closes the list.
  rt::farray<std::int64_t, 1> ssmpst = arr<std::int64_t>({1, 3, 4, 5, 5});
  // SUBG maps to 3 and 1 in GOODS. SUB2's agric is element 2 of SUBG but element 1 of GOODS.
  rt::farray<std::int64_t, 1> ssmp = arr<std::int64_t>({3, 1, 2, 1});
  rt::farray<rt::ftext<15>, 1> vcnam = names<15>({"x", "y", "z"});
  // In the same order as vcnam, because a place found here is used as the variable's number.
  rt::farray<rt::ftext<15>, 1> levels = names<15>({"X_L", "Y_L", "Z_L"});
  rt::farray<std::int32_t, 1> vcnind = arr<std::int32_t>({2, 1, 0});
  // x takes the first two entries (GOODS, AREA), y the third (TIME), and z has none.
  rt::farray<std::int32_t, 1> vcstn = arr<std::int32_t>({1, 2, 5});
  // No subset is a post-simulation one.
  Model() {
    nbngcom1::sspostsim.allocate(4);
    nbngcom1::sspostsim.fill('n');
  }

  struct Result {
    std::vector<std::int32_t> comps;
    bool argok = false, isinc = false;
  };
  // Arguments: a set name, or an element name in double quotes.
  Result call(const std::string& vname, const std::vector<std::string>& args, bool levok = false,
              std::int32_t mmcomp = 20, std::int32_t skcomp = 0) {
    rt::farray<std::int32_t, 1> arg(15);
    rt::farray<rt::ftext<12>, 1> arge(15);
    for (std::size_t k = 0; k < args.size(); ++k) {
      const auto i = static_cast<std::int64_t>(k) + 1;
      // Looks at the first character, so an argument must not be an empty string.
      if (args[k].front() == '"') {
        arg(i) = 0;
        arge(i) = args[k].substr(1, args[k].size() - 2);
      } else {
        for (std::int32_t s = 1; s <= 6; ++s)
          if (stnam(s).trimmed() == args[k]) arg(i) = s;
      }
    }
    rt::farray<std::int32_t, 1> comps(mmcomp);
    // `clcmpa` leaves ncmp alone when it refuses a call, so the -1 makes the loop below collect
    // nothing.
    std::int32_t ncmp = -1;
    Result r;
    rt::errmes_t e;
    clcmpa(vname, 15, static_cast<std::int32_t>(args.size()), arg, arge, 6, 6, stnam, ssz, stelst, sttp, elad, 3,
           vcnam, vcnind, 3, vcstn, 15, stel, 4, 4, ssltsn, ssbgsn, ssios, ssmpst, 4, 4, ssmp, mmcomp, "COMPS",
           skcomp, comps, ncmp, levok, levels, r.argok, r.isinc, e);
    // The numbers start after the skipped entries.
    for (std::int32_t i = 1; i <= ncmp; ++i) r.comps.push_back(comps(skcomp + i));
    return r;
  }
};

TEST(ClcmpaTest, ListsTheComponentsOfEveryCombinationFirstArgumentFastest) {
  struct Case {
    const char* name;
    std::string vname;
    std::vector<std::string> args;
    std::vector<std::int32_t> comps;
    bool isinc;
  };
  // With three goods, a component is the good's place plus 3 for south: "food" over AREA is 2 and
  // 2 + 3 = 5. SUBG gives 3, 1 and then 6, 4, which is not increasing. TSUB's positions 1 and 2
  // move by the offset to 3 and 4.
  const std::vector<Case> cases = {
      {"the variable's own sets", "x", {"GOODS", "AREA"}, {1, 2, 3, 4, 5, 6}, true},
      {"an element", "x", {"\"food\"", "AREA"}, {2, 5}, true},
      {"an element in other letter case", "X", {"\"FOOD\"", "\"south\""}, {5}, true},
      {"a subset in map order", "x", {"SUBG", "AREA"}, {3, 1, 6, 4}, false},
      {"a subset of a subset, declared directly", "x", {"SUB2", "AREA"}, {1, 4}, true},
      {"an intertemporal subset at offset 2", "y", {"TSUB"}, {3, 4}, true},
      {"no arguments", "z", {}, {1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    Model m;
    const Model::Result r = m.call(c.vname, c.args);
    EXPECT_TRUE(r.argok);
    EXPECT_EQ(r.comps, c.comps);
    EXPECT_EQ(r.isinc, c.isinc);
  }
}

TEST(ClcmpaTest, NumbersGoAfterTheSkippedEntriesWithinTheCapacity) {
  kx_testing::fresh_run run;
  Model m;
  // Two numbers after three skipped entries fill a list of 5 exactly.
  EXPECT_THAT(m.call("x", {"\"manuf\"", "AREA"}, false, 5, 3).comps, ElementsAre(3, 6));
  // Six numbers after three skipped entries need 9 places, so the last one exceeds 8 and stops the
  // run.
  EXPECT_EQ(kx_testing::exit_code_of([&] { m.call("x", {"GOODS", "AREA"}, false, 8, 3); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("(Parameter problem with 'COMPS'.)"));
}

TEST(ClcmpaTest, LevelsNameOnlyWhenAllowed) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  // Needed for the second call below, whose refusal would otherwise stop the run.
  kxsrec(true, e);
  Model m;
  // x_l matches X_L without regard to case. It stands for variable 1, so agric gives 1 and 1 + 3 =
  // 4.
  EXPECT_THAT(m.call("x_l", {"\"agric\"", "AREA"}, true).comps, ElementsAre(1, 4));
  EXPECT_FALSE(m.call("x_l", {"\"agric\"", "AREA"}, false).argok);
  EXPECT_THAT(run.out_lines(), testing::Contains("  Unknown variable 'x_l'."));
}

TEST(ClcmpaTest, UserMistakesAreReportedAndStopOutsideRecoveryMode) {
  struct Case {
    const char* name;
    std::string vname;
    std::vector<std::string> args;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"unknown variable", "w", {"GOODS"}, {" ", "  Unknown variable 'w'."}},
      {"wrong number of arguments",
       "x",
       {"GOODS"},
       {" ", "  Expected 2 arguments for variable 'x', but found 1."}},
      {"element not in the set",
       "x",
       {"\"north\"", "AREA"},
       {" ", "  Argument number 1 of variable 'x' is '\"north\"'.", "  ",
        "  This is not an element of the required set 'GOODS'."}},
      {"set not a subset",
       "x",
       {"AREA", "GOODS"},
       {" ", "  Argument number 1 of variable 'x' is 'AREA'.", "  ",
        "  This is not a subset of the required set 'GOODS'."}},
  };
  for (const Case& c : cases) {
    for (bool recovery : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (recovery ? " (recovery)" : ""));
      kx_testing::fresh_run run;
      rt::errmes_t e;
      kxsrec(recovery, e);
      Model m;
      Model::Result r;
      // If the run stops, `r` is not assigned, so it is examined in recovery mode alone.
      const int code = kx_testing::exit_code_of([&] { r = m.call(c.vname, c.args); });
      const std::vector<std::string> out = run.out_lines();
      // Must hold before the next check, which builds an iterator that many lines into the output.
      ASSERT_GE(out.size(), c.lines.size());
      // Just the first lines are compared, because a stop prints more after them.
      EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.lines.size())),
                c.lines);
      if (recovery) {
        EXPECT_EQ(code, -1);
        EXPECT_FALSE(r.argok);
        EXPECT_TRUE(r.comps.empty());
      } else {
        EXPECT_EQ(code, 1);
        EXPECT_THAT(run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:CLCMPA)"));
      }
    }
  }
}

TEST(Clcma1Test, WalksEveryStepOfAChain) {
  kx_testing::fresh_run run;
  Model m;
  // Argument 1 given as SUB2, mapped through SUB2 in SUBG, then SUBG in GOODS.
  auto arg = arr<std::int32_t>({4, 2}), xarg = arr<std::int32_t>({0, 0});
  // Argument 1 has steps 1 and 2, argument 2 has none. The steps are subset records 2 and then 1,
  // from the inner set outwards.
  auto smapsk = arr<std::int32_t>({0, 2, 2}), ssmaps = arr<std::int32_t>({2, 1});
  rt::errmes_t e;
  std::int32_t xelt = 0;
  // Record 2 takes position 1 to ssmp(3) = 2, agric in SUBG; record 1 takes that to ssmp(2) = 1,
  // agric in GOODS.
  clcma1(1, 1, 6, 6, m.ssmpst, m.sttp, 4, 4, m.ssios, 15, 2, arg, xarg, 4, 4, m.ssmp, smapsk, 200, 2, ssmaps, xelt, e);
  EXPECT_EQ(xelt, 1);
  clcma1(2, 2, 6, 6, m.ssmpst, m.sttp, 4, 4, m.ssios, 15, 2, arg, xarg, 4, 4, m.ssmp, smapsk, 200, 2, ssmaps, xelt, e);
  EXPECT_EQ(xelt, 2);  // no steps: the position itself
  clcma1(5, 3, 6, 6, m.ssmpst, m.sttp, 4, 4, m.ssios, 15, 2, arg, xarg, 4, 4, m.ssmp, smapsk, 200, 2, ssmaps, xelt, e);
  EXPECT_EQ(xelt, 1);  // beyond the arguments

  struct Case {
    const char* name;
    std::vector<std::int32_t> arg, smapsk, ssmaps;
    std::int32_t nsmap;
    const char* message;
  };
  // A single argument takes the end of its steps from nsmap, so smapsk needs one entry. In the
  // first case the steps begin after 2 but end at 1. In the third, record 4 starts at 5, so
  // position 2 asks for entry 6 of a map of 4. The last case uses TSUB, whose kind leads to the
  // offset branch and its own message.
  const std::vector<Case> cases = {
      {"steps going backwards", {3}, {2}, {1, 1}, 1, "E-Bad LEVEL"},
      {"subset number out of range", {3}, {0}, {9}, 1, "E-Bad POS1"},
      {"map position beyond the store", {3}, {0}, {4}, 1, "E-Bad SSMP POS"},
      {"intertemporal subset number out of range", {6}, {0}, {0}, 1, "E-Bad SSIOS POS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run r2;
    auto a = arr(c.arg), sk = arr(c.smapsk), maps = arr(c.ssmaps);
    EXPECT_EQ(kx_testing::exit_code_of([&] {
                clcma1(2, 1, 6, 6, m.ssmpst, m.sttp, 4, 4, m.ssios, 15, 1, a, xarg, 4, 4, m.ssmp, sk, 200, c.nsmap,
                       maps, xelt, e);
              }),
              4);
    EXPECT_THAT(r2.out(), HasSubstr(c.message));
  }
}

TEST(KxpargTest, PositionsBothWays) {
  kx_testing::fresh_run run;
  auto sz = arr<std::int32_t>({3, 4, 2}), idx = arr<std::int32_t>({2, 3, 2});
  rt::errmes_t e;
  // Two of the three dimensions are used: 2 + 3*(3 - 1) = 8 with the first index fastest, and (2 -
  // 1)*4 + 3 = 7 with the last.
  EXPECT_EQ(kxparg("f", 3, 2, sz, idx, e), 8);
  EXPECT_EQ(kxparg("l", 3, 2, sz, idx, e), 7);
  EXPECT_EQ(kxparg("f", 3, 3, sz, idx, e), 2 + 3 * (2 + 4 * 1));
  EXPECT_EQ(kxparg("l", 3, 3, sz, idx, e), ((2 - 1) * 4 + 3 - 1) * 2 + 2);
  // No indices means a single element, at position 1.
  EXPECT_EQ(kxparg("f", 3, 0, sz, idx, e), 1);
  EXPECT_EQ(kxparg("l", 3, 0, sz, idx, e), 1);

  struct Case {
    const char* order;
    std::int32_t mmarg, narg;
    const char* message;
  };
  // Long enough for the largest count below, though each case stops before an element is read.
  rt::farray<std::int32_t, 1> big(11);
  big.fill(1);
  // The size check comes before the order is looked at. The limits differ: 11 dimensions are too
  // many for "f" and 8 for "l". The unknown order passes the size check and falls through to the
  // last stop.
  for (const Case& c : {Case{"f", 2, 3, "E-MMARG is not large enough"}, Case{"f", 11, 11, "E-Not implemented"},
                        Case{"l", 11, 8, "E-Not implemented"}, Case{"x", 3, 1, "E-Unexpected FASTIN"}}) {
    SCOPED_TRACE(c.message);
    kx_testing::fresh_run r2;
    EXPECT_EQ(kx_testing::exit_code_of([&] { kxparg(c.order, c.mmarg, c.narg, big, big, e); }), 4);
    EXPECT_THAT(r2.out(), HasSubstr(c.message));
  }
}

}  // namespace
