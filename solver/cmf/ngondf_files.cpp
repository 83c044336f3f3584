/*
 * Opens and names the files of a run and records in the shared run state which are open, so later
 * stages find units, names and flags there. ngondf drives the steps in a fixed order: start
 * reserves units and finds the Command file's root, ngondf_method settles the settings, then the
 * Equations, Solution, SLC-type, work and checking files follow. The steps pass data through
 * ngondf_args and a local setup, whose stem, cut from the Solution file's name, names the files
 * opened after it. A failed open normally ends the run through ngondf_files_stop. A servant
 * process reuses several file names handed to it in mslave::state.
 */
#include "solver/cmf/ngondf_files.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/termination_types.h"
#include "solver/base/words.h"
#include "solver/cmtext/ngcmrt.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/kxcm_queries.h"
#include "solver/cmf/ngondf_headers.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/runstate/e2wk.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/solution_method.h"
#include "solver/print/ngslc.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/ioerr.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"
#include "solver/runstate/newtrptlog.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngrun1.h"

namespace {

constexpr std::string_view kNgondfFilesName = "NGONDF";

using kx_output::say;
std::string ngondf_files_num(std::int32_t v) { return std::to_string(v); }

// Ends the run (codes 15300 and 15500 never return).
[[noreturn]] void ngondf_files_stop(std::string_view message, rt::text_ref errmes,
                       std::int32_t code = termination::kError) {
  // The message is stored in errmes first because error_stop is given errmes, not the message
  // itself.
  hand_back(errmes, message);
  termination::error_stop(kNgondfFilesName, errmes, code);
  // The abort backs the [[noreturn]] promise. Callers rely on it: after a failed open they go
  // straight on to set the "open" flag, with no return of their own after the stop.
  std::abort();
}

// Folds only the letters A to Z, so the result does not depend on the locale and other characters
// pass through unchanged.
char ngondf_files_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// Compares two names after trimming and without regard to case, so "YES " equals "yes". Used for
// suffix tests and for the clash between an old and a new SLC name, where "BASE.slc" and
// "base.slc" must count as the same file.
bool ngondf_files_iequal(std::string_view a, std::string_view b) {
  a = rt::trim(a);
  b = rt::trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ngondf_files_lower(a[i]) != ngondf_files_lower(b[i])) return false;
  }
  return true;
}

using kxcm_queries::int_value;
using kxcm_queries::text_value;
// Binds cmpyn to the Command-file statement store. Callers put the default in sw before the call,
// so a statement that is absent leaves a defined choice.
void yes_no(std::string_view key, bool& sw, std::string_view ymes, std::string_view nmes, rt::text_ref errmes) {
  cmpyn(key, sw, ymes, nmes, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, errmes);
}

// A file suffix with its length. The length is what ngondf and the Solution-file step subtract
// from a full name to get the part before the suffix.
struct suffix {
  rt::ftext<20> text;
  std::int32_t len = 0;
  std::string str() const { return std::string(text.trimmed()); }
};
suffix lookup(std::string_view code, rt::text_ref errmes) {
  suffix s;
  kxsuf(code, s.text.ref(), s.len, errmes);
  return s;
}

// What the steps share.
struct setup {
  bool iscmdf = false;
  bool isrec = false;
  rt::ftext<512> cmroot;
  // Filled by ngcmrt, which start calls only when there is a Command file. While it is true,
  // cmroot supplies default names for the Solution, Display, RDT and E2K files; while it is false,
  // those names must come from a statement, a prompt or kxtmpn.
  bool cmrtok = false;
  std::int32_t lcmrot = 0;
  suffix eq, sln, xac, ewk, uwk, swk, pwk, dwk, iwk;
  std::string stem;  // the Solution file's name less its suffix
  std::int32_t xcmfun = 0;
};

std::string root(const setup& st) { return std::string(st.cmroot.trimmed()); }

// A file name from a statement: quotes removed, "<cmf>" replaced and the
// file's own suffix (typed or not) taken off.
void statement_name(rt::text_ref name, const setup& st, std::string_view suf, rt::text_ref errmes) {
  // The replacement comes before the suffix is removed, so a suffix typed after "<cmf>" is still
  // at the end when kxomsf looks for it. With root "run1", "<cmf>.eq4" becomes "run1.eq4" and then
  // "run1"; open_with_suffix then adds the suffix exactly once.
  kxreps("cmf", st.cmrtok, root(st), name, errmes);
  kxomsf(name, suf, errmes);
}

// Opens name + suffix on `unit`; the full name lands in `full`.
bool open_with_suffix(std::int32_t unit, std::string_view status, std::string_view form, std::string_view name,
                      std::string_view suf, rt::text_ref full, rt::text_ref errmes) {
  // The result goes back to the caller instead of stopping here, so that each caller can stop with
  // a message naming its own file.
  bool ok = false;
  opflps(unit, status, form, rt::trim(name), suf, full, ok, errmes);
  return ok;
}

bool open_named(std::int32_t unit, std::string_view name, std::string_view status, std::string_view form,
                rt::text_ref errmes) {
  // Unlike open_with_suffix, this takes a name that already carries its suffix, as built from the
  // stem or handed to a servant.
  bool ok = false;
  opflpn(unit, rt::trim(name), status, form, ok, errmes);
  return ok;
}

