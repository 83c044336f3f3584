// A Header Array file held in memory behind a flat, handle-style interface:
// create, open, attach, save and close the file; list, add, find, select,
// rename and delete headers; read and write the values, arrays and labels of
// the selected header; extract the texts that a file stores in headers;
// append headers of another manager; clones that share a master's data.
//
// With the value checks on nothing raises for bad input: every operation
// leaves a code and a message in the last error and returns a neutral value.
// Header indices, rows, columns, strings, dimension elements and labels count
// from 1; real dimensions are numbered 1 to 7 in file order.
//
// Main thread only: a master and its clones share one THarData unlocked.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/support/commonfunc_lists.h"
#include "gui/support/kxgenfunc.h"
#include "platform/rtl/datetime.h"

namespace kxhar {

struct TCheckIxRes {
  bool OK = false;
  TKXHeader* HeadRec = nullptr;
};

enum class TKXHARTextFile { kftNro, kftCmf, kftSti };

using TKXIntArray = std::vector<std::vector<std::int32_t>>;
using TKXRealArray = std::vector<std::vector<double>>;
using TKXStrArray = std::vector<std::string>;
// Lengths or indices of file dimensions 1 to 12 (only 1 to 7 can exist).
using TDim12 = std::array<std::int64_t, 12>;
using TLab12 = std::array<std::string, 12>;

class TKXHARFileManagerV2 {
 public:
  TKXHARFileManagerV2();
  // Create, then AttachHARData.
  explicit TKXHARFileManagerV2(std::unique_ptr<THarData> AFHARData);
  virtual ~TKXHARFileManagerV2();
  TKXHARFileManagerV2(const TKXHARFileManagerV2&) = delete;
  TKXHARFileManagerV2& operator=(const TKXHARFileManagerV2&) = delete;

  static constexpr std::int32_t GetHARVersion() { return 2; }
  static constexpr std::int32_t GetMaxIntDim() { return 2; }
  static constexpr std::int32_t GetMaxRealDim() { return 7; }
  static constexpr std::int32_t GetMaxStrDim() { return 1; }

  // ---- properties ----
  TKXHARFileManagerV2* Handle() { return this; }
  const std::string& FileName() const { return FFileName; }
  std::string ProgramName = "rarazevo.dll";
  rtl::TDateTime HARFileDate = 0;
  bool DisableValueAccessChecks = false;
  bool IsClone() const { return FIsClone; }
  bool HasClones() const { return FHasClones; }
  TKXHARFileManagerV2* MasterHAR() { return FIsClone ? FMasterHAR : this; }
  THarData* HARData() const { return FHARData; }

  // ---- the file as a whole ----
  bool CreateHARFile(const std::string& AFileName);
  bool OpenHARFile(const std::string& AFileName, const std::vector<std::string>& AHeadList);
  bool OpenHARFile(const std::string& AFileName, const std::string& AHeadList = "");
  void CloseHARFile();
  bool AttachHARData(std::unique_ptr<THarData> AHARData);
  std::unique_ptr<THarData> DetachHARData();
  bool SaveHARFile(const std::string& ANewFileName);
  std::string ListHARFileHeaders(const std::string& AFileName, char ADelim, char AQuote);

  // ---- headers ----
  std::int32_t GetHeadCount();
  TCheckIxRes GetHeadRec(std::int32_t AIndex) { return CheckHeadIndex(AIndex, false); }
  std::string GetHeadName(std::int32_t AIndex);
  std::string GetHeadLongName(std::int32_t AIndex);
  std::string GetHeadCoefName(std::int32_t AIndex);
  char GetHeadType(std::int32_t AIndex);
  std::int32_t GetHeadDims(std::int32_t AIndex);
  std::int32_t FindHead(const std::string& AHeadName, bool ASelectFound);
  std::int32_t FindHeadLong(const std::string& ALongHeadName, bool ASelectFound);
  bool SelHead(std::int32_t AIndex) { return CheckHeadIndex(AIndex, true).OK; }
  std::int32_t GetSelHeadIndex();
  TCheckIxRes GetSelHeadRec() { return CheckHeadIndex(FSelHeadNo, false); }
  std::string GetSelHeadName();
  std::string GetSelHeadLongName();
  char GetSelHeadType();
  bool AddIntHead(const std::string& AHeadName, std::int32_t ANumRows, std::int32_t ANumCols);
  bool AddStrHead(const std::string& AHeadName, std::int32_t ANumStr, std::int32_t AMaxLen);
  // Lengths of file dimensions 1 to 12 (the 8th to 12th are ignored).
  bool AddRealHead(const std::string& AHeadName, std::int32_t ANumDims, const TDim12& ADimLen);
  // Seven lengths in in-memory order (AInMemoryOrder) or in file order.
  bool AddRealHead(const std::string& AHeadName, std::int32_t ANumDims, const TDims& ADims, bool AInMemoryOrder);
  bool AddMacroHead(const std::string& AHeadName, const std::string& AMacroName, double AMacroValue);
  bool DelHead(std::int32_t AIndex);
  bool DelSelHead() { return DelHead(FSelHeadNo); }
  bool SetHeadName(const std::string& AHeadName);
  bool SetLongHeadName(const std::string& ALongHeadName);
  bool ValidHeadName(const std::string& AHeadName);
  bool IsDuplicateHeadName(const std::string& AHeadName, bool AIsNew);
  bool IsDuplicateLongHeadName(const std::string& ALongHeadName, bool AIsNew);
  std::string SuggestNewHeadName(const std::string& ADesiredName);

