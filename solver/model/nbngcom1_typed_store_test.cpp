// One coefficient's vector in the typed value store: which store, size,
// extents and steps, filling, and the stops.
#include "solver/model/nbngcom1_typed_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngincf.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace nb = nbngcom1;

// Coefficient 1 has three arguments over sets of sizes 2, 3 and 4;
// coefficient 2 is a scalar; coefficient 3 has one argument of size 3.
struct TypedStore : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes{"E-coefficient memory"};
  // The set-up lives in a method of its own because Stops runs it again for every case, after the
  // constructor has already run once.
  TypedStore() { setup(); }
  void setup() {
    nb::allcs(3, errmes);
    nb::numcs = 3;
    nb::allst("p", 3, errmes);
    nb::numst = 3;
    nb::ssz(1) = 2;
    nb::ssz(2) = 3;
    nb::ssz(3) = 4;
    nb::csstn.allocate(4);
    // Entries 1 to 3 of csstn list the sets of coefficient 1, and entry 4 names set 2 for
    // coefficient 3. Coefficient 2 also points at entry 4 but has no arguments, so make_vector
    // never reads it there.
    for (int k = 1; k <= 3; ++k) nb::csstn(k) = k;
    nb::csstn(4) = 2;
    nb::csnind(1) = 3;
    nb::csstnp(1) = 1;
    nb::csnind(2) = 0;
    nb::csstnp(2) = 4;
    nb::csnind(3) = 1;
    nb::csstnp(3) = 4;
    for (int c = 1; c <= 3; ++c) nb::cstp(c) = 'r';
  }
  // These are globals that outlive the fixture; without the reset, double precision, filling or a
  // refusing allocator would carry over into the next test.
  ~TypedStore() override {
    ngbas1::usedoublec = false;
    ngincf = {};
    alloc_protocol::state = {};
  }
  static std::vector<std::int64_t> row(const rt::farray<std::int64_t, 2>& a, int c) {
    std::vector<std::int64_t> v;
    for (int k = 1; k <= 7; ++k) v.push_back(a(c, k));
    return v;
  }
};

TEST_F(TypedStore, MakesTheVectorInTheStoreOfItsTypeWithExtentsAndSteps) {
  // -2.75 is exact in both single and double precision, so the fills can be compared for equality,
  // and its fraction shows how integers are rounded.
  ngincf = {1, -2.75F};
  nb::all1fvvec("p", true, true, 1, errmes);
  ASSERT_TRUE(nb::fvsinglevectargetarr(1).vec.allocated());
  EXPECT_EQ(nb::fvsinglevectargetarr(1).vec.size(), 24);
  EXPECT_THAT(std::vector<float>(nb::fvsinglevectargetarr(1).vec.data(), nb::fvsinglevectargetarr(1).vec.data() + 24),
              Each(-2.75F));
  EXPECT_TRUE(nb::csisallocated(1));
  EXPECT_EQ(nb::cssize(1), 24);
  std::vector<std::int32_t> dims;
  for (int k = 1; k <= 7; ++k) dims.push_back(nb::csdim(1, k));
  EXPECT_THAT(dims, ElementsAre(2, 3, 4, 1, 1, 1, 1));
  // Each step is the previous step times the previous extent: 1, 1*2 = 2, 2*3 = 6. The four unused
  // slots repeat 6, not the full size 24.
  EXPECT_THAT(row(nb::csmult, 1), ElementsAre(1, 2, 6, 6, 6, 6, 6));

  // A scalar: one element, every extent and step 1.
  nb::all1fvvec("p", true, false, 2, errmes);
  EXPECT_EQ(nb::cssize(2), 1);
  EXPECT_THAT(row(nb::csmult, 2), Each(1));
  EXPECT_EQ(nb::fvsinglevectargetarr(2).vec(1), 0.0F);  // not asked to fill

  // Reals in double precision go to the double store; integers are filled
  // with the value truncated toward zero.
  ngbas1::usedoublec = true;
  // The flag is read at each call, for freeing as well as making. Coefficients 1 and 2 already sit
  // in the single store, so they must not be freed while it is true.
  nb::all1fvvec("p", true, true, 3, errmes);
  EXPECT_FALSE(nb::fvsinglevectargetarr(3).vec.allocated());
  ASSERT_EQ(nb::fvdoublevectargetarr(3).vec.size(), 3);
  EXPECT_EQ(nb::fvdoublevectargetarr(3).vec(3), -2.75);
  // Free before changing the type: free_vector picks the store from the current cstp, so after the
  // change it would look in the integer store.
  nb::all1fvvec("d", false, false, 3, errmes);
  nb::cstp(3) = 'i';
  nb::all1fvvec("d", true, true, 3, errmes);  // not allocated: made without complaint
  ASSERT_EQ(nb::fvintvectargetarr(3).vec.size(), 3);
  // Truncation gives -2 where rounding down would give -3.
  EXPECT_EQ(nb::fvintvectargetarr(3).vec(2), -2);
}

