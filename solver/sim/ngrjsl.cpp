// A servant's reads of its job file.
#include "solver/sim/ngrjsl.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/classic_reads.h"
#include "solver/model/model_stops.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"

namespace {

[[noreturn]] void stop(std::string_view message, std::int32_t code, rt::text_ref errmes) {
  model_stops::stop("NGRJSL", errmes, message, code);
}

}  // namespace

void ngrjsl(std::string_view action, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGRJSL");
  if (action != "cmffile") stop("E-Unexpected ACTION: " + std::string(action), termination::kInternalError, errmes);
  std::int32_t unit = 0;
  kxuni2("new", unit, "SLVJOB", errmes);
  bool ok = false;
  opflpn(unit, rt::trim(mslave::state.thisslavejobinfofile.view()), "old", "header", ok, errmes);
  if (!ok) stop("E-Unable to open Slave Job file", termination::kError, errmes);
  rt::farray<rt::ftext<512>, 1> name(1);
  rt::ftext<80> lname;
  getcvc(unit, "MCMF", name, 1, 1, 0, 512, lname.ref(), errmes);
  mslave::state.mastercmffile = name(1).view();
  clseq(unit, "keep", errmes);
  kxunit("end", unit, errmes);
}
