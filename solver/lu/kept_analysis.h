// What one pass's analysis on the own LU path leaves for the next: the
// pattern handed in, the choice of every block, what it left in the arrays,
// the room of the trial's values and the record of the last factors, the
// last reuse and its limits, and whether the next analysis may try them;
// beside that the older kernels' saved pivots. Its owner holds one per run
// and hands it to every call that reads or changes it (the analysis, the
// alignment with the kept pattern, the restore of the pass's entries, the
// factorisation that records its factors); two owners keep their own
// choices, and a fresh object analyses afresh. The trial's factors go from
// the analysis to the factorisation as an object of their own
// (`trial_takeover`).
//
//   ma48mod::kept_analysis kept;
//   std::optional<ma48mod::trial_takeover> trial = ma48mod::ma48a_clean(
//       kept, ma48mod::analysis_arrays::step, n, n, ne, 1, ngmnz::mmnz48, ngmnz::eqcoef, ngmnz::eqrow,
//       ngmnz::eqcol, fvinc5::ikeep1, cntl, icntl, info, rinfo, lindepj, {.factorisation_takes_over = true});
//   ma48bg(n, n, ne, job, ngmnz::step(), &fvinc5::ikeep1(1), cntl, icntl, ..., &kept, std::move(trial));
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/lu/sparse_lu.h"

