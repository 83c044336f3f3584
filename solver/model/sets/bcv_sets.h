// The set tables of a BCV file: a run that reuses the Equations file of an
// earlier run, and made no preliminary pass, takes its sets, subsets and
// element names from the SLC file that run wrote (called the BCV file in
// messages), open as an old Header Array file on /ngun1/'s `bcvun`.
//
// The main program calls, in this order:
//
//   ngntb1(bcvun, numst, numss, numstf, numssf, nssmpf, errmes);   // refuses fewer sets/subsets
//   //   ... grows the set, subset and subset-map tables to the file's counts
//   //   (numss := numssf, fvinc6::nssmp := nssmpf) ...
//   ngrtb1(bcvun, numstf, tempszub, echo1, neltf, errmes);         // version 6, set and subset tables
//   ngszub("e", mmnst, numst, numstf, ssz, stszub, tempszub, errmes);  // sizes become the bounds
//   ngrtb2(bcvun, mmnst, numst, ssz, stszub, stadd, stelst, mmel, stel, echo1, errmes);  // element names
//
// Every count read from the file is checked before it fills or indexes a
// table; a header whose count or set numbers do not agree with the rest of
// the file stops the run naming the file and header (15500).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The numbers of sets ("SSZ "), subsets ("SSIO") and subset-map entries
// ("SSMP") on the file. A file with fewer sets or subsets than the model is
// refused ("E-Incompatible BCV file", 15500); one with more is accepted.
void ngntb1(std::int32_t bcvun, std::int32_t numst, std::int32_t numss, std::int32_t& numstf, std::int32_t& numssf,
            std::int32_t& nssmpf, rt::text_ref errmes);

// Checks the format version ("VRNO" must be 6) and reads the set and subset
// tables into nbngcom1 and fvinc6 (the subset maps: fvinc6::nssmp entries),
// the file's upper bounds into tempszub(1..numstf). `neltf` is the number
// of element names of the sets whose names are known ("k"). The header echo
// is off during the reads and afterwards unless `echo1`.
void ngrtb1(std::int32_t bcvun, std::int32_t numstf, std::span<std::int32_t> tempszub, bool echo1,
            std::int32_t& neltf, rt::text_ref errmes);

// Checks every size on the file against the file's bound (szubf) and takes
// the sizes as the model's bounds `szub`: for all sets 1..numstf (action
// "e") or only for the sets the model did not have (action "o"). `numst`
// becomes `numstf`.
void ngszub(std::string_view action, std::int32_t mmnst, std::int32_t& numst, std::int32_t numstf,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<std::int32_t, 1> szub,
            std::span<const std::int32_t> szubf, rt::text_ref errmes);

// Reads the element names of the sets of status "k" into `stel`, each set's
// first position into `elad`; a file without them stops the run (15500).
// The header echo is off during the read and afterwards unless `echo1`.
void ngrtb2(std::int32_t bcvun, std::int32_t mmnst, std::int32_t numst, rt::farray_view<std::int32_t, 1> ssz,
            rt::farray_view<std::int32_t, 1> szub, rt::farray_view<std::int32_t, 1> elad,
            rt::farray_view<char, 1> stelst, std::int32_t mmel, rt::text_array_view stel, bool echo1,
            rt::text_ref errmes);
