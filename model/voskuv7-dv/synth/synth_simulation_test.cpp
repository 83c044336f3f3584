// Whole simulations of voskuv7-dv on the synthetic tiny files, as CI runs
// them: the generator (a formula-only run for the coefficients' values, an
// Equations-file run for the left-hand side's pattern) writes the files and
// the Command files into a fresh folder, a copy of the program beside them
// runs a simulation, and the results are read back from the Solution file,
// the updated data and the Condensation Information file with the
// Header Array readers, not from the run's own summary.
#include <gmock/gmock.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cmake/test_servant_files.h"
#include "gui/data/har_test_support.h"
#include "gui/data/hardata.h"
#include "gui/data/kxheader.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/synth/synth_test_support.h"
#include "model/voskuv7-dv/synth/synth_files.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/process_test_support.h"
#include "solver/base/run_control.h"

namespace {

namespace fs = std::filesystem;
namespace sy = voskuv7_dv::synth;
using ::testing::HasSubstr;
using ::testing::Not;

std::string slurp(const fs::path& p) { return kx_testing::file_run::file_text(p.string()); }

const voskuv7_dv::synth::harvest& harvested() { return voskuv7_dv::synth::harvested_for_tests(); }

// The values of one real header, first index fastest (empty when absent).
std::vector<double> reals(const fs::path& file, const std::string& header) {
  kxhar::PKXHeader h;
  std::string emes;
  if (!kxhar::ReadHeaderFromHarFile(file.string(), header, h, emes) || !h || h->RealMat.Root.IsEmpty()) return {};
  std::vector<double> v;
  h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const kxhar::TKXDim1<double>& row, const kxhar::TDims&) {
    for (std::int64_t i = 1; i <= h->RealMat.DimLen[7]; ++i) v.push_back(row[i]);
    return true;
  });
  return v;
}

class Voskuv7DvSimulation : public testing::Test {
 protected:
  void SetUp() override {
    kxrun_defaults("voskuv7_dv_simulation_test");
    dir_ = fs::temp_directory_path() / ("voskuv7-dv-simrun-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // The tiny files and Command files of seed 1.
  sy::closure_plan generate(const sy::spoilt_data& spoil = {}) {
    return sy::write_simulation(dir_.string(), {}, 1, harvested(), {}, KX_VOSKUV7_DV, spoil);
  }

  // Runs the program beside the files on `stem`.cmf; the log and the
  // report are read back.
  int run(const std::string& stem) {
    if (!fs::exists(dir_ / "voskuv7-dv")) fs::copy_file(KX_VOSKUV7_DV, dir_ / "voskuv7-dv");
    std::ofstream(dir_ / (stem + ".sti")) << "bat\nrpt\n" << stem << ".rpt\ncmf\n" << stem << ".cmf\n";
    const int code = kx_testing::run_program((dir_ / "voskuv7-dv").string(),
                                             {"-sti", stem + ".sti", "-los", stem + ".log"}, dir_);
    log_ = slurp(dir_ / (stem + ".log"));
    report_ = slurp(dir_ / (stem + ".rpt"));
    return code;
  }
  std::vector<double> results(const std::string& stem) { return reals(dir_ / (stem + ".sl4"), "CUMS"); }

  fs::path dir_;
  std::string log_, report_;
};

// Every file a Gragg 2-4-6 run with one or two servants writes holds the
// bytes of the run without, at 10/10/10 (where a servant that analysed its
// own later passes afresh, rather than starting from the master's first
// step's pivots as the master does, made the Solution file's accuracy
// summary differ). Both runs are in one folder on one Command file
// ("-serv1", "-serv2" on the command line); the time stamps and the
// command line's servants word, which the Solution file records, are
// masked; the log and the report hold times.
TEST_F(Voskuv7DvSimulation, EveryFileOfAGraggRunWithServantsIsTheRunsWithout) {
  sy::write_simulation(dir_.string(), sy::sizes{10, 10, 10}, 1, harvested(), {}, KX_VOSKUV7_DV);
  if (!fs::exists(dir_ / "voskuv7-dv")) fs::copy_file(KX_VOSKUV7_DV, dir_ / "voskuv7-dv");
  std::set<std::string> inputs;
  for (const auto& e : fs::directory_iterator(dir_)) inputs.insert(e.path().filename().string());
  const auto run_taking = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args{"-cmf", "gragg.cmf", "-los", "gragg.log"};
    args.insert(args.end(), extra.begin(), extra.end());
    const int code = kx_testing::run_program((dir_ / "voskuv7-dv").string(), args, dir_);
    EXPECT_EQ(code, 0) << slurp(dir_ / "gragg.log");
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (inputs.count(name) != 0) continue;
      if (e.is_regular_file() && name != "gragg.log" && name != "gragg.rpt" && name != "terminal.out")
        files[name] = slurp(e.path());
      fs::remove_all(e.path());
    }
    return files;
  };
  const auto plain = run_taking({});
  ASSERT_TRUE(plain.count("gragg.sl4"));
  for (const char* servants : {"-serv1", "-serv2"}) {
    SCOPED_TRACE(servants);
    const auto with = run_taking({servants});
    kx_servant_files::expect_same_files(plain, with);
  }
}

