/*
 * Pins down the exact text the number formatters give and the values and statuses the free-form
 * readers return. Most tests walk a table of cases, and SCOPED_TRACE names the row because
 * EXPECT_EQ lets the loop go on after a mismatch. The editing routines are called first with
 * numeric parameters, then through descriptor text, then through free_line. The readers and the
 * scanner come last; the scanner keeps state between calls, so the order of its statements
 * matters.
 */
#include "solver/base/numfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// One row of Iw.m editing. An m of -1 means no minimum digit count, and a w of 0 takes the width
// the number needs: 5 with w 0 and m 3 gives "005".
struct IntCase {
  std::int64_t v;
  int w, m;
  const char* want;
};

// The sign counts towards the width but not towards m: -7 under I5.3 is three digits, a minus and
// one blank. A number that doesn't fit fills the field with stars and is never cut short.
TEST(NumFmt, IntegerEditing) {
  const IntCase cases[] = {
      {42, 5, -1, "   42"},
      {-42, 5, -1, "  -42"},
      {7, 4, 4, "0007"},
      {-7, 5, 3, " -007"},
      {5, 0, 3, "005"},
      {123456, 3, -1, "***"},
      {-12, 3, -1, "-12"},
      {-123, 3, -1, "***"},
      {0, 0, -1, "0"},
      {-12, 0, -1, "-12"},
      {0, 5, 0, "     "},  // Iw.0 writes a zero as blanks
      {0, 0, 0, " "},
      {3, 5, 0, "    3"},
      {std::numeric_limits<std::int64_t>::min(), 0, -1, "-9223372036854775808"},
      {2147483647, 11, -1, " 2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " I" << c.w << "." << c.m);
    EXPECT_EQ(rt::fmt_i(c.v, c.w, c.m), c.want);
  }
}

// One row of Fw.d editing; w 0 again means just wide enough, so 123.456 with d 1 gives "123.5".
struct RealCase {
  double v;
  int w, d;
  const char* want;
};

// Rounding comes before the width is judged: 9.999 with d 2 becomes 10.00, which fits five columns
// but not four. Infinity is spelt out only where eight columns allow it, otherwise shortened to
// Inf, and starred when even that with its sign is too wide.
TEST(NumFmt, FixedEditing) {
  const double inf = std::numeric_limits<double>::infinity();
  const RealCase cases[] = {
      {3.14159, 8, 2, "    3.14"},
      {-3.14159, 8, 2, "   -3.14"},
      {0.5, 4, 2, "0.50"},
      {0.5, 3, 2, ".50"},         // the zero before the point goes first
      {-0.5, 4, 2, "-.50"},
      {-0.5, 5, 2, "-0.50"},
      {0.5, 2, 2, "**"},
      {-0.001, 5, 2, "-0.00"},    // a negative value keeps its sign
      {-0.0, 5, 2, "-0.00"},
      {0.0, 5, 2, " 0.00"},
      {0.0, 2, 0, "0."},
      {2.5, 3, 0, " 2."},         // exact ties go to the even digit
      {3.5, 3, 0, " 4."},
      {0.125, 5, 2, " 0.12"},
      {0.375, 5, 2, " 0.38"},
      {1.005, 12, 2, "        1.00"},  // 1.005 is just below in binary
      {9.999, 5, 2, "10.00"},
      {9.999, 4, 2, "****"},
      {1e10, 6, 2, "******"},
      {123.456, 0, 1, "123.5"},
      {-0.25, 0, 1, "-0.2"},
      {0.3, 0, 0, "0."},
      {1234567.0, 12, 2, "  1234567.00"},
      {static_cast<double>(0.1f), 12, 2, "        0.10"},
      {inf, 8, 2, "Infinity"},
      {inf, 5, 2, "  Inf"},
      {-inf, 4, 1, "-Inf"},
      {-inf, 3, 1, "***"},
      {std::nan(""), 5, 2, "  NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " F" << c.w << "." << c.d);
    EXPECT_EQ(rt::fmt_f(c.v, c.w, c.d), c.want);
  }
}

// One row of E or G editing: w, d and exponent width e, scale factor k and the exponent letter. An
// e of 0 stands for a descriptor without an exponent width.
struct ExpCase {
  double v;
  int w, d, e, k;
  char letter;
  const char* want;
};

// The scale factor moves the point and the exponent makes up for it, so the value stays the same.
// For 1234.5678 with d 4, k 0 gives 0.1235E+04 and k 2 gives 12.346E+02, with one decimal fewer; k
// -2 puts two zeros after the point and leaves only two significant digits.
TEST(NumFmt, ExponentEditing) {
  const ExpCase cases[] = {
      {1234.5678, 12, 4, 0, 0, 'E', "  0.1235E+04"},
      {1234.5678, 12, 4, 0, 1, 'E', "  1.2346E+03"},
      {1234.5678, 12, 4, 0, 2, 'E', "  12.346E+02"},
      {1234.5678, 12, 4, 0, -2, 'E', "  0.0012E+06"},
      {1.5, 20, 12, 0, 0, 'E', "  0.150000000000E+01"},
      {12300.0, 10, 3, 0, 0, 'E', " 0.123E+05"},
      {12300.0, 9, 3, 0, 0, 'E', "0.123E+05"},
      {12300.0, 8, 3, 0, 0, 'E', ".123E+05"},
      {12300.0, 7, 3, 0, 0, 'E', "*******"},
      {-12300.0, 10, 3, 0, 0, 'E', "-0.123E+05"},
      {-12300.0, 9, 3, 0, 0, 'E', "-.123E+05"},
      {0.0, 10, 3, 0, 0, 'E', " 0.000E+00"},
      {0.0, 12, 4, 0, 1, 'E', "  0.0000E+00"},
      {-0.0, 15, 7, 0, 1, 'E', " -0.0000000E+00"},
      {9.99996, 12, 4, 0, 1, 'E', "  1.0000E+01"},   // rounding carries into the exponent
      {1.5e-200, 11, 3, 3, 1, 'E', " 1.500E-200"},
      {1e-200, 12, 4, 0, 0, 'E', "  0.1000-199"},     // three exponent digits drop the letter
      {1e10, 10, 2, 1, 1, 'E', "**********"},          // exponent too wide for E1
      {1.5, 12, 4, 0, 0, 'D', "  0.1500D+01"},
      {-2.5e-7, 15, 7, 2, 1, 'E', " -2.5000000E-07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " " << c.k << "P" << c.letter << c.w << "." << c.d << "E" << c.e);
    EXPECT_EQ(rt::fmt_e(c.v, c.w, c.d, c.e, c.k, c.letter), c.want);
  }
  // The ES form takes no scale factor: one nonzero digit stands before the point, as E editing
  // gives with k 1.
  EXPECT_EQ(rt::fmt_es(0.000123456, 12, 4), "  1.2346E-04");
  // No digits after the point: the exponent of the value rounded to one digit.
  struct NoDigits {
    double v;
    int w;
    std::string want;
  };
  // -0.96 rounds to 1, which is 0.1E+01, hence the exponent 01. The optional zero goes when the
  // width is short, and a three-digit exponent displaces the letter: -2.5e-120 is -0.25E-119, so
  // six columns hold "-.-119".
  const NoDigits nd[] = {{12345678, 8, "  0.E+08"}, {-0.96, 7, "-0.E+01"}, {0.0, 6, "0.E+00"},
                         {-2.5e-120, 6, "-.-119"}, {1e5, 5, ".E+06"},     {1e5, 4, "****"}};
  for (const NoDigits& c : nd) EXPECT_EQ(rt::fmt_e_nodigits(c.v, c.w), c.want) << c.v;
}

// The value rounded to d digits decides the form: fixed from 0.1 up to below 10**d, and also for
// zero. The fixed form shows d significant digits, ignores the scale factor and leaves e + 2
// blanks where the exponent would stand: 1.0 under 1PG15.7E2 is three blanks, "1.000000" and four
// blanks.
TEST(NumFmt, GeneralEditingChoosesFixedOrExponent) {
  const ExpCase cases[] = {
      // 1PG15.7E2, the default form of reals in messages
      {1.0, 15, 7, 2, 1, 'E', "   1.000000    "},
      {0.00001, 15, 7, 2, 1, 'E', "  1.0000000E-05"},
      {0.0, 15, 7, 2, 1, 'E', "   0.000000    "},
      {0.1, 15, 7, 2, 1, 'E', "  0.1000000    "},
      {static_cast<double>(0.1f), 15, 7, 2, 1, 'E', "  0.1000000    "},
      {0.099999999, 15, 7, 2, 1, 'E', "  0.1000000    "},  // rounds up into the fixed range
      {0.09999999, 15, 7, 2, 1, 'E', "  9.9999990E-02"},
      {1234567.0, 15, 7, 2, 1, 'E', "   1234567.    "},
      {9999999.5, 15, 7, 2, 1, 'E', "  9.9999995E+06"},  // rounds up out of it
      {12345678.0, 15, 7, 2, 1, 'E', "  1.2345678E+07"},
      {-1.5, 15, 7, 2, 1, 'E', "  -1.500000    "},
      {1e100, 15, 7, 2, 1, 'E', "***************"},
      // 1PG15.8E2
      {1.5, 15, 8, 2, 1, 'E', "  1.5000000    "},
      {0.15, 15, 8, 2, 1, 'E', " 0.15000000    "},
      {12345678.0, 15, 8, 2, 1, 'E', "  12345678.    "},
      {1234567890.0, 15, 8, 2, 1, 'E', " 1.23456789E+09"},
      {0.0, 15, 8, 2, 1, 'E', "  0.0000000    "},
      // Gw.d without exponent width: four trailing blanks, plain E form
      {100.0, 10, 3, 0, 0, 'E', "  100.    "},
      {1000.0, 10, 3, 0, 0, 'E', " 0.100E+04"},
      {0.05, 10, 3, 0, 0, 'E', " 0.500E-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " " << c.k << "PG" << c.w << "." << c.d << "E" << c.e);
    EXPECT_EQ(rt::fmt_g(c.v, c.w, c.d, c.e, c.k, c.letter), c.want);
  }
}

TEST(NumFmt, ParsesEditDescriptors) {
  auto g = rt::parse_edit("1PG15.7E2");
  // ASSERT rather than EXPECT, since the lines below dereference the result.
  ASSERT_TRUE(g);
  EXPECT_EQ(g->kind, rt::edit_kind::G);
  EXPECT_EQ(g->scale, 1);
  EXPECT_EQ(g->w, 15);
  EXPECT_EQ(g->d, 7);
  EXPECT_EQ(g->e, 2);

  // Outer parentheses, blanks and lower case are accepted, and the letter before the exponent
  // width becomes the exponent letter.
  auto d = rt::parse_edit("( 1pg20.15d3 )");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->exp_letter, 'D');
  EXPECT_EQ(d->e, 3);

  EXPECT_EQ(rt::format_real("(1PG15.8E2)", 1.5), "  1.5000000    ");
  EXPECT_EQ(rt::format_real("F12.2", 2.0), "        2.00");
  // A comma may separate the scale factor from its descriptor.
  EXPECT_EQ(rt::format_real("1P,E12.4", 1234.5678), "  1.2346E+03");
  EXPECT_EQ(rt::format_real("ES12.4", 1234.5678), "  1.2346E+03");
  EXPECT_EQ(rt::format_real("D12.4", 1.5), "  0.1500D+01");
  EXPECT_EQ(rt::format_int("I4.4", 7), "0007");
  EXPECT_EQ(rt::format_int("i0", -31), "-31");
  EXPECT_EQ(rt::format_int("G6.2", 31), "    31");  // integers under G are written as Iw

  // Refused here are a missing width or digit count, an unknown letter, m above w, a scale factor
  // on F, a zero exponent width, an exponent width on F or D, a second descriptor and an unclosed
  // parenthesis.
  for (const char* bad : {"", "F12", "X5", "I", "I3.5", "1PF8.2", "E12.4E0", "I5,I6", "(I5", "F12.2E2", "D12.4E2"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(rt::parse_edit(bad));
  }
  // A descriptor of the wrong type gives a result that tests false, not a converted number.
  EXPECT_FALSE(rt::format_real("I5", 1.0));
  EXPECT_FALSE(rt::format_int("F8.2", 1));
}

TEST(NumFmt, FreeFormLines) {
  // A line starts with a blank, and an int takes 12 columns, padding included.
  EXPECT_EQ((rt::free_line() << "Count is" << 5).str(), " Count is           5");
  EXPECT_EQ((rt::free_line() << 5 << 7).str(), "           5           7");
  // A 64-bit integer takes 21 columns, enough for the longest value, 20 characters with its sign,
  // and a blank before it.
  EXPECT_EQ((rt::free_line() << std::int64_t{5}).str(), std::string(20, ' ') + "5");
  // Adjacent strings join without a blank, though text after a number gets one.
  EXPECT_EQ((rt::free_line() << "a" << "b").str(), " ab");
  EXPECT_EQ((rt::free_line() << 3 << "x" << "y").str(), "           3 xy");
  EXPECT_EQ((rt::free_line() << 1.0f).str(), "   1.00000000    ");
  EXPECT_EQ((rt::free_line() << 1.0).str(), "   1.0000000000000000     ");
  EXPECT_EQ((rt::free_line() << "ok" << true).str(), " ok T");
  EXPECT_EQ((rt::free_line() << "").str(), " ");
}

// Only the first item counts; a blank, comma or slash ends it. A null item, such as "3*" or
// nothing before a comma, is empty rather than an error, while "1.5" is an error and isn't
// truncated.
TEST(NumFmt, FreeFormIntegerRead) {
  struct Case {
    const char* text;
    rt::read_status st;
    std::int64_t v;
  };
  const Case cases[] = {
      {"12 34", rt::read_status::ok, 12},
      {"1,5", rt::read_status::ok, 1},
      {"  -7/", rt::read_status::ok, -7},
      {"+5", rt::read_status::ok, 5},
      {"3*4", rt::read_status::ok, 4},
      {"9223372036854775807", rt::read_status::ok, 9223372036854775807LL},
      {"-9223372036854775808", rt::read_status::ok, std::numeric_limits<std::int64_t>::min()},
      {"", rt::read_status::empty, 0},
      {"    ", rt::read_status::empty, 0},
      {",5", rt::read_status::empty, 0},
      {"/", rt::read_status::empty, 0},
      {"3*", rt::read_status::empty, 0},
      {"abc", rt::read_status::error, 0},
      {"1.5", rt::read_status::error, 0},
      {"-", rt::read_status::error, 0},
      {"9223372036854775808", rt::read_status::error, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The 99 shows that the variable is left untouched unless the status is ok.
    std::int64_t v = 99;
    EXPECT_EQ(rt::free_read_int(c.text, v), c.st);
    EXPECT_EQ(v, c.st == rt::read_status::ok ? c.v : 99);
  }
}

// Exponents may use E or D, or just a sign: "1.5+3" is 1500. An exponent letter without digits is
// an error, as is a value beyond the range of double.
TEST(NumFmt, FreeFormRealRead) {
  struct Case {
    const char* text;
    rt::read_status st;
    double v;
  };
  const Case cases[] = {
      {"1.5e3", rt::read_status::ok, 1500.0},
      {"1.5D3", rt::read_status::ok, 1500.0},
      {"2.5d-1,x", rt::read_status::ok, 0.25},
      {"1.5+3", rt::read_status::ok, 1500.0},
      {"-1.5E+2", rt::read_status::ok, -150.0},
      {".5", rt::read_status::ok, 0.5},
      {"5.", rt::read_status::ok, 5.0},
      {"  7 8", rt::read_status::ok, 7.0},
      {"2*0.5", rt::read_status::ok, 0.5},
      {"", rt::read_status::empty, 0},
      {",1", rt::read_status::empty, 0},
      {"abc", rt::read_status::error, 0},
      {"1.5e", rt::read_status::error, 0},
      {".", rt::read_status::error, 0},
      {"1.5x", rt::read_status::error, 0},
      {"1e400", rt::read_status::error, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double v = 99;
    EXPECT_EQ(rt::free_read_real(c.text, v), c.st);
    EXPECT_EQ(v, c.st == rt::read_status::ok ? c.v : 99.0);
  }
  double inf = 0;
  EXPECT_EQ(rt::free_read_real("-Inf", inf), rt::read_status::ok);
  EXPECT_TRUE(std::isinf(inf) && inf < 0);
  float f = 0;
  EXPECT_EQ(rt::free_read_real("0.1", f), rt::read_status::ok);
  EXPECT_EQ(f, 0.1f);  // rounded once, straight to single precision
  // The range is that of the argument's type: 1e39 would fit a double but exceeds the largest
  // float, about 3.4e38.
  EXPECT_EQ(rt::free_read_real("1e39", f), rt::read_status::error);
}

TEST(NumFmt, FreeScannerItems) {
  using K = rt::free_scanner::kind;
  // Drains the scanner up to the line end or a slash; the slash is recorded so that the two
  // endings can be told apart.
  auto collect = [](rt::free_scanner& sc) {
    std::vector<std::string> out;
    for (;;) {
      auto it = sc.next();
      if (it.what == K::end_of_line) break;
      if (it.what == K::slash) {
        out.push_back("/");
        break;
      }
      out.push_back(it.what == K::null ? "<null>" : std::string(it.text));
    }
    return out;
  };
  // The blank between two commas leaves a null, as does ",,". The 5 after the slash is never
  // delivered.
  rt::free_scanner sc("1, ,2,,3 4/5");
  EXPECT_EQ(collect(sc), (std::vector<std::string>{"1", "<null>", "2", "<null>", "3", "4", "/"}));
  EXPECT_TRUE(sc.ended());

  // A repeat count yields its item that many times, and "3*" yields three nulls. Quoted items keep
  // their quotes, and a comma inside them doesn't separate.
  sc.reset("2*7 3* 'a,b' \"it\"\"s\"");
  EXPECT_EQ(collect(sc), (std::vector<std::string>{"7", "7", "<null>", "<null>", "<null>", "'a,b'", "\"it\"\"s\""}));
  EXPECT_EQ(rt::free_unquote("\"it\"\"s\""), "it\"s");
  EXPECT_EQ(rt::free_unquote("'a,b'"), "a,b");

  // A comma that ends one line and one that starts the next leave a null
  // between them; a repeat carries over a line end.
  sc.reset("1,");
  // The trailing comma alone yields no null yet; that waits for the next line.
  EXPECT_EQ(collect(sc), (std::vector<std::string>{"1"}));
  sc.next_line(",2");
  EXPECT_EQ(collect(sc), (std::vector<std::string>{"<null>", "2"}));
  sc.reset("1 3*9");
  EXPECT_EQ(sc.next().text, "1");
  EXPECT_EQ(sc.next().text, "9");
  // Unlike reset, next_line keeps the pending repeat: one 9 of the three was taken, so two more
  // come even though the new line is empty.
  sc.next_line("");
  EXPECT_EQ(sc.next().text, "9");
  EXPECT_EQ(sc.next().text, "9");
  EXPECT_EQ(sc.next().what, K::end_of_line);
}

}  // namespace
