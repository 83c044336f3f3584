// Test helpers of the GUI kit: a private temporary folder, a dialog seam,
// and an opener that records instead of starting programs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/forms/frameworkfixes.h"
#include "gui/forms/kxhelp.h"
#include "platform/window/window.h"
#include "cmake/test_scratch_folder.h"

namespace kit_test {

struct TempDir {
  std::filesystem::path p;
  TempDir() {
    p = kx_test_paths::make_scratch_folder("/tmp/kxkit");
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(p, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(p, ec);
  }
  std::string str(const std::string& sub = "") const { return sub.empty() ? p.string() : (p / sub).string(); }
};

inline void WriteFile(const std::string& path, const std::string& s) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << s;
}
inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Every kit test runs with the window layer started, the start-up
// behaviours installed, a seam that fails on
// unexpected dialogs, and the opener recorded.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wnd::Start();
    frameworkfixes::InitFrameworkFixes();
    seam = std::make_unique<wnd::DialogSeam>();
    kxhelp::Opener = [this](const std::string& t) { opened.push_back(t); };
  }
  void TearDown() override {
    kxhelp::Opener = nullptr;
    seam.reset();
    frameworkfixes::FreeFrameworkFixes();
  }
  const wnd::DialogRecord& Dialog(std::size_t i) const { return seam->Shown().at(i); }
  std::unique_ptr<wnd::DialogSeam> seam;
  std::vector<std::string> opened;
};

}  // namespace kit_test