  // ---- checks, errors, helpers ----
  bool CheckFileOpen();
  bool CheckIfClone();
  TCheckIxRes CheckHeadIndex(std::int32_t AIndex, bool ASetCurrIx);
  void ClearLastError() { SetLastErrorCM(0, ""); }
  void SetLastErrorCM(std::int32_t ALastErrorCode, const std::string& ALastErrorMsg) {
    FLastErrorCode = ALastErrorCode;
    FLastErrorMsg = ALastErrorMsg;
  }
  std::int32_t GetLastErrorCode() const { return FLastErrorCode; }
  const std::string& GetLastErrorMsg() const { return FLastErrorMsg; }
  static std::string GetHARBakFileName(const std::string& AFileName);
  std::string GetHARFileDateStr() const;
  const char16_t* StrAsPWC(const std::string& AStr);
  std::int32_t PWCBuffLen() const { return static_cast<std::int32_t>(FWStrBuffer.size()); }
  const char* StrAsPUTF8(const std::string& AStr);
  std::int32_t UTF8BuffLen() const { return static_cast<std::int32_t>(FUStrBuffer.size()); }

  // ---- texts stored in a file, append, clones ----
  static kxgenfunc::TObjectResult<commonfunc::TStringListEx> ExtractTextData(TKXHARTextFile ATextType,
                                                                             const std::string& AFromFile);
  kxgenfunc::TObjectResult<commonfunc::TStringListEx> ExtractTextData(TKXHARTextFile ATextType);
  static kxgenfunc::TResult<> ExtractTextFile(TKXHARTextFile ATextType, const std::string& AToFile,
                                              const std::string& AFromFile);
  kxgenfunc::TResult<> ExtractTextFile(TKXHARTextFile ATextType, const std::string& AToFile);
  static kxgenfunc::TResult<> GetTextFileName(TKXHARTextFile ATextType, const std::string& AFromFile);
  kxgenfunc::TResult<> GetTextFileName(TKXHARTextFile ATextType);
  std::int32_t AppendFromHARFileManager(TKXHARFileManagerV2* AHARFileMan, const std::vector<std::string>& AHeadList);
  std::int32_t AppendFromHARFileManager(TKXHARFileManagerV2* AHARFileMan, const std::string& AHeadList);
  TKXHARFileManagerV2* CloneHARFileManager();

  // ---- value checks ----
  TCheckIxRes CheckIntIx(std::int64_t ARowNum, std::int64_t AColNum);
  TCheckIxRes CheckStrIx(std::int64_t AIndex);
  TCheckIxRes CheckRealDimNo(std::int32_t ADimNo);
  TCheckIxRes CheckRealIx(const TDim12& AIx);
  TCheckIxRes CheckLabelIx(std::int32_t ADimNo, std::int64_t ALabelIx);
  TCheckIxRes CheckMacroHead();

  // ---- single values ----
  std::int32_t GetIntVal(std::int64_t ARowNum, std::int64_t AColNum);
  bool SetIntVal(std::int32_t AValue, std::int64_t ARowNum, std::int64_t AColNum);
  std::string GetStrVal(std::int64_t AIndex);
  bool SetStrVal(const std::string& AValue, std::int64_t AIndex);
  double GetRealVal(const TDim12& AIx);
  bool SetRealVal(double AValue, const TDim12& AIx);
  double GetRealValByName(const TLab12& ALab);
  bool SetRealValByName(double AValue, const TLab12& ALab);
  double GetMacroValue();
  bool SetMacroValue(double AValue, const std::string& ANewMacroName);
  std::string GetSelHeadMacroName();
  std::string GetSelHeadCoefName();
  bool SetCoefName(const std::string& ANewCoefName);

  // ---- sizes ----
  bool GetSelHeadIntLen(std::int64_t& ANumRows, std::int64_t& ANumCols);
  bool GetSelHeadStrLen(std::int64_t& ANumStr, std::int64_t& AMaxLen);
  bool GetSelHeadRealLen(std::int32_t& ANumDims, TDim12& ADimLen);

