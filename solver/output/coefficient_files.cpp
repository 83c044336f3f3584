/*
 * Writes coefficient values, with an optional descriptive top part, to one of several header files
 * chosen by acttp, while stssact selects which descriptive headers go with them. ngwacv picks the
 * unit, calls write_top, then loops over the coefficients, naming each with ngwacv_header and
 * long_name before ngwcuvv writes its values. The flags in psimmod1 decide which coefficients
 * belong to the current pass and whether the file is closed at its end. The state in ngslc1
 * carries over between calls: once slcop is cleared, later calls no longer treat the SLC file as
 * open.
 */
#include "solver/output/coefficient_files.h"

#include <algorithm>
#include <span>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/print/ngslc.h"
#include "solver/model/value_writers.h"
#include "solver/runctl/ioerr.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/psimmod1.h"

namespace {

namespace t = nbngcom1;
constexpr std::string_view kCoefficientFilesRoutine = "NGWACV";
constexpr std::int32_t kNameNotFormed = 5006;

// Being noreturn, this lets the checks below fall straight through to the code that relies on
// them.
[[noreturn]] void coefficient_files_stop(rt::text_ref errmes, std::string_view message, std::int32_t code) {
  model_stops::stop(kCoefficientFilesRoutine, errmes, message, code);
}

// An integer column of a table as an n x 1 header.
void coefficient_files_put_ints(std::int32_t un, std::string_view header, std::vector<std::int32_t> values,
                                std::string_view lname, rt::text_ref errmes) {
  const auto n = static_cast<std::int32_t>(values.size());
  putim(un, header, values, n, 1, n, 1, lname, errmes);
}
// Copies entries 1 to n of a 1-based column, converting each to 32 bits. When n is zero the result
// is empty.
template <class A>
std::vector<std::int32_t> first(const A& a, std::int32_t n) {
  std::vector<std::int32_t> v;
  for (std::int32_t k = 1; k <= n; ++k) v.push_back(static_cast<std::int32_t>(a(k)));
  return v;
}

// The first n strings of a text column, `len` characters each.
void coefficient_files_put_texts(std::int32_t un, std::string_view header, rt::text_array_view arr, std::int32_t n,
                                 std::int32_t len, std::string_view lname, rt::text_ref errmes) {
  // The array's full size is passed as its extent, separately from n, the number of strings to
  // write.
  putcv(un, header, arr, static_cast<std::int32_t>(arr.size()), 1, n, len, lname, errmes);
}
// A column of one-character flags as strings of length 1.
void put_flags(std::int32_t un, std::string_view header, rt::farray<char, 1>& flags, std::int32_t n,
               std::string_view lname, rt::text_ref errmes) {
  // The flags are viewed in place as strings of length 1, without a copy.
  coefficient_files_put_texts(un, header, rt::text_array_view(flags.data(), 1, flags.size()), n, 1, lname, errmes);
}

// The descriptive top part; `sets` the set and subset headers, `rest` the
// version, read and coefficient headers.
void write_top(std::int32_t un, bool sets, bool rest, std::int32_t ncsdo, rt::text_ref errmes) {
  if (rest) coefficient_files_put_ints(un, "VRNO", {6}, "SLC version number", errmes);
  if (sets) {
    const std::int32_t nst = t::numst, nss = t::numss;
    coefficient_files_put_ints(un, "SZUB", first(t::stszub, nst), "SZUB", errmes);
    coefficient_files_put_ints(un, "SSZ ", first(t::ssz, nst), "SSZ - set sizes", errmes);
    coefficient_files_put_ints(un, "SIST", first(t::stist, nst), "STIST - intertemporal set start positions", errmes);
    coefficient_files_put_texts(un, "STNM", t::stnam, nst, 12, "STNM - set names", errmes);
    put_flags(un, "STTP", t::sttp, nst, "STTP - set types: i (intertemporal) or n (non-intertemporal)", errmes);
    coefficient_files_put_texts(un, "STIM", t::stistm, nst, 6, "STISTM - intertemporal set element stems", errmes);
    put_flags(un, "ELST", t::stelst, nst, "STELST", errmes);
    coefficient_files_put_texts(un, "STLB", t::stlb, nst, 80, "STLB", errmes);
    coefficient_files_put_ints(un, "ELAD", first(t::stadd, nst), "ELAD", errmes);
    // Finds the last element position used by any set whose flag is 'k'. A set starting at 5 with
    // 3 elements reaches 5 + 3 - 1 = 7; other sets are ignored.
    std::int32_t nel = 0;
    for (std::int32_t s = 1; s <= nst; ++s)
      if (t::stelst(s) == 'k') nel = std::max(nel, t::stadd(s) + t::ssz(s) - 1);
    // Both name stores are written with the same count, so both must reach that far.
    if (nel > fvinc3::stel.size() || nel > fvinc3::longstel.size())
      coefficient_files_stop(errmes, "E-Element names beyond the element store", termination::prog_err_id);
    coefficient_files_put_texts(un, "STEL", fvinc3::stel, nel, 12, "STEL - short set element names", errmes);
    coefficient_files_put_texts(un, "LSTL", fvinc3::longstel, nel, 40, "LongSTEL - long set element names", errmes);
    // The next three headers are taken from tables used between setupssi4 and deallssi4, so keep
    // them inside this pair.
    fvinc6::setupssi4(errmes);
    coefficient_files_put_ints(un, "SSMP", first(fvinc6::ssmpi4, fvinc6::nssmpi4), "SSMAP", errmes);
    coefficient_files_put_ints(un, "SSIO", first(t::ssiosi4, nss), "SSIOS", errmes);
    // This column has one entry more than there are subsets, so one is written even when there are
    // none.
    coefficient_files_put_ints(un, "SSMS", first(t::ssmpsti4, nss + 1), "SSMPST", errmes);
    fvinc6::deallssi4();
    coefficient_files_put_ints(un, "SSLS", first(t::ssltsn, nss), "SSLTSN", errmes);
    coefficient_files_put_ints(un, "SSBS", first(t::ssbgsn, nss), "SSBGSN", errmes);
    put_flags(un, "STPS", t::stpostsim, nst, "STPOSTSIM", errmes);
    put_flags(un, "SSPS", t::sspostsim, nss, "SSPOSTSIM", errmes);
  }
  if (!rest) return;
  put_flags(un, "RDTX", t::rdtxor, t::numrd, "RDTXOR", errmes);
  coefficient_files_put_texts(un, "RDLN", t::rdlnm, t::numrd, 70, "RDLNM", errmes);
  coefficient_files_put_ints(un, "LCNH", {ncsdo}, "Last coefficient number which may be here", errmes);
  coefficient_files_put_texts(un, "CSNM", t::csnam, ncsdo, 12, "CSNAM", errmes);
  coefficient_files_put_ints(un, "CSNI", first(t::csnind, ncsdo), "CSNIND", errmes);
  // Joins the argument sets of all coefficients in coefficient order; the counts in CSNI tell
  // where each group ends. A start of 4 with 2 indices contributes csstn(4) and csstn(5), and a
  // coefficient without indices contributes nothing.
  std::vector<std::int32_t> argsets;
  for (std::int32_t c = 1; c <= ncsdo; ++c)
    for (std::int32_t k = 1; k <= t::csnind(c); ++k) argsets.push_back(t::csstn(t::csstnp(c) + k - 1));
  coefficient_files_put_ints(un, "CSSN", argsets, "CSSTN", errmes);
  coefficient_files_put_texts(un, "CSLB", t::cslb, ncsdo, 80, "CSLB", errmes);
  put_flags(un, "CSTP", t::cstp, ncsdo, "CSTP", errmes);
  coefficient_files_put_ints(un, "CSMD", first(t::csmpdm, ncsdo), "CSMPDM", errmes);
  coefficient_files_put_ints(un, "CSMC", first(t::csmpcd, ncsdo), "CSMPCD", errmes);
  put_flags(un, "CSPS", t::cspostsim, ncsdo, "CSPOSTSIM", errmes);
  put_flags(un, "IGPS", t::igpostsim, t::numig, "IGPOSTSIM", errmes);
  // Runs over every coefficient, even when ncsdo is smaller.
  put_flags(un, "CSCL", t::cscalc, t::numcs, "CSCALC", errmes);
}

// "[Updated] NAME label", "NAME [Postsim] label" or "NAME label", cut to 70.
std::string long_name(std::int32_t cs, bool updated_slc) {
  std::string front;
  if (updated_slc) {
    front = "[Updated] " + std::string(t::csnam(cs).view());
  } else if (t::cspostsim(cs) == 'y') {
    // Names are blank-padded to a fixed length, so the padding is cut before the tag is added. The
    // other two forms are trimmed when the label is joined on.
    front = std::string(t::csnam(cs).view().substr(0, rt::len_trim1(t::csnam(cs).view()))) + " [Postsim]";
  } else {
    front = std::string(t::csnam(cs).view());
  }
  std::string ln = std::string(rt::trim(front)) + " " + std::string(t::cslb(cs).view());
  if (ln.size() > 70) ln.resize(70);
  return ln;
}

}  // namespace

