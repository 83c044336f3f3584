/*
 * Takes a step's linear system from object sizes to sorted sparse triplets and passes it to the
 * solver. ngpreq works out how many components each variable and equation has and numbers the
 * columns and rows of the condensed system. ngeqb is the step's entry point: it gets the entries
 * of ngmnz into memory, has them sorted by column, and calls ngsim or ngsim_opt where a solution
 * is wanted. On the first step of a run it can go through ngoreq, which also reports on the matrix
 * and writes the Equations file. The triplets in ngmnz, the counts in fvinc1 and the column starts
 * in fvinc5::colptr are shared by these stages. Many error stops can return, so the routines leave
 * at once after them where going on would index wrongly.
 */
#include "solver/steps/step_driver.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/sorting.h"
#include "solver/base/termination.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_writes.h"
#include "solver/runstate/e2wk.h"
#include "solver/steps/lhs_memory.h"
#include "solver/lu/sparse_lu.h"
#include "solver/runstate/thread_use.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc1_solution_top.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc6.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/solution_method.h"
#include "solver/model/condensed_equations_info.h"
#include "solver/print/empty_rows_report.h"
#include "solver/model/equations_file.h"
#include "solver/model/set_headers.h"
#include "solver/model/subset_headers.h"
#include "solver/print/variable_headers.h"
#include "solver/model/variable_tables.h"
#include "solver/runctl/ioerr.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog2.h"
#include "solver/steps/homotest.h"
#include "solver/steps/lu_step_state.h"
#include "solver/steps/newton_errors.h"
#include "solver/runstate/newtrptlog.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngtearcve.h"
#include "solver/steps/ngsim.h"
#include "solver/steps/ngsim_kx.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_common.h"

namespace {

// Held in 8 bytes so that the running products and sums below are compared at full width.
constexpr std::int64_t kMaxInt32Wide = std::numeric_limits<std::int32_t>::max();

using step_common::stop_may_return;

// The capacity report the parameter check prints, without its stop: the row
// and the column capacity are both reported before the run stops once.
bool parameter_fits(std::int32_t testva, std::int32_t parval, std::string_view parnam) {
  // A capacity equal to the need is enough: 100 rows fit in MMNROW = 100.
  if (parval >= testva) return true;
  kx_output::kx_to_out_7('t', 0, R"(\\n (Parameter problem with ')", parnam, R"('.)\\n (Current value is )",
                         m_str::str_from_int(parval), " but should be at least ", m_str::str_from_int(testva),
                         R"(.)\\n)");
  return false;
}

// The triplets of ngmnz into column order (fvinc5::colptr), as the step
// solvers take them.
void sort_by_columns(std::string_view rname, rt::text_ref errmes) {
  const std::int32_t totcol = fvinc1::totcol, eqnz = ngmnz::eqnz;
  // The pointer array needs one entry more than there are columns, for the end of the last one: 4
  // columns take 5 entries.
  if (totcol + 1 > fvinc5::colptr.size())
    return stop_may_return(rname, errmes, "E-MMNCOL problem", termination::prog_err_id);
  // mc20a uses the column numbers as indexes without a check of its own here, so a number outside
  // 1..totcol has to be caught before the call.
  for (std::int32_t k = 1; k <= eqnz; ++k) {
    const std::int32_t c = ngmnz::eqcol(k);
    if (c < 1 || c > totcol)
      return stop_may_return(rname, errmes, "E-LHS column out of range", termination::prog_err_id);
  }
  mc20a(totcol, eqnz, ngmnz::eqcoef.data(), ngmnz::eqrow.data(), fvinc5::colptr.data(), ngmnz::eqcol.data(), 0);
  // The sort is given the starts of the totcol columns to fill; this adds the end. With 9 entries
  // in 4 columns colptr(5) is 10, so column c covers colptr(c) to colptr(c+1) - 1 for the last
  // column too.
  fvinc5::colptr(totcol + 1) = eqnz + 1;
}

}  // namespace

