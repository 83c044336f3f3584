// What the condensation formulas C00690 on share besides the loops of
// condensation_loops.h: membership counts over subset maps, the guarded
// reciprocal -1/x of the model totals, and the limit of an array whose
// first extent was built in. Only the result writers round: a count is a
// binary64 number, the reciprocal a binary64 quotient, and the routine that
// uses them forms its own value, which a writer rounds once on store.
#pragma once

#include <cstdint>
#include <string>

#include "model/program/frame/eval.h"
#include "model/program/frame/identity.h"
#include "model/program/frame/model_data.h"
#include "model/voskuv7-dv/built_in_extents.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"

namespace voskuv7_dv::cond {

// The small set of each subset these formulas count over or select by.
constexpr std::int32_t small_set_of(std::int32_t ssno) {
  switch (ssno) {
    case 1:
      return 3;
    case 13:
      return 6;
    case 14:
      return 2;
    case 22:
      return 14;
    case 25:
      return 15;
    case 34:
      return 17;
    case 35:
      return 17;
    case 36:
      return 18;
    case 93:
      return 47;
    default:
      return 0;
  }
}

// #[e in SSt]: the number of elements of subset t's small set whose position
// in the big set is e, one added per match (map values compared as integers).
inline double count_at(idx e, std::int32_t t) {
  double n = 0.0;
  const idx small = size(small_set_of(t));
  for (idx k = 1; k <= small; ++k) {
    if (map(t, k) == e) n += 1.0;
  }
  return n;
}

// #[SSs(j) in SSt]: the same for the big-set position of element j of subset s.
inline double count_in(std::int32_t s, idx j, std::int32_t t) { return count_at(map(s, j), t); }

// An input pair at (a, j, b): x with j over set 17, y with j over set 18,
// stored (a, j, b) or, for c00343/c00344, (a, b, j).
class pair_in {
 public:
  pair_in(std::int32_t x, std::int32_t y, bool j_last)
      : j_last_(j_last),
        x_(j_last ? frame::coefficient<3>(x, {5, 1, 17}) : frame::coefficient<3>(x, {5, 17, 1})),
        y_(j_last ? frame::coefficient<3>(y, {5, 1, 18}) : frame::coefficient<3>(y, {5, 18, 1})) {}
  float at17(idx a, idx j, idx b) const { return j_last_ ? x_(a, b, j) : x_(a, j, b); }
  float at18(idx a, idx j, idx b) const { return j_last_ ? y_(a, b, j) : y_(a, j, b); }

 private:
  bool j_last_;
  frame::view<float, 3> x_, y_;
};

// SUM(j, S17, x) + SUM(j, S18, y) at (a, b).
inline double plain(const pair_in& p, idx a, idx b) {
  return sum(17, [&](idx j) { return p.at17(a, j, b); }) + sum(18, [&](idx j) { return p.at18(a, j, b); });
}
// SUM(j, S17, SUM(a, S5, x)) + SUM(j, S18, SUM(a, S5, y)) at b.
inline double plain_nested(const pair_in& p, idx b) {
  return sum(17, [&](idx j) { return sum(5, [&](idx a) { return p.at17(a, j, b); }); }) +
         sum(18, [&](idx j) { return sum(5, [&](idx a) { return p.at18(a, j, b); }); });
}
// The counted form: each j weighed by #[SS34(j) in SSt] (#[SS36(j) in SSt]).
inline double counted(const pair_in& p, std::int32_t t, idx a, idx b) {
  return sum(17, [&](idx j) { return frame::mul64(count_in(34, j, t), frame::w64(p.at17(a, j, b))); }) +
         sum(18, [&](idx j) { return frame::mul64(count_in(36, j, t), frame::w64(p.at18(a, j, b))); });
}
// The counted form summed over a as well: the count of j is formed before
// the inner SUM and multiplies each of its terms.
inline double counted_nested(const pair_in& p, std::int32_t t, idx b) {
  return sum(17,
             [&](idx j) {
               const double n = count_in(34, j, t);
               return sum(5, [&](idx a) { return frame::mul64(n, frame::w64(p.at17(a, j, b))); });
             }) +
         sum(18, [&](idx j) {
           const double n = count_in(36, j, t);
           return sum(5, [&](idx a) { return frame::mul64(n, frame::w64(p.at18(a, j, b))); });
         });
}
// The selected form for element i of subset t: only the j whose set-6
// position is that of i enter, the others are not read.
inline double selected(const pair_in& p, std::int32_t t, idx i, idx a, idx b) {
  const idx e = map(t, i);
  double s17 = +0.0, s18 = +0.0;
  for (idx j = 1; j <= size(17); ++j) {
    if (map(34, j) == e) s17 += frame::w64(p.at17(a, j, b));
  }
  for (idx j = 1; j <= size(18); ++j) {
    if (map(36, j) == e) s18 += frame::w64(p.at18(a, j, b));
  }
  return s17 + s18;
}

// The pair C00343/C00344, stored (a, b, j).
inline pair_in c343_344() { return {343, 344, true}; }

// Result writers by shape, last index outermost.
template <class F>
void store_ab(std::int32_t out, F&& f) {
  const auto o = frame::coefficient<2>(out, {5, 1});
  over(5, 1, [&](idx a, idx b) { o(a, b) = frame::r32(f(a, b)); });
}
template <class F>
void store_b(std::int32_t out, F&& f) {
  const auto o = frame::coefficient<1>(out, {1});
  over(1, [&](idx b) { o(b) = frame::r32(f(b)); });
}
// Over (a in S5, i in the small set of subset t, b in S1).
template <class F>
void store_aib(std::int32_t out, std::int32_t t, F&& f) {
  const std::int32_t s = small_set_of(t);
  const auto o = frame::coefficient<3>(out, {5, s, 1});
  over(5, s, 1, [&](idx a, idx i, idx b) { o(a, i, b) = frame::r32(f(a, i, b)); });
}
// out(d, b) = SUM(a, S5, x(a, d, b)) for d over set `dset`.
inline void sum_over_a(std::int32_t x, std::int32_t dset, std::int32_t out) {
  const auto v = frame::coefficient<3>(x, {5, dset, 1});
  const auto o = frame::coefficient<2>(out, {dset, 1});
  over(dset, 1, [&](idx d, idx b) { o(d, b) = frame::r32(sum(5, [&](idx a) { return v(a, d, b); })); });
}

// An element's position as the error record holds it.
inline std::int32_t pos(idx i) { return static_cast<std::int32_t>(i); }

// The reciprocal -1 (binary64) / x of a model total, x tested in its own
// type: a zero of either sign is refused (code 2, the first failure recorded
// with numerator -1, x as binary32 and the indices `at` names) and the
// element takes 1.0; a NaN or an infinity divides.
template <class X, class Where>
float reciprocal(frame::eval& ev, X x, Where&& at) {
  return frame::r32(ev.quotient(-1.0, x, frame::no_default, 1, at));
}

}  // namespace voskuv7_dv::cond
