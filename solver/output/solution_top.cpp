/*
 * Writes the top part of a simulation's Solution file: variable table, model and verbal
 * description, component counts and lists, shocks, then the sets. ngssim drives it all, first
 * building the counts and retained lists in an ngssim_lists object, then passing that object to
 * the writers. Most data comes from shared state in namespaces such as nbngcom1, fvinc1 and
 * fvinc5, so the shock array and the counts must hold the right values before a writer runs. Each
 * writer handles two layouts, Header Array ("ha") and sequential ("4b"), chosen once per call.
 * Errors travel in errmes, where a leading 'E' ends the run.
 */
#include "solver/output/solution_top.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/text_array.h"
#include "solver/base/unit_io.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_writes.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/model/components/opptr.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc1_solution_top.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/fvinc6.h"
#include "solver/model/fvinc_closure.h"
#include "solver/print/header_echo_off.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngmemwf.h"
#include "solver/closure/verbal_description.h"
#include "solver/output/analyse_closure.h"
#include "solver/output/retained_lists.h"
#include "solver/print/rmodel.h"
#include "solver/print/sequential_items.h"
#include "solver/model/set_headers.h"
#include "solver/model/subset_headers.h"
#include "solver/print/variable_headers.h"
#include "solver/model/variable_tables.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog1.h"
#include "solver/sim/cpch1.h"
#include "solver/runstate/cplog2.h"
#include "solver/runstate/cplog4.h"
#include "solver/sim/cpin1.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/sim/ngsubt1.h"

