// The allocation protocol: action codes, keeping and reallocating resizes,
// the fall-back to the minimum size, pools, and the stops.
#include "solver/lu/alloc_protocol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"

namespace {

using ::testing::HasSubstr;
namespace ap = alloc_protocol;

// The tests hand cap and errmes from one call to the next, so each call starts from the capacity
// the last one left. ap::state is global: the destructor resets it so that a refuse hook set in
// one test cannot fail allocations in a later one.
struct AllocProtocol : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<std::int32_t, 1> ints;
  rt::farray<float, 1> reals;
  std::int32_t cap = 0;
  ~AllocProtocol() override { ap::state = {}; }
};

TEST(AllocProtocolActions, CodesAreBlankPaddedAndCaseSensitive) {
  // Trailing blanks are ignored, leading ones are not, and a longer word that merely starts with a
  // valid code is unknown.
  const struct {
    const char* text;
    ap::action want;
  } cases[] = {{"p", ap::action::p},     {"p  ", ap::action::p},   {"d", ap::action::d},
               {"dnc", ap::action::dnc}, {"e", ap::action::e},     {"?", ap::action::query},
               {"P", ap::action::unknown}, {" p", ap::action::unknown}, {"pd", ap::action::unknown},
               {"", ap::action::unknown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ap::parse_action(c.text), c.want);
  }
}

TEST_F(AllocProtocol, KeepingResizeKeepsOldEntries) {
  ap::keeping_resize("NBALXX", "p", 3, 2, cap, errmes, ints, reals);
  EXPECT_EQ(cap, 3);
  for (int k = 1; k <= 3; ++k) {
    ints(k) = 10 * k;
    reals(k) = 0.5f * k;
  }
  // The wanted size 7 can be had, so cap becomes 7 and not the minimum 4.
  ap::keeping_resize("NBALXX", "d", 7, 4, cap, errmes, ints, reals);
  EXPECT_EQ(cap, 7);
  EXPECT_EQ(ints.size(), 7);
  EXPECT_EQ(reals.size(), 7);
  // Entries 4 to 7 were never set here, so only the first three are compared.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(ints(k), 10 * k);
    EXPECT_EQ(reals(k), 0.5f * k);
  }
}

TEST_F(AllocProtocol, FallsBackToMinimumOnResizeButNotOnFirstAllocation) {
  ap::keeping_resize("NBALXX", "p", 3, 2, cap, errmes, ints, reals);
  ints(1) = 42;
  // Only the real array of the wanted size cannot be had: the integers got
  // theirs first and are given back.
  ap::state.refuse = [](std::int64_t bytes) { return bytes > 40 * 4; };
  // The hook refuses anything above 160 bytes. At four bytes an element, 100 elements need 400 and
  // are refused, while the minimum of 20 needs 80 and passes.
  ap::keeping_resize("NBALXX", "d", 100, 20, cap, errmes, ints, reals);
  EXPECT_EQ(cap, 20);
  EXPECT_EQ(ints.size(), 20);
  EXPECT_EQ(reals.size(), 20);
  EXPECT_EQ(ints(1), 42);
  // The hook is still set: 30 elements take 120 bytes and pass.
  ap::keeping_resize("NBALXX", "dnc", 100, 30, cap, errmes, ints, reals);
  EXPECT_EQ(cap, 30);

  rt::farray<std::int32_t, 1> fresh;
  std::int32_t cap2 = 0;
  // The minimum of 20 would fit under the hook, yet a first allocation stops without trying it.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ap::keeping_resize("NBALYY", "p", 100, 20, cap2, errmes, fresh); }),
            rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("(IOSTAT value is 5014.)"));
  // The caller's buffer was blank: the stop says what the memory report said.
  EXPECT_THAT(run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:NBALYY)"));
  EXPECT_THAT(run.out(), HasSubstr("(E-Insufficient memory, or, trying to allocate something already allocated)"));
  // A caller's own message stands.
  run.clear();
  // An array not yet allocated makes this "p" a first allocation again, so only the preset errmes
  // differs from the stop above.
  rt::farray<std::int32_t, 1> other;
  errmes = "E-Own words";
  EXPECT_EQ(kx_testing::exit_code_of([&] { ap::keeping_resize("NBALYY", "p", 100, 20, cap2, errmes, other); }),
            rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("(E-Own words)"));
}

TEST_F(AllocProtocol, Stops) {
  ap::keeping_resize("NBALXX", "p", 3, 2, cap, errmes, ints);
  // "p" on an allocated table: 24200, nothing freed.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ap::keeping_resize("NBALXX", "p", 5, 2, cap, errmes, ints); }),
            rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("5014"));
  EXPECT_EQ(ints.size(), 3);
  // "d" on a table never allocated: 24300.
  run.clear();
  rt::farray<float, 1> never;
  std::int32_t c0 = 0;
  // The exact exit code is left open; the message checked next identifies the stop.
  EXPECT_NE(kx_testing::exit_code_of([&] { ap::keeping_resize("NBALZZ", "d", 5, 2, c0, errmes, never); }), -1);
  EXPECT_THAT(run.out(), HasSubstr("deallocate something not allocated"));
  // An unknown code is an internal error.
  run.clear();
  // The table is allocated, so only the upper-case code can cause this stop.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ap::keeping_resize("NBALXX", "D", 5, 2, cap, errmes, ints); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected ACTION"));
}

TEST_F(AllocProtocol, GrowOnlyResizeIgnoresSmallerSizes) {
  ap::keeping_resize("NBALMF", "p", 8, 8, cap, errmes, ints);
  // The last entry is the one to watch, since shrinking to 4 would lose it.
  ints(8) = 5;
  ap::keeping_resize_ex("NBALMF", "d", 8, 8, cap, errmes, true, ints);
  ap::keeping_resize_ex("NBALMF", "dnc", 4, 4, cap, errmes, true, ints);
  EXPECT_EQ(cap, 8);
  EXPECT_EQ(ints(8), 5);
}

TEST_F(AllocProtocol, ReallocatingResizeAndPool) {
  ap::reallocating_resize("NBALUD", "x", 4, cap, errmes, ints, reals);  // any code but "d" is "p"
  EXPECT_EQ(cap, 4);
  ap::reallocating_resize("NBALUD", "d", 9, cap, errmes, ints, reals);
  EXPECT_EQ(ints.size(), 9);

  rt::farray<float, 1> pool;
  std::int32_t pcap = 0, top = 0;
  // A request for 0 still gives a capacity of 1.
  ap::pool_allocate("NGALLMFVAL", "p", 0, pcap, top, -1.0f, errmes, pool);
  EXPECT_EQ(pcap, 1);
  ap::pool_allocate("NGALLMFVAL", "d", 4, pcap, top, -1.0f, errmes, pool);
  pool(1) = 7.0f;
  pool(2) = 8.0f;
  // top must be set before the resize: it tells the pool how many leading entries to keep.
  top = 2;
  ap::pool_allocate("NGALLMFVAL", "d", 6, pcap, top, -1.0f, errmes, pool);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(pool(1), 7.0f);
  EXPECT_EQ(pool(2), 8.0f);
  // Everything above top holds the fill value, both the old positions 3 and 4 and the new 5 and 6.
  for (int k = 3; k <= 6; ++k) EXPECT_EQ(pool(k), -1.0f);
}

}  // namespace
