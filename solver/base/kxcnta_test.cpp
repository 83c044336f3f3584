// Component numbers, array positions, component texts and single values.
#include "solver/base/kxcnta.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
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

// The test framework builds a new fixture for each test, so no message text is carried over from
// one test to the next.
struct Numbering : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
};

// The cases take in the first and last component and the step from one column to the next.
// Component 8 has the 0-based rest 7: 7 / 3 = 2 gives argument 2 = 3, the remainder 1 gives
// argument 1 = 2.
TEST_F(Numbering, ComponentToArgumentsFirstArgumentFastest) {
  auto setsz = arr<std::int32_t>({3, 4});
  const struct {
    std::int32_t cmpno, a1, a2;
  } cases[] = {{1, 1, 1}, {2, 2, 1}, {4, 1, 2}, {8, 2, 3}, {12, 3, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmpno);
    // Made anew and zeroed in each round, so a value left from the case before cannot satisfy the
    // checks.
    auto arg = arr<std::int32_t>({0, 0});
    kxcnta(c.cmpno, 2, 2, setsz, arg, errmes);
    EXPECT_EQ(arg(1), c.a1);
    EXPECT_EQ(arg(2), c.a2);
  }
}

// Component number and array position are one rule: numbering every
// component of a 3x4x5 array and placing its arguments gives it back.
TEST_F(Numbering, ArgumentsOfEveryComponentGiveItsPositionBack) {
  auto setsz = arr<std::int32_t>({3, 4, 5});
  auto arg = arr<std::int32_t>({0, 0, 0});
  // 60 = 3 * 4 * 5, so each component is visited once, the last one included.
  for (std::int32_t cmpno = 1; cmpno <= 60; ++cmpno) {
    kxcnta(cmpno, 3, 3, setsz, arg, errmes);
    std::int32_t pos = 0;
    kxarrposi4(3, 3, arg, setsz, pos, errmes);
    // An assertion rather than an expectation: one wrong rule would otherwise report up to 60
    // failures.
    ASSERT_EQ(pos, cmpno);
  }
}

TEST_F(Numbering, NoArgumentsLeavesTheArgumentsAlone) {
  auto setsz = arr<std::int32_t>({3});
  // 77 is a marker that no valid argument for a size of 3 could equal.
  auto arg = arr<std::int32_t>({77});
  kxcnta(1, 0, 1, setsz, arg, errmes);
  EXPECT_EQ(arg(1), 77);
}