// Sets obsz(i) to the number of components of object i, the product of the sizes of its sets. The
// sets of all objects stand one after another in obstn, and obnind(i) says how many belong to
// object i. Two sets of sizes 3 and 4 give 12; an object without sets gives 1, the empty product.
void ngobsz(std::int32_t /*mmnob*/, std::int32_t numob, rt::farray_view<std::int32_t, 1> obnind, std::int32_t dobstn,
            rt::farray_view<std::int32_t, 1> obstn, rt::farray_view<char, 1> obinch, std::int32_t /*mmnst*/,
            rt::farray_view<std::int32_t, 1> stsz, rt::farray_view<std::int32_t, 1> obsz, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGOBSZ";
  kx_callinfo::scope ci(kRname);
  std::int64_t pos = 0;  // running position in obstn
  for (std::int32_t i = 1; i <= numob; ++i) {
    const std::int32_t n = obnind(i);
    // Tested before obstn is read, since a wrong count would run past the dobstn entries in use.
    if (n < 0 || pos + n > dobstn) stop_may_return(kRname, errmes, "E-OBNIND/DOBSTN problem", termination::prog_err_id);
    if (obinch(i) == 'y') {
      // Counted in 8 bytes: a product past the largest 4-byte integer would
      // wrap silently and number the columns wrongly.
      std::int64_t size = 1;
      for (std::int32_t k = 1; k <= n; ++k) {
        // The limit is tested after every factor, while the product still fits: two 4-byte numbers
        // multiply to at most about 2 to the power 62.
        size *= stsz(obstn(pos + k));
        if (size > kMaxInt32Wide) {
          stop_may_return(kRname, errmes, "E-More than 2147483647 components in one object", termination::user_err_id);
        }
      }
      obsz(i) = static_cast<std::int32_t>(size);
    } else if (obinch(i) == 'n') {
      obsz(i) = 0;
    } else {
      stop_may_return(kRname, errmes, "E-Unexpected OBINCH", termination::prog_err_id);
    }
    // Moves on for objects marked 'n' as well, because their sets also take up places in obstn.
    pos += n;
  }
}

// Numbers the columns and rows of the condensed system, using the sizes ngobsz has left in ncp and
// neq. Sizes 3, 2, 4 with statuses c, b, c give offsets 0, 3, 3 and a total of 7: the middle
// object takes no places, so its offset has no use of its own.
void ngrcbf(std::int32_t numvc, rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat,
            std::int32_t numeq, rt::farray_view<std::int32_t, 1> neq, rt::farray_view<char, 1> eqstat,
            rt::farray_view<std::int32_t, 1> colbf, rt::farray_view<std::int32_t, 1> rowbf, std::int32_t& totcol,
            std::int32_t& totrow, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGRCBF";
  kx_callinfo::scope ci(kRname);
  // Offsets of the objects whose status is "c"; the total is what follows
  // the last object. Counted in 8 bytes so that an overflow stops.
  auto offsets = [&](std::int32_t numob, rt::farray_view<std::int32_t, 1> size, rt::farray_view<char, 1> stat,
                     rt::farray_view<std::int32_t, 1> bf, std::string_view what) {
    std::int64_t before = 0;
    for (std::int32_t i = 1; i <= numob; ++i) {
      // The cast cannot lose anything here, because the sum was tested against the 4-byte limit at
      // the end of the previous round.
      bf(i) = static_cast<std::int32_t>(before);
      if (stat(i) == 'c') before += size(i);
      if (before > kMaxInt32Wide) {
        stop_may_return(kRname, errmes, "E-More than 2147483647 " + std::string(what) + " in condensed system",
                        termination::user_err_id);
      }
    }
    return static_cast<std::int32_t>(before);
  };
  totcol = offsets(numvc, ncp, vcstat, colbf, "columns");
  totrow = offsets(numeq, neq, eqstat, rowbf, "rows");
  // A system without columns or rows cannot be solved, however many
  // variables or equation blocks the model has.
  if (totcol == 0) stop_may_return(kRname, errmes, "E-No vectors in condensed system", termination::prog_err_id);
  if (totrow == 0) stop_may_return(kRname, errmes, "E-No equations in condensed system", termination::prog_err_id);
}

