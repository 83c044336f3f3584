// The verbal description of a simulation: a few lines of free text saying
// what the simulation is, stored with its results. It comes from the
// Command file's "verbal description = ... ;" statement (zbvdcf) or, without
// a Command file, is typed at the terminal up to a line "**end" (vbdsc);
// both add the automatic lines of vbdsce (method and steps, homogeneity
// simulation, Command file's name).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

namespace verbal_description {
inline constexpr std::int32_t kLineLength = 79;
using line_t = rt::ftext<kLineLength>;

// The description, allocated once per run by zbvdcf or vbdsc and read by the
// Solution-file writer: numdes lines in use of mmdesc allocated.
struct State {
  std::int32_t numdes = 0;
  std::int32_t mmdesc = 0;
  rt::farray<line_t, 1> desc;
};
inline State state;
void reset_state();
}  // namespace verbal_description

// Appends the automatic lines to desc(1..ndesc), as far as mmdesc allows: the
// method line, the homogeneity-simulation line, the Command file's name.
void vbdsce(std::int32_t mmdesc, std::int32_t& ndesc, rt::text_array_view desc, std::string_view method,
            std::int32_t nmstsl, rt::farray_view<const std::int32_t, 1> mstsl, std::int32_t nsint, bool autacc,
            rt::text_ref errmes);

// The description from the one "verbal" statement of the Command file (each
// line break of the statement is the "npch" separator), with the automatic
// lines, written back to the terminal. mmdes1, dname0, desc1, numds1 are not
// consulted: the module holds the description.
void zbvdcf(std::int32_t mmdes1, std::string_view dname0, rt::text_array_view desc1, std::int32_t numds1,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm,
            std::string_view method, std::int32_t nmstsl, rt::farray_view<const std::int32_t, 1> mstsl,
            std::int32_t nsint, bool autacc, rt::text_ref errmes);

// The description typed at the terminal (or read from the Stored-input file)
// up to "**end" (any case), with room for one automatic line.
void vbdsc(std::int32_t mmdes1, std::int32_t numds1, rt::text_array_view desc1, std::string_view method,
           std::int32_t nmstsl, rt::farray_view<const std::int32_t, 1> mstsl, std::int32_t nsint, bool autacc,
           rt::text_ref errmes);
