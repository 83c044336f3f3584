/*
 * Turns shocks into right-hand sides by adding up sparse matrix columns, each multiplied by its
 * shock. The last function drives the other two: it fills the shared `shock` array for one
 * solution, then sums the columns, with the component-list routine when there are no subtotals and
 * the `shenv` mask routine when there are. Both routines zero their target before adding and take
 * shocks in column order, so `shock`, the lists and `colptr` must agree on that order. The array
 * is refilled between solutions, which is why each solution's columns are formed before the next
 * one's shocks are prepared.
 */
#include "solver/steps/step_rhs.h"

#include <cstdint>
#include <span>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/components/opptr.h"
#include "solver/print/column_output.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/cplog1.h"
#include "solver/steps/shock_steps.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;

using step_common::stop_may_return;
using step_common::switch_on;

// A run of `n` elements of an array, starting at its element `first`.
template <class T>
rt::farray_view<T, 1> part(rt::farray_view<T, 1> a, i32 first, i32 n) {
  // For an empty run, `a(first)` is not evaluated, because an empty last column can have `first`
  // one past the final element.
  return rt::farray_view<T, 1>(n > 0 ? &a(first) : a.data(), n > 0 ? n : 0);
}

// Writes the two-integer record that goes ahead of a column's data. Variables and components count
// from 1, so the pair 0, 0 is free to announce the total column.
void write_pair(i32 unit, i32 v, i32 j, rt::text_ref errmes) {
  const rt::io_status st = rt::write_record(unit, {rt::as_record_bytes(v), rt::as_record_bytes(j)});
  if (!st.ok()) {
    errmes = "E-Error writing a right-hand-side column";
    termination::error_stop("ZBCIRH", errmes.view(), termination::write_err_id, st.code, unit);
    termination::error_stop("ZBCIRH", errmes.view(), termination::user_err_id);
  }
}

}  // namespace

