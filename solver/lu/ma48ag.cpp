// The changed copy of the analysis by blocks: it works on the step's
// nonzero arrays, and when the analysis of a block runs out of room the
// block analysis stops with a storage request, the arrays are enlarged
// (keeping their contents) and the block analysis carries on where it
// stopped. Faults the solver never expects stop the run; CPU reports and a
// closing line on the storage needed are added.
#include <algorithm>
#include <cstdint>
#include <string>

#include "solver/base/dates.h"
#include "solver/base/fixed_text.h"
#include "solver/base/numfmt.h"
#include "solver/base/one_based.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma48_internal.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/arith_problems.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"

using i32 = std::int32_t;
using i64 = std::int64_t;

namespace {

// The length the analysis may use: the smallest of the three arrays.
i32 current_la(const ngmnz::step_arrays& arrays) {
  // The sizes are compared in 64 bits and held at 0 or above before narrowing. With lengths 500,
  // 500 and 480 the result is 480, so no index up to it overruns the shortest array.
  return static_cast<i32>(std::max<i64>(0, std::min({arrays.eqcoef.size(), arrays.eqrow.size(), arrays.eqcol.size()})));
}

// The work object holds plain base pointers and a length, not the arrays themselves, so this has
// to run before the analysis starts and again after every growth request.
void point_at_arrays(Ma48aWork& w, const ngmnz::step_arrays& arrays) {
  w.A = rt::one_based<float>(arrays.eqcoef.data());
  w.IRN = rt::one_based<i32>(arrays.eqrow.data());
  w.JCN = rt::one_based<i32>(arrays.eqcol.data());
  w.LA = current_la(arrays);
}

// Timing of one block. A cpu of 0 marks an entry that was never filled, and the closing report
// passes over it.
struct SlowBlock {
  float cpu = 0.0f;
  i32 number = 0, size = 0;
  std::string kind = std::string(20, ' ');
};

// Lives for one call of ma48ag_filtered. The block analysis calls back into it, and the counters,
// times and slowest blocks it gathers are read once the run has ended.
struct Ma48agHooks final : Ma48aHooks {
  ngmnz::step_arrays arrays;
  i32 mmdebg;
  rt::one_based<const i32> debg;
  rt::text_ref errmes;
  i32 numberreallocates = 0;
  float cpuforreallocates = 0.0f;
  float cpuforcompressions = 0.0f;
  // Memory for more room after a compression that freed little was refused.
  bool growth_refused = false;
  // Entry 0 is the slowest block so far and entry 1 the runner-up. They are filled only with debug
  // switch 127 on.
  SlowBlock slow[2];
  // The block analysis's position indexes: kept across a block's storage
  // requests, their storage reused from block to block.
  Ma50aIndexes indexes;

  Ma48agHooks(ngmnz::step_arrays a, i32 mm, const i32* d, rt::text_ref e) : arrays(a), mmdebg(mm), debg(d), errmes(e) {}
  // Switches are numbered from 1, so debg[1] is the first element handed in. A number beyond
  // mmdebg reads as off, and the bounds test must come first to keep the array from being read
  // past its end.
  bool on(i32 k) const { return k >= 1 && k <= mmdebg && debg[k] != 0; }
  [[noreturn]] void stop(const std::string& text) {
    errmes = text;
    lu_error_stop("MA48AG", std::string(errmes.view()), 15300);
  }

  void check_arguments(Ma48aWork& w) override {
    if (w.M < 1 || w.N < 1) stop("E-Expect M and N > 0");
    if (w.NE < 1) stop("E-Expect NE > 0");
    // The blocks are analysed behind the first NE positions, hence the demand for twice NE. The
    // product is formed in 64 bits, since doubling an NE of 1200000000 would overflow 32 bits.
    // With NE=1000, LA=1999 stops the run and LA=2000 passes.
    if (static_cast<i64>(w.LA) < 2 * static_cast<i64>(w.NE)) {
      lu_terminal("LA=" + lu_num(w.LA) + ", NE=" + lu_num(w.NE));
      stop("E-Expect LA >= 2*NE");
    }
    if (w.JOB < 1 || w.JOB > 3) {
      lu_terminal("JOB=" + lu_num(w.JOB));
      stop("E-Unexpected JOB");
    }
  }

