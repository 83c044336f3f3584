// The two ways a run of the solver ends.
//
// `termination::kxstop` is the orderly stop: it prints the end-of-run
// summary and ends the process with the exit code (4 after an internal error,
// 2 for an end message beginning "E2", 1 for one beginning "E", else 0).
// `termination::error_stop` reports a fatal error: it prints the error in the
// fixed three-line form and ends through kxstop.
//
// Both call the routines of the layers whose files and state they finish
// directly: the duplicate-header reminder of the Header Array layer, the
// file layer's closing of files, the servant's stop file of the multi-step
// driver and the Information file of the extra statements.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/process_exit.h"
#include "solver/base/warning_count.h"

namespace termination {

// Error codes of error_stop.
inline constexpr std::int32_t kInternalError = 15300;
inline constexpr std::int32_t kError = 15500;
inline constexpr std::int32_t kUnexpectedInput = 17000;
inline constexpr std::int32_t kInternalWriteError = 23200;
inline constexpr std::int32_t kEndOfFile = 23500;
inline constexpr std::int32_t kWriteError = 23600;
inline constexpr std::int32_t kReadError = 23700;
inline constexpr std::int32_t kAllocationError = 24200;
inline constexpr std::int32_t kDeallocationError = 24300;

// The names the solver's routines use for the error codes.
inline constexpr std::int32_t prog_err_id = kInternalError;
inline constexpr std::int32_t user_err_id = kError;
inline constexpr std::int32_t inp_non_recov_err_id = kUnexpectedInput;
inline constexpr std::int32_t int_write_err_id = kInternalWriteError;
inline constexpr std::int32_t end_in_read_err_id = kEndOfFile;
inline constexpr std::int32_t write_err_id = kWriteError;
inline constexpr std::int32_t read_err_id = kReadError;
inline constexpr std::int32_t alloc_err_id = kAllocationError;
inline constexpr std::int32_t dealloc_err_id = kDeallocationError;

// Ends the run with `errmes` as the end message ("E..." error, "W..."
// warning, else a normal end). Never returns.
[[noreturn]] void kxstop(rt::text_ref errmes);
// Whether kxstop is at work: a failure it meets then is reported by it,
// not by a stop of its own.
bool ending();

// Reports a fatal error of `caller` and ends the run. Returns to its caller
// only when the error is survived: unexpected input (17000) in recovery mode.
void error_stop(std::string_view caller, std::string_view errmes, std::int32_t error_type,
                std::optional<std::int32_t> iostatus = std::nullopt,
                std::optional<std::int32_t> unit_nr = std::nullopt);

// The error stop for errors no run survives (a read or write that failed, a
// damaged record, a program defect): error_stop, and should it return
// (unexpected input in recovery mode), the end of the process with the
// error exit code all the same.
[[noreturn]] inline void fatal_stop(std::string_view caller, std::string_view errmes, std::int32_t error_type,
                                    std::optional<std::int32_t> iostatus = std::nullopt,
                                    std::optional<std::int32_t> unit_nr = std::nullopt) {
  error_stop(caller, errmes, error_type, iostatus, unit_nr);
  rt::end_process(rt::kExitError);
}

// An empty line, "(ERROR RETURN FROM ROUTINE:" caller ")" and "(" message ")"
// (mode 't', unit 0).
void print_original_err_format(std::string_view caller, std::string_view message);

}  // namespace termination

// Marks that an internal error occurred and prints the internal-error banner
// with mode 'u' on `unit`.
void kxpger(std::int32_t unit, std::string_view errmes);
