/*
 * Walks the variables once and, for those whose argument sets equal the requested list in number
 * and order, has chai1v choose their components from the old set into the new one. A running
 * offset into the packed set list moves along with the loop, and the variable numbers can be
 * appended to an order record owned by the caller. If the walk matches nothing, the terminal is
 * told which form was looked for.
 */
#include "solver/closure/chsvs.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/model/components/interactive_choice.h"

void chsvs(std::string_view olddes, std::string_view newdes, std::int32_t nvar, rt::text_array_view var,
           rt::farray_view<std::int32_t, 1> vectle, rt::farray_view<std::int32_t, 1> colbf, std::int32_t mmnst,
           rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> oldcom,
           rt::farray_view<std::int32_t, 1> newcom, std::int32_t llinew, std::int32_t dbset, std::int32_t skbset,
           rt::farray_view<char, 1> bset, std::int32_t dsset, std::int32_t sksset, rt::farray_view<char, 1> sset,
           rt::farray_view<std::int32_t, 1> vcnind, std::int32_t, rt::farray_view<std::int32_t, 1> vcstn,
           std::int32_t, std::int32_t narg, rt::farray_view<std::int32_t, 1> arg, std::int32_t& nfound,
           bool remord, std::int32_t dvord, rt::farray_view<std::int32_t, 1> vord, std::int32_t& nvch, bool chkbig,
           char newval, rt::text_ref errmes) {
  constexpr std::string_view kRname = "CHSVS";
  kx_callinfo::scope ci(kRname);
  nfound = 0;
  std::int32_t stpos = 0;  // entries of vcstn before variable i
  // The step also runs on continue, so skipped variables still advance stpos: with counts 0, 0, 1,
  // 1 the set of the fourth variable is read at vcstn(2).
  for (std::int32_t i = 1; i <= nvar; stpos += vcnind(i), ++i) {
    if (oldcom(i) == 0 || vcnind(i) != narg) continue;
    bool same = true;
    for (std::int32_t k = 1; k <= narg && same; ++k) same = vcstn(stpos + k) == arg(k);
    if (!same) continue;
    ++nfound;
    std::int32_t vnum = 0, nadd = 0, notnew = 0, nocomp = 0;
    // Starts false, so the stop below is taken unless chai1v confirms success.
    bool doneok = false;
    chai1v(nvar, vectle, var, colbf, olddes, newdes, dbset, skbset, bset, dsset, sksset, sset, var(i).trimmed(), "a",
           newval, 't', vnum, 1, 0, 0, rt::farray_view<std::int32_t, 1>(&nocomp, 1), chkbig, 'y', oldcom, newcom,
           llinew, nadd, notnew, doneok, errmes);
    if (!doneok) {
      errmes = "E-var by set arg choice not done correctly";
      termination::error_stop(kRname, errmes, termination::user_err_id);
      return;
    }
    if (!remord) continue;
    bool found = false;
    std::int32_t pos = 0;
    // A number already in the record is not added twice; an empty record is not searched.
    if (nvch > 0) iarfd(i, dvord, vord, 1, nvch, found, pos, errmes);
    if (found) continue;
    // Tested before the write, so vord is not filled past dvord. The components of variable i are
    // already chosen by then.
    if (nvch >= dvord) {
      errmes = "E-DVORD is too small";
      termination::error_stop(kRname, errmes, termination::prog_err_id);
      return;
    }
    vord(++nvch) = i;
  }
  if (nfound > 0) return;
  if (narg == 0) {
    kx_output::kx_to_out_1('t', 0, R"(\\n There are no macro variables available for selection.)");
    return;
  }
  std::string form = " '(";
  for (std::int32_t k = 1; k <= narg; ++k) {
    if (k > 1) form += ",";
    const std::int32_t s = arg(k);
    // A set number outside 1..mmnst is shown as ? instead of indexing stnam out of range.
    form += (s >= 1 && s <= mmnst) ? std::string(stnam(s).trimmed()) : std::string("?");
  }
  form += ")'";
  if (form.size() > 80) {
    errmes = "E-LINE not long enough";
    termination::error_stop(kRname, errmes, termination::prog_err_id);
    return;
  }
  kx_output::kx_to_out_1('t', 0, R"(\\n There are no variables of the form)");
  kx_output::kx_to_out_1('t', 0, form);
  kx_output::kx_to_out_1('t', 0, R"(\\n available for selection.)");
}