namespace ma48mod {

// Blocks of the last analysis whose kept pivots were taken again, those
// that kept their columns with other rows where a kept pivot failed, and
// those analysed afresh; and of those kept, the blocks whose factors the
// factorisation that followed took over from the trial.
struct reuse_count {
  std::int32_t kept = 0, redone = 0, repaired = 0;
  std::int32_t taken = 0;  // blocks whose trial factors the factorisation by blocks took over
};

// Bounds of a repaired block (kept columns, other rows where a kept pivot
// failed), as multiples of the room and the operations of the factors of the
// block's last search. A trial that has left the kept rows gives up once its
// factors pass either, and the block is analysed afresh: the rows taken may
// bring fill that a new search would avoid, and past these bounds the
// factorisation of a pass costs more than the search it saves. A bound of 0
// analyses every failing block afresh.
struct repair_bounds {
  double fill = 1.5, work = 2.0;
};

// The older kernels' pivots kept from one step to the next: the names of
// the stored pivot information and of its LHS pattern on the pivot work
// file ("????" for none), the LHS entry count when those pivots were made,
// and whether the first step used the decomposition of an LU file.
struct saved_pivots {
  rt::ftext<4> pivath{"????"}, lhsath{"????"};
  std::int32_t lhsnzpivot = 0;
  bool usedlu = false;
};

// What the analysis of one non-triangular block chose.
struct block_choice {
  std::int32_t rows = 0, nr = 0, nzb = 0, np = 0;
  std::vector<std::int32_t> iq, ip;
  std::int32_t info5[7] = {};
  float rinfo5 = 0.0f;
  // The room and the operations of the factors of the block's last search;
  // a repair keeps them, so that repairs over many passes stay bounded by
  // what the search found.
  double searched_room = 0.0, searched_work = 0.0;
};

// What a trial that kept every block's pivots in the step's arrays made for
// the factorisation by blocks that follows it: per block (in order) its
// first column, order, where its factors begin behind the permuted structure
// and where its lists below begin; the pointers, the row order and the work
// state its factorisation leaves (IPTRL, IPTRU, IP and the integer work
// space of 3 NR), its INFO(1:7) and its operations as the factorisation by
// blocks counts them; whether the trial refactorised every block on the
// record of the last factorisation (`factor_record`), whose row indices then
// stand as recorded; and what they were computed from (the order, count,
// length, controls, the values' digest and the keep array).
struct trial_handover {
  struct block {
    std::int32_t jb = 0, j1 = 0, nr = 0, kk = 0, at = 0;
  };
  bool on_record = false;
  std::size_t next_block = 0;  // the next block the factorisation takes
  std::int32_t n = 0, ne = 0, la = 0;
  float u = 0.0f, cntl3 = 0.0f, cntl4 = 0.0f;
  std::int32_t icntl5 = 0;
  std::uint64_t digest_of_values = 0;  // values_digest of the A(1:NE) the trial factorised
  // The keep array it factorised on, compared whole with the one the
  // factorisation is handed (a copy: comparing the two costs less than a
  // digest of either).
  std::vector<std::int32_t> keep;
  std::vector<block> blocks;
  std::vector<std::int32_t> ip, iptrl, iptru, iw;
  std::vector<std::array<std::int32_t, 7>> info;
  std::vector<float> rinfo;
};

// What the last factorisation by blocks of the kept analysis left in the
// step's arrays, for the next pass's trial to refactorise on (JOB 2 reads
// the factors' row indices and pointers, and writes the values): per
// non-triangular block (in order) its first column, order, where its
// factors begin behind the permuted structure, where its lists below and
// its row indices begin, the room INFO(4) and the full part's rows INFO(7)
// its JOB 1 call reported; the pointers and the integer work state (3 NR)
// it left; and a copy of the row indices its factors hold (IRNF(1) to
// IPTRL(NR) + MF of each block): the passes between use the arrays behind
// the entries as work space, so they are put back from here.
struct factor_record {
  struct block {
    std::int32_t jb = 0, j1 = 0, nr = 0, kk = 0, at = 0, info4 = 0, mf = 0;
    std::int64_t rows_at = 0;
  };
  std::int32_t n = 0, ne = 0, nzperm = 0;
  std::vector<block> blocks;
  std::vector<std::int32_t> iptrl, iptru, iw, irnf;
  // Empties it for a record afresh, keeping the room of its lists (a pass's
  // record is as large as the last one's).
  void clear() {
    n = ne = nzperm = 0;
    blocks.clear();
    iptrl.clear();
    iptru.clear();
    iw.clear();
    irnf.clear();
  }
};

// The room of the trial's permuted values where they are not put in the
// step's arrays (places 0 to places() - 1, place 0 unused), kept from pass
// to pass: it starts as zeros that the kernel gives page by page (calloc),
// so that the first trial of a run does not clear it first. Either none or
// room of one size.
class value_room {
 public:
  value_room() = default;
  value_room(value_room&& o) noexcept : room_(std::move(o.room_)), places_(std::exchange(o.places_, 0)) {}
  value_room& operator=(value_room&& o) noexcept {
    room_ = std::move(o.room_);
    places_ = std::exchange(o.places_, 0);
    return *this;
  }
  // Room for PLACES values; `fresh`: new room, all zeros.
  float* hold(std::size_t places, bool& fresh) {
    fresh = false;
    if (room_ && places_ == places) return room_.get();
    release();  // before the new room is taken
    room_.reset(static_cast<float*>(std::calloc(places, sizeof(float))));
    if (!room_) throw std::bad_alloc();
    places_ = places;
    fresh = true;
    return room_.get();
  }
  void release() {
    room_.reset();
    places_ = 0;
  }
  const float* data() const { return room_.get(); }
  std::size_t places() const { return places_; }

