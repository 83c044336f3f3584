/*
 * Feeds hand-made submatrix rows to nganz2 and checks the stored triplets, the counts, the
 * work-file records and the stops. The fixture owns the arrays that nganz2 reads through
 * nganz2_side, so no simulation has to be set up, while the settings in fvinc1 and e2wk are
 * globals, reset before and after each test. Tests hand over rows with row(), whose counts build
 * up from call to call, and then look at the store through stored() or at a file through
 * read_back().
 */
#include "solver/steps/nganz2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/runstate/e2wk.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/runctl/file_test_support.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// One triplet, as stored or as read back from a work file. Equality compares x as a float, so a
// record holding a NaN does not even equal itself and has to be checked field by field.
struct record {
  float x;
  std::int32_t row, col;
  bool operator==(const record&) const = default;
};

// A small system: 6 full columns, 4 rows, one subtotal, three multi-step
// solutions; a store of capacity 5.
class Intake : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  // The three store arrays are exactly as long as the capacity of 5 that row() passes, so there is
  // no spare place behind the last one.
  rt::farray<float, 1> eqcoef{5};
  rt::farray<std::int32_t, 1> eqrow{5}, eqcol{5};
  rt::farray<char, 2> shenv{6, 2};
  rt::farray<std::int32_t, 1> lhsmap{6};
  rt::farray<float, 1> xshock{6}, xshoc2{6}, xshoc3{6}, newterr{4};
  rt::farray<float, 3> mstsol{4, 2, 3};
  rt::farray<float, 2> cumcol{4, 2};
  std::int32_t nmstsl = 1, nsubto = 1;
  // The last two members, cumcol and mmnrow, stay null: nganz2 gets cumcol as an argument, and
  // mmnrow serves nganz2w, which is not called here.
  nganz2_side side{&shenv, &lhsmap, &xshock, &xshoc2, &xshoc3, &mstsol, &newterr, &nmstsl, &nsubto};
  std::int32_t totnz = 0, smnz = 0, rhsnz = 0, strhnz = 0;
  rt::errmes_t errmes;

  void SetUp() override {
    fvinc1::reset_settings();
    e2wk = e2wk_t{};
    // Columns 1, 2, 5 endogenous (LHS columns 1, 2, 3); 3 shocked in the
    // total and subtotal 1; 4 shocked in the total only; 6 exogenous unshocked.
    const char* st1 = "nnssnx";
    const char* st2 = "nnsxnx";
    for (int c = 1; c <= 6; ++c) {
      shenv(c, 1) = st1[c - 1];
      shenv(c, 2) = st2[c - 1];
      // Column c has shocks c, 10c and 100c for solutions 1, 2 and 3, so using the wrong
      // solution's shock shows in the sums: column 3 has 3, 30 and 300.
      xshock(c) = static_cast<float>(c);
      xshoc2(c) = 10.0f * static_cast<float>(c);
      xshoc3(c) = 100.0f * static_cast<float>(c);
    }
    lhsmap(1) = 1;
    lhsmap(2) = 2;
    lhsmap(5) = 3;
  }
  void TearDown() override {
    fvinc1::reset_settings();
    e2wk = e2wk_t{};
  }

  // Passes one row with row offset 1 and column offset 0, so row(2, ...) lands in LHS row 3 and
  // full columns stay as given. A row may have at most 8 entries, the buffer size stated in the
  // call. nz must come back as 0, the sign that the row was taken.
  void row(std::int32_t r, std::vector<float> ent, std::vector<std::int32_t> icn, std::int32_t kstep = 1,
           bool strhs = false, std::int32_t ewkun = 0, bool newt = false) {
    std::int32_t nz = static_cast<std::int32_t>(ent.size());
    nganz2(8, nz, r, ent.data(), icn.data(), 5, eqcoef, eqrow, eqcol, 1, 0, totnz, smnz, 4, cumcol, kstep, rhsnz, ewkun, strhs,
           strhnz, newt, errmes.ref(), side);
    EXPECT_EQ(nz, 0);
  }
  std::vector<record> stored() const {
    std::vector<record> v;
    // totnz may exceed the capacity, so the loop ends at place 5 at the latest.
    for (int k = 1; k <= std::min(totnz, 5); ++k) v.push_back({eqcoef(k), eqrow(k), eqcol(k)});
    return v;
  }
  std::int32_t open_records(const std::string& leaf) {
    const std::int32_t un = kx_testing::file_run::new_unit();
    EXPECT_TRUE(rt::open_unit(un, {.name = run.path(leaf),
                                   .status = rt::open_status::new_file,
                                   .form = rt::form_kind::unformatted})
                    .ok());
    return un;
  }
  // Rewinds the unit first, so it works on a file just written, then reads until a read fails. The
  // value, row and column lie at bytes 0, 4 and 8 of a 12-byte record.
  static std::vector<record> read_back(std::int32_t un) {
    EXPECT_TRUE(rt::rewind_unit(un).ok());
    std::vector<record> v;
    std::vector<std::byte> b;
    while (rt::read_record(un, b).ok()) {
      EXPECT_EQ(b.size(), 12u);
      record r{};
      std::memcpy(&r.x, b.data(), 4);
      std::memcpy(&r.row, b.data() + 4, 4);
      std::memcpy(&r.col, b.data() + 8, 4);
      v.push_back(r);
    }
    return v;
  }
};

