// Data actions (see ngdorwd.h): which statements act in a pass, the opening
// of their files, the echo, and the reads, writes and displays themselves.
#include "solver/model/datafiles/ngdorwd.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/dates.h"
#include "solver/base/termination.h"
#include "solver/har/har_files.h"
#include "solver/model/coefficient_totals.h"
#include "solver/base/kxcxsz.h"
#include "solver/model/datafiles/ngcfn.h"
#include "solver/model/datafiles/nghwct.h"
#include "solver/model/datafiles/ngtrhd.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc1b.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/kxrwk.h"
#include "solver/model/memory_control.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngchel.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngrdpcu.h"
#include "solver/model/sets/mapping_methods.h"
#include "solver/model/sets/ngniss.h"
#include "solver/model/sets/ngst.h"
#include "solver/model/updated_copies.h"
#include "solver/print/aux_writers.h"
#include "solver/print/updated_data_files.h"
#include "solver/model/value_writers.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using namespace nbngcom1;
constexpr std::string_view kRoutine = "NGDORWD";
// Length of the argument lists. They are indexed from 1 here but handed on as spans that start at
// 0, so argument i is at i - 1 for the routine called.
constexpr std::int32_t kMaxArgs = 15;
using args_t = rt::farray<std::int32_t, 1>;

// Never returns, so the code after a failed check can rely on the condition that was tested.
[[noreturn]] void ngdorwd_stop(rt::text_ref errmes, const std::string& message) {
  model_stops::stop(kRoutine, errmes, message, termination::kInternalError);
}
void ngdorwd_show(const std::string& line) { kx_output::kx_to_out_1('t', 0, line); }
std::string quoted(std::string_view s) { return "\"" + std::string(rt::trim(s)) + "\""; }
// Makes the header under which a terminal read is kept: read number 7 becomes "0007". The write in
// `read` and the replay in `ngdorwd` both use it and must agree.
std::string four_digits(std::int32_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d", n);
  return b;
}

// The working fields of one action.
struct action {
  // `igno` is the statement's number among all statements, `tbn` its number in the table of its
  // own kind (reads, writes or displays).
  std::int32_t igno = 0, tbn = 0;
  bool forward = false, updated = false;
  bool rd = false, wr = false, ds = false;
  // Above zero, the number of a coefficient, or of a variable when `var` is set. For the write of
  // one set it is minus the set number.
  std::int32_t csno = 0;
  bool var = false;
  std::string echo_name, csname;
  std::int32_t nind = 0;
  char vtype = 'r';
  // Above zero, a logical file; -1, the terminal. Displays leave it at 0, so the tests for the
  // terminal do not catch them.
  std::int32_t fln = 0;
  std::string header;
  std::string lname;
  // Two different cases: with no long name given a default is worked out, while a name asked to be
  // blank must stay blank.
  bool no_lname = false, blank_lname = false;
  bool one_set = false, all_sets = false, mapping = false;
  char form = 't';  // "h", "t" or "g"; the terminal and displays are "t"
  std::int32_t actun = 0;
  std::int32_t numsstouse = 0;
  bool ignorepostsimss = true;
  // For each argument: the set it is declared over, the set used in the statement, and the number
  // of a fixed element. An element number of 0 means that the argument runs over its set.
  args_t full{kMaxArgs}, sets{kMaxArgs}, elts{kMaxArgs};

  bool header_array() const { return form == 'h'; }
  bool first_pass_si1() const { return ngrun1::calc1 && ngrun1::ksinta == 1; }
};

