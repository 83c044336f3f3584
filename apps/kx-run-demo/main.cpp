// A small program that runs the solver library's start-up, dialogue and stop
// the way the orchestrator drives a solver run:
//
//   kx-run-demo -sti run.sti -los run.log
//
// The stored-input file answers the options menu (for example "rpt" and a
// report file name, then an empty line), then two questions: how the run
// should end ("ok", "warn" or "error") and a line of text to echo.
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/program_args.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/warning_count.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/startup.h"

int main(int argc, char** argv) {
  rt::size_limit_fails_writes();
  rt::set_program_args(argc, argv);
  return rt::run_main([] {
    rt::errmes_t errmes;
    kxbas1_variables::state.pgmaxotherwordscommandline = 15;
    const rt::ftext<70> prognv("KX-RUN-DEMO  Run-control demonstration of the Kestran solver library");
    kxstrt(prognv.view(), "Kestran", false, true, "NGPROG", 41000, errmes.ref());

    kx_output::kx_to_out_1('t', 0, "\\\\n How should this run end? Enter ok, warn or error.");
    rt::ftext<20> how;
    kxincs(how.ref(), errmes.ref());
    kx_output::kx_to_out_1('t', 0, "\\\\n Enter a line of text:");
    rt::ftext<80> text;
    kxincs(text.ref(), errmes.ref());
    kx_output::kx_to_out_1('t', 0, " You entered: " + std::string(text.trimmed()));

    const std::string_view end = rt::strip(how.view());
    if (end == "warn") {
      kx_output::kx_to_out_1('t', 0, "\\\\n %%WARNING. This run was asked to end with a warning.");
      termination::kxwrn("in", 1, "general");
      errmes = "W-Demonstration warning";
    } else if (end == "error") {
      errmes = "E-Demonstration error";
      termination::error_stop("KXRUNDEMO", errmes.view(), termination::kError);
    } else if (end != "ok") {
      errmes = "E-Expected ok, warn or error";
      termination::error_stop("KXRUNDEMO", errmes.view(), termination::kUnexpectedInput);
    }
    termination::kxstop(errmes.ref());
  });
}
