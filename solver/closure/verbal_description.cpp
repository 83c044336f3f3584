/*
 * Builds the description held in verbal_description::state, either by cutting the Command file
 * statement into lines or by collecting typed ones. Both ways count the user's lines first, take
 * storage once through allocate_lines, copy the text in, and then let vbdsce append the automatic
 * lines behind it. vbdsce raises numdes through its reference argument, so numdes must already
 * hold the count of user lines when it is called. Storage is not taken a second time until
 * reset_state has run.
 */
#include "solver/closure/verbal_description.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/closure/closure_common.h"
#include "solver/cmtext/cmquery.h"
#include "solver/model/ngbas1.h"
#include "solver/print/column_output.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"
#include "solver/closure/closure_names.h"

namespace verbal_description {
// Assigning a fresh State also gives up desc, so allocate_lines accepts a new description
// afterwards.
void reset_state() { state = State{}; }
}  // namespace verbal_description

namespace {

using verbal_description::kLineLength;
using verbal_description::state;

using closure_common::stop;

// desc holds the description for the whole run: a second taking is refused.
void allocate_lines(std::string_view routine, std::int32_t lines, rt::text_ref errmes) {
  if (state.desc.allocated()) {
    errmes = "E-DESC already allocated";
    termination::error_stop(routine, errmes.view(), termination::kAllocationError, 5014);
    // Keeps control from running on into the allocation below if error_stop should ever come back.
    throw std::logic_error("error_stop returned");
  }
  state.desc.allocate(lines);
  state.mmdesc = lines;
}

using closure_names::iequal;

}  // namespace

void vbdsce(std::int32_t mmdesc, std::int32_t& ndesc, rt::text_array_view desc, std::string_view method,
            std::int32_t nmstsl, rt::farray_view<const std::int32_t, 1> mstsl, std::int32_t nsint, bool autacc,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("VBDSCE");
  // The method and homogeneity lines are left out silently when the array is already full; the
  // caller gets no message.
  if (ndesc < mmdesc) {
    std::string name(rt::trim(method));
    if (name.empty()) name = " ";
    std::string line = "[Solution method is " + name + ".";
    // Johansen's method gets no step list, whatever nmstsl holds; the comparison ignores case but
    // the name is shown as given.
    if (iequal(name, "johansen")) {
      line += "]";
    } else {
      line += " Steps = ";
      for (std::int32_t k = 1; k <= nmstsl; ++k) {
        if (k > 1) line += ",";
        line += std::to_string(mstsl(k));
      }
      // Automatic accuracy takes precedence: with autacc set, the number of subintervals is not
      // shown even if it is above 1.
      if (autacc) {
        line += ". Automatic accuracy.]";
      } else if (nsint == 1) {
        line += ".]";
      } else {
        line += ". " + std::to_string(nsint) + " subintervals.]";
      }
    }
    line.resize(std::min<std::size_t>(line.size(), 100));  // the method line is built in 100 characters
    ++ndesc;
    desc(ndesc) = line;
    // The method line has just used one place, so the room is tested again. A letter other than
    // 'r' or 'n' adds no line.
    if (ngbas1::autohomosimtodo != ' ' && ndesc < mmdesc) {
      if (ngbas1::autohomosimtodo == 'r') {
        desc(++ndesc) = "[Automated real homogeneity simulation.]";
      } else if (ngbas1::autohomosimtodo == 'n') {
        desc(++ndesc) = "[Automated nominal homogeneity simulation.]";
      }
    }
  }
  bool iscmdf = false;
  kxcmdf(iscmdf, errmes);
  if (!iscmdf) return;
  std::string cmf(kxbas1_variables::state.cmdfil.trimmed());
  if (cmf.empty()) cmf = " ";
  const auto length = static_cast<std::int32_t>(cmf.size());
  // The opening text takes 11 characters and the closing bracket one, so this rounds (length + 12)
  // / 79 up. A name of 7 characters gives 18 / 79 + 1 = 1 line; one of 68 gives 79 / 79 + 1 = 2,
  // because the bracket no longer fits on the first.
  const std::int32_t k = (length + 11) / kLineLength + 1;
  // The name goes in whole or not at all, so a cut name is never stored.
  if (ndesc + k > mmdesc) return;
  const std::string text = "[CMF file: " + cmf;
  for (std::int32_t j = 0; j < k; ++j) {
    const std::size_t from = static_cast<std::size_t>(j) * kLineLength;
    desc(ndesc + 1 + j) = from < text.size() ? std::string_view(text).substr(from, kLineLength) : std::string_view();
  }
  std::string last(desc(ndesc + k).trimmed());
  // A blank last line keeps one blank before the bracket and reads " ]".
  if (last.empty()) last = " ";
  desc(ndesc + k) = last + "]";
  ndesc += k;
}

