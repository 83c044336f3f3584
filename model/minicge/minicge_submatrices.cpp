// The example's submatrices: the condensed equations, c and f substituted
// out, written with every term on the left,
//
//   E_p(j)  p(j) - sum_k S(k,j) w(k) + a(j) = 0
//   E_q(j)  q(j) - y + p(j) - [j = 1] d_slack = 0
//   E_y     y - sum_k SH(k) w(k) - sum_k SH(k) XEFF(k) x(k) = 0
//   E_x(k)  sum_j SF(k,j) q(j) + sum_j SF(k,j) p(j) - SFSUM(k) w(k) - XEFF(k) x(k) = 0
//
// one routine per variable of an equation, rows ascending, each entry a
// binary32 value. Condensed equations: E_p 1, E_q 2, E_y 3, E_x 4;
// condensed variables: p 1, q 2, w 3, x 4, y 5, a 6, d_slack 7.
#include "model/minicge/minicge_routines.h"
#include "model/minicge/minicge_numbers.h"
#include "model/program/frame/arith.h"
#include "model/program/frame/blocks.h"
#include "model/program/frame/identity.h"
#include "model/program/frame/model_data.h"
#include "model/program/frame/rows.h"

namespace minicge {

// Statement numbers of the equations.
inline constexpr std::int32_t kIgEp = 19, kIgEq = 20, kIgEy = 21, kIgEx = 22;

// Submatrix numbers run on through the equations: 13 to 15 belong to E_p, 16 to 19 to E_q, 20 to
// 22 to E_y and 23 to 26 to E_x. Each identity names the variable first, then the equation, and
// all submatrices of an equation share its statement number. These objects sit at namespace scope
// so that they can be passed as reference template arguments below.
inline constexpr auto s00013_id = frame::submatrix_identity("p", p, "E_p", E_p, kIgEp);
inline constexpr auto s00014_id = frame::submatrix_identity("w", w, "E_p", E_p, kIgEp);
inline constexpr auto s00015_id = frame::submatrix_identity("a", a, "E_p", E_p, kIgEp);
inline constexpr auto s00016_id = frame::submatrix_identity("q", q, "E_q", E_q, kIgEq);
inline constexpr auto s00017_id = frame::submatrix_identity("y", y, "E_q", E_q, kIgEq);
inline constexpr auto s00018_id = frame::submatrix_identity("p", p, "E_q", E_q, kIgEq);
inline constexpr auto s00019_id = frame::submatrix_identity("d_slack", d_slack, "E_q", E_q, kIgEq);
inline constexpr auto s00020_id = frame::submatrix_identity("y", y, "E_y", E_y, kIgEy);
inline constexpr auto s00021_id = frame::submatrix_identity("w", w, "E_y", E_y, kIgEy);
inline constexpr auto s00022_id = frame::submatrix_identity("x", x, "E_y", E_y, kIgEy);
inline constexpr auto s00023_id = frame::submatrix_identity("x", x, "E_x", E_x, kIgEx);
inline constexpr auto s00024_id = frame::submatrix_identity("q", q, "E_x", E_x, kIgEx);
inline constexpr auto s00025_id = frame::submatrix_identity("p", p, "E_x", E_x, kIgEx);
inline constexpr auto s00026_id = frame::submatrix_identity("w", w, "E_x", E_x, kIgEx);

namespace {

using frame::row_style;
// Equation number first, then variable number, both in the condensed numbering. Swapping them
// would still compile, since both are plain integers.
constexpr frame::submatrix_counts at(std::int32_t ceqno, std::int32_t cvcno) {
  return {ceqno, cvcno, row_style::single_list};
}

}  // namespace

// These numbers differ from the ones in the identities and the routine table, which count the
// backsolved objects too. For s00019 the pair here is (2, 7), while E_q is equation 3 and d_slack
// variable 9 in the full tables.
inline constexpr frame::submatrix_counts s00013_at = at(1, 1), s00014_at = at(1, 3), s00015_at = at(1, 6),
                                         s00016_at = at(2, 2), s00017_at = at(2, 5), s00018_at = at(2, 1),
                                         s00019_at = at(2, 7), s00020_at = at(3, 5), s00021_at = at(3, 3),
                                         s00022_at = at(3, 4), s00023_at = at(4, 4), s00024_at = at(4, 2),
                                         s00025_at = at(4, 1), s00026_at = at(4, 3);

namespace {

// Rows over SECT with the entry `v` at the row's own column.
template <const frame::identity& Id, const frame::submatrix_counts& At>
void diagonal_sect(frame::submatrix_context& ctx, float v) {
  frame::run_submatrix(Id, At, ctx, [&](frame::row_builder& rw, frame::eval&) {
    for (std::int32_t j = 1; j <= frame::size(SECT); ++j) {
      // No call names its row: add gives only column and value, so the order of the hand_over
      // calls tells the rows apart.
      rw.add(j, v);
      rw.hand_over();
    }
  });
}

// p's own coefficient in the zero-profit equation, constant and so independent of the data.
void s00013(frame::submatrix_context& ctx) { diagonal_sect<s00013_id, s00013_at>(ctx, 1.0f); }

// E_p/w: row j, column k: -S(k,j).
void s00014(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00014_id, s00014_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    // The sets are given in the coefficient's own order, factor first, although the rows here run
    // over sectors. The loops below therefore read S transposed: with S(1,1) = 0.75 and S(2,1) =
    // 0.25, row 1 gets -0.75 in column 1 and -0.25 in column 2.
    const auto s = frame::coefficient<2>(S, {FAC, SECT});
    for (std::int32_t j = 1; j <= frame::size(SECT); ++j) {
      for (std::int32_t k = 1; k <= frame::size(FAC); ++k) rw.add(k, frame::neg32(s(k, j)));
      rw.hand_over();
    }
  });
}