namespace {

constexpr char kSolutionTopName[] = "NGSSIM";
// These four blanks lead every record built by fill_record, and the same fill is passed to the
// array writers and to the shock reader.
constexpr char kSolutionTopFill[] = "    ";
namespace t = nbngcom1;
namespace f1 = fvinc1;
namespace f5 = fvinc5;

// Does not return, so callers test a bound and then index straight away with no fallback branch.
// The caller's name is a parameter because ngbvc1 stops under its own name, not under NGSSIM.
[[noreturn]] void solution_top_stop(std::string_view caller, const std::string& message, std::int32_t code,
                       rt::text_ref errmes) {
  sequential_items::stop(caller, message, code, errmes);
}

// A message a called service left: the run stops with it.
void check(rt::text_ref errmes) {
  // Only a leading 'E' counts as fatal. An empty message or one starting with another letter is
  // left in errmes and the run goes on.
  if (!errmes.view().empty() && errmes.view().front() == 'E')
    solution_top_stop(kSolutionTopName, std::string(errmes.view()), termination::kError, errmes);
}

// The span shares the array's storage and copies nothing. What a callee writes through it lands in
// the array, which is how read_shocks_back fills fvinc5::shock, and it must not outlive that
// array.
std::span<std::int32_t> ints(rt::farray_view<std::int32_t, 1> a) {
  return {a.data(), static_cast<std::size_t>(a.size())};
}
std::span<float> reals(rt::farray_view<float, 1> a) { return {a.data(), static_cast<std::size_t>(a.size())}; }

// One record of the sequential form: the fill, then `bytes`.
void fill_record(std::int32_t unit, std::string_view bytes, rt::text_ref errmes) {
  // Fill and data are joined first so that they go out as one record, not two.
  std::string rec(kSolutionTopFill);
  rec += bytes;
  if (auto st = rt::write_record(unit, rt::as_record_bytes(std::string_view(rec))); !st.ok())
    termination::error_stop(kSolutionTopName, errmes.view(), termination::write_err_id, st.code, unit);
}

// Start of each variable's entries in a vector holding `count`(i) entries
// per variable in turn; 0 for a variable without entries.
rt::farray<std::int32_t, 1> start_positions(std::int32_t n, rt::farray_view<std::int32_t, 1> count) {
  // At least one entry is allocated, so the result has storage to point at even when n is 0.
  rt::farray<std::int32_t, 1> start(std::max(n, 1));
  std::int32_t p = 1;
  for (std::int32_t i = 1; i <= n; ++i) {
    start(i) = 0;
    // Positions count from 1, which leaves 0 free to mean "no entries". Counts of 2, 0, 3 give
    // starts of 1, 0, 3: the empty variable does not move p, so the third begins right after the
    // first one's two entries.
    if (count(i) <= 0) continue;
    start(i) = p;
    p += count(i);
  }
  return start;
}

// The shock values as the shock work file holds them: after its name record
// "SHOC".
void read_shocks_back(rt::text_ref errmes) {
  // Overwrites both fvinc5::shock and fvinc5::tshock. A caller that still needs the values held
  // there must copy them first, as ngssim does with pass_shares.
  const std::int32_t swkun = ngun1.swkun;
  if (auto st = rt::rewind_unit(swkun); !st.ok()) {
    termination::error_stop(kSolutionTopName, errmes.view(), termination::read_err_id, st.code, swkun);
    return;
  }
  rt::ftext<4> tempch, tfilpb;
  // The unit was rewound so that this search for the name record starts at the beginning of the
  // file, wherever earlier reading or writing left it.
  posfil(swkun, "SHOC", tempch.ref(), errmes);
  check(errmes);
  std::int32_t n = 0;
  r1r1bd(swkun, f5::mmshk, "MMSHK", reals(f5::shock), 1, n, kSolutionTopFill, tfilpb.ref(), errmes);
  check(errmes);
  f5::tshock = n;
}

// The Solution file's counts over the condensed and backsolved variables
// from the run's counts over the condensed ones.
void make_counts(ngssim_lists& l, rt::text_ref errmes) {
  const std::int32_t nb = std::max(f1::numbvc, 1);
  l.bexcmp.allocate(nb), l.bndcmp.allocate(nb), l.bshcmp.allocate(nb);
  // Two counters run side by side: kbvc numbers condensed and backsolved variables together, kcvc
  // the condensed ones alone. With statuses c, o, b, c, the last variable has kbvc 3 but kcvc 2,
  // so entry 3 of the new counts comes from entry 2 of the run's counts.
  std::int32_t kcvc = 0, kbvc = 0;
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    const char s = t::vcstat(v);
    // Only lower-case 'c' and 'b' are counted. A variable with status 'B' is skipped here, in line
    // with the variable table, which reports it as substituted out.
    if (s != 'c' && s != 'b') continue;
    // The limit is tested before the index is used, so a status table that disagrees with numbvc
    // stops the run instead of writing past the arrays.
    if (++kbvc > f1::numbvc)
      solution_top_stop(kSolutionTopName, "E-KBVC/NUMBVC problem", termination::prog_err_id, errmes);
    if (s == 'c') {
      if (++kcvc > f1::numcvc)
        solution_top_stop(kSolutionTopName, "E-KCVC/NUMCVC problem", termination::prog_err_id, errmes);
      l.bexcmp(kbvc) = f1::excmp(kcvc), l.bndcmp(kbvc) = f1::endcmp(kcvc), l.bshcmp(kbvc) = f1::shcomp(kcvc);
    } else {
      // All components of a backsolved variable count as endogenous, with none exogenous and none
      // shocked.
      l.bexcmp(kbvc) = 0, l.bndcmp(kbvc) = f1::bvcncp(kbvc), l.bshcmp(kbvc) = 0;
    }
  }
  // The tests inside the loop catch too many variables; these two catch too few, which would leave
  // the tail of the counts unset.
  if (kcvc != f1::numcvc)
    solution_top_stop(kSolutionTopName, "E-KCVC/NUMCVC problem", termination::prog_err_id, errmes);
  if (kbvc != f1::numbvc)
    solution_top_stop(kSolutionTopName, "E-KBVC/NUMBVC problem", termination::prog_err_id, errmes);
}

