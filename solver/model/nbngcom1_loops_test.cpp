// Lookups over the loop records and the open-loop stack, the submatrix
// number and the growth of the string work store.
#include "solver/model/nbngcom1_loops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"

namespace {

using ::testing::HasSubstr;
namespace t = nbngcom1;

struct LoopLookups : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;

  static void record(std::int32_t r, std::int32_t igno, char type, std::int32_t matching) {
    t::loopigarray(r).igno = igno;
    t::loopigarray(r).beginendtype = type;
    t::loopigarray(r).matchingigno = matching;
    t::numloopig = std::max(t::numloopig, r);
  }
};

TEST_F(LoopLookups, OutermostEnclosingLoop) {
  EXPECT_EQ(t::enclosing_loop_start_igno(25), 25);  // no loops at all
  // Loop A over statements 10 to 50 holds loop B over 20 to 30.
  record(1, 10, 'b', 50);
  record(2, 20, 'b', 30);
  record(3, 30, 'e', 20);
  record(4, 50, 'e', 10);
  const struct {
    std::int32_t igno, want;
  } cases[] = {{25, 10}, {20, 10}, {30, 10}, {10, 10}, {50, 50}, {60, 60}, {5, 5}, {11, 10}};
  for (const auto& c : cases) EXPECT_EQ(t::enclosing_loop_start_igno(c.igno), c.want) << c.igno;
}

TEST_F(LoopLookups, IndexNameOfAnOpenLoop) {
  rt::farray<rt::ftext<12>, 1> innam(4);
  innam(1) = "i";
  innam(2) = "region";
  innam(3) = "LongIndexNam";
  innam(4) = "REGION";
  bool is = true;
  std::int32_t index = 0, set = 0, loop = 0;
  // Nothing open: no name is a loop index.
  t::indexisloopindex2("region", 4, innam, is, index, set, loop, errmes);
  EXPECT_FALSE(is);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(set, -1);
  EXPECT_EQ(loop, -1);

  // Two loops open, over indices 2 and 4 (the same name in another case);
  // the outermost one answers. Statement 7 is loop number 3 of its kind.
  t::allig(8, errmes);
  t::igtbn(7) = 3;
  t::igtbn(8) = 5;
  t::loopigstack(1).indexnumber = 2;
  t::loopigstack(1).setnumber = 11;
  t::loopigstack(1).igno = 7;
  t::loopigstack(2).indexnumber = 4;
  t::loopigstack(2).setnumber = 12;
  t::loopigstack(2).igno = 8;
  t::loopigstack(3).indexnumber = 3;
  t::loopigstack(3).setnumber = 13;
  t::loopigstack(3).igno = 8;
  t::toploopigstack = 3;
  const struct {
    const char* name;
    bool is;
    std::int32_t index, set, loop;
  } cases[] = {
      {"Region", true, 2, 11, 3},
      {"REGION      ", true, 2, 11, 3},
      {"longindexnamEXTRA", true, 3, 13, 5},  // compared on the first 12 characters
      {"i", false, -1, -1, -1},               // an index, but of no open loop
      {"regio", false, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t::indexisloopindex2(c.name, 4, innam, is, index, set, loop, errmes);
    EXPECT_EQ(is, c.is);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(set, c.set);
    EXPECT_EQ(loop, c.loop);
    bool is1 = !c.is;
    std::int32_t index1 = 0, set1 = 0;
    t::indexisloopindex(c.name, 4, innam, is1, index1, set1, errmes);
    EXPECT_EQ(is1, c.is);
    EXPECT_EQ(index1, c.index);
    EXPECT_EQ(set1, c.set);
  }
}

TEST_F(LoopLookups, SubmatrixNumber) {
  std::int32_t smno = 0;
  EXPECT_EQ(kx_testing::exit_code_of([&] { t::findsmno(1, 1, smno, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Did not find SMNO"));
  EXPECT_THAT(run.out(), HasSubstr("FindSMNo"));

  t::sminfo.allocate(3);
  t::sminfo(1) = {4, 2};  // variable 4 in equation 2
  t::sminfo(2) = {5, 2};
  t::sminfo(3) = {5, 2};
  t::numsm = 3;
  t::findsmno(2, 5, smno, errmes);
  EXPECT_EQ(smno, 2);  // the first one
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { t::findsmno(4, 2, smno, errmes); }), 4);  // numbers swapped
}

TEST_F(LoopLookups, StringStoreGrowsKeepingItsUsedPart) {
  EXPECT_EQ(kx_testing::exit_code_of([&] { t::incsizefvstrwork(10, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("deallocate something not allocated"));

  t::fvstrwork.allocate(4);
  t::dimfvstrwork = 4;
  for (int k = 1; k <= 4; ++k) t::fvstrwork(k) = "abcd"[k - 1];
  t::topfvstrwork = 3;
  t::incsizefvstrwork(20000, errmes);
  EXPECT_EQ(t::dimfvstrwork, 20000);
  EXPECT_EQ(t::fvstrwork.size(), 20000);
  EXPECT_EQ(t::topfvstrwork, 3);
  EXPECT_EQ(std::string(t::fvstrwork.data(), 3), "abc");

  // A size below the used part would lose strings: refused.
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { t::incsizefvstrwork(2, errmes); }), 4);
  EXPECT_EQ(t::fvstrwork.size(), 20000);
}

}  // namespace
