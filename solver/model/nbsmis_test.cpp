// The subset test: direct declarations, the chain walk with cycles and
// post-simulation declarations, the stack, and the coefficient-or-variable
// look-up with the post-simulation flag callbacks.
#include "solver/model/nbsmis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcallbacks.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

struct Subsets : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<std::int32_t, 1> lit, big, stack{200};
  std::int32_t numss = 0;
  Subsets() {
    nbngcom1::reset_state();
    ngcallbacks::reset_state();
  }
  ~Subsets() override {
    nbngcom1::reset_state();
    ngcallbacks::reset_state();
  }
  // Declarations (little set, big set), numbered from 1; `post` lists the
  // post-simulation ones.
  void declare(const std::vector<std::pair<int, int>>& d, const std::vector<int>& post = {}) {
    numss = static_cast<std::int32_t>(d.size());
    lit.allocate(std::max(numss, 1));
    big.allocate(std::max(numss, 1));
    nbngcom1::sspostsim.allocate(std::max(numss, 1));
    nbngcom1::sspostsim.fill('n');
    for (std::int32_t i = 1; i <= numss; ++i) {
      lit(i) = d[i - 1].first;
      big(i) = d[i - 1].second;
    }
    for (int p : post) nbngcom1::sspostsim(p) = 'y';
    nbngcom1::numss = nbngcom1::mmnss = numss;
  }
  struct result {
    bool answer;
    std::int32_t level;
    std::vector<std::int32_t> chain;
  };
  result ask(int a, int b, bool ignorepost, std::string_view dname, std::int32_t skip = 0) {
    stack.fill(-7);
    bool answer = false;
    std::int32_t level = -1;
    nbsmis(a, b, ignorepost, numss, numss, lit, big, answer, level, 200, dname, skip, stack, errmes);
    result r{answer, answer ? level : -1, {}};
    for (std::int32_t k = 1; answer && k <= level; ++k) r.chain.push_back(stack(skip + k));
    return r;
  }
};

TEST_F(Subsets, DirectDeclarationsAndChains) {
  // 1: A(1) in C(3); 2: C in B(2); 3: C in D(4); 4: D in B; 5: A in B (post-sim);
  // 6: E(5) in 0; 7: C in A (a cycle back).
  declare({{1, 3}, {3, 2}, {3, 4}, {4, 2}, {1, 2}, {5, 0}, {3, 1}}, {5});
  const struct {
    int a, b;
    bool ignorepost;
    bool walk;
    bool answer;
    std::int32_t level;
    std::vector<std::int32_t> chain;
  } cases[] = {
      {1, 1, false, false, true, 0, {}},
      {1, 2, false, false, true, 1, {5}},        // direct declaration wins
      {1, 2, true, false, false, -1, {}},        // ... unless post-simulation
      {1, 2, true, true, true, 2, {1, 2}},       // then the walk finds A in C in B
      {1, 4, false, false, false, -1, {}},       // no walk for other callers
      {1, 4, false, true, true, 2, {1, 3}},
      {3, 1, false, true, true, 1, {7}},
      {5, 2, false, true, false, -1, {}},        // big set 0 leads nowhere
      {4, 1, false, true, false, -1, {}},
      {2, 1, false, true, false, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " in " << c.b << (c.walk ? " walk" : ""));
    const auto r = ask(c.a, c.b, c.ignorepost, c.walk ? kChainWalkStack : "MMCHAIN");
    EXPECT_EQ(r.answer, c.answer);
    EXPECT_EQ(r.level, c.level);
    EXPECT_EQ(r.chain, c.chain);
  }
}

TEST_F(Subsets, WalkListsEveryChainDepthFirstAndNeverLoops) {
  // 1: A(1) in B(2); 2: B in A; 3: B in C(3); 4: C in A; 5: C in D(4).
  declare({{1, 2}, {2, 1}, {2, 3}, {3, 1}, {3, 4}});
  std::vector<std::vector<std::int32_t>> chains;
  std::int32_t curlev = 0;
  bool found = true;
  while (found) {
    nbsmns(1, curlev, false, numss, numss, lit, big, 200, "MSSDEC", 0, stack, found, errmes);
    if (!found) break;
    chains.emplace_back(stack.data(), stack.data() + curlev);
    ASSERT_LT(chains.size(), 10u);
  }
  EXPECT_EQ(chains, (std::vector<std::vector<std::int32_t>>{{1}, {1, 3}, {1, 3, 5}}));
  EXPECT_EQ(curlev, 0);
  // A is in D only through the three-step chain.
  EXPECT_EQ(ask(1, 4, false, kChainWalkStack).chain, (std::vector<std::int32_t>{1, 3, 5}));
}

