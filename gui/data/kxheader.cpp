/*
 * Completes, checks, describes and copies a header record: a four-character name, a type code,
 * seven dimension lengths and the data in a real, integer or string matrix. The label details
 * count dimensions from 1 upward while the lengths count back from slot 7, so detail i belongs to
 * slot 8 - i, which is index 7 - i in the zero-based name and element arrays. Most fallible steps
 * return false with a text in Emes, to which callers often add their own bracketed name. Assign
 * shares array storage, and the clone methods build on it by replacing the arrays that must be
 * independent.
 */
#include "gui/data/kxheader.h"
#include "gui/data/har_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/data/kxdynstrucs.h"

namespace kxhar {

// ---- names --------------------------------------------------------------------

std::string NormalizeHead(const std::string& Text) {
  // Drops blanks and unprintable characters wherever they stand, raises letters to upper case and
  // stops at four: "a b-c d" gives "AB-C". Shorter results are padded, so the length is always 4.
  std::string out;
  for (char ch : Text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 33 || c > 126) continue;
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    out += static_cast<char>(c);
    if (out.size() == 4) break;
  }
  out.resize(4, ' ');
  return out;
}

bool LegalHeader(std::string& Head, std::string& Emes) {
  Emes.clear();
  // Head is rewritten even when the check then fails. Blanks can only be trailing padding after
  // this, which is why the character test accepts them, and a lower-case "xx" is caught by the
  // prefix test too.
  Head = NormalizeHead(Head);
  if (Head == "    ") return Emes = "Header must not be blank or all spaces", false;
  for (char c : Head)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || c == '@' || c == ' '))
      return Emes = "Header must only contain letters A-Z or digits 0-9", false;
  if (Head.compare(0, 2, "XX") == 0)
    return Emes = "Header names beginning with \"XX\" are reserved for Kestran internal use", false;
  return true;
}

namespace {
using kxhar::txt::trim;
}  // namespace

// Keeps what follows the first '#', less one closing '#': "AB # some text #" gives "some text".
// Text without '#' is only trimmed.
std::string RemoveVarName(const std::string& Text) {
  std::string s = trim(Text);
  std::size_t h = s.find('#');
  if (h == std::string::npos) return s;
  s = trim(s.substr(h + 1));
  if (!s.empty() && s.back() == '#') s = trim(s.substr(0, s.size() - 1));
  return s;
}

// Compares the name as it stands, so lower-case names need NormalizeHead first.
bool IsXXHeader(const std::string& Name) { return Name.size() >= 2 && Name[0] == 'X' && Name[1] == 'X'; }

// ---- small helpers ----------------------------------------------------------------

void SetDefaultREDetails(std::int32_t D, TREDetails& R) {
  // Describes D dimensions without labels. StKnow stays false and the set names blank, so
  // ValidREDetails rejects the result until SetUpStKnow has run.
  R.AcDmKn = true;
  R.StKnow = false;
  R.AcDim = D;
  R.CsName.clear();
  for (int i = 1; i <= 7; ++i) {
    R.StName[i].clear();
    R.RDelst[i] = 'u';
    R.EltNam[i].clear();
    R.ElNo[i] = 0;
  }
  R.NEltRd = 0;
}

std::string UnknownSetName(std::int64_t N) { return "Unk" + std::to_string(N); }

// Both limits are allowed values. Emes is written only on failure, so an earlier text survives a
// success.
bool RangeCheck(std::int64_t Value, std::int64_t Min, std::int64_t Max, const std::string& Name, std::string& Emes) {
  if (Value < Min) return Emes = Name + " too small=" + std::to_string(Value) + " but min is " + std::to_string(Min), false;
  if (Value > Max) return Emes = Name + " too large=" + std::to_string(Value) + " but max is " + std::to_string(Max), false;
  return true;
}

std::string CleanupLongName(const std::string& S) {
  std::string s = S;
  // Bad characters turn into blanks one for one, so words stay apart; NormalizeHead drops them
  // instead.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = ' ';
  return trim(s);
}