// Copies what the tables hold about the statement into `a`, without reading or writing any data.
// `acts` and the later steps work from these fields, so it must run first.
void gather(action& a, rt::text_ref errmes) {
  const rt::ftext<2> kind = igtp(a.igno);
  a.tbn = igtbn(a.igno);
  if (kind == "rd") {
    a.rd = true;
    a.csno = rdcsn(a.tbn);
    // Checked at once because the number is used below as an index into the coefficient tables.
    if (a.csno <= 0) ngdorwd_stop(errmes, "E-Expect CSNO positive for read");
    a.fln = rdfln(a.tbn);
    a.header = std::string(rdhd(a.tbn).view());
  } else if (kind == "wr") {
    a.wr = true;
    a.csno = wrcsn(a.tbn);
    a.fln = wrfln(a.tbn);
    a.header = std::string(wrhd(a.tbn).view());
    a.var = wrvar(a.tbn);
    a.lname = std::string(wrln(a.tbn).view());
    a.no_lname = rt::trim(a.lname).empty();
    // The marker is exactly 20 characters long, so that many are compared and whatever follows in
    // the field is ignored.
    a.blank_lname = a.lname.substr(0, 20) == " % Blank long name %";
    // Case matters in this code: 's' is one set and 'S' is all sets.
    a.one_set = wrtp(a.tbn) == 's';
    a.all_sets = wrtp(a.tbn) == 'S';
    a.mapping = wrmaptp(a.tbn) != ' ';
  } else if (kind == "ds") {
    a.ds = true;
    a.csno = dscsn(a.tbn);
    // A display marks a variable by a negative number: -12 becomes variable 12 with `var` set.
    if (a.csno < 0) {
      a.var = true;
      a.csno = -a.csno;
    }
  } else {
    ngdorwd_stop(errmes, "E-Unexpected ACTP: " + std::string(kind.view()));
  }
  // Writes of sets have no positive number, so their name stays empty and their argument count 0.
  if (a.csno > 0) {
    if (a.var) {
      a.echo_name = rt::trim(vcnam(a.csno).view());
      a.nind = vcnind(a.csno);
      a.vtype = 'r';
    } else {
      a.echo_name = rt::trim(csnam(a.csno).view());
      a.csname = a.echo_name;
      a.nind = csnind(a.csno);
      a.vtype = cstp(a.csno);
    }
  }
  if (a.fln > 0) {
    a.form = flfm(a.fln);
  } else {
    a.form = 't';
  }
  // Unit 0 stands for the terminal. Otherwise the unit follows the kind of statement, and
  // `open_file` takes a text file with unit 0 as needing no opening.
  a.actun = a.fln == -1 ? 0 : a.wr ? ngrun1::wrun : a.rd ? ngrun1::rdun : ngrun1::dspun;
}

// Whether the statement acts in this pass.
bool acts(const action& a, rt::text_ref errmes) {
  const char doig_ = doig(a.igno);
  const bool p1 = psimmod1::postsimpass1, p2 = psimmod1::postsimpass2, p3 = psimmod1::postsimpass3;
  const bool prelim = fvinc1::prelim;
  if (a.updated) {
    // Only a coefficient has updated values to write.
    if (a.all_sets || a.one_set || a.mapping || a.csno <= 0 || a.var)
      ngdorwd_stop(errmes, "E-Should just write coeff if WriteUpdatedValues is true");
    // Later passes test the same flag before they refill a coefficient that was read.
    return csiufm(a.csno) == 'y';
  }
  if (a.rd) {
    // In the preliminary pass any mark but 'n' lets an initial read act, whereas passes 2 and 3
    // after the simulation insist on 'y'.
    if (prelim) return doig_ != 'n' && rdinit(a.tbn) == 'y';
    if (p1) return false;
    if (p2 || p3) return doig_ == 'y';
    return doig_ != 'n' && rdinit(a.tbn) == 'y' && ngrun1::calc1;
  }
  // Displays wait until the values are there: they act in the ordinary passes and in pass 3 after
  // the simulation.
  if (a.ds) return !prelim && !p1 && !p2 && doig_ == 'y';
  if (fvinc1b::updmod) ngdorwd_stop(errmes, "E-UPDMOD should be false here");
  const bool terminal = a.fln == -1;
  // No file is written in the preliminary pass; what goes to the terminal is.
  if (prelim) return terminal && doig_ == 'y';
  if (p1) return false;
  if (p2) return terminal && doig_ == 'y';
  // Decided before the general test of the mark below, so a write of all sets does not depend on
  // that mark.
  if (a.all_sets) return ngrun1::dowr && (a.first_pass_si1() || p3);
  if (doig_ != 'y') return false;
  if (a.first_pass_si1() || p3) return !(a.header_array() && cplog1.cpdoap && !cplog7.cpskac);
  // Past the first pass, terminal output goes on as before, but output to a file needs the
  // accuracy flags to allow it. A text file whose unit is 0 does not count as a file here.
  const bool to_file = a.header_array() || (a.fln > 0 && a.actun != 0);
  return !to_file || (cplog1.cpdoac && !cplog1a.cpfstpasdoneaccrun);
}

