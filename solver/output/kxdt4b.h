// Texts kept with a run's results (the Command file, the NRO and Stored-input
// files) copied as a block of lines under a four-character header name. This
// build has the copy of a text file into a Header Array file ("ttoha").
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// kxdt4b: `action` "ttoha" copies every line of the text file on `drtun` into
// the header `header` of the Header Array file on `unfun`, as `totlin`
// strings as long as the longest trimmed line. Other actions stop the run.
void kxdt4b(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
            std::string_view header, bool& headfd, std::int32_t& totlin, rt::text_ref errmes);
