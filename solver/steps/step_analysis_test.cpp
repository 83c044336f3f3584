/*
 * Runs the sparse analysis ngsim5 and the pivot-file reader ngsim5a on a system of 4 rows, 4
 * columns and 9 entries, and checks what they leave in memory, on the terminal and in the pivot
 * work file. The fixture resets the global state, opens the work file and loads the triplets;
 * call() then runs the analysis with a fixed argument list. Results come back partly in fixture
 * members and partly in the global arrays ngmnz and fvinc5::ikeep1, so a test has to reload or
 * clear these between calls. The last two tests write sections by hand and expect ngsim5a to stop
 * the run.
 */
#include "solver/steps/step_analysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/records_4b.h"
#include "solver/steps/lhs_memory.h"
#include "solver/lu/sparse_lu.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/steps/lu_step_state.h"

namespace {

using i32 = std::int32_t;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Rows and columns are counted from 1, as load() stores them. The coupling entry is {3, 2}: row 3,
// column 2.
constexpr i32 kAnalysisN = 4;
// Two diagonal blocks: rows/columns {1,2} and {3,4}, with a coupling entry.
const std::vector<std::array<i32, 2>> kAnalysisPos = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 2},
                                                      {3, 3}, {3, 4}, {4, 3}, {4, 4}};
const std::vector<float> kAnalysisVal = {2, 1, 1, 3, 1, 4, 1, 1, 5};
const i32 kAnalysisNe = static_cast<i32>(kAnalysisVal.size());

// Fixture whose members stand in for the variables a run passes to the analysis. Much of the state
// is global and would carry over from one test to the next, so the constructor resets it before
// anything is loaded.
class StepAnalysisTest : public ::testing::Test {
 protected:
  StepAnalysisTest() {
    ngdebg::debg.fill(0);
    ngnzbg = {};
    ngpiv2lh2 = {};
    ng48or = {};
    ngstmnz = {};
    ma48i(cntl_.data(), icntl_.data());
    size_arrays(200);
    // Gives 50 places for KEEP; the two-block pattern takes 6 * 4 + 3 * 2 + 2 = 32 of them.
    fvinc5::dkeep1 = 10 * kAnalysisN + 10;
    fvinc5::ikeep1 = rt::farray<i32, 1>(fvinc5::dkeep1);
    fvinc5::iww = rt::farray<i32, 1>(9 * kAnalysisN);
    pwkun_ = run_.new_unit();
    rt::open_spec spec{.name = "pivots.pwk", .status = rt::open_status::replace,
                       .access = rt::access_mode::sequential, .form = rt::form_kind::unformatted};
    EXPECT_TRUE(rt::open_unit(pwkun_, spec).ok());
  }
  ~StepAnalysisTest() override { ngmnz::reset(); }

  // Gives the three arrays of ngmnz the same capacity and loads the triplets again, because the
  // new arrays do not hold them. The capacity must be at least kAnalysisNe, since load() writes
  // that many entries.
  void size_arrays(i32 cap) {
    ngmnz::reset();
    ngmnz::allmnz2("p", cap, cap, cap, errmes_.ref());
    load();
  }
  // Puts the unsorted triplets back. An analysis leaves its own row and column pattern in the same
  // arrays, so a test reloads before it analyses again.
  void load() {
    for (i32 k = 1; k <= kAnalysisNe; ++k) {
      ngmnz::eqcoef(k) = kAnalysisVal[k - 1];
      ngmnz::eqrow(k) = kAnalysisPos[k - 1][0];
      ngmnz::eqcol(k) = kAnalysisPos[k - 1][1];
    }
    ngmnz::eqnz = kAnalysisNe;
  }