 private:
  struct free_room {
    void operator()(float* p) const { std::free(p); }
  };
  std::unique_ptr<float[], free_room> room_;
  std::size_t places_ = 0;
};

// The trial's factors handed from an analysis told that its factorisation
// takes them over (`analysis_call::factorisation_takes_over`) to that
// factorisation (`ma48bg`, which takes it by value): what the trial made
// (`trial_handover`) and where its permuted values are, A(1:NZPERM) of the
// step's arrays in place of the entries or room of its own (the kept
// analysis's, which the factorisation gives back to the analysis it is
// handed), and the record of the last factors where the trial refactorised
// on it. The factors themselves lie behind the permuted structure, taken
// only while the arrays' record says they are still there and the digests
// it holds of what they were made of match. It holds everything else the
// factorisation takes, so the kept analysis may become another between the
// two (forgotten, read from a file, destroyed and made again at the same
// address) without the factorisation taking another's factors; it is
// moved, never copied, so it is taken once.
// Only the analysis makes one and only the take-over reads it
// (`takeover_parts`, kept_internal.h).
class trial_takeover {
 public:
  // A hand-over moved from is spent: it holds nothing (no counts, controls
  // or digest that could still match the arrays), and the take-over refuses
  // it (`trial_factors_fit`), so that only the one it moved into is taken.
  trial_takeover(trial_takeover&& o) noexcept
      : made_(std::exchange(o.made_, trial_handover{})),
        in_place_(std::exchange(o.in_place_, false)),
        room_(std::move(o.room_)),
        record_(std::exchange(o.record_, std::nullopt)),
        spent_(std::exchange(o.spent_, true)) {}
  trial_takeover& operator=(trial_takeover&& o) noexcept {
    if (this != &o) {
      made_ = std::exchange(o.made_, trial_handover{});
      in_place_ = std::exchange(o.in_place_, false);
      room_ = std::move(o.room_);
      record_ = std::exchange(o.record_, std::nullopt);
      spent_ = std::exchange(o.spent_, true);
    }
    return *this;
  }
  trial_takeover(const trial_takeover&) = delete;
  trial_takeover& operator=(const trial_takeover&) = delete;
  // Whether it was moved from (and so holds nothing to take over).
  bool spent() const { return spent_; }
  // Whether the trial refactorised every block on the last factorisation's
  // record.
  bool on_record() const { return made_.on_record; }
  // Whether its permuted values are in the step's arrays in place of the
  // entries (else in its own room).
  bool values_in_place() const { return in_place_; }

