// The simulation arrays: allocation and freeing of the families, and the
// parking of the MSTSOL, SOL1/LSTSOL, MV, FGA and simulation families on
// their work files and back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc5.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/one_dim_records.h"
#include "solver/runctl/file_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Each;
using ::testing::HasSubstr;

// Common ground for the tests: captured output in run and a new message text. The work files are
// set up by the tests or fixtures that need them.
struct SimulationArrays : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // Drops any refusal of memory that a test installed, so it cannot reach the next test.
  ~SimulationArrays() override { alloc_protocol::state = {}; }

  // A new work file on a unit of its own.
  std::int32_t work_file(const std::string& name) {
    const std::int32_t un = kx_testing::file_run::new_unit();
    // Unformatted, so that records() can take the records as plain bytes.
    rt::open_spec spec{.name = name, .status = rt::open_status::replace, .form = rt::form_kind::unformatted};
    EXPECT_TRUE(rt::open_unit(un, spec).ok());
    return un;
  }
  // KREC, TOTAL, NHERE and the first value (as a real) of every record.
  static std::vector<std::vector<float>> records(std::int32_t un) {
    // Starts from the beginning and leaves the file at its end. The routines that read the file
    // next rewind it first, so calling this between parking and restoring does not disturb them.
    EXPECT_TRUE(rt::rewind_unit(un).ok());
    std::vector<std::vector<float>> out;
    std::vector<std::byte> rec;
    while (rt::read_record(un, rec).ok()) {
      // A record starts with three 32-bit integers, 12 bytes, and the values follow from byte 12.
      std::int32_t h[3];
      std::memcpy(h, rec.data(), sizeof h);
      float first = 0.0f;
      if (h[2] > 0) std::memcpy(&first, rec.data() + 12, 4);
      out.push_back({static_cast<float>(h[0]), static_cast<float>(h[1]), static_cast<float>(h[2]), first});
    }
    return out;
  }
};

// Multi-step solutions with 2 subtotals (3 slices with the total) and 3
// solutions, 4 columns in use; value 100 s + 10 k + c marks every entry.
struct MultiStep : SimulationArrays {
  MultiStep() {
    // The sizes have to be in place before all_mstsol, which takes its second and third extents
    // from mmsbt and dmstsl.
    fvinc5::mmsbt = 2;
    fvinc5::nsubto = 2;
    fvinc5::dmstsl = 3;
    fvinc5::mbncol = 5;
    fvinc5::tbcol = 4;
    fvinc5::all_mstsol(fvinc5::mbncol, errmes);
    // Column 5 lies beyond tbcol and is filled too, so a test can see that it is not brought back
    // from the file. Entry (4, 2, 3) holds 234.
    for (int s = 1; s <= 3; ++s)
      for (int k = 1; k <= 3; ++k)
        for (int c = 1; c <= 5; ++c) fvinc5::mstsol(c, s, k) = static_cast<float>(100 * s + 10 * k + c);
  }
  // Kept out of the constructor so that a test can first look at the array without a work file.
  void share() {
    ngmemwf::usemstsolwk = true;
    ngmemwf::mstsolwkun = work_file("run.msk");
  }
  std::vector<float> part(std::int32_t s, std::int32_t k, std::int32_t dim = 4) {
    // Entries that are not copied would show as -1. The default length of 4 equals tbcol, the
    // least that is accepted.
    std::vector<float> w(static_cast<std::size_t>(dim), -1.0f);
    fvinc5::readpartmstsol(s, k, dim, w.data(), errmes);
    return w;
  }
};

TEST_F(MultiStep, PlaceholderOfOneColumnHoldsZeros) {
  fvinc5::dall_mstsol(errmes);
  EXPECT_EQ(fvinc5::dim1_mstsol, 0);
  fvinc5::all_mstsol(1, errmes);
  EXPECT_EQ(fvinc5::dim1_mstsol, 1);
  EXPECT_EQ(fvinc5::mstsol.extent(1), 1);
  EXPECT_EQ(fvinc5::mstsol.extent(2), 3);
  EXPECT_EQ(fvinc5::mstsol.extent(3), 3);
  // 1 * 3 * 3 = 9 values, the whole placeholder.
  EXPECT_THAT(std::vector<float>(fvinc5::mstsol.data(), fvinc5::mstsol.data() + 9), Each(0.0f));
}

