// Long vectors of reals on unformatted direct-access work files.
//
// A vector occupies consecutive records from record `dirst` on: the first
// holds the number of records that follow plus 1 and the number of values
// (two 8-byte integers); each following record holds the records still to
// come (8 bytes, down to 1), its number of values (4 bytes), the position of
// its first value in the vector (8 bytes) and then at most 180 values
// ("mmrdr" - 20), 4- or 8-byte reals as written. The unit must be open for
// direct access with records long enough for that (20 + 180 * 8 bytes for
// 8-byte reals).
//
//   wrvda(un, 1, n, true, n, single, false, 0, {}, errmes);     // records 1..
//   rdvda(un, 1, n, true, n, single_out, false, 0, {}, errmes);
//
// An empty vector is one record (1, 0) and reads back as such. The reader
// checks every record's count, position and size against the vector it
// expects; a vector written with other sizes or damaged stops the run.
#pragma once

#include <cstdint>
#include <span>

#include "solver/base/fixed_text.h"

// Writes the chosen vector (exactly one of the two) of
// `totalsizevectortowrite` values from record `dirst` on.
void wrvda(std::int32_t outunit, std::int64_t dirst, std::int64_t totalsizevectortowrite, bool writesinglevector,
           std::int64_t totalsizesinglevector, std::span<const float> singlevector, bool writedoublevector,
           std::int64_t totalsizedoublevector, std::span<const double> doublevector, rt::text_ref errmes);

// Reads the vector at record `dirst` into the chosen array.
void rdvda(std::int32_t readunit, std::int64_t dirst, std::int64_t totalsizevectortoread, bool readsinglevector,
           std::int64_t totalsizesinglevector, std::span<float> singlevector, bool readdoublevector,
           std::int64_t totalsizedoublevector, std::span<double> doublevector, rt::text_ref errmes);
