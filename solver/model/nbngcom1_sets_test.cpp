// The set and subset tables: start-up, growth that keeps old sets and
// brings the set worker's columns along, the fall-back size, the 8-byte
// element positions and the post-simulation test.
#include "solver/model/nbngcom1_sets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/testsupport/table_stops.h"
#include "solver/model/ngbas1.h"

namespace {

using ::testing::HasSubstr;
namespace t = nbngcom1;

// Drives the set and subset allocators and checks the column sizes, the kept values and the marks
// they leave. Each test has its own fresh_run and errmes, and the destructor resets
// alloc_protocol::state, because a refusal rule set in one test would otherwise reach the next.
// st_rows and ss_rows gather the column sizes into one vector, so a single comparison shows a
// column that a resize left behind. Tests that grow a table make it with "p" first, except the
// stop case that leaves this out on purpose.
struct SetTables : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  ~SetTables() override { alloc_protocol::state = {}; }

  // Holds the columns nbalst resizes, then the three that follow it; a column added to the table
  // is checked only once it is listed here.
  static std::vector<std::int64_t> st_rows() {
    return {t::stnam.size(),  t::stszub.size(), t::stnamedby.size(), t::stszst.size(), t::stadd.size(),
            t::stelst.size(), t::stszcn.size(), t::stelfn.size(),    t::stelhd.size(), t::sttp.size(),
            t::stpostsim.size(), t::stiscn.size(), t::stiecn.size(), t::stisin.size(), t::stiein.size(),
            t::stistm.size(), t::stlb.size(),   t::ssz.size(),       t::stist.size(),  t::stelstorig.size()};
  }
  static std::vector<std::int64_t> ss_rows() {
    // ssmpst has one entry more than the table, so 1 is taken off to compare it with the rest.
    return {t::ssltsn.size(), t::ssbgsn.size(), t::ssenfn.size(), t::sstp.size(),
            t::ssenhd.size(), t::sspostsim.size(), t::ssios.size(), t::ssmpst.size() - 1};
  }
};

TEST_F(SetTables, StartUpMakesAtLeastOneEntryMarkedUnknown) {
  t::allst("p", 0, errmes);
  t::allss("p", 3, errmes);
  EXPECT_EQ(t::mmnst, 1);
  // The expected vector takes its length from st_rows, so a longer list needs no change here.
  EXPECT_EQ(st_rows(), std::vector<std::int64_t>(st_rows().size(), 1));
  EXPECT_EQ(t::ssz(1), -1);
  EXPECT_EQ(t::stnamedby(1), 'u');
  EXPECT_EQ(t::mmnss, 3);
  EXPECT_EQ(ss_rows(), std::vector<std::int64_t>(ss_rows().size(), 3));
  for (int s = 1; s <= 3; ++s) {
    EXPECT_EQ(t::ssios(s), -9653);
    EXPECT_EQ(t::ssmpst(s), -9653);
  }
}

TEST_F(SetTables, GrowingKeepsOldSetsAndBringsTheWorkersColumns) {
  t::allst("p", 2, errmes);
  t::stnam(2) = "COMM";
  t::stlb(2) = "commodities";
  t::sttp(2) = 'n';
  t::stnamedby(2) = 's';
  t::ssz(2) = 7;
  t::stist(2) = 3;
  // Room for one more set, as the set operations ask for it.
  t::nbalst("d", 2 * t::mmnst + 1, t::mmnst + 1, errmes);
  // From capacity 2 the wish is 2 * 2 + 1 = 5 and the minimum 3; nothing is refused, so 5 is had.
  EXPECT_EQ(t::mmnst, 5);
  EXPECT_EQ(st_rows(), std::vector<std::int64_t>(st_rows().size(), 5));
  EXPECT_EQ(t::stnam(2), "COMM");
  EXPECT_EQ(t::stlb(2), "commodities");
  EXPECT_EQ(t::sttp(2), 'n');
  EXPECT_EQ(t::stnamedby(2), 's');
  // ssz is not among the columns nbalst resizes itself; the 7 survives through set_followers.
  EXPECT_EQ(t::ssz(2), 7);
  EXPECT_EQ(t::stist(2), 3);
  for (int s = 3; s <= 5; ++s) {
    EXPECT_EQ(t::stnamedby(s), 'u');
    EXPECT_EQ(t::ssz(s), -1);
  }

  t::allss("p", 1, errmes);
  t::ssltsn(1) = 2;
  t::ssmpst(1) = 40;
  t::nbalss("d", 4, 2, errmes);
  EXPECT_EQ(ss_rows(), std::vector<std::int64_t>(ss_rows().size(), 4));
  EXPECT_EQ(t::ssltsn(1), 2);
  EXPECT_EQ(t::ssmpst(1), 40);
  // Runs to 5, one past the capacity, to take in the closing entry.
  for (int s = 2; s <= 5; ++s) EXPECT_EQ(t::ssmpst(s), -9653);
  for (int s = 2; s <= 4; ++s) EXPECT_EQ(t::ssios(s), -9653);
}

