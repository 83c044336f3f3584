// The variable and coefficient tables: what the allocators make and mark,
// that every column follows a resize, element positions and the starts in
// the results array.
#include "solver/model/nbngcom1_coefvar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "solver/base/test_support.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/testsupport/table_stops.h"

namespace {

using ::testing::HasSubstr;
namespace t = nbngcom1;

// Each test starts from a fresh run, calls the table allocators or position routines, and reads
// the shared table columns back directly. The row lists gather every column's extent, so one
// comparison shows whether a column was left behind by an allocation or resize. The destructor
// clears the allocation protocol's state, because a refusal hook set by one test would otherwise
// go on failing allocations in the next.
struct CoefVarTables : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  ~CoefVarTables() override { alloc_protocol::state = {}; }

  // Rows of every variable column and of every coefficient column, less the
  // extra entry of vcnind/vcwkst: all must equal the capacity.
  static std::vector<std::int64_t> vc_rows() {
    // The start lists vcnind and vcwkst hold one entry more than the capacity, so one is taken
    // off; at capacity 5 they have 6 entries and report 5. Two-dimensional columns report their
    // first extent, the one that follows the capacity. A column added to the table must be added
    // here too, or its resize goes unchecked.
    return {t::vcnam.size(),   t::vcnind.size() - 1, t::vctp.size(),     t::vcstnp.size(),    t::vcstat.size(),
            t::vclb.size(),    t::ncsmvc.size(),     t::vclev.size(),    t::vclevc.size(),    t::vcvpqtype.size(),
            t::vchasios.size(), t::ncp.size(),       t::vcwkst.size() - 1, t::colbf.size(),   t::vcdim.extent(1),
            t::vcmult.extent(1), t::vcpgch.size(),   t::smnd.size(),     t::vcbseq.size(),    t::vclsbn.size(),
            t::vcbsor.size(),  t::vcsm.size()};
  }
  static std::vector<std::int64_t> cs_rows() {
    return {t::csnam.size(),     t::csnind.size(),    t::csstnp.size(),      t::cschlen.size(),
            t::cslb.size(),      t::cstp.size(),      t::csiufm.size(),      t::csmpdm.size(),
            t::csmpcd.size(),    t::csmptp.size(),    t::cspostsim.size(),   t::csas.size(),
            t::csvrp.size(),     t::csdif.size(),     t::csow.size(),        t::csvpqtype.size(),
            t::cschwkst.size(),  t::csdim.extent(1),  t::dwkpos.size(),      t::csmult.extent(1),
            t::cssmch.size(),    t::cscalc.size(),    t::csnud.size(),       t::csrangecheckedthisstep.size(),
            t::fvsinglevectargetarr.size(), t::fvdoublevectargetarr.size(), t::fvintvectargetarr.size(),
            t::fvcharvectargetarr.size(), t::csisallocated.size(), t::cssize.size(),
            t::fvucsinglevectargetarr.size(), t::fvucdoublevectargetarr.size(), t::csucisallocated.size(),
            t::cslsbn.size(),    t::cslmdn.size(),    t::cssm.size()};
  }
};

TEST_F(CoefVarTables, StartUpAllocatorsMakeEveryColumnAtTheCapacity) {
  t::allvc(5, errmes);
  t::allcs(4, errmes);
  EXPECT_EQ(t::mmnvc, 5);
  EXPECT_EQ(t::mmncs, 4);
  // The expected vector repeats the capacity as often as there are columns, so a mismatch prints
  // the position of the column that differs.
  EXPECT_EQ(vc_rows(), std::vector<std::int64_t>(vc_rows().size(), 5));
  EXPECT_EQ(cs_rows(), std::vector<std::int64_t>(cs_rows().size(), 4));
  EXPECT_EQ(t::vcdim.extent(2), 7);
  EXPECT_EQ(t::csmult.extent(2), 7);
  // Every coefficient starts without values: the first request finds it so.
  for (int c = 1; c <= 4; ++c) {
    EXPECT_FALSE(t::csisallocated(c));
    EXPECT_FALSE(t::csucisallocated(c));
    EXPECT_EQ(t::cssize(c), -1);
    EXPECT_EQ(t::cschwkst(c), 0);
    EXPECT_FALSE(t::fvsinglevectargetarr(c).vec.allocated());
    EXPECT_FALSE(t::fvdoublevectargetarr(c).vec.allocated());
    EXPECT_FALSE(t::fvintvectargetarr(c).vec.allocated());
    EXPECT_FALSE(t::fvcharvectargetarr(c).vec.allocated());
    EXPECT_FALSE(t::fvucsinglevectargetarr(c).vec.allocated());
    EXPECT_FALSE(t::fvucdoublevectargetarr(c).vec.allocated());
  }
}

