#include "solver/base/termination.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_list.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/registered_calls.h"
#include "solver/base/support_contact.h"
#include "solver/base/termination_types.h"
#include "solver/base/unit_io.h"
#include "solver/base/error_return.h"
#include "solver/base/nbunits.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace termination {
namespace {

void termination_out(std::string_view line) { kx_output::kx_to_out_1('t', 0, line); }

bool starts_e(std::string_view s) { return !s.empty() && s[0] == 'E'; }

int exit_code(std::string_view end_message) {
  if (kxbas1_variables::state.kxinternalerroroccurred) return rt::kExitInternal;
  if (end_message.substr(0, 2) == "E2") return rt::kExitError2;
  if (starts_e(end_message)) return rt::kExitError;
  return rt::kExitOk;
}

bool unit_open(std::int32_t unit) {
  rt::unit_info info;
  return unit > 0 && rt::inquire_unit(unit, info).ok() && info.opened;
}

// The closers of the layers above (solver/base/registered_calls.h); an empty one
// has nothing to do.
void close_unit(std::int32_t unit, std::string_view status, rt::text_ref errmes) {
  if (auto f = registered().close_unit) f(unit, status, errmes);
}
void close_file(std::int32_t unit, std::string_view status, rt::text_ref errmes) {
  if (auto f = registered().close_file) f(unit, status, errmes);
}
void name_file(std::int32_t outun, std::int32_t filun, std::string_view mes, rt::text_ref errmes) {
  if (auto f = registered().name_file) f(outun, filun, mes, errmes);
}

// The summary of the warnings counted during the run.
void warnings_summary(std::string_view end_message) {
  auto& d = warning_count;
  if (!d.hash_entries || kx_dict_str_int::dict_str_int_size(d) == 0) return;
  std::vector<kx_dict_str_int::str_int_key_val> items;
  kx_dict_str_int::dict_str_int_items(d, items);
  if (items.size() == 1 && items[0].val == 0) {
    termination_out(" (The program has completed without warnings.)");
    termination_out("");
    return;
  }
  for (const auto& kv : items) {
    if (kv.val <= 0) continue;
    const std::string n = std::to_string(kv.val);
    if (kv.val == 1) termination_out(" (There was " + n + " " + kv.key.chars() + " warning.)");
    else termination_out(" (There were " + n + " " + kv.key.chars() + " warnings.)");
  }
  termination_out(" (If you have a LOG file, search for '%%W' to see them.)");
  rt::ftext<1> apn;
  kxapn(apn);
  if (apn == "T") termination_out(" (Alternatively, search the Information file for '%%W'.)");
  if (!end_message.empty() && end_message[0] == 'W') {
    termination_out(" (The last was:");
    const std::size_t last = std::max<std::size_t>(rt::len_trim(end_message), 3);
    std::string line = "  '";
    if (end_message.size() >= 3) line.append(end_message.substr(2, last - 2));
    line.append("'");
    termination_out(line.substr(0, 75));
  }
}

// The report of arithmetic problems left over at the end and of those met
// during the run.
void arithmetic_summary(std::string& msg, rt::text_ref errmes) {
  auto& v = kxbas1_variables::state;
  bool isprob = false;
  rt::ftext<78> prbdsc;
  if (auto f = registered().arithmetic_problem) f(isprob, prbdsc);
  auto replace = [&](std::string_view m) {
    if (starts_e(msg)) return;
    if (errmes.size() > 0) errmes = m;
    msg = errmes.str();
  };
  if (isprob) {
    if (v.arithmeticproblemfatal) {
      termination_out("%% Have encountered the arithmetic problem:");
      termination_out(prbdsc.trimmed());
      replace("E-Arithmetic problem");
    } else {
      termination_out("%%WARNING. Have encountered the arithmetic problem:");
      termination_out(prbdsc.trimmed());
      replace("W-Arithmetic problem");
    }
  }
  std::int32_t n = v.numberarithmeticproblemsfound;
  if (!v.arithmeticproblemfatal && n > 0) {
    termination_out(" ");
    termination_out(" %%WARNING. There have been " + std::to_string(n) + " arithmetic problems.");
    if (n <= 20) {
      termination_out(" Search for \"arithmetic problem\" in your LOG file to see them.");
    } else {
      termination_out(" Search for \"arithmetic problem\" in your LOG file");
      termination_out("  to see the first " + std::to_string(20) + " of these.");
    }
    if (!starts_e(msg)) {
      kxwrn("in", 1);
      replace("W-Have been arithmetic problems");
    }
  }
}

// The files to delete at the end of a run without (`ok`) or with an error.
void end_of_run_deletion(bool ok, const std::string& msg) {
  bool dfro = false;
  std::int32_t un = 0;
  rt::ftext<512> name;
  rt::errmes_t qerr;
  kxdfro(ok ? "?o" : "?e", dfro, un, name, qerr);
  if (!dfro) return;
  bool remove = ok ? !starts_e(msg) : starts_e(msg);
  if (remove) {
    termination_out(" ");
    termination_out(ok ? "(Ran ok so deleting specified file)" : "(Ran with error so deleting specified file)");
    termination_out("(Specified file is " + std::string(name.trimmed()));
  }
  if (!unit_open(un)) return;
  rt::errmes_t cerr;
  close_unit(un, remove ? "delete" : "keep", cerr);
}

void report_closing_lines(std::int32_t rptun, const std::string& msg) {
  auto& v = kxbas1_variables::state;
  auto line = [&](std::string_view l) { kx_output::kx_to_out_1('f', rptun, l); };
  if (v.programfullpathnameknown) {
    line("Full path name of EXE known = yes");
    line("Full path name of EXE = " + std::string(v.programfullpathname.trimmed()));
  } else {
    line("Full path name of EXE known = no");
  }
  if (v.currentdirectoryknown) {
    line("Current directory known = yes");
    line("CurrentDirectory = " + std::string(v.currentdirectory.trimmed()));
  } else {
    line("Current directory known = no");
  }
  line(v.kxinternalerroroccurred ? "Internal error = yes" : "Internal error = no");
  if (starts_e(msg)) {
    line("Status = error");
    line("Error = " + std::string(rt::trim(msg)));
  } else {
    line("Status = ok");
  }
}

}  // namespace