// Walks the variables with two running offsets: `full` counts the matrix columns before variable
// v, and `nshuse` the shocks used before it. Example: with `vectle` 3, 2 and `shockc` 1, 2,
// variable 2 starts at `full` 3 and `nshuse` 1, so its second component, at position 2 in the
// shocked list, uses column 5 and shock(3). On a normal finish `nshuse` is the sum of `shockc`,
// and `numrhs` the number of individual columns written, not counting the total.
void zbcirh(i32 nvar, i32 /*mmtvec*/, rt::farray_view<i32, 1> vectle, i32 nequat, rt::farray_view<i32, 1> shockc,
            i32 tshlis, i32 mmaxli, rt::farray_view<i32, 1> shockl, i32 /*mmaxsh*/, rt::farray_view<float, 1> shock,
            bool anytot, bool anyivc, bool shinic, rt::farray_view<i32, 1> iexcom, i32 tiexli,
            rt::farray_view<i32, 1> iexlis, i32 /*llicn*/, rt::farray_view<float, 1> a, i32 /*llirn*/,
            rt::farray_view<i32, 1> irn, i32 /*dcolp*/, rt::farray_view<i32, 1> colptr, bool tconrh, i32 rhsuni,
            i32 mmrlr, i32 mmrli, bool isup16, i32 /*mmtend*/, rt::farray_view<float, 1> sbtcol, i32& nshuse,
            i32 mmaxle, rt::farray_view<i32, 1> nshcol, rt::farray_view<i32, 1> nindiv, i32& numrhs,
            rt::text_ref errmes) {
  static constexpr char kRname[] = "ZBCIRH";
  kx_callinfo::scope ci(kRname);
  numrhs = 0;
  nshuse = 0;
  if (anytot) {
    for (i32 r = 1; r <= nequat; ++r) sbtcol(r) = 0.0f;
  }
  i32 full = 0, nlsh = 0, nlie = 0;
  for (i32 v = 1; v <= nvar; ++v) {
    const i32 ncomp = vectle(v);
    const bool individual = anyivc && iexcom(v) > 0;
    // The work arrays need one place per component, but just for variables whose lists are
    // expanded; a larger variable with no shocks and no individual columns passes.
    if ((shockc(v) > 0 || individual) && (ncomp > mmaxle || ncomp > nshcol.size() || ncomp > nindiv.size())) {
      return stop_may_return(kRname, errmes, "E-MMAXLE too small", termination::prog_err_id);
    }
    // The individual-column list is walked for every variable that has
    // entries in it, so that its position stays in step with the variables.
    if (individual) cntpos(ncomp, iexcom(v), mmaxli, tiexli, iexlis, nlie, nindiv, errmes);
    if (shockc(v) > 0) {
      cntpos(ncomp, shockc(v), mmaxli, tshlis, shockl, nlsh, nshcol, errmes);
      for (i32 j = 1; j <= ncomp; ++j) {
        const i32 p = nshcol(j);
        if (p == 0) continue;
        const float sh = shock(nshuse + p);
        const i32 c = full + j;
        const i32 first = colptr(c), last = colptr(c + 1) - 1;
        for (i32 k = first; k <= last; ++k) {
          // Scaling changes the matrix itself, so a second call on the same `a` would scale it
          // twice. The driver below passes `shinic` false because it reuses the coefficients for
          // several solutions.
          if (shinic) {
            a(k) = a(k) * sh;
            if (anytot) sbtcol(irn(k)) = sbtcol(irn(k)) + a(k);
          } else if (anytot) {
            sbtcol(irn(k)) = sbtcol(irn(k)) + sh * a(k);
          }
        }
        // The values written are those now in `a`: already multiplied by the shock under `shinic`,
        // otherwise the plain coefficients.
        if (individual && nindiv(j) > 0) {
          const i32 kk = last - first + 1;
          write_pair(rhsuni, v, j, errmes);
          wr1r1(rhsuni, kk, std::span<const float>(part(a, first, kk).data(), kk), 1, kk, mmrlr, errmes);
          wr1i1(rhsuni, kk, std::span<const i32>(part(irn, first, kk).data(), kk), 1, kk, mmrli, errmes);
          ++numrhs;
          if (isup16) {
            kx_output::kx_to_out_6('t', 0, " KVAR = ", m_str::str_from_int(v), " J = ", m_str::str_from_int(j),
                                   ",   KK = ", m_str::str_from_int(kk));
            kxtoar('t', 0, kk, part(a, first, kk), 1, kk, 1, errmes);
            kxtoai('t', 0, kk, part(irn, first, kk), 1, kk, 1, errmes);
          }
        }
      }
    }
    // Both offsets advance for unshocked variables too; skipping one would shift the columns of
    // every later variable.
    nshuse += shockc(v);
    full += ncomp;
  }
  if (anytot && tconrh) {
    write_pair(rhsuni, 0, 0, errmes);
    wr1r1(rhsuni, nequat, std::span<const float>(sbtcol.data(), nequat), 1, nequat, mmrlr, errmes);
  }
}

