#include "solver/print/wrparl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

// Writes `line` through wrparl to the terminal with parameters 1 = "3",
// 2 = "" (length 0) and 3 = "Title" and returns what was written.
std::string written(const std::string& line, std::int32_t linlen = 40, std::int32_t numpar = 3) {
  kx_testing::fresh_run run;
  rt::farray<rt::ftext<200>, 1> parlin(1);
  parlin(1) = line;
  rt::farray<rt::ftext<200>, 1> pars(3);
  pars(1) = "3";
  pars(2) = "";
  pars(3) = "Title";
  std::int32_t lenpar[3] = {1, 0, 5};
  rt::errmes_t errmes;
  wrparl(0, 1, rt::farray_view<rt::ftext<200>, 1>(parlin), 1, 1, rt::farray_view<rt::ftext<200>, 1>(pars), numpar,
         rt::farray_view<std::int32_t, 1>(lenpar, 3), linlen, errmes.ref());
  const std::vector<std::string> lines = run.out_lines();
  EXPECT_EQ(lines.size(), 1u);
  // The terminal puts one blank before every line.
  return lines.empty() ? "?" : lines[0].substr(1);
}

TEST(WrparlTest, ParametersAndPlainText) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Page %1 of 5", "Page 3 of 5"},
      {"%7 items", "%7 items"},   // beyond the parameters
      {"50% more", "50% more"},
      {"%0 x", "%0 x"},
      {"%1x y", "%1x y"},         // not a number
      {"%+1 y", "3 y"},
      {"a %2 b", "a  b"},         // an empty parameter leaves its blank
      {"end %", "end %"},
      {"%3", "Title"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.in), c.out) << c.in;
}

TEST(WrparlTest, AlignmentGroups) {
  struct Case {
    std::string in;
    std::int32_t linlen;
    std::string out;
  };
  const Case cases[] = {
      {"%C(Title%C)", 21, "        Title"},
      {"%C(%3 %C)", 21, "       Title"},  // the blank after %3 stays
      {"ab%L(cd%L)ef", 40, "abcdef"},
      {"%L(%L)x", 40, "x"},
      {"%C(x%L(y%L)%C)", 40, "%C(xy%C)"},  // "%L(" is looked for first
      {"%R(B%R)", 10, "        B"},     // ends where the written line does
      {"ab%R(xyz%R)", 10, "ab    xyz"},
      {"%C(A%C)%R(B%R)", 9, "    A  B"},
      {"%C(x", 40, "%C(x"},             // no room for a closing code
      {"%C(abcdef", 40, "%C(abcdef"},   // no closing code
      {"%L(a%C(b%R(c%R(d%R)e%C)f%L)", 40, "af"},  // a group holds what it wrote left to right
      {std::string(140, 'x'), 132, std::string(131, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.in, c.linlen), c.out) << c.in;
}

TEST(WrparlTest, LinesInRangeToAUnit) {
  kx_testing::fresh_run run;
  std::ostringstream file;
  kx_output::attach_unit(33, &file);
  rt::farray<rt::ftext<20>, 1> parlin(3);
  parlin(1) = "one";
  parlin(2) = "   ";
  parlin(3) = "three";
  rt::farray<rt::ftext<200>, 1> pars(1);
  std::int32_t lenpar[1] = {0};
  rt::errmes_t errmes;
  wrparl(33, 3, rt::farray_view<rt::ftext<20>, 1>(parlin), 2, 3, rt::farray_view<rt::ftext<200>, 1>(pars), 0,
         rt::farray_view<std::int32_t, 1>(lenpar, 1), 80, errmes.ref());
  wrparl(33, 3, rt::farray_view<rt::ftext<20>, 1>(parlin), 3, 2, rt::farray_view<rt::ftext<200>, 1>(pars), 0,
         rt::farray_view<std::int32_t, 1>(lenpar, 1), 80, errmes.ref());
  kx_output::detach_unit(33);
  EXPECT_EQ(file.str(), "\nthree\n");
  EXPECT_EQ(run.out(), "");
}

}  // namespace
