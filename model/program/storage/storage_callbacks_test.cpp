// The storage callbacks, called as the library calls them, and the
// library's services over them.
#include "model/program/storage/storage_callbacks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/program/storage/storage_engine.h"
#include "model/program/storage/storage_families.h"
#include "model/program/storage/storage_test_model.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination_types.h"
#include "solver/base/test_support.h"
#include "solver/model/coefficient_allocation.h"
#include "solver/model/fvinc4.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngincf.h"
#include "solver/model/fvinc3.h"
#include "solver/model/levels_updates.h"
#include "solver/model/memory_control.h"
#include "solver/base/ngdebg.h"
#include "solver/runstate/ngrun1.h"

namespace {

using namespace model_program;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// Coefficients: 1 over sets 1, 2, 3; 2 a single value; 3 over sets 1, 4
// and 2; 4 integer over set 2; 5 character-valued (no array). Coefficient
// 1 is updated. Variables: 1 over set 2, 2 without an array.
layout callbacks_layout() {
  layout l;
  l.coefficients = 5;
  l.coefficient_rows = {{real(S(1), S(2), S(3)), {1}},
                        {real(fixed(1)), {2}},
                        {real(S(1), S(4), S(2)), {3}},
                        {integer(S(2)), {4}}};
  l.updated = {1};
  l.variables = 2;
  l.variable_rows = {{real(S(2)), {1}}};
  return l;
}

struct Callbacks : ::testing::Test {
  kx_testing::fresh_run run;
  storage_test::tables tables{callbacks_layout(), {4, 3, 2, 0}};
  rt::errmes_t& errmes = tables.errmes;
  ngbas1::tpcsvcrpointers r;
  ngbas1::tpcsvcdpointers d;
  ngbas1::tpcsvcipointers i;
  ngbas1::tpcscpointers c;

