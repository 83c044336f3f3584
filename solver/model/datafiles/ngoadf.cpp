// Binding and opening the logical data files: the routine as a whole and its
// stage for the original and new files.
#include "solver/model/datafiles/ngoadf.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/cmtext/ngcmrt.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/cmrdf.h"
#include "solver/har/close_new_files.h"
#include "solver/har/creation_information.h"
#include "solver/base/model_stops.h"
#include "solver/print/ngslc.h"
#include "solver/print/text_headings.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/base/ngdebg.h"
#include "solver/model/solution_method.h"
#include "solver/runstate/psimmod1.h"
#include "solver/sim/ngrjsl.h"

namespace ngoadf_detail {

// Fields are laid over a blank line at fixed columns: the entry number at 1, the kind at 15, the
// use at 20 and the logical name at 28. Entry 3 gives "Lfile 3 =", then "HA" in columns 15 and 16.
// A reader of the report can therefore pick out fields by column, whatever their lengths.
std::string lfile_line(std::int32_t entry, bool header_array, std::string_view use, std::string_view lname) {
  std::string line(512, ' ');
  // `col` counts from 1, and text running past the end of the line is dropped. A later call
  // overwrites what an earlier one put there, so a field must end before the next begins: the head
  // has room for a six-digit entry number before column 15.
  const auto put = [&](std::size_t col, std::string_view text) {
    for (std::size_t i = 0; i < text.size() && col - 1 + i < line.size(); ++i) line[col - 1 + i] = text[i];
  };
  const std::string head = "Lfile " + std::to_string(entry) + " =";
  put(1, head);
  put(15, header_array ? "HA" : "text");
  put(20, use);
  put(28, rt::trim(lname));
  // The result has 45 characters even when the name is short or blank, which leaves columns 28 to
  // 45, 18 characters, for the logical name.
  return line.substr(0, 45);
}

}  // namespace ngoadf_detail

