/*
 * Checks the push and pop pairing, the ways a run is stopped, the reading of "--trace" and the
 * bookkeeping of self and total time. The tests work on the shared cinfo, so each one starts with
 * init_callinfo to clear what an earlier test left behind. Stops are observed through
 * exit_code_of, which gives the exit code, or -1 when the code ran to its end. Expected output
 * lines begin with one blank that is not part of the message texts.
 */
#include "solver/base/kx_callinfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/clock.h"
#include "solver/base/test_support.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;

// Named arrays, not literals at each call: a pop compares the address of the name, so push and pop
// have to be given the same object.
constexpr char kOuter[] = "OUTER";
constexpr char kInner[] = "INNER";

TEST(KxCallinfoTest, PushAndPopKeepTheStack) {
  fresh_run run;
  kx_callinfo::init_callinfo(0.05f, 55, {});
  kx_callinfo::callinfo_push(kOuter);
  {
    kx_callinfo::scope ci(kInner);
    EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 2);
    EXPECT_EQ(kx_callinfo::cinfo.stack_name[1].trimmed(), "INNER");
  }
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 1);
  // "CALLER" differs from the top name OUTER, so it gets a line of its own below the stack.
  kx_callinfo::print_callstack("CALLER");
  kx_callinfo::callinfo_pop(kOuter);
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
  EXPECT_THAT(run.out_lines(),
              testing::ElementsAre(" CALLSTACK INFORMATION:", " ", " \t*<OUTER", " \t*<CALLER"));
  EXPECT_EQ(kx_dict_str_int::dict_str_int_size(kx_callinfo::cinfo.routine_id_dict), 0);  // nothing timed
}

TEST(KxCallinfoTest, PopWithAnotherNameObjectStops) {
  fresh_run run;
  kx_callinfo::init_callinfo(0.05f, 55, {});
  kx_callinfo::callinfo_push(kOuter);
  // Same text but a distinct array, hence another address. Two equal literals would not do, as the
  // compiler may merge them.
  static const char same_characters[] = "OUTER";
  EXPECT_EQ(exit_code_of([] { kx_callinfo::callinfo_pop(same_characters); }), 1);
  auto lines = run.out_lines();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], " " + std::string(60, '*'));
  EXPECT_EQ(lines[1], " ERROR:Something went wrong with the callinfo counting:");
  // The pushed name comes from its 32-character field and so carries trailing blanks, whereas the
  // popped name below is printed as passed in.
  EXPECT_EQ(lines[2], " Last Push From: " + rt::ftext<32>("OUTER").str());
  EXPECT_EQ(lines[3], "  Pop From : OUTER");
  EXPECT_EQ(lines[4], " ABORT NOW");
  EXPECT_EQ(lines[5], " " + std::string(60, '*'));
  EXPECT_EQ(lines[7], " CALLSTACK INFORMATION:");
  EXPECT_EQ(lines[9], " \t*<OUTER");
}

// The name is still on top while the stop unwinds, so the destructor of the scope does a normal
// pop and the exit code stays 1.
TEST(KxCallinfoTest, ScopeLeftByAStopDropsItsLevel) {
  fresh_run run;
  kx_callinfo::init_callinfo(0.05f, 55, {});
  EXPECT_EQ(exit_code_of([] {
              kx_callinfo::scope ci(kOuter);
              rt::end_process(1);
            }),
            1);
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

// trace is expected to be true even for the malformed options, because init_callinfo sets it
// before it checks the rest of the word. The limit is compared only where no stop occurs.
TEST(KxCallinfoTest, TraceOptionParsing) {
  struct Case {
    std::vector<std::string> args;
    bool trace;
    std::int32_t limit;
    int code;  // -1: no stop
  };
  const Case cases[] = {
      {{}, false, 0, -1},
      {{"-cmf", "x.cmf"}, false, 0, -1},
      {{"--trace=0"}, true, 0, -1},
      {{"--trace=2"}, true, 2, -1},
      {{"--trace=1", "--trace= 3"}, true, 3, -1},
      {{"--trace"}, true, 0, 4},
      {{"--trace:1"}, true, 0, 4},
      {{"--trace=x"}, true, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args.back());
    fresh_run run;
    EXPECT_EQ(exit_code_of([&] { kx_callinfo::init_callinfo(0.05f, 55, c.args); }), c.code);
    EXPECT_EQ(kx_callinfo::cinfo.trace, c.trace);
    if (c.code < 0) {
      EXPECT_EQ(kx_callinfo::cinfo.info_limit, c.limit);
    }
  }
  fresh_run run;
  EXPECT_EQ(exit_code_of([] { kx_callinfo::init_callinfo(0.05f, 55, std::vector<std::string>{"--trace"}); }), 4);
  EXPECT_EQ(run.err(), "STOP cmd has to be --trace=info_level\n");
}

TEST(KxCallinfoTest, StackOfAThousandLevelsIsFull) {
  fresh_run run;
  kx_callinfo::init_callinfo(0.05f, 55, {});
  // Pushing one name object again and again is allowed; each push takes a level of its own, up to
  // 1000.
  for (int k = 0; k < kx_callinfo::kMaxLevels; ++k) kx_callinfo::callinfo_push(kInner);
  EXPECT_EQ(exit_code_of([] { kx_callinfo::callinfo_push(kOuter); }), 4);
  // The test for a full stack comes before anything is stored, so the refused push leaves the
  // count at 1000.
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, kx_callinfo::kMaxLevels);
  EXPECT_THAT(run.err(), testing::HasSubstr("OUTER"));
}

