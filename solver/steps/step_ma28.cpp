// The older kernels' factorisation phase of the by-blocks step solver and
// its section of the pivot work file. Everything read from the file is
// checked against the arrays it fills before it is stored.
#include "solver/steps/step_ma28.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

#include "solver/base/dates.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/steps/lu_solve.h"
#include "solver/lu/ma28_path.h"
#include "solver/steps/pivot_file_records.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/arith_problems.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
constexpr std::string_view kStepMa28Routine = "NGSIM";

using step_common::debug_on;
using step_common::debug_positive;
using step_common::io_stop;
using step_common::say;
using step_common::stop;

// The tail length: values and column indices from lhscst, rows from lhsrst;
// both tails hold the same entries, so their lengths must agree.
i32 tail_length(i32 lhscst, i32 lhsrst, std::string_view problem, rt::text_ref errmes) {
  // With mmnz1 = 200 and lhscst = 192 the tail covers 192 to 200, which is nine entries. A start
  // one past the capacity gives 0, an empty tail.
  const i32 n1 = ngmnz::mmnz1 - lhscst + 1;
  if (n1 != ngmnz::mmnz - lhsrst + 1) stop(kStepMa28Routine, problem, errmes);
  return n1;
}

// The kernel leaves the estimate in the first element of simrw, so this must be called before that
// work array is used again.
void growth_line(std::string_view kernel) {
  if (debug_positive(8))
    kx_output::kx_to_out_5('t', 0, R"( ("Growth" estimate from )", kernel, " is ",
                           m_str::str_from_re(fvinc5::simrw(1)), ".)");
}

// The CPU time is the clock now less xxx1, so it also covers whatever ran since that reading,
// including an unsuccessful attempt at reuse.
void time_lines(bool rcpu, std::string_view kernel, float xxx1, i32 y, i32 d, i32 s, rt::text_ref errmes) {
  if (!rcpu) return;
  float now = 0.0F;
  kxcpu(now, errmes);
  kx_output::kx_to_out_5('t', 0, " [CPU time for ", kernel, " is ", m_str::str_from_re(now - xxx1, "F12.2"),
                         " seconds.]");
  kxrelaps("Elapsed time for " + std::string(kernel) + " is:", " ", " ", " ", y, d, s, errmes);
}

// Reads the section `pivath`: idisp, the factors' column indices into eqcol
// and the keep array into ikeep1.
void read_pivots(i32 un, std::string_view pivath, i32 totrow, rt::text_ref errmes) {
  auto& tfilpb = kxbas1_variables::state.tfilpb;
  rt::ftext<4> seen;
  kxrew(un, errmes);
  posfil(un, pivath.substr(0, std::min<std::size_t>(pivath.size(), 4)), seen, errmes);
  std::array<std::byte, 8> rec{};
  std::int64_t len = 0;
  pivot_file_check_read(kStepMa28Routine, rt::read_record(un, std::span<std::byte>(rec.data(), 4), &len), un, errmes);
  // The length is tested first, so the bytes are compared only when the record really filled them.
  if (len != 4 || std::memcmp(rec.data(), "MA28", 4) != 0) stop(kStepMa28Routine, "E-THEAD should be MA28", errmes);
  pivot_file_check_read(kStepMa28Routine, rt::read_record(un, rec, &len), un, errmes);
  if (len != 8) io_stop(kStepMa28Routine, "E-Read error on pivot work file", termination::read_err_id, {}, un, errmes);
  i32 idisp1 = 0;
  // The index sits behind a four-byte tag in the same record.
  std::memcpy(&idisp1, rec.data() + 4, 4);
  i32 ncol = 0;
  r1i1bd(un, ngmnz::mmnz2, "MMNZ2", {ngmnz::eqcol.data(), static_cast<std::size_t>(ngmnz::mmnz2)}, 1, ncol, "    ",
         tfilpb, errmes);
  // ncol + 1 is allowed and stands for an empty range of factors; anything outside 1 to ncol + 1
  // would point beyond the indices just read.
  if (idisp1 < 1 || idisp1 > ncol + 1) stop(kStepMa28Routine, "E-THEAD should be MA28", errmes);
  ma28g.IDISP[0] = idisp1;
  // The end position has no record of its own: the writer stores the columns 1 to IDISP[1], so
  // their number gives it back.
  ma28g.IDISP[1] = ncol;
  // Takes the smaller of the array's size and one more than the expected length, so the span
  // passed on stays inside ikeep1. The arithmetic is 64-bit to avoid overflow.
  const i32 cap = static_cast<i32>(std::min<std::int64_t>(fvinc5::ikeep1.size(), 5LL * totrow + 1));
  i32 nkeep = 0;
  r1i1bd(un, cap, "DKEEP1", {fvinc5::ikeep1.data(), static_cast<std::size_t>(cap)}, 1, nkeep, "    ", tfilpb,
         errmes);
  if (nkeep != 5 * totrow) stop(kStepMa28Routine, "5*totrow is not equal N1", errmes);
}

