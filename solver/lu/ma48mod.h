// The analysis of the system's own LU path: the by-blocks analysis that keeps
// what it found for the next call, so that a pass whose matrix has the same
// pattern as the previous one can skip the search for permutations and
// pivots.
//
//   rt::farray<std::int32_t, 1> lindepj;
//   ma48mod::kept_analysis kept;  // the caller's, one per run
//   std::optional<ma48mod::trial_takeover> trial = ma48mod::ma48a_clean(
//       kept, ma48mod::analysis_arrays::step, n, n, ne, 1, ngmnz::mmnz48, ngmnz::eqcoef, ngmnz::eqrow,
//       ngmnz::eqcol, fvinc5::ikeep1, cntl, icntl, info, rinfo, lindepj, {.factorisation_takes_over = true});
//   ma48bg(n, n, ne, job, ngmnz::step(), &fvinc5::ikeep1(1), cntl, icntl, ..., &kept, std::move(trial));
//
// Output is that of the by-blocks analysis (`ma48a`/`ma48ag`): the keep
// array holds the row permutation in 1..m, the column permutation in
// m+1..m+n and the number of diagonal blocks in 6m+5, and the arrays are
// left as the factorisation expects them. INFO(1) is 0 on success, -4 for a
// structurally singular matrix (structural rank in INFO(10)).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/one_based.h"
#include "solver/lu/kept_analysis.h"
#include "solver/lu/ngmnz.h"