void zbvdcf(std::int32_t /*mmdes1*/, std::string_view /*dname0*/, rt::text_array_view /*desc1*/,
            std::int32_t /*numds1*/, std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t ncm,
            std::string_view method, std::int32_t nmstsl, rt::farray_view<const std::int32_t, 1> mstsl,
            std::int32_t nsint, bool autacc, rt::text_ref errmes) {
  kx_callinfo::scope ci("ZBVDCF");
  rt::ftext<1> npch;
  std::int32_t lnpch = 0;
  kxbnfc("npch", npch, lnpch, errmes);
  const char sep = npch.view()[0];

  std::int32_t number = 0;
  cmgnck("verbal", number, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  if (number == 0) {
    kx_output::kx_to_out_1('t', 0, R"(\\n Verbal description missing.)");
    // The run has to end here, since number is used below as an index into cmst and cmen, which
    // count from 1.
    stop("ZBVDCF", "E-no verbal description", termination::kError, errmes);
  }
  rt::ftext<512> word;
  std::int32_t nextp = 0;
  cmgnwc(word, number, 1, nextp, 1, mmcmch, cmch, mmcm, cmst, cmen, errmes);
  // The stored start can carry a minus sign; just its size is the position in cmch.
  const std::int32_t start = std::abs(cmst(number));
  const std::int32_t end = cmen(number);
  // The stored statement keeps a blank between the second word and "=".
  std::int32_t eq = start + nextp - 1;
  while (eq <= end && cmch(eq) == ' ') ++eq;
  // The bound is tested first, so cmch is not read beyond the statement when no "=" follows.
  if (eq > end || cmch(eq) != '=') stop("ZBVDCF", "E-expected =", termination::kInternalError, errmes);
  if (cmch(end) != ';') stop("ZBVDCF", "E-expected ;", termination::kInternalError, errmes);

  std::int32_t separators = 0;
  // The closing semicolon at end is left out of the scan, while semicolons inside the text are
  // ordinary characters.
  for (std::int32_t p = eq + 1; p < end; ++p) separators += cmch(p) == sep ? 1 : 0;
  // n separators make n + 1 lines, and three more are for the method, the homogeneity simulation
  // and the Command file's name. Two separators give 6. A name needing two lines is dropped when
  // the homogeneity line is present.
  allocate_lines("ZBVDCF", separators + 4, errmes);

  std::int32_t curnum = 1;
  std::string line;
  // Stores the line collected so far under curnum. The capacity check holds as long as this loop
  // splits at the same characters that were counted above.
  auto flush = [&] {
    if (curnum > state.mmdesc) stop("ZBVDCF", "E-CURNUM,MMDES error", termination::kInternalError, errmes);
    state.desc(curnum) = line;
  };
  for (std::int32_t p = eq + 1; p < end; ++p) {
    if (cmch(p) == sep) {
      flush();
      ++curnum;
      line.clear();
    } else if (line.size() < static_cast<std::size_t>(kLineLength)) {
      line += cmch(p);  // characters past the line's length are dropped
    }
  }
  // The last line has no separator after it and would be lost without this call; an empty
  // description still gives one blank line.
  flush();
  state.numdes = curnum;

  // Searches again from 0 for a further statement. This relies on cmgnck not reporting the one
  // already taken.
  std::int32_t again = 0;
  cmgnck("verbal", again, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
  if (again != 0) {
    kx_output::kx_to_out_1('t', 0, R"(\\n Found at least two lots of verbal description.\\n  This is not allowed.)");
    stop("ZBVDCF", "E-Repeated verbal description", termination::kError, errmes);
  }

  vbdsce(state.mmdesc, state.numdes, state.desc, method, nmstsl, mstsl, nsint, autacc, errmes);
  kx_output::kx_to_out_1('t', 0, R"(\\n VERBAL DESCRIPTION IS AS FOLLOWS:\\n)");
  kxtoac('t', 0, state.mmdesc, state.desc, 1, state.numdes, errmes);
}

void vbdsc(std::int32_t /*mmdes1*/, std::int32_t /*numds1*/, rt::text_array_view /*desc1*/, std::string_view method,
           std::int32_t nmstsl, rt::farray_view<const std::int32_t, 1> mstsl, std::int32_t nsint, bool autacc,
           rt::text_ref errmes) {
  kx_callinfo::scope ci("VBDSC");
  bool fullp = false;
  kxfprt(fullp, errmes);
  kx_output::kx_to_out_1('t', 0, R"(\\n VERBAL DESCRIPTION)");
  if (fullp) {
    kx_output::kx_to_out_1('t', 0,
                           R"( Type in the description, one line at a time, and\\n     press RETURN after each line.)");
    kx_output::kx_to_out_3('t', 0, "  Each line can have at most ", m_str::str_from_int(kLineLength), " characters.");
    kx_output::kx_to_out_1('t', 0, std::string_view(" After the last line is typed, press RETURN and then type"));
    kx_output::kx_to_out_1('t', 0, std::string_view("**end               (followed by RETURN)"));
    kx_output::kx_to_out_1('t', 0, std::string_view(" at the beginning of the next line."));
  } else {
    kx_output::kx_to_out_1('t', 0, std::string_view(" (Type '**end' to end it.)"));
  }
  kx_output::kx_to_out_1('t', 0, std::string_view(" "));

  // The lines are held here first because their number is known only at "**end", while desc is
  // allocated once at its final size.
  std::vector<verbal_description::line_t> held;
  for (;;) {
    verbal_description::line_t line;
    kxincs(line, errmes);
    // Blanks typed after "**end" do not matter, but blanks before it make the line part of the
    // description. This is the loop's only exit, so kxincs has to stop the run when the input ends
    // early.
    if (iequal(line.trimmed(), "**end")) break;
    held.push_back(line);
  }
  state.numdes = static_cast<std::int32_t>(held.size());
  // The one spare place goes to the method line. After it ndesc equals mmdesc, so vbdsce adds
  // neither a homogeneity line nor a file name.
  allocate_lines("VBDSC", state.numdes + 1, errmes);
  std::int32_t copied = 0;
  for (const auto& line : held) state.desc(++copied) = line.view();
  if (copied != state.numdes) stop("VBDSC", "E-NUMDES error", termination::kInternalError, errmes);
  vbdsce(state.mmdesc, state.numdes, state.desc, method, nmstsl, mstsl, nsint, autacc, errmes);
}
