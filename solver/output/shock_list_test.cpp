// The shocks of a run on the small model: statements of the Command file
// taken in after the closure, zero shocks dropped, the Newton variable's
// shock, the shock work file written and read back, and the stops.
#include "solver/output/shock_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/closure/stored_input_test_support.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/model/components/opptr.h"
#include "solver/output/closure_setup_fixture.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"

namespace {

using closure_setup_fixture::first;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

struct shock_run : closure_setup_fixture::run {
  std::int32_t swkun = new_unit("SWKUN ");
  std::int32_t shun = new_unit("SHUN  ");
  std::int32_t npassa = 1, nsint = 1, lfnowr = 0, wrun = 0, wrfsno = 1;
  char lffowr = ' ';
  bool szendn = true, pgdocp = false, autac0 = false, wrshk = true, usenwt = false;

  // The closure of the fixture and these shock statements; the closure is
  // chosen and the shock work file opened, as the run set-up leaves them.
  void set_up(const std::vector<std::string>& shocks) {
    std::vector<std::string> lines = closure_setup_fixture::kClosure;
    lines.insert(lines.end(), shocks.begin(), shocks.end());
    ASSERT_TRUE(command_file(lines));
    ASSERT_EQ(choose(), -1) << all();
    bool ok = false;
    opflpn(swkun, path("run.swk"), "new", "unformatted", ok, e);
    ASSERT_TRUE(ok);
  }
  int shocks() {
    return kx_testing::exit_code_of([&] {
      ngshk("ng", swkun, szendn, 0, npassa, nsint, shun, pgdocp, autac0, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm,
            kxcm::cmst, kxcm::cmen, kxcm::ncm, true, lfnowr, lffowr, wrun, wrfsno, wrshk, false, usenwt, e);
    });
  }
  // The pivot threshold after the shocks, as the master adds it for its
  // servants.
  void add_threshold(float u) {
    ASSERT_TRUE(rt::write_record(swkun, rt::as_record_bytes(std::string_view("UVAL"))).ok());
    std::array<float, 1> v{u};
    wr1r1b(swkun, 1, v, 1, 1, 8000, "    ", e);
  }
  std::vector<float> shock_values() const { return first(fvinc5::shock, fvinc5::tshock); }
};

TEST(ShockList, StatementsTakenInAndWrittenToTheWorkFile) {
  shock_run r;
  r.set_up({"shock p_x 1 = 2.5 ;", "shock f_t = -1 ;"});
  ASSERT_EQ(r.shocks(), -1) << r.all();
  EXPECT_EQ(fvinc5::tshock, 2);
  EXPECT_THAT(r.shock_values(), ElementsAre(2.5F, -1.0F));
  EXPECT_THAT(first(fvinc1::shcomp, 2), ElementsAre(1, 1));
  EXPECT_EQ(fvinc5::tshlst, 1);
  EXPECT_EQ(fvinc5::shlst(1), 1);
  EXPECT_THAT(r.out_lines(), Contains(" (Total number of nonzero shocks is 2.)"));
  EXPECT_THAT(r.out(), HasSubstr(" SHOCKS\n  ------\n"));

  // The file begins with the name record and the values in one data record.
  ASSERT_TRUE(rt::rewind_unit(r.swkun).ok());
  std::vector<std::byte> rec;
  ASSERT_TRUE(rt::read_record(r.swkun, rec).ok());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()), rec.size()), "SHOC");
  ASSERT_TRUE(rt::read_record(r.swkun, rec).ok());
  ASSERT_EQ(rec.size(), 4U + 3U * 4U + 2U * 4U);
  std::array<std::int32_t, 3> counts{};
  std::array<float, 2> values{};
  std::memcpy(counts.data(), rec.data() + 4, 12);
  std::memcpy(values.data(), rec.data() + 16, 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()), 4), "    ");
  EXPECT_THAT(counts, ElementsAre(1, 2, 2));
  EXPECT_THAT(values, ElementsAre(2.5F, -1.0F));

  // "SHCI" holds the same values; a reader positioned by name finds it.
  rt::ftext<4> tempch, tfilpb;
  posfil(r.swkun, "SHCI", tempch.ref(), r.e);
  std::array<float, 5> again{};
  std::int32_t n = 0;
  r1r1bd(r.swkun, 5, "AGAIN", again, 1, n, "    ", tfilpb.ref(), r.e);
  EXPECT_EQ(n, 2);
  EXPECT_THAT(std::vector<float>(again.begin(), again.begin() + 2), ElementsAre(2.5F, -1.0F));
}