void time_line(const char* what, rt::text_ref errmes) {
  rt::ftext<40> t;
  kxtdc(t.ref(), errmes);
  ngdorwd_show(" [" + std::string(what) + " read/write/display " + std::string(rt::trim(t.view())) + ".]");
}

void open_file(action& a, rt::text_ref errmes) {
  // Displays and the terminal have no file to open. This also covers a replayed terminal read,
  // whose number stays -1 although its form has become 'h'.
  if (!(a.rd || a.wr) || a.fln <= 0) return;
  if (!(a.header_array() || a.actun != 0)) return;
  const char fm = a.header_array() ? 'h' : 't';  // a GAMS file is a text file
  if (a.rd) {
    // The file is already on the read unit, so statements that read it one after another share one
    // opening.
    if (ngrun1::lfnord == a.fln) return;
    // Stops the run on a blank name or a bad slot before anything tries to open it.
    ngcfn(mmnfl, afn, a.fln, ngrun1::rdfsno, errmes);
    ngcofl(afn(a.fln, ngrun1::rdfsno).view(), ngrun1::rdun, ngrun1::lfnord, ' ', "r", std::string(1, fm), a.fln,
           ngrun1::rdfsno, mmnfl, afs, 0, errmes);
  } else {
    if (ngrun1::lfnowr == a.fln) return;
    ngcfn(mmnfl, afn, a.fln, ngrun1::wrfsno, errmes);
    // Text files are written without a line limit: the record length of a
    // text file (flrls) is not handed on.
    ngcofl(afn(a.fln, ngrun1::wrfsno).view(), ngrun1::wrun, ngrun1::lfnowr, ngrun1::lffowr, "w", std::string(1, fm),
           a.fln, ngrun1::wrfsno, mmnfl, afs, 0, errmes);
    // Set after the call because ngcofl is handed the form of the file that was on the unit until
    // now.
    ngrun1::lffowr = fm;
  }
}

// The name with its argument text, e.g. V(COM,"r1").
std::string argument_line(const action& a, rt::text_ref errmes) {
  if (a.nind <= 0) return a.echo_name;
  args_t stn{kMaxArgs}, eln{kMaxArgs};
  for (std::int32_t i = 1; i <= a.nind; ++i) {
    if (a.elts(i) < 0) ngdorwd_stop(errmes, "E-Do not expect ArgEltNo negative");
    // A fixed element is looked up in the declared set, a running argument is named by the
    // statement's set. In V(COM,"r1") the first takes `sets(1)` and the second `full(2)`.
    stn(i) = a.elts(i) > 0 ? a.full(i) : a.sets(i);
    eln(i) = a.elts(i);
  }
  rt::ftext<132> text;
  std::int32_t ltext = 0;
  kxses3(a.nind, ",", kMaxArgs, stn, eln, mmnst, stnam, stelst, stadd, fvinc3::mmel, fvinc3::stel, text.ref(), ltext,
         errmes);
  // A negative length would turn into a huge unsigned count, so it is raised to 0 and the bare
  // name is left.
  std::string line = a.echo_name + std::string(text.view().substr(0, static_cast<std::size_t>(std::max(ltext, 0))));
  return line.substr(0, 132);
}