// Forms the four-character header for a coefficient number. Plain headers are all digits, whereas
// updated ones start with a character that is not a digit, so both sets of values can share one
// file.
std::string ngwacv_header(std::int32_t csno, bool updated_slc, rt::text_ref errmes) {
  if (updated_slc) {
    // The thousands choose the leading character and the remainder fills three digits: 42 gives
    // U042, 7005 gives A005 and 24010 gives T010. Numbers from 25000 up stop the run.
    const std::int32_t k = csno / 1000;
    char letter = 0;
    if (k >= 0 && k <= 6) {
      letter = static_cast<char>(85 + k);
    } else if (k >= 7 && k <= 23) {
      letter = static_cast<char>(58 + k);
    } else if (k == 24) {
      letter = 'T';  // 58 + 24 would give "R"
    } else {
      coefficient_files_stop(errmes, "E-Not enough headers", termination::prog_err_id);
    }
    return letter + rt::fmt_i(csno % 1000, 3, 3);
  }
  // Four digits can hold 0 to 9999, so anything else is refused before formatting.
  if (csno < 0 || csno > 9999) {
    errmes = "E-Internal write error";
    termination::fatal_stop(kCoefficientFilesRoutine, errmes.view(), termination::int_write_err_id, kNameNotFormed);
  }
  return rt::fmt_i(csno, 4, 4);
}