// Counts from the first slot that is not 1: lengths 1,1,1,1,1,3,4 stop at i = 6 and give 2, and
// seven ones give 1. A length of 0 counts as a real dimension. Slots after the stopping point are
// not tested for negative values.
bool FindNDim(const TDims& Dims, std::int32_t& N, std::string& Emes) {
  N = 0;
  for (int i = 1; i <= 7; ++i) {
    if (Dims[i] < 0) return Emes = "Dimension < 0 [FindNDim]", false;
    if (Dims[i] == 0 || Dims[i] > 1 || i == 7) {
      N = 8 - i;
      return true;
    }
  }
  return true;
}

std::string RevDimRep(const TDims& Dims, const std::array<std::string, 7>& Names, std::int32_t N, bool NumericOnly) {
  if (N <= 0) return "1";
  std::string out;
  // Runs from slot 7 downward, so lengths 3 in slot 7 and 4 in slot 6 with N = 2 read "3*4", or
  // "REG*4" if only slot 7 is named REG. The lower bound of 1 keeps N above 7 inside the arrays.
  for (int i = 7; i >= std::max(1, 8 - N); --i) {
    if (!out.empty()) out += '*';
    const std::string& nm = Names[static_cast<std::size_t>(i - 1)];
    out += (!NumericOnly && !nm.empty()) ? nm : std::to_string(Dims[i]);
  }
  return out;
}

