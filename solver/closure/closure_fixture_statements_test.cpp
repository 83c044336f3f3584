// Command files on the small closure model: the closure check of an invalid
// closure, and the statement with its position shown before every stop of
// the closure statements.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "solver/closure/closure_check.h"
#include "solver/closure/closure_model_fixture.h"
#include "solver/closure/closure_summary.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The lines from the first that equals `first`, at most n of them.
std::vector<std::string> lines_from(const std::vector<std::string>& lines, const std::string& first, std::size_t n) {
  // The match is on the whole line, so " ! COM  [Size: 4.]" does not stop at the " ! COM*REG"
  // block.
  auto at = std::find(lines.begin(), lines.end(), first);
  // A missing first line gives an empty vector, so a comparison against the expected lines fails
  // and reports them.
  if (at == lines.end()) return {};
  // The count is cut to the lines that remain, so a block near the end of the output comes back
  // shorter and the iterator never passes end().
  return {at, at + static_cast<std::ptrdiff_t>(std::min<std::size_t>(n, static_cast<std::size_t>(lines.end() - at)))};
}

// The closure model with a sixth variable b(COM,REG) and both equation
// blocks over COM*REG (E_x and E_a): 70 components, 40 equations.
struct check_model : kx_testing::file_run, closure_testing::closure_model {
  // 70 is 20 + 4 + 5 + 1 + 20 + 20 and 40 is two blocks of 4x5. The names differ from the base's
  // nvar, ncol and nequat, which stay 5, 50 and 24 and are what statements() passes on.
  static constexpr std::int32_t nvar6 = 6, ncol6 = 70, nequat6 = 40;

  // The base constructor has already filled the five-variable model and started the run state.
  // This body replaces the tables that change with the extra variable and block; the sets, their
  // elements and eqstat, which already has two entries, are kept.
  check_model() {
    using closure_testing::arr;
    using closure_testing::names;
    vcnam = names<15>({"x", "pcom", "preg", "gdp", "a", "b"});
    levels = names<15>({"X_L", "", "", "", "", ""});
    ncomp = arr<std::int32_t>({20, 4, 5, 1, 20, 20});
    // Each entry is the sum of the component counts before it, so component k of variable v has
    // its letter at colbf(v) + k. The letters of b run from 51 to 70.
    colbf = arr<std::int32_t>({0, 20, 24, 29, 30, 50});
    vcnind = arr<std::int32_t>({2, 1, 1, 0, 2, 2});
    // The set numbers of the variables stand end to end, as many for each as vcnind says: x 1 2,
    // pcom 1, preg 2, gdp none, a 1 2, b 1 2. These are the 8 entries whose count goes to enincf
    // and enecl.
    vcstn = arr<std::int32_t>({1, 2, 1, 2, 1, 2, 1, 2});
    eqnam = names<12>({"E_x", "E_a"});
    eqnind = arr<std::int32_t>({2, 2});
    eqstn = arr<std::int32_t>({1, 2, 1, 2});
    // The letters and counts must be given their new sizes before unspecified() fills them, since
    // the base made them for 50 components and five variables.
    subset = rt::farray<char, 1>(ncol6);
    exog = rt::farray<std::int32_t, 1>(nvar6);
    endog = rt::farray<std::int32_t, 1>(nvar6);
    unspecified();
  }