  std::vector<std::int32_t> dims(std::int32_t csno) {
    std::vector<std::int32_t> v;
    for (std::int32_t k = 1; k <= 7; ++k) v.push_back(t::csdim(csno, k));
    return v;
  }
  std::vector<std::int64_t> mults(std::int32_t csno) {
    std::vector<std::int64_t> v;
    for (std::int32_t k = 1; k <= 7; ++k) v.push_back(t::csmult(csno, k));
    return v;
  }
};

TEST_F(Callbacks, InstalledEntries) {
  const auto& cb = ngcallbacks::callbacks;
  EXPECT_TRUE(cb.ngal1cv2 && cb.ngda1c && cb.ngctp && cb.ngutp && cb.ngvtp);
  // The post-simulation flags are the library's answers over its tables.
  EXPECT_FALSE(cb.nbsstp || cb.nbsssp || cb.nbscsp);
}

TEST_F(Callbacks, AllocationRecordsTheLayout) {
  ngal1c(1, errmes);
  EXPECT_TRUE(t::csisallocated(1));
  EXPECT_EQ(t::cssize(1), 24);
  EXPECT_THAT(dims(1), ElementsAre(4, 3, 2, 1, 1, 1, 1));
  EXPECT_THAT(mults(1), ElementsAre(1, 4, 12, 12, 12, 12, 12));
  // No indices.
  ngal1c(2, errmes);
  EXPECT_EQ(t::cssize(2), 1);
  EXPECT_THAT(dims(2), ElementsAre(1, 1, 1, 1, 1, 1, 1));
  EXPECT_THAT(mults(2), ElementsAre(1, 1, 1, 1, 1, 1, 1));
  // An empty set: size 0, multipliers 0 after it.
  ngal1c(3, errmes);
  EXPECT_TRUE(coefficient_allocated(3));
  EXPECT_EQ(t::cssize(3), 0);
  EXPECT_THAT(dims(3), ElementsAre(4, 0, 3, 1, 1, 1, 1));
  EXPECT_THAT(mults(3), ElementsAre(1, 4, 0, 0, 0, 0, 0));
  // Allocated already: nothing happens, not even the fill.
  coefficient_view<float, 3>(1)(1, 1, 1) = 3.0F;
  t::ssz(1) = 9;
  ngal1c(1, errmes);
  EXPECT_EQ((coefficient_view<float, 3>(1)(1, 1, 1)), 3.0F);
  EXPECT_EQ(t::cssize(1), 24);
  // A refill keeps the recorded layout.
  ngincf = {1, 0.5F};
  ngal1cv2(false, true, 1, errmes);
  EXPECT_EQ((coefficient_view<float, 3>(1)(4, 3, 2)), 0.5F);
  EXPECT_EQ(t::cssize(1), 24);
  EXPECT_EQ(t::csdim(1, 1), 4);
  // A refill of a coefficient not allocated is a defect.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngal1cv2(false, true, 4, errmes); }), rt::kExitInternal);
  EXPECT_EQ(errmes.trimmed(), "E-Expect CSNO to be allocated");
  EXPECT_THAT(run.out_lines(), Contains(" (ERROR RETURN FROM ROUTINE:NGAL1CV2)"));
}

TEST_F(Callbacks, RefusedAllocationRecordsNothing) {
  termination_types::activate_error_handling("ngfven1clos");
  storage::state.refuse_above_bytes = 8;
  ngal1c(1, errmes);
  termination_types::deactivate_error_handling("ngfven1clos");
  EXPECT_FALSE(t::csisallocated(1));
  EXPECT_EQ(t::cssize(1), -1);
}

TEST_F(Callbacks, TypedPointers) {
  ngal1c(1, errmes), ngal1c(4, errmes);
  ngctp(1, r, d, i, c, errmes);
  EXPECT_EQ(r.prvalues3.data(), (coefficient_view<float, 3>(1).data()));
  r.prvalues3(2, 3, 1) = 8.0F;
  EXPECT_EQ((coefficient_view<float, 3>(1)(2, 3, 1)), 8.0F);
  ngctp(4, r, d, i, c, errmes);
  EXPECT_EQ(i.pivalues1.data(), (coefficient_view<std::int32_t, 1>(4).data()));
  EXPECT_EQ(r.prvalues3.data(), ngbas1::tempra3.data());  // parked again

  // Not allocated: the holders are parked, the message printed, the run stops.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngctp(3, r, d, i, c, errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("  %% Coeff number 3 \"C3\" is not allocated yet are about to use it."));
  EXPECT_EQ(errmes.trimmed(), "E-Coeff not allocated");
  EXPECT_EQ(i.pivalues1.data(), ngbas1::tempia1.data());

  // Character-valued: a run of the character memory from its start.
  fvinc4::chcsmem.allocate(10);
  for (std::int32_t k = 1; k <= 10; ++k) fvinc4::chcsmem(k) = static_cast<char>('a' + k - 1);
  t::cschwkst(5) = 7;
  ngal1c(5, errmes);
  EXPECT_TRUE(t::csisallocated(5));
  ngctp(5, r, d, i, c, errmes);
  EXPECT_EQ(c.pcvalues1.size(), 4);
  EXPECT_EQ(c.pcvalues1(1), 'g');
  EXPECT_EQ(c.pcvalues1(4), 'j');
  EXPECT_EQ(r.prvalues1.data(), ngbas1::tempra1.data());
  // A start outside the memory is refused, not handed out.
  t::cschwkst(5) = 12;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngctp(5, r, d, i, c, errmes); }), rt::kExitInternal);
  EXPECT_EQ(errmes.trimmed(), "E-Character coefficient outside its memory");
  EXPECT_EQ(c.pcvalues1.data(), ngbas1::tempca1.data());
  fvinc4::chcsmem.deallocate();
}

TEST_F(Callbacks, DoublePrecisionIsRefused) {
  ngal1c(1, errmes);
  dv_v5::ssalvc(t::mmnst, t::ssz, errmes);
  ngbas1::usedoublec = true;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngctp(1, r, d, i, c, errmes); }), rt::kExitInternal);
  EXPECT_EQ(errmes.trimmed(), "E-Coefficients are held in single precision only");
  ngbas1::usedoublec = false;
  ngbas1::usedoublev = true;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngvtp(1, r, d, i, c, errmes); }), rt::kExitInternal);
  EXPECT_EQ(errmes.trimmed(), "E-Variables are held in single precision only");
  ngbas1::usedoublev = false;
}

