// The submatrix frame and its row builder: the entry rule, merging, the
// hand-over of every row, the count, the gate, the guards, and a row that
// does not fit the entry list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/program/frame/array_store.h"
#include "model/program/frame/model_tables.h"
#include "model/program/frame/rows.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/test_support.h"
#include "solver/model/aritherror.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/lu/ngmnz.h"
#include "solver/runstate/ngrun1.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr float kQuietNaN = std::numeric_limits<float>::quiet_NaN();

// Candidates of one row are given by the test: (column, value, how) with
// how 'f' first term, 'a' single list, 'm' merge, '-' merge a minus term.
struct candidate {
  std::int32_t column;
  float value;
  char how;
};
std::vector<std::vector<candidate>> rows_given;

inline constexpr auto table_id = frame::submatrix_identity("x", 2, "E_t", 1, 77);
inline constexpr frame::submatrix_counts table_at{1, 1, frame::row_style::merging};
inline constexpr frame::submatrix_counts list_at{1, 1, frame::row_style::single_list};
void run_rows(frame::submatrix_context& ctx, const frame::submatrix_counts& at) {
  frame::run_submatrix(table_id, at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    for (const auto& row : rows_given) {
      for (const candidate& c : row) {
        switch (c.how) {
          case 'f': rw.add_first(c.column, c.value); break;
          case 'a': rw.add(c.column, c.value); break;
          case 'm': rw.merge(c.column, c.value); break;
          default: rw.merge_minus(c.column, c.value); break;
        }
      }
      rw.hand_over();
    }
  });
}
void from_table(frame::submatrix_context& ctx) { run_rows(ctx, table_at); }
void from_list(frame::submatrix_context& ctx) { run_rows(ctx, list_at); }

// ln(A(i) / B(i)) * C(i) for each row i of set 1, on column i.
inline constexpr auto log_id = frame::submatrix_identity("y", 2, "E_l", 1, 78);
inline constexpr frame::submatrix_counts log_at{1, 1, frame::row_style::single_list};
void logs(frame::submatrix_context& ctx) {
  frame::run_submatrix(log_id, log_at, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
    const auto a = frame::coefficient<1>(1, {1});
    const auto b = frame::coefficient<1>(2, {1});
    const auto c = frame::coefficient<1>(3, {1});
    for (std::int32_t i = 1; i <= frame::size(1); ++i) {
      const auto at = [&] { return frame::where{{"i", i, 1}}; };
      const double l = ev.log_quotient(a(i), b(i), 1, at, 1, at);
      rw.add(i, frame::r32(frame::mul64(frame::w64(c(i)), l)));
      rw.hand_over();
    }
  });
}

struct row_listener : frame::observer {
  std::vector<std::string> seen;
  void routine_skipped(const frame::identity&, char why) override { seen.push_back(std::string("skip ") + why); }
  void row(const frame::identity&, std::int32_t row, std::span<const float> ent,
           std::span<const std::int32_t> icn) override {
    std::string s = "row " + std::to_string(row) + ":";
    for (std::size_t k = 0; k < ent.size(); ++k) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<std::uint32_t>(ent[k]));
      s += " " + std::to_string(icn[k]) + "=" + buf;
    }
    seen.push_back(s);
  }
  void count(const frame::identity&, std::int32_t, std::int32_t, float v) override {
    seen.push_back("count " + std::to_string(static_cast<int>(v)));
  }
  bool arith_error(std::int32_t ier) override {
    seen.push_back("report " + std::to_string(ier));
    throw rt::ProcessExit(1);
  }
};

class SubmatrixFrame : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  frame::array_store store;
  rt::errmes_t errmes;
  frame::submatrix_context ctx{errmes};
  row_listener seen;

  void SetUp() override {
    fvinc1::reset_settings();
    ngrun1::rcpueachact = false;
    aritherror::state = {};
    frame::tables::reset();
    frame::tables::sets({3});
    frame::tables::equation(1, 10);
    frame::tables::variable(2, 100, 6);
    frame::tables::counts(1, 1);
    frame::tables::entry_list(6);
    ngmnz::reset();
    ngmnz::allmnz2("p", 1000, 1000, 1000, errmes);
    frame::seam::current = &seen;
    rows_given.clear();
  }
  void TearDown() override {
    frame::seam::current = nullptr;
    frame::tables::reset();
    fvinc5::shenv.deallocate();
    ngmnz::reset();
    fvinc1::reset_settings();
  }
  // The triplets on the left-hand side, "row,col=value".
  std::vector<std::string> stored() const {
    std::vector<std::string> v;
    for (std::int32_t k = 1; k <= ngmnz::eqnz; ++k) {
      v.push_back(std::to_string(ngmnz::eqrow(k)) + "," + std::to_string(ngmnz::eqcol(k)) + "=" +
                  std::to_string(ngmnz::eqcoef(k)));
    }
    return v;
  }
};