namespace {

constexpr std::string_view kNgoadfRoutine = "NGOADF";

// Being `noreturn`, it lets the callers go straight on with values that are valid just when the
// test passed, such as the slot in `next_named_statement` or the unit in `original_slot`.
[[noreturn]] void ngoadf_stop(std::string_view message, std::int32_t code, rt::text_ref errmes) {
  model_stops::stop(kNgoadfRoutine, errmes, message, code);
}

using kx_output::say;

// Returns an owned copy, so the text stays usable in messages after the table entry it came from
// has been overwritten or blanked.
std::string ngoadf_trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// After a data file that its statement names could not be opened or made:
// the statement's file, line and text, and the folder a relative name was
// taken from. That folder is the one the program was started in, not the
// Command file's, and a run from another folder is the usual reason the
// file is not found.
void say_file_statement(std::string_view keywords, std::string_view name) {
  // When no statement is found the place line is left out, but the folder line below can still
  // appear. The callers stop the run themselves afterwards.
  const std::int32_t k = cm_find_statement(keywords);
  if (k > 0) cm_say_statement_place(k, "The file statement");
  // A name from the root does not depend on the starting folder, so that folder would explain
  // nothing.
  if (name.empty() || name.front() == '/') return;
  // The form with an error code does not throw when the folder cannot be obtained; the extra line
  // is then dropped and the caller still reaches its own stop message.
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (!ec) say(" The name is taken in the folder the program was started in, " + here.string() + ".");
}

// What the original-file stage needs of the routine's arguments and set-up.
struct stage {
  // `numfl` is the number of logical files in use and `mmnfl` the number of rows in the tables.
  // Slots run from 1 to `numfl`; slot `numfl` + 1, when needed, stands for the extra data and must
  // fit within `mmnfl`.
  std::int32_t mmnfl, numfl;
  // Actual names by slot and version: version 1 is the original or new file, 2 the updated file
  // and 3 to 9 the intermediate files. A blank means that no name has been given, and the tests
  // for repeated statements rely on that.
  afn_table afn;
  // State letters with the same indices as `afn`. Version 1 goes from 'r' to 'k' for an original
  // file and from 'w' to 'd' for a new one; versions 2 to 9 go from 'w' to 'n' around the trial
  // creation.
  rt::farray_view<char, 2> afs;
  std::int32_t rdun, wrun;
  // Slot of the original file now open on `rdun`, or 0 when there is none. It refers to the
  // caller's variable, so `ngoadf` can close the last file after the loop over the slots.
  std::int32_t& lfnord;
  bool pgdowr;
  std::string_view prognv;
  // For a text file, a positive entry comes in as the longest need and leaves `original_slot` as
  // the record length that the open returned.
  rt::farray_view<std::int32_t, 1> flrls;
  std::int32_t mmcmch;
  rt::farray_view<char, 1> cmch;
  std::int32_t mmcm;
  // Start and end of each statement in `cmch`. The sign of a start also records whether the
  // statement has been taken, so a position is worked out from its absolute value.
  rt::farray_view<std::int32_t, 1> cmst, cmen;
  std::int32_t ncm;
  rt::farray_view<bool, 1> flsm;
  // "old" is read, "new" is written by the run, and "wuv" holds updated values alone and so has no
  // original version.
  rt::farray_view<rt::ftext<3>, 1> fltyp;
  rt::farray_view<char, 1> flstat, flfm;
  rt::farray_view<rt::ftext<20>, 1> fllnam;
  rt::farray_view<rt::ftext<40>, 1> flanam;
  rt::farray_view<char, 1> fltempcopy;
  bool iscmdf, isslave, isrpt;
  std::int32_t rptun;
  bool cmrtok;
  std::string cmroot;
  // Names of the original files of a Command-file run, at index slot - 1. They are saved before a
  // converted copy can replace the name in `afn`, because the report and the clash test for
  // updated files need the name the user knows.
  std::vector<rt::ftext<512>>& afnorig1;
  // What the updated-file stage needs besides.
  rt::farray_view<char, 1> fludst;
  bool extuf = false, suvfi = false, suvfiaskedbyuser = false, isrec = false;
  rt::text_ref suifil;
  // And the intermediate-file stage.
  bool usoebc = false, doud = false, extif = false, autacc = false, ucshm = false;
  std::int32_t nmstsl = 1, nsint = 1;
  rt::farray_view<std::int32_t, 1> mstsl;
  std::string method;
};

// Marks the "file" statement `k` in error at the word that ends before `nextp`.
void mark(const stage& s, std::int32_t k, std::int32_t nextp, std::string_view word, rt::text_ref errmes) {
  // `nextp` counts from 1 within the statement, hence the - 1. With a start of 101, `nextp` 10 and
  // a word of 4 characters the mark goes to 101 + 10 - 1 - 4 = 106, the first character of a word
  // that fills 106 to 109.
  const std::int32_t at = std::abs(s.cmst(k)) + nextp - 1 - static_cast<std::int32_t>(rt::trim(word).size());
  cmsep("sm", s.mmcm, k, s.cmst, s.cmen, s.mmcmch, at, s.cmch, errmes);
}

// The next untaken statement beginning with `keywords` ("file", "updated
// file", "intermediate file"): its number `k` (0 when none is left), the slot
// of the logical name that follows the keywords and, in `nextp`/`lname`,
// where that name ends and the name as typed. An unknown name stops the run.
std::int32_t next_named_statement(const stage& s, std::string_view keywords, std::int32_t skip, std::int32_t& k,
                                  std::int32_t& nextp, rt::ftext<512>& lname, rt::text_ref errmes) {
  cmgnck(keywords, k, s.mmcmch, s.cmch, s.mmcm, s.cmst, s.cmen, s.ncm, errmes);
  if (k == 0) return 0;
  // `skip` is the number of words in `keywords`, 1 for "file" and 2 for "updated file", and must
  // be changed together with them so that the word fetched is the logical name.
  cmgnwc(lname.ref(), k, 1, nextp, skip, s.mmcmch, s.cmch, s.mmcm, s.cmst, s.cmen, errmes);
  bool found = false;
  std::int32_t slot = 0;
  gicfd(lname.trimmed(), s.numfl, s.fllnam, 1, s.numfl, found, slot, errmes);
  // With no logical files at all, any name counts as unknown, whatever the search reports.
  if (!found || s.numfl < 1) {
    mark(s, k, nextp, lname.view(), errmes);
    say(R"(\\n %% Unknown logical file name ')" + ngoadf_trimmed(lname.view()) + "'.");
    ngoadf_stop("E-Unknown logical file name", termination::kError, errmes);
  }
  return slot;
}

// The file name after "=" of statement `k`, "<cmf>" replaced.
rt::ftext<512> name_after_equals(const stage& s, std::int32_t k, std::int32_t& nextp, rt::text_ref errmes) {
  std::int32_t after = 0;
  // On entry `nextp` is the end of the logical name, where the "=" is expected. On return it is
  // the end of the actual name, from which `updated_file_statements` goes on to look for the ";".
  cmexwd("=", nextp, after, 0, s.mmcm, k, s.cmst, s.cmen, s.mmcmch, s.cmch, errmes);
  rt::ftext<512> name;
  cmgnwc(name.ref(), k, after, nextp, 0, s.mmcmch, s.cmch, s.mmcm, s.cmst, s.cmen, errmes);
  kxreps("cmf", s.cmrtok, s.cmroot, name.ref(), errmes);
  return name;
}

// Step 1: the names given by "file <logical> = <name> ;". With `only_new`
// just those of new files are taken; the others are left untaken.
void file_statements(stage& s, bool only_new, rt::text_ref errmes) {
  // Statements passed over are collected and released after the loop. Releasing one at once would
  // let the next search find it again, and the loop would not end.
  std::vector<std::int32_t> left;
  for (;;) {
    std::int32_t k = 0, nextp = 0;
    rt::ftext<512> lname;
    const std::int32_t slot = next_named_statement(s, "file", 1, k, nextp, lname, errmes);
    if (k == 0) break;
    if (only_new && s.fltyp(slot) != "new") {
      left.push_back(k);
      continue;
    }
    const std::string logical = ngoadf_trimmed(s.fllnam(slot).view());
    // This works because `ngoadf` blanks the whole name table first: a name already present can
    // only come from an earlier "file" statement.
    if (!rt::trim(s.afn(slot, 1).view()).empty()) {
      mark(s, k, nextp, lname.view(), errmes);
      say(R"(\\n %% Name of original version of file ')" + logical +
          R"('\\n  has been specified twice on the Command file.)");
      ngoadf_stop("E-Original file name specified twice", termination::kError, errmes);
    }
    rt::ftext<512> name = name_after_equals(s, k, nextp, errmes);
    s.afn(slot, 1) = name.view();
    if (s.fltyp(slot) == "wuv") {
      say(R"(\\n %% For information only. Logical file ')" + logical + "' is only to hold updated");
      say(R"( values.  Thus a statement of the form\\n  "file )" + logical +
          R"( = ... ;"\\n is not needed in your Command file.)");
      // The blank keeps a "wuv" slot without an original name, which `original_slot` and the clash
      // tests expect. A second such statement therefore gives the same information again rather
      // than the "specified twice" stop.
      s.afn(slot, 1).blank();
    }
  }
  // Flipping the sign back makes these statements untaken again.
  for (const std::int32_t k : left) s.cmst(k) = -s.cmst(k);
}

// Step 2.6 for text files without a record length: ask for the name (an
// empty answer makes the file the terminal). Returns false for the terminal.
bool ask_text_file(stage& s, std::int32_t i, std::int32_t unit, std::string_view kind, rt::text_ref errmes) {
  for (;;) {
    say(" Please input the full name (including suffix) of this file, or");
    say("  enter a carriage-return to make this the terminal.");
    rt::ftext<512> answer;
    kxincs(answer.ref(), errmes);
    // Stored before the open, so a blank answer leaves a blank name, the sign of a terminal file
    // in the clash test. A retry overwrites a name that could not be opened.
    s.afn(i, 1) = answer.view();
    if (answer.trimmed().empty()) return false;
    bool ok = false;
    opflpn(unit, answer.trimmed(), kind, "formatted", ok, errmes);
    if (ok) return true;
    say(R"(\\n Unable to open this.)");
    bool tryag = false;
    kxdfnm(tryag, errmes);
    if (!tryag) ngoadf_stop("E-File not opened", termination::kError, errmes);
  }
}

