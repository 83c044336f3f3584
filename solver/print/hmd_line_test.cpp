/*
 * Runs the reader of array statements on small text files and checks its results, its messages and
 * its stops. The read helper calls txhmdf with buffers of fixed size and gathers the results in a
 * Parsed for the tests to compare. Tables of lines run in recovery mode, where a fault returns to
 * the test; calls that must stop run under exit_code_of, after which errmes_ is examined. Loops
 * over faults clear run_ first, so that a message from one case cannot satisfy the next.
 */
#include "solver/print/hmd_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/runctl/text_input.h"
#include "solver/output/text_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using kx_testing::exit_code_of;

// What one call of the reader handed back.
struct Parsed {
  bool imeof = false, isok = false, hdfnd = false, lnfnd = false, cffnd = false;
  // Starting at -1 shows that a 0 seen later was put there by the reader.
  std::int32_t numdim = -1, lengthstrings = -1;
  char dattp = ' ';
  std::string dftopt, header, lname, csname;
  std::vector<std::int32_t> sizes;
};

class HmdLineTest : public kx_testing::TextFileTest {
 protected:
  // The buffer sizes are part of the tests: four characters for the header and 70 for the long
  // name are the limits quoted in the expected messages. expect goes in through dattp and is
  // checked only with knowtp; left blank, it makes a fault before any type print both formats.
  Parsed read(std::int32_t unit, bool knowtp = false, char expect = ' ', bool cfchk = false) {
    Parsed p;
    std::int32_t dimsz[15], arg[15];
    rt::ftext<12> arge[15], sets[1];
    rt::ftext<3> dftopt;
    rt::ftext<4> header;
    rt::ftext<70> lname;
    rt::ftext<12> csname;
    p.dattp = expect;
    txhmdf(unit, rt::farray_view<std::int32_t, 1>(dimsz, 15), p.numdim, knowtp, p.dattp, dftopt.ref(), p.imeof,
           p.isok, p.lengthstrings, p.hdfnd, header.ref(), p.lnfnd, lname.ref(), cfchk, p.cffnd, 1, 1,
           rt::text_array_view(sets[0].data(), 12, 1), csname.ref(), rt::farray_view<std::int32_t, 1>(arg, 15),
           rt::text_array_view(arge[0].data(), 12, 15), errmes_.ref());
    p.dftopt = dftopt.str();
    p.header = header.str();
    p.lname = std::string(lname.trimmed());
    p.csname = std::string(csname.trimmed());
    // max keeps the range valid should numdim still be -1. After a thirteenth size 13 entries are
    // copied, which still fit in dimsz.
    p.sizes.assign(dimsz, dimsz + std::max(p.numdim, 0));
    return p;
  }
  Parsed read_text(const std::string& text) { return read(open_text(text)); }
};

