// Factorisation by blocks: new values for the entries of an analysed
// pattern are put into the permuted structure in place, and the diagonal
// blocks are factorised one after the other (a triangular block needs no
// work). Every block's factors follow the previous block's behind the
// permuted matrix in the same arrays.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "solver/base/one_based.h"
#include "solver/lu/lu_dumps.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma48_internal.h"
#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;
using i64 = std::int64_t;

void Ma48bWork::error(const std::string& line1, const std::string& line2) {
  const i32 lp = ICNTL[3] >= 1 ? ICNTL[1] : 0;
  if (lp <= 0) return;
  lu_unit_line(lp, line1.c_str());
  if (!line2.empty()) lu_unit_line(lp, line2.c_str());
}

void Ma48bWork::storage_error() {
  error(" Error return from MA48B/BD because LA is" + lu_fmt_int(LA, 10),
        " and must be at least" + lu_fmt_int(INFO[4], 10));
}

bool Ma48bWork::check_arguments() {
  const std::string head = " Error return from MA48B/BD because ";
  if (M < 1 || N < 1) {
    INFO[1] = -1;
    error(head + "M =" + lu_fmt_int(M, 10) + " and N =" + lu_fmt_int(N, 10));
    return false;
  }
  if (NE < 1) {
    INFO[1] = -2;
    error(head + "NE =" + lu_fmt_int(NE, 10));
    return false;
  }
  if (LA < 2 * NE) {
    INFO[1] = -3;
    INFO[4] = 2 * NE;
    storage_error();
    return false;
  }
  if (JOB < 1 || JOB > 3) {
    INFO[1] = -6;
    error(head + "JOB = " + lu_fmt_int(JOB, 10));
    return false;
  }
  return true;
}

