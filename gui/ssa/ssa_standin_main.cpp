// A stand-in for the two programs a sensitivity analysis runs, for tests
// only (never installed). It acts as the program its file name names:
//
//   stashona -sti stashon.sti -lon %sti
//     reads "ssainfo.txt" in the work folder (the last line of its stored
//     input) and, for each varying file and each SSA sim n, writes
//     logical name + "-forssa-" + n + ".har" as the logical name +
//     "-orig-forstashon.har" copy with n added to every real value;
//   ripsel2a -sti ripsel2a-mn.sti -lon %sti
//     writes each final SSA solution file its stored input names (the line
//     after the simulation's own solution) as a copy of the SLZ file named
//     two lines later, with ".sl4" added.
//
// Both write their log (the stored input with ".log") and the report named
// on the line after "rpt": "[Result]" and "Status = ok", or "Status =
// error" and "Error = ..." with exit code 1. KX_SSA_STANDIN_FAIL (a text
// looked for in the stored input's name) makes a run fail.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/data/hardata.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& f, bool& ok) {
  std::vector<std::string> v;
  std::ifstream in(f, std::ios::binary);
  ok = static_cast<bool>(in);
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    v.push_back(l);
  }
  return v;
}

std::string Trim(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.pop_back();
  std::size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= 32) ++b;
  return s.substr(b);
}

// Strips a comment ("!" and after) and blanks.
std::string Value(const std::string& l) { return Trim(l.substr(0, l.find('!'))); }

bool AddToReals(const std::string& from, const std::string& to, double add, std::string& err) {
  std::unique_ptr<kxhar::THarData> hd;
  bool bad = false;
  if (!kxhar::ReadHarFile(from, hd, false, kxhar::hfbhError, bad, err)) return false;
  for (std::int32_t i = 1; i <= hd->HeadCount(); ++i) {
    kxhar::TKXHeader* h = hd->GetHeadItem(i);
    if (!h || !h->IsRealHeader()) continue;
    h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const kxdyndim::TKXDim1<double>& row, const kxdyndim::TDims&) {
      for (std::int64_t k = 1; k <= h->RealMat.DimLen[7]; ++k) row[k] = row[k] + add;
      return true;
    });
  }
  std::string lost;
  return hd->WriteHarFile(to, "stashona", "now", lost, err);
}

bool Stashon(const std::vector<std::string>& sti, std::string& err) {
  const std::string work = sti.empty() ? std::string() : Trim(sti.back());
  bool ok = false;
  const std::vector<std::string> info = Lines((fs::path(work) / "ssainfo.txt").string(), ok);
  if (!ok || info.size() < 3) return err = "Cannot read ssainfo.txt in " + work, false;
  const int dim = std::atoi(info[1].c_str()), sims = std::atoi(info[2].c_str());
  std::size_t at = 3 + static_cast<std::size_t>(dim);
  if (at >= info.size()) return err = "ssainfo.txt ends early", false;
  const int files = std::atoi(info[at++].c_str());
  if (!fs::exists(fs::path(work) / "sensanal.dat")) return err = "sensanal.dat is missing", false;
  for (int f = 0; f < files; ++f) {
    if (at + 2 >= info.size()) return err = "ssainfo.txt ends early", false;
    const std::string logical = info[at];
    at += 3;
    const std::string orig = (fs::path(work) / (logical + "-orig-forstashon.har")).string();
    for (int n = 1; n <= sims; ++n)
      if (!AddToReals(orig, (fs::path(work) / (logical + "-forssa-" + std::to_string(n) + ".har")).string(), n, err))
        return false;
  }
  return true;
}

bool Ripsel(const std::vector<std::string>& sti, std::string& err) {
  std::size_t i = 0;
  while (i < sti.size() && Value(sti[i]).rfind("RE", 0) != 0) ++i;
  for (++i; i + 3 < sti.size(); ++i) {
    // A block: own solution, final solution, "a", SLZ file, ... "**end".
    const std::string final = Value(sti[i + 1]), slz = Value(sti[i + 3]);
    std::error_code ec;
    fs::copy_file(slz, final + ".sl4", fs::copy_options::overwrite_existing, ec);
    if (ec) return err = "Cannot copy " + slz + " to " + final + ".sl4", false;
    while (i < sti.size() && Trim(sti[i]) != "**end") ++i;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string prog = fs::path(argv[0]).filename().string();
  for (char& c : prog) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string stiFile;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "-sti") stiFile = argv[++i];
  bool ok = false;
  const std::vector<std::string> sti = Lines(stiFile, ok);
  std::string report, err;
  for (std::size_t i = 0; i + 1 < sti.size(); ++i)
    if (Trim(sti[i]) == "rpt") {
      report = Trim(sti[i + 1]);
      break;
    }
  const char* failOn = std::getenv("KX_SSA_STANDIN_FAIL");
  if (!ok)
    err = "Cannot read stored input " + stiFile;
  else if (failOn && *failOn && fs::path(stiFile).filename().string().find(failOn) != std::string::npos)
    err = "Stand-in asked to fail";
  else if (prog.rfind("stashona", 0) == 0)
    Stashon(sti, err);
  else
    Ripsel(sti, err);
  std::ofstream(fs::path(stiFile).replace_extension(".log")) << "Log of " << prog << "\n" << err << "\n";
  if (!report.empty())
    std::ofstream(report, std::ios::binary)
        << "[Result]\r\n" << (err.empty() ? "Status = ok\r\n" : "Status = error\r\nError = " + err + "\r\n");
  return err.empty() ? 0 : 1;
}
