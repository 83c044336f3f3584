// The scanner of the extra statements: tokens, their errors and the saved
// reading position.
#include "solver/cmf/statement_scanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/cmf/extra_test_support.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

struct Tok {
  char type;
  std::string text;
  bool operator==(const Tok&) const = default;
};
void PrintTo(const Tok& t, std::ostream* os) { *os << t.type << " \"" << t.text << '"'; }

struct ScanCase {
  const char* name;
  std::string statement;
  std::vector<Tok> tokens;  // up to the end of the statement
  std::vector<std::string> inf;  // the INF file's lines
  // Characters the reader never lets through ("!" starts a comment, a quote
  // must be closed, "=" is set apart) are put into the stored statement
  // afterwards: character `at` (1 for its first) becomes `ch`.
  std::int32_t at = 0;
  char ch = ' ';
};

class Scanner : public ::testing::TestWithParam<ScanCase> {
 protected:
  kx_testing::extra_run run;
};

TEST_P(Scanner, TokensAndReports) {
  const auto& c = GetParam();
  ASSERT_TRUE(run.store({c.statement}));
  if (c.at > 0) kxcm::cmch(std::abs(kxcm::cmst(1)) + c.at - 1) = c.ch;
  run.start(1);
  std::vector<Tok> got;
  for (int guard = 0; guard < 50; ++guard) {
    const nbs_token t = run.next(1);
    if (t.type == 'f') {
      EXPECT_EQ(t.sttok, kxcm::cmen(1));
      break;
    }
    if (t.type == 'e') {
      EXPECT_EQ(t.token.trimmed(), "");
    }
    got.push_back({t.type, std::string(t.text())});
  }
  EXPECT_THAT(got, ElementsAreArray(c.tokens));
  EXPECT_THAT(run.inf_lines(), ElementsAreArray(c.inf));
  EXPECT_EQ(nbsdec::state.kxok, c.inf.empty());
  EXPECT_EQ(nbpflags::state.semok, c.inf.empty());
}

const Tok semi{'o', ";"};

