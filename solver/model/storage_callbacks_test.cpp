/*
 * Exercises the callbacks that allocate, free and hand out coefficient and variable values, first
 * with nothing installed, then over a fake storage and over the typed value store. A storage must
 * be installed before a callback is used, and ngctp stops for a coefficient that is not allocated,
 * so over the typed store ngal1c has to come first. A successful ngctp fills the one holder that
 * fits the value's type and rank and parks others on shared placeholder arrays. The tests compare
 * sizes, extents and data addresses to show that the holders refer to the stored values themselves
 * and not to copies.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/testsupport/fake_storage.h"
#include "solver/model/testsupport/typed_storage.h"

namespace {

using kx_testing::exit_code_of;

// One set of holders per value type: real, double, integer and character. The callbacks take them
// together, since the type is known only from the coefficient's number.
struct holders {
  ngbas1::tpcsvcrpointers r;
  ngbas1::tpcsvcdpointers d;
  ngbas1::tpcsvcipointers i;
  ngbas1::tpcscpointers c;
};

TEST(StorageCallbacks, EmptyEntriesAreProgramDefects) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  holders h;
  EXPECT_EQ(exit_code_of([&] { ngctp(1, h.r, h.d, h.i, h.c, errmes.ref()); }), 4);
  // The message is still in `errmes` after the exit has been caught, so it can be checked apart
  // from the printed output.
  EXPECT_EQ(errmes.trimmed(), "E-Storage callback not set");
  EXPECT_THAT(run.out(), ::testing::HasSubstr("NGCTP"));
  EXPECT_EQ(exit_code_of([&] { ngal1c(1, errmes.ref()); }), 4);
  EXPECT_EQ(exit_code_of([&] { ngda1c(1, errmes.ref()); }), 4);
  EXPECT_EQ(exit_code_of([&] { ngutp(1, h.r, h.d, errmes.ref()); }), 4);
  EXPECT_EQ(exit_code_of([&] { ngvtp(1, h.r, h.d, h.i, h.c, errmes.ref()); }), 4);
}

// The fake storage serves every rank and type through the table, and its
// tables agree with the sizes the library computes.
TEST(StorageCallbacks, FakeStorageRanksAndTypes) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  fake_storage::model m;
  // `ext` has one extent per dimension and is empty for a scalar; `dbl` asks for the double
  // holders instead of the real ones.
  struct Case {
    char type;
    std::vector<std::int64_t> ext;
    bool dbl;
  };
  const std::vector<Case> cases = {{'r', {}, false},        {'r', {3}, false},        {'r', {2, 3}, true},
                                   {'i', {2, 2, 2}, false}, {'r', {1, 2, 1, 2}, false}, {'i', {2, 1, 1, 1, 2}, false},
                                   {'r', {1, 1, 1, 1, 1, 3}, true}, {'r', {2, 1, 1, 1, 1, 1, 2}, false}, {'s', {4}, false}};
  for (std::size_t k = 0; k < cases.size(); ++k)
    m.coefficient("C" + std::to_string(k), cases[k].type, cases[k].ext, cases[k].type == 's' ? 5 : 0, cases[k].dbl);
  m.install();
  for (std::int32_t n = 1; n <= static_cast<std::int32_t>(cases.size()); ++n) {
    SCOPED_TRACE(n);
    // Coefficients are numbered from 1 in the order they were added, the case list from 0.
    const Case& c = cases[static_cast<std::size_t>(n - 1)];
    holders h;
    ngctp(n, h.r, h.d, h.i, h.c, errmes.ref());
    std::int64_t size = 0;
    ngcvsizi8("cs", n, size, errmes.ref());
    // For strings the size counts characters, not elements: 4 elements of length 5 give 20.
    EXPECT_EQ(size, m.cs(n).count() * (c.type == 's' ? 5 : 1));
    // A scalar is served as an array of rank 1 with one element.
    const int rank = std::max<int>(1, static_cast<int>(c.ext.size()));
    if (c.type == 's') {
      EXPECT_EQ(h.c.pcvalues1.size(), 20);
    } else if (c.type == 'i') {
      EXPECT_EQ(rank == 3 ? h.i.pivalues3.size() : h.i.pivalues5.size(), size);
      EXPECT_EQ(h.r.prvalues1.data(), ngbas1::tempra1.data());  // the others are parked
    } else if (c.dbl) {
      // Both double cases, of rank 2 and rank 6, have 3 as their last extent, so one expected
      // value serves them.
      EXPECT_EQ(rank == 2 ? h.d.pdvalues2.extent(2) : h.d.pdvalues6.extent(6), 3);
    } else if (rank == 7) {
      EXPECT_EQ(h.r.prvalues7.extent(7), 2);
    } else if (rank == 1) {
      EXPECT_EQ(h.r.prvalues1.size(), size);
    }
  }
  // Once freed, the coefficient is refused until it is allocated again, after which the holder
  // points at the model's own data.
  ngda1c(1, errmes.ref());
  holders h;
  EXPECT_EQ(exit_code_of([&] { ngctp(1, h.r, h.d, h.i, h.c, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Coeff not allocated");
  ngal1c(1, errmes.ref());
  ngctp(1, h.r, h.d, h.i, h.c, errmes.ref());
  EXPECT_EQ(h.r.prvalues1.data(), m.cs(1).r.data());
}

// The storage over the typed value store: ngal1c makes the store's vector
// and records the layout; ngctp hands the vector itself to the holder of the
// coefficient's type and rank (writes through it land in the store); a
// string coefficient is its run of the character memory; ngda1c frees.
TEST(StorageCallbacks, TypedStoreBacksTheCallbacks) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  namespace t = nbngcom1;
  t::numst = t::mmnst = 3;
  t::ssz.allocate(3);
  // The set sizes fix the expected numbers: A over sets 1 and 2 has 2 * 3 = 6 values, and S over
  // set 1 has 2 strings of 4 characters, so 8.
  t::ssz(1) = 2, t::ssz(2) = 3, t::ssz(3) = 4;
  typed_storage::coefficients({{"A", 'r', {1, 2}}, {"N", 'i', {}}, {"S", 's', {1}, 4}}, errmes.ref());
  // The text of S starts at character 3 of the character memory, which is given 12 characters on
  // the next line.
  t::cschwkst(3) = 3;
  fvinc4::allchcsmem("p", 12, errmes.ref());
  t::numvc = t::mmnvc = 1;
  t::vcnind.allocate(1), t::vcstnp.allocate(1), t::vcstn.allocate(1);
  // Variable 1 has one argument, and its entry in the set list is set 3, so it has 4 values.
  t::vcnind(1) = 1, t::vcstnp(1) = 1, t::vcstn(1) = 3;
  typed_storage::storage s;
  s.install();
  holders h;

  // The storage is installed now, so the stop is about the missing allocation and not about an
  // empty callback.
  EXPECT_EQ(exit_code_of([&] { ngctp(1, h.r, h.d, h.i, h.c, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Coeff not allocated");
  EXPECT_THAT(run.out(), ::testing::HasSubstr("Coeff number 1 \"A\" is not allocated yet are about to use it."));

  ngal1c(1, errmes.ref());
  EXPECT_TRUE(t::csisallocated(1));
  EXPECT_EQ(t::cssize(1), 6);
  EXPECT_EQ(t::csmult(1, 2), 2);
  ngctp(1, h.r, h.d, h.i, h.c, errmes.ref());
  EXPECT_EQ(h.r.prvalues2.extent(1), 2);
  EXPECT_EQ(h.r.prvalues2.extent(2), 3);
  h.r.prvalues2(2, 3) = 5.5f;
  // The first index runs fastest, with a step of 2 for the second, so (2, 3) is element 2 + (3 -
  // 1) * 2 = 6.
  EXPECT_EQ(t::fvsinglevectargetarr(1).vec(6), 5.5f);
  EXPECT_EQ(h.i.pivalues1.data(), ngbas1::tempia1.data());  // the others parked

  ngal1c(2, errmes.ref());
  ngctp(2, h.r, h.d, h.i, h.c, errmes.ref());
  ASSERT_EQ(h.i.pivalues1.size(), 1);
  h.i.pivalues1(1) = 7;  // a scalar integer is its first element
  EXPECT_EQ(t::fvintvectargetarr(2).vec(1), 7);
  // The same holders are used again, so the real holder left from coefficient 1 must be parked
  // once an integer is fetched.
  EXPECT_EQ(h.r.prvalues2.data(), ngbas1::tempra2.data());

  ngal1c(3, errmes.ref());
  EXPECT_EQ(t::cssize(3), 8);
  fvinc4::chcsmem(3) = 'x';
  ngctp(3, h.r, h.d, h.i, h.c, errmes.ref());
  EXPECT_EQ(h.c.pcvalues1(1), 'x');
  // The holder reaches from character 3 to the end of the memory, 12 - 3 + 1 = 10, and not just
  // over the 8 characters of S.
  EXPECT_EQ(h.c.pcvalues1.size(), 10);

  ngvtp(1, h.r, h.d, h.i, h.c, errmes.ref());
  EXPECT_EQ(h.r.prvalues1.size(), 4);
  h.r.prvalues1(4) = 1.25f;
  // The store's array counts from 0, so element 4 of the holder is entry 3 here.
  EXPECT_EQ(s.variable_values(1, errmes.ref()).r[3], 1.25f);

  ngda1c(1, errmes.ref());
  EXPECT_FALSE(t::csisallocated(1));
  // Coefficient 1 was freed before the switch and is allocated again after it, so that its values
  // are made in the double store.
  ngbas1::usedoublec = true;
  ngal1c(1, errmes.ref());
  ngctp(1, h.r, h.d, h.i, h.c, errmes.ref());
  EXPECT_EQ(h.d.pdvalues2.data(), t::fvdoublevectargetarr(1).vec.data());
  // The switch is global and would otherwise stay on for tests that run later in the same process.
  ngbas1::usedoublec = false;
}

}  // namespace