// Steps 1 to 3: units, suffixes, the Command file's root.
void start(ngondf_args& a, setup& st, rt::text_ref errmes) {
  // Restarts the count at zero for this run; work_files adds one when it opens the Display file.
  niouf.nioufl = 0;
  kxrec(st.isrec, errmes);
  kxcmdf(st.iscmdf, errmes);
  kxbnf1("mmrli", a.mmi, errmes);
  kxbnf1("mmrlr", a.mmr, errmes);
  kxbnf1("mmrlch", a.mmc, errmes);
  kxbnf1("mmrdr", a.mmrdr, errmes);
  auto& u = ngun1;
  // Units are reserved up front, even for files this run may never open, such as IWK. Whether a
  // file is really open is told by its own flag, not by its unit having a number. The labels are
  // padded to six characters.
  kxuni2("new", u.eqsun, "EQSUN ", errmes);
  kxuni2("new", ngrun1::dspun, "DSPUN ", errmes);
  kxuni2("new", u.bcvun, "BCVUN ", errmes);
  kxuni2("new", u.cwkun, "CWKUN ", errmes);
  kxuni2("new", u.swkun, "SWKUN ", errmes);
  kxuni2("new", u.pwkun, "PWKUN ", errmes);
  kxuni2("new", u.slnun, "SLNUN ", errmes);
  kxuni2("new", u.dwkun, "DWKUN ", errmes);
  kxuni2("new", u.iwkun, "IWKUN ", errmes);
  kxuni2("new", u.slxun, "SLXUN ", errmes);
  kxuni2("new", u.ewkun, "EWKUN ", errmes);
  kxuni2("new", u.uwun, "UWUN  ", errmes);
  kxuni2("new", u.envun, "ENVUN ", errmes);
  kxuni2("new", u.shun, "SHUN  ", errmes);
  kxuni2("new", u.uxun1, "UXUN1 ", errmes);
  kxuni2("new", u.uxun2, "UXUN2 ", errmes);
  kxuni2("new", u.uxun3, "UXUN3 ", errmes);
  kxuni2("new", u.uxun4, "UXUN4 ", errmes);
  kxuni2("new", a.rdtun, "RDTUN ", errmes);
  kxuni2("new", e2wk.e2kun, "E2KUN ", errmes);
  kxuni2("new", u.pnsun, "PNSUN ", errmes);
  kxuni2("new", u.ensun, "ENSUN ", errmes);
  kxuni2("new", u.sbtun, "SBTUN ", errmes);
  // These two get -1 in place of a number from kxuni2, so no unit is reserved for them here.
  u.smdun = -1;
  u.stpun = -1;
  st.eq = lookup("eq", errmes);
  st.sln = lookup("sln", errmes);
  st.xac = lookup("xac", errmes);
  st.ewk = lookup("ewk", errmes);
  st.uwk = lookup("uwk", errmes);
  st.swk = lookup("swk", errmes);
  st.pwk = lookup("pwk", errmes);
  st.dwk = lookup("dwk", errmes);
  st.iwk = lookup("iwk", errmes);

  // This must come after kxcmdf has set iscmdf and before any file is opened, so a refused run has
  // created nothing in this step.
  if (a.pgdoeq && !st.iscmdf) {
    say(R"( %% You must use a Command file when there\\n     are Equations in the NRO file.)");
    ngondf_files_stop("E-Must use Command file", errmes);
  }
  // Without a Command file cmroot stays blank and cmrtok false, which switches off each default
  // name built from the root.
  if (st.iscmdf) ngcmrt(st.cmroot.ref(), st.cmrtok, st.lcmrot, errmes);
  ngbas1::eqsfil.blank();
  ngbas1::dspfil.blank();
  ngbas1::slnfil.blank();
  ngbas1::bcvfil.blank();
  // The names have just been blanked, so the lengths start at 1 rather than 0. They are replaced
  // by the trimmed length once the matching name is known: "run1.sl4" gives 8.
  a.leqsf = a.ldspf = a.lslnf = a.lbcvf = 1;
  a.usoebc = false;
  nglg1.bcvop = false;
}

// Step 4: the refused BCV statement and an existing Equations file. True when
// an existing Equations file is used (the new-file steps are skipped).
bool existing_equations_file(ngondf_args& a, setup& st, rt::text_ref errmes) {
  rt::ftext<512> value;
  if (st.iscmdf && text_value("BCV file =", 4, value.ref(), errmes)) {
    say(R"(%% BCV files are no longer produced so "BCV file ="\\n    statements are no lonber allowed on a Command file.\\n     Please delete that statement.)");
    ngondf_files_stop("E-BCV files no longer produced", errmes);
  }
  // Programs without equations skip the search for an existing file; new_equations_file then sets
  // the model's identity itself.
  if (!a.pgdoeq) return false;
  a.model.blank();
  a.modid.blank();
  a.vers = 1;
  rt::ftext<512> eqname;
  if (!st.iscmdf || !text_value("use equations file", 4, eqname.ref(), errmes)) return false;
  if (!a.pgdms) {
    say(R"(\\n %% This program is not capable of doing simulations\\n (perhaps because there are no UPDATE statements in the model),   so cannot use Equations file. \\n  You must use Zambor for simulations.)");
    ngondf_files_stop("E-Cannot do sim so cannot use Eq file", errmes);
  }
  // eqname loses its suffix here, and the SLC default below depends on that: "base.eq4" is held as
  // "base", so without a "use slc file" statement the SLC file opened is "base.slc".
  statement_name(eqname.ref(), st, ".eq4", errmes);
  if (!open_with_suffix(ngun1.eqsun, "old", "unformatted", eqname.view(), ".eq4", ngbas1::eqsfil.ref(), errmes)) {
    ngondf_files_stop("E-Could not open Equations file", errmes);
  }
  nglg1.eqsop = true;
  // The model name, version and identifier come from the file itself, so the Command file's "model
  // =" and "version =" statements are not read on this path.
  ngondf_headers::read_model(ngun1.eqsun, a.model.ref(), a.vers, a.modid.ref(), errmes);
  kxiefn(0, ngun1.eqsun, "Using existing Equations file", errmes);
  // Only a simulating program needs the old SLC file. Opening it sets usoebc, which later rules
  // out a Display file, an SVI file and shared memory, so the order of these steps matters.
  if (a.pgdms) {
    rt::ftext<512> bcv;
    if (text_value("use bcv file", 4, bcv.ref(), errmes)) {
      say(R"(%% Sorry, "use bcv file" no longer supported.\\n   It was replaced in Release 10 by "use slc file".)");
      ngondf_files_stop("E-Use BCV file no longer supported", errmes);
    }
    rt::ftext<512> slc;
    if (text_value("use slc file", 4, slc.ref(), errmes)) {
      statement_name(slc.ref(), st, ".slc", errmes);
    } else {
      slc = eqname.view();
    }
    if (!open_with_suffix(ngun1.bcvun, "old", "unformatted", slc.view(), ".slc", ngbas1::bcvfil.ref(), errmes)) {
      ngondf_files_stop("E-Could not open existing SLC file", errmes);
    }
    nglg1.bcvop = true;
    a.usoebc = true;
    kxiefn(0, ngun1.bcvun, "Using existing SLC file", errmes);
  }
  return true;
}

