// Records of the by-blocks step solver's pivot work file: four-character
// header and tag records, and the stops for faults on the file, under the
// name of the routine that reads or writes it.
//
//   pivot_file_put4("NGSIM5", pwkun, "PIV1", errmes);
//   if (pivot_file_get4("NGSIM5A", pwkun, errmes) != "MA48") { ... }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/unit_io.h"

// Stops 23500 "E-End of pivot work file" at the end of the file and 23700
// "E-Read error on pivot work file" for any other failed read.
void pivot_file_check_read(std::string_view routine, const rt::io_status& st, std::int32_t unit,
                           rt::text_ref errmes);
// Stops 23600 "E-Write error on pivot work file" for a failed write.
void pivot_file_check_write(std::string_view routine, const rt::io_status& st, std::int32_t unit,
                            rt::text_ref errmes);
// Writes `tag` as a record of four characters (blank-padded).
void pivot_file_put4(std::string_view routine, std::int32_t unit, std::string_view tag, rt::text_ref errmes);
// The first four characters of the next record.
std::string pivot_file_get4(std::string_view routine, std::int32_t unit, rt::text_ref errmes);
