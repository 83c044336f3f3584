// The few services of the message, stop and text layers that the manual
// references use, in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace kxmanref::svc {

// Writes one message in mode "t" (terminal, and the log when one is on).
void say(const std::string& text);

// Internal-error stop naming `routine`; `errmes` receives the message. In the
// solver's error-handling modes the stop returns and the caller goes on.
void error_stop(std::string_view routine, const std::string& message, rt::text_ref errmes);

// Read error (`iostat`, `unit`) or unexpected end of file (`unit`) of a file.
void read_error_stop(std::string_view routine, rt::text_ref errmes, std::int32_t iostat, std::int32_t unit);
void end_of_file_stop(std::string_view routine, rt::text_ref errmes, std::int32_t unit);

// The decimal digits of a non-negative integer, as the solver's integer
// writer gives them into a field of `width`; false when the writer stopped.
bool digits_of(std::int32_t value, std::size_t width, std::string& digits, rt::text_ref errmes,
               std::string_view routine);

// Same trimmed length (at least 1) and equal ignoring case.
bool same_text_ignoring_case(std::string_view a, std::string_view b, rt::text_ref errmes);

// --- Files (the local manual) ---

// A new unit from the unit table, described "MREFUN"; given back by release_unit.
void new_unit(std::int32_t& unit, rt::text_ref errmes);
void release_unit(std::int32_t& unit, rt::text_ref errmes);

// The install folder of the run as far as it is known (not asked for here).
struct folder_info {
  bool known = false;
  std::string folder;
};
folder_info install_folder();

// `folder` joined with `name`.
void full_name(std::string_view folder, std::string_view name, rt::text_ref full, rt::text_ref errmes);
// A file (not a folder) of that name exists.
bool file_exists(std::string_view name, rt::text_ref errmes);
// Opens an existing text file for sequential reading; false when not opened.
bool open_old_text(std::int32_t unit, std::string_view name, rt::text_ref errmes);
// Reads the next line; `eof` at the end, else `iostat` 0 or the read's status.
void read_text_line(std::int32_t unit, std::string& line, std::int32_t& iostat, bool& eof);
// Closes the file keeping it.
void close_keep(std::int32_t unit, rt::text_ref errmes);

// The I/O status of a field that is not a number.
inline constexpr std::int32_t bad_number_iostat = 5010;

}  // namespace kxmanref::svc
