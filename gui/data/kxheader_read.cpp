// Reading one header: its name record, description, set and element records
// and data records.
#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/data/kxdynstrucs.h"
#include "gui/data/har_text.h"
#include "gui/data/kxheader.h"

namespace kxhar {

namespace {

using ptrarith::EBufferOverrun;
using ptrarith::TBufCursor;

std::string overrun() { return "Record too short for its fields"; }

// A position with each slot at 1 is the base for readers that move only some of the slots. The
// two-dimensional readers set slots 6 and 7 and rely on slots 1 to 5 already pointing at the
// single entry there.
TDims ones() {
  TDims d;
  kxdyndim::ResetDimIx(d, 1);
  return d;
}

// A header's data must fill its array exactly: a block that ends early would
// leave values that are not on the file, one that goes on would drop some.
const char kShortBlock[] = "block ends before the array is filled";
const char kLeftOver[] = "more values stored than the header describes";

// Element count of the lengths, saturated instead of overflowing.
std::int64_t elem_count(const TDims& d) {
  // The test divides instead of multiplying, so the product is never formed when it would not fit
  // in 64 bits. Returning 0 for a length of 0 or less comes first, which also keeps the division
  // away from a zero divisor. A saturated result is meant for comparisons such as file_too_short,
  // not for sizing an array.
  std::int64_t p = 1;
  for (int i = 1; i <= 7; ++i) {
    if (d[i] <= 0) return 0;
    if (p > std::numeric_limits<std::int64_t>::max() / d[i]) return std::numeric_limits<std::int64_t>::max();
    p *= d[i];
  }
  return p;
}

// True when the rest of the file cannot hold N values of Size bytes: the
// data of a header stored in full then end before its array is filled, and
// the array is refused before it is sized.
bool file_too_short(const THarStream& F, std::int64_t N, std::int64_t Size) {
  // A negative BytesLeft switches the test off, and the later block counting must then find the
  // shortage. Dividing the bytes avoids N * Size, which would overflow for a saturated N. With 10
  // bytes left and Size 4 there is room for 2 values, so N = 3 is refused.
  const std::int64_t left = F.BytesLeft();
  return left >= 0 && N > left / Size;
}

// Stores a value read from file, turning non-finite values into the marker.
inline double special(double v, kxdyndim::TMatSummary& s) {
  // Infinities are counted in NaNCount together with real NaNs, since both end up as the same
  // marker and cannot be told apart afterwards. The count adds to whatever the summary holds, so
  // the real readers clear the summary before their first value.
  if (!std::isfinite(v)) {
    ++s.NaNCount;
    return kNaNMarker;
  }
  return v;
}

}  // namespace

// Walks forward through the file until one header's details are accepted, leaving the stream in
// front of its data records for ReadHeaderData. Reaching the end of the file is a success with
// GoodHeadFound false, so a caller has to test that flag and not just the result. In that case the
// object may still hold details of the last header passed over.
bool TKXHeader::GetHeaderRecord(THarStream& F, bool& GoodHeadFound, bool& BadHeadFound, bool Fuji,
                                THarFileReadBadHead IgnoreBadHeaders, std::string& Emes,
                                std::vector<std::pair<std::string, std::string>>* Refused) {
  Emes.clear();
  // Set once before the loop, unlike GoodHeadFound, which is reset on each pass: a bad header
  // skipped on the way to a good one must still be reported.
  BadHeadFound = false;
  for (;;) {
    GoodHeadFound = false;
    std::string name;
    bool found = false;
    if (!GetHead(F, name, found, Fuji, Emes)) return Emes += " [GetHeaderRecord]", false;
    if (!found) {
      Emes.clear();
      return true;
    }
    bool desc = false;
    int r = GetHeaderDetails(F, name, Fuji, desc, Emes);
    if (r == 2) {
      if (Refused) Refused->emplace_back(name, Emes);
      // The passed-over header's data records have not been read here. The next GetHead call
      // starts from wherever the details reading stopped and has to find the next header name from
      // there.
      continue;
    }
    if (r == 1) {
      if (IgnoreBadHeaders == hfbhIgnore) {
        BadHeadFound = true;
        continue;
      }
      return Emes += " [GetHeaderRecord]", false;
    }
    GoodHeadFound = true;
    Emes.clear();
    return true;
  }
}

// Fills the object from the description, then from the set record if the type has one, and finally
// completes it. The steps depend on each other: the set record needs the lengths in OrigDims and
// the string widths in HAExtraInfo, and ReadHeaderData later needs the types, storage method and
// lengths left here.
int TKXHeader::GetHeaderDetails(THarStream& F, const std::string& HeadName, bool Fuji, bool& DescRead,
                                std::string& Emes) {
  Clear();
  kxdyndim::ResetDimIx(OrigDims, 1);
  Header = HeadName;
  DescRead = false;
  std::string typ, storage, longname;
  TIntsArr E{};
  int nints = 0;
  int r = GetDesc(F, typ, storage, longname, E, nints, Fuji, HAV3Info, HAExtraInfo, Emes);
  // Built after GetDesc so that the type it found appears in the messages.
  const std::string tail = " [GetHeaderDetails][HEAD:" + HeadName + ";TYPE:" + typ + "]";
  if (r == 2) return 2;
  if (r == 1) return Emes += tail, 1;
  DescRead = true;
  FHeadTypeCode = typ;
  StoreMethod = storage;
  Name = longname;
  // Type "03" only says that the header is version 3; the type of its values is in V3DType.
  // OrgHeadType keeps the type as found on file, because FHeadTypeCode may be changed before the
  // data are read.
  OrgHeadType = typ == "03" ? HAV3Info.V3DType : typ;
  auto bad = [&](const std::string& why) {
    Emes = "At header " + HeadName + "\r\n" + why + tail;
    return 1;
  };
  // File dimension k goes to slot 8 - k. Sizes 5, 3 therefore land in slots 7 and 6, and the slots
  // beyond them take what the size array holds for dimensions 3 to 7.
  auto place_v3 = [&]() {
    kxdyndim::ResetDimIx(OrigDims, 1);
    for (int k = 1; k <= 7; ++k) OrigDims[8 - k] = HAV3Info.V3SizeArrayI8[static_cast<std::size_t>(k)];
  };
  std::string why;
  if (typ == "1C") {
    OrigNDim = 1;
    OrigDims[7] = E[2];
    DataTypeLen = E[3];
    if (E[2] < 0 || E[3] < 0) return bad("Dimension < 0 [FindNDim]");
  } else if (typ == "2I" || typ == "2R") {
    if (E[2] < 0 || E[3] < 0) return bad("Dimension < 0 [FindNDim]");
    OrigDims[6] = E[2];
    OrigDims[7] = E[3];
    // A single column of n values is turned into a single row, so its values lie side by side in
    // slot 7. A description of 5 by 1 becomes slot 6 = 1 and slot 7 = 5; Get2RData recognises this
    // shape and swaps the block limits to match.
    if (typ == "2R" && E[3] == 1 && E[2] > 1) {
      OrigDims[6] = 1;
      OrigDims[7] = E[2];
    }
    DataTypeLen = GetDataTypeLen(typ);
  } else if (typ == "RE" || typ == "RL" || typ == "DE" || typ == "DL") {
    IsRealType = true;
    // E[2] holds the length of file dimension 1, so slot i takes E[9 - i]: slot 7 gets E[2] and
    // slot 1 gets E[8].
    for (int i = 1; i <= 7; ++i) OrigDims[i] = E[static_cast<std::size_t>(9 - i)];
    if (!FindNDim(OrigDims, OrigNDim, why)) return bad(why);
    DataTypeLen = GetDataTypeLen(typ);
  } else if (typ == "03") {
    WasV3 = true;
    place_v3();
    for (int i = 1; i <= 7; ++i)
      if (OrigDims[i] < 0) return bad("Dimension < 0 [FindNDim]");
    DataTypeLen = GetDataTypeLen(HAV3Info.V3DType);
    if (!DataTPIsV3(HAV3Info.V3DType)) return bad("Unrecognized V3 Data Type " + HAV3Info.V3DType);
  }
  // Only these types have a set record between the description and the data. It must be read now,
  // or the data reader would take it for its own first record; reading one for another type would
  // swallow a data record instead.
  const bool labels = typ == "RE" || typ == "DE" || (typ == "03" && DataTPHasSetEltInfo(HAV3Info.V3DType));
  if (labels && !GetOrgREData(F, Fuji, why)) return bad(why + " [GetREData]");
  if (typ == "03") {
    std::string v1;
    if (!CouldBeV1Header(HAV3Info, HAExtraInfo, v1, why))
      return bad("Cannnot yet process this V3 Data Type \"" + HAV3Info.V3DType + "\" at header " + HeadName +
                 "\r\n" + why + "\r\nYou may need a later program version to read this file");
    FHeadTypeCode = v1;
    IsRealType = v1 != "2I";
    // The reversed layout suits real data. Integers then replace slots 6 and 7: sizes 5, 3 give 3
    // rows of 5 columns, the order in which TransferV3Data hands out the values.
    place_v3();
    if (v1 == "2I") {
      // Integers of a version-3 header: rows run over its second size.
      OrigDims[6] = HAV3Info.V3NumDims >= 2 ? HAV3Info.V3SizeArrayI8[2] : 1;
      OrigDims[7] = HAV3Info.V3SizeArrayI8[1];
    } else {
      OrigNDim = std::min(HAV3Info.V3NumDims, 7);
    }
  }
  if (!CompleteHeaderRecord(why)) return bad(why);
  return 0;
}

// Reads the set record and the element lists that follow it, and places names and elements in the
// reversed slots of the header. The record has no field markers: each read starts where the one
// before ended, so the order and widths of the reads are the format itself. One field read at the
// wrong width shifts the fields after it.
bool TKXHeader::GetOrgREData(THarStream& F, bool Fuji, std::string& Emes) {
  TREDetails& r = redetails;
  for (auto& e : SetElements) e.Clear();
  r.Clear();
  // These defaults remain only for dimensions beyond AcDim. They stay inside redetails, since just
  // the dimensions that the record describes are copied to SetNames at the end.
  for (int i = 1; i <= 7; ++i) {
    r.StName[i] = "?";
    r.RDelst[i] = '!';
    r.EltNam[i] = "#";
  }
  auto fail = [&](const std::string& t) {
    Emes = t + " [GetOrgREData]";
    return false;
  };
  const THAExtraInfo& X = HAExtraInfo;
  TRecView rv;
  std::int32_t sets_to_read = 0;
  try {
    // A fixed part of 0 and an element size of 1 present the record as plain bytes, which the
    // cursor then takes apart field by field.
    if (!GetRecBuf(F, rv, 0, 1, Fuji, Emes)) return fail(Emes);
    TBufCursor c = rv.Elms();
    sets_to_read = c.RdBufInt();
    r.AcDmKn = c.RdBufBool();
    r.AcDim = c.RdBufInt();
    // The V3 arrays have usable entries 1 to 15, so the count must be checked before it drives the
    // loops below. Dimensions 8 to 15 are kept only in those arrays; the seven-entry arrays take
    // the first seven.
    if (!RangeCheck(r.AcDim, 0, 15, "AcDim", Emes)) return fail(Emes);
    r.V3csname = MkStringX(c, X.LenCoeffName);
    r.CsName = r.V3csname;
    r.StKnow = c.RdBufBool();
    for (int j = 1; j <= r.AcDim; ++j) {
      r.V3StName[j] = MkStringX(c, X.MaxLenSetName);
      if (j <= 7) r.StName[j] = r.V3StName[j];
    }
    for (int j = 1; j <= r.AcDim; ++j) {
      r.V3RDelst[j] = c.RdBufAnsiChar();
      if (j <= 7) r.RDelst[j] = r.V3RDelst[j];
    }
    for (int j = 1; j <= r.AcDim; ++j) {
      // Element numbers take 8 bytes in a version 3 header and 4 otherwise. The first seven are
      // also kept as 32-bit values, hence the range test before they are narrowed; later ones stay
      // 64-bit in V3ElNo.
      r.V3ElNo[j] = WasV3 ? c.RdBufInt64() : c.RdBufInt();
      if (j <= 7) {
        if (r.V3ElNo[j] < -2147483648LL || r.V3ElNo[j] > 2147483647LL) return fail("Element number out of range");
        r.ElNo[j] = static_cast<std::int32_t>(r.V3ElNo[j]);
      }
    }
    r.NEltRd = c.RdBufInt();
    if (!RangeCheck(r.NEltRd, 0, 15, "NEltRd", Emes)) return fail(Emes);
    for (int j = 1; j <= r.NEltRd; ++j) {
      r.V3eltnam[j] = MkStringX(c, X.MaxLenSetEltName);
      if (j <= 7) r.EltNam[j] = r.V3eltnam[j];
    }
  } catch (const EBufferOverrun&) {
    return fail(overrun());
  }
  // The set record's count is the header's: a description with more
  // dimensions above 1 is damaged, and would size a larger array.
  auto len_of = [&](int j) -> std::int64_t {
    return WasV3 ? HAV3Info.V3SizeArrayI8[static_cast<std::size_t>(j)] : OrigDims[8 - j];
  };
  // Lengths of 0 or 1 beyond the count are accepted. With AcDim = 2 and lengths 3, 4, 5, dimension
  // 3 is refused. When the count is not known there is nothing to compare, and the number of
  // dimensions is settled near the end of this method.
  if (r.AcDmKn) {
    const int last = WasV3 ? std::min(HAV3Info.V3NumDims, LenIntsArr) : 7;
    for (int j = r.AcDim + 1; j <= last; ++j)
      if (len_of(j) > 1)
        return fail("Dimension " + std::to_string(j) + " of length " + std::to_string(len_of(j)) + " lies beyond the " +
                    std::to_string(r.AcDim) + " dimensions of the set record");
  }
  // The two counters are checked after the loop against the numbers stored in the record. The loop
  // must run in file order, because it also reads the element lists from the stream one after
  // another.
  int n_elt = 0, n_sets = 0;
  for (int j = 1; j <= std::min(r.AcDim, 7); ++j) {
    char& l = r.RDelst[j];
    const std::int64_t len = WasV3 ? HAV3Info.V3SizeArrayI8[static_cast<std::size_t>(j)] : OrigDims[8 - j];
    if (l == 'k') {
      int earlier = 0;
      // A set used by several dimensions has its element list on file once, at its first use. For
      // sets COM, REG, COM two lists are read, the third dimension takes its elements from the
      // first, and n_sets ends at 2. Reading a third list would consume a data record.
      for (int m = 1; m < j; ++m)
        if (r.RDelst[m] == 'k' && r.StName[m] == r.StName[j]) {
          earlier = m;
          break;
        }
      if (earlier) {
        SetElms(8 - j) = SetElms(8 - earlier);
      } else {
        ++n_sets;
        TKXDim1<std::string> list;
        if (!GetHarStrings(F, list, len, X.MaxLenSetEltName, WasV3, Fuji, Emes)) return fail(Emes);
        SetElms(8 - j) = list;
      }
      // Dimensions with the same known set must have the same length, since one list has to label
      // them both.
      for (int m = 1; m < j; ++m) {
        const std::int64_t lm = WasV3 ? HAV3Info.V3SizeArrayI8[static_cast<std::size_t>(m)] : OrigDims[8 - m];
        if (r.RDelst[m] == 'k' && r.StName[m] == r.StName[j] && lm != len)
          return fail("Set " + r.StName[j] + " has 2 different sizes in same header. ");
      }
    } else if (l == 'u') {
    } else if (l == 'n') {
      // From here on 'n' is treated as 'u', so later code has one letter fewer to handle. V3RDelst
      // still has the letter from the file.
      l = 'u';
    } else if (l == 'e') {
      ++n_elt;
      // Single-element names are stored in the order of the 'e' dimensions, not by dimension
      // number. With letters k, e, e, dimension 2 takes EltNam[1] and dimension 3 takes EltNam[2].
      if (n_elt > 7) return fail("neltrd mismatch: J=" + std::to_string(n_elt) + ",NEltrd=" + std::to_string(r.NEltRd));
      TKXDim1<std::string> one;
      // Length 2 gives entries 0 and 1; the name goes in entry 1 because element lists are indexed
      // from 1.
      one.SetLength(2);
      one[1] = r.EltNam[n_elt];
      NoTrail(one[1]);
      SetElms(8 - j) = one;
    } else {
      return fail("RDelst not k, e, u or n");
    }
  }
  if (n_elt != r.NEltRd)
    return fail("neltrd mismatch: J=" + std::to_string(n_elt) + ",NEltrd=" + std::to_string(r.NEltRd));
  // With more than 7 dimensions the loop has not visited them all, so its number of lists cannot
  // be compared with the record's.
  if (r.AcDim <= 7 && n_sets != sets_to_read) return fail("SetsToRead mismatch");
  // Onto the header.
  const int c = std::min(r.AcDim, 7);
  for (auto& s : SetNames) s.clear();
  // A name made of "unk" and the dimension's own length, in either case, is a placeholder and is
  // blanked. "UNK5" on an unlabelled dimension of length 5 is cleared, while on one of length 4 it
  // is kept as a name. This needs OrigDims to be filled before the set record is read.
  for (int j = 1; j <= c; ++j)
    if (r.RDelst[j] == 'u' && txt::lower(r.StName[j]) == "unk" + std::to_string(OrigDims[8 - j])) r.StName[j].clear();
  OrigNDim = r.AcDim;
  // A record that does not know the count (a coefficient without set
  // information) leaves the header the dimensions of its description.
  if (!r.AcDmKn) {
    std::int32_t n = std::min(HAV3Info.V3NumDims, 7);
    std::string ignored;
    if (!WasV3) (void)FindNDim(OrigDims, n, ignored);  // negative lengths were refused before
    // Taking the larger number keeps a dimension that the set record does describe, even if its
    // length of 1 left it out of the count derived from the lengths.
    OrigNDim = std::max(n, r.AcDim);
  }
  for (int j = 1; j <= c; ++j) {
    SetName(8 - j) = r.StName[j];
    // A dimension fixed at one element is named after that element and not after the set it was
    // taken from.
    if (r.RDelst[j] == 'e' && !SetElms(8 - j).IsEmpty()) SetName(8 - j) = SetElms(8 - j)[1];
  }
  return true;
}

// ---- data records ----------------------------------------------------------------------

bool TKXHeader::ReadHeaderData(THarStream& F, bool Fuji, std::string& Emes) {
  Emes.clear();
  const std::string tail = " [ReadHeaderData:" + Header + "]";
  auto fail = [&](const std::string& t) {
    Emes = t + tail;
    return false;
  };
  bool ok = true;
  // Version 3 data go through two flat vectors: ReadV3Data fills them in file order and
  // TransferV3Data spreads them over the matrix.
  if (WasV3) {
    const std::string& dt = HAV3Info.V3DType;
    if (!DataTPIsInt(dt) && !DataTPIsRealSingle(dt) && !DataTPIsRealDouble(dt))
      return fail("Cannot convert this header " + Header + " type " + dt + " to V1");
    if (!ReadV3Data(F, dt, PIntVec, PSingleVec3, Fuji, Emes)) return fail(Emes);
    std::string v1, why;
    if (!CouldBeV1Header(HAV3Info, HAExtraInfo, v1, why)) return fail("Cannot convert this header " + Header + " to V1");
    if (!TransferV3Data(v1, Emes)) return fail(Emes);
    const bool labels = DataTPHasSetEltInfo(dt);
    if (v1 != "2I") {
      // Without labels the header keeps its own number of dimensions.
      OrigNDim = !labels ? std::min(HAV3Info.V3NumDims, 7)
                 : redetails.AcDmKn ? redetails.AcDim
                                    : std::max(std::min(HAV3Info.V3NumDims, 7), redetails.AcDim);
      if (!labels) SetDefaultREDetails(OrigNDim, redetails);
      HasSetLabels = true;
      IsRealType = true;
      FElemCount = 1;
      for (int k = 0; k < std::min(OrigNDim, 7); ++k) FElemCount *= OrigDims[7 - k];
    }
    // The values are in the matrix by now, so the flat copies are released.
    PIntVec.Clear();
    PSingleVec3.Clear();
    return true;
  }
  const std::string t = FHeadTypeCode;
  // A header that completion has labelled may already say "RE" while its records still have the
  // layout of "RL" or "2R". OrgHeadType keeps those out of this branch. Here the storage method
  // must be one of the two known; the next branch reads anything other than "SPSE" as full.
  if ((t == "RE" || t == "DE") && OrgHeadType != "RL" && OrgHeadType != "DL" && OrgHeadType != "2R") {
    if (StoreMethod == "FULL") ok = GetRLData(F, Fuji, Emes);
    else if (StoreMethod == "SPSE") ok = GetRLSparseData(F, Fuji, Emes);
    else return fail("Unrecognized Storage Method: \"" + StoreMethod + "\"");
  } else if (t == "RL" || t == "DL" || ((t == "RE" || t == "DE") && (OrgHeadType == "RL" || OrgHeadType == "DL"))) {
    // Unlabelled reals: completion has already given them default labels.
    if (StoreMethod == "SPSE") ok = GetRLSparseData(F, Fuji, Emes);
    else ok = GetRLData(F, Fuji, Emes);
    if (ok && (t == "RL" || t == "DL")) ok = TurnRLtoRE(Emes);
  } else if (t == "2I") {
    ok = Get2IData(F, Fuji, Emes);
  } else if (t == "2R" || OrgHeadType == "2R") {
    // Get2RData leaves the type as "RL", which TurnRLtoRE then converts. The && keeps a failed
    // read from being converted.
    ok = Get2RData(F, Fuji, Emes) && TurnRLtoRE(Emes);
  } else if (t == "1C") {
    ok = Get1CData(F, Fuji, Emes);
  } else {
    return fail("Bad HeadType: " + t.substr(0, 2));
  }
  if (!ok) return fail(Emes);
  return true;
}

// Full real data come as a lead record followed by pairs of records: the limits of a box, then the
// values in it. Values are counted as they arrive, and the count must end exactly at the element
// count of the header.
bool TKXHeader::GetRLData(THarStream& F, bool Fuji, std::string& Emes) {
  auto fail = [&](const std::string& t) {
    Emes = t + " [GetRLData]";
    return false;
  };
  // The type on file is tested as well because a "DL" header may have been relabelled as "RE" by
  // now. Its values still take 8 bytes each.
  const bool dbl = FHeadTypeCode == "DE" || FHeadTypeCode == "DL" || OrgHeadType == "DE" || OrgHeadType == "DL";
  const std::int64_t esize = dbl ? 8 : 4;
  const auto d = file_dims(OrigDims);
  TIntsArr I{};
  TRecView rv;
  if (!GetRecBufInts(F, I, 9, rv, Fuji, Emes)) return fail(Emes);
  const std::int64_t total = elem_count(OrigDims);
  if (file_too_short(F, total, esize)) return fail(kShortBlock);
  auto ar = RealMat.AllocMat(OrigDims);
  if (!ar.OK) return fail(ar.Msg);
  RealMat.ClearMatSummary();
  kxdyndim::TMatSummary& sum = RealMat.MatSum;
  std::int64_t filled = 0;
  for (;;) {
    if (!GetRecBufInts(F, I, 15, rv, Fuji, Emes)) return fail(Emes);
    std::array<std::int64_t, 8> lo{}, hi{};
    std::int64_t prod = 1;
    for (int k = 1; k <= 7; ++k) {
      // Entries 2k and 2k + 1 are the first and last index of the box in file dimension k. Limits
      // 1..3 and 2..4 in dimensions 1 and 2, with 1..1 elsewhere, make a box of 3 * 3 = 9 values.
      // An empty range has its end one below its start and makes the product 0.
      lo[static_cast<std::size_t>(k)] = I[static_cast<std::size_t>(2 * k)];
      hi[static_cast<std::size_t>(k)] = I[static_cast<std::size_t>(2 * k + 1)];
      const std::int64_t l = lo[static_cast<std::size_t>(k)], h = hi[static_cast<std::size_t>(k)];
      // A box must lie inside the header (an empty one may stand at its end).
      if (l < 1 || h > d[static_cast<std::size_t>(k)] || h < l - 1)
        return fail("RL record limits outside the header's dimensions");
      prod *= h - l + 1;
    }
    if (!GetRecBuf(F, rv, 4, esize, Fuji, Emes)) return fail(Emes);
    TBufCursor sc = rv.Struc();
    const std::int32_t counter = sc.RdBufInt();
    if (rv.N != prod)
      return fail("RL record wrong length - expected " + std::to_string(prod) + " found " + std::to_string(rv.N));
    // filled never exceeds total, so the subtraction cannot go negative. The test comes before any
    // value is stored.
    if (prod > total - filled) return fail(kLeftOver);
    filled += prod;
    if (prod >= 1) {
      TBufCursor vc = rv.Elms();
      TDims ix = ones();
      // Slot 1 is file dimension 7, so the outermost loop runs over the slowest dimension and the
      // innermost over dimension 1, matching the order of the values in the record. Slot 7 of ix
      // stays at 1, as the whole row is fetched once and indexed by i.
      for (ix[1] = lo[7]; ix[1] <= hi[7]; ++ix[1])
        for (ix[2] = lo[6]; ix[2] <= hi[6]; ++ix[2])
          for (ix[3] = lo[5]; ix[3] <= hi[5]; ++ix[3])
            for (ix[4] = lo[4]; ix[4] <= hi[4]; ++ix[4])
              for (ix[5] = lo[3]; ix[5] <= hi[3]; ++ix[5])
                for (ix[6] = lo[2]; ix[6] <= hi[2]; ++ix[6]) {
                  double* row = RealMat.GetD1Nx(ix).Data();
                  if (dbl)
                    for (std::int64_t i = lo[1]; i <= hi[1]; ++i) row[i] = special(vc.RdBufDouble(), sum);
                  else
                    for (std::int64_t i = lo[1]; i <= hi[1]; ++i) row[i] = special(vc.RdBufSingle(), sum);
                }
    }
    // Blocks count down, and the one numbered 1 or less is the last.
    if (counter <= 1) break;
  }
  if (filled < total) return fail(kShortBlock);
  return true;
}

// Sparse data hold positions and values for some elements only, so the array is not expected to be
// filled from the file. The check made instead is that the entries read add up to the number
// announced in the first record.
bool TKXHeader::GetRLSparseData(THarStream& F, bool Fuji, std::string& Emes) {
  auto fail = [&](const std::string& t) {
    Emes = t + " [GetRLSparseData]";
    return false;
  };
  const bool dbl = FHeadTypeCode == "DE" || FHeadTypeCode == "DL";
  const std::int32_t R = dbl ? 8 : 4;
  TIntsArr I{};
  TRecView rv;
  if (!GetRecBufInts(F, I, 3, rv, Fuji, Emes)) return fail(Emes);
  const std::int64_t nnz = I[1];
  if (I[2] != 4) return fail("Expected 4 byte integer kind: found " + std::to_string(I[2]));
  if (I[3] != R) return fail("Expected " + std::to_string(R) + " byte real kind: found " + std::to_string(I[3]));
  auto ar = RealMat.AllocMat(OrigDims);
  if (!ar.OK) return fail(ar.Msg);
  RealMat.ClearMatSummary();
  kxdyndim::TMatSummary& sum = RealMat.MatSum;
  const std::int64_t T = CalcElemCount(OrigDims);
  // Strides of the slots, slot 7 (file dimension 1) fastest.
  std::array<std::int64_t, 8> stride{};
  stride[7] = 1;
  // With lengths 3 in slot 7 and 4 in slot 6, the strides are 1 for slot 7, 3 for slot 6 and 12
  // for the slots above.
  for (int i = 6; i >= 1; --i) stride[static_cast<std::size_t>(i)] = stride[static_cast<std::size_t>(i + 1)] * OrigDims[i + 1];
  std::int64_t nread = 0;
  for (;;) {
    if (!GetRecBuf(F, rv, 12, 4, Fuji, Emes)) return fail(Emes);
    TBufCursor sc = rv.Struc();
    const std::int32_t counter = sc.RdBufInt();
    const std::int32_t total = sc.RdBufInt();
    const std::int32_t n = sc.RdBufInt();
    const std::int64_t U = rv.N;
    // The record is measured in 4-byte units: an entry is a 4-byte position plus a value of one or
    // two units, so it takes 2 or 3.
    const int per = R == 4 ? 2 : 3;
    if (n < 0 || U / per != n)
      return fail("Nhere(" + std::to_string(n) + ") <>(Extra(" + std::to_string(U) + ") div " + std::to_string(per) +
                  ") at KREC=" + std::to_string(counter));
    if (total != nnz) return fail("TOTAL <> NNZ");
    // The n positions come first and the n values after them, so two cursors run through the same
    // record, the second starting 4 * n bytes in.
    TBufCursor pc = rv.Elms();
    TBufCursor vc = rv.Elms();
    vc.Skip(static_cast<std::size_t>(4 * n));
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int64_t p = pc.RdBufInt();
      if (p < 0) return fail("unexpected offset<0");
      if (p == 0 || p > T) return fail("Position " + std::to_string(p) + " outside the header's " + std::to_string(T) + " elements");
      // Positions count from 1 with file dimension 1 fastest. With the lengths 3 and 4 above,
      // position 8 gives a = 7, so slot 6 is 7 / 3 + 1 = 3 and, with 1 left over, slot 7 is 2.
      std::int64_t a = p - 1;
      TDims ix;
      for (int i = 1; i <= 7; ++i) {
        ix[i] = a / stride[static_cast<std::size_t>(i)] + 1;
        a %= stride[static_cast<std::size_t>(i)];
      }
      const double v = dbl ? vc.RdBufDouble() : vc.RdBufSingle();
      RealMat.ElemNx(ix) = special(v, sum);
    }
    nread += n;
    if (counter <= 1) break;
  }
  if (nread != nnz) return fail("NRead(" + std::to_string(nread) + ") <> NNZ(" + std::to_string(nnz) + ")");
  return true;
}

