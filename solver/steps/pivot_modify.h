// Fitting new entries into kept pivots.
//
// When a step's LHS has entries outside the pattern the kept pivots were
// computed for, and every such entry lies inside or above the diagonal
// blocks of the permuted matrix, the kept pivot information can still be
// used: `ngsim3m` inserts the new entries into the kept pattern (ordered by
// unpermuted column) and into the stored pivot-ordered arrangement read back
// from the pivot work file (entries inside the diagonal blocks, then those
// above), carries the factor tail along when it is still needed, and marks
// diagonal blocks that stop being triangular. Every array is moved once,
// column by column from the last column down, so the insertion is linear in
// the order, the kept entries and the new entries.
//
//   rt::ftext<4> gotostring;
//   ngsim3m(nb, nkeep1, "PIV1", false, pwkun, 4 * n, 5 * n + 1, 6 * n + 1, 2 * n + 1, m, lhsnzpivot,
//           numnewindiag, allabove, n, addin, addoff, numnewincol, wherecol, whereoff, wherein, newin, newoff,
//           skip, skip, skip, es, gotostring.ref(), errmes);
//   if (gotostring.trimmed() == "6499") { /* the arrays were not touched: give the reuse up */ }
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// The position class of permuted position (permutedrow, permutedcol)
// against the diagonal block holding permutedrow, from the block table of
// fvinc5::iww that starts at `blockskipiww`: "below", "in" or "above"; for
// "in" also the block's number and order (else both -1).
void ngsim3pm2(std::int32_t permutedrow, std::int32_t permutedcol, std::int32_t totrow, std::int32_t blockskipiww,
               rt::text_ref posstring, std::int32_t& diagblocknumber, std::int32_t& diagblocksize,
               rt::text_ref errmes);

// Inserts the `numbernewentries` new entries stored at the three skip
// positions of ngmnz's triplets into the kept pattern and the stored
// arrangement of the pivots in section `pivath` of the pivot work file.
// `gotostring` comes back blank when the insertion was made (lhsnzpivot
// then counts the new entries too) and "6499" when eqrow could not be made
// large enough; nothing has been moved then, so the step can give up the
// kept pivots and analyse its own matrix. The eight work vectors have
// `totrow` entries (the counts filled by the scan, the rest filled here).
// Stops: 15300 for inconsistent counts or positions, 24200/24300 for memory.
void ngsim3m(std::int32_t numdiagblocks, std::int32_t nkeep1, std::string_view pivath, bool rcpu, std::int32_t pwkun,
             std::int32_t iptrd, std::int32_t iptro, std::int32_t mblock, std::int32_t blockskipiww,
             std::int32_t numbernewentries, std::int32_t& lhsnzpivot, std::int32_t numnewindiag,
             bool modifypivotinfoallabove, std::int32_t totrow, rt::farray_view<std::int32_t, 1> eqcoladdindiag,
             rt::farray_view<std::int32_t, 1> eqcoladdoffdiag, rt::farray_view<std::int32_t, 1> numnewincol,
             rt::farray_view<std::int32_t, 1> wherenewincol, rt::farray_view<std::int32_t, 1> wherenewinoffdiagcol,
             rt::farray_view<std::int32_t, 1> wherenewindiagcol,
             rt::farray_view<std::int32_t, 1> numnewindiagpermcol,
             rt::farray_view<std::int32_t, 1> numnewoffdiagpermcol, std::int32_t newskipeqcoef,
             std::int32_t newskipeqrow, std::int32_t newskipeqcol, std::int32_t& eqcolskipforeqrow,
             rt::text_ref gotostring, rt::text_ref errmes);

// The same insertion one new entry at a time, from the copies ngsim3m
// makes: with debug switch 108 it replaces the fast insertion, with 90 it
// only runs its checks and messages (changing nothing but the marks of
// blocks that stop being triangular). Slow; a cross-check.
void ngsim3mi(std::int32_t iptrd, std::int32_t iptro, std::int32_t mblock, std::int32_t blockskipiww,
              std::int32_t numbernewentries, std::int32_t& lhsnzpivot, std::int32_t totrow,
              std::int32_t eqcolskipforeqrow, rt::farray_view<float, 1> neweqcoef,
              rt::farray_view<std::int32_t, 1> neweqrow, rt::farray_view<std::int32_t, 1> neweqcol,
              rt::farray_view<std::int32_t, 1> newpermutedeqcol, rt::text_ref errmes);
