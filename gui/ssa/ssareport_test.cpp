/*
 * Fills a small report by hand, runs the statistics over it and compares the numbers and the csv
 * text with values that can be worked out on paper. A second test follows the per-quantity lists
 * as they grow, refuse to shrink and are freed. The report is one shared record, so both tests
 * begin by assigning an empty one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gui/forms/kit_test_support.h"
#include "gui/ssa/sens.h"

namespace {

// Two quantities over three SSA sims: a uniform "C" amount 3 with an
// original value of 10, and a triangular "F" of amount 6.
void FillReport() {
  ssa::SSAReport = ssa::TSSAReport{};
  std::string msg;
  ASSERT_TRUE(ssa::AllocateSomeSSAReportArrays(1000, msg));
  ssa::TSSAReport& R = ssa::SSAReport;
  // Set before InitiateSSAReport, which sizes the result lists and matrices from this count.
  R.NumVaryingQuantities = 3;
  R.VaryStrings[1] = "P(\"a\",\"b\")";
  R.VaryStrings[2] = "Q";
  R.VaryStrings[3] = "S";
  R.VaryTypes[1] = "C";
  R.VaryTypes[2] = "F";
  R.VaryTypes[3] = "P";
  R.SpecifiedDistTypes[1] = "UD";
  R.SpecifiedDistTypes[2] = "TD";
  R.SpecifiedDistTypes[3] = "TD";
  R.SpecifiedMinVals[1] = 3;
  R.SpecifiedMinVals[2] = 6;
  R.SpecifiedMinVals[3] = std::sqrt(24.0);  // raw expected SD 2
  R.IndependentSSADegree[1] = 1;
  R.IndependentSSADegree[2] = 2;
  R.IndependentSSADegree[3] = 2;
  // The quadrature type "n" is reported as Liu, because only "s" gives Stroud.
  ASSERT_TRUE(ssa::InitiateSSAReport(3, 'p', "n", 2, 1, msg));
  const double raw[3][3] = {{1, 2, 3}, {5, 5, 5}, {-1, 0, 1}};
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) {
      R.VaryMatrix[j][i] = raw[j - 1][i - 1];
      // Adding 10 moves the means, minima and maxima but leaves the SDs as they are.
      R.VaryMatrixSSA[j][i] = 10 + raw[j - 1][i - 1];
    }
  R.OriginalSSAValues[1] = 10;
  // The negative original shows that the expected SD uses its size: 2 percent of 200 is 4.
  R.OriginalSSAValues[3] = -200;
}

TEST(SsaReport, StatisticsAndTheCsvFile) {
  FillReport();
  ssa::CalcRawMeansSDs();
  ssa::CalcSSAMeansSDs();
  ssa::CalcRawMinMax();
  ssa::CalcSSAMinMax();
  // Must come before the writing, which puts the names into the file as they stand.
  ssa::CleanUpVaryStrings();
  const ssa::TSSAReport& R = ssa::SSAReport;
  EXPECT_DOUBLE_EQ(R.ActualRawMeans[1], 2);
  EXPECT_NEAR(R.ActualRawSDs[1], std::sqrt(2.0 / 3), 1e-12);
  // Equal values: the radicand may round below 0 and is held at 0.
  EXPECT_EQ(R.ActualRawSDs[2], 0);
  // The smallest raw value, -1, plus the 10 added to it.
  EXPECT_EQ(R.MinSSAVals[3], 9);
  EXPECT_EQ(R.MaxRawVals[1], 3);
  EXPECT_EQ(R.VaryStrings[1], "P('a':'b')");
  kit_test::TempDir tmp;
  ssa::LastSSAReportFile = tmp.str("LastSSA-Report.csv");
  std::string msg;
  ASSERT_TRUE(ssa::WriteSSAReport(msg)) << msg;
  EXPECT_NEAR(R.ExpectedRawSDs[1], std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(R.ExpectedRawSDs[2], std::sqrt(6.0), 1e-12);
  EXPECT_NEAR(R.ExpectedSSASDs[3], 4, 1e-12);
  std::vector<std::string> L;
  ASSERT_TRUE(ssa::ReadTextLines(ssa::LastSSAReportFile, L, msg));
  // Six lines of settings, a blank, a title and the headings make 9; three rows, a blank, a title,
  // the label line and the headings make 16; three more rows make 19.
  ASSERT_EQ(L.size(), 19u);
  EXPECT_EQ(L[0], "Num SSA sims , 3 , ");
  EXPECT_EQ(L[1], "Num varying params , 3 , ");
  EXPECT_EQ(L[4], "SSA quadrature type , Liu , ");
  EXPECT_EQ(L[5], "Num varying param files , 1 , ");
  EXPECT_EQ(L[8].substr(L[8].size() - 50), "Actual max , SSA sim 1 , SSA sim 2 , SSA sim 3 ,  ");
  EXPECT_EQ(L[9], "P('a':'b') , uniform , 1 , C ,  3.00000000000000E+0000 , 0.0 ,  1.73205080756888E+0000 ,  "
                  "2.00000000000000E+0000 ,  8.16496580927726E-0001 ,  1.00000000000000E+0000 ,  "
                  "3.00000000000000E+0000 ,  1.00000000000000E+0000 ,  2.00000000000000E+0000 ,  "
                  "3.00000000000000E+0000 ,  ");
  EXPECT_EQ(L[13], "ACTUAL PARAMETER VALUES");
  EXPECT_EQ(L[14], "     ,      ,      ,      ,      , Orig Param Val = , ");
  // The "F" row keeps its columns with "??" for the expected SD.
  EXPECT_EQ(L[17].substr(0, 72), "Q , triangular , 2 , F ,      ,  0.00000000000000E+0000 , ?? ,  1.500000");
}

TEST(SsaReport, GrowingKeepsTheListedQuantities) {
  ssa::SSAReport = ssa::TSSAReport{};
  std::string msg;
  ASSERT_TRUE(ssa::AllocateSomeSSAReportArrays(1000, msg));
  // Growing keeps only the entries this count covers, so without it the names would be emptied.
  ssa::SSAReport.NumVaryingQuantities = 1000;
  for (int j = 1; j <= 1000; ++j) ssa::SSAReport.VaryStrings[j] = "v" + std::to_string(j);
  ASSERT_TRUE(ssa::AllocateSomeSSAReportArrays(2000, msg));
  EXPECT_EQ(ssa::SSAReport.NumVaryingQuantitiesAllocated, 2000);
  EXPECT_EQ(ssa::SSAReport.VaryStrings[1000], "v1000");
  // A request below the present 2000 succeeds without shrinking anything.
  ASSERT_TRUE(ssa::AllocateSomeSSAReportArrays(1500, msg));
  EXPECT_EQ(ssa::SSAReport.NumVaryingQuantitiesAllocated, 2000);
  ASSERT_TRUE(ssa::FreeSSAReport(true, msg));
  EXPECT_EQ(ssa::SSAReport.NumVaryingQuantitiesAllocated, 0);
}

}  // namespace
