#include "solver/har/kxdphs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/runctl/run_control.h"

using ::testing::HasSubstr;

namespace {

TEST(KxdphsTest, SetAndQueryThePolicy) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  rt::ftext<1> fat("w"), occ("y");
  kxdphs("s", fat.ref(), occ.ref(), 0, e);
  rt::ftext<1> f2, o2;
  kxdphs("?", f2.ref(), o2.ref(), 0, e);
  EXPECT_EQ(f2.view(), "w");
  EXPECT_EQ(o2.view(), "y");
  rt::ftext<1> keep("k"), blank;
  kxdphs("s", keep.ref(), blank.ref(), 0, e);  // a blank flag is left as it is
  kxdphs("?", f2.ref(), o2.ref(), 0, e);
  EXPECT_EQ(f2.view(), "k");
  EXPECT_EQ(o2.view(), "y");
}

TEST(KxdphsTest, BadValuesArePutRightAndStop) {
  struct Case {
    const char* action;
    const char* fat;
    const char* occ;
    const char* stop;
  };
  for (const Case& c : {Case{"s", "x", "n", "E-Unexpected DUPFAT value to set"},
                        Case{"s", "d", "q", "E-Unexpected DUPOCC value to set"},
                        Case{"z", "d", "n", "E-Unexpected ACTION=z"}}) {
    SCOPED_TRACE(c.stop);
    kx_testing::fresh_run run;
    rt::errmes_t e;
    rt::ftext<1> fat(c.fat), occ(c.occ);
    EXPECT_EQ(kx_testing::exit_code_of([&] { kxdphs(c.action, fat.ref(), occ.ref(), 0, e); }), 4);
    EXPECT_THAT(run.out(), HasSubstr(c.stop));
    EXPECT_EQ(kxrun.KXRCON[15], 'd');
  }
  kx_testing::fresh_run run;
  rt::errmes_t e("E-Earlier error");  // an error already in hand: no second stop
  rt::ftext<1> fat("x"), occ("n");
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxdphs("s", fat.ref(), occ.ref(), 0, e); }), -1);
  EXPECT_EQ(kxrun.KXRCON[15], 'd');
}

}  // namespace