Ma48bWork::Result Ma48bWork::run() {
  const ma48_keep_offsets o(M, N);
  INFO[1] = 0;
  for (int k = 0; k < 4; ++k) cntl5[k] = CNTL[k + 1];
  icntl5[0] = ICNTL[1];
  icntl5[1] = ICNTL[2];
  icntl5[2] = 0;
  icntl5[3] = ICNTL[4];
  icntl5[4] = ICNTL[5];
  icntl5[5] = 0;
  icntl5[6] = 0;
  const i32 NB = KEEP[o.kblock + 3];
  const i32 MP = ICNTL[2];
  if (MP > 0 && ICNTL[3] >= 3) {
    ma48b_entry_dump(MP, ICNTL[3], M, N, NE, JOB, LA, CNTL.data(), ICNTL.data(), A().data(), IRN().data(), JCN.data(),
                     KEEP.data());
  }
  INFO[4] = NE;
  INFO[5] = 0;
  INFO[6] = 0;
  RINFO = 0.0f;
  const float TOL = std::max(CNTL[4], 0.0f);
  rt::one_based<float> a = A();
  // Values into the permuted structure (a hook may have them ready).
  const bool values_put = hooks && hooks->put_values(*this);
  if (values_put) {
    // nothing more to move
  } else if (JCN[1] > 0) {
    // The copy and its source do not overlap: one block move.
    std::memcpy(&a[NE + 1], &a[1], static_cast<std::size_t>(NE) * sizeof(float));
    // The stores scatter over the whole permuted structure: their lines are
    // asked for well ahead so that the stores do not wait for them in turn.
    constexpr i32 ahead = 32;
    const i32 last = NE - ahead;
    i32 k = 1;
    for (; k <= last; ++k) {
      __builtin_prefetch(&a[JCN[k + ahead]], 1);
      a[JCN[k]] = a[NE + k];
    }
    for (; k <= NE; ++k) a[JCN[k]] = a[NE + k];
  } else {
    for (i32 k = 1; k <= NE; ++k) {
      a[NE + k] = a[k];
      a[k] = 0.0f;
    }
    a[-JCN[1]] = a[NE + 1];
    for (i32 k = 2; k <= NE; ++k) a[JCN[k]] += a[NE + k];
  }
  if (hooks && hooks->before_blocks(*this)) return Result::closed;
  ngma48b1.totnzludiag = 0;
  ngma48b1.maxnzludiag = 0;
  ngma48b1.maxnzludiagblocknumber = -1;
  std::vector<i32> iqb;
  try {
    iqb.assign(static_cast<std::size_t>(N), 0);
  } catch (const std::bad_alloc&) {
    lu_terminal(" %% Problem allocating IQB in MA48B. Must stop");
    lu_error_stop("MA48B", "E-Allocation of IQB failed", 24200);
  }
  i32 KK = 0, J2 = 0;
  const i32 ptro_end = KEEP[o.iptro + N + 1];
  for (i32 JB = 1; JB <= NB; ++JB) {
    KEEP[o.kblock + 3 * JB] = 0;
    const i32 NC = KEEP[o.nblock + 3 * JB];
    const i32 J1 = J2 + 1;
    J2 += NC;
    if (KEEP[o.mblock + 3 * JB] < 0) {
      bool trisng = false;
      for (i32 j = J1; j <= J2; ++j) {
        KEEP[o.iptrl + j] = 0;
        KEEP[o.iptru + j] = 0;
        if (std::fabs(a[KEEP[o.iptrd + j]]) <= TOL) trisng = true;
      }
      if (!trisng) {
        INFO[5] += NC;
        continue;
      }
      if (JOB == 2) {
        INFO[1] = -7;
        error(" Error return from MA48B/BD with JOB=2 because ", " the matrix is incompatible with expectations");
        return Result::block_failed;
      }
      KEEP[o.mblock + 3 * JB] = NC;
    }
    const i32 NR = NB == 1 ? M : NC;
    const i32 P = KEEP[o.iptrd + J1];
    const i32 NZB = KEEP[o.iptrd + J2 + 1] - P;
    if (ICNTL[8] != 0) icntl5[5] = KEEP[o.kblock + 3 * NB + JB];
    // Make the block local.
    rt::one_based<i32> irn = IRN();
    for (i32 k = P; k < P + NZB; ++k) irn[k] -= J1 - 1;
    KEEP[o.iptrd + J1] = 1;
    for (i32 j = J1 + 1; j <= J2; ++j) KEEP[o.iptrd + j] -= P - 1;
    for (i32 j = J1; j <= J2; ++j) IW[j] = j - J1 + 1;
    // Rows of a rectangular single block beyond its columns keep their order.
    for (i32 j = J2 + 1; j <= NR && NB == 1; ++j) IW[j] = j;
    i32 info5[8] = {};
    float rinfo5 = 0.0f;
    const i32 NP = KEEP[o.mblock + 3 * JB];
    bool gave_up = false;
    if (hooks) {
      gave_up = !hooks->factorise_block(*this, JB, J1, J2, NR, NC, NZB, P, KK, iqb.data(), info5, rinfo5);
    } else {
      const i32 lfact = LA - (ptro_end - 1) - KK;
      ma50b(NR, NC, NZB, JOB, &a[P], &irn[P], &KEEP[o.iptrd + J1], cntl5, icntl5, &IW[J1], iqb.data(), NP, lfact,
            &a[ptro_end + KK], &irn[ptro_end + KK], &KEEP[o.iptrl + J1], &KEEP[o.iptru + J1], W.data(), &IW[M + 1],
            info5 + 1, rinfo5);
    }
    a = A();
    irn = IRN();
    if (!gave_up && info5[1] >= 0) {
      const i32 mf = info5[7];
      const i64 here = static_cast<i64>(KEEP[o.iptrl + J2]) - 2 + static_cast<i64>(mf) * mf;
      const i32 numnzluhere = static_cast<i32>(std::min<i64>(here, std::numeric_limits<i32>::max()));
      ngma48b1.totnzludiag += numnzluhere;
      if (numnzluhere > ngma48b1.maxnzludiag) {
        ngma48b1.maxnzludiag = numnzluhere;
        ngma48b1.maxnzludiagblocknumber = JB;
        ngma48b1.nzbeforelargestnzlu = NZB;
      }
      if (hooks) hooks->block_statistics(*this, JB, NR, NZB, mf, numnzluhere);
    }
    // Restore the block's global numbering whatever happened.
    for (i32 j = J1 + 1; j <= J2; ++j) KEEP[o.iptrd + j] += P - 1;
    KEEP[o.iptrd + J1] = P;
    for (i32 k = P; k < P + NZB; ++k) irn[k] += J1 - 1;
    if (gave_up) return Result::closed;
    const i32 r = info5[1];
    if (r == -6) {
      INFO[1] = -6;
      error(" Error return from MA48B/BD with JOB greater than 1", " and entries dropped during previous factorization");
      return Result::block_failed;
    }
    if (r < -7) {
      INFO[1] = -7;
      error(" Error return from MA48B/BD with JOB=2 because ", " the matrix is incompatible with expectations");
      return Result::block_failed;
    }
    if (r == -3) {
      INFO[1] = -3;
      KK = 0;
      INFO[4] += info5[4];
    } else if (INFO[1] == -3) {
      KK = 0;
      INFO[4] += info5[4];
    } else {
      INFO[4] = std::max<i32>(INFO[4], static_cast<i32>(std::min<i64>(
                                           static_cast<i64>(ptro_end) - 1 + KK + info5[4], std::numeric_limits<i32>::max())));
      KEEP[o.kblock + 3 * JB] = KK + 1;
      KK += static_cast<i32>(ma48_block_reach(KEEP[o.iptrl + J2], info5[7], NR, NC, NP));
      if (r == 1) INFO[1] = 2;
    }
    RINFO += rinfo5;
    INFO[5] += info5[5];
    INFO[6] += info5[6];
  }
  INFO[4] = std::max(INFO[4], 2 * NE);
  KEEP[o.kblock + 3] = NB;
  if (INFO[1] == -3) {
    storage_error();
  } else if (MP > 0 && ICNTL[3] >= 3) {
    ma48b_exit_dump(MP, ICNTL[3], M, N, JOB, ICNTL.data(), INFO.data(), RINFO, A().data(), IRN().data(), KEEP.data());
  }
  return Result::done;
}

// ma48b: factorise with the analysis in KEEP/IRN/JCN and new values in
// A(1:NE). JOB 1 after an analysis, 2 to reuse the pivots, 3 to choose them
// again within the old pattern.
void ma48b(i32 M, i32 N, i32 NE, i32 JOB, i32 LA, float* A, i32* IRN, const i32* JCN, i32* KEEP,
           const float* CNTL, const i32* ICNTL, float* W, i32* IW, i32* INFO, float& RINFO) {
  Ma48bWork w(M, N, NE, JOB, LA, JCN, KEEP, CNTL, ICNTL, W, IW, INFO, RINFO);
  w.a_base = rt::one_based<float>(A);
  w.irn_base = rt::one_based<i32>(IRN);
  if (!w.check_arguments()) return;
  w.run();
}
