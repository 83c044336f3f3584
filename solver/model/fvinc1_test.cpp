// The start-up allocators of the condensed and backsolved variable tables
// and of the list arrays: sizes, widths, where capacities are kept, and the
// stop of a second call or of a failure half way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "solver/base/test_support.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"

namespace {

using ::testing::HasSubstr;

// The allocation state is global, so the destructor puts it back to its defaults; otherwise a
// refusal rule set by one test would still make allocations fail in the next.
struct CondensedTables : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  ~CondensedTables() override { alloc_protocol::state = {}; }
};

TEST_F(CondensedTables, SizesAndCapacities) {
  fvinc1::alloccinfo(0, 0, errmes);
  EXPECT_EQ(nbngcom1::dimeqoccinfo, 1);
  EXPECT_EQ(nbngcom1::dimvcoccinfo, 1);
  EXPECT_EQ(nbngcom1::eqoccinfo.size(), 1);
  EXPECT_EQ(nbngcom1::vcoccinfo.size(), 1);
  EXPECT_EQ(nbngcom1::vcoccsinfo.size(), 1);

  // The others take the size as given: 0 makes an empty, allocated array.
  fvinc1::allcmv(0, errmes);
  EXPECT_EQ(nbngcom1::dcsmvc, 0);
  EXPECT_TRUE(nbngcom1::csmvc.allocated());
  EXPECT_EQ(nbngcom1::csmvc.size(), 0);

  // The coefficients' pool keeps its capacity in fvinc1, not nbngcom1.
  fvinc1::allcss(6, errmes);
  EXPECT_EQ(fvinc1::dcsstn, 6);
  EXPECT_EQ(nbngcom1::csstn.size(), 6);

  // These three allocators share a signature and each fills one integer array, so a row holds the
  // call and the places where its results appear. The pointers go to the global objects, not to
  // their storage, and so can be taken before anything is allocated.
  const struct {
    void (*call)(std::int32_t, rt::text_ref);
    const std::int32_t* capacity;
    const rt::farray_view<std::int32_t, 1>* array;
  } pools[] = {{fvinc1::allbvs, &fvinc1::dbvcsn, &fvinc1::bvcstn},
               {fvinc1::allcvs, &fvinc1::dcvcsn, &fvinc1::cvcstn},
               {fvinc1::allvcs, &nbngcom1::dvcstn, &nbngcom1::vcstn}};
  for (const auto& p : pools) {
    p.call(4, errmes);
    EXPECT_EQ(*p.capacity, 4);
    EXPECT_EQ(p.array->size(), 4);
  }
  fvinc1::alcsvr(9, errmes);
  EXPECT_EQ(nbngcom1::dcsvrs, 9);
  EXPECT_EQ(nbngcom1::csvrst.size(), 9);
}

TEST_F(CondensedTables, TableColumnsAndWidths) {
  fvinc1::allcvc(3, errmes);
  EXPECT_EQ(fvinc1::mmncvc, 3);
  // Columns are grouped by element type, since one braced list can only hold pointers of a single
  // type.
  for (const auto* a : {&fvinc1::cvcncp, &fvinc1::cvcnin, &fvinc1::excmp, &fvinc1::endcmp, &fvinc1::shcomp,
                        &fvinc1::oncomp, &fvinc1::colbfc})
    EXPECT_EQ(a->size(), 3);
  for (const auto* a : {&fvinc1::cvcnam, &fvinc1::ovname}) EXPECT_EQ(a->size(), 3);
  for (const auto* a : {&fvinc1::cvctp, &fvinc1::cvcvpqtype}) EXPECT_EQ(a->size(), 3);
  EXPECT_EQ(fvinc1::cvclvn.size(), 3);
  // At 26 letters the name is longer than either column width, so the assignments must cut it: 15
  // characters leave "abcdefghijklmno" and 12 leave "abcdefghijkl". Entry 3 is the last one, as
  // positions count from 1.
  const std::string longname = "abcdefghijklmnopqrstuvwxyz";
  fvinc1::cvcnam(3) = longname;
  fvinc1::cvclvn(3) = longname;
  EXPECT_EQ(fvinc1::cvcnam(3), longname.substr(0, 15));
  EXPECT_EQ(fvinc1::cvclvn(3), longname.substr(0, 12));

  fvinc1::allbvc(2, errmes);
  EXPECT_EQ(fvinc1::mmnbvc, 2);
  for (const auto* a : {&fvinc1::bvcncp, &fvinc1::bvcnin, &fvinc1::sbcomp}) EXPECT_EQ(a->size(), 2);
  for (const auto* a : {&fvinc1::bvctp, &fvinc1::vclvc1}) EXPECT_EQ(a->size(), 2);
  EXPECT_EQ(fvinc1::bvcnam.size(), 2);
  EXPECT_EQ(fvinc1::bvclvn.size(), 2);
  fvinc1::bvcnam(1) = longname;
  EXPECT_EQ(fvinc1::bvcnam(1), longname.substr(0, 15));
}

TEST_F(CondensedTables, SecondCallStopsBeforeFreeing) {
  // Each closure is run twice with the same size: the first run makes the arrays, the second finds
  // them allocated and must stop. The name is the one the routine reports, which for alloccinfo is
  // in mixed case.
  const struct {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"AllOccInfo", [&] { fvinc1::alloccinfo(2, 2, errmes); }}, {"ALLCMV", [&] { fvinc1::allcmv(2, errmes); }},
      {"ALLBVS", [&] { fvinc1::allbvs(2, errmes); }},            {"ALLCVS", [&] { fvinc1::allcvs(2, errmes); }},
      {"ALLBVC", [&] { fvinc1::allbvc(2, errmes); }},            {"ALLCVC", [&] { fvinc1::allcvc(2, errmes); }},
      {"ALLVCS", [&] { fvinc1::allvcs(2, errmes); }},            {"ALCSVR", [&] { fvinc1::alcsvr(2, errmes); }},
      {"ALLCSS", [&] { fvinc1::allcss(2, errmes); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.call();
    // Drops what has been written so far, so the texts matched below can only come from the second
    // call.
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of(c.call), rt::kExitError);
    // The closing parenthesis is part of the match, so a longer routine name starting with the
    // same letters would not pass.
    EXPECT_THAT(run.out(), HasSubstr(std::string("(ERROR RETURN FROM ROUTINE:") + c.name + ")"));
    EXPECT_THAT(run.out(), HasSubstr("(IOSTAT value is 5014.)"));
  }
  // Nothing was freed by the refused calls.
  EXPECT_EQ(fvinc1::cvcnam.size(), 2);
  EXPECT_EQ(nbngcom1::vcoccsinfo.size(), 2);
}

TEST_F(CondensedTables, FailureHalfWayKeepsTheArraysBefore) {
  // Only the 15-character name columns of 5 entries cannot be had.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes == 5 * 15; };
  EXPECT_EQ(kx_testing::exit_code_of([&] { fvinc1::allcvc(5, errmes); }), rt::kExitError);
  // The capacity is set ahead of the arrays, so it reads 5 although the table is incomplete.
  EXPECT_EQ(fvinc1::mmncvc, 5);
  // The last column made before cvcnam.
  EXPECT_EQ(fvinc1::colbfc.size(), 5);
  EXPECT_FALSE(fvinc1::cvcnam.allocated());
  // This last column would need only 5 bytes, which the rule does not refuse; that it is
  // unallocated shows the routine stopped at cvcnam instead of going on with the remaining
  // columns.
  EXPECT_FALSE(fvinc1::cvcvpqtype.allocated());
}

}  // namespace
