// Statements of each pass: the do flags and needed flags over small models
// (later steps, the first pass, loops, DOALLI, extra statements, RAS
// formulas, read groups, the preliminary pass's repetition) and the stops.
#include "solver/model/datafiles/ngrftd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/dolevl.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

struct stmt {
  std::string kind;
  std::vector<std::int32_t> refs;
  char post = 'n';
  char letter = ' ';  // formulas: RAS letter, 'r' random; writes: wrvltp
};

// Builds the statement, coefficient, formula, write and loop tables of a
// model of `ncs` coefficients; loop statements alternate begin and end.
struct PassSelection : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  pass_selection::ngrftd_args args;
  // Levels results are not reported unless a test says so.
  PassSelection() { dolevl.dolev = false; }

  void model(std::int32_t ncs, const std::vector<stmt>& sts) {
    using namespace nbngcom1;
    const auto n = static_cast<std::int32_t>(sts.size());
    reset_state();
    allig(n, errmes);
    std::int32_t nref = 0;
    for (const auto& s : sts) nref += static_cast<std::int32_t>(s.refs.size());
    allrig(nref + 1, errmes);
    allcs(ncs, errmes);
    allfm(n, errmes);
    nbalwr("p", n, errmes);
    allvc(1, errmes);
    numig = n;
    numcs = ncs;
    numvc = 0;
    for (auto* a : {&ncsmvc, &vclev})
      if (!a->allocated()) a->allocate(1);
    for (std::int32_t c = 1; c <= ncs; ++c) {
      csmpdm(c) = csmpcd(c) = 0;
      cspostsim(c) = 'n';
      csnud(c) = 'n';
      csow(c) = false;
    }
    std::int32_t at = 0, nfm = 0, nwr = 0;
    std::vector<std::int32_t> open;
    numloopig = 0;
    for (std::int32_t ig = 1; ig <= n; ++ig) {
      const stmt& s = sts[ig - 1];
      igtp(ig) = s.kind;
      igpostsim(ig) = s.post;
      ncsrig(ig) = static_cast<std::int32_t>(s.refs.size());
      for (auto r : s.refs) csrig(++at) = r;
      igtbn(ig) = 0;
      if (s.kind == "fm") {
        igtbn(ig) = ++nfm;
        fmhasras(nfm) = s.letter == 'y' || s.letter == 'Y' ? s.letter : 'n';
        fmhasrandom(nfm) = s.letter == 'r' ? 'y' : 'n';
      } else if (s.kind == "wr") {
        igtbn(ig) = ++nwr;
        wrvltp(nwr) = s.letter == ' ' ? 'c' : s.letter;
        wrtabletype(nwr) = 'n';
        numcvwritetable(nwr) = 0;
      } else if (s.kind == "lp") {
        igtbn(ig) = ++numloopig;
        loopigarray(numloopig).igno = ig;
        if (open.empty()) {
          loopigarray(numloopig).beginendtype = lpigbegin;
          open.push_back(ig);
        } else {
          loopigarray(numloopig).beginendtype = lpigend;
          loopigarray(numloopig).matchingigno = open.back();
          open.pop_back();
        }
      }
    }
    numfm = nfm;
    numwr = nwr;
    args.numigo = n;
  }

  std::string doig() const {
    std::string s;
    for (std::int32_t ig = 1; ig <= nbngcom1::numig; ++ig) s += nbngcom1::doig(ig);
    return s;
  }
  std::string needed() const {
    std::string s;
    for (std::int32_t c = 1; c <= nbngcom1::numcs; ++c) s += nbngcom1::cscalc(c);
    return s;
  }
  void select() { pass_selection::ngrftd(args, errmes); }
  void later_step() { args.kstep = 2; }
};

// rd c1; fm c2 = f(c1); fm c3 = f(c2); wr c3; c2 is needed by the updates.
const std::vector<stmt> kChain = {
    {"rd", {1}}, {"fm", {2, 1}}, {"fm", {3, 2}}, {"wr", {3}}};

TEST_F(PassSelection, LaterStepSkipsWhatOnlyAWriteNeeds) {
  model(3, kChain);
  nbngcom1::csnud(2) = 'y';
  later_step();
  select();
  EXPECT_EQ(doig(), "yynn");
  EXPECT_EQ(needed(), "yyn");
  args.wtalls = true;  // writes at every pass bring the formula back
  select();
  EXPECT_EQ(doig(), "yyyy");
}

TEST_F(PassSelection, FirstPassWriteSelectsTheChainBehindIt) {
  model(3, kChain);
  select();
  EXPECT_EQ(doig(), "yyyy");
  EXPECT_EQ(needed(), "yyy");
  args.dowr = false;
  select();
  EXPECT_EQ(doig(), "nnnn");
  EXPECT_EQ(needed(), "nnn");
}

