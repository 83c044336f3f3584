/*
 * Exercises ngsim3pr on a system of order 4, using a sequential work file that each test fills
 * with a kept pattern, a column permutation and diagonal blocks. The fixture loads the step's own
 * matrix into the shared ngmnz and fvinc5 arrays, and prepare() then runs the routine and catches
 * a stop as an exit code. A successful call rearranges those arrays and leaves ikeep1read_ set if
 * pivots were read. A test that calls again therefore reloads the arrays with size_arrays(), and
 * clears the flag where pivots may have been read. Results are read back from the shared arrays
 * and from the fixture's output fields.
 */
#include "solver/steps/pivot_reuse_prepare.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/records_4b.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"

namespace {

using i32 = std::int32_t;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Order of the matrix. The offsets checked below are multiples of it, for example 6 * 4 = 24 for
// nblock_.
constexpr i32 kPrepareN = 4;
// The step's own LHS (sorted by column): 5 entries.
const std::vector<i32> kOwnRow = {1, 2, 2, 3, 4};
// Together with kOwnRow this gives (1,1), (2,1), (2,2), (3,3) and (4,4). The kept pattern holds
// these five places plus (1,2), so the step's matrix fits inside it.
const std::vector<i32> kOwnCol = {1, 1, 2, 3, 4};
// First entry of each column, counted from 1: column 1 owns entries 1 and 2, column 2 owns entry
// 3. The closing value 6 is not in this list; size_arrays() adds it.
const std::vector<i32> kOwnPtr = {1, 3, 4, 5};
const std::vector<float> kOwnVal = {1.5F, 2.5F, 3.5F, 4.5F, 5.5F};
// The kept pattern: 6 entries.
const std::vector<i32> kKeptRow = {1, 2, 1, 2, 3, 4};
// Column 2 starts at entry 3 and column 3 at entry 5, so column 2 holds two entries here against
// one in the step's own matrix.
const std::vector<i32> kKeptPtr = {1, 3, 5, 6};

// One diagonal block as write_file() encodes it in KEEP. For a consistent file the orders of all
// blocks must add up to kPrepareN.
struct block {
  i32 order;
  bool triangular;
};

class PivotReusePrepare : public ::testing::Test {
 protected:
  // The debug switches and the ngmnz and fvinc5 arrays are global, so each test starts by setting
  // them afresh. The work arrays have room to spare: the longest KEEP written here takes 35 of 50
  // places, and the block table ends at place 25 of the 36 in iww.
  PivotReusePrepare() {
    ngdebg::debg.fill(0);
    ngmnz::reset();
    size_arrays(40);
    fvinc5::dkeep1 = 10 * kPrepareN + 10;
    fvinc5::ikeep1 = rt::farray<i32, 1>(fvinc5::dkeep1);
    fvinc5::iww = rt::farray<i32, 1>(9 * kPrepareN);
    pwkun_ = run_.new_unit();
    rt::open_spec spec{.name = "pivots.pwk", .status = rt::open_status::replace,
                       .access = rt::access_mode::sequential, .form = rt::form_kind::unformatted};
    EXPECT_TRUE(rt::open_unit(pwkun_, spec).ok());
  }
  ~PivotReusePrepare() override { ngmnz::reset(); }

  // Restores the state a step has before the call: its own five entries at the bottom of arrays
  // with capacity cap, and colptr describing them. cap must be at least 5 for the loading itself,
  // and 11 if the kept pattern is to fit as well.
  void size_arrays(i32 cap) {
    ngmnz::reset();
    ngmnz::allmnz2("p", cap, cap, cap, errmes_.ref());
    for (i32 k = 1; k <= 5; ++k) {
      ngmnz::eqrow(k) = kOwnRow[k - 1];
      ngmnz::eqcol(k) = kOwnCol[k - 1];
      ngmnz::eqcoef(k) = kOwnVal[k - 1];
    }
    fvinc5::colptr = rt::farray<i32, 1>(kPrepareN + 1);
    for (i32 j = 1; j <= kPrepareN; ++j) fvinc5::colptr(j) = kOwnPtr[j - 1];
    // One past the last entry, so that the length of column 4 is also the difference of two
    // neighbouring starts.
    fvinc5::colptr(kPrepareN + 1) = 6;
  }

