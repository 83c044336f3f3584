/*
 * Passes work between a master run and the servants that compute some of its multi-step solutions,
 * by way of files. For each solution flagged in mslave::state, ngwfsl copies the master's files
 * under the servant's names and writes three new ones: sets, top solution and job information. A
 * master file that is open is closed, copied and reopened on the same unit, so the master can
 * carry on with it. In the servant, ngwslo writes the answer: its solution columns and residual
 * ratios. The numbers come mostly from module state, which must be complete before either is
 * called, and a failed copy, open or Header Array close ends the run.
 */
#include "solver/output/servant_files.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/steps/ngpiv2lh2.h"
#include "solver/model/components/opptr.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc6.h"
#include "solver/model/fvinc_closure.h"
#include "solver/print/header_echo_off.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/print/sequential_items.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxjobs.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxsuf.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::string_view kServantFilesFill = sequential_items::kFill;

// Callers use a unit or a copied file straight after their check, relying on control not coming
// back from here.
[[noreturn]] void servant_files_stop(std::string_view routine, std::string_view message, std::int32_t code,
                                     rt::text_ref errmes) {
  model_stops::stop(routine, errmes, message, code);
}

// The span owns nothing and is valid only while the array stays allocated. Callers name T
// themselves, because it can't be deduced through the conversion from an array to a view.
template <class T>
std::span<T> servant_files_span_of(rt::farray_view<T, 1> a) {
  return {a.data(), static_cast<std::size_t>(a.size())};
}

std::string servant_files_trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// A copy the servant relies on. A failed copy would leave the servant to run
// on whatever an earlier subinterval left in its folder, so it stops the run
// naming both files.
void copy_file(std::string_view routine, std::string_view from, std::string_view to, rt::text_ref errmes) {
  // The copy reports into a buffer of its own, so an error already waiting in errmes is not taken
  // for a failed copy.
  rt::errmes_t local;
  int why = 0;
  kxcpfl(from, to, local.ref(), &why);
  if (!local.view().starts_with("E")) return;
  kx_output::kx_to_out_1('t', 0, " Could not copy file '" + servant_files_trimmed(from) + "'");
  kx_output::kx_to_out_1('t', 0, "   to '" + servant_files_trimmed(to) + "': " + kxjobs::system_reason(why) + ".");
  servant_files_stop(routine, "E-Could not copy file", termination::kError, errmes);
}

// A file of the master closed, copied into the servant's folder and opened
// again on its own unit; `how` is the form it is reopened in.
struct servant_files_reopen {
  // status and form are handed to opflpn; failure is the message of the stop if that open fails.
  std::string_view status;
  std::string_view form;
  std::string_view failure;
};
// The close has to come before the copy, so that everything written to the unit is in the file
// being copied. The unit number doesn't change, and the caller's variable for it stays good.
void copy_and_reopen(std::string_view routine, std::int32_t unit, std::string_view from, std::string_view to,
                     const servant_files_reopen& how, rt::text_ref errmes) {
  clseq(unit, "keep", errmes);
  copy_file(routine, from, to, errmes);
  bool ok = false;
  opflpn(unit, servant_files_trimmed(from), how.status, how.form, ok, errmes);
  if (!ok) servant_files_stop(routine, how.failure, termination::kError, errmes);
}

// The text is cut to the length kxsuf reports, which keeps padding out of file names built from
// it. A negative length counts as 0 and gives an empty suffix.
std::string suffix_of(std::string_view kind, rt::text_ref errmes) {
  rt::ftext<4> suf;
  std::int32_t lsuf = 0;
  kxsuf(kind, suf.ref(), lsuf, errmes);
  return std::string(suf.view().substr(0, static_cast<std::size_t>(std::max(lsuf, 0))));
}

