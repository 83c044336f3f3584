/*
 * Drives enincf_values_item with whole statements and real files in a run directory of its own.
 * The fixture holds three variables, reads a statement into the command store, works out the two
 * positions a caller would pass, and returns the exit code. Tests first write a text or Header
 * Array file, then call item, and then look at varnum, the chosen components or the output. Each
 * table row gets a fresh fixture, so neither files nor printed lines carry over from one row to
 * the next.
 */
#include "solver/closure/closure_values_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Variables p (4 components), q (1) and xtrd (20).
struct values_run : kx_testing::file_run {
  values_run() {
    // vcnam counts from 1 and the plain array from 0, so p, q and xtrd become variables 1, 2 and
    // 3, in step with the counts in ncomp.
    for (std::int32_t k = 1; k <= 3; ++k) vcnam(k) = names[static_cast<std::size_t>(k - 1)];
    kxbas1_variables::state.cmdfil = "sim.cmf";
  }
  std::array<const char*, 3> names{"p", "q", "xtrd"};
  rt::farray<rt::ftext<15>, 1> vcnam{3};
  std::vector<std::int32_t> ncomp{4, 1, 20};
  rt::farray<std::int32_t, 1> comps{25};
  // ncmp starts at -1, a count that the item cannot return, so a result of 0 shows that the call
  // set it.
  std::int32_t varnum = 0, ncmp = -1;

  // Reads `statement` and runs the item after its "exogenous"/"endogenous".
  int item(const std::string& statement, std::int32_t mmcomp = 25) {
    // -2 keeps a statement that could not be read apart from -1, which the tests expect when the
    // item returns normally, and from the exit codes of a stopped run.
    if (!cmf_testing::read_cmf({statement})) return -2;
    clear();
    const std::string text = cmf_testing::statement(1);
    // find counts from 0 and the item from 1. In "exogenous p = zero ..." the name is at index 10
    // and is passed as 11; "=" is at index 12, so the position right after it is 14, which is eq +
    // 2.
    const auto name_at = text.find(' ') + 1;
    const auto eq = text.find('=');
    const std::string name = text.substr(name_at, text.find(' ', name_at) - name_at);
    rt::errmes_t e;
    return kx_testing::exit_code_of([&] {
      enincf_values_item(name, static_cast<std::int32_t>(name_at + 1), 1, static_cast<std::int32_t>(eq + 2),
                         text.rfind("exo", 0) == 0, 3, vcnam,
                         rt::farray_view<const std::int32_t, 1>(ncomp.data(), 3), mmcomp, "MMCOMP", comps, varnum,
                         ncmp, e);
    });
  }
  std::vector<std::int32_t> chosen() const {
    std::vector<std::int32_t> v;
    // Only the first ncmp entries belong to the result; the rest of comps is spare capacity.
    for (std::int32_t k = 1; k <= ncmp; ++k) v.push_back(comps(k));
    return v;
  }
  void header_file(const std::string& leaf, const std::vector<float>& v, std::array<std::int64_t, 15> dims) {
    std::int32_t w = new_unit();
    rt::errmes_t e;
    bool ok = false;
    opflpn(w, path(leaf), "new", "header", ok, e);
    // A failed assertion leaves only this helper, and the calling test goes on to its own checks.
    ASSERT_TRUE(ok);
    std::array<std::int64_t, 15> ones{};
    // Written from position 1 with the full extents, so data must hold as many values as the
    // product of dims.
    ones.fill(1);
    std::vector<float> data = v;
    putv3haessnc({.unit = w, .header = "PV", .numdims = 2, .dimarray = dims, .writefromsingle = true,
                  .sizesinglearray = static_cast<std::int64_t>(data.size()), .singlearr = data, .stposarray = ones,
                  .hmtowritearray = dims, .lname = "values"},
                 e);
    clseq(w, "keep", e);
  }
};

TEST(ClosureValuesFile, ConditionsOnATextFile) {
  struct row {
    const char* cond;
    std::vector<std::int32_t> want;
  } const rows[] = {
      {"zero", {1, 4}},  // -0 counts as zero
      {"NonZero", {2, 3}},
      {"positive", {2}},
      {"negative", {3}},
  };
  for (const row& r : rows) {
    values_run run;
    // The first line gives the size and type, and the values follow; the -0.0 shows that the sign
    // of a zero does not matter.
    run.put_file(run.path("vals.txt"), "4 real ;\n-0.0 2.5 -1 0\n");
    ASSERT_EQ(run.item("exogenous p = " + std::string(r.cond) + " value on file vals.txt ;"), -1) << r.cond;
    EXPECT_EQ(run.varnum, 1) << r.cond;
    EXPECT_THAT(run.chosen(), ElementsAreArray(r.want)) << r.cond;
  }
}

TEST(ClosureValuesFile, HeaderArrayFileAndCommandFileRoot) {
  values_run run;
  // With the command file inside the run directory, the replaced name leads to the sim-vals.har
  // written there.
  kxbas1_variables::state.cmdfil = run.path("sim.cmf");
  std::array<std::int64_t, 15> dims{};
  dims.fill(1);
  dims[0] = 4;
  dims[1] = 5;
  std::vector<float> v(20, 0.0f);
  // Index 2 is component 3 and index 19 is component 20. The array is 4 by 5, so the test also
  // shows that values are numbered straight through a two-dimensional header.
  v[2] = 1;
  v[19] = -3;
  run.header_file("sim-vals.har", v, dims);
  ASSERT_EQ(run.item("endogenous xtrd = nonzero value on file <cmf>-vals.har header \"PV\" ;"), -1);
  EXPECT_EQ(run.varnum, 3);
  EXPECT_THAT(run.chosen(), ElementsAreArray({3, 20}));
}

