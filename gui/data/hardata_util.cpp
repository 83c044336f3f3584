// Small operations on in-memory files: memory counts, one integer of a
// header, resizing an integer header, reading only some headers, ordering by
// coefficient name.
#include <algorithm>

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
