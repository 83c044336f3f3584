// Tests of the closure dialogues take their answers from a Stored-input
// file, as a batch run does: the answers are written to a file of the
// test's folder, opened on a unit of its own and made the source of every
// terminal read (state "u": the run stops when the file runs out).
#pragma once

#include <cstdint>
#include <string>

#include "solver/base/fixed_text.h"
#include "solver/base/unit_io.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/run_control.h"

namespace closure_testing {

// Makes `answers` (one answer a line) the Stored-input file of the run;
// `recovery` switches recovery mode. Returns false when the file could not
// be opened.
inline bool stored_input(kx_testing::file_run& run, const std::string& answers, bool recovery) {
  const std::string name = run.path("answers.sti");
  kx_testing::file_run::put_file(name, answers);
  const std::int32_t unit = kx_testing::file_run::new_unit("STIUN ");
  if (!rt::open_unit(unit, {.name = name, .status = rt::open_status::old, .access = rt::access_mode::sequential,
                            .form = rt::form_kind::formatted})
           .ok()) {
    return false;
  }
  rt::errmes_t errmes;
  kxssti('u', unit, errmes);
  kxsrec(recovery, errmes);
  return true;
}

}  // namespace closure_testing