 private:
  friend struct takeover_parts;
  trial_takeover() = default;
  trial_handover made_;
  bool in_place_ = false;
  value_room room_;  // the permuted values where they are not in place
  // The record the trial refactorised every block on, which stands for the
  // factors taken over: it goes with them to the analysis the
  // factorisation records in.
  std::optional<factor_record> record_;
  bool spent_ = false;
};

// What a kept analysis keeps of a pass's values, apart from its pattern,
// each part there whole or not at all: the room of the trial's permuted
// values; and the record of the factors the last factorisation by blocks
// left, which the next trial refactorises on (there only once a
// factorisation by blocks has recorded every block; the record being made
// is the factorisation's own until then). The hand-over (`trial_takeover`)
// holds either while it holds the values or factors they serve.
struct kept_values {
  value_room trial_room;
  std::optional<factor_record> factored;
};

// How a kept analysis holds the rows of the pattern handed in and the final
// pattern and map the analysis left; the forms hold different lists, so
// that none keeps a copy that follows from another:
enum class pattern_form : std::uint8_t {
  // The rows (irn), the final pattern (out_irn) and the map (out_jcn) as
  // copies.
  copies,
  // The final pattern and the map; the rows follow from them (irn empty):
  // entry K's row I is the one whose place out_keep(I) is the row out_irn
  // holds at the place out_jcn(K) puts it.
  rows_by_map,
  // The rows, each entry's side and each column's two first places (side,
  // diag_at, off_at), of a pattern by columns on the step's arrays; the
  // final pattern and map follow from them and the keep array (out_irn and
  // out_jcn empty): the analysis sorts each column's entries from its last
  // to its first, those of the diagonal block to consecutive places from
  // the column's first (a triangular block's diagonal to the place before
  // them) and the others to consecutive places from its first outside; the
  // side is 2 bits (0 outside, 1 in the diagonal block, 2 the diagonal
  // placed first), and a pass that tries the kept pivots makes the final
  // pattern and map in the step's arrays (`make_final_pattern`).
  map_by_columns,
};

// The lists of the pattern handed in, as an analysis takes them out of the
// kept pattern (`kept_pattern::take_input`) or makes them afresh, and hands
// them back to keep (`kept_pattern::keep_analysed`): its rows (none where
// they are checked against their digest, `rows_by_digest`), its columns as
// a copy or, by columns, by their starts.
struct pattern_input {
  std::vector<std::int32_t> irn, jcn, starts;
  bool by_columns = false;
  bool rows_by_digest = false;
};

// A loan of rows used outside its call (or lent while it is lent): an
// internal error that names the misuse.
[[noreturn]] void rows_loan_misused(const char* what);

// Rows lent to a trial on the kept pivots (the final pattern, kept or made
// in the step's arrays) for one call alone: the lender hands the callback
// its loan by reference and ends it when the callback returns, and the one
// way to write the rows through it is a shift of one block's rows to the
// block's own numbering, itself lent to a callback, that puts them back
// when it returns. No constructor is open and neither can be copied or
// moved, so no loan or shift is made, kept or handed back by value. A
// reference to the loan kept past its call (a lambda's `[&loan]`, or
// `std::addressof(loan)`) cannot be refused where it is taken, so the loan
// itself outlives every call: it is the lender's (the kept pattern's, as
// long as the pattern; for rows made in the step's arrays, the thread's),
// lent once at a time, and holds no rows between its calls, so a use
// through a reference kept past the call stops with "E-Rows used past
// their loan" instead of reading or writing rows that are gone (one kept
// and shifted after forget() wrote into freed memory). What is read
// through it is read-only: a row changed past the trial would have the
// next pass's kept pivots factorise another matrix, the word that its
// entries are in the kept pattern held to rows it did not change.
class rows_loan {
 public:
  rows_loan(const rows_loan&) = delete;
  rows_loan& operator=(const rows_loan&) = delete;
  // Nor is its address taken to keep it.
  void operator&() const = delete;
  // Lends ROWS (0-based places), of a list no kept pattern holds (a final
  // pattern made in the step's arrays), to F(const rows_loan&); nothing
  // comes back from the call, so nothing of the loan does.
  template <class F>
  static void lend(std::int32_t* rows, F&& f) {
    thread_local rows_loan on_step_arrays;
    lend_for_call(on_step_arrays, rows, std::forward<F>(f));
  }
  const std::int32_t* rows() const { return held(); }
  // Hands F the COUNT rows from place FROM less BY (null where COUNT is
  // 0), and puts them back when it returns.
  template <class F>
  void shifted(std::ptrdiff_t from, std::int32_t count, std::int32_t by, F&& f) const {
    const shift s(*this, from, count, by);
    std::forward<F>(f)(static_cast<const std::int32_t*>(s.at_));
  }

 private:
  friend class kept_pattern;
  explicit rows_loan(std::int32_t* rows = nullptr) : rows_(rows) {}
  // LOAN holds ROWS while F runs, and none once it returns (a throw
  // included).
  template <class F>
  static void lend_for_call(rows_loan& loan, std::int32_t* rows, F&& f) {
    if (loan.lent_) rows_loan_misused("E-Rows lent while they are lent");
    loan.rows_ = rows;
    loan.lent_ = true;
    struct ends {
      rows_loan& loan;
      ~ends() { loan.end(); }
    } const end{loan};
    std::forward<F>(f)(static_cast<const rows_loan&>(loan));
  }
  std::int32_t* held() const {
    if (!lent_) rows_loan_misused("E-Rows used past their loan");
    return rows_;
  }
  void end() {
    rows_ = nullptr;
    lent_ = false;
  }
  // The shift while it lives (undone by its end, a throw included).
  class shift {
   public:
    shift(const rows_loan& loan, std::ptrdiff_t from, std::int32_t count, std::int32_t by)
        : at_(count > 0 ? loan.held() + from : (loan.held(), nullptr)), count_(count), by_(by) {
      if (by_ != 0)
        for (std::int32_t q = 0; q < count_; ++q) at_[q] -= by_;
    }
    ~shift() {
      if (by_ != 0)
        for (std::int32_t q = 0; q < count_; ++q) at_[q] += by_;
    }
    shift(const shift&) = delete;
    shift& operator=(const shift&) = delete;
    std::int32_t* at_;
    std::int32_t count_, by_;
  };
  std::int32_t* rows_;
  bool lent_ = false;  // within the call it is lent to
};

// Whether a pattern is kept, and whether the next analysis may try its
// choices: one state, since a pattern forgotten (or taken out to be
// analysed again) has nothing to try.
enum class kept_state : std::uint8_t {
  none,    // nothing kept: the next analysis is made afresh
  to_try,  // kept by a successful analysis, whose choices the next may try
  // Kept, but the next analysis is made afresh: a step whose Command file
  // forbids reuse ("NRP = yes ;"). The pattern still spares the analysis a
  // copy of the pattern handed in where it is the kept one, and the
  // factorisation that follows reads the analysis it made.
  not_tried,
};

struct kept_analysis;

// What a successful analysis kept of its pattern: the pattern handed in
// (its rows in the form `form()` says, its columns by their starts or as a
// copy), the choice of every block and what it left in the arrays (the
// final pattern, the map, the keep array, its INFO, RINFO and statistics).
// The lists that the form decides are its own: they change only by its
// members, each of which leaves a form that holds (`form_holds`), and
// every other reader has them read-only. The blocks' choices, INFO, RINFO
// and the statistics are the same in every form and stay open.
class kept_pattern {
 public:
  // The choice of every block and what the analysis reported: the same in
  // every form.
  std::map<std::int32_t, block_choice> blocks;
  std::int32_t info[12] = {};
  float rinfo = 0.0f;
  ngma48a1_t st1;
  ngma48a2_t st2;
  std::map<std::int32_t, std::int32_t> last_trial_room;  // by block: the room its last trial needed