// The variable table of all the model's variables (VCNM to VPQ0).
void write_variable_table(std::int32_t un, bool seq, const sequential_items::record_lengths& rl,
                          rt::text_ref errmes) {
  const std::int32_t n = t::numvc;
  using sequential_items::put_ints;
  using sequential_items::put_texts;
  put_texts(kSolutionTopName, un, seq, rl, "VCNM", t::vcnam, t::vcnam.size(), n, 15,
            "VCNAM(NUMVC) - names of all the variables", errmes);
  put_ints(kSolutionTopName, un, seq, rl, "VCNI", ints(t::vcnind), t::vcnind.size(), n,
           "VCNIND(NUMVC) - how many arguments each variable has", errmes);
  put_ints(kSolutionTopName, un, seq, rl, "VCSP", ints(t::vcstnp), t::vcstnp.size(), n,
           "VCSTNP(NUMVC) - pointers into VCSTN array for each variable", errmes);
  // The number of set entries in use is the sum of the argument counts, which can be smaller than
  // the array. Counts of 2, 0, 1 write three entries. The sum is checked against the array size
  // before anything is written from it.
  std::int32_t nvcstn = 0;
  for (std::int32_t v = 1; v <= n; ++v) nvcstn += t::vcnind(v);
  if (nvcstn > t::vcstn.size())
    solution_top_stop(kSolutionTopName, "E-DVCSTN < NVCSTN", termination::prog_err_id, errmes);
  put_ints(kSolutionTopName, un, seq, rl, "VCSN", ints(t::vcstn), t::vcstn.size(), nvcstn,
           "VCSTN(NVCSTN) - set numbers arguments range over var1,var2 etc", errmes);
  // A variable substituted out but placed in the results ("B") is, to the
  // readers, one substituted out.
  rt::farray<char, 1> status(std::max(n, 1));
  // The change is made in a copy, so vcstat keeps its 'B' for later code in the run.
  for (std::int32_t v = 1; v <= n; ++v) status(v) = t::vcstat(v) == 'B' ? 's' : t::vcstat(v);
  put_texts(kSolutionTopName, un, seq, rl, "VCS0", rt::text_array_view(status.data(), 1, status.size()), status.size(),
            n, 1, "VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out", errmes);
  put_texts(kSolutionTopName, un, seq, rl, "VCT0", rt::text_array_view(t::vctp.data(), 1, t::vctp.size()),
            t::vctp.size(), n, 1, "VCTP(NUMVC) p=%-change, c=change", errmes);
  put_texts(kSolutionTopName, un, seq, rl, "VCL0", t::vclb, t::vclb.size(), n, 80,
            "VCLB(NUMVC) - Labelling information for variables", errmes);
  put_texts(kSolutionTopName, un, seq, rl, "VPQ0", rt::text_array_view(t::vcvpqtype.data(), 1, t::vcvpqtype.size()),
            t::vcvpqtype.size(), n, 1, "VPQType(NUMVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified",
            errmes);
}