TEST_F(PassSelection, SubmatricesAndLevelsAreNeeded) {
  model(3, {{"rd", {1}}, {"fm", {2, 1}}, {"rd", {3}}});
  nbngcom1::numvc = 1;
  nbngcom1::smnd(1) = 'y';
  nbngcom1::ncsmvc(1) = 1;
  nbngcom1::csmvc.allocate(1);
  nbngcom1::csmvc(1) = 2;
  nbngcom1::vclev(1) = 3;
  later_step();
  select();
  EXPECT_EQ(doig(), "yyn");  // levels only in the first pass
  args.kstep = 1;
  dolevl.dolev = true;
  select();
  EXPECT_EQ(doig(), "yyy");
  args.doeq = false;
  dolevl.dolev = false;
  select();
  EXPECT_EQ(doig(), "nnn");
}

// lp begin; fm c2 = f(c1); lp end; rd c1 before the loop.
TEST_F(PassSelection, LoopIsSelectedWholeOrNotAtAll) {
  const std::vector<stmt> loop = {{"rd", {1}}, {"lp", {}}, {"fm", {2, 1}}, {"lp", {}}, {"fm", {3, 1}}};
  model(3, loop);
  nbngcom1::csnud(2) = 'y';
  later_step();
  select();
  EXPECT_EQ(doig(), "yyyyn");
  nbngcom1::csnud(2) = 'n';
  select();
  EXPECT_EQ(doig(), "nnnnn");
}

TEST_F(PassSelection, SetStatementInLoopSelectsTheLoopBegin) {
  model(2, {{"rd", {1}}, {"lp", {}}, {"st", {1}}, {"lp", {}}});
  fvinc1::prelim = true;
  select();
  // The set's coefficient is needed in the preliminary pass, so its read runs;
  // the set statement's own flag stays "n".
  EXPECT_EQ(doig(), "yyny");
  EXPECT_EQ(needed(), "yn");
}

TEST_F(PassSelection, DoalliDoesEveryReadAndCoefficientFormula) {
  model(3, {{"rd", {1}}, {"fm", {2, 1}}, {"fm", {3, 2}}, {"rd", {3}, 'y'}});
  args.doalli = true;
  later_step();
  select();
  EXPECT_EQ(doig(), "yyyn");  // the post-simulation read is of the other kind
}

TEST_F(PassSelection, ExtraDisplaysAndWritesRunWithoutTheModelsOwn) {
  model(2, {{"rd", {1}}, {"ds", {1}}, {"wr", {2}}, {"fm", {2, 1}}, {"ds", {2}}, {"wr", {1}}});
  args.numigo = 4;
  args.dodso = args.dowro = false;
  select();
  EXPECT_EQ(doig(), "ynnyyy");
}

// RAS: entries N, N-1, N-2 for "y"; N-1, N-2, N-3 for "Y".
TEST_F(PassSelection, RasFormulaChecksItsThreeEntries) {
  struct tcase {
    char letter;
    std::int32_t needed_cs;
    char expect;
  };
  for (const tcase c : {tcase{'y', 7, 'y'}, tcase{'y', 5, 'y'}, tcase{'y', 4, 'n'}, tcase{'Y', 4, 'y'},
                        tcase{'Y', 7, 'n'}}) {
    model(8, {{"fm", {8, 2, 3, 4, 5, 6, 7}, 'n', c.letter}});
    nbngcom1::csnud(c.needed_cs) = 'y';
    later_step();
    select();
    EXPECT_EQ(doig(), std::string(1, c.expect)) << c.letter << c.needed_cs;
  }
}

TEST_F(PassSelection, ReadGroupsInTheFirstAndPreliminaryPasses) {
  // Three reads of group 9; only the middle one is needed.
  model(4, {{"rd", {1, 9}}, {"rd", {2, 9}}, {"rd", {3, 9}}, {"rd", {4, 8}}});
  nbngcom1::csnud(2) = 'y';
  select();
  EXPECT_EQ(doig(), "yynn");  // first pass: the earlier reads of the group
  later_step();
  select();
  EXPECT_EQ(doig(), "nynn");  // later passes: no groups
  args.kstep = 1;
  fvinc1::prelim = true;
  model(4, {{"rd", {1, 9}}, {"rd", {2, -1}}, {"rd", {3, 9}}, {"st", {3}}});
  select();
  EXPECT_EQ(doig(), "yyyn");  // preliminary: terminal read and the whole group
}

TEST_F(PassSelection, PreliminaryPassChecksWritesAndAssertions) {
  fvinc1::prelim = true;
  // Terminal read of c1, a set using c1, assertions and writes over c1, c2.
  model(2, {{"rd", {1, -1}}, {"fm", {-100, 1}}, {"fm", {-100, 1, 2}}, {"wr", {1}}, {"wr", {2}}});
  select();
  EXPECT_EQ(doig(), "yynyn");
  ngbas1::doasch = 'n';
  args.dowr = false;
  select();
  EXPECT_EQ(doig(), "ynnnn");
}

