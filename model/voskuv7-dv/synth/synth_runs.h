// Runs of voskuv7-dv on the synthetic files, for the tests and the
// benchmarks: a copy of the program beside the files runs one Command file
// as the orchestrator runs a solver (stored input, the log and report named
// after the Command file), and what it wrote is read back independently of
// the solver, through the orchestrator's Header Array reader.
//
//   const auto r = runs::run(dir, "gragg.cmf");       // dir holds voskuv7-dv
//   const auto f = runs::files_of(dir, "gragg.cmf");  // its file names
//   const auto x = runs::results(dir / f.solution);   // CUMS of the Solution file
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/data/kxheader.h"
#include "solver/runctl/process_test_support.h"

namespace voskuv7_dv::synth::runs {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

inline std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct run_result {
  int exit_code = -1;
  std::string status, error;  // the report file's "Status = " and "Error = "
  std::string log;
  double wall = 0;
  double peak_mb = 0;  // the run's peak resident memory (its own children's included)
  double cpu = 0;      // the run's CPU seconds, user and system (its own children's included)
};

// The high-water mark of the resident memory of process `pid` and of every
// process below it, in kB (the largest of them; 0 for a process gone).
// The kernel keeps the mark per address space from the program's start, so
// it is the program's own: the rusage a parent gets from wait4 starts from
// the parent's own size at the fork, which made a benchmark holding a
// simulation's results report twice a run's memory.
inline long resident_high_water_kb(pid_t pid) {
  long most = 0;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) most = std::atol(line.c_str() + 6);
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (long child = 0; children >> child;) most = std::max(most, resident_high_water_kb(static_cast<pid_t>(child)));
  return most;
}