// Each case reaches a different stop. 13 gives 12 / 3 = 4, not below the last size; 0 passes
// argument 2 and fails at argument 1; eight sizes exceed the limit of 7; a first size of 0 makes
// the stride of argument 2 zero.
TEST_F(Numbering, ImpossibleComponentsStop) {
  const struct {
    std::int32_t cmpno, narg;
    std::vector<std::int32_t> sizes;
    std::string message;
  } cases[] = {
      {13, 2, {3, 4}, "E-CMPNO too big"},
      {0, 2, {3, 4}, "E-Argument out of range"},
      {1, 8, {1, 1, 1, 1, 1, 1, 1, 1}, "E-NARG too big"},
      {1, 2, {0, 4}, "E-Cannot divide by DIV here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    run.clear();
    auto setsz = arr<std::int32_t>(c.sizes);
    auto arg = arr<std::int32_t>(std::vector<std::int32_t>(c.sizes.size(), 0));
    EXPECT_EQ(exit_code_of([&] { kxcnta(c.cmpno, c.narg, c.narg, setsz, arg, errmes); }), 4);
    // Trimmed because the message text has a fixed length and is longer than the message.
    EXPECT_EQ(rt::trim(errmes.view()), c.message);
    EXPECT_THAT(run.out(), HasSubstr("KXCNTA"));
  }
}

TEST_F(Numbering, ComponentPastTheLastNamesItsNumbers) {
  auto setsz = arr<std::int32_t>({3, 4});
  auto arg = arr<std::int32_t>({0, 0});
  EXPECT_EQ(exit_code_of([&] { kxcnta(13, 2, 2, setsz, arg, errmes); }), 4);
  // N1 and the size are integers in the routine but are printed as floats, hence the six decimals;
  // N1 is 12 / 3 = 4. The line starts with one blank.
  EXPECT_THAT(run.out_lines(), Contains(" CMPNO=13, NARG=2, N1=4.000000, SETSZ(NARG)=4.000000"));
}

TEST_F(Numbering, ArrayPositions) {
  auto dims = arr<std::int32_t>({3, 4});
  auto idx = arr<std::int32_t>({2, 3});
  // Starts at a value that no valid position has, so a routine that wrote nothing would be
  // noticed.
  std::int32_t pos = -1;
  kxarrposi4(2, 2, idx, dims, pos, errmes);
  // 2 + (3 - 1) * 3 = 8.
  EXPECT_EQ(pos, 8);
  kxarrposi4(0, 2, idx, dims, pos, errmes);
  EXPECT_EQ(pos, 1);

  // The 8-byte form past the 4-byte range: the last element of 50000 x 50000.
  auto dims8 = arr<std::int64_t>({50000, 50000});
  auto idx8 = arr<std::int64_t>({50000, 50000});
  std::int64_t pos8 = 0;
  kxarrposi8(2, 2, idx8, dims8, pos8, errmes);
  // 50000 + 49999 * 50000 = 2500000000, above the largest 4-byte integer, 2147483647.
  EXPECT_EQ(pos8, 2500000000LL);
}

TEST_F(Numbering, MultipliersAndBaseOffsetsWalkAnArrayInStorageOrder) {
  // The base array has one entry more than the others because each level reads the entry of the
  // level outside it.
  rt::farray<std::int64_t, 1> dims(15), mult(15), apos(15), base(16);
  // The value must differ from 1 to show the effect: a product running on past acdim would give 12
  // * 5 = 60 at entry 4 and not 1.
  dims.fill(9);  // entries past acdim do not count
  dims(1) = 3;
  dims(2) = 4;
  dims(3) = 5;
  kxcmultarr(3, dims, mult, errmes);
  EXPECT_EQ(mult(1), 1);
  EXPECT_EQ(mult(2), 3);
  EXPECT_EQ(mult(3), 12);
  for (int i = 4; i <= 15; ++i) EXPECT_EQ(mult(i), 1) << i;

  // The outermost level, 3, reads entry 4, which has to be 0 from the start.
  base.fill(0);
  std::int64_t expected = 0;
  // The index entries themselves serve as loop variables, so each call sees the current index of
  // its level. The loops run from the outermost dimension inwards, and each level's base is
  // renewed before the loop inside it reads it.
  for (apos(3) = 1; apos(3) <= 5; ++apos(3)) {
    kxcbpbase(3, 3, apos, mult, base, errmes);
    for (apos(2) = 1; apos(2) <= 4; ++apos(2)) {
      kxcbpbase(2, 3, apos, mult, base, errmes);
      for (apos(1) = 1; apos(1) <= 3; ++apos(1)) {
        kxcbpbase(1, 3, apos, mult, base, errmes);
        // expected counts 1 to 60 by single steps, so this holds only if the nest visits the
        // elements in storage order.
        ASSERT_EQ(base(1) + 1, ++expected);
      }
    }
  }
  // A level past the array's dimensions is left alone.
  base(5) = 42;
  kxcbpbase(5, 3, apos, mult, base, errmes);
  EXPECT_EQ(base(5), 42);
}

// A small model: sets COM (known: food, a blank name, mfg), REG (known:
// north, south) and IDX (3 elements, names unknown); variables x0 (no
// arguments), p1(COM), sales(COM,REG), z(IDX,REG).
struct ComponentTexts : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // The letter "u" stands for any status other than "k": the third set is shown by number.
  rt::farray<char, 1> stelst = arr<char>({'k', 'k', 'u'});
  rt::farray<std::int32_t, 1> ssz = arr<std::int32_t>({3, 2, 3});
  // Where each set's names start in stel: entries 1 to 3, 4 to 5 and 6 to 8. Each start is the one
  // before plus that set's size in ssz, so the two tables and stel must be changed together.
  rt::farray<std::int32_t, 1> stadd = arr<std::int32_t>({1, 4, 6});
  // Entry 2 is the blank name inside a known set. The last three belong to the set with unknown
  // names and are not shown.
  rt::farray<rt::ftext<12>, 1> stel = names<12>({"food", "", "mfg", "north", "south", "", "", ""});
  rt::farray<rt::ftext<15>, 1> vcnam = names<15>({"x0", "p1", "sales", "z"});
  rt::farray<std::int32_t, 1> vcnind = arr<std::int32_t>({0, 1, 2, 2});
  // The sets of all variables end to end, in the counts of vcnind: nothing for x0, entry 1 for p1,
  // entries 2 and 3 for sales, 4 and 5 for z.
  rt::farray<std::int32_t, 1> vcstn = arr<std::int32_t>({1, 1, 2, 3, 2});

  std::string text(std::int32_t vcno, std::int32_t cmpno, std::string_view sep, bool addquo) {
    rt::ftext<128> chr;
    // If the call left the length unset, -1 would become a huge count and the whole 128-character
    // text would come back, which matches no expected value.
    std::int32_t lchar = -1;
    // The plain numbers are the sizes of the tables above: 4 variables, 5 entries of vcstn, 3 sets
    // and 8 element names.
    kxcta2(vcno, cmpno, 4, 4, vcnam, vcnind, 5, vcstn, 3, stelst, ssz, stadd, 8, stel, sep, addquo, chr, lchar,
           errmes);
    return std::string(chr.view().substr(0, static_cast<std::size_t>(lchar)));
  }
};

