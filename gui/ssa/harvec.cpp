#include "gui/ssa/harvec.h"

#include "gui/data/hardata.h"
#include "gui/data/harhelp.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/datetime.h"

namespace ssa {

bool ReadRealHeader(const std::string& File, const std::string& Head, std::vector<double>& V,
                    std::vector<std::int64_t>& Dims, std::string& Msg) {
  V.clear();
  Dims.clear();
  kxhar::PKXHeader h;
  if (!kxhar::ReadHeaderFromHarFile(File, Head, h, Msg)) return false;
  if (!h || !h->IsRealHeader()) {
    Msg = "Header " + Head + " of " + File + " is not a real header";
    return false;
  }
  for (int n = 1; n <= h->OrigNDim; ++n) Dims.push_back(h->GetKXDimLen(n));
  h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const kxdyndim::TKXDim1<double>& row, const kxdyndim::TDims&) {
    for (std::int64_t i = 1; i <= h->RealMat.DimLen[7]; ++i) V.push_back(row[i]);
    return true;
  });
  return true;
}

bool ReadIntHeader(const std::string& File, const std::string& Head, std::vector<std::int32_t>& V, std::string& Msg) {
  std::int64_t n = 0;
  if (!harhelp::GetIntegerVectorHAFindSize(File, Head, V, n, Msg)) return false;
  // The reader keeps an unused entry 0.
  if (!V.empty()) V.erase(V.begin());
  V.resize(static_cast<std::size_t>(n));
  return true;
}

bool WriteHarHeaders(const std::string& File, const std::vector<THarOut>& Heads, std::string& Msg) {
  std::unique_ptr<kxhar::THarData> hd;
  const std::string now = kxutil::KXDateTimeAsString(rtl::Now());
  if (!kxhar::NewHarFile(hd, "Dravolin", now, false, Msg)) return false;
  for (const THarOut& o : Heads) {
    kxhar::PKXHeader h;
    if (o.StrLen > 0) {
      if (!kxhar::Create1C(h, o.Name, o.LongName, o.Strings, o.StrLen, Msg)) return false;
      hd->AddItem(std::move(h));
      continue;
    }
    if (o.Integer) {
      const std::int64_t n = static_cast<std::int64_t>(o.Ints.size());
      const std::int64_t rows = o.Rows > 0 ? o.Rows : n, cols = o.Rows > 0 ? n / o.Rows : 1;
      if (!kxhar::Create2I(h, o.Name, o.LongName, rows, cols, Msg)) return false;
      // First index fastest, as the file holds it.
      for (std::int64_t i = 0; i < rows * cols; ++i)
        h->SetIntArrElm(i % rows + 1, i / rows + 1, o.Ints[static_cast<std::size_t>(i)]);
      if (!hd->AddHeaderNil(h, Msg)) return false;
      continue;
    }
    kxdyndim::TDims d;
    kxdyndim::ResetDimIx(d, 1);
    const std::int64_t n = static_cast<std::int64_t>(o.Reals.size());
    int nd = 1;
    if (o.Rows > 0) {
      d[7] = o.Rows;
      d[6] = n / o.Rows;
      nd = 2;
    } else {
      d[7] = n;
    }
    if (!kxhar::CreateUnLabelledRE(h, o.Name, o.LongName, nd, d, true, Msg)) return false;
    std::size_t p = 0;
    h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const kxdyndim::TKXDim1<double>& row, const kxdyndim::TDims&) {
      for (std::int64_t i = 1; i <= h->RealMat.DimLen[7]; ++i) row[i] = p < o.Reals.size() ? o.Reals[p++] : 0;
      return true;
    });
    hd->AddItem(std::move(h));
  }
  std::string lost;
  return hd->WriteHarFile(File, "Dravolin", now, lost, Msg);
}

}  // namespace ssa
