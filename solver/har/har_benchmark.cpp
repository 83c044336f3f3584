// Timing driver of Header Array files (a benchmark, not a test).
//
//   har_benchmark [--values N] [--headers H] [--repeats R] [--dir FOLDER]
//
// In one run it writes and reads back a full real header of N 4-byte reals
// (default 50,000,000) and a sparse one of the same size with 5 % nonzero
// values, and a plain fwrite/fread of the same array bytes beside them, and
// reports MB/s (array bytes per second, 1 MB = 10^6 bytes, best of R
// repeats). It then writes a file of H small headers (default 10,000) and
// times building its index, the work of opening a Header Array file.
// Files go to FOLDER (default the current folder) and are removed.
//
// Writes are timed to the disk, not to the page cache: every timed write
// starts after a sync (and an attempt to drop the page cache, which needs
// root; the report says whether it worked) and ends with the written file
// flushed and synced.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/clock.h"
#include "solver/base/fixed_text.h"
#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/putheaders.h"
#include "solver/har/read_header_methods.h"

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct best {
  double seconds = 1e30;
  void take(double t) { seconds = std::min(seconds, t); }
  double mbps(double bytes) const { return bytes / seconds / 1e6; }
};

std::string file_in(const std::string& dir, const char* leaf) {
  return (std::filesystem::path(dir) / (std::string(leaf) + "." + std::to_string(::getpid()))).string();
}

// Syncs the file `path` to the disk.
void sync_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) {
    std::fprintf(stderr, "sync of %s failed\n", path.c_str());
    std::exit(2);
  }
  ::close(fd);
}

// Before a timed write of `path`: the file of the last repeat is removed
// (freeing its blocks is not the write's cost), everything written so far
// goes to the disk, and the page cache is dropped where the system lets us.
// True when it was dropped.
bool settle(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  ::sync();
  const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY);
  if (fd < 0) return false;
  const bool dropped = ::write(fd, "1", 1) == 1;
  ::close(fd);
  return dropped;
}

void plain_write(const std::string& path, const std::vector<float>& a) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(a.data(), sizeof(float), a.size(), f) != a.size() || std::fflush(f) != 0 ||
      ::fsync(fileno(f)) != 0 || std::fclose(f) != 0) {
    std::fprintf(stderr, "plain write of %s failed\n", path.c_str());
    std::exit(2);
  }
}

void plain_read(const std::string& path, std::vector<float>& a) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f || std::fread(a.data(), sizeof(float), a.size(), f) != a.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "plain read of %s failed\n", path.c_str());
    std::exit(2);
  }
}

}  // namespace

// The Header Array side of the benchmark, through the classic interface:
// `putrv` / `getrvn` for the full array (a classic "2R" header), `put7r` /
// `getrvn` for the sparse one (a classic "RE" header, stored sparse because
// most of its values are zero), and the index that opening a file builds.
namespace har_bench {

constexpr std::int32_t kUnit = 90;

const char* path_name() { return "classic calls (putrv/put7r, getrvn, file index)"; }

void open(const std::string& path, rt::open_status status) {
  rt::open_spec spec{.name = path, .status = status, .access = rt::access_mode::stream,
                     .form = rt::form_kind::unformatted};
  if (!rt::open_unit(kUnit, spec).ok()) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    std::exit(2);
  }
}

void close() {
  har_files::remove_har_file_index(kUnit);
  (void)rt::close_unit(kUnit);
}

void write_real_header(const std::string& path, std::string_view name, std::vector<float>& a, bool sparse) {
  open(path, rt::open_status::replace);
  har_files::ensure_har_file_index(kUnit);
  rt::errmes_t errmes;
  const auto n = static_cast<std::int64_t>(a.size());
  if (sparse) {
    const std::int64_t dims[7] = {n, 1, 1, 1, 1, 1, 1}, start[7] = {1, 1, 1, 1, 1, 1, 1};
    putheaders::put7r(kUnit, name, a, dims, start, dims, "benchmark array, mostly zero", false, errmes);
  } else {
    const auto n4 = static_cast<std::int32_t>(n);
    putrv(kUnit, name, a, n4, 1, n4, 1, "benchmark array", errmes);
  }
  close();
}

