// Memory control around the statements of a small data job: normal, low and
// minimum memory, a loop, a later Header Array write, scratch files.
#include "solver/model/memory_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <map>
#include <string>
#include <vector>

#include "solver/base/clock.h"
#include "solver/base/test_support.h"
#include "solver/model/coefficient_allocation.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc1b.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbngcom1_counts.h"
#include "solver/model/nbngcom1_lists.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngrdpcu.h"
#include "solver/model/testsupport/fake_storage.h"
#include "solver/har/har_files.h"
#include "solver/print/ngslc.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runstate/ngrun1.h"
#include "cmake/test_scratch_folder.h"

namespace {

namespace t = nbngcom1;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Coefficients A(3) B(3) S() C(3) D(3) E(3) F(3), numbered 1 to 7. The job:
//   1 rd  A                       read from a file
//   2 fm  B = 2 * A               [2, 1]
//   3 fm  S = 10                  [3]
//   4 lp  loop begins
//   5 fm  C = B + S               [4, 2, 3]   inside the loop
//   6 lp  loop ends
//   7 fm  D = C + C + B           [5, 4, 4, 2]  C listed twice
//   8 fm  F = D * 2               [7, 5]
//   9 wr  F to a Header Array file [7]
//  10 fm  E = A + 1               [6, 1]
//  11 fm  assertion on E          [-100, 6]
enum { A = 1, B, S, C, D, E, F };

// A folder of the test's own, removed with everything in it at the end.
struct temp_folder {
  std::filesystem::path path;
  temp_folder() {
    path = kx_test_paths::make_scratch_folder(std::filesystem::temp_directory_path() / "kx_memctl_");
  }
  ~temp_folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

struct DataJob : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  fake_storage::model m;
  std::vector<std::vector<std::int32_t>> lists = {{A}, {B, A}, {S}, {}, {C, B, S}, {}, {D, C, C, B}, {F, D}, {F},
                                                  {E, A}, {-100, E}};
  std::vector<const char*> kinds = {"rd", "fm", "fm", "lp", "fm", "lp", "fm", "fm", "wr", "fm", "fm"};
  temp_folder scratch;

  DataJob() {
    for (const char* n : {"A", "B", "S", "C", "D", "E", "F"}) {
      m.coefficient(n, 'r', std::string(n) == "S" ? std::vector<std::int64_t>{} : std::vector<std::int64_t>{3});
    }
    for (std::int32_t n = 1; n <= 7; ++n) m.cs(n).allocated = false;
    t::csisallocated.allocate(7);
    t::cssize.allocate(7);
    t::csdim.allocate(7, 7);
    m.install();
    m.describe_sets();
    for (auto* a : {&t::csmpdm, &t::csmpcd, &t::csvrp}) {
      a->allocate(7);
      for (auto& v : *a) v = 0;
    }
    t::cslb.allocate(7);
    t::csow.allocate(7);
    for (std::int32_t n = 1; n <= 7; ++n) t::csow(n) = false;
    t::csrangecheckedthisstep.allocate(7);
    for (auto& c : t::csrangecheckedthisstep) c = 'n';
    // Sizes as the allocation records them, known before the first statement.
    for (std::int32_t n = 1; n <= 7; ++n) t::cssize(n) = m.cs(n).count();

    const auto n = static_cast<std::int32_t>(lists.size());
    t::numig = t::mmnig = n;
    t::igtp.allocate(n), t::igtbn.allocate(n), t::doig.allocate(n), t::igpostsim.allocate(n);
    t::igdone.allocate(n), t::ncsrig.allocate(n);
    std::vector<std::int32_t> all;
    for (std::int32_t ig = 1; ig <= n; ++ig) {
      const auto& l = lists[static_cast<std::size_t>(ig - 1)];
      t::igtp(ig) = kinds[static_cast<std::size_t>(ig - 1)];
      t::doig(ig) = 'y', t::igpostsim(ig) = 'n', t::igdone(ig) = false;
      t::ncsrig(ig) = static_cast<std::int32_t>(l.size());
      all.insert(all.end(), l.begin(), l.end());
    }
    t::csrig.allocate(static_cast<std::int64_t>(all.size()));
    for (std::size_t k = 0; k < all.size(); ++k) t::csrig(static_cast<std::int64_t>(k + 1)) = all[k];
    t::igtbn(4) = 1, t::igtbn(6) = 2;
    t::loopigarray(1).beginendtype = 'b';
    t::loopigarray(2).beginendtype = 'e';
    t::igtbn(9) = 1;
    t::numwr = t::mmnwr = 1;
    t::wrfln.allocate(1);
    t::wrfln(1) = 1;
    t::numfl = t::mmnfl = 1;
    t::flfm.allocate(1);
    t::flfm(1) = 'h';
    for (auto& d : ngdebg::debg) d = 0;

    ngbas1::progscratchdir = scratch.path.string();
  }