// Needs the lists complete: the three component counts from make_counts, and the cumulative
// pointer, list and total from the retained-lists step. The order of the writes is the order of
// the data in the file.
void solution_top_write_top(ngssim_lists& l, bool seq, const sequential_items::record_lengths& rl, std::string_view ssl,
               rt::text_ref errmes) {
  const std::int32_t un = ngun1.slnun;
  const std::string wt = seq ? "4b" : "ha";
  const std::int32_t nb = f1::numbvc;
  write_variable_table(un, seq, rl, errmes);
  wmodel(un, wt, f1::model.view(), f1::vers, f1::modid.view(), errmes);
  check(errmes);

  auto& vd = verbal_description::state;
  if (vd.numdes > vd.desc.size())
    solution_top_stop(kSolutionTopName, "E-NUMDES problem", termination::prog_err_id, errmes);
  if (!seq) {
    putcv(un, "VDSC", vd.desc, vd.desc.size(), 1, vd.numdes, verbal_description::kLineLength,
          "Verbal description of this simulation", errmes);
  } else {
    sequential_items::write_name_record(kSolutionTopName, un, "VDSC", errmes);
    wr1c1b(un, vd.desc.size(), vd.desc, 1, vd.numdes, ngpf1.mmc, kSolutionTopFill, errmes);
  }
  check(errmes);

  wrvars(un, wt, "b", f1::bvcnam.size(), nb, f1::bvcnam, f1::bvcncp, errmes);
  check(errmes);
  wrptr(un, "OREX", wt, "Exogenous components (condensed+backsolved)", nb, l.bexcmp.size(), l.bexcmp, f5::texlst,
        f5::mmlist, f5::exlst, errmes);
  check(errmes);
  wrptr(un, "ORND", wt, "Endogenous components (condensed+backsolved)", nb, l.bndcmp.size(), l.bndcmp, f5::tndlst,
        f5::mmlist, f5::endlst, errmes);
  check(errmes);

  // The single value sits in a one-element array because putrv takes an array; the sequential
  // branch writes the raw bytes of the same array.
  float u[1] = {ngpf1.uma28};
  if (!seq) {
    putrv(un, "UVAL", u, 1, 1, 1, 1, "Value of threshold U parameter", errmes);
  } else {
    sequential_items::write_name_record(kSolutionTopName, un, "UVAL", errmes);
    fill_record(un, std::string_view(reinterpret_cast<const char*>(u), sizeof u), errmes);
  }
  check(errmes);

  wrptr(un, "SHCK", wt, "Shocked components (condensed+backsolved)", nb, l.bshcmp.size(), l.bshcmp, f5::tshlst,
        f5::mmlist, f5::shlst, errmes);
  check(errmes);
  // tshock is used below as the number of shock values to write, so it must lie between 0 and the
  // size of the shock array.
  if (f5::tshock < 0 || f5::tshock > f5::shock.size())
    solution_top_stop(kSolutionTopName, "E-TSHOCK problem", termination::prog_err_id, errmes);
  if (!seq) {
    // Variables without shocks, which include all backsolved ones, get start 0. Shock counts of 3,
    // 0, 2 give 1, 0, 4 as positions in the shock values.
    auto pshk = start_positions(nb, l.bshcmp);
    putim(un, "PSHK", ints(pshk), pshk.size(), 1, nb, 1,
          "Start pos of shocks for vars [header VARS] in shocks [header SHOC]", errmes);
    check(errmes);
    putrm(un, "SHOC", reals(f5::shock), f5::shock.size(), 1, f5::tshock, 1, "Shock values (nonzero ones only)",
          errmes);
  } else {
    wr1r1b(un, f5::shock.size(), reals(f5::shock), 1, f5::tshock, ngpf1.mmr, kSolutionTopFill, errmes);
  }
  check(errmes);

  // "b": subtotals or separate multi-step solutions follow the cumulative
  // solution; "y": the cumulative solution only. Individual columns never.
  const bool ssl_none = !ssl.empty() && ssl.front() == 'n';
  // If ssl starts with 'n' and nsubtoac is 0 the result is 'y'. The same ssl with nsubtoac at 2
  // gives 'b', since either source of extra solutions is enough.
  const char cum = (!ssl_none || ngsubt1.nsubtoac != 0) ? 'b' : 'y';
  if (!seq) {
    rt::farray<char, 1> cina(2);
    cina(1) = cum, cina(2) = 'n';
    putcv(un, "CINA", rt::text_array_view(cina.data(), 1, 2), 2, 1, 2, 1,
          "Cumulative answer (b=cum+subtotals, y=cum only) and Indiv col answer", errmes);
  } else {
    sequential_items::write_name_record(kSolutionTopName, un, "CINA", errmes);
    const char both[2] = {cum, 'n'};
    fill_record(un, std::string_view(both, 2), errmes);
  }
  check(errmes);

  wrptr(un, "CMND", wt, "Cumulatively-retained endogenous components (condensed+backsolved)", nb,
        l.cumrespointer.size(), l.cumrespointer, f5::tcnlst, f5::mmlist, l.cndlst, errmes);
  check(errmes);
  // The starts follow from the retained counts, so they match the order in which the CMND
  // components are listed, variable after variable.
  auto pcum = start_positions(nb, l.cumrespointer);
  sequential_items::put_ints(kSolutionTopName, un, seq, rl, "PCUM", ints(pcum), pcum.size(), nb,
                             "Start pos of results for vars [header VARS] in cum've or subtot sols", errmes);
  check(errmes);

  // In these two cases ngssim returns before it makes the CND work file, and a cumulative solution
  // of zeros is written here.
  if (ngclospluszeros.solnisclosurepluszeros != 0 || nganalpolclosure.analysepolclosure != 0) {
    // The array has at least one element, but only tcend values are passed on for writing, so a
    // tcend of 0 adds no stray value.
    rt::farray<float, 1> zeros(std::max(l.tcend, 1));
    for (std::int32_t i = 1; i <= zeros.size(); ++i) zeros(i) = 0.0F;
    constexpr std::string_view lname = "Cumulative solution (cum-retained endogenous components only)";
    if (!seq) {
      putrm(un, "CUMS", reals(zeros), zeros.size(), 1, l.tcend, 1, lname, errmes);
    } else {
      sequential_items::write_name_record(kSolutionTopName, un, "CUMS", errmes);
      wr1r1b(un, zeros.size(), reals(zeros), 1, l.tcend, ngpf1.mmr, kSolutionTopFill, errmes);
    }
    check(errmes);
  }
}

