// The character-coefficient stores: allocation, layout, one element stored
// and fetched, and the total of the memory held by coefficients.
#include <algorithm>
#include <limits>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc4.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/psimmod2.h"
#include "solver/base/named_settings.h"

namespace {

namespace ap = alloc_protocol;

[[noreturn]] void char_coefficients_stop(std::string_view routine, std::string_view message) {
  termination::fatal_stop(routine, message, termination::kInternalError);
}

// Whether coefficient cs lives in the post-simulation store. One test for
// every routine, so that a value is always fetched from where it was put.
bool in_post_store(std::int32_t cs) { return nbngcom1::cspostsim(cs) == 'y'; }

// Marks the string coefficients of one store allocated.
void mark(bool post) {
  for (std::int32_t cs = 1; cs <= nbngcom1::numcs; ++cs)
    if (nbngcom1::cstp(cs) == 's' && nbngcom1::cspostsim(cs) == (post ? 'y' : 'n')) nbngcom1::csisallocated(cs) = true;
}

void allocate_store(std::string_view routine, std::string_view action, std::int64_t n1, std::int64_t& dim,
                    rt::farray<char, 1>& store, bool post, rt::text_ref errmes) {
  const ap::action act = ap::parse_action(action);
  if (act == ap::action::query) {
    if (store.allocated() && dim >= n1) return;
    store.deallocate();
  } else if (act == ap::action::d) {
    ap::free_or_stop(routine, store, errmes);
  } else if (act != ap::action::p) {
    ap::unexpected_action(routine);
  }
  // The capacity equals the extent; a request of 0 or less still gets one character.
  dim = std::max<std::int64_t>(n1, 1);
  ap::allocate_or_stop(routine, store, dim, errmes);
  if (act != ap::action::p) mark(post);
}

struct place {
  std::int64_t first = 0;
  std::int64_t length = 0;
  bool post = false;
};

// Where the element lies: its first position and length in its store. An
// element that does not lie wholly inside the store stops with the store's
// message (a position before the store as well as one past its end).
place locate(std::string_view routine, std::int32_t csno, const std::array<std::int32_t, 7>& argarray,
             rt::text_ref errmes) {
  std::int64_t offset = 0;
  psimmod2::getoffset1vchcs(csno, argarray, offset, errmes);
  place p;
  p.length = nbngcom1::cschlen(csno);
  p.first = offset + nbngcom1::cschwkst(csno);
  p.post = in_post_store(csno);
  const std::int64_t dim = p.post ? psimmod2::dimchcsmemps : fvinc4::dimchcsmem;
  const std::int64_t last = p.first + p.length - 1;
  if (p.first < 1 || last > dim) {
    if (p.post) char_coefficients_stop(routine, "E-DimCHCSMemPS error");
    kx_output::kx_to_out_4('t', 0, std::string_view("NewTop="), m_str::str_from_int8(last),
                           std::string_view(", DimCHCSMem="), m_str::str_from_int8(fvinc4::dimchcsmem));
    char_coefficients_stop(routine, "E-DimCHCSMem error");
  }
  return p;
}

char* store_at(const place& p) { return (p.post ? psimmod2::chcsmemps : fvinc4::chcsmem).data() + (p.first - 1); }

}  // namespace

namespace fvinc4 {

void allchcsmem(std::string_view action, std::int64_t n1, rt::text_ref errmes) {
  allocate_store("ALLCHCSMem", action, n1, dimchcsmem, chcsmem, false, errmes);
}

}  // namespace fvinc4