// A new Header Array file on a unit of its own; `what` names it in the
// failure message.
std::int32_t open_new_header_file(std::string_view routine, std::string_view name, std::string_view desc,
                                  std::string_view failure, rt::text_ref errmes) {
  // The unit obtained here is given up again in close_new_header_file, so each open needs its
  // matching close.
  std::int32_t unit = 0;
  kxuni2("new", unit, desc, errmes);
  bool ok = false;
  opflpn(unit, servant_files_trimmed(name), "new", "header", ok, errmes);
  if (!ok) servant_files_stop(routine, failure, termination::kError, errmes);
  return unit;
}
// A file that could not be written whole (its folder full, say) stops the
// run with the close's error, which says why: never left for its reader
// to find short while its writer ends "without error".
void close_new_header_file(std::string_view routine, std::int32_t unit, rt::text_ref errmes) {
  // Whether an error was there already is noted before the close can add its own. Only an error
  // that is new stops the run here; an earlier one is left in errmes for the caller. The unit is
  // released before the check, so that happens on failure too.
  const bool carrying = errmes.starts_with('E');
  clnwhf(unit, "keep", errmes);
  kxunit("end", unit, errmes);
  if (!carrying && errmes.starts_with('E'))
    servant_files_stop(routine, std::string(rt::trim(errmes.view())), termination::kError, errmes);
}

// One integer column.
void put_column(std::int32_t unit, std::string_view header, std::span<std::int32_t> values, std::string_view lname,
                rt::text_ref errmes) {
  // The whole span becomes one column: the three NZBG values are written as 3 rows by 1 column.
  const auto n = static_cast<std::int32_t>(values.size());
  putim(unit, header, values, n, 1, n, 1, lname, errmes);
}
void put_flag(std::int32_t unit, std::string_view header, bool flag, std::string_view lname, rt::text_ref errmes) {
  std::array<std::int32_t, 1> v{flag ? 1 : 0};
  put_column(unit, header, v, lname, errmes);
}

// Columns 1 .. nsubto + 1 of multi-step solution `kmstsl` (the cumulative
// solution, then each subtotal), `nrow` rows of each, as one real header.
// Solution 1 of a master lies in the cumulative-solution array; the others,
// and a servant's own, in the multi-step solutions (wherever they are kept).
void put_solution(std::int32_t unit, std::string_view header, bool from_cumcol, std::int32_t kmstsl, std::int32_t nrow,
                  std::string_view lname, rt::text_ref errmes) {
  namespace f5 = fvinc5;
  // With two subtotals this is 3 columns: the cumulative solution and one for each subtotal.
  const std::int32_t ncol = f5::nsubto + 1;
  if (from_cumcol) {
    auto& c = f5::cumcol;
    // cumcol may have more rows than are wanted, so its real extents are passed as well as the
    // nrow by ncol part to be written, starting at row 1, column 1.
    putrs(unit, header, {c.data(), static_cast<std::size_t>(c.size())}, static_cast<std::int32_t>(c.extent(1)),
          static_cast<std::int32_t>(c.extent(2)), 1, 1, nrow, ncol, lname, errmes);
    return;
  }
  // Each read is given room for `rows` values, so the work array has to cover tbcol even when
  // fewer rows are written. With tbcol 10 and nrow 6, columns of 10 are held and the first 6 rows
  // written. The 1 keeps the array from being empty.
  const std::int32_t rows = std::max({f5::tbcol, nrow, 1});
  rt::farray<float, 2> work(rows, ncol);
  // Anything a read doesn't fill goes out as zero and not as leftover memory.
  work.fill(0.0F);
  for (std::int32_t s = 1; s <= ncol; ++s) f5::readpartmstsol(s, kmstsl, rows, &work(1, s), errmes);
  putrs(unit, header, {work.data(), static_cast<std::size_t>(work.size())}, rows, ncol, 1, 1, nrow, ncol, lname,
        errmes);
}

