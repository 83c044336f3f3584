// The description of the model's sets on the Solution, Equations and SLC
// files, read back: the element status of every set ("ELST"), the position
// of each set's first element name ("ELAD") and the names ("STEL"), in the
// header form ("ha") or the sequential form ("4b": a name record, then the
// data records; the names of set i under "E" + i in three digits when STEL
// is absent).
//
//   bool eladfound = false, avail = false;
//   std::int32_t sizestel = 0;
//   rdste2(bcvun, false, "  ", nbngcom1::mmnst, "MMNST", numst, nbngcom1::ssz, nbngcom1::stadd, eladfound,
//          avail, nbngcom1::stelst, fvinc3::mmel, "MMEL", fvinc3::stel, sizestel, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Reads the statuses, addresses and element names of `numst` sets whose
// sizes `stsz` the caller holds, from the file open on `lunit`. The read
// type is `readtype` with `knowreadtype`, else the file's own. In the
// header form `numst` becomes the number of statuses on ELST. Without ELAD
// the addresses are laid out in set order over the sets of status "k"
// (0 for "u"). `avail` comes back false when a sequential file lacks an
// item; `sizestel` is the number of names read. `mmnst` and `mmel` are the
// capacities of the set arrays and of `stel`, named `dname` and `dname2` in
// the capacity messages.
void rdste2(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
            std::string_view dname, std::int32_t& numst, rt::farray_view<std::int32_t, 1> stsz,
            rt::farray_view<std::int32_t, 1> elad, bool& eladfound, bool& avail, rt::farray_view<char, 1> stelst,
            std::int32_t mmel, std::string_view dname2, rt::text_array_view stel, std::int32_t& sizestel,
            rt::text_ref errmes);
