/*
 * Runs the file handling of a sensitivity analysis inside a temporary work folder: lines in the
 * "sensanal.dat" form go in, and the list files, instruction files and recorded report values that
 * come out are compared with fixed expectations. The fixture resets the global analysis and report
 * records first, because the tested functions read and fill those globals and one test's values
 * would otherwise reach the next. The report tests follow an order: the analysis state,
 * "sensanal.dat", "varyhead.lis" and the original SLC file are prepared, InitiateSSAReport is
 * called, and WriteParamBat then fills the report column of one simulation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gui/forms/kit_test_support.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/ssa_test_model.h"
#include "gui/ssa/varyfiles.h"

namespace {

class SsaVaryFiles : public kit_test::KitTest {
 protected:
  kit_test::TempDir tmp;
  std::string msg;
  void SetUp() override {
    KitTest::SetUp();
    ssa::SSAState = ssa::TSSAState{};
    ssa::SSAReport = ssa::TSSAReport{};
    // VaryingParamFileForSSARunOf takes no folder argument and builds its path from this global,
    // so it has to name the folder the test looks in.
    ssa::state.SSAWorkDir = tmp.str();
  }
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> l;
    ssa::ReadTextLines(tmp.str(name), l, msg);
    return l;
  }
};

// Builds one input line: pos holds the element positions, such as "3 7", and q the quantity
// number. The header is passed apart from the name because the text file case uses "0002" where
// the others repeat the parameter name. The 20 blanks after the file name fill out a fixed field
// of 20 characters: "DATAFL" is read back with 14 blanks behind it.
std::string SensLine(const std::string& name, const std::string& pos, int q, char kind, const std::string& head,
                     const std::string& file, char fmt = 'h') {
  return " Vary " + name + " 2 \\ " + pos + " ? 1 * " + kind + " " + std::to_string(q) + " = " + fmt + " " + head +
         " " + file + std::string(20, ' ') + " ; " + name;
}

TEST_F(SsaVaryFiles, InstructionFilesForTheCopyingProgram) {
  ssa::TSSAState& S = ssa::SSAState;
  S.SSAQuadType = "l";
  S.DimSensAnal = 3;
  S.NumSSASims = 8;
  S.VaryAmounts[1] = 15;
  S.VaryTypeChars[1] = 'P';
  S.DistTypeChars[1] = 't';
  S.VaryAmounts[2] = S.VaryAmounts[3] = 2;
  S.VaryTypeChars[2] = S.VaryTypeChars[3] = 'C';
  S.DistTypeChars[2] = S.DistTypeChars[3] = 'u';
  S.NumVaryParamFiles = 1;
  S.VaryParamFiles[1] = {"DATAFL", "h", "/d/data.har"};
  // Fills the Liu design numbers in S, which WriteParamSSAInfo writes as the closing line "3 4 2".
  ssa::QNLiuSolves(3, S.LiuLevels, S.LiuNumRows, S.LiuNumCols);
  ASSERT_TRUE(ssa::WriteParamSSAInfo(tmp.str(), 0, 90019, msg)) << msg;
  const std::vector<std::string> info = Lines("ssainfo.txt");
  const std::vector<std::string> want = {"l", "3", "8", " P t  1.50000000000000E+0001", " C u  2.00000000000000E+0000",
                                         " C u  2.00000000000000E+0000", "1", "DATAFL", "h", "/d/data.har", "0", "3 4 2"};
  EXPECT_EQ(info, want);
  // The releases lie on both sides of a boundary: 90019 still gets the "-whs" line, 90020 does
  // not, and release 0 is treated like 90019.
  struct Case {
    int release;
    bool whs;
  } cases[] = {{90019, true}, {90020, false}, {0, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ssa::WriteParamSSAInfo(tmp.str(), 0, c.release, msg));
    const std::vector<std::string> sti = Lines("stashon.sti");
    std::vector<std::string> w = {"bat", "rpt", tmp.str("stashon.rpt")};
    if (c.whs) w.push_back("-whs");
    w.push_back(" ");
    w.push_back(tmp.str());
    EXPECT_EQ(sti, w) << c.release;
  }
  // Stroud writes no design line; a name with a line break cannot be written.
  S.SSAQuadType = "s";
  // The file now ends with the "0" that stands just before the design line in the Liu case.
  ASSERT_TRUE(ssa::WriteParamSSAInfo(tmp.str(), 0, 90020, msg));
  EXPECT_EQ(Lines("ssainfo.txt").back(), "0");
  S.VaryParamFiles[1].OrigFileName = "/d/da\nta.har";
  EXPECT_FALSE(ssa::WriteParamSSAInfo(tmp.str(), 0, 90020, msg));
  EXPECT_EQ(msg, "The file name /d/da\nta.har holds a character that cannot be written into a job file");
  // The refused call leaves the ending of the file written by the call before it.
  EXPECT_EQ(Lines("ssainfo.txt").back(), "0");
}

TEST_F(SsaVaryFiles, FilesHeadersAndNames) {
  // "DATAFL" and "datafl" count as one file and PARX occurs twice, so these four lines give two
  // files, and two headers for DATAFL. Each is listed once, in the order and spelling of its first
  // appearance.
  kit_test::WriteFile(tmp.str("sensanal.dat"), SensLine("PARX", "3 7", 4, 'P', "PARX", "DATAFL") + "\n" +
                                                   SensLine("PARZ", "1 1", 5, 'C', "PARZ", "datafl") + "\n" +
                                                   SensLine("PARX", "1 7", 6, 'P', "PARX", "DATAFL") + "\n" +
                                                   SensLine("PTXT", "1 1", 7, 'F', "0002", "TXTFL", 't') + "\n");
  ssa::TParamLineFields f;
  ASSERT_TRUE(ssa::ProcessOneParamLine(SensLine("PARX", "3 7", 4, 'P', "PARX", "DATAFL"), f));
  EXPECT_EQ(f.FileType + "|" + f.Header + "|" + f.LogicalFile + "|" + f.Kind + "|" + f.Elements,
            "h|PARX|DATAFL              |P|3 7");
  EXPECT_EQ(f.Quantity, 4);
  std::int32_t n = 0;
  ASSERT_TRUE(ssa::VaryingParamFiles(tmp.str(), n, msg)) << msg;
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Lines("varyfile.lis"), (std::vector<std::string>{"h DATAFL              ", "t TXTFL               "}));
  ASSERT_TRUE(ssa::VaryingParamHeaders("DATAFL", "h", tmp.str(), n));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Lines("varyhead.lis"), (std::vector<std::string>{"PARX", "PARZ"}));
  // The varying file of an SSA sim, by the file's type.
  kit_test::WriteFile(tmp.str("varyfnam.lis"), "h DATAFL /d/data.har\nt TXTFL \"/d/my data.txt\"\n");
  std::string type, logical, file;
  ASSERT_TRUE(ssa::ParamFileInfo(2, tmp.str(), type, logical, file, msg));
  EXPECT_EQ(type + "|" + logical + "|" + file, "t|TXTFL|/d/my data.txt");
  ssa::SSAState.NumVaryParamFiles = 2;
  ssa::SSAState.VaryParamFiles[1] = {"DATAFL", "h", "/d/data.har"};
  ssa::SSAState.VaryParamFiles[2] = {type, logical, file};
  ssa::SSAState.VaryParamFiles[2] = {"TXTFL", "t", file};
  // The lookup ignores case, but the result keeps the caller's spelling, here "datafl". The type
  // picks the extension: the header array file stays ".har", while the text file becomes ".dat"
  // although its original ends in ".txt".
  EXPECT_EQ(ssa::VaryingParamFileForSSARunOf("datafl", 2), tmp.str("datafl-forssa-2.har"));
  EXPECT_EQ(ssa::VaryingParamFileForSSARunOf("TXTFL", 2), tmp.str("TXTFL-forssa-2.dat"));
  // The answer is queued before the call because the error box opens inside it.
  seam->Answer(wnd::mrOk);
  EXPECT_EQ(ssa::VaryingParamFileForSSARunOf("OTHER", 2), "");
  EXPECT_EQ(seam->Shown().back().Text, "Internal error in routine  VaryingParamFileForSSARun. Did not find the name");
}

TEST_F(SsaVaryFiles, VariedValuesForTheReport) {
  // PARX(3 x 2) is coefficient 12, so its values are under "0012".
  solinfo::TSolInfoRec sol = ssa_test::ParxModel();
  // Values are stored with the first subscript running fastest, so element (a,b) of this 3 x 2
  // array is number a + 3 * (b - 1): (2,1) holds 2, (3,2) holds 6 and (1,2) holds 4.
  ASSERT_TRUE(ssa_test::WriteRealHar(tmp.str("orig.slc"), {{"0012", {3, 2}, {1, 2, 3, 4, 5, 6}}}, msg)) << msg;
  // Liu with three quantities; uniform s = amount / sqrt(3).
  ssa::TSSAState& S = ssa::SSAState;
  ssa_test::ParxAnalysis(S);
  kit_test::WriteFile(tmp.str("sensanal.dat"), SensLine("PARX", "2 1", 1, 'P', "PARX", "DATAFL") + "\n" +
                                                   SensLine("PARX", "3 2", 2, 'F', "PARX", "DATAFL") + "\n" +
                                                   SensLine("PARX", "1 2", 3, 'C', "PARX", "DATAFL") + "\n");
  kit_test::WriteFile(tmp.str("varyhead.lis"), "PARX\n");
  ssa::SSAReport.NumVaryingQuantities = 3;
  ASSERT_TRUE(ssa::InitiateSSAReport(8, 'p', "l", 3, 1, msg));
  // At point 3 every quantity takes +s.
  ASSERT_TRUE(ssa::WriteParamBat(tmp.str(), "h", "DATAFL", 3, sol, tmp.str("orig.sl4"), msg)) << msg;
  const ssa::TSSAReport& R = ssa::SSAReport;
  // The count of finished rows is kept per simulation. Only simulation 3 has been written, so the
  // count for simulation 1 is still 0.
  EXPECT_EQ(R.VaryMatrixRowsDone[3], 3);
  EXPECT_EQ(R.VaryMatrixRowsDone[1], 0);
  // The first index is the quantity, the second the simulation. VaryMatrix holds the change and
  // VaryMatrixSSA the value after it. Kind P adds a percentage, so 2 plus 10 percent is 2.2; kind
  // F multiplies, so 6 becomes 12; kind C adds an amount, so 4 becomes 4.5.
  EXPECT_NEAR(R.VaryMatrix[1][3], 10, 1e-12);
  EXPECT_NEAR(R.VaryMatrixSSA[1][3], 1.1 * 2, 1e-12);  // PARX(a2,b1) = 2
  EXPECT_NEAR(R.VaryMatrixSSA[2][3], 2 * 6, 1e-12);    // PARX(a3,b2) = 6
  EXPECT_NEAR(R.VaryMatrixSSA[3][3], 4.5, 1e-12);      // PARX(a1,b2) = 4
  EXPECT_EQ(R.OriginalSSAValues[2], 6);
  // Refusals: a mismatch of arguments, a missing SLC file, a number past 9999.
  sol.SCoeffData[12].NCoeffSet = 3;
  EXPECT_FALSE(ssa::WriteParamBat(tmp.str(), "h", "DATAFL", 2, sol, tmp.str("orig.sl4"), msg));
  EXPECT_EQ(msg, "Internal error. NCoeffSet mismatch for PARX");
  // With the count back at 2 the arguments match again, so the next refusal comes from the missing
  // file alone.
  sol.SCoeffData[12].NCoeffSet = 2;
  EXPECT_FALSE(ssa::WriteParamBat(tmp.str(), "h", "DATAFL", 2, sol, tmp.str("gone.sl4"), msg));
  EXPECT_EQ(msg, "Could not find SLC file from the original simulation, namely\r\n   " + tmp.str("gone.slc") +
                     "\r\n[Need this file for SSAReport info about varying parameter values]");
  // Slot 0 is not used, so 10001 entries are needed for PARX to be coefficient 10000. Its number
  // serves as a four-character header, as in "0012", and five digits do not fit.
  sol.SCoeffData.assign(10001, solinfo::TCoeffRec{});
  sol.NKesCoeff = 10000;
  sol.SCoeffData[10000].CoeffName = "PARX";
  sol.SCoeffData[10000].NCoeffSet = 2;
  EXPECT_FALSE(ssa::WriteParamBat(tmp.str(), "h", "DATAFL", 2, sol, tmp.str("orig.sl4"), msg));
  EXPECT_EQ(msg, "Internal error. ParamCSNO exceeds 9999. We need to fix this.");
}


// With several headers each component's values go to its own row of the
// report, the row of its line in "sensanal.dat", whatever the order of the
// headers in "varyhead.lis".
TEST_F(SsaVaryFiles, ReportRowsFollowTheComponentList) {
  solinfo::TSolInfoRec sol;
  sol.NKesSet = 2;
  // Sets are numbered from 1, so slot 0 is only a filler; the CoeffSets entries 1 and 2 below
  // refer to A and B.
  sol.SetData = {setrec::TSetRec{}, ssa_test::MakeSet("A", {"a1", "a2", "a3"}), ssa_test::MakeSet("B", {"b1", "b2"})};
  sol.NKesCoeff = 2;
  sol.SCoeffData.assign(3, solinfo::TCoeffRec{});
  for (int c = 1; c <= 2; ++c) {
    sol.SCoeffData[c].CoeffName = c == 1 ? "PARX" : "PARZ";
    sol.SCoeffData[c].NCoeffSet = 2;
    sol.SCoeffData[c].CoeffSets[1] = 1;
    sol.SCoeffData[c].CoeffSets[2] = 2;
  }
  // The PARZ values are ten times those of PARX, so a value taken from the wrong coefficient shows
  // at once.
  ASSERT_TRUE(ssa_test::WriteRealHar(tmp.str("orig.slc"),
                                     {{"0001", {3, 2}, {1, 2, 3, 4, 5, 6}}, {"0002", {3, 2}, {10, 20, 30, 40, 50, 60}}},
                                     msg))
      << msg;
  ssa::TSSAState& S = ssa::SSAState;
  S.SSAQuadType = "s";
  S.DimSensAnal = 3;
  S.NumSSASims = 6;
  for (int q = 1; q <= 3; ++q) {
    S.VaryAmounts[q] = 1;
    S.DistTypeChars[q] = 'u';
  }
  // Lines: PARX(a2,b1), PARZ(a3,b2), PARX(a1,b2); headers PARZ before PARX.
  kit_test::WriteFile(tmp.str("sensanal.dat"), SensLine("PARX", "2 1", 1, 'C', "PARX", "DATAFL") + "\n" +
                                                   SensLine("PARZ", "3 2", 2, 'C', "PARZ", "DATAFL") + "\n" +
                                                   SensLine("PARX", "1 2", 3, 'C', "PARX", "DATAFL") + "\n");
  kit_test::WriteFile(tmp.str("varyhead.lis"), "PARZ\nPARX\n");
  ssa::SSAReport.NumVaryingQuantities = 3;
  ASSERT_TRUE(ssa::InitiateSSAReport(6, 'p', "s", 3, 1, msg));
  ASSERT_TRUE(ssa::WriteParamBat(tmp.str(), "h", "DATAFL", 1, sol, tmp.str("orig.sl4"), msg)) << msg;
  const ssa::TSSAReport& R = ssa::SSAReport;
  EXPECT_EQ(R.VaryMatrixRowsDone[1], 3);
  // These are PARX(2,1), PARZ(3,2) and PARX(1,2), in line order. Rows filled in header order would
  // begin with 60.
  const double want[] = {2, 60, 4};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(R.OriginalSSAValues[r], want[r - 1]) << r;
    double x = 0;
    // The expected change is calculated here instead of written out, so the loop tests which row a
    // value lands in, not the Stroud numbers themselves. All three quantities are of kind C, so
    // the change is simply added to the original value.
    ASSERT_TRUE(ssa::CalculateSSAValue(1, 3, S.VaryAmounts, r, 6, "s", S.LiuMatrix, S.DistTypeChars, x));
    EXPECT_DOUBLE_EQ(R.VaryMatrix[r][1], x) << r;
    EXPECT_DOUBLE_EQ(R.VaryMatrixSSA[r][1], want[r - 1] + x) << r;
  }
}

}  // namespace
