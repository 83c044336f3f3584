// The kept pattern's form changes (`kept_pattern`): the one place that
// writes the lists each form holds, and the digests and checks they share
// with the analysis.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

#include "solver/base/one_based.h"
#include "solver/base/termination.h"
#include "solver/lu/kept_analysis.h"
#include "solver/lu/kept_internal.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma48_internal.h"

namespace ma48mod {

namespace kept_internal {



std::uint64_t words_digest(const void* words, std::int64_t n) {
  const auto* p = static_cast<const unsigned char*>(words);
  digest_lanes d;
  std::int64_t k = 0;
  for (; k + 8 <= n; k += 8) d.eight(p + 4 * k);
  for (; k < n; ++k) d.one(p + 4 * k);
  return d.done(n);
}
std::uint64_t values_digest(const float* a, std::int64_t n) { return words_digest(a, n); }

// Whether the map of an analysis (where the factorisation by blocks puts
// each of the NE entries, numbered from 1; a sum where the first is
// negative) puts them on every place of the NZPERM of the permuted structure
// once, so that putting the values in leaves no place to clear.
bool map_fills_once(const i32* map, i32 ne, i32 nzperm) {
  if (ne < 1 || ne != nzperm || map[0] < 0) return false;
  std::vector<std::uint64_t> hit(static_cast<std::size_t>(nzperm) / 64 + 1, 0);
  for (i32 e = 0; e < ne; ++e) {
    const i32 p = map[e];
    if (p < 1 || p > nzperm) return false;
    std::uint64_t& word = hit[static_cast<std::size_t>(p) >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(p) & 63U);
    if ((word & bit) != 0) return false;
    word |= bit;
  }
  return true;
}

}  // namespace kept_internal

void rows_loan_misused(const char* what) {
  termination::fatal_stop("MA48A_CLEAN", what, termination::prog_err_id);
}

using kept_internal::column_matching;
using kept_internal::i32;
using kept_internal::map_fills_once;
using kept_internal::rows_from_output;

// The form changes of a kept pattern: the one place that writes the lists
// each form holds, each change ending in a form that holds.

// A kept pattern whose lists are not those its form needs would read rows,
// a final pattern or a map that are not there: a fault of its form changes.
void kept_pattern::stop_unless_form_holds() const {
  if (valid() && !form_holds())
    lu_error_stop("MA48A_CLEAN", "E-Kept pattern not held in its form", termination::prog_err_id);
}

bool kept_pattern::indexes_in_range() const {
  // The values come from a file another process wrote: each is compared as
  // it is, and what is computed from them (offsets, sums, one past a count)
  // is computed in 64 bits, where no value an int holds can overflow. A
  // reader must have no undefined behaviour on any bytes (an index of
  // -2^31 once overflowed in NZPERM's "minus one").
  using i64 = std::int64_t;
  const auto within = [](const std::vector<i32>& v, i64 lo, i64 hi) {
    return std::all_of(v.begin(), v.end(), [&](i32 x) { return x >= lo && x <= hi; });
  };
  // Whether V(FROM:FROM+COUNT-1) (0-based) takes each of 1..COUNT once.
  const auto permutation = [](const std::vector<i32>& v, std::size_t from, i32 count) {
    std::vector<char> taken(static_cast<std::size_t>(count) + 1, 0);
    for (i32 q = 0; q < count; ++q) {
      const i32 x = v[from + static_cast<std::size_t>(q)];
      if (x < 1 || x > count || taken[static_cast<std::size_t>(x)] != 0) return false;
      taken[static_cast<std::size_t>(x)] = 1;
    }
    return true;
  };
  if (!within(irn_, 1, m_) || !within(jcn_, 1, n_) || !within(match_, 0, m_) || !within(out_irn_, 0, m_)) return false;
  if (!match_.empty() && match_.size() != static_cast<std::size_t>(n_) + 1) return false;
  if (!starts_.empty()) {
    if (starts_.front() != 0 || starts_.back() != ne_ || !std::is_sorted(starts_.begin(), starts_.end())) return false;
  }
  // The keep array: the permutations, the pointers of the permuted
  // structure, and the blocks (on a square matrix, the one that is tried).
  // Its offsets reach M + 5N + 5, checked against its length before they
  // are taken: a length that passes is one an int holds.
  const auto len = static_cast<i64>(out_keep_.size());
  if (len < i64{m_} + 5 * i64{n_} + 5 || len > std::numeric_limits<i32>::max()) return false;
  const ma48_keep_offsets o(m_, n_);
  if (!permutation(out_keep_, 0, m_) || !permutation(out_keep_, static_cast<std::size_t>(m_), n_)) return false;
  // KEEP(K), 1-based, for K within the length checked.
  const auto keep = [&](i64 k) -> i64 { return out_keep_[static_cast<std::size_t>(k - 1)]; };
  const i64 nzperm = keep(i64{o.iptro} + n_ + 1) - 1;
  const i64 held = form_ == pattern_form::map_by_columns ? i64{ne_} : static_cast<i64>(out_irn_.size());
  if (nzperm < 0 || nzperm != held) return false;
  for (const i64 base : {i64{o.iptrd}, i64{o.iptro}})
    for (i64 j = 1; j <= i64{n_} + 1; ++j)
      if (keep(base + j) < 1 || keep(base + j) > nzperm + 1 || (j > 1 && keep(base + j) < keep(base + j - 1)))
        return false;
  if (m_ == n_) {
    const i64 nb = keep(i64{o.kblock} + 3);
    if (nb < 1 || nb > n_ || len < i64{o.kblock} + 3 * nb) return false;
    i64 orders = 0;
    for (i64 jb = 1; jb <= nb; ++jb) {
      const i64 nr = keep(i64{o.nblock} + 3 * jb), np = keep(i64{o.mblock} + 3 * jb);
      if (nr < 1 || np > nr) return false;
      orders += nr;
    }
    if (orders != n_) return false;
  }
  // The map's places (the first negative where entries are summed).
  for (std::size_t k = 0; k < out_jcn_.size(); ++k) {
    const i64 v = out_jcn_[k];
    const i64 p = k == 0 && v < 0 ? -v : v;
    if (p < 1 || p > nzperm) return false;
  }
  for (const auto& [jb, c] : blocks) {
    if (c.nr < 0 || c.rows < 0 || c.iq.size() != static_cast<std::size_t>(c.nr) ||
        c.ip.size() != static_cast<std::size_t>(c.rows))
      return false;
  }
  if (form_ != pattern_form::map_by_columns) return true;
  // The places `make_final_pattern` writes, column by column as it does.
  const i32* order = out_keep_.data() + n_;
  for (i32 q = 0; q < n_; ++q) {
    const auto j = static_cast<std::size_t>(order[q] - 1);
    i64 d = diag_at_[j], o2 = off_at_[j];
    const i64 first = d - 1;
    for (i32 k = starts_[j]; k < starts_[j + 1]; ++k) {
      const unsigned v = (side_[static_cast<std::size_t>(k) >> 2] >> (2U * (static_cast<unsigned>(k) & 3U))) & 3U;
      const i64 p = v == 0U ? o2++ : v == 1U ? d++ : first;
      if (p < 1 || p > ne_) return false;
    }
  }
  return true;
}

bool kept_pattern::analysis_fits_its_pattern() const {
  // Checked after `indexes_in_range`: every value below indexes within its
  // list. A pattern other than square is never tried (a pass's shape must be).
  using i64 = std::int64_t;
  if (m_ != n_ || n_ < 1) return true;
  const i32 n = n_;
  const ma48_keep_offsets o(n, n);
  const auto keep = [&](i64 k) { return out_keep_[static_cast<std::size_t>(k - 1)]; };
  const i32 nzperm = keep(i64{o.iptro} + n + 1) - 1;
  // The diagonal blocks' places come first, then the others, each column's
  // one after the other.
  if (keep(i64{o.iptrd} + 1) != 1 || keep(i64{o.iptro} + 1) != keep(i64{o.iptrd} + n + 1)) return false;
  // Each permuted column's block: its first and last columns, and whether it
  // is triangular (its diagonal the first place of each column).
  std::vector<i32> block_first(static_cast<std::size_t>(n) + 1), block_last(block_first.size());
  std::vector<char> triangular(block_first.size(), 0);
  const i32 nb = keep(i64{o.kblock} + 3);
  for (i32 jb = 1, j1 = 1; jb <= nb; ++jb) {
    const i32 order = keep(i64{o.nblock} + 3 * i64{jb});
    const bool tri = keep(i64{o.mblock} + 3 * i64{jb}) < 0;
    for (i32 q = j1; q < j1 + order; ++q) {
      block_first[static_cast<std::size_t>(q)] = j1;
      block_last[static_cast<std::size_t>(q)] = j1 + order - 1;
      triangular[static_cast<std::size_t>(q)] = tri ? 1 : 0;
    }
    j1 += order;
  }
  // The final pattern and map as the pass would have them.
  std::vector<i32> made_rows, made_map;
  const i32* prow = out_irn_.data();
  const i32* map = out_jcn_.data();
  if (form_ == pattern_form::map_by_columns) {
    made_rows.assign(static_cast<std::size_t>(ne_), 0);
    made_map.assign(static_cast<std::size_t>(ne_), 0);
    make_final_pattern(made_rows.data(), made_map.data());
    prow = made_rows.data();
    map = made_map.data();
  }
  // Every place of a column's diagonal part holds a row of the column's
  // block (a triangular block's first its own diagonal, the others rows
  // before it, as its solve takes them), every place of its other part a
  // row of an earlier block, and no row twice in a column: else the
  // factorisation would read rows outside the block's arrays, or factorise
  // another matrix than the entries'.
  std::vector<i32> seen_in(static_cast<std::size_t>(n) + 1, 0);
  for (i32 q = 1; q <= n; ++q) {
    const auto at = static_cast<std::size_t>(q);
    const i32 first = block_first[at], last = block_last[at];
    const i32 d0 = keep(i64{o.iptrd} + q), d1 = keep(i64{o.iptrd} + q + 1);
    const i32 o0 = keep(i64{o.iptro} + q), o1 = keep(i64{o.iptro} + q + 1);
    if (triangular[at] != 0 && (d1 <= d0 || prow[d0 - 1] != q)) return false;
    const auto rows_fit = [&](i32 from, i32 to, i32 lo, i32 hi) {
      for (i32 p = from; p < to; ++p) {
        const i32 r = prow[p - 1];
        if (r < lo || r > hi || seen_in[static_cast<std::size_t>(r)] == q) return false;
        seen_in[static_cast<std::size_t>(r)] = q;
      }
      return true;
    };
    const bool diagonal_fits = triangular[at] != 0 ? rows_fit(d0, d0 + 1, q, q) && rows_fit(d0 + 1, d1, first, q - 1)
                                                   : rows_fit(d0, d1, first, last);
    if (!diagonal_fits || !rows_fit(o0, o1, 1, first - 1)) return false;
  }
  // Each entry on a place of its own column, whose row there is its row's
  // place; every place taken once unless the entries are summed (the
  // first place negative), and a map said to fill the places once does.
  std::vector<i32> column_at(static_cast<std::size_t>(n) + 1);
  for (i32 q = 1; q <= n; ++q) column_at[static_cast<std::size_t>(keep(i64{m_} + q))] = q;
  const bool sum = ne_ > 0 && map[0] < 0;
  if (sum && map_fills_.value_or(false)) return false;
  // Rows that follow from the map need every entry on a place of its own.
  if (form_ == pattern_form::rows_by_map && (sum || !map_fills_.value_or(false))) return false;
  if (!sum && ne_ != nzperm) return false;
  std::vector<char> taken(static_cast<std::size_t>(nzperm) + 1, 0);
  const auto entry_fits = [&](i32 k, i32 column) {
    const i32 p = k == 0 && sum ? -map[0] : map[k];
    const i32 q = column_at[static_cast<std::size_t>(column)];
    const bool in_column = (p >= keep(i64{o.iptrd} + q) && p < keep(i64{o.iptrd} + q + 1)) ||
                           (p >= keep(i64{o.iptro} + q) && p < keep(i64{o.iptro} + q + 1));
    if (!in_column || (taken[static_cast<std::size_t>(p)] != 0 && !sum)) return false;
    taken[static_cast<std::size_t>(p)] = 1;
    return form_ == pattern_form::rows_by_map || prow[p - 1] == keep(irn_[static_cast<std::size_t>(k)]);
  };
  if (by_columns_) {
    for (i32 j = 1; j <= n; ++j)
      for (i32 k = starts_[static_cast<std::size_t>(j - 1)]; k < starts_[static_cast<std::size_t>(j)]; ++k)
        if (!entry_fits(k, j)) return false;
  } else {
    for (i32 k = 0; k < ne_; ++k)
      if (!entry_fits(k, jcn_[static_cast<std::size_t>(k)])) return false;
  }
  // The digest a caller's word that a pass's entries are in the kept
  // pattern is held to is that of the rows kept (else every such pass would
  // stop as though its word were false).
  {
    const std::vector<i32> made = form_ == pattern_form::rows_by_map ? rows_copy() : std::vector<i32>{};
    const i32* rows = form_ == pattern_form::rows_by_map ? made.data() : irn_.data();
    if (kept_internal::words_digest(rows, ne_) != rows_digest_) return false;
  }
  // The blocks' choices, replayed by an analysis of the blocks whose kept
  // pivots fail, are orders of the block's own columns and rows.
  const auto order_of = [](const std::vector<i32>& v) {
    std::vector<char> had(v.size() + 1, 0);
    for (const i32 x : v) {
      if (x < 1 || static_cast<std::size_t>(x) > v.size() || had[static_cast<std::size_t>(x)] != 0) return false;
      had[static_cast<std::size_t>(x)] = 1;
    }
    return true;
  };
  // What a replayed block reports (its INFO, each count at least 0, the
  // rooms within what its factors take when full, many times over) is what
  // the analysis reports, and its rooms and operations bound a repaired
  // block's trial.
  // The analysis sums them over its blocks (and adds NE and a block's
  // first column to its room) in an int, which must hold the sums: INFO(1:7)
  // are info5[0:6].
  const auto amount = [](double v) { return std::isfinite(v) && v >= 0.0; };
  std::int64_t summed[7] = {};
  for (const auto& [jb, c] : blocks) {
    const double full = 8.0 * (static_cast<double>(c.nr) * c.nr + 3.0 * c.nr + c.nzb + 2.0);
    if (c.np < 0 || c.np > c.nr || c.nzb < 0 || !order_of(c.iq) || !order_of(c.ip) || !amount(c.searched_room) ||
        !amount(c.searched_work) || !amount(c.rinfo5) ||
        std::any_of(std::begin(c.info5), std::end(c.info5), [](i32 v) { return v < 0; }) || c.info5[2] > full ||
        c.info5[3] > full || c.info5[4] > c.nr || c.info5[6] > c.rows ||
        i64{c.info5[3]} + ne_ + n > std::numeric_limits<i32>::max())
      return false;
    for (std::size_t f = 0; f < 7; ++f) summed[f] += c.info5[f];
  }
  if (std::any_of(std::begin(summed), std::end(summed), [](i64 v) { return v > std::numeric_limits<i32>::max(); }))
    return false;
  // A matching kept of a pattern by columns matches each column with a row
  // of its own, no row twice: the alignment with the kept pattern starts
  // from it to see whether a pass lacking entries is structurally singular.
  if (!match_.empty()) {
    if (!by_columns_) return false;
    const row_reader row(*this);
    std::vector<char> matched(static_cast<std::size_t>(m_) + 1, 0);
    for (i32 j = 1; j <= n; ++j) {
      const i32 r = match_[static_cast<std::size_t>(j)];
      if (r == 0) continue;
      bool entry = false;
      for (i32 k = starts_[static_cast<std::size_t>(j - 1)]; k < starts_[static_cast<std::size_t>(j)] && !entry; ++k)
        entry = row[k] == r;
      if (!entry || matched[static_cast<std::size_t>(r)] != 0) return false;
      matched[static_cast<std::size_t>(r)] = 1;
    }
  }
  return true;
}

const std::vector<std::int32_t>& kept_pattern::matching() const {
  if (match_.empty()) match_ = column_matching(n_, starts_, row_reader(*this));
  return match_;
}

// The rows of a kept pattern follow from its final pattern where the map
// puts every entry on a place of its own: entry K (0-based) sits at place
// MAP(K) of the permuted structure, whose row there is the place the row
// permutation KEEP(1:M) gives the entry's row. Such a pattern keeps no copy
// of its rows (as large as the entries) beside the final pattern.
bool kept_pattern::rows_follow_from_map(const i32* irn) const {
  if (!map_fills_.value_or(false) || ne_ < 1 || static_cast<std::int64_t>(out_keep_.size()) < m_) return false;
  const i32 nzperm = static_cast<i32>(out_irn_.size());
  const i32* keep = out_keep_.data();
  const i32* map = out_jcn_.data();
  const i32* prow = out_irn_.data();
  // The row permutation must be one, so that equal places mean equal rows.
  std::vector<char> taken(static_cast<std::size_t>(m_) + 1, 0);
  for (i32 i = 0; i < m_; ++i) {
    const i32 q = keep[i];
    if (q < 1 || q > m_ || taken[static_cast<std::size_t>(q)]) return false;
    taken[static_cast<std::size_t>(q)] = 1;
  }
  for (i32 k = 0; k < ne_; ++k) {
    const i32 i = irn[k], p = map[k];
    if (i < 1 || i > m_ || p < 1 || p > nzperm || keep[i - 1] != prow[p - 1]) return false;
  }
  return true;
}

// Whether the final pattern PROW(1:NZPERM) and the map MAP(1:NE) that an
// analysis left follow from the pattern handed in (its rows ROWS, by columns
// from the column starts) and the keep array as `map_by_columns` describes,
// every place once and the final pattern holding at each entry's place its
// row's place; where they do, what they follow from is kept (each entry's
// side, each column's first places).
bool kept_pattern::encode_map_by_columns(const i32* rows, const i32* prow, const i32* map) {
  if (!by_columns_ || !map_fills_.value_or(false) || m_ != n_ || ne_ < 1 ||
      starts_.size() != static_cast<std::size_t>(n_) + 1)
    return false;
  const ma48_keep_offsets o(n_, n_);
  if (static_cast<std::int64_t>(out_keep_.size()) < o.iptro + n_ + 1) return false;
  rt::one_based<const i32> keep(out_keep_.data());
  const i32 nzd = keep[o.iptrd + n_ + 1] - 1;  // the places of the diagonal blocks come first
  if (keep[o.iptro + n_ + 1] - 1 != ne_ || nzd < 0 || nzd > ne_) return false;
  // The final pattern is made in the columns' order KEEP(M+1:M+N), which
  // must take each column once.
  {
    std::vector<char> taken(static_cast<std::size_t>(n_) + 1, 0);
    for (i32 q = 1; q <= n_; ++q) {
      const i32 j = keep[n_ + q];
      if (j < 1 || j > n_ || taken[static_cast<std::size_t>(j)] != 0) return false;
      taken[static_cast<std::size_t>(j)] = 1;
    }
  }
  std::vector<std::uint8_t> side((static_cast<std::size_t>(ne_) + 3) / 4, 0);
  std::vector<i32> diag_at(static_cast<std::size_t>(n_), 0), off_at(static_cast<std::size_t>(n_), 0);
  const std::vector<i32>& start = starts_;
  for (i32 j = 1; j <= n_; ++j) {
    const i32 from = start[static_cast<std::size_t>(j - 1)], to = start[static_cast<std::size_t>(j)];
    i32 dmin = std::numeric_limits<i32>::max(), omin = dmin;
    for (i32 k = from; k < to; ++k) {
      const i32 p = map[k], i = rows[k];
      if (p < 1 || p > ne_ || i < 1 || i > n_ || prow[p - 1] != keep[i]) return false;
      if (p <= nzd)
        dmin = std::min(dmin, p);
      else
        omin = std::min(omin, p);
    }
    // From the column's last entry to its first: the diagonal block's in
    // consecutive places, or all but the one in the first place.
    const auto follows = [&](bool one_first) {
      i32 next = one_first ? dmin + 1 : dmin;
      for (i32 k = to - 1; k >= from; --k) {
        const i32 p = map[k];
        if (p > nzd || (one_first && p == dmin)) continue;
        if (p != next++) return false;
      }
      return true;
    };
    const bool plain = follows(false);
    if (!plain && !follows(true)) return false;
    i32 next = omin;
    for (i32 k = to - 1; k >= from; --k)
      if (map[k] > nzd && map[k] != next++) return false;
    diag_at[static_cast<std::size_t>(j - 1)] = plain ? dmin : dmin + 1;
    off_at[static_cast<std::size_t>(j - 1)] = omin;
    for (i32 k = from; k < to; ++k) {
      const unsigned v = map[k] > nzd ? 0U : (!plain && map[k] == dmin ? 2U : 1U);
      side[static_cast<std::size_t>(k) >> 2] =
          static_cast<std::uint8_t>(side[static_cast<std::size_t>(k) >> 2] | (v << (2U * (static_cast<unsigned>(k) & 3U))));
    }
  }
  side_.swap(side);
  diag_at_.swap(diag_at);
  off_at_.swap(off_at);
  return true;
}

namespace {

// The pass of `make_final_pattern` over the entries, with the column check
// and the values' placing it may take in (each a read or write of an entry
// the pass already touches, so neither costs a sweep of its own).
// PLACE(I - 1) is row I's place.
template <bool check_columns, bool place_values>
bool final_pattern_pass(i32 n, const i32* __restrict place, const i32* __restrict rows,
                        const std::uint8_t* __restrict side, const i32* __restrict start,
                        const i32* __restrict diag_at, const i32* __restrict off_at, const i32* __restrict order,
                        i32* __restrict prow, i32* __restrict map, const float* __restrict from,
                        float* __restrict value) {
  bool columns_held = true;
  // The columns in the order of the final pattern (KEEP(M+1:M+N)), so that
  // its places are written one after the other.
  for (i32 q = 0; q < n; ++q) {
    const i32 j = order[q] - 1;
    i32 d = diag_at[j], o = off_at[j];
    const i32 first = d - 1;
    const i32 from_k = start[j];
    for (i32 k = start[j + 1] - 1; k >= from_k; --k) {
      // Without a branch: the side is data (about a fifth of the entries lie
      // in the diagonal blocks).
      const unsigned v = (side[static_cast<std::size_t>(k) >> 2] >> (2U * (static_cast<unsigned>(k) & 3U))) & 3U;
      const i32 out = v == 0U ? 1 : 0, in = v == 1U ? 1 : 0;
      const i32 p = out * o + in * d + (1 - out - in) * first;
      o += out;
      d += in;
      if constexpr (check_columns) columns_held &= map[k] == j + 1;
      map[k] = p;
      prow[p - 1] = place[rows[k] - 1];
      if constexpr (place_values) value[p - 1] = from[k];
    }
  }
  return columns_held;
}

}  // namespace

bool kept_pattern::make_final_pattern(i32* __restrict prow, i32* __restrict map,
                                      const final_pattern_extras& also) const {
  const auto pass = [&](auto check, auto values) {
    return final_pattern_pass<decltype(check)::value, decltype(values)::value>(
        n_, out_keep_.data(), irn_.data(), side_.data(), starts_.data(), diag_at_.data(), off_at_.data(),
        out_keep_.data() + n_, prow, map, also.from, also.value);
  };
  using yes = std::true_type;
  using no = std::false_type;
  const bool values = also.value != nullptr;
  if (also.check_columns) return values ? pass(yes{}, yes{}) : pass(yes{}, no{});
  return values ? pass(no{}, yes{}) : pass(no{}, no{});
}

// The copies are given back where the map follows again, so that later
// passes hold the rows alone, as after the analysis. Where the rows follow
// from the final pattern they are read from the arrays into the room of its
// copy; where the map does not follow, the copies stay as they were.
void kept_pattern::keep_map_by_columns_again(const i32* prow, const i32* map) {
  if (form_ == pattern_form::map_by_columns || !changed_ || !by_columns_ || !map_fills_.value_or(false) || m_ != n_ ||
      ne_ < 1 || out_irn_.size() != static_cast<std::size_t>(ne_) || out_jcn_.size() != static_cast<std::size_t>(ne_))
    return;
  const bool by_map = form_ == pattern_form::rows_by_map;
  std::vector<i32> rows;
  if (by_map) {
    const rows_from_output out(m_, ne_, ne_, out_keep_.data(), prow, map);
    if (out.row_at.empty()) return;
    rows.swap(out_irn_);
    for (i32 e = 0; e < ne_; ++e) rows[static_cast<std::size_t>(e)] = out[e];
  } else {
    rows.swap(irn_);
  }
  bool follows = false;
  try {
    follows = encode_map_by_columns(rows.data(), prow, map);
  } catch (const std::bad_alloc&) {
    follows = false;  // the copies stay
  }
  if (follows) {
    irn_.swap(rows);
    std::vector<i32>().swap(out_jcn_);
    form_ = pattern_form::map_by_columns;
  } else if (by_map) {
    std::copy(prow, prow + ne_, rows.begin());
    out_irn_.swap(rows);
  } else {
    irn_.swap(rows);
  }
  stop_unless_form_holds();
}

// Where not COPY the kept analysis is replaced by the analysis that
// follows, which takes the pattern out first: without the copies no form
// holds the final pattern and map, so the pattern is no longer kept (its
// rows and column starts stay for `take_input`), and an analysis that
// comes next without taking it out starts afresh.
void kept_pattern::unmake_final_pattern(i32* irn, i32* jcn, bool copy) {
  if (copy) {
    out_irn_.assign(irn, irn + ne_);
    out_jcn_.assign(jcn, jcn + ne_);
  } else {
    state_ = kept_state::none;
  }
  form_ = pattern_form::copies;
  std::vector<std::uint8_t>().swap(side_);
  std::vector<i32>().swap(diag_at_);
  std::vector<i32>().swap(off_at_);
  std::copy(irn_.begin(), irn_.end(), irn);
  const std::vector<i32>& start = starts_;
  for (std::size_t j = 1; j < start.size(); ++j)
    std::fill(jcn + start[j - 1], jcn + start[j], static_cast<i32>(j));
  stop_unless_form_holds();
}

void kept_pattern::renumber_rows(const std::vector<i32>& to) {
  if (form_ == pattern_form::rows_by_map) {
    irn_ = rows_copy();
    form_ = pattern_form::copies;
  }
  for (i32& r : out_irn_) r = to[static_cast<std::size_t>(r)];  // the gap's zeros stay
  for (i32 i = 0; i < m_; ++i) {
    i32& place = out_keep_[static_cast<std::size_t>(i)];
    place = to[static_cast<std::size_t>(place)];
  }
  if (rows_follow_from_map(irn_.data())) {
    form_ = pattern_form::rows_by_map;
    std::vector<i32>().swap(irn_);
  }
  stop_unless_form_holds();
}

void kept_pattern::set_reported_room(std::int64_t at, i32 value) {
  if (at <= static_cast<std::int64_t>(m_) + n_ || at > static_cast<std::int64_t>(out_keep_.size()))
    lu_error_stop("MA48A_CLEAN", "E-Kept permutation written as room", termination::prog_err_id);
  out_keep_[static_cast<std::size_t>(at - 1)] = value;
}

pattern_input kept_pattern::take_input(bool rows_in_arrays, const i32* irn) {
  pattern_input in;
  in.by_columns = by_columns_;
  if (rows_in_arrays && in.by_columns) {
    // A pass whose map was kept by columns has put its rows back in the
    // arrays: they need no copy either.
    in.rows_by_digest = true;
    std::vector<i32>().swap(irn_);
  } else if (form_ != pattern_form::rows_by_map) {
    in.irn.swap(irn_);
  } else if (in.by_columns) {
    in.rows_by_digest = true;
  } else {
    in.irn.assign(irn, irn + ne_);
  }
  if (in.by_columns)
    in.starts.swap(starts_);
  else
    in.jcn.swap(jcn_);
  state_ = kept_state::none;
  return in;
}

bool kept_pattern::keep_analysed(bool on_step, i32 rows, i32 cols, i32 entries, pattern_input&& in, std::uint64_t digest,
                                 const i32* keep, std::int64_t keeplen, i32 nzperm, const i32* prow, const i32* map) {
  state_ = kept_state::to_try;
  changed_ = on_step;
  m_ = rows;
  n_ = cols;
  ne_ = entries;
  irn_.swap(in.irn);
  rows_digest_ = digest;
  by_columns_ = in.by_columns;
  starts_.swap(in.starts);
  jcn_.swap(in.jcn);
  out_keep_.assign(keep, keep + keeplen);
  match_.clear();
  // Learnt here, with the map, rather than in the first trial that puts
  // the values in by it.
  map_fills_ = m_ == n_ && map_fills_once(map, ne_, nzperm);
  // On the step's arrays a pattern by columns whose map follows from its
  // rows keeps those rows alone (`map_by_columns`), the final pattern and
  // map made again by each pass that tries the kept pivots; any other
  // keeps them, and its rows where they do not follow from them.
  if (in.rows_by_digest) {
    // The rows handed in follow from the output. A map that does not put
    // every entry on a place of its own (none does for a pattern by
    // columns: no duplicates, and every triangular block's diagonal is
    // the transversal's) or rows that do not follow from it leave nothing
    // kept: the next analysis starts afresh. The analysis's dense store
    // and indexes are given back: the rows are made from the output where
    // they may be kept in place of it.
    const rows_from_output out(m_, ne_, nzperm, out_keep_.data(), prow, map);
    const bool follow = *map_fills_ && (changed_ ? out.rows(rows_digest_, irn_) : out.matches(rows_digest_));
    if (!follow) return false;
    form_ = changed_ && encode_map_by_columns(irn_.data(), prow, map) ? pattern_form::map_by_columns
                                                                    : pattern_form::rows_by_map;
    if (form_ == pattern_form::rows_by_map) {
      std::vector<i32>().swap(irn_);
      out_irn_.assign(prow, prow + nzperm);
      out_jcn_.assign(map, map + ne_);
    }
  } else {
    form_ = changed_ && m_ == n_ && encode_map_by_columns(irn_.data(), prow, map) ? pattern_form::map_by_columns
                                                                              : pattern_form::copies;
    if (form_ == pattern_form::copies) {
      out_irn_.assign(prow, prow + nzperm);
      out_jcn_.assign(map, map + ne_);
      if (m_ == n_ && rows_follow_from_map(irn_.data())) {
        form_ = pattern_form::rows_by_map;
        std::vector<i32>().swap(irn_);
      }
    }
  }
  stop_unless_form_holds();
  return true;
}

}  // namespace ma48mod