// Step 2 for slot i: name, open, check, report and (new files) create.
void original_slot(stage& s, std::int32_t i, rt::text_ref errmes) {
  const std::string logical = ngoadf_trimmed(s.fllnam(i).view());
  const std::string kind = ngoadf_trimmed(s.fltyp(i).view());
  // New files are made just when the program writes data, and not by a slave. Nothing is recorded
  // for the slot in the other cases.
  if (kind == "new" && (!s.pgdowr || s.isslave)) return;
  if (kind == "wuv") return;
  // A name held in `flanam` takes precedence over one from a "file" statement. In a run without a
  // Command file a blank name is no error here, since the user is asked for it below.
  if (s.flstat(i) == 'a') {
    s.afn(i, 1) = s.flanam(i).view();
  } else if (s.iscmdf && rt::trim(s.afn(i, 1).view()).empty()) {
    say(R"(\\n %% No name has been given to data file with logical name ')" + logical + "'.");
    say(R"( (Put a statement of the form\\n  "file )" + logical +
        R"( = <file_name> ;"\\n in your Command file.))");
    ngoadf_stop("E-One data file not named", termination::kError, errmes);
  }
  std::int32_t unit = 0;
  if (kind == "old") {
    unit = s.rdun;
    // All original files share one unit, so the previous one must be closed before the next is
    // opened. After slots 1 and 2, both "old", slot 1 has state 'k' and slot 2 is the open one.
    if (s.lfnord != 0 && s.lfnord != i) {
      clseq(s.rdun, "keep", errmes);
      s.afs(s.lfnord, 1) = 'k';
      s.lfnord = 0;
    }
  } else if (kind == "new") {
    unit = s.wrun;
  } else {
    ngoadf_stop("E-Unexpected FLTYP", termination::kInternalError, errmes);
  }
  const char form = s.flfm(i);
  std::int32_t wanted = 0;
  // A need of 25 gives 16 x 25 + 1 = 401. A need of zero leaves `wanted` at 0, and the file is
  // then opened without a record length.
  if (form == 't' && s.flrls(i) > 0) {
    wanted = 16 * s.flrls(i) + 1;
    s.flrls(i) = wanted;
  }
  std::int32_t obtained = 0;
  // Cleared for each slot, because the value is shared state: a 'y' left by an earlier file would
  // make this slot take over that file's converted name.
  kxcvnm.convch = 'n';
  if (s.iscmdf) {
    say(R"(\\n (Data file with logical name ')" + logical + "')");
    ngcfn(s.mmnfl, s.afn, i, 1, errmes);
    // The name must be saved here, after `ngcfn` has worked on it and before the conversion step
    // further down may replace it.
    if (kind == "old") s.afnorig1[static_cast<std::size_t>(i - 1)] = s.afn(i, 1).view();
    // A slave needs the names but opens nothing, so it leaves before any unit, state or report
    // entry is touched.
    if (s.isslave) return;
    const std::string name = ngoadf_trimmed(s.afn(i, 1).view());
    bool ok = false;
    if (form == 'h') {
      opflpn(unit, name, kind, "header", ok, errmes);
    } else if (form == 't' && wanted > 0) {
      rt::ftext<512> usnam;
      std::int32_t lusnam = 0;
      opsfl(unit, true, name, kind, "formatted", false, "", false, "", wanted, obtained, usnam.ref(), lusnam, false, ok,
            errmes);
    } else {
      opflpn(unit, name, kind, "formatted", ok, errmes);
    }
    if (!ok) {
      say_file_statement("file " + logical, name);
      ngoadf_stop("E-File not opened", termination::kError, errmes);
    }
  } else {
    const std::string heading = (kind == "old" ? " ORIGINAL DATA FILE WITH LOGICAL NAME '"
                                               : " NEW DATA FILE WITH LOGICAL NAME '") +
                                logical + "'";
    say(R"(\\n)" + heading);
    // The heading begins with a blank, so the rule is one shorter than the heading and starts
    // under its first letter.
    say(" " + std::string(heading.size() - 1, '-'));
    if (form == 'h') {
      rt::ftext<512> name;
      bool ok = false;
      opfile(unit, kind, "header", name.ref(), ok, errmes);
      if (!ok) ngoadf_stop("E-Unable to open original data file", termination::kError, errmes);
      s.afn(i, 1) = name.view();
    } else if (form == 't' && wanted > 0) {
      rt::ftext<512> usnam;
      std::int32_t lusnam = 0;
      bool ok = false;
      opsfl(unit, false, "", kind, "formatted", false, "", false, "", wanted, obtained, usnam.ref(), lusnam, false, ok,
            errmes);
      if (!ok) ngoadf_stop("E-File not opened", termination::kError, errmes);
      s.afn(i, 1) = usnam.view();
    } else if (form == 't' || form == 'g') {
      // For the terminal there is no file to check, report or close, so the rest of the slot is
      // skipped and its state is left as it was.
      if (!ask_text_file(s, i, unit, kind, errmes)) return;  // the terminal
    }
  }
  if (kxcvnm.convch == 'y') {
    // The length is tested against the capacity of the table entry, since a name cut short on
    // assignment would point to a different file.
    if (rt::trim(kxcvnm.convnm.view()).size() > s.afn(i, 1).size()) {
      ngoadf_stop("E-AFN not long enough", termination::kInternalError, errmes);
    }
    s.afn(i, 1) = kxcvnm.convnm.view();
    s.fltempcopy(i) = 'y';
    kxuni2("nottempc", s.rdun, "RDUN", errmes);
  }
  // Two logical files may not share an actual name when one of them is
  // written: an original with a new file, or two new files. A terminal file
  // (blank name) shares nothing.
  const std::string_view mine = rt::trim(s.afn(i, 1).view());
  // Comparing with the earlier slots is enough, since each pair is met when its later slot is
  // reached. Two "old" slots may share a name because both are just read; "old" with "new", and
  // "new" with "new", stop the run.
  for (std::int32_t k = 1; k < i && !mine.empty(); ++k) {
    const bool both_new = kind == "new" && s.fltyp(k) == "new";
    if (s.fltyp(k) == s.fltyp(i) && !both_new) continue;
    const std::string_view theirs = rt::trim(s.afn(k, 1).view());
    if (theirs.empty() || !actual_file_names::same_file_name(mine, theirs, errmes)) continue;
    say(R"(\\n %% The same name has been given for files with\\n  logical names ')" + logical + "' and '" +
        ngoadf_trimmed(s.fllnam(k).view()) + "'.");
    say(both_new ? " You must change one of these since both are new files."
                 : R"( You must change one of these since one is for\\n  an existing file and the other for a new file.)");
    ngoadf_stop("E-File name conflict", termination::kError, errmes);
  }
  s.afs(i, 1) = kind == "old" ? 'r' : 'w';
  // The length actually obtained replaces the one asked for, so later users of `flrls` see what
  // the open returned.
  if (form == 't' && wanted > 0) s.flrls(i) = obtained;
  if (s.isrpt) {
    // This count is shared with the updated files, which continue the numbering, and `ngoadf`
    // writes its final value as the number of files.
    ++niouf.nioufl;
    const std::string entry = std::to_string(niouf.nioufl);
    kx_output::kx_to_out_1('f', s.rptun,
                           ngoadf_detail::lfile_line(niouf.nioufl, form == 'h', kind == "old" ? "input" : "output",
                                                     logical));
    // The saved name is reported instead of asking the unit, because the unit may be connected to
    // a converted copy whose name means nothing to the user.
    if (s.iscmdf && kind == "old") {
      const std::string_view given = rt::trim(s.afnorig1[static_cast<std::size_t>(i - 1)].view());
      if (given.empty()) ngoadf_stop("E-AFNOrig1 is blank", termination::kInternalError, errmes);
      kx_output::kx_to_out_1('f', s.rptun, "File " + entry + " = " + std::string(given));
    } else {
      kxfnrp("File " + entry, unit, errmes);
    }
  }
  // A new file is made now with just its opening information and then closed, which frees `wrun`
  // for the next slot. A name that cannot be written therefore stops the run before any solving.
  // An original file stays open instead, until the next one needs the unit or the loop over the
  // slots ends.
  if (kind == "new") {
    if (form == 'g') txtbgf("top", s.wrun, errmes);
    wrcref(s.wrun, s.prognv, form == 'h' ? "header" : "print", errmes);
    if (form == 'h') {
      clnwhf(s.wrun, "keep", errmes);
    } else {
      clseq(s.wrun, "keep", errmes);
    }
    s.afs(i, 1) = 'd';
  } else {
    s.lfnord = i;
  }
}

