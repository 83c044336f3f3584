// The FILE and TRANSFER statements of the Command file.
#include "solver/cmf/file_transfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/cmf/extra_test_support.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// What a statement leaves: the new row (accepted or not) and its reports.
struct FileCase {
  const char* name;
  std::string statement;
  bool accepted;
  std::string fltyp;
  char flfm;
  std::string fltoo;
  char flspsp;
  std::string flanam, fllab;
  std::vector<std::int32_t> at;  // positions of the reports
  std::vector<std::string> inf;  // the explanations, as the INF file has them
  bool eof = false;              // the text ended before the statement did
};

class FileStatement : public ::testing::TestWithParam<FileCase> {
 protected:
  kx_testing::extra_run run;
};

TEST_P(FileStatement, Row) {
  const auto& c = GetParam();
  kx_testing::put_files({{"old1", "old", 'h'}});
  ASSERT_TRUE(run.store({c.statement}));
  run.clear();
  run.start(1);
  bool eof = true;
  std::int32_t tbn = -1;
  rt::ftext<80> lab;
  nbsfl(eof, tbn, lab, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(1), true,
        run.errmes);
  EXPECT_EQ(eof, c.eof);
  EXPECT_EQ(tbn, c.accepted ? 2 : 0);
  EXPECT_EQ(t::numfl, c.accepted ? 2 : 1);
  EXPECT_EQ(t::fltyp(2).view(), c.fltyp);
  EXPECT_EQ(t::flfm(2), c.flfm);
  EXPECT_EQ(t::fltoo(2).view(), rt::ftext<3>(c.fltoo).view());
  EXPECT_EQ(t::flspsp(2), c.flspsp);
  EXPECT_EQ(t::flanam(2).trimmed(), c.flanam);
  if (c.accepted || !c.flanam.empty()) {
    EXPECT_EQ(t::flstat(2), c.flanam.empty() ? 'u' : 'a');
  }
  EXPECT_EQ(lab.trimmed(), c.fllab);
  EXPECT_THAT(run.reported_at(), ElementsAreArray(c.at));
  EXPECT_THAT(run.inf_lines(), ElementsAreArray(c.inf));
}

const std::string k41 = std::string(41, 'a');

