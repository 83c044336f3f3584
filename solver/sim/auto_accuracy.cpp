/*
 * Judges whether a subinterval of a multi-step simulation came out accurately enough, then moves
 * the run on or shortens the subinterval for another attempt. ngceps with accok false readies an
 * attempt, and ngacok judges its results from the counts of agreeing figures. On acceptance ngacok
 * copies the end solution into pndsol and itself calls ngceps with accok true, which carries the
 * subtotals from the ENS file to the PNS file. On rejection it leaves pndsol and PNS alone, so a
 * retry starts from the last accepted state. The caller keeps sidone, silen and sitot between
 * calls, as shares of a whole run of 1.
 */
#include "solver/sim/auto_accuracy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/model_stops.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/sim/extrapolation_rules.h"

namespace {

constexpr char kCeps[] = "NGCEPS";
constexpr char kAcok[] = "NGACOK";

// A solution work file is opened when first wanted, under the name the
// run set up for it.
void ensure_open(std::int32_t unit, std::string_view name, bool& isopen, const char* which, rt::text_ref errmes) {
  // The flag belongs to the caller and is set only after a successful open, so later attempts
  // reuse the open file.
  if (isopen) return;
  if (unit <= 0 || rt::len_trim(name) == 0) {
    model_stops::stop(kCeps, errmes, std::string("E-No unit or name for the ") + which + " file",
                      termination::prog_err_id);
  }
  bool ok = false;
  opflpn(unit, rt::trim(name), "new", "unformatted", ok, errmes);
  if (!ok) model_stops::stop(kCeps, errmes, std::string("E-Unable to open the ") + which + " file", termination::user_err_id);
  isopen = true;
}

// The share (percent) of the results counted in `npfig` that agree to at
// least `accfig` figures; negative when nothing was counted.
double agreeing_percent(std::span<const std::int32_t> npfig, std::int32_t accfig) {
  // The index into npfig is the number of agreeing figures. With counts {1, 1, 2, 4} and accfig 2,
  // the entries 2 and 3 are good: 6 of 8, or 75 percent.
  double all = 0.0, good = 0.0;
  for (std::size_t f = 0; f < npfig.size(); ++f) {
    all += npfig[f];
    if (static_cast<std::int32_t>(f) >= accfig) good += npfig[f];
  }
  return all > 0.0 ? 100.0 * good / all : -1.0;
}

std::string percent_text(double p) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", p);
  return b;
}

}  // namespace

// Uses the run-wide file names and carry record; the longer overload takes them as arguments and
// does the work.
void ngceps(std::int32_t mbncol, rt::farray_view<float, 1> pndsol, std::int32_t ensun, std::int32_t pnsun,
            bool& ensop, bool& pnsop, std::int32_t tbcol, std::int32_t nsubto, bool autacc, bool accok,
            std::int32_t ksint, rt::text_ref errmes) {
  ngceps(ngbas1::ensfil.view(), ngbas1::pnsfil.view(), extrapolation::carried, mbncol, pndsol, ensun, pnsun, ensop,
         pnsop, tbcol, nsubto, autacc, accok, ksint, errmes);
}

