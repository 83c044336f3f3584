// The nonzero arrays of the left-hand side: allocation with a margin,
// enlargement keeping the contents, the compression alternative, shrinking
// the column array and the per-thread arrays.
#include "solver/lu/ngmnz.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/lu/alloc_protocol.h"
#include "solver/base/ngdebg.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

struct Ngmnz : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::vector<std::int64_t> requests;  // bytes asked of the allocator
  Ngmnz() {
    ngmnz::reset();
    ngdebg::debg.fill(0);
  }
  ~Ngmnz() override {
    alloc_protocol::state = {};
    ngmnz::reset();
  }
  // Lets through requests of at most `limit` bytes and records them all.
  void limit_memory(std::int64_t limit) {
    alloc_protocol::state.refuse = [this, limit](std::int64_t bytes) {
      requests.push_back(bytes);
      return bytes > limit;
    };
  }
  void fill_triplets(int n) {
    for (int k = 1; k <= n; ++k) {
      ngmnz::eqcoef(k) = 0.25f * k;
      ngmnz::eqrow(k) = k;
      ngmnz::eqcol(k) = 1000 + k;
    }
    ngmnz::eqnz = n;
  }
};

TEST_F(Ngmnz, FirstAllocationAndItsStops) {
  ngmnz::allmnz2("p", 10, 12, 11, errmes);
  EXPECT_EQ(ngmnz::mmnz, 10);
  EXPECT_EQ(ngmnz::mmnz1, 12);
  EXPECT_EQ(ngmnz::mmnz2, 11);
  EXPECT_EQ(ngmnz::mmnz48, 10);
  EXPECT_EQ(ngmnz::minmmnz, 10);
  EXPECT_EQ(ngmnz::eqcoef(12), ngmnz::kFreshMarker);
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngmnz::allmnz2("p", 10, 12, 11, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("5014"));
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngmnz::allmnz2("d", 12, 10, 11, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-MMNZ/MMNZ1 problem"));
  ngmnz::reset();
  ngmnz::allmnz("p", 5, 7, errmes);
  EXPECT_EQ(ngmnz::mmnz2, 7);
  ngmnz::allmnz2("d", 1, 1, 1, errmes);
  EXPECT_EQ(ngmnz::minmmnz, 1);
}

TEST_F(Ngmnz, MarginOfTenPercentOrExactSizes) {
  ngmnz::allmnz2("p", 1, 1, 1, errmes);
  ngmnz::allmnz2("e", 1000, 1000, 1000, errmes);
  EXPECT_EQ(ngmnz::mmnz, 1100);
  EXPECT_EQ(ngmnz::mmnz1, 1100);
  EXPECT_EQ(ngmnz::mmnz2, 1100);
  run.clear();
  limit_memory(4000);
  ngmnz::allmnz2("e", 1000, 1000, 1000, errmes);
  EXPECT_EQ(ngmnz::mmnz1, 1000);
  const auto lines = run.out_lines();
  EXPECT_THAT(lines, Contains(" (ALLMNZ2 - TRY 1 did not work)"));
  EXPECT_THAT(lines, Contains(" (ALLMNZ2 - TRY 3 did not work)"));
}

TEST_F(Ngmnz, EnlargementKeepsContentsAndMarksTheAddedPart) {
  ngmnz::allmnz2("p", 100, 100, 100, errmes);
  fill_triplets(60);
  bool notdone = true;
  ngmnz::ngsvramnz("ma48bg", "fr", false, 150, notdone, errmes);
  EXPECT_FALSE(notdone);
  EXPECT_EQ(ngmnz::mmnz, 150);
  EXPECT_EQ(ngmnz::mmnz1, 150);
  EXPECT_EQ(ngmnz::mmnz2, 100);  // "fr" leaves the columns
  EXPECT_EQ(ngmnz::eqnz, 60);
  EXPECT_EQ(ngmnz::eqcoef(60), 15.0f);
  EXPECT_EQ(ngmnz::eqcoef(100), ngmnz::kFreshMarker);  // saved with the rest
  EXPECT_EQ(ngmnz::eqcoef(101), ngmnz::kEnlargedMarker);
  EXPECT_EQ(ngmnz::eqrow(60), 60);
  EXPECT_EQ(ngmnz::eqcol(60), 1060);
  EXPECT_EQ(ngmnz::numnwalnz, 1);
  EXPECT_FALSE(std::filesystem::exists("kxxxx.w5k"));

  ngmnz::ngsvramnz("ma48ag", "3", false, 160, notdone, errmes);
  EXPECT_EQ(ngmnz::mmnz2, 160);
  EXPECT_EQ(ngmnz::eqcol(60), 1060);
  // Not larger than what all three hold: a fault of the caller.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngmnz::ngsvramnz("ma48ag", "3", true, 160, notdone, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr(" NewMinValue=160, TestVal=160"));
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngmnz::ngsvramnz("ma48ag", "x", true, 999, notdone, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected DOWHICH: x"));
}

TEST_F(Ngmnz, MediumRateProbesTwentyPercentAndKeepsTen) {
  ngmnz::allmnz2("p", 100, 100, 100, errmes);
  kxbas1_variables::state.increasemmnzratema48 = "medium";
  limit_memory(1LL << 40);
  bool notdone = false;
  ngmnz::ngsvramnz("ma48bg", "fr", true, 1000000, notdone, errmes);
  EXPECT_THAT(requests, ElementsAre(4800000, 4800000, 4400000, 4400000));
  EXPECT_EQ(ngmnz::mmnz1, 1100000);
  EXPECT_EQ(ngmnz::mmnz, 1100000);
}

TEST_F(Ngmnz, FailedTriesGoDownToTheMinimum) {
  ngmnz::allmnz2("p", 100, 100, 100, errmes);
  fill_triplets(100);
  limit_memory(1000 * 4);  // only the exact minimum fits
  bool notdone = false;
  ngmnz::ngsvramnz("ma48bg", "fr", true, 1000, notdone, errmes);
  EXPECT_EQ(ngmnz::mmnz1, 1000);
  EXPECT_EQ(ngmnz::eqcoef(100), 25.0f);
  const auto lines = run.out_lines();
  EXPECT_THAT(lines, Contains(" (NGSVRAMNZ - TRY 1 did not work)"));
  EXPECT_THAT(lines, Contains("  [Trying 1150 failed. Trying smaller values.]"));
  EXPECT_GE(ngmnz::numtry1fails, 1);
}

TEST_F(Ngmnz, CompressionInsteadOfEnlargement) {
  ngmnz::allmnz2("p", 100, 100, 100, errmes);
  fill_triplets(10);
  ngmnz::numnwalnz = 4;
  bool notdone = false;
  ngmnz::ngsvramnz("ma48ag", "3", true, 500, notdone, errmes);
  EXPECT_TRUE(notdone);
  EXPECT_EQ(kxbas1_variables::state.compressma48a, "yes");
  EXPECT_EQ(ngmnz::mmnz, 100);
  EXPECT_THAT(run.out(), HasSubstr("Have increased MMNZ etc a few times before. So,"));

  // Once compression is on, a failed last try stops the run; before, it
  // restores the arrays for "ma48ag" and turns compression on.
  kxbas1_variables::state.compressma48a = "no ";
  ngmnz::numnwalnz = 0;
  limit_memory(450 * 4);
  ngmnz::ngsvramnz("ma48ag", "3", true, 500, notdone, errmes);
  EXPECT_TRUE(notdone);
  EXPECT_EQ(ngmnz::mmnz, 100);
  EXPECT_EQ(ngmnz::eqcoef(10), 2.5f);
  EXPECT_EQ(ngmnz::eqcol(10), 1010);
  EXPECT_THAT(run.out(), HasSubstr("Could not increase MMNZ etc because"));
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngmnz::ngsvramnz("ma48ag", "3", true, 500, notdone, errmes); }),
            rt::kExitError);
}