  // A fatal assertion here returns from put4 only; the calling helper carries on, although the
  // test is marked as failed.
  void put4(std::string_view tag) { ASSERT_TRUE(rt::write_record(pwkun_, rt::as_record_bytes(tag)).ok()); }

  // A later-step section: the kept pattern under "LH2 ", then the pivot
  // section "PIV2" with the KEEP array of the given column permutation and
  // diagonal blocks.
  void write_file(const std::vector<i32>& rows, const std::vector<i32>& ptr, const std::vector<i32>& colperm,
                  const std::vector<block>& blocks) {
    put4("LH2 ");
    wr1i1b(pwkun_, static_cast<i32>(rows.size()), rows, 1, static_cast<i32>(rows.size()), 7, "    ", errmes_.ref());
    wr1i1b(pwkun_, static_cast<i32>(ptr.size()), ptr, 1, static_cast<i32>(ptr.size()), 7, "    ", errmes_.ref());
    put4("PIV2");
    put4("MA48");
    // Two integer arrays stand between the "MA48" tag and the KEEP section. The row numbers serve
    // for both, since no test here looks at their contents.
    wr1i1b(pwkun_, static_cast<i32>(rows.size()), rows, 1, static_cast<i32>(rows.size()), 7, "    ", errmes_.ref());
    wr1i1b(pwkun_, static_cast<i32>(rows.size()), rows, 1, static_cast<i32>(rows.size()), 7, "    ", errmes_.ref());
    put4("IKP2");
    const auto nb = static_cast<i32>(blocks.size());
    // With three blocks of a system of order 4 this is 24 + 9 + 2 = 35 integers. Places that are
    // not set below stay 0.
    std::vector<i32> keep(6 * kPrepareN + 3 * nb + 2, 0);
    // Rows keep their natural order; only the column permutation varies between tests.
    for (i32 i = 1; i <= kPrepareN; ++i) keep[i - 1] = i;
    for (i32 j = 1; j <= kPrepareN; ++j) keep[kPrepareN + j - 1] = colperm[j - 1];
    for (i32 k = 1; k <= nb; ++k) {
      // KEEP is numbered from 1 and the vector from 0, hence the trailing - 1. Block 1 has its
      // order at place 27 and its type at 28, block 2 at 30 and 31. A negative type marks a
      // triangular block.
      keep[6 * kPrepareN + 3 * k - 1] = blocks[k - 1].order;
      keep[6 * kPrepareN + 1 + 3 * k - 1] = blocks[k - 1].triangular ? -1 : 7;
    }
    // The block count goes to place 29, which lies between the pairs of blocks 1 and 2 and so
    // overwrites neither.
    keep[6 * kPrepareN + 5 - 1] = nb;
    wr1i1b(pwkun_, static_cast<i32>(keep.size()), keep, 1, static_cast<i32>(keep.size()), 7, "    ", errmes_.ref());
  }

  // Returns -1 when ngsim3pr comes back normally and a positive code when it stops the run. The
  // default lhsnzpivot of 6 is the length of kKeptRow, and a file with another number of rows
  // makes the call stop.
  int prepare(bool checkperm, bool checkall, i32 lhsnzpivot = 6) {
    return kx_testing::exit_code_of([&] {
      ngsim3pr(checkperm, checkall, false, canreuse_, 5, origset_, lhsnzorig_, lhsnzpivot, kPrepareN, pwkun_,
               lhsnzpivot, "LH2 ", "PIV2", ikeep1read_, nb_, nkeep1_, iptrl_, iptru_, iptrd_, iptro_, nblock_, mblock_,
               blockskip_, goto_.ref(), errmes_.ref());
    });
  }