// Runs `program` in `dir` as kx_testing::run_program does; its exit code
// (-1 when it did not end by itself) and its peak resident memory (that of
// its largest process, its own children's included), read every 10 ms
// while it runs; with `cpu`, the CPU seconds it used (user and system, its
// children's that it waited for included).
inline int run_measured(const std::string& program, const std::vector<std::string>& args, const fs::path& dir,
                        double& peak_mb, double* cpu = nullptr) {
  peak_mb = 0;
  if (cpu != nullptr) *cpu = 0;
  const pid_t pid = kx_testing::start_program(program, args, dir);
  if (pid < 0) return -1;
  int status = 0;
  long peak_kb = 0;
  for (;;) {
    peak_kb = std::max(peak_kb, resident_high_water_kb(pid));
    struct rusage usage {};
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      if (cpu != nullptr) {
        *cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
      }
      break;
    }
    if (done < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  peak_mb = static_cast<double>(peak_kb) / 1024.0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string stem_of(const std::string& cmf) { return fs::path(cmf).stem().string(); }

// Runs the program `dir`/`program` (the copy beside the files) on the
// Command file `cmf` of `dir`.
inline run_result run(const fs::path& dir, const std::string& cmf, const std::string& program = "voskuv7-dv") {
  const std::string stem = stem_of(cmf);
  std::ofstream(dir / (stem + ".sti")) << "bat\nrpt\n" << stem << ".rpt\ncmf\n" << cmf << "\n";
  run_result r;
  const auto t0 = std::chrono::steady_clock::now();
  r.exit_code = run_measured((dir / program).string(), {"-sti", stem + ".sti", "-los", stem + ".log"}, dir,
                             r.peak_mb, &r.cpu);
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.log = slurp(dir / (stem + ".log"));
  const std::string report = slurp(dir / (stem + ".rpt"));
  std::smatch m;
  if (std::regex_search(report, m, std::regex("Status = (\\w+)"))) r.status = m[1].str();
  if (std::regex_search(report, m, std::regex("Error = ([^\\n]*)"))) r.error = m[1].str();
  return r;
}

// The statements of a Command file, comments ("!" to the next "!" or the
// end of the line) left out, blanks at both ends trimmed.
inline std::vector<std::string> statements(const std::string& text) {
  std::string clean;
  bool comment = false;
  for (char c : text) {
    if (c == '\n') {
      comment = false;
      clean += ' ';
    } else if (c == '!') {
      comment = !comment;
    } else if (!comment) {
      clean += c;
    }
  }
  std::vector<std::string> out;
  std::istringstream in(clean);
  for (std::string s; std::getline(in, s, ';');) {
    s.erase(0, s.find_first_not_of(" \t\r"));
    s.erase(s.find_last_not_of(" \t\r") + 1);
    if (!s.empty()) out.push_back(s);
  }
  return out;
}

// Whether a statement of the Command file matches `pattern` (lower case).
inline bool has_statement(const fs::path& cmf, const std::string& pattern) {
  const std::regex re(pattern);
  for (const std::string& s : statements(slurp(cmf))) {
    if (std::regex_match(lower(s), re)) return true;
  }
  return false;
}

// The files a Command file names: "file L = N", "updated file L = N" by
// logical name (lower case), the Solution file ("solution file = N", else
// the Command file's stem), the Equations file and the Environment file it
// saves, with <cmf> replaced by the stem and the suffix added where the
// name has none.
struct cmf_files {
  std::map<std::string, std::string> data, updated;
  std::string solution;
  // The Equations file ("equations file = N", ".eq4") and the Environment
  // file saved ("save environment file N", ".en4"); empty when not asked.
  std::string equations, environment;
};
inline cmf_files files_of(const fs::path& dir, const std::string& cmf) {
  cmf_files f;
  const std::string stem = stem_of(cmf);
  f.solution = stem + ".sl4";
  static const std::regex file(R"(^(updated\s+)?file\s+(\w+)\s*=\s*(\S+)$)", std::regex::icase);
  static const std::regex solution(R"(^solution\s+file\s*=\s*(\S+)$)", std::regex::icase);
  static const std::regex equations(R"(^equations\s+file\s*=\s*(\S+)$)", std::regex::icase);
  static const std::regex environment(R"(^save\s+environment\s+file\s+(\S+)$)", std::regex::icase);
  const auto with_suffix = [](const std::string& n, const char* suffix) {
    return fs::path(n).has_extension() ? n : n + suffix;
  };
  const auto name = [&](std::string n) {
    for (auto at = n.find("<cmf>"); at != std::string::npos; at = n.find("<cmf>")) n.replace(at, 5, stem);
    return n;
  };
  for (const std::string& s : statements(slurp(dir / cmf))) {
    std::smatch m;
    if (std::regex_match(s, m, file)) {
      (m[1].matched ? f.updated : f.data)[lower(m[2].str())] = name(m[3].str());
    } else if (std::regex_match(s, m, solution)) {
      f.solution = with_suffix(name(m[1].str()), ".sl4");
    } else if (std::regex_match(s, m, equations)) {
      f.equations = with_suffix(name(m[1].str()), ".eq4");
    } else if (std::regex_match(s, m, environment)) {
      f.environment = with_suffix(name(m[1].str()), ".en4");
    }
  }
  return f;
}

inline std::unique_ptr<kxhar::THarData> read_har(const fs::path& p, std::string& emes) {
  std::unique_ptr<kxhar::THarData> hd;
  bool bad = false;
  if (!kxhar::ReadHarFile(p.string(), hd, false, kxhar::hfbhError, bad, emes)) hd.reset();
  return hd;
}

inline std::vector<double> reals_of(const kxhar::TKXHeader& h) {
  std::vector<double> v;
  h.RealMat.ForEachRow(h.RealMat.DimLen, [&](const kxhar::TKXDim1<double>& row, const kxhar::TDims&) {
    for (std::int64_t i = 1; i <= h.RealMat.DimLen[7]; ++i) v.push_back(row[i]);
    return true;
  });
  return v;
}

// The cumulative results of a Solution file (header CUMS), empty with the
// reason in `emes` when they cannot be read.
inline std::vector<double> results(const fs::path& sl4, std::string& emes) {
  kxhar::PKXHeader h;
  if (!kxhar::ReadHeaderFromHarFile(sl4.string(), "CUMS", h, emes) || !h) return {};
  return reals_of(*h);
}
inline std::vector<double> results(const fs::path& sl4) {
  std::string emes;
  return results(sl4, emes);
}

// Empty when every real header of the base data has its equal in the
// updated data: exactly (`rel` 0) or to `rel` of the larger value; else
// the first difference.
inline std::string data_difference(const fs::path& base, const fs::path& updated, double rel) {
  std::string emes;
  const auto b = read_har(base, emes);
  if (!b) return base.string() + ": " + emes;
  const auto u = read_har(updated, emes);
  if (!u) return updated.string() + ": " + emes;
  int compared = 0;
  for (std::int32_t k = 1; k <= b->HeadCount(); ++k) {
    const kxhar::TKXHeader* hb = b->GetHeadItem(k);
    if (hb == nullptr || !hb->IsRealHeader()) continue;
    kxhar::TKXHeader* hu = nullptr;
    std::int32_t no = 0;
    if (!u->SeekHeader(hb->Header, hu, no, emes) || hu == nullptr) return "no header " + hb->Header + " updated";
    const auto vb = reals_of(*hb), vu = reals_of(*hu);
    if (vb.size() != vu.size()) return "header " + hb->Header + " of another size";
    for (std::size_t i = 0; i < vb.size(); ++i) {
      const bool same = rel == 0 ? vb[i] == vu[i]
                                 : std::fabs(vb[i] - vu[i]) <= rel * std::max(std::fabs(vb[i]), std::fabs(vu[i]));
      if (!same) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "header %s element %zu: %.9g updated to %.9g", hb->Header.c_str(), i + 1,
                      vb[i], vu[i]);
        return buf;
      }
    }
    ++compared;
  }
  return compared == 0 ? "no real header compared" : "";
}


