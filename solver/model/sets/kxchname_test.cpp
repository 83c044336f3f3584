// Names of model objects: the reasons a name is refused, kind by kind, and
// the splitting of element texts.
#include "solver/model/sets/kxchname.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/base/test_support.h"

namespace {

using ::testing::HasSubstr;

// Checks the naming rules through kxchname and kxchname2 and the splitting done by fvhlngelt,
// mostly with tables of cases. A refused name must return with a reason, while an unknown or
// overlong kind must end the run, so the two outcomes are tested apart. The fixture supplies the
// fresh run and the error text that the stops write to.
struct Kxchname : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
};

// The limits are tested with names one character too long, such as 13 letters for a set, and for
// some kinds also with a name of exactly the limit. An expected reason starts with the kind as
// given, its first letter capitalised: "SET" stays "SET" and "logical file" becomes "Logical
// file".
TEST_F(Kxchname, ReasonsByKind) {
  const std::string printable =
      " names must contain only printable characters and must not contain quote \" or exclamation mark ! or square "
      "brackets [ or ].";
  const std::string only = " names can contain only letters, digits, \"_\" or \"@\".";
  const struct {
    std::string kind, name;
    bool checkall;
    std::string reason;  // empty: legal
  } cases[] = {
      {"set", "1stset", true, "Set names must begin with a letter."},
      {"set", "abcdefghijklm", true, "Set names are restricted to 12 characters."},
      {"set", "abcdefghijkl", true, ""},
      {"SET", "abcdefghijklm", false, "SET names are restricted to 12 characters."},
      {"set", "", true, "Set names must begin with a letter."},
      {"set", "x", true, ""},
      {"Set element", "x", true, ""},
      {"logical file", "q", true, ""},
      {"Set element", "abcdefghijklm", true, "Set element names are restricted to 12 characters."},
      {"set element", "abcdefghijklm", true, ""},
      {"set element", "abcdefghijklmnopqrstuvwxyz0123456789", true, ""},
      {"Set element", "a-b c", true, ""},
      {"Set element", "a\"b", false, "Set element" + printable},
      {"Set element", "a!b", true, "Set element" + printable},
      {"Set element", "a[b", true, "Set element" + printable},
      {"set element", "a]b", true, "Set element" + printable},
      {"Set element", "a\tb", true, "Set element" + printable},
      {"Set element", "a\x7f", true, "Set element" + printable},
      {"Set element", "9lives", true, "Set element names must begin with a letter."},
      {"logical file", "in-data", false, ""},
      {"logical file", "in-data", true, "Logical file" + only},
      {"logical file", "in_data@2", true, ""},
      {"logical file", "abcdefghijklmnopqrstu", true, "Logical file names are restricted to 20 characters."},
      {"coefficient", "abcdefghijklm", true, "Coefficient names are restricted to 12 characters."},
      {"variable", "abcdefghijklmno", true, ""},
      {"variable", "abcdefghijklmnop", true, "Variable names are restricted to 15 characters."},
      {"linear variable", "abcdefghijklmnop", true, "Linear variable names are restricted to 15 characters."},
      {"levels variable", "abcdefghijklm", true, "Levels variable names are restricted to 12 characters."},
      {"equation", "abcdefghijklmnopqrstu", true, "Equation names are restricted to 20 characters."},
      {"complementarity", "abcdefghijk", true, "Complementarity names are restricted to 10 characters."},
      {"Coefficient", "a b", true, "Coefficient" + only},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind + " / " + c.name);
    // Starts as the opposite of the expected answer, so a call that never sets isok fails the
    // test.
    bool isok = !c.reason.empty();
    // The preset text shows that a legal name leaves the message alone.
    rt::ftext<256> message("untouched");
    kxchname(c.kind, c.name, c.checkall, isok, message, errmes);
    EXPECT_EQ(isok, c.reason.empty());
    EXPECT_EQ(std::string(message.trimmed()), c.reason.empty() ? "untouched" : c.reason);
  }
}