INSTANTIATE_TEST_SUITE_P(
    Kinds, Scanner,
    ::testing::Values(
        ScanCase{"ListedSet", "xset s (a,b) ;",
                 {{'n', "s"}, {'o', "("}, {'n', "a"}, {'o', ","}, {'n', "b"}, {'o', ")"}, semi}, {}},
        // The reader sets "=" apart: "<=" arrives as "< =".
        ScanCase{"Comparisons", "xset x <= <> > ;",
                 {{'n', "x"}, {'o', "LT"}, {'o', "="}, {'o', "NE"}, {'o', "GT"}, semi}, {}},
        ScanCase{"LessOrEqual", "xset x <a >a ;", {{'n', "x"}, {'o', "LE"}, {'o', "GT"}, {'n', "a"}, semi}, {}, 9, '='},
        ScanCase{"GreaterOrEqual", "xset x >a ;", {{'n', "x"}, {'o', "GE"}, semi}, {}, 9, '='},
        ScanCase{"PlusForms", "xset a++b -+ - + [c]{d}^:&\\*/ ;",
                 {{'n', "a"}, {'o', "++"}, {'n', "b"}, {'o', "-+"}, {'o', "-"}, {'o', "+"}, {'o', "["},
                  {'n', "c"}, {'o', "]"}, {'o', "{"}, {'n', "d"}, {'o', "}"}, {'o', "^"}, {'o', ":"}, {'o', "&"},
                  {'o', "\\"}, {'o', "*"}, {'o', "/"}, semi},
                 {}},
        ScanCase{"Numbers", "xset x1.5 12.5 12. 007 c2_@x ;",
                 {{'n', "x1"}, {'r', ".5"}, {'r', "12.5"}, {'r', "12."}, {'d', "007"}, {'n', "c2_@x"}, semi}, {}},
        ScanCase{"OperatorWords", "xset and Sum prod ANDY maxs mins if or not eq ne lt ;",
                 {{'o', "AND"}, {'o', "SUM"}, {'o', "PROD"}, {'n', "ANDY"}, {'o', "MAXS"}, {'o', "MINS"},
                  {'o', "IF"}, {'o', "OR"}, {'o', "NOT"}, {'o', "EQ"}, {'o', "NE"}, {'o', "LT"}, semi},
                 {}},
        ScanCase{"Quoted", "xset \"Big set\" #ind ex# \"\" ;",
                 {{'q', "Big set"}, {'i', "ind ex"}, {'q', " "}, semi}, {}},
        ScanCase{"Position", "xset $pos $Pos ;", {{'$', "$POS"}, {'$', "$POS"}, semi}, {}},
        ScanCase{"TwoPoints", "xset 1.2.3 ;", {{'e', " "}, {'d', "3"}, semi}, {" Two decimal points."}},
        ScanCase{"LonePoint", "xset . ;", {{'r', "."}, semi},
                 {" Not a real number. (No digit before or after dot.)"}},
        ScanCase{"OtherDollarWord", "xset $del_newton x ;", {{'e', " "}, {'n', "x"}, semi}, {" Unexpected word."}},
        ScanCase{"Comment", "xset a % b ;", {{'n', "a"}, {'e', " "}, {'n', "b"}, semi},
                 {" Nimro-like comments are not allowed in \"extra\" statements."}, 8, '!'},
        ScanCase{"Percent", "xset a % b ;", {{'n', "a"}, {'e', " "}, {'n', "b"}, semi},
                 {" Unexpected character '%'.", "   [ICHAR value is 37.]"}},
        ScanCase{"HighByte", "xset a \xe9 ;", {{'n', "a"}, {'e', " "}, semi},
                 {" Unexpected character '\xe9'.", "   [ICHAR value is 233.]"}},
        ScanCase{"UnclosedQuote", "xset #open ;", {{'e', " "}}, {" Expected '\"'."}, 6, '"'},
        ScanCase{"UnclosedIndex", "xset #open ;", {{'e', " "}}, {" Expected '#'."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScannerReports, ErrorLineUnderTheCharacter) {
  kx_testing::extra_run run;
  ASSERT_TRUE(run.store({"xset a % b ;"}));
  run.start(1);
  run.next(1);
  run.next(1);
  const std::int32_t at = 8;  // the "%" counted from the statement's first character
  EXPECT_THAT(run.out_lines(), Contains("  xset a % b ;"));
  EXPECT_THAT(run.out_lines(), Contains(std::string(1 + at, ' ') + "?"));
  EXPECT_THAT(run.out(), HasSubstr("%% Semantic error in Command file statement number 1 near"));
  EXPECT_THAT(run.out(), HasSubstr("character number 8."));
}

// Names, numbers and quoted texts longer than the caller's token.
TEST(ScannerReports, TokenLongerThanTheCallersBuffer) {
  struct Case {
    std::string statement;
    std::string message;
    char after;  // type of the token that follows
  };
  for (const Case& c : {Case{"xset abcdefghijklmnop b ;", " Names and numbers are restricted to 12 characters.", 'n'},
                        Case{"xset 12345678901234 b ;", " Names and numbers are restricted to 12 characters.", 'n'},
                        Case{"xset 1234567890.123 b ;", " Names and numbers are restricted to 12 characters.", 'n'},
                        Case{"xset \"abcdefghijklmnop\" ;", " Expected '\"'.", 'n'}}) {
    SCOPED_TRACE(c.statement);
    kx_testing::extra_run run;
    ASSERT_TRUE(run.store({c.statement}));
    run.start(1);
    rt::ftext<12> token;
    char type = ' ';
    std::int32_t sttok = 0, ltoken = 0;
    nbsnt2(false, type, sttok, token, ltoken, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch,
           kxcm::cmen(1), true, run.errmes);
    EXPECT_EQ(type, 'e');
    EXPECT_EQ(ltoken, 1);
    EXPECT_THAT(run.inf_lines(), ElementsAreArray({c.message}));
    EXPECT_FALSE(nbsdec::state.kxok);
    // The error is reported under the first character that does not fit.
    EXPECT_THAT(run.out(), HasSubstr("character number 18."));
    const nbs_token t = run.next(1);
    EXPECT_EQ(t.type, c.after) << t.text();
  }
}

TEST(ScannerPosition, SaveAndRestore) {
  kx_testing::extra_run run;
  ASSERT_TRUE(run.store({"xset s (a,b) ;"}));
  run.start(1);
  run.next(1);
  nbssrp(run.errmes);
  EXPECT_EQ(run.next(1).text(), "(");
  EXPECT_EQ(run.next(1).text(), "a");
  nbsrrp(run.errmes);
  const nbs_token again = run.next(1);
  EXPECT_EQ(again.text(), "(");
  EXPECT_EQ(again.sttok, std::abs(kxcm::cmst(1)) + 7);
  // One saved position, not a stack: the second restore has nothing to restore.
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbsrrp(run.errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("(E-values not stored)"));
}

TEST(ScannerPosition, EndOfStatementDoesNotMove) {
  kx_testing::extra_run run;
  ASSERT_TRUE(run.store({"xset s ;", "xset t ;"}));
  run.start(1);
  run.next(1);
  run.next(1);
  for (int k = 0; k < 2; ++k) {
    const nbs_token t = run.next(1);
    EXPECT_EQ(t.type, 'f');
    EXPECT_EQ(nbsdec::state.rdcpos, kxcm::cmen(1));
  }
  bool eof = false, eol = true;
  char ch = 'x';
  nbsgnc(false, eof, eol, ch, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(1), true, run.errmes);
  EXPECT_TRUE(eof);
  EXPECT_FALSE(eol);
  EXPECT_EQ(ch, ' ');
}

TEST(ExpectedWord, Table) {
  struct Case {
    std::string token;
    char type;
    bool syer;
  };
  for (const Case& c : {Case{"to", 'n', false}, Case{"TO", 'n', false}, Case{"tox", 'n', true},
                        Case{"t", 'n', true}, Case{"TO", 'o', true}}) {
    SCOPED_TRACE(c.token);
    kx_testing::extra_run run;
    ASSERT_TRUE(run.store({"xwrite c to file f ;"}));
    bool syer = !c.syer;
    nbsxw(c.token, c.type, 0, std::abs(kxcm::cmst(1)) + 9, "to  ", nbunits::infun, syer, kxcm::mmcm, kxcm::cmst,
          kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, true, run.errmes);
    EXPECT_EQ(syer, c.syer);
    EXPECT_EQ(nbsdec::state.kxok, !c.syer);
    if (c.syer) {
      EXPECT_THAT(run.inf_lines(), ElementsAreArray({" Expecting 'to'."}));
      EXPECT_THAT(run.out(), HasSubstr("character number 10."));
    } else {
      EXPECT_EQ(run.inf.str(), "");
    }
  }
}

TEST(ScannerStore, OnlyTheStoreIsRead) {
  kx_testing::extra_run run;
  ASSERT_TRUE(run.store({"xset s ;"}));
  run.start(1);
  char type = ' ';
  std::int32_t sttok = 0, ltoken = 0;
  rt::ftext<255> token;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              nbsnt2(false, type, sttok, token, ltoken, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch,
                     kxcm::cmch, kxcm::cmen(1), false, run.errmes);
            }),
            rt::kExitInternal);
}

}  // namespace