  // Whether the analysis was made on the step's arrays (by the changed
  // kernels, `analysis_arrays::step`) or on the caller's own: part of what
  // the pattern is, compared as its order and count are, not a state.
  bool changed() const { return changed_; }
  std::int32_t m() const { return m_; }
  std::int32_t n() const { return n_; }
  std::int32_t ne() const { return ne_; }
  // The digest of its rows as handed in (`words_digest`), against which a
  // caller's word that a pass's entries are in the kept pattern is held.
  std::uint64_t rows_digest() const { return rows_digest_; }
  kept_state state() const { return state_; }
  bool valid() const { return state_ != kept_state::none; }
  // A kept pattern the next analysis is not to try ("NRP = yes ;").
  void forbid_reuse() {
    if (state_ == kept_state::to_try) state_ = kept_state::not_tried;
  }
  // How the rows handed in, the final pattern and the map are held.
  pattern_form form() const { return form_; }
  // Whether the pattern handed in ran by columns, rows rising in each (its
  // columns then kept by their starts alone).
  bool by_columns() const { return by_columns_; }
  // The lists as held (empty where the form keeps none).
  const std::vector<std::int32_t>& rows() const { return irn_; }
  const std::vector<std::int32_t>& columns() const { return jcn_; }
  const std::vector<std::int32_t>& column_starts() const { return starts_; }
  const std::vector<std::int32_t>& final_rows() const { return out_irn_; }
  const std::vector<std::int32_t>& final_map() const { return out_jcn_; }
  const std::vector<std::int32_t>& keep() const { return out_keep_; }
  // Lends the final pattern to F(const rows_loan&), a trial on the kept
  // pivots, which shifts each block's rows to the block's own numbering and
  // puts them back before it returns (the one writer through it; it changes
  // no form).
  template <class F>
  void lend_final_rows(F&& f) {
    rows_loan::lend_for_call(final_rows_loan_.loan, out_irn_.data(), std::forward<F>(f));
  }
  // Whether the map puts the NE entries on every place of the permuted
  // structure once (so the trial's values need no clearing first), learnt
  // with the map by the analysis that keeps it; none until learnt.
  std::optional<bool> map_fills() const { return map_fills_; }
  void learn_map_fills(bool fills) {
    if (!map_fills_) map_fills_ = fills;
  }
  // A row matched with each column of a pattern by columns, found when
  // first wanted.
  const std::vector<std::int32_t>& matching() const;