// The growth after a compression that freed little: at the rate's margin
// once compression is on, the switch never taken, and memory that cannot be
// had is no stop (the analysis goes on compressing in the room it has).
TEST_F(Ngmnz, GrowthAfterACompressionMayBeRefused) {
  ngmnz::allmnz2("p", 100, 100, 100, errmes);
  fill_triplets(10);
  kxbas1_variables::state.compressma48a = "yes";
  ngmnz::compression_switched_on = true;
  bool notdone = true;
  ngmnz::ngsvramnz_after_compression("ma48ag", true, 101, true, notdone, errmes);
  EXPECT_FALSE(notdone);
  EXPECT_EQ(ngmnz::mmnz, 151);  // "veryfast": 1.5 times
  EXPECT_EQ(ngmnz::mmnz2, 151);
  EXPECT_EQ(ngmnz::numnwalnz, 1);

  // No switch even when the policy's count says so: compression runs.
  kxbas1_variables::state.compressma48a = "few";
  ngmnz::numnwalnz = 4;
  ngmnz::ngsvramnz_after_compression("ma48ag", true, 152, true, notdone, errmes);
  EXPECT_FALSE(notdone);
  EXPECT_EQ(ngmnz::mmnz, 228);
  EXPECT_EQ(kxbas1_variables::state.compressma48a, "few");

  limit_memory(200 * 4);
  ngmnz::ngsvramnz_after_compression("ma48ag", true, 229, true, notdone, errmes);
  EXPECT_TRUE(notdone);
  EXPECT_EQ(ngmnz::mmnz, 228);
  EXPECT_EQ(ngmnz::mmnz2, 228);
  EXPECT_EQ(ngmnz::eqcoef(10), 2.5f);
  EXPECT_EQ(ngmnz::eqcol(10), 1010);
  EXPECT_THAT(run.out(), HasSubstr("Could not increase MMNZ etc after a compression"));
  EXPECT_THAT(run.out(), Not(HasSubstr("INFORMATION")));
}