// Steps 5 and 6: a new Equations file and the model's identity.
void new_equations_file(ngondf_args& a, setup& st, rt::text_ref errmes) {
  rt::ftext<512> eqname;
  bool present = st.iscmdf && text_value("equations file =", 4, eqname.ref(), errmes);
  // A servant never creates an Equations file, even when the Command file it shares asks for one;
  // it falls into the branch that clears svef.
  if (mslave::state.isslave) present = false;
  if (present) {
    a.svef = true;
    statement_name(eqname.ref(), st, ".eq4", errmes);
    if (!open_with_suffix(ngun1.eqsun, "new", ngondf_headers::equations_file_form(), eqname.view(), ".eq4",
                          ngbas1::eqsfil.ref(), errmes)) {
      ngondf_files_stop("E-Could not open Equations file", errmes);
    }
    nglg1.eqsop = true;
    kxiefn(0, ngun1.eqsun, "New Equations file is", errmes);
    kxfnrp("equations file", ngun1.eqsun, errmes);
  } else {
    a.svef = false;
    // With no Equations file to save, no simulation, no Newton's method and rnwterrinit at zero,
    // nothing here needs the equations. Clearing pgdoeq also keeps work_files from opening the EWK
    // and E2K files.
    if (!a.pgdsim && !a.s.usenwt && newtrptlog.rnwterrinit == 0) a.pgdoeq = false;
  }
  a.model.blank();
  a.vers = 1;
  a.modid.blank();
  if (st.iscmdf) {
    rt::ftext<512> model;
    if (text_value("model =", 3, model.ref(), errmes)) a.model = model.trimmed();
    int_value("version =", 3, a.vers, errmes);
    std::int32_t k = 0;
    // k is the number of the matching statement, and zero means there is none, in which case modid
    // stays blank.
    cmgnck("identifier =", k, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, errmes);
    if (k != 0) {
      // The identifier as typed: from after "identifier = " up to the ";".
      const std::string_view text = cm_statement_text(k, kxcm::cmch, kxcm::cmst, kxcm::cmen);
      // Everything after the first "= " is kept, so "identifier = base = 2;" gives "base = 2". If
      // "= " is not found the identifier is empty rather than the whole statement.
      const std::size_t at = text.find("= ");
      std::string id = at == std::string::npos ? std::string() : std::string(text.substr(at + 2));
      if (!id.empty() && id.back() == ';') id.pop_back();
      a.modid = id;
    }
  }
  say(" (Model is '" + std::string(a.model.trimmed()) + "'.   Version number is " + ngondf_files_num(a.vers) + ".)");
  if (!a.modid.trimmed().empty()) say(R"( (Model identifier is\\b ')" + std::string(a.modid.trimmed()) + "'.)");
}

// Step 8: the Solution file.
void ngondf_files_solution_file(ngondf_args& a, setup& st, rt::text_ref errmes) {
  const auto& ms = mslave::state;
  rt::ftext<512> name;
  bool named = false;
  // The name is chosen in a fixed order: a servant's assigned output file, then the "solution file
  // =" statement, then the Command file's root. The first two have ".sl4" removed because the open
  // below adds the suffix; the root is used as it stands.
  if (ms.isslave) {
    name = ms.thisslaveoutputfile.view();
    kxomsf(name.ref(), ".sl4", errmes);
    named = true;
  } else if (text_value("solution file =", 4, name.ref(), errmes)) {
    statement_name(name.ref(), st, ".sl4", errmes);
    named = true;
  } else if (st.cmrtok) {
    name = root(st);
    named = true;
  }
  if (!named) {
    say(R"(\\n %% Solution file name has not been specified.\\n (Put a statement of the form\\n  "solution file = <file_name> ;"\\n in your Command file.))");
    say(R"((Alternatively, change Command file name suffix to ".CMF".\\n Then Solution file will be given same name as Command file.))");
    ngondf_files_stop("E-Solution file name not specified", errmes);
  }
  if (!open_with_suffix(ngun1.slnun, "new", ngondf_headers::solution_file_form(), name.view(), st.sln.str(),
                        ngbas1::slnfil.ref(), errmes)) {
    ngondf_files_stop("E-Unable to open Solution file", errmes);
  }
  kxiefn(0, ngun1.slnun, "Solution file is", errmes);
  nglg1.slnop = true;
  // Until its results are on it (keep_solution_file), an error that stops
  // the run deletes the Solution file: a half-written one could be taken
  // for results.
  termination_types::set_file_handle(ngun1.slnun, "Solution file", "delete");
  // The length is taken from the name as actually opened, suffix included. With a four-character
  // suffix, "run1.sl4" has length 8 and leaves the stem "run1", from which the SLC, UDC, AVC and
  // work files take their names. Runs that do not simulate leave the stem empty, so code that uses
  // it must sit behind a simulation test.
  a.lslnf = static_cast<std::int32_t>(ngbas1::slnfil.trimmed().size());
  st.stem = std::string(ngbas1::slnfil.trimmed().substr(0, static_cast<std::size_t>(a.lslnf - st.sln.len)));
}

