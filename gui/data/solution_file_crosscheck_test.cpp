// A whole Solution file written by the solver's writers in the main
// program's order, read back by the orchestrator's Solution-file reader:
// sets with their elements and subsets, variable sizes and the closure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/data/solfile.h"
#include "gui/data/solinfo.h"
#include "solver/model/fvinc3.h"
#include "solver/model/nbngcom1.h"
#include "solver/output/solution_file_fixture.h"

namespace {

using solution_file_testing::SolutionCatalogue;

TEST_F(SolutionCatalogue, ReadBackByTheOrchestrator) {
  // A run with post-simulation work: the post-simulation set PSIM gets its
  // elements before the sets are written in the third pass.
  set_up_run();
  set_up_solutions(0);
  ngssim("notstss", false, "n", false, e);
  solutions("n");
  nbngcom1::ssz(4) = 2;
  fvinc3::stel(6) = "c2", fvinc3::stel(7) = "c3";
  ngssim("juststss", false, "n", false, e);
  close_file();

  const std::string file = run.path("run.sl4");
  EXPECT_TRUE(solfile::IsFileAHeaderArrayFile(file));
  solinfo::TSolInfoRec r;
  // The variables as the model information gives them.
  const std::vector<std::pair<const char*, char>> vars = {
      {"p_x", 'c'}, {"q_y", 'b'}, {"f_t", 'c'}, {"z_o", 'o'}, {"s_s", 's'}};
  r.SVarData.assign(vars.size() + 1, solinfo::TVarRec{});
  r.NKesVar = r.NKesVarAlloc1 = static_cast<std::int32_t>(vars.size());
  for (std::size_t i = 0; i < vars.size(); ++i) {
    r.SVarData[i + 1].SVarName = vars[i].first;
    r.SVarData[i + 1].VCSTAT = vars[i].second;
  }
  std::string emes;
  ASSERT_TRUE(solfile::GetSetDataVarSizesAndClosureInfoFromHAFile(file, true, r, emes)) << emes;
  // Sets: names, labels, sizes and elements (TIME's made from its name),
  // the post-simulation set with the elements it was given, the subsets.
  ASSERT_EQ(r.NKesSet, 5);
  const std::vector<std::vector<std::string>> elements = {
      {"c1", "c2", "c3"}, {"r1", "r2"}, {"TIME1", "TIME2", "TIME3", "TIME4"}, {"c2", "c3"}, {"c1", "c3"}};
  const std::vector<std::string> names = {"COM", "REG", "TIME", "PSIM", "SUB"};
  for (std::int32_t s = 1; s <= 5; ++s) {
    SCOPED_TRACE(s);
    const auto& set = r.SetData[static_cast<std::size_t>(s)];
    EXPECT_EQ(set.SetName, names[static_cast<std::size_t>(s - 1)]);
    const auto& want = elements[static_cast<std::size_t>(s - 1)];
    ASSERT_EQ(set.SetLen, static_cast<std::int32_t>(want.size()));
    for (std::int32_t k = 1; k <= set.SetLen; ++k) EXPECT_EQ(set.SetElms[k], want[static_cast<std::size_t>(k - 1)]);
  }
  EXPECT_EQ(r.SetData[1].SetDesc, "Commodities");
  EXPECT_TRUE(r.IsSubSet[5][1]);
  EXPECT_TRUE(r.IsSubSet[4][1]);
  EXPECT_FALSE(r.IsSubSet[1][5]);
  EXPECT_FALSE(r.IsSubSet[2][1]);

  // Sizes and closure of the condensed and backsolved variables: p_x has
  // components 2 and 5 exogenous, f_t is exogenous, q_y endogenous; the
  // others are not on the file.
  const auto& px = r.SVarData[1];
  EXPECT_EQ(px.VarLen, 6);
  EXPECT_EQ(px.ExoStat, 'x');
  EXPECT_EQ(px.NExog, 2);
  ASSERT_EQ(px.ExogElm.size(), 7U);
  EXPECT_EQ(std::vector<bool>(px.ExogElm.begin() + 1, px.ExogElm.end()),
            (std::vector<bool>{false, true, false, false, true, false}));
  EXPECT_EQ(r.SVarData[2].VarLen, 4);
  EXPECT_EQ(r.SVarData[2].ExoStat, 'N');
  EXPECT_EQ(r.SVarData[3].VarLen, 1);
  EXPECT_EQ(r.SVarData[3].ExoStat, 'X');
  EXPECT_EQ(r.SVarData[3].NExog, 1);
  EXPECT_EQ(r.SVarData[4].ExoStat, 'o');
  EXPECT_EQ(r.SVarData[5].ExoStat, 's');
}

}  // namespace
