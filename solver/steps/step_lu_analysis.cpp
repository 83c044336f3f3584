// The analysis phase of the by-blocks step solver.
#include "solver/steps/step_lu_analysis.h"

#include <algorithm>
#include <string>

#include "solver/base/dates.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/lu/ma28_path.h"
#include "solver/runstate/ngmkow.h"
#include "solver/lu/sparse_lu.h"
#include "solver/steps/step_analysis.h"
#include "solver/steps/step_lhs_forming.h"
#include "solver/manref/kxmanref.h"
#include "solver/print/prcmp.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog4.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
using m_str::str_from_int;

constexpr std::string_view kStepLuAnalysisName = "NGSIM";

using step_common::debug_on;
using step_common::say;
using step_common::stop;

// Ends the run after a failed transfer on the LHS test unit. End of file is told apart from other
// failures when reading; a failed write gets the write message whatever its status.
[[noreturn]] void lhs_test_io_stop(const rt::io_status& st, i32 unit, bool reading, rt::text_ref errmes) {
  if (reading && st.end_of_file()) {
    errmes = "E-End of file on LHS test unit";
    termination::error_stop(kStepLuAnalysisName, errmes.view(), termination::end_in_read_err_id, st.code, unit);
  } else {
    errmes = reading ? "E-Read error on LHS test unit" : "E-Write error on LHS test unit";
    termination::error_stop(kStepLuAnalysisName, errmes.view(),
                            reading ? termination::read_err_id : termination::write_err_id, st.code, unit);
  }
  // Keeps the [[noreturn]] promise on both branches, so callers need no code after a failed
  // transfer.
  rt::end_process(rt::kExitError);
}

void note_times(lu_start_times& t, rt::text_ref errmes) {
  kxcpu(t.xxx1, errmes);
  kxielaps(t.year, t.day, t.seconds, errmes);
}

// A view of the array's first n elements, not a copy: reading a record into it changes the array
// itself. n must lie between 0 and the array's size, since a negative n would turn into a huge
// unsigned length.
template <class T>
std::span<T> first_n(rt::farray<T, 1>& a, i32 n) {
  return {a.data(), static_cast<std::size_t>(n)};
}

// Writes one record per call, so the sequence of calls in ngsim_lu_test_begin fixes the record
// order that ngsim_lu_test_pass has to follow.
void put_record(i32 unit, std::span<const std::byte> bytes, rt::text_ref errmes) {
  const auto st = rt::write_record(unit, bytes);
  if (!st.ok()) lhs_test_io_stop(st, unit, false, errmes);
}

// Reads one record into `dest`, whose length sets how much is asked for; the caller must therefore
// have checked the count first.
template <class T>
void get(i32 unit, std::span<T> dest, rt::text_ref errmes) {
  std::int64_t len = 0;
  const auto st = rt::read_record(unit, std::as_writable_bytes(dest), &len);
  if (!st.ok()) lhs_test_io_stop(st, unit, true, errmes);
}

}  // namespace

void ngsim_announce(i32 kstepa, i32 npassa, i32 ksint, double sidone, double silen, bool& us48a, bool& uselu,
                    bool& reuslu, lu_start_times& times, rt::text_ref errmes) {
  us48a = false;
  uselu = false;
  reuslu = false;
  note_times(times, errmes);
  say(R"(\\n (Calculating the LU decomposition.))");
  print_pass_heading(kstepa, npassa, ksint, sidone, silen, errmes);
}

void print_pass_heading(i32 kstepa, i32 npassa, i32 ksint, double sidone, double silen, rt::text_ref errmes) {
  kx_output::kx_to_out_5('t', 0, " [KSTEPA=", str_from_int(kstepa), ", NPASSA=", str_from_int(npassa), "]");
  // The advice appears once at least one extra reallocation has been counted.
  if (ngmnz::numnwalnz > 0) {
    kx_output::kx_to_out_5('t', 0, " [Have been ", str_from_int(ngmnz::numnwalnz),
                           R"( extra reallocations of MMNZ,MMNZ1. This may be\\n   )",
                           R"(slowing down this sim considerably. A suitable\\n   )",
                           R"("start with MMNZ = <value> ;" statement\\n    may speed things up.])");
    kxmanref::manreftt("kxd3.13.3", "[See section 13.3 of KXD-3.]", errmes);
  }
  // sidone and silen are fractions of the whole simulation: 0.25 and 0.1 are printed as 25 and 10
  // percent.
  if (cplog4.autac0)
    kx_output::kx_to_out_7('t', 0, " [Completed ", m_str::str_from_re(static_cast<float>(100.0 * sidone)),
                           " percent of the whole sim. Subint ", str_from_int(ksint), " will do ",
                           m_str::str_from_re(static_cast<float>(100.0 * silen)), ".]");
}

