#include "solver/runctl/logs.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "solver/base/dates.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"

namespace {

constexpr int kTempLogTries = 200;

struct TempLog {
  std::int32_t unit = 0;
};
TempLog temp_log;

}  // namespace

std::string log_header(std::string_view prognv, rt::text_ref errmes) {
  rt::ftext<40> when;
  kxtdc(when.ref(), errmes);
  rt::ftext<80> release;
  relinf(release.ref(), errmes);
  return "\\\\n This Kestran log file was created " + std::string(when.trimmed()) + " by the program\\\\n  " +
         std::string(rt::trim(prognv)) + "\\\\n " + "which accesses some of the routines in the Kestran software release\\\\n  " +
         std::string(release.trimmed()) + "\\\\n";
}

void kxtlog(std::string_view prognv, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXTLOG");
  std::int32_t unit = 0;
  kxunit("new", unit, errmes);
  rt::ftext<10> suffix;
  std::int32_t lsuf = 0;
  kxsuf("log", suffix.ref(), lsuf, errmes);

  kxsefo(false, errmes);
  rt::ftext<30> name, previous;
  bool opened = false;
  for (int attempt = 0; attempt < kTempLogTries && !opened; ++attempt) {
    kxtmn2(suffix.trimmed(), previous.view(), name.ref(), errmes);
    if (const int why = kxtmn2_refusal(); why != 0) {
      // Every further try would fail the same way, each after its waits
      // (minutes in all): say why and stop now.
      std::error_code ec;
      const std::string here = std::filesystem::current_path(ec).string();
      kx_output::kx_to_out_1('t', 0,
                             "No file can be created in the current folder" + (here.empty() ? "" : " " + here) + ": " +
                                 std::strerror(why) + ".");
      break;
    }
    std::int32_t acrecl = 0;
    opseq(unit, name.view(), "nwk", "formatted", 0, acrecl, opened, errmes);
    previous = name.view();
  }
  if (!opened) {
    errmes = "E-Unable to open temporary log file";
    termination::error_stop("KXTLOG", errmes, termination::kError);
    return;
  }
  kxsefo(true, errmes);
  kxslog(true, unit, "b", errmes);
  temp_log.unit = unit;
  kx_output::kx_to_out_1('f', unit, log_header(prognv, errmes));
}

void kxplog(std::int32_t logun, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXPLOG");
  bool silent = false;
  kxsil(silent, errmes);
  char logch = ' ';
  std::int32_t tun = 0;
  kxlog(logch, tun, errmes);
  if (logch != (silent ? 'l' : 'b')) {
    errmes = "E-Unexpected TLOGCH";
    termination::error_stop("KXPLOG", errmes, termination::kInternalError);
    return;
  }
  // A log the system refuses a line (a full disk, a file size limit) is no
  // record of the run: it is taken away, the new log with it, and the run
  // ends with the reason naming the file.
  auto refused = [&](std::int32_t unit, const rt::io_status& st) {
    kx_output::take_away(logun);
    if (unit != tun || !kx_output::drop_refused_log(tun, st.message)) kx_output::say_log_refused(st.message);
    // The whole reason, which the caller's message would cut.
    const std::string why = "E-" + st.message;
    errmes = why;
    termination::error_stop("KXPLOG", why, termination::user_err_id);
  };
  rt::io_status mark = rt::write_line(tun, kTempLogMarker);
  if (mark.ok()) mark = rt::flush_unit(tun);
  if (!mark.ok()) return refused(tun, mark);
  kxrew(tun, errmes);
  for (;;) {
    std::string line;
    rt::io_status st = rt::read_line(tun, line);
    if (st.end_of_file()) {
      errmes = "E--END OF FILE DURING READ";
      termination::error_stop("KXPLOG", errmes, termination::kEndOfFile, std::nullopt, tun);
      return;
    }
    if (!st.ok()) {
      errmes = "E--READ ERROR";
      termination::error_stop("KXPLOG", errmes, termination::kReadError, st.code, tun);
      return;
    }
    if (line.size() > 1024) line.resize(1024);
    if (line == kTempLogMarker) break;
    std::string_view text = rt::trim(line);
    if (text.empty()) text = " ";
    if (rt::io_status w = rt::write_line(logun, text); !w.ok()) return refused(logun, w);
  }
  if (rt::io_status w = rt::flush_unit(logun); !w.ok()) return refused(logun, w);
  clseq(tun, "delete", errmes);
  temp_log.unit = 0;
}

void kxtlg(bool& tlogop, bool keep, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXTLG");
  if (tlogop) {
    char logch = ' ';
    std::int32_t tun = 0;
    kxlog(logch, tun, errmes);
    if (logch != 'b') {
      errmes = "E-Unexpected TLOGCH";
      termination::error_stop("KXTLG", errmes, termination::kInternalError);
      return;
    }
    if (!keep) {
      clseq(tun, "delete", errmes);
      kxslog(false, 0, " ", errmes);
      temp_log.unit = 0;
    }
    tlogop = false;
  }
  kxlfrp(errmes);
}

void kxlfrp(rt::text_ref errmes) {
  kx_callinfo::scope ci("KXLFRP");
  const bool pending = errmes.starts_with('E');
  bool stopping = false;
  kxistp(stopping);
  // After a failure, unless an error was already being handled: the
  // error-return line and back to the caller.
  auto failed = [&] {
    if (!(errmes.starts_with('E') && !pending && !stopping)) return false;
    peret("KXLFRP");
    return true;
  };
  bool isrpt = false;
  std::int32_t rptun = 0;
  kxrpt(isrpt, rptun, errmes);
  if (failed()) return;
  if (!isrpt) return;
  char logch = 'n';
  std::int32_t logun = 0;
  kxlog(logch, logun, errmes);
  if (failed()) return;
  if (logch != 'n') kxfnrp("Log file", logun, errmes);
}