// A servant reads back the closure, the shocks and the threshold.
TEST(ShockList, ReadBackByTheServantReader) {
  shock_run r;
  r.set_up({"shock p_x 1 2 = 3 4 ;", "shock f_t = 5 ;"});
  ASSERT_EQ(r.shocks(), -1) << r.all();
  r.add_threshold(0.25F);
  const auto exc = first(fvinc1::excmp, 2), endc = first(fvinc1::endcmp, 2), shc = first(fvinc1::shcomp, 2);
  const auto exl = first(fvinc5::exlst, fvinc5::texlst), enl = first(fvinc5::endlst, fvinc5::tndlst);
  const auto shl = first(fvinc5::shlst, fvinc5::tshlst);
  const auto values = r.shock_values();
  ASSERT_EQ(values.size(), 3U);

  for (auto* a : {&fvinc1::excmp, &fvinc1::endcmp, &fvinc1::shcomp}) a->fill(-9);
  for (auto* a : {&fvinc5::exlst, &fvinc5::endlst, &fvinc5::shlst}) a->fill(-9);
  fvinc5::shock.fill(-9.0F);
  fvinc5::texlst = fvinc5::tndlst = fvinc5::tshlst = fvinc5::tshock = -1;
  float u = 0.0F;
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngresl(r.swkun, u, r.e); }), -1) << r.all();
  EXPECT_EQ(first(fvinc1::excmp, 2), exc);
  EXPECT_EQ(first(fvinc1::endcmp, 2), endc);
  EXPECT_EQ(first(fvinc1::shcomp, 2), shc);
  EXPECT_EQ(first(fvinc5::exlst, fvinc5::texlst), exl);
  EXPECT_EQ(first(fvinc5::endlst, fvinc5::tndlst), enl);
  EXPECT_EQ(first(fvinc5::shlst, fvinc5::tshlst), shl);
  EXPECT_EQ(r.shock_values(), values);
  EXPECT_FLOAT_EQ(u, 0.25F);
  EXPECT_THAT(r.out_lines(), Contains("  [Reading closure and shock information.]"));
}

TEST(ShockList, ZeroShocks) {
  struct row {
    const char* name;
    std::vector<std::string> shocks;
    bool keep_zeros;
    std::vector<float> values;
    std::vector<std::int32_t> shcomp, shlst;
    const char* line;  // the count line, or "" when none is printed
  } const rows[] = {
      {"all zero: the list stays", {"shock p_x 1 2 = 0 0 ;"}, false, {0, 0}, {2, 0}, {1, 2}, ""},
      {"one non-zero among zeros",
       {"shock p_x 1 2 = 0 3 ;", "shock f_t = 0 ;"},
       false,
       {3},
       {1, 0},
       {2},
       " (Total number of nonzero shocks is 1.)"},
      {"debug option 97 keeps zeros", {"shock p_x 1 2 = 0 3 ;"}, true, {0, 3}, {2, 0}, {1, 2}, ""},
  };
  for (const auto& c : rows) {
    shock_run r;
    r.set_up(c.shocks);
    ngdebg::debg(97) = c.keep_zeros ? 1 : 0;
    ASSERT_EQ(r.shocks(), -1) << c.name << r.all();
    EXPECT_EQ(r.shock_values(), c.values) << c.name;
    EXPECT_EQ(first(fvinc1::shcomp, 2), c.shcomp) << c.name;
    EXPECT_EQ(first(fvinc5::shlst, fvinc5::tshlst), c.shlst) << c.name;
    if (*c.line != '\0')
      EXPECT_THAT(r.out_lines(), Contains(c.line)) << c.name;
    else
      EXPECT_THAT(r.out(), Not(HasSubstr("nonzero shocks"))) << c.name;
  }
}

