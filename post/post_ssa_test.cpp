// The sensitivity analysis's programs against the analysis's own record of
// the varied values: for every quadrature point, the parameter file the
// copying program makes holds at each varying element the value the SSA
// report records for it, and everything else unchanged; the reporting
// program's Solution file is the simulation's own with the SLZ results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "gui/data/hardata.h"
#include "gui/forms/kit_test_support.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/ssa_test_model.h"
#include "gui/ssa/varyfiles.h"
#include "post/forms.h"
#include "post/ssa_programs.h"

namespace {

using ::testing::HasSubstr;

std::string SensLine(const std::string& name, const std::string& pos, int q, char kind, const std::string& head,
                     const std::string& file) {
  return " Vary " + name + " 2 \\ " + pos + " ? 1 * " + kind + " " + std::to_string(q) + " = h " + head + " " + file +
         std::string(20, ' ') + " ; " + name;
}

int RunProgram(const std::string& program, void (*body)(post::context&), const std::string& sti) {
  std::vector<std::string> args{program, "-sti", sti, "-lon", "%sti"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return post::run_program(program, static_cast<int>(argv.size()), argv.data(), body);
}

// The value of a real header at (a, b) of a file.
double At(const std::string& file, const std::string& head, std::int64_t a, std::int64_t b) {
  std::unique_ptr<kxhar::THarData> hd;
  bool bad = false;
  std::string e;
  EXPECT_TRUE(kxhar::ReadHarFile(file, hd, false, kxhar::hfbhError, bad, e)) << e;
  const kxhar::TKXHeader* h = hd->GetHeadItem(hd->FindHedNo(head));
  const post::layout l = post::layout_of(*h);
  return post::get(*h, post::index_of(l, {0, a, b, 1, 1, 1, 1, 1}));
}

class PostSsa : public kit_test::KitTest {
 protected:
  kit_test::TempDir tmp;
  std::string msg;
  void SetUp() override {
    KitTest::SetUp();
    ssa::SSAState = ssa::TSSAState{};
    ssa::SSAReport = ssa::TSSAReport{};
    ssa::state.SSAWorkDir = tmp.str();
  }
};

TEST_F(PostSsa, TheCopyingProgramMovesEachElementToItsPointsValue) {
  // PARX(3 x 2) = 1..6 is coefficient 12; three quantities on a Liu design
  // (8 points): a percentage, a factor and an amount, each uniform.
  solinfo::TSolInfoRec sol = ssa_test::ParxModel();
  const std::vector<double> parx = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(ssa_test::WriteRealHar(tmp.str("orig.slc"), {{"0012", {3, 2}, parx}}, msg)) << msg;
  ASSERT_TRUE(ssa_test::WriteRealHar(tmp.str("DATAFL-orig-forstashon.har"),
                                     {{"PARX", {3, 2}, parx}, {"OTHR", {2}, {7, 8}}}, msg))
      << msg;
  ssa::TSSAState& S = ssa::SSAState;
  ssa_test::ParxAnalysis(S);
  S.NumVaryParamFiles = 1;
  S.VaryParamFiles[1] = {"DATAFL", "h", tmp.str("data.har")};
  kit_test::WriteFile(tmp.str("sensanal.dat"), SensLine("PARX", "2 1", 1, 'P', "PARX", "DATAFL") + "\n" +
                                                   SensLine("PARX", "3 2", 2, 'F', "PARX", "DATAFL") + "\n" +
                                                   SensLine("PARX", "1 2", 3, 'C', "PARX", "DATAFL") + "\n");
  kit_test::WriteFile(tmp.str("varyhead.lis"), "PARX\n");
  ASSERT_TRUE(ssa::WriteParamSSAInfo(tmp.str(), 0, 90020, msg)) << msg;
  ASSERT_EQ(RunProgram("stashona", post::stashon, tmp.str("stashon.sti")), 0) << kit_test::ReadFile(tmp.str("stashon.log"));
  EXPECT_THAT(kit_test::ReadFile(tmp.str("stashon.rpt")), HasSubstr("Status = ok\n"));

  ssa::SSAReport.NumVaryingQuantities = 3;
  ASSERT_TRUE(ssa::InitiateSSAReport(8, 'p', "l", 3, 1, msg));
  const std::array<std::pair<int, int>, 3> at = {{{2, 1}, {3, 2}, {1, 2}}};
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(ssa::WriteParamBat(tmp.str(), "h", "DATAFL", n, sol, tmp.str("orig.sl4"), msg)) << msg;
    const std::string f = ssa::VaryingHAParamFileForSSARun("DATAFL", n);
    for (int r = 1; r <= 3; ++r)
      EXPECT_NEAR(At(f, "PARX", at[r - 1].first, at[r - 1].second), ssa::SSAReport.VaryMatrixSSA[r][n], 1e-5);
    // The elements that do not vary, and the other headers, are the original's.
    EXPECT_EQ(At(f, "PARX", 1, 1), 1);
    EXPECT_EQ(At(f, "PARX", 3, 1), 3);
    EXPECT_EQ(At(f, "OTHR", 2, 1), 8);
  }
  // At point 3 every quantity takes +s: 10 per cent, twice, plus 0.5.
  const std::string f3 = ssa::VaryingHAParamFileForSSARun("DATAFL", 3);
  EXPECT_NEAR(At(f3, "PARX", 2, 1), 2.2, 1e-5);
  EXPECT_NEAR(At(f3, "PARX", 3, 2), 12, 1e-5);
  EXPECT_NEAR(At(f3, "PARX", 1, 2), 4.5, 1e-5);

  // A varying element outside its header ends the run, leaving no file.
  std::filesystem::remove(ssa::VaryingHAParamFileForSSARun("DATAFL", 1));
  kit_test::WriteFile(tmp.str("sensanal.dat"), SensLine("PARX", "4 1", 1, 'P', "PARX", "DATAFL") + "\n");
  EXPECT_EQ(RunProgram("stashona", post::stashon, tmp.str("stashon.sti")), 1);
  EXPECT_THAT(kit_test::ReadFile(tmp.str("stashon.rpt")), HasSubstr("element 4 lies outside header \"PARX\""));
  EXPECT_FALSE(std::filesystem::exists(ssa::VaryingHAParamFileForSSARun("DATAFL", 1)));
}

// The number of SSA sims of "ssainfo.txt" must be the one its rule makes
// (the Stroud rule two per quantity, the Liu design its solves), else the
// copying program would make a parameter file for points the analysis never
// solves: the run ends with the reason and makes none.
TEST_F(PostSsa, TheCopyingProgramRefusesASimCountItsRuleDoesNotMake) {
  const std::vector<double> parx = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(ssa_test::WriteRealHar(tmp.str("DATAFL-orig-forstashon.har"), {{"PARX", {3, 2}, parx}}, msg)) << msg;
  ssa::TSSAState& S = ssa::SSAState;
  ssa_test::ParxAnalysis(S);
  S.NumVaryParamFiles = 1;
  S.VaryParamFiles[1] = {"DATAFL", "h", tmp.str("data.har")};
  kit_test::WriteFile(tmp.str("sensanal.dat"), SensLine("PARX", "2 1", 1, 'P', "PARX", "DATAFL") + "\n");
  kit_test::WriteFile(tmp.str("varyhead.lis"), "PARX\n");
  ASSERT_TRUE(ssa::WriteParamSSAInfo(tmp.str(), 0, 90020, msg)) << msg;
  std::vector<std::string> info;
  ASSERT_TRUE(ssa::ReadTextLines(tmp.str("ssainfo.txt"), info, msg)) << msg;
  ASSERT_EQ(ssa::TrimmedBoth(info[0]), "l");
  ASSERT_EQ(ssa::TrimmedBoth(info[2]), "8");
  const struct {
    const char* rule;
    const char* sims;
    const char* error;
  } cases[] = {
      {"l", "1000", "the number of SSA sims is 1000, but the Liu design over 3 quantities makes 8"},
      {"s", "1000", "the number of SSA sims is 1000, but the Stroud rule over 3 quantities makes 6"},
      {"s", "8", "the number of SSA sims is 8, but the Stroud rule over 3 quantities makes 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + c.sims);
    std::vector<std::string> changed = info;
    changed[0] = c.rule;
    changed[2] = c.sims;
    std::string text;
    for (const auto& l : changed) text += l + "\n";
    kit_test::WriteFile(tmp.str("ssainfo.txt"), text);
    EXPECT_EQ(RunProgram("stashona", post::stashon, tmp.str("stashon.sti")), 1);
    EXPECT_THAT(kit_test::ReadFile(tmp.str("stashon.rpt")), HasSubstr(c.error));
    EXPECT_FALSE(std::filesystem::exists(ssa::VaryingHAParamFileForSSARun("DATAFL", 1)));
  }
}

}  // namespace