namespace ma48mod {

// Which arrays an analysis is handed: the step's nonzero arrays of `ngmnz`
// (the changed analysis runs, which may enlarge them) or arrays of the
// caller's own (the original one).
enum class analysis_arrays { own, step };

// What the caller of one analysis says of the pass, for that call alone
// (nothing of it is kept for the next):
// - `in_kept_pattern`: it has just written the entries in the kept pattern
//   (`align_with_kept` answered `same` or `within`, and nothing has touched
//   them since), so their rows need not be compared with the kept ones one
//   by one: the word is held to the digest of the kept rows instead, and a
//   word given for other entries is refused (an internal error naming it).
// - `factorisation_takes_over`: the factorisation by blocks that follows
//   takes the trial's factors over, as the step solver's does: where the
//   trial kept every block's pivots in the step's arrays, the analysis
//   returns them (`trial_takeover`) for that factorisation to take by
//   value, and the trial may leave its permuted values in the step's arrays
//   in place of the entries; a factorisation by blocks not handed the
//   hand-over then is refused (an internal error naming it). Not told, the
//   analysis returns none.
// - `trial_values_apart`: told so, the trial keeps its permuted values in
//   room of its own all the same, the entries left in the step's arrays (a
//   caller that reads them between the two).
struct analysis_call {
  bool in_kept_pattern = false;
  bool factorisation_takes_over = false;
  bool trial_values_apart = false;
};

// Analyses the M by N matrix of NE entries a/irn/jcn (arrays of capacity
// LA; with `analysis_arrays::step` they are ngmnz::eqcoef/eqrow/eqcol).
// With `kept.attempt_reuse()` and the pattern unchanged since the
// last successful call with `kept`, the previous permutations are kept, and its pivots
// too when a trial factorisation with the new values passes the threshold
// `m_ma50flo::lu_reuse_u` (negative: CNTL(2)); a block whose kept pivot
// fails keeps its columns and takes the next kept row that passes, or is
// analysed afresh when that fails or fills too much. After a numerical
// singularity `lindepj` comes back allocated with the columns of one
// linearly dependent set. With `analysis_arrays::step` a/irn/jcn must be
// the step's arrays themselves (anything else is refused): the changed
// analysis works on them and may enlarge them, and the call reads them
// through these arguments alone.
std::optional<trial_takeover> ma48a_clean(kept_analysis& kept, analysis_arrays arrays, std::int32_t m, std::int32_t n,
                                          std::int32_t ne, std::int32_t job, std::int32_t la, rt::farray<float, 1>& a,
                                          rt::farray<std::int32_t, 1>& irn, rt::farray<std::int32_t, 1>& jcn,
                                          rt::farray_view<std::int32_t, 1> keep, const float* cntl,
                                          const std::int32_t* icntl, std::int32_t* info, float& rinfo,
                                          rt::farray<std::int32_t, 1>& lindepj, analysis_call call = {});

// Entries that are zero at one point of a simulation's path are not at
// another, so from pass to pass a left-hand side's pattern moves by a few
// entries while the kept pivots would still serve. Before an analysis that
// may reuse them (`kept.attempt_reuse()`, a kept analysis of an N by N
// matrix), `align_with_kept` writes the NE entries a/irn/jcn (by columns,
// rows rising in each, as the step forms them) out in the kept pattern, with
// a zero at each kept position the pass lacks, so that the next analysis
// tries the kept pivots.
//
// Entries outside the kept pattern: with `may_leave_out` they are left out
// of the arrays and come back in `left`. The factors are then those of
// another matrix, however small the entries (a small entry can be the main
// term of a pivot where a row or column mixes magnitudes), so the caller
// must take them into the residuals of its solve, hold the refined solution
// to the pass's whole matrix, and analyse afresh on the pass's own entries
// (`restore_pass_entries`) where it misses. Without it the pattern becomes
// the union of both, which the next analysis analyses afresh and keeps, so
// that the patterns of later passes fall within it.
//
// A pattern whose zeros would stand where the kept analysis's own matching
// of rows to columns has its entries, and that has no matching of its own,
// is left as it is: the zeros would hide a structurally singular matrix,
// which an analysis afresh reports.
//
// The other values are those handed in (an added zero adds nothing to a
// sum), and NE becomes the count written. Nothing is changed when the
// arrays have room for fewer than twice that count, when either pattern is
// not in that order, or when there is nothing to reuse.
enum class alignment { none, same, within, widened };
// Entries by columns, rows rising in each.
struct entry_list {
  std::vector<std::int32_t> row, col;
  std::vector<float> value;
  bool empty() const { return row.empty(); }
  std::size_t size() const { return row.size(); }
};
struct alignment_result {
  alignment how = alignment::none;
  std::int32_t zeros = 0;     // zero entries written where the pattern handed in had none
  std::int32_t left_out = 0;  // entries outside the kept pattern left out
  std::int32_t ne_in = 0;     // the count handed in
  entry_list left;            // the entries left out
  entry_list added;           // the zeros written (value 0)
};
alignment_result align_with_kept(kept_analysis& kept, std::int32_t n, std::int32_t& ne, rt::farray<float, 1>& a,
                                 rt::farray<std::int32_t, 1>& irn, rt::farray<std::int32_t, 1>& jcn,
                                 bool may_leave_out);

// After an analysis (and factorisation) of entries that `align_with_kept`
// wrote, puts the pass's own entries back into a/irn/jcn(1..NE), by columns
// with rows rising as they were handed in: the permuted matrix that the
// analysis left in front of the arrays (KEEP its keep array) read back into
// the stored numbering, without the zeros written, with the entries left
// out. False (nothing changed) when what the arrays hold does not add up to
// the count handed in, or the arrays lack the room.
bool restore_pass_entries(std::int32_t n, std::int32_t& ne, rt::farray<float, 1>& a,
                          rt::farray<std::int32_t, 1>& irn, rt::farray<std::int32_t, 1>& jcn,
                          const std::int32_t* keep, const alignment_result& aligned);

// Where an analysis on the step's nonzero arrays kept every block's pivots,
// its trial has factorised each block where the factorisation by blocks puts
// it, with the room and the work arrays' state it gives it, and at a
// threshold at least that of any factorisation which then takes the same
// pivots: the factors in the arrays are those that factorisation makes, bit
// for bit. Told so, the analysis hands them over (`trial_takeover`), and
// `ma48bg` handed the hand-over checks that they fit with `trial_factors_fit`
// (the arrays' record RECORD still says they hold the trial's factors, and
// its values where the hand-over says; the same order, entry count, array
// length and keep array, by a digest of it; no higher threshold, the same
// drop and pivot tolerances and full-part kernel; and the same values
// A(1:NE), `a` pointing at A(1), by a digest of their bits taken when the
// trial ran), puts the permuted values in place with `put_trial_values` and
// each block's pointers, row order, work state and INFO with
// `place_trial_block` instead of factorising it, and gives the room of the
// values back to the kept analysis it records in (`give_room_back`). The
// hand-over is moved into the factorisation, so it is taken once.
bool trial_factors_fit(const trial_takeover& t, const ngmnz::contents_record& record, std::int32_t m, std::int32_t n,
                       std::int32_t ne, std::int32_t la, const std::int32_t* keep, const float* cntl,
                       const std::int32_t* icntl, const float* a);
// A(1..NZPERM), the permuted structure's values (A 1-based, the step's
// values); nothing to do where the trial left them there.
void put_trial_values(trial_takeover& t, rt::one_based<float> a);
void give_room_back(trial_takeover& t, kept_analysis& kept);
// Where RECORD says the trial left the permuted values in A(1..NE) of the
// step's arrays in place of the entries, puts the NE entries back from them
// through the analysis's map MAP(1:NE) (using A(NE+1..2NE) for a copy of
// them), for a factorisation that does not take the trial's factors over.
void put_entries_back(ngmnz::contents_record& record, rt::one_based<float> a, const std::int32_t* map,
                      std::int32_t ne);
// Block JB (first column J1, order NR, factors KK places behind the permuted
// structure): IPTRL/IPTRU (at J1), IP, the integer work space IW (3 NR),
// W(1..NR) cleared, INFO5(1:7) and RINFO5 (all 1-based but RINFO5). False
// when the trial did not leave that block there.
bool place_trial_block(trial_takeover& t, std::int32_t jb, std::int32_t j1, std::int32_t nr, std::int32_t kk,
                       std::int32_t* iptrl, std::int32_t* iptru, std::int32_t* ip, std::int32_t* iw, float* w,
                       std::int32_t* info5, float& rinfo5);

// The record of the factors a factorisation by blocks leaves (the kept
// analysis's `values.factored`), which the next pass's trial refactorises
// on. `ma48bg` handed a kept analysis asks `start_factor_record` before it
// factorises: true when it is to record them afresh (JOB 1 on that
// analysis's keep array, square, no drops) in MADE, its own (with the room
// of the record it replaces), false when there is nothing to record. Where
// it takes over factors the trial refactorised on the record, the record
// stands for them: `keep_read_record` gives the analysis the one the
// hand-over carries (true), and there is nothing to record afresh. Else it
// hands each block's pointers (at J1), work state IW (3 NR), INFO5 and
// factors' row indices (1-based, IRNF(1) on) to `note_factor_block` as it
// leaves it, and ends with `finish_factor_record` (MADE: the record it made,
// null where there was none to make; `ok`: every block factorised, else no
// record is kept), which keeps the record made.
bool start_factor_record(kept_analysis& kept, std::int32_t m, std::int32_t n, const std::int32_t* keep,
                         const float* cntl, factor_record& made);
bool keep_read_record(trial_takeover& t, kept_analysis& kept);
void note_factor_block(factor_record& made, std::int32_t jb, std::int32_t j1, std::int32_t nr, std::int32_t kk,
                       const std::int32_t* iptrl, const std::int32_t* iptru, const std::int32_t* iw,
                       const std::int32_t* info5, const std::int32_t* irnf);
void finish_factor_record(kept_analysis& kept, factor_record* made, bool ok, std::int32_t n, std::int32_t ne,
                          const std::int32_t* keep);

}  // namespace ma48mod
