/*
 * Brings the LHS triplets (value, row, column) completely into memory and, for simulations,
 * enlarges their arrays to leave room for fill-in. The triplets live in the shared ngmnz arrays;
 * those that did not fit there are on the E2K file, which also serves as scratch space while the
 * arrays are reallocated. ngcmnz drives this: it works out new sizes, saves the triplets,
 * reallocates, reads them back and leaves the file rewound for the next step. When nzshm is set,
 * the largest sizes so far are kept in ngnzbg and carry over between calls. Two independent
 * checks, ngtzz1 and nbinz, stop with a message when array limits are too small.
 */
#include "solver/steps/lhs_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/runstate/e2wk.h"
#include "solver/model/memory_phases.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/alloc_reports.h"
#include "solver/runctl/arith_problems.h"
#include "solver/runctl/ioerr.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
// The helpers below open no call scope of their own and report their errors under this name, as
// steps of ngcmnz.
constexpr char kLhsMemoryName[] = "NGCMNZ";

using step_common::stop_may_return;

// An index past the end of the array counts as switched off, so a caller may pass a short debug
// array: with 100 elements, switch 125 is simply off.
bool lhs_debug_on(rt::farray_view<i32, 1> debg, i32 k) { return k <= debg.ubound(1) && debg(k) != 0; }

// kxhmem needs a variable for its number, which is not used here; the text tells the before and
// after reports apart.
void memory_report(std::string_view text, rt::text_ref errmes) {
  float rmbyte = 0.0f;
  kxhmem(text, rmbyte, errmes);
}

// Triplets lo..hi of ngmnz as records (value, row, column) on the E2K file,
// a block of records at a time.
void write_triplets(i32 unit, i32 lo, i32 hi, rt::text_ref errmes) {
  constexpr i32 kBlock = 1 << 16;
  e2k_records out;
  // For 1..70000 the first pass writes 1..65536 and the second the remaining 4464. When lo exceeds
  // hi nothing is written. Records go to the current file position, so the caller decides by
  // rewinding or not whether they replace or follow what is there.
  for (i32 first = lo; first <= hi; first += kBlock) {
    const i32 last = std::min(hi, first + kBlock - 1);
    for (i32 k = first; k <= last; ++k) out.add(ngmnz::eqcoef(k), ngmnz::eqrow(k), ngmnz::eqcol(k));
    const rt::io_status st = out.flush(unit);
    if (!st.ok()) {
      errmes = "E-Error writing nonzeros to E2K file";
      termination::error_stop(kLhsMemoryName, errmes.view(), termination::write_err_id, st.code, unit);
      termination::error_stop(kLhsMemoryName, errmes.view(), termination::user_err_id);
    }
  }
}

// Reads records into triplets lo..hi, a block of records at a time. The
// file comes from this run but its records are still checked: a short
// record or one past the arrays would put entries that are not on the file
// into the matrix.
void read_triplets(i32 unit, i32 lo, i32 hi, rt::text_ref errmes) {
  // minmmnz is tested as it stands now, so this must run after the reallocation. Before it, the
  // limit would still be the one that sent triplets to the file.
  if (hi > ngmnz::minmmnz) {
    stop_may_return(kLhsMemoryName, errmes, "E-Nonzeros on the E2K file do not fit the arrays",
                    termination::prog_err_id);
  }
  constexpr i32 kBlock = 1 << 16;
  std::vector<std::byte> block(static_cast<std::size_t>(kBlock) * e2k_records::kSize);
  for (i32 first = lo; first <= hi; first += kBlock) {
    const i32 want = std::min(kBlock, hi - first + 1);
    std::int64_t got = 0;
    const rt::io_status st =
        rt::read_records(unit, std::span<std::byte>(block.data(), static_cast<std::size_t>(want) * e2k_records::kSize),
                         e2k_records::kSize, got);
    // Records that did arrive are stored before the status is looked at, and the loop runs to
    // `got`, not `want`, so stale bytes of the block never become entries.
    for (i32 j = 0; j < static_cast<i32>(got); ++j) {
      const std::byte* rec = block.data() + static_cast<std::size_t>(j) * e2k_records::kSize;
      // The byte offsets 0, 4 and 8 must match the order in which write_triplets and e2k_put write
      // the fields. Copying bytes avoids any alignment demand on the buffer.
      std::memcpy(&ngmnz::eqcoef(first + j), rec, 4);
      std::memcpy(&ngmnz::eqrow(first + j), rec + 4, 4);
      std::memcpy(&ngmnz::eqcol(first + j), rec + 8, 4);
    }
    // The end of the file here means it holds fewer records than eqnz promises; it is reported
    // through kxeofe, apart from other read errors.
    if (st.code == rt::iostat::end_of_file) {
      kxeofe(unit, errmes);
      termination::error_stop(kLhsMemoryName, errmes.view(), termination::user_err_id);
    }
    if (!st.ok()) {
      errmes = "E-Error reading nonzeros from E2K file";
      termination::error_stop(kLhsMemoryName, errmes.view(), termination::read_err_id, st.code, unit);
      termination::error_stop(kLhsMemoryName, errmes.view(), termination::user_err_id);
    }
  }
}