  // One call of the analysis with the run's usual arguments.
  void call(bool nd48a, i32 kstepa, bool rcpu = false, bool use48ajob2 = false, bool nzshm = false) {
    // The members handed over below keep their values between calls. That lets a second call see
    // ikeep1read_ or job_ from the first, and a test that wants to prove a value was set again
    // clears it beforehand.
    xxx1_ = 0.0F;
    ngsim5(nd48a, rcpu, true, kAnalysisN, kAnalysisN, kAnalysisNe, job_, "ng", nzshm, 1, false, pwkun_, kstepa, 7,
           realnz_, us48a_, nwmnz1_, nwmnz_, 0, 0, 0, xxx1_, xxx2_, 2026, 1, 0, luno_, nb_, nkeep1_, fvinc5::dkeep1,
           fvinc5::ikeep1, pivath_.ref(), cntl_.data(), rinfo_, icntl_.data(), info_.data(), fvinc5::iww.data(), minnz_,
           minnz1_, minnz2_, info3_, false, use48ajob2, ikeep1read_, errmes_.ref());
  }
  // Copies the leading nkeep1_ entries, so the length is that of the last call(), even after
  // ngsim5a has returned its own count in a local variable.
  std::vector<i32> keep() const { return {&fvinc5::ikeep1(1), &fvinc5::ikeep1(1) + nkeep1_}; }
  std::vector<i32> rows(i32 n) const { return {&ngmnz::eqrow(1), &ngmnz::eqrow(1) + n}; }
  std::vector<i32> cols() const { return {&ngmnz::eqcol(1), &ngmnz::eqcol(1) + kAnalysisNe}; }
  // The output lines without the blank the terminal puts before each.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  i32 pwkun_ = 0;
  std::array<float, 5> cntl_{};
  std::array<i32, 9> icntl_{};
  std::array<i32, 12> info_{};
  float rinfo_ = 0.0F, xxx1_ = 0.0F, xxx2_ = 0.0F;
  i32 job_ = 1, nwmnz_ = 0, nwmnz1_ = 0, luno_ = 0, nb_ = 0, nkeep1_ = 0, minnz_ = 0, minnz1_ = 0, minnz2_ = 0,
      info3_ = 0;
  bool realnz_ = false, us48a_ = false, ikeep1read_ = false;
  rt::ftext<4> pivath_;
};

TEST_F(StepAnalysisTest, SavedPivotsOfFirstAndLaterStepReadBack) {
  // Switch 53 makes the analysis save its pivots; the test without it finds the work file empty.
  ngdebg::debg(53) = 1;
  call(true, 1);
  ASSERT_EQ(info_[0], 0);
  EXPECT_TRUE(us48a_);
  EXPECT_FALSE(realnz_);
  EXPECT_EQ(info3_, info_[2]);
  EXPECT_EQ(minnz_, info_[2]);
  EXPECT_EQ(pivath_.trimmed(), "PIV1");
  EXPECT_FALSE(ngpiv2lh2.piv2lh2valid);
  EXPECT_EQ(nb_, 2);
  EXPECT_EQ(nkeep1_, 6 * kAnalysisN + 3 * 2 + 2);
  // KEEP entry 6 * 4 + 2 = 26 is one past the last stored row number, hence the subtraction of 1.
  EXPECT_EQ(luno_, fvinc5::ikeep1(6 * kAnalysisN + 2) - 1);
  EXPECT_THAT(lines(), Contains(" [Calling MA48AG with LHSNZ=9.]"));
  const auto keep1 = keep();
  const auto rows1 = rows(luno_);
  const auto cols1 = cols();

  // A step without analysis brings the saved pattern back.
  fvinc5::ikeep1.fill(0);
  // Cleared so that the comparisons below can succeed just by reading the file, not through values
  // left over from the first call.
  ngmnz::eqrow.fill(0);
  ngmnz::eqcol.fill(0);
  nkeep1_ = nb_ = 0;
  ngdebg::debg(3) = 1;
  call(false, 2);
  ngdebg::debg(3) = 0;
  EXPECT_THAT(lines(), Contains(" (Pivot info read from 'PIV1', ready for MA48B.)"));
  EXPECT_EQ(nkeep1_, 6 * kAnalysisN + 3 * 2 + 2);
  EXPECT_EQ(nb_, 2);
  EXPECT_EQ(keep(), keep1);
  EXPECT_EQ(rows(luno_), rows1);
  EXPECT_EQ(cols(), cols1);

  // A later step's pivots go to their own section behind the first one.
  load();
  call(true, 5);
  EXPECT_EQ(pivath_.trimmed(), "PIV2");
  EXPECT_TRUE(ngpiv2lh2.piv2lh2valid);
  const auto keep2 = keep();
  fvinc5::ikeep1.fill(0);
  // The value -1 is no row number, so it shows whether the next read touches the row array.
  ngmnz::eqrow.fill(-1);
  i32 nk = 0, nb = 0, sz = 0;
  // The unit stands behind section PIV2 after the write, so ngsim5a has to find PIV1 by its name.
  // With the sixth argument true it takes the KEEP values alone and returns -1 as the size.
  ngsim5a(pwkun_, kAnalysisN, kAnalysisNe, false, "PIV1", true, nk, nb, sz, errmes_.ref());
  EXPECT_EQ(sz, -1);
  EXPECT_EQ(nk, 6 * kAnalysisN + 3 * 2 + 2);
  EXPECT_EQ(keep(), keep1);
  EXPECT_EQ(ngmnz::eqrow(1), -1);  // only the KEEP values were read
  ngsim5a(pwkun_, kAnalysisN, kAnalysisNe, false, "PIV2", false, nk, nb, sz, errmes_.ref());
  EXPECT_EQ(sz, luno_);
  EXPECT_EQ(keep(), keep2);

  // A new first-step section starts the file afresh.
  load();
  call(true, 1);
  EXPECT_EQ(pivath_.trimmed(), "PIV1");
  // Writing PIV1 again drops the later section, so the flag for PIV2 must fall with it.
  EXPECT_FALSE(ngpiv2lh2.piv2lh2valid);
}

