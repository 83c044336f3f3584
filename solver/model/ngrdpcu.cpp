// Reading the values of one coefficient, or of the part a read statement
// names, from a Header Array or text data file.
#include "solver/model/ngrdpcu.h"

#include <algorithm>
#include <cstdlib>
#include <array>
#include <optional>
#include <vector>
#include <string>

#include "solver/model/array_utils.h"
#include "solver/har/har_files.h"
#include "solver/har/kx_header_interface.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"
#include "solver/base/kx_output.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbsmis.h"
#include "solver/model/updated_copies.h"
#include "solver/print/array_text_io.h"
#include "solver/print/aux_writers.h"
#include "solver/model/fvinc3.h"

namespace {

constexpr std::string_view kRoutine = "NGRDPCU";
constexpr std::int32_t kMaxChain = 60;  // subset declarations of all arguments

// Every refusal made by this routine itself goes through here with the program-error code, unless
// a caller passes another, as read_text does when the text reader fails. The header-size refusal
// bypasses it and calls model_stops directly, to stop with the user-error code.
[[noreturn]] void ngrdpcu_stop(rt::text_ref errmes, const std::string& message,
                       std::int32_t code = termination::prog_err_id) {
  model_stops::stop(kRoutine, errmes, message, code);
}

// The coefficient's values as one typed array: strings, integers, or reals
// in the precision the coefficients are kept in.
struct values_array {
  char kind = 'r';  // "s", "i", "d" or "r"
  rt::farray_view<float, 1> r;
  rt::farray_view<double, 1> d;
  rt::farray_view<std::int32_t, 1> i;
  rt::farray_view<char, 1> c;
  std::int32_t chlen = 0;
  // Gives 0 for strings, whose length is c.size(); a check against size() must therefore leave
  // kind 's' out, as the one in ngrdpcu does.
  std::int64_t size() const { return kind == 'i' ? i.size() : kind == 'd' ? d.size() : kind == 'r' ? r.size() : 0; }
};

// Puts the storage that ngctp or ngutp4 pointed at behind one set of flat views, so that a reader
// filling the view fills the coefficient itself. Strings have a single store and are taken
// straight from pcvalues1; the numeric kinds go through flatten_ptr_array, which needs pointerdim
// to pick the pointer of the right rank.
values_array values_of(std::int32_t csno, ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp,
                       ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers& cscp, std::int32_t pointerdim) {
  values_array v;
  const char tp = nbngcom1::cstp(csno);
  if (tp == 's') {
    v.kind = 's';
    v.c = cscp.pcvalues1;
    v.chlen = nbngcom1::cschlen(csno);
    return v;
  }
  array_utils::flatten_ptr_array(cvrp, cvdp, cvip, v.r, v.d, v.i, pointerdim);
  // A real coefficient lands in d or r according to usedoublec, and the caller must then use the
  // view that matches kind. Any type other than 's' or 'i' is treated as real here; ngrdpcu
  // refuses unknown types before it calls this.
  v.kind = tp == 'i' ? 'i' : ngbas1::usedoublec ? 'd' : 'r';
  return v;
}

// A text data array through the subset chains: the chain steps of every
// argument in one list (a map start in the map store, or for an
// intertemporal set the subset whose offset applies).
void read_text(std::int32_t readunit, std::int32_t csno, std::int32_t nind, std::array<std::int64_t, 15>& dims,
               std::array<std::int64_t, 15>& start, std::array<std::int64_t, 15>& count,
               std::array<std::int32_t, 15>& nssmap, const rt::farray<std::int32_t, 1>& ssdecn,
               ngbas1::tpcsvcrpointers& cvrp, ngbas1::tpcsvcdpointers& cvdp, ngbas1::tpcsvcipointers& cvip,
               ngbas1::tpcscpointers& cscp, std::int32_t pointerdim, const rt::farray_view<std::int32_t, 1>& rdargsetno,
               const rt::farray_view<std::int32_t, 1>& rdargeltno, bool report, rt::text_ref txoo,
               rt::text_ref errmes) {
  namespace t = nbngcom1;
  // The element addresses passed below as t::eladi8 exist only between this call and dealleladi8,
  // so the read has to stay between the two.
  t::setupeladi8(errmes);
  rt::farray<std::int64_t, 1> ssmpsk{kMaxChain};
  ssmpsk.fill(0);
  std::int32_t m = 0;
  // ssdecn is one flat list, argument after argument, so m is never reset between arguments. With
  // nssmap 2, 0, -1 the entries 1 and 2 belong to argument 1, none to argument 2, and entry 3 to
  // argument 3. The fill loop in ngrdpcu must keep the same order.
  for (std::int32_t j = 1; j <= nind; ++j) {
    const std::int32_t n = nssmap[static_cast<std::size_t>(j - 1)];
    for (std::int32_t k = 1; k <= std::abs(n); ++k) {
      ++m;
      const std::int32_t ss = ssdecn(m);
      // A positive count stores the map's start less one, so that adding a position counted from 1
      // gives the index in ssmp. A negative count stores the subset's own number instead, the key
      // into ssios.
      ssmpsk(m) = n > 0 ? t::ssmpst(ss) - 1 : ss;
    }
  }
  subset_chains chains{.nssmap = rt::farray_view<std::int32_t, 1>(nssmap.data(), 15),
                       .mxmpsk = kMaxChain,
                       .ssmpsk = ssmpsk,
                       .dssmp = fvinc6::ssmp.size(),
                       .ssmp = fvinc6::ssmp,
                       .mmnss = static_cast<std::int32_t>(t::ssios.size()),
                       .ssios = t::ssios};
  const values_array v = values_of(csno, cvrp, cvdp, cvip, cscp, pointerdim);
  const layout_source arr = v.kind == 's'   ? layout_source::of(v.c, v.chlen)
                            : v.kind == 'i' ? layout_source::of(v.i)
                            : v.kind == 'd' ? layout_source::of(v.d)
                                            : layout_source::of(v.r);
  layout_sets sets{.mmnst = t::mmnst,
                   .stnm = rt::text_array_view(t::stnam),
                   .stelst = t::stelst,
                   .elad = t::eladi8,
                   .mmel = fvinc3::mmel,
                   .lenstringsinstel = 12,
                   .stel = rt::text_array_view(fvinc3::stel)};
  rt::farray<std::int32_t, 1> setno{15};
  rt::farray<std::int64_t, 1> eltno{15};
  setno.fill(0);
  eltno.fill(0);
  for (std::int32_t j = 1; j <= nind; ++j) {
    // A fixed element is a position in the declared set, so it is paired with that set; otherwise
    // the set read over is named and eltno stays 0. csstnp gives where the coefficient's arguments
    // begin in csstn, hence the j - 1.
    setno(j) = rdargeltno(j) != 0 ? t::csstn(t::csstnp(csno) + j - 1) : rdargsetno(j);
    eltno(j) = rdargeltno(j);
  }
  bool doneok = false;
  rwrictxss("r", readunit, true, false, nind, rt::farray_view<std::int64_t, 1>(dims.data(), 15),
            rt::farray_view<std::int64_t, 1>(start.data(), 15), arr,
            rt::farray_view<std::int64_t, 1>(count.data(), 15), txoo, ",", false, 0, chains, false, false,
            rt::trim(t::csnam(csno).view()), setno, eltno, sets, report, doneok, false, "", "", errmes);
  // Released before doneok is looked at, so a failed read does not leave the addresses allocated.
  t::dealleladi8();
  if (!doneok) ngrdpcu_stop(errmes, "E-Error from RWRI[C]TXSS", termination::kError);
}

}  // namespace

