// The thread decision: one thread below the size where more pay, every
// thread the machine offers above it, the log told when the count changes.
#include "solver/runstate/thread_use.h"

#include <omp.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"

namespace {

TEST(ThreadUse, TheSizeOfTheSystemDecides) {
  kx_testing::fresh_run run;
  const thread_use::state_t saved = thread_use::state;
  const std::int32_t all = thread_use::available();
  EXPECT_GE(all, 1);
  EXPECT_EQ(thread_use::for_system(15, 60), 1);
  EXPECT_EQ(thread_use::for_system(thread_use::kRowsForThreads - 1, thread_use::kNonzerosForThreads - 1), 1);
  EXPECT_EQ(thread_use::for_system(thread_use::kRowsForThreads, 10), all);
  EXPECT_EQ(thread_use::for_system(10, thread_use::kNonzerosForThreads), all);

  // The start-up report gave 1: a large system changes the count and says
  // so, a small one changes it back; the same count again says nothing.
  thread_use::start();
  EXPECT_EQ(omp_get_max_threads(), 1);
  thread_use::reported(1);
  rt::errmes_t errmes;
  thread_use::settle(100, 400, errmes);
  EXPECT_EQ(run.out(), "");
  thread_use::settle(thread_use::kRowsForThreads, thread_use::kNonzerosForThreads, errmes);
  EXPECT_EQ(omp_get_max_threads(), all);
  thread_use::rest();
  thread_use::settle(100, 400, errmes);
  EXPECT_EQ(omp_get_max_threads(), 1);
  if (all > 1) {
    EXPECT_THAT(run.out_lines(), ::testing::ElementsAre("  OPENMP number of threads: " + std::to_string(all),
                                                        "  OPENMP number of threads: 1"));
  } else {
    EXPECT_EQ(run.out(), "");
  }
  omp_set_num_threads(saved.available);
  thread_use::state = saved;
}

}  // namespace