// STNM to SSMP, the post-simulation sets and subsets included, with the
// header echo off.
void write_sets(bool seq, const sequential_items::record_lengths& rl, rt::text_ref errmes) {
  // The echo stays off for as long as this object lives, that is until the function returns. It
  // has to be a named variable: a temporary would end at once and the echo would be back on for
  // the writes below.
  model_reads::echo_off quiet(errmes);
  const std::int32_t un = ngun1.slnun;
  const std::string wt = seq ? "4b" : "ha";
  wrsts(un, wt, t::mmnst, t::numst, t::stnam, t::ssz, t::stlb, true, false, t::mmnst, t::stpostsim, errmes);
  check(errmes);
  sequential_items::put_ints(kSolutionTopName, un, seq, rl, "SIST", ints(t::stist), t::stist.size(), t::numst,
                             "STIST - intertemporal set start positions", errmes);
  sequential_items::put_texts(kSolutionTopName, un, seq, rl, "STIM", t::stistm, t::stistm.size(), t::numst, 6,
                              "STISTM - intertemporal set element stems", errmes);
  check(errmes);
  wrstel(un, wt, t::mmnst, t::numst, t::ssz, t::stelst, fvinc3::mmel, fvinc3::stel, true, false, t::mmnst,
         t::stpostsim, true, t::stadd, errmes);
  check(errmes);
  wrssmp(un, wt,
         {t::mmnss, t::numss, t::ssltsn, t::ssbgsn, t::ssiosi4, t::ssmpsti4, t::mmnst, t::numst, t::sttp, t::ssz,
          fvinc6::dssmpi4, fvinc6::nssmpi4, fvinc6::ssmpi4},
         {true, false, t::mmnst, t::stpostsim, t::mmnss, t::sspostsim}, errmes);
  check(errmes);
}