TEST_F(MultiStep, WithoutSharingEverythingStaysInMemory) {
  // A value no read could give, which shows that ntoread is left alone when nothing is read.
  std::int32_t ntoread = -7;
  fvinc5::ngwdmstsol(fvinc5::tbcol, false, errmes);
  fvinc5::ngarmstsol(true, ntoread, false, errmes);
  EXPECT_EQ(ntoread, -7);
  EXPECT_EQ(fvinc5::dim1_mstsol, 5);
  EXPECT_EQ(fvinc5::mstsol(5, 3, 3), 335.0f);
  // Slice 2, solution 1 gives 200 + 10 + c for the four columns in use; the fifth is not copied.
  EXPECT_THAT(part(2, 1), ElementsAre(211, 212, 213, 214));
  EXPECT_THAT(part(3, 3), ElementsAre(331, 332, 333, 334));
}

TEST_F(MultiStep, ParkedRunsFollowSubtotalThenSolution) {
  share();
  fvinc5::ngwdmstsol(fvinc5::tbcol, false, errmes);
  // Nine runs of one record each, in the order (1,1), (1,2), (1,3), (2,1) ...
  const auto recs = records(ngmemwf::mstsolwkun);
  ASSERT_EQ(recs.size(), 9u);
  std::vector<float> firsts;
  for (const auto& r : recs) {
    // Record number 1, 4 values in all and 4 in this record, so each run fits in a single record.
    EXPECT_THAT(std::vector<float>(r.begin(), r.begin() + 3), ElementsAre(1, 4, 4));
    firsts.push_back(r[3]);
  }
  // The solution number changes fastest, then the slice.
  EXPECT_THAT(firsts, ElementsAre(111, 121, 131, 211, 221, 231, 311, 321, 331));
  // Parked: a placeholder of first extent 1.
  EXPECT_EQ(fvinc5::dim1_mstsol, 1);
  EXPECT_EQ(fvinc5::mstsol.size(), 9);

  // One solution fetched from the file: (2, 1) is the fourth run, and the
  // file is left just after it.
  fvinc5::tbcol = 0;
  // tbcol was set to 0 just before, so the four values can only come if the count is taken from
  // the file.
  EXPECT_THAT(part(2, 1), ElementsAre(211, 212, 213, 214));
  EXPECT_EQ(fvinc5::tbcol, 4);
  std::vector<float> next(4);
  std::int32_t total = 0;
  // Reads on without rewinding, so it must meet the fifth run, (2, 2), whose first value is 221.
  rd1r1(ngmemwf::mstsolwkun, 4, next.data(), 1, total, errmes);
  EXPECT_EQ(next[0], 221.0f);

  // Brought back whole; the columns not written are zero.
  std::int32_t ntoread = 0;
  fvinc5::ngarmstsol(true, ntoread, false, errmes);
  EXPECT_EQ(ntoread, 4);
  EXPECT_EQ(fvinc5::dim1_mstsol, 5);
  for (int s = 1; s <= 3; ++s) {
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(fvinc5::mstsol(4, s, k), static_cast<float>(100 * s + 10 * k + 4));
      EXPECT_EQ(fvinc5::mstsol(5, s, k), 0.0f);
    }
  }
  // Restored without reading: zeros at full size.
  fvinc5::ngwdmstsol(fvinc5::tbcol, false, errmes);
  // ntoread is not looked at here, because without reading it keeps its old value.
  fvinc5::ngarmstsol(false, ntoread, false, errmes);
  EXPECT_EQ(fvinc5::mstsol(1, 1, 1), 0.0f);
  EXPECT_EQ(fvinc5::mstsol.extent(1), 5);
}

TEST_F(MultiStep, DebugListingShowsTheValues) {
  fvinc5::tbcol = 1;
  // One column in use asks for 1 * 3 * 3 = 9 of the 45 values. Without a work file the array is
  // listed and then kept, so it can still be parked below.
  fvinc5::ngwdmstsol(fvinc5::tbcol, true, errmes);
  EXPECT_THAT(run.out(), HasSubstr("111"));
  // A parked array is listed only as far as it goes.
  share();
  fvinc5::ngwdmstsol(fvinc5::tbcol, false, errmes);
  run.clear();
  // Now 4 * 3 * 3 = 36 values are asked for, but the placeholder has 9.
  fvinc5::tbcol = 4;
  fvinc5::ngwdmstsol(0, true, errmes);
  EXPECT_FALSE(run.out().empty());
}

