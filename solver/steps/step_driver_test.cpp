/*
 * Checks the step driver from the numbering of the condensed system to the sorted triplets that
 * reach the step solver. The set-up tests call the numbering routines on small arrays, while the
 * fixtures for a pass and for the Equations file fill the module-level model tables, which the
 * driver reads as shared state, and put them back in their destructors. Stops are caught and
 * turned into an exit code, -1 standing for a call that returned without one, and the message is
 * then read from the error text or the captured output. The last two tests compare the in-place
 * sorts with mc20a on random entries, so the expected order comes from a second routine and not
 * from hand-written lists.
 */
#include "solver/steps/step_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/sparse_lu.h"
#include "solver/model/fvinc3.h"
#include "solver/model/equations_file.h"
#include "solver/output/output_model_fixture.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx.h"
#include "solver/steps/test_arrays.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using test_arrays::arr;
using test_arrays::vec;

// Sets 1..3 of sizes 2, 3, 4.
struct Setup : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // Indexed by set number: a 2 in an argument list means the set of size ssz(2) = 3.
  rt::farray<std::int32_t, 1> ssz = arr<std::int32_t>({2, 3, 4});
};

TEST_F(Setup, ObjectSizesByInclusionCharacter) {
  // Objects: (1,2) counted, () counted, (3) not counted, (2,3) counted; the
  // position in the set list advances for every object.
  auto nind = arr<std::int32_t>({2, 0, 1, 2});
  // One flat list for all objects, cut by `nind`: object 1 takes (1,2), 2 * 3 = 6; object 2 takes
  // nothing and gets the empty product 1; object 3 takes (3) but its "n" makes it 0; object 4
  // takes the last two, 3 * 4 = 12.
  auto stn = arr<std::int32_t>({1, 2, 3, 2, 3});
  auto inch = arr<char>({'y', 'y', 'n', 'y'});
  rt::farray<std::int32_t, 1> sz(4);
  ngobsz(4, 4, nind, 5, stn, inch, 3, ssz, sz, errmes.ref());
  EXPECT_THAT(vec(sz, 4), ElementsAre(6, 1, 0, 12));

  // Object 2 has no arguments, yet its character is still checked: one that is neither "y" nor "n"
  // stops the run.
  inch(2) = 'x';
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngobsz(4, 4, nind, 5, stn, inch, 3, ssz, sz, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected OBINCH");
}

TEST_F(Setup, OffsetsCountOnlyCondensedObjects) {
  auto ncp = arr<std::int32_t>({2, 5, 3, 4});
  auto neq = arr<std::int32_t>({3, 1, 6});
  rt::farray<std::int32_t, 1> colbf(4), rowbf(3);
  // Neither start value is a possible total, so the totals checked below must have been set by the
  // call.
  std::int32_t totcol = -1, totrow = -1;
  // The last variable is not condensed: the total stops after variable 3.
  ngrcbf(4, ncp, arr<char>({'c', 'b', 'c', 'o'}), 3, neq, arr<char>({'c', 'c', 'n'}), colbf, rowbf, totcol, totrow,
         errmes.ref());
  // An object that is not condensed still gets an offset, the count so far, but adds nothing:
  // variable 2 stands at 2 and so does variable 3, whose 3 components bring variable 4 to 5.
  EXPECT_THAT(vec(colbf, 4), ElementsAre(0, 2, 2, 5));
  EXPECT_EQ(totcol, 5);
  EXPECT_THAT(vec(rowbf, 3), ElementsAre(0, 3, 4));
  EXPECT_EQ(totrow, 4);
}

TEST_F(Setup, EmptyCondensedSystemStops) {
  // The statuses of the variables and of the equation blocks, and the stop expected from them.
  struct Case {
    std::vector<char> vcstat, eqstat;
    const char* message;
  };
  // The first two cases have rows but no columns, the third columns but no rows.
  for (const Case& c : {Case{{'b'}, {'c'}, "E-No vectors in condensed system"},
                        Case{{'b', 'o', 'b'}, {'c'}, "E-No vectors in condensed system"},
                        Case{{'c'}, {'n', 'n'}, "E-No equations in condensed system"}}) {
    // Every object has 2 components, so a zero total can come from the statuses alone and not from
    // empty objects.
    auto ncp = arr<std::int32_t>(std::vector<std::int32_t>(c.vcstat.size(), 2));
    auto neq = arr<std::int32_t>(std::vector<std::int32_t>(c.eqstat.size(), 2));
    rt::farray<std::int32_t, 1> colbf(3), rowbf(3);
    std::int32_t totcol = 0, totrow = 0;
    const auto nv = static_cast<std::int32_t>(c.vcstat.size()), ne = static_cast<std::int32_t>(c.eqstat.size());
    EXPECT_EQ(kx_testing::exit_code_of([&] {
                ngrcbf(nv, ncp, arr(c.vcstat), ne, neq, arr(c.eqstat), colbf, rowbf, totcol, totrow, errmes.ref());
              }),
              4);
    EXPECT_EQ(errmes.trimmed(), c.message);
  }
}

TEST_F(Setup, CapacityChecksBothRunThenOneStop) {
  // Variables x(1) [2], y(1,2) [6]; equation blocks e(2) [3], f(3) [4].
  auto vcnind = arr<std::int32_t>({1, 2});
  auto vcstn = arr<std::int32_t>({1, 1, 2});
  auto eqnind = arr<std::int32_t>({1, 1});
  auto eqstn = arr<std::int32_t>({2, 3});
  auto yy = arr<char>({'y', 'y'});
  auto cc = arr<char>({'c', 'c'});
  rt::farray<std::int32_t, 1> ncp(2), neq(2), colbf(2), rowbf(2);
  std::int32_t totcol = 0, totrow = 0;
  // Only the capacities differ between calls; sizes, offsets and totals are worked out anew each
  // time.
  auto call = [&](std::int32_t mmncol, std::int32_t mmnrow) {
    return kx_testing::exit_code_of([&] {
      ngpreq(2, vcnind, yy, ncp, cc, 3, vcstn, 2, eqnind, yy, neq, cc, 2, eqstn, 3, ssz, mmncol, mmnrow, colbf,
             totcol, rowbf, totrow, errmes.ref());
    });
  };
  // A capacity equal to the total is enough: x and y give 2 + 6 = 8 columns, e and f give 3 + 4 =
  // 7 rows.
  EXPECT_EQ(call(8, 7), -1);
  EXPECT_EQ(totcol, 8);
  EXPECT_EQ(totrow, 7);
  EXPECT_THAT(vec(ncp, 2), ElementsAre(2, 6));
  EXPECT_THAT(vec(rowbf, 2), ElementsAre(0, 3));

  // MMNROW too small, MMNCOL large enough: one report, the common line, one stop.
  EXPECT_EQ(call(8, 6), 1);
  EXPECT_EQ(errmes.trimmed(), "E-At least one of MMNROW,MMNCOL is too small");
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr("(Parameter problem with 'MMNROW'.)"));
  EXPECT_THAT(out, HasSubstr("(Current value is 6 but should be at least 7.)"));
  EXPECT_EQ(out.find("'MMNCOL'"), std::string::npos);
  EXPECT_THAT(out, HasSubstr(" %% At least one of the parameters MMNROW,MMNCOL has a value which is too small."));

  // The report on MMNROW from the call before would otherwise satisfy the search below.
  run.clear();
  EXPECT_EQ(call(7, 6), 1);
  EXPECT_THAT(run.out(), HasSubstr("(Parameter problem with 'MMNCOL'.)"));
  EXPECT_THAT(run.out(), HasSubstr("(Parameter problem with 'MMNROW'.)"));
}

