// One stored value by argument positions (see element_access.h).
#include "solver/output/element_access.h"

#include <array>
#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/kx_output.h"
#include "solver/base/kxcnta.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc6.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"

namespace {

namespace t = nbngcom1;
constexpr std::int32_t kMaxArgs = 15;

// Being noreturn lets callers end a branch with this call and give no value, as the default case
// of the folding switch in ngget1vri does.
[[noreturn]] void element_access_stop(std::string_view routine, rt::text_ref errmes, const std::string& message) {
  model_stops::stop(routine, errmes, message, termination::prog_err_id);
}

// The set of each argument of the object and their sizes (1 beyond NIND).
struct argument_sets {
  // Kept as the full argument count, even above 15, so callers compare against the true number
  // while the two arrays stay within their 15 entries.
  std::int32_t nind = 0;
  rt::farray<std::int32_t, 1> sets{kMaxArgs};
  rt::farray<std::int32_t, 1> sizes{kMaxArgs};
};
// Sizes start at 1, so an argument past the count adds no extent when positions are multiplied
// out. The loop bound min(nind, 15) keeps the writes inside the arrays.
argument_sets sets_of(std::string_view csvctp, std::int32_t csvcno, rt::text_ref errmes) {
  argument_sets a;
  a.sets.fill(0);
  a.sizes.fill(1);
  fvinc5::getfullargsetno(csvctp, csvcno, a.nind, a.sets, errmes);
  for (std::int32_t k = 1; k <= std::min(a.nind, kMaxArgs); ++k) a.sizes(k) = t::ssz(a.sets(k));
  return a;
}

// Folds positions with the first one fastest, using the sizes of arguments 7, 8 and on as extents.
// `n` is the argument count the caller was written for. Positions are 1-based and are not checked
// against the set sizes here.
std::int32_t fold(std::string_view routine, std::int32_t n, std::string_view csvctp, std::int32_t csvcno,
                  std::initializer_list<std::int32_t> positions) {
  rt::errmes_t errmes;
  const argument_sets a = sets_of(csvctp, csvcno, errmes.ref());
  // A wrong count is only reported. The caller gets 1, a valid first position, and the run goes
  // on.
  if (a.nind != n) {
    kx_output::kx_to_out_3('t', 0, "** " + std::string(routine) + ". Expect NIND=" + std::to_string(n) +
                                       " but found NIND=",
                           std::to_string(a.nind), ". Please tell Kestran developers. **");
    return 1;
  }
  // With sizes 3 and 2 for arguments 7 and 8, positions (2, 2) give 1 + (2-1)*1 + (2-1)*3 = 5. The
  // sums are held in 64 bits and narrowed on return. The stride is multiplied after its use, so
  // the size of the last argument never affects the result.
  std::int64_t pos = 1, stride = 1;
  std::int32_t k = 7;
  for (const std::int32_t i : positions) {
    pos += std::int64_t{i - 1} * stride;
    stride *= a.sizes(k++);
  }
  return static_cast<std::int32_t>(pos);
}

}  // namespace

// The count passed to fold must equal 6 plus the number of positions listed, since fold takes the
// first position as argument 7. The four functions below follow the same pattern.
std::int32_t ngca78(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8) {
  return fold("NGCA78", 8, csvctp, csvcno, {i7, i8});
}
std::int32_t ngca79(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9) {
  return fold("NGCA79", 9, csvctp, csvcno, {i7, i8, i9});
}
std::int32_t ngca710(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10) {
  return fold("NGCA710", 10, csvctp, csvcno, {i7, i8, i9, i10});
}
std::int32_t ngca711(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11) {
  return fold("NGCA711", 11, csvctp, csvcno, {i7, i8, i9, i10, i11});
}
std::int32_t ngca712(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11, std::int32_t i12) {
  return fold("NGCA712", 12, csvctp, csvcno, {i7, i8, i9, i10, i11, i12});
}