TEST_F(MultiStep, BadSliceOrWorkArrayStops) {
  const struct {
    std::int32_t s, k, dim;
    const char* message;
  } cases[] = {{1, 1, 3, "E-DimWorkArray is too small"},
               {0, 1, 4, "E-ThisSubto or ThisMSTSL out of expected range"},
               {4, 1, 4, "E-ThisSubto or ThisMSTSL out of expected range"},
               {1, 0, 4, "E-ThisSubto or ThisMSTSL out of expected range"},
               {1, 4, 4, "E-ThisSubto or ThisMSTSL out of expected range"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << "," << c.k << "," << c.dim);
    run.clear();
    // The work array and the slice are checked before the choice between file and memory, so one
    // pass without a work file covers both.
    EXPECT_EQ(kx_testing::exit_code_of([&] { part(c.s, c.k, c.dim); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
  }
}

TEST_F(SimulationArrays, StepOneAndLastStepSolutionsParkTogether) {
  ngmemwf::usesol1wk = true;
  ngmemwf::sol1wkun = work_file("run.s1k");
  fvinc5::mmsbt = 1;
  fvinc5::mbncol = 3;
  fvinc5::all_sol1(3, errmes);
  fvinc5::all_lstsol(3, errmes);
  // The marker of an entry without a last-step solution.
  EXPECT_EQ(fvinc5::lstsol(3, 2), -167.123f);
  for (int c = 1; c <= 3; ++c) {
    fvinc5::fulsol(c) = static_cast<float>(c);
    fvinc5::cpmsol(c) = static_cast<float>(10 * c);
    fvinc5::lstsol(c, 1) = static_cast<float>(100 + c);
    fvinc5::lstsol(c, 2) = static_cast<float>(200 + c);
  }
  // Writes 2 of the 3 columns, so that the third shows the start values after the restore: 0 in
  // SOL1 and the marker in LSTSOL.
  fvinc5::ngwdsol1(2, "gragg ", errmes);
  EXPECT_FALSE(fvinc5::fulsol.allocated());
  EXPECT_FALSE(fvinc5::cpmsol.allocated());
  EXPECT_EQ(fvinc5::lstsol.extent(1), 1);
  // mmsbt is 1, so there are two slices and 2 + 2 runs.
  EXPECT_EQ(records(ngmemwf::sol1wkun).size(), 4u);  // fulsol, cpmsol, two lstsol slices

  std::int32_t ntoread = 0;
  fvinc5::ngarsol1(true, ntoread, "gragg ", errmes);
  EXPECT_EQ(ntoread, 2);
  EXPECT_THAT(std::vector<float>(fvinc5::fulsol.data(), fvinc5::fulsol.data() + 3), ElementsAre(1, 2, 0));
  EXPECT_THAT(std::vector<float>(fvinc5::cpmsol.data(), fvinc5::cpmsol.data() + 3), ElementsAre(10, 20, 0));
  EXPECT_EQ(fvinc5::lstsol(2, 2), 202.0f);
  EXPECT_EQ(fvinc5::lstsol(3, 2), -167.123f);

  // Other methods keep no last-step solutions; the file holds only two runs.
  fvinc5::ngwdsol1(3, "euler ", errmes);
  // Writing from the rewound start leaves nothing of the four earlier runs.
  EXPECT_EQ(records(ngmemwf::sol1wkun).size(), 2u);
  // Still at full size with its values, since this method neither writes nor frees it.
  EXPECT_EQ(fvinc5::lstsol.extent(1), 3);
  EXPECT_EQ(fvinc5::lstsol(2, 2), 202.0f);
}

TEST_F(SimulationArrays, WithoutSharingStepOneSolutionsAreOnlyFreed) {
  fvinc5::all_sol1(2, errmes);
  // The values are lost here, and ngarsol1 does not bring the arrays back: both stay free and
  // ntoread keeps its -1.
  fvinc5::ngwdsol1(2, "gragg ", errmes);
  EXPECT_FALSE(fvinc5::fulsol.allocated());
  std::int32_t ntoread = -1;
  fvinc5::ngarsol1(true, ntoread, "gragg ", errmes);
  EXPECT_FALSE(fvinc5::fulsol.allocated());
  EXPECT_EQ(ntoread, -1);
}

TEST_F(SimulationArrays, AccuracyStatisticsAndNamesComeBack) {
  // With nothing in use the statistics come back with one entry.
  fvinc5::ngarmv(true, errmes);
  // max(0, 1) gives one entry, blank in mvxtpc.
  EXPECT_EQ(fvinc5::mvmaxp.size(), 1);
  EXPECT_EQ(fvinc5::mvxtpc.size(), 1);
  EXPECT_EQ(fvinc5::mvxtpc(1), ' ');
  fvinc5::dallmv(errmes);

  ngmemwf::usemvwk = ngmemwf::usefgawk = true;
  ngmemwf::mvwkun = work_file("run.mvk");
  ngmemwf::fgawkun = work_file("run.fak");
  // Four entries but only three in use, so the written count differs from the size of the arrays.
  fvinc5::allmv(4, errmes);
  fvinc5::tnummv = 3;
  for (int i = 1; i <= 3; ++i) {
    fvinc5::mvmaxp(i) = 1.5f * i;
    fvinc5::mvmeac(i) = -2.0f * i;
    fvinc5::mvsint(i) = 7 * i;
    fvinc5::mvxtpc(i) = "pcx"[i - 1];
  }
  fvinc5::ngwdmv(errmes);
  EXPECT_FALSE(fvinc5::mvmaxp.allocated());
  // Four real runs, one integer and one character run.
  EXPECT_EQ(records(ngmemwf::mvwkun).size(), 6u);
  // tnummv is still 3 here, which gives the arrays their size before the file is read.
  fvinc5::ngarmv(true, errmes);
  EXPECT_EQ(fvinc5::tnummv, 3);
  EXPECT_EQ(fvinc5::mvmaxp(3), 4.5f);
  EXPECT_EQ(fvinc5::mvmeac(2), -4.0f);
  EXPECT_EQ(fvinc5::mvsint(3), 21);
  EXPECT_EQ(fvinc5::mvxtpc(2), 'c');

  fvinc5::allfga(2, errmes);
  fvinc5::tvnfga = 2;
  fvinc5::vnfga(1) = "p_x";
  fvinc5::vnfga(2) = "qgdp";
  fvinc5::ngwfga(errmes);
  EXPECT_TRUE(fvinc5::vnfga.allocated());  // the names stay in memory
  fvinc5::dalfga(errmes);
  fvinc5::dalfga(errmes);  // freeing what is gone is silent
  // With no names in use and no reading, one entry is allocated.
  fvinc5::tvnfga = 0;
  fvinc5::ngarfga(false, errmes);
  EXPECT_EQ(fvinc5::vnfga.size(), 1);
  // Must be set by hand: the array is sized from tvnfga before the file is read, and the 0 above
  // would leave room for one name only.
  fvinc5::tvnfga = 2;
  fvinc5::ngarfga(true, errmes);
  EXPECT_EQ(fvinc5::vnfga(2).trimmed(), "qgdp");

  fvinc5::tdatnfga = 0;
  fvinc5::ngardatnfga(errmes);
  EXPECT_EQ(fvinc5::datnfga.size(), 1);
}

// The simulation family parked during a solve.
struct SimulationFamily : SimulationArrays {
  // Sizes and counts differ on purpose: 4 columns in the first family, 3 in the second and 2
  // solutions in use, so a mix-up of the counts would show.
  SimulationFamily() {
    ngmemwf::usesimwk = true;
    ngmemwf::simwkun = work_file("run.smk");
    fvinc5::mmsbt = 0;
    fvinc5::allmnc(4, errmes);
    fvinc5::allbnc(3, errmes);
    fvinc5::tbcol = 2;
    for (int c = 1; c <= 4; ++c) {
      fvinc5::lhsmap(c) = 10 * c;
      fvinc5::cpfsol(c) = 0.25f * c;
      fvinc5::cpxnap(c) = 'x';
      // colptr is not part of what is parked; it should still be there afterwards.
      fvinc5::colptr(c) = c;
    }
    fvinc5::cpshap(2) = 's';
    fvinc5::endsol(2) = 9.0f;
    fvinc5::pndsol(1) = 8.0f;
  }
};

TEST_F(SimulationFamily, WithoutLevelsNoLevelRunsAreWritten) {
  fvinc5::tlval = 0;
  fvinc5::alllva(1, true, errmes);
  fvinc5::ngwdsimwk(3, true, errmes);
  // endsol, pndsol, lhsmap, cpfsol, cpxnap, cpshap
  const auto recs = records(ngmemwf::simwkun);
  // With tlval 0 the four level runs are left out.
  ASSERT_EQ(recs.size(), 6u);
  // The second field is the total of the run: tbcol for endsol, and below it the totcol of 3 for
  // lhsmap.
  EXPECT_EQ(recs[0][1], 2.0f);
  EXPECT_EQ(recs[2][1], 3.0f);
  EXPECT_FALSE(fvinc5::lhsmap.allocated());
  EXPECT_FALSE(fvinc5::endsol.allocated());
  EXPECT_TRUE(fvinc5::colptr.allocated());
  EXPECT_TRUE(fvinc5::shenv.allocated());

  fvinc5::ngarsimwk(3, errmes);
  EXPECT_EQ(fvinc5::prelev.size(), 1);
  EXPECT_EQ(fvinc5::endsol.size(), 3);
  EXPECT_EQ(fvinc5::endsol(2), 9.0f);
  EXPECT_EQ(fvinc5::pndsol(1), 8.0f);
  EXPECT_EQ(fvinc5::lhsmap.size(), 4);
  // Only three values are compared, since the fourth was not written and is not set by the
  // restore.
  EXPECT_THAT(std::vector<std::int32_t>(fvinc5::lhsmap.data(), fvinc5::lhsmap.data() + 3), ElementsAre(10, 20, 30));
  EXPECT_EQ(fvinc5::cpfsol(3), 0.75f);
  EXPECT_EQ(fvinc5::cpshap(2), 's');
  EXPECT_TRUE(fvinc5::env.allocated());
  EXPECT_EQ(fvinc5::xshoc3.size(), 4);
}

TEST_F(SimulationFamily, LevelsComeBackAndCountsAreChecked) {
  fvinc5::tlval = 2;
  // Room for three levels with two in use.
  fvinc5::alllva(3, true, errmes);
  fvinc5::prelev(2) = 5.0f;
  fvinc5::pstlvi(1) = 6.0f;
  fvinc5::ngwdsimwk(4, true, errmes);
  EXPECT_EQ(fvinc5::prelev.size(), 1);
  // Four level runs and the six others.
  EXPECT_EQ(records(ngmemwf::simwkun).size(), 10u);
  fvinc5::ngarsimwk(4, errmes);
  EXPECT_EQ(fvinc5::prelev(2), 5.0f);
  EXPECT_EQ(fvinc5::pstlvi(1), 6.0f);
  // The levels are sized from tlval on the way back, so the earlier size of 3 is not restored.
  EXPECT_EQ(fvinc5::mmlval, 2);

  const struct {
    const char* what;
    // Runs after the parking, so the count in memory no longer agrees with the one on the file.
    // The last case changes nothing and passes 3 columns where 4 were written.
    std::function<void()> spoil;
    std::int32_t totcol;
    const char* message;
  } cases[] = {{"levels", [] { fvinc5::tlval = 3; }, 4, "E-NHERE,TLVAL problem"},
               {"solutions", [] { fvinc5::tbcol = 1; }, 4, "E-NHERE,TBCOL problem"},
               {"columns", [] {}, 3, "E-NHERE,TOTCOL problem"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed in every round, because reset_state at the end of the loop clears both counts.
    fvinc5::tlval = 2;
    fvinc5::tbcol = 2;
    fvinc5::ngwdsimwk(4, true, errmes);
    c.spoil();
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { fvinc5::ngarsimwk(c.totcol, errmes); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr("NGARSIMWK"));
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    // Put the family back whole for the next case.
    fvinc5::reset_state();
    // The stop leaves part of the family allocated, so it has to be cleared first; the allocators
    // would otherwise stop on the arrays already there.
    fvinc5::allmnc(4, errmes);
    fvinc5::allbnc(3, errmes);
    fvinc5::alllva(3, true, errmes);
  }
}

TEST_F(SimulationFamily, WithoutWritingTheFamilyIsOnlyFreed) {
  fvinc5::alllva(2, true, errmes);
  fvinc5::ngwdsimwk(4, false, errmes);
  // The rewind is skipped along with the writing, and the new file has no records.
  EXPECT_TRUE(records(ngmemwf::simwkun).empty());
  EXPECT_FALSE(fvinc5::cpfsol.allocated());
  EXPECT_EQ(fvinc5::prelev.size(), 1);
  // Without sharing nothing at all happens.
  ngmemwf::usesimwk = false;
  // With sharing still on, this second call would stop, because endsol is already freed.
  fvinc5::ngwdsimwk(4, false, errmes);
  EXPECT_EQ(fvinc5::prelev.size(), 1);
}

TEST_F(SimulationArrays, FamiliesTakeTheirSizesAndStartValues) {
  fvinc5::mmsbt = 2;
  fvinc5::allmnc(3, errmes);
  EXPECT_EQ(fvinc5::mmncol, 3);
  // One more than the number of columns; shenv below has mmsbt + 1 = 3 slices.
  EXPECT_EQ(fvinc5::colptr.size(), 4);
  EXPECT_EQ(fvinc5::shenv.extent(2), 3);
  EXPECT_EQ(fvinc5::cpxnap(3), ' ');
  EXPECT_EQ(fvinc5::lhsmap(3), 0);
  fvinc5::allmnr(2, errmes);
  EXPECT_EQ(fvinc5::cumcol.extent(2), 3);
  fvinc5::all_sim1(5, errmes);
  // 10 * 5 + 7 for dkeep1 and 9 * 5 for iww.
  EXPECT_EQ(fvinc5::dkeep1, 57);
  EXPECT_EQ(fvinc5::iww.size(), 45);
  fvinc5::all_sim1(1, errmes);  // resizes
  // 10 * 1 + 7 after the resize.
  EXPECT_EQ(fvinc5::ikeep1.size(), 17);
  EXPECT_EQ(fvinc5::itrfdr.size(), 1);
  fvinc5::alllva(2, true, errmes);
  // A second call replaces the family, where a plain allocator such as allbnc would stop.
  fvinc5::alllva(4, false, errmes);
  EXPECT_EQ(fvinc5::mmlval, 4);
  fvinc5::allsrw(3, errmes);
  fvinc5::allsrw(6, errmes);
  EXPECT_EQ(fvinc5::dsimrw, 6);
}

TEST_F(SimulationArrays, AllocationAndFreeingStops) {
  const struct {
    const char* what;
    std::function<void(rt::text_ref)> call;
    const char* routine;  // the deallocation report names its own routine
    const char* report;
  } cases[] = {
      {"plain family twice",
       [](rt::text_ref e) {
         fvinc5::allbnc(2, e);
         // The first call succeeds; the second finds endsol allocated and stops in make.
         fvinc5::allbnc(2, e);
       },
       "ALLBNC", "(IOSTAT value is 5014.)"},
      {"index names twice",
       [](rt::text_ref e) {
         fvinc5::allin(2, e);
         fvinc5::allin(3, e);
       },
       "ALLIN", "(IOSTAT value is 5014.)"},
      {"family freed partly",
       [](rt::text_ref e) {
         // The family is whole at first. With mvsint taken out, dallmv starts freeing because
         // mvmaxp is there and stops when it reaches mvsint.
         fvinc5::allmv(2, e);
         fvinc5::mvsint.deallocate();
         fvinc5::dallmv(e);
       },
       "KXDERR", "deallocate something not allocated"},
      {"resize of a partial family",
       [](rt::text_ref e) {
         fvinc5::all_scal(2, e);
         fvinc5::cscal.deallocate();
         fvinc5::all_scal(3, e);
       },
       "KXDERR", "deallocate something not allocated"},
      {"parking a family that is not there",
       [](rt::text_ref e) {
         ngmemwf::usesimwk = true;
         // The level placeholder is made first; then the strict freeing of endsol fails.
         fvinc5::ngwdsimwk(0, false, e);
       },
       "KXDERR", "deallocate something not allocated"},
      {"memory refused",
       [](rt::text_ref e) {
         // 10 * 2 * 3 floats are 240 bytes, over the limit of 100, so the request is turned down
         // before any memory is taken.
         alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes > 100; };
         fvinc5::mmsbt = 1;
         fvinc5::dmstsl = 3;
         fvinc5::all_mstsol(10, e);
       },
       "ALL_MSTSOL", "IOSTAT value is 5014"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run one;  // every stop starts from a clean run
    EXPECT_NE(kx_testing::exit_code_of([&] { c.call(errmes); }), -1);
    EXPECT_THAT(one.out(), HasSubstr(c.routine));
    EXPECT_THAT(one.out(), HasSubstr(c.report));
    // Takes the refusal away again, so that it holds for one case only.
    alloc_protocol::state = {};
  }
}

}  // namespace
