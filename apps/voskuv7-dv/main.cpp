// The model solver. Until simulations are built it shows the foundation at
// work: it starts the solver library, writes a few messages to the terminal
// and to a log file, and ends through the orderly stop.
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/program_args.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/runctl/named_settings.h"
#include "solver/runctl/run_control.h"

namespace {

constexpr char kRname[] = "NG_PROGRAM";
constexpr std::int32_t kLogUnit = 51;

void demonstration() {
  kx_callinfo::init_callinfo(0.05f, 55);
  kx_callinfo::callinfo_push(kRname);
  kxrun_unset();
  kxrun_defaults("NGPROG");
  termination::kxwrn("st", 0);

  rt::errmes_t errmes;
  if (rt::open_unit(kLogUnit, {.name = "voskuv7-dv.log", .status = rt::open_status::replace}).ok())
    kxslog(true, kLogUnit, "b", errmes);

  rt::ftext<60> release;
  relinf(release, errmes);
  rt::ftext<8> opsys;
  kxwopsys(opsys, errmes);
  kx_output::kx_to_out_2('t', 0, m_str::str_from_line_char("voskuv7-dv "), m_str::str_from_line_char(release.trimmed()));
  kx_output::kx_to_out_3('t', 0, "Operating system: ", m_str::str_from_line_char(opsys.trimmed()),
                         "\\\\nThis solver can start, write messages and stop in order;\\\\n"
                         "reading a Command file and running a simulation are not built yet.");
  kx_output::kx_to_out_1('t', 0, std::string_view("Messages go to the terminal and to the log file voskuv7-dv.log."));

  kx_callinfo::print_time_summary();  // with "--trace=1": the timing table and test.callgraph
  termination::kxstop(errmes);
}

}  // namespace

int main(int argc, char** argv) {
  rt::set_program_args(argc, argv);
  const int code = rt::run_main(demonstration);
  rt::close_all_units();  // the orderly stop of the file layer will close the log itself
  return code;
}
