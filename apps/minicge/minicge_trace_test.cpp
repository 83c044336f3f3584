// The main program's state machine, step by step, on the example model:
// each run goes in a child process of its own (the run state lives in
// module state), which hands back the steps it took.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "model/minicge/minicge_description.h"
#include "model/program/main/main_program.h"
#include "solver/base/process_exit.h"
#include "solver/base/program_args.h"
#include "solver/base/unit_io.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;

// The program's folder: the auxiliary files and the example's files are
// beside the test program.
fs::path program_dir() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

struct traced_run {
  int code = -1;
  std::vector<std::string> steps;
  std::string log;
};

// Runs the example with `cmf` as its Command file in a fresh folder and
// returns the exit code and the steps, in order.
// `before` runs in the child process just before the program; the files
// named in `bring` are copied into the run's folder first.
traced_run run_traced(const std::string& name, const std::string& cmf, const std::vector<std::string>& options = {},
                      const std::function<void()>& before = {}, const std::vector<fs::path>& bring = {}) {
  const fs::path dir = fs::temp_directory_path() / ("minicge-trace-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(program_dir() / "basedata.har", dir / "basedata.har");
  fs::copy_file(program_dir() / "params.har", dir / "params.har");
  for (const fs::path& f : bring) fs::copy_file(f, dir / f.filename(), fs::copy_options::overwrite_existing);
  std::ofstream(dir / "minicge.cmf") << cmf;
  std::ofstream(dir / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    int code = 99;
    if (::chdir(dir.c_str()) == 0) {
      std::vector<std::string> words{(program_dir() / "minicge").string(), "-sti", "minicge.sti", "-los", "%sti"};
      if (!options.empty()) {
        words = {words[0], "-cmf", "minicge.cmf", "-los", "minicge.log"};
        words.insert(words.end(), options.begin(), options.end());
      }
      std::vector<char*> argv;
      for (auto& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      rt::set_program_args(static_cast<int>(words.size()), argv.data());
      if (before) before();
      model_program::main_program program(minicge::description());
      code = rt::run_main([&] { program.run(); });
      rt::close_all_units();
      std::string text;
      for (auto s : program.trace()) text.append(model_program::step_name(s)).append("\n");
      for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(out[1], text.data() + at, text.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
    }
    ::close(out[1]);
    std::_Exit(code);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  traced_run r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) r.steps.push_back(line);
  std::ifstream log(dir / "minicge.log");
  r.log.assign((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  return r;
}

std::string example_with(const std::string& method_lines) {
  std::ifstream in(program_dir() / "minicge.cmf");
  std::string cmf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* line : {"method = gragg ;\n", "steps = 2 4 6 ;\n", "subintervals = 2 ;\n",
                           "automatic accuracy = yes ;\n"}) {
    const auto at = cmf.find(line);
    if (at != std::string::npos) cmf.erase(at, std::string(line).size());
  }
  return method_lines + cmf;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

// The steps of one ordinary pass of a multi-step solution, from its head to
// its end.
const std::vector<std::string> kPass = {"pass_head_reset", "pass_head",   "pass_prologue",    "pass_newton",
                                        "formula_phase",   "extra_replay", "result_writes",   "after_result_writes",
                                        "submatrix_phase", "solve_point",  "servant_handover", "servant_rest",
                                        "backsolve",       "update",       "after_update",     "pass_decision",
                                        "pass_end"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Euler in two steps, one subinterval: the preliminary pass ends in the
// memory set-up, each pass runs the whole body, the pass after the lone
// solution takes its results without solving and leaves the multi-step
// solution at once (no end-of-solution reports), and the post-simulation job
// runs its three passes (all reads and formulas; sets; the actions) before
// the summaries and the end.
TEST(MinicgeTrace, EulerTwoStepsWalksEveryStretchInOrder) {
  const traced_run r = run_traced("euler", example_with("method = euler ;\nsteps = 2 ;\n"));
  ASSERT_EQ(r.code, 0) << joined(r.steps) << r.log;
  const std::vector<std::string> want =
      std::vector<std::string>{"start_up", "command_file", "run_setup", "subinterval_head", "attempt_head",
                               "solution_head", "pass_head_reset", "pass_head", "pass_prologue", "pass_newton",
                               "formula_phase", "extra_replay", "result_writes", "after_result_writes",
                               "memory_setup", "pass_end"} +
      kPass + kPass +
      std::vector<std::string>{"end_of_solution", "solution_head", "pass_head_reset", "pass_head", "pass_prologue",
                               "pass_newton", "solve_point", "servant_rest", "backsolve", "update", "solution_head",
                               "end_of_subinterval", "end_of_simulation", "postsim_decision",
                               // The post-simulation job.
                               "subinterval_head", "attempt_head", "solution_head", "pass_head_reset", "pass_head",
                               "pass_prologue", "pass_newton", "formula_phase", "extra_replay", "result_writes",
                               "pass_end", "pass_head_reset", "pass_head", "pass_prologue", "pass_newton",
                               "formula_phase", "extra_replay", "result_writes", "memory_setup", "pass_end",
                               "pass_head_reset", "pass_head", "pass_prologue", "pass_newton", "formula_phase",
                               "extra_replay", "result_writes", "postsim_decision", "summaries", "end_of_run"};
  EXPECT_EQ(joined(r.steps), joined(want));
}

// A subinterval that automatic accuracy must redo (forced from the command
// line after the update of the last pass of solution 3): the update chain
// hands over to the pass decision, which ends the attempt, and the attempt
// head starts the same subinterval again; the redone attempt repeats no
// preliminary pass.
TEST(MinicgeTrace, ARedoneSubintervalReentersAtTheAttemptHead) {
  const traced_run r = run_traced("redo", example_with("method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n"),
                                  {"-csiflud=1,3"});
  ASSERT_EQ(r.code, 0) << joined(r.steps) << r.log;
  const std::string got = joined(r.steps);
  // The redone attempt's first pass reuses the first step: from its
  // prologue straight to the solve point, without formulas or submatrices.
  const std::string redo = joined({"update", "after_update", "pass_decision", "end_of_subinterval", "attempt_head",
                                   "solution_head", "pass_head_reset", "pass_head", "pass_prologue",
                                   "pass_newton", "solve_point"});
  const auto at = got.find(redo);
  ASSERT_NE(at, std::string::npos) << got;
  EXPECT_EQ(got.find(redo, at + 1), std::string::npos) << got;
  // One preliminary pass (the only memory set-up before the post-simulation
  // job), and one attempt more than there are subintervals.
  const std::string before_postsim = got.substr(0, got.find("postsim_decision"));
  const auto count = [&](const std::string& step) {
    std::size_t n = 0;
    for (std::size_t p = 0; (p = before_postsim.find(step + "\n", p)) != std::string::npos; ++p) ++n;
    return n;
  };
  const std::size_t attempts = count("attempt_head"), subintervals = count("subinterval_head"),
                    setups = count("memory_setup");
  EXPECT_EQ(attempts, subintervals + 1) << got;
  EXPECT_EQ(setups, 1u) << got;
}

// The first allocation of the nonzero arrays fails (the Command file asks
// for a starting size no other array has): the run stops there with the
// allocation error (status 5014) and never enters the submatrix phase on
// missing arrays.
TEST(MinicgeTrace, AFailedFirstAllocationOfTheNonzeroArraysStopsTheRun) {
  constexpr std::int64_t kStart = 1234567;
  const traced_run r = run_traced(
      "nonzeros", example_with("method = euler ;\nsteps = 2 ;\nstart with MMNZ = 1234567 ;\n"), {}, [] {
        alloc_protocol::state.refuse = [](std::int64_t bytes) {
          return bytes == kStart * static_cast<std::int64_t>(sizeof(std::int32_t));
        };
      });
  EXPECT_EQ(r.code, 1) << r.log;
  const std::string got = joined(r.steps);
  EXPECT_EQ(got.find("submatrix_phase"), std::string::npos) << got;
  // The preliminary pass's memory set-up, then the first simulation pass up
  // to its preliminary allocation.
  EXPECT_NE(got.find("memory_setup"), std::string::npos) << got;
  ASSERT_FALSE(r.steps.empty());
  EXPECT_EQ(r.steps.back(), "after_result_writes") << got;
  for (const char* line : {"(Starting with MMNZ=1234567, MMNZ1=1234567, MMNZ2=1234567.)", "(IOSTAT value is 5014.)",
                           "(ERROR RETURN FROM ROUTINE:ALLMNZ2)"})
    EXPECT_NE(r.log.find(line), std::string::npos) << line << "\n" << r.log;
}

// A run from an earlier run's Equations and SLC files (here without a
// simulation): its preliminary pass takes the set tables from the SLC file
// and goes on to the memory set-up; its first pass takes the coefficients
// from it and goes from there to the replay of the extra statements, with
// no formula phase, and the run ends once the closure is completed.
TEST(MinicgeTrace, ARunFromAnEarlierRunsFilesEntersThroughTheSlcFile) {
  const fs::path earlier = fs::temp_directory_path() / ("minicge-trace-" + std::to_string(::getpid()) + "-earlier");
  fs::remove_all(earlier);
  fs::create_directories(earlier);
  fs::copy_file(program_dir() / "basedata.har", earlier / "basedata.har");
  fs::copy_file(program_dir() / "params.har", earlier / "params.har");
  const auto reusing = [](std::string cmf) {
    for (const char* line : {"subtotal x = more capital ;\n", "subtotal a = technical progress ;\n",
                             "SVI file = <cmf>.svi ;\n"}) {
      const auto at = cmf.find(line);
      if (at != std::string::npos) cmf.erase(at, std::string(line).size());
    }
    return cmf;
  };
  std::ofstream(earlier / "minicge.cmf")
      << reusing(example_with("method = gragg ;\nsteps = 2 4 6 ;\n")) + "equations file = earlier ;\n";
  ASSERT_EQ(kx_testing::run_program((program_dir() / "minicge").string(),
                                    {"-cmf", "minicge.cmf", "-los", "minicge.log"}, earlier),
            0);
  fs::rename(earlier / "minicge.slc", earlier / "earlier.slc");

  const traced_run r = run_traced(
      "reuse",
      reusing(example_with("method = gragg ;\nsteps = 2 4 6 ;\n")) +
          "simulation = no ;\nuse equations file earlier ;\nuse slc file earlier ;\n",
      {}, {}, {earlier / "earlier.eq4", earlier / "earlier.slc"});
  fs::remove_all(earlier);
  ASSERT_EQ(r.code, 0) << joined(r.steps) << r.log;
  const std::vector<std::string> want = {
      "start_up", "command_file", "run_setup", "subinterval_head", "attempt_head", "solution_head",
      // The preliminary pass.
      "pass_head_reset", "pass_head", "pass_prologue", "pass_newton", "bcv_start", "memory_setup", "pass_end",
      // The first pass.
      "pass_head_reset", "pass_head", "pass_prologue", "pass_newton", "bcv_coefficients", "extra_replay",
      "summaries", "end_of_run"};
  EXPECT_EQ(joined(r.steps), joined(want));
  EXPECT_NE(r.log.find("(Completed specifying a closure.)"), std::string::npos) << r.log;
}

}  // namespace
