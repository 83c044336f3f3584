// The solver's small work arrays: scratch arrays taken for one operation,
// the statement-execution arrays, the complementarity tables, the column
// work arrays of the submatrix blocks, the simulation results and the
// accuracy-summary lines. Each array sits in its own module; the routines
// share the allocation protocol's stops.
#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc1b.h"
#include "solver/model/fvinc5b.h"
#include "solver/model/fvinc8.h"
#include "solver/model/kxaccsum.h"
#include "solver/model/kxcwk.h"
#include "solver/model/kxiwk.h"
#include "solver/model/kxrwk.h"
#include "solver/model/simres0.h"

namespace {

namespace ap = alloc_protocol;

// A two-dimensional array of n1 x n2 elements (negative extents count as
// 0), failing as the one-dimensional allocation of the protocol does.
template <class T>
void allocate2_or_stop(std::string_view routine, rt::farray<T, 2>& a, std::int64_t n1, std::int64_t n2,
                       rt::text_ref errmes) {
  // With the extents clamped to 0 or more, the division and the product below need no care for
  // signs.
  n1 = std::max<std::int64_t>(n1, 0);
  n2 = std::max<std::int64_t>(n2, 0);
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max() / static_cast<std::int64_t>(sizeof(T));
  // Dividing instead of multiplying keeps the check itself from overflowing, and the test for n2
  // == 0 must come first to avoid a division by zero. For 4-byte elements the limit is 2^61 - 1
  // elements. An array that is still allocated fails here too, so it is not silently replaced.
  bool ok = !a.allocated() && (n2 == 0 || n1 <= most / n2);
  // The hook is asked with the size in bytes, so 2 x 8 elements of 4 bytes are put to it as 64. It
  // comes after the overflow check, which makes the product valid.
  if (ok) ok = !ap::refused(n1 * n2 * static_cast<std::int64_t>(sizeof(T)));
  if (ok) {
    try {
      a.allocate(n1, n2);
    } catch (const std::bad_alloc&) {
      ok = false;
    } catch (const std::length_error&) {
      ok = false;
    }
  }
  if (!ok) ap::allocation_failed(routine, errmes);
}

// Giving back an array that is not allocated is a stop, not a quiet return, so each call must
// match an earlier allocation.
template <class T>
void free2_or_stop(std::string_view routine, rt::farray<T, 2>& a, rt::text_ref errmes) {
  if (!a.allocated()) ap::deallocation_failed(routine, errmes);
  a.deallocate();
}

}  // namespace

namespace fvinc8 {

// Action "p" just allocates; "d" gives the old array back first and therefore stops when there is
// none. Trailing blanks in the action do not matter, and an unknown action stops before anything
// is freed.
void allcow(std::string_view action, std::int32_t n1, rt::text_ref errmes) {
  constexpr std::string_view name = "ALLCOW";
  if (ap::frees_first(name, action)) ap::free_or_stop(name, rcow, errmes);
  ap::plain_allocate(name, n1, drcow, errmes, rcow);
}

}  // namespace fvinc8

namespace fvcomp {

// Action "d" frees all five tables before any is made again, and their contents are lost. The
// number of entries in use, numcp, is not touched here.
void ngalcp(std::string_view action, std::int32_t n1, rt::text_ref errmes) {
  constexpr std::string_view name = "NGALCP";
  if (ap::frees_first(name, action)) {
    free2_or_stop(name, cpint, errmes);
    free2_or_stop(name, cpreal, errmes);
    ap::free_or_stop(name, cpchar, errmes);
    ap::free_or_stop(name, cpeactol, errmes);
    ap::free_or_stop(name, cpbactol, errmes);
  }
  // The capacity is set before the allocations, so it holds the requested size even if one of them
  // stops. With 4 entries cpint becomes 11 x 4 = 44 elements. A stop half way leaves the tables
  // already made in place.
  mmncp = n1;
  allocate2_or_stop(name, cpint, 11, mmncp, errmes);
  allocate2_or_stop(name, cpreal, 2, mmncp, errmes);
  ap::allocate_or_stop(name, cpchar, mmncp, errmes);
  ap::allocate_or_stop(name, cpeactol, mmncp, errmes);
  ap::allocate_or_stop(name, cpbactol, mmncp, errmes);
}

}  // namespace fvcomp

namespace kxcwk {

// The routine name is padded to six characters, and the blank shows up in the stop message.
void kxacw(std::int32_t n1, rt::text_ref errmes) { ap::plain_allocate("KXACW ", n1, dcwork, errmes, cwork); }
void kxdcw(rt::text_ref errmes) { ap::free_or_stop("KXDCW ", cwork, errmes); }

}  // namespace kxcwk

namespace kxiwk {

// A second call without kxdiw in between stops, since the array is not replaced.
void kxaiw(std::int32_t n1, rt::text_ref errmes) { ap::plain_allocate("KXAIW ", n1, diwork, errmes, iwork); }
void kxdiw(rt::text_ref errmes) { ap::free_or_stop("KXDIW ", iwork, errmes); }

}  // namespace kxiwk