void echo(const action& a, rt::text_ref errmes) {
  // Set writes carry a number of 0 or below, which must not be used to look up a name or
  // arguments; their branches below build their own text.
  const std::string line = a.csno > 0 ? argument_line(a, errmes) : std::string();
  if (a.rd) {
    ngdorwd_show("Reading " + line);
  } else if (a.wr) {
    if (a.one_set) {
      ngdorwd_show("Writing elements of set " + quoted(stnam(-a.csno).view()));
    } else if (a.all_sets) {
      ngdorwd_show("Writing elements of all sets");
    } else if (a.csno > 0) {
      ngdorwd_show(wrtabletype(a.tbn) != 'n' ? "Write(TABLE) beginning " + quoted(line) : "Writing " + line);
    }
  } else {
    ngdorwd_show("Displaying " + line);
  }
}

// --- Writes and displays ---

std::string cut70(std::string_view s) { return std::string(s.substr(0, std::min<std::size_t>(s.size(), 70))); }

void write_one_set(const action& a, rt::text_ref errmes) {
  // Undoes the sign that marks a set write: -4 means set 4.
  const std::int32_t setno = -a.csno;
  std::string lname;
  if (a.header_array()) {
    if (a.blank_lname) {
      lname = "";
    } else if (a.no_lname) {
      std::string name(rt::trim(stnam(setno).view()));
      if (name.empty()) name = " ";
      // Default long name: "Set", the set's name and its label, cut to 70 characters.
      lname = cut70("Set " + name + " " + std::string(rt::trim(stlb(setno).view())));
    } else {
      lname = a.lname;
    }
  } else {
    // A text file or the terminal has no long name to carry, so the set is announced by a heading,
    // which must come before the elements.
    kx_output::kx_to_out_1('u', a.actun,
                           "\\\\n! Elements of the set '" + std::string(rt::trim(stnam(setno).view())) + "'" +
                               "\\\\n! -------------------------\\\\n");
  }
  ngwse(a.form, a.actun, setno, a.header, lname, errmes);
}

void write_gams(const action& a, rt::text_ref errmes) {
  if (a.csno <= 0) ngdorwd_stop(errmes, "E-Expect CSNO>0 for write to GAMS file");
  if (a.nind > 7) {
    ngdorwd_show(
        "\\\\n Sorry, writes to GAMS files not yet implemented\\\\n   for Coefficients with more than 7 arguments..");
    ngdorwd_stop(errmes, "E-GAMS writes not implemented NIND>7");
  }
  rt::farray<std::int32_t, 1> sizes{kMaxArgs};
  // Dimensions without an argument count as 1 and drop out of the product: sizes 3 and 4 give 3 *
  // 4 * 1 * 1 * 1 * 1 * 1 = 12 values.
  sizes.fill(1);
  fvinc5::getsizesarray("cs", a.csno, sizes, errmes);
  if (cstp(a.csno) == 'i') ngdorwd_show(" [Writing integer coefficient " + quoted(a.csname) + " as reals.]");
  // Room for every value: the product of the argument sizes (the recorded
  // size may not be known yet).
  std::int64_t n = 1;
  for (std::int32_t j = 1; j <= 7; ++j) n *= std::max(sizes(j), 1);
  // Takes the larger of the recorded size and the product, and at least 1, so that the buffer is
  // never empty.
  std::vector<float> work(static_cast<std::size_t>(std::max<std::int64_t>({cssize(a.csno), n, 1})));
  // The values are wanted as reals; the double and integer arrays just fill their places in the
  // call and need one element.
  std::vector<double> d(1);
  std::vector<std::int32_t> in(1);
  ngccuvv("cs", a.csno, false, "arr-nogaps", true, static_cast<std::int64_t>(work.size()), work, 1, false, 1, d, 1,
          false, 1, in, 1, errmes);
  ngwrig(ngrun1::wrun, std::span<const std::int32_t>(sizes.data(), 7), work, a.csname,
         std::span<const std::int32_t>(a.sets.data(), 7), fvinc1::echo1, errmes);
}

