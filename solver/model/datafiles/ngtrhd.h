// Header transfer: a transfer statement copies one header, the headers the
// model does not read (" % r") or those it does not write (" % w") from a
// Header Array data file to the file's updated version or to a new file,
// in the first pass only.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace header_transfer {

// Carries out transfer statement `igno`. `doud`: the run updates data.
// Nothing is transferred in the approximate run of a complementarity
// simulation (/cplog1/ `cpdoap`) unless its accurate run is skipped.
void ngtrhd(std::string_view caller, std::int32_t igno, bool doud, rt::text_ref errmes);

}  // namespace header_transfer
