/*
 * Runs ngtearcve and nglhscoldesc on a small model and compares the printed report, the error text
 * and the two written files with fixed values. The fixture fills module-wide tables with the
 * model, its condensed form, eight triplets and a right-hand side, then writes a header file of
 * counts and reads a Command file. A test may alter some of that state after SetUp; it then calls
 * tear(), where -1 means that the routine returned and another value is the code of a stop. A stop
 * is caught inside the process, so errmes and the printed output can still be examined. Because
 * the state is shared, the destructor resets what later tests could pick up.
 */
#include "solver/steps/ngtearcve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "solver/cmf/cmf_test_support.h"
#include "solver/har/classic_reads.h"
#include "solver/har/file_identification.h"
#include "solver/model/components/opptr.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/output/output_model_fixture.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/file_test_support.h"
#include "solver/steps/ngsim_kx_test_model.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using i32 = std::int32_t;
namespace t = nbngcom1;

// Process exit codes of an internal error stop and of a stop on the user's input.
constexpr int kInternalStop = 4;
constexpr int kUserStop = 1;

// Tear set REG = r1, r2; COM = c1; R2 = r2, declared a subset of REG.
// Condensed variables, component columns and LHS columns:
//   x(REG) 1-2, y(COM,REG) 3-4, w(R2) 5, kb(REG) 6-7, z 8, s 9 (exogenous).
// Condensed equations and rows:
//   E_x(REG) 1-2, E_y(COM,REG) 3-4, E_w(R2) 5, E_k(REG) 6-7, E_t 8.
// Block r1: rows 1, 3, 6 and columns 1, 3; block r2: rows 2, 4, 5, 7, 8
// and columns 2, 4, 5; the border: kb (named) and z (no arguments).
struct Tear : ::testing::Test {
  // The setup and the call under test share errmes, so a message left behind by the setup would
  // show up in a test's check of the text.
  kx_testing::file_run run;
  rt::errmes_t errmes;

