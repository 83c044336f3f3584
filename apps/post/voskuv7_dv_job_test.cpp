// A dynamic job of the large model voskuv7-dv as a user of the installed
// system runs it (docs/voskuv7-dv-job.md): the
// installed generator's synthetic files at 10/3/10, where the variables
// exogenous on some of their components (tinc, qes) make shock statements
// of more than 500 characters; the closure from the generator's exogenous
// statement, common to the Base and the Policy; the whole job in batch mode,
// both ways of making the shocks with which the Rerun and the Policy follow
// the Base. The job ends with exit code 0 and BOT and Command-file lines
// the model reads, the Rerun reproduces the Base, and every Command file the
// orchestrator wrote, run again by hand in a copy of the working folder,
// gives the job's Solution file and data files value by value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cmake/test_scratch_folder.h"
#include "gui/data/hardata.h"
#include "gui/data/kxheader.h"
#include "post/forms.h"
#include "post/solution.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.flush()) << p;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The name after "=" of the statements of a Command file that begin with
// `key` (case ignored), up to ";".
std::vector<std::string> named_files(const std::string& cmf, const std::string& key) {
  std::vector<std::string> out;
  for (const std::string& l : lines_of(cmf)) {
    std::string low = l;
    std::transform(low.begin(), low.end(), low.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (low.rfind(key, 0) != 0 || l.find('=') == std::string::npos) continue;
    std::string name = l.substr(l.find('=') + 1);
    name = name.substr(0, name.find(';'));
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    out.push_back(name);
  }
  return out;
}

// Two Solution files hold the same variables, closure and results, value by
// value.
void expect_same_solution(const fs::path& a, const fs::path& b) {
  SCOPED_TRACE(a.string() + " and " + b.string());
  const post::solution x = post::read_solution(a.string()), y = post::read_solution(b.string());
  ASSERT_EQ(x.vars.size(), y.vars.size());
  for (std::size_t v = 0; v < x.vars.size(); ++v) {
    const post::variable &p = x.vars[v], &q = y.vars[v];
    ASSERT_EQ(p.name, q.name);
    EXPECT_EQ(p.closure, q.closure) << p.name;
    EXPECT_EQ(p.has_value, q.has_value) << p.name;
    EXPECT_EQ(p.value, q.value) << p.name;
  }
}

// Two Header Array files hold the same headers, and their real headers the
// same values, element by element (what differs is their creation time).
void expect_same_data(const fs::path& a, const fs::path& b) {
  SCOPED_TRACE(a.string() + " and " + b.string());
  const auto x = post::read_har(a.string(), "data file"), y = post::read_har(b.string(), "data file");
  ASSERT_EQ(x->HeadCount(), y->HeadCount());
  for (std::int32_t i = 1; i <= x->HeadCount(); ++i) {
    const kxhar::TKXHeader* h = x->GetHeadItem(i);
    const kxhar::TKXHeader* g = y->GetHeadItem(i);
    ASSERT_TRUE(h && g);
    ASSERT_EQ(h->Header, g->Header);
    if (!h->IsRealHeader()) continue;
    const post::layout l = post::layout_of(*h), m = post::layout_of(*g);
    ASSERT_EQ(l.nd, m.nd) << h->Header;
    ASSERT_EQ(l.len, m.len) << h->Header;
    std::int64_t first_difference = -1;
    post::for_each_index(*h, [&](const kxdyndim::TDims& ix, std::int64_t n, const std::array<std::int64_t, 8>& at) {
      if (first_difference < 0 && post::get(*h, ix) != post::get(*g, post::index_of(m, at))) first_difference = n;
    });
    EXPECT_EQ(first_difference, -1) << h->Header << ": the first element that differs (from 0)";
  }
}

class Voskuv7DvJob : public ::testing::Test {
 protected:
  // The build installed once into a prefix of the suite's own.
  static void SetUpTestSuite() {
    top = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "kx_vosjob_");
    const std::string build = fs::path(KX_BINARY_DIR).lexically_normal().string();
    const int code =
        kx_testing::run_program_within(KX_CMAKE, {"--install", build, "--prefix", (top / "prefix").string()}, top, 300);
    install_log = slurp(top / "terminal.out");
    installed = code == 0;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(top, ec);
  }
  void SetUp() override {
    ASSERT_TRUE(installed) << install_log;
    dir = kx_test_paths::make_scratch_folder(top / "job_");
  }
  static fs::path bin(const std::string& program) { return top / "prefix" / "bin" / program; }

  // The job's files in W, as the page lays them out: the generator's files
  // in W/synth, the example's sim details changed for the model, the
  // closure from the generator's exogenous statement, its shocks for the
  // Base, one more for the Policy.
  void lay_out(const fs::path& W, bool sol_file_shocks) {
    const std::vector<std::string> synth{"10/3/10", "1", (W / "synth").string()};
    ASSERT_EQ(kx_testing::run_program_within(bin("voskuv7-dv-synth").string(), synth, dir, 300), 0)
        << slurp(dir / "terminal.out");
    fs::copy_file(W / "synth" / "basedata.har", W / "basedata.har");
    const fs::path example = top / "prefix" / "share" / "dravolin" / "example" / "minicge-dyn";
    std::string ds1;
    for (const std::string& l : lines_of(slurp(example / "minicge-dyn.ds1"))) {
      const std::string key = l.substr(0, l.find('='));
      if (key == "Model") ds1 += "Model=synth/voskuv7-dv\n";
      else if (key == "Model Name") ds1 += "Model Name=voskuv7-dv\n";
      else if (key == "Model Info File") ds1 += "Model Info File=synth/voskuv7-dv.MIN\n";
      else if (key == "Dynamic Info File") ds1 += "Dynamic Info File=synth/voskuv7-dv.DIN\n";
      else if (key == "Sim Directory") ds1 += "Sim Directory=/vos-dyn\n";
      else if (key == "Sol File Shocks") ds1 += std::string("Sol File Shocks=") + (sol_file_shocks ? "1" : "0") + "\n";
      else if (key == "0") ds1 += "0=File BASEDATA = basedata.har ;\n";
      else if (key != "1") ds1 += l + "\n";
    }
    put(W / "vos-dyn.ds1", ds1);
    fs::copy_file(example / "minicge-dyn.ds2", W / "vos-dyn.ds2");
    put(W / "cmfstart.txt", slurp(example / "cmfstart.txt") + "assertions = warn ;\n");
    std::string closure, shocks;
    bool in_exogenous = false;
    for (const std::string& l : lines_of(slurp(W / "synth" / "gragg.cmf"))) {
      in_exogenous = in_exogenous || l.rfind("exogenous", 0) == 0;
      if (in_exogenous) closure += l + "\n";
      if (in_exogenous && l.find(';') != std::string::npos) in_exogenous = false;
      if (l.rfind("shock ", 0) == 0) shocks += l + "\n";
    }
    ASSERT_THAT(closure, HasSubstr("tinc "));
    put(W / "base.cls", closure + "rest endogenous ;\n");
    put(W / "policy.cls", closure + "rest endogenous ;\n");
    put(W / "base.bsh", shocks);
    put(W / "policy.psh", "ashock pop 1 = 2 ;\n");
    put(W / "results.map", "qgdp\npgdp\ny\npop\ntinc\n");
  }

  // dravolin all all vos-dyn.ds1 in W, bounded, with keep, temporary and
  // configuration folders of its own; its exit code and the jobs log, then
  // what it printed (both streams).
  int run_job(const fs::path& W, std::string& log) {
    for (const char* d : {"keep", "temp", "run", "config"}) {
      fs::create_directories(dir / d);
      fs::permissions(dir / d, fs::perms::owner_all);
    }
    const int code = kx_testing::run_program(
        "/usr/bin/timeout",
        {"-k", "10", "300", "/usr/bin/env", "KXKEEP=" + (dir / "keep").string(), "KXTEMP=" + (dir / "temp").string(),
         "XDG_RUNTIME_DIR=" + (dir / "run").string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
         bin("dravolin").string(), "all", "all", "vos-dyn.ds1"},
        W, true);
    log = slurp(dir / "keep" / "KXKEEP" / "Dravolinkeep" / "BatchJobs.log") + slurp(W / "terminal.out");
    return code;
  }

  void check_job(bool sol_file_shocks) {
    const fs::path W = dir / "vos-dyn";
    ASSERT_NO_FATAL_FAILURE(lay_out(W, sol_file_shocks));
    std::string log;
    ASSERT_EQ(run_job(W, log), 0) << log;
    EXPECT_THAT(log, HasSubstr("Job ended successfully"));
    // The assertions the made-up data break are warnings of the periods
    // after the first: their summary is named, as nobody is there to be
    // asked whether to see it, and each leaves the values involved.
    EXPECT_THAT(log, HasSubstr("Log files from this run contained 6 warnings.\r\nTheir summary is in\r\n  " +
                               (W / "LogWarnings.txt").string() + "\n"));
    EXPECT_THAT(log, ::testing::Not(HasSubstr("Would you like to see a summary?")));
    EXPECT_THAT(slurp(W / "LogWarnings.txt"), HasSubstr("%%WARNING. There have been "));
    for (const char* f : {"bs1b-2022", "bs1b-br1r-2023", "bs1b-br1r-pl1p-2023"})
      EXPECT_TRUE(fs::exists(W / (std::string(f) + "-assert-arith-fail.har"))) << f;
    EXPECT_FALSE(fs::exists(W / "bs1b-2021-assert-arith-fail.har"));

    // Lines the model reads: the BOT files within the 100 characters the
    // post-processing programs keep to, the Command files within 500,
    // though a statement of the BOT passes 500.
    std::vector<fs::path> cmfs;
    std::size_t longest_statement = 0;
    for (const auto& e : fs::directory_iterator(W)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".cmf") cmfs.push_back(e.path());
      if (ext != ".bot" && ext != ".cmf") continue;
      std::string statement;
      for (const std::string& l : lines_of(slurp(e.path()))) {
        EXPECT_LE(l.size(), ext == ".bot" ? 100u : 500u) << e.path() << ": " << l;
        if (ext != ".bot") continue;
        statement += l + " ";
        if (l.find(';') == std::string::npos) continue;
        longest_statement = std::max(longest_statement, statement.size());
        statement.clear();
      }
    }
    EXPECT_GT(longest_statement, 500u);
    std::sort(cmfs.begin(), cmfs.end());
    ASSERT_EQ(cmfs.size(), 7u);  // the Base of 3 periods, the Rerun and the Policy of 2

    // The Rerun, under the same closure, follows the Base.
    for (const char* year : {"2022", "2023"}) {
      SCOPED_TRACE(year);
      const post::solution base = post::read_solution((W / ("bs1b-" + std::string(year) + ".sl4")).string());
      const post::solution rerun = post::read_solution((W / ("bs1b-br1r-" + std::string(year) + ".sl4")).string());
      ASSERT_EQ(base.vars.size(), rerun.vars.size());
      for (std::size_t v = 0; v < base.vars.size(); ++v)
        for (std::int32_t k = 1; k <= base.vars[v].ncomp; ++k) {
          if (!base.vars[v].has_value[static_cast<std::size_t>(k - 1)]) continue;
          const double b = base.result(static_cast<std::int32_t>(v), k);
          EXPECT_NEAR(rerun.result(static_cast<std::int32_t>(v), k), b, 1E-5 * std::max(1.0, std::fabs(b)))
              << base.component_name(static_cast<std::int32_t>(v), k);
        }
    }

    // Each Command file run by hand in a copy of the working folder, its
    // names moved there, with the model program the job names (the copy the
    // installed generator left beside its files).
    const fs::path H = dir / "hand";
    fs::copy(W, H, fs::copy_options::recursive);
    for (const fs::path& cmf : cmfs) {
      SCOPED_TRACE(cmf.filename().string());
      const std::string text = replaced(slurp(cmf), W.string() + "/", H.string() + "/");
      put(H / cmf.filename(), text);
      const fs::path model = H / "synth" / "voskuv7-dv";
      ASSERT_EQ(kx_testing::run_program_within(model.string(), {"-cmf", cmf.filename().string()}, H, 300), 0)
          << slurp(H / "terminal.out");
      const std::vector<std::string> sol = named_files(text, "solution file");
      ASSERT_EQ(sol.size(), 1u);
      const fs::path hand_sl4 = sol[0] + ".sl4";
      expect_same_solution(W / hand_sl4.filename(), hand_sl4);
      std::vector<std::string> data = named_files(text, "updated file");
      for (const std::string& l : lines_of(text))
        if (l.rfind("File ", 0) == 0 && l.find("! output") != std::string::npos)
          data.push_back(named_files(l, "file").at(0));
      ASSERT_EQ(data.size(), 2u);  // BASEDATA updated, WRITTEN written
      for (const std::string& f : data) expect_same_data(W / fs::path(f).filename(), f);
    }
  }

  static fs::path top;
  static std::string install_log;
  static bool installed;
  fs::path dir;
};
fs::path Voskuv7DvJob::top;
std::string Voskuv7DvJob::install_log;
bool Voskuv7DvJob::installed = false;

