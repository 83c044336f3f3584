// Test fixture of the application library: the window layer started, every
// module's state reset, a private folder per test with the program, keep
// and temporary folders inside it, and a dialog seam that records and
// answers every dialog (an unexpected one fails the test).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gui/engine/bigjob.h"
#include "gui/engine/jobmodel.h"
#include "gui/sim/solmdlg.h"
#include "gui/main/cmfpage.h"
#include "gui/main/resultspage.h"
#include "gui/sim/modelload.h"
#include "gui/ssa/ssa.h"
#include "gui/state/dravol.h"
#include "gui/support/kxinifiles.h"
#include "platform/window/window.h"
#include "cmake/test_scratch_folder.h"

namespace app_test {

inline void WriteFile(const std::string& path, const std::string& s) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << s;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wnd::Start();
    dir = kx_test_paths::make_scratch_folder(std::filesystem::temp_directory_path() / "gui_app_");
    std::filesystem::create_directories(dir + "/prog");
    std::filesystem::create_directories(dir + "/keep");
    std::filesystem::create_directories(dir + "/temp");
    std::filesystem::create_directories(dir + "/work");
    ::chmod((dir + "/temp").c_str(), 0700);
    kxinifiles::CloseMemIniCache();
    dravol::ResetState();
    // The pages' own states start afresh too.
    dravol::cmfPage = dravol::TCMFPage{};
    dravol::resultsPage = dravol::TResultsPage{};
    dravol::state.ProgramFolder = dir + "/prog";
    dravol::state.KeepFolder = dravol::state.OptionsFolder = dir + "/keep";
    dravol::state.TempFolder = dravol::state.TempParentFolder = dravol::state.FoundTempFolder =
        dravol::state.TempFolderForNextRun = dir + "/temp";
    dravol::SimRec().SimDir = dravol::SimRec().OrgSimDir = dir + "/work";
    dravol::Recorder().Calls.clear();
    simdet::ResetModelState();
    runeng::ResetEngineState();
    solmdlg::ResetState();
    ssa::ResetState();
    seam = std::make_unique<wnd::DialogSeam>();
  }
  void TearDown() override {
    seam.reset();
    kxinifiles::CloseMemIniCache();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  const wnd::DialogRecord& Dialog(std::size_t i) const { return seam->Shown().at(i); }
  std::string path(const std::string& sub) const { return dir + "/" + sub; }
  simdet::TSimRecord& R() { return dravol::SimRec(); }
  // `n` periods of one year each, the first ending in 2005 (data year 2004).
  simdet::TSimRecord& YearlyPeriods(int n) {
    auto& r = R();
    r.NumYear = n;
    r.TimeUnit = "year";
    r.StartDataYear = 2004;
    for (int p = 1; p <= n; ++p) r.LengthPeriods[p] = 1;
    simdet::CalcDataYearForPeriod(r);
    simdet::CalcStringDescForPeriod(r);
    return r;
  }

  std::string dir;
  std::unique_ptr<wnd::DialogSeam> seam;
};

}  // namespace app_test
