// What the analysis of the own LU path, the kept pattern's form changes and
// the factorisation's take-over of the trial share: the digest of a list of
// words (the rows handed in, the values a trial factorised), whether a map
// puts the entries on every place once, the rows an analysis's output gives
// back, and the matchings of a pattern by columns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "solver/lu/kept_analysis.h"

namespace ma48mod {

// The hand-over's parts, for the two that reach them: the analysis's trial,
// which makes one, and the factorisation's take-over, which reads it.
struct takeover_parts {
  static trial_takeover make(trial_handover&& made, bool in_place, value_room&& room,
                             std::optional<factor_record>&& record) {
    trial_takeover t;
    t.made_ = std::move(made);
    t.in_place_ = in_place;
    t.room_ = std::move(room);
    t.record_ = std::move(record);
    return t;
  }
  static std::optional<factor_record>& record(trial_takeover& t) { return t.record_; }
  static trial_handover& made(trial_takeover& t) { return t.made_; }
  static const trial_handover& made(const trial_takeover& t) { return t.made_; }
  static value_room& room(trial_takeover& t) { return t.room_; }
};

}  // namespace ma48mod

namespace ma48mod::kept_internal {

using i32 = std::int32_t;


// A digest of the bits of n 4-byte words: four lanes of (h ^ word) * odd
// over 8-byte words, so one changed value always changes it (each step is
// one-to-one in h); a pass at the memory's speed (17 to 19 ms on 35.9 M
// values). `eight` takes the next eight words, `one` a word of the tail.
struct digest_lanes {
  static constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15ULL;
  std::uint64_t h[4] = {0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL, 0xa4093822299f31d0ULL, 0x082efa98ec4e6c89ULL};
  void eight(const unsigned char* p) {
    for (int l = 0; l < 4; ++l) {
      std::uint64_t w = 0;
      std::memcpy(&w, p + 8 * l, sizeof w);
      h[l] = (h[l] ^ w) * kOdd;
    }
  }
  void one(const unsigned char* p) {
    std::uint32_t w = 0;
    std::memcpy(&w, p, sizeof w);
    h[0] = (h[0] ^ w) * kOdd;
  }
  std::uint64_t done(std::int64_t n) const {
    return ((h[0] * kOdd ^ h[1]) * kOdd ^ h[2]) * kOdd ^ h[3] ^ static_cast<std::uint64_t>(n);
  }
};

// The digest of N 4-byte words (`digest_lanes`), and of N values.
std::uint64_t words_digest(const void* words, std::int64_t n);
std::uint64_t values_digest(const float* a, std::int64_t n);

// Whether the map of an analysis (where the factorisation by blocks puts
// each of the NE entries, numbered from 1; a sum where the first is
// negative) puts them on every place of the NZPERM of the permuted structure
// once, so that putting the values in leaves no place to clear.
bool map_fills_once(const i32* map, i32 ne, i32 nzperm);

// The rows of the NE entries handed to an analysis as its output gives them
// back: entry K (0-based) sits at place MAP(K) of the final pattern PROW(1:
// NZPERM), and the row there is the place KEEP(1:M) gave the entry's row.
// Where an analysis of a pattern by columns keeps no copy of the rows handed
// in, these are checked against the digest (`words_digest`) taken of them
// before it, and written out only for the report of a rank-deficient matrix.
// `matches` (and `rows`, which writes them out) is false where KEEP(1:M) is
// no permutation, a place or a row is out of range, or the digest differs.
struct rows_from_output {
  i32 m = 0, ne = 0, nzperm = 0;
  const i32* prow = nullptr;
  const i32* map = nullptr;
  std::vector<i32> row_at;  // the row whose place is Q; empty: KEEP(1:M) is no permutation
  rows_from_output(i32 m_, i32 ne_, i32 nzperm_, const i32* keep, const i32* prow_, const i32* map_)
      : m(m_), ne(ne_), nzperm(nzperm_), prow(prow_), map(map_) {
    std::vector<i32> at(static_cast<std::size_t>(std::max(m, 0)) + 1, 0);
    for (i32 i = 1; i <= m; ++i) {
      const i32 q = keep[i - 1];
      if (q < 1 || q > m || at[static_cast<std::size_t>(q)] != 0) return;
      at[static_cast<std::size_t>(q)] = i;
    }
    row_at.swap(at);
  }
  // Entry K's row, 0 where its place or the row there is out of range.
  i32 operator[](i32 k) const {
    const i32 p = map[k];
    if (p < 1 || p > nzperm) return 0;
    const i32 q = prow[p - 1];
    return q >= 1 && q <= m ? row_at[static_cast<std::size_t>(q)] : 0;
  }
  bool matches(std::uint64_t digest) const { return walk(digest, nullptr); }
  bool rows(std::uint64_t digest, std::vector<i32>& out) const {
    out.resize(static_cast<std::size_t>(ne));
    if (walk(digest, out.data())) return true;
    std::vector<i32>().swap(out);
    return false;
  }