// Any failure drops the matrix, so a partly filled one is never left behind.
bool TKXHeader::Get2IData(THarStream& F, bool Fuji, std::string& Emes) {
  auto fail = [&](const std::string& t) {
    Emes = t + " [Get2IData]";
    IntMat = TKXMatBase<std::int32_t>{};
    return false;
  };
  const std::int64_t rows = OrigDims[6], cols = OrigDims[7];
  const std::int64_t total = elem_count(OrigDims);
  IntMat = TKXMatBase<std::int32_t>{};
  if (file_too_short(F, total, 4)) return fail(kShortBlock);
  if (!kxdynstrucs::AllocLongIntArr(IntMat, rows, cols, Emes)) return fail(Emes);
  TRecView rv;
  std::int64_t filled = 0;
  for (;;) {
    if (!GetRecBuf(F, rv, 28, 4, Fuji, Emes)) return fail(Emes);
    TBufCursor sc = rv.Struc();
    const std::int32_t counter = sc.RdBufInt();
    sc.RdBufInt();
    sc.RdBufInt();
    const std::int64_t r1 = sc.RdBufInt(), r2 = sc.RdBufInt(), c1 = sc.RdBufInt(), c2 = sc.RdBufInt();
    const std::int64_t n = (r2 - r1 + 1) * (c2 - c1 + 1);
    if (rv.N != n || n < 0) return fail("2I record wrong length");
    if (n > total - filled) return fail(kLeftOver);
    filled += n;
    if (n > 0) {
      if (r1 < 1 || r2 > rows || c1 < 1 || c2 > cols) return fail("2I record limits outside the header's dimensions");
      TBufCursor vc = rv.Elms();
      TDims ix = ones();
      // Values lie rows fastest, so columns form the outer loop. For a 2 by 3 block the third
      // value belongs to row 1, column 2. Swapping the loops would still consume the right number
      // of values but put them in the wrong cells.
      for (std::int64_t c = c1; c <= c2; ++c)
        for (std::int64_t r = r1; r <= r2; ++r) {
          ix[6] = r;
          ix[7] = c;
          IntMat.ElemNx(ix) = vc.RdBufInt();
        }
    }
    if (counter <= 1) break;
  }
  if (filled < total) return fail(kShortBlock);
  return true;
}

