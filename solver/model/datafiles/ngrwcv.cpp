// Coefficient work files (see ngrwcv.h).
#include "solver/model/datafiles/ngrwcv.h"

#include <cstdio>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/har/classic_reads.h"
#include "solver/har/close_new_files.h"
#include "solver/print/header_echo_off.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngrdpcu.h"
#include "solver/print/ngslc.h"
#include "solver/model/value_writers.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using namespace nbngcom1;
// Keeps coefficient values in Header Array files between phases of a run, restores them, and
// writes stepwise dumps of values. In ngrwcv the kind and action pick the unit and how the file is
// opened or rewound; then one loop over the coefficients serves both directions, so a read looks
// for the headers a write produced as long as the selection flags have not changed in between.
// Values go out through ngwcuvv and come back through ngrdpcu. The caller's uwkop follows the
// Update Work file from its writing to its reading, and the unit stays open in that time.
// ngdcuvalls opens nothing and writes on the dump unit held in ngrun1.
constexpr std::string_view kNgrwcvRoutine = "NGRWCV";

// Failures that come from the user's files pass termination::kError; the default code is for calls
// that break the routine's own rules.
[[noreturn]] void ngrwcv_stop(rt::text_ref errmes, const std::string& message,
                       std::int32_t code = termination::kInternalError) {
  model_stops::stop(kNgrwcvRoutine, errmes, message, code);
}
void ngrwcv_show(const std::string& line) { kx_output::kx_to_out_1('t', 0, line); }

// Pads to at least four digits, so 12 gives "0012". A number above 9999 would come out with five,
// which ngrwcv rules out before it names a header.
std::string ngrwcv_four_digits(std::int32_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d", n);
  return b;
}

// A text column of the model tables from a header of strings.
template <std::size_t N>
void read_column(std::int32_t un, std::string_view header, rt::farray<rt::ftext<N>, 1>& col, std::int32_t n,
                 rt::text_ref errmes) {
  // With no records the column may have no element 1, and col(1) below takes its address.
  if (n <= 0) return;
  rt::ftext<70> lname;
  getcvc(un, header, rt::text_array_view(col(1).data(), N, n), n, 1, n, static_cast<std::int32_t>(N), lname.ref(),
         errmes);
}
void read_column(std::int32_t un, std::string_view header, rt::farray<char, 1>& col, std::int32_t n,
                 rt::text_ref errmes) {
  if (n <= 0) return;
  rt::ftext<70> lname;
  getcvc(un, header, rt::text_array_view(&col(1), 1, n), n, 1, n, 1, lname.ref(), errmes);
}

// The flag fetched by kxefo is off only during the open. It is put back before ok is tested, so
// the failure path restores it too.
void open_new(std::int32_t un, std::string_view name, rt::text_ref errmes) {
  bool efo = false;
  kxefo(efo, errmes);
  kxsefo(false, errmes);
  bool ok = false;
  opflpn(un, name, "new", "header", ok, errmes);
  kxsefo(efo, errmes);
  if (!ok) ngrwcv_stop(errmes, "E-Unable to open UW file", termination::kError);
}

}  // namespace