 private:
  bool walk(std::uint64_t digest, i32* out) const {
    if (row_at.empty() || ne < 1) return false;
    digest_lanes d;
    i32 eight[8];
    i32 k = 0;
    for (; k + 8 <= ne; k += 8) {
      for (i32 l = 0; l < 8; ++l)
        if ((eight[l] = (*this)[k + l]) == 0) return false;
      if (out != nullptr) std::copy_n(eight, 8, out + k);
      d.eight(reinterpret_cast<const unsigned char*>(eight));
    }
    for (; k < ne; ++k) {
      const i32 i = (*this)[k];
      if (i == 0) return false;
      if (out != nullptr) out[k] = i;
      d.one(reinterpret_cast<const unsigned char*>(&i));
    }
    return d.done(ne) == digest;
  }
};

// Matchings of the rows and columns of an N by N pattern by columns (column
// j's rows, 1-based, at irn[start[j - 1]] to irn[start[j]], exclusive), as
// the row of each column (0: none).
//
// `complete_matching` finds an augmenting path for every column a matching
// leaves without a row (depth first, without recursion, looking in each
// column met for a free row first through a pointer per column that only
// moves on, as rows once matched stay so); true when every column has a
// row in the end.
template <class Rows>
bool complete_matching(i32 n, const std::vector<i32>& start, const Rows& irn, std::vector<i32>& colmate) {
  const auto N = static_cast<std::size_t>(n);
  std::vector<i32> rowmate(N + 1, 0), seen(N + 1, 0), look(start.begin(), start.end() - 1);
  look.insert(look.begin(), 0);  // look[j]: column j's next entry to try for a free row
  for (std::size_t j = 1; j <= N; ++j)
    if (colmate[j] != 0) rowmate[static_cast<std::size_t>(colmate[j])] = static_cast<i32>(j);
  struct frame {
    i32 col, next;
  };
  std::vector<frame> stack;
  bool all = true;
  for (i32 j0 = 1; j0 <= n; ++j0) {
    if (colmate[static_cast<std::size_t>(j0)] != 0) continue;
    stack.assign(1, frame{j0, start[static_cast<std::size_t>(j0) - 1]});
    bool found = false;
    while (!stack.empty() && !found) {
      const i32 c = stack.back().col;
      const i32 end = start[static_cast<std::size_t>(c)];
      i32 free_row = 0;
      for (i32& p = look[static_cast<std::size_t>(c)]; p < end; ++p) {
        if (rowmate[static_cast<std::size_t>(irn[p])] == 0) {
          free_row = irn[p];
          break;
        }
      }
      if (free_row != 0) {
        // Each column of the path takes the row that led to the next.
        i32 r = free_row;
        for (std::size_t k = stack.size(); k-- > 0;) {
          const auto col = static_cast<std::size_t>(stack[k].col);
          const i32 before = colmate[col];
          colmate[col] = r;
          rowmate[static_cast<std::size_t>(r)] = stack[k].col;
          r = before;
        }
        found = true;
        break;
      }
      bool deeper = false;
      while (stack.back().next < end) {
        const i32 r = irn[stack.back().next++];
        if (seen[static_cast<std::size_t>(r)] == j0) continue;
        seen[static_cast<std::size_t>(r)] = j0;
        const i32 mate = rowmate[static_cast<std::size_t>(r)];
        stack.push_back(frame{mate, start[static_cast<std::size_t>(mate) - 1]});
        deeper = true;
        break;
      }
      if (!deeper) stack.pop_back();
    }
    all = all && found;
  }
  return all;
}

// A maximum matching: each column first takes a row no column has, the rest
// by augmenting paths.
template <class Rows>
std::vector<i32> column_matching(i32 n, const std::vector<i32>& start, const Rows& irn) {
  const auto N = static_cast<std::size_t>(n);
  std::vector<i32> colmate(N + 1, 0);
  std::vector<char> taken(N + 1, 0);
  for (std::size_t j = 1; j <= N; ++j)
    for (i32 p = start[j - 1]; p < start[j]; ++p)
      if (!taken[static_cast<std::size_t>(irn[p])]) {
        taken[static_cast<std::size_t>(irn[p])] = 1;
        colmate[j] = irn[p];
        break;
      }
  complete_matching(n, start, irn, colmate);
  return colmate;
}

}  // namespace ma48mod::kept_internal
