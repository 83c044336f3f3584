/*
 * Writes the message, if one is given, then ends the process at once; neither function returns.
 */
#include "solver/base/defect_stop.h"

#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"

namespace rt {

void defect_stop(std::string_view message) {
  kx_output::write_error_line(std::string("STOP ").append(message));
  end_process(kExitInternal);
}

void defect_stop() { end_process(kExitInternal); }

}  // namespace rt