// ---- Updated files (version 2) ----

// The "updated file <logical> = <name> ;" statements, all read before any
// position is processed.
void updated_file_statements(stage& s, rt::text_ref errmes) {
  for (;;) {
    std::int32_t k = 0, nextp = 0;
    rt::ftext<512> lname;
    const std::int32_t slot = next_named_statement(s, "updated file", 2, k, nextp, lname, errmes);
    if (k == 0) return;
    const std::string logical = ngoadf_trimmed(s.fllnam(slot).view());
    if (s.fltyp(slot) == "new") {
      mark(s, k, nextp, lname.view(), errmes);
      say(R"(\\n %% Logical file ')" + logical + R"(' is a NEW file so must not\\n  produce updated version of it.)");
      ngoadf_stop("E-Do not update NEW file", termination::kError, errmes);
    }
    if (!rt::trim(s.afn(slot, 2).view()).empty()) {
      mark(s, k, nextp, lname.view(), errmes);
      say(R"(\\n %% Name of updated version of file ')" + logical +
          R"('\\n  has been specified twice on the Command file.)");
      ngoadf_stop("E-Updated file name specified twice", termination::kError, errmes);
    }
    rt::ftext<512> name = name_after_equals(s, k, nextp, errmes);
    std::int32_t after = 0;
    cmexwd(";", nextp, after, 0, s.mmcm, k, s.cmst, s.cmen, s.mmcmch, s.cmch, errmes);
    s.afn(slot, 2) = name.view();
    // A name for a file from which nothing is updated is dropped after a note, not treated as an
    // error. "wuv" files are exempt: they exist to hold updated values, so their name is kept
    // whatever `fludst` says.
    if (s.fludst(slot) != 'y' && s.fltyp(slot) != "wuv") {
      say(R"(\\n %% For information only. Nothing read from logical file ')" + logical +
          R"(' is\\n  updated so an updated version of this file will not be produced.)");
      say(R"( [Thus a statement of the form\\n  "updated file )" + logical +
          R"( = ... ;"\\n is not needed in your Command file.])");
      s.afn(slot, 2).blank();
    }
  }
}

// A name clash of an updated file: asked again when the answer can change
// (recovery mode without a Command file), else the run stops. Returns true
// when the position must be processed again.
bool clash(const stage& s, std::string_view rerun_line, std::string_view message, rt::text_ref errmes) {
  // A Command-file run would give the same answer again, so it stops.
  if (s.isrec && !s.iscmdf) {
    say(" Please enter your answer again.");
    return true;
  }
  say(rerun_line);
  ngoadf_stop(message, termination::kError, errmes);
}

// The value of the single statement `key` (word `wrdno`), "<cmf>" replaced.
bool statement_name(stage& s, std::string_view key, std::int32_t wrdno, rt::text_ref value, rt::text_ref errmes) {
  bool found = false;
  std::int32_t ival = 0;
  float rval = 0;
  // `wrdno` counts the words of `key` with its "=" and adds one: "updated terminal data =" has
  // four, so the name is word 5. The integer and real results are unused, because a character
  // value is asked for.
  cmpsc(key, "c", wrdno, found, value, ival, rval, s.mmcmch, s.cmch, s.mmcm, s.cmst, s.cmen, s.ncm, errmes);
  if (found) kxreps("cmf", s.cmrtok, s.cmroot, value, errmes);
  return found;
}

// The three kinds of position differ in where the name lives: `logical` uses row p of `afn`,
// `extra` the row after the last logical file, and `formula_initial` has no row and uses `suifil`.
enum class position_kind { logical, extra, formula_initial };

