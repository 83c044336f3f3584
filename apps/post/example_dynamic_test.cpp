// The bundled dynamic example run by its script, as a user runs it: the
// whole job in batch mode without a screen, both ways of making the shocks
// that let the Rerun and the Policy follow the Base. Its results are
// compared with the model's levels solution: with the price of agr fixed,
// Y = A(agr) X(lab)^0.75 X(cap)^0.25 and W(k) = Y / X(k).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/data/kxheader.h"
#include "gui/support/post_programs.h"
#include "post/forms.h"
#include "post/solution.h"
#include "runtime/file_make.h"
#include "solver/runctl/mount_test_support.h"
#include "solver/runctl/process_test_support.h"
#include "cmake/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

std::string slurp(const fs::path& p) {
  std::error_code ec;
  if (fs::is_directory(p, ec)) return {};  // a folder in place of a file the test looks at
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A scratch folder beside the test's own, removed with its scope: as root,
// where the user nobody may reach a job (the tests' temporary folder may be
// closed to others).
struct Reach {
  fs::path top;
  ~Reach() {
    std::error_code ec;
    if (!top.empty()) fs::remove_all(top, ec);
  }
};

// TEXT with every "@" replaced by the folder W (a case's working folder).
std::string at_folder(std::string text, const fs::path& w) {
  for (std::size_t i; (i = text.find('@')) != std::string::npos;) text.replace(i, 1, w.string());
  return text;
}

// The levels solution, period by period (2021 to 2023): the Base has
// capital up 10 and income up 5 per cent each period; the Policy follows it
// and has 2 per cent more labour in each period from its first (2022 by
// default) on.
struct levels {
  double base_y[4], base_a[4], pol_y[4], pol_w_lab[4], dev_y[4];
  explicit levels(int PolicyFrom = 2) {
    double xl = 1, xc = 1, y = 1, a = 1, xlp = 1, yp = 1, wp = 1;
    for (int t = 1; t <= 3; ++t) {
      xc *= 1.1;
      const double ny = y * 1.05, na = ny / (std::pow(xl, 0.75) * std::pow(xc, 0.25));
      base_y[t] = 100 * (ny / y - 1);
      base_a[t] = 100 * (na / a - 1);
      y = ny, a = na;
      if (t >= PolicyFrom) xlp *= 1.02;
      const double nyp = a * std::pow(xlp, 0.75) * std::pow(xc, 0.25), nwp = nyp / xlp;
      pol_y[t] = 100 * (nyp / yp - 1);
      pol_w_lab[t] = 100 * (nwp / wp - 1);
      dev_y[t] = 100 * (nyp / y - 1);
      yp = nyp, wp = nwp;
    }
  }
};

double result(const post::solution& s, const std::string& var, std::int32_t k) { return s.result(s.find(var), k); }

// The results of the whole job in W, each period's solutions and the
// deviations, against the levels solution.
void check_results(const fs::path& w) {
  const levels L;
  EXPECT_NEAR(L.base_a[1], 2.527679, 1E-6);
  EXPECT_NEAR(L.pol_y[2], 6.571095, 1E-6);
  EXPECT_NEAR(L.pol_w_lab[3], 4.481466, 1E-6);
  EXPECT_NEAR(L.dev_y[3], 3.014950, 1E-6);
  for (int t = 1; t <= 3; ++t) {
    const std::string year = std::to_string(2020 + t);
    SCOPED_TRACE(year);
    const post::solution base = post::read_solution((w / ("bs1b-" + year + ".sl4")).string());
    EXPECT_NEAR(result(base, "y", 1), L.base_y[t], 1E-5);
    EXPECT_NEAR(result(base, "a", 1), L.base_a[t], 1E-5);
    if (t == 1) continue;
    // The Rerun, under the Policy's closure, is the Base again: every
    // component within 1E-5 (relative above 1; each solve is that close to
    // the levels solution on its own).
    const post::solution rerun = post::read_solution((w / ("bs1b-br1r-" + year + ".sl4")).string());
    EXPECT_NEAR(result(rerun, "y", 1), L.base_y[t], 1E-5);
    EXPECT_NEAR(result(rerun, "a", 1), L.base_a[t], 1E-5);
    for (std::size_t v = 0; v < base.vars.size(); ++v)
      for (std::int32_t k = 1; k <= base.vars[v].ncomp; ++k) {
        const double b = base.result(static_cast<std::int32_t>(v), k);
        EXPECT_NEAR(result(rerun, base.vars[v].name, k), b, 1E-5 * std::max(1.0, std::fabs(b)))
            << base.component_name(static_cast<std::int32_t>(v), k);
      }
    const post::solution pol = post::read_solution((w / ("bs1b-br1r-pl1p-" + year + ".sl4")).string());
    EXPECT_NEAR(result(pol, "y", 1), L.pol_y[t], 1E-5);
    EXPECT_NEAR(result(pol, "w", 1), L.pol_w_lab[t], 1E-5);
  }
  // The deviations the spreadsheet jobs accumulate.
  const post::csv_table dev = post::read_csv((w / "BS1B-BR1R-PL1P-devc.csv").string());
  const auto row = std::find(dev.rows.begin(), dev.rows.end(), "y") - dev.rows.begin();
  ASSERT_LT(static_cast<std::size_t>(row), dev.rows.size());
  ASSERT_EQ(dev.cells[static_cast<std::size_t>(row)].size(), 2u);
  EXPECT_NEAR(*dev.cells[static_cast<std::size_t>(row)][0], L.dev_y[2], 1E-5);
  EXPECT_NEAR(*dev.cells[static_cast<std::size_t>(row)][1], L.dev_y[3], 1E-5);
}

void check_job(const fs::path& top, const std::string& out) {
  EXPECT_THAT(out, HasSubstr("dravolin ended with exit code 0")) << out;
  EXPECT_THAT(out, HasSubstr("Job ended successfully ")) << out;
  check_results(top / "minicge-dyn");
  EXPECT_THAT(out, HasSubstr("Deviation of y (cum.)")) << out;
}

class ExampleDynamic : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "kx_dyn_");
    ::setenv("BUILD_DIR", fs::path(KX_BINARY_DIR).lexically_normal().string().c_str(), 1);
  }
  void TearDown() override {
    unmount();
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (other != nullptr) fs::remove_all(own, ec);  // a test that ended as nobody
  }
  // Runs the script; what it printed.
  std::string run(const std::vector<std::string>& args, int& code) {
    const fs::path script = (fs::path(KX_TESTDATA_DIR) / ".." / ".." / ".." / "scripts" / "example-dynamic.sh")
                                .lexically_normal();
    std::vector<std::string> a{script.string()};
    a.insert(a.end(), args.begin(), args.end());
    code = kx_testing::run_program("/bin/bash", a, dir);
    return slurp(dir / "terminal.out");
  }
  // The example laid out in the working folder W as the script lays it
  // out, with keep, temporary and configuration folders beside it.
  void lay_out(const fs::path& W) {
    const fs::path root = (fs::path(KX_TESTDATA_DIR) / ".." / ".." / "..").lexically_normal();
    const fs::path bin = fs::path(KX_BINARY_DIR).lexically_normal() / "apps";
    fs::create_directories(W / "model");
    for (const char* d : {"keep", "temp", "run", "config"}) {
      fs::create_directories(dir / d);
      fs::permissions(dir / d, fs::perms::owner_all);
    }
    for (const auto& e : fs::directory_iterator(root / "model" / "minicge" / "dynamic"))
      fs::copy_file(e.path(), W / e.path().filename(), fs::copy_options::overwrite_existing);
    for (const char* f : {"basedata.har", "params.har"})
      fs::copy_file(bin / "minicge" / f, W / f, fs::copy_options::overwrite_existing);
    // The program of the last run is replaced, not written over: the
    // system may still hold a program that has just ended for a moment
    // after its parent has seen it end ("Text file busy").
    for (const char* f : {"minicge", "minicge.axs", "minicge.axt"}) {
      const fs::path to = W / "model" / f, fresh = W / "model" / (std::string(f) + ".new");
      fs::copy_file(bin / "minicge" / f, fresh, fs::copy_options::overwrite_existing);
      fs::rename(fresh, to);
    }
  }
  // The model of W moved to W/model/real beside its own table files, which
  // it finds by its name (the job finds them beside the wrapper), and in
  // its place a wrapper: the shell script BODY.
  static void wrap_model(const fs::path& W, const std::string& Body) {
    fs::create_directories(W / "model" / "real");
    for (const char* f : {"minicge.axs", "minicge.axt"}) fs::copy_file(W / "model" / f, W / "model" / "real" / f);
    fs::rename(W / "model" / "minicge", W / "model" / "real" / "minicge");
    std::ofstream(W / "model" / "minicge") << "#!/bin/sh\n" << Body;
    fs::permissions(W / "model" / "minicge", fs::perms::owner_all);
  }
  // The example's .ds2 in W with cells of its closures and shocks table
  // set: {row, column, cell}, row 0 the common row, then one a period.
  struct cell_value {
    int row, col;
    std::string cell;
  };
  void set_cells(const fs::path& W, const std::vector<cell_value>& Cells) {
    std::vector<std::string> l;
    {
      std::ifstream in(W / "minicge-dyn.ds2");
      for (std::string line; std::getline(in, line);) l.push_back(line);
    }
    const auto files = std::find(l.begin(), l.end(), "#FILES") - l.begin();
    ASSERT_LT(static_cast<std::size_t>(files), l.size());
    // After "#FILES", 9, 4 and the CMFSTART row.
    for (const cell_value& c : Cells) l[static_cast<std::size_t>(files + 7 + 4 * c.row + c.col - 1)] = c.cell;
    std::ofstream out(W / "minicge-dyn.ds2");
    for (const std::string& line : l) out << line << "\n";
  }
  // dravolin ARGS (all all minicge-dyn.ds1) in W; its exit code, what it
  // printed in Out and the batch jobs log in Log.
  // The arguments of /usr/bin/env that run dravolin ARGS with the keep,
  // temporary, runtime and configuration folders beside the job.
  std::vector<std::string> dravolin_env(const std::vector<std::string>& Args) {
    const fs::path bin = fs::path(KX_BINARY_DIR).lexically_normal() / "apps";
    std::vector<std::string> a{"KXKEEP=" + (dir / "keep").string(), "KXTEMP=" + (dir / "temp").string(),
                               "XDG_RUNTIME_DIR=" + (dir / "run").string(),
                               "XDG_CONFIG_HOME=" + (dir / "config").string(), "QT_QPA_PLATFORM=offscreen"};
    a.insert(a.end(), more_env.begin(), more_env.end());
    a.push_back(program.empty() ? (bin / "dravolin" / "dravolin").string() : program.string());
    a.insert(a.end(), Args.begin(), Args.end());
    return a;
  }
  // As root, whose writes no folder refuses, the next runs go to the user
  // nobody, in a folder of the system's temporary folder that user can reach
  // (the program and the post-processing programs it looks for beside it
  // copied there): false when that cannot be done. Otherwise nothing
  // changes.
  bool become_nobody() {
    if (::geteuid() != 0) return true;
    other = ::getpwnam("nobody");
    if (other == nullptr || !fs::exists("/usr/bin/setpriv")) return false;
    own = dir;
    dir = kx_test_paths::make_scratch_folder("/tmp/kx_dyn_nobody_");
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(dir / "prog");
    fs::copy_file(fs::path(KX_BINARY_DIR) / "apps" / "dravolin" / "dravolin", dir / "prog" / "dravolin");
    for (const postprograms::PostProgram& p : postprograms::kPostPrograms)
      if (p.kind == postprograms::PostKind::Dynamic)
        fs::copy_file(fs::path(KX_BINARY_DIR) / "apps" / "dravolin" / p.name, dir / "prog" / p.name);
    program = dir / "prog" / "dravolin";
    return true;
  }
  // What is in the folder then becomes nobody's, and the runs are nobody's.
  void hand_to_nobody() {
    if (other == nullptr) return;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      ASSERT_EQ(::lchown(e.path().c_str(), other->pw_uid, other->pw_gid), 0) << e.path();
    ASSERT_EQ(::chown(dir.c_str(), other->pw_uid, other->pw_gid), 0);
    as_user = {"/usr/bin/setpriv", "--reuid=" + std::to_string(other->pw_uid),
               "--regid=" + std::to_string(other->pw_gid), "--clear-groups"};
  }
  // The file systems a test mounted, gone.
  void unmount() {
    for (const fs::path& m : mounts) ::umount2(m.c_str(), MNT_DETACH);
    mounts.clear();
  }
  // Back to the test's own user and folder.
  void back_from_nobody() {
    as_user.clear();
    program.clear();
    if (other == nullptr) return;
    std::error_code ec;
    fs::remove_all(dir, ec);
    dir = own;
    other = nullptr;
  }
  // KEEP, when given, is KXKEEP's folder in place of dir/keep (and Out
  // holds standard error too, as with ERRORS_TOO); the batch jobs log is
  // read from the usual keep folder all the same, and is removed first
  // unless KEEPLOG.
  int run_batch(const fs::path& W, std::string& Out, std::string& Log,
                const std::vector<std::string>& Args = {"all", "all", "minicge-dyn.ds1"}, const fs::path& Keep = {},
                bool KeepLog = false, bool ErrorsToo = false) {
    if (!KeepLog) fs::remove(dir / "keep" / "KXKEEP" / "Dravolinkeep" / "BatchJobs.log");
    // Bounded: a job that waits for ever fails its test instead of hanging
    // the suite.
    std::vector<std::string> a{"-k", "10", "300"};
    a.insert(a.end(), as_user.begin(), as_user.end());
    a.push_back("/usr/bin/env");
    for (std::string& e : dravolin_env(Args)) a.push_back(std::move(e));
    if (!Keep.empty())
      *std::find_if(a.begin(), a.end(), [](const std::string& e) { return e.rfind("KXKEEP=", 0) == 0; }) =
          "KXKEEP=" + Keep.string();
    const int code = kx_testing::run_program("/usr/bin/timeout", a, W, ErrorsToo || !Keep.empty());
    Out = slurp(W / "terminal.out");
    Log = slurp(dir / "keep" / "KXKEEP" / "Dravolinkeep" / "BatchJobs.log");
    return code;
  }
  // dravolin ARGS started (not waited for) in W as run_batch runs it, with
  // KXKEEP and the runtime folder given; what it prints, standard error
  // too, goes to W/terminal.out.
  pid_t start_batch(const fs::path& W, const fs::path& Keep, const fs::path& Runtime,
                    const std::vector<std::string>& Args = {"base", "2021-2021", "minicge-dyn.ds1"}) {
    std::vector<std::string> a{"-k", "10", "300"};
    a.insert(a.end(), as_user.begin(), as_user.end());
    a.push_back("/usr/bin/env");
    for (std::string& e : dravolin_env(Args)) {
      if (e.rfind("KXKEEP=", 0) == 0) e = "KXKEEP=" + Keep.string();
      if (e.rfind("XDG_RUNTIME_DIR=", 0) == 0) e = "XDG_RUNTIME_DIR=" + Runtime.string();
      a.push_back(std::move(e));
    }
    return kx_testing::start_program("/usr/bin/timeout", a, W, true);
  }
  static int exit_code_of(pid_t pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The names in folder D, sorted, but for what the runs printed; none
  // when D is not there.
  static std::vector<std::string> names_in(const fs::path& D) {
    std::vector<std::string> l;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(D, ec))
      if (e.path().filename() != "terminal.out") l.push_back(e.path().filename().string());
    std::sort(l.begin(), l.end());
    return l;
  }
  // Every regular file under W, by its name there, with its bytes: all but
  // the sim details a batch run saves, what the runs printed and the names
  // in Skip.
  static std::map<std::string, std::string> files_of(const fs::path& W, const std::set<std::string>& Skip = {}) {
    std::map<std::string, std::string> held;
    for (const auto& e : fs::recursive_directory_iterator(W)) {
      const std::string name = fs::relative(e.path(), W).string();
      if (e.is_regular_file() && name.rfind("batchjob", 0) != 0 && name != "terminal.out" && !Skip.count(name))
        held[name] = slurp(e.path());
    }
    return held;
  }
  // Nothing moved into Res/, and every file of Before there with its bytes.
  static void expect_same_files(const fs::path& W, const std::map<std::string, std::string>& Before,
                                const std::map<std::string, std::string>& After) {
    EXPECT_FALSE(fs::exists(W / "Res"));
    EXPECT_EQ(After.size(), Before.size());
    for (const auto& [name, bytes] : Before) {
      const auto now = After.find(name);
      EXPECT_TRUE(now != After.end() && now->second == bytes) << name;
    }
  }
  // A folder under dir of `length` characters, in parts of at most 60.
  fs::path of_length(const std::string& name, std::size_t length) const {
    fs::path p = dir / name;
    while (p.string().size() < length) {
      const std::size_t room = length - p.string().size() - 1;
      p /= std::string(std::min<std::size_t>(room == 0 ? 1 : room, 60), 'd');
    }
    return p;
  }
  fs::path dir;
  // The job's program when not the build's, and the words that run it as
  // another user.
  fs::path program;
  std::vector<std::string> as_user;
  // Variables set for dravolin beside those of dravolin_env.
  std::vector<std::string> more_env;
  // The user nobody while the runs are that user's, and the test's folder.
  const passwd* other = nullptr;
  fs::path own;
  std::vector<fs::path> mounts;
};

TEST_F(ExampleDynamic, TheWholeJobFollowsTheLevelsSolution) {
  int code = -1;
  const std::string out = run({(dir / "listed").string()}, code);
  EXPECT_EQ(code, 0) << out;
  check_job(dir / "listed", out);
  // The BOT file lists the values.
  EXPECT_THAT(slurp(dir / "listed" / "minicge-dyn" / "bs1b-br1r-2022.bot"), HasSubstr("shock x = 0 10 ;\n"));
}

TEST_F(ExampleDynamic, WithSolFileShocksTheJobIsTheSame) {
  int code = -1;
  const std::string out = run({"sol-file-shocks", (dir / "selected").string()}, code);
  EXPECT_EQ(code, 0) << out;
  check_job(dir / "selected", out);
  EXPECT_THAT(slurp(dir / "selected" / "minicge-dyn" / "bs1b-br1r-2022.bot"),
              HasSubstr("shock x = select from file\n"));
}

// A job of a user's own, set up from docs/dynamic-job.md alone: the
// example's .ds1 and closures, a .ds2 written line by line by the layout
// the page gives (not copied), four periods, a period-specific Base shocks
// file named in lower case, and Policy shocks of both kinds the page
// describes: in 2023 capital gets an ashock of 3 on the Base's 10, in 2024 a
// tshock of 15. Run in batch mode as the page says; its results against
// the levels solution.
TEST_F(ExampleDynamic, AFourPeriodJobSetUpFromThePage) {
  const fs::path root = (fs::path(KX_TESTDATA_DIR) / ".." / ".." / "..").lexically_normal();
  const fs::path bin = fs::path(KX_BINARY_DIR).lexically_normal() / "apps";
  const fs::path w = dir / "job";
  fs::create_directories(w / "model");
  for (const char* d : {"keep", "temp", "run", "config"}) {
    fs::create_directories(dir / d);
    fs::permissions(dir / d, fs::perms::owner_all);
  }
  const fs::path example = root / "model" / "minicge" / "dynamic";
  fs::copy_file(example / "minicge-dyn.ds1", w / "job4.ds1");
  for (const char* f : {"base.cls", "base.bsh", "policy.cls", "cmfstart.txt", "results.map"})
    fs::copy_file(example / f, w / f);
  for (const char* f : {"basedata.har", "params.har"}) fs::copy_file(bin / "minicge" / f, w / f);
  for (const char* f : {"minicge", "minicge.axs", "minicge.axt"}) fs::copy_file(bin / "minicge" / f, w / "model" / f);
  std::ofstream(w / "base3.bsh") << "shock x(\"lab\") = 1 ;\n";
  std::ofstream(w / "lab.psh") << "ashock x(\"lab\") = 2 ;\n";
  std::ofstream(w / "cap3.psh") << "ashock x(\"cap\") = 3 ;\n";
  std::ofstream(w / "cap4.psh") << "tshock x(\"cap\") = 15 ;\n";

  // The .ds2, by the page's table.
  struct file {
    const char *name, *flags, *label, *key, *userflags, *purpose;
  };
  const file files[] = {{"BASEDATA", "TTF", "Base data: factor payments", "BAS", "TT", "1"},
                        {"SHARES", "FFF", "Cost shares of the base data", "SHA", "FF", "0"},
                        {"SUMMARY", "FFF", "Totals of the updated data", "SUM", "FF", "0"},
                        {"PARAMS", "TFF", "Parameters: efficiency elasticities", "PAR", "TF", "3"}};
  std::vector<std::string> l{"4 2021", "BS1", "BR1", "PL1", "4"};
  for (const file& f : files) l.insert(l.end(), {f.name, f.flags, "har", f.label});
  l.push_back("4");
  int number = 0;
  for (const file& f : files)
    l.insert(l.end(), {f.name, "HAR", f.key, f.userflags, f.label, f.purpose, "0", std::to_string(++number), "1", "2",
                       "3"});
  l.insert(l.end(), {"This____!sim_____!requires|newer___|", "version_|of______|this____|software|",
                     "Contact_|Kestran_|Contact_|Kestran_|", "Contact_|Kestran_|Contact_|Kestran_|"});
  l.insert(l.end(), {"#FILES", "9", "4", "cmfstart.txt", "N/A", "cmfstart.txt", "cmfstart.txt"});
  l.insert(l.end(), {"base", "base", "policy", ""});  // common
  l.insert(l.end(), {"", "", "", ""});                // 2021
  l.insert(l.end(), {"", "", "", "lab"});             // 2022: the Rerun and the Policy start
  l.insert(l.end(), {"", "base3", "", "cap3"});       // 2023
  l.insert(l.end(), {"", "", "", "cap4"});            // 2024
  l.push_back("FFF");
  {
    std::ofstream ds2(w / "job4.ds2");
    for (const std::string& line : l) ds2 << line << "\n";
  }
  const int code = kx_testing::run_program(
      "/usr/bin/env",
      {"KXKEEP=" + (dir / "keep").string(), "KXTEMP=" + (dir / "temp").string(),
       "XDG_RUNTIME_DIR=" + (dir / "run").string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
       "QT_QPA_PLATFORM=offscreen", (bin / "dravolin" / "dravolin").string(), "all", "all", "job4.ds1"},
      w);
  const std::string log = slurp(dir / "keep" / "KXKEEP" / "Dravolinkeep" / "BatchJobs.log");
  ASSERT_EQ(code, 0) << log;
  EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
  // The .ds1 says 3 periods; the .ds2's 4 run. The temporary folder is
  // emptied at the end.
  ASSERT_TRUE(fs::exists(w / "bs1b-br1r-pl1p-2024.sl4"));
  EXPECT_TRUE(fs::is_empty(dir / "temp" / "KXTEMP" / "Dravolintemp"));

  // The levels: Y = A X(lab)^0.75 X(cap)^0.25; the Base has y up 5 and
  // capital up 10 every period, labour up 1 in 2023 (its own file, with the
  // common one); the Policy follows the Base's A.
  const double xl[] = {1, 1, 1, 1.01, 1}, xcp[] = {1, 1.1, 1.1, 1.1 * 1.03, 1.15};
  double yb = 1, ab = 1, yp = 1, labb = 1, labp = 1, capb = 1, capp = 1;
  for (int t = 1; t <= 4; ++t) {
    const std::string year = std::to_string(2020 + t);
    SCOPED_TRACE(year);
    labb *= xl[t], capb *= 1.1;
    const double ny = yb * 1.05, na = ny / (std::pow(labb, 0.75) * std::pow(capb, 0.25));
    const post::solution base = post::read_solution((w / ("bs1b-" + year + ".sl4")).string());
    EXPECT_NEAR(result(base, "x", 1), 100 * (xl[t] - 1), 1E-5);
    EXPECT_NEAR(result(base, "y", 1), 5, 1E-5);
    EXPECT_NEAR(result(base, "a", 1), 100 * (na / ab - 1), 1E-5);
    yb = ny;
    if (t >= 2) {
      // The Policy's own shocks: labour up 2 on the Base's 0 in 2022, the
      // Base's 1 in 2023; capital 10 and 3 compounded in 2023, 15 in 2024.
      const double lp = t == 2 ? 1.02 : xl[t];
      labp *= lp, capp *= xcp[t];
      const double nyp = na * std::pow(labp, 0.75) * std::pow(capp, 0.25);
      const post::solution pol = post::read_solution((w / ("bs1b-br1r-pl1p-" + year + ".sl4")).string());
      EXPECT_NEAR(result(pol, "x", 1), 100 * (lp - 1), 1E-5);
      EXPECT_NEAR(result(pol, "x", 2), 100 * (xcp[t] - 1), 1E-5);
      EXPECT_NEAR(result(pol, "y", 1), 100 * (nyp / yp - 1), 1E-5);
      yp = nyp;
    } else {
      labp = labb, capp = capb, yp = ny;
    }
    ab = na;
  }
  EXPECT_NEAR(100 * (xcp[3] - 1), 13.3, 1E-9);
}

// The example with table cells that hold folders: the common Base closure
// "closures/base" (a folder of the working folder), period 2's Base shocks
// a full path in a folder with capitals in its name, period 3's a folder of
// the working folder; the files are named in lower case. Each is found and
// used: the job runs and each period's Base has its labour shock; the sim
// details the run saves keep the cells as written.
TEST_F(ExampleDynamic, TableCellsMayHoldAFolderOrAFullPath) {
  const fs::path w = dir / "job", elsewhere = dir / "Elsewhere";
  lay_out(w);
  for (const fs::path& d : {w / "closures", w / "shocks", elsewhere}) fs::create_directories(d);
  fs::rename(w / "base.cls", w / "closures" / "base.cls");
  std::ofstream(elsewhere / "base2.bsh") << "shock x(\"lab\") = 1 ;\n";
  std::ofstream(w / "shocks" / "base3.bsh") << "shock x(\"lab\") = 3 ;\n";
  set_cells(w, {{0, 1, "closures/base"}, {2, 2, (elsewhere / "base2").string()}, {3, 2, "shocks/base3"}});
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
  const double lab[] = {0, 0, 1, 3};
  for (int t = 1; t <= 3; ++t) {
    SCOPED_TRACE(t);
    const post::solution base = post::read_solution((w / ("bs1b-" + std::to_string(2020 + t) + ".sl4")).string());
    EXPECT_NEAR(result(base, "x", 1), lab[t], 1E-5);
    EXPECT_NEAR(result(base, "y", 1), 5, 1E-5);
  }
  // The Command file names a copied-in file as its cell does.
  EXPECT_THAT(slurp(w / "bs1b-2023.cmf"), HasSubstr("! Begin Period-Specific Shocks file \"shocks/base3.bsh\""));
  EXPECT_THAT(slurp(w / "bs1b-2021.cmf"), HasSubstr("! Begin Common Closure file \"closures/base.cls\""));
  // The sim details the run saves keep the cells as written.
  const std::string saved = slurp(w / "batchjob1.ds2");
  EXPECT_THAT(saved, HasSubstr("\nshocks/base3\r\n")) << saved;
  EXPECT_THAT(saved, HasSubstr("\n" + (elsewhere / "base2").string() + "\r\n")) << saved;
}

// The example in every setting of its .ds1 and table that changes the
// names of a part's files, with and without a Rerun ("Rerun FC with Dev=no":
// the Policy follows the Base, its files named without the Rerun's sim
// name): the whole job, then its Policy alone again, each to its end, and
// the Policy against the levels solution. A part is judged by the files its
// own Command file names.
TEST_F(ExampleDynamic, EverySettingOfTheSimDetailsRunsToItsEnd) {
  struct setting {
    const char* what;
    bool rerun, sol_file_shocks;
    int policy_from;  // the Policy's first period
    bool subfolders;  // the Policy's closure and shocks in folders of their own
  } const settings[] = {
      {"no Rerun", false, false, 2, false},
      {"no Rerun, Sol File Shocks", false, true, 2, false},
      {"no Rerun, Policy from 2023", false, false, 3, false},
      {"no Rerun, subfolders", false, false, 2, true},
      {"Rerun, Policy from 2023", true, false, 3, false},
      {"Rerun, Sol File Shocks, subfolders", true, true, 2, true},
  };
  for (const setting& c : settings) {
    SCOPED_TRACE(c.what);
    const fs::path w = dir / "job";
    fs::remove_all(w);
    fs::remove_all(dir / "keep");
    lay_out(w);
    std::string ds1 = slurp(w / "minicge-dyn.ds1");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"Rerun FC with Dev=yes",
                                                                       c.rerun ? "Rerun FC with Dev=yes"
                                                                               : "Rerun FC with Dev=no"},
                                   {"Sol File Shocks=0", c.sol_file_shocks ? "Sol File Shocks=1" : "Sol File Shocks=0"}}) {
      const std::size_t at = ds1.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      ds1.replace(at, from.size(), to);
    }
    std::ofstream(w / "minicge-dyn.ds1") << ds1;
    std::vector<cell_value> cells;
    if (c.policy_from == 3) cells.push_back({2, 4, ""});
    if (c.subfolders) {
      fs::create_directories(w / "closures");
      fs::create_directories(w / "shocks");
      fs::rename(w / "policy.cls", w / "closures" / "policy.cls");
      fs::rename(w / "policy.psh", w / "shocks" / "policy.psh");
      cells.push_back({0, 3, "closures/policy"});
      for (int row = c.policy_from; row <= 3; ++row) cells.push_back({row, 4, "shocks/policy"});
    }
    set_cells(w, cells);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"all", "all", "minicge-dyn.ds1"}, {"policy", "all", "minicge-dyn.ds1"}}) {
      SCOPED_TRACE(args[0]);
      std::string out, log;
      ASSERT_EQ(run_batch(w, out, log, args), 0) << log;
      EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
    }
    const levels L(c.policy_from);
    const std::string pol = c.rerun ? "bs1b-br1r-pl1p-" : "bs1b-pl1p-";
    for (int t = c.policy_from; t <= 3; ++t) {
      const std::string year = std::to_string(2020 + t);
      SCOPED_TRACE(year);
      const post::solution s = post::read_solution((w / (pol + year + ".sl4")).string());
      EXPECT_NEAR(result(s, "y", 1), L.pol_y[t], 1E-5);
      EXPECT_NEAR(result(s, "w", 1), L.pol_w_lab[t], 1E-5);
      EXPECT_TRUE(fs::is_regular_file(w / ((c.rerun ? "bas-bs1b-br1r-pl1p-" : "bas-bs1b-pl1p-") + year + ".har")));
    }
    EXPECT_EQ(fs::exists(w / ("bs1b-br1r-" + std::to_string(2020 + c.policy_from) + ".sl4")), c.rerun);
    const post::csv_table dev =
        post::read_csv((w / (c.rerun ? "BS1B-BR1R-PL1P-devc.csv" : "BS1B-PL1P-devc.csv")).string());
    const auto row = std::find(dev.rows.begin(), dev.rows.end(), "y") - dev.rows.begin();
    ASSERT_LT(static_cast<std::size_t>(row), dev.rows.size());
    const auto& devs = dev.cells[static_cast<std::size_t>(row)];
    ASSERT_EQ(devs.size(), static_cast<std::size_t>(4 - c.policy_from));
    EXPECT_NEAR(*devs.back(), L.dev_y[3], 1E-5);
  }
}

