// Binding and opening the logical data files: the routine as a whole and its
// stage for the original and new files.
#include "solver/model/datafiles/ngoadf.h"

#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/closure/ngcmrt.h"
#include "solver/cmf/cmquery.h"
#include "solver/cmf/cmrdf.h"
#include "solver/har/close_new_files.h"
#include "solver/har/creation_information.h"
#include "solver/model/model_stops.h"
#include "solver/output/ngslc.h"
#include "solver/output/text_headings.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/runctl/run_control.h"
#include "solver/sim/ngrjsl.h"

namespace ngoadf_detail {

std::string lfile_line(std::int32_t entry, bool header_array, std::string_view use, std::string_view lname) {
  std::string line(512, ' ');
  const auto put = [&](std::size_t col, std::string_view text) {
    for (std::size_t i = 0; i < text.size() && col - 1 + i < line.size(); ++i) line[col - 1 + i] = text[i];
  };
  const std::string head = "Lfile " + std::to_string(entry) + " =";
  put(1, head);
  put(15, header_array ? "HA" : "text");
  put(20, use);
  put(28, rt::trim(lname));
  return line.substr(0, 45);
}

}  // namespace ngoadf_detail

namespace {

constexpr std::string_view kRoutine = "NGOADF";

[[noreturn]] void stop(std::string_view message, std::int32_t code, rt::text_ref errmes) {
  model_stops::stop(kRoutine, errmes, message, code);
}

void say(std::string_view line) { kx_output::kx_to_out_1('t', 0, line); }

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// What the original-file stage needs of the routine's arguments and set-up.
struct stage {
  std::int32_t mmnfl, numfl;
  afn_table afn;
  rt::farray_view<char, 2> afs;
  std::int32_t rdun, wrun;
  std::int32_t& lfnord;
  bool pgdowr;
  std::string_view prognv;
  rt::farray_view<std::int32_t, 1> flrls;
  std::int32_t mmcmch;
  rt::farray_view<char, 1> cmch;
  std::int32_t mmcm;
  rt::farray_view<std::int32_t, 1> cmst, cmen;
  std::int32_t ncm;
  rt::farray_view<bool, 1> flsm;
  rt::farray_view<rt::ftext<3>, 1> fltyp;
  rt::farray_view<char, 1> flstat, flfm;
  rt::farray_view<rt::ftext<20>, 1> fllnam;
  rt::farray_view<rt::ftext<40>, 1> flanam;
  rt::farray_view<char, 1> fltempcopy;
  bool iscmdf, isslave, isrpt;
  std::int32_t rptun;
  bool cmrtok;
  std::string cmroot;
  std::vector<rt::ftext<512>>& afnorig1;
};

// Marks the "file" statement `k` in error at the word that ends before `nextp`.
void mark(const stage& s, std::int32_t k, std::int32_t nextp, std::string_view word, rt::text_ref errmes) {
  const std::int32_t at = std::abs(s.cmst(k)) + nextp - 1 - static_cast<std::int32_t>(rt::trim(word).size());
  cmsep("sm", s.mmcm, k, s.cmst, s.cmen, s.mmcmch, at, s.cmch, errmes);
}

// Step 1: the names given by "file <logical> = <name> ;".
void file_statements(stage& s, rt::text_ref errmes) {
  for (;;) {
    std::int32_t k = 0;
    cmgnck("file", k, s.mmcmch, s.cmch, s.mmcm, s.cmst, s.cmen, s.ncm, errmes);
    if (k == 0) return;
    rt::ftext<512> lname;
    std::int32_t nextp = 0;
    cmgnwc(lname.ref(), k, 1, nextp, 1, s.mmcmch, s.cmch, s.mmcm, s.cmst, s.cmen, errmes);
    bool found = false;
    std::int32_t slot = 0;
    gicfd(lname.trimmed(), s.numfl, s.fllnam, 1, s.numfl, found, slot, errmes);
    if (!found || s.numfl < 1) {
      mark(s, k, nextp, lname.view(), errmes);
      say(R"(\\n %% Unknown logical file name ')" + trimmed(lname.view()) + "'.");
      stop("E-Unknown logical file name", termination::kError, errmes);
    }
    const std::string logical = trimmed(s.fllnam(slot).view());
    if (!rt::trim(s.afn(slot, 1).view()).empty()) {
      mark(s, k, nextp, lname.view(), errmes);
      say(R"(\\n %% Name of original version of file ')" + logical +
          R"('\\n  has been specified twice on the Command file.)");
      stop("E-Original file name specified twice", termination::kError, errmes);
    }
    std::int32_t after = 0;
    cmexwd("=", nextp, after, 0, s.mmcm, k, s.cmst, s.cmen, s.mmcmch, s.cmch, errmes);
    rt::ftext<512> name;
    cmgnwc(name.ref(), k, after, nextp, 0, s.mmcmch, s.cmch, s.mmcm, s.cmst, s.cmen, errmes);
    kxreps("cmf", s.cmrtok, s.cmroot, name.ref(), errmes);
    s.afn(slot, 1) = name.view();
    if (s.fltyp(slot) == "wuv") {
      say(R"(\\n %% For information only. Logical file ')" + logical + "' is only to hold updated");
      say(R"( values.  Thus a statement of the form\\n  "file )" + logical +
          R"( = ... ;"\\n is not needed in your Command file.)");
      s.afn(slot, 1).blank();
    }
  }
}

