// Reading the values of one coefficient, or of the part a read statement
// names, from a Header Array or text data file.
#include "solver/model/ngrdpcu.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>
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
#include "solver/base/kx_output.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbsmis.h"
#include "solver/model/updated_copies.h"
#include "solver/output/aux_writers.h"

namespace {

constexpr std::string_view kRoutine = "NGRDPCU";
constexpr std::int32_t kMaxChain = 60;  // subset declarations of all arguments

[[noreturn]] void stop(rt::text_ref errmes, const std::string& message,
                       std::int32_t code = termination::prog_err_id) {
  model_stops::stop(kRoutine, errmes, message, code);
}

}  // namespace

void ngrdpcu(std::int32_t readunit, std::string_view filetype, std::string_view header, std::string_view actp,
             std::int32_t csno, const rt::farray_view<std::int32_t, 1>& rdargsetno,
             const rt::farray_view<std::int32_t, 1>& rdargeltno, bool doingpostsim, std::string_view chstel,
             bool report, rt::text_ref txoo, rt::text_ref errmes) {
  namespace t = nbngcom1;
  txoo = "";
  if (filetype != "h" && filetype != "t") stop(errmes, "E-Unexpected FileType: " + std::string(filetype));
  if (csno < 1 || csno > t::numcs) stop(errmes, "E-Unexpected CSNO");

  // The storage read into: the current values (allocated first when
  // needed) or the update array.
  ngbas1::tpcsvcrpointers cvrp;
  ngbas1::tpcsvcdpointers cvdp;
  ngbas1::tpcsvcipointers cvip;
  ngbas1::tpcscpointers cscp;
  if (actp == "cs") {
    if (!t::csisallocated(csno)) ngal1c(csno, errmes);
    ngctp(csno, cvrp, cvdp, cvip, cscp, errmes);
  } else if (actp == "uc") {
    ngutp4(csno, cvrp, cvdp, cvip, cscp, errmes);
  } else {
    stop(errmes, "E-Unexpected ACTP: " + std::string(actp));
  }
  std::int32_t pointerdim = 0;
  ngptrdim("cs", csno, pointerdim, errmes);

  const std::int32_t nind = t::csnind(csno);
  if (nind > 7) stop(errmes, "E-MMCSARG too small");
  if (rdargsetno.size() < nind || rdargeltno.size() < nind) stop(errmes, "E-Unexpected CSNO");

  // The read plan: per argument the extent, the first position and count
  // read, and the chain of subsets from the set read over up to the
  // declared set (negative count: an intertemporal set, placed by offsets).
  std::array<std::int64_t, 15> dims{}, start{}, count{};
  dims.fill(1), start.fill(1), count.fill(1);
  std::array<std::int32_t, 15> nssmap{};
  rt::farray<std::int32_t, 1> ssdecn{kMaxChain};
  ssdecn.fill(0);
  std::int32_t chained = 0;
  for (std::int32_t j = 1; j <= nind; ++j) {
    const auto k = static_cast<std::size_t>(j - 1);
    const std::int32_t declared = t::csstn(t::csstnp(csno) + j - 1);
    dims[k] = t::ssz(declared);
    if (rdargeltno(j) != 0) {
      start[k] = rdargeltno(j);
      continue;
    }
    const std::int32_t over = rdargsetno(j);
    count[k] = t::ssz(over);
    bool answer = false;
    std::int32_t level = 0;
    nbsmis(over, declared, !doingpostsim, t::mmnss, t::numss, t::ssltsn, t::ssbgsn, answer, level, kMaxChain,
           "SSDECN", chained, ssdecn, errmes);
    if (!answer) {
      kx_output::kx_to_out_1('t', 0,
                             "RDArgSetNo set is \"" + std::string(rt::trim(t::stnam(over).view())) + "\" " +
                                 std::to_string(over) + ", CS set is \"" +
                                 std::string(rt::trim(t::stnam(declared).view())) + "\" " + std::to_string(declared));
      stop(errmes, "E-Expect subset");
    }
    nssmap[k] = level == 0 || t::sttp(over) == 'n' ? level : -level;
    chained += level;
  }
  std::int64_t total = 1;
  for (auto c : count) total *= c;

  const char tp = t::cstp(csno);
  if (tp != 'r' && tp != 'i' && tp != 's') stop(errmes, "E-What is happening here?");
  getv3_args a{.readunit = readunit, .header = header, .dimarray = dims, .stposarray = start, .hmtoreadarray = count,
               .report = report, .readse = !doingpostsim};
  std::int64_t whole = 1;
  for (auto d : dims) whole *= d;
  if (tp == 's') {
    const std::int32_t chlen = t::cschlen(csno);
    a.readintochar = true;
    a.sizechararray = cscp.pcvalues1.size();
    a.lenstringsinmemory = chlen;
    a.lenstringstoread = chlen;
    a.chararr = {cscp.pcvalues1.data(), static_cast<std::size_t>(cscp.pcvalues1.size())};
  } else {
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
    // The holder must hold the whole array the values are placed in.
    const std::int64_t held = tp == 'i' ? i.size() : ngbas1::usedoublec ? d.size() : r.size();
    if (held < whole) stop(errmes, "E-Coefficient array smaller than its sets");
  }

  if (filetype == "t") {
    if (chained > kMaxChain) {
      kx_output::kx_to_out_1('t', 0, "DimSSMPSK=" + std::to_string(kMaxChain) + ", Number of subset maps is " +
                                         std::to_string(chained));
      stop(errmes, "E-DimSSMPSK in NGRDPCU is too small");
    }
    if (tp == 's' && pointerdim != 1) stop(errmes, "E-Expect PointerDim=1 when are reading into char");
    if (pointerdim > 10) stop(errmes, "E-Not implemented for NIND>10 [text case]");
    // Text data arrays are read by the text data layer, not built yet.
    model_stops::not_built("RWRICTXSS", errmes);
  }

  if (pointerdim < 1 || pointerdim > 8) stop(errmes, "E-Expect NIND at most 7");
  rt::ftext<70> lname;
  if (tp != 's' && har_files::file_has_header(readunit, header)) {
    // Every value of the part read comes from the file: a header of
    // another size is refused rather than leaving values unread.
    std::optional<std::vector<std::int32_t>> ondims;
    kx_header_interface::get_header_info(readunit, header, std::nullopt, {.lname = lname, .dims = &ondims});
    std::int64_t onfile = 1;
    if (ondims) {
      for (auto e : *ondims) onfile *= e;
    }
    if (onfile != total) {
      model_stops::stop(kRoutine, errmes,
                        "E-Header " + std::string(rt::trim(header)) + " holds " + std::to_string(onfile) +
                            " values, the coefficient " + std::to_string(total),
                        termination::user_err_id);
    }
  }
  std::vector<std::int64_t> ssmp(fvinc6::ssmp.data(), fvinc6::ssmp.data() + std::max<std::int64_t>(fvinc6::ssmp.size(), 0));
  std::vector<std::int64_t> ssmpst(t::ssmpst.data(), t::ssmpst.data() + std::max<std::int64_t>(t::ssmpst.size(), 0));
  std::vector<std::int64_t> ssios(t::ssios.data(), t::ssios.data() + std::max<std::int64_t>(t::ssios.size(), 0));
  a.nssmap = nssmap;
  a.ssdecn = std::span<const std::int32_t>(ssdecn.data(), kMaxChain);
  a.ssmp = ssmp;
  a.ssmpst = ssmpst;
  a.ssios = ssios;
  std::int32_t numdimonfile = 0;
  kxbas1_variables::tphasetandeltinfo setel;
  kxbas1_variables::tphabasicinfo basic;
  rt::ftext<1024> longname;
  getv3hacess(a, longname.ref(), numdimonfile, setel, basic, errmes);
  ngcse(csno, header, setel, chstel, errmes);
}
