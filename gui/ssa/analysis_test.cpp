// A whole analysis after its runs: the varying parameter files made by the
// copying program, the SSA sims' solutions as the run engine leaves them,
// and the conclusion with its reporting program, in batch mode.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "gui/main/app_test_support.h"
#include "gui/sim/simnames.h"
#include "platform/rtl/sysutils.h"
#include "gui/ssa/harvec.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/setup.h"
#include "gui/ssa/ssa_test_model.h"
#include "gui/ssa/ssarun.h"
#include "gui/ssa/varyfiles.h"

namespace {

namespace fs = std::filesystem;
using ssa::THarOut;

// These helpers fill THarOut by position, so they depend on the order of its members. The values
// go into the slot for their type and the other slots stay empty.
THarOut IntsH(const std::string& n, std::vector<std::int32_t> v) { return {n, n, true, {}, v, 0, {}, 0}; }
THarOut RealsH(const std::string& n, std::vector<double> v, std::int64_t rows = 0) {
  return {n, n, false, v, {}, rows, {}, 0};
}
THarOut StrsH(const std::string& n, std::vector<std::string> v) { return {n, n, false, {}, {}, 0, v, 12}; }

// Two variables: v1 (percentage change, one component, kept) and v2
// (ordinary change, two components: the second kept, the first shocked by 5).
std::vector<THarOut> TwoComponentSolution(double v1, double v2) {
  // In VNCP, ORND and SHCK the first number belongs to v1 and the second to v2. CUMS holds the two
  // kept components, not all three; the shock of 5 sits in SHOC, as it belongs to the component
  // that CUMS leaves out.
  return {IntsH("VNCP", {1, 2}), IntsH("ORND", {1, 1}), IntsH("ORNL", {2}), RealsH("CUMS", {v1, v2}, 1),
          IntsH("SHCK", {0, 1}), IntsH("SHCL", {1}),    RealsH("SHOC", {5}), StrsH("VCNA", {"v1", "v2"}),
          {"VCTP", "VCTP", false, {}, {}, 0, {"p", "c"}, 1}};
}

// Prepares a three-period simulation in batch mode on the shared state objects. The expected file
// names are built from its settings: sim 3 is "pol", period 2 is "y2022", the separator is "-" and
// the SSA name is "ab", hence "pol-y2022-ymn-ab.sl4".
class SsaAnalysis : public app_test::AppTest {
 protected:
  std::string msg;
  void SetUp() override {
    AppTest::SetUp();
    // One program is copied under both names, so that either can be started from the program
    // folder.
    for (const char* p : {"stashona", "ripsel2a"}) fs::copy_file(KX_SSA_STANDIN, path("prog/") + p);
    simdet::model.ModelFileName = path("prog/model");
    simdet::TSimRecord& r = R();
    r.NumYear = 3;
    r.SimName[1] = "bas";
    r.SimName[2] = "rer";
    r.SimName[3] = "pol";
    r.DravolinFileNames.SeparatorString = "-";
    for (int p = 1; p <= 3; ++p) r.StringDescForPeriod[p] = "y" + std::to_string(2020 + p);
    r.CMFbits[1][4] = "";  // the first policy shocks are in period 2
    r.CMFbits[2][4] = "a.sho";
    r.CMFbits[3][4] = "b.sho";
    // With the base not rerun, sims 1 and 3 are the ones given results, which the loop over t in
    // {1, 3} follows.
    dravol::state.DoNotRerunBaseWithPolClosures = true;
    dravol::state.SSAName = "ab";
    dravol::state.SSABatchRequested = true;
    // Both objects outlive a test, so they are replaced whole before the fields are filled.
    ssa::SSAState = ssa::TSSAState{};
    ssa::SSAReport = ssa::TSSAReport{};
    ssa::SSAState.SSAType = 'p';
    // Varied files go to the temporary folder and results to the simulation's folder, so the
    // checks look under both temp/ and work/.
    ssa::state.SSAWorkDir = dravol::state.TempFolder;
    ssa::SSAState.SSASimDir = ssa::SSAState.SSADetailsDir = r.SimDir;
    ssa::SSAState.SSAProgDir = dravol::state.ProgramFolder;
    ssa::SSAState.SSAOrigSolFile = path("work/orig.sl4");
  }
};

TEST_F(SsaAnalysis, MeansAndDeviationsInClosedForm) {
  ssa::TSSAState& S = ssa::SSAState;
  // One parameter PAR over a set of three, read from header "PAR" of PARAMS,
  // varied together by 10 percent: one quantity, Stroud's two points -s, +s.
  solinfo::TSolInfoRec sol;
  // Sets, coefficients and parameters count from 1: element 0 is an empty filler, so a count of 1
  // goes with a vector of two elements.
  sol.NKesSet = 1;
  sol.SetData = {setrec::TSetRec{}, ssa_test::MakeSet("S3", {"a", "b", "c"})};
  sol.NKesCoeff = 1;
  sol.SCoeffData.assign(2, solinfo::TCoeffRec{});
  sol.SCoeffData[1].CoeffName = "PAR";
  sol.SCoeffData[1].NCoeffSet = 1;
  sol.SCoeffData[1].CoeffSets[1] = 1;
  S.SSASolInfo = sol;
  S.SSAParInfo.SParData = {ssa::TParRec{}, ssa_test::Par("PAR", {1}, "h", "PAR", "PARAMS")};
  S.SSAParInfo.NKesPar = 1;
  // The values 1, 2, 3 are written twice: into the input file that gets varied, and under header
  // "0001" in a file beside the original solution.
  ASSERT_TRUE(ssa_test::WriteRealHar(path("work/params.har"), {{"PAR", {3}, {1, 2, 3}}}, msg)) << msg;
  ASSERT_TRUE(ssa_test::WriteRealHar(path("work/orig.slc"), {{"0001", {3}, {1, 2, 3}}}, msg)) << msg;
  ssa::TSensModel M;
  ssa::BuildSensModel(sol, S.SSAParInfo, M);
  const std::vector<std::string> details = {"PAR = 10;PT UD"};
  ASSERT_TRUE(ssa::ProcessShockMemoLines(M, details, "memo", 0, ""));
  ASSERT_TRUE(ssa::WriteTextLines(path("temp/ssashkv.lis"), details, msg));
  S.SSAQuadType = "s";
  // Two sims for each dimension. The three components vary together as one quantity, so the total
  // is 2 * 1 = 2.
  S.NumSSASims = 2 * S.DimSensAnal;
  ASSERT_EQ(S.NumSSASims, 2);
  // Set by VaryingParamFiles and handed on to the report, so the two calls must stay in this
  // order.
  std::int32_t n = 0;
  ASSERT_TRUE(ssa::VaryingParamFiles(ssa::state.SSAWorkDir, n, msg)) << msg;
  ASSERT_TRUE(ssa::InitiateSSAReport(S.NumSSASims, 'p', "s", S.DimSensAnal, n, msg));
  dravol::state.FirstYearInputFilesListBox =
      simdet::ParseFirstPeriodFileTexts({"file PARAMS = " + path("work/params.har") + " ;"});
  ASSERT_TRUE(ssa::VaryingParamFilesOrigNames(msg)) << msg;
  ASSERT_TRUE(ssa::InitiateSSAVarParamDetails(ssa::state.SSAWorkDir, msg)) << msg;
  EXPECT_EQ(ssa::VaryingParamFileForSSARunOf("PARAMS", 2), path("temp/PARAMS-forssa-2.har"));

  // The copying program makes one file per SSA sim; the report gets the
  // values; kept copies go to the simulation's folder under the SSA name.
  S.SSAKeepVaryFiles = true;
  S.SSAKeepVaryDir = path("work/kept");
  ASSERT_TRUE(ssa::CreateAllVaryingParamFiles(msg)) << msg;
  std::vector<double> v;
  std::vector<std::int64_t> dims;
  ASSERT_TRUE(ssa::ReadRealHeader(path("temp/PARAMS-forssa-2.har"), "PAR", v, dims, msg)) << msg;
  // The copying program used here adds the sim number to each value, so sim 2 turns 1, 2, 3 into
  // 3, 4, 5. The files thus show which sim they belong to, while the real variation is checked in
  // the report below.
  EXPECT_EQ(v, (std::vector<double>{3, 4, 5}));
  for (int k = 1; k <= 2; ++k) {
    ASSERT_TRUE(ssa::ReadRealHeader(path("work/kept/PARAMS-" + std::to_string(k) + "-ab.har"), "PAR", v, dims, msg))
        << msg;
    EXPECT_EQ(v, (std::vector<double>{1.0 + k, 2.0 + k, 3.0 + k}));
  }
  S.SSAKeepVaryFiles = false;
  // About 5.7735. Row 3 of VaryMatrix holds the percentage change of the third value, -s in sim 1;
  // the same row of VaryMatrixSSA holds the value itself, 3 * 1.057735 = 3.173205 in sim 2.
  const double s = 10 / std::sqrt(3.0);
  EXPECT_NEAR(ssa::SSAReport.VaryMatrix[3][1], -s, 1e-12);
  EXPECT_NEAR(ssa::SSAReport.VaryMatrixSSA[3][2], 3 * (1 + s / 100), 1e-12);

  // The runs: Base results 0; Policy's v1 grows 10 (SSA sim 1) or 20 (SSA
  // sim 2) percent a period, its v2 is the sim number.
  ssa::state.NumResults = 3;
  for (int t : {1, 3})
    for (int p = 1; p <= 3; ++p) {
      // The original solutions are zero for Policy too, so non-zero means can come just from the
      // SSA sims' files.
      ASSERT_TRUE(ssa::WriteHarHeaders(simdet::GetSolutionFileName(R(), p, t, true), TwoComponentSolution(0, 0), msg))
          << msg;
      for (int k = 1; k <= 2; ++k)
        ASSERT_TRUE(ssa::WriteHarHeaders(ssa::OutputSolutionFileNameForSSARun(t, p, k),
                                         t == 1 ? TwoComponentSolution(0, 0) : TwoComponentSolution(10.0 * k, k), msg))
            << msg;
    }
  ASSERT_TRUE(ssa::WriteTempDirSSASEQFiles(1, msg)) << msg;
  ASSERT_TRUE(ssa::ConcludeSSA(msg)) << msg;
  // The false marks a normal end; refused options, tested further down, close with true.
  EXPECT_EQ(dravol::Recorder().Calls.back(), "CloseInBatchMode(false,)");
  const std::string sd = path("work/");
  // In one period the sims give v1 = 10 and 20, v2 = 1 and 2: means 15 and 1.5, deviations 5 and
  // 0.5, with the squares divided by the number of sims and not by one less. The cumulative files
  // cover periods 2 and 3, since the shocks start in period 2. There v2 adds up to 2 and 4 (mean
  // 3, deviation 1), and v1 compounds to 21 and 44 (deviation 11.5).
  struct Case {
    std::string file;
    std::vector<double> cums, shoc;
  } cases[] = {
      {"pol-y2022-ymn-ab.sl4", {15, 1.5}, {5}},
      {"pol-y2022-ysd-ab.sl4", {5, 0.5}, {}},
      {"pol-y2023-dmn-ab.sl4", {32.5, 3}, {}},  // (21 + 44) / 2: ten and twenty percent compounded
      {"pol-y2023-dsd-ab.sl4", {11.5, 1}, {}},
      {"bas-y2023-ymn-ab.sl4", {0, 0}, {5}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ssa::ReadRealHeader(sd + c.file, "CUMS", v, dims, msg)) << c.file << msg;
    ASSERT_EQ(v.size(), c.cums.size()) << c.file;
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.cums[i], 1e-5) << c.file;
    std::vector<double> shoc;
    // The return value is ignored because some cases expect no shocks; `shoc` is declared inside
    // the loop, so values of an earlier case cannot carry over.
    ssa::ReadRealHeader(sd + c.file, "SHOC", shoc, dims, msg);
    EXPECT_EQ(shoc, c.shoc) << c.file;
  }
  for (const char* f : {"LastSSA-Report.csv", "bas-pol-cd-ab.seq", "bas-pol-yy-ab.seq", "bas-yy-ab.seq", "bas-pol-ab.srp"})
    EXPECT_TRUE(fs::exists(sd + f)) << f;
  std::vector<std::string> seq;
  ASSERT_TRUE(ssa::ReadTextLines(sd + "bas-pol-yy-ab.seq", seq, msg));
  // Six names follow the first line: original solution, mean and deviation for period 2, then the
  // same for period 3. Period 1 is absent, as it comes before the first shocks.
  EXPECT_EQ(seq, (std::vector<std::string>{"6 0", rtl::ExtractFileName(rtl::ChangeFileExt(simdet::GetSolutionFileName(R(), 2, 3, true), "")),
                                           "pol-y2022-ymn-ab", "pol-y2022-ysd-ab",
                                           rtl::ExtractFileName(rtl::ChangeFileExt(simdet::GetSolutionFileName(R(), 3, 3, true), "")),
                                           "pol-y2023-ymn-ab", "pol-y2023-ysd-ab"}));

