#include "solver/model/updated_copies.h"

#include <algorithm>
#include <array>
#include <string>

#include "solver/model/array_utils.h"
#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/value_writers.h"

namespace {

namespace t = nbngcom1;
constexpr char kDoubleQuote = '"';

bool in_range(std::int32_t n, std::int32_t count) { return n >= 1 && n <= count; }

// A coefficient has updated values when an update statement changes it, it
// is real and it is not post-simulation.
bool updatable(std::int32_t csno) {
  return in_range(csno, t::numcs) && t::csiufm(csno) == 'y' && t::cstp(csno) == 'r' && t::cspostsim(csno) == 'n';
}

void require_updatable(std::string_view routine, std::int32_t csno, rt::text_ref errmes) {
  if (updatable(csno)) return;
  const std::string name = in_range(csno, t::numcs) ? std::string(t::csnam(csno).trimmed()) : std::string();
  kx_output::kx_to_out_1('t', 0, "Coefficient is " + (kDoubleQuote + name + kDoubleQuote) + " - not updated");
  model_stops::stop(routine, errmes, "E-Invalid CSNO", termination::prog_err_id);
}

void require_condensed(std::string_view routine, std::int32_t vcno, rt::text_ref errmes) {
  const char st = t::vcstat(vcno);
  if (st == 'c' || st == 'b' || st == 'B') return;
  kx_output::kx_to_out_5('t', 0, " Variable ", kDoubleQuote + std::string(t::vcnam(vcno).trimmed()) + kDoubleQuote,
                         " number ", m_str::str_from_int(vcno), " is not in condensed model");
  model_stops::stop(routine, errmes, "E-Variable not in condensed model", termination::prog_err_id);
}

// The caller's vector must hold n values from its start position on, and
// its stated dimension must not exceed what it really holds.
void require_room(std::string_view routine, std::int64_t dim, std::size_t held, std::int64_t startpos,
                  std::int64_t n, rt::text_ref errmes) {
  if (startpos >= 1 && dim >= 0 && static_cast<std::uint64_t>(dim) <= held && startpos - 1 + n <= dim) return;
  model_stops::stop(routine, errmes,
                    "E-Vector too short: dimension " + std::to_string(dim) + ", start " + std::to_string(startpos) +
                        ", values " + std::to_string(n),
                    termination::prog_err_id);
}

}  // namespace

void ngutcall(rt::text_ref errmes) {
  static constexpr char kRname[] = "NGUTCAll";
  kx_callinfo::scope ci(kRname);
  kx_output::kx_to_out_1('t', 0, " [Copying all updated values for use in this pass.]");
  const std::array<std::int32_t, 15> none{};
  for (std::int32_t csno = 1; csno <= t::numcs; ++csno) {
    if (t::csiufm(csno) != 'y') continue;
    ngutca(csno, false, none, none, true, t::numss, errmes);
  }
}

void ngutca(std::int32_t csno, bool usearginfo, std::span<const std::int32_t> argsetno,
            std::span<const std::int32_t> argeltno, bool ignorepostsimss, std::int32_t numsstouse,
            rt::text_ref errmes) {
  require_updatable("NGUTCA", csno, errmes);
  std::int64_t n = 0;
  ngcvsizi8("cs", csno, n, errmes);
  n = std::max<std::int64_t>(n, 1);
  const flat_values v = current_values(csno, errmes);
  const auto& single = v.single;
  const auto& dbl = v.dbl;
  const bool d = ngbas1::usedoublec;
  const std::int64_t ns = d ? 1 : n, nd = d ? n : 1;
  // The updated values are written over the current ones.
  ngwcvva("cs", csno, true, "arr-gaps", 0, "", "", false, "", "", !d, ns, {single.data(), static_cast<std::size_t>(ns)},
          1, d, nd, {dbl.data(), static_cast<std::size_t>(nd)}, 1, false, 1, {ngbas1::tempia1.data(), 1}, 1,
          usearginfo, argsetno, argeltno, ignorepostsimss, numsstouse, errmes);
}

