// The nonzeros of the left-hand-side matrix of the linearised model, held
// as triplets (value eqcoef, row eqrow, column eqcol), with their capacities.
// The submatrix services append to them, and the equation-system builder and
// the sparse LU kernels then rearrange them in place and write the factors
// behind them, so the arrays are sized beyond the number of nonzeros and
// can be enlarged in the middle of a solve without losing their contents.
//
//   ngmnz::allmnz2("p", 1000, 1000, 1000, errmes);   // first allocation
//   ... fill eqcoef/eqrow/eqcol(1..eqnz) ...
//   bool notdone;
//   ngmnz::ngsvramnz("ma48bg", "fr", true, 5000, notdone, errmes);  // grow, keep contents
//
// Every failure stops the run (allocation 24200, freeing 24300, unexpected
// arguments and inconsistent sizes 15300, the shrink's scratch file 15500).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace ngmnz {

// The main triplet arrays (thread 0) and their capacities; mmnz, mmnz1 and
// mmnz2 always equal the extents of eqrow, eqcoef and eqcol. Their storage
// is remappable, so that an enlargement keeping the contents moves pages
// instead of copying them.
inline rt::farray<std::int32_t, 1> eqrow{rt::remappable};
inline rt::farray<float, 1> eqcoef{rt::remappable};
inline rt::farray<std::int32_t, 1> eqcol{rt::remappable};
inline std::int32_t eqnz = 0;
inline std::int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;
inline std::int32_t mmnz48 = 0;   // min(mmnz, mmnz1)
inline std::int32_t minmmnz = 0;  // min(mmnz48, mmnz2): complete triplets that fit

// Successful enlargements and failed first, second and third tries of
// ngsvramnz in this run.
inline std::int32_t numnwalnz = 0;
inline std::int32_t numtry1fails = 0, numtry2fails = 0, numtry3fails = 0;

// What the arrays hold between the calls of the LU that write them and
// those that read them (the analysis, its trial on kept pivots, the
// factorisation by blocks): the writer records it here, beside the arrays,
// and a reader that depends on it checks it, so that no call takes another
// phase's contents for its own. It says what they hold, never whose: what
// the trial made of them is the hand-over's (`ma48mod::trial_takeover`),
// which the factorisation takes only where this says its factors are
// still here and its own digests of what they were made of match.
enum class holds : std::uint8_t {
  // Contents no later call of the LU relies on a record for: the pass's
  // entries as the step's assembly writes them (an analysis takes them as
  // its caller says), an analysis's output, the factors.
  unrecorded,
  // An analysis's output with the factors its trial on kept pivots made
  // behind the permuted structure for the factorisation that takes them
  // over (the entries' values in eqcoef(1:NE)).
  trial_factors,
  // As trial_factors, with eqcoef(1:NZPERM) the values in the permuted
  // structure in place of the entries' values: any factorisation not
  // handed the trial's factors would take them for the entries.
  trial_values,
};
struct contents_record {
  holds what = holds::unrecorded;
};
inline contents_record contents;

// Whether compression within the by-blocks analysis is on because
// ngsvramnz turned it on (its INFORMATION message), not because the
// Command file asked for it: only then does a compression that freed little
// grow the room (ngsvramnz_after_compression).
inline bool compression_switched_on = false;

// Private triplets of threads 1 to 4 (index 1..4; 0 unused).
struct thread_arrays {
  rt::farray<float, 1> eqcoef;
  rt::farray<std::int32_t, 1> eqrow;
  rt::farray<std::int32_t, 1> eqcol;
  std::int32_t eqnz = 0;
  std::int32_t mmnz = 0;
};
inline thread_arrays threads[5];

// The value marker of slots above the stored triplets after a first
// allocation, and of the part added by an enlargement.
inline constexpr float kFreshMarker = -246.123f;
inline constexpr float kEnlargedMarker = -123.123f;

// Back to the state before the first allocation (tests and drivers that
// run one analysis after another). A compression the storage policy turned
// on is turned off again, "MA48 compress" back to what it was before the
// switch, so that the next analysis meets the policy and its rule afresh.
void reset();

// Allocates eqrow(n1), eqcoef(n2), eqcol(n3). "p": the arrays must be
// unallocated; "d": frees them, then allocates exactly; "e": frees them,
// then allocates with a margin (10 %, 5 % or 2.5 % when memory allows).
// Contents are never kept; eqcoef is filled with kFreshMarker.
void allmnz2(std::string_view action, std::int32_t n1, std::int32_t n2, std::int32_t n3, rt::text_ref errmes);
void allmnz(std::string_view action, std::int32_t n1, std::int32_t n2, rt::text_ref errmes);

// Enlarges the arrays keeping their contents, so that the capacities that
// `dowhich` names ("3" all three, "fr" eqcoef and eqrow) reach at least
// `newminvalue`. With `trymore` it first asks for a margin by the rate
// setting. For caller "ma48ag" it may instead switch compression on in the
// MA48 analysis; `reallocnotdone` then comes back true.
void ngsvramnz(std::string_view caller, std::string_view dowhich, bool trymore, std::int32_t newminvalue,
               bool& reallocnotdone, rt::text_ref errmes);