TEST_F(StepAnalysisTest, NoPivotFileWithoutDebugSwitch) {
  call(true, 1, true);
  EXPECT_EQ(pivath_.trimmed(), "");
  EXPECT_THAT(lines(), Contains(HasSubstr("  [CPU time for MA48A is ")));
  EXPECT_EQ(rt::len_trim(run_.file_text(run_.path("pivots.pwk"))), 0U);
}

TEST_F(StepAnalysisTest, ShortageOfTheOriginalAnalysisAsksForLargerArrays) {
  ng48or.use48orig = true;
  ngdebg::debg(53) = 1;
  // Capacity 9 holds the entries themselves and leaves no room for the analysis to work in.
  size_arrays(kAnalysisNe);
  call(true, 1, true);
  ASSERT_EQ(info_[0], -3);
  EXPECT_THAT(lines(), Contains(" [Calling MA48A.]"));
  // The shortage is handed back as a request: realnz_ is set and both new sizes equal the third
  // INFO value. The run is not stopped.
  EXPECT_TRUE(realnz_);
  EXPECT_GT(info_[2], kAnalysisNe);
  EXPECT_EQ(nwmnz_, info_[2]);
  EXPECT_EQ(nwmnz1_, info_[2]);
  EXPECT_THAT(lines(), Not(Contains(HasSubstr("CPU time for MA48A"))));
  EXPECT_EQ(pivath_.trimmed(), "");

  // With the room asked for, the same call analyses.
  size_arrays(nwmnz_);
  call(true, 1);
  EXPECT_EQ(info_[0], 0);
  EXPECT_FALSE(realnz_);
  EXPECT_EQ(pivath_.trimmed(), "PIV1");
}

TEST_F(StepAnalysisTest, AnalysisFromSavedPermutation) {
  ngdebg::debg(53) = 1;
  call(true, 1);
  const auto keep1 = keep();
  // The saved KEEP is read once, then kept.
  load();
  // With KEEP zeroed, the row and column orders compared below can come from the file alone.
  fvinc5::ikeep1.fill(0);
  call(true, 1, false, true);
  EXPECT_TRUE(ikeep1read_);
  EXPECT_EQ(job_, 2);
  EXPECT_THAT(lines(), Contains("Calling MA48AG with JOB=2"));
  EXPECT_EQ(info_[0], 0);
  // The analysis kept the saved row and column orders.
  EXPECT_EQ(std::vector<i32>(&fvinc5::ikeep1(1), &fvinc5::ikeep1(1) + 2 * kAnalysisN),
            std::vector<i32>(keep1.begin(), keep1.begin() + 2 * kAnalysisN));
  // Already read: a missing section is not looked for.
  load();
  // No section has this name, so a second search of the file would fail; ikeep1read_ must prevent
  // it.
  pivath_ = "PIV9";
  call(true, 1, false, true);
  EXPECT_EQ(job_, 2);
  EXPECT_EQ(info_[0], 0);
}

TEST_F(StepAnalysisTest, SharedMemoryKeepsTheLargestArrays) {
  // The starting capacities raise the largest sizes; the value and row
  // arrays grow to them and the column array is cut to the LHS.
  ngstmnz = {.stmnz = 500, .stmnz1 = 400, .stmnz2 = 0};
  call(true, 1, false, false, true);
  ASSERT_EQ(info_[0], 0);
  EXPECT_EQ(ngnzbg.mmnzbig, 500);
  EXPECT_EQ(ngnzbg.mmnz1big, 400);
  EXPECT_GE(ngmnz::mmnz, 500);
  // The row array started from 400, yet has to reach the 500 of the value array.
  EXPECT_GE(ngmnz::mmnz1, 500);
  EXPECT_EQ(ngmnz::mmnz2, kAnalysisNe);
}

// ---- Damaged or inconsistent pivot work files ------------------------------

