// The coefficient-value files beside the Solution file: the SLC file (values
// before the simulation, completed after it), the UDC file (values after
// it), the CVL file (an SLC file of a run that does not simulate), the
// temporary UDC files of the multi-step solutions (".uc5", ".uc6", ".uc7")
// and the descriptive top of the AVC file. Each is a Header Array file: a
// top part describing the sets, subsets, reads and coefficients, then one
// header per coefficient, "0012" for coefficient 12 (in post-simulation
// pass 1 a letter and three digits, "U999", "V000", ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"

// `stssact` ("all", "notstss", "juststss", "none") chooses how much of the
// set and subset description goes into the top part; `acttp` ("slc",
// "udctmp", "udc", "avc", "top") the file. The SLC and CVL files share
// /ngslc1/ slcun. `numucs` coefficients are written unless `slcasc` or the
// action "slc" asks for all; `kmstsl` numbers a temporary UDC file. Closes
// the SLC, UDC, CVL and temporary files when their last part is written.
void ngwacv(std::string_view stssact, std::string_view acttp, std::int32_t udcun, std::string_view udcfil,
            std::int32_t avcun, std::int32_t kmstsl, std::int32_t numucs, bool echo1, bool fstpas, std::int32_t numcp,
            bool wrcvl, bool slcasc, rt::text_ref errmes);

// The header coefficient `csno` is written under: four digits, or in the
// SLC file of post-simulation pass 1 (`updated_slc`) a letter chosen by the
// thousands and three digits.
std::string ngwacv_header(std::int32_t csno, bool updated_slc, rt::text_ref errmes);
