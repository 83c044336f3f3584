// Preparation of a pivot-reuse attempt of the by-blocks step solver.
//
// Before a step's LHS is compared with the pattern kept with the pivots,
// `ngsim3pr` lays the triplet arrays out for the comparison: the step's own
// `lhsnz` entries move up by `copyskippos` positions (their column starts go
// to fvinc5::iww(1..N+1)), the kept pattern's row numbers are read from the
// pivot work file section `lhsath` into ngmnz::eqrow(1..lhsnzpivot) with
// zero values, and its column starts into fvinc5::colptr. When new entries
// are to be classified or kept (either check flag), the kept KEEP array is
// read (section `pivath`, through ngsim5a) and iww gets the inverse column
// permutation (iww(N+1+c) = permuted position of column c) and, from
// `blockskipiww`+1, the block table by permuted position p: first column of
// p's diagonal block (negated for a triangular block) at +p, its last
// column at +N+p, its number at +2N+p, its order at +3N+p.
//
//   ngsim3pr(chkperm, chkall, rcpu, canreuse, lhsnz, origset, lhsnzorig, lhsnzpivot, totrow, pwkun,
//            lhsnzpivot, "LH2 ", "PIV2", ikeep1read, nb, nkeep1, iptrl, iptru, iptrd, iptro, nblock,
//            mblock, blockskipiww, gotostring, errmes);
//   if (gotostring == "6499") { /* full analysis of the unchanged LHS */ }
//
// "6499" (too little room in the triplet arrays, message written) leaves the
// step's matrix untouched. Inconsistent kept data stops the run: 15500 for
// the pivot work file's counts, 15300 for the block table. With debug
// switch 54 the step's own LHS is first saved to the new file "ngxxx.olh".
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

void ngsim3pr(bool checknewpermutedpos, bool checkallnewpos, bool rcpu, bool& localcanreusepivots,
              std::int32_t lhsnz, bool& lhsnzorigset, std::int32_t& lhsnzorig, std::int32_t lhsnzpivot,
              std::int32_t totrow, std::int32_t pwkun, std::int32_t copyskippos, std::string_view lhsath,
              std::string_view pivath, bool& ikeep1read, std::int32_t& numdiagblocks, std::int32_t& nkeep1,
              std::int32_t& iptrl, std::int32_t& iptru, std::int32_t& iptrd, std::int32_t& iptro,
              std::int32_t& nblock, std::int32_t& mblock, std::int32_t& blockskipiww, rt::text_ref gotostring,
              rt::text_ref errmes);