// The long name a write of values hands to a Header Array file ("%none%":
// a blank one).
std::string values_lname(const action& a) {
  if (!a.header_array() || a.csno <= 0) return "";
  if (a.blank_lname) return "%none%";
  // The statement's own long name comes first. After it a variable falls back on its label and
  // then its name; a coefficient tries an earlier read before it does the same.
  if (!a.no_lname) return a.lname;
  if (a.var) {
    const std::string lb = cut70(rt::trim(vclb(a.csno).view()));
    return lb.empty() ? a.echo_name : lb;
  }
  // The long name of the first earlier read of the coefficient from a
  // Header Array file that acts in the first pass.
  std::int32_t rdno = 0;
  for (std::int32_t ig = 1; ig < a.igno; ++ig) {
    if (igtp(ig) != "rd") continue;
    // Counts each read, matching or not, because the count is the index into the read tables. If
    // the third read is the one that matches, `rdno` must be 3 by then.
    ++rdno;
    const std::int32_t f = rdfln(rdno);
    if (rdcsn(rdno) == a.csno && f > 0 && flfm(f) == 'h' && rdinit(rdno) == 'y' &&
        !rt::trim(rdlnm(rdno).view()).empty())
      return std::string(rt::trim(rdlnm(rdno).view()));
  }
  const std::string lb = cut70(rt::trim(cslb(a.csno).view()));
  return lb.empty() ? a.csname : lb;
}

// Returns false when the action ends without anything written.
bool write_values(const action& a, rt::text_ref errmes) {
  if (!a.var && !csisallocated(a.csno)) {
    if (ngdebg::debg(234) != 0) return false;
    if (ngbas1::datamaniplowmem) {
      // Already carried out when it was brought forward, so the missing values are no error and
      // there is nothing left to write.
      if (igdone(a.igno)) return false;
      ngdorwd_show("NGDORWD. DataManipLowMem. Write/display of " + quoted(a.csname) +
                   " should have been brought forward.");
      ngdorwd_stop(errmes, "E-Expect this to have been done (brought forward)");
    }
    ngdorwd_stop(errmes, "E-Coefficient to be written/displayed is not allocated");
  }
  const bool terminal = a.fln == -1;
  const std::string dest = a.ds ? "dsp" : a.header_array() ? "har" : terminal ? "ter" : "txt";
  // Integer coefficients with more than two arguments go to Header Array files and displays as
  // reals; with two or fewer they stay integers.
  const bool as_reals = !a.var && a.vtype == 'i' && a.nind > 2 && (a.header_array() || a.ds);
  std::string txoo = std::string(ngrun1::wtmo.view());
  std::string sep = " ";
  // A named file has its own number format and separator, which replace the defaults set just
  // above.
  if (a.fln > 0) {
    txoo = std::string(fltoo(a.fln).view());
    sep = std::string(1, flspsp(a.fln));
  }
  std::vector<float> r(1);
  std::vector<double> d(1);
  std::vector<std::int32_t> in(1);
  ngwcvva(a.var ? "vc" : "cs", a.csno, a.updated, dest, a.ds ? ngrun1::dspun : ngrun1::wrun, a.header,
          values_lname(a), true, txoo, sep, as_reals, 1, r, 1, false, 1, d, 1, false, 1, in, 1, true,
          std::span<const std::int32_t>(a.sets.data(), kMaxArgs), std::span<const std::int32_t>(a.elts.data(), kMaxArgs),
          a.ignorepostsimss, a.numsstouse, errmes);
  return true;
}

