/*
 * Stores in a file which program and release made it and when, and reads that back for a report.
 * wrcref fills three 70-character strings, program, release and date, and writes them as headers,
 * as lines or records marked CREI, or as comment text, depending on the file type. rcrepw rewinds
 * the unit, reads the form that matches the type and reports it if asked; Header Array files go on
 * to rcrepw_header, which uses the header index on a stream unit and scans the records otherwise.
 * A static object registers rcrepw for the code that opens files.
 */
#include "solver/har/creation_information.h"

#include <array>
#include <cctype>
#include <string>

#include "solver/base/dates.h"
#include "solver/base/registered_calls.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/records_4b.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"

namespace {

// Long name given to both XXCR and XXCD.
constexpr std::string_view kCreation = "CREATION INFORMATION";
// The programs are built by the compilers `kxccmp` names, all of them Fortran compilers.
constexpr std::string_view kCompilerLongName = "Fortran compiler used to make EXE which created this file";

// Only the first argument is lowered, so the second must be written in lower case. The lengths
// must agree, so a file type with trailing blanks does not match. The cast is needed because
// tolower is undefined for negative char values.
bool same_word(std::string_view given, std::string_view word) {
  if (given.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(given[i])) != word[i]) return false;
  return true;
}

// Gives a string and not a view, so the callers can join it to the report text with +.
std::string creation_information_trimmed(std::string_view s) { return std::string(rt::trim(s)); }

}  // namespace

// The type is checked, without regard to case, before anything is written. Program, release and
// date are then gathered once, and each branch writes the part its form has room for.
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
  // The view writes into strings, counting from 1, so s(2) covers characters 70 to 139 and the
  // unformatted branch can put out all three as one piece.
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
    // This flag is global and stays off for just the three putcv calls. An early return added
    // before the reset would leave it off for later writers.
    kxbas1_variables::state.putcv_write_log_report = false;
    // The numbers after s are its size, the first string to write and how many: 3, 1, 2 puts
    // program and release into XXCR, and 3, 3, 1 puts the date into XXCD. rcrepw_header reads with
    // the same numbers.
    putcv(unit, "XXCR", s, 3, 1, 2, 70, kCreation, errmes);
    putcv(unit, "XXCD", s, 3, 3, 1, 70, kCreation, errmes);
    putcv(unit, "XXCP", rt::text_array_view(compiler.data(), 6, 1), 1, 1, 1, 6, kCompilerLongName, errmes);
    kxbas1_variables::state.putcv_write_log_report = true;
  } else if (formatted) {
    // The date is not among these lines, so rcrepw reports a formatted file with an empty date.
    for (std::string_view line : {std::string_view("CREI"), s(1).view(), s(2).view()}) {
      if (auto st = rt::write_line(unit, line); !st.ok()) {
        termination::error_stop("WRCREF", errmes, termination::write_err_id, st.code, unit);
        return;
      }
    }
  } else if (unformatted) {
    // Four blanks and three strings make 4 + 210 = 214 characters, with the program at offset 4,
    // the release at 74 and the date at 144. rcrepw reads by these offsets.
    std::string second = "    " + strings;
    for (std::string_view rec : {std::string_view("CREI"), std::string_view(second)}) {
      if (auto st = rt::write_record(unit, rt::as_record_bytes(rec)); !st.ok()) {
        termination::error_stop("WRCREF", errmes, termination::write_err_id, st.code, unit);
        return;
      }
    }
  } else {
    // rcrepw stops on the type "print", so it does not read this text back.
    kx_output::kx_to_out_1('f', unit,
                           "\\\\n ! This file was created " + creation_information_trimmed(s(3).view()) +
                               " by the program\\\\n !  " + creation_information_trimmed(s(1).view()) + "\\\\n " +
                               "! which accesses some of the routines in the Kestran software release\\\\n !  " +
                               creation_information_trimmed(s(2).view()) + "\\\\n");
  }
}