// Names in shock statements as the model takes them: the Policy shocks of
// 2022 are in a sub-folder and name, in double quotes, a text file of the
// working folder (the folder the model runs in, not the part's); those of
// 2023 take every component of x from a quoted name with blanks after it.
// The checks before the run let both through and the job follows the
// levels solution.
TEST_F(ExampleDynamic, ThePreRunChecksTakeAFileNameAsTheModelDoes) {
  const fs::path w = dir / "job";
  lay_out(w);
  fs::create_directories(w / "shocks");
  // "!!" is one "!" of the name, as the model reads it (inside quotes too).
  std::ofstream(w / "la!b.txt") << "1 real ;\n2\n";
  std::ofstream(w / "x.txt") << "2 real ;\n2 0\n";
  std::ofstream(w / "shocks" / "pol2.psh") << "! more labour\nashock x(\"lab\") = file \"la!!b.txt\" ;\n";
  std::ofstream(w / "pol3.psh") << "ashock x = select from file \"x.txt\"   ;\n";
  set_cells(w, {{2, 4, "shocks/pol2"}, {3, 4, "pol3"}});
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
  const levels L;
  for (int t = 2; t <= 3; ++t) {
    SCOPED_TRACE(t);
    const post::solution pol = post::read_solution((w / ("bs1b-br1r-pl1p-" + std::to_string(2020 + t) + ".sl4")).string());
    EXPECT_NEAR(result(pol, "x", 1), 2, 1E-5);
    EXPECT_NEAR(result(pol, "y", 1), L.pol_y[t], 1E-5);
  }
}

// Every refusal before the run names the user's file and line: a file a
// shock statement names that is missing, or is a pipe; a statement of the
// wrong kind; and a cell of the closures and shocks table (line 88 of the
// .ds2: the Policy shocks of 2022) whose folder is missing, whose name
// holds a carriage return, or whose file is a pipe or a device; a
// statement whose first word is no statement of the model's; a closure
// taken from a Solution file that is missing, named with the suffix the
// statement implies; a shocks file whose UTF-16 mark stands before 8-bit
// text (its statement would reach the model as foreign characters) or
// whose last statement has no ";" (it would run on into the statements the
// job adds after it); a first-period data file of the .ds1 that is
// missing, named with the .ds1's line; a variable of the results map the
// model does not have; and a cell's file the user may not read. No part of
// the job starts.
TEST_F(ExampleDynamic, EveryPreRunRefusalNamesTheUsersFileAndLine) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string fifo, device;  // names made a pipe, or a link to /dev/zero
    std::vector<cell_value> cells;
    std::vector<std::string> want;  // "@" for the working folder
    std::pair<std::string, std::string> ds1 = {};  // a line of the .ds1 and what replaces it
    std::string removed = {};                         // a file of the working folder removed
  };
  const std::string cell = "The cell is line 88 of @/minicge-dyn.ds2.";
  // The model's table file with the record length of a header changed.
  std::string damaged = slurp(fs::path(KX_BINARY_DIR) / "apps" / "minicge" / "minicge.axt");
  ASSERT_NE(damaged.find("FLFM"), std::string::npos);
  ++damaged[damaged.find("FLFM") + 4];
  // The table file cut before a header (its name's record: length 4, the
  // name, length 4), and the statement file cut inside a record.
  const std::string tables = slurp(fs::path(KX_BINARY_DIR) / "apps" / "minicge" / "minicge.axt");
  auto cut_before = [&](const std::string& head) {
    const std::size_t at = tables.find(std::string("\4\0\0\0", 4) + head + std::string("\4\0\0\0", 4));
    return at == std::string::npos ? std::string() : tables.substr(0, at);
  };
  ASSERT_FALSE(cut_before("ENIN").empty());
  ASSERT_FALSE(cut_before("RDFN").empty());
  const std::string statements = slurp(fs::path(KX_BINARY_DIR) / "apps" / "minicge" / "minicge.axs");
  ASSERT_GT(statements.size(), 100u);
  const std::string damagedModel = "The Auxiliary file\r\n   @/model/minicge.ax";
  const std::string againOrAnother = ".\r\nPlease make the Model again, or choose another Model.\r\nThe Model is named on "
                                     "line 6 of @/minicge-dyn.ds1.\r\n";
  const std::vector<Case> cases = {
      {"missing file of a statement",
       {{"policy.psh", "! more labour\nashock x(\"lab\") = file \"nolab.txt\" ;\n"}},
       "", "", {},
       {" includes a \"ashock\" statement which refers to file\r\n   @/nolab.txt\r\nThis latter file does not exist.\r\n"
        "The statement is line 2 of @/policy.psh."}},
      {"pipe named by a statement", {{"policy.psh", "ashock x(\"lab\") = file v.txt ;\n"}}, "v.txt", "", {},
       {"   @/v.txt\r\nThis latter file is a pipe, not a regular file.\r\nThe statement is line 1 of @/policy.psh."}},
      {"statement of the wrong kind",
       {{"base.bsh", "shock x(\"cap\") = 10 ;\nshock y = 5 ;\nsolution method = euler 2 ;\n"}}, "", "", {},
       {"Key word \"solution\" must not be in shocks file\r\n@/base.bsh\r\nPlease change this file.\r\n"
        "The statement is line 3 of @/base.bsh."}},
      {"folder of a cell missing", {}, "", "", {{2, 4, "pshq/pl4"}},
       {"Period-specific shocks file pshq/pl4.psh (see the Closure/Shocks page) does not exist.\r\n"
        "The folder pshq does not exist in the working folder @.\r\n" + cell}},
      {"carriage return in a cell", {}, "", "", {{2, 4, "pol\rx"}},
       {"Period-specific shocks file pol^Mx.psh (see the Closure/Shocks page)\r\nhas a control character in its name.\r\n" +
        cell}},
      {"cell's file a pipe", {}, "pf.psh", "", {{2, 4, "pf"}},
       {"Period-specific shocks file pf.psh (see the Closure/Shocks page) is a pipe, not a regular file.\r\n" + cell}},
      {"cell's file a device", {}, "", "pz.psh", {{2, 4, "pz"}},
       {"Period-specific shocks file pz.psh (see the Closure/Shocks page) is a device, not a regular file.\r\n" + cell}},
      {"a word that is no statement", {{"base.bsh", "shock y = 5 ;\nfrobnicate x(\"cap\") = 10 ;\n"}}, "", "", {},
       {"\"frobnicate\" in shocks file\r\n@/base.bsh\r\nis not a statement: no statement of the model begins with "
        "this word.\r\nPlease change this file.\r\nThe statement is line 2 of @/base.bsh."}},
      {"the file a closure is taken from, with the suffix its statement implies",
       {{"base.cls", "take closure from solution file closure ;\n"}}, "", "", {},
       {" includes a \"take\" statement which refers to file\r\n   @/closure.sl4\r\nThis latter file does not exist.\r\n"
        "The statement is line 1 of @/base.cls."}},
      {"a UTF-16 mark before 8-bit text",
       {{"policy.psh", "\xFF\xFE" "ashock x(\"lab\") = 2 ;\n"}}, "", "", {},
       {"The shocks file\r\n@/policy.psh\r\nbegins with the bytes FF FE, the mark of UTF-16 text, but what follows "
        "them is 8-bit text,\r\nwhich would be read as UTF-16 and its statements lost.\r\n",
        "The statement is line 1 of @/policy.psh."}},
      {"the last statement without its semicolon",
       {{"base.bsh", "shock x(\"cap\") = 10 ;\nshock y = 5\n"}}, "", "", {},
       {"The last statement of shocks file\r\n@/base.bsh\r\nhas no \";\" at its end: the model would read it "
        "together with the statements\r\nthat come after it in the job's Command file.\r\nPlease end it with \";\"."
        "\r\nThe statement is line 2 of @/base.bsh."}},
      {"the policy's last statement without its semicolon", {{"policy.psh", "! more labour\nashock x(\"lab\") = 2\n"}},
       "", "", {}, {"The statement is line 2 of @/policy.psh."}},
      {"a last line \"!!\", one \"!\" of a statement the model would read on",
       {{"base.bsh", "shock x(\"cap\") = 10 ;\nshock y = 5 ;\n!!\n"}}, "", "", {},
       {"The last statement of shocks file\r\n@/base.bsh\r\nhas no \";\" at its end", "The statement is line 3 of @/base.bsh."}},
      // The model reads "!!" as one "!" and knows no "#": a value it would
      // refuse is refused before the run; so is a ";" that ends no
      // statement, named by its own line.
      {"a shock value \"!\" given as \"!!\"", {{"policy.psh", "! more labour\nashock x(\"lab\") = 2 !! ;\n"}}, "", "", {},
       {"The shock value \"!\" in shocks file\r\n@/policy.psh\r\nis not a number",
        "The statement is line 2 of @/policy.psh."}},
      {"a shock value \"#\"", {{"base.bsh", "shock x(\"cap\") = 10 ;\nshock y = 5 # ;\n"}}, "", "", {},
       {"The shock value \"#\" in shocks file\r\n@/base.bsh\r\nis not a number",
        "The statement is line 2 of @/base.bsh."}},
      // A number written with a decimal comma: the model would read 10 and
      // refuse ",5"; the job is refused before it starts.
      {"a shock value with a decimal comma", {{"base.bsh", "shock x(\"cap\") = 10,5 ;\nshock y = 5 ;\n"}}, "", "",
       {},
       {"The shock value \"10,5\" in shocks file\r\n@/base.bsh\r\nholds more than one number: the model reads a "
        "value up to a comma and refuses what\r\nis left. A decimal point is written \".\", never \",\".\r\n",
        "The statement is line 1 of @/base.bsh."}},
      {"a uniform shock value with a decimal comma, on the statement's second line",
       {{"policy.psh", "ashock x(\"lab\") =\n uniform 2,5 ;\n"}}, "", "", {},
       {"The shock value \"2,5\" in shocks file\r\n@/policy.psh\r\nholds more than one number",
        "The statement is line 1 of @/policy.psh. The value is on line 2."}},
      {"a statement that begins with a hash", {{"policy.cls", "exogenous x a p(\"agr\") ; # note ;\nrest endogenous ;\n"}},
       "", "", {},
       {"\"#\" in closure file\r\n@/policy.cls\r\nis not a statement: no statement of the model begins with this "
        "word.\r\nPlease change this file.\r\nThe statement is line 1 of @/policy.cls."}},
      {"a semicolon that ends no statement", {{"policy.psh", "ashock x(\"lab\") = 2 ;\n;\n"}}, "", "", {},
       {"The shocks file\r\n@/policy.psh\r\nhas a \";\" with no statement before it",
        "The statement is line 2 of @/policy.psh."}},
      {"a variable of the results map that the model lacks",
       {{"results.map", "p\nq\nw\nx\ny\na\nc\nf\nd_slack\nzz\n"}}, "", "", {},
       {"Result Mapping file\r\n  @/results.map\r\n(see the Sim Overview page) names the variable zz, which the model "
        "does not have.\r\nIt is line 10 of @/results.map.\r\n"}},
      {"a component of the results map beyond its variable's size",
       {{"results.map", "p\nq\nw\nx 1 5\ny\n"}}, "", "", {},
       {"Result Mapping file\r\n  @/results.map\r\n(see the Sim Overview page) names component 5 of the variable x, "
        "which has 2 components.\r\nIt is line 4 of @/results.map.\r\nThe set FAC (2 elements) of variable x is "
        "read from the data file with logical name BASEDATA, @/basedata.har, named on line 70 of "
        "@/minicge-dyn.ds1.\r\n"}},
      {"a component of the results map too large for any count",
       {{"results.map", "p\nq\nw\nx 9223372036854775808\ny\n"}}, "", "", {},
       {"names component 9223372036854775808 of the variable x, which has 2 components.\r\nIt is line 4 of "
        "@/results.map.\r\n"}},
      {"a component of the results map past two to the 64th",
       {{"results.map", "p\nq\nw\nx 1\nx 18446744073709551618\n"}}, "", "", {},
       {"names component 18446744073709551618 of the variable x, which has 2 components.\r\nIt is line 5 of "
        "@/results.map.\r\n"}},
      {"a model program that does not exist", {}, "", "", {},
       {"The Model program\r\n   @/model/minicgx\r\n(see the Model part of the Model/Data page) does not exist."
        "\r\nThe Model is named on line 6 of @/minicge-dyn.ds1.\r\n"},
       {"Model=model/minicge", "Model=model/minicgx"}},
      {"the model's auxiliary table file moved away", {}, "", "", {},
       {"The Auxiliary file\r\n   @/model/minicge.axt\r\nof the Model @/model/minicge\r\n(see the Model part of "
        "the Model/Data page) does not exist: the Model's auxiliary files must lie beside it.\r\nThe Model is named "
        "on line 6 of @/minicge-dyn.ds1.\r\n"},
       {}, "model/minicge.axt"},
      {"the model's table file damaged in a header", {{"model/minicge.axt", damaged}}, "", "", {},
       {"The Auxiliary file\r\n   @/model/minicge.axt\r\nof the Model @/model/minicge\r\nis damaged: routine "
        "ReadFileInfoFromAXTFVTFile cannot read it.\r\nBad RecLenCheck value ",
        " header FLFM ", "\r\nThe Model is named on line 6 of @/minicge-dyn.ds1.\r\n"}},
      {"the model's table file cut before a header of its equations", {{"model/minicge.axt", cut_before("ENIN")}}, "",
       "", {},
       {damagedModel + "t\r\nof the Model @/model/minicge\r\nis damaged: it has no header ENIN, which the Model reads "
                       "after header EQST (the file may have been cut short)" + againOrAnother}},
      {"the model's table file cut after its logical files", {{"model/minicge.axt", cut_before("RDFN")}}, "", "", {},
       {damagedModel + "t\r\nof the Model @/model/minicge\r\nis damaged: it ends with header FLUS and has no header "
                       "CPIN, which the Model reads last (the file may have been cut short)" + againOrAnother}},
      {"the model's statement file empty", {{"model/minicge.axs", ""}}, "", "", {},
       {damagedModel + "s\r\nof the Model @/model/minicge\r\nis damaged: it is empty" + againOrAnother}},
      {"the model's statement file cut inside a record", {{"model/minicge.axs", statements.substr(0, 100)}}, "", "",
       {}, {damagedModel + "s\r\nof the Model @/model/minicge\r\nis damaged: it stops inside its record "}},
      {"the model's auxiliary statement file moved away", {}, "", "", {},
       {"The Auxiliary file\r\n   @/model/minicge.axs\r\nof the Model @/model/minicge\r\n(see the Model part of "
        "the Model/Data page) does not exist: the Model's auxiliary files must lie beside it.\r\nThe Model is named "
        "on line 6 of @/minicge-dyn.ds1.\r\n"},
       {}, "model/minicge.axs"},
      {"a logical name the model lacks, misspelt", {}, "", "", {},
       {"    The name of the original data file with logical name BASEDATA\r\n     has not been specified (see the "
        "Data part of the Model/Data page).\r\n     Line 70 of @/minicge-dyn.ds1 names a data file for the logical "
        "name BASEDAT, which the model does not have.\r\n"},
       {"0=File BASEDATA = basedata.har ;", "0=File BASEDAT = basedata.har ;"}},
      {"a data file whose name holds a \"!\"", {{"a!b.har", "x"}}, "", "", {},
       {"The original data file with logical name BASEDATA\r\n   @/a!b.har\r\n(see the Data part of the Model/Data "
        "page) holds the character !, which cannot be written into a job file.\r\nIt is named on line 70 of "
        "@/minicge-dyn.ds1.\r\n"},
       {"0=File BASEDATA = basedata.har ;", "0=File BASEDATA = \"a!b.har\" ;"}},
      {"a data file whose name holds a tab", {{"a\tb.har", "x"}}, "", "", {},
       {"The original data file with logical name BASEDATA\r\n   @/a^Ib.har\r\n(see the Data part of the Model/Data "
        "page) holds the character ^I, which cannot be written into a job file.\r\nIt is named on line 70 of "
        "@/minicge-dyn.ds1.\r\n"},
       {"0=File BASEDATA = basedata.har ;", "0=File BASEDATA = \"a\tb.har\" ;"}},
      // A component shocked by both of a period's shocks files: the model
      // refused it only when that period came, after the periods before.
      {"an ashock of one component in the common Policy shocks and the period's",
       {{"polc.psh", "! labour\nashock x(\"lab\") = 0.4 ;\n"}}, "", "", {{0, 4, "polc"}},
       {"Some components of the variable x are given more than once in Additional-type shock [ashock etc] "
        "statements:\r\n  line 2 of @/polc.psh (the Common Policy Shocks file): ashock x(\"lab\") = 0.4 ;\r\n"
        "  line 1 of @/policy.psh (the Period-specific Policy Shocks file): ashock x(\"lab\") = 2 ;\r\nThe model "
        "refuses a component given twice in such statements.\r\nThis makes it IMPOSSIBLE to carry out the "
        "simulation for year 2022 (period number 2) of the Policy.\r\n"}},
      {"an ashock of the whole variable, by a period placeholder, after one of its components",
       {{"polc.psh", "ashock a(\"man\") = 0.4 ;\n"},
        {"policy.psh", "ashock x(\"lab\") = 2 ;\nashock <year>\n  a = file \"a.har\" header \"APOL\" ;\n"},
        {"a.har", "x"}},
       "", "", {{0, 4, "polc"}},
       {"Some components of the variable a are given more than once in Additional-type shock [ashock etc] "
        "statements:\r\n  line 1 of @/polc.psh (the Common Policy Shocks file): ashock a(\"man\") = 0.4 ;\r\n"
        "  line 2 of @/policy.psh (the Period-specific Policy Shocks file): ashock <year> a = file \"a.har\" header "
        "\"APOL\" ;\r\n"}},
      {"a plain shock of one variable in the common Base shocks and a period's",
       {{"base2.bsh", "shock x(\"lab\") = 1 ;\nshock Y = 2 ;\n"}}, "", "", {{2, 2, "base2"}},
       {"Some components of the variable y are given more than once in SHOCK statements:\r\n  line 2 of "
        "@/base.bsh (the Common Shocks file): shock y = 5 ;\r\n  line 2 of @/base2.bsh (the Period-Specific Shocks "
        "file): shock Y = 2 ;\r\n"}},
      {"a data file of the sim details missing", {}, "", "", {},
       {"    The original data file with logical name BASEDATA\r\n       @/basedatx.har\r\n"
        "     (see the Data part of the Model/Data page)\r\n     does not exist.\r\n"
        "     It is named on line 70 of @/minicge-dyn.ds1.\r\n"},
       {"0=File BASEDATA = basedata.har ;", "0=File BASEDATA = basedatx.har ;"}},
  };
  int n = 0;
  std::vector<std::string> ran;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path w = dir / ("job" + std::to_string(++n));
    lay_out(w);
    for (const auto& [name, text] : c.files) std::ofstream(w / name) << text;
    if (!c.fifo.empty()) {
      ASSERT_EQ(::mkfifo((w / c.fifo).c_str(), 0600), 0);
    }
    if (!c.device.empty()) fs::create_symlink("/dev/zero", w / c.device);
    if (!c.ds1.first.empty()) {
      std::string ds1 = slurp(w / "minicge-dyn.ds1");
      const std::size_t at = ds1.find(c.ds1.first);
      ASSERT_NE(at, std::string::npos);
      std::ofstream(w / "minicge-dyn.ds1") << ds1.replace(at, c.ds1.first.size(), c.ds1.second);
    }
    if (!c.removed.empty()) fs::remove(w / c.removed);
    set_cells(w, c.cells);
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log), 1) << log;
    for (std::string line : c.want) {
      for (std::size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, w.string());
      EXPECT_THAT(log, HasSubstr(line)) << log;
    }
    // Each is the job's first word: none goes on to a check it would fail
    // for want of what is refused.
    EXPECT_THAT(log, Not(HasSubstr("There are no policy shocks"))) << log;
    EXPECT_THAT(out, Not(HasSubstr("internal programming error"))) << out;
    EXPECT_THAT(log, Not(HasSubstr("[Emes is"))) << log;
    EXPECT_FALSE(fs::exists(w / "bs1b-2021.sl4"));
    // A damaged file of the model is said once.
    if (c.want.front().find("is damaged") != std::string::npos) {
      EXPECT_EQ(log.find("is damaged"), log.rfind("is damaged")) << log;
      EXPECT_THAT(log, Not(HasSubstr("The model says"))) << log;
    }
  }

  // A cell's file the user may not read. Root reads every file: as root the
  // job runs as the user nobody.
  if (!become_nobody()) return;
  const fs::path w = dir / "unreadable";
  lay_out(w);
  std::ofstream(w / "pol2.psh") << "ashock x(\"lab\") = 2 ;\n";
  set_cells(w, {{2, 4, "pol2"}});
  hand_to_nobody();
  if (HasFatalFailure()) return;
  fs::permissions(w / "pol2.psh", fs::perms::none);
  std::string out, log;
  EXPECT_EQ(run_batch(w, out, log), 1) << log;
  EXPECT_THAT(log, HasSubstr("Period-specific shocks file pol2.psh (see the Closure/Shocks page) cannot be read: "
                             "Permission denied.\r\nThe cell is line 88 of " + (w / "minicge-dyn.ds2").string() + "."))
      << log;
  EXPECT_FALSE(fs::exists(w / "bs1b-2021.sl4"));
  back_from_nobody();
}

// A job taken up again (the Rerun and the Policy of every period after the
// whole job has run) whose CMFSTART file gives "servants" a value the model
// does not take: refused before any part, naming the file and its line and
// the values servants takes, every file of the working folder as it was
// (nothing moved into Res/ or deleted) but the sim details the batch run
// saves.
TEST_F(ExampleDynamic, AServantsValueOfTheCmfstartFileIsRefusedBeforeAnyFileOfTheJobChanges) {
  const fs::path w = dir / "job";
  lay_out(w);
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  std::ofstream(w / "cmfstart.txt") << "threshold parameter = 0.1 ;\nservants = 3 ;\n";
  const std::map<std::string, std::string> before = files_of(w);
  EXPECT_EQ(run_batch(w, out, log, {"rerun+policy", "all", "minicge-dyn.ds1"}), 1) << log;
  const std::string start = (w / "cmfstart.txt").string();
  EXPECT_THAT(log, HasSubstr("Job finished with error: The statement \"servants = 3 ;\" of CMFSTART file\r\n  " + start +
                             "\r\ngives servants a value the model does not take: \"servants = no ;\" (no servants), "
                             "\"servants = 1 ;\" or\r\n\"servants = 2 ;\" (each multi-step sim runs as a master with one or "
                             "two servants).\r\nThe statement is line 2 of " + start + ".\r\n"))
      << log;
  expect_same_files(w, before, files_of(w));
}

// After the whole job, the job run again with each solution method of its
// sim details the model would refuse: refused before any part, naming the
// method, the model's reason, the line of the .ds1 and the first sim it
// would have stopped, every file of the working folder as it was (nothing
// moved into Res/ or deleted) but the sim details the batch run saves. Then
// a Steps2=0, which gives the default method: said in the batch jobs log
// and on standard output, and the job runs.
TEST_F(ExampleDynamic, ASolutionMethodTheModelRefusesIsRefusedBeforeAnyFileOfTheJobChanges) {
  const fs::path w = dir / "job";
  lay_out(w);
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  const std::string ds1 = slurp(w / "minicge-dyn.ds1");
  const std::map<std::string, std::string> before = files_of(w, {"minicge-dyn.ds1"});
  // The lines of the Solution Method section (73 to 80) and the
  // Alternative one (82 to 91) replaced, and what the refusal says.
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> lines;  // a line of the .ds1 and what replaces it
    std::string method, reason, line, sim;
    bool alternative = false;
  };
  const std::string base1 = "simulation for year 2021 (period number 1) of the Base";
  const std::vector<Case> cases = {
      {"the midpoint method with an odd count among even ones",
       {{"Method=3\n", "Method=4\n"}, {"Steps2=4\n", "Steps2=3\n"}},
       "Midpoint: 2-3-6 steps extrapolation", "For this method, all step numbers must be even or all must be odd.",
       "line 77 of @/minicge-dyn.ds1: Steps2=3", base1},
      {"Gragg's method with counts out of order", {{"Steps3=6\n", "Steps3=4\n"}},
       "Gragg: 2-4-4 steps extrapolation", "Numbers of steps must be in increasing order.",
       "line 78 of @/minicge-dyn.ds1: Steps3=4", base1},
      {"Euler's method, one solution in three subintervals",
       {{"Method=3\n", "Method=2\n"}, {"NSOL=3\n", "NSOL=1\n"}, {"Non Auto Acc Subint=1\n", "Non Auto Acc Subint=3\n"}},
       "Euler: 2 steps",
       "You must extrapolate from 2 or 3 multi-step calculations when you specify more than one subinterval.",
       "line 79 of @/minicge-dyn.ds1: Non Auto Acc Subint=3", base1},
      {"automatic accuracy with two solutions",
       {{"NSOL=3\n", "NSOL=2\n"}, {"Automatic accuracy=0\n", "Automatic accuracy=1\n"}},
       "Gragg: 2-4 steps extrapolation (Auto Acc, 2 subint)",
       "Three different step numbers are required if you specify step numbers and automatic accuracy.",
       "line 75 of @/minicge-dyn.ds1: NSOL=2", base1},
      {"automatic accuracy with Johansen's method",
       {{"Method=3\n", "Method=1\n"}, {"Automatic accuracy=0\n", "Automatic accuracy=1\n"}},
       "Johansen: 1 step (Auto Acc, 2 subint)", "Automatic accuracy cannot be used with Johansen's method.",
       "line 80 of @/minicge-dyn.ds1: Automatic accuracy=1", base1},
      {"accuracy figures past those of the model's reals",
       {{"Automatic accuracy=0\n", "Automatic accuracy=1\nAuto Acc Figures=7\n"}},
       "Gragg: 2-4-6 steps extrapolation (Auto Acc, 2 subint)", "Accuracy figures must be between 1 and 6.",
       "line 81 of @/minicge-dyn.ds1: Auto Acc Figures=7", base1},
      {"a negative count", {{"Steps1=2\n", "Steps1=-2\n"}}, "Gragg: -2-4-6 steps extrapolation",
       "Number of steps must be integer and at least 1.", "line 76 of @/minicge-dyn.ds1: Steps1=-2", base1},
      {"the alternative method, of the second period, with an even count among odd ones",
       {{"[Alternative Solution Method]\nMethod=3\nNSOL=3\nSteps1=2\nSteps2=4\n",
         "[Alternative Solution Method]\nMethod=3\nNSOL=3\nSteps1=1\nSteps2=3\n"},
        {"Use Alternatives in Years=uu", "Use Alternatives in Years=ua"}},
       "Gragg: 1-3-6 steps extrapolation", "For this method, all step numbers must be even or all must be odd.",
       "line 87 of @/minicge-dyn.ds1: Steps3=6", "simulation for year 2022 (period number 2) of the Base", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = ds1;
    for (const auto& [from, to] : c.lines) {
      const std::size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    std::ofstream(w / "minicge-dyn.ds1") << text;
    EXPECT_EQ(run_batch(w, out, log), 1) << log;
    EXPECT_THAT(log, HasSubstr(at_folder(
                         std::string("Job finished with error: The ") +
                             (c.alternative ? "Alternative Solution Method (the periods marked * on the Closure/Shocks page)"
                                            : "Solution Method (see the Sim Overview page)") +
                             "\r\n   " + c.method + "\r\nis one the model refuses: " + c.reason + "\r\nIt is " + c.line +
                             "\r\nThis makes it IMPOSSIBLE to carry out the " + c.sim + ".\r\n",
                         w)))
        << log;
    expect_same_files(w, before, files_of(w, {"minicge-dyn.ds1"}));
  }

  // Euler with 4 steps, but Steps2=0: the default method, said, and run.
  std::string text = ds1;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"Method=3\n", "Method=2\n"}, {"NSOL=3\n", "NSOL=1\n"}, {"Steps1=2\n", "Steps1=4\n"}, {"Steps2=4\n", "Steps2=0\n"}})
    text.replace(text.find(from), from.size(), to);
  std::ofstream(w / "minicge-dyn.ds1") << text;
  EXPECT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}), 0) << log;
  const std::string said = at_folder(
      "The Solution Method of @/minicge-dyn.ds1 does not give the method whole: Steps2=0 (line 77). The default "
      "method is used: Gragg: 2-4-6 steps extrapolation. (Method 1 to 4, NSOL 1 to 3 and each of Steps1, Steps2 "
      "and Steps3 must be given, not 0.)",
      w);
  EXPECT_THAT(log, HasSubstr("Sim Details File Name is: minicge-BS1B-BR1R-PL1P.ds1\r\n" + said + "\r\n")) << log;
  EXPECT_THAT(out, HasSubstr(said + "\n")) << out;
  EXPECT_THAT(slurp(w / "bs1b-2021.cmf"), HasSubstr("Method = Gragg;\r\nSteps = 2 4 6;\r\n"));
}

