#include "solver/base/termination.h"

#include <string>
#include <vector>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/support_contact.h"
#include "solver/runctl/kxbas1_variables.h"
#include "solver/runctl/run_control.h"

namespace termination {
namespace {

void out(std::string_view line) { kx_output::kx_to_out_1('t', 0, line); }

int exit_code(std::string_view end_message) {
  if (kxbas1_variables::state.kxinternalerroroccurred) return rt::kExitInternal;
  if (end_message.substr(0, 2) == "E2") return rt::kExitError2;
  if (!end_message.empty() && end_message[0] == 'E') return rt::kExitError;
  return rt::kExitOk;
}

// The summary of the warnings counted during the run.
void warnings_summary(std::string_view end_message) {
  auto& d = warning_count;
  if (!d.hash_entries || kx_dict_str_int::dict_str_int_size(d) == 0) return;
  std::vector<kx_dict_str_int::str_int_key_val> items;
  kx_dict_str_int::dict_str_int_items(d, items);
  if (items.size() == 1 && items[0].val == 0) {
    out(" (The program has completed without warnings.)");
    out("");
    return;
  }
  for (const auto& kv : items) {
    if (kv.val <= 0) continue;
    const std::string n = std::to_string(kv.val);
    if (kv.val == 1) out(" (There was " + n + " " + kv.key.chars() + " warning.)");
    else out(" (There were " + n + " " + kv.key.chars() + " warnings.)");
  }
  out(" (If you have a LOG file, search for '%%W' to see them.)");
  rt::ftext<1> apn;
  kxapn(apn);
  if (apn == "T") out(" (Alternatively, search the Information file for '%%W'.)");
  if (!end_message.empty() && end_message[0] == 'W') {
    out(" (The last was:");
    const std::size_t last = std::max<std::size_t>(rt::len_trim(end_message), 3);
    std::string line = "  '";
    if (end_message.size() >= 3) line.append(end_message.substr(2, last - 2));
    line.append("'");
    out(line.substr(0, 75));
  }
}

}  // namespace

void kxstop(rt::text_ref errmes) {
  const std::string end_message(errmes.view());
  rt::errmes_t qerr(end_message);

  // The summary reaches the terminal too when the log has it alone.
  char logch = 'n';
  std::int32_t logun = 0;
  bool silent = false;
  kxlog(logch, logun, qerr);
  kxsil(silent, qerr);
  if (!silent && logch == 'l') kxslog(true, logun, "b", qerr);

  out(" ");
  if (!end_message.empty() && end_message[0] == 'E') out(" (The program terminated with an error.)");
  else out(" (The program has completed without error.)");
  warnings_summary(end_message);
  if (warning_count.hash_entries) kx_dict_str_int::dict_str_int_destroy(warning_count);
  warning_count = {};

  rt::end_process(exit_code(end_message));
}

void print_original_err_format(std::string_view caller, std::string_view message) {
  out("");
  out(std::string("(ERROR RETURN FROM ROUTINE:").append(caller).append(")"));
  out(std::string("(").append(rt::strip(message)).append(")"));
}

void error_stop(std::string_view caller, std::string_view errmes, std::int32_t error_type,
                std::optional<std::int32_t>, std::optional<std::int32_t>) {
  kxsstp(true);

  // The working message: "E-" in front unless it begins with "E", leading
  // blanks moved to the end, six characters longer than the message.
  std::string working;
  std::string_view body = errmes;
  std::size_t lead = 0;
  while (lead < body.size() && body[lead] == ' ') ++lead;
  if (!(!errmes.empty() && errmes[0] == 'E')) working = "E-";
  working.append(body.substr(lead));
  working.resize(errmes.size() + 6, ' ');

  switch (error_type) {
    case kInternalError:
      kxpger(0, working);
      break;
    case kUnexpectedInput: {
      bool recovery = false;
      rt::errmes_t qerr;
      kxrec(recovery, qerr);
      if (recovery) return;
      working = "E-Unexpected input in non-recovery mode";
      working.resize(errmes.size() + 6 > working.size() ? errmes.size() + 6 : working.size(), ' ');
      break;
    }
    default:
      break;
  }

  print_original_err_format(caller, working);
  kxstop(working);
}

}  // namespace termination

void kxpger(std::int32_t unit, std::string_view) {
  kxbas1_variables::state.kxinternalerroroccurred = true;
  const std::string pct(56, '%');
  const std::string lines[] = {
      "",
      "  " + pct,
      "  A fatal error has occurred while running this program.",
      " This is probably the result of an internal program error.",
      " Please notify the suppliers of this program by e-mail",
      "  at " + std::string(rt::kSupportEmail) + ", saying what you were",
      "  doing when it occurred and including the messages above",
      "  and the LOG file of the run.",
      " Please keep a copy of all relevant files EXACTLY as they",
      "  are now in case they are needed to reproduce the error.",
      "  (Ideally ZIP them into a single ZIP file now",
      "   and attach that ZIP file to your email.)",
      "  " + pct,
      "",
  };
  for (const std::string& l : lines) kx_output::kx_to_out_1('u', unit, l);
}