namespace {

// The creation strings of a Header Array file read record by record: on a
// sequential unit there is no header index, and the creators write XXCR,
// XXCD and XXCP first, so the first six headers are looked at. Each is a
// name record, a description record and one 1C block, whose records have
// the 4b layout. Returns whether XXCR was found.
bool scan_creation_headers(std::int32_t unit, rt::text_array_view s, rt::ftext<6>& compiler, bool& has_compiler,
                           rt::text_ref errmes) {
  bool has_cr = false;
  has_compiler = false;
  int names = 0;
  for (;;) {
    std::array<char, 4> first;
    auto st = rt::read_record(unit, std::as_writable_bytes(std::span<char>(first)));
    if (!st.ok()) break;  // end of file, or a record too short to be a name
    std::string_view name(first.data(), 4);
    // A record that begins with four blanks belongs to the header before it and is not a name.
    if (name == "    ") continue;
    // Counted after the blank check, so only names count: six are examined and the seventh ends
    // the scan.
    if (++names > 6) break;
    rt::text_array_view target = s;
    std::int32_t arrst = 0;
    // arrst is the place in the target, from 1, where the strings go: XXCR fills s(1) and s(2),
    // XXCD fills s(3), and XXCP has a target of its own. Left at 0, it marks a header that is not
    // wanted.
    if (name == "XXCR") arrst = 1;
    if (name == "XXCD") arrst = 3;
    if (name == "XXCP") {
      target = rt::text_array_view(compiler.data(), 6, 1);
      arrst = 1;
    }
    if (arrst == 0) continue;
    // If this fails the scan ends, and what was found so far still counts.
    if (!rt::skip_record(unit).ok()) break;  // the description record
    std::int32_t total = 0;
    r1c1bd(unit, static_cast<std::int32_t>(target.size()), name, target, arrst, total, "    ",
           kxbas1_variables::state.tfilpb, errmes);
    has_cr = has_cr || name == "XXCR";
    has_compiler = has_compiler || name == "XXCP";
  }
  return has_cr;
}

}  // namespace

// Without write it does no more than rewind. Otherwise it rewinds again after reading and before
// reporting, so the caller finds the unit at its start whether or not the information was there.
void rcrepw_header(std::int32_t inun, bool write, std::int32_t outun, rt::text_ref errmes) {
  kx_callinfo::scope ci("RCREPW");
  (void)rt::rewind_unit(inun);
  if (!write) return;
  std::string strings(3 * 70, ' ');
  rt::text_array_view s(strings.data(), 70, 3);
  rt::ftext<6> compiler;
  bool has_cr = false, has_compiler = false;
  rt::unit_info info;
  (void)rt::inquire_unit(inun, info);
  if (info.access == "STREAM") {
    rt::ftext<1024> lname;
    has_cr = har_files::file_has_header(inun, "XXCR");
    // XXCR decides whether there is anything to report. XXCD and XXCP are optional: without XXCD
    // the date stays blank, and without XXCP no compiler is named.
    if (has_cr) {
      getcvc(inun, "XXCR", s, 3, 1, 2, 70, lname, errmes);
      if (har_files::file_has_header(inun, "XXCD")) getcvc(inun, "XXCD", s, 3, 3, 1, 70, lname, errmes);
      has_compiler = har_files::file_has_header(inun, "XXCP");
      if (has_compiler) getcvc(inun, "XXCP", rt::text_array_view(compiler.data(), 6, 1), 1, 1, 1, 6, lname, errmes);
    }
  } else {
    has_cr = scan_creation_headers(inun, s, compiler, has_compiler, errmes);
  }
  (void)rt::rewind_unit(inun);
  if (!has_cr) {
    kx_output::kx_to_out_1('u', outun, "\\\\n !  (There is no CREATION information on this file.)\\\\n");
    return;
  }
  kx_output::kx_to_out_1('u', outun,
                         "\\\\n !  This file was created " + creation_information_trimmed(s(3).view()) +
                             " by the program\\\\n !    " + creation_information_trimmed(s(1).view()) + "\\\\n " +
                             "!  which accesses some of the routines in the Kestran software release\\\\n !    " +
                             creation_information_trimmed(s(2).view()));
  if (has_compiler) {
    kx_output::kx_to_out_1('u', outun, " !  [The program which created this file was compiled with " +
                                           creation_information_trimmed(compiler.view()) + ".]\\\\n");
  } else {
    kx_output::kx_to_out_1('u', outun, " ");
  }
}


namespace {

// A file without the information is no error: the unit goes back to its start, and a line is
// printed only if a report was asked for.
void no_creation_information(std::int32_t inun, bool write, std::int32_t outun) {
  (void)rt::rewind_unit(inun);
  if (write) kx_output::kx_to_out_1('u', outun, "\\\\n !  (There is no CREATION information on this file.)\\\\n");
}

// The file type and status are printed first because the stop itself carries only a fixed message.
void creation_read_error(std::string_view ftype, std::int32_t ios) {
  kx_output::kx_to_out_1('t', 0, "\\\\n **ERROR reading Creation Information from this file.");
  kx_output::kx_to_out_1('t', 0, "    (FILE TYPE IS '" + std::string(rt::trim(ftype)) + "'.)");
  kx_output::kx_to_out_1('t', 0, " (IOSTAT value is " + std::to_string(ios) + ".)");
  termination::error_stop("RCREPW", "E--ERROR READING CREATION INFORMATION", termination::user_err_id);
}

// substr throws if from lies beyond the end, so callers pad or size their text first. In a
// 144-character record the release at 74 ends exactly at the last character.
std::string trimmed_part(const std::string& s, std::size_t from, std::size_t n) {
  return std::string(rt::trim(std::string_view(s).substr(from, n)));
}

void report(std::int32_t outun, const std::string& s1, const std::string& s2, const std::string& s3) {
  kx_output::kx_to_out_1('u', outun,
                         "\\\\n !  This file was created " + s3 + " by the program\\\\n !    " + s1 + "\\\\n " +
                             "!  which accesses some of the routines in the Kestran software release\\\\n !    " + s2);
  kx_output::kx_to_out_1('u', outun, " ");
}

}  // namespace

