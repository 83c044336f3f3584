// The example model program run as the orchestrator runs a solver: in a
// fresh folder, "-sti minicge.sti -los %sti" (the log named after the
// stored-input file), its outcome in the report file. Bad input ends in the
// error of the routine that finds it, exit code 1 and report Status "error".
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cmake/test_servant_files.h"
#include "gui/data/auxinfo.h"
#include "gui/data/dvaccsum.h"
#include "gui/data/har_test_support.h"
#include "gui/data/hardata.h"
#include "gui/data/kxdyndim.h"
#include "gui/data/kxheader.h"
#include "gui/data/solfile.h"
#include "gui/data/solinfo.h"
#include "model/minicge/minicge_reference.h"
#include "model/minicge/minicge_tables.h"
#include "solver/base/test_support.h"
#include "solver/model/solution_method.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/process_test_support.h"
#include "solver/base/run_control.h"
#include "solver/lu/kept_analysis_file.h"
#include "cmake/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path kProgram = fs::path(KX_BINARY_DIR) / "apps" / "minicge" / "minicge";
const fs::path kProgramDir = kProgram.parent_path();

std::string slurp(const fs::path& p) { return kx_testing::file_run::file_text(p.string()); }

using kxhar_test::file_reals;

using kxhar_test::file_headers;
using kxhar_test::file_strings;

// A solution as the Solution file holds it with the example's closure (x,
// a and p("agr") exogenous): the endogenous components in variable order.
std::vector<double> endogenous(const minicge_reference::solution& s) {
  std::vector<double> v{s.p[1], s.p[2]};
  v.insert(v.end(), s.q.begin(), s.q.end());
  v.insert(v.end(), s.w.begin(), s.w.end());
  v.push_back(s.y);
  v.insert(v.end(), s.c.begin(), s.c.end());
  v.insert(v.end(), s.f.begin(), s.f.end());
  v.push_back(s.d_slack);
  return v;
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want, double tol, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " component " << i + 1;
}

// The example's Command file with its method lines replaced by `method`
// (lines ending in newlines).
std::string with_method(std::string cmf, const std::string& method) {
  for (const char* line : {"method = gragg ;\n", "steps = 2 4 6 ;\n", "subintervals = 2 ;\n",
                           "automatic accuracy = yes ;\n"}) {
    const auto at = cmf.find(line);
    if (at != std::string::npos) cmf.erase(at, std::string(line).size());
  }
  return method + cmf;
}

// `cmf` without the given lines (each ending in a newline).
std::string without_lines(std::string cmf, std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    const auto at = cmf.find(line);
    if (at != std::string::npos) cmf.erase(at, std::string(line).size());
  }
  return cmf;
}

// A run from an earlier run's Equations and SLC files takes no subtotals and
// writes no Set/Variable Information file: the example's Command file
// without those statements.
std::string for_a_reusing_run(const std::string& cmf) {
  return without_lines(cmf, {"subtotal x = more capital ;\n", "subtotal a = technical progress ;\n",
                             "SVI file = <cmf>.svi ;\n"});
}

struct RunResult {
  int exit_code = -1;
  std::string log, report;
  std::string status() const {
    std::smatch m;
    return std::regex_search(report, m, std::regex("Status = (\\w+)")) ? m[1].str() : std::string();
  }
};

class MinicgeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = fs::temp_directory_path() / ("minicge-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(top_);
    kxrun_defaults("minicge_run_test");
    fresh_folder("run");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(top_);
  }
  // A fresh folder for the next run, with the base data and the parameters.
  void fresh_folder(const std::string& name) {
    dir_ = top_ / name;
    fs::create_directories(dir_);
    fs::copy_file(kProgramDir / "basedata.har", dir_ / "basedata.har");
    fs::copy_file(kProgramDir / "params.har", dir_ / "params.har");
  }

  // The example's Command file with `edit` applied to its text.
  void command_file(const std::function<std::string(std::string)>& edit = {}) {
    std::string cmf = slurp(kProgramDir / "minicge.cmf");
    if (edit) cmf = edit(cmf);
    std::ofstream(dir_ / "minicge.cmf") << cmf;
  }

  RunResult run(const fs::path& program = kProgram) {
    std::ofstream(dir_ / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
    RunResult r;
    r.exit_code = kx_testing::run_program(program.string(), {"-sti", "minicge.sti", "-los", "%sti"}, dir_);
    r.log = slurp(dir_ / "minicge.log");
    r.report = slurp(dir_ / "minicge.rpt");
    return r;
  }

  // The example's Command file run with command-line options: "-cmf",
  // the log named after the Command file, then `options` (no report file).
  RunResult run_with_options(const std::vector<std::string>& options) {
    std::vector<std::string> args{"-cmf", "minicge.cmf", "-los", "minicge.log"};
    args.insert(args.end(), options.begin(), options.end());
    RunResult r;
    r.exit_code = kx_testing::run_program(kProgram.string(), args, dir_);
    r.log = slurp(dir_ / "minicge.log");
    r.report = slurp(dir_ / "minicge.rpt");
    return r;
  }

  // The run of `run()`, its standard input a pipe that stays empty while
  // `during` runs (a servant that asks for a line waits there), with extra
  // blank lines for the master's own questions on the stored-input file.
  // With `term_ignored` the master starts with SIGTERM ignored, as a
  // script that traps it starts a program. With `answered` every question
  // is answered once `during` is over (blank lines until the run ends);
  // else the pipe closes then. Its terminal output goes to `output`; the
  // stored-input file holds `blank_lines` for the master's questions.
  RunResult run_with_waiting_input(const std::function<void(pid_t)>& during, bool term_ignored = false,
                                   bool answered = false, const std::string& output = "terminal.out",
                                   std::size_t blank_lines = 400) {
    std::string sti = "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
    sti.append(blank_lines, '\n');
    std::ofstream(dir_ / "minicge.sti") << sti;
    int in[2];
    EXPECT_EQ(::pipe(in), 0);
    std::vector<std::string> words{kProgram.string(), "-sti", "minicge.sti", "-los", "%sti"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, dir_.c_str());
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addopen(&fa, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    if (term_ignored) ::sigaction(SIGTERM, &ignore, &before);
    const int rc = posix_spawn(&pid, kProgram.c_str(), &fa, nullptr, argv.data(), environ);
    if (term_ignored) ::sigaction(SIGTERM, &before, nullptr);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    RunResult r;
    if (rc == 0) {
      input_ = in[1];
      during(pid);
      input_ = -1;
      int status = 0;
      if (answered) answer_until_end(pid, in[1], status);
      ::close(in[1]);
      if (!answered) ::waitpid(pid, &status, 0);
      r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    } else {
      ::close(in[1]);
    }
    r.log = slurp(dir_ / "minicge.log");
    r.report = slurp(dir_ / "minicge.rpt");
    return r;
  }

  // Blank lines into FD, the write end of PID's standard input, until PID
  // ends (killed after two minutes), its status in STATUS.
  static void answer_until_end(pid_t pid, int fd, int& status) {
    (void)::fcntl(fd, F_SETFL, O_NONBLOCK);
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    const std::string lines(4096, '\n');
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      (void)!::write(fd, lines.data(), lines.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::sigaction(SIGPIPE, &before, nullptr);
  }

  fs::path top_, dir_;
  int input_ = -1;  // during run_with_waiting_input: the master's standard input
};

// The process whose current folder is `folder` (0 when none is), found
// within `seconds` once `file` there holds `text`.
pid_t process_in(const fs::path& folder, const fs::path& file, const std::string& text, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < until) {
    if (slurp(file).find(text) != std::string::npos) {
      const fs::path want = fs::canonical(folder, ec);
      for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code lec;
        if (fs::read_symlink(e.path() / "cwd", lec) == want && !lec) return static_cast<pid_t>(std::stoi(name));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// Whether process `pid` has ended (gone, or a zombie no one has reaped yet)
// within `seconds`.
bool ended_within(pid_t pid, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The regular files in folder `dir` (none when it is gone).
std::vector<std::string> regular_files_in(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->symlink_status().type() == fs::file_type::regular) names.push_back(it->path().filename().string());
  return names;
}

// No servant folder or servant file is left in `dir`.
void expect_no_servant_files(const fs::path& dir) {
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find("-ms"), std::string::npos) << e.path();
    EXPECT_EQ(name.find("servant"), std::string::npos) << e.path();
  }
}

// Data that the model refuses, each with the message of the routine that
// finds it.
TEST_F(MinicgeRun, BadDataEndInTheirErrors) {
  struct bad_case {
    const char* what;
    std::function<void(minicge::base_data&)> spoil;
    std::vector<std::string> messages;
  };
  const bad_case cases[] = {
      {"a sector with no factor payments",
       [](minicge::base_data& d) { d.at(0, 1) = d.at(1, 1) = 0.0f; },
       {"Every sector has output", "man"}},
      {"a factor with no payments",
       [](minicge::base_data& d) {
         for (std::size_t j = 0; j < 3; ++j) d.at(1, j) = 0.0f;
       },
       {"formula for coefficient \"SF\"", "cap", "(ALL,k,FAC) (ALL,j,SECT) SF(k,j) = VFAC(k,j) / FACINC(k)"}},
      {"a negative factor payment", [](minicge::base_data& d) { d.at(0, 0) = -1.0f; },
       {"Test that initial values of VFAC GE 0 fails", "Values of at least one coefficient are not in the required range.",
        "E-Coeff out of range"}},
      {"a third factor",
       [](minicge::base_data& d) {
         d.factors.push_back("land");
         d.vfac = {48, 16, 1, 64, 64, 1, 40, 24, 1};
       },
       {"Set FAC has 3 elements but this program was built for 2."}},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder("case" + std::to_string(++k));
    minicge::base_data d;
    c.spoil(d);
    minicge::write_base_data((dir_ / "basedata.har").string(), d);
    command_file();
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 1) << r.log;
    EXPECT_EQ(r.status(), "error") << r.report;
    for (const auto& m : c.messages) EXPECT_THAT(r.log, HasSubstr(m));
    // The Solution file was opened at the set-up and never finished: it
    // goes, so that it cannot be taken for results.
    EXPECT_THAT(r.log, HasSubstr("(Solution file is 'minicge.sl4'.)"));
    EXPECT_FALSE(fs::exists(dir_ / "minicge.sl4"));
  }
}

// Auxiliary files of another time stamp beside the program: refused at
// start-up, unless debug option 26 turns the check off.
TEST_F(MinicgeRun, AuxiliaryFilesOfAnotherTimeAreRefused) {
  const fs::path program = dir_ / "minicge";
  fs::copy_file(kProgram, program);
  kx_testing::aux_fixture fx = minicge::aux_files();
  fx.datepg = "at 09:50:17 on 19-FEB-2025";
  fx.write((dir_ / "minicge").string());
  command_file();
  const RunResult r = run(program);
  EXPECT_EQ(r.exit_code, 1) << r.log;
  EXPECT_EQ(r.status(), "error") << r.report;
  EXPECT_THAT(r.log, HasSubstr("Program and Auxiliary files were created at different times."));

  // Debug option 26 skips the check: the tables still fit the program, and
  // the run goes to its end.
  fresh_folder("unchecked");
  fs::copy_file(kProgram, dir_ / "minicge");
  fx.write((dir_ / "minicge").string());
  command_file();
  const int code = kx_testing::run_program((dir_ / "minicge").string(),
                                           {"-cmf", "minicge.cmf", "-los", "minicge.log", "-deb=26"}, dir_);
  const std::string log = slurp(dir_ / "minicge.log");
  ASSERT_EQ(code, 0) << log;
  EXPECT_THAT(log, HasSubstr("(The program has completed without error.)"));
  EXPECT_EQ(log.find("Program and Auxiliary files were created at different times."), std::string::npos);
  EXPECT_EQ(file_reals(dir_ / "minicge.sl4", "CUMS").size(), 18u);
}

// A table file beside the program whose counts or set numbers do not fit
// what it holds: the run stops at start-up naming the file, the header and
// the entry, before a count sizes anything or a set number indexes a table
// (the counts made the program ask for gigabytes, the set numbers ended it
// with SIGSEGV or, naming a fourth set of three, let it run "ok").
TEST_F(MinicgeRun, DamagedTableFileIsRefusedAtStartUp) {
  const struct {
    const char* header;
    std::size_t entry;
    std::int32_t value;
    const char* message;
  } cases[] = {
      {"NTSE", 0, 2147483647, "at header \"SXPA\": 0 values where 2147483647 were expected from the counts of \"NTSE\""},
      {"NSSG", 0, 2147483647, "at header \"SSGA\": 0 values where 2147483647 were expected from the counts of \"NSSG\""},
      {"STSI", 2, 100000000, "at header \"STSI\": entry 3 is 100000000, not one of the 3 sets"},
      {"STEI", 2, 2000000000, "at header \"STEI\": entry 3 is 2000000000, not one of the 1 subsets"},
      {"STSI", 2, 4, "at header \"STSI\": entry 3 is 4, not one of the 3 sets"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.header) + " " + std::to_string(c.value));
    fresh_folder("table" + std::to_string(++k));
    const fs::path program = dir_ / "minicge";
    fs::copy_file(kProgram, program);
    kx_testing::aux_fixture fx = minicge::aux_files();
    fx.spoil_axt = [&](std::vector<kx_testing::axt_header>& hs) {
      kx_testing::header_named(hs, c.header).ints.at(c.entry) = c.value;
    };
    fx.write((dir_ / "minicge").string());
    command_file();
    const RunResult r = run(program);
    EXPECT_EQ(r.exit_code, 1) << r.log;
    EXPECT_EQ(r.status(), "error") << r.report;
    EXPECT_THAT(r.log, HasSubstr("(E-Damaged Header Array file")) << r.log;
    EXPECT_THAT(r.log, HasSubstr(std::string("minicge.axt\" ") + c.message + ")")) << r.log;
  }
}