void write_set_file(std::int32_t k, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGWFSL";
  namespace t = nbngcom1;
  // k counts solutions from 1, while the arrays in mslave::state count from 0.
  const std::int32_t unit = open_new_header_file(kRname, mslave::state.slavesetinfofile[k - 1].view(), "SLVSET",
                                                 "E-Unable to open Slave Set file", errmes);
  putiv(unit, "SSZ ", servant_files_span_of<std::int32_t>(t::ssz), static_cast<std::int32_t>(t::ssz.size()), 1,
        t::numst, 1, "SSZ - set sizes", errmes);
  putiv(unit, "ELAD", servant_files_span_of<std::int32_t>(t::stadd), static_cast<std::int32_t>(t::stadd.size()), 1,
        t::numst, 1, "ELAD", errmes);
  putcv(unit, "STEL", fvinc3::stel, static_cast<std::int32_t>(fvinc3::stel.size()), 1, fvinc1::tpstel, 12, "STEL",
        errmes);
  // The next three headers are written from the i4 arrays, so they must stay between this call and
  // deallssi4.
  fvinc6::setupssi4(errmes);
  putiv(unit, "SSMP", servant_files_span_of<std::int32_t>(fvinc6::ssmpi4),
        static_cast<std::int32_t>(fvinc6::ssmpi4.size()), 1, fvinc6::nssmpi4, 1, "SSMAP", errmes);
  putiv(unit, "SSIO", servant_files_span_of<std::int32_t>(t::ssiosi4), static_cast<std::int32_t>(t::ssiosi4.size()), 1,
        t::numss, 1, "SSIOS", errmes);
  // One entry more than SSIO: with numss 4, SSIO has 4 values and SSMS has 5.
  putiv(unit, "SSMS", servant_files_span_of<std::int32_t>(t::ssmpsti4), static_cast<std::int32_t>(t::ssmpsti4.size()),
        1, t::numss + 1, 1, "SSMPST", errmes);
  fvinc6::deallssi4();
  const auto nrd = static_cast<std::int32_t>(t::rdtxor.size());
  // rdtxor is viewed as nrd strings of length 1, because putcv writes strings.
  putcv(unit, "RDTX", rt::text_array_view(t::rdtxor.data(), 1, nrd), nrd, 1, t::numrd, 1, "RDTXOR", errmes);
  putcv(unit, "RDLN", t::rdlnm, static_cast<std::int32_t>(t::rdlnm.size()), 1, t::numrd, 70, "RDLNM", errmes);
  close_new_header_file(kRname, unit, errmes);
}

void write_top_solution_file(std::int32_t k, std::int32_t swkun, float uma28, bool cpdoac, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGWFSL";
  namespace f1 = fvinc1;
  namespace f5 = fvinc5;
  // The same record limit is passed to each wr1r1b call below.
  std::int32_t mmrlr = 0;
  kxbnf1("mmrlr", mmrlr, errmes);
  std::int32_t unit = 0;
  kxuni2("new", unit, "SLVTOP", errmes);
  bool ok = false;
  opflpn(unit, servant_files_trimmed(mslave::state.slaveswkfile[k - 1].view()), "new", "unformatted", ok, errmes);
  if (!ok) servant_files_stop(kRname, "E-Unable to open Slave Top-Solution file", termination::kError, errmes);
  const std::int32_t nvar = f1::numcvc;
  {
    // Lives to the end of this block, so it covers the three component lists and nothing after
    // them.
    model_reads::echo_off quiet(errmes);
    wrptr(unit, "OREX", "4b", "Exogenous components", nvar, nvar, f1::excmp, f5::texlst, f5::mmlist, f5::exlst,
          errmes);
    wrptr(unit, "ORND", "4b", "Endogenous components", nvar, nvar, f1::endcmp, f5::tndlst, f5::mmlist, f5::endlst,
          errmes);
    wrptr(unit, "SHCK", "4b", "Shocked components", nvar, nvar, f1::shcomp, f5::tshlst, f5::mmlist, f5::shlst,
          errmes);
  }
  // The shocks as the master's shock work file holds them: in the accurate
  // run of a complementarity simulation those of that run.
  kxrew(swkun, errmes);
  rt::ftext<4> tempch, tfilpb;
  // In the accurate run (cpdoac) the shocks are looked up under SHCI, otherwise under SHOC.
  posfil(swkun, cpdoac ? "SHCI" : "SHOC", tempch.ref(), errmes);
  rt::farray<float, 1> work(std::max(f5::mmshk, 1));
  std::int32_t n1 = 0;
  r1r1bd(swkun, f5::mmshk, "MMSHK", servant_files_span_of<float>(work), 1, n1, kServantFilesFill, tfilpb.ref(), errmes);
  // The count read must equal the number of shocked components. If tshock is 7 and the record
  // holds 6 values, the run stops, since the servant would otherwise pair shocks with the wrong
  // components.
  if (n1 != f5::tshock) servant_files_stop(kRname, "E-N1/TSHOCK problem", termination::kInternalError, errmes);
  // Written under SHOC even when the values were read from SHCI, so a reader of SHOC gets the
  // shocks of the current run.
  sequential_items::write_name_record(kRname, unit, "SHOC", errmes);
  wr1r1b(unit, f5::mmshk, servant_files_span_of<float>(work), 1, n1, mmrlr, kServantFilesFill, errmes);
  // The accurate run stores the same values a second time, under the name they had in the work
  // file.
  if (cpdoac) {
    sequential_items::write_name_record(kRname, unit, "SHCI", errmes);
    wr1r1b(unit, f5::mmshk, servant_files_span_of<float>(work), 1, n1, mmrlr, kServantFilesFill, errmes);
  }
  work.deallocate();
  sequential_items::write_name_record(kRname, unit, "UVAL", errmes);
  // wr1r1b takes an array, hence the single element.
  std::array<float, 1> u{uma28};
  wr1r1b(unit, 1, u, 1, 1, mmrlr, kServantFilesFill, errmes);
  clnw4bh4(unit, "keep", false, errmes);
  kxunit("end", unit, errmes);
}