  // The closure statements of `lines`, then the summary and, as the closure
  // set-up does for an invalid closure, the check; the summary's verdict.
  bool closure_and_check(const std::vector<std::string>& lines) {
    EXPECT_TRUE(cmf_testing::read_cmf(lines));
    rt::farray<std::int32_t, 1> oncomp(1);
    rt::farray<rt::ftext<15>, 1> ovar(1);
    rt::errmes_t e;
    const int code = kx_testing::exit_code_of([&] {
      // This repeats the call in closure_model::statements with the sizes of the six-variable
      // model, because that method passes the base's own constants.
      enincf(nvar6, ncol6, ncomp, vcnam, colbf, "model id", "model", 1, 30, ".en4", ".lu4", ".sl4", ncol6, 0, subset,
             mmcomp, "MMCOMP", 0, comps, comp2, exog, endog, mmlist, "MMLIST", texlst, exlst, tndlst, endlst, oncomp,
             "", ovar, "", 78, false, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, true,
             vcnind, 8, vcstn, 2, 2, ssz, stnam, stelst, sttp, elad, 9, stel, 1, 0, ssios, ssltsn, ssbgsn, ssmpst, 1,
             0, ssmp, true, levels, e);
    });
    // exit_code_of gives -1 when the statements ran to their end without a stop; the captured
    // output explains any other value.
    EXPECT_EQ(code, -1) << out() << err();
    bool enok = false;
    ensum(ncol6, nequat6, nvar6, exog, enok, e);
    // The check runs whatever ensum decided, so that the valid row can also show that no problem
    // is reported.
    enecl(nvar6, nvar6, vcnam, ncomp, vcnind, 8, vcstn, 2, 2, eqnam, eqnind, eqstat, 4, eqstn, 2, 2, stnam, ssz, exog,
          endog, mmlist, texlst, exlst, tndlst, endlst, e);
    return enok;
  }

};

TEST(ClosureCheckFromStatements, FourByFiveExample) {
  // In the first row x gives 20 endogenous components and a gives 7, so 27 are endogenous, 43
  // exogenous and 13 are short of the 40 equations. In the second, x and a give 40 endogenous; the
  // swap trades components 13 to 20, leaving a with 12 and b with 8, so the total is still 40.
  struct row {
    const char* name;
    std::vector<std::string> lines;
    bool valid;
    std::vector<std::string> summary, type;
    bool problems;
  } const rows[] = {
      {"one variable wholly, one partly endogenous",
       {"endogenous x ;", "endogenous a 1-7 ;", "rest exogenous ;"},
       false,
       {"  [ Closure is not yet valid.", "    Current closure : 43 exog, 27 endog.",
        "    You require     : 30 exog, 40 endog.  ]", "    (You require 13 more endogenous.)"},
       {" ! COM*REG  [Size: 4x5=20.]", " !2 equations", " !1 variables with ALL components endogenous",
        " !1 var with SOME endog components.  (Total these endog comps is 7.)",
        " !Total equations here is 40. Total endog comps here is 27.", "  ?? Possible closure problem here ??",
        " Endogenous", " x", " a", "  1 - 7", "  ;", " Exogenous", " a", "  8 - 20", " b", "  ;"},
       true},
      {"two partly endogenous variables making up the count",
       {"exogenous pcom preg gdp ;", "endogenous x a ;", "rest exogenous ;", "swap a 13-20 = b 13-20 ;"},
       true,
       {"  [ Current closure is valid, namely,", "    there are 30 exogenous and 40 endogenous.]"},
       {" ! COM*REG  [Size: 4x5=20.]", " !2 equations", " !1 variables with ALL components endogenous",
        " !2 var with SOME endog components.  (Total these endog comps is 20.)",
        " !Total equations here is 40. Total endog comps here is 40.", " Endogenous", " x", " a", "  1 - 12",
        " b", "  13 - 20", "  ;", " Exogenous", " a", "  13 - 20", " b", "  1 - 12", "  ;"},
       false},
  };
  // Every row gets a new model, since letters, counts and captured output would otherwise carry
  // over from the row before.
  for (const row& r : rows) {
    check_model run;
    EXPECT_EQ(run.closure_and_check(r.lines), r.valid) << r.name;
    EXPECT_EQ(lines_from(run.out_lines(), r.summary[0], r.summary.size()), r.summary) << r.name << run.out();
    EXPECT_EQ(lines_from(run.out_lines(), r.type[0], r.type.size()), r.type) << r.name << run.out();
    // The other types have no equations and no endogenous component.
    for (const char* other : {" ! SCALARS (ie MACROS)", " ! COM  [Size: 4.]", " ! REG  [Size: 5.]"}) {
      // Five lines are the whole block of a type that has just one variable, wholly exogenous: the
      // heading, two counts, the status heading and the name.
      EXPECT_EQ(lines_from(run.out_lines(), other, 5),
                (std::vector<std::string>{other, " !0 equations", " !0 variables with ALL components endogenous",
                                          " Exogenous", std::string(other).find("SCALARS") != std::string::npos
                                                            ? " gdp"
                                                            : (std::string(other).find("COM") != std::string::npos
                                                                   ? " pcom"
                                                                   : " preg")}))
          << r.name << run.out();
    }
    // Only the row that is short of endogenous components may name a type: COM*REG has 40
    // equations but 27 endogenous components, while the other types have none of either.
    if (r.problems) {
      EXPECT_THAT(lines_from(run.out_lines(), "  There may be a problem with the following 1 argument types:", 3),
                  testing::ElementsAre("  There may be a problem with the following 1 argument types:", "   COM*REG",
                                       "  Of course there may be problems with other argument types."))
          << run.out();
    } else {
      EXPECT_THAT(run.out(), Not(HasSubstr("There may be a problem"))) << r.name;
    }
  }
}