// A number written with a decimal comma in the sim details or the options
// file would be read as the key's default, or as the number before the
// comma, without a word: the job is refused, naming the file, the line and
// the value, and nothing of the run before changes (the options file is not
// written over either).
TEST_F(ExampleDynamic, ANumberWithADecimalCommaInTheSimDetailsOrTheOptionsIsRefused) {
  const fs::path w = dir / "job";
  lay_out(w);
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  const std::string ds1 = slurp(w / "minicge-dyn.ds1");
  const std::map<std::string, std::string> before = files_of(w, {"minicge-dyn.ds1"});
  const fs::path options = dir / "keep" / "KXKEEP" / "Dravolinkeep" / "Dravolin.ini";
  const auto refusal = [](const std::string& Value, const std::string& Kind, const std::string& File,
                          const std::string& Key, const std::string& Takes, int Line, const std::string& Text) {
    return "Job finished with error: The value \"" + Value + "\" in " + Kind + "\r\n" + File + "\r\n" +
           "holds more than its number, and would be read as another value without a word.\r\n" +
           "A decimal point is written \".\", never \",\"; \"" + Key + "\" takes " + Takes + ".\r\nIt is line " +
           std::to_string(Line) + " of " + File + ": " + Text + "\r\nPlease change this file.";
  };
  struct Case {
    std::string from, to, value, key, takes;
    int line;
  };
  const std::vector<Case> cases = {
      {"Non Auto Acc Subint=1\n", "Non Auto Acc Subint=2,5\n", "2,5", "Non Auto Acc Subint", "a whole number", 79},
      {"Automatic accuracy=0\n", "Automatic accuracy=1\nAuto Acc Min Int=0,001\n", "0,001", "Auto Acc Min Int",
       "a number", 81},
      {"2=1\n", "2=1,5\n", "1,5", "2", "a whole number", 96},
      {"FontSize=16\n", "FontSize=16,5\n", "16,5", "FontSize", "a whole number", 42},
  };
  const std::string file = (w / "minicge-dyn.ds1").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = ds1;
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    std::ofstream(w / "minicge-dyn.ds1") << text;
    EXPECT_EQ(run_batch(w, out, log), 1) << log;
    EXPECT_THAT(log, HasSubstr(refusal(c.value, "Sim Details file", file, c.key, c.takes, c.line,
                                       c.key + "=" + c.value)))
        << log;
    expect_same_files(w, before, files_of(w, {"minicge-dyn.ds1"}));
  }
  std::ofstream(w / "minicge-dyn.ds1") << ds1;

  // The options file of the keep folder, written by the run before.
  std::string ini = slurp(options);
  const std::size_t at = ini.find("\r\nFontSize=16\r\n");
  ASSERT_NE(at, std::string::npos) << ini;
  ini.replace(at, 15, "\r\nFontSize=16,5\r\n");
  { std::ofstream(options, std::ios::binary) << ini; }
  const int line = static_cast<int>(std::count(ini.begin(), ini.begin() + at + 2, '\n')) + 1;
  // The file keeps the value as the user wrote it (the model's release is
  // noted in it as ever), so the next run is refused again, not run with
  // the default.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(run_batch(w, out, log), 1) << log;
    EXPECT_THAT(log, HasSubstr(refusal("16,5", "options file", options.string(), "FontSize", "a whole number", line,
                                       "FontSize=16,5") +
                               "\r\nThis makes it IMPOSSIBLE to carry out this run.\r\n"))
        << log;
    EXPECT_THAT(slurp(options), HasSubstr("\r\nFontSize=16,5\r\n"));
    expect_same_files(w, before, files_of(w, {"minicge-dyn.ds1"}));
  }
}

// Under a decimal-comma locale the job reads the sim details' reals and
// writes its files as under the C locale: the minimum subinterval length
// 0.01 is read (not refused as "0.01", the default taken in its place),
// written back with a decimal point, and every Command file and table of
// results has the same bytes.
TEST_F(ExampleDynamic, ADecimalCommaLocaleReadsAndWritesTheSameNumbers) {
  const char* german = "de_DE.UTF-8";
  const bool generated = std::setlocale(LC_NUMERIC, german) != nullptr;
  std::setlocale(LC_NUMERIC, "C");
  if (!generated) GTEST_SKIP() << german << " is not generated (locale-gen)";
  const fs::path w = dir / "job";
  lay_out(w);
  std::string ds1 = slurp(w / "minicge-dyn.ds1");
  const std::string from = "Automatic accuracy=0\n";
  ds1.replace(ds1.find(from), from.size(), "Automatic accuracy=1\nAuto Acc Min Int=0.01\nAuto Acc Figures=3\n");
  std::ofstream(w / "minicge-dyn.ds1") << ds1;
  const auto outputs = [&] {
    std::map<std::string, std::string> held;
    for (const auto& [name, bytes] : files_of(w))
      if (name.ends_with(".cmf") || name.ends_with(".csv")) held[name] = bytes;
    return held;
  };
  std::string out, log;
  more_env = {"LANG=C", "LC_ALL=C"};
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  const std::map<std::string, std::string> c = outputs();
  ASSERT_THAT(c.count("bs1b-2021.cmf") ? c.at("bs1b-2021.cmf") : "", HasSubstr("\r\nminimum subinterval length =  1.0E-0002;\r\n"));
  more_env = {std::string("LANG=") + german, std::string("LC_ALL=") + german};
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  EXPECT_THAT(out + log, Not(HasSubstr("Error converting")));
  // The sim details the run saves and the options file hold the real with
  // a decimal point, as the next run reads it.
  for (const fs::path& f : {w / "minicge-BS1B-BR1R-PL1P.ds1", dir / "keep" / "KXKEEP" / "Dravolinkeep" / "Dravolin.ini"})
    EXPECT_THAT(slurp(f), HasSubstr("\r\nAuto Acc Min Int= 1.00000000000000E-0002\r\n")) << f;
  const std::map<std::string, std::string> de = outputs();
  EXPECT_EQ(de.size(), c.size());
  for (const auto& [name, bytes] : c) {
    const auto now = de.find(name);
    EXPECT_TRUE(now != de.end() && now->second == bytes) << name;
  }
}

// The model's statement file cut at the end of each of its records but the
// last, or with one of its counts changed (to 0, -1 and 2^31, the four
// bytes of -2^31), its first record's length changed, or one of the flags
// a simulating Model program holds turned: each is refused before the run,
// the file named as damaged once, with what was met in it, and no part
// runs. A flag written as another true value than 1 runs as ever.
TEST_F(ExampleDynamic, AStatementFileCutAtARecordsEndOrWithACountChangedIsRefusedBeforeTheRun) {
  const std::string statements = slurp(fs::path(KX_BINARY_DIR) / "apps" / "minicge" / "minicge.axs");
  // Where each record ends, and where each value of the groups' data
  // records lies: {group, record of the group, first value's offset, values}.
  std::vector<std::size_t> ends;
  std::map<std::string, std::vector<std::size_t>> records;  // a group's data records' offsets
  std::string group;
  for (std::size_t at = 0; at + 8 <= statements.size();) {
    std::uint32_t len = 0;
    std::memcpy(&len, statements.data() + at, 4);
    const std::string bytes = statements.substr(at + 4, len);
    if (len == 4) group = bytes;
    else if (!group.empty()) records[group].push_back(at + 4);
    at += 8 + len;
    ends.push_back(at);
  }
  ASSERT_EQ(ends.back(), statements.size());
  ASSERT_EQ(records["BENF"].size(), 5u);
  ASSERT_EQ(records["BPNF"].size(), 5u);
  struct Case {
    std::string name, bytes;
    std::string reason = {};  // what the refusal says is damaged, when given
  };
  std::vector<Case> cases;
  for (std::size_t k = 0; k + 1 < ends.size(); ++k)
    cases.push_back({"cut after record " + std::to_string(k + 1), statements.substr(0, ends[k])});
  for (std::size_t b = 1; b < 8; ++b)
    cases.push_back({"cut after byte " + std::to_string(b) + " of the first record", statements.substr(0, b)});
  // The counts: the values of BENF's five records and of BPNF's second and
  // third.
  const std::vector<std::pair<std::string, std::vector<int>>> counts = {{"BENF", {4, 3, 1, 1, 2}},
                                                                        {"BPNF", {0, 15, 5}}};
  for (const auto& [g, values] : counts)
    for (std::size_t r = 0; r < values.size(); ++r)
      for (int v = 0; v < values[r]; ++v)
        for (const std::int32_t to : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
          const std::size_t at = records[g][r] + 4 + 4 * static_cast<std::size_t>(v);
          std::int32_t was = 0;
          std::memcpy(&was, statements.data() + at, 4);
          if (was == to) continue;  // the same file
          std::string bytes = statements;
          std::memcpy(bytes.data() + at, &to, 4);
          cases.push_back({"value " + std::to_string(v + 1) + " of record " + std::to_string(r + 1) + " of " + g +
                               " from " + std::to_string(was) + " to " + std::to_string(to),
                           bytes});
        }
  // The first record's length, before and after its name, changed.
  for (const std::uint32_t len : {0u, 3u, 5u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    std::string bytes = statements;
    std::memcpy(bytes.data(), &len, 4);
    std::memcpy(bytes.data() + 8, &len, 4);
    const std::string length = std::to_string(static_cast<std::int32_t>(len));
    cases.push_back({"the first record's length set to " + length, bytes,
                     "its record 1 has the length " + length +
                         ", where the Model reads the 4 bytes of the name XSVN of its version record.\r\n"});
  }
  // The flags of BPNF's first record, each turned to the other truth value
  // (a true one to 0, a false one to 2^28, UCSHM to -1 as well); the true
  // ones a job needs also written as another true value (2^30).
  for (int v = 0; v < 17; ++v) {
    const std::size_t at = records["BPNF"][0] + 4 + 4 * static_cast<std::size_t>(v);
    std::int32_t was = 0;
    std::memcpy(&was, statements.data() + at, 4);
    std::vector<std::int32_t> tos = {was != 0 ? 0 : 1 << 28};
    if (v + 1 == 2 || v + 1 == 4 || v + 1 == 5 || v + 1 == 14) tos.push_back(1 << 30);
    if (v + 1 == 13) tos.push_back(-1);
    for (const std::int32_t to : tos) {
      std::string bytes = statements;
      std::memcpy(bytes.data() + at, &to, 4);
      cases.push_back({"flag " + std::to_string(v + 1) + " of record 1 of BPNF from " + std::to_string(was) + " to " +
                           std::to_string(to),
                       bytes,
                       v + 1 == 13 ? "the flag UCSHM in record 1 of BPNF is " + std::to_string(to) +
                                         ", which the Model reads as true; a Model program that runs a simulation "
                                         "holds it false.\r\n"
                                   : ""});
    }
  }
  ASSERT_GT(cases.size(), 130u);
  int n = 0;
  std::vector<std::string> ran;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path w = dir / ("job" + std::to_string(++n));
    lay_out(w);
    std::ofstream(w / "model" / "minicge.axs", std::ios::binary) << c.bytes;
    std::string out, log;
    const int code = run_batch(w, out, log);
    // A count the run does not depend on (the number of assertions, which
    // the model counts among its formulas) leaves a job that runs as ever.
    if (code == 0) {
      const post::solution pol = post::read_solution((w / "bs1b-br1r-pl1p-2023.sl4").string());
      EXPECT_NEAR(result(pol, "y", 1), levels().pol_y[3], 1E-5);
      ran.push_back(c.name);
      continue;
    }
    EXPECT_EQ(code, 1) << log;
    const std::string named = "The Auxiliary file\r\n   " + (w / "model" / "minicge.axs").string() +
                              "\r\nof the Model " + (w / "model" / "minicge").string() + "\r\nis damaged: ";
    EXPECT_THAT(log, HasSubstr(named + c.reason)) << log;
    EXPECT_EQ(log.find("is damaged"), log.rfind("is damaged")) << log;
    EXPECT_THAT(log, Not(HasSubstr("The model says"))) << log;
    EXPECT_FALSE(fs::exists(w / "bs1b-2021.sl4"));
    std::error_code ec;
    fs::remove_all(w, ec);
    if (HasFailure()) break;  // one case's log is enough to see what is wrong
  }
  // Counts the run does not depend on leave a job that runs as ever: the
  // assertions among the formulas (NUMAS), and what the model may do
  // besides a simulation (NEQPG, NDSPG, NWRPG and TNUMCE: create the
  // Equations file, displays, writes), none of which the job asks for.
  EXPECT_THAT(ran, ::testing::ElementsAre(
                       "value 13 of record 2 of BPNF from 1 to 0", "value 1 of record 3 of BPNF from 1 to 0",
                       "value 2 of record 3 of BPNF from 1 to 0", "value 3 of record 3 of BPNF from 2 to 0",
                       "value 4 of record 3 of BPNF from 4 to 0", "flag 1 of record 1 of BPNF from 1 to 0",
                       "flag 2 of record 1 of BPNF from 1 to 1073741824", "flag 3 of record 1 of BPNF from 1 to 0",
                       "flag 4 of record 1 of BPNF from 1 to 1073741824",
                       "flag 5 of record 1 of BPNF from 1 to 1073741824", "flag 8 of record 1 of BPNF from 1 to 0",
                       "flag 11 of record 1 of BPNF from 0 to 268435456",
                       "flag 12 of record 1 of BPNF from 0 to 268435456",
                       "flag 14 of record 1 of BPNF from 1 to 1073741824",
                       "flag 15 of record 1 of BPNF from 0 to 268435456", "flag 16 of record 1 of BPNF from 1 to 0",
                       "flag 17 of record 1 of BPNF from 1 to 0"));
}

// A symbolic link is planted under every name the Base of 2021 creates, the
// model program's (the updated data, the shares and summary files, the
// Solution and SLC files, its log) and the orchestrator's (the Command file,
// the .sli, .sol and .dis forms): to a file outside the working folder with
// "Outputs Before Run=neither", or dangling with "neither" or "delete". The
// job runs, each name ends a regular file of its own, the file outside
// keeps its bytes and nothing is made under a dangling link's target.
TEST_F(ExampleDynamic, NoFileTheJobCreatesIsWrittenThroughALink) {
  const fs::path keep = dir / "keep" / "KXKEEP" / "Dravolinkeep", victim = dir / "outside.txt";
  const std::vector<std::string> created = {"bas-bs1b-2021.har", "sha-bs1b-2020-2021.har", "sum-bs1b-2020-2021.har",
                                            "bs1b-2021.sl4",     "bs1b-2021.slc",          "bs1b-2021.log",
                                            "bs1b-2021.cmf",     "bs1b-2021.sli",          "bs1b-2021.sol",
                                            "bs1b-2021.dis"};
  struct Case {
    std::string name, outputs;
    bool dangling;
  };
  const Case cases[] = {{"a link to a file outside", "neither", false},
                        {"a dangling link, outputs kept", "neither", true},
                        {"a dangling link, outputs deleted", "delete", true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path w = dir / ("job" + std::to_string(++n)), nowhere = dir / ("nowhere" + std::to_string(n));
    lay_out(w);
    fs::create_directories(keep);
    std::ofstream(keep / "Dravolin.ini") << "[Environment]\nOutputs Before Run=" << c.outputs << "\n";
    std::ofstream(victim) << "keep me\n";
    fs::create_directories(nowhere);
    for (const std::string& f : created) fs::create_symlink(c.dangling ? nowhere / f : victim, w / f);
    std::string out, log;
    ASSERT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}), 0) << log;
    EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
    EXPECT_EQ(slurp(victim), "keep me\n");
    EXPECT_TRUE(fs::is_empty(nowhere));
    for (const std::string& f : created) {
      SCOPED_TRACE(f);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(w / f)));
      EXPECT_GT(fs::file_size(w / f), 0u);
    }
    EXPECT_NEAR(result(post::read_solution((w / "bs1b-2021.sl4").string()), "y", 1), levels().base_y[1], 1E-5);
  }
}

// The whole job in a working folder on a FUSE mount, which exchanges no
// names, and again over its outputs: each part ends well, the results are
// the levels solution's, and nothing is left beside the job's files.
TEST_F(ExampleDynamic, TheWholeJobRunsOnAFuseMountAndAgainOverItsOutputs) {
  const fs::path shared = dir / "shared", at = dir / "view", w = at / "job";
  fs::create_directories(shared);
  kx_testing::bind_view view(shared, at);
  if (!view.why.empty()) GTEST_SKIP() << view.why;
  lay_out(w);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run == 1 ? "the first job" : "the job again over its outputs");
    std::string out, log;
    ASSERT_EQ(run_batch(w, out, log), 0) << out << log;
    EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
    const levels L;
    EXPECT_NEAR(result(post::read_solution((w / "bs1b-2023.sl4").string()), "y", 1), L.base_y[3], 1E-5);
    EXPECT_NEAR(result(post::read_solution((w / "bs1b-br1r-pl1p-2023.sl4").string()), "y", 1), L.pol_y[3], 1E-5);
    for (const auto& e : fs::directory_iterator(w)) {
      const std::string n = e.path().filename().string();
      EXPECT_TRUE(n.find(".dvtmp-") == std::string::npos && n.find(".dvwas-") == std::string::npos &&
                  n.find(".dvset-") == std::string::npos)
          << n;
    }
  }
}

// After a first whole job, every file of the working folder the job wrote
// is made a hard link to a file of the user's own outside it; the whole job
// run again with "Outputs Before Run=neither" (the model program, the
// orchestrator and the post-processing programs each write their outputs
// anew) leaves every file outside as it was, and the results are the job's.
TEST_F(ExampleDynamic, AHardLinkUnderAnOutputsNameKeepsTheOtherNamesBytes) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep", outside = dir / "outside";
  lay_out(w);
  std::vector<fs::path> inputs;
  for (const auto& e : fs::directory_iterator(w)) inputs.push_back(e.path().filename());
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  std::string ini = slurp(keep / "Dravolin.ini");
  const std::string from = "Outputs Before Run=delete";
  ASSERT_NE(ini.find(from), std::string::npos) << ini;
  std::ofstream(keep / "Dravolin.ini", std::ios::binary) << ini.replace(ini.find(from), from.size(), "Outputs Before Run=neither");
  fs::create_directories(outside);
  std::vector<fs::path> linked;
  for (const auto& e : fs::directory_iterator(w)) {
    const fs::path f = e.path().filename();
    // terminal.out is the test's, not the job's.
    if (!e.is_regular_file() || f == "terminal.out" || std::find(inputs.begin(), inputs.end(), f) != inputs.end())
      continue;
    std::ofstream(outside / f) << "the other name's " << f.string() << "\n";
    fs::remove(w / f);
    fs::create_hard_link(outside / f, w / f);
    linked.push_back(f);
  }
  ASSERT_GT(linked.size(), 50u);
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
  const levels L;
  for (int t = 1; t <= 3; ++t) {
    SCOPED_TRACE(t);
    const std::string year = std::to_string(2020 + t);
    EXPECT_NEAR(result(post::read_solution((w / ("bs1b-" + year + ".sl4")).string()), "a", 1), L.base_a[t], 1E-5);
    if (t == 1) continue;
    EXPECT_NEAR(result(post::read_solution((w / ("bs1b-br1r-pl1p-" + year + ".sl4")).string()), "y", 1), L.pol_y[t],
                1E-5);
  }
  for (const fs::path& f : linked) {
    SCOPED_TRACE(f);
    EXPECT_EQ(slurp(outside / f), "the other name's " + f.string() + "\n");
  }
}

// What the job writes in the keep folder is the keep folder's own: with the
// batch jobs log a link to a file outside and the other jobs log, the
// options file and the last simulation dangling links, the job runs, each
// name ends a regular file and nothing outside is written or made; with the
// batch jobs log a hard link to a file outside, that file keeps its bytes
// and the log its earlier lines.
TEST_F(ExampleDynamic, NothingInTheKeepFolderIsWrittenThroughALink) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep", victim = dir / "outside.log";
  const fs::path nowhere = dir / "nowhere";
  lay_out(w);
  fs::create_directories(keep);
  fs::create_directories(nowhere);
  std::ofstream(victim) << "keep me\n";
  fs::create_symlink(victim, keep / "BatchJobs.log");
  for (const char* f : {"bigjobs.log", "Dravolin.ini", "DrvlSim.txt"}) fs::create_symlink(nowhere / f, keep / f);
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}, {}, true), 0) << out;
  EXPECT_EQ(slurp(victim), "keep me\n");
  EXPECT_TRUE(fs::is_empty(nowhere));
  for (const char* f : {"BatchJobs.log", "bigjobs.log", "Dravolin.ini", "DrvlSim.txt"}) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(keep / f)));
  }
  EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;

  fs::remove(keep / "BatchJobs.log");
  fs::create_hard_link(victim, keep / "BatchJobs.log");
  ASSERT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}, {}, true), 0) << out;
  EXPECT_EQ(slurp(victim), "keep me\n");
  EXPECT_EQ(log.rfind("keep me\n", 0), 0u) << log;
  EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
}

// A keep folder that is not the user's own is refused at the start, naming
// it and saying why, and nothing is written into it or where its links
// lead: the keep folder a link to a folder elsewhere, one others (its group
// among them) may write to, one that others could move away while a job
// runs (in a folder they may write to, or below one, without the sticky
// bit), and (run as root, which can give a folder away) one that another
// user made first in a shared folder, with a link under the batch jobs
// log's name.
TEST_F(ExampleDynamic, AKeepFolderNotTheUsersOwnIsRefusedAtTheStart) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> plant;  // given KXKEEP's folder
    std::string refused;                         // "@" for KXKEEP's folder
  };
  const fs::path elsewhere = dir / "elsewhere", victim = dir / "outside.log";
  const std::vector<Case> cases = {
      {"a link",
       [&](const fs::path& k) {
         fs::create_directories(k / "KXKEEP");
         fs::create_symlink(elsewhere, k / "KXKEEP" / "Dravolinkeep");
       },
       "The folder @/KXKEEP/Dravolinkeep is a link, so it is not used."},
      {"writable by others",
       [&](const fs::path& k) {
         fs::create_directories(k / "KXKEEP" / "Dravolinkeep");
         fs::permissions(k / "KXKEEP", fs::perms::all);
       },
       "The folder @/KXKEEP is writable by others, so it is not used."},
      {"writable by its group",
       [&](const fs::path& k) {
         fs::create_directories(k / "KXKEEP" / "Dravolinkeep");
         fs::permissions(k / "KXKEEP" / "Dravolinkeep", fs::perms::all & ~fs::perms::others_write);
         fs::permissions(k / "KXKEEP" / "Dravolinkeep", fs::perms::set_gid, fs::perm_options::add);
       },
       "The folder @/KXKEEP/Dravolinkeep is writable by others, so it is not used."},
      {"in a folder others may write to without the sticky bit",
       [&](const fs::path& k) {
         fs::create_directories(k / "KXKEEP" / "Dravolinkeep");
         fs::permissions(k, fs::perms::all);
       },
       "The folder @/KXKEEP/Dravolinkeep can be moved by others (the folder @ is writable by others and has no "
       "sticky bit), so it is not used."},
      {"below a folder its group may write to",
       [&](const fs::path& k) {
         fs::create_directories(k / "KXKEEP" / "Dravolinkeep");
         fs::permissions(k.parent_path(), fs::perms::group_write, fs::perm_options::add);
       },
       "The folder @/KXKEEP/Dravolinkeep can be moved by others (the folder ^ is writable by others and has no "
       "sticky bit), so it is not used."},
      {"another user's",
       [&](const fs::path& k) {
         fs::permissions(k, fs::perms::all | fs::perms::sticky_bit);
         fs::create_directories(k / "KXKEEP" / "Dravolinkeep");
         for (const fs::path& d : {k / "KXKEEP", k / "KXKEEP" / "Dravolinkeep"}) {
           fs::permissions(d, fs::perms::all);
           ASSERT_EQ(::chown(d.c_str(), 65534, 65534), 0);
         }
         fs::create_symlink(victim, k / "KXKEEP" / "Dravolinkeep" / "BatchJobs.log");
       },
       "The folder @/KXKEEP belongs to another user, so it is not used."},
  };
  fs::create_directories(elsewhere);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == "another user's" && ::geteuid() != 0) continue;
    const fs::path w = dir / ("job" + std::to_string(++n)), k = dir / ("shared" + std::to_string(n));
    lay_out(w);
    fs::create_directories(k);
    c.plant(k);
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}, k), 1) << out;
    fs::permissions(dir, fs::perms::group_write, fs::perm_options::remove);
    std::string want = c.refused;
    for (std::size_t at; (at = want.find_first_of("@^")) != std::string::npos;)
      want.replace(at, 1, want[at] == '@' ? k.string() : dir.string());
    EXPECT_THAT(out,
                HasSubstr("Dravolin cannot identify a suitable directory for its Keep Directory.\r\n" + want + "\r\n"))
        << out;
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
    EXPECT_FALSE(fs::exists(w / "bs1b-2021.sl4"));
  }
}

// A keep folder that cannot be used is passed over for the next one, the
// home folder's, and one line at the start names it, why, and the folder
// taken, where the job's records then are; -checkwheretostart names the
// keep folder it reads. KXKEEP a file, a folder the user may not write to
// and a keep folder made read-only (root writes everywhere: as root the
// runs are the user nobody's), and, where the test may mount one (as root),
// an earlier keep folder on a read-only mount. With none left the refusal
// names each.
TEST_F(ExampleDynamic, AKeepFolderThatCannotBeUsedIsNamedWithTheOneTaken) {
  struct Case {
    std::string name;
    std::function<bool(const fs::path&)> plant;  // given KXKEEP; false: it cannot be laid out here
    std::string why;                             // "@" for KXKEEP
    bool users = true;                           // what is planted becomes the user's
  };
  const std::vector<Case> cases = {
      {"a file", [](const fs::path& k) { return static_cast<bool>(std::ofstream(k) << "x\n"); }, "@ is not a folder"},
      {"a folder the user may not write to",
       [](const fs::path& k) { return fs::create_directories(k) && ::chmod(k.c_str(), 0555) == 0; },
       "cannot create the folder @/KXKEEP: Permission denied", false},
      {"a keep folder made read-only",
       [](const fs::path& k) {
         fs::create_directories(k / "KXKEEP" / "Dravolinkeep");
         fs::permissions(k / "KXKEEP" / "Dravolinkeep", fs::perms::owner_read | fs::perms::owner_exec);
         return true;
       },
       "cannot create a file in @/KXKEEP/Dravolinkeep: Permission denied"},
      {"a keep folder on a read-only mount",
       [this](const fs::path& k) {
         fs::create_directories(k);
         if (::mount("tmpfs", k.c_str(), "tmpfs", 0, "size=1m") != 0) return false;
         mounts.push_back(k);
         fs::create_directories(k / "KXKEEP" / "Dravolinkeep");
         for (const fs::path& p : {k, k / "KXKEEP", k / "KXKEEP" / "Dravolinkeep"})
           if (other != nullptr && ::chown(p.c_str(), other->pw_uid, other->pw_gid) != 0) return false;
         return ::mount(nullptr, k.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
       },
       "cannot create a file in @/KXKEEP/Dravolinkeep: Read-only file system", false},
  };
  if (!become_nobody()) GTEST_SKIP() << "running as root, and no setpriv or no user nobody to run the job as";
  const fs::path home = dir / "home", taken = home / "KXKEEP" / "Dravolinkeep";
  fs::create_directories(home);
  fs::permissions(home, fs::perms::owner_all);
  more_env = {"HOME=" + home.string(), "TMPDIR=" + home.string()};
  std::vector<fs::path> jobs;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    jobs.push_back(dir / ("job" + std::to_string(n + 1)));
    lay_out(jobs.back());
  }
  hand_to_nobody();
  if (HasFatalFailure()) return;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    const fs::path w = jobs[n], k = dir / ("keep" + std::to_string(n + 1));
    if (!c.plant(k)) {
      std::cout << "[ SKIPPED  ] " << c.name << ": the test cannot lay it out here\n";
      continue;
    }
    // As root the folder the user may not write to stays root's.
    if (other != nullptr && c.users) {
      for (const fs::path& p : {k, k / "KXKEEP", k / "KXKEEP" / "Dravolinkeep"}) {
        if (fs::exists(fs::symlink_status(p))) {
          ASSERT_EQ(::lchown(p.c_str(), other->pw_uid, other->pw_gid), 0);
        }
      }
    }
    fs::remove_all(taken);
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}, k), 0) << out;
    std::string why = c.why;
    why.replace(why.find('@'), 1, k.string());
    EXPECT_THAT(out, HasSubstr("The keep folder " + (k / "KXKEEP" / "Dravolinkeep").string() + " cannot be used (" +
                               why + "), so " + taken.string() + " is used.\n"))
        << out;
    EXPECT_THAT(slurp(taken / "BatchJobs.log"), HasSubstr("Job ended successfully ")) << out;
    EXPECT_TRUE(fs::exists(taken / "base.ini"));
    EXPECT_TRUE(fs::is_regular_file(w / "bs1b-2021.sl4"));
  }
  // The next job reads the records where they are, and says where.
  std::string out, log;
  run_batch(jobs[0], out, log, {"-checkwheretostart", "1", "1", "1"}, dir / "keep1");
  EXPECT_THAT(out, HasSubstr("The run records are read from the keep folder " + taken.string() + ".\n")) << out;
  EXPECT_THAT(slurp(taken / "BatchJobs.log"),
              HasSubstr("The run records are read from the keep folder " + taken.string() + ".\r\n"));
  // With no KXKEEP and a home that may not be written, no candidate is
  // left: the refusal names each folder tried and the system's reason.
  const fs::path closed = dir / "closed-home";
  fs::create_directories(closed);
  if (other != nullptr) {
    ASSERT_EQ(::chown(closed.c_str(), other->pw_uid, other->pw_gid), 0);
  }
  fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
  more_env = {"HOME=" + closed.string(), "TMPDIR=" + home.string(), "KXKEEP="};
  EXPECT_EQ(run_batch(jobs[0], out, log, {"base", "2021-2021", "minicge-dyn.ds1"}, {}, false, true), 1) << out;
  EXPECT_THAT(out, HasSubstr("Dravolin cannot identify a suitable directory for its Keep Directory.\r\nThe keep folder " +
                             (closed / "KXKEEP" / "Dravolinkeep").string() + " cannot be used (cannot create the folder " +
                             (closed / "KXKEEP").string() + ": Permission denied).\r\n"))
      << out;
  EXPECT_FALSE(fs::exists(closed / "KXKEEP"));
  more_env.clear();
  unmount();
  back_from_nobody();
}

// The temporary folder's own subfolder writable by its group is refused
// at the start, naming it and the folder taken in its place, which alone
// the job uses.
TEST_F(ExampleDynamic, ATemporaryFolderItsGroupMayWriteToIsNotUsed) {
  const fs::path w = dir / "job", open = dir / "temp" / "KXTEMP" / "Dravolintemp";
  lay_out(w);
  fs::create_directories(open);
  fs::permissions(open, fs::perms::all & ~fs::perms::others_write);
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}, {}, false, true), 0) << log;
  EXPECT_THAT(out, HasSubstr("The temporary folder " + open.string() + " cannot be used (the folder " + open.string() +
                             " is writable by others), so "))
      << out;
  EXPECT_TRUE(fs::is_empty(open));
  EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
  // A folder saved by an earlier run is the one used, before any found from
  // the variables: the refused one was never in the running, and no line
  // names a folder the job does not use.
  const fs::path saved = dir / "saved";
  more_env = {"KXTEMP=" + saved.string()};
  fs::remove_all(dir / "keep");
  ASSERT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}, {}, false, true), 0) << log;
  more_env.clear();
  ASSERT_THAT(slurp(dir / "keep" / "KXKEEP" / "Dravolinkeep" / "Dravolin.ini"),
              HasSubstr("TempDir=" + (saved / "KXTEMP" / "Dravolintemp").string()));
  ASSERT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}, {}, false, true), 0) << log;
  EXPECT_THAT(out, Not(HasSubstr("The temporary folder "))) << out;
  EXPECT_TRUE(fs::is_empty(open));
  EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
}