// Returns the time of the read call alone (the file open and indexed).
double read_real_header(const std::string& path, std::string_view name, std::vector<float>& a, bool) {
  open(path, rt::open_status::old);
  read_header_methods::create_har_file_index(kUnit);
  rt::errmes_t errmes;
  rt::ftext<70> lname;
  std::int32_t nr = 0, nc = 0;
  const double t = now();
  getrvn(kUnit, name, a, static_cast<std::int32_t>(a.size()), 1, nr, nc, lname, errmes);
  const double call = now() - t;
  close();
  return call;
}

void write_many_headers(const std::string& path, std::int32_t nheaders) {
  open(path, rt::open_status::replace);
  har_files::ensure_har_file_index(kUnit);
  std::vector<float> v(10, 1.5f);
  rt::errmes_t errmes;
  for (std::int32_t h = 0; h < nheaders; ++h) {
    // Names of four characters: a letter and the number, distinct for up to 260,000 headers.
    char name[8];
    std::snprintf(name, sizeof name, "%c%03d", 'A' + (h / 1000) % 26, h % 1000);
    const std::string full_name = h < 26000 ? std::string(name) : "Z" + std::to_string(h);
    putrv(kUnit, full_name, v, 10, 1, 10, 1, "a small header", errmes);
  }
  close();
}

// Builds the index, as opening the file does; returns the number of headers.
std::int64_t index_file(const std::string& path) {
  open(path, rt::open_status::old);
  read_header_methods::create_har_file_index(kUnit);
  std::vector<m_str::str> headers;
  har_files::get_headers_on_file(kUnit, headers);
  close();
  return static_cast<std::int64_t>(headers.size());
}

}  // namespace har_bench

