// Small operations on in-memory files: memory counts, one integer of a
// header, resizing an integer header, reading only some headers, ordering by
// coefficient name.
#include <algorithm>
#include <cmath>

#include "gui/data/hardata.h"
#include "gui/data/kxdynstrucs.h"

namespace kxhar {

void THarData::GetMemSizesHarData(std::int64_t LgOneDim, std::int64_t& TotMemSize, std::int64_t& TotMemOneDim) const {
  TotMemSize = TotMemOneDim = 0;
  for (const auto& h : FHeadList) {
    if (!h) continue;
    TotMemSize += h->ElemCount();
    std::int64_t big = 1;
    for (int k = 1; k <= 7; ++k) big = std::max(big, h->OrigDims[k]);
    if (big > LgOneDim) TotMemOneDim += big;
  }
}

bool THarData::IntFromHeader(const std::string& Head, std::int32_t& N, std::int32_t& hedno, std::string& Emes) const {
  TKXHeader* h = nullptr;
  if (!SeekTypedHeader(Head, "2I", hedno, h, Emes)) return Emes += " [IntFromHeader]", false;
  if (h->OrigDims[6] < 1 || h->OrigDims[7] < 1 || h->IntMat.Root.IsEmpty())
    return Emes = "Header " + Head + " holds no integer [IntFromHeader]", false;
  N = h->GetIntArrElm(1, 1);
  return true;
}

bool THarData::SortHeadersByCoeffName(bool REfirst, std::string& Emes) {
  Emes.clear();
  PurgeNilHeaders();
  std::vector<std::string> key(FHeadList.size());
  auto key_of = [&](const TKXHeader& h) {
    if (h.GetHeadType() == "RE" || h.GetHeadType() == "DE") {
      std::string k = h.GetCoeffName();
      for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      return k;
    }
    return std::string(REfirst ? "|" : "@") + h.Header;
  };
  for (std::size_t i = 0; i < FHeadList.size(); ++i) key[i] = key_of(*FHeadList[i]);
  std::size_t gap = FHeadList.size();
  bool swapped = true;
  while (gap > 1 || swapped) {
    if (gap > 1) gap = gap * 2 / 3;
    if (gap == 0) break;
    swapped = false;
    for (std::size_t i = 0; i + gap < FHeadList.size(); ++i)
      if (key[i] > key[i + gap]) {
        std::swap(key[i], key[i + gap]);
        std::swap(FHeadList[i], FHeadList[i + gap]);
        swapped = true;
      }
  }
  return true;
}

bool ReDimIntegerHeader(TKXHeader& H, std::int64_t NewRow, std::int64_t NewCol, std::string& Emes) {
  if (!kxdynstrucs::ReDimLongIntArr(H.IntMat, H.OrigDims[6], H.OrigDims[7], NewRow, NewCol, Emes))
    return Emes += " [ReDimIntegerHeader]", false;
  H.OrigDims[6] = NewRow;
  H.OrigDims[7] = NewCol;
  return true;
}

bool ReadHarFileOnlySomeRealHeaders(const std::string& fName, const std::vector<std::string>& HeadsToFind,
                                    std::int32_t& NFound, std::int32_t& NRead, bool& AllFound, THarData* HarData,
                                    std::string& Emes) {
  NFound = NRead = 0;
  AllFound = false;
  const std::string tail = " [ReadHarFileOnlySomeRealHeaders][fName:" + fName + "]";
  if (!HarData) return Emes = "Unexpected Nil Pointer" + tail, false;
  if (HeadsToFind.size() > 100) return Emes = "Too many headers to find" + tail, false;
  std::vector<std::string> open;
  for (const auto& n : HeadsToFind) open.push_back(NormalizeHead(n));
  std::vector<bool> closed(open.size(), false);
  THarStream F;
  bool fuji = true;
  if (!OpenHarFile(F, fName, fuji, Emes)) return Emes += tail, false;
  for (;;) {
    std::string name;
    bool found = false;
    if (!GetHead(F, name, found, fuji, Emes)) return Emes += tail, false;
    if (!found) break;
    name = NormalizeHead(name);
    auto h = std::make_unique<TKXHeader>();
    bool desc = false;
    int r = h->GetHeaderDetails(F, name, fuji, desc, Emes);
    if (r == 2) continue;
    if (r == 1) return Emes += tail, false;
    bool take = h->GetHeadType() == "1C" || h->GetHeadType() == "2I";
    if (!take && h->IsRealType)
      for (std::size_t i = 0; i < open.size(); ++i)
        if (!closed[i] && open[i] == name) {
          closed[i] = true;
          ++NFound;
          take = true;
          break;
        }
    if (!take) continue;
    if (!h->ReadHeaderData(F, fuji, Emes)) return Emes += tail, false;
    ++NRead;
    if (!HarData->AddHeaderNil(h, Emes)) return Emes += tail, false;
  }
  AllFound = NFound == static_cast<std::int32_t>(open.size());
  Emes.clear();
  for (std::size_t i = 0; i < open.size(); ++i)
    if (!closed[i]) Emes += open[i] + "*";
  return true;
}

}  // namespace kxhar