TEST_F(Kxchname, CallersLengthAndShortMessageBuffer) {
  bool isok = true;
  rt::ftext<10> message;
  // Six letters against a limit of 5 are refused, although the table would allow a set name 12.
  kxchname2("set", "abcdef", true, 5, isok, message, errmes);
  EXPECT_FALSE(isok);
  // The blank at the end is the tenth character of the reason, so the untrimmed view is compared.
  EXPECT_EQ(std::string(message.view()), "Set names ");  // cut to the caller's length
  // The 16 letters are over the table's 12 for a coefficient, and pass because the caller's 0
  // means no limit.
  kxchname2("coefficient", "abcdefghijklmnop", true, 0, isok, message, errmes);
  EXPECT_TRUE(isok);
  // The lower-case element kind has no limit whatever the caller gives.
  kxchname2("set element", "abcdefghijklmnop", true, 12, isok, message, errmes);
  EXPECT_TRUE(isok);
  std::string none;
  // The buffer has no room for a reason, so isok alone reports the refusal.
  kxchname2("set", "1", true, 12, isok, none, errmes);
  EXPECT_FALSE(isok);
}

// Each bad kind is sent through both entry points, and the routine named in the output tells which
// of them stopped. The long kind has 25 characters, over the limit of 20, and must be reported for
// its length although it is unknown as well.
TEST_F(Kxchname, UnknownOrOverlongKindIsAProgramDefect) {
  const struct {
    bool direct;
    std::string kind, message, routine;
  } cases[] = {
      {false, "parameter", "E-Unexpected TypeString: parameter", "KXCHNAME"},
      {true, "parameter", "E-Unexpected TypeString: parameter", "KXCHNAME2"},
      {false, "a kind of many more words", "E-MaxLenTypeString is too small", "KXCHNAME"},
      {true, "a kind of many more words", "E-MaxLenTypeString is too small", "KXCHNAME2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Drops the output of the case before, which could otherwise satisfy the search for the
    // routine name.
    run.clear();
    // True at the start, so the check after the stop proves that isok was cleared before the run
    // ended.
    bool isok = true;
    rt::ftext<256> message;
    const int code = kx_testing::exit_code_of([&] {
      if (c.direct) {
        kxchname2(c.kind, "x", true, 0, isok, message, errmes);
      } else {
        kxchname(c.kind, "x", true, isok, message, errmes);
      }
    });
    EXPECT_EQ(code, 4);
    EXPECT_FALSE(isok);
    EXPECT_EQ(std::string(errmes.trimmed()), c.message);
    EXPECT_THAT(run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:" + c.routine + ")"));
  }
}

// Covers both separators, a text with neither, and an empty long name. The 15-letter text is cut
// to 12 for the name and kept whole as the long name.
TEST(Fvhlngelt, SplitsElementTexts) {
  const struct {
    std::string text, name, longname;
  } cases[] = {
      {"food:::Food and drink", "food", "Food and drink"},
      {"food:::", "food", ""},
      {"agric", "agric", "agric"},
      {"abcdefghijklmno", "abcdefghijkl", "abcdefghijklmno"},
      {"ab::cd", "ab", "ab:cd"},
      {"a::b:::c", "a::b", "c"},  // the triple separator wins wherever it stands
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    rt::errmes_t errmes;
    // Old contents in both results show that they are replaced in full, even when the new long
    // name is blank.
    rt::ftext<12> name("old");
    rt::ftext<40> longname("old");
    fvhlngelt(c.text, name, longname, errmes);
    EXPECT_EQ(std::string(name.trimmed()), c.name);
    EXPECT_EQ(std::string(longname.trimmed()), c.longname);
  }
  rt::errmes_t errmes;
  rt::ftext<12> name;
  rt::ftext<40> longname;
  // Of the 45 letters after the separator, the 40 that fit are kept.
  fvhlngelt("x:::" + std::string(45, 'L'), name, longname, errmes);
  EXPECT_EQ(std::string(longname.view()), std::string(40, 'L'));
}

}  // namespace
