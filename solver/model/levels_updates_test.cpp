/*
 * Checks the step rules of nguda2 and nguda2dbl against hand-computed values and against a formula
 * written out again in the test. The fixture opens a direct-access data file on one unit; a test
 * first stores the two-steps-back values there with wrvda, then passes the same position to the
 * update, which reads them back. The change goes in through ux and the result comes out in the
 * same array, so each call needs a freshly filled ux. Debug option 11, a global switch, selects
 * the floor for percentage updates.
 */
#include "solver/model/levels_updates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/direct_access_vectors.h"
#include "solver/base/ngdebg.h"
#include "solver/runctl/file_test_support.h"

namespace {

using kx_testing::exit_code_of;

constexpr std::int32_t kDwk = 63;

class LevelsUpdate : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::string data_path;

  void SetUp() override {
    // The debug options are global, so they are cleared before and after each test; otherwise
    // option 11 set by one test would floor results in the next.
    ngdebg::debg.fill(0);
    data_path = run.path("data.dwk");  // open_spec keeps a view of the name
    rt::open_spec spec{.name = data_path, .status = rt::open_status::new_file,
                       .access = rt::access_mode::direct, .form = rt::form_kind::unformatted,
                       .recl = 20 + 180 * 8};
    const rt::io_status st = rt::open_unit(kDwk, spec);
    ASSERT_TRUE(st.ok()) << "open of " << spec.name << " failed, code " << st.code;
  }
  void TearDown() override { ngdebg::debg.fill(0); }
};

// The worked examples: one element each; px is what the Data Work file holds.
TEST_F(LevelsUpdate, RulesByMethodAndStep) {
  struct Case {
    const char* method;
    std::int32_t kstep, nstep;
    float cx, px, change;
    char udtype;
    bool debug11;
    float expected;
  };
  // Traced: midpt step 2 gives 10 + 2 * 1.5 = 13; gragg step 5 of 4 is the closing pass, (12 + 11
  // + 0.5) / 2 = 11.75. The last row gives (4 + 2 - 7) / 2 = -0.5, which is floored to 4 / 100.
  const Case cases[] = {
      {"euler", 1, 4, 10, 0, 2, 'c', false, 12},
      {"euler", 3, 4, 10, 99, 2, 'c', false, 12},   // one-step rule at every step
      {"midpt", 1, 4, 10, 99, 2, 'c', false, 12},   // first step of a two-step method
      {"midpt", 2, 4, 7, 10, 1.5f, 'c', false, 13},
      {"gragg", 5, 4, 12, 11, 0.5f, 'c', false, 11.75f},
      {"gragg ", 3, 4, 12, 11, 0.5f, 'c', false, 12},  // trailing blanks do not matter
      {"grag", 3, 4, 12, 11, 0.5f, 'c', false, 12.5f},  // an other name is a one-step method
      {"euler", 1, 4, 5, 0, -6, 'p', true, 0.05f},
      {"euler", 1, 4, 5, 0, -6, 'p', false, -1},
      {"euler", 1, 4, 5, 0, -6, 'c', true, -1},      // only percentage updates are floored
      {"midpt", 2, 4, 5, 1, -1, 'p', true, 0.05f},
      {"gragg", 5, 4, 4, 2, -7, 'p', true, 0.04f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " step " + std::to_string(c.kstep));
    ngdebg::debg(11) = c.debug11 ? 1 : 0;
    const std::vector<float> px{c.px};
    // Written for the one-step rows too: their 99 would show up in the result if the rule wrongly
    // used the stored value.
    wrvda(kDwk, 3, 1, true, 1, px, false, 0, {}, errmes.ref());
    const std::vector<float> cx{c.cx};
    std::vector<float> ux{c.change};
    nguda2(kDwk, 3, c.kstep, c.nstep, c.method, 1, cx, ux, true, c.udtype, errmes.ref());
    EXPECT_FLOAT_EQ(ux[0], c.expected);
  }
}