namespace {
int stop_depth = 0;
}  // namespace

bool ending() { return stop_depth > 0; }

void kxstop(rt::text_ref errmes) {
  std::string msg(errmes.view());
  // A failure while stopping may stop again (closing a file of the run can
  // report through the error stop): the inner stop ends the run at once.
  struct depth_guard {
    depth_guard() { ++stop_depth; }
    ~depth_guard() { --stop_depth; }
  } guard;
  if (stop_depth > 1) rt::end_process(exit_code(msg));

  // 1-3: duplicate headers and arithmetic problems may turn the end into a warning.
  rt::errmes_t dup(msg);
  {
    if (auto f = registered().duplicate_headers) f(dup);
  }
  if (rt::len_trim(msg) == 0 && rt::len_trim(dup) > 0) {
    if (errmes.size() > 0) errmes = dup.view();
    msg = errmes.str();
  }
  arithmetic_summary(msg, errmes);

  rt::errmes_t qerr(msg.substr(0, std::min<std::size_t>(msg.size(), 70)));
  // 4-5: the Stored-input file and the file of stored inputs.
  char issti = 'n';
  std::int32_t stiun = 0;
  kxsti(issti, stiun, qerr);
  if (issti != 'n' && unit_open(stiun)) {
    rt::errmes_t cerr;
    close_unit(stiun, "keep", cerr);
  }
  bool sif = false;
  std::int32_t sifun = 0;
  kxsif(sif, sifun, qerr);
  if (sif && unit_open(sifun)) {
    rt::errmes_t cerr;
    name_file(0, sifun, "Inputs are stored on file", cerr);
    close_unit(sifun, "keep", cerr);
  }
  // 6-7: files chosen for deletion at the end.
  end_of_run_deletion(true, msg);
  end_of_run_deletion(false, msg);

  char logch = 'n';
  std::int32_t logun = 0;
  bool silent = false;
  kxlog(logch, logun, qerr);
  kxsil(silent, qerr);
  bool isrpt = false;
  std::int32_t rptun = 0;
  kxrpt(isrpt, rptun, qerr);

  // 16, before the verdict: every file still registered is closed and
  // kept, but the log and the report, which say how the run ended.
  std::vector<std::int32_t> still;
  for (auto* e = termination_types::state.ft_start.get(); e; e = e->next.get()) still.push_back(e->unit_nr);
  for (std::int32_t un : still) {
    if (!unit_open(un) || un == logun || (isrpt && un == rptun)) continue;
    rt::errmes_t cerr;
    close_file(un, "keep", cerr);
  }

  // The log takes every line so far before the set (a line the system
  // refused it took it away): a log cut short ends the run with the
  // reason, every name the earlier file.
  if ((logch == 'l' || logch == 'b') && unit_open(logun))
    if (rt::io_status st = rt::flush_unit(logun); !st.ok()) (void)kx_output::drop_refused_log(logun, st.message);
  if (const std::string& why = kx_output::state.log_refusal; !why.empty() && exit_code(msg) == rt::kExitOk)
    msg = "E-" + why;
  kxlog(logch, logun, qerr);

  // The outputs held beside their names take them as one set, only when
  // the run ended well; otherwise every name keeps what it held before the
  // run. The log's last lines and the report's status come after, so that
  // they say what the folder holds: a set that could not be put in place
  // ends the run with its error.
  {
    std::string why;
    const bool well = exit_code(msg) == rt::kExitOk;
    if (rt::end_of_run_outputs(well, why) != 0) {
      termination_out(" %% " + why);
      msg = "E-" + why;
    }
  }

  // 8: the summary reaches the terminal too when the log has it alone.
  if (!silent && logch == 'l') kxslog(true, logun, "b", qerr);

  // 9-11: completion and warnings.
  termination_out(" ");
  if (starts_e(msg)) termination_out(" (The program terminated with an error.)");
  else termination_out(" (The program has completed without error.)");
  warnings_summary(msg);
  if (warning_count.hash_entries) kx_dict_str_int::dict_str_int_destroy(warning_count);
  warning_count = {};

  // 12: converted copies go.
  if (auto f = registered().delete_converted_copies) f();

  // 13: elapsed time (and its report-file line), when start-up recorded
  // the start: without it the time of day would pass for the time elapsed.
  if (const auto& v = kxbas1_variables::state; v.runstartyear != 0) {
    rt::errmes_t terr;
    kxrelaps(" Total elapsed time is:", " ", " ", " ", v.runstartyear, v.runstartdayno, v.runstartsecondsno, terr);
  }

  // 14: the log ends with the time of the end.
  // The log is named only once it holds every line: one the system refused
  // its last lines is taken away (drop_refused_log says so).
  kxlog(logch, logun, qerr);
  if (logch == 'l' || logch == 'b') {
    rt::errmes_t lerr;
    rt::ftext<75> tmdate;
    kxtdc(tmdate, lerr);
    if (unit_open(logun)) {
      kx_output::kx_to_out_1('f', logun, "");
      std::string ended = " This run ended " + std::string(tmdate.trimmed());
      kx_output::kx_to_out_1('f', logun, ended.substr(0, 75));
    }
    if (unit_open(logun))
      if (rt::io_status st = rt::flush_unit(logun); !st.ok()) (void)kx_output::drop_refused_log(logun, st.message);
    kxslog(false, logun, "b", lerr);
    if (unit_open(logun)) {
      if (!silent) name_file(0, logun, "Output has also been written to log file", lerr);
      close_unit(logun, "keep", lerr);
    }
  }

  // 15: the report file's closing lines.
  if (isrpt && unit_open(rptun)) {
    report_closing_lines(rptun, msg);
    rt::errmes_t cerr;
    close_unit(rptun, "keep", cerr);
  }

  const int code = exit_code(msg);

  // 17: a master ends its servants and takes their folders; a servant
  // tells its master.
  if (auto f = registered().master_ends_servants) f();
  if (auto f = registered().servant_finished) f(msg);

  rt::end_process(code);
}