TEST_F(SubmatrixFrame, EveryRowIsHandedOverAndZerosDropBeforeTheList) {
  rows_given = {{{1, 2.0f, 'a'}, {2, 0.0f, 'a'}, {3, -0.0f, 'a'}, {4, kQuietNaN, 'a'}},
                {{5, 0.0f, 'a'}},  // all zero: still handed over, empty
                {{6, 1.5f, 'a'}}};
  from_table(ctx);
  EXPECT_THAT(seen.seen, ElementsAre("row 1: 1=40000000 4=7fc00000", "row 2:", "row 3: 6=3fc00000", "count 3"));
  EXPECT_EQ(nbngcom1::ceqrinfo(1, 1), 3.0f);
  ASSERT_EQ(ngmnz::eqnz, 3);
  EXPECT_EQ(ngmnz::eqrow(1), 11);   // rowbf + row
  EXPECT_EQ(ngmnz::eqcol(1), 101);  // colbf + column
  EXPECT_TRUE(std::isnan(ngmnz::eqcoef(2)));  // a NaN is kept as an entry
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(SubmatrixFrame, MergingAddsInOrderOfFirstAppearanceAndKeepsAZeroSum) {
  rows_given = {{{2, 1.0f, 'f'}, {3, 4.0f, 'f'}, {2, -1.0f, 'm'}, {5, 0.0f, 'm'}, {3, 1.0f, '-'}, {4, 2.0f, '-'}},
                {{2, 7.0f, 'f'}, {2, 0.0f, '-'}}};  // a zero minus term is dropped before merging
  from_table(ctx);
  // Row 1: column 2 sums to +0 and stays; column 3 is 4 - 1; column 4 a negated new entry.
  EXPECT_THAT(seen.seen, ElementsAre("row 1: 2=00000000 3=40400000 4=c0000000", "row 2: 2=40e00000", "count 3"));
  // The left-hand side drops the zero sum (kzc off).
  EXPECT_THAT(stored(), ElementsAre("11,103=3.000000", "11,104=-2.000000", "12,102=7.000000"));
}

TEST_F(SubmatrixFrame, KeepZerosAndTheExclusionMarks) {
  fvinc5::shenv.allocate(110, 1);
  fvinc5::shenv.fill('n');
  fvinc5::shenv(103, 1) = 'x';
  fvinc5::lhsmap.allocate(110);
  for (std::int32_t c = 1; c <= 110; ++c) fvinc5::lhsmap(c) = c;
  fvinc5::nsubto = 0;
  rows_given = {{{1, 0.0f, 'a'}, {3, 5.0f, 'a'}, {2, 1.0f, 'a'}}};
  struct setting {
    bool kzc, fmrhsc;
    const char* row;
  };
  const setting settings[] = {
      {false, false, "row 1: 3=40a00000 2=3f800000"},            // marks not read without fmrhsc
      {true, false, "row 1: 1=00000000 3=40a00000 2=3f800000"},  // zeros kept
      {false, true, "row 1: 2=3f800000"},                         // column 3 excluded
      {true, true, "row 1: 1=00000000 2=3f800000"},              // excluded even when zeros are kept
  };
  for (const setting& s : settings) {
    SCOPED_TRACE(s.row);
    seen.seen.clear();
    fvinc1::kzc = s.kzc;
    fvinc1::fmrhsc = s.fmrhsc;
    from_table(ctx);
    ASSERT_FALSE(seen.seen.empty());
    EXPECT_EQ(seen.seen[0], s.row);
  }
  fvinc5::lhsmap.deallocate();
}

TEST_F(SubmatrixFrame, TheGateLeavesOnlyTheFrameSteps) {
  rows_given = {{{1, 1.0f, 'a'}}};
  nbngcom1::ceqrinfo(1, 1) = -1.0f;
  fvinc1::echo1 = true;
  frame::tables::variable_flag(2, 'n');
  from_table(ctx);
  frame::tables::variable_flag(2, 'y');
  ctx.doeq = false;
  from_table(ctx);
  EXPECT_THAT(seen.seen, ElementsAre("skip d", "skip e"));
  EXPECT_EQ(nbngcom1::ceqrinfo(1, 1), -1.0f);  // no count stored
  EXPECT_EQ(run.out(), "");                     // no echo
  EXPECT_EQ(aritherror::state.currentigtp.view(), "sm");
  EXPECT_EQ(aritherror::state.currentactno1, 1);
  EXPECT_EQ(aritherror::state.currentactno2, 2);
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(SubmatrixFrame, EchoesTheVariableAndTheCount) {
  fvinc1::echo1 = true;
  frame::seam::current = nullptr;
  rows_given = {{{1, 1.0f, 'a'}}, {}};
  from_table(ctx);
  EXPECT_THAT(run.out_lines(), ElementsAre("     Submatrix for variable 'x'", "     (Number of nonzeros is 1.)"));
  // An empty equation: no rows, a count of 0 and its echo.
  run.clear();
  rows_given.clear();
  from_table(ctx);
  EXPECT_THAT(run.out_lines(), ElementsAre("     Submatrix for variable 'x'", "     (Number of nonzeros is 0.)"));
  EXPECT_EQ(nbngcom1::ceqrinfo(1, 1), 0.0f);
}

TEST_F(SubmatrixFrame, AZeroDivisorZeroesTheLogFactorAndReportsAfterTheRows) {
  auto& a = store.real('c', 1);
  auto& b = store.real('c', 2);
  auto& c = store.real('c', 3);
  a = {2.0f, 3.0f, 4.0f};
  b = {1.0f, 0.0f, 0.0f};
  c = {1.0f, 1.0f, 1.0f};
  EXPECT_THROW(logs(ctx), rt::ProcessExit);
  // All three rows handed over (rows 2 and 3 with their zero term dropped),
  // the count stored, then the report of code 2 for row 2.
  EXPECT_THAT(seen.seen, ElementsAre("row 1: 1=3f317218", "row 2:", "row 3:", "count 1", "report 2"));
  EXPECT_EQ(aritherror::state.errordivno, 1);
  EXPECT_EQ(aritherror::state.errorindval[1], 2);
  EXPECT_EQ(aritherror::state.errorrval1, 3.0f);
}

TEST_F(SubmatrixFrame, ANonPositiveLogArgumentStopsInsideTheRowLoop) {
  store.real('c', 1) = {2.0f, -3.0f, 4.0f};
  store.real('c', 2) = {1.0f, 1.0f, 1.0f};
  store.real('c', 3) = {1.0f, 1.0f, 1.0f};
  EXPECT_THROW(logs(ctx), rt::ProcessExit);
  EXPECT_THAT(seen.seen, ElementsAre("row 1: 1=3f317218", "report 32"));  // before row 2 is handed over
  EXPECT_EQ(aritherror::state.errorlogeno, 1);
  EXPECT_EQ(aritherror::state.errorrval1, -3.0f);
  EXPECT_EQ(aritherror::state.errorindval[1], 2);
}

TEST_F(SubmatrixFrame, ARowLongerThanTheEntryListStopsBeforeWritingPastIt) {
  frame::tables::entry_list(2);
  rows_given = {{{1, 1.0f, 'a'}, {2, 1.0f, 'a'}, {3, 1.0f, 'a'}}};
  frame::seam::current = nullptr;
  const int code = kx_testing::exit_code_of([&] { from_list(ctx); });
  EXPECT_NE(code, 0);
  EXPECT_THAT(run.out(), HasSubstr(R"(E-Row 1 has more than MCO (2) entries in submatrix for variable "x" in equation "E_t")"));
  // A merging routine whose variable has more columns than the list.
  run.clear();
  rows_given = {{{1, 1.0f, 'f'}}};
  const int code2 = kx_testing::exit_code_of([&] { from_table(ctx); });
  EXPECT_NE(code2, 0);
  EXPECT_THAT(run.out(), HasSubstr("E-Column 6 beyond MCO (2)"));
}

}  // namespace
