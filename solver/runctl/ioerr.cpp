/*
 * Reports failed reads, writes and inquiries, naming the unit or file involved and the run-time
 * library's reason. kxeofe, kxrerr, kxwerr and kxiwer write their report first and set errmes
 * last, so the caller gets their text; stopping the run is left to the caller. The error stop
 * reaches them, and kxiefn for file names, through the registration at the end. kxaptf works from
 * the other side: it hands its own read and write failures, with status and unit, to the error
 * stop.
 */
#include "solver/runctl/ioerr.h"

#include <string>

#include "solver/base/registered_calls.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/error_return.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"

namespace {

void out_t(std::string_view line) { kx_output::kx_to_out_1('t', 0, line); }

// Fixed texts for a status when the run-time left no message of its own.
std::string_view fixed_text(std::int32_t iostat) {
  switch (iostat) {
    case 5001: return "Tried formatted or unf read from opposite file type";
    case 5008: return "Tried to read past end-of-file record";
    case 5016: return "Attempted to read more data than exists in a record";
    case -1: return "end-of-file condition occurred";
    case -2: return "end-of-record condition occurred (?nonadvancing read?)";
    default: return {};
  }
}

}  // namespace

void kxeofe(std::int32_t unit, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXEOFE";
  kx_callinfo::scope ci(kRname);
  out_t("\\\\n  **STOP since end of file reached during\\\\n    a read statement from unit number " +
        std::to_string(unit) + ".");
  kxtun(unit);
  errmes = "E--END OF FILE DURING READ";
}

void kxrerr(std::int32_t unit, std::int32_t ios, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXRERR";
  kx_callinfo::scope ci(kRname);
  out_t("\\\\n  **STOP since error during read from unit number " + std::to_string(unit) +
        ".\\\\n     (IOSTAT value is " + std::to_string(ios) + ".)");
  kxtun(unit);
  kxtios(ios);
  errmes = "E-Read error";
}

void kxwerr(std::int32_t unit, std::int32_t ios, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXWERR";
  kx_callinfo::scope ci(kRname);
  // kxswer gets a message of its own, so whatever it puts there does not reach errmes.
  rt::errmes_t qerr;
  kxswer(true, qerr);
  out_t("\\\\n  ** ERROR during write to unit number " + std::to_string(unit) + ".\\\\n     (IOSTAT value is " +
        std::to_string(ios) + ".) \\\\n Is the disk full?\\\\n");
  kxtun(unit);
  kxtios(ios);
  errmes = "E-WRITE ERROR";
}

void kxtios(std::int32_t iostat) {
  // Sources are tried from specific to general: the run-time message, then the system's failure
  // text for a system error, then the fixed text. With no message left, status 5016 prints
  // "Attempted to read more data than exists in a record", while a status without a fixed text,
  // such as 0, prints nothing.
  std::string text(kxbas1_variables::state.iomsgstring.view());
  // A transfer the system refused is reported with the system's reason and
  // the file, not the code's general text.
  if (rt::len_trim(text) == 0 && iostat == rt::iostat::system_error) text = rt::last_system_failure();
  if (rt::len_trim(text) == 0) {
    std::string_view f = fixed_text(iostat);
    if (f.empty()) return;
    text = f;
  }
  out_t("");
  out_t("%% Run-time library error message is:");
  out_t(text);
  out_t("");
}

