// Test helpers of the text data layer: a text file opened on a unit, typed
// answers at the terminal, and the lines the run wrote.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/run_control.h"

namespace kx_testing {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kx-text-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    rt::close_all_units();
    dialogue::state = dialogue::State{};
    std::filesystem::remove_all(dir_);
  }
  // Writes `text` to a file and opens it for reading on `unit`.
  std::int32_t open_text(const std::string& text, std::int32_t unit = 71) {
    const std::filesystem::path p = dir_ / ("in" + std::to_string(unit) + ".txt");
    { std::ofstream(p, std::ios::binary) << text; }
    const std::string name = p.string();
    rt::open_spec spec{.name = name, .status = rt::open_status::old};
    EXPECT_TRUE(rt::open_unit(unit, spec).ok());
    return unit;
  }
  // Answers typed at the terminal.
  void typed(const std::string& text) {
    terminal_.str(text);
    terminal_.clear();
    dialogue::state.terminal = &terminal_;
  }
  void recovery(bool on) { kxsrec(on, errmes_.ref()); }
  // Lines written on the terminal, without the answers echoed back.
  std::vector<std::string> lines() const { return run_.out_lines(); }
  bool wrote(const std::string& line) const {
    for (const std::string& l : run_.out_lines())
      if (l == line) return true;
    return false;
  }

  std::filesystem::path dir_;
  fresh_run run_;
  rt::errmes_t errmes_;
  std::istringstream terminal_;
};

}  // namespace kx_testing
