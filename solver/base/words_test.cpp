/*
 * Exercises the character routines with small literal inputs and compares texts, positions and
 * counts with values worked out by hand. Output arguments are often preset to a value the routine
 * would not give, such as -1 or '#', so that an argument left unwritten shows up. Calls that stop
 * the run go through exit_code_of, which yields the exit code, and the message is then looked up
 * in the captured output of a fresh_run. The fixture ends each test by checking that the call
 * stack is empty again.
 */
#include "solver/base/words.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct WordsTest : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // A nonzero stack_ptr means that a routine entered its name on the call stack and left without
  // taking it off. The check also covers the tests in which a routine stops the run.
  void TearDown() override { EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0); }
};

TEST_F(WordsTest, CommentsAreRemovedAndDoubledMarksKept) {
  struct Case {
    std::string in, out;
    std::int32_t newlen;
  };
  // newlen is the full length less the characters removed, not the trimmed length. In the first
  // case 13 characters lose the 7 from "!" on, leaving 6, and the blank before the mark still
  // counts. "!!!" is read from the left: the first two marks give one "!", the third starts a
  // comment, so the length is 1.
  const std::vector<Case> cases = {
      {"x = 1 ! set x", "x = 1        ", 6},
      {"say !!hello!!", "say !hello!  ", 11},
      {"a!!b", "a!b ", 3},
      {"abc ! note", "abc       ", 4},
      {"!!!", "!  ", 1},
      {"ab!", "ab ", 2},
      {"ab!!", "ab! ", 3},
      {"none", "none", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string line = c.in;
    std::int32_t newlen = -1;
    kxisex(line, newlen, errmes);
    EXPECT_EQ(line, c.out);
    EXPECT_EQ(newlen, c.newlen);
  }
}

TEST_F(WordsTest, CaseSwapTranslationAndComparison) {
  std::string out(6, ' ');
  // The input has five characters and the field six, so the result also shows the blank padding.
  // The digit and the byte \xe9 lie outside a-z and A-Z and must come through unchanged.
  chcs("aB1\xe9z", out, errmes);
  EXPECT_EQ(out, "Ab1\xe9Z ");
  std::string one = " ";
  chcs1("q", one, errmes);
  EXPECT_EQ(one, "Q");

  std::string s = "MiXed 1";
  nbtrcs(s, "upper", errmes);
  EXPECT_EQ(s, "MIXED 1");
  // Trailing blanks in the type are ignored, as blank-padded texts require.
  nbtrcs(s, "LOWER  ", errmes);
  EXPECT_EQ(s, "mixed 1");

  bool answer = false;
  icceq2("Name ", "NAME", answer, errmes);
  EXPECT_TRUE(answer);
  // iccheq compares declared lengths, here 4 and 5, so the trailing blank makes these unequal,
  // while icceq2 above trims both texts first.
  iccheq("Name", "NAME ", answer, errmes);
  EXPECT_FALSE(answer);
  iccheq("a1b", "A1B", answer, errmes);
  EXPECT_TRUE(answer);
  icceq2("ab", "abc", answer, errmes);
  EXPECT_FALSE(answer);
}

TEST_F(WordsTest, CaseTranslationRefusesOtherTypes) {
  // Mixed case is not accepted for the type, and an empty type has a message of its own.
  for (const char* type : {"Upper", ""}) {
    SCOPED_TRACE(type);
    kx_testing::fresh_run r;
    std::string s = "x";
    rt::errmes_t e;
    EXPECT_EQ(kx_testing::exit_code_of([&] { nbtrcs(s, type, e); }), 1);
    EXPECT_THAT(r.out(), HasSubstr(*type ? "E - Invalid TYPE of case translation" : "E - Empty TYPE"));
  }
}

TEST_F(WordsTest, NamesAreFoundWithoutRegardToCase) {
  rt::farray<rt::ftext<5>, 1> names(4);
  names(1) = "ABCD";
  names(2) = " abc";
  names(3) = "ABC";
  names(4) = "";
  bool found = false;
  std::int32_t pos = 0;
  // Element 1 also begins with "abc", but its fourth character is not blank. Element 2 has a
  // leading blank, so the first match is element 3.
  gicfd("abc", 4, names, 1, 4, found, pos, errmes);
  EXPECT_TRUE(found);
  EXPECT_EQ(pos, 3);
  gicfd("abc", 4, names, 1, 2, found, pos, errmes);
  EXPECT_FALSE(found);
  gicfd("", 4, names, 1, 4, found, pos, errmes);
  EXPECT_TRUE(found);
  EXPECT_EQ(pos, 4);
  gicfd(" ABC", 4, names, 1, 4, found, pos, errmes);  // leading blanks count
  EXPECT_TRUE(found);
  EXPECT_EQ(pos, 2);
  // Six characters cannot fit an element of five, so this must give not found rather than a match
  // on the first five.
  gicfd("abcdef", 4, names, 1, 4, found, pos, errmes);  // longer than the elements
  EXPECT_FALSE(found);

  std::int64_t pos8 = -1;
  gicfdi8("abcd", 4, names, 1, 4, found, pos8, errmes);
  EXPECT_TRUE(found);
  EXPECT_EQ(pos8, 1);
  // Here the two searches differ: gicfdi8 finds nothing for a blank name, although element 4 is
  // blank, and sets the position to 0.
  gicfdi8("", 4, names, 1, 4, found, pos8, errmes);
  EXPECT_FALSE(found);
  EXPECT_EQ(pos8, 0);

  rt::farray<std::int32_t, 1> ints(5);
  for (int k = 1; k <= 5; ++k) ints(k) = 10 * k;
  // The range is elements 2 to 4, holding 20, 30 and 40. The position returned counts from the
  // start of the array, so 30 is at 3, not 2; 50 sits at 5, outside the range.
  iarfd(30, 5, ints, 2, 3, found, pos, errmes);
  EXPECT_TRUE(found);
  EXPECT_EQ(pos, 3);
  iarfd(50, 5, ints, 2, 3, found, pos, errmes);
  EXPECT_FALSE(found);
  EXPECT_EQ(pos, 0);
}

TEST_F(WordsTest, SearchBoundsAreProgramFaults) {
  rt::farray<rt::ftext<5>, 1> names(4);
  bool found = false;
  std::int32_t pos = 0;
  EXPECT_EQ(kx_testing::exit_code_of([&] { gicfd("a", 4, names, 0, 1, found, pos, errmes); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("E-STPOS < 1"));
  {
    // The last element asked for is 2+4-1 = 5, one beyond the dimension of 4.
    kx_testing::fresh_run r;
    EXPECT_EQ(kx_testing::exit_code_of([&] { gicfd("a", 4, names, 2, 4, found, pos, errmes); }), 1);
    EXPECT_THAT(r.out(), HasSubstr("E-ARRDIM < STPOS+NUMBER-1"));
  }
  {
    kx_testing::fresh_run r;
    std::int64_t p8 = 0;
    // The same bad start gives exit code 4 here and 1 in gicfd.
    EXPECT_EQ(kx_testing::exit_code_of([&] { gicfdi8("a", 4, names, 0, 1, found, p8, errmes); }), 4);
    EXPECT_THAT(r.out(), HasSubstr("E-Unexpected STPOS"));
  }
  {
    kx_testing::fresh_run r;
    rt::farray<std::int32_t, 1> ints(3);
    rt::errmes_t e;
    EXPECT_EQ(kx_testing::exit_code_of([&] { iarfd(1, 3, ints, 2, 3, found, pos, e); }), 4);
    EXPECT_THAT(r.out(), HasSubstr("E-END too large"));
  }
  {
    kx_testing::fresh_run r;
    // The elements are 300 wide, so it is the 201 characters of the name that exceed the local
    // limit, not the width of the array.
    std::string longname(201, 'x');
    rt::farray<rt::ftext<300>, 1> wide(2);
    EXPECT_EQ(kx_testing::exit_code_of([&] { gicfd(longname, 2, wide, 1, 2, found, pos, errmes); }), 4);
    EXPECT_THAT(r.out(), HasSubstr("Must increase parameter MMLEN declared locally in subroutine 'GICFD'."));
    EXPECT_THAT(r.out(), HasSubstr("(Parameter problem with 'MMLEN'.)"));
  }
}

TEST_F(WordsTest, NextWord) {
  bool found = false;
  std::int32_t ts = -1, te = -1;
  const std::string line = "  alpha beta";
  kxgnwl(line, 1, found, ts, te, errmes);
  EXPECT_TRUE(found);
  EXPECT_EQ(ts, 3);
  EXPECT_EQ(te, 7);
  kxgnwl(line, 8, found, ts, te, errmes);
  EXPECT_EQ(ts, 9);
  EXPECT_EQ(te, 12);
  // Position 13 is just past the 12 characters of the line. The preset -1 must survive, because
  // the bounds are written only when a word starts.
  ts = te = -1;
  kxgnwl(line, 13, found, ts, te, errmes);
  EXPECT_FALSE(found);
  EXPECT_EQ(ts, -1);
  kxgnwl("a\tb", 2, found, ts, te, errmes);
  EXPECT_EQ(ts, 3);
  EXPECT_EQ(te, 3);

  // A special character both ends the word before it and is a word itself, so "x=1;" yields "x",
  // "=" and "1" from starts 1, 2 and 3 without any blanks.
  kxgnw2("x=1;", 1, true, "=;", found, ts, te, errmes);
  EXPECT_EQ(ts, 1);
  EXPECT_EQ(te, 1);
  kxgnw2("x=1;", 2, true, "=;", found, ts, te, errmes);
  EXPECT_EQ(ts, 2);
  EXPECT_EQ(te, 2);
  kxgnw2("x=1;", 3, true, "=;", found, ts, te, errmes);
  EXPECT_EQ(ts, 3);
  EXPECT_EQ(te, 3);

  // The quoted word runs from 3 to 7, both quotes and the inner blank included.
  kxgnw3("a \"b c\" d", 2, false, " ", true, found, ts, te, errmes);
  EXPECT_TRUE(found);
  EXPECT_EQ(ts, 3);
  EXPECT_EQ(te, 7);
  kxgnw3("a b\"c", 1, false, " ", false, found, ts, te, errmes);  // a quote inside a word is plain
  EXPECT_EQ(te, 1);
  kxgnw3("a b\"c", 3, false, " ", false, found, ts, te, errmes);
  EXPECT_EQ(ts, 3);
  EXPECT_EQ(te, 5);
  EXPECT_TRUE(run.out().empty());
}

TEST_F(WordsTest, UnmatchedQuoteIsReported) {
  bool found = true;
  std::int32_t ts = 0, te = -1;
  // A quote counts as an opening one only where a word starts. From position 1 the word has
  // already begun with "a"; from position 3 the quote comes first and has no partner.
  kxgnw3("ab\"cd", 1, false, " ", true, found, ts, te, errmes);
  EXPECT_TRUE(found);  // the word "ab\"cd" starts before the quote
  kxgnw3("ab\"cd", 3, false, " ", true, found, ts, te, errmes);
  EXPECT_FALSE(found);
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", " ab\"cd", "    ?", " ", "  %% No matching quote for quote in position 3."));
}

TEST_F(WordsTest, Quotes) {
  std::string s = "\"name\"   ";
  kxomq(s, errmes);
  EXPECT_EQ(s, "name     ");
  // These stay as they are for four reasons: nothing between the quotes, no opening quote, a
  // further quote after text following the second one, and text after the closing quote.
  for (std::string same : {std::string("\"\"   "), std::string("name\"  "), std::string("\"a\"b\" "),
                           std::string("\"a\" b")}) {
    std::string t = same;
    kxomq(t, errmes);
    EXPECT_EQ(t, same);
  }
  std::string out(8, '#');
  kxadqn("\"x y\"  ", out, errmes);
  EXPECT_EQ(out, "\"x y\"   ");
  kxadqn("a", out, errmes);
  EXPECT_EQ(out, "\"a\"     ");
  // A blank input counts as one blank character, so the result is a quoted blank and not an empty
  // pair of quotes.
  kxadqn("   ", out, errmes);
  EXPECT_EQ(out, "\" \"     ");
  // Quoting "a" takes three characters, one more than this field has.
  std::string two(2, ' ');
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxadqn("a", two, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-OutputString too short"));
}

TEST_F(WordsTest, ControlCharacters) {
  const std::string in = std::string("a\tb") + '\x01' + "c" + '\x7f' + "\xe9";
  std::string out(in.size(), '#');
  bool any = false;
  std::int32_t first = 0, count = 0;
  // The tab at 2 is in the silent list, so the first reported position is 4, that of code 1. Codes
  // 1 and 127 become blanks as well, and \xe9 is not a control character.
  kxrmcc(in, "\t", "", out, any, first, errmes);
  EXPECT_EQ(out, std::string("a b c \xe9"));
  EXPECT_TRUE(any);
  EXPECT_EQ(first, 4);
  kxrmcc2(in, "", std::string(1, '\x7f'), '?', false, out, any, first, count, errmes);
  EXPECT_EQ(count, 2);  // the tab and code 1; code 127 is ignored
  EXPECT_EQ(first, 2);
  std::string shorter(3, ' ');
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxrmcc(in, "", "", shorter, any, first, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-OUTSTR not long enough"));
}

TEST_F(WordsTest, PositionsSuffixesAndReplacement) {
  bool found = false;
  std::int32_t pos = 0;
  kxfplc("a.b.c", ".", found, pos, errmes);
  EXPECT_EQ(pos, 4);
  // The occurrences at 1 and 2 overlap, and the later one wins.
  kxfplc("aaa", "aa", found, pos, errmes);
  EXPECT_EQ(pos, 2);
  kxfplc("abc", "x", found, pos, errmes);
  EXPECT_FALSE(found);
  EXPECT_EQ(pos, 0);

  std::string suffix(6, '#');
  std::int32_t len = 0;
  kxflsf("model.sl4", suffix, len, errmes);
  EXPECT_EQ(suffix, ".sl4  ");
  EXPECT_EQ(len, 4);
  kxflsf("model", suffix, len, errmes);
  EXPECT_EQ(suffix, "      ");
  EXPECT_EQ(len, 1);
  // The search for the last point does not stop at a directory separator, so the suffix is
  // ".d/model", cut to the six characters of the field.
  kxflsf("dir.d/model", suffix, len, errmes);
  EXPECT_EQ(suffix, ".d/mod");

  std::string s = "a b  ";
  // The inner blank is replaced, but the two trailing ones lie beyond the trimmed length and stay.
  kxrcst(s, " ", "_", errmes);
  EXPECT_EQ(s, "a_b  ");
  std::string f(4, 'x');
  initch(f, "-", errmes);
  EXPECT_EQ(f, "----");
  EXPECT_EQ(kx_testing::exit_code_of([&] { initch(f, "ab", errmes); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("E-LEN(CH) not 1"));
}

TEST_F(WordsTest, IntegerProductAndSum) {
  rt::farray<std::int32_t, 1> a(4);
  a(1) = 2;
  a(2) = 3;
  a(3) = 65536;
  a(4) = 65536;
  std::int32_t r = -1;
  intprod(0, a, r, errmes);
  EXPECT_EQ(r, 1);
  intprod(2, a, r, errmes);
  EXPECT_EQ(r, 6);
  // The product is 2 * 3 * 65536 * 65536 = 6 * 2**32, whose low 32 bits are zero.
  intprod(4, a, r, errmes);
  EXPECT_EQ(r, 0);  // 6 * 2**32 wraps around
  inttot(4, 0, a, r, errmes);
  EXPECT_EQ(r, 0);
  inttot(4, 3, a, r, errmes);
  EXPECT_EQ(r, 65541);
  // A count of 0 gives the sum 0, but a negative count is a program fault.
  EXPECT_EQ(kx_testing::exit_code_of([&] { inttot(4, -1, a, r, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E--TYPE: 1  POSITION: 110"));
}

TEST_F(WordsTest, TextInAField) {
  struct Case {
    const char* posch;
    const char* incs;
    const char* ellipsis;
    std::size_t width;
    const char* want;
  };
  // With "c" the 8 columns hold three characters, the two points and the last three. With "d" the
  // suffix ".sti" takes 4 of 15 and the points 2, leaving 9 for the start of the name. Rows
  // expecting '#' throughout show that the field is left untouched when the request cannot be met.
  const Case cases[] = {
      {"c", "abc", "r", 8, "  abc   "},
      {"l", "abc", "r", 8, "abc     "},
      {"r", "abc  ", "r", 8, "     abc"},
      {"r", "ABCDEFGHIJ", "r", 8, "ABCDEF.."},
      {"r", "ABCDEFGHIJ", "l", 8, "..EFGHIJ"},
      {"r", "ABCDEFGHIJ", "c", 8, "ABC..HIJ"},
      {"r", "ABCDEFGHIJK", "c", 8, "ABC..IJK"},
      {"r", "averyverylongname.sti", "d", 15, "averyvery...sti"},
      {"r", "averyverylongname.st", "d", 15, "###############"},  // fewer than three after the point
      {"r", "ABCDEFGHIJ", "x", 8, "########"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.incs << " " << c.posch << c.ellipsis);
    std::string out(c.width, '#');
    kxptcs2(c.posch, c.incs, out, c.ellipsis, errmes);
    EXPECT_EQ(out, c.want);
  }
  std::string out(8, '#');
  kxptcs("l", "ABCDEFGHIJ", out, errmes);
  EXPECT_EQ(out, "ABCDEF..");
  // A width of 2 is refused even though the one-character text would fit.
  std::string narrow(2, ' ');
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxptcs2("l", "a", narrow, "r", errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-WIDTH too small"));
}

}  // namespace