// After a compression that freed little the room grows by at least a
// tenth of the file at every rate, "slow" and no margin (`trymore`
// false) by that share alone, never by one position; a step short of room
// falls back to its minimum when the share cannot be had, one with room
// is refused.
TEST_F(Ngmnz, GrowthAfterACompressionIsAShareOfTheFileAtEveryRate) {
  struct Case {
    const char* rate;
    bool trymore, has_room;
    std::int32_t newmin;
    std::int64_t memory;  // bytes one request may take
    std::int32_t size;    // of all three arrays after it
    bool notdone;
  };
  const std::int64_t plenty = 1 << 30;
  const Case cases[] = {
      {"slow", true, true, 1601, plenty, 1760, false},
      {"veryfast", false, true, 1601, plenty, 1760, false},
      {"slow", true, false, 1650, plenty, 1760, false},
      {"slow", true, false, 1800, plenty, 1800, false},  // more than the share
      {"veryfast", true, true, 1601, plenty, 2401, false},
      {"medium", true, true, 1601, plenty, 1761, false},  // probes 1.2, keeps 1.1
      {"medium", true, true, 1601, 1690 * 4, 1600, true},  // the share cannot be had
      {"slow", true, false, 1650, 1690 * 4, 1650, false},  // short: the minimum then
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rate) + " " + std::to_string(c.newmin) + (c.has_room ? " with room" : " short"));
    ngmnz::reset();
    requests.clear();
    ngmnz::allmnz2("p", 1600, 1600, 1600, errmes);
    fill_triplets(10);
    kxbas1_variables::state.compressma48a = "yes";
    kxbas1_variables::state.increasemmnzratema48 = c.rate;
    ngmnz::compression_switched_on = true;
    limit_memory(c.memory);
    bool notdone = !c.notdone;
    ngmnz::ngsvramnz_after_compression("ma48ag", c.trymore, c.newmin, c.has_room, notdone, errmes);
    EXPECT_EQ(notdone, c.notdone);
    EXPECT_EQ(ngmnz::mmnz, c.size);
    EXPECT_EQ(ngmnz::mmnz1, c.size);
    EXPECT_EQ(ngmnz::mmnz2, c.size);
    EXPECT_EQ(ngmnz::eqcol(10), 1010);
    alloc_protocol::state = {};
  }
}