// Adds up the columns selected by one mask column of `shenv`. Row numbers come from `eqrow`, and
// entries in the same row accumulate.
void ngstrh(i32 mmshk, rt::farray_view<float, 1> shock, i32 /*mmnrow*/, i32 totrow, i32 /*mmncol*/, i32 totcol,
            i32 /*mbncol*/, i32 mmsbt, i32 nsubto, i32 ksubto, rt::farray_view<char, 2> shenv, i32 dmstsl,
            i32 /*nmstsl*/, i32 kmstsl, i32 /*mmnz*/, rt::farray_view<i32, 1> eqrow, i32 /*mmnz1*/,
            rt::farray_view<float, 1> eqcoef, rt::farray_view<i32, 1> colptr, rt::farray_view<float, 2> cumcol,
            rt::farray_view<float, 3> mstsol, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGSTRH";
  kx_callinfo::scope ci(kRname);
  // Column 1 is the whole shock, so `nsubto` subtotals allow `ksubto` up to `nsubto` + 1.
  if (ksubto < 1 || ksubto > nsubto + 1 || ksubto > mmsbt + 1 || kmstsl < 1 || kmstsl > dmstsl) {
    return stop_may_return(kRname, errmes, "E-KSUBTO/KMSTSL problem", termination::prog_err_id);
  }
  auto target = [&](i32 r) -> float& { return kmstsl == 1 ? cumcol(r, ksubto) : mstsol(r, ksubto, kmstsl); };
  for (i32 r = 1; r <= totrow; ++r) target(r) = 0.0f;
  i32 i = 0;
  for (i32 j = 1; j <= totcol; ++j) {
    if (shenv(j, 1) != 's') continue;
    // The shock index counts each column marked in the first mask, before the subtotal's own mask
    // is tested. If columns 1, 3 and 4 are shocked and the subtotal holds just column 3, that
    // column still takes shock(2).
    ++i;
    if (shenv(j, ksubto) != 's') continue;
    if (i > mmshk)
      return stop_may_return(kRname, errmes, "E-More shocked columns than shocks", termination::prog_err_id);
    const float sh = shock(i);
    for (i32 k = colptr(j); k < colptr(j + 1); ++k) target(eqrow(k)) = target(eqrow(k)) + sh * eqcoef(k);
  }
}

