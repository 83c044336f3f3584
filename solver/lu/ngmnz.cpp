// The nonzero arrays of the left-hand side: first allocation with a margin,
// enlargement by remapping the arrays' pages, shrinking the column array
// through a scratch file, per-thread arrays.
#include "solver/lu/ngmnz.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/manref/kxmanref.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/base/ngdebg.h"
#include "solver/runctl/arith_problems.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"
#include "solver/runstate/ngrun1.h"

namespace ngmnz {

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;
namespace ap = alloc_protocol;

constexpr i64 kMaxInt = std::numeric_limits<i32>::max();

[[noreturn]] void ngmnz_stop(std::string_view routine, std::string_view message, i32 code) {
  termination::fatal_stop(routine, message, code);
}

std::string ngmnz_num(i64 v) { return rt::fmt_i(v, 0); }

bool debug_on(int k) { return ngdebg::debg.allocated() && k <= ngdebg::debg.size() && ngdebg::debg(k) != 0; }

// What "MA48 compress" was before the storage policy turned compression
// on ("no " or "few"), for reset().
rt::ftext<3> setting_before_switch{"no "};

// The storage policy's switch: compression on within the analysis, and on
// record as the policy's (the rule of docs/layers/sparse-lu.md, "Compressions
// that cannot thrash", applies only then).
void switch_compression_on(kxbas1_variables::State& kv) {
  setting_before_switch = kv.compressma48a;
  kv.compressma48a = "yes";
  compression_switched_on = true;
}

void set_capacities() {
  mmnz = static_cast<i32>(eqrow.size());
  mmnz1 = static_cast<i32>(eqcoef.size());
  mmnz2 = static_cast<i32>(eqcol.size());
  mmnz48 = std::min(mmnz, mmnz1);
  minmmnz = std::min(mmnz48, mmnz2);
}

// Allocates the three arrays in the order eqrow, eqcol, eqcoef; on a
// failure frees those that were allocated and returns false.
bool try_three(i32 r, i32 c1, i32 c2) {
  if (ap::try_allocate(eqrow, r) && ap::try_allocate(eqcol, c2) && ap::try_allocate(eqcoef, c1)) return true;
  if (eqrow.allocated()) eqrow.deallocate();
  if (eqcol.allocated()) eqcol.deallocate();
  if (eqcoef.allocated()) eqcoef.deallocate();
  return false;
}

// The scratch file of the column array's shrink; `routine` names the
// caller in a failure.
struct ngmnz_scratch {
  i32 unit = 0;
  void open(std::string_view routine, rt::text_ref errmes) {
    kxuni2("new", unit, "", errmes);
    bool ok = false;
    opflpn(unit, kxbas1_variables::state.ngmnzworkfile.trimmed(), "new", "unformatted", ok, errmes);
    if (!ok) {
      errmes = "E-Unable to open work file";
      termination::fatal_stop(routine, errmes.view(), termination::kError);
    }
  }
  void close(rt::text_ref errmes) {
    clseq(unit, "delete", errmes);
    kxunit("end", unit, errmes);
  }
};

}  // namespace

void reset() {
  eqrow.deallocate();
  eqcoef.deallocate();
  eqcol.deallocate();
  eqnz = mmnz = mmnz1 = mmnz2 = mmnz48 = minmmnz = 0;
  contents = {};
  numnwalnz = numtry1fails = numtry2fails = numtry3fails = 0;
  // The policy's switch is undone with the counts that made it: a
  // compression left on after its record is gone would read as the Command
  // file's, and the next analysis would compress without the rule's growth.
  if (compression_switched_on) kxbas1_variables::state.compressma48a = setting_before_switch;
  compression_switched_on = false;
  setting_before_switch = "no ";
  for (auto& t : threads) t = thread_arrays{};
}

