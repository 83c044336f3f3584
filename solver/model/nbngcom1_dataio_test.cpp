// The read, write, display, transfer and logical-file tables: start-up
// allocators with their fills, resizes that bring every column along, and
// the stops.
#include "solver/model/nbngcom1_dataio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/testsupport/table_stops.h"

namespace {

using ::testing::HasSubstr;
namespace t = nbngcom1;

struct DataActionTables : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;

  static std::vector<std::int64_t> rd_rows() {
    return {t::rdcsn.size(), t::rdfln.size(), t::rdinit.size(), t::rdtp.size(), t::rdifheaderexists.size(),
            t::rdhd.size(), t::rdarg.extent(1), t::rdseteltisin.extent(1), t::rdlnm.size(), t::rddrls.size(),
            t::rdtxor.size(), t::rdastp.size(), t::rdsm.size(), t::rdud.size()};
  }
  static std::vector<std::int64_t> wr_rows() {
    return {t::wrlb.size(), t::wrcsn.size(), t::wrfln.size(), t::wrhd.size(), t::wrln.size(),
            t::wrvltp.size(), t::wrarg.extent(1), t::wrseteltisin.extent(1), t::wrvar.size(), t::wrtp.size(),
            t::wrmaptp.size(), t::wrtabletype.size(), t::numcvwritetable.size(), t::wrastp.size(), t::wrsm.size()};
  }
  static std::vector<std::int64_t> ds_rows() {
    return {t::dslb.size(), t::dscsn.size(), t::dsarg.extent(1), t::dsseteltisin.extent(1), t::dsastp.size(),
            t::dssm.size()};
  }
  static std::vector<std::int64_t> fl_rows() {
    return {t::fllnam.size(), t::flstat.size(), t::flanam.size(), t::fltyp.size(), t::fltoo.size(),
            t::flfm.size(),   t::flspsp.size(), t::fludst.size(), t::flsm.size(),  t::afn.extent(1),
            t::afs.extent(1), t::flrls.size(),  t::fludh1.size(), t::flntru.size(), t::fltempcopy.size()};
  }
  static std::vector<std::int64_t> same(const std::vector<std::int64_t>& v, std::int64_t n) {
    return std::vector<std::int64_t>(v.size(), n);
  }
};

TEST_F(DataActionTables, StartUpAllocatorsMakeEveryColumnWithItsFill) {
  t::ngalrd(3, errmes);
  t::ngalwr(2, errmes);
  t::ngalds(4, errmes);
  t::alltr(1, errmes);
  t::allfl(5, errmes);
  EXPECT_EQ(rd_rows(), same(rd_rows(), 3));
  EXPECT_EQ(wr_rows(), same(wr_rows(), 2));
  EXPECT_EQ(ds_rows(), same(ds_rows(), 4));
  EXPECT_EQ(t::mmntr, 1);
  EXPECT_EQ(t::trifheaderexists.size(), 1);
  EXPECT_EQ(fl_rows(), same(fl_rows(), 5));
  EXPECT_EQ(t::rdarg.extent(2), 7);
  EXPECT_EQ(t::dsseteltisin.extent(2), 7);
  EXPECT_EQ(t::afn.extent(2), 9);
  EXPECT_EQ(t::afs.extent(2), 9);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(t::rddrls(i), 0);
    EXPECT_EQ(t::rdtxor(i), ' ');
  }
  for (int f = 1; f <= 5; ++f) {
    EXPECT_EQ(t::flrls(f), 0);
    EXPECT_EQ(t::fltempcopy(f), 'n');
  }
  EXPECT_EQ(t::cvwritetable.size(), t::dimcvwritetable);
}

TEST_F(DataActionTables, EmptyDisplayTable) {
  t::ngalds(0, errmes);
  EXPECT_EQ(t::mmnds, 0);
  EXPECT_EQ(ds_rows(), same(ds_rows(), 0));
  EXPECT_TRUE(t::dslb.allocated());
}

TEST_F(DataActionTables, ResizesBringEveryColumnOfTheTable) {
  t::ngalrd(2, errmes);
  t::rddrls(2) = 6;
  t::nbngalrd("d", 4, errmes);
  EXPECT_EQ(rd_rows(), same(rd_rows(), 4));
  EXPECT_EQ(t::rddrls(2), 6);  // not a column of the resize: kept
  EXPECT_EQ(t::rddrls(4), 0);
  t::nbalrd("d", 6, errmes);
  EXPECT_EQ(rd_rows(), same(rd_rows(), 6));

  t::ngalwr(1, errmes);
  t::nbalwr("d", 3, errmes);
  EXPECT_EQ(wr_rows(), same(wr_rows(), 3));

  t::allfl(2, errmes);
  t::afn(2, 9) = "/data/base-2.har";
  t::afs(2, 9) = 'w';
  t::fltempcopy(2) = 'y';
  t::nbalfl("d", 3, errmes);
  EXPECT_EQ(fl_rows(), same(fl_rows(), 3));
  EXPECT_EQ(t::afn(2, 9), "/data/base-2.har");
  EXPECT_EQ(t::afs(2, 9), 'w');
  EXPECT_EQ(t::fltempcopy(2), 'y');
  EXPECT_EQ(t::fltempcopy(3), 'n');
  EXPECT_EQ(t::flrls(3), 0);

  t::nbalds("p", 2, errmes);
  t::nbalds("d", 5, errmes);
  EXPECT_EQ(ds_rows(), same(ds_rows(), 5));
}

TEST_F(DataActionTables, Stops) {
  kx_testing::expect_table_stops(run, errmes, {
      {"transfer table never made", [](rt::text_ref e) { t::nbaltr("d", 3, e); },
       4, "deallocate something not allocated"},
      {"file table made twice",
       [](rt::text_ref e) {
         t::allfl(1, e);
         t::allfl(1, e);
       },
       4, "5014"},
      {"write table made twice, reported by the resize",
       [](rt::text_ref e) {
         t::ngalwr(1, e);
         t::ngalwr(1, e);
       },
       4, "5014"},
      {"translator's read columns never made",
       [](rt::text_ref e) {
         t::nbngalrd("p", 1, e);
         t::nbalrd("d", 2, e);
       },
       4, "deallocate something not allocated"},
  });
}

}  // namespace