// How a simulation on the synthetic files behaves, measured from runs of
// the generator's Command files in `dir` (each read back from its Solution
// file and log):
//   - the Euclidean distances of Euler 2, 4 and 8 to Gragg 2-4-6 over the
//     components whose Gragg result exceeds 0.01, and their ratios per
//     doubling of the steps (2 at first order);
//   - the subintervals Gragg begins with two asked under automatic accuracy
//     ("gragg-sub2.cmf") and how far its results lie from one Gragg run:
//     the largest |difference| / max(|Gragg's|, 1 % of Gragg's largest);
//   - Gragg's largest result in size and the largest shock of its Command
//     file ("shock V N = X");
//   - how far Gragg 2-4-6 lies from Gragg 4-6-8 ("gragg468.cmf"), each
//     component against the larger of its 4-6-8 result and 1 % of 4-6-8's
//     largest: near a singular system the two extrapolations part;
//   - by what factor the Johansen tangent at the path's end
//     ("johansen-end.cmf", from the data Gragg 2-4-6 updated) differs from
//     the first ("johansen.cmf"): the largest of x/y and y/x over the
//     components y of the first of at least a tenth of its largest, and x
//     of the end (infinite where the sign turned). A system that
//     degenerates along the path shows it there (components of afcom whose
//     tangent turned sign), while the curvature of 5 per cent shocks moves
//     such a component by some per cent.
// `failure` names the first run that did not end with exit 0 and Status
// "ok" or whose results could not be read (the figures after it are then
// not set).
struct behaviour {
  std::vector<double> euler_distance, euler_ratio;
  int subintervals = 0;
  double subinterval_difference = 0;
  double largest_result = 0, largest_shock = 0;
  double gragg_difference = 0;   // Gragg 2-4-6 against 4-6-8
  double tangent_factor = 0;     // the Johansen tangent at the end against the first
  std::string failure;
};

// The bounds the tests and the benchmark hold these to: Gragg 2-4-6 within
// 1 % of 4-6-8; the tangent at the end within a factor 1.5 of the first
// (1.01 to 1.11 measured where the system stays regular, 2.07 and infinite
// where it degenerated along the path).
inline constexpr double kGraggAgreement = 0.01;
inline constexpr double kTangentFactor = 1.5;

// The largest |y_i|.
inline double largest_size(const std::vector<double>& y) {
  double largest = 0;
  for (double v : y) largest = std::max(largest, std::fabs(v));
  return largest;
}

// The largest factor between the components y_i of `y` of at least a
// tenth of its largest |y_i| and the x_i of `x`: max(x_i / y_i, y_i / x_i),
// infinite where x_i is 0 or of the other sign; 1 where none differs, -1
// when the two differ in length or y is all 0.
inline double largest_factor(const std::vector<double>& x, const std::vector<double>& y) {
  const double largest = largest_size(y);
  if (x.size() != y.size() || largest == 0) return -1;
  double most = 1;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(y[i]) < 0.1 * largest) continue;
    const double r = x[i] / y[i];
    most = std::max(most, r > 0 ? std::max(r, 1 / r) : std::numeric_limits<double>::infinity());
  }
  return most;
}