// The part of a log before the first backsolve: the first pass's formulas
// and submatrices.
std::string first_pass(const std::string& log) { return log.substr(0, log.find("Beginning the backsolve")); }

// Johansen and Gragg 2-4-6 run to their end: exit 0, Status "ok", every
// result finite and of a sensible size (the 5 per cent shocks move no
// result by more than five times that: with the own variables' constants
// at 1 the largest was 40 per cent), and no assertion fails in the first
// pass (later passes start from updated data that need not keep the
// model's identities).
TEST_F(Voskuv7DvSimulation, JohansenAndGraggEndOkWithoutAssertionWarningsInTheFirstPass) {
  const sy::closure_plan c = generate();
  EXPECT_EQ(c.rows + c.exogenous_count, c.columns);
  for (const char* stem : {"johansen", "gragg"}) {
    ASSERT_EQ(run(stem), 0) << stem << "\n" << log_;
    EXPECT_THAT(report_, HasSubstr("Status = ok")) << stem;
    EXPECT_THAT(log_, HasSubstr("[Starting NGCSM2W submatrices]")) << stem;
    EXPECT_THAT(first_pass(log_), Not(HasSubstr("does not hold"))) << stem;
    const auto r = results(stem);
    ASSERT_GT(static_cast<std::int32_t>(r.size()), c.rows) << stem;  // with the backsolved components
    bool moved = false;
    double largest = 0.0;
    for (double x : r) {
      EXPECT_TRUE(std::isfinite(x)) << stem;
      moved = moved || x != 0.0;
      largest = std::max(largest, std::fabs(x));
    }
    EXPECT_TRUE(moved) << stem << ": the shocks moved nothing";
    EXPECT_LE(largest, 25.0) << stem << ": the largest result";
    // The Solution file's shocks are those the Command file gives, the
    // totals of the whole simulation (Gragg's run writes an Equations file,
    // whose first pass holds only its share of each shock).
    std::vector<double> given;
    const std::string cmf = slurp(dir_ / (std::string(stem) + ".cmf"));
    const std::regex shock_statement(R"(shock\s+\w+\s+\d+\s*=\s*([-0-9.Ee+]+)\s*;)", std::regex::icase);
    for (auto it = std::sregex_iterator(cmf.begin(), cmf.end(), shock_statement); it != std::sregex_iterator(); ++it)
      given.push_back(std::stod((*it)[1].str()));
    ASSERT_FALSE(given.empty()) << stem;
    EXPECT_EQ(reals(dir_ / (std::string(stem) + ".sl4"), "SHOC"), given) << stem;
    // The residual ratio the solves achieved: that of single-precision
    // solutions, not the 0 of a line nothing sets.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log_, m, std::regex(R"(Maximum residual ratio across whole simulation is (\S+))")))
        << stem;
    const double ratio = std::stod(m[1].str());
    EXPECT_GT(ratio, 0.0) << stem;
    EXPECT_LT(ratio, 1e-5) << stem;
  }
}


