/*
 * Turns a bad I/O status or a badly framed record into two printed lines and a stop.
 * set_error_info stores the quoted file and header names in the shared state, and the checks use
 * them only when something fails. It therefore has to be called again whenever work moves to
 * another file or header, or the report names the previous one.
 */
#include "solver/har/read_write_error_handler.h"

#include <string>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"

namespace read_write_error_handler {

namespace {

void read_write_error_handler_report(std::string_view routine, std::int32_t line, std::string_view message,
            std::int32_t code = termination::kInternalError) {
  std::string first = " %%Error-Encountered error while reading file \\\\b";
  first += state.filename.view();
  first += "\\\\b at header ";
  first += state.headname.view();
  kx_output::kx_to_out_1('t', 0, std::string_view(first));
  std::string second = "         This happened in routine ";
  second += rt::trim(routine);
  second += " at line ";
  second += std::to_string(line);
  kx_output::kx_to_out_1('t', 0, std::string_view(second));
  termination::error_stop(routine, message, code);
}

}  // namespace

void set_error_info(std::int32_t unit, std::string_view header_name) {
  rt::unit_info info;
  (void)rt::inquire_unit(unit, info);
  std::string_view name = info.name;
  // The cut comes before the trim and the quotes, so the text built below has at most 302
  // characters.
  if (name.size() > 300) name = name.substr(0, 300);
  state.filename = m_str::str("\"" + std::string(rt::trim(name)) + "\"");
  state.headname = m_str::str("\"" + std::string(rt::trim(header_name)) + "\"");
}

void check_write(std::string_view routine, std::int32_t line, std::int32_t iostat) {
  if (iostat > 0) read_write_error_handler_report(routine, line, "E-Error in write");
}

void check_read(std::string_view routine, std::int32_t line, std::int32_t iostat, std::int32_t len_lead,
                std::int32_t len_trail, std::string_view blanks) {
  // A record that cannot be read as framed is a fault of the file, which
  // the user mends: an error stop, not a report of a program defect.
  constexpr std::int32_t kFile = termination::kError;
  // The status is tested first because the lengths and the blank field mean nothing when the read
  // itself failed.
  if (iostat > 0) read_write_error_handler_report(routine, line, "E-Error in read", kFile);
  if (iostat < 0) read_write_error_handler_report(routine, line, "E-End of file during read", kFile);
  if (len_lead != len_trail) read_write_error_handler_report(routine, line, "E-Record length mismatch ", kFile);
  // An empty field passes, so a caller with no blank field to check can hand over an empty view.
  if (blanks.find_first_not_of(' ') != std::string_view::npos)
    read_write_error_handler_report(routine, line, "E-Nonblank at start of record ", kFile);
}

}  // namespace read_write_error_handler
