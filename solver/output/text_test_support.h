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
#include "solver/print/array_layouts.h"
#include "solver/print/subset_maps.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/run_control.h"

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

// The caller's array of the text data routines, over a vector or a string
// of strings `len` characters apart.
inline layout_source reals(std::vector<float>& v) {
  layout_source a;
  a.usesinglearray = true;
  a.sizesinglearray = static_cast<std::int64_t>(v.size());
  a.singlearray = rt::farray_view<float, 1>(v.data(), a.sizesinglearray);
  return a;
}
inline layout_source doubles(std::vector<double>& v) {
  layout_source a;
  a.usedoublearray = true;
  a.sizedoublearray = static_cast<std::int64_t>(v.size());
  a.doublearray = rt::farray_view<double, 1>(v.data(), a.sizedoublearray);
  return a;
}
inline layout_source ints(std::vector<std::int32_t>& v) {
  layout_source a;
  a.useintarray = true;
  a.sizeintarray = static_cast<std::int64_t>(v.size());
  a.intarray = rt::farray_view<std::int32_t, 1>(v.data(), a.sizeintarray);
  return a;
}
inline layout_source strings(std::string& s, std::int32_t len) {
  layout_source a;
  a.usechararray = true;
  a.sizechararray = static_cast<std::int64_t>(s.size());
  a.chararray = rt::farray_view<char, 1>(s.data(), a.sizechararray);
  a.lenstringsinmemory = a.lenstringstoreadorwrite = len;
  return a;
}

// Subset chains over a test's own stores (60 chain entries).
inline subset_chains chains_of(std::int32_t (&nssmap)[15], std::int64_t (&ssmpsk)[60], std::vector<std::int64_t>& ssmp,
                               std::vector<std::int64_t>& ssios) {
  subset_chains c;
  c.nssmap = rt::farray_view<std::int32_t, 1>(nssmap, 15);
  c.mxmpsk = 60;
  c.ssmpsk = rt::farray_view<std::int64_t, 1>(ssmpsk, 60);
  c.dssmp = static_cast<std::int64_t>(ssmp.size());
  c.ssmp = rt::farray_view<std::int64_t, 1>(ssmp.data(), c.dssmp);
  c.mmnss = static_cast<std::int32_t>(ssios.size());
  c.ssios = rt::farray_view<std::int64_t, 1>(ssios.data(), c.mmnss);
  return c;
}

}  // namespace kx_testing