// Grows 2 entries to 6 with entry 2 filled, so it covers both sides of the boundary: entry 2 must
// survive and entries 3 to 6 must carry the marks of coefficients without values.
TEST_F(CoefVarTables, GrowingTheCoefficientTableKeepsOldEntriesAndMarksNewOnes) {
  t::allcs(2, errmes);
  t::csnam(2) = "KEPT";
  t::cstp(2) = 'r';
  t::csdim(2, 3) = 11;
  // Slot 7 is the last argument slot; its survival shows that the copy runs over all the slots and
  // not just those in front.
  t::csmult(2, 7) = 99;
  t::cssize(2) = 24;
  t::csisallocated(2) = true;
  // The value vector belongs to the record in the table, so a resize has to carry the vector along
  // with its entry. Reading element 24, the last one, afterwards shows that the full length came
  // through.
  t::fvsinglevectargetarr(2).vec.allocate(24);
  t::fvsinglevectargetarr(2).vec(24) = 2.5f;
  t::nbngalcs("d", 6, errmes);
  EXPECT_EQ(t::mmncs, 6);
  EXPECT_EQ(cs_rows(), std::vector<std::int64_t>(cs_rows().size(), 6));
  EXPECT_EQ(t::csnam(2), "KEPT");
  EXPECT_EQ(t::cstp(2), 'r');
  EXPECT_EQ(t::csdim(2, 3), 11);
  EXPECT_EQ(t::csmult(2, 7), 99);
  EXPECT_EQ(t::cssize(2), 24);
  EXPECT_TRUE(t::csisallocated(2));
  EXPECT_EQ(t::fvsinglevectargetarr(2).vec(24), 2.5f);
  for (int c = 3; c <= 6; ++c) {
    EXPECT_EQ(t::cssize(c), -1);
    EXPECT_FALSE(t::csisallocated(c));
    EXPECT_FALSE(t::fvsinglevectargetarr(c).vec.allocated());
  }

  // "dnc" keeps nothing: every coefficient is new again.
  t::nbngalcs("dnc", 8, errmes);
  EXPECT_EQ(cs_rows(), std::vector<std::int64_t>(cs_rows().size(), 8));
  EXPECT_EQ(t::cssize(2), -1);
  EXPECT_FALSE(t::fvsinglevectargetarr(2).vec.allocated());
}

// The two columns behave differently on the same resize: csow is cleared for old entries as well,
// while cslsbn keeps the 4 stored before it.
TEST_F(CoefVarTables, TranslatorResizeClearsOwnershipFlags) {
  t::allcs(2, errmes);
  t::csow(1) = true;
  t::cslsbn(1) = 4;
  t::nbalcs("d", 3, 3, errmes);
  EXPECT_EQ(cs_rows(), std::vector<std::int64_t>(cs_rows().size(), 3));
  EXPECT_FALSE(t::csow(1));
  EXPECT_EQ(t::cslsbn(1), 4);
}

TEST_F(CoefVarTables, ResizingTheVariableTableRemakesItsColumnsAndBringsTheRest) {
  t::allvc(2, errmes);
  // Written at the old last entry, so the value is lost if vcdim is remade instead of being
  // brought to the new capacity with its contents.
  t::vcdim(2, 2) = 6;
  t::nbngalvc("d", 4, errmes);
  EXPECT_EQ(vc_rows(), std::vector<std::int64_t>(vc_rows().size(), 4));
  EXPECT_EQ(t::vcdim(2, 2), 6);  // not one of nbngalvc's own columns
  // The translator's resize remakes its four columns at the same capacity.
  t::nbalvc("d", 5, errmes);
  EXPECT_EQ(vc_rows(), std::vector<std::int64_t>(vc_rows().size(), 5));
}

TEST_F(CoefVarTables, AllocationStops) {
  kx_testing::expect_table_stops(run, errmes, {
      {"resize of a table never made", [](rt::text_ref e) { t::nbngalvc("d", 3, e); }, 4,
       "deallocate something not allocated"},
      {"coefficients made twice",
       [](rt::text_ref e) {
         // The first call leaves the columns allocated. The second does not free them, and an
         // allocated column counts as a failed allocation, hence status 5014.
         t::allcs(2, e);
         t::allcs(2, e);
       },
       4, "5014"},
      {"unknown action", [](rt::text_ref e) { t::nbngalcs("P", 3, e); }, 4, "E-Unexpected ACTION"},
      {"both variable allocators", [](rt::text_ref e) {
         // Both routines begin by making the same variable columns, so a table made by allvc can
         // only be resized by nbalvc with "d", not made again with "p".
         t::allvc(2, e);
         t::nbalvc("p", 2, e);
       },
       4, "5014"},
  });
}