// With "Outputs Before Run=move" and Res a link to a folder outside the
// working folder, the second run moves the first run's outputs into a real
// Res of the working folder, which takes the link's place; nothing is
// moved out.
TEST_F(ExampleDynamic, ResALinkMovesNothingOutOfTheWorkingFolder) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep", outside = dir / "outside";
  lay_out(w);
  fs::create_directories(keep);
  fs::create_directories(outside);
  std::ofstream(keep / "Dravolin.ini") << "[Environment]\nOutputs Before Run=move\n";
  std::string out, log;
  const std::vector<std::string> base = {"base", "2021-2021", "minicge-dyn.ds1"};
  ASSERT_EQ(run_batch(w, out, log, base), 0) << log;
  const std::string first = slurp(w / "bs1b-2021.sl4");
  fs::remove_all(w / "Res");
  fs::create_symlink(outside, w / "Res");
  ASSERT_EQ(run_batch(w, out, log, base), 0) << log;
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(w / "Res")));
  EXPECT_EQ(slurp(w / "Res" / "bs1b-2021.sl4"), first);
  EXPECT_TRUE(fs::is_regular_file(w / "bs1b-2021.sl4"));
}

// An output of the last run that cannot be replaced (made immutable,
// which root can do) is refused before the run with the system's reason,
// whether the outputs are deleted or moved to Res, never as "locked by
// another program": an open file keeps nothing from being replaced here.
TEST_F(ExampleDynamic, AnOutputThatCannotBeReplacedIsRefusedWithItsReason) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  lay_out(w);
  fs::create_directories(keep);
  const std::vector<std::string> base = {"base", "2021-2021", "minicge-dyn.ds1"};
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log, base), 0) << log;
  const fs::path csv = w / "bs1b-2021.sl4";
  ASSERT_TRUE(fs::is_regular_file(csv));
  if (std::system(("chattr +i '" + csv.string() + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no immutable files here";
  for (const std::string outputs : {"delete", "move"}) {
    SCOPED_TRACE(outputs);
    std::ofstream(keep / "Dravolin.ini") << "[Environment]\nOutputs Before Run=" << outputs << "\n";
    const int code = run_batch(w, out, log, base);
    EXPECT_EQ(code, 1) << out;
    EXPECT_THAT(out, HasSubstr(std::string(" cannot be ") + (outputs == "move" ? "moved to the Res folder" : "deleted") +
                               ", for the reason beside each.\n"))
        << out;
    EXPECT_THAT(out, HasSubstr("\nbs1b-2021.sl4 (Operation not permitted)\n")) << out;
    EXPECT_THAT(out, Not(HasSubstr("locked"))) << out;
  }
  (void)std::system(("chattr -i '" + csv.string() + "'").c_str());
}

// What stands in the way of the outputs is refused before the run, naming
// it and why, and the last run's outputs stay (in Res when moved): a file
// in place of Res, a folder in place of an output whatever is done with the
// outputs. An output that cannot be replaced under "neither" ends the job at
// its part, naming the file, the system's reason and the part; a folder in
// place of the options file is named with the reason.
TEST_F(ExampleDynamic, WhatStandsInTheWayOfTheOutputsIsNamedWithItsReason) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  lay_out(w);
  fs::create_directories(keep);
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  const std::string first = slurp(w / "bs1b-2021.sl4");
  ASSERT_FALSE(first.empty());
  auto outputs = [&](const std::string& how) {
    std::ofstream(keep / "Dravolin.ini") << "[Environment]\nOutputs Before Run=" << how << "\n";
  };
  outputs("move");
  fs::remove_all(w / "Res");
  std::ofstream(w / "Res") << "mine\n";
  EXPECT_EQ(run_batch(w, out, log), 1) << out;
  EXPECT_THAT(log, HasSubstr("Job finished with error: Base: sim for year 2021 (period number 1) [sim part of job "
                             "sim] cannot start:\r\nThe Res folder " + (w / "Res").string() +
                             " cannot be made, so the outputs of the last run in the working folder cannot be moved "
                             "into it (it is a file, not a folder)."))
      << log;
  EXPECT_EQ(slurp(w / "Res"), "mine\n");
  EXPECT_EQ(slurp(w / "bs1b-2021.sl4"), first);
  fs::remove(w / "Res");
  for (const std::string how : {"move", "delete", "neither"}) {
    SCOPED_TRACE(how);
    outputs(how);
    fs::remove_all(w / "BS1B-ssc.csv");
    fs::create_directories(w / "BS1B-ssc.csv");
    EXPECT_EQ(run_batch(w, out, log), 1) << out;
    EXPECT_THAT(log, HasSubstr(", for the reason beside each.\r\nBS1B-ssc.csv (a folder in place of the output)\r\n"))
        << log;
    EXPECT_THAT(log, Not(HasSubstr("stopped without finishing"))) << log;
    if (how == "move") {
      EXPECT_EQ(slurp(w / "Res" / "bs1b-2021.sl4"), first);
    }
  }
  fs::remove_all(w / "BS1B-ssc.csv");
  outputs("delete");
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  outputs("neither");
  const fs::path csv = w / "BS1B-ssc.csv";
  if (std::system(("chattr +i '" + csv.string() + "' 2>/dev/null").c_str()) == 0) {
    EXPECT_EQ(run_batch(w, out, log), 1) << out;
    (void)std::system(("chattr -i '" + csv.string() + "'").c_str());
    EXPECT_THAT(log, HasSubstr("cannot start:\r\nCould not delete file " + csv.string() +
                               " (Operation not permitted)\r\n"))
        << log;
    EXPECT_THAT(log, Not(HasSubstr("stopped without finishing"))) << log;
  }
  fs::remove(keep / "Dravolin.ini");
  fs::create_directories(keep / "Dravolin.ini");
  run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}, {}, false, true);
  EXPECT_THAT(out, HasSubstr("Cannot write the options file " + (keep / "Dravolin.ini").string() +
                             " (Is a directory)"))
      << out;
  fs::remove(keep / "Dravolin.ini");
}

// A working folder the user may no longer write, after a first run: the
// job stops before it starts,
// listing each output with the system's reason, and no name of the
// program's own (a hidden file beside an output, a routine) is shown. Root
// writes every folder: as root the job runs as the user nobody.
TEST_F(ExampleDynamic, AWorkingFolderThatMayNotBeWrittenListsTheOutputs) {
  if (!become_nobody()) GTEST_SKIP() << "no other user to run as";
  const fs::path w = dir / "job";
  lay_out(w);
  const std::vector<std::string> base = {"base", "2021-2021", "minicge-dyn.ds1"};
  hand_to_nobody();
  if (HasFatalFailure()) return;
  // The model's scratch files go to a folder that user may write.
  more_env = {"TMPDIR=" + (dir / "temp").string()};
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log, base), 0) << log << out;
  fs::permissions(w, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(run_batch(w, out, log, base), 1) << out;
  EXPECT_THAT(out, HasSubstr("The following files in the Working Directory: " + w.string() +
                             "\n cannot be deleted, for the reason beside each.\n"))
      << out;
  for (const char* name : {"bs1b-2021.sl4", "bas-bs1b-2021.har", "bs1b-2021.log"})
    EXPECT_THAT(out, HasSubstr(std::string("\n") + name + " (Permission denied)\n")) << out;
  EXPECT_THAT(out, Not(HasSubstr(".tmp"))) << out;
  EXPECT_THAT(out, Not(HasSubstr("[MakeCMF]"))) << out;
  // Before any run, with no output there yet: the folder is named.
  fs::permissions(w, fs::perms::owner_write, fs::perm_options::add);
  for (const auto& e : fs::directory_iterator(w))
    if (e.path().filename().string().rfind("bs1b-", 0) == 0 || e.path().filename().string().find("-bs1b-") != std::string::npos)
      fs::remove(e.path());
  fs::permissions(w, fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(run_batch(w, out, log, base), 1) << out;
  fs::permissions(w, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_THAT(out, HasSubstr("The Working Directory: " + w.string() +
                             "\n may not be written (Permission denied): the job cannot create its files there.\n"))
      << out;
  EXPECT_THAT(out, Not(HasSubstr(".tmp"))) << out;
  back_from_nobody();
}

// A file that is no regular file, a pipe nothing writes to or a link to
// /dev/zero, wherever the job reads one: a first-period data file of the
// .ds1 is refused before the run, naming the file, what it is (a folder
// too, never "does not exist") and its line; the keep
// folder's options file and last simulation, and the settings file, do not
// load and the job runs with the defaults. None is waited on or read to the
// end of memory (each run is bounded by run_batch's timeout).
TEST_F(ExampleDynamic, AFileThatIsNoRegularFileNeverHoldsTheJob) {
  struct Case {
    std::string name;
    fs::path file;  // under dir: made a pipe ('p'), a link to /dev/zero ('d') or a folder ('f')
    char kind;
    std::vector<std::string> args;
    int code;
    std::vector<std::string> want;  // "@" for the working folder
  };
  const std::vector<std::string> base = {"base", "2021-2021", "minicge-dyn.ds1"};
  const std::vector<Case> cases = {
      {"first-period data file a pipe", "job1/basedata.har", 'p', base, 1,
       {"The original data file with logical name BASEDATA\r\n   @/basedata.har\r\n(see the Data part of the "
        "Model/Data page) is a pipe, not a regular file.\r\nIt is named on line 70 of @/minicge-dyn.ds1.\r\n"
        "This makes it IMPOSSIBLE to carry out any simulations."}},
      {"first-period data file a device", "job2/params.har", 'd', base, 1,
       {"The original data file with logical name PARAMS\r\n   @/params.har\r\n(see the Data part of the "
        "Model/Data page) is a device, not a regular file.\r\nIt is named on line 71 of @/minicge-dyn.ds1."}},
      {"options file a pipe", "keep/KXKEEP/Dravolinkeep/Dravolin.ini", 'p', base, 0, {"Job ended successfully "}},
      {"last simulation a device", "keep/KXKEEP/Dravolinkeep/DrvlSim.txt", 'd', base, 0,
       {"Job ended successfully "}},
      {"settings file a pipe", "config/kestran/registry.conf", 'p', {"all", "all", "minicge-dyn.ds1"}, 0,
       {"Job ended successfully "}},
      {"first-period data file a folder", "job6/basedata.har", 'f', base, 1,
       {"The original data file with logical name BASEDATA\r\n   @/basedata.har\r\n(see the Data part of the "
        "Model/Data page) is a folder, not a regular file.\r\nIt is named on line 70 of @/minicge-dyn.ds1."}},
      // The spreadsheet jobs read the map only after every sim has run.
      {"results map a pipe", "job7/results.map", 'p', {"all", "all", "minicge-dyn.ds1"}, 1,
       {"Result Mapping file\r\n  @/results.map\r\n(see the Sim Overview page) is a pipe, not a regular file."}},
      {"results map a device", "job8/results.map", 'd', {"all", "all", "minicge-dyn.ds1"}, 1,
       {"Result Mapping file\r\n  @/results.map\r\n(see the Sim Overview page) is a device, not a regular "
        "file."}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path w = dir / ("job" + std::to_string(++n));
    lay_out(w);
    const fs::path f = dir / c.file;
    fs::create_directories(f.parent_path());
    fs::remove(f);
    if (c.kind == 'p') {
      ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
    } else if (c.kind == 'f') {
      fs::create_directory(f);
    } else {
      fs::create_symlink("/dev/zero", f);
    }
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log, c.args), c.code) << log;
    for (std::string line : c.want) {
      for (std::size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, w.string());
      EXPECT_THAT(log, HasSubstr(line)) << log;
    }
    EXPECT_EQ(fs::exists(w / "bs1b-2021.sl4"), c.code == 0);
    fs::remove(f);
  }
}

// A file far larger than any of its kind, a sparse file of 10 GB that
// costs no disk, wherever the job reads one: a job input (the .ds1, the
// .ds2, a closure file) is refused at once naming the file and its size;
// the keep folder's options file and last simulation, and the settings
// file, are not loaded, one line says which, and the job runs with the
// defaults; the model refuses such a Command file before reading a line.
// Each run is bounded in time, and none reads the file.
TEST_F(ExampleDynamic, AHugeFileIsNeverReadWhole) {
  struct Case {
    std::string name;
    fs::path file;  // under dir ("@" for the case's working folder)
    int code;
    std::string want;  // "@" for the working folder
  };
  const std::string large = " is 10737418240 bytes long, more than the ";
  const std::string keep = "keep/KXKEEP/Dravolinkeep/";
  const std::vector<Case> cases = {
      {"details file", "@/minicge-dyn.ds1", 1, "File @/minicge-dyn.ds1" + large + "67108864 bytes"},
      {"table file", "@/minicge-dyn.ds2", 1, "Unable to read file @/minicge-dyn.ds2: it" + large},
      {"closure file", "@/base.cls", 1, "File @/base.cls" + large},
      {"options file", keep + "Dravolin.ini", 0, "Dravolinkeep/Dravolin.ini" + large + "67108864 bytes a file of its kind may hold: it is not loaded."},
      {"last simulation", keep + "DrvlSim.txt", 0, "Dravolinkeep/DrvlSim.txt" + large},
      {"settings file", "config/kestran/registry.conf", 0,
       "registry.conf" + large + "1048576 bytes a file of its kind may hold: it is skipped and the defaults hold."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path w = dir / ("job" + std::to_string(++n));
    lay_out(w);
    auto at = [&](const std::string& text) { return at_folder(text, w); };
    const fs::path f = c.file.string()[0] == '@' ? fs::path(at(c.file.string())) : dir / c.file;
    fs::create_directories(f.parent_path());
    { std::ofstream(f, std::ios::app); }
    fs::resize_file(f, std::uintmax_t{10} << 30);
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log, {"all", "all", "minicge-dyn.ds1"}, {}, false, true), c.code) << log;
    EXPECT_THAT(out + log, HasSubstr(at(c.want))) << log;
    if (c.code == 0) {
      EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
    }
    EXPECT_EQ(fs::exists(w / "bs1b-2021.sl4"), c.code == 0);
    fs::remove(f);
  }
  // The model's Command file.
  const fs::path m = dir / "model";
  fs::create_directories(m);
  { std::ofstream(m / "t.cmf"); }
  fs::resize_file(m / "t.cmf", std::uintmax_t{10} << 30);
  const fs::path model = fs::path(KX_BINARY_DIR).lexically_normal() / "apps" / "minicge" / "minicge";
  EXPECT_EQ(kx_testing::run_program_within(model.string(), {"-cmf", "t.cmf"}, m, 60), 1);
  const std::string said = slurp(m / "terminal.out");
  EXPECT_THAT(said, HasSubstr("UNABLE TO OPEN FILE 't.cmf'")) << said;
  EXPECT_THAT(said, HasSubstr("This file" + large)) << said;
  EXPECT_THAT(said, HasSubstr("(E-Unable to open Command file)")) << said;
}

// Files at the bound of their kind, and one byte (or one line) over it:
// a file within its bound runs the job, one over it is refused before any
// part runs, naming the file and the bound, and nothing fails without a
// reason. The job's details and options files hold 64 MB, in at most
// 4194304 lines (a list of lines costs tens of bytes a line besides its
// text); a file whose text goes into a Command file (CMFSTART, closure,
// shocks) holds an eighth of that, so that the Command file stays within
// what the model takes. The files are made at test time, of comment lines
// of 1 KB or of empty lines.
TEST_F(ExampleDynamic, AFileAtTheBoundOfItsKindRunsAndOneOverItIsRefusedBeforeTheRun) {
  constexpr std::uintmax_t kJob = std::uintmax_t{64} << 20, kPart = kJob / 8, kLines = std::uintmax_t{1} << 22;
  struct Case {
    std::string name;
    std::string file;  // under dir; "@" for the case's working folder
    char comment;      // the comment character of the lines added; 0: empty lines
    std::uintmax_t size;  // bytes, or with comment 0 the number of lines in all
    int code;
    std::vector<std::string> want;  // "@" for the working folder
  };
  const std::string keep = "keep/KXKEEP/Dravolinkeep/";
  const std::string part = " bytes long, more than the 8388608 bytes a file of its kind may hold";
  const std::string lines = " lines, more than the 4194304 lines a file of its kind may hold";
  const std::vector<Case> cases = {
      {"details file at the bound", "@/minicge-dyn.ds1", ';', kJob, 0, {"Job ended successfully "}},
      {"details file a byte over", "@/minicge-dyn.ds1", ';', kJob + 1, 1,
       {"File @/minicge-dyn.ds1 is 67108865 bytes long, more than the 67108864 bytes"}},
      {"details file of empty lines at the bound", "@/minicge-dyn.ds1", 0, kJob, 1,
       {"Cannot read Sim Details file", "File @/minicge-dyn.ds1 is 67108864 bytes long in ", lines}},
      {"details file at the line bound", "@/minicge-dyn.ds1", 0, kLines, 0, {"Job ended successfully "}},
      {"details file a line over", "@/minicge-dyn.ds1", 0, kLines + 1, 1,
       {"File @/minicge-dyn.ds1 is ", " bytes long in 4194305" + lines}},
      {"options file of empty lines at the bound", keep + "Dravolin.ini", 0, kJob, 0,
       {"Dravolinkeep/Dravolin.ini is 67108864 bytes long in ", lines + ": it is not loaded.",
        "Job ended successfully "}},
      {"policy shocks at the bound", "@/policy.psh", '!', kPart, 0, {"Job ended successfully "}},
      {"policy shocks a byte over", "@/policy.psh", '!', kPart + 1, 1, {"File @/policy.psh is 8388609" + part + ":"}},
      {"base shocks at the job bound", "@/base.bsh", '!', kJob, 1, {"File @/base.bsh is 67108864" + part + ":"}},
      {"closure a byte over", "@/base.cls", '!', kPart + 1, 1, {"File @/base.cls is 8388609" + part + ":"}},
      {"CMFSTART file a byte over", "@/cmfstart.txt", '!', kPart + 1, 1,
       {"File @/cmfstart.txt is 8388609" + part + ":", "cannot be copied into the job's Command file."}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path w = dir / ("bound" + std::to_string(++n));
    lay_out(w);
    auto at = [&](const std::string& text) { return at_folder(text, w); };
    const fs::path f = c.file[0] == '@' ? fs::path(at(c.file)) : dir / c.file;
    fs::create_directories(f.parent_path());
    std::string text = fs::exists(f) ? slurp(f) : std::string();
    if (!text.empty() && text.back() != '\n') text += '\n';
    if (c.comment == 0 && c.size < kJob) {
      // c.size lines in all.
      const auto lines = static_cast<std::uintmax_t>(std::count(text.begin(), text.end(), '\n'));
      text.append(c.size - lines, '\n');
    } else if (c.comment == 0) {
      text.append(c.size - text.size(), '\n');
    } else {
      while (text.size() < c.size) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uintmax_t>(1024, c.size - text.size()));
        text += k == 1 ? std::string("\n") : c.comment + std::string(k - 2, 'x') + "\n";
      }
    }
    { std::ofstream(f, std::ios::binary | std::ios::trunc) << text; }
    text = std::string();
    ASSERT_EQ(c.comment == 0 && c.size < kJob ? 0 : fs::file_size(f), c.comment == 0 && c.size < kJob ? 0 : c.size);
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log, {"all", "all", "minicge-dyn.ds1"}, {}, false, true), c.code) << out << log;
    for (const std::string& want : c.want) EXPECT_THAT(out + log, HasSubstr(at(want))) << out << log;
    // Refused before the run: no part has started.
    if (c.code != 0) {
      EXPECT_THAT(log, Not(HasSubstr("problem starting new job"))) << log;
    }
    EXPECT_EQ(fs::exists(w / "bs1b-2021.sl4"), c.code == 0) << log;
    fs::remove_all(w);
    if (c.file[0] != '@') fs::remove(f);
  }
}

// A job stopped while its model runs (dravolin ended by SIGTERM, as a
// timeout or the system ends it): the model program, started by the batch
// file in a process group of its own, does not outlive it. The model is a
// stand-in that notes its process id and sleeps.
TEST_F(ExampleDynamic, AStoppedJobLeavesNoProgramRunning) {
  const fs::path w = dir / "job", pidfile = dir / "model.pid";
  lay_out(w);
  std::ofstream(w / "model" / "minicge") << "#!/bin/sh\necho $$ > " << pidfile.string() << "\nexec sleep 300\n";
  fs::permissions(w / "model" / "minicge", fs::perms::owner_all);
  const pid_t job = kx_testing::start_program("/usr/bin/env", dravolin_env({"base", "2021-2021", "minicge-dyn.ds1"}), w);
  ASSERT_GT(job, 0);
  // Alive: not ended and not a zombie waiting for its parent.
  auto alive = [](pid_t p) {
    const std::string stat = slurp("/proc/" + std::to_string(p) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
  };
  pid_t model = 0;
  for (int i = 0; i < 600 && model == 0; ++i) {
    const std::string text = slurp(pidfile);
    if (!text.empty() && text.back() == '\n') model = static_cast<pid_t>(std::stol(text));
    else ::usleep(50000);
  }
  ASSERT_GT(model, 0) << "the model never started";
  ASSERT_TRUE(alive(model));
  ::kill(job, SIGTERM);
  int status = 0;
  ::waitpid(job, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = !alive(model);
    if (!gone) ::usleep(50000);
  }
  EXPECT_TRUE(gone) << "the model program " << model << " outlived the stopped job";
  if (!gone) ::kill(model, SIGKILL);
}

// The first job of its keep folder, stopped by SIGINT while the Policy of
// 2022 runs (a stand-in that sleeps in place of the model for that part
// only; the real model runs every other part): a check of where to start in
// the same folder finds the stopped job's simulation and what it finished,
// deletes none of its run records and writes nothing outside the working
// and keep folders.
TEST_F(ExampleDynamic, ACheckAfterAStoppedJobFindsWhatTheJobFinished) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep", pidfile = dir / "model.pid";
  lay_out(w);
  fs::create_directories(w / "model" / "real");
  // The model's tables stay beside the stand-in too: the job reads them.
  for (const char* f : {"minicge.axs", "minicge.axt"}) fs::copy_file(w / "model" / f, w / "model" / "real" / f);
  fs::rename(w / "model" / "minicge", w / "model" / "real" / "minicge");
  std::ofstream(w / "model" / "minicge") << "#!/bin/sh\ncase \"$*\" in *pl1p-2022*) echo $$ > " << pidfile.string()
                                         << "; exec sleep 300;; esac\nexec \"$(dirname \"$0\")/real/minicge\" \"$@\"\n";
  fs::permissions(w / "model" / "minicge", fs::perms::owner_all);
  const fs::path programs = fs::path(KX_BINARY_DIR).lexically_normal() / "apps" / "dravolin";
  auto listing = [](const fs::path& d) {
    std::vector<std::string> l;
    for (const auto& e : fs::directory_iterator(d)) l.push_back(e.path().filename().string());
    std::sort(l.begin(), l.end());
    return l;
  };
  const std::vector<std::string> programsBefore = listing(programs);
  const pid_t job = kx_testing::start_program("/usr/bin/env", dravolin_env({"all", "all", "minicge-dyn.ds1"}), w);
  ASSERT_GT(job, 0);
  bool started = false, ended = false;
  int status = 0;
  for (int i = 0; i < 2400 && !started && !ended; ++i) {
    const std::string text = slurp(pidfile);
    started = !text.empty() && text.back() == '\n';
    ended = !started && ::waitpid(job, &status, WNOHANG) == job;
    if (!started && !ended) ::usleep(50000);
  }
  if (!started && !ended) ::kill(job, SIGKILL);
  ASSERT_TRUE(started) << "the Policy of 2022 never started: " << slurp(w / "terminal.out");
  ::kill(job, SIGINT);
  ::waitpid(job, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  ASSERT_TRUE(fs::exists(keep / "base.ini"));
  const std::string baseRecord = slurp(keep / "base.ini");
  std::string out, log;
  // Base 2021 and 2022 done (the Policy of 2022 runs after them, before the
  // Base of 2023): the Base goes on with 2023, the Rerun and the Policy
  // start at 2022.
  EXPECT_EQ(run_batch(w, out, log, {"-checkwheretostart", "3", "2", "2"}), 0) << log << out;
  EXPECT_TRUE(slurp(keep / "base.ini") == baseRecord) << "the Base record changed";
  EXPECT_TRUE(fs::exists(keep / "rbase.ini"));
  EXPECT_EQ(listing(programs), programsBefore);
  EXPECT_THAT(slurp(keep / "Dravolin.ini"), HasSubstr("Sim Directory=" + w.string() + "\r\n"));
}

// A write the job needs that fails ends the job in bounded time with exit
// code 1, naming the file and the system's reason: the record of the runs
// (a folder where the keep folder's base.ini should be: the records of the
// periods the job finishes would be lost and the parts that wait for them
// would wait for ever), the batch jobs log (a folder in its place: the
// run's block is lost), and any file past the size limit of the process
// (ulimit -f: the model's write past it fails, and its part fails naming
// the file and "File too large", not a signal; dravolin takes the limit as
// a write error instead of being ended by it). No part leaves a hidden
// file of its own in the working folder (a lock, a temporary, a writer's
// lock).
TEST_F(ExampleDynamic, AWriteThatFailsEndsTheJobNamingTheFile) {
  const fs::path keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  struct Case {
    std::string name;
    std::string folder;  // made a folder in the keep folder, when named
    std::vector<std::string> limit;
    std::string want;  // in what dravolin printed and in the log ("" for no log); "@" for the keep folder
    bool inLog;
    std::string why = "";  // in the log too
  };
  const std::vector<Case> cases = {
      {"run record", "base.ini", {},
       "Unable to save to @/base.ini file. Error:Cannot create file \"@/base.ini\". Is a directory", true},
      {"batch jobs log", "BatchJobs.log", {},
       "Cannot add this run to the batch jobs log: Cannot open @/BatchJobs.log: Is a directory", false},
      {"file size limit", "", {"/bin/sh", "-c", "ulimit -f 30; exec \"$0\" \"$@\""},
       "An error occurred doing Base: sim for year 2021", true, "': File too large"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path w = dir / ("job" + std::to_string(++n));
    lay_out(w);
    std::error_code ec;
    fs::remove_all(keep / "base.ini", ec);
    fs::remove_all(keep / "BatchJobs.log", ec);
    if (!c.folder.empty()) fs::create_directories(keep / c.folder);
    as_user = c.limit;
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log, {"all", "all", "minicge-dyn.ds1"}, {}, true), 1) << out << log;
    as_user.clear();
    std::string want = c.want;
    for (std::size_t at; (at = want.find('@')) != std::string::npos;) want.replace(at, 1, keep.string());
    EXPECT_THAT(out, HasSubstr(want)) << out;
    if (c.inLog) {
      EXPECT_THAT(log, HasSubstr("Job finished with error: ")) << log;
      EXPECT_THAT(log, HasSubstr(want)) << log;
      EXPECT_THAT(log, HasSubstr(c.why)) << log;
      EXPECT_THAT(log, Not(HasSubstr("signal"))) << log;
    }
    for (const std::string& name : names_in(w)) EXPECT_NE(name[0], '.') << "left behind: " << name;
    fs::remove_all(keep / c.folder, ec);
  }
}

// With "Add to Jobs Log File=1", a jobs log that cannot be written (a
// folder in its place, or made immutable where that can be done) loses the
// run's lines: the run ends with exit code 1 naming the log and the
// system's reason, in what it printed and in the batch jobs log, as a batch
// jobs log that cannot be written does; the option stays as set.
TEST_F(ExampleDynamic, AJobsLogThatCannotBeWrittenIsNamedAndFailsTheRun) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep", jobs = keep / "bigjobs.log";
  lay_out(w);
  fs::create_directories(keep);
  std::ofstream(keep / "Dravolin.ini") << "[Environment]\nAdd to Jobs Log File=1\n";
  const std::vector<std::string> base = {"base", "2021-2021", "minicge-dyn.ds1"};
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log, base), 0) << log;
  ASSERT_THAT(slurp(jobs), HasSubstr("WHOLE JOB FINISHED OK at "));
  struct Case {
    std::string name, reason;
  };
  for (const Case& c : std::vector<Case>{{"immutable", "Operation not permitted"}, {"a folder", "Is a directory"}}) {
    SCOPED_TRACE(c.name);
    if (c.name == "immutable" && std::system(("chattr +i '" + jobs.string() + "' 2>/dev/null").c_str()) != 0) continue;
    if (c.name == "a folder") {
      fs::remove(jobs);
      fs::create_directories(jobs);
    }
    const std::string lost = "Cannot add this job to the jobs log: Cannot open " + jobs.string() + ": " + c.reason;
    EXPECT_EQ(run_batch(w, out, log, base), 1) << out;
    EXPECT_THAT(out, HasSubstr("Job finished with error: " + lost + "\n")) << out;
    EXPECT_THAT(log, HasSubstr("Job finished with error: " + lost + "\r\n")) << log;
    EXPECT_THAT(slurp(keep / "Dravolin.ini"), HasSubstr("Add to Jobs Log File=1"));
    (void)std::system(("chattr -i '" + jobs.string() + "' 2>/dev/null").c_str());
  }
}

// The working folder full once the Policy's last sim has run (a small file
// system, filled by the model's wrapper): the job ends with exit code 1, and
// each write that failed is named with the system's reason; the end of the
// run names what failed, never that the run stopped without finishing.
TEST_F(ExampleDynamic, AFullWorkingFolderIsNamedWithTheSystemsReason) {
  const fs::path w = dir / "job";
  fs::create_directories(w);
  if (::mount("tmpfs", w.c_str(), "tmpfs", 0, "size=64m") != 0) GTEST_SKIP() << "no file system can be mounted here";
  mounts.push_back(w);
  lay_out(w);
  fs::create_directories(w / "model" / "real");
  for (const char* f : {"minicge.axs", "minicge.axt"}) fs::copy_file(w / "model" / f, w / "model" / "real" / f);
  fs::rename(w / "model" / "minicge", w / "model" / "real" / "minicge");
  std::ofstream(w / "model" / "minicge") << "#!/bin/sh\ncase \"$2\" in\n  */bs1b-br1r-pl1p-2023sim.sti)\n"
                                         << "    \"${0%/*}/real/minicge\" \"$@\"; rc=$?\n"
                                         << "    cat /dev/zero > \"" << (w / "fill").string() << "\" 2>/dev/null\n"
                                         << "    exit $rc ;;\nesac\nexec \"${0%/*}/real/minicge\" \"$@\"\n";
  fs::permissions(w / "model" / "minicge", fs::perms::owner_all);
  std::string out, log;
  EXPECT_EQ(run_batch(w, out, log), 1) << out;
  EXPECT_THAT(log, HasSubstr("Job finished with error: ")) << log;
  EXPECT_THAT(log, HasSubstr("(No space left on device)")) << log;
  EXPECT_THAT(log, Not(HasSubstr("probably not enough disk space"))) << log;
  EXPECT_THAT(log, Not(HasSubstr("stopped without finishing"))) << log;
}