// One position of the updated-file stage; returns true when it must be
// processed again (a clash in recovery mode).
bool updated_position(stage& s, position_kind what, std::int32_t p, rt::text_ref errmes) {
  const std::int32_t extra = s.numfl + 1;
  const std::string logical = what == position_kind::logical ? ngoadf_trimmed(s.fllnam(p).view()) : std::string();
  const bool is_fi = what == position_kind::formula_initial;
  if (what == position_kind::logical) {
    // An "old" file gets an updated version only when something read from it is updated; a "wuv"
    // file needs no such test. Both must also be in use according to `flsm`.
    const bool wanted = s.flsm(p) && ((s.fltyp(p) == "old" && s.fludst(p) == 'y') || s.fltyp(p) == "wuv");
    if (!wanted) return false;
    const std::string heading = " UPDATED VERSION OF DATA FILE WITH LOGICAL NAME '" + logical + "'";
    say(R"(\\n)" + heading);
    say(" " + std::string(heading.size() - 1, '-'));
    if (s.iscmdf) {
      if (rt::trim(s.afn(p, 2).view()).empty()) {
        say(R"(\\n %% No name has been given to updated data file with logical name ')" + logical + "'.");
        say(R"( (Put a statement of the form\\n  "updated file )" + logical +
            R"( = <file_name> ;"\\n in your Command file.))");
        ngoadf_stop("E-One updated data file not named", termination::kError, errmes);
      }
      ngcfn(s.mmnfl, s.afn, p, 2, errmes);
    }
  } else if (what == position_kind::extra) {
    const bool needed = s.fludst(extra) == 'y';
    if (needed) say(R"(\\n FILE TO CONTAIN UPDATED VERSIONS OF DATA\\n  READ INITIALLY FROM THE TERMINAL)");
    if (s.iscmdf) {
      rt::ftext<512> name;
      const bool found = statement_name(s, "updated terminal data =", 5, name.ref(), errmes);
      if (found) s.afn(extra, 2) = name.view();
      // The four cases are: named and needed, go on to open it; named but not needed, drop the
      // name after a note; neither, nothing to do; needed but not named, stop.
      if (found && needed) {
        ngcfn(s.mmnfl, s.afn, extra, 2, errmes);
      } else if (found) {
        say(R"(\\n %% For information only. Nothing read from the terminal is updated\\n  so an updated version of terminal data will not be produced.)");
        say(R"( [Thus a statement of the form\\n  "updated terminal data = <file_name> ;"\\n is not needed in your Command file.])");
        s.afn(extra, 2).blank();
        return false;
      } else if (!needed) {
        return false;
      } else {
        say(R"(\\n %% No name has been given to the file to hold updated versions of\\n   data read initially from the terminal..)");
        say(R"( (Put a statement of the form\\n  "updated terminal data = <file_name> ;"\\n in your Command file.))");
        ngoadf_stop("E-Updated terminal data file not named", termination::kError, errmes);
      }
    } else if (!needed) {
      return false;
    }
  } else {
    say(R"(\\n FILE TO CONTAIN UPDATED VERSIONS OF DATA\\n  SET INITIALLY VIA FORMULA(INITIAL)s)");
    // `statement_name` puts its result straight into `suifil`. The missing statement is fatal
    // unless `dopostsimpass1` is set, in which case a name is made up: root "run" gives
    // "run-suifil.ud0", and no usable root gives "KXXXX.ud0".
    if (s.iscmdf && !statement_name(s, "updated formula initial data =", 6, s.suifil, errmes)) {
      if (!psimmod1::dopostsimpass1) {
        say(R"(\\n %% No name has been given to the file to hold updated versions of\\n   data set initially via FORMULA(INITIAL)s..)");
        say(R"( (Put a statement of the form\\n  "updated formula initial data = <file_name> ;"\\n in your Command file.))");
        ngoadf_stop("E-Updated formula initial data file not named", termination::kError, errmes);
      }
      s.suifil = s.cmrtok ? s.cmroot + "-suifil.ud0" : std::string("KXXXX.ud0");
    }
  }
  // The names are settled by now; the slave leaves the clash tests, the trial creation and the
  // report to the master.
  if (s.isslave) return false;

  if (what == position_kind::logical) {
    const std::string_view updated = rt::trim(s.afn(p, 2).view());
    // The loop includes k = p, so an updated file may not overwrite its own original either. Blank
    // entries, such as those of new files, are passed over.
    for (std::int32_t k = 1; k <= s.numfl; ++k) {
      const std::string_view original = rt::trim(s.afnorig1[static_cast<std::size_t>(k - 1)].view());
      if (original.empty() || updated.empty() || !actual_file_names::same_file_name(updated, original, errmes)) continue;
      say(R"(\\n %% Names for updated data files must\\n  not be the same as for any original data file.)");
      say(R"( But you have used the same name ")" + std::string(updated) + R"("\\n  for updated logical file ")" +
          logical + R"(" as for\\n  original logical file ")" + ngoadf_trimmed(s.fllnam(k).view()) + R"(".)");
      if (clash(s, R"( Please re-run the program and choose a different \\n  name for the updated data file.)",
                "E-Update file name same as orig file name", errmes)) {
        return true;
      }
    }
  }

  const bool header = is_fi || (what == position_kind::logical && s.flfm(p) == 'h');
  const std::string_view form = header ? "header" : "formatted";
  bool ok = false;
  if (s.iscmdf) {
    const std::string name = is_fi ? ngoadf_trimmed(s.suifil.view()) : ngoadf_trimmed(s.afn(p, 2).view());
    opflpn(s.wrun, name, "new", form, ok, errmes);
    if (!ok && !is_fi) say_file_statement("updated file " + logical, name);
  } else {
    rt::ftext<512> name;
    opfile(s.wrun, "new", form, name.ref(), ok, errmes);
    if (ok && is_fi) s.suifil = name.view();
    if (ok && !is_fi) s.afn(p, 2) = name.view();
  }
  if (!ok) ngoadf_stop("E-Unable to open updated data file", termination::kError, errmes);
  // The file for formula initial values is reported only when the user asked for it, so one made
  // for internal use stays out of the list and the count.
  if (s.isrpt && (!is_fi || s.suvfiaskedbyuser)) {
    ++niouf.nioufl;
    kx_output::kx_to_out_1('f', s.rptun, ngoadf_detail::lfile_line(niouf.nioufl, header, "updated", logical));
    kxfnrp("File " + std::to_string(niouf.nioufl), s.wrun, errmes);
  }
  // The creation was just a trial. This branch must come before the state letters are set, because
  // the position is called with p = 0, which is no row of `afs`.
  if (is_fi) {
    clseq(s.wrun, "delete", errmes);
    return false;
  }
  s.afs(p, 2) = 'w';
  // Creating the file proves that the name can be written. The extra file is deleted again, while
  // a logical file's is left in place, closed.
  clseq(s.wrun, what == position_kind::extra ? "delete" : "keep", errmes);
  s.afs(p, 2) = 'n';
  return false;
}

// Step 9: a logical file's or the extra slot's updated name against those
// of the earlier positions. Returns true when the position must be redone.
bool updated_names_differ(stage& s, std::int32_t p, rt::text_ref errmes) {
  const std::string_view mine = rt::trim(s.afn(p, 2).view());
  // Slots without an updated version have blank names and cannot clash. As with the original
  // files, testing against the earlier slots covers each pair once.
  if (mine.empty()) return false;
  for (std::int32_t k = 1; k < p; ++k) {
    const std::string_view theirs = rt::trim(s.afn(k, 2).view());
    if (theirs.empty() || !actual_file_names::same_file_name(mine, theirs, errmes)) continue;
    say(R"(\\n %% Names for updated data files must\\n  be different for different logical files.)");
    say(" But you have used the same name " + std::string(mine) + R"('\\n  for logical files ')" +
        ngoadf_trimmed(s.fllnam(k).view()) + "' and '" + ngoadf_trimmed(s.fllnam(p).view()) + "'.");
    return clash(s, " Please re-run the program and choose different names for one of these.",
                 "E-Update file name problem", errmes);
  }
  return false;
}

// ---- Intermediate files (versions 3 to 9) ----

