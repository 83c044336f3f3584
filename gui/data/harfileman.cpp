/*
 * Manages one file of integer, string, real and macro headers through a manager object that works
 * on a currently selected header. Opening, creating or attaching puts the data in FOwned with
 * FHARData pointing at it; clones share only that pointer and are told of changes through
 * NotifyClones and SyncFromMaster. Header, row, column and element positions count from 1, and
 * file dimension d lies at memory position 8 - d. Checked access runs a Check method that clears
 * the last error, tests the selected header and indices and hands back the header record. A failed
 * call returns a neutral value such as 0, false or an empty string, and leaves the reason as a
 * code and message in the last error.
 */
#include "gui/data/harfileman.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "gui/data/harrecords.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysutils.h"

namespace kxhar {

namespace {

using kxgenfunc::TObjectResult;
using kxgenfunc::TResult;

// The casts to long long match the %lld in the formats, whatever type std::int64_t is on the
// platform. Text beyond 255 characters is cut by snprintf, not written past the buffer.
std::string fmt_d(const char* f, std::int64_t a) {
  char b[256];
  std::snprintf(b, sizeof b, f, static_cast<long long>(a));
  return b;
}
std::string fmt_dd(const char* f, std::int64_t a, std::int64_t c) {
  char b[256];
  std::snprintf(b, sizeof b, f, static_cast<long long>(a), static_cast<long long>(c));
  return b;
}
std::string fmt_ddd(const char* f, std::int64_t a, std::int64_t c, std::int64_t d) {
  char b[256];
  std::snprintf(b, sizeof b, f, static_cast<long long>(a), static_cast<long long>(c), static_cast<long long>(d));
  return b;
}

// Works byte by byte; the cast to unsigned char matters because toupper is undefined for negative
// char values, which bytes of UTF-8 text can be.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// In-memory index with file dimension d at position 8 - d, the rest at 1.
TDims mem_ix(const TDim12& AIx, std::int32_t NDim) {
  TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  // With NDim 2 and AIx {3, 5}, ix[7] becomes 3, ix[6] becomes 5 and positions 1 to 5 stay 1. The
  // cap at 7 keeps 8 - d from falling below 1.
  for (std::int32_t d = 1; d <= std::min(NDim, 7); ++d) ix[8 - d] = AIx[static_cast<std::size_t>(d - 1)];
  return ix;
}

// A string header is a run along position 7, so string 4 is addressed by 4 at position 7 and 1
// everywhere else.
TDims str_ix(std::int64_t i) {
  TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  ix[7] = i;
  return ix;
}

// Takes a file dimension from 1 to 7: dimension 1 is read at position 7, dimension 7 at position
// 1.
std::int64_t dim_len(const TKXHeader* H, std::int32_t d) { return H->OrigDims[static_cast<std::size_t>(8 - d)]; }
// An integer header keeps its rows at position 6 and its columns at 7.
std::int64_t int_rows(const TKXHeader* H) { return H->OrigDims[6]; }
std::int64_t int_cols(const TKXHeader* H) { return H->OrigDims[7]; }

// The window [start, start + cnt) of a run of len positions, cut to it;
// false when it starts past the end.
bool window(std::int64_t len, std::int64_t& start, std::int64_t& cnt) {
  // Both start and cnt are changed in place, so callers loop over the corrected values. A start of
  // zero or less means the first position.
  if (start <= 0) start = 1;
  if (start > len) return false;
  // A count of zero or less means everything from start on. With len 10, start 8 and cnt 5 the end
  // would be 12, so cnt becomes 3.
  if (cnt <= 0 || start + cnt - 1 > len) cnt = len - start + 1;
  return true;
}

// Tells where a text lives in a file: text is the header with its lines, name the header with its
// file name, line the 1-based line of that name, and display the word used in messages.
struct TextKind {
  const char* text;
  const char* name;
  int line;
  const char* display;
};
// Nro and Sti share the name header NSFN and differ by line: Nro takes the first, Sti the second.
// The kftSti case leaves the switch for the return below, so a value outside the enum also gets an
// answer.
TextKind kind_of(TKXHARTextFile t) {
  switch (t) {
    case TKXHARTextFile::kftNro: return {"NBFL", "NSFN", 1, "Nro"};
    case TKXHARTextFile::kftCmf: return {"CMDF", "CMFN", 1, "Cmf"};
    case TKXHARTextFile::kftSti: break;
  }
  return {"STFL", "NSFN", 2, "Sti"};
}

// The last component of a stored name, after "/" or "\".
std::string last_component(const std::string& s) {
  // "a\b/c.txt" gives "c.txt". A name that ends in a separator gives an empty string, which
  // callers must handle.
  const auto p = s.find_last_of("/\\");
  return p == std::string::npos ? s : s.substr(p + 1);
}

}  // namespace

// Turns a comma-separated list into normalized header names. An empty result is not an error:
// OpenHARFile takes it as the whole file and listed as no filter.
std::vector<std::string> SplitHeadList(const std::string& AHeadList) {
  std::vector<std::string> out;
  if (rtl::Trim(AHeadList).empty()) return out;
  commonfunc::TStringListEx l;
  l.SetDelimitedTextEx(AHeadList, ',', '"', true);
  for (int i = 0; i < l.Count(); ++i) {
    std::string s = rtl::Trim(l[i]);
    // A quoted name after a blank keeps its quotes in the split.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = rtl::Trim(s.substr(1, s.size() - 2));
    // The blank test comes after normalizing, but the name is stored as NormalizeHead returned it,
    // because later comparisons are exact and expect that form.
    s = NormalizeHead(s);
    if (!rtl::Trim(s).empty()) out.push_back(s);
  }
  return out;
}

// Every list goes through here before use, including one that SplitHeadList has already prepared,
// so both kinds of overload end with names in the same form.
std::vector<std::string> PrepareHeadList(const std::vector<std::string>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) {
    std::string t = NormalizeHead(rtl::Trim(s));
    if (!rtl::Trim(t).empty()) out.push_back(t);
  }
  return out;
}

namespace {
// An empty list lets every name through; otherwise the name is brought to the same form as the
// list entries before the exact comparison.
bool listed(const std::vector<std::string>& l, const std::string& name) {
  return l.empty() || std::find(l.begin(), l.end(), NormalizeHead(rtl::Trim(name))) != l.end();
}
}  // namespace

// ---- construction and the file as a whole --------------------------------------------------

TKXHARFileManagerV2::TKXHARFileManagerV2() : HARFileDate(rtl::Now()) {}

// The delegated constructor sets today's date first, and attaching may then replace it. The result
// of the attach is dropped, so a caller learns of a failure only from the last error.
TKXHARFileManagerV2::TKXHARFileManagerV2(std::unique_ptr<THarData> AFHARData) : TKXHARFileManagerV2() {
  AttachHARData(std::move(AFHARData));
}

// Clones go first because their FHARData points into the data that FOwned is about to free.
TKXHARFileManagerV2::~TKXHARFileManagerV2() {
  FClones.clear();
  if (!FIsClone) FOwned.reset();
}

// Frees the data and clears the pointer to it together, so FHARData is not left pointing at freed
// memory in this manager. Clones still hold the old pointer until they are notified.
void TKXHARFileManagerV2::CloseData() {
  FOwned.reset();
  FHARData = nullptr;
  FFileName.clear();
}

// Clearing the error first means that, after a success here, a nonzero code can only come from a
// later step of the same call.
bool TKXHARFileManagerV2::CheckFileOpen() {
  ClearLastError();
  if (FHARData) return true;
  SetLastErrorCM(1, "HAR file not open.");
  return false;
}

// Answers true when the operation must be refused, the reverse of CheckFileOpen. Operations that
// replace, close or delete data in the master are closed to clones because they do not own it.
bool TKXHARFileManagerV2::CheckIfClone() {
  ClearLastError();
  if (!FIsClone) return false;
  SetLastErrorCM(11, "Operation not allowed on clone HAR file manager.");
  return true;
}

// Builds an empty set of data in memory; AFileName is only remembered for a later SaveHARFile. The
// previous data is dropped first, so a failure leaves the manager with no file.
bool TKXHARFileManagerV2::CreateHARFile(const std::string& AFileName) {
  if (CheckIfClone()) return false;
  CloseData();
  std::unique_ptr<THarData> hd;
  std::string e;
  bool ok = NewHarFile(hd, ProgramName, GetHARFileDateStr(), false, e);
  if (ok) {
    FOwned = std::move(hd);
    FHARData = FOwned.get();
    FFileName = AFileName;
  } else {
    SetLastErrorCM(7, e);
  }
  // Needed after a failure too: CloseData has already freed the old data, and the clones must give
  // up their pointer to it.
  NotifyClones(TEvent::created);
  return ok;
}

bool TKXHARFileManagerV2::OpenHARFile(const std::string& AFileName, const std::string& AHeadList) {
  return OpenHARFile(AFileName, SplitHeadList(AHeadList));
}

