#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string_view>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>


#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/synth/synth_files.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/header_echo.h"
#include "solver/har/putheaders.h"
#include "solver/runctl/process_test_support.h"

namespace voskuv7_dv::synth {

namespace {

// The margins on a flow against its fob value (all margin commodities
// together, before the seed's factor of 0.5 to 1.5).
constexpr double kMarginShare = 0.1;

// A region's investment before its two draws of 0.5 to 1.5 (its size and
// its level), the same at every size: the region's whole accounts follow
// from it by shares, so a region is of the same size however many regions,
// commodities and activities there are, and its flows are shares of it.
// (It is the level tiny, 3/3/3, always had: 0.4 per commodity and
// activity pair, once scaled with their number, which made each region's
// accounts and the welfare contributions over them, changes in value,
// grow as commodities times activities.)
constexpr double kInvestmentLevel = 0.4 * 9;

// A small generator of its own, so that a size and a seed give the same
// bytes on every machine.
struct lcg {
  std::uint64_t x;
  explicit lcg(std::uint64_t seed) : x(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
  // A value in [0.5, 1.5) on a grid of 1/64.
  float next() {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    return 0.5f + static_cast<float>((x >> 33) % 64) / 64.0f;
  }
};

}  // namespace

std::string header_name(char c, std::int32_t n) {
  const std::string digits = std::to_string(n);
  return std::string(1, c) + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

std::int64_t region_copy_source(const std::vector<std::int32_t>& sets, const std::vector<std::int64_t>& extents,
                                std::int64_t k) {
  std::int64_t rest = k, from = 0, stride = 1, first_region = -1;
  for (std::size_t d = 0; d < extents.size(); ++d) {
    std::int64_t i = rest % extents[d];
    rest /= extents[d];
    if (lies_in(sets[d], 1)) {
      if (first_region < 0) {
        first_region = i;
        i = 0;
      } else {
        i = i == first_region ? 0 : std::min<std::int64_t>(1, extents[d] - 1);
      }
    }
    from += i * stride;
    stride *= extents[d];
  }
  return from;
}

namespace {

// Draws over `sets` at the sizes `n`: values in [0.5, 1.5), the stream
// `tag` of the seed, and with copied regions each element the value of
// the element its regions copy (region_copy_source).
std::vector<float> drawn(std::uint32_t seed, std::int32_t tag, const std::vector<std::int32_t>& sets,
                         const std::map<std::int32_t, std::int32_t>& n, bool copied_regions) {
  std::int64_t count = 1;
  for (std::int32_t s : sets) count *= n.at(s);
  lcg g(static_cast<std::uint64_t>(seed) * 1000 + static_cast<std::uint64_t>(tag));
  std::vector<float> v(static_cast<std::size_t>(count));
  for (float& x : v) x = g.next();
  if (copied_regions && std::any_of(sets.begin(), sets.end(), [](std::int32_t s) { return lies_in(s, 1); })) {
    std::vector<std::int64_t> ext;
    for (std::int32_t s : sets) ext.push_back(n.at(s));
    std::vector<float> copy(v.size());
    for (std::int64_t k = 0; k < count; ++k) copy[static_cast<std::size_t>(k)] = v[static_cast<std::size_t>(region_copy_source(sets, ext, k))];
    v = std::move(copy);
  }
  return v;
}

// Streams of draws that are no coefficient's (coefficients take their
// numbers, up to 887).
enum extra_stream : std::int32_t {
  kRegionScale = 901,     // (r): a region's size against the others'
  kIntermediateShare,     // (a, r): intermediate inputs' share of an activity's costs
  kPrivateShare,          // (r): private consumption's share of income
  kGovernmentShare,       // (r): government consumption's share of income
  kInvestmentDraw,        // (r): investment against the region's size
};

// A rate of `top` times a draw's place in [0.5, 1.5): from 0 to `top`.
double rate(float draw, double top) { return top * (static_cast<double>(draw) - 0.5); }

// The base data balanced as a real database balances (every coefficient
// the identities tie together made from shares, so that no account grows
// with the number of regions, commodities or activities):
// - each activity's costs at purchasers' prices are its output at
//   producers' prices (MAKES summed), an intermediate share of 35 to 65
//   per cent spread over domestic and imported commodities and the rest
//   over the factors;
// - every tax is a rate on its base: purchases 0 to 10 per cent (basic
//   values the purchasers' less the tax), factor use 0 to 10, income tax
//   0 to 20 per cent of the factor payments, production 0 to 5 per cent
//   of the make flows at producers' prices, export taxes 0 to 5 per cent
//   of the flow at market prices, tariffs 0 to 15 per cent of the flow's
//   cif value;
// - the margins on a flow are 5 to 15 per cent of its fob value (all
//   margin commodities), each region supplying a share of the world's
//   margins by its size; imports of a commodity come from every region
//   by shares weighed by the regions' sizes;
// - private and government consumption are shares of the region's income
//   (50 to 65 and 12 to 20 per cent), investment a level of the region's
//   size that no number of regions, commodities or activities changes
//   (kInvestmentLevel); depreciation 30 to 50 per cent of capital's
//   income after income tax (the first factor, set 7), the capital stock
//   depreciation over a rate of 4 to 8 per cent;
// - every commodity's output in a region (MAKEB over activities, each
//   activity making a drawn share of it) equals its domestic uses,
//   exports and margins supplied; each region's income is its factor
//   payments net of depreciation (FY) plus every tax it collects (INDTAX),
//   and its savings are its income less its consumption.
// The outputs and incomes are found together by fixed-point iteration
// (each round spends at most 0.85 or so of what the last one made, so it
// converges geometrically); the identities then hold to float rounding,
// and savings over the world equal net investment over the world.
void balance_accounts(std::map<std::int32_t, std::vector<float>>& out, const std::map<std::int32_t, std::int32_t>& n,
                      std::uint32_t seed, bool copied_regions) {
  const std::size_t nc = static_cast<std::size_t>(n.at(2)), na = static_cast<std::size_t>(n.at(5)),
                    nr = static_cast<std::size_t>(n.at(1)), nm = static_cast<std::size_t>(n.at(3)),
                    ne = static_cast<std::size_t>(n.at(6));
  // The draws of each coefficient as base_values made them: weights and
  // rates of the flows that replace them.
  const std::vector<float> d3 = out[3], d4 = out[4], d5 = out[5], d6 = out[6], d7 = out[7], d8 = out[8], d9 = out[9],
                           d10 = out[10], d11 = out[11], d12 = out[12], d13 = out[13], d14 = out[14], d15 = out[15],
                           d16 = out[16], d17 = out[17], d18 = out[18], d19 = out[19], d20 = out[20], d21 = out[21],
                           d22 = out[22], d23 = out[23], d25 = out[25], d26 = out[26], d28 = out[28], d29 = out[29],
                           d30 = out[30], d119 = out[119];
  const std::vector<float> d146 = out.count(146) != 0 ? out[146] : std::vector<float>(nr, 1.0f);
  const auto scale = drawn(seed, kRegionScale, {1}, n, copied_regions);
  const auto int_share = drawn(seed, kIntermediateShare, {5, 1}, n, copied_regions);
  const auto priv_share = drawn(seed, kPrivateShare, {1}, n, copied_regions);
  const auto gov_share = drawn(seed, kGovernmentShare, {1}, n, copied_regions);
  const auto inv_level = drawn(seed, kInvestmentDraw, {1}, n, copied_regions);
  const auto car = [&](std::size_t c, std::size_t a, std::size_t r) { return c + nc * (a + na * r); };
  const auto ear = [&](std::size_t e, std::size_t a, std::size_t r) { return e + ne * (a + na * r); };
  const auto crs = [&](std::size_t c, std::size_t r, std::size_t s) { return c + nc * (r + nr * s); };

  // Shares fixed before the iteration.
  std::vector<double> made_share(nc * na * nr), dom_w(nc * na * nr), imp_w(nc * na * nr), fac_w(ne * na * nr);
  for (std::size_t r = 0; r < nr; ++r) {
    for (std::size_t c = 0; c < nc; ++c) {
      double t = 0;
      for (std::size_t a = 0; a < na; ++a) t += d11[car(c, a, r)];
      for (std::size_t a = 0; a < na; ++a) made_share[car(c, a, r)] = d11[car(c, a, r)] / t;
    }
    for (std::size_t a = 0; a < na; ++a) {
      double t = 0, f = 0;
      for (std::size_t c = 0; c < nc; ++c) t += d5[car(c, a, r)] + 0.5 * d6[car(c, a, r)];
      for (std::size_t c = 0; c < nc; ++c) {
        dom_w[car(c, a, r)] = d5[car(c, a, r)] / t;
        imp_w[car(c, a, r)] = 0.5 * d6[car(c, a, r)] / t;
      }
      for (std::size_t e = 0; e < ne; ++e) f += d9[ear(e, a, r)];
      for (std::size_t e = 0; e < ne; ++e) fac_w[ear(e, a, r)] = d9[ear(e, a, r)] / f;
    }
  }
  // A final use's weights over domestic and imported commodities (about
  // a third imported).
  const auto final_weights = [&](const std::vector<float>& dd, const std::vector<float>& dm, std::vector<double>& wd,
                                 std::vector<double>& wm) {
    wd.assign(nc * nr, 0.0);
    wm.assign(nc * nr, 0.0);
    for (std::size_t r = 0; r < nr; ++r) {
      double t = 0;
      for (std::size_t c = 0; c < nc; ++c) t += dd[c + nc * r] + 0.5 * dm[c + nc * r];
      for (std::size_t c = 0; c < nc; ++c) {
        wd[c + nc * r] = dd[c + nc * r] / t;
        wm[c + nc * r] = 0.5 * dm[c + nc * r] / t;
      }
    }
  };
  std::vector<double> pd, pm, gd, gm, id, im;
  final_weights(d18, d19, pd, pm);
  final_weights(d14, d15, gd, gm);
  final_weights(d22, d23, id, im);
  std::vector<double> source_w(nc * nr * nr), supply_w(nm * nr);
  for (std::size_t s = 0; s < nr; ++s) {
    for (std::size_t c = 0; c < nc; ++c) {
      double t = 0;
      for (std::size_t r = 0; r < nr; ++r) t += d29[crs(c, r, s)] * scale[r];
      for (std::size_t r = 0; r < nr; ++r) source_w[crs(c, r, s)] = d29[crs(c, r, s)] * scale[r] / t;
    }
  }
  for (std::size_t m = 0; m < nm; ++m) {
    double t = 0;
    for (std::size_t r = 0; r < nr; ++r) t += d30[m + nm * r] * scale[r];
    for (std::size_t r = 0; r < nr; ++r) supply_w[m + nm * r] = d30[m + nm * r] * scale[r] / t;
  }
  std::vector<double> investment(nr);
  for (std::size_t r = 0; r < nr; ++r) investment[r] = kInvestmentLevel * scale[r] * inv_level[r];

  // The flows of one round, from the outputs at basic prices `q` (c, r)
  // and the incomes; `next_q` and `next_income` what they come to.
  std::vector<double> q(nc * nr, 0.0), income(nr, 0.0);
  std::vector<double> makeb(nc * na * nr), makes(nc * na * nr), vdfp(nc * na * nr), vmfp(nc * na * nr),
      vdfb(nc * na * nr), vmfb(nc * na * nr), evfp(ne * na * nr), evfb(ne * na * nr), evos(ne * na * nr);
  std::vector<double> vdpp(nc * nr), vmpp(nc * nr), vdpb(nc * nr), vmpb(nc * nr), vdgp(nc * nr), vmgp(nc * nr),
      vdgb(nc * nr), vmgb(nc * nr), vdip(nc * nr), vmip(nc * nr), vdib(nc * nr), vmib(nc * nr);
  std::vector<double> vmsb(nc * nr * nr), vcif(nc * nr * nr), vfob(nc * nr * nr), vxsb(nc * nr * nr),
      margins(nm * nc * nr * nr), vst(nm * nr), vdep(nr), save(nr);
  std::vector<double> next_q(nc * nr), next_income(nr);
  const auto round = [&] {
    std::fill(next_q.begin(), next_q.end(), 0.0);
    std::vector<double> imports(nc * nr, 0.0), taxes(nr, 0.0), factors(nr, 0.0), capital(nr, 0.0);
    for (std::size_t r = 0; r < nr; ++r) {
      for (std::size_t a = 0; a < na; ++a) {
        double y = 0;
        for (std::size_t c = 0; c < nc; ++c) {
          const std::size_t k = car(c, a, r);
          makeb[k] = q[c + nc * r] * made_share[k];
          makes[k] = makeb[k] / (1 + rate(d10[k], 0.05));
          taxes[r] += makeb[k] - makes[k];
          y += makes[k];
        }
        const double share = 0.35 + rate(int_share[a + na * r], 0.3);
        for (std::size_t c = 0; c < nc; ++c) {
          const std::size_t k = car(c, a, r);
          vdfp[k] = y * share * dom_w[k];
          vmfp[k] = y * share * imp_w[k];
          vdfb[k] = vdfp[k] / (1 + rate(d3[k], 0.1));
          vmfb[k] = vmfp[k] / (1 + rate(d4[k], 0.1));
          taxes[r] += (vdfp[k] - vdfb[k]) + (vmfp[k] - vmfb[k]);
          next_q[c + nc * r] += vdfb[k];
          imports[c + nc * r] += vmfb[k];
        }
        for (std::size_t e = 0; e < ne; ++e) {
          const std::size_t k = ear(e, a, r);
          evfp[k] = y * (1 - share) * fac_w[k];
          evfb[k] = evfp[k] / (1 + rate(d8[k], 0.1));
          evos[k] = evfb[k] * (1 - rate(d7[k], 0.2));
          taxes[r] += evfp[k] - evfb[k];
          factors[r] += evfb[k];
          if (e == 0) capital[r] += evos[k];
        }
      }
      const double priv = income[r] * (0.5 + rate(priv_share[r], 0.15));
      const double gov = income[r] * (0.12 + rate(gov_share[r], 0.08));
      for (std::size_t c = 0; c < nc; ++c) {
        const std::size_t k = c + nc * r;
        vdpp[k] = priv * pd[k];
        vmpp[k] = priv * pm[k];
        vdgp[k] = gov * gd[k];
        vmgp[k] = gov * gm[k];
        vdip[k] = investment[r] * id[k];
        vmip[k] = investment[r] * im[k];
        vdpb[k] = vdpp[k] / (1 + rate(d16[k], 0.1));
        vmpb[k] = vmpp[k] / (1 + rate(d17[k], 0.1));
        vdgb[k] = vdgp[k] / (1 + rate(d12[k], 0.1));
        vmgb[k] = vmgp[k] / (1 + rate(d13[k], 0.1));
        vdib[k] = vdip[k] / (1 + rate(d20[k], 0.1));
        vmib[k] = vmip[k] / (1 + rate(d21[k], 0.1));
        taxes[r] += (vdpp[k] - vdpb[k]) + (vmpp[k] - vmpb[k]) + (vdgp[k] - vdgb[k]) + (vmgp[k] - vmgb[k]) +
                    (vdip[k] - vdib[k]) + (vmip[k] - vmib[k]);
        next_q[k] += vdpb[k] + vdgb[k] + vdib[k];
        imports[k] += vmpb[k] + vmgb[k] + vmib[k];
      }
      vdep[r] = capital[r] * (0.3 + rate(d25[r], 0.2));
    }
    std::vector<double> used(nm, 0.0);
    for (std::size_t s = 0; s < nr; ++s) {
      for (std::size_t r = 0; r < nr; ++r) {
        for (std::size_t c = 0; c < nc; ++c) {
          const std::size_t k = crs(c, r, s);
          vmsb[k] = imports[c + nc * s] * source_w[k];
          vcif[k] = vmsb[k] / (1 + rate(d28[k], 0.15));
          double share = 0;
          for (std::size_t m = 0; m < nm; ++m) share += d119[m + nm * k] * kMarginShare / static_cast<double>(nm);
          vfob[k] = vcif[k] / (1 + share);
          for (std::size_t m = 0; m < nm; ++m) {
            margins[m + nm * k] = vfob[k] * d119[m + nm * k] * kMarginShare / static_cast<double>(nm);
            used[m] += margins[m + nm * k];
          }
          vxsb[k] = vfob[k] / (1 + rate(d26[k], 0.05));
          taxes[s] += vmsb[k] - vcif[k];
          taxes[r] += vfob[k] - vxsb[k];
          next_q[c + nc * r] += vxsb[k];
        }
      }
    }
    for (std::size_t r = 0; r < nr; ++r) {
      for (std::size_t m = 0; m < nm; ++m) {
        vst[m + nm * r] = used[m] * supply_w[m + nm * r];
        next_q[m + nc * r] += vst[m + nm * r];
      }
      next_income[r] = factors[r] - vdep[r] + taxes[r];
    }
  };
  for (int it = 0; it < 20000; ++it) {
    round();
    double change = 0, size = 0;
    for (std::size_t k = 0; k < q.size(); ++k) {
      change = std::max(change, std::fabs(next_q[k] - q[k]));
      size = std::max(size, std::fabs(next_q[k]));
    }
    for (std::size_t r = 0; r < nr; ++r) {
      change = std::max(change, std::fabs(next_income[r] - income[r]));
      size = std::max(size, std::fabs(next_income[r]));
    }
    q = next_q;
    income = next_income;
    if (change <= 1e-14 * size) break;
  }
  round();
  const auto store = [&](std::int32_t csno, const std::vector<double>& v) {
    std::vector<float>& to = out[csno];
    to.resize(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) to[k] = static_cast<float>(v[k]);
  };
  store(3, vdfb);
  store(4, vmfb);
  store(5, vdfp);
  store(6, vmfp);
  store(7, evos);
  store(8, evfb);
  store(9, evfp);
  store(10, makes);
  store(11, makeb);
  store(12, vdgb);
  store(13, vmgb);
  store(14, vdgp);
  store(15, vmgp);
  store(16, vdpb);
  store(17, vmpb);
  store(18, vdpp);
  store(19, vmpp);
  store(20, vdib);
  store(21, vmib);
  store(22, vdip);
  store(23, vmip);
  store(25, vdep);
  store(26, vxsb);
  store(27, vfob);
  store(28, vcif);
  store(29, vmsb);
  store(30, vst);
  store(119, margins);
  // Savings close each region's income from the stored flows, so that
  // INCOME (consumption and savings) equals FY plus INDTAX to the
  // rounding of the stored values.
  for (std::size_t r = 0; r < nr; ++r) {
    double consumed = 0;
    for (std::size_t c = 0; c < nc; ++c) {
      const std::size_t k = c + nc * r;
      consumed += static_cast<double>(out[18][k]) + out[19][k] + out[14][k] + out[15][k];
    }
    save[r] = income[r] - consumed;
  }
  store(24, save);
  if (out.count(146) != 0) {
    std::vector<double> vkb(nr);
    for (std::size_t r = 0; r < nr; ++r) vkb[r] = vdep[r] / (0.04 + rate(d146[r], 0.04));
    store(146, vkb);
  }
}

}  // namespace

std::map<std::int32_t, std::vector<float>> base_values(const harvest& h, const sizes& z, std::uint32_t seed,
                                                       bool copied_regions) {
  const model_program::layout& l = *routines().storage;
  const auto n = set_sizes(z);
  const auto names = element_names(z);
  std::map<std::int32_t, std::vector<float>> out;
  for (std::int32_t csno : h.read_before_made) {
    out[csno] = drawn(seed, csno, coefficient_sets(h, l, 'c', csno), n, copied_regions);
  }
  const auto has = [&](std::initializer_list<std::int32_t> list) {
    return std::all_of(list.begin(), list.end(), [&](std::int32_t c) { return out.count(c) != 0; });
  };
  if (has({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
           119})) {
    balance_accounts(out, n, seed, copied_regions);
  }
  // Elasticities the assertions of m00005 and m00007 require below 0.
  for (std::int32_t csno : {82, 144}) {
    if (out.count(csno) != 0) {
      for (float& x : out[csno]) x = -x;
    }
  }
  // c00002 types each factor by one column: the mobile factors of ENDWM
  // in column 1, the sluggish ones of ENDWS in column 2, the rest in 3.
  if (out.count(2) != 0) {
    std::vector<float>& c2 = out[2];
    const auto& endw = names.at(6);
    const auto in = [&](std::int32_t set, const std::string& e) {
      const auto& v = names.at(set);
      return std::find(v.begin(), v.end(), e) != v.end();
    };
    std::fill(c2.begin(), c2.end(), 0.0f);
    for (std::size_t k = 0; k < endw.size(); ++k) {
      const std::size_t col = in(9, endw[k]) ? 0 : in(10, endw[k]) ? 1 : 2;
      c2[col * endw.size() + k] = 1.0f;
    }
  }
  return out;
}

void write_base_data(const std::string& name, const harvest& h, const sizes& z, std::uint32_t seed,
                     const spoilt_data& spoil) {
  constexpr std::int32_t unit = 97;
  kx_testing::write_new_har_file(name, unit, [&](rt::errmes_t& errmes) {
    auto all_names = element_names(z);
    if (spoil.names) spoil.names(all_names);
    for (const auto& [set, v] : all_names) {
      const set_row& r = set_rows()[static_cast<std::size_t>(set) - 1];
      if (r.rule == set_rule::condition) continue;
      const auto count = static_cast<std::int32_t>(v.size());
      std::string buf(static_cast<std::size_t>(std::max(count, 1)) * 12, ' ');
      for (std::size_t k = 0; k < v.size(); ++k) buf.replace(k * 12, std::min<std::size_t>(v[k].size(), 12), v[k]);
      if (header_name('S', set) == spoil.omit) continue;
      putcv(unit, header_name('S', set), rt::text_array_view(buf.data(), 12, std::max(count, 1)), std::max(count, 1), 1,
            count, 12, "Elements of " + std::string(r.name), errmes);
    }
    const model_program::layout& l = *routines().storage;
    const auto n = set_sizes(z);
    auto values = base_values(h, z, seed, spoil.copied_regions);
    if (spoil.values) spoil.values(values);
    for (auto& [csno, v] : values) {
      if (header_name('C', csno) == spoil.omit) continue;
      const std::string longname = "Synthetic " + coefficient_name(h, csno);
      const model_program::shape_row* row = layout_row(l, 'c', csno);
      if (row != nullptr && row->s.type == model_program::element::int4) {
        // c00153 switches the investment rule of E_qinv (kInvestmentSwitch).
        std::vector<std::int32_t> iv(v.size(), csno == 153 ? kInvestmentSwitch : 1);
        putim(unit, header_name('C', csno), iv, static_cast<std::int32_t>(iv.size()), 1,
              static_cast<std::int32_t>(iv.size()), 1, longname, errmes);
        continue;
      }
      std::int64_t dims[7] = {1, 1, 1, 1, 1, 1, 1}, start[7] = {1, 1, 1, 1, 1, 1, 1};
      const auto sets = coefficient_sets(h, l, 'c', csno);
      for (std::size_t k = 0; k < sets.size(); ++k) dims[k] = n.at(sets[k]);
      putheaders::put7r(unit, header_name('C', csno), v, dims, start, dims, longname, false, errmes);
    }
  });
}

std::string command_file() {
  return "! A run of voskuv7-dv on synthetic data: its start-up, preliminary pass\n"
         "! and one pass of the formula phase, which writes every coefficient\n"
         "! to the CVL file.\n"
         "file BASEDATA = basedata.har ;\n"
         "file WRITTEN = <cmf>-written.har ;\n"
         "simulation = no ;\n"
         "CVL file = yes ;\n"
         "CPU = yes ;\n";
}

void write_all(const std::string& folder, const sizes& z, std::uint32_t seed) {
  write_all(folder, z, seed, harvest_formula_phase(routines()));
}

void write_all(const std::string& folder, const sizes& z, std::uint32_t seed, const harvest& h,
               const spoilt_data& spoil) {
  check_set_table(h, routines());
  const std::filesystem::path dir(folder);
  aux_files(h, routines()).write((dir / "voskuv7-dv").string());
  write_base_data((dir / "basedata.har").string(), h, z, seed, spoil);
  std::ofstream((dir / "voskuv7-dv.cmf").string(), std::ios::binary) << command_file();
}

std::vector<simulation_kind> simulation_kinds() {
  return {
      {"johansen", "method = johansen ;\n", 1.0f},
      {"johansen-double", "method = johansen ;\n", 2.0f},
      {"johansen-zero", "method = johansen ;\n", 0.0f},
      {"euler2", "method = euler ;\nsteps = 2 ;\n", 1.0f},
      {"euler4", "method = euler ;\nsteps = 4 ;\n", 1.0f},
      {"euler8", "method = euler ;\nsteps = 8 ;\n", 1.0f},
      {"euler2-zero", "method = euler ;\nsteps = 2 ;\n", 0.0f},
      {"gragg", "method = gragg ;\nsteps = 2 4 6 ;\n", 1.0f},
      {"gragg-zero", "method = gragg ;\nsteps = 2 4 6 ;\n", 0.0f},
      {"gragg-sub2", "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\nautomatic accuracy = yes ;\n", 1.0f},
      {"gragg-sub3", "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 3 ;\nautomatic accuracy = yes ;\n", 1.0f},
      {"gragg468", "method = gragg ;\nsteps = 4 6 8 ;\n", 1.0f},
      {"johansen-end", "method = johansen ;\n", 1.0f, "gragg-upd.har"},
  };
}

std::vector<std::pair<std::string, std::int32_t>> shocked_components(const closure_plan& c, std::uint32_t seed) {
  // Up to four components of different variables, spread over the
  // exogenous columns that hold entries.
  // (The components come in column order, a variable's one after the
  // other: hundreds of thousands at 30/40/40.)
  std::vector<std::pair<std::string, std::int32_t>> firsts;
  std::set<std::string_view> seen;
  for (const auto& p : c.shockable) {
    if (!firsts.empty() && firsts.back().first == p.first) continue;
    if (seen.insert(p.first).second) firsts.push_back(p);
  }
  std::vector<std::pair<std::string, std::int32_t>> out;
  if (firsts.empty()) return out;
  const std::size_t n = std::min<std::size_t>(4, firsts.size());
  const std::size_t step = firsts.size() / n;
  for (std::size_t k = 0; k < n; ++k) out.push_back(firsts[(k * step + seed) % firsts.size()]);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string simulation_command_file(const simulation_kind& k, const closure_plan& c, std::uint32_t seed) {
  std::ostringstream out;
  out << "! A simulation of voskuv7-dv on synthetic data (" << k.name << "): the library\n"
      << "! submatrices and the data are made up, so the results are not the model's.\n"
      << "file BASEDATA = " << k.base << " ;\n"
      << "file WRITTEN = <cmf>-written.har ;\n"
      << "updated file BASEDATA = <cmf>-upd.har ;\n"
      << k.method << "threshold parameter = 0.1 ;\n" << c.statements;
  for (const auto& [name, comp] : shocked_components(c, seed)) {
    out << "shock " << name << " " << comp << " = " << 5.0f * k.scale << " ;\n";
  }
  out << "equations file = <cmf> ;\n"
      << "slc file = yes ;\n"
      << "UDC file = yes ;\n"
      << "AVC file = yes ;\n"
      << "save environment file " << k.name << " ;\n"
      << "condensation information file = <cmf>.cdi ;\n"
      << "CPU = yes ;\n"
      << "assertions = warn ;\n"
      << "verbal description =\n  Synthetic " << k.name << " simulation of voskuv7-dv. ;\n";
  return out.str();
}

namespace {

// Runs the program copied into `dir` on the Command file `stem`.cmf; its
// exit code.
int run_in(const std::string& program, const std::filesystem::path& dir, const std::string& stem) {
  // A copy made once: a fresh one over a program just run can meet a busy
  // text file.
  const std::filesystem::path copy = dir / "voskuv7-dv";
  if (!std::filesystem::exists(copy)) std::filesystem::copy_file(program, copy);
  std::ofstream(dir / (stem + ".sti")) << "bat\nrpt\n" << stem << ".rpt\ncmf\n" << stem << ".cmf\n";
  return kx_testing::run_program(copy.string(), {"-sti", stem + ".sti", "-los", stem + ".log"}, dir);
}

}  // namespace

std::string equations_command_file(std::int64_t entries) {
  std::string out =
      "! A run of voskuv7-dv on synthetic data that writes the left-hand side of\n"
      "! the condensed system to an Equations file, without simulation.\n"
      "file BASEDATA = basedata.har ;\n"
      "file WRITTEN = <cmf>-written.har ;\n"
      "simulation = no ;\n"
      "equations file = <cmf> ;\n";
  // Nonzero arrays grown from the program's 50,000 entries cost the run
  // most of its time at the larger sizes (16 s of 17 at 30/40/40).
  if (entries > 0) {
    out += "start with MMNZ = " + std::to_string(std::min<std::int64_t>(entries, std::numeric_limits<std::int32_t>::max())) + " ;\n";
  }
  return out;
}

closure_plan write_simulation(const std::string& folder, const sizes& z, std::uint32_t seed, const harvest& h,
                              const coefficient_values& cvl, const std::string& program, const spoilt_data& spoil) {
  check_set_table(h, routines());
  const std::filesystem::path dir(folder);
  condensed_system sys = build_condensed_system(h, routines(), cvl, seed);
  aux_files(h, routines(), sys).write((dir / "voskuv7-dv").string());
  write_base_data((dir / "basedata.har").string(), h, z, seed, spoil);
  std::ofstream((dir / "voskuv7-dv.cmf").string(), std::ios::binary) << command_file();
  // The left-hand side's pattern from an Equations file the program writes.
  // A sixteenth above the reckoned entries, which fall 2 per cent short
  // at 30/40/40; an entry of room costs the run 4 bytes.
  std::ofstream((dir / "equations.cmf").string(), std::ios::binary)
      << equations_command_file(lhs_entries_estimate(sys, h, z) / 16 * 17);
  int code = run_in(program, dir, "equations");
  if (code != 0) throw std::runtime_error("the Equations file run in " + folder + " ended with " + std::to_string(code));
  // The library records' constants weighed against their rows' entries;
  // the pattern is the same, and the closure is found on the entries as
  // the new constants make them, without a second run. The Equations
  // file, which holds the constants before weighing, is removed.
  const std::filesystem::path eq4 = dir / "equations.eq4";
  closure_plan c;
  std::error_code removed;
  {
    lhs_pattern p = read_lhs_pattern(eq4.string());
    // Read, the file goes (some tenths of a second for its 340 MB at
    // 30/40/40) beside the weighing and the closure.
    const std::jthread removal([&] { std::filesystem::remove(eq4, removed); });
    if (weigh_constants(sys, z, p) > 0) aux_files(h, routines(), sys).write((dir / "voskuv7-dv").string());
    c = find_closure(sys, z, std::move(p));
  }
  if (removed) throw std::filesystem::filesystem_error("cannot remove the Equations file", eq4, removed);
  std::ofstream((dir / "closure-pairs.txt").string(), std::ios::binary) << pairs_text(c);
  for (const simulation_kind& k : simulation_kinds()) {
    std::ofstream((dir / (k.name + ".cmf")).string(), std::ios::binary) << simulation_command_file(k, c, seed);
  }
  return c;
}

closure_plan write_simulation(const std::string& folder, const sizes& z, std::uint32_t seed,
                              const std::string& program) {
  // Every made-up record a constant weighed against its rows: no values
  // of a formula run needed.
  const harvest h = harvest_formula_phase(routines());
  return write_simulation(folder, z, seed, h, {}, program);
}

}  // namespace voskuv7_dv::synth
