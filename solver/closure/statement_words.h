// Reading the closure statements word by word from the statement store
// (module kxcm): the next word with where it begins, and the statement
// shown with its marker under a word before an input error is reported.
// Positions are 1-based within the statement.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "solver/base/fixed_text.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/cmrdf.h"
#include "solver/cmtext/kxcm.h"

namespace closure_words {

// Shows statement `cmdnum` with the marker under its character `pos`.
inline void show_at(std::int32_t cmdnum, std::int32_t pos, rt::text_ref errmes) {
  cmsep("sm", kxcm::mmcm, cmdnum, kxcm::cmst, kxcm::cmen, kxcm::mmcmch, std::abs(kxcm::cmst(cmdnum)) + pos - 1,
        kxcm::cmch, errmes);
}

// The word after `skip` words from `pos`; `at` where it begins, `pos` moved
// past it.
inline std::string next_word(std::int32_t cmdnum, std::int32_t& pos, std::int32_t& at, rt::text_ref errmes,
                             std::int32_t skip = 0) {
  rt::ftext<512> word;
  std::int32_t nextp = 0;
  cmgnwc(word, cmdnum, pos, nextp, skip, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, errmes);
  const std::string w(word.trimmed());
  at = nextp - static_cast<std::int32_t>(w.size());
  pos = nextp;
  return w;
}

}  // namespace closure_words