// Without names the file is read in full; with names, the general details come first and then just
// the listed headers. As in CreateHARFile, the old data is gone even when the new file cannot be
// read.
bool TKXHARFileManagerV2::OpenHARFile(const std::string& AFileName, const std::vector<std::string>& AHeadList) {
  if (CheckIfClone()) return false;
  CloseData();
  std::unique_ptr<THarData> hd;
  std::string e;
  bool ok;
  const auto heads = PrepareHeadList(AHeadList);
  if (heads.empty()) {
    bool bad = false;
    ok = ReadHarFile(AFileName, hd, false, hfbhError, bad, e);
  } else {
    ok = GetFileDetails(AFileName, hd, false, hfbhError, e);
    if (ok) {
      // Emptied so that the list holds only what the next read puts into it.
      hd->FHeadList.clear();
      std::int32_t found = 0;
      bool all = false;
      // CompleteHarFile runs only when the headers were read, and both must succeed. The values in
      // found and all are not examined; the return value alone decides.
      ok = ReadListofHeadersFromHarFile(AFileName, heads, found, all, hd.get(), e) && hd->CompleteHarFile(false, e);
    }
  }
  if (ok) {
    FOwned = std::move(hd);
    FHARData = FOwned.get();
    FFileName = AFileName;
  } else {
    SetLastErrorCM(13, e);
  }
  // Clones copy FHARData here, which is null after a failed read.
  NotifyClones(TEvent::opened);
  return ok;
}

void TKXHARFileManagerV2::CloseHARFile() {
  if (CheckIfClone()) return;
  CloseData();
  NotifyClones(TEvent::closed);
}

