/*
 * Validates sections of a caller's array before they are copied or written, and works out how such
 * a section divides into contiguous runs and record-sized pieces. The copy and write checks share
 * one helper that tests mapping first and bounds second; the copy check then goes on to the
 * target's shape and room. The slice tables come from running products of the counts, which turn a
 * running value offset into an index along each dimension. No state is kept between calls, and
 * arithmetic that could exceed 8 bytes is held at the maximum so that the size tests still fail.
 */
#include "solver/har/har_data_write_methods.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "solver/base/termination.h"

namespace har_data_write_methods {

namespace {

constexpr std::string_view kCopyName = "copy_Header_r_r";
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// The stop can return, so callers must leave right after it. Write checks also report under the
// copy routine's name, since they share this path.
void har_data_write_methods_refuse(std::string_view message) {
  termination::error_stop(kCopyName, message, termination::kInternalError);
}

// Product of non-negative factors, held at the largest 8-byte value instead
// of wrapping: a size that large fails every comparison it takes part in.
std::int64_t saturating_product(std::int64_t a, std::int64_t b) {
  // Also keeps the division below from seeing a zero divisor.
  if (a <= 0 || b <= 0) return 0;
  return a > kMax64 / b ? kMax64 : a * b;
}

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

// Checks 1 and 2 of a copy or write; false after a stop that returned.
bool check_section(std::int32_t acdim, std::span<const std::int32_t> nssmap, std::span<const std::int64_t> stposarray,
                   std::span<const std::int64_t> dimarray, std::span<const std::int64_t> numtousearray) {
  // All dimensions are tested for mapping before any is tested for range, so a mapping error is
  // reported first even if an earlier dimension is out of range.
  for (std::int32_t i = 1; i <= acdim; ++i) {
    if (nssmap[at(i)] > 0 && stposarray[at(i)] != 1) {
      har_data_write_methods_refuse("no mapping allowed with CStPos/=1");
      return false;
    }
  }
  for (std::int32_t i = 1; i <= acdim; ++i) {
    // The last index used is start + count - 1: start 3 with count 4 needs an extent of at least
    // 6.
    if (dimarray[at(i)] < stposarray[at(i)] + numtousearray[at(i)] - 1) {
      har_data_write_methods_refuse("Out of Range input Carray");
      return false;
    }
  }
  return true;
}

}  // namespace

void test_copy_input(std::int32_t acdim, bool copywithgaps, std::span<const std::int32_t> nssmap,
                     std::span<const std::int64_t> stposarray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimoutarray,
                     std::int64_t stposoutarray, std::int64_t sizeoutarray) {
  if (!check_section(acdim, nssmap, stposarray, dimarray, numtousearray)) return;
  std::int64_t copyinsize = 1;
  for (std::int32_t i = 1; i <= acdim; ++i) copyinsize = saturating_product(copyinsize, numtousearray[at(i)]);
  std::int64_t sizeneeded = copyinsize;
  if (copywithgaps) {
    for (std::int32_t i = 1; i <= acdim; ++i) {
      if (dimoutarray[at(i)] < numtousearray[at(i)]) return har_data_write_methods_refuse("Out of range COutarray");
    }
    for (std::int32_t i = 1; i <= acdim; ++i) {
      if (numtousearray[at(i)] >= 2 && dimoutarray[at(i)] > dimarray[at(i)])
        return har_data_write_methods_refuse("OutArray larger than CInArray in 'gaps'");
    }
    // With gaps the whole target box is occupied, not just the copied values: counts (2, 3) in a
    // box (4, 3) need 12 places, not 6.
    sizeneeded = 1;
    for (std::int32_t i = 1; i <= acdim; ++i) sizeneeded = saturating_product(sizeneeded, dimoutarray[at(i)]);
  }
  // The first test keeps the sum in the second from overflowing. From start 5, 6 values end at
  // place 10, so a size of 10 passes.
  if (copyinsize > 0 && (sizeneeded > kMax64 - stposoutarray || stposoutarray + sizeneeded - 1 > sizeoutarray))
    return har_data_write_methods_refuse("OutArray to small for Ccopy");
}

void test_write_input(std::span<const std::int64_t> stposarray, std::span<const std::int64_t> numtousearray,
                      std::span<const std::int64_t> dimarray, std::span<const std::int32_t> nssmap,
                      std::int32_t acdim) {
  (void)check_section(acdim, nssmap, stposarray, dimarray, numtousearray);
}

std::int32_t determine_mem_cont_dim(std::int32_t acdim, std::span<const std::int64_t> numtousearray,
                                    std::span<const std::int64_t> dimarray, std::span<const std::int32_t> nssmap,
                                    std::span<const std::int64_t> stposarray) {
  std::int32_t nmemcont = 0;
  for (std::int32_t i = 1; i <= acdim; ++i) {
    // Stops at the first partial dimension, because whole dimensions above it are no longer
    // adjacent in memory: counts (10, 5, 4) in an array (10, 7, 4) give 1. Unlike the section
    // check, a negative map length counts as mapped here.
    if (numtousearray[at(i)] != dimarray[at(i)] || nssmap[at(i)] != 0 || stposarray[at(i)] != 1) break;
    ++nmemcont;
  }
  return nmemcont;
}

void compute_appropriate_slice(std::int32_t acdim, std::span<const std::int64_t> numtousearray, std::int64_t maxwrt,
                               rt::farray<std::int32_t, 2>& st_end_pos, rt::farray<std::int32_t, 1>& nwrites,
                               std::int32_t& nrec) {
  constexpr std::string_view kRname = "compute_appropriate_slice";
  if (st_end_pos.allocated() || nwrites.allocated()) {
    termination::error_stop(kRname, "E-Slice tables already allocated", termination::kInternalError);
    return;
  }
  // Seven is the limit set by the 14-row table and the 8-entry work arrays, whose entry 0 is the
  // empty product.
  const std::int32_t nd = std::clamp(acdim, 0, 7);
  maxwrt = std::max<std::int64_t>(maxwrt, 1);
  // dim_sizes(d): values of dimensions 1..d; increments(d): stride of d in the section.
  std::int64_t dim_sizes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  std::int64_t increments[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  std::int64_t count[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  for (std::int32_t d = 1; d <= nd; ++d) {
    count[d] = std::max<std::int64_t>(numtousearray[at(d)], 1);
    increments[d] = dim_sizes[d - 1];
    dim_sizes[d] = saturating_product(dim_sizes[d - 1], count[d]);
  }
  // The cut dimension: the lowest whose leading block reaches maxwrt (the
  // last when none does, so a section smaller than maxwrt is one slice).
  std::int32_t j = std::max(nd, 1);
  for (std::int32_t d = 1; d <= nd; ++d) {
    if (dim_sizes[d] >= maxwrt) {
      j = d;
      break;
    }
  }
  // Whole steps of the cut dimension that fit in one record. For counts (10, 7, 2) and maxwrt 35
  // the cut is dimension 2, so 35 / 10 gives 3 steps, and rounding 7 / 3 up gives 3 slices per
  // pass.
  const std::int64_t istep = std::max<std::int64_t>(maxwrt / increments[j], 1);
  const std::int64_t ncyc = (count[j] + istep - 1) / istep;
  std::int64_t groups = 1;
  for (std::int32_t d = j + 1; d <= nd; ++d) groups = saturating_product(groups, count[d]);
  const std::int64_t total = saturating_product(ncyc, groups);
  // Must precede the narrowing casts and the allocation; on this path the output arrays stay
  // unallocated.
  if (total > std::numeric_limits<std::int32_t>::max() ||
      istep * increments[j] > std::numeric_limits<std::int32_t>::max()) {
    termination::error_stop(kRname, "E-Array needs more than 2147483647 records or values per record",
                            termination::kError);
    return;
  }
  nrec = static_cast<std::int32_t>(total);
  nwrites.allocate(nrec);
  st_end_pos.allocate(14, nrec);
  const std::int64_t full = istep * increments[j];
  // What remains for the final slice of a pass: (7 - 2 * 3) * 10 = 10 values in the example.
  const std::int64_t last = (count[j] - (ncyc - 1) * istep) * increments[j];
  // Zero-based offset, within the section, of the current slice's first value.
  std::int64_t c = 0;
  for (std::int32_t k = 1; k <= nrec; ++k) {
    const std::int64_t n = (k - 1) % ncyc == ncyc - 1 ? last : full;
    nwrites(k) = static_cast<std::int32_t>(n);
    for (std::int32_t d = 1; d <= 7; ++d) {
      std::int32_t first = 1, lastix = 1;
      if (d <= nd) {
        // Offset 30 with 30 values gives, along dimension 2, (30 % 70) / 10 + 1 = 4 and (59 % 70)
        // / 10 + 1 = 6. The two ends describe a box only because no slice runs past the end of the
        // cut dimension.
        first = static_cast<std::int32_t>((c % dim_sizes[d]) / increments[d] + 1);
        lastix = static_cast<std::int32_t>(((c + n - 1) % dim_sizes[d]) / increments[d] + 1);
      }
      st_end_pos(2 * d - 1, k) = first;
      st_end_pos(2 * d, k) = lastix;
    }
    c += n;
  }
}

}  // namespace har_data_write_methods
