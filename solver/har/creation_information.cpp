#include "solver/har/creation_information.h"

#include <array>
#include <cctype>
#include <string>

#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/runctl/har_link.h"
#include "solver/runctl/kxbas1_variables.h"
#include "solver/runctl/named_settings.h"
#include "solver/runctl/run_control.h"

namespace {

constexpr std::string_view kCreation = "CREATION INFORMATION";
// The programs are built by the compilers `kxccmp` names, all of them Fortran compilers.
constexpr std::string_view kCompilerLongName = "Fortran compiler used to make EXE which created this file";

bool same_word(std::string_view given, std::string_view word) {
  if (given.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(given[i])) != word[i]) return false;
  return true;
}

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// Reading Header Array files is this file's part of the file layer's rcrepw.
const bool reading_installed = [] {
  har_link::hooks.rcrepw_header = [](std::int32_t inun, bool write, std::int32_t outun, rt::text_ref errmes) {
    rcrepw_header(inun, write, outun, errmes);
  };
  return true;
}();

}  // namespace

void wrcref(std::int32_t unit, std::string_view prognv, std::string_view ftype, rt::text_ref errmes) {
  kx_callinfo::scope ci("WRCREF");
  const bool header = same_word(ftype, "header"), formatted = same_word(ftype, "formatted"),
             unformatted = same_word(ftype, "unformatted"), print = same_word(ftype, "print");
  if (!header && !formatted && !unformatted && !print) {
    errmes = "E-UNEXPECTED FILE TYPE";
    termination::error_stop("WRCREF", errmes, termination::prog_err_id);
    return;
  }
  // Three strings of 70 characters, one after the other.
  std::string strings(3 * 70, ' ');
  rt::text_array_view s(strings.data(), 70, 3);
  s(1) = prognv.substr(0, std::min<std::size_t>(70, prognv.size()));
  rt::ftext<70> release, date;
  relinf(release, errmes);
  kxtdc(date, errmes);
  s(2) = release.view();
  s(3) = date.view();

  if (header) {
    rt::ftext<6> compiler;
    kxccmp(compiler, errmes);
    kxbas1_variables::state.putcv_write_log_report = false;
    putcv(unit, "XXCR", s, 3, 1, 2, 70, kCreation, errmes);
    putcv(unit, "XXCD", s, 3, 3, 1, 70, kCreation, errmes);
    putcv(unit, "XXCP", rt::text_array_view(compiler.data(), 6, 1), 1, 1, 1, 6, kCompilerLongName, errmes);
    kxbas1_variables::state.putcv_write_log_report = true;
  } else if (formatted) {
    for (std::string_view line : {std::string_view("CREI"), s(1).view(), s(2).view()}) {
      if (auto st = rt::write_line(unit, line); !st.ok()) {
        termination::error_stop("WRCREF", errmes, termination::write_err_id, st.code, unit);
        return;
      }
    }
  } else if (unformatted) {
    std::string second = "    " + strings;
    for (std::string_view rec : {std::string_view("CREI"), std::string_view(second)}) {
      if (auto st = rt::write_record(unit, rt::as_record_bytes(rec)); !st.ok()) {
        termination::error_stop("WRCREF", errmes, termination::write_err_id, st.code, unit);
        return;
      }
    }
  } else {
    kx_output::kx_to_out_1('f', unit,
                           "\\\\n ! This file was created " + trimmed(s(3).view()) + " by the program\\\\n !  " +
                               trimmed(s(1).view()) + "\\\\n " +
                               "! which accesses some of the routines in the Kestran software release\\\\n !  " +
                               trimmed(s(2).view()) + "\\\\n");
  }
}

void rcrepw_header(std::int32_t inun, bool write, std::int32_t outun, rt::text_ref errmes) {
  kx_callinfo::scope ci("RCREPW");
  (void)rt::rewind_unit(inun);
  if (!write) return;
  if (!har_files::file_has_header(inun, "XXCR")) {
    kx_output::kx_to_out_1('u', outun, "\\\\n !  (There is no CREATION information on this file.)\\\\n");
    return;
  }
  std::string strings(3 * 70, ' ');
  rt::text_array_view s(strings.data(), 70, 3);
  rt::ftext<1024> lname;
  getcvc(inun, "XXCR", s, 3, 1, 2, 70, lname, errmes);
  if (har_files::file_has_header(inun, "XXCD")) getcvc(inun, "XXCD", s, 3, 3, 1, 70, lname, errmes);
  kx_output::kx_to_out_1('u', outun,
                         "\\\\n !  This file was created " + trimmed(s(3).view()) + " by the program\\\\n !    " +
                             trimmed(s(1).view()) + "\\\\n " +
                             "!  which accesses some of the routines in the Kestran software release\\\\n !    " +
                             trimmed(s(2).view()));
  if (har_files::file_has_header(inun, "XXCP")) {
    rt::ftext<6> compiler;
    getcvc(inun, "XXCP", rt::text_array_view(compiler.data(), 6, 1), 1, 1, 1, 6, lname, errmes);
    kx_output::kx_to_out_1('u', outun, " !  [The program which created this file was compiled with " +
                                           trimmed(compiler.view()) + ".]\\\\n");
  } else {
    kx_output::kx_to_out_1('u', outun, " ");
  }
  (void)rt::rewind_unit(inun);
}
