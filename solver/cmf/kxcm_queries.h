// Queries of the run's statement store (`kxcm`) that several readers of the
// Command file share: the value of a statement's word as text or integer.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/kxcm.h"

namespace kxcm_queries {

// The text of word `wrdno` of the untaken statement beginning with `key`;
// false when there is none.
inline bool text_value(std::string_view key, std::int32_t wrdno, rt::text_ref value, rt::text_ref errmes) {
  bool found = false;
  std::int32_t ival = 0;
  float rval = 0;
  cmpsc(key, "c", wrdno, found, value, ival, rval, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
        kxcm::ncm, errmes);
  return found;
}

// The integer of word `wrdno`; `value` is left as it was when there is none.
inline bool int_value(std::string_view key, std::int32_t wrdno, std::int32_t& value, rt::text_ref errmes) {
  bool found = false;
  rt::ftext<256> cval;
  float rval = 0;
  std::int32_t v = 0;
  cmpsc(key, "i", wrdno, found, cval, v, rval, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
        kxcm::ncm, errmes);
  if (found) value = v;
  return found;
}

}  // namespace kxcm_queries