// Each solution goes through the same sequence: rewind, read the totals, reduce them to this
// step's shocks, sum the columns.
void ngsim1(bool lhrhdn, bool rustp1, i32 kstep, i32 kstepa, i32 kmstsl, i32 nmstsl, i32 dmstsl,
            rt::farray_view<i32, 1> mstsl, i32 nstep, i32 ksint, i32 nsint, i32 numcvc, rt::farray_view<char, 1> cvctp,
            rt::text_array_view cvcnam, std::string_view method, rt::farray_view<i32, 1> cvcncp, i32 swkun, i32 axtun,
            i32 mmshk, i32 mmcomp, char newtan, i32 /*newtcn*/, bool autacc, double sidone, double silen, i32 mmdebg,
            rt::farray_view<i32, 1> debg, i32 mmnz, i32 mmnz1, i32 mmncol, i32 mbncol, i32 totcol, i32 mmnrow,
            i32 totrow, rt::farray_view<float, 1> eqcoef, rt::farray_view<i32, 1> eqrow,
            rt::farray_view<i32, 1> colptr, i32 mmlist, i32 tshock, rt::farray_view<float, 1> shock,
            rt::farray_view<i32, 1> shcomp, i32 tshlst, rt::farray_view<i32, 1> shlst, rt::farray_view<float, 2> cumcol,
            rt::farray_view<float, 3> mstsol, i32 mmsbt, i32 nsubto, i32 /*sbtun*/,
            rt::farray_view<i32, 1> /*sbcomp*/, rt::farray_view<i32, 1> /*sblist*/, std::string_view /*sbtdes*/,
            rt::farray_view<char, 2> shenv, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGSIM1";
  kx_callinfo::scope ci(kRname);
  if (switch_on(debg, 135)) {
    kx_output::kx_to_out_1('t', 0, "Calling NGSIM1. C/R to continue");
    rt::ftext<80> answer;
    kxincs(answer.ref(), errmes);
  }
  rt::farray<i32, 1> nshcol, nindiv;
  alloc_protocol::allocate_or_stop(kRname, nshcol, mmcomp, errmes);
  alloc_protocol::allocate_or_stop(kRname, nindiv, mmcomp, errmes);
  const std::string_view header = cplog1.cpdoac ? "SHCI" : "SHOC";

  // The shock totals of the simulation, read afresh from the work file.
  auto read_totals = [&]() {
    rt::ftext<4> found;
    posfil(swkun, header, found.ref(), errmes);
    rt::ftext<4> fill;
    i32 total = 0;
    r1r1bd(swkun, mmshk, "MMSHK", std::span<float>(shock.data(), static_cast<std::size_t>(shock.size())), 1, total,
           "    ", fill.ref(), errmes);
    // A count that differs from `tshock` means the file and the component lists describe different
    // shocks, and the indexing by position would no longer hold.
    if (total != tshock) stop_may_return(kRname, errmes, "E-TSHOCK problem", termination::prog_err_id);
  };
  auto partition = [&](i32 steps, i32 m) {
    ngpshk(axtun, kstep, kstepa, steps, ksint, nsint, numcvc, shcomp, cvctp, mmshk, tshock, shock, nmstsl, mstsl, m,
           method, cvcnam, autacc, sidone, silen, mmdebg, debg, errmes);
  };
  // The right-hand sides of solution m: column 1 alone, or the cumulative
  // column and one per subtotal.
  auto columns = [&](i32 m) {
    // With no subtotals one call fills the first column. With two subtotals, the other branch runs
    // k = 1 to 3, the total first.
    if (nsubto < 1) {
      rt::farray_view<float, 1> target = m == 1 ? rt::farray_view<float, 1>(&cumcol(1, 1), cumcol.extent(1))
                                                : rt::farray_view<float, 1>(&mstsol(1, 1, m), mstsol.extent(1));
      i32 nshuse = 0, numrhs = 0;
      zbcirh(numcvc, numcvc, cvcncp, totrow, shcomp, tshlst, mmlist, shlst, mmshk, shock, true, false, false, shcomp,
             0, shlst, mmnz1, eqcoef, mmnz, eqrow, mmncol + 1, colptr, false, 0, 0, 0, false, mmnrow, target, nshuse,
             mmcomp, nshcol, nindiv, numrhs, errmes);
    } else {
      for (i32 k = 1; k <= nsubto + 1; ++k) {
        ngstrh(mmshk, shock, mmnrow, totrow, mmncol, totcol, mbncol, mmsbt, nsubto, k, shenv, dmstsl, nmstsl, m, mmnz,
               eqrow, mmnz1, eqcoef, colptr, cumcol, mstsol, errmes);
      }
    }
  };

  const bool first_of_first = kstepa == 1 && kmstsl == 1;
  // With `lhrhdn` set, the work is repeated just when `rustp1` is set and this is the first step
  // of solution 1; otherwise neither block runs.
  const bool current = !lhrhdn || (rustp1 && first_of_first);
  // Whenever this holds, `current` holds too, so the block above has already filled `shock` when
  // the loop over the other solutions starts.
  const bool others = first_of_first && nmstsl > 1 && (!lhrhdn || rustp1);
  if (current) {
    kxrew(swkun, errmes);
    read_totals();
    switch (newtan) {
      case 'u':
        partition(nstep, kmstsl);
        break;
      case 'c':
        partition(nstep, kmstsl);
        // The unit shock is added after the partition, so it is not divided along with the
        // ordinary shocks.
        ngnwsh("add", numcvc, cvcnam, shcomp, mmshk, tshock, shock, errmes);
        break;
      case 'n':
        // The totals just read are not partitioned here.
        ngnwsh("only", numcvc, cvcnam, shcomp, mmshk, tshock, shock, errmes);
        break;
      default:
        break;
    }
    columns(1);  // the current solution's columns always go to cumcol
  }
  if (others) {
    // Solution m uses its own step count mstsl(m), where the current solution used `nstep`.
    for (i32 m = 2; m <= std::min(nmstsl, 3); ++m) {
      kxrew(swkun, errmes);
      if (newtan == 'c')
        return stop_may_return(kRname, errmes, "E-NEWTAN should not be c here", termination::prog_err_id);
      // For "n" nothing is read again: the Newton shock left in `shock` by the block above serves
      // these solutions as well.
      if (newtan == 'u') {
        read_totals();
        partition(mstsl(m), m);
      }
      columns(m);
    }
  }
}
