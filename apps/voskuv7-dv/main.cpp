// The model solver. Until simulations are built it shows the library at work
// as the orchestrator drives it:
//
//   voskuv7-dv -sti run.sti -los run.log
//
// It starts the way every solver run starts (command line, options menu,
// log, report file), and, with a stored-input file, takes from it the name
// of a Header Array file (an empty line: none) and a header of strings on
// it, opens the file by kind, echoes the header's strings and ends through
// the orderly stop.
#include <string>

#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/program_args.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/run_control.h"
#include "solver/runctl/startup.h"

namespace {

void say(const std::string& text) { kx_output::kx_to_out_1('t', 0, text); }

// Opens `name` as a Header Array file and echoes the strings of `header`.
void show_header(std::string_view name, std::string_view header, rt::text_ref errmes) {
  std::int32_t un = 0;
  kxuni2("new", un, std::string_view("SHOWHA"), errmes);
  bool ok = false;
  opflpn(un, name, "old", "header", ok, errmes);
  if (!ok) {
    errmes = "E-Could not open the Header Array file";
    termination::error_stop("VOSKUV7", errmes.view(), termination::user_err_id);
    return;
  }
  constexpr std::int32_t kMaxStrings = 100;
  rt::farray<rt::ftext<256>, 1> strings(kMaxStrings);
  rt::ftext<70> lname;
  std::int32_t nsread = 0, chl = 0;
  getcvn(un, header, strings, kMaxStrings, 1, nsread, chl, lname.ref(), errmes);
  say("\\\\n Header " + std::string(header) + ": " + std::string(lname.trimmed()));
  for (std::int32_t k = 1; k <= nsread; ++k) say("   " + std::string(strings(k).trimmed()));
  clseq(un, "keep", errmes);
  kxunit("end", un, errmes);
}

void run() {
  kx_callinfo::init_callinfo(0.05f, 55);
  kx_callinfo::callinfo_push("NG_PROGRAM");
  rt::errmes_t errmes;
  kxbas1_variables::state.pgmaxotherwordscommandline = 15;
  const rt::ftext<70> prognv("VOSKUV7-DV  Model solver of the Kestran system");
  // The options menu when the program is started with options (as the
  // orchestrator starts it); a start without any word goes straight on.
  const bool menu = !rt::program_args.args.empty();
  kxstrt(prognv.view(), "Kestran", false, menu, "NGPROG", 41000, errmes.ref());
  say("\\\\n This solver can start, read Header Array files and stop in order;\\\\n"
      " reading a Command file and running a simulation are not built yet.");

  char issti = 'n';
  std::int32_t stiun = 0;
  kxsti(issti, stiun, errmes.ref());
  if (issti != 'n') {
    say("\\\\n Name of a Header Array file to show (an empty line: none):");
    rt::ftext<256> name;
    kxincs(name.ref(), errmes.ref());
    if (!name.trimmed().empty()) {
      say(" Header of strings to show:");
      rt::ftext<4> header;
      kxincs(header.ref(), errmes.ref());
      show_header(rt::strip(name.view()), header.view(), errmes.ref());
    }
  }
  kx_callinfo::print_time_summary();  // with "--trace=1": the timing table and test.callgraph
  errmes.blank();
  termination::kxstop(errmes.ref());
}

}  // namespace

int main(int argc, char** argv) {
  rt::set_program_args(argc, argv);
  const int code = rt::run_main(run);
  rt::close_all_units();
  return code;
}
