// The built dravolin run as a process: batch options end with their exit
// codes and leave the batch jobs log, the options file and the current
// state behind; a second copy in batch mode is refused; a start without
// the spreadsheet program is fatal; an interactive start without a display
// ends at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "gui/forms/appinstance.h"
#include "apps/dravolin/process_test_support.h"
#include "platform/process/process.h"
#include "cmake/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class DravolinProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "dravolin_");
    for (const char* d : {"keep", "temp", "run", "work", "prog"}) {
      fs::create_directories(dir / d);
      ::chmod((dir / d).c_str(), 0700);
    }
    // The program's folder holds the spreadsheet program it needs to start.
    Copy(KX_DRAVOLIN, dir / "prog/dravolin");
    Copy(KX_STANDIN, dir / "prog/totvexa");
  }
  static void Copy(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    ::chmod(to.c_str(), 0755);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::vector<std::string> Env(bool display) const {
    std::vector<std::string> env{"KXKEEP=" + (dir / "keep").string(), "KXTEMP=" + (dir / "temp").string(),
                                 "HOME=" + dir.string(), "PATH=/usr/bin:/bin"};
    if (withRuntimeDir) env.push_back("XDG_RUNTIME_DIR=" + (dir / "run").string());
    if (display) env.push_back("QT_QPA_PLATFORM=offscreen");
    dravolin_test::AddSanitizerOptions(env);
    return env;
  }
  // Runs dravolin with the parameters; the exit code, and its output in `out`.
  int Run(const std::vector<std::string>& args, bool display = true) {
    const std::string outName = (dir / "out.txt").string();
    int fd = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    plat::proc::spawn_request rq;
    rq.program = (dir / "prog/dravolin").string();
    rq.args = args;
    rq.working_dir = (dir / "work").string();
    rq.stdout_fd = rq.stderr_fd = fd;
    rq.environment = Env(display);
    auto r = plat::proc::spawn(rq);
    ::close(fd);
    EXPECT_EQ(r.error, 0) << r.message;
    EXPECT_EQ(plat::proc::wait(r.handle, 120000), plat::proc::wait_state::ended);
    std::uint32_t code = 99;
    EXPECT_TRUE(plat::proc::exit_code(r.handle, code));
    plat::proc::close_handle(r.handle);
    out = ReadAll(outName);
    return static_cast<int>(code);
  }
  fs::path Find(const std::string& name) const {
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.path().filename() == name) return e.path();
    return {};
  }
  fs::path dir;
  std::string out;
  bool withRuntimeDir = true;
};

TEST_F(DravolinProcess, BatchOptionsEndWithTheirExitCodes) {
  EXPECT_EQ(Run({"-maxconcssa", "5"}), 0) << out;
  const fs::path log = Find("BatchJobs.log");
  ASSERT_FALSE(log.empty());
  std::string text = ReadAll(log);
  EXPECT_NE(text.find("Begin batch job: -maxconcssa 5\r\n"), std::string::npos);
  EXPECT_NE(text.find("Job ended successfully"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "work/batchjob1.ds1"));
  EXPECT_FALSE(Find("Dravolin.ini").empty());
  EXPECT_FALSE(Find("DrvlSim.txt").empty());
  // A batch run keeps no window place of its own: the user's stays.
  EXPECT_EQ(ReadAll(Find("Dravolin.ini")).find("[xpos]"), std::string::npos);

  // Settings reach the options file: the next run sees the sim name.
  EXPECT_EQ(Run({"-simnamebase", "XYZ"}), 0) << out;
  EXPECT_EQ(Run({"-checksimnamebase", "abc"}), 1) << out;
  text = ReadAll(log);
  EXPECT_NE(text.find("Job finished with error: Found simnamebase XYZ but expected abc\r\n"), std::string::npos);
  EXPECT_EQ(Run({"-checksimnamebase", "xyz"}), 0) << out;
  EXPECT_TRUE(fs::exists(dir / "work/batchjob4.ds1"));

  EXPECT_EQ(Run({"rerun+policy", "1900-1901"}), 1) << out;
  EXPECT_NE(ReadAll(log).find("Job finished with error: 1900 is not one of the years on Closure/Shocks page"),
            std::string::npos);
}

