// Stored decompositions of the by-blocks step solver: the first step's
// factors kept on the pivot work file for a redone subinterval, the LU file
// of an earlier run, and the older kernels' pivot information for the next
// step.
//
// Both files are outside the program's memory: every count read is checked
// against the arrays it fills before anything is stored or indexed, and the
// record readers never store past the capacity they are given.
#include "solver/steps/step_stored_lu.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/steps/lhs_checks.h"
#include "solver/steps/lu_file.h"
#include "solver/lu/ma28_path.h"
#include "solver/steps/pivot_file_records.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx_internal.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
constexpr std::string_view kStepStoredLuRoutine = "NGSIM";

using step_common::debug_on;
using step_common::io_stop;
using step_common::say;
using step_common::stop;
using step_common::whole;

// A record of four blanks and one integer.
void put_counted(i32 un, i32 value, rt::text_ref errmes) {
  // The integer is stored in bytes 4 to 7 in the machine's own byte order, and get_counted takes
  // it from the same place.
  std::array<std::byte, 8> rec{};
  std::memcpy(rec.data(), "    ", 4);
  std::memcpy(rec.data() + 4, &value, 4);
  pivot_file_check_write(kStepStoredLuRoutine, rt::write_record(un, rec), un, errmes);
}

// Counterpart of put_counted. The four leading blanks are skipped unchecked; the caller has to
// judge whether the value makes sense.
i32 get_counted(i32 un, rt::text_ref errmes) {
  std::array<std::byte, 8> rec{};
  pivot_file_check_read(kStepStoredLuRoutine, rt::read_record(un, rec), un, errmes);
  i32 v = 0;
  std::memcpy(&v, rec.data() + 4, 4);
  return v;
}

// Section names on the file are four characters long, so a longer or padded text is cut to that; a
// shorter one is passed as it is.
std::string_view name4(std::string_view s) { return s.substr(0, std::min<std::size_t>(s.size(), 4)); }

// A capacity no larger than the array's extent.
template <class T>
i32 held(const rt::farray<T, 1>& a, std::int64_t capacity) {
  // The declared capacity and the real extent may differ, and the smaller one counts: 100 for an
  // array of 80 gives 80, and a negative capacity gives 0.
  return static_cast<i32>(std::clamp<std::int64_t>(capacity, 0, a.size()));
}

// Stores the values from the 1-based position `start` on and returns how many there were, not the
// last position filled. Callers compare that count with the one they expect.
i32 read_ints(i32 un, rt::farray<i32, 1>& a, std::int64_t capacity, std::string_view name, i32 start,
              rt::text_ref errmes) {
  i32 total = 0;
  r1i1bd(un, held(a, capacity), name, whole(a), start, total, "    ", kxbas1_variables::state.tfilpb, errmes);
  return total;
}

i32 read_reals(i32 un, rt::farray<float, 1>& a, std::int64_t capacity, std::string_view name, i32 start,
               rt::text_ref errmes) {
  i32 total = 0;
  r1r1bd(un, held(a, capacity), name, whole(a), start, total, "    ", kxbas1_variables::state.tfilpb, errmes);
  return total;
}

}  // namespace

// Fetches what a refactorisation with old pivots needs to know before the index arrays are read:
// where the factors start and how long they are. A true nd28a tells the caller to analyse afresh;
// on the early return idisp and n2 are left untouched.
void ngsim4(i32 kstepa, i32 kmstsl, bool rupiv, bool canupv, i32 pwkun, i32 lhscst, bool& nd28a, i32* idisp, i32& n2,
            std::string_view pivath, rt::text_ref errmes) {
  // Without the tail copy the refactorisation has no indices of the
  // entries to work from, so the stored pivots are of no use.
  const bool tail = lhscst <= ngmnz::mmnz1;
  // Only the first pass of the first solution has nothing stored yet. The first pass of a later
  // solution may still reuse pivots, which is why both counters are tested together.
  if ((kstepa == 1 && kmstsl == 1) || !rupiv || !canupv || !tail) {
    nd28a = true;
    return;
  }
  rt::ftext<4> seen;
  kxrew(pwkun, errmes);
  posfil(pwkun, name4(pivath), seen.ref(), errmes);
  // From here the reads follow the order in which ngsim_write_ma28_pivots wrote the section:
  // kernel name, IDISP(1), then the column indices, whose count is IDISP(2).
  tsteqc(pivot_file_get4(kStepStoredLuRoutine, pwkun, errmes), "MA28", "E 1 410", errmes);
  idisp[0] = get_counted(pwkun, errmes);
  i32 ndata = 0;
  rhmd1(pwkun, true, ndata, errmes);
  idisp[1] = ndata;
  n2 = ndata;
  // The factors fill the array up to idisp[1] and must end before the tail. With lhscst = 56, a
  // length of 55 fits and 56 forces a new analysis.
  nd28a = idisp[1] >= lhscst;
}