// The factorisation's growth: where the rate gives no margin ("slow", or
// no margin asked) a request grows the factor arrays by a share of their
// length, so that a factorisation short of room at every column does not
// grow once a column; the other rates' margins are as ngsvramnz gives
// them; the column array stays.
TEST_F(Ngmnz, TheFactorisationsGrowthIsAShareOfTheArraysWithoutAMargin) {
  struct Case {
    const char* rate;
    bool trymore;
    std::int32_t newmin;
    std::int64_t memory;  // bytes one request may take
    std::int32_t size;    // of eqcoef and eqrow after it
  };
  const std::int64_t plenty = 1 << 30;
  const Case cases[] = {
      {"slow", true, 1601, plenty, 1700},
      {"veryfast", false, 1601, plenty, 1700},
      {"slow", true, 1800, plenty, 1800},      // more than the share
      {"veryfast", true, 1601, plenty, 2401},  // the rate's margin, as before
      {"medium", true, 1601, plenty, 1761},
      {"slow", true, 1650, 1690 * 4, 1650},  // the share cannot be had: the minimum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rate) + " " + std::to_string(c.newmin) + (c.trymore ? "" : " no margin"));
    ngmnz::reset();
    requests.clear();
    ngmnz::allmnz2("p", 1600, 1600, 1600, errmes);
    fill_triplets(10);
    kxbas1_variables::state.increasemmnzratema48 = c.rate;
    limit_memory(c.memory);
    bool notdone = true;
    ngmnz::ngsvramnz_for_factors("ma48bg", "fr", c.trymore, c.newmin, notdone, errmes);
    EXPECT_FALSE(notdone);
    EXPECT_EQ(ngmnz::mmnz, c.size);
    EXPECT_EQ(ngmnz::mmnz1, c.size);
    EXPECT_EQ(ngmnz::mmnz2, 1600);
    EXPECT_EQ(ngmnz::eqcol(10), 1010);
    EXPECT_EQ(ngmnz::eqrow(10), 10);
    alloc_protocol::state = {};
  }
}

TEST_F(Ngmnz, RateBecomesSlowNearTheIntegerLimit) {
  ngmnz::allmnz2("p", 10, 10, 10, errmes);
  limit_memory(1000);
  bool notdone = false;
  const std::int32_t huge = 1800000000;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngmnz::ngsvramnz("ma48bg", "fr", true, huge, notdone, errmes); }),
            rt::kExitError);
  EXPECT_EQ(kxbas1_variables::state.increasemmnzratema48, "slow");
  EXPECT_THAT(run.out(), HasSubstr("Are setting INCREASE_MMNZ"));
  EXPECT_THAT(run.out(), HasSubstr("\"slow\" since new minimum value 1800000000 for MMNZ"));
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), std::int64_t{huge} * 4);
}

TEST_F(Ngmnz, ShrinkingTheColumnArray) {
  ngmnz::allmnz2("p", 50, 50, 50, errmes);
  fill_triplets(30);
  ngmnz::ngsvraeqcol(50, errmes);
  EXPECT_THAT(run.out_lines(), Contains("   [NGSVRAEQCOL. Reallocating MMNZ2 from 50 down to 50.]"));
  ngmnz::ngsvraeqcol(30, errmes);
  EXPECT_EQ(ngmnz::mmnz2, 30);
  EXPECT_EQ(ngmnz::minmmnz, 30);
  EXPECT_EQ(ngmnz::eqcol.size(), 30);
  for (int k = 1; k <= 30; ++k) ASSERT_EQ(ngmnz::eqcol(k), 1000 + k) << k;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngmnz::ngsvraeqcol(31, errmes); }), 4);
}

