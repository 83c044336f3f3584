/*
 * Holds a Header Array file in memory as a list of owned headers, addressed from 1, with the
 * file-level headers XXCD, XXCR, XXCP, XXHS and XXFF kept in slots of their own. Reading describes
 * a header, loads its data, lets route choose list or slot, and ends in CompleteHarFile, which
 * supplies missing file-level headers. Writing completes and checks the whole object first, then
 * fills a temporary file beside the target and commits it last. Failures return false with the
 * reason in Emes, to which the routines append their names in brackets as the message travels up;
 * HarReadProblemInWords later takes those brackets out again.
 */
#include "gui/data/hardata.h"
#include "gui/data/har_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include "gui/support/kxsysutils_callbacks.h"
#include "gui/support/memstat.h"
#include "platform/rtl/sysutils.h"
#include "runtime/file_make.h"

namespace kxhar {

namespace {

using kxhar::txt::trim;
using kxhar::txt::upper;
using kxhar::txt::lower;

// Case is folded for ASCII letters only; other bytes must match exactly, and blanks count.
bool ieq(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

// The strings of a "1C" header, 1-based; empty when it has none.
std::vector<std::string> strings_of(const TKXHeader* h) {
  std::vector<std::string> out;
  if (!h || h->StringMat.Root.IsEmpty()) return out;
  TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  // The described count and the stored count are separate numbers, so the smaller one bounds the
  // loop and no string beyond the store is asked for.
  for (std::int64_t i = 1; i <= std::min(h->OrigDims[7], h->StringMat.DimLen[7]); ++i) {
    ix[7] = i;
    out.push_back(h->StringMat.GetValueNx(ix));
  }
  return out;
}

// The build date as day/three-letter month/year.
std::string build_date() {
  const char* d = __DATE__;  // "Mmm dd yyyy"
  // __DATE__ pads a one-digit day with a blank, so the two characters taken for the day are
  // trimmed: "Mmm  5 yyyy" gives "5/Mmm/yyyy".
  std::string mon(d, 3), day(d + 4, 2), year(d + 7, 4);
  return trim(day) + "/" + mon + "/" + year;
}

}  // namespace

// These two states live outside any THarData, so THarData::Clear does not touch them and they
// carry over from one file to the next until this is called.
void ResetHarState() {
  harrec_state.Reset();
  harwrite_state.Reset();
}

// ---- list -----------------------------------------------------------------------------

void THarData::Clear() {
  FHeadList.clear();
  CreationDateHeader.reset();
  CreatingProgHeader.reset();
  CreatingProgCompilerHeader.reset();
  HistoryHeader.reset();
  EncryptHeader.reset();
  // Names proposed by SuggestNewHeader start again from NH00.
  NextHedNo = 0;
  HSetData.clear();
  HElmData.Clear();
  TotRealCount = 0;
  NumNegVars = NumNaNVars = 0;
  OldLahey = FBrintel = false;
  PassedOver.clear();
}

// The list keeps ownership. Null means either a position outside 1..HeadCount() or a slot that
// holds no header, and callers cannot tell the two apart from the result.
TKXHeader* THarData::GetHeadItem(std::int32_t i) const {
  if (i < 1 || i > HeadCount()) return nullptr;
  return FHeadList[static_cast<std::size_t>(i - 1)].get();
}

// The header formerly at i is destroyed, so pointers to it die. With i out of range the list is
// unchanged and v, taken by value, is destroyed on return.
void THarData::SetHeadItem(std::int32_t i, PKXHeader v) {
  if (i >= 1 && i <= HeadCount()) FHeadList[static_cast<std::size_t>(i - 1)] = std::move(v);
}

// The new count is also the 1-based position of the header just added.
std::int32_t THarData::AddItem(PKXHeader v) {
  FHeadList.push_back(std::move(v));
  return HeadCount();
}

// The header lands before the one now at i and later positions move up by one. HeadCount() + 1 is
// not accepted as a position; appending is the work of AddItem.
void THarData::InsertItem(std::int32_t i, PKXHeader v) {
  if (i < 1 || i > HeadCount()) return;
  FHeadList.insert(FHeadList.begin() + (i - 1), std::move(v));
}

void THarData::DeleteItem(std::int32_t i) {
  if (i >= 1 && i <= HeadCount()) FHeadList.erase(FHeadList.begin() + (i - 1));
}

// Ownership passes to the caller and the slot itself disappears, so later headers move down by one
// and positions remembered beyond i are stale.
PKXHeader THarData::ExtractItem(std::int32_t i) {
  if (i < 1 || i > HeadCount()) return nullptr;
  PKXHeader h = std::move(FHeadList[static_cast<std::size_t>(i - 1)]);
  FHeadList.erase(FHeadList.begin() + (i - 1));
  return h;
}

void THarData::ExchangeItems(std::int32_t a, std::int32_t b) {
  if (a < 1 || b < 1 || a > HeadCount() || b > HeadCount() || a == b) return;
  std::swap(FHeadList[static_cast<std::size_t>(a - 1)], FHeadList[static_cast<std::size_t>(b - 1)]);
}

// With AAsOwner true the headers are destroyed here and the result is empty; with false they are
// handed to the caller. The clear is needed in both cases, since a moved-from vector has no
// promised content.
std::vector<PKXHeader> THarData::ClearItems(bool AAsOwner) {
  std::vector<PKXHeader> out;
  if (!AAsOwner) out = std::move(FHeadList);
  FHeadList.clear();
  return out;
}

// Puts the new header in place and returns the old one to the caller. A position out of range
// appends instead and returns null, so null may mean that the list has grown.
PKXHeader THarData::SwapItems(std::int32_t i, PKXHeader ANewItem) {
  if (i < 1 || i > HeadCount()) {
    FHeadList.push_back(std::move(ANewItem));
    return nullptr;
  }
  std::swap(FHeadList[static_cast<std::size_t>(i - 1)], ANewItem);
  return ANewItem;
}

PKXHeader THarData::SwapItems(const TKXHeader* AOldItem, PKXHeader ANewItem) {
  // A null or unknown old header gives position 0, which the other overload treats as a request to
  // append.
  const std::int32_t i = AOldItem ? IndexOfItem(AOldItem) : 0;
  return SwapItems(i, std::move(ANewItem));
}

std::int32_t THarData::IndexOfItem(const TKXHeader* h) const {
  for (std::size_t i = 0; i < FHeadList.size(); ++i)
    if (FHeadList[i].get() == h) return static_cast<std::int32_t>(i + 1);
  return 0;
}

// Only the sought name is normalised, so a stored name must already be in that form to be found.
// Headers that route placed in the file-level slots are not in this list and give 0.
std::int32_t THarData::FindHedNo(const std::string& Hed) const {
  const std::string n = NormalizeHead(Hed);
  for (std::size_t i = 0; i < FHeadList.size(); ++i)
    if (FHeadList[i] && FHeadList[i]->Header == n) return static_cast<std::int32_t>(i + 1);
  return 0;
}

std::int32_t THarData::FindHedName(const std::string& AName) const {
  for (std::size_t i = 0; i < FHeadList.size(); ++i)
    if (FHeadList[i] && ieq(FHeadList[i]->Name, AName)) return static_cast<std::int32_t>(i + 1);
  return 0;
}

bool THarData::SeekHeader(const std::string& SeekHead, TKXHeader*& HeadRec, std::int32_t& hedno,
                          std::string& Emes) const {
  // After a failure hedno tells the cases apart: -1 for a blank name, 0 for a name not in the
  // list. On success HeadRec points at a header the list still owns, good until that header is
  // removed or replaced.
  hedno = -1;
  HeadRec = nullptr;
  if (trim(SeekHead).empty()) return Emes = "SeekHead is empty string", false;
  hedno = FindHedNo(SeekHead);
  if (hedno == 0) return Emes = "No header " + SeekHead, false;
  HeadRec = GetHeadItem(hedno);
  if (!HeadRec) return Emes = "Nil header " + SeekHead, false;
  return true;
}

bool THarData::SeekTypedHeader(const std::string& SeekHead, const std::string& HedType, std::int32_t& hedno,
                               TKXHeader*& HeadRec, std::string& Emes) const {
  if (!SeekHeader(SeekHead, HeadRec, hedno, Emes)) return false;
  // On a type mismatch HeadRec and hedno stay set to the header found, so callers must go by the
  // return value and not by a non-null pointer.
  if (HeadRec->GetHeadType() != HedType) {
    Emes = "Header " + SeekHead + " is type " + HeadRec->GetHeadType() + ", expected " + HedType;
    return false;
  }
  return true;
}

bool THarData::SeekTypedHeaderNX(const std::string& SeekHead, const std::string& HedType, TKXHeader*& HeadRec,
                                 std::string& Emes) const {
  std::int32_t n = 0;
  return SeekTypedHeader(SeekHead, HedType, n, HeadRec, Emes);
}

bool THarData::SeekTypedHeaderColLen(const std::string& SeekHead, const std::string& HedType, std::int64_t K,
                                     TKXHeader*& HeadRec, std::string& Emes) const {
  // K is the column count for "2I" and the string length for "1C"; for another type it is not
  // looked at.
  if (!SeekTypedHeaderNX(SeekHead, HedType, HeadRec, Emes)) return false;
  if (HedType == "2I" && HeadRec->KXDim1Len() != K)
    return Emes = "NumCol<>" + std::to_string(K) + " at header " + SeekHead, false;
  if (HedType == "1C" && HeadRec->DataTypeLen != K)
    return Emes = "DataTypeLen<>" + std::to_string(K) + " at header " + SeekHead, false;
  return true;
}

bool THarData::IsReservedHeader(const std::string& Name) { return NormalizeHead(Name).compare(0, 2, "XX") == 0; }

std::string THarData::SuggestNewHeader(const std::string& Suggest) {
  std::string s = Suggest, why;
  if (LegalHeader(s, why) && FindHedNo(s) == 0) return s;
  for (;;) {
    const std::int32_t n = NextHedNo;
    // The number is fitted to four characters: 7 gives NH07, 42 gives NH42, 123 gives N123 and
    // 1000 gives 1000.
    std::string c = n <= 9 ? "NH0" + std::to_string(n) : n <= 99 ? "NH" + std::to_string(n)
                                                    : n <= 999 ? "N" + std::to_string(n) : std::to_string(n);
    c = NormalizeHead(c);
    // The counter moves on only past names already taken. A second call before the suggested
    // header is added therefore gives the same name again.
    if (FindHedNo(c) == 0) return c;
    ++NextHedNo;
  }
}

// ---- file-level headers ---------------------------------------------------------------

bool THarData::GetCreationDate(std::string& S, std::string& Emes) const {
  Emes.clear();
  auto v = strings_of(CreationDateHeader.get());
  // A missing header is not an error: S is empty and the result is still true.
  S = v.empty() ? "" : trim(v[0]);
  return true;
}

bool THarData::GetCreationProg(std::string& S, std::string& Emes) const {
  Emes.clear();
  auto v = strings_of(CreatingProgHeader.get());
  S = v.empty() ? "" : trim(v[0]);
  for (char& c : S)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return true;
}

bool THarData::GetCreationDetails(std::string& S, std::string& Emes) const {
  Emes.clear();
  S.clear();
  auto cd = strings_of(CreationDateHeader.get());
  if (!cd.empty()) S += "\r\nCreated " + cd[0];
  auto cr = strings_of(CreatingProgHeader.get());
  // Both strings are needed, the program and the routines it was built with, in the order
  // SetCreatingProgHeader stores them. With fewer the program lines are left out.
  if (cr.size() >= 2) S += "\r\nby program " + cr[0] + "\r\nwith routines from " + cr[1];
  return true;
}

std::string THarData::HistoryCaption() const {
  std::string s, e;
  GetCreationDetails(s, e);
  auto cp = strings_of(CreatingProgCompilerHeader.get());
  if (!cp.empty()) s += "\r\ncompiled with " + cp[0];
  return s;
}

bool Create1C(PKXHeader& H, const std::string& HeadName, const std::string& LongName,
              const std::vector<std::string>& Strings, std::int32_t StrLen, std::string& Emes) {
  // Whatever H held is replaced, unlike Create2I and CreateUnLabelledRE, which insist on a null
  // pointer. CompleteHistoryHeader-style callers that must keep an old header have to test for it
  // first.
  H = std::make_unique<TKXHeader>(HeadName, LongName);
  H->SetHeadType("1C");
  H->StoreMethod = "FULL";
  H->DataTypeLen = std::max(StrLen, 0);
  kxdyndim::ResetDimIx(H->OrigDims, 1);
  const auto n = static_cast<std::int64_t>(Strings.size());
  H->OrigDims[7] = n;
  // A one-element matrix is made first so that all the index levels exist; its innermost level is
  // then exchanged for the vector of n strings.
  auto r = H->StringMat.AllocMatSingleElm();
  if (!r.OK) return Emes = r.Msg + " [Create1C]", false;
  TKXDim1<std::string> v;
  if (n > 0) {
    // Slot 0 is unused, so n strings take n + 1 places. With no strings the level stays empty
    // until AddHistLine lengthens it.
    v.SetLength(n + 1);
    for (std::int64_t i = 1; i <= n; ++i) v[i] = Strings[static_cast<std::size_t>(i - 1)];
  }
  TDims one;
  kxdyndim::ResetDimIx(one, 1);
  H->StringMat.GetD2Nx(one)[1] = v;
  // The exchange of the level does not go through the matrix, so its length must be set by hand.
  // Left at the old value, strings_of would stop too early.
  H->StringMat.DimLen[7] = n;
  if (!H->CompleteHeaderRecord(Emes)) return Emes += " [Create1C]", false;
  return true;
}

bool THarData::SetCreationDateHeader(const std::string& DateString, std::string& Emes) {
  // The "at " is part of the stored text: the date "noon" is kept as "at noon", and
  // GetCreationDetails then shows "Created at noon".
  if (!Create1C(CreationDateHeader, "XXCD", "Creation Date and Time", {"at " + DateString}, 70, Emes))
    return Emes += " [SetCreationDateHeader]", false;
  return true;
}

bool THarData::SetCreatingProgHeader(const std::string& ProgName, std::string& Emes) {
  const bool unknown = ProgName == "unknown";
  std::vector<std::string> s = unknown ? std::vector<std::string>{"unknown", "unknown"}
                                       : std::vector<std::string>{ProgName, "hardata " + build_date()};
  // XXCR and XXCP are renewed together, so that the compiler named belongs to the same program
  // entry. If the first fails, the second is left as it was.
  if (!Create1C(CreatingProgHeader, "XXCR", "Creating Program", s, 70, Emes) ||
      !Create1C(CreatingProgCompilerHeader, "XXCP", "compiler used to make EXE which created this file",
                {unknown ? "unknown" : "GF64"}, 6, Emes))
    return Emes += " [SetCreatingProgHeader]", false;
  return true;
}

bool THarData::CreateHistoryHeader(std::string& Emes) {
  // An existing history is kept, which lets CompleteHarFile and AddHistoryLine call this every
  // time. The width of 60 must agree with the cut in AddHistLine and the test in WriteHarFile.
  if (HistoryHeader) return true;
  return Create1C(HistoryHeader, "XXHS", "File History", {}, 60, Emes);
}

bool AddHistLine(TKXHeader& H, const std::string& NewStr, std::string& Emes) {
  if (H.StringMat.Root.IsEmpty()) return Emes = "StringMat=nil [AddHistLine]", false;
  // Text that is empty or all blanks adds no line and still succeeds.
  std::string s = trim(NewStr);
  TDims one;
  kxdyndim::ResetDimIx(one, 1);
  while (!s.empty()) {
    std::string line;
    if (s.size() <= 60) {
      line.swap(s);
    } else {
      // Longer text is cut after the last blank, backslash or comma among its first 60 characters,
      // and that character stays at the end of the line. With the last blank at position 55 the
      // line takes 55 characters; 70 characters without a break give lines of 60 and 10.
      std::size_t cut = 60;
      for (std::size_t p = 60; p >= 1; --p)
        if (s[p - 1] == ' ' || s[p - 1] == '\\' || s[p - 1] == ',') {
          cut = p;
          break;
        }
      line = s.substr(0, cut);
      s.erase(0, cut);
    }
    auto& level = H.StringMat.GetD2Nx(one)[1];
    // With two lines stored n is 3 and the level gets length 4, slot 0 being unused. Both lengths
    // are then raised together, because readers use the smaller of the two.
    const std::int64_t n = H.OrigDims[7] + 1;
    level.SetLength(n + 1);
    level[n] = line;
    H.OrigDims[7] = n;
    H.StringMat.DimLen[7] = n;
  }
  return true;
}

bool THarData::AddHistoryLine(const std::string& NewStr, std::string& Emes) {
  if (!CreateHistoryHeader(Emes) || !AddHistLine(*HistoryHeader, NewStr, Emes)) return false;
  return true;
}

bool THarData::IsSolutionViewerFile() const {
  // The mark is looked for only at the start of the first history line, after trimming and without
  // regard to case.
  auto v = strings_of(HistoryHeader.get());
  if (v.empty()) return false;
  return upper(trim(v[0])).compare(0, 8, "#BRINTEL") == 0;
}

void THarData::SetChangeTypesFromLongNames() {
  if (!IsSolutionViewerFile()) return;
  FBrintel = true;
  for (auto& h : FHeadList) {
    // A type already set to p or c wins over the name, and a name of two characters or fewer
    // cannot hold the three-character ending tested below.
    if (!h || h->HVCTP == 'p' || h->HVCTP == 'c' || h->Name.size() <= 2) continue;
    const std::string& n = h->Name;
    if (n.size() >= 3 && n.compare(n.size() - 3, 3, "(p)") == 0) h->HVCTP = 'p';
    else if (n.size() >= 3 && n.compare(n.size() - 3, 3, "(c)") == 0) h->HVCTP = 'c';
  }
}

bool THarData::CompleteHarFile(bool SortHeads, std::string& Emes) {
  Emes.clear();
  // The count is refreshed whether or not the later steps succeed. Those steps only fill gaps: a
  // date, program or history that came from the file is kept.
  CountRealsInHarFile();
  bool ok = CreateHistoryHeader(Emes);
  if (ok && !CreationDateHeader) ok = SetCreationDateHeader("unknown time", Emes);
  if (ok && !CreatingProgHeader) ok = SetCreatingProgHeader("unknown", Emes);
  if (ok && SortHeads) SortHeaders();
  if (!ok) Emes += " [CompleteHarFile]";
  return ok;
}

// ---- upkeep ------------------------------------------------------------------------------

bool THarData::AddHeaderNil(PKXHeader& NewHeadRec, std::string& Emes) {
  if (!NewHeadRec) return Emes = "Unexpected Nil Pointer [AddHeaderNil]", false;
  // On failure the header stays with the caller; on success it moves into the list and NewHeadRec
  // is left null. Completion comes first so that no header enters the list through here with its
  // record incomplete.
  if (!NewHeadRec->CompleteHeaderRecord(Emes)) return Emes += " [AddHeaderNil]", false;
  if (HeadCount() >= 110050) return Emes = "Too many headers: max is 110050 [AddHeaderNil]", false;
  FHeadList.push_back(std::move(NewHeadRec));
  return true;
}

bool THarData::DeleteHeader(std::int32_t hedno, std::string& Emes) {
  if (hedno < 1 || hedno > HeadCount()) return Emes = "HedNo out of Range [DeleteHeader]", false;
  DeleteItem(hedno);
  return true;
}

void THarData::PurgeNilHeaders() {
  // Removing the empty slots renumbers the headers behind them.
  FHeadList.erase(std::remove(FHeadList.begin(), FHeadList.end(), nullptr), FHeadList.end());
}

void THarData::MoveXXHeadersFirst() {
  // The partition is stable, so both groups keep their file order. Empty slots fall in the second
  // group.
  std::stable_partition(FHeadList.begin(), FHeadList.end(),
                        [](const PKXHeader& h) { return h && IsXXHeader(h->Header); });
}

void THarData::SortHeaders() {
  MoveXXHeadersFirst();
  std::size_t f = 0;
  while (f < FHeadList.size() && FHeadList[f] && IsXXHeader(FHeadList[f]->Header)) ++f;
  // An empty slot sorts as the empty name and so comes first among the ordinary headers.
  auto key = [](const PKXHeader& h) { return h ? h->Header : std::string(); };
  // The leading XX headers, f of them, keep their order; only the n headers after them are sorted,
  // by exchanges over a shrinking gap. Ten headers are compared at distances 6, 4, 2 and 1, and
  // passes at 1 repeat until nothing moves. Headers of equal name may change their order.
  std::size_t n = FHeadList.size() - f, gap = n;
  bool swapped = true;
  while (gap > 1 || swapped) {
    if (gap > 1) gap = gap * 2 / 3;
    swapped = false;
    for (std::size_t i = f; i + gap < FHeadList.size() && gap > 0; ++i)
      if (key(FHeadList[i]) > key(FHeadList[i + gap])) {
        std::swap(FHeadList[i], FHeadList[i + gap]);
        swapped = true;
      }
    // A gap of 0 arises only when nothing follows the XX headers, since a gap of 2 shrinks to 1.
    if (gap == 0) break;
  }
}

bool THarData::FindDupeHeds(std::string& Head, std::int32_t& H1, std::int32_t& H2) const {
  // One pass with a hash of the normalised names: the first pair found is the
  // one a comparison of every header with every later one finds first.
  std::unordered_map<std::string, std::pair<std::int32_t, std::int32_t>> seen;
  seen.reserve(FHeadList.size());
  H1 = H2 = 0;
  for (std::size_t i = 0; i < FHeadList.size(); ++i) {
    if (!FHeadList[i]) continue;
    // Positions count from 1, so 0 in the pair means not yet seen. A third or later header of the
    // same name changes nothing.
    auto& e = seen[NormalizeHead(FHeadList[i]->Header)];
    const auto pos = static_cast<std::int32_t>(i + 1);
    if (e.first == 0) e.first = pos;
    else if (e.second == 0) {
      e.second = pos;
      // The pair completed first need not be the one wanted. With names A, B, B, A the pair 2 and
      // 3 is met first, then 1 and 4 replaces it because its first position is smaller.
      if (H1 == 0 || e.first < H1) {
        H1 = e.first;
        H2 = e.second;
      }
    }
  }
  if (H1 == 0) return false;
  Head = NormalizeHead(FHeadList[static_cast<std::size_t>(H1 - 1)]->Header);
  return true;
}

void THarData::CheckHarFile(std::string& Emes) {
  // The verdict is in Emes alone: empty means that the names are legal and distinct. The check
  // also stores names in upper case as it goes, and it stops at the first illegal one, leaving
  // later names unchanged and duplicates untested.
  Emes.clear();
  for (std::size_t i = 0; i < FHeadList.size(); ++i) {
    if (!FHeadList[i]) continue;
    std::string n = upper(FHeadList[i]->Header);
    if (n.compare(0, 2, "XX") == 0) continue;
    std::string why;
    if (!LegalHeader(n, why)) {
      Emes = "Header no " + std::to_string(i + 1) + ", \"" + n + "\" is illegal: \r\n" + why;
      return;
    }
    FHeadList[i]->Header = n;
  }
  std::string h;
  std::int32_t a = 0, b = 0;
  if (FindDupeHeds(h, a, b))
    Emes = "Header \"" + h + "\" appears twice, at positions " + std::to_string(a) + " and " + std::to_string(b);
}

void THarData::CountRealsInHarFile() {
  TotRealCount = 0;
  for (auto& h : FHeadList)
    if (h && h->IsRealType) TotRealCount += static_cast<double>(h->FElemCount);
}

std::int64_t THarData::FindTopSiz(std::int64_t MaxTotalSiz, std::int64_t& ActualTotalSiz) const {
  // Looks for the largest header size that can be admitted if the real headers of up to 3
  // dimensions no larger than it are to fit together in MaxTotalSiz. Sizes 100, 50 and 10 with a
  // maximum of 70 total 160 at first; the limit drops to 99, the total becomes 60, and the result
  // is 50 with an actual total of 60.
  std::int64_t limit = -1;  // no limit
  std::int64_t total = 0, top = 0;
  for (;;) {
    total = 0, top = 0;
    for (const auto& h : FHeadList)
      if (h && h->IsRealType && h->OrigNDim <= 3 && (limit < 0 || h->FElemCount <= limit)) {
        total += h->FElemCount;
        top = std::max(top, h->FElemCount);
      }
    // With nothing left to leave out the loop ends (a negative limit asked
    // for would otherwise never be met).
    if (total <= MaxTotalSiz || top == 0) break;
    // One below the present largest size leaves out every header of that size at once, so equal
    // headers are admitted or dropped together.
    limit = top - 1;
  }
  ActualTotalSiz = total;
  return top;
}

// Declared with the header; it builds its result with CreateUnLabelledRE.
bool TKXHeader::AddADim(setrec::PSetRec& NewSet, bool AtLeft, bool AllocHeadMat, PKXHeader& OutHed,
                        std::string& Emes) {
  auto fail = [&](const std::string& t) { return Emes = t + " [AddADim]", false; };
  if (!NewSet) return fail("Unexpected Nil Pointer NewSet");
  // CreateUnLabelledRE refuses a pointer that is not null, so an old result has to go first.
  OutHed.reset();
  bool lost = false;
  SetUpStKnow(lost);
  if (!ValidREDetails(Emes)) return fail("InHed:" + Emes);
  // The new dimension is counted before anything is built, because seven is the most the index can
  // hold.
  const std::int32_t n = OrigNDim + 1;
  if (n >= 8) return fail("Cannot make " + std::to_string(n) + "-dim array");
  if (NewSet->SetLen <= 0) return fail("Bad new set length");
  setrec::TKXSetRecArr sets;
  std::string dummy;
  // Whatever happens below, the set records made here are freed on leaving.
  struct Guard {
    setrec::TKXSetRecArr& a;
    ~Guard() {
      std::string m;
      setrec::FreeKXSetRecArr(a, m);
    }
  } guard{sets};
  // The guard is already in place here, so records made before a failure inside this call are
  // freed too.
  if (!GetKXSetRecArr(sets, Emes)) return fail(Emes);
  TDims dims;
  kxdyndim::ResetDimIx(dims, 1);
  if (AtLeft) {
    // Dimension i lies in slot 8 - i, so a new first dimension pushes the others one slot down. A
    // 2 x 3 array with a set of 4 added at the left becomes 4 x 2 x 3: slots 7, 6 and 5 hold 4, 2
    // and 3. Added at the right it becomes 2 x 3 x 4.
    for (int i = 1; i <= OrigNDim; ++i) dims[7 - i] = OrigDims[8 - i];
    dims[7] = NewSet->SetLen;
    // The shift runs from the top down; upwards it would copy the first set over all the others.
    for (int i = n; i >= 2; --i) sets[i] = sets[i - 1];
    sets[1] = NewSet;
  } else {
    dims = OrigDims;
    dims[8 - n] = NewSet->SetLen;
    // A record already standing here would be overwritten and never freed. NewSet still belongs to
    // the caller on this return, as on the earlier ones.
    if (sets[n]) return fail("expected a nil Set pointer");
    sets[n] = NewSet;
  }
  NewSet = nullptr;  // taken over: freed with the other records
  // The array is first made with default labels, which the next step replaces by the sets. Nothing
  // here copies the values of this header; AllocHeadMat only decides whether room for values is
  // made.
  if (!CreateUnLabelledRE(OutHed, Header, Name, n, dims, AllocHeadMat, Emes)) return fail(Emes);
  if (!SetREDetailsFromKXSetRecArr(sets, GetCoeffName(), n, OutHed.get(), Emes)) return fail(Emes);
  if (!OutHed->CompleteHeaderRecord(Emes)) return fail(Emes);
  OutHed->SetUpStKnow(lost);
  if (!OutHed->ValidREDetails(Emes)) return fail("OutHed:" + Emes);
  return true;
}

bool GetStringFromHeader(const TKXHeader& H, std::string& Found, std::string& Emes) {
  if (H.GetHeadType() != "1C")
    return Emes = "Expected String type, found " + H.GetHeadType() + " [GetStringFromHeader]", false;
  if (H.StringMat.Root.IsEmpty()) return Emes = "Rec=nil [GetStringFromHeader]", false;
  auto v = strings_of(&H);
  // The test is made on the stored text before NoTrail, so a string of blanks is accepted while
  // one of no characters is an error.
  if (v.empty() || v[0].empty()) return Emes = "Rec1=nil [GetStringFromHeader]", false;
  Found = v[0];
  NoTrail(Found);
  return true;
}

bool GetStringsFromHeader(const TKXHeader& H, std::string& Found, std::string& Desc, const std::string& Delim,
                          std::string& Emes) {
  if (H.GetHeadType() != "1C")
    return Emes = "Expected String type, found " + H.GetHeadType() + " [GetStringsFromHeader]", false;
  Desc = trim(H.Name);
  if (H.StringMat.Root.IsEmpty()) return Emes = "Rec=nil [GetStringsFromHeader]", false;
  // Desc is already set when a missing matrix is reported, but Found is cleared only after that
  // test. A header with no strings succeeds with Found empty, where GetStringFromHeader would
  // fail.
  Found.clear();
  auto v = strings_of(&H);
  for (std::size_t i = 0; i < v.size(); ++i) {
    std::string s = v[i];
    NoTrail(s);
    // The delimiter goes between strings only, and an empty string still keeps its place: "a", "",
    // "b" with ";" gives "a;;b".
    if (i) Found += Delim;
    Found += s;
  }
  return true;
}

bool THarData::GetStringFromHeadName(const std::string& Name, std::string& FoundString, std::string& Emes) const {
  TKXHeader* h = nullptr;
  if (!SeekTypedHeaderNX(Name, "1C", h, Emes) || !GetStringFromHeader(*h, FoundString, Emes))
    return Emes += " [GetStringFromHeadName]", false;
  return true;
}

bool Create2I(PKXHeader& H, const std::string& HeadName, const std::string& LongName, std::int64_t Rows,
              std::int64_t Cols, std::string& Emes) {
  // A header already held is refused rather than replaced, so a caller cannot lose one by reusing
  // its pointer.
  if (H) return Emes = "Expected Nil Pointer [Create2I]", false;
  H = std::make_unique<TKXHeader>(HeadName, LongName);
  H->SetHeadType("2I");
  H->StoreMethod = "FULL";
  kxdyndim::ResetDimIx(H->OrigDims, 1);
  H->DataTypeLen = 4;
  return H->Alloc2IArr(Rows, Cols, Emes);
}

bool CreateUnLabelledRE(PKXHeader& H, const std::string& HeadName, const std::string& LongName, std::int32_t NDim,
                        const TDims& Dims, bool Alloc, std::string& Emes) {
  const std::string at = " at header \"" + HeadName + "\" [CreateUnLabelledRE]";
  if (H) return Emes = "Expected Nil Pointer" + at, false;
  if (NDim < 0) return Emes = "NDim<0" + at, false;
  if (NDim > 7) return Emes = "NDim>7" + at, false;
  // Dimensions fill the slots from 7 downwards. With NDim 2 slots 6 and 7 are in use and 1 to 5
  // must be 1; with NDim 0 all seven must be 1.
  for (int i = 1; i <= 7 - NDim; ++i)
    if (Dims[i] != 1) return Emes = "unused dims should=1" + at, false;
  H = std::make_unique<TKXHeader>(HeadName, LongName);
  H->SetHeadType("RE");
  H->StoreMethod = "FULL";
  H->OrigNDim = NDim;
  H->OrigDims = Dims;
  H->IsRealType = true;
  H->DataTypeLen = 4;
  SetDefaultREDetails(NDim, H->redetails);
  if (Alloc) {
    // Without Alloc the header is a description only, and its values must be allocated before they
    // are used.
    auto r = H->RealMat.AllocMat(Dims);
    if (!r.OK) return Emes = r.Msg + at, false;
  }
  return true;
}

// ---- reading -------------------------------------------------------------------------------

bool OpenHarFile(THarStream& F, const std::string& Name, bool& Fuji, std::string& Emes) {
  return OpenLaheyFile(F, Name, Fuji, Emes);
}

void THarData::route(PKXHeader h) {
  const std::string n = NormalizeHead(h->Header);
  PKXHeader* slot = n == "XXCD"   ? &CreationDateHeader
                    : n == "XXCR" ? &CreatingProgHeader
                    : n == "XXCP" ? &CreatingProgCompilerHeader
                    : n == "XXHS" ? &HistoryHeader
                    : n == "XXFF" ? &EncryptHeader
                                  : nullptr;
  // A file-level header met twice replaces the earlier one, so the last in the file counts. Other
  // XX headers go into the list like ordinary ones.
  if (slot) *slot = std::move(h);
  else FHeadList.push_back(std::move(h));
}

bool ReadMoreIntoHarFile(const std::string& Name, THarData& HD, bool SortHeads, THarFileReadBadHead IgnoreBadHeaders,
                         bool& BadHeadFound, std::string& Emes) {
  Emes.clear();
  BadHeadFound = false;
  const std::string tail = " [ReadMoreIntoHarFile]";
  std::error_code ec;
  const auto size = std::filesystem::file_size(Name, ec);
  // An empty file is stopped here together with one whose size cannot be found.
  if (ec || size == 0) return Emes = "File " + Name + " does not exist. " + tail, false;
  // Both figures are in units of 1048576 bytes and the file's is rounded down, so a file smaller
  // than one unit needs 0 and passes this test.
  const std::uint64_t need_mb = size / 1048576, free_mb = memstat::MemFreeMb();
  if (need_mb > free_mb)
    return Emes = "Insufficient Memory to read HAR file " + Name + "\r\n  required:" + std::to_string(need_mb) +
                  "MB  available:" + std::to_string(free_mb) + "MB" + tail,
           false;
  THarStream F;
  bool fuji = true;
  if (!OpenHarFile(F, Name, fuji, Emes)) return Emes += tail, false;
  HD.OldLahey = !fuji;
  for (;;) {
    auto h = std::make_unique<TKXHeader>();
    bool good = false, bad = false;
    // Headers are added to what HD already holds. After a failure those read so far stay in it;
    // ReadHarFile discards the whole object in that case.
    if (!h->GetHeaderRecord(F, good, bad, fuji, IgnoreBadHeaders, Emes, &HD.PassedOver)) return Emes += tail, false;
    if (bad) BadHeadFound = true;
    if (!good) break;
    if (h->IsRealType) {
      std::string mem;
      if (!kxdyndim::EnoughMemReal(h->OrigDims, mem)) {
        kxsysutils::KXShowMsg("At header " + h->Header + "   " + h->Name + "\r\nof file " + Name + "\r\n" + mem +
                                  "\r\nThis header will be ignored. \r\nRunning exe is 64-bit.",
                              1, false, 0);
        // The values of this header are not read, and the next call of GetHeaderRecord has to find
        // its way past them. The entry in PassedOver makes WriteHarFile refuse later, so the
        // header is not silently dropped from a saved file.
        HD.PassedOver.emplace_back(h->Header, mem);
        continue;
      }
    }
    if (!h->ReadHeaderData(F, fuji, Emes)) return Emes += tail, false;
    HD.route(std::move(h));
  }
  F.Abandon();
  if (!HD.CompleteHarFile(SortHeads, Emes)) return Emes += tail, false;
  return true;
}

bool ReadHarFile(const std::string& Name, std::unique_ptr<THarData>& HD, bool SortHeads,
                 THarFileReadBadHead IgnoreBadHeaders, bool& BadHeadFound, std::string& Emes) {
  HD = std::make_unique<THarData>();
  std::string why;
  if (!ReadMoreIntoHarFile(Name, *HD, SortHeads, IgnoreBadHeaders, BadHeadFound, why)) {
    HD.reset();
    // HarReadProblemInWords strips this opening by comparing it letter for letter, so the wording
    // must be changed in both places.
    Emes = "Error reading file: " + Name + "\r\n" + why + " [ReadHarFile]";
    return false;
  }
  // XX headers come first even when no sorting was asked for. The change types are set afterwards
  // because they depend on the history header, which is known only once the file has been read.
  HD->MoveXXHeadersFirst();
  HD->SetChangeTypesFromLongNames();
  Emes.clear();
  return true;
}

std::string WriteProblemInWords(std::string Emes) {
  // Only the last bracketed name at the end is removed. "cannot write to disk (disk full)
  // [WriteHarFile]" loses the bracket here and its wrapping below, leaving "disk full".
  if (const std::size_t at = Emes.rfind(" ["); at != std::string::npos && Emes.back() == ']') Emes.erase(at);
  const std::string disk = "cannot write to disk (";
  if (Emes.rfind(disk, 0) == 0 && Emes.back() == ')') Emes = Emes.substr(disk.size(), Emes.size() - disk.size() - 1);
  return Emes;
}

std::string HarReadProblemInWords(const std::string& Name, const std::string& Emes) {
  std::error_code ec;
  // The file is examined afresh, from the plainest cause to the most particular, and the reader's
  // own message is used only when none of these explains the failure.
  const auto st = std::filesystem::status(Name, ec);
  if (!std::filesystem::exists(st)) return "it does not exist";
  if (std::filesystem::is_directory(st)) return "it is a folder";
  if (!std::filesystem::is_regular_file(st)) return "it is not a regular file";
  {
    THarStream F;
    std::string sys;
    if (!F.OpenRead(Name, sys)) return "it cannot be opened (" + sys + ")";
  }
  if (std::filesystem::file_size(Name, ec) == 0 && !ec) return "it is empty";
  bool fuji = true;
  std::string why;
  if (!IsWhichLaheyFile(Name, fuji, why)) return "it is not a Header Array file";
  // The reader's own reason: its first line names the file, the routines
  // that passed it on stand in brackets.
  std::string t = Emes;
  const std::string lead = "Error reading file: " + Name;
  if (t.compare(0, lead.size(), lead) == 0) t.erase(0, lead.size());
  // "[Routine:HEAD]" names the header the routine was reading: it stays as
  // the header, once.
  const auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  // Bracketed routine names are dropped and the first header named in one is kept for the end:
  // "block ends before the array is filled [GetRLData] [ReadHeaderData:REAL]" becomes "block ends
  // before the array is filled (at header REAL)".
  std::string out, header;
  for (std::size_t i = 0; i < t.size();) {
    if (t[i] == '[') {
      const std::size_t close = t.find(']', i);
      // A colon beyond the closing bracket belongs to later text and is ignored by the comparisons
      // that follow. Without a closing bracket the text is copied as it stands.
      const std::size_t colon = close == std::string::npos ? close : t.find(':', i);
      const std::size_t nameEnd = colon < close ? colon : close;
      if (close != std::string::npos && nameEnd > i + 1 &&
          std::all_of(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, t.begin() + static_cast<std::ptrdiff_t>(nameEnd),
                      isName)) {
        // Inner routines add their brackets first, so the first header found is the one nearest to
        // the failure.
        if (colon < close && header.empty()) header = rtl::Trim(t.substr(colon + 1, close - colon - 1));
        i = close + 1;
        continue;
      }
    }
    out += t[i] == '\r' || t[i] == '\n' ? ' ' : t[i];
    ++i;
  }
  // Removed brackets and line breaks leave runs of blanks; each run shrinks to one, and blanks at
  // either end go.
  std::string squeezed;
  for (char c : out)
    if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
  while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
  // Nothing is left when the message consisted only of its opening and routine names.
  if (squeezed.empty()) return "it cannot be read";
  return header.empty() ? squeezed : squeezed + " (at header " + header + ")";
}

bool GetFileDetails(const std::string& Name, std::unique_ptr<THarData>& HD, bool SortHeads,
                    THarFileReadBadHead IgnoreBadHeaders, std::string& Emes) {
  THarStream F;
  bool fuji = true;
  HD.reset();
  if (!OpenHarFile(F, Name, fuji, Emes)) return Emes += " [GetFileDetails]", false;
  HD = std::make_unique<THarData>();
  HD->OldLahey = !fuji;
  for (;;) {
    auto h = std::make_unique<TKXHeader>();
    bool good = false, bad = false;
    // Only descriptions are gathered: ReadHeaderData is not called, so the headers carry no values
    // read from the file. CompleteHarFile is not called either, and a file-level header absent
    // from the file stays null.
    if (!h->GetHeaderRecord(F, good, bad, fuji, IgnoreBadHeaders, Emes, &HD->PassedOver)) {
      HD.reset();
      return Emes += " [GetFileDetails]", false;
    }
    if (!good) break;
    HD->route(std::move(h));
  }
  if (SortHeads) HD->SortHeaders();
  return true;
}

bool ListHeads(const std::string& Name, std::vector<std::string>& Heads, std::string& Emes) {
  Heads.clear();
  THarStream F;
  bool fuji = true;
  if (!OpenHarFile(F, Name, fuji, Emes)) return Emes += " [ListHeads]", false;
  for (;;) {
    std::string n;
    bool found = false;
    // Names are taken straight from the file, so XX headers are listed too. After a failure Heads
    // holds the names met before it.
    if (!GetHead(F, n, found, fuji, Emes)) return Emes += " [ListHeads]", false;
    if (!found) return true;
    Heads.push_back(n);
  }
}

bool ReadHeaderFromHarFile(const std::string& Name, const std::string& Head, PKXHeader& H, std::string& Emes) {
  const std::string tail = " [ReadHeaderFromHarFile:" + Head + "]";
  THarStream F;
  bool fuji = true;
  if (!OpenHarFile(F, Name, fuji, Emes)) return Emes += tail, false;
  if (H) return Emes = "Expected Nil Pointer" + tail, false;
  const std::string want = NormalizeHead(Head);
  for (;;) {
    std::string n;
    bool found = false;
    if (!GetHead(F, n, found, fuji, Emes)) return Emes += tail, false;
    // A header that is not in the file is no error: the result is true and H stays null, so
    // callers must test both.
    if (!found) return Emes.clear(), true;
    if (NormalizeHead(n) != want) continue;
    H = std::make_unique<TKXHeader>();
    bool desc = false;
    int r = H->GetHeaderDetails(F, n, fuji, desc, Emes);
    // Result 2 drops this header and goes on searching, so a later one of the same name can still
    // be returned; result 1 ends the search with an error.
    if (r == 2) {
      H.reset();
      continue;
    }
    if (r == 1) return Emes += tail, false;
    if (!H->ReadHeaderData(F, fuji, Emes)) return Emes += tail, false;
    return true;
  }
}

bool NewHarFile(std::unique_ptr<THarData>& HD, const std::string& ProgName, const std::string& DateString,
                bool SortHeads, std::string& Emes) {
  HD = std::make_unique<THarData>();
  // Date and program are set before completion, which would otherwise fill them in as unknown.
  if (!HD->SetCreationDateHeader(DateString, Emes) || !HD->SetCreatingProgHeader(ProgName, Emes) ||
      !HD->CompleteHarFile(SortHeads, Emes)) {
    HD.reset();
    return Emes += " [NewHarFile]", false;
  }
  return true;
}

// ---- writing ------------------------------------------------------------------------------


bool THarData::WriteHarFile(const std::string& fName, const std::string& ProgName, const std::string& DateString,
                            std::string& LabelsLostHeader, std::string& Emes) {
  Emes.clear();
  LabelsLostHeader.clear();
  const std::string tail = " [WriteHarFile]";
  // Every check of the object comes before any file is created, so a refusal here leaves the disk
  // as it was. Completion may still add file-level headers and the check may change names to upper
  // case in memory.
  if (!CompleteHarFile(false, Emes)) return Emes += tail, false;
  CheckHarFile(Emes);
  if (!Emes.empty()) return Emes += tail, false;
  if (!PassedOver.empty()) {
    Emes = "Headers passed over when the file was read would be lost:";
    for (auto& [n, why] : PassedOver) Emes += "\r\n" + n + ": " + why;
    return Emes += tail, false;
  }
  OldLahey = false;
  const bool fuji = true;
  // The date and program read from an earlier file are replaced: they describe this writing.
  if (!SetCreationDateHeader(DateString, Emes) || !SetCreatingProgHeader(ProgName, Emes)) return Emes += tail, false;
  if (HistoryHeader && HistoryHeader->DataTypeLen != 60)
    return Emes = "History strings are of length " + std::to_string(HistoryHeader->DataTypeLen) + " should be 60." + tail,
           false;
  THarStream F;
  // The data go to a temporary file, and fName is given its new content only by CommitBeside at
  // the end. An empty name means that the temporary file could not be made.
  std::string tmp = CreateBeside(fName, true, F, Emes);
  if (tmp.empty()) {
    if (Emes.empty()) Emes = "Can't create file: " + fName + " [CreateLaheyFile]";
    return Emes += tail, false;
  }
  auto fail = [&]() {
    // The stream is given up before its file is discarded.
    F.Abandon();
    rt::discard_temp(tmp);
    Emes += tail;
    return false;
  };
  for (TKXHeader* h : {CreationDateHeader.get(), CreatingProgHeader.get(), CreatingProgCompilerHeader.get()})
    if (h && !h->WriteHead(F, fuji, Emes)) return fail();
  // CompleteHarFile makes an empty history where there was none; without a line in it the header
  // is not written.
  if (HistoryHeader && HistoryHeader->OrigDims[7] >= 1 && !HistoryHeader->WriteHead(F, fuji, Emes)) return fail();
  // The first pass writes the XX headers of the list and the second the others, which puts XX
  // headers first without reordering the list in memory. XXFF is left out of both.
  for (int pass = 0; pass < 2; ++pass)
    for (auto& h : FHeadList) {
      if (!h || IsReservedHeader(h->Header) != (pass == 0) || NormalizeHead(h->Header) == "XXFF") continue;
      if (h->GetHeadType() == "RE" || h->GetHeadType() == "DE") {
        bool lost = false;
        h->SetUpStKnow(lost);
        std::string why;
        // Lost labels do not stop the writing. The caller learns of them from LabelsLostHeader,
        // which names the last such header when there are several.
        if (lost || !h->ValidREDetails(why)) LabelsLostHeader = h->Header;
      }
      if (!h->WriteHead(F, fuji, Emes)) return fail();
    }
  if (!CommitBeside(F, tmp, fName, Emes)) return Emes += tail, false;
  return true;
}

}  // namespace kxhar