bool TKXHeader::Get2RData(THarStream& F, bool Fuji, std::string& Emes) {
  auto fail = [&](const std::string& t) {
    Emes = t + " [Get2RData]";
    RealMat = TKXMatBase<double>{};
    return false;
  };
  RealMat = TKXMatBase<double>{};
  const std::int64_t total = elem_count(OrigDims);
  if (file_too_short(F, total, 4)) return fail(kShortBlock);
  auto ar = RealMat.AllocMat(OrigDims);
  if (!ar.OK) return fail(ar.Msg);
  const std::int64_t hrows = OrigDims[6], hcols = OrigDims[7];
  TRecView rv;
  std::int64_t filled = 0;
  for (;;) {
    if (!GetRecBuf(F, rv, 28, 4, Fuji, Emes)) return fail(Emes);
    TBufCursor sc = rv.Struc();
    const std::int32_t counter = sc.RdBufInt();
    const std::int64_t frows = sc.RdBufInt(), fcols = sc.RdBufInt();
    std::int64_t r1 = sc.RdBufInt(), r2 = sc.RdBufInt(), c1 = sc.RdBufInt(), c2 = sc.RdBufInt();
    (void)frows;
    (void)fcols;
    // A column vector of the file is held as one row.
    const bool colvec = hrows == 1 && hcols > 1 && r1 >= 1 && r2 > 1 && c1 == 1 && c2 == 1;
    const std::int64_t n = (r2 - r1 + 1) * (c2 - c1 + 1);
    if (rv.N != n || n < 0) return fail("2R record wrong length");
    if (n > total - filled) return fail(kLeftOver);
    filled += n;
    if (n > 0) {
      // Values lie rows fastest, as the solver writes them: file element
      // (r, c) is held at (r, c).
      std::int64_t hr1 = r1, hr2 = r2, hc1 = c1, hc2 = c2;
      if (colvec) {
        // The row limits of the file become column limits in memory: a block of rows 4 to 6 of the
        // column fills entries 4 to 6 of the single row.
        hr1 = 1;
        hr2 = 1;
        hc1 = r1;
        hc2 = r2;
      }
      if (hr1 < 1 || hr2 > hrows || hc1 < 1 || hc2 > hcols) return fail("2R record limits outside the header's dimensions");
      TBufCursor vc = rv.Elms();
      TDims ix = ones();
      if (colvec) {
        ix[6] = 1;
        for (ix[7] = hc1; ix[7] <= hc2; ++ix[7]) RealMat.ElemNx(ix) = vc.RdBufSingle();
      } else {
        for (ix[7] = hc1; ix[7] <= hc2; ++ix[7])
          for (ix[6] = hr1; ix[6] <= hr2; ++ix[6]) RealMat.ElemNx(ix) = vc.RdBufSingle();
      }
    }
    if (counter <= 1) break;
  }
  if (filled < total) return fail(kShortBlock);
  FHeadTypeCode = "RL";
  return true;
}

