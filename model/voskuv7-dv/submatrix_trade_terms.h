// What the submatrix routines of the world-trade equations (E_qgdp's last
// two, E_vxwreg to E_qmwreg) share: their arrays' shapes, subset map 1 (set
// 3 in set 2) and 14 (set 2 in set 13), and the frame call without the
// routine's eval (none of them divides or takes a logarithm).
#pragma once

#include <cstdint>

#include "model/voskuv7-dv/submatrix_rows.h"
#include "model/voskuv7-dv/submatrix_tables_m00058_m00062.h"

namespace voskuv7_dv::trade {

using sm::I;
using f2 = frame::view<float, 2>;
using f3 = frame::view<float, 3>;
using f4 = frame::view<float, 4>;

// Coefficients over (S2, S1), (S2, S1, S1), (S3, S1), (S3, S2), (S2, S5, S1),
// (S13, S5, S1), (S5, S1) and (S3, S2, S1, S1).
inline f2 a21(I csno) { return sm::coefficient<2>(csno, {2, 1}); }
inline f3 a211(I csno) { return sm::coefficient<3>(csno, {2, 1, 1}); }
inline f2 a31(I csno) { return sm::coefficient<2>(csno, {3, 1}); }
inline f2 a32(I csno) { return sm::coefficient<2>(csno, {3, 2}); }
inline f3 a251(I csno) { return sm::coefficient<3>(csno, {2, 5, 1}); }
inline f3 a1351(I csno) { return sm::coefficient<3>(csno, {13, 5, 1}); }
inline f2 a51(I csno) { return sm::coefficient<2>(csno, {5, 1}); }
inline f4 a3211(I csno) { return sm::coefficient<4>(csno, {3, 2, 1, 1}); }

// Components over (S3, S1), (S5, S1) and (S2, S5, S1).
inline I c31(I n, I r) { return n + sm::sz(3) * (r - 1); }
inline I c51(I a, I r) { return a + sm::sz(5) * (r - 1); }
inline I c251(I j, I a, I r) { return j + sm::sz(2) * ((a - 1) + sm::sz(5) * (r - 1)); }

// Element n of set 3 as an element of set 2 (a column), and whether it
// stands for element i of set 2 (compared as the map's 8-byte entry).
inline I map1(I n) { return sm::at(1, n); }
inline bool maps_to(I n, I i) { return frame::map(1, n) == static_cast<std::int64_t>(i); }
// Element i of set 2 as an element of set 13.
inline I map14(I i) { return sm::at(14, i); }

// The frame around a body that only builds rows.
template <class Body>
void run(const frame::identity& id, const frame::submatrix_counts& at, frame::submatrix_context& ctx, Body&& body) {
  frame::run_submatrix(id, at, ctx, [&](frame::row_builder& rw, frame::eval&) { body(rw); });
}

}  // namespace voskuv7_dv::trade
