// The example model's identity and the numbers of its objects, shared by
// its tables, its routines and its description (see minicge_tables.h for
// the model).
#pragma once

#include <cstdint>

namespace minicge {

// The creation time compiled into the program and carried by both
// auxiliary files.
inline constexpr char kCreationTime[] = "at 12:00:00 on 18-DEC-2026";
// The stem of the program and of its auxiliary files.
inline constexpr char kProgramName[] = "minicge";

// Object numbers.
enum set_no : std::int32_t { SECT = 1, FAC, LABINT };
enum file_no : std::int32_t { BASEDATA = 1, SHARES, SUMMARY, PARAMS };
enum coefficient_no : std::int32_t { VFAC = 1, VOUT, Y, S, FACINC, SF, SH, B, SFSUM, PSTOT, XEFF };
enum variable_no : std::int32_t { p = 1, q, w, x, y, a, c, f, d_slack };
enum equation_no : std::int32_t { E_c = 1, E_p, E_q, E_y, E_x, E_f };
// First coefficient references of an assertion and of a set formula.
inline constexpr std::int32_t kAssertion = -100;
inline constexpr std::int32_t kSetFormula = -1;
// The extent FACINC is stored with, standing for FAC.
inline constexpr std::int32_t kFacExtent = 2;

}  // namespace minicge
