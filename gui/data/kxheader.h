// One header of a Header Array file held in memory, its set and element
// details, header names, and the reading of a header's records.
//
// Dimensions: OrigDims holds 7 lengths (unused entries 1). For real headers
// ("RE", "DE") they are right-aligned and reversed: file dimension k is entry
// 8-k, so file dimension 1 is entry 7, the innermost slot of RealMat, whose
// values lie side by side. SetNames and SetElements use the same index. "1C":
// entry 7 is the number of strings and DataTypeLen their length. "2I": rows
// (the first extent on file) at entry 6, columns at entry 7; IntMat is indexed
// (row, column) in slots 6 and 7.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/data/harrecords.h"
#include "gui/data/kxdyndim.h"
#include "gui/data/setrec.h"

namespace kxhar {

using kxdyndim::TDims;
using kxdyndim::TKXDim1;
using kxdyndim::TKXMatBase;
using kxdyndim::TKXSetElements;

inline constexpr double kNaNMarker = kxdyndim::kNaNMarker;

// What a file read does with a header whose details cannot be read.
enum THarFileReadBadHead { hfbhError, hfbhIgnore };

// ---- names ------------------------------------------------------------------
std::string NormalizeHead(const std::string& Text);
bool LegalHeader(std::string& Head, std::string& Emes);
std::string RemoveVarName(const std::string& Text);
bool IsXXHeader(const std::string& Name);

// ---- set and element details ---------------------------------------------------
struct TREDetails {
  std::int32_t AcDim = 0;
  std::array<std::string, 8> StName{};  // 1..7
  std::array<char, 8> RDelst{};         // 1..7: 'k', 'e', 'u'
  bool StKnow = false;
  std::int32_t NEltRd = 0;
  std::string CsName;
  bool AcDmKn = false;
  std::array<std::string, 8> EltNam{};
  std::array<std::int32_t, 8> ElNo{};
  std::array<std::string, 16> V3StName{};  // 1..15
  std::array<char, 16> V3RDelst{};
  std::string V3csname;
  std::array<std::string, 16> V3eltnam{};
  std::array<std::int64_t, 16> V3ElNo{};
  void Clear() { *this = TREDetails{}; }
};
void SetDefaultREDetails(std::int32_t D, TREDetails& R);
std::string UnknownSetName(std::int64_t N);
bool RangeCheck(std::int64_t Value, std::int64_t Min, std::int64_t Max, const std::string& Name, std::string& Emes);
std::string CleanupLongName(const std::string& S);
bool FindNDim(const TDims& Dims, std::int32_t& N, std::string& Emes);
std::string RevDimRep(const TDims& Dims, const std::array<std::string, 7>& Names, std::int32_t N, bool NumericOnly);
std::int64_t CalcElemCount(const TDims& Dims);
// Infinite and NaN values become the marker 424242.0.
bool IsNANx(double& X);
std::string Pad4(std::int64_t N);

class TKXHeader {
 public:
  TKXHeader() { Clear(); }
  TKXHeader(const std::string& AName, const std::string& ADesc) : TKXHeader() {
    Header = AName;
    Name = ADesc;
  }
  virtual ~TKXHeader() = default;

  void Clear();
  // Copies every field; the data containers are shared with the source.
  void Assign(const TKXHeader* ASource);
  void ExcludeObjects();

  // ---- fields ----
  double FMacroValue = 0;
  std::string FHeadTypeCode;
  TREDetails redetails;
  THAExtraInfo HAExtraInfo;
  THAV3Info HAV3Info;
  TKXDim1<std::int32_t> PIntVec;
  TKXDim1<double> PSingleVec3;  // reals of both widths, kept as read
  std::int64_t FElemCount = 0;
  std::string Header;
  std::string Name;
  std::string OrgHeadType;
  std::string StoreMethod;
  std::int32_t OrigNDim = 0;
  TDims OrigDims{};
  TKXSetElements SetElements{};        // index 0..6 = entries 1..7
  std::array<std::string, 7> SetNames{};  // index 0..6 = entries 1..7
  TDims SetLocations{};
  std::string DimString;
  std::string NumericDimString;
  std::intptr_t User1 = 0, User2 = 0, User3 = 0, User4 = 0;
  void *Userp1 = nullptr, *Userp2 = nullptr, *Userp3 = nullptr, *Userp4 = nullptr;
  bool HedSumCalled = false;
  bool IsRealType = false;
  bool HasSetLabels = false;
  bool WasV3 = false;
  TDims HedMask{};
  std::int32_t HedNDec = 0, TabTop = 0, TabLeft = 0;
  std::string VName;
  char HVCTP = '\0';
  TKXMatBase<bool> ExoFlag;
  bool AllZero = false;
  std::int32_t HNVSet = 0;
  std::array<std::int32_t, 7> HVarSets{};
  std::array<std::string, 7> HVarSetNames{};
  std::int32_t HNExog = 0, HVarlen = 0;
  TKXDim1<bool> HExogElm;
  char HVCSTAT = '\0', HExoStat = '\0';
  std::int32_t DataTypeLen = 0;
  TKXMatBase<double> RealMat;
  TKXMatBase<std::int32_t> IntMat;
  TKXMatBase<std::string> StringMat;