// The write and display cases; true when values were written or displayed.
bool write_or_display(const action& a, rt::text_ref errmes) {
  // The special writes are sorted out first: a set write has a negative number, which
  // `write_values` would use as a coefficient index.
  if (a.one_set) {
    write_one_set(a, errmes);
    return false;
  }
  if (a.all_sets) {
    if (!a.header_array()) ngdorwd_stop(errmes, "E-Expect write of all sets to go to HA file");
    ngwase(a.form, ngrun1::wrun, a.first_pass_si1(), psimmod1::postsimpass3, errmes);
    return false;
  }
  if (a.wr && a.form == 'g') {
    write_gams(a, errmes);
    return false;
  }
  if (a.mapping) {
    ngwmap(a.fln, a.header, wrmaptp(a.tbn), wrcsn(a.tbn), wrarg(a.tbn, 1),
           std::span<const std::int32_t>(a.full.data(), kMaxArgs), std::span<const std::int32_t>(a.sets.data(), kMaxArgs),
           std::span<const std::int32_t>(a.elts.data(), kMaxArgs), a.no_lname, a.lname, a.actun, ngrun1::neltx,
           ngrun1::wtmo.view(), a.numsstouse, a.ignorepostsimss, errmes);
    return false;
  }
  if (a.wr && wrtabletype(a.tbn) != 'n') {
    std::array<std::int32_t, kMaxArgs> codes{}, inset{};
    // The tables count arguments from 1 and these arrays from 0. At most 7 arguments are copied;
    // the other entries stay 0.
    for (std::int32_t i = 1; i <= std::min(a.nind, 7); ++i) {
      codes[static_cast<std::size_t>(i - 1)] = wrarg(a.tbn, i);
      inset[static_cast<std::size_t>(i - 1)] = wrseteltisin(a.tbn, i);
    }
    if (ngdebg::debg(232) != 0 && !a.header_array() && a.fln != -1) {
      args_t counts{kMaxArgs};
      counts.fill(1);
      // A fixed element takes one place in the heading, a running argument the size of its set:
      // sizes 5 and 3 with the second argument fixed give counts 5 and 1.
      for (std::int32_t i = 1; i <= a.nind; ++i) counts(i) = a.elts(i) > 0 ? 1 : std::max(ssz(a.sets(i)), 0);
      nghwct2(a.actun, a.echo_name, a.vtype, a.nind, counts, ",", " ", a.sets, a.elts, mmnst, stnam,
              stelst, stadd, fvinc3::mmel, fvinc3::stel, errmes);
      ngwctxa(a.csno, 15, codes, inset, a.actun, a.numsstouse, errmes);
    } else {
      ngwrtbl(a.igno, a.tbn, ngrun1::wrun, errmes);
      // Called here because the branch returns false, which keeps `ngdorwd` from making the same
      // call again.
      ngchmemaftig(a.igno, errmes);
    }
    return false;
  }
  return write_values(a, errmes);
}

// --- Reads ---