// The retained lists for the end-of-run writers.
void write_cnd_work_file(ngssim_lists& l, rt::text_ref errmes) {
  // The unit number is obtained by kxuni2, used for the open and the writes, and handed back by
  // kxunit at the end, after the file is closed.
  std::int32_t un = 0;
  kxuni2("new", un, "CNDWKU", errmes);
  bool ok = false;
  // Both lists are written as Header Array headers, which need a Header
  // Array unit.
  opflpn(un, ngmemwf::cndwkfil.trimmed(), "new", "header", ok, errmes);
  // Failure to open is reported as a user error, unlike the internal consistency checks in this
  // code, which use the program error code.
  if (!ok) solution_top_stop(kSolutionTopName, "E-Unable to open CND Work file", termination::user_err_id, errmes);
  const std::int32_t nb = f1::numbvc;
  wrptr(un, "CMND", "ha", " ", nb, l.cumrespointer.size(), l.cumrespointer, f5::tcnlst, f5::mmlist, l.cndlst, errmes);
  check(errmes);
  // The second list is written only if it was made. slxoncndwk records that choice, so a reader of
  // the file can tell whether to look for SLXR.
  if (l.slxmade) {
    wrptr(un, "SLXR", "ha", " ", nb, l.slxcmp.size(), l.slxcmp, f5::tsxlst, f5::mmlist, l.slxlst, errmes);
    check(errmes);
  }
  ngmemwf::slxoncndwk = l.slxmade;
  ngmemwf::iscndwkfil = true;
  clseq(un, "keep", errmes);
  check(errmes);
  kxunit("end", un, errmes);
}

}  // namespace

namespace ngssim_steps {

// Reads lists.bndcmp, so make_counts must have run. It fills the retained part of lists, which
// solution_top_write_top and write_cnd_work_file use later, and then has the verbal description
// made.
void direct_retained_lists(ngssim_lists& lists, bool /*iscmdf*/, bool /*isrec*/, bool autacc, rt::text_ref errmes) {
  const endogenous_list endo{lists.bndcmp, f5::tndlst};
  ::retained_lists chosen;
  ngssim_retained_lists(endo, cpin1.nmsts0, ngpf1.svslx, f5::mmcomp, chosen, errmes);
  check(errmes);
  // The arrays are moved, not copied, which leaves chosen without them; nothing reads them from
  // chosen afterwards.
  lists.cumrespointer = std::move(chosen.cumrespointer);
  lists.cndlst = std::move(chosen.cndlst);
  lists.tcend = chosen.tcend;
  lists.slxmade = chosen.slxmade;
  lists.slxcmp = std::move(chosen.slxcmp);
  lists.slxlst = std::move(chosen.slxlst);
  lists.tslx = chosen.tslx;

  // Gives a view of the first n step counts without copying. An n above the array size stops the
  // run, and a negative n becomes an empty view.
  const auto steps = [&errmes](const rt::farray<std::int32_t, 1>& a, std::int32_t n) {
    if (n > a.size()) solution_top_stop(kSolutionTopName, "E-NMSTSL/MSTSL problem", termination::prog_err_id, errmes);
    return rt::farray_view<const std::int32_t, 1>(a.data(), std::max(n, 0));
  };
  // Two sets of method values go to the description: those held in cpch1, cpin1 and cplog4, and
  // those now in force in fvinc1 and fvinc5, with autacc from the caller. Both use the same nsint.
  const method_values stated{rt::trim(cpch1.meth0.view()), cpin1.nmsts0, steps(cpin1.mstsl0, cpin1.nmsts0),
                             ngrun1::nsint, cplog4.autac0};
  const method_values current{rt::trim(f1::method.view()), f5::nmstsl, steps(f5::mstsl, f5::nmstsl), ngrun1::nsint,
                              autacc};
  ngssim_verbal_description(stated, current, errmes);
  check(errmes);
}

// Works on the values in fvinc5, so ngssim makes this kind of call only after the shock totals
// have been read back.
void direct_replace_shocks(bool /*iscmdf*/, rt::text_ref errmes) {
  ngssim_policy_shocks(f5::texlst, f5::tshlst, f5::tshock, errmes);
}

void direct_end_analyse_closure(rt::text_ref errmes) { ngssim_end_analyse_closure(ngun1.slnun, errmes); }

}  // namespace ngssim_steps