// Reads the PIV1 section straight into the arrays the solve uses, so the step can skip its
// factorisation. The order of the reads is the file format and has to change together with the
// writer: indices, pivot information, values, scale factors and, for the older kernels, the copy
// of the LHS. Counts are compared as they arrive, and the index contents are checked as a whole at
// the end.
stored_lu_next ngsim_read_step1_lu(bool use48, bool scaleq, bool itref, bool wrnens, i32& lhsnz, i32& lhnzor,
                                   i32& lhscst, i32& lhsrst, rt::text_ref errmes) {
  const i32 un = ngun1.pwkun;
  const i32 totrow = fvinc1::totrow;
  rt::ftext<4> seen;
  kxrew(un, errmes);
  posfil(un, "PIV1", seen.ref(), errmes);
  const std::string thead = pivot_file_get4(kStepStoredLuRoutine, un, errmes);
  if (use48 && thead != "MA48") stop(kStepStoredLuRoutine, "E-THEAD should be MA48", errmes);
  if (!use48 && thead != "MA28") stop(kStepStoredLuRoutine, "E-THEAD should be MA28", errmes);

  i32 n2 = 0;
  if (use48) {
    n2 = read_ints(un, ngmnz::eqrow, ngmnz::mmnz48, "MMNZ48", 1, errmes);
  } else {
    ma28g.IDISP[0] = get_counted(un, errmes);
  }
  // The same array means different things for the two kernels: with by-blocks factors its count is
  // the number of LHS entries, with the older ones it is the end of the factors.
  const i32 n1 = read_ints(un, ngmnz::eqcol, ngmnz::mmnz2, "MMNZ2", 1, errmes);
  if (use48) {
    lhsnz = n1;
    lhnzor = n1;
    if (pivot_file_get4(kStepStoredLuRoutine, un, errmes) != "IKP1")
      stop(kStepStoredLuRoutine, "E-Expect IKP1 here", errmes);
  } else {
    ma28g.IDISP[1] = n1;
  }

  const i32 nkeep = read_ints(un, fvinc5::ikeep1, fvinc5::dkeep1, "DKEEP1", 1, errmes);
  if (use48) {
    // This test has to come first, because the next line reads element 6 * totrow + 5. For 4 rows
    // that is element 29, so at least 29 values must have arrived.
    if (nkeep <= 6LL * totrow + 4) stop(kStepStoredLuRoutine, "E-N1 problem", errmes);
    const std::int64_t numdiagblocks = fvinc5::ikeep1(6LL * totrow + 5);
    // The length depends on the number of diagonal blocks just read: 4 rows in 2 blocks need 24 +
    // 6 + 2 = 32 values. The LL constants keep the products in 64 bits.
    if (nkeep != 6LL * totrow + 3 * numdiagblocks + 2) stop(kStepStoredLuRoutine, "nkeep1 is not equal n1", errmes);
  } else if (nkeep != 5LL * totrow) {
    stop(kStepStoredLuRoutine, "E-N1 problem", errmes);
  }

  const i32 n3 = read_reals(un, ngmnz::eqcoef, ngmnz::mmnz48, "MMNZ48", 1, errmes);
  // Each factor value needs its row index, so the two counts must agree.
  if (use48 && n3 != n2) stop(kStepStoredLuRoutine, "n2 is not equal n3", errmes);
  if (!use48 && n3 != ma28g.IDISP[1]) stop(kStepStoredLuRoutine, "idisp(2) is not equal n3", errmes);
  // The older kernels' factors must lie where their solve looks for them.
  if (!use48 && (ma28g.IDISP[0] < 1 || ma28g.IDISP[0] > n3 + 1))
    stop(kStepStoredLuRoutine, "idisp(2) is not equal n3", errmes);

  if (scaleq) {
    if (read_reals(un, fvinc5::rscal, fvinc5::dscal, "DSCAL", 1, errmes) != totrow)
      stop(kStepStoredLuRoutine, "totrow is not equal n3", errmes);
    if (read_reals(un, fvinc5::cscal, fvinc5::dscal, "DSCAL", 1, errmes) != totrow)
      stop(kStepStoredLuRoutine, "totrow is not equal n3", errmes);
  }
  say(" (Read LU decomposition from PWK file.)");

  if (!use48) {
    if (itref || wrnens) {
      // The unfactorised LHS at the top ends of the arrays, behind the
      // factors: the refinement and the equation warnings work on it.
      lhsnz = get_counted(un, errmes);
      lhnzor = lhsnz;
      // Factors and copy share one array. With mmnz1 = 64 and factors up to 40, a copy of 24
      // entries just fits and 25 stops the run. The sum is formed in 64 bits so that a wild count
      // cannot wrap round and pass.
      if (lhsnz < 1 || static_cast<std::int64_t>(ma28g.IDISP[1]) + lhsnz > ngmnz::mmnz1 || lhsnz > ngmnz::mmnz)
        stop(kStepStoredLuRoutine, "E-Problem reading in LHS", errmes);
      lhscst = ngmnz::mmnz1 - lhsnz + 1;
      lhsrst = ngmnz::mmnz - lhsnz + 1;
      // Values and column indices start at lhscst, row indices at lhsrst, because the row array
      // has its own capacity. The writer puts them out in this same order.
      if (read_reals(un, ngmnz::eqcoef, ngmnz::mmnz1, "MMNZ1", lhscst, errmes) != lhsnz)
        stop(kStepStoredLuRoutine, "lhsnz is not equal n3", errmes);
      if (read_ints(un, ngmnz::eqcol, ngmnz::mmnz2, "MMNZ2", lhscst, errmes) != lhsnz)
        stop(kStepStoredLuRoutine, "lhsnz is not equal n3", errmes);
      if (read_ints(un, ngmnz::eqrow, ngmnz::mmnz, "MMNZ", lhsrst, errmes) != lhsnz)
        stop(kStepStoredLuRoutine, "lhsnz is not equal n3", errmes);
      say(" (Read LHS from PWK file.)");
    } else {
      // No copy is kept: the factors may use the whole arrays.
      lhscst = ngmnz::mmnz1 + 1;
      lhsrst = ngmnz::mmnz + 1;
    }
  }
  // The solve indexes with what was read: a damaged file stops here.
  std::string wrong;
  // Tested before the index checks, which take the address of first elements and assume at least
  // one row.
  if (totrow < 1) {
    wrong = "order";
  } else if (use48) {
    wrong = n1 < 1 ? "no LHS entries"
                   : check_lu_factors(totrow, n2, nkeep, n1, &fvinc5::ikeep1(1), &ngmnz::eqrow(1), &ngmnz::eqcol(1));
  } else {
    wrong = check_older_lu_factors(totrow, ma28g.IDISP[0], ma28g.IDISP[1], &fvinc5::ikeep1(1), &ngmnz::eqcol(1));
  }
  // Bad contents end the run as a corrupt record, in the same way as a failed read would.
  if (!wrong.empty())
    io_stop(kStepStoredLuRoutine, "E-Damaged pivot work file (" + wrong + ")", termination::read_err_id,
            rt::io_status{rt::iostat::corrupt_record}, un, errmes);
  return stored_lu_next::solve;
}