// Takes ownership of the data. A missing program or date header makes the result false with code
// 22, yet the data stays attached and usable; only a null argument or a clone leaves nothing
// attached by this call.
bool TKXHARFileManagerV2::AttachHARData(std::unique_ptr<THarData> AHARData) {
  if (CheckIfClone()) return false;
  CloseData();
  if (!AHARData) {
    SetLastErrorCM(22, "HAR Data rec not specified");
    return false;
  }
  FOwned = std::move(AHARData);
  FHARData = FOwned.get();
  std::string prog, date, e;
  bool ok = true;
  if (!FHARData->CreatingProgHeader) {
    ok = false;
    e = "Creating program header not found";
  } else {
    FHARData->GetCreationProg(prog, e);
    ProgramName = prog;
  }
  if (!FHARData->CreationDateHeader) {
    // When both headers are missing, the message about the program header is the one kept.
    if (ok) e = "Creation date header not found";
    ok = false;
  } else {
    FHARData->GetCreationDate(date, e);
    // Searching backwards from position 0 tests the prefix only. "at 5 Mar 1999" becomes "5 Mar
    // 1999", which scans as day 5, "Mar" and 1999, and then matches the third entry of kMon, month
    // 3.
    if (upper(date).rfind("AT ", 0) == 0) date = rtl::Trim(date.substr(3));
    // Day, month, year; today when the text is no date.
    int d = 0, y = 0;
    char mon[8] = {};
    // Set before the parse, so text that does not scan, an unknown month or an impossible day such
    // as 31 February all end with today.
    HARFileDate = rtl::Date();
    static const char* const kMon[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // The width of 3 keeps the month inside mon. It also means that a month written in full fails:
    // after "Mar" in "5 March 1999" the next %d meets "ch", so fewer than three fields are read.
    if (std::sscanf(date.c_str(), "%d %3s %d", &d, mon, &y) == 3) {
      for (int m = 0; m < 12; ++m)
        if (upper(mon) == kMon[m]) {
          rtl::TDateTime t;
          if (rtl::TryEncodeDate(y, m + 1, d, t)) HARFileDate = t;
        }
    }
  }
  if (!ok) SetLastErrorCM(22, e);
  return ok;
}

// Hands the data to the caller, who then owns it; null comes back from a clone or when no data is
// owned.
std::unique_ptr<THarData> TKXHARFileManagerV2::DetachHARData() {
  if (CheckIfClone()) return nullptr;
  // Moved out before CloseData runs, since its reset of FOwned would otherwise destroy the data
  // being returned.
  std::unique_ptr<THarData> out = std::move(FOwned);
  FHARData = nullptr;
  CloseData();
  NotifyClones(TEvent::closed);
  return out;
}

// "out/run.har" becomes "out/run_" plus a 17-digit time stamp down to milliseconds plus ".bak".
// The folder is kept, and the stamp separates the backups of successive saves.
std::string TKXHARFileManagerV2::GetHARBakFileName(const std::string& AFileName) {
  std::string n = rtl::Trim(AFileName);
  // A blank name falls back on the process id, so that different running processes get different
  // names.
  if (n.empty()) n = "HARFile" + std::to_string(::getpid()) + ".bak";
  return rtl::ChangeFileExt(n, "") + "_" + rtl::FormatDateTime("yyyymmddhhnnsszzz", rtl::Now()) + ".bak";
}

// A date of zero stands for no date and gives an empty string.
std::string TKXHARFileManagerV2::GetHARFileDateStr() const {
  if (HARFileDate == 0) return "";
  return rtl::FormatDateTime("dd mmm yyyy", HARFileDate);
}

// A blank argument saves under the current name; any other becomes the current name. An existing
// file is moved aside before writing and stays as a backup after a successful save.
bool TKXHARFileManagerV2::SaveHARFile(const std::string& ANewFileName) {
  if (!CheckFileOpen()) return false;
  const std::string n = rtl::Trim(ANewFileName);
  if (!n.empty()) FFileName = n;
  // The filesystem calls take an error_code so that a failure is reported through the last error
  // instead of an exception.
  std::error_code ec;
  std::string bak;
  if (std::filesystem::exists(FFileName, ec)) {
    bak = GetHARBakFileName(FFileName);
    // Old and new name share a folder, which lets a plain rename do the work without copying. If
    // it fails, writing is not attempted and the existing file keeps its name.
    std::filesystem::rename(FFileName, bak, ec);
    if (ec) {
      SetLastErrorCM(15, "Could not rename file " + FFileName + " to " + bak + ".");
      return false;
    }
  }
  std::string lost, e;
  // The creation program and date passed here come from the manager's own ProgramName and
  // HARFileDate, so changes to those take effect at the next save.
  if (!FHARData->WriteHarFile(FFileName, ProgramName, GetHARFileDateStr(), lost, e)) {
    // The old file goes back under its name: a failed save changes nothing.
    if (!bak.empty()) std::filesystem::rename(bak, FFileName, ec);
    SetLastErrorCM(16, e);
    return false;
  }
  if (!FIsClone) NotifyClones(TEvent::saved);
  return true;
}

// Reads the names from the named file and does not touch the data held by this manager, so no file
// need be open. An empty string means no headers when the error code is 0, and a failed read when
// it is 12.
std::string TKXHARFileManagerV2::ListHARFileHeaders(const std::string& AFileName, char ADelim, char AQuote) {
  ClearLastError();
  std::vector<std::string> heads;
  std::string e;
  if (!ListHeads(AFileName, heads, e)) {
    SetLastErrorCM(12, e);
    return "";
  }
  if (heads.empty()) return "";
  commonfunc::TStringListEx l;
  l.AddStrings(heads);
  return l.GetDelimitedTextEx(ADelim, AQuote, true);
}

// ---- headers -------------------------------------------------------------------------------

TCheckIxRes TKXHARFileManagerV2::CheckHeadIndex(std::int32_t AIndex, bool ASetCurrIx) {
  TCheckIxRes r;
  if (!CheckFileOpen()) return r;
  // Index 0 is never valid, which is why FSelHeadNo uses it for no selection.
  if (AIndex < 1 || AIndex > FHARData->HeadCount()) {
    SetLastErrorCM(2, fmt_d("Invalid header index %lld.", AIndex));
    return r;
  }
  r.OK = true;
  // OK speaks for the index only; the record may still be null, so code that uses HeadRec tests it
  // as well.
  r.HeadRec = FHARData->GetHeadItem(AIndex);
  // The selection moves only for a valid index, so a refused one leaves the old selection in
  // place.
  if (ASetCurrIx) FSelHeadNo = AIndex;
  return r;
}

// Gives the selected header without touching the last error. The range is tested again on each
// call, because the header count can have changed since the selection was made.
TKXHeader* TKXHARFileManagerV2::Sel() const {
  if (!FHARData || FSelHeadNo < 1 || FSelHeadNo > FHARData->HeadCount()) return nullptr;
  return FHARData->GetHeadItem(FSelHeadNo);
}

// -1 separates no open file from an open file with 0 headers.
std::int32_t TKXHARFileManagerV2::GetHeadCount() { return CheckFileOpen() ? FHARData->HeadCount() : -1; }

// An empty string can mean a bad index or a header with no name; the last error tells them apart.
std::string TKXHARFileManagerV2::GetHeadName(std::int32_t AIndex) {
  auto r = CheckHeadIndex(AIndex, false);
  return r.OK && r.HeadRec ? r.HeadRec->Header : "";
}

std::string TKXHARFileManagerV2::GetHeadLongName(std::int32_t AIndex) {
  auto r = CheckHeadIndex(AIndex, false);
  return r.OK && r.HeadRec ? r.HeadRec->Name : "";
}

// A header that is not real gives an empty string without recording an error.
std::string TKXHARFileManagerV2::GetHeadCoefName(std::int32_t AIndex) {
  auto r = CheckHeadIndex(AIndex, false);
  return r.OK && r.HeadRec && r.HeadRec->IsRealHeader() ? r.HeadRec->GetCoeffName() : "";
}

char TKXHARFileManagerV2::GetHeadType(std::int32_t AIndex) {
  auto r = CheckHeadIndex(AIndex, false);
  // Indexing below takes the first character, so an empty type has to be caught here.
  if (!r.OK || !r.HeadRec || r.HeadRec->GetHeadType().empty()) return '\0';
  return r.HeadRec->GetHeadType()[0];
}

std::int32_t TKXHARFileManagerV2::GetHeadDims(std::int32_t AIndex) {
  auto r = CheckHeadIndex(AIndex, false);
  if (!r.OK || !r.HeadRec) return 0;
  const TKXHeader* h = r.HeadRec;
  if (h->IsStringHeader()) return 1;
  // An integer header counts as two-dimensional only when both sides exceed 1: 3 by 5 gives 2,
  // while 1 by 5 and 5 by 1 both give 1.
  if (h->IsIntegerHeader()) return int_rows(h) > 1 && int_cols(h) > 1 ? 2 : 1;
  // A macro is a real header with no dimensions and so gives 0, the same answer as an invalid
  // index.
  if (h->IsRealHeader()) return h->OrigNDim;
  return 0;
}

// Answers -1 with no file open, 0 when the name is not found and otherwise the position of the
// first match, so callers test for a result above 0. Not finding a name is not recorded as an
// error.
std::int32_t TKXHARFileManagerV2::FindHead(const std::string& AHeadName, bool ASelectFound) {
  if (!CheckFileOpen()) return -1;
  const std::string n = NormalizeHead(AHeadName);
  for (std::int32_t i = 1; i <= FHARData->HeadCount(); ++i) {
    const TKXHeader* h = FHARData->GetHeadItem(i);
    if (h && h->Header == n) {
      if (ASelectFound) FSelHeadNo = i;
      return i;
    }
  }
  return 0;
}

// Same results as FindHead, but the case of letters is ignored and blanks count: the text is
// compared as it stands, without trimming.
std::int32_t TKXHARFileManagerV2::FindHeadLong(const std::string& ALongHeadName, bool ASelectFound) {
  if (!CheckFileOpen()) return -1;
  const std::string n = upper(ALongHeadName);
  for (std::int32_t i = 1; i <= FHARData->HeadCount(); ++i) {
    const TKXHeader* h = FHARData->GetHeadItem(i);
    if (h && upper(h->Name) == n) {
      if (ASelectFound) FSelHeadNo = i;
      return i;
    }
  }
  return 0;
}

// Returns -1 for no valid selection and leaves the last error as it was, unlike the getters that
// go through CheckHeadIndex.
std::int32_t TKXHARFileManagerV2::GetSelHeadIndex() {
  return FHARData && FSelHeadNo >= 1 && FSelHeadNo <= FHARData->HeadCount() ? FSelHeadNo : -1;
}

std::string TKXHARFileManagerV2::GetSelHeadName() {
  auto r = CheckHeadIndex(FSelHeadNo, false);
  return r.OK && r.HeadRec ? r.HeadRec->Header : "";
}

std::string TKXHARFileManagerV2::GetSelHeadLongName() {
  auto r = CheckHeadIndex(FSelHeadNo, false);
  return r.OK && r.HeadRec ? r.HeadRec->Name : "";
}

char TKXHARFileManagerV2::GetSelHeadType() {
  const TKXHeader* h = Sel();
  if (!h) return '\0';
  // Tested before the real type because a macro is a real header too and would otherwise be
  // reported as 'R'.
  if (h->IsMacroHeader()) return 'M';
  if (h->IsRealHeader()) return 'R';
  if (h->IsStringHeader()) return 'S';
  if (h->IsIntegerHeader()) return 'I';
  return '\0';
}

// Accepts one to four characters after trimming and leaves the choice of characters to
// LegalHeader. It does not clear an earlier error; PrepareAdd has done so through CheckFileOpen.
bool TKXHARFileManagerV2::ValidHeadName(const std::string& AHeadName) {
  std::string n = rtl::Trim(AHeadName);
  if (n.empty()) return SetLastErrorCM(19, "Empty header name is not allowed."), false;
  if (n.size() >= 5) return SetLastErrorCM(20, "Header name \"" + n + "\" is too long - max 4 characters."), false;
  std::string e;
  if (!LegalHeader(n, e)) return SetLastErrorCM(21, e), false;
  return true;
}

// With AIsNew false the selected header may match itself, so giving it the name it already has is
// no conflict. No open file also counts as no duplicate.
bool TKXHARFileManagerV2::IsDuplicateHeadName(const std::string& AHeadName, bool AIsNew) {
  const std::int32_t i = FindHead(AHeadName, false);
  if (i <= 0 || (!AIsNew && i == FSelHeadNo)) return false;
  SetLastErrorCM(8, "Header \"" + rtl::Trim(NormalizeHead(AHeadName)) + "\" already exists at index " + std::to_string(i) + ".");
  return true;
}

bool TKXHARFileManagerV2::IsDuplicateLongHeadName(const std::string& ALongHeadName, bool AIsNew) {
  // An empty long name is no name: any number of headers may be without one.
  if (rtl::Trim(ALongHeadName).empty()) return false;
  const std::int32_t i = FindHeadLong(ALongHeadName, false);
  if (i <= 0 || (!AIsNew && i == FSelHeadNo)) return false;
  SetLastErrorCM(8, "Long header name \"" + ALongHeadName + "\" already exists at index " + std::to_string(i) + ".");
  return true;
}

std::string TKXHARFileManagerV2::SuggestNewHeadName(const std::string& ADesiredName) {
  return CheckFileOpen() ? FHARData->SuggestNewHeader(ADesiredName) : "";
}

// The common gate for all the Add methods. AHeadName is replaced by its normalized form, so the
// caller builds the header under the same name that was checked for duplicates.
bool TKXHARFileManagerV2::PrepareAdd(std::string& AHeadName) {
  if (!CheckFileOpen() || !ValidHeadName(AHeadName)) return false;
  AHeadName = NormalizeHead(AHeadName);
  return !IsDuplicateHeadName(AHeadName, true);
}

// Finishes each Add method: a null H means that building failed and Emes says why. On success the
// new header becomes the selected one, which AddMacroHead relies on.
bool TKXHARFileManagerV2::AddBuilt(PKXHeader H, const std::string& Emes) {
  std::string e = Emes;
  if (H && FHARData->AddHeaderNil(H, e)) {
    FSelHeadNo = FHARData->HeadCount();
    return true;
  }
  // An error already recorded in this call is more specific than code 9 and is kept.
  if (FLastErrorCode == 0) SetLastErrorCM(9, e);
  return false;
}

bool TKXHARFileManagerV2::AddIntHead(const std::string& AHeadName, std::int32_t ANumRows, std::int32_t ANumCols) {
  std::string n = AHeadName, e;
  if (!PrepareAdd(n)) return false;
  PKXHeader h;
  // A failed build may leave something in h; the reset turns it into the null that AddBuilt reads
  // as failure.
  if (!Create2I(h, n, n, ANumRows, ANumCols, e)) h.reset();
  return AddBuilt(std::move(h), e);
}

bool TKXHARFileManagerV2::AddStrHead(const std::string& AHeadName, std::int32_t ANumStr, std::int32_t AMaxLen) {
  std::string n = AHeadName, e;
  if (!PrepareAdd(n)) return false;
  PKXHeader h;
  if (!AllocStringHeader(h, n, n, ANumStr, AMaxLen, e)) h.reset();
  return AddBuilt(std::move(h), e);
}

// Takes lengths in file order and turns them into memory order. ADimLen {4, 3} with two dimensions
// gives 4 at position 7 and 3 at position 6; entries after the seventh are not looked at.
bool TKXHARFileManagerV2::AddRealHead(const std::string& AHeadName, std::int32_t ANumDims, const TDim12& ADimLen) {
  TDims d;
  kxdyndim::ResetDimIx(d, 1);
  for (int k = 1; k <= 7; ++k) d[static_cast<std::size_t>(8 - k)] = ADimLen[static_cast<std::size_t>(k - 1)];
  return AddRealHead(AHeadName, ANumDims, d, true);
}

bool TKXHARFileManagerV2::AddRealHead(const std::string& AHeadName, std::int32_t ANumDims, const TDims& ADims,
                                      bool AInMemoryOrder) {
  std::string n = AHeadName, e;
  if (!PrepareAdd(n)) return false;
  // Zero dimensions are refused here because such a real header is a macro, made by AddMacroHead.
  if (ANumDims < 1 || ANumDims > 7) {
    char b[256];
    std::snprintf(b, sizeof b, "Invalid NumDims(%d) specified for header name \"%s\" - Max = %d.", ANumDims,
                  rtl::Trim(n).c_str(), 7);
    return SetLastErrorCM(10, b), false;
  }
  TDims d;
  kxdyndim::ResetDimIx(d, 1);
  // Without memory order the positions are mirrored: length 1 of ADims goes to position 7, length
  // 7 to position 1. With a count of 2, the loop below then sets positions 1 to 5 to 1.
  for (int k = 1; k <= 7; ++k) d[static_cast<std::size_t>(k)] = AInMemoryOrder ? ADims[static_cast<std::size_t>(k)]
                                                                                 : ADims[static_cast<std::size_t>(8 - k)];
  // Dimensions beyond the count are single positions.
  for (int k = 1; k <= 7 - ANumDims; ++k) d[static_cast<std::size_t>(k)] = 1;
  PKXHeader h;
  if (!CreateUnLabelledRE(h, n, n, ANumDims, d, true, e)) h.reset();
  return AddBuilt(std::move(h), e);
}

// Builds the macro as a real header with no dimensions and every length 1, so its matrix holds a
// single element.
bool TKXHARFileManagerV2::AddMacroHead(const std::string& AHeadName, const std::string& AMacroName,
                                       double AMacroValue) {
  std::string n = AHeadName, e;
  if (!PrepareAdd(n)) return false;
  TDims d;
  kxdyndim::ResetDimIx(d, 1);
  PKXHeader h;
  if (!CreateUnLabelledRE(h, n, n, 0, d, true, e)) h.reset();
  if (!AddBuilt(std::move(h), e)) return false;
  // Cannot be null, because AddBuilt has just selected the header it added.
  TKXHeader* m = Sel();
  m->SetMacroValue(AMacroValue);
  m->SetCoeffName(AMacroName);
  return true;
}

bool TKXHARFileManagerV2::DelHead(std::int32_t AIndex) {
  if (CheckIfClone()) return false;
  if (!CheckHeadIndex(AIndex, false).OK) return false;
  std::string e;
  if (!FHARData->DeleteHeader(AIndex, e)) return SetLastErrorCM(18, e), false;
  // Headers after the deleted one move down by one. With header 5 selected, deleting 3 makes the
  // selection 4, while deleting 5 leaves it at 0, no selection.
  if (FSelHeadNo == AIndex) FSelHeadNo = 0;
  else if (FSelHeadNo > AIndex) --FSelHeadNo;
  // The index goes along so that each clone can make the same correction to its own selection.
  NotifyClones(TEvent::deleted, AIndex);
  return true;
}

// Renames the selected header. The duplicate test runs on the normalized name, the form that is
// stored and that FindHead compares with.
bool TKXHARFileManagerV2::SetHeadName(const std::string& AHeadName) {
  auto r = CheckHeadIndex(FSelHeadNo, false);
  if (!r.OK || !r.HeadRec) return false;
  const std::string n = NormalizeHead(AHeadName);
  if (IsDuplicateHeadName(n, false)) return false;
  r.HeadRec->Header = n;
  return true;
}

bool TKXHARFileManagerV2::SetLongHeadName(const std::string& ALongHeadName) {
  auto r = CheckHeadIndex(FSelHeadNo, false);
  if (!r.OK || !r.HeadRec) return false;
  // Cleaned before the duplicate test, since the cleaned text is what gets stored.
  const std::string n = CleanupLongName(ALongHeadName);
  if (IsDuplicateLongHeadName(n, false)) return false;
  r.HeadRec->Name = n;
  return true;
}

// The pointer leads into a buffer of this manager. It holds until the next call of this method or
// the end of the manager, so a caller who needs the text longer must copy it.
const char16_t* TKXHARFileManagerV2::StrAsPWC(const std::string& AStr) {
  FWStrBuffer = rtl::Utf8ToUtf16(AStr);
  return FWStrBuffer.c_str();
}

// The same lifetime as in StrAsPWC applies, but with a separate buffer, so the two calls do not
// disturb each other.
const char* TKXHARFileManagerV2::StrAsPUTF8(const std::string& AStr) {
  FUStrBuffer = AStr;  // strings are UTF-8 already
  return FUStrBuffer.c_str();
}

// ---- texts stored in a file ----------------------------------------------------------------

namespace {
// Why a source file cannot be read; empty when it can.
std::string source_problem(const std::string& AFromFile) {
  if (AFromFile.empty()) return "Source file not specified.";
  std::error_code ec;
  // A folder or a path that cannot be examined is reported as not found too; the error_code keeps
  // the test from throwing.
  if (!std::filesystem::is_regular_file(AFromFile, ec)) return "Source file " + AFromFile + " not found.";
  return "";
}
}  // namespace

TObjectResult<commonfunc::TStringListEx> TKXHARFileManagerV2::ExtractTextData(TKXHARTextFile ATextType,
                                                                            const std::string& AFromFile) {
  TObjectResult<commonfunc::TStringListEx> res;
  if (const std::string p = source_problem(AFromFile); !p.empty()) return res.Clear(false, -1, p, nullptr, true), res;
  TKXHARFileManagerV2 m;
  // Only the one header needed is read. The result is not tested here: with no data open, FindHead
  // returns -1 and the call below reports that the header was not found.
  m.OpenHARFile(AFromFile, std::vector<std::string>{kind_of(ATextType).text});
  // A failed open leaves FFileName empty, so it is set again to let the message name the source
  // file.
  m.FFileName = AFromFile;
  return m.ExtractTextData(ATextType);
}

TObjectResult<commonfunc::TStringListEx> TKXHARFileManagerV2::ExtractTextData(TKXHARTextFile ATextType) {
  TObjectResult<commonfunc::TStringListEx> res;
  const TextKind k = kind_of(ATextType);
  // Selecting the match is required, because GetStrList reads the selected header. The selection
  // stays there afterwards.
  if (FindHead(k.text, true) <= 0) {
    res.Clear(false, -1,
              std::string("Header for ") + k.display + " text not found in source file " + FFileName + ".", nullptr,
              true);
    return res;
  }
  auto* l = new commonfunc::TStringListEx();
  // The list goes into the result before it is filled; if reading fails, OK, Code and Msg are
  // changed and the list stays in place.
  res.Clear(true, 0, "", l, true);
  if (!GetStrList(l)) {
    res.OK = false;
    res.Code = -1;
    res.Msg = FLastErrorMsg;
  }
  return res;
}

TResult<> TKXHARFileManagerV2::ExtractTextFile(TKXHARTextFile ATextType, const std::string& AToFile,
                                              const std::string& AFromFile) {
  TResult<> res;
  if (const std::string p = source_problem(AFromFile); !p.empty()) return res.SetResult(false, p);
  TKXHARFileManagerV2 m;
  m.OpenHARFile(AFromFile, std::vector<std::string>{kind_of(ATextType).text});
  // Set for the same reason as in ExtractTextData, so that messages name the source.
  m.FFileName = AFromFile;
  return m.ExtractTextFile(ATextType, AToFile);
}

TResult<> TKXHARFileManagerV2::ExtractTextFile(TKXHARTextFile ATextType, const std::string& AToFile) {
  TResult<> res;
  const TextKind k = kind_of(ATextType);
  // Only a plain name inside the target folder: a stored name must not
  // lead the write anywhere else.
  const std::string base = last_component(AToFile);
  if (base.empty() || base == "." || base == "..")
    return res.SetResult(false, std::string("Header for ") + k.display + " text could not be saved to file " +
                                    AToFile + ".");
  auto data = ExtractTextData(ATextType);
  if (!data.OK) return res.SetResult(false, data.Msg);
  std::string text;
  // Each line gets a newline, the last one included.
  for (int i = 0; i < data.Data->Count(); ++i) text += (*data.Data)[i] + "\n";
  const auto slash = AToFile.find_last_of('/');
  // The folder ends at the last "/", while the base name is cut at "\" as well. For "out/a\b.txt"
  // the folder is "out/", the base "b.txt" and the target "out/b.txt".
  const std::string target = slash == std::string::npos ? base : AToFile.substr(0, slash + 1) + base;
  std::string e;
  std::error_code ec;
  if (!WriteFileReplacing(target, text, e) || !std::filesystem::exists(target, ec))
    return res.SetResult(false, std::string("Header for ") + k.display + " text could not be saved to file " +
                                    AToFile + ".");
  return res.SetResult(true);
}

TResult<> TKXHARFileManagerV2::GetTextFileName(TKXHARTextFile ATextType, const std::string& AFromFile) {
  TResult<> res;
  if (const std::string p = source_problem(AFromFile); !p.empty()) return res.SetResult(false, p);
  TKXHARFileManagerV2 m;
  // Reads the header that holds file names, not the one with the text itself.
  m.OpenHARFile(AFromFile, std::vector<std::string>{kind_of(ATextType).name});
  m.FFileName = AFromFile;
  return m.GetTextFileName(ATextType);
}

TResult<> TKXHARFileManagerV2::GetTextFileName(TKXHARTextFile ATextType) {
  TResult<> res;
  const TextKind k = kind_of(ATextType);
  if (FindHead(k.name, true) <= 0)
    return res.SetResult(false, std::string("Header for ") + k.display + " file name not found in source file " +
                                    FFileName + ".");
  rtl::TStringList l;
  // The result is not tested because GetStrList empties the list before anything can fail; a
  // failed read ends in the empty-name message below.
  GetStrList(&l);
  // The line number counts from 1 and the list from 0. For Sti at least two entries are needed,
  // and the second is l[1].
  std::string n = l.Count() >= k.line ? rtl::Trim(l[k.line - 1]) : "";
  // Stored names may carry a folder in either style; only the file name itself is returned.
  n = rtl::Trim(last_component(n));
  if (n.empty() || n == "." || n == "..") return res.SetResult(false, std::string("Value for ") + k.display + " file name not found.");
  res.SetResult(true, n);
  res.Data = n;
  return res;
}

// ---- append and clones ---------------------------------------------------------------------

std::int32_t TKXHARFileManagerV2::AppendFromHARFileManager(TKXHARFileManagerV2* AHARFileMan,
                                                           const std::string& AHeadList) {
  return AppendFromHARFileManager(AHARFileMan, SplitHeadList(AHeadList));
}

std::int32_t TKXHARFileManagerV2::AppendFromHARFileManager(TKXHARFileManagerV2* AHARFileMan,
                                                           const std::vector<std::string>& AHeadList) {
  // Besides refusing a clone as target, this clears the last error before the copying starts.
  if (CheckIfClone() || !CheckFileOpen()) return 0;
  // A clone of this manager shares FHARData, so comparing the managers alone would not be enough:
  // the loop would walk the very list it adds to.
  if (!AHARFileMan || AHARFileMan == this || !AHARFileMan->FHARData || AHARFileMan->FHARData == FHARData ||
      AHARFileMan->FHARData->HeadCount() == 0)
    return 0;
  const auto heads = PrepareHeadList(AHeadList);
  // Both selections are restored after the loop, so appending does not change what either manager
  // had selected.
  const std::int32_t mySel = FSelHeadNo, srcSel = AHARFileMan->FSelHeadNo;
  std::vector<std::string> failed;
  std::int32_t added = 0;
  for (std::int32_t i = 1; i <= AHARFileMan->FHARData->HeadCount(); ++i) {
    AHARFileMan->FSelHeadNo = i;
    const TKXHeader* h = AHARFileMan->FHARData->GetHeadItem(i);
    if (!h) continue;
    const std::string n = rtl::Trim(h->Header);
    // A header with a blank name, one left out of the list or one whose name already exists here
    // is passed over and not counted; existing headers are not overwritten.
    if (n.empty() || !listed(heads, n) || IsDuplicateHeadName(n, true)) continue;
    // The target receives a copy: each header keeps one owner.
    PKXHeader copy;
    std::string e;
    if (!h->CloneHeader(copy, e) || !FHARData->AddHeaderNil(copy, e)) {
      // One failure does not stop the rest. The messages are joined by commas under code 14, and
      // the return value still gives the number of headers added.
      failed.push_back(e);
      continue;
    }
    ++added;
  }
  FSelHeadNo = mySel;
  AHARFileMan->FSelHeadNo = srcSel;
  if (!failed.empty()) {
    std::string m;
    for (std::size_t i = 0; i < failed.size(); ++i) m += (i ? "," : "") + failed[i];
    SetLastErrorCM(14, m);
  }
  if (added > 0) NotifyClones(TEvent::appended);
  return added;
}

// Returns a pointer that the master owns in FClones: callers must not delete it, and it ends with
// the master.
TKXHARFileManagerV2* TKXHARFileManagerV2::CloneHARFileManager() {
  ClearLastError();
  if (FIsClone) {
    if (!FMasterHAR) return SetLastErrorCM(17, "Master HAR manager not found."), nullptr;
    // A clone passes the request on to its master, so all clones sit in one list and get their
    // notices from there.
    TKXHARFileManagerV2* c = FMasterHAR->CloneHARFileManager();
    if (!c) SetLastErrorCM(FMasterHAR->FLastErrorCode, FMasterHAR->FLastErrorMsg);
    return c;
  }
  FHasClones = true;
  auto c = std::make_unique<TKXHARFileManagerV2>();
  c->FIsClone = true;
  c->FMasterHAR = this;
  // FMasterHAR must be set by now, since the sync reads everything through it.
  c->SyncFromMaster(TEvent::cloneMade, 0);
  FClones.push_back(std::move(c));
  return FClones.back().get();
}

void TKXHARFileManagerV2::NotifyClones(TEvent AEvent, std::int32_t AIndex) {
  if (FIsClone) return;
  // Goes from the end to the front so that erasing an entry does not shift those still to be
  // visited. With no clones the first test fails at once.
  for (std::size_t i = FClones.size(); i-- > 0;) {
    if (!FClones[i]) {
      FClones.erase(FClones.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    FClones[i]->SyncFromMaster(AEvent, AIndex);
  }
}

void TKXHARFileManagerV2::SyncFromMaster(TEvent AEvent, std::int32_t AIndex) {
  // Copied for every event, because the master may have replaced or freed its data.
  FHARData = FMasterHAR->FHARData;
  switch (AEvent) {
    case TEvent::closed:
    case TEvent::opened:
    case TEvent::created:
    case TEvent::cloneMade:
      // New or closed data makes the clone's old selection meaningless, so it takes over the
      // master's state as a whole.
      FFileName = FMasterHAR->FFileName;
      FSelHeadNo = FMasterHAR->FSelHeadNo;
      ProgramName = FMasterHAR->ProgramName;
      HARFileDate = FMasterHAR->HARFileDate;
      break;
    case TEvent::deleted:
      // Adjusts the clone's own selection, which may differ from the master's, by the rule used in
      // DelHead.
      if (FSelHeadNo == AIndex) FSelHeadNo = 0;
      else if (FSelHeadNo > AIndex) --FSelHeadNo;
      break;
    // Appended headers go to the end and saving moves nothing, so a clone's selection remains
    // right.
    case TEvent::appended:
    case TEvent::saved: break;
  }
}

// ---- value checks --------------------------------------------------------------------------

TCheckIxRes TKXHARFileManagerV2::CheckIntIx(std::int64_t ARowNum, std::int64_t AColNum) {
  TCheckIxRes r = CheckHeadIndex(FSelHeadNo, false);
  if (!r.OK) return r;
  // OK stays false until the last test has passed. The codes tell how far it got: 3 for no record,
  // 4 for the wrong type, 5 for an index out of range.
  r.OK = false;
  if (!r.HeadRec) return SetLastErrorCM(3, fmt_d("Unknown header at index %lld.", FSelHeadNo)), r;
  if (!r.HeadRec->IsIntegerHeader()) return SetLastErrorCM(4, fmt_d("Non-integer header at index %lld.", FSelHeadNo)), r;
  if (ARowNum < 1 || ARowNum > int_rows(r.HeadRec) || AColNum < 1 || AColNum > int_cols(r.HeadRec))
    return SetLastErrorCM(5, fmt_ddd("Invalid Row(%lld)/Col(%lld) for integer header at index %lld.", ARowNum,
                                     AColNum, FSelHeadNo)),
           r;
  r.OK = true;
  return r;
}

TCheckIxRes TKXHARFileManagerV2::CheckStrIx(std::int64_t AIndex) {
  TCheckIxRes r = CheckHeadIndex(FSelHeadNo, false);
  if (!r.OK) return r;
  r.OK = false;
  if (!r.HeadRec) return SetLastErrorCM(3, fmt_d("Unknown header at index %lld.", FSelHeadNo)), r;
  if (!r.HeadRec->IsStringHeader()) return SetLastErrorCM(4, fmt_d("Non-string header at index %lld.", FSelHeadNo)), r;
  // The smaller of the header's stated length and the matrix's real length is the limit, so an
  // accepted index lies within both.
  if (AIndex < 1 || AIndex > std::min(r.HeadRec->OrigDims[7], r.HeadRec->StringMat.DimLen[7]))
    return SetLastErrorCM(5, fmt_dd("Invalid value index(%lld) for string header at index %lld.", AIndex, FSelHeadNo)),
           r;
  r.OK = true;
  return r;
}

TCheckIxRes TKXHARFileManagerV2::CheckRealDimNo(std::int32_t ADimNo) {
  TCheckIxRes r = CheckHeadIndex(FSelHeadNo, false);
  if (!r.OK) return r;
  r.OK = false;
  if (!r.HeadRec) return SetLastErrorCM(3, fmt_d("Unknown header at index %lld.", FSelHeadNo)), r;
  if (!r.HeadRec->IsRealHeader()) return SetLastErrorCM(4, fmt_d("Non-real header at index %lld.", FSelHeadNo)), r;
  // A macro has no dimensions, so even dimension 1 fails here. Callers that pass 1 use this to ask
  // for a real header that is not a macro.
  if (ADimNo < 1 || ADimNo > r.HeadRec->OrigNDim)
    return SetLastErrorCM(5, fmt_dd("Invalid DimNo(%lld) for real header at index %lld.", ADimNo, FSelHeadNo)), r;
  r.OK = true;
  return r;
}

TCheckIxRes TKXHARFileManagerV2::CheckRealIx(const TDim12& AIx) {
  TCheckIxRes r = CheckRealDimNo(1);
  if (!r.OK) return r;
  // All 12 entries are examined. For a 4 by 3 header, {4, 3, 1, ...} with ones to the end passes,
  // whereas a 0 in the third entry fails.
  for (std::int32_t d = 1; d <= 12; ++d) {
    const std::int64_t i = AIx[static_cast<std::size_t>(d - 1)];
    // A dimension the header does not have is the single position 1, so
    // only 1 reaches data; an index below 1 would address outside it.
    const bool ok = d > r.HeadRec->OrigNDim ? i == 1 : i >= 1 && i <= dim_len(r.HeadRec, d);
    if (!ok) {
      r.OK = false;
      SetLastErrorCM(5, fmt_ddd("Invalid index(%lld) for DimNo(%lld) of real header at index %lld.", i, d, FSelHeadNo));
      return r;
    }
  }
  return r;
}

TCheckIxRes TKXHARFileManagerV2::CheckLabelIx(std::int32_t ADimNo, std::int64_t ALabelIx) {
  TCheckIxRes r = CheckRealDimNo(ADimNo);
  if (!r.OK) return r;
  // Label index 0 is allowed because it stands for the set name, as in GetRowLabel and
  // SetRowLabel.
  if (ALabelIx < 0 || ALabelIx > dim_len(r.HeadRec, ADimNo)) {
    r.OK = false;
    SetLastErrorCM(5, fmt_ddd("Invalid label index(%lld) at DimNo(%lld) for real header at index %lld.", ALabelIx,
                              ADimNo, FSelHeadNo));
  }
  return r;
}

TCheckIxRes TKXHARFileManagerV2::CheckMacroHead() {
  TCheckIxRes r = CheckHeadIndex(FSelHeadNo, false);
  if (!r.OK) return r;
  r.OK = false;
  if (!r.HeadRec) return SetLastErrorCM(3, fmt_d("Unknown header at index %lld.", FSelHeadNo)), r;
  if (!r.HeadRec->IsRealHeader()) return SetLastErrorCM(4, fmt_d("Non-real header at index %lld.", FSelHeadNo)), r;
  // Having no dimensions is what marks a real header as a macro.
  if (r.HeadRec->OrigNDim != 0) return SetLastErrorCM(5, fmt_d("Invalid macro header at index %lld.", FSelHeadNo)), r;
  r.OK = true;
  return r;
}

// ---- single values -------------------------------------------------------------------------

std::int32_t TKXHARFileManagerV2::GetIntVal(std::int64_t ARowNum, std::int64_t AColNum) {
  // With the checks off, the caller must guarantee a selected integer header and valid indices.
  // The last error is not touched on this path.
  if (DisableValueAccessChecks) return Sel()->GetIntArrElm(ARowNum, AColNum);
  auto r = CheckIntIx(ARowNum, AColNum);
  // A result of 0 may be a stored value or a failure; the last error decides which.
  return r.OK ? r.HeadRec->GetIntArrElm(ARowNum, AColNum) : 0;
}

bool TKXHARFileManagerV2::SetIntVal(std::int32_t AValue, std::int64_t ARowNum, std::int64_t AColNum) {
  // With the checks off the selected header is used directly. If nothing is selected, h stays null
  // and the checked path below runs and records the error.
  TKXHeader* h = DisableValueAccessChecks ? Sel() : nullptr;
  if (!h) {
    auto r = CheckIntIx(ARowNum, AColNum);
    if (!r.OK) return false;
    h = r.HeadRec;
  }
  h->SetIntArrElm(ARowNum, AColNum, AValue);
  return true;
}

std::string TKXHARFileManagerV2::GetStrVal(std::int64_t AIndex) {
  // The same conditions as in GetIntVal hold here, for a string header.
  if (DisableValueAccessChecks) return Sel()->StringMat.ElemNx(str_ix(AIndex));
  auto r = CheckStrIx(AIndex);
  return r.OK ? r.HeadRec->StringMat.ElemNx(str_ix(AIndex)) : "";
}

bool TKXHARFileManagerV2::SetStrVal(const std::string& AValue, std::int64_t AIndex) {
  TKXHeader* h = DisableValueAccessChecks ? Sel() : nullptr;
  if (!h) {
    auto r = CheckStrIx(AIndex);
    if (!r.OK) return false;
    h = r.HeadRec;
  }
  h->StringMat.ElemNx(str_ix(AIndex)) = AValue;
  return true;
}

double TKXHARFileManagerV2::GetRealVal(const TDim12& AIx) {
  TKXHeader* h = DisableValueAccessChecks ? Sel() : nullptr;
  if (!h) {
    auto r = CheckRealIx(AIx);
    if (!r.OK) return 0;
    h = r.HeadRec;
  }
  // AIx is in file order and mem_ix turns it round. Only entries up to the header's own dimension
  // count are used.
  return h->RealMat.ElemNx(mem_ix(AIx, h->OrigNDim));
}

bool TKXHARFileManagerV2::SetRealVal(double AValue, const TDim12& AIx) {
  TKXHeader* h = DisableValueAccessChecks ? Sel() : nullptr;
  if (!h) {
    auto r = CheckRealIx(AIx);
    if (!r.OK) return false;
    h = r.HeadRec;
  }
  h->RealMat.ElemNx(mem_ix(AIx, h->OrigNDim)) = AValue;
  return true;
}

// Finds the position of a label in file dimension D, or, when D is 0, the dimension whose set has
// that name. Set names ignore case and element labels do not. AIx is 1 after any failure.
bool TKXHARFileManagerV2::FindLabelIx(TKXHeader* H, std::int32_t D, const std::string& ALabel, std::int64_t& AIx) {
  AIx = 1;
  if (!H) return SetLastErrorCM(3, "Header not specified."), false;
  if (D < 0) return SetLastErrorCM(10, fmt_d("Dimension %lld is invalid.", D)), false;
  // Dimensions the header does not have sit at position 1 and need no label, which lets callers
  // loop over all 12 entries.
  if (D > H->OrigNDim) return true;
  if (ALabel.empty()) return SetLastErrorCM(10, fmt_d("Label for dimension %lld not specified.", D)), false;
  if (D == 0) {
    // A set name: the file dimension that carries it.
    for (std::int32_t d = 1; d <= 7; ++d)
      if (upper(H->SetName(8 - d)) == upper(ALabel)) return AIx = d, true;
  } else {
    const auto& l = H->SetElms(8 - D);
    // Slot 0 of a label list is not an element, so a list of length 4 holds labels 1 to 3. The
    // dimension length is the other limit, and an empty list gives nothing to search.
    const std::int64_t n = std::min<std::int64_t>(dim_len(H, D), l.IsEmpty() ? 0 : l.Length() - 1);
    for (std::int64_t i = 1; i <= n; ++i)
      if (l[i] == ALabel) return AIx = i, true;
  }
  char b[512];
  std::snprintf(b, sizeof b, "Label %s for dimension %d not found.", ALabel.c_str(), D);
  SetLastErrorCM(10, b);
  AIx = 1;
  return false;
}

double TKXHARFileManagerV2::GetRealValByName(const TLab12& ALab) {
  TKXHeader* h = DisableValueAccessChecks ? Sel() : CheckRealDimNo(1).HeadRec;
  // Only HeadRec was kept from the check, so the error code has to tell whether it passed.
  if (!DisableValueAccessChecks && FLastErrorCode != 0) return 0;
  // With the checks off, an error from an earlier call could still be there; clearing it lets a
  // nonzero code afterwards belong to this lookup.
  ClearLastError();
  TDim12 ix{};
  // For a two-dimensional header only the first two labels are looked up; the rest may be empty. A
  // null header is stopped by the first lookup.
  for (std::int32_t d = 1; d <= 12; ++d)
    if (!FindLabelIx(h, d, ALab[static_cast<std::size_t>(d - 1)], ix[static_cast<std::size_t>(d - 1)])) return 0;
  return h->RealMat.ElemNx(mem_ix(ix, h->OrigNDim));
}

bool TKXHARFileManagerV2::SetRealValByName(double AValue, const TLab12& ALab) {
  TKXHeader* h = DisableValueAccessChecks ? Sel() : CheckRealDimNo(1).HeadRec;
  if (!DisableValueAccessChecks && FLastErrorCode != 0) return false;
  ClearLastError();
  // Resolves every label before writing, so an unknown label leaves the matrix unchanged.
  TDim12 ix{};
  for (std::int32_t d = 1; d <= 12; ++d)
    if (!FindLabelIx(h, d, ALab[static_cast<std::size_t>(d - 1)], ix[static_cast<std::size_t>(d - 1)])) return false;
  h->RealMat.ElemNx(mem_ix(ix, h->OrigNDim)) = AValue;
  return true;
}

namespace {
// A macro read from a file has its value only in the single matrix element,
// which every write keeps equal to MacroValue.
double macro_of(const TKXHeader* h) {
  // Without a matrix element the value kept in the header is the only source.
  if (h->RealMat.Root.IsEmpty()) return h->MacroValue();
  TDims one;
  kxdyndim::ResetDimIx(one, 1);
  return h->RealMat.ElemNx(one);
}
}  // namespace

double TKXHARFileManagerV2::GetMacroValue() {
  if (DisableValueAccessChecks) return macro_of(Sel());
  auto r = CheckMacroHead();
  return r.OK ? macro_of(r.HeadRec) : 0;
}

bool TKXHARFileManagerV2::SetMacroValue(double AValue, const std::string& ANewMacroName) {
  TKXHeader* h = DisableValueAccessChecks ? Sel() : nullptr;
  if (!h) {
    auto r = CheckMacroHead();
    if (!r.OK) return false;
    h = r.HeadRec;
  }
  // An empty name keeps the current one, so a value can be changed alone.
  if (!ANewMacroName.empty()) h->SetCoeffName(ANewMacroName);
  h->SetMacroValue(AValue);
  return true;
}

// A macro keeps its name in the same place as a real header's coefficient name, but this method
// accepts macros only.
std::string TKXHARFileManagerV2::GetSelHeadMacroName() {
  auto r = CheckMacroHead();
  return r.OK ? r.HeadRec->GetCoeffName() : "";
}

std::string TKXHARFileManagerV2::GetSelHeadCoefName() {
  if (DisableValueAccessChecks) return Sel()->GetCoeffName();
  // Asking for dimension 1 turns macros away; their name comes from GetSelHeadMacroName.
  auto r = CheckRealDimNo(1);
  return r.OK ? r.HeadRec->GetCoeffName() : "";
}

bool TKXHARFileManagerV2::SetCoefName(const std::string& ANewCoefName) {
  TKXHeader* h = DisableValueAccessChecks ? Sel() : nullptr;
  if (!h) {
    auto r = CheckRealDimNo(1);
    if (!r.OK) return false;
    h = r.HeadRec;
  }
  // An empty name changes nothing and still counts as success.
  if (!ANewCoefName.empty()) h->SetCoeffName(ANewCoefName);
  return true;
}

// ---- sizes ---------------------------------------------------------------------------------

bool TKXHARFileManagerV2::GetSelHeadIntLen(std::int64_t& ANumRows, std::int64_t& ANumCols) {
  ANumRows = ANumCols = 0;
  // Testing row 1 and column 1 checks the type and that there is data at all; a header without
  // rows or columns gives false and both lengths 0.
  auto r = CheckIntIx(1, 1);
  if (!r.OK) return false;
  ANumRows = int_rows(r.HeadRec);
  ANumCols = int_cols(r.HeadRec);
  return true;
}

bool TKXHARFileManagerV2::GetSelHeadStrLen(std::int64_t& ANumStr, std::int64_t& AMaxLen) {
  ANumStr = AMaxLen = 0;
  auto r = CheckStrIx(1);
  if (!r.OK) return false;
  ANumStr = r.HeadRec->OrigDims[7];
  // Taken from the header's DataTypeLen, not measured from the strings.
  AMaxLen = r.HeadRec->DataTypeLen;
  return true;
}

bool TKXHARFileManagerV2::GetSelHeadRealLen(std::int32_t& ANumDims, TDim12& ADimLen) {
  ANumDims = 0;
  // Entries past the dimension count remain 0: a 4 by 3 header gives {4, 3, 0, ...}. After a
  // failure all of them are 0.
  ADimLen.fill(0);
  auto r = CheckRealDimNo(1);
  if (!r.OK) return false;
  const std::int32_t n = r.HeadRec->OrigNDim;
  // Keeps the loop below within positions 1 to 7, since dim_len reads position 8 - d.
  if (n < 0 || n > 7) return SetLastErrorCM(5, fmt_dd("Invalid NumDims(%lld) in real header at index %lld.", n, FSelHeadNo)), false;
  ANumDims = n;
  for (std::int32_t d = 1; d <= n; ++d) ADimLen[static_cast<std::size_t>(d - 1)] = dim_len(r.HeadRec, d);
  return true;
}

// ---- labels --------------------------------------------------------------------------------

namespace {
// Element label i of file dimension d; empty when the dimension has no list.
std::string label_of(TKXHeader* h, std::int32_t d, std::int64_t i) {
  const auto& l = h->SetElms(8 - d);
  // An index past the end of a short list also gives an empty string.
  return !l.IsEmpty() && i < l.Length() ? l[i] : std::string();
}
}  // namespace

bool TKXHARFileManagerV2::HasRowLabels(std::int32_t ADimNo) {
  auto r = CheckRealDimNo(ADimNo);
  // Both a set name and an element list are required; either one alone gives false without an
  // error.
  return r.OK && !rtl::Trim(r.HeadRec->SetName(8 - ADimNo)).empty() && !r.HeadRec->SetElms(8 - ADimNo).IsEmpty();
}

std::string TKXHARFileManagerV2::GetRowLabel(std::int32_t ADimNo, std::int64_t ALabelIx) {
  TKXHeader* h = DisableValueAccessChecks ? Sel() : nullptr;
  if (!h) {
    auto r = CheckLabelIx(ADimNo, ALabelIx);
    if (!r.OK) return "";
    h = r.HeadRec;
  }
  // Index 0 is the set name, 1 and up are elements.
  return ALabelIx == 0 ? h->SetName(8 - ADimNo) : label_of(h, ADimNo, ALabelIx);
}

// Makes sure that labels 1 to the dimension length can be written. A missing or short list is
// replaced by a full one with the old labels copied over, and the set name is kept.
bool TKXHARFileManagerV2::EnsureLabelList(TKXHeader* H, std::int32_t ADimNo) {
  if (!H) return SetLastErrorCM(3, "HeadRec parameter not specified."), false;
  auto& l = H->SetElms(8 - ADimNo);
  const std::int64_t n = dim_len(H, ADimNo);
  // Slot 0 is not used for an element, so a dimension of length 3 needs a list of length 4.
  if (!l.IsEmpty() && l.Length() > n) return true;
  TKXDim1<std::string> nl;
  nl.SetLength(n + 1);
  for (std::int64_t i = 1; !l.IsEmpty() && i < l.Length() && i <= n; ++i) nl[i] = l[i];
  // StoreSetDetails is given the file dimension, while SetName and SetElms take the memory
  // position; mixing them up would reach another dimension.
  H->StoreSetDetails(ADimNo, H->SetName(8 - ADimNo), nl);
  return true;
}

bool TKXHARFileManagerV2::SetRowLabel(const std::string& ALabel, std::int32_t ADimNo, std::int64_t ALabelIx) {
  TKXHeader* h = DisableValueAccessChecks ? Sel() : nullptr;
  if (!h) {
    auto r = CheckLabelIx(ADimNo, ALabelIx);
    if (!r.OK) return false;
    h = r.HeadRec;
  }
  if (ALabelIx == 0) {
    h->StoreSetDetails(ADimNo, ALabel, TKXDim1<std::string>{});
    return true;
  }
  if (!EnsureLabelList(h, ADimNo)) return false;
  // The list is fetched only now, because EnsureLabelList may have put a new one in its place.
  h->SetElms(8 - ADimNo)[ALabelIx] = ALabel;
  return true;
}

// With dimension 0 a set name is looked up and the file dimension returned. An unknown label gives
// 1, the same as a match in first place; after a checked call, error code 10 marks the difference.
std::int64_t TKXHARFileManagerV2::GetRowIndexFromLabel(std::int32_t ADimNo, const std::string& ALabel) {
  TKXHeader* h = DisableValueAccessChecks ? Sel() : nullptr;
  if (!h) {
    auto r = CheckRealDimNo(1);
    if (!r.OK) return 0;
    h = r.HeadRec;
  }
  std::int64_t ix = 1;
  FindLabelIx(h, ADimNo, ALabel, ix);
  return ix;
}

TKXStrArray TKXHARFileManagerV2::GetLabelArray(std::int32_t ADimNo) {
  // Label 1 serves as the probe, so the dimension must exist and have at least one position.
  auto r = CheckLabelIx(ADimNo, 1);
  if (!r.OK) return {};
  TKXStrArray out;
  // Missing labels are added as empty strings, so entry i - 1 of the result belongs to position i.
  for (std::int64_t i = 1; i <= dim_len(r.HeadRec, ADimNo); ++i) out.push_back(label_of(r.HeadRec, ADimNo, i));
  return out;
}

bool TKXHARFileManagerV2::SetLabelArray(const TKXStrArray& ALabArr, std::int32_t ADimNo) {
  auto r = CheckLabelIx(ADimNo, 1);
  if (!r.OK || ALabArr.empty() || !EnsureLabelList(r.HeadRec, ADimNo)) return false;
  // Surplus labels are ignored and positions without a new label keep the old one: two labels for
  // a dimension of length 3 leave the third as it was.
  const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(ALabArr.size()), dim_len(r.HeadRec, ADimNo));
  auto& l = r.HeadRec->SetElms(8 - ADimNo);
  for (std::int64_t i = 1; i <= n; ++i) l[i] = ALabArr[static_cast<std::size_t>(i - 1)];
  return true;
}

TKXStrArray TKXHARFileManagerV2::GetLabelSetArray() {
  auto r = CheckRealDimNo(1);
  if (!r.OK) return {};
  TKXStrArray out;
  // File order, so the first entry names dimension 1.
  for (std::int32_t d = 1; d <= r.HeadRec->OrigNDim; ++d) out.push_back(r.HeadRec->SetName(8 - d));
  return out;
}

// ---- arrays --------------------------------------------------------------------------------

TKXIntArray TKXHARFileManagerV2::GetIntArray(std::int64_t ARowStart, std::int64_t ARowCnt, std::int64_t AColStart,
                                             std::int64_t AColCnt) {
  auto r = CheckHeadIndex(FSelHeadNo, false);
  // A header of another type gives an empty array and no error code, unlike in GetIntVal.
  if (!r.OK || !r.HeadRec || !r.HeadRec->IsIntegerHeader()) return {};
  // With 10 rows, a start of 8 and a count of 5, three rows come back. A start past the end gives
  // an empty array, also without an error.
  if (!window(int_rows(r.HeadRec), ARowStart, ARowCnt) || !window(int_cols(r.HeadRec), AColStart, AColCnt))
    return {};
  TKXIntArray out(static_cast<std::size_t>(ARowCnt), std::vector<std::int32_t>(static_cast<std::size_t>(AColCnt)));
  for (std::int64_t i = 0; i < ARowCnt; ++i)
    for (std::int64_t j = 0; j < AColCnt; ++j)
      out[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          r.HeadRec->GetIntArrElm(ARowStart + i, AColStart + j);
  return out;
}

bool TKXHARFileManagerV2::SetIntArray(const TKXIntArray& AIntArr, std::int64_t ARowStart, std::int64_t ARowCnt,
                                      std::int64_t AColStart, std::int64_t AColCnt) {
  auto r = CheckHeadIndex(FSelHeadNo, false);
  if (!r.OK || !r.HeadRec || !r.HeadRec->IsIntegerHeader()) return false;
  if (!window(int_rows(r.HeadRec), ARowStart, ARowCnt) || !window(int_cols(r.HeadRec), AColStart, AColCnt))
    return false;
  // Must come after window, which reads a count of 0 as all the rest: cutting first with an empty
  // array would turn 0 into every row, and the loop would read past the input.
  ARowCnt = std::min<std::int64_t>(ARowCnt, static_cast<std::int64_t>(AIntArr.size()));
  for (std::int64_t k = 0; k < ARowCnt; ++k) {
    const auto& row = AIntArr[static_cast<std::size_t>(k)];
    // Rows may differ in length; a short one leaves the remaining columns as they were.
    const auto n = std::min<std::int64_t>(AColCnt, static_cast<std::int64_t>(row.size()));
    for (std::int64_t j = 0; j < n; ++j)
      r.HeadRec->SetIntArrElm(ARowStart + k, AColStart + j, row[static_cast<std::size_t>(j)]);
  }
  return true;
}

TKXStrArray TKXHARFileManagerV2::GetStrArray() {
  auto r = CheckStrIx(1);
  if (!r.OK) return {};
  TKXStrArray out;
  for (std::int64_t i = 1; i <= r.HeadRec->OrigDims[7]; ++i) out.push_back(r.HeadRec->StringMat.ElemNx(str_ix(i)));
  return out;
}

bool TKXHARFileManagerV2::SetStrArray(const TKXStrArray& AStrArr) {
  auto r = CheckStrIx(1);
  if (!r.OK || AStrArr.empty()) return false;
  // Surplus strings are dropped, and a shorter array leaves the strings after it unchanged.
  const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(AStrArr.size()), r.HeadRec->OrigDims[7]);
  for (std::int64_t i = 1; i <= n; ++i) r.HeadRec->StringMat.ElemNx(str_ix(i)) = AStrArr[static_cast<std::size_t>(i - 1)];
  return true;
}

// Corrects the dimension numbers and both windows in place. A number of zero or less means
// dimension 1, which the callers need before they use it as an index.
bool TKXHARFileManagerV2::RealWindow(TKXHeader* H, std::int32_t& ADimNoRow, std::int32_t& ADimNoCol,
                                     std::int64_t& ARowStart, std::int64_t& ARowCnt, std::int64_t& AColStart,
                                     std::int64_t& AColCnt) {
  if (ADimNoRow <= 0) ADimNoRow = 1;
  if (ADimNoCol <= 0) ADimNoCol = 1;
  if (ADimNoRow > H->OrigNDim || ADimNoCol > H->OrigNDim) return false;
  return window(dim_len(H, ADimNoRow), ARowStart, ARowCnt) && window(dim_len(H, ADimNoCol), AColStart, AColCnt);
}

TKXRealArray TKXHARFileManagerV2::GetRealArray(std::int32_t ADimNoRow, std::int32_t ADimNoCol, std::int64_t ARowStart,
                                               std::int64_t ARowCnt, std::int64_t AColStart, std::int64_t AColCnt,
                                               const TDim12& AIx) {
  // AIx fixes the dimensions outside the window. With AIx {1, 1, 2}, row dimension 1 and column
  // dimension 2, the result is the slice at position 2 of the third dimension. The row and column
  // entries are replaced later but must be valid here as well.
  auto r = CheckRealIx(AIx);
  if (!r.OK || !RealWindow(r.HeadRec, ADimNoRow, ADimNoCol, ARowStart, ARowCnt, AColStart, AColCnt)) return {};
  TKXRealArray out(static_cast<std::size_t>(ARowCnt), std::vector<double>(static_cast<std::size_t>(AColCnt)));
  TDim12 ix = AIx;
  for (std::int64_t i = 0; i < ARowCnt; ++i)
    for (std::int64_t j = 0; j < AColCnt; ++j) {
      ix[static_cast<std::size_t>(ADimNoRow - 1)] = ARowStart + i;
      // Written after the row index, so when both name the same dimension the column position
      // decides.
      ix[static_cast<std::size_t>(ADimNoCol - 1)] = AColStart + j;
      out[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          r.HeadRec->RealMat.ElemNx(mem_ix(ix, r.HeadRec->OrigNDim));
    }
  return out;
}

bool TKXHARFileManagerV2::SetRealArray(const TKXRealArray& ARealArr, std::int32_t ADimNoRow, std::int32_t ADimNoCol,
                                       std::int64_t ARowStart, std::int64_t ARowCnt, std::int64_t AColStart,
                                       std::int64_t AColCnt, const TDim12& AIx) {
  auto r = CheckRealIx(AIx);
  if (!r.OK || !RealWindow(r.HeadRec, ADimNoRow, ADimNoCol, ARowStart, ARowCnt, AColStart, AColCnt)) return false;
  // Cut to the input after RealWindow, for the reason given in SetIntArray.
  ARowCnt = std::min<std::int64_t>(ARowCnt, static_cast<std::int64_t>(ARealArr.size()));
  TDim12 ix = AIx;
  for (std::int64_t i = 0; i < ARowCnt; ++i) {
    const auto& row = ARealArr[static_cast<std::size_t>(i)];
    const auto n = std::min<std::int64_t>(AColCnt, static_cast<std::int64_t>(row.size()));
    for (std::int64_t j = 0; j < n; ++j) {
      ix[static_cast<std::size_t>(ADimNoRow - 1)] = ARowStart + i;
      ix[static_cast<std::size_t>(ADimNoCol - 1)] = AColStart + j;
      r.HeadRec->RealMat.ElemNx(mem_ix(ix, r.HeadRec->OrigNDim)) = row[static_cast<std::size_t>(j)];
    }
  }
  return true;
}

bool TKXHARFileManagerV2::GetStrList(rtl::TStringList* AList) {
  if (!AList) return SetLastErrorCM(23, "List paramter not specified"), false;
  // Emptied before the header is checked, so a failed call leaves no old entries behind;
  // GetTextFileName depends on this.
  AList->Clear();
  auto r = CheckStrIx(1);
  if (!r.OK) return false;
  const std::int64_t n = r.HeadRec->OrigDims[7];
  // Only reserves room ahead of the loop; the entries themselves come from Add.
  AList->SetCapacity(static_cast<int>(n + 10));
  for (std::int64_t i = 1; i <= n; ++i) AList->Add(r.HeadRec->StringMat.ElemNx(str_ix(i)));
  return true;
}

}  // namespace kxhar
