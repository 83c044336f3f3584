// The character-coefficient stores: the layout, the offset of one element,
// storing and fetching with cutting and padding, the allocation codes and
// their marks, the memory total, and every stop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "solver/base/test_support.h"
#include "solver/model/fvinc4.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/psimmod2.h"

namespace {

using ::testing::HasSubstr;
using args = std::array<std::int32_t, 7>;

// A model of coefficients over the sets GOODS (3), REGS (4) and a huge
// one (50000). Each coefficient is name, value type, post-simulation flag,
// string length and argument sets.
struct coef {
  const char* name;
  char tp;
  char post;
  std::int32_t chlen;
  std::vector<std::int32_t> sets;
};

struct CharCoefficients : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;

  ~CharCoefficients() override { ngbas1::usedoublec = false; }

  void model(const std::vector<coef>& cs) {
    nbngcom1::numst = nbngcom1::mmnst = 3;
    nbngcom1::ssz.allocate(3);
    nbngcom1::ssz(1) = 3;
    nbngcom1::ssz(2) = 4;
    nbngcom1::ssz(3) = 50000;
    const auto n = static_cast<std::int32_t>(cs.size());
    nbngcom1::numcs = nbngcom1::mmncs = n;
    nbngcom1::csnam.allocate(n);
    nbngcom1::cstp.allocate(n);
    nbngcom1::cspostsim.allocate(n);
    nbngcom1::cschlen.allocate(n);
    nbngcom1::csnind.allocate(n);
    nbngcom1::csstnp.allocate(n);
    nbngcom1::cschwkst.allocate(n);
    nbngcom1::csisallocated.allocate(n);
    nbngcom1::csucisallocated.allocate(n);
    std::vector<std::int32_t> pool;
    for (std::int32_t k = 1; k <= n; ++k) {
      const coef& c = cs[k - 1];
      nbngcom1::csnam(k) = c.name;
      nbngcom1::cstp(k) = c.tp;
      nbngcom1::cspostsim(k) = c.post;
      nbngcom1::cschlen(k) = c.chlen;
      nbngcom1::csnind(k) = static_cast<std::int32_t>(c.sets.size());
      nbngcom1::csstnp(k) = static_cast<std::int32_t>(pool.size()) + 1;
      pool.insert(pool.end(), c.sets.begin(), c.sets.end());
    }
    nbngcom1::csstn.allocate(std::max<std::int64_t>(static_cast<std::int64_t>(pool.size()), 1));
    for (std::size_t i = 0; i < pool.size(); ++i) nbngcom1::csstn(static_cast<std::int64_t>(i) + 1) = pool[i];
  }

  // The main program's order: one character each, the layout, then the
  // stores at their tops.
  void lay_out_and_allocate() {
    fvinc4::allchcsmem("p", 1, errmes);
    psimmod2::allchcsmemps("p", 1, errmes);
    psimmod2::lay_out_chcs(errmes);
    fvinc4::allchcsmem("d", std::max<std::int64_t>(fvinc4::tpchcsmem, 1), errmes);
    psimmod2::allchcsmemps("d", std::max<std::int64_t>(psimmod2::tpchcsmemps, 1), errmes);
  }

  void put(std::int32_t cs, const args& a, const std::string& text) {
    rt::farray<char, 1> in(static_cast<std::int64_t>(text.size()) + 2);
    for (std::size_t i = 0; i < text.size(); ++i) in(static_cast<std::int64_t>(i) + 2) = text[i];
    psimmod2::put1vchcs(cs, a, in.size(), in, 2, static_cast<std::int64_t>(text.size()), errmes);
  }
  std::string get(std::int32_t cs, const args& a) {
    rt::farray<char, 1> out(40);
    std::int64_t end = 0;
    psimmod2::get1vchcs(cs, a, 40, 3, out, end, errmes);
    return std::string(out.data() + 2, out.data() + end);
  }
};

const std::vector<coef> kModel = {
    {"LABEL", 's', 'n', 10, {1, 2}},  // 12 elements of 10 characters
    {"TITLE", 's', 'y', 5, {}},       // scalar, post-simulation
    {"VALUE", 'r', 'n', 0, {1, 2}},
    {"NOTE", 's', 'n', 3, {2}},
};

TEST_F(CharCoefficients, OffsetsOfTheWorkedExamples) {
  model(kModel);
  std::int64_t off = -1;
  psimmod2::getoffset1vchcs(1, args{2, 3}, off, errmes);
  EXPECT_EQ(off, ((2 - 1) + 3 * (3 - 1)) * 10);
  psimmod2::getoffset1vchcs(2, args{}, off, errmes);
  EXPECT_EQ(off, 0);
}

