// The typed arithmetic and the guarded operations of the routine bodies.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "model/program/frame/arith.h"
#include "model/program/frame/eval.h"
#include "model/program/frame/observer.h"
#include "solver/model/aritherror.h"
#include "solver/runctl/arith_problems.h"

namespace {

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Operands whose results differ in the last bit between the evaluation
// orders and precisions the rules tell apart.
TEST(TypedArithmetic, EachRoundingIsTheOneWritten) {
  const float a = 1.0f + 0x1p-23f, b = 1.0f - 0x1p-24f, c = 0x1p-24f;
  // binary32 product, rounded, then widened: not the double product rounded once.
  const float p32 = frame::mul32(a, b);
  const float once = frame::r32(frame::mul64(frame::w64(a), frame::w64(b)));
  EXPECT_EQ(bits(p32), bits(once));  // one operation: the same rounding
  const float abc32 = frame::mul32(frame::mul32(a, b), c);
  EXPECT_EQ(bits(abc32), bits(frame::r32(frame::mul64(frame::w64(p32), frame::w64(c)))));
  // (a + c) + c in binary32 loses both halves of an ulp; the SUM keeps them.
  EXPECT_EQ(bits(frame::add32(frame::add32(1.0f, c), c)), bits(1.0f));
  frame::sum64 s;
  s.add(1.0f).add(c).add(c);
  EXPECT_EQ(bits(s.stored()), bits(1.0f + 0x1p-23f));
  // No contraction: a*b - p32 is exactly 0 in binary32, an FMA would give the rounding error.
  volatile float va = a, vb = b;
  const float fused_would_differ = va * vb - p32;
  EXPECT_EQ(fused_would_differ, 0.0f);
  // A division by a literal is binary32; by a value, binary64.
  EXPECT_EQ(bits(frame::div32(1.0f, 3.0f)), bits(1.0f / 3.0f));
}

TEST(TypedArithmetic, SumStartsFromPlusZeroAndKeepsSignedZeros) {
  frame::sum64 empty;
  EXPECT_EQ(bits(empty.stored()), 0x00000000u);
  frame::sum64 minus;
  minus.sub(0.0f).sub(0.0f);  // -x terms of zeros: +0 - 0 = +0
  EXPECT_EQ(bits(minus.stored()), 0x00000000u);
  minus.add(-0.0f);
  EXPECT_EQ(bits(minus.stored()), 0x00000000u);
  // Negating the rounded total gives -0.0 (the rule of a negated SUM).
  EXPECT_EQ(bits(frame::neg32(minus.stored())), 0x80000000u);
  EXPECT_EQ(bits(frame::neg64(minus.value())), 0x8000000000000000ull);
  // A lone product term of binary32 -0.0 alone is -0.0; inside the SUM it is +0.0.
  frame::sum64 t;
  t.add(frame::mul32(-1.0f, 0.0f));
  EXPECT_EQ(bits(t.stored()), 0x00000000u);
}

TEST(TypedArithmetic, IntegerCountsHandOverToKxintopOutsideThePlainRange) {
  m_ieee::reset_ieee();
  EXPECT_EQ(frame::iadd(1000000000, 1000000000 - 1), 1999999999);  // plain
  EXPECT_EQ(frame::iadd(2147483000, 1000), 1);  // through kxintop: overflow gives 1
  EXPECT_EQ(frame::iadd(1, 1), 2);
  EXPECT_EQ(frame::imul(46340, 46340), 2147395600);
  EXPECT_EQ(frame::isub(-5, 7), -12);
}

class GuardedOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    aritherror::state = {};
    frame::seam::current = &stop_;
  }
  void TearDown() override { frame::seam::current = nullptr; }

  // Records the report instead of ending the run.
  struct recorder : frame::observer {
    int reports = 0;
    std::int32_t last = 0;
    bool arith_error(std::int32_t ier) override {
      ++reports;
      last = ier;
      return true;
    }
  } stop_;
  rt::errmes_t errmes;
  static frame::where at(std::int32_t c, std::int32_t r) { return frame::where{{"c", c, 2}, {"r", r, 1}}; }
};

