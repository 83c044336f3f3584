// voskuv7_dv_formula_benchmark: makes the synthetic files at 10/10/10,
// 20/20/20 and 30/40/40 (or the sizes given, "R/C/A" each), runs a copy of
// voskuv7-dv on each in a folder of its own and prints the set sizes, the
// coefficient elements, the program's CPU and elapsed lines of the formula
// phase (the best of three runs), how the phase's time grew against the
// elements from one size to the next, and the longest formulas a run under
// "CPU = each-action ;" reports. A benchmark, not a test.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/synth/synth_files.h"
#include "solver/runctl/process_test_support.h"
#include "solver/base/run_control.h"

namespace {

namespace fs = std::filesystem;
namespace sy = voskuv7_dv::synth;

// The elements of every ordinary coefficient at the sizes.
std::int64_t coefficient_elements(const kx_testing::aux_model& m, const sy::sizes& z) {
  const auto n = sy::set_sizes(z);
  std::int64_t total = 0;
  for (const auto& c : m.coefficients) {
    if (c.cspostsim == 'y') continue;
    std::int64_t e = 1;
    for (std::int32_t s : c.sets) e *= n.at(s);
    total += e;
  }
  return total;
}

// The second "[CPU for reads, formulas etc is" line of the log (the first
// is the preliminary pass's) and the elapsed line after it.
struct figures {
  double cpu = -1;
  std::string cpu_line, elapsed_line;
};
figures read_log(const fs::path& log) {
  std::ifstream in(log);
  figures f;
  int seen = 0;
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("[CPU for reads, formulas etc is ");
    if (at != std::string::npos && ++seen == 2) {
      f.cpu_line = line;
      f.cpu = std::stod(line.substr(at + 32));
    } else if (seen == 2 && f.elapsed_line.empty() &&
               line.find("Elapsed time for reads, formulas etc") != std::string::npos) {
      f.elapsed_line = line;
    }
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<sy::sizes> all = {{10, 10, 10}, {20, 20, 20}, {30, 40, 40}};
  if (argc > 1) {
    all.clear();
    for (int k = 1; k < argc; ++k) {
      sy::sizes z;
      if (std::sscanf(argv[k], "%d/%d/%d", &z.regions, &z.commodities, &z.activities) != 3) {
        std::cerr << "usage: voskuv7_dv_formula_benchmark [R/C/A ...]\n";
        return 2;
      }
      all.push_back(z);
    }
  }
  kxrun_defaults("voskuv7_dv_formula_benchmark");
  const sy::harvest h = sy::harvest_formula_phase(voskuv7_dv::routines());
  const auto tables = sy::model_tables(h, voskuv7_dv::routines());
  const fs::path root = fs::temp_directory_path() / ("voskuv7-dv-benchmark-" + std::to_string(::getpid()));
  double last_cpu = 0, last_elements = 0;
  for (const sy::sizes& z : all) {
    const fs::path dir =
        root / (std::to_string(z.regions) + "-" + std::to_string(z.commodities) + "-" + std::to_string(z.activities));
    fs::create_directories(dir);
    sy::write_all(dir.string(), z, 1, h);
    fs::copy_file(KX_VOSKUV7_DV, dir / "voskuv7-dv", fs::copy_options::overwrite_existing);
    const std::int64_t elements = coefficient_elements(tables, z);
    figures best;
    double wall = 0;
    for (int run = 0; run < 3; ++run) {
      const auto t0 = std::chrono::steady_clock::now();
      const int code =
          kx_testing::run_program((dir / "voskuv7-dv").string(), {"-cmf", "voskuv7-dv.cmf", "-los", "run.log"}, dir);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (code != 0) {
        std::cerr << "run at " << dir << " ended with " << code << "\n";
        return 1;
      }
      const figures f = read_log(dir / "run.log");
      if (best.cpu < 0 || f.cpu < best.cpu) best = f;
      if (run == 0 || s < wall) wall = s;
    }
    std::printf("%d regions, %d commodities, %d activities: %lld coefficient elements\n", z.regions, z.commodities,
                z.activities, static_cast<long long>(elements));
    std::printf("  %s\n  %s\n  whole run %.2f s (best of 3)\n", best.cpu_line.c_str(), best.elapsed_line.c_str(), wall);
    if (last_elements > 0 && last_cpu > 0) {
      const double grow_e = static_cast<double>(elements) / last_elements, grow_t = best.cpu / last_cpu;
      std::printf("  elements x%.2f, formula phase x%.2f (%.2f times as much)\n", grow_e, grow_t, grow_t / grow_e);
    }
    // Under "CPU = each-action ;" the program reports its longest formulas.
    {
      std::string cmf = sy::command_file();
      cmf.replace(cmf.find("CPU = yes ;"), 11, "CPU = each-action ;");
      std::ofstream(dir / "each.cmf") << cmf;
      kx_testing::run_program((dir / "voskuv7-dv").string(), {"-cmf", "each.cmf", "-los", "each.log"}, dir);
      std::ifstream in(dir / "each.log");
      bool on = false;
      for (std::string line; std::getline(in, line);) {
        if (line.find("Longest") != std::string::npos) on = true;
        if (on) std::printf("  %s\n", line.c_str());
        if (line.find("End of report of longest") != std::string::npos) on = false;
      }
    }
    last_cpu = best.cpu;
    last_elements = static_cast<double>(elements);
  }
  fs::remove_all(root);
  return 0;
}