void ngrwcv(char act, char cfhtp, std::int32_t cfhun, std::string_view cfhfil, std::int32_t ksint,
            std::int32_t kmstsl, bool& uwkop, bool usecsnud, rt::text_ref errmes) {
  kx_callinfo::scope ci(kNgrwcvRoutine);
  if (cfhtp != 'u' && cfhtp != 'U' && cfhtp != 'b') ngrwcv_stop(errmes, "E-Unexpected CFHTP: " + std::string(1, cfhtp));
  // In subinterval 1 kind 'b' means the SLC file, which is only read. The write branch below
  // deletes whatever is on cfhun, so this pair must stop here.
  if (act == 'w' && cfhtp == 'b' && ksint == 1) ngrwcv_stop(errmes, "E-Should not be called here");
  // Headers are named by four digits: a larger model cannot be held, and
  // writing some of it would leave a work file that reads back wrongly.
  if (numcs > kMaxWorkFileCoefficients)
    ngrwcv_stop(errmes, "E-More than 9999 coefficients: too many for the work files", termination::kError);

  const std::string fil(rt::trim(cfhfil));
  // The caller's unit serves 'u' and 'b'. Kind 'U' replaces it with a unit of its own and takes
  // its file name from getucxfilename, not from cfhfil.
  std::int32_t un = cfhun;
  if (cfhtp == 'U') {
    if (act != 'w')
      ngrwcv_stop(errmes, "E-Expect ACT=\"w\" when CFHTP=\"U\" but ACT=" + std::string(1, act));
    // The open says why a file cannot be made (a folder that may not be
    // written, a full disk): a run stopped by it is the user's to mend,
    // not a program defect.
    kxuni2("new", un, "UC567", errmes);
    rt::ftext<512> ucname;
    // The solution number goes before the subinterval here, the reverse of this routine's own
    // parameters: ksint 2 with kmstsl 3 is passed as (3, 2).
    ngbas1::getucxfilename(kmstsl, ksint, ucname.ref());
    bool ok = false;
    opflpn(un, rt::trim(ucname.view()), "new", "header", ok, errmes);
    if (!ok)
      ngrwcv_stop(errmes, "E-Error opening UC567 file: " + std::string(rt::trim(ucname.view())), termination::kError);
  }

  const bool writing = act == 'w';
  if (writing) {
    ngrwcv_show(cfhtp == 'u'   ? "\\\\n (Writing the Update Work file.)"
         : cfhtp == 'U' ? "\\\\n (Writing the UC5/6/7 file.)"
                        : "\\\\n (Writing the Interval Work file.)");
  } else if (act == 'r') {
    ngrwcv_show(cfhtp == 'u' ? "\\\\n (Reading the Update Work file.)" : "\\\\n (Reading the Interval Work file.)");
  } else {
    ngrwcv_stop(errmes, "E-Unexpected ACT");
  }
  const bool slc = !writing && cfhtp == 'b' && ksint == 1;
  // The unit number alone tells the SLC file of this run from that of an earlier one; the name in
  // cfhfil is not compared.
  const bool current_slc = slc && cfhun == ngslc1.slcun;
  if (current_slc) {
    // The current SLC file is open for writing, so it is closed and opened again as an old file
    // before anything is read from it.
    clnwhf(cfhun, "keep", errmes);
    bool ok = false;
    opflpn(cfhun, fil, "old", "header", ok, errmes);
    if (!ok) ngrwcv_stop(errmes, "E-Unable to re-open current SLC file", termination::kError);
    ngrwcv_show("\\\\n (Reading pre-sim values from the current SLC file.)");
  } else if (slc) {
    ngrwcv_show("\\\\n (Reading pre-sim values from the old SLC file.)");
  }

  {
    model_reads::echo_off quiet(errmes);
    if (writing && cfhtp == 'u') {
      open_new(cfhun, fil, errmes);
      uwkop = true;
    } else if (writing && cfhtp == 'b') {
      // The earlier Interval Work file is still on this unit and has to go before the same unit
      // can take the new one.
      clseq(cfhun, "delete", errmes);
      open_new(cfhun, fil, errmes);
    } else if (!writing) {
      // The unit is already open, perhaps standing where the last write ended, so reading starts
      // again from the beginning.
      kxrew(cfhun, errmes);
    }
    // CSCL must be read before the loop, which uses cscalc to pass over coefficients without a
    // header on the SLC file. The read records are taken only from the SLC file of an earlier run.
    if (current_slc) {
      read_column(cfhun, "CSCL", cscalc, numcs, errmes);
    } else if (slc) {
      read_column(cfhun, "RDTX", rdtxor, numrd, errmes);
      read_column(cfhun, "RDLN", rdlnm, numrd, errmes);
      read_column(cfhun, "CSCL", cscalc, numcs, errmes);
    }

    for (std::int32_t cs = 1; cs <= numcs; ++cs) {
      // With usecsnud set, a coefficient with csnud 'n' and csmpdm 1 is skipped for kind 'u' but
      // kept for kind 'b'.
      if (usecsnud && csnud(cs) != 'y' && !(cfhtp == 'b' && csmpdm(cs) > 0)) continue;
      if (slc && cscalc(cs) == 'n') continue;
      if (cfhtp == 'U' && csiufm(cs) != 'y') continue;
      if (csow(cs) || cspostsim(cs) == 'y') continue;
      const std::string header = ngrwcv_four_digits(cs);
      if (writing) {
        ngwcuvv(cfhtp == 'U' ? "uc" : "cs", cs, "har", un, header, csnam(cs).view(), false, false, errmes);
      } else {
        rt::farray<std::int32_t, 1> sets{7}, elts{7};
        sets.fill(0);
        elts.fill(0);
        // The set numbers of a coefficient lie consecutively in csstn from csstnp(cs). With two
        // indices and a start of 5, sets takes csstn(5) and csstn(6), and places 3 to 7 stay zero.
        for (std::int32_t j = 1; j <= std::min(csnind(cs), 7); ++j) sets(j) = csstn(csstnp(cs) + j - 1);
        rt::ftext<3> txoo;
        // cfhun and un are the same here, since kind 'U' has been refused for reading.
        ngrdpcu(cfhun, "h", header, "cs", cs, sets, elts, false, "nnnn", false, txoo.ref(), errmes);
      }
    }

    if (!writing && cfhtp == 'u') {
      // The Update Work file is used up by one reading, so uwkop is cleared even when debug option
      // 124 keeps the file on disk.
      clseq(cfhun, ngdebg::debg(124) != 0 ? "keep" : "delete", errmes);
      uwkop = false;
    }
    if (current_slc) {
      // The run goes on writing this file after the call, so it is opened again for writing and
      // moved past its last header; later headers then follow the existing ones.
      clseq(cfhun, "keep", errmes);
      bool ok = false;
      opflpn(cfhun, fil, "wro", "header", ok, errmes);
      if (!ok) ngrwcv_stop(errmes, "E-Unable to open current SLC file for repositioning", termination::kError);
      bool endok = false;
      endseq(cfhun, "header", endok, errmes);
      if (!endok) ngrwcv_stop(errmes, "E-Could not go to end of SLC file");
    }
    if (cfhtp == 'U') {
      // This unit was obtained here and not from the caller, so it is given back after the close.
      clnwhf(un, "keep", errmes);
      kxunit("end", un, errmes);
    }
  }
}

