/*
 * Settles the line to write first, then takes a unit, opens the file, writes, closes it and gives
 * the unit back. The servant's error stop reaches the same function through a callback registered
 * at start-up.
 */
#include "solver/sim/ngcmsf.h"

#include <string>

#include "solver/base/registered_calls.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"

void ngcmsf(std::string_view reason, std::string_view errmes) {
  std::string line;
  if (reason == "fatal") {
    // Trailing blanks of a fixed-width message are not written.
    line = rt::trim(errmes);
  } else if (reason == "outrange") {
    line = "outrange";
  } else {
    termination::error_stop("NGCMSF", "E-Unexpected StopReason: " + std::string(reason), termination::prog_err_id);
    return;
  }
  rt::errmes_t uerr;
  std::int32_t un = 0;
  // The unit taken here is given back by the "end" call below, also when the file did not open.
  kxuni2("new", un, std::string_view("MASTSF"), uerr);
  bool ok = false;
  rt::errmes_t oerr;
  opflpn(un, mslave::state.thisslave_masterstopfile.trimmed(), "new", "formatted", ok, oerr);
  if (ok) {
    if (auto st = rt::write_line(un, line); !st.ok()) {
      termination::error_stop("NGCMSF", errmes, termination::write_err_id, st.code, un);
      return;
    }
    rt::errmes_t cerr;
    clseq(un, "keep", cerr);
  }
  kxunit("end", un, uerr);
}

namespace {
// The error stop of a servant tells its master through this.
const termination::call_registration ngcmsf_calls([](termination::registered_calls& c) {
  // The enclosing object exists for its constructor, which installs this callback during static
  // initialisation.
  c.servant_fatal = [](std::string_view message) { ngcmsf("fatal", message); };
});
}  // namespace
