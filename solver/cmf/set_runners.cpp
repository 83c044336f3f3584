// The runners of the extra SET and SUBSET statements.
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/cmf/nbsss.h"
#include "solver/cmf/nbsst.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/statement_runners.h"
#include "solver/cmf/statement_scanner.h"
#include "solver/model/fvinc.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/parser_state.h"

namespace {

namespace t = nbngcom1;

}  // namespace

// Parses an extra SET statement, checks the coefficients it depends on, then fills the set's table
// entries and writes the statement and its subset statements to unit `exsun`. A rejected statement
// returns early with `exsuse` unchanged and nothing written.
void ngpest(std::int32_t exsun, bool& exsuse, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGPEST";
  auto& st = nbsdec::state;
  // Taken before the parse, because nbsst may add entries. Afterwards `numigo` is still the set's
  // own statement, those above it are its subset statements, and subsets above `numsso` are the
  // new ones.
  const std::int32_t numigo = t::numig, numsso = t::numss;
  set_statement_results p;
  nbsst(p, fvinc1::tpstel, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, ngdebg::debg(211) == 0, errmes);
  if (p.eof) model_stops::stop(routine, errmes, "E-EOF error", termination::prog_err_id);
  if (!st.kxok) return;

  // The coefficients that give the set's size or range must have values.
  for (const std::int32_t cs : {p.szcn, p.iscn, p.iecn}) {
    // Zero or a negative number means that no coefficient is used there. Otherwise 'a' passes
    // silently, 'n' rejects the statement and 's' only warns; any other state stops the run.
    if (cs <= 0) continue;
    const char as = t::csas(cs);
    if (as == 'a') continue;
    if (as != 'n' && as != 's') model_stops::stop(routine, errmes, "E-Unexpected CSAS", termination::prog_err_id);
    kx_output::kx_to_out_1('b', nbunits::infun,
                           R"(\\n Coefficient ')" + std::string(t::csnam(cs).trimmed()) +
                               R"(' used in "extra" statement to define set ')" +
                               std::string(t::stnam(t::numst).trimmed()) + "'.");
    if (as == 'n') {
      kx_output::kx_to_out_1('b', nbunits::infun, "%% Semantic problem. No values have been assigned to this coefficient.");
      // The loop goes on after a rejection, so every unusable coefficient is reported before the
      // return below.
      nbs_reject();
    } else {
      kx_output::kx_to_out_1('b', nbunits::infun, "%%WARNING Only some values have been assigned to this coefficient.");
      termination::kxwrn("in", 1);
      errmes = R"(W-Only some values assigned to coefficient in "extra" set statement)";
    }
  }
  if (!st.kxok) return;

  // The set just parsed is the last in the table. Its entries are filled only now, after the
  // coefficient checks.
  const std::int32_t s = t::numst;
  t::stiscn(s) = p.iscn;
  t::stiecn(s) = p.iecn;
  t::stisin(s) = p.isin;
  t::stiein(s) = p.iein;
  t::stistm(s) = p.istm.view();
  t::stelhd(s) = p.elhd.view();
  t::stelfn(s) = p.elfn;
  t::stszst(s) = p.szst;
  t::stszcn(s) = p.szcn;
  // The counts for the set and its subset statements are cleared before the references are added.
  for (std::int32_t k = numigo; k <= t::numig; ++k) t::ncsrig(k) = 0;
  std::int32_t refs[2] = {0, 0};
  std::int32_t n = 0;
  // An 'n' set can refer to one coefficient, its size, and an 'i' set to two, its start and end.
  // If both bounds use coefficient 4, it is listed twice and `n` is 2.
  if (t::sttp(s) == 'n') {
    if (p.szcn > 0) refs[n++] = p.szcn;
  } else if (t::sttp(s) == 'i') {
    if (p.iscn > 0) refs[n++] = p.iscn;
    if (p.iecn > 0) refs[n++] = p.iecn;
  } else {
    model_stops::stop(routine, errmes, "E-Unexpected STTP", termination::prog_err_id);
  }
  nbs_add_references(numigo, refs, n, errmes);
  for (std::int32_t k = numigo; k <= t::numig; ++k) t::igpostsim(k) = st.dfpostsim;
  if (t::igtp(numigo).view() != "st") model_stops::stop(routine, errmes, "E-Expect Set", termination::prog_err_id);
  nbs_write_exs(exsun, "st", numigo, errmes);
  t::igtbn(numigo) = s;
  exsuse = true;
  // New statements and new subsets are paired in order. With `numigo` 5, `numsso` 3 and `numig` 7,
  // statements 6 and 7 get subsets 4 and 5. All of them share the one type, header and file of the
  // SET statement.
  std::int32_t j = numsso;
  for (std::int32_t k = numigo + 1; k <= t::numig; ++k) {
    if (t::igtp(k).view() != "ss") model_stops::stop(routine, errmes, "E-Expect ss", termination::prog_err_id);
    nbs_write_exs(exsun, "ss", k, errmes);
    ++j;
    t::igtbn(k) = j;
    t::sstp(j) = p.stp;
    t::ssenhd(j) = p.enhd.view();
    t::ssenfn(j) = p.enfn;
  }
}

// Parses an extra SUBSET statement and records it as the last subset and the last statement. As
// with SET, a rejected statement returns before these tables are filled and leaves `exsuse` alone.
void ngpess(std::int32_t exsun, bool& exsuse, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  bool eof = false;
  std::int32_t nbn = 0, enfn = 0;
  char stp = ' ';
  rt::ftext<4> enhd;
  rt::farray<rt::ftext<12>, 1> setelt(1);
  nbsss(eof, nbn, stp, enfn, enhd, 1, setelt, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras, errmes);
  if (eof) model_stops::stop("NGPESS", errmes, "E-EOF error", termination::prog_err_id);
  if (!nbsdec::state.kxok) return;
  const std::int32_t first = t::numss;
  t::ssenfn(first) = enfn;
  t::ssenhd(first) = enhd.view();
  t::sstp(first) = stp;
  t::igtbn(t::numig) = first;
  t::igtp(t::numig) = "ss";
  const char flag = nbsdec::state.dfpostsim;
  // The bound is read again on every pass, so subsets appended to the table while the loop runs
  // are also handled. `i` moves with `j` to give each subset its statement number, and all take
  // the same post-simulation flag.
  for (std::int32_t j = first, i = 0; j <= t::numss; ++j, ++i) {
    std::int32_t added = 0;
    nbaddss(j, flag == 'n', added, errmes);
    t::sspostsim(j) = flag;
    if (t::numig + i <= t::mmnig) t::ncsrig(t::numig + i) = 0;
    nbs_write_exs(exsun, "ss", t::numig + i, errmes);
  }
  exsuse = true;
}