// A user who cannot write the program's folder runs the example: the
// program, its auxiliary files and the base data lie in a read-only copy of
// the folder, the run itself in a folder of the user's. Root writes
// everywhere, so as root the run goes to another user, in folders of the
// system's temporary folder that user can reach (the test run's own
// temporary folder is root's alone).
TEST_F(MinicgeRun, AUserWhoCannotWriteTheProgramsFolderRunsTheExample) {
  const bool root = ::geteuid() == 0;
  std::string setpriv;
  for (const char* p : {"/usr/bin/setpriv", "/bin/setpriv"}) {
    if (fs::exists(p)) setpriv = p;
  }
  const passwd* other = root ? ::getpwnam("nobody") : nullptr;
  if (root && (setpriv.empty() || other == nullptr)) {
    GTEST_SKIP() << "running as root, and no setpriv or no user nobody to run the program as another user";
  }
  fs::path base = top_;
  if (root) {
    base = kx_test_paths::make_scratch_folder("/tmp/minicge-readonly-");
    fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  const fs::path program_dir = base / "program", run_dir = base / "run";
  fs::create_directories(program_dir);
  fs::create_directories(run_dir);
  for (const char* f : {"minicge", "minicge.axs", "minicge.axt", "basedata.har", "params.har"}) {
    fs::copy_file(kProgramDir / f, program_dir / f);
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(program_dir)) files.push_back(e.path());
  const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto runnable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  for (const fs::path& f : files) {
    fs::permissions(f, f.filename() == "minicge" ? read_only | runnable : read_only);
  }
  fs::permissions(program_dir, read_only | runnable);
  // The user's folder: the Command file reads the base data and the
  // parameters beside the program.
  std::string cmf = slurp(kProgramDir / "minicge.cmf");
  for (const std::string file : {"BASEDATA", "PARAMS"}) {
    const std::string name = file == "PARAMS" ? "params.har" : "basedata.har";
    const std::string line = "file " + file + " = " + name + " ;";
    cmf.replace(cmf.find(line), line.size(), "file " + file + " = " + (program_dir / name).string() + " ;");
  }
  std::ofstream(run_dir / "minicge.cmf") << cmf;
  std::ofstream(run_dir / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
  if (root) {
    ASSERT_EQ(::chown(run_dir.c_str(), other->pw_uid, other->pw_gid), 0);
  }
  std::vector<std::string> words;
  if (root) {
    words = {"--reuid=" + std::to_string(other->pw_uid), "--regid=" + std::to_string(other->pw_gid),
             "--clear-groups", "--reset-env"};
  }
  words.push_back((program_dir / "minicge").string());
  for (const char* a : {"-sti", "minicge.sti", "-los", "%sti"}) words.push_back(a);
  const int code = root ? kx_testing::run_program(setpriv, words, run_dir)
                        : kx_testing::run_program(words.front(), {words.begin() + 1, words.end()}, run_dir);
  RunResult r;
  r.log = slurp(run_dir / "minicge.log");
  r.report = slurp(run_dir / "minicge.rpt");
  EXPECT_EQ(code, 0) << r.log << slurp(run_dir / "terminal.out");
  EXPECT_EQ(r.status(), "ok") << r.report;
  EXPECT_EQ(file_reals(run_dir / "minicge.sl4", "CUMS").size(), 18u);
  // A system of the example's size is solved on one thread, and the log
  // says so once.
  EXPECT_THAT(r.log, HasSubstr("  OPENMP number of threads: 1\n"));
  EXPECT_EQ(r.log.find("OPENMP number of threads"), r.log.rfind("OPENMP number of threads"));
  // Nothing was written beside the program.
  std::vector<fs::path> after;
  for (const auto& e : fs::directory_iterator(program_dir)) after.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, files);
  fs::permissions(program_dir, fs::perms::owner_all);
  if (root && !HasFailure()) fs::remove_all(base);
}

// The example as bundled (Gragg 2-4-6, two subintervals, automatic
// accuracy) lands on the levels model's solution: every VFAC grows with Y by
// 1.1^0.25, and the post-simulation total of the updated outputs is
// 262.1731. The subtotals add up to the cumulative result.
TEST_F(MinicgeRun, TheExampleReachesTheExactSolution) {
  namespace ref = minicge_reference;
  command_file();
  const RunResult r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(r.status(), "ok") << r.report;
  EXPECT_THAT(r.log, HasSubstr("ACCURACY SUMMARY FOR OVERALL RESULTS"));
  EXPECT_THAT(r.log, HasSubstr("(Accuracy face of variables for the whole simulation is 10 out of 10.)"));

  const std::vector<double> cum = file_reals(dir_ / "minicge.sl4", "CUMS");
  expect_near(cum, endogenous(ref::exact(ref::data{}, ref::example_shocks())), 2e-5, "cumulative");
  const std::vector<double> s1 = file_reals(dir_ / "minicge.sl4", "001S"), s2 = file_reals(dir_ / "minicge.sl4", "002S");
  ASSERT_EQ(s1.size(), cum.size());
  ASSERT_EQ(s2.size(), cum.size());
  for (std::size_t i = 0; i < cum.size(); ++i) EXPECT_NEAR(s1[i] + s2[i], cum[i], 2e-5) << i + 1;

  const double growth = std::pow(1.1, 0.25);
  const std::vector<double> vfac = file_reals(dir_ / "minicge-upd.har", "VFAC");
  ASSERT_EQ(vfac.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(vfac[i] / ref::data{}.vfac[i], growth, 1e-5) << i + 1;
  const std::vector<double> total = file_reals(dir_ / "minicge-summary.har", "TOUT");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_NEAR(total[0], 262.1731, 1e-3);

  // The coefficient files: VFAC as the simulation began (SLC), as it ended
  // (UDC) and their average (AVC).
  const std::vector<double> slc = file_reals(dir_ / "minicge.slc", "0001"), udc = file_reals(dir_ / "minicge.udc", "0001"),
                            avc = file_reals(dir_ / "minicge.avc", "0001");
  ASSERT_EQ(slc.size(), 6u);
  ASSERT_EQ(udc.size(), 6u);
  ASSERT_EQ(avc.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const double base = ref::data{}.vfac[i];
    EXPECT_NEAR(slc[i], base, 1e-6 * base) << i + 1;
    EXPECT_NEAR(udc[i], base * growth, 1e-5 * base) << i + 1;
    EXPECT_NEAR(avc[i], base * (1 + growth) / 2, 1e-5 * base) << i + 1;
  }
}

// The next period starts from the updated data with the same shocks: the
// shares have not moved, so the results repeat and VFAC grows again.
TEST_F(MinicgeRun, ASecondPeriodRepeatsTheFirst) {
  command_file();
  ASSERT_EQ(run().exit_code, 0);
  const std::vector<double> first = file_reals(dir_ / "minicge.sl4", "CUMS");
  const fs::path updated = dir_ / "minicge-upd.har";
  fresh_folder("period2");
  fs::copy_file(updated, dir_ / "basedata.har", fs::copy_options::overwrite_existing);
  command_file();
  const RunResult r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(r.status(), "ok") << r.report;
  expect_near(file_reals(dir_ / "minicge.sl4", "CUMS"), first, 2e-5, "second period");
  const std::vector<double> vfac = file_reals(dir_ / "minicge-upd.har", "VFAC");
  ASSERT_EQ(vfac.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_NEAR(vfac[i] / minicge_reference::data{}.vfac[i], std::pow(1.1, 0.5), 1e-5) << i + 1;
}

// Nominal homogeneity: the numeraire p("agr") up 1 per cent moves every
// price, w and y by 1 per cent and no quantity, by every method; the
// automated homogeneity simulation and the equation check find nothing.
TEST_F(MinicgeRun, NominalHomogeneity) {
  // p(man), p(ser), q, w, y, c, f, d_slack as the Solution file holds them.
  std::vector<double> want(18, 0.0);
  for (const std::size_t i : {0u, 1u, 5u, 6u, 7u}) want[i] = 1.0;
  int k = 0;
  for (const char* method : {"method = johansen ;\n", "method = euler ;\nsteps = 3 ;\n",
                             "method = gragg ;\nsteps = 2 4 6 ;\n"}) {
    SCOPED_TRACE(method);
    fresh_folder("numeraire" + std::to_string(++k));
    command_file([&](std::string cmf) {
      for (const char* line : {"shock x(\"cap\") = 10 ;\n", "shock a(\"man\") = 5 ;\n",
                               "subtotal x = more capital ;\n", "subtotal a = technical progress ;\n"}) {
        const auto at = cmf.find(line);
        if (at != std::string::npos) cmf.erase(at, std::string(line).size());
      }
      return with_method(cmf, std::string(method) + "shock p(\"agr\") = 1 ;\n");
    });
    const RunResult r = run();
    ASSERT_EQ(r.exit_code, 0) << r.log;
    expect_near(file_reals(dir_ / "minicge.sl4", "CUMS"), want, 1e-5, "numeraire shock");
  }

  fresh_folder("automated");
  fs::copy_file(kProgramDir / "homog.cmf", dir_ / "homog.cmf");
  std::ofstream(dir_ / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nhomog.cmf\n";
  const int code = kx_testing::run_program(kProgram.string(), {"-sti", "minicge.sti", "-los", "%sti"}, dir_);
  ASSERT_EQ(code, 0) << slurp(dir_ / "minicge.log");
  EXPECT_THAT(slurp(dir_ / "minicge.rpt"), HasSubstr("Status = ok"));
  // Per variable component: the metrics of the simulation's results.
  const std::vector<double> sim = file_reals(dir_ / "homog-nhomo-sim.har", "0000");
  ASSERT_EQ(sim.size(), 27u);
  for (std::size_t i = 0; i < sim.size(); ++i) EXPECT_LE(std::fabs(sim[i]), 1e-5) << i + 1;
  // Per condensed equation block: whether all terms were used, three
  // metrics, the terms' count.
  const std::vector<double> eq = file_reals(dir_ / "homog-nhomo-check.har", "0000");
  ASSERT_EQ(eq.size(), 20u);
  for (std::size_t i = 4; i < 16; ++i) EXPECT_LE(std::fabs(eq[i]), 1e-6) << i + 1;
}

// One-step and multi-step methods against their recurrences on the one
// linear map, computed in double: Johansen (with its subtotals, the hand
// table's rows), Euler in 2 and 4 steps, the midpoint method.
TEST_F(MinicgeRun, MethodsFollowTheirRecurrences) {
  namespace ref = minicge_reference;
  const ref::data base;
  const ref::shocks shocks = ref::example_shocks();
  struct method_case {
    const char* lines;
    ref::solution want;
  };
  const method_case cases[] = {
      {"method = johansen ;\n", ref::linear(base, shocks)},
      {"method = euler ;\nsteps = 2 ;\n", ref::multistep(base, shocks, "euler", 2)},
      {"method = euler ;\nsteps = 4 ;\n", ref::multistep(base, shocks, "euler", 4)},
      {"method = midpoint ;\nsteps = 3 ;\n", ref::multistep(base, shocks, "midpt", 3)},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    fresh_folder("method" + std::to_string(++k));
    command_file([&](const std::string& cmf) { return with_method(cmf, c.lines); });
    const RunResult r = run();
    ASSERT_EQ(r.exit_code, 0) << r.log;
    EXPECT_EQ(r.status(), "ok") << r.report;
    // The pass after the lone solution reports no calculation of its own:
    // the one solution is reported once.
    EXPECT_EQ(r.log.find("0-step calculation"), std::string::npos) << r.log;
    const std::string part = "Elapsed time to do after-first-LU-decomp part ";
    const auto first = r.log.find(part);
    EXPECT_NE(first, std::string::npos) << r.log;
    EXPECT_EQ(r.log.find(part, first + 1), std::string::npos) << r.log;
    const std::vector<double> cum = file_reals(dir_ / "minicge.sl4", "CUMS");
    expect_near(cum, endogenous(c.want), 2e-5, "cumulative");
    const std::vector<double> s1 = file_reals(dir_ / "minicge.sl4", "001S"), s2 = file_reals(dir_ / "minicge.sl4", "002S");
    ASSERT_EQ(s1.size(), cum.size());
    ASSERT_EQ(s2.size(), cum.size());
    for (std::size_t i = 0; i < cum.size(); ++i) EXPECT_NEAR(s1[i] + s2[i], cum[i], 2e-5) << i + 1;
    if (k == 1) {
      expect_near(s1, endogenous(ref::linear(base, ref::only_x(shocks))), 2e-5, "subtotal x");
      expect_near(s2, endogenous(ref::linear(base, ref::only_a(shocks))), 2e-5, "subtotal a");
    }
  }
}

// Gragg 2-4-6 in one subinterval, extrapolated, also lands on the levels
// model's solution; the extrapolation accuracy file asked for is complete
// and kept.
TEST_F(MinicgeRun, OneSubintervalExtrapolatesToTheExactSolution) {
  namespace ref = minicge_reference;
  command_file([](const std::string& cmf) {
    return with_method(cmf, "method = gragg ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n");
  });
  const RunResult r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(r.status(), "ok") << r.report;
  expect_near(file_reals(dir_ / "minicge.sl4", "CUMS"), endogenous(ref::exact(ref::data{}, ref::example_shocks())), 2e-5,
              "cumulative");
  const std::string xac = slurp(dir_ / "minicge.xac");
  EXPECT_THAT(xac, HasSubstr("EXTRAPOLATION RESULTS"));
  EXPECT_THAT(xac, HasSubstr("-->  Variable f(FAC,SECT) Factor demands"));
}

// The accuracy figures of one result: the linearised ones (-1: none) and
// those of its levels value (-1: none).
struct figures {
  std::int32_t linear = -1, levels = -1;
};

// The extrapolated cumulative results of each subinterval in the
// Extrapolation Accuracy file, with their figures, in the Solution file's
// order: a line is the name, the 2-, 4- and 6-step and extrapolated values,
// the verdict's code, the figures and "L" with the levels figures.
std::vector<std::vector<std::pair<double, figures>>> xac_results(const std::string& xac) {
  std::vector<std::vector<std::pair<double, figures>>> by_subinterval;
  bool in_results = false;
  const std::regex line(R"(^ \S+\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+([A-Z0-9?!]{2,3})\s*(\d)?\s*(L(\d))?\s*$)");
  for (const std::string& l : kx_testing::lines_of(xac)) {
    if (l.find("---> EXTRAPOLATION RESULTS") != std::string::npos) {
      by_subinterval.emplace_back();
      in_results = true;
      continue;
    }
    if (l.find("SUMMARY OF CONVERGENCE RESULTS") != std::string::npos) in_results = false;
    std::smatch m;
    if (!in_results || !std::regex_match(l, m, line)) continue;
    figures f;
    if (m[6].matched) f.linear = std::stoi(m[6].str());
    if (m[8].matched) f.levels = std::stoi(m[8].str());
    by_subinterval.back().emplace_back(std::stod(m[4].str()), f);
  }
  return by_subinterval;
}

// The counts "K results are judged accurate to N figures." of the first
// summary block after `title` in the log: linearised (first) and levels.
std::pair<std::map<int, int>, std::map<int, int>> judged_counts(const std::string& log, const std::string& title) {
  std::pair<std::map<int, int>, std::map<int, int>> counts;
  const auto at = log.find(title);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no \"" << title << "\" in the log";
    return counts;
  }
  const std::string rest = log.substr(at, log.find("(The summary above covers", at) - at);
  const std::regex judged(R"((\d+) results are judged accurate to (\d+) figures\.)");
  const auto levels_from = rest.find("Below are for levels values");
  for (auto it = std::sregex_iterator(rest.begin(), rest.end(), judged); it != std::sregex_iterator(); ++it) {
    auto& into = static_cast<std::size_t>(it->position()) > levels_from ? counts.second : counts.first;
    into[std::stoi((*it)[2].str())] += std::stoi((*it)[1].str());
  }
  return counts;
}

// The figures to which `got` agrees with the levels solution's `want`
// (digits of the first difference, the last counted when the difference
// is under half a unit there), at most 6. A zero of the levels solution is
// judged on the scale of the levels factor 1 + x/100, as the levels figures
// judge percentage changes (d_slack is measured in per cent of agr's
// output).
int agreeing_figures(double got, double want) {
  const double scale = want != 0.0 ? std::fabs(want) : 100.0;
  const double lead = std::pow(10.0, std::floor(std::log10(scale)));
  for (int n = 6; n >= 1; --n)
    if (std::fabs(got - want) < 5.0 * lead * std::pow(10.0, -n)) return n;
  return 0;
}

// The midpoint and Gragg methods are extrapolated in 1/n^2, by a shock
// (capital four times, technical progress of 150 per cent in man) large enough
// that extrapolation in 1/n would miss by hundreds of times the tolerance:
// two midpoint and three Gragg step counts, in one and in several
// subintervals, with and without subtotals. The cumulative results are the
// recurrences' extrapolation in 1/n^2, in double precision, and as near to
// the levels solution; the subtotals add up to them; the post-simulation
// levels of the Solution file are those of the updated data; and every
// result the accuracy summaries call accurate to N figures agrees with the
// levels solution to N figures.
TEST_F(MinicgeRun, TwoStepMethodsAreExtrapolatedInTheSquareOfTheStepLength) {
  namespace ref = minicge_reference;
  const ref::data base;
  ref::shocks big;
  big.x[1] = 300.0;
  big.a[1] = 150.0;
  struct method_case {
    const char* method;
    const char* name;
    std::vector<std::int32_t> steps;
    std::int32_t nsint;
    bool subtotals;
  };
  const method_case cases[] = {
      {"midpoint", "midpt", {2, 4}, 1, true},  {"midpoint", "midpt", {2, 4}, 1, false},
      {"midpoint", "midpt", {4, 6}, 3, true},  {"midpoint", "midpt", {4, 6}, 3, false},
      {"gragg", "gragg", {2, 4, 6}, 1, true},  {"gragg", "gragg", {2, 4, 6}, 1, false},
      {"gragg", "gragg", {2, 4, 6}, 2, true},  {"gragg", "gragg", {2, 4, 6}, 2, false},
  };
  const ref::solution levels = ref::exact(base, big);
  const std::vector<double> want_exact = endogenous(levels);
  int k = 0;
  for (const auto& c : cases) {
    std::string steps;
    for (const std::int32_t n : c.steps) steps += " " + std::to_string(n);
    const std::string lines = std::string("method = ") + c.method + " ;\nsteps =" + steps + " ;\nsubintervals = " +
                              std::to_string(c.nsint) + " ;\nextrapolation accuracy file = yes ;\n";
    SCOPED_TRACE(lines + (c.subtotals ? "with subtotals" : "without subtotals"));
    fresh_folder("two-step" + std::to_string(++k));
    command_file([&](std::string cmf) {
      cmf = without_lines(cmf, {"shock x(\"cap\") = 10 ;\n", "shock a(\"man\") = 5 ;\n"});
      if (!c.subtotals) cmf = without_lines(cmf, {"subtotal x = more capital ;\n", "subtotal a = technical progress ;\n"});
      return with_method(cmf, lines + "shock x(\"cap\") = 300 ;\nshock a(\"man\") = 150 ;\n");
    });
    const RunResult r = run();
    ASSERT_EQ(r.exit_code, 0) << r.log;
    EXPECT_EQ(r.status(), "ok") << r.report;

    // The recurrences extrapolated in 1/n^2; in 1/n they would be far off.
    const std::vector<double> want = endogenous(ref::extrapolated(base, big, c.name, c.steps, 2, c.nsint));
    const std::vector<double> wrong = endogenous(ref::extrapolated(base, big, c.name, c.steps, 1, c.nsint));
    const auto tol = [](double v) { return 2e-5 + 2e-6 * std::fabs(v); };
    double apart = 0.0;
    for (std::size_t i = 0; i < want.size(); ++i) apart = std::max(apart, std::fabs(want[i] - wrong[i]) / tol(want[i]));
    EXPECT_GT(apart, 100.0) << "the shock does not tell the orders apart";
    const std::vector<double> cum = file_reals(dir_ / "minicge.sl4", "CUMS");
    ASSERT_EQ(cum.size(), want.size());
    for (std::size_t i = 0; i < cum.size(); ++i) {
      EXPECT_NEAR(cum[i], want[i], tol(want[i])) << "component " << i + 1;
      EXPECT_LE(std::fabs(cum[i] - want_exact[i]), std::fabs(want[i] - want_exact[i]) + tol(want[i]))
          << "component " << i + 1;
    }
    if (c.subtotals) {
      const std::vector<double> s1 = file_reals(dir_ / "minicge.sl4", "001S"), s2 = file_reals(dir_ / "minicge.sl4", "002S");
      ASSERT_EQ(s1.size(), cum.size());
      ASSERT_EQ(s2.size(), cum.size());
      for (std::size_t i = 0; i < cum.size(); ++i) EXPECT_NEAR(s1[i] + s2[i], cum[i], tol(cum[i])) << i + 1;
    }

    // The updated data: every VFAC grown with the income y; the levels
    // value of y after the simulation is their total, as the post-
    // simulation job finds it.
    const std::vector<double> vfac = file_reals(dir_ / "minicge-upd.har", "VFAC");
    ASSERT_EQ(vfac.size(), 6u);
    double total = 0.0;
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_NEAR(vfac[i] / base.vfac[i], 1.0 + want[7] / 100.0, 2e-6) << "VFAC " << i + 1;
      total += vfac[i];
    }
    const std::vector<double> before = file_reals(dir_ / "minicge.sl4", "LEVB"), after = file_reals(dir_ / "minicge.sl4", "LEVA");
    ASSERT_EQ(before.size(), 2u);  // Y and d_slack
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(before[0], 256.0, 1e-4);
    EXPECT_NEAR(after[0], total, 1e-6 * total);
    EXPECT_NEAR(after[1], cum.back(), 1e-6);
    expect_near(file_reals(dir_ / "minicge-summary.har", "TOUT"), {total}, 1e-6 * total, "TOUT");

    // The accuracy figures, of each result in each subinterval and of the
    // whole simulation, against the levels solution.
    if (c.steps.size() < 3) continue;
    const auto xac = xac_results(slurp(dir_ / "minicge.xac"));
    ASSERT_EQ(xac.size(), static_cast<std::size_t>(c.nsint));
    const std::vector<double> part = endogenous(ref::exact(base, ref::subinterval_part(big, c.nsint)));
    for (std::size_t s = 0; s < xac.size(); ++s) {
      ASSERT_EQ(xac[s].size(), part.size()) << "subinterval " << s + 1;
      for (std::size_t i = 0; i < part.size(); ++i) {
        const auto& [value, f] = xac[s][i];
        // The file's values have six figures; the Solution file's are the
        // whole subinterval's only in one subinterval.
        const double v = c.nsint == 1 ? cum[i] : value;
        if (f.linear >= 0 && part[i] != 0.0) {
          EXPECT_GE(agreeing_figures(v, part[i]), std::min(f.linear, c.nsint == 1 ? 6 : 5))
              << "subinterval " << s + 1 << " component " << i + 1 << " " << v << " " << part[i];
        }
        if (f.levels >= 0) {
          EXPECT_GE(agreeing_figures(100.0 + v, 100.0 + part[i]), std::min(f.levels, c.nsint == 1 ? 6 : 5))
              << "levels: subinterval " << s + 1 << " component " << i + 1;
        }
      }
    }
    // The summary of the whole simulation counts results without naming
    // them: however they are matched, as many agree to N figures or more.
    const auto [linear, levels_counts] = judged_counts(
        r.log, c.nsint == 1 ? "SUMMARY OF CONVERGENCE RESULTS" : "ACCURACY SUMMARY FOR OVERALL RESULTS");
    for (const auto& [claimed, in_levels] : {std::pair{linear, false}, std::pair{levels_counts, true}}) {
      int said = 0;
      for (int n = 6; n >= 1; --n) {
        said += claimed.count(n) ? claimed.at(n) : 0;
        int agree = 0;
        for (std::size_t i = 0; i < cum.size(); ++i) {
          const int got = in_levels ? agreeing_figures(100.0 + cum[i], 100.0 + want_exact[i])
                                    : agreeing_figures(cum[i], want_exact[i]);
          if (got >= n) ++agree;
        }
        EXPECT_GE(agree, said) << (in_levels ? "levels" : "linearised") << " results agreeing to " << n
                               << " figures";
      }
    }
  }
}

// One or two servants compute multi-step solutions of each subinterval in
// folders of their own: the results are the plain run's, and neither their
// folders nor their files are left behind.
TEST_F(MinicgeRun, ServantsGiveThePlainRunsResults) {
  command_file();
  ASSERT_EQ(run().exit_code, 0);
  const fs::path plain = dir_;
  int k = 0;
  struct servant_case {
    const char* statements;
    const char* in_log;
  };
  // Debug option 145 moves the servants' share down: two servants compute
  // solutions 1 and 2, and the master leaves the rest of solution 1 to its
  // servant once their shared first solve is done.
  const servant_case cases[] = {
      {"servants = 1 ;\n", "[Elapsed time for servant doing multi-step calculation 3 is"},
      {"servants = 2 ;\n", "[Elapsed time for servant doing multi-step calculation 2 is"},
      {"servants = 2 ;\ndebug options = 145 ;\n", "[Skipping rest of first multi-step calc since will be done by a servant.]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    fresh_folder("servants" + std::to_string(++k));
    command_file([&](const std::string& cmf) { return cmf + c.statements; });
    const RunResult r = run();
    ASSERT_EQ(r.exit_code, 0) << r.log;
    EXPECT_EQ(r.status(), "ok") << r.report;
    EXPECT_THAT(r.log, HasSubstr("(Will be a master program with"));
    EXPECT_THAT(r.log, HasSubstr(c.in_log));
    for (const char* header : {"CUMS", "001S", "002S"})
      expect_near(file_reals(dir_ / "minicge.sl4", header), file_reals(plain / "minicge.sl4", header), 1e-6, header);
    expect_near(file_reals(dir_ / "minicge-upd.har", "VFAC"), file_reals(plain / "minicge-upd.har", "VFAC"), 1e-6, "VFAC");
    expect_no_servant_files(dir_);
  }
}

// Every file a run with servants writes holds the bytes of the run
// without, for each method that hands solutions to servants: one servant,
// two, and two where only two solutions are made (one is used). Both runs
// are in one folder with one Command file ("-serv1", "-serv2" on the
// command line), so that the names and folders the files record are the
// same; the time stamps ("at 14:02:11 on 02-JAN-2027") and the command
// line's servants word, which the Solution file records, are masked. The
// log and the report hold times and are not compared.
TEST_F(MinicgeRun, EveryFileOfARunWithServantsIsTheRunsWithout) {
  // The files a run wrote, each read and removed, the inputs aside.
  const auto take_written = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name == "basedata.har" || name == "params.har" || name == "minicge.cmf" || name == "minicge.log" ||
          name == "minicge.rpt")
        continue;
      files[name] = slurp(e.path());
      fs::remove(e.path());
    }
    return files;
  };
  struct method_case {
    const char* what;
    const char* method;
  };
  const method_case methods[] = {
      {"Gragg 2-4-6, two subintervals, automatic accuracy", ""},
      {"Euler 2-4-6", "method = euler ;\nsteps = 2 4 6 ;\n"},
      {"midpoint 2-4-6", "method = midpoint ;\nsteps = 2 4 6 ;\n"},
      {"Gragg 2-4", "method = gragg ;\nsteps = 2 4 ;\n"},
  };
  int k = 0;
  for (const auto& m : methods) {
    SCOPED_TRACE(m.what);
    fresh_folder("identity" + std::to_string(++k));
    command_file([&](const std::string& cmf) { return *m.method ? with_method(cmf, m.method) : cmf; });
    RunResult r = run_with_options({});
    ASSERT_EQ(r.exit_code, 0) << r.log;
    const auto plain = take_written();
    ASSERT_TRUE(plain.count("minicge.sl4"));
    for (const char* servants : {"-serv1", "-serv2"}) {
      SCOPED_TRACE(servants);
      r = run_with_options({servants});
      ASSERT_EQ(r.exit_code, 0) << r.log;
      EXPECT_NE(r.log.find("[Elapsed time for servant doing multi-step calculation"), std::string::npos);
      const auto with = take_written();
      kx_servant_files::expect_same_files(plain, with);
    }
  }
}

