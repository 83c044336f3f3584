// Duplicate element names: one hashed pass over the list.
#include "solver/model/sets/kxcda.h"

#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/model/kxdup1.h"
#include "solver/base/model_stops.h"
#include "solver/base/ngdebg.h"

namespace {

// Finds equal names by storing each name's number in a shared hash table as the list is walked, so
// a repeat shows up when its look-up hits an earlier name. The walk stops at the first pair it
// meets. The action decides whether the table is released or kept, and kxcda_state holds the place
// where the next "allcontinue" resumes, which is why that action is accepted only after "allfirst"
// or another "allcontinue".
[[noreturn]] void kxcda_stop(std::string_view message, rt::text_ref errmes) {
  model_stops::stop("KXCDA", errmes, message, termination::kInternalError);
}

}  // namespace

void kxcda(std::string_view action, std::int32_t numstrings, rt::text_array_view chararray,
           std::int32_t lenstringstocheck, bool ignorecase, std::int32_t& isdup, std::int32_t& duppos1,
           std::int32_t& duppos2, rt::text_ref errmes) {
  auto& st = kxcda_state::state;
  const std::string_view act = rt::trim(action);
  const bool first = act == "first";
  const bool allfirst = act == "allfirst";
  const bool allcontinue = act == "allcontinue";
  if (!first && !allfirst && !allcontinue) kxcda_stop("E-Unexpected Action: " + std::string(act), errmes);
  if (allcontinue && st.previousaction != "allfirst" && st.previousaction != "allcontinue") {
    kxcda_stop("E-PreviousAction problem", errmes);
  }
  isdup = 0;
  duppos1 = 0;
  duppos2 = 0;
  std::int32_t skips = 0;
  // After a call that found no pair every name is in the table already;
  // searching again from name 1 would find each name equal to itself.
  const bool nothing_left = allcontinue && st.previousendpos == 0;
  if (numstrings > 0 && !nothing_left) {
    std::int32_t start = 1;
    if (allcontinue) {
      skips = st.previousskips;
      // The repeat itself was never stored, so the search goes on right after it: a pair 1 and 3
      // resumes at name 4. When the repeat was the last name, the loop does not run and isdup
      // stays 0.
      start = st.previousendpos + 1;
    } else {
      // Three slots a name keep the table at most one third full.
      kxdup1::allhst("p", 3 * numstrings, errmes);
    }
    const auto len = static_cast<std::int32_t>(chararray.elem_len());
    for (std::int32_t k = start; k <= numstrings; ++k) {
      std::int32_t pos = 0;
      std::int32_t stat = 0;
      kxdup1::kxhashpr(chararray(k).view(), chararray, numstrings, len, lenstringstocheck, ignorecase,
                       kxdup1::hashtable, kxdup1::lenhashtable, pos, stat, skips, errmes);
      if (stat == 1) {
        isdup = 1;
        duppos1 = pos;
        duppos2 = k;
        break;
      }
      // On a miss pos is the slot to fill, while on a hit it is the number of the earlier name.
      // The store must therefore come after the stat test.
      kxdup1::hashtable(pos) = k;
    }
    if (ngdebg::debg(185) != 0) {
      kx_output::kx_to_out_3('t', 0, std::string_view(" [KXCDA. SKIPS="), m_str::str_from_int(skips),
                             std::string_view("]"));
    }
    if (first) kxdup1::dallhst(errmes);
  }
  st.previousaction = act;
  if (isdup == 1 && !first) {
    st.previousendpos = duppos2;
    st.previousskips = skips;
  } else {
    st.previousendpos = 0;
    st.previousskips = 0;
  }
}
