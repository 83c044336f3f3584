/*
 * Builds the short history that says when, by which program and from which simulation a file was
 * made, and writes it to that file. ngwhs_lines composes the lines, each cut to 60 characters, and
 * ngwhs puts them out: as " ! " comment lines between two blank ones for a text file, or through
 * wrhist for the other kinds. The solution method is mentioned only for updated data and Solution
 * files.
 */
#include "solver/model/ngwhs.h"

#include "solver/base/checks.h"
#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/har/file_identification.h"
#include "solver/model/solution_method.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {
constexpr std::int32_t kMmhist = 20;
}  // namespace

std::vector<std::string> ngwhs_lines(std::string_view ftype, std::string_view prognv, std::int32_t nmstsl,
                                     rt::farray_view<std::int32_t, 1> mstsl, std::string_view method,
                                     rt::text_ref errmes) {
  const std::string_view kind = rt::trim(ftype);
  std::string desc;
  if (kind == "header" || kind == "text") {
    desc = "updated data";
  } else if (kind == "eq4") {
    desc = "Equations";
  } else if (kind == "slc") {
    desc = "SLC";
  } else if (kind == "sl4") {
    desc = "Solution";
  } else {
    errmes = "E-Unexpected FTYPE: " + std::string(kind);
    termination::error_stop("NGWHS", errmes, termination::kInternalError);
    return {};
  }
  std::vector<std::string> h;
  h.push_back("This " + desc + " file was created");
  rt::ftext<40> when;
  kxtdc(when.ref(), errmes);
  h.push_back(" " + std::string(when.trimmed()) + " by the program");
  std::string prog(rt::trim(prognv));
  // A blank program name is cut down to its first character, so the line still has a blank before
  // the full stop.
  if (prog.empty()) prog = std::string(prognv.substr(0, 1));
  h.push_back("  " + prog + ".");
  if (desc == "updated data" || desc == "Solution") {
    // A single solution of one step is Johansen's method, whatever `method` says. Otherwise the
    // step counts are joined, so 2, 4 and 6 give "  2,4,6-step simulation using " and the method's
    // name.
    if (nmstsl == 1 && mstsl(1) == 1) {
      h.push_back("Simulation used Johansen's method.");
    } else {
      std::string line = "  ";
      for (std::int32_t k = 1; k <= nmstsl; ++k) {
        if (k > 1) line += ",";
        line += std::to_string(mstsl(k));
      }
      line += "-step simulation using ";
      const std::string_view name = solution_method::names_in_reports(solution_method::of(method)).history;
      if (name.empty()) {
        errmes = "E-Unexpected METHOD";
        termination::error_stop("NGWHS", errmes, termination::kInternalError);
        return {};
      }
      line += name;
      h.push_back(line);
    }
  }
  bool iscmdf = false;
  kxcmdf(iscmdf, errmes);
  if (iscmdf) {
    const std::string name(kxbas1_variables::state.cmdfil.trimmed());
    // The words before the name take 18 characters and the closing quote one, so 41 is the longest
    // name that fits a 60-character line.
    if (name.size() <= 41) {
      h.push_back("Command file was \"" + (name.empty() ? std::string(" ") : name) + "\"");
    } else {
      h.push_back("Command file was:");
      // A name of 130 characters gives pieces of 60, 60 and 10. The line count is checked against
      // kMmhist before each piece is added, because ngwhs copies the lines into an array of that
      // size.
      for (std::size_t at = 0; at < name.size(); at += 60) {
        incpar(static_cast<std::int32_t>(h.size()) + 1, kMmhist, "MMHIST in NGWHS", errmes);
        h.push_back(name.substr(at, 60));
      }
    }
  }
  for (auto& l : h) {
    if (l.size() > 60) l.resize(60);
  }
  return h;
}

void ngwhs(std::int32_t lunit, std::string_view ftype, std::string_view prognv, std::int32_t nmstsl,
           rt::farray_view<std::int32_t, 1> mstsl, std::string_view method, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGWHS");
  const std::vector<std::string> h = ngwhs_lines(ftype, prognv, nmstsl, mstsl, method, errmes);
  if (rt::trim(ftype) == "text") {
    kx_output::kx_to_out_1('f', lunit, " ");
    for (const auto& l : h) kx_output::kx_to_out_1('f', lunit, " ! " + std::string(rt::trim(l)));
    kx_output::kx_to_out_1('f', lunit, " ");
    return;
  }
  rt::farray<rt::ftext<60>, 1> hist(kMmhist);
  // hist counts from 1 and h from 0. Entries past h.size() are not set here, which is why wrhist
  // is also given the number of lines.
  for (std::size_t i = 0; i < h.size(); ++i) hist(static_cast<std::int64_t>(i + 1)) = h[i];
  wrhist(lunit, kMmhist, hist, static_cast<std::int32_t>(h.size()), errmes);
}