// A servant ends its log with its residual ratio and the time its
// multi-step calculation took (debug option 124 keeps its folder to look).
TEST_F(MinicgeRun, AServantEndsWithItsOwnReports) {
  command_file([](const std::string& cmf) { return cmf + "servants = 1 ;\ndebug options = 124 ;\n"; });
  const RunResult r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const std::string servant = slurp(dir_ / "minicge-ms3" / "servant-stderror.ms0");
  const auto ratio = servant.find("Maximum residual ratio from this servant is");
  const auto elapsed = servant.find("Elapsed time for servant to do this 7-pass calculation is:");
  ASSERT_NE(ratio, std::string::npos) << servant;
  ASSERT_NE(elapsed, std::string::npos) << servant;
  EXPECT_LT(ratio, elapsed);
  EXPECT_LT(elapsed, servant.find("(The program has completed without error.)"));
}

// A subinterval redone while a servant is still computing its solution
// (debug option 145 gives the servant solution 2; the redo is forced after
// the update of solution 1): the master tells the servant to stop, waits
// for it, redoes the subinterval (in shorter subintervals) with a new
// servant and lands on the plain run's results, leaving no servant files.
TEST_F(MinicgeRun, ARedoStopsTheServantsOfTheAttemptFirst) {
  command_file();
  ASSERT_EQ(run().exit_code, 0);
  const fs::path plain = dir_;
  fresh_folder("redo");
  command_file([](const std::string& cmf) { return cmf + "servants = 1 ;\ndebug options = 145 ;\n"; });
  const RunResult r = run_with_options({"-csiflud=1,1"});
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const std::vector<std::string> in_order = {
      "[Master about to redo subint. Waiting for servants to finish.]",
      "[Master telling servant doing multi-step calculation 2 to stop ASAP.]", "+++>  Redoing subinterval number 1.",
      "[Elapsed time for servant doing multi-step calculation 2 is", "(The program has completed without error.)"};
  std::size_t at = 0;
  for (const auto& line : in_order) {
    const auto found = r.log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << r.log;
    at = found + line.size();
  }
  for (const char* header : {"CUMS", "001S", "002S"})
    expect_near(file_reals(dir_ / "minicge.sl4", header), file_reals(plain / "minicge.sl4", header), 2e-5, header);
  expect_no_servant_files(dir_);
}