// The "intermediate file <logical> = <stem> ;" statements.
void intermediate_file_statements(stage& s, rt::text_ref errmes) {
  for (;;) {
    std::int32_t k = 0, nextp = 0;
    rt::ftext<512> lname;
    const std::int32_t slot = next_named_statement(s, "intermediate file", 2, k, nextp, lname, errmes);
    if (k == 0) return;
    if (!rt::trim(s.afn(slot, 3).view()).empty()) {
      mark(s, k, nextp, lname.view(), errmes);
      say(R"(\\n %% Name of intermediate version of file ')" + ngoadf_trimmed(s.fllnam(slot).view()) +
          R"('\\n  has been specified twice on the Command file.)");
      ngoadf_stop("E-Intermediate file name specified twice", termination::kError, errmes);
    }
    rt::ftext<512> name = name_after_equals(s, k, nextp, errmes);
    // The stem as typed is parked in version 3, without a suffix. `intermediate_stage` reads it
    // from there before `intermediate_slot` overwrites it with the full name.
    s.afn(slot, 3) = name.view();
  }
}

// An updated name less its suffix: empty when it is not longer than that.
std::string stem_of(std::string_view updated, std::int32_t lsuf) {
  updated = rt::trim(updated);
  // Removal is by length alone, without looking at the characters. With a suffix length of 4,
  // "base.upd" gives "base", while ".upd" gives an empty stem, which the caller treats as no
  // suggestion.
  if (static_cast<std::int32_t>(updated.size()) <= lsuf) return {};
  return std::string(updated.substr(0, updated.size() - static_cast<std::size_t>(lsuf)));
}

// Whether version v of the slot is prepared (trial-created).
bool prepared(const stage& s, bool extra, std::int32_t v) {
  // A slave prepares the one version that belongs to its own solution: `thisslavekmstsl` 1 gives
  // version 5, 2 gives 6 and 3 gives 7.
  if (s.isslave) return v == mslave::state.thisslavekmstsl + 4;
  // With two solutions, one subinterval and no automatic accuracy, a logical file gets versions 5
  // and 6. Automatic accuracy adds 8 and 9. The extra slot gets version 5 even for a single
  // solution, and a first post-simulation pass can bring in its versions 8 and 9.
  switch (v) {
    case 3:
    case 4: return s.ucshm;
    case 5: return extra || s.nmstsl > 1;
    case 6: return s.nmstsl >= 2;
    case 7: return s.nmstsl >= 3;
    case 8: return s.autacc || s.nsint >= 2 || (extra && psimmod1::dopostsimpass1);
    default: return s.autacc || s.nsint >= 3 || (extra && psimmod1::dopostsimpass1 && s.nsint != 1);
  }
}

// One slot; returns true when its stem must be obtained again.
bool intermediate_slot(stage& s, std::int32_t p, bool extra, std::string_view derived, std::string_view given,
                       const std::vector<std::string>& suffixes, std::int32_t lsuf, rt::text_ref errmes) {
  const std::string logical = ngoadf_trimmed(s.fllnam(p).view());
  std::string stem;
  // Order of choice: without a Command file, the answer or, if blank, the suggested stem; with
  // one, the stem from the statement, then the suggested one, then one built from the slot number.
  if (!s.iscmdf) {
    say(R"(\\n Name of file to use for intermediate updated versions)");
    say(extra ? std::string("   of extra data. (No suffix is necessary.)")
              : "   of data file with logical name '" + logical + "'.");
    if (!derived.empty()) {
      say(" Enter carriage-return to use the name:");
      say("   '" + std::string(derived) + "'");
    }
    rt::ftext<512> answer;
    kxincs(answer.ref(), errmes);
    stem = answer.trimmed().empty() ? std::string(derived) : ngoadf_trimmed(answer.view());
  } else if (!given.empty()) {
    stem = std::string(given);
  } else if (!derived.empty()) {
    stem = std::string(derived);
  } else {
    // Slot 12 gives "KXX12": the digits replace the end of "KXXXX", so the stem keeps five
    // characters, and five digits would leave no letter. With a usable root "run" the number is
    // appended instead, giving "run-KXXXX12".
    const std::string digits = std::to_string(p);
    if (digits.size() >= 5) ngoadf_stop("E-LCHINT too large", termination::kInternalError, errmes);
    stem = s.cmrtok ? s.cmroot + "-KXXXX" + digits : std::string("KXXXX").substr(0, 5 - digits.size()) + digits;
  }
  // Shortens the stem so that stem and suffix together fit the 512 characters of a name; otherwise
  // the suffix could be cut off and the versions would no longer differ.
  if (static_cast<std::int32_t>(stem.size()) > 512 - lsuf) stem.resize(static_cast<std::size_t>(512 - lsuf));
  for (std::int32_t v = 3; v <= 9; ++v) s.afn(p, v) = stem + suffixes[static_cast<std::size_t>(v - 3)];

  // One version stands for all seven: within a version the suffix is the same, so equal names mean
  // equal stems. Slots that reuse their original file have versions 8 and 9 alone, so version 5 is
  // blank and they are skipped.
  const std::string_view mine = rt::trim(s.afn(p, 5).view());
  for (std::int32_t k = 1; k < p; ++k) {
    const std::string_view theirs = rt::trim(s.afn(k, 5).view());
    if (theirs.empty() || !actual_file_names::same_file_name(mine, theirs, errmes)) continue;
    const std::string shown(mine.substr(0, std::max<std::size_t>(1, mine.size() - static_cast<std::size_t>(lsuf))));
    say(R"(\\n %% Names excluding suffix for updated data files must\\n  be different for different logical files.)");
    say(" But you have used the same name excluding suffix '" + shown + R"('\\n  for logical files ')" +
        ngoadf_trimmed(s.fllnam(k).view()) + "' and '" + logical + "'.");
    if (clash(s, " Please re-run the program and choose different names for one of these.",
              "E-Intermediate file name problem", errmes)) {
      return true;
    }
  }

  for (std::int32_t v = 3; v <= 9; ++v) {
    if (!prepared(s, extra, v)) continue;
    ngcfn(s.mmnfl, s.afn, p, v, errmes);
    bool ok = false;
    opflpn(s.wrun, ngoadf_trimmed(s.afn(p, v).view()), "new", "unformatted", ok, errmes);
    if (!ok) {
      say(R"(\\n Unable to open one of the intermediate update files.)");
      // A Command-file run would form the same names again.
      bool tryag = false;
      if (!s.iscmdf) kxdfnm(tryag, errmes);
      if (!tryag) ngoadf_stop("E-File not opened", termination::kError, errmes);
      return true;
    }
    if (ngdebg::debg(174) != 0) {
      say(extra ? "Will be using extra temp update file\\n   " + ngoadf_trimmed(s.afn(p, v).view())
                : "Associated with logical file \"" + logical + "\",  will be using temp update file\\n   " +
                      ngoadf_trimmed(s.afn(p, v).view()));
    }
    s.afs(p, v) = 'w';
    // As with the extra updated file, this is a trial: the file is made and deleted at once, and
    // just its name is kept for the solution steps.
    clseq(s.wrun, "delete", errmes);
    s.afs(p, v) = 'n';
  }
  return false;
}

