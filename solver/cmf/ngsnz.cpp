/*
 * Answers two start-up questions from the stored Command file statements: which MMNZ sizes to
 * start with, and how many extra statements (xfile, xset, xwrite and the like) there are. ngsnz
 * looks up the "start with" statements, fills in the sizes that were not given from those that
 * were, and refuses a "start with" statement left over at the end. ngcexs reads the first word of
 * each live statement and looks further into xset. Both set their results to a neutral value first
 * and return with it when there is no Command file.
 */
#include "solver/cmf/ngsnz.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/cmtext/cmrdf.h"
#include "solver/runstate/ng48or.h"
#include "solver/model/ngmemwf.h"
#include "solver/base/run_control.h"

namespace {

std::string ngsnz_num(std::int64_t v) { return std::to_string(v); }

// Only `s` is folded to lower case, so `prefix` must be given in lower case. A longer word with
// the same beginning matches too.
bool starts_ci(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

void ngsnz(std::string_view caller, std::int32_t use48, std::int32_t& stmnz, std::int32_t& stmnz1,
           std::int32_t& stmnz2, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen,
           std::int32_t ncm, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGSNZ");
  if (caller != "ng" && caller != "fv" && caller != "zb") {
    errmes = "E-Unexpected CALLER: " + std::string(caller);
    termination::error_stop("NGSNZ", errmes, termination::kInternalError);
    return;
  }
  // -1 means "not given". It also lets std::max below pick the size that was given.
  stmnz = stmnz1 = stmnz2 = -1;
  bool iscmdf = false;
  kxcmdf(iscmdf, errmes);
  if (!iscmdf) return;
  rt::ftext<256> cval;
  float rval = 0;
  bool found2 = false, found1 = false, found = false;
  std::int32_t v = -1;
  if (caller != "zb") {
    // The three lookups share v, so a value is saved before the next call. MMNZ comes last because
    // its v is still read further down.
    cmpsc("start with MMNZ2 =", "i", 5, found2, cval, v, rval, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
    if (found2) stmnz2 = v;
  }
  cmpsc("start with MMNZ1 =", "i", 5, found1, cval, v, rval, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  if (found1) stmnz1 = v;
  cmpsc("start with MMNZ =", "i", 5, found, cval, v, rval, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  if (found || found1 || found2) {
    if (found) {
      stmnz = v;
      // MMNZ is a lower bound for MMNZ1: with MMNZ = 300 and MMNZ1 = 200, MMNZ1 becomes 300.
      stmnz1 = std::max(stmnz1, v);
    }
    const bool orig = ng48or.use48orig;
    if (found2 && orig) {
      kx_output::kx_to_out_1(
          't', 0, R"(\\n(Ignoring "start with mmnz2" statement since are using original MA48 routines.))");
      stmnz2 = std::max(stmnz1, stmnz);
    } else if (!found2) {
      // A missing MMNZ2 follows the size that the chosen routines go by. With MMNZ = 300, MMNZ1 =
      // 500 and use48orig off, it is 500 for use48 = 0 and 300 for use48 = 1.
      stmnz2 = use48 == 0 ? stmnz1 : stmnz;
      if (orig) stmnz2 = std::max(stmnz1, stmnz);
    }
    // Two sizes are made equal, and which pair depends on use48. The same example ends as 500,
    // 500, 300 for use48 = 1 and as 300, 500, 500 for use48 = 0.
    if (use48 == 1) {
      stmnz = stmnz1 = std::max(stmnz, stmnz1);
    } else {
      stmnz1 = stmnz2 = std::max(stmnz1, stmnz2);
    }
    if (caller == "zb") {
      kx_output::kx_to_out_5('t', 0, R"(\\n (Starting with MMNZ=)", ngsnz_num(stmnz), ", MMNZ1=", ngsnz_num(stmnz1),
                             ".)");
    } else {
      // A value left at -1 is shown as it stands rather than refused by the
      // digits-only conversion, which would end the run here.
      kx_output::kx_to_out_7('t', 0,
                             ngmemwf::nzshm == 1 ? R"(\\n (Will start with MMNZ=)" : R"(\\n (Starting with MMNZ=)",
                             ngsnz_num(stmnz), ", MMNZ1=", ngsnz_num(stmnz1), ", MMNZ2=", ngsnz_num(stmnz2), ".)");
    }
  }
  // Must follow the lookups above: k other than 0 names a "start with" statement that none of them
  // accounts for, and the run stops.
  std::int32_t k = 0;
  cmgnck("start with", k, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  if (k != 0) {
    // The offset 11 is the length of "start with " with its blank, so the position is that of the
    // word after it. The start is taken without its sign.
    cmsep("sm", mmcm, k, cmst, cmen, mmcmch, std::abs(cmst(k)) + 11, cmch, errmes);
    kx_output::kx_to_out_1('t', 0, R"(\\n Unexpected statement.)");
    errmes = R"(E-Unexpected "start with" statement)";
    termination::error_stop("NGSNZ", errmes, termination::kError);
  }
}

void ngcexs(bool iscmdf, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen,
            std::int32_t ncm, std::int32_t& nexfl, std::int32_t& nexst, std::int32_t& nexss, std::int32_t& nexwr,
            std::int32_t& nexds, std::int32_t& nexig, std::int32_t& nextr, std::int32_t /*mmdebg*/, cm_ints debg,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCEXS");
  nexfl = nexst = nexss = nexwr = nexds = nexig = nextr = 0;
  if (!iscmdf) return;
  for (std::int32_t k = 1; k <= ncm; ++k) {
    // A negative start marks a statement that is not to be counted.
    if (cmst(k) < 0) continue;
    rt::ftext<128> word;
    std::int32_t nextp = 0;
    cmgnwc(word, k, 1, nextp, 0, mmcmch, cmch, mmcm, cmst, cmen, errmes);
    const std::string_view w = word.trimmed();
    if (w == "xfile") {
      ++nexfl;
    } else if (w == "xsubset") {
      ++nexss;
    } else if (w == "xwrite") {
      ++nexwr;
    } else if (w == "xdisplay") {
      ++nexds;
    } else if (w == "xtransfer") {
      ++nextr;
    } else if (w == "xset") {
      // An xset counts once for itself and adds the subsets its expression needs: two for "=",
      // union or intersect, one for "-". The first word that decides ends the scan, so "xset big =
      // com union imp ;" stops at the "=" and adds 1 + 2 = 3 to nexig.
      ++nexst;
      for (;;) {
        rt::ftext<512> next;
        // nextp is both start and result, so each call goes on where the last one ended.
        cmgnwc(next, k, nextp, nextp, 0, mmcmch, cmch, mmcm, cmst, cmen, errmes);
        const std::string_view n = next.trimmed();
        if (n == ";") break;
        if (n.find('=') != std::string_view::npos || starts_ci(n, "union") || starts_ci(n, "intersect")) {
          nexss += 2;
          break;
        }
        if (n.find('-') != std::string_view::npos) {
          nexss += 1;
          break;
        }
      }
    }
  }
  nexig = nexfl + nexst + nexss + nexwr + nexds + nextr;
  if (debg(81) != 0) {
    kx_output::kx_to_out_4('t', 0, " NEXFL=", ngsnz_num(nexfl), ", NEXIG=", ngsnz_num(nexig));
    kx_output::kx_to_out_4('t', 0, " NEXST=", ngsnz_num(nexst), ", NEXSS=", ngsnz_num(nexss));
    kx_output::kx_to_out_4('t', 0, " NEXWR=", ngsnz_num(nexwr), ", NEXDS=", ngsnz_num(nexds));
    kx_output::kx_to_out_2('t', 0, " NEXTR=", ngsnz_num(nextr));
  }
}