// The enlargement needs no work file: it succeeds where none can be made,
// keeps all three arrays' contents and leaves the added indexes zero.
TEST_F(Ngmnz, EnlargementWithoutAWorkFile) {
  ngmnz::allmnz2("p", 5000, 5000, 5000, errmes);
  fill_triplets(5000);
  kxbas1_variables::state.ngmnzworkfile = (std::filesystem::path(run.path("no-such-folder")) / "w.w5k").string();
  bool notdone = true;
  ngmnz::ngsvramnz("ma48ag", "3", false, 900000, notdone, errmes);
  EXPECT_FALSE(notdone);
  EXPECT_EQ(ngmnz::minmmnz, 900000);
  for (int k : {1, 1024, 1025, 5000}) {
    EXPECT_EQ(ngmnz::eqcoef(k), 0.25f * k);
    EXPECT_EQ(ngmnz::eqrow(k), k);
    EXPECT_EQ(ngmnz::eqcol(k), 1000 + k);
  }
  for (int k : {5001, 5120, 900000}) {
    EXPECT_EQ(ngmnz::eqcoef(k), ngmnz::kEnlargedMarker);
    EXPECT_EQ(ngmnz::eqrow(k), 0);
    EXPECT_EQ(ngmnz::eqcol(k), 0);
  }
}

// The enlargement ends with the echo of file openings switched on; the
// shrink leaves the echo alone and names itself when
// its scratch file cannot be opened.
TEST_F(Ngmnz, ScratchFileEchoAndOpenFailure) {
  ngmnz::allmnz2("p", 50, 50, 50, errmes);
  fill_triplets(30);
  bool echo = true;
  kxsefo(false, errmes);
  bool notdone = true;
  ngmnz::ngsvramnz("ma48bg", "fr", false, 60, notdone, errmes);
  kxefo(echo, errmes);
  EXPECT_TRUE(echo);

  run.clear();
  ngmnz::ngsvraeqcol(40, errmes);
  EXPECT_THAT(run.out(), HasSubstr("Opened new binary file"));
  EXPECT_EQ(ngmnz::eqcol(30), 1030);

  kxbas1_variables::state.ngmnzworkfile = (std::filesystem::path(run.path("no-such-folder")) / "w.w5k").string();
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngmnz::ngsvraeqcol(30, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:NGSVRAEQCOL )"));
  EXPECT_THAT(run.out(), HasSubstr("(E-Unable to open work file)"));
}

TEST_F(Ngmnz, ThreadArrays) {
  ngmnz::all1eqnzth("p", 2, 4, errmes);
  auto& t = ngmnz::threads[2];
  t.eqcoef(1) = 1.5f;
  t.eqrow(1) = 3;
  t.eqcol(1) = 4;
  t.eqnz = 1;
  ngmnz::all1eqnzth("d", 2, 10, errmes);
  EXPECT_EQ(t.mmnz, 10);
  EXPECT_EQ(t.eqnz, 1);
  EXPECT_EQ(t.eqcoef(1), 1.5f);
  EXPECT_EQ(t.eqcol(1), 4);
  ngmnz::all1eqnzth("p", 0, 10, errmes);  // thread 0 uses the main arrays
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngmnz::all1eqnzth("p", 5, 10, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected ThreadNum"));
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngmnz::all1eqnzth("x", 1, 10, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected ACTION: x"));
  ngmnz::dall1eqnzth(2, errmes);
  EXPECT_EQ(t.mmnz, 0);
  EXPECT_NE(kx_testing::exit_code_of([&] { ngmnz::dall1eqnzth(2, errmes); }), -1);
  EXPECT_THAT(run.out(), HasSubstr("deallocate something not allocated"));
}

}  // namespace
