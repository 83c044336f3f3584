// Size, position, set-element and argument-set texts.
#include "solver/base/kxcxsz.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/components/test_arrays.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using kx_testing::exit_code_of;

using components_test::arr;
using components_test::names;

// Checks the exact texts, reported lengths and refusals of the array-description routines,
// including buffers that just fit or fall short. The fixture keeps the run state, the error
// message and the length that the calls fill in, and `written` turns a buffer and that length into
// the string to compare. Normal cases call a routine and compare the text. Refusals run it inside
// exit_code_of and then look at the exit code and at the message or the printed output. A derived
// fixture adds small set and element tables for the texts that need names.
struct Texts : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // Starts at an impossible length: if a routine did not set it, the cast in `written` would give
  // a huge offset and substr would throw instead of passing unnoticed.
  std::int32_t lchar = -1;
  // The whole text must be what was written followed by blanks.
  template <std::size_t N>
  std::string written(const rt::ftext<N>& t) {
    const std::string_view v = t.view();
    // Catches leftovers from an earlier text in the same buffer, so `lchar` must come from the
    // call that last wrote `t`.
    EXPECT_EQ(rt::trim(v.substr(static_cast<std::size_t>(lchar))), "") << "rest not blank";
    return std::string(v.substr(0, static_cast<std::size_t>(lchar)));
  }
};

TEST_F(Texts, SizeTexts) {
  // The old content is 8 characters long and 3x57x10 is 7, so its last letter would remain if the
  // routine did not blank the rest.
  rt::ftext<40> t("old text");
  // The 9s lie past the count of 3 and must not show up in the text.
  kxcxsz(3, 3, 57, 10, 9, 9, 9, 9, t, lchar, errmes);
  EXPECT_EQ(written(t), "3x57x10");
  EXPECT_EQ(lchar, 7);
  kxcxsz(0, 3, 57, 10, 9, 9, 9, 9, t, lchar, errmes);
  EXPECT_EQ(written(t), "1");

  // Counting: the last extent that is 0 or more than 1 ends the text.
  const struct {
    // All seven extents are spelled out in each case, because the scalar form below reads d[0] to
    // d[6] directly.
    std::vector<std::int32_t> d;
    std::int32_t acdim;
    std::string text;
  } cases[] = {
      {{5, 1, 4, 1, 1, 1, 1}, 3, "5x1x4"},
      {{1, 1, 1, 1, 1, 1, 1}, 1, "1"},
      {{2, 0, 1, 1, 1, 1, 1}, 2, "2x0"},
      {{1, 1, 1, 1, 1, 1, 6}, 7, "1x1x1x1x1x1x6"},
      {{3, 1, 1, -2, 1, 1, 1}, 1, "3"},  // a negative extent is dropped like a 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Has to be set to -1 again before each call, since the routine replaces it with the count it
    // found.
    std::int32_t acdim = -1;
    kxcxsz2(acdim, c.d[0], c.d[1], c.d[2], c.d[3], c.d[4], c.d[5], c.d[6], t, lchar, errmes);
    EXPECT_EQ(acdim, c.acdim);
    EXPECT_EQ(written(t), c.text);

    // The same through the array forms.
    acdim = -1;
    kxcxsz3(acdim, 7, arr<std::int32_t>(c.d), t, lchar, errmes);
    EXPECT_EQ(acdim, c.acdim);
    EXPECT_EQ(written(t), c.text);
  }

  std::int32_t acdim = 2;
  // With a given count of 2 the text ends after two extents, even though the third and the ninth
  // are greater than 1.
  kxcxsz3(acdim, 9, arr<std::int32_t>({11, 12, 13, 1, 1, 1, 1, 1, 14}), t, lchar, errmes);
  EXPECT_EQ(written(t), "11x12");
  // Counting from the end meets the 14 at place 9 at once, so the 1s in between are kept.
  acdim = -1;
  kxcxsz3(acdim, 9, arr<std::int32_t>({11, 12, 13, 1, 1, 1, 1, 1, 14}), t, lchar, errmes);
  EXPECT_EQ(acdim, 9);
  EXPECT_EQ(written(t), "11x12x13x1x1x1x1x1x14");
}

