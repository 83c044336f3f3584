// minicge-results: prints the cumulative results of a Solution file, one
// line per cumulatively-retained endogenous component ("p(man)  -7.004372"),
// read with the orchestrator's Header Array reader. The example's script
// shows a run's results with it; it is built with the example, not
// installed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/data/kxheader.h"

namespace {

template <class T>
std::vector<T> flat(const kxhar::TKXMatBase<T>& m) {
  std::vector<T> v;
  m.ForEachRow(m.DimLen, [&](const kxhar::TKXDim1<T>& row, const kxhar::TDims&) {
    for (std::int64_t i = 1; i <= m.DimLen[7]; ++i) v.push_back(row[i]);
    return true;
  });
  return v;
}

std::string trimmed(const std::string& s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

struct solution_file {
  std::string name;
  bool ok = true;
  kxhar::PKXHeader read(const std::string& header) {
    kxhar::PKXHeader h;
    std::string emes;
    if (!kxhar::ReadHeaderFromHarFile(name, header, h, emes) || !h) {
      std::fprintf(stderr, "minicge-results: %s: header \"%s\": %s\n", name.c_str(), header.c_str(), emes.c_str());
      ok = false;
    }
    return h;
  }
  std::vector<std::int32_t> ints(const std::string& header) {
    auto h = read(header);
    return h ? flat(h->IntMat) : std::vector<std::int32_t>{};
  }
  std::vector<double> reals(const std::string& header) {
    auto h = read(header);
    return h ? flat(h->RealMat) : std::vector<double>{};
  }
  std::vector<std::string> strings(const std::string& header) {
    auto h = read(header);
    std::vector<std::string> v;
    if (h)
      for (const auto& s : flat(h->StringMat)) v.push_back(trimmed(s));
    return v;
  }
};

std::int32_t at(const std::vector<std::int32_t>& v, std::size_t i) { return i < v.size() ? v[i] : 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: minicge-results SOLUTION_FILE\n");
    return 2;
  }
  solution_file f{argv[1]};
  // The results' variables (condensed and backsolved) and their components.
  const auto vars = f.strings("VARS");
  const auto ncomp = f.ints("VNCP");
  const auto kept = f.ints("CMND");
  const auto kept_list = f.ints("CMNL");
  const auto cums = f.reals("CUMS");
  // Every variable's argument sets, and the sets' elements.
  const auto allvars = f.strings("VCNM");
  const auto nargs = f.ints("VCNI");
  const auto argp = f.ints("VCSP");
  const auto argsets = f.ints("VCSN");
  const auto ssz = f.ints("SSZ ");
  const auto stel = f.strings("STEL");
  const auto elad = f.ints("ELAD");
  if (!f.ok) return 1;
  std::map<std::string, std::size_t> number;
  for (std::size_t v = 0; v < allvars.size(); ++v) number[allvars[v]] = v;

  // The name of component k (from 1) of a variable: its elements, the first
  // argument running fastest.
  auto component = [&](const std::string& var, std::int32_t k) {
    const auto it = number.find(var);
    if (it == number.end()) return var + "(" + std::to_string(k) + ")";
    const std::size_t v = it->second;
    const std::int32_t n = at(nargs, v);
    if (n == 0) return var;
    std::string out = var + "(";
    std::int32_t rest = k - 1;
    for (std::int32_t a = 0; a < n; ++a) {
      const std::int32_t set = at(argsets, static_cast<std::size_t>(at(argp, v) - 1 + a));
      const std::int32_t size = std::max(at(ssz, static_cast<std::size_t>(set - 1)), 1);
      const std::int32_t e = rest % size;
      rest /= size;
      const std::size_t pos = static_cast<std::size_t>(at(elad, static_cast<std::size_t>(set - 1)) - 1 + e);
      out += (a ? "," : "") + (pos < stel.size() ? stel[pos] : std::to_string(e + 1));
    }
    return out + ")";
  };

  std::printf("Cumulative results of %s\n", argv[1]);
  std::size_t r = 0, listed = 0;
  for (std::size_t v = 0; v < vars.size(); ++v) {
    const std::int32_t n = at(ncomp, v), m = at(kept, v);
    for (std::int32_t j = 1; j <= m; ++j) {
      const std::int32_t k = m == n ? j : at(kept_list, listed++);
      if (r >= cums.size()) {
        std::fprintf(stderr, "minicge-results: CUMS holds fewer results than its components\n");
        return 1;
      }
      std::printf("  %-20s %14.6f\n", component(vars[v], k).c_str(), cums[r++]);
    }
  }
  return 0;
}
