// A fresh run for tests of the file layer: the base state reset, output
// captured, the unit table reset, sleeps counted instead of slept, and a
// temporary folder that is the current folder for the test.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <string>

#include "cmake/test_scratch_folder.h"
#include "solver/base/clock.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"

namespace kx_testing {

class file_run : public fresh_run {
 public:
  file_run() {
    rt::close_all_units();
    kxbas1_variables::units = kxbas1_variables::unit_table{};
    oseq = oseq_block{};
    kxcvnm = kxcvnm_block{};
    own_folders.clear();  // a fresh run has made no folder
    rt::clocks().sleep_ms = [this](std::int64_t ms) { slept_ms += ms; };
    old_dir_ = std::filesystem::current_path();
    // A folder of its own, made by mkdtemp: no other run can share it.
    dir_ = kx_test_paths::make_scratch_folder(std::filesystem::temp_directory_path() /
                                              ("kx_file_run_" + std::to_string(::getpid()) + "_" +
                                               std::to_string(++counter()) + "_"));
    std::filesystem::current_path(dir_);
  }
  ~file_run() {
    rt::set_io_fault_hook(nullptr);
    rt::close_all_units();
    rt::reset_clocks();
    std::filesystem::current_path(old_dir_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string path(const std::string& leaf) const { return (dir_ / leaf).string(); }
  static void put_file(const std::string& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
  }
  // Whether the run made a file NAME: one under the name, or one a unit is
  // making beside it that takes the name when the unit is closed.
  static bool made(const std::string& name) {
    rt::file_info fi;
    return rt::inquire_file(name, fi).ok() && fi.exists;
  }
  static std::string file_text(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // A unit taken from the unit table.
  static std::int32_t new_unit(std::string_view desc = "TEST  ") {
    std::int32_t un = 0;
    rt::errmes_t errmes;
    kxuni2("new", un, desc, errmes);
    return un;
  }

  std::int64_t slept_ms = 0;

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path old_dir_;
  std::filesystem::path dir_;
};

}  // namespace kx_testing