  void out_of_range(Ma48aWork& w, i32 k, i32 i, i32 j) override {
    lu_terminal("\\\\n Index out of range for entry in position" + lu_num(k) + ".");
    lu_terminal("\\\\n Row and column indices are " + lu_num(i) + " and " + lu_num(j) + " while N=" + lu_num(w.N) + ".");
    lu_error_stop("MA48AG", std::string(errmes.view()), 15300);
  }

  // Entries at the same position are not summed here: the first one reported ends the run.
  void duplicate(Ma48aWork&, i32 k, i32 i, i32 j) override {
    lu_terminal("\\\\n Duplicate entry in position " + lu_num(k) + " with indices " + lu_num(i) + " and " + lu_num(j));
    stop("E-Duplicate entry");
  }

  // Calls the kernel for one block until it returns something other than a storage request. Each
  // request enlarges the arrays, points the work at them again and re-enters the kernel with its
  // saved state.
  void analyse_block(Ma48aWork& w, i32 JB, i32 rows, i32 nr, i32 nzb, i32 first, i32* iq, const float* cntl5,
                     const i32* icntl5, i32* ip, i32& np, i32* lastc, i32* nextc, i32* info5,
                     float& rinfo5) override {
    const i32 M = w.M, N = w.N, NE = w.NE;
    if (on(112)) lu_terminal(" [MA48AX. Calling MA50AX, JB=" + lu_num(JB) + ", NR=" + lu_num(rows) + ".]");
    rt::ftext<63> before("before calling MA50AG for block number " + rt::fmt_i(JB, 8));
    kxaprw(before.view(), "", errmes);
    // The kernel's saved state, cleared once per block and kept outside the loop. Clearing it on
    // each pass would lose the place where the kernel stopped.
    i32 hold[58] = {};
    float holdr[11] = {};
    // Handed back to the kernel on re-entry, so that it learns whether the growth it asked for was
    // refused.
    bool notdone = false;
    const bool timed = on(127) || on(117);
    float start = 0.0f;
    // The indexes still describe the previous block at this point. They are dropped here and not
    // inside the loop, because a resumed block goes on using its own.
    indexes.valid = false;
    while (true) {
      if (on(136)) {
        lu_terminal("About to call MA50AG. C/R to continue");
        rt::ftext<8> answer;
        kxincs(answer, errmes);
      }
      if (timed) start = lu_cpu_now(errmes);
      const rt::one_based<i32> IW = w.IW;
      // Worked out anew on each pass, as a refusal in the previous one turns this kind of request
      // off. The refusal also holds for later blocks.
      indexes.grow_after_compression = arrays.compression_switched_on() && !growth_refused;
      // The block's room starts at position NE + first. With LA=1000, NE=300 and first=51 that is
      // position 351, leaving 1000 - 300 - 50 = 650 places.
      ma50ag_indexed(&indexes, rows, nr, nzb, w.LA - NE - (first - 1), w.A.ptr(NE + first), w.IRN.ptr(NE + first),
                     w.JCN.ptr(NE + 1), iq, cntl5, icntl5, ip, np, IW.ptr(M + N + 1), IW.ptr(2 * M + N + 1),
                     IW.ptr(3 * M + N + 1), IW.ptr(4 * M + N + 1), IW.ptr(5 * M + N + 1), IW.ptr(6 * M + N + 1),
                     IW.ptr(6 * M + 2 * N + 1), lastc, nextc, info5, rinfo5, mmdebg, debg.data(), hold, holdr,
                     kxbas1_variables::state.compressma48a.view(), notdone, cpuforcompressions, errmes);
      kxaprw("after calling MA50AG for block number " + rt::fmt_i(JB, 8), "", errmes);
      // Code 11 is the storage request. Any other value, errors included, ends the loop and stays
      // in info5 for the caller.
      if (info5[0] != 11) break;
      const float c1 = lu_cpu_now(errmes);
      const bool trymore = !on(128);
      const i32 laprevious = w.LA;
      // hold[56] counts from the start of the block's room, so the places in front are added to
      // get a whole array length: NE=300, first=51 and hold[56]=900 give 1250. The sum is 64-bit
      // because it may pass the 32-bit range.
      const i64 minlanew = static_cast<i64>(NE) + hold[56] + (first - 1);
      const auto kind = static_cast<lu_request_kind>(hold[57]);
      if (kind == lu_request_kind::freed_little) {
        // The step has room, but the compression before it freed little.
        lu_terminal("\\\\n [Exit from MA50AG since a compression freed less than a fair share:\\\\n   increasing MMNZ, "
                    "MMNZ1 and MMNZ2 from " + lu_num(laprevious) + " to at least " + lu_num(minlanew) + ".]");
        // Set beforehand so that a length beyond the 32-bit range, for which no growth is tried,
        // counts as refused.
        notdone = true;
        if (minlanew <= INT32_MAX) {
          arrays.grow_after_compression("ma48ag", trymore, static_cast<i32>(minlanew), true, notdone, errmes);
        }
        growth_refused = notdone;
      } else {
        lu_terminal("\\\\n [Exit from MA50AG since must increase MMNZ, MMNZ1 and MMNZ2\\\\n   from " +
                    lu_num(laprevious) + " to at least " + lu_num(minlanew) + ".]");
        // Unlike the case above, the block cannot go on without this room, so an oversized length
        // is capped and still asked for.
        const i32 least = static_cast<i32>(std::min<i64>(minlanew, INT32_MAX));
        if (kind == lu_request_kind::short_after_freeing_little) {
          // Short of room all the same: a share of the file as well.
          arrays.grow_after_compression("ma48ag", trymore, least, false, notdone, errmes);
        } else {
          arrays.grow("ma48ag", "3", trymore, least, notdone, errmes);
        }
      }
      // Growth can move the arrays. Without this the next kernel call would work on the old
      // addresses and the old length.
      point_at_arrays(w, arrays);
      ++numberreallocates;
      cpuforreallocates += lu_cpu_now(errmes) - c1;
    }
    if (!timed) return;
    const float t = lu_cpu_now(errmes) - start;
    const std::string kind = "non-triangular      ";
    if (on(117)) {
      lu_terminal("MA48AG. Block " + lu_num(JB) + ", size " + lu_num(rows) + " (" + kind + "). CPU=" + rt::fmt_f(t, 12, 2) +
                  " seconds");
    }
    if (on(127)) {
      // Times of 3, 5 and 4 seconds leave 5 and 4. The old leader moves down before it is
      // overwritten, and on a tie the earlier block keeps its place.
      if (t > slow[0].cpu) {
        slow[1] = slow[0];
        slow[0] = {t, JB, rows, kind};
      } else if (t > slow[1].cpu) {
        slow[1] = {t, JB, rows, kind};
      }
    }
  }
};

}  // namespace

