// Records of the by-blocks step solver's pivot work file.
#include "solver/steps/pivot_file_records.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/steps/step_common.h"

namespace {

using step_common::io_stop;

}  // namespace

void pivot_file_check_read(std::string_view routine, const rt::io_status& st, std::int32_t unit,
                           rt::text_ref errmes) {
  // The end of the file is tested before the general failure, so that it stops with its own
  // message and error number.
  if (st.end_of_file())
    io_stop(routine, "E-End of pivot work file", termination::end_in_read_err_id, st, unit, errmes);
  if (!st.ok()) io_stop(routine, "E-Read error on pivot work file", termination::read_err_id, st, unit, errmes);
}

void pivot_file_check_write(std::string_view routine, const rt::io_status& st, std::int32_t unit,
                            rt::text_ref errmes) {
  if (!st.ok()) io_stop(routine, "E-Write error on pivot work file", termination::write_err_id, st, unit, errmes);
}

void pivot_file_put4(std::string_view routine, std::int32_t unit, std::string_view tag, rt::text_ref errmes) {
  std::array<char, 4> b{' ', ' ', ' ', ' '};
  // A short tag keeps its trailing blanks, so "PIV" is written as "PIV "; a longer one is cut
  // after four characters.
  std::memcpy(b.data(), tag.data(), std::min<std::size_t>(tag.size(), 4));
  pivot_file_check_write(routine, rt::write_record(unit, rt::as_record_bytes(std::string_view(b.data(), b.size()))),
                         unit, errmes);
}

std::string pivot_file_get4(std::string_view routine, std::int32_t unit, rt::text_ref errmes) {
  std::array<std::byte, 4> b{};
  pivot_file_check_read(routine, rt::read_record(unit, b), unit, errmes);
  // The buffer has no closing zero, so the length is given. Blanks are kept too: a caller has to
  // compare with the padded form of a short tag.
  return {reinterpret_cast<const char*>(b.data()), 4};
}