TEST_F(Intake, StoresNonzerosAtLhsRowAndFullColumn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  row(2, {1.5f, 0.0f, -2.0f}, {1, 2, 6});
  row(3, {nan}, {4});
  EXPECT_EQ(totnz, 3);
  EXPECT_EQ(smnz, 3);
  const auto s = stored();
  EXPECT_EQ(s[0], (record{1.5f, 3, 1}));
  EXPECT_EQ(s[1], (record{-2.0f, 3, 6}));  // exogenous columns stay until the LHS is cut out
  EXPECT_TRUE(std::isnan(s[2].x));         // a NaN is not zero
  EXPECT_EQ(s[2].col, 4);
  EXPECT_EQ(rhsnz, 0);
}

TEST_F(Intake, EmptyAndZeroRows) {
  struct Case {
    bool kzc;
    std::vector<float> ent;
    std::int32_t stored;
  };
  for (const Case& c : {Case{false, {}, 0}, Case{false, {0.0f, -0.0f}, 0}, Case{true, {0.0f, -0.0f}, 2},
                        Case{true, {}, 0}}) {
    // The counts carry on from call to call, so they start again at 0 for each case.
    totnz = smnz = 0;
    fvinc1::kzc = c.kzc;
    std::vector<std::int32_t> icn(c.ent.size(), 1);
    row(1, c.ent, icn);
    EXPECT_EQ(totnz, c.stored);
    EXPECT_EQ(smnz, c.stored);
  }
}

TEST_F(Intake, PastCapacityEntriesGoToTheE2kFileAndAreCounted) {
  e2wk.use2un = true;
  e2wk.e2kun = open_records("e2k.wk");
  // Fills the store to its last place, so the next row finds no room: its three entries go to the
  // file and the count rises from 5 to 8.
  row(1, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5});
  const auto before = stored();
  row(2, {6, 7, 8}, {1, 2, 3});
  EXPECT_EQ(totnz, 8);
  EXPECT_EQ(smnz, 8);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(read_back(e2wk.e2kun), (std::vector<record>{{6, 3, 1}, {7, 3, 2}, {8, 3, 3}}));
  // Without the file the entries are only counted.
  e2wk.use2un = false;
  row(3, {9}, {1});
  EXPECT_EQ(totnz, 9);
}

TEST_F(Intake, ShockedColumnEntriesAreAlsoRecordedWhenAsked) {
  const std::int32_t un = open_records("ewk.wk");
  // Only the 1 on column 3 is recorded: column 1 is not shocked, and the zero on column 4 is
  // dropped while kzc is false.
  row(1, {1, 2, 0}, {3, 1, 4}, 1, true, un);
  fvinc1::kzc = true;
  row(2, {0}, {3}, 1, true, un);  // a kept zero is no shock-side entry
  EXPECT_EQ(strhnz, 1);
  EXPECT_EQ(read_back(un), (std::vector<record>{{1, 2, 3}}));
  EXPECT_EQ(totnz, 3);
}

