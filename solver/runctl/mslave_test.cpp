/*
 * Checks the servants' file names and the calls that use them against a real folder on disk. The
 * fixture moves the process into a temporary folder, because servant folders are named relative to
 * the current one, and puts the shared state back before and after a test. A test first calls
 * masterslavefilenames, which fills that state, and only then asks for result names or tests,
 * writes and deletes files.
 */
#include "solver/runctl/mslave.h"
#include "solver/runctl/kxclose.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "solver/base/test_support.h"

namespace fs = std::filesystem;

namespace {

using kx_testing::fresh_run;

class MslaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Brings back the defaults too: masteruseskxisjobdone starts true again, so the first test can
    // see the naming call turn it off.
    mslave::state = mslave::State{};
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("kx-mslave-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    saved_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leave the folder before deleting it: otherwise the next SetUp would ask for a current folder
    // that no longer exists.
    fs::current_path(saved_);
    fs::remove_all(dir_);
    mslave::state = mslave::State{};
  }
  fs::path dir_, saved_;
  fresh_run run_;
  rt::errmes_t errmes_;
};

TEST_F(MslaveTest, FolderAndFileNames) {
  mslave_methods::masterslavefilenames("test", "/some/where/run1.sl4", errmes_.ref());
  const auto& s = mslave::state;
  EXPECT_EQ(s.slaveworkdir[0].trimmed(), "run1-ms1");
  EXPECT_EQ(s.slaveworkdir[2].trimmed(), "run1-ms3");
  EXPECT_NE(s.slaverunningfile[1].trimmed().find("run1-ms2/servant-running.ms0"), std::string_view::npos);
  EXPECT_NE(s.slaveswkfile[0].trimmed().find("servant-output.swk"), std::string_view::npos);
  EXPECT_EQ(s.slaveensshortname.trimmed(), "servant-output.en0");
  EXPECT_FALSE(s.masteruseskxisjobdone);

  // s refers to the global state, so it shows the names of this second call, which replace those
  // of run1.
  mslave_methods::masterslavefilenames("test", "my run.sl4", errmes_.ref());
  EXPECT_EQ(s.slaveworkdir[0].trimmed(), "my@run-ms1");
}

TEST_F(MslaveTest, ResultFileKeepsTheWholeSubintervalNumber) {
  mslave_methods::masterslavefilenames("test", "run1.sl4", errmes_.ref());
  rt::ftext<512> name;
  mslave_methods::getservantucxfilename(3, 7, name.ref(), errmes_.ref());
  EXPECT_EQ(fs::path(std::string(name.trimmed())).filename(), "servant-cmf-7-3.uc7");
  EXPECT_NE(name.trimmed().find("run1-ms3"), std::string_view::npos);
  std::string one, twelve;
  mslave_methods::getservantucxfilename(2, 1, name.ref(), errmes_.ref());
  one = name.trimmed();
  mslave_methods::getservantucxfilename(2, 12, name.ref(), errmes_.ref());
  twelve = name.trimmed();
  // Subintervals 1 and 12 begin with the same digit; a name that kept one digit would let one
  // result overwrite the other.
  EXPECT_NE(one, twelve);
  EXPECT_EQ(fs::path(twelve).filename(), "servant-cmf-12-2.uc6");
  mslave_methods::getservantucxfilename(4, 5, name.ref(), errmes_.ref());
  EXPECT_EQ(fs::path(std::string(name.trimmed())).filename(), "servant-cmf-5.uc8");
  EXPECT_EQ(kx_testing::exit_code_of([&] { mslave_methods::getservantucxfilename(5, 1, name.ref(), errmes_.ref()); }),
            4);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected KMSTSL");
}

TEST_F(MslaveTest, RunningFinishedAndDeletion) {
  mslave_methods::masterslavefilenames("test", "run1.sl4", errmes_.ref());
  kxmkownfolder("run1-ms2", errmes_.ref());  // servant folders are the run's own
  mslave_methods::slavefilenames(2);
  auto& s = mslave::state;
  // One process plays both sides: the servant writes through its own field, and the master's
  // checks below go by servant number.
  s.thisslaverunningfile = s.slaverunningfile[1].view();
  mslave_methods::writeslaverunningfile(errmes_.ref());
  std::ifstream in("run1-ms2/servant-running.ms0");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Running");

  // Each flag starts opposite to the expected answer, so a call that left it untouched would fail.
  bool running = false, finished = true;
  mslave_methods::isslavejobrunning(2, running, errmes_.ref());
  mslave_methods::kxisslavejobfinished(2, finished, errmes_.ref());
  EXPECT_TRUE(running);
  EXPECT_FALSE(finished);
  // An empty file is enough: its presence, not its content, says finished.
  std::ofstream("run1-ms2/servant-finished.ms0") << "";
  mslave_methods::kxisslavejobfinished(2, finished, errmes_.ref());
  EXPECT_TRUE(finished);

  mslave_methods::masterdeleteslaveworkfiles(2, errmes_.ref());
  EXPECT_FALSE(fs::exists("run1-ms2"));
  // Once removed, the folder is forgotten: one made later under its name
  // is not the run's and keeps its files.
  fs::create_directories("run1-ms2");
  std::ofstream("run1-ms2/later.txt") << "x";
  mslave_methods::masterdeleteslaveworkfiles(2, errmes_.ref());
  EXPECT_TRUE(fs::exists("run1-ms2/later.txt"));
  mslave_methods::masterdeleteslaveworkfiles(3, errmes_.ref());  // never made: no error
  EXPECT_EQ(errmes_.trimmed(), "");
  // A folder of that name that this run did not make keeps its files.
  fs::create_directories("run1-ms1");
  std::ofstream("run1-ms1/mine.txt") << "x";
  mslave_methods::masterdeleteslaveworkfiles(1, errmes_.ref());
  EXPECT_TRUE(fs::exists("run1-ms1/mine.txt"));
}

}  // namespace