// A folder of the job fills as a part of the Base's first period starts (a
// small file system of the test's own, filled by a wrapper of the part's
// program): the working folder under the conversion of its Solution file
// (morfexa), the temporary folder under the model or under morfexa; or
// morfexa runs under a limit on the size of files (its wrapper's "ulimit
// -f 3": 1536 or 3072 bytes take the information form, not the results
// form's 4096), which needs no file system of its own. The
// report of the failed part names the file that could not be written and
// the system's reason, from the program's log, its report or, when neither
// could be written, its terminal; a log the working folder cannot take
// whole is not copied there, and that is said; the working folder keeps no
// empty file, and the check of where to start names the part.
TEST_F(ExampleDynamic, AFolderFilledDuringAPartIsReportedWithTheFileAndTheSystemsReason) {
  const fs::path w = dir / "job", bin = fs::path(KX_BINARY_DIR).lexically_normal() / "apps";
  struct Case {
    std::string name;
    bool temp;             // the temporary folder fills, else the working folder
    bool model;            // under the model's run, else under morfexa's
    std::vector<std::string> want;  // in the batch jobs log, each with its line's end
    bool limit = false;    // a limit on the size of files in place of a full folder
  };
  const std::string full = ": No space left on device\r\n";
  const std::vector<Case> cases = {
      {"working folder, morfexa", false, false,
       {"     Cannot keep the Error Log file as " + (w / "BS1B-2021-st7.log").string() + full,
        "     The program morfexa says: %% Error: Cannot write the output " + (w / "bs1b-2021.sli").string() + full}},
      {"temporary folder, the model", true, true,
       {"     The model says: ", "Write failed on '" + (dir / "temp").string(), "': No space left on device"}},
      {"temporary folder, morfexa", true, false,
       {"     The program wrote no Error Log file.\r\n", "     The program morfexa says: Cannot write the log file ",
        "/BS1B-2021-st7.log" + full}},
      {"a limit on the size of files, morfexa", false, false,
       {"     Error Log file is: " + (w / "BS1B-2021-st7.log").string() + "\r\n",
        "     The program morfexa says: %% Error: Cannot write the output " + (w / "bs1b-2021.sol").string() +
            ": File too large\r\n"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unmount();
    fs::remove_all(w);
    fs::remove_all(dir / "keep");
    fs::remove_all(dir / "prog");
    fs::create_directories(w);
    lay_out(w);
    const fs::path filled = c.temp ? dir / "temp" : w;
    if (!c.limit) {
      if (::mount("tmpfs", filled.c_str(), "tmpfs", 0, c.temp ? "size=8m,mode=700" : "size=64m") != 0) {
        std::cout << c.name << ": no file system can be mounted here\n";
        continue;
      }
      mounts.push_back(filled);
      if (!c.temp) lay_out(w);
    }
    // The programs beside a copy of dravolin, the wrapped one's real program
    // in real/ beside it.
    fs::create_directories(dir / "prog" / "real");
    fs::copy_file(bin / "dravolin" / "dravolin", dir / "prog" / "dravolin");
    for (const postprograms::PostProgram& p : postprograms::kPostPrograms)
      if (p.kind == postprograms::PostKind::Dynamic)
        fs::copy_file(bin / "dravolin" / p.name,
                      dir / "prog" / (std::string(p.name) == "morfexa" ? "real/" : "") / p.name);
    program = dir / "prog" / "dravolin";
    const fs::path wrapped = c.model ? w / "model" / "minicge" : dir / "prog" / "morfexa";
    if (c.model) {
      fs::create_directories(w / "model" / "real");
      for (const char* f : {"minicge.axs", "minicge.axt"}) fs::copy_file(w / "model" / f, w / "model" / "real" / f);
      fs::rename(w / "model" / "minicge", w / "model" / "real" / "minicge");
    }
    std::ofstream(wrapped) << "#!/bin/sh\ncase \"$2\" in\n  */" << (c.model ? "bs1b-2021sim.sti" : "BS1B-2021-st7.st7")
                           << ")\n    "
                           << (c.limit ? std::string("ulimit -f 3")
                                       : "cat /dev/zero > \"" + (filled / "fill").string() + "\" 2>/dev/null")
                           << " ;;\nesac\n"
                           << "exec \"${0%/*}/real/" << wrapped.filename().string() << "\" \"$@\"\n";
    fs::permissions(wrapped, fs::perms::owner_all);
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log), 1) << out;
    EXPECT_THAT(log, HasSubstr("An error occurred doing Base: " +
                               std::string(c.model ? "sim for year 2021 (period number 1) [sim part of job sim]"
                                                   : "Sol job for year 2021 (period number 1) [sol part of job sim]")))
        << log;
    for (const std::string& want : c.want) EXPECT_THAT(log, HasSubstr(want)) << log;
    for (const std::string& n : names_in(w)) {
      EXPECT_TRUE(!fs::is_regular_file(w / n) || fs::file_size(w / n) > 0) << n << " is empty";
      EXPECT_EQ(n.find(".dvtmp-"), std::string::npos) << n << " is left half-made";
    }
    EXPECT_EQ(run_batch(w, out, log, {"-checkwheretostart", "5", "5", "5"}), 1) << log;
    EXPECT_THAT(log, HasSubstr("Base starts at the simulation for year 2021 (period number 1)")) << log;
  }
  program.clear();
}

// The Base sim of 2022 fails: its model program is ended by SIGKILL (as
// the system ends one that takes the memory it needs) after half a line of
// its log, or it exits with 1; with one solve at a time and with three at
// once, the job going on with what does not need the failed sim or
// stopping at once. The report names the failed part and its log, and a signal with
// what it may mean, in the output and in the batch jobs log; the jobs log
// ends with errors, never "OK". The model is a wrapper that runs the real
// one for every other sim.
TEST_F(ExampleDynamic, AFailedSimIsNamedWhenKilledAndWhenSolvedConcurrently) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  const std::string model = (w / "model" / "minicge").string();
  const std::string killed = "     The model program " + model +
                             " was ended by signal 9 (SIGKILL). The system may have run out of memory.";
  // With "stop", the job ends at the failure: the batch jobs log names the
  // log and why, and the jobs log ends with the part's ERROR line.
  struct Case {
    std::string name;
    bool concurrent, stop;
    std::string end, want;
    bool logged = true;  // whether the model leaves a log
  };
  const std::string unlogged = "rm -f \"${2%.sti}.log\"; exit 1";
  for (const Case& c : std::vector<Case>{{"killed, one solve at a time", false, false, "kill -KILL $$", killed},
                                         {"killed, three solves at once", true, false, "kill -KILL $$", killed},
                                         {"exit 1, three solves at once", true, false, "exit 1", ""},
                                         {"exit 1 and no log, one at a time", false, false, unlogged, "", false},
                                         {"exit 1 and no log, one at a time, stop", false, true, unlogged, "", false},
                                         {"killed, three solves at once, stop", true, true, "kill -KILL $$", killed}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(w);
    fs::remove_all(dir / "keep");
    lay_out(w);
    wrap_model(w, "case \"$2\" in\n  */bs1b-2022sim.sti)\n    printf 'half a li' > \"${2%.sti}.log\"\n    " + c.end +
                      " ;;\nesac\nexec \"${0%/*}/real/minicge\" \"$@\"\n");
    fs::create_directories(keep);
    std::ofstream(keep / "Dravolin.ini") << "[Environment]\nAdd to Jobs Log File=1\nAllow 3 Concurrent Solves="
                                         << c.concurrent << "\nIf sim job crashes=" << (c.stop ? "stop" : "continue")
                                         << "\n";
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log), 1) << log;
    EXPECT_THAT(out, Not(HasSubstr("problem starting new job"))) << out;
    const std::string part = "Base: sim for year 2022 (period number 2) [sim part of job sim]";
    const std::string failed = c.stop ? "Error running job - see log file" : "An error occurred doing " + part;
    // Stopped with neither a report nor a log, the job runs the model on
    // its own to capture what it prints, and names the copy it keeps.
    const bool captured = c.stop && !c.logged;
    if (!captured) {
      EXPECT_THAT(log, HasSubstr("\r\n" + failed + "\r\n")) << log;
      EXPECT_THAT(out, HasSubstr(failed + "\n")) << out;
    } else {
      EXPECT_THAT(out, HasSubstr("File to look at (batch mode opens no editor): " + (w / "testrunexe.out").string() +
                                 "\n"))
          << out;
      // The batch jobs log names the part, not only that the run stopped.
      EXPECT_THAT(log, HasSubstr("Error running job - no log file\r\n     An error occurred doing " + part + "\r\n"))
          << log;
      EXPECT_THAT(log, Not(HasSubstr("stopped without finishing its job"))) << log;
    }
    const std::string partLog = (w / "bs1b-2022sim.log").string();
    if (c.logged) {
      EXPECT_THAT(log, HasSubstr((c.stop ? "" : "     Error Log file is: ") + partLog + "\r\n")) << log;
    } else if (!captured) {
      EXPECT_THAT(log, HasSubstr(c.stop ? "Error running job - no log file" : "     The program wrote no Error Log file."))
          << log;
    }
    // Every log the report names is there after the job, when its
    // temporary folders are gone.
    for (const std::string& key : {std::string("Error Log file is: "), std::string("see log file\r\n"),
                                   std::string("File to look at (batch mode opens no editor): ")})
      for (const std::string* text : {&log, &out})
        for (std::size_t at = text->find(key); at != std::string::npos; at = text->find(key, at + 1)) {
          const std::size_t from = at + key.size();
          const std::string named = text->substr(from, text->find_first_of("\r\n", from) - from);
          EXPECT_TRUE(fs::is_regular_file(named)) << key << named << "\n" << *text;
        }
    if (c.want.empty()) {
      EXPECT_THAT(log, Not(HasSubstr("was ended by signal"))) << log;
    } else {
      EXPECT_THAT(log, HasSubstr("\r\n" + c.want + "\r\n")) << log;
      EXPECT_THAT(out, HasSubstr("\n" + c.want + "\n")) << out;
    }
    // The jobs log: the part's ERROR line, then the end of the job with errors.
    std::vector<std::string> jobs;
    {
      std::ifstream in(keep / "bigjobs.log");
      for (std::string line; std::getline(in, line);)
        if (!line.empty() && line != "\r") jobs.push_back(line);
    }
    const std::string all = slurp(keep / "bigjobs.log");
    ASSERT_GE(jobs.size(), 2u) << all;
    if (c.stop)
      EXPECT_THAT(jobs.back(), ::testing::StartsWith("ERROR " + part + " ")) << all;
    else
      EXPECT_THAT(jobs[jobs.size() - 2], ::testing::StartsWith("WHOLE JOB FINISHED WITH ERRORS at ")) << all;
    EXPECT_THAT(all, HasSubstr("ERROR " + part + " ")) << all;
    EXPECT_THAT(all, Not(HasSubstr("FINISHED OK"))) << all;
  }
}

// The values of every header of the Header Array file F but those of its
// making ("XX..", which hold its time and Command file), by header: its
// reals to the bit, or its strings; empty when it cannot be read.
std::map<std::string, std::vector<std::string>> har_values(const fs::path& F) {
  std::map<std::string, std::vector<std::string>> held;
  std::vector<std::string> heads;
  std::string emes;
  if (!kxhar::ListHeads(F.string(), heads, emes)) return held;
  for (const std::string& head : heads) {
    kxhar::PKXHeader h;
    if (head.rfind("XX", 0) == 0 || !kxhar::ReadHeaderFromHarFile(F.string(), head, h, emes) || !h) continue;
    std::vector<std::string>& v = held[head];
    h->RealMat.ForEachRow(h->RealMat.DimLen, [&](const kxhar::TKXDim1<double>& row, const kxhar::TDims&) {
      for (std::int64_t i = 1; i <= h->RealMat.DimLen[7]; ++i) {
        char bits[32];
        std::snprintf(bits, sizeof bits, "%a", row[i]);
        v.push_back(bits);
      }
      return true;
    });
    std::string text, desc;
    if (kxhar::GetStringsFromHeader(*h, text, desc, "|", emes)) v.push_back(text);
  }
  return held;
}

// A part whose report says ok is done only when its program says so in
// every way: the Base sim of 2021 is run by a wrapper that runs the real
// model and then exits 1, or is killed by SIGKILL, with its Solution file
// already in place; or the wrapper makes a folder under the name of its
// Display file before it runs the model, which then cannot make that file;
// or the Policy's sim of 2022 exits 1 so; or its report is given a second
// Status line. Each time the
// job ends as a failed job, naming the part and what failed it, with either
// choice after a failed sim; the check of where to start then finds the
// failed sim's period not done, and the job run again from it leaves every
// Solution file, updated data file and CSV file with the values of an
// uninterrupted job's.
TEST_F(ExampleDynamic, APartIsDoneOnlyWhenItsProgramEndedWellAndMadeEveryOutput) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  // The uninterrupted job, its files kept to compare with.
  const fs::path whole = dir / "whole";
  lay_out(whole);
  {
    std::string out, log;
    ASSERT_EQ(run_batch(whole, out, log), 0) << out;
  }
  fs::remove_all(dir / "keep");
  const std::string model = (w / "model" / "minicge").string();
  const std::string base = "Base: sim for year 2021 (period number 1) [sim part of job sim]";
  const std::string exited = "The model program " + model + " ended with exit code 1 after its report said ok.";
  struct Case {
    std::string name;
    std::string end;  // what the wrapper does after the real model, "" for a folder made under the Display file's name before it
    bool stop;
    std::string want;
    // The sim wrapped (its stored input's name), as the report names it,
    // and where the check then finds each sim type to start.
    std::string sti = "bs1b-2021sim.sti", part = "", starts = "1 2 2";
  };
  for (Case c : std::vector<Case>{
           {"exit 1 after the model", "exit 1", false, exited},
           {"exit 1 after the model, stop", "exit 1", true, exited},
           {"killed after the model", "kill -KILL $$", false,
            "The model program " + model + " was ended by signal 9 (SIGKILL). The system may have run out of memory."},
           {"a folder under the Display file's name", "", false, "Is a directory"},
           {"exit 1 after the Policy's model of 2022", "exit 1", false, exited, "bs1b-br1r-pl1p-2022sim.sti",
            "Policy: sim for year 2022 (period number 2) [sim part of job sim]", "5 5 2"},
           // A report that says ok and then error, or the other way round,
           // from a model that exits 0.
           {"Status = error after Status = ok", "sed -i '/^ *Status *=/a Status = error' \"${2%.sti}.rpt\"; exit 0",
            false, "bs1b-2021sim.rpt has 2 Status lines: ok, error. It does not say how the part ended."},
           {"Status = error before Status = ok", "sed -i '/^ *Status *=/i Status = error' \"${2%.sti}.rpt\"; exit 0",
            false, "bs1b-2021sim.rpt has 2 Status lines: error, ok. It does not say how the part ended."}}) {
    if (c.part.empty()) c.part = base;
    const std::string& part = c.part;
    SCOPED_TRACE(c.name);
    fs::remove_all(w);
    fs::remove_all(dir / "keep");
    lay_out(w);
    // The wrapped sim fails once: the check and the run after it take the
    // same program, whose record is the job's.
    wrap_model(w, "case \"$2\" in\n  */" + c.sti + ")\n    if [ ! -e \"${0%/*}/failed-once\" ]; then\n" +
                      "      : > \"${0%/*}/failed-once\"\n      " +
                      (c.end.empty() ? "mkdir '" + (w / "bs1b-2021.dis").string() + "'\n      " : "") +
                      "\"${0%/*}/real/minicge\" \"$@\"\n      " +
                      (c.end.empty() ? std::string("exit $?") : c.end) +
                      "\n    fi ;;\nesac\nexec \"${0%/*}/real/minicge\" \"$@\"\n");
    fs::create_directories(keep);
    std::ofstream(keep / "Dravolin.ini") << "[Environment]\nAdd to Jobs Log File=1\nIf sim job crashes="
                                         << (c.stop ? "stop" : "continue") << "\n";
    std::string out, log;
    int code = 0;
    code = run_batch(w, out, log);
    if (c.end.empty()) {
      ASSERT_TRUE(fs::is_directory(w / "bs1b-2021.dis"));
      fs::remove(w / "bs1b-2021.dis");
    }
    EXPECT_EQ(code, 1) << out;
    EXPECT_THAT(log, HasSubstr("Job finished with error")) << log;
    EXPECT_THAT(log, Not(HasSubstr("Job ended successfully"))) << log;
    EXPECT_THAT(out, Not(HasSubstr("Whole job is finished\n"))) << out;
    EXPECT_THAT(log, HasSubstr(c.stop ? "ERROR " + part : "An error occurred doing " + part)) << log;
    EXPECT_THAT(log, HasSubstr(c.want)) << log;
    EXPECT_THAT(slurp(keep / "bigjobs.log"), Not(HasSubstr("FINISHED OK")));

    // The next start finds the part not done and runs again from it.
    const std::vector<std::string> check = {"-checkwheretostart", c.starts.substr(0, 1), c.starts.substr(2, 1),
                                            c.starts.substr(4, 1)};
    EXPECT_EQ(run_batch(w, out, log, check), 0) << out;
    ASSERT_EQ(run_batch(w, out, log), 0) << out;
    EXPECT_EQ(run_batch(w, out, log, {"-checkwheretostart", "5", "5", "5"}), 0) << out;
    for (const auto& e : fs::directory_iterator(whole)) {
      const std::string n = e.path().filename().string(), ext = e.path().extension().string();
      if (ext == ".csv") {
        EXPECT_EQ(slurp(w / n), slurp(e.path())) << n;
      } else if (ext == ".sl4") {
        const post::solution a = post::read_solution((w / n).string()), b = post::read_solution(e.path().string());
        ASSERT_EQ(a.vars.size(), b.vars.size()) << n;
        for (std::size_t v = 0; v < b.vars.size(); ++v)
          for (std::int32_t k = 1; k <= b.vars[v].ncomp; ++k)
            EXPECT_EQ(a.result(static_cast<std::int32_t>(v), k), b.result(static_cast<std::int32_t>(v), k)) << n;
      } else if (n.rfind("bas-", 0) == 0) {
        const auto values = har_values(e.path());
        EXPECT_TRUE(values.count("VFAC") && !values.at("VFAC").empty()) << n;  // the factor payments
        EXPECT_EQ(har_values(w / n), values) << n;
      }
    }
  }
}

// Three solves at once, the shocks that let the Rerun and the Policy
// follow the Base listed and taken from the Base's results file: the
// Command files and top parts the job leaves in the working folder name the
// working folder's files, never a slot's folder in the temporary folder,
// and each runs again by hand with the model program to the job's own
// results.
TEST_F(ExampleDynamic, CommandFilesOfConcurrentSolvesRunAgainByHand) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  for (const bool solFileShocks : {false, true}) {
    SCOPED_TRACE(solFileShocks ? "Sol File Shocks" : "listed shocks");
    fs::remove_all(w);
    fs::remove_all(dir / "keep");
    lay_out(w);
    if (solFileShocks) {
      std::string ds1 = slurp(w / "minicge-dyn.ds1");
      const std::size_t at = ds1.find("Sol File Shocks=0");
      ASSERT_NE(at, std::string::npos);
      ds1.replace(at, 17, "Sol File Shocks=1");
      std::ofstream(w / "minicge-dyn.ds1") << ds1;
    }
    fs::create_directories(keep);
    std::ofstream(keep / "Dravolin.ini") << "[Environment]\nAllow 3 Concurrent Solves=1\n";
    std::string out, log;
    ASSERT_EQ(run_batch(w, out, log), 0) << log;
    std::vector<fs::path> cmfs;
    for (const auto& e : fs::directory_iterator(w)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cmf" && ext != ".TOP") continue;
      const std::string text = slurp(e.path());
      EXPECT_THAT(text, Not(HasSubstr((dir / "temp").string()))) << e.path();
      EXPECT_THAT(text, Not(HasSubstr("simdir"))) << e.path();
      if (ext == ".cmf") cmfs.push_back(e.path());
    }
    if (solFileShocks) {
      EXPECT_THAT(slurp(w / "bs1b-br1r-pl1p-2023.cmf"),
                  HasSubstr("select from file\r\n\"" + (w / "bs1b-br1r-2023.rsl").string() + "\""));
    }
    // The Base of every period, the Rerun and the Policy from 2022.
    ASSERT_EQ(cmfs.size(), 7u);
    // By name: a period's inputs are made before it, the Base before the
    // Rerun before the Policy.
    std::sort(cmfs.begin(), cmfs.end());
    for (const fs::path& cmf : cmfs) {
      SCOPED_TRACE(cmf.filename().string());
      const fs::path sl4 = fs::path(cmf).replace_extension(".sl4");
      const post::solution job = post::read_solution(sl4.string());
      fs::remove(sl4);
      ASSERT_EQ(kx_testing::run_program((w / "model" / "minicge").string(), {"-cmf", cmf.filename().string()}, w), 0)
          << slurp(w / "terminal.out");
      const post::solution again = post::read_solution(sl4.string());
      ASSERT_EQ(again.vars.size(), job.vars.size());
      for (std::size_t v = 0; v < job.vars.size(); ++v)
        for (std::int32_t k = 1; k <= job.vars[v].ncomp; ++k)
          EXPECT_EQ(again.result(static_cast<std::int32_t>(v), k), job.result(static_cast<std::int32_t>(v), k))
              << job.component_name(static_cast<std::int32_t>(v), k);
    }
  }
}