// The factorisation's growth: as ngsvramnz, but where the rate asks for
// no margin ("slow", or `trymore` false) by at least 1/kLeastGrowthShare of
// the arrays' length (the minimum where that cannot be had), so that a
// factorisation whose room runs short column after column grows a few
// times instead of once a column; the room stays within the minimum and a
// sixteenth, below the other rates' margins.
void ngsvramnz_for_factors(std::string_view caller, std::string_view dowhich, bool trymore, std::int32_t newminvalue,
                           bool& reallocnotdone, rt::text_ref errmes);

// The factorisation's least growth without a margin: a sixteenth of the
// arrays (the rule in docs/layers/sparse-lu.md).
inline constexpr std::int32_t kLeastGrowthShare = 16;

// The least growth after a compression of the analysis that freed little:
// a tenth of the file, at every rate (never more than medium's kept
// margin). The pivot sequence the analysis picks among equal costs changes
// with the compressions its files went through, and a long run of them at
// "slow" can end in a sequence that fills far more columns before the
// switch to full processing and doubles the factorisation's time; fewer
// compressions keep it nearer the other rates' (docs/layers/sparse-lu.md).
inline constexpr std::int32_t kGrowthShareAfterCompression = 10;

// The growth after a compression of the analysis that freed less than a
// fair share of its file (the rule in docs/layers/sparse-lu.md): all three
// arrays enlarged to at least `newminvalue` and at least by
// 1/kGrowthShareAfterCompression of their length, at the rate's margin as
// ngsvramnz("3") does ("slow" and `trymore` false: by the share alone),
// but never the switch to compression (it is already running). Where
// `step_has_room`, memory that cannot be had makes `reallocnotdone` come
// back true instead of a stop: the analysis goes on in the room it has;
// where the step is short of room the growth falls back to `newminvalue`
// and, failing that, stops as ngsvramnz does.
void ngsvramnz_after_compression(std::string_view caller, bool trymore, std::int32_t newminvalue,
                                 bool step_has_room, bool& reallocnotdone, rt::text_ref errmes);

// Shrinks eqcol to extent `newvalue`, keeping its first `newvalue` entries.
void ngsvraeqcol(std::int32_t newvalue, rt::text_ref errmes);

// Private arrays of thread `threadnum` (1..4): "p" allocate, "d" grow
// keeping the stored triplets. A thread number of 0 or below does nothing.
void all1eqnzth(std::string_view action, std::int32_t threadnum, std::int32_t newsize, rt::text_ref errmes);
void dall1eqnzth(std::int32_t threadnum, rt::text_ref errmes);
// "p" allocation, respectively freeing, for threads 1 to numthreadsforsm - 1.
void alleqnzth(std::int32_t newsize, rt::text_ref errmes);
void dalleqnzth(rt::text_ref errmes);

// The step's arrays with the record of what they hold, as one owner handed
// to the calls of the LU that read, rearrange or enlarge them (the analysis
// and the factorisation by blocks on the step's arrays, and what the kept
// analysis's trial hands over between them): a call handed it reaches the
// arrays, their record and their growth through it alone, never through a
// pointer of its own beside it nor as the globals above, so that no call
// takes one array as an argument and reaches it as a global as well
// (a map other than the step's, or values an enlargement has moved).
struct step_arrays {
  rt::farray<std::int32_t, 1>& eqrow;
  rt::farray<float, 1>& eqcoef;
  rt::farray<std::int32_t, 1>& eqcol;
  contents_record& contents;

  // The growths above, of these arrays.
  void grow(std::string_view caller, std::string_view dowhich, bool trymore, std::int32_t newminvalue,
            bool& reallocnotdone, rt::text_ref errmes) const {
    ngsvramnz(caller, dowhich, trymore, newminvalue, reallocnotdone, errmes);
  }
  void grow_for_factors(std::string_view caller, std::string_view dowhich, bool trymore, std::int32_t newminvalue,
                        bool& reallocnotdone, rt::text_ref errmes) const {
    ngsvramnz_for_factors(caller, dowhich, trymore, newminvalue, reallocnotdone, errmes);
  }
  void grow_after_compression(std::string_view caller, bool trymore, std::int32_t newminvalue, bool step_has_room,
                              bool& reallocnotdone, rt::text_ref errmes) const {
    ngsvramnz_after_compression(caller, trymore, newminvalue, step_has_room, reallocnotdone, errmes);
  }
  // Whether the growth turned compression on in the analysis by blocks.
  bool compression_switched_on() const { return ngmnz::compression_switched_on; }
};
// The step's arrays (thread 0) as their owner.
inline step_arrays step() { return {eqrow, eqcoef, eqcol, contents}; }

}  // namespace ngmnz
