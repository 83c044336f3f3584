// A small model for the tests of the closure statements, the closure check
// and the closure set-up: sets COM (c1..c4) and REG (r1..r5); variables
// x(COM,REG) with levels name X_L, pcom(COM), preg(REG), the macro gdp and
// a(COM,REG), 50 components in all; equation blocks E_x(COM,REG) and
// E_pcom(COM), 24 equations. A valid closure has 26 exogenous components,
// e.g. "exogenous a preg gdp ; rest endogenous ;".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/closure/closure_statements.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/model/components/test_arrays.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/run_control.h"

namespace closure_testing {

using components_test::arr;
using components_test::names;

struct closure_model {
  static constexpr std::int32_t nvar = 5, ncol = 50, nequat = 24, mmlist = 60, mmcomp = 30;

  rt::farray<rt::ftext<15>, 1> vcnam = names<15>({"x", "pcom", "preg", "gdp", "a"});
  rt::farray<rt::ftext<15>, 1> levels = names<15>({"X_L", "", "", "", ""});
  rt::farray<std::int32_t, 1> ncomp = arr<std::int32_t>({20, 4, 5, 1, 20});
  rt::farray<std::int32_t, 1> colbf = arr<std::int32_t>({0, 20, 24, 29, 30});
  rt::farray<std::int32_t, 1> vcnind = arr<std::int32_t>({2, 1, 1, 0, 2});
  rt::farray<std::int32_t, 1> vcstn = arr<std::int32_t>({1, 2, 1, 2, 1, 2});
  static constexpr std::int32_t dvcstn = 6;

  rt::farray<rt::ftext<12>, 1> stnam = names<12>({"COM", "REG"});
  rt::farray<std::int32_t, 1> ssz = arr<std::int32_t>({4, 5});
  rt::farray<char, 1> stelst = arr<char>({'k', 'k'});
  rt::farray<char, 1> sttp = arr<char>({'n', 'n'});
  rt::farray<std::int32_t, 1> elad = arr<std::int32_t>({1, 5});
  rt::farray<rt::ftext<12>, 1> stel = names<12>({"c1", "c2", "c3", "c4", "r1", "r2", "r3", "r4", "r5"});
  rt::farray<std::int32_t, 1> ssltsn = arr<std::int32_t>({0}), ssbgsn = arr<std::int32_t>({0});
  rt::farray<std::int64_t, 1> ssios = arr<std::int64_t>({0}), ssmpst = arr<std::int64_t>({1});
  rt::farray<std::int64_t, 1> ssmp = arr<std::int64_t>({0});

  rt::farray<rt::ftext<12>, 1> eqnam = names<12>({"E_x", "E_pcom"});
  rt::farray<std::int32_t, 1> eqnind = arr<std::int32_t>({2, 1});
  rt::farray<char, 1> eqstat = arr<char>({'c', 'c'});
  rt::farray<std::int32_t, 1> eqstn = arr<std::int32_t>({1, 2, 1});

  // The closure: letters, counts and lists.
  rt::farray<char, 1> subset{ncol};
  rt::farray<std::int32_t, 1> exog{nvar}, endog{nvar}, exlst{mmlist}, endlst{mmlist};
  std::int32_t texlst = 0, tndlst = 0;
  rt::farray<std::int32_t, 1> comps{mmcomp}, comp2{mmcomp};
  bool ssinav = true, levok = true;

  closure_model() {
    nbngcom1::sspostsim.allocate(1);
    nbngcom1::sspostsim.fill('n');
    rt::errmes_t e;
    kxscmf(true, e);
    unspecified();
  }

  // Every letter "u", no counts.
  void unspecified() {
    subset.fill('u');
    exog.fill(0);
    endog.fill(0);
  }

  // Applies the closure statements of the stored Command file; the exit
  // code of its stop, or -1.
  int statements(bool hvclos = false, std::int32_t skcomp = 0) {
    rt::farray<std::int32_t, 1> oncomp(1);
    rt::farray<rt::ftext<15>, 1> ovar(1);
    rt::errmes_t e;
    return kx_testing::exit_code_of([&] {
      enincf(nvar, ncol, ncomp, vcnam, colbf, "model id", "model", 1, 30, ".en4", ".lu4", ".sl4", ncol, 0, subset,
             mmcomp, "MMCOMP", skcomp, comps, comp2, exog, endog, mmlist, "MMLIST", texlst, exlst, tndlst, endlst,
             oncomp, "", ovar, "", 78, hvclos, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
             kxcm::ncm, ssinav, vcnind, dvcstn, vcstn, 2, 2, ssz, stnam, stelst, sttp, elad, 9, stel, 1, 0, ssios,
             ssltsn, ssbgsn, ssmpst, 1, 0, ssmp, levok, levels, e);
    });
  }

  std::string letters(std::int32_t v) const {
    std::string s;
    for (std::int32_t k = 1; k <= ncomp(v); ++k) s += subset(colbf(v) + k);
    return s;
  }
  std::vector<std::int32_t> exogenous_counts() const { return components_test::first<std::int32_t>(exog, nvar); }
  std::vector<std::int32_t> endogenous_counts() const { return components_test::first<std::int32_t>(endog, nvar); }
  std::vector<std::int32_t> exogenous_list() const { return components_test::first<std::int32_t>(exlst, texlst); }
  std::vector<std::int32_t> endogenous_list() const { return components_test::first<std::int32_t>(endlst, tndlst); }
};

}  // namespace closure_testing
