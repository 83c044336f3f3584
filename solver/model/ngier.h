// The detailed arithmetic error report of a generated statement routine, in
// its least form: where the problem occurred (from the current-action
// record), the closing banner, and the stop. The services for generated
// routines complete it with the active indices and the values involved.
#pragma once

#include <cstdint>
#include <string>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/model/aritherror.h"

inline void ngier(std::int32_t ier, std::int32_t /*axtun*/, rt::text_ref errmes) {
  const auto& a = aritherror::state;
  if (ier == -120) {
    kx_output::kx_to_out_1('t', 0, "\\\\n   This occurred while completing " + std::string(a.currentaction.trimmed()) + ".");
  } else if (ier == -100) {
    kx_output::kx_to_out_1('t', 0,
                           "\\\\n   This occurred doing " + std::string(a.currentaction.trimmed()) + ",\\\\n    " +
                               std::string(a.currentaction2.trimmed()) + ".");
  }
  kx_output::kx_to_out_1('t', 0, "\\\\n    End of arithmetic error report\\\\n    ------------------------------");
  errmes = "E-Arithmetic error";
  termination::error_stop("NGIER", errmes.view(), termination::kError);
}