flat_values flatten_values(std::string_view csvctp, std::int32_t csvcno, const ngbas1::tpcsvcrpointers& cvrp,
                           const ngbas1::tpcsvcdpointers& cvdp, const ngbas1::tpcsvcipointers& cvip,
                           rt::text_ref errmes) {
  flat_values v;
  ngptrdim(csvctp, csvcno, v.pointerdim, errmes);
  array_utils::flatten_ptr_array(cvrp, cvdp, cvip, v.single, v.dbl, v.ints, std::max(v.pointerdim, 1));
  return v;
}

flat_values current_values(std::int32_t csno, rt::text_ref errmes) {
  ngbas1::tpcsvcrpointers cvrp;
  ngbas1::tpcsvcdpointers cvdp;
  ngbas1::tpcsvcipointers cvip;
  ngbas1::tpcscpointers cscp;
  ngctp(csno, cvrp, cvdp, cvip, cscp, errmes);
  return flatten_values("cs", csno, cvrp, cvdp, cvip, errmes);
}

void ngcuvtvsd(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
               std::int32_t dimoutrealarray, std::span<float> outrealarray, std::int32_t outrealarraystartpos,
               bool copytodouble, std::int32_t dimoutdoublearray, std::span<double> outdoublearray,
               std::int32_t outdoublearraystartpos, std::int32_t dimoutintarray, std::span<std::int32_t> outintarray,
               std::int32_t outintarraystartpos, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGCUVTVSD";
  if (caller != "ng" && caller != "fv") model_stops::stop(routine, errmes, "E - caller should be ng or fv", termination::prog_err_id);
  bool integer = false;
  if (csvctp == "cs") {
    if (!in_range(csvcno, t::numcs)) model_stops::stop(routine, errmes, "E - csno out of range", termination::prog_err_id);
    integer = t::cstp(csvcno) == 'i';
  } else if (csvctp == "vc") {
    if (!in_range(csvcno, t::numvc)) model_stops::stop(routine, errmes, "E - vcno out of range", termination::prog_err_id);
    require_condensed(routine, csvcno, errmes);
  } else {
    model_stops::stop(routine, errmes, "E - bad csvctp (cs/vc)", termination::prog_err_id);
  }
  if (copyupdatedvalues) {
    if (csvctp != "cs")
      model_stops::stop(routine, errmes, "E-Expect CS when are copying updated values", termination::prog_err_id);
    require_updatable(routine, csvcno, errmes);
  }
  std::int64_t n = 0;
  ngcvsizi8(csvctp, csvcno, n, errmes);
  if (integer) {
    require_room(routine, dimoutintarray, outintarray.size(), outintarraystartpos, n, errmes);
  } else if (copytodouble) {
    require_room(routine, dimoutdoublearray, outdoublearray.size(), outdoublearraystartpos, n, errmes);
  } else {
    require_room(routine, dimoutrealarray, outrealarray.size(), outrealarraystartpos, n, errmes);
  }
  ngwcvva(csvctp, csvcno, copyupdatedvalues, "arr-gaps", 0, "", "", false, "", "", true, dimoutrealarray,
          outrealarray, outrealarraystartpos, copytodouble, dimoutdoublearray, outdoublearray, outdoublearraystartpos,
          integer, dimoutintarray, outintarray, outintarraystartpos, false, {}, {}, true, t::numss, errmes);
}

void ngcuvtv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
             std::int32_t dimoutrealarray, std::span<float> outrealarray, std::int32_t outrealarraystartpos,
             std::int32_t dimoutintarray, std::span<std::int32_t> outintarray, std::int32_t outintarraystartpos,
             rt::text_ref errmes) {
  static constexpr char kRname[] = "NGCUVTV";
  kx_callinfo::scope ci(kRname);
  double unused[1] = {0.0};
  ngcuvtvsd(caller, csvctp, csvcno, copyupdatedvalues, dimoutrealarray, outrealarray, outrealarraystartpos, false, 1,
            unused, 1, dimoutintarray, outintarray, outintarraystartpos, errmes);
}