// Needed between writing and reading back, and again after reading, because the block routines
// work from the current position of the unit.
void rewind_or_stop(i32 unit, rt::text_ref errmes) {
  const rt::io_status st = rt::rewind_unit(unit);
  if (!st.ok()) {
    errmes = "E-Error rewinding E2K file";
    termination::error_stop(kLhsMemoryName, errmes.view(), termination::read_err_id, st.code, unit);
    termination::error_stop(kLhsMemoryName, errmes.view(), termination::user_err_id);
  }
}

// 2*eqnz+totrow (or 2*eqnz with `exact`) through the overflow-checked
// integer arithmetic; an overflow stops with the size's name.
i32 needed_size(bool exact, i32 eqnz, i32 totrow, std::string_view name, rt::text_ref errmes) {
  auto& kv = kxbas1_variables::state;
  // The flag is shared state, so it is cleared first; one left over from earlier arithmetic would
  // be reported as an overflow of this size. It is tested once, after both operations.
  kv.intarithproblem = false;
  // With eqnz = 1000 and totrow = 50 the result is 2050, or 2000 with `exact`. An eqnz of
  // 1100000000 already overflows in the doubling, since 2200000000 is above 2147483647.
  i32 n = kxintop('*', 2, eqnz);
  if (!exact) n = kxintop('+', n, totrow);
  if (kv.intarithproblem) {
    kx_output::kx_to_out_3('t', 0, R"(\\n  %% Integer overflow while calculating )", name, ".");
    kx_output::kx_to_out_1('t', 0,
                           R"(\\n  Overflow occurred because of large number of nonzeros. Kestran\\n  cannot solve this system because the maximum array size has\\n  been exceeded.)");
    kx_output::kx_to_out_5('t', 0, R"(  [Must have 2*EQNZ+TOTROW <= 2^31-1, where \\n  EQNZ=)", m_str::str_from_int(eqnz),
                           " and TOTROW=", m_str::str_from_int(totrow), ".]");
    stop_may_return(kLhsMemoryName, errmes, "E-integer overflow", termination::user_err_id);
  }
  return n;
}

// The arguments of ngtmem that stay the same throughout one ngcmnz call, bundled so that the
// report can be requested from several places.
struct memory_args {
  bool autacc, pgdsim, svef, use48;
  i32 nsint, mmdebg;
  rt::farray_view<i32, 1> debg;
};

// Array sizes and the nonzero count are read from the shared state at the moment of the call, so a
// call after a reallocation shows the new sizes.
void total_memory(const memory_args& m, rt::text_ref errmes) {
  ngtmem(m.autacc, m.nsint, m.pgdsim, m.svef, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngnzbg.mmnzbig,
         ngnzbg.mmnz1big, ngnzbg.mmnz2big, m.use48, ngmnz::eqnz, m.mmdebg, m.debg, errmes);
}

}  // namespace

