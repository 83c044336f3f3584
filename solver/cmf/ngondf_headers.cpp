/*
 * Writes the identifying items at the head of newly created Equations, Solution and other output
 * files, and copies items from the model and the Command file into them. The public routines that
 * touch a file offer the call to their hook first and do nothing more when one is set. For an
 * Equations or Solution file the write type in kxbas1_variables::state picks the header or the
 * sequential form; the answer travels with the record lengths as `seq` and `rl` to the small
 * writers at the top. The creation records and history take their texts from `context`, so it has
 * to be filled before the first call. Errors come back through `errmes`.
 */
#include "solver/cmf/ngondf_headers.h"

#include <algorithm>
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
#include "solver/model/kxdt4b.h"
#include "solver/print/sequential_items.h"
#include "solver/model/ngwhs.h"
#include "solver/print/rmodel.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"

namespace ngondf_headers {

namespace {

// Stored as XXNB in both forms of file, so one constant keeps the two forms in step.
constexpr std::int32_t kBlanks = 4;
constexpr std::string_view kRname = "NGONDF";

// A file written in the sequential form ("4b", debug option 184): its items
// are a name record and data records instead of headers.
bool sequential(std::string_view writetype, sequential_items::record_lengths& rl, rt::text_ref errmes) {
  // The trim lets a blank-padded write type match. Because of the short circuit, `rl` is filled in
  // only for "4b"; for other types it keeps its initial state, and the writers are then told `seq`
  // is false.
  const auto wt = rt::trim(writetype);
  return wt == "4b" && sequential_items::sequential_form(kRname, wt, rl, errmes);
}
bool sequential_solution(sequential_items::record_lengths& rl, rt::text_ref errmes) {
  return sequential(kxbas1_variables::state.programslfilewritetype.view(), rl, errmes);
}

// One string item of `len` characters, with the echo of the write off.
void quiet_text(std::int32_t unit, bool seq, const sequential_items::record_lengths& rl, std::string_view header,
                std::string_view value, std::int32_t len, std::string_view lname, rt::text_ref errmes) {
  auto& v = kxbas1_variables::state;
  std::string text(value);
  // Fits the value to exactly `len` characters: with len = 6, "ABC" gains three blanks and an
  // eight-character value loses its last two. The array view points into `text`, so `text` has to
  // stay alive until put_texts returns.
  text.resize(static_cast<std::size_t>(len), ' ');
  rt::text_array_view arr(text.data(), static_cast<std::size_t>(len), 1);
  v.putcv_write_log_report = false;
  sequential_items::put_texts(kRname, unit, seq, rl, header, arr, 1, 1, len, lname, errmes);
  // The echo is switched on here whatever it was before the call. A caller that wants it off over
  // several items must therefore switch it off again after calling this, as solution_file does
  // before XXVN.
  v.putcv_write_log_report = true;
}

void one_int(std::int32_t unit, bool seq, const sequential_items::record_lengths& rl, std::string_view header,
             std::int32_t value, std::string_view lname, rt::text_ref errmes) {
  // put_ints works on an array, so the single value is wrapped in one of length 1.
  std::array<std::int32_t, 1> one{value};
  sequential_items::put_ints(kRname, unit, seq, rl, header, one, 1, 1, lname, errmes);
}

// A long text as strings of `maxlen` characters (at most 10), as putcsha
// cuts it for a Header Array file.
void long_text(std::int32_t unit, bool seq, const sequential_items::record_lengths& rl, std::string_view header,
               std::string_view text, std::string_view lname, std::int32_t maxlen, rt::text_ref errmes) {
  // In the header form putcsha does the cutting itself; the rest of this routine is for sequential
  // files.
  if (!seq) {
    putcsha(text, unit, header, lname, maxlen, errmes);
    return;
  }
  const std::string t(rt::trim(text));
  const auto len = static_cast<std::size_t>(maxlen);
  // Rounds the number of pieces up and holds it between 1 and 10. With maxlen = 128, 300
  // characters give (300 + 127) / 128 = 3 pieces; an empty text gives 0, raised to 1 blank string;
  // 2000 characters give 16, lowered to 10, so the first 1280 characters are kept.
  const std::size_t n = std::clamp<std::size_t>((t.size() + len - 1) / len, 1, 10);
  // Filling the buffer with blanks first pads the last piece, and the minimum in the copy stops a
  // text longer than ten pieces from running past the end.
  std::string buf(n * len, ' ');
  std::copy_n(t.data(), std::min(t.size(), buf.size()), buf.data());
  sequential_items::put_texts(kRname, unit, true, rl, header, rt::text_array_view(buf.data(), len, n),
                              static_cast<std::int32_t>(n), static_cast<std::int32_t>(n), maxlen, lname, errmes);
}

// The creation information and, in the header form, the history text.
void creation_and_history(std::int32_t unit, std::string_view writetype, std::string_view kind,
                          rt::text_ref errmes) {
  const auto& c = context;
  // The sequential form gets the creation records alone and leaves before ngwhs, so `kind` matters
  // only for a Header Array file.
  if (rt::trim(writetype) == "4b") {
    wrcref(unit, c.prognv.view(), "unformatted", errmes);
    return;
  }
  wrcref(unit, c.prognv.view(), "header", errmes);
  ngwhs(unit, kind, c.prognv.view(), c.nmstsl, c.mstsl, c.method.view(), errmes);
}

std::string program_name() {
  // Six characters, the same length under which identity_items writes XXPG, so that item neither
  // cuts nor pads the name further.
  rt::ftext<6> prname;
  kxprn(prname.ref());
  return std::string(prname.view());
}

// XXWT (nothing in the sequential form), XXNB, XXPG and XXPR of a new
// Equations or Solution file; `what` ends XXPG's long name.
void identity_items(std::int32_t unit, std::string_view wt, bool seq, const sequential_items::record_lengths& rl,
                    std::string_view what, rt::text_ref errmes) {
  rt::ftext<2> type(wt);
  kxflwt("wr", unit, type.ref(), errmes);
  if (seq) {
    one_int(unit, true, rl, "XXNB", kBlanks, "How many blanks before each non-header record on this file", errmes);
  } else {
    // A local copy is handed over, which leaves kBlanks out of reach of whatever the call does
    // with its argument.
    std::int32_t nb = kBlanks;
    kxflnb("wr", unit, nb, errmes);
  }
  quiet_text(unit, seq, rl, "XXPG", program_name(), 6, "Program which created this " + std::string(what), errmes);
  if (seq) {
    // The sequential form has to build XXPR by hand: the program's version integer goes first and
    // the Kestran Release version second, as one item of two integers. In the header form kxwpri
    // writes the item.
    std::array<std::int32_t, 2> versions{};
    kxpvi(versions[0], errmes);
    versions[1] = kxruni.kxrcni(14);
    sequential_items::put_ints(kRname, unit, true, rl, "XXPR", versions, 2, 2,
                               "Program and Kestran Release version integers", errmes);
  } else {
    kxwpri(unit, errmes);
  }
}

}  // namespace

// `prognv` is passed on only to a hook; the creation records take context.prognv. The creation
// records are written first and the version number last.
void equations_file(std::int32_t eqsun, std::string_view prognv, rt::text_ref errmes) {
  if (hooks.equations_file) return hooks.equations_file(eqsun, prognv, errmes);
  const std::string wt(kxbas1_variables::state.programeqfilewritetype.view());
  sequential_items::record_lengths rl;
  const bool seq = sequential(wt, rl, errmes);
  creation_and_history(eqsun, wt, "eq4", errmes);
  identity_items(eqsun, wt, seq, rl, "Equations file", errmes);
  one_int(eqsun, seq, rl, "XXVN", 1, "Equations file Version number", errmes);
}

std::string_view equations_file_form() {
  // Makes the same test as creation_and_history, so the way the file is opened agrees with the
  // kind of creation records put into it. A type other than "4b", blank included, means a Header
  // Array file. The returned view is of a string literal and stays valid.
  return rt::trim(kxbas1_variables::state.programeqfilewritetype.view()) == "4b" ? "unformatted" : "header";
}

std::string_view solution_file_form() {
  return rt::trim(kxbas1_variables::state.programslfilewritetype.view()) == "4b" ? "unformatted" : "header";
}

// The order of the calls is the order of the items in the file: creation records, time stamp,
// identity items, version number, then the three long texts. As in equations_file, `prognv` goes
// only to a hook.
void solution_file(std::int32_t slnun, std::string_view prognv, rt::text_ref errmes) {
  if (hooks.solution_file) return hooks.solution_file(slnun, prognv, errmes);
  auto& v = kxbas1_variables::state;
  const std::string wt(v.programslfilewritetype.view());
  sequential_items::record_lengths rl;
  const bool seq = sequential_solution(rl, errmes);
  creation_and_history(slnun, wt, "sl4", errmes);
  rt::ftext<40> now;
  kxtdc(now.ref(), errmes);
  if (seq) {
    sequential_items::put_texts(kRname, slnun, true, rl, "XXTD", rt::text_array_view(now.data(), 40, 1), 1, 1, 40,
                                "when SL4 and SLC files created", errmes);
  } else {
    wrtmdt(slnun, "unformatted", now.view(), "XXTD", "when SL4 and SLC files created", errmes);
  }
  identity_items(slnun, wt, seq, rl, "Solution file", errmes);
  // quiet_text, called for XXPG inside identity_items, has left the echo on, so it must be
  // switched off afresh for XXVN.
  v.putcv_write_log_report = false;
  one_int(slnun, seq, rl, "XXVN", 1, "Solution file Version number", errmes);
  v.putcv_write_log_report = true;
  rt::ftext<5> ehaor;
  // Saves the current setting before turning it off for the three long texts; the last statement
  // of the routine puts it back. An early return added in between would leave it off for the rest
  // of the run.
  kxeha(ehaor.ref(), errmes);
  kxseha("off", errmes);
  // A path that could not be determined is written as "<not known>" rather than left out, so PGNM
  // and WDIR are written either way.
  auto known = [](bool k, std::string_view s) { return k ? std::string(rt::trim(s)) : std::string("<not known>"); };
  long_text(slnun, seq, rl, "PGNM", known(v.programfullpathnameknown, v.programfullpathname.view()),
            "Full path name of program which wrote this file", 128, errmes);
  long_text(slnun, seq, rl, "WDIR", known(v.currentdirectoryknown, v.currentdirectory.view()),
            "Working directory when this file was written", 128, errmes);
  long_text(slnun, seq, rl, "CMDL", std::string(v.kxcommandline.view()), "Command line when this file was written",
            128, errmes);
  kxseha(ehaor.trimmed(), errmes);
}

void creation(std::int32_t unit, std::string_view kind, rt::text_ref errmes) {
  if (hooks.creation) return hooks.creation(unit, kind, errmes);
  wrcref(unit, context.prognv.view(), "header", errmes);
  // Both kinds get a history text, and both pass "slc" to ngwhs. Other kinds, such as "udc" and
  // "avc", end with the creation records alone.
  if (kind == "slc" || kind == "cvl") {
    ngwhs(unit, "slc", context.prognv.view(), context.nmstsl, context.mstsl, context.method.view(), errmes);
  }
}

void stamp(std::int32_t unit, std::string_view lname, rt::text_ref errmes) {
  if (hooks.stamp) return hooks.stamp(unit, lname, errmes);
  rt::ftext<40> now;
  kxtdc(now.ref(), errmes);
  wrtmdt(unit, "unformatted", now.view(), "XXTD", lname, errmes);
  // The type is fixed as "ha" because this stamp writes through the Header Array routines whatever
  // write type the Solution file has.
  rt::ftext<2> type("ha");
  kxflwt("wr", unit, type.ref(), errmes);
  std::int32_t nb = kBlanks;
  kxflnb("wr", unit, nb, errmes);
}

void creation_print(std::int32_t unit, rt::text_ref errmes) {
  if (hooks.creation_print) return hooks.creation_print(unit, errmes);
  wrcref(unit, context.prognv.view(), "print", errmes);
}

// TBFL, STFL and the Command file's text go into `target` alone, while XXTT, TSFN and CMFN go into
// each of the four units that is not 0.
void model_headers(std::int32_t axtun, std::int32_t target, bool pgdsim, std::int32_t slnun, std::int32_t slcun,
                   std::int32_t udcun, std::int32_t avcun, bool iscmdf, rt::text_ref errmes) {
  if (hooks.model_headers) return hooks.model_headers(axtun, target, pgdsim, slnun, slcun, udcun, avcun, iscmdf, errmes);
  auto& v = kxbas1_variables::state;
  // Only the Solution file takes the sequential form; the SLC, UDC, AVC and
  // CVL files are always Header Array files.
  sequential_items::record_lengths rl;
  // With no Solution file the write type is not looked at, and `seq` answers false for all units.
  const bool seqsln = slnun != 0 && sequential_solution(rl, errmes);
  auto seq = [&](std::int32_t u) { return seqsln && u == slnun; };
  rt::ftext<5> ehaor;
  kxeha(ehaor.ref(), errmes);
  kxseha("off", errmes);
  auto transfer = [&](std::string_view header) {
    // A header the Auxiliary Table file does not have is passed over without a message.
    if (!har_files::file_has_header(axtun, header)) return;
    if (seq(target)) {
      bool found = false;
      kxdt4b_hato4b(axtun, target, header, found, errmes);
    } else {
      kxtrhd(header, axtun, target, errmes);
    }
  };
  transfer("TBFL");
  if (pgdsim) transfer("STFL");
  bool found = false;
  rt::ftext<40> tmdate;
  rt::ftext<70> lname;
  rdtmdt(axtun, "unformatted", "DTXT", found, tmdate.ref(), lname.ref(), errmes);
  // Unlike the other items, the DTXT stamp is required: it supplies the text of XXTT in the output
  // files, so its absence ends the run as an internal error.
  if (!found) {
    errmes = "E-Time/date stamp not found on AXT/FVT file";
    termination::error_stop(kRname, errmes, termination::kInternalError);
    return;
  }
  const std::array<std::int32_t, 4> targets{slnun, slcun, udcun, avcun};
  static constexpr std::string_view kXxttName = "when Nimro created MIN,AXT/FVT files";
  for (std::int32_t u : targets) {
    if (u == 0) continue;
    if (seq(u)) {
      sequential_items::put_texts(kRname, u, true, rl, "XXTT", rt::text_array_view(tmdate.data(), 40, 1), 1, 1, 40,
                                  kXxttName, errmes);
    } else {
      wrtmdt(u, "unformatted", tmdate.view(), "XXTT", kXxttName, errmes);
    }
  }
  // An optional item with room for two names. The count actually read, `nsread`, is what is
  // written, so a file with one name passes on one.
  if (har_files::file_has_header(axtun, "TSFN")) {
    rt::farray<rt::ftext<256>, 1> names(2);
    rt::ftext<70> tsfnl;
    std::int32_t nsread = 0, chl = 0;
    getcvn(axtun, "TSFN", names, 2, 1, nsread, chl, tsfnl.ref(), errmes);
    for (std::int32_t u : targets) {
      if (u != 0) sequential_items::put_texts(kRname, u, seq(u), rl, "TSFN", names, 2, nsread, 256, tsfnl.view(), errmes);
    }
  }
  if (iscmdf) {
    std::int32_t xcmfun = 0;
    kxuni2("new", xcmfun, "XCMFUN", errmes);
    bool ok = false;
    opcmfl(xcmfun, v.cmdfil.trimmed(), ok, errmes);
    // When the Command file cannot be opened its text (CMDF) is left out without a stop, but its
    // name (CMFN) is still written below.
    if (ok) {
      bool headfd = false;
      std::int32_t totlin = 0;
      kxdt4b(seq(target) ? "tto4b" : "ttoha", xcmfun, target, 0, "CMDF", headfd, totlin, errmes);
      clseq(xcmfun, "keep", errmes);
    }
    // Pairs with kxuni2 above and runs whether or not the open succeeded, so the unit is not left
    // reserved.
    kxunit("end", xcmfun, errmes);
    rt::farray<rt::ftext<256>, 1> name(1);
    name(1) = v.cmdfil.view();
    for (std::int32_t u : targets) {
      if (u != 0) sequential_items::put_texts(kRname, u, seq(u), rl, "CMFN", name, 1, 1, 256, "Name of the Command file", errmes);
    }
  }
  kxseha(ehaor.trimmed(), errmes);
}

void read_model(std::int32_t eqsun, rt::text_ref model, std::int32_t& vers, rt::text_ref modid, rt::text_ref errmes) {
  if (hooks.read_model) return hooks.read_model(eqsun, model, vers, modid, errmes);
  rmodel(eqsun, false, "  ", model, vers, modid, errmes);
}

}  // namespace ngondf_headers