namespace {

// Reads element `at` (rank R indices) of the holder of rank R.
template <class H1, class H2, class H3, class H4, class H5, class H6, class H7>
auto read_rank(std::int32_t r, const std::array<std::int32_t, 7>& a, const H1& v1, const H2& v2, const H3& v3,
               const H4& v4, const H5& v5, const H6& v6, const H7& v7) {
  // All seven views are passed in, but only the one matching the rank is indexed. Entries of `a`
  // past the rank are ignored. The caller admits ranks 2 to 7 only, so the rank 1 default is not
  // reached from there.
  switch (r) {
    case 2: return v2(a[0], a[1]);
    case 3: return v3(a[0], a[1], a[2]);
    case 4: return v4(a[0], a[1], a[2], a[3]);
    case 5: return v5(a[0], a[1], a[2], a[3], a[4]);
    case 6: return v6(a[0], a[1], a[2], a[3], a[4], a[5]);
    case 7: return v7(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    default: return v1(a[0]);
  }
}

}  // namespace

// Works in two stages: it finds the object's type, argument count and storage pointers, then picks
// one of four ways to read the element. These are direct for at most one argument, by flat
// position when isfalvor is set, by indexing for ranks 2 to 7, and through get1vria for ranks 8 to
// 11. `argarray` needs at least 15 entries when there is more than one argument, because the loops
// below may read past the argument count.
void ngget1vri(std::int32_t csvcno, std::string_view csvctp, std::span<const std::int32_t> argarray, bool& isreal,
               bool& isdouble, float& realvalue, double& doublevalue, std::int32_t& intvalue, rt::text_ref errmes) {
  constexpr std::string_view kName = "NGGET1VRI";
  isreal = isdouble = false;
  ngbas1::tpcsvcrpointers rp;
  ngbas1::tpcsvcdpointers dp;
  ngbas1::tpcsvcipointers ip;
  ngbas1::tpcscpointers cp;
  bool isint = false;
  std::int32_t nind = 0;
  if (csvctp == "cs") {
    ngctp(csvcno, rp, dp, ip, cp, errmes);
    const char tp = t::cstp(csvcno);
    // At most one of the three type flags ends up true, and usedoublec chooses between the two
    // real ones. Any other type leaves all three false, so the reads below store nothing.
    if (tp == 'r') {
      (ngbas1::usedoublec ? isdouble : isreal) = true;
    } else if (tp == 'i') {
      isint = true;
    }
    nind = t::csnind(csvcno);
  } else if (csvctp == "vc") {
    ngvtp(csvcno, rp, dp, ip, cp, errmes);
    (ngbas1::usedoublev ? isdouble : isreal) = true;
    nind = t::vcnind(csvcno);
  } else {
    element_access_stop(kName, errmes, "E-Unexpected CSVCTP: " + std::string(csvctp));
  }
  std::int32_t rank = 0;
  ngptrdim(csvctp, csvcno, rank, errmes);
  auto arg = [&](std::int32_t k) { return argarray[static_cast<std::size_t>(k - 1)]; };

  // Reads from the rank 1 holders by a flat 1-based position, and writes only the output that
  // matches the type flag.
  auto take_flat = [&](std::int64_t pos) {
    if (isint) intvalue = ip.pivalues1(pos);
    if (isreal) realvalue = rp.prvalues1(pos);
    if (isdouble) doublevalue = dp.pdvalues1(pos);
  };
  // A scalar reads element 1 and ignores the positions given. One argument needs no folding, as
  // its position is already the flat one.
  if (nind <= 1) {
    take_flat(nind == 0 ? 1 : arg(1));
    return;
  }
  if (ngbas1::isfalvor) {
    const argument_sets a = sets_of(csvctp, csvcno, errmes);
    rt::farray<std::int32_t, 1> at(kMaxArgs);
    // Entries past the argument count are forced to 1 whatever the caller passed, so they cannot
    // shift the flat position.
    for (std::int32_t k = 1; k <= kMaxArgs; ++k) at(k) = k <= nind ? arg(k) : 1;
    std::int32_t pos = 1;
    kxarrposi4(nind, kMaxArgs, at, const_cast<rt::farray<std::int32_t, 1>&>(a.sizes), pos, errmes);
    take_flat(pos);
    return;
  }
  if (rank >= 2 && rank <= 7) {
    std::array<std::int32_t, 7> a{};
    for (std::int32_t k = 1; k <= 7; ++k) a[static_cast<std::size_t>(k - 1)] = arg(k);
    // When pointers are limited to seven dimensions, an object of more arguments keeps arguments 1
    // to 6 as separate indices and folds the rest into the seventh. For nine arguments, a[6]
    // becomes the fold of arguments 7, 8 and 9. This must happen before the reads below, which
    // take a[6] as the last index.
    if (rank == 7 && nbngcom1::maxdimptrngprog == 7 && nind > 7) {
      const auto c = [&]() {
        switch (nind) {
          case 8: return ngca78(csvctp, csvcno, arg(7), arg(8));
          case 9: return ngca79(csvctp, csvcno, arg(7), arg(8), arg(9));
          case 10: return ngca710(csvctp, csvcno, arg(7), arg(8), arg(9), arg(10));
          case 11: return ngca711(csvctp, csvcno, arg(7), arg(8), arg(9), arg(10), arg(11));
          case 12: return ngca712(csvctp, csvcno, arg(7), arg(8), arg(9), arg(10), arg(11), arg(12));
          default: element_access_stop(kName, errmes, "E-Not implemented (compress case) for NIND>12");
        }
      }();
      a[6] = c;
    }
    if (isint) intvalue = read_rank(rank, a, ip.pivalues1, ip.pivalues2, ip.pivalues3, ip.pivalues4, ip.pivalues5,
                                    ip.pivalues6, ip.pivalues7);
    if (isreal) realvalue = read_rank(rank, a, rp.prvalues1, rp.prvalues2, rp.prvalues3, rp.prvalues4, rp.prvalues5,
                                      rp.prvalues6, rp.prvalues7);
    if (isdouble) doublevalue = read_rank(rank, a, dp.pdvalues1, dp.pdvalues2, dp.pdvalues3, dp.pdvalues4,
                                          dp.pdvalues5, dp.pdvalues6, dp.pdvalues7);
    return;
  }
  if (rank >= 8 && rank <= 11) {
    // Storage of more than seven dimensions is read flat: the holder of the
    // rank points at the whole array, first index fastest.
    const argument_sets a = sets_of(csvctp, csvcno, errmes);
    rt::farray<std::int32_t, 1> at(kMaxArgs);
    for (std::int32_t k = 1; k <= kMaxArgs; ++k) at(k) = k <= nind ? arg(k) : 1;
    const auto flat_r = [&]() -> rt::farray_view<float, 7> {
      switch (rank) {
        case 8: return rp.prvalues8;
        case 9: return rp.prvalues9;
        case 10: return rp.prvalues10;
        default: return rp.prvalues11;
      }
    }();
    const auto flat_d = [&]() -> rt::farray_view<double, 7> {
      switch (rank) {
        case 8: return dp.pdvalues8;
        case 9: return dp.pdvalues9;
        case 10: return dp.pdvalues10;
        default: return dp.pdvalues11;
      }
    }();
    const auto flat_i = [&]() -> rt::farray_view<std::int32_t, 7> {
      switch (rank) {
        case 8: return ip.pivalues8;
        case 9: return ip.pivalues9;
        case 10: return ip.pivalues10;
        default: return ip.pivalues11;
      }
    }();
    // Only the view of the object's own type gets its full length. The other two are given length
    // 1, and the flags passed along tell get1vria which one applies.
    const rt::farray_view<float, 1> r1(flat_r.data(), isreal ? flat_r.size() : 1);
    const rt::farray_view<double, 1> d1(flat_d.data(), isdouble ? flat_d.size() : 1);
    const rt::farray_view<std::int32_t, 1> i1(flat_i.data(), isint ? flat_i.size() : 1);
    get1vria(isreal, static_cast<std::int32_t>(r1.size()), r1, isdouble, static_cast<std::int32_t>(d1.size()), d1,
             isint, static_cast<std::int32_t>(i1.size()), i1, kMaxArgs,
             const_cast<rt::farray<std::int32_t, 1>&>(a.sizes), at, realvalue, doublevalue, intvalue, errmes);
    return;
  }
  // Reached with two or more arguments, isfalvor off and a rank outside 2 to 11.
  element_access_stop(kName, errmes, "E-Not yet implemented for NIND>11");
}

// Asks nbsmis for the chain of subset declarations leading from the small set to the big one, then
// carries the position through each declaration in turn. With no steps in the chain the position
// comes back unchanged.
void ngss2bs(std::int32_t smallsetposno, std::int32_t smallsetno, std::int32_t bigsetno, std::int32_t numsstouse,
             std::int32_t& bigsetposno, rt::text_ref errmes) {
  constexpr std::int32_t kChain = 60;
  // True only when both sets are marked 'n'. One set marked otherwise is enough to bring the
  // post-simulation declarations into the search.
  const bool ignorepostsimss = t::stpostsim(smallsetno) == 'n' && t::stpostsim(bigsetno) == 'n';
  rt::farray<std::int32_t, 1> ssdecn(kChain);
  ssdecn.fill(0);
  bool found = false;
  std::int32_t level = 0;
  nbsmis(smallsetno, bigsetno, ignorepostsimss, t::mmnss, numsstouse, t::ssltsn, t::ssbgsn, found, level, kChain,
         "DSSDECN local to NGSS2BS", 0, ssdecn, errmes);
  if (!found) {
    kx_output::kx_to_out_1('t', 0, "Set \"" + std::string(rt::trim(t::stnam(smallsetno).view())) +
                                       "\" is not a subset of set \"" +
                                       std::string(rt::trim(t::stnam(bigsetno).view())) + "\".");
    element_access_stop("NGSS2BS", errmes, "E-Not a subset");
  }
  std::int64_t p = smallsetposno;
  // Each step's result is the input of the next, so the declarations must be taken in the order of
  // ssdecn. The type of the small set decides the method for the whole chain.
  for (std::int32_t k = 1; k <= level; ++k) {
    const std::int32_t d = ssdecn(k);
    if (t::sttp(smallsetno) == 'n') {
      // An 'n' set looks its position up in the map of declaration d, which starts at ssmpst(d);
      // the -1 is there because positions count from 1. If a subset holds elements 1 and 3 of the
      // big set, position 2 reads the second map entry and gives 3.
      p = static_cast<std::int32_t>(fvinc6::ssmp(t::ssmpst(d) + p - 1));
    } else {
      // Other sets are shifted by a fixed offset: position 2 with offset 1 gives 3.
      p += t::ssios(d);
    }
  }
  bigsetposno = static_cast<std::int32_t>(p);
}