// Restores the kept entries to the front of the triplet arrays.
void restore_from_tail(i32 lhsnz, i32 lhscst, i32 lhsrst) {
  // Copying upwards is right even if the two regions overlap, because the source is never behind
  // the target. The tail must hold lhsnz entries, which the caller ensures before it tries a
  // reuse.
  for (i32 k = 1; k <= lhsnz; ++k) {
    ngmnz::eqcoef(k) = ngmnz::eqcoef(lhscst + k - 1);
    ngmnz::eqcol(k) = ngmnz::eqcol(lhscst + k - 1);
    ngmnz::eqrow(k) = ngmnz::eqrow(lhsrst + k - 1);
  }
}

}  // namespace

// Tries the stored pivots first unless nd28a asks for a new analysis, and falls back to MA28A in
// the same call if that fails. nd28a is also an output: it comes back true whenever MA28A was
// used. The result tells the caller whether to go on to the statistics, enlarge the arrays, treat
// the matrix as singular or return with an error.
ma28_next ngsim_ma28(bool& nd28a, bool rcpu, i32 totrow, i32 lhsnz, i32 lhscst, i32 lhsrst, i32 pwkun,
                     std::string_view pivath, std::string_view caller, float uma28, float xxx1, i32 startyearno1,
                     i32 startdayno1, i32 startsecondsno1, i32& strank, i32& nwmnz, i32& nwmnz1, i32& minnz,
                     i32& minnz1, i32& minnz2, ma28_least_sizes& least, rt::text_ref errmes) {
  auto& f = ma28f;
  // The reuse reads the entries' indices from the tail copy; without a copy
  // of all lhsnz entries there is nothing to reuse the pivots on.
  if (!nd28a && (ngmnz::mmnz1 - lhscst + 1 < lhsnz || ngmnz::mmnz - lhsrst + 1 < lhsnz)) nd28a = true;

  if (!nd28a) {
    read_pivots(pwkun, pivath, totrow, errmes);
    if (debug_on(3))
      kx_output::kx_to_out_3('t', 0, R"(\\n (Pivot info read from ')", rt::trim(pivath), "', ready for MA28B.)");
    say(" (Calculating the LU decomposition reusing pivots.)");
    i32 iflag = 0;
    kxaprw("before call to MA28B", " ", errmes);
    // The limit lhscst - 1 keeps the factors out of the tail, from which the row and column
    // indices of the entries are read. The front of eqcol already holds the factors' column
    // indices from the pivot file.
    ma28bx(totrow, lhsnz, ngmnz::eqcoef.data(), lhscst - 1, &ngmnz::eqrow(lhsrst), &ngmnz::eqcol(lhscst),
           ngmnz::eqcol.data(), fvinc5::ikeep1.data(), fvinc5::iww.data(), fvinc5::simrw.data(), iflag);
    kxaprw("during call to MA28B", " ", errmes);
    if (iflag == 0) {
      const i32 n1 = tail_length(lhscst, lhsrst, "E-MINIRN,MINICN problem 0", errmes);
      // The kernel's minimum covers only the part in front of the tail, so the n1 kept entries are
      // added to get the full array size.
      minnz = std::max(minnz, f.MINIRN + n1);
      minnz1 = std::max(minnz1, f.MINICN + n1);
      minnz2 = minnz1;
      growth_line("MA28B");
      time_lines(rcpu, "MA28B", xxx1, startyearno1, startdayno1, startsecondsno1, errmes);
    } else {
      kx_output::kx_to_out_3('t', 0, " (For information only - reusing pivots unsuccessful. IFLAG = ",
                             m_str::str_from_int(iflag), ".)");
      say(R"( (Although reusing pivots was unsuccessful, we can continue the\\n  simulation by recomputing the LU decomposition from scratch.))");
      // Makes the next block run within this call.
      nd28a = true;
      // The front of the arrays no longer holds the matrix, since the factors' columns were read
      // into eqcol and the kernel worked on eqcoef. MA28A needs the original entries there.
      restore_from_tail(lhsnz, lhscst, lhsrst);
    }
  }

  if (nd28a) {
    i32 iflag = 0;
    kxaprw("before call to MA28A", " ", errmes);
    // Both limits end just before the tails, so the kept copy of the matrix survives for a later
    // retry or reuse.
    ma28ax(totrow, lhsnz, ngmnz::eqcoef.data(), lhscst - 1, ngmnz::eqrow.data(), lhsrst - 1, ngmnz::eqcol.data(),
           uma28, fvinc5::ikeep1.data(), fvinc5::iww.data(), fvinc5::simrw.data(), iflag);
    kxaprw("during call to MA28A", " ", errmes);
    // The matrix is structurally singular, and NUMNZ then gives its structural rank.
    if (iflag == -1) strank = mc23b.NUMNZ;
    const i32 n1 = tail_length(lhscst, lhsrst, "E-MINIRN,MINICN problem 1", errmes);
    minnz = std::max(minnz, f.MINIRN + n1);
    minnz1 = std::max(minnz1, f.MINICN + n1);
    minnz2 = minnz1;
    if (debug_on(177)) {
      // In the order MMNZ, MMNZ1, MMNZ2; the last two are equal for these kernels.
      least = {f.MINIRN + n1, f.MINICN + n1, f.MINICN + n1};
      kx_output::kx_to_out_5('t', 0, "  [Min value of MMNZ1=MMNZ2 is ", m_str::str_from_int(n1 + f.MINICN),
                             " and min value of MMNZ is ", m_str::str_from_int(n1 + f.MINIRN), ".]");
    }
    growth_line("MA28A");
    time_lines(rcpu, "MA28A", xxx1, startyearno1, startdayno1, startsecondsno1, errmes);

    if (iflag != 0) {
      const i32 n1f = tail_length(lhscst, lhsrst, "E-MINIRN,MINICN problem 2", errmes);
      // Adds the tail in the globals themselves, because both the growth sizes and the message
      // routine below need full array sizes.
      f.MINIRN += n1f;
      f.MINICN += n1f;
      // These codes mean too little room, which is cured by larger arrays and a new attempt.
      if (iflag >= -7 && iflag <= -3) {
        if (iflag == -7) {
          // No minimum is taken from the kernel in this case, so each array grows by one place per
          // row: 200 becomes 204 for four rows.
          nwmnz = ngmnz::mmnz + totrow;
          nwmnz1 = ngmnz::mmnz1 + totrow;
        } else {
          nwmnz = iflag == -5 ? f.MINICN : f.MINIRN;
          nwmnz1 = f.MINICN;
        }
        // If neither size exceeds the present one, a retry would meet the same shortage again, so
        // the program stops instead.
        if (nwmnz1 <= ngmnz::mmnz1 && nwmnz <= ngmnz::mmnz)
          stop(kStepMa28Routine, "E-NWMNZ,NWMNZ1 problem MA28", errmes);
        minnz = std::max(minnz, nwmnz);
        minnz1 = std::max(minnz1, nwmnz1);
        minnz2 = minnz1;
        if (debug_on(107)) say(" [NGSIM. About to reallocate MMNZ etc after MA28A.]");
        return ma28_next::memory_growth;
      }
      const bool fv = caller == "fv";
      const std::array<i32, 12> info{};
      // Cleared first, because the test after the call takes a leading E as an error and would
      // otherwise react to an old message.
      errmes = " ";
      zbiflg(caller, "ma28a", iflag, info.data(), "m", ngmnz::mmnz1,
             fv ? "MMNZ1 declared in Falvor Include file FVINC" : "MMNZ1 declared in main program", ngmnz::mmnz,
             fv ? "MMNZ declared in Falvor Include file FVINC" : "MMNZ declared in the main program", f.MINICN,
             f.MINIRN, errmes);
      if (errmes.view().starts_with("E")) return ma28_next::error_return;
      // Any other code for which no error was reported goes on to the statistics like a success.
      if (iflag == -1) return ma28_next::singular;
    }
  }

  if (debug_on(113))
    kx_output::kx_to_out_5('t', 0, " Compressions in MA28: IRNCP = ", m_str::str_from_int(f.IRNCP), ", ICNCP = ",
                           m_str::str_from_int(f.ICNCP), ".");
  return ma28_next::statistics;
}