  // The form changes (kept_pattern.cpp).
  // Takes the pattern handed in out of the kept one, which it is, for an
  // analysis of it (the kept pattern is then no longer valid): with
  // ROWS_IN_ARRAYS the rows a pass put back in the arrays IRN(1:NE), which
  // are checked against their digest where the pattern ran by columns.
  pattern_input take_input(bool rows_in_arrays, const std::int32_t* irn);
  // Keeps the pattern handed in and what a successful analysis left: its
  // keep array KEEP(1:KEEPLEN), the final pattern PROW(1:NZPERM) and the map
  // MAP(1:NE), in the form that needs the least (`pattern_form`). False
  // where the rows were to follow from the output and do not (nothing is
  // then to be kept).
  bool keep_analysed(bool on_step, std::int32_t rows, std::int32_t cols, std::int32_t entries, pattern_input&& in,
                     std::uint64_t digest, const std::int32_t* keep, std::int64_t keeplen, std::int32_t nzperm,
                     const std::int32_t* prow, const std::int32_t* map);
  // The final pattern PROW(1:NE) and the map MAP(1:NE) of a map kept by
  // columns. In the same pass over the entries it may check that MAP held
  // the pattern's column indices before (`check_columns`: false where one
  // differs, every place written still) and put the values FROM(1:NE)
  // into the permuted structure VALUE(1:NE), entry K's at place MAP(K).
  struct final_pattern_extras {
    bool check_columns = false;
    const float* from = nullptr;
    float* value = nullptr;  // none: no values put
  };
  bool make_final_pattern(std::int32_t* __restrict prow, std::int32_t* __restrict map,
                          const final_pattern_extras& also) const;
  void make_final_pattern(std::int32_t* prow, std::int32_t* map) const { make_final_pattern(prow, map, {}); }
  // Leaves the map kept by columns: the final pattern and map kept as
  // copies of IRN(1:NE) and JCN(1:NE) where COPY (else the pattern is no
  // longer kept, only taken out), and the pattern handed in put back there.
  void unmake_final_pattern(std::int32_t* irn, std::int32_t* jcn, bool copy);
  // After a kept pass that left the final pattern and map in PROW and MAP
  // and as copies here, keeps them by columns again where they follow.
  void keep_map_by_columns_again(const std::int32_t* prow, const std::int32_t* map);
  // Renumbers the rows of the final pattern and the row permutation by TO
  // (row place P to TO(P)), the rows handed in read from the final pattern
  // before it and left to it again after where they still follow.
  void renumber_rows(const std::vector<std::int32_t>& to);
  // The room the keep array reports (its entries beyond the row and column
  // permutations, 1-based AT), which no form depends on.
  void set_reported_room(std::int64_t at, std::int32_t value);