// Builds the argument counts and set numbers of the condensed and backsolved variables by packing
// the matching entries of the full table. It relies on vcstn holding each variable's entries one
// after another in variable order.
void ngbvc1(rt::text_ref errmes) {
  kx_callinfo::scope ci("NGBVC1");
  std::int32_t kbvc = 0, pos = 0, stn = 0;
  for (std::int32_t v = 1; v <= t::numvc; ++v) {
    const std::int32_t nind = t::vcnind(v);
    const char s = t::vcstat(v);
    if (s == 'b' || s == 'c') {
      if (++kbvc > f1::bvcnin.size())
        solution_top_stop("NGBVC1", "E-KBVC/NUMBVC problem", termination::prog_err_id, errmes);
      f1::bvcnin(kbvc) = nind;
      for (std::int32_t k = 1; k <= nind; ++k) {
        // pos is checked against the declared limit and the real array size before each store, so
        // neither can be overrun.
        if (++pos > f1::dbvcsn || pos > f1::bvcstn.size())
          solution_top_stop("NGBVC1", "E-DBVCSN error", termination::prog_err_id, errmes);
        f1::bvcstn(pos) = t::vcstn(stn + k);
      }
    }
    // The offset moves on for every variable, copied or not. With argument counts 2, 1, 2 and
    // statuses c, o, b, the third variable reads vcstn(4) and vcstn(5) and stores them in
    // bvcstn(3) and bvcstn(4). Advancing only for copied variables would pick up the omitted one's
    // entry.
    stn += nind;
  }
}