// One pass of the driver over a model of three variables: p (2 components,
// condensed), q (backsolved), r (1 component, condensed); 3 rows.
struct Pass : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  ma48mod::kept_analysis kept;  // the run's, this test's own
  std::int32_t newtcn = 0, strhnz = 0, lhsnz1 = 0;
  bool scaleq = false;
  float prevas = 0;

  // The driver takes its model from module-level tables and not from arguments, so the whole model
  // is set up here. The counts have to agree with each other: p and r are the 2 condensed
  // variables of 3, and their 2 + 1 components make the 3 columns.
  Pass() {
    namespace t = nbngcom1;
    t::numvc = 3;
    t::vcnam.allocate(3), t::vcstat.allocate(3), t::vclev.allocate(3), t::vclevc.allocate(3);
    t::vcnam(1) = "p", t::vcnam(2) = "q", t::vcnam(3) = "r";
    t::vcstat(1) = 'c', t::vcstat(2) = 'b', t::vcstat(3) = 'c';
    t::csnam.allocate(2), t::csdif.allocate(2);
    // Both coefficients carry 1, the number of p. For p that is its own number, which gives "lv";
    // for q, variable 2, it is another's, which gives "ol".
    t::csnam(1) = "PLEV", t::csdif(1) = 1;
    t::csnam(2) = "QLEV", t::csdif(2) = 1;
    t::vclev(1) = 1;   // p's levels value: its own levels variable
    t::vclev(2) = 2;   // q: a coefficient that is another variable's
    t::vclev(3) = -1;  // r: a text
    t::vclevc(3) = "ORIG_R";
    // p has one argument and the condensed tables no room for it: the step
    // solver, once entered, stops at its first table.
    t::vcnind.allocate(3);
    t::vcnind(1) = 1, t::vcnind(2) = 0, t::vcnind(3) = 0;
    fvinc1::cvcnin.allocate(2);
    fvinc1::dcvcsn = 0;
    fvinc1::numcvc = 2, fvinc1::numbvc = 3;
    fvinc1::totcol = 3, fvinc1::totrow = 3;
    fvinc1::method = "euler";
    fvinc1::pgdsim = false;
    // One entry for each of the 3 columns and one more for the end mark n + 1.
    fvinc5::colptr.allocate(4);
    ngmnz::reset();
    ngmnz::allmnz2("p", 20, 20, 20, errmes.ref());
    // Entries by rows; column order is what the pass leaves.
    const std::int32_t rows[] = {1, 1, 2, 3, 3}, cols[] = {3, 1, 2, 1, 3};
    for (std::int32_t k = 1; k <= 5; ++k) {
      // The value of an entry is its place before the sort, so the values afterwards show where
      // each entry came from.
      ngmnz::eqcoef(k) = static_cast<float>(k), ngmnz::eqrow(k) = rows[k - 1], ngmnz::eqcol(k) = cols[k - 1];
    }
    ngmnz::eqnz = 5;
    ngsim_kx::usekxlu = false;
  }
  // The tables outlive the test object. They are released and the settings put back here, since
  // the next fixture allocates the same arrays again.
  ~Pass() override {
    namespace t = nbngcom1;
    t::numvc = 0;
    t::vcnam.deallocate(), t::vcstat.deallocate(), t::vclev.deallocate(), t::vclevc.deallocate();
    t::vcnind.deallocate();
    fvinc1::cvcnin.deallocate();
    t::csnam.deallocate(), t::csdif.deallocate();
    fvinc1::numcvc = fvinc1::numbvc = fvinc1::totcol = fvinc1::totrow = 0;
    ngmnz::reset();
    fvinc5::colptr.deallocate();
    ngsim_kx::usekxlu = true;
    fvinc1::reset_settings();
  }
  // Step 2 and pass 2 by default, and no Equations file asked for, so a plain call leaves out the
  // report of the first step.
  int pass(std::int32_t kstepa = 2) {
    return kx_testing::exit_code_of([&] {
      ngeqb(kept, "ng", 'u', newtcn, true, "", kstepa, 2, 1, false, 0.0, 1.0, scaleq, false, false, strhnz, false, false,
            false, false, false, false, false, lhsnz1, prevas, "", "", false, false, "test 1.0", errmes.ref());
    });
  }
};

