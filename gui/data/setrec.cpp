// Set records and their holders.
#include "gui/data/setrec.h"

#include <new>

#include "gui/data/kxdyndim.h"
#include "gui/data/kxdynstrucs.h"

namespace setrec {

// The new record is handed out only through an empty pointer. The memory hook, if one is set, is
// asked before the heap, and a refusal from either leaves p nil.
bool AllocSetRec(PSetRec& p, std::string& emes) {
  emes.clear();
  if (p != nullptr) {
    // The caller's record stays where it is; it is neither lost nor freed.
    emes = "pointer should be nil [SafeGetMem][AllocSetRec]";
    return false;
  }
  if (kxdyndim::safe_get_mem_hook && !kxdyndim::safe_get_mem_hook(sizeof(TSetRec))) {
    emes = "Out of Memory - SafeGetMem [SafeGetMem][AllocSetRec]";
    return false;
  }
  p = new (std::nothrow) TSetRec{};
  if (p == nullptr) {
    emes = "Out of Memory - SafeGetMem [SafeGetMem][AllocSetRec]";
    return false;
  }
  return true;
}

// A nil record counts as already freed. The element names go first; if that fails the record is
// kept and p still points to it.
bool FreeSetRec(PSetRec& p, std::string& emes) {
  emes.clear();
  if (p == nullptr) return true;
  if (!kxdynstrucs::FreePStrVec(p->SetElms, p->SetLen, emes)) {
    emes += "[FreeSetRec]";
    return false;
  }
  delete p;
  p = nullptr;
  return true;
}

// FreeSetRec sets an entry to nil once it is freed, so after a failure part way the list and n
// still stand and a second call passes over the entries already done.
bool FreeSetRecArr(PSetRecArr& p, std::int64_t& n, std::string& emes) {
  emes.clear();
  if (p == nullptr) return true;
  const std::int64_t last = n < kMaxSetRecs ? n : kMaxSetRecs;
  for (std::int64_t i = 1; i <= last; ++i) {
    if (!FreeSetRec(SetRecAt(p, i), emes)) {
      emes += "[FreeSetRecArr]";
      return false;
    }
  }
  void* raw = p;
  kxdyndim::SafeFreeMem2(raw, static_cast<std::int32_t>(n), static_cast<std::int32_t>(sizeof(PSetRec)), emes);
  p = nullptr;
  n = 0;
  return true;
}

// Stops at the first slot that fails, leaving the later slots untouched.
bool FreeKXSetRecArr(TKXSetRecArr& a, std::string& emes) {
  emes.clear();
  for (int k = 1; k <= 7; ++k) {
    if (!FreeSetRec(a[k], emes)) {
      emes += " [FreeKXSetRecArr]";
      return false;
    }
  }
  for (int k = 1; k <= 7; ++k) a[k] = nullptr;
  return true;
}

}  // namespace setrec
