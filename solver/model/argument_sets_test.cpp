// Argument lists from the model tables: argument sets and their sizes, and
// the sets and fixed elements of the arguments of reads, writes and
// displays, given in the coefficient's or variable's own sets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace nb = nbngcom1;

// Sets: 1 REG (USA, EU, ROW), 2 COM (food, mfg), 3 EUROW (eu, ROW) within
// REG, 4 MFGONLY (Mfg) within COM, 5 OTHER (XYZ).
// Coefficients: 1 TRADE(REG, COM), 2 a scalar. Variable 1 x(COM).
struct ArgumentSets : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<std::int32_t, 1> sets{15}, elts{15};

  ArgumentSets() {
    const std::vector<std::string> names{"USA", "EU", "ROW", "food", "mfg", "eu", "ROW", "Mfg", "XYZ"};
    fvinc3::mmel = static_cast<std::int64_t>(names.size());
    fvinc3::stel.allocate(fvinc3::mmel);
    for (std::size_t k = 0; k < names.size(); ++k) fvinc3::stel(static_cast<std::int64_t>(k) + 1) = names[k];
    nb::numst = nb::mmnst = 5;
    nb::stnam.allocate(5);
    nb::stadd.allocate(5);
    nb::ssz.allocate(5);
    const char* snames[] = {"REG", "COM", "EUROW", "MFGONLY", "OTHER"};
    const std::int32_t add[] = {1, 4, 6, 8, 9}, size[] = {3, 2, 2, 1, 1};
    for (int s = 1; s <= 5; ++s) {
      nb::stnam(s) = snames[s - 1];
      nb::stadd(s) = add[s - 1];
      nb::ssz(s) = size[s - 1];
    }
    nb::numcs = nb::mmncs = 2;
    nb::csnind.allocate(2);
    nb::csstnp.allocate(2);
    nb::csstn.allocate(2);
    nb::csnind(1) = 2;
    nb::csstnp(1) = 1;
    nb::csnind(2) = 0;
    nb::csstnp(2) = 3;
    nb::csstn(1) = 1;
    nb::csstn(2) = 2;
    nb::numvc = nb::mmnvc = 1;
    nb::vcnind.allocate(2);
    nb::vcstnp.allocate(1);
    nb::vcstn.allocate(1);
    nb::vcnind(1) = 1;
    nb::vcstnp(1) = 1;
    nb::vcstn(1) = 2;
    for (auto* a : {&nb::rdarg, &nb::rdseteltisin, &nb::wrarg, &nb::wrseteltisin, &nb::dsarg, &nb::dsseteltisin}) {
      a->allocate(3, 7);
    }
    nb::rdcsn.allocate(3);
    nb::wrcsn.allocate(3);
    nb::dscsn.allocate(3);
  }

  std::vector<std::int32_t> first(const rt::farray<std::int32_t, 1>& a, int n) {
    return std::vector<std::int32_t>(a.data(), a.data() + n);
  }
  void statement(std::string_view actp, std::string_view csvctp, std::int32_t no) {
    fvinc5::getrwdseteltargno(actp, csvctp, no, sets, elts, errmes);
  }
};

