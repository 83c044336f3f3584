// The AVC file: for every coefficient the average of its values before the
// simulation (SLC file) and after it (UDC file). The top part of the file is
// written when it is opened; `ngwavc` appends the averages and closes it.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Reopens the closed SLC file `slcfil` and UDC file `udcfil`, and for each
// coefficient 1 .. `numucs` that is not post-simulation and not "csow"
// writes header "0001", "0002", ... to the open AVC file on `avcun`: a real
// coefficient's values averaged (in double precision, stored single), an
// integer coefficient's values before the simulation, with the coefficient's
// sets and elements and the long name "<name, 12 characters>  (Average
// values)". Then closes all three files. An arithmetic problem while
// averaging is reported for its coefficient; the others are still written
// and the run stops after the files are closed.
void ngwavc(std::string_view udcfil, std::int32_t avcun, std::string_view slcfil, std::int32_t numucs,
            rt::text_ref errmes);