TEST_F(CoefVarTables, FailedAllocationLeavesEarlierColumnsMade) {
  // The hook sees the byte count of each request: 3 variables by 7 slots by 8 bytes is 168. The
  // vcdim column has the same shape but 4-byte entries, 84 bytes, so it passes and the failure
  // falls on the column after it.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes == 3 * 7 * 8; };  // vcmult
  EXPECT_EQ(kx_testing::exit_code_of([&] { t::allvc(3, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("(IOSTAT value is 5014.)"));
  EXPECT_TRUE(t::vcdim.allocated());  // made before the failure, left as it is
  // The failure stops the routine at once, so columns later in the order are never reached.
  EXPECT_FALSE(t::vcpgch.allocated());
}

TEST_F(CoefVarTables, ElementPositions) {
  t::allvc(2, errmes);
  t::allcs(1, errmes);
  rt::farray<std::int32_t, 1> arg(7);
  for (int k = 1; k <= 7; ++k) arg(k) = 9;
  std::int64_t pos = 0;
  t::vcnind(1) = 0;  // a scalar: position 1 whatever the arguments say
  t::vcarrpos(1, arg, pos, errmes);
  EXPECT_EQ(pos, 1);
  // Extents (3, 4): element (2, 3) is 2 + 2 * 3.
  t::vcnind(2) = 2;
  // Steps are the products of the extents before each argument: 1 for the first and 3 for the
  // second. Element (2, 3) is then 1 + (2-1)*1 + (3-1)*3 = 8.
  t::vcmult(2, 1) = 1;
  t::vcmult(2, 2) = 3;
  // Slots 3 to 7 still hold 9 from the loop above. The count of two in vcnind must keep them out
  // of the sum.
  arg(1) = 2;
  arg(2) = 3;
  t::vcarrpos(2, arg, pos, errmes);
  EXPECT_EQ(pos, 8);
  // Steps beyond the 4-byte range stay exact.
  t::csnind(1) = 3;
  t::csmult(1, 2) = 100000;
  t::csmult(1, 3) = 10000000000LL;
  // With the first two arguments at 1 only the third moves the position: 1 + (3-1)*10000000000 =
  // 20000000001.
  arg(1) = 1;
  arg(2) = 1;
  arg(3) = 3;
  t::csarrpos(1, arg, pos, errmes);
  EXPECT_EQ(pos, 20000000001LL);
}

// Builds the smallest model setupvcwkst can work on: one status letter per variable, and one set
// that gives every variable the same number of values.
struct ResultStarts : CoefVarTables {
  // Variables of one argument over set 1 (size 4) and statuses as given.
  void model(const std::string& statuses, std::int32_t size) {
    const auto n = static_cast<std::int32_t>(statuses.size());
    // An empty status string still makes a table of one entry while numvc is 0, so vcwkst(1), the
    // end entry in that case, exists to be read.
    t::allvc(std::max(n, 1), errmes);
    t::numvc = n;
    t::ssz.allocate(1);
    t::ssz(1) = size;
    t::vcstn.allocate(std::max(n, 1));
    for (std::int32_t v = 1; v <= n; ++v) {
      t::vcstat(v) = statuses[v - 1];
      t::vcnind(v) = 1;
      // Each variable owns one slot of the argument pool, and that slot names set 1. The size of
      // set 1 is therefore the variable's number of values.
      t::vcstnp(v) = v;
      t::vcstn(v) = 1;
    }
  }
};

TEST_F(ResultStarts, OnlyBacksolvedAndCondensedVariablesTakeSpace) {
  model("cobsB", 4);
  t::setupvcwkst(errmes);
  // Three of the five variables take 4 values each, starting at 1, 5 and 9, which puts the end at
  // 13. Statuses "o" and "s" get start 0, and capital "B" takes space just as "b" does.
  const std::int32_t want[] = {1, 0, 5, 0, 9, 13};
  for (int v = 1; v <= 6; ++v) EXPECT_EQ(t::vcwkst(v), want[v - 1]) << v;
}

TEST_F(ResultStarts, NoVariablesStartAtOne) {
  model("", 4);
  t::setupvcwkst(errmes);
  // With numvc at 0 the first entry is also the one past the end, so an empty results array ends
  // at 1.
  EXPECT_EQ(t::vcwkst(1), 1);
}

TEST_F(ResultStarts, TotalBeyondTheFourByteRangeStops) {
  // Two variables of 2^30 values each: the end lies past 2^31 - 1.
  model("cc", 1 << 30);
  EXPECT_EQ(kx_testing::exit_code_of([&] { t::setupvcwkst(errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("E-Variables too large for the results array"));
}

}  // namespace