void allmnz2(std::string_view action, i32 n1, i32 n2, i32 n3, rt::text_ref errmes) {
  constexpr std::string_view routine = "ALLMNZ2";
  const ap::action act = ap::parse_action(action);
  if (act != ap::action::p && act != ap::action::d && act != ap::action::e) {
    ngmnz_stop(routine, "E-Unexpected ACTION", termination::kInternalError);
  }
  if (act == ap::action::d || act == ap::action::e) {
    ap::free_or_stop(routine, eqrow, errmes);
    ap::free_or_stop(routine, eqcol, errmes);
    ap::free_or_stop(routine, eqcoef, errmes);
  }
  if (n2 < n1) ngmnz_stop(routine, "E-MMNZ/MMNZ1 problem", termination::kInternalError);
  if (act == ap::action::p && (eqrow.allocated() || eqcol.allocated() || eqcoef.allocated())) {
    ap::allocation_failed(routine, errmes);
  }
  const float mult[3] = {1.2f, 1.1f, 1.05f};
  bool done = false;
  if (act == ap::action::e) {
    for (int k = 1; k <= 3 && !done; ++k) {
      float f = mult[k - 1];
      kxbas1_variables::state.intarithproblem = false;
      const i32 r = kxrintop('*', f, n1, errmes);
      const i32 c1 = kxrintop('*', f, n2, errmes);
      const i32 c2 = kxrintop('*', f, n3, errmes);
      if (kxbas1_variables::state.intarithproblem) continue;
      if (try_three(r, c1, c2)) {
        eqrow.deallocate();
        eqcol.deallocate();
        eqcoef.deallocate();
        f = (f + 1.0f) / 2.0f;
        const auto size = [f](i32 n) { return static_cast<i32>(std::trunc(f * static_cast<float>(n))); };
        if (!try_three(size(n1), size(n2), size(n3))) {
          kx_output::kx_to_out_1('t', 0, R"(\\n ** Reallocation failed.)");
          ap::allocation_failed(routine, errmes);
        }
        done = true;
      } else {
        kx_output::kx_to_out_3('t', 0, "(ALLMNZ2 - TRY ", ngmnz_num(k), " did not work)");
      }
    }
  }
  if (!done && !try_three(n1, n2, n3)) ap::allocation_failed(routine, errmes);
  eqcoef.fill(kFreshMarker);
  set_capacities();
  contents = {};
}

void allmnz(std::string_view action, i32 n1, i32 n2, rt::text_ref errmes) { allmnz2(action, n1, n2, n2, errmes); }