// Works in two stages. The kind of factors and their count are read first and compared with the
// arrays; if room is lacking, the new sizes are requested and the function returns before any
// factors are loaded. Otherwise the factors are read, and uselu tells the later phases that they
// came from the file.
stored_lu_next ngsim_read_lu_file(bool use48, bool scaleq, bool autacc, bool rupiv, bool itref, bool wrnens,
                                  i32& lhscst, i32& lhsrst, i32& lhsnz, i32& lhnzor, bool& uselu,
                                  rt::text_ref errmes) {
  if (ngrun1::ksint != 1 || ngrun1::kmstsl != 1) stop(kStepStoredLuRoutine, "E-USELU should not be true", errmes);
  if (!ngrun1::usoebc) stop(kStepStoredLuRoutine, "E-Expect USOEBC true for ZBRNLU", errmes);
  const bool formed = itref || wrnens;
  bool luse48 = false;
  i32 lunzf = 0;
  zbrnlu(ngun1.envun, luse48, lunzf, errmes);
  bool ok = true;
  auto& mm = ngmnz::mmnz;
  auto& mm1 = ngmnz::mmnz1;
  if (luse48) {
    if (mm < lunzf || mm1 < lunzf) {
      ok = false;
      nwnz.nwmnz = nwnz.nwmnz1 = lunzf;
    }
    // The minima are raised even when the present arrays suffice, so they record what this run
    // really needs.
    zbnz2.minnz = std::max(zbnz2.minnz, lunzf);
    zbnz2.minnz1 = std::max(zbnz2.minnz1, lunzf);
  } else {
    // Without refinement or equation warnings the LHS was not formed in
    // this step, so no copy of it is kept behind the factors.
    if (!use48 && !formed) {
      lhscst = mm1 + 1;
      lhsrst = mm + 1;
    }
    // Both starts lie beyond their arrays, so no copy is kept and the factors have the whole
    // length to themselves.
    if (mm1 < lhscst && mm < lhsrst) {
      // The comparison includes equality, so factors that would exactly fill the array also lead
      // to a request for growth.
      if (lunzf >= mm1) {
        ok = false;
        nwnz.nwmnz = mm;
        nwnz.nwmnz1 = lunzf;
      }
      zbnz2.minnz = std::max(zbnz2.minnz, lunzf);
      zbnz2.minnz1 = std::max(zbnz2.minnz1, lunzf);
      zbnz2.minnz2 = zbnz2.minnz1;
    } else {
      // The copy must have the same number of entries in both arrays; only then does the length
      // computed from the row array also hold for the column array.
      if (mm1 - lhscst != mm - lhsrst) stop(kStepStoredLuRoutine, "E-LHSRST,LHSCST,MMNZ/1 problem", errmes);
      const i32 n1 = mm - lhsrst + 1;
      // With mmnz1 = 64 and a copy of 9 entries, factors of 55 fit, while 56 ask for 65. The test
      // is made in 64 bits.
      if (static_cast<std::int64_t>(mm1) < static_cast<std::int64_t>(lunzf) + n1) {
        ok = false;
        nwnz.nwmnz = mm;
        nwnz.nwmnz1 = lunzf + n1;
      }
      zbnz2.minnz1 = std::max(zbnz2.minnz1, lunzf + n1);
      zbnz2.minnz2 = zbnz2.minnz1;
    }
  }
  if (debug_on(129) && ngmnz::numnwalnz < 2) {
    kx_output::kx_to_out_3('t', 0, "NGSIM. Reading LU. Forcing new allocation. NUMNWALNZ=",
                           m_str::str_from_int(ngmnz::numnwalnz), ".");
    // The request repeats the present sizes: the option exercises the reallocation path without
    // needing more room, and the count of allocations ends the repetition.
    nwnz.nwmnz = mm;
    nwnz.nwmnz1 = mm1;
    ok = false;
  }
  if (!ok) return stored_lu_next::memory_growth;

  // The older kernels' factors go in front of the LHS copy, never over it.
  const i32 llicn = luse48 ? mm1 : std::min(mm1, lhscst - 1);
  if (!formed) lhsnz = 0;  // not formed in this step: the file's count is taken
  // By-blocks factors have no use for these two positions, so they go to a scratch pair and the
  // older kernels' IDISP stays as it was.
  std::array<i32, 2> local{};
  i32* idisp = luse48 ? local.data() : ma28g.IDISP;
  bool lscleq = false;
  zbrlu(ngun1.envun, "all", fvinc1::totrow, idisp, llicn, "MMNZ1", ngmnz::eqcoef, ngmnz::eqcol, fvinc5::dkeep1,
        "DKEEP1", fvinc5::ikeep1, luse48, ngmnz::mmnz48, "MMNZ48", ngmnz::eqrow, lscleq, fvinc5::dscal, "DSCAL",
        fvinc5::rscal, fvinc5::cscal, lhscst, lhsnz, errmes);
  // The caller's choice of kernel and scaling has to match the file, since the solve picks its
  // routine and its scale factors from the caller's flags.
  if (luse48 != use48) stop(kStepStoredLuRoutine, "E-Expect LUSE48=USE48", errmes);
  if (lscleq != scaleq) stop(kStepStoredLuRoutine, "E-Expect LSCLEQ=SCALEQ", errmes);
  if (!formed) lhnzor = lhsnz;

  uselu = true;
  // With automatic accuracy the file stays open, since the subinterval may be redone.
  if (!autacc) ngsim_kx::close_lu_file(errmes);
  // Lays down the section headings without data, so that the pivot file has its usual outline
  // although no factorisation wrote to it, and marks the second section as not valid.
  if (use48 && rupiv) {
    const i32 un = ngun1.pwkun;
    kxrew(un, errmes);
    pivot_file_put4(kStepStoredLuRoutine, un, "LH1 ", errmes);
    pivot_file_put4(kStepStoredLuRoutine, un, "PIV1", errmes);
    pivot_file_put4(kStepStoredLuRoutine, un, "LH2 ", errmes);
    ngpiv2lh2.piv2lh2valid = false;
  }
  return stored_lu_next::solve;
}