TEST_F(Pass, TripletsLeaveInColumnOrder) {
  // The run does not solve: no step solver after the sort.
  ASSERT_EQ(pass(), -1) << run.out();
  // Column 1 holds entries 2 and 4 (rows 1 and 3), column 2 entry 3, column 3 entries 1 and 5. The
  // columns therefore begin at 1, 3 and 4, and the last pointer is 5 + 1 = 6.
  EXPECT_THAT(vec(fvinc5::colptr, 4), ElementsAre(1, 3, 4, 6));
  std::vector<float> v(ngmnz::eqcoef.begin(), ngmnz::eqcoef.begin() + 5);
  std::vector<std::int32_t> r(ngmnz::eqrow.begin(), ngmnz::eqrow.begin() + 5);
  EXPECT_THAT(v, ElementsAre(2, 4, 3, 1, 5));
  EXPECT_THAT(r, ElementsAre(1, 3, 2, 1, 3));
}

TEST_F(Pass, WithoutOrganisingTheStepSolverIsStillCalled) {
  for (const char* how : {"path", "docbc"}) {
    SCOPED_TRACE(how);
    run.clear();
    // One condition a turn: the second turn goes back to "euler", so that `docbc` = 0 alone is
    // what leaves out the sort.
    if (std::string_view(how) == "path") fvinc1::method = "path";
    else fvinc1::method = "euler", fvinc1::docbc = 0;
    EXPECT_EQ(pass(), 4);
    EXPECT_EQ(errmes.trimmed(), "E-DCVCSN error");
    // The first triplet was given column 3; column order would have put a column 1 entry here.
    EXPECT_EQ(ngmnz::eqcol(1), 3);  // not sorted
    // Cleared so that the second turn does not begin with the internal error of the first.
    kxbas1_variables::state.kxinternalerroroccurred = false;
  }
  fvinc1::docbc = 1;
}