void ngrdpcu(std::int32_t readunit, std::string_view filetype, std::string_view header, std::string_view actp,
             std::int32_t csno, const rt::farray_view<std::int32_t, 1>& rdargsetno,
             const rt::farray_view<std::int32_t, 1>& rdargeltno, bool doingpostsim, std::string_view chstel,
             bool report, rt::text_ref txoo, rt::text_ref errmes) {
  namespace t = nbngcom1;
  // Cleared before any check, so a Header Array read returns it blank; only the text path passes
  // it on to be set.
  txoo = "";
  if (filetype != "h" && filetype != "t") ngrdpcu_stop(errmes, "E-Unexpected FileType: " + std::string(filetype));
  if (csno < 1 || csno > t::numcs) ngrdpcu_stop(errmes, "E-Unexpected CSNO");

  // The storage read into: the current values (allocated first when
  // needed) or the update array.
  ngbas1::tpcsvcrpointers cvrp;
  ngbas1::tpcsvcdpointers cvdp;
  ngbas1::tpcsvcipointers cvip;
  ngbas1::tpcscpointers cscp;
  if (actp == "cs") {
    // Allocation has to come before ngctp, which collects the pointers that all later steps write
    // through.
    if (!t::csisallocated(csno)) ngal1c(csno, errmes);
    ngctp(csno, cvrp, cvdp, cvip, cscp, errmes);
  } else if (actp == "uc") {
    ngutp4(csno, cvrp, cvdp, cvip, cscp, errmes);
  } else {
    ngrdpcu_stop(errmes, "E-Unexpected ACTP: " + std::string(actp));
  }
  std::int32_t pointerdim = 0;
  ngptrdim("cs", csno, pointerdim, errmes);

  const std::int32_t nind = t::csnind(csno);
  // The setno, eltno and rssz arrays handed to ngcse at the end have seven entries, so a larger
  // number of arguments has to stop here.
  if (nind > 7) ngrdpcu_stop(errmes, "E-MMCSARG too small");
  if (rdargsetno.size() < nind || rdargeltno.size() < nind) ngrdpcu_stop(errmes, "E-Unexpected CSNO");

  // The read plan: per argument the extent, the first position and count
  // read, and the chain of subsets from the set read over up to the
  // declared set (negative count: an intertemporal set, placed by offsets).
  std::array<std::int64_t, 15> dims{}, start{}, count{};
  // Ones are the neutral start: unused trailing arguments do not change the products, and a fixed
  // element keeps count 1. For V(2,3) with the second argument fixed at element 2, dims begins 2,
  // 3, start 1, 2 and count 2, 1, so total is 2 while whole is 6.
  dims.fill(1), start.fill(1), count.fill(1);
  std::array<std::int32_t, 15> nssmap{};
  rt::farray<std::int32_t, 1> ssdecn{kMaxChain};
  ssdecn.fill(0);
  std::int32_t chained = 0;
  for (std::int32_t j = 1; j <= nind; ++j) {
    const auto k = static_cast<std::size_t>(j - 1);
    const std::int32_t declared = t::csstn(t::csstnp(csno) + j - 1);
    // The extent is that of the declared set even when a subset is read, because positions are
    // worked out in the full array.
    dims[k] = t::ssz(declared);
    if (rdargeltno(j) != 0) {
      start[k] = rdargeltno(j);
      // Leaves nssmap at 0: a fixed element is placed by start alone and adds nothing to ssdecn.
      continue;
    }
    const std::int32_t over = rdargsetno(j);
    count[k] = t::ssz(over);
    bool answer = false;
    std::int32_t level = 0;
    // Asks whether the set read over lies within the declared one, and by which declarations.
    // `chained` is the number of entries that earlier arguments have already put in ssdecn, and is
    // raised by `level` only after the call.
    nbsmis(over, declared, !doingpostsim, t::mmnss, t::numss, t::ssltsn, t::ssbgsn, answer, level, kMaxChain,
           "SSDECN", chained, ssdecn, errmes);
    if (!answer) {
      kx_output::kx_to_out_1('t', 0,
                             "RDArgSetNo set is \"" + std::string(rt::trim(t::stnam(over).view())) + "\" " +
                                 std::to_string(over) + ", CS set is \"" +
                                 std::string(rt::trim(t::stnam(declared).view())) + "\" " + std::to_string(declared));
      ngrdpcu_stop(errmes, "E-Expect subset");
    }
    // Level 0 means no mapping is needed. Otherwise the sign tells the readers how to place the
    // elements: two declarations give 2 for a set of type 'n' and -2 for any other type.
    nssmap[k] = level == 0 || t::sttp(over) == 'n' ? level : -level;
    chained += level;
  }
  // The number of values to be read, as against `whole` below, the number of places in the full
  // array.
  std::int64_t total = 1;
  for (auto c : count) total *= c;

  const char tp = t::cstp(csno);
  if (tp != 'r' && tp != 'i' && tp != 's') ngrdpcu_stop(errmes, "E-What is happening here?");
  getv3_args a{.readunit = readunit, .header = header, .dimarray = dims, .stposarray = start, .hmtoreadarray = count,
               .report = report, .readse = !doingpostsim};
  std::int64_t whole = 1;
  for (auto d : dims) whole *= d;
  const values_array v = values_of(csno, cvrp, cvdp, cvip, cscp, pointerdim);
  // Exactly one readinto flag is set, together with the size and span of the same kind, so the
  // file's values go directly into the coefficient's storage with no copy afterwards.
  switch (v.kind) {
    case 's':
      a.readintochar = true, a.sizechararray = v.c.size();
      a.lenstringsinmemory = a.lenstringstoread = v.chlen;
      a.chararr = {v.c.data(), static_cast<std::size_t>(v.c.size())};
      break;
    case 'i':
      a.readintoint = true, a.sizeintarray = v.i.size(), a.intarr = {v.i.data(), static_cast<std::size_t>(v.i.size())};
      break;
    case 'd':
      a.readintodouble = true, a.sizedoublearray = v.d.size();
      a.doublearr = {v.d.data(), static_cast<std::size_t>(v.d.size())};
      break;
    default:
      a.readintosingle = true, a.sizesinglearray = v.r.size();
      a.singlearr = {v.r.data(), static_cast<std::size_t>(v.r.size())};
  }
  // The holder must hold the whole array the values are placed in.
  if (v.kind != 's' && v.size() < whole) ngrdpcu_stop(errmes, "E-Coefficient array smaller than its sets");

  if (filetype == "t") {
    // read_text fills a list of kMaxChain entries by running through all the chains, so their sum
    // over the arguments has to be checked before it is called, not the length of each chain.
    if (chained > kMaxChain) {
      kx_output::kx_to_out_1('t', 0, "DimSSMPSK=" + std::to_string(kMaxChain) + ", Number of subset maps is " +
                                         std::to_string(chained));
      ngrdpcu_stop(errmes, "E-DimSSMPSK in NGRDPCU is too small");
    }
    if (tp == 's' && pointerdim != 1) ngrdpcu_stop(errmes, "E-Expect PointerDim=1 when are reading into char");
    if (pointerdim > 10) ngrdpcu_stop(errmes, "E-Not implemented for NIND>10 [text case]");
    read_text(readunit, csno, nind, dims, start, count, nssmap, ssdecn, cvrp, cvdp, cvip, cscp, pointerdim,
              rdargsetno, rdargeltno, report, txoo, errmes);
    return;
  }

  if (pointerdim < 1 || pointerdim > 8) ngrdpcu_stop(errmes, "E-Expect NIND at most 7");
  rt::ftext<70> lname;
  // The size comparison is made for numeric coefficients whose header is present. Strings, and a
  // header that is not on the file, go on to getv3hacess without it.
  if (tp != 's' && har_files::file_has_header(readunit, header)) {
    // Every value of the part read comes from the file: a header of
    // another size is refused rather than leaving values unread.
    std::optional<std::vector<std::int32_t>> ondims;
    kx_header_interface::get_header_info(readunit, header, std::nullopt, {.lname = lname, .dims = &ondims});
    std::int64_t onfile = 1;
    if (ondims) {
      for (auto e : *ondims) onfile *= e;
    }
    // The product is compared, not the shape: a 3 x 2 header would pass for V(2,3), while five
    // values for its six stop. If no dimensions come back, onfile stays 1 and only a single-value
    // read gets past.
    if (onfile != total) {
      model_stops::stop(kRoutine, errmes,
                        "E-Header " + std::string(rt::trim(header)) + " holds " + std::to_string(onfile) +
                            " values, the coefficient " + std::to_string(total),
                        termination::user_err_id);
    }
  }
  // 64-bit copies of the map store, the map starts and the intertemporal offsets. They are
  // declared at function level so that they are still alive when getv3hacess runs. The max keeps
  // the range empty should a size be negative.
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
  // Reads the values and also fills setel and basic with what the file says about its sets and
  // sizes, which the ngcse call needs.
  getv3hacess(a, longname.ref(), numdimonfile, setel, basic, errmes);
  std::array<std::int32_t, 7> setno{}, eltno{};
  std::array<std::int64_t, 7> rssz{};
  // Runs over all seven entries and not just nind: set and element stay 0 beyond the coefficient's
  // arguments, but the sizes found on the file are passed for each dimension.
  for (std::int32_t j = 1; j <= 7; ++j) {
    const auto k = static_cast<std::size_t>(j - 1);
    // A single element is named by its position in the declared set.
    if (j <= nind) {
      setno[k] = rdargeltno(j) != 0 ? t::csstn(t::csstnp(csno) + j - 1) : rdargsetno(j);
      eltno[k] = rdargeltno(j);
    }
    rssz[k] = basic.sizearrayi8(j);
  }
  bool ok = true;
  // The sets are compared only now, after the read, so the values are already in the coefficient
  // when ngcse is called.
  ngcse(chstel, header, csno, setno, eltno, rssz, setel, basic, ok, errmes);
}
