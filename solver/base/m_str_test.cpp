/*
 * Exercises the dynamic strings through their operators and free functions, from building and
 * joining to comparing, searching, cutting, replacing and sharing them. A call that must stop runs
 * inside exit_code_of, which hands back the exit code, and a fresh_run created beforehand supplies
 * the lines that were written. Where cases come from a table, a SCOPED_TRACE names the row that
 * failed. Two states matter throughout: a set string, which may be empty, and an unset one.
 * Positions are counted from 1, and a search without a match gives -1.
 */
#include "solver/base/m_str.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"

namespace {

using m_str::str;
using m_str::str_from_line_char;

TEST(MStrTest, TextKeepsTrailingBlanksAndEmptyTextIsSet) {
  str s = str_from_line_char("ab  ");
  EXPECT_EQ(m_str::ilen(s), 4);
  EXPECT_EQ(m_str::ilen_trim(s), 2);
  EXPECT_EQ(m_str::str_trim(s).view(), "ab");
  EXPECT_EQ(m_str::str_trim(str_from_line_char("   ")).view(), "");

  // Empty text is a value of its own: joining it works, while an unset operand stops the run.
  str e = str_from_line_char("");
  EXPECT_TRUE(e.is_set());
  EXPECT_EQ((e + "x").view(), "x");

  // The counted form takes the first `count` characters.
  EXPECT_EQ(str_from_line_char("abcdef", 3).view(), "abc");
  // A count past the end is cut to the text, without blank fill; a count of 0 still yields a set
  // string.
  EXPECT_EQ(str_from_line_char("ab", 5).view(), "ab");
  EXPECT_TRUE(str_from_line_char("ab", 0).is_set());
  EXPECT_EQ(str_from_line_char("ab", 0).length(), 0);
}

TEST(MStrTest, ConcatenatingAnUnsetStringStops) {
  struct Case {
    bool left_unset;
    const char* message;
  };
  for (const Case& c : {Case{true, " first entry on string concatination not initialized"},
                        Case{false, " second entry on string concatination not initialized"}}) {
    SCOPED_TRACE(c.message);
    // Made anew for each case, because the indexes below count from the first line this case
    // writes.
    kx_testing::fresh_run run;
    str set = str_from_line_char("a");
    str unset;
    int code = kx_testing::exit_code_of([&] { (void)(c.left_unset ? unset + set : set + unset); });
    EXPECT_EQ(code, 1);
    auto lines = run.out_lines();
    // An ASSERT, since the fixed indexes below would read past the end of a shorter list.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[1], " %%INTERNAL ERROR FROM m_str%%");
    EXPECT_EQ(lines[2], c.message);
    EXPECT_EQ(lines[4], " Backtrace for this error");
    EXPECT_THAT(lines.back(), testing::StartsWith(" Please contact "));
    EXPECT_THAT(lines.back(), testing::EndsWith(" and report this error."));
  }
  // Destroying a string takes it back to the unset state, so the overload with plain text on the
  // left stops on it too.
  kx_testing::fresh_run run;
  str destroyed = str_from_line_char("x");
  m_str::str_destroy(destroyed);
  EXPECT_FALSE(destroyed.is_set());
  EXPECT_EQ(kx_testing::exit_code_of([&] { (void)("a" + destroyed); }), 1);
}

// Equality and ordering disagree on purpose of case: "ABC" == "abc" holds, yet lesser puts "ABC"
// first. Code must not take "neither lesser nor greater" to mean the same as ==.
TEST(MStrTest, EqualityFoldsCaseOrderingDoesNot) {
  EXPECT_TRUE(str_from_line_char("Abc") == str_from_line_char("aBC"));
  EXPECT_FALSE(str_from_line_char("abc") == str_from_line_char("abc "));
  EXPECT_TRUE(m_str::equals_str_char(str_from_line_char("abc"), "ABC"));
  EXPECT_FALSE(m_str::equals_str_char(str_from_line_char("abc"), "abc "));  // whole text, blanks included
  EXPECT_TRUE(m_str::nequals_char_str("abd", str_from_line_char("abc")));

  EXPECT_TRUE(m_str::lesser(str_from_line_char("ab"), str_from_line_char("abc")));
  // Character codes decide: 'B' is 66 and 'a' is 97. With case folded, the order would be
  // reversed.
  EXPECT_TRUE(m_str::lesser(str_from_line_char("B"), str_from_line_char("a")));
  EXPECT_TRUE(m_str::lesser(str_from_line_char("ABC"), str_from_line_char("abc")));
  str x = str_from_line_char("same");
  EXPECT_TRUE(m_str::lesser_eq(x, x));
  EXPECT_TRUE(m_str::greater_eq(x, x));
  EXPECT_FALSE(m_str::lesser(x, x));
  EXPECT_FALSE(m_str::greater(x, x));
  // Codes above 127 sort after letters (unsigned comparison).
  EXPECT_TRUE(m_str::lesser(str_from_line_char("z"), str_from_line_char("\xE9")));
}

TEST(MStrTest, IntegerText) {
  struct Case {
    std::int32_t value;
    const char* format;  // nullptr: none
    const char* text;
  };
  // The number after the point is a minimum of digits, filled with zeros: "I4.4" turns 7 into
  // "0007". The width pads with blanks on the left, and width 0 takes just the room needed.
  // Letters after the descriptor are ignored, as in "I4x". The smallest value is written as a
  // subtraction because 2147483648 does not fit an int literal.
  const Case cases[] = {
      {0, nullptr, "0"},          {-5, nullptr, "-5"},       {7, "I4.4", "0007"},
      {42, "I10", "        42"},  {42, "i5", "   42"},       {-42, "I5", "  -42"},
      {5, "I0.3", "005"},         {-2147483647 - 1, nullptr, "-2147483648"},
      {12, "I", "12"},            {3, "I4x", "   3"},        {3, "I4.2x", "  03"},
      {-12, "I2", "-12"},  // a sign that does not fit widens the field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format ? c.format : "(none)");
    // The call without a format is separate because a string_view must not be built from a null
    // pointer.
    str s = c.format ? m_str::str_from_int(c.value, std::string_view(c.format)) : m_str::str_from_int(c.value);
    EXPECT_EQ(s.view(), c.text);
  }
}

TEST(MStrTest, IntegerFormatErrors) {
  struct Case {
    std::int32_t value;
    const char* format;
    const char* message;
  };
  // Digits that do not fit stop the run: 123 in "I2" fails, although -12 in "I2" passes above.
  // Asking for more digits than the width, as "I3.5" does, has its own message, which differs from
  // the general one only in capitals.
  const Case cases[] = {
      {123, "I2", " too short for int"},
      {1, "F5.2", " format needs integer str_from_int"},
      {1, "I4.4.4", " Bad format"},
      {1, "I3.5", " BAD format"},
      {1, "I31", " Bad format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    kx_testing::fresh_run run;
    EXPECT_EQ(kx_testing::exit_code_of([&] { m_str::str_from_int(c.value, std::string_view(c.format)); }), 1);
    ASSERT_GE(run.out_lines().size(), 3u);
    EXPECT_EQ(run.out_lines()[2], c.message);
  }
  // A format passed as the third argument stops here, whereas str_from_re8 accepts one in that
  // place.
  kx_testing::fresh_run run;
  EXPECT_EQ(kx_testing::exit_code_of([] { m_str::str_from_int(1, std::nullopt, std::string_view("I4")); }), 1);
  EXPECT_EQ(run.out_lines()[2], " NYI");
}

// A repeat count of zero or below gives a set string, not an unset one.
TEST(MStrTest, BoolAndRepeat) {
  EXPECT_EQ(m_str::str_from_bool(true).view(), "True");
  EXPECT_EQ(m_str::str_from_bool(false).view(), "False");
  EXPECT_EQ(m_str::repeat_str_int(str_from_line_char("ab"), 3).view(), "ababab");
  EXPECT_EQ(m_str::repeat_int_str(0, str_from_line_char("ab")).view(), "");
  EXPECT_TRUE(m_str::repeat_str_int(str_from_line_char("ab"), -2).is_set());
}

// The expected value for "a" starts from code 97, so folding has to go to lower case; folding to
// upper case would hash 65 instead.
TEST(MStrTest, HashFoldsCaseAndMatchesOneAtATime) {
  EXPECT_EQ(m_str::joaat_hash_str(str_from_line_char("")), 0);
  EXPECT_EQ(m_str::joaat_hash_str(str_from_line_char("Routine")),
            m_str::joaat_hash_str(str_from_line_char("ROUTINE")));
  // One-at-a-time over the single byte 'a' (97), worked by hand.
  std::uint32_t h = 97;
  // These two steps belong to each byte: 97 + 97 * 1024 is 99425, and the xor with its own value
  // shifted by 6 gives 98928.
  h += h << 10;
  h ^= h >> 6;
  // The closing steps run once after the last byte: 98928 * 9 is 890352, the xor makes it 889922,
  // and the last sum wraps at 32 bits to 3392050242. Unsigned arithmetic is needed for that wrap.
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  EXPECT_EQ(m_str::joaat_hash_str(str_from_line_char("a")), static_cast<std::int64_t>(h));
  // The result lies above 2147483647, so it has to come back as a positive 64-bit number.
  EXPECT_EQ(m_str::joaat_hash_str(str_from_line_char("a")), 3392050242LL);
}

TEST(MStrTest, Search) {
  str s = str_from_line_char("xxabxxab");
  EXPECT_EQ(m_str::lindex_char(s, "ab"), 3);
  // The optional position is where the search begins: from 4 the match at 3 is passed over. For
  // rindex_char it bounds the search from the right, so 6 excludes the match at 7.
  EXPECT_EQ(m_str::lindex_char(s, "ab", 4), 7);
  EXPECT_EQ(m_str::rindex_char(s, "ab"), 7);
  EXPECT_EQ(m_str::rindex_char(s, "ab", 6), 3);
  // The pattern has 10 characters and the text 8, so no position can match.
  EXPECT_EQ(m_str::lindex_char(s, "abxxabxxab"), -1);
  EXPECT_EQ(m_str::rindex_char(s, "abxxabxxab"), -1);
  EXPECT_EQ(m_str::lindex_char(s, "AB"), -1);  // exact, with case
  EXPECT_EQ(m_str::lindex_char(s, ""), 1);
  EXPECT_EQ(m_str::lindex_str(s, str_from_line_char("xab")), 2);
  EXPECT_EQ(m_str::rindex_str(s, str_from_line_char("xab")), 6);
  // The start position itself counts as a candidate.
  EXPECT_EQ(m_str::lindex_char(str_from_line_char("aaaa"), "aa", 2), 2);
  EXPECT_EQ(m_str::rindex_char(str_from_line_char("abcab"), "abc"), 1);
}

// Both bounds are inclusive, so 3 to 8 asks for six characters and gets three letters and three
// blanks. A negative step walks backwards: 5, 3, 1 gives "eca".
TEST(MStrTest, SliceFillsPastTheEndWithBlanks) {
  str s = str_from_line_char("abcde");
  EXPECT_EQ(m_str::slice(s, 3, 8).view(), "cde   ");
  EXPECT_EQ(m_str::slice(s, 4, 2).view(), "");
  EXPECT_EQ(m_str::slice(s, 2).view(), "bcde");
  EXPECT_EQ(m_str::slice(s, 1, 5, 2).view(), "ace");
  EXPECT_EQ(m_str::slice(s, 5, 1, -2).view(), "eca");
}

TEST(MStrTest, AssignmentsToAndFromText) {
  rt::ftext<3> short_field;
  rt::ftext<6> long_field;
  str s = str_from_line_char("abcd");
  m_str::str_to_char(short_field, s);
  m_str::str_to_char(long_field, s);
  EXPECT_EQ(short_field.view(), "abc");
  EXPECT_EQ(long_field.view(), "abcd  ");
  EXPECT_EQ(m_str::s2c(s), "abcd");

  char chars[6];
  m_str::str_to_char_vec(std::span<char>(chars), s);
  // The array carries no terminating null, so the view needs its length.
  EXPECT_EQ(std::string_view(chars, 6), "abcd  ");
  str back;
  m_str::char_vec_to_str(back, std::span<const char>(chars, 6));
  EXPECT_EQ(back.view(), "abcd  ");

  // Each element adds its full width, so the blank that fills "z" is kept.
  rt::ftext<2> elems[2] = {rt::ftext<2>("xy"), rt::ftext<2>("z")};
  m_str::char_vec_to_str(back, std::span<const rt::ftext<2>>(elems));
  EXPECT_EQ(back.view(), "xyz ");

  str parts[3] = {str_from_line_char("a"), str_from_line_char("bc"), str_from_line_char("")};
  m_str::str_vec_to_str(back, parts);
  EXPECT_EQ(back.view(), "abc");
  EXPECT_EQ(m_str::ilen_str_vec(parts), 3);

  str one[1];
  m_str::char_to_str_vec(one, "q");
  EXPECT_EQ(one[0].view(), "q");
  // One string assigned to three elements leaves them all unset, including those that held text.
  m_str::str_to_str_vec(parts, s);
  for (const str& p : parts) EXPECT_FALSE(p.is_set());
}

TEST(MStrTest, CaseFoldingTouchesOnlyAsciiLetters) {
  str s = str_from_line_char("aZ9_\xC4");
  EXPECT_EQ(m_str::upper(s).view(), "AZ9_\xC4");
  EXPECT_EQ(m_str::lower(s).view(), "az9_\xC4");
}

TEST(MStrTest, Unquote) {
  struct Case {
    const char* in;
    bool set;
    const char* out;
  };
  const Case cases[] = {
      {"\"abc\"", true, "abc"}, {"'a'", true, "a"},   {"''", true, ""}, {"abc", true, "abc"},
      {"", true, ""},           {"\"abc'", false, ""}, {"'", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // Old content shows that the result is replaced in each case: mismatched quotes leave it
    // unset, and a lone quote leaves it set and empty.
    str out = str_from_line_char("old");
    m_str::unquote_string(str_from_line_char(c.in), out);
    EXPECT_EQ(out.is_set(), c.set);
    EXPECT_EQ(out.view(), c.out);
  }
}

// Without a count one match is replaced, and the flag after the count works from the right end.
// Inserted text is not searched again, so "-" can become "--". With start 3 the "-" at position 2
// stays and the one at 4 changes.
TEST(MStrTest, Replace) {
  str s = str_from_line_char("a-b-c-d");
  EXPECT_EQ(m_str::replace_char_char(s, "-", "+").view(), "a+b-c-d");
  EXPECT_EQ(m_str::replace_char_char(s, "-", "--", 10).view(), "a--b--c--d");
  EXPECT_EQ(m_str::replace_char_char(s, "-", "", 2, true).view(), "a-bcd");
  EXPECT_EQ(m_str::replace_char_char(s, "-", "=", 1, false, 3).view(), "a-b=c-d");
  EXPECT_EQ(m_str::replace_char_char(str_from_line_char("abab"), "ab", "X", 5, true).view(), "XX");
  EXPECT_EQ(m_str::replace_char_char(s, "x", "y").view(), "a-b-c-d");
  EXPECT_EQ(m_str::adj_l(str_from_line_char("  ab")).view(), "ab  ");
}

// The object starts with one reference; the release of the last one also nulls the caller's
// pointer.
TEST(MStrTest, RetainAndRelease) {
  str* held = new str(str_from_line_char("shared"));
  str* other = nullptr;
  m_str::str_retain(other, held);
  EXPECT_EQ(held->ref_count, 2);
  m_str::str_release(other);
  EXPECT_EQ(held->ref_count, 1);
  m_str::str_release(held);
  EXPECT_EQ(held, nullptr);
  str* none = nullptr;
  m_str::str_release(none);  // nothing to do
  EXPECT_EQ(none, nullptr);
}

}  // namespace

namespace {

// The default real format switches to an exponent for small values such as 0.00001. Blanks from
// the width are stripped here, so "I6" gives "42", whereas str_from_int keeps its padding.
TEST(MStrNumbersTest, EditDescriptorsWithoutSurroundingBlanks) {
  EXPECT_EQ(m_str::str_from_re8(1.0).view(), "1.000000");
  EXPECT_EQ(m_str::str_from_re8(0.00001).view(), "1.0000000E-05");
  EXPECT_EQ(m_str::str_from_re(2.5f).view(), "2.500000");
  EXPECT_EQ(m_str::str_from_re(2.5f, std::string_view("F12.2")).view(), "2.50");
  EXPECT_EQ(m_str::str_from_int8(-12345678901LL).view(), "-12345678901");
  EXPECT_EQ(m_str::str_from_int8(42, std::string_view("I6")).view(), "42");
  // ucs_form wins over asc_form for these.
  EXPECT_EQ(m_str::str_from_re8(3.0, std::string_view("F5.1"), std::string_view("F6.2")).view(), "3.00");
}

}  // namespace