// Writes what ngsim4 and ngsim_read_step1_lu read back. The first pass starts the file with PIV1
// and closes with a bare PIV2 heading; later passes find that heading and write their pivots
// behind it, so PIV1 survives. pivath returns the section the next refactorisation should use.
void ngsim_write_ma28_pivots(i32 kstepa, bool rustp1, bool autacc, bool use28, bool us28a, bool uselu, bool scaleq,
                             i32 lhscst, i32 lhsrst, rt::text_ref pivath, rt::text_ref errmes) {
  const bool first11 = kstepa == 1 && ngrun1::kmstsl == 1;
  if (!((ngpf1.rupiv || (autacc && first11)) && use28 && (us28a || uselu))) return;
  const i32 un = ngun1.pwkun;
  const i32 totrow = fvinc1::totrow;
  const i32 mmi = ngpf1.mmi, mmr = ngpf1.mmr;
  const i32 nfac = ma28g.IDISP[1];
  // Checked before the file is rewound, so an impossible length stops the run with the earlier
  // contents still in place. The limits also cover the spans passed to the writers below.
  if (nfac < 0 || nfac > ngmnz::mmnz1 || nfac > ngmnz::mmnz2 || 5LL * totrow > fvinc5::ikeep1.size())
    stop(kStepStoredLuRoutine, "E-IDISP problem", errmes);
  kxrew(un, errmes);
  if (kstepa == 1) {
    pivot_file_put4(kStepStoredLuRoutine, un, "PIV1", errmes);
  } else {
    rt::ftext<4> seen;
    posfil(un, "PIV2", seen.ref(), errmes);
  }
  pivot_file_put4(kStepStoredLuRoutine, un, "MA28", errmes);
  put_counted(un, ma28g.IDISP[0], errmes);
  wr1i1b(un, ngmnz::mmnz2, whole(ngmnz::eqcol), 1, nfac, mmi, "    ", errmes);
  wr1i1b(un, 5 * totrow, {fvinc5::ikeep1.data(), static_cast<std::size_t>(5 * totrow)}, 1, 5 * totrow, mmi, "    ",
         errmes);
  // Just the first pass under automatic accuracy stores values as well as pivots. Later sections
  // hold indices alone, enough for a refactorisation but not for a solve.
  if (autacc && first11 && !rustp1) {
    // The whole decomposition, for a redo of this subinterval.
    wr1r1b(un, ngmnz::mmnz1, whole(ngmnz::eqcoef), 1, nfac, mmr, "    ", errmes);
    if (scaleq) {
      wr1r1b(un, fvinc5::dscal, whole(fvinc5::rscal), 1, totrow, mmr, "    ", errmes);
      wr1r1b(un, fvinc5::dscal, whole(fvinc5::cscal), 1, totrow, mmr, "    ", errmes);
    }
    if (ngpf1.itref || ngpf1.wrnens) {
      const i32 n1 = ngmnz::mmnz1 - lhscst + 1;
      // The copy must be equally long in both arrays and must end inside the column array too,
      // whose capacity is separate. For mmnz1 = 64 and lhscst = 56 the length is 9.
      if (n1 < 0 || n1 != ngmnz::mmnz - lhsrst + 1 || lhscst - 1 + n1 > ngmnz::mmnz2)
        stop(kStepStoredLuRoutine, "E-LHSRST,LHSCST,MMNZ/1 problem", errmes);
      // The count goes ahead of the three arrays because the reader needs it to work out where the
      // copy starts.
      put_counted(un, n1, errmes);
      wr1r1b(un, ngmnz::mmnz1, whole(ngmnz::eqcoef), lhscst, n1, mmr, "    ", errmes);
      wr1i1b(un, ngmnz::mmnz2, whole(ngmnz::eqcol), lhscst, n1, mmi, "    ", errmes);
      wr1i1b(un, ngmnz::mmnz, whole(ngmnz::eqrow), lhsrst, n1, mmi, "    ", errmes);
    }
  }
  if (kstepa == 1) {
    pivath = "PIV1";
    ngpiv2lh2.piv2lh2valid = false;
    // This heading has no data yet; the next pass searches for it and continues from there.
    pivot_file_put4(kStepStoredLuRoutine, un, "PIV2", errmes);
  } else {
    pivath = "PIV2";
    ngpiv2lh2.piv2lh2valid = true;
  }
}