TEST_F(LevelsUpdate, DoublePrecisionAndNotANumberFloored) {
  ngdebg::debg(11) = 1;
  const std::vector<double> px{1.0, 2.0};
  wrvda(kDwk, 1, 2, false, 0, {}, true, 2, px, errmes.ref());
  const std::vector<double> cx{4.0, 8.0};
  // Element 1 gives 1 + 2 * 0.25 = 1.5 and stays; element 2 is not a number, so it becomes 8 /
  // 100.
  std::vector<double> ux{0.25, std::numeric_limits<double>::quiet_NaN()};
  nguda2dbl(kDwk, 1, 2, 3, "midpt", 2, cx, ux, true, 'p', errmes.ref());
  EXPECT_EQ(ux[0], 1.5);
  EXPECT_EQ(ux[1], 0.08);

  std::vector<float> single{std::numeric_limits<float>::quiet_NaN()};
  const std::vector<float> c1{3.0f};
  nguda2(kDwk, 1, 1, 3, "euler", 1, c1, single, true, 'p', errmes.ref());
  EXPECT_EQ(single[0], 3.0f / 100.0f);
}

// Every rule over a run of elements, each element updated on its own: a
// fault in one element's index or operand would show in some element.
TEST_F(LevelsUpdate, EveryRuleOverARunOfElements) {
  constexpr std::int32_t n = 37;
  std::vector<float> cx(n), px(n), change(n);
  // Element 0 has cx 1, px 2 and change -3: Euler gives -2, midpoint -4, and the closing pass
  // exactly 0, which the floor must leave alone.
  for (std::int32_t i = 0; i < n; ++i) {
    cx[i] = 1.0f + 0.25f * static_cast<float>(i);
    px[i] = 2.0f - 0.5f * static_cast<float>(i % 5);
    change[i] = static_cast<float>(i % 7) - 3.0f;  // some results negative
  }
  wrvda(kDwk, 2, n, true, n, px, false, 0, {}, errmes.ref());
  struct Case {
    const char* method;
    std::int32_t kstep;
    bool debug11;
  };
  const Case cases[] = {{"euler", 1, false}, {"euler", 1, true}, {"midpt", 2, false},
                        {"midpt", 2, true},  {"gragg", 5, false}, {"gragg", 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + (c.debug11 ? " floored" : ""));
    ngdebg::debg(11) = c.debug11 ? 1 : 0;
    std::vector<float> ux = change;
    nguda2(kDwk, 2, c.kstep, 4, c.method, n, cx, ux, true, 'p', errmes.ref());
    for (std::int32_t i = 0; i < n; ++i) {
      // The inputs are multiples of a quarter, so these sums are exact in single precision and can
      // be compared with EXPECT_EQ.
      float t = c.kstep == 1 ? cx[i] + change[i]
                : c.kstep <= 4 ? px[i] + 2 * change[i]
                               : (cx[i] + px[i] + change[i]) * 0.5f;
      // Written as !(t >= 0) rather than t < 0 so that a not-a-number value would be floored as
      // well.
      if (c.debug11 && !(t >= 0)) t = cx[i] / 100;
      EXPECT_EQ(ux[i], t) << "element " << i;
    }
  }
}

TEST_F(LevelsUpdate, NoElementsAndBadCalls) {
  std::vector<float> ux{5.0f};
  const std::vector<float> cx{1.0f};
  // A count of zero leaves ux untouched even though the spans hold an element.
  nguda2(kDwk, 1, 1, 1, "euler", 0, cx, ux, true, 'c', errmes.ref());
  EXPECT_EQ(ux[0], 5.0f);
  EXPECT_EQ(exit_code_of([&] { nguda2(kDwk, 1, 1, 1, "euler", 1, cx, ux, false, 'c', errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Expect PCSHM true");
  // Two elements are asked for but the spans hold one, so the call must stop instead of running
  // past them.
  EXPECT_EQ(exit_code_of([&] { nguda2(kDwk, 1, 1, 1, "euler", 2, cx, ux, true, 'c', errmes.ref()); }), 4);
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

}  // namespace