// The last case traced: z has sizes 3 and 2, so component 6 leaves 5, 5 / 3 = 1 gives argument 2 =
// 2, the remainder 2 gives argument 1 = 3. The second set starts at 4, so its name is entry 5,
// south.
TEST_F(ComponentTexts, NameAndElementsOfOneComponent) {
  const struct {
    std::int32_t vcno, cmpno;
    std::string sep;
    bool addquo;
    std::string expected;
  } cases[] = {
      {1, 1, ",", false, "x0"},
      {2, 1, ",", false, "p1(food)"},
      {2, 1, ",", true, "p1(\"food\")"},
      {2, 2, ",", false, "p1( )"},  // a blank element name is one blank
      {3, 3, ",", false, "sales(mfg,north)"},
      {3, 4, ",", true, "sales(\"food\",\"south\")"},
      {3, 1, ", ", false, "sales(food, north)"},  // the separator is written whole
      {4, 6, ",", false, "z(3,south)"},           // unknown names give the number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(text(c.vcno, c.cmpno, c.sep, c.addquo), c.expected);
  }
}

// A stop for a fault of the program (exit 4) marks the run, so each test
// checks its user-error stops (exit 1) first.
TEST_F(ComponentTexts, RefusedComponentsAndTexts) {
  // A caller's text too short for the whole name.
  rt::ftext<8> shorttext;
  std::int32_t lchar = 0;
  // "sales(food,north)" has 17 characters against 8. The argument text fits its own buffer, so the
  // stop comes from the final check in kxcta2.
  EXPECT_EQ(exit_code_of([&] {
              kxcta2(3, 1, 4, 4, vcnam, vcnind, 5, vcstn, 3, stelst, ssz, stadd, 8, stel, ",", false, shorttext,
                     lchar, errmes);
            }),
            1);
  EXPECT_EQ(rt::trim(errmes.view()), "E-CHAR too short");

  EXPECT_EQ(exit_code_of([&] { text(0, 1, ",", false); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-VCNO out of range");
  EXPECT_EQ(exit_code_of([&] { text(5, 1, ",", false); }), 4);
  // sales has 3 * 2 = 6 components. For 7 the slowest quotient is 6 / 3 = 2, not below its size 2.
  EXPECT_EQ(exit_code_of([&] { text(3, 7, ",", false); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-CMPNO too big");
}

TEST_F(ComponentTexts, ArgumentTextAlone) {
  auto arg = arr<std::int32_t>({3, 2, 0, 0, 0, 0, 0});
  auto argset = arr<std::int32_t>({1, 2, 0, 0, 0, 0, 0});
  // One text serves several calls and is not cleared between them, so only its first lchar
  // characters count after each call.
  rt::ftext<40> chr("untouched");
  std::int32_t lchar = -1;
  kxatc2(0, 7, arg, argset, 3, stelst, stadd, 8, stel, ",", false, chr, lchar, errmes);
  EXPECT_EQ(chr.view().substr(0, static_cast<std::size_t>(lchar)), "1");
  kxatc2(1, 7, arg, argset, 3, stelst, stadd, 8, stel, ",", true, chr, lchar, errmes);
  EXPECT_EQ(chr.view().substr(0, static_cast<std::size_t>(lchar)), "\"mfg\"");  // no parentheses for one
  kxatc2(2, 7, arg, argset, 3, stelst, stadd, 8, stel, " ; ", false, chr, lchar, errmes);
  EXPECT_EQ(chr.view().substr(0, static_cast<std::size_t>(lchar)), "(mfg ; south)");

  // Element names of up to 40 characters from the long-name store.
  auto longstel = names<40>({"manufactured goods and services", "x", "y", "north", "south"});
  // The same arguments 3 and 2 now pick entries 3 and 5 of the longer store.
  kxatc2(2, 7, arg, argset, 3, stelst, stadd, 5, longstel, ",", false, chr, lchar, errmes);
  EXPECT_EQ(chr.view().substr(0, static_cast<std::size_t>(lchar)), "(y,south)");
  arg(1) = 1;
  kxatc2(1, 7, arg, argset, 3, stelst, stadd, 5, longstel, ",", false, chr, lchar, errmes);
  // All 31 characters come through, far more than the 12 of the other store.
  EXPECT_EQ(chr.view().substr(0, static_cast<std::size_t>(lchar)), "manufactured goods and services");
}

TEST_F(ComponentTexts, ArgumentTextRefusals) {
  auto arg = arr<std::int32_t>({1, 1});
  auto argset = arr<std::int32_t>({1, 2});
  std::int32_t lchar = 0;
  const struct {
    std::int32_t darg;
    std::size_t length;
    std::string message;
  } cases[] = {
      {1, 40, "DARG < NARG"},
      {2, 11, "E-CHAR too short"},  // (food,north) needs 12
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A string of chosen length lets the same call be tried with different amounts of room.
    std::string buffer(c.length, ' ');
    rt::text_ref chr(buffer);
    EXPECT_EQ(exit_code_of([&] {
                kxatc2(2, c.darg, arg, argset, 3, stelst, stadd, 8, stel, ",", false, chr, lchar, errmes);
              }),
              1);
    EXPECT_EQ(rt::trim(errmes.view()), c.message);
  }
  // The exact fit: the last piece may fill the remaining room completely, so 12 characters are
  // enough where 11 were not.
  std::string fits(12, ' ');
  rt::text_ref chr(fits);
  kxatc2(2, 2, arg, argset, 3, stelst, stadd, 8, stel, ",", false, chr, lchar, errmes);
  EXPECT_EQ(fits, "(food,north)");

  // The name is one character long; the width of 41 is what gets it refused.
  auto toolong = names<41>({"a"});
  EXPECT_EQ(exit_code_of([&] {
              kxatc2(1, 1, arg, argset, 3, stelst, stadd, 1, toolong, ",", false, chr, lchar, errmes);
            }),
            1);
  EXPECT_EQ(rt::trim(errmes.view()), "LEN(ELTNAM) < LEN(STEL(1))");
}

// The text readers' form: sets known by name, sets whose elements the
// caller names ("e"), positions only.
TEST_F(ComponentTexts, ArgumentTextsFromPositions) {
  // Two "e" sets with another between them show that the caller's names are taken by count of such
  // sets, not by argument number.
  rt::farray<char, 1> st = arr<char>({'k', 'e', 'u', 'e'});
  auto elad4 = arr<std::int32_t>({1, 1, 1, 1});
  auto elad8 = arr<std::int64_t>({1, 1, 1, 1});
  auto given = names<12>({"given1", "given2"});
  auto argset = arr<std::int32_t>({1, 2, 3, 4});
  auto pos4 = arr<std::int32_t>({3, 1, 2, 1});
  // The third position exceeds the 4-byte range, so it can go through the 8-byte form alone.
  auto pos8 = arr<std::int64_t>({3, 1, 3000000000LL, 1});
  rt::ftext<60> chr;
  std::int32_t lchar = 0;
  // Captures by reference, so each use reads the text and length left by the latest call.
  auto shown = [&] { return std::string(chr.view().substr(0, static_cast<std::size_t>(lchar))); };

  kxatc3i4(4, pos4, true, argset, 4, st, elad4, 8, 12, stel, ",", true, true, given, chr, lchar, errmes);
  // Quotes go round names, whether from the store or from the caller, but not round the number 2.
  EXPECT_EQ(shown(), "(\"mfg\",\"given1\",2,\"given2\")");
  kxatc3i4(4, pos4, false, argset, 4, st, elad4, 8, 12, stel, ",", true, true, given, chr, lchar, errmes);
  // The same tables are passed, but with the set information switched off each argument is its
  // position.
  EXPECT_EQ(shown(), "(3,1,2,1)");
  kxatc3i8(3, pos8, true, argset, 4, st, elad8, 8, 12, stel, "|", false, true, given, chr, lchar, errmes);
  EXPECT_EQ(shown(), "(mfg|given1|3000000000)");
  kxatc3i4(0, pos4, true, argset, 4, st, elad4, 8, 12, stel, ",", false, true, given, chr, lchar, errmes);
  EXPECT_EQ(shown(), "1");

  // "(3,1)" takes all 5 characters. With a third argument the separator fills the last place and
  // the "2" no longer fits.
  rt::ftext<5> small;
  EXPECT_EQ(exit_code_of([&] {
              kxatc3i4(2, pos4, false, argset, 4, st, elad4, 8, 12, stel, ",", false, true, given, small, lchar,
                       errmes);
            }),
            -1);  // "(3,1)" just fits
  EXPECT_EQ(exit_code_of([&] {
              kxatc3i4(3, pos4, false, argset, 4, st, elad4, 8, 12, stel, ",", false, true, given, small, lchar,
                       errmes);
            }),
            1);
  EXPECT_EQ(rt::trim(errmes.view()), "E-CHAR too short");
  // Argument 2 belongs to an "e" set, and this call does not allow the caller's names.
  EXPECT_EQ(exit_code_of([&] {
              kxatc3i4(2, pos4, true, argset, 4, st, elad4, 8, 12, stel, ",", false, false, given, chr, lchar,
                       errmes);
            }),
            4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-STELST=\"e\" not allowed here");
  // The length passed, 41, is refused by itself; the entries of this store are 12 wide.
  EXPECT_EQ(exit_code_of([&] {
              kxatc3i8(2, pos8, true, argset, 4, st, elad8, 8, 41, stel, ",", false, true, given, chr, lchar,
                       errmes);
            }),
            4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-ELTNAM is too short");
}

struct OneValue : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // A 3x4 array in each type; element (i, j) holds 10 * i + j.
  rt::farray<float, 1> s{12};
  rt::farray<double, 1> d{12};
  rt::farray<std::int32_t, 1> n{12};
  rt::farray<std::int32_t, 1> dims = arr<std::int32_t>({3, 4});
  OneValue() {
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 3; ++i) {
        // The position is worked out by hand here, so the tests do not lean on kxarrposi4 to fill
        // the data.
        const int k = i + 3 * (j - 1);
        // The fractions 0.5 and 0.25 are exact in binary, so equality tests hold, and they tell
        // the float and double arrays apart.
        s(k) = static_cast<float>(10 * i + j) + 0.5f;
        d(k) = 10 * i + j + 0.25;
        n(k) = 10 * i + j;
      }
  }
  // Starting at -1 shows that the zeros for the arrays not in use are really written.
  float sv = -1;
  double dv = -1;
  std::int32_t iv = -1;
  void get(bool us, bool ud, bool ui, std::int32_t i, std::int32_t j) {
    auto pos = arr<std::int32_t>({i, j});
    get1vria(us, 12, s, ud, 12, d, ui, 12, n, 2, dims, pos, sv, dv, iv, errmes);
  }
};

TEST_F(OneValue, TheArrayInUseGivesItsElementTheOthersZero) {
  get(true, false, false, 2, 3);
  EXPECT_EQ(sv, 23.5f);
  EXPECT_EQ(dv, 0.0);
  EXPECT_EQ(iv, 0);
  get(false, true, false, 3, 4);
  EXPECT_EQ(sv, 0.0f);
  EXPECT_EQ(dv, 34.25);
  get(false, false, true, 1, 1);
  EXPECT_EQ(iv, 11);

  // Not filled, because get1vriap takes the flat position and does not read the extents. Position
  // 12 is element (3, 4).
  rt::farray<std::int64_t, 1> dims8(15);
  get1vriap(false, 12, s, false, 12, d, true, 12, n, 2, dims8, 12, sv, dv, iv, errmes);
  EXPECT_EQ(iv, 34);
}

TEST_F(OneValue, Refusals) {
  // Two flags and then none: the count must be exactly 1, and the number found is printed before
  // the stop.
  EXPECT_EQ(exit_code_of([&] { get(true, false, true, 1, 1); }), 4);
  EXPECT_THAT(run.out_lines(), Contains(" NHERE=2"));
  EXPECT_EQ(rt::trim(errmes.view()), "E-Problem with logicals");
  EXPECT_EQ(exit_code_of([&] { get(false, false, false, 1, 1); }), 4);
  EXPECT_THAT(run.out_lines(), Contains(" NHERE=0"));

  rt::farray<std::int64_t, 1> dims8(15);
  // The nearest positions outside the array on either side.
  for (std::int64_t pos : {0LL, 13LL}) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(exit_code_of([&] { get1vriap(true, 12, s, false, 12, d, false, 12, n, 2, dims8, pos, sv, dv, iv,
                                           errmes); }),
              4);
    EXPECT_EQ(rt::trim(errmes.view()), "E-ArrPosition error");
  }
  // 1 + 4 * 3 = 13: the index past its extent is noticed because the flat position leaves the 12
  // elements.
  EXPECT_EQ(exit_code_of([&] { get(true, false, false, 1, 5); }), 4);  // past the last element
  EXPECT_EQ(rt::trim(errmes.view()), "E-ArrPosition error");

  rt::farray<std::int32_t, 1> dims16(16), pos16(16);
  // With all extents and indices 1 the position is 1, inside the array, so the stop can come only
  // from the limit of 15 dimensions.
  dims16.fill(1);
  pos16.fill(1);
  EXPECT_EQ(exit_code_of([&] { get1vria(true, 12, s, false, 12, d, false, 12, n, 16, dims16, pos16, sv, dv, iv,
                                        errmes); }),
            4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-SizeArrays problem");
}

}  // namespace