// Step 2.6 for text files without a record length: ask for the name (an
// empty answer makes the file the terminal). Returns false for the terminal.
bool ask_text_file(stage& s, std::int32_t i, std::int32_t unit, std::string_view kind, rt::text_ref errmes) {
  for (;;) {
    say(" Please input the full name (including suffix) of this file, or");
    say("  enter a carriage-return to make this the terminal.");
    rt::ftext<512> answer;
    kxincs(answer.ref(), errmes);
    s.afn(i, 1) = answer.view();
    if (answer.trimmed().empty()) return false;
    bool ok = false;
    opflpn(unit, answer.trimmed(), kind, "formatted", ok, errmes);
    if (ok) return true;
    say(R"(\\n Unable to open this.)");
    bool tryag = false;
    kxdfnm(tryag, errmes);
    if (!tryag) stop("E-File not opened", termination::kError, errmes);
  }
}

// Step 2 for slot i: name, open, check, report and (new files) create.
void original_slot(stage& s, std::int32_t i, rt::text_ref errmes) {
  const std::string logical = trimmed(s.fllnam(i).view());
  const std::string kind = trimmed(s.fltyp(i).view());
  if (kind == "new" && (!s.pgdowr || s.isslave)) return;
  if (kind == "wuv") return;
  if (s.flstat(i) == 'a') {
    s.afn(i, 1) = s.flanam(i).view();
  } else if (s.iscmdf && rt::trim(s.afn(i, 1).view()).empty()) {
    say(R"(\\n %% No name has been given to data file with logical name ')" + logical + "'.");
    say(R"( (Put a statement of the form\\n  "file )" + logical +
        R"( = <file_name> ;"\\n in your Command file.))");
    stop("E-One data file not named", termination::kError, errmes);
  }
  std::int32_t unit = 0;
  if (kind == "old") {
    unit = s.rdun;
    if (s.lfnord != 0 && s.lfnord != i) {
      clseq(s.rdun, "keep", errmes);
      s.afs(s.lfnord, 1) = 'k';
      s.lfnord = 0;
    }
  } else if (kind == "new") {
    unit = s.wrun;
  } else {
    stop("E-Unexpected FLTYP", termination::kInternalError, errmes);
  }
  const char form = s.flfm(i);
  std::int32_t wanted = 0;
  if (form == 't' && s.flrls(i) > 0) {
    wanted = 16 * s.flrls(i) + 1;
    s.flrls(i) = wanted;
  }
  std::int32_t obtained = 0;
  kxcvnm.convch = 'n';
  if (s.iscmdf) {
    say(R"(\\n (Data file with logical name ')" + logical + "')");
    ngcfn(s.mmnfl, s.afn, i, 1, errmes);
    if (kind == "old") s.afnorig1[static_cast<std::size_t>(i - 1)] = s.afn(i, 1).view();
    if (s.isslave) return;
    const std::string name = trimmed(s.afn(i, 1).view());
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
    if (!ok) stop("E-File not opened", termination::kError, errmes);
  } else {
    const std::string heading = (kind == "old" ? " ORIGINAL DATA FILE WITH LOGICAL NAME '"
                                               : " NEW DATA FILE WITH LOGICAL NAME '") +
                                logical + "'";
    say(R"(\\n)" + heading);
    say(" " + std::string(heading.size() - 1, '-'));
    if (form == 'h') {
      rt::ftext<512> name;
      bool ok = false;
      opfile(unit, kind, "header", name.ref(), ok, errmes);
      if (!ok) stop("E-Unable to open original data file", termination::kError, errmes);
      s.afn(i, 1) = name.view();
    } else if (form == 't' && wanted > 0) {
      rt::ftext<512> usnam;
      std::int32_t lusnam = 0;
      bool ok = false;
      opsfl(unit, false, "", kind, "formatted", false, "", false, "", wanted, obtained, usnam.ref(), lusnam, false, ok,
            errmes);
      if (!ok) stop("E-File not opened", termination::kError, errmes);
      s.afn(i, 1) = usnam.view();
    } else if (form == 't' || form == 'g') {
      if (!ask_text_file(s, i, unit, kind, errmes)) return;  // the terminal
    }
  }
  if (kxcvnm.convch == 'y') {
    if (rt::trim(kxcvnm.convnm.view()).size() > s.afn(i, 1).size()) {
      stop("E-AFN not long enough", termination::kInternalError, errmes);
    }
    s.afn(i, 1) = kxcvnm.convnm.view();
    s.fltempcopy(i) = 'y';
    kxuni2("nottempc", s.rdun, "RDUN", errmes);
  }
  // Two logical files may not share an actual name when one of them is
  // written: an original with a new file, or two new files. A terminal file
  // (blank name) shares nothing.
  const std::string_view mine = rt::trim(s.afn(i, 1).view());
  for (std::int32_t k = 1; k < i && !mine.empty(); ++k) {
    const bool both_new = kind == "new" && s.fltyp(k) == "new";
    if (s.fltyp(k) == s.fltyp(i) && !both_new) continue;
    const std::string_view theirs = rt::trim(s.afn(k, 1).view());
    if (theirs.empty() || !actual_file_names::same_file_name(mine, theirs, errmes)) continue;
    say(R"(\\n %% The same name has been given for files with\\n  logical names ')" + logical + "' and '" +
        trimmed(s.fllnam(k).view()) + "'.");
    say(both_new ? " You must change one of these since both are new files."
                 : R"( You must change one of these since one is for\\n  an existing file and the other for a new file.)");
    stop("E-File name conflict", termination::kError, errmes);
  }
  s.afs(i, 1) = kind == "old" ? 'r' : 'w';
  if (form == 't' && wanted > 0) s.flrls(i) = obtained;
  if (s.isrpt) {
    ++niouf.nioufl;
    const std::string entry = std::to_string(niouf.nioufl);
    kx_output::kx_to_out_1('f', s.rptun,
                           ngoadf_detail::lfile_line(niouf.nioufl, form == 'h', kind == "old" ? "input" : "output",
                                                     logical));
    if (s.iscmdf && kind == "old") {
      const std::string_view given = rt::trim(s.afnorig1[static_cast<std::size_t>(i - 1)].view());
      if (given.empty()) stop("E-AFNOrig1 is blank", termination::kInternalError, errmes);
      kx_output::kx_to_out_1('f', s.rptun, "File " + entry + " = " + std::string(given));
    } else {
      kxfnrp("File " + entry, unit, errmes);
    }
  }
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

}  // namespace