// Saturates instead of overflowing: the lengths of a damaged description
// may multiply to more than 2^63.
std::int64_t CalcElemCount(const TDims& Dims) {
  std::int64_t p = 1;
  for (int i = 1; i <= 7; ++i) {
    std::int64_t next = 0;
    // The sign of the limit follows the signs of the two factors. The function returns at the
    // first overflow, so a later length of 0 no longer brings the product back to 0.
    if (__builtin_mul_overflow(p, Dims[i], &next))
      return (p < 0) != (Dims[i] < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    p = next;
  }
  return p;
}

bool IsNANx(double& X) {
  // Infinities count as well as NaN, and X itself is replaced by the marker, so callers must
  // expect their value to change.
  if (std::isfinite(X)) return false;
  X = kNaNMarker;
  return true;
}

std::string Pad4(std::int64_t N) {
  std::string s = std::to_string(N);
  if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
  return s;
}

// ---- TKXHeader: life and sizes --------------------------------------------------------

void TKXHeader::Clear() {
  FMacroValue = 0;
  FHeadTypeCode.clear();
  redetails.Clear();
  HAExtraInfo.Clear();
  HAV3Info.Clear();
  PIntVec.Clear();
  PSingleVec3.Clear();
  // Zero means "not computed yet" to ElemCount, so it has to be reset together with the
  // dimensions.
  FElemCount = 0;
  Header.clear();
  Name.clear();
  OrgHeadType.clear();
  StoreMethod.clear();
  OrigNDim = 0;
  OrigDims = TDims{};
  for (auto& e : SetElements) e.Clear();
  for (auto& n : SetNames) n.clear();
  SetLocations = TDims{};
  DimString.clear();
  NumericDimString.clear();
  User1 = User2 = User3 = User4 = 0;
  Userp1 = Userp2 = Userp3 = Userp4 = nullptr;
  HedSumCalled = IsRealType = HasSetLabels = WasV3 = false;
  HedMask = TDims{};
  HedNDec = TabTop = TabLeft = 0;
  VName.clear();
  HVCTP = HVCSTAT = HExoStat = '\0';
  ExoFlag = TKXMatBase<bool>{};
  AllZero = false;
  HNVSet = HNExog = HVarlen = 0;
  HVarSets.fill(0);
  for (auto& s : HVarSetNames) s.clear();
  HExogElm.Clear();
  DataTypeLen = 0;
  RealMat = TKXMatBase<double>{};
  IntMat = TKXMatBase<std::int32_t>{};
  StringMat = TKXMatBase<std::string>{};
}

void TKXHeader::Assign(const TKXHeader* ASource) {
  // A null source leaves the present contents in place; it does not clear them.
  if (ASource == nullptr || ASource == this) return;
  *this = *ASource;  // the array handles share their storage
}

void TKXHeader::ExcludeObjects() {
  // Assigns fresh records instead of clearing cells, so a header that shares the arrays after
  // Assign keeps its data. Dimensions, set names and elements stay.
  ExoFlag = TKXMatBase<bool>{};
  RealMat = TKXMatBase<double>{};
  IntMat = TKXMatBase<std::int32_t>{};
  StringMat = TKXMatBase<std::string>{};
  HExogElm.Clear();
}

bool TKXHeader::IsHeaderAnIntegerVector() const {
  // One length of 1 is enough, so a single cell also counts as a vector.
  return IsIntegerHeader() && !IntMat.Root.IsEmpty() && (KXDim2Len() == 1 || KXDim1Len() == 1);
}

std::int32_t TKXHeader::GetDataTypeLen(const std::string& T) {
  if (T == "1C" || T == "cl" || T == "ce") return 1;
  if (T == "2I" || T == "il" || T == "ie" || T == "2R" || T == "RL" || T == "RE" || T == "rl" || T == "re") return 4;
  if (T == "dl" || T == "de") return 8;
  return 0;
}

bool TKXHeader::GetSizDiskReal(std::int32_t& SizDiskReal, std::string& Emes) const {
  // RL and DL are refused, so TurnRLtoRE has to come first. SizDiskReal is left unchanged on
  // failure.
  if (FHeadTypeCode == "RE") return SizDiskReal = 4, true;
  if (FHeadTypeCode == "DE") return SizDiskReal = 8, true;
  Emes = "Expected RE/DE header, found \"" + FHeadTypeCode + "\"";
  return false;
}

std::int64_t TKXHeader::ElemCount() {
  // The product is kept once it is non-zero. A later change of OrigDims does not show until
  // FElemCount is set again, as Clear does, and CompleteHeaderRecord for real and integer types.
  if (FElemCount == 0) FElemCount = CalcElemCount(OrigDims);
  return FElemCount;
}

std::int64_t TKXHeader::MaskedMatSize() const {
  std::int64_t p = 0;
  bool any = false;
  for (int i = 1; i <= 7; ++i) {
    // A mask of -1 marks a slot that takes part. With -1 in slots 6 and 7 and lengths 4 and 3 the
    // result is 12; with no such slot it is 0.
    if (HedMask[i] != -1) continue;
    if (!any) p = 1;
    any = true;
    if (p < 2) p = 1;
    p *= OrigDims[i];
  }
  return any ? p : 0;
}

void TKXHeader::SetMacroValue(double V) {
  FMacroValue = V;
  TDims one;
  kxdyndim::ResetDimIx(one, 1);
  // Stores the value in the cell whose seven indices are all 1 as well, so the scalar and the
  // matrix agree.
  RealMat.SetValueNx(V, one);
}

std::int32_t TKXHeader::GetIntArrElm(std::int64_t ARow, std::int64_t ACol) const {
  TDims ix;
  // Row and column count from 1 and go to slots 6 and 7; the other five indices must be 1 for a
  // two-dimensional table.
  kxdyndim::ResetDimIx(ix, 1);
  ix[6] = ARow;
  ix[7] = ACol;
  return IntMat.GetValueNx(ix);
}

void TKXHeader::SetIntArrElm(std::int64_t ARow, std::int64_t ACol, std::int32_t V) {
  TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  ix[6] = ARow;
  ix[7] = ACol;
  IntMat.SetValueNx(V, ix);
}

bool TKXHeader::HedSum(bool, std::string& Emes) {
  auto r = RealMat.UpdateMatSummary();
  // Set whether or not the summary succeeded, so the flag means it was tried, not that it is
  // valid.
  HedSumCalled = true;
  Emes = r.Msg;
  return r.OK;
}

// The '#' part is taken off only when VName is filled; otherwise a '#' in Name is ordinary text.
std::string TKXHeader::GetDisplayName() const { return VName.empty() ? trim(Name) : RemoveVarName(Name); }

int TKXHeader::check_d(int D) {
  // Throws instead of returning false, and hands D back unchanged so that it can stand inside an
  // index expression.
  if (D < 1 || D > 7) throw rtl::ERangeError("Range check error");
  return D;
}

// ---- set details ----------------------------------------------------------------------

std::int32_t TKXHeader::CountUnLabelledDims() const {
  std::int32_t n = 0;
  // Everything but 'k' counts, so a dimension marked 'e' is unlabelled here too.
  for (int i = 1; i <= std::min(redetails.AcDim, 7); ++i)
    if (redetails.RDelst[i] != 'k') ++n;
  return n;
}

bool TKXHeader::ValidREDetails(std::string& Emes) const {
  const TREDetails& r = redetails;
  std::string why;
  if (!r.StKnow) why = "stknow false";
  else if (!r.AcDmKn) why = "acdmkn false";
  else if (r.AcDim != OrigNDim) why = "acdim<>OrigNDim";
  else
    for (int i = 1; i <= std::min(r.AcDim, 7) && why.empty(); ++i) {
      // The first problem found ends the loop and becomes the message. A blank set name fails for
      // any mark, and 'e' also needs an element number of at least 1 and an element name.
      if (r.StName[i].empty()) why = "StName blank";
      else if (r.RDelst[i] == 'e') {
        if (r.ElNo[i] < 1) why = "elno<=0";
        else if (r.EltNam[i].empty()) why = "eltnam blank";
      } else if (r.RDelst[i] != 'k' && r.RDelst[i] != 'u') {
        why = "RDelst not e,u, or k";
      }
    }
  // More than 7 described dimensions cannot be written with labels.
  if (why.empty() && r.AcDim > 7) why = "acdim<>OrigNDim";
  if (why.empty()) return true;
  Emes = why + " Header:\"" + Header + "\" HeadType:\"" + FHeadTypeCode + "\" OrgHeadType:\"" + OrgHeadType +
         "\" [ValidREDetails]";
  return false;
}

bool TKXHeader::TurnRLtoRE(std::string& Emes) {
  // Takes the dimension count from OrigNDim, which must be set by now. It runs before the type is
  // tested, so a call on another type fails with its details already reset.
  SetDefaultREDetails(OrigNDim, redetails);
  if (FHeadTypeCode == "RL") FHeadTypeCode = "RE";
  else if (FHeadTypeCode == "DL") FHeadTypeCode = "DE";
  else return Emes = "UnExpected header type " + FHeadTypeCode + " [TurnRLtoRE]", false;
  IsRealType = HasSetLabels = true;
  return true;
}

void TKXHeader::SetUpStKnow(bool& LabelsLost) {
  TREDetails& r = redetails;
  const int n = std::min(r.AcDim, 7);
  int named = 0;
  for (int i = 1; i <= n; ++i)
    if (!r.StName[i].empty()) ++named;
  // Labels are lost when some but not all dimensions carry set names, or a
  // coefficient name stands without them.
  LabelsLost = named < n && (named > 0 || (!r.CsName.empty() && r.CsName != "?"));
  // Must follow the LabelsLost test, since it leaves no name blank. If OrigDims[7] is 12, an
  // unnamed first dimension becomes "Unk12".
  for (int i = 1; i <= n; ++i)
    if (r.StName[i].empty()) r.StName[i] = UnknownSetName(OrigDims[8 - i]);
  r.StKnow = true;
}

bool TKXHeader::CheckDupeSetSize(std::string& Emes) const {
  if ((FHeadTypeCode != "RE" && FHeadTypeCode != "DE") || OrigNDim < 2) return true;
  // Slots below 8 - OrigNDim are unused and skipped. Two sets may share a name if their lengths
  // match, and blank names are not compared.
  for (int a = std::max(1, 8 - OrigNDim); a <= 7; ++a)
    for (int b = a + 1; b <= 7; ++b) {
      const std::string& na = SetNames[static_cast<std::size_t>(a - 1)];
      if (!na.empty() && na == SetNames[static_cast<std::size_t>(b - 1)] && OrigDims[a] != OrigDims[b]) {
        Emes = "Header " + Header + " has two sets named " + na + " with different sizes.";
        return false;
      }
    }
  return true;
}

// ---- completion and copies ---------------------------------------------------------------

bool TKXHeader::CompleteHeaderRecord(std::string& Emes) {
  Emes.clear();
  Header = NormalizeHead(Header);
  Name = CleanupLongName(Name);
  // A copy, because TurnRLtoRE rewrites the type code. The reference t further down is taken
  // afterwards and so sees RE or DE.
  const std::string t0 = FHeadTypeCode;
  if (t0 == "RL" || t0 == "DL") {
    IsRealType = true;
    HasSetLabels = false;
    if (!TurnRLtoRE(Emes)) return Emes += " [CompleteHeaderRecord]", false;
  }
  // Comes after the conversion, so an RL header with an unknown original type records RE.
  if (OrgHeadType == "??") OrgHeadType = FHeadTypeCode;
  const std::string& t = FHeadTypeCode;
  if (t == "1C") {
    OrigNDim = 1;
    DimString = std::to_string(KXDim1Len()) + " length " + std::to_string(DataTypeLen);
    NumericDimString = DimString;
  } else if (t == "RE" || t == "DE") {
    IsRealType = HasSetLabels = true;
    // Computed afresh instead of through ElemCount, which could return an old product. OrigNDim is
    // not derived here, so it must be right already for the dimension texts.
    FElemCount = CalcElemCount(OrigDims);
    DimString = RevDimRep(OrigDims, SetNames, OrigNDim, false);
    NumericDimString = RevDimRep(OrigDims, SetNames, OrigNDim, true);
    // The coefficient name stands in for a missing long name, and "?" becomes a single blank so
    // that it is not shown as a name.
    if (Name.empty()) Name = redetails.CsName;
    if (Name == "?") Name = " ";
  } else if (t == "2I" || t == "2R") {
    const std::int64_t a = KXDim2Len(), b = KXDim1Len();
    FElemCount = a * b;
    // Lengths of 1 are left out of the text: 3 and 4 give "3*4" with two dimensions, 1 and 4 give
    // "4" with one, and 1 and 1 give "1".
    if (a != 1 && b != 1) {
      OrigNDim = 2;
      DimString = std::to_string(a) + "*" + std::to_string(b);
    } else {
      OrigNDim = 1;
      DimString = a == 1 && b == 1 ? "1" : a == 1 ? std::to_string(b) : std::to_string(a);
    }
    NumericDimString = DimString;
  } else {
    Emes = "Unrecognized Header Type \"" + t + "\" [CompleteHeaderRecord]";
    return false;
  }
  return true;
}

void TKXHeader::StoreSetDetails(int D, const std::string& SetNam, const TKXDim1<std::string>& Elms) {
  // Writes the name to both places, slot 8 - D and detail D, which have to agree. The element list
  // is assigned, so it shares storage with the caller's.
  SetName(8 - D) = SetNam;
  redetails.StName[static_cast<std::size_t>(D)] = SetNam;
  SetElms(8 - D) = Elms;
  char& l = redetails.RDelst[static_cast<std::size_t>(D)];
  // An 'e' mark is kept whatever the list holds; other marks follow from whether there are
  // elements.
  if (l != 'e') l = Elms.IsEmpty() ? 'u' : 'k';
}

bool TKXHeader::StoreNewSetDetails(int D, const std::string& SetNam, const TKXDim1<std::string>& Elms,
                                   std::int64_t SetSiz, std::string& Emes) {
  // Gives the header a list of its own, so later changes by the caller do not reach it. An empty
  // list is passed on empty and leads to the mark 'u'.
  TKXDim1<std::string> copy;
  if (!Elms.IsEmpty()) {
    std::int64_t ml = 0;
    if (!kxdynstrucs::DupePStrVec(Elms, copy, ml, std::min(SetSiz, Elms.High()), Emes))
      return Emes += " [StoreNewSetDetails]", false;
  }
  StoreSetDetails(D, SetNam, copy);
  return true;
}

namespace {
// Plain assignment would share the storage. This copies each string, index 0 included, and an
// empty list stays empty.
TKXDim1<std::string> copy_list(const TKXDim1<std::string>& src) {
  TKXDim1<std::string> out;
  if (src.IsEmpty()) return out;
  out.SetLength(src.Length());
  for (std::int64_t i = 0; i < src.Length(); ++i) out[i] = src[i];
  return out;
}
}  // namespace

namespace {
// A copy of names 1..N (none when the list is empty).
bool copy_names(const TKXDim1<std::string>& src, std::int64_t n, TKXDim1<std::string>& out, std::string& Emes) {
  // Lets go of the old list first, so an empty source leaves out empty. The length ml is needed
  // only for the call.
  out = TKXDim1<std::string>{};
  if (src.IsEmpty()) return true;
  std::int64_t ml = 0;
  return kxdynstrucs::DupePStrVec(src, out, ml, std::min(n, src.High()), Emes);
}
}  // namespace

bool TKXHeader::GetKXSetRecArr(setrec::TKXSetRecArr& Sets, std::string& Emes) const {
  // Releases the records Sets holds from an earlier call before its slots are overwritten.
  if (!setrec::FreeKXSetRecArr(Sets, Emes)) return Emes += " [GetKXSetRecArr]", false;
  for (int i = 1; i <= std::min(OrigNDim, 7); ++i) {
    setrec::PSetRec r = nullptr;
    if (!setrec::AllocSetRec(r, Emes)) return Emes += " [GetKXSetRecArr]", false;
    // Stored before the fields are filled, so a later failure leaves the record owned by Sets,
    // where FreeKXSetRecArr can reach it.
    Sets[i] = r;
    r->SetLen = static_cast<std::int32_t>(OrigDims[8 - i]);
    // Set 1 reads index 6, the zero-based place of slot 7, matching the length taken from
    // OrigDims[7] above.
    r->SetName = SetNames[static_cast<std::size_t>(7 - i)];
    r->SetDesc = "No description";
    const TKXDim1<std::string>& elms = SetElements[static_cast<std::size_t>(7 - i)];
    r->ElmsKnown = !elms.IsEmpty();
    if (r->ElmsKnown && !copy_names(elms, r->SetLen, r->SetElms, Emes)) return Emes += " [GetKXSetRecArr]", false;
  }
  return true;
}

bool SetREDetailsFromKXSetRecArr(const setrec::TKXSetRecArr& Sets, const std::string& CoeffName, std::int32_t N,
                                 TKXHeader* Hed, std::string& Emes) {
  auto fail = [&](const std::string& t) { return Emes = t + " [SetREDetailsFromKXSetRecArr]", false; };
  if (!Hed) return fail("Unexpected Nil Pointer");
  if (N < 0 || N > 7) return fail("Cannot make " + std::to_string(N) + "-dim array");
  // Hed is written from here on while checks are still to come, so a failure leaves it partly
  // changed.
  TREDetails& r = Hed->redetails;
  r.CsName = CoeffName;
  r.AcDim = N;
  r.StKnow = r.AcDmKn = true;
  r.NEltRd = 0;
  // The header must come without element lists; existing ones are an error and are not replaced.
  for (const auto& e : Hed->SetElements)
    if (!e.IsEmpty()) return fail("expected all SetElements to be nil");
  for (int j = 1; j <= 7; ++j) {
    r.EltNam[static_cast<std::size_t>(j)].clear();
    r.ElNo[static_cast<std::size_t>(j)] = 0;
    if (j > N) {
      r.StName[static_cast<std::size_t>(j)].clear();
      r.RDelst[static_cast<std::size_t>(j)] = 'u';
      // Sets has to hold exactly the first N records. With N = 2, entries 3..7 must be null and
      // 1..2 must not.
      if (Sets[j]) return fail("expected a nil Set pointer");
      continue;
    }
    const setrec::TSetRec* s = Sets[j];
    if (!s) return fail("unexpected nil Set pointer");
    // ElmsKnown and the presence of a list must agree in both directions, because the mark 'k' or
    // 'u' is taken from the flag alone.
    if (s->ElmsKnown && s->SetElms.IsEmpty()) return fail("ElmsKnown but SetElms=nil");
    if (!s->ElmsKnown && !s->SetElms.IsEmpty()) return fail("(not ElmsKnown) but SetElms<>nil");
    r.StName[static_cast<std::size_t>(j)] = s->SetName;
    Hed->SetName(8 - j) = s->SetName;
    r.RDelst[static_cast<std::size_t>(j)] = s->ElmsKnown ? 'k' : 'u';
    if (s->ElmsKnown && !copy_names(s->SetElms, s->SetLen, Hed->SetElms(8 - j), Emes)) return fail(Emes);
  }
  return true;
}

bool TKXHeader::CloneHeader(std::unique_ptr<TKXHeader>& NewHed, std::string& Emes) const {
  Emes.clear();
  if (NewHed) return Emes = "Expected Nil Pointer [CloneHeader]", false;
  NewHed = std::make_unique<TKXHeader>();
  // Shares the arrays at first; the branches below then detach the set elements or the matrix that
  // belongs to the type. NewHed stays non-null after a later failure, so it must be reset before
  // another try.
  NewHed->Assign(this);
  const std::string& t = FHeadTypeCode;
  if (t == "RE" || t == "DE") {
    // 8-byte reals are cloned like 4-byte ones: both are held as doubles.
    for (auto& e : NewHed->SetElements) e = copy_list(e);
    // Drops the shared record before copying, so that the copy is not written into the source's
    // own storage.
    NewHed->RealMat = TKXMatBase<double>{};
    if (!RealMat.Root.IsEmpty()) {
      auto r = RealMat.CopyToNewMat(NewHed->RealMat);
      if (!r.OK) return Emes = r.Msg + " [CloneHeader]", false;
    }
  } else if (t == "1C") {
    NewHed->StringMat = TKXMatBase<std::string>{};
    if (!StringMat.Root.IsEmpty()) {
      auto r = StringMat.CopyToNewMat(NewHed->StringMat);
      if (!r.OK) return Emes = r.Msg + " [CloneHeader]", false;
    }
  } else if (t == "2I") {
    NewHed->IntMat = TKXMatBase<std::int32_t>{};
    if (!IntMat.Root.IsEmpty()) {
      auto r = IntMat.CopyToNewMat(NewHed->IntMat);
      if (!r.OK) return Emes = r.Msg + " [CloneHeader]", false;
    }
  } else {
    Emes = "Unrecognized Header Type \"" + t + "\" [CloneHeader]";
    return false;
  }
  return true;
}

bool TKXHeader::CloneREHeaderNull(std::unique_ptr<TKXHeader>& NewHed, std::string& Emes) const {
  Emes.clear();
  if (NewHed) return Emes = "Expected Nil Pointer [CloneREHeaderNull]", false;
  // Tests the flag instead of the type code, so IsRealType must have been set, as
  // CompleteHeaderRecord does.
  if (!IsRealType) return Emes = "Expected RE header Type [CloneREHeaderNull]", false;
  NewHed = std::make_unique<TKXHeader>();
  NewHed->Assign(this);
  NewHed->ExoFlag = TKXMatBase<bool>{};
  NewHed->HExogElm.Clear();
  for (auto& e : NewHed->SetElements) e = copy_list(e);
  // Gives the new header a matrix of the same shape without the source's values. The shared record
  // has to go first, or the allocation would act on the source's handle.
  NewHed->RealMat = TKXMatBase<double>{};
  auto r = NewHed->RealMat.AllocMat(OrigDims);
  if (!r.OK) return Emes = r.Msg + " [CloneREHeaderNull]", false;
  return true;
}

bool TKXHeader::AllocBlankData(std::string& Emes) {
  Emes.clear();
  // The flag is tested before the type codes, so it decides for real headers whatever their code.
  // The sizes come from OrigDims, which must be filled beforehand.
  if (IsRealType) {
    auto r = RealMat.AllocMat(OrigDims);
    if (!r.OK) return Emes = r.Msg + " [AllocBlankData]", false;
  } else if (FHeadTypeCode == "2I") {
    if (!kxdynstrucs::AllocLongIntArr(IntMat, OrigDims[6], OrigDims[7], Emes)) return Emes += " [AllocBlankData]", false;
  } else if (FHeadTypeCode == "1C") {
    if (!kxdynstrucs::AllocPStrVec(StringMat, OrigDims[7], Emes)) return Emes += " [AllocBlankData]", false;
    TDims ix;
    // Sets all seven indices to 1; the loop then moves only slot 7, where a string vector keeps
    // its entries.
    kxdyndim::ResetDimIx(ix, 1);
    for (std::int64_t i = 1; i <= OrigDims[7]; ++i) {
      ix[7] = i;
      StringMat.SetValueNx("?", ix);
    }
  } else {
    Emes = "Unrecognized header type \"" + FHeadTypeCode + "\" [AllocBlankData]";
    return false;
  }
  return true;
}

bool TKXHeader::Alloc2IArr(std::int64_t NRow, std::int64_t NCol, std::string& Emes) {
  if (!IntMat.Root.IsEmpty()) return Emes = "Expected Nil Pointer [Create2I]", false;
  // Recorded before the allocation, so the new sizes remain in OrigDims if it fails. Slots 1 to 5
  // are left as they are.
  OrigDims[6] = NRow;
  OrigDims[7] = NCol;
  if (!kxdynstrucs::AllocLongIntArr(IntMat, NRow, NCol, Emes)) return Emes += " [Create2I]", false;
  return true;
}


}  // namespace kxhar