TEST_F(Voskuv7DvJob, ListedShocksRunTheJobAsTheCommandFilesRunByHand) { check_job(false); }

TEST_F(Voskuv7DvJob, ShocksFromTheBaseResultsFileRunTheJobAsTheCommandFilesRunByHand) { check_job(true); }

// One fault at a time in the job the page lays out, each named by the file
// the user has to change: the installed program, whose auxiliary files are
// not beside it, named on the .ds1's line 6; a results map's component
// beyond its variable's size, before any period runs; the data of a smaller
// model under the closure made for this one, with the data file the
// variable's sets are read from; a model without its auxiliary statement
// file, on that line too; the data of a larger model, with the model's
// reason before its echo of the long statement; and a swap whose shocked
// component leaves the first period unsolved (an overflow as the steps are
// combined, a division by zero in a later pass, no solution at all), each
// with the period's closure and shocks files, and "no solution" only where
// the model's backward error says so.
TEST_F(Voskuv7DvJob, EachFaultOfTheJobNamesTheFileToChange) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> change;
    std::vector<std::string> want;  // "@" for the working folder
    bool runs = false;               // the Base of the first period starts
    std::string absent;              // said by no line of the report
  };
  const std::string installed = bin("voskuv7-dv").string();
  // The swap of the page's example, with a shock of the swapped-in
  // component.
  const auto swapShocked = [](const std::string& Value) {
    return [Value](const fs::path& W) {
      put(W / "base.cls", slurp(W / "base.cls") + "swap pop 2 = qgdppc 2 ;\n");
      put(W / "base.bsh", slurp(W / "base.bsh") + "shock qgdppc 2 = " + Value + " ;\n");
    };
  };
  // The data another size of the generator makes, in place of the job's.
  const auto dataOf = [&](const std::string& Size) {
    return [&, Size](const fs::path& W) {
      ASSERT_EQ(kx_testing::run_program_within(bin("voskuv7-dv-synth").string(), {Size, "1", (W / "other").string()},
                                               dir, 300),
                0);
      fs::copy_file(W / "other" / "basedata.har", W / "basedata.har", fs::copy_options::overwrite_existing);
    };
  };
  const std::string files = "     The closure is made of @/base.cls (the Common Closure file).\r\n"
                            "     The shocks are from @/base.bsh (the Common Shocks file).\r\n";
  const std::vector<Case> cases = {
      {"the installed program, without its auxiliary files",
       [&](const fs::path& W) {
         put(W / "vos-dyn.ds1", replaced(slurp(W / "vos-dyn.ds1"), "Model=synth/voskuv7-dv\n",
                                         "Model=" + installed + "\n"));
       },
       {"The Auxiliary file\r\n   " + installed + ".axs\r\nof the Model " + installed +
        "\r\n(see the Model part of the Model/Data page) does not exist: the Model's auxiliary files must lie "
        "beside it.\r\nThe Model is named on line 6 of @/vos-dyn.ds1.\r\n"}},
      {"a component of the results map beyond its variable's size",
       [](const fs::path& W) { put(W / "results.map", "qgdp\npgdp\ny\npop\ntinc\nafecom 1 999\n"); },
       {"(see the Sim Overview page) names component 999 of the variable afecom, which has 3 components.\r\n"
        "It is line 6 of @/results.map.\r\nThe set SET6 (3 elements) of variable afecom is read from the data "
        "file with logical name BASEDATA, @/basedata.har, named on line 70 of @/vos-dyn.ds1.\r\n"}},
      {"the data of a smaller model",
       dataOf("tiny"),
       {"variable 'qes' but this only has 27 components.\r\n",
        "     The statement is line 1 of @/base.cls (the Common Closure file): exogenous qes ",
        "     The sets SET6 (3 elements), SET5 (3 elements) and SET1 (3 elements) of variable qes are read from the "
        "data file with logical name BASEDATA, @/basedata.har, named on line 70 of @/vos-dyn.ds1.\r\n"},
       true},
      {"the model's auxiliary statement file moved away",
       [](const fs::path& W) { fs::rename(W / "synth" / "voskuv7-dv.axs", W / "voskuv7-dv.axs"); },
       {"The Auxiliary file\r\n   @/synth/voskuv7-dv.axs\r\nof the Model @/synth/voskuv7-dv\r\n(see the Model part "
        "of the Model/Data page) does not exist: the Model's auxiliary files must lie beside it.\r\nThe Model is "
        "named on line 6 of @/vos-dyn.ds1.\r\n"}},
      {"the data of a larger model, the model's reason before its echo of the long statement",
       dataOf("6/4/6"),
       {"     The model says: Component number 111 chosen is out of range.\r\n"
        "       Variable 'qes' only has 108 components.\r\n",
        "       %% Semantic error in Command file statement number 14 near\r\n",
        "     The statement is line 1 of @/base.cls (the Common Closure file): exogenous qes "},
       true},
      {"a swap whose solution overflows as the steps are combined", swapShocked("0.1"),
       {"while combining the step solution into the multi-step solution\r\n", files}, true, "no solution"},
      {"a swap that divides by zero in a formula of a later pass", swapShocked("1"),
       {"     The model says: %% Error doing formula for coefficient \"CONSHR\",\r\n", files}, true, "no solution"},
      {"a swap that leaves the equations without a solution", swapShocked("3"),
       {"     The equations have no solution with this closure and these shocks: the model's solution does not "
        "satisfy them (its backward error is not finite).\r\n" + files},
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path W = dir / ("job" + std::to_string(++n));
    ASSERT_NO_FATAL_FAILURE(lay_out(W, false));
    ASSERT_NO_FATAL_FAILURE(c.change(W));
    std::string log;
    EXPECT_EQ(run_job(W, log), 1) << log;
    for (std::string line : c.want) {
      for (std::size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, W.string());
      EXPECT_THAT(log, HasSubstr(line)) << log;
    }
    EXPECT_THAT(log, Not(HasSubstr("There are no policy shocks"))) << log;
    if (!c.absent.empty()) {
      EXPECT_THAT(log, Not(HasSubstr(c.absent))) << log;
    }
    EXPECT_EQ(fs::exists(W / "bs1b-2021sim.log"), c.runs) << log;
    EXPECT_FALSE(fs::exists(W / "bs1b-2021.sl4")) << log;
  }
}

}  // namespace