// Under umask 022 every file the whole job writes in the working folder
// (Solution files, CSV files, the forms, the BOT files, the per-period
// mapping copies) is 0644, as a plain create makes it; the single-instance
// lock stays private.
TEST_F(ExampleDynamic, UnderUmask022EveryOutputOfTheJobIsReadableByTheTeam) {
  const fs::path w = dir / "job";
  lay_out(w);
  const mode_t old = ::umask(022);
  std::string out, log;
  const int code = run_batch(w, out, log);
  ::umask(old);
  ASSERT_EQ(code, 0) << log;
  int outputs = 0;
  for (const auto& e : fs::recursive_directory_iterator(w)) {
    if (!e.is_regular_file() || e.path().parent_path() == w / "model") continue;
    struct stat sb {};
    ASSERT_EQ(::stat(e.path().c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0644u) << e.path();
    ++outputs;
  }
  EXPECT_GT(outputs, 100);
  struct stat lock {};
  ASSERT_EQ(::stat((dir / "run" / "dravolin.lock").c_str(), &lock), 0);
  EXPECT_EQ(lock.st_mode & 0777, 0600u);
}

// A job that fails on a statement of the user's own: the batch jobs log
// and standard output give, after the log's name, the model's reason and
// the user's file and line the statement was copied in from (the model
// counts the statements of the Command file it was given): an unknown
// variable and an element not in its set in a period's Base shocks file;
// a period's Policy closure one exogenous short, which names no statement,
// names its closure file; a swap before "rest endogenous", statement 12 of
// the Command file of the Rerun's closure, is line 3 of that file. The
// user's own comments in the common Base shocks file, which the log echoes,
// never pass for the model's report or the program's Begin and End
// comments (a number too large for any statement, a report of statement 1,
// an End that would end the file's lines early, a Begin of 300000
// characters after it); a CMFSTART line of 30000 characters, too long for
// the model, is named as that line (a statement that begins with "#", no
// word of the model's, is refused before the run); a note of the model's
// over two lines just before its reason is no part of it; the report of a
// statement's error that the model writes below its echo of the statement
// comes after its reason (the swap before "rest endogenous").
// The model's reason written above its report of a statement's error (a
// set it does not have) comes with the report; a data file the model
// cannot read names the statement that reads it, not an earlier one with
// the keyword the model quotes from that file; a post-processing
// program's reason is given as that program's, not the model's.
TEST_F(ExampleDynamic, AFailedStatementIsNamedByTheUsersFileAndLine) {
  const fs::path w = dir / "job";
  struct Case {
    std::string name, file, text;
    std::vector<cell_value> cells;
    std::vector<std::string> want;
  };
  const std::string base2 = (w / "base2.bsh").string(), wagefix = (w / "wagefix.cls").string();
  const std::string base = (w / "base.bsh").string(), start = (w / "cmfstart.txt").string();
  const std::string policy = (w / "policy.cls").string(), pol2 = (w / "pol2.psh").string();
  const std::vector<cell_value> wage = {{0, 3, ""}, {2, 3, "wagefix"}, {3, 3, "wagefix"}};
  const std::vector<std::string> qq = {
      "     The model says: Unknown variable 'qq'.",
      "     The statement is line 4 of " + base + " (the Common Shocks file): shock qq(\"ser\") = 3 ;"};
  const std::string twoShocks = "shock x(\"cap\") = 10 ;\nshock y = 5 ;\n";
  const std::vector<Case> cases = {
      {"a comment with a number too large", "base.bsh",
       twoShocks + "! error in Command file statement number 18446744073709551616\nshock qq(\"ser\") = 3 ;\n", {}, qq},
      {"a comment that reads like the model's report", "base.bsh",
       twoShocks + "! Semantic error in Command file statement number 1\nshock qq(\"ser\") = 3 ;\n", {}, qq},
      {"a comment that reads like the End comment", "base.bsh",
       "shock x(\"cap\") = 10 ;\n! End Common Shocks file \"base.bsh\"\nshock y = 5 ;\nshock qq(\"ser\") = 3 ;\n", {}, qq},
      {"a Begin comment of 300000 characters after an End", "base.bsh",
       "shock x(\"cap\") = 10 ;\n! End Common Shocks file \"base.bsh\"\n! Begin Common Shocks file \"" +
           std::string(300000, 'a') + "\"\nshock qq(\"ser\") = 3 ;\n",
       {}, qq},
      {"a verbal description of 30000 characters", "cmfstart.txt",
       "verbal description = " + std::string(30000, 'v') + "\nthreshold parameter = 0.1 ;\n", {},
       {"     The model says: %% This line of the new Command file is too long.",
        "     The line is line 1 of " + start + " (the CMFSTART file): verbal description = " + std::string(139, 'v') +
            " ..."}},
      {"unknown variable", "base2.bsh", "! more labour\nshock x(\"lab\") = 1 ;\nshock qq(\"ser\") = 3 ;\n",
       {{2, 2, "base2"}},
       {"     The model says: Unknown variable 'qq'.",
        "     The statement is line 3 of " + base2 + " (the Period-Specific Shocks file): shock qq(\"ser\") = 3 ;"}},
      {"element not in its set", "base2.bsh", "shock x(\"lab\") = 1 ;\nshock x(\"srv\")\n  = 3 ;\n", {{2, 2, "base2"}},
       {"     The model says: Argument number 1 of variable 'x' is '\"srv\"'.",
        "       This is not an element of the required set 'FAC'.",
        "     The statement is line 2 of " + base2 + " (the Period-Specific Shocks file): shock x(\"srv\") = 3 ;"}},
      {"closure short", "wagefix.cls", "exogenous x a(\"agr\") a(\"man\") p(\"agr\") ;\nrest endogenous ;\n", wage,
       {"       (You require 1 more exogenous.)",
        "     The closure is made of " + wagefix + " (the Period-specific Closure file)."}},
      {"a note of the model's over two lines before its reason", "pol2.psh",
       "ashock a(\"ser\") = 0.5 ;\nashock xx(\"agr\") = 1 ;\n", {{2, 4, "pol2"}},
       {"     The model says: Unknown variable 'xx'.",
        "     The statement is line 2 of " + pol2 + " (the Period-specific Policy Shocks file): ashock xx(\"agr\") = 1 ;"}},
      {"a set the model lacks, named on the lines before the report", "policy.cls",
       "exogenous x a p(\"agr\") ;\nswap a(HEAVY) = p(HEAVY) ;\nrest endogenous ;\n", {},
       {"     The model says: Unknown set name 'HEAVY'.",
        "       %% Semantic error in Command file statement number 12 near",
        "     The statement is line 2 of " + policy + " (the Common Closure file): swap a(HEAVY) = p(HEAVY) ;"}},
      {"a data file that is a shocks file, after another ashock", "base.bsh",
       "shock x(\"cap\") = 10 ;\nashock a(\"man\") = 1 ;\nshock y = 5 ;\nashock a(\"ser\") = file \"base.bsh\" ;\n", {},
       {"     The model says: When reading \"amount of data\" information from a text file,",
        "     The statement is line 4 of " + base +
            " (the Common Shocks file): ashock a(\"ser\") = file \"base.bsh\" ;"}},
      {"a post-processing program's reason", "results.map", "p\nq\nw\nx two\ny\n", {},
       {"     The program morfexa says: %% Error: Line 4 of the map file " + (w / "results.map").string() +
        ": \"two\" is not a component number"}},
      // A subtotal none of whose components is exogenous, which the model
      // refuses with no statement number: named by the turn of the
      // subtotal the model's log numbers.
      {"a subtotal of endogenous components", "policy.psh",
       "ashock x(\"lab\") = 2 ;\nsubtotal x(\"lab\") = labour ;\nsubtotal q = outputs ;\n", {},
       {"     The model says: Total number (of components) chosen to", "       (E-Nothing summed over)",
        "     The statement is line 3 of " + (w / "policy.psh").string() +
            " (the Period-specific Policy Shocks file): subtotal q = outputs ;",
        "     It defines subtotal number 2 (Subtotal description is 'outputs')."}},
      {"a subtotal of endogenous components in the common Policy shocks", "polc.psh",
       "subtotal q = outputs ;\n", {{0, 4, "polc"}},
       {"     The statement is line 1 of " + (w / "polc.psh").string() +
            " (the Common Policy Shocks file): subtotal q = outputs ;",
        "     It defines subtotal number 1 (Subtotal description is 'outputs')."}},
      {"swap before rest endogenous", "wagefix.cls",
       "exogenous x a p(\"agr\") ;\nswap p(\"agr\") = w(\"lab\") ;\nrest endogenous ;\n", wage,
       {"     The model says: w(\"lab\") [this is component number 1] on the RHS of the swap",
        "       %% Semantic error in Command file statement number 12 near",
        "     The statement is line 2 of " + wagefix + " (the Period-specific Closure file): swap p(\"agr\") = w(\"lab\") ;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out(w);
    std::ofstream(w / c.file) << c.text;
    set_cells(w, c.cells);
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log), 1) << log;
    EXPECT_THAT(log, HasSubstr("\r\nJob finished with error: Job finished but there were error(s).\r\n")) << log;
    const std::size_t at = log.find("     Error Log file is: ");
    EXPECT_NE(at, std::string::npos) << log;
    if (at == std::string::npos) continue;  // the other cases still run
    for (const std::string& line : c.want) {
      EXPECT_THAT(log.substr(at), HasSubstr("\r\n" + line + "\r\n")) << log;
      EXPECT_THAT(out, HasSubstr("\n" + line + "\n")) << out;
    }
  }
}

// A second Policy whose sim details name a Base that has never run (its
// second file's line 2): the run is refused before any part, naming the
// file of that Base it would read and saying the Base has not been run,
// with the line that names it. After the Base has run for a period, a
// file it has not made yet is named alone.
TEST_F(ExampleDynamic, ASecondPolicyOnABaseNeverRunNamesTheLineOfThatBase) {
  const fs::path w = dir / "job";
  lay_out(w);
  fs::copy_file(w / "minicge-dyn.ds1", w / "second.ds1");
  {
    std::ifstream in(w / "minicge-dyn.ds2");
    std::ofstream out(w / "second.ds2");
    int n = 0;
    for (std::string l; std::getline(in, l);) out << (++n == 2 ? "BX6" : n == 4 ? "PL2" : l) << "\n";
  }
  const std::string never = "     The Base BX6 has not been run. It is named on line 2 of " +
                            (w / "second.ds2").string() + ".\r\n";
  std::string out, log;
  EXPECT_EQ(run_batch(w, out, log, {"policy", "all", "second.ds1"}), 1) << log;
  EXPECT_THAT(log, HasSubstr("       " + (w / "bas-bx6b-2021.har").string() + "\r\n")) << log;
  EXPECT_THAT(log, HasSubstr("     does not exist.\r\n" + never)) << log;
  EXPECT_FALSE(fs::exists(w / "bs1b-br1r-pl2p-2022.sl4"));
  EXPECT_FALSE(fs::exists(w / "bx6b-br1r-pl2p-2022.sl4"));
  // The Base of 2021 alone: the Policy still lacks the Base's later files,
  // but the Base has run.
  ASSERT_EQ(run_batch(w, out, log, {"base", "2021-2021", "second.ds1"}), 0) << log;
  EXPECT_EQ(run_batch(w, out, log, {"policy", "all", "second.ds1"}), 1) << log;
  EXPECT_THAT(log, HasSubstr("does not exist.")) << log;
  EXPECT_THAT(log, Not(HasSubstr("has not been run"))) << log;
}

// A Header Array file of one header of shocks of x, by factor and period:
// the sets FAC (lab, cap) and the periods' elements (`prefix` and the
// years 2021 to 2023), 2 for lab and 0 for cap in every period.
void write_shocks_by_period(const fs::path& file, const std::string& header, const std::string& prefix) {
  std::unique_ptr<kxhar::THarData> hd;
  std::string emes, lost;
  ASSERT_TRUE(kxhar::NewHarFile(hd, "test", "", false, emes)) << emes;
  kxhar::TDims d;
  kxdyndim::ResetDimIx(d, 1);
  d[7] = 2;
  d[6] = 3;
  kxhar::PKXHeader h;
  ASSERT_TRUE(kxhar::CreateUnLabelledRE(h, header, "Shocks of x by period", 2, d, true, emes)) << emes;
  kxhar::TKXDim1<std::string> fac, years;
  // Elements from 1.
  fac.SetLength(3);
  fac[1] = "lab";
  fac[2] = "cap";
  years.SetLength(4);
  for (int t = 1; t <= 3; ++t) years[t] = prefix + std::to_string(2020 + t);
  h->StoreSetDetails(1, "FAC", fac);
  h->StoreSetDetails(2, prefix + "YEARS", years);
  h->HasSetLabels = true;
  for (int t = 1; t <= 3; ++t)
    for (int k = 1; k <= 2; ++k) {
      kxhar::TDims at;
      kxdyndim::ResetDimIx(at, 1);
      at[7] = k;
      at[6] = t;
      h->RealMat.SetValueNx(k == 1 ? 2.0 : 0.0, at);
    }
  hd->AddItem(std::move(h));
  ASSERT_TRUE(hd->WriteHarFile(file.string(), "test", "", lost, emes)) << emes;
}

// A shock statement with a period placeholder and its element prefix
// ("<year=B>", whose "=" is the placeholder's, not the statement's) runs
// with the slice of its period, "B2022": the Policy follows the levels
// solution as with the example's own shocks; so does "<year>" with the
// elements Y2021, ... .
TEST_F(ExampleDynamic, APeriodPlaceholderWithItsElementPrefixReadsItsPeriodsSlice) {
  const fs::path w = dir / "job";
  for (const auto& [placeholder, prefix] : {std::pair{"<year=B>", "B"}, std::pair{"<year>", "Y"}}) {
    SCOPED_TRACE(placeholder);
    lay_out(w);
    write_shocks_by_period(w / "base-yb.har", "0004", prefix);
    if (HasFatalFailure()) return;
    std::ofstream(w / "policy.psh") << "ashock " << placeholder << " x = file \"base-yb.har\" header \"0004\" ;\n";
    std::string out, log;
    ASSERT_EQ(run_batch(w, out, log), 0) << log;
    EXPECT_THAT(slurp(w / "bs1b-br1r-pl1p-2023.cmf"),
                HasSubstr("ashock  x = file \"base-yb.har\" header \"0004\"  slice \"" + std::string(prefix) +
                          "2023\" ;"));
    const levels L;
    for (int t = 2; t <= 3; ++t) {
      SCOPED_TRACE(t);
      const post::solution pol =
          post::read_solution((w / ("bs1b-br1r-pl1p-" + std::to_string(2020 + t) + ".sl4")).string());
      EXPECT_NEAR(result(pol, "y", 1), L.pol_y[t], 1E-5);
      EXPECT_NEAR(result(pol, "w", 1), L.pol_w_lab[t], 1E-5);
    }
  }
}

// A model that stops with a routine's error and no report of its own (its
// memory limited so that it cannot allocate its arrays): the report gives
// that error, not the banner at the top of its log.
TEST_F(ExampleDynamic, AModelOutOfMemoryIsReportedByTheErrorItStoppedWith) {
  const fs::path w = dir / "job";
  lay_out(w);
  fs::create_directories(w / "model" / "real");
  for (const char* f : {"minicge", "minicge.axs", "minicge.axt"})
    fs::copy_file(w / "model" / f, w / "model" / "real" / f, fs::copy_options::overwrite_existing);
  fs::remove(w / "model" / "minicge");
  std::ofstream(w / "model" / "minicge") << "#!/bin/sh\nulimit -v 60000\nexec \"$(dirname \"$0\")/real/minicge\" \"$@\"\n";
  fs::permissions(w / "model" / "minicge", fs::perms::owner_all);
  std::string out, log;
  EXPECT_EQ(run_batch(w, out, log), 1) << log;
  // Under a sanitizer the program cannot start in that memory at all.
  if (slurp(w / "bs1b-2021sim.log").find("(E-Allocation would exceed memory limit)") == std::string::npos)
    GTEST_SKIP() << "the model did not stop for want of memory";
  EXPECT_THAT(log, HasSubstr("\r\n     The model says: (E-Allocation would exceed memory limit)\r\n")) << log;
  EXPECT_THAT(log, Not(HasSubstr("Full path name of running EXE"))) << log;
}

// Names as the model takes them, in a job that runs: a shock file's name
// holds a "#" inside its quotes, the common Policy shocks and the Base
// closure and shocks files begin with a byte-order mark, the Policy
// closure is UTF-16 text; then the Base closure is taken from a Solution
// file named without its suffix, the Policy's from one named ".sl4", the
// suffix alone. Both jobs follow the levels solution.
TEST_F(ExampleDynamic, HashesMarksAndSuffixesAreTakenAsTheModelTakesThem) {
  const fs::path w = dir / "job";
  lay_out(w);
  const std::string mark = "\xEF\xBB\xBF";
  std::ofstream(w / "la#b.txt") << "1 real ;\n2\n";
  std::ofstream(w / "policy.psh") << mark << "ashock x(\"lab\") = file \"la#b.txt\" ; ! 2 per cent more\n";
  const std::string cls = slurp(w / "base.cls"), bsh = slurp(w / "base.bsh");
  std::ofstream(w / "base.cls") << mark << cls;
  std::ofstream(w / "base.bsh") << mark << bsh;
  std::string utf16 = "\xFF\xFE";
  for (const char ch : slurp(w / "policy.cls")) utf16 += std::string{ch, '\0'};
  std::ofstream(w / "policy.cls", std::ios::binary) << utf16;
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  const levels L;
  const auto follows = [&] {
    for (int t = 1; t <= 3; ++t) {
      SCOPED_TRACE(t);
      const std::string year = std::to_string(2020 + t);
      const post::solution base = post::read_solution((w / ("bs1b-" + year + ".sl4")).string());
      EXPECT_NEAR(result(base, "a", 1), L.base_a[t], 1E-5);
      if (t == 1) continue;
      const post::solution pol = post::read_solution((w / ("bs1b-br1r-pl1p-" + year + ".sl4")).string());
      EXPECT_NEAR(result(pol, "y", 1), L.pol_y[t], 1E-5);
    }
  };
  follows();
  fs::copy_file(w / "bs1b-2021.sl4", w / "closure.sl4");
  fs::copy_file(w / "bs1b-br1r-pl1p-2022.sl4", w / ".sl4");
  std::ofstream(w / "base.cls") << "take closure from solution file closure ;\n";
  std::ofstream(w / "policy.cls") << "take closure from solution file .sl4 ;\n";
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  EXPECT_THAT(slurp(w / "bs1b-2022.cmf"), HasSubstr("take closure from solution file closure ;"));
  EXPECT_THAT(slurp(w / "bs1b-br1r-pl1p-2022.cmf"), HasSubstr("take closure from solution file .sl4 ;"));
  follows();
}

// A shock statement whose data file is damaged, in a period's Base shocks
// file: the report gives the model's own reason (never its reference to
// the manual) and the file and line of the statement, for text files and
// Header Array files alike.
TEST_F(ExampleDynamic, ADamagedShockDataFileIsNamedWithTheModelsReason) {
  const fs::path w = dir / "job";
  const fs::path bin = fs::path(KX_BINARY_DIR).lexically_normal() / "apps" / "minicge";
  std::string noise;
  for (std::uint32_t x = 7, i = 0; i < 64; ++i) noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  const std::string params = slurp(bin / "params.har");
  struct Case {
    std::string name, statement, data;
    std::vector<std::string> reason;
  };
  const std::string text = "shock a(\"man\") = file \"x.txt\" ;";
  const std::string har = "shock a(\"man\") = file \"polx.har\" header \"XPOL\" ;";
  const std::string amount = "The model says: When reading \"amount of data\" information from a text file,";
  const std::string notHar = "The model says: (E-Not a header array file or corrupted file polx.har)";
  const std::vector<Case> cases = {
      {"a negative size", text, "-2 real ;\n1\n", {amount, "  encountered unexpected word '-2'."}},
      {"16 sizes", text, "2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 real ;\n1\n", {amount, "  found more than 12 sizes."}},
      {"random bytes", text, noise, {amount}},
      {"too few values", text, "1 real ;\n", {"The model says: Error reading from file."}},
      {"a word among the numbers", text, "1 real ;\nabc\n",
       {"The model says: abc", "  Expecting one or more single precision real numbers."}},
      {"nothing at all", text, "", {"The model says: (E-Error reading how much data is on text file)"}},
      {"its header missing", har, params, {"The model says: Header \"XPOL\" not found on shock file", "  \"polx.har\""}},
      {"cut in half", "shock a(\"man\") = file \"polx.har\" header \"XEFF\" ;", params.substr(0, params.size() / 2),
       {"The model says: %%Error-Encountered error while reading file \"polx.har\" at header \"XEFF\""}},
      {"random bytes for a Header Array file", har, noise, {notHar}},
      {"text for a Header Array file", har, "1 real ;\n1\n", {notHar}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out(w);
    std::ofstream(w / "damaged.bsh") << "! the first period's extra shocks\n" << c.statement << "\n";
    std::ofstream(w / (c.statement == text ? "x.txt" : "polx.har"), std::ios::binary) << c.data;
    set_cells(w, {{1, 2, "damaged"}});
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log), 1) << log;
    const std::size_t at = log.find("     Error Log file is: ");
    ASSERT_NE(at, std::string::npos) << log;
    std::vector<std::string> want;
    for (const std::string& l : c.reason) want.push_back("     " + l);
    want.push_back("     The statement is line 2 of " + (w / "damaged.bsh").string() +
                   " (the Period-Specific Shocks file): " + c.statement);
    for (const std::string& line : want) {
      EXPECT_THAT(log.substr(at), HasSubstr("\r\n" + line + "\r\n")) << log;
      EXPECT_THAT(out, HasSubstr("\n" + line + "\n")) << out;
    }
    EXPECT_THAT(log.substr(at), Not(HasSubstr("KXMANUAL"))) << log;
  }
}

// The job run again after its first data file was cut short: the model's
// reason is given in the user's words (no routine or line of the model's
// reader, which reads as a line of the data file) and the file is named by
// the line of the sim details that names it.
TEST_F(ExampleDynamic, ADataFileCutShortIsNamedByTheSimDetailsLine) {
  const fs::path w = dir / "job";
  lay_out(w);
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  const std::string data = slurp(w / "basedata.har");
  std::ofstream(w / "basedata.har", std::ios::binary) << data.substr(0, 300);
  EXPECT_EQ(run_batch(w, out, log), 1) << log;
  const std::string want = "       The file ends inside a header: it may have been cut short.\r\n     It is the original "
                           "data file with logical name BASEDATA, named on line 70 of " +
                           (w / "minicge-dyn.ds1").string() + ".\r\n";
  // The model folds its line where the file's name makes it long: the
  // header goes on the next line then (a long temporary folder).
  const std::string said = "     The model says: %%Error-Encountered error while reading file \"" +
                           (w / "basedata.har").string() + "\"";
  EXPECT_THAT(log, AnyOf(HasSubstr(said + " at header \"FAC\"\r\n" + want),
                         HasSubstr(said + "\r\n       at header \"FAC\"\r\n" + want)))
      << log;
  EXPECT_THAT(log, Not(HasSubstr("This happened in routine"))) << log;
}

// The sensitivity analysis of a job whose Policy shocks file lies in a
// sub-folder and names a data file in another, by a name with a blank, and
// then one beside the working folder, by a name with "..": the job, three
// sims at once, and each simulation of the analysis read the files from
// where the job's own folder finds them, and the analysis ends well. With the data file damaged, its report of the failed
// simulation gives, as a job's does, the model's reason and the user's file
// and line.
TEST_F(ExampleDynamic, AnAnalysisOfAJobWhoseShocksNameASubFolder) {
  const fs::path w = dir / "job";
  lay_out(w);
  fs::create_directories(w / "pol data");
  fs::create_directories(w / "shocks");
  std::ofstream(w / "pol data" / "w7.txt") << "1 real ;\n2\n";
  std::ofstream(w / "shocks" / "pol7.psh") << "ashock x(\"lab\") = file \"pol data/w7.txt\" ;\n";
  // The last period's goes down a folder and up two, to one beside the
  // working folder.
  fs::create_directories(w / "a");
  fs::create_directories(dir / "shared");
  std::ofstream(dir / "shared" / "w8.txt") << "1 real ;\n2\n";
  std::ofstream(w / "shocks" / "pol8.psh") << "ashock x(\"lab\") = file \"a/../../shared/w8.txt\" ;\n";
  set_cells(w, {{2, 4, "shocks/pol7"}, {3, 4, "shocks/pol8"}});
  // The job solves three sims at once, two of them in slot folders of
  // their own.
  fs::create_directories(dir / "keep" / "KXKEEP" / "Dravolinkeep");
  std::ofstream(dir / "keep" / "KXKEEP" / "Dravolinkeep" / "Dravolin.ini") << "[Environment]\nAllow 3 Concurrent Solves=1\n";
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  EXPECT_NEAR(result(post::read_solution((w / "bs1b-br1r-pl1p-2023.sl4").string()), "x", 1), 2, 1E-5);
  std::ofstream(w / "xeff.ssd") << "XEFF(\"lab\") = 20;PI UD\nXEFF(\"cap\") = 30;PI UD\n";
  const std::vector<std::string> ssa = {"-dossa-par-s", "xeff.ssd", "xe"};
  ASSERT_EQ(run_batch(w, out, log, ssa), 0) << log;
  const post::solution mean = post::read_solution((w / "PL1-2023-ymn-xe.sl4").string());
  EXPECT_NEAR(result(mean, "x", 1), 2, 1E-5);

  std::ofstream(w / "pol data" / "w7.txt") << "-2 real ;\n2\n";
  EXPECT_EQ(run_batch(w, out, log, ssa), 1) << log;
  for (const std::string& line :
       {std::string("     The model says: When reading \"amount of data\" information from a text file,"),
        "     The statement is line 1 of " + (w / "shocks" / "pol7.psh").string() +
            " (the Period-specific Policy Shocks file): ashock x(\"lab\") = file \"pol data/w7.txt\" ;"}) {
    EXPECT_THAT(log, HasSubstr("\r\n" + line + "\r\n")) << log;
    EXPECT_THAT(out, HasSubstr("\n" + line + "\n")) << out;
  }

  // A details line the analysis refuses (a parameter the model does not
  // let it vary, components varied twice): the batch jobs log gives the
  // line and the reason, as it gives a job's refusals.
  struct Refused {
    std::string details, line, reason;
  };
  for (const Refused& r : std::vector<Refused>{
           {"XQQ(\"lab\") = 20;PI UD\n", "Error in line number 1 of the SSA Details memo.\r\n  This line is:\r\n"
            "   XQQ(\"lab\") = 20;PI UD", "XQQ is not one of the parameters you can vary explicitly in the model"},
           {"XEFF(\"lab\") = 20;PI UD\nXEFF = 30;PI UD\n",
            "Error in line number 2 of the SSA Details memo.\r\n  This line is:\r\n   XEFF = 30;PI UD",
            "Some components not new"}}) {
    SCOPED_TRACE(r.details);
    std::ofstream(w / "bad.ssd") << r.details;
    EXPECT_EQ(run_batch(w, out, log, {"-dossa-par-s", "bad.ssd", "xe"}), 1) << log;
    EXPECT_THAT(log, HasSubstr("Problems with the lines of the SSA Details file " + (w / "bad.ssd").string())) << log;
    EXPECT_THAT(log, HasSubstr(r.line + "\r\n" + r.reason + "\r\n")) << log;
  }
}

// An analysis solves again the job last run with the keep folder. Before
// any job it says there is none, naming no file of the program's defaults;
// started in a folder that is not that job's it refuses, naming both
// folders, and writes nothing in either; in the job's folder it names the
// job and its folder at the start, and finds a details file given by a
// relative or a full name as the user's shell finds it.
TEST_F(ExampleDynamic, AnAnalysisTakesTheJobLastRunAndNamesIt) {
  const fs::path a = dir / "a", b = dir / "b";
  const std::string keep = (dir / "keep" / "KXKEEP" / "Dravolinkeep").string();
  lay_out(a);
  lay_out(b);
  const std::vector<std::string> ssa = {"-dossa-par-s", "xeff.ssd", "x2"};
  for (const fs::path& w : {a, b}) std::ofstream(w / "xeff.ssd") << "XEFF(\"lab\") = 20;PI UD\nXEFF(\"cap\") = 30;PI UD\n";
  std::string out, log;
  EXPECT_EQ(run_batch(a, out, log, ssa), 1) << log;
  EXPECT_THAT(out, HasSubstr("Job finished with error: No job has been run with the keep folder " + keep +
                             ", and an analysis solves again the job last run.\n"))
      << out;
  EXPECT_THAT(out, Not(HasSubstr("bs1b-"))) << out;

  ASSERT_EQ(run_batch(b, out, log), 0) << log;
  auto listing = [](const fs::path& w) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(w))
      if (e.path().filename() != "terminal.out") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> inA = listing(a), inB = listing(b);
  EXPECT_EQ(run_batch(a, out, log, ssa), 1) << log;
  EXPECT_THAT(out, HasSubstr("Job finished with error: The analysis was started in the folder\n   " + a.string() +
                             "\nbut the job last run with the keep folder " + keep + " is that of the folder\n   " +
                             b.string() + "\n"))
      << out;
  EXPECT_EQ(listing(a), inA);
  EXPECT_EQ(listing(b), inB);

  fs::create_directories(b / "ssa");
  std::ofstream(b / "ssa" / "lab.ssd") << "XEFF(\"lab\") = 20;PI UD\n";
  std::ofstream(dir / "cap.ssd") << "XEFF(\"cap\") = 30;PI UD\n";
  for (const auto& [file, name] : std::vector<std::pair<std::string, std::string>>{
           {"ssa/lab.ssd", "la"}, {(dir / "cap.ssd").string(), "ca"}}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(run_batch(b, out, log, {"-dossa-par-s", file, name}), 0) << log;
    const std::string job = "The analysis is of the job last run with the keep folder " + keep +
                            ": sim names BS1, BR1, PL1 of the model minicge, in the folder " + b.string() + ".";
    EXPECT_EQ(out.rfind(job + "\n", 0), 0u) << out;
    EXPECT_THAT(log, HasSubstr("\r\n" + job + "\r\n")) << log;
    EXPECT_TRUE(fs::exists(b / ("PL1-2023-ymn-" + name + ".sl4")));
  }
}

// A job moved to another folder (copied there and the original removed) or
// copied there with the original left, its keep folder going with it: the
// check of where to start in the new folder, whose keep folder's records
// last loaded the old folder's job, is refused naming both folders (exit 1,
// on standard output and in the batch jobs log) and writes nothing in
// either folder. Once a job has run in the new folder the check checks it,
// writes nothing there either, and says once for each sim type why it must
// run again: its run record names the old folder's file.
TEST_F(ExampleDynamic, AMovedJobIsCheckedOnlyInItsOwnFolderAndTheCheckSaysWhyItRunsAgain) {
  const std::string keep = (dir / "keep" / "KXKEEP" / "Dravolinkeep").string();
  for (const bool originalLeft : {false, true}) {
    SCOPED_TRACE(originalLeft ? "copied, the original left" : "moved");
    const fs::path top = dir / (originalLeft ? "copied" : "moved"), old = top / "old" / "job13",
                   moved = top / "new" / "job13";
    lay_out(old);
    std::string out, log;
    ASSERT_EQ(run_batch(old, out, log), 0) << log;
    fs::create_directories(moved.parent_path());
    fs::copy(old, moved, fs::copy_options::recursive);
    if (!originalLeft) fs::remove_all(old);
    const std::vector<std::string> inOld = names_in(old), inMoved = names_in(moved);
    EXPECT_EQ(run_batch(moved, out, log, {"-checkwheretostart", "5", "5", "5"}), 1) << log;
    const std::string refusal = "Checking where to start was started in the folder\n   " + moved.string() +
                                "\nbut the job last run with the keep folder " + keep +
                                " is that of the folder\n   " + old.string() +
                                "\nChecking where to start checks the job last run" +
                                (originalLeft ? ": start it in that folder, or run the job of this folder first.\n"
                                              : ", whose folder no longer exists: run the job of this folder first.\n");
    EXPECT_THAT(out, HasSubstr("Job finished with error: " + refusal)) << out;
    std::string inLog = log;
    inLog.erase(std::remove(inLog.begin(), inLog.end(), '\r'), inLog.end());
    EXPECT_THAT(inLog, HasSubstr("Job finished with error: " + refusal)) << log;
    EXPECT_EQ(names_in(old), inOld);
    EXPECT_EQ(names_in(moved), inMoved);

    ASSERT_EQ(run_batch(moved, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}), 0) << log;
    const std::vector<std::string> afterRun = names_in(moved);
    EXPECT_EQ(run_batch(moved, out, log, {"-checkwheretostart", "5", "5", "5"}), 1) << log;
    EXPECT_THAT(out, HasSubstr("Expected 5 5 5 but found 2 2 2.\n")) << out;
    const char* const firstOfType[] = {"Base starts at the simulation for year 2022 (period number 2): its run record "
                                       "names @/bs1b-2022.sl4 (",
                                       "Rerun starts at the simulation for year 2022 (period number 2): its run record "
                                       "names @/bs1b-br1r-2022.sl4 (",
                                       "Policy starts at the simulation for year 2022 (period number 2): its run "
                                       "record names @/bs1b-br1r-pl1p-2022.sl4 ("};
    for (const char* line : firstOfType) EXPECT_THAT(out, HasSubstr("\n" + at_folder(line, old))) << out;
    std::size_t said = 0;
    for (std::size_t at = 0; (at = out.find("its run record names ", at)) != std::string::npos; ++at) ++said;
    EXPECT_EQ(said, 3u) << out;
    EXPECT_EQ(names_in(moved), afterRun);
    EXPECT_EQ(names_in(old), inOld);
  }
}

// An analysis refused its name (six characters, where the name is at most
// five) names the name and the limit, and writes nothing into the job's
// folder: no "batchjob" sim details.
TEST_F(ExampleDynamic, AnAnalysisRefusedItsNameNamesItAndWritesNothing) {
  const fs::path w = dir / "job";
  lay_out(w);
  std::ofstream(w / "xl.ssd") << "XEFF(\"lab\") = 20;PI UD\n";
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}), 0) << log;
  const std::vector<std::string> before = names_in(w);
  EXPECT_EQ(run_batch(w, out, log, {"-dossa-par-s", "xl.ssd", "xlabor"}), 1) << log;
  EXPECT_THAT(out, HasSubstr("\nxlabor can have no more than 5 characters.\n")) << out;
  EXPECT_THAT(out, Not(HasSubstr("can only hold"))) << out;
  EXPECT_EQ(names_in(w), before);
}

// Another user, with a keep folder of their own, resuming a job in a
// working folder that is not theirs: the run asks nothing, names each file
// once and says once that the folder is another user's; nothing is written
// there. As root the job is root's and the resuming user nobody.
TEST_F(ExampleDynamic, AJobInAnotherUsersFolderIsRefusedOnceWithoutAQuestion) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user";
  if (!become_nobody()) GTEST_SKIP() << "no setpriv or no user nobody to run the job as";
  Reach reach;
  reach.top = kx_test_paths::make_scratch_folder("/tmp/kx_dyn_theirs_");
  fs::permissions(reach.top, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const fs::path w = reach.top / "job13";
  lay_out(w);
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  fs::remove(w / "terminal.out");
  fs::remove_all(dir / "keep" / "KXKEEP");  // the other user's keep folder is their own
  hand_to_nobody();
  if (HasFatalFailure()) return;
  more_env = {"TMPDIR=" + (dir / "temp").string()};
  const std::vector<std::string> before = names_in(w);
  const int code = run_batch(w, out, log, {"all", "all", "minicge-dyn.ds1"}, dir / "keep", false, true);
  back_from_nobody();
  EXPECT_EQ(code, 1) << out;
  EXPECT_EQ(names_in(w), before);
  const std::string theirs = "The Working Directory " + w.string() +
                             " belongs to another user, root, and this run's user nobody may not write there";
  for (const std::string* said : {&out, &log}) {
    EXPECT_THAT(*said, HasSubstr(theirs)) << *said;
    EXPECT_EQ(said->find(theirs), said->rfind(theirs)) << *said;
    for (const char* f : {"\nbs1b-2021.sl4 (Permission denied)", "\nBS1B-BR1R-PL1P-devc.csv (Permission denied)"}) {
      EXPECT_THAT(*said, HasSubstr(f)) << *said;
      EXPECT_EQ(said->find(f), said->rfind(f)) << f;
    }
    EXPECT_THAT(*said, Not(HasSubstr("Is this what you wish to do?"))) << *said;
    EXPECT_THAT(*said, Not(HasSubstr("batchjob"))) << *said;
  }
}

// Making the Policy the base after the job: the new sim details' description
// file begins as every description does, the heading and the new sim
// names on the line below it, and then names the sim names it started from.
TEST_F(ExampleDynamic, APolicyMadeTheBaseIsDescribedAsEverySimulation) {
  const fs::path w = dir / "job";
  lay_out(w);
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  ASSERT_EQ(run_batch(w, out, log, {"-poltobase"}), 0) << log << out;
  const std::string desc = slurp(w / "minicge-PL1B-BR1R-PL1P.ds0");
  EXPECT_EQ(desc.rfind("Simulation Description for Sim Names:\r\n   Base: PL1   Rerun: BR1   Policy: PL1\r\n"
                       "This Simulation Description file was begun on ",
                       0),
            0u)
      << desc;
  EXPECT_THAT(desc, HasSubstr(" when the Working Directory was:\r\n   " + w.string() + "\r\n \r\n"
                              "This was produced using \"Make Policy the Base\" under the File menu.\r\n"
                              "The starting simulation had Sim Names:\r\nBase: BS1   Rerun: BR1   Policy: PL1\r\n \r\n"))
      << desc;
}

