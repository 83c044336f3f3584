// The changed copy of the factorisation by blocks: it works on the step's
// nonzero arrays, enlarges them when a block's kernel asks for more storage
// (the kernel then resumes where it stopped), accepts job 81 (job 1 for a
// partly reused pivot sequence, which gives up instead of growing), stops
// the run on argument faults, and reports by debug switch.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "solver/base/kx_callinfo.h"
#include "solver/base/dates.h"
#include "solver/base/numfmt.h"
#include "solver/base/one_based.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/ma48_internal.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/lu/ngmnz.h"
#include "solver/base/kxbas1_variables.h"

using i32 = std::int32_t;
using i64 = std::int64_t;

namespace {

// The length the kernels may use: the smaller of the two arrays.
i32 factor_la(const ngmnz::step_arrays& arrays) {
  return static_cast<i32>(std::max<i64>(0, std::min(arrays.eqcoef.size(), arrays.eqrow.size())));
}

void point_at_factor_arrays(Ma48bWork& w, const ngmnz::step_arrays& arrays) {
  w.a_base = rt::one_based<float>(arrays.eqcoef.data());
  w.irn_base = rt::one_based<i32>(arrays.eqrow.data());
  w.LA = factor_la(arrays);
}

struct SlowFactorBlock {
  float cpu = 0.0f;
  i32 number = 0, size = 0;
  std::string type;
};

struct Ma48bgHooks final : Ma48bHooks {
  ngmnz::step_arrays arrays;
  ma48mod::kept_analysis* kept = nullptr;  // the analysis that records the factors and counts those taken
  i32 mmdebg;
  rt::one_based<const i32> debg;
  rt::text_ref errmes;
  bool reusejob1 = false;
  ma48mod::trial_takeover* take_trial = nullptr;  // the trial's factors taken over
  ma48mod::factor_record* record = nullptr;      // the record of the factors being made
  i32 numberreallocates = 0;
  float cpuforreallocates = 0.0f;
  SlowFactorBlock slow[2];
  float thiscpu = 0.0f;
  bool timed = false;

  Ma48bgHooks(ngmnz::step_arrays a, i32 mm, const i32* d, rt::text_ref e) : arrays(a), mmdebg(mm), debg(d), errmes(e) {}
  bool on(i32 k) const { return k >= 1 && k <= mmdebg && debg[k] != 0; }

  bool before_blocks(Ma48bWork& w) override {
    if (on(31) && w.JOB == 2) {
      w.INFO[1] = -7;
      lu_terminal("debg_loc(31). Pretending MA48BG failed (JOB=2)");
      return true;
    }
    if (on(33) && reusejob1) {
      w.INFO[1] = -7;
      lu_terminal("debg_loc(33). Pretending MA48BG failed (ReuseJob1)");
      return true;
    }
    return false;
  }

  void grow(Ma48bWork& w, bool trymore, i64 newmin) {
    bool notdone = false;
    arrays.grow_for_factors("ma48bg", "fr", trymore, static_cast<i32>(std::min<i64>(newmin, INT32_MAX)), notdone,
                            errmes);
    point_at_factor_arrays(w, arrays);
  }

  bool put_values(Ma48bWork& w) override {
    if (!take_trial) return false;
    ma48mod::put_trial_values(*take_trial, w.A());
    return true;
  }