  // The rows and columns handed in, read in the form they are held: the
  // one place that branches on it.
  // Whether entries FROM to TO (0-based, exclusive) have the rows
  // ROWS(0:TO-FROM).
  bool same_rows(std::int32_t from, std::int32_t to, const std::int32_t* rows) const {
    if (form_ != pattern_form::rows_by_map) return std::equal(irn_.begin() + from, irn_.begin() + to, rows);
    const std::int32_t* place = out_keep_.data();
    const std::int32_t* map = out_jcn_.data();
    const std::int32_t* prow = out_irn_.data();
    for (std::int32_t k = from; k < to; ++k) {
      const std::int32_t i = rows[k - from];
      if (i < 1 || i > m_ || place[i - 1] != prow[map[k] - 1]) return false;
    }
    return true;
  }
  // Whether the column indices are COLS(0:NE-1): a pattern by columns
  // keeps only its column starts (its column indices follow from them), any
  // other its own copy.
  bool same_columns(const std::int32_t* cols) const {
    if (!by_columns_) return std::equal(jcn_.begin(), jcn_.end(), cols);
    for (std::size_t j = 1; j < starts_.size(); ++j) {
      const auto col = static_cast<std::int32_t>(j);
      for (std::int32_t k = starts_[j - 1]; k < starts_[j]; ++k)
        if (cols[k] != col) return false;
    }
    return true;
  }
  // The rows entry by entry (0-based), read from the final pattern where
  // no copy of them is kept.
  struct row_reader {
    const std::int32_t* irn = nullptr;  // the copy, where it is kept
    const std::int32_t* prow = nullptr;
    const std::int32_t* map = nullptr;
    std::vector<std::int32_t> row_at;  // the row whose place is P
    explicit row_reader(const kept_pattern& p) {
      if (p.form_ != pattern_form::rows_by_map) {
        irn = p.irn_.data();
        return;
      }
      prow = p.out_irn_.data();
      map = p.out_jcn_.data();
      row_at.assign(static_cast<std::size_t>(p.m_) + 1, 0);
      for (std::int32_t i = 1; i <= p.m_; ++i)
        row_at[static_cast<std::size_t>(p.out_keep_[static_cast<std::size_t>(i - 1)])] = i;
    }
    std::int32_t operator[](std::int32_t k) const {
      return irn != nullptr ? irn[k] : row_at[static_cast<std::size_t>(prow[map[k] - 1])];
    }
  };
  // The rows as a copy.
  std::vector<std::int32_t> rows_copy() const {
    if (form_ != pattern_form::rows_by_map) return irn_;
    const row_reader read(*this);
    std::vector<std::int32_t> rows(static_cast<std::size_t>(ne_));
    for (std::int32_t k = 0; k < ne_; ++k) rows[static_cast<std::size_t>(k)] = read[k];
    return rows;
  }

 private:
  // The kept analysis's file (kept_analysis_file.h) writes the lists as
  // held and reads them back only where they hold their form.
  friend bool write_kept_analysis(const kept_analysis& kept, const std::string& name);
  friend std::string read_kept_analysis(const std::string& name, kept_analysis& kept);

  // Whether the lists hold what the form says (and no list of another
  // form), for a valid analysis: every form change ends by checking it.
  bool form_holds() const {
    const auto size = static_cast<std::size_t>(ne_);
    const bool sides = !side_.empty() || !diag_at_.empty() || !off_at_.empty();
    const bool cols = by_columns_ ? starts_.size() == static_cast<std::size_t>(n_) + 1 && jcn_.empty()
                                  : jcn_.size() == size && starts_.empty();
    switch (form_) {
      case pattern_form::copies:
        return cols && irn_.size() == size && out_jcn_.size() == size && !sides;
      case pattern_form::rows_by_map:
        return cols && irn_.empty() && out_jcn_.size() == size && !sides;
      case pattern_form::map_by_columns:
        return cols && by_columns_ && irn_.size() == size && out_irn_.empty() && out_jcn_.empty() &&
               side_.size() == (size + 3) / 4 && diag_at_.size() == static_cast<std::size_t>(n_) &&
               off_at_.size() == static_cast<std::size_t>(n_);
    }
    return false;
  }
  // Whether every value the analysis, the trial and the readers above index
  // with is in its range, for lists that hold their form (`form_holds`):
  // the rows in 1..M (the final pattern's in 0..M, its gaps 0), the columns
  // in 1..N, the column starts rising from 0 to NE, the keep array's row and
  // column permutations each one and its pointers and blocks within the
  // permuted structure of NZPERM places, the map's places in 1..NZPERM, the
  // places a map kept by columns makes in 1..NE, the matching's rows and each
  // block's orders within the block. A file is checked once where it is
  // read, so that none of them checks its indexes again.
  bool indexes_in_range() const;
  // Whether what the analysis promises is an analysis of the pattern kept
  // beside it, for lists whose indexes are in range (`indexes_in_range`):
  // the final pattern (made as a pass makes it, where the map is kept by
  // columns) holds in each column's diagonal part rows of its block and in
  // its other part rows of earlier blocks, each entry lies in its own
  // column at its row's place, every place taken once unless the entries
  // are summed, the rows' digest is theirs, and each block's choice orders
  // its own columns and rows. A
  // file that holds indexes in range but another analysis would have the
  // kept pivots factorise another matrix (or read outside a block's
  // arrays); checked once where it is read, since a pass compares only the
  // pattern handed in with the kept one.
  bool analysis_fits_its_pattern() const;
  // Whether PROW and MAP follow from ROWS and the keep array as
  // `map_by_columns` describes; where they do, the sides and first places
  // are kept (the form is the caller's to set).
  bool encode_map_by_columns(const std::int32_t* rows, const std::int32_t* prow, const std::int32_t* map);
  // Whether the rows IRN follow from the final pattern and map kept.
  bool rows_follow_from_map(const std::int32_t* irn) const;
  // A fault of the form changes: the lists do not hold what the form says.
  void stop_unless_form_holds() const;