// ma48ag: ma48a on the step's nonzero arrays (see the file comment).
void ma48ag(i32 M, i32 N, i32 NE, i32 JOB, i32* KEEP, const float* CNTL, const i32* ICNTL, i32* IW, i32* INFO,
            float& RINFO, i32 MMDEBG_LOC, const i32* DEBG_LOC, i32& MAXNZBEFOREDIAG,
            i32& MAXNZBEFOREDIAGBLOCKNUMBER, i32& MAXNZBEFOREDIAGBLOCKSIZE, i32& TOTNZTRIANGBLOCKS,
            i32& TOTNZOFFDIAGONAL, rt::text_ref ERRMES) {
  ma48ag_filtered(nullptr, ngmnz::step(), M, N, NE, JOB, KEEP, CNTL, ICNTL, IW, INFO, RINFO, MMDEBG_LOC, DEBG_LOC,
                  MAXNZBEFOREDIAG, MAXNZBEFOREDIAGBLOCKNUMBER, MAXNZBEFOREDIAGBLOCKSIZE, TOTNZTRIANGBLOCKS,
                  TOTNZOFFDIAGONAL, ERRMES);
}

void ma48ag_filtered(Ma48aBlockFilter* filter, ngmnz::step_arrays arrays, i32 M, i32 N, i32 NE, i32 JOB, i32* KEEP,
                     const float* CNTL, const i32* ICNTL, i32* IW, i32* INFO, float& RINFO, i32 MMDEBG_LOC,
                     const i32* DEBG_LOC, i32& MAXNZBEFOREDIAG, i32& MAXNZBEFOREDIAGBLOCKNUMBER,
                     i32& MAXNZBEFOREDIAGBLOCKSIZE, i32& TOTNZTRIANGBLOCKS, i32& TOTNZOFFDIAGONAL,
                     rt::text_ref ERRMES) {
  Ma48agHooks h(arrays, MMDEBG_LOC, DEBG_LOC, ERRMES);
  const bool pgknows = kxbas1_variables::state.pgknowscputimes;
  const bool reportcpucompress = h.on(113) && pgknows;
  const bool reportcpureallocate = h.on(178) && pgknows;
  ngma48a1_t st1;
  ngma48a2_t st2;
  // Filled by position, so the order must match the members of Ma48aWork. The length 0 and the
  // three empty bases stand only until point_at_arrays sets them, which must happen before run.
  Ma48aWork w{M,
              N,
              NE,
              JOB,
              0,
              {},
              {},
              {},
              rt::one_based<i32>(KEEP),
              rt::one_based<i32>(IW),
              rt::one_based<i32>(INFO),
              rt::one_based<const float>(CNTL),
              rt::one_based<const i32>(ICNTL),
              RINFO,
              st1,
              st2};
  point_at_arrays(w, arrays);
  w.hooks = &h;
  w.filter = filter;
  w.run();
  MAXNZBEFOREDIAG = st1.maxnzbeforediag;
  MAXNZBEFOREDIAGBLOCKNUMBER = st1.maxnzbeforediagblocknumber;
  MAXNZBEFOREDIAGBLOCKSIZE = st1.maxnzbeforediagblocksize;
  TOTNZTRIANGBLOCKS = st2.totnztriangblocks;
  TOTNZOFFDIAGONAL = st2.totnzoffdiagonal;
  if (h.on(127)) {
    const char* heads[2] = {"Largest CPU is block ", "2nd largest CPU is block "};
    for (int k = 0; k < 2; ++k) {
      if (h.slow[k].cpu > 0.0f) {
        lu_terminal(heads[k] + lu_num(h.slow[k].number) + ", size " + lu_num(h.slow[k].size) + " (" + h.slow[k].kind +
                    "). CPU=" + rt::fmt_f(h.slow[k].cpu, 12, 2) + " seconds");
      }
    }
  }
  auto& kv = kxbas1_variables::state;
  // INFO is the caller's plain pointer, counted from 0, so INFO[2] and INFO[3] are elements 3 and
  // 4 in the one-based view the work uses.
  lu_terminal(" [MA48AG. Minimum value of MMNZ to analyse is " + lu_num(INFO[2]) +
              ".\\\\n    Estimate of minimum value to factorise is " + lu_num(INFO[3]) + ".]");
  // The run-wide totals are added to whatever the switches say; only the messages depend on them.
  kv.totalcpuforreallocatesma48 += h.cpuforreallocates;
  if (reportcpucompress && h.cpuforcompressions > 0.0f) {
    lu_terminal(" CPU time for compressions in MA50A is " + rt::fmt_f(h.cpuforcompressions, 12, 2) + " seconds");
  }
  kv.totalcpuforcompressionsma48a += h.cpuforcompressions;
  if (reportcpureallocate && h.numberreallocates >= 1) {
    lu_terminal(" There were " + lu_num(h.numberreallocates) + " reallocations of MMNZ etc in MA48AG via routine NGSVRAMNZ.");
    lu_terminal("  CPU time for these reallocations was " + rt::fmt_f(h.cpuforreallocates, 12, 2) + " seconds.");
  }
}
