// Test support: a writer test on the small output model, run once per file
// form ("ha" or "4b", the test's parameter). Each test starts from the model
// installed afresh; when one fails, what the run printed is shown.
//
//   class MyWriter : public kx_testing::small_model_forms_test { ... };
//   TEST_P(MyWriter, ...) { run.open(form, "new"); ... }
//   INSTANTIATE_TEST_SUITE_P(BothForms, MyWriter, ::testing::Values("ha", "4b"));
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "solver/output/output_model_fixture.h"
#include "solver/output/two_forms_test_support.h"

namespace kx_testing {

class small_model_forms_test : public ::testing::TestWithParam<const char*> {
 protected:
  two_forms_run run;
  rt::text_ref e = run.e.ref();
  std::string form = GetParam();

  void SetUp() override { output_model_fixture::small_model().install(e); }
  void TearDown() override {
    if (HasFailure()) std::cerr << run.out() << run.err();
  }
};

}  // namespace kx_testing