void ngsim_ma28_write_pivots(i32 pwkun, std::string_view pivath, i32 totrow, i32 mmi, rt::text_ref errmes) {
  // Shorter names are padded with blanks and longer ones cut to four characters, so the heading is
  // always a four-byte record.
  std::array<char, 4> head{' ', ' ', ' ', ' '};
  std::memcpy(head.data(), pivath.data(), std::min<std::size_t>(pivath.size(), 4));
  pivot_file_check_write(kStepMa28Routine,
                         rt::write_record(pwkun, rt::as_record_bytes(std::string_view(head.data(), head.size()))),
                         pwkun, errmes);
  pivot_file_check_write(kStepMa28Routine, rt::write_record(pwkun, rt::as_record_bytes(std::string_view("MA28"))),
                         pwkun, errmes);
  std::array<std::byte, 8> rec{};
  std::memcpy(rec.data(), "IDSP", 4);
  // Only the start index is stored here; the end follows from the number of columns written next.
  std::memcpy(rec.data() + 4, &ma28g.IDISP[0], 4);
  pivot_file_check_write(kStepMa28Routine, rt::write_record(pwkun, rec), pwkun, errmes);
  // Must run while eqcol and ikeep1 still hold the result of the factorisation. The columns go out
  // from 1 to IDISP[1] and keep with exactly 5 * totrow entries, the length read_pivots insists
  // on.
  wr1i1b(pwkun, ngmnz::mmnz2, {ngmnz::eqcol.data(), static_cast<std::size_t>(ngmnz::mmnz2)}, 1, ma28g.IDISP[1], mmi,
         "    ", errmes);
  wr1i1b(pwkun, 5 * totrow, {fvinc5::ikeep1.data(), static_cast<std::size_t>(5 * totrow)}, 1, 5 * totrow, mmi,
         "    ", errmes);
}
