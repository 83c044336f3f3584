/*
 * Loads the Command file in two reads: the first counts its lines so that the raw-line table can
 * be sized, the second trims and measures them, replaces the markers and stores the result. When a
 * -newcmf name was given, the new file is written from that table, so it holds the same text that
 * later passes read. The closing messages rest on two flags in ngrwcmf_state, which are set here
 * but not cleared. Errors leave through ngrwcmf_stop, which does not return.
 */
#include "solver/cmf/ngrwcmf.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/words.h"
#include "solver/cmtext/kxcm.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"

namespace {

constexpr std::size_t kNgrwcmfMaxLine = 500;
// Limits the whole line, comment included, and cuts it without a message. The 500 above applies to
// the part before "!" and stops the run.
constexpr std::size_t kNgrwcmfLineWidth = 512;

// The abort backs the noreturn promise, so callers need no return after a stop.
[[noreturn]] void ngrwcmf_stop(std::string_view message, std::int32_t code, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop("NGRWCMF", errmes, code);
  std::abort();  // these codes never return
}

// Length of the part of `line` before its "!" comment ("!!" is one "!").
std::int32_t noncomment_length(std::string_view line, rt::text_ref errmes) {
  // kxisex gets a writable reference, so it works on a copy and the caller's line stays as it was.
  std::string copy(line);
  if (copy.empty()) return 0;
  std::int32_t n = 0;
  rt::text_ref ref(copy);
  kxisex(ref, n, errmes);
  return n;
}

// The first stop reports the I/O code and the unit. Should it return, the second one ends the run,
// so the read loops cannot spin on a failing unit.
void read_failed(const rt::io_status& st, std::int32_t unit, rt::text_ref errmes) {
  termination::error_stop("NGRWCMF", errmes, termination::kReadError, st.code, unit);
  ngrwcmf_stop("E-Error reading the original Command file", termination::kError, errmes);
}

std::string first_part(std::string_view line) {
  return std::string(rt::trim(line.substr(0, std::min(line.size(), kNgrwcmfMaxLine))));
}

// The "500" in the text is a literal of its own and must be changed together with kNgrwcmfMaxLine.
void too_long_lines(std::string_view line) {
  kx_output::kx_to_out_3('t', 0,
                         R"(\\n %% This line of the new Command file is too long.\\n  At most )", "500",
                         R"( characters are allowed in each line.\\n The line in question begins with:)");
  kx_output::kx_to_out_2('t', 0, "  ", first_part(line));
}

}  // namespace