void s00015(frame::submatrix_context& ctx) { diagonal_sect<s00015_id, s00015_at>(ctx, 1.0f); }
void s00016(frame::submatrix_context& ctx) { diagonal_sect<s00016_id, s00016_at>(ctx, 1.0f); }

// E_q/y: -1 in every row.
void s00017(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00017_id, s00017_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    for (std::int32_t j = 1; j <= frame::size(SECT); ++j) {
      // y has no set and hence a single column, so the column stays 1 whatever the row; with three
      // sectors that makes three entries.
      rw.add(1, -1.0f);
      rw.hand_over();
    }
  });
}

// This 1 comes from the substituted demand c(j) = y - p(j): subtracting c from q leaves -y, which
// s00017 writes, and +p(j).
void s00018(frame::submatrix_context& ctx) { diagonal_sect<s00018_id, s00018_at>(ctx, 1.0f); }

// E_q/d_slack: -1 in the row of the first sector only.
void s00019(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00019_id, s00019_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    for (std::int32_t j = 1; j <= frame::size(SECT); ++j) {
      // The test is on the position in SECT, not on a name. Element names come from the data, so
      // putting another sector first moves the slack to that sector's market.
      if (j == 1) rw.add(1, -1.0f);
      // Stays outside the condition: rows 2 and up are handed over empty, which keeps one
      // hand-over per sector.
      rw.hand_over();
    }
  });
}

// E_y/y: 1.
void s00020(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00020_id, s00020_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    rw.add(1, 1.0f);
    rw.hand_over();
  });
}

// E_y/w: column k, -SH(k).
void s00021(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00021_id, s00021_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto sh = frame::coefficient<1>(SH, {FAC});
    for (std::int32_t k = 1; k <= frame::size(FAC); ++k) rw.add(k, frame::neg32(sh(k)));
    // E_y is a single equation, so the row is handed over once, after the loop has collected the
    // entries of all factors.
    rw.hand_over();
  });
}

// E_y/x: column k, -SH(k)*XEFF(k).
void s00022(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00022_id, s00022_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto sh = frame::coefficient<1>(SH, {FAC});
    const auto xeff = frame::coefficient<1>(XEFF, {FAC});
    // With XEFF(k) = 1, as in the bundled parameters, the entry equals the one s00021 writes for
    // w(k); with SH(k) = 0.5 and XEFF(k) = 2 it is -1.
    for (std::int32_t k = 1; k <= frame::size(FAC); ++k) rw.add(k, frame::neg32(frame::mul32(sh(k), xeff(k))));
    rw.hand_over();
  });
}

// E_x/x: row k, column k: -XEFF(k).
void s00023(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00023_id, s00023_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto xeff = frame::coefficient<1>(XEFF, {FAC});
    // A diagonal too, but over FAC and with a value that changes by row, so diagonal_sect does not
    // fit.
    for (std::int32_t k = 1; k <= frame::size(FAC); ++k) {
      rw.add(k, frame::neg32(xeff(k)));
      rw.hand_over();
    }
  });
}

