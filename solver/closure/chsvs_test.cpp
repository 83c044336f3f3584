/*
 * Runs chsvs on a fixed table of four variables with twelve components and compares the status
 * letters, counts, order record and terminal text it leaves. The fixture owns the arrays that
 * chsvs updates, and its wrapper turns a stop into an exit code, with -1 for a normal return. A
 * new fixture is built for each call, because the counts, letters and order record keep what the
 * call wrote.
 */
#include "solver/closure/chsvs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Variables p (3, no arguments), m (1, no arguments), x (4, over com) and
// z (4, over com); sets com and reg. All components are in the old set
// unless a test takes some out.
struct form_choice {
  form_choice() {
    const char* names[] = {"p", "m", "x", "z"};
    for (std::int32_t k = 1; k <= 4; ++k) var(k) = names[k - 1];
    stnam(1) = "com";
    stnam(2) = "reg";
    for (std::int32_t k = 1; k <= 12; ++k) bset(k) = 'y', sset(k) = 'n';
  }
  rt::farray<rt::ftext<15>, 1> var{4};
  rt::farray<rt::ftext<12>, 1> stnam{2};
  // colbf is the running sum of vectle (0, 3, 3+1, 4+4), so x owns letters 5 to 8 and z letters 9
  // to 12.
  std::vector<std::int32_t> vectle{3, 1, 4, 4}, colbf{0, 3, 4, 8}, oldcom{3, 1, 4, 4}, newcom{0, 0, 0, 0};
  // p and m have no entries in vcstn; its two entries are the com of x and the com of z.
  std::vector<std::int32_t> vcnind{0, 0, 1, 1}, vcstn{1, 1}, vord{0, 0, 0, 0};
  rt::farray<char, 1> bset{12}, sset{12};
  // Starts at -1 so that a count of 0 in a test shows that chsvs has set it.
  std::int32_t nfound = -1, nvch = 0;
  rt::errmes_t errmes;

  static rt::farray_view<std::int32_t, 1> v(std::vector<std::int32_t>& a) {
    return rt::farray_view<std::int32_t, 1>(a.data(), static_cast<std::int64_t>(a.size()));
  }
  int choose(std::vector<std::int32_t> arg, bool remord = true, std::int32_t dvord = 4) {
    const auto narg = static_cast<std::int32_t>(arg.size());
    // Added after narg is taken: {} still counts as no arguments, but the view has an element
    // behind it.
    arg.push_back(0);
    return kx_testing::exit_code_of([&] {
      chsvs("exogenous", "shocked", 4, var, v(vectle), v(colbf), 2, stnam, v(oldcom), v(newcom), 79, 12, 0, bset, 12,
            0, sset, v(vcnind), 2, v(vcstn), 3, narg, v(arg), nfound, remord, dvord, v(vord), nvch, true, 'y',
            errmes.ref());
    });
  }
  std::string letters() const {
    std::string s;
    for (std::int32_t k = 1; k <= 12; ++k) s += sset(k);
    return s;
  }
};

TEST(ChoiceByArgumentForm, ChoosesEveryVariableOfTheForm) {
  struct Case {
    std::vector<std::int32_t> arg;
    std::int32_t nfound;
    std::vector<std::int32_t> newcom;
    std::string letters;
  };
  const Case cases[] = {
      {{}, 2, {3, 1, 0, 0}, "yyyynnnnnnnn"},   // the macro form: no arguments
      {{1}, 2, {0, 0, 4, 4}, "nnnnyyyyyyyy"},  // over com
  };
  for (const auto& c : cases) {
    kx_testing::fresh_run run;
    form_choice f;
    EXPECT_EQ(f.choose(c.arg), -1) << run.out();
    EXPECT_EQ(f.nfound, c.nfound);
    EXPECT_EQ(f.newcom, c.newcom);
    EXPECT_EQ(f.letters(), c.letters);
  }
}

TEST(ChoiceByArgumentForm, OnlyOldSetComponentsAndVariables) {
  kx_testing::fresh_run run;
  form_choice f;
  f.oldcom = {0, 1, 2, 4};  // p not in the old set; x only components 2 and 4
  // Letters 1 to 3 belong to p; 5 and 7 are components 1 and 3 of x.
  for (std::int32_t k : {1, 2, 3, 5, 7}) f.bset(k) = 'n';
  EXPECT_EQ(f.choose({}), -1) << run.out();
  EXPECT_EQ(f.nfound, 1);
  EXPECT_EQ(f.newcom, (std::vector<std::int32_t>{0, 1, 0, 0}));
  form_choice g;
  g.oldcom = {3, 1, 2, 4};
  for (std::int32_t k : {5, 7}) g.bset(k) = 'n';
  EXPECT_EQ(g.choose({1}), -1) << run.out();
  EXPECT_EQ(g.newcom, (std::vector<std::int32_t>{0, 0, 2, 4}));
  // x gains letters 6 and 8, which is why its count is 2 and not 4.
  EXPECT_EQ(g.letters(), "nnnnnyny" "yyyy");
}

TEST(ChoiceByArgumentForm, RecordsNewVariablesOnceInOrder) {
  kx_testing::fresh_run run;
  form_choice f;
  // The record already holds z, so 4 is found and skipped while 3 is appended behind it, giving
  // {4, 3}.
  f.vord = {4, 0, 0, 0};
  f.nvch = 1;
  EXPECT_EQ(f.choose({1}), -1);
  EXPECT_EQ(f.nvch, 2);  // z was there already
  EXPECT_THAT(std::vector<std::int32_t>(f.vord.begin(), f.vord.begin() + 2), ElementsAreArray({4, 3}));
  form_choice g;
  EXPECT_EQ(g.choose({}, false), -1);
  EXPECT_EQ(g.nvch, 0);
}

TEST(ChoiceByArgumentForm, NothingOfTheFormIsReported) {
  {
    kx_testing::fresh_run run;
    form_choice f;
    EXPECT_EQ(f.choose({2}), -1);
    EXPECT_EQ(f.nfound, 0);
    EXPECT_THAT(run.out(), HasSubstr("  There are no variables of the form\n  '(reg)'\n \n  available for selection.\n"));
    EXPECT_EQ(f.letters(), std::string(12, 'n'));
  }
  {
    kx_testing::fresh_run run;
    form_choice f;
    // p and m still have no arguments, but an old-set count of zero rules them out before any sets
    // are compared.
    f.oldcom = {0, 0, 4, 4};
    EXPECT_EQ(f.choose({}), -1);
    EXPECT_EQ(f.nfound, 0);
    EXPECT_THAT(run.out(), HasSubstr(" There are no macro variables available for selection."));
  }
  {
    kx_testing::fresh_run run;
    form_choice f;
    EXPECT_EQ(f.choose({1, 2}), -1);  // two sets: "(com,reg)"
    EXPECT_THAT(run.out(), HasSubstr(" '(com,reg)'"));
  }
}

TEST(ChoiceByArgumentForm, StopsWhenTheOrderRecordIsFull) {
  kx_testing::fresh_run run;
  form_choice f;
  // x takes the one place; then z meets nvch = dvord = 1 and the call stops, with 3 left in the
  // record.
  EXPECT_EQ(f.choose({1}, true, 1), 4);  // internal error
  EXPECT_EQ(f.errmes.trimmed(), "E-DVORD is too small");
  EXPECT_EQ(f.vord[0], 3);
}

}  // namespace