void ngdcuvalls(std::string_view csvctp, rt::text_ref errmes) {
  constexpr std::string_view kDump = "NGDCUVAllS";
  kx_callinfo::scope ci(kDump);
  if (csvctp != "cs" && csvctp != "uc" && csvctp != "vc")
    model_stops::stop(kDump, errmes, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::kInternalError);
  // For subinterval 2, solution 1 and step 3 the stem is "I2M1S3", and coefficient 1 gets
  // "I2M1S3C1".
  std::string stem = psimmod1::postsimjob
                         ? std::string("PSJ")
                         : "I" + std::to_string(ngrun1::ksinta) + "M" + std::to_string(ngrun1::kmstsl);
  stem += (cplog1.cpdoap ? "AP" : "S") + std::to_string(ngrun1::kstepa);
  const std::int32_t un = ngrun1::dumpcuvallstepsunit;
  if (csvctp == "vc") {
    // Variables of other status are passed over without renumbering, so the numbers in the header
    // names can have gaps.
    for (std::int32_t v = 1; v <= numvc; ++v)
      if (vcstat(v) == 'b' || vcstat(v) == 'c')
        ngwcuvv("vc", v, "har", un, stem + "V" + std::to_string(v), vcnam(v).view(), false, false, errmes);
  } else if (csvctp == "cs") {
    for (std::int32_t c = 1; c <= numcs; ++c) {
      // The two tests are not opposites: a cspostsim value that is neither 'y' nor 'n' is accepted
      // in either case.
      const bool part = psimmod1::postsimpass3 ? cspostsim(c) != 'n' : cspostsim(c) != 'y';
      if (cssmch(c) != 'n' && csisallocated(c) && part)
        ngwcuvv("cs", c, "har", un, stem + "C" + std::to_string(c), " ", false, false, errmes);
    }
  } else {
    for (std::int32_t c = 1; c <= numcs; ++c)
      if (cssmch(c) != 'n' && csiufm(c) == 'y')
        ngwcuvv("uc", c, "har", un, stem + "U" + std::to_string(c), " ", false, false, errmes);
  }
}
