// The description of the model's sets on the Solution, Equations and SLC
// files: names, sizes and labels (STNM, "SSZ ", STLB) written by `wrsts` and
// read by `rdsts`; and the element status of every set ("ELST"), the position
// of each set's first element name ("ELAD") and the names ("STEL"), in the
// header form ("ha") or the sequential form ("4b": a name record, then the
// data records; the names of set i under "E" + i in three digits when STEL
// is absent).
//
// The writers can leave the post-simulation sets out (the Equations file):
// the headers then describe the ordinary sets only, renumbered from 1.
//
//   wrsts(slnun, "ha", mmnst, numst, stnam, ssz, stlb, true, false, mmnst, stpostsim, errmes);
//   wrstel(slnun, "ha", mmnst, numst, ssz, stelst, mmel, stel, true, false, mmnst, stpostsim, true, stadd, errmes);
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

// Writes STNM (names of 12 characters), "SSZ " (sizes) and STLB (labels of
// 80 characters) of sets 1..numst to the file open on `lunit`, in the form
// `writetype` ("ha" or "4b"). With `knowpostsimsets` and
// `ignorepostsimsets` the sets flagged "y" in `stpostsim` (of
// `dimstpostsim` flags) are left out.
void wrsts(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
           rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> stsz, rt::text_array_view stlb,
           bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim,
           rt::farray_view<char, 1> stpostsim, rt::text_ref errmes);

// Writes ELST (element statuses), in the sequential form one group "E001"...
// of names per set with known elements, then STEL (the names) and, with
// `writeelad`, ELAD (each set's first name in STEL) as headers. `elad` holds
// the caller's addresses of the sets' names in `stel` (of `mmel` names).
// When the post-simulation sets are kept, STEL keeps room for the names of
// a post-simulation set whose size is not known yet (its upper bound).
void wrstel(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int32_t, 1> stsz, rt::farray_view<char, 1> stelst, std::int32_t mmel,
            rt::text_array_view stel, bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim,
            rt::farray_view<char, 1> stpostsim, bool writeelad, rt::farray_view<std::int32_t, 1> elad,
            rt::text_ref errmes);

// Reads STNM, "SSZ " and STLB into arrays of `mmnst` entries (named `dname`
// in the capacity message); `numst` becomes the number of sets. `avail`
// comes back false when a sequential file lacks an item.
void rdsts(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
           std::string_view dname, bool& avail, std::int32_t& numst, rt::text_array_view stnam,
           rt::farray_view<std::int32_t, 1> stsz, rt::text_array_view stlb, rt::text_ref errmes);