TEST_F(Callbacks, UpdateAndVariableArraysMustBeThere) {
  // A number without an array is the family's refusal.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngutp(2, r, d, errmes); }), rt::kExitError);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected CSNO");
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngutp(1, r, d, errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out_lines(), Contains("  %% Update array of coefficient 1 is not allocated."));
  EXPECT_EQ(errmes.trimmed(), "E-Update array not allocated");
  EXPECT_THAT(run.out_lines(), Contains(" (ERROR RETURN FROM ROUTINE:NGUTP)"));
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngvtp(1, r, d, i, c, errmes); }), rt::kExitInternal);
  EXPECT_EQ(errmes.trimmed(), "E-Variable array not allocated");
  EXPECT_THAT(run.out_lines(), Contains(" (ERROR RETURN FROM ROUTINE:NGVTP)"));

  // Allocated: handed out; the integer and character holders of the caller
  // are not ngutp's.
  dv_u5::ssaluc(t::mmnst, t::ssz, errmes);
  dv_v5::ssalvc(t::mmnst, t::ssz, errmes);
  ngbas1::tpcsvcipointers untouched;
  ngutp(1, r, d, errmes);
  EXPECT_EQ(r.prvalues3.data(), (update_view<float, 3>(1).data()));
  EXPECT_EQ(untouched.pivalues1.data(), nullptr);
  ngvtp(1, r, d, i, c, errmes);
  EXPECT_EQ(r.prvalues1.data(), (variable_view<float, 1>(1).data()));
  EXPECT_EQ(r.prvalues1.extent(1), 3);
}

TEST_F(Callbacks, LibraryServicesOverTheEngine) {
  ngalanpc(errmes);
  for (std::int32_t n = 1; n <= 5; ++n) EXPECT_TRUE(t::csisallocated(n)) << n;
  EXPECT_TRUE(coefficient_allocated(1) && coefficient_allocated(4));
  ngcsmem(errmes);
  EXPECT_EQ(t::totprecsmemnow, 24 * 4 + 4 + 0 + 3 * 4 + 4);  // 1, 2, 3 (empty), 4, 5 (characters)
  // A refill of every coefficient through the callbacks.
  ngincf = {1, 2.0F};
  ngalanpcv2(false, true, errmes);
  EXPECT_EQ((coefficient_view<float, 1>(2)(1)), 2.0F);
  EXPECT_EQ((coefficient_view<std::int32_t, 1>(4)(3)), 2);
  ngdaac(errmes);
  for (std::int32_t n = 1; n <= 5; ++n) EXPECT_FALSE(t::csisallocated(n)) << n;
  EXPECT_FALSE(coefficient_allocated(1) || coefficient_allocated(4));
  ngcsmem(errmes);
  EXPECT_EQ(t::totprecsmemnow, 0);
}

// Low memory: a coefficient leaves memory after its last use, and a later
// statement allocates it afresh.
TEST_F(Callbacks, LowMemoryRelease) {
  ngbas1::datamaniplowmem = true;
  for (auto* a : {&t::csmpdm, &t::csmpcd, &t::csvrp}) {
    a->allocate(t::mmncs);
    for (auto& v : *a) v = 0;
  }
  for (auto& x : ngdebg::debg) x = 0;
  ngrun1::wrcvl = false;
  memory_control::reset_state();
  // 1 rd coefficient 2 (a single value); 2 fm coefficient 1 = 2 * coefficient 2.
  const std::vector<std::vector<std::int32_t>> lists = {{2}, {1, 2}};
  t::numig = t::mmnig = 2;
  t::igtp.allocate(2), t::igtbn.allocate(2), t::doig.allocate(2), t::igpostsim.allocate(2);
  t::igdone.allocate(2), t::ncsrig.allocate(2), t::csrig.allocate(3);
  t::igtp(1) = "rd", t::igtp(2) = "fm";
  for (std::int32_t ig = 1; ig <= 2; ++ig) {
    t::doig(ig) = 'y', t::igpostsim(ig) = 'n', t::igtbn(ig) = 0;
    t::ncsrig(ig) = static_cast<std::int32_t>(lists[static_cast<std::size_t>(ig - 1)].size());
  }
  t::csrig(1) = 2, t::csrig(2) = 1, t::csrig(3) = 2;
  t::ssz(1) = 2, t::ssz(2) = 1, t::ssz(3) = 1;  // coefficient 1: 2 elements

  ngchmembefig(1, errmes);
  coefficient_view<float, 1>(2)(1) = 4.0F;
  ngchmemaftig(1, errmes);
  EXPECT_TRUE(coefficient_allocated(2));
  ngchmembefig(2, errmes);
  auto c1 = coefficient_view<float, 3>(1);
  for (auto& x : c1) x = 2 * coefficient_view<float, 1>(2)(1);
  EXPECT_EQ(c1(2, 1, 1), 8.0F);
  ngchmemaftig(2, errmes);
  // Coefficient 1 (2 elements) leaves; the single value stays.
  EXPECT_FALSE(t::csisallocated(1));
  EXPECT_FALSE(coefficient_allocated(1));
  EXPECT_TRUE(coefficient_allocated(2));
  ngchmembefig(2, errmes);
  EXPECT_TRUE(coefficient_allocated(1));
  ngbas1::datamaniplowmem = false;
}