namespace psimmod2 {

void allchcsmemps(std::string_view action, std::int64_t n1, rt::text_ref errmes) {
  allocate_store("ALLCHCSMemPS", action, n1, dimchcsmemps, chcsmemps, true, errmes);
}

void lay_out_chcs(rt::text_ref errmes) {
  for (std::int32_t cs = 1; cs <= nbngcom1::numcs; ++cs) {
    if (nbngcom1::cstp(cs) != 's') continue;
    std::int64_t& top = in_post_store(cs) ? tpchcsmemps : fvinc4::tpchcsmem;
    // For a string coefficient the size is its elements times its string length.
    std::int64_t chars = 0;
    ngcvsizi8("cs", cs, chars, errmes);
    const std::int64_t start = top + 1;
    if (start > std::numeric_limits<std::int32_t>::max() || __builtin_add_overflow(top, chars, &top)) {
      termination::fatal_stop("LayOutCHCS",
                              "E-String coefficient " + std::string(nbngcom1::csnam(cs).trimmed()) +
                                  " does not fit in its character store (over 2147483647 characters)",
                              termination::kError);
    }
    nbngcom1::cschwkst(cs) = static_cast<std::int32_t>(start);
  }
}

void getoffset1vchcs(std::int32_t csno, const std::array<std::int32_t, 7>& argarray, std::int64_t& thisoffset,
                     rt::text_ref) {
  constexpr std::string_view name = "GetOffset1VCHCS";
  const std::int32_t n = nbngcom1::csnind(csno);
  if (n > 7) char_coefficients_stop(name, "E-NIND/MMCSARG problem");
  if (nbngcom1::cstp(csno) != 's') char_coefficients_stop(name, "E-Expect string-valued Coeff here");
  // Worked in 8 bytes throughout: the stretch of a large coefficient passes
  // the 4-byte range long before its store does.
  std::int64_t index = 0;
  bool overflow = false;
  if (n > 0) {
    index = argarray[0] - 1;
    std::int64_t mult = 1;
    const std::int32_t first = nbngcom1::csstnp(csno);
    for (std::int32_t j = 2; j <= n; ++j) {
      std::int64_t step = 0;
      overflow |= __builtin_mul_overflow(mult, std::int64_t{nbngcom1::ssz(nbngcom1::csstn(first + j - 2))}, &mult);
      overflow |= __builtin_mul_overflow(mult, std::int64_t{argarray[j - 1]} - 1, &step);
      overflow |= __builtin_add_overflow(index, step, &index);
    }
  }
  overflow |= __builtin_mul_overflow(index, std::int64_t{nbngcom1::cschlen(csno)}, &thisoffset);
  // Argument numbers no store could hold.
  if (overflow) char_coefficients_stop(name, "E-Element position out of range");
}

void put1vchcs(std::int32_t csno, const std::array<std::int32_t, 7>& argarray, std::int64_t diminputarray,
               rt::farray_view<char, 1> inputarray, std::int64_t inputstartpos, std::int64_t inputstrlength,
               rt::text_ref errmes) {
  constexpr std::string_view name = "Put1VCHCS";
  const place p = locate(name, csno, argarray, errmes);
  const std::int64_t m = std::clamp<std::int64_t>(inputstrlength, 0, p.length);
  // The characters taken must lie in the caller's array.
  const std::int64_t have = std::min(diminputarray, inputarray.size());
  if (m > 0 && (inputstartpos < 1 || inputstartpos + m - 1 > have))
    char_coefficients_stop(name, "E-Not room in input array");
  char* out = store_at(p);
  if (m > 0) std::copy_n(inputarray.data() + (inputstartpos - 1), m, out);
  std::fill(out + m, out + p.length, ' ');
}

void get1vchcs(std::int32_t csno, const std::array<std::int32_t, 7>& argarray, std::int64_t dimoutputarray,
               std::int64_t outputstartpos, rt::farray_view<char, 1> outputarray, std::int64_t& outputendpos,
               rt::text_ref errmes) {
  constexpr std::string_view name = "Get1VCHCS";
  const std::int64_t length = nbngcom1::cschlen(csno);
  const std::int64_t room = std::min(dimoutputarray, outputarray.size());
  if (outputstartpos < 1 || outputstartpos + length - 1 > room)
    char_coefficients_stop(name, "E-Not room in output array");
  const place p = locate(name, csno, argarray, errmes);
  std::copy_n(store_at(p), p.length, outputarray.data() + (outputstartpos - 1));
  outputendpos = outputstartpos + length - 1;
}

void csucmemalloc(rt::text_ref errmes) {
  std::int32_t chprl = 0, chpi = 0;
  kxbnf1("chprl", chprl, errmes);
  kxbnf1("chpi", chpi, errmes);
  ngmemwf::coeffmemalloc = 0;
  ngmemwf::updatedcoeffmemalloc = 0;
  for (std::int32_t cs = 1; cs <= nbngcom1::numcs; ++cs) {
    const bool values = nbngcom1::csisallocated(cs);
    const bool updated = nbngcom1::csucisallocated(cs);
    if (!values && !updated) continue;
    std::int64_t size = 0;
    ngcvsizi8("cs", cs, size, errmes);
    std::int64_t bytes = 0;
    switch (nbngcom1::cstp(cs)) {
      case 'r':
        bytes = (ngbas1::usedoublec ? 2 * chprl : chprl) * size;
        break;
      case 'i':
        bytes = chpi * size;
        break;
      case 's':
        break;
      default:
        char_coefficients_stop("CSUCMemAlloc", std::string("E-Unexpected CSTP: ") + nbngcom1::cstp(cs));
    }
    if (values) ngmemwf::coeffmemalloc += static_cast<float>(bytes);
    if (updated) ngmemwf::updatedcoeffmemalloc += static_cast<float>(bytes);
  }
  ngmemwf::coeffmemalloc += static_cast<float>(fvinc4::dimchcsmem);
  ngmemwf::coeffmemalloc += static_cast<float>(dimchcsmemps);
}

}  // namespace psimmod2
