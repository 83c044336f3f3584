// The text data file form and CSV listings of headers, and the report of
// elements below a limit. Files are written whole beside their target and
// renamed over it.
#include <cmath>

#include "gui/data/hardata.h"
#include "gui/support/general.h"

namespace kxhar {

namespace {

// Each header is rendered onto the end of one growing string, and only a complete string goes to
// WriteFileReplacing, so a header that cannot be rendered leaves the target file untouched. The
// whole-file methods call the one-header methods in list order on the same string. Real values are
// walked in file order: dimension k of 1..7 sits in slot 8-k of a matrix index and in slot 7-k of
// the set names and element lists. On failure each level adds its own name in brackets to Emes.
const char* kLineEnd = "\r\n";

// Gives exactly four characters, right-justified: "AB" becomes two blanks and "AB", and a longer
// name is cut. The cut comes first, so 4 - n.size() cannot go below zero.
std::string name4(const std::string& h) {
  std::string n = h.substr(0, 4);
  return std::string(4 - n.size(), ' ') + n;
}

// Element (i1..i7) in file order of a real header.
double value_at(const TKXHeader& h, const std::array<std::int64_t, 8>& i) {
  TDims ix;
  // Slot 0 of i is unused. File dimension 1 lands in ix[7], the index that runs along a matrix
  // row.
  for (int k = 1; k <= 7; ++k) ix[8 - k] = i[static_cast<std::size_t>(k)];
  return h.RealMat.GetValueNx(ix);
}

// Moves the indices from..7 on like an odometer; false after the last.
bool advance(std::array<std::int64_t, 8>& i, const std::array<std::int64_t, 8>& d, int from) {
  // With extents 2 and 3 and from = 1, (2,1) goes to (1,2). After (2,3) the indices are all back
  // at 1 and the result is false.
  for (int k = from; k <= 7; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (++i[kk] <= d[kk]) return true;
    i[kk] = 1;
  }
  return false;
}

std::string label(const TKXHeader& h, int k, std::int64_t idx, char delim) {
  return ElemToStr(h.SetElements[static_cast<std::size_t>(7 - k)], idx, delim);
}

std::string set_head(const TKXHeader& h, int k, char delim) {
  const std::string& s = h.SetNames[static_cast<std::size_t>(7 - k)];
  // The search also gives npos for an empty name, so blank and empty names both turn into a
  // numbered heading, such as "index 2" for dimension 2.
  return (s.find_first_not_of(' ') == std::string::npos ? "index " + std::to_string(k) : s) + delim;
}

}  // namespace

// The result goes between double quotes in the LongName field, so an inner quote would end the
// field early. The length stays as it was, except that empty text becomes "?".
std::string PadOut(const std::string& Text) {
  if (Text.empty()) return "?";
  std::string s = Text;
  for (char& c : s)
    if (c == '"') c = '\'';
  return s;
}

// An empty or too short element list falls back to the number, so a row always keeps its full
// count of columns. Index counts from 1.
std::string ElemToStr(const TKXDim1<std::string>& Elems, std::int64_t Index, char Delim) {
  if (!Elems.IsEmpty() && Index <= Elems.High()) return Elems[Index] + Delim;
  return std::to_string(Index) + Delim;
}

// Appends to Out without clearing it. Scale applies to real values only; integers and strings
// ignore it. An unknown type code is the one failure, and it adds nothing to Out.
bool TKXHeader::WriteHeadAsText(std::string& Out, double Scale, std::string& Emes) const {
  const std::string names = "\"" + name4(Header) + "\" LongName \"" + PadOut(Name) + "\";";
  if (IsRealType) {
    const auto d = file_dims(OrigDims);
    const int n = std::min(OrigNDim, 7);
    std::string how;
    for (int k = 1; k <= n; ++k) how += std::to_string(d[static_cast<std::size_t>(k)]) + " ";
    if (n == 0) how = "1 ";
    Out += how + "Real SpreadSheet Header " + names + kLineEnd;
    std::int64_t total = 1;
    for (int k = 1; k <= 7; ++k) total *= d[static_cast<std::size_t>(k)];
    // The do loop runs its body before it tests the indices, so a zero extent in dimensions 3..7
    // has to be caught here.
    if (total > 0 && !RealMat.Root.IsEmpty()) {
      std::array<std::int64_t, 8> i{};
      i.fill(1);
      do {
        // Dimension 1 gives the lines and dimension 2 the columns, so a 2 x 3 x 4 header comes out
        // as four blocks of two lines with three values, each block closed by a blank line.
        for (i[1] = 1; i[1] <= d[1]; ++i[1]) {
          for (i[2] = 1; i[2] <= d[2]; ++i[2]) {
            if (i[2] > 1) Out += ',';
            Out += general::NumRep(Scale * value_at(*this, i));
          }
          Out += kLineEnd;
        }
        i[1] = i[2] = 1;
        Out += kLineEnd;
      } while (advance(i, d, 3));
    } else {
      Out += kLineEnd;
    }
    return true;
  }
  if (FHeadTypeCode == "2I") {
    const std::int64_t r = OrigDims[6], c = OrigDims[7];
    // A vector states just its length: 1 x 5 and 5 x 1 both give "5", while 2 x 5 gives "2 5".
    const std::string how = r == 1 ? std::to_string(c) : c == 1 ? std::to_string(r) : std::to_string(r) + " " + std::to_string(c);
    Out += how + " Integer SpreadSheet Header " + names + kLineEnd;
    for (std::int64_t i = 1; i <= r; ++i) {
      for (std::int64_t j = 1; j <= c; ++j) {
        if (j > 1) Out += ',';
        Out += std::to_string(GetIntArrElm(i, j));
      }
      Out += kLineEnd;
    }
    if (r < 1) Out += kLineEnd;
    return true;
  }
  if (FHeadTypeCode == "1C") {
    const std::int64_t n = OrigDims[7];
    Out += std::to_string(n) + " Strings Length " + std::to_string(DataTypeLen) + " Header " + names + kLineEnd;
    TDims ix;
    kxdyndim::ResetDimIx(ix, 1);
    for (std::int64_t i = 1; i <= n; ++i) {
      ix[7] = i;
      // Without string storage this still writes n blank lines, so the line count agrees with the
      // heading.
      Out += (StringMat.Root.IsEmpty() ? std::string() : StringMat.GetValueNx(ix)) + kLineEnd;
    }
    if (n < 1) Out += kLineEnd;
    return true;
  }
  Emes = "unknown header type: \"" + FHeadTypeCode + "\" [WriteHeadAsText]";
  return false;
}

bool TKXHeader::SaveHeaderAsKesTextFile(const std::string& fName, double Scale, std::string& Emes) const {
  std::string out;
  // The || stops at a failed rendering, so the file is not touched in that case.
  if (!WriteHeadAsText(out, Scale, Emes) || !WriteFileReplacing(fName, out, Emes))
    return Emes += " [SaveHeaderAsKesTextFile]", false;
  return true;
}

bool THarData::SaveHARasKesTextFile(const std::string& fName, std::string& Emes) const {
  std::string out;
  for (const auto& h : FHeadList)
    if (h && !h->WriteHeadAsText(out, 1.0, Emes)) return Emes += " [SaveHARasKesTextFile]", false;
  if (!WriteFileReplacing(fName, out, Emes)) return Emes += " [SaveHARasKesTextFile]", false;
  return true;
}

// Types other than RE and RL add nothing and still count as success. Out is appended to, which
// lets several headers share one listing.
bool TKXHeader::WriteHeadAsCSV(std::string& Out, bool WriteDesc, bool WriteZeros, bool NoLabRow, bool CoeffCol,
                               bool HeadCol, char D, std::string&) const {
  if (FHeadTypeCode != "RE" && FHeadTypeCode != "RL") return true;
  const int n = std::min(OrigNDim, 7);
  std::string prefix;
  // These leading columns are the same on every row of the header; their order has to match the
  // heading built below.
  if (HeadCol) prefix += Header + D;
  if (CoeffCol) prefix += GetCoeffName() + D;
  if (WriteDesc)
    Out += "!Header: " + name4(Header) + D + " dimensions: " + DimString + " [" + NumericDimString + "]" + D +
           " description: " + Name + kLineEnd;
  if (!NoLabRow) {
    if (HeadCol) Out += std::string("Header") + D;
    if (CoeffCol) Out += std::string("Coeff") + D;
    for (int k = 1; k <= n; ++k) Out += set_head(*this, k, D);
    Out += std::string("Value") + kLineEnd;
  }
  if (n == 0) {
    // A scalar has no label columns, and its value comes from FMacroValue when the matrix has no
    // storage.
    const double v = RealMat.Root.IsEmpty() ? FMacroValue : RealMat.GetValue(TDims{{1, 1, 1, 1, 1, 1, 1}});
    if (WriteZeros || !(v == 0)) Out += prefix + general::NumRep(v) + kLineEnd;
    return true;
  }
  const auto d = file_dims(OrigDims);
  std::int64_t total = 1;
  for (int k = 1; k <= 7; ++k) total *= d[static_cast<std::size_t>(k)];
  if (total <= 0 || RealMat.Root.IsEmpty()) return true;
  std::array<std::int64_t, 8> i{};
  i.fill(1);
  do {
    std::string kept;
    // The labels of dimensions 2..n stay fixed while dimension 1 runs, so they are joined once per
    // run: for a 100 x 3 header 3 times, not 300.
    for (int k = 2; k <= n; ++k) kept += label(*this, k, i[static_cast<std::size_t>(k)], D);
    for (i[1] = 1; i[1] <= d[1]; ++i[1]) {
      const double v = value_at(*this, i);
      // A NaN is not equal to 0, so it is listed even when zeros are left out.
      if (WriteZeros || !(v == 0)) Out += prefix + label(*this, 1, i[1], D) + kept + general::NumRep(v) + kLineEnd;
    }
    i[1] = 1;
  } while (advance(i, d, 2));
  return true;
}

bool TKXHeader::SaveHeaderAsCSVFile(const std::string& fName, bool WriteDesc, bool WriteZeros, bool NoLabRow,
                                    bool CoeffCol, bool HeadCol, char DelimChar, std::string& Emes) const {
  std::string out;
  if (!WriteHeadAsCSV(out, WriteDesc, WriteZeros, NoLabRow, CoeffCol, HeadCol, DelimChar, Emes) ||
      !WriteFileReplacing(fName, out, Emes))
    return Emes += " [SaveHeaderAsCSVFile]", false;
  return true;
}

bool THarData::SaveHARasCSVFile(const std::string& fName, bool WriteDesc, bool WriteZeros, bool NoLabRow,
                                bool CoeffCol, bool HeadCol, char DelimChar, std::int32_t& NWrit,
                                std::string& Emes) const {
  NWrit = 0;
  std::string out;
  for (const auto& h : FHeadList) {
    // WriteHeadAsCSV reports success for types it skips, so they are sorted out here to keep them
    // out of NWrit. A header whose rows are all dropped as zeros does count.
    if (!h || (h->GetHeadType() != "RE" && h->GetHeadType() != "RL")) continue;
    if (!h->WriteHeadAsCSV(out, WriteDesc, WriteZeros, NoLabRow, CoeffCol, HeadCol, DelimChar, Emes))
      return Emes += " [SaveHARasCSVFile]", false;
    ++NWrit;
  }
  if (!WriteFileReplacing(fName, out, Emes)) return Emes += " [SaveHARasCSVFile]", false;
  return true;
}

// The return value is true in every case; the caller learns the outcome from AElemFoundCnt and the
// text.
bool TKXHeader::SomeElmsLessThan(std::string& AElemList, std::int32_t& AElemFoundCnt, double ALowLim,
                                 std::int32_t AMaxElemCnt, char ADelimChar, std::string&) const {
  AElemList.clear();
  AElemFoundCnt = 0;
  const std::string x = general::NumRep(ALowLim);
  const int n = std::min(OrigNDim, 7);
  if ((FHeadTypeCode == "RE" || FHeadTypeCode == "DE") && n >= 1 && !RealMat.Root.IsEmpty()) {
    std::string text;
    for (int k = 1; k <= n; ++k) text += set_head(*this, k, ADelimChar);
    text += "\tValue";
    const auto d = file_dims(OrigDims);
    std::int64_t total = 1;
    for (int k = 1; k <= 7; ++k) total *= d[static_cast<std::size_t>(k)];
    std::array<std::int64_t, 8> i{};
    i.fill(1);
    if (total > 0) do {
        const double v = value_at(*this, i);
        // The test is strict: a value equal to the limit is not listed, and neither is a NaN,
        // which compares false.
        if (v < ALowLim) {
          text += kLineEnd;
          for (int k = 1; k <= n; ++k) text += label(*this, k, i[static_cast<std::size_t>(k)], ADelimChar);
          text += " \t" + general::NumRep(v);
          // Reaching the limit ends the scan at once, so with a limit of 3 both exactly three and
          // five matches are reported as "The first 3".
          if (++AElemFoundCnt >= AMaxElemCnt) break;
        }
      } while (advance(i, d, 1));
    if (AElemFoundCnt == 0) AElemList = "There were NO elements less than " + x;
    else if (AElemFoundCnt < AMaxElemCnt)
      AElemList = "There were " + std::to_string(AElemFoundCnt) + " elements less than " + x +
                  ", as follows:" + kLineEnd + text;
    else
      AElemList =
          "The first " + std::to_string(AElemFoundCnt) + " elements less than " + x + " were:" + kLineEnd + text;
    return true;
  }
  AElemList = "There were NO elements less than " + x;
  return true;
}

}  // namespace kxhar
