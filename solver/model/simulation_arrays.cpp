// The simulation's arrays of module fvinc5: allocation, freeing, and the
// parking of the MSTSOL, SOL1 (with LSTSOL), MV, FGA and simulation
// families on their work files.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "solver/base/termination.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/one_dim_records.h"
#include "solver/model/solution_method.h"
#include "solver/print/column_output.h"
#include "solver/runctl/kxclose.h"
#include "solver/base/named_settings.h"

namespace fvinc5 {

namespace {

namespace ap = alloc_protocol;

// Allocates an array of any rank; every extent below 0 counts as 0. The
// array must be unallocated (else 24200, status 5014, like memory that
// cannot be had).
template <class T, int R, class... N>
void make(std::string_view routine, rt::farray<T, R>& a, rt::text_ref errmes, N... extents) {
  static_assert(sizeof...(N) == R);
  // Freeing first is the caller's job: the all_ routines that resize call free_family or
  // free_if_allocated before they come here, the others stop on a second call.
  if (a.allocated()) ap::allocation_failed(routine, errmes);
  std::int64_t count = 1;
  for (const std::int64_t e : {static_cast<std::int64_t>(extents)...}) {
    const std::int64_t n = std::max<std::int64_t>(e, 0);
    // Divides instead of multiplying, so the test itself cannot overflow; it keeps count * n *
    // sizeof(T) within 64 bits. An extent of 0 skips the division and makes the whole count 0.
    if (n != 0 && count > std::numeric_limits<std::int64_t>::max() / static_cast<std::int64_t>(sizeof(T)) / n) {
      ap::allocation_failed(routine, errmes);
    }
    count *= n;
  }
  // Asked with the size in bytes before any memory is taken. With mmsbt = 1 and dmstsl = 3,
  // all_mstsol(10) asks for 10 * 2 * 3 floats, 240 bytes.
  if (ap::refused(count * static_cast<std::int64_t>(sizeof(T)))) ap::allocation_failed(routine, errmes);
  try {
    a.allocate(std::max<std::int64_t>(static_cast<std::int64_t>(extents), 0)...);
  } catch (const std::bad_alloc&) {
    ap::allocation_failed(routine, errmes);
  } catch (const std::length_error&) {
    ap::allocation_failed(routine, errmes);
  }
}

// The strict form of freeing: an unallocated array is reported through deallocation_failed,
// whereas free_if_allocated passes over it.
template <class T, int R>
void free_one(std::string_view routine, rt::farray<T, R>& a, rt::text_ref errmes) {
  if (!a.allocated()) ap::deallocation_failed(routine, errmes);
  a.deallocate();
}

// A whole family: nothing when its first array is unallocated; once it is
// allocated, every other array must be too.
template <class First, class... Rest>
void free_family(std::string_view routine, rt::text_ref errmes, First& first, Rest&... rest) {
  // The first array alone decides whether the family exists, so the order of arguments matters. If
  // mvsint was freed separately, dallmv frees the four real arrays ahead of it and then stops at
  // mvsint.
  if (!first.allocated()) return;
  first.deallocate();
  (free_one(routine, rest, errmes), ...);
}

// Takes arrays of mixed type and rank and skips the unallocated ones, so calling it twice does no
// harm.
template <class... A>
void free_if_allocated(A&... arrays) {
  ((arrays.allocated() ? arrays.deallocate() : void()), ...);
}

// Stops the run with the internal program error status; callers rely on it not returning.
[[noreturn]] void simulation_arrays_internal(std::string_view routine, rt::text_ref errmes, std::string_view message) {
  model_stops::stop(routine, errmes, message, termination::prog_err_id);
}

std::int32_t setting(std::string_view key, rt::text_ref errmes) {
  std::int32_t v = 0;
  kxbnf1(key, v, errmes);
  return v;
}

// Runs of one array on a work file: reals, integers and 1-character flags.
void put_reals(std::int32_t unit, const rt::farray<float, 1>& a, std::int32_t n, rt::text_ref errmes) {
  // The size of the array is passed as its dimension and n as the count to write, so only the
  // first n elements reach the file.
  wr1r1(unit, static_cast<std::int32_t>(a.size()), a.data(), 1, n, setting("mmrlr", errmes), errmes);
}
void put_ints(std::int32_t unit, const rt::farray<std::int32_t, 1>& a, std::int32_t n, rt::text_ref errmes) {
  wr1i1(unit, static_cast<std::int32_t>(a.size()), a.data(), 1, n, setting("mmrli", errmes), errmes);
}
// Shows the character array as a.size() texts of length 1 over the same storage, the shape wr1c1
// and rd1c1 are given.
rt::text_array_view chars_of(rt::farray<char, 1>& a) { return {a.data(), 1, a.size()}; }
void put_chars(std::int32_t unit, rt::farray<char, 1>& a, std::int32_t n, rt::text_ref errmes) {
  wr1c1(unit, static_cast<std::int32_t>(a.size()), chars_of(a), 1, n, setting("mmrlch", errmes), errmes);
}
std::int32_t get_reals(std::int32_t unit, rt::farray<float, 1>& a, rt::text_ref errmes) {
  std::int32_t total = 0;
  // The count comes from the file, not from the caller. It is returned so that the caller can
  // compare it with what it expects or take it over as the new total.
  rd1r1(unit, static_cast<std::int32_t>(a.size()), a.data(), 1, total, errmes);
  return total;
}
std::int32_t get_ints(std::int32_t unit, rt::farray<std::int32_t, 1>& a, rt::text_ref errmes) {
  std::int32_t total = 0;
  rd1i1(unit, static_cast<std::int32_t>(a.size()), a.data(), 1, total, errmes);
  return total;
}
std::int32_t get_chars(std::int32_t unit, rt::farray<char, 1>& a, rt::text_ref errmes) {
  std::int32_t total = 0;
  rd1c1(unit, static_cast<std::int32_t>(a.size()), chars_of(a), 1, total, errmes);
  return total;
}

// Pointer at element (1, s, k) of mstsol and at (1, s) of lstsol: one
// column of solutions, first extent long.
float* mstsol_run(std::int32_t s, std::int32_t k) { return &mstsol(1, s, k); }
// The first index runs fastest in storage, so a column of solutions is contiguous and can go to
// the record routines as a plain pointer.
float* lstsol_run(std::int32_t s) { return &lstsol(1, s); }

// Decides whether LSTSOL runs follow SOL1 on the work file. ngwdsol1 and ngarsol1 must be given
// methods with the same answer, or the reader looks for runs that were not written.
bool keeps_last_step(std::string_view method) { return solution_method::two_step(method); }

// The debug listing of the multi-step solutions, in storage order; never
// past the array as it stands (a parked one holds a placeholder).
void list_mstsol(rt::text_ref errmes) {
  // Multiplied in 64 bits and then clamped to the array. With tbcol 4, dmstsl 3 and mmsbt 2 it
  // wants 36 values, but a parked array holds 1 * 3 * 3 = 9, so 9 are listed.
  const std::int64_t want = static_cast<std::int64_t>(tbcol) * dmstsl * (static_cast<std::int64_t>(mmsbt) + 1);
  const auto n = static_cast<std::int32_t>(std::clamp<std::int64_t>(want, 0, mstsol.size()));
  kxtoar('t', 0, static_cast<std::int32_t>(mstsol.size()), rt::farray_view<float, 1>(mstsol.data(), mstsol.size()),
         1, n, 1, errmes);
}

void expect_count(std::string_view routine, std::int32_t got, std::int32_t want, std::string_view message,
                  rt::text_ref errmes) {
  // A difference means that the totals in memory changed after the write or that the runs are
  // being read in another order.
  if (got != want) simulation_arrays_internal(routine, errmes, message);
}

}  // namespace

// ---- Allocation ----------------------------------------------------------------------

void allmnc(std::int32_t n1, rt::text_ref errmes) {
  constexpr std::string_view r = "ALLMNC";
  // The size is kept because ngarsimwk allocates the parked arrays again from mmncol. mmsbt must
  // already have its value, since the second extent of shenv is mmsbt + 1.
  mmncol = n1;
  make(r, colptr, errmes, static_cast<std::int64_t>(n1) + 1);
  make(r, xshock, errmes, n1);
  make(r, xshoc2, errmes, n1);
  make(r, xshoc3, errmes, n1);
  make(r, lhsmap, errmes, n1);
  make(r, env, errmes, n1);
  make(r, bgset1, errmes, n1);
  make(r, sbset1, errmes, n1);
  make(r, cpxnap, errmes, n1);
  make(r, cpshap, errmes, n1);
  make(r, shenv, errmes, n1, static_cast<std::int64_t>(mmsbt) + 1);
  make(r, cpfsol, errmes, n1);
  // Only these four get start values, and they are also the four column arrays whose contents
  // ngwdsimwk writes out. The others are left for their users to fill.
  lhsmap.fill(0);
  cpfsol.fill(0.0f);
  cpxnap.fill(' ');
  cpshap.fill(' ');
}

void allmnr(std::int32_t n1, rt::text_ref errmes) {
  mmnrow = n1;
  // One column for each of the mmsbt + 1 slices, so mmsbt has to be set before the call.
  make("ALLMNR", cumcol, errmes, n1, static_cast<std::int64_t>(mmsbt) + 1);
}

void allbnc(std::int32_t n1, rt::text_ref errmes) {
  // The full column count, from which ngarmstsol, ngarsol1 and ngarsimwk size what they bring
  // back; tbcol is the part in use.
  mbncol = n1;
  make("ALLBNC", endsol, errmes, n1);
  make("ALLBNC", pndsol, errmes, n1);
  endsol.fill(0.0f);
  pndsol.fill(0.0f);
}

void allmli(std::int32_t n1, rt::text_ref errmes) {
  mmlist = n1;
  for (auto* a : {&exlst, &endlst, &shlst, &sblist}) make("ALLMLI", *a, errmes, n1);
}

void allsh(std::int32_t n1, rt::text_ref errmes) {
  mmshk = n1;
  make("ALLSH ", shock, errmes, n1);
}

void allin(std::int32_t n1, rt::text_ref errmes) {
  mmnin = n1;
  make("ALLIN ", innam, errmes, n1);
}

void all_newterr(std::int32_t n1, rt::text_ref errmes) {
  newterr_dim = n1;
  make("ALL_NewtErr", newterr, errmes, n1);
}

void all_levres(std::int32_t n1, rt::text_ref errmes) {
  dlevres = n1;
  make("ALL_LEVRES", levres, errmes, n1);
}

// Records no dimension of its own; ngarsol1 allocates again with mbncol.
void all_sol1(std::int32_t n1, rt::text_ref errmes) {
  make("ALL_SOL1", fulsol, errmes, n1);
  make("ALL_SOL1", cpmsol, errmes, n1);
  fulsol.fill(0.0f);
  cpmsol.fill(0.0f);
}

void all_lstsol(std::int32_t n1, rt::text_ref errmes) {
  dim1_lstsol = n1;
  make("ALL_LSTSOL", lstsol, errmes, n1, static_cast<std::int64_t>(mmsbt) + 1);
  // Filled with a marker instead of zero, so a column that never gets a last-step solution can be
  // told from one whose solution is 0.
  lstsol.fill(kNoLastStep);
}

void all_mstsol(std::int32_t n1, rt::text_ref errmes) {
  dim1_mstsol = n1;
  // mmsbt and dmstsl must be set first. Called with n1 = 1 it makes the placeholder that
  // ngwdmstsol leaves behind.
  make("ALL_MSTSOL", mstsol, errmes, n1, static_cast<std::int64_t>(mmsbt) + 1, dmstsl);
  mstsol.fill(0.0f);
}

void allmv(std::int32_t n1, rt::text_ref errmes) {
  constexpr std::string_view r = "ALLMV ";
  dimmv = n1;
  for (auto* a : {&mvmaxp, &mvmaxc, &mvmeap, &mvmeac}) {
    make(r, *a, errmes, n1);
    a->fill(0.0f);
  }
  make(r, mvsint, errmes, n1);
  make(r, mvxtpc, errmes, n1);
  mvsint.fill(0);
  mvxtpc.fill(' ');
}

void alldatnfga(std::int32_t n1, rt::text_ref errmes) {
  dimdatnfga = n1;
  make("ALLDATNFGA", datnfga, errmes, n1);
}

void allfga(std::int32_t n1, rt::text_ref errmes) {
  dvnfga = n1;
  make("ALLFGA", vnfga, errmes, n1);
}

void all_sim1(std::int32_t n1, rt::text_ref errmes) {
  constexpr std::string_view r = "ALL_SIM1";
  // Frees the old family first, so the routine also serves to resize; the old contents are lost.
  free_family(r, errmes, rhs, itrefy, itrefr, itrfar, itrefaccwarnvalues, itrfdr, iww, ikeep1);
  // The work of the factorisation: 10 entries a row and 7 more.
  const std::int64_t keep = 10 * static_cast<std::int64_t>(std::max(n1, 0)) + 7;
  // Rows up to 214748364 pass, as 10 * 214748364 + 7 is exactly the largest 32-bit integer; one
  // row more stops here, before the narrowing below.
  if (keep > std::numeric_limits<std::int32_t>::max()) ap::allocation_failed(r, errmes);
  dkeep1 = static_cast<std::int32_t>(keep);
  for (auto* a : {&rhs, &itrefy, &itrefr, &itrfar, &itrefaccwarnvalues}) make(r, *a, errmes, n1);
  make(r, itrfdr, errmes, n1);
  // Widened before the multiplication so that 9 * n1 cannot overflow 32 bits; 5 rows give 45
  // entries.
  make(r, iww, errmes, 9 * static_cast<std::int64_t>(n1));
  make(r, ikeep1, errmes, dkeep1);
}

void all_scal(std::int32_t n1, rt::text_ref errmes) {
  // Allows a second call with another size, provided rscal and cscal are either both allocated or
  // both free.
  free_family("ALL_SCAL", errmes, rscal, cscal);
  dscal = n1;
  make("ALL_SCAL", rscal, errmes, n1);
  make("ALL_SCAL", cscal, errmes, n1);
}

void allsrw(std::int32_t n1, rt::text_ref errmes) {
  free_if_allocated(simrw);
  dsimrw = n1;
  make("ALLSRW", simrw, errmes, n1);
}

void alllva(std::int32_t n1, bool initialise, rt::text_ref errmes) {
  constexpr std::string_view r = "ALLLVA";
  // Any earlier levels are dropped, so this both resizes the family and, with n1 = 1, shrinks it
  // to a placeholder. mmlval follows n1 in either case.
  free_family(r, errmes, prelev, pstlev, prelvi, pstlvi);
  mmlval = n1;
  for (auto* a : {&prelev, &pstlev, &prelvi, &pstlvi}) {
    make(r, *a, errmes, n1);
    // Parking and restoring pass false: the one holds a placeholder, the other reads the values in
    // straight afterwards.
    if (initialise) a->fill(0.0f);
  }
}

// ---- Freeing -------------------------------------------------------------------------

void dallbnc(rt::text_ref errmes) { free_family("DALLBNC", errmes, endsol, pndsol); }
void dall_sol1(rt::text_ref errmes) { free_family("DALL_SOL1", errmes, fulsol, cpmsol); }
void dallmv(rt::text_ref errmes) {
  free_family("DALLMV", errmes, mvmaxp, mvmaxc, mvmeap, mvmeac, mvsint, mvxtpc);
}
void dall_newterr(rt::text_ref) { free_if_allocated(newterr); }
void dall_levres(rt::text_ref) { free_if_allocated(levres); }
void dall_lstsol(rt::text_ref) { free_if_allocated(lstsol); }
void dall_mstsol(rt::text_ref) {
  free_if_allocated(mstsol);
  // Of the routines here that free silently, this one alone also clears its dimension.
  dim1_mstsol = 0;
}
void daldatnfga(rt::text_ref) { free_if_allocated(datnfga); }
void dalfga(rt::text_ref) { free_if_allocated(vnfga); }

// ---- MSTSOL --------------------------------------------------------------------------

void ngwdmstsol(std::int32_t ntowrite, bool debg123, rt::text_ref errmes) {
  // The listing comes before the parking, because afterwards only zeros of the placeholder are
  // left.
  if (debg123) list_mstsol(errmes);
  // Without a shared work file the array stays in memory at full size and ngarmstsol leaves it
  // alone.
  if (!ngmemwf::usemstsolwk) return;
  const std::int32_t un = ngmemwf::mstsolwkun;
  kxrew(un, errmes);
  const std::int32_t mrecl = setting("mmrlr", errmes);
  for (std::int32_t s = 1; s <= mmsbt + 1; ++s) {
    // One run for each pair, s outside and k inside: (1,1), (1,2) and so on. ngarmstsol and
    // readpartmstsol find a run only by its place in this order, so the three loops must change
    // together.
    for (std::int32_t k = 1; k <= dmstsl; ++k) wr1r1(un, dim1_mstsol, mstsol_run(s, k), 1, ntowrite, mrecl, errmes);
  }
  dall_mstsol(errmes);
  // Leaves the array allocated with first extent 1, so the name stays usable at little cost.
  // dim1_mstsol becomes 1 with it.
  all_mstsol(1, errmes);
}

void ngarmstsol(bool doread, std::int32_t& ntoread, bool debg123, rt::text_ref errmes) {
  if (ngmemwf::usemstsolwk) {
    // The placeholder has to go first, as make stops on an allocated array.
    dall_mstsol(errmes);
    // The zero fill matters for columns that were not written: with 4 of 5 columns on the file,
    // column 5 comes back as 0.
    all_mstsol(mbncol, errmes);
    // Without reading, the array is at full size and all zero, and ntoread keeps the caller's
    // value.
    if (doread) {
      const std::int32_t un = ngmemwf::mstsolwkun;
      kxrew(un, errmes);
      for (std::int32_t s = 1; s <= mmsbt + 1; ++s) {
        // Each run sets ntoread again, so it ends as the count of the last one.
        for (std::int32_t k = 1; k <= dmstsl; ++k) rd1r1(un, dim1_mstsol, mstsol_run(s, k), 1, ntoread, errmes);
      }
    }
  }
  if (debg123) list_mstsol(errmes);
}

void readpartmstsol(std::int32_t thissubto, std::int32_t thismstsl, std::int32_t dimworkarray, float* workarray,
                    rt::text_ref errmes) {
  constexpr std::string_view r = "READPARTMSTSOL";
  // Checked against tbcol as it stands at the call; in the file branch rd1r1 then sets tbcol to
  // the count found there.
  if (dimworkarray < tbcol) simulation_arrays_internal(r, errmes, "E-DimWorkArray is too small");
  if (thissubto < 1 || thissubto > nsubto + 1 || thismstsl < 1 || thismstsl > dmstsl) {
    simulation_arrays_internal(r, errmes, "E-ThisSubto or ThisMSTSL out of expected range");
  }
  if (ngmemwf::usemstsolwk) {
    const std::int32_t un = ngmemwf::mstsolwkun;
    kxrew(un, errmes);
    for (std::int32_t s = 1; s <= mmsbt + 1; ++s) {
      for (std::int32_t k = 1; k <= dmstsl; ++k) {
        // The file is read in sequence, so every earlier run passes through workarray and is
        // overwritten by the next. With 3 solutions, slice (2,1) is run (2 - 1) * 3 + 1 = 4, and
        // three runs are read only to be passed over.
        rd1r1(un, dimworkarray, workarray, 1, tbcol, errmes);
        // Leaves the file just after the wanted run; the routines that use it next rewind it
        // themselves.
        if (s == thissubto && k == thismstsl) return;
      }
    }
    return;
  }
  // In memory: the slice must lie inside the array as allocated.
  if (thissubto > mstsol.extent(2) || tbcol > mstsol.extent(1)) {
    simulation_arrays_internal(r, errmes, "E-ThisSubto or ThisMSTSL out of expected range");
  }
  std::copy_n(mstsol_run(thissubto, thismstsl), std::max(tbcol, 0), workarray);
}

// ---- SOL1 and LSTSOL ---------------------------------------------------------------------

void ngwdsol1(std::int32_t ntowrite, std::string_view method, rt::text_ref errmes) {
  if (ngmemwf::usesol1wk) {
    const std::int32_t un = ngmemwf::sol1wkun;
    kxrew(un, errmes);
    put_reals(un, fulsol, ntowrite, errmes);
    put_reals(un, cpmsol, ntowrite, errmes);
    if (keeps_last_step(method)) {
      const std::int32_t mrecl = setting("mmrlr", errmes);
      // The last-step runs come after both SOL1 runs, one for each slice; ngarsol1 reads them in
      // that order.
      for (std::int32_t s = 1; s <= mmsbt + 1; ++s) wr1r1(un, dim1_lstsol, lstsol_run(s), 1, ntowrite, mrecl, errmes);
      dall_lstsol(errmes);
      // A placeholder again, unlike fulsol and cpmsol, which go altogether. For a method that
      // keeps no last step lstsol is not touched.
      all_lstsol(1, errmes);
    }
  }
  // Done whether or not there is a work file: without one the step-one solutions are simply given
  // up.
  dall_sol1(errmes);
}

void ngarsol1(bool doread, std::int32_t& ntoread, std::string_view method, rt::text_ref errmes) {
  // Without a work file nothing is allocated either, so fulsol and cpmsol stay free after
  // ngwdsol1.
  if (!ngmemwf::usesol1wk) return;
  const bool last = keeps_last_step(method);
  dall_sol1(errmes);
  all_sol1(mbncol, errmes);
  if (last) {
    dall_lstsol(errmes);
    all_lstsol(mbncol, errmes);
  }
  // At this point the arrays have full size and their start values, 0 for SOL1 and the marker for
  // LSTSOL, which is what a caller who does not read receives.
  if (!doread) return;
  const std::int32_t un = ngmemwf::sol1wkun;
  kxrew(un, errmes);
  ntoread = get_reals(un, fulsol, errmes);
  ntoread = get_reals(un, cpmsol, errmes);
  if (last) {
    for (std::int32_t s = 1; s <= mmsbt + 1; ++s) rd1r1(un, dim1_lstsol, lstsol_run(s), 1, ntoread, errmes);
  }
}

// ---- MV -------------------------------------------------------------------------------

void ngwmvk(rt::text_ref errmes) {
  if (!ngmemwf::usemvwk) return;
  const std::int32_t un = ngmemwf::mvwkun;
  kxrew(un, errmes);
  // Four real runs, one of integers and one of characters; ngrmvk must read the six in the same
  // order. The arrays stay allocated, and ngwdmv is the routine that also frees them.
  for (auto* a : {&mvmaxp, &mvmaxc, &mvmeap, &mvmeac}) put_reals(un, *a, tnummv, errmes);
  put_ints(un, mvsint, tnummv, errmes);
  put_chars(un, mvxtpc, tnummv, errmes);
}

void ngrmvk(rt::text_ref errmes) {
  if (!ngmemwf::usemvwk) return;
  const std::int32_t un = ngmemwf::mvwkun;
  kxrew(un, errmes);
  // The total is taken over from the file, but the arrays are not resized here, so they must
  // already be large enough for it.
  for (auto* a : {&mvmaxp, &mvmaxc, &mvmeap, &mvmeac}) tnummv = get_reals(un, *a, errmes);
  tnummv = get_ints(un, mvsint, errmes);
  tnummv = get_chars(un, mvxtpc, errmes);
}

void ngwdmv(rt::text_ref errmes) {
  // Without a work file the statistics are freed unwritten.
  if (ngmemwf::usemvwk) ngwmvk(errmes);
  dallmv(errmes);
}

void ngarmv(bool doread, rt::text_ref errmes) {
  dallmv(errmes);
  // Sized from tnummv before the file is read, so tnummv must still hold the count that was
  // written. The minimum of 1 gives a usable array when there are no statistics.
  allmv(std::max(tnummv, 1), errmes);
  if (doread && ngmemwf::usemvwk) ngrmvk(errmes);
}

// ---- FGA ------------------------------------------------------------------------------

void ngwfga(rt::text_ref errmes) {
  if (!ngmemwf::usefgawk) return;
  const std::int32_t un = ngmemwf::fgawkun;
  kxrew(un, errmes);
  // The names are texts of more than one character, so vnfga goes to wr1c1 directly and not
  // through chars_of. It stays allocated afterwards.
  wr1c1(un, static_cast<std::int32_t>(vnfga.size()), vnfga, 1, tvnfga, setting("mmrlch", errmes), errmes);
}

void ngrfga(rt::text_ref errmes) {
  if (!ngmemwf::usefgawk) return;
  const std::int32_t un = ngmemwf::fgawkun;
  kxrew(un, errmes);
  rd1c1(un, static_cast<std::int32_t>(vnfga.size()), vnfga, 1, tvnfga, errmes);
}

void ngarfga(bool doread, rt::text_ref errmes) {
  dalfga(errmes);
  // As in ngarmv, the size is fixed before ngrfga takes the count from the file, so tvnfga must be
  // right beforehand.
  allfga(std::max(tvnfga, 1), errmes);
  if (doread) ngrfga(errmes);
}

void ngardatnfga(rt::text_ref errmes) {
  // Only the size is restored; there is no reading, so earlier contents are gone.
  daldatnfga(errmes);
  alldatnfga(std::max(tdatnfga, 1), errmes);
}

// ---- The simulation family -----------------------------------------------------------------

void ngwdsimwk(std::int32_t totcol, bool dowrite, rt::text_ref errmes) {
  constexpr std::string_view r = "NGWDSIMWK";
  if (!ngmemwf::usesimwk) return;
  const std::int32_t un = ngmemwf::simwkun;
  if (dowrite) {
    kxrew(un, errmes);
    // With no levels in use the file begins with endsol. ngarsimwk makes the same test on tlval,
    // which therefore must not change in between.
    if (tlval > 0) {
      for (auto* a : {&prelev, &pstlev, &prelvi, &pstlvi}) put_reals(un, *a, tlval, errmes);
    }
  }
  // Frees the levels before the next arrays are written and leaves one entry of each; mmlval
  // becomes 1.
  alllva(1, false, errmes);
  if (dowrite) {
    put_reals(un, endsol, tbcol, errmes);
    put_reals(un, pndsol, tbcol, errmes);
  }
  // Strict freeing from here on: parking a family that was not allocated, or parking it twice,
  // stops the run.
  free_one(r, endsol, errmes);
  free_one(r, pndsol, errmes);
  if (dowrite) {
    // Only these four column arrays are saved. env, bgset1, sbset1 and the xshock arrays are freed
    // without their contents, while colptr and shenv stay in memory.
    put_ints(un, lhsmap, totcol, errmes);
    put_reals(un, cpfsol, totcol, errmes);
    put_chars(un, cpxnap, totcol, errmes);
    put_chars(un, cpshap, totcol, errmes);
  }
  free_one(r, env, errmes);
  free_one(r, bgset1, errmes);
  free_one(r, sbset1, errmes);
  free_one(r, xshock, errmes);
  free_one(r, xshoc2, errmes);
  free_one(r, xshoc3, errmes);
  free_one(r, lhsmap, errmes);
  free_one(r, cpxnap, errmes);
  free_one(r, cpshap, errmes);
  free_one(r, cpfsol, errmes);
}

void ngarsimwk(std::int32_t totcol, rt::text_ref errmes) {
  constexpr std::string_view r = "NGARSIMWK";
  if (!ngmemwf::usesimwk) return;
  const std::int32_t un = ngmemwf::simwkun;
  kxrew(un, errmes);
  // There is no switch for reading, so the preceding ngwdsimwk must have been called with dowrite
  // true.
  alllva(std::max(tlval, 1), false, errmes);
  if (tlval >= 1) {
    for (auto* a : {&prelev, &pstlev, &prelvi, &pstlvi}) {
      expect_count(r, get_reals(un, *a, errmes), tlval, "E-NHERE,TLVAL problem", errmes);
    }
  }
  // Full size again, although only tbcol values are read; make stops if the family was not parked
  // first.
  make(r, endsol, errmes, mbncol);
  make(r, pndsol, errmes, mbncol);
  expect_count(r, get_reals(un, endsol, errmes), tbcol, "E-NHERE,TBCOL problem", errmes);
  expect_count(r, get_reals(un, pndsol, errmes), tbcol, "E-NHERE,TBCOL problem", errmes);
  // These six get their size back but no contents, and their users must fill them anew.
  for (auto* a : {&env, &bgset1, &sbset1}) make(r, *a, errmes, mmncol);
  for (auto* a : {&xshock, &xshoc2, &xshoc3}) make(r, *a, errmes, mmncol);
  make(r, lhsmap, errmes, mmncol);
  make(r, cpxnap, errmes, mmncol);
  make(r, cpshap, errmes, mmncol);
  make(r, cpfsol, errmes, mmncol);
  // Same order as in ngwdsimwk. totcol must equal the count given there and may be smaller than
  // mmncol: with 3 written of 4, the fourth element is not set here.
  expect_count(r, get_ints(un, lhsmap, errmes), totcol, "E-NHERE,TOTCOL problem", errmes);
  expect_count(r, get_reals(un, cpfsol, errmes), totcol, "E-NHERE,TOTCOL problem", errmes);
  expect_count(r, get_chars(un, cpxnap, errmes), totcol, "E-NHERE,TOTCOL problem", errmes);
  expect_count(r, get_chars(un, cpshap, errmes), totcol, "E-NHERE,TOTCOL problem", errmes);
}

}  // namespace fvinc5