struct stops_run : kx_testing::file_run, closure_testing::closure_model {
  // Returns -2 when the Command file could not be read, which keeps that failure apart from -1 for
  // no stop and from the exit code of a stop.
  int apply(const std::vector<std::string>& lines) {
    if (!cmf_testing::read_cmf(lines)) return -2;
    return statements();
  }
  // Both streams are joined, so a search for the stop's text need not know which one carries it.
  std::string all() const { return out() + err(); }
};

// Each refused statement is shown, with the position of the word that
// failed, before the lines of its stop; the stop names what went wrong.
TEST(ClosureStatementsStops, EveryStopShowsTheStatement) {
  // The position counts characters of the refused statement from 1. In "exogenous x (COM,REG) ;"
  // the first word fills 1 to 9, x is at 11 and the bracket at 13. In the repeated components row
  // it is the variable at 11 that is marked, not the range 3-4, though component 3 is what clashes
  // with 1-3.
  struct row {
    const char* name;
    std::vector<std::string> lines;  // the last statement is refused
    std::int32_t at;                 // the character number shown
    std::vector<std::string> shown;  // lines after the position
    const char* stop;
  } const rows[] = {
      {"blank before the arguments",
       {"exogenous a preg gdp ;", "exogenous x (COM,REG) ;"},
       13,
       {" ", "  Variable name expected immediately before '('.", "   (Check that you have not unintentionally left a ",
        "    space between a variable name and its arguments", "    in the Command file.)"},
       "E-No variable name before '('"},
      {"the same components exogenous twice",
       {"exogenous x 1-3 ;", "endogenous pcom ;", "exogenous x 3-4 ;"},
       11,
       {" ", "  %% Some components of 'x' have been specified more than once."},
       "E-NOTNEW > 0 after CHAI1V called."},
      {"values of an unknown variable",
       {"exogenous p_x = zero value on file v.txt ;"},
       11,
       {"  ", "  %% Unknown variable 'p_x'."},
       "E-Unknown variable"},
      {"values of a levels name",
       {"exogenous X_L = zero value on file v.txt ;"},
       11,
       {"  ", "  %% Unknown variable 'X_L'."},
       "E-Unknown variable"},
      {"a condition that is not one of the four",
       {"endogenous pcom = small value on file v.txt ;"},
       19,
       {" ", "  %% Expected 'zero', 'nonzero', 'positive' or", "    'negative' but found 'small'."},
       "E-Expected zero/nonzero etc"},
      {"a header of five characters",
       {"exogenous pcom = zero value on file v.har header \"ABCDE\" ;"},
       50,
       {" ", "  %% Headers are restricted to 4 characters but found header 'ABCDE'."},
       "E-Header is too long"},
      {"a header without quotes",
       {"exogenous pcom = zero value on file v.har header PV ;"},
       50,
       {" ", "  %% Expected header to be specified between \"\" but found PV"},
       "E-Unexpected header"},
      {"an item after the values file",
       {"exogenous pcom = zero value on file v.txt gdp ;"},
       43,
       {" ", "  %% Expected \"header\" or \";\" but found \"gdp\"."},
       "E-Expected \"header\" or \";\""},
      {"one value too many",
       {"exogenous pcom = zero value on file five.txt ;"},
       37,
       {" ", "  Expected 4 values but found 5."},
       "E-Unexpected amount of data on closure values file"},
  };
  // The rows share nothing: each has its own run, values files and Command file name.
  for (const row& r : rows) {
    stops_run run;
    run.put_file(run.path("v.txt"), "4 real ;\n1 0 3 0\n");
    // One value more than the four components of pcom, for the last row.
    run.put_file(run.path("five.txt"), "5 real ;\n1 2 3 4 5\n");
    // This is global state, and its text appears in the line that gives the statement's place, so
    // it has to name the same path that the expected text is built from.
    kxbas1_variables::state.cmdfil = run.path("sim.cmf");
    ASSERT_EQ(run.apply(r.lines), 1) << r.name << run.all();
    // The refused statement is the last of its row, so its number is the count of statements.
    const auto k = static_cast<std::int32_t>(r.lines.size());
    const std::string position = "  %% Semantic error in Command file statement number " + std::to_string(k) + " near";
    // Three lines come before those of the row: the position, the character number and the
    // statement with its place in the Command file.
    const auto shown = lines_from(run.out_lines(), position, r.shown.size() + 3);
    // This has to end the test on failure, because the checks below index into the vector.
    ASSERT_FALSE(shown.empty()) << r.name << run.out();
    EXPECT_EQ(shown[1], "       character number " + std::to_string(r.at) + ".") << r.name;
    // The statement's line of the Command file, which its number is not.
    EXPECT_EQ(shown[2], "  Statement number " + std::to_string(k) + " is line " + std::to_string(k) +
                            " of the Command file " + run.path("sim.cmf") + ": " + cmf_testing::statement(k))
        << r.name;
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 3, shown.end()), r.shown) << r.name << run.out();
    // The statement stands two lines above the position, the marker between.
    const auto lines = run.out_lines();
    const auto at = std::find(lines.begin(), lines.end(), position);
    // The position is known to be present, since shown was not empty. Requiring four lines before
    // it keeps at - 3 and at - 1 inside the output.
    ASSERT_GE(at - lines.begin(), 4);
    EXPECT_EQ(*(at - 3), "  " + cmf_testing::statement(k)) << r.name;
    // The marker line ends at the failing word, so its last character is the question mark.
    EXPECT_EQ((at - 1)->back(), '?') << r.name;
    EXPECT_THAT(run.all(), HasSubstr(r.stop)) << r.name;
  }
}

