// A whole Header Array file held in memory: its ordered list of headers and,
// apart from the list, the file-level headers (creation date XXCD, creating
// program XXCR, compiler XXCP, history XXHS, and XXFF, kept only when read).
// Positions in the list count from 1.
//
// Reading fills it (ReadHarFile), writing puts it back on disk (WriteHarFile,
// version-1 headers in the 4-byte framing). A header that a read passes over
// (a refused type, or a real header too large for memory) is listed in
// PassedOver with the reason; WriteHarFile refuses such a file, naming them,
// so that nothing is dropped silently.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/data/kxheader.h"

namespace kxhar {

using PKXHeader = std::unique_ptr<TKXHeader>;

class THarData {
 public:
  THarData() = default;
  virtual ~THarData() = default;

  // ---- fields ----
  std::vector<PKXHeader> FHeadList;
  PKXHeader CreationDateHeader, CreatingProgHeader, CreatingProgCompilerHeader, HistoryHeader, EncryptHeader;
  std::int32_t NextHedNo = 0;
  std::vector<setrec::TSetRec> HSetData;
  TKXDim1<std::string> HElmData;
  double TotRealCount = 0;
  std::int32_t NumNegVars = 0, NumNaNVars = 0;
  bool OldLahey = false;
  bool FBrintel = false;
  // Headers passed over by a read: (name, reason).
  std::vector<std::pair<std::string, std::string>> PassedOver;

  void Clear();

  // ---- list ----
  std::int32_t HeadCount() const { return static_cast<std::int32_t>(FHeadList.size()); }
  TKXHeader* GetHeadItem(std::int32_t AD1Index) const;
  void SetHeadItem(std::int32_t AD1Index, PKXHeader AValue);
  bool GetHasHeadItem(std::int32_t AD1Index) const { return GetHeadItem(AD1Index) != nullptr; }
  std::int32_t AddItem(PKXHeader AItem);
  void InsertItem(std::int32_t AD1Index, PKXHeader AItem);
  void DeleteItem(std::int32_t AD1Index);
  PKXHeader ExtractItem(std::int32_t AD1Index);
  void ExchangeItems(std::int32_t A, std::int32_t B);
  std::int32_t IndexOfItem(const TKXHeader* AItem) const;
  // Empties the list. With AAsOwner false the headers are not destroyed but
  // handed back to the caller, in list order.
  std::vector<PKXHeader> ClearItems(bool AAsOwner);
  // Puts ANewItem at the position (or at the place of AOldItem) and hands
  // back the header that was there; outside the list (or AOldItem absent)
  // ANewItem is appended and nil is returned.
  PKXHeader SwapItems(std::int32_t AD1Index, PKXHeader ANewItem);
  PKXHeader SwapItems(const TKXHeader* AOldItem, PKXHeader ANewItem);

  // ---- look-ups ----
  std::int32_t FindHedNo(const std::string& Hed) const;
  std::int32_t FindHedName(const std::string& AName) const;
  bool SeekHeader(const std::string& SeekHead, TKXHeader*& HeadRec, std::int32_t& hedno, std::string& Emes) const;
  bool SeekTypedHeader(const std::string& SeekHead, const std::string& HedType, std::int32_t& hedno,
                       TKXHeader*& HeadRec, std::string& Emes) const;
  bool SeekTypedHeaderNX(const std::string& SeekHead, const std::string& HedType, TKXHeader*& HeadRec,
                         std::string& Emes) const;
  // A "2I" header must have K columns, a "1C" header strings of length K.
  bool SeekTypedHeaderColLen(const std::string& SeekHead, const std::string& HedType, std::int64_t K,
                             TKXHeader*& HeadRec, std::string& Emes) const;
  static bool IsReservedHeader(const std::string& Name);
  std::string SuggestNewHeader(const std::string& Suggest);

  // ---- file-level headers ----
  bool GetCreationDate(std::string& S, std::string& Emes) const;
  bool GetCreationProg(std::string& S, std::string& Emes) const;
  bool GetCreationDetails(std::string& S, std::string& Emes) const;
  std::string HistoryCaption() const;
  bool CompleteHarFile(bool SortHeads, std::string& Emes);
  bool SetCreationDateHeader(const std::string& DateString, std::string& Emes);
  bool SetCreatingProgHeader(const std::string& ProgName, std::string& Emes);
  bool CreateHistoryHeader(std::string& Emes);
  bool AddHistoryLine(const std::string& NewStr, std::string& Emes);
  bool IsSolutionViewerFile() const;
  void SetChangeTypesFromLongNames();

  // ---- upkeep ----
  bool AddHeaderNil(PKXHeader& NewHeadRec, std::string& Emes);
  bool DeleteHeader(std::int32_t hedno, std::string& Emes);
  void PurgeNilHeaders();
  void MoveXXHeadersFirst();
  void SortHeaders();
  bool FindDupeHeds(std::string& Head, std::int32_t& H1, std::int32_t& H2) const;
  void CheckHarFile(std::string& Emes);
  void CountRealsInHarFile();
  // Size limit for the real headers of up to 3 dimensions: the largest
  // element count once the largest headers are left out, one size at a time,
  // until the total of those kept is at most MaxTotalSiz.
  std::int64_t FindTopSiz(std::int64_t MaxTotalSiz, std::int64_t& ActualTotalSiz) const;
  bool GetStringFromHeadName(const std::string& Name, std::string& FoundString, std::string& Emes) const;
  bool GetStringsFromHeadName(const std::string& Name, std::string& FoundString, std::string& Desc,
                              const std::string& Delim, std::string& Emes) const;
  // Estimated size in bytes of the written file.
  std::int64_t GuessFileSize() const;