bool TKXHeader::Get1CData(THarStream& F, bool Fuji, std::string& Emes) {
  if (FHeadTypeCode != "1C") return Emes = "Not a String Header [Get1CData]", false;
  StringMat = TKXMatBase<std::string>{};
  // The matrix is made with one element and its row is then replaced by the list read from file.
  // DimLen[7] has to be set by hand afterwards, or the matrix would go on reporting the length it
  // was made with.
  auto r = StringMat.AllocMatSingleElm();
  if (!r.OK) return Emes = r.Msg + " [Get1CData]", false;
  TKXDim1<std::string> v;
  if (!GetHarStrings(F, v, OrigDims[7], DataTypeLen, WasV3, Fuji, Emes)) return Emes += " [Get1CData]", false;
  StringMat.GetD2Nx(ones())[1] = v;
  StringMat.DimLen[7] = OrigDims[7];
  return true;
}

// Reads a start record, a record of sizes and then counted-down blocks into one flat vector,
// integers or reals by type. The vector not used is left empty.
bool ReadV3Data(THarStream& F, const std::string& V3Type, TKXDim1<std::int32_t>& PIntVec, TKXDim1<double>& PRealVec,
                bool Fuji, std::string& Emes) {
  auto fail = [&](const std::string& t) {
    Emes = t + " [ReadV3Data]";
    return false;
  };
  if (DataTPIsChar(V3Type)) return fail("IsChar not implemented here yet");
  const bool is_int = DataTPIsInt(V3Type);
  const bool is_dbl = DataTPIsRealDouble(V3Type);
  TRecView rv;
  try {
    if (!GetRecBuf(F, rv, 0, 1, Fuji, Emes)) return fail(Emes);
    if (rv.N != 4) return fail("Expect 4 bytes start of V3 1C data");
    if (!GetRecBuf(F, rv, 0, 1, Fuji, Emes)) return fail(Emes);
    TBufCursor c = rv.Elms();
    c.RdBufInt64();
    const std::int32_t ns = c.RdBufInt();
    if (ns < 0 || ns > LenIntsArr) return fail("Too many sizes");
    std::int64_t T = 1;
    for (int i = 0; i < ns; ++i) {
      std::int64_t s = c.RdBufInt64();
      // The number of values is held within 32 bits by dividing first. With T = 65536 and a size
      // of 32768 the quotient is 65535, so the product is refused before it is formed. A size of 0
      // is allowed and gives no values.
      if (s < 0 || (s > 0 && T > 2147483647 / s)) return fail("Too many values");
      T *= s;
    }
    if (file_too_short(F, T, is_dbl ? 8 : 4)) return fail(kShortBlock);
    PIntVec.Clear();
    PRealVec.Clear();
    // One extra entry is allocated because values are stored from index 1; at is raised before
    // each store.
    if (is_int) PIntVec.SetLength(T + 1);
    else PRealVec.SetLength(T + 1);
    std::int64_t at = 0;
    for (;;) {
      if (!GetRecBuf(F, rv, 0, 1, Fuji, Emes)) return fail(Emes);
      TBufCursor v = rv.Elms();
      const std::int64_t counter = v.RdBufInt64();
      const std::int64_t m = v.RdBufInt64();
      v.RdBufInt64();
      if (m < 0 || m > T - at) return fail("Too many values");
      for (std::int64_t k = 0; k < m; ++k) {
        ++at;
        if (is_int) PIntVec[at] = v.RdBufInt();
        else PRealVec[at] = is_dbl ? v.RdBufDouble() : v.RdBufSingle();
      }
      if (counter <= 1) break;
    }
    if (at < T) return fail(kShortBlock);
  } catch (const EBufferOverrun&) {
    // The cursor reports a record shorter than its fields by throwing. Catching it here turns that
    // into the false result and message that callers test for.
    return fail(overrun());
  }
  return true;
}

