/*
 * Prints the closing figures of a factorisation: least array sizes, CPU and elapsed time and, with
 * debug switch 2, the block figures. ngsim_lu_statistics picks one of two block reports by kernel.
 * The one for the older kernels recomputes the block ends and nonzero counts from ikeep1 and stops
 * if they disagree with the kernel's own totals, while the other prints figures already gathered
 * in globals and info. Both must therefore run after the factorisation and before its tables are
 * reused. The table comparing the alternatives is printed separately from values handed in by the
 * caller.
 */
#include "solver/steps/step_lu_statistics.h"

#include <string>
#include <string_view>

#include "solver/base/dates.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/lu/ma28_path.h"
#include "solver/lu/sparse_lu.h"
#include "solver/print/prcmp.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
constexpr std::string_view kStepLuStatisticsRoutine = "NGSIM";
using m_str::str_from_int;

using step_common::debug_on;
using step_common::debug_positive;
using step_common::say;
using step_common::stop;

// Older kernels: the block ends are the rows whose row-permutation entry is
// not positive; the last block always ends at the last row.
void older_kernel_blocks(i32 totrow, rt::text_ref errmes) {
  auto& keep = fvinc5::ikeep1;
  auto& ends = fvinc5::iww;
  // Checked before any indexing: up to totrow block ends are written and keep is read up to 2 *
  // totrow. The 2LL makes that product 64-bit, so it can't overflow.
  if (ends.size() < totrow || keep.size() < 2LL * totrow) stop(kStepLuStatisticsRoutine, "numd is not equal nd", errmes);
  i32 nd = 0;
  for (i32 i = 1; i <= totrow - 1; ++i)
    if (keep(totrow + i) <= 0) ends(++nd) = i;
  // The loop stops one row short, so the last row is added exactly once whatever its entry holds.
  // With three rows and non-positive entries for rows 1 and 2, the ends are 1, 2, 3 and nd is 3.
  ends(++nd) = totrow;
  // The count derived here must match the number of blocks found by the analysis; otherwise all
  // figures per block below would be wrong.
  if (nd != mc23b.NUM) stop(kStepLuStatisticsRoutine, "numd is not equal nd", errmes);
  if (debug_on(102)) {
    say(" Diagonal blocks end at rows: ");
    prcmp(0, static_cast<i32>(ends.size()), ends, nd, 0, 78, errmes);
  }
  const auto& d = ngma28a;
  say("[Information about diagonal and off-diagonal blocks.] ----");
  kx_output::kx_to_out_5('t', 0, " (Largest diagonal block is of order ", str_from_int(d.maxdiagnumrows),
                         ". It has ", str_from_int(d.maxdiagnumnz), " nonzeros before LU decomp.)");
  kx_output::kx_to_out_3('t', 0, "   [This is diagonal block number ", str_from_int(d.maxdiagblocknumber), ".]");
  kx_output::kx_to_out_3('t', 0, " (Total number of entries before LU in all diagonal blocks is ",
                         str_from_int(d.totdiagnumnz), ".)");
  // The factors start at position IDISP[0], and the off-diagonal entries fill the places before
  // it, hence the minus one.
  kx_output::kx_to_out_3('t', 0, " (Total number of entries in all off-diagonal blocks is ",
                         str_from_int(ma28g.IDISP[0] - 1), ".)");
  // The first totrow entries of keep are row lengths within the factors. Together they must fill
  // positions IDISP[0] to IDISP[1] exactly: three rows of length 1 agree with 3 and 5, as 5 - 3 +
  // 1 = 3. The sum is 64-bit so that damaged lengths can't overflow it.
  std::int64_t total = 0;
  for (i32 i = 1; i <= totrow; ++i) total += keep(i);
  if (total != static_cast<std::int64_t>(ma28g.IDISP[1]) - ma28g.IDISP[0] + 1)
    stop(kStepLuStatisticsRoutine, "E-TOTNZDIAG,IDISP problem", errmes);
  kx_output::kx_to_out_3('t', 0, " (Total number of nonzeros in diag blocks after LU decomp is ",
                         str_from_int(static_cast<i32>(total)), ".)");
  auto& b = ngma48b1;
  // These results go to a global and outlast the call, so they are reset first. The block number
  // stays -1 if no block has a positive count.
  b.maxnzludiag = 0;
  b.maxnzludiagblocknumber = -1;
  i32 first = 1;
  for (i32 k = 1; k <= nd; ++k) {
    i32 sum = 0;
    for (i32 i = first; i <= ends(k); ++i) sum += keep(i);
    // Strictly greater, so among blocks of equal count the first one is reported.
    if (sum > b.maxnzludiag) {
      b.maxnzludiag = sum;
      b.maxnzludiagblocknumber = k;
    }
    first = ends(k) + 1;
  }
  kx_output::kx_to_out_5('t', 0, " (Largest number of nonzeros in diagonal block after LU is ",
                         str_from_int(b.maxnzludiag), R"(.)\\n   [This is diagonal block number )",
                         str_from_int(b.maxnzludiagblocknumber), ".]");
  say("[End of info about diagonal and off-diagonal blocks.] ----");
}

