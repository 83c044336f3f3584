// A small model for the details-line tests: sets, subsets and parameters.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "gui/ssa/sens.h"

namespace ssa_test {

inline setrec::TSetRec MakeSet(const std::string& name, const std::vector<std::string>& elems, bool known = true) {
  setrec::TSetRec s;
  s.SetName = name;
  s.SetLen = static_cast<std::int32_t>(elems.size());
  s.ElmsKnown = known;
  if (known) {
    s.SetElms.SetLength(s.SetLen + 1);
    for (int k = 1; k <= s.SetLen; ++k) s.SetElms[k] = elems[static_cast<std::size_t>(k - 1)];
  }
  return s;
}

inline std::vector<std::string> Elems(const std::string& stem, int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back(stem + std::to_string(i));
  return v;
}

// Sets: 1 COM (10, "food" third), 2 REG (5), 3 FAC (8, "land" seventh),
// 4 SUB (food, c4: a subset of COM), 5 UNK (elements not known), 6 S3 (3).
// Parameters: PARX(COM,FAC), P10(COM,REG), X, PARY(S3), PBAD(UNK), LINKED(S3)
// (not offered: it varies with PARY).
inline solinfo::TSolInfoRec ModelSets() {
  solinfo::TSolInfoRec R;
  std::vector<std::string> com = Elems("c", 10);
  com[2] = "food";
  std::vector<std::string> fac = Elems("f", 8);
  fac[6] = "land";
  R.NKesSet = 6;
  R.SetData = {setrec::TSetRec{}, MakeSet("COM", com), MakeSet("REG", Elems("r", 5)), MakeSet("FAC", fac),
               MakeSet("SUB", {"food", "c4"}), MakeSet("UNK", Elems("u", 2), false), MakeSet("S3", {"a", "b", "c"})};
  R.IsSubSet.assign(7, std::vector<bool>(7, false));
  R.IsSubSet[4][1] = true;
  return R;
}

inline ssa::TParRec Par(const std::string& name, std::vector<int> sets, const std::string& fmt,
                        const std::string& head, const std::string& file, bool show = true) {
  ssa::TParRec p;
  p.SParName = name;
  p.NPSet = static_cast<std::int32_t>(sets.size());
  for (std::size_t i = 0; i < sets.size(); ++i) p.ParSets[i + 1] = sets[i];
  p.ReadFormat = fmt;
  p.ReadHeader = head;
  p.LogicalFileNameRead = file;
  p.ShowUser = show;
  return p;
}

inline ssa::TParInfoRec ModelPars() {
  ssa::TParInfoRec P;
  P.SParData = {ssa::TParRec{},
                Par("PARX", {1, 3}, "h", "PARX", "DATAFL"),
                Par("P10", {1, 2}, "h", "P10H", "DATAFL"),
                Par("X", {}, "h", "XXXX", "DATAFL"),
                Par("PARY", {6}, "t", "0001", "TXTFL"),
                Par("PBAD", {5}, "h", "PBAD", "DATAFL"),
                Par("LINKED", {6}, "t", "0002", "TXTFL", false)};
  P.NKesPar = 6;
  return P;
}

}  // namespace ssa_test

#include "gui/data/hardata.h"

namespace ssa_test {

// One real header: its name, its dimensions (first fastest) and its values
// in that order.
struct THead {
  std::string Name;
  std::vector<std::int64_t> Dims;
  std::vector<double> Values;
};

inline bool WriteRealHar(const std::string& file, const std::vector<THead>& heads, std::string& e) {
  std::unique_ptr<kxhar::THarData> hd;
  if (!kxhar::NewHarFile(hd, "test", "today", false, e)) return false;
  for (const THead& h : heads) {
    kxdyndim::TDims d;
    kxdyndim::ResetDimIx(d, 1);
    int k = 1;
    for (auto v : h.Dims) d[8 - k++] = v;
    kxhar::PKXHeader x;
    if (!kxhar::CreateUnLabelledRE(x, h.Name, h.Name, static_cast<std::int32_t>(h.Dims.size()), d, true, e)) return false;
    std::size_t p = 0;
    x->RealMat.ForEachRow(x->RealMat.DimLen, [&](const kxdyndim::TKXDim1<double>& row, const kxdyndim::TDims&) {
      for (std::int64_t i = 1; i <= x->RealMat.DimLen[7]; ++i) row[i] = p < h.Values.size() ? h.Values[p++] : 0;
      return true;
    });
    hd->AddItem(std::move(x));
  }
  std::string lost;
  return hd->WriteHarFile(file, "test", "today", lost, e);
}

}  // namespace ssa_test

#include <cmath>

namespace ssa_test {

// PARX(A, B), 3 x 2, is coefficient 12 of the model information; the SLC
// file of the original solution holds its values under "0012".
inline solinfo::TSolInfoRec ParxModel() {
  solinfo::TSolInfoRec sol;
  sol.NKesSet = 2;
  sol.SetData = {setrec::TSetRec{}, MakeSet("A", {"a1", "a2", "a3"}), MakeSet("B", {"b1", "b2"})};
  sol.NKesCoeff = 12;
  sol.SCoeffData.assign(13, solinfo::TCoeffRec{});
  for (int c = 1; c <= 11; ++c) sol.SCoeffData[static_cast<std::size_t>(c)].CoeffName = "C" + std::to_string(c);
  sol.SCoeffData[12].CoeffName = "PARX";
  sol.SCoeffData[12].NCoeffSet = 2;
  sol.SCoeffData[12].CoeffSets[1] = 1;
  sol.SCoeffData[12].CoeffSets[2] = 2;
  return sol;
}

// Three uniform quantities on Liu's design (8 points): a percentage whose
// point value is 10, a factor of 2 (ln 2) and an amount of 0.5; at point 3
// every quantity takes its plus value.
inline void ParxAnalysis(ssa::TSSAState& S) {
  S.SSAQuadType = "l";
  S.DimSensAnal = 3;
  S.NumSSASims = 8;
  ssa::QNLiuSolves(3, S.LiuLevels, S.LiuNumRows, S.LiuNumCols);
  ssa::GenerateLiuMatrix(S.LiuMatrix, 3, S.LiuLevels);
  const double root3 = std::sqrt(3.0);
  S.VaryAmounts[1] = 10 * root3;
  S.VaryAmounts[2] = std::log(2.0) * root3;
  S.VaryAmounts[3] = 0.5 * root3;
  S.VaryTypeChars[1] = 'P', S.VaryTypeChars[2] = 'F', S.VaryTypeChars[3] = 'C';
  for (int q = 1; q <= 3; ++q) S.DistTypeChars[static_cast<std::size_t>(q)] = 'u';
}

}  // namespace ssa_test