TEST_F(Intake, CountPastLargestIntegerStops) {
  // The count starts at its limit, so a single further entry has to stop the run.
  totnz = std::numeric_limits<std::int32_t>::max();
  const int code = kx_testing::exit_code_of([&] { row(1, {1.0f}, {1}); });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(errmes.trimmed(), "E-MMNZ too large");
  const auto out = run.out();
  EXPECT_THAT(out, HasSubstr("It seems that there are more than 2147483647 nonzeros in the Equations Matrix."));
  EXPECT_THAT(out, HasSubstr("At present Kestran does not allow this."));
  EXPECT_THAT(out, HasSubstr("E-MMNZ too large"));
}

TEST_F(Intake, NtztlPlaceTexts) {
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngnztl("lhs", errmes.ref()); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("2147483647 nonzeros on the LHS."));
  run.clear();
  // An unknown place word counts as a program defect and ends with code 4, not the 1 of too many
  // nonzeros.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngnztl("rhs", errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected DescString: rhs");
}

TEST_F(Intake, NewtonErrorTermOnlyForRowsOfOneEntry) {
  newterr.fill(-1.0f);
  row(2, {4.0f}, {1}, 1, false, 0, true);
  row(3, {5.0f, 6.0f}, {1, 2}, 1, false, 0, true);
  EXPECT_EQ(newterr(3), 4.0f);
  EXPECT_EQ(newterr(4), -1.0f);
  EXPECT_EQ(totnz, 3);  // the term is also an ordinary entry
}

TEST_F(Intake, ShockSideFormedAtOnce) {
  fvinc1::fmrhsc = true;
  nmstsl = 3;
  // Full columns 1 (n), 3 (s, total and subtotal), 4 (s, total only), 5 (n), 6 (dropped).
  row(1, {2, 3, 4, 5, 7}, {1, 3, 4, 5, 6}, 1);
  EXPECT_EQ(totnz, 2);
  EXPECT_EQ(smnz, 2);
  EXPECT_EQ(rhsnz, 2);
  EXPECT_EQ(stored(), (std::vector<record>{{2, 2, 1}, {5, 2, 3}}));  // LHS column numbers
  // row(1, ...) is LHS row 2, where columns 3 and 4 add 9 + 16 = 25 for solution 1, 250 for
  // solution 2 and 2500 for solution 3.
  EXPECT_EQ(cumcol(2, 1), 3 * 3.0f + 4 * 4.0f);
  EXPECT_EQ(cumcol(2, 2), 3 * 3.0f);  // only column 3 is shocked in the subtotal
  EXPECT_EQ(mstsol(2, 1, 2), 3 * 30.0f + 4 * 40.0f);
  EXPECT_EQ(mstsol(2, 2, 2), 3 * 30.0f);
  EXPECT_EQ(mstsol(2, 1, 3), 3 * 300.0f + 4 * 400.0f);
  // Later steps build only the first solution's right-hand sides.
  row(2, {-1}, {3}, 2);
  EXPECT_EQ(cumcol(3, 1), -3.0f);
  EXPECT_EQ(mstsol(3, 1, 2), 0.0f);
  EXPECT_EQ(mstsol(3, 1, 3), 0.0f);
  // A kept zero on a shocked column adds nothing and is not counted.
  fvinc1::kzc = true;
  row(3, {0, 0}, {3, 1}, 1);
  EXPECT_EQ(rhsnz, 3);
  EXPECT_EQ(totnz, 3);
}

TEST_F(Intake, ArraysSmallerThanTheCapacityAreADefect) {
  // Three places against a stated capacity of 5: the run must stop although the one entry would
  // fit.
  rt::farray<float, 1> small{3};
  std::int32_t nz = 1;
  const float ent[] = {1};
  const std::int32_t icn[] = {1};
  const int code = kx_testing::exit_code_of([&] {
    nganz2(1, nz, 1, ent, icn, 5, small, eqrow, eqcol, 0, 0, totnz, smnz, 4, cumcol, 1, rhsnz, 0, false, strhnz,
           false, errmes.ref(), side);
  });
  EXPECT_EQ(code, 4);
  // ent and icn hold one element each, so the stop has to come before a second one is read.
  nz = 2;  // a row longer than the caller's buffer
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              nganz2(1, nz, 1, ent, icn, 5, eqcoef, eqrow, eqcol, 0, 0, totnz, smnz, 4, cumcol, 1, rhsnz, 0, false,
                     strhnz, false, errmes.ref(), side);
            }),
            4);
}

}  // namespace