struct zero_case {
  const char* rule_name;
  frame::zero_divide_rule rule;
  float x;
  float y;
  std::uint64_t quotient_bits;  // of the binary64 result
  std::int32_t ier;
  std::int32_t nzdz, nndz;
};

TEST_F(GuardedOperations, TheThreeZeroDivideRulesAndTheirDefaults) {
  const double zdz = 0.5, ndz = 7.0, one = 1.0;
  const zero_case cases[] = {
      {"zdz mode, 0/0", frame::zdz_mode, 0.0f, 0.0f, bits(zdz), 0, 1, 0},
      {"zdz mode, x/0", frame::zdz_mode, 3.0f, 0.0f, bits(one), 4, 0, 0},
      {"zdz mode, -0/+0", frame::zdz_mode, -0.0f, 0.0f, bits(zdz), 0, 1, 0},
      {"ndz mode, x/0", frame::ndz_mode, 3.0f, -0.0f, bits(ndz), 0, 0, 1},
      {"ndz mode, 0/0", frame::ndz_mode, 0.0f, 0.0f, bits(one), 3, 0, 0},
      {"ndz mode, NaN/0 is nonzero", frame::ndz_mode, kNaN, 0.0f, bits(ndz), 0, 0, 1},
      {"no default, 0/0", frame::no_default, 0.0f, 0.0f, bits(one), 2, 0, 0},
      {"no default, x/0", frame::no_default, -2.0f, 0.0f, bits(one), 2, 0, 0},
      {"both allowed, 0/0", frame::both_allowed, 0.0f, 0.0f, bits(zdz), 0, 1, 0},
      {"both allowed, x/0", frame::both_allowed, 1.0f, 0.0f, bits(ndz), 0, 0, 1},
      {"both refused, x/0", frame::both_refused, 1.0f, 0.0f, bits(one), 4, 0, 0},
      {"a nonzero denominator divides in binary64", frame::no_default, 1.0f, 3.0f, bits(1.0 / 3.0), 0, 0, 0},
      {"+inf denominator gives a signed zero", frame::no_default, -1.0f, kInf, bits(-0.0), 0, 0, 0},
  };
  for (const zero_case& c : cases) {
    SCOPED_TRACE(c.rule_name);
    aritherror::state = {};
    frame::eval ev(0, errmes, 0.5f, 7.0f);
    const double q = ev.quotient(c.x, c.y, c.rule, 1, [&] { return at(2, 3); });
    EXPECT_EQ(bits(q), c.quotient_bits);
    EXPECT_EQ(ev.ier, c.ier);
    EXPECT_EQ(ev.nzdz, c.nzdz);
    EXPECT_EQ(ev.nndz, c.nndz);
    EXPECT_EQ(aritherror::state.errordivno, c.ier != 0 ? 1 : 0);
  }
  // A NaN denominator is divided.
  frame::eval ev(0, errmes, 0.5f, 7.0f);
  EXPECT_TRUE(std::isnan(ev.quotient(1.0f, kNaN, frame::no_default, 1, [&] { return at(1, 1); })));
  EXPECT_EQ(ev.ier, 0);
}

TEST_F(GuardedOperations, OnlyTheFirstFailureIsRecorded) {
  frame::eval ev(0, errmes, 0.0f, 0.0f);
  EXPECT_EQ(ev.quotient(0.0f, 0.0f, frame::ndz_mode, 2, [&] { return at(1, 1); }), 1.0);
  EXPECT_EQ(ev.quotient(5.0f, 0.0f, frame::zdz_mode, 3, [&] { return at(4, 2); }), 1.0);
  EXPECT_EQ(ev.ier, 3);
  const auto& e = aritherror::state;
  EXPECT_EQ(e.errordivno, 2);
  EXPECT_EQ(e.numactiveind, 2);
  EXPECT_EQ(e.errorindname[0].trimmed(), "c");
  EXPECT_EQ(e.errorindname[1].trimmed(), "r");
  EXPECT_EQ(e.errorindval[1], 1);
  EXPECT_EQ(e.errorindval[2], 1);
  EXPECT_EQ(e.errorindsetno[0], 2);
  EXPECT_EQ(e.errorindsetno[1], 1);
  EXPECT_EQ(bits(e.errorrval1), 0u);
  EXPECT_EQ(stop_.reports, 0);  // the report comes after the loops
}