void ngrwcmf(std::string_view thiscmfname, rt::text_ref newcmfname, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGRWCMF");
  using namespace ngrwcmf_state;
  // Both results are reset before the first step that can fail, so they read "no new file" until
  // one has been written.
  ngbas1::newcmffilewritten = 0;
  newcmfname.blank();
  // The trimmed copy serves the messages; the file is opened under the name as passed.
  const std::string cmfname(rt::trim(thiscmfname));

  std::int32_t unit = 0;
  kxuni2("new", unit, "CMFUN ", errmes);
  bool openok = false;
  opcmfl(unit, thiscmfname, openok, errmes);
  if (!openok) ngrwcmf_stop("E-Could not open original Command file", termination::kError, errmes);

  std::int32_t count = 0;
  std::string raw;
  for (;;) {
    rt::io_status st = rt::read_line(unit, raw);
    if (st.end_of_file()) break;
    if (!st.ok()) read_failed(st, unit, errmes);
    ++count;
  }
  // Without the rewind the second loop would meet the end of the file at once and store nothing.
  kxrew(unit, errmes);
  kxcm::kxalcmfl(count, errmes);
  kxcm::numcmflines = 0;

  for (;;) {
    rt::io_status st = rt::read_line(unit, raw);
    if (st.end_of_file()) break;
    if (!st.ok()) read_failed(st, unit, errmes);
    if (raw.size() > kNgrwcmfLineWidth) raw.resize(kNgrwcmfLineWidth);
    // Command files written on Windows end their lines with a carriage return.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line(rt::trim(raw));
    // A blank line keeps its place in the table as one blank, so line numbers still match the
    // original file.
    if (line.empty()) line = " ";

    // Measured before substitution, so a line that is too long in the original gets its own
    // message, apart from one that grows through a parameter value.
    std::int32_t ncl = noncomment_length(line, errmes);
    if (static_cast<std::size_t>(ncl) > kNgrwcmfMaxLine) {
      too_long_lines(line);
      kxmanref::manreftt("kxd3.2.7", "[See Section 2.7 of KXD-3.]", errmes);
      ngrwcmf_stop("E-Line too long", termination::kError, errmes);
    }

    // Each marker is replaced once; scanning goes on after the inserted
    // value, so a value that itself holds a marker is kept as it stands
    // (scanning it again could go on for ever).
    std::size_t from = 0;
    for (;;) {
      const std::size_t i = line.find("<p", from);
      if (i == std::string::npos) break;
      // A "<p" that is not a marker (as in "<pa>") is copied as it stands
      // and the scan goes on, so that later markers on the line are replaced.
      if (i + 3 >= line.size() || line[i + 2] < '0' || line[i + 2] > '9' || line[i + 3] != '>') {
        // Skips just the two characters "<p", so in "<p<p1>" the marker that follows directly is
        // still found. "<p12>" is no marker either, as its fourth character is not ">".
        from = i + 2;
        continue;
      }
      const auto d = static_cast<std::size_t>(line[i + 2] - '0');
      foundparamorigfile = true;
      // i counts from 0, so i + 1 is the marker's column. ncl belongs to the line as it stands
      // now, after earlier replacements.
      if (static_cast<std::int32_t>(i + 1) < ncl) foundparamnoncommentpart = true;
      std::string value;
      // A parameter that is unset or has length 0 leaves the value empty, so its marker simply
      // vanishes: "<p2>y.har" becomes "y.har".
      if (ngbas1::cmfparamset[d] && ngbas1::lencmfparam[d] >= 1) {
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(ngbas1::lencmfparam[d]), kNgrwcmfLineWidth);
        value = std::string(ngbas1::cmfparam[d].view().substr(0, n));
      }
      // The marker is four characters long. With <p1> = "base", "swap <p1>=<p4>;" has i = 5,
      // becomes "swap base=<p4>;", and the scan resumes at 9, on the "=".
      line = line.substr(0, i) + value + line.substr(i + 4);
      if (line.size() > kNgrwcmfLineWidth) line.resize(kNgrwcmfLineWidth);
      // The value may move the comment or bring in a "!" of its own, so the old length no longer
      // holds.
      ncl = noncomment_length(line, errmes);
      // If the cut to 512 left the line shorter than this, find returns npos and the loop ends.
      from = i + value.size();
    }

    ncl = noncomment_length(line, errmes);
    if (static_cast<std::size_t>(ncl) > kNgrwcmfMaxLine) {
      too_long_lines(line);
      kx_output::kx_to_out_3(
          't', 0,
          R"(\\n [This new Command file was produced by inserting command-line parameter values    into the original Command file\\b ")",
          cmfname, R"(".])");
      kx_output::kx_to_out_1(
          't', 0,
          R"( \\n It is your responsibilty to modify the original \\n  Command file so that this does not happen.\\n Remember that each statement (ending with ";") can \\n  be split over several lines of the file.)");
      kxmanref::manreftt("cmfparm", "", errmes);
      ngrwcmf_stop("E-New Line too long after command-line parameter substitution", termination::kError, errmes);
    }
    // The table counts from 1, so the counter goes up first; the check then guards the slot about
    // to be written.
    ++kxcm::numcmflines;
    if (kxcm::numcmflines > kxcm::dimcmflines)
      ngrwcmf_stop("E-DimCMFLines too small", termination::kInternalError, errmes);
    kxcm::cmflines(kxcm::numcmflines) = line;
  }

  // Stays 0 when no new file is asked for, which the last line of the function relies on.
  std::int32_t unit2 = 0;
  if (ngbas1::newcmfsetcommandline) {
    std::string name(ngbas1::newcmfnamecommandline.trimmed());
    const std::size_t n = name.size();
    // Needs at least four characters, or n - 4 would wrap round; the branches for shorter names
    // are therefore tested first. Case is ignored, so "Run2.CMF" is kept as given.
    auto ends_cmf = [&] {
      std::string tail = name.substr(n - 4);
      for (char& c : tail) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
      return tail == ".cmf";
    };
    if (n <= 1) {
      name = std::string(1, ngbas1::newcmfnamecommandline[0]) + ".cmf";
    } else if (n <= 3) {
      name += ".cmf";
    } else if (!ends_cmf()) {
      // The longest name that can still be extended has 508 characters, giving exactly 512 with
      // ".cmf".
      if (n > kNgrwcmfLineWidth - 4) {
        kx_output::kx_to_out_1('t', 0,
                               R"(\\n %% Command-line -newcmf=filename too long, cannot add ".cmf" file extension.)");
        kxmanref::manreftt("newcmf", "", errmes);
        ngrwcmf_stop("E-newcmf=filename too long", termination::kError, errmes);
      }
      name += ".cmf";
    }
    newcmfname = name;
    kxuni2("new", unit2, "NWCMF ", errmes);
    opflpn(unit2, newcmfname.view(), "new", "formatted", openok, errmes);
    if (!openok) ngrwcmf_stop("E-Could not open new Command file", termination::kError, errmes);
    for (std::int32_t k = 1; k <= kxcm::numcmflines; ++k) {
      const std::string_view text = kxcm::cmflines(k).view().substr(0, rt::len_trim1(kxcm::cmflines(k).view()));
      rt::io_status st = rt::write_line(unit2, text);
      if (!st.ok()) {
        termination::error_stop("NGRWCMF", errmes, termination::kWriteError, st.code, unit2);
        ngrwcmf_stop("E-Error writing the new Command file", termination::kError, errmes);
      }
    }
    clseq(unit, "keep", errmes);
    clseq(unit2, "keep", errmes);
    // Set after both files are closed, so 1 means that the new file is complete.
    ngbas1::newcmffilewritten = 1;
  } else {
    clseq(unit, "keep", errmes);
  }

  if (foundparamorigfile) {
    kx_output::kx_to_out_3('t', 0, R"(\\n [Have translated parameters <px> occurring in the original Command file \\b")",
                           cmfname, R"(".]\\n)");
    if (!foundparamnoncommentpart) {
      kx_output::kx_to_out_1('t', 0, " [No such parameters were found in non-comment parts of the file.]");
    }
  }
  if (ngbas1::newcmffilewritten == 1) {
    kx_output::kx_to_out_2('t', 0, R"(New Command file (contains translated parameters passed in) is: \\b   )",
                           newcmfname.trimmed());
    kx_output::kx_to_out_1('t', 0, " [Will now proceed as if this were the original CMF file.]");
    if (!foundparamorigfile) {
      kx_output::kx_to_out_4('t', 0, R"( %")", "0",
                             R"(INFORMATION. Did not find any parameters <px> in\\n  the original Command file \\b")",
                             cmfname + "\".");
    }
  }
  kxunit("end", unit, errmes);
  if (unit2 != 0) kxunit("end", unit2, errmes);
}
