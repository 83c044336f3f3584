// Actual file names: the name check, the comparison rule and the Display-file check.
#include "solver/model/datafiles/ngcfn.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/base/model_stops.h"
#include "solver/base/named_settings.h"

namespace actual_file_names {

void reset_state() { state = State{}; }

bool case_sensitive_names(rt::text_ref errmes) {
  if (state.case_sensitive >= 0) return state.case_sensitive != 0;
  std::int32_t setting = 0;
  kxbnf1("case-sensitive file names", setting, errmes);
  return setting != 0;
}

bool same_file_name(std::string_view name1, std::string_view name2, rt::text_ref errmes) {
  if (case_sensitive_names(errmes)) return rt::text_equal(name1, name2);
  bool equal = false;
  icceq2(name1, name2, equal, errmes);
  return equal;
}

}  // namespace actual_file_names

namespace {

[[noreturn]] void stop(std::string_view routine, std::string_view message, std::int32_t code, rt::text_ref errmes) {
  model_stops::stop(routine, errmes, message, code);
}

// What the Display-file clash calls the file at (slot, version).
std::string describe(std::int32_t numfl, std::int32_t lfno, std::int32_t fsno,
                     rt::farray_view<rt::ftext<3>, 1> fltyp) {
  if (lfno <= numfl) {
    if (fsno == 1) return fltyp(lfno) == "new" ? "output" : "original";
    return fsno == 2 ? "updated" : "intermediate";
  }
  return fsno == 2 ? "updated terminal or formula initial" : "intermediate extra";
}

}  // namespace

void ngcfn(std::int32_t mmnfl, afn_table afn, std::int32_t lfno, std::int32_t fsno, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGCFN";
  const auto args = [&] {
    kx_output::kx_to_out_1('t', 0,
                           "NGFCN. ARG1=" + std::to_string(lfno) + ", ARG2=" + std::to_string(fsno));
  };
  if (lfno < 1 || lfno > mmnfl) {
    args();
    stop(routine, "E-ARG1 problem", termination::kInternalError, errmes);
  }
  if (fsno < 1 || fsno > 9) {
    args();
    stop(routine, "E-ARG2 problem", termination::kInternalError, errmes);
  }
  if (rt::len_trim(afn(lfno, fsno).view()) == 0) {
    kx_output::kx_to_out_1('t', 0,
                           "\\\\n [AFN(" + std::to_string(lfno) + "," + std::to_string(fsno) + ") is blank.]");
    stop(routine, "E-AFN problem", termination::kInternalError, errmes);
  }
}

void ngntds(std::int32_t mmnfl, std::int32_t numfl, afn_table afn, rt::farray_view<rt::ftext<20>, 1> fllnam,
            rt::farray_view<rt::ftext<3>, 1> fltyp, bool dspop, std::string_view dspfil, std::int32_t ldspf,
            rt::text_ref errmes) {
  constexpr std::string_view routine = "NGNTDS";
  if (!dspop) return;
  for (std::int32_t lfno = 1; lfno <= mmnfl; ++lfno) {
    for (std::int32_t fsno = 1; fsno <= 9; ++fsno) {
      const std::string_view name = rt::trim(afn(lfno, fsno).view());
      if (name.empty()) continue;
      if (ldspf < 1) stop(routine, "E-FLEN/LDSPF problem", termination::kInternalError, errmes);
      const std::string_view display = dspfil.substr(0, std::min<std::size_t>(dspfil.size(), ldspf));
      if (!actual_file_names::same_file_name(name, display, errmes)) continue;
      if (lfno > numfl) {
        if (lfno > numfl + 2) stop(routine, "E-Unexpected LFNO", termination::kInternalError, errmes);
        if (fsno == 1) stop(routine, "E-Unexpected FSNO", termination::kInternalError, errmes);
      }
      std::string first = "\\\\n %% The name of the " + describe(numfl, lfno, fsno, fltyp) + " file";
      if (lfno <= numfl) first += " with logical name '" + std::string(rt::trim(fllnam(lfno).view())) + "'";
      kx_output::kx_to_out_1('t', 0, first);
      kx_output::kx_to_out_1('t', 0, "  must be different from the name \\\\b'" + std::string(rt::trim(display)) +
                                         "'\\\\b of the Display file.");
      kx_output::kx_to_out_1('t', 0, " You must change one of these names and rerun this.");
      stop(routine, "E-Display file is same as for another file", termination::kError, errmes);
    }
  }
}