// An update statement computes the change into the update array; the
// library's update service turns it into the updated values in place.
TEST_F(Callbacks, UpdateThroughTheHolders) {
  ngal1c(1, errmes);
  dv_u5::ssaluc(t::mmnst, t::ssz, errmes);
  auto c = coefficient_view<float, 3>(1);
  auto u = update_view<float, 3>(1);
  for (std::int64_t k = 0; k < c.size(); ++k) c.flat(k) = static_cast<float>(k), u.flat(k) = 0.5F;
  ngutp(1, r, d, errmes);
  ngbas1::tpcsvcrpointers cv;
  ngctp(1, cv, d, i, this->c, errmes);
  const auto n = r.prvalues3.size();
  nguda2(0, 0, 1, 1, "euler", n, std::span<const float>(cv.prvalues3.data(), static_cast<std::size_t>(n)),
         std::span<float>(r.prvalues3.data(), static_cast<std::size_t>(n)), true, 'c', errmes);
  EXPECT_EQ(u(1, 1, 1), 0.5F);
  EXPECT_EQ(u(4, 3, 2), 23.5F);
}

TEST_F(Callbacks, EquationRowTexts) {
  // Sets REG (north, south) and IND (3, names not known); equations
  // E_price(REG), E_other(REG) (not condensed) and E_trade(REG, IND).
  t::mmnst = t::numst = 2;
  t::ssz.allocate(2), t::stelst.allocate(2), t::stadd.allocate(2);
  t::ssz(1) = 2, t::ssz(2) = 3, t::stelst(1) = 'k', t::stelst(2) = 'u', t::stadd(1) = 1, t::stadd(2) = 0;
  fvinc3::mmel = 2;
  fvinc3::stel.allocate(2);
  fvinc3::stel(1) = "north", fvinc3::stel(2) = "south";
  t::mmneq = t::numeq = 3;
  t::eqnam.allocate(3), t::eqnind.allocate(3), t::eqstat.allocate(3);
  const char* names[] = {"E_price", "E_other", "E_trade"};
  const std::int32_t nind[] = {1, 1, 2};
  const char stat[] = {'c', 'o', 'c'};
  for (std::int32_t e = 1; e <= 3; ++e) {
    t::eqnam(e) = names[e - 1], t::eqnind(e) = nind[e - 1], t::eqstat(e) = stat[e - 1];
  }
  t::deqstn = 4;
  t::eqstn.allocate(4);
  t::eqstn(1) = 1, t::eqstn(2) = 1, t::eqstn(3) = 1, t::eqstn(4) = 2;
  rt::ftext<64> chr;
  std::int32_t len = 0;
  kxeqn1(3, chr, len, errmes);  // only condensed equations count
  EXPECT_EQ(std::string(chr.view().substr(0, static_cast<std::size_t>(len))), R"(E_trade("north",1))");
  kxeqn1(8, chr, len, errmes);
  EXPECT_EQ(std::string(chr.view().substr(0, static_cast<std::size_t>(len))), R"(E_trade("south",3))");
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxeqn1(9, chr, len, errmes); }), rt::kExitInternal);
}

}  // namespace