// A servant that stops on an error stops its master with the servant's
// message, naming its folder and log; one killed from outside is named. The
// master never hangs on a servant that is gone.
TEST_F(MinicgeRun, AFailingServantStopsTheMaster) {
  // Debug option 142 makes master and servant ask for a line at each pass:
  // the master reads blank lines from its stored input, the servant from
  // the master's standard input, empty here.
  command_file([](const std::string& cmf) { return cmf + "servants = 1 ;\ndebug options = 142 ;\n"; });
  std::ofstream(dir_ / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n" << std::string(400, '\n');
  const int code = kx_testing::run_program(kProgram.string(), {"-sti", "minicge.sti", "-los", "%sti"}, dir_);
  const std::string log = slurp(dir_ / "minicge.log");
  EXPECT_EQ(code, 1) << log;
  EXPECT_THAT(slurp(dir_ / "minicge.rpt"), HasSubstr("Status = error"));
  EXPECT_THAT(log, HasSubstr("The servant doing multi-step calculation 3 stopped with an error:"));
  EXPECT_THAT(log, HasSubstr("E--END OF FILE DURING READ"));
  EXPECT_THAT(log, HasSubstr("minicge-ms3/servant-log.ms0"));

  fresh_folder("killed");
  command_file([](const std::string& cmf) { return cmf + "servants = 1 ;\ndebug options = 142 ;\n"; });
  const fs::path folder = dir_ / "minicge-ms3";
  bool killed = false;
  const RunResult r = run_with_waiting_input([&](pid_t) {
    const pid_t servant = process_in(folder, folder / "servant-stderror.ms0", "C/R to continue", 60);
    killed = servant > 0 && ::kill(servant, SIGKILL) == 0;
  });
  ASSERT_TRUE(killed) << r.log;
  EXPECT_EQ(r.exit_code, 1) << r.log;
  EXPECT_EQ(r.status(), "error") << r.report;
  EXPECT_THAT(r.log, HasSubstr("The servant doing multi-step calculation 3 was ended by signal 9."));
  EXPECT_THAT(r.log, HasSubstr("minicge-ms3"));
  EXPECT_THAT(r.report, HasSubstr("E-Servant doing multi-step calculation 3 failed"));
}

// A servant that refuses the kept analysis its master handed it names the
// file and what is wrong whole, on lines of their own (the message alone
// cut both at its length), and its master names the servant's folder and
// kept log: debug option 142 holds the servant at its first question while
// the file is damaged.
TEST_F(MinicgeRun, AServantRefusingItsKeptAnalysisNamesTheFileAndWhyWhole) {
  command_file([](const std::string& cmf) { return cmf + "servants = 1 ;\ndebug options = 142 ;\n"; });
  const fs::path folder = dir_ / "minicge-ms3", kept = folder / "servant-kept.ms0";
  bool damaged = false;
  const RunResult r = run_with_waiting_input([&](pid_t) {
    if (process_in(folder, folder / "servant-stderror.ms0", "C/R to continue", 60) == 0) return;
    std::string bytes = slurp(kept);
    if (bytes.size() < 100) return;
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    fs::remove(kept);
    std::ofstream(kept, std::ios::binary) << bytes;
    damaged = true;
    const std::string lines(400, '\n');
    EXPECT_EQ(::write(input_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  });
  ASSERT_TRUE(damaged) << r.log;
  EXPECT_EQ(r.exit_code, 1) << r.log;
  const std::string servant = slurp(folder / "servant-stderror.ms0");
  EXPECT_THAT(servant, HasSubstr("%% Kept analysis file '" + (fs::canonical(folder) / "servant-kept.ms0").string() +
                                 "':\n     It does not hold what its digest says.\n"));
  EXPECT_THAT(slurp(folder / "servant-log.ms0"), HasSubstr("It does not hold what its digest says."));
  EXPECT_THAT(r.log, HasSubstr("The servant doing multi-step calculation 3 stopped with an error:"));
  EXPECT_THAT(r.log, HasSubstr("its log 'minicge-ms3/servant-log.ms0'"));
}

// A kept analysis whose digest is right and whose indexes are in range but
// whose analysis is not one of its own pattern is refused by the servant,
// naming the file and what is wrong, never solved with: one byte of a fresh
// file's entries' sides (2 bits an entry: which part of its column the
// analysis put it in) changed from 0x55 to 0x57 had a servant put an entry
// on another's place and end "without error" with results off in the fourth
// figure. Both servants wait at their first question (debug option 142)
// while the file is changed and its digest taken again, as a writer of those
// bytes would.
TEST_F(MinicgeRun, AServantRefusesAKeptAnalysisOfAnotherPattern) {
  for (const std::size_t byte : {680u, 681u}) {
    SCOPED_TRACE(byte);
    fresh_folder("byte-" + std::to_string(byte));
    command_file([](const std::string& cmf) {
      return without_lines(cmf, {"steps = 2 4 6 ;\n", "subintervals = 2 ;\n"}) +
             "steps = 200 400 600 ;\nsubintervals = 8 ;\nservants = 2 ;\ndebug options = 142 ;\n";
    });
    const fs::path folders[] = {dir_ / "minicge-ms2", dir_ / "minicge-ms3"};
    bool changed = false;
    const RunResult r = run_with_waiting_input([&](pid_t) {
      for (const fs::path& folder : folders)
        if (process_in(folder, folder / "servant-stderror.ms0", "C/R to continue", 60) == 0) return;
      std::string bytes = slurp(folders[0] / "servant-kept.ms0");
      ASSERT_GT(bytes.size(), byte + sizeof(std::uint64_t));
      ASSERT_EQ(static_cast<unsigned char>(bytes[byte]), 0x55u) << "the file's layout moved: find the sides again";
      bytes[byte] = static_cast<char>(0x57);
      const std::uint64_t digest = ma48mod::kept_file_digest(bytes.data(), bytes.size() - sizeof digest);
      std::memcpy(bytes.data() + bytes.size() - sizeof digest, &digest, sizeof digest);
      for (const fs::path& folder : folders) {
        fs::remove(folder / "servant-kept.ms0");
        std::ofstream(folder / "servant-kept.ms0", std::ios::binary) << bytes;
      }
      changed = true;
    }, false, true, "terminal.out", 8000);
    ASSERT_TRUE(changed) << r.log;
    EXPECT_EQ(r.exit_code, 1) << r.log;
    EXPECT_THAT(r.log, Not(HasSubstr("(The program has completed without error.)")));
    EXPECT_THAT(r.log, HasSubstr("stopped with an error:"));
    // The servant that refused first keeps its folder with its log; the
    // other may be ended by the master before it says so, its folder taken.
    const auto refused = std::find_if(std::begin(folders), std::end(folders),
                                      [](const fs::path& f) { return fs::exists(f / "servant-stderror.ms0"); });
    ASSERT_NE(refused, std::end(folders)) << r.log;
    const std::string kept = (fs::canonical(*refused) / "servant-kept.ms0").string();
    const std::string servant = slurp(*refused / "servant-stderror.ms0");
    EXPECT_THAT(servant, HasSubstr("%% Kept analysis file '" + kept + "':\n     It holds an analysis of another pattern.\n"));
    // The master relays the servant's reason whole, not only its message
    // cut at the message's length: in its log and its report.
    EXPECT_THAT(r.log, HasSubstr("    %% Kept analysis file '"));
    EXPECT_THAT(r.log, HasSubstr("servant-kept.ms0':\n     It holds an analysis of another pattern.\n  %% Its folder is"));
    EXPECT_THAT(r.report, HasSubstr("Servant reason = Kept analysis file '"));
    EXPECT_THAT(r.report, HasSubstr("servant-kept.ms0': It holds an analysis of another pattern.\n"));
  }
}

// Servants end with their master however it ends, as the orchestrator's
// stop ends a model (SIGTERM) or as the system ends it (SIGKILL): debug
// option 142 holds both servants at a question on the master's standard
// input (an empty pipe) while the master waits for them. The stopped
// master ends its servants and takes their folders; a servant whose master
// was killed is sent SIGTERM by the system and empties its own folder, also
// when the master itself was started with SIGTERM ignored.
TEST_F(MinicgeRun, ServantsEndWithTheirMaster) {
  struct end_case {
    const char* what;
    int sig;
    bool term_ignored;
  } const cases[] = {{"term", SIGTERM, false}, {"kill", SIGKILL, false}, {"kill-term-ignored", SIGKILL, true}};
  for (const auto& [what, sig, term_ignored] : cases) {
    SCOPED_TRACE(what);
    fresh_folder(what);
    command_file([](const std::string& cmf) { return cmf + "servants = 2 ;\ndebug options = 142 ;\n"; });
    std::vector<pid_t> servants;
    const RunResult r = run_with_waiting_input([&](pid_t master) {
      for (const char* folder : {"minicge-ms2", "minicge-ms3"}) {
        const pid_t servant = process_in(dir_ / folder, dir_ / folder / "servant-stderror.ms0", "C/R to continue", 60);
        if (servant > 0) servants.push_back(servant);
      }
      ::kill(master, sig);
      // The pipe stays open meanwhile: a servant left behind would wait
      // for its line as long as the pipe lives.
      for (const pid_t servant : servants) {
        const bool ended = ended_within(servant, 20);
        EXPECT_TRUE(ended) << "servant " << servant << " outlived its master";
        if (!ended) ::kill(servant, SIGKILL);
      }
    }, term_ignored);
    ASSERT_EQ(servants.size(), 2u) << r.log;
    EXPECT_EQ(r.exit_code, 128 + sig);
    for (const char* folder : {"minicge-ms2", "minicge-ms3"})
      EXPECT_THAT(regular_files_in(dir_ / folder), ::testing::IsEmpty()) << folder;
    if (sig == SIGTERM) expect_no_servant_files(dir_);
  }
}

// The processes whose current folder is `dir` or a folder inside it.
std::vector<pid_t> processes_within(const fs::path& dir) {
  std::vector<pid_t> found;
  std::error_code ec;
  const std::string top = fs::canonical(dir, ec).string() + "/";
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code lec;
    const std::string cwd = fs::read_symlink(e.path() / "cwd", lec).string() + "/";
    if (!lec && cwd.rfind(top, 0) == 0) found.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return found;
}

// A master that stops on an error of its own ends its servants, waits for
// them and takes their folders, as its stop by a signal does: a later
// servant that cannot start (a folder left under the name of its output
// file) after another started, and the master's failed copy of a servant's
// updated values (a folder under the copy's name). Each says the system's
// reason.
TEST_F(MinicgeRun, AMastersErrorStopTakesItsServantsAlong) {
  struct stop_case {
    const char* what;
    const char* servants;
    const char* planted;  // a folder, with a file in it, under this name
    std::vector<const char*> said;
    std::vector<const char*> folders;
  } const cases[] = {
      {"a later servant cannot start", "servants = 2 ;\n", "minicge-ms3/servant-stderror.ms0",
       {"Could not start servant 3:", "minicge-ms3': Is a directory.", "(E-Could not start servant 3)"},
       {"minicge-ms2", "minicge-ms3"}},
      {"the copy of a servant's results fails", "servants = 1 ;\n", "minicge-1-3.uc7",
       {"Could not copy the servant's updated-value file", "minicge-1-3.uc7': Is a directory."},
       {"minicge-ms3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder(c.what[0] == 'a' ? "start" : "copy");
    command_file([&](const std::string& cmf) { return cmf + c.servants; });
    const fs::path planted = dir_ / c.planted;
    if (planted.parent_path() != dir_) {
      ASSERT_EQ(::mkdir(planted.parent_path().c_str(), 0700), 0);
    }
    fs::create_directory(planted);
    std::ofstream(planted / "x") << "x\n";
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 1) << r.log;
    for (const char* line : c.said) EXPECT_THAT(r.log, HasSubstr(line));
    EXPECT_THAT(processes_within(dir_), ::testing::IsEmpty()) << "a servant outlived its master";
    for (const char* folder : c.folders) {
      EXPECT_THAT(regular_files_in(dir_ / folder), ::testing::IsEmpty()) << folder;
      if (!planted.string().starts_with((dir_ / folder).string())) {
        EXPECT_FALSE(fs::exists(dir_ / folder)) << folder;
      }
    }
  }
}

// A master started in a folder where a servant of an earlier run is still
// at work (it holds its folder's lock; here the test holds it) waits for
// it to end, and stops naming the folder when it does not end in time,
// before any servant of its own starts there.
TEST_F(MinicgeRun, AMasterNeverRunsBesideAServantOfAnEarlierRun) {
  command_file();
  ASSERT_EQ(run().exit_code, 0);
  const fs::path plain = dir_;
  for (const bool ends : {true, false}) {
    SCOPED_TRACE(ends ? "the earlier servant ends" : "the earlier servant stays");
    fresh_folder(ends ? "ends" : "stays");
    command_file([](const std::string& cmf) { return cmf + "servants = 1 ;\n"; });
    const fs::path folder = dir_ / "minicge-ms3";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    std::thread earlier([&] {
      if (!ends) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      ::close(held);
    });
    const RunResult r = run();
    earlier.join();
    if (!ends) ::close(held);
    EXPECT_THAT(r.log, HasSubstr("[Waiting for a servant of an earlier run in folder 'minicge-ms3' to end.]"));
    if (ends) {
      ASSERT_EQ(r.exit_code, 0) << r.log;
      for (const char* header : {"CUMS", "001S", "002S"})
        expect_near(file_reals(dir_ / "minicge.sl4", header), file_reals(plain / "minicge.sl4", header), 1e-6, header);
      expect_no_servant_files(dir_);
    } else {
      EXPECT_EQ(r.exit_code, 1) << r.log;
      EXPECT_THAT(r.report, HasSubstr("E-Servant folder in use by another run: minicge-ms3"));
      EXPECT_THAT(regular_files_in(folder), ::testing::IsEmpty());
    }
  }
}

// Two runs of one Command file in one folder: the second, started while the
// first is at work (held there by its servant's question on standard input,
// debug option 142), is refused before it opens a file, naming the first's
// process, its files and its lock, whether started with "-cmf" or as the
// orchestrator starts it; a run of another name in the same folder
// meanwhile runs to its end beside it. The first then ends whole, every
// file it wrote the bytes of the same run made alone (its log its own).
// Killed, a run leaves its lock's file and no lock: the next run takes it.
TEST_F(MinicgeRun, ASecondRunOfOneCommandFileInOneFolderIsRefusedUntouched) {
  command_file([](const std::string& cmf) { return cmf + "servants = 1 ;\ndebug options = 142 ;\n"; });
  std::ofstream(dir_ / "other.cmf") << slurp(kProgramDir / "minicge.cmf");
  const fs::path servant_out = dir_ / "minicge-ms3" / "servant-stderror.ms0";
  const auto is_output = [](const std::string& name) {
    return !(name == "basedata.har" || name == "params.har" || name == "minicge.cmf" || name == "other.cmf" ||
             name == "minicge.sti" || name == "minicge.log" || name == "minicge.rpt" || name == "first.out" ||
             name == "terminal.out" || name.rfind("kxxx", 0) == 0 || name.rfind("other", 0) == 0);
  };
  // The outputs of the first run, each read and removed.
  const auto take_written = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (!is_output(name)) continue;
      files[name] = slurp(e.path());
      fs::remove_all(e.path());
    }
    return files;
  };
  const std::string lock = (dir_ / ".minicge.lock").string();

  RunResult r = run_with_waiting_input([&](pid_t) {}, false, true, "first.out");
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const auto alone = take_written();
  ASSERT_TRUE(alone.count("minicge.sl4"));

  struct second_run {
    const char* what;
    std::vector<std::string> args;
  } const seconds[] = {{"-cmf", {"-cmf", "minicge.cmf"}},
                       {"as the orchestrator starts it", {"-sti", "minicge.sti", "-los", "%sti"}}};
  r = run_with_waiting_input([&](pid_t first) {
    ASSERT_GT(process_in(dir_ / "minicge-ms3", servant_out, "C/R to continue", 60), 0) << slurp(dir_ / "first.out");
    for (const auto& s : seconds) {
      SCOPED_TRACE(s.what);
      EXPECT_EQ(kx_testing::run_program(kProgram.string(), s.args, dir_), 1);
      // On the terminal, and in the temporary log a run keeps before its
      // own log opens ("-los": the log alone).
      std::string said = slurp(dir_ / "terminal.out");
      for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename().string().rfind("kxxx", 0) == 0) {
          said += slurp(e.path());
          fs::remove(e.path());
        }
      EXPECT_THAT(said, HasSubstr("  %% Another run of 'minicge' is at work in the folder '" + dir_.string() + "':\n"));
      EXPECT_THAT(said, HasSubstr("\n     process " + std::to_string(first) + ", stored-input file " +
                                  (dir_ / "minicge.sti").string() + ", Command file " +
                                  (dir_ / "minicge.cmf").string() + " (it holds the lock '" + lock + "').\n"));
      EXPECT_THAT(said, HasSubstr("\n (ERROR RETURN FROM ROUTINE:KXRLCK)\n (E-Another run of minicge is at work in "
                                  "this folder)\n"));
    }
    EXPECT_EQ(kx_testing::run_program(kProgram.string(), {"-cmf", "other.cmf"}, dir_), 0)
        << slurp(dir_ / "terminal.out");
    EXPECT_TRUE(fs::exists(dir_ / "other.sl4"));
  }, false, true, "first.out");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_THAT(r.log, Not(HasSubstr("Another run")));
  EXPECT_THAT(r.log, Not(HasSubstr("terminated with an error")));
  kx_servant_files::expect_same_files(alone, take_written());
  EXPECT_FALSE(fs::exists(fs::symlink_status(lock))) << "the lock's file outlived its run";

  // Killed while it holds the lock.
  r = run_with_waiting_input([&](pid_t first) {
    ASSERT_GT(process_in(dir_ / "minicge-ms3", servant_out, "C/R to continue", 60), 0);
    ::kill(first, SIGKILL);
  }, false, true, "first.out");
  EXPECT_EQ(r.exit_code, 128 + SIGKILL);
  EXPECT_TRUE(fs::exists(lock));
  command_file();
  EXPECT_EQ(run().exit_code, 0) << slurp(dir_ / "minicge.log");
  EXPECT_FALSE(fs::exists(fs::symlink_status(lock)));
}

// The example's Command file with its updated data, shares and summary
// files named FOLDER + "shared-upd.har", ... in place of the names after
// the Command file's.
std::string with_shared_outputs(std::string cmf, const std::string& folder) {
  for (const char* what : {"-upd.har", "-shares.har", "-summary.har"}) {
    const std::string from = std::string("<cmf>") + what;
    const auto at = cmf.find(from);
    if (at != std::string::npos) cmf.replace(at, from.size(), folder + "shared" + what);
  }
  return cmf;
}

// Two runs writing one output, side by side. The first (held at work by
// its servant's question on standard input, debug option 142) writes its
// updated data, shares and summary files under names that Command files of
// other names name too: in this folder, in another by the whole name, by a
// name through ".." and through a link to the folder, and a
// post-processing program whose output is one of them. Each is refused
// before it writes a file, naming the first's process, its Command file
// and the file in its folder's one name; the first then ends with those
// files the bytes of the same run made alone.
TEST_F(MinicgeRun, ARunWritingAnOutputOfARunAtWorkIsRefusedNamingThatRunAndTheFile) {
  command_file([](const std::string& cmf) {
    return with_shared_outputs(cmf, "") + "servants = 1 ;\ndebug options = 142 ;\n";
  });
  const fs::path servant_out = dir_ / "minicge-ms3" / "servant-stderror.ms0";
  const auto take_shared = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("shared-", 0) == 0) files[e.path().filename().string()] = slurp(e.path());
    for (const auto& [name, bytes] : files) fs::remove(dir_ / name);
    return files;
  };
  RunResult r = run_with_waiting_input([&](pid_t) {}, false, true, "first.out");
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const auto alone = take_shared();
  ASSERT_EQ(alone.size(), 3u);

  const fs::path here = dir_, elsewhere = top_ / "elsewhere", link = top_ / "link";
  fs::create_directories(elsewhere);
  for (const char* f : {"basedata.har", "params.har"}) fs::copy_file(kProgramDir / f, elsewhere / f);
  fs::create_directory_symlink(dir_, link);
  const std::string base = slurp(kProgramDir / "minicge.cmf");
  struct second_run {
    const char* what;
    fs::path folder;
    std::string prefix;
  } const seconds[] = {{"this folder", here, ""},
                       {"another folder, the whole name", elsewhere, dir_.string() + "/"},
                       {"another folder, through ..", elsewhere, "../" + dir_.filename().string() + "/"},
                       {"another folder, through a link to the folder", elsewhere, link.string() + "/"}};
  r = run_with_waiting_input([&](pid_t first) {
    ASSERT_GT(process_in(dir_ / "minicge-ms3", servant_out, "C/R to continue", 60), 0) << slurp(dir_ / "first.out");
    for (const auto& s : seconds) {
      SCOPED_TRACE(s.what);
      std::ofstream(s.folder / "other.cmf") << with_shared_outputs(base, s.prefix);
      EXPECT_EQ(kx_testing::run_program(kProgram.string(), {"-cmf", "other.cmf"}, s.folder), 1);
      const std::string said = slurp(s.folder / "terminal.out");
      EXPECT_THAT(said, HasSubstr("  %% Another run is writing the file '" + dir_.string() + "/shared-"));
      EXPECT_THAT(said, HasSubstr("\n     process " + std::to_string(first) + ", stored-input file " +
                                  (dir_ / "minicge.sti").string() + ", Command file " +
                                  (dir_ / "minicge.cmf").string() + ", writing " + dir_.string() + "/shared-"));
      EXPECT_THAT(said, HasSubstr("\n (ERROR RETURN FROM ROUTINE:KXRLCK)\n (E-Another run is writing shared-"));
      for (const char* f : {"shared-upd.har", "shared-shares.har", "shared-summary.har"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere / f))) << f;
    }
    // The results of the run alone converted, the Solution file's output
    // named as the first's shares file.
    SCOPED_TRACE("a post-processing program");
    std::ofstream(elsewhere / "conv.sti") << "bat\nrpt\nconv.rpt\nwsi\nnlv\n \n" << (dir_ / "minicge").string()
                                          << "\nc\nn\nconv.map\nconv.sli\n" << (link / "shared-shares.har").string()
                                          << "\n";
    EXPECT_EQ(kx_testing::run_program((fs::path(KX_BINARY_DIR) / "apps" / "dravolin" / "morfexa").string(),
                                      {"-sti", "conv.sti", "-lon", "%sti"}, elsewhere),
              1);
    EXPECT_THAT(slurp(elsewhere / "conv.rpt"),
                HasSubstr("Error = Another run is writing the file " + dir_.string() + "/shared-shares.har: process " +
                          std::to_string(first) + ", stored-input file " + (dir_ / "minicge.sti").string()));
    for (const char* f : {"conv.map", "conv.sli"}) EXPECT_FALSE(fs::exists(elsewhere / f)) << f;
  }, false, true, "first.out");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_THAT(r.log, Not(HasSubstr("Another run")));
  kx_servant_files::expect_same_files(alone, take_shared());
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".writing"), std::string::npos) << e.path() << " outlived its run";
}