void kxiefn(std::int32_t outun, std::int32_t filun, std::string_view mes, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXIEFN";
  kx_callinfo::scope ci(kRname);
  // An errmes that starts with E marks a failure already being reported: it is kept, and trouble
  // in finding the file name is then passed over quietly.
  bool isfatl = errmes.starts_with('E');
  rt::unit_info info;
  auto st = rt::inquire_unit(filun, info);
  std::string name = info.name.size() > 522 ? info.name.substr(0, 522) : info.name;
  std::size_t n = rt::len_trim(name);
  if (st.ok() && n > 0) {
    name.resize(n);
    std::string m(mes);
    bool terminal = outun == 0;
    // Both limits keep a one-line report within 77 characters: the terminal form adds 6 to the
    // message and name (71 + 6), the other form 8 because of its "! " mark (69 + 8). Anything
    // longer is split before the name.
    std::size_t limit = terminal ? 71 : 69;
    std::string lead = terminal ? "(" : "! (";
    if (m.size() + n <= limit) {
      kx_output::kx_to_out_1('u', outun, lead + m + " '" + name + "'.)");
      return;
    }
    kx_output::kx_to_out_1('u', outun, lead + m);
    std::string second = (terminal ? " '" : "! '") + name + "'.)";
    if (isfatl) {
      kx_output::kx_to_out_1('u', outun, second);
    } else {
      second = " " + std::string(rt::trim(second));
      kx_output::kx_to_out_1(terminal ? 't' : 'f', outun, second);
    }
    return;
  }
  // A unit without a name ends up here too, with status 0 from an inquiry that succeeded.
  if (isfatl) return;
  std::int32_t code = st.ok() ? 0 : st.code;
  out_t("");
  out_t("   ** INQUIRE ERROR on unit number " + rt::fmt_i(filun, 6) + ".");
  out_t("      (IOSTAT value is " + rt::fmt_i(code, 6) + ".)");
  kxtios(code);
  errmes = "E-INQUIRE ERROR";
  peretm(kRname, errmes);
}

void kxaptf(std::int32_t appendtounit, std::string_view appendfilename, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXAPTF";
  kx_callinfo::scope ci(kRname);
  std::int32_t txtun = 0;
  kxuni2("new", txtun, std::string_view("TXTFIL"), errmes);
  bool openok = false;
  opflpn(txtun, appendfilename, "old", "formatted", openok, errmes);
  if (!openok) {
    rt::errmes_t mes("E-Unable to open old text file");
    termination::error_stop(kRname, mes, termination::user_err_id);
    return;
  }
  kxrew(txtun, errmes);
  std::string line;
  for (;;) {
    auto st = rt::read_line(txtun, line);
    if (st.end_of_file()) break;
    if (!st.ok()) {
      termination::error_stop(kRname, errmes, termination::read_err_id, st.code, txtun);
      return;
    }
    // The cut comes before the view t is taken, as t points into line. A line of 300 characters is
    // copied as its first 256, and a blank line is written as a single blank.
    if (line.size() > 256) line.resize(256);
    std::string_view t = rt::trim(line);
    auto wst = rt::write_line(appendtounit, t.empty() ? std::string_view(" ") : t);
    if (!wst.ok()) {
      termination::error_stop(kRname, errmes, termination::write_err_id, wst.code, appendtounit);
      return;
    }
  }
  clseq(txtun, "keep", errmes);
  kxunit("end", txtun, errmes);
}

void kxiwer(std::int32_t ios, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXIWER");
  // This raw string holds the same line marks as the escaped strings in the other reports: two
  // backslashes and an n.
  kx_output::kx_to_out_3('t', 0, R"(\\n  ** ERROR during internal write.\\n     (IOSTAT value is )", std::to_string(ios), ".)");
  kxtios(ios);
  errmes = "E-Internal write error";
}

namespace {
// The error stop reports failed transfers, and the stops name the files of
// the run, through these.
const termination::call_registration ioerr_calls([](termination::registered_calls& c) {
  c.name_file = &kxiefn;
  // Four error types have a routine; any other leaves errmes unchanged. An internal write has no
  // unit, so kxiwer is given the status alone.
  c.transfer_error = [](std::int32_t error_type, std::int32_t unit, std::int32_t iostatus, rt::text_ref errmes) {
    switch (error_type) {
      case termination::kInternalWriteError: kxiwer(iostatus, errmes); break;
      case termination::kEndOfFile: kxeofe(unit, errmes); break;
      case termination::kWriteError: kxwerr(unit, iostatus, errmes); break;
      case termination::kReadError: kxrerr(unit, iostatus, errmes); break;
      default: break;
    }
  };
});
}  // namespace