int main(int argc, char** argv) {
  std::int64_t nvalues = 50'000'000;
  std::int32_t nheaders = 10'000;
  int repeats = 5;
  std::string dir = ".";
  for (int k = 1; k < argc; ++k) {
    std::string a = argv[k];
    auto next = [&]() -> std::string {
      if (k + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++k];
    };
    if (a == "--values") {
      nvalues = std::stoll(next());
    } else if (a == "--headers") {
      nheaders = std::stoi(next());
    } else if (a == "--repeats") {
      repeats = std::stoi(next());
    } else if (a == "--dir") {
      dir = next();
    } else {
      std::fprintf(stderr, "usage: har_benchmark [--values N] [--headers H] [--repeats R] [--dir FOLDER]\n");
      return 2;
    }
  }
  if (nvalues < 1 || nvalues > 2'000'000'000 || nheaders < 1 || repeats < 1) {
    std::fprintf(stderr, "har_benchmark: values 1..2e9, headers and repeats at least 1\n");
    return 2;
  }

  kx_testing::reset_base_state();
  std::ostringstream quiet;
  kx_output::state.terminal = &quiet;
  rt::clocks().sleep_ms = [](std::int64_t) {};

  const auto n = static_cast<std::size_t>(nvalues);
  std::vector<float> full(n), sparse(n, 0.0f), back(n);
  for (std::size_t k = 0; k < n; ++k) full[k] = 0.5f + static_cast<float>(k % 1000);
  for (std::size_t k = 0; k < n; k += 20) sparse[k] = 1.0f + static_cast<float>(k % 977);
  const double bytes = 4.0 * static_cast<double>(n);

  const std::string plain = file_in(dir, "har_bench_plain.bin");
  const std::string har_full = file_in(dir, "har_bench_full.har");
  const std::string har_sparse = file_in(dir, "har_bench_sparse.har");
  const std::string har_many = file_in(dir, "har_bench_many.har");

  best pw, pr, fw, fr, sw, sr, ix, fg, sg;
  std::int64_t indexed = 0;
  bool dropped = true;
  int code = rt::run_main([&] {
    for (int r = 0; r < repeats; ++r) {
      dropped = settle(plain) && dropped;
      double t = now();
      plain_write(plain, full);
      pw.take(now() - t);
      t = now();
      plain_read(plain, back);
      pr.take(now() - t);

      dropped = settle(har_full) && dropped;
      t = now();
      har_bench::write_real_header(har_full, "FULL", full, false);
      sync_file(har_full);
      fw.take(now() - t);
      std::fill(back.begin(), back.end(), -1.0f);
      t = now();
      fg.take(har_bench::read_real_header(har_full, "FULL", back, false));
      fr.take(now() - t);
      if (back != full) {
        std::fprintf(stderr, "full header read back differs\n");
        std::exit(1);
      }

      dropped = settle(har_sparse) && dropped;
      t = now();
      har_bench::write_real_header(har_sparse, "SPRS", sparse, true);
      sync_file(har_sparse);
      sw.take(now() - t);
      std::fill(back.begin(), back.end(), -1.0f);
      t = now();
      sg.take(har_bench::read_real_header(har_sparse, "SPRS", back, true));
      sr.take(now() - t);
      if (back != sparse) {
        std::fprintf(stderr, "sparse header read back differs\n");
        std::exit(1);
      }
    }
    har_bench::write_many_headers(har_many, nheaders);
    for (int r = 0; r < repeats; ++r) {
      const double t = now();
      indexed = har_bench::index_file(har_many);
      ix.take(now() - t);
    }
  });
  const auto file_mb = [](const std::string& p) {
    std::error_code ec;
    return static_cast<double>(std::filesystem::file_size(p, ec)) / 1e6;
  };
  std::string command = argv[0];
  for (int k = 1; k < argc; ++k) command += std::string(" ") + argv[k];
  std::printf("command: %s\n", command.c_str());
  std::printf("Header Array benchmark: %lld 4-byte reals (%.1f MB), best of %d, path: %s\n",
              static_cast<long long>(nvalues), bytes / 1e6, repeats, har_bench::path_name());
  std::printf("(write: open, write, flush, close, fsync, after a sync%s; read: open with its index, read call, close;"
              " read call: the call alone)\n",
              dropped ? " and a drop of the page cache" : "; the page cache could not be dropped here");
  std::printf("%-34s %10s %10s %14s %8s\n", "", "write MB/s", "read MB/s", "read call MB/s", "file MB");
  std::printf("%-34s %10.0f %10.0f %14s %8.1f\n", "plain fwrite/fread", pw.mbps(bytes), pr.mbps(bytes), "",
              file_mb(plain));
  std::printf("%-34s %10.0f %10.0f %14.0f %8.1f\n", "full real header", fw.mbps(bytes), fr.mbps(bytes), fg.mbps(bytes),
              file_mb(har_full));
  std::printf("%-34s %10.0f %10.0f %14.0f %8.1f\n", "sparse real header (5% nonzero)", sw.mbps(bytes),
              sr.mbps(bytes), sg.mbps(bytes), file_mb(har_sparse));
  std::printf("full header time / plain time: write %.2f, read %.2f, read call %.2f\n", fw.seconds / pw.seconds,
              fr.seconds / pr.seconds, fg.seconds / pr.seconds);
  std::printf("index of a file of %d headers (%.1f MB): %lld headers found in %.3f s\n", nheaders, file_mb(har_many),
              static_cast<long long>(indexed), ix.seconds);
  for (const auto& p : {plain, har_full, har_sparse, har_many}) std::filesystem::remove(p);
  if (code != 0) std::fprintf(stderr, "har_benchmark: the run stopped with code %d\n%s", code, quiet.str().c_str());
  return code;
}