// Compares two matrices that lie one behind the other in the same arrays: the restored one in 1 to
// lhsnzpivot, the other directly after it. For 9 entries and a capacity of 64 the second part
// starts at 10 and has room for 55.
void ngsim_check_restored_lhs(i32 lhsnzpivot, rt::farray_view<i32, 1> copy_colptr, i32& lhsnz, rt::text_ref errmes) {
  const i32 n = fvinc1::totrow;
  // The second part must hold lhsnzpivot entries as well, so the capacity has to be at least twice
  // that number.
  const i32 d2 = ngmnz::mmnz48 - lhsnzpivot;
  if (lhsnzpivot < 0 || d2 < lhsnzpivot || ngmnz::mmnz48 > ngmnz::eqcoef.size() ||
      ngmnz::mmnz48 > ngmnz::eqrow.size())
    stop(kStepStoredLuRoutine, "E-LHSNZPIVOT,MMNZ48 problem", errmes);
  // An extent of at least 1 keeps the view well formed when there are no entries; the real count
  // is passed separately.
  rt::farray_view<float, 1> coef1(ngmnz::eqcoef.data(), std::max(lhsnzpivot, 1));
  rt::farray_view<i32, 1> row1(ngmnz::eqrow.data(), std::max(lhsnzpivot, 1));
  rt::farray_view<float, 1> coef2(ngmnz::eqcoef.data() + lhsnzpivot, std::max(d2, 1));
  rt::farray_view<i32, 1> row2(ngmnz::eqrow.data() + lhsnzpivot, std::max(d2, 1));
  ngcsp(n, lhsnzpivot, lhsnzpivot, coef1, row1, fvinc5::colptr, d2, lhsnzpivot, coef2, row2, copy_colptr, errmes);
  say(" [DEBG(54). Checked restored LHS is ok]");
  lhsnz = lhsnzpivot;
}

// Saves the factors once per simulation, at the first pass of the first solution in the first
// subinterval, and only when saving was asked for. Each kernel has its own overload: by-blocks
// factors are described by info4, the older ones by IDISP.
void ngsim_save_lu_file(i32 kstepa, bool use48, i32 info4, bool scaleq, rt::text_ref errmes) {
  if (!(ngrun1::ksint == 1 && kstepa == 1 && ngrun1::kmstsl == 1 && nglg1.savelu)) return;
  if (use48) {
    ngsim_kx::save_lu_file(info4, scaleq, errmes);
    return;
  }
  ngsim_kx::save_lu_file(false, ma28g.IDISP, scaleq, errmes);
}