void fvinc5::reset_state() {
  // Silent freeing, since a run can end with the families in any state, such as half restored
  // after a stop.
  free_if_allocated(colptr, lhsmap, xshock, xshoc2, xshoc3, cpfsol, env, bgset1, sbset1, cpxnap, cpshap, shenv,
                    cumcol, endsol, pndsol, exlst, endlst, shlst, sblist, shock, innam, newterr, rhs, itrefy, itrefr,
                    itrfar, itrefaccwarnvalues, itrfdr, iww, ikeep1, rscal, cscal, mstsol, lstsol, fulsol, cpmsol,
                    levres, cumcol_th1, cumcol_th2, cumcol_th3, cumcol_th4, mstsol_th1, mstsol_th2, mstsol_th3,
                    mstsol_th4, mvmaxp, mvmaxc, mvmeap, mvmeac, mvsint, mvxtpc, datnfga, vnfga, prelev, pstlev,
                    prelvi, pstlvi, simrw);
  mmncol = mmnrow = mbncol = mmlist = mmshk = mmnin = mmlval = 0;
  // Cleared with the arrays, because the allocators take extents from them: until mmsbt is set
  // again, shenv, cumcol and lstsol would get a single slice.
  mmsbt = dmstsl = nsubto = 0;
  dim1_mstsol = dim1_lstsol = newterr_dim = dlevres = dscal = dsimrw = dimmv = dvnfga = dimdatnfga = dkeep1 = 0;
  tbcol = tnummv = tvnfga = tdatnfga = tlval = numin = 0;
}
