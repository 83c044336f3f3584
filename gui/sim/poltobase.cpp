#include "gui/sim/poltobase.h"

#include <filesystem>
#include <fstream>

#include "gui/data/harrecords.h"
#include "gui/support/caseresolve.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

const char* const kCrLf = "\r\n";

std::string Candidate(const std::string& Pol, int j) {
  if (j == 0) return (Pol + "ZZZZ").substr(0, 4) + "B";
  if (j <= 9) return Pol.substr(0, 3) + std::to_string(j) + "B";
  return Pol.substr(0, 2) + std::to_string(j) + "B";
}

struct TPieceWords {
  const char* What;
  bool PeriodSpecific;
};

TPieceWords Words(TMergePieceKind K) {
  switch (K) {
    case TMergePieceKind::CommonBaseClosure: return {"Common Base Closure", false};
    case TMergePieceKind::PeriodBaseClosure: return {"Base Closure", true};
    case TMergePieceKind::CommonPolicyClosure: return {"Common Policy Closure", false};
    case TMergePieceKind::PeriodPolicyClosure: return {"Policy Closure", true};
    case TMergePieceKind::CommonBaseShocks: return {"Common Base Shocks", false};
    case TMergePieceKind::PeriodBaseShocks: return {"Base Shocks", true};
    case TMergePieceKind::BotFile: return {"BOT", true};
    case TMergePieceKind::CommonPolicyShocks: return {"Common Policy Shocks", false};
    case TMergePieceKind::PeriodPolicyShocks: return {"Policy Shocks", true};
  }
  return {"", false};
}

std::string Tail(const TMergePiece& P) {
  const TPieceWords w = Words(P.Kind);
  if (P.Kind == TMergePieceKind::BotFile) return "old BOT file (year " + std::to_string(P.DataYear) + ")";
  if (w.PeriodSpecific)
    return std::string("old year-specific ") + w.What + " file (year " + std::to_string(P.DataYear) + "): " + P.Name;
  return std::string("old ") + w.What + " file: " + P.Name;
}

}  // namespace

std::string ChoosePolToBaseStem(const TSimRecord& R, const std::string& PolicyName, const std::string& Suffix,
                                int First, int Last, bool& AllTaken) {
  AllTaken = false;
  for (int j = 0; j <= 99; ++j) {
    const std::string stem = Candidate(PolicyName, j);
    bool taken = false;
    for (int k = First; k <= Last && !taken; ++k) {
      const std::string f =
          kxsysutils::ResolveNameCase((fs::path(R.SimDir) / (stem + std::to_string(R.DataYearForPeriod[k]) + Suffix)).string());
      std::error_code ec;
      taken = fs::exists(fs::symlink_status(f, ec));
    }
    if (!taken) return stem;
  }
  AllTaken = true;
  return Candidate(PolicyName, 0);
}

std::string MergePieceBegin(const TMergePiece& P) { return "! Begin " + Tail(P); }
std::string MergePieceEnd(const TMergePiece& P) { return "! End " + Tail(P); }

bool WriteMergedPeriodFile(const std::string& Target, const std::vector<TMergePiece>& Pieces, std::string& Err) {
  std::string text = std::string("! Created when converting Policy to Base.") + kCrLf;
  for (const TMergePiece& p : Pieces) {
    std::ifstream in(p.File, std::ios::binary);
    if (!in) {
      Err = "Cannot read file " + p.File;
      return false;
    }
    text += std::string(" ") + kCrLf + MergePieceBegin(p) + kCrLf;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
      text += line + kCrLf;
    }
    text += MergePieceEnd(p) + kCrLf;
  }
  return kxhar::WriteFileReplacing(Target, text, Err);
}

}  // namespace simdet