  // The build runs under exit_code_of as well, so a stop in one of the setup calls is shown with
  // its output and message. A failed assertion here keeps the test body from running on
  // half-filled tables.
  void SetUp() override {
    ASSERT_EQ(kx_testing::exit_code_of([&] { build(); }), -1) << run.out() << errmes.view();
  }
  void build() {
    output_model_fixture::output_model m;
    using set = kx_testing::aux_model::set;
    // stadd is the one-based place of a set's first element in m.elements: REG takes places 1 and
    // 2, COM place 3 and R2 place 4, which is why "r2" is listed twice.
    m.tables.sets = {set{.stnam = "REG", .stszub = 2, .stadd = 1, .stelst = 'k', .stpostsim = 'n'},
                     set{.stnam = "COM", .stszub = 1, .stadd = 3, .stelst = 'k', .stpostsim = 'n'},
                     set{.stnam = "R2", .stszub = 1, .stadd = 4, .stelst = 'k', .stpostsim = 'n'}};
    m.sizes = {2, 1, 1};
    m.elements = {"r1", "r2", "c1", "r2"};
    m.tables.subsets = {kx_testing::aux_model::subset{.ssltsn = 3, .ssbgsn = 1, .sspostsim = 'n'}};
    m.ssios = {1};
    // ssmp gives, for an element of the subset, its position in the larger set. The single value 2
    // says that R2's only element is REG's second, and this is what sends w and E_w to block r2.
    m.ssmpst = {1, 2};
    m.ssmp = {2};
    using variable = kx_testing::aux_model::variable;
    m.tables.variables = {variable{.vcnam = "x", .vcstat = 'c', .sets = {1}},
                          variable{.vcnam = "y", .vcstat = 'c', .sets = {2, 1}},
                          variable{.vcnam = "w", .vcstat = 'c', .sets = {3}},
                          variable{.vcnam = "kb", .vcstat = 'c', .sets = {1}},
                          variable{.vcnam = "z", .vcstat = 'c', .sets = {}},
                          variable{.vcnam = "s", .vcstat = 'c', .sets = {}}};
    // Component counts are the products of the argument set sizes, for example 1 * 2 = 2 for
    // y(COM,REG) and 1 for a variable with no arguments. They add up to 9, the value given to
    // totcol below.
    m.ncp = {2, 2, 1, 2, 1, 1};
    using equation = kx_testing::aux_model::equation;
    m.tables.equations = {equation{.eqnam = "E_x", .eqstat = 'c', .sets = {1}},
                          equation{.eqnam = "E_y", .eqstat = 'c', .sets = {2, 1}},
                          equation{.eqnam = "E_w", .eqstat = 'c', .sets = {3}},
                          equation{.eqnam = "E_k", .eqstat = 'c', .sets = {1}},
                          equation{.eqnam = "E_t", .eqstat = 'c', .sets = {}}};
    m.neq = {2, 2, 1, 2, 1};
    m.install(errmes.ref());
    t::numceq = 5;
    // The model's own marks; the regional case clears them.
    for (i32 v = 1; v <= 6; ++v) t::vchasios(v) = v == 1 ? 'y' : 'n';

    ngsim_kx_testing::size_arrays(8, 20, errmes.ref());
    fvinc1::reset_condensed_tables();
    fvinc1::allcvc(6, errmes.ref());
    fvinc1::numcvc = 6;
    const std::vector<std::string> names{"x", "y", "w", "kb", "z", "s"};
    const std::vector<i32> ncp{2, 2, 1, 2, 1, 1};
    for (i32 k = 1; k <= 6; ++k) {
      fvinc1::cvcnam(k) = names[k - 1];
      fvinc1::cvcncp(k) = ncp[k - 1];
      // The first five variables are wholly endogenous and s has no endogenous component, which
      // leaves 8 of the 9 columns for the left-hand side.
      fvinc1::endcmp(k) = k == 6 ? 0 : ncp[k - 1];
    }
    fvinc1::allbvc(6, errmes.ref());
    fvinc1::numbvc = 6;
    for (i32 k = 1; k <= 6; ++k) fvinc1::bvcncp(k) = ncp[k - 1];
    fvinc1::totrow = 8;
    fvinc1::totcol = 9;
    // A zero marks a component column with no LHS column; here that is column 9, the exogenous s.
    for (i32 j = 1; j <= 9; ++j) fvinc5::lhsmap(j) = j <= 8 ? j : 0;
    // The value differs from row to row, so a right-hand side written in the wrong row order can't
    // match by chance.
    for (i32 i = 1; i <= 8; ++i) fvinc5::cumcol(i, 1) = 1.5f * static_cast<float>(i);
    // There is one entry in each row, and the list is not sorted by row (8 comes before 4).
    // Results in triplet order and results in new row order therefore look different in the
    // checks.
    set_triplets({{1, 1, 1.0f}, {2, 2, 2.0f}, {3, 3, 3.0f}, {6, 6, 4.5f}, {8, 5, -1.5f}, {4, 4, 5.0f},
                  {5, 5, 6.0f}, {7, 8, 0.25f}});

    // The stem of this name is reused for the results, which the tests open as run.LHS and
    // run.SBBD.
    ngbas1::slnfil = run.path("run.sl4");
    ngmemwf::cndwkfil = run.path("run.cdk");
    // These six counts come back unchanged as the last line of the SBBD file.
    write_cnd({2, 0, 1, 2, 1, 0});
    cmf_testing::read_cmf({"tear-case = vosk61-reg ;"});
  }
  // The file names are module-wide and point into this test's own directory, so they are blanked
  // before the next test starts.
  ~Tear() override {
    kxcm::reset();
    ngmemwf::cndwkfil = "";
    ngbas1::slnfil = "";
  }

  struct triplet {
    i32 row, col;
    float value;
  };
  static void set_triplets(const std::vector<triplet>& v) {
    // eqnz alone marks the end of the list. When a test sets a shorter list, the older triplets
    // behind it stay in the arrays but no longer count.
    ngmnz::eqnz = static_cast<i32>(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) {
      const auto p = static_cast<std::int64_t>(k + 1);
      ngmnz::eqrow(p) = v[k].row, ngmnz::eqcol(p) = v[k].col, ngmnz::eqcoef(p) = v[k].value;
    }
  }

  // The length 6 is fixed in the wrptr call, so a caller has to pass six counts, one per condensed
  // variable.
  void write_cnd(std::vector<i32> counts) {
    const i32 cu = kx_testing::file_run::new_unit("CNDTST");
    bool ok = false;
    opflpn(cu, run.path("run.cdk"), "new", "header", ok, errmes.ref());
    ASSERT_TRUE(ok);
    rt::ftext<2> wt("ha");
    kxflwt("wr", cu, wt.ref(), errmes.ref());
    rt::farray<i32, 1> c(static_cast<std::int64_t>(counts.size())), list(1);
    for (std::size_t k = 0; k < counts.size(); ++k) c(static_cast<std::int64_t>(k + 1)) = counts[k];
    wrptr(cu, "CMND", "ha", "Cumulatively-retained endogenous components", 6, 6, c, 0, 1, list, errmes.ref());
    clseq(cu, "keep", errmes.ref());
  }