// The LHS is saved before pass 1 because the later passes reload it into the same arrays, which
// are no longer assumed to hold it by then.
void ngsim_lu_test_begin(i32 totrow, i32 lhnzor, lu_test_state& test, rt::text_ref errmes) {
  say(R"(\\n Comparing CPU times for LU decomposing LHS matrix\\n  and its transpose using MA48 and MA28.\\n )"
      R"(Test MA48 with and without Markowitz so 6 solves in all.)");
  say(R"( [Note that are not allowing reallocations of MMNZ.\\n  Nor are we allowing compressions inside MA50AG, )"
      R"(\\n    but (and this is not ideal) there may be compressions\\n     inside the MA28 routines.])");
  kxuni2("new", test.unit, "LUTEST", errmes);
  rt::ftext<512> fname;
  kxtmpn(".ltu", fname.ref(), errmes);
  bool ok = false;
  i32 acrecl = 0;
  opseq(test.unit, fname.trimmed(), "wro", "unformatted", 0, acrecl, ok, errmes);
  if (!ok) stop(kStepLuAnalysisName, "E-Unable to open LHS test unit", termination::user_err_id, errmes);
  // The counts go first so that a reader can check them before sizing its reads of the values,
  // rows and columns, which follow in that order.
  const std::array<i32, 2> head{lhnzor, totrow};
  put_record(test.unit, rt::as_record_bytes(std::span<const i32>(head)), errmes);
  put_record(test.unit, rt::as_record_bytes(std::span<const float>(first_n(ngmnz::eqcoef, lhnzor))), errmes);
  put_record(test.unit, rt::as_record_bytes(std::span<const i32>(first_n(ngmnz::eqrow, lhnzor))), errmes);
  put_record(test.unit, rt::as_record_bytes(std::span<const i32>(first_n(ngmnz::eqcol, lhnzor))), errmes);
  test.lutestpass = 1;
}