  // Outside a batch run the conclusion asks which results to look at.
  dravol::state.SSABatchRequested = false;
  // The report is started afresh for the same two sims before the analysis is concluded a second
  // time.
  ASSERT_TRUE(ssa::InitiateSSAReport(S.NumSSASims, 'p', "s", S.DimSensAnal, n, msg));
  std::vector<std::string> buttons;
  std::string labels;
  wnd::DialogAnswer none;
  // Gathers the captions while the box is up. Labels are joined with "|", so a search for "|text|"
  // matches a whole caption and not a piece of a longer one.
  none.Inspect = [&](wnd::TForm& f) {
    for (wnd::TControl* c : f.AllControls()) {
      if (auto* b = dynamic_cast<wnd::TButton*>(c)) buttons.push_back(b->Caption());
      if (auto* l = dynamic_cast<wnd::TLabel*>(c)) labels += l->Caption() + "|";
    }
  };
  // Escape, pressed on the box as drawn, does what None does.
  int escapeGave = 0;
  wnd::DialogAnswer escape;
  escape.Inspect = [&](wnd::TForm& f) {
    none.Inspect(f);
    f.Show();
    wnd::TypeKey(f, 27, 27);
    // Copied out here for the check that follows the call.
    escapeGave = f.ModalResult;
  };
  seam->Answer(escape);
  ASSERT_TRUE(ssa::ConcludeSSA(msg)) << msg;
  ASSERT_EQ(seam->Shown().size(), 1u) << seam->Shown().back().Text;
  EXPECT_EQ(escapeGave, 4);
  EXPECT_EQ(seam->Shown().back().Caption, "Which SSA results to look at now");
  EXPECT_NE(labels.find("All 2 SSA sims have been completed.\r\nWhich SSA results do you want to look at now?|"),
            std::string::npos)
      << labels;
  EXPECT_NE(labels.find("|Year-on-year Base results across all periods|"), std::string::npos) << labels;
  EXPECT_EQ(buttons, (std::vector<std::string>{"Cum diff", "YY Policy", "YY Base", "None", "Help"}));
}

