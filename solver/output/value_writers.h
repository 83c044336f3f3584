// Writers of the values of one coefficient or variable. ngwcvva is the one
// writer behind every value that leaves the solver; ngwcuvv (all current
// values of one object to a file) and ngccuvv (all values of one object
// into the caller's array) are its short entries.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"

// The current values of coefficient ("cs") or variable ("vc") csvcno (the
// updated values with `writeupdatedvalues`) to `writeto`: "arr-gaps" copies
// them into the single, double or integer vector from its start position;
// "har" writes them as header `headin` on the Header Array file of
// `thiswrun`.
void ngwcvva(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             std::int32_t thiswrun, std::string_view headin, std::string_view speclname,
             bool writetextarrayheading, std::string_view txoo, std::string_view datsep, bool writereal,
             std::int64_t dimoutarray, std::span<float> outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool copytooutintarray, std::int64_t dimoutintarray,
             std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos, bool usearginfo,
             std::span<const std::int32_t> argsetno, std::span<const std::int32_t> argeltno, bool ignorepostsimss,
             std::int32_t numsstouse, rt::text_ref errmes);

// All current values of coefficient ("cs"), variable ("vc") or the updated
// values of a coefficient ("uc") to `writeto` ("har", "han", "dsp", "ter",
// "txt") on unit `wrun`, header `headin`, long name `speclname` (" " the
// default, "%none%" blank).
void ngwcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             rt::text_ref errmes);

// All current (or updated) values of one object into the caller's single,
// double or integer array: "arr-gaps" laid out like the whole array,
// "arr-nogaps" packed.
void ngccuvv(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool writereal, std::int64_t dimoutarray, std::span<float> outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool copytooutintarray, std::int64_t dimoutintarray,
             std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos, rt::text_ref errmes);