// Sizes, then numbers, then checks capacities. The order matters: ngrcbf adds up the sizes that
// the two ngobsz calls store, and the totals to compare with MMNROW and MMNCOL exist only after
// it. The offset arrays are indexed by object, not by row or column, so filling them does not
// depend on those two capacities.
void ngpreq(std::int32_t numvc, rt::farray_view<std::int32_t, 1> vcnind, rt::farray_view<char, 1> vcpgch,
            rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat, std::int32_t dvcstn,
            rt::farray_view<std::int32_t, 1> vcstn, std::int32_t numeq, rt::farray_view<std::int32_t, 1> eqnind,
            rt::farray_view<char, 1> eqpgch, rt::farray_view<std::int32_t, 1> neq, rt::farray_view<char, 1> eqstat,
            std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn, std::int32_t mmnst,
            rt::farray_view<std::int32_t, 1> ssz, std::int32_t mmncol, std::int32_t mmnrow,
            rt::farray_view<std::int32_t, 1> colbf, std::int32_t& totcol, rt::farray_view<std::int32_t, 1> rowbf,
            std::int32_t& totrow, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGPREQ";
  kx_callinfo::scope ci(kRname);
  ngobsz(numvc, numvc, vcnind, dvcstn, vcstn, vcpgch, mmnst, ssz, ncp, errmes);
  ngobsz(numeq, numeq, eqnind, deqstn, eqstn, eqpgch, mmnst, ssz, neq, errmes);
  ngrcbf(numvc, ncp, vcstat, numeq, neq, eqstat, colbf, rowbf, totcol, totrow, errmes);
  // Both calls are made before either result is looked at; joined by && the second report would be
  // skipped when the first fails.
  const bool rows_fit = parameter_fits(totrow, mmnrow, "MMNROW");
  const bool cols_fit = parameter_fits(totcol, mmncol, "MMNCOL");
  if (!rows_fit || !cols_fit) {
    kx_output::kx_to_out_1('t', 0,
                           R"(\\n %% At least one of the parameters MMNROW,MMNCOL has a value which is too small.)");
    stop_may_return(kRname, errmes, "E-At least one of MMNROW,MMNCOL is too small", termination::user_err_id);
  }
}

// Counting sort of n entries by keys 1..nkeys, keeping the order of equal keys. Keys 2, 1, 2 give
// counts 1 and 2, starts 1 and 2, and places 2, 1, 3. On return start holds the first place of
// each key, counted from 1, while key has been used up for the places.
void sort_by_key_in_place(std::int32_t nkeys, std::int32_t n, float* a, std::int32_t* other, std::int32_t* start,
                          std::int32_t* key) {
  for (std::int32_t j = 0; j < nkeys; ++j) start[j] = 0;
  // Each key serves as an index here, so the caller must have made sure that it lies in 1..nkeys.
  for (std::int32_t k = 0; k < n; ++k) ++start[key[k] - 1];
  // Running total that turns the counts into starts. A key with no entries gets the same start as
  // the key after it.
  std::int32_t next = 1;
  for (std::int32_t j = 0; j < nkeys; ++j) {
    const std::int32_t count = start[j];
    start[j] = next;
    next += count;
  }
  // Each entry's place, counted on in key order; `start` then holds each
  // key's end, and is set back to the starts below.
  for (std::int32_t k = 0; k < n; ++k) key[k] = start[key[k] - 1]++;
  // The end reached by one key is the start of the next, so shifting by one restores the starts.
  // In the example 2, 4 becomes 1, 2. The loop runs downwards so that each value is read before it
  // is overwritten.
  for (std::int32_t j = nkeys - 1; j > 0; --j) start[j] = start[j - 1];
  // With no keys there is no first element to set.
  if (nkeys > 0) start[0] = 1;
  const std::int32_t threads = std::max<std::int32_t>(1, thread_use::for_system(nkeys, n));
  // Moves values and companion numbers together to the places now held in key, counted from 1.
  permute_to_places(n, key, 1, a, other, threads);
  if (threads > 1) thread_use::release(threads);
}