// The largest |x_i - y_i| / max(|y_i|, 1 % of y's largest |y_i|); -1 when
// the two differ in length or y is all 0.
inline double scaled_difference(const std::vector<double>& x, const std::vector<double>& y) {
  const double largest = largest_size(y);
  if (x.size() != y.size() || largest == 0) return -1;
  double most = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    most = std::max(most, std::fabs(x[i] - y[i]) / std::max(std::fabs(y[i]), 0.01 * largest));
  }
  return most;
}

inline behaviour measure_behaviour(const fs::path& dir) {
  behaviour b;
  const auto solved = [&](const std::string& cmf, std::vector<double>& x) {
    const run_result r = run(dir, cmf);
    std::string emes;
    if (r.exit_code == 0 && r.status == "ok") x = results(dir / files_of(dir, cmf).solution, emes);
    if (x.empty() && b.failure.empty()) {
      b.failure = cmf + ": exit " + std::to_string(r.exit_code) + ", Status " + r.status + " " + emes;
    }
    return !x.empty();
  };
  std::vector<double> gragg;
  if (!solved("gragg.cmf", gragg)) return b;
  b.largest_result = largest_size(gragg);
  static const std::regex shock(R"(^shock\s+\S+\s+\S+\s*=\s*(\S+)$)", std::regex::icase);
  for (const std::string& st : statements(slurp(dir / "gragg.cmf"))) {
    std::smatch m;
    if (std::regex_match(st, m, shock)) b.largest_shock = std::max(b.largest_shock, std::fabs(std::stod(m[1].str())));
  }
  for (const char* cmf : {"euler2.cmf", "euler4.cmf", "euler8.cmf"}) {
    std::vector<double> x;
    if (!solved(cmf, x)) return b;
    if (x.size() != gragg.size()) {
      b.failure = std::string(cmf) + ": results of another length than Gragg's";
      return b;
    }
    double d = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (std::fabs(gragg[i]) > 0.01) d += (x[i] - gragg[i]) * (x[i] - gragg[i]);
    }
    b.euler_distance.push_back(std::sqrt(d));
  }
  for (std::size_t k = 0; k + 1 < b.euler_distance.size(); ++k) {
    b.euler_ratio.push_back(b.euler_distance[k + 1] > 0 ? b.euler_distance[k] / b.euler_distance[k + 1] : 0.0);
  }
  std::vector<double> sub;
  if (!solved("gragg-sub2.cmf", sub)) return b;
  if (sub.size() != gragg.size()) {
    b.failure = "gragg-sub2.cmf: results of another length than Gragg's";
    return b;
  }
  b.subinterval_difference = std::max(0.0, scaled_difference(sub, gragg));
  static const std::regex begun(R"(\+\+\+>  Beginning subinterval number (\d+)\.)");
  for (const std::string& line : lines_of(slurp(dir / "gragg-sub2.log"))) {
    std::smatch m;
    if (std::regex_search(line, m, begun)) b.subintervals = std::max(b.subintervals, std::stoi(m[1].str()));
  }
  // Each pair compared where both ran (the tangent at the end reads the
  // data gragg.cmf updated).
  const auto compared = [&](const char* cmf, const char* against, double out) {
    if (out < 0) b.failure = std::string(cmf) + ": results of another length than " + against + "'s, or all 0";
    return out >= 0;
  };
  std::vector<double> gragg468, first, end;
  if (!solved("gragg468.cmf", gragg468)) return b;
  b.gragg_difference = scaled_difference(gragg, gragg468);
  if (!compared("gragg.cmf", "gragg468.cmf", b.gragg_difference)) return b;
  if (!solved("johansen.cmf", first) || !solved("johansen-end.cmf", end)) return b;
  b.tangent_factor = largest_factor(end, first);
  compared("johansen-end.cmf", "johansen.cmf", b.tangent_factor);
  return b;
}

}  // namespace voskuv7_dv::synth::runs
