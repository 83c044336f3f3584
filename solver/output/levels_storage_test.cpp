// The cumulative solution copied into a generated program's own storage of
// the variables, for the post-simulation statements.
#include <gtest/gtest.h>

#include <vector>

#include "solver/model/ngbas1.h"
#include "solver/output/levels_values.h"
#include "solver/output/value_test_model.h"

namespace {

class LevelsStorage : public value_test_model::model {};

TEST_F(LevelsStorage, CondensedVariableReceivesItsResultsOmittedOneIsPassedOver) {
  nbngcom1::vcwkst(1) = 1;
  nbngcom1::vcwkst(2) = 3;
  ngbas1::isngprog = true;
  rt::farray<float, 1> endsol(3), simres(1);
  endsol(1) = 5.5F;
  endsol(2) = -6.5F;
  endsol(3) = 99.0F;
  ngetsp(2, 2, nbngcom1::vcstat, nbngcom1::vcwkst, 3, endsol, 1, simres, errmes.ref());
  ngbas1::isngprog = false;
  const auto& x = storage.variable_values(1, errmes.ref());
  EXPECT_EQ(std::vector<float>(x.r.begin(), x.r.begin() + 2), (std::vector<float>{5.5F, -6.5F}));
}

}  // namespace

namespace {

TEST_F(LevelsStorage, OriginalValuesFromALiteralAndFromTheLevelsCoefficient) {
  // z becomes a backsolved variable over COM and REG whose levels are the
  // coefficient V; x keeps a literal levels value.
  nbngcom1::vcstn.allocate(3);
  nbngcom1::vcstn(1) = 2, nbngcom1::vcstn(2) = 1, nbngcom1::vcstn(3) = 2;
  nbngcom1::vcnind(2) = 2, nbngcom1::vcstnp(2) = 2, nbngcom1::vcstat(2) = 'b';
  nbngcom1::ncp(1) = 2, nbngcom1::ncp(2) = 6;
  nbngcom1::vclev(1) = -1, nbngcom1::vclevc(1) = "3";
  nbngcom1::vclev(2) = 1;
  rt::farray<float, 1> prelev(8);
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngorlv(8, prelev, errmes.ref()); }), -1) << run.out();
  std::vector<float> got;
  for (std::int32_t k = 1; k <= 8; ++k) got.push_back(prelev(k));
  EXPECT_EQ(got, (std::vector<float>{3, 3, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