void ngsim_lu_test_pass(i32 totrow, i32& lhsnz, lu_test_state& test, bool& use48, bool& use28, bool& nd28a,
                        i32& lhscst, i32& lhsrst, float* cntl, i32* icntl, rt::text_ref errmes) {
  static constexpr std::array<std::string_view, 6> kLines = {
      R"(\\n ---> LU decomposing LHS using MA48\\n)",
      R"(\\n ---> LU decomposing transpose of LHS using MA48\\n)",
      R"(\\n ---> LU decomposing LHS using MA28\\n)",
      R"(\\n ---> LU decomposing transpose of LHS using MA28\\n)",
      R"(\\n ---> LU decomposing LHS using MA48 and Markowitz pivots\\n)",
      R"(\\n ---> LU decomposing transpose of LHS using MA48 and Markowitz pivots\\n)"};
  // The range is checked before the pass number is used to index kLines and to choose the kernel.
  const i32 pass = test.lutestpass;
  if (pass < 1 || pass > 6) stop(kStepLuAnalysisName, "E-LUTESTPASS problem", termination::prog_err_id, errmes);
  say(kLines[pass - 1]);
  // Pass 1 finds the LHS still in the arrays and keeps the caller's lhsnz. Each later pass rewinds
  // the unit and reloads, so it starts from the saved LHS and not from what the pass before left
  // behind.
  if (pass >= 2) {
    kxrew(test.unit, errmes);
    std::array<i32, 2> head{};
    get(test.unit, std::span<i32>(head), errmes);
    const i32 lhnzor = head[0];
    // The unit is ours, but its counts size the reads into the LHS arrays.
    if (head[1] != totrow || lhnzor < 0 || lhnzor > std::min({ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2}))
      stop(kStepLuAnalysisName, "E-LHS test unit problem", termination::prog_err_id, errmes);
    get(test.unit, first_n(ngmnz::eqcoef, lhnzor), errmes);
    get(test.unit, first_n(ngmnz::eqrow, lhnzor), errmes);
    get(test.unit, first_n(ngmnz::eqcol, lhnzor), errmes);
    lhsnz = lhnzor;
  }
  // Must follow the reload: in passes 2, 4 and 6 the arrays hold the untransposed LHS at this
  // point, so one exchange of rows and columns gives the transpose.
  if (pass % 2 == 0) transpose_lhs(totrow, lhsnz);
  if (pass == 3 || pass == 4) {
    use48 = false;
    use28 = true;
    nd28a = true;
    // Both positions are set one past the arrays' ends, the sign that no tail copy of the LHS is
    // kept. With mmnz1 = 10 and mmnz2 = 12, lhscst becomes 11.
    lhscst = std::min(ngmnz::mmnz1, ngmnz::mmnz2) + 1;
    lhsrst = ngmnz::mmnz + 1;
    bdma28();
    bdma30();
    bdmc19();
    bdmc23();
  } else {
    use48 = true;
    use28 = false;
    // ma48i fills cntl and icntl with MA48's defaults, so the change to icntl[3] has to come after
    // it. That change applies to all four MA48 passes; markowitzpivots is what separates passes 5
    // and 6 from 1 and 2.
    ma48i(cntl, icntl);
    ngmkow.markowitzpivots = pass >= 5 ? 1 : 0;
    icntl[3] = 0;
  }
  // Taken last, so reloading and transposing the LHS do not count towards the time of the pass.
  note_times(test.pass_start, errmes);
}

// Without use48 it returns at once and leaves `a`, uselu and reuslu untouched. Otherwise the
// inputs in `a` must be filled beforehand, except job and cntl[1], which are set here, and the
// results come back in the same struct.
analysis_next ngsim_analyse(bool use48, lu_test_state& test, ma48_analysis& a, bool& uselu, bool& reuslu,
                            rt::text_ref errmes) {
  if (!use48) return analysis_next::ma28_path;
  a.job = 1;
  // cntl[1] is CNTL(2) in MA48's numbering, the threshold for accepting a pivot relative to its
  // column, taken from the run's own setting.
  a.cntl[1] = ngpf1.uma28;
  // Sends MA48's messages to the log unit when kxlog reports 'b' or 'l'; with another answer the
  // message controls stay as they were. If both switches are on, 49 wins and the print level is 3,
  // not 4.
  if (debug_on(49) || debug_on(50)) {
    char logch = 'n';
    i32 logun = 0;
    kxlog(logch, logun, errmes);
    if (logch == 'b' || logch == 'l') {
      a.icntl[0] = logun;
      a.icntl[1] = logun;
      a.icntl[2] = debug_on(49) ? 3 : 4;
    }
  }
  ngsim5(a.nd48a, ngpf1.rcpu, ngpf1.rupiv, a.totrow, a.mmnrow, a.lhsnz, a.job, "ng", ngmemwf::nzshm != 0, a.nsint,
         a.autacc, a.pwkun, a.kstepa, a.mmi, a.realnz, a.us48a, nwnz.nwmnz1, nwnz.nwmnz, a.iflag, ma28f.MINICN,
         ma28f.MINIRN, a.times.xxx1, a.xxx2, a.times.year, a.times.day, a.times.seconds, a.luno, a.numdiagblocks,
         a.nkeep1, fvinc5::dkeep1, fvinc5::ikeep1, a.pivath.ref(), a.cntl.data(), a.rinfo, a.icntl.data(),
         a.info.data(), fvinc5::iww.data(), zbnz2.minnz, zbnz2.minnz1, zbnz2.minnz2, a.info3, a.modifypivotinfo,
         a.use48ajob2, a.ikeep1read, errmes);
  // Stored before the result is examined, so a test pass keeps its figure even when the LHS turns
  // out singular. The range check guards the index into the six slots.
  if (test.testlualternatives && test.lutestpass >= 1 && test.lutestpass <= 6)
    test.minmmnz2[test.lutestpass - 1] = a.info3;
  // The code in info[0] is trusted only if nd48a is still set after the call. info[9] then gives
  // the structural rank, and dropping uselu and reuslu keeps the caller from going on with a
  // stored or reused decomposition.
  if (a.nd48a && a.info[0] == -4) {
    a.strank = a.info[9];
    uselu = false;
    reuslu = false;
    return analysis_next::structurally_singular;
  }
  if (a.nd48a && debug_on(46)) {
    // A slave process takes the simulated failure at step 3 of its first subinterval, any other
    // process at step 2 of the first subinterval. A structurally singular LHS has already returned
    // above and does not get here.
    const bool hit = mslave::state.isslave ? (ngrun1::kstep == 3 && mslave::state.thisslaveksinta == 1)
                                           : (ngrun1::kstep == 2 && ngrun1::ksinta == 1);
    if (hit) {
      // Set before the stop, because stop does not come back to do it.
      ngsin1.lhsing = true;
      stop(kStepLuAnalysisName, "E-LHS numerically singular - DEBG(46)", termination::user_err_id, errmes);
    }
  }
  return analysis_next::factorise;
}