// Steps 11 to 13: SLC, UDC, AVC and CVL files (not for a servant).
void slc_udc_avc_cvl(ngondf_args& a, setup& st, rt::text_ref errmes) {
  if (a.pgdsim && st.iscmdf) {
    // The stored switch has the opposite sense to the statement, so it is inverted for the
    // question and inverted back. Answering no only sets delnewslc: the SLC file is still opened
    // below, because doslc follows pgdsim.
    bool produce = !ngslc2.delnewslc;
    yes_no("slc file", produce, "Will produce SLC file", "Will not produce SLC file", errmes);
    ngslc2.delnewslc = !produce;
    a.wrudc = false;
    a.wravc = false;
    // The command-line option wins, and the "udc file" statement is then not consulted at all.
    if (a.udcsetcommandline) {
      say("[Will produce UDC file (command line).]");
      a.wrudc = true;
    } else {
      yes_no("udc file", a.wrudc, "Will produce UDC file", "Will not produce UDC file", errmes);
    }
    yes_no("avc file", a.wravc, "Will produce AVC file", "Will not produce AVC file", errmes);
    // ngondf sets doslc equal to pgdsim before this call, so inside this branch it is the UDC
    // choice that decides whether an AVC file is allowed.
    if (a.wravc && !(a.doslc && a.wrudc)) {
      say(R"(\\n %% Can only write AVC file if producing both SLC and UDC files.\\n)");
      ngondf_files_stop("E-AVC/SLC/UDC problem", errmes);
    }
  } else {
    a.wrudc = false;
    a.wravc = false;
  }
  if (st.iscmdf) {
    a.wrcvl = text_value("CVL file =", 4, a.cvlfil.ref(), errmes);
    // "CVL file = yes;" gives no name, so it is turned into "<cmf>", which statement_name replaces
    // with the Command file's root. With root "base" the file becomes "base.cvl".
    if (a.wrcvl && ngondf_files_iequal(a.cvlfil.view(), "yes")) a.cvlfil = "<cmf>";
    if (a.pgdsim && a.wrcvl) {
      say(R"(\\n Ignoring request to write CVL file since are doing simulation.\\n)");
      a.wrcvl = false;
    }
  }
  // SLC and CVL share the unit variable slcun, so they must never be wanted together. The
  // simulation test above already clears wrcvl; this guards the rule if either condition is
  // changed.
  if (a.doslc && a.wrcvl) ngondf_files_stop("E-DOSLC/WRCVL problem", errmes, termination::kInternalError);
  if (a.doslc) {
    kxuni2("new", ngslc1.slcun, "SLCUN ", errmes);
  } else if (a.wrcvl) {
    kxuni2("new", ngslc1.slcun, "CVLUN ", errmes);
    say(R"(\\n (Will write CVL file))");
    statement_name(a.cvlfil.ref(), st, ".cvl", errmes);
    rt::ftext<512> full;
    if (!open_with_suffix(ngslc1.slcun, "new", "header", a.cvlfil.view(), ".cvl", full.ref(), errmes)) {
      ngondf_files_stop("E-Unable to open CVL file", errmes);
    }
    a.cvlfil = full.view();
    ngondf_headers::stamp(ngslc1.slcun, "when CVL file created", errmes);
  }
  if (a.doslc) {
    a.slcfil = st.stem + ".slc";
    // The old SLC file is already open on bcvun at this point, so creating a new file under the
    // same name would collide with the one being read. The test must stay ahead of the open.
    if (a.usoebc && ngondf_files_iequal(ngbas1::bcvfil.view(), a.slcfil.view())) {
      say(R"(\\n %% You are using an old SLC file which has the same name\\n   as the one you are about to create. Please change \\n          one of these names.)");
      ngondf_files_stop("E-Old/new SLC name clash", errmes);
    }
    ngslc1.slcop = open_named(ngslc1.slcun, a.slcfil.view(), "new", "header", errmes);
    if (!ngslc1.slcop) ngondf_files_stop("E-Unable to open new SLC file", errmes);
  }
  if (a.doslc || a.wrcvl) ngondf_headers::creation(ngslc1.slcun, a.doslc ? "slc" : "cvl", errmes);
  if (a.wrudc) {
    kxuni2("new", a.udcun, "UDCUN ", errmes);
    a.udcfil = st.stem + ".udc";
    if (!open_named(a.udcun, a.udcfil.view(), "new", "header", errmes))
      ngondf_files_stop("E-Unable to open UDC file", errmes);
    ngondf_headers::creation(a.udcun, "udc", errmes);
  }
  if (a.wravc) {
    kxuni2("new", a.avcun, "AVCUN ", errmes);
    a.avcfil = st.stem + ".avc";
    if (!open_named(a.avcun, a.avcfil.view(), "new", "header", errmes))
      ngondf_files_stop("E-Unable to open AVC file", errmes);
    ngondf_headers::creation(a.avcun, "avc", errmes);
  }
  if (a.doslc) ngondf_headers::stamp(ngslc1.slcun, "when SL4 and SLC files created", errmes);
  if (a.wrudc) ngondf_headers::stamp(a.udcun, "when SL4 and UDC files created", errmes);
  if (a.wravc) ngondf_headers::stamp(a.avcun, "when SL4 and AVC files created", errmes);
}

// Step 15: the Extrapolation Accuracy file.
void extrapolation_accuracy_file(ngondf_args& a, setup& st, rt::farray_view<std::int32_t, 1> mstsl,
                                 rt::text_ref errmes) {
  // Both names are set before the early returns below, because work_files opens ewkfil whether or
  // not an Extrapolation Accuracy file is wanted. For a simulation this also replaces the EWK name
  // ngondf took from the Equations file.
  ngbas1::ewkfil = st.stem + st.ewk.str();
  ngbas1::uwfil = st.stem + st.uwk.str();
  nglg1.slxop = false;
  const bool debug1 = ngdebg::debg(1) != 0;
  if (!a.s.extrap && !debug1) return;
  char answer = 'n';
  if (st.iscmdf) {
    bool found = false;
    cmpsoc("extrapolation accuracy file =", 5, "yn", found, answer, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst,
           kxcm::cmen, kxcm::ncm, errmes);
    // An absent statement means no file, whatever cmpsoc left in answer.
    if (!found) answer = 'n';
  } else {
    say(R"(\\n Do you want an Extrapolation Accuracy file?  [y/N]  )");
    ansck(answer, " yn", errmes);
  }
  if (answer != 'y') return;
  ngbas1::slxfil = st.stem + st.xac.str();
  nglg1.slxop = open_named(ngun1.slxun, ngbas1::slxfil.view(), "new", "formatted", errmes);
  if (!nglg1.slxop) {
    // A Command-file run stops here since the file was explicitly requested, while an interactive
    // run goes on without it and leaves slxop false.
    if (st.iscmdf) ngondf_files_stop("E-Could not open XAC file", errmes);
    say(" (Not creating an Extrapolation Accuracy file)");
    return;
  }
  const std::int32_t un = ngun1.slxun;
  auto line = [un](std::string_view text) { kx_output::kx_to_out_1('f', un, text); };
  if (a.s.extrap) {
    line("");
    line(std::string(" ") + " Results shown in the extrapolation part of this file are");
    std::string counts = "  ";
    // Builds the list for the heading: with three solutions of 2, 4 and 6 steps it reads "2-step,
    // 4-step,  6-step". mstsl is counted from 1 and must hold at least nmstsl entries.
    for (std::int32_t k = 1; k <= a.s.nmstsl; ++k) {
      if (k > 1) counts += ",  ";
      counts += ngondf_files_num(mstsl(k)) + "-step";
    }
    line(" " + counts + "  and extrapolated results.");
  }
  if (debug1) {
    line("");
    if (a.s.extrap) {
      line(std::string(" ") + " (Partial results from each step are also shown here.)");
    } else {
      // Without extrapolation only the first step count is in force, hence mstsl(1) alone.
      line(std::string(" ") + " (Partial results from each of the " + ngondf_files_num(mstsl(1)) +
           " steps are shown here.)");
    }
  }
  kxiefn(un, un, "This Extrapolation Accuracy file is", errmes);
  ngondf_headers::creation_print(un, errmes);
  kxiefn(0, un, "Extrapolation Accuracy file is", errmes);
}

