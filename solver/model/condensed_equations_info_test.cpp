#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "solver/har/classic_reads.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/condensed_equations_info.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runstate/ngrun1.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::ints_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// Four equation blocks: E_p(COM,REG) condensed, E_b(REG) backsolved, E_o
// omitted (size 0), E_longer_than_12(PSIM,REG) condensed of size 0. Sets:
// 1 COM, 2 PSIM (post-simulation), 3 REG.
struct blocks {
  rt::farray<char, 1> stat{4};
  rt::farray<rt::ftext<20>, 1> nam{4};
  rt::farray<rt::ftext<80>, 1> lb{4};
  rt::farray<std::int32_t, 1> sz = ints_of({6, 2, 0, 0});
  rt::farray<std::int32_t, 1> nind = ints_of({2, 1, 0, 2});
  rt::farray<std::int32_t, 1> stn = ints_of({1, 3, 3, 2, 3});
  rt::farray<char, 1> postsim{3};
  blocks() {
    stat(1) = 'c', stat(2) = 'b', stat(3) = 'o', stat(4) = 'c';
    nam(1) = "E_p", nam(2) = "E_b", nam(3) = "E_o", nam(4) = "E_longer_than_12";
    lb(1) = "prices", lb(2) = "backsolved", lb(3) = "omitted", lb(4) = "post-simulation";
    postsim(1) = 'n', postsim(2) = 'y', postsim(3) = 'n';
  }
};

class CondensedEquationsInfo : public ::testing::Test {
 protected:
  kx_testing::two_forms_run run;
  rt::text_ref e = run.e.ref();
  blocks b;

  void SetUp() override {
    kxbas1_variables::state.programeqfilewritetype = "ha";
    ngrun1::reset_state();
  }
  void TearDown() override {
    ngrun1::reset_state();
    t::reset_equations();
    if (HasFailure()) std::cerr << run.out() << run.err();
  }
  void write(bool ignorepostsim = true) {
    run.open("ha", "new");
    ngwcei(run.un, 4, b.stat, b.nam, b.sz, b.nind, 5, b.stn, b.lb, ignorepostsim, 3, 3, b.postsim, e);
    run.close();
  }
  std::vector<std::string> strings(std::string_view header, std::int32_t* chl = nullptr) {
    rt::farray<rt::ftext<80>, 1> s(10);
    rt::ftext<70> lname;
    std::int32_t n = 0, c = 0;
    getcvn(run.un, header, s, 10, 1, n, c, lname.ref(), e);
    if (chl) *chl = c;
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= n; ++i) out.emplace_back(s(i).trimmed());
    return out;
  }
  std::vector<std::int32_t> ints(std::string_view header) {
    std::vector<std::int32_t> v(10, 0);
    rt::ftext<70> lname;
    std::int32_t n1 = 0, n2 = 0;
    getivn(run.un, header, v, 10, 1, n1, n2, lname.ref(), e);
    v.resize(static_cast<std::size_t>(n1 * n2));
    return v;
  }
};

TEST_F(CondensedEquationsInfo, OnlyCondensedBlocksWithSetsRenumbered) {
  write();
  run.open("ha", "old");
  EXPECT_THAT(strings("EQNM"), ElementsAre("E_p", "E_longer_than_12"));
  EXPECT_THAT(ints("EQSZ"), ElementsAre(6, 0));
  EXPECT_THAT(ints("EQNA"), ElementsAre(2, 2));
  // The backsolved block's set is skipped; PSIM is 0, REG becomes 2.
  EXPECT_THAT(ints("EQAR"), ElementsAre(1, 2, 0, 2));
  EXPECT_THAT(strings("EQLB"), ElementsAre("prices", "post-simulation"));
  run.close();
}

TEST_F(CondensedEquationsInfo, SetNumbersKeptWithoutRenumbering) {
  write(false);
  run.open("ha", "old");
  EXPECT_THAT(ints("EQAR"), ElementsAre(1, 3, 2, 3));
  run.close();
}

TEST_F(CondensedEquationsInfo, Refusals) {
  struct tcase {
    const char* what;
    void (*alter)(blocks&);
    const char* message;
  };
  for (const tcase& c : {
           tcase{"negative size", [](blocks& x) { x.sz(1) = -1; }, "E-Expected EQSZ > 0"},
           tcase{"omitted block with rows", [](blocks& x) { x.sz(3) = 1; }, "E-Expected EQSZ = 0"},
           tcase{"no condensed block", [](blocks& x) { x.stat(1) = x.stat(4) = 'b'; }, "E-Unexpected TempNUMEQ2"},
           tcase{"sets past the list", [](blocks& x) { x.nind(4) = 3; }, "E-Count problem"},
       }) {
    blocks x;
    c.alter(x);
    run.clear();
    EXPECT_NE(exit_code_of([&] {
                ngwcei(0, 4, x.stat, x.nam, x.sz, x.nind, 5, x.stn, x.lb, true, 3, 3, x.postsim, e);
              }),
              -1)
        << c.what;
    EXPECT_EQ(std::string(rt::trim(run.e.view())), c.message) << c.what;
    EXPECT_THAT(run.out(), HasSubstr("NGWCEI")) << c.what;
  }
}