TEST_F(Pass, ColumnCheckOfTheFirstPass) {
  fvinc1::method = "path";
  fvinc1::fmrhsc = true;
  ngrun1::fstpas = true;
  ngdebg::debg(259) = 1;
  // The system has 3 columns, so 9 is out of range; the report names the entry and its value.
  ngmnz::eqcol(4) = 9;
  EXPECT_EQ(pass(), 4);
  EXPECT_EQ(errmes.trimmed(), "EQCol out of range");
  EXPECT_THAT(run.out(), HasSubstr("EQCol(4)=9"));
  // These two switches are not among the tables the fixture releases, so the test clears them
  // itself. The checks above are EXPECT and not ASSERT: a failed ASSERT would return before these
  // lines and leave the switches on.
  ngdebg::debg(259) = 0;
  ngrun1::fstpas = false;
}

TEST_F(Pass, WithoutTheE2kFileTheCountMustFit) {
  // Only the count is raised. Entries 6 to 20 were never filled and 21 lies past the arrays, so
  // the check has to come before any loop up to `eqnz`.
  ngmnz::eqnz = 21;  // one more than the arrays hold
  EXPECT_EQ(pass(), 1);
  EXPECT_EQ(errmes.trimmed(), "E-Must increase MMNZ");
  EXPECT_THAT(run.out(), HasSubstr(" ** There are 21 nonzeros in the Equations file."));
}

TEST_F(Pass, CondensedCountsMustAgree) {
  // The tables still describe three variables, two of them condensed; only this count changes,
  // from 3 to 2.
  fvinc1::numbvc = 2;
  EXPECT_EQ(pass(), 4);
  EXPECT_EQ(errmes.trimmed(), "E-NUMCVC/NUMBVC problem");
}