// Only a Policy that finished every period is made the Base, and only in
// the folder of the job last run with the keep folder: a Policy that never
// ran, one started in another folder and one that failed in its last period
// are refused, exit 1, with the period (or both folders) named, and nothing
// is written, neither in the working folder nor the Base's run record. Once
// the failed period has run, the Policy is made the Base and the new sim
// details are named on standard output; a second conversion straight after
// (its Policy never ran) is refused and leaves nothing behind.
TEST_F(ExampleDynamic, OnlyAPolicyThatFinishedEveryPeriodIsMadeTheBase) {
  const fs::path v = dir / "never", w = dir / "failed", a = dir / "elsewhere";
  const fs::path keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  auto listing = [](const fs::path& d) {
    std::vector<std::string> l;
    for (const auto& e : fs::directory_iterator(d))
      if (e.path().filename() != "terminal.out") l.push_back(e.path().filename().string());
    std::sort(l.begin(), l.end());
    return l;
  };
  const std::string tail =
      "Making the Policy the Base takes a Policy that has finished every period: run the job to its end first.\n";
  std::string out, log;
  // Never ran: the Base and the Rerun alone.
  lay_out(v);
  ASSERT_EQ(run_batch(v, out, log, {"base+rerun", "all", "minicge-dyn.ds1"}), 0) << log;
  std::vector<std::string> before = listing(v);
  std::string baseRecord = slurp(keep / "base.ini");
  EXPECT_EQ(run_batch(v, out, log, {"-poltobase"}), 1) << log;
  EXPECT_THAT(out, HasSubstr("Job finished with error: Cannot make the Policy the Base: the simulation for year 2022 "
                             "(period number 2) of the Policy has not finished.\nNone of Policy has been run after "
                             "Base with Sim Name BS1 and Rerun with Sim Name BR1.\n" + tail))
      << out;
  EXPECT_EQ(listing(v), before);
  EXPECT_TRUE(slurp(keep / "base.ini") == baseRecord) << "the Base's record changed";

  // Started in another folder: the job is that of the folder it ran in.
  fs::create_directories(a);
  EXPECT_EQ(run_batch(a, out, log, {"-poltobase"}), 1) << log;
  EXPECT_THAT(out, HasSubstr("Job finished with error: Making the Policy the Base was started in the folder\n   " +
                             a.string() + "\nbut the job last run with the keep folder " + keep.string() +
                             " is that of the folder\n   " + v.string() +
                             "\nMaking the Policy the Base converts the job last run: start it in that folder, or "
                             "run the job of this folder first.\n"))
      << out;
  EXPECT_EQ(listing(a), std::vector<std::string>{});
  EXPECT_EQ(listing(v), before);

  // Failed in its last period: a shock of a variable the model lacks.
  lay_out(w);
  set_cells(w, {{3, 4, "last"}});
  std::ofstream(w / "last.psh") << "shock qq = 1 ;\n";
  ASSERT_EQ(run_batch(w, out, log), 1) << log;
  before = listing(w);
  baseRecord = slurp(keep / "base.ini");
  EXPECT_EQ(run_batch(w, out, log, {"-poltobase"}), 1) << log;
  EXPECT_THAT(out, HasSubstr("Job finished with error: Cannot make the Policy the Base: the simulation for year 2023 "
                             "(period number 3) of the Policy has not finished.\nSimulation for year 2023 (period "
                             "number 3) of the Policy has not been completed.\n" + tail))
      << out;
  EXPECT_EQ(listing(w), before);
  EXPECT_TRUE(slurp(keep / "base.ini") == baseRecord) << "the Base's record changed";

  // The period run again with the Policy's own shocks: made the Base.
  fs::copy_file(w / "policy.psh", w / "last.psh", fs::copy_options::overwrite_existing);
  ASSERT_EQ(run_batch(w, out, log, {"policy", "2023-2023", "minicge-dyn.ds1"}), 0) << log;
  ASSERT_EQ(run_batch(w, out, log, {"-poltobase"}), 0) << log << out;
  const std::string made =
      "Made the Policy the Base: the new sim details are " + (w / "minicge-PL1B-BR1R-PL1P.ds1").string() + ".";
  EXPECT_EQ(out, made + "\n");
  EXPECT_THAT(log, HasSubstr("\r\n" + made + "\r\n")) << log;
  EXPECT_TRUE(fs::exists(w / "PL1ZB2023.BSH"));
  before = listing(w);
  baseRecord = slurp(keep / "base.ini");
  EXPECT_EQ(run_batch(w, out, log, {"-poltobase"}), 1) << log;
  EXPECT_THAT(out, HasSubstr("Job finished with error: Cannot make the Policy the Base: the simulation for year 2022 "
                             "(period number 2) of the Policy has not finished.\n"))
      << out;
  EXPECT_EQ(listing(w), before);
  EXPECT_TRUE(slurp(keep / "base.ini") == baseRecord) << "the Base's record changed";
}

// After the whole job, one sim type run alone for the last period, then
// the check's answers followed type by type (the first sim type it names,
// from the period it names, as docs/dynamic-job.md says): the check comes
// to nothing left within a few runs, and every run of one sim type leaves
// the other types' run records as they were. (A Rerun run alone once took
// the BOT file as its own old output and removed it: the next Policy ran
// the BOT job again, which left the Rerun to run again, for ever.)
TEST_F(ExampleDynamic, FollowingTheCheckTypeByTypeEnds) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  lay_out(w);
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  const char* const types[] = {"", "base", "rerun", "policy"};
  const char* const records[] = {"", "base.ini", "rbase.ini", "pol.ini"};
  for (const int first : {2, 3, 1}) {
    std::string steps = types[first];
    SCOPED_TRACE(steps);
    int type = first, from = 3;
    bool ended = false;
    for (int run = 0; run < 6 && !ended; ++run) {
      std::string others[4];
      for (int t = 1; t <= 3; ++t)
        if (t != type) others[t] = slurp(keep / records[t]);
      const std::string range = std::to_string(2020 + from) + "-2023";
      ASSERT_EQ(run_batch(w, out, log, {types[type], range, "minicge-dyn.ds1"}), 0) << steps << "\n" << log;
      for (int t = 1; t <= 3; ++t)
        if (t != type) {
          EXPECT_TRUE(slurp(keep / records[t]) == others[t]) << steps << ": " << records[t] << " changed";
        }
      ended = run_batch(w, out, log, {"-checkwheretostart", "5", "5", "5"}) == 0;
      if (ended) break;
      const std::size_t at = out.find("but found ");
      ASSERT_NE(at, std::string::npos) << out;
      int found[4] = {0, 0, 0, 0};
      std::istringstream(out.substr(at + 10)) >> found[1] >> found[2] >> found[3];
      type = 0;
      for (int t = 3; t >= 1; --t)
        if (found[t] <= 4) type = t;
      ASSERT_NE(type, 0) << out;
      from = std::min(found[type], 3);
      steps += std::string(", then ") + types[type] + " from " + std::to_string(2020 + from) + " (found " +
               std::to_string(found[1]) + " " + std::to_string(found[2]) + " " + std::to_string(found[3]) + ")";
    }
    EXPECT_TRUE(ended) << steps;
  }
}

// The batch commands docs/dynamic-job.md gives, as it says they behave: a
// Dravolin.ini written by hand in the keep folder before the first run is
// read (the temporary files are kept); after the whole job
// -checkwheretostart finds nothing left to run (N + 2 for each sim type)
// and exits 0; a changed shocks file of period 3 makes it find 3 3 3 and
// exit 1; the job run again from that period alone leaves nothing to run.
// A working folder whose name the job files cannot carry: a character the
// model or the job's own lists take for something else, a marker the model
// replaces ("<cmf>" in any case, "<p1>"), or a name so long
// that the Solution file's name (or a line) would pass what the model
// takes. The job is refused before any of its parts runs, naming the
// folder and the character or the limit; nothing is written in it or above
// it.
TEST_F(ExampleDynamic, AWorkingFolderWhoseNamesDoNotFitIsRefusedBeforeAnyPart) {
  struct Case {
    fs::path w;
    std::vector<std::string> want;  // "@" for the working folder
  };
  const std::string limit = " characters long, more than the 256 the model takes for it in the Command file ";
  const std::vector<Case> cases = {
      {of_length("long1", 250), {"The working folder @ (250 characters) is too long", "@/model/minicge is 264" + limit}},
      {of_length("long2", 439), {"The working folder @ (439 characters) is too long", "@/model/minicge is 453" + limit}},
      {of_length("long3", 479), {"The working folder @ (479 characters) is too long"}},
      {dir / "a;b" / "minicge-dyn", {"The working folder @\r\nholds the character ;, which cannot be written"}},
      {dir / "a!b" / "minicge-dyn", {"The working folder @\r\nholds the character !, which cannot be written"}},
      {dir / "a\"b" / "minicge-dyn", {"The working folder @\r\nholds the character \", which cannot be written"}},
      {dir / "a<CMF>b" / "minicge-dyn", {"The working folder @\r\nholds <CMF>, which the model replaces"}},
      {dir / "a<p1>b" / "minicge-dyn", {"The working folder @\r\nholds <p1>, which the model replaces"}},
  };
  for (const Case& c : cases) {
    const std::string w = c.w.string();
    SCOPED_TRACE(w);
    lay_out(c.w);
    const fs::path above = c.w.parent_path();
    std::vector<fs::path> before;
    for (const auto& e : fs::directory_iterator(above)) before.push_back(e.path());
    std::string out, log;
    EXPECT_EQ(run_batch(c.w, out, log, {"all", "all", "minicge-dyn.ds1"}, {}, false, true), 1) << log;
    for (const std::string& want : c.want) EXPECT_THAT(log, HasSubstr(at_folder(want, c.w))) << log;
    EXPECT_THAT(log, Not(HasSubstr("did not create expected file"))) << log;
    EXPECT_THAT(log, Not(HasSubstr("does not exist"))) << log;
    // No part ran: no Command file, no Solution file, nothing new above.
    for (const auto& e : fs::directory_iterator(c.w)) {
      EXPECT_NE(e.path().extension(), ".cmf") << e.path();
      EXPECT_NE(e.path().extension(), ".sl4") << e.path();
    }
    std::vector<fs::path> after;
    for (const auto& e : fs::directory_iterator(above)) after.push_back(e.path());
    EXPECT_EQ(after.size(), before.size());
  }
}

// Every source of the temporary folder is held to one rule before any
// program runs: KXTEMP (or the runtime folder) whose names the job files
// cannot carry, too long or holding a character no job file carries, is
// passed over at the start, naming it and why, and nothing is made in it or
// beside it; a long runtime folder whose names fit is taken as KXTEMP would
// be. The names a job's sim names add are checked before its first part.
TEST_F(ExampleDynamic, ATemporaryFolderWhoseNamesDoNotFitIsPassedOverBeforeAnyProgram) {
  const fs::path w = dir / "job", runtime = dir / "run" / "KXTEMP" / "Dravolintemp";
  lay_out(w);
  struct Case {
    fs::path kxtemp;
    std::string why;  // after "cannot be used (" ; "" when the folder is taken
  };
  const std::string too_long = " characters long: the names of the files in it would be longer than the 256 "
                               "characters the model takes for a name), so " + runtime.string() + " is used.";
  const std::vector<Case> cases = {
      {of_length("long1", 230), "its name is 250" + too_long},
      {of_length("long2", 260), "its name is 280" + too_long},
      {of_length("long3", 400), "its name is 420" + too_long},
      {dir / "t!z", "its name holds the character !, which cannot be written into a job file), so "},
      {dir / "t\tz", "its name holds the character ^I, which cannot be written into a job file), so "},
      {dir / "t\nz", "its name holds the character ^J, which cannot be written into a job file), so "},
      {of_length("fits", 200), ""},
  };
  const std::vector<std::string> base = {"base", "2021-2021", "minicge-dyn.ds1"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kxtemp.string().size());
    fs::remove_all(dir / "keep");  // no temporary folder saved by an earlier case
    more_env = {"KXTEMP=" + c.kxtemp.string(), "TMP=", "TEMP="};
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log, base, {}, false, true), 0) << out;
    const fs::path used = c.kxtemp / "KXTEMP" / "Dravolintemp";
    if (c.why.empty()) {
      EXPECT_THAT(out, Not(HasSubstr("The temporary folder "))) << out;
      EXPECT_TRUE(fs::is_directory(used));
      continue;
    }
    std::string shown = used.string();
    for (std::size_t at; (at = shown.find_first_of("\t\n")) != std::string::npos;)
      shown.replace(at, 1, shown[at] == '\t' ? "^I" : "^J");
    EXPECT_THAT(out, HasSubstr("The temporary folder " + shown + " cannot be used (" + c.why)) << out;
    EXPECT_THAT(out, Not(HasSubstr("did not produce the expected Report File"))) << out;
    EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
    // Nothing made where the refused folder would be, nor beside it (the
    // model's check program once wrote its report as dir/t).
    for (fs::path p = c.kxtemp; p != dir; p = p.parent_path()) EXPECT_FALSE(fs::exists(p)) << p;
  }
  // With none of KXTEMP, TMP and TEMP, a runtime folder of the user's whose
  // name is longer than 50 characters is the temporary folder's source.
  const fs::path xdg = of_length("xdg", 80);
  fs::create_directories(xdg);
  fs::permissions(xdg, fs::perms::owner_all);
  fs::remove_all(dir / "keep");
  more_env = {"KXTEMP=", "TMP=", "TEMP=", "XDG_RUNTIME_DIR=" + xdg.string()};
  std::string out, log;
  EXPECT_EQ(run_batch(w, out, log, base, {}, false, true), 0) << out;
  EXPECT_THAT(out, Not(HasSubstr("cannot identify a suitable directory"))) << out;
  EXPECT_TRUE(fs::is_directory(xdg / "KXTEMP" / "Dravolintemp"));
  // That source refused (a name the job files cannot carry), /tmp is still
  // a candidate, as without it: the job runs there, saying which folder
  // was passed over.
  const kx_test_paths::system_temp_folder_guard made_in_tmp;
  const fs::path refused = dir / "x!dg";
  fs::create_directories(refused);
  fs::permissions(refused, fs::perms::owner_all);
  fs::remove_all(dir / "keep");
  more_env = {"KXTEMP=", "TMP=", "TEMP=", "XDG_RUNTIME_DIR=" + refused.string()};
  EXPECT_EQ(run_batch(w, out, log, base, {}, false, true), 0) << out;
  EXPECT_THAT(out, HasSubstr("The temporary folder " + (refused / "KXTEMP" / "Dravolintemp").string() +
                             " cannot be used (its name holds the character !, which cannot be written into a job "
                             "file), so /tmp/KXTEMP-" + std::to_string(::geteuid()) + "/Dravolintemp is used."))
      << out;
  EXPECT_FALSE(fs::exists(refused / "KXTEMP"));
  // A temporary folder taken, whose BOT jobs' environment files would have
  // names longer than the model takes with a Rerun named at length: refused
  // before any part runs, naming the name and the folder.
  fs::remove_all(dir / "keep");
  more_env = {"KXTEMP=" + of_length("bot", 195).string(), "TMP=", "TEMP="};
  {
    std::vector<std::string> l;
    std::ifstream in(w / "minicge-dyn.ds2");
    for (std::string line; std::getline(in, line);) l.push_back(line);
    in.close();
    ASSERT_GE(l.size(), 3u);
    l[2] = "BR1" + std::string(40, 'x');
    std::ofstream o(w / "minicge-dyn.ds2");
    for (const std::string& line : l) o << line << "\n";
  }
  EXPECT_EQ(run_batch(w, out, log, {"all", "all", "minicge-dyn.ds1"}, {}, false, true), 1) << out;
  EXPECT_THAT(log, HasSubstr("The Command file of the BOT job for year 2022 cannot be written.\r\nThe file name "))
      << log;
  EXPECT_THAT(log, HasSubstr(" characters) is too long for the names the job writes into it:")) << log;
  // The Base ran in the earlier cases, never the Rerun.
  for (const auto& e : fs::directory_iterator(w))
    EXPECT_EQ(e.path().filename().string().find("br1x"), std::string::npos) << e.path();
  more_env.clear();
}

// The model itself takes a name of at most 256 characters in a statement
// of one value: a longer one is refused with the statement shown, never cut
// to another name whose files land elsewhere.
TEST_F(ExampleDynamic, TheModelRefusesAValueLongerThanItTakes) {
  const fs::path bin = fs::path(KX_BINARY_DIR).lexically_normal() / "apps" / "minicge";
  const fs::path m = dir / "model";
  fs::create_directories(m);
  for (const char* f : {"minicge.axs", "minicge.axt", "basedata.har", "params.har"}) fs::copy_file(bin / f, m / f);
  for (const std::size_t n : {256u, 257u}) {
    SCOPED_TRACE(n);
    // A relative name of n characters (".sl4" is added after).
    const std::string folder(n - 2, 's'), name = folder + "/r";
    fs::create_directories(m / folder);
    std::ifstream in(bin / "minicge.cmf");
    std::ofstream cmf(m / "t.cmf");
    for (std::string line; std::getline(in, line);) cmf << line << "\n";
    cmf << "solution file = " << name << " ;\n";
    cmf.close();
    const int code = kx_testing::run_program_within((bin / "minicge").string(), {"-cmf", "t.cmf"}, m, 120);
    const std::string said = slurp(m / "terminal.out");
    if (n == 256) {
      EXPECT_EQ(code, 0) << said;
      EXPECT_TRUE(fs::exists(m / (name + ".sl4"))) << said;
      continue;
    }
    EXPECT_EQ(code, 1) << said;
    EXPECT_THAT(said, HasSubstr("The value is 257 characters long; at most 256 characters are taken.")) << said;
    EXPECT_THAT(said, HasSubstr("(E-Value too long in Command file statement)")) << said;
    for (const fs::path& d : {m, m / folder})
      for (const auto& e : fs::directory_iterator(d))
        EXPECT_EQ(e.path().filename().string().find(".sl4"), std::string::npos) << e.path();
  }
}

TEST_F(ExampleDynamic, TheBatchCommandsOfThePageDoWhatItSays) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  lay_out(w);
  fs::create_directories(keep);
  std::ofstream(keep / "Dravolin.ini") << "[Environment]\nClear Temp Dir when Exit=0\n";
  std::ofstream(w / "base3.bsh") << "shock x(\"lab\") = 1 ;\n";
  set_cells(w, {{3, 2, "base3"}});
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log), 0) << log;
  EXPECT_FALSE(fs::is_empty(dir / "temp" / "KXTEMP" / "Dravolintemp"));
  EXPECT_THAT(slurp(keep / "Dravolin.ini"), HasSubstr("Clear Temp Dir when Exit=0"));
  EXPECT_EQ(run_batch(w, out, log, {"-checkwheretostart", "5", "5", "5"}), 0) << log;
  std::ofstream(w / "base3.bsh") << "shock x(\"lab\") = 2.5 ;\n";
  EXPECT_EQ(run_batch(w, out, log, {"-checkwheretostart", "5", "5", "5"}), 1) << log;
  EXPECT_THAT(log, HasSubstr("Expected 5 5 5 but found 3 3 3.")) << log;
  EXPECT_THAT(out, HasSubstr("Expected 5 5 5 but found 3 3 3.")) << out;
  ASSERT_EQ(run_batch(w, out, log, {"all", "2023-2023", "minicge-dyn.ds1"}), 0) << log;
  const post::solution base = post::read_solution((w / "bs1b-2023.sl4").string());
  EXPECT_NEAR(result(base, "x", 1), 2.5, 1E-5);
  EXPECT_EQ(run_batch(w, out, log, {"-checkwheretostart", "5", "5", "5"}), 0) << log;
}

// Stops at a part's start, repeated: SIGTERM, SIGINT or SIGHUP to dravolin
// 0-40 ms after a START line of the jobs log (a line drawn at random): no
// stop leaves a half-made file beside the names of the working or the keep
// folder, and each stop ends the job's block of both logs with the line
// that names the signal.
TEST_F(ExampleDynamic, StopsAtAPartsStartLeaveNoHalfMadeFileAndSayHowTheJobStopped) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  lay_out(w);
  fs::create_directories(keep);
  std::ofstream(keep / "Dravolin.ini") << "[Environment]\nAdd to Jobs Log File=1\n";
  auto starts = [&] {
    const std::string jobs = slurp(keep / "bigjobs.log");
    std::size_t n = 0;
    for (std::size_t at = jobs.find("\nSTART "); at != std::string::npos; at = jobs.find("\nSTART ", at + 1)) ++n;
    return n;
  };
  auto lastLine = [](const std::string& text, int back) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.find('\r')));
    return static_cast<int>(lines.size()) > back ? lines[lines.size() - 1 - static_cast<std::size_t>(back)] : "";
  };
  const unsigned seed = static_cast<unsigned>(::getpid());
  std::srand(seed);
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  const char* names[] = {"SIGTERM", "SIGINT", "SIGHUP"};
  // dravolin keeps a signal ignored that its caller ignores (a test run in
  // the background ignores SIGINT): the three reach it at their defaults.
  struct Defaults {
    struct sigaction was[3];
    Defaults() {
      struct sigaction d {};
      d.sa_handler = SIG_DFL;
      for (int k = 0; k < 3; ++k) ::sigaction(k == 0 ? SIGTERM : k == 1 ? SIGINT : SIGHUP, &d, &was[k]);
    }
    ~Defaults() {
      for (int k = 0; k < 3; ++k) ::sigaction(k == 0 ? SIGTERM : k == 1 ? SIGINT : SIGHUP, &was[k], nullptr);
    }
  } defaults;
  int stopped[3] = {0, 0, 0};
  for (int i = 0; i < 10; ++i) {
    const int k = i % 3;
    const std::size_t target = starts() + 1 + static_cast<std::size_t>(std::rand() % 12);
    const int delay_ms = std::rand() % 41;
    SCOPED_TRACE("stop " + std::to_string(i) + " by " + names[k] + " " + std::to_string(delay_ms) +
                 " ms after START line " + std::to_string(target) + " (seed " + std::to_string(seed) + ")");
    const pid_t job = kx_testing::start_program("/usr/bin/env", dravolin_env({"all", "all", "minicge-dyn.ds1"}), w);
    ASSERT_GT(job, 0);
    int status = 0;
    bool ended = false;
    for (int t = 0; t < 20000 && !ended && starts() < target; ++t) {
      ended = ::waitpid(job, &status, WNOHANG) == job;
      if (!ended) ::usleep(500);
    }
    if (!ended) {
      ::usleep(static_cast<useconds_t>(delay_ms) * 1000);
      ::kill(job, signals[k]);
      ::waitpid(job, &status, 0);
    }
    // Nor in the folder KXKEEP names (the audit log's) and the temporary
    // folder, where the checks whether a folder can be written look.
    for (const fs::path& d : {w, keep, dir / "keep", dir / "temp" / "KXTEMP" / "Dravolintemp"})
      for (const auto& e : fs::directory_iterator(d))
        EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
    if (!WIFSIGNALED(status)) continue;  // the job had ended before the stop
    ASSERT_EQ(WTERMSIG(status), signals[k]);
    ++stopped[k];
    const std::string how = "by signal " + std::to_string(signals[k]) + " (" + names[k] + ")";
    const std::string batch = slurp(keep / "BatchJobs.log"), jobs = slurp(keep / "bigjobs.log");
    EXPECT_EQ(lastLine(batch, 1).rfind("Job stopped " + how + " ", 0), 0u) << batch;
    EXPECT_EQ(lastLine(batch, 0), std::string(37, '+')) << batch;
    EXPECT_EQ(lastLine(jobs, 0).rfind("WHOLE JOB STOPPED BY SIGNAL " + std::to_string(signals[k]) + " (" + names[k] +
                                          ") at ",
                                      0),
              0u)
        << jobs;
  }
  for (int k = 0; k < 3; ++k) EXPECT_GT(stopped[k], 0) << names[k] << ": every stop came after the job's end";
}

// dravolin killed (SIGKILL, as the system's out-of-memory killer or a crash
// ends it) while the model solves (a solution method of many steps keeps it
// at work for a long time): the model does not outlive it.
TEST_F(ExampleDynamic, AKilledJobsModelEndsWithIt) {
  const fs::path w = dir / "job";
  lay_out(w);
  std::string ds1 = slurp(w / "minicge-dyn.ds1");
  for (const char* n : {"1=2\n", "2=4\n", "3=6\n"})
    for (std::size_t at = ds1.find(std::string("Steps") + n); at != std::string::npos;
         at = ds1.find(std::string("Steps") + n, at + 1))
      ds1.replace(at + 7, 1, std::string(1, n[2]) + "00000");
  std::ofstream(w / "minicge-dyn.ds1", std::ios::binary) << ds1;
  const std::string model = fs::canonical(w / "model" / "minicge").string();
  // The living processes of the model program (a zombie has ended).
  auto models = [&] {
    std::vector<pid_t> found;
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string name = e.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code ec;
      if (fs::read_symlink(e.path() / "exe", ec).string() != model) continue;
      const std::string stat = slurp(e.path() / "stat");
      const std::size_t close = stat.rfind(')');
      if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z')
        found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
  };
  const pid_t job = kx_testing::start_program("/usr/bin/env", dravolin_env({"all", "all", "minicge-dyn.ds1"}), w);
  ASSERT_GT(job, 0);
  std::vector<pid_t> running;
  int status = 0;
  for (int i = 0; i < 1200 && running.empty(); ++i) {
    running = models();
    if (running.empty() && ::waitpid(job, &status, WNOHANG) == job) break;
    if (running.empty()) ::usleep(50000);
  }
  ASSERT_FALSE(running.empty()) << "the model never ran: " << slurp(w / "terminal.out");
  ::usleep(200000);  // well inside its solve
  ::kill(job, SIGKILL);
  ::waitpid(job, &status, 0);
  std::vector<pid_t> left = models();
  for (int i = 0; i < 30 && !left.empty(); ++i) {
    ::usleep(100000);
    left = models();
  }
  EXPECT_TRUE(left.empty()) << "the model " << left.front() << " outlived its killed orchestrator";
  for (pid_t p : left) ::kill(p, SIGKILL);
}

// SIGTERM to dravolin the moment the Base's Solution file appears under its
// name (a method of many steps and subintervals keeps the model at work
// long after it starts): the file left there is whole, the results of the
// part read from it, or there is none; nothing half-made is left beside it.
TEST_F(ExampleDynamic, AStopAtTheSolutionFilesAppearanceLeavesNoHalfMadeSolutionFile) {
  const fs::path w = dir / "job", sl4 = w / "bs1b-2021.sl4";
  lay_out(w);
  std::string ds1 = slurp(w / "minicge-dyn.ds1");
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"Steps1=2\n", "Steps1=200\n"},
                                                                                 {"Steps2=4\n", "Steps2=400\n"},
                                                                                 {"Steps3=6\n", "Steps3=600\n"},
                                                                                 {"Subint=1\n", "Subint=8\n"}})
    for (std::size_t at = ds1.find(from); at != std::string::npos; at = ds1.find(from, at + to.size()))
      ds1.replace(at, from.size(), to);
  std::ofstream(w / "minicge-dyn.ds1", std::ios::binary) << ds1;
  const pid_t job = kx_testing::start_program("/usr/bin/env", dravolin_env({"base", "2021-2021", "minicge-dyn.ds1"}), w);
  ASSERT_GT(job, 0);
  int status = 0;
  bool ended = false;
  std::error_code ec;
  for (long t = 0; t < 600000 && !ended && !fs::exists(fs::symlink_status(sl4, ec)); ++t) {
    ended = ::waitpid(job, &status, WNOHANG) == job;
    if (!ended) ::usleep(100);
  }
  if (!ended) {
    ::kill(job, SIGTERM);
    ::waitpid(job, &status, 0);
  }
  if (fs::exists(sl4)) {
    try {
      const post::solution base = post::read_solution(sl4.string());
      EXPECT_NEAR(result(base, "y", 1), levels().base_y[1], 1E-5);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "half-made: " << e.what();
    }
  }
  for (const auto& e : fs::directory_iterator(w))
    EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
}

// dravolin killed while a part runs that takes two seconds to end once its
// orchestrator has gone (a stand-in model that ignores SIGTERM): the run
// started at once in the same folders waits for that part (or refuses,
// naming it), and never starts a part beside it; here it then runs the
// whole job as an uninterrupted run does.
TEST_F(ExampleDynamic, TheRunStartedAtOnceAfterAKillNeverRunsBesideItsParts) {
  const fs::path w = dir / "job", trace = dir / "trace.txt", slow = dir / "slow";
  lay_out(w);
  fs::create_directories(w / "model" / "real");
  for (const char* f : {"minicge.axs", "minicge.axt"}) fs::copy_file(w / "model" / f, w / "model" / "real" / f);
  fs::rename(w / "model" / "minicge", w / "model" / "real" / "minicge");
  std::ofstream(w / "model" / "minicge") << "#!/bin/sh\necho start >> " << trace.string() << "\nif [ -e "
                                         << slow.string() << " ]; then\n  trap '' TERM\n  sleep 2\n  echo end >> "
                                         << trace.string() << "\n  exit 1\nfi\nexec \"$(dirname \"$0\")/real/minicge\" \"$@\"\n";
  fs::permissions(w / "model" / "minicge", fs::perms::owner_all);
  std::ofstream(slow) << "\n";
  const pid_t job = kx_testing::start_program("/usr/bin/env", dravolin_env({"all", "all", "minicge-dyn.ds1"}), w);
  ASSERT_GT(job, 0);
  int status = 0;
  bool started = false;
  for (int i = 0; i < 1200 && !started; ++i) {
    started = slurp(trace).find("start") != std::string::npos;
    if (!started && ::waitpid(job, &status, WNOHANG) == job) break;
    if (!started) ::usleep(20000);
  }
  ASSERT_TRUE(started) << "the model never ran: " << slurp(w / "terminal.out");
  ::kill(job, SIGKILL);
  ::waitpid(job, &status, 0);
  fs::remove(slow);
  std::string out, log;
  const int code = run_batch(w, out, log);
  const std::string t = slurp(trace);
  // The killed run's part ended before any part of the new run started.
  ASSERT_NE(t.find("end"), std::string::npos) << t;
  EXPECT_EQ(t.find("start", t.find("start") + 1), t.find("end") + 4) << t;
  if (code != 0) {
    EXPECT_THAT(out, HasSubstr("is still running: process ")) << out;
    return;
  }
  EXPECT_THAT(log, HasSubstr("Job ended successfully")) << log << out;
  for (const char* f : {"bs1b-2021.sl4", "bs1b-2023.sl4", "bs1b-br1r-pl1p-2023.sl4", "BS1B-BR1R-PL1P-devc.csv"})
    EXPECT_TRUE(fs::exists(w / f)) << f;
}

