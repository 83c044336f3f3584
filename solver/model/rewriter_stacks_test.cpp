// The formula rewriter's stacks: creation, growth keeping every array of a
// group, the fall-back size, and the stops of each allocation routine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "solver/base/test_support.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/nbfvim.h"
#include "solver/model/nbstack.h"

namespace {

using ::testing::HasSubstr;

// The stacks are namespace-level variables that outlive a test, so the fixture puts them back
// after each one; otherwise the next "p" would meet a stack that already exists.
struct RewriterStacks : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes{"E-stack test"};
  // The refusal hook is dropped as well: it may hold a reference to a local of the finished test,
  // such as `calls`, and would go on refusing memory in later tests.
  ~RewriterStacks() override {
    alloc_protocol::state = {};
    nbstack::reset_state();
    nbfvim::reset_state();
  }
};

TEST_F(RewriterStacks, GrowingAFullOperatorStackKeepsEveryArray) {
  nbstack::nbaopk("p", 10000, 10000, errmes);
  ASSERT_EQ(nbstack::mmopsk, 10000);
  // Each array gets a pattern of its own, so that swapped or uncopied arrays show up: k = 3 gives
  // "R+", 'b', -3, 6 and 3.
  for (int k = 1; k <= 10000; ++k) {
    nbstack::opsk(k) = k % 2 ? "R+" : "*";
    nbstack::opbrsk(k) = 'b';
    nbstack::opinsk(k) = -k;
    nbstack::rpopsk(k) = 2 * k;
    nbstack::oelsk(k) = k % 7;
  }
  // The test plays the user of the stack and sets the top itself; the allocation routines do not
  // receive it.
  nbstack::tpopsk = 10000;
  // The stack is full at 10000, so one more push needs at least 10001, while 20000 is the size
  // wanted.
  nbstack::nbaopk("d", 20000, 10001, errmes);
  EXPECT_EQ(nbstack::mmopsk, 20000);
  EXPECT_EQ(nbstack::tpopsk, 10000);  // tops belong to the users
  for (auto* a : {&nbstack::opinsk, &nbstack::rpopsk, &nbstack::oelsk}) EXPECT_EQ(a->size(), 20000);
  EXPECT_EQ(nbstack::opsk.size(), 20000);
  EXPECT_EQ(nbstack::opbrsk.size(), 20000);
  // The first and last two old entries cover both ends of the copy and both operator names.
  for (int k : {1, 2, 9999, 10000}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(nbstack::opsk(k), k % 2 ? "R+" : "*");
    EXPECT_EQ(nbstack::opbrsk(k), 'b');
    EXPECT_EQ(nbstack::opinsk(k), -k);
    EXPECT_EQ(nbstack::rpopsk(k), 2 * k);
    EXPECT_EQ(nbstack::oelsk(k), k % 7);
  }

  // When twice the size cannot be had, the stack grows by what one more push needs.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes > 150000; };  // 25000 operator names
  // At 6 bytes a name, 40000 names take 240000 bytes and are refused; 20001 take 120006 and fit
  // under the limit.
  nbstack::nbaopk("d", 40000, 20001, errmes);
  EXPECT_EQ(nbstack::mmopsk, 20001);
  EXPECT_EQ(nbstack::oelsk.size(), 20001);
  // This entry dates from the first creation and has now survived two growths; the value is 4.
  EXPECT_EQ(nbstack::oelsk(10000), 10000 % 7);
  EXPECT_EQ(nbstack::opsk(9999), "R+");
}

TEST_F(RewriterStacks, EqualSizesAreRetriedOnceBeforeTheStop) {
  nbfvim::nbafsknbrwof("p", 100, 100, errmes);
  nbfvim::fnsknbrwof(100) = "EXP";
  int calls = 0;
  // Refuses the first request only, so success depends on the routine asking again.
  alloc_protocol::state.refuse = [&calls](std::int64_t) { return ++calls == 1; };
  // With desval equal to minval there is no smaller size to fall back on; the second attempt asks
  // for 303 again.
  nbfvim::nbafsknbrwof("d", 303, 303, errmes);
  EXPECT_EQ(nbfvim::mmfsknbrwof, 303);
  EXPECT_EQ(nbfvim::fnsknbrwof(100), "EXP");
  // A lower bound, because the three arrays of the group make further requests once the first has
  // been granted.
  EXPECT_GE(calls, 2);

  // The limit is 1600 bytes. A thousand names long enough for "EXP" need at least 3000, so the
  // repeated attempt is refused too and the run stops.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes > 400 * 4; };
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbfvim::nbafsknbrwof("d", 1000, 1000, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("5014"));
}

// A "p" on an existing stack must stop before touching it: size 8 and entry 3 are still there
// afterwards, and the output carries the caller's errmes text.
TEST_F(RewriterStacks, SecondCreationStopsAndFreesNothing) {
  nbstack::nbavek("p", 8, 8, errmes);
  nbstack::vesk(3) = "C12 ";
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbstack::nbavek("p", 16, 16, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("5014"));
  EXPECT_THAT(run.out(), HasSubstr("E-stack test"));
  EXPECT_TRUE(nbstack::vesk.allocated());
  EXPECT_EQ(nbstack::vesk.size(), 8);
  EXPECT_EQ(nbstack::vesk(3), "C12 ");
}