// An updated data file named as the original by another spelling (with
// "./", by its whole name, through "temp/.." or through a link that leads
// to it) is refused as the name spelt alike is: the run would read its own
// new file as its input, and put it over the original at its end.
TEST_F(MinicgeRun, AnUpdatedFileThatIsTheOriginalByAnotherSpellingIsRefused) {
  const std::string original = slurp(dir_ / "basedata.har");
  fs::create_directory(dir_ / "temp");
  fs::create_symlink("basedata.har", dir_ / "same.har");
  for (const std::string& name : {std::string("basedata.har"), std::string("./basedata.har"),
                                  (dir_ / "basedata.har").string(), std::string("temp/../basedata.har"),
                                  std::string("same.har")}) {
    SCOPED_TRACE(name);
    command_file([&](std::string cmf) {
      const std::string from = "<cmf>-upd.har";
      return cmf.replace(cmf.find(from), from.size(), name);
    });
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 1) << r.log;
    EXPECT_THAT(r.log, HasSubstr("\n  But you have used the same name \"" + name + "\"\n"));
    EXPECT_THAT(r.report, HasSubstr("E-Update file name same as orig file name"));
    EXPECT_EQ(slurp(dir_ / "basedata.har"), original);
  }
}

// A Command file read from standard input ("-cmf /dev/stdin") has no name
// to give the run's work files: they take temporary names, made as empty
// files to hold them. Refused (it names no Solution file), the run leaves
// none of them; only the temporary log it names on the terminal as the
// log of what it said.
TEST_F(MinicgeRun, ARefusedRunOfACommandFileFromStandardInputLeavesNoWorkFile) {
  std::string cmf = slurp(kProgramDir / "minicge.cmf");
  for (auto at = cmf.find("<cmf>"); at != std::string::npos; at = cmf.find("<cmf>")) cmf.replace(at, 5, "piped");
  std::ofstream(dir_ / "piped.txt") << cmf;
  EXPECT_EQ(kx_testing::run_program(kProgram.string(), {"-cmf", "/dev/stdin"}, dir_, false, "piped.txt"), 1);
  const std::string said = slurp(dir_ / "terminal.out");
  EXPECT_THAT(said, HasSubstr("(E-Solution file name not specified)"));
  EXPECT_THAT(said, HasSubstr("(Output has also been written to log file 'kxxx1.log'.)"));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"basedata.har", "kxxx1.log", "params.har", "piped.txt", "terminal.out"}));
}

// Links planted in the servants' folders, under the names of every file the
// master hands over and of the servant's own files, to a file outside:
// each is made anew, none is written through, and the run lands on the
// plain run's results.
TEST_F(MinicgeRun, NoFileHandedToAServantIsWrittenThroughALink) {
  command_file();
  ASSERT_EQ(run().exit_code, 0);
  const fs::path plain = dir_;
  fresh_folder("planted");
  command_file([](const std::string& cmf) { return cmf + "servants = 2 ;\n"; });
  const fs::path victim = top_ / "outside.txt";
  std::ofstream(victim) << "keep me\n";
  for (const char* folder : {"minicge-ms2", "minicge-ms3"}) {
    ASSERT_EQ(::mkdir((dir_ / folder).c_str(), 0700), 0);
    for (const char* name : {"servant-slc.ms0", "servant-set.ms0", "servant-output.swk", "servant-cmf.cmf",
                             "servant-xs.axs", "servant-xt.axt", "servant-job.ms0", "servant-output.pwk",
                             "servant-kept.ms0", "servant-stderror.ms0", "servant-log.ms0", "servant-output",
                             "servant-output.sl4", "servant-running.ms0", "servant-finished.ms0"})
      fs::create_symlink(victim, dir_ / folder / name);
  }
  const RunResult r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(slurp(victim), "keep me\n");
  for (const char* header : {"CUMS", "001S", "002S"})
    expect_near(file_reals(dir_ / "minicge.sl4", header), file_reals(plain / "minicge.sl4", header), 1e-6, header);
  expect_no_servant_files(dir_);
}

// Ways of running the example that land on the same results: a subinterval
// redone under automatic accuracy (forced from the command line after an
// update, after the extrapolation, or by failing its accuracy) and the
// standard sparse LU.
TEST_F(MinicgeRun, VariantsOfTheRunGiveTheSameResults) {
  command_file();
  ASSERT_EQ(run().exit_code, 0);
  const fs::path plain = dir_;
  struct variant {
    const char* what;
    const char* statements;
    std::vector<std::string> options;
    std::vector<std::string> in_log;
  };
  const variant cases[] = {
      {"forced redo after an update", "", {"-csiflud=1,3"},
       {"[CONTSI,RTSIOK set false after this KMSTSL (command line).]", "Redoing subinterval number 1."}},
      {"forced redo after the extrapolation", "", {"-csifludexsi=2"},
       {"[CONTSI,RTSIOK set false after NGUDEX (command line).]", "Redoing subinterval number 2."}},
      {"accuracy failed", "", {"-aaflsi=1"}, {"Redoing subinterval number 1."}},
      {"standard sparse LU", "KestranLU = no ;\n", {}, {"Using Pre Release 12 version"}},
      // Memory shared between the phases: the multi-step solutions, the
      // step-1 solutions and the accuracy arrays live on work files between
      // their uses, the coefficients on the update work file during each
      // solve (the post-simulation job included).
      {"shared memory", "KestranLU = no ;\nshare_memory = yes ;\n", {}, {"[Sharing memory.]"}},
      {"shared memory, no servants", "KestranLU = no ;\nshare_memory = yes ;\nservants = 2 ;\n", {},
       {"Ignoring servants statement in Command file since are sharing memory. [Will not be a master.]"}},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder("variant" + std::to_string(++k));
    command_file([&](const std::string& cmf) { return cmf + c.statements; });
    const RunResult r = c.options.empty() ? run() : run_with_options(c.options);
    ASSERT_EQ(r.exit_code, 0) << r.log;
    EXPECT_THAT(r.log, HasSubstr("(The program has completed without error.)"));
    for (const auto& line : c.in_log) EXPECT_THAT(r.log, HasSubstr(line));
    for (const char* header : {"CUMS", "001S", "002S"})
      expect_near(file_reals(dir_ / "minicge.sl4", header), file_reals(plain / "minicge.sl4", header), 2e-5, header);
    expect_near(file_reals(dir_ / "minicge-upd.har", "VFAC"), file_reals(plain / "minicge-upd.har", "VFAC"), 2e-5, "VFAC");
    // The work files of shared memory go with the run.
    for (const char* suffix : {".msk", ".s1k", ".mvk", ".fak", ".smk"})
      EXPECT_FALSE(fs::exists(dir_ / (std::string("minicge") + suffix))) << suffix;
  }
}