// Computes nothing itself, so the globals have to be filled by the factorisation beforehand. The
// figures from info are printed only with nd48a, because they describe the blocks found by a new
// analysis.
void by_blocks_kernel_blocks(bool nd48a, const i32* info) {
  const auto& a1 = ngma48a1;
  const auto& a2 = ngma48a2;
  const auto& b = ngma48b1;
  say("[Information about diagonal and off-diagonal blocks.] ----");
  if (nd48a)
    kx_output::kx_to_out_5('t', 0, " (Largest non-triangular diag block is of order ", str_from_int(info[6]),
                           R"(.)\\n (Sum of orders of all non-triangular diag blocks is )", str_from_int(info[7]),
                           ".)");
  kx_output::kx_to_out_3('t', 0, " (Largest number of nonzeros in non-triang block before LU is ",
                         str_from_int(a1.maxnzbeforediag), ".)");
  kx_output::kx_to_out_5('t', 0, "   [This is diagonal block number ", str_from_int(a1.maxnzbeforediagblocknumber),
                         ". It has ", str_from_int(a1.maxnzbeforediagblocksize), " rows.]");
  if (nd48a)
    kx_output::kx_to_out_3('t', 0, " (Total number of entries before LU in all non-triang diag blocks is ",
                           str_from_int(info[8]), ".)");
  kx_output::kx_to_out_5('t', 0, " (Largest number of nonzeros in non-triang block after LU is ",
                         str_from_int(b.maxnzludiag), R"(.)\\n   [This is diagonal block number )",
                         str_from_int(b.maxnzludiagblocknumber), ".]");
  kx_output::kx_to_out_5('t', 0, "    [This block had ", str_from_int(b.nzbeforelargestnzlu),
                         R"( nonzeros before LU decomp.]\\n (Total number of nonzeros in LU decomp of all non-triang diag blocks is )",
                         str_from_int(b.totnzludiag), ".)");
  kx_output::kx_to_out_5('t', 0, " (Are ", str_from_int(a2.totnztriangblocks),
                         R"( nonzeros in triangular digaonal blocks and\\n   )", str_from_int(a2.totnzoffdiagonal),
                         " nonzeros in the off-diagonal blocks.)");
  say("[End of info about diagonal and off-diagonal blocks.] ----");
}

}  // namespace

// minnz and minnz1 are running maxima over the steps: they are only raised here, and only on the
// first branch. The block report comes last and may stop the program, by which time sizes and
// times are already printed.
void ngsim_lu_statistics(bool use48, bool us28a, bool nd48a, bool nd28a, bool modifypivotinfo, bool rcpu,
                         i32 totrow, const i32* info, float xxx1, i32 startyearno1, i32 startdayno1,
                         i32 startsecondsno1, i32& minnz, i32& minnz1, rt::text_ref errmes) {
  // A reused pivot sequence brings no new least size, so info[3] counts only after an analysis or
  // changed pivot information.
  if (use48 && (nd48a || modifypivotinfo)) {
    kx_output::kx_to_out_3('t', 0, " (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is ",
                           str_from_int(info[3]), ".)");
    // With minnz at 0 and info[3] at 77 it becomes 77; a later 50 would leave it there.
    minnz = std::max(minnz, info[3]);
    minnz1 = std::max(minnz1, info[3]);
  } else if (!use48 && nd28a) {
    // IDISP[1] is the last position in use, so this total includes the off-diagonal entries stored
    // ahead of the factors.
    kx_output::kx_to_out_3('t', 0,
                           R"(\\n (After LU decomposition by MA28A, the total number of\\n   nonzero entries in the left hand side matrix is )",
                           str_from_int(ma28g.IDISP[1]), ".)");
  }
  float now = 0.0F;
  kxcpu(now, errmes);
  if (rcpu) {
    // xxx1 is the CPU reading taken when the decomposition began, so the difference is the time
    // spent since.
    kx_output::kx_to_out_3('t', 0, " [CPU time for LU decomposition is ", m_str::str_from_re(now - xxx1, "F12.2"),
                           " seconds.]");
    kxrelaps(" Elapsed time for LU decomposition is:", " ", " ", " ", startyearno1, startdayno1, startsecondsno1,
             errmes);
  }
  if (debug_positive(2)) {
    // Tested first, so the report for the older kernels wins if both flags are set; with neither
    // set no blocks are reported.
    if (us28a) {
      older_kernel_blocks(totrow, errmes);
    } else if (use48) {
      by_blocks_kernel_blocks(nd48a, info);
    }
  }
}

// The position in the array decides the heading and the wording, so the caller must fill it in
// pass order.
void print_lu_alternatives(const std::array<lu_alternative, 6>& passes) {
  static constexpr std::array<std::string_view, 6> heads = {
      R"(\\n CPU for LU decomp of LHS using MA48 was )",
      R"(\\n CPU for LU decomp of transpose of LHS using MA48 was )",
      R"(\\n CPU for LU decomp of LHS using MA28 was )",
      R"(\\n CPU for LU decomp of transpose of LHS using MA28 was )",
      R"(\\n CPU for LU decomp via MA48 and Markowitz pivots was )",
      R"(\\n CPU for LU decomp of transpose via MA48 and Markowitz was )",
  };
  for (std::size_t p = 0; p < passes.size(); ++p) {
    const lu_alternative& a = passes[p];
    // Indices 2 and 3 are the MA28 passes. Their MMNZ1 and MMNZ2 are equal and share one figure,
    // whereas for the other passes MMNZ and MMNZ1 do.
    const bool older = p == 2 || p == 3;
    std::string line = std::string(heads[p]) + std::string(m_str::str_from_re(a.cpu, "F12.2").view());
    if (older) {
      line += R"( seconds,\\n  Min value of MMNZ1=MMNZ2 is )" + std::string(str_from_int(a.minmmnz1).view()) +
              " and min value of MMNZ is " + std::string(str_from_int(a.minmmnz).view()) + ".";
    } else {
      line += R"( seconds,\\n  Min value of MMNZ=MMNZ1 is )" + std::string(str_from_int(a.minmmnz).view()) +
              " and min value of MMNZ2 is " + std::string(str_from_int(a.minmmnz2).view()) + ".";
    }
    say(line);
  }
}