void ngceps(std::string_view ensfil, std::string_view pnsfil, multistep_carry& carried, std::int32_t mbncol,
            rt::farray_view<float, 1> pndsol, std::int32_t ensun, std::int32_t pnsun, bool& ensop, bool& pnsop, std::int32_t tbcol, std::int32_t nsubto,
            bool /*autacc*/, bool accok, std::int32_t ksint, rt::text_ref errmes) {
  kx_callinfo::scope ci(kCeps);
  // The loops over pndsol run from 1 to tbcol, so the counts must fit before anything is touched.
  if (tbcol < 0 || tbcol > mbncol || pndsol.size() < tbcol) {
    model_stops::stop(kCeps, errmes, "E-Solution arrays smaller than their counts", termination::prog_err_id);
  }
  if (nsubto > 0) {
    ensure_open(ensun, ensfil, ensop, "ENS", errmes);
    ensure_open(pnsun, pnsfil, pnsop, "PNS", errmes);
  }
  if (!accok) {
    // A new attempt: in the first subinterval nothing came before it.
    if (ksint == 1) {
      // Later subintervals skip this, because pndsol then holds the accepted solution they start
      // from.
      for (std::int32_t y = 1; y <= tbcol; ++y) pndsol(y) = 0.0f;
      carried.accepted_through = 0;
    }
    // With no subtotals the files may never have been opened, hence the test of each flag.
    if (ensop) kxrew(ensun, errmes);
    if (pnsop) kxrew(pnsun, errmes);
    return;
  }
  // Accepted: the subtotals at the end of this subinterval become those
  // before the next.
  if (nsubto > 0) {
    // Both files go back to their first record before the copy, which reads and writes record k in
    // step, and again after it for the next user.
    kxrew(ensun, errmes);
    kxrew(pnsun, errmes);
    std::vector<float> v(static_cast<std::size_t>(std::max(mbncol, 1)));
    for (std::int32_t k = 1; k <= nsubto; ++k) {
      solution_records::read(ensun, k, mbncol, v, tbcol, kCeps, errmes);
      solution_records::write(pnsun, k, mbncol, v, tbcol, kCeps, errmes);
    }
    kxrew(ensun, errmes);
    kxrew(pnsun, errmes);
  }
  // Set last, once the subtotals have been copied.
  carried.accepted_through = ksint;
}

