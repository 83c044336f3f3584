/*
 * Opens sequential, stream and direct-access files on numbered units and tells the user why an
 * open failed. opsfpn, opflpn and opcmfl go through open_by_type, which checks the arguments,
 * settles the name and form, has opseq do the opening with its retries, and then either explains
 * the failure or sorts Header Array files from plain binary ones. opseq leaves its findings in the
 * shared block oseq, which open_by_type reads straight afterwards, so no other open may come
 * between. opdir and its wrapper opdpfn serve direct access with a single try and without oseq.
 * Wrong status or type words go to termination::error_stop, while a file that will not open is
 * reported through the caller's flag.
 */
#include "solver/runctl/kxopen.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/registered_calls.h"
#include "solver/base/termination.h"
#include "solver/base/termination_types.h"
#include "solver/base/unit_io.h"
#include "solver/base/warning_count.h"
#include "solver/runctl/ioerr.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxjobs.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/named_settings.h"
#include "solver/runctl/record_framings.h"
#include "solver/runctl/run_lock.h"
#include "solver/base/run_control.h"
#include "runtime/regular_file.h"

namespace {

void kxopen_out_t(std::string_view line) { kx_output::kx_to_out_1('t', 0, line); }

// Equality without regard to letter case, only for texts of the same length.
bool same_word(std::string_view given, std::string_view word) {
  // The length test keeps given[i] within bounds below and makes "old " with a trailing blank a
  // different word from "old". The casts to unsigned char are needed because tolower is undefined
  // for negative char values.
  if (given.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(given[i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

// `old` is an existing file opened for reading, `wro` an existing file opened for writing.
// `new_file` and `nwk` both replace what the name held, but only `new_file` is built beside its
// name. `bad` stands for any other word and must be refused by the caller.
enum class st_kind { bad, old, new_file, wro, nwk };
st_kind decode_status(std::string_view status) {
  if (same_word(status, "old")) return st_kind::old;
  if (same_word(status, "new")) return st_kind::new_file;
  if (same_word(status, "wro")) return st_kind::wro;
  if (same_word(status, "nwk")) return st_kind::nwk;
  return st_kind::bad;
}
// Chooses the branch in opseq and the wording of messages; the difference between new and nwk
// matters only for where the file is written.
bool is_new(st_kind s) { return s == st_kind::new_file || s == st_kind::nwk; }

enum class form_kind { bad, formatted, unformatted, stream };
form_kind decode_form(std::string_view form) {
  if (same_word(form, "formatted")) return form_kind::formatted;
  if (same_word(form, "unformatted")) return form_kind::unformatted;
  if (same_word(form, "stream")) return form_kind::stream;
  return form_kind::bad;
}

// Fills only what follows from name and form; the caller still has to set status, action and
// `beside`. A record length is passed on for formatted files alone, the other forms get 0.
rt::open_spec spec_for(std::string_view name, form_kind form, std::int64_t recl) {
  rt::open_spec s;
  s.name = name;
  s.access = form == form_kind::stream ? rt::access_mode::stream : rt::access_mode::sequential;
  s.form = form == form_kind::formatted ? rt::form_kind::formatted : rt::form_kind::unformatted;
  s.recl = form == form_kind::formatted ? recl : 0;
  return s;
}

// The text of a failed open, kept for the I/O status report.
void keep_open_message(const rt::io_status& st) { kxbas1_variables::state.iomsgstring = st.message; }

}  // namespace

// Does nothing; opseq and opdir call it on a failed open with the name, its length and the status
// code.
void opnofh(std::string_view, std::int32_t, std::int32_t, rt::text_ref) {}

// Makes up to four attempts of one or two passes each. For "old" the single pass opens the file
// for good. For the other statuses the first pass is a trial, which writes and discards a probe
// record or opens and closes an existing file, and the second leaves the unit open. On failure
// openok is false and oseq says why: omess for a known situation, openiostat when there is a
// status code.
void opseq(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view form,
           std::int32_t dsrecl, std::int32_t& acrecl, bool& openok, rt::text_ref errmes) {
  static constexpr char kRname[] = "OPSEQ ";
  kx_callinfo::scope ci(kRname);
  // Cleared before anything else, so that a failure here is never explained with the findings of
  // an earlier open.
  oseq = oseq_block{};
  st_kind stk = decode_status(status);
  form_kind fk = decode_form(form);
  if (stk == st_kind::bad || fk == form_kind::bad) {
    errmes = "E-Unexpected STATUS or FORM";
    termination::error_stop(kRname, errmes, termination::prog_err_id);
    return;
  }
  openok = false;
  std::string name(rt::trim(fname));
  // A blank name fails at once, with no waiting and no status code.
  if (name.empty()) return;

  // A record length applies only to formatted files, and only when the caller asks for one above
  // zero.
  bool with_recl = fk == form_kind::formatted && dsrecl > 0;
  if (with_recl) {
    std::int32_t mxrecl = 32000;
    kxbnf1("mxrecl", mxrecl, errmes);
    // The request is cut to mxrecl, which is 32000 unless kxbnf1 changes it, and then raised to at
    // least 80: with that limit 50 gives 80, 132 stays 132 and 40000 gives 32000.
    std::int32_t r = std::min(dsrecl, mxrecl);
    acrecl = std::max(r, 80);
    std::int32_t un = unit;
    // The number in the word stops at 999, so a length of 32000 is passed as "w999" while acrecl
    // keeps the full value. kxunit gets a copy of the unit number, as the original is still needed
    // for the open.
    kxunit("w" + std::to_string(std::min(acrecl, 999)), un, errmes);
  } else {
    acrecl = 0;
  }
  if (!is_new(stk)) kxjobs::ic_filename(name);
  // Must be blank before the first try: open_by_type takes any text found here after a failed
  // write as the system's reason.
  kxbas1_variables::state.iomsgstring.blank();
  // A file another running program is writing is not opened at all.
  if (stk != st_kind::old) run_lock::claim_output(name, errmes);

  const int passes = stk == st_kind::old ? 1 : 2;
  rt::io_status last;
  // Ends opseq with a status code for the report. `inquiry` separates a failed inquiry, which is
  // not tried again, from an open that failed on its last attempt.
  auto fail_with_status = [&](const rt::io_status& st, bool inquiry) {
    oseq.openiostat = st.code;
    oseq.openiostatset = true;
    oseq.inqerr = inquiry;
    keep_open_message(st);
    opnofh(name, static_cast<std::int32_t>(name.size()), st.code, errmes);
    openok = false;
  };

  // Each attempt starts again from the first pass, so a trial that succeeded earlier is repeated.
  // `last` is read only after outcome 1, and every place that sets this outcome stores its status
  // there first.
  for (int attempt = 1; attempt <= 4; ++attempt) {
    // outcome of one try: 0 done, 1 next try after an error status, 2 next try quietly
    int outcome = 0;
    // Reset for each attempt, so the user is told about the last one only.
    oseq.omess = 0;
    for (int pass = 1; pass <= passes && outcome == 0; ++pass) {
      rt::file_info fi;
      if (auto st = rt::inquire_file(name, fi); !st.ok()) return fail_with_status(st, true);
      if (is_new(stk)) {
        // The inquiry goes by name, so this finds the name open on whatever unit holds it; that
        // unit, fi.unit, is the one closed, and not the unit being opened.
        if (fi.opened) {
          if (!rt::close_unit(fi.unit, rt::close_status::remove).ok()) oseq.omess = 3;
          kxopen_out_t("\\\\n  (Existing file \\\\b'" + name + "'\\\\b has been deleted.)");
        }
        rt::open_spec s = spec_for(name, fk, with_recl ? acrecl : 0);
        s.status = rt::open_status::replace;
        // An output is made beside its name and takes it when whole; a
        // file that grows as the run goes (a log, a report, the stored
        // inputs: "nwk") is written under its name, so a stop keeps what
        // it holds.
        s.beside = stk == st_kind::new_file;
        if (auto st = rt::open_unit(unit, s); !st.ok()) {
          last = st;
          outcome = 1;
          break;
        }
        if (auto st = rt::inquire_file(name, fi); !st.ok()) return fail_with_status(st, true);
        // The open counts only when an inquiry by name confirms it. Otherwise there is no error
        // status to report, hence the quiet next try.
        if (!(fi.exists && fi.opened)) {
          outcome = 2;
          break;
        }
        // The trial shows that the name can really be written to before the lasting file is made
        // on pass 2. The probe has to be written in the way that fits the form the unit was opened
        // with.
        if (pass == 1) {
          rt::io_status w;
          if (fk == form_kind::unformatted) w = rt::write_record(unit, rt::as_record_bytes(std::string_view("OPSEQ ")));
          else if (fk == form_kind::stream) w = rt::stream_write(unit, rt::as_record_bytes(std::string_view("OPSEQ ")));
          else w = rt::write_line(unit, "OPSEQ ");
          // omess 3 makes open_by_type say that the new file cannot be written; the kept text lets
          // it add the system's reason, such as a full disk.
          if (!w.ok()) oseq.omess = 3, keep_open_message(w);
          // The probe goes, and the name keeps what it held until the file
          // made next is whole.
          if (oseq.omess == 0) {
            if (const rt::io_status c = rt::close_unit(unit, rt::close_status::discard); !c.ok())
              oseq.omess = 3, keep_open_message(c);
          }
          if (auto st = rt::inquire_file(name, fi); !st.ok()) return fail_with_status(st, true);
          // omess stays 3 through this quiet outcome, so if it was the last attempt the caller
          // still learns that writing was the trouble.
          if (fi.exists && oseq.omess != 0) {
            outcome = 2;
            break;
          }
        }
      } else {
        if (!fi.exists) {
          // A folder is no file, but "does not exist" would mislead the user.
          std::error_code ec;
          // The overload with an error code returns false instead of throwing, so a path that
          // cannot be examined is reported as missing (4) and not as a folder (5).
          oseq.omess = std::filesystem::is_directory(name, ec) ? 5 : 4;
          // Even a missing file is tried four times, in case it appears in the meantime; with the
          // real clock its failure is therefore reported only after three waits.
          outcome = 2;
          break;
        }
        if (stk == st_kind::old && fk != form_kind::formatted) {
          // Only binary input is looked at, before it is opened; the value 22 in omess refuses the
          // file and selects its own message in open_by_type.
          kxlahtbf(name, oseq.omess, errmes);
          if (oseq.omess == 22) {
            outcome = 2;
            break;
          }
        }
        // For existing files the record length counts only when writing; a file opened for reading
        // gets 0.
        rt::open_spec s = spec_for(name, fk, stk == st_kind::wro && with_recl ? acrecl : 0);
        s.status = rt::open_status::old;
        if (stk == st_kind::old) s.action = rt::action_kind::read;
        // A Header Array output opened again to be added to (an updated
        // data file, the SLC file) is added to in a copy beside its name:
        // a stop leaves it as the last close left it.
        s.beside = stk == st_kind::wro && fk == form_kind::stream;
        if (auto st = rt::open_unit(unit, s); !st.ok()) {
          last = st;
          outcome = 1;
          break;
        }
        if (auto st = rt::inquire_file(name, fi); !st.ok()) return fail_with_status(st, true);
        if (!fi.opened) {
          oseq.omess = 1;
          outcome = 2;
          break;
        }
        // The lasting open starts at the first record. For "old" this is pass 1, since passes is
        // 1; for "wro" it is pass 2.
        if (pass == passes) {
          if (auto st = rt::rewind_unit(unit); !st.ok()) {
            oseq.omess = 1;
            last = st;
            outcome = 1;
            break;
          }
        }
        // The trial for "wro" ends here. The close must be with `keep`, as the file holds data
        // that the second pass opens again.
        if (stk == st_kind::wro && pass == 1) {
          if (auto st = rt::close_unit(unit, rt::close_status::keep); !st.ok()) {
            oseq.omess = 1;
            last = st;
            outcome = 1;
            break;
          }
        }
      }
    }
    if (outcome == 0) {
      openok = true;
      // Registered only once the lasting open has succeeded; the trial passes are not recorded.
      termination_types::add_file_handle(unit, "created", "keep", name);
      return;
    }
    // The last attempt does not wait again. Outcome 1 hands over its status code, while outcome 2
    // has none and leaves only omess to explain the failure.
    if (attempt == 4) {
      if (outcome == 1) return fail_with_status(last, false);
      openok = false;
      return;
    }
    // 20 ms rounds to 0 seconds and is raised to kxsleep's minimum of 1, so the three waits
    // between four attempts take about three seconds.
    kxjobs::kxsleep(20);
  }
}

namespace {

// The common path of the sequential opens. Once the arguments are accepted it has three stages:
// opseq opens the file, a failure is put into words from oseq, and an opened file is marked,
// indexed and announced. `code` holds the type as one letter and can change from 'u' to 'h' on the
// way, so later steps go by `code` and not by `ftype`.
void open_by_type(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
                  std::int32_t dsrecl, std::int32_t& acrecl, bool& openok, bool creation, rt::text_ref errmes) {
  static constexpr char kRname[] = "OPSFPN";
  oseq.omess = 0;
  openok = false;
  st_kind stk = decode_status(status);
  char code = 0;
  if (same_word(ftype, "header")) code = 'h';
  else if (same_word(ftype, "formatted")) code = 'f';
  else if (same_word(ftype, "unformatted")) code = 'u';
  else if (same_word(ftype, "print")) code = 'p';
  if (stk == st_kind::bad || code == 0) {
    errmes = "E-UNEXPECTED STATUS: " + std::string(status) + " OR TYPE: " + std::string(ftype);
    termination::error_stop(kRname, errmes, termination::prog_err_id);
    return;
  }
  // A copy, because the word is overwritten with "header" when an unformatted file proves to be a
  // Header Array file, and the creation report must be given the type found.
  std::string type_copy(ftype);
  if (code == 'p' && (stk == st_kind::old || stk == st_kind::wro)) {
    errmes = "E-PRINT FILES CANNOT BE OLD FILES";
    termination::error_stop(kRname, errmes, termination::prog_err_id);
    return;
  }
  // Checked on the full length, trailing blanks included: 512 characters go on and 513 stop here,
  // before the name is put into kxcvnm.convnm.
  if (fname.size() > 512) {
    errmes = "E-CONVNM not long enough";
    termination::error_stop(kRname, errmes, termination::prog_err_id);
    return;
  }

  bool converted = false;
  // Only existing binary and Header Array files pass through kxcvbf, which may name another file
  // to open in place of the given one. All other opens use the caller's name as it is.
  if ((code == 'u' || code == 'h') && stk == st_kind::old) {
    kxcvbf(fname, converted, kxcvnm.convnm.ref(), errmes);
    kxcvnm.convch = converted ? 'y' : 'n';
  } else {
    kxcvnm.convnm = fname;
    kxcvnm.convch = 'n';
  }
  // convor keeps the name the caller gave beside convnm, the one actually opened; the two differ
  // only after a conversion. Messages to the user show the caller's name.
  kxcvnm.convor = fname;
  std::string open_name(kxcvnm.convnm.trimmed());

  // An existing unformatted file is opened as a stream first, because it may be a Header Array
  // file and that is known only after it has been identified. A new unformatted file needs no such
  // look and gets its record form at once.
  std::string_view form = code == 'h' ? "stream" : code == 'u' ? (stk == st_kind::old ? "stream" : "unformatted") : "formatted";
  opseq(unit, open_name, status, form, dsrecl, acrecl, openok, errmes);
  if (!openok) {
    std::string shown(rt::trim(fname));
    if (is_new(stk)) kxopen_out_t("\\\\n %% UNABLE TO CREATE NEW FILE \\\\b'" + shown + "'.");
    else kxopen_out_t("\\\\n %% UNABLE TO OPEN FILE \\\\b'" + shown + "'.");
    // opseq sets 1, 4, 5 and 22 only for existing files and 3 only for new ones. A value that does
    // not fit the status is an internal error, so those cases jump to the default branch, which
    // stops the program.
    switch (oseq.omess) {
      case 0:
        kxopen_out_t(
            " This may be because this file does not exist, or\\\\n  because this is not a legal file name,\\\\n  or an existing version of this file may be in use\\\\n  in another application. [If so, you will need to");
        kxopen_out_t("  close the file in that application before\\\\n  proceeding here.]");
        kxopen_out_t(" Alternatively, perhaps the file is owned by another \\\\n  user, or is read only.");
        break;
      case 1:
        if (is_new(stk)) goto unexpected;
        kxopen_out_t(" It seems that the file may be in use in another application.");
        kxopen_out_t(" [If so, you will need to close the file in \\\\n  that application before proceeding here.]");
        kxopen_out_t(" Alternatively, perhaps the file is owned by another \\\\n  user, or is read only.");
        break;
      case 4:
        if (is_new(stk)) goto unexpected;
        kxopen_out_t("  It seems that the file does not exist.");
        break;
      case 5:
        if (is_new(stk)) goto unexpected;
        kxopen_out_t("  This name is the name of a folder, not of a file.");
        break;
      case 22:
        if (is_new(stk)) goto unexpected;
        kxopen_out_t(
            "This file is a Lahey binary file. You need to convert it\\\\n to a Fujitsu binary file before this program read it.");
        break;
      case 3:
        if (!is_new(stk)) goto unexpected;
        kxopen_out_t(" Unable to write to new file \\\\n" + shown);
        kxopen_out_t(" Is this file open in another application or\\\\n is writing not permitted in this directory?");
        // The system's reason (a full disk), when the write or close said it.
        if (rt::len_trim(kxbas1_variables::state.iomsgstring.view()) > 0) kxtios(rt::iostat::system_error);
        break;
      default:
      unexpected:
        if (is_new(stk)) {
          errmes = "E-Expect OMESS=0. new/nwk cases";
        } else {
          kxopen_out_t(" [OMESS=" + std::to_string(oseq.omess) + "]");
          errmes = "E-Expect OMESS=0. old/wro cases";
        }
        termination::error_stop(kRname, errmes, termination::prog_err_id);
        return;
    }
    // Set only when opseq had a status code to give. Failures known through omess alone end
    // without an IOSTAT line.
    if (oseq.openiostatset) {
      kxtios(oseq.openiostat);
      if (oseq.inqerr)
        kxopen_out_t("     [IOSTAT value is " + std::to_string(oseq.openiostat) + ", an Inquire error.]");
      else kxopen_out_t("     [IOSTAT value is " + std::to_string(oseq.openiostat) + "].");
    }
    return;
  }

  // Gives the unit its Header Array mark from the requested type. For an existing unformatted file
  // the mark starts as false and is read back once the identify routine has had the unit.
  kxbas1_procedures::setkxishafile(unit, code == 'h', errmes);
  if (code == 'u' && stk == st_kind::old) {
    // The Header Array routines are reached through registered pointers that may be null; the step
    // is then left out.
    if (auto* identify = termination::registered().identify_header_array) identify(unit, fname, errmes);
    bool isha = false;
    kxbas1_procedures::getkxishafile(unit, isha, errmes);
    if (isha) {
      code = 'h';
      // type_copy has the eleven characters of "unformatted" here, more than the new word needs,
      // which is why it is trimmed before it goes to the creation report.
      rt::assign_text(type_copy.data(), type_copy.size(), "header");
      if (auto* index = termination::registered().index_header_array) index(unit);
    } else {
      // Not a Header Array file: a plain binary file of records.
      clseq(unit, "keep", errmes);
      // A plain binary file thus goes through opseq twice, first as a stream and then with
      // records. The close in between frees the unit, and it keeps the file because the same name
      // is opened again.
      opseq(unit, open_name, status, "unformatted", dsrecl, acrecl, openok, errmes);
      if (!openok) return;
    }
  } else if (auto* index = termination::registered().index_header_array; code == 'h' && index) {
    // Files asked for as "header" are indexed here whatever their status; one found out through
    // identification was indexed in the branch above.
    index(unit);
  }

  // Marks the unit as reading a temporary copy, then asks for the mark back, so that a mark that
  // did not take is noticed here and not later.
  if (converted) {
    std::int32_t un = unit;
    kxuni2("tempcopy", un, std::string_view(), errmes);
    // Starts as "x", which is not the expected "y", so an answer that was never filled in fails
    // the check as well.
    rt::ftext<1> ans("x");
    kxuni2("tempc?", un, ans.ref(), errmes);
    if (ans[0] != 'y') {
      errmes = "E-Expect UNDESC=y but found UNDESC=" + ans.str();
      termination::error_stop(kRname, errmes, termination::prog_err_id);
      return;
    }
  }

  bool efo = false, eci = false;
  kxefo(efo, errmes);
  kxeci(eci, errmes);
  // Goes by the letter after identification: a file requested as "unformatted" but found to be a
  // Header Array is announced as "header".
  std::string_view type_name = code == 'h' ? "header" : code == 'f' ? "text" : code == 'u' ? "binary" : "print";
  if (efo) {
    // New files are finished here or in the branch below; the creation report and the final kxrew
    // are for existing files only.
    if (is_new(stk)) {
      kxiefn(0, unit, "Opened new " + std::string(type_name) + " file", errmes);
      return;
    }
    if (stk == st_kind::old) kxiefn(0, unit, "Opened, as " + std::string(type_name) + ", existing file", errmes);
    else kxiefn(0, unit, "Opened, for writing, " + std::string(type_name) + " file", errmes);
  } else if (is_new(stk)) {
    return;
  }

  if (stk == st_kind::old && creation) {
    // The report has a message field of its own, so its error text does not reach the caller:
    // errmes gets a "W-" text instead of the "E" one.
    rt::errmes_t crerr;
    if (auto* rcrepw = termination::registered().creation_report) rcrepw(unit, rt::trim(type_copy), efo && eci, 0, crerr);
    if (crerr.starts_with('E')) {
      errmes = "W-Problem reading Creation Information";
      termination::kxwrn("in", 1);
      openok = false;
      kxopen_out_t("\\\\n  %% WARNING. Problem in reading the Creation Information from this file..");
      if (code == 'h') kxopen_out_t("    (Is this file really a Header Array file?)");
      kxopen_out_t(" Despite that, continue executing the program.");
    }
  }
  // Kept after identification, indexing and the creation report, which all work on this same unit.
  if ((stk == st_kind::old || stk == st_kind::wro) && code == 'h') kxrew(unit, errmes);
}

}  // namespace

void opsfpn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            std::int32_t dsrecl, std::int32_t& acrecl, bool& openok, rt::text_ref errmes, bool creation) {
  open_by_type(unit, fname, status, ftype, dsrecl, acrecl, openok, creation, errmes);
}

void opflpn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype, bool& openok,
            rt::text_ref errmes) {
  // With a requested length of 0 opseq applies no record length, so acrecl comes back as 0 and can
  // be dropped.
  std::int32_t acrecl = 0;
  opsfpn(unit, fname, status, ftype, 0, acrecl, openok, errmes);
}

void opcmfl(std::int32_t unit, std::string_view fname, bool& openok, rt::text_ref errmes) {
  // A Command file is text a person writes: one far larger than any (a
  // sparse file of gigabytes costs no disk) is refused before a line of it
  // is read, as the open's failure.
  const std::string shown(rt::trim(fname));
  // An empty text means the size is acceptable; otherwise it is the phrase that completes "This
  // file is" below.
  if (const std::string large = rt::too_large(shown, rt::kJobInputBytes); !large.empty()) {
    openok = false;
    kxopen_out_t("\\\\n %% UNABLE TO OPEN FILE \\\\b'" + shown + "'.");
    kxopen_out_t("  This file is " + large + ".");
    return;
  }
  std::int32_t acrecl = 0;
  // `creation` is false, so no Creation Information is looked for in a Command file.
  open_by_type(unit, fname, "old", "formatted", 0, acrecl, openok, false, errmes);
}

// ---- Direct-access files ---------------------------------------------------

void opdir(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view form,
           std::int32_t numc, std::int32_t numi, std::int32_t numr, bool& result, rt::text_ref errmes) {
  // Knows only "old" and "new", and makes one try without waiting. An old file is opened for
  // reading only.
  static constexpr char kRname[] = "OPDIR ";
  bool isold = same_word(status, "old");
  bool isnew = same_word(status, "new");
  bool formatted = same_word(form, "formatted");
  bool unformatted = same_word(form, "unformatted");
  if (!(isold || isnew) || !(formatted || unformatted)) {
    errmes = "E-Unexpected STATUS or FORM";
    termination::error_stop(kRname, errmes, termination::user_err_id);
    return;
  }
  // A formatted record is numc characters long; an unformatted one adds 4 bytes for each integer
  // and real: numc 12, numi 3 and numr 2 give 12 + 4 * 5 = 32. The sum is done in 64 bits so that
  // large counts do not overflow.
  std::int64_t recl = formatted ? numc : static_cast<std::int64_t>(numc) + 4 * (static_cast<std::int64_t>(numi) + numr);
  std::string name(fname.substr(0, static_cast<std::size_t>(nlfnam(fname, 512, errmes))));
  if (rt::len_trim(name) == 0) name.clear();
  rt::open_spec s;
  s.name = name;
  s.access = rt::access_mode::direct;
  s.form = formatted ? rt::form_kind::formatted : rt::form_kind::unformatted;
  s.recl = recl;
  rt::io_status st;
  if (isnew) {
    // The claim comes first because an existing file of this name is removed just below.
    run_lock::claim_output(name, errmes);
    // Opened only to find out whether the name exists and to have a unit to close with `remove`,
    // so access, form and record length stay at their defaults. If this open fails, nothing is
    // deleted and the real open below decides.
    rt::open_spec probe;
    probe.name = name;
    probe.status = rt::open_status::old;
    if (rt::open_unit(unit, probe).ok()) {
      (void)rt::close_unit(unit, rt::close_status::remove);
      kxopen_out_t("\\\\n  (Existing file \\\\b'" + std::string(rt::trim(fname)) + "'\\\\b has been deleted.)");
    }
    // Made beside its name, as the sequential outputs are: a run that ends
    // badly leaves no file of it under the name.
    s.status = rt::open_status::replace;
    s.beside = true;
    st = rt::open_unit(unit, s);
  } else {
    kxjobs::ic_filename(name);
    s.status = rt::open_status::old;
    s.action = rt::action_kind::read;
    st = rt::open_unit(unit, s);
  }
  if (st.ok()) {
    result = true;
    termination_types::add_file_handle(unit, "", "keep", name);
    return;
  }
  result = false;
  // The status goes straight to the message text and the line below, not into oseq, so the
  // explanations in open_by_type do not apply to direct-access files.
  keep_open_message(st);
  opnofh(name, static_cast<std::int32_t>(name.size()), st.code, errmes);
  kxopen_out_t("     (IOSTAT value is " + std::to_string(st.code) + ".)");
}

void opdpfn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            std::int32_t numc, std::int32_t numi, std::int32_t numr, bool& openok, rt::text_ref errmes) {
  static constexpr char kRname[] = "OPDPFN";
  bool isold = same_word(status, "old");
  bool isnew = same_word(status, "new");
  bool formatted = same_word(ftype, "formatted");
  bool unformatted = same_word(ftype, "unformatted");
  if (!(isold || isnew) || !(formatted || unformatted)) {
    errmes = "E-UNEXPECTED STATUS OR TYPE";
    termination::error_stop(kRname, errmes, termination::user_err_id);
    return;
  }
  // opdir gets the type as a fixed lower-case word, and its result lands directly in the caller's
  // openok. The checks above repeat those of opdir so that a wrong word is reported under this
  // routine's name.
  opdir(unit, fname, status, formatted ? "formatted" : "unformatted", numc, numi, numr, openok, errmes);
  if (!openok) {
    kxopen_out_t("\\\\n **UNABLE TO OPEN FILE \\\\b'" + std::string(rt::trim(fname)) + "'.");
    kxopen_out_t(
        "\\\\n This may be because this file does not exist, or\\\\n  because this is not a legal file name, or\\\\n   for one of several other reasons.");
    return;
  }
  bool efo = false;
  kxefo(efo, errmes);
  // The opening is announced only when kxefo says so, as in open_by_type, but without naming a
  // file type.
  if (efo) kxiefn(0, unit, isnew ? "Opened new file" : "Opened existing file", errmes);
}