// Sorts by column first and then orders the rows inside each column. colptr must have room for
// totcol + 1 entries, and the column numbers must lie in 1..totcol.
void sort_by_columns_then_rows(std::int32_t totcol, std::int32_t n, float* a, std::int32_t* row,
                               std::int32_t* colptr, std::int32_t* col) {
  sort_by_key_in_place(totcol, n, a, row, colptr, col);
  // Closes the last column, which the loops below rely on as they read colptr[c + 1].
  colptr[totcol] = n + 1;
  for (std::int32_t c = 0; c < totcol; ++c) {
    // The sort has overwritten the column numbers with places, so they are built anew from the
    // pointers. An empty column has two equal pointers and writes nothing.
    for (std::int32_t k = colptr[c]; k < colptr[c + 1]; ++k) col[k - 1] = c + 1;
  }
  // Each column's entries stand as they came; those of a column whose rows
  // do not rise are sorted by rows, keeping the order of equal rows.
  const std::int32_t threads = std::max<std::int32_t>(1, thread_use::for_system(totcol, n));
#pragma omp parallel num_threads(threads) if (threads > 1)
  {
    // Declared inside the parallel region, so each thread has its own buffer and reuses its memory
    // from column to column.
    std::vector<std::pair<std::int32_t, float>> column;
#pragma omp for schedule(dynamic, 1024)
    // Threads need no locking, as the columns cover separate stretches of row and a. They are
    // dealt out in portions of 1024 on demand because columns can differ much in length and in the
    // need for sorting.
    for (std::int32_t c = 0; c < totcol; ++c) {
      // Turns pointers counted from 1 into a half-open range counted from 0: pointers 4 and 7 give
      // 3 to 6, which is three entries.
      const std::int32_t from = colptr[c] - 1, to = colptr[c + 1] - 1;
      // Equal neighbours still count as rising, and a column with no or one entry passes
      // untouched. The scan ends at the first fall.
      bool rising = true;
      for (std::int32_t k = from + 1; k < to && rising; ++k) rising = row[k - 1] <= row[k];
      if (rising) continue;
      column.clear();
      for (std::int32_t k = from; k < to; ++k) column.emplace_back(row[k], a[k]);
      // Compares rows alone. Rows 3, 1, 3 become 1, 3, 3, with the two values of row 3 in the
      // order they had before.
      std::stable_sort(column.begin(), column.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      for (std::int32_t k = from; k < to; ++k) {
        row[k] = column[static_cast<std::size_t>(k - from)].first;
        a[k] = column[static_cast<std::size_t>(k - from)].second;
      }
    }
  }
  if (threads > 1) thread_use::release(threads);
}

// Reports the size of the matrix, has its entries checked, sorts them by column and row and, when
// svef is set, writes the Equations file. The check must come before the sort, which indexes by
// the row and column numbers without testing them. On return the triplets are in the new order and
// colptr describes it, which ngeqb's later stages rely on.
void ngoreq(std::int32_t eqsun, std::int32_t /*numvc*/, rt::text_array_view /*vcnam*/,
            rt::farray_view<std::int32_t, 1> /*ncp*/, std::int32_t numcvc, rt::text_array_view cvcnam,
            rt::farray_view<std::int32_t, 1> cvcncp, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> elad,
            std::int32_t mmel, rt::text_array_view stel, std::int32_t mmneq, std::int32_t numeq,
            rt::text_array_view eqnam, rt::farray_view<std::int32_t, 1> eqnind, rt::farray_view<char, 1> eqstat,
            std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn, std::int32_t totrow, std::int32_t totcol,
            std::int32_t eqnz, std::int32_t mmnz, rt::farray_view<float, 1> eqcoef,
            rt::farray_view<std::int32_t, 1> eqrow, rt::farray_view<std::int32_t, 1> eqcol, bool svef,
            std::string_view prognv, std::int32_t dim1, rt::farray_view<std::int32_t, 1> rowptr, std::int32_t dim2,
            rt::farray_view<std::int32_t, 1> colptr, std::string_view model, std::int32_t vers,
            std::string_view modid, std::int32_t /*mmi*/, std::int32_t /*mmr*/, std::int32_t /*mmc*/,
            bool& keepeqsfile, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGOREQ";
  kx_callinfo::scope ci(kRname);
  auto say = [](std::string_view line) { kx_output::kx_to_out_1('t', 0, line); };
  // The flag outlives the call, so a second request to write the file is refused. It is set before
  // any writing starts, which means that an attempt that fails later also counts.
  if (svef) {
    if (step_driver_state.equations_file_written) {
      return stop_may_return(kRname, errmes, "E-Equations file written twice", termination::prog_err_id);
    }
    step_driver_state.equations_file_written = true;
    say(" (Writing the Equations file.)");
  }
  say(R"(\\nIn the coefficient matrix for all the equations)");
  kx_output::kx_to_out_3('t', 0, " total number of rows is ", m_str::str_from_int(totrow), ",");
  kx_output::kx_to_out_3('t', 0, " total number of columns is ", m_str::str_from_int(totcol), ", and");
  kx_output::kx_to_out_3('t', 0, " total number of nonzero entries is ", m_str::str_from_int(eqnz), ".");

  // The sorts below index the pointer arrays by every row and column
  // number: the report first checks that each lies within the counts.
  if (totrow + 1 > dim1 || totrow + 1 > rowptr.size() || totcol + 1 > dim2 || totcol + 1 > colptr.size()) {
    return stop_may_return(kRname, errmes, "E-DIM1/DIM2 problem", termination::prog_err_id);
  }
  // Of these findings rowne matters further down: a zero row does not prevent the file from being
  // written, but ends the run afterwards.
  bool rowne = false, rowaez = false, colne = false, colaez = false;
  rt::farray<std::int32_t, 1> none(1);
  // A buffer of its own: a message the caller left in errmes is not the
  // report's.
  rt::errmes_t check;
  // Neither pointer array is read by the report; the lengths given say so.
  eqrcz2(totrow, totcol, "eqs", mmnz, mmnz, eqnz, eqcoef, eqrow, eqcol, numcvc, numcvc, cvcnam, cvcncp, cvcncp, 1,
         none, false, numcvc, none, 1, none, true, mmnst, numst, ssz, stelst, elad, true, mmel, stel, true, mmneq,
         numeq, eqnam, eqnind, eqstat, true, deqstn, eqstn, totrow + 2, rowptr, totcol + 2, colptr, rowne, rowaez,
         colne, colaez, check.ref());
  // Only an error is passed on to the caller; other text left in the buffer is dropped. Returning
  // here keeps the sort away from entries that failed the check.
  if (check.view().starts_with("E")) {
    errmes = check.view();
    return;
  }

  // Column order, within a column by rows.
  sort_by_columns_then_rows(totcol, eqnz, eqcoef.data(), eqrow.data(), colptr.data(), eqcol.data());

  if (svef) {
    wreq4(eqsun, kxbas1_variables::state.programeqfilewritetype.view(), model, vers, modid, numcvc, numcvc, cvcnam,
          cvcncp, totrow, mmnz, eqnz, eqcoef, eqrow, dim2 - 1, totcol, colptr, errmes);
    kxiefn(0, eqsun, "Equations file is", errmes);
    // Set before the test for zero rows, so the file is already marked to be kept when that stop
    // ends the run.
    keepeqsfile = true;
    if (rowne) {
      say(R"(\\n %% Because all entries in one or more rows of the Equations file   are zero (see the earlier message to check which rows),)");
      say(R"(   this file cannot be used for simulations.\\n  However the Equations file will be kept to assist you in\\n   remedying this problem.)");
      return stop_may_return(kRname, errmes, "E-One row is zero", termination::user_err_id);
    }
  }
  // Comes after the sort, which has also put the column numbers back into eqcol, because the test
  // takes the triplets as they now stand.
  if (ngbas1::homotypetocheck == 'n' || ngbas1::homotypetocheck == 'r') {
    homotest::nghomot(mmnz, eqnz, eqcoef, eqrow, eqcol, prognv, errmes);
  }
}

namespace t = nbngcom1;

// Builds one text per variable: a blank, a two-letter code, the name without trailing blanks, then
// a field directly after it. A positive vclev is an index into csnam and csdif, 0 gives code ln
// with a blank field, and -1 takes the field from vclevc. Any other value is an error; the result
// false tells the caller to leave even if the stop returns.
bool vcle_strings(std::vector<rt::ftext<80>>& info, rt::text_ref errmes) {
  info.assign(static_cast<std::size_t>(t::numvc), rt::ftext<80>());
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    const std::int32_t lev = t::vclev(v);
    std::string code, field;
    if (lev > 0) {
      // Both codes carry the name csnam(lev). The code is lv where csdif(lev) points back to this
      // same variable and ol where it points to another.
      code = t::csdif(lev) == v ? "lv" : "ol";
      field = std::string(t::csnam(lev).view());
    } else if (lev == 0) {
      code = "ln";
    } else if (lev == -1) {
      code = "ol";
      field = std::string(t::vclevc(v).view());
    } else {
      // The stop names NGEQB, the routine this helper works for, so the message points to the step
      // solver.
      stop_may_return("NGEQB", errmes, "E-Unexpected VCLEV value", termination::prog_err_id);
      return false;
    }
    field.resize(80, ' ');
    info[static_cast<std::size_t>(v - 1)] = " " + code + std::string(t::vcnam(v).trimmed()) + field;
  }
  return true;
}

