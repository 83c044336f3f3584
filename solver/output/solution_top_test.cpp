/*
 * Runs ngssim on a small five-variable model and compares the files it writes, header by header,
 * with expected orders and values. A typical test sets the run's global state, opens the Solution
 * file as "ha" or "4b", calls ngssim, closes the file and only then reads it back. The SolutionTop
 * tests take the top of the file and the CND work file by themselves, while the SolutionCatalogue
 * tests run the set-up, the top, the solutions and the levels results in turn and check how the
 * parts follow one another. As ngssim works on globals and remembers in ngssim_saved that the top
 * was written, a test that writes a second top must first clear that mark and remove the old
 * files. Stops are caught as exit codes and checked along with the printed message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/termination.h"
#include "solver/output/solution_file_fixture.h"
#include "solver/model/set_headers.h"
#include "solver/base/test_support.h"
#include "solver/closure/environment_file.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/closure/pointer_lists.h"
#include "solver/closure/verbal_description.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmf/nglg1.h"
#include "solver/cmf/ngondf_files.h"
#include "solver/har/creation_information.h"
#include "solver/har/file_identification.h"
#include "solver/har/header_positioning.h"
#include "solver/har/classic_writes.h"
#include "solver/model/kxdt4b.h"
#include "solver/print/ngslc.h"
#include "solver/print/rmodel.h"
#include "solver/har/close_new_files.h"
#include "solver/output/levels_results.h"
#include "solver/output/solution_results.h"
#include "solver/print/variable_headers.h"
#include "solver/base/unit_io.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/har/records_4b.h"
#include "solver/model/components/opptr.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc1_solution_top.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/cnd_work_file.h"
#include "solver/output/output_model_fixture.h"
#include "solver/output/solution_top.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"
#include "solver/sim/cpch1.h"
#include "solver/sim/cpin1.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngpf1.h"
#include "solver/sim/ngsubt1.h"

namespace {

using namespace solution_file_testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;




TEST_F(SolutionTop, AllWritesTheSetsBetweenTheSolutionListsAndTheVariableDescription) {
  open("ha");
  ngssim("all", false, "n", false, e);
  run.close();
  EXPECT_EQ(header_order(), joined({kTop, kSets, kDescription}));
  EXPECT_TRUE(ngssim_saved.wrtpsl);
  EXPECT_TRUE(ngmemwf::iscndwkfil);
  EXPECT_FALSE(ngmemwf::slxoncndwk);
  // The total is the sum of the retained counts of the three condensed and backsolved variables: 4
  // for p_x, 4 for q_y and 0 for f_t, so 8.
  EXPECT_EQ(f1::tcndr, 4 + 4 + 0);
  EXPECT_EQ(std::string(t::smnd.data(), 5), "yny" "nn");
}

TEST_F(SolutionTop, PostSimulationWorkPutsTheSetsAfterTheRest) {
  open("ha");
  ngssim("notstss", false, "n", false, e);
  ngssim("juststss", false, "n", false, e);
  run.close();
  EXPECT_EQ(header_order(), joined({kTop, kDescription, kSets}));
  // The sets written late include the post-simulation set.
  EXPECT_THAT(texts_of("STNM"), ElementsAre("COM", "REG", "TIME", "PSIM", "SUB"));
}

// "juststss" neither needs the mark in wrtpsl nor sets it. That is why it can follow "notstss" in
// the same run, where a second "all" would stop the run.
TEST_F(SolutionTop, JustTheSetsOnTheirOwn) {
  open("ha");
  ngssim("juststss", false, "n", false, e);
  run.close();
  EXPECT_EQ(header_order(), kSets);
  EXPECT_FALSE(ngssim_saved.wrtpsl);
  EXPECT_FALSE(ngmemwf::iscndwkfil);
}

TEST_F(SolutionTop, ListsCountOverTheCondensedAndBacksolvedVariables) {
  // The run holds 'B' for the fifth variable, but VCS0 is expected to show "s" for it below, and
  // VARS leaves it out: it does not count among the backsolved variables.
  t::vcstat(5) = 'B';
  open("ha");
  ngssim("all", false, "n", false, e);
  run.close();
  std::string ln;
  // p_x has 6 components with 2 exogenous, q_y has none exogenous, and the single component of f_t
  // is exogenous.
  EXPECT_THAT(ints_of("run.sl4", "OREX", &ln), ElementsAre(2, 0, 1));
  EXPECT_EQ(rt::trim(ln), "Exogenous components (condensed+backsolved)");
  // Only a variable that is partly exogenous puts entries in the list. Components 2 and 5 belong
  // to p_x; f_t is wholly exogenous, so its count of 1 says enough and adds no entry. A reader
  // must therefore compare count and size before it takes entries from the list.
  EXPECT_THAT(ints_of("run.sl4", "OREL", &ln), ElementsAre(2, 5));
  EXPECT_EQ(rt::trim(ln), "LIST for Exogenous components (condensed+backsolved)");
  EXPECT_THAT(ints_of("run.sl4", "ORND"), ElementsAre(4, 4, 0));
  // The same rule on the endogenous side: the counts add up to 8 but the list has 4 entries, all
  // of p_x (1 to 6 without 2 and 5). q_y is wholly endogenous and adds nothing.
  EXPECT_THAT(ints_of("run.sl4", "ORNL"), ElementsAre(1, 3, 4, 6));
  EXPECT_THAT(ints_of("run.sl4", "SHCK"), ElementsAre(1, 0, 1));
  // Start positions run on from the counts 1, 0, 1: p_x starts at 1, f_t at 1 + 1 = 2, and q_y,
  // with no shocks, gets 0 rather than a position.
  EXPECT_THAT(ints_of("run.sl4", "PSHK", &ln), ElementsAre(1, 0, 2));
  EXPECT_EQ(rt::trim(ln), "Start pos of shocks for vars [header VARS] in shocks [header SHOC]");
  EXPECT_THAT(reals_of("SHOC"), ElementsAre(1.5F, 2.5F));
  EXPECT_THAT(reals_of("UVAL"), ElementsAre(0.1F));
  EXPECT_THAT(ints_of("run.sl4", "CMND", &ln), ElementsAre(4, 4, 0));
  // Cut at 70 characters.
  EXPECT_EQ(std::string(ints_of("run.sl4", "CMNL", &ln).size(), 'x'), "xxxx");
  // The full label has 75 characters, so its last five, "lved)", are lost. The comparison is made
  // without trimming, since the cut label fills all 70 places.
  EXPECT_EQ(ln, std::string("LIST for Cumulatively-retained endogenous components (condensed+backsolved)").substr(0, 70));
  // Positions among the 8 cumulative results: p_x takes 1 to 4, q_y starts at 1 + 4 = 5, and f_t,
  // with nothing retained, gets 0.
  EXPECT_THAT(ints_of("run.sl4", "PCUM"), ElementsAre(1, 5, 0));
  EXPECT_THAT(texts_of("VCS0", &ln), ElementsAre("c", "b", "c", "o", "s"));
  EXPECT_EQ(rt::trim(ln), "VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out");
  EXPECT_THAT(texts_of("VARS"), ElementsAre("p_x", "q_y", "f_t"));
  EXPECT_THAT(texts_of("VDSC"), ElementsAre("A small test", "Method: Euler 1 step"));
  EXPECT_THAT(ints_of("run.sl4", "VCSN"), ElementsAre(1, 2, 5, 2, 3, 1));
  // The argument lists of the condensed and backsolved variables.
  EXPECT_THAT(kx_testing::first(f1::bvcnin, 3), ElementsAre(2, 2, 0));
  // The counts 2, 2, 0 cut this list up: sets 1 and 2 for p_x, sets 5 and 2 for q_y, none for f_t.
  // VCSN above goes on with 3 and 1 because it also covers the variables outside the condensed and
  // backsolved ones.
  EXPECT_THAT(kx_testing::first(f1::bvcstn, 4), ElementsAre(1, 2, 5, 2));
}

TEST_F(SolutionTop, CumulativeAnswerFollowsSslAndSubtotals) {
  struct Case {
    const char* ssl;
    std::int32_t nsubtoac;
    const char* cum;
  };
  // The first answer is "y" only for the case with SSL "n" and no subtotals; an SSL of "a" or a
  // subtotal count of 2 turns it into "b".
  for (const Case c : {Case{"n", 0, "y"}, Case{"a", 0, "b"}, Case{"n", 2, "b"}}) {
    SCOPED_TRACE(c.ssl + std::to_string(c.nsubtoac));
    // Without this the second case would stop with "Top of Solution file written twice", as wrtpsl
    // lasts from one call to the next.
    ngssim_saved = {};
    ngsubt1.nsubtoac = c.nsubtoac;
    std::filesystem::remove(run.path("run.sl4")), std::filesystem::remove(run.path("run.cdk"));
    open("ha");
    ngssim("all", false, c.ssl, false, e);
    run.close();
    EXPECT_THAT(texts_of("CINA"), ElementsAre(c.cum, "n"));
  }
}

TEST_F(SolutionTop, TheClosureReaderTakesBackTheClosure) {
  open("ha");
  ngssim("all", false, "n", false, e);
  run.close();
  run.open("ha", "old", "run.sl4");
  rt::ftext<8> model;
  rt::ftext<60> modid;
  // The count starts at -1, a value no closure can give, so a reader that leaves it alone cannot
  // pass for one that found variables.
  std::int32_t versn = 0, numcvcfile = -1, texlst = 0, tndlst = 0;
  kx_testing::names15 names(5);
  rt::farray<std::int32_t, 1> cmplst(10), nc(5), ex(5), en(5), exl(10), enl(10);
  rdensl(run.un, false, numcvcfile, 5, 10, cmplst, model.ref(), versn, modid.ref(), names, nc, ex, en, 10, "MMLIST",
         texlst, exl, tndlst, enl, false, e);
  run.close();
  EXPECT_EQ(model.trimmed(), "SMALL");
  EXPECT_EQ(versn, 2);
  EXPECT_EQ(modid.trimmed(), "Small output model");
  // The closure holds the condensed variables only: p_x and f_t are there, while the backsolved
  // q_y is not. The assertion comes first because the checks below look at two entries of each
  // array.
  ASSERT_EQ(numcvcfile, 2);
  EXPECT_THAT(kx_testing::trimmed(names, 2), ElementsAre("p_x", "f_t"));
  EXPECT_THAT(kx_testing::first(nc, 2), ElementsAre(6, 1));
  EXPECT_THAT(kx_testing::first(ex, 2), ElementsAreArray(kx_testing::first(f1::excmp, 2)));
  EXPECT_THAT(kx_testing::first(en, 2), ElementsAreArray(kx_testing::first(f1::endcmp, 2)));
  // Again f_t adds no entry, being wholly exogenous, so the lists are those of p_x alone.
  EXPECT_THAT(kx_testing::first(exl, texlst), ElementsAre(2, 5));
  EXPECT_THAT(kx_testing::first(enl, tndlst), ElementsAre(1, 3, 4, 6));
}

TEST_F(SolutionTop, TheCndWorkFileHoldsTheRetainedLists) {
  for (const bool with_slx : {false, true}) {
    SCOPED_TRACE(with_slx);
    // Set before the call, since the lists are made inside ngssim; it decides whether SLXR and
    // SLXL join the CND work file.
    slx = with_slx;
    ngssim_saved = {};
    std::filesystem::remove(run.path("run.sl4")), std::filesystem::remove(run.path("run.cdk"));
    open("ha");
    ngssim("all", false, "n", false, e);
    run.close();
    EXPECT_EQ(ngmemwf::slxoncndwk, with_slx);
    run.open("ha", "old", "run.cdk", false);
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(run.un, names);
    run.close();
    std::vector<std::string> hs;
    for (const auto& h : names) hs.emplace_back(rt::trim(h.view()));
    // Sorted because only the presence of the headers matters here, not their order on the file.
    std::sort(hs.begin(), hs.end());
    if (with_slx) {
      EXPECT_THAT(hs, ElementsAre("CMND", "CMNL", "SLXL", "SLXR"));
    } else {
      EXPECT_THAT(hs, ElementsAre("CMND", "CMNL"));
    }
    std::string ln;
    EXPECT_THAT(ints_of("run.cdk", "CMND", &ln), ElementsAre(4, 4, 0));
    // The lists carry blank labels on the work file, unlike the same lists on the Solution file.
    EXPECT_EQ(ln, std::string(70, ' '));
    if (with_slx) {
      EXPECT_THAT(ints_of("run.cdk", "SLXR"), ElementsAre(1, 0, 1));
    }
  }
}

// The writers after the set-up (solutions, levels results, step echo) read
// the lists back through read_cnd_list from the file ngssim wrote.
TEST_F(SolutionTop, TheCndListsReadBackByTheLaterWriters) {
  slx = true;
  open("ha");
  ngssim("all", false, "n", false, e);
  run.close();
  rt::farray<std::int32_t, 1> cmp(3), list(f5::mmlist);
  // The return value is the length of the list, not the sum of the counts: the counts make 8, but
  // q_y is retained whole and has no entries, which leaves the 4 of p_x.
  EXPECT_EQ(read_cnd_list("TEST", "CMND", "TCNLST", termination::user_err_id, 3, f1::bvcncp, cmp, list, e),
            f5::tcnlst);
  EXPECT_THAT(std::vector<std::int32_t>({cmp(1), cmp(2), cmp(3)}), ElementsAre(4, 4, 0));
  EXPECT_EQ(read_cnd_list("TEST", "SLXR", "TSXLST", termination::prog_err_id, 3, f1::bvcncp, cmp, list, e),
            f5::tsxlst);
  EXPECT_THAT(std::vector<std::int32_t>({cmp(1), cmp(2), cmp(3)}), ElementsAre(1, 0, 1));
  // The one retained component of p_x is its third. f_t also counts 1, but that is all it has, so
  // it needs no entry.
  EXPECT_EQ(list(1), 3);
}

TEST_F(SolutionTop, ShocksAreReadBackFromTheShockWorkFile) {
  // These differ from the 1.5 and 2.5 that the other tests find under SHOC, so a match can come
  // only from the work file.
  const float v[2] = {7.0F, -3.0F};
  shock_work_file(v);
  open("ha");
  ngssim("all", true, "n", false, e);
  run.close();
  EXPECT_THAT(reals_of("SHOC"), ElementsAre(7.0F, -3.0F));
  EXPECT_EQ(f5::tshock, 2);
}

// A pass whose shock side is formed later (the first pass of a run that
// writes an Equations file) holds its own share of each shock; the Solution
// file still gets the totals, and the pass gets its shares back.
TEST_F(SolutionTop, TheTopHoldsTheTotalsWhateverShareThePassHolds) {
  const float totals[2] = {5.0F, -3.0F};
  shock_work_file(totals);
  // lhrhdn is false in the call below, so it is this mark of an open work file that makes ngssim
  // read the totals back.
  nglg1.swkop = true;
  // The first share compounds: 1.024695 squared is 1.05, so two steps of 2.4695 per cent make the
  // total of 5. The second is a plain half of -3.
  f5::shock(1) = 2.4695F, f5::shock(2) = -1.5F;  // the first pass's shares of a 2-step solution
  open("ha");
  ngssim("all", false, "n", false, e);
  run.close();
  EXPECT_THAT(reals_of("SHOC"), ElementsAre(5.0F, -3.0F));
  EXPECT_EQ(f5::tshock, 2);
  // The shares must be back in memory after the top is written, or the pass would go on to solve
  // with the full shocks.
  EXPECT_THAT(std::vector<float>({f5::shock(1), f5::shock(2)}), ElementsAre(2.4695F, -1.5F));
}

TEST_F(SolutionTop, AnalyseClosureWritesZerosAndEndsThere) {
  ngclospluszeros.solnisclosurepluszeros = 1;
  bool ended = false;
  // The replacement returns where the routine itself would end the run, so the test can still
  // close the file and look at what was written up to that point.
  ngssim_steps::end_analyse_closure = [&](rt::text_ref) { ended = true; };
  open("ha");
  ngssim("all", false, "n", false, e);
  run.close();
  EXPECT_TRUE(ended);
  EXPECT_EQ(header_order(), joined({kTop, {"CUMS"}, kSets, kDescription}));
  // One zero for each endogenous component of the condensed and backsolved variables, 4 + 4 + 0 =
  // 8.
  EXPECT_THAT(reals_of("CUMS"), ElementsAre(0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F));
  EXPECT_FALSE(ngmemwf::iscndwkfil);
}

// The routines themselves in place of the steps: the Command file gives the
// description and no retained-component statement (every endogenous
// component retained); the method line comes from the values the Command
// file stated, not the current ones.
TEST_F(SolutionTop, RealStepsTakeTheCommandFile) {
  ngssim_steps::use_direct_steps();
  ASSERT_TRUE(cmf_testing::read_cmf({"verbal description = Tariff cut ;"}));
  kxscmf(true, e);
  f5::mmcomp = 10;
  // Kept and put back after the call, because the value is global and would otherwise carry over
  // to the tests that follow.
  const std::int32_t mbncol = f5::mbncol;
  f5::mbncol = 12;
  f1::bvclvn.allocate(3);
  // The stated solution is a single one of 2 steps by gragg, which has to come out as "Steps = 2."
  // in the method line.
  cpin1.nmsts0 = 1, cpin1.mstsl0(1) = 2, cpch1.meth0 = "gragg";
  open("ha");
  ngssim("all", false, "n", false, e);
  run.close();
  f5::mbncol = mbncol;
  EXPECT_EQ(header_order(), joined({kTop, kSets, kDescription}));
  EXPECT_THAT(ints_of("run.sl4", "CMND"), ElementsAre(4, 4, 0));
  EXPECT_THAT(ints_of("run.sl4", "CMNL"), ElementsAre(1, 3, 4, 6));
  const auto vdsc = texts_of("VDSC");
  // Asserted, not just expected, because the next two checks index the first two lines.
  ASSERT_GE(vdsc.size(), 2U);
  EXPECT_THAT(vdsc[0], HasSubstr("Tariff cut"));
  EXPECT_THAT(vdsc[1], HasSubstr("[Solution method is gragg. Steps = 2.]"));
  EXPECT_FALSE(ngmemwf::slxoncndwk);
}

// The real end of an analyse-closure run: ANCL follows the variable
// description, the file is kept and the run stops with the error.
TEST_F(SolutionTop, AnalyseClosureEndsWithTheMarkedFile) {
  ngclospluszeros.solnisclosurepluszeros = 1;
  ngssim_steps::end_analyse_closure = ngssim_steps::direct_end_analyse_closure;
  nglg1.slnop = true;
  open("ha");
  // The end step closes and keeps the file itself, so no close follows here; exit_code_of hands
  // back the code of the stop and lets the test go on to read the file.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngssim("all", false, "n", false, e); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("(E-Solution contains closure and zero endogenous values)"));
  EXPECT_TRUE(nglg1.keepsln);
  EXPECT_EQ(header_order(), joined({kTop, {"CUMS"}, kSets, kDescription, {"ANCL"}}));
  EXPECT_FALSE(ngmemwf::iscndwkfil);
}

// The call returns without writing and leaves wrtpsl false, so nothing is taken as the top of the
// file.
TEST_F(SolutionTop, AccurateComplementarityRunWritesNothing) {
  cplog1.cpdoac = true;
  open("ha");
  ngssim("all", false, "n", false, e);
  run.close();
  EXPECT_TRUE(header_order().empty());
  EXPECT_FALSE(ngssim_saved.wrtpsl);
}

TEST_F(SolutionTop, Stops) {
  struct Case {
    const char* what;
    std::function<void(SolutionTop&)> arrange;
    const char* action;
    const char* message;
    int code;
  };
  // The user's error first: once an internal error has stopped the run,
  // every later stop ends with its code.
  const std::vector<Case> cases = {
      {"no CND file", [](SolutionTop& s) { ngmemwf::cndwkfil = s.run.path("none/run.cdk"); }, "all",
       "E-Unable to open CND Work file", 1},
      {"bad action", [](SolutionTop&) {}, "most", "E-Unexpected ACTION:most", 4},
      {"twice", [](SolutionTop&) { ngssim_saved.wrtpsl = true; }, "all", "E-Top of Solution file written twice", 4},
      {"shared shocks", [](SolutionTop&) { f1::scshm = true; }, "notstss", "E-Expect SCSHM false", 4},
      {"argument room", [](SolutionTop&) { f1::dbvcsn = 3; }, "all", "E-DBVCSN error", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the mark that the "twice" case sets, so that the case after it reaches its own
    // message. It has to come before arrange, which would otherwise be undone.
    ngssim_saved = {};
    std::filesystem::remove(run.path("run.sl4"));
    c.arrange(*this);
    open("ha");
    // Drops what opening the file printed, so that the message looked for can only come from the
    // call.
    run.clear();
    e = "";
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngssim(c.action, false, "n", false, e); }), c.code);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    // A stop leaves its units open. They are closed, the unit table is started afresh, and the run
    // then needs a new unit number, since the old one belonged to the discarded table.
    rt::close_all_units();
    kxbas1_variables::units = kxbas1_variables::unit_table{};
    f1::scshm = false, f1::dbvcsn = 4, ngmemwf::cndwkfil = run.path("run.cdk");
    run.un = kx_testing::file_run::new_unit("FRMUN ");
  }
}

}  // namespace

namespace {


TEST_F(SolutionTop, SequentialFormHasNoShockPositionsAndNoNameForTheShockValues) {
  open("4b");
  ngssim("all", false, "a", false, e);
  run.close();
  std::vector<std::vector<std::byte>> recs;
  const auto names = name_records(run.path("run4b.sl4"), &recs);
  // At most 20 names are taken, so a file with fewer fails the comparison instead of being read
  // past its end.
  const std::vector<std::string> top(names.begin(), names.begin() + std::min<std::size_t>(names.size(), 20));
  EXPECT_THAT(top, ElementsAre("VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "VPQ0", "MODL", "VDSC",
                               "VARS", "OREX", "ORND", "UVAL", "SHCK", "CINA", "CMND", "PCUM", "STNM", "STSZ"));
  EXPECT_EQ(std::count(names.begin(), names.end(), "PSHK"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "SHOC"), 0);
  // UVAL and CINA: one record each of the fill and the values.
  auto after = [&](const std::string& name) {
    for (std::size_t i = 0; i + 1 < recs.size(); ++i)
      if (recs[i].size() == 4 && std::string(reinterpret_cast<const char*>(recs[i].data()), 4) == name)
        return std::string(reinterpret_cast<const char*>(recs[i + 1].data()), recs[i + 1].size());
    return std::string();
  };
  const float u = 0.1F;
  EXPECT_EQ(after("UVAL"), "    " + std::string(reinterpret_cast<const char*>(&u), 4));
  EXPECT_EQ(after("CINA"), "    bn");
  // The shock values are the last data of the SHCK item, before CINA.
  std::size_t cina = 0;
  while (cina < recs.size() &&
         !(recs[cina].size() == 4 && std::string(reinterpret_cast<const char*>(recs[cina].data()), 4) == "CINA"))
    ++cina;
  // The index is unsigned, so taking 1 from 0 would wrap round to a huge value.
  ASSERT_GT(cina, 0U);
  const auto& last = recs[cina - 1];
  ASSERT_GE(last.size(), 4U + 8U);
  float v[2];
  // Copied out as bytes because the two values end the record at no promised alignment for a
  // float.
  std::memcpy(v, last.data() + last.size() - 8, 8);
  EXPECT_EQ(v[0], 1.5F);
  EXPECT_EQ(v[1], 2.5F);
}


// The whole "4b" Solution file from the run set-up on: the set-up opens it
// as a sequential file and writes the creation records and its items, the
// top follows; each part is read back by the readers of the sequential form.
TEST_F(SolutionCatalogue, SequentialSolutionFileFromTheSetUpOn) {
  set_up_run("4b");
  bool ok = false;
  ngssim("all", false, "n", false, e);
  clseq(ngun1.slnun, "keep", e);
  if (ngslc1.slcop) clseq(ngslc1.slcun, "keep", e);

  // (Opening the file reads past its creation records.)
  const auto items = name_records(run.path("run.sl4"));
  ASSERT_GE(items.size(), 16U);
  // The first 14 names come from the set-up; VCNM and VCNI show that the top starts straight after
  // them.
  EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 16),
            (std::vector<std::string>{"XXTD", "XXNB", "XXPG", "XXPR", "XXVN", "PGNM", "WDIR", "CMDL", "TBFL",
                                      "STFL", "XXTT", "TSFN", "CMDF", "CMFN", "VCNM", "VCNI"}));
  EXPECT_EQ(std::count(items.begin(), items.end(), "XXHS"), 0);
  EXPECT_EQ(std::count(items.begin(), items.end(), "XXWT"), 0);

  const std::int32_t un = kx_testing::file_run::new_unit("RDUN  ");
  opflpn(un, run.path("run.sl4"), "old", "unformatted", ok, e);
  ASSERT_TRUE(ok);
  std::vector<std::byte> first;
  ASSERT_TRUE(rt::rewind_unit(un).ok());
  ASSERT_TRUE(rt::read_record(un, first).ok());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data()), first.size()), "CREI");
  rt::ftext<2> wt;
  kxflwt("rd", un, wt.ref(), e);
  EXPECT_EQ(wt.view(), "4b");
  run.clear();
  rcrepw(un, "unformatted", true, 0, e);
  EXPECT_THAT(run.out(), HasSubstr("tariff"));
  rt::ftext<4> tempch, tfilpb;
  // Going back to the start before each search lets items be asked for in any order: XXPR is read
  // after XXVN below although it lies before it on the file. The array has room for 4 numbers and
  // is cut to the count read.
  auto ints_after = [&](const char* name) {
    kxrew(un, e);
    posfil(un, name, tempch.ref(), e);
    std::vector<std::int32_t> got(4, -1);
    std::int32_t n = 0;
    r1i1bd(un, 4, "GOT", got, 1, n, "    ", tfilpb.ref(), e);
    got.resize(static_cast<std::size_t>(n));
    return got;
  };
  auto texts_after = [&](const char* name, std::size_t len) {
    kxrew(un, e);
    posfil(un, name, tempch.ref(), e);
    // Room for ten texts laid end to end, so text i starts at i * len; the trimmed ones are
    // gathered below.
    std::string buf(len * 10, ' ');
    std::int32_t n = 0;
    r1c1bd(un, 10, "GOT", rt::text_array_view(buf.data(), len, 10), 1, n, "    ", tfilpb.ref(), e);
    std::vector<std::string> got;
    for (std::int32_t i = 0; i < n; ++i) got.emplace_back(rt::trim(std::string_view(buf).substr(i * len, len)));
    return got;
  };
  EXPECT_THAT(ints_after("XXNB"), ElementsAre(4));
  EXPECT_THAT(ints_after("XXVN"), ElementsAre(1));
  EXPECT_EQ(ints_after("XXPR").size(), 2U);
  EXPECT_THAT(texts_after("XXTT", 40), ElementsAre("at 10:00:00 on 01-JAN-2026"));
  EXPECT_THAT(texts_after("TSFN", 256), ElementsAre("model.tab", "model.sti"));
  EXPECT_THAT(texts_after("CMFN", 256), ElementsAre("run.cmf"));
  EXPECT_EQ(texts_after("XXTD", 40).size(), 1U);
  EXPECT_EQ(texts_after("PGNM", 128).size(), 1U);
  // The text blocks come back through the block reader.
  for (const auto& [block, lines] : std::vector<std::pair<const char*, std::string>>{
           {"CMDF", "method = euler ;\nsteps = 3 ;\n"}, {"TBFL", "variable p_x ;\nequation E_p ;\n"}}) {
    const std::int32_t txt = kx_testing::file_run::new_unit("TXTUN ");
    opflpn(txt, run.path(std::string(block) + ".txt"), "new", "formatted", ok, e);
    bool headfd = false;
    std::int32_t totlin = 0;
    // CMDF is asked for first but lies after TBFL on the file, so the second round depends on this
    // rewind.
    kxrew(un, e);
    kxdt4b("4btot", txt, un, 0, block, headfd, totlin, e);
    EXPECT_TRUE(headfd) << block;
    // Closed before the comparison, so that the whole text has reached the file when it is read.
    clseq(txt, "keep", e);
    EXPECT_EQ(run.file_text(run.path(std::string(block) + ".txt")), lines) << block;
  }
  // The top written after the set-up's items reads back as before.
  rt::ftext<8> model;
  rt::ftext<60> modid;
  std::int32_t vers = 0;
  kxrew(un, e);
  rmodel(un, true, "4b", model.ref(), vers, modid.ref(), e);
  EXPECT_EQ(model.trimmed(), "SMALL");
  EXPECT_EQ(vers, 2);
  clseq(un, "keep", e);
}




TEST_F(SolutionCatalogue, NormalRunWithSubtotals) {
  set_up_run();
  // The solutions are arranged before the top is written, because the answer in CINA depends on
  // the number of subtotals: "b" here with two, "y" in the next test with none.
  set_up_solutions(2);
  ngssim("all", false, "n", false, e);
  solutions("n");
  levels_results();
  close_file();
  EXPECT_EQ(header_order(),
            joined({kSetUp, kTop, kSets, kDescription,
                    {"NS1A", "STLS", "001C", "001L", "001S", "002C", "002L", "002S", "CUMS", "STDS", "STNL", "VCTP"},
                    kLevels}));
  EXPECT_THAT(texts_of("CINA"), ElementsAre("b", "n"));
  EXPECT_EQ(tcer, 8);
}

TEST_F(SolutionCatalogue, NoSubtotalsAndSslNone) {
  set_up_run();
  set_up_solutions(0);
  ngssim("all", false, "n", false, e);
  solutions("n");
  close_file();
  EXPECT_EQ(header_order(), joined({kSetUp, kTop, kSets, kDescription, {"CUMS", "VCTP"}}));
  EXPECT_THAT(texts_of("CINA"), ElementsAre("y", "n"));
}

// The sets come in the third post-simulation pass, after the variable types.
TEST_F(SolutionCatalogue, PostSimulationWork) {
  set_up_run();
  set_up_solutions(0);
  ngssim("notstss", false, "n", false, e);
  solutions("n");
  // The late call puts the sets after VCTP but still ahead of the levels results, so its place
  // between the two writers settles the order on the file.
  ngssim("juststss", false, "n", false, e);
  levels_results();
  close_file();
  EXPECT_EQ(header_order(), joined({kSetUp, kTop, kDescription, {"CUMS", "VCTP"}, kSets, kLevels}));
}

// The file ends with ANCL and is kept; nothing of the later stages.
TEST_F(SolutionCatalogue, AnalyseClosure) {
  set_up_run();
  ngclospluszeros.solnisclosurepluszeros = 1;
  ngssim_steps::end_analyse_closure = ngssim_steps::direct_end_analyse_closure;
  // The run ends inside this call, so neither the solutions nor the levels results are written and
  // the test does not close the file.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngssim("all", false, "n", false, e); }), 1);
  EXPECT_TRUE(nglg1.keepsln);
  EXPECT_EQ(header_order(), joined({kSetUp, kTop, {"CUMS"}, kSets, kDescription, {"ANCL"}}));
}


// The sequential form through the same writers: every item a name record,
// the solutions as blocks, the levels results with their extra items.
TEST_F(SolutionCatalogue, SequentialFormWholeFile) {
  set_up_run("4b");
  set_up_solutions(1);
  ngssim("all", false, "n", false, e);
  solutions("n");
  levels_results();
  clseq(ngun1.slnun, "keep", e);
  // (Opening the file reads past its creation records.)
  EXPECT_EQ(name_records(run.path("run.sl4")),
            (std::vector<std::string>{
                "XXTD", "XXNB", "XXPG", "XXPR", "XXVN", "PGNM", "WDIR", "CMDL", "TBFL", "STFL", "XXTT", "TSFN",
                "CMDF", "CMFN", "VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "VPQ0", "MODL", "VDSC",
                "VARS", "OREX", "ORND", "UVAL", "SHCK", "CINA", "CMND", "PCUM", "STNM", "STSZ", "STLB", "SIST",
                "STIM", "ELST", "E001", "E002", "E005", "STEL", "ELAD", "STTP", "SSI1", "SSMP", "VCNA", "VCAR",
                "VCLB", "VCST", "VPQT", "STLS", "CUMS", "VCTP", "LV61", "LVOK", "LINS", "LEVB", "LEVA", "STLV"}));

  // The sets come back through the readers of the sequential form, the
  // model identity through rmodel, whatever came before them on the file.
  run.open("4b", "old", "run.sl4");
  rt::farray<rt::ftext<12>, 1> nm(8), el(20);
  rt::farray<rt::ftext<80>, 1> lb(8);
  rt::farray<std::int32_t, 1> sz(8), ad(8);
  rt::farray<char, 1> st(8);
  bool avail = false, eladfound = false;
  std::int32_t n = -1, sizestel = 0;
  rdsts(run.un, false, "  ", 8, "MMNST", avail, n, nm, sz, lb, e);
  ASSERT_TRUE(avail);
  EXPECT_THAT(kx_testing::trimmed(nm, n), ElementsAre("COM", "REG", "TIME", "PSIM", "SUB"));
  rdste2(run.un, true, "4b", 8, "MMNST", n, sz, ad, eladfound, avail, st, 20, "MMEL", el, sizestel, e);
  ASSERT_TRUE(avail);
  EXPECT_TRUE(eladfound);
  // Start positions in the list of element names: COM has 1 to 3, REG 4 and 5, PSIM 6 to 8 and SUB
  // starts at 9. TIME has no names in the list and gets 0.
  EXPECT_THAT(kx_testing::first(ad, n), ElementsAre(1, 4, 0, 6, 9));
  EXPECT_EQ(el(9).trimmed(), "c1");
  EXPECT_EQ(el(10).trimmed(), "c3");
  rt::ftext<8> model;
  rt::ftext<60> modid;
  std::int32_t vers = 0;
  // MODL lies before the sets on the file, and the set readers have already gone past it.
  kxrew(run.un, e);
  rmodel(run.un, false, "  ", model.ref(), vers, modid.ref(), e);
  EXPECT_EQ(model.trimmed(), "SMALL");
  run.close();
}

}  // namespace