namespace kxhar {

bool THarData::GetStringsFromHeadName(const std::string& Name, std::string& FoundString, std::string& Desc,
                                      const std::string& Delim, std::string& Emes) const {
  TKXHeader* h = nullptr;
  if (!SeekTypedHeaderNX(Name, "1C", h, Emes) || !GetStringsFromHeader(*h, FoundString, Desc, Delim, Emes))
    return Emes += " [GetStringsFromHeadName]", false;
  return true;
}

namespace {
std::int64_t guess_head(TKXHeader& h) {
  const std::int64_t n = h.ElemCount();
  const std::string& t = h.GetHeadType();
  double est = 0;
  if (t == "RL") est = 4.0 * n + 256;
  else if (t == "DL") est = 8.0 * n + 256;
  else if (t == "RE" || t == "DE") {
    est = (t == "RE" ? 4.0 : 8.0) * n + 256 + 12.0 * (h.OrigNDim + 1);
    for (int k = 1; k <= 7; ++k)
      if (!h.SetElms(k).IsEmpty()) est += 12.0 * h.OrigDims[k];
  } else if (t == "1C") est = static_cast<double>(h.OrigDims[7]) * h.DataTypeLen + 256;
  else if (t == "2I") est = 4.0 * h.OrigDims[6] * h.OrigDims[7] + 256;
  else return 0;
  return static_cast<std::int64_t>(std::nearbyint(est * 1.01));
}
}  // namespace

std::int64_t THarData::GuessFileSize() const {
  std::int64_t s = 256 + 512;
  for (const auto& h : FHeadList)
    if (h) s += guess_head(*h);
  if (HistoryHeader) s += guess_head(*HistoryHeader);
  return s;
}

bool AllocStringHeader(PKXHeader& H, const std::string& HeadName, const std::string& LongName, std::int64_t N,
                       std::int32_t StrLen, std::string& Emes) {
  H.reset();
  if (N < 0) return Emes = "Number of strings below 0[AllocStringHeader]", false;
  if (!Create1C(H, HeadName, LongName, std::vector<std::string>(static_cast<std::size_t>(N)), StrLen, Emes)) {
    H.reset();
    return Emes += "[AllocStringHeader]", false;
  }
  return true;
}

bool WriteHeaderAsHarFile(TKXHeader& H, const std::string& fName, const std::string& ProgName,
                          const std::string& DateString, bool& LabelsLost, std::string& Emes) {
  LabelsLost = false;
  std::unique_ptr<THarData> hd;
  if (!NewHarFile(hd, ProgName, DateString, false, Emes)) return Emes += " [WriteHeaderAsHarFile]", false;
  // The temporary file holds the header without owning it.
  hd->FHeadList.emplace_back(&H);
  std::string lost;
  const bool ok = hd->WriteHarFile(fName, ProgName, DateString, lost, Emes);
  (void)hd->FHeadList.back().release();
  hd->FHeadList.pop_back();
  LabelsLost = !lost.empty();
  if (!ok) return Emes += " [WriteHeaderAsHarFile]", false;
  return true;
}

bool ReadListofHeadersFromHarFile(const std::string& Name, const std::vector<std::string>& Heads,
                                  std::int32_t& NFound, bool& AllFound, THarData* HD, std::string& Emes) {
  NFound = 0;
  AllFound = false;
  const std::string tail = " [ReadListofHeadersFromHarFile]";
  if (!HD) return Emes = "Unexpected Nil Pointer" + tail, false;
  if (Heads.empty()) return Emes = "No headers to find" + tail, false;
  if (Heads.size() > 100) return Emes = "Too many headers to find" + tail, false;
  std::vector<std::string> want;
  for (const auto& h : Heads) want.push_back(NormalizeHead(h));
  const std::vector<std::string> asked = want;
  THarStream F;
  bool fuji = true;
  if (!OpenHarFile(F, Name, fuji, Emes)) return Emes += tail, false;
  for (;;) {
    std::string n;
    bool found = false;
    if (!GetHead(F, n, found, fuji, Emes)) return Emes += tail, false;
    if (!found) break;
    n = NormalizeHead(n);
    auto it = std::find(want.begin(), want.end(), n);
    if (it == want.end() || n == "    ") continue;
    *it = "    ";
    auto h = std::make_unique<TKXHeader>();
    bool desc = false;
    int r = h->GetHeaderDetails(F, n, fuji, desc, Emes);
    if (r == 1) return Emes += tail, false;
    if (r == 2) continue;
    if (!h->ReadHeaderData(F, fuji, Emes)) return Emes += tail, false;
    ++NFound;
    HD->FHeadList.push_back(std::move(h));
  }
  AllFound = NFound == static_cast<std::int32_t>(Heads.size());
  Emes.clear();
  if (!AllFound) {
    for (std::size_t i = 0; i < want.size(); ++i)
      if (want[i] != "    ") Emes += asked[i] + "*";
    if (!Emes.empty()) Emes.pop_back();
  }
  return true;
}

bool IsVer2HeaderAtXXWTOnAXTFVTFile(const std::string& Name, std::string& Emes) {
  // The header reader passes over type "02"; the description of "XXWT" is
  // looked at directly.
  THarStream F;
  bool fuji = true;
  std::string e;
  if (!OpenHarFile(F, Name, fuji, e)) return false;
  for (;;) {
    std::string n;
    bool found = false;
    if (!GetHead(F, n, found, fuji, e) || !found) return false;
    if (NormalizeHead(n) != "XXWT") continue;
    std::string typ, storage, lname;
    TIntsArr ints{};
    int nints = 0;
    THAV3Info v3;
    THAExtraInfo x;
    if (GetDesc(F, typ, storage, lname, ints, nints, fuji, v3, x, e) == 2 && typ == "02") {
      Emes = "Serious problem. \r\nAuxiliary file \r\n    " + Name +
             "\r\n has unreadable data type 02 at header \"XXWT\".\r\nSorry, you cannot use this model.\r\n"
             "[Contact the code developers for more information.]";
      return true;
    }
    return false;
  }
}

}  // namespace kxhar