// A lock that is there but cannot be the user's: the keep folder's
// dravolin-keep.lock a folder, a dangling link, a link to another user's
// file, another user's 0600 file, the user's own file with mode 000 (as
// root, which opens any file, the runs are the user nobody's) or an
// immutable file (root alone can make one), and the runtime folder's
// single-instance lock dravolin.lock a folder or a dangling link. Two batch
// jobs of that lock started at one moment (their other folders apart): both
// refused, exit 1, naming the lock and why; no part of either runs, and
// neither passes the temporary folder they share over for the other.
TEST_F(ExampleDynamic, ALockThatCannotBeTheUsersRefusesBothRunsStartedAtOnce) {
  struct Case {
    std::string name;
    bool keep;  // the keep folder's lock, else the single-instance lock
    std::string why;
    std::function<bool(const fs::path&)> plant;  // given the lock's name; false: cannot be made here
    bool as_nobody = false;                      // as root, the runs are nobody's
  };
  const bool root = ::geteuid() == 0;
  const fs::path nowhere = dir / "nowhere";
  auto theirs = [&](const fs::path& f) {
    std::ofstream(f) << "theirs\n";
    return ::chmod(f.c_str(), 0600) == 0 && ::chown(f.c_str(), 65534, 65534) == 0;
  };
  std::vector<fs::path> immutable;
  const std::vector<Case> cases = {
      {"a folder", true, "it is a folder", [](const fs::path& l) { return fs::create_directory(l); }},
      {"a dangling link", true, "it is a symbolic link",
       [&](const fs::path& l) {
         fs::create_symlink(nowhere, l);
         return true;
       }},
      {"a link to another user's file", true, "it is a symbolic link",
       [&](const fs::path& l) {
         const fs::path target = root ? dir / "theirs" : fs::path("/etc/passwd");
         if (root && !theirs(target)) return false;
         fs::create_symlink(target, l);
         return true;
       }},
      {"another user's 0600 file", true, "it is another user's file",
       [&](const fs::path& l) { return root && theirs(l); }},
      {"an immutable file", true, "Operation not permitted",
       [&](const fs::path& l) {
         std::ofstream(l) << "";
         const int fd = ::open(l.c_str(), O_RDONLY);
         int flags = 0;
         const bool made = root && fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
         if (fd >= 0) ::close(fd);
         if (made) immutable.push_back(l);
         return made;
       }},
      {"the single-instance lock a folder", false, "it is a folder",
       [](const fs::path& l) { return fs::create_directory(l); }},
      {"the single-instance lock a dangling link", false, "it is a symbolic link",
       [&](const fs::path& l) {
         fs::create_symlink(nowhere, l);
         return true;
       }},
      {"the user's own file with mode 000", true, "Permission denied",
       [](const fs::path& l) {
         std::ofstream(l) << "";
         return ::chmod(l.c_str(), 0) == 0;
       },
       true},
  };
  // Two runs of one lock, at once; the folders of case N.
  auto both = [&](const Case& c, int n) {
    SCOPED_TRACE(c.name);
    const fs::path k = dir / ("k" + std::to_string(n)), keep = k / "KXKEEP" / "Dravolinkeep";
    const fs::path runtime = dir / ("r" + std::to_string(n));
    fs::path w[2], kx[2], rt[2];
    for (int j = 0; j < 2; ++j) {
      w[j] = dir / ("job" + std::to_string(n) + "-" + std::to_string(j));
      kx[j] = c.keep ? k : dir / ("k" + std::to_string(n) + "-" + std::to_string(j));
      rt[j] = c.keep ? dir / ("r" + std::to_string(n) + "-" + std::to_string(j)) : runtime;
    }
    return std::make_tuple(keep, runtime, std::vector<fs::path>{w[0], w[1]}, std::vector<fs::path>{kx[0], kx[1]},
                           std::vector<fs::path>{rt[0], rt[1]});
  };
  auto lay = [&](const Case& c, int n) {
    auto [keep, runtime, w, kx, rt] = both(c, n);
    for (int j = 0; j < 2; ++j) {
      lay_out(w[j]);
      fs::create_directories(kx[j] / "KXKEEP" / "Dravolinkeep");
      fs::create_directories(rt[j]);
      fs::permissions(rt[j], fs::perms::owner_all);
    }
  };
  auto run_both = [&](const Case& c, int n) {
    auto [keep, runtime, w, kx, rt] = both(c, n);
    SCOPED_TRACE(c.name);
    const fs::path lock = c.keep ? keep / "dravolin-keep.lock" : runtime / "dravolin.lock";
    const pid_t a = start_batch(w[0], kx[0], rt[0]), b = start_batch(w[1], kx[1], rt[1]);
    const int code[2] = {exit_code_of(a), exit_code_of(b)};
    for (int j = 0; j < 2; ++j) {
      const std::string out = slurp(w[j] / "terminal.out");
      EXPECT_EQ(code[j], 1) << out;
      EXPECT_THAT(out, HasSubstr(std::string("Cannot run since the ") +
                                 (c.keep ? "keep folder's lock " : "single-instance lock ") + lock.string() +
                                 " cannot be taken: " + c.why + "."))
          << out;
      EXPECT_FALSE(fs::exists(w[j] / "bs1b-2021.sl4"));
      // Nor does either pass over the temporary folder they share for the
      // other's check whether it can be written.
      EXPECT_THAT(out, Not(HasSubstr("The temporary folder "))) << out;
    }
  };
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    if (c.as_nobody && root) continue;
    lay(c, n);
    auto [keep, runtime, w, kx, rt] = both(c, n);
    if (!c.plant(c.keep ? keep / "dravolin-keep.lock" : runtime / "dravolin.lock")) {
      std::cout << "[ SKIPPED  ] " << c.name << ": the test cannot make it here\n";
      continue;
    }
    run_both(c, n);
  }
  for (const fs::path& l : immutable) {
    const int fd = ::open(l.c_str(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
  }
  if (!root) return;
  if (!become_nobody()) GTEST_SKIP() << "running as root, and no setpriv or no user nobody to run the job as";
  n = 0;
  for (const Case& c : cases) {
    ++n;
    if (!c.as_nobody) continue;
    lay(c, n);
    hand_to_nobody();
    if (HasFatalFailure()) return;
    auto [keep, runtime, w, kx, rt] = both(c, n);
    const fs::path lock = keep / "dravolin-keep.lock";
    ASSERT_TRUE(c.plant(lock));
    ASSERT_EQ(::chown(lock.c_str(), other->pw_uid, other->pw_gid), 0);
    run_both(c, n);
  }
  back_from_nobody();
}

// A process that holds the working folder's lock (a part of a run of
// another keep folder, a copy of the same one) holds the job back and is
// named once, with its program, and the refused start writes nothing into
// the folder.
TEST_F(ExampleDynamic, AHeldWorkingFolderIsNamedAndARefusalWritesNothingThere) {
  const fs::path w = dir / "job";
  lay_out(w);
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}), 0) << out;
  const fs::path lock = w / ".dravolin-work.lock";
  EXPECT_FALSE(fs::exists(lock));
  std::ofstream(lock) << "";
  auto names = [&] {
    std::vector<std::string> n;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(w))
      if (e.path().filename() != "terminal.out")
        n.push_back(e.path().filename().string() + " " + std::to_string(fs::file_size(e.path(), ec)));
    std::sort(n.begin(), n.end());
    return n;
  };
  const std::vector<std::string> before = names();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t mine = ::fork();
  if (mine == 0) {
    const int fd = ::open(lock.c_str(), O_RDWR);
    const char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(c, 'y');
  EXPECT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}, dir / "other", false, true), 1) << out;
  const std::string refusal = "Cannot start the job since another job runs in the working folder " + w.string() + ": ";
  EXPECT_THAT(out, HasSubstr(refusal)) << out;
  EXPECT_EQ(out.find(refusal), out.rfind(refusal)) << out;
  EXPECT_THAT(out, HasSubstr("; with its parts: process " + std::to_string(mine) + " (")) << out;
  EXPECT_EQ(names(), before);
  ::kill(mine, SIGKILL);
  ::waitpid(mine, nullptr, 0);
}

std::vector<fs::path> left_by_a_killed_maker(const std::vector<fs::path>& targets);

// Two users of one group, made for a test (as root, with the system's
// tools), each with a home of their own (keep, temporary, runtime and
// configuration folders in it) under a folder all may reach, and the
// program copied where both may run it; all gone with the scope. Made is
// false, with why in WhyNot, where users cannot be made.
struct Classmates {
  std::string group, whyNot;
  std::vector<std::string> users;
  std::vector<uid_t> uids;
  gid_t gid = 0;
  fs::path top, prog;
  bool made = false;
  Classmates() {
    if (::geteuid() != 0) {
      whyNot = "not running as root";
      return;
    }
    for (const char* t : {"/usr/sbin/groupadd", "/usr/sbin/useradd", "/usr/sbin/userdel", "/usr/sbin/groupdel",
                          "/usr/bin/setpriv"})
      if (!fs::exists(t)) {
        whyNot = std::string("no ") + t;
        return;
      }
    top = kx_test_paths::make_scratch_folder("/tmp/kx_class_");
    fs::permissions(top, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const std::string tag = std::to_string(::getpid());
    if (kx_testing::run_program("/usr/sbin/groupadd", {"kxcls" + tag}, top) != 0) {
      whyNot = "groupadd failed";
      return;
    }
    group = "kxcls" + tag;
    for (const char* who : {"a", "b"}) {
      const std::string name = "kxst" + std::string(who) + tag;
      if (kx_testing::run_program("/usr/sbin/useradd", {"-M", "-N", "-g", group, "-s", "/bin/sh", name}, top) != 0) {
        whyNot = "useradd failed";
        return;
      }
      users.push_back(name);
      const passwd* pw = ::getpwnam(name.c_str());
      if (pw == nullptr) {
        whyNot = "no user " + name + " after useradd";
        return;
      }
      uids.push_back(pw->pw_uid);
      gid = pw->pw_gid;
      for (const char* d : {"", "keep", "temp", "run", "config"}) {
        fs::create_directories(home(uids.size() - 1) / d);
        ::chown((home(uids.size() - 1) / d).c_str(), pw->pw_uid, gid);
        ::chmod((home(uids.size() - 1) / d).c_str(), 0700);
      }
    }
    fs::remove(top / "terminal.out");
    prog = top / "prog";
    fs::create_directories(prog);
    fs::copy_file(fs::path(KX_BINARY_DIR) / "apps" / "dravolin" / "dravolin", prog / "dravolin");
    for (const postprograms::PostProgram& p : postprograms::kPostPrograms)
      if (p.kind == postprograms::PostKind::Dynamic)
        fs::copy_file(fs::path(KX_BINARY_DIR) / "apps" / "dravolin" / p.name, prog / p.name);
    made = true;
  }
  ~Classmates() {
    std::error_code ec;
    if (!top.empty()) fs::remove_all(top, ec);
    for (const std::string& u : users) (void)kx_testing::run_program("/usr/sbin/userdel", {u}, "/");
    if (!group.empty()) (void)kx_testing::run_program("/usr/sbin/groupdel", {group}, "/");
    std::error_code ignored;
    fs::remove("/terminal.out", ignored);
  }
  fs::path home(std::size_t i) const { return top / ("home-" + users[i]); }
  fs::path keep(std::size_t i) const { return home(i) / "keep" / "KXKEEP" / "Dravolinkeep"; }
  // The words that run CMD in the folder W as user I, with umask 002, the
  // user's own folders in the environment and ENV besides.
  std::vector<std::string> as(std::size_t i, const fs::path& W, const std::vector<std::string>& Cmd,
                              const std::vector<std::string>& Env = {}) const {
    std::vector<std::string> a{"-k", "10", "300", "/usr/bin/setpriv", "--reuid=" + std::to_string(uids[i]),
                               "--regid=" + std::to_string(gid), "--init-groups", "/bin/sh", "-c",
                               "umask 002; cd \"$1\" && shift && exec \"$@\"", "sh", W.string(), "/usr/bin/env",
                               "HOME=" + home(i).string(), "KXKEEP=" + (home(i) / "keep").string(),
                               "KXTEMP=" + (home(i) / "temp").string(),
                               "XDG_RUNTIME_DIR=" + (home(i) / "run").string(),
                               "XDG_CONFIG_HOME=" + (home(i) / "config").string(), "QT_QPA_PLATFORM=offscreen"};
    a.insert(a.end(), Env.begin(), Env.end());
    a.insert(a.end(), Cmd.begin(), Cmd.end());
    return a;
  }
  // What user I printed last (standard error too).
  std::string out(std::size_t i) const { return slurp(home(i) / "terminal.out"); }
  // Everything under W becomes user I's, in the group, as a run with umask
  // 002 makes it: folders 2775, files 0664, programs 0775.
  void hand_over(const fs::path& W, std::size_t i) const {
    for (const auto& e : fs::recursive_directory_iterator(W)) {
      ::lchown(e.path().c_str(), uids[i], gid);
      if (e.is_directory()) ::chmod(e.path().c_str(), 02775);
      else ::chmod(e.path().c_str(), (fs::status(e.path()).permissions() & fs::perms::owner_exec) != fs::perms::none
                                         ? 0775 : 0664);
    }
    ::chown(W.c_str(), uids[i], gid);
    ::chmod(W.c_str(), 02775);
  }
};

// A job running in a folder of a group (mode 2775, umask 002), started by
// one user: another user's start of it, while the first job's first part
// runs (held there until the second start has ended), waits and then stops,
// naming that job's user, process and keep folder, and changes nothing in
// the folder; the first job ends whole. What a killed run of the second
// user's left half-made there stays, the first job naming it once.
TEST_F(ExampleDynamic, AnotherUsersStartOfARunningJobsFolderWaitsOrStopsNamingItAndDeletesNothing) {
  Classmates c;
  if (!c.made) GTEST_SKIP() << "two users cannot be made here: " << c.whyNot;
  const fs::path cls = c.top / "class", w = cls / "job", sig = c.top / "sig";
  fs::create_directories(sig);
  ::chmod(sig.c_str(), 0777);
  lay_out(w);
  // The first part waits for the word to go on (the model's checks before
  // a job do not).
  wrap_model(w, "case \"$2\" in */chkmodel.sti) ;; *) if [ ! -e '" + (sig / "go").string() + "' ]; then : > '" +
                    (sig / "started").string() + "'; while [ ! -e '" + (sig / "go").string() +
                    "' ]; do sleep 0.05; done; fi;; esac\nexec '" +
                    (w / "model" / "real" / "minicge").string() + "' \"$@\"\n");
  c.hand_over(cls, 0);
  const std::vector<fs::path> left = left_by_a_killed_maker({w / "bs1b-2022.sl4"});
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(::chown(left[0].c_str(), c.uids[1], c.gid), 0);
  const std::vector<std::string> job = {(c.prog / "dravolin").string(), "all", "all", "minicge-dyn.ds1"};
  const pid_t first = kx_testing::start_program("/usr/bin/timeout", c.as(0, w, job), c.home(0), true);
  ASSERT_GT(first, 0);
  for (int i = 0; i < 6000 && !fs::exists(sig / "started"); ++i) ::usleep(20000);
  ASSERT_TRUE(fs::exists(sig / "started")) << c.out(0);
  const auto before = files_of(w);
  EXPECT_EQ(kx_testing::run_program("/usr/bin/timeout", c.as(1, w, job), c.home(1), true), 1) << c.out(1);
  const std::string second = c.out(1);
  const std::string refusal =
      "Cannot start the job since another job runs in the working folder " + w.string() + ": user " + c.users[0] +
      "'s process ";
  EXPECT_THAT(second, HasSubstr(refusal)) << second;
  EXPECT_EQ(second.find(refusal), second.rfind(refusal)) << second;
  EXPECT_THAT(second, HasSubstr(" minicge-dyn.ds1), of the keep folder " + c.keep(0).string())) << second;
  const auto after = files_of(w);
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) {
    const auto now = after.find(name);
    EXPECT_TRUE(now != after.end() && now->second == bytes) << name;
  }
  std::ofstream(sig / "go") << "";
  EXPECT_EQ(exit_code_of(first), 0) << c.out(0);
  const std::string log = slurp(c.keep(0) / "BatchJobs.log");
  EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << c.out(0);
  check_results(w);
  EXPECT_FALSE(fs::exists(w / ".dravolin-work.lock"));
  const std::string named = "Left " + left[0].string() + ", a temporary file that a stopped run of " + c.users[1] +
                            "'s left half-made: only a run of " + c.users[1] + "'s removes it.";
  EXPECT_THAT(log, HasSubstr(named)) << log;
  EXPECT_EQ(log.find(named), log.rfind(named)) << log;
  EXPECT_EQ(slurp(left[0]), "half");
}

// A folder of a group with the sticky bit (mode 3775), the files of the
// last run another user's: whatever is done with the outputs before a run,
// another user's start stops before it, naming the first file it may not
// replace (the period's Command file) and why, and every output keeps its
// bytes.
TEST_F(ExampleDynamic, AnotherUsersFilesInAStickyFolderStopTheRunAtItsStart) {
  Classmates c;
  if (!c.made) GTEST_SKIP() << "two users cannot be made here: " << c.whyNot;
  const fs::path cls = c.top / "class", w = cls / "job";
  lay_out(w);
  c.hand_over(cls, 0);
  ::chmod(cls.c_str(), 03775);
  ::chmod(w.c_str(), 03775);
  const std::vector<std::string> base = {(c.prog / "dravolin").string(), "base", "2021-2021", "minicge-dyn.ds1"};
  ASSERT_EQ(kx_testing::run_program("/usr/bin/timeout", c.as(0, w, base), c.home(0), true), 0) << c.out(0);
  const auto before = files_of(w);
  const std::string refusal = "Cannot replace file " + (w / "bs1b-2021.cmf").string() + " (Operation not permitted)";
  for (const char* outputs : {"delete", "move", "neither"}) {
    SCOPED_TRACE(outputs);
    fs::create_directories(c.keep(1));
    std::ofstream(c.keep(1) / "Dravolin.ini") << "[Environment]\nOutputs Before Run=" << outputs << "\n";
    for (const fs::path& f : {c.keep(1) / "..", c.keep(1), c.keep(1) / "Dravolin.ini"})
      ::chown(f.c_str(), c.uids[1], c.gid);
    EXPECT_EQ(kx_testing::run_program("/usr/bin/timeout", c.as(1, w, base), c.home(1), true), 1) << c.out(1);
    EXPECT_THAT(c.out(1), HasSubstr(refusal)) << c.out(1);
    expect_same_files(w, before, files_of(w));
  }
}

// TMP, TMPDIR or TEMP naming a folder the user may not write (another's,
// mode 0755): the job passes it over and so do its parts, which make their
// files in the job's own temporary folder; the model run by hand stops
// naming the folder and the variable that named it.
TEST_F(ExampleDynamic, ATemporaryFolderTheUserMayNotWriteIsPassedOverByTheJobsPartsAndNamedByTheModel) {
  Classmates c;
  if (!c.made) GTEST_SKIP() << "two users cannot be made here: " << c.whyNot;
  const fs::path theirs = c.top / "their-tmp", w = c.home(1) / "job";
  fs::create_directories(theirs);
  ::chown(theirs.c_str(), c.uids[0], c.gid);
  ::chmod(theirs.c_str(), 0755);
  lay_out(w);
  c.hand_over(w, 1);
  for (const char* var : {"TMP", "TMPDIR", "TEMP"}) {
    SCOPED_TRACE(var);
    const std::string set = std::string(var) + "=" + theirs.string();
    EXPECT_EQ(kx_testing::run_program(
                  "/usr/bin/timeout",
                  c.as(1, w, {(c.prog / "dravolin").string(), "base", "2021-2021", "minicge-dyn.ds1"}, {set}),
                  c.home(1), true),
              0)
        << c.out(1);
    EXPECT_THAT(slurp(c.keep(1) / "BatchJobs.log"), HasSubstr("Job ended successfully ")) << c.out(1);
    EXPECT_THAT(c.out(1), Not(HasSubstr("Cannot create a file"))) << c.out(1);
    // By hand, the Command file the job left, with only that variable set.
    std::vector<std::string> hand = c.as(1, w, {"/usr/bin/env", "-u", "TEMP", "-u", "TMPDIR", "-u", "TMP", set,
                                                (w / "model" / "minicge").string(), "-cmf", "bs1b-2021.cmf"});
    EXPECT_EQ(kx_testing::run_program("/usr/bin/timeout", hand, c.home(1), true), 1) << c.out(1);
    EXPECT_THAT(c.out(1), HasSubstr("%% Cannot create a file in the folder " + theirs.string() + " (" + var +
                                    " names it): Permission denied."))
        << c.out(1);
    EXPECT_TRUE(fs::is_empty(theirs));
  }
}

// A temporary folder that an earlier run saved (TempDir= in the keep
// folder's Dravolin.ini) is held to the names' rule as every other source
// is: one whose name is too long for the job's names, or holds a marker
// the model replaces, is passed over for the environment's with the same
// one line, and nothing of the job goes into it.
TEST_F(ExampleDynamic, ASavedTemporaryFolderWhoseNameBreaksTheRuleIsPassedOverWithItsLine) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  const fs::path used = dir / "temp" / "KXTEMP" / "Dravolintemp";
  lay_out(w);
  struct Case {
    fs::path saved;
    std::string why;  // the start of why, after "cannot be used ("
  };
  const std::vector<Case> cases = {
      {of_length("long", 225), "its name is 225 characters long: the names of the files in it would be longer "},
      {dir / "t<CMF>z", "its name holds "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved.string());
    fs::create_directories(c.saved);
    fs::permissions(c.saved, fs::perms::owner_all);
    fs::create_directories(keep);
    std::ofstream(keep / "Dravolin.ini") << "[Options]\nDravolVersion=382\n[Environment]\nTempDir=" << c.saved.string()
                                         << "\n";
    std::string out, log;
    EXPECT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}, {}, false, true), 0) << out;
    const std::string line = "The temporary folder " + c.saved.string() + " cannot be used (" + c.why;
    EXPECT_THAT(out, HasSubstr(line)) << out;
    EXPECT_EQ(out.find(line), out.rfind(line)) << out;
    EXPECT_THAT(out, HasSubstr("), so " + used.string() + " is used.")) << out;
    EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
    EXPECT_TRUE(fs::is_empty(c.saved));
  }
}

// The temporaries a maker of the system's own (a child of this process,
// through the runtime's make_temp_beside) was writing beside TARGETS when
// it was killed (SIGKILL): their paths.
std::vector<fs::path> left_by_a_killed_maker(const std::vector<fs::path>& targets) {
  int names[2];
  if (::pipe(names) != 0) return {};
  const pid_t maker = ::fork();
  if (maker == 0) {
    ::close(names[0]);
    std::string made;
    for (const fs::path& t : targets) {
      std::string tmp;
      const int fd = rt::make_temp_beside(t.string(), tmp);
      if (fd < 0 || ::write(fd, "half", 4) != 4) ::_exit(2);
      made += tmp + '\n';
    }
    (void)!::write(names[1], made.data(), made.size());
    ::close(names[1]);
    for (;;) ::pause();
  }
  ::close(names[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(names[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(names[0]);
  if (maker > 0) {
    ::kill(maker, SIGKILL);
    ::waitpid(maker, nullptr, 0);
  }
  std::vector<fs::path> left;
  for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    left.emplace_back(text.substr(at, nl - at));
  return left;
}

// What a killed run (SIGKILL, a crash) left half-made, the hidden
// temporary files of the system's own naming in the keep folder and the
// working folder, goes with the next job of those folders, each named in
// its logs. A hidden file of the user's stays, whatever its form: a name
// of the shape of a temporary proves nothing of who made it (a hard link of
// the job's basedata.har under one too).
TEST_F(ExampleDynamic, TheTemporariesAKilledRunLeftGoWithTheNextJobAndAreNamed) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  lay_out(w);
  fs::create_directories(keep);
  std::ofstream(keep / "Dravolin.ini") << "[Environment]\nAdd to Jobs Log File=1\n";
  const std::vector<fs::path> left = left_by_a_killed_maker({keep / "base.ini", w / "bs1b-2021.sl4", w / "dw"});
  ASSERT_EQ(left.size(), 3u);
  const std::vector<fs::path> users = {w / ".notes.backup",    w / ".seen",         keep / ".base.ini.123456",
                                       w / ".mydata.har.Q1w2E3", w / ".x.BACKUP",   w / ".x.Backup",
                                       w / ".x.Draft1",         w / ".x.v2copy",     w / ".x.ABC123",
                                       w / ".a.b.c.Xy12Z9",     keep / ".base.ini.AbC12x", keep / ".Dravolin.ini.Bak001",
                                       keep / ".notes.Backup"};
  for (const fs::path& f : users) std::ofstream(f) << "mine";
  const std::string base = slurp(w / "basedata.har");
  fs::create_hard_link(w / "basedata.har", w / ".hard.Ab12Cd");
  std::string out, log;
  ASSERT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}), 0) << out;
  const std::string jobs = slurp(keep / "bigjobs.log");
  for (const fs::path& f : left) {
    SCOPED_TRACE(f.string());
    EXPECT_FALSE(fs::exists(f));
    const std::string line = "Removed " + f.string() + ", a temporary file that a stopped run left half-made.";
    EXPECT_THAT(log, HasSubstr(line + "\r\n")) << log;
    EXPECT_THAT(jobs, HasSubstr(line + "\r\n")) << jobs;
  }
  for (const fs::path& f : users) EXPECT_EQ(slurp(f), "mine") << f;
  EXPECT_EQ(slurp(w / ".hard.Ab12Cd"), base);
  EXPECT_EQ(slurp(w / "basedata.har"), base);
  EXPECT_THAT(log, Not(HasSubstr("Removed " + w.string() + "/.hard."))) << log;
  EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
}

// A save of the user's own in flight in the working folder (no part of a
// job: a temporary made by mktemp, held open while it is written, then
// renamed over its name) when a job starts there: the job leaves it be,
// and the save ends whole.
TEST_F(ExampleDynamic, AUsersSaveInFlightWhenAJobStartsEndsWhole) {
  const fs::path w = dir / "job", saving = dir / "saving", go = dir / "go";
  lay_out(w);
  const std::string save = "cd '" + w.string() + "' && t=$(mktemp .mydata.har.XXXXXX) && exec 3>\"$t\" && " +
                           "printf 'first half\\n' >&3 && : > '" + saving.string() + "' && " +
                           "while [ ! -e '" + go.string() + "' ]; do sleep 0.02; done && " +
                           "printf 'second half\\n' >&3 && exec 3>&- && mv \"$t\" mydata.har";
  const pid_t saver = kx_testing::start_program("/bin/sh", {"-c", save}, dir);
  ASSERT_GT(saver, 0);
  for (int i = 0; i < 3000 && !fs::exists(saving); ++i) ::usleep(10000);
  ASSERT_TRUE(fs::exists(saving)) << slurp(dir / "terminal.out");
  std::string out, log;
  EXPECT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}), 0) << out;
  EXPECT_THAT(log, Not(HasSubstr(".mydata.har."))) << log;
  std::ofstream(go) << "";
  EXPECT_EQ(exit_code_of(saver), 0) << slurp(dir / "terminal.out");
  EXPECT_EQ(slurp(w / "mydata.har"), "first half\nsecond half\n");
}

// A run of the system killed (SIGKILL, by the tracer's fault injection) as
// it puts one of its own temporaries in place, written whole beside its
// name (its first in the keep folder, its first in the working folder): the
// next job removes what it left; the keep folder's, which its start's sweep
// finds, named in its logs (the working folder's, a Command file's, goes as
// the job writes that file again, which first takes back what a stopped
// writer left of its name).
TEST_F(ExampleDynamic, WhatARunKilledWhileItWroteLeftGoesWithTheNextJob) {
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "strace cannot trace a program here";
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  const std::vector<std::string> job = {"base", "2021-2021", "minicge-dyn.ds1"};
  // The job laid out afresh, with a keep folder of its settings alone.
  auto afresh = [&] {
    fs::remove_all(w);
    fs::remove_all(dir / "keep");
    lay_out(w);
    fs::create_directories(keep);
    std::ofstream(keep / "Dravolin.ini") << "[Environment]\nAdd to Jobs Log File=1\n";
  };
  afresh();
  // The renames of dravolin's own (the first process traced), and of each
  // folder the first that puts a temporary of its own in place: its
  // number, and the start of the temporary's name ("." + the name +
  // ".dvtmp-"; the rest is the process's own).
  std::map<std::string, std::pair<int, fs::path>> first;
  {
    const kx_testing::traced_run r = kx_testing::run_traced("/usr/bin/env", dravolin_env(job), w, "rename");
    ASSERT_EQ(r.code, 0) << slurp(w / "terminal.out");
    ASSERT_FALSE(r.calls.empty());
    const std::string pid = r.calls.front().substr(0, r.calls.front().find(' '));
    int n = 0;
    for (const std::string& c : r.calls) {
      if (c.substr(0, c.find(' ')) != pid) continue;
      ++n;
      const auto from = c.find("rename(\"") + 8;
      const fs::path tmp = c.substr(from, c.find('"', from) - from);
      for (const fs::path& f : {keep, w})
        if (const std::string leaf = tmp.filename().string(), mark = ".dvtmp-" + pid + "-";
            tmp.parent_path() == f && leaf.find(mark) != std::string::npos && !first.count(f.string()))
          first[f.string()] = {n, f / leaf.substr(0, leaf.find(mark) + 7)};
    }
  }
  ASSERT_EQ(first.size(), 2u);
  for (const auto& [folder, moment] : first) {
    const auto& [at, start] = moment;
    SCOPED_TRACE(start.string());
    afresh();
    const kx_testing::fault_run r =
        kx_testing::run_with_fault("/usr/bin/env", dravolin_env(job), w, "rename", "signal=SIGKILL", at);
    ASSERT_TRUE(r.injected);
    ASSERT_EQ(r.code, 128 + SIGKILL);
    fs::path left;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().string().rfind(start.string(), 0) == 0) left = e.path();
    ASSERT_FALSE(left.empty()) << "nothing left of " << start;
    std::string out, log;
    ASSERT_EQ(run_batch(w, out, log, job), 0) << out;
    EXPECT_FALSE(fs::exists(left)) << left;
    if (folder != keep.string()) continue;
    const std::string line = "Removed " + left.string() + ", a temporary file that a stopped run left half-made.\r\n";
    EXPECT_THAT(log, HasSubstr(line)) << log;
    EXPECT_THAT(slurp(keep / "bigjobs.log"), HasSubstr(line));
  }
}

// Each lock of a run a hard link of another file: the keep folder's
// dravolin-keep.lock of the job's own basedata.har, the working folder's
// lock (in that folder) and the runtime folder's single-instance lock
// of files in the user's home. Each is made a file of its own: the other
// file keeps its bytes and its rights, and the job runs.
TEST_F(ExampleDynamic, ALockThatIsAHardLinkIsMadeAFileOfItsOwn) {
  const fs::path w = dir / "job", keep = dir / "keep" / "KXKEEP" / "Dravolinkeep";
  lay_out(w);
  fs::create_directories(keep);
  struct Case {
    std::string name;
    fs::path lock, other;
    std::string bytes;
    fs::perms mode;
  };
  std::vector<Case> cases = {
      {"the keep folder's lock", keep / "dravolin-keep.lock", w / "basedata.har"},
      {"the working folder's lock", w / ".dravolin-work.lock", dir / "notes.txt"},
      {"the single-instance lock", dir / "run" / "dravolin.lock", dir / "plan.txt"},
  };
  for (Case& c : cases) {
    if (!fs::exists(c.other)) std::ofstream(c.other) << "mine\n";
    fs::permissions(c.other, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read);
    c.bytes = slurp(c.other);
    c.mode = fs::status(c.other).permissions();
    fs::create_hard_link(c.other, c.lock);
  }
  std::string out, log;
  EXPECT_EQ(run_batch(w, out, log, {"base", "2021-2021", "minicge-dyn.ds1"}), 0) << out;
  EXPECT_THAT(log, HasSubstr("Job ended successfully ")) << log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(slurp(c.other), c.bytes);
    EXPECT_EQ(fs::status(c.other).permissions(), c.mode);
    EXPECT_EQ(fs::hard_link_count(c.other), 1u);
  }
}

}  // namespace