TEST_F(Subsets, CallersEntriesAreLeftAlone) {
  declare({{1, 3}, {3, 2}});
  const auto r = ask(1, 2, false, "MSSDEC declared in KXBAS1   ", 4);
  EXPECT_TRUE(r.answer);
  EXPECT_EQ(r.chain, (std::vector<std::int32_t>{1, 2}));
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(stack(k), -7);
}

TEST_F(Subsets, NoDeclarationsAndMissingFlagColumn) {
  numss = 0;
  EXPECT_TRUE(ask(3, 3, false, kChainWalkStack).answer);
  EXPECT_FALSE(ask(3, 4, false, kChainWalkStack).answer);
  // The walk makes the flags column when the table has none.
  lit.allocate(2);
  big.allocate(2);
  lit(1) = 1, big(1) = 3, lit(2) = 3, big(2) = 2;
  numss = 2;
  nbngcom1::numss = nbngcom1::mmnss = 2;
  EXPECT_TRUE(ask(1, 2, false, kChainWalkStack).answer);
  ASSERT_TRUE(nbngcom1::sspostsim.allocated());
  EXPECT_EQ(nbngcom1::sspostsim.size(), 2);
  EXPECT_EQ(nbngcom1::sspostsim(2), 'n');
}

TEST_F(Subsets, Stops) {
  declare({{1, 3}, {3, 4}, {4, 2}, {1, 5}});
  // A user error first: the internal ones below mark the run for good.
  std::int32_t curlev = -1;
  bool found = false;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              nbsmns(1, curlev, false, numss, numss, lit, big, 200, "X", 0, stack, found, errmes);
            }),
            rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("E-CURLEV must not be negative"));
  run.clear();
  // A chain longer than the stack.
  bool answer = false;
  std::int32_t level = 0;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              nbsmis(1, 2, false, numss, numss, lit, big, answer, level, 2, kChainWalkStack, 0, stack, errmes);
            }),
            rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("MSSDEC declared in KXBAS1"));
  // No room even for a direct declaration.
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              nbsmis(1, 5, false, numss, numss, lit, big, answer, level, 3, "MMSSDC", 3, stack, errmes);
            }),
            rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("MMSSDC"));
  // A bad post-simulation flag seen through the callback.
  run.clear();
  nbngcom1::ssltsn = lit;
  nbngcom1::ssbgsn = big;
  nbngcom1::sspostsim(2) = 'q';
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              nbsmis(1, 2, true, numss, numss, lit, big, answer, level, 200, "X", 0, stack, errmes);
            }),
            rt::kExitInternal);
  EXPECT_THAT(run.out_lines(), Contains(" PSIMCH=\"q\", SSNO=2"));
  EXPECT_THAT(run.out_lines(), Contains(" LitSetNo=3, BigSetNo=4"));
  EXPECT_THAT(run.out(), HasSubstr("E-Invalid value for SSPOSTSIM"));
}

TEST_F(Subsets, CallbacksTheGeneratedProgramInstalls) {
  declare({{1, 2}});
  ngcallbacks::callbacks.nbsssp = [](std::int32_t, rt::text_ref psimch, rt::text_ref) { psimch = "y"; };
  EXPECT_FALSE(ask(1, 2, true, "X").answer);
  EXPECT_TRUE(ask(1, 2, false, "X").answer);
  // Sets: numbers <= 0 are outside the post-simulation part.
  char flag[1] = {'?'};
  nbsstp(0, rt::text_ref(flag, 1), errmes);
  EXPECT_EQ(flag[0], 'n');
}

TEST_F(Subsets, CoefficientOrVariable) {
  rt::farray<rt::ftext<12>, 1> cs(3);
  rt::farray<rt::ftext<15>, 1> vc(2);
  cs(1) = "VOA", cs(2) = "p_X", cs(3) = "SHARE";
  vc(1) = "p_x", vc(2) = "qo";
  nbngcom1::cspostsim.allocate(3);
  nbngcom1::cspostsim.fill('n');
  nbngcom1::cspostsim(3) = 'y';
  const struct {
    const char* name;
    bool found;
    char which;
    std::int32_t pos;
    const char* post;
  } cases[] = {{"share", true, 'c', 3, "y"}, {"VOA", true, 'c', 1, "n"}, {"p_x", true, 'c', 2, "n"},
               {"QO", true, 'v', 2, " "},    {"none", false, ' ', 0, " "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool found = !c.found;
    char which = '?';
    std::int32_t pos = -1;
    rt::ftext<1> post;
    post = "x";
    nbsmcv(c.name, found, which, pos, 3, 3, cs, 2, 2, vc, post, errmes);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(which, c.which);
    EXPECT_EQ(pos, c.pos);
    EXPECT_EQ(post, c.post);
  }
}

}  // namespace