TEST_F(TypedStore, AllocatedStaysAsItIsAndDWithoutDoallocOnlyFrees) {
  ngincf = {1, 5.0F};
  nb::all1fvvec("p", true, false, 3, errmes);
  nb::fvsinglevectargetarr(3).vec(2) = 9.0F;
  // With doalloc, "p" returns as soon as it sees the allocated flag, before any filling, so doinit
  // has no effect here.
  nb::all1fvvec("p", true, true, 3, errmes);
  EXPECT_EQ(nb::fvsinglevectargetarr(3).vec(2), 9.0F);
  // Without doalloc "p" refills what is there.
  nb::all1fvvec("p", false, true, 3, errmes);
  EXPECT_EQ(nb::fvsinglevectargetarr(3).vec(2), 5.0F);
  // "d" with doalloc makes it afresh (not filled), without it only frees.
  nb::fvsinglevectargetarr(3).vec(2) = 9.0F;
  nb::all1fvvec("d", true, false, 3, errmes);
  EXPECT_EQ(nb::fvsinglevectargetarr(3).vec(2), 0.0F);
  nb::all1fvvec("d", false, false, 3, errmes);
  EXPECT_FALSE(nb::csisallocated(3));
  EXPECT_FALSE(nb::fvsinglevectargetarr(3).vec.allocated());
  // Freeing clears the flag but leaves cssize at its old value, so only csisallocated tells
  // whether a vector exists.
  EXPECT_EQ(nb::cssize(3), 3);
}

TEST_F(TypedStore, StringCoefficientGetsNoVectorHere) {
  nb::cstp(3) = 's';
  nb::cschlen(3) = 5;
  nb::all1fvvec("p", true, true, 3, errmes);
  EXPECT_FALSE(nb::csisallocated(3));
  // make_vector sets the flag and cssize for 'r' and 'i' only, so the size keeps the value it had
  // before the call. The extents below are set for every type.
  EXPECT_EQ(nb::cssize(3), -1);
  EXPECT_FALSE(nb::fvcharvectargetarr(3).vec.allocated());
  EXPECT_EQ(nb::csdim(3, 1), 3);
}

TEST_F(TypedStore, Stops) {
  const struct {
    const char* what;
    std::function<void(rt::text_ref)> body;
    int exit;
    std::vector<std::string> lines;
  } cases[] = {
      {"unknown action",
       [](rt::text_ref e) { nb::all1fvvec("dnc", true, false, 1, e); },
       4,
       {"(ERROR RETURN FROM ROUTINE:ALL1FVVec)", "(E-Unexpected ACTION: dnc)"}},
      {"p without doalloc",
       [](rt::text_ref e) { nb::all1fvvec("p", false, true, 1, e); },
       4,
       {"(ERROR RETURN FROM ROUTINE:ALL1FVVec)", "(E-Expect ThisCSNO to be allocated)"}},
      {"d without doalloc",
       [](rt::text_ref e) { nb::all1fvvec("d", false, false, 1, e); },
       4,
       {"(E-Expect ThisCSNO to be allocated)"}},
      {"vector missing",
       [](rt::text_ref e) {
         // Setting the flag by hand gets past the allocated check, so the stop comes from the
         // deallocation itself.
         nb::csisallocated(1) = true;
         nb::all1fvvec("d", false, false, 1, e);
       },
       4,
       {"deallocate something not allocated", "(IOSTAT value is 1.)"}},
      {"unknown value type",
       [](rt::text_ref e) {
         // The flag must be set here too, or the call would stop before free_vector looks at the
         // type.
         nb::csisallocated(1) = true;
         nb::cstp(1) = 'x';
         nb::all1fvvec("d", false, false, 1, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:ALL1FVVec)", "Error deallocating memory", "(IOSTAT value is -1.)"}},
      {"memory refused",
       [](rt::text_ref e) {
         // The refusal is switched on inside the body, after setup has made its tables, so that it
         // hits only the vector.
         alloc_protocol::state.refuse = [](std::int64_t) { return true; };
         nb::all1fvvec("p", true, false, 1, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:ALL1FVVec)", "(IOSTAT value is 5014.)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each stop ends a run: every case starts a fresh one.
    kx_testing::fresh_run fresh;
    setup();
    rt::errmes_t e{"E-coefficient memory"};
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.body(e); }), c.exit) << fresh.out();
    for (const auto& line : c.lines) EXPECT_THAT(fresh.out(), HasSubstr(line));
    // Lift the refusal before the next case runs setup, which allocates.
    alloc_protocol::state = {};
  }
}

}  // namespace