INSTANTIATE_TEST_SUITE_P(
    Statements, FileStatement,
    ::testing::Values(
        FileCase{"Plain", "xfile basedata ;", true, "old", 'h', "", ' ', "", "", {}, {}},
        FileCase{"NewText", "xfile (new, text) out1 \"out1.txt\" #Results# ;", true, "new", 't', "row", ' ',
                 "out1.txt", "Results", {}, {}},
        FileCase{"InformationFirst", "xfile (NEW,HEADER) out2 #Info# \"o.har\" ;", true, "new", 'h', "", ' ',
                 "o.har", "Info", {}, {}},
        FileCase{"SseWithTab", "xfile (new, text, sse, separator = \"TAB\") t2 ;", true, "new", 't', "sse", '\t', "",
                 "", {}, {}},
        FileCase{"SpreadsheetOwnSeparator", "xfile (new, text, spreadsheet, separator = \"|\") t2 ;", true, "new",
                 't', "sso", '|', "", "", {}, {}},
        FileCase{"ColumnOrder", "xfile (new, text, col_order) t2 ;", true, "new", 't', "col", ' ', "", "", {}, {}},
        FileCase{"NewGams", "xfile (new, gams) g ;", true, "new", 'g', "", ' ', "", "", {}, {}},
        FileCase{"NewComesTooLate", "xfile (text, sse, new) t3 ;", false, "new", 't', "row", ' ', "", "", {14},
                 {" This is only valid for a NEW, TEXT file."}},
        FileCase{"TwoOrigins", "xfile (new, old) f ;", false, "new", 'h', "", ' ', "", "", {13},
                 {" File origin [OLD/NEW] has already been specified."}},
        FileCase{"TwoForms", "xfile (header, text) f ;", false, "old", 'h', "", ' ', "", "", {16},
                 {" File form [HEADER/TEXT/GAMS] has already been specified."}},
        FileCase{"TwoOrders", "xfile (new, text, col_order, row_order) f ;", false, "new", 't', "col", ' ', "", "",
                 {30}, {"Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] has already been specified."}},
        FileCase{"ForUpdates", "xfile (for_updates) f ;", false, "wuv", 'h', "", ' ', "", "", {8},
                 {" File qualifier FOR_UPDATES is not allowed in \"extra\" statements."}},
        FileCase{"GamsNeedsNew", "xfile (gams) g ;", false, "old", 'g', "", ' ', "", "", {8},
                 {" This is only valid for a NEW file."}},
        FileCase{"SeparatorNeedsSpreadsheet", "xfile (separator = \"x\") f ;", false, "old", 'h', "", 'x', "", "",
                 {8}, {" This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order."}},
        FileCase{"TwoCharacterSeparator", "xfile (new, text, sse, separator = \"ab\") f ;", false, "new", 't', "sse",
                 ',', "", "", {36}, {" Expecting \"<ch>\" - SEPARATOR character."}},
        // Every token is held against the state it comes in, up to the end.
        FileCase{"SeparatorWithoutEquals", "xfile (new, text, sse, separator \"x\") f ;", false, "new", 't', "sse",
                 ',', "", "", {34, 38, 40, 42, 42},
                 std::vector<std::string>(5, " Expected '=' following 'SEPARATOR'."), true},
        FileCase{"UnknownQualifier", "xfile (bogus) f ;", false, "und", 'u', "", ' ', "", "", {8, 13, 15, 17, 17},
                 {" Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],",
                  "  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.",
                  " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],",
                  "  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.",
                  " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],",
                  "  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.",
                  " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],",
                  "  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.",
                  " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],",
                  "  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'."},
                 true},
        FileCase{"MissingComma", "xfile (new text) f ;", false, "new", 'h', "", ' ', "", "", {12},
                 {" Expected ',' or ')'."}},
        FileCase{"ListNotClosed", "xfile (new ;", false, "new", 'u', "", ' ', "", "", {12, 12},
                 {" Expected ',' or ')'.", " Expected ',' or ')'."}, true},
        FileCase{"LongActualName", "xfile f \"" + k41 + "\" ;", false, "old", 'h', "", ' ', std::string(40, 'a'),
                 "", {9}, {" Actual file names are restricted to 40 characters."}},
        FileCase{"TwoActualNames", "xfile f \"a\" \"b\" ;", false, "old", 'h', "", ' ', "a", "", {13},
                 {" More than one actual file name given. All but the first are ignored."}},
        FileCase{"TwoInformations", "xfile f #one# #two# ;", false, "old", 'h', "", ' ', "", "one", {15},
                 {" More than one lot of information given.  All but the first are ignored."}},
        FileCase{"AfterActualName", "xfile f \"a\" x ;", false, "old", 'h', "", ' ', "a", "", {13},
                 {" Expected information or ';'."}},
        FileCase{"AfterInformation", "xfile f #i# x ;", false, "old", 'h', "", ' ', "", "i", {13},
                 {" Expected actual file name or ';'."}},
        FileCase{"AfterBoth", "xfile f #i# \"a\" x ;", false, "old", 'h', "", ' ', "a", "i", {17},
                 {" Expected ';'."}},
        FileCase{"AfterName", "xfile f x ;", false, "old", 'h', "", ' ', "", "", {9},
                 {" Expected actual file name, information or ';'."}},
        FileCase{"UsedName", "xfile OLD1 ;", false, "old", 'h', "", ' ', "", "", {7},
                 {" This has already been used as a logical file name."}},
        FileCase{"IllegalName", "xfile 1abc ;", false, "old", 'h', "", ' ', "", "", {7},
                 {" Logical file names must begin with a letter."}},
        FileCase{"QuotedName", "xfile \"f\" ;", false, "und", 'u', "", ' ', "", "", {7, 11},
                 {" Expected logical file name or '('.", " ; is reserved as an operator. It cannot be used as the name of a FILE."}},
        FileCase{"ScannerError", "xfile % f ;", false, "old", 'h', "", ' ', "", "", {7},
                 {" Unexpected character '%'.", "   [ICHAR value is 37.]", " Expected logical file name or '('."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileStatementReports, OperatorForTheName) {
  kx_testing::extra_run run;
  kx_testing::put_files({{"old1", "old", 'h'}});
  ASSERT_TRUE(run.store({"xfile sum ;"}));
  run.clear();
  run.start(1);
  bool eof = false;
  std::int32_t tbn = 0;
  rt::ftext<80> lab;
  nbsfl(eof, tbn, lab, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(1), true,
        run.errmes);
  auto lines = run.out_lines();
  lines.resize(8);
  EXPECT_THAT(lines, ElementsAreArray({" ", "  xfile sum ;", " ", "        ?",
                                       "  %% Semantic error in Command file statement number 1 near",
                                       "       character number 7.",
                                       "  SUM is reserved as an operator. It cannot be used as the name of a FILE.",
                                       "   [See Section 2.4.2.1 of the Kestran Manual, \"KXD-2 section 4.2.1: reserved"}));
  EXPECT_EQ(t::numfl, 1);
}

}  // namespace