  // Copies places from to to, both included and counted from 1.
  static std::vector<i32> ints(const rt::farray<i32, 1>& a, i32 from, i32 to) {
    std::vector<i32> v;
    for (i32 k = from; k <= to; ++k) v.push_back(a(k));
    return v;
  }
  // The block table is four runs of kPrepareN values behind the first blockskip_ places of iww.
  // With blockskip_ = 9, part 0 is places 10 to 13 and part 3 is places 22 to 25. It is meaningful
  // only after a call that set blockskip_ and built the table.
  std::vector<i32> table(i32 part) const {
    return ints(fvinc5::iww, blockskip_ + part * kPrepareN + 1, blockskip_ + (part + 1) * kPrepareN);
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  // Starts out non-blank, so finding it empty after a call shows that the routine cleared it.
  rt::ftext<4> goto_{"xxxx"};
  i32 pwkun_ = 0;
  bool canreuse_ = false, origset_ = false, ikeep1read_ = false;
  i32 lhsnzorig_ = 0, nb_ = 0, nkeep1_ = 0, iptrl_ = 0, iptru_ = 0, iptrd_ = 0, iptro_ = 0, nblock_ = 0,
      mblock_ = 0, blockskip_ = 0;
};

// checkperm alone is enough to have the pivots read and the block table built.
TEST_F(PivotReusePrepare, LaysOutOwnEntriesKeptPatternAndBlockTable) {
  write_file(kKeptRow, kKeptPtr, {2, 1, 4, 3}, {{2, false}, {1, true}, {1, true}});
  ASSERT_EQ(prepare(true, false), -1) << run_.out();
  EXPECT_EQ(goto_.trimmed(), "");
  EXPECT_TRUE(canreuse_);
  EXPECT_TRUE(origset_);
  EXPECT_EQ(lhsnzorig_, 5);
  // Kept pattern below, with zero values; the step's own entries above it.
  EXPECT_THAT(ints(ngmnz::eqrow, 1, 6), ElementsAreArray(kKeptRow));
  for (i32 k = 1; k <= 6; ++k) EXPECT_EQ(ngmnz::eqcoef(k), 0.0F);
  // The own entries move up by the six kept ones, from places 1-5 to 7-11, with their order and
  // values unchanged.
  EXPECT_THAT(ints(ngmnz::eqrow, 7, 11), ElementsAreArray(kOwnRow));
  EXPECT_THAT(ints(ngmnz::eqcol, 7, 11), ElementsAreArray(kOwnCol));
  for (i32 k = 1; k <= 5; ++k) EXPECT_EQ(ngmnz::eqcoef(6 + k), kOwnVal[k - 1]);
  // colptr now describes the kept pattern, ending at 6 + 1 = 7. The step's own column starts
  // survive in the first five places of iww.
  EXPECT_THAT(ints(fvinc5::colptr, 1, 5), ElementsAreArray(std::vector<i32>{1, 3, 5, 6, 7}));
  EXPECT_THAT(ints(fvinc5::iww, 1, 5), ElementsAreArray(std::vector<i32>{1, 3, 4, 5, 6}));
  // Kept pivots and offsets.
  EXPECT_TRUE(ikeep1read_);
  EXPECT_EQ(nb_, 3);
  EXPECT_EQ(nkeep1_, 6 * kPrepareN + 3 * 3 + 2);
  EXPECT_EQ(blockskip_, 2 * kPrepareN + 1);
  EXPECT_EQ(iptrl_, 2 * kPrepareN);
  EXPECT_EQ(iptru_, 3 * kPrepareN);
  EXPECT_EQ(iptrd_, 4 * kPrepareN);
  EXPECT_EQ(iptro_, 5 * kPrepareN + 1);
  EXPECT_EQ(nblock_, 6 * kPrepareN);
  EXPECT_EQ(mblock_, 6 * kPrepareN + 1);
  // Column c's permuted position.
  EXPECT_THAT(ints(fvinc5::iww, kPrepareN + 2, 2 * kPrepareN + 1), ElementsAreArray(std::vector<i32>{2, 1, 4, 3}));
  // Orders 2, 1, 1 put positions 1-2 in block 1, 3 in block 2 and 4 in block 3. The four parts
  // give, for each position, the block's first position (negated if triangular), last position,
  // number and order. Position 3 thus reads -3, 3, 2, 1.
  EXPECT_THAT(table(0), ElementsAreArray(std::vector<i32>{1, 1, -3, -4}));
  EXPECT_THAT(table(1), ElementsAreArray(std::vector<i32>{2, 2, 3, 4}));
  EXPECT_THAT(table(2), ElementsAreArray(std::vector<i32>{1, 1, 2, 3}));
  EXPECT_THAT(table(3), ElementsAreArray(std::vector<i32>{2, 2, 1, 1}));
}

// Here checkall is the flag that brings the pivots in, with checkperm off.
TEST_F(PivotReusePrepare, SingleBlockOfOrderN) {
  for (const bool triangular : {false, true}) {
    SCOPED_TRACE(triangular);
    (void)rt::rewind_unit(pwkun_);
    write_file(kKeptRow, kKeptPtr, {1, 2, 3, 4}, {{kPrepareN, triangular}});
    // The previous pass left the own entries shifted and colptr describing the kept pattern, so
    // both are loaded again.
    size_arrays(40);
    // A call that is to read the pivots stops if this flag is already set.
    ikeep1read_ = false;
    ASSERT_EQ(prepare(false, true), -1) << run_.out();
    const i32 first = triangular ? -1 : 1;
    EXPECT_THAT(table(0), ElementsAreArray(std::vector<i32>(kPrepareN, first)));
    EXPECT_THAT(table(1), ElementsAreArray(std::vector<i32>(kPrepareN, kPrepareN)));
    EXPECT_THAT(table(2), ElementsAreArray(std::vector<i32>(kPrepareN, 1)));
    EXPECT_THAT(table(3), ElementsAreArray(std::vector<i32>(kPrepareN, kPrepareN)));
  }
}

TEST_F(PivotReusePrepare, WithoutCheckFlagsPivotsAndTableStayAsTheyWere) {
  write_file(kKeptRow, kKeptPtr, {1, 2, 3, 4}, {{kPrepareN, false}});
  // The value -9 occurs in none of the data, so places that still hold it were not written.
  fvinc5::ikeep1.fill(-9);
  fvinc5::iww.fill(-9);
  ASSERT_EQ(prepare(false, false), -1) << run_.out();
  EXPECT_THAT(ints(ngmnz::eqrow, 1, 6), ElementsAreArray(kKeptRow));
  EXPECT_FALSE(ikeep1read_);
  EXPECT_EQ(fvinc5::ikeep1(kPrepareN + 1), -9);
  // The three places probed are the first of the kept column permutation, of the inverse column
  // positions and of the block table.
  EXPECT_EQ(fvinc5::iww(kPrepareN + 2), -9);
  EXPECT_EQ(fvinc5::iww(2 * kPrepareN + 2), -9);
}

TEST_F(PivotReusePrepare, RoomForBothPatternsIsTheLimit) {
  write_file(kKeptRow, kKeptPtr, {1, 2, 3, 4}, {{kPrepareN, false}});
  size_arrays(11);  // exactly lhsnzorig + copyskippos
  ASSERT_EQ(prepare(false, false), -1) << run_.out();
  EXPECT_EQ(goto_.trimmed(), "");
  EXPECT_THAT(run_.out(), Not(HasSubstr("MMNZ too small")));

  // One place short of 5 + 6. The call returns normally but sets goto_ to "6499", and the own
  // entries, colptr and the pivot flag stay as they were even with both checks requested.
  size_arrays(10);
  ASSERT_EQ(prepare(true, true), -1) << run_.out();
  EXPECT_EQ(goto_.trimmed(), "6499");
  EXPECT_THAT(run_.out(), HasSubstr("(Unable to reuse pivots - MMNZ too small)"));
  EXPECT_THAT(ints(ngmnz::eqrow, 1, 5), ElementsAreArray(kOwnRow));
  EXPECT_THAT(ints(fvinc5::colptr, 1, 4), ElementsAreArray(kOwnPtr));
  EXPECT_FALSE(ikeep1read_);
}

TEST_F(PivotReusePrepare, InconsistentKeptDataStops) {
  struct stop_case {
    const char* what;
    std::vector<i32> rows, ptr, colperm;
    std::vector<block> blocks;
    i32 code;
    const char* message;
  };
  // The first two cases break the lengths: 5 rows against 6 announced, and 3 column starts against
  // order 4. The last two break the blocks, whose orders add up to 3 and to 6 instead of 4.
  const std::vector<stop_case> cases = {
      {"pattern shorter than announced",
       {1, 2, 1, 2, 3},
       kKeptPtr,
       {1, 2, 3, 4},
       {{kPrepareN, false}},
       15500,
       "lhsnzPivot /= n1"},
      {"column starts not N", kKeptRow, {1, 3, 5}, {1, 2, 3, 4}, {{kPrepareN, false}}, 15500, "totrow /= n1"},
      {"block orders short of N",
       kKeptRow,
       kKeptPtr,
       {1, 2, 3, 4},
       {{2, false}, {1, false}},
       15300,
       "E-ColsBefore problem"},
      {"block orders beyond N",
       kKeptRow,
       kKeptPtr,
       {1, 2, 3, 4},
       {{3, false}, {3, false}},
       15300,
       "E-ColsBefore problem"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    (void)rt::rewind_unit(pwkun_);
    write_file(c.rows, c.ptr, c.colperm, c.blocks);
    size_arrays(40);
    ikeep1read_ = false;
    run_.clear();
    // Only a positive exit code is required; the code field of the case decides whether the banner
    // is expected.
    EXPECT_GT(prepare(true, false), 0);
    // Only the internal errors carry the defect banner.
    EXPECT_EQ(run_.out().find("internal program error") != std::string::npos, c.code == 15300);
    EXPECT_EQ(errmes_.trimmed(), c.message);
  }
  // Raised by hand to show that the flag must be false on entry when pivots are to be read.
  ikeep1read_ = true;
  EXPECT_GT(prepare(true, false), 0);
  EXPECT_EQ(errmes_.trimmed(), "E-IKEEP1Read should never be true here");
}

TEST_F(PivotReusePrepare, OldLhsSavedWithDebugSwitch) {
  write_file(kKeptRow, kKeptPtr, {1, 2, 3, 4}, {{kPrepareN, false}});
  // Switch 54 has the old matrix written to ngxxx.olh, and switch 32 adds the printed output. The
  // second half turns off 32 only, so the file is still attempted.
  ngdebg::debg(54) = 1;
  ngdebg::debg(32) = 1;
  ASSERT_EQ(prepare(false, false), -1) << run_.out();
  EXPECT_THAT(run_.out(), HasSubstr("DEBG(32) output from NGSIM3"));
  EXPECT_THAT(run_.out(), HasSubstr("End of DEBG(32) output from NGSIM3"));

  const i32 un = run_.new_unit();
  rt::open_spec spec{.name = "ngxxx.olh", .status = rt::open_status::old, .access = rt::access_mode::sequential,
                     .form = rt::form_kind::unformatted};
  ASSERT_TRUE(rt::open_unit(un, spec).ok());
  rt::farray<float, 1> vals(10);
  rt::farray<i32, 1> rows(10), ptr(10);
  rt::ftext<4> fill;
  i32 n = 0;
  // The records must be read in the order they were written: values, row numbers, column starts.
  // They hold the step's own five entries, not the six of the kept pattern, and the starts come
  // without the closing 6.
  r1r1bd(un, 10, "V", {vals.data(), 10}, 1, n, "    ", fill.ref(), errmes_.ref());
  EXPECT_EQ(n, 5);
  r1i1bd(un, 10, "R", {rows.data(), 10}, 1, n, "    ", fill.ref(), errmes_.ref());
  EXPECT_EQ(n, 5);
  EXPECT_THAT(ints(rows, 1, 5), ElementsAreArray(kOwnRow));
  r1i1bd(un, 10, "P", {ptr.data(), 10}, 1, n, "    ", fill.ref(), errmes_.ref());
  EXPECT_EQ(n, kPrepareN);
  EXPECT_THAT(ints(ptr, 1, 4), ElementsAreArray(kOwnPtr));
  for (i32 k = 1; k <= 5; ++k) EXPECT_EQ(vals(k), kOwnVal[k - 1]);

  // A place where the file cannot be made.
  ngdebg::debg(32) = 0;
  (void)rt::close_unit(un);
  std::filesystem::remove(run_.path("ngxxx.olh"));
  // A directory under the same name keeps the file from being opened, which must stop the run.
  std::filesystem::create_directory(run_.path("ngxxx.olh"));
  size_arrays(40);
  EXPECT_GT(prepare(false, false), 0);
  EXPECT_EQ(errmes_.trimmed(), "E-OLH not open");
}

}  // namespace