void ngacok(const multistep_results& r, std::int32_t ksint, std::int32_t ksinta, char acctst, std::int32_t accfig,
            float accpc, double& sidone, double& silen, double& sitot, std::span<const std::int32_t> vnpfig,
            std::span<const std::int32_t> dnpfig, multistep_work_files& files, bool rtsiok, float minsil,
            char minsfl, bool& accok, bool& accstp, const forced_failures& forced, forced_failures_done& done,
            rt::text_ref errmes) {
  const std::int32_t mbncol = r.mbncol, tbcol = r.tbcol, mmfig = kMultistepFigures;
  const rt::farray_view<float, 1> endsol = r.endsol, pndsol = r.pndsol;
  kx_callinfo::scope ci(kAcok);
  if (acctst != 'd' && acctst != 's' && acctst != 'b') {
    model_stops::stop(kAcok, errmes, "E-Unexpected ACCTST: " + std::string(1, acctst), termination::prog_err_id);
  }
  if (tbcol < 0 || tbcol > mbncol || endsol.size() < tbcol || pndsol.size() < tbcol) {
    model_stops::stop(kAcok, errmes, "E-Solution arrays smaller than their counts", termination::prog_err_id);
  }
  // Keeps entries 0 to kMultistepFigures, one more than the number of figures because entry 0
  // counts too; a shorter span is used whole.
  const auto upto = [&](std::span<const std::int32_t> a) {
    return a.first(std::min(a.size(), static_cast<std::size_t>(std::max(mmfig, 0) + 1)));
  };
  // The share of results agreeing to the figures asked for, by the
  // criterion; a criterion with no results judged (no updated data, say)
  // gives way to the other.
  const double pv = agreeing_percent(upto(vnpfig), accfig);
  const double pd = agreeing_percent(upto(dnpfig), accfig);
  double percent = 100.0;
  if (acctst == 's') {
    percent = pv >= 0.0 ? pv : (pd >= 0.0 ? pd : 100.0);
  } else if (acctst == 'd') {
    percent = pd >= 0.0 ? pd : (pv >= 0.0 ? pv : 100.0);
  } else {
    // Both criteria must pass, so the worse one counts: 90 and 70 give 70. One with nothing judged
    // stands at 100 and cannot fail the subinterval.
    percent = std::min(pv >= 0.0 ? pv : 100.0, pd >= 0.0 ? pd : 100.0);
  }
  // A failed range test (rtsiok false) rejects the subinterval whatever the percentage.
  bool ok = rtsiok && percent >= static_cast<double>(accpc);

  // Failures the command line asks for, to exercise the redo.
  const auto fail = [&](const std::string& why) {
    kx_output::kx_to_out_1('t', 0, "[Automatic accuracy fails this subinterval (" + why + ", command line).]");
    ok = false;
  };
  // The done flag limits this to one failure; without it each redo of the same ksint would fail
  // again. Testing ok first keeps the flag unspent when the subinterval has already failed by
  // itself.
  if (ok && forced.at_subinterval && !done.subinterval && ksint == forced.subinterval) {
    done.subinterval = true;
    fail("aaflsi");
  }
  if (ok && forced.at_attempt && ksinta == forced.attempt) fail("aaflsia");
  // The exact comparison with 1.0 works because the end of this function snaps a sitot within
  // 1e-12 of 1 to exactly 1.
  if (ok && forced.at_last && !done.last && sitot >= 1.0) {
    done.last = true;
    fail("aafllast");
  }

  const std::string tail = " - accuracy was " + percent_text(percent) + " percent.";
  // Messages also go to the SLX unit when that file is open.
  const char mode = files.slxop ? 'b' : 't';
  const std::int32_t unit = files.slxop ? files.slxun : 0;
  accok = false;
  accstp = false;
  bool accept = ok;
  if (ok) {
    kx_output::kx_to_out_1(mode, unit, "Accuracy for subinterval " + std::to_string(ksint) + " is sufficient" + tail);
  } else if (static_cast<float>(silen) <= minsil) {
    // No shorter subinterval is allowed.
    if (minsfl == 'c') {
      kx_output::kx_to_out_1(mode, unit, "Accuracy for subinterval " + std::to_string(ksint) +
                                             " is accepted at the minimum subinterval length" + tail);
      accept = true;
    } else {
      kx_output::kx_to_out_1(mode, unit, "Accuracy for subinterval " + std::to_string(ksint) +
                                             " is not sufficient" + tail);
      accstp = true;
      model_stops::stop(kAcok, errmes, "E-Accuracy not sufficient at the minimum subinterval length",
                        termination::user_err_id);
    }
  } else {
    kx_output::kx_to_out_1(mode, unit, "Accuracy for subinterval " + std::to_string(ksint) + " is not sufficient" + tail);
  }

  if (accept) {
    accok = true;
    for (std::int32_t y = 1; y <= tbcol; ++y) pndsol(y) = endsol(y);
    // The record is dereferenced in the call below, so a null pointer has to stop the run here.
    if (r.carried == nullptr) {
      model_stops::stop(kAcok, errmes, "E-No record of the subintervals taken over", termination::prog_err_id);
    }
    ngceps(files.ensfil, files.pnsfil, *r.carried, mbncol, pndsol, files.ensun, files.pnsun, files.ensop,
           files.pnsop, tbcol, r.nsubto, true, true, ksint, errmes);
    sidone = sitot;
    // Rounding can leave the sum just short of 1 (ten additions of 0.1 give 0.9999999999999999).
    // Without the snap a tiny extra subinterval would remain.
    if (sidone >= 1.0 - 1.0e-12) sidone = 1.0;
    // A good subinterval earns a longer next one, within what is left.
    silen = std::min(2.0 * silen, 1.0 - sidone);
  } else {
    // Halves the length but not below minsil: 0.25 with minsil 0.0625 becomes 0.125. The next line
    // keeps the attempt from running past the end of the run.
    silen = std::max(silen / 2.0, static_cast<double>(minsil));
    silen = std::min(silen, 1.0 - sidone);
  }
  // After a rejection sidone is unchanged, so the retry covers the same start with a nearer end:
  // sidone 0.5 and silen 0.125 give 0.625.
  sitot = sidone + silen;
  if (sitot >= 1.0 - 1.0e-12) sitot = 1.0;
}