void ngvtcuv(std::string_view csvctp, std::int32_t csvcno, bool copyfromdouble, std::int64_t dimsinglevector,
             std::span<const float> singlevector, std::int64_t singlevectorstartpos, std::int64_t dimdoublevector,
             std::span<const double> doublevector, std::int64_t doublevectorstartpos, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGVTCUV";
  if (csvctp == "vc") {
    if (!in_range(csvcno, t::numvc)) model_stops::stop(routine, errmes, "E - vcno out of range", termination::prog_err_id);
    require_condensed(routine, csvcno, errmes);
  } else if (csvctp == "cs" || csvctp == "uc") {
    if (!in_range(csvcno, t::numcs)) model_stops::stop(routine, errmes, "E - csno out of range", termination::prog_err_id);
    if (t::cstp(csvcno) == 'i')
      model_stops::stop(routine, errmes, "E-Integer Coeffs not allowed here", termination::prog_err_id);
    if (csvctp == "uc") require_updatable(routine, csvcno, errmes);
  } else {
    model_stops::stop(routine, errmes, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id);
  }
  std::int64_t totalsize = 0;
  ngcvsizi8(csvctp == "vc" ? "vc" : "cs", csvcno, totalsize, errmes);
  if (copyfromdouble) {
    require_room(routine, dimdoublevector, doublevector.size(), doublevectorstartpos, totalsize, errmes);
  } else {
    require_room(routine, dimsinglevector, singlevector.size(), singlevectorstartpos, totalsize, errmes);
  }
  ngbas1::tpcsvcrpointers cvrp;
  ngbas1::tpcsvcdpointers cvdp;
  ngbas1::tpcsvcipointers cvip;
  ngbas1::tpcscpointers cscp;
  bool dbl = false;
  if (csvctp == "cs") {
    ngctp(csvcno, cvrp, cvdp, cvip, cscp, errmes);
    dbl = ngbas1::usedoublec;
  } else if (csvctp == "uc") {
    ngutp(csvcno, cvrp, cvdp, errmes);
    dbl = ngbas1::usedoubleu;
  } else {
    ngvtp(csvcno, cvrp, cvdp, cvip, cscp, errmes);
    dbl = ngbas1::usedoublev;
  }
  std::int32_t pointerdim = 0;
  ngptrdim(csvctp, csvcno, pointerdim, errmes);
  if (pointerdim < 1 || pointerdim > 10)
    model_stops::stop(routine, errmes, "E-Not implemented for NIND>10", termination::prog_err_id);
  rt::farray_view<float, 1> rto;
  rt::farray_view<double, 1> dto;
  rt::farray_view<std::int32_t, 1> ito;
  array_utils::flatten_ptr_array(cvrp, cvdp, cvip, rto, dto, ito, pointerdim);
  const auto n = static_cast<std::size_t>(totalsize);
  const std::span<float> rdest(rto.data(), dbl ? 0 : std::min(n, static_cast<std::size_t>(rto.size())));
  const std::span<double> ddest(dto.data(), dbl ? std::min(n, static_cast<std::size_t>(dto.size())) : 0);
  if (copyfromdouble) {
    const auto from = doublevector.subspan(static_cast<std::size_t>(doublevectorstartpos - 1), n);
    if (dbl) kxcdtd(totalsize, from, ddest, errmes); else kxcdtr(totalsize, from, rdest, errmes);
  } else {
    const auto from = singlevector.subspan(static_cast<std::size_t>(singlevectorstartpos - 1), n);
    if (dbl) kxcrtd(totalsize, from, ddest, errmes); else kxcrtr(totalsize, from, rdest, errmes);
  }
}

void ngutp4(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
            ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, rt::text_ref errmes) {
  ngutp(csno, cvrp, cvdp, errmes);
  ngbas1::nginitipv3(cvip, errmes);
  ngbas1::nginitcp(cscp, errmes);
}