// True when values were read.
bool read(action& a, rt::text_ref errmes) {
  // A read marked this way may find its header missing; it then ends quietly and the coefficient
  // keeps what it had.
  if (rdifheaderexists(a.tbn) == 'y' && a.header_array() && !har_files::file_has_header(a.actun, a.header)) {
    if (fvinc1::echo1) ngdorwd_show("  [Header " + quoted(a.header) + " does not exist so nothing read.]");
    return false;
  }
  // This kind of read is handed to ngrmpe as a whole. It returns false, so `ngdorwd` makes no
  // memory call after it.
  if (rdtp(a.tbn) == 'e') {
    rt::ftext<3> option;
    ngrmpe(a.igno, a.actun, a.full, a.sets, a.elts, a.numsstouse, a.ignorepostsimss, option.ref(), errmes);
    rdtxor(a.tbn) = option.view()[0];
    return false;
  }
  if (a.csno <= 0) ngdorwd_stop(errmes, "E-Expect CSNO>0 for read here");
  // The element checks chosen for the run apply in the first subinterval of the first calculation;
  // at other times "nnnn" is passed in their place.
  const std::string check = ngrun1::ksint == 1 && ngrun1::calc1 ? std::string(ngchel.chstel.view()) : "nnnn";
  rt::ftext<3> option;
  ngrdpcu(a.actun, a.header_array() ? "h" : "t", a.header, "cs", a.csno, a.sets, a.elts, igpostsim(a.igno) == 'y',
          check, fvinc1::echo1, option.ref(), errmes);
  rdtxor(a.tbn) = option.view()[0];
  // What was typed at the terminal in the preliminary pass is kept for the
  // first pass.
  if (a.fln == -1 && fvinc1::prelim) {
    // Terminal read 12 is stored under header "0012" on the unit `rdtun`, where the first step
    // looks for it.
    const std::string nnnn = four_digits(a.tbn);
    std::vector<float> r(1);
    std::vector<double> d(1);
    std::vector<std::int32_t> in(1);
    ngwcvva("cs", a.csno, false, "har", fvinc1::rdtun, nnnn, "Read number " + nnnn + " from terminal", false, " ",
            " ", false, 1, r, 1, false, 1, d, 1, false, 1, in, 1, true,
            std::span<const std::int32_t>(a.sets.data(), kMaxArgs),
            std::span<const std::int32_t>(a.elts.data(), kMaxArgs), a.ignorepostsimss, a.numsstouse, errmes);
  }
  return true;
}

}  // namespace

// The sign and size of the argument choose the mode. With numig = 40, 5 is an ordinary action on
// statement 5, 45 the same statement brought forward, and -5 a write of its updated values.
void ngdorwd(std::int32_t ignopassedin, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRoutine);
  action a;
  if (ignopassedin > numig) {
    a.forward = true;
    a.igno = ignopassedin - numig;
  } else if (ignopassedin < 0) {
    a.updated = true;
    a.igno = -ignopassedin;
  } else {
    a.igno = ignopassedin;
  }
  fvinc1b::actp = igtp(a.igno).view();
  if (a.updated && igtp(a.igno) != "wr") ngdorwd_stop(errmes, "E-Expect write when IGNOPassedIn < 0");
  gather(a, errmes);
  // Leaves before any file is opened or line echoed, so a statement that does not act in this pass
  // has no such effects.
  if (!acts(a, errmes)) return;
  const bool timed = ngdebg::debg(242) != 0;
  if (timed) time_line("Starting", errmes);

  const bool p1 = psimmod1::postsimpass1, p2 = psimmod1::postsimpass2, p3 = psimmod1::postsimpass3;
  if (fvinc1::prelim || p1) {
    // In these two passes the number of subsets to use depends on the statement; later on all
    // `numss` of them count.
    ngnssbf(a.igno, a.numsstouse, errmes);
  } else {
    a.numsstouse = numss;
  }
  a.ignorepostsimss = !(p1 || p2 || p3);
  // Zero is the mark for "no fixed element", so the lists must be cleared for the arguments past
  // `nind` too.
  a.full.fill(0);
  a.sets.fill(0);
  a.elts.fill(0);
  if (a.csno > 0 && !a.one_set) {
    const std::int32_t first = a.var ? vcstnp(a.csno) : csstnp(a.csno);
    // The declared sets of the arguments lie one after another from `first`: with first = 21 and
    // three arguments they are entries 21, 22 and 23.
    for (std::int32_t i = 1; i <= a.nind; ++i) a.full(i) = a.var ? vcstn(first + i - 1) : csstn(first + i - 1);
    fvinc5::getrwdseteltargno(igtp(a.igno).view(), a.var ? "vc" : "cs", a.tbn, a.sets, a.elts, errmes);
  }

  // Later passes take the values of a read from the updated values, not
  // from the file.
  if (a.rd && !(p2 || p3) && !ngrun1::fstpas && !fvinc1::prelim) {
    if (fvinc1::echo1) ngdorwd_show("Reading " + quoted(a.csname));
    // A coefficient without this mark is left as it is. Either way the action ends here, so no
    // file is opened.
    if (csiufm(a.csno) == 'y')
      ngutca(a.csno, true, std::span<const std::int32_t>(a.sets.data(), kMaxArgs),
             std::span<const std::int32_t>(a.elts.data(), kMaxArgs), a.ignorepostsimss, a.numsstouse, errmes);
    if (timed) time_line("Ended", errmes);
    return;
  }
  // The first step replays what was typed at the terminal in the
  // preliminary pass.
  if (a.rd && a.fln == -1 && ngrun1::kstep == 1 && ngrun1::ksint == 1 && fvinc1::didpre) {
    // The read is turned into one from a Header Array file. `fln` stays -1, which keeps
    // `open_file` from touching a unit that is already in use.
    a.actun = fvinc1::rdtun;
    a.form = 'h';
    a.header = four_digits(a.tbn);
    kxrew(fvinc1::rdtun, errmes);
  }
  // Opening comes before the echo and the transfer, so a missing file name stops the run before
  // the statement is announced.
  open_file(a, errmes);
  if (fvinc1::echo1) echo(a, errmes);

  const bool values = a.rd ? read(a, errmes) : write_or_display(a, errmes);
  // `values` is true for plain reads, writes and displays of values that took place. An action
  // brought forward skips this call.
  if (values && !a.forward) ngchmemaftig(a.igno, errmes);
  if (timed) time_line("Ended", errmes);
}