// The Newton variable's zero shock goes in its place in variable order,
// after the zero shocks have been dropped; its name is found in any case.
TEST(ShockList, NewtonVariable) {
  shock_run r;
  r.set_up({"shock p_x 1 2 = 0 3 ;"});
  fvinc1::cvcnam(2) = "$DEL_NEWTON";
  r.usenwt = true;
  ASSERT_EQ(r.shocks(), -1) << r.all();
  EXPECT_THAT(r.shock_values(), ElementsAre(3.0F, 0.0F));
  EXPECT_THAT(first(fvinc1::shcomp, 2), ElementsAre(1, 1));
  EXPECT_EQ(first(fvinc5::shlst, fvinc5::tshlst), std::vector<std::int32_t>{2});
}

// A one-pass, one-solution run accepts a shock on a variable of
// unspecified type; more passes refuse it.
TEST(ShockList, UnspecifiedTypeInAMultiStepRun) {
  for (const std::int32_t passes : {1, 2}) {
    shock_run r;
    r.set_up({"shock p_x 1 = 1 ;"});
    fvinc1::cvctp(1) = 'u';
    r.npassa = passes;
    const int code = r.shocks();
    if (passes == 1) {
      EXPECT_EQ(code, -1) << r.all();
      continue;
    }
    EXPECT_NE(code, -1);
    EXPECT_THAT(r.out_lines(), Contains("  Variable 'p_x' is of unspecified type, and so"));
    EXPECT_THAT(r.out_lines(), Contains("   cannot be shocked in a multi-step simulation."));
    EXPECT_THAT(r.all(), HasSubstr("E-Unexpected input in non-recovery mode"));
  }
}

// The closure and shock letters kept for a complementarity run.
TEST(ShockList, ComplementarityLetters) {
  shock_run r;
  r.set_up({"shock p_x 1 = 1 ;", "shock f_t = 2 ;"});
  r.pgdocp = true;
  r.nsint = 2;
  ASSERT_EQ(r.shocks(), -1) << r.all();
  EXPECT_EQ(std::string(fvinc5::cpxnap.data(), 7), "xxnnnnx");
  EXPECT_EQ(std::string(fvinc5::cpshap.data(), 7), "ynnnnny");
}

TEST(ShockList, NothingWrittenWithoutASimulation) {
  shock_run r;
  r.set_up({"shock p_x 1 = 1 ;"});
  r.wrshk = false;
  ASSERT_EQ(r.shocks(), -1) << r.all();
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(r.swkun, info).ok());
  EXPECT_EQ(info.size, 0);
}

// A file the model's write statements left open is closed and kept first.
TEST(ShockList, OpenWriteFileClosedFirst) {
  shock_run r;
  r.set_up({"shock p_x 1 = 1 ;"});
  r.wrun = r.new_unit("WRUN  ");
  bool ok = false;
  opflpn(r.wrun, r.path("written.bin"), "new", "unformatted", ok, r.e);
  ASSERT_TRUE(ok);
  nbngcom1::afs.allocate(2, 8);
  nbngcom1::afs.fill(' ');
  r.lfnowr = 2;
  r.lffowr = 's';
  r.wrfsno = 3;
  ASSERT_EQ(r.shocks(), -1) << r.all();
  EXPECT_EQ(nbngcom1::afs(2, 3), 'd');
  EXPECT_EQ(r.lfnowr, 0);
  EXPECT_EQ(r.lffowr, ' ');
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(r.wrun, info).ok());
  EXPECT_FALSE(info.opened);
}

