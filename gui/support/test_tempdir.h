// A fresh temporary folder per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include "cmake/test_scratch_folder.h"

namespace kxtest {

// Base fixture: gtest runs SetUp before and TearDown after each test body, so a derived class that
// overrides either must call this one too.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder("/tmp/gui_support_");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  // Binary mode keeps line ends as stored. A file that cannot be opened reads as an empty string.
  static std::string read_all(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // Replaces existing content; the stream is closed on return, so the data can be read back at
  // once.
  static void write_all(const std::string& p, std::string_view data) {
    std::ofstream f(p, std::ios::binary);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  std::filesystem::path dir;
};

}  // namespace kxtest