// Writes a single triplet in the field order that read_triplets expects, so records put one at a
// time can be read back in blocks.
rt::io_status e2k_put(i32 unit, float x, i32 r, i32 c) {
  return rt::write_record(unit, {rt::as_record_bytes(x), rt::as_record_bytes(r), rt::as_record_bytes(c)});
}

// The outputs are assigned only after the read succeeded with a length of exactly 12 bytes; on any
// other outcome they keep their old values and the status tells why.
rt::io_status e2k_get(i32 unit, float& x, i32& r, i32& c) {
  std::byte rec[12];
  std::int64_t len = 0;
  rt::io_status st = rt::read_record(unit, rec, &len);
  if (!st.ok()) return st;
  if (len != 12) return rt::io_status{rt::iostat::corrupt_record};
  std::memcpy(&x, rec, 4);
  std::memcpy(&r, rec + 4, 4);
  std::memcpy(&c, rec + 8, 4);
  return st;
}

// There are three cases. If triplets overflowed to the file, the arrays are enlarged and filled
// from it. If all are in memory and this is a simulation, the arrays grow only when too small for
// the fill-in. Otherwise nothing is moved. In the overflow case the unit must still stand behind
// the overflow records on entry, because the in-memory triplets are appended there.
void ngcmnz(bool pgdsim, bool autacc, bool svef, i32 nsint, bool use48, bool rcpu, i32 totrow, i32 e2kun,
            i32 mmdebg_loc, rt::farray_view<i32, 1> debg_loc, rt::text_ref errmes) {
  kx_callinfo::scope ci(kLhsMemoryName);
  const bool shm = ngmemwf::nzshm != 0;
  const memory_args mem{autacc, pgdsim, svef, use48, nsint, mmdebg_loc, debg_loc};
  float cpu0 = 0.0f;
  if (shm && rcpu) kxcpu(cpu0, errmes);
  const i32 eqnz = ngmnz::eqnz;

  if (ngmnz::minmmnz < eqnz) {
    // Some triplets are on the E2K file: make room for all of them.
    if (svef) {
      kx_output::kx_to_out_3('t', 0, "  [Organising the ", m_str::str_from_int(eqnz),
                             " nonzeros on Equations file into memory.]");
    } else {
      kx_output::kx_to_out_3('t', 0, "  [Organising LHS into memory - are ", m_str::str_from_int(eqnz),
                             " nonzeros.]");
    }
    // Kept from before the reallocation, which changes minmmnz; it marks where the in-memory
    // triplets end and the overflow ones begin.
    const i32 inmem = ngmnz::minmmnz;
    std::vector<float> tcoef;
    std::vector<i32> trow, tcol;
    bool temp = false;
    // Debug switch 125 keeps the in-memory triplets in temporary vectors instead of sending them
    // through the file, trading memory for less file traffic.
    if (pgdsim && lhs_debug_on(debg_loc, 125)) {
      try {
        tcoef.assign(ngmnz::eqcoef.begin(), ngmnz::eqcoef.begin() + inmem);
        trow.assign(ngmnz::eqrow.begin(), ngmnz::eqrow.begin() + inmem);
        tcol.assign(ngmnz::eqcol.begin(), ngmnz::eqcol.begin() + inmem);
        temp = true;
      } catch (const std::bad_alloc&) {
        // Any vector that was already filled is released, so that the memory is free for the
        // reallocation, and the triplets take the file route instead. Clearing the switch keeps
        // later calls with the same debug array from trying again.
        tcoef = {};
        trow = {};
        tcol = {};
        debg_loc(125) = 0;
      }
    }
    // Appends to the overflow records, after which the file holds all eqnz triplets. With `temp`
    // it holds just the overflow ones.
    if (!temp) write_triplets(e2kun, 1, inmem, errmes);
    rewind_or_stop(e2kun, errmes);
    if (lhs_debug_on(debg_loc, 95)) memory_report("before reallocation in NGCMNZ", errmes);

    // Baseline for deciding below whether anything grew. With nzshm set, the recorded maxima are
    // compared rather than the current arrays, so returning to a size reached before is not
    // reported as growth.
    const i32 old1 = shm ? ngnzbg.mmnzbig : ngmnz::mmnz;
    const i32 old2 = shm ? ngnzbg.mmnz1big : ngmnz::mmnz1;
    const i32 old3 = shm ? ngnzbg.mmnz2big : ngmnz::mmnz2;
    if (pgdsim) {
      const bool exact = lhs_debug_on(debg_loc, 106);
      i32 n1 = needed_size(exact, eqnz, totrow, "MMNZUSE", errmes);
      i32 n2 = needed_size(exact, eqnz, totrow, "MMNZ1USE", errmes);
      i32 n3 = needed_size(exact, eqnz, totrow, "MMNZ2USE", errmes);
      std::string kind = exact ? "d" : "e";
      // Requests never fall below the largest sizes recorded so far: a need of 2050 against a
      // recorded 3000 asks for 3000. The ngstmnz sizes count as well, once its first two are
      // positive.
      if (shm) {
        n1 = std::max(n1, ngnzbg.mmnzbig);
        n2 = std::max(n2, ngnzbg.mmnz1big);
        n3 = std::max(n3, ngnzbg.mmnz2big);
        if (ngstmnz.stmnz > 0 && ngstmnz.stmnz1 > 0) {
          n1 = std::max(n1, ngstmnz.stmnz);
          n2 = std::max(n2, ngstmnz.stmnz1);
          n3 = std::max(n3, ngstmnz.stmnz2);
        }
        if (use48) {
          // n3 is already at least mmnz2big, so it can equal the smallest maximum only if mmnz2big
          // is that smallest and the need did not exceed it. With maxima 3000, 3000 and 2500, n3 =
          // 2500 gives "d", while n3 = 2600 stays "e" unless it equals stmnz2.
          const i32 smallest = std::min({ngnzbg.mmnzbig, ngnzbg.mmnz1big, ngnzbg.mmnz2big});
          if (n3 == smallest || (ngstmnz.stmnz2 > 0 && n3 == ngstmnz.stmnz2)) kind = "d";
        } else if (n1 == ngnzbg.mmnzbig && n2 == ngnzbg.mmnz1big && n3 == ngnzbg.mmnz2big) {
          kind = "d";
        }
      } else if (n1 == ngnzbg.mmnzbig && n2 == ngnzbg.mmnz1big && n3 == ngnzbg.mmnz2big) {
        kind = "d";
      }
      ngmnz::allmnz2(kind, n1, n2, n3, errmes);
      // An errmes beginning with "E" is how the allocation signals failure; the memory totals are
      // then reported as well.
      if (errmes.view().starts_with("E")) total_memory(mem, errmes);
    } else {
      // Outside a simulation no fill-in is expected, so the request is for exactly eqnz entries.
      ngmnz::allmnz("d", eqnz, eqnz, errmes);
      if (errmes.view().starts_with("E")) total_memory(mem, errmes);
      if (errmes.view().starts_with("E"))
        termination::error_stop(kLhsMemoryName, errmes.view(), termination::user_err_id);
    }
    if (shm) {
      // Records the sizes the arrays really have now. This must come before new1 to new3 are read,
      // or growth would go unnoticed in the nzshm case.
      ngnzbg.mmnzbig = std::max(ngnzbg.mmnzbig, ngmnz::mmnz);
      ngnzbg.mmnz1big = std::max(ngnzbg.mmnz1big, ngmnz::mmnz1);
      ngnzbg.mmnz2big = std::max(ngnzbg.mmnz2big, ngmnz::mmnz2);
    }
    const i32 new1 = shm ? ngnzbg.mmnzbig : ngmnz::mmnz;
    const i32 new2 = shm ? ngnzbg.mmnz1big : ngmnz::mmnz1;
    const i32 new3 = shm ? ngnzbg.mmnz2big : ngmnz::mmnz2;
    if ((new1 > old1 || new2 > old2 || new3 > old3) && (pgdsim || svef)) total_memory(mem, errmes);
    if (lhs_debug_on(debg_loc, 95)) memory_report("after reallocation in NGCMNZ", errmes);

    if (temp) {
      // This route keeps the order. With 100 triplets in memory and 30 on the file, the former
      // return to 1..100 and the latter go to 101..130; by the file route the 30 would take 1..30
      // and the others 31..130.
      std::copy(tcoef.begin(), tcoef.end(), ngmnz::eqcoef.begin());
      std::copy(trow.begin(), trow.end(), ngmnz::eqrow.begin());
      std::copy(tcol.begin(), tcol.end(), ngmnz::eqcol.begin());
      read_triplets(e2kun, inmem + 1, eqnz, errmes);
    } else {
      // The overflow records come first on the file, so the order changes.
      read_triplets(e2kun, 1, eqnz, errmes);
    }
    // The next step's overflow records must start the file again: records
    // left behind from this step would otherwise be read as the next one's.
    rewind_or_stop(e2kun, errmes);
  } else if (pgdsim) {
    // Everything is in memory: make room for the fill-in of the sparse LU.
    const bool exact = lhs_debug_on(debg_loc, 106);
    const i32 need = needed_size(exact, eqnz, totrow, "MMNZUSE", errmes);
    const std::string kind = (exact || shm) ? "d" : "e";
    i32 n1 = need, n2 = need, n3 = need;
    bool grow;
    if (shm) {
      n1 = std::max(n1, ngnzbg.mmnzbig);
      n2 = std::max(n2, ngnzbg.mmnz1big);
      n3 = std::max(n3, ngnzbg.mmnz2big);
      // Here the arrays also grow when they cover the need but are smaller than the recorded
      // maxima.
      grow = ngmnz::mmnz < n1 || ngmnz::mmnz1 < n2 || ngmnz::mmnz2 < n3;
    } else {
      // One array that is too small is enough to reallocate, but none shrinks: a need of 2050 with
      // sizes 3000, 3000 and 1800 requests 3000, 3000 and 2050.
      grow = std::min({ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2}) < need;
      n1 = std::max(need, ngmnz::mmnz);
      n2 = std::max(need, ngmnz::mmnz1);
      n3 = std::max(need, ngmnz::mmnz2);
    }
    if (grow) {
      // No overflow records are waiting on the file in this branch, so it can be overwritten from
      // its start. The whole matrix is parked there during the reallocation and comes back in the
      // same order.
      rewind_or_stop(e2kun, errmes);
      write_triplets(e2kun, 1, eqnz, errmes);
      if (lhs_debug_on(debg_loc, 95)) memory_report("before reallocation in NGCMNZ", errmes);
      ngmnz::allmnz2(kind, n1, n2, n3, errmes);
      if (errmes.view().starts_with("E")) total_memory(mem, errmes);
      if (shm) {
        ngnzbg.mmnzbig = std::max(ngnzbg.mmnzbig, ngmnz::mmnz);
        ngnzbg.mmnz1big = std::max(ngnzbg.mmnz1big, ngmnz::mmnz1);
        ngnzbg.mmnz2big = std::max(ngnzbg.mmnz2big, ngmnz::mmnz2);
      }
      // Counts the enlargements made for fill-in; the overflow branch above does not raise it.
      ++ngmnz::numnwalnz;
      total_memory(mem, errmes);
      if (lhs_debug_on(debg_loc, 95)) memory_report("after reallocation in NGCMNZ", errmes);
      rewind_or_stop(e2kun, errmes);
      read_triplets(e2kun, 1, eqnz, errmes);
      // Leaves the unit at its start for the same reason as in the overflow branch: the next
      // step's records must replace these.
      rewind_or_stop(e2kun, errmes);
    }
  }

  if (shm && rcpu) {
    float cpu1 = 0.0f;
    kxcpu(cpu1, errmes);
    kx_output::kx_to_out_3('t', 0, "[CPU for putting nonzeros into memory (NZSHM case) is ",
                           m_str::str_from_re(cpu1 - cpu0, "F12.2"), " seconds.]");
  }
}