  bool factorise_block(Ma48bWork& w, i32 JB, i32 J1, i32, i32 NR, i32 NC, i32 NZB, i32 P, i32 KK, i32* iqb,
                       i32* info5, float& rinfo5) override {
    const ma48_keep_offsets o(w.M, w.N);
    if (take_trial) {
      // The analysis's trial factorised the block in place.
      if (!ma48mod::place_trial_block(*take_trial, JB, J1, NR, KK, &w.KEEP[o.iptrl + J1], &w.KEEP[o.iptru + J1],
                                      &w.IW[J1], &w.IW[w.M + 1], w.W.data(), info5 + 1, rinfo5)) {
        errmes = "E-Trial factors out of step";
        lu_error_stop("MA48BG", std::string(errmes.view()), 15300);
      }
      if (kept) ++kept->last_reuse.taken;
      note(w, JB, J1, NR, KK, info5);
      return true;
    }
    const i32 base = w.KEEP[o.iptro + w.N + 1] - 1;
    const i32 NP = w.KEEP[o.mblock + 3 * JB];
    if (on(114)) lu_terminal(" [MA48BG. Calling MA50BG, JB=" + lu_num(JB) + ", NR=" + lu_num(NR) + ".]");
    i32 hold[34] = {};
    float holdr[5] = {};
    timed = on(127) || on(117);
    float start = 0.0f;
    while (true) {
      if (timed) start = lu_cpu_now(errmes);
      const i32 need = std::max(NZB + 2, NR);
      if (static_cast<i64>(w.LA) - base - KK < need) grow(w, true, static_cast<i64>(base) + need + KK);
      const i32 lfact = w.LA - base - KK;
      const rt::one_based<float> a = w.A();
      const rt::one_based<i32> irn = w.IRN();
      ma50bg(NR, NC, NZB, w.JOB, &a[P], &irn[P], &w.KEEP[o.iptrd + J1], w.cntl5, w.icntl5, &w.IW[J1], iqb, NP, lfact,
             &a[base + 1 + KK], &irn[base + 1 + KK], &w.KEEP[o.iptrl + J1], &w.KEEP[o.iptru + J1], w.W.data(),
             &w.IW[w.M + 1], info5 + 1, rinfo5, mmdebg, debg.data(), hold, holdr, errmes);
      if (info5[1] != 11) break;
      const float c1 = lu_cpu_now(errmes);
      const bool trymore = !on(128);
      if (reusejob1 && !on(36)) {
        w.INFO[1] = -7;
        lu_terminal("\\\\n Since JOB=1, will redo LU from scratch rather than increasing MMNZ.\\\\n");
        return false;
      }
      grow(w, trymore, static_cast<i64>(hold[32]) + base + KK);
      ++numberreallocates;
      cpuforreallocates += lu_cpu_now(errmes) - c1;
    }
    if (timed) thiscpu = lu_cpu_now(errmes) - start;
    if (info5[1] >= 0) note(w, JB, J1, NR, KK, info5);
    return true;
  }

  void note(Ma48bWork& w, i32 JB, i32 J1, i32 NR, i32 KK, const i32* info5) {
    if (!record) return;
    const ma48_keep_offsets o(w.M, w.N);
    const i32 base = w.KEEP[o.iptro + w.N + 1] - 1;
    ma48mod::note_factor_block(*record, JB, J1, NR, KK, &w.KEEP[o.iptrl + J1], &w.KEEP[o.iptru + J1], &w.IW[w.M + 1],
                               info5 + 1, &w.IRN()[base + 1 + KK]);
  }

  void block_statistics(Ma48bWork&, i32 JB, i32 NR, i32 NZB, i32 MF, i32 numnzluhere) override {
    if (on(137)) {
      const float nr2 = static_cast<float>(NR) * static_cast<float>(NR);
      lu_terminal("MA48B. Number of nonzeros in LU decomp of block " + lu_num(JB) + " is " + lu_num(numnzluhere) + ".");
      lu_terminal("MA48B. Number of rows for block is " + lu_num(NR) + ". Number of full rows is " + lu_num(MF) + ".");
      lu_terminal("MA48B. Original block is " + rt::fmt_f(static_cast<float>(NZB) * 100.0f / nr2, 8, 2) +
                  "% full, LU is " + rt::fmt_f(static_cast<float>(numnzluhere) * 100.0f / nr2, 8, 2) + "% full.");
      if (ngma48b1.maxnzludiagblocknumber == JB && ngma48b1.maxnzludiag == numnzluhere) {
        lu_terminal("MA48B. New largest. [Block number " + lu_num(JB) + ", LuNz this block is " + lu_num(numnzluhere) +
                    ".]");
      }
    }
    if (!timed) return;
    const std::string type = "non-triangular      ";
    if (on(117)) {
      lu_terminal("MA48BG. Block " + lu_num(JB) + ", size " + lu_num(NR) + " (" + std::string(rt::trim(type)) +
                  "). CPU=" + rt::fmt_f(thiscpu, 12, 2) + " seconds");
    }
    if (on(127)) {
      if (thiscpu > slow[0].cpu) {
        slow[1] = slow[0];
        slow[0] = {thiscpu, JB, NR, type};
      } else if (thiscpu > slow[1].cpu) {
        slow[1] = {thiscpu, JB, NR, type};
      }
    }
  }

  void report_slowest() const {
    if (!on(127)) return;
    const char* heads[2] = {"Largest CPU is block ", "2nd largest CPU is block "};
    for (int k = 0; k < 2; ++k) {
      if (slow[k].cpu > 0.0f) {
        lu_terminal(heads[k] + lu_num(slow[k].number) + ", size " + lu_num(slow[k].size) + " (" +
                    std::string(rt::trim(slow[k].type)) + "). CPU=" + rt::fmt_f(slow[k].cpu, 12, 2) + " seconds");
      }
    }
  }
};

[[noreturn]] void stop(rt::text_ref errmes, const std::string& text) {
  errmes = text;
  lu_error_stop("MA48BG", std::string(errmes.view()), 15300);
}

}  // namespace

