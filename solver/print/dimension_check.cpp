/*
 * Compares the sizes a program expects for an array with the sizes found on a file, and prints
 * both shapes when leaving out sizes of 1 or less does not reconcile them. The public routines
 * open a call scope, the short forms adding the word "data", and end in one template shared by
 * both integer widths. It tests its arguments, tries the match slot by slot, and only if that
 * fails compares the lists of sizes above 1. No state is kept here between calls; the answers go
 * back through szok and perfm.
 */
#include "solver/print/dimension_check.h"

#include <span>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/kxcxsz.h"

namespace {

constexpr std::int32_t kSlots = 15;

// The shape of a list of sizes as text ("3x4"; "1" for none), through the
// size-text writers so that a shape too long for 64 characters stops the run
// as they do.
std::string shape_text(const std::vector<std::int32_t>& sizes, rt::text_ref errmes) {
  std::vector<std::int32_t> copy = sizes;
  if (copy.empty()) copy.push_back(1);
  // The rank comes from sizes, not from copy, so an empty list goes out as rank 0 with a
  // one-element array behind it.
  std::int32_t acdim = static_cast<std::int32_t>(sizes.size());
  std::int32_t len = 0;
  rt::ftext<64> chr;
  kxcxsz3(acdim, static_cast<std::int32_t>(copy.size()),
          rt::farray_view<std::int32_t, 1>(copy.data(), static_cast<std::int64_t>(copy.size())), chr, len, errmes);
  return std::string(chr.view().substr(0, static_cast<std::size_t>(len)));
}

std::string shape_text(const std::vector<std::int64_t>& sizes, rt::text_ref errmes) {
  std::vector<std::int64_t> copy = sizes;
  if (copy.empty()) copy.push_back(1);
  std::int32_t acdim = static_cast<std::int32_t>(sizes.size());
  std::int32_t len = 0;
  rt::ftext<64> chr;
  kxcxsz2i8(acdim, std::span<const std::int64_t>(copy), chr, len, errmes);
  return std::string(chr.view().substr(0, static_cast<std::size_t>(len)));
}

// The comparison shared by the 4-byte and 8-byte forms.
template <class Int>
void check_sizes(std::string_view rname, rt::farray_view<Int, 1> rqsz, std::int32_t fldim, rt::farray_view<Int, 1> flsz,
                 std::string_view dataslicestring, bool& szok, bool& perfm, rt::text_ref errmes) {
  if (fldim < 0 || fldim > kSlots || rqsz.size() < kSlots || flsz.size() < kSlots) {
    errmes = "E-Unexpected FLDIM or size array";
    termination::error_stop(rname, errmes.view(), termination::kInternalError);
    return;
  }
  // Slot numbers count from 1 whatever the view's lower bound: with a lower bound of 0, slot 1 is
  // index 0.
  const auto rq = [&](std::int32_t i) { return rqsz(rqsz.lbound(1) + i - 1); };
  const auto fl = [&](std::int32_t i) { return flsz(flsz.lbound(1) + i - 1); };

  perfm = true;
  // Found slots past fldim are not read. Expected {3, 4} against found {3, 1, 4} ends at slot 2,
  // where 4 meets 1.
  for (std::int32_t i = 1; i <= kSlots && perfm; ++i) perfm = i <= fldim ? fl(i) == rq(i) : rq(i) == 1;
  if (perfm) {
    szok = true;
    return;
  }

  // Order survives the filtering: found {3, 1, 4} becomes {3, 4} and fits an expected {3, 4}, but
  // {4, 3} does not.
  std::vector<Int> mrqsz, mflsz;
  for (std::int32_t i = 1; i <= kSlots; ++i)
    if (rq(i) > 1) mrqsz.push_back(rq(i));
  for (std::int32_t i = 1; i <= fldim; ++i)
    if (fl(i) > 1) mflsz.push_back(fl(i));
  szok = mrqsz == mflsz;
  if (szok) return;

  // The report keeps found sizes of 1, so {5, 1, 2} shows as 5x1x2, while the expected shape is
  // the filtered list.
  std::vector<Int> found;
  for (std::int32_t i = 1; i <= fldim; ++i) found.push_back(fl(i));
  const std::string rqch = shape_text(mrqsz, errmes);
  const std::string flch = shape_text(found, errmes);
  const std::string what(dataslicestring.substr(0, rt::len_trim(dataslicestring)));
  kx_output::kx_to_out_1('t', 0, "\\\\n Expecting " + what + " of size " + rqch + " but found");
  kx_output::kx_to_out_1('t', 0, "     " + what + " of size " + flch + " on the file.");
}

}  // namespace

void kxchmd2(rt::farray_view<std::int32_t, 1> rqsz, std::int32_t fldim, rt::farray_view<std::int32_t, 1> flsz,
             std::string_view dataslicestring, bool& szok, bool& perfm, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCHMD2");
  check_sizes("KXCHMD2", rqsz, fldim, flsz, dataslicestring, szok, perfm, errmes);
}

void kxchmd(rt::farray_view<std::int32_t, 1> rqsz, std::int32_t fldim, rt::farray_view<std::int32_t, 1> flsz,
            bool& szok, bool& perfm, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCHMD");
  kxchmd2(rqsz, fldim, flsz, "data", szok, perfm, errmes);
}

void kxchmd2i8(rt::farray_view<std::int64_t, 1> rqsz, std::int32_t fldim, rt::farray_view<std::int64_t, 1> flsz,
               std::string_view dataslicestring, bool& szok, bool& perfm, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCHMD2I8");
  // A wrong fldim or a short flsz is passed over here, so that no write falls outside the array,
  // and is left to the stop in check_sizes. With fldim 15 no slot remains to fill.
  if (fldim >= 0 && fldim < kSlots && flsz.size() >= kSlots)
    for (std::int32_t i = fldim + 1; i <= kSlots; ++i) flsz(flsz.lbound(1) + i - 1) = 1;
  check_sizes("KXCHMD2I8", rqsz, fldim, flsz, dataslicestring, szok, perfm, errmes);
}

void kxchmdi8(rt::farray_view<std::int64_t, 1> rqsz, std::int32_t fldim, rt::farray_view<std::int64_t, 1> flsz,
              bool& szok, bool& perfm, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCHMDI8");
  kxchmd2i8(rqsz, fldim, flsz, "data", szok, perfm, errmes);
}