// Steps 16 to 20: SWK, PWK, the Display file, RDT and assertion-failure
// files, DWK, IWK, EWK and E2K.
void work_files(ngondf_args& a, setup& st, rt::text_ref errmes) {
  const auto& ms = mslave::state;
  if (a.pgdsim) {
    // Switched off for the work-file opens and back on at the end of the block, so the Display
    // file below is opened with the setting on. Any return added in between would have to restore
    // it.
    kxsefo(false, errmes);
    ngbas1::swkfil = st.stem + st.swk.str();
    // A servant opens its SWK file as existing, under its own stem, while PWK comes from a name
    // handed to it and is opened with status "wro". The main process creates both as new files.
    if (!open_named(ngun1.swkun, ngbas1::swkfil.view(), ms.isslave ? "old" : "new", "unformatted", errmes)) {
      ngondf_files_stop("E-Unable to open SWK file", errmes);
    }
    nglg1.swkop = true;
    ngbas1::pwkfil = ms.isslave ? std::string(ms.thisslavepwkfile.trimmed()) : st.stem + st.pwk.str();
    if (!open_named(ngun1.pwkun, ngbas1::pwkfil.view(), ms.isslave ? "wro" : "new", "unformatted", errmes)) {
      ngondf_files_stop("E-Unable to open PWK file", errmes);
    }
    nglg1.pwkop = true;
    kxsefo(true, errmes);
  }

  // No Display file is made when existing Equations and SLC files are used, nor by a servant.
  if (a.pgdods && !a.usoebc && !ms.isslave) {
    const std::int32_t un = ngrun1::dspun;
    std::int32_t acrecl = 0;
    if (st.iscmdf) {
      rt::ftext<512> name;
      if (text_value("display file =", 4, name.ref(), errmes)) {
        kxreps("cmf", st.cmrtok, root(st), name.ref(), errmes);
      } else if (st.cmrtok) {
        name = root(st) + ".dis";
      } else {
        say(R"(\\n %% Display file name has not been specified.\\n (Put a statement of the form\\n  "display file = <file_name> ;"\\n in your Command file.))");
        say(R"((Alternatively, change Command file name suffix to ".CMF".\\n Then Display file will be given same root name as the Command file.))");
        ngondf_files_stop("E-Display file name not specified", errmes);
      }
      bool ok = false;
      opsfpn(un, name.trimmed(), "new", "formatted", a.dsppw, acrecl, ok, errmes);
      if (!ok) ngondf_files_stop("E-Display file not opened", errmes);
      ngbas1::dspfil = name.trimmed();
      kxiefn(0, un, "Display file is", errmes);
    } else {
      say(R"( Name of the Display file \\n ------------------------)");
      bool ok = false;
      std::int32_t len = 0;
      opsfl(un, false, "", "new", "formatted", false, "", false, "", a.dsppw, acrecl, ngbas1::dspfil.ref(), len, false,
            ok, errmes);
      if (!ok) ngondf_files_stop("E-Display file not opened", errmes);
    }
    nglg1.dspop = true;
    a.ldspf = static_cast<std::int32_t>(ngbas1::dspfil.trimmed().size());
    nglg1.keepdsp = true;
    kxiefn(un, un, "This Display file is", errmes);
    ngondf_headers::creation_print(un, errmes);
    // kxunit is given a copy, so the constant unit number cannot be changed by the call. The
    // request carries the page width: dsppw of 80 gives "w80".
    std::int32_t wunit = un;
    kxunit("w" + ngondf_files_num(a.dsppw), wunit, errmes);
    kxfnrp("display file", un, errmes);
    niouf.nioufl += 1;
  }

  kxsefo(false, errmes);
  bool opened = false;
  // Up to 30 tries are made. In the first two cases every try uses the same name; without a
  // simulation or a usable root, each try calls kxtmpn again for a name.
  for (int attempt = 0; attempt < 30 && !opened; ++attempt) {
    if (a.pgdsim) {
      ngbas1::rdtfil = st.stem + ".rdt";
    } else if (st.iscmdf && st.cmrtok) {
      ngbas1::rdtfil = root(st) + ".rdt";
    } else {
      // Claiming a temporary name creates its file: only when it is used.
      kxtmpn(".rdt", ngbas1::rdtfil.ref(), errmes);
    }
    opened = open_named(a.rdtun, ngbas1::rdtfil.view(), "new", "header", errmes);
  }
  if (!opened) ngondf_files_stop("E-Unable to open RDT file", errmes);
  a.rdtop = true;
  kxuni2("new", ngbas1::assertfailunit, "ASFLUN", errmes);
  {
    std::string rdt(ngbas1::rdtfil.trimmed());
    // The suffix is removed so the tag can follow the bare name: "run1.rdt" leads to
    // "run1-assert-arith-fail.har", and for a servant on solution 2 to
    // "run1-assert-arith-fail-ms2.har". The tag keeps servants computing different solutions from
    // sharing one file.
    if (rdt.size() >= 4 && ngondf_files_iequal(rdt.substr(rdt.size() - 4), ".rdt")) rdt.resize(rdt.size() - 4);
    if (rdt.empty()) rdt = " ";
    std::string tag = "-assert-arith-fail";
    if (ms.isslave) {
      // A servant may compute solution 1 too (debug option 145).
      if (ms.thisslavekmstsl == 1) {
        tag += "-ms1";
      } else if (ms.thisslavekmstsl == 2) {
        tag += "-ms2";
      } else if (ms.thisslavekmstsl == 3) {
        tag += "-ms3";
      } else {
        ngondf_files_stop("E-Unexpected ThisSlaveKMSTSL value", errmes, termination::kInternalError);
      }
    }
    // Keeps the whole name within 512 characters: the cut root plus the tag makes at most 508, and
    // ".har" adds 4. The plain tag has 18 characters, which leaves 490 for the root. The root is
    // shortened rather than the tag, so the servant's number survives.
    const std::size_t room = 508 - tag.size();
    if (rdt.size() > room) rdt.resize(room);
    ngbas1::assertfailfilename = rdt + tag + ".har";
  }
  ngbas1::assertfailopen =
      open_named(ngbas1::assertfailunit, ngbas1::assertfailfilename.view(), "new", "header", errmes);
  if (!ngbas1::assertfailopen) ngondf_files_stop("E-Unable to open Assert Fail file", errmes);

  // DWK is needed only by methods that two_step accepts. The size passed is mmrdr, doubled when
  // usedoublec is set, so 1000 becomes 2000.
  if (solution_method::two_step(a.s.method)) {
    ngbas1::dwkfil = st.stem + st.dwk.str();
    bool ok = false;
    opdpfn(ngun1.dwkun, ngbas1::dwkfil.trimmed(), "new", "unformatted", 0, 0,
           ngbas1::usedoublec ? 2 * a.mmrdr : a.mmrdr, ok, errmes);
    if (!ok) ngondf_files_stop("E-Unable to open DWK file", errmes);
    nglg1.dwkop = true;
  }
  if (a.pgdsim && (a.s.nsint > 1 || a.s.autacc || newtrptlog.rnwterrend != 0)) {
    ngbas1::iwkfil = ms.isslave ? std::string(ms.thisslaveiwkfile.trimmed()) : st.stem + st.iwk.str();
    if (!open_named(ngun1.iwkun, ngbas1::iwkfil.view(), ms.isslave ? "wro" : "new", "header", errmes)) {
      ngondf_files_stop("E-Unable to open IWK file", errmes);
    }
    nglg1.iwkop = true;
  }

  if (a.pgdoeq) {
    // Automatic accuracy asks for the EWK file unless debug option 74 is on; ndewk asks for it
    // regardless of that option.
    if (a.ndewk || (a.s.autacc && ngdebg::debg(74) == 0)) {
      nglg1.ewkop = open_named(ngun1.ewkun, ngbas1::ewkfil.view(), "new", "unformatted", errmes);
      if (!nglg1.ewkop) ngondf_files_stop("E-EWK file not opened", errmes, termination::kInternalError);
    }
    if (e2wk.use2un) {
      // A temporary name is claimed by creating its file: only when the
      // Command file gives no name, so that none is left behind.
      if (st.iscmdf && st.cmrtok) {
        e2kfil = root(st) + ".e2k";
      } else {
        kxtmpn(".e2k", e2kfil.ref(), errmes);
      }
      e2wk.e2kop = open_named(e2wk.e2kun, e2kfil.view(), "new", "unformatted", errmes);
      if (!e2wk.e2kop) ngondf_files_stop("E-E2K file not opened", errmes, termination::kInternalError);
    }
  }
  kxsefo(true, errmes);
}

