#include "solver/closure/chsvs.h"

#include <stdexcept>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/model/components/interactive_choice.h"

namespace {

[[noreturn]] void stop(std::string_view message, std::int32_t type, rt::text_ref errmes) {
  errmes = message;
  termination::error_stop("CHSVS", errmes.view(), type);
  throw std::logic_error("error_stop returned");
}

}  // namespace

void chsvs(std::string_view olddes, std::string_view newdes, std::int32_t nvar, rt::text_array_view var,
           rt::farray_view<std::int32_t, 1> vectle, rt::farray_view<std::int32_t, 1> colbf, std::int32_t mmnst,
           rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> oldcom,
           rt::farray_view<std::int32_t, 1> newcom, std::int32_t llinew, std::int32_t dbset, std::int32_t skbset,
           rt::farray_view<char, 1> bset, std::int32_t dsset, std::int32_t sksset, rt::farray_view<char, 1> sset,
           rt::farray_view<std::int32_t, 1> vcnind, std::int32_t /*dvcstn*/, rt::farray_view<std::int32_t, 1> vcstn,
           std::int32_t /*mmarg*/, std::int32_t narg, rt::farray_view<std::int32_t, 1> arg, std::int32_t& nfound,
           bool remord, std::int32_t dvord, rt::farray_view<std::int32_t, 1> vord, std::int32_t& nvch, bool chkbig,
           char newval, rt::text_ref errmes) {
  kx_callinfo::scope ci("CHSVS");
  nfound = 0;
  std::int32_t at = 0;  // the argument sets of variable i start after `at` entries of vcstn
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t nind = vcnind(i);
    bool same = oldcom(i) != 0 && nind == narg;
    for (std::int32_t k = 1; k <= narg && same; ++k) same = vcstn(at + k) == arg(k);
    at += nind;
    if (!same) continue;
    ++nfound;
    std::int32_t vnum = 0, nadd = 0, notnew = 0, nocomps = 0;
    bool ok = false;
    chai1v(nvar, vectle, var, colbf, olddes, newdes, dbset, skbset, bset, dsset, sksset, sset, var(i).view(), "a",
           newval, 't', vnum, 1, 0, 0, rt::farray_view<std::int32_t, 1>(&nocomps, 1), chkbig, 'y', oldcom, newcom,
           llinew, nadd, notnew, ok, errmes);
    if (!ok) stop("E-var by set arg choice not done correctly", termination::kError, errmes);
    if (remord) {
      bool found = false;
      std::int32_t pos = 0;
      if (nvch > 0) iarfd(i, dvord, vord, 1, nvch, found, pos, errmes);
      if (!found) {
        if (nvch + 1 > dvord) stop("E-DVORD is too small", termination::kInternalError, errmes);
        vord(++nvch) = i;
      }
    }
  }
  if (nfound != 0) return;
  if (narg == 0) {
    kx_output::kx_to_out_1('t', 0, R"(\\n There are no macro variables available for selection.)");
    return;
  }
  std::string form = " '(";
  for (std::int32_t k = 1; k <= narg; ++k) {
    if (k > 1) form += ",";
    const std::int32_t s = arg(k);
    form += (s >= 1 && s <= mmnst) ? std::string(stnam(s).trimmed()) : std::string("?");
  }
  form += ")'";
  if (form.size() > 80) stop("E-LINE not long enough", termination::kInternalError, errmes);
  kx_output::kx_to_out_1('t', 0, R"(\\n There are no variables of the form)");
  kx_output::kx_to_out_1('t', 0, form);
  kx_output::kx_to_out_1('t', 0, R"(\\n available for selection.)");
}
