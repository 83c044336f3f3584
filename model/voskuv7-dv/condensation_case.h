// Test support for the condensation formulas: one routine run through the
// routine runner on a case's state, and arrays written the runner's way.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "model/program/frame/model_tables.h"
#include "model/program/runner/runner.h"
#include "model/program/storage/storage_engine.h"
#include "model/voskuv7-dv/routines.h"
#include "solver/base/test_support.h"

namespace {

class CondensationCase : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  void TearDown() override {
    model_program::storage::reset_state();
    frame::tables::reset();
  }
  // The result records of one routine run on `state` (set, subset and
  // array records).
  static std::vector<std::string> result(const std::string& routine, const std::string& state) {
    std::istringstream in("fxcase 1\nroutine " + routine + "\n" + state);
    return runner::run_case(runner::read_case(in), voskuv7_dv::routines());
  }
  // The record of a routine that ran without an error.
  static std::string ran(const std::string& routine) { return "routine " + routine + " ier 0 nzdz 0 nndz 0"; }
  // An array record: its extents and its values (bit patterns), or, with
  // no values, every element `fill`.
  static std::string array(const std::string& name, std::initializer_list<int> ext,
                           std::initializer_list<const char*> values = {}, const char* fill = "00000000") {
    std::string r = "array " + name + " r " + std::to_string(ext.size());
    int n = 1;
    for (int e : ext) r += " " + std::to_string(e), n *= e;
    r += " :";
    if (values.size() != 0) {
      for (const char* v : values) r += std::string(" ") + v;
    } else {
      for (int k = 0; k < n; ++k) r += std::string(" ") + fill;
    }
    return r;
  }
  static std::string state(std::initializer_list<std::string> records) {
    std::string s;
    for (const auto& r : records) s += r + "\n";
    return s;
  }
  // The result of one routine that ran cleanly: its one written array.
  static std::vector<std::string> clean(const std::string& routine, const std::string& written) {
    return {"fxresult 1", ran(routine), written};
  }
  // A table of routines that each run cleanly on `common` plus their own
  // inputs and write one array.
  struct routine_case {
    const char* routine;
    std::string inputs;
    std::string written;
  };
  static void expect_clean(const std::string& common, std::initializer_list<routine_case> cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.routine);
      EXPECT_EQ(result(c.routine, common + c.inputs), clean(c.routine, c.written));
    }
  }
};

}  // namespace