// Steps 21 to 29: keep flag, subintervals, subtotal work files, the AAL
// file, the checks, memory work files, the Current Step Subtotals file and
// the dump of all current values.
void closing_steps(ngondf_args& a, setup& st, rt::text_ref errmes) {
  const auto& ms = mslave::state;
  nglg1.keepeqs = a.usoebc;
  // Subintervals count only when extrapolating or with the path method; otherwise a larger request
  // is cut to 1. The decisions below on the PNS, FGA and MV files and the complementarity check
  // all use the value left here, so this must stay ahead of them.
  if (!a.s.extrap && solution_method::of(a.s.method) != solution_method::kind::path) a.s.nsint = 1;

  if (a.usoebc && a.wrsvi) {
    say(R"(\\n %% Writing SVI file is not allowed when using existing Equations/BCV files.)");
    ngondf_files_stop("E-WRSVI,USOEBC incompatible", errmes);
  }
  if (a.nsubto > 0) {
    // The PNS file is used only when there can be more than one subinterval, whereas ENS is opened
    // whenever there are subtotals. A servant opens both by the names it was given, and also needs
    // the existing SBT file.
    if (a.s.autacc || a.s.nsint > 1) {
      ngbas1::pnsfil = ms.isslave ? std::string(ms.thisslavepnsfile.trimmed()) : st.stem + ".pn0";
      nglg1.pnsop = open_named(ngun1.pnsun, ngbas1::pnsfil.view(), ms.isslave ? "wro" : "new", "unformatted", errmes);
      if (!nglg1.pnsop) ngondf_files_stop("E-Unable to open PNS work file", errmes);
    }
    ngbas1::ensfil = ms.isslave ? std::string(ms.thisslaveensfile.trimmed()) : st.stem + ".en0";
    nglg1.ensop = open_named(ngun1.ensun, ngbas1::ensfil.view(), ms.isslave ? "wro" : "new", "unformatted", errmes);
    if (!nglg1.ensop) ngondf_files_stop("E-Unable to open ENS work file", errmes);
    if (ms.isslave) {
      nglg1.sbtop = open_named(ngun1.sbtun, ms.thisslavesbtfile.view(), "old", "unformatted", errmes);
      if (!nglg1.sbtop) ngondf_files_stop("E-Unable to open SBT file", errmes);
    }
  }

  ngaal2.doaal = false;
  ngaal1.aalfil.blank();
  if (a.s.autacc && a.pgdsim) {
    ngaal2.doaal = true;
    std::string name(ngbas1::slnfil.trimmed());
    if (name.size() >= 4 && ngondf_files_iequal(name.substr(name.size() - 4), ".sl4")) name.resize(name.size() - 4);
    ngaal1.aalfil = std::string(rt::trim(name)) + ".aal";
    std::int32_t aalun = 0;
    kxuni2("new", aalun, "AA1UN ", errmes);
    if (!open_named(aalun, ngaal1.aalfil.view(), "new", "formatted", errmes)) {
      ngondf_files_stop("E-Could not open AAL file", errmes);
    }
    // The AAL file is created, closed with "keep" and its unit given back at once, since aalun is
    // local. This proves early that the file can be created; whatever writes to it later must open
    // it by the name in aalfil.
    clseq(aalun, "keep", errmes);
    kxunit("end", aalun, errmes);
  }

  // Leaving out the accurate run is accepted only for one Euler solution over one subinterval
  // without automatic accuracy; failing any one of these four conditions stops the run. nsint has
  // already been reduced above, so an ignored subinterval request does not cause a refusal.
  if (cplog7.cpskac && a.pgdsim &&
      !(a.s.nmstsl == 1 && a.s.nsint == 1 && !a.s.autacc &&
        solution_method::of(a.s.method) == solution_method::kind::euler)) {
    say(R"(\\n "complementarity do_acc_run = no ;" is only allowed\\n  if are doing single multi-step Euler solve over one\\n  subinterval without automatic accuracy. Since this\\n  not the case here, will not continue.)");
    kxmanref::manreftt("kxd3.16.5.6", "[See section 16.5.6 of KXD-3.]", errmes);
    ngondf_files_stop("E-Problem setting up not to do accurate run", errmes);
  }

  using namespace ngmemwf;
  // Here sharing is dropped with a notice instead of an error. Clearing both switches first means
  // the two checks below cannot stop such a run.
  if (!a.pgdsim && !a.svef && (csshm != 0 || nzshm != 0)) {
    say(R"(\\n [Memory sharing not relevant since not doing simulation or saving Equations file.])");
    csshm = 0;
    nzshm = 0;
  }
  if (a.svef && a.pgdsim && nzshm != 0) {
    say(R"(\\n %% When sharing memory, cannot save an Equations file\\n  and do a simulation on the same run. \\n Please choose one or the other.)");
    ngondf_files_stop("E-Sharing memory. Do sim or save Eq file (not both)", errmes);
  }
  if ((csshm != 0 || nzshm != 0) && a.usoebc) {
    say(R"(\\n %% Cannot share memory when use existing Eq and BCV files.)");
    ngondf_files_stop("E-Sharing memory not compatible with old EQ,BCV files", errmes);
  }
  // All five work files start from the one sharing switch and are then narrowed. With nzshm set to
  // 1 and a simulation over a single subinterval without automatic accuracy, SOL1, MSTSOL and
  // SIMWK are opened but FGA and MV are not.
  const bool share = nzshm != 0;
  usefgawk = usemvwk = usesol1wk = usemstsolwk = usesimwk = share;
  udcshm = vcshm = nzshm;
  const bool several = a.pgdsim && (a.s.autacc || a.s.nsint > 1);
  if (!several) usefgawk = usemvwk = false;
  if (!a.pgdsim) usesol1wk = usemstsolwk = usesimwk = false;
  // Every flag is cleared before the opens, because the helper below returns without touching the
  // flag of a file that is not used.
  fgawkop = mvwkop = sol1wkop = mstsolwkop = simwkop = false;
  // Reserves a unit, builds the name from the stem, opens the file and stops on failure. unit,
  // flag and name are references into the shared state, so the caller needs no further step.
  auto work = [&](bool use, std::int32_t& un, bool& op, rt::ftext<512>& fil, std::string_view desc,
                  std::string_view suf, std::string_view failure) {
    if (!use) return;
    kxuni2("new", un, desc, errmes);
    fil = st.stem + std::string(suf);
    op = open_named(un, fil.view(), "new", "unformatted", errmes);
    if (!op) ngondf_files_stop(failure, errmes);
  };
  work(usefgawk, fgawkun, fgawkop, fgawkfil, "FGAWUN", ".fak", "E-Unable to open FGA work file");
  work(usemvwk, mvwkun, mvwkop, mvwkfil, "MVWKUN", ".mvk", "E-Unable to open MV work file");
  work(usesol1wk, sol1wkun, sol1wkop, sol1wkfil, "SL1WKU", ".s1k", "E-Unable to open SOL1 work file");
  work(usemstsolwk, mstsolwkun, mstsolwkop, mstsolwkfil, "MSTSLK", ".msk", "E-Unable to open MSTSOL work file");
  work(usesimwk, simwkun, simwkop, simwkfil, "SIMWK ", ".smk", "E-Unable to open Simulation work file");
  // Only the name is prepared here; no file is opened under it.
  cndwkfil = a.pgdsim ? st.stem + ".cdk" : std::string();

  // Reset first, so that a run which skips the block reports the file as closed and holds no stale
  // unit.
  a.cstsop = false;
  a.cstsun = 0;
  if (a.pgdocp && a.pgdsim) {
    kxuni2("new", a.cstsun, "CSTSUN", errmes);
    a.cstsop = open_named(a.cstsun, st.stem + ".css", "new", "unformatted", errmes);
    if (!a.cstsop) ngondf_files_stop("E-Unable to open Current Step Subtotals work file", errmes);
  }

  if (!ms.isslave && st.iscmdf) {
    ngrun1::dumpcuvallsteps = ngdebg::debg(248) != 0;
    if (ngrun1::dumpcuvallsteps) {
      // The dump is named after the Solution file in a simulation and after the Command file
      // otherwise, since only a simulation has a Solution file. "run1.sl4" and "run1.cmf" both
      // lead to "run1-DumpCUV.har".
      std::string name(a.pgdsim ? ngbas1::slnfil.trimmed() : kxbas1_variables::state.cmdfil.trimmed());
      const std::string_view suf = a.pgdsim ? ".sl4" : ".cmf";
      if (name.size() >= 4 && ngondf_files_iequal(name.substr(name.size() - 4), suf)) name.resize(name.size() - 4);
      name = std::string(rt::trim(name));
      if (name.empty()) name = " ";
      ngrun1::dumpcuvallstepsfile = name + "-DumpCUV.har";
      kxuni2("new", ngrun1::dumpcuvallstepsunit, "DCUVAS", errmes);
      if (!open_named(ngrun1::dumpcuvallstepsunit, ngrun1::dumpcuvallstepsfile.view(), "new", "header", errmes)) {
        ngondf_files_stop("E-Unable to open DumpCUVAllSteps file", errmes);
      }
    }
  }
}

}  // namespace