// The word after "rest" counts by its first three letters, in any case.
TEST(ClosureStatementsStops, RestWordByItsFirstLetters) {
  // The first statement fixes a, preg and gdp, 26 components. "rest exo" adds the 20 of x and the
  // 4 of pcom, so all 50 are exogenous; "rest endog" leaves the 26.
  struct row {
    const char* rest;
    std::vector<std::int32_t> exog;
  } const rows[] = {
      {"rest exo ;", {20, 4, 5, 1, 20}},
      {"rest Exogenous ;", {20, 4, 5, 1, 20}},
      {"rest endog ;", {0, 0, 5, 1, 20}},
      {"rest ENDOGENOUS ;", {0, 0, 5, 1, 20}},
  };
  for (const row& r : rows) {
    stops_run run;
    // The run ends without a stop even where all 50 components are exogenous: applying statements
    // does not judge whether the closure is valid.
    ASSERT_EQ(run.apply({"exogenous a preg gdp ;", r.rest}), -1) << r.rest << run.all();
    EXPECT_EQ(run.exogenous_counts(), r.exog) << r.rest;
    for (std::int32_t v = 1; v <= 5; ++v) {
      // The two counts must add up to the variable's size, so no component is left unspecified.
      // The model's arrays count from 1 and the vector from 0.
      EXPECT_EQ(run.endog(v), run.ncomp(v) - r.exog[static_cast<std::size_t>(v - 1)]) << r.rest << " " << v;
    }
  }
}

}  // namespace