// The generator weighs the library records' constants on the Equations
// file of the system built with constants of 1 and finds the closure on
// the entries as it sets them, without a second run: they are the entries
// the program writes with the weighed constants, position by position.
TEST_F(Voskuv7DvSimulation, TheWeighedEntriesAreThoseTheProgramWritesWithTheWeighedConstants) {
  generate();
  ASSERT_EQ(run("equations"), 0) << log_;
  const sy::lhs_pattern weighed = sy::read_lhs_pattern((dir_ / "equations.eq4").string());
  sy::condensed_system sys = sy::build_condensed_system(harvested(), voskuv7_dv::routines(), {}, 1);
  sy::aux_files(harvested(), voskuv7_dv::routines(), sys).write((dir_ / "voskuv7-dv").string());
  ASSERT_EQ(run("equations"), 0) << log_;
  sy::lhs_pattern p = sy::read_lhs_pattern((dir_ / "equations.eq4").string());
  EXPECT_GT(sy::weigh_constants(sys, {}, p), 0);
  ASSERT_EQ(p.column_start, weighed.column_start);
  ASSERT_EQ(p.row, weighed.row);
  ASSERT_EQ(p.value.size(), weighed.value.size());
  std::size_t differ = 0;
  for (std::size_t k = 0; k < p.value.size(); ++k) {
    differ += std::fabs(p.value[k] - weighed.value[k]) > 1e-6f * std::fabs(weighed.value[k]);
  }
  EXPECT_EQ(differ, 0u) << "of " << p.value.size();
}

}  // namespace

namespace {

// Every header of a Header Array file with its real values.
std::map<std::string, std::vector<double>> all_reals(const fs::path& file) {
  std::map<std::string, std::vector<double>> out;
  for (const std::string& h : kxhar_test::file_headers(file)) out[h] = reals(file, h);
  return out;
}

// Zero shocks: every result exactly 0 and the updated data equal the base
// data, bit for bit after Johansen and Euler and within 1E-6 relative after
// Gragg's extrapolation.
// The generator's Equations-file run starts with nonzero arrays that hold
// every entry (growing them from the program's own start cost most of
// its time), and not many times more.
TEST_F(Voskuv7DvSimulation, TheEquationsRunStartsWithRoomForEveryEntry) {
  generate();
  const std::string log = slurp(dir_ / "equations.log");
  std::smatch start, total;
  ASSERT_TRUE(std::regex_search(log, start, std::regex(R"(Starting with MMNZ=(\d+),)"))) << log;
  ASSERT_TRUE(std::regex_search(log, total, std::regex(R"(total number of nonzero entries is (\d+))"))) << log;
  const long long room = std::stoll(start[1].str()), entries = std::stoll(total[1].str());
  EXPECT_GE(room, entries);
  EXPECT_LE(room, 3 * entries);
}

TEST_F(Voskuv7DvSimulation, ZeroShocksLeaveResultsZeroAndTheDataAsTheyWere) {
  generate();
  const auto base = all_reals(dir_ / "basedata.har");
  for (const auto& [stem, exact] : {std::pair{"johansen-zero", true}, std::pair{"euler2-zero", true},
                                    std::pair{"gragg-zero", false}}) {
    ASSERT_EQ(run(stem), 0) << stem << "\n" << log_;
    EXPECT_THAT(report_, HasSubstr("Status = ok")) << stem;
    const auto r = results(stem);
    ASSERT_FALSE(r.empty()) << stem;
    for (std::size_t k = 0; k < r.size(); ++k) ASSERT_EQ(r[k], 0.0) << stem << " result " << k;
    const auto updated = all_reals(dir_ / (std::string(stem) + "-upd.har"));
    for (const auto& [header, values] : base) {
      if (values.empty()) continue;  // the sets' names
      const auto u = updated.find(header);
      ASSERT_NE(u, updated.end()) << stem << " " << header;
      ASSERT_EQ(u->second.size(), values.size()) << stem << " " << header;
      for (std::size_t k = 0; k < values.size(); ++k) {
        if (exact) {
          const auto a = static_cast<float>(values[k]), b = static_cast<float>(u->second[k]);
          EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << stem << " " << header << " " << k;
        } else {
          EXPECT_NEAR(u->second[k], values[k], 1e-6 * std::fabs(values[k])) << stem << " " << header << " " << k;
        }
      }
    }
  }
}

// Johansen is linear in the shocks: doubling every shock doubles every
// result.
TEST_F(Voskuv7DvSimulation, JohansenDoublesEveryResultWhenEveryShockDoubles) {
  generate();
  ASSERT_EQ(run("johansen"), 0) << log_;
  const auto once = results("johansen");
  ASSERT_EQ(run("johansen-double"), 0) << log_;
  const auto twice = results("johansen-double");
  ASSERT_EQ(once.size(), twice.size());
  double largest = 0.0;
  for (double x : once) largest = std::max(largest, std::fabs(x));
  ASSERT_GT(largest, 0.0);
  for (std::size_t k = 0; k < once.size(); ++k) {
    EXPECT_NEAR(twice[k], 2.0 * once[k], 1e-6 * std::max(std::fabs(2.0 * once[k]), 1e-6 * largest)) << k;
  }
}

}  // namespace