// What one servant job needs beyond module state. ngwfsl fills it by position, so the order of
// members must match the order there: swapping two doubles such as silen and sitot would still
// compile. cmffil only refers to the caller's text, which must outlive the job.
struct job {
  std::string_view cmffil;
  std::int32_t ksint, ksinta;
  double sidone, silen, sitot;
  bool use48, rupiv;
  std::int32_t lhsnz1, mmnz, mmnz1, mmnz2;
  bool cpdoac, dopostsimpass1;
};

void write_job_file(std::int32_t k, const job& j, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGWFSL";
  const std::int32_t unit = open_new_header_file(kRname, mslave::state.slavejobinfofile[k - 1].view(), "SLVJOB",
                                                 "E-Unable to open Slave Job Info file", errmes);
  rt::farray<rt::ftext<512>, 1> cmf(1);
  cmf(1) = j.cmffil;  // blank-padded or cut to 512
  putcv(unit, "MCMF", cmf, 1, 1, 1, 512, "Master Command file name", errmes);
  // LHSNZ1 is passed on only when use48 and rupiv both hold. With lhsnz1 500, use48 true and rupiv
  // false, the file gets 0.
  std::array<std::int32_t, 1> lnz1{j.use48 && j.rupiv ? j.lhsnz1 : 0};
  put_column(unit, "LNZ1", lnz1, "LHSNZ1", errmes);
  std::array<std::int32_t, 3> nzbg{j.mmnz, j.mmnz1, j.mmnz2};
  put_column(unit, "NZBG", nzbg, "LHSNZ1", errmes);
  put_flag(unit, "US48", j.use48, "USE48 - true if value is 1, false if value is 0", errmes);
  std::array<std::int32_t, 2> ksnt{j.ksint, j.ksinta};
  put_column(unit, "KSNT", ksnt, "KSINT", errmes);
  // Kept as doubles all the way to the file, as single precision would lose digits of the
  // subinterval's position and length.
  std::array<double, 3> sidn{j.sidone, j.silen, j.sitot};
  const std::array<std::int64_t, 1> dims{3}, start{1}, count{3};
  putv3dv(unit, "SIDN", 1, dims, 3, sidn, start, count, "SIDONE, SILEN, SITOT (double)", false, errmes);
  put_flag(unit, "CPDA", j.cpdoac, "CPDOAC - true if value is 1, false if value is 0", errmes);
  put_flag(unit, "PSP1", j.dopostsimpass1, "DoPostsimPass1 - true if value is 1, false if value is 0", errmes);
  // Solution 1 comes from the cumulative-solution array and 2 and 3 from the stored multi-step
  // solutions. The servant therefore starts from the first-step results of its own solution.
  put_solution(unit, "MSTS", k == 1, k, fvinc1::totrow, "Endogenous results from first step (inc subtotals)",
               errmes);
  put_flag(unit, "P2L2", ngpiv2lh2.piv2lh2valid, "PIV2LH2Valid - true if value is 1, false if value is 0", errmes);
  close_new_header_file(kRname, unit, errmes);
}

}  // namespace