  kept_state state_ = kept_state::none;
  bool changed_ = false;
  std::int32_t m_ = 0, n_ = 0, ne_ = 0;
  std::uint64_t rows_digest_ = 0;
  std::vector<std::int32_t> irn_, jcn_;  // the pattern as handed in (jcn_ empty when by columns)
  // Which list holds the columns handed in (starts_ or a copy jcn_): apart
  // from the form, since a copy and rows by the map hold with either.
  bool by_columns_ = false;              // that pattern by columns, rows rising in each
  std::vector<std::int32_t> starts_;     // and then where each column starts in it (its column indices)
  mutable std::vector<std::int32_t> match_;
  std::vector<std::int32_t> out_irn_, out_jcn_, out_keep_;
  pattern_form form_ = pattern_form::copies;
  std::vector<std::uint8_t> side_;
  std::vector<std::int32_t> diag_at_, off_at_;
  std::optional<bool> map_fills_;
  // The loan of the final pattern, as long-lived as the pattern (a copy has
  // its own, and a pattern assigned over ends any loan of the rows it
  // replaces).
  struct loan_slot {
    rows_loan loan;
    loan_slot() = default;
    loan_slot(const loan_slot&) {}
    loan_slot& operator=(const loan_slot&) {
      loan.end();
      return *this;
    }
  };
  loan_slot final_rows_loan_;
};

// What one pass's analysis leaves for the next: the kept pattern and, apart
// from it, the kept values; whether the next analysis may try them; the
// last reuse and its limits; the older kernels' pivots.
struct kept_analysis {
  kept_pattern pattern;
  // The room of the trial's permuted values, where they are not put in the
  // step's arrays themselves, and the record of the last factorisation's
  // factors; the trial's factors are not kept here but handed to the
  // factorisation (`trial_takeover`).
  kept_values values;
  // Whether the next analysis may try the kept choices (`kept_state`): so
  // after a successful analysis, not after one that keeps nothing nor once
  // a step whose Command file forbids reuse ("NRP = yes ;") says so.
  bool attempt_reuse() const { return pattern.state() == kept_state::to_try; }
  void forbid_reuse() { pattern.forbid_reuse(); }
  // What the last analysis reused, and the bounds of a repaired block.
  reuse_count last_reuse;
  repair_bounds repair_limits;
  // The older kernels' pivots, saved on the pivot work file by the other
  // step solver.
  saved_pivots older;

  // Forgets what an analysis left, so that the next one is made afresh (the
  // count of the last reuse, the repair bounds and the older kernels'
  // pivots stay). What a call is told of the factorisation that follows is
  // the call's (`analysis_call`), never kept here.
  void forget() {
    pattern = kept_pattern{};
    values = kept_values{};
  }
  // Keeps only what an analysis that replays the kept blocks' choices reads
  // of it (the choices and the room of each block's last trial), beside
  // what forget() keeps.
  void keep_choices_only() {
    std::map<std::int32_t, block_choice> b;
    std::map<std::int32_t, std::int32_t> l;
    b.swap(pattern.blocks);
    l.swap(pattern.last_trial_room);
    forget();
    pattern.blocks.swap(b);
    pattern.last_trial_room.swap(l);
  }
};

}  // namespace ma48mod
