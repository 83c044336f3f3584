// Analyse-closure runs: the markers of a policy-closure analysis against a
// base Solution file, and the end of the run with the file kept.
#include "solver/output/analyse_closure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmf/nglg1.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/model/components/opptr.h"
#include "solver/model/fvinc.h"
#include "solver/output/output_model_fixture.h"
#include "solver/print/rmodel.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/print/variable_headers.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

using kx_testing::first;
using kx_testing::ints_of;

// The output model: condensed p_x (6 components) and f_t (1), backsolved
// q_y (4) between them. A closure with shocks over the condensed variables.
struct Closure {
  std::vector<std::int32_t> excmp, exlst, shcomp, shlst;
  std::vector<float> shock;
};

struct policy_run : kx_testing::two_forms_run {
  policy_run() {
    output_model_fixture::small_model().install(e);
    fvinc1::numcvc = 2;
    fvinc1::cvcncp = ints_of({6, 1});
    fvinc1::numbvc = 3;
    fvinc1::bvcncp = ints_of({6, 4, 1});
    fvinc5::mmlist = 20;
    fvinc5::mmshk = 20;
    kxbas1_variables::state.cmdfil = path("pol.cmf");
    rt::errmes_t ee;
    kxscmf(true, ee);
  }
  ~policy_run() {
    fvinc1::numcvc = fvinc1::numbvc = 0;
    fvinc1::cvcncp.deallocate();
    fvinc1::bvcncp.deallocate();
    fvinc1::excmp.deallocate();
    fvinc1::shcomp.deallocate();
    fvinc5::reset_state();
    kxbas1_variables::state.cmdfil = "";
    nglg1 = nglg1_t{};
    nganalpolclosure = nganalpolclosure_t{};
    ngclospluszeros = ngclospluszeros_t{};
    nbngcom1::reset_state();
  }

  // The base run's Solution file as the top of one is written: the model,
  // its variables, their statuses, the closure and the shocks over the
  // condensed-plus-backsolved variables.
  void write_base(const std::string& leaf, std::vector<std::int32_t> orex, std::vector<std::int32_t> orel,
                  std::vector<std::int32_t> shck, std::vector<std::int32_t> shcl, std::vector<float> shoc) {
    open("ha", "new", leaf);
    rt::farray<rt::ftext<15>, 1> vcnm(5);
    rt::farray<rt::ftext<1>, 1> vcs0(5);
    for (std::int32_t v = 1; v <= 5; ++v) vcnm(v) = nbngcom1::vcnam(v).view(), vcs0(v) = std::string(1, nbngcom1::vcstat(v));
    putcv(un, "VCNM", vcnm, 5, 1, 5, 15, "VCNAM(NUMVC) - names of all the variables", e);
    putcv(un, "VCS0", vcs0, 5, 1, 5, 1, "VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out", e);
    wmodel(un, "ha", rt::ftext<8>("OUTMOD").view(), 1, rt::ftext<60>("Output model").view(), e);
    auto vars = kx_testing::names_of({"p_x", "q_y", "f_t"});
    auto vncp = ints_of({6, 4, 1});
    wrvars(un, "ha", "b", 3, 3, vars, vncp, e);
    auto ox = ints_of(orex), ol = ints_of(orel), sk = ints_of(shck), sl = ints_of(shcl);
    wrptr(un, "OREX", "ha", "Exogenous components (condensed+backsolved)", 3, 3, ox,
          static_cast<std::int32_t>(orel.size()), ol.size(), ol, e);
    wrptr(un, "SHCK", "ha", "Shocked components (condensed+backsolved)", 3, 3, sk,
          static_cast<std::int32_t>(shcl.size()), sl.size(), sl, e);
    if (shoc.empty()) shoc.push_back(0);
    putrm(un, "SHOC", shoc, static_cast<std::int32_t>(shoc.size()), 1,
          static_cast<std::int32_t>(shoc.size()), 1, "Shock values (nonzero ones only)", e);
    close();
  }
  void set_closure(const Closure& c) {
    fvinc1::excmp = ints_of(c.excmp);
    fvinc1::shcomp = ints_of(c.shcomp);
    fvinc5::exlst = ints_of(c.exlst, 20);
    fvinc5::shlst = ints_of(c.shlst, 20);
    fvinc5::shock.deallocate();
    fvinc5::shock.allocate(20);
    for (std::size_t k = 0; k < c.shock.size(); ++k) fvinc5::shock(static_cast<std::int32_t>(k + 1)) = c.shock[k];
    texlst = static_cast<std::int32_t>(c.exlst.size());
    tshlst = static_cast<std::int32_t>(c.shlst.size());
    tshock = static_cast<std::int32_t>(c.shock.size());
  }
  int replace() {
    return kx_testing::exit_code_of([&] { ngssim_policy_shocks(texlst, tshlst, tshock, e); });
  }
  std::vector<float> shocks() const {
    std::vector<float> v;
    for (std::int32_t k = 1; k <= tshock; ++k) v.push_back(fvinc5::shock(k));
    return v;
  }
  std::int32_t texlst = 0, tshlst = 0, tshock = 0;
};