// The nonzero-count file: two condensed blocks (the second named longer
// than 12) against two condensed variables; one submatrix never counted.
class NonzeroCountFile : public CondensedEquationsInfo {
 protected:
  void SetUp() override {
    CondensedEquationsInfo::SetUp();
    t::reset_equations();
    t::alleq(3, e);
    t::numeq = 3;
    t::eqstat(1) = 'c', t::eqstat(2) = 'b', t::eqstat(3) = 'c';
    t::neq(1) = 6, t::neq(2) = 4, t::neq(3) = 3;
    t::numceq = 2;
    t::ceqnam.allocate(2);
    t::ceqnam(1) = "E_p", t::ceqnam(2) = "E_longer_than_12";
    t::ceqrinfo.allocate(2, 2);
    t::ceqrinfo(1, 1) = 6, t::ceqrinfo(2, 1) = 3, t::ceqrinfo(1, 2) = -1, t::ceqrinfo(2, 2) = 2;
    fvinc1::reset_condensed_tables();
    fvinc1::allcvc(2, e);
    fvinc1::numcvc = 2;
    fvinc1::cvcnam(1) = "p_x", fvinc1::cvcnam(2) = "f_t";
    fvinc1::cvcncp(1) = 6, fvinc1::cvcncp(2) = 1;
    ngrun1::smzfil = "  " + run.path("run");
  }
  void TearDown() override {
    fvinc1::reset_condensed_tables();
    CondensedEquationsInfo::TearDown();
  }
  std::string file() { return run.path("run") + "-CEQNZ.har"; }
};

TEST_F(NonzeroCountFile, WrittenWhenAskedFor) {
  ngrun1::wrsmz = true;
  ngwceqinfo("ng", e);
  ASSERT_TRUE(std::filesystem::exists(file()));
  bool ok = false;
  opflpn(run.un, file(), "old", "header", ok, e);
  ASSERT_TRUE(ok);
  std::vector<float> cnz(4, -9.0f);
  rt::ftext<70> lname;
  getrmc(run.un, "CNZ ", cnz, 2, 2, 2, 2, lname.ref(), e);
  EXPECT_EQ(lname.trimmed(), "Number of nonzeros in each submatrix in condensed system");
  EXPECT_THAT(cnz, ElementsAre(6.0f, 3.0f, 0.0f, 2.0f));
  std::int32_t chl = 0;
  EXPECT_THAT(strings("CENM", &chl), ElementsAre("E_p", "E_longer_than_12"));
  EXPECT_EQ(chl, 20);
  EXPECT_THAT(strings("CVNM", &chl), ElementsAre("p_x", "f_t"));
  EXPECT_EQ(chl, 15);
  EXPECT_THAT(ints("NCQB"), ElementsAre(6, 3));
  EXPECT_THAT(ints("NCVB"), ElementsAre(6, 1));

  // CNZ carries its coefficient name, sets and element names (block names
  // cut to 12).
  std::array<std::int64_t, 15> dims{}, ones{};
  dims.fill(1), ones.fill(1);
  dims[0] = 2, dims[1] = 2;
  std::vector<float> v(4);
  getv3_args a;
  a.readunit = run.un, a.header = "CNZ ", a.dimarray = dims, a.readintosingle = true, a.sizesinglearray = 4;
  a.singlearr = v, a.stposarray = ones, a.hmtoreadarray = dims;
  std::int32_t ndim = 0;
  kxbas1_variables::tphasetandeltinfo setel;
  kxbas1_variables::tphabasicinfo basic;
  getv3hace(a, lname.ref(), ndim, setel, basic, e);
  EXPECT_EQ(ndim, 2);
  EXPECT_EQ(setel.csname.trimmed(), "CREQInfo");
  ASSERT_TRUE(setel.setinfoknown);
  EXPECT_EQ(setel.setnames(1).trimmed(), "CondEqNames");
  EXPECT_EQ(setel.setnames(2).trimmed(), "CondVcNames");
  EXPECT_EQ(setel.argstatus(1), 'k');
  EXPECT_EQ(setel.argstatus(2), 'k');
  ASSERT_TRUE(setel.stel.has_value());
  ASSERT_EQ(setel.lenstringsinstel, 12);
  std::vector<std::string> names;
  for (std::int64_t i = 0; i < setel.numstringsinstel; ++i)
    names.emplace_back(rt::trim(std::string_view(*setel.stel).substr(static_cast<std::size_t>(i) * 12, 12)));
  EXPECT_THAT(names, ElementsAre("E_p", "E_longer_tha", "p_x", "f_t"));
  run.close();
}

TEST_F(NonzeroCountFile, NothingWhenNotAskedForAndOnlyForTheStepSolver) {
  ngwceqinfo("ng", e);
  EXPECT_FALSE(std::filesystem::exists(file()));
  ngrun1::wrsmz = true;
  EXPECT_NE(exit_code_of([&] { ngwceqinfo("xx", e); }), -1);
  EXPECT_EQ(std::string(rt::trim(run.e.view())), "E-Unexpected CALLER: xx");
  EXPECT_THAT(run.out(), HasSubstr("NGWCEQInfo"));
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(NonzeroCountFile, UnopenableFileStopsTheRun) {
  ngrun1::wrsmz = true;
  ngrun1::smzfil = run.path("no-such-folder/run");
  EXPECT_NE(exit_code_of([&] { ngwceqinfo("ng", e); }), -1);
  EXPECT_EQ(std::string(rt::trim(run.e.view())), "E-Unable to open CEQInfo file");
}

}  // namespace
