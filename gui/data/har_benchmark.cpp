// Timing of the orchestrator's Header Array reader and writer on one real
// header of 50 million values (full, and sparse with 5 % nonzeros), beside a
// plain fread/fwrite of the same bytes in the same run.
//
//   cmake -S . -B build -G Ninja -DKX_BENCHMARKS=ON && ninja -C build har_gui_benchmark
//   build/gui/data/har_gui_benchmark [folder]
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <string>
#include <algorithm>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/data/solinfo.h"

using namespace kxhar;

namespace {

// Runs f once and returns elapsed wall time; the steady clock is not moved by changes to the
// system time.
double seconds(const std::function<void()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void plain_copy(const std::string& src, const std::string& dst, double& t_read, double& t_write) {
  // Allocated and zero-filled before either clock starts, so the times cover file work only.
  std::vector<char> buf(std::filesystem::file_size(src));
  t_read = seconds([&] {
    std::FILE* f = std::fopen(src.c_str(), "rb");
    // A short read or write ends the program, since a ratio against a partial copy would mean
    // nothing.
    if (std::fread(buf.data(), 1, buf.size(), f) != buf.size()) std::abort();
    std::fclose(f);
  });
  t_write = seconds([&] {
    std::FILE* f = std::fopen(dst.c_str(), "wb");
    if (std::fwrite(buf.data(), 1, buf.size(), f) != buf.size()) std::abort();
    // fsync covers only what the kernel already has, so the stdio buffer must be flushed first.
    std::fflush(f);
    ::fsync(fileno(f));  // the writer syncs too
    std::fclose(f);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const std::int64_t n = 50000000;
  // The full data has 0.1 percent zeros and the sparse data 95 percent, so the two runs lie on
  // either side of this value.
  harwrite_state.SparseZeroPercent = 60;
  std::printf("command: %s %s\n", argv[0], dir.c_str());
  std::printf("%-8s %10s %10s %10s %10s %8s %8s\n", "kind", "write s", "fwrite s", "read s", "fread s", "w ratio",
              "r ratio");
  for (bool sparse : {false, true}) {
    const std::string name = dir + "/bench_" + (sparse ? "sparse" : "full") + ".har";
    std::unique_ptr<THarData> hd;
    std::string e, lost;
    NewHarFile(hd, "bench", "now", false, e);
    PKXHeader h;
    TDims d;
    // Dimensions not used stay at 1; the last two give 10000 x 5000 = 50 million values.
    kxdyndim::ResetDimIx(d, 1);
    d[6] = 10000;
    d[7] = n / 10000;
    if (!CreateUnLabelledRE(h, "BIG", "fifty million", 2, d, true, e)) return std::printf("%s\n", e.c_str()), 1;
    std::int64_t p = 0;
    // p runs on across rows. In the sparse case every twentieth value is set, and the added 1.0
    // keeps it from being zero: p = 1000 gives 1, p = 20 gives 21.
    h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const TKXDim1<double>& row, const TDims&) {
      for (std::int64_t i = 1; i <= h->RealMat.DimLen[7]; ++i, ++p)
        row[i] = sparse ? (p % 20 == 0 ? 1.0 + static_cast<double>(p % 1000) : 0.0) : static_cast<double>(p % 1000) * 0.5;
      return true;
    });
    hd->AddItem(std::move(h));
    std::filesystem::remove(name);
    double tw = seconds([&] {
      if (!hd->WriteHarFile(name, "bench", "now", lost, e)) std::printf("%s\n", e.c_str());
    });
    // Releases the written data first, so that the read does not hold a second copy beside it.
    hd.reset();
    bool bad = false;
    double tr = seconds([&] {
      if (!ReadHarFile(name, hd, false, hfbhError, bad, e)) std::printf("%s\n", e.c_str());
    });
    double pr = 0, pw = 0;
    plain_copy(name, name + ".copy", pr, pw);
    std::printf("%-8s %10.3f %10.3f %10.3f %10.3f %8.2f %8.2f   (%lld bytes)\n", sparse ? "sparse" : "full", tw, pw, tr,
                pr, tw / pw, tr / pr, static_cast<long long>(std::filesystem::file_size(name)));
    std::filesystem::remove(name);
    std::filesystem::remove(name + ".copy");
  }
  {
    // Name checks of a file of 110,050 headers, and the subset closure of
    // 5,000 sets (a chain, the longest closure).
    THarData hd;
    std::string e;
    for (int i = 0; i < 110050; ++i) {
      PKXHeader h;
      char n[8];
      // Gives each header a different name. From i = 65536 on the name has five hex digits, which
      // still fits the buffer.
      std::snprintf(n, sizeof n, "%04X", i);
      Create2I(h, n, "x", 1, 1, e);
      hd.AddItem(std::move(h));
    }
    double tc = seconds([&] { hd.CheckHarFile(e); });
    std::printf("CheckHarFile on 110050 headers: %.3f s (%s)\n", tc, e.empty() ? "no finding" : e.c_str());
    solinfo::TSolInfoRec r;
    solinfo::AllocIsSubset(r, 5000, e);
    r.NKesSet = 5000;
    // Sets are numbered from 1. The 4,999 direct links imply 12,497,500 pairs in all.
    for (std::size_t i = 1; i < 5000; ++i) r.IsSubSet[i][i + 1] = true;
    double tt = seconds([&] { solinfo::AddImpliedSubSetInfo(r, e); });
    // Set 1 is linked directly only to set 2, so a 1 printed here shows that the closure reached
    // the end of the chain.
    std::printf("closure of 5000 sets (chain): %.3f s, 1 below 5000: %d\n", tt, static_cast<int>(r.IsSubSet[1][5000]));
    // A model-like relation: 10,000 subset pairs among 5,000 sets, each set
    // below a few larger ones.
    solinfo::TSolInfoRec m;
    solinfo::AllocIsSubset(m, 5000, e);
    m.NKesSet = 5000;
    for (std::size_t k = 0; k < 10000; ++k) {
      // a lies in 1 to 4999 and its partner is always a higher number, capped at 5000, so no cycle
      // can arise. For k = 1, a is 2921 and the partner 2951.
      const std::size_t a = 1 + (k * 7919) % 4999;
      m.IsSubSet[a][std::min<std::size_t>(5000, a + 1 + (k * 104729) % 50)] = true;
    }
    double tm = seconds([&] { solinfo::AddImpliedSubSetInfo(m, e); });
    std::printf("closure of 5000 sets (10000 pairs): %.3f s\n", tm);
  }
  return 0;
}
