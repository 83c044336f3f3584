/*
 * Times single actions and reports the longest ones. ngicpu1act puts a clock reading into the
 * caller's variable; ngcpu1act, called with the same kind, reads the same clock, stores the
 * difference in the tables of nbngcom1 and echoes it. Formulas, backsolves and updates have one
 * time per table entry, while submatrices share a small table that keeps the largest times. The
 * report marks the times it has taken by turning them negative, so it belongs after the last
 * timing of its kind.
 */
#include "solver/model/action_timing.h"

#include <string>
#include <utility>
#include <vector>

#include "solver/base/conversions.h"
#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/numfmt.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/runstate/ngrun1.h"

namespace {

namespace t = nbngcom1;

constexpr char kQuote = '"';

// The kind's thread count, or 0 for a kind that is not one of the four.
std::int32_t threads_of(std::string_view acttp) {
  if (acttp == "fm") return ngrun1::numthreadsforfm;
  if (acttp == "sm") return ngrun1::numthreadsforsm;
  if (acttp == "bs") return ngrun1::numthreadsforbs;
  if (acttp == "ud") return ngrun1::numthreadsforud;
  return 0;
}

// Checks the kind and tells whether it runs in parallel.
bool parallel_kind(std::string_view routine, std::string_view acttp, rt::text_ref errmes) {
  const std::int32_t n = threads_of(acttp);
  // A thread count of 0 also ends here, so the counts in ngrun1 must be at least 1 before the
  // first action is timed.
  if (n == 0) model_stops::stop(routine, errmes, "E-Unexpected ACTTP: " + std::string(acttp), termination::prog_err_id);
  return n > 1;
}

// Start and end of an action must be read with the same `parallel`, or the difference would mix
// two clocks.
double clock_now(bool parallel, rt::text_ref errmes) {
  if (parallel) return kxwalltime();
  double x = 0.0;
  kxcpud(x, errmes);
  return x;
}

// An empty name counts as one blank.
std::string shown_name(std::string_view s) {
  const std::string_view v = rt::trim(s);
  return v.empty() ? std::string(" ") : std::string(v);
}

std::string quoted_name(std::string_view s) { return kQuote + shown_name(s) + kQuote; }

// " [CPU 0.0123 sec. <action>.]"
void echo_line(bool parallel, float seconds, std::string_view action, rt::text_ref errmes) {
  rt::ftext<20> cpustring;
  ngcpu1actcpustring(seconds, cpustring.ref(), errmes);
  kx_output::kx_to_out_1('t', 0,
                         std::string(parallel ? " [Elapsed " : " [CPU ") + std::string(cpustring.trimmed()) +
                             " sec. " + std::string(rt::trim(action)) + ".]");
}

// Keeps the largest submatrix times. `minsmtopcpupos` is the position written next and
// `minsmtopcputime` the time now held there, 0 while that position is still unused. The caller
// passes only times above that minimum.
void record_submatrix(float time, std::int32_t vcno, std::int32_t eqno, rt::text_ref errmes) {
  auto& top = t::smtopcpuinfo;
  if (t::minsmtopcpupos == 0) {
    // Position 0 means that the table has not been started, and then no minimum can have been set.
    if (t::minsmtopcputime != 0.0f)
      model_stops::stop("NGCPU1Act", errmes, "E-Expect MinSMTopCPUTime zero", termination::prog_err_id);
    top(1) = {vcno, eqno, time};
    t::minsmtopcputime = 0.0f;
    t::minsmtopcpupos = 2;
    return;
  }
  top(t::minsmtopcpupos) = {vcno, eqno, time};
  // Of equal minima the lowest position is the next one replaced.
  std::int32_t pos = 1;
  // Unused entries hold time 0 and so are found first, which fills the table in order. With 1.0 at
  // 1 and 3.0 just written to 2, the scan stops at position 3 with minimum 0. Once the table is
  // full it finds the smallest time kept.
  for (std::int32_t k = 2; k <= t::numsmcpuinfo; ++k)
    if (top(k).cputime < top(pos).cputime) pos = k;
  t::minsmtopcputime = top(pos).cputime;
  t::minsmtopcpupos = pos;
}

// Picks up to ten positive times, largest first, then prints one line for each. The stored times
// stay negative afterwards, so a second report of the same kind would list only those left over:
// with 12 timed formulas, ten and then two.
void report_longest(std::string_view acttp, bool parallel, rt::text_ref errmes) {
  // Statement numbers of formulas and equations, by their number in their table.
  std::vector<std::int32_t> fmign, eqignx;
  if (acttp == "fm") {
    // Inverts `igtbn`, because the action text is asked for by statement number while the times
    // are kept by formula number. If statement 3 is formula 2, fmign[2] becomes 3. Element 0 only
    // keeps the numbering from 1.
    fmign.assign(static_cast<std::size_t>(std::max(t::mmnfm, 0)) + 1, 0);
    for (std::int32_t ig = 1; ig <= t::numig; ++ig)
      if (t::igtp(ig) == "fm") fmign.at(static_cast<std::size_t>(t::igtbn(ig))) = ig;
  } else if (acttp == "sm" || acttp == "bs") {
    eqignx.assign(static_cast<std::size_t>(std::max(t::mmneq, 0)) + 1, 0);
    for (std::int32_t ig = 1; ig <= t::numig; ++ig)
      if (t::igtp(ig) == "eq") eqignx.at(static_cast<std::size_t>(t::igtbn(ig))) = ig;
  }
  // The candidates, by position from 1.
  std::vector<float*> cand;
  // Collects pointers, not copies, so that the change of sign below reaches the stored times.
  auto take = [&cand](rt::farray<float, 1>& a, std::int32_t n) {
    for (std::int32_t k = 1; k <= n; ++k) cand.push_back(&a(k));
  };
  if (acttp == "fm") {
    take(t::fmcputime, t::numfm);
  } else if (acttp == "bs") {
    take(t::vcbscputime, t::numvc);
  } else if (acttp == "ud") {
    take(t::csudcputime, t::numcs);
  } else {
    // Here a candidate's position is only a place in the table; the entry itself holds the
    // variable and equation numbers.
    for (std::int32_t k = 1; k <= t::numsmcpuinfo; ++k) cand.push_back(&t::smtopcpuinfo(k).cputime);
  }
  std::vector<std::pair<std::int32_t, float>> list;
  for (int round = 0; round < 10; ++round) {
    float best = 0.0f;
    std::size_t at = 0;
    for (std::size_t k = 0; k < cand.size(); ++k) {
      // Starting from 0 leaves out the negated times. For 0.5, 2.0, 2.0 the rounds take positions
      // 3, 2 and 1.
      if (*cand[k] >= best) {  // of equal times the last one wins
        best = *cand[k];
        at = k;
      }
    }
    // Nothing positive is left, and later rounds will find nothing either. This also protects
    // `cand[at]` below when there are no candidates at all.
    if (best <= 0.0f) continue;
    list.emplace_back(static_cast<std::int32_t>(at + 1), best);
    *cand[at] = -*cand[at];  // later rounds pass over it
  }
  if (list.empty()) return;
  const std::string n = std::to_string(list.size());
  const char* what = acttp == "fm"   ? " Formula CPU times follow."
                     : acttp == "sm" ? " Submatrix CPU times follow."
                     : acttp == "bs" ? " Backsolve CPU times follow."
                                     : " Update CPU times follow.";
  // The raw string hands the backslashes and the n to the output routine unchanged, which turns
  // them into a line break.
  kx_output::kx_to_out_1('t', 0, R"(\\nLongest )" + n + what);
  rt::ftext<256> action;
  for (const auto& [pos, time] : list) {
    action.blank();
    if (acttp == "fm") {
      ngcpu1actstring("fm", fmign.at(static_cast<std::size_t>(pos)), " ", action.ref(), errmes);
    } else if (acttp == "ud") {
      ngcpu1actstring("ud", pos, " ", action.ref(), errmes);
    } else if (acttp == "bs") {
      // The variable's equation comes from `vcbseq`, and `eqignx` turns it into the statement
      // number that the text routine expects.
      ngcpu1actstring("bs", eqignx.at(static_cast<std::size_t>(t::vcbseq(pos))), t::vcnam(pos).view(), action.ref(),
                      errmes);
    } else {
      const t::tpsmcpuinfo& r = t::smtopcpuinfo(pos);
      ngcpu1actstring("sm", eqignx.at(static_cast<std::size_t>(r.eqno)), t::vcnam(r.vcno).view(), action.ref(),
                      errmes);
    }
    // `time` is the positive value saved before the stored one was negated.
    echo_line(parallel, time, action.view(), errmes);
  }
  kx_output::kx_to_out_1('t', 0, "End of report of longest " + n + R"( CPU times.\\n)");
}

}  // namespace