TEST_F(SetTables, GrowingTheSetTableGrowsTheSetExpressionCounts) {
  t::allst("p", 2, errmes);
  // The counts must exist before the growth, as set_followers passes over them while they are not
  // allocated.
  ngbas1::ngantermnsing(2, errmes);
  ngbas1::ntermssetexp(2) = 3;
  ngbas1::numsetsingleton(2) = 1;
  t::nbalst("d", 5, 3, errmes);
  EXPECT_EQ(ngbas1::dimntermssetexp, 5);
  EXPECT_EQ(ngbas1::dimnumsetsingleton, 5);
  ASSERT_EQ(ngbas1::ntermssetexp.size(), 5);
  ASSERT_EQ(ngbas1::numsetsingleton.size(), 5);
  EXPECT_EQ(ngbas1::ntermssetexp(2), 3);
  EXPECT_EQ(ngbas1::numsetsingleton(2), 1);
  for (int s = 3; s <= 5; ++s) {
    EXPECT_EQ(ngbas1::ntermssetexp(s), 0);  // a new set has no expression
    EXPECT_EQ(ngbas1::numsetsingleton(s), 0);
  }
  // Growing again through the start-up allocator's "d" keeps them in step.
  t::allst("d", 9, errmes);
  // nbalst takes the counts from 5 to 9; the remake in allst that follows touches only ssz, stist
  // and stelstorig.
  EXPECT_EQ(ngbas1::dimntermssetexp, 9);
  EXPECT_EQ(ngbas1::ntermssetexp(2), 3);
}

TEST_F(SetTables, ResizeNotAboveTheCapacityChangesNothingButTheWorkersColumnsAreReset) {
  t::allst("p", 3, errmes);
  t::stnam(3) = "REG";
  t::ssz(3) = 12;
  t::nbalst("d", 3, 3, errmes);
  t::nbalst("dnc", 2, 2, errmes);
  t::nbalst("zz", 1, 1, errmes);  // not even the code is looked at
  EXPECT_EQ(t::mmnst, 3);
  EXPECT_EQ(t::stnam(3), "REG");
  EXPECT_EQ(t::ssz(3), 12);
  // The action-coded allocator still remakes the sizes: every size unknown.
  t::allst("d", 2, errmes);
  // The request for 2 does not shrink the table, and ssz is made again at 3 entries.
  EXPECT_EQ(t::mmnst, 3);
  EXPECT_EQ(t::stnam(3), "REG");
  EXPECT_EQ(t::ssz(3), -1);
}

TEST_F(SetTables, FallsBackToTheMinimumWhenTheLargerSizeCannotBeHad) {
  t::allst("p", 2, errmes);
  t::stnam(1) = "A";
  // Refuses 400 bytes or more: 100 four-byte entries are too many, while at the minimum of 3 even
  // the 80-character labels need only 240.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes >= 100 * 4; };
  t::nbalst("d", 100, 3, errmes);
  EXPECT_EQ(t::mmnst, 3);
  EXPECT_EQ(st_rows(), std::vector<std::int64_t>(st_rows().size(), 3));
  EXPECT_EQ(t::stnam(1), "A");
  EXPECT_EQ(t::ssz(3), -1);
  // At start-up there is no second try.
  t::reset_state();
  run.clear();
  // The refusal rule still holds, and allss passes 100 as its minimum too, so ssltsn at 400 bytes
  // cannot be had.
  EXPECT_EQ(kx_testing::exit_code_of([&] { t::allss("p", 100, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("(IOSTAT value is 5014.)"));
}

TEST_F(SetTables, AllocatorStops) {
  kx_testing::expect_table_stops(run, errmes, {
      {"growing a table never made", [](rt::text_ref e) { t::nbalss("d", 3, 3, e); }, 4,
       "deallocate something not allocated"},
      {"made twice",
       [](rt::text_ref e) {
         t::allst("p", 2, e);
         // The second "p" finds the columns still allocated.
         t::allst("p", 2, e);
       },
       4, "5014"},
      {"unknown code, table large enough",
       [](rt::text_ref e) {
         t::allss("p", 4, e);
         // The capacity of 4 covers the 2 asked for, so nbalss returns without reading the code
         // and free_own refuses it.
         t::allss("x", 2, e);
       },
       4, "E-Unexpected ACTION"},
  });
}

TEST_F(SetTables, EightByteElementPositions) {
  t::allst("p", 4, errmes);
  // Only 2 of the 4 entries are in use, so positions 3 and 4 must come out as 0.
  t::numst = 2;
  t::stadd(1) = 1;
  t::stadd(2) = 2000000000;
  t::setupeladi8(errmes);
  ASSERT_EQ(t::eladi8.size(), 4);
  EXPECT_EQ(t::eladi8(1), 1);
  EXPECT_EQ(t::eladi8(2), 2000000000);
  EXPECT_EQ(t::eladi8(3), 0);
  EXPECT_EQ(t::eladi8(4), 0);
  t::stadd(1) = 5;
  t::setupeladi8(errmes);  // a second call remakes it
  EXPECT_EQ(t::eladi8(1), 5);
  t::dealleladi8();
  EXPECT_FALSE(t::eladi8.allocated());
  t::dealleladi8();  // nothing to free: nothing happens
}

TEST_F(SetTables, PostSimulationTest) {
  t::allst("p", 3, errmes);
  t::stpostsim(1) = 'y';
  t::stpostsim(2) = 'n';
  t::stpostsim(3) = ' ';
  EXPECT_TRUE(t::stispostsim(1, errmes));
  EXPECT_FALSE(t::stispostsim(2, errmes));
  EXPECT_EQ(kx_testing::exit_code_of([&] { t::stispostsim(3, errmes); }), 4);
  // The first blank at the end belongs to the message, the second is the flag itself.
  EXPECT_EQ(errmes, "E-Unexpected STPOSTSIM for small set:  ");
  EXPECT_THAT(run.out(), HasSubstr("STIsPostsim"));
  run.clear();
  // 4 is one past the column, so the range test stops it before any flag is read.
  EXPECT_EQ(kx_testing::exit_code_of([&] { t::stispostsim(4, errmes); }), 4);
}

}  // namespace