  // ---- labels ----
  bool HasRowLabels(std::int32_t ADimNo);
  std::string GetRowLabel(std::int32_t ADimNo, std::int64_t ALabelIx);
  bool SetRowLabel(const std::string& ALabel, std::int32_t ADimNo, std::int64_t ALabelIx);
  std::int64_t GetRowIndexFromLabel(std::int32_t ADimNo, const std::string& ALabel);
  TKXStrArray GetLabelArray(std::int32_t ADimNo);
  bool SetLabelArray(const TKXStrArray& ALabArr, std::int32_t ADimNo);
  TKXStrArray GetLabelSetArray();

  // ---- arrays ----
  TKXIntArray GetIntArray(std::int64_t ARowStart, std::int64_t ARowCnt, std::int64_t AColStart, std::int64_t AColCnt);
  bool SetIntArray(const TKXIntArray& AIntArr, std::int64_t ARowStart, std::int64_t ARowCnt, std::int64_t AColStart,
                   std::int64_t AColCnt);
  TKXStrArray GetStrArray();
  bool SetStrArray(const TKXStrArray& AStrArr);
  TKXRealArray GetRealArray(std::int32_t ADimNoRow, std::int32_t ADimNoCol, std::int64_t ARowStart,
                            std::int64_t ARowCnt, std::int64_t AColStart, std::int64_t AColCnt, const TDim12& AIx);
  bool SetRealArray(const TKXRealArray& ARealArr, std::int32_t ADimNoRow, std::int32_t ADimNoCol,
                    std::int64_t ARowStart, std::int64_t ARowCnt, std::int64_t AColStart, std::int64_t AColCnt,
                    const TDim12& AIx);
  bool GetStrList(rtl::TStringList* AList);

  // ---- JSON form (harjson.cpp) ----
  std::string GetHeadAsJSON();
  std::string GetHARFileInfoAsJSON(std::int32_t AHeadCount);
  bool SetHARFileInfoFromJSON(const std::string& AJSON);
  // AOnlyTheseHeaders: normalised names (SplitHeadList); empty takes all.
  bool SetHeadFromJSON(const std::string& AJSON, bool AUseMatching, const std::vector<std::string>& AOnlyTheseHeaders);
  std::int32_t SaveHARFileAsJSON(const std::string& AJSONFileName, const std::string& AHeadList);
  std::int32_t SaveHARFileAsJSON(const std::string& AJSONFileName, const std::vector<std::string>& AHeadList);
  std::int32_t LoadHARFileFromJSON(const std::string& AJSONFileName, const std::string& AHeadList);
  std::int32_t LoadHARFileFromJSON(const std::string& AJSONFileName, const std::vector<std::string>& AHeadList);

 private:
  enum class TEvent { closed, opened, created, cloneMade, deleted, appended, saved };
  bool AddBuilt(PKXHeader H, const std::string& Emes);
  bool PrepareAdd(std::string& AHeadName);
  void NotifyClones(TEvent AEvent, std::int32_t AIndex = 0);
  void SyncFromMaster(TEvent AEvent, std::int32_t AIndex);
  void CloseData();
  TKXHeader* Sel() const;
  bool FindLabelIx(TKXHeader* H, std::int32_t D, const std::string& ALabel, std::int64_t& AIx);
  bool RealWindow(TKXHeader* H, std::int32_t& ADimNoRow, std::int32_t& ADimNoCol, std::int64_t& ARowStart,
                  std::int64_t& ARowCnt, std::int64_t& AColStart, std::int64_t& AColCnt);
  bool EnsureLabelList(TKXHeader* H, std::int32_t ADimNo);

  std::unique_ptr<THarData> FOwned;  // a master's data
  THarData* FHARData = nullptr;      // the file in memory (shared by clones)
  std::int32_t FLastErrorCode = 0;
  std::string FLastErrorMsg;
  std::string FFileName;
  std::int32_t FSelHeadNo = 0;
  bool FIsClone = false;
  bool FHasClones = false;
  TKXHARFileManagerV2* FMasterHAR = nullptr;
  std::vector<std::unique_ptr<TKXHARFileManagerV2>> FClones;
  std::u16string FWStrBuffer;
  std::string FUStrBuffer;
};

// A comma-separated list of names, double quotes as quote character; each
// name trimmed and upper-cased for matching ignoring case.
std::vector<std::string> SplitHeadList(const std::string& AHeadList);
// The same for names given one by one.
std::vector<std::string> PrepareHeadList(const std::vector<std::string>& AHeadList);

}  // namespace kxhar
