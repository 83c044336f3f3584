// Size texts: the extents of an array joined by "x" (3x57x10), as messages
// and echo lines name the size of an array.
//
//   std::int32_t acdim = -1, lchar = 0;         // -1: drop trailing extents of 1
//   std::int64_t sizes[15] = {3, 4, 1, 1, ...};
//   rt::ftext<40> text;
//   kxcxsz2i8(acdim, sizes, text, lchar, errmes);   // "3x4", acdim 2, lchar 3
//
// The 8-byte member of the family, which the Header Array layer uses; the
// rest of the component texts join this file with the sets and components
// layer.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "solver/base/conversions.h"
#include "solver/base/fixed_text.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"

// `acdim` extents of `dimarray` joined by "x" into `chr` (the rest blank),
// `lchar` the length written. A negative `acdim` is replaced by the number
// of the last extent that is 0 or greater than 1; none gives "1" and
// `acdim` 1. A text too short for the result stops the run.
inline void kxcxsz2i8(std::int32_t& acdim, std::span<const std::int64_t> dimarray, rt::text_ref chr,
                      std::int32_t& lchar, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCXSZ2I8");
  const auto n = static_cast<std::int32_t>(dimarray.size());
  if (acdim < 0) {
    acdim = 0;
    for (std::int32_t i = n; i >= 1; --i) {
      std::int64_t e = dimarray[static_cast<std::size_t>(i - 1)];
      if (e == 0 || e > 1) {
        acdim = i;
        break;
      }
    }
  }
  chr.blank();
  if (acdim == 0) {
    chr = "1";
    acdim = 1;
    lchar = 1;
    return;
  }
  // A count beyond the extents given would read past them.
  if (acdim > n) {
    errmes = "E-ACDIM is out of range";
    termination::error_stop("KXCXSZ2I8", errmes, termination::prog_err_id);
    return;
  }
  const std::size_t L = chr.size();
  std::size_t pos = 0;
  for (std::int32_t i = 1; i <= acdim; ++i) {
    if (pos + 1 > L) {
      errmes = "E-CHAR is not long enough (case 2)";
      termination::error_stop("KXCXSZ2I8", errmes, termination::prog_err_id);
      return;
    }
    std::int32_t nd = 0;
    rt::text_ref rest(chr.data() + pos, L - pos);
    kxpi8tc(dimarray[static_cast<std::size_t>(i - 1)], false, rest, nd, errmes);
    pos += static_cast<std::size_t>(nd);
    if (i < acdim) {
      if (pos + 1 > L) {
        errmes = "E-CHAR is not long enough (case 1)";
        termination::error_stop("KXCXSZ2I8", errmes, termination::prog_err_id);
        return;
      }
      chr[pos++] = 'x';
    }
  }
  lchar = static_cast<std::int32_t>(pos);
}
