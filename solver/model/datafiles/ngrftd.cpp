// Statements of each pass (see ngrftd.h).
#include "solver/model/datafiles/ngrftd.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/har/classic_reads.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/dolevl.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/print/header_echo_off.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/print/column_output.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/psimmod1.h"

namespace pass_selection {
namespace {

using namespace nbngcom1;
// Works out which statements a pass runs and which coefficients it needs, by spreading marks from
// outputs to inputs. The marks live in the shared arrays doig and cscalc: prepare clears both and
// seeds the needed coefficients, then backward_sweep visits statements from last to first, so a
// statement sees the needs of those after it and adds its own. read_groups then widens the choice
// of reads. In the preliminary pass and the second post-simulation pass, forward_check settles
// writes and assertions afterwards, and the cycle repeats while it switches one on. Between sweeps
// cscalc only gains marks.
constexpr std::string_view kNgrftdRoutine = "NGRFTD";

[[noreturn]] void ngrftd_stop(rt::text_ref errmes, const std::string& message) {
  model_stops::stop(kNgrftdRoutine, errmes, message, termination::prog_err_id);
}

// One call's view of the pass and the marks that live across its sweeps.
struct selection {
  const ngrftd_args& a;
  rt::text_ref errmes;
  bool prelim = false, fstpas = false, ps1 = false, ps2 = false, ps3 = false;
  // Set by a selected random formula and kept for the rest of the call, so that random formulas
  // standing earlier are selected too.
  bool random_mark = false;
  std::vector<std::int32_t> start;  // start(ig): references before statement ig

  // The range test matters because references may hold codes such as -1 or -100, which count as
  // not needed.
  bool needed(std::int32_t c) const { return c >= 1 && c <= numcs && cscalc(c) == 'y'; }
  void need(std::int32_t c) {
    if (c >= 1 && c <= numcs) cscalc(c) = 'y';
  }
  static bool is_mapping(std::int32_t c) { return c >= 1 && c <= numcs && csmpdm(c) > 0 && csmpcd(c) > 0; }
  // References of all statements lie end to end in csrig, with k counted from 1. With 2, 3 and 1
  // references, start is 0, 2, 5, so the only reference of statement 3 is csrig(6).
  std::int32_t ref(std::int32_t ig, std::int32_t k) const { return csrig(start[ig] + k); }
  bool post_pass() const { return ps2 || ps3; }
  // Statements of the other post-simulation kind are left alone.
  bool right_kind(std::int32_t ig) const { return (igpostsim(ig) == 'y') == post_pass(); }
  bool extra(std::int32_t ig) const { return ig > a.numigo; }

  // Display and write share one rule: whether the statement is done, or
  // nothing is decided (-1) in the passes that select neither.
  int output_rule(std::int32_t ig, bool allowed_now, bool allowed_model, bool at_all_passes) const {
    // With -1 the caller leaves doig as it stands, so a write switched on by forward_check
    // survives the next sweep.
    if (prelim || ps1 || ps2) return -1;
    // A statement beyond numigo ignores the model-wide switch: with numigo 4, statement 5 needs
    // only allowed_now.
    const bool allowed = allowed_now && (extra(ig) || allowed_model);
    if (ps3) return allowed ? 1 : 0;
    return allowed && (fstpas || at_all_passes || (cplog1.cpdoac && !cplog1a.cpfstpasdoneaccrun)) ? 1 : 0;
  }

  void display(std::int32_t ig) {
    if (ncsrig(ig) != 1) ngrftd_stop(errmes, "E-Expect NCSRIG=1 for display");
    const int done = output_rule(ig, a.dods, a.dodso, a.dsalls);
    if (done < 0) return;
    doig(ig) = done ? 'y' : 'n';
    if (done) need(ref(ig, 1));
  }

