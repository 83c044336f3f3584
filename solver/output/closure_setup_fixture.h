// Test support: the small model of the result-file writers made ready for
// the closure, the shocks and the subtotals of a run: the condensed
// variables p_x (COM,REG; 6 components, type "p") and f_t (1 component,
// type "c"), the backsolved q_y, four equations (so 3 of the 7 columns are
// exogenous), one levels coefficient "XL" of p_x, list and shock room, and
// the Command file of each test.
//
//   closure_setup_fixture::run r;
//   r.command_file({"exogenous f_t p_x 1-2 ;", "rest endogenous ;", "threshold parameter = 0.2 ;"});
//   EXPECT_EQ(r.choose(), -1);
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/termination_types.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/output/environment_choice.h"
#include "solver/output/output_model_fixture.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"
#include "solver/runstate/ngpf1.h"

namespace closure_setup_fixture {

// The usual closure: f_t and p_x 1-2 exogenous.
inline const std::vector<std::string> kClosure = {"exogenous f_t p_x 1-2 ;", "rest endogenous ;",
                                                  "threshold parameter = 0.2 ;"};

template <class T>
std::vector<T> first(const rt::farray<T, 1>& a, std::int32_t n) {
  std::vector<T> v;
  for (std::int32_t i = 1; i <= n; ++i) v.push_back(a(i));
  return v;
}

struct run : kx_testing::file_run {
  rt::errmes_t e;
  std::int32_t envun = new_unit("ENVUN ");
  bool usoebc = false, ludecomposetranspose = false;
  std::string caller = "ng";

  run() { install(); }

  void install() {
    namespace t = nbngcom1;
    output_model_fixture::small_model().install(e);
    t::allcs(1, e);
    t::numcs = 1;
    t::csnam(1) = "XL";
    t::csdif(1) = 1;  // the levels values of p_x
    t::numeq = 0;  // the small model's equation tables are allocated; none is used here
    fvinc1::reset_condensed_tables();
    fvinc1::allcvc(2, e);
    fvinc1::allbvc(3, e);
    fvinc1::allcvs(4, e);
    fvinc1::allcss(1, e);
    fvinc1::numcvc = 2;
    fvinc1::numbvc = 3;
    fvinc1::cvcnam(1) = "p_x", fvinc1::cvcnam(2) = "f_t";
    fvinc1::cvcncp(1) = 6, fvinc1::cvcncp(2) = 1;
    fvinc1::cvctp(1) = 'p', fvinc1::cvctp(2) = 'c';
    fvinc1::cvcvpqtype(1) = 'p', fvinc1::cvcvpqtype(2) = 'n';
    fvinc1::totrow = 4;
    fvinc1::pgdsim = true;
    fvinc1::model = "SMALL";
    fvinc1::vers = 1;
    fvinc1::modid = "The small model";
    fvinc5::reset_state();
    fvinc5::reset_closure_counts();
    fvinc5::mmsbt = 0;
    fvinc5::allmnc(7, e);
    fvinc5::allmli(20, e);
    fvinc5::allsh(20, e);
    fvinc5::mmcomp = 10;
    fvinc5::nmstsl = 1;
    ngdebg::debg.fill(0);
    ngpf1 = ngpf1_t{};
    kxbas1_variables::state.programenvfilewritetype = "ha";
  }

  bool command_file(const std::vector<std::string>& lines, bool recovery = false) {
    kxscmf(true, e);
    kxsrec(recovery, e);
    return cmf_testing::read_cmf(lines);
  }

  // ngen as the main program calls it; the exit code of a stop, else -1.
  int choose() {
    return kx_testing::exit_code_of([&] {
      ngen(caller, usoebc, "test 1.0", ngpf1.mmi, ngpf1.mmr, ngpf1.mmc, envun, ludecomposetranspose, ngpf1.uma28,
           nglg1_luop, nglg1_savelu, saveun, fvinc5::bgset1, fvinc5::sbset1, ngpf1.abtsim, kxcm::mmcmch, kxcm::cmch,
           kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, true, e);
    });
  }
  bool nglg1_luop = false, nglg1_savelu = false;
  std::int32_t saveun = 0;

  std::string all() const { return out() + err(); }
};

}  // namespace closure_setup_fixture
