/*
 * Saves the chosen closure to new files and settles the LU pivot threshold, taking each answer
 * from the parsed Command file text or from the terminal. Both entry points share one error
 * convention: a callee reports through `errmes`, `failed` tests it, and the routine returns early,
 * so callers must look at `errmes` afterwards. The environment file and the LU file go through the
 * same writing steps on the same unit, one after the other.
 */
#include "solver/steps/closure_saving.h"

#include <string>

#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/closure/environment_file.h"
#include "solver/steps/lu_file.h"
#include "solver/base/m_str.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/ioerr.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/base/run_control.h"

namespace {

// Only a leading "E" counts as an error: an empty text, or one starting with any other letter,
// lets the caller carry on.
bool failed(rt::text_ref errmes) { return errmes.view().starts_with("E"); }

std::string suffix_of(std::string_view code, rt::text_ref errmes) {
  rt::ftext<20> suf;
  std::int32_t len = 0;
  kxsuf(code, suf.ref(), len, errmes);
  return std::string(suf.trimmed());
}

}  // namespace

void zbesvkx(bool uselu, bool pgdsim, std::int32_t saveun, bool ludecomposetranspose, std::string_view /*prognv*/,
             std::string_view modid, std::string_view model, std::int32_t vers, std::int32_t nvar,
             rt::text_array_view vname, rt::farray_view<std::int32_t, 1> ncomp,
             rt::farray_view<std::int32_t, 1> excmp, rt::farray_view<std::int32_t, 1> endcmp, std::int32_t mmlist,
             std::int32_t texlst, rt::farray_view<std::int32_t, 1> exlst, std::int32_t tndlst,
             rt::farray_view<std::int32_t, 1> endlst, std::int32_t mmrli, std::int32_t mmrlch, bool& savelu,
             std::string_view ofile, bool modenv, bool iscmdf, std::int32_t mmcmch, cm_chars cmch,
             std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm, rt::text_ref errmes) {
  static constexpr char kRname[] = "ZBESVKX";
  kx_callinfo::scope ci(kRname);
  // Hands the message to the termination code and then comes back here, so every use must be
  // followed by a return.
  auto stop = [&](std::string_view m) {
    errmes = m;
    termination::error_stop(kRname, errmes.view(), termination::user_err_id);
  };
  bool saveen = false, savlu = false;
  rt::ftext<512> enname, luname;
  if (iscmdf) {
    // `ival` and `rval` only fill the argument list; the name is the value used from these two
    // queries.
    std::int32_t ival = 0;
    float rval = 0.0F;
    cmpsc("save environment file", "c", 4, saveen, enname.ref(), ival, rval, mmcmch, cmch, mmcm, cmst, cmen, ncm,
          errmes);
    if (failed(errmes)) return;
    cmpsc("save lu file", "c", 4, savlu, luname.ref(), ival, rval, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
    if (failed(errmes)) return;
  } else {
    kx_output::kx_to_out_1('t', 0, "Save E(nvironment file) L(U file) B(oth) N(one:default) ?");
    char choice = ' ';
    ansck(choice, "ELBN", errmes);
    if (failed(errmes)) return;
    // Either case is accepted, and B sets both flags: 'b' gives `saveen` and `savlu` true, while
    // 'N' leaves both false.
    saveen = choice == 'E' || choice == 'e' || choice == 'B' || choice == 'b';
    savlu = choice == 'L' || choice == 'l' || choice == 'B' || choice == 'b';
  }
  // These checks come before any file is opened, so a refused LU request does not leave a new
  // environment file behind.
  if (savlu) {
    if (uselu) return stop("E-Cannot save LU file if using one");
    if (ludecomposetranspose) return stop("E-Cannot save LU file when LU decompose transpose");
    if (!pgdsim) return stop("E-Cannot save LU file when no sim");
  }
  const std::string writetype(rt::trim(kxbas1_variables::state.programenvfilewritetype.view()));
  // Only the write type "4b" selects an unformatted file; any other value, blank included, gives
  // "header".
  const std::string_view form = writetype == "4b" ? "unformatted" : "header";
  const rt::ftext<8> model_name(model);
  const rt::ftext<60> model_id(modid);
  // Opens the new file (named in the Command file, else asked for) with the
  // suffix of its kind and writes its opening items and the closure.
  auto write_file = [&](std::string_view code, rt::ftext<512>& name, std::string_view version_name) -> bool {
    const std::string suf = suffix_of(code, errmes);
    if (failed(errmes)) return false;
    rt::ftext<512> full;
    bool ok = false;
    if (iscmdf) {
      kxomsf(name.ref(), suf, errmes);
      // The name is already known here, so the clash with `ofile` is caught before opening. The
      // suffix is appended first because `ofile` is compared as a full name.
      if (code == "env" && modenv && std::string(rt::trim(name.view())) + suf == std::string(rt::trim(ofile))) {
        stop("E-Modify/Save Environment file must not have same name");
        return false;
      }
      opflps(saveun, "new", form, name.trimmed(), suf, full.ref(), ok, errmes);
    } else {
      opapps(saveun, "new", form, suf, full.ref(), ok, errmes);
      // At the terminal the name is known only once the file has been opened, so the unit has to
      // be closed before stopping.
      if (ok && code == "env" && modenv && full.trimmed() == rt::trim(ofile)) {
        clseq(saveun, "keep", errmes);
        stop("E-Modify/Save Environment file must not have same name");
        return false;
      }
    }
    if (!ok) {
      stop("E--could not open " + suf + " file.");
      return false;
    }
    // The opening items must precede the closure records that `wren4` writes to the same unit.
    environment_file_opening(saveun, writetype, version_name, errmes);
    if (failed(errmes)) return false;
    wren4(saveun, model_name.view(), vers, model_id.view(), nvar, vname, ncomp, excmp, endcmp, mmlist, texlst, exlst,
          tndlst, endlst, mmrli, mmrlch, errmes);
    return !failed(errmes);
  };
  if (saveen) {
    if (!write_file("env", enname, "Environment file Version number")) return;
    kxiefn(0, saveun, "Environment file saved is", errmes);
    // The unit must be released here, because the LU file below is opened on the same `saveun`.
    clseq(saveun, "keep", errmes);
    if (failed(errmes)) return;
  }
  if (savlu) {
    if (!write_file("lu", luname, "LU file Version number")) return;
    // Set only after the opening items and closure were written without error. No other path
    // assigns `savelu`, so the caller must initialise it.
    savelu = true;
  }
}

void zbusp(bool uselu, std::int32_t luun, float& uma28, bool iscmdf, std::int32_t mmcmch, cm_chars cmch,
           std::int32_t mmcm, cm_ints cmst, cm_ints cmen, std::int32_t ncm, rt::text_ref errmes) {
  static constexpr char kRname[] = "ZBUSP";
  kx_callinfo::scope ci(kRname);
  bool found = false;
  if (iscmdf) {
    rt::ftext<80> cval;
    std::int32_t ival = 0;
    cmpsc("threshold parameter", "r", 4, found, cval.ref(), ival, uma28, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
    if (failed(errmes)) return;
  }
  // A value from the Command file wins; the old LU file is consulted only when that statement is
  // absent.
  if (!found && uselu) {
    uma28 = lu_file_threshold(luun, errmes);
    found = true;
  }
  while (!found) {
    kx_output::kx_to_out_1('t', 0, " Value of threshold parameter U ?");
    rt::ftext<200> line;
    bool doneok = false;
    kxinc2(0, line.ref(), doneok, errmes);
    if (failed(errmes)) return;
    bool isok = false;
    // A blank line or an unsuccessful read leaves `isok` false and is handled like text that is
    // not a number.
    if (doneok && !line.trimmed().empty()) kxchtr(line.trimmed(), isok, uma28, errmes);
    if (isok) break;
    errmes = "E-Unexpected input in non-recovery mode";
    termination::error_stop(kRname, errmes.view(), termination::inp_non_recov_err_id);
    // The prompt is repeated only if `errmes` no longer holds an error at this point.
    if (failed(errmes)) return;
  }
  kx_output::kx_to_out_3('t', 0, R"(\\n (Value of threshold parameter U to be used is )", m_str::str_from_re(uma28),
                         ".)");
  // Both limits are accepted silently: 0.01 and 1.0 pass, while 0.005 or 1.5 prints the warning.
  // `uma28` is not changed and `errmes` is not set.
  if (uma28 < 0.01F || uma28 > 1.0F)
    kx_output::kx_to_out_1('t', 0, "%%WARNING:  value of U must be between 0.01 and one.");
}