TEST_F(ArgumentSets, SetsAndSizesOfCoefficientsAndVariables) {
  std::int32_t nind = -1;
  fvinc5::getfullargsetno("cs", 1, nind, sets, errmes);
  EXPECT_EQ(nind, 2);
  EXPECT_THAT(first(sets, 15), ElementsAre(1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  fvinc5::getsizesarray("cs", 1, elts, errmes);
  EXPECT_THAT(first(elts, 15), ElementsAre(3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1));
  // No arguments: no sets, sizes all 1.
  fvinc5::getfullargsetno("cs", 2, nind, sets, errmes);
  EXPECT_EQ(nind, 0);
  EXPECT_EQ(first(sets, 15), std::vector<std::int32_t>(15, 0));
  fvinc5::getsizesarray("cs", 2, elts, errmes);
  EXPECT_EQ(first(elts, 15), std::vector<std::int32_t>(15, 1));
  fvinc5::getfullargsetno("vc", 1, nind, sets, errmes);
  EXPECT_EQ(nind, 1);
  EXPECT_EQ(sets(1), 2);
}

TEST_F(ArgumentSets, FixedElementsAreGivenInTheDeclaredSets) {
  // Read 1 of TRADE: REG whole, COM fixed at element 1 of MFGONLY.
  nb::rdcsn(1) = 1;
  nb::rdarg(1, 1) = 1;
  nb::rdarg(1, 2) = -1;
  nb::rdseteltisin(1, 2) = 4;
  statement("rd", "cs", 1);
  EXPECT_THAT(first(sets, 7), ElementsAre(1, 2, 0, 0, 0, 0, 0));
  EXPECT_THAT(first(elts, 7), ElementsAre(0, 2, 0, 0, 0, 0, 0));

  // Read 2: REG fixed at "eu" of EUROW, found as EU whatever the case.
  nb::rdcsn(2) = 1;
  nb::rdarg(2, 1) = -1;
  nb::rdseteltisin(2, 1) = 3;
  nb::rdarg(2, 2) = 2;
  statement("rd", "cs", 2);
  EXPECT_THAT(first(sets, 2), ElementsAre(1, 2));
  EXPECT_THAT(first(elts, 2), ElementsAre(2, 0));

  // A display of variable x, stored as minus its number.
  nb::dscsn(1) = -1;
  nb::dsarg(1, 1) = -2;
  nb::dsseteltisin(1, 1) = 2;
  statement("ds", "vc", 1);
  EXPECT_THAT(first(sets, 2), ElementsAre(2, 0));
  EXPECT_THAT(first(elts, 2), ElementsAre(2, 0));
}

TEST_F(ArgumentSets, WriteInsideALoopTakesTheLoopsCurrentElement) {
  // Write 1 of TRADE: argument 1 is the index of loop record 2 over EUROW,
  // now at its element 2 (ROW, position 3 of REG); argument 2 is all of COM.
  nb::loopigarray(2).loopvalue = 2;
  nb::wrcsn(1) = 1;
  nb::wrarg(1, 1) = 2;
  nb::wrseteltisin(1, 1) = 3;
  nb::wrarg(1, 2) = 2;
  nb::wrseteltisin(1, 2) = 0;
  statement("wr", "cs", 1);
  EXPECT_THAT(first(sets, 7), ElementsAre(1, 2, 0, 0, 0, 0, 0));
  EXPECT_THAT(first(elts, 7), ElementsAre(3, 0, 0, 0, 0, 0, 0));
  // In a set that is its own declared set the pair stays as it is.
  nb::wrarg(1, 1) = -3;
  nb::wrseteltisin(1, 1) = 1;
  statement("wr", "cs", 1);
  EXPECT_THAT(first(elts, 2), ElementsAre(3, 0));
}

TEST_F(ArgumentSets, InconsistenciesStop) {
  nb::rdcsn(1) = 1;
  nb::wrcsn(1) = 1;
  const struct {
    const char* what;
    std::function<void(ArgumentSets&)> call;
    const char* routine;
    const char* message;
  } cases[] = {
      {"coefficient 0",
       [](ArgumentSets& t) {
         std::int32_t n = 0;
         fvinc5::getfullargsetno("cs", 0, n, t.sets, t.errmes);
       },
       "GetFullArgSetNo", "E-CSVCNO out of range (cs)"},
      {"coefficient past the last", [](ArgumentSets& t) { fvinc5::getsizesarray("cs", 3, t.sets, t.errmes); },
       "GetSizesArray", "E-CSVCNO out of range (cs)"},
      {"variable past the last", [](ArgumentSets& t) { fvinc5::getsizesarray("vc", 2, t.sets, t.errmes); },
       "GetSizesArray", "E-CSVCNO out of range (vc)"},
      {"unknown kind", [](ArgumentSets& t) { fvinc5::getsizesarray("CS", 1, t.sets, t.errmes); }, "GetSizesArray",
       "E-Unexpected CSVCTP: CS"},
      {"unknown statement kind", [](ArgumentSets& t) { t.statement("tr", "cs", 1); }, "GetRWDSetEltArgNo",
       "E-Unexpected ACTP: tr"},
      {"read argument 0", [](ArgumentSets& t) { t.statement("rd", "cs", 1); }, "GetRWDSetEltArgNo",
       "E-Expect ArgEltNo positive here rd"},
      {"write argument 0", [](ArgumentSets& t) { t.statement("wr", "cs", 1); }, "ArgEltNo(1)=0",
       "E-Expect ArgEltNo positive here wr"},
      {"negative set of a write",
       [](ArgumentSets& t) {
         nb::wrarg(1, 1) = 1;
         nb::wrseteltisin(1, 1) = -1;
         t.statement("wr", "cs", 1);
       },
       "GetRWDSetEltArgNo", "E-Expect wrSetEltIsIn to be non-negative"},
      {"element not in the declared set",
       [](ArgumentSets& t) {
         nb::rdarg(1, 1) = -1;
         nb::rdseteltisin(1, 1) = 5;
         nb::rdarg(1, 2) = 2;
         t.statement("rd", "cs", 1);
       },
       "GetRWDSetEltArgNo", "E-Element XYZ not found in REG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.call(*this); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(c.routine));
    EXPECT_THAT(run.out(), HasSubstr(std::string("(") + c.message + ")"));
  }
}

}  // namespace
