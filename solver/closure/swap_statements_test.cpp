/*
 * Runs swap statements on a small model of five variables and compares the printed lines, the exit
 * code and the exogenous counts. swap_run puts a base closure in front of the statements under
 * test unless a row declines it. Cases that statements cannot produce call encksw directly, on the
 * arrays left by an earlier successful swap. An exit code of -1 stands for a run that was not
 * stopped, 1 for a refused swap.
 */
#include "solver/closure/swap_statements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/closure/closure_model_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct swap_run : kx_testing::fresh_run, closure_testing::closure_model {
  // A base closure (a, preg, gdp exogenous) and then `lines`.
  int apply(std::vector<std::string> lines, bool base = true) {
    // Goes in front, because a swap needs components that earlier statements have already given a
    // status.
    if (base) lines.insert(lines.begin(), {"exogenous a preg gdp ;", "rest endogenous ;"});
    // -2 keeps a Command file that could not be read apart from the codes the tests expect, -1 and
    // 1.
    if (!cmf_testing::read_cmf(lines)) return -2;
    return statements();
  }
  std::string all() const { return out() + err(); }
};

TEST(SwapStatements, Applied) {
  // exog lists the exogenous count of each of the five variables; the base closure gives 0, 0, 5,
  // 1, 20. Swapping x 1-4 with preg 2-5 raises the first from 0 to 4 and lowers the third from 5
  // to 1. A null line marks a swap that must be refused.
  struct row {
    const char* swap;
    const char* line;
    std::vector<std::int32_t> exog;
  } const rows[] = {
      {"swap a = x ;", "  (Swapped 20 component(s) of 'a' and 'x'.)", {20, 0, 5, 1, 0}},
      {"swap X_L = A ;", "  (Swapped 20 component(s) of 'x' and 'a'.)", {20, 0, 5, 1, 0}},
      {"swap gdp = x 3 ;", "  (Swapped 1 component(s) of 'gdp' and 'x'.)", {1, 0, 5, 0, 20}},
      {"swap x 1-4 = preg 2-5 ;", "  (Swapped 4 component(s) of 'x' and 'preg'.)", {4, 0, 1, 1, 20}},
      {"swap a(COM,\"r1\") = x 1-4 ;", "  (Swapped 4 component(s) of 'a' and 'x'.)", {4, 0, 5, 1, 16}},
      {"swap a 2 = a 2 ;", nullptr, {}},  // same component on both sides: same status
  };
  for (const row& r : rows) {
    // A new run per row, so that no swap builds on the one before.
    swap_run run;
    if (!r.line) {
      EXPECT_EQ(run.apply({r.swap}), 1) << r.swap;
      continue;
    }
    ASSERT_EQ(run.apply({r.swap}), -1) << r.swap << run.all();
    EXPECT_THAT(run.out_lines(), Contains(r.line)) << r.swap << run.out();
    EXPECT_EQ(run.exogenous_counts(), r.exog) << r.swap;
  }
}

// Every refusal shows the statement, its lines, and stops with "E-Swap failed".
TEST(SwapStatements, Refused) {
  // shown holds consecutive output lines, beginning with the blank one ahead of the message.
  // ssinav selects between messages with element names and messages with plain component numbers.
  struct row {
    const char* name;
    std::vector<std::string> lines;
    bool base;
    bool ssinav;
    std::vector<std::string> shown;
  } const rows[] = {
      {"counts differ", {"swap a 1-3 = x 1-2 ;"}, true, true,
       {" ", "  Number of components to be swapped between 'a'", "   and 'x' not compatible.",
        "  This is because the number of swap components (3) of  on the left hand side",
        "  is not equal to the number (2) on the right hand side."}},
      {"left side mixed, element texts", {"swap a 20 = x 20 ;", "swap a 19-20 = x 1-2 ;"}, true, true,
       {" ", "  a(\"c3\",\"r5\") [this is component number 19] and",
        "   a(\"c4\",\"r5\") [this is component number 20] on the LHS side of the swap",
        "   statement are of different exogenous/endogenous types.",
        "    [First is exogenous while the second is endogenous.]"}},
      {"left side mixed, numbers", {"swap a 20 = x 20 ;", "swap a 19-20 = x 1-2 ;"}, true, false,
       {" ", "  Component numbers 19 and 20 of a", "   on the LHS side of the swap statement are",
        "   of different exogenous/endogenous types.", "    [First is exogenous while the second is endogenous.]"}},
      {"right side of the left status", {"swap a 20 = x 2 ;", "swap a 1-2 = x 1-2 ;"}, true, true,
       {" ", "  x(\"c2\",\"r1\") [this is component number 2] on the RHS side of the",
        "   swap statement is of the SAME exogenous/endogenous type as all",
        "   components on the LHS of the swap statement, namely exogenous.",
        "   [Those on RHS should be of opposite type from those on LHS.]"}},
      {"right side of the left status, numbers", {"swap a 20 = x 2 ;", "swap a 1-2 = x 1-2 ;"}, true, false,
       {" ", "  Component number 2 of x on the RHS side of the",
        "   swap statement is of the SAME exogenous/endogenous type as all",
        "   components on the LHS of the swap statement, namely exogenous.",
        "   [Those on RHS should be of opposite type from those on LHS.]"}},
      {"right side unspecified", {"exogenous a ;", "swap a 1 = x 1 ;"}, false, true,
       {" ", "  x(\"c1\",\"r1\") [this is component number 1] on the RHS of the swap",
        "   statement has not been specified as exogenous or endogenous.",
        "   [Remember that the order of exog/endog/swap statements is important.]"}},
      {"left side unspecified, numbers", {"endogenous x ;", "swap gdp = x 1 ;"}, false, false,
       {" ", "  Component number 1 of gdp on the LHS of the swap",
        "   statement has not been specified as exogenous or endogenous."}},
  };
  // The mixed rows first make component 20 of a endogenous, so that a 19-20 holds one of each
  // status. Component numbers run fastest over the first set: with four elements there,
  // a("c3","r5") is 3 + 4 * 4 = 19.
  for (const row& r : rows) {
    swap_run run;
    run.ssinav = r.ssinav;
    EXPECT_EQ(run.apply(r.lines, r.base), 1) << r.name << run.all();
    const auto lines = run.out_lines();
    // Searches for the second expected line, as the first is blank and may occur elsewhere; the
    // stretch compared then starts one line earlier.
    const auto at = std::find(lines.begin(), lines.end(), r.shown[1]);
    ASSERT_NE(at, lines.end()) << r.name << run.out();
    const std::vector<std::string> got(at - 1, std::min(lines.end(), at - 1 + static_cast<std::ptrdiff_t>(r.shown.size())));
    EXPECT_EQ(got, r.shown) << r.name;
    EXPECT_THAT(run.out(), HasSubstr(r.lines.back())) << r.name;  // the statement is shown
    EXPECT_THAT(run.all(), HasSubstr("E-Swap failed")) << r.name;
    // Nothing changed by the refused swap: the counts still follow the letters.
    for (std::int32_t v = 1; v <= 5; ++v) {
      // Recounted from the letters and not compared with the base closure, since an earlier
      // statement in the same row may have changed it.
      std::int32_t nx = 0;
      for (char c : run.letters(v)) nx += c == 'x';
      EXPECT_EQ(run.exog(v), nx) << r.name << " variable " << v;
    }
  }
}