// Sets the names of versions 3 to 9 for each header file that is updated and, when needed, for the
// extra slot, which serves text files and other data without a header file of its own. It must run
// after `updated_stage`, since suggested stems come from the updated names.
void intermediate_stage(stage& s, rt::text_ref errmes) {
  bool efo = false;
  kxsefo(false, errmes);
  std::vector<std::string> suffixes;
  std::int32_t lsuf = 0;
  for (char d = '3'; d <= '9'; ++d) {
    rt::ftext<20> suffix;
    kxsuf(std::string("ud") + d, suffix.ref(), lsuf, errmes);
    // Trimmed to the returned length so that it can be appended directly. `lsuf` keeps the value
    // of the last suffix, which holds for all seven because `ngoadf` stops the run when the
    // lengths differ.
    suffixes.emplace_back(suffix.view().substr(0, static_cast<std::size_t>(lsuf)));
  }
  std::int32_t text_slot = 0;
  // Finds the first text file in use that is not new. Its presence alone calls for the extra slot,
  // and its updated name can supply that slot's stem.
  for (std::int32_t i = 1; i <= s.numfl && text_slot == 0; ++i) {
    if (s.flsm(i) && s.flfm(i) == 't' && (s.fltyp(i) == "old" || s.fltyp(i) == "wuv")) text_slot = i;
  }
  // A single solution of one step has no intermediate state to carry in the header files, so their
  // slots are skipped below.
  const bool one_step = s.nmstsl == 1 && s.mstsl(1) == 1;
  const bool gragg = solution_method::of(s.method) == solution_method::kind::gragg;
  const bool extra_needed =
      text_slot > 0 ||
      (s.extif && (s.nmstsl > 1 || s.extuf || s.suvfi || (s.ucshm && gragg) || s.mstsl(1) > 1));
  const std::int32_t extra = s.numfl + 1;
  // The extra slot can be needed because of a text file even when `extif` is false, a case the
  // test at the start of `ngoadf` does not cover. The row must exist before it is named.
  if (extra_needed) tstlei(extra, s.mmnfl, "E 1 430", errmes);
  if (s.iscmdf) intermediate_file_statements(s, errmes);
  rt::ftext<512> extra_given;
  if (extra_needed && s.iscmdf) statement_name(s, "intermediate extra data =", 5, extra_given.ref(), errmes);

  for (std::int32_t p = 1; p <= (extra_needed ? extra : s.numfl); ++p) {
    const bool is_extra = p == extra;
    std::string derived;
    std::string given;
    if (!is_extra) {
      const bool kind_ok = s.fltyp(p) == "old" || s.fltyp(p) == "wuv";
      if (!s.flsm(p) || !kind_ok || s.flfm(p) != 'h' || one_step) continue;
      if (s.fltyp(p) == "old" && s.fludst(p) != 'y') {
        // A run from Equations files has not read or named its originals, so version 1 is blank
        // here and could not stand in for the later versions that several subintervals or
        // automatic accuracy use.
        if (s.usoebc && (s.autacc || s.nsint > 1)) {
          say(R"(\\n %% Nothing on data file with logical name ')" + ngoadf_trimmed(s.fllnam(p).view()) +
              R"(' is updated.\\n Consequently, at present you cannot carry out this)");
          say(R"(  simulation starting from existing Equations and BCV files.\\n Please re-run this starting from the original data\\n  files (rather than from the Equations/BCV files).)");
          ngoadf_stop("E-Must start from original data", termination::kError, errmes);
        }
        // Nothing in this file changes, so the original serves as the data for versions 8 and 9
        // and no intermediate file is made. The `continue` also keeps it out of the trial
        // creation, which would delete it.
        s.afn(p, 8) = s.afn(p, 1).view();
        s.afn(p, 9) = s.afn(p, 1).view();
        continue;
      }
      if (s.doud) derived = stem_of(s.afn(p, 2).view(), lsuf);
      given = ngoadf_trimmed(s.afn(p, 3).view());
    } else {
      if (s.doud) {
        // The stem for the extra slot comes from the updated terminal data file if there is one,
        // else from the first text file unless formula initial values are being updated. If
        // neither applies it stays empty, and a name is asked for or built.
        if (s.extuf) {
          derived = stem_of(s.afn(extra, 2).view(), lsuf);
        } else if (!s.suvfi && text_slot > 0) {
          derived = stem_of(s.afn(text_slot, 2).view(), lsuf);
        }
      }
      given = ngoadf_trimmed(extra_given.view());
    }
    // Runs the slot again while the user can still correct the answer. In a Command-file run a
    // clash or a failed open stops inside the call, so the loop makes one pass.
    while (intermediate_slot(s, p, is_extra, derived, given, suffixes, lsuf, errmes)) {
    }
  }
  (void)efo;
  kxsefo(true, errmes);
}

// Handles the logical files in slot order, then the extra slot, then the formula initial file.
// Each name is tested against earlier ones before the next is asked for.
void updated_stage(stage& s, rt::text_ref errmes) {
  if (s.iscmdf) updated_file_statements(s, errmes);
  for (std::int32_t p = 1; p <= s.numfl; ++p) {
    while (updated_position(s, position_kind::logical, p, errmes) || (!s.isslave && updated_names_differ(s, p, errmes))) {
      // `updated_position` comes first in the loop condition, so the names are compared only once
      // this slot has one. Before a new attempt the rejected name is blanked, so that it cannot be
      // taken for an accepted one.
      if (!s.iscmdf) s.afn(p, 2).blank();
    }
  }
  if (s.extuf) {
    const std::int32_t p = s.numfl + 1;
    while (updated_position(s, position_kind::extra, p, errmes) || (!s.isslave && updated_names_differ(s, p, errmes))) {
      if (!s.iscmdf) s.afn(p, 2).blank();
    }
  }
  if (s.suvfi) updated_position(s, position_kind::formula_initial, 0, errmes);
}

}  // namespace

