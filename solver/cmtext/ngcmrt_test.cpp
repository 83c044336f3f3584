/*
 * Checks the root taken from a Command file name and its use in place of "<cmf>". The first two
 * tests call ngcmrt2 directly with a name. The last two set cmdfil in the shared run state first,
 * because ngecmf takes the Command file name from there and not from an argument.
 */
#include "solver/cmtext/ngcmrt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/base/test_support.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using ::testing::HasSubstr;

TEST(CommandFileRoot, RootOfAName) {
  struct row {
    const char* name;
    bool ok;
    const char* root;
  } const rows[] = {
      {"sim.cmf", true, "sim"},         {"SIM.CMF", true, "SIM"},       {".cmf", false, ""},
      {"sim.txt", false, ""},           {"sim", false, ""},             {"results/run1.cmf  ", true, "results/run1"},
      {"a.CmF", true, "a"},
  };
  for (const row& r : rows) {
    kx_testing::fresh_run run;
    rt::errmes_t errmes;
    rt::ftext<512> root;
    // The outputs start with values that differ from the expected ones, so the checks fail if
    // ngcmrt2 leaves one unset on a rejected name.
    root = "old";
    bool ok = !r.ok;
    std::int32_t length = -1;
    ngcmrt2(r.name, ok, root, length, errmes.ref());
    EXPECT_EQ(ok, r.ok) << r.name;
    EXPECT_EQ(root.trimmed(), r.root) << r.name;
    EXPECT_EQ(length, static_cast<std::int32_t>(std::string(r.root).size())) << r.name;
  }
}

TEST(CommandFileRoot, RootTooLongForTheBufferStops) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::ftext<5> root;
  bool ok = false;
  std::int32_t length = 0;
  // The root "longname" has 8 characters and the buffer holds 5. This internal error ends with
  // code 4, unlike the refused marker below, which ends with 1.
  const int code = kx_testing::exit_code_of([&] { ngcmrt2("longname.cmf", ok, root, length, errmes.ref()); });
  EXPECT_EQ(code, 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("CMROOT not long enough"));
}

TEST(CommandFileRoot, ReplacesTheMarkerInFileNames) {
  struct row {
    const char* cmdfil;
    const char* name;
    const char* result;
  } const rows[] = {
      {"base.cmf", "<cmf>.sl4", "base.sl4"},
      {"dir/base.cmf", "out/<CMF>-<cmf>.txt", "out/dir/base-dir/base.txt"},
      {"base.txt", "plain.sl4", "plain.sl4"},
  };
  // In the second row both spellings of the marker are replaced, and the root keeps its directory:
  // "dir/base" goes in twice.
  for (const row& r : rows) {
    kx_testing::fresh_run run;
    kxbas1_variables::state.cmdfil = r.cmdfil;
    rt::errmes_t errmes;
    rt::ftext<512> name;
    name = r.name;
    ngecmf(name, errmes.ref());
    EXPECT_EQ(name.trimmed(), r.result) << r.name;
  }
}

TEST(CommandFileRoot, MarkerRefusedWithoutARoot) {
  kx_testing::fresh_run run;
  kxbas1_variables::state.cmdfil = "base.txt";
  rt::errmes_t errmes;
  rt::ftext<512> name;
  name = "<cmf>.sl4";
  const int code = kx_testing::exit_code_of([&] { ngecmf(name, errmes.ref()); });
  EXPECT_EQ(code, 1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-<cmf> replacement not allowed here"));
  EXPECT_THAT(run.out(), HasSubstr("You are not allowed to use"));
}

}  // namespace