TEST_F(Texts, SizeTextRefusals) {
  std::int32_t acdim = 8;
  rt::ftext<40> t;
  // Clears the run state before each refusal, so that what is checked afterwards belongs to the
  // call just made.
  const auto code = [&](auto&& f) {
    run.clear();
    return exit_code_of(f);
  };
  EXPECT_EQ(code([&] { kxcxsz(8, 1, 1, 1, 1, 1, 1, 1, t, lchar, errmes); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Cannot handle ACDIM>7. Use KXCXSZ3 instead?");
  // `acdim` is still 8 here, and the routine refuses it before any counting.
  EXPECT_EQ(code([&] { kxcxsz2(acdim, 1, 1, 1, 1, 1, 1, 1, t, lchar, errmes); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Cannot handle ACDIM>7. Use KXCXSZ3 instead?");
  // The same -1 that asks kxcxsz2 to count is an error for kxcxsz.
  EXPECT_EQ(code([&] { kxcxsz(-1, 1, 1, 1, 1, 1, 1, 1, t, lchar, errmes); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-ACDIM is out of range");
  // Four extents are asked for where three are given, which size_text refuses before reading the
  // array.
  acdim = 4;
  EXPECT_EQ(code([&] { kxcxsz3(acdim, 3, arr<std::int32_t>({2, 2, 2}), t, lchar, errmes); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-ACDIM is out of range");

  // Room: "12x34" in 5 characters fits; in 3 the "x" has no room, in 2 the
  // second extent does not even start.
  const struct {
    std::size_t length;
    std::string message;
  } room[] = {{2, "E-CHAR is not long enough (case 1)"}, {3, "E-CHAR is not long enough (case 2)"}};
  for (const auto& c : room) {
    SCOPED_TRACE(c.length);
    std::string buf(c.length, ' ');
    acdim = 2;
    EXPECT_EQ(code([&] { kxcxsz2(acdim, 12, 34, 1, 1, 1, 1, 1, rt::text_ref(buf), lchar, errmes); }), 4);
    EXPECT_EQ(rt::trim(errmes.view()), c.message);
  }
  std::string fits(5, ' ');
  acdim = 2;
  kxcxsz2(acdim, 12, 34, 1, 1, 1, 1, 1, rt::text_ref(fits), lchar, errmes);
  EXPECT_EQ(fits, "12x34");
  // A number cut short stops in the digit writer.
  std::string four(4, ' ');
  acdim = 2;
  // 12x takes 3 of the 4 characters, so the room test for one character passes and the two digits
  // of 34 fail in the digit writer.
  EXPECT_EQ(code([&] { kxcxsz2(acdim, 12, 34, 1, 1, 1, 1, 1, rt::text_ref(four), lchar, errmes); }), 4);
}

TEST_F(Texts, PositionTexts) {
  rt::ftext<40> t("old text");
  // The first seven numbers after the count are starts and the next seven are sizes: start 1 with
  // size 3 gives 1-3, start 5 with size 1 gives 5, and start -1 gives %1.
  kxcpsz(3, 1, 5, -1, 0, 0, 0, 0, 3, 1, 1, 0, 0, 0, 0, t, lchar, errmes);
  EXPECT_EQ(written(t), "(1-3, 5, %1)");

  const struct {
    std::vector<std::int32_t> s, n;
    std::string text;
  } cases[] = {
      {{-1, 2, -5}, {4, 1, 0}, "(%1, 2, %2)"},
      {{0, 7}, {0, 0}, "(0, 0)"},
      {{4}, {2}, "(4-5)"},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 9}, "(1, 1, 1, 1, 1, 1, 1, 1, 1-9)"},
  };
  // The last case has nine dimensions, more than kxcpsz takes, so these cases go through the two
  // array forms.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto acdim = static_cast<std::int32_t>(c.s.size());
    kxcpsz2(acdim, acdim, arr<std::int32_t>(c.s), arr<std::int32_t>(c.n), t, lchar, errmes);
    EXPECT_EQ(written(t), c.text);
    std::vector<std::int64_t> s8(c.s.begin(), c.s.end()), n8(c.n.begin(), c.n.end());
    kxcpsz3(acdim, acdim, arr<std::int64_t>(s8), arr<std::int64_t>(n8), t, lchar, errmes);
    EXPECT_EQ(written(t), c.text);
  }
  // A start above the 32-bit range shows that both the start and the computed end keep their full
  // value.
  kxcpsz3(1, 1, arr<std::int64_t>({3000000000LL}), arr<std::int64_t>({2}), t, lchar, errmes);
  EXPECT_EQ(written(t), "(3000000000-3000000001)");
}

TEST_F(Texts, PositionTextRefusals) {
  const auto stop = [&](auto&& f) {
    run.clear();
    return exit_code_of(f);
  };
  rt::ftext<40> t;
  std::string buf(2, ' ');
  // The text (1 fills both characters, so the dash has no room. This refusal ends with code 1, the
  // user error, where the other refusals with a checked code in this test give 4.
  EXPECT_EQ(stop([&] { kxcpsz(2, 1, 5, 0, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, rt::text_ref(buf), lchar, errmes); }), 1);
  EXPECT_EQ(rt::trim(errmes.view()), "E-CHAR not long enough");
  EXPECT_EQ(stop([&] { kxcpsz(8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, t, lchar, errmes); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Cannot handle ACDIM>7. Use KXCPSZ2 instead?");
  // A count of 0 passes the test for more than seven and is refused by the shared template.
  EXPECT_EQ(stop([&] { kxcpsz(0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, t, lchar, errmes); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Expected ACDIM at least 1");
  // The size of -1 reaches the refusal because its start is not negative; with a negative start it
  // would not be looked at.
  EXPECT_EQ(stop([&] { kxcpsz(1, 1, 1, 1, 1, 1, 1, 1, -1, 1, 1, 1, 1, 1, 1, t, lchar, errmes); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Unexpected N value");
  EXPECT_EQ(stop([&] { kxcpsz2(1, 1, arr<std::int32_t>({1}), arr<std::int32_t>({-2}), t, lchar, errmes); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Unexpected SizeArray value");
  EXPECT_EQ(stop([&] { kxcpsz3(0, 1, arr<std::int64_t>({1}), arr<std::int64_t>({1}), t, lchar, errmes); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Expected ACDIM at least 1");

  // Room for "(1-3, 5)": 8 characters. Cut after the "1" the dash has no
  // room, cut before ", " or ")" those have none; the "5" cut off stops in
  // the digit writer.
  const struct {
    // Traced through (1-3, 5): length 2 stops at the dash, 5 at the comma and blank that need
    // places 5 and 6, 6 at the digit 5, and 7 at the closing parenthesis.
    std::size_t length;
    std::string message;
  } room[] = {{2, "E-CHAR not long enough"},
              {5, "E-CHAR not long enough"},
              {6, "input character string not long enough"},
              {7, "E-CHAR not long enough"}};
  for (const auto& c : room) {
    SCOPED_TRACE(c.length);
    std::string cut(c.length, ' ');
    // Any stop is accepted here, as the stops come from two places; the message in the output
    // tells which one was reached.
    EXPECT_NE(stop([&] {
                kxcpsz(2, 1, 5, 0, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, rt::text_ref(cut), lchar, errmes);
              }),
              -1);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
  }
  std::string fits(8, ' ');
  kxcpsz(2, 1, 5, 0, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, rt::text_ref(fits), lchar, errmes);
  EXPECT_EQ(fits, "(1-3, 5)");
}

// Sets REG (names not needed), COM (known: food, mfg) and IDX (names
// unknown), with the element names in the 12-character store.
struct SetTexts : Texts {
  // The fourth set has a blank name, for the cases where a name is shown as a single blank.
  rt::farray<rt::ftext<12>, 1> stnam = names<12>({"REG", "COM", "IDX", ""});
  rt::farray<char, 1> stelst = arr<char>({'u', 'k', 'u', 'k'});
  // Places of the first names in `stel`: COM starts at 1, so its elements 1 and 2 are food and
  // mfg, and the fourth set starts at 3, the blank name. The entries of sets flagged 'u' are not
  // read.
  rt::farray<std::int32_t, 1> stadd = arr<std::int32_t>({1, 1, 3, 3});
  rt::farray<rt::ftext<12>, 1> stel = names<12>({"food", "mfg", ""});
};

TEST_F(SetTexts, SetElementTexts) {
  rt::ftext<40> t("old text");
  const struct {
    std::vector<std::int32_t> stn, eln;
    std::string sep;
    std::string text;
  } cases[] = {
      {{1, 2, 3}, {0, 1, -1}, ",", "(REG,\"food\",%1)"},
      {{3, 2}, {2, -7}, ",", "(2,%1)"},  // names unknown: the number, no quotes
      {{1, 1, 2}, {-1, -1, 2}, ";", "(%1;%2;\"mfg\")"},
      {{1, 2}, {0, 0}, "", "(REG COM)"},  // no separator: a blank
      {{4}, {1}, ",", "(\" \")"},        // a blank name is one blank
      {{4}, {0}, ",", "( )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto n = static_cast<std::int32_t>(c.stn.size());
    kxses3(n, c.sep, n, arr<std::int32_t>(c.stn), arr<std::int32_t>(c.eln), 4, stnam, stelst, stadd, 3, stel, t,
           lchar, errmes);
    EXPECT_EQ(written(t), c.text);

    std::vector<std::int64_t> eln8(c.eln.begin(), c.eln.end());
    // The same starts as `stadd`, widened for the 64-bit form.
    auto elad8 = arr<std::int64_t>({1, 1, 3, 3});
    kxses3i8(n, c.sep, n, arr<std::int32_t>(c.stn), arr<std::int64_t>(eln8), 4, stnam, stelst, elad8, 3, stel, t,
             lchar, errmes);
    EXPECT_EQ(written(t), c.text);

    // The scalar form takes seven pairs, so the lists are padded with zeros. Set number 0 would be
    // refused if it were read, which shows that indices past n are left alone.
    std::vector<std::int32_t> stn(7, 0), eln(7, 0);
    std::copy(c.stn.begin(), c.stn.end(), stn.begin());
    std::copy(c.eln.begin(), c.eln.end(), eln.begin());
    kxses2(n, c.sep, stn[0], stn[1], stn[2], stn[3], stn[4], stn[5], stn[6], eln[0], eln[1], eln[2], eln[3], eln[4],
           eln[5], eln[6], 4, stnam, stelst, stadd, 3, stel, t, lchar, errmes);
    EXPECT_EQ(written(t), c.text);
  }

  kxses3(0, ",", 1, arr<std::int32_t>({1}), arr<std::int32_t>({0}), 4, stnam, stelst, stadd, 3, stel, t, lchar,
         errmes);
  // The length is 1 although the text is all blank.
  EXPECT_EQ(lchar, 1);
  EXPECT_EQ(rt::trim(t.view()), "");
}

TEST_F(SetTexts, SetElementTextRefusals) {
  rt::ftext<40> t;
  EXPECT_EQ(exit_code_of([&] {
              kxses2(8, ",", 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 4, stnam, stelst, stadd, 3, stel, t, lchar,
                     errmes);
            }),
            4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Cannot handle ACTDIM>7. Use KXSES3 instead?");

  // "(REG,\"food\")" is 12 characters: 11 lose the ")" , 6 lose the name too.
  for (std::size_t length : {6u, 11u}) {
    // With 6 characters the text ends at the opening quote of food, and with 11 at its closing
    // quote.
    SCOPED_TRACE(length);
    std::string buf(length, ' ');
    EXPECT_EQ(exit_code_of([&] {
                kxses3(2, ",", 2, arr<std::int32_t>({1, 2}), arr<std::int32_t>({0, 1}), 4, stnam, stelst, stadd, 3,
                       stel, rt::text_ref(buf), lchar, errmes);
              }),
              4);
    EXPECT_EQ(rt::trim(errmes.view()), "E-SECH too small");
    // The routine writes the part that fits before it stops, so the buffer holds an exact
    // beginning of the full text.
    EXPECT_EQ(buf, std::string("(REG,\"food\")").substr(0, length));  // what fits is written
  }
  std::string fits(12, ' ');
  kxses3(2, ",", 2, arr<std::int32_t>({1, 2}), arr<std::int32_t>({0, 1}), 4, stnam, stelst, stadd, 3, stel,
         rt::text_ref(fits), lchar, errmes);
  EXPECT_EQ(fits, "(REG,\"food\")");

  // A set number outside the four sets, or an element past the names held,
  // is refused before its name is read, by all three forms.
  const struct {
    // The pairs reach different checks: element 0 tests the set names, element 1 the known-names
    // flags, and set 2 with element 4 leads to place 1 + 4 - 1 = 4, past the 3 names held.
    std::int32_t stn;
    std::int32_t eln;
    const char* message;
  } outside[] = {
      {0, 0, "E-Set number out of range"},
      {5, 0, "E-Set number out of range"},
      {5, 1, "E-Set number out of range"},
      {2, 4, "E-Element name out of range"},  // COM's names start at 1; 3 are held
  };
  auto elad8 = arr<std::int64_t>({1, 1, 3, 3});
  for (const auto& c : outside) {
    SCOPED_TRACE(std::to_string(c.stn) + "/" + std::to_string(c.eln));
    // The lambdas hold `c` by reference, which is fine because they are run within the same pass
    // of the loop.
    const std::vector<std::function<void()>> forms = {
        [&] {
          kxses3(2, ",", 2, arr<std::int32_t>({1, c.stn}), arr<std::int32_t>({0, c.eln}), 4, stnam, stelst, stadd, 3,
                 stel, t, lchar, errmes);
        },
        [&] {
          kxses3i8(2, ",", 2, arr<std::int32_t>({1, c.stn}), arr<std::int64_t>({0, c.eln}), 4, stnam, stelst, elad8,
                   3, stel, t, lchar, errmes);
        },
        [&] {
          kxses2(2, ",", 1, c.stn, 0, 0, 0, 0, 0, 0, c.eln, 0, 0, 0, 0, 0, 4, stnam, stelst, stadd, 3, stel, t, lchar,
                 errmes);
        },
    };
    for (const auto& form : forms) {
      // Blanked so that a message left by the previous form cannot satisfy the check for this one.
      errmes.blank();
      EXPECT_EQ(exit_code_of(form), 4);
      EXPECT_EQ(rt::trim(errmes.view()), c.message);
    }
  }
}

TEST_F(SetTexts, ArgumentSetTexts) {
  // agsetn holds the argument sets of several objects; this one's start at 3.
  auto agsetn = arr<std::int32_t>({3, 3, 1, 2, 4});
  // Filled with visible characters, as blanks could not show whether the rest had been
  // overwritten.
  rt::ftext<20> t("xxxxxxxxxxxxxxxxxxxx");
  // Starting at 3 with two sets reads entries 3 and 4 of agsetn, which are sets 1 and 2.
  kxagst(2, 5, agsetn, 3, 4, stnam, ",", t, lchar, errmes);
  EXPECT_EQ(lchar, 9);
  EXPECT_EQ(t.view(), "(REG,COM)xxxxxxxxxxx");  // the rest is left as it was
  // The third set is number 4, whose blank name counts as one blank. With the blank separator
  // before it, two blanks precede the closing parenthesis.
  kxagst(3, 5, agsetn, 3, 4, stnam, "", t, lchar, errmes);
  EXPECT_EQ(t.view().substr(0, static_cast<std::size_t>(lchar)), "(REG COM  )");

  rt::ftext<20> none("unchanged");
  kxagst(0, 5, agsetn, 3, 4, stnam, ",", none, lchar, errmes);
  EXPECT_EQ(lchar, 0);
  EXPECT_EQ(rt::trim(none.view()), "unchanged");

  // "(REG,COM)" needs 9 characters.
  std::string fits(9, ' ');
  kxagst(2, 5, agsetn, 3, 4, stnam, ",", rt::text_ref(fits), lchar, errmes);
  EXPECT_EQ(fits, "(REG,COM)");
  std::string shorter(8, ' ');
  // Before COM the length is 5, and 5 + 3 + 1 = 9 exceeds the 8 available; that 9 is the value
  // looked for in the output.
  EXPECT_EQ(exit_code_of([&] { kxagst(2, 5, agsetn, 3, 4, stnam, ",", rt::text_ref(shorter), lchar, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("One integer with value 9"));
}

}  // namespace