namespace kxrwk {

// Shares rwork and drwork with kxarwi8, so one of the two may be in force at a time; kxdrw must
// come before the next call of either.
void kxarw(std::int32_t n1, rt::text_ref errmes) {
  drwork = n1;
  ap::allocate_or_stop("KXARW ", rwork, drwork, errmes);
}

void kxarwi8(std::int64_t n1, rt::text_ref errmes) {
  constexpr std::string_view name = "KXARWI8";
  drwork = n1;
  // A size whose byte count cannot be represented is memory that cannot be had.
  constexpr std::int64_t most = (std::int64_t{1} << 62) - 1;
  // A request of 2^62 elements stops here, while 2^62 - 1 goes on to the ordinary allocation. By
  // then drwork already holds the requested size.
  if (n1 > most) ap::allocation_failed(name, errmes);
  ap::allocate_or_stop(name, rwork, drwork, errmes);
}

// Unlike kxdcw and kxdiw this does not stop when nothing is allocated, so it may be called at any
// time.
void kxdrw(rt::text_ref) { rwork.deallocate(); }

}  // namespace kxrwk

namespace kxaccsum {

// Remakes the lines of one kind, "v" or "d", and leaves the other kind alone. Trailing blanks are
// dropped but case counts, so "V" stops.
void ngacsall(std::string_view sumtype, std::int32_t numstrings, rt::text_ref errmes) {
  constexpr std::string_view name = "NGACSALL";
  while (!sumtype.empty() && sumtype.back() == ' ') sumtype.remove_suffix(1);
  const bool var = sumtype == "v";
  if (!var && sumtype != "d") {
    termination::fatal_stop(name, "E-Unexpected SumType", termination::kInternalError);
  }
  auto& lines = var ? varaccsumstrings : dataaccsumstrings;
  // Freed without a check, so the first call and a repeated one both work; allocate_or_stop would
  // stop on an array still held.
  lines.deallocate();
  ap::allocate_or_stop(name, lines, numstrings, errmes);
  // The count and kind are reset together with the lines, so no old count can refer to the new
  // blank lines. Whoever fills the lines must set both afterwards.
  lines.fill(rt::ftext<132>());
  (var ? varaccsumtype : dataaccsumtype) = ' ';
  (var ? numvarsumstrings : numdatasumstrings) = 0;
}

}  // namespace kxaccsum

namespace fvinc1b {

// Frees nothing beforehand, so a second call while these arrays are held stops.
void alloir(std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t n4, rt::text_ref errmes) {
  constexpr std::string_view name = "ALLOIR";
  mmfvop = n1;
  mmfvin = n2;
  mmfvrc = n3;
  mmfvic = n4;
  ap::allocate_or_stop(name, fvop, mmfvop, errmes);
  ap::allocate_or_stop(name, fvint, mmfvin, errmes);
  ap::allocate_or_stop(name, fvrc, mmfvrc, errmes);
  ap::allocate_or_stop(name, fvic, mmfvic, errmes);
}

// The first extent of all six arrays is dmmtog as it stands at the call. With dmmtog 50 and n1 2,
// rs is 50 x 2, and each compare array has 50 x 2 = 100 elements whatever the arguments. To change
// dmmtog, call deallril, set it, and call this again; otherwise the arrays keep the old extent.
void allril(std::int32_t n1, std::int32_t n2, std::int32_t n3, rt::text_ref errmes) {
  constexpr std::string_view name = "ALLRIL";
  mmfvrs = n1;
  mmfvis = n2;
  mmfvlg = n3;
  allocate2_or_stop(name, rs, dmmtog, mmfvrs, errmes);
  allocate2_or_stop(name, is, dmmtog, mmfvis, errmes);
  allocate2_or_stop(name, lg, dmmtog, mmfvlg, errmes);
  allocate2_or_stop(name, rcompare, dmmtog, 2, errmes);
  allocate2_or_stop(name, icompare, dmmtog, 2, errmes);
  allocate2_or_stop(name, lcompare, dmmtog, 2, errmes);
}

// The capacities mmfvrs, mmfvis and mmfvlg keep their values, so they can be handed straight back
// to allril.
void deallril(rt::text_ref errmes) {
  constexpr std::string_view name = "DEALLRIL";
  free2_or_stop(name, rs, errmes);
  free2_or_stop(name, is, errmes);
  free2_or_stop(name, lg, errmes);
  free2_or_stop(name, rcompare, errmes);
  free2_or_stop(name, icompare, errmes);
  free2_or_stop(name, lcompare, errmes);
}

}  // namespace fvinc1b

namespace fvinc5b {

void allmco1(std::int32_t n1, rt::text_ref errmes) {
  constexpr std::string_view name = "ALLMCO1";
  // lrw stands for all four arrays: they are made together, so if it is held the others must be
  // too, and a missing one stops. On a first call nothing is freed.
  if (lrw.allocated()) {
    lrw.deallocate();
    ap::free_or_stop(name, adr, errmes);
    ap::free_or_stop(name, icn, errmes);
    ap::free_or_stop(name, ent, errmes);
  }
  ap::plain_allocate(name, n1, mco, errmes, lrw, adr, icn, ent);
}

}  // namespace fvinc5b

namespace simres0 {

// A size of 0 gives an allocated, empty array, so a second call stops even then.
void allsmr(std::int32_t n1, rt::text_ref errmes) { ap::plain_allocate("ALLSMR", n1, dsmres, errmes, simres); }

}  // namespace simres0
