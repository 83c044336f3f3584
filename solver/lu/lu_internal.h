// Helpers shared by the kernel files; not part of the kernels' interface.
#pragma once

#include <cstdint>
#include <string>

#include "solver/base/fixed_text.h"

// One message line for the terminal and the log (the "t" mode of the
// solver's message output).
void lu_terminal(const std::string& text);

// Ends the run through the solver's error stop with the routine's name and
// code; `errmes` is the "E-" text.
[[noreturn]] void lu_error_stop(const char* caller, const std::string& errmes, std::int32_t code);

// The integer as text, as wide as it needs.
std::string lu_num(long long value);

// The processor time of the run so far, in seconds.
float lu_cpu_now(rt::text_ref errmes);

// Fortran-style fixed-width integer field (right-aligned; stars on overflow).
std::string lu_fmt_int(long long value, int width);