  std::vector<float>& v(std::int32_t cs) {
    EXPECT_TRUE(m.cs(cs).allocated) << "coefficient " << cs << " used while not in memory";
    return m.cs(cs).r;
  }
  // The statement's own work, as its generated routine would do it.
  void compute(std::int32_t ig) {
    auto each = [&](std::int32_t to, const std::function<float(std::size_t)>& f) {
      auto& x = v(to);
      for (std::size_t k = 0; k < x.size(); ++k) x[k] = f(k);
    };
    switch (ig) {
      case 1: each(A, [](std::size_t k) { return static_cast<float>(k + 1); }); break;
      case 2: each(B, [&](std::size_t k) { return 2 * v(A)[k]; }); break;
      case 3: v(S)[0] = 10; break;
      case 5: each(C, [&](std::size_t k) { return v(B)[k] + v(S)[0]; }); break;
      case 7: each(D, [&](std::size_t k) { return v(C)[k] + v(C)[k] + v(B)[k]; }); break;
      case 8: each(F, [&](std::size_t k) { return v(D)[k] * 2; }); break;
      case 9: v(F); break;
      case 10: each(E, [&](std::size_t k) { return v(A)[k] + 1; }); break;
      case 11: v(E); break;
      default: break;
    }
  }
  // Runs statements from..to; records which coefficients are in memory
  // after each.
  std::vector<std::string> run_job(std::int32_t from = 1, std::int32_t to = 11) {
    std::vector<std::string> after;
    for (std::int32_t ig = from; ig <= to; ++ig) {
      ngchmembefig(ig, errmes);
      compute(ig);
      ngchmemaftig(ig, errmes);
      std::string in;
      for (std::int32_t cs = 1; cs <= 7; ++cs) {
        if (t::csisallocated(cs)) in += t::csnam(cs).trimmed();
      }
      after.push_back(in);
    }
    return after;
  }
};

TEST_F(DataJob, NormalMemoryFreesNothing) {
  EXPECT_THAT(run_job(), ElementsAre("A", "AB", "ABS", "ABS", "ABSC", "ABSC", "ABSCD", "ABSCDF", "ABSCDF", "ABSCDEF",
                                     "ABSCDEF"));
  for (std::int32_t ig = 1; ig <= 11; ++ig) EXPECT_FALSE(t::igdone(ig)) << ig;
  EXPECT_THAT(m.cs(E).r, ElementsAre(2, 3, 4));
  EXPECT_EQ(t::totprecsmemnow, 7 * 3 * 4 - 2 * 4);
}

TEST_F(DataJob, LowMemoryFreesAfterTheLastUse) {
  ngbas1::datamaniplowmem = true;
  // Nothing leaves memory inside the loop; after it C (listed twice,
  // examined once) and B go; F's only later use is a Header Array write,
  // which keeps D (listed after it) in memory too; the write frees F, the
  // last formula A; the scalar S stays.
  EXPECT_THAT(run_job(), ElementsAre("A", "AB", "ABS", "ABS", "ABSC", "ABSC", "ASD", "ASDF", "ASD", "SDE", "SDE"));
  EXPECT_EQ(m.frees, 4);
  for (std::int32_t ig = 1; ig <= 11; ++ig) EXPECT_TRUE(t::igdone(ig)) << ig;
  EXPECT_THAT(m.cs(E).r, ElementsAre(2, 3, 4));
  EXPECT_THAT(m.cs(D).r, ElementsAre(26, 32, 38));
  EXPECT_EQ(t::totprecsmemnow, 4 + 3 * 4 + 3 * 4);
  EXPECT_EQ(t::maxprecsmem, 4 + 4 * 3 * 4);
}

TEST_F(DataJob, LaterUsesThatCount) {
  ngbas1::datamaniplowmem = true;
  // A statement that does not run in this pass is no later use.
  t::doig(10) = 'n';
  run_job(1, 2);
  EXPECT_FALSE(t::csisallocated(A));
  // With debug option 234 writes are no later uses: F goes after statement 8.
  ngdebg::debg(234) = 1;
  run_job(3, 8);
  EXPECT_FALSE(t::csisallocated(F));
  EXPECT_FALSE(t::csisallocated(D));
}

TEST_F(DataJob, SetMappingsScalarsAndComputedCoefficients) {
  ngbas1::datamaniplowmem = true;
  t::csmpdm(A) = 2, t::csmpcd(A) = 3;  // A holds a set mapping
  run_job();
  EXPECT_TRUE(t::csisallocated(A));
  EXPECT_TRUE(t::csisallocated(S));
  // Before an assertion nothing is allocated; a formula of the
  // post-simulation passes gets its coefficient.
  ngda1c(E, errmes);
  ngchmembefig(11, errmes);
  EXPECT_FALSE(t::csisallocated(E));
  t::igpostsim(10) = 'y';
  t::cspostsim(E) = 'y';
  ngchmembefig(10, errmes);
  EXPECT_TRUE(t::csisallocated(E));
}

TEST_F(DataJob, BadTables) {
  ngbas1::datamaniplowmem = true;
  const struct {
    std::function<void()> spoil;
    const char* text;
  } cases[] = {
      {[] { t::loopigarray(2).beginendtype = 'x'; }, "E-Expect begin or end"},
      {[] { t::loopigarray(1).beginendtype = 'e'; }, "E-Expect LoopDepth non-negative"},
      {[] { t::ncsrig(7) = 99; }, "E-Coefficient list outside CSRIG"},
      {[] { t::csrig(11) = 8; }, "E-Unexpected CSNO 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    run.clear();
    c.spoil();
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngchmemaftig(7, errmes); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(c.text));
    t::loopigarray(1).beginendtype = 'b', t::loopigarray(2).beginendtype = 'e';
    t::ncsrig(7) = 4, t::csrig(11) = B;
  }
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngrwcsscr("x", A, errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected ACTION: x"));
}

TEST_F(DataJob, ScratchFileThatIsNotThere) {
  rt::clocks().sleep_ms = [](std::int64_t) {};  // the opening's retries do not wait
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngrwcsscr("r", A, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("E-Did not open scratch file"));
  rt::reset_clocks();
}

// Minimum memory: every statement outside the loop ends with its
// coefficients out of memory, each parked on its own scratch file when it
// changed since it was last parked (A, read by statement 1, is parked by
// statement 2 before it goes), and the next statement that needs one reads
// it back.
TEST_F(DataJob, MinimumMemoryParksOnScratchFiles) {
  ngbas1::datamaniplowmem = ngbas1::datamanipminmem = true;
  EXPECT_THAT(run_job(), ElementsAre("A", "", "", "", "BSC", "BSC", "S", "SDF", "SD", "SD", "SD"));
  for (const char* name : {"A", "B", "S", "D", "E"}) {
    EXPECT_TRUE(std::filesystem::exists(scratch.path / (std::string(name) + ".har"))) << name;
  }
  for (const char* name : {"C", "F"}) {
    EXPECT_FALSE(std::filesystem::exists(scratch.path / (std::string(name) + ".har"))) << name;  // never needed again
  }
  // E read back from its file, as statement 11 saw it.
  ngal1c(E, errmes);
  ngrwcsscr("r", E, errmes);
  EXPECT_THAT(m.cs(E).r, ElementsAre(2, 3, 4));
  // A second write of a coefficient in the run replaces its file.
  m.cs(E).r = {7, 8, 9};
  ngrwcsscr("w", E, errmes);
  m.cs(E).r = {0, 0, 0};
  ngrwcsscr("r", E, errmes);
  EXPECT_THAT(m.cs(E).r, ElementsAre(7, 8, 9));
}

// A statement that computes part of a coefficient finds the values parked
// earlier: they are read back before it runs.
TEST_F(DataJob, MinimumMemoryKeepsEarlierValuesOfAComputedCoefficient) {
  ngbas1::datamaniplowmem = ngbas1::datamanipminmem = true;
  run_job(1, 2);
  ngchmembefig(2, errmes);  // B again: its values come back first
  EXPECT_THAT(m.cs(B).r, ElementsAre(2, 4, 6));
}

// With a CVL file wanted, every coefficient that leaves memory in low
// memory is written to it first, as header "NNNN" (its number) with its
// name and label as long name; not in the preliminary pass.
TEST_F(DataJob, LowMemoryWritesLeavingCoefficientsToTheCvlFile) {
  ngbas1::datamaniplowmem = true;
  ngrun1::wrcvl = true;
  t::cslb(C) = "values of C";
  const std::string cvl = (scratch.path / "job.cvl").string();
  std::int32_t unit = 0;
  kxuni2("new", unit, "slcun", errmes);
  bool ok = false;
  opflpn(unit, cvl, "new", "header", ok, errmes);
  ASSERT_TRUE(ok);
  ngslc1.slcun = unit;
  run_job();
  clseq(unit, "keep", errmes);
  opflpn(unit, cvl, "old", "header", ok, errmes);
  ASSERT_TRUE(ok);
  for (const char* h : {"0001", "0002", "0004", "0007"}) EXPECT_TRUE(har_files::file_has_header(unit, h)) << h;
  for (const char* h : {"0003", "0005", "0006"}) EXPECT_FALSE(har_files::file_has_header(unit, h)) << h;
  // C comes back with its values.
  m.cs(C).allocated = false;
  ngal1c(C, errmes);
  rt::farray<std::int32_t, 1> sets(15), elements(15);
  for (auto& e : elements) e = 0;
  for (auto& s : sets) s = 0;
  sets(1) = t::csstn(t::csstnp(C));
  rt::ftext<3> txoo;
  ngrdpcu(unit, "h", "0004", "cs", C, sets, elements, false, "wynn", false, txoo, errmes);
  EXPECT_THAT(m.cs(C).r, ElementsAre(12, 14, 16));
  clseq(unit, "keep", errmes);
}

// A coefficient about to leave memory is range-tested as at the start of a
// simulation; a failure stops the job. B (2, 4, 6) must be at most 5.
TEST_F(DataJob, RangeTestBeforeFreeing) {
  ngbas1::datamaniplowmem = true;
  const std::string r = "LE5";
  t::csvrst.allocate(static_cast<std::int64_t>(r.size()));
  for (std::size_t k = 0; k < r.size(); ++k) t::csvrst(static_cast<std::int64_t>(k + 1)) = r[k];
  t::tpcsvr = static_cast<std::int32_t>(r.size());
  t::csvrp(B) = 1;
  EXPECT_EQ(kx_testing::exit_code_of([&] { run_job(); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr(" (Checking that values of 'B' are in the required range.)"));
  EXPECT_THAT(run.out(), HasSubstr("E-Range test failed"));
  EXPECT_FALSE(t::igdone(8));  // stopped after statement 7
}

// The first write of a run makes the scratch file itself: a file (or link)
// already there is refused, never written through.
TEST_F(DataJob, ScratchFileMadeExclusively) {
  const auto planted = scratch.path / "B.har";
  std::filesystem::create_symlink(scratch.path / "elsewhere.har", planted);
  ngal1c(B, errmes);
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngrwcsscr("w", B, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("exists already or cannot be made"));
  EXPECT_THAT(run.out(), HasSubstr("E-Did not open scratch file"));
  EXPECT_FALSE(std::filesystem::exists(scratch.path / "elsewhere.har"));
}

// The work arrays of statement execution shrink to the largest set used
// before the simulation when no such set has more than 100 elements.
TEST(WorkArraySizes, ShrinkToSmallSets) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  t::numst = t::mmnst = 3;
  t::ssz.allocate(3), t::stpostsim.allocate(3);
  const struct {
    std::int32_t sizes[3];
    const char* post;
    std::int32_t want;
  } cases[] = {{{101, 5, 7}, "nnn", 50}, {{101, 5, 7}, "ynn", 7}, {{3, 300, 9}, "nyy", 3}, {{3, 300, 9}, "yyy", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.post);
    fvinc1b::dmmtog = 50;
    fvinc1b::allril(4, 3, 2, errmes);
    for (std::int32_t s = 1; s <= 3; ++s) t::ssz(s) = c.sizes[s - 1], t::stpostsim(s) = c.post[s - 1];
    ngchmmtog(errmes);
    EXPECT_EQ(fvinc1b::dmmtog, c.want);
    EXPECT_EQ(fvinc1b::rs.extent(1), c.want);
    EXPECT_EQ(fvinc1b::rs.extent(2), 4);
    EXPECT_EQ(fvinc1b::lg.extent(2), 2);
    fvinc1b::deallril(errmes);
  }
}

}  // namespace
