/*
 * Exercises the allocation reports, the 32-bit size limit and the memory probe through their
 * public functions. The compiler is chosen by writing two characters into kxrun.KXRCON, and
 * printed lines are read back from fresh_run. The probe runs against a counting allocator, so its
 * result does not depend on the machine.
 */
#include "solver/runctl/alloc_reports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "solver/base/test_support.h"
#include "solver/base/run_control.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;

class AllocTest : public ::testing::Test {
 protected:
  // The hooks are global, so a limit left in place would reach later tests.
  void TearDown() override { alloc_reports::state = alloc_reports::State{}; }
  void compiler(const char* code) { kxrun.KXRCON.set_sub(27, 28, code); }
  bool wrote(const std::string& line) const {
    for (const std::string& l : run_.out_lines())
      if (l == line) return true;
    return false;
  }
  fresh_run run_;
  rt::errmes_t errmes_;
};

TEST_F(AllocTest, AllocationReportsByCompiler) {
  struct Case {
    const char* code;
    std::int32_t status;
    const char* line;
    const char* error;
  } cases[] = {
      {"G6", 5014, "  %% Trying to allocate something already allocated.",
       "E-Insufficient memory, or, trying to allocate something already allocated"},
      {"I6", 41, "  %% Unable to allocate sufficient memory.", "E-Insufficient memory"},
      {"I6", 151, "  %% Trying to allocate something already allocated.",
       "E-Trying to allocate something already allocated"},
      {"UN", 5014, "  %% Unable to allocate sufficient memory.", "E-Insufficient memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.status));
    // Without this, a line printed by an earlier case could satisfy wrote.
    run_.clear();
    compiler(c.code);
    kxaerr(c.status, errmes_.ref());
    EXPECT_TRUE(wrote(c.line)) << run_.out();
    EXPECT_TRUE(wrote("  (IOSTAT value is " + std::to_string(c.status) + ".)"));
    // The combined message has 73 characters, so the expected text is cut to 70 before it is
    // compared with errmes.
    EXPECT_EQ(errmes_.trimmed(), rt::trim(std::string(c.error).substr(0, 70)));
  }
}

TEST_F(AllocTest, DeallocationOfSomethingNotAllocatedStops) {
  EXPECT_EQ(exit_code_of([&] { kxderr(1, errmes_.ref()); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Trying to deallocate something not allocated");
  kx_testing::reset_base_state();
  // Status 2 matches no table entry, so kxderr returns normally, which exit_code_of shows as -1.
  EXPECT_EQ(exit_code_of([&] { kxderr(2, errmes_.ref()); }), -1);
  EXPECT_EQ(errmes_.trimmed(), "E-Deallocation error");
  // The same status 1 no longer stops the run, because an unknown compiler has no status to match.
  compiler("UN");
  EXPECT_EQ(exit_code_of([&] { kxderr(1, errmes_.ref()); }), -1);
}

TEST_F(AllocTest, ThirtyTwoBitSizeLimit) {
  // Both start with values the first call must overwrite.
  bool big = true;
  std::int64_t limit = -1;
  compiler("G3");
  kxtoobigtoa(1800000000, "", big, limit, errmes_.ref());
  EXPECT_FALSE(big);
  EXPECT_EQ(limit, 1800000000);
  kxtoobigtoa(1800000001, "", big, limit, errmes_.ref());
  EXPECT_TRUE(big);
  compiler("G6");
  kxtoobigtoa(std::int64_t{1} << 40, "", big, limit, errmes_.ref());
  EXPECT_FALSE(big);
  EXPECT_EQ(limit, 0);
}

TEST_F(AllocTest, MemoryProbeFindsTheLimitWithinTenMegabytes) {
  // An allocator that gives at most 300 Mb in all.
  static std::size_t in_use = 0;
  in_use = 0;
  const std::size_t limit = std::size_t{300} << 20;
  alloc_reports::state.obtain = [limit](std::size_t n) -> void* {
    if (in_use + n > limit) return nullptr;
    in_use += n;
    // The block holds only its claimed size, which release subtracts again, so the 300 Mb are
    // never really taken.
    return new std::size_t(n);
  };
  alloc_reports::state.release = [](void* p) {
    in_use -= *static_cast<std::size_t*>(p);
    delete static_cast<std::size_t*>(p);
  };
  float mb = 0;
  kxhmem("at the start", mb, errmes_.ref());
  EXPECT_LE(mb, 300.0f);
  // With chprl 4 the probe gets 256 Mb and is refused 512, then tries 384, 320, 288, 304 and 296.
  // It stops between 296 and 304 and reports 296.
  EXPECT_GE(mb, 290.0f);
  // Zero shows that the blocks of partly failed attempts came back as well.
  EXPECT_EQ(in_use, 0u);
  bool seen = false;
  for (const std::string& l : run_.out_lines()) seen = seen || l.rfind("  (Are approx ", 0) == 0;
  EXPECT_TRUE(seen) << run_.out();
  EXPECT_TRUE(wrote("  at the start.)"));
}

}  // namespace
