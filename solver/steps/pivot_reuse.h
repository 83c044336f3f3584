// Reuse of the kept pivots from one step to the next (by-blocks kernels).
//
// Analysing a step's LHS afresh is the dearest part of a step, and from one
// step to the next the pattern barely changes. Just before factorisation
// `ngsim3` compares the step's entries (ngmnz's triplets, sorted by column,
// with fvinc5::colptr) with the pattern kept on the pivot work file, copies
// the step's values into the kept positions and classifies each entry that
// is not in the kept pattern against the kept block triangular form. It
// then either keeps the pivots (`nd48a` false: refactorise the kept pattern,
// possibly enlarged by the modification of the pivot information), or
// gives up (`nd48a` true: a full analysis of what the triplets now hold).
// Whenever a full analysis follows or the pivot information was modified,
// the pattern that will be factorised is written to the pivot work file
// ("LH1 "/"PIV1" at the first step of the first multi-step solution, else
// after the "LH2 " header with "PIV2") and becomes the kept pattern.
//
//   rt::ftext<4> lhsath{"LH2 "};
//   ngsim3(rupiv, canupv, pvfail, usedlu, rcpu, kstepa, ksint, ksinta, kmstsl, lhsnz, lhsnzpivot, lhsnz1,
//          mmr, mmi, pwkun, nd48a, lhsath.ref(), keepadding, transpose, pivath, modifypivotinfo,
//          modifypivotinfoallabove, use48ajob2, "yes", errmes);
//   if (nd48a) { /* analyse */ } else { /* refactorise with the kept pivots */ }
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// Stops: 15300 for internal inconsistencies ("E-COL/CurrentCol problem",
// "E-Unknown CVC variable", "E-Unknown equation block", "E-MaxNewSubmat is
// too small", unexpected answers of the helpers), 15500 for an error left
// in `errmes` by a message, 23600 for a failed header write, 24200/24300
// for memory. `mmr` is not read.
void ngsim3(bool rupiv, bool canupv, bool pvfail, bool usedlu, bool rcpu, std::int32_t kstepa, std::int32_t ksint,
            std::int32_t ksinta, std::int32_t kmstsl, std::int32_t& lhsnz, std::int32_t& lhsnzpivot,
            std::int32_t& lhsnz1, std::int32_t mmr, std::int32_t mmi, std::int32_t pwkun, bool& nd48a,
            rt::text_ref lhsath, bool keepaddingtorupivlhsma48, bool ludecomposetranspose, std::string_view pivath,
            bool& modifypivotinfo, bool& modifypivotinfoallabove, bool& use48ajob2,
            std::string_view modifypivotinfocmffile, rt::text_ref errmes);

// Classifies one new entry (unpermuted row `thisrow`, permuted column
// `permutedcol`) against the kept block form held in fvinc5::iww from
// `blockskipiww` and counts it: "below", "in" or "above" into `posstring`;
// per unpermuted column in `numnewincol`, per permuted column in
// `numnewindiagpermcol` / `numnewoffdiagpermcol`, per diagonal block in
// `newfoundindiagblock`.
void ngsim3pm1(std::int32_t thisrow, std::int32_t permutedcol, std::int32_t totrow, std::int32_t blockskipiww,
               rt::text_ref posstring, std::int32_t& numnewabovediag, std::int32_t& numnewindiag,
               std::int32_t& numnewbelowdiag, rt::farray_view<std::int32_t, 1> numnewincol,
               rt::farray_view<std::int32_t, 1> numnewindiagpermcol,
               rt::farray_view<std::int32_t, 1> numnewoffdiagpermcol, std::int32_t numdiagblocks,
               rt::farray_view<std::int32_t, 1> newfoundindiagblock, rt::text_ref errmes);
