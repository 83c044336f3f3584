// Test support: the small model of the result-file writers, given once as
// the table file describes it (`aux_model`, which kx_testing::aux_fixture
// can write to disk) plus what the set worker has worked out by the time
// the results are written (sizes, element names, subset maps), and put into
// the run-time tables by `install`.
//
//   output_model_fixture::output_model m = output_model_fixture::small_model();
//   m.install(errmes);          // nbngcom1, fvinc3::stel, fvinc6::ssmp
//
// Sets (number: name, elements, status, type, post-simulation flag):
//   1 COM  c1 c2 c3   "k" "n" "n"
//   2 REG  r1 r2      "k" "n" "n"
//   3 TIME 4 unnamed  "u" "i" "n"
//   4 PSIM not known  "k" "n" "y"  size -1, upper bound 3, room at 6..8
//   5 SUB  c1 c3      "k" "n" "n"  subset of COM
// Subsets: 1 SUB of COM (map 1, 3), 2 PSIM of COM (post-simulation, no map
// yet). With the post-simulation set left out, SUB is set 4.
// Variables (name(sets) status type value-price-quantity type):
//   1 p_x(COM,REG) "c" "p" "p"     2 q_y(SUB,REG) "b" "c" "q"
//   3 f_t          "c" "c" "n"     4 z_o(TIME)    "o" "p" "u"
//   5 s_s(COM)     "s" "p" "v"
// Equations (condensed, one submatrix each): 1 E_p(COM,REG) rows 1..6,
// 2 E_q(SUB,REG) rows 7..10.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/testsupport/aux_model.h"

namespace output_model_fixture {

struct output_model {
  kx_testing::aux_model tables;         // sets, subsets and variables as on the table file
  std::vector<std::int32_t> sizes;      // per set, -1 while not known
  std::vector<std::string> elements;    // fvinc3::stel from position 1 (blank: room kept)
  std::vector<std::int64_t> ssios;      // per subset
  std::vector<std::int64_t> ssmpst;     // per subset, then one past the last map
  std::vector<std::int64_t> ssmp;       // the subset maps, one after another
  std::vector<std::int32_t> ncp;        // components per variable
  std::vector<std::int32_t> neq;        // rows per equation

  // Fills the run-time tables from the description; earlier tables are
  // dropped first.
  void install(rt::text_ref errmes) const {
    namespace t = nbngcom1;
    t::reset_state();
    fvinc3::reset_state();
    const auto nst = static_cast<std::int32_t>(tables.sets.size());
    t::allst("p", nst, errmes);
    t::numst = nst;
    for (std::int32_t s = 1; s <= nst; ++s) {
      const auto& r = tables.sets[static_cast<std::size_t>(s - 1)];
      t::stnam(s) = r.stnam, t::stlb(s) = r.stlb, t::stszub(s) = r.stszub, t::stadd(s) = r.stadd;
      t::stelst(s) = r.stelst, t::sttp(s) = r.sttp, t::stpostsim(s) = r.stpostsim;
      t::ssz(s) = sizes[static_cast<std::size_t>(s - 1)];
    }
    fvinc3::allel("p", static_cast<std::int32_t>(elements.size()) + 2, errmes);
    for (std::size_t e = 0; e < elements.size(); ++e) fvinc3::stel(static_cast<std::int64_t>(e + 1)) = elements[e];

    const auto nss = static_cast<std::int32_t>(tables.subsets.size());
    t::allss("p", nss, errmes);
    t::numss = nss;
    for (std::int32_t s = 1; s <= nss; ++s) {
      const auto& r = tables.subsets[static_cast<std::size_t>(s - 1)];
      t::ssltsn(s) = r.ssltsn, t::ssbgsn(s) = r.ssbgsn, t::sspostsim(s) = r.sspostsim, t::sstp(s) = r.sstp;
      t::ssios(s) = ssios[static_cast<std::size_t>(s - 1)];
    }
    for (std::int32_t s = 1; s <= nss + 1; ++s) t::ssmpst(s) = ssmpst[static_cast<std::size_t>(s - 1)];
    fvinc6::dssmp = fvinc6::nssmp = static_cast<std::int64_t>(ssmp.size());
    fvinc6::ssmp.allocate(std::max<std::int64_t>(fvinc6::dssmp, 1));
    for (std::size_t k = 0; k < ssmp.size(); ++k) fvinc6::ssmp(static_cast<std::int64_t>(k + 1)) = ssmp[k];

    const auto nvc = static_cast<std::int32_t>(tables.variables.size());
    t::allvc(nvc, errmes);
    t::numvc = nvc;
    std::int32_t nstn = 0;
    for (const auto& v : tables.variables) nstn += static_cast<std::int32_t>(v.sets.size());
    t::dvcstn = std::max(nstn, 1);
    t::vcstn.allocate(t::dvcstn);
    std::int32_t pos = 1;
    for (std::int32_t v = 1; v <= nvc; ++v) {
      const auto& r = tables.variables[static_cast<std::size_t>(v - 1)];
      t::vcnam(v) = r.vcnam, t::vclb(v) = r.vclb, t::vcstat(v) = r.vcstat, t::vctp(v) = r.vctp;
      t::vcvpqtype(v) = r.vcvpqtype;
      t::vcnind(v) = static_cast<std::int32_t>(r.sets.size());
      t::vcstnp(v) = pos;
      for (const std::int32_t s : r.sets) t::vcstn(pos++) = s;
      t::ncp(v) = ncp[static_cast<std::size_t>(v - 1)];
    }

    const auto neqs = static_cast<std::int32_t>(tables.equations.size());
    t::alleq(std::max(neqs, 1), errmes);
    t::numeq = neqs;
    std::int32_t nestn = 0;
    for (const auto& q : tables.equations) nestn += static_cast<std::int32_t>(q.sets.size());
    t::alleqs(std::max(nestn, 1), errmes);
    t::neqstn = nestn;
    std::int32_t epos = 1, rows = 0;
    for (std::int32_t q = 1; q <= neqs; ++q) {
      const auto& r = tables.equations[static_cast<std::size_t>(q - 1)];
      t::eqnam(q) = r.eqnam, t::eqlb(q) = r.eqlb, t::eqstat(q) = r.eqstat, t::eqpgch(q) = r.eqpgch;
      t::eqnsubmat(q) = r.eqnsubmat;
      t::eqnind(q) = static_cast<std::int32_t>(r.sets.size());
      t::eqstnp(q) = epos;
      for (const std::int32_t s : r.sets) t::eqstn(epos++) = s;
      t::neq(q) = neq[static_cast<std::size_t>(q - 1)];
      t::rowbf(q) = rows;
      rows += t::neq(q);
    }
  }