  // ---- utilities ----
  void GetMemSizesHarData(std::int64_t LgOneDim, std::int64_t& TotMemSize, std::int64_t& TotMemOneDim) const;
  bool IntFromHeader(const std::string& Head, std::int32_t& N, std::int32_t& hedno, std::string& Emes) const;
  bool SortHeadersByCoeffName(bool REfirst, std::string& Emes);

  // ---- text forms ----
  bool SaveHARasKesTextFile(const std::string& fName, std::string& Emes) const;
  bool SaveHARasCSVFile(const std::string& fName, bool WriteDesc, bool WriteZeros, bool NoLabRow, bool CoeffCol,
                        bool HeadCol, char DelimChar, std::int32_t& NWrit, std::string& Emes) const;

  // ---- writing ----
  bool WriteHarFile(const std::string& fName, const std::string& ProgName, const std::string& DateString,
                    std::string& LabelsLostHeader, std::string& Emes);

  // Puts a header read from a file into its file-level slot or the list.
  void route(PKXHeader h);
};

// Appends a text to a history header in lines of at most 60 characters.
bool AddHistLine(TKXHeader& H, const std::string& NewStr, std::string& Emes);
bool Create1C(PKXHeader& H, const std::string& HeadName, const std::string& LongName,
              const std::vector<std::string>& Strings, std::int32_t StrLen, std::string& Emes);
bool Create2I(PKXHeader& H, const std::string& HeadName, const std::string& LongName, std::int64_t Rows,
              std::int64_t Cols, std::string& Emes);
bool AllocStringHeader(PKXHeader& H, const std::string& HeadName, const std::string& LongName, std::int64_t N,
                       std::int32_t StrLen, std::string& Emes);
// Writes one header as a file of its own; the header stays with its owner.
bool WriteHeaderAsHarFile(TKXHeader& H, const std::string& fName, const std::string& ProgName,
                          const std::string& DateString, bool& LabelsLost, std::string& Emes);
bool CreateUnLabelledRE(PKXHeader& H, const std::string& HeadName, const std::string& LongName, std::int32_t NDim,
                        const TDims& Dims, bool Alloc, std::string& Emes);
bool GetStringFromHeader(const TKXHeader& H, std::string& Found, std::string& Emes);
bool GetStringsFromHeader(const TKXHeader& H, std::string& Found, std::string& Desc, const std::string& Delim,
                          std::string& Emes);

// ---- file reads ----
bool OpenHarFile(THarStream& F, const std::string& Name, bool& Fuji, std::string& Emes);
bool ReadHarFile(const std::string& Name, std::unique_ptr<THarData>& HD, bool SortHeads,
                 THarFileReadBadHead IgnoreBadHeaders, bool& BadHeadFound, std::string& Emes);
bool ReadMoreIntoHarFile(const std::string& Name, THarData& HD, bool SortHeads, THarFileReadBadHead IgnoreBadHeaders,
                         bool& BadHeadFound, std::string& Emes);
// Why ReadHarFile could not read Name (its message Emes), in a user's words
// and without the reader's routines: "it does not exist", "it is empty",
// "it is not a Header Array file" (its first records are not framed as a
// Header Array file's), the system's reason it cannot be opened; else the
// reader's reason.
std::string HarReadProblemInWords(const std::string& Name, const std::string& Emes);
// Why a write of the writers here failed (their message Emes), in the
// system's own words where they give them: "cannot write to disk (No space
// left on device) [WriteHarFile]" is "No space left on device"; else Emes
// without the routine's name.
std::string WriteProblemInWords(std::string Emes);
bool GetFileDetails(const std::string& Name, std::unique_ptr<THarData>& HD, bool SortHeads,
                    THarFileReadBadHead IgnoreBadHeaders, std::string& Emes);
bool ListHeads(const std::string& Name, std::vector<std::string>& Heads, std::string& Emes);
bool ReadHeaderFromHarFile(const std::string& Name, const std::string& Head, PKXHeader& H, std::string& Emes);
// The named headers with their data, appended to HD (at most 100 names).
bool ReadListofHeadersFromHarFile(const std::string& Name, const std::vector<std::string>& Heads,
                                  std::int32_t& NFound, bool& AllFound, THarData* HD, std::string& Emes);
// True (with the message) when the auxiliary table file holds a header
// "XXWT" of the unreadable type "02".
bool IsVer2HeaderAtXXWTOnAXTFVTFile(const std::string& Name, std::string& Emes);
bool NewHarFile(std::unique_ptr<THarData>& HD, const std::string& ProgName, const std::string& DateString,
                bool SortHeads, std::string& Emes);

// Every "1C" and "2I" header of a file and the real headers named.
bool ReadHarFileOnlySomeRealHeaders(const std::string& fName, const std::vector<std::string>& HeadsToFind,
                                    std::int32_t& NFound, std::int32_t& NRead, bool& AllFound, THarData* HarData,
                                    std::string& Emes);
bool ReDimIntegerHeader(TKXHeader& H, std::int64_t NewRow, std::int64_t NewCol, std::string& Emes);

// Resets the process-wide state of the Header Array layer (tests).
void ResetHarState();

}  // namespace kxhar