TEST_F(GuardedOperations, OperandsAreRecordedAsBinary32) {
  frame::eval ev(0, errmes, 0.0f, 0.0f);
  const double num = 1.0 + 0x1p-40;  // a binary64 numerator (a SUM)
  ev.quotient(num, 0.0, frame::no_default, 1, [&] { return frame::where{{"j", 7, 4}}; });
  EXPECT_EQ(bits(aritherror::state.errorrval1), bits(1.0f));
  EXPECT_EQ(aritherror::state.numactiveind, 1);
  EXPECT_EQ(aritherror::state.errorindval[1], 7);
  // A binary64 denominator is tested in binary64: a value that rounds to a
  // binary32 zero still divides.
  frame::eval ev2(0, errmes, 0.0f, 0.0f);
  EXPECT_EQ(ev2.quotient(1.0f, 1e-300, frame::no_default, 1, [&] { return frame::where{}; }), 1.0 / 1e-300);
  EXPECT_EQ(ev2.ier, 0);
}

TEST_F(GuardedOperations, LogarithmOfANonPositiveValueReportsAtOnce) {
  frame::eval ev(0, errmes, 0.0f, 0.0f);
  EXPECT_EQ(ev.loge(1.0, 1, [&] { return at(1, 1); }), 0.0);
  EXPECT_EQ(stop_.reports, 0);
  const double r = ev.loge(-0.25, 3, [&] { return at(2, 1); });
  EXPECT_TRUE(std::isnan(r));  // the report returned here: the logarithm is taken all the same
  EXPECT_EQ(stop_.reports, 1);
  EXPECT_EQ(stop_.last, 32);
  EXPECT_EQ(ev.ier, 32);
  EXPECT_EQ(aritherror::state.errorlogeno, 3);
  EXPECT_EQ(aritherror::state.errorrval1, -0.25f);
  EXPECT_EQ(aritherror::state.errorrval2, 0.0f);
  // A NaN passes the guard.
  EXPECT_TRUE(std::isnan(ev.loge(std::nan(""), 4, [&] { return at(1, 1); })));
  EXPECT_EQ(stop_.reports, 1);
}

TEST_F(GuardedOperations, LogFactorOfAZeroDivisorIsZeroAndOverridesNothingLater) {
  frame::eval ev(0, errmes, 0.0f, 0.0f);
  EXPECT_EQ(ev.log_quotient(2.0f, 0.0f, 1, [&] { return at(3, 1); }, 1, [&] { return at(3, 1); }), 0.0);
  EXPECT_EQ(ev.ier, 2);
  EXPECT_EQ(aritherror::state.errordivno, 1);
  EXPECT_EQ(aritherror::state.errorrval1, 2.0f);
  EXPECT_EQ(ev.log_quotient(0.0f, 0.0f, 1, [&] { return at(4, 1); }, 1, [&] { return at(4, 1); }), 0.0);
  EXPECT_EQ(aritherror::state.errorindval[1], 3);  // still the first
  // ln(e) in binary64 from binary32 operands.
  EXPECT_EQ(bits(ev.log_quotient(8.0f, 2.0f, 2, [&] { return at(1, 1); }, 2, [&] { return at(1, 1); })),
            bits(std::log(4.0)));
  // A negative quotient: code 32 over the earlier code 2, reported at once.
  ev.log_quotient(-1.0f, 2.0f, 3, [&] { return at(5, 1); }, 3, [&] { return at(5, 1); });
  EXPECT_EQ(ev.ier, 32);
  EXPECT_EQ(stop_.last, 32);
  EXPECT_EQ(aritherror::state.errorrval1, -0.5f);
}

}  // namespace