// Sends one statement to the routine for its kind and tells the caller through `lsactp` and
// `lsacno` what was done last.
void ngdeac(std::string_view caller, std::string_view actp, std::int32_t igno, bool lowmem, bool sertab, bool doud,
            rt::text_ref lsactp, std::int32_t& lsacno, rt::text_ref errmes) {
  constexpr std::string_view kDeac = "NGDEAC";
  kx_callinfo::scope ci(kDeac);
  if (lowmem) model_stops::stop(kDeac, errmes, "E-Cannot work when LOWMEM is true", termination::kInternalError);
  lsactp = actp;
  if (actp == "rd" || actp == "wr" || actp == "ds") {
    ngdorwd(igno, errmes);
    if (actp == "wr") {
      lsactp = "wr";
      // A write is remembered by its statement number, whereas sets and subsets below are
      // remembered by their number in their own table. Reads, displays and transfers leave
      // `lsacno` unchanged.
      lsacno = igno;
    } else {
      lsactp = "??";
    }
  } else if (actp == "st") {
    ngst(caller, igno, sertab, errmes);
    lsacno = igtbn(igno);
  } else if (actp == "ss") {
    const std::int32_t ss = igtbn(igno);
    lsacno = ss;
    // Subsets of type 'C' have a routine of their own. The others are told apart by the type of
    // the set that `ssltsn` points to, and any type but 'n' or 'i' stops the run.
    if (sstp(ss) == 'C') {
      ngssc(igno, errmes);
    } else {
      const char tp = sttp(ssltsn(ss));
      if (tp == 'n') {
        ngniss(igno, errmes);
      } else if (tp == 'i') {
        ngiss(igno, errmes);
      } else {
        model_stops::stop(kDeac, errmes, "E-Unexpected SETTP: " + std::string(1, tp), termination::kInternalError);
      }
    }
  } else if (actp == "tr") {
    header_transfer::ngtrhd("fv", igno, doud, errmes);
  } else {
    model_stops::stop(kDeac, errmes, "E-Unexpected ACTP: " + std::string(actp), termination::kInternalError);
  }
}