// Every pair of letters on p_x, with f_t shocked in the base and endogenous
// here. Base: p_x 1-2 exogenous, 3-4 shocked (30, 40), 5-6 endogenous.
// Here: p_x wholly exogenous, 2, 4, 6 shocked (2.5, 4.5, 6.5).
TEST(PolicyClosure, MarkersForEveryPairOfLetters) {
  policy_run run;
  ASSERT_TRUE(cmf_testing::read_cmf({"base analyse-closure file = <cmf>base.sl4 ;"}));
  kxbas1_variables::state.cmdfil = run.path("") + "pol.cmf";
  // "<cmf>" is the Command file's root: this folder's "pol"; base is then
  // polbase.
  run.write_base("polbase.sl4", {4, 0, 1}, {1, 2, 3, 4}, {2, 0, 1}, {3, 4}, {30, 40, 70});
  run.set_closure({{6, 0}, {}, {3, 0}, {2, 4, 6}, {2.5F, 4.5F, 6.5F}});
  ASSERT_EQ(run.replace(), -1) << run.out();
  EXPECT_THAT(first(fvinc1::shcomp, 2), ElementsAre(5, 0));
  EXPECT_EQ(run.tshlst, 5);
  EXPECT_THAT(first(fvinc5::shlst, 5), ElementsAre(2, 3, 4, 5, 6));
  EXPECT_THAT(run.shocks(), ElementsAre(2.5F, 30.0F, 333.0F, 111.0F, 222.0F));
}

// p_x wholly shocked here and exogenous in the base keeps its own values and
// has no list entries; f_t, endogenous in the base and shocked here, is
// marked 222; nothing is partly shocked, so the list is empty.
TEST(PolicyClosure, WhollyShockedVariablesHaveNoEntries) {
  policy_run run;
  ASSERT_TRUE(cmf_testing::read_cmf({"base analyse-closure file = base ;"}));
  run.write_base("base.sl4", {6, 0, 0}, {}, {0, 0, 0}, {}, {});
  run.set_closure({{6, 1}, {}, {6, 1}, {}, {1, 2, 3, 4, 5, 6, 7}});
  fvinc1::excmp(2) = 1;
  // Base: f_t endogenous (OREX 0), here shocked.
  ASSERT_EQ(run.replace(), -1) << run.out();
  EXPECT_THAT(first(fvinc1::shcomp, 2), ElementsAre(6, 1));
  EXPECT_EQ(run.tshlst, 0);
  EXPECT_THAT(run.shocks(), ElementsAre(1, 2, 3, 4, 5, 6, 222.0F));
}