TEST(ShockList, Stops) {
  struct row {
    const char* name;
    std::vector<std::string> shocks;
    void (*change)(shock_run&);
    std::vector<const char*> shown;
  } const rows[] = {
      {"sizes not known", {"shock p_x 1 = 1 ;"}, [](shock_run& r) { r.szendn = false; }, {"E-Expect SZENDN true"}},
      {"no Newton variable",
       {"shock p_x 1 = 1 ;"},
       [](shock_run& r) { r.usenwt = true; },
       {R"(%% The Newton variable "$del_Newton" is not in the model.)",
        "Did you use option NWT when you ran Nimro?", "E-Newton variable not found"}},
      {"Newton variable shocked",
       {"shock $del_newton = 1 ;"},
       [](shock_run& r) {
         fvinc1::cvcnam(2) = "$del_Newton";
         r.usenwt = true;
       },
       {"E-Newton variable should not be shocked"}},
      {"letters of a complementarity run",
       {"shock p_x 1 = 1 ;"},
       [](shock_run& r) {
         r.pgdocp = true;
         r.autac0 = true;
         fvinc5::mmncol = 5;
       },
       {"DimCPAP=5 is too small. Needs to be at least TCOL=7", "E-DimCPAP too small"}},
  };
  for (const auto& c : rows) {
    shock_run r;
    const bool newton_named = std::string(c.name) == "Newton variable shocked";
    if (newton_named) {
      // The statement names the variable, so it must carry that name when
      // the statements are read.
      std::vector<std::string> lines = {"exogenous $del_Newton p_x 1-2 ;", "rest endogenous ;",
                                        "threshold parameter = 0.2 ;"};
      lines.insert(lines.end(), c.shocks.begin(), c.shocks.end());
      ASSERT_TRUE(r.command_file(lines));
      fvinc1::cvcnam(2) = "$del_Newton";
      ASSERT_EQ(r.choose(), -1) << r.all();
      bool ok = false;
      opflpn(r.swkun, r.path("run.swk"), "new", "unformatted", ok, r.e);
    } else {
      r.set_up(c.shocks);
    }
    c.change(r);
    EXPECT_NE(r.shocks(), -1) << c.name;
    for (const char* s : c.shown) EXPECT_THAT(r.all(), HasSubstr(s)) << c.name;
  }
}

// A file whose values do not match its shock list is refused.
TEST(ShockList, ReaderRefusesValuesOutOfStep) {
  shock_run r;
  r.set_up({"shock p_x 1 = 2 ;"});
  r.wrshk = false;
  ASSERT_EQ(r.shocks(), -1) << r.all();
  ASSERT_TRUE(rt::write_record(r.swkun, rt::as_record_bytes(std::string_view("SHOC"))).ok());
  std::array<float, 2> two{1.0F, 2.0F};
  wr1r1b(r.swkun, 2, two, 1, 2, 8000, "    ", r.e);
  wrptr(r.swkun, "OREX", "4b", "x", 2, 2, fvinc1::excmp, fvinc5::texlst, fvinc5::mmlist, fvinc5::exlst, r.e);
  wrptr(r.swkun, "ORND", "4b", "x", 2, 2, fvinc1::endcmp, fvinc5::tndlst, fvinc5::mmlist, fvinc5::endlst, r.e);
  wrptr(r.swkun, "SHCK", "4b", "x", 2, 2, fvinc1::shcomp, fvinc5::tshlst, fvinc5::mmlist, fvinc5::shlst, r.e);
  r.add_threshold(0.1F);
  float u = 0.0F;
  EXPECT_NE(kx_testing::exit_code_of([&] { ngresl(r.swkun, u, r.e); }), -1);
  EXPECT_THAT(r.all(), HasSubstr("E-N1/TSHOCK problem"));
}

}  // namespace

namespace {

// Without a Command file the shocked components are chosen at the terminal
// (here all exogenous ones) and their values typed.
TEST(ShockList, FromTheTerminal) {
  shock_run r;
  r.set_up({});
  ASSERT_TRUE(closure_testing::stored_input(r, "a\nn\nn\nt\n1 2\n3\n", false));
  rt::errmes_t e;
  kxscmf(false, e);
  ASSERT_EQ(r.shocks(), -1) << r.all();
  EXPECT_THAT(r.shock_values(), ElementsAre(1.0F, 2.0F, 3.0F));
  EXPECT_THAT(first(fvinc1::shcomp, 2), ElementsAre(2, 1));
  EXPECT_THAT(r.out(), Not(HasSubstr("SHOCKS")));
}

// More components chosen at the terminal than the shock array holds.
TEST(ShockList, TooManyShocksChosenAtTheTerminal) {
  shock_run r;
  r.set_up({});
  fvinc5::mmshk = 2;
  ASSERT_TRUE(closure_testing::stored_input(r, "a\n", false));
  rt::errmes_t e;
  kxscmf(false, e);
  EXPECT_NE(r.shocks(), -1);
  EXPECT_THAT(r.out_lines(),
              Contains("  **STOP because must increase parameter MMSHK (declared in subroutine SSEQB) to at least 3."));
  EXPECT_THAT(r.out_lines(), Contains("  (Total number of variables shocked is 3.)"));
  EXPECT_THAT(r.all(), HasSubstr("E-MMSHK too small"));
}

}  // namespace
