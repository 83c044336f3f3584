// The value holders' parking places and the names of the updated-value work
// files.
#include <string>

#include "solver/base/conversions.h"
#include "solver/base/model_stops.h"
#include "solver/model/ngbas1.h"
#include "solver/base/kxbas1_variables.h"

namespace ngbas1 {

void nginitcp(tpcscpointers& cscp, rt::text_ref) { cscp.pcvalues1 = tempca1; }

void nginitipv3(tpcsvcipointers& p, rt::text_ref) {
  p.pivalues1 = tempia1, p.pivalues2 = tempia2, p.pivalues3 = tempia3, p.pivalues4 = tempia4;
  p.pivalues5 = tempia5, p.pivalues6 = tempia6, p.pivalues7 = tempia7;
}

void nginitdpv3(tpcsvcdpointers& p, rt::text_ref) {
  p.pdvalues1 = tempda1, p.pdvalues2 = tempda2, p.pdvalues3 = tempda3, p.pdvalues4 = tempda4;
  p.pdvalues5 = tempda5, p.pdvalues6 = tempda6, p.pdvalues7 = tempda7;
}

void nginitspv3(tpcsvcrpointers& p, rt::text_ref) {
  p.prvalues1 = tempra1, p.prvalues2 = tempra2, p.prvalues3 = tempra3, p.prvalues4 = tempra4;
  p.prvalues5 = tempra5, p.prvalues6 = tempra6, p.prvalues7 = tempra7;
}

void getucxfilename(std::int32_t kmstsl, std::int32_t ksint, rt::text_ref filename) {
  if (kmstsl < 1 || kmstsl > 4) {
    rt::errmes_t errmes;
    model_stops::stop("GetUCXFileName", errmes, "E-Unexpected KMSTSL", termination::prog_err_id);
  }
  // The root is cut at the first "." of the file's own name, not of the
  // folders above it ("./sims/run.cmf" gives "./sims/run").
  std::string root(kxbas1_variables::state.cmdfil.trimmed());
  const auto slash = root.find_last_of('/');
  const auto dot = root.find('.', slash == std::string::npos ? 0 : slash + 1);
  if (dot != std::string::npos) root.resize(dot);
  root.resize(rt::len_trim(root));
  if (root.empty()) root = " ";
  const auto digits = [](std::int32_t n) {
    rt::ftext<12> text;
    std::int32_t length = 0;
    rt::errmes_t e;
    kxpitc(n, text, length, e);
    return std::string(text.view().substr(0, static_cast<std::size_t>(length)));
  };
  const std::string suffix = ".uc" + std::to_string(4 + kmstsl);
  filename = kmstsl == 4 ? root + "-" + digits(ksint) + suffix
                         : root + "-" + digits(ksint) + "-" + digits(kmstsl) + suffix;
}

}  // namespace ngbas1