// The reading is kept only in the caller's variable, so actions of different kinds may overlap.
void ngicpu1act(std::string_view acttp, double& startcpuvalue, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGICPU1Act";
  kx_callinfo::scope ci(kRname);
  const bool parallel = parallel_kind("NGICPU1Act", acttp, errmes);
  startcpuvalue = clock_now(parallel, errmes);
}

void ngcpu1act(std::string_view acttp, double startcpuvalue, std::int32_t igno, std::int32_t vcno,
               rt::text_ref errmes) {
  if (igno == 0) return;
  static constexpr char kRname[] = "NGCPU1Act";
  kx_callinfo::scope ci(kRname);
  const bool parallel = parallel_kind("NGCPU1Act", acttp, errmes);
  if (igno < 0) {
    report_longest(acttp, parallel, errmes);
    return;
  }
  // The subtraction is done in double and only the difference is narrowed. Near 100000 seconds
  // neighbouring floats are about 0.008 apart, which would swamp the four decimals shown. The
  // clock is read before the text is built, so that work is not counted.
  const auto thiscputime = static_cast<float>(clock_now(parallel, errmes) - startcpuvalue);
  rt::ftext<256> action;
  if (acttp == "fm") {
    const std::int32_t fmno = t::igtbn(igno);
    if (fmno > 0) t::fmcputime(fmno) = thiscputime;
    ngcpu1actstring("fm", igno, " ", action.ref(), errmes);
  } else if (acttp == "sm") {
    ngcpu1actstring("sm", igno, t::vcnam(vcno).view(), action.ref(), errmes);
    // A time equal to the smallest one kept is not recorded, and neither is a time of 0.
    if (thiscputime > t::minsmtopcputime) record_submatrix(thiscputime, vcno, t::igtbn(igno), errmes);
  } else if (acttp == "bs") {
    ngcpu1actstring("bs", igno, t::vcnam(vcno).view(), action.ref(), errmes);
    t::vcbscputime(vcno) = thiscputime;
  } else {
    // Goes from statement to update to coefficient. The text routine also wants the coefficient's
    // number for "ud", not the statement's.
    const std::int32_t csno = t::udlscn(t::igtbn(igno));
    t::csudcputime(csno) = thiscputime;
    ngcpu1actstring("ud", csno, " ", action.ref(), errmes);
  }
  echo_line(parallel, thiscputime, action.view(), errmes);
}