  // Entry k (1..7) of SetNames / SetElements.
  std::string& SetName(int k) { return SetNames[static_cast<std::size_t>(k - 1)]; }
  TKXDim1<std::string>& SetElms(int k) { return SetElements[static_cast<std::size_t>(k - 1)]; }

  // ---- types and sizes ----
  bool IsStringHeader() const { return FHeadTypeCode == "1C"; }
  bool IsRealHeader() const { return FHeadTypeCode == "RE" || FHeadTypeCode == "RL"; }
  bool IsMacroHeader() const { return IsRealHeader() && OrigNDim == 0; }
  bool IsIntegerHeader() const { return FHeadTypeCode == "2I"; }
  bool IsIntegerOrStringHeader() const { return IsIntegerHeader() || IsStringHeader(); }
  bool IsHeaderAnIntegerVector() const;
  const std::string& GetHeadType() const { return FHeadTypeCode; }
  void SetHeadType(const std::string& DT) { FHeadTypeCode = DT; }
  static std::int32_t GetDataTypeLen(const std::string& AHeaderType);
  bool GetSizDiskReal(std::int32_t& SizDiskReal, std::string& Emes) const;
  std::int64_t ElemCount();
  std::int64_t MaskedMatSize() const;
  std::int64_t KXDim1Len() const { return OrigDims[7]; }
  std::int64_t KXDim2Len() const { return OrigDims[6]; }
  std::int64_t GetKXDimLen(int N) const { return OrigDims[8 - N]; }
  void SetKXDimLen(int N, std::int64_t V) { OrigDims[8 - N] = V; }
  double MacroValue() const { return FMacroValue; }
  void SetMacroValue(double V);
  std::int32_t GetIntArrElm(std::int64_t ARow, std::int64_t ACol) const;
  void SetIntArrElm(std::int64_t ARow, std::int64_t ACol, std::int32_t V);
  bool HedSum(bool FindMinAbs, std::string& Emes);
  std::string GetCoeffName() const { return redetails.CsName; }
  void SetCoeffName(const std::string& N) { redetails.CsName = N; }
  std::string GetVarOrCoeffName() const { return VName.empty() ? GetCoeffName() : VName; }
  std::string GetDisplayName() const;

  // ---- set details ----
  std::int32_t GetAcDim() const { return redetails.AcDim; }
  void SetAcDim(std::int32_t N) {
    redetails.AcDim = N;
    redetails.AcDmKn = true;
  }
  char GetRDelst(int D) const { return redetails.RDelst.at(static_cast<std::size_t>(check_d(D))); }
  std::string GetStNameREDetails(int D) const { return redetails.StName.at(static_cast<std::size_t>(check_d(D))); }
  std::string GetEltnamREDetails(int D) const { return redetails.EltNam.at(static_cast<std::size_t>(check_d(D))); }
  std::int32_t GetElnoREDetails(int D) const { return redetails.ElNo.at(static_cast<std::size_t>(check_d(D))); }
  void SetStknowREDetails(bool B) { redetails.StKnow = B; }
  std::int32_t CountUnLabelledDims() const;
  bool ValidREDetails(std::string& Emes) const;
  bool TurnRLtoRE(std::string& Emes);
  // Fills blank set names; LabelsLost tells whether labels are lost (some
  // dimensions named and others not, or a coefficient name without all sets).
  void SetUpStKnow(bool& LabelsLost);
  bool CheckDupeSetSize(std::string& Emes) const;

  // ---- completion and copies ----
  bool CompleteHeaderRecord(std::string& Emes);
  void StoreSetDetails(int D, const std::string& SetNam, const TKXDim1<std::string>& Elms);
  bool StoreNewSetDetails(int D, const std::string& SetNam, const TKXDim1<std::string>& Elms, std::int64_t SetSiz,
                          std::string& Emes);
  bool CloneHeader(std::unique_ptr<TKXHeader>& NewHed, std::string& Emes) const;
  // The header's sets as set records (dimension i in slot i), each with its
  // own copy of the element names; records already in Sets are freed first.
  bool GetKXSetRecArr(setrec::TKXSetRecArr& Sets, std::string& Emes) const;
  // OutHed becomes a new real header with one more dimension: NewSet first
  // (AtLeft) or last; this header's sets and lengths otherwise. NewSet is
  // taken over once the header is made; on an earlier failure it stays with
  // the caller. Defined beside the header-creating routines.
  bool AddADim(setrec::PSetRec& NewSet, bool AtLeft, bool AllocHeadMat, std::unique_ptr<TKXHeader>& OutHed,
               std::string& Emes);
  bool CloneREHeaderNull(std::unique_ptr<TKXHeader>& NewHed, std::string& Emes) const;
  bool AllocBlankData(std::string& Emes);
  bool Alloc2IArr(std::int64_t NRow, std::int64_t NCol, std::string& Emes);

