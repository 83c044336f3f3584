// Condensation formulas of blocks m00041 to m00043 through the routine
// runner: the position forms over set 19 and subset 93 (unselected columns
// never read), the ABSSHR sums, the tax-base sums with their grouping and
// running totals, and the guarded reciprocals of VFP, c00029 and NETINV.
#include "model/voskuv7-dv/condensation_case.h"

namespace {

using CondensationM00041To43 = CondensationCase;

// GDPEXP_FPIQ with 3 in column 2 and 3, NaN or infinity elsewhere.
std::string gdpexp(const char* name) {
  return "array " + std::string(name) + " r 2 1 6 : 7fc00000 40400000 40400000 7f800000 7fc00000 7fc00000\n";
}

// Form A: C00815 = -(0.5*c00808)*c00288(a, 3) once set 19 reaches 3, +0
// below (column 3 unread); C00844 alike with C00809 and GDPEXP_IPFQ at 2.
TEST_F(CondensationM00041To43, AtAFixedCategory) {
  struct row {
    const char* routine;
    const char* half;
    const char* column;
    const char* out;
    const char* set19;
    const char* value;
  };
  const row rows[] = {
      {"s00852", "c00808", "c00288", "c00815", "1", "00000000"},
      {"s00852", "c00808", "c00288", "c00815", "2", "00000000"},
      {"s00852", "c00808", "c00288", "c00815", "5", "c0100000"},
      {"s00881", "c00809", "c00289", "c00844", "1", "00000000"},
      {"s00881", "c00809", "c00289", "c00844", "2", "40100000"},
      {"s00882", "c00809", "c00289", "c00845", "5", "00000000"},
  };
  for (const row& r : rows) {
    const std::string s = "set 1 1\nset 19 " + std::string(r.set19) + "\n" + array(r.half, {1}, {"3fc00000"}) + "\n" +
                          gdpexp(r.column) + array(r.out, {1}) + "\n";
    EXPECT_EQ(result(r.routine, s), clean(r.routine, "array " + std::string(r.out) + " r 1 1 : " + r.value))
        << r.routine << " set 19 of " << r.set19;
  }
  // A product of -0 is stored +0.
  EXPECT_EQ(result("s00881", "set 1 1\nset 19 2\n" + array("c00809", {1}, {"80000000"}) + "\n" + gdpexp("c00289") +
                                 array("c00844", {1}) + "\n"),
            clean("s00881", "array c00844 r 1 1 : 00000000"));
}

// Form B: -SUM of ABSSHR over the elements of set 47 at category 2, the
// sign after rounding (-0 with none); Form C: the half share once per
// element at the category (twice when two map there).
TEST_F(CondensationM00041To43, AtTheCategoriesOfSubset93) {
  struct row {
    const char* routine;
    std::string state;
    const char* out;
    const char* value;
  };
  const std::string half = array("c00810", {1}, {"3fc00000"}) + "\n";
  const row rows[] = {
      {"s00863", "set 47 0\n" + array("c00295", {3, 1}, {"3fc00000", "7fc00000", "40200000"}) + "\n", "c00826",
       "80000000"},
      {"s00863",
       "set 47 3\nsubset 93 47 19 : 2 4 2\n" + array("c00295", {3, 1}, {"3fc00000", "7fc00000", "40200000"}) + "\n",
       "c00826", "c0800000"},
      {"s00863",
       "set 47 1\nsubset 93 47 19 : 4\n" + array("c00295", {3, 1}, {"3fc00000", "7fc00000", "40200000"}) + "\n",
       "c00826", "80000000"},
      {"s00869", "set 47 2\nsubset 93 47 19 : 5 2\n" + half + gdpexp("c00288"), "c00832", "c0100000"},
      {"s00869", "set 47 1\nsubset 93 47 19 : 5\n" + half + gdpexp("c00288"), "c00832", "00000000"},
      {"s00877", "set 47 0\n" + half + gdpexp("c00288"), "c00840", "00000000"},
      {"s00896", "set 47 2\nsubset 93 47 19 : 3 3\n" + array("c00811", {1}, {"3fc00000"}) + "\n" + gdpexp("c00289"),
       "c00859", "40900000"},
      {"s00902", "set 47 2\nsubset 93 47 19 : 3 1\n" + array("c00811", {1}, {"3fc00000"}) + "\n" + gdpexp("c00289"),
       "c00865", "c0100000"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(result(r.routine, "set 1 1\nset 19 6\n" + r.state + array(r.out, {1}) + "\n"),
              clean(r.routine, "array " + std::string(r.out) + " r 1 1 : " + r.value))
        << r.routine << " " << r.value;
  }
}

// ABSSHR has three rows built in for set 47: a larger set stops the run
// as a program defect naming the routine, before anything is written.
TEST_F(CondensationM00041To43, AbsorptionSharesStopPastTheirBuiltInRows) {
  const auto lines = result("s00863", "set 1 1\nset 19 6\nset 47 4\nsubset 93 47 19 : 1 2 3 4\n" +
                                          array("c00295", {3, 1}) + "\n" + array("c00826", {1}) + "\n");
  EXPECT_THAT(lines, ::testing::Contains("stop s00863 stop"));
  EXPECT_THAT(
      run.out_lines(),
      ::testing::Contains(::testing::HasSubstr("E-Set 47 has 4 elements; the program was built for at most 3")));
}

// (c00081 - 1)*(c00056*(c00198*0.01)) as grouped: 1.1 each gives
// -0x3A9E98DF (the grouping ((c00081 - 1)*c00056)*(c00198*0.01) gives
// -0x3A9E98E0).
TEST_F(CondensationM00041To43, ScaledTaxTermsKeepTheirGrouping) {
  EXPECT_EQ(result("s00910", state({"set 1 1", "set 2 1", "set 5 1", array("c00081", {1, 1, 1}, {"3f8ccccd"}),
                                    array("c00056", {1, 1, 1}, {"3f8ccccd"}), array("c00055", {1, 1, 1}),
                                    array("c00198", {1}, {"3f8ccccd"}), array("c00873", {1, 1})})),
            clean("s00910", "array c00873 r 2 1 1 : ba9e98df"));
}

// PMSHR 1.5, MPTAX 2, DPTAX 4: the plain sum -(0.5*2) - 1.5*4 = -7; scaled
// by 50*0.01 = 0.5 it is -3.5, and C00877 adds the earlier total 1.
TEST_F(CondensationM00041To43, PrivateTaxBases) {
  const std::string s =
      state({"set 1 1", "set 2 1", array("c00107", {1, 1}, {"3fc00000"}), array("c00050", {1, 1}, {"40000000"}),
             array("c00049", {1, 1}, {"40800000"}), array("c00198", {1}, {"42480000"})});
  EXPECT_EQ(result("s00913", s + array("c00876", {1}) + "\n"), clean("s00913", "array c00876 r 1 1 : c0e00000"));
  EXPECT_EQ(result("s00915", s + array("c00878", {1}) + "\n"), clean("s00915", "array c00878 r 1 1 : c0600000"));
  EXPECT_EQ(result("s00914", s + array("c00875", {1}, {"3f800000"}) + "\n" + array("c00877", {1}) + "\n"),
            clean("s00914", "array c00877 r 1 1 : c0200000"));
}

// The reciprocals of m00043: NETINV with zeros at 2 (+0) and 4 (-0), +inf
// giving -0; an empty set 17 makes every VFP total zero; a zero c00029 total.
TEST_F(CondensationM00041To43, ReciprocalsOfVfpC00029AndNetinv) {
  EXPECT_EQ(result("s00924", state({"set 1 4", array("c00066", {4}, {"7f800000", "00000000", "40000000", "80000000"}),
                                    array("c00887", {4})})),
            (std::vector<std::string>{"fxresult 1", "routine s00924 ier 2 nzdz 0 nndz 0",
                                      "error s00924 code 2 divno 1 rval1 bf800000 rval2 00000000 ind r 2 1",
                                      "stop s00924 2", "array c00887 r 1 4 : 80000000 3f800000 bf000000 3f800000"}));
  EXPECT_EQ(result("s00922", state({"set 1 1", "set 5 2", "set 13 1", "set 17 0",
                                    array("c00031", {1, 2, 1}, {}, "40000000"), array("c00885", {2, 1})})),
            (std::vector<std::string>{"fxresult 1", "routine s00922 ier 2 nzdz 0 nndz 0",
                                      "error s00922 code 2 divno 1 rval1 bf800000 rval2 00000000 ind a 1 5 r 1 1",
                                      "stop s00922 2", "array c00885 r 2 2 1 : 3f800000 3f800000"}));
  EXPECT_EQ(result("s00922",
                   state({"set 1 1", "set 5 1", "set 13 3", "set 17 2", "subset 35 17 13 : 3 1",
                          array("c00031", {3, 1, 1}, {"3f800000", "7fc00000", "40400000"}), array("c00885", {1, 1})})),
            clean("s00922", "array c00885 r 2 1 1 : 3e800000"));
  EXPECT_EQ(result("s00923", state({"set 1 2", "set 2 1",
                                    array("c00029", {1, 2, 2}, {"40000000", "40000000", "00000000", "80000000"}),
                                    array("c00886", {1, 2})})),
            (std::vector<std::string>{"fxresult 1", "routine s00923 ier 2 nzdz 0 nndz 0",
                                      "error s00923 code 2 divno 1 rval1 bf800000 rval2 00000000 ind c 1 2 d 2 1",
                                      "stop s00923 2", "array c00886 r 2 1 2 : 3e800000 3f800000"}));
}

}  // namespace