namespace {

struct cdi_match {
  std::map<std::string, std::string> variable_of;  // equation -> variable, direct and loose
  std::set<std::string> unmatched;                 // equations
};

// The matching section of a Condensation Information file.
cdi_match read_cdi_matching(const std::string& text) {
  cdi_match m;
  std::istringstream in(text);
  std::string line, section, variable;
  while (std::getline(in, line)) {
    if (line.find("Direct or 1-to-1") != std::string::npos) section = "direct";
    if (line.find("Loosely Matching") != std::string::npos) section = "loose";
    if (line.find("Unmatched Equations") != std::string::npos) section = "unmatched";
    if (line.find("Unmatched Variables") != std::string::npos) section = "";
    std::istringstream w(line);
    std::vector<std::string> f;
    for (std::string x; w >> x;) f.push_back(x);
    if (f.empty() || f[0].starts_with("-") || f[0] == "Linear" || f[0] == "Equation" || f[0] == "Found") continue;
    if (section == "direct" && f.size() >= 4 && f[2].starts_with("E_")) m.variable_of[f[2]] = f[0];
    if (section == "loose" && f.size() == 4 && f[2].starts_with("E_")) variable = f[0], m.variable_of[f[2]] = f[0];
    if (section == "loose" && f.size() == 2 && f[0].starts_with("E_")) m.variable_of[f[0]] = variable;
    if (section == "unmatched" && f.size() == 2 && f[0].starts_with("E_")) m.unmatched.insert(f[0]);
  }
  return m;
}

// The program's own matching by names in the Condensation Information file
// agrees with the generator's pairs: a pair the generator makes by the name
// convention is the file's, and every equation the file matches by name has
// all its rows paired with that variable by the generator or is listed with
// the variables it departs to ("*"); the file's unmatched equations are
// those the generator pairs against the convention only.
TEST_F(Voskuv7DvSimulation, TheCondensationInformationMatchingAgreesWithTheGeneratorsPairs) {
  const sy::closure_plan c = generate();
  ASSERT_EQ(run("johansen"), 0) << log_;
  const cdi_match m = read_cdi_matching(slurp(dir_ / "johansen.cdi"));
  ASSERT_FALSE(m.variable_of.empty());
  std::map<std::string, std::int32_t> by_name, departing;
  std::ifstream pairs(dir_ / "closure-pairs.txt");
  std::set<std::string> equations;
  for (std::string line; std::getline(pairs, line);) {
    if (line.starts_with("!")) continue;
    std::istringstream w(line);
    std::string eq, var, star;
    std::int32_t n = 0;
    w >> eq >> var >> n >> star;
    equations.insert(eq);
    if (star == "*") {
      departing[eq] += n;
      continue;
    }
    by_name[eq] += n;
    ASSERT_TRUE(m.variable_of.count(eq)) << eq << " " << var;
    EXPECT_EQ(m.variable_of.at(eq), var) << eq;
  }
  EXPECT_EQ(equations.size(), 168u);
  for (const auto& [eq, var] : m.variable_of) {
    EXPECT_TRUE(by_name.count(eq) || departing.count(eq)) << eq << " " << var;
  }
  for (const std::string& eq : m.unmatched) {
    EXPECT_EQ(by_name.count(eq), 0u) << eq;
    EXPECT_GT(departing.count(eq), 0u) << eq;
  }
  // The generator's list of pairs covers every row once.
  std::int32_t rows = 0;
  for (const auto& p : c.pairs) rows += p.components;
  EXPECT_EQ(rows, c.rows);
}

// Every equation whose own variable is a library record's diagonal pairs
// all its rows with that variable: a row that departs pairs on one of its
// made-up entries, far below the diagonal, and its column then carries the
// own variable's change times that ratio (E_rorg's diagonal on rorg, which
// the model's E_globalcgds takes under the investment switch 0, gave one
// peb 102 per cent at 20/20/20). And every equation with a library call
// has an own variable but the loose E_x1, E_x2 (a number cut from x): one
// without (E_qowu, taken for E_qo and a suffix) paired its rows on the
// model's entries that were largest at the base data, which turned as the
// data moved (at 40/50/50 the system came near singular along the path).
TEST_F(Voskuv7DvSimulation, EveryOwnVariableOnALibraryDiagonalIsItsEquationsPair) {
  const sy::condensed_system sys = sy::build_condensed_system(harvested(), voskuv7_dv::routines(), {}, 1);
  const sy::closure_plan c = generate();
  std::map<std::string, std::map<std::string, std::int32_t>> paired;
  for (const auto& p : c.pairs) paired[p.equation][p.variable] += p.components;
  std::int32_t diagonals = 0;
  for (std::size_t k = 0; k < sys.equations.size(); ++k) {
    const auto& e = sys.equations[k];
    bool by_library = false;
    bool library_call = false;
    for (const auto& sm : sys.sections[k]) {
      by_library = by_library || (sm.routine.empty() && sm.vcno == e.own);
      library_call = library_call || sm.routine.empty();
    }
    EXPECT_TRUE(e.own != 0 || !library_call || std::isdigit(static_cast<unsigned char>(e.name.back())) != 0)
        << e.name << " has no own variable";
    if (e.own == 0 || !by_library) continue;
    ++diagonals;
    const auto& with = paired[e.name];
    EXPECT_TRUE(with.size() == 1 && with.count(sys.names.at(e.own)) == 1)
        << e.name << " departs from " << sys.names.at(e.own);
  }
  EXPECT_GT(diagonals, 10);
}

// Bad library records stop the run with the stop of the routine that reads
// them: a kind other than "cf" and "rc", a variable number past the model's,
// one record too few at the end of the submatrix section.
TEST_F(Voskuv7DvSimulation, BadLibraryRecordsStopTheRun) {
  generate();
  const sy::condensed_system good = sy::build_condensed_system(harvested(), voskuv7_dv::routines(), {}, 1);
  struct bad {
    std::string what;
    std::function<void(kx_testing::aux_fixture&)> spoil;
    int code;
    std::vector<std::string> lines;
  };
  const auto respoil = [&](std::function<void(sy::condensed_system&)> f) {
    return [&good, f](kx_testing::aux_fixture& fx) {
      sy::condensed_system s = good;
      f(s);
      fx.beqs_records.clear();
      for (const auto& r : s.records) {
        for (auto& b : kx_testing::submatrix_records(r)) fx.beqs_records.push_back(std::move(b));
      }
    };
  };
  const std::vector<bad> cases = {
      {"kind", respoil([](sy::condensed_system& s) { s.records[3].type = "xx"; }), 4,
       {"(ERROR RETURN FROM ROUTINE:NGCSM2W)", "(E-Unexpected STTYPE: xx)"}},
      {"variable", respoil([](sy::condensed_system& s) { s.records[5].vnum = 9999; }), 1,
       {"voskuv7-dv.axs is damaged", "the variable number 9999 in the submatrix record"}},
      // The file ends one record before the last library submatrix's end.
      {"one record too few", [](kx_testing::aux_fixture&) {}, 1,
       {"STOP since end of file reached during", "[Unit is AXSUN ]", "voskuv7-dv.axs", "ROUTINE:NGCSM2)"}},
  };
  for (const bad& b : cases) {
    auto fx = sy::aux_files(harvested(), voskuv7_dv::routines(), good);
    b.spoil(fx);
    fx.write_axs((dir_ / "voskuv7-dv.axs").string());
    if (b.what == "one record too few") {
      // The section names "BBSL" and "BUPD" (12 framed bytes each) and the
      // last record go.
      const auto size = fs::file_size(dir_ / "voskuv7-dv.axs");
      fs::resize_file(dir_ / "voskuv7-dv.axs", size - 24 - (fx.beqs_records.back().size() + 8));
    }
    EXPECT_EQ(run("johansen"), b.code) << b.what << "\n" << log_;
    EXPECT_THAT(report_, HasSubstr("Status = error")) << b.what;
    for (const std::string& l : b.lines) EXPECT_THAT(log_, HasSubstr(l)) << b.what;
  }
}


// Under an address-space limit (ulimit -v) the run ends, promptly, on every
// thread setting: with exit 0 when it fits, else with exit 1 and the memory
// shortage in its log. The BLAS's workers and its buffers used to try for
// ever to map their 128 MiB each: at 700 MB with 8 threads the run hung at
// its start (where the machine has 8 processors), and at 150 MB too. Each
// run is killed after a minute and fails the test.
TEST_F(Voskuv7DvSimulation, UnderAnAddressSpaceLimitTheRunEndsWithItsReport) {
  generate();
  // The generator's own run left the program beside the files; writing over
  // it while that run's image may still be mapped fails ("Text file busy").
  if (!fs::exists(dir_ / "voskuv7-dv")) fs::copy_file(KX_VOSKUV7_DV, dir_ / "voskuv7-dv");
  std::ofstream(dir_ / "gragg.sti") << "bat\nrpt\ngragg.rpt\ncmf\ngragg.cmf\n";
  struct Case {
    const char* threads;
    rlim_t limit_mb;
    bool fits;
  };
  for (const Case& c : {Case{"8", 700, true}, Case{"1", 700, true}, Case{"8", 150, false}, Case{"1", 150, false}}) {
    SCOPED_TRACE(std::string(c.threads) + " threads, " + std::to_string(c.limit_mb) + " MB");
    fs::remove(dir_ / "gragg.rpt");
    fs::remove(dir_ / "gragg.log");
    // The child's environment and arguments are made before the fork: it
    // only sets its limit, its folder and its files, and starts the program.
    std::vector<std::string> env_text{std::string("OMP_NUM_THREADS=") + c.threads};
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "OMP_NUM_THREADS=", 16) != 0 && std::strncmp(*e, "OPENBLAS_NUM_THREADS=", 21) != 0)
        env_text.emplace_back(*e);
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::string program = (dir_ / "voskuv7-dv").string(), sti = "gragg.sti", log = "gragg.log";
    std::string a1 = "-sti", a2 = "-los";
    char* argv[] = {program.data(), a1.data(), sti.data(), a2.data(), log.data(), nullptr};
    const std::string folder = dir_.string(), terminal = (dir_ / "terminal.out").string();
    const rlimit limit{c.limit_mb << 20, c.limit_mb << 20};
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int in = ::open("/dev/null", O_RDONLY), out = ::open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 ||
          ::chdir(folder.c_str()) != 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
        ::_exit(126);
      ::execve(argv[0], argv, env.data());
      ::_exit(127);
    }
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "the run did not end within a minute";
      continue;
    }
    const std::string run_log = slurp(dir_ / "gragg.log");
    ASSERT_TRUE(WIFEXITED(status)) << run_log;
    if (c.fits) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << run_log;
      EXPECT_THAT(slurp(dir_ / "gragg.rpt"), HasSubstr("Status = ok"));
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 1) << run_log;
      EXPECT_THAT(run_log, ::testing::AnyOf(HasSubstr("(E-Allocation would exceed memory limit)"),
                                            HasSubstr("(E-Insufficient memory")));
    }
  }
}

}  // namespace
