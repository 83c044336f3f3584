// The submatrix routines: the row builder and the frame around the rows.
//
//   void s01149(frame::submatrix_context& ctx) {
//     static constexpr auto id = frame::submatrix_identity("pms", 3, "E_qds", 80, 659);
//     static constexpr frame::submatrix_counts at{36, 2, frame::row_style::merging};
//     frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval& ev) {
//       ...for each row in ascending order:
//       rw.add_first(column, value);          // the first term: distinct columns
//       rw.merge(column, value);              // later terms may share a column
//       rw.hand_over();                       // one nganz2w call per row, also empty
//     });
//   }
//
// Each candidate passes the zero test (kept when not zero, a NaN being not
// zero, or with kzc) and, with fmrhsc, the exclusion test of its column's
// mark ('x' drops it), on its own value, before it reaches the list. The
// list and the merge marks are the module arrays of fvinc5b; a row longer
// than `mco`, or a column beyond it, stops the run naming the routine
// (15300) before anything is written past the arrays.
#pragma once

#include <cstdint>

#include "model/program/frame/routine.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc5b.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nonzero_counts.h"

namespace frame {

enum class row_style : std::uint8_t { single_list, merging };

// Where a submatrix routine stores its count, and how it assembles rows.
struct submatrix_counts {
  std::int32_t ceqno;
  std::int32_t cvcno;
  row_style style;
};

// Stops the run: a row or a column does not fit the entry list (15300).
[[noreturn]] void row_overflow(const identity& id, std::int32_t row, std::int32_t what, std::int32_t mco,
                               bool column);

class row_builder {
 public:
  row_builder(const identity& id, submatrix_context& ctx, eval& ev);

  // A candidate of a single-list row, or the first term of a merging row
  // (its columns distinct): appended (and marked) after its tests.
  void add(std::int32_t column, float value) {
    if (!passes(column, value)) return;
    append(column, value);
  }
  void add_first(std::int32_t column, float value) {
    if (!passes(column, value)) return;
    append(column, value);
    mark(column);
  }
  // A candidate of a merging row: added to the column's entry of this row,
  // or appended and marked.
  void merge(std::int32_t column, float value) {
    if (!passes(column, value)) return;
    in_list(column);
    if (lrw_[column - 1] == row_) {
      float& e = ent_[adr_[column - 1] - 1];
      e = value + e;
    } else {
      append(column, value);
      mark(column);
    }
  }
  // A term that enters with a minus sign: tested as its product without
  // the sign, then subtracted from the column's entry or appended negated.
  void merge_minus(std::int32_t column, float product) {
    if (!passes(column, product)) return;
    in_list(column);
    if (lrw_[column - 1] == row_) {
      float& e = ent_[adr_[column - 1] - 1];
      e = e - product;
    } else {
      append(column, -product);
      mark(column);
    }
  }
  // Hands the current row to the left-hand side (also an empty row) and
  // moves to the next.
  void hand_over() {
    if (seam::current != nullptr) [[unlikely]] tell_row();
    nganz2w(mco_, nz_, row_, ent_, icn_, rowbf_, colbf_, ev_.smnz, ctx_.kstep, ev_.rhsnz, ctx_.ewkun, ctx_.strhs,
            ctx_.strhnz, ctx_.calcnewterrsubmatrix, ctx_.errmes);
    nz_ = 0;  // nganz2w has taken the row
    ++row_;
  }

  // The number of the next row, for a routine that walks its rows out of
  // component order (each row still once, so the merge marks stay sound).
  void set_row(std::int32_t row) noexcept { row_ = row; }

  std::int32_t row() const noexcept { return row_; }
  std::int32_t entries() const noexcept { return nz_; }

 private:
  bool passes(std::int32_t column, float value) const {
    if (value == 0.0f && !kzc_) return false;
    if (fmrhsc_ && shenv_(colbf_ + column, 1) == 'x') return false;
    return true;
  }
  void tell_row() const;
  void in_list(std::int32_t column) const {
    if (column < 1 || column > mco_) [[unlikely]] row_overflow(id_, row_, column, mco_, true);
  }
  void append(std::int32_t column, float value) {
    if (nz_ >= mco_) [[unlikely]] row_overflow(id_, row_, nz_ + 1, mco_, false);
    in_list(column);
    ent_[nz_] = value;
    icn_[nz_] = column;
    ++nz_;
  }
  void mark(std::int32_t column) {
    lrw_[column - 1] = row_;
    adr_[column - 1] = nz_;
  }

  const identity& id_;
  submatrix_context& ctx_;
  eval& ev_;
  std::int32_t row_ = 1;
  std::int32_t nz_ = 0;
  std::int32_t mco_;
  std::int32_t rowbf_;
  std::int32_t colbf_;
  bool kzc_;
  bool fmrhsc_;
  // The module arrays from their first element.
  float* ent_;
  std::int32_t* icn_;
  std::int32_t* adr_;
  std::int32_t* lrw_;
  const rt::farray_view<char, 2>& shenv_;
};

// The gate, the echo, the merge marks cleared once, the rows (the body),
// the count in ceqrinfo, then the frame's counts, timing, report and check.
void submatrix_begin(const identity& id, const submatrix_counts& at, const submatrix_context& ctx);
void submatrix_end(const identity& id, const submatrix_counts& at, eval& ev);
bool submatrix_gate(const identity& id, const submatrix_context& ctx);

template <class Body>
void run_submatrix(const identity& id, const submatrix_counts& at, submatrix_context& ctx, Body&& body) {
  double t0 = 0.0;
  enter(id, t0, ctx.errmes);
  if (!submatrix_gate(id, ctx)) return;
  eval ev(ctx.axtun, ctx.errmes, 0.0f, 0.0f);
  submatrix_begin(id, at, ctx);
  {
    row_builder rw(id, ctx, ev);
    body(rw, ev);
  }
  submatrix_end(id, at, ev);
  finish(id, t0, ev, ctx.errmes);
  leave(id);
}

}  // namespace frame