// Equal sizes pass. The caller name and the ecshm flag have no influence on the check.
void ngtzz1(std::string_view /*caller*/, i32 mmnz1, i32 mmnz, bool /*ecshm*/, rt::text_ref errmes) {
  if (mmnz1 >= mmnz) return;
  kx_output::kx_to_out_5('t', 0, R"(\\n %% MMNZ1 must be at least as large as MMNZ.\\n  At present MMNZ1 is )",
                         m_str::str_from_int(mmnz1), " and MMNZ is ", m_str::str_from_int(mmnz), ".");
  stop_may_return("NGTZZ1", errmes, "E-MMNZ1 less than MMNZ", termination::prog_err_id);
}

// Checks that the declared limit `mmnz` holds the `actnz` nonzeros of the Equations file. The type
// is tested first, so anything but "eq" stops even when there is room. If there is not, the
// message names the parameter `dname` and the place to change it, chosen by `psect`: "main", "fv",
// or else the name of a subroutine. A limit of 5000 with 6200 nonzeros yields the advice to go
// from 5000 to at least 6200.
void nbinz(std::string_view type, i32 /*mainun*/, bool /*iswkun*/, i32 /*wkun*/, std::string_view psect, i32 mmnz,
           std::string_view dname, i32 actnz, bool /*smwrok*/, rt::text_ref errmes) {
  static constexpr char kNbinz[] = "NBINZ";
  kx_callinfo::scope ci(kNbinz);
  if (rt::trim(type) != "eq") stop_may_return(kNbinz, errmes, "E-Unexpected type", termination::prog_err_id);
  if (mmnz >= actnz) return;
  auto say = [](std::string_view s) { kx_output::kx_to_out_1('t', 0, s); };
  const std::string_view sect = rt::trim(psect);
  kx_output::kx_to_out_3('t', 0, " ** There are ", m_str::str_from_int(actnz), " nonzeros in the Equations file.");
  say(" Not enough room in memory has been allocated for these nonzeros.");
  kx_output::kx_to_out_2('t', 0, R"(\\n To rectify this, you must change the PARAMETER ')", rt::trim(dname));
  if (sect == "main") {
    say("  declared in the main program you are now running from");
  } else if (sect == "fv") {
    say("  declared in Falvor Include file FVINC from");
  } else {
    kx_output::kx_to_out_3('t', 0, "  declared in subroutine '", sect, "' (in the program you are now running) from");
  }
  kx_output::kx_to_out_5('t', 0, "    its present value of ", m_str::str_from_int(mmnz), " to at least ",
                         m_str::str_from_int(actnz), ".");
  say(R"(  If this program can carry out multi-step simulations, you will\\n   probably need to make this parameter twice as large as suggested above,)");
  say(" and you will probably have to increase the value of the parameter MMNZ1 set");
  say(R"(   in the same part of the code. MMNZ1 must be at least as large as MMNZ.\\n  If you will use MA48 routines, we suggest setting MMNZ1 equal to MMNZ.)");
  say(R"(  If you will use MA28 routines, as a rough rule of thumb, we suggest\\n   making MMNZ1 about 20 per cent larger than MMNZ.)");
  // The advice on rebuilding depends on the same section name: "fv" points to the include file,
  // everything else to the generated program.
  if (sect == "fv") {
    say(R"(\\n    (Use a text editor to edit Include file FVINC.\\n     Then recompile and relink Falvor following\\n     your machine-specific documentation.))");
  } else {
    say(R"(\\n  Either use a text editor to edit this Nimro-generated program\\n    or rerun Nimro and choose Code option CDM.)");
    say("  (In either case you must then recompile and relink the program.)");
  }
  stop_may_return(kNbinz, errmes, "E-Must increase MMNZ", termination::user_err_id);
}