struct damage {
  const char* name;
  const char* section;  // section read
  const char* first;    // record after the section header
  i32 rows, cols;       // counts written
  const char* keephead;
  i32 keepcount;        // 0: the consistent count
  bool debug53;
  bool cut_after_cols;
  const char* message;
};

TEST_F(StepAnalysisTest, DamagedSectionsStopTheRun) {
  const i32 good_keep = 6 * kAnalysisN + 3 * 2 + 2;
  // Each case departs from a consistent section in one place. Examples: 35 KEEP values where two
  // blocks need 32, or 7 row numbers where KEEP entry 26 implies 10 - 1 = 9. The count of 28 ends
  // just before entry 29, which holds the number of blocks.
  const std::vector<damage> cases = {
      {"kind", "PIV1", "MA28", 9, 9, "IKP1", 0, false, false, "E-THEAD should be MA48"},
      {"column count", "PIV1", "MA48", 9, 8, "IKP1", 0, false, false, "lhsnz /= n1"},
      {"keep header", "PIV2", "MA48", 9, 9, "IKP1", 0, false, false, "E-THEAD should be IKP2"},
      {"too few keep", "PIV1", "MA48", 9, 9, "IKP1", 6 * kAnalysisN + 4, false, false, "E-N1 problem"},
      {"keep count", "PIV1", "MA48", 9, 9, "IKP1", good_keep + 3, false, false, "nkeep1 /= n1"},
      {"row count", "PIV1", "MA48", 7, 9, "IKP1", 0, true, false, "ikeep1(6*totrow+2)-1 /= n2"},
      {"cut", "PIV1", "MA48", 9, 9, "IKP1", 0, false, true, "E-End of pivot work file"},
  };
  std::vector<i32> keepvals(60, 1);
  keepvals[6 * kAnalysisN + 5 - 1] = 2;   // blocks
  keepvals[6 * kAnalysisN + 2 - 1] = 10;  // 9 row numbers
  std::vector<i32> ints(60, 1);
  for (const auto& c : cases) {
    ngdebg::debg(53) = c.debug53 ? 1 : 0;
    (void)rt::rewind_unit(pwkun_);
    (void)rt::write_record(pwkun_, rt::as_record_bytes(std::string_view(c.section)));
    (void)rt::write_record(pwkun_, rt::as_record_bytes(std::string_view(c.first)));
    wr1i1b(pwkun_, 60, ints, 1, c.rows, 7, "    ", errmes_.ref());
    wr1i1b(pwkun_, 60, ints, 1, c.cols, 7, "    ", errmes_.ref());
    // Writing to a sequential file ends it at that record, so leaving out the KEEP part makes the
    // reader meet the end of the file, not the remains of the previous case.
    if (!c.cut_after_cols) {
      (void)rt::write_record(pwkun_, rt::as_record_bytes(std::string_view(c.keephead)));
      wr1i1b(pwkun_, 60, keepvals, 1, c.keepcount ? c.keepcount : good_keep, 7, "    ", errmes_.ref());
    }
    i32 nk = 0, nb = 0, sz = 0;
    // Cleared so that the message of the previous case cannot satisfy the check.
    errmes_ = "";
    const int code = kx_testing::exit_code_of(
        [&] { ngsim5a(pwkun_, kAnalysisN, kAnalysisNe, false, c.section, false, nk, nb, sz, errmes_.ref()); });
    EXPECT_GT(code, 0) << c.name;
    EXPECT_EQ(errmes_.trimmed(), c.message) << c.name;
  }
}

TEST_F(StepAnalysisTest, RowNumbersBeyondTheArrayStopBeforeStoring) {
  // Capacity 12 takes the 9 entries of load() but not the 40 row numbers written below. The size
  // checked at the end shows that the reader did not enlarge the array either.
  size_arrays(12);
  std::vector<i32> ints(40, 7);
  (void)rt::write_record(pwkun_, rt::as_record_bytes(std::string_view("PIV1")));
  (void)rt::write_record(pwkun_, rt::as_record_bytes(std::string_view("MA48")));
  wr1i1b(pwkun_, 40, ints, 1, 40, 7, "    ", errmes_.ref());
  i32 nk = 0, nb = 0, sz = 0;
  const int code = kx_testing::exit_code_of(
      [&] { ngsim5a(pwkun_, kAnalysisN, kAnalysisNe, false, "PIV1", false, nk, nb, sz, errmes_.ref()); });
  EXPECT_GT(code, 0);
  EXPECT_EQ(ngmnz::eqrow.size(), 12);
}

}  // namespace