// "all" writes everything, "notstss" leaves out the sets and subsets, and "juststss" writes those
// alone. Trailing or leading padding is trimmed as rt::trim does, and any other action stops the
// run before anything is written.
void ngssim(std::string_view action, bool lhrhdn, std::string_view ssl, bool autacc, rt::text_ref errmes) {
  kx_callinfo::scope ci(kSolutionTopName);
  errmes = "";
  const std::string_view act = rt::trim(action);
  if (act != "all" && act != "notstss" && act != "juststss")
    solution_top_stop(kSolutionTopName, "E-Unexpected ACTION:" + std::string(action), termination::prog_err_id, errmes);

  sequential_items::record_lengths rl;
  const bool seq = sequential_items::sequential_form(
      kSolutionTopName, kxbas1_variables::state.programslfilewritetype.view(), rl, errmes);

  fvinc6::setupssi4(errmes);
  check(errmes);
  // Frees what setupssi4 prepared on every return, including the two early ones below. The subset
  // mappings in fvinc6 are read by write_sets, so the release must wait until the function ends.
  struct release {
    ~release() { fvinc6::deallssi4(); }
  } copies;

  // Stays unfilled for "juststss"; the blocks that read it are skipped for that action.
  ngssim_lists lists;
  if (act != "juststss") {
    // The accurate run of a model with complementarities: the approximate
    // run wrote the top.
    if (cplog1.cpdoac) return;
    if (cplog1.cpdoap && cplog2.cprdos)
      solution_top_stop(kSolutionTopName, "E-Expect CPRDOS false here", termination::prog_err_id, errmes);
    if (f1::scshm) solution_top_stop(kSolutionTopName, "E-Expect SCSHM false", termination::prog_err_id, errmes);
    bool isrec = false, iscmdf = false;
    kxrec(isrec, errmes);
    kxcmdf(iscmdf, errmes);
    // The Solution file holds the shock totals of the whole simulation. By
    // now the pass has put its own share of each shock in fvinc5::shock; the
    // totals are on the shock work file, which every simulation writes. A
    // pass that formed its shock side at once (`lhrhdn`) keeps the totals;
    // any other gets its shares back once the top is written, as it had them.
    const bool keep_shares = !lhrhdn && nglg1.swkop;
    const std::int32_t pass_tshock = f5::tshock;
    std::vector<float> pass_shares;
    // The whole array is saved, not just the first tshock values, because the read may change more
    // entries than the pass was using. The later copy back relies on the array keeping its size.
    if (keep_shares) pass_shares.assign(f5::shock.data(), f5::shock.data() + f5::shock.size());
    if (lhrhdn || nglg1.swkop) read_shocks_back(errmes);
    if (nganalpolclosure.analysepolclosure != 0) {
      if (!ngssim_steps::replace_shocks)
        solution_top_stop(kSolutionTopName, "E-Shock replacement not available", termination::prog_err_id, errmes);
      ngssim_steps::replace_shocks(iscmdf, errmes);
      check(errmes);
    }
    // The order matters from here: make_counts fills lists.bndcmp, the retained-lists step may
    // read it, and the writer needs the results of both.
    ngbvc1(errmes);
    make_counts(lists, errmes);
    if (!ngssim_steps::retained_lists)
      solution_top_stop(kSolutionTopName, "E-Retained lists not available", termination::prog_err_id, errmes);
    ngssim_steps::retained_lists(lists, iscmdf, isrec, autacc, errmes);
    check(errmes);
    // The flag lives outside this call, so it also catches a second top from a later call. It is
    // set before the writing starts.
    if (ngssim_saved.wrtpsl)
      solution_top_stop(kSolutionTopName, "E-Top of Solution file written twice", termination::prog_err_id, errmes);
    ngssim_saved.wrtpsl = true;
    solution_top_write_top(lists, seq, rl, ssl, errmes);
    // When the closure is being analysed the shares are not restored, so the replaced shocks
    // remain in fvinc5 after the top is written.
    if (keep_shares && nganalpolclosure.analysepolclosure == 0) {
      std::copy(pass_shares.begin(), pass_shares.end(), f5::shock.data());
      f5::tshock = pass_tshock;
    }
  }

  if (act != "notstss") write_sets(seq, rl, errmes);

  if (act != "juststss") {
    ngwcva("b", ngun1.slnun, seq ? "4b" : "ha", t::numvc, t::vcstat, t::vcnind, t::dvcstn, t::vcstn, t::vclb, false,
           t::mmnst, t::numst, t::stpostsim, errmes);
    check(errmes);
    // The submatrices of a condensed variable are needed when some of its
    // components are endogenous or shocked.
    std::int32_t kcvc = 0;
    for (std::int32_t v = 1; v <= t::numvc; ++v) {
      // Every variable starts at 'n', and only condensed ones can become 'y'. With statuses b, c,
      // c, endogenous counts 0, 0 and shock counts 3, 0, the second variable gets 'y' and the
      // third 'n'. kcvc must advance for each condensed variable, as it indexes those counts.
      t::smnd(v) = 'n';
      if (t::vcstat(v) != 'c') continue;
      ++kcvc;
      if (f1::endcmp(kcvc) > 0 || f1::shcomp(kcvc) > 0) t::smnd(v) = 'y';
    }
    if (ngclospluszeros.solnisclosurepluszeros != 0 || nganalpolclosure.analysepolclosure != 0) {
      if (!ngssim_steps::end_analyse_closure)
        solution_top_stop(kSolutionTopName, "E-Analyse-closure end not available", termination::prog_err_id, errmes);
      ngssim_steps::end_analyse_closure(errmes);
      check(errmes);
      // Leaves without making the CND work file and without setting tcndr.
      return;
    }
    write_cnd_work_file(lists, errmes);
    // Totals the endogenous components over condensed and backsolved variables together: counts of
    // 4, 0 and 7 give 11.
    std::int32_t tcndr = 0;
    for (std::int32_t i = 1; i <= f1::numbvc; ++i) tcndr += lists.bndcmp(i);
    f1::tcndr = tcndr;
  }
}