TEST_F(Pass, LevelsInformationOfEachVariable) {
  std::vector<rt::ftext<80>> info;
  ASSERT_TRUE(vcle_strings(info, errmes.ref()));
  ASSERT_EQ(info.size(), 3u);
  // The name is followed at once by the levels name, without padding between them: "lv", "p",
  // "PLEV".
  EXPECT_EQ(info[0].trimmed(), " lvpPLEV");
  EXPECT_EQ(info[1].trimmed(), " olqQLEV");
  EXPECT_EQ(info[2].trimmed(), " olrORIG_R");
  // With 0 the variable has no levels information, and the text still held in `vclevc(3)` must not
  // appear.
  nbngcom1::vclev(3) = 0;
  ASSERT_TRUE(vcle_strings(info, errmes.ref()));
  EXPECT_EQ(info[2].trimmed(), " lnr");
  nbngcom1::vclev(3) = -2;
  EXPECT_EQ(kx_testing::exit_code_of([&] { vcle_strings(info, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected VCLEV value");
}

// The Equations file of the first step: a model of x(REG) (3 components)
// and s, one block E_x(REG) of 3 equations; 4 columns.
struct EquationsFile : ::testing::Test, kx_testing::two_forms_run {
  output_model_fixture::output_model m;
  rt::farray<rt::ftext<15>, 1> cvcnam{2};
  rt::farray<std::int32_t, 1> cvcncp{2};
  rt::farray<float, 1> coef{20};
  // The work arrays have one entry more than the 3 rows and 4 columns; `write` passes the same
  // lengths as `dim1` and `dim2`.
  rt::farray<std::int32_t, 1> row{20}, col{20}, rowptr{4}, colptr{5};
  std::int32_t eqnz = 0;
  bool keep = false;

  EquationsFile() {
    using set = kx_testing::aux_model::set;
    m.tables.sets = {set{.stnam = "REG", .stszub = 3, .stadd = 1, .stlb = "Regions", .stelst = 'k', .sttp = 'n',
                         .stpostsim = 'n'}};
    m.sizes = {3};
    m.elements = {"r1", "r2", "r3"};
    m.ssmpst = {1};
    using variable = kx_testing::aux_model::variable;
    m.tables.variables = {variable{.vcnam = "x", .vcstat = 'c', .sets = {1}, .vclb = "x", .vctp = 'c'},
                          variable{.vcnam = "s", .vcstat = 'c', .sets = {}, .vclb = "s", .vctp = 'c'}};
    m.ncp = {3, 1};
    using equation = kx_testing::aux_model::equation;
    m.tables.equations = {
        equation{.eqnam = "E_x", .eqlb = "Equations", .eqstat = 'c', .sets = {1}, .eqpgch = 'y', .eqnsubmat = 1}};
    m.neq = {3};
    m.install(e.ref());
    cvcnam(1) = "x", cvcnam(2) = "s";
    cvcncp(1) = 3, cvcncp(2) = 1;
    kxbas1_variables::state.programeqfilewritetype = "ha";
    // This state belongs to the process and not to the fixture: left set by one test, it would
    // stop the next at its first write.
    step_driver_state = {};
  }
  ~EquationsFile() override {
    nbngcom1::reset_state();
    step_driver_state = {};
  }
  // Triplets given by rows.
  void triplets(std::vector<std::tuple<float, std::int32_t, std::int32_t>> t) {
    eqnz = static_cast<std::int32_t>(t.size());
    // The list counts from 0 and the arrays from 1; `std::tie` assigns the three parts straight
    // into the array elements.
    for (std::int32_t k = 1; k <= eqnz; ++k) std::tie(coef(k), row(k), col(k)) = t[static_cast<std::size_t>(k - 1)];
  }
  int write(bool svef = true) {
    namespace t = nbngcom1;
    return kx_testing::exit_code_of([&] {
      ngoreq(un, t::numvc, t::vcnam, t::ncp, 2, cvcnam, cvcncp, t::mmnst, t::numst, t::ssz, t::stelst, t::stadd,
             fvinc3::mmel, fvinc3::stel, t::mmneq, t::numeq, t::eqnam, t::eqnind, t::eqstat, t::deqstn, t::eqstn, 3,
             4, eqnz, 20, coef, row, col, svef, "test 1.0", 4, rowptr, 5, colptr, "SMALL", 2, "id", 8000, 8000,
             30000, keep, e.ref());
    });
  }
};

TEST_F(EquationsFile, WrittenOnceInColumnOrder) {
  // Column 1 holds values 2 and 5 (rows 1 and 3), and columns 2, 3 and 4 hold 3, 4 and 1, so the
  // pointers come out as 1, 3, 4, 5, 6.
  triplets({{1, 1, 4}, {2, 1, 1}, {3, 2, 2}, {4, 3, 3}, {5, 3, 1}});
  open("ha", "new", "m.eq4");
  ASSERT_EQ(write(), -1) << out();
  EXPECT_TRUE(keep);
  EXPECT_THAT(out(), HasSubstr(" (Writing the Equations file.)"));
  EXPECT_THAT(out(), HasSubstr(" total number of rows is 3,"));
  EXPECT_THAT(out(), HasSubstr(" total number of columns is 4, and"));
  EXPECT_THAT(out(), HasSubstr(" total number of nonzero entries is 5."));
  // Column order, rows increasing within a column.
  EXPECT_THAT(vec(colptr, 5), ElementsAre(1, 3, 4, 5, 6));
  EXPECT_THAT(vec(row, 5), ElementsAre(1, 3, 2, 3, 1));
  EXPECT_THAT(vec(col, 5), ElementsAre(1, 1, 2, 3, 4));
  EXPECT_THAT(vec(coef, 5), ElementsAre(2, 5, 3, 4, 1));
  close();
  // The file is read back through `rdeq4`, so what is checked is what was written and not just the
  // arrays left in memory.
  open("ha", "old", "m.eq4");
  rt::ftext<60> model, modeli;
  std::int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
  rt::farray<rt::ftext<15>, 1> names(4);
  rt::farray<std::int32_t, 1> ncomp(4), irn(20), cptr(21);
  rt::farray<float, 1> a(20);
  rdeq4(un, 4, "NUMCVC", 10, "", 20, "MMNZ1", 20, "MMNZ", 20, "MMNCOL", 1, 1, model.ref(), versio, modeli.ref(), nvar,
        names, ncomp, nequat, totnz, a, irn, totnum, cptr, e.ref());
  close();
  EXPECT_EQ(nequat, 3);
  EXPECT_EQ(totnz, 5);
  EXPECT_THAT(vec(cptr, 5), ElementsAre(1, 3, 4, 5, 6));
  EXPECT_THAT(vec(a, 5), ElementsAre(2, 5, 3, 4, 1));

  // Once per run.
  EXPECT_EQ(write(), 4);
  EXPECT_EQ(e.trimmed(), "E-Equations file written twice");
}

TEST_F(EquationsFile, AnEmptyRowIsWrittenAndKeptBeforeTheStop) {
  // Row 2 has no entry. The stop does not return to the caller, so the file must be complete and
  // `keep` set before it.
  triplets({{1, 1, 4}, {2, 1, 1}, {4, 3, 3}, {5, 3, 1}});
  open("ha", "new", "m.eq4");
  EXPECT_EQ(write(), 1);
  EXPECT_TRUE(keep);
  EXPECT_EQ(e.trimmed(), "E-One row is zero");
  EXPECT_THAT(out(), HasSubstr("this file cannot be used for simulations."));
  EXPECT_THAT(out(), HasSubstr("Equations file is"));
}

// The Equations file's sort against the mc20a it stands for: random
// entries with repeated keys and keys that hold none, each payload value
// telling where its entry came from; sizes on one thread and one that
// takes the threads a system of its size is given, one of them past the
// in-place move's single stretch.
TEST(SortByKeyInPlace, LeavesWhatMc20aLeaves) {
  for (const auto& [keys, n] : {std::pair{7, 40}, std::pair{300, 70000}, std::pair{30000, 400000}}) {
    std::mt19937 rng(static_cast<std::uint32_t>(keys));
    std::vector<float> a(static_cast<std::size_t>(n));
    std::vector<std::int32_t> other(a.size()), key(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
      // Key 3 and the last hold no entry.
      std::int32_t j = 1 + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(keys - 2));
      // The draw gives 1 to keys - 2, and moving values from 3 up by one leaves a gap. With 7
      // keys, 1 to 5 become 1, 2, 4, 5, 6, so keys 3 and 7 stay empty and their starts are tested
      // too.
      key[k] = j >= 3 ? j + 1 : j;
      // Distinct values, and a float holds whole numbers of this size exactly, so equal arrays
      // also prove the order of entries with equal keys.
      a[k] = static_cast<float>(k);
      other[k] = static_cast<std::int32_t>(rng() % 1000);
    }
    std::vector<float> a_mc(a);
    std::vector<std::int32_t> other_mc(other), key_mc(key), start(static_cast<std::size_t>(keys)), start_mc(start);
    mc20a(keys, n, a_mc.data(), other_mc.data(), start_mc.data(), key_mc.data(), 0);
    sort_by_key_in_place(keys, n, a.data(), other.data(), start.data(), key.data());
    EXPECT_EQ(a, a_mc) << keys;
    EXPECT_EQ(other, other_mc) << keys;
    EXPECT_EQ(start, start_mc) << keys;
    // `key` is not compared with `key_mc`: the in-place sort leaves the places 1 to n in it, not
    // the keys.
    std::vector<std::int32_t> places(a.size());
    std::iota(places.begin(), places.end(), 1);
    EXPECT_EQ(key, places) << keys;
  }
}

// The Equations file's order against the two mc20a sorts it stands for
// (by rows, the rows written again, then by columns): random triplets with
// positions held twice or more and columns whose entries come with rows
// rising and falling, each value telling where its entry came from; a
// size on one thread and one on the threads a system of its size is given.
TEST(SortByColumnsThenRows, LeavesWhatTwoMc20aSortsLeave) {
  // The small case has 5 * 4 = 20 positions for 60 entries, so repeated positions are certain.
  for (const auto& [rows, cols, n] : {std::tuple{5, 4, 60}, std::tuple{3000, 20000, 400000}}) {
    std::mt19937 rng(static_cast<std::uint32_t>(n));
    std::vector<float> a(static_cast<std::size_t>(n));
    std::vector<std::int32_t> row(a.size()), col(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
      row[k] = 1 + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(rows));
      col[k] = 1 + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(cols));
      a[k] = static_cast<float>(k);
    }
    std::vector<float> a_mc(a);
    std::vector<std::int32_t> row_mc(row), col_mc(col), rowptr(static_cast<std::size_t>(rows) + 1),
        colptr_mc(static_cast<std::size_t>(cols) + 1), colptr(colptr_mc.size());
    mc20a(rows, n, a_mc.data(), col_mc.data(), rowptr.data(), row_mc.data(), 0);
    // mc20a sets only the start of each row; the end mark lets the loop below treat the last row
    // like the others.
    rowptr.back() = n + 1;
    // The second sort carries the rows as payload, so each entry needs its row number again. With
    // pointers 1, 4, 4 the places 1 to 3 get row 1, and row 2, being empty, gets none.
    for (std::int32_t r = 0; r < rows; ++r) {
      for (std::int32_t k = rowptr[static_cast<std::size_t>(r)]; k < rowptr[static_cast<std::size_t>(r) + 1]; ++k) {
        row_mc[static_cast<std::size_t>(k) - 1] = r + 1;
      }
    }
    // Entries of one column keep the order the first sort gave them, which is by rows.
    mc20a(cols, n, a_mc.data(), row_mc.data(), colptr_mc.data(), col_mc.data(), 0);
    colptr_mc.back() = n + 1;
    for (std::int32_t c = 0; c < cols; ++c) {
      for (std::int32_t k = colptr_mc[static_cast<std::size_t>(c)]; k < colptr_mc[static_cast<std::size_t>(c) + 1];
           ++k) {
        col_mc[static_cast<std::size_t>(k) - 1] = c + 1;
      }
    }
    // Unlike `sort_by_key_in_place`, this one sets the end mark and writes the columns back
    // itself, so all four arrays can be compared directly.
    sort_by_columns_then_rows(cols, n, a.data(), row.data(), colptr.data(), col.data());
    EXPECT_EQ(a, a_mc) << n;
    EXPECT_EQ(row, row_mc) << n;
    EXPECT_EQ(col, col_mc) << n;
    EXPECT_EQ(colptr, colptr_mc) << n;
  }
}

}  // namespace