// The Solution file's shocks are the totals of the whole simulation, as the
// Command file gives them, whatever the method and whether or not the run
// writes an Equations file (whose first pass forms its shock side later and
// holds only its own share of each shock then); the results stay those of
// the run without one.
TEST_F(MinicgeRun, TheSolutionFilesShocksAreTheTotalsGiven) {
  struct method_case {
    const char* what;
    const char* method;
  };
  const method_case cases[] = {
      {"Gragg 2-4-6", "method = gragg ;\nsteps = 2 4 6 ;\n"},
      {"Gragg 2-4-6 over two subintervals", "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n"},
      {"Euler 4", "method = euler ;\nsteps = 4 ;\n"},
      {"Johansen", "method = johansen ;\n"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> cums;
    for (const bool equations : {false, true}) {
      SCOPED_TRACE(equations ? "with an Equations file" : "without an Equations file");
      fresh_folder("shocks" + std::to_string(++k));
      command_file([&](const std::string& cmf) {
        return with_method(cmf, c.method) + (equations ? "equations file = eqs ;\n" : "");
      });
      const RunResult r = run();
      ASSERT_EQ(r.exit_code, 0) << r.log;
      EXPECT_EQ(fs::exists(dir_ / "eqs.eq4"), equations);
      EXPECT_EQ(file_reals(dir_ / "minicge.sl4", "SHOC"), (std::vector<double>{10.0, 5.0}));
      if (!equations) {
        cums = file_reals(dir_ / "minicge.sl4", "CUMS");
      } else {
        expect_near(file_reals(dir_ / "minicge.sl4", "CUMS"), cums, 1e-5, "CUMS");
      }
    }
  }
}

// Every method a letter chooses runs the example to its end with an
// extrapolation accuracy file, chosen both ways: by "-meth=" on the command
// line and by its word in the Command file's "method = <word> ;" (whose
// first letter is the method's). The letters are the solver's own, so a
// method added with its letter is run here too: one without a word in the
// table below, or whose word the statement's prototype does not offer, is
// named, and one whose names in the reports are missing stops at the
// Solution file's history. Newton's method is the one refused here: it
// takes a single count of steps. The path method's word is offered only
// under debug option 130, which the Command file sets too late for its own
// statements, so that run gives it on the command line.
TEST_F(MinicgeRun, EveryMethodOfALetterRunsToTheEnd) {
  struct word_of {
    char letter;
    const char* word;
  };
  const word_of words[] = {{'j', "johansen"}, {'e', "euler"}, {'m', "midpoint"},
                           {'g', "gragg"},    {'p', "path"},  {'n', "newton"}};
  for (const char letter : solution_method::kLetters) {
    const auto w = std::find_if(std::begin(words), std::end(words), [&](const word_of& x) { return x.letter == letter; });
    if (w == std::end(words)) {
      ADD_FAILURE() << "the method of letter " << letter << " has no Command-file word in this test's table";
      continue;
    }
    ASSERT_EQ(w->word[0], letter) << w->word;
    const std::string statement = std::string("method = ") + w->word + " ;\n";
    struct chosen {
      std::string how, statements;
      std::vector<std::string> options;
    };
    const chosen ways[] = {
        {std::string("-meth=") + letter, "", {std::string("-meth=") + letter}},
        {statement, statement, letter == 'p' ? std::vector<std::string>{"-deb=130"} : std::vector<std::string>{}},
    };
    int k = 0;
    for (const chosen& c : ways) {
      SCOPED_TRACE(c.how);
      fresh_folder(std::string("method-") + letter + std::to_string(++k));
      command_file([&](const std::string& cmf) {
        return with_method(cmf, c.statements + "steps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n");
      });
      std::vector<std::string> args{"-cmf", "minicge.cmf", "-los", "minicge.log"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const int code = kx_testing::run_program_within(kProgram.string(), args, dir_, 300);
      const std::string log = slurp(dir_ / "minicge.log");
      if (letter == 'n') {
        EXPECT_EQ(code, 1) << log;
        EXPECT_THAT(log, HasSubstr("E-Newton's method and nmstsl > 1"));
        continue;
      }
      EXPECT_EQ(code, 0) << log;
      EXPECT_THAT(log, Not(HasSubstr("E-Unexpected")));
      EXPECT_TRUE(fs::exists(dir_ / "minicge.sl4"));
    }
  }
}

// Runs the program refuses, each with its message, exit code 1 and the
// report file's error.
TEST_F(MinicgeRun, RefusedRunsEndInTheirErrors) {
  struct refusal {
    const char* what;
    const char* statements;
    std::vector<std::string> messages;
  };
  const refusal cases[] = {
      {"Newton's method without the Newton variable", "method = newton ;\nsteps = 2 ;\n",
       {"The Newton variable \"$del_Newton\" is not in the model.", "E-Newton variable not found"}},
      // Saving or using step results (SSL, SUP) needs a single subinterval.
      {"SSL with two subintervals", "SSL = all ;\nmethod = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n",
       {" %% Options SSL and SUP are not   allowed when you have more than one subinterval.",
        "E-SSL/SUP incompatible with more than one subinterval"}},
      {"SUP with two subintervals", "SUP = all ;\nmethod = midpoint ;\nsteps = 2 4 ;\nsubintervals = 2 ;\n",
       {" %% Options SSL and SUP are not   allowed when you have more than one subinterval.",
        "E-SSL/SUP incompatible with more than one subinterval"}},
      // A statement that ends before its file name: the user's error, shown
      // and marked, not an internal one.
      {"an updated file without its name", "updated file BASEDATA = ;\nmethod = gragg ;\nsteps = 2 4 6 ;\n",
       {"  updated file BASEDATA = ;", "  %% Semantic error in Command file statement number 1 near",
        "  This statement ends where a further word is expected.", "E-Error in Command file statement"}},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder("refused" + std::to_string(++k));
    command_file([&](const std::string& cmf) { return with_method(cmf, c.statements); });
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 1) << r.log;
    EXPECT_EQ(r.status(), "error") << r.report;
    for (const auto& m : c.messages) EXPECT_THAT(r.log, HasSubstr(m));
    EXPECT_THAT(r.report, HasSubstr(c.messages.back()));
  }
}

// A shock value that reads as a real but is no number ("nan", "inf", in any
// case, alone, repeated or uniform) is refused as such with the statement
// and its line, never taken for a shock of -100 or less or an arithmetic
// problem of the solve.
TEST_F(MinicgeRun, AShockValueThatIsNoNumberIsRefusedWithItsLine) {
  const std::string original = "shock x(\"cap\") = 10 ;";
  struct value_case {
    const char* value;
    const char* shown;
  } const cases[] = {{"nan", "nan"}, {"NaN", "NaN"}, {"inf", "inf"}, {"-Infinity", "-Infinity"},
                     {"1*nan", "1*nan"}, {"uniform inf", "inf"}};
  int k = 0;
  for (const auto& [value, shown] : cases) {
    SCOPED_TRACE(value);
    fresh_folder("no-number" + std::to_string(++k));
    const std::string statement = "shock x(\"cap\") = " + std::string(value) + " ;";
    command_file([&](std::string cmf) {
      const auto at = cmf.find(original);
      if (at != std::string::npos) cmf.replace(at, original.size(), statement);
      return cmf;
    });
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 1) << r.log;
    EXPECT_EQ(r.status(), "error") << r.report;
    EXPECT_THAT(r.log, HasSubstr("is line 21 of the Command file minicge.cmf: " + statement)) << r.log;
    EXPECT_THAT(r.log, HasSubstr("%% The shock value \"" + std::string(shown) + "\" is no number")) << r.log;
    EXPECT_THAT(r.report, HasSubstr("E-Shock value that is no number")) << r.report;
    EXPECT_THAT(r.log, Not(HasSubstr("-100 or less")));
    EXPECT_FALSE(fs::exists(dir_ / "minicge.sl4"));
  }
}

// A run by hand on a full disk, tried again and again, leaves no log of its
// own beside the user's files: its temporary log ("kxxx1.log"), which the
// disk could not take, goes at its end, so the tries add no file, hidden
// ones neither. A small file system of the test's own, filled up.
TEST_F(MinicgeRun, RunsOnAFullDiskAddNoLogFile) {
  fresh_folder("full");
  if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "no file system can be mounted here";
  struct unmount {
    fs::path at;
    ~unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } const mounted{dir_};
  for (const char* f : {"basedata.har", "params.har"}) fs::copy_file(kProgramDir / f, dir_ / f);
  command_file();
  // What the runs print goes outside, through a link under the name the
  // harness writes.
  const fs::path said_file = top_ / "full-said.out";
  fs::create_symlink(said_file, dir_ / "terminal.out");
  {
    std::ofstream fill(dir_ / "fill", std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
    }
  }
  std::vector<std::string> before;
  for (const auto& e : fs::directory_iterator(dir_)) before.push_back(e.path().filename().string());
  std::sort(before.begin(), before.end());
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_EQ(kx_testing::run_program(kProgram.string(), {"-cmf", "minicge.cmf"}, dir_), 1);
    const std::string said = slurp(said_file);
    EXPECT_THAT(said, HasSubstr("No space left on device")) << said;
    EXPECT_THAT(said, HasSubstr("%% Write failed on 'kxxx1.log': No space left on device. The log is taken away")) << said;
    EXPECT_THAT(said, Not(HasSubstr("Close failed"))) << said;
    std::vector<std::string> now;
    for (const auto& e : fs::directory_iterator(dir_)) now.push_back(e.path().filename().string());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, before);
  }
}

// "log only" and "log file" both copy what the start-up wrote so far into
// the log file and keep it: the run ends without error and the log holds the
// whole run; "log only" leaves the terminal the closing lines alone.
TEST_F(MinicgeRun, BothLogStatementsKeepTheLogFile) {
  for (const char* form : {"only", "file"}) {
    SCOPED_TRACE(form);
    fresh_folder(std::string("log-") + form);
    command_file([&](const std::string& cmf) { return "log " + std::string(form) + " = run.log ;\n" + cmf; });
    ASSERT_EQ(kx_testing::run_program(kProgram.string(), {"-cmf", "minicge.cmf"}, dir_), 0)
        << slurp(dir_ / "terminal.out");
    const std::string log = slurp(dir_ / "run.log");
    EXPECT_THAT(log, HasSubstr("--> Reading the Command file."));
    EXPECT_THAT(log, HasSubstr("(The program has completed without error.)"));
    const std::string terminal = slurp(dir_ / "terminal.out");
    if (std::string(form) == "only") {
      EXPECT_THAT(terminal, Not(HasSubstr("ACCURACY SUMMARY"))) << terminal;
    } else {
      EXPECT_THAT(terminal, HasSubstr("ACCURACY SUMMARY"));
    }
  }
}

// Text written on another system: a Command file and a stored-input file
// saved with a byte-order mark run as without it; a folder given for either
// is named as a folder; a Command file whose first line begins with "CREI"
// is an ordinary Command file, its line refused as any unknown keyword, also
// when it has too few lines to be taken for creation information.
TEST_F(MinicgeRun, CommandAndStoredInputFilesFromAnotherSystem) {
  const std::string bom = "\xEF\xBB\xBF";
  struct text_case {
    const char* what;
    std::string cmf_prefix, sti_prefix;
    bool cmf_folder = false, sti_folder = false;
    int exit_code;
    std::vector<std::string> messages;
    bool whole = false;  // cmf_prefix is the whole Command file
  };
  const std::vector<std::string> unknown_crei{"  %% Unknown keyword 'CREI'", "E-Error in command file input"};
  const text_case cases[] = {
      {"marks on both files", bom, bom, false, false, 0, {"(The program has completed without error.)"}},
      {"a first line of CREI", "CREI is how this line begins\n", "", false, false, 1, unknown_crei},
      {"a Command file of one line, CREI", "CREI\n", "", false, false, 1, unknown_crei, true},
      {"a Command file of two lines, the first CREI", "CREI is how this line begins\nmethod = euler ;\n", "", false,
       false, 1, unknown_crei, true},
      {"a Command file that is a folder", "", "", true, false, 1,
       {"  %% UNABLE TO OPEN FILE 'minicge.cmf'.", "   This name is the name of a folder, not of a file."}},
      {"a stored-input file that is a folder", "", "", false, true, 1,
       {"  %% UNABLE TO OPEN FILE 'minicge.sti'.", "   This name is the name of a folder, not of a file.",
        "E-Unexpected input in non-recovery mode"}},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder("text" + std::to_string(++k));
    if (c.cmf_folder) fs::create_directory(dir_ / "minicge.cmf");
    else command_file([&](const std::string& cmf) { return c.whole ? c.cmf_prefix : c.cmf_prefix + cmf; });
    if (c.sti_folder) fs::create_directory(dir_ / "minicge.sti");
    else std::ofstream(dir_ / "minicge.sti") << c.sti_prefix << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
    const int code = kx_testing::run_program(kProgram.string(), {"-sti", "minicge.sti", "-los", "run.log"}, dir_);
    const std::string log = slurp(dir_ / "run.log");
    EXPECT_EQ(code, c.exit_code) << log;
    for (const auto& m : c.messages) EXPECT_THAT(log, HasSubstr(m));
    EXPECT_THAT(log, Not(HasSubstr("CREATION INFORMATION")));
    if (c.exit_code == 0) {
      EXPECT_EQ(file_reals(dir_ / "minicge.sl4", "CUMS").size(), 18u);
    }
  }
}

// An extra statement of the Command file that writes to a new file is the
// last write to a new file: the closure is completed in the replay of the
// extra statements, right after it, and the run's results do not change.
TEST_F(MinicgeRun, ClosureCompletedInTheReplayOfExtraStatements) {
  command_file();
  ASSERT_EQ(run().exit_code, 0);
  const fs::path plain = dir_;
  fresh_folder("extra");
  command_file([](const std::string& cmf) {
    return cmf + "xfile (new) EXTRA ;\nfile EXTRA = minicge-extra.har ;\nxwrite VOUT to file EXTRA header \"XOUT\" ;\n";
  });
  const RunResult r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(r.status(), "ok") << r.report;
  const auto written = r.log.find("header \"XOUT\".)"), closure = r.log.find("(Finished specifying closure.)");
  ASSERT_NE(written, std::string::npos) << r.log;
  ASSERT_NE(closure, std::string::npos) << r.log;
  EXPECT_LT(written, closure);
  EXPECT_EQ(r.log.find("(Finished specifying closure.)", closure + 1), std::string::npos);
  const std::vector<double> vout = file_reals(dir_ / "minicge-extra.har", "XOUT");
  ASSERT_EQ(vout.size(), 3u);
  EXPECT_NEAR(vout[0], 64.0, 1e-4);
  EXPECT_NEAR(vout[1], 128.0, 1e-4);
  EXPECT_NEAR(vout[2], 64.0, 1e-4);
  expect_near(file_reals(dir_ / "minicge.sl4", "CUMS"), file_reals(plain / "minicge.sl4", "CUMS"), 1e-6, "CUMS");
}