  void write(std::int32_t ig) {
    const int done = output_rule(ig, a.dowr, a.dowro, a.wtalls);
    if (done < 0) return;
    doig(ig) = done ? 'y' : 'n';
    if (!done) return;
    const std::int32_t w = igtbn(ig);
    const char vltp = wrvltp(w);
    const bool table = wrtabletype(w) != 'n';
    if ((vltp == 'c' || vltp == 'T') && table) {
      std::int32_t off = 0;
      // Entries of successive table writes are packed together, so the offset sums the sizes of
      // the earlier ones. After tables of 3 and 2 entries, this one starts at entry 6.
      for (std::int32_t v = 1; v < w; ++v)
        if (wrtabletype(v) != 'n') off += numcvwritetable(v);
      for (std::int32_t k = 1; k <= numcvwritetable(w); ++k) need(cvwritetable(off + k));
    } else if (vltp == 'c') {
      need(ref(ig, 1));
    } else if (vltp == 'T') {
      ngrftd_stop(errmes, "E-Expect WRVLTP to be c or v");
    }
  }

  void read(std::int32_t ig) {
    const std::int32_t c = ref(ig, 1);
    const bool ordinary = igpostsim(ig) != 'y';
    bool done = false;
    // A mapping is read according to the pass alone; neither doalli nor a later need selects it
    // here.
    if (is_mapping(c)) {
      done = ordinary ? (fstpas || prelim) : (ps2 || ps3);
    } else {
      done = a.doalli || needed(c) || (ps1 && ordinary) || (ps3 && !ordinary) ||
             (prelim && ncsrig(ig) == 2 && ref(ig, 2) == -1);
    }
    if (done) doig(ig) = 'y';
    // Tests the flag rather than done, because read_groups may have set it after an earlier sweep
    // without marking the coefficient.
    if (doig(ig) == 'y') need(c);
  }

  void formula(std::int32_t ig, bool block_done) {
    const std::int32_t n = ncsrig(ig);
    const std::int32_t c = ref(ig, 1);
    const std::int32_t f = igtbn(ig);
    const bool ordinary = igpostsim(ig) != 'y';
    const bool random = fmhasrandom(f) == 'y';
    bool mark = false;
    // Negative codes stand where a formula has no coefficient on its left. -100 is an assertion,
    // and -101 and -102 follow whatever else in their block is selected.
    if (c == -1) {
      mark = ps2 || (prelim && (fvinc1::dopre || fstpas)) || (!prelim && fstpas && !fvinc1::dopre);
      if (mark && random) random_mark = true;
    } else if (c == -100) {
      mark = !prelim && !ps2 && a.doas && (extra(ig) || a.doaso);
    } else if (c == -101 || c == -102) {
      mark = block_done;
    } else if (c < 1) {
      ngrftd_stop(errmes, "E-Unexpected CSNO here: " + std::to_string(c));
    } else if (!is_mapping(c)) {
      mark = a.doalli || needed(c);
      if (needed(c) && random) random_mark = true;
    } else {
      mark = ordinary ? (fstpas || prelim) : (ps2 || ps3);
    }
    // Since the sweep runs backwards, random_mark here comes from a later formula or an earlier
    // sweep. Running the earlier random formulas as well, even if their results are not needed,
    // keeps them ahead of the one that is.
    if (random && random_mark && (ordinary ? (fstpas || prelim) : ps2)) mark = true;
    const char ras = fmhasras(f);
    if (ras == 'y' || ras == 'Y') {
      if (n != 7 && n != 8) {
        kx_output::kx_to_out_1('t', 0, "  [NCSIV=" + std::to_string(n) + "]");
        ngrftd_stop(errmes, "E-Unexpected NCSIV for RAS formula");
      }
      // Three consecutive references are tested, ending at the last for 'y' and one before it for
      // 'Y'. With n = 8 these are 6, 7, 8 or 5, 6, 7.
      const std::int32_t top = ras == 'y' ? n : n - 1;
      for (std::int32_t k = top - 2; k <= top; ++k)
        if (needed(ref(ig, k))) mark = true;
    }
    const bool done = mark || (ps3 && !ordinary && c > 0) || (ps1 && ordinary && c >= 1 && c <= a.numucs);
    if (done) {
      doig(ig) = 'y';
      // Starts at 2 because reference 1 is the left side, marked below. In post-simulation passes
      // a reference of zero or less is skipped.
      for (std::int32_t k = 2; k <= n; ++k) {
        const std::int32_t e = ref(ig, k);
        if (e > 0) {
          need(e);
        } else if (!post_pass()) {
          ngrftd_stop(errmes, "E-Expect CSRIG positive except on PostSimPass3 or 2");
        }
      }
    }
    if (doig(ig) == 'y' && c > 0) need(c);
  }