  int tear() {
    return kx_testing::exit_code_of([&] { ngtearcve(errmes.ref()); });
  }

  // Reads a whole integer array from the LHS file. The buffer holds 40 values, enough for this
  // model, whose longest array has 9; nr * nc then cuts it to the size found on the file. Closing
  // with "keep" leaves the file there for the next header.
  std::vector<i32> ints_on_lhs(const char* header) {
    const i32 un = kx_testing::file_run::new_unit("LHSTST");
    bool ok = false;
    opflpn(un, run.path("run.LHS"), "old", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    std::vector<i32> v(40);
    rt::ftext<70> ln;
    i32 nr = 0, nc = 0;
    getivn(un, header, v, 40, 1, nr, nc, ln.ref(), errmes.ref());
    clseq(un, "keep", errmes.ref());
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
  std::vector<float> reals_on_lhs(const char* header) {
    const i32 un = kx_testing::file_run::new_unit("LHSTST");
    bool ok = false;
    opflpn(un, run.path("run.LHS"), "old", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    std::vector<float> v(40);
    rt::ftext<70> ln;
    i32 nr = 0, nc = 0;
    getrvn(un, header, v, 40, 1, nr, nc, ln.ref(), errmes.ref());
    clseq(un, "keep", errmes.ref());
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
};

TEST_F(Tear, BlocksBorderReportAndFiles) {
  ASSERT_EQ(tear(), -1) << run.out();
  const auto out = run.out();
  // E_t has no arguments and so names no element of the tear set. It is put in the last block with
  // a printed note only: errmes is still blank at the end.
  EXPECT_THAT(out, HasSubstr("Prob finding tear set for eq block \"E_t\""));
  EXPECT_THAT(out, HasSubstr("Number of cols in RH border is 3"));
  EXPECT_THAT(out, HasSubstr("\n \n  Sizes of 2 diagonal blocks are as follows: ==========="));
  // The line break must come out as a real one, not as a backslash followed by the letter n.
  EXPECT_THAT(out, ::testing::Not(HasSubstr("\\n Sizes")));
  EXPECT_THAT(out, HasSubstr("   3 by 2\n   5 by 3\n  End of diagonal block sizes =============="));
  EXPECT_THAT(out, HasSubstr("LHS Matrix is of size 8 by 8."));
  // The blocks hold 2 + 3 = 5 columns, and the other 8 - 5 = 3 form the border.
  EXPECT_THAT(out, HasSubstr("Last column number in diag blocks is 5."));
  EXPECT_THAT(out, HasSubstr("NETCUT (number of cols in RH border) is 3"));
  EXPECT_EQ(errmes.trimmed(), "");

  // The step's matrix is left as it was.
  EXPECT_EQ(ngmnz::eqrow(5), 8);
  EXPECT_EQ(ngmnz::eqcol(5), 5);

  const auto sbbd = kx_testing::lines_of(kx_testing::file_run::file_text(run.path("run.SBBD")));
  ASSERT_EQ(sbbd.size(), 23u);
  EXPECT_EQ(sbbd[0], " 8 2 8");
  EXPECT_EQ(sbbd[1], " 3 5");
  EXPECT_EQ(sbbd[2], " ");
  EXPECT_EQ(sbbd[3], " 1 2 3 4 5 6 7 8 9");
  // New columns, row by row: old rows 1, 3 and 6 come first, then 2, 4, 5, 7 and 8. Old row 3 has
  // its entry in old column 3, which is now column 2; old row 6 has its entry in border column 6.
  EXPECT_EQ(sbbd[5], " 1 2 6 3 4 5 8 5");
  EXPECT_EQ(sbbd[7], " 1 3 4.5 2 5 6 0.25 -1.5");
  // The right-hand side negated, in the new row order.
  EXPECT_EQ(sbbd[9], " -1.5 -4.5 -9 -3 -6 -7.5 -10.5 -12");
  // The column order only swaps 2 and 3, so it equals its own inverse and reads the same in both
  // directions.
  EXPECT_EQ(sbbd[11], " 1 3 2 4 5 6 7 8");
  EXPECT_EQ(sbbd[13], " 1 3 2 4 5 6 7 8");
  EXPECT_EQ(sbbd[14], " 6      NUMCVC");
  EXPECT_EQ(sbbd[15], "x              ");
  EXPECT_EQ(sbbd[18], "kb             ");
  EXPECT_EQ(sbbd[21], " ");
  EXPECT_EQ(sbbd[22], " 2 0 1 2 1 0");

  // New rows in the old triplet order. The second triplet is in old row 2, the first row of block
  // r2, and block r1 has 3 rows, so its new row is 4.
  EXPECT_THAT(ints_on_lhs("RWCO"), ElementsAre(1, 4, 2, 3, 8, 5, 6, 7));
  EXPECT_THAT(ints_on_lhs("CLCO"), ElementsAre(1, 3, 2, 6, 5, 4, 5, 8));
  EXPECT_THAT(reals_on_lhs("RHSO"), ElementsAre(1.5f, 3.0f, 4.5f, 6.0f, 7.5f, 9.0f, 10.5f, 12.0f));
  EXPECT_THAT(reals_on_lhs("RHSP"), ElementsAre(-1.5f, -4.5f, -9.0f, -3.0f, -6.0f, -7.5f, -10.5f, -12.0f));
  EXPECT_THAT(ints_on_lhs("CVIP"), ElementsAre(1, 3, 2, 4, 5, 6, 7, 8));
  EXPECT_THAT(ints_on_lhs("EQRW"), ElementsAre(1, 2, 3, 6, 8, 4, 5, 7));
  // With one entry in each row the row starts go up by one, and the ninth value closes the last
  // row.
  EXPECT_THAT(ints_on_lhs("RWPT"), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
  EXPECT_THAT(ints_on_lhs("CLCP"), ElementsAre(1, 2, 6, 3, 4, 5, 8, 5));
  EXPECT_THAT(reals_on_lhs("CFCP"), ElementsAre(1.0f, 3.0f, 4.5f, 2.0f, 5.0f, 6.0f, 0.25f, -1.5f));
}

TEST_F(Tear, EntriesOutsideTheirBlockAreAllListedBeforeTheStop) {
  // Row 1 (block r1) in column 2 (x("r2"), block r2), and row 8 (block r2)
  // in column 1; an entry in a border column is always in form.
  set_triplets({{1, 1, 1.0f}, {1, 2, 2.0f}, {8, 1, 3.0f}, {3, 7, 4.0f}});
  // Both misplaced entries must be in the output, so the stop may come only after the whole list
  // has been checked.
  EXPECT_EQ(tear(), kInternalStop);
  EXPECT_EQ(errmes.trimmed(), "E-Not SBBD form");
  const auto out = run.out();
  // The copies are new positions: x("r2") is old column 2 and new column 3, behind the two columns
  // of block r1.
  EXPECT_THAT(out, HasSubstr("Entry E_x(\"r1\") x(\"r2\") has EqBlock 1, ColBlock 2\n EqRowCopy=1, EqColCopy=3"));
  EXPECT_THAT(out, HasSubstr("Entry E_t x(\"r1\") has EqBlock 2, ColBlock 1\n EqRowCopy=8, EqColCopy=1"));
  EXPECT_THAT(out, ::testing::Not(HasSubstr("ColBlock 3")));
}

TEST_F(Tear, TearCaseStatement) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  for (const Case& c : {Case{{}, R"(E-Expect "tear-case = <TearCase> ;" in Command file)"},
                        Case{{"tear-case = other ;"}, "E-Unexpected Tear-Case: other"}}) {
    // Reading a new Command file replaces the statement read by the fixture; the first case leaves
    // it with no statement at all.
    SCOPED_TRACE(c.message);
    cmf_testing::read_cmf(c.lines);
    EXPECT_EQ(tear(), kUserStop);
    EXPECT_EQ(errmes.trimmed(), c.message);
  }
}

TEST_F(Tear, MarkedVariableOutsideTheTearSetStops) {
  // "pm" is always marked for the border; its last argument ranges over COM.
  t::vcnam(2) = "pm";
  // Swaps the arguments from (COM,REG) to (REG,COM), so that COM, which is not a subset of REG,
  // comes last.
  t::vcstn(t::vcstnp(2)) = 1, t::vcstn(t::vcstnp(2) + 1) = 2;
  EXPECT_EQ(tear(), kInternalStop);
  EXPECT_EQ(errmes.trimmed(), "E-Last set argument not subset of TearSet [cvc]");
  EXPECT_THAT(run.out(), HasSubstr("LastSetNo=2 \"COM\", TearSetNo=1 \"REG\"\n Variable is \"pm\""));
}

TEST_F(Tear, UnmarkedVariableOutsideTheTearSetGoesToTheBorder) {
  // y(REG,COM): both its columns join the border; the blocks are then short
  // of columns but every entry still fits.
  t::vcstn(t::vcstnp(2)) = 1, t::vcstn(t::vcstnp(2) + 1) = 2;
  ASSERT_EQ(tear(), -1) << run.out();
  EXPECT_THAT(run.out(), HasSubstr("   3 by 1\n   5 by 2\n"));
  // CVIP lists the old column at each new position: 1 for block r1, 2 and 5 for block r2, then the
  // border with both y columns, 3 and 4, in front.
  EXPECT_THAT(ints_on_lhs("CVIP"), ElementsAre(1, 2, 5, 3, 4, 6, 7, 8));
}

TEST_F(Tear, EquationOutsideTheTearSetGoesToTheLastBlockWithAWarning) {
  // E_y(REG,COM): both its rows go to block r2, after E_x's row there.
  t::eqstn(t::eqstnp(2)) = 1, t::eqstn(t::eqstnp(2) + 1) = 2;
  // Row 3 with column 4 fits only because row 3 has moved to block r2; in the fixture's own model
  // that row belongs to block r1.
  set_triplets({{1, 1, 1.0f}, {3, 4, 1.0f}, {4, 2, 1.0f}});
  ASSERT_EQ(tear(), -1) << run.out();
  EXPECT_EQ(errmes.trimmed(), "W-Last set argument not subset of TearSet [ceq]");
  EXPECT_THAT(run.out(), HasSubstr("Tear set not last in Eq block is \"E_y\""));
  EXPECT_THAT(run.out(), HasSubstr("   2 by 2\n   6 by 3\n"));
  // New rows: 1 E_x r1, 2 E_k r1, 3 E_x r2, 4-5 E_y, 6 E_w, 7 E_k r2, 8 E_t.
  EXPECT_THAT(ints_on_lhs("RWCO"), ElementsAre(1, 4, 5));
}

TEST_F(Tear, EmptyTearSetLeavesBlockColumnsWithoutAPlace) {
  // No blocks: only the border's columns (kb, z) get a position.
  t::ssz(1) = 0;
  EXPECT_EQ(tear(), kInternalStop);
  EXPECT_EQ(errmes.trimmed(), "E-NumColSkip/newColPos problem [2]");
  EXPECT_THAT(run.out(), HasSubstr("Number of cols in RH border is 8"));
  // The 9 component columns are still counted, but just 2 columns of kb and 1 of z get a place. 3
  // is short of TOTROW = 8, and that causes the stop.
  EXPECT_THAT(run.out(), HasSubstr("NumColSkip=9, NewColPos=3\n TOTCOL=9, TOTROW=8"));
}

TEST_F(Tear, ColumnTotalsMustMatch) {
  // The condensed variables have 9 components, so a total of 10 can't be reached even though the 8
  // LHS columns are placed properly.
  fvinc1::totcol = 10;
  EXPECT_EQ(tear(), kInternalStop);
  EXPECT_EQ(errmes.trimmed(), "E-NumColSkip/newColPos problem [2]");
  EXPECT_THAT(run.out(), HasSubstr("NumColSkip=9, NewColPos=8\n TOTCOL=10, TOTROW=8"));
}

TEST_F(Tear, ColumnDescriptions) {
  rt::ftext<64> text;
  i32 len = 0;
  nglhscoldesc(5, text.ref(), len, errmes.ref());
  EXPECT_EQ(text.view().substr(0, len), "w(\"r2\")");
  nglhscoldesc(8, text.ref(), len, errmes.ref());
  EXPECT_EQ(text.view().substr(0, len), "z");
  // A partly exogenous variable: its LHS columns are the listed components.
  fvinc1::endcmp(4) = 1;
  // kb now has one endogenous component, its second. LHS column 6, the first behind x, y and w,
  // must therefore be described as "r2" and not as "r1".
  fvinc5::endlst(1) = 2;
  nglhscoldesc(6, text.ref(), len, errmes.ref());
  EXPECT_EQ(text.view().substr(0, len), "kb(\"r2\")");
}

}  // namespace