// A header the model does not read, transferred to the updated file by an
// extra statement in the first pass, is still on the updated file after the
// second subinterval and the post-simulation job have written it anew; the
// results do not change.
TEST_F(MinicgeRun, ATransferredHeaderStaysOnTheUpdatedFile) {
  command_file();
  ASSERT_EQ(run().exit_code, 0);
  const fs::path plain = dir_;
  fresh_folder("transfer");
  minicge::base_data d;
  d.other = {1.5f, 2.5f, 4.0f};
  minicge::write_base_data((dir_ / "basedata.har").string(), d);
  command_file([](const std::string& cmf) { return cmf + "xtransfer unread from file BASEDATA to updated file ;\n"; });
  const RunResult r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(r.status(), "ok") << r.report;
  EXPECT_THAT(r.log, HasSubstr("Transferring unread from file 'BASEDATA' to updated file"));
  std::vector<std::string> want = file_headers(plain / "minicge-upd.har");
  want.push_back("OTHR");
  std::vector<std::string> got = file_headers(dir_ / "minicge-upd.har");
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  expect_near(file_reals(dir_ / "minicge-upd.har", "OTHR"), {1.5, 2.5, 4.0}, 0.0, "OTHR");
  expect_near(file_reals(dir_ / "minicge-upd.har", "VFAC"), file_reals(plain / "minicge-upd.har", "VFAC"), 1e-6, "VFAC");
  expect_near(file_reals(dir_ / "minicge.sl4", "CUMS"), file_reals(plain / "minicge.sl4", "CUMS"), 1e-6, "CUMS");
}

// A run that starts from the Equations file and the SLC file of an earlier
// run takes its sets from the SLC file and the sizes of the condensed
// system from the Equations file, which must agree with the Auxiliary
// files; here it completes the closure without a simulation.
TEST_F(MinicgeRun, ARunFromTheEquationsAndSlcFilesOfAnEarlierRun) {
  const auto without_subtotals = [](const std::string& cmf) {
    return with_method(for_a_reusing_run(cmf), "method = gragg ;\nsteps = 2 4 6 ;\n");
  };
  command_file([&](const std::string& cmf) { return without_subtotals(cmf) + "equations file = earlier ;\n"; });
  RunResult r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  ASSERT_TRUE(fs::exists(dir_ / "earlier.eq4"));
  fs::rename(dir_ / "minicge.slc", dir_ / "earlier.slc");
  command_file([&](const std::string& cmf) {
    return without_subtotals(cmf) + "simulation = no ;\nuse equations file earlier ;\nuse slc file earlier ;\n";
  });
  r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(r.status(), "ok") << r.report;
  for (const char* line : {"Using existing Equations file", "Using existing SLC file", "(Completed specifying a closure.)"})
    EXPECT_THAT(r.log, HasSubstr(line));
  EXPECT_TRUE(fs::exists(dir_ / "earlier.eq4"));
  EXPECT_TRUE(fs::exists(dir_ / "earlier.slc"));
}

// A whole simulation (the post-simulation job included) from the
// Equations and SLC files of an earlier run gives the earlier run's
// results, with its original data file gone: the updated data carry the
// element headers of SECT and FAC, written from the sets read from the SLC
// file, so the next period starts from them. The parameter file PARAMS is
// never updated, so such a run must keep to one subinterval without
// automatic accuracy: with two, or automatic accuracy, it is refused.
TEST_F(MinicgeRun, AFullSimulationFromTheEquationsAndSlcFilesOfAnEarlierRun) {
  const auto one_subinterval = [](const std::string& cmf) {
    return "method = gragg ;\nsteps = 2 4 6 ;\n" + with_method(for_a_reusing_run(cmf), "");
  };
  command_file([&](const std::string& cmf) { return one_subinterval(cmf) + "equations file = earlier ;\n"; });
  ASSERT_EQ(run().exit_code, 0);
  const fs::path plain = dir_;
  fresh_folder("reuse");
  fs::remove(dir_ / "basedata.har");
  fs::copy_file(plain / "earlier.eq4", dir_ / "earlier.eq4");
  fs::copy_file(plain / "minicge.slc", dir_ / "earlier.slc");
  for (const char* more : {"subintervals = 2 ;\n", "automatic accuracy = yes ;\n"}) {
    command_file([&](const std::string& cmf) {
      return one_subinterval(cmf) + more + "use equations file earlier ;\nuse slc file earlier ;\n";
    });
    const RunResult refused = run();
    EXPECT_EQ(refused.exit_code, 1) << more << refused.log;
    EXPECT_THAT(refused.log, HasSubstr("%% Nothing on data file with logical name 'PARAMS' is updated.")) << more;
    EXPECT_THAT(refused.report, HasSubstr("E-Must start from original data")) << more;
  }
  // The Set/Variable Information file cannot be written in such a run.
  command_file([&](const std::string& cmf) {
    return without_lines(cmf, {"subtotal x = more capital ;\n", "subtotal a = technical progress ;\n"}) +
           "use equations file earlier ;\nuse slc file earlier ;\n";
  });
  RunResult r = run();
  EXPECT_EQ(r.exit_code, 1) << r.log;
  EXPECT_THAT(r.log, HasSubstr("Writing SVI file is not allowed when using existing Equations/BCV files."));
  EXPECT_THAT(r.report, HasSubstr("E-WRSVI,USOEBC incompatible"));

  command_file([&](const std::string& cmf) {
    return one_subinterval(cmf) + "use equations file earlier ;\nuse slc file earlier ;\n";
  });
  r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(r.status(), "ok") << r.report;
  EXPECT_THAT(r.log, HasSubstr("Using existing SLC file"));
  expect_near(file_reals(dir_ / "minicge.sl4", "CUMS"), file_reals(plain / "minicge.sl4", "CUMS"), 1e-6, "CUMS");
  expect_near(file_reals(dir_ / "minicge-upd.har", "VFAC"), file_reals(plain / "minicge-upd.har", "VFAC"), 1e-6, "VFAC");
  expect_near(file_reals(dir_ / "minicge-summary.har", "TOUT"), {262.1731}, 1e-3, "TOUT");
  EXPECT_EQ(file_headers(dir_ / "minicge-upd.har"), file_headers(plain / "minicge-upd.har"));
  EXPECT_EQ(file_strings(dir_ / "minicge-upd.har", "SECT"), (std::vector<std::string>{"agr", "man", "ser"}));
  EXPECT_EQ(file_strings(dir_ / "minicge-upd.har", "FAC"), (std::vector<std::string>{"lab", "cap"}));

  const fs::path updated = dir_ / "minicge-upd.har";
  fresh_folder("period2");
  fs::copy_file(updated, dir_ / "basedata.har", fs::copy_options::overwrite_existing);
  command_file(one_subinterval);
  const RunResult next = run();
  ASSERT_EQ(next.exit_code, 0) << next.log;
  expect_near(file_reals(dir_ / "minicge.sl4", "CUMS"), file_reals(plain / "minicge.sl4", "CUMS"), 2e-5, "second period");
}

// The orchestrator reads what the bundled example leaves: the sets and
// variables of its Set/Variable Information file, the closure of its
// Closure Information file and of its Solution file, and from its log an
// accuracy verdict for each subinterval and the whole simulation.
TEST_F(MinicgeRun, TheOrchestratorReadsTheExamplesFiles) {
  command_file();
  const RunResult r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  using solinfo::TSolInfoRec;
  const auto elements = [](const TSolInfoRec& info, std::int32_t s) {
    std::vector<std::string> v;
    const auto& set = info.SetData[static_cast<std::size_t>(s)];
    for (std::int32_t k = 1; k <= set.SetLen; ++k) v.push_back(set.SetElms[k]);
    return set.SetName + ":" + ::testing::PrintToString(v);
  };
  const auto exogenous = [](const TSolInfoRec& info, std::int32_t v) {
    const auto& var = info.SVarData[static_cast<std::size_t>(v)];
    std::string flags;
    for (std::size_t k = 1; k < var.ExogElm.size(); ++k) flags += var.ExogElm[k] ? 'x' : 'n';
    return var.SVarName + ":" + var.ExoStat + ":" + std::to_string(var.NExog) + ":" + flags;
  };

  TSolInfoRec svi;
  std::string e;
  ASSERT_TRUE(solinfo::GetSolInfo((dir_ / "minicge.svi").string(), true, true, svi, e)) << e;
  ASSERT_EQ(svi.NKesSet, 3);
  EXPECT_EQ(elements(svi, 1), R"(SECT:{ "agr", "man", "ser" })");
  EXPECT_EQ(elements(svi, 2), R"(FAC:{ "lab", "cap" })");
  EXPECT_EQ(elements(svi, 3), R"(LABINT:{ "agr", "ser" })");
  ASSERT_EQ(svi.NKesVar, 9);
  EXPECT_EQ(svi.SVarData[8].SVarName, "f");
  EXPECT_EQ(svi.SVarData[8].VarLen, 6);
  EXPECT_EQ(svi.SVarData[8].VarDimString, "FAC*SECT");

  TSolInfoRec cli;
  ASSERT_TRUE(solinfo::GetSolInfo((dir_ / "minicge.cli").string(), true, true, cli, e)) << e;
  ASSERT_EQ(cli.NKesVar, 9);
  EXPECT_EQ(exogenous(cli, 1), "p:x:1:xnn");  // the numeraire p("agr")
  EXPECT_EQ(exogenous(cli, 4), "x:X:2:xx");
  EXPECT_EQ(exogenous(cli, 6), "a:X:3:xxx");
  EXPECT_EQ(exogenous(cli, 2), "q:N:0:nnn");

  // The Solution file: the sets and the closure of the variables known
  // from the information file.
  const std::string sl4 = (dir_ / "minicge.sl4").string();
  EXPECT_TRUE(solfile::IsFileAHeaderArrayFile(sl4));
  TSolInfoRec sol = svi;
  ASSERT_TRUE(solfile::GetSetDataVarSizesAndClosureInfoFromHAFile(sl4, true, sol, e)) << e;
  EXPECT_EQ(elements(sol, 1), R"(SECT:{ "agr", "man", "ser" })");
  EXPECT_EQ(exogenous(sol, 1), "p:x:1:xnn");
  EXPECT_EQ(exogenous(sol, 4), "x:X:2:xx");

  // Its headers in the order of their writers: the opening and the
  // Command file, the top (without sets: the run has post-simulation
  // work), the condensed-plus-backsolved variables, the levels information
  // of the first step, the solutions, the sets of the post-simulation job,
  // the accuracy summaries and the levels results.
  EXPECT_EQ(file_headers(dir_ / "minicge.sl4"),
            (std::vector<std::string>{
                "XXCR", "XXCD", "XXCP", "XXHS", "XXTD", "XXWT", "XXNB", "XXPG", "XXPR", "XXVN", "PGNM", "WDIR",
                "CMDL", "XXTT", "TSFN", "CMDF", "CMFN",
                "VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "VPQ0", "MODL", "VDSC", "VARS", "VNCP",
                "OREX", "OREL", "ORND", "ORNL", "UVAL", "SHCK", "SHCL", "PSHK", "SHOC", "CINA", "CMND", "CMNL",
                "PCUM",
                "VCNA", "VCAR", "VCLB", "VCST", "VPQT",
                "VCLE",
                "NS1A", "STLS", "001C", "001L", "001S", "002C", "002L", "002S", "CUMS", "STDS", "STNL", "VCTP",
                "STNM", "SSZ ", "STLB", "SIST", "STIM", "ELST", "STEL", "ELAD", "STTP", "SSLS", "SSBS", "SSIO",
                "SSMS", "SSMP",
                "ACSV", "ACSD",
                "LV61", "LVOK", "PLEV", "LEVB", "LEVA"}));

  dvaccsum::TAccSummary acc;
  ASSERT_TRUE(dvaccsum::GetAccSummary((dir_ / "minicge.log").string(), 1, true, &acc, e)) << e;
  // Two subintervals, then the overall summary in a slot of its own.
  EXPECT_EQ(acc.NSubInt, 3);
  EXPECT_TRUE(acc.IsOverallSummary);
  EXPECT_EQ(acc.OverAllSummarySubInt, 3);
  for (std::int32_t s = 1; s <= acc.NSubInt; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(acc.TheFaceNo[static_cast<std::size_t>(s)][dvaccsum::tstVars], 10);
    EXPECT_EQ(acc.TheFaceNo[static_cast<std::size_t>(s)][dvaccsum::tstData], 10);
  }
}

// The log of the bundled example announces each subinterval, the
// preliminary pass, every pass of the 2-, 4- and 6-step Gragg solutions
// (steps + 1 passes each), the extrapolations and the post-simulation job
// with its three passes, in this order.
TEST_F(MinicgeRun, TheLogAnnouncesSubintervalsPassesAndExtrapolationsInOrder) {
  command_file();
  const RunResult r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  std::vector<std::string> want;
  const auto pass = [&](std::int32_t k, std::int32_t n, std::int32_t s) {
    want.push_back("--->  Beginning pass number " + std::to_string(k) + " of " + std::to_string(n) +
                   "-pass calculation, subinterval " + std::to_string(s) + ".");
  };
  for (std::int32_t s = 1; s <= 2; ++s) {
    want.push_back("+++>  Beginning subinterval number " + std::to_string(s) + ".");
    if (s == 1) want.push_back("--->  Beginning the preliminary pass (aimed at sets and subsets).");
    for (const std::int32_t n : {3, 5, 7})
      for (std::int32_t k = 1; k <= n; ++k) pass(k, n, s);
    want.push_back("---> Beginning the extrapolation.");
  }
  want.push_back("---> Starting the Post-sim Job");
  for (std::int32_t k = 1; k <= 3; ++k) pass(k, 3, 3);
  std::vector<std::string> got;
  for (std::string line : kx_testing::lines_of(r.log)) {
    line.erase(0, line.find_first_not_of(' '));
    if (line.rfind("--->", 0) == 0 || line.rfind("+++>", 0) == 0) got.push_back(line);
  }
  EXPECT_EQ(got, want);
}

// "simulation = analyse-closure ;" ends the run with its error once the
// Solution and SLC files are written; they are kept, and the orchestrator
// reads the closure from the Solution file.
TEST_F(MinicgeRun, AnalyseClosureStopsAndKeepsTheSolutionFile) {
  command_file([](const std::string& cmf) { return "simulation = analyse-closure ;\n" + cmf; });
  const RunResult r = run();
  EXPECT_EQ(r.exit_code, 1) << r.log;
  EXPECT_EQ(r.status(), "error") << r.report;
  EXPECT_THAT(r.log, HasSubstr("%% Have now completed the \"simulation = analyse-closure ;\" case."));
  EXPECT_THAT(r.report, HasSubstr("E-Solution contains closure and zero endogenous values"));
  ASSERT_TRUE(fs::exists(dir_ / "minicge.sl4"));
  EXPECT_TRUE(fs::exists(dir_ / "minicge.slc"));
  solinfo::TSolInfoRec info;
  std::string e;
  ASSERT_TRUE(solinfo::GetSolInfo((dir_ / "minicge.svi").string(), true, true, info, e)) << e;
  ASSERT_TRUE(solfile::GetSetDataVarSizesAndClosureInfoFromHAFile((dir_ / "minicge.sl4").string(), true, info, e))
      << e;
  EXPECT_EQ(info.SVarData[1].NExog, 1);
  EXPECT_EQ(info.SVarData[4].NExog, 2);
  EXPECT_EQ(info.SVarData[6].NExog, 3);
}