// Replaces the CPU clock by a settable number of seconds for the lifetime of the object. The
// installed function points back to it, so the destructor has to reset the clocks.
class FakeCpu {
 public:
  FakeCpu() {
    rt::clocks().cpu_seconds = [this] { return now; };
  }
  ~FakeCpu() { rt::reset_clocks(); }
  double now = 0.0;
};

TEST(KxCallinfoTest, TimingBySelfAndTotal) {
  fresh_run run;
  FakeCpu cpu;
  kx_callinfo::init_callinfo(0.05f, 55, std::vector<std::string>{"--trace=1"});
  static constexpr char kHelper[] = "HELPER";
  kx_callinfo::callinfo_push(kOuter);           // t = 0
  cpu.now = 1.0;
  kx_callinfo::callinfo_push(kInner);           // t = 1000
  cpu.now = 1.5;
  // Level 2 is above the limit of 1: the name goes on the stack, but the clock is not read, so the
  // 1.5 s spent here count as self time of INNER.
  kx_callinfo::callinfo_push(kHelper, 2);       // not timed at level 1
  cpu.now = 3.0;
  kx_callinfo::callinfo_pop(kHelper, 2);
  kx_callinfo::callinfo_pop(kInner);            // total 2000 ms, all self
  cpu.now = 4.0;
  kx_callinfo::callinfo_pop(kOuter);            // total 4000, self 2000
  const std::int32_t outer = kx_dict_str_int::dict_str_int_get(kx_callinfo::cinfo.routine_id_dict, "OUTER");
  const std::int32_t inner = kx_dict_str_int::dict_str_int_get(kx_callinfo::cinfo.routine_id_dict, "INNER");
  EXPECT_FALSE(kx_dict_str_int::dict_str_int_haskey(kx_callinfo::cinfo.routine_id_dict, "HELPER"));
  // Keys are (callee, caller). OUTER has no timed caller and is therefore paired with itself.
  const std::int32_t ki[] = {inner, outer}, ko[] = {outer, outer};
  EXPECT_THAT(kx_dict_ivec_ivec::dict_ivec_ivec_get(kx_callinfo::cinfo.accum_info, ki),
              testing::ElementsAre(1, 2000, 2000, 2000));
  // One call, self 4000 - 2000 = 2000, total 4000, largest self 2000.
  EXPECT_THAT(kx_dict_ivec_ivec::dict_ivec_ivec_get(kx_callinfo::cinfo.accum_info, ko),
              testing::ElementsAre(1, 2000, 4000, 2000));
  // The times are total/self in seconds. HELPER gets no line, since the trace lines come from the
  // timed push and pop.
  EXPECT_THAT(run.out_lines(), testing::ElementsAre(" 1 >>>OUTER", " 2 >>>>>>INNER", " 2 <<<<<<INNER Time: 2.000/2.000",
                                                    " 1 <<<OUTER Time: 4.000/2.000"));
}

}  // namespace
