// The accuracy "face" check of the multi-step solutions: the number (out of
// 10) that grades the accuracy of variables ("v") or data ("d") at the end
// of a subinterval or of the run, and the stop when it is too low.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"

// `moment` "endint" or "end"; `dnpfig` and `vnpfig` the counts of data and
// variable results per number of agreeing figures (0 .. mmfig). The grading
// comes with the multi-step solution driver; until then the check prints
// nothing and never stops the run.
void ngface(std::string_view moment, char csvc, std::int32_t nmstsl, bool autacc, std::int32_t subint,
            std::int32_t nsint, std::int32_t mmfig, std::span<const std::int32_t> dnpfig,
            std::span<const std::int32_t> vnpfig, rt::text_ref errmes);