TEST(ClosureValuesFile, NotANumberCountsAsNonzeroOnly) {
  std::array<std::int64_t, 15> dims{};
  dims.fill(1);
  dims[0] = 4;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct row {
    const char* cond;
    std::vector<std::int32_t> want;
  } const rows[] = {{"zero", {1}}, {"nonzero", {2, 3, 4}}, {"positive", {3}}, {"negative", {4}}};
  for (const row& r : rows) {
    values_run run;
    // Component 2 holds the NaN and must turn up in the nonzero row alone.
    run.header_file("v.har", {0, nan, 1, -1}, dims);
    ASSERT_EQ(run.item("exogenous p = " + std::string(r.cond) + " value on file v.har header \"PV\" ;"), -1);
    EXPECT_THAT(run.chosen(), ElementsAreArray(r.want)) << r.cond;
  }
}

TEST(ClosureValuesFile, NoneChosenIsReported) {
  struct row {
    const char* statement;
    const char* line;
  } const rows[] = {
      {"exogenous p = zero value on file vals.txt ;", "  (No components of 'p' set exogenous.)"},
      {"endogenous P = zero value on file vals.txt ;", "  (No components of 'P' set endogenous.)"},
  };
  for (const row& r : rows) {
    // The second row names the variable as P: it is found whatever the case of the letters, and
    // the message repeats it as typed.
    values_run run;
    run.put_file(run.path("vals.txt"), "4 real ;\n1,2,3,4\n");
    ASSERT_EQ(run.item(r.statement), -1) << r.statement;
    EXPECT_EQ(run.ncmp, 0);
    EXPECT_THAT(run.out_lines(), ::testing::Contains(r.line)) << run.out();
  }
}

TEST(ClosureValuesFile, Refusals) {
  struct row {
    const char* statement;
    const char* shown;
    const char* message;
  } const rows[] = {
      {"exogenous p_x = zero value on file vals.txt ;", "%% Unknown variable 'p_x'.", "E-Unknown variable"},
      {"exogenous p = small value on file vals.txt ;", "'negative' but found 'small'.", "E-Expected zero/nonzero etc"},
      {"exogenous p = zero values on file vals.txt ;", "Expected 'value' but found 'values'",
       "E-Error in Command file statement"},
      {"exogenous p = zero value on file v.har header \"ABCDE\" ;",
       "%% Headers are restricted to 4 characters but found header 'ABCDE'.", "E-Header is too long"},
      {"exogenous p = zero value on file v.har header \"\" ;", R"(%% Expected header to be specified between "" but found "")",
       "E-Unexpected header"},
      {"exogenous p = zero value on file v.har header PV ;", R"(between "" but found PV)", "E-Unexpected header"},
      {"exogenous p = zero value on file v.har heading \"PV\" ;",
       R"(%% Expected "header" or ";" but found "heading".)", R"(E-Expected "header" or ";")"},
      {"exogenous p = zero value on file missing.txt ;", "", "E-Closure values file not opened"},
      {"exogenous p = zero value on file five.txt ;", "Expected 4 values but found 5.",
       "E-Unexpected amount of data on closure values file"},
      {"exogenous p = zero value on file three.txt ;", "Expected 4 values but found 3.",
       "E-Unexpected amount of data on closure values file"},
      {"exogenous p = zero value on file short.txt ;", "", "E-Error reading closure values file"},
  };
  for (const row& r : rows) {
    values_run run;
    // The files have the same contents for every row, so only the statement decides which fault
    // appears. No v.har is written, because the rows that name it stop at the header syntax before
    // a file is opened.
    run.put_file(run.path("vals.txt"), "4 real ;\n1 2 3 4\n");
    run.put_file(run.path("five.txt"), "5 real ;\n1 2 3 4 5\n");
    run.put_file(run.path("three.txt"), "3 real ;\n1 2 3\n");
    // The size line promises the right number of values, so the count check passes and the fault
    // arises in reading "x".
    run.put_file(run.path("short.txt"), "4 real ;\n1 2 x\n");
    EXPECT_EQ(run.item(r.statement), 1) << r.statement;
    EXPECT_THAT(run.out(), HasSubstr(r.shown)) << r.statement;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(r.message)) << r.statement << run.out();
  }
}

TEST(ClosureValuesFile, TwoCharacterHeaderIsPaddedAndSizeChecked) {
  values_run run;
  std::array<std::int64_t, 15> dims{};
  dims.fill(1);
  dims[0] = 3;
  // Three values for the four components of p: the header is found under its two-character name
  // and the count is then refused.
  run.header_file("v.har", {0, 1, 0}, dims);
  EXPECT_EQ(run.item("exogenous p = zero value on file v.har header \"PV\" ;"), 1);
  EXPECT_THAT(run.out(), HasSubstr("Expected 4 values but found 3."));
}

TEST(ClosureValuesFile, TooManyChosenForTheList) {
  values_run run;
  run.put_file(run.path("vals.txt"), "4 real ;\n0 0 0 0\n");
  // The list has room for 3 while all four zeros are chosen. The capacity stop has exit code 4,
  // unlike the 1 of a faulty statement.
  EXPECT_EQ(run.item("exogenous p = zero value on file vals.txt ;", 3), 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("MMCOMP"));
}

}  // namespace