  void statement(std::int32_t ig, std::int32_t block_first, bool in_loop, bool& block_done) {
    if (!right_kind(ig)) return;
    const std::string_view kind = igtp(ig).view();
    const std::int32_t n = ncsrig(ig);
    if (kind == "ds") {
      display(ig);
    } else if (kind == "wr") {
      write(ig);
    } else if (kind == "zd") {
      if (n > 1) ngrftd_stop(errmes, "E-NCSIV/zd problem");
      if (n == 1) need(ref(ig, 1));
    } else if (kind == "st") {
      // Flags the loop's first statement, not the set itself. When the sweep reaches that
      // statement block_done becomes true, and the next repetition selects the loop end.
      if (in_loop) doig(block_first) = 'y';
      if ((prelim && igpostsim(ig) != 'y') || (ps2 && igpostsim(ig) == 'y'))
        for (std::int32_t k = 1; k <= n; ++k) need(ref(ig, k));
    } else if (kind == "rd") {
      read(ig);
    } else if (kind == "fm") {
      formula(ig, block_done);
    }
    if (doig(ig) == 'y') block_done = true;
    // Begin and end must be selected together, so either one is switched on as soon as anything in
    // the block is.
    if (kind == "lp" && (doig(ig) == 'y' || block_done)) {
      doig(ig) = 'y';
      block_done = true;
    }
  }

  void backward_sweep() {
    std::int32_t ig = numig;
    while (ig >= 1) {
      std::int32_t first = ig;
      if (igtp(ig) == "lp") {
        const tploopig& rec = loopigarray(igtbn(ig));
        // Coming from the end, the outermost loop is met first, so a nest of loops is handled as
        // one block.
        if (rec.beginendtype == lpigend) first = rec.matchingigno;
      }
      const bool in_loop = first < ig;
      bool block_done = false;
      // A statement in a loop can need a result formed further down, and block_done may turn true
      // only near the top, so the block is swept once per statement it holds. A loop over
      // statements 2 to 4 gets three sweeps; a lone statement gets one.
      for (std::int32_t rep = 0; rep <= ig - first; ++rep)
        for (std::int32_t s = ig; s >= first; --s) statement(s, first, in_loop, block_done);
      ig = first - 1;
    }
  }

  void read_groups() {
    if (!fstpas && !prelim) return;
    for (std::int32_t ig = numig; ig >= 1; --ig) {
      if (igtp(ig) != "rd" || ncsrig(ig) != 2 || doig(ig) != 'y') continue;
      const std::int32_t group = ref(ig, 2);
      // The preliminary pass takes the whole group, the first pass only the reads before the
      // selected one. If the second of three is needed, the third stays off in the first pass.
      const std::int32_t last = prelim ? numig : ig - 1;
      for (std::int32_t j = 1; j <= last; ++j)
        if (igtp(j) == "rd" && ncsrig(j) == 2 && ref(j, 2) == group) doig(j) = 'y';
    }
  }

  // Writes and assertions whose coefficients all turned out needed; true
  // when one was switched on.
  bool forward_check() {
    bool switched_on = false;
    auto set = [&](std::int32_t ig, bool on) {
      // Only a change from 'n' to 'y' asks for another sweep; switching off does not.
      if (on && doig(ig) == 'n') switched_on = true;
      doig(ig) = on ? 'y' : 'n';
    };
    for (std::int32_t ig = 1; ig <= numig; ++ig) {
      const std::int32_t n = ncsrig(ig);
      if (igtp(ig) == "wr") {
        if (!right_kind(ig) || !a.dowr) {
          set(ig, false);
        } else if (n >= 1 && ref(ig, 1) > 0) {
          set(ig, needed(ref(ig, 1)));
        }
      } else if (igtp(ig) == "fm" && n >= 1 && ref(ig, 1) == -100) {
        if (!right_kind(ig) || ngbas1::doasch == 'n') {
          set(ig, false);
          continue;
        }
        bool all = true;
        for (std::int32_t k = 2; k <= n; ++k) {
          const std::int32_t e = ref(ig, k);
          // The preliminary pass requires every coefficient of the assertion to be needed: with c1
          // needed and c2 not, an assertion over both stays off. Otherwise only post-simulation
          // coefficients are tested, and an assertion without any is switched on.
          if (prelim) {
            all = all && needed(e);
          } else if (e > 0 && e <= numcs && cspostsim(e) == 'y') {
            all = all && needed(e);
          }
        }
        set(ig, all);
      }
    }
    return switched_on;
  }