void ngsim_block_reports(i32 totrow, bool us48a, const block_pivot_lister& list_pivots, rt::text_ref errmes) {
  if (!us48a) return;
  const i32 n = totrow;
  auto& keep = fvinc5::ikeep1;
  // The number of blocks sits among the block table's own entries: block i has its size at 6n + 3i
  // and its packed row count at 6n + 3i + 1, so 6n + 5 is the unused third place of block 1. For n
  // = 3 that is position 23, between 21 and 22 for block 1 and 24 and 25 for block 2. The 64-bit
  // arithmetic keeps a large n from wrapping before the comparison with the array's size.
  const std::int64_t nbpos = 6LL * n + 5;
  // An array too short to hold the count gives -1, which the next check turns into a stop.
  const i32 nd = nbpos <= keep.size() ? keep(nbpos) : -1;
  // The block table must lie inside the keep array before it is walked.
  if (nd < 0 || nd > n || 6LL * n + 3LL * nd + 1 > keep.size())
    stop(kStepLuAnalysisName, "E-NunDiagBlocks problem", termination::prog_err_id, errmes);
  auto size_of = [&](i32 i) { return keep(6 * n + 3 * i); };
  // A negative value marks a triangular block; otherwise it is the number of rows in packed
  // storage.
  auto packed_of = [&](i32 i) { return keep(6 * n + 3 * i + 1); };

  if (debug_on(102)) {
    kx_output::kx_to_out_3('t', 0, R"( \\n There are )", str_from_int(nd), " diagonal blocks.");
    if (fvinc5::iww.size() < nd) stop(kStepLuAnalysisName, "E-CUREND,TOTROW problem", termination::prog_err_id, errmes);
    // Running sums of the sizes give the last row of each block: sizes 2, 1, 3 give 2, 3, 6. The
    // final sum must equal n, or the blocks do not cover the matrix exactly.
    i32 curend = 0;
    for (i32 i = 1; i <= nd; ++i) {
      curend += size_of(i);
      fvinc5::iww(i) = curend;
    }
    if (curend != n) stop(kStepLuAnalysisName, "E-CUREND,TOTROW problem", termination::prog_err_id, errmes);
    say(" Diagonal blocks end at rows: ");
    prcmp(0, static_cast<i32>(fvinc5::iww.size()), fvinc5::iww, nd, 0, 78, errmes);
  }

  if (debug_on(150)) {
    say("Beginning check on diag entries");
    i32 last = 0;
    for (i32 i = 1; i <= nd; ++i) {
      const i32 size = size_of(i), first = last + 1;
      last += size;
      kx_output::kx_to_out_5('t', 0, "Block number ", str_from_int(i), ", size ", str_from_int(size), ".");
      kx_output::kx_to_out_5('t', 0, "Block begin/end at rows ", str_from_int(first), " and ", str_from_int(last),
                             ".");
      if (packed_of(i) < 0)
        kx_output::kx_to_out_3('t', 0, "Block number ", str_from_int(i), ". Block is triangular");
      else
        kx_output::kx_to_out_5('t', 0, "Block number ", str_from_int(i), ". Has ", str_from_int(packed_of(i)),
                               " rows in packed storage");
      // Stops at n as well as at the block's end, because this report does not check that the
      // sizes add up to n.
      for (i32 r = first; r <= last && r <= n; ++r) {
        // keep(4n + r) is where column r starts in eqrow, and the start of column r + 1 less one
        // is where it ends. An empty column has `to` below `from`, so the search does not run and
        // the diagonal is reported as absent.
        const i32 from = keep(4 * n + r), to = keep(4 * n + r + 1) - 1;
        bool found = false;
        // Clamped to 1..mmnz so that a bad pointer in the keep array cannot lead outside eqrow. A
        // diagonal entry that is not found is printed and the run goes on.
        for (i32 k = std::max(from, 1); k <= to && k <= ngmnz::mmnz && !found; ++k) found = ngmnz::eqrow(k) == r;
        if (!found) kx_output::kx_to_out_2('t', 0, "Diagonal entry not found in row/col ", str_from_int(r));
      }
    }
    say("Ended check on diag entries");
  }

  if (debug_on(110)) {
    if (fvinc5::iww.size() < n) stop(kStepLuAnalysisName, "E-NunDiagBlocks problem", termination::prog_err_id, errmes);
    // Inverts the order held in keep(1..n): keep = 3, 1, 2 gives iww = 2, 3, 1. Each value is
    // checked before it serves as an index. This overwrites the block ends that DEBG(102) put in
    // iww, so with both switches on the inverse order is what remains.
    for (i32 i = 1; i <= n; ++i) {
      const i32 k = keep(i);
      if (k < 1 || k > n) stop(kStepLuAnalysisName, "E-NunDiagBlocks problem", termination::prog_err_id, errmes);
      fvinc5::iww(k) = i;
    }
    // The totals need a walk of their own because they are printed ahead of the single blocks.
    // Sizes 2, 1, 3 with only the last non-triangular give tri = 3, nontri = 1, nontrisize = 3 and
    // largest = 3.
    i32 tri = 0, nontri = 0, nontrisize = 0, largest = 0;
    for (i32 i = 1; i <= nd; ++i) {
      if (packed_of(i) < 0) {
        tri += size_of(i);
      } else {
        ++nontri;
        nontrisize += size_of(i);
        largest = std::max(largest, size_of(i));
      }
    }
    kx_output::kx_to_out_5('t', 0, " Are ", str_from_int(nd), " diagonal blocks of which ", str_from_int(nontri),
                           " are non-triangular.");
    kx_output::kx_to_out_5('t', 0, " Total size of non-triangular is ", str_from_int(nontrisize),
                           ". Largest is of size ", str_from_int(largest), ".");
    kx_output::kx_to_out_3('t', 0, " Total size of triangular blocks is ", str_from_int(tri), ".");
    i32 last = 0;
    for (i32 i = 1; i <= nd; ++i) {
      const i32 size = size_of(i), first = last + 1;
      last += size;
      kx_output::kx_to_out_5('t', 0, "Block number ", str_from_int(i), ", size ", str_from_int(size), ".");
      kx_output::kx_to_out_5('t', 0, "Block begin/end at rows ", str_from_int(first), " and ", str_from_int(last),
                             ".");
      if (packed_of(i) < 0)
        kx_output::kx_to_out_3('t', 0, "Block number ", str_from_int(i), ". Block is triangular.");
      else
        kx_output::kx_to_out_5('t', 0, "Block number ", str_from_int(i), ". Non-triangular and has ",
                               str_from_int(packed_of(i)), " rows in packed storage.");
      // The lister is optional, and an empty one is skipped. When it runs, iww already holds the
      // inverse order and `first` is the running position: sizes 2, 1, 3 give 1, 3 and 4.
      if (list_pivots) list_pivots(i, first, size);
    }
  }
}