TEST_F(CharCoefficients, LayoutStoreAndFetch) {
  model(kModel);
  lay_out_and_allocate();
  EXPECT_EQ(nbngcom1::cschwkst(1), 1);
  EXPECT_EQ(nbngcom1::cschwkst(4), 121);
  EXPECT_EQ(fvinc4::tpchcsmem, 120 + 12);
  EXPECT_EQ(nbngcom1::cschwkst(2), 1);
  EXPECT_EQ(psimmod2::tpchcsmemps, 5);
  EXPECT_EQ(fvinc4::dimchcsmem, 132);
  EXPECT_EQ(psimmod2::dimchcsmemps, 5);
  // Only the string coefficients are marked, each by its own store.
  EXPECT_TRUE(nbngcom1::csisallocated(1));
  EXPECT_TRUE(nbngcom1::csisallocated(2));
  EXPECT_FALSE(nbngcom1::csisallocated(3));
  EXPECT_TRUE(nbngcom1::csisallocated(4));

  const struct {
    std::int32_t cs;
    args a;
    const char* text;
    const char* back;
  } cases[] = {
      {2, {}, "AB", "AB   "},
      {2, {}, "ABCDEFG", "ABCDE"},
      {1, {2, 3}, "hello", "hello     "},
      {1, {3, 4}, "last one", "last one  "},
      {4, {4}, "", "   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    put(c.cs, c.a, c.text);
    EXPECT_EQ(get(c.cs, c.a), c.back);
  }
  // Element (2, 3) of LABEL lies at offset 70 of the simulation store; the
  // neighbours it was not written to are untouched.
  EXPECT_EQ(std::string(fvinc4::chcsmem.data() + 70, 10), "hello     ");
  EXPECT_EQ(std::string(psimmod2::chcsmemps.data(), 5), "ABCDE");
  EXPECT_EQ(std::string(fvinc4::chcsmem.data() + 110, 10), "last one  ");
}

TEST_F(CharCoefficients, AllocationCodesAndMarks) {
  model(kModel);
  fvinc4::allchcsmem("p", 1, errmes);
  EXPECT_FALSE(nbngcom1::csisallocated(1));  // "p" marks nothing
  fvinc4::allchcsmem("?", 1, errmes);
  EXPECT_FALSE(nbngcom1::csisallocated(1));  // big enough: nothing at all
  fvinc4::allchcsmem("?", 30, errmes);
  EXPECT_EQ(fvinc4::dimchcsmem, 30);
  EXPECT_TRUE(nbngcom1::csisallocated(1));
  EXPECT_FALSE(nbngcom1::csisallocated(2));  // the other store's
  psimmod2::allchcsmemps("?", 0, errmes);    // not yet made: made with one character
  EXPECT_EQ(psimmod2::dimchcsmemps, 1);
  EXPECT_EQ(psimmod2::chcsmemps.size(), 1);
  EXPECT_TRUE(nbngcom1::csisallocated(2));
}

TEST_F(CharCoefficients, MemoryTotals) {
  model({{"R", 'r', 'n', 0, {1, 2}}, {"I", 'i', 'y', 0, {1}}, {"S", 's', 'n', 4, {}}, {"X", 'x', 'n', 0, {}}});
  fvinc4::allchcsmem("p", 7, errmes);
  psimmod2::allchcsmemps("p", 2, errmes);
  psimmod2::csucmemalloc(errmes);
  EXPECT_EQ(ngmemwf::coeffmemalloc, 7.0f + 2.0f);
  EXPECT_EQ(ngmemwf::updatedcoeffmemalloc, 0.0f);

  nbngcom1::csisallocated(1) = true;
  nbngcom1::csucisallocated(1) = true;
  nbngcom1::csisallocated(2) = true;
  nbngcom1::csisallocated(3) = true;
  psimmod2::csucmemalloc(errmes);
  EXPECT_EQ(ngmemwf::coeffmemalloc, 4.0f * 12 + 4.0f * 3 + 9.0f);
  EXPECT_EQ(ngmemwf::updatedcoeffmemalloc, 4.0f * 12);
  ngbas1::usedoublec = true;
  psimmod2::csucmemalloc(errmes);
  EXPECT_EQ(ngmemwf::coeffmemalloc, 8.0f * 12 + 4.0f * 3 + 9.0f);
  EXPECT_EQ(ngmemwf::updatedcoeffmemalloc, 8.0f * 12);
}

TEST_F(CharCoefficients, Stops) {
  const struct {
    const char* what;
    std::function<void(CharCoefficients&)> call;
    int exit;
    std::vector<const char*> texts;
  } cases[] = {
      {"eight arguments",
       [](CharCoefficients& t) {
         nbngcom1::csnind(1) = 8;
         std::int64_t off = 0;
         psimmod2::getoffset1vchcs(1, args{}, off, t.errmes);
       },
       4, {"(ERROR RETURN FROM ROUTINE:GetOffset1VCHCS)", "(E-NIND/MMCSARG problem)"}},
      {"not a string",
       [](CharCoefficients& t) {
         std::int64_t off = 0;
         psimmod2::getoffset1vchcs(3, args{}, off, t.errmes);
       },
       4, {"(E-Expect string-valued Coeff here)"}},
      {"simulation store too small",
       [](CharCoefficients& t) {
         fvinc4::allchcsmem("d", 100, t.errmes);
         t.put(1, args{3, 4}, "x");
       },
       4, {" NewTop=120, DimCHCSMem=100", "(ERROR RETURN FROM ROUTINE:Put1VCHCS)", "(E-DimCHCSMem error)"}},
      {"before the store",
       [](CharCoefficients& t) {
         nbngcom1::cschwkst(1) = 1;
         t.put(1, args{0, 1}, "x");
       },
       4, {"(E-DimCHCSMem error)"}},
      {"post-simulation store too small",
       [](CharCoefficients& t) {
         nbngcom1::cschwkst(2) = 3;
         t.get(2, args{});
       },
       4, {"(ERROR RETURN FROM ROUTINE:Get1VCHCS)", "(E-DimCHCSMemPS error)"}},
      {"output too short",
       [](CharCoefficients& t) {
         rt::farray<char, 1> out(12);
         std::int64_t end = 0;
         psimmod2::get1vchcs(1, args{1, 1}, 12, 4, out, end, t.errmes);
       },
       4, {"(E-Not room in output array)"}},
      {"input past its array",
       [](CharCoefficients& t) {
         rt::farray<char, 1> in(3);
         psimmod2::put1vchcs(1, args{1, 1}, 3, in, 2, 5, t.errmes);
       },
       4, {"(ERROR RETURN FROM ROUTINE:Put1VCHCS)"}},
      {"unknown value type",
       [](CharCoefficients& t) {
         nbngcom1::cstp(3) = 'x';
         nbngcom1::csisallocated(3) = true;
         psimmod2::csucmemalloc(t.errmes);
       },
       4, {"(ERROR RETURN FROM ROUTINE:CSUCMemAlloc)", "(E-Unexpected CSTP: x)"}},
      {"p twice", [](CharCoefficients& t) { fvinc4::allchcsmem("p", 5, t.errmes); }, rt::kExitError,
       {"(ERROR RETURN FROM ROUTINE:ALLCHCSMem)", "(IOSTAT value is 5014.)"}},
      {"d never allocated",
       [](CharCoefficients& t) {
         psimmod2::chcsmemps.deallocate();
         psimmod2::allchcsmemps("d", 5, t.errmes);
       },
       4, {"(IOSTAT value is 1.)"}},
      {"unknown code", [](CharCoefficients& t) { psimmod2::allchcsmemps("dp", 5, t.errmes); }, 4,
       {"(ERROR RETURN FROM ROUTINE:ALLCHCSMemPS)", "E-Unexpected ACTION"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run one;  // a case's internal-error mark must not reach the next
    model(kModel);
    lay_out_and_allocate();
    one.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.call(*this); }), c.exit);
    for (const char* text : c.texts) EXPECT_THAT(one.out(), HasSubstr(text));
  }
}

TEST_F(CharCoefficients, LayoutPastTheFourByteRangeStops) {
  // 50000 x 50000 one-character values fill 2.5e9 positions: the next
  // coefficient could not record its start.
  model({{"BIG", 's', 'n', 1, {3, 3}}, {"NEXT", 's', 'n', 1, {}}, {"POST", 's', 'y', 1, {}}});
  EXPECT_EQ(kx_testing::exit_code_of([&] { psimmod2::lay_out_chcs(errmes); }), rt::kExitError);
  EXPECT_EQ(nbngcom1::cschwkst(1), 1);
  EXPECT_THAT(run.out(), HasSubstr("(E-String coefficient NEXT does not fit in its character store (over "
                                   "2147483647 characters))"));
}

}  // namespace