// E_x/q and E_x/p: row k, column j: SF(k,j).
template <const frame::identity& Id, const frame::submatrix_counts& At>
void factor_market_shares(frame::submatrix_context& ctx) {
  // One body serves both variables because the substituted factor demand f(k,j) = q(j) + p(j) -
  // w(k) gives q and p the same coefficient. Here row and column follow the index order of SF,
  // unlike in s00014.
  frame::run_submatrix(Id, At, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto sf = frame::coefficient<2>(SF, {FAC, SECT});
    for (std::int32_t k = 1; k <= frame::size(FAC); ++k) {
      for (std::int32_t j = 1; j <= frame::size(SECT); ++j) rw.add(j, sf(k, j));
      rw.hand_over();
    }
  });
}
void s00024(frame::submatrix_context& ctx) { factor_market_shares<s00024_id, s00024_at>(ctx); }
void s00025(frame::submatrix_context& ctx) { factor_market_shares<s00025_id, s00025_at>(ctx); }

// E_x/w: row k, column k: -SFSUM(k).
void s00026(frame::submatrix_context& ctx) {
  frame::run_submatrix(s00026_id, s00026_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    // The -w(k) in f(k,j) does not depend on j, so its shares gather into one coefficient per
    // factor. SFSUM is computed from SF by a formula of its own, which has to run before this
    // routine.
    const auto sfsum = frame::coefficient<1>(SFSUM, {FAC});
    for (std::int32_t k = 1; k <= frame::size(FAC); ++k) {
      rw.add(k, frame::neg32(sfsum(k)));
      rw.hand_over();
    }
  });
}

}  // namespace

// Within each equation the steps follow the order of its occurrence list in tables(), for example
// x, q, p, w for E_x. A submatrix added here also needs its occurrence there and its entry in
// submatrix_routines.
inline constexpr frame::submatrix_step m00005_steps[] = {
    frame::equation("E_p"),
    frame::submatrix(13, "s00013", &s00013),
    frame::submatrix(14, "s00014", &s00014),
    frame::submatrix(15, "s00015", &s00015),
    frame::equation("E_q"),
    frame::submatrix(16, "s00016", &s00016),
    frame::submatrix(17, "s00017", &s00017),
    frame::submatrix(18, "s00018", &s00018),
    frame::submatrix(19, "s00019", &s00019),
    frame::equation("E_y"),
    frame::submatrix(20, "s00020", &s00020),
    frame::submatrix(21, "s00021", &s00021),
    frame::submatrix(22, "s00022", &s00022),
    frame::equation("E_x"),
    frame::submatrix(23, "s00023", &s00023),
    frame::submatrix(24, "s00024", &s00024),
    frame::submatrix(25, "s00025", &s00025),
    frame::submatrix(26, "s00026", &s00026),
};

void m00005(frame::submatrix_context& ctx) { frame::run_submatrix_block(ctx, m00005_steps); }

namespace detail {

// Pasting the two-digit number keeps name, identity, function and counts of an entry together: 13
// gives "s00013", s00013_id, s00013 and s00013_at. Variable and equation are passed separately and
// have to agree with the identity.
#define MINICGE_SM(n, v, e) \
  {.name = "s000" #n, .id = &s000##n##_id, .run = &s000##n, .vcno = v, .eqno = e, .counts = &s000##n##_at}
// A const object at namespace scope has internal linkage by default; extern makes the table
// visible to other source files, which reach the routines of the unnamed namespace through its
// pointers.
extern const frame::routine_info submatrix_routines[] = {
    MINICGE_SM(13, p, E_p), MINICGE_SM(14, w, E_p), MINICGE_SM(15, a, E_p),       MINICGE_SM(16, q, E_q),
    MINICGE_SM(17, y, E_q), MINICGE_SM(18, p, E_q), MINICGE_SM(19, d_slack, E_q), MINICGE_SM(20, y, E_y),
    MINICGE_SM(21, w, E_y), MINICGE_SM(22, x, E_y), MINICGE_SM(23, x, E_x),       MINICGE_SM(24, q, E_x),
    MINICGE_SM(25, p, E_x), MINICGE_SM(26, w, E_x),
};
#undef MINICGE_SM
// Taken from the array itself, so it follows when entries are added; at present 14.
extern const std::size_t submatrix_routine_count = std::size(submatrix_routines);
extern const frame::block_info submatrix_blocks[] = {
    {.name = "m00005", .submatrix_steps = m00005_steps, .run = &m00005},
};
extern const std::size_t submatrix_block_count = std::size(submatrix_blocks);

}  // namespace detail

}  // namespace minicge