void ngwacv(std::string_view stssact, std::string_view acttp, std::int32_t udcun, std::string_view udcfil,
            std::int32_t avcun, std::int32_t kmstsl, std::int32_t numucs, bool echo1, bool fstpas, std::int32_t numcp,
            bool wrcvl, bool slcasc, rt::text_ref errmes) {
  kx_callinfo::scope ci(kCoefficientFilesRoutine);
  const std::string_view sa = rt::trim(stssact), act = rt::trim(acttp);
  if (sa != "all" && sa != "notstss" && sa != "juststss" && sa != "none")
    coefficient_files_stop(errmes, "E-Unexpected STSSACT:" + std::string(stssact), termination::prog_err_id);
  if (act != "slc" && act != "udctmp" && act != "udc" && act != "avc" && act != "top")
    coefficient_files_stop(errmes, "E-Unexpected ACTTP: " + std::string(acttp), termination::prog_err_id);
  // A temporary UDC file holds values alone, whatever stssact says.
  const bool top = sa != "none" && act != "udctmp";
  const bool slc_action = act == "slc" || act == "top";

  std::int32_t un = 0;
  if (act == "udctmp") {
    kxunit("new", un, errmes);
    rt::ftext<512> name;
    name = udcfil;
    kxomsf(name.ref(), ".udc", errmes);
    // The ending depends on kmstsl, so each value gets its own temporary file: 1 gives .uc5 and 2
    // gives .uc6.
    const std::string tmpname = std::string(name.trimmed()) + ".uc" + std::to_string(kmstsl + 4);
    bool ok = false;
    opflpn(un, tmpname, "new", "header", ok, errmes);
    if (!ok) coefficient_files_stop(errmes, "E-Could not open temporary UDC file", termination::kError);
    kx_output::kx_to_out_1('t', 0, R"(\\n (Writing Coefficient values to temporary UDC file.)\\n)");
  } else if (act == "udc") {
    un = udcun;
    if (echo1)
      kx_output::kx_to_out_1('t', 0, R"(\\n (Writing post-simulation values of all Coefficients to UDC file.)\\n)");
  } else if (act == "avc") {
    un = avcun;
  } else {
    // With no SLC file open, the call does nothing unless a CVL file is wanted, which then uses
    // the same unit number.
    if (!ngslc1.slcop) {
      if (!wrcvl) return;
      kxiefn(0, ngslc1.slcun, "CVL (Coefficient Values) file [for Tessary] is", errmes);
    }
    if (cplog1.cpdoac) return;
    un = ngslc1.slcun;
    if (echo1 && act == "slc") {
      if (!ngslc1.slcop)
        kx_output::kx_to_out_1('t', 0, R"(\\n (Writing the Coefficient Values (CVL) file.))");
      else if (sa == "juststss")
        kx_output::kx_to_out_1('t', 0, R"(\\n (Completing the Solution Coefficients (SLC) file.))");
      else
        kx_output::kx_to_out_1('t', 0, R"(\\n (Writing the Solution Coefficients (SLC) file.))");
    }
  }
  // Outside the slc action and without slcasc, the loop and the coefficient headers stop at
  // numucs.
  const std::int32_t ncsdo = slcasc || act == "slc" ? t::numcs : numucs;

  // The echo setting is saved and switched off while headers are written. From here on, each
  // return must call restore_echo first; the returns above leave the setting untouched.
  rt::ftext<5> echo;
  kxeha(echo.ref(), errmes);
  kxseha("off", errmes);
  const auto restore_echo = [&] { kxseha(echo.trimmed(), errmes); };

  // "all" writes both halves of the top part, "notstss" leaves out the sets and "juststss" writes
  // the sets alone.
  if (top) write_top(un, sa != "notstss", sa != "juststss", ncsdo, errmes);
  if (act == "top") return restore_echo();

  const bool pass1 = psimmod1::postsimpass1, pass3 = psimmod1::postsimpass3;
  // "juststss" carries values only in the third pass; in other passes it skips straight to the
  // closing steps.
  if (!(sa == "juststss" && !pass3)) {
    if (act == "avc" && pass1) return restore_echo();
    const bool updated_slc = pass1 && act == "slc";
    for (std::int32_t cs = 1; cs <= ncsdo; ++cs) {
      // The first two passes and temporary UDC files leave out postsim coefficients, while the
      // third pass takes those alone. Because this test comes first, a temporary file written in
      // the third pass still holds the ordinary ones. If neither test applies, both kinds are
      // written.
      if (fstpas || pass1 || act == "udctmp") {
        if (t::cspostsim(cs) == 'y') continue;
      } else if (pass3) {
        if (t::cspostsim(cs) == 'n') continue;
      }
      if (t::cscalc(cs) == 'n') continue;
      // A coefficient that counts as calculated must not have csow set; the two tables disagreeing
      // stops the run.
      if (t::csow(cs)) coefficient_files_stop(errmes, "E-CSCALC,CSOW mismatch", termination::prog_err_id);
      if (!t::csisallocated(cs)) continue;
      // The header uses the coefficient's own number, so skipped coefficients leave gaps in the
      // sequence.
      const std::string header = ngwacv_header(cs, updated_slc, errmes);
      // Integer coefficients keep integer form up to two indices; with three or more they are
      // written as reals.
      const bool writereal = !(t::cstp(cs) == 'i' && t::csnind(cs) <= 2);
      ngwcuvv("cs", cs, "har", un, header, long_name(cs, updated_slc), false, writereal, errmes);
    }
    restore_echo();
    // A temporary UDC file is complete after its values, in every pass.
    if (act == "udctmp") {
      clnwhf(un, "keep", errmes);
      kxunit("end", un, errmes);
      return;
    }
    // The CVL file is finished here, and the return bypasses the SLC and UDC closing steps below.
    if (!pass3 && wrcvl) {
      kxfnrp("cvl file", ngslc1.slcun, errmes);
      clnwhf(ngslc1.slcun, "keep", errmes);
      kxunit("end", ngslc1.slcun, errmes);
      return;
    }
  } else {
    restore_echo();
  }

  if (numcp == 0 && slc_action && un == ngslc1.slcun && ngslc1.slcop) {
    if (fstpas && !psimmod1::dopostsimpass1) ngslc1.kpslc = true;
    // The last pass closes the file: the third, or the first post-simulation pass when no third is
    // to follow. Until then it stays open for later calls.
    if (pass3 || (pass1 && !psimmod1::dopostsimpass3)) {
      if (ngslc2.delnewslc) {
        kx_output::kx_to_out_1('t', 0, "Closing and deleting new SLC file");
        clseq(ngslc1.slcun, "delete", errmes);
      } else {
        kxfnrp("SLC file", ngslc1.slcun, errmes);
        clnwhf(ngslc1.slcun, "keep", errmes);
        ngslc1.kpslc = true;
      }
      // Cleared after either kind of close, so that a later call does not write to the closed unit
      // as an SLC file.
      ngslc1.slcop = false;
    }
  }
  // The same last-pass rule applies to the UDC file, but without the numcp condition or the option
  // to delete.
  if (act == "udc" && ((pass1 && !psimmod1::dopostsimpass3) || pass3)) {
    kxfnrp("UDC file", udcun, errmes);
    clnwhf(udcun, "keep", errmes);
  }
}
