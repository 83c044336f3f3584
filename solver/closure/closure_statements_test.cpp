/*
 * Runs closure statements from small Command files against a five-variable model and compares the
 * resulting counts, letters, pointer lists and printed messages. The model has x with 20
 * components, pcom with 4, preg with 5, gdp with 1 and a with 20, and the expected vectors are in
 * that order. Most tests go through statements_run, which reads the lines and then applies them.
 * The last test calls cmusck directly on the tables that the reading step fills.
 */
#include "solver/closure/closure_statements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solver/closure/closure_model_fixture.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

struct statements_run : kx_testing::file_run, closure_testing::closure_model {
  // Yields -1 when the statements run through to the end and the termination code when the run
  // stops: 1 for an ordinary error, 4 for an internal one. The -2 for lines that could not be read
  // is distinct from all of these.
  int apply(const std::vector<std::string>& lines, bool hvclos = false) {
    if (!cmf_testing::read_cmf(lines)) return -2;
    return statements(hvclos);
  }
  std::string all() const { return out() + err(); }
};

const std::string kA20(20, 'x');

// Closure statements applied in file order, whatever their kinds.
TEST(ClosureStatements, AppliedInFileOrder) {
  // The lists hold component numbers within a variable, in variable order, and only for variables
  // split between the two statuses. After "swap x 1 = a 1 ;" exlst is 1 for x followed by 2 to 20
  // for a, and endlst is 2 to 20 for x followed by 1 for a. In x("c2",REG) the first argument runs
  // fastest over 4 elements, which gives 2, 6, 10, 14 and 18. A null x_letters means the letters
  // are not compared.
  struct row {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::int32_t> exog;  // per variable
    std::vector<std::int32_t> exlst, endlst;
    const char* x_letters;
  } const rows[] = {
      {"exogenous then rest", {"exogenous a preg gdp ;", "rest endogenous ;"}, {0, 0, 5, 1, 20}, {}, {}, nullptr},
      {"rest first, exogenous recounts the endogenous",
       {"rest endogenous ;", "exogenous a preg gdp ;"},
       {0, 0, 5, 1, 20},
       {},
       {},
       nullptr},
      {"a swap after the rest",
       {"exogenous a preg gdp ;", "rest endogenous ;", "swap a 1-4 = pcom ;"},
       {0, 4, 5, 1, 16},
       {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       {1, 2, 3, 4},
       nullptr},
      {"a swap between the statements it needs",
       {"endogenous x ;", "exogenous a ;", "swap x 1 = a 1 ;", "exogenous preg gdp ;", "rest endogenous ;"},
       {1, 0, 5, 1, 19},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1},
       "xnnnnnnnnnnnnnnnnnnn"},
      {"exogenous then endogenous for the same variable",
       {"exogenous x ;", "endogenous x 1-3 ;", "exogenous a 1 preg gdp ;", "rest endogenous ;"},
       {17, 0, 5, 1, 1},
       {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1},
       {1, 2, 3, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       "nnnxxxxxxxxxxxxxxxxx"},
      {"a levels name and element arguments",
       {"endogenous X_L ;", "exogenous a(COM,\"r2\") preg gdp ;", "rest exogenous ;"},
       {0, 4, 5, 1, 20},
       {},
       {},
       nullptr},
      {"arguments choose some components",
       {"exogenous x(\"c2\",REG) ;", "rest endogenous ;"},
       {5, 0, 0, 0, 0},
       {2, 6, 10, 14, 18},
       {1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 19, 20},
       "nxnnnxnnnxnnnxnnnxnn"},
  };
  for (const row& r : rows) {
    statements_run run;
    ASSERT_EQ(run.apply(r.lines), -1) << r.name << run.all();
    EXPECT_EQ(run.exogenous_counts(), r.exog) << r.name;
    std::vector<std::int32_t> endog;
    // Every component ends with one of the two statuses, so the expected endogenous counts follow
    // from the exogenous ones and need no column in the table.
    for (std::int32_t v = 1; v <= 5; ++v) endog.push_back(run.ncomp(v) - r.exog[static_cast<std::size_t>(v - 1)]);
    EXPECT_EQ(run.endogenous_counts(), endog) << r.name;
    EXPECT_EQ(run.exogenous_list(), r.exlst) << r.name;
    EXPECT_EQ(run.endogenous_list(), r.endlst) << r.name;
    if (r.x_letters) { EXPECT_EQ(run.letters(1), r.x_letters) << r.name; }
    EXPECT_THAT(run.out_lines(), Contains(" (Finished specifying closure.)")) << r.name;
    // Every closure statement stays taken.
    for (std::int32_t k = 1; k <= kxcm::ncm; ++k) EXPECT_LT(kxcm::cmst(k), 0) << r.name << "  statement " << k;
  }
}

// Statements are not regrouped by kind. When the swap is reached, component 1 of a has no status
// yet, and the "exogenous a ;" behind it comes too late to help.
TEST(ClosureStatements, SwapBeforeTheStatementThatNamesItsComponentIsRefused) {
  statements_run run;
  EXPECT_EQ(run.apply({"endogenous x ;", "swap x 1 = a 1 ;", "exogenous a ;"}), 1);
  EXPECT_THAT(run.out(), HasSubstr("statement has not been specified as exogenous or endogenous."));
  EXPECT_THAT(run.out_lines(), Contains("   [Remember that the order of exog/endog/swap statements is important.]"));
}

// A component named twice with the same status: refused for a new closure,
// accepted (and reported) while an old closure is modified, where "rest" is
// not looked at.
TEST(ClosureStatements, SameStatusTwice) {
  statements_run fresh;
  // The second statement names component 1 again and component 2 for the first time; the one
  // repeat is enough to stop the run.
  EXPECT_EQ(fresh.apply({"exogenous x 1 ;", "exogenous x 1-2 ;"}), 1);
  EXPECT_THAT(fresh.out(), HasSubstr("%% Some components of 'x' have been specified more than once."));
  EXPECT_THAT(fresh.all(), HasSubstr("E-NOTNEW > 0 after CHAI1V called."));

  statements_run modify;
  // The old closure: a, preg, gdp exogenous.
  for (std::int32_t v = 1; v <= 5; ++v) {
    // Each variable is wholly on one side, so the counts describe the old closure completely and
    // the exogenous list can stay empty, which is why texlst is 0.
    modify.exog(v) = v >= 3 ? modify.ncomp(v) : 0;
    modify.endog(v) = modify.ncomp(v) - modify.exog(v);
  }
  modify.texlst = 0;
  ASSERT_EQ(modify.apply({"exogenous gdp ;", "exogenous a 1 ;", "swap a 2 = x 2 ;", "rest exogenous ;"}, true), -1)
      << modify.all();
  // gdp and component 1 of a were exogenous already, so the first two statements change no count.
  // The swap then moves a from 20 to 19 and x from 0 to 1.
  EXPECT_THAT(modify.exogenous_counts(), ElementsAre(1, 0, 5, 1, 19));
  EXPECT_EQ(modify.letters(1), "nxnnnnnnnnnnnnnnnnnn");
  // Statement 2 was applied although it changed nothing, so it is marked taken.
  EXPECT_LT(kxcm::cmst(2), 0);
  EXPECT_GT(kxcm::cmst(4), 0);  // "rest" stays untaken
}

TEST(ClosureStatements, UnspecifiedComponentsTable) {
  statements_run run;
  // The name is longer than the 12 characters the table has room for, so its row must show
  // "pregionalpri".
  run.vcnam(3) = "pregionalpri15";
  // a is complete and must have no row in the table, while x is half done and shows 10 endogenous
  // and 10 unspecified out of 20.
  EXPECT_EQ(run.apply({"exogenous a ;", "endogenous x 1-10 ;"}), 1);
  const std::vector<std::string> want = {
      " ",
      "  %% Some components of the following variables have",
      "   not been specified exogenous or endogenous:",
      "    Variable              Exog        Endog       Unspecified  Total",
      "     x                      0          10          10          20",
      "     pcom                   0           0           4           4",
      "     pregionalpri           0           0           5           5",
      "     gdp                    0           0           1           1",
      " ",
      "  ? Maybe put \"rest endogenous ;\" in Command file?",
  };
  const auto lines = run.out_lines();
  // The search uses the second expected line because the first is blank and could match anywhere
  // in the output; the comparison then starts one line earlier.
  const auto at = std::find(lines.begin(), lines.end(), want[1]);
  ASSERT_NE(at, lines.end()) << run.out();
  EXPECT_EQ(std::vector<std::string>(at - 1, at - 1 + static_cast<std::ptrdiff_t>(want.size())), want) << run.out();
  EXPECT_THAT(run.all(), HasSubstr("E-not all variables specified exogenous or endogenous"));

  statements_run complete;
  ASSERT_EQ(complete.apply({"exogenous a preg gdp ;", "endogenous x pcom ;"}), -1);
  EXPECT_THAT(complete.out(), Not(HasSubstr("Unspecified")));
}

// Each row stops at a different point in reading an item: a blank before the bracket, argument
// tables not available, sets in the wrong order for x, and an unknown variable. Arguments that do
// not fit the variable end with code 4, the others with 1.
TEST(ClosureStatements, ItemStops) {
  struct row {
    const char* statement;
    bool ssinav;
    int code;
    std::vector<std::string> shown;
  } const rows[] = {
      {"exogenous x (COM,REG) ;", true, 1,
       {"Variable name expected immediately before '('.", "E-No variable name before '('"}},
      {"exogenous x(COM,REG) ;", false, 1,
       {"Cannot process 'x(COM,REG)'.", "Set,subset and/or variable argument info is not available.",
        "E-Set or variable info not available"}},
      {"exogenous x(REG,COM) ;", true, 4, {"E-CLCMPA error"}},
      {"exogenous y ;", true, 1, {"'y' is not one of the variables"}},
  };
  for (const row& r : rows) {
    statements_run run;
    run.ssinav = r.ssinav;
    EXPECT_EQ(run.apply({r.statement}), r.code) << r.statement << run.all();
    for (const std::string& s : r.shown) EXPECT_THAT(run.all(), HasSubstr(s)) << r.statement;
    // The statement is shown before the message.
    EXPECT_THAT(run.out(), HasSubstr(r.statement)) << r.statement;
  }
  statements_run skip;
  // The lines are read directly here because apply has no way to pass on the second argument of
  // statements, the work list offset that must be 0.
  ASSERT_TRUE(cmf_testing::read_cmf({"exogenous x ;"}));
  EXPECT_EQ(skip.statements(false, 1), 4);
  EXPECT_THAT(skip.all(), HasSubstr("E-Expect SKCOMP=0"));
}

// Value-on-file items from a text file and from a Header Array file.
TEST(ClosureStatements, ValueOnFileItems) {
  statements_run run;
  run.put_file(run.path("pvals.txt"), "4 real ;\n1 2 3 4\n");
  run.put_file(run.path("avals.txt"), "20 real ;\n" + std::string("1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0 9 0 1 0\n"));
  std::array<std::int64_t, 15> dims{};
  // Only the first two of the 15 dimensions are used, 4 by 5 for the 20 values of x; the remaining
  // ones are set to 1.
  dims.fill(1);
  dims[0] = 4;
  dims[1] = 5;
  std::vector<float> xv(20, 0.0f);
  // The only negative values are the first and the last, so "negative value" must select
  // components 1 and 20 of x and no others.
  xv[0] = -1;
  xv[19] = -2;
  {
    std::int32_t w = run.new_unit();
    rt::errmes_t e;
    bool ok = false;
    opflpn(w, run.path("xvals.har"), "new", "header", ok, e);
    ASSERT_TRUE(ok);
    std::array<std::int64_t, 15> ones{};
    ones.fill(1);
    putv3haessnc({.unit = w, .header = "XV", .numdims = 2, .dimarray = dims, .writefromsingle = true,
                  .sizesinglearray = 20, .singlearr = xv, .stposarray = ones, .hmtowritearray = dims,
                  .lname = "x values"},
                 e);
    // The unit is closed before the statements run, since they open the same file to read it.
    clseq(w, "keep", e);
  }
  // The statements name their files without a directory while the files lie under run.path, so the
  // Command file is given a path in that same directory.
  kxbas1_variables::state.cmdfil = run.path("sim.cmf");
  ASSERT_EQ(run.apply({"exogenous a = nonzero value on file avals.txt ;", "exogenous preg gdp ;",
                       "exogenous x = negative value on file xvals.har header \"XV\" ;",
                       "exogenous pcom = negative value on file pvals.txt ;", "rest endogenous ;"}),
            -1)
      << run.all();
  // avals.txt is nonzero at every odd position, which gives 10 components of a. pvals.txt holds 1
  // to 4 with nothing negative, so pcom gets no exogenous component and is filled by "rest".
  EXPECT_THAT(run.exogenous_counts(), ElementsAre(2, 0, 5, 1, 10));
  EXPECT_EQ(run.letters(5), "xnxnxnxnxnxnxnxnxnxn");
  EXPECT_EQ(run.letters(1), "xnnnnnnnnnnnnnnnnnnx");
  EXPECT_EQ(run.letters(2), "nnnn");  // nothing chosen from the text file
}

TEST(ClosureStatements, UseStatementsRefuseClosureStatements) {
  struct row {
    std::vector<std::string> lines;
    bool found;
  } const rows[] = {
      {{"use lu file old.lu4 ;", "swap a 1 = x 1 ;"}, true},
      {{"use lu file old.lu4 ;", "exogenous a ;"}, true},
      {{"use lu file old.lu4 ;", "endogenous a ;"}, true},
      {{"use lu file old.lu4 ;", "rest endogenous ;"}, false},
  };
  for (const row& r : rows) {
    kx_testing::fresh_run run;
    ASSERT_TRUE(cmf_testing::read_cmf(r.lines));
    // Drops whatever reading the lines printed, so that the exact comparison of the output below
    // sees only the lines from cmusck.
    run.clear();
    // Starts as the opposite of the expected answer, so the test fails if cmusck leaves found
    // unset in either case.
    bool found = !r.found;
    rt::errmes_t e;
    cmusck(found, "use lu file", kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, e);
    EXPECT_EQ(found, r.found) << r.lines[1];
    if (r.found) {
      EXPECT_THAT(run.out_lines(), ElementsAre("  %% Error in command file syntax",
                                               "  'use lu file' cannot be used with statements: ",
                                               "   'exogenous...' 'endogenous...' 'swap...'",
                                               "  To modify a existing closure, the statement is :",
                                               "   'modify closure from .....'"));
    } else {
      EXPECT_THAT(run.out(), IsEmpty());
    }
    // A positive entry means untaken: cmusck must leave the statements as it found them, even when
    // it reports them.
    for (std::int32_t k = 1; k <= kxcm::ncm; ++k) EXPECT_GT(kxcm::cmst(k), 0);
  }
}

}  // namespace