// The path method (offered under debug option 130) ends the run once the
// top of the Solution file is written, before the first solve: the file
// holds the closure and the shocks, and no solution.
TEST_F(MinicgeRun, ThePathMethodEndsAfterTheTopOfTheSolutionFile) {
  command_file([](const std::string& cmf) { return with_method(cmf, "method = path ;\n"); });
  const RunResult r = run_with_options({"-deb=130"});
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_THAT(r.log, HasSubstr("[Solution method is path. Steps = 1.]"));
  EXPECT_THAT(r.log, HasSubstr("(The program has completed without error.)"));
  EXPECT_EQ(r.log.find("(Calculating the LU decomposition.)"), std::string::npos) << r.log;
  ASSERT_TRUE(fs::exists(dir_ / "minicge.sl4"));
  const std::vector<std::string> heads = file_headers(dir_ / "minicge.sl4");
  for (const char* h : {"VCNM", "OREX", "SHCK", "PSHK"})
    EXPECT_NE(std::find(heads.begin(), heads.end(), h), heads.end()) << h;
  EXPECT_EQ(std::find(heads.begin(), heads.end(), "CUMS"), heads.end());
}

// Runs without a simulation of the example as bundled (closure, shocks and
// subtotals in its Command file): "-nosim" overrides the Command file's
// simulation, "simulation = no ;" asks for none, and with a new Equations
// file the one solve writes it; "NEQ = yes ;" does no equations at all but
// still takes the closure and writes its information files. Each does its
// reads, formulas and writes, takes in the shocks and ends well without a
// Solution file.
TEST_F(MinicgeRun, RunsWithoutASimulation) {
  struct no_sim_case {
    const char* what;
    const char* statements;
    bool option;
    bool equations;
  };
  const no_sim_case cases[] = {
      {"-nosim on the command line", "", true, false},
      {"simulation = no", "simulation = no ;\n", false, false},
      {"simulation = no with a new Equations file", "simulation = no ;\nequations file = eqs ;\n", false, true},
      {"no equations", "NEQ = yes ;\n", false, false},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder("nosim" + std::to_string(++k));
    command_file([&](const std::string& cmf) { return c.statements + cmf; });
    const RunResult r = c.option ? run_with_options({"-nosim"}) : run();
    ASSERT_EQ(r.exit_code, 0) << r.log;
    if (!c.option) {
      EXPECT_EQ(r.status(), "ok") << r.report;
    }
    EXPECT_THAT(r.log, HasSubstr("(Total number of nonzero shocks is 2.)"));
    EXPECT_THAT(r.log, HasSubstr("Are not doing a simulation so the postsim"));
    EXPECT_THAT(r.log, HasSubstr("(The program has completed without error.)"));
    EXPECT_FALSE(fs::exists(dir_ / "minicge.sl4"));
    EXPECT_EQ(file_reals(dir_ / "minicge-shares.har", "SHRS").size(), 6u);
    EXPECT_EQ(fs::exists(dir_ / "eqs.eq4"), c.equations);
    if (c.equations) {
      EXPECT_THAT(r.log, HasSubstr("(Writing the Equations file.)"));
    }
    // The closure, as the orchestrator reads it from the information files.
    EXPECT_THAT(r.log, HasSubstr("(Completed specifying a closure.)"));
    solinfo::TSolInfoRec info;
    std::string e;
    ASSERT_TRUE(solinfo::GetSolInfo((dir_ / "minicge.cli").string(), true, true, info, e)) << e;
    ASSERT_EQ(info.NKesVar, 9);
    EXPECT_EQ(info.SVarData[1].NExog, 1);
    EXPECT_EQ(info.SVarData[4].NExog, 2);
    EXPECT_EQ(info.SVarData[6].NExog, 3);
  }
}

// Debug option 141 prints the set tables in the first pass and in
// post-simulation pass 3: each set with its elements, each subset mapping
// with its values (LABINT holds agr and ser, elements 1 and 3 of SECT).
TEST_F(MinicgeRun, DebugOption141PrintsTheSetTables) {
  command_file();
  const RunResult r = run_with_options({"-deb=141"});
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const std::vector<std::string> dump = {
      "NUMST=3, NUMSS=1", "TPSTEL=7, NSSMP=2", "I=1, STNM(I)=\"SECT\", ELAD(I)=1", "J=1, STEL(TMPI1)=\"agr\"",
      "J=2, STEL(TMPI1)=\"man\"", "J=3, STEL(TMPI1)=\"ser\"", "I=2, STNM(I)=\"FAC\", ELAD(I)=4",
      "J=1, STEL(TMPI1)=\"lab\"", "J=2, STEL(TMPI1)=\"cap\"", "I=3, STNM(I)=\"LABINT\", ELAD(I)=6",
      "J=1, STEL(TMPI1)=\"agr\"", "J=2, STEL(TMPI1)=\"ser\"", "Subset mapping from LABINT to SECT",
      "This is subset mapping 1. SSMPST=1", "J=1, SSMP(TMPI1)=1", "J=2, SSMP(TMPI1)=3"};
  std::vector<std::string> lines;
  for (std::string line : kx_testing::lines_of(r.log)) {
    line.erase(0, line.find_first_not_of(' '));
    lines.push_back(line);
  }
  int found = 0;
  for (std::size_t i = 0; i + dump.size() <= lines.size(); ++i) {
    if (std::equal(dump.begin(), dump.end(), lines.begin() + static_cast<std::ptrdiff_t>(i))) ++found;
  }
  EXPECT_EQ(found, 2) << r.log;
}

// Debug option 116 puts the cumulative solution of every component on the
// Solution file, the exogenous ones with their shocks, as header "LINA"
// between the accuracy summaries and the levels results.
TEST_F(MinicgeRun, DebugOption116WritesTheAccumulatedLinearSolution) {
  command_file();
  const RunResult r = run_with_options({"-deb=116"});
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const std::vector<std::string> heads = file_headers(dir_ / "minicge.sl4");
  const auto at = std::find(heads.begin(), heads.end(), "LINA");
  ASSERT_NE(at, heads.end());
  ASSERT_GT(at - heads.begin(), 0);
  EXPECT_EQ(*(at - 1), "ACSD");
  ASSERT_NE(at + 1, heads.end());
  EXPECT_EQ(*(at + 1), "LV61");
  kxhar::PKXHeader h;
  std::string e;
  ASSERT_TRUE(kxhar::ReadHeaderFromHarFile((dir_ / "minicge.sl4").string(), "LINA", h, e)) << e;
  EXPECT_EQ(h->Name, "Linear solution accumulated (including shocked components)");
  // p(3), q(3), w(2), x(2), y, a(3), c(3), f(6), d_slack.
  const std::vector<double> all = file_reals(dir_ / "minicge.sl4", "LINA");
  ASSERT_EQ(all.size(), 24u);
  EXPECT_EQ(all[0], 0.0);  // the numeraire p("agr")
  expect_near({all[8], all[9], all[11], all[12], all[13]}, {0.0, 10.0, 0.0, 5.0, 0.0}, 1e-6, "shocks");
  std::vector<double> endogenous_part{all[1], all[2]};
  for (const std::size_t i : {3u, 4u, 5u, 6u, 7u, 10u}) endogenous_part.push_back(all[i]);
  endogenous_part.insert(endogenous_part.end(), all.begin() + 14, all.end());
  expect_near(endogenous_part, file_reals(dir_ / "minicge.sl4", "CUMS"), 1e-6, "endogenous");
}

// Without a Command file the run asks at the terminal (here its stored
// input answers): with no equations it reads the data, does its formulas,
// display and writes, and ends well.
TEST_F(MinicgeRun, ARunWithoutACommandFile) {
  std::ofstream(dir_ / "minicge.sti") << "bat\nrpt\nminicge.rpt\nneq\n\nminicge.dis\nbasedata.har\nshares.har\n"
                                         "summary.har\nparams.har\n";
  const int code = kx_testing::run_program(kProgram.string(), {"-sti", "minicge.sti", "-los", "%sti"}, dir_);
  const std::string log = slurp(dir_ / "minicge.log");
  ASSERT_EQ(code, 0) << log;
  EXPECT_THAT(slurp(dir_ / "minicge.rpt"), HasSubstr("Status = ok"));
  EXPECT_THAT(log, HasSubstr("Not doing equations"));
  EXPECT_THAT(slurp(dir_ / "minicge.dis"), HasSubstr("Display of the S(FAC,LABINT) part of"));
  // The cost shares of each sector add up to one.
  const std::vector<double> shares = file_reals(dir_ / "shares.har", "SHRS");
  ASSERT_EQ(shares.size(), 6u);
  for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(shares[2 * j] + shares[2 * j + 1], 1.0, 1e-6) << j + 1;
  EXPECT_FALSE(fs::exists(dir_ / "minicge.sl4"));
}

// Under automatic accuracy a subinterval whose solutions do not agree well
// enough is redone in shorter subintervals, without being forced: with
// shocks of several hundred per cent and the solution as the criterion the
// run redoes subintervals and still lands on the levels model's solution.
TEST_F(MinicgeRun, AutomaticAccuracyRedoesASubintervalThatFailsItsAccuracy) {
  namespace ref = minicge_reference;
  command_file([](const std::string& cmf) {
    return without_lines(cmf, {"shock x(\"cap\") = 10 ;\n", "shock a(\"man\") = 5 ;\n", "subtotal x = more capital ;\n",
                               "subtotal a = technical progress ;\n"}) +
           "shock x(\"cap\") = 900 ;\nshock a(\"man\") = 300 ;\naccuracy criterion = solution ;\n"
           "accuracy figures = 5 ;\naccuracy percent = 100 ;\n";
  });
  const RunResult r = run();
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(r.status(), "ok") << r.report;
  EXPECT_THAT(r.log, HasSubstr("Accuracy for subinterval 1 is not sufficient"));
  EXPECT_THAT(r.log, HasSubstr("+++>  Redoing subinterval number 1."));
  ref::shocks big;
  big.x[1] = 900.0;
  big.a[1] = 300.0;
  const std::vector<double> want = endogenous(ref::exact(ref::data{}, big));
  const std::vector<double> got = file_reals(dir_ / "minicge.sl4", "CUMS");
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 1e-4 * std::max(1.0, std::fabs(want[i]))) << i + 1;
}

// Every file the run creates as new, a link planted under its name to a
// file outside the folder: the run ends as usual, each name is a regular
// file of its own and the file the links named keeps its bytes.
TEST_F(MinicgeRun, NoFileTheRunCreatesIsWrittenThroughALink) {
  command_file();
  const fs::path victim = top_ / "outside.txt";
  std::ofstream(victim) << "keep me\n";
  const std::vector<std::string> created = {"minicge-upd.har", "minicge-shares.har", "minicge-summary.har",
                                            "minicge.sl4",     "minicge.slc",        "minicge.udc",
                                            "minicge.avc",     "minicge.svi",        "minicge.cli",
                                            "minicge.log",     "minicge.rpt"};
  for (const std::string& n : created) fs::create_symlink(victim, dir_ / n);
  std::ofstream(dir_ / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
  const int code = kx_testing::run_program_within(kProgram.string(), {"-sti", "minicge.sti", "-los", "%sti"}, dir_, 120);
  EXPECT_EQ(code, 0) << slurp(dir_ / "minicge.log");
  EXPECT_EQ(slurp(victim), "keep me\n");
  for (const std::string& n : created) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / n)));
    EXPECT_GT(fs::file_size(dir_ / n), 0u);
  }
  EXPECT_THAT(slurp(dir_ / "minicge.rpt"), HasSubstr("Status = ok"));
}

// A Command file or a data file that is a pipe (nothing writes to it) or a
// link to /dev/zero: the run stops at once, saying what the file is, and
// never waits on the pipe or reads the device to the end of memory.
TEST_F(MinicgeRun, AnInputThatIsNoRegularFileStopsTheRunNamingIt) {
  struct Case {
    std::string what, name;
    bool pipe;  // else a link to /dev/zero
    std::string why;
  };
  const std::vector<Case> cases = {
      {"Command file a pipe", "t.cmf", true, "Cannot open 't.cmf': it is a pipe, not a regular file"},
      {"Command file a device", "t.cmf", false, "Cannot open 't.cmf': it is a device, not a regular file"},
      {"data file a pipe", "basedata.har", true, "Cannot open 'basedata.har': it is a pipe, not a regular file"},
      {"data file a device", "params.har", false, "Cannot open 'params.har': it is a device, not a regular file"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder("input" + std::to_string(++k));
    command_file();
    if (c.name == "t.cmf") {
      if (c.pipe) ASSERT_EQ(::mkfifo((dir_ / "t.cmf").c_str(), 0600), 0);
      else fs::create_symlink("/dev/zero", dir_ / "t.cmf");
    } else {
      fs::remove(dir_ / c.name);
      if (c.pipe) ASSERT_EQ(::mkfifo((dir_ / c.name).c_str(), 0600), 0);
      else fs::create_symlink("/dev/zero", dir_ / c.name);
    }
    const std::string cmf = c.name == "t.cmf" ? "t.cmf" : "minicge.cmf";
    const int code = kx_testing::run_program_within(kProgram.string(), {"-cmf", cmf, "-los", "run.log"}, dir_, 60);
    const std::string said = slurp(dir_ / "run.log") + slurp(dir_ / "terminal.out");
    EXPECT_EQ(code, 1) << said;
    EXPECT_THAT(said, HasSubstr("UNABLE TO OPEN FILE")) << said;
    EXPECT_THAT(said, HasSubstr(c.why)) << said;
    if (c.name == "t.cmf") {
      EXPECT_THAT(said, HasSubstr("(E-Unable to open Command file)")) << said;
    }
  }
}

// The orchestrator's model loader reads the example's table file: its files
// labelled, a model that updates data, the counts of files and reads.
TEST(MinicgeTables, TheOrchestratorReadsTheFilesAndProgramFlags) {
  const std::string axt = (kProgramDir / "minicge.axt").string();
  std::vector<std::string> lines, names, kinds, labels;
  std::string emes;
  ASSERT_TRUE(auxinfo::ReadFileInfoFromAXTFVTFile(axt, lines, names, kinds, labels, emes)) << emes;
  EXPECT_EQ(names, (std::vector<std::string>{"BASEDATA", "SHARES", "SUMMARY", "PARAMS"}));
  EXPECT_EQ(labels, (std::vector<std::string>{"Base data: factor payments", "Cost shares of the base data",
                                              "Totals of the updated data", "Parameters: efficiency elasticities"}));
  auxinfo::TModelCheck c;
  ASSERT_TRUE(auxinfo::CheckModelAXTFVTForOpaleonDravolin(axt, c, emes)) << emes;
  EXPECT_TRUE(c.UpdatesData);
  EXPECT_FALSE(c.ReadsFromTerminal);
  EXPECT_FALSE(c.HasFixedFileName);
}

}  // namespace
