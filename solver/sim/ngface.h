// The accuracy "face" check of the multi-step solutions: the number (out of
// 10) that grades the accuracy of variables ("v") or data ("d") at the end
// of a subinterval or of the run, and the stop when it is too low.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace accuracy_face {
// The score (0 to 60: ten times the mean number of agreeing figures over
// the counts of results with 0 .. 6 figures) and the face (0 to 10).
struct face_t {
  float score = 0.0f;
  std::int32_t face = 0;
  std::int64_t results = 0;
};
face_t grade(std::span<const std::int32_t> counts);
}  // namespace accuracy_face

// `moment` "endint" (a subinterval), "end" (the whole run) or "veryend"
// (after the run's files are complete); `csvc` 'v' variables, 'd' data or
// 'b' both; `dnpfig` and `vnpfig` the counts of data and variable results
// per number of agreeing figures (0 .. mmfig). Faces are graded for three
// multi-step solutions only. A subinterval's face below the least accepted
// (the command line's choice; none by default) stops the run unless
// automatic accuracy will redo it; the whole run's marks the run, which
// "veryend" then stops.
void ngface(std::string_view moment, char csvc, std::int32_t nmstsl, bool autacc, std::int32_t subint,
            std::int32_t nsint, std::int32_t mmfig, std::span<const std::int32_t> dnpfig,
            std::span<const std::int32_t> vnpfig, rt::text_ref errmes);