void ngondf(std::string_view caller, ngondf_args& a, std::int32_t dmstsl, rt::farray_view<std::int32_t, 1> mstsl,
            const ngondf_cmdline& cl, rt::text_ref errmes) {
  kx_callinfo::scope ci(kNgondfFilesName);
  (void)caller;
  setup st;
  start(a, st, errmes);
  ngondf_method(st.iscmdf, st.isrec, a.pgdsim, dmstsl, cl, a.s, mstsl, errmes);
  // Set after ngondf_method, which settles nmstsl and the method, and before the first call that
  // writes headers, which may draw on it.
  ngondf_headers::context = {a.prognv, a.s.nmstsl, mstsl, a.s.method};

  const bool existing = existing_equations_file(a, st, errmes);
  if (!existing) new_equations_file(a, st, errmes);
  if (a.svef) {
    a.leqsf = static_cast<std::int32_t>(ngbas1::eqsfil.trimmed().size());
    const std::int32_t len = a.leqsf - st.eq.len;
    // An Equations file name must have at least one character before its suffix. With a
    // four-character suffix, "base.eq4" gives 8 - 4 = 4 and "base.ewk", while a name of length 4
    // gives 0 and stops.
    if (len < 1) ngondf_files_stop("E-EWK length error", errmes, termination::kInternalError);
    ngbas1::ewkfil = std::string(ngbas1::eqsfil.view().substr(0, static_cast<std::size_t>(len))) + ".ewk";
  }
  if (a.usoebc) a.lbcvf = static_cast<std::int32_t>(ngbas1::bcvfil.trimmed().size());
  // Headers go only to an Equations file this run creates, not to an existing one that is being
  // used.
  if (a.svef && !a.usoebc) ngondf_headers::equations_file(ngun1.eqsun, a.prognv.view(), errmes);

  // A simulation needs its Solution file; without a Command file the name
  // is asked like every other answer of such a run.
  if (a.pgdsim && st.iscmdf) {
    ngondf_files_solution_file(a, st, errmes);
  } else if (a.pgdsim) {
    rt::ftext<512> name;
    std::int32_t len = 0, acrecl = 0;
    bool ok = false;
    say(R"( Name of the Solution file \\n -------------------------)");
    opsfl(ngun1.slnun, false, "", "new", ngondf_headers::solution_file_form(), true, st.sln.str(), false, "", 0, acrecl,
          ngbas1::slnfil.ref(), len,
          false, ok, errmes);
    if (!ok) ngondf_files_stop("E-Unable to open Solution file", errmes);
    nglg1.slnop = true;
    // The interactive route must set the length and the stem just as the Command-file route does,
    // because the later steps build their names from them either way.
    a.lslnf = static_cast<std::int32_t>(ngbas1::slnfil.trimmed().size());
    st.stem = std::string(ngbas1::slnfil.trimmed().substr(0, static_cast<std::size_t>(a.lslnf - st.sln.len)));
  }
  if (nglg1.slnop) ngondf_headers::solution_file(ngun1.slnun, a.prognv.view(), errmes);

  // Every simulation produces an SLC file. This has to be set before slc_udc_avc_cvl, which tests
  // it.
  a.doslc = a.pgdsim;
  const auto& ms = mslave::state;
  // A servant opens the SLC information file handed to it as an existing file, and skips both the
  // new SLC, UDC, AVC and CVL files and the model headers.
  if (ms.isslave) {
    kxuni2("new", ngslc1.slcun, "SLCUN ", errmes);
    if (!open_named(ngslc1.slcun, ms.thisslaveslcinfofile.view(), "old", "header", errmes)) {
      ngondf_files_stop("E-Could not open existing SlaveSLCFile", errmes, termination::kInternalError);
    }
    a.slcfil = ms.thisslaveslcinfofile.view();
  } else {
    slc_udc_avc_cvl(a, st, errmes);
    // The model headers are based on the Solution file in a simulation, or on the CVL file if that
    // is being written instead. With neither, the target is 0 and no model headers are written; a
    // unit of 0 passed below likewise stands for a file that is not wanted.
    const std::int32_t target = a.pgdsim ? ngun1.slnun : (a.wrcvl ? ngslc1.slcun : 0);
    if (target != 0) {
      ngondf_headers::model_headers(ngun1.axtun, target, a.pgdsim, a.pgdsim ? ngun1.slnun : 0,
                                    (a.doslc || a.wrcvl) ? ngslc1.slcun : 0, a.wrudc ? a.udcun : 0,
                                    a.wravc ? a.avcun : 0, st.iscmdf, errmes);
    }
  }

  // This call comes before work_files because it sets the EWK name that work_files opens.
  if (a.pgdsim) extrapolation_accuracy_file(a, st, mstsl, errmes);
  work_files(a, st, errmes);
  closing_steps(a, st, errmes);
}

void ngfindscrdir(rt::text_ref errmes) {
  kx_callinfo::scope ci("NGFINDSCRDIR");
  bool iscmdf = false;
  kxcmdf(iscmdf, errmes);
  // Without a Command file there is no name to build on, so progscratchdir keeps its present
  // value.
  if (!iscmdf) return;
  std::string name(kxbas1_variables::state.cmdfil.trimmed());
  // Only the part from the last dot is cut: "run1.v2.cmf" gives "run1.v2-xxkxxxx".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  name = std::string(rt::trim(name));
  // A name that starts with its only dot, such as ".cmf", would leave nothing, so its first
  // character is used and the result is ".-xxkxxxx".
  if (name.empty()) name = std::string(kxbas1_variables::state.cmdfil.view().substr(0, 1));
  ngbas1::progscratchdir = name + "-xxkxxxx";
}
