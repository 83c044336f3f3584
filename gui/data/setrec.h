// Set records: one set's size, name, description and element names; the
// seven-entry holder of a header's dimensions and the numbered list of a
// model's sets.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gui/data/kx_nested_array.h"

namespace setrec {

struct TSetRec {
  std::int32_t SetLen = 0;
  std::string SetName;
  std::string SetDesc;
  bool ElmsKnown = false;
  kxdyndim::TKXDim1<std::string> SetElms;  // names at 1..SetLen, entry 0 unused
  bool Used = false;

  void Clear() { *this = TSetRec{}; }
};

// A set record on the heap; nil means no record. Made only by AllocSetRec and
// destroyed only by FreeSetRec.
using PSetRec = TSetRec*;

// One reference per dimension slot 1..7 of a header; nil where no set.
struct TKXSetRecArr {
  std::array<PSetRec, 7> e{};
  PSetRec& operator[](int k) noexcept { return e[static_cast<std::size_t>(k - 1)]; }
  PSetRec operator[](int k) const noexcept { return e[static_cast<std::size_t>(k - 1)]; }
};

// A numbered list of at most 5000 set records: storage for exactly N
// references (SafeGetMem2 for N entries); entry i (1..N) is at P[i - 1].
inline constexpr std::int64_t kMaxSetRecs = 5000;
using PSetRecArr = PSetRec*;
inline PSetRec& SetRecAt(PSetRecArr p, std::int64_t i) { return p[i - 1]; }

bool AllocSetRec(PSetRec& p, std::string& emes);
bool FreeSetRec(PSetRec& p, std::string& emes);
bool FreeSetRecArr(PSetRecArr& p, std::int64_t& n, std::string& emes);
bool FreeKXSetRecArr(TKXSetRecArr& a, std::string& emes);

}  // namespace setrec