void print_original_err_format(std::string_view caller, std::string_view message) {
  termination_out("");
  termination_out(std::string("(ERROR RETURN FROM ROUTINE:").append(caller).append(")"));
  termination_out(std::string("(").append(rt::strip(message)).append(")"));
}

void error_stop(std::string_view caller, std::string_view errmes, std::int32_t error_type,
                std::optional<std::int32_t> iostatus, std::optional<std::int32_t> unit_nr) {
  kxsstp(true);

  // The working message: "E-" in front unless it begins with "E", leading
  // blanks moved to the end, six characters longer than the message.
  std::string working;
  std::string_view body = errmes;
  std::size_t lead = 0;
  while (lead < body.size() && body[lead] == ' ') ++lead;
  if (!starts_e(errmes)) working = "E-";
  working.append(body.substr(lead));
  working.resize(errmes.size() + 6, ' ');

  // The error-handling tags, most recent first.
  bool ignored = false;
  auto& tags = termination_types::state.extra_output;
  if (tags.list_p) {
    for (std::int32_t k = kx_list_str::list_str_size(tags); k >= 1; --k) {
      std::string tag(kx_list_str::list_str_get(tags, k).view());
      tag.resize(30, ' ');
      if (rt::text_equal(tag, "IsSlave")) {
        if (auto f = registered().servant_fatal) f(working);
      } else if (rt::text_equal(tag, "ngfven1clos")) {
        termination_out(
            "\\\\n %% Since you have \"simulation = closure-only ;\" in your Command file,\\\\n   will ignore the above errors and continue to write\\\\n out SLC and Solution files you can load into Tessary..");
        ignored = true;
      } else if (rt::text_equal(tag, "ngfveqb1_sing")) {
        if (working.find("LHS") != std::string::npos) {
          print_original_err_format("NGSIM", working);
          ignored = true;
        }
      }
    }
  }
  if (ignored) return;

  // The report of this kind of error.
  rt::errmes_t werr(working.substr(0, 70));
  // Room for the longest message of the memory reports.
  rt::ftext<100> memory_report(working);
  std::int32_t ios = iostatus.value_or(0);
  std::int32_t un = unit_nr.value_or(0);
  switch (error_type) {
    case kInternalError: {
      kxpger(0, working);
      if (nbunits::infun != 0 && unit_open(nbunits::infun)) kxpger(nbunits::infun, working);
      break;
    }
    case kUnexpectedInput: {
      bool recovery = false;
      rt::errmes_t qerr;
      kxrec(recovery, qerr);
      if (recovery) return;
      std::string repl = "E-Unexpected input in non-recovery mode";
      repl.resize(std::max(working.size(), repl.size()), ' ');
      working = repl;
      break;
    }
    case kInternalWriteError:
    case kEndOfFile:
    case kWriteError:
    case kReadError:
      if (auto f = registered().transfer_error) f(error_type, un, ios, werr);
      break;
    case kAllocationError:
    case kDeallocationError:
      if (auto f = registered().memory_error) f(error_type, ios, memory_report);
      break;
    default: break;
  }
  // A transfer the system refused, whose caller had nothing to say, ends
  // with the system's reason and the file, not with an empty "E-".
  const bool transfer = error_type == kWriteError || error_type == kReadError || error_type == kEndOfFile ||
                        error_type == kInternalWriteError;
  if (transfer && rt::trim(working) == "E-" && !rt::last_system_failure().empty()) {
    working = "E-" + rt::last_system_failure();
    working.resize(std::max(working.size(), errmes.size() + 6), ' ');
  }
  // A failed allocation whose caller had nothing to say (its message buffer
  // blank) ends with what the memory report said, not with an empty "E-".
  if ((error_type == kAllocationError || error_type == kDeallocationError) && rt::trim(working) == "E-") {
    working = std::string(memory_report.trimmed());
    working.resize(std::max(working.size(), errmes.size() + 6), ' ');
  }

  // The end of the run handles its own files; every other registered file
  // is closed now, kept or deleted as registered.
  {
    rt::errmes_t qerr(working.substr(0, 70));
    auto take_off = [&](bool in_use, std::int32_t unit) {
      if (in_use) termination_types::delete_file_handle(unit);
    };
    char issti = 'n';
    std::int32_t stiun = 0;
    kxsti(issti, stiun, qerr);
    take_off(issti != 'n', stiun);
    for (std::string_view a : {"?o", "?e"}) {
      bool dfro = false;
      std::int32_t dun = 0;
      rt::ftext<512> name;
      kxdfro(a, dfro, dun, name, qerr);
      take_off(dfro, dun);
    }
    char logch = 'n';
    std::int32_t logun = 0;
    kxlog(logch, logun, qerr);
    take_off(logch != 'n', logun);
    bool isrpt = false;
    std::int32_t rptun = 0;
    kxrpt(isrpt, rptun, qerr);
    take_off(isrpt, rptun);
    bool sif = false;
    std::int32_t sifun = 0;
    kxsif(sif, sifun, qerr);
    take_off(sif, sifun);

    std::vector<std::pair<std::int32_t, std::string>> entries;
    for (auto* e = termination_types::state.ft_start.get(); e; e = e->next.get())
      entries.emplace_back(e->unit_nr, std::string(e->faction.trimmed()));
    for (const auto& [unit, action] : entries) {
      rt::errmes_t cerr(working.substr(0, 70));
      if (action == "keep") close_file(unit, "keep", cerr);
      else if (action == "delete") close_file(unit, "delete", cerr);
    }
  }

  print_original_err_format(caller, working);
  kxstop(rt::text_ref(working));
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

namespace rt {

int stop_after_failed_allocation() noexcept {
  try {
    termination::error_stop("ALLOCATE", "E-Allocation would exceed memory limit", termination::user_err_id);
  } catch (const ProcessExit& e) {
    return e.code();
  } catch (...) {
    // The stop itself found no storage: end with the error code all the same.
  }
  return kExitError;
}

}  // namespace rt