bool TKXHeader::TransferV3Data(const std::string& V1Type, std::string& Emes) {
  auto fail = [&](const std::string& t) {
    Emes = t + " [TransferV3Data]";
    return false;
  };
  if (V1Type != "2I" && V1Type != "RE" && V1Type != "RL") return fail("Not implemented here");
  if (HAV3Info.V3NumDims > 7) return fail("Too many dimensions");
  TDims S = ones();
  // The sizes go to the reversed slots, starting from 1 in each, so that dimensions the header
  // does not have count as a single entry.
  for (int k = 1; k <= HAV3Info.V3NumDims; ++k) S[8 - k] = HAV3Info.V3SizeArrayI8[static_cast<std::size_t>(k)];
  std::int64_t at = 0;
  if (V1Type == "2I") {
    const std::int64_t rows = OrigDims[6], cols = OrigDims[7];
    IntMat = TKXMatBase<std::int32_t>{};
    const std::int64_t have = PIntVec.IsEmpty() ? 0 : PIntVec.High();
    // Comparing cols with have / rows avoids a product that could overflow. For 3 rows of 5
    // columns and 14 values, 14 / 3 = 4 is less than 5, so the array is refused before it is made.
    if (rows > 0 && cols > 0 && (rows > have || cols > have / rows)) return fail("Too few values");
    if (!kxdynstrucs::AllocLongIntArr(IntMat, rows, cols, Emes)) return fail(Emes);
    TDims ix = ones();
    // Columns run fastest here, unlike in Get2IData, because they are the first size of the
    // version 3 header. With sizes 5, 3 the sixth value goes to row 2, column 1.
    for (ix[6] = 1; ix[6] <= rows; ++ix[6])
      for (ix[7] = 1; ix[7] <= cols; ++ix[7]) {
        if (++at > have) return fail("Too few values");
        IntMat.ElemNx(ix) = PIntVec[at];
      }
    return true;
  }
  OrigDims = S;
  const std::int64_t have = PSingleVec3.IsEmpty() ? 0 : PSingleVec3.High();
  // The values read are all there is: sizes that ask for more are refused
  // before the array is made.
  if (elem_count(S) > have) return fail("Too few values");
  auto r = RealMat.AllocMat(S);
  if (!r.OK) return fail(r.Msg);
  // The failure happens inside the row callback, which cannot return from this method, so the flag
  // carries it out.
  bool short_data = false;
  RealMat.ForEachRow(S, [&](const TKXDim1<double>& row, const TDims&) {
    for (std::int64_t i = 1; i <= S[7]; ++i) {
      if (++at > have) {
        short_data = true;
        return false;
      }
      row[i] = PSingleVec3[at];
    }
    return true;
  });
  if (short_data) return fail("Too few values");
  return true;
}

}  // namespace kxhar
