// Settings of the system's own LU path, set from the Command file's KXLU
// statements before the first factorisation.
#pragma once

#include <cstdint>

namespace m_ma50flo {

inline std::int32_t lu_max_search = 32;      // depth of the pivot search
inline float lu_eps_col = 0.05F;             // column filter threshold
inline float lutreataszero = 0.0F;           // magnitudes at or below this count as zero
inline std::int32_t lu_max_col_dense = 40000;  // entries above which a column is dense
inline float lu_reuse_u = -1.0F;             // threshold for reusing pivots (below 0: that of the analysis)
inline bool kxluoptimize = false;            // search for the best settings instead of simulating

}  // namespace m_ma50flo