TEST_F(SsaAnalysis, BatchOptionRefusesUnsafeNames) {
  // The rows are a name of six letters, a name with path characters, an ordinary name with another
  // last letter in the option, and an empty name.
  struct Case {
    std::string option, name;
  } cases[] = {{"-dossa-par-s", "abcdef"}, {"-dossa-par-s", "../"}, {"-dossa-par-x", "ab"}, {"-dossa-par-l", ""}};
  for (const Case& c : cases) {
    // Emptied so that back() belongs to this case. The ASSERT below guards back(), which is
    // undefined on an empty container.
    dravol::Recorder().Calls.clear();
    EXPECT_FALSE(ssa::RunBatchSSA(c.option, "f.ssd", c.name)) << c.name;
    ASSERT_FALSE(dravol::Recorder().Calls.empty());
    // rfind from position 0 tests for a prefix, which leaves the message after the comma open.
    EXPECT_EQ(dravol::Recorder().Calls.back().rfind("CloseInBatchMode(true,", 0), 0u) << c.name;
  }
  // The last recorded call comes from the empty name, so this ties the wording to that case.
  EXPECT_NE(dravol::Recorder().Calls.back().find("SSA Name can only hold letters, digits, \"_\" and \"-\"."),
            std::string::npos);
}


TEST_F(SsaAnalysis, SetUpOfACommandLineAnalysis) {
  ssa::TSSAState& S = ssa::SSAState;
  // PAR over S3, read whole from header "PAR" of PARAMS, per the model
  // information file; no sensitivity information file.
  const std::string pad12 = std::string("PAR") + std::string(9, ' ');
  // The spacing is part of the data: PAR is padded to 12 characters and PARAMS to 20.
  app_test::WriteFile(path("work/m.min"),
                      "#COEFFICIENTS\n1\n     1" + pad12 + " 1 r y r Parameter\n1\n#READS\n1\n" +
                          std::string(12, ' ') + pad12 + std::string(8, ' ') + "PARAMS" + std::string(14, ' ') +
                          " PAR  a h 0\n");
  S.SSAMinFile = path("work/m.min");
  S.SSANeedMinFile = true;
  // Named but not created, so the set-up has to succeed without it.
  S.SSAInfoFile = path("work/m.sin");
  S.SSASolInfo.NKesSet = 1;
  S.SSASolInfo.SetData = {setrec::TSetRec{}, ssa_test::MakeSet("S3", {"a", "b", "c"})};
  dravol::state.SSABatchDetailsFile = path("work/f.ssd");
  dravol::state.SSABatchQuadrature = "l";
  app_test::WriteFile(path("work/f.ssd"), "! one quantity\nPAR = 10;PT UD\n");
  bool go = false;
  ASSERT_TRUE(ssa::InitSSACommon2(go, msg)) << msg;
  EXPECT_TRUE(go);
  EXPECT_EQ(S.DimSensAnal, 1);
  // Quadrature "l" takes 4 sims for one dimension, where "s" in the test above takes 2.
  EXPECT_EQ(S.NumSSASims, 4);
  EXPECT_EQ(S.NumVaryParamFiles, 1);
  // One letter for each of the four sims, none of them done yet; SSAAllDoneFlags has the same
  // length.
  EXPECT_EQ(ssa::state.SSADoneFlags, "nnnn");
  EXPECT_EQ(ssa::state.SSAAllDoneFlags, "yyyy");
  // Counts the three values of PAR, whereas DimSensAnal counts the single quantity they vary as.
  EXPECT_EQ(ssa::SSAReport.NumVaryingQuantities, 3);
  // The saved details keep the "!" line, and line ends read as LF are written as CRLF.
  EXPECT_EQ(app_test::ReadFile(path("work/LastSSA-Details.ssd")), "! one quantity\r\nPAR = 10;PT UD\r\n");
  EXPECT_EQ(app_test::ReadFile(path("temp/varyheadall.lis")), "PAR  PARAMS              \r\n");
  // A refused line ends the set-up with the file named; no quadrature ends it quietly.
  app_test::WriteFile(path("work/f.ssd"), "PAR = 0;PT UD\n");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(ssa::InitSSACommon2(go, msg));
  EXPECT_EQ(msg, "Problems with the lines of the SSA Details file " + path("work/f.ssd"));
  // A valid line is put back, so the outcome below is due to quadrature "n" alone.
  app_test::WriteFile(path("work/f.ssd"), "PAR = 10;PT UD\n");
  dravol::state.SSABatchQuadrature = "n";
  seam->Answer(wnd::mrOk);
  // True with `go` false sets a declined analysis apart from a failed one, so a caller has to look
  // at both.
  ASSERT_TRUE(ssa::InitSSACommon2(go, msg)) << msg;
  EXPECT_FALSE(go);
  EXPECT_EQ(seam->Shown().back().Text, "Not doing SSA");
}

}  // namespace