TEST_F(HmdLineTest, GoodLines) {
  recovery(true);
  struct Case {
    std::string text;
    std::vector<std::int32_t> sizes;
    char dattp;
    const char* dftopt;
  };
  // The second case spreads one statement over several lines and puts numbers after the ";", which
  // must not become sizes. In the last, 700 blanks before the comment must not trip the length
  // limit.
  const Case cases[] = {
      {"3 4 real ;\n", {3, 4}, 'r', "row"},
      {"! heading\n\n3 ! sizes\n  4\n REAL ; 1 2 3\n", {3, 4}, 'r', "row"},
      {"3,4 real;\n", {3, 4}, 'r', "row"},
      {"3,,4 Real col_order ;\n", {3, 4}, 'r', "col"},
      {"5 integer spreadsheet ;\n", {5}, 'i', "sso"},
      {"7 ;\n", {7}, 'r', "row"},
      {"1 2 3 4 5 6 7 8 9 10 11 12 ;\n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 'r', "row"},
      {"2\t3 integer ;\r\n", {2, 3}, 'i', "row"},
      {"12 strings length 12 ;\n", {12}, 'c', "row"},
      {"4 string LENGTH 8 col_order ;\n", {4}, 'c', "col"},
      {"3 real ;" + std::string(700, ' ') + "! far comment\n", {3}, 'r', "row"},
  };
  for (const Case& c : cases) {
    const Parsed p = read_text(c.text);
    EXPECT_TRUE(p.isok) << c.text;
    EXPECT_FALSE(p.imeof);
    EXPECT_EQ(p.sizes, c.sizes) << c.text;
    EXPECT_EQ(p.dattp, c.dattp) << c.text;
    EXPECT_EQ(p.dftopt, c.dftopt) << c.text;
  }
  // One check covers the whole table, since the output is not cleared between cases: good lines
  // print nothing.
  EXPECT_EQ(run_.out(), "");
}

TEST_F(HmdLineTest, NamesAndStringLength) {
  // The long name stands on the line after its keyword, so the pending state has to survive a line
  // end. The header comes back padded to four characters.
  const Parsed p = read_text("12 strings length 8\n header \"AB\"\n longname\n \"Region names  \" ;\n");
  EXPECT_TRUE(p.isok);
  EXPECT_EQ(p.lengthstrings, 8);
  EXPECT_TRUE(p.hdfnd);
  EXPECT_EQ(p.header, "AB  ");
  EXPECT_TRUE(p.lnfnd);
  EXPECT_EQ(p.lname, "Region names");

  const Parsed q = read_text("3 real coefficient EXPORTS(REG) ;\n");
  EXPECT_TRUE(q.isok);
  EXPECT_TRUE(q.cffnd);
  EXPECT_EQ(q.csname, "EXPORTS");
  EXPECT_TRUE(wrote("  Coefficient = EXPORTS (REG).")) << run_.out();
}

TEST_F(HmdLineTest, ArraysReadOneAfterAnotherToTheEnd) {
  // A modeller's file: comments, several arrays, any case, CRLF line ends.
  const std::int32_t unit =
      open_text("! Data for the test\r\n2 3 REAL Header \"ABCD\" ;\r\n1 2 3\r\n4 5 6 ! row 2\r\n\r\n"
                "2 Integer ;\r\n 7 8\r\n! end\r\n\r\n");
  std::vector<float> r(6);
  Parsed p = read(unit);
  ASSERT_TRUE(p.isok);
  EXPECT_EQ(p.header, "ABCD");
  bool doneok = false;
  // The values are read from the same unit, which works only if the statement reader stopped at
  // the line holding the ";" and took nothing from the next.
  kxinra(unit, "kx", 6, rt::farray_view<float, 1>(r.data(), 6), 1, 6, 1, doneok, errmes_.ref());
  EXPECT_TRUE(doneok);
  EXPECT_THAT(r, ElementsAre(1, 2, 3, 4, 5, 6));
  p = read(unit, true, 'i');
  ASSERT_TRUE(p.isok);
  std::int32_t iv[2];
  kxini2(unit, "kx", 2, rt::farray_view<std::int32_t, 1>(iv, 2), 1, 2, 1, doneok, errmes_.ref());
  EXPECT_THAT(iv, ElementsAre(7, 8));
  // A comment and blank lines remain, none of which holds a word, so this is the normal end and
  // not a fault.
  p = read(unit);
  EXPECT_TRUE(p.imeof);
  EXPECT_TRUE(p.isok);
  EXPECT_EQ(p.numdim, 0);
  EXPECT_EQ(run_.out(), "");
}

TEST_F(HmdLineTest, BadLinesInRecoveryMode) {
  recovery(true);
  struct Case {
    std::string text;
    std::string message;  // the closing line, "" when there is no format help
  };
  // Here the rule text ends the format help. "strings length 8 ;" and "real ;" share a message but
  // come from different branches: the first fails at the word strings, the second only at the ";".
  const Case cases[] = {
      {"rea ;\n", "encountered unexpected word 'rea'"},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 ;\n", "found more than 12 sizes"},
      {"2 real 3 ;\n", "found an integer after one of order, type etc was specified"},
      {"4 strings 12 ;\n", "expecting 'length'"},
      {"4 strings length ;\n", "expecting integer to indicate length of each string"},
      {"strings length 8 ;\n", "no sizes were specified"},
      {"real ;\n", "no sizes were specified"},
      {"3 real real ;\n", "type was specified twice"},
      {"3 strings length 2 strings ;\n", "Type already specified in character case"},
      {"3 row_order col_order ;\n", "order found specified twice"},
      {"3 header \"ABCDE\" ;\n", "found header name with more than 4 characters"},
      {"3 header \"\" ;\n", "did not expect two adjacent \""},
      {"3 header \"AB ;\n", "was expecting closing \""},
      {"3 header AB ;\n", "was expecting \""},
      {"3 longname \"" + std::string(71, 'x') + "\" ;\n", "found a long name with more than 70 characters"},
      {"3 real coefficient ;\n", "no coefficient name was specified"},
  };
  for (const Case& c : cases) {
    run_.clear();
    const Parsed p = read_text(c.text);
    EXPECT_FALSE(p.isok) << c.text;
    // "xxx" and 'x' mark a failed read; the type is overwritten because no expected type was
    // given.
    EXPECT_EQ(p.dftopt, "xxx");
    EXPECT_EQ(p.dattp, 'x');
    EXPECT_TRUE(wrote("   " + c.message + ".")) << c.text << run_.out();
    EXPECT_TRUE(wrote("  The documentation has syntax details and examples."));
    EXPECT_THAT(run_.out(), HasSubstr(" Line: "));
  }
}

TEST_F(HmdLineTest, FaultsWithoutFormatHelp) {
  recovery(true);
  struct Case {
    std::string text;
    std::string line;
  };
  // These faults print their own message and leave mes empty, so the help must not appear. The
  // third line holds few characters, but the blanks between them count towards the limit.
  const Case cases[] = {
      {"3 real\n", "   End of file reached unexpectedly while reading data from a text file."},
      {std::string(600, '7') + "\n", "  %% Unable to read the file since the "},
      {"3" + std::string(600, ' ') + "4 ;\n", "  %% Unable to read the file since the "},
      {"3 coefficient C ( ;\n", "  Expecting closing )"},
      {"3 coefficient C () ;\n", "  Did not expect adjacent brackets ()"},
  };
  for (const Case& c : cases) {
    run_.clear();
    const Parsed p = read_text(c.text);
    EXPECT_FALSE(p.isok);
    EXPECT_TRUE(wrote(c.line)) << run_.out();
    EXPECT_THAT(run_.out(), ::testing::Not(HasSubstr("documentation")));
  }
  // A "!" in column 400 keeps the rest of a long line out.
  const Parsed p = read_text("3 ;" + std::string(396, ' ') + "!" + std::string(200, 'x') + "\n");
  // The kept part is 399 characters, under the limit of 500, although the whole line has 600.
  EXPECT_TRUE(p.isok);
}

TEST_F(HmdLineTest, ExpectedTypeIsChecked) {
  recovery(true);
  const Parsed p = read(open_text("3 integer ;\n"), true, 'r');
  EXPECT_FALSE(p.isok);
  // The expected type stays in dattp after a mismatch, where an unknown type would have become
  // 'x'.
  EXPECT_EQ(p.dattp, 'r');
  EXPECT_TRUE(wrote(" Expected real data but found integer data on the file.")) << run_.out();
  EXPECT_THAT(run_.out(), ::testing::Not(HasSubstr("documentation")));
}

TEST_F(HmdLineTest, ControlCharactersOnlyWarn) {
  // The control character stands after the ";", yet it is counted, because the count covers the
  // kept line before any word is taken.
  const Parsed p = read_text("3 real ; \x01\n");
  EXPECT_TRUE(p.isok);
  EXPECT_EQ(errmes_.trimmed(), "W-Is this really a text file?");
  EXPECT_TRUE(wrote(R"(  ?? The "how much data" line contains 1 control characters.)"));
}

TEST_F(HmdLineTest, OutsideRecoveryModeTheRunStops) {
  recovery(false);
  const std::int32_t unit = open_text("3 rea ;\n");
  EXPECT_EQ(exit_code_of([&] { read(unit); }), 1);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected input in non-recovery mode");
}

TEST_F(HmdLineTest, ShortFormStopsOnEveryFailure) {
  recovery(true);
  std::int32_t dimsz[15];
  std::int32_t numdim = 0;
  char dattp = ' ';
  txhmd2(open_text("3 4 ;\n"), false, dattp, numdim, rt::farray_view<std::int32_t, 1>(dimsz, 15), errmes_.ref());
  EXPECT_EQ(numdim, 2);
  EXPECT_EQ(dattp, 'r');
  // The first text has no word and fails through imeof, the second through isok. Both must stop
  // with the same message although recovery mode is on.
  for (const char* text : {"! only a comment\n", "3 rea ;\n"}) {
    const std::int32_t unit = open_text(text);
    EXPECT_EQ(exit_code_of([&] {
                txhmd2(unit, false, dattp, numdim, rt::farray_view<std::int32_t, 1>(dimsz, 15), errmes_.ref());
              }),
              1);
    EXPECT_EQ(errmes_.trimmed(), "E-Error reading how much data is on text file");
  }
}

TEST_F(HmdLineTest, WrongCalls) {
  for (bool cfchk : {true, false}) {
    // With cfchk true txhmdf stops before it uses the unit, so 71 need not be open. With it false,
    // unit 0 reaches the ACTUN test in txhmdf2. Internal errors exit with 4, input errors with 1.
    EXPECT_EQ(exit_code_of([&] { read(cfchk ? 71 : 0, false, ' ', cfchk); }), 4);
    EXPECT_EQ(errmes_.trimmed(), cfchk ? "E-Expect to call TXHMDF2 directly when CFCHK is true" : "E-Unexpected ACTUN");
  }
}

TEST_F(HmdLineTest, OrderQuestion) {
  rt::ftext<3> dftopt;
  txortr(1, dftopt.ref(), errmes_.ref());
  EXPECT_EQ(dftopt.view(), "col");
  EXPECT_EQ(run_.out(), "");
  // Two replies are queued: a capital C for the first question and an empty line for the second,
  // which takes the default. The one-dimension call above must not ask at all.
  typed("C\n\n");
  txortr(2, dftopt.ref(), errmes_.ref());
  EXPECT_EQ(dftopt.view(), "col");
  txortr(2, dftopt.ref(), errmes_.ref());
  EXPECT_EQ(dftopt.view(), "row");
}

}  // namespace