// A batch run prints its own messages and nothing of the window toolkit's,
// also where the desktop's folders are not set up (no XDG_RUNTIME_DIR, as
// in a cron job or a container).
TEST_F(DravolinProcess, BatchRunsPrintNothingOfTheToolkits) {
  withRuntimeDir = false;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-checkwheretostart", "5", "5", "5"}, std::vector<std::string>{"-maxconcssa", "5"},
        std::vector<std::string>{"-checksimnamebase", "abc"}}) {
    SCOPED_TRACE(args.front());
    Run(args);
    for (const char* toolkit : {"QStandardPaths", "XDG_RUNTIME_DIR", "This plugin does not support", "[message ",
                                "default OK", "Failed to connect to bus"})
      EXPECT_EQ(out.find(toolkit), std::string::npos) << out;
  }
  // The failed check's own message is printed.
  EXPECT_NE(out.find("Job finished with error: Found simnamebase"), std::string::npos) << out;
}

// Refused by either lock a running copy holds (the session's instance lock,
// the keep folder's), the second copy says so once and nothing else: the
// copy that runs by its process (here the test's own), with the lock or
// the keep folder it holds.
TEST_F(DravolinProcess, SecondCopyInBatchModeIsRefused) {
  std::string self;
  {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::getline(in, self, '\0');
  }
  const std::string refused = "Cannot run in batch mode since another copy of Dravolin is already running.\n"
                              "The other copy is process " + std::to_string(::getpid()) + " (" + self;
  // This test holds the instance lock as a running copy would.
  ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
  auto held = appinstance::CheckInstance("dravolin");
  ASSERT_TRUE(held.IsFirst);
  EXPECT_EQ(Run({"-maxconcssa", "5"}), 1);
  EXPECT_EQ(out.rfind(refused, 0), 0u) << out;
  EXPECT_TRUE(out.ends_with("), which holds the lock " + (dir / "run" / "dravolin.lock").string() + ".\n")) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  appinstance::CloseInstance(held);
  EXPECT_EQ(Run({"-maxconcssa", "5"}), 0) << out;
  // Now the keep folder's lock, which the first run made.
  const fs::path keep = dir / "keep/KXKEEP/Dravolinkeep";
  ASSERT_TRUE(fs::is_directory(keep));
  ASSERT_TRUE(appinstance::TakeKeepFolderLock(keep.string(), "dravolin"));
  EXPECT_EQ(Run({"-maxconcssa", "5"}), 1);
  EXPECT_EQ(out.rfind(refused, 0), 0u) << out;
  EXPECT_TRUE(out.ends_with("), which uses the keep folder " + keep.string() + ".\n")) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  appinstance::TakeKeepFolderLock("");
  EXPECT_EQ(Run({"-maxconcssa", "5"}), 0) << out;
}

// Without its spreadsheet program the program stops with a fatal error at
// the start, in batch mode too, before the batch job.
TEST_F(DravolinProcess, WithoutTotvexTheStartIsFatal) {
  fs::remove(dir / "prog/totvexa");
  EXPECT_EQ(Run({"-maxconcssa", "5"}), 1);
  EXPECT_NE(out.find("TOTVEX is not available"), std::string::npos) << out;
  // The folder it looked in: the folder of its own program file.
  EXPECT_NE(out.find("as the file totvexa in its own folder\r\n  " + fs::canonical(dir / "prog").string()),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Dravolin will be halted due to fatal errors"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir / "work/batchjob1.ds1"));
}

TEST_F(DravolinProcess, InteractiveStartWithoutDisplayEndsAtOnce) {
  EXPECT_EQ(Run({}, false), 1);
  EXPECT_NE(out.find("needs a display"), std::string::npos) << out;
}

}  // namespace