  // The set table's columns as the set writers take them.
  std::vector<std::string> set_names() const {
    std::vector<std::string> v;
    for (const auto& s : tables.sets) v.push_back(s.stnam);
    return v;
  }
};

inline output_model small_model() {
  output_model m;
  using set = kx_testing::aux_model::set;
  m.tables.sets = {
      set{.stnam = "COM", .stszub = 3, .stadd = 1, .stlb = "Commodities", .stelst = 'k', .sttp = 'n', .stpostsim = 'n'},
      set{.stnam = "REG", .stszub = 2, .stadd = 4, .stlb = "Regions", .stelst = 'k', .sttp = 'n', .stpostsim = 'n'},
      set{.stnam = "TIME", .stszub = 4, .stadd = 0, .stlb = "Time periods", .stelst = 'u', .sttp = 'i',
          .stpostsim = 'n'},
      set{.stnam = "PSIM", .stszub = 3, .stadd = 6, .stlb = "Commodities found after the simulation", .stelst = 'k',
          .sttp = 'n', .stpostsim = 'y'},
      set{.stnam = "SUB", .stszub = 2, .stadd = 9, .stlb = "First and last commodity", .stelst = 'k', .sttp = 'n',
          .stpostsim = 'n'},
  };
  m.sizes = {3, 2, 4, -1, 2};
  m.elements = {"c1", "c2", "c3", "r1", "r2", "", "", "", "c1", "c3"};
  using subset = kx_testing::aux_model::subset;
  m.tables.subsets = {subset{.ssltsn = 5, .ssbgsn = 1, .sspostsim = 'n'},
                      subset{.ssltsn = 4, .ssbgsn = 1, .sspostsim = 'y'}};
  m.ssios = {0, 0};
  m.ssmpst = {1, 3, 3};
  m.ssmp = {1, 3};
  using variable = kx_testing::aux_model::variable;
  m.tables.variables = {
      variable{.vcnam = "p_x", .vcstat = 'c', .sets = {1, 2}, .vclb = "Prices by commodity and region",
               .vcvpqtype = 'p', .vctp = 'p'},
      variable{.vcnam = "q_y", .vcstat = 'b', .sets = {5, 2}, .vclb = "Quantities", .vcvpqtype = 'q', .vctp = 'c'},
      variable{.vcnam = "f_t", .vcstat = 'c', .sets = {}, .vclb = "Shift", .vcvpqtype = 'n', .vctp = 'c'},
      variable{.vcnam = "z_o", .vcstat = 'o', .sets = {3}, .vclb = "Omitted over time", .vcvpqtype = 'u',
               .vctp = 'p'},
      variable{.vcnam = "s_s", .vcstat = 's', .sets = {1}, .vclb = "Substituted", .vcvpqtype = 'v', .vctp = 'p'},
  };
  m.ncp = {6, 4, 1, 4, 3};
  using equation = kx_testing::aux_model::equation;
  m.tables.equations = {
      equation{.eqnam = "E_p", .eqlb = "Price equation", .eqstat = 'c', .sets = {1, 2}, .eqpgch = 'y', .eqnsubmat = 1},
      equation{.eqnam = "E_q", .eqlb = "Quantity equation", .eqstat = 'c', .sets = {5, 2}, .eqpgch = 'y',
               .eqnsubmat = 1},
  };
  m.neq = {6, 4};
  return m;
}

}  // namespace output_model_fixture
