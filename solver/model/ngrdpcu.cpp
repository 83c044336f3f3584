// Reading the values of one coefficient (least form).
#include "solver/model/ngrdpcu.h"

#include <array>
#include <string>

#include "solver/base/array_utils.h"
#include "solver/har/har_files.h"
#include "solver/har/kx_header_interface.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/model/fvinc5.h"
#include "solver/model/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"

void ngrdpcu(std::int32_t readunit, std::string_view filetype, std::string_view header, std::string_view actp,
             std::int32_t csno, const rt::farray_view<std::int32_t, 1>& rdargsetno,
             const rt::farray_view<std::int32_t, 1>& rdargeltno, bool /*doingpostsim*/, std::string_view /*chstel*/,
             bool report, rt::text_ref txoo, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGRDPCU";
  namespace t = nbngcom1;
  if (csno < 1 || csno > t::numcs) model_stops::stop(routine, errmes, "E-Unexpected CSNO", termination::prog_err_id);
  std::int32_t nind = 0;
  rt::farray<std::int32_t, 1> sets(15);
  fvinc5::getfullargsetno("cs", csno, nind, sets, errmes);
  bool whole = filetype == "h" && actp == "cs" && nind <= 7 && rdargsetno.size() >= 7 && rdargeltno.size() >= 7;
  for (std::int32_t j = 1; whole && j <= 7; ++j) whole = rdargeltno(j) == 0 && (j > nind || rdargsetno(j) == sets(j));
  if (!whole) model_stops::not_built("NGRDPCU (parts of coefficients, text files)", errmes);
  if (!t::csisallocated(csno)) {
    model_stops::stop(routine, errmes, "E-Expect CSNO to be allocated", termination::prog_err_id);
  }

  std::array<std::int64_t, 15> dims{}, start{};
  dims.fill(1);
  start.fill(1);
  for (std::int32_t j = 1; j <= nind; ++j) dims[static_cast<std::size_t>(j - 1)] = t::ssz(sets(j));
  std::int64_t count = 1;
  for (auto d : dims) count *= d;

  ngbas1::tpcsvcrpointers cvrp;
  ngbas1::tpcsvcdpointers cvdp;
  ngbas1::tpcsvcipointers cvip;
  ngbas1::tpcscpointers cscp;
  ngctp(csno, cvrp, cvdp, cvip, cscp, errmes);
  getv3_args a{.readunit = readunit, .header = header, .dimarray = dims, .stposarray = start, .hmtoreadarray = dims,
               .report = report};
  const char tp = t::cstp(csno);
  if (tp == 's') {
    const std::int32_t chlen = t::cschlen(csno);
    a.readintochar = true;
    a.sizechararray = cscp.pcvalues1.size();
    a.lenstringsinmemory = chlen;
    a.lenstringstoread = chlen;
    a.chararr = {cscp.pcvalues1.data(), static_cast<std::size_t>(cscp.pcvalues1.size())};
  } else {
    std::int32_t pointerdim = 0;
    ngptrdim("cs", csno, pointerdim, errmes);
    rt::farray_view<float, 1> r;
    rt::farray_view<double, 1> d;
    rt::farray_view<std::int32_t, 1> i;
    array_utils::flatten_ptr_array(cvrp, cvdp, cvip, r, d, i, pointerdim);
    if (tp == 'i') {
      a.readintoint = true, a.sizeintarray = i.size(), a.intarr = {i.data(), static_cast<std::size_t>(i.size())};
    } else if (ngbas1::usedoublec) {
      a.readintodouble = true, a.sizedoublearray = d.size(), a.doublearr = {d.data(), static_cast<std::size_t>(d.size())};
    } else {
      a.readintosingle = true, a.sizesinglearray = r.size(), a.singlearr = {r.data(), static_cast<std::size_t>(r.size())};
    }
    // The holder must hold the whole array the header is read into.
    const std::int64_t held = tp == 'i' ? i.size() : ngbas1::usedoublec ? d.size() : r.size();
    if (held < count) model_stops::stop(routine, errmes, "E-Coefficient array smaller than its sets", termination::prog_err_id);
  }
  rt::ftext<70> lname;
  if (tp != 's' && har_files::file_has_header(readunit, header)) {
    // Every value of the coefficient comes from the file: a header of
    // another size is refused rather than leaving values unread.
    std::optional<std::vector<std::int32_t>> ondims;
    kx_header_interface::get_header_info(readunit, header, std::nullopt, {.lname = lname, .dims = &ondims});
    std::int64_t onfile = 1;
    if (ondims) {
      for (auto e : *ondims) onfile *= e;
    }
    if (onfile != count) {
      model_stops::stop(routine, errmes,
                        "E-Header " + std::string(rt::trim(header)) + " holds " + std::to_string(onfile) +
                            " values, the coefficient " + std::to_string(count),
                        termination::user_err_id);
    }
  }
  std::int32_t numdimonfile = 0;
  kxbas1_variables::tphasetandeltinfo setel;
  kxbas1_variables::tphabasicinfo basic;
  getv3hace(a, lname, numdimonfile, setel, basic, errmes);
  txoo = "";
}