// Makes one full set of files for each flagged solution. The master's units must be open on entry
// as their flags say, and they are open again on return. The job values are shared by all
// servants; only the file names and the MSTS columns depend on k.
void ngwfsl(std::string_view caller, std::string_view cmffil, std::int32_t swkun, std::int32_t sbtun, bool sbtop,
            bool slcop, std::int32_t slcun, std::string_view slcfil, bool iwkop, std::int32_t iwkun, bool ensop,
            std::int32_t ensun, bool pnsop, std::int32_t pnsun, std::int32_t pwkun, std::int32_t axsun,
            std::int32_t axtun, std::int32_t ksint, std::int32_t ksinta, double sidone, double silen, double sitot,
            float uma28, bool use48, bool rupiv, std::int32_t lhsnz1, std::int32_t mmnz, std::int32_t mmnz1,
            std::int32_t mmnz2, bool cpdoac, bool dopostsimpass1, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGWFSL";
  kx_callinfo::scope ci(kRname);
  const auto& ms = mslave::state;
  bool efo = false;
  // The setting is saved here, switched off while the files are made and put back after the loop,
  // so a return added in between would have to restore it too.
  kxefo(efo, errmes);
  kxsefo(false, errmes);
  const job j{cmffil, ksint, ksinta, sidone, silen, sitot, use48, rupiv, lhsnz1, mmnz, mmnz1, mmnz2, cpdoac,
              dopostsimpass1};
  // With flags false, true, true, solutions 2 and 3 get their files and solution 1 is skipped.
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (!ms.dokmstslbyslave[static_cast<std::size_t>(k - 1)]) continue;
    const std::size_t i = static_cast<std::size_t>(k - 1);

    // The SLC file: the master goes on appending to it after the copy.
    if (!slcop) servant_files_stop(kRname, "E-Expect SLCOP to be true", termination::kInternalError, errmes);
    // Done by hand and not through copy_and_reopen because the reopened file must also be moved to
    // its end.
    clseq(slcun, "keep", errmes);
    copy_file(kRname, slcfil, ms.slaveslcinfofile[i].view(), errmes);
    bool ok = false;
    opflpn(slcun, servant_files_trimmed(slcfil), "wro", "header", ok, errmes);
    if (!ok) servant_files_stop(kRname, "E-Could not reopen SLC file", termination::kError, errmes);
    // Without this step the master's next write would not follow the headers already in the file.
    bool endok = false;
    endseq(slcun, "header", endok, errmes);
    if (!endok) servant_files_stop(kRname, "E-Could not go to end of SLC file", termination::kInternalError, errmes);

    write_set_file(k, errmes);
    write_top_solution_file(k, swkun, uma28, cpdoac, errmes);

    copy_file(kRname, kxbas1_variables::state.cmdfil.view(), ms.slavecmffile[i].view(), errmes);

    // The auxiliary files, under the suffixes of the program's kind.
    std::string xs, xt;
    // The caller picks the pair of suffixes, and any value other than "ng" or "fv" is an internal
    // error.
    if (caller == "ng") {
      xs = suffix_of("axs", errmes), xt = suffix_of("axt", errmes);
    } else if (caller == "fv") {
      xs = suffix_of("fvs", errmes), xt = suffix_of("fvt", errmes);
    } else {
      servant_files_stop(kRname, "E-Unexpected CALLER:" + std::string(caller), termination::kInternalError, errmes);
    }
    // The suffix is added to both names because axsfil and slavexsfile are stored without it. The
    // AXT/FVT pair is handled the same way, but that one is a Header Array file and is reopened as
    // "header".
    copy_and_reopen(kRname, axsun, servant_files_trimmed(ngbas1::axsfil.view()) + xs,
                    servant_files_trimmed(ms.slavexsfile[i].view()) + xs,
                    {"old", "unformatted", "E-Could not reopen AXS/FVS file"}, errmes);
    copy_and_reopen(kRname, axtun, servant_files_trimmed(ngbas1::axtfil.view()) + xt,
                    servant_files_trimmed(ms.slavextfile[i].view()) + xt,
                    {"old", "header", "E-Could not reopen AXT/FVT file"}, errmes);

    write_job_file(k, j, errmes);

    if (sbtop) {
      rt::ftext<512> sbtfil;
      // The SBT name is not stored: it is made from the shock work file's name by changing the swk
      // suffix to the sbt one.
      kxchsf(ngbas1::swkfil.trimmed(), suffix_of("swk", errmes), suffix_of("sbt", errmes), sbtfil.ref(), errmes);
      copy_and_reopen(kRname, sbtun, sbtfil.view(), ms.slavesbtfile[i].view(),
                      {"old", "unformatted", "E-Could not reopen SBT file"}, errmes);
    }
    // Copied for every servant, whereas the IWK, ENS and PNS files that follow are copied only if
    // the master has them open; closing a unit that was never opened is avoided that way.
    copy_and_reopen(kRname, pwkun, ngbas1::pwkfil.view(), ms.slavepwkfile[i].view(),
                    {"wro", "unformatted", "E-Could not reopen PWK file"}, errmes);
    if (iwkop)
      copy_and_reopen(kRname, iwkun, ngbas1::iwkfil.view(), ms.slaveiwkfile[i].view(),
                      {"wro", "header", "E-Could not reopen IWK file"}, errmes);
    if (ensop)
      copy_and_reopen(kRname, ensun, ngbas1::ensfil.view(), ms.slaveensfile[i].view(),
                      {"wro", "unformatted", "E-Could not reopen ENS file"}, errmes);
    if (pnsop)
      copy_and_reopen(kRname, pnsun, ngbas1::pnsfil.view(), ms.slavepnsfile[i].view(),
                      {"wro", "unformatted", "E-Could not reopen PNS file"}, errmes);
  }
  kxsefo(efo, errmes);
}