  // ---- reading ----
  // Headers of a refused type are passed over; when Refused is given they are
  // listed there with the reason.
  bool GetHeaderRecord(THarStream& F, bool& GoodHeadFound, bool& BadHeadFound, bool Fuji,
                       THarFileReadBadHead IgnoreBadHeaders, std::string& Emes,
                       std::vector<std::pair<std::string, std::string>>* Refused = nullptr);
  // 0 ready for data, 1 bad, 2 skip (a refused type; its reason stays in Emes).
  int GetHeaderDetails(THarStream& F, const std::string& HeadName, bool Fuji, bool& DescRead, std::string& Emes);
  bool ReadHeaderData(THarStream& F, bool Fuji, std::string& Emes);

  // ---- writing ----
  bool WriteHead(THarStream& F, bool Fuji, std::string& Emes);

  // ---- text and CSV forms (lines end in CR LF) ----
  bool WriteHeadAsText(std::string& Out, double Scale, std::string& Emes) const;
  bool SaveHeaderAsKesTextFile(const std::string& fName, double Scale, std::string& Emes) const;
  bool WriteHeadAsCSV(std::string& Out, bool WriteDesc, bool WriteZeros, bool NoLabRow, bool CoeffCol, bool HeadCol,
                      char DelimChar, std::string& Emes) const;
  bool SaveHeaderAsCSVFile(const std::string& fName, bool WriteDesc, bool WriteZeros, bool NoLabRow, bool CoeffCol,
                           bool HeadCol, char DelimChar, std::string& Emes) const;
  bool SomeElmsLessThan(std::string& AElemList, std::int32_t& AElemFoundCnt, double ALowLim,
                        std::int32_t AMaxElemCnt, char ADelimChar, std::string& Emes) const;

 private:
  static int check_d(int D);
  bool GetRLData(THarStream& F, bool Fuji, std::string& Emes);
  bool GetRLSparseData(THarStream& F, bool Fuji, std::string& Emes);
  bool Get2IData(THarStream& F, bool Fuji, std::string& Emes);
  bool Get2RData(THarStream& F, bool Fuji, std::string& Emes);
  bool Get1CData(THarStream& F, bool Fuji, std::string& Emes);
  bool TransferV3Data(const std::string& V1Type, std::string& Emes);
  bool GetOrgREData(THarStream& F, bool Fuji, std::string& Emes);
  bool WriteRLData(THarStream& F, bool Fuji, std::string& Emes);
  bool WantSparse(bool& Sparse, std::int64_t& NNZ, std::string& Emes);
  bool WriteRealStart(THarStream& F, bool Fuji, std::string& Emes);
  bool WriteV1RealFull(THarStream& F, bool Fuji, std::string& Emes);
  bool WriteRealSparse(THarStream& F, bool Fuji, std::int64_t NNZ, std::string& Emes);
  bool Write2IData(THarStream& F, bool Fuji, std::string& Emes);
  bool Write1CData(THarStream& F, bool Fuji, std::string& Emes);
  bool WriteOrgREData(THarStream& F, bool Fuji, std::string& Emes);
};

// Gives Hed the sets of slots 1..N of Sets (slots above N must be nil), with
// copies of the element names, and the coefficient name CoeffName.
bool SetREDetailsFromKXSetRecArr(const setrec::TKXSetRecArr& Sets, const std::string& CoeffName, std::int32_t N,
                                 TKXHeader* Hed, std::string& Emes);

// "?" for an empty text; double quotes become single quotes.
std::string PadOut(const std::string& Text);
std::string ElemToStr(const TKXDim1<std::string>& Elems, std::int64_t Index, char Delim);

bool ReadV3Data(THarStream& F, const std::string& V3Type, TKXDim1<std::int32_t>& PIntVec,
                TKXDim1<double>& PSingleVec3, bool Fuji, std::string& Emes);

// Process-wide state of the writer: the sparse threshold, fixed at start from
// the "UseSparse" setting (60, or 100 when off).
struct THarWriteState {
  std::int32_t SparseZeroPercent = -1;  // -1: not read from the settings yet
  void Reset() { SparseZeroPercent = -1; }
};
inline THarWriteState harwrite_state;
std::int32_t SparseZeroPercent();

// The lengths of the file dimensions 1..7 of a real header, from its
// in-memory dimensions (file dimension k is in-memory slot 8 - k).
inline std::array<std::int64_t, 8> file_dims(const TDims& od) {
  std::array<std::int64_t, 8> d{};
  for (int k = 1; k <= 7; ++k) d[static_cast<std::size_t>(k)] = od[8 - k];
  return d;
}

}  // namespace kxhar
