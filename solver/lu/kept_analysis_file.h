// The kept analysis of the own LU path in a file: a master hands the one
// its first solve of a subinterval left to its servants, so that a servant
// starts its own multi-step solution from the first step's pivots as the
// master does for its later solutions, not from an analysis of its own.
//
//   ma48mod::write_kept_analysis(kept, "run-ms3/servant-kept.ms0");   // master
//   const std::string why = ma48mod::read_kept_analysis("servant-kept.ms0", kept);  // servant
//
// What the file holds is what a later pass's analysis and trial read of the
// kept analysis: the pattern handed in, the block choices, the final
// pattern, map and keep array, the analysis's INFO and its counts, whether
// reuse may be tried, the last reuse and its bounds, and the older
// kernels' saved pivots. What points into the master's own arrays (the
// trial's values, its hand-over, the record of the last factors) is not
// written: the servant's first kept pass makes them anew, as a pass whose
// last factors are gone does (the trial on kept pivots, factorised afresh
// from the kept choices, gives the same factors bit for bit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "solver/lu/kept_analysis.h"

namespace ma48mod {

// Writes `kept` to `name` (made anew, mode 0600, not through a link);
// false when the file could not be written.
[[nodiscard]] bool write_kept_analysis(const kept_analysis& kept, const std::string& name);

// Reads `name` into `kept`: "" when read, else what is wrong (the file
// missing, short, of another form, its counts beyond what it holds, or its
// digest not that of its contents), `kept` then as it was.
[[nodiscard]] std::string read_kept_analysis(const std::string& name, kept_analysis& kept);

// The digest a file ends with, of its bytes before it: the lanes of
// `kept_internal::digest_lanes` over blocks of 32 bytes (the last one
// padded with zeros) and the count of bytes, at the memory's speed; one
// byte changed always changes it.
std::uint64_t kept_file_digest(const char* bytes, std::size_t n);

}  // namespace ma48mod