// The servant's side of the exchange, writing the solution whose number is in thisslavekmstsl.
void ngwslo(rt::text_ref errmes) {
  static constexpr char kRname[] = "NGWSLO";
  kx_callinfo::scope ci(kRname);
  const std::int32_t unit = open_new_header_file(kRname, mslave::state.thisslaveoutputfile.view(), "SLVOUT",
                                                 "E-Unable to open Slave Output file", errmes);
  // The flag is false even for solution 1, because a servant keeps its own results among the
  // multi-step solutions. tbcol rows are written here, unlike the totrow rows of MSTS in the job
  // file.
  put_solution(unit, "MSTS", false, mslave::state.thisslavekmstsl, fvinc5::tbcol, "MSTSOL results from servant",
               errmes);
  // A reader relies on this order: ratio 1, then 2, then 3.
  std::array<float, 3> mxrr{ngbas1::maxresidrat1wholesim, ngbas1::maxresidrat2wholesim,
                            ngbas1::maxresidrat3wholesim};
  putrv(unit, "MXRR", mxrr, 3, 1, 3, 1, "MaxResidRatxWholeSim results (x=1,2,3) from servant", errmes);
  // A failed write stops the servant here, so a short file isn't left behind by a run that seems
  // to have succeeded.
  close_new_header_file(kRname, unit, errmes);
}