namespace {

// How ngsvramnz grows the arrays, and how the growth after a compression
// that freed little differs from it.
struct growth {
  // Grow by at least a tenth of the file (kGrowthShareAfterCompression):
  // every try is at least that, and only a step short of room falls back
  // to the minimum when that cannot be had.
  bool after_compression = false;
  // The same by a sixteenth (kLeastGrowthShare) where the rate asks for no
  // margin ("slow", or `trymore` false): a factorisation short of room
  // column after column.
  bool share_without_margin = false;
  // No switch to compression (it is running), and memory that cannot be
  // had is no stop but reallocnotdone.
  bool may_refuse = false;
};

void enlarge(std::string_view caller, std::string_view dowhich, bool trymore, i32 newminvalue, growth how,
             bool& reallocnotdone, rt::text_ref errmes) {
  const bool may_refuse = how.may_refuse;
  constexpr std::string_view routine = "NGSVRAMNZ ";
  auto& kv = kxbas1_variables::state;
  reallocnotdone = false;
  const std::string_view dw = rt::trim(dowhich);
  const bool all3 = dw == "3";
  if (!all3 && dw != "fr")
    ngmnz_stop(routine, "E-Unexpected DOWHICH: " + std::string(dowhich), termination::kInternalError);
  if (newminvalue <= 0) {
    kx_output::kx_to_out_2('t', 0, " NewMinValue=", ngmnz_num(newminvalue));
    ngmnz_stop(routine, "E-Negative NewMinValue", termination::kInternalError);
  }
  const i32 testval = all3 ? std::min({mmnz, mmnz1, mmnz2}) : std::min(mmnz, mmnz1);
  if (newminvalue <= testval) {
    kx_output::kx_to_out_4('t', 0, " NewMinValue=", ngmnz_num(newminvalue), ", TestVal=", ngmnz_num(testval));
    ngmnz_stop(routine, "E-NewMinValue not bigger than TESTVAL", termination::kInternalError);
  }
  const bool from_ma48ag = rt::trim(caller) == "ma48ag";

  // Enough enlargements (or failed tries) already: compress instead.
  if (!may_refuse && !debug_on(138) && from_ma48ag && !rt::text_equal(kv.compressma48a.view(), "yes")) {
    std::string_view reason;
    if (numtry1fails + numtry2fails >= 3) {
      reason = "Looks like cannot increase MMNZ etc much more";
    } else if (numnwalnz >= 4) {
      reason = "Have increased MMNZ etc a few times before";
    }
    if (!reason.empty()) {
      switch_compression_on(kv);
      kx_output::kx_to_out_5('t', 0, R"(\\n %%INFORMATION. )", reason,
                             R"(. So, \\n     instead of increasing MMNZ etc,\\n )",
                             "   are turning on compression within MA48AG and",
                             R"(\\n     continuing with the same MMNZ etc values.)");
      reallocnotdone = true;
      return;
    }
  }

  // Near the integer limit the rate is lowered.
  const std::string maxtext = std::to_string(kMaxInt);
  const i64 maxint = std::stoll(maxtext);
  const float limit = 0.98f * static_cast<float>(maxint);
  std::string rate(rt::trim(kv.increasemmnzratema48.view()));
  std::string newrate;
  if (1.2f * static_cast<float>(newminvalue) > limit && rate != "slow") {
    newrate = "slow";
  } else if (1.3f * static_cast<float>(newminvalue) > limit && (rate == "fast" || rate == "veryfast")) {
    newrate = "medium";
  }
  if (!newrate.empty()) {
    rate = newrate;
    kv.increasemmnzratema48 = rate;
    kx_output::kx_to_out_3('t', 0, R"(\\n Are setting INCREASE_MMNZ \\n  to ")" + rate + R"(" since new minimum value )",
                           ngmnz_num(newminvalue) + R"( for MMNZ\\n   is close to the largest value )",
                           ngmnz_num(maxint) + " allowed.");
    kxmanref::manreftt("kxd5.5.2.2", "[See section 5.2.2 of KXD-5.]", errmes);
  }

  // Multipliers of the tries.
  std::vector<float> mult;
  if (!trymore || rate == "slow") {
    mult = {1.0f};
  } else if (rate == "medium") {
    mult = {1.2f, 1.1f, 1.05f, 1.0f};
  } else if (rate == "fast") {
    mult = {1.3f, 1.2f, 1.1f, 1.0f};
  } else if (rate == "veryfast") {
    mult = {1.5f, 1.35f, 1.15f, 1.0f};
  } else {
    ngmnz_stop(routine, "E-Unexpected value of IncreaseMMNZRateMA48: " + std::string(kv.increasemmnzratema48.view()),
         termination::kInternalError);
  }
  const auto times = [newminvalue](float m) {
    return static_cast<i64>(std::trunc(static_cast<float>(newminvalue) * m));
  };
  // The least size a try asks for: the minimum, or after a compression
  // that freed little the file and a tenth of it (the factorisation
  // without a margin: a sixteenth), within the integer limit, so that such
  // compressions stay a few at every rate.
  const i64 share =
      std::max<i64>(1, testval / (how.after_compression ? kGrowthShareAfterCompression : kLeastGrowthShare));
  const bool by_share = how.after_compression || (how.share_without_margin && mult.size() == 1);
  const i64 least = by_share ? std::max<i64>(newminvalue, std::min(testval + share, kMaxInt)) : i64{newminvalue};
  i64 maxtry = least;
  if (mult.size() > 1) maxtry = std::max<i64>(std::min(times(mult[0]), kMaxInt), least);

  // The arrays that are too small; the others stay as they are.
  const i64 orig_coef = eqcoef.size(), orig_row = eqrow.size(), orig_col = eqcol.size();
  const bool do_coef = orig_coef < maxtry;
  const bool do_row = orig_row < maxtry;
  const bool do_col = all3 && orig_col < maxtry;

  // The arrays are resized in place: their pages are remapped, so the
  // contents stay and the old and the new block are never held together.
  // The echo of file openings ends switched on, as after the opening of a
  // work file.
  kxsefo(true, errmes);
  const auto resize_all = [&](i64 size) {
    const i64 s = std::min(size, kMaxInt);
    bool ok = true;
    if (do_coef) ok = ap::try_resize_keep(eqcoef, std::max(s, orig_coef));
    if (ok && do_row) ok = ap::try_resize_keep(eqrow, std::max(s, orig_row));
    if (ok && do_col) ok = ap::try_resize_keep(eqcol, std::max(s, orig_col));
    return ok;
  };
  // Back to the extents before the enlargement after a failed try: the
  // pages only shrink, so this is no new request for memory.
  const auto restore_all = [&]() {
    try {
      if (do_coef) eqcoef.resize_keep(orig_coef);
      if (do_row) eqrow.resize_keep(orig_row);
      if (do_col) eqcol.resize_keep(orig_col);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  };

  i64 minfail = kMaxInt + 1;
  bool restarted = false;
  bool done = false;
  std::size_t ntries = mult.size();
  for (std::size_t t = 1; t <= ntries && !done; ++t) {
    const bool last = t == ntries;
    const i64 tryvalue = last ? least : std::max(times(mult[t - 1]), least);
    if (!last && tryvalue > kMaxInt) continue;
    if (tryvalue <= 0 || tryvalue < newminvalue) {
      kx_output::kx_to_out_5('t', 0, "NewMinValue=", ngmnz_num(newminvalue), " but TryValue=", ngmnz_num(tryvalue),
                             ".");
      ngmnz_stop(routine, "E-Bad TryValue", termination::kInternalError);
    }
    if (t == 1 && !restarted) minfail = tryvalue + 1;
    if (!last && tryvalue >= minfail) continue;
    if (resize_all(tryvalue)) {
      if (!last) {
        // The memory is there at the probed size; keep a smaller margin
        // (the arrays shrink to it).
        float m = mult[t - 1];
        if (rate == "medium") {
          m = (m + 1.0f) / 2.0f;
        } else if (rate == "fast") {
          m = (5.0f * m + 1.0f) / 6.0f;
        }
        if (!resize_all(std::max(times(m), least))) {
          kx_output::kx_to_out_1('t', 0, R"(\\n ** Reallocation failed.)");
          ap::allocation_failed(routine, errmes);
        }
      }
      ++numnwalnz;
      done = true;
      break;
    }
    if (!restore_all()) ap::allocation_failed(routine, errmes);
    if (last) break;
    if (t == ntries - 1 && tryvalue > least) {
      kx_output::kx_to_out_3('t', 0, " [Trying ", ngmnz_num(tryvalue), " failed. Trying smaller values.]");
      minfail = tryvalue;
      const float m = mult[t - 1];
      mult = {(2.0f * m + 1.0f) / 3.0f, (m + 2.0f) / 3.0f, 1.0f};
      ntries = 3;
      restarted = true;
      t = 0;  // the loop goes on with try 1
      continue;
    }
    kx_output::kx_to_out_3('t', 0, "(NGSVRAMNZ - TRY ", ngmnz_num(static_cast<i64>(t)), " did not work)");
    if (t == 1) ++numtry1fails;
    if (t == 2) ++numtry2fails;
    if (t == 3) ++numtry3fails;
    minfail = tryvalue;
  }
  // A step short of room takes the minimum when its share cannot be had.
  if (!done && !may_refuse && least > newminvalue) {
    if (resize_all(newminvalue)) {
      ++numnwalnz;
      done = true;
    } else if (!restore_all()) {
      ap::allocation_failed(routine, errmes);
    }
  }
  if (!done && may_refuse) {
    kx_output::kx_to_out_1('t', 0, R"(\\n [Could not increase MMNZ etc after a compression; continuing with the same values.])");
    reallocnotdone = true;
  } else if (!done) {
    if (!debug_on(134) && from_ma48ag && !rt::text_equal(kv.compressma48a.view(), "yes")) {
      switch_compression_on(kv);
      kx_output::kx_to_out_1('t', 0, R"(\\n %%INFORMATION. Could not increase MMNZ etc because)");
      kx_output::kx_to_out_1('t', 0, R"(     of insufficient memory.\\n )");
      kx_output::kx_to_out_1('t', 0, R"(  Instead turning on compression within MA48AG and\\n )");
      kx_output::kx_to_out_1('t', 0, "     continuing with the same MMNZ etc values.");
      reallocnotdone = true;
    } else {
      ap::allocation_failed(routine, errmes);
    }
  }

  // The added part of the values is marked; the added indexes are zero.
  if (do_coef) std::fill(eqcoef.data() + orig_coef, eqcoef.data() + eqcoef.size(), kEnlargedMarker);
  set_capacities();
}

}  // namespace

void ngsvramnz(std::string_view caller, std::string_view dowhich, bool trymore, i32 newminvalue,
               bool& reallocnotdone, rt::text_ref errmes) {
  enlarge(caller, dowhich, trymore, newminvalue, {}, reallocnotdone, errmes);
}

void ngsvramnz_for_factors(std::string_view caller, std::string_view dowhich, bool trymore, i32 newminvalue,
                           bool& reallocnotdone, rt::text_ref errmes) {
  enlarge(caller, dowhich, trymore, newminvalue, {.share_without_margin = true}, reallocnotdone, errmes);
}

void ngsvramnz_after_compression(std::string_view caller, bool trymore, i32 newminvalue, bool step_has_room,
                                 bool& reallocnotdone, rt::text_ref errmes) {
  enlarge(caller, "3", trymore, newminvalue, {.after_compression = true, .may_refuse = step_has_room},
          reallocnotdone, errmes);
}

void ngsvraeqcol(i32 newvalue, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGSVRAEQCOL ";
  const i32 old = static_cast<i32>(eqcol.size());
  if (old < newvalue) ngmnz_stop(routine, "E-NewValue,DimOrig problem", termination::kInternalError);
  // The work file is opened and given back as ever (its opening is echoed,
  // and a file that cannot be made stops the run as before), but the entries
  // no longer pass through it: the array's pages past the new extent are
  // given back and the first `newvalue` stay where they are.
  ngmnz_scratch file;
  file.open(routine, errmes);
  kx_output::kx_to_out_5('t', 0, "  [NGSVRAEQCOL. Reallocating MMNZ2 from ", ngmnz_num(old), " down to ",
                         ngmnz_num(newvalue), ".]");
  if (!ap::try_resize_keep(eqcol, newvalue)) ap::allocation_failed(routine, errmes);
  set_capacities();
  file.close(errmes);
}

void all1eqnzth(std::string_view action, i32 threadnum, i32 newsize, rt::text_ref errmes) {
  constexpr std::string_view routine = "ALL1EQNZTH";
  if (threadnum > 4) ngmnz_stop(routine, "E-Unexpected ThreadNum", termination::kInternalError);
  if (threadnum <= 0) return;
  thread_arrays& t = threads[threadnum];
  const ap::action act = ap::parse_action(action);
  if (act == ap::action::p) {
    ap::allocate_or_stop(routine, t.eqcoef, newsize, errmes);
    ap::allocate_or_stop(routine, t.eqrow, newsize, errmes);
    ap::allocate_or_stop(routine, t.eqcol, newsize, errmes);
    t.mmnz = newsize;
    t.eqnz = 0;
  } else if (act == ap::action::d) {
    const i32 keep = std::max(t.eqnz, 0);
    std::vector<float> c;
    std::vector<i32> r, k;
    try {
      c.assign(t.eqcoef.data(), t.eqcoef.data() + std::min<i64>(keep, t.eqcoef.size()));
      r.assign(t.eqrow.data(), t.eqrow.data() + std::min<i64>(keep, t.eqrow.size()));
      k.assign(t.eqcol.data(), t.eqcol.data() + std::min<i64>(keep, t.eqcol.size()));
    } catch (const std::bad_alloc&) {
      ap::allocation_failed(routine, errmes);
    }
    ap::free_or_stop(routine, t.eqcoef, errmes);
    ap::free_or_stop(routine, t.eqrow, errmes);
    ap::free_or_stop(routine, t.eqcol, errmes);
    ap::allocate_or_stop(routine, t.eqcoef, newsize, errmes);
    ap::allocate_or_stop(routine, t.eqrow, newsize, errmes);
    ap::allocate_or_stop(routine, t.eqcol, newsize, errmes);
    t.mmnz = newsize;
    std::copy_n(c.begin(), std::min<i64>(static_cast<i64>(c.size()), newsize), t.eqcoef.data());
    std::copy_n(r.begin(), std::min<i64>(static_cast<i64>(r.size()), newsize), t.eqrow.data());
    std::copy_n(k.begin(), std::min<i64>(static_cast<i64>(k.size()), newsize), t.eqcol.data());
  } else {
    ngmnz_stop(routine, "E-Unexpected ACTION: " + std::string(action), termination::kInternalError);
  }
}

void dall1eqnzth(i32 threadnum, rt::text_ref errmes) {
  constexpr std::string_view routine = "DALL1EQNZTH";
  if (threadnum > 4) ngmnz_stop(routine, "E-Unexpected ThreadNum", termination::kInternalError);
  if (threadnum <= 0) return;
  thread_arrays& t = threads[threadnum];
  ap::free_or_stop(routine, t.eqcoef, errmes);
  ap::free_or_stop(routine, t.eqrow, errmes);
  ap::free_or_stop(routine, t.eqcol, errmes);
  t.mmnz = 0;
}

void alleqnzth(i32 newsize, rt::text_ref errmes) {
  for (i32 t = 1; t <= ngrun1::numthreadsforsm - 1; ++t) all1eqnzth("p", t, newsize, errmes);
}

void dalleqnzth(rt::text_ref errmes) {
  for (i32 t = 1; t <= ngrun1::numthreadsforsm - 1; ++t) dall1eqnzth(t, errmes);
}

}  // namespace ngmnz