TEST(PolicyClosure, Refusals) {
  struct Case {
    const char* what;
    int code;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"no statement", 1,
       {" %% Expect statement of the form \"base analyse-closure file = * ;\"   but did not find one on the Command "
        "file.",
        "(E-Base analyse-closure file not specified)"}},
      {"no command file", 1, {"(E-Base analyse-closure file not specified)"}},
      {"no file", 1, {"(E-Cannot open Base analyse-closure file)"}},
      {"backsolved shocked", 1, {"shocks a backsolved variable)"}},
      {"other variables", 1, {"has other condensed variables)"}},
      {"room for shocks", 4, {"MMSHK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    policy_run run;
    const std::string w = c.what;
    ASSERT_TRUE(cmf_testing::read_cmf({w == "no statement" ? "verbal description = x ;" : "base analyse-closure file = base ;"}));
    if (w == "no command file") kxscmf(false, run.e);
    run.write_base(w == "no file" ? "other.sl4" : "base.sl4", {6, 0, 0}, {}, {0, w == "backsolved shocked" ? 4 : 0, 0},
                   {}, w == "backsolved shocked" ? std::vector<float>{1, 2, 3, 4} : std::vector<float>{});
    run.set_closure({{6, 1}, {}, {6, 1}, {}, {1, 2, 3, 4, 5, 6, 7}});
    if (w == "other variables") {
      // This run's f_t has 2 components, the base file's 1.
      fvinc1::cvcncp(2) = 2;
      run.set_closure({{6, 2}, {}, {6, 2}, {}, {1, 2, 3, 4, 5, 6, 7, 8}});
    }
    if (w == "room for shocks") fvinc5::mmshk = 5;
    EXPECT_EQ(run.replace(), c.code) << run.out();
    for (const auto& s : c.shown) EXPECT_THAT(run.out(), HasSubstr(s));
  }
}

// The end of both kinds of run: ANCL last on the file, the file kept and no
// longer open, the message naming the statement, the error stop.
TEST(AnalyseClosure, EndsWithTheFileKept) {
  for (const bool policy : {false, true}) {
    SCOPED_TRACE(policy);
    policy_run run;
    nganalpolclosure.analysepolclosure = policy ? 1 : 0;
    ngclospluszeros.solnisclosurepluszeros = policy ? 0 : 1;
    nglg1.slnop = true;
    run.open("ha", "new", "run.sl4");
    std::vector<float> zeros(3, 0.0F);
    putrm(run.un, "CUMS", zeros, 3, 1, 3, 1, "Cumulative solution (cum-retained endogenous components only)", run.e);
    const int code = kx_testing::exit_code_of([&] { ngssim_end_analyse_closure(run.un, run.e); });
    EXPECT_EQ(code, 1);
    const std::string word = policy ? "policy-closure-analyse" : "analyse-closure";
    EXPECT_THAT(run.out_lines(),
                testing::IsSupersetOf(std::vector<std::string>{" ", "  %% Have now completed the \"simulation = " + word + " ;\" case.",
                                       "   Are about to end with a fatal error.",
                                       "   You should be able to load the SL4 and SLC files into Tessary.",
                                       "  Good luck with sorting out your closure problem!"}));
    EXPECT_THAT(run.out(), HasSubstr("(E-Solution contains closure and zero endogenous values)"));
    EXPECT_FALSE(nglg1.slnop);
    EXPECT_TRUE(nglg1.keepsln);
    // The file was closed by the end: it opens again and reads back.
    run.open("ha", "old", "run.sl4");
    rt::farray<rt::ftext<1>, 1> ancl(1);
    rt::ftext<70> lname;
    std::int32_t n = 0, chl = 0;
    getcvn(run.un, "ANCL", rt::text_array_view(ancl), 1, 1, n, chl, lname.ref(), run.e);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ancl(1).str(), "y");
    EXPECT_EQ(lname.trimmed(), "This is an analyse-closure Solution file");
    run.close();
  }
}

}  // namespace
