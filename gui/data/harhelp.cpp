/*
 * Turns one header of a HAR file into a plain vector, or reports its dimensions. The public
 * fetchers settle the source, the kind and whether sizes are checked, then go through
 * GetHarVectorMaybeAllocate, which gets the header from LocateTypedHeader, tests its shape and
 * copies the values out. The dimension finders share LocateTypedHeader but stop at OrigDims and
 * copy no data. Nothing is kept between calls. Failure is a false return with text in Emes, to
 * which several levels append their own name, so the message reads as a trace from the cause
 * outwards.
 */
#include "gui/data/harhelp.h"
#include "gui/data/har_text.h"

namespace harhelp {

namespace {

using kxhar::txt::at;
using kxhar::txt::upper;

// Both tables are indexed by TVecKind and must keep its order. Strings and chars share type 1C, so
// the type check cannot tell them apart; the string length does that later.
const char* kTypeOf[] = {"RE", "2I", "1C", "1C"};
const char* kWhat[] = {"reals", "integers", "strings", "chars"};


}  // namespace

// The comparison is exact, and Emes is written on a mismatch alone, replacing whatever it held.
bool CheckHeadType(const std::string& HeadName, const std::string& FoundType, const std::string& ExpectedType,
                   std::string& Emes) {
  if (FoundType == ExpectedType) return true;
  Emes = "Expected data of type " + ExpectedType + " at header \"" + HeadName + "\" but found data of type " + FoundType;
  return false;
}

// What is the plural noun for the message: 4 expected and 5 found with "reals" gives "expected 4
// reals, but found 5. ".
bool ExpectSiz(std::int64_t Expected, std::int64_t Found, const std::string& What, const std::string& HeadName,
               std::string& Emes) {
  if (Expected == Found) return true;
  Emes = "At header " + HeadName + ",  expected " + std::to_string(Expected) + " " + What + ", but found " +
         std::to_string(Found) + ". ";
  return false;
}

bool GetTypedHeaderFromHarFile(const std::string& fName, const std::string& Head, const std::string& HedType,
                               PKXHeader& HeadRec, std::string& Emes) {
  Emes.clear();
  bool ok = kxhar::ReadHeaderFromHarFile(fName, Head, HeadRec, Emes);
  // The read can succeed and still leave HeadRec null when the header is absent. This must become
  // a failure before the type check below, which dereferences HeadRec.
  if (ok && !HeadRec) Emes = "Header " + Head + " not found.", ok = false;
  if (ok && HedType != "??") ok = CheckHeadType(Head, HeadRec->GetHeadType(), HedType, Emes);
  if (!ok) Emes += "[GetTypedHeaderFromHarFile]";
  return ok;
}

// Exactly one source may be given, and both HeadRec and Owned must be null on entry. After a read
// from file HeadRec points into Owned and is valid as long as Owned lives; after a memory lookup
// Owned stays empty and the header still belongs to HarData. Every failure leaves both outputs
// null.
bool LocateTypedHeader(const std::string& fName, const THarData* HarData, const std::string& SeekHead, bool FromFile,
                       const std::string& HedType, const TKXHeader*& HeadRec, PKXHeader& Owned, std::string& Emes) {
  Emes.clear();
  bool ok = true;
  if (HeadRec || Owned) Emes = "H<>nil", ok = false;
  else if (FromFile) {
    if (HarData) Emes = "ThisPHarData<>nil", ok = false;
    else if ((ok = GetTypedHeaderFromHarFile(fName, SeekHead, HedType, Owned, Emes))) HeadRec = Owned.get();
  } else if (!HarData) {
    Emes = "ThisPHarData=nil", ok = false;
  } else if (fName != "?") {
    Emes = "fnam<>?", ok = false;
  } else {
    // SeekTypedHeaderNX takes a pointer to a non-const header, so a local one receives the result
    // and is then stored in the const output.
    TKXHeader* h = nullptr;
    ok = HarData->SeekTypedHeaderNX(SeekHead, HedType, h, Emes);
    HeadRec = h;
  }
  if (!ok) {
    Emes += "\r\nAt " + HedType + " header " + SeekHead + " [LocateTypedHeader]";
    Owned.reset();
    HeadRec = nullptr;
  }
  return ok;
}

// N and StrLen work both ways: with CheckSizes they hold the expected sizes and are left alone,
// without it they receive the sizes found. P is cleared after the checks have passed, so an
// earlier failure leaves its old contents; callers that need it empty clear it first. For n items
// the filled vector has n + 1 entries, but for n = 0 it stays wholly empty, without even entry 0.
bool GetHarVectorMaybeAllocate(const std::string& fName, const THarData* HarData, const std::string& SeekHead,
                               bool FromFile, bool CheckSizes, bool CheckStrLen, int Kind, THarVector& P,
                               std::int64_t& N, std::int64_t& StrLen, std::string& Emes) {
  Emes.clear();
  if (Kind < 0 || Kind > 3) return Emes = "impossible case [GetHarVectorMaybeAllocate]", false;
  const std::string type = kTypeOf[Kind];
  const TKXHeader* h = nullptr;
  PKXHeader owned;
  // Used after a comma in the returns below: the message is assigned first, then this appends the
  // header's type and name and yields false.
  auto fail = [&]() {
    Emes += "\r\nAt " + type + " header " + SeekHead + " [GetHarVectorMaybeAllocate]";
    return false;
  };
  if (!LocateTypedHeader(fName, HarData, SeekHead, FromFile, type, h, owned, Emes)) return fail();
  std::int64_t n = 0, len = 1;
  // A real vector lies along dimension 7, so the count is there and dimension 6 must be 1. A 5 by
  // 2 header has OrigDims[7] = 5 and OrigDims[6] = 2 and is refused with "found 2".
  if (Kind == vkReals) {
    n = h->OrigDims[7];
    if (h->OrigDims[6] != 1) return Emes = "Expected one column of data but found " + std::to_string(h->OrigDims[6]), fail();
  } else if (Kind == vkIntegers) {
    // Integers lie the other way round: the count is in dimension 6 and the single column in
    // dimension 7.
    n = h->OrigDims[6];
    if (h->OrigDims[7] != 1) return Emes = "Expected one column of data but found " + std::to_string(h->OrigDims[7]), fail();
  } else {
    // For strings dimension 7 is the number of strings, and DataTypeLen the length of each. Two
    // strings of length 3 give n = 2 and len = 3, which vkChars refuses.
    n = h->OrigDims[7];
    len = h->DataTypeLen;
    if (Kind == vkChars && len != 1) return Emes = "Expected single characters but found strings length" + std::to_string(len), fail();
  }
  if (!CheckSizes) {
    N = n;
    StrLen = len;
  } else {
    if (!ExpectSiz(N, n, kWhat[Kind], SeekHead, Emes)) return fail();
    // CheckStrLen matters for vkStrings alone; the other kinds ignore the StrLen passed in.
    if (Kind == vkStrings && CheckStrLen && !ExpectSiz(StrLen, len, "string length", SeekHead, Emes)) return fail();
  }
  P.Clear();
  // Tests the matrix of the kind asked for. A header may have dimensions but hold no data, which
  // is an error unless n is 0.
  const bool data = Kind == vkReals ? !h->RealMat.Root.IsEmpty() : Kind == vkIntegers ? !h->IntMat.Root.IsEmpty()
                                                                                       : !h->StringMat.Root.IsEmpty();
  if (n > 0 && !data) return Emes = "Unexpected Nil Pointer", fail();
  // Entry 0 is made on the first pass, so that item i lands at index i. The index is (1, i) for
  // reals and strings but (i, 1) for integers, matching the dimensions read above.
  for (std::int64_t i = 1; i <= n; ++i) {
    if (Kind == vkReals) {
      if (i == 1) P.Reals.assign(1, 0.0);
      P.Reals.push_back(h->RealMat.GetValueNx(at(1, i)));
    } else if (Kind == vkIntegers) {
      if (i == 1) P.Ints.assign(1, 0);
      P.Ints.push_back(h->IntMat.GetValueNx(at(i, 1)));
    } else {
      const std::string s = h->StringMat.GetValueNx(at(1, i));
      if (Kind == vkStrings) {
        if (i == 1) P.Strings.assign(1, "");
        P.Strings.push_back(s);
      } else {
        if (i == 1) P.Chars.assign(1, '\0');
        // An empty string still adds a blank, so that later characters keep their positions.
        P.Chars.push_back(s.empty() ? ' ' : s[0]);
      }
    }
  }
  return true;
}

namespace {
// Rows are OrigDims[6] and columns OrigDims[7]. NRow and NCol are expected values with CheckSizes
// and results without it, and a failure leaves them as they were. Rows are compared first, and a
// mismatch there skips the columns, whose message would otherwise replace it.
bool find_dims(const std::string& fName, const THarData* HarData, const std::string& Head, bool FromFile,
               bool CheckSizes, std::int64_t& NRow, std::int64_t& NCol, std::string& Emes, const std::string& type,
               const std::string& routine) {
  const TKXHeader* h = nullptr;
  PKXHeader owned;
  bool ok = LocateTypedHeader(fName, HarData, Head, FromFile, type, h, owned, Emes);
  if (ok) {
    if (CheckSizes) ok = ExpectSiz(NRow, h->OrigDims[6], "rows", Head, Emes) && ExpectSiz(NCol, h->OrigDims[7], "cols", Head, Emes);
    else NRow = h->OrigDims[6], NCol = h->OrigDims[7];
  }
  if (!ok) Emes += "\r\nAt " + type + " header " + Head + " [" + routine + "]";
  return ok;
}
}  // namespace

// A real vector of 5 comes back as 1 row and 5 columns.
bool FindDimsVecReal(const std::string& fName, const THarData* HarData, const std::string& Head, bool FromFile,
                     bool CheckSizes, std::int64_t& NRow, std::int64_t& NCol, std::string& Emes) {
  return find_dims(fName, HarData, Head, FromFile, CheckSizes, NRow, NCol, Emes, "RE", "FindDimsVecReal");
}

// An integer vector of 4 comes back as 4 rows and 1 column, the reverse of a real one.
bool FindDimsVecInt(const std::string& fName, const THarData* HarData, const std::string& Head, bool FromFile,
                    bool CheckSizes, std::int64_t& NRow, std::int64_t& NCol, std::string& Emes) {
  return find_dims(fName, HarData, Head, FromFile, CheckSizes, NRow, NCol, Emes, "2I", "FindDimsVecInt");
}

// The length is the row count, accepted when there is just one column. N is zeroed first and stays
// 0 on failure.
bool GetLenIntVecAtHead(const std::string& fName, const THarData* HarData, const std::string& Head, bool FromFile,
                        std::int64_t& N, std::string& Emes) {
  N = 0;
  std::int64_t r = 0, c = 0;
  bool ok = FindDimsVecInt(fName, HarData, Head, FromFile, false, r, c, Emes);
  if (ok && c != 1) Emes = "Expected one column of data but found " + std::to_string(c), ok = false;
  if (!ok) return Emes += "\r\nAt 2I header " + Head + " [GetLenIntVecAtHead]", false;
  N = r;
  return true;
}

// N and StrLen are copies here, so the caller's values cannot change. P is empty after a failure.
bool GetHarVectorCheck(const std::string& fName, const THarData* HarData, const std::string& SeekHead, bool FromFile,
                       int Kind, THarVector& P, std::int64_t N, std::int64_t StrLen, std::string& Emes) {
  P.Clear();
  return GetHarVectorMaybeAllocate(fName, HarData, SeekHead, FromFile, true, true, Kind, P, N, StrLen, Emes);
}

bool GetHarVectorCheckNRow(const std::string& fName, const THarData* HarData, const std::string& SeekHead,
                           bool FromFile, int Kind, THarVector& P, std::int64_t N, std::string& Emes) {
  P.Clear();
  // Stands in for the string length, which is not compared.
  std::int64_t l = 0;
  return GetHarVectorMaybeAllocate(fName, HarData, SeekHead, FromFile, true, false, Kind, P, N, l, Emes);
}

namespace {
// A checked fetch of one kind, the vector of that kind handed to the caller.
template <class T>
bool fetch_checked(const std::string& fName, const THarData* HD, const std::string& Head, int Kind, bool CheckStrLen,
                   std::int64_t N, std::int64_t StrLen, std::vector<T> THarVector::*Member, std::vector<T>& P,
                   std::string& Emes) {
  // A null HD means the header is read from the file. Kind and Member must agree: the compiler
  // ties Member to the type of P but not to Kind, and a wrong Kind would fill another vector and
  // return this one empty.
  THarVector v;
  P.clear();
  if (!GetHarVectorMaybeAllocate(fName, HD, Head, HD == nullptr, true, CheckStrLen, Kind, v, N, StrLen, Emes))
    return false;
  P = std::move(v.*Member);
  return true;
}
}  // namespace

bool GetIntegerVectorHACheckSize(const std::string& fName, const std::string& Head, std::vector<std::int32_t>& P,
                                 std::int64_t N, std::string& Emes) {
  // The string length of 1 is a filler, since integers are not checked for it.
  return fetch_checked(fName, nullptr, Head, vkIntegers, true, N, 1, &THarVector::Ints, P, Emes);
}

bool GetCharacterVectorPHarDataCheckSizes(const THarData& HD, const std::string& Head, std::vector<std::string>& P,
                                          std::int64_t N, std::int64_t StrLen, std::string& Emes) {
  // LocateTypedHeader insists on "?" as the file name for an in-memory source.
  return fetch_checked("?", &HD, Head, vkStrings, true, N, StrLen, &THarVector::Strings, P, Emes);
}

bool GetCharacterVectorHACheckSizes(const std::string& fName, const std::string& Head, std::vector<std::string>& P,
                                    std::int64_t N, std::int64_t StrLen, std::string& Emes) {
  return fetch_checked(fName, nullptr, Head, vkStrings, true, N, StrLen, &THarVector::Strings, P, Emes);
}

bool GetCharacterVectorHACheckNString(const std::string& fName, const std::string& Head, std::vector<std::string>& P,
                                      std::int64_t N, std::string& Emes) {
  return fetch_checked(fName, nullptr, Head, vkStrings, false, N, 0, &THarVector::Strings, P, Emes);
}

// N is a result. When the fetch fails P keeps what it held, whereas the in-memory counterpart
// below empties it first.
bool GetIntegerVectorHAFindSize(const std::string& fName, const std::string& Head, std::vector<std::int32_t>& P,
                                std::int64_t& N, std::string& Emes) {
  THarVector v;
  std::int64_t l = 0;
  if (!GetHarVectorMaybeAllocate(fName, nullptr, Head, true, false, false, vkIntegers, v, N, l, Emes)) return false;
  P = std::move(v.Ints);
  return true;
}

bool GetIntegerVectorPHarDataFindSize(const THarData& HD, const std::string& Head, std::vector<std::int32_t>& P,
                                      std::int64_t& N, std::string& Emes) {
  THarVector v;
  std::int64_t l = 0;
  P.clear();
  if (!GetHarVectorMaybeAllocate("?", &HD, Head, false, false, false, vkIntegers, v, N, l, Emes)) return false;
  P = std::move(v.Ints);
  return true;
}

bool GetIntegerVectorPHarDataCheckSize(const THarData& HD, const std::string& Head, std::vector<std::int32_t>& P,
                                       std::int64_t N, std::string& Emes) {
  THarVector v;
  std::int64_t l = 1;
  P.clear();
  if (!GetHarVectorMaybeAllocate("?", &HD, Head, false, true, true, vkIntegers, v, N, l, Emes)) return false;
  P = std::move(v.Ints);
  return true;
}

bool GetRealVectorHAFindSize(const std::string& fName, const std::string& Head, std::vector<double>& P,
                             std::int64_t& N, std::string& Emes) {
  THarVector v;
  std::int64_t l = 0;
  if (!GetHarVectorMaybeAllocate(fName, nullptr, Head, true, false, false, vkReals, v, N, l, Emes)) return false;
  P = std::move(v.Reals);
  return true;
}

// StrLen receives the length declared by the header, not that of the longest string returned.
bool GetCharacterVectorHAFindSizes(const std::string& fName, const std::string& Head, std::vector<std::string>& P,
                                   std::int64_t& N, std::int64_t& StrLen, std::string& Emes) {
  THarVector v;
  if (!GetHarVectorMaybeAllocate(fName, nullptr, Head, true, false, false, vkStrings, v, N, StrLen, Emes)) return false;
  P = std::move(v.Strings);
  return true;
}

// Compares the number of strings and accepts whatever length they have. P is replaced on success
// alone.
bool GetCharacterVectorPHarDataCheckNString(const THarData& HD, const std::string& Head, std::vector<std::string>& P,
                                            std::int64_t N, std::string& Emes) {
  THarVector v;
  std::int64_t l = 0;
  if (!GetHarVectorMaybeAllocate("?", &HD, Head, false, true, false, vkStrings, v, N, l, Emes)) return false;
  P = std::move(v.Strings);
  return true;
}

bool GetLenIntVecHA(const std::string& fName, const std::string& Head, std::int64_t& N, std::string& Emes) {
  return GetLenIntVecAtHead(fName, nullptr, Head, true, N, Emes);
}

// Empty text passes, since no character fails; a sign, blank or decimal point does not.
bool AllDigits(const std::string& Text) {
  for (char c : Text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Both sides go through upper, so "abc" is found in a list holding "ABC".
bool HeadInHedList(const std::string& Head, const std::vector<std::string>& List) {
  const std::string h = upper(Head);
  for (const auto& s : List)
    if (upper(s) == h) return true;
  return false;
}

}  // namespace harhelp
