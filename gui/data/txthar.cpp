/*
 * Converts by loading a whole file into one THarData, optionally renumbering its headers there,
 * and saving it in the other format; a failed step skips those after it and adds the converter's
 * name to the message.
 */
#include "gui/data/txthar.h"

#include "gui/data/rdkestxt.h"
#include "platform/rtl/datetime.h"

namespace txthar {

// Works in place. A missing header is skipped but still uses up its number. Number 10000 would not
// fit four characters, so the loop fails there, with the earlier headers already changed.
bool RenumberHeaders(kxhar::THarData* HarData, std::string& Emes) {
  Emes.clear();
  if (!HarData) return Emes = "Unexpected Nil Pointer [RenumberHeaders]", false;
  for (std::int32_t i = 1; i <= HarData->HeadCount(); ++i) {
    if (i > 9999) return Emes = "Too many headers [RenumberHeaders]", false;
    if (kxhar::TKXHeader* h = HarData->GetHeadItem(i)) h->Header = kxhar::Pad4(i);
  }
  return true;
}

bool TXTtoHAR(const std::string& TextFileName, const std::string& HarFileName, const std::string& ProgName,
              bool Renumber, std::int32_t& NHeaders, std::string& Emes) {
  NHeaders = 0;
  std::unique_ptr<kxhar::THarData> hd;
  std::int32_t lines = 0;
  std::string lost;
  if (!rdkestxt::ReadKesTextFile(TextFileName, hd, lines, false, Emes) || (Renumber && !RenumberHeaders(hd.get(), Emes)) ||
      !hd->WriteHarFile(HarFileName, ProgName, rtl::DateToStr(rtl::Date()), lost, Emes))
    return Emes += " [TXTtoHAR]", false;
  NHeaders = hd->HeadCount();
  return true;
}

// Sorting is asked of the read, before renumbering, so the new numbers follow the sorted order.
// NHeaders stays 0 on failure.
bool HARtoTXT(const std::string& HarFileName, const std::string& TextFileName, bool Renumber, bool SortHeads,
              std::int32_t& NHeaders, std::string& Emes) {
  NHeaders = 0;
  std::unique_ptr<kxhar::THarData> hd;
  bool bad = false;
  if (!kxhar::ReadHarFile(HarFileName, hd, SortHeads, kxhar::hfbhIgnore, bad, Emes) ||
      (Renumber && !RenumberHeaders(hd.get(), Emes)) || !hd->SaveHARasKesTextFile(TextFileName, Emes))
    return Emes += " [HARtoTXT]", false;
  NHeaders = hd->HeadCount();
  return true;
}

}  // namespace txthar