// Checks the statements cannot reach: names, counts and ranges as the caller
// passes them, both sides empty, no Command file.
TEST(SwapStatements, DirectChecks) {
  // ncmp and the list go to encksw as they stand, -1 with an empty list meaning the whole
  // variable. PCOM has 4 components, so 5 is refused on the count alone. x has 20, so a list of
  // two entries passes the count check and its 21 is caught by the range check.
  struct row {
    const char* name;
    const char* left;
    std::int32_t ncmp1;
    std::vector<std::int32_t> list1;
    const char* right;
    std::int32_t ncmp2;
    std::vector<std::int32_t> list2;
    int code;
    std::vector<std::string> shown;
  } const rows[] = {
      {"no such variable", "zz", -1, {}, "x", -1, {}, 1, {"  There is no variable called 'zz'."}},
      {"no such right variable", "x", -1, {}, "y_L", -1, {}, 1, {"  There is no variable called 'y_L'."}},
      {"more than the variable has", "PCOM", 5, {1, 2, 3, 4, 5}, "x", 5, {1, 2, 3, 4, 5}, 1,
       {"  Swap of components of variables 'PCOM' and 'x' failed because:",
        "  The number of swap components (5) of 'PCOM' is greater than",
        "  the total number of components of 'PCOM', (4)."}},
      {"out of range on the right", "a", 2, {1, 2}, "x", 2, {1, 21}, 1,
       {"  Swap of components of variables 'a' and 'x' failed because:",
        "  Component 21 is not in range of valid components for x."}},
      {"both sides empty", "a", 0, {}, "x", 0, {}, -1, {"  (Swapped 0 component(s) of 'a' and 'x'.)"}},
  };
  for (const row& r : rows) {
    swap_run run;
    // Leaves a wholly endogenous and x wholly exogenous, so the row with a bad right-hand
    // component gets past the checks of the left side.
    ASSERT_EQ(run.apply({"swap a = x ;"}), -1);
    auto l1 = closure_testing::arr<std::int32_t>(r.list1, 30), l2 = closure_testing::arr<std::int32_t>(r.list2, 30);
    rt::errmes_t e;
    const int code = kx_testing::exit_code_of([&] {
      encksw(30, r.left, 0, l1, r.ncmp1, r.right, 0, l2, r.ncmp2, run.colbf, 5, run.vcnam, run.ncomp, run.endog,
             run.exog, 50, 0, run.subset, true, run.levels, run.vcnind, 6, run.vcstn, true, 2, run.stelst, run.ssz,
             run.elad, 9, run.stel, 3, 1, e);
    });
    EXPECT_EQ(code, r.code) << r.name << run.all();
    for (const std::string& s : r.shown) EXPECT_THAT(run.out_lines(), Contains(s)) << r.name << run.out();
  }

  swap_run nocmf;
  ASSERT_EQ(nocmf.apply({"swap a = x ;"}), -1);
  rt::errmes_t e;
  // Switched off after the statements have run, since encksw needs it on for them. The remaining
  // arguments fit the model, so this flag is what stops the call. The expected code is 4, an
  // internal error, and not the 1 of a refused swap.
  kxscmf(false, e);
  auto l = closure_testing::arr<std::int32_t>({}, 30);
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              encksw(30, "a", 0, l, -1, "x", 0, l, -1, nocmf.colbf, 5, nocmf.vcnam, nocmf.ncomp, nocmf.endog,
                     nocmf.exog, 50, 0, nocmf.subset, true, nocmf.levels, nocmf.vcnind, 6, nocmf.vcstn, true, 2,
                     nocmf.stelst, nocmf.ssz, nocmf.elad, 9, nocmf.stel, 3, 1, e);
            }),
            4);
  EXPECT_THAT(nocmf.all(), HasSubstr("E-Expect Command file"));
}

}  // namespace
