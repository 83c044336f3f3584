/*
 * Runs the row replacement on a small matrix and checks the triplets, the right-hand side and the
 * texts that reach the file. The fixture builds the matrix and opens a new file, `modify` makes
 * the call and closes the file, and `texts_on_file` opens it again to read one record back, so it
 * has to come after `modify`. The tests expect exit code -1 when the call runs through and 1 when
 * it stops for lack of room.
 */
#include "solver/steps/ngsing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "solver/har/classic_reads.h"
#include "solver/har/close_new_files.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using i32 = std::int32_t;

// A 3 x 3 LHS sorted by columns: column 1 rows 1, 2; column 2 row 2;
// column 3 rows 3, 1. The columns in `eqcol` are stale until rebuilt.
struct Singular : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // Six positions for five entries leave one spare.
  rt::farray<float, 1> coef{6}, rhs{3};
  rt::farray<i32, 1> row{6}, col{6}, colptr{3}, rowno{3}, colno{3};
  rt::farray<rt::ftext<128>, 1> eqtexts{3}, vartexts{3};
  i32 lhsnz = 5;
  i32 slnun = 0;

  void SetUp() override {
    const std::vector<float> c{2, 3, 4, 5, 6};
    const std::vector<i32> r{1, 2, 2, 3, 1};
    for (i32 k = 1; k <= 5; ++k) coef(k) = c[k - 1], row(k) = r[k - 1], col(k) = 0;
    colptr(1) = 1, colptr(2) = 3, colptr(3) = 4;
    for (i32 i = 1; i <= 3; ++i) rhs(i) = 10.0f * static_cast<float>(i);
    slnun = kx_testing::file_run::new_unit("SLNTST");
    bool ok = false;
    opflpn(slnun, run.path("run.sl4"), "new", "header", ok, errmes.ref());
    ASSERT_TRUE(ok);
  }

  // `rows` lists the rows to replace. `cols_by_row` has one chosen column for each of the rows 1
  // to 3, whether replaced or not; the tests put 0 where it is not used.
  int modify(i32 mmnz, std::vector<i32> rows, std::vector<i32> cols_by_row) {
    const auto n = static_cast<i32>(rows.size());
    for (i32 k = 1; k <= n; ++k) {
      rowno(k) = rows[k - 1];
      eqtexts(k) = "E_" + std::to_string(rows[k - 1]);
      vartexts(k) = "x(" + std::to_string(cols_by_row[rows[k - 1] - 1]) + ")";
    }
    for (i32 r = 1; r <= 3; ++r) colno(r) = cols_by_row[r - 1];
    return kx_testing::exit_code_of([&] {
      ngsing(mmnz, coef, row, col, slnun, 3, rhs, 0.0f, lhsnz, eqtexts, vartexts, colptr, n, rowno, colno,
             errmes.ref());
      clnwhf(slnun, "keep", errmes.ref());
    });
  }

  std::vector<std::string> texts_on_file(const char* header) {
    const i32 un = kx_testing::file_run::new_unit("SLNRD");
    bool ok = false;
    opflpn(un, run.path("run.sl4"), "old", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    rt::farray<rt::ftext<128>, 1> v(5);
    rt::ftext<70> ln;
    i32 ns = 0, chl = 0;
    getcvn(un, header, v, 5, 1, ns, chl, ln.ref(), errmes.ref());
    clseq(un, "keep", errmes.ref());
    std::vector<std::string> out;
    for (i32 k = 1; k <= ns; ++k) out.emplace_back(v(k).trimmed());
    return out;
  }
  template <class T>
  std::vector<T> first(const rt::farray<T, 1>& a, i32 n) {
    return std::vector<T>(a.begin(), a.begin() + n);
  }
};

TEST_F(Singular, RowReplacedByAUnitEntryInTheChosenColumn) {
  ASSERT_EQ(modify(6, {2}, {0, 2, 0}), -1) << run.out();
  EXPECT_EQ(lhsnz, 4);
  // Row 2 held the coefficients 3 and 4. Without them 2, 5 and 6 move up and the unit entry
  // follows, so 5 - 2 + 1 = 4 entries remain.
  EXPECT_THAT(first(coef, 4), ElementsAre(2.0f, 5.0f, 6.0f, 1.0f));
  EXPECT_THAT(first(row, 4), ElementsAre(1, 3, 1, 2));
  EXPECT_THAT(first(col, 4), ElementsAre(1, 3, 3, 2));
  EXPECT_THAT(first(rhs, 3), ElementsAre(10.0f, 0.0f, 30.0f));
  EXPECT_THAT(texts_on_file("STSE"), ElementsAre("E_2"));
  EXPECT_THAT(texts_on_file("STSV"), ElementsAre("x(2)"));
}

TEST_F(Singular, NothingToModifyOnlyRebuildsTheColumns) {
  ASSERT_EQ(modify(6, {}, {0, 0, 0}), -1) << run.out();
  EXPECT_EQ(lhsnz, 5);
  // Positions 3 and 4 are each written twice, first with the number of the column before.
  EXPECT_THAT(first(col, 5), ElementsAre(1, 1, 2, 3, 3));
  EXPECT_THAT(first(row, 5), ElementsAre(1, 2, 2, 3, 1));
  EXPECT_THAT(first(rhs, 3), ElementsAre(10.0f, 20.0f, 30.0f));
  EXPECT_THAT(texts_on_file("STSE"), ElementsAre());
}

TEST_F(Singular, TwoRowsSharingTheirChosenColumn) {
  // Exactly the room needed: 2 entries kept plus 2 new ones.
  ASSERT_EQ(modify(4, {1, 3}, {2, 0, 2}), -1) << run.out();
  EXPECT_EQ(lhsnz, 4);
  // Dropping rows 1 and 3 removes the coefficients 2, 5 and 6. The unit entries follow in the
  // order of `rows`, both in column 2, because the columns are taken as given.
  EXPECT_THAT(first(row, 4), ElementsAre(2, 2, 1, 3));
  EXPECT_THAT(first(col, 4), ElementsAre(1, 2, 2, 2));
  EXPECT_THAT(first(coef, 4), ElementsAre(3.0f, 4.0f, 1.0f, 1.0f));
  EXPECT_THAT(first(rhs, 3), ElementsAre(0.0f, 20.0f, 0.0f));
}

TEST_F(Singular, TooLittleRoomStops) {
  // One position short: 2 entries kept plus 2 new ones need 4.
  EXPECT_EQ(modify(3, {1, 3}, {2, 0, 2}), 1);
  EXPECT_EQ(errmes.trimmed(), "E-MMNZ not large enough to modify equations");
}

}  // namespace
