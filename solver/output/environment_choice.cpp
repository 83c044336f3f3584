/*
 * ngen runs a fixed sequence: file suffixes, a check of the variable counts, the fvinc1 tables,
 * ngcpbc, the closure set-up in enini, the saving step zbesvkx and last the threshold step zbusp.
 * Results pass from step to step through the module variables of fvinc1, fvinc5 and fvinc6 and
 * through locals such as ofile and modenv, so the order matters. A failure travels in errmes and
 * ends the sequence early. Giving up is not a failure: it returns with abtsim set and no error
 * text.
 */
#include "solver/output/environment_choice.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/closure/enini.h"
#include "solver/steps/closure_saving.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/nbngcom1.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"
#include "solver/sim/ngcpbc.h"

namespace {

// Only the first character decides, so an empty text or one that starts with another letter lets
// ngen go on.
bool failed(rt::text_ref errmes) { return errmes.view().starts_with("E"); }

}  // namespace

void ngen(std::string_view caller, bool usoebc, std::string_view prognv, std::int32_t mmi, std::int32_t /*mmr*/,
          std::int32_t mmc, std::int32_t envun, bool ludecomposetranspose, float& uma28, bool& luop, bool& savelu,
          std::int32_t& saveun, rt::farray_view<char, 1> bigset, rt::farray_view<char, 1> subset, bool& abtsim,
          std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm,
          bool ssinav, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGEN";
  kx_callinfo::scope ci(kRname);
  namespace t = nbngcom1;
  // Used as "return internal(...)", so that nothing below the failed check runs even if error_stop
  // comes back.
  auto internal = [&](std::string_view m) {
    errmes = m;
    termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
  };
  const std::string_view who = rt::trim(caller);
  // The test uses the trimmed name, so a blank-padded caller is accepted, while the message shows
  // the name as it was passed.
  if (who != "fv" && who != "ng") return internal("E-Unexpected CALLER: " + std::string(caller));

  // Each suffix has a 20-character buffer and a separate length; the enini call cuts the buffer to
  // that length so that the rest is not passed on.
  rt::ftext<20> slnsuf, envsuf, lusuf;
  std::int32_t lsln = 0, lenv = 0, llu = 0;
  kxsuf("sln", slnsuf.ref(), lsln, errmes);
  kxsuf("env", envsuf.ref(), lenv, errmes);
  kxsuf("lu", lusuf.ref(), llu, errmes);
  if (failed(errmes)) return;

  // The counts are proved before anything is stored, so that tables made
  // for fewer variables are never written past.
  std::int32_t ncvc = 0, nbvc = 0;
  // A 'c' variable counts in both totals and a 'b' variable in nbvc only. With statuses c, b, c
  // this gives ncvc 2 and nbvc 3, so numbvc has to include the condensed variables.
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    if (t::vcstat(v) == 'c') ++ncvc;
    if (t::vcstat(v) == 'c' || t::vcstat(v) == 'b') ++nbvc;
  }
  if (ncvc != fvinc1::numcvc) return internal("E - NUMCVC incorrect");
  if (nbvc != fvinc1::numbvc) return internal("E - NUMBVC incorrect");

  // Arguments of the condensed variables.
  std::int32_t k = 0, pos = 0, cpos = 0;
  // Two positions run side by side: pos over the arguments of all variables in vcstn, cpos over
  // those of the condensed ones in cvcstn.
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    const std::int32_t nind = t::vcnind(v);
    if (t::vcstat(v) == 'c') {
      ++k;
      fvinc1::cvcnin(k) = nind;
      for (std::int32_t a = 1; a <= nind; ++a) {
        ++cpos;
        // Tested before the store, so cvcstn is never written beyond dcvcsn. With dcvcsn 1, a
        // first condensed variable of two arguments stops at its second.
        if (cpos > fvinc1::dcvcsn) return internal("E-DCVCSN error");
        fvinc1::cvcstn(cpos) = t::vcstn(pos + a);
      }
    }
    // Must stay outside the status test: the arguments of uncondensed variables are stepped over
    // here, or later ones would be read from the wrong place.
    pos += nind;
  }
  // Levels-value names: the first coefficient holding the variable's levels.
  std::int32_t kc = 0, kb = 0;
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    const char st = t::vcstat(v);
    if (st != 'c' && st != 'b') continue;
    bool found = false;
    std::int32_t at = 0;
    if (t::numcs > 0) iarfd(v, t::numcs, t::csdif, 1, t::numcs, found, at, errmes);
    if (failed(errmes)) return;
    const rt::ftext<12> name(found ? std::string(t::csnam(at).view()) : std::string());
    // Both tables follow variable order, and the counts checked above bound kb and kc. A variable
    // with no matching coefficient still takes its entry, with a blank name, so that the entries
    // stay aligned.
    fvinc1::bvclvn(++kb) = name.view();
    if (st == 'c') fvinc1::cvclvn(++kc) = name.view();
  }

  kx_output::kx_to_out_1('t', 0, R"(\\n CHOICE OF ECONOMIC ENVIRONMENT)");

  bool iscmdf = false;
  kxcmdf(iscmdf, errmes);
  ngcpbc(t::numvc, t::vcnam, t::vcstat, fvinc1::numcvc, fvinc1::cvcnam, fvinc1::cvcncp, fvinc1::excmp,
         fvinc1::endcmp, fvinc5::mmncol, subset, iscmdf, errmes);
  if (failed(errmes)) return;

  // At least one entry, so the two work arrays are not empty when mmcomp is zero.
  const std::int32_t ncomp = std::max(fvinc5::mmcomp, 1);
  rt::farray<std::int32_t, 1> cmplst(ncomp), cmlst2(ncomp);
  fvinc6::setupssi4(errmes);
  if (failed(errmes)) return;

  bool giveup = false, modenv = false;
  rt::ftext<8> omodel;
  rt::ftext<512> ofile;
  const bool olupos = usoebc && !ludecomposetranspose;
  enini(caller, fvinc1::numcvc, fvinc1::cvcnam, fvinc1::cvcncp, fvinc1::totrow, fvinc1::modid.view(),
        fvinc1::model.view(), fvinc1::vers, envun, envsuf.view().substr(0, static_cast<std::size_t>(lenv)),
        lusuf.view().substr(0, static_cast<std::size_t>(llu)), slnsuf.view().substr(0, static_cast<std::size_t>(lsln)),
        olupos, fvinc5::mmlist, "MMLIST", fvinc1::numcvc, "NUMCVC", fvinc5::mmcomp, "MMCOMP", 78, mmi, mmc, true,
        giveup, luop, fvinc5::tndlst, fvinc5::texlst, fvinc1::excmp, fvinc1::endcmp, fvinc5::exlst, fvinc5::endlst,
        fvinc1::oncomp, omodel.ref(), fvinc1::ovname, ofile.ref(), modenv, fvinc5::mmncol, fvinc5::env, cmplst,
        cmlst2, fvinc1::colbfc, bigset, subset, mmcmch, cmch, mmcm, cmst, cmen, ncm, ssinav, fvinc1::cvcnin,
        fvinc1::dcvcsn, fvinc1::cvcstn, t::mmnst, t::numst, t::ssz, t::stnam, t::stelst, t::sttp, t::stadd,
        fvinc3::mmel, fvinc3::stel, t::mmnss, t::numss, t::ssios, t::ssltsn, t::ssbgsn, t::ssmpst, fvinc6::dssmp,
        fvinc6::nssmp, fvinc6::ssmp, true, fvinc1::cvclvn, t::mmneq, t::numeq, t::eqnam, t::eqnind, t::eqstat,
        t::deqstn, t::eqstn, errmes);
  // Called before errmes is tested, so what setupssi4 prepared is released after a failed enini as
  // well.
  fvinc6::deallssi4();
  if (failed(errmes)) return;
  // Leaves before a unit is obtained and before the threshold step, so saveun and uma28 keep the
  // values they came in with.
  if (giveup) {
    abtsim = true;
    return;
  }

  kxuni2("new", saveun, "SAVEUN", errmes);
  if (failed(errmes)) {
    termination::error_stop(kRname, errmes.view(), termination::user_err_id);
    return;
  }
  zbesvkx(luop, fvinc1::pgdsim, saveun, ludecomposetranspose, prognv, fvinc1::modid.view(), fvinc1::model.view(),
          fvinc1::vers, fvinc1::numcvc, fvinc1::cvcnam, fvinc1::cvcncp, fvinc1::excmp, fvinc1::endcmp,
          fvinc5::mmlist, fvinc5::texlst, fvinc5::exlst, fvinc5::tndlst, fvinc5::endlst, mmi, mmc, savelu,
          ofile.view(), modenv, iscmdf, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  if (failed(errmes)) return;

  // The threshold step is skipped only when there is no simulation and the run uses existing
  // files. With pgdsim false and usoebc false, zbusp still runs and abtsim is left alone.
  if (fvinc1::pgdsim || !usoebc) {
    zbusp(luop, envun, uma28, iscmdf, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  } else {
    abtsim = true;
  }
}
