// The Matrix Market reader of the tests and the LU benchmarks: sound files
// read, damaged or unusable ones refused with a message naming the file;
// and the benchmark programs (when built) ending such a file, or one whose
// sizes need more memory than there is, with the reason and exit code 2.
#include "solver/lu/matrix_market.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cmake/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kBanner = "%%MatrixMarket matrix coordinate real general\n";

struct MatrixMarketReader : ::testing::Test {
  fs::path dir = kx_test_paths::make_scratch_folder((fs::temp_directory_path() / "mtx-").string());
  ~MatrixMarketReader() override { fs::remove_all(dir); }

  std::string file(const std::string& name, const std::string& text) const {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // The reader's message for the file holding `text`; empty when read.
  std::string refusal(const std::string& text) const {
    try {
      (void)read_matrix_market(file("m.mtx", text));
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(MatrixMarketReader, ReadsASoundFile) {
  // The banner's words in any case, comments, a line end of another system.
  const triplet_matrix t = read_matrix_market(
      file("a.mtx", "%%MatrixMarket MATRIX Coordinate real General\r\n% a comment\n%\n2 3 3\n1 1 2.5\n2 3 -1\n1 2 1e-3\n"));
  EXPECT_EQ(t.m, 2);
  EXPECT_EQ(t.n, 3);
  EXPECT_THAT(t.row, ElementsAre(1, 2, 1));
  EXPECT_THAT(t.col, ElementsAre(1, 3, 2));
  EXPECT_THAT(t.val, ElementsAre(2.5f, -1.0f, 1e-3f));
}

TEST_F(MatrixMarketReader, RefusesDamagedAndUnusableFiles) {
  const std::string wrong_form = "is not a real general coordinate matrix: its first line is not "
                                 "\"%%MatrixMarket matrix coordinate real general\"";
  const struct {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      // Read as general, these gave another matrix (one triangle of a
      // symmetric one) or values that are not the file's.
      {"a symmetric matrix", "%%MatrixMarket matrix coordinate real symmetric\n2 2 2\n1 1 1\n2 1 3\n", wrong_form},
      {"a pattern", "%%MatrixMarket matrix coordinate pattern general\n2 2 1\n1 1\n", wrong_form},
      {"complex values", "%%MatrixMarket matrix coordinate complex general\n1 1 1\n1 1 1 2\n", wrong_form},
      {"a dense array", "%%MatrixMarket matrix array real general\n1 1\n1\n", wrong_form},
      {"a banner with more words", "%%MatrixMarket matrix coordinate real general extra\n1 1 1\n1 1 1\n", wrong_form},
      {"no banner", "2 2 1\n1 1 1\n", wrong_form},
      {"an empty file", "", wrong_form},
      {"a banner line without end", std::string(kBanner).substr(0, 15) + std::string(100000, 'x'), wrong_form},
      // The analysis refused these, and its stop went uncaught.
      {"no entries", std::string(kBanner) + "3 3 0\n", "holds no entries"},
      {"an entry twice", std::string(kBanner) + "3 3 4\n1 1 1\n2 3 1\n3 3 1\n2 3 5\n",
       "entries 2 and 4 of " + (dir / "m.mtx").string() + " are both at row 2, column 3"},
      // Counts and values.
      {"no size line", std::string(kBanner) + "% only comments\n", "no size line"},
      {"a size line of two numbers", std::string(kBanner) + "3 3\n1 1 1\n", "bad size line"},
      {"a size line with more", std::string(kBanner) + "3 3 1 1\n1 1 1\n", "bad size line"},
      {"sizes past the bounds", std::string(kBanner) + "100000001 1 1\n1 1 1\n", "bad size line"},
      {"fewer entries than counted", std::string(kBanner) + "3 3 500000000\n1 1 1\n", "entry 2 unreadable"},
      {"a row past the rows", std::string(kBanner) + "3 3 1\n4 1 1\n", "entry index out of range"},
      {"a value past single precision", std::string(kBanner) + "3 3 2\n1 1 1\n2 2 1e39\n",
       "entry 2 of " + (dir / "m.mtx").string() + " is outside single precision"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(refusal(c.text), HasSubstr(c.message));
  }
}

#ifdef KX_LU_ANALYSIS_BENCHMARK

struct outcome {
  int code = -1;
  std::string out, err;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `program` on `args` in `dir` under an address-space limit of
// `limit_mb` (none when 0), its output in files there; at most a minute.
outcome run(const std::string& program, std::vector<std::string> args, const fs::path& dir, rlim_t limit_mb) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
  const rlimit limit{limit_mb << 20, limit_mb << 20};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || (limit_mb > 0 && ::setrlimit(RLIMIT_AS, &limit) != 0))
      ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  outcome r;
  if (pid < 0) return r;
  int status = 0;
  const auto started = std::chrono::steady_clock::now();
  pid_t done = 0;
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  r.code = done != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// Each benchmark program on each file it must refuse: exit code 2 and the
// reason on its error output, never an uncaught exception. The sizes of a
// matrix too large for the memory are refused under a limit of 1 GB, before
// they size anything (they ended the programs in std::bad_alloc).
TEST_F(MatrixMarketReader, BenchmarkProgramsRefuseWhatTheyCannotUse) {
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } files[] = {
      {"dup.mtx", std::string(kBanner) + "2 2 3\n1 1 1\n2 2 1\n1 1 2\n", "are both at row 1, column 1"},
      {"none.mtx", std::string(kBanner) + "2 2 0\n", "holds no entries"},
      {"sym.mtx", "%%MatrixMarket matrix coordinate real symmetric\n2 2 2\n1 1 4\n2 1 1\n",
       "is not a real general coordinate matrix"},
      {"huge.mtx", std::string(kBanner) + "100000000 100000000 1\n1 1 1\n",
       "a matrix of 100000000 by 100000000 needs at least 11825 MB for the LU's arrays of rows and columns, more "
       "than the"},
  };
  for (const std::string program : {KX_LU_BENCHMARK, KX_LU_TRANSVERSAL_BENCHMARK, KX_LU_ANALYSIS_BENCHMARK}) {
    const std::string leaf = fs::path(program).filename().string();
    for (const auto& f : files) {
      SCOPED_TRACE(leaf + " " + f.name);
      const outcome r = run(program, {"--repeats", "1", file(f.name, f.text)}, dir, 1024);
      EXPECT_EQ(r.code, 2) << r.out << r.err;
      EXPECT_THAT(r.err, HasSubstr(leaf + ": ")) << r.err;
      EXPECT_THAT(r.err, HasSubstr(f.message)) << r.err;
      EXPECT_THAT(r.err, Not(HasSubstr("terminate called")));
    }
  }
  // A sound file still runs to its end.
  const outcome r =
      run(KX_LU_ANALYSIS_BENCHMARK, {"--repeats", "1", std::string(KX_TESTDATA_DIR) + "/cge_small_seed1.mtx"}, dir, 0);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("cge_small_seed1"));
}

#endif

}  // namespace