// A missing marker is accepted as no information, but a failure after the marker stops the run.
// "print" stops as a program error and an unknown type as a user error.
void rcrepw(std::int32_t inun, std::string_view ftype, bool write, std::int32_t outun, rt::text_ref errmes) {
  bool header = same_word(ftype, "header");
  bool formatted = same_word(ftype, "formatted");
  bool unformatted = same_word(ftype, "unformatted");
  if (same_word(ftype, "print")) {
    termination::error_stop("RCREPW", "E-Print file creation read error", termination::prog_err_id);
    return;
  }
  if (!header && !formatted && !unformatted) {
    termination::error_stop("RCREPW", "E-UNEXPECTED FILE TYPE " + std::string(ftype), termination::user_err_id);
    return;
  }
  (void)rt::rewind_unit(inun);

  if (formatted) {
    std::string line;
    // A line shorter than four characters simply does not match, because substr stops at its end.
    if (!rt::read_line(inun, line).ok() || line.substr(0, 4) != "CREI") return no_creation_information(inun, write, outun);
    std::string s1, s2;
    for (std::string* s : {&s1, &s2}) {
      auto st = rt::read_line(inun, *s);
      if (!st.ok()) return creation_read_error(ftype, st.code);
      // Pads or cuts to 70 characters, the width wrcref uses.
      s->resize(70, ' ');
    }
    // The lines are read and checked even without a report. The unit is left just after them,
    // while the paths that find no information rewind it.
    if (write) report(outun, trimmed_part(s1, 0, 70), trimmed_part(s2, 0, 70), "");
    return;
  }

  if (unformatted) {
    std::string first(4, ' ');
    // These bytes are the storage of first, so reading through them again below changes first as
    // well; the string must not be resized in between.
    auto first_bytes = std::as_writable_bytes(std::span<char>(first));
    if (!rt::read_record(inun, first_bytes).ok()) return no_creation_information(inun, write, outun);
    // A Header Array file can be passed as "unformatted" and shows itself by this first name.
    // Control then falls through to the header reading at the end.
    if (first == "XXCR") {
      (void)rt::rewind_unit(inun);
      header = true;
    } else if (first == "CREI") {
      std::string rec(214, ' ');
      auto st = rt::read_record(inun, std::as_writable_bytes(std::span<char>(rec)));
      std::string s3;
      if (st.end_of_file()) return creation_read_error(ftype, st.code);
      if (st.code == rt::iostat::read_past_record) {
        // Written before the date joined the record: 4 blanks and two strings.
        (void)rt::rewind_unit(inun);
        // The failed read has already used up the second record, so the marker is read again to
        // stand before it.
        if (!rt::read_record(inun, first_bytes).ok()) return no_creation_information(inun, write, outun);
        if (first != "CREI") {
          termination::error_stop("RCREPW", "E-Expected CREI", termination::prog_err_id);
          return;
        }
        // 144 is 4 blanks and 2 strings of 70; s3 stays empty and the report has no date.
        rec.assign(144, ' ');
        st = rt::read_record(inun, std::as_writable_bytes(std::span<char>(rec)));
        if (!st.ok()) return creation_read_error(ftype, st.code);
      } else if (!st.ok()) {
        return creation_read_error(ftype, st.code);
      } else {
        s3 = trimmed_part(rec, 144, 70);
      }
      if (rec.substr(0, 4) != "    ") {
        termination::error_stop("RCREPW", "E 3 210", termination::prog_err_id);
        return;
      }
      if (write) report(outun, trimmed_part(rec, 4, 70), trimmed_part(rec, 74, 70), s3);
      return;
    } else {
      return no_creation_information(inun, write, outun);
    }
  }

  // A Header Array file.
  if (!write) {
    (void)rt::rewind_unit(inun);
    return;
  }
  rcrepw_header(inun, write, outun, errmes);
}

namespace {
// The opener reports the Creation Information of an old file through this.
const termination::call_registration creation_information_calls([](termination::registered_calls& c) {
  // The pointer type of creation_report fixes the signature of rcrepw, so the two have to change
  // together.
  c.creation_report = &rcrepw;
});
}  // namespace