TEST_F(PassSelection, PostSimulationPassesTakeTheirOwnStatements) {
  model(3, {{"rd", {1}}, {"fm", {2, 1}}, {"fm", {3, 1}, 'y'}, {"ds", {3}, 'y'}});
  nbngcom1::cspostsim(3) = 'y';
  psimmod1::postsimpass1 = true;
  args.numucs = 2;
  select();
  EXPECT_EQ(doig(), "yynn");  // ordinary reads and formulas of the model's own coefficients
  psimmod1::postsimpass1 = false;
  psimmod1::postsimpass3 = true;
  select();
  EXPECT_EQ(doig(), "nnyy");
}

TEST_F(PassSelection, FilesOfAllValuesAndProjectionMappings) {
  model(3, {});
  nbngcom1::csow(2) = true;
  args.numucs = 2;
  later_step();
  struct tcase {
    bool alluc1, alluc2, slcasc;
    char post1;
    const char* needed;
  };
  for (const tcase c : {tcase{true, false, false, 'n', "ynn"}, tcase{true, false, true, 'n', "yny"},
                        tcase{true, false, false, 'y', "nnn"}, tcase{false, true, false, 'y', "ynn"},
                        tcase{false, false, false, 'n', "nnn"}}) {
    args.alluc1 = c.alluc1;
    args.alluc2 = c.alluc2;
    args.slcasc = c.slcasc;
    nbngcom1::cspostsim(1) = c.post1;
    select();
    EXPECT_EQ(needed(), c.needed) << c.alluc1 << c.alluc2 << c.slcasc << c.post1;
  }
  args = {};
  model(1, {});
  nbngcom1::csmpdm(1) = nbngcom1::csmpcd(1) = 1;
  nbngcom1::csmptp(1) = "sp";
  select();
  EXPECT_EQ(needed(), "y");  // a projection mapping in the first pass
  later_step();
  select();
  EXPECT_EQ(needed(), "n");
}

TEST_F(PassSelection, RandomNumbersFollowTheFirstRandomFormula) {
  // fm c2 = random(c1) comes before a random formula without coefficient.
  model(2, {{"rd", {1}}, {"fm", {2, 1}, 'n', 'r'}, {"fm", {-1}, 'n', 'r'}});
  select();
  EXPECT_EQ(doig(), "yyy");
  later_step();
  select();
  EXPECT_EQ(doig(), "nnn");
}

TEST_F(PassSelection, DebugListing) {
  model(1, {{"rd", {1}}});
  ngdebg::debg(176) = 1;
  select();
  ngdebg::debg(176) = 0;
  EXPECT_THAT(run.out_lines(), Contains(HasSubstr("DOIG values at end of NGRFTD:")));
}

TEST_F(PassSelection, Refusals) {
  struct tcase {
    const char* name;
    std::vector<stmt> sts;
    bool prelim;
    bool doalli;
    const char* message;
    const char* line;
  };
  const std::vector<tcase> cases = {
      {"prelim doalli", {{"rd", {1}}}, true, true, "E-PRELIM/DOALLI problem", nullptr},
      {"display", {{"ds", {1, 2}}}, false, false, "E-Expect NCSRIG=1 for display", nullptr},
      {"table write", {{"wr", {1}, 'n', 'T'}}, false, false, "E-Expect WRVLTP to be c or v", nullptr},
      {"zd", {{"zd", {1, 2}}}, false, false, "E-NCSIV/zd problem", nullptr},
      {"code", {{"fm", {-5, 1}}}, false, false, "E-Unexpected CSNO here: -5", nullptr},
      {"ras", {{"fm", {1, 2, 2}, 'n', 'y'}}, false, false, "E-Unexpected NCSIV for RAS formula", "  [NCSIV=3]"},
      {"variable", {{"fm", {1, 0}}, {"wr", {1}}}, false, false,
       "E-Expect CSRIG positive except on PostSimPass3 or 2", nullptr},
  };
  for (const auto& c : cases) {
    model(2, c.sts);
    fvinc1::prelim = c.prelim;
    args.doalli = c.doalli;
    run.clear();
    const int code = kx_testing::exit_code_of([&] { select(); });
    EXPECT_NE(code, -1) << c.name;
    EXPECT_EQ(std::string(errmes.view()).substr(0, std::string(c.message).size()), c.message) << c.name;
    EXPECT_THAT(run.out(), HasSubstr("NGRFTD")) << c.name;
    if (c.line != nullptr) {
      EXPECT_THAT(run.out_lines(), Contains(std::string(" ") + c.line)) << c.name;  // terminal lines begin with a blank
    }
  }
}

}  // namespace
