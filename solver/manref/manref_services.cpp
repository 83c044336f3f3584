/*
 * Passes each request of the manual references on to the output, termination, text, unit or file
 * routine that does the work, adding the fixed arguments. Failures travel through the caller's
 * `errmes` or a returned flag. A file is read by taking a unit, opening the file on it, reading
 * lines until `eof`, closing it and giving the unit back.
 */
#include "solver/manref/manref_services.h"

#include "solver/base/conversions.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxjobs.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxunit.h"

namespace kxmanref::svc {

void say(const std::string& text) { kx_output::kx_to_out_1('t', 0, text); }

// The message goes into `errmes` first, because the stop takes its text from there.
void error_stop(std::string_view routine, const std::string& message, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(routine, errmes.view(), termination::kInternalError);
}

// Unlike error_stop this sets no message: the caller fills `errmes` before the call.
void read_error_stop(std::string_view routine, rt::text_ref errmes, std::int32_t iostat, std::int32_t unit) {
  termination::error_stop(routine, errmes.view(), termination::kReadError, iostat, unit);
}

void end_of_file_stop(std::string_view routine, rt::text_ref errmes, std::int32_t unit) {
  termination::error_stop(routine, errmes.view(), termination::kEndOfFile, std::nullopt, unit);
}

bool digits_of(std::int32_t value, std::size_t width, std::string& digits, rt::text_ref errmes,
               std::string_view /*routine*/) {
  std::string field(width, ' ');
  rt::text_ref f(field);
  std::int32_t length = 0;
  // Only an error that arises in this call counts as failure. If `errmes` already began with 'E',
  // the result is true and `digits` is set. On false `digits` keeps its old value.
  const bool was_error = errmes.starts_with('E');
  kxpitc(value, f, length, errmes);
  if (!was_error && errmes.starts_with('E')) return false;
  digits = std::string(rt::trim(field));
  return true;
}

bool same_text_ignoring_case(std::string_view a, std::string_view b, rt::text_ref errmes) {
  bool answer = false;
  icceq2(a, b, answer, errmes);
  return answer;
}

void new_unit(std::int32_t& unit, rt::text_ref errmes) { kxuni2("new", unit, "MREFUN", errmes); }

void release_unit(std::int32_t& unit, rt::text_ref errmes) { kxunit("end", unit, errmes); }

folder_info install_folder() {
  const auto& v = kxbas1_variables::state;
  if (!v.envvaluekxdirknown) {
    // Nobody has asked for the install folder yet: ask now, so that a manual
    // installed there is found.
    rt::ftext<512> dir;
    std::int32_t len = 0;
    // The error text is local, so a failure here does not reach the caller, who sees only `known`.
    rt::errmes_t e;
    getkxdir(dir.ref(), len, e.ref());
  }
  // `v` refers to the shared state, so this reads what holds after the call above; `dir` and `len`
  // are not used.
  return {v.envvaluekxdirknown, std::string(v.envvaluekxdirasstring.trimmed())};
}

void full_name(std::string_view folder, std::string_view name, rt::text_ref full, rt::text_ref errmes) {
  kxflfn(folder, name, full, errmes);
}

// `know` is not handed on: the caller gets a single answer, which starts as false.
bool file_exists(std::string_view name, rt::text_ref errmes) {
  bool know = false, exists = false;
  kxjobs::kxfileexists(name, know, exists, errmes);
  return exists;
}

bool open_old_text(std::int32_t unit, std::string_view name, rt::text_ref errmes) {
  bool ok = false;
  std::int32_t acrecl = 0;
  opseq(unit, name, "old", "formatted", 0, acrecl, ok, errmes);
  return ok;
}

void read_text_line(std::int32_t unit, std::string& line, std::int32_t& iostat, bool& eof) {
  rt::io_status st = rt::read_line(unit, line);
  eof = st.end_of_file();
  // At the end of the file `iostat` is 0, so callers test `eof` before they take 0 to mean that a
  // line was read.
  iostat = eof ? 0 : st.code;
}

void close_keep(std::int32_t unit, rt::text_ref errmes) { clseq(unit, "keep", errmes); }

}  // namespace kxmanref::svc
