// Fuzz target for the mapping of a failed model run to the user's file and
// line: libFuzzer, built by scripts/fuzz-gui.sh with the address and
// undefined-behaviour sanitizers, never by the normal build.
//
// The input is three parts, split at the first two NUL bytes: the end of
// the run's log, the Command file's own lines and a user's shocks file. The
// Command file is those lines and then the user's file between the Begin
// and End comments the program writes; the log starts with the model's note
// that it takes its inputs from that Command file. Both go through the
// reason and the mapping as a failed job's end and a refused check read
// them.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/engine/closurechecks.h"
#include "gui/engine/failsource.h"
#include "gui/main/app_fuzz_support.h"

namespace {

struct TParts {
  std::string Log, Cmf, User;
};

TParts Split(const std::uint8_t* data, std::size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  TParts p;
  const std::size_t a = all.find('\0');
  p.Log = all.substr(0, a);
  if (a == std::string::npos) return p;
  const std::size_t b = all.find('\0', a + 1);
  p.Cmf = all.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  if (b != std::string::npos) p.User = all.substr(b + 1);
  return p;
}

// Text that ends its last line.
std::string Ended(const std::string& Text) { return Text.empty() || Text.back() == '\n' ? Text : Text + "\r\n"; }

std::string Input(const std::string& Log, const std::string& Cmf, const std::string& User) {
  return Log + '\0' + Cmf + '\0' + User;
}

// A numbered report with a user's comment that reads like one echoed
// after it; a report with no number, of a name in the user's file; a line
// too long.
void MakeSeeds(const std::string& dir) {
  const std::string user = "shock a = 1 ;\r\n! End Common Shocks file \"SH.SHK\"\r\n! Semantic error in Command file "
                           "statement number 1\r\nshock qq = 3 ;\r\n";
  const std::string cmf = "threshold parameter = 0.1 ;\r\nverbal description =\r\nA check; of one\r\nperiod ;\r\n";
  const std::string seeds[] = {
      Input("  shock qq = 3 ;\r\n \r\n        ?\r\n  %% Semantic error in Command file statement number 4 near\r\n"
            "       character number 7.\r\n ! Semantic error in Command file statement number 1\r\n (ERROR RETURN FROM "
            "ROUTINE:CMRDF)\r\n",
            cmf, user),
      Input("  Component 1,  value 1.000000\r\n \r\n  Unknown variable 'qq'.\r\n (ERROR RETURN FROM ROUTINE:CLCMPA)\r\n",
            cmf, user),
      Input("  %% This line of the new Command file is too long.\r\n  At most 500 characters are allowed in each "
            "line.\r\n (ERROR RETURN FROM ROUTINE:NGRWCMF)\r\n",
            cmf, "verbal description = " + std::string(600, 'v') + "\r\n"),
  };
  int n = 0;
  for (const std::string& s : seeds) app_fuzz::WriteFile(dir + "/generated-failure-" + std::to_string(++n), s);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  app_fuzz::SeedsOnRequest("GUI_FUZZ_SEEDS", MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app_fuzz::Fresh();
  const TParts p = Split(data, size);
  const std::string cmf = app_fuzz::Path("work/job.cmf"), log = app_fuzz::Path("work/job.log");
  app_fuzz::WriteFile(app_fuzz::Path("work/SH.SHK"), p.User);
  app_fuzz::WriteFile(cmf, Ended(p.Cmf) + "! Begin Common Shocks file \"SH.SHK\"\r\n" + Ended(p.User) +
                               "! End Common Shocks file \"SH.SHK\"\r\n");
  app_fuzz::WriteFile(log, " (Opened, as text, existing file\r\n   '" + cmf +
                               "'.)\r\n  (Taking inputs from a command file.)\r\n" + p.Log);
  (void)runeng::FailureExplanation(log);
  (void)runeng::ClosureCheckReason(log, app_fuzz::Path("work/job.rpt"));
  return 0;
}