namespace {

void put_levels(std::int32_t unit, std::vector<rt::ftext<80>>& strings, rt::text_ref errmes) {
  // Starts from 1, so that an empty list or blank texts still give a usable length. Otherwise it
  // is the longest text without its trailing blanks.
  std::int32_t len = 1;
  for (const auto& s : strings) len = std::max(len, static_cast<std::int32_t>(rt::len_trim(s.view())));
  const auto n = static_cast<std::int32_t>(strings.size());
  std::string lname = "Info about levels value of variables lv=levels var, ol=ORIG_LEV";
  lname.resize(70, ' ');
  // An empty list has no first element to take the address of, so a null pointer goes with the
  // count 0. Otherwise the view steps through the vector 80 characters at a time.
  putcv(unit, "VCLE", rt::text_array_view(strings.empty() ? nullptr : strings[0].data(), 80, n), n, 1, n, len, lname,
        errmes);
}

}  // namespace

// Prepares the equations of one step and solves them. The first part, run when organise is true,
// loads, checks and sorts the entries and may return with no solution, for instance when only the
// Equations file or the Newton error terms are wanted. The second part picks the solver. Callers
// must have set the statuses, counts and triplets in the global modules beforehand.
void ngeqb(ma48mod::kept_analysis& kept, std::string_view caller, char newtan, std::int32_t& newtcn, bool use48,
           std::string_view ssl, std::int32_t kstepa, std::int32_t npassa, std::int32_t ksinta, bool autacc,
           double sidone, double silen, bool& scaleq, bool rustp1, bool rhonew, std::int32_t& strhnz, bool svef,
           bool usenwt, bool pgdocp, bool cpdoac, bool cpalsc, bool ludecomposetranspose, bool /*extras*/,
           std::int32_t& lhsnz1, float& prevas, std::string_view keepaddingrupivcmffile,
           std::string_view modifypivotinfocmffile, bool likeserv1, bool likeserv2, std::string_view prognv,
           rt::text_ref errmes) {
  static constexpr char kRname[] = "NGEQB";
  kx_callinfo::scope ci(kRname);
  namespace f1 = fvinc1;
  namespace f5 = fvinc5;
  ngtzz1(caller, ngmnz::mmnz1, ngmnz::mmnz, false, errmes);
  f1::scshm = false;
  kxseha("off", errmes);

  // Status c counts towards both totals and b towards nboth alone, so c, b, c gives 2 and 3. A
  // difference from the stored counts means the statuses and the condensed numbering no longer
  // belong together.
  std::int32_t ncond = 0, nboth = 0;
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    if (t::vcstat(v) == 'c') ++ncond;
    if (t::vcstat(v) == 'c' || t::vcstat(v) == 'b') ++nboth;
  }
  if (ncond != f1::numcvc || nboth != f1::numbvc) {
    return stop_may_return(kRname, errmes, "E-NUMCVC/NUMBVC problem", termination::prog_err_id);
  }

  const bool organise = solution_method::current() != solution_method::kind::path && f1::docbc != 0;
  if (organise) {
    float cpu0 = 0.0f;
    kxcpu(cpu0, errmes);
    if (ngmemwf::nzshm != 0 && svef) {
      if (f1::pgdsim) return stop_may_return(kRname, errmes, "E-NZSHM,SVEF,PGDSIM problem", termination::prog_err_id);
      f5::ngwdsimwk(f1::totcol, false, errmes);
    }
    // True for a single call pattern at the start of the run. It guards the header texts and the
    // Equations file, which would otherwise be written again at later steps.
    const bool first_of_run = ksinta == 1 && kstepa == 1 && nwnz.nmnzal == 1 && !cplog2.cprdos;
    if (first_of_run) {
      std::vector<rt::ftext<80>> strings;
      if (!vcle_strings(strings, errmes)) return;
      if (!(pgdocp && cpdoac && cpalsc)) {
        if (f1::pgdsim) put_levels(ngun1.slnun, strings, errmes);
        if (svef) {
          std::vector<rt::ftext<80>> cond;
          // The Equations file describes the condensed system, so it gets the texts of variables
          // with status c alone, in their original order. The other unit above gets the full list.
          for (std::int32_t v = 1; v <= t::numvc; ++v) {
            if (t::vcstat(v) == 'c') cond.push_back(strings[static_cast<std::size_t>(v - 1)]);
          }
          put_levels(ngun1.eqsun, cond, errmes);
        }
      }
    }
    if (ngrun1::fstpas) ngwceqinfo("ng", errmes);
    if (e2wk.use2un) {
      ngcmnz(f1::pgdsim, autacc, svef, ngrun1::nsint, use48, ngpf1.rcpu, f1::totrow, e2wk.e2kun, 400, ngdebg::debg,
             errmes);
    } else if (ngmnz::eqnz > ngmnz::mmnz) {
      // Reached when more entries are counted than the arrays can hold: with eqnz = 1200 and mmnz
      // = 1000 the in-memory copy is not complete.
      nbinz("eq", ngun1.eqsun, false, ngun1.ewkun, "fv", ngmnz::mmnz, "MMNZ", ngmnz::eqnz, true, errmes);
    }
    if (ngmemwf::nzshm != 0) {
      // Records the largest capacities seen so far; a smaller array at a later step does not lower
      // them.
      ngnzbg.mmnzbig = std::max(ngnzbg.mmnzbig, ngmnz::mmnz);
      ngnzbg.mmnz1big = std::max(ngnzbg.mmnz1big, ngmnz::mmnz1);
      ngnzbg.mmnz2big = std::max(ngnzbg.mmnz2big, ngmnz::mmnz2);
    }
    // Every entry is in memory now; the sorts below index by its row and
    // column, which must therefore lie within the system.
    if (ngmnz::eqnz > ngmnz::minmmnz)
      return stop_may_return(kRname, errmes, "E-EQNZ beyond MINMMNZ", termination::prog_err_id);
    // The long route through ngoreq is for the first step, when a file or a homogeneity check is
    // asked for. Other steps take the plain column sort below, which leaves the rows within a
    // column in no promised order.
    if ((svef || ngbas1::homotypetocheck != ' ') && first_of_run) {
      const std::string wt(kxbas1_variables::state.programeqfilewritetype.trimmed());
      if (svef) {
        const std::int32_t un = ngun1.eqsun;
        // These headers go to the same unit as the matrix, so they have to be written before
        // ngoreq adds the coefficients; the variable types follow after it.
        wrsts(un, wt, t::mmnst, t::numst, t::stnam, t::ssz, t::stlb, true, false, t::mmnst, t::stpostsim, errmes);
        wrstel(un, wt, t::mmnst, t::numst, t::ssz, t::stelst, fvinc3::mmel, fvinc3::stel, true, false, t::mmnst,
               t::stpostsim, true, t::stadd, errmes);
        ngwcva("c", un, wt, t::numvc, t::vcstat, t::vcnind, t::dvcstn, t::vcstn, t::vclb, false, t::mmnst, t::numst,
               t::stpostsim, errmes);
        ngwcei(un, t::numeq, t::eqstat, t::eqnam, t::neq, t::eqnind, t::deqstn, t::eqstn, t::eqlb, false, t::mmnst,
               t::numst, t::stpostsim, errmes);
        wrssmpi8(un, wt,
                 {t::mmnss, t::numss, t::ssltsn, t::ssbgsn, t::ssios, t::ssmpst, t::mmnst, t::numst, t::sttp, t::ssz,
                  fvinc6::dssmp, fvinc6::nssmp, fvinc6::ssmp},
                 {true, false, t::mmnst, t::stpostsim, t::mmnss, t::sspostsim}, errmes);
      }
      // Needed by the report alone, so it lives in this block and its memory is given back on
      // leaving it.
      rt::farray<std::int32_t, 1> rowptr;
      rt::errmes_t check;
      // Widened before 1 is added, so the sum cannot overflow at the largest 4-byte capacity.
      alloc_protocol::allocate_or_stop(kRname, rowptr, static_cast<std::int64_t>(f5::mmnrow) + 1, errmes);
      ngoreq(ngun1.eqsun, t::numvc, t::vcnam, t::ncp, f1::numcvc, f1::cvcnam, f1::cvcncp, t::mmnst, t::numst, t::ssz,
             t::stelst, t::stadd, fvinc3::mmel, fvinc3::stel, t::mmneq, t::numeq, t::eqnam, t::eqnind, t::eqstat,
             t::deqstn, t::eqstn, f1::totrow, f1::totcol, ngmnz::eqnz, ngmnz::mmnz, ngmnz::eqcoef, ngmnz::eqrow,
             ngmnz::eqcol, svef, prognv, f5::mmnrow + 1, rowptr, f5::mmncol + 1, f5::colptr, f1::model.view(), f1::vers,
             f1::modid.view(), ngpf1.mmi, ngpf1.mmr, ngpf1.mmc, nglg1.keepeqs, check.ref());
      // ngoreq reports into a buffer of its own, and its message reaches errmes only when it is an
      // error. Without this return a failed check would be followed by a solution on unsorted
      // entries.
      if (check.view().starts_with("E")) {
        errmes = check.view();
        return;
      }
      if (svef) {
        wrvctp(ngun1.eqsun, wt, "c", f1::numcvc, rt::text_array_view(f1::cvctp.data(), 1, f1::cvctp.size()), errmes);
      }
    } else if (!f1::fmrhsc) {
      // With fmrhsc set the entries stay in the order they came, which is why the debug check
      // further down can still read eqcol entry by entry.
      sort_by_columns(kRname, errmes);
    }
    float cpu1 = 0.0f;
    kxcpu(cpu1, errmes);
    if (ngpf1.rcpu && !f1::fmrhsc) {
      kx_output::kx_to_out_3('t', 0, "[CPU for organising equations is ", m_str::str_from_re(cpu1 - cpu0, "F12.2"),
                             " seconds.]");
    }
    // Placed after the sort because it takes the column starts in colptr along with the entries.
    if (delnewtl.calcnewterr || (usenwt && !f1::pgdsim)) {
      ngrele(ngrun1::kstep, newtcn, ngrun1::ksint, newtan, ngmnz::mmnz1, ngmnz::eqcoef, f5::mmncol, f5::colptr,
             f1::totcol, f1::numcvc, f1::cvcnam, f1::cvcncp, ngmnz::eqrow, ngmnz::mmnz, f5::newterr_dim, f5::newterr,
             f1::totrow);
    }
    // Going on to the solver takes three things together: pgdsim set, rnwtpasend zero and abtsim
    // not set. A call that skipped this block because organise is false does not meet this test
    // and solves directly.
    if (!f1::pgdsim || newtrptlog.rnwtpasend != 0 || ngpf1.abtsim) return;
  }

  if (ngdebg::debg(259) != 0 && ngrun1::fstpas && f1::fmrhsc) {
    // Collects the result over the whole loop, so the terminal shows each bad column number before
    // the run stops once.
    bool bad = false;
    for (std::int32_t k = 1; k <= ngmnz::eqnz; ++k) {
      const std::int32_t c = ngmnz::eqcol(k);
      if (c < 1 || c > f1::totcol) {
        kx_output::kx_to_out_4('t', 0, "EQCol(", m_str::str_from_int(k), ")=", m_str::str_from_int(c));
        bad = true;
      }
    }
    if (bad) return stop_may_return(kRname, errmes, "EQCol out of range", termination::prog_err_id);
    ngtearcve(errmes);
  }

  rt::ftext<77> sbtdes;
  bool use48_io = use48;
  // A view of the parameter itself, one character long and without a copy. It stays valid because
  // newtan lives until this routine returns, after the solver call.
  const std::string_view newtan_text(&newtan, 1);
  // Both solvers receive the same arguments in the same order, so an argument added to one call
  // has to be considered for the other.
  if (ngsim_kx::usekxlu) {
    ngsim_kx::ngsim_opt(kept, caller, f1::fmrhsc, use48_io, scaleq, rustp1, ssl, sbtdes.ref(), ludecomposetranspose,
                        newtan_text, kstepa, npassa, newtcn, ksinta, autacc, sidone, silen, rhonew, strhnz, lhsnz1,
                        prevas, keepaddingrupivcmffile, modifypivotinfocmffile, likeserv1, likeserv2, errmes);
  } else {
    ngsim(kept, caller, f1::fmrhsc, use48_io, scaleq, rustp1, ssl, sbtdes.ref(), ludecomposetranspose, newtan_text, kstepa,
          npassa, newtcn, ksinta, autacc, sidone, silen, rhonew, strhnz, lhsnz1, prevas, keepaddingrupivcmffile,
          modifypivotinfocmffile, likeserv1, likeserv2, errmes);
  }
}