// The "d" action expects arrays to copy from; with none allocated it ends the run instead of
// creating them.
TEST_F(RewriterStacks, GrowingAStackNeverCreatedStops) {
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbstack::nbamok("d", 51, 51, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("deallocate something not allocated"));
}

// Every routine creates and grows its own group, and knows only "p" and "d":
// "dnc" is refused like any other code, with the routine's name.
TEST_F(RewriterStacks, EachRoutineKnowsOnlyCreateAndGrow) {
  using routine = void (*)(std::string_view, std::int32_t, std::int32_t, rt::text_ref);
  // Capacity and extent are held as a pointer and a function because both change while the loop
  // runs. The last array of a group is measured since it is the last one passed to the resize.
  const struct {
    const char* name;
    routine fn;
    const std::int32_t* capacity;
    std::function<std::int64_t()> extent;  // of the group's last array
  } cases[] = {
      {"NBAOPK", nbstack::nbaopk, &nbstack::mmopsk, [] { return nbstack::oelsk.size(); }},
      {"NBAOEK", nbstack::nbaoek, &nbstack::mmoesk, [] { return nbstack::oesk.size(); }},
      {"NBAVTK", nbstack::nbavtk, &nbstack::mmvtsk, [] { return nbstack::eisk.size(); }},
      {"NBAVEK", nbstack::nbavek, &nbstack::mmvesk, [] { return nbstack::vesk.size(); }},
      {"NBAMOK", nbstack::nbamok, &nbstack::mmmosk, [] { return nbstack::mosk.size(); }},
      {"NBAINK", nbstack::nbaink, &nbstack::mminsk, [] { return nbstack::stisk.size(); }},
      {"NBANCK", nbstack::nbanck, &nbstack::mmncsk, [] { return nbstack::ncsk.size(); }},
      {"NBAVNK", nbstack::nbavnk, &nbstack::mmvnsk, [] { return nbstack::vnsk.size(); }},
      {"NBAXVK", nbstack::nbaxvk, &nbstack::mxvesk, [] { return nbstack::xvesk.size(); }},
      {"NBALBK", nbstack::nbalbk, &nbstack::mmlbsk, [] { return nbstack::xlbsklgno.size(); }},
      {"NBAFSKNBRWOF", nbfvim::nbafsknbrwof, &nbfvim::mmfsknbrwof, [] { return nbfvim::fnvtsknbrwof.size(); }},
      {"NBAFSK", nbfvim::nbafsk, &nbfvim::mmfsk, [] { return nbfvim::fnnask.size(); }},
      {"NBAFXK", nbfvim::nbafxk, &nbfvim::mmfxsk, [] { return nbfvim::fnlnsk.size(); }},
      {"NBAGSK", nbfvim::nbagsk, &nbfvim::mmfvsk, [] { return nbfvim::fvlnsk.size(); }},
      {"NBAGIC", nbfvim::nbagic, &nbfvim::mmfvic, [] { return nbfvim::fvic.size(); }},
      {"NBAGRC", nbfvim::nbagrc, &nbfvim::mmfvrc, [] { return nbfvim::fvrc.size(); }},
      {"NBAGIN", nbfvim::nbagin, &nbfvim::mmfvin, [] { return nbfvim::fvint.size(); }},
      {"NBAGOP", nbfvim::nbagop, &nbfvim::mmfvop, [] { return nbfvim::fvop.size(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Old output must not satisfy the name check: "NBAFSK" is also part of "NBAFSKNBRWOF", the
    // routine tested just before it.
    run.clear();
    c.fn("p", 5, 5, errmes);
    EXPECT_EQ(*c.capacity, 5);
    // Memory is not limited here, so the wanted 12 must be granted and not the minimum of 6.
    c.fn("d", 12, 6, errmes);
    EXPECT_EQ(*c.capacity, 12);
    EXPECT_EQ(c.extent(), 12);
    // "P" shows that the codes are case-sensitive.
    for (const char* code : {"dnc", "e", "P"}) {
      EXPECT_EQ(kx_testing::exit_code_of([&] { c.fn(code, 20, 20, errmes); }), 4);
      EXPECT_THAT(run.out(), HasSubstr("E-Unexpected ACTION"));
      EXPECT_THAT(run.out(), HasSubstr(c.name));
    }
    // The three refused calls asked for 20 entries; the capacity must not have moved.
    EXPECT_EQ(*c.capacity, 12);
  }
}

// Holds whether this test runs first or after others, because the fixture's reset leads back to
// the same starting state.
TEST_F(RewriterStacks, StartUnallocatedAndQuotientsAreSimpleTerms) {
  EXPECT_FALSE(nbstack::opsk.allocated());
  EXPECT_EQ(nbstack::mmvesk, 0);
  EXPECT_EQ(nbfvim::mmfsknbrwof, 0);
  EXPECT_EQ(nbstack::divisionecskchar, 's');
}

}  // namespace
