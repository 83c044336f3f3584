// One fixed-length record of a direct-access work file (element names,
// set-element records, lines of the model description texts). A failed
// transfer never returns: the run stops with the caller's error text.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// Reads record `recno` of the file on `unit` into `record` (its length).
void nbgtrc(std::int32_t unit, std::int64_t recno, rt::text_ref record, rt::text_ref errmes);
// Writes `record` (its length) as record `recno`.
void nbptrc(std::int32_t unit, std::int64_t recno, std::string_view record, rt::text_ref errmes);