// ma48bg: ma48b on the step's nonzero arrays (see the file comment).
void ma48bg(i32 M, i32 N, i32 NE, i32& JOB, ngmnz::step_arrays arrays, i32* KEEP, const float* CNTL, const i32* ICNTL,
            float* W, i32* IW, i32* INFO, float& RINFO, i32 MMDEBG_LOC, const i32* DEBG_LOC, rt::text_ref ERRMES,
            ma48mod::kept_analysis* KEPT, std::optional<ma48mod::trial_takeover> TAKE) {
  kx_callinfo::callinfo_push("MA48BG");
  Ma48bgHooks h(arrays, MMDEBG_LOC, DEBG_LOC, ERRMES);
  h.kept = KEPT;
  h.reusejob1 = JOB == 81;
  if (h.reusejob1) JOB = 1;
  // The map is the step's: the analysis left it in their column array.
  const i32* const map = arrays.eqcol.data();
  Ma48bWork w(M, N, NE, JOB, factor_la(arrays), map, KEEP, CNTL, ICNTL, W, IW, INFO, RINFO);
  point_at_factor_arrays(w, arrays);
  w.hooks = &h;
  if (M < 1 || N < 1) stop(ERRMES, "E-Expect M and N > 0");
  if (NE < 1) stop(ERRMES, "E-Expect NE > 0");
  if (static_cast<i64>(w.LA) < 2 * static_cast<i64>(NE)) {
    lu_terminal("LA=" + lu_num(w.LA) + ", NE=" + lu_num(NE));
    stop(ERRMES, "E-Expect LA >= 2*NE");
  }
  if (JOB < 1 || JOB > 3) {
    lu_terminal("JOB=" + lu_num(JOB));
    stop(ERRMES, "E-Unexpected JOB");
  }
  // Permuted values that a trial left in the arrays in place of the
  // entries are for the factorisation handed its hand-over (its analysis
  // was told so): one handed none would factorise them as the entries.
  const bool values_permuted = arrays.contents.what == ngmnz::holds::trial_values;
  if (values_permuted && !TAKE) stop(ERRMES, "E-Trial values without their take-over (factorisation_takes_over)");
  // The traces of each block's factorisation have nothing to trace in a
  // block that the trial factorised.
  const bool take = TAKE && JOB == 1 && !h.reusejob1 && !h.on(20) && !h.on(114) && !h.on(117) && !h.on(127) &&
                    ma48mod::trial_factors_fit(*TAKE, arrays.contents, M, N, NE, w.LA, KEEP, CNTL, ICNTL,
                                               arrays.eqcoef.data());
  h.take_trial = take ? &*TAKE : nullptr;
  // A trial that left the permuted values in place of the entries: a
  // factorisation of its own starts from the entries.
  if (!take) ma48mod::put_entries_back(arrays.contents, rt::one_based<float>(&arrays.eqcoef(1)), map, NE);
  // Whatever the trial left is this call's from here (factors of its own,
  // or the trial's taken over).
  arrays.contents = {};
  // The factors of a kept analysis are recorded for the next pass's trial;
  // another job leaves factors of other pivots. Factors taken over that the
  // trial refactorised on the record keep that record.
  if (KEPT != nullptr && (JOB != 1 || h.reusejob1)) KEPT->values.factored.reset();
  ma48mod::factor_record made;
  bool record = KEPT != nullptr && JOB == 1 && !h.reusejob1 &&
                ma48mod::start_factor_record(*KEPT, M, N, KEEP, CNTL, made);
  if (record && take && ma48mod::keep_read_record(*TAKE, *KEPT)) record = false;
  h.record = record ? &made : nullptr;
  const Ma48bWork::Result result = w.run();
  if (KEPT != nullptr) {
    ma48mod::finish_factor_record(*KEPT, record ? &made : nullptr, result == Ma48bWork::Result::done && INFO[0] >= 0,
                                  N, NE, KEEP);
    // The room of the trial's values, for the next pass's trial.
    if (TAKE) ma48mod::give_room_back(*TAKE, *KEPT);
  }
  if (result == Ma48bWork::Result::done) h.report_slowest();
  kx_callinfo::callinfo_pop("MA48BG");
  kxbas1_variables::state.totalcpuforreallocatesma48 += h.cpuforreallocates;
  if (h.on(178) && h.numberreallocates > 0) {
    lu_terminal(" There were " + lu_num(h.numberreallocates) + " reallocations of MMNZ etc in MA48BG via routine NGSVRAMNZ.");
    lu_terminal("  CPU time for these reallocations was " + rt::fmt_f(h.cpuforreallocates, 12, 2) + " seconds.");
  }
}