// Order matters: names and results are cleared, original and new files are bound, then updated
// files, then intermediate ones. Each stage relies on names set by those before it, for clash
// tests and for suggested stems.
void ngoadf(std::int32_t mmnfl, std::int32_t numfl, afn_table afn, rt::farray_view<char, 2> afs, std::int32_t& rdun,
            std::int32_t& wrun, std::int32_t /*axtun*/, bool pgdoud, bool doud, bool pgdowr, bool pgdsim,
            bool usoebc, std::int32_t /*dmstsl*/, std::int32_t nmstsl, rt::farray_view<std::int32_t, 1> mstsl,
            std::string_view method, std::string_view prognv, std::int32_t& lfnord, std::int32_t& lfnowr,
            char& lffowr, rt::farray_view<std::int32_t, 1> flrls, std::int32_t mmcmch, rt::farray_view<char, 1> cmch,
            std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen,
            std::int32_t ncm, rt::farray_view<bool, 1> flsm, rt::farray_view<rt::ftext<3>, 1> fltyp,
            rt::farray_view<char, 1> flstat, rt::farray_view<char, 1> flfm, rt::farray_view<rt::ftext<20>, 1> fllnam,
            rt::farray_view<rt::ftext<40>, 1> flanam, rt::farray_view<char, 1> fludst,
            rt::farray_view<std::int32_t, 1> flntru, rt::farray_view<char, 1> fltempcopy, bool extuf, bool extif,
            std::int32_t nsint, bool autacc, bool ucshm, bool& suvfi, bool& suvfiaskedbyuser,
            rt::text_ref suifil, bool anyinu, rt::text_ref errmes) {
  kx_callinfo::scope ci(kNgoadfRoutine);
  actual_file_names::case_sensitive_names(errmes);
  // Without such data the caller's two flags are cleared, and this must precede the building of
  // `stage`, which copies their values.
  if (!anyinu) {
    suvfi = false;
    suvfiaskedbyuser = false;
  }
  bool iscmdf = false;
  kxcmdf(iscmdf, errmes);
  bool isrec = false;
  kxrec(isrec, errmes);
  kxuni2("new", rdun, "RDUN", errmes);
  kxuni2("new", wrun, "WRUN", errmes);

  // -1 marks that no suffix has been measured yet. The lengths must agree because one `lsuf` is
  // later used to strip and append the suffixes of all versions.
  std::int32_t first_length = -1;
  for (char d = '3'; d <= '9'; ++d) {
    rt::ftext<20> suffix;
    std::int32_t lsuf = 0;
    kxsuf(std::string("ud") + d, suffix.ref(), lsuf, errmes);
    if (first_length >= 0 && lsuf != first_length)
      ngoadf_stop("E-Suffix lengths not equal", termination::kError, errmes);
    first_length = lsuf;
  }

  bool cmrtok = false;
  rt::ftext<512> cmroot;
  if (iscmdf) {
    const auto& ms = mslave::state;
    rt::ftext<512> cmf;
    // A slave takes the root from the master's Command file, so that names built from "<cmf>" are
    // the same in both.
    if (ms.isslave) {
      ngrjsl("cmffile", errmes);
      cmf = mslave::state.mastercmffile.view();
    } else {
      cmf = kxbas1_variables::state.cmdfil.view();
    }
    std::int32_t lcmrot = 0;
    ngcmrt2(cmf.view(), cmrtok, cmroot.ref(), lcmrot, errmes);
  }

  lfnord = 0;
  lfnowr = 0;
  lffowr = ' ';
  if (extif) tstlei(numfl + 1, mmnfl, "E 1 110", errmes);
  // All rows are cleared, also those beyond `numfl`, because the extra slot is one of them. Blank
  // names are what the later stages read as "not given yet".
  for (std::int32_t i = 1; i <= mmnfl; ++i) {
    for (std::int32_t v = 1; v <= 9; ++v) afn(i, v).blank();
    flntru(i) = 0;
  }
  // Indexed from 0, unlike the tables. The lower bound of 0 keeps a negative `mmnfl` from turning
  // into a huge unsigned size.
  std::vector<rt::ftext<512>> afnorig1(static_cast<std::size_t>(std::max(mmnfl, 0)));

  bool isrpt = false;
  std::int32_t rptun = 0;
  kxrpt(isrpt, rptun, errmes);

  if (numfl != 0 || extif) {
    // The initialisers are matched to the members by position alone. Neighbouring members often
    // have the same type, so an exchanged pair such as `extuf` and `suvfi` would compile; keep
    // this list and `stage` in the same order.
    stage s{mmnfl,  numfl,  afn,    afs,     rdun,          wrun,   lfnord, pgdowr,
            prognv, flrls,  mmcmch, cmch,    mmcm,          cmst,   cmen,   ncm,
            flsm,   fltyp,  flstat, flfm,    fllnam,        flanam, fltempcopy,
            iscmdf, mslave::state.isslave, isrpt, rptun, cmrtok, ngoadf_trimmed(cmroot.view()), afnorig1,
            fludst, extuf,  suvfi,  suvfiaskedbyuser, isrec, suifil,
            usoebc, doud,   extif,  autacc,  ucshm,  nmstsl, nsint, mstsl, ngoadf_trimmed(method)};
    if (!usoebc) {
      if (iscmdf) file_statements(s, false, errmes);
      for (std::int32_t i = 1; i <= numfl; ++i) {
        if (flsm(i)) original_slot(s, i, errmes);
      }
      // The loop leaves the last original file open. It is closed here so that the routine ends
      // with no original file on the unit and `lfnord` back at 0.
      if (lfnord > 0) {
        clseq(rdun, "keep", errmes);
        afs(lfnord, 1) = 'k';
        lfnord = 0;
      }
    } else if (iscmdf) {
      // A run from an earlier run's Equations and SLC files reads no data
      // at the start: its original files stay unnamed and unopened, so a
      // missing one does not stop it. Its write statements (those of the
      // post-simulation passes) still write: the new files that have a name
      // are made as in any run.
      file_statements(s, true, errmes);
      for (std::int32_t i = 1; i <= numfl; ++i) {
        // A new file without a name is passed over here, whereas `original_slot` would stop a
        // Command-file run for it.
        const bool named = flstat(i) == 'a' || !rt::trim(afn(i, 1).view()).empty();
        if (flsm(i) && fltyp(i) == "new" && named) original_slot(s, i, errmes);
      }
    }
    if (pgdoud) {
      if (doud) updated_stage(s, errmes);
      if (pgdsim) intermediate_stage(s, errmes);
    }
  }

  kxseci(false, errmes);
  // Written even when no file was listed, so the report has this line in any run that makes one.
  if (isrpt) kx_output::kx_to_out_1('f', rptun, "Number of IOU files = " + std::to_string(niouf.nioufl));
}
