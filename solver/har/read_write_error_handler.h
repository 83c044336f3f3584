// Reports of failed reads and writes of Header Array records.
//
// A header's reader or writer first records which file and header it works
// on (`set_error_info`); after every record it passes the I/O status (and,
// for reads, the two length markers and the blank field) to `check_read` or
// `check_write`. On success these return at once without allocating; on
// failure they print two lines naming the file, the header and the call site
// and stop the run: code 15300 for a failed write, 15500 for a record read
// that is not framed as written (a damaged or truncated file).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/m_str.h"

namespace read_write_error_handler {

struct State {
  m_str::str filename{std::string_view{}};  // "name" of the file, quoted
  m_str::str headname{std::string_view{}};  // "name" of the header, quoted
};
inline State state;

void set_error_info(std::int32_t unit, std::string_view header_name);

// A zero or negative status passes; a positive one stops with "E-Error in write".
void check_write(std::string_view routine, std::int32_t line, std::int32_t iostat);

// Checks the status, then the lengths, then the blank field, and reports the
// first failure. Callers that read only part of a record pass the leading
// length twice.
void check_read(std::string_view routine, std::int32_t line, std::int32_t iostat, std::int32_t len_lead,
                std::int32_t len_trail, std::string_view blanks);

}  // namespace read_write_error_handler
