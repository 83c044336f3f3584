// The report of varied quantities: what the user asked for, the values the
// quadrature gave each quantity, and their statistics ("LastSSA-Report.csv").
#include <algorithm>
#include <cmath>

#include "gui/forms/qmutil.h"
#include "gui/ssa/sens.h"

namespace ssa {

namespace {

// Resizes a list whose entries are counted from 1, hence the extra slot. With Keep 1000 and
// Capacity 2000, entries 0 to 1000 stay and 1001 to 2000 come back as default values. Capacity
// must be at least Keep, or the last resize would cut kept entries.
template <class T>
void Regrow(std::vector<T>& v, std::int32_t Capacity, std::int32_t Keep) {
  // Entries past the kept ones are emptied; the kept ones move, not copy.
  if (v.size() > static_cast<std::size_t>(Keep) + 1) v.resize(static_cast<std::size_t>(Keep) + 1);
  // The arrays grow by a fixed step; their storage grows geometrically, so
  // a long list does not move its entries at every step.
  const std::size_t want = static_cast<std::size_t>(Capacity) + 1;
  // A list with storage for 1001 entries that needs 2001 reserves 2002, the larger of the need and
  // twice the storage.
  if (want > v.capacity()) v.reserve(std::max(want, 2 * v.capacity()));
  v.resize(want);
}

// Puts the eleven per-quantity result lists behind an index from 0 to 10, so that clearing and
// sizing cannot treat them differently. A new list must be added here, and the limit of 11 raised
// here and in the loops of FreeSSAReport and InitiateSSAReport.
std::vector<double>* ResultVectors(TSSAReport& R, int i) {
  std::vector<double>* all[] = {&R.ActualRawMeans, &R.ActualRawSDs,   &R.ExpectedRawSDs, &R.MinRawVals,
                                &R.MaxRawVals,     &R.MinSSAVals,     &R.MaxSSAVals,     &R.OriginalSSAValues,
                                &R.ExpectedSSASDs, &R.ActualSSAMeans, &R.ActualSSASDs};
  return i < 11 ? all[i] : nullptr;
}

}  // namespace

// Grows the five lists that hold what was specified for the quantities; the result lists are sized
// later by InitiateSSAReport. A smaller capacity changes nothing, so the lists never shrink here.
// Entries beyond NumVaryingQuantities are emptied, so that count must already cover the entries
// worth keeping.
bool AllocateSomeSSAReportArrays(std::int32_t NewCapacity, std::string& ErrMsg) {
  TSSAReport& R = SSAReport;
  if (NewCapacity < R.NumVaryingQuantitiesAllocated) return true;
  try {
    const std::int32_t keep = R.NumVaryingQuantities;
    Regrow(R.VaryTypes, NewCapacity, keep);
    Regrow(R.VaryStrings, NewCapacity, keep);
    Regrow(R.SpecifiedDistTypes, NewCapacity, keep);
    Regrow(R.SpecifiedMinVals, NewCapacity, keep);
    Regrow(R.IndependentSSADegree, NewCapacity, keep);
  } catch (const std::bad_alloc&) {
    ErrMsg = "Out of memory[AllocateSomeSSAReportArrays]";
    return false;
  }
  // Set after the five lists have grown, so running out of memory does not record a capacity that
  // was not reached.
  R.NumVaryingQuantitiesAllocated = NewCapacity;
  return true;
}

// Clears the results, and the specified quantities too when AlsoPerQuantity is true.
// NumVaryingQuantities keeps its value in both cases, so InitiateSSAReport must size the result
// lists again before the Calc routines index them.
bool FreeSSAReport(bool AlsoPerQuantity, std::string& /*ErrMsg*/) {
  TSSAReport& R = SSAReport;
  if (AlsoPerQuantity) {
    R.VaryTypes.clear();
    R.VaryStrings.clear();
    R.SpecifiedDistTypes.clear();
    R.SpecifiedMinVals.clear();
    R.IndependentSSADegree.clear();
    // Without this zero the next AllocateSomeSSAReportArrays could return early and leave the
    // cleared lists empty.
    R.NumVaryingQuantitiesAllocated = 0;
  }
  for (int i = 0; i < 11; ++i) ResultVectors(R, i)->clear();
  R.VaryMatrix.clear();
  R.VaryMatrixSSA.clear();
  R.VaryMatrixRowsDone.clear();
  return true;
}

// Prepares the results for a run, with zeros in place of old values. The quantities must be listed
// first, because NumVaryingQuantities sets the sizes: 3 quantities and 8 sims give lists of 4
// entries and matrices of 4 rows by 9 columns, row 0 and column 0 being spare.
bool InitiateSSAReport(std::int32_t NumSims, char SSAType, const std::string& QuadType, std::int32_t Dim,
                       std::int32_t NumVaryParamFiles, std::string& ErrMsg) {
  TSSAReport& R = SSAReport;
  R.NumSSASims = NumSims;
  R.SSAType = SSAType;
  R.SSAQuadType = QuadType;
  R.DimSensAnal = Dim;
  R.NumVaryParamFiles = NumVaryParamFiles;
  // False spares the specified quantities, which were listed before this call and are still needed
  // for the report.
  FreeSSAReport(false, ErrMsg);
  try {
    const std::size_t n = static_cast<std::size_t>(R.NumVaryingQuantities) + 1;
    for (int i = 0; i < 11; ++i) ResultVectors(R, i)->assign(n, 0.0);
    const std::vector<double> row(static_cast<std::size_t>(NumSims) + 1, 0.0);
    R.VaryMatrix.assign(n, row);
    R.VaryMatrixSSA.assign(n, row);
    R.VaryMatrixRowsDone.assign(static_cast<std::size_t>(NumSims) + 1, 0);
  } catch (const std::bad_alloc&) {
    ErrMsg = "Out of memory[InitiateSSAReport]";
    return false;
  }
  return true;
}

// Finds both figures in one pass from the sum and the sum of squares, dividing by the number of
// values and not by one less. The values 1, 2, 3 give sums 6 and 14, a mean of 2 and an SD of the
// root of (14 - 12) / 3, about 0.816. No columns give 0 for both.
void CalcMeanAndSD(const std::vector<std::vector<double>>& M, int Row, int NumCols, double& Mean, double& SD) {
  double s = 0, q = 0;
  for (int i = 1; i <= NumCols; ++i) {
    const double x = M[static_cast<std::size_t>(Row)][static_cast<std::size_t>(i)];
    s += x;
    q += x * x;
  }
  Mean = NumCols > 0 ? s / NumCols : 0;
  // Rounding can leave a tiny negative radicand when all values are equal.
  const double rad = NumCols > 0 ? (q - s * s / NumCols) / NumCols : 0;
  SD = rad > 0 ? std::sqrt(rad) : 0;
}

// Starts from column 1 and compares from column 2 on, so a single column is both minimum and
// maximum; no columns give 0 for both.
void CalcMinAndMax(const std::vector<std::vector<double>>& M, int Row, int NumCols, double& Min, double& Max) {
  Min = Max = NumCols > 0 ? M[static_cast<std::size_t>(Row)][1] : 0;
  for (int i = 2; i <= NumCols; ++i) {
    const double x = M[static_cast<std::size_t>(Row)][static_cast<std::size_t>(i)];
    if (x < Min) Min = x;
    if (x > Max) Max = x;
  }
}

// Rows of the matrix are quantities and columns are sims, each sim with the same weight. The
// matrix must be filled before this runs.
void CalcRawMeansSDs() {
  TSSAReport& R = SSAReport;
  for (int j = 1; j <= R.NumVaryingQuantities; ++j)
    CalcMeanAndSD(R.VaryMatrix, j, R.NumSSASims, R.ActualRawMeans[static_cast<std::size_t>(j)],
                  R.ActualRawSDs[static_cast<std::size_t>(j)]);
}

void CalcSSAMeansSDs() {
  TSSAReport& R = SSAReport;
  for (int j = 1; j <= R.NumVaryingQuantities; ++j)
    CalcMeanAndSD(R.VaryMatrixSSA, j, R.NumSSASims, R.ActualSSAMeans[static_cast<std::size_t>(j)],
                  R.ActualSSASDs[static_cast<std::size_t>(j)]);
}

void CalcRawMinMax() {
  TSSAReport& R = SSAReport;
  for (int j = 1; j <= R.NumVaryingQuantities; ++j)
    CalcMinAndMax(R.VaryMatrix, j, R.NumSSASims, R.MinRawVals[static_cast<std::size_t>(j)],
                  R.MaxRawVals[static_cast<std::size_t>(j)]);
}

void CalcSSAMinMax() {
  TSSAReport& R = SSAReport;
  for (int j = 1; j <= R.NumVaryingQuantities; ++j)
    CalcMinAndMax(R.VaryMatrixSSA, j, R.NumSSASims, R.MinSSAVals[static_cast<std::size_t>(j)],
                  R.MaxSSAVals[static_cast<std::size_t>(j)]);
}

void Replace1Char(std::string& S, char Old, char New) {
  for (char& c : S)
    if (c == Old) c = New;
}

// Makes the names fit for one csv cell: P("a","b") becomes P('a':'b'), since its comma would
// otherwise start a new column. WriteSSAReport does not do this itself, so it has to be called
// before.
void CleanUpVaryStrings() {
  TSSAReport& R = SSAReport;
  for (int j = 1; j <= R.NumVaryingQuantities && static_cast<std::size_t>(j) < R.VaryStrings.size(); ++j) {
    Replace1Char(R.VaryStrings[static_cast<std::size_t>(j)], '"', '\'');
    Replace1Char(R.VaryStrings[static_cast<std::size_t>(j)], ',', ':');
  }
}

// Builds the whole report in memory and then writes it in one go: the settings, a table of raw
// values and a table of actual values. The expected SDs are worked out here, but the actual means,
// SDs, minima and maxima are only read, so the four Calc routines must have run.
bool WriteSSAReport(std::string& ErrMsg) {
  TSSAReport& R = SSAReport;
  const std::string SEP = " , ";
  const std::string K = R.SSAType == 'p' ? "param" : "shock";
  auto real = [](double v) {
    std::string s;
    qmutil::KXKXrealToString(v, s);
    return s;
  };
  auto at = [](const auto& v, int j) { return v[static_cast<std::size_t>(j)]; };
  std::vector<std::string> L;
  L.push_back("Num SSA sims" + SEP + std::to_string(R.NumSSASims) + SEP);
  L.push_back("Num varying " + K + "s" + SEP + std::to_string(R.NumVaryingQuantities) + SEP);
  L.push_back("Num independently varying " + K + "s" + SEP + std::to_string(R.DimSensAnal) + SEP);
  L.push_back("SSA type" + SEP + "wrt " + K + "s" + SEP);
  L.push_back("SSA quadrature type" + SEP + (R.SSAQuadType == "s" ? "Stroud" : "Liu") + SEP);
  if (R.SSAType == 'p') L.push_back("Num varying param files" + SEP + std::to_string(R.NumVaryParamFiles) + SEP);
  L.push_back(" ");
  L.push_back("RAW (Stroud/Liu) VALUES");
  std::string sims;
  for (int i = 1; i <= R.NumSSASims; ++i) sims += "SSA sim " + std::to_string(i) + SEP;
  L.push_back("Varying" + SEP + "Dist type" + SEP + "Independent degree" + SEP + "Vary Type (P/C/F)" + SEP +
              "Max Vals" + SEP + "Expected Mean" + SEP + "Expected SD" + SEP + "Actual mean" + SEP + "Actual SD" +
              SEP + "Actual min" + SEP + "Actual max" + SEP + sims + " ");
  for (int j = 1; j <= R.NumVaryingQuantities; ++j) {
    const double a = at(R.SpecifiedMinVals, j);
    const bool tri = at(R.SpecifiedDistTypes, j) == "TD";
    // The amount a is the half-width of a distribution centred on 0, whose variance is a * a / 3
    // when uniform and a * a / 6 when triangular. A uniform 3 gives about 1.732, a triangular 6
    // about 2.449.
    R.ExpectedRawSDs[static_cast<std::size_t>(j)] = std::sqrt(a * a / (tri ? 6 : 3));
    // The helper returns a copy; binding it to a const reference keeps it alive to the end of the
    // loop body.
    const std::string& vt = at(R.VaryTypes, j);
    // A "C" amount is in the quantity's own units, so its SD carries over. A "P" amount is a
    // percentage of the original value's size: an original of -200 with a raw SD of 2 gives 200 *
    // 2 / 100 = 4. Other types store 0.
    R.ExpectedSSASDs[static_cast<std::size_t>(j)] =
        vt == "C"   ? at(R.ExpectedRawSDs, j)
        : vt == "P" ? std::fabs(at(R.OriginalSSAValues, j)) * at(R.ExpectedRawSDs, j) / 100
                    : 0;
  }
  // The first four cells of a row, shared by both tables so that their columns line up.
  auto head = [&](int j) {
    return at(R.VaryStrings, j) + SEP + (at(R.SpecifiedDistTypes, j) == "TD" ? "triangular" : "uniform") + SEP +
           std::to_string(at(R.IndependentSSADegree, j)) + SEP + at(R.VaryTypes, j) + SEP;
  };
  for (int j = 1; j <= R.NumVaryingQuantities; ++j) {
    std::string l = head(j) + real(at(R.SpecifiedMinVals, j)) + SEP + "0.0" + SEP + real(at(R.ExpectedRawSDs, j)) +
                    SEP + real(at(R.ActualRawMeans, j)) + SEP + real(at(R.ActualRawSDs, j)) + SEP +
                    real(at(R.MinRawVals, j)) + SEP + real(at(R.MaxRawVals, j)) + SEP;
    for (int i = 1; i <= R.NumSSASims; ++i) l += real(R.VaryMatrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]) + SEP;
    L.push_back(l + " ");
  }
  L.push_back(" ");
  L.push_back(R.SSAType == 's' ? "ACTUAL SHOCK VALUES" : "ACTUAL PARAMETER VALUES");
  std::string five;
  // Five blank cells put the label in the sixth column, above the original values.
  for (int i = 0; i < 5; ++i) five += "    " + SEP;
  L.push_back(five + (R.SSAType == 's' ? "Orig Shock Val =" : "Orig Param Val =") + SEP);
  L.push_back("Varying" + SEP + "Dist type" + SEP + "Independent degree" + SEP + "Vary Type (P/C/F)" + SEP + "    " +
              SEP + "Expected Mean" + SEP + "Expected SD" + SEP + "Actual mean" + SEP + "Actual SD" + SEP + "Min " +
              K + SEP + "Max " + K + SEP + sims + " ");
  for (int j = 1; j <= R.NumVaryingQuantities; ++j) {
    std::string l = head(j) + "    " + SEP + real(at(R.OriginalSSAValues, j)) + SEP +
                    (at(R.VaryTypes, j) == "F" ? std::string("??") : real(at(R.ExpectedSSASDs, j))) + SEP +
                    real(at(R.ActualSSAMeans, j)) + SEP + real(at(R.ActualSSASDs, j)) + SEP +
                    real(at(R.MinSSAVals, j)) + SEP + real(at(R.MaxSSAVals, j)) + SEP;
    for (int i = 1; i <= R.NumSSASims; ++i)
      l += real(R.VaryMatrixSSA[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]) + SEP;
    L.push_back(l + " ");
  }
  if (!WriteTextLines(LastSSAReportFile, L, ErrMsg)) {
    ErrMsg += "[WriteSSAReport]";
    return false;
  }
  return true;
}

}  // namespace ssa