  void prepare() {
    for (std::int32_t ig = 1; ig <= numig; ++ig) doig(ig) = 'n';
    for (std::int32_t c = 1; c <= numcs; ++c) cscalc(c) = 'n';
    // Must follow the clearing loops, which would wipe the marks read from the file.
    if (fstpas && a.inrtst != 'n' && numcs > 0) {
      rt::ftext<80> lname;
      getcvc(a.axtun, "CSRC", rt::text_array_view(&cscalc(1), 1, numcs), numcs, 1, numcs, 1, lname, errmes);
    }
    for (std::int32_t c = 1; c <= numcs; ++c) {
      if (!is_mapping(c) || csmptp(c).view()[1] != 'p') continue;
      if (cspostsim(c) == 'y' ? post_pass() : (fstpas || prelim)) need(c);
    }
    if (a.alluc1 || a.alluc2) {
      // With numucs 2 of 3 coefficients, only the first two are considered unless slcasc widens
      // the range to all three. When alluc1 is set, post-simulation coefficients are left out,
      // even if alluc2 is set too.
      const std::int32_t top = a.slcasc ? numcs : std::min(a.numucs, numcs);
      for (std::int32_t c = 1; c <= top; ++c)
        if (!csow(c) && (!a.alluc1 || cspostsim(c) == 'n')) need(c);
    }
    if (fstpas && (dolevl.dolev || ngbas1::homotypetocheck != ' ')) {
      for (std::int32_t v = 1; v <= numvc; ++v)
        if (vclev(v) > 0) need(vclev(v));
    }
    if (!prelim && !ps1 && !ps2 && !ps3) {
      if (a.pgdsim)
        for (std::int32_t c = 1; c <= numcs; ++c)
          if (csnud(c) == 'y') need(c);
      if (a.doeq) {
        std::int32_t off = 0;
        for (std::int32_t v = 1; v <= numvc; ++v) {
          if (smnd(v) == 'y')
            for (std::int32_t k = 1; k <= ncsmvc(v); ++k) need(csmvc(off + k));
          // Advances for skipped variables too, since their entries still take up room in csmvc.
          off += ncsmvc(v);
        }
      }
    }
  }
};

}  // namespace

void ngrftd(const ngrftd_args& a, rt::text_ref errmes) {
  kx_callinfo::scope ci(kNgrftdRoutine);
  model_reads::echo_off echo(errmes);
  selection s{a, errmes};
  s.prelim = fvinc1::prelim;
  // May be true together with prelim or a post-simulation flag, so the rules above test those
  // separately.
  s.fstpas = a.kstep == 1 && a.kmstsl == 1 && a.ksint == 1;
  s.ps1 = psimmod1::postsimpass1;
  s.ps2 = psimmod1::postsimpass2;
  s.ps3 = psimmod1::postsimpass3;
  if (s.prelim && a.doalli) ngrftd_stop(errmes, "E-PRELIM/DOALLI problem");
  s.start.assign(static_cast<std::size_t>(numig) + 1, 0);
  // Must be complete before the first sweep, as every ref call reads it.
  for (std::int32_t ig = 2; ig <= numig; ++ig) s.start[ig] = s.start[ig - 1] + ncsrig(ig - 1);

  s.prepare();
  // In other passes forward_check must not run, because it would overwrite the write and assertion
  // flags the sweep has just decided.
  const bool repeat = s.prelim || s.ps2;
  do {
    s.backward_sweep();
    s.read_groups();
  } while (repeat && s.forward_check());

  if (ngdebg::debg(176) != 0) {
    kx_output::kx_to_out_1('t', 0, "DOIG values at end of NGRFTD:");
    if (numig > 0) kxtoac('t', 0, numig, rt::text_array_view(&doig(1), 1, numig), 1, numig, errmes);
  }
}

}  // namespace pass_selection
