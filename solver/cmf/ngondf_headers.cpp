#include "solver/cmf/ngondf_headers.h"

#include <array>
#include <string>

#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/creation_information.h"
#include "solver/har/file_identification.h"
#include "solver/har/har_files.h"
#include "solver/har/header_positioning.h"
#include "solver/output/kxdt4b.h"
#include "solver/output/ngwhs.h"
#include "solver/output/rmodel.h"
#include "solver/runctl/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/run_control.h"

namespace ngondf_headers {

namespace {

constexpr std::int32_t kBlanks = 4;

// The creation information and, in the header form, the history text.
void creation_and_history(std::int32_t unit, std::string_view writetype, std::string_view kind,
                          rt::text_ref errmes) {
  const auto& c = context;
  if (rt::trim(writetype) == "4b") {
    wrcref(unit, c.prognv.view(), "unformatted", errmes);
    return;
  }
  wrcref(unit, c.prognv.view(), "header", errmes);
  ngwhs(unit, kind, c.prognv.view(), c.nmstsl, c.mstsl, c.method.view(), errmes);
}

// One string header written with the echo of the write switched off.
void quiet_string(std::int32_t unit, std::string_view header, std::string_view value, std::int32_t len,
                  std::string_view lname, rt::text_ref errmes) {
  auto& v = kxbas1_variables::state;
  std::string text(value);
  text.resize(static_cast<std::size_t>(len), ' ');
  rt::text_array_view arr(text.data(), static_cast<std::size_t>(len), 1);
  v.putcv_write_log_report = false;
  putcv(unit, header, arr, 1, 1, 1, len, lname, errmes);
  v.putcv_write_log_report = true;
}

void version_one(std::int32_t unit, std::string_view lname, rt::text_ref errmes) {
  std::array<std::int32_t, 1> one{1};
  putiv(unit, "XXVN", one, 1, 1, 1, 1, lname, errmes);
}

std::string program_name() {
  rt::ftext<6> prname;
  kxprn(prname.ref());
  return std::string(prname.view());
}

}  // namespace

void equations_file(std::int32_t eqsun, std::string_view prognv, rt::text_ref errmes) {
  if (hooks.equations_file) return hooks.equations_file(eqsun, prognv, errmes);
  const std::string wt(kxbas1_variables::state.programeqfilewritetype.view());
  creation_and_history(eqsun, wt, "eq4", errmes);
  rt::ftext<2> type(wt);
  kxflwt("wr", eqsun, type.ref(), errmes);
  std::int32_t nb = kBlanks;
  kxflnb("wr", eqsun, nb, errmes);
  quiet_string(eqsun, "XXPG", program_name(), 6, "Program which created this Equations file", errmes);
  kxwpri(eqsun, errmes);
  version_one(eqsun, "Equations file Version number", errmes);
}

void solution_file(std::int32_t slnun, std::string_view prognv, rt::text_ref errmes) {
  if (hooks.solution_file) return hooks.solution_file(slnun, prognv, errmes);
  auto& v = kxbas1_variables::state;
  const std::string wt(v.programslfilewritetype.view());
  creation_and_history(slnun, wt, "sl4", errmes);
  rt::ftext<40> now;
  kxtdc(now.ref(), errmes);
  wrtmdt(slnun, "unformatted", now.view(), "XXTD", "when SL4 and SLC files created", errmes);
  rt::ftext<2> type(wt);
  kxflwt("wr", slnun, type.ref(), errmes);
  std::int32_t nb = kBlanks;
  kxflnb("wr", slnun, nb, errmes);
  quiet_string(slnun, "XXPG", program_name(), 6, "Program which created this Solution file", errmes);
  kxwpri(slnun, errmes);
  v.putcv_write_log_report = false;
  version_one(slnun, "Solution file Version number", errmes);
  v.putcv_write_log_report = true;
  rt::ftext<5> ehaor;
  kxeha(ehaor.ref(), errmes);
  kxseha("off", errmes);
  auto known = [](bool k, std::string_view s) { return k ? std::string(rt::trim(s)) : std::string("<not known>"); };
  putcsha(known(v.programfullpathnameknown, v.programfullpathname.view()), slnun, "PGNM",
          "Full path name of program which wrote this file", 128, errmes);
  putcsha(known(v.currentdirectoryknown, v.currentdirectory.view()), slnun, "WDIR",
          "Working directory when this file was written", 128, errmes);
  putcsha(std::string(v.kxcommandline.view()), slnun, "CMDL", "Command line when this file was written", 128, errmes);
  kxseha(ehaor.trimmed(), errmes);
}

void creation(std::int32_t unit, std::string_view kind, rt::text_ref errmes) {
  if (hooks.creation) return hooks.creation(unit, kind, errmes);
  wrcref(unit, context.prognv.view(), "header", errmes);
  if (kind == "slc" || kind == "cvl") {
    ngwhs(unit, "slc", context.prognv.view(), context.nmstsl, context.mstsl, context.method.view(), errmes);
  }
}

void stamp(std::int32_t unit, std::string_view lname, rt::text_ref errmes) {
  if (hooks.stamp) return hooks.stamp(unit, lname, errmes);
  rt::ftext<40> now;
  kxtdc(now.ref(), errmes);
  wrtmdt(unit, "unformatted", now.view(), "XXTD", lname, errmes);
  rt::ftext<2> type("ha");
  kxflwt("wr", unit, type.ref(), errmes);
  std::int32_t nb = kBlanks;
  kxflnb("wr", unit, nb, errmes);
}

void creation_print(std::int32_t unit, rt::text_ref errmes) {
  if (hooks.creation_print) return hooks.creation_print(unit, errmes);
  wrcref(unit, context.prognv.view(), "print", errmes);
}

void model_headers(std::int32_t axtun, std::int32_t target, bool pgdsim, std::int32_t slnun, std::int32_t slcun,
                   std::int32_t udcun, std::int32_t avcun, bool iscmdf, rt::text_ref errmes) {
  if (hooks.model_headers) return hooks.model_headers(axtun, target, pgdsim, slnun, slcun, udcun, avcun, iscmdf, errmes);
  auto& v = kxbas1_variables::state;
  rt::ftext<5> ehaor;
  kxeha(ehaor.ref(), errmes);
  kxseha("off", errmes);
  if (har_files::file_has_header(axtun, "TBFL")) kxtrhd("TBFL", axtun, target, errmes);
  if (pgdsim && har_files::file_has_header(axtun, "STFL")) {
    kxtrhd("STFL", axtun, target, errmes);
  }
  bool found = false;
  rt::ftext<40> tmdate;
  rt::ftext<70> lname;
  rdtmdt(axtun, "unformatted", "DTXT", found, tmdate.ref(), lname.ref(), errmes);
  if (!found) {
    errmes = "E-Time/date stamp not found on AXT/FVT file";
    termination::error_stop("NGONDF", errmes, termination::kInternalError);
    return;
  }
  const std::array<std::int32_t, 4> targets{slnun, slcun, udcun, avcun};
  for (std::int32_t u : targets) {
    if (u != 0) wrtmdt(u, "unformatted", tmdate.view(), "XXTT", "when Nimro created MIN,AXT/FVT files", errmes);
  }
  if (har_files::file_has_header(axtun, "TSFN")) {
    rt::farray<rt::ftext<256>, 1> names(2);
    rt::ftext<70> tsfnl;
    std::int32_t nsread = 0, chl = 0;
    getcvn(axtun, "TSFN", names, 2, 1, nsread, chl, tsfnl.ref(), errmes);
    for (std::int32_t u : targets) {
      if (u != 0) putcv(u, "TSFN", names, 2, 1, nsread, 256, tsfnl.view(), errmes);
    }
  }
  if (iscmdf) {
    std::int32_t xcmfun = 0;
    kxuni2("new", xcmfun, "XCMFUN", errmes);
    bool ok = false;
    opflpn(xcmfun, v.cmdfil.trimmed(), "old", "formatted", ok, errmes);
    if (ok) {
      bool headfd = false;
      std::int32_t totlin = 0;
      kxdt4b(v.programslfilewritetype.view() == "4b" ? "tto4b" : "ttoha", xcmfun, target, 0, "CMDF", headfd, totlin,
             errmes);
      clseq(xcmfun, "keep", errmes);
    }
    kxunit("end", xcmfun, errmes);
    rt::farray<rt::ftext<256>, 1> name(1);
    name(1) = v.cmdfil.view();
    for (std::int32_t u : targets) {
      if (u != 0) putcv(u, "CMFN", name, 1, 1, 1, 256, "Name of the Command file", errmes);
    }
  }
  kxseha(ehaor.trimmed(), errmes);
}

void read_model(std::int32_t eqsun, rt::text_ref model, std::int32_t& vers, rt::text_ref modid, rt::text_ref errmes) {
  if (hooks.read_model) return hooks.read_model(eqsun, model, vers, modid, errmes);
  rmodel(eqsun, false, "  ", model, vers, modid, errmes);
}

}  // namespace ngondf_headers