// `varname` matters only for "sm" and "bs". A kind that is not one of the four leaves `actstring`
// as it was, so the caller blanks it beforehand.
void ngcpu1actstring(std::string_view acttp, std::int32_t igno, std::string_view varname, rt::text_ref actstring,
                     rt::text_ref errmes) {
  if (acttp == "fm") {
    const std::int32_t fmno = t::igtbn(igno);
    const std::int32_t csno = t::fmlscn(fmno);
    rt::ftext<12> digits;
    std::int32_t len = 0;
    kxpitc(t::iglno(igno), digits.ref(), len, errmes);
    const std::string line(digits.view().substr(0, static_cast<std::size_t>(len)));
    // A formula without a coefficient is described by its line alone, whatever its type.
    if (csno > 0) {
      const char type = t::fmtp(fmno);
      if (type == 'u') {
        actstring = "Formula for " + quoted_name(t::csnam(csno).view()) + " at line number " + line;
      } else if (type == 'e') {
        actstring = "Formula for " + quoted_name(t::csnam(csno).view()) + " (introduced in condensation)";
      } else {
        actstring.blank();
      }
    } else {
      actstring = "Formula at line number " + line;
    }
  } else if (acttp == "sm") {
    actstring = "Submat. Var " + quoted_name(varname) + " eq " + quoted_name(t::eqnam(t::igtbn(igno)).view());
  } else if (acttp == "bs") {
    actstring = "Bsolve. Var " + quoted_name(varname) + " eq " + quoted_name(t::eqnam(t::igtbn(igno)).view());
  } else if (acttp == "ud") {
    actstring = "Update of Coefficient " + quoted_name(t::csnam(igno).view());
  }
}

void ngcpu1actcpustring(float cpuseconds, rt::text_ref cpustring, rt::text_ref /*errmes*/) {
  // Only an exact 0 is "zero"; a small positive time gets the wording below.
  if (cpuseconds == 0.0f) {
    cpustring = "zero";
    return;
  }
  std::string s = rt::fmt_f(cpuseconds, 14, 4);
  // The number stands at the right of a field of 14, so the leading blanks must go before the
  // comparison with "0.0000".
  s.erase(0, s.find_first_not_of(' '));
  // Tests the rounded text, not the value: 0.00004 prints as 0.0000 and gets the words, while
  // 0.00006 rounds up to 0.0001.
  cpustring = s == "0.0000" ? std::string("less than 0.0001") : s;
}