void ngoadf(std::int32_t mmnfl, std::int32_t numfl, afn_table afn, rt::farray_view<char, 2> afs, std::int32_t& rdun,
            std::int32_t& wrun, std::int32_t /*axtun*/, bool pgdoud, bool doud, bool pgdowr, bool pgdsim,
            bool usoebc, std::int32_t /*dmstsl*/, std::int32_t /*nmstsl*/, rt::farray_view<std::int32_t, 1> /*mstsl*/,
            std::string_view /*method*/, std::string_view prognv, std::int32_t& lfnord, std::int32_t& lfnowr,
            char& lffowr, rt::farray_view<std::int32_t, 1> flrls, std::int32_t mmcmch, rt::farray_view<char, 1> cmch,
            std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen,
            std::int32_t ncm, rt::farray_view<bool, 1> flsm, rt::farray_view<rt::ftext<3>, 1> fltyp,
            rt::farray_view<char, 1> flstat, rt::farray_view<char, 1> flfm, rt::farray_view<rt::ftext<20>, 1> fllnam,
            rt::farray_view<rt::ftext<40>, 1> flanam, rt::farray_view<char, 1> /*fludst*/,
            rt::farray_view<std::int32_t, 1> flntru, rt::farray_view<char, 1> fltempcopy, bool extuf, bool extif,
            std::int32_t /*nsint*/, bool /*autacc*/, bool /*ucshm*/, bool& suvfi, bool& suvfiaskedbyuser,
            rt::text_ref /*suifil*/, bool anyinu, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRoutine);
  actual_file_names::case_sensitive_names(errmes);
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

  std::int32_t first_length = -1;
  for (char d = '3'; d <= '9'; ++d) {
    rt::ftext<20> suffix;
    std::int32_t lsuf = 0;
    kxsuf(std::string("ud") + d, suffix.ref(), lsuf, errmes);
    if (first_length >= 0 && lsuf != first_length) stop("E-Suffix lengths not equal", termination::kError, errmes);
    first_length = lsuf;
  }

  bool cmrtok = false;
  rt::ftext<512> cmroot;
  if (iscmdf) {
    const auto& ms = mslave::state;
    rt::ftext<512> cmf;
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
  for (std::int32_t i = 1; i <= mmnfl; ++i) {
    for (std::int32_t v = 1; v <= 9; ++v) afn(i, v).blank();
    flntru(i) = 0;
  }
  std::vector<rt::ftext<512>> afnorig1(static_cast<std::size_t>(std::max(mmnfl, 0)));

  bool isrpt = false;
  std::int32_t rptun = 0;
  kxrpt(isrpt, rptun, errmes);

  if (numfl != 0 || extif) {
    if (!usoebc) {
      stage s{mmnfl,  numfl,  afn,    afs,     rdun,          wrun,   lfnord, pgdowr,
              prognv, flrls,  mmcmch, cmch,    mmcm,          cmst,   cmen,   ncm,
              flsm,   fltyp,  flstat, flfm,    fllnam,        flanam, fltempcopy,
              iscmdf, mslave::state.isslave, isrpt, rptun, cmrtok, trimmed(cmroot.view()), afnorig1};
      if (iscmdf) file_statements(s, errmes);
      for (std::int32_t i = 1; i <= numfl; ++i) {
        if (flsm(i)) original_slot(s, i, errmes);
      }
      if (lfnord > 0) {
        clseq(rdun, "keep", errmes);
        afs(lfnord, 1) = 'k';
        lfnord = 0;
      }
    }
    // The updated and intermediate versions are bound by their own stages.
    if (pgdoud && ((doud) || pgdsim)) {
      (void)extuf;
      model_stops::not_built("NGOADF updated and intermediate files", errmes);
    }
  }

  kxseci(false, errmes);
  if (isrpt) kx_output::kx_to_out_1('f', rptun, "Number of IOU files = " + std::to_string(niouf.nioufl));
}
