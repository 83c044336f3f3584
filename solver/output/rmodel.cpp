/*
 * Reads the three strings of header MODL and hands back model name, version and identifier. Name
 * and identifier are assigned before the version is converted, so a bad version stops the run with
 * `versio` still unchanged.
 */
#include "solver/output/rmodel.h"

#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/har/classic_reads.h"
#include "solver/har/file_identification.h"

void rmodel(std::int32_t unit, bool knowreadtype, std::string_view readtype, rt::text_ref model,
            std::int32_t& versio, rt::text_ref modeli, rt::text_ref errmes) {
  kx_callinfo::scope ci("RMODEL");
  rt::ftext<2> form;
  if (knowreadtype) {
    // The min accepts a readtype shorter than two characters.
    form = readtype.substr(0, std::min<std::size_t>(2, readtype.size()));
  } else {
    kxflwt("rd", unit, form.ref(), errmes);
  }
  if (form.view() != "ha") return;
  rt::farray<rt::ftext<60>, 1> s(3);
  rt::ftext<70> lname;
  getcvc(unit, "MODL", s, 3, 1, 3, 60, lname.ref(), errmes);
  if (!errmes.view().empty() && errmes[0] == 'E') {
    termination::error_stop("RMODEL", errmes, termination::kError);
    return;
  }
  // A caller that passes zero-length text for the name or the identifier simply doesn't get it.
  if (model.size() > 0) model = s(1).view();
  if (modeli.size() > 0) modeli = s(3).view();
  bool isint = false;
  std::int32_t v = 0;
  kxctip(s(2).trimmed(), isint, v, errmes);
  if (!isint) {
    errmes = "E-Problem getting model version number";
    termination::error_stop("RMODEL", errmes, termination::kInternalError);
    return;
  }
  versio = v;
}
