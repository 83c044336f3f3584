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
  // Becomes part of the test's name through the function at the end of the instantiation.
  // GoogleTest needs it to be unique within the suite and made of letters, digits or underscores.
  const char* name;
  std::string statement;
  // Decides both the returned number and the file count. The expected values below are compared
  // for rejected statements too, because the parser leaves the row as far as it was filled.
  bool accepted;
  std::string fltyp;
  char flfm;
  // May be shorter than the field; it is padded to three characters before the comparison.
  std::string fltoo;
  char flspsp;
  std::string flanam, fllab;
  // Counted from 1 at the start of the statement: in "xfile basedata ;" the name is at 7.
  std::vector<std::int32_t> at;  // positions of the reports
  // One entry for each printed line, so the count can differ from that of `at`: a message with a
  // line break gives two entries for one position, and a scanner error adds lines of its own.
  std::vector<std::string> inf;  // the explanations, as the INF file has them
  // Left out in most cases. It is true only where the parser was still waiting for something when
  // the text ran out.
  bool eof = false;              // the text ended before the statement did
};

class FileStatement : public ::testing::TestWithParam<FileCase> {
 protected:
  // GoogleTest builds a new fixture for each case, so each one starts with its own run and error
  // text.
  kx_testing::extra_run run;
};

// The order matters: the known file first, then the stored statement, then clear and start, and
// only then the parser.
TEST_P(FileStatement, Row) {
  const auto& c = GetParam();
  // Takes row 1, so the statement under test fills row 2. It also supplies the used name for the
  // case "UsedName".
  kx_testing::put_files({{"old1", "old", 'h'}});
  ASSERT_TRUE(run.store({c.statement}));
  // Drops what storing the statement may have put out, so the checks below see the parser's
  // reports alone.
  run.clear();
  run.start(1);
  // Starts with values the parser should not leave, so the checks show that nbsfl sets eof and tbn
  // itself, also on its early returns.
  bool eof = true;
  std::int32_t tbn = -1;
  rt::ftext<80> lab;
  // Statement 1 is the only one stored, and cmen(1), where it ends, is passed as the end of the
  // text.
  nbsfl(eof, tbn, lab, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(1), true,
        run.errmes);
  EXPECT_EQ(eof, c.eof);
  // With one file present, an accepted statement becomes number 2. For a rejected one tbn is 0 and
  // the count stays 1.
  EXPECT_EQ(tbn, c.accepted ? 2 : 0);
  EXPECT_EQ(t::numfl, c.accepted ? 2 : 1);
  EXPECT_EQ(t::fltyp(2).view(), c.fltyp);
  EXPECT_EQ(t::flfm(2), c.flfm);
  EXPECT_EQ(t::fltoo(2).view(), rt::ftext<3>(c.fltoo).view());
  EXPECT_EQ(t::flspsp(2), c.flspsp);
  EXPECT_EQ(t::flanam(2).trimmed(), c.flanam);
  // The parser sets this field once it has read the logical name. A rejected case without an
  // actual name may not have come that far, as in "ListNotClosed", so the field is left unchecked
  // there.
  if (c.accepted || !c.flanam.empty()) {
    EXPECT_EQ(t::flstat(2), c.flanam.empty() ? 'u' : 'a');
  }
  EXPECT_EQ(lab.trimmed(), c.fllab);
  // Compares order and number as well, so an empty list in a case demands that nothing was
  // reported.
  EXPECT_THAT(run.reported_at(), ElementsAreArray(c.at));
  EXPECT_THAT(run.inf_lines(), ElementsAreArray(c.inf));
}

// One letter more than the 40 allowed. The case expects a report and the first 40 letters in the
// row.
const std::string k41 = std::string(41, 'a');

// The rejected cases show how far a statement is read on. In "(new text)" the word text is refused
// at 12 because ',' or ')' is due, the state stays, and ')' then closes the list; the form was
// never set, so the row ends up as 'h'. In "(bogus)" the word leaves the parser waiting for a
// qualifier, so ')', f, ';' and the end of the text are reported as well: positions 8, 13, 15, 17
// and 17.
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

// Checks the complete printed report, where the table above checks only positions and
// explanations.
TEST(FileStatementReports, OperatorForTheName) {
  kx_testing::extra_run run;
  kx_testing::put_files({{"old1", "old", 'h'}});
  // sum is a reserved operator and not a name, so the parser takes its early return at the first
  // token.
  ASSERT_TRUE(run.store({"xfile sum ;"}));
  run.clear();
  run.start(1);
  bool eof = false;
  std::int32_t tbn = 0;
  rt::ftext<80> lab;
  nbsfl(eof, tbn, lab, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(1), true,
        run.errmes);
  auto lines = run.out_lines();
  // Only the first nine lines are compared; what follows in the manual reference is cut off.
  lines.resize(9);
  // The statement is printed two columns in, so the '?' under character 7 stands in column 9,
  // after eight blanks. The message shows the name in capitals although the statement has it in
  // small letters.
  EXPECT_THAT(lines, ElementsAreArray({" ", "  xfile sum ;", " ", "        ?",
                                       "  %% Semantic error in Command file statement number 1 near",
                                       "       character number 7.",
                                       "  Statement number 1 is line 1 of the Command file: xfile sum ;",
                                       "  SUM is reserved as an operator. It cannot be used as the name of a FILE.",
                                       "   [See Section 2.4.2.1 of the Kestran Manual, \"KXD-2 section 4.2.1: reserved"}));
  // Only the file put in beforehand is left; the refused statement added none.
  EXPECT_EQ(t::numfl, 1);
}

}  // namespace

namespace {

// Transfers over four files: old1 and txt are read, new1 and new2 written;
// a WRITE puts "abcd" on new1 and a READ takes "rdh1" from old1.
struct TransferCase {
  const char* name;
  // The earlier ones set up a clash and have to be accepted themselves, or the test fails before
  // it comes to the last one.
  std::vector<std::string> statements;  // the last one is looked at
  bool accepted;
  // Padded to four characters before the comparison, so an empty text stands for a header that was
  // never set.
  std::string trhd;
  // Row numbers in the order the fixture puts the files: old1 is 1, new1 is 2, txt is 3 and new2
  // is 4. 0 means unknown or not reached, and -1 the updated version of old1.
  std::int32_t trfln1, trfln2;
  // 'y' once the word IFHEADEREXISTS has been read, even if the statement is rejected later;
  // otherwise 'n'.
  char ifheader;
  std::vector<std::int32_t> at;
  std::vector<std::string> inf;
};

class TransferStatement : public ::testing::TestWithParam<TransferCase> {
 protected:
  kx_testing::extra_run run;
  // Sets up the tables that the clash check searches. Each case starts with one WRITE and one READ
  // on record, so a clash with either needs only a single statement.
  TransferStatement() {
    // The order fixes the row numbers that the cases and the two entries below rely on; a file
    // added in front would shift them all.
    kx_testing::put_files({{"old1", "old", 'h'}, {"new1", "new", 'h'}, {"txt", "old", 't'}, {"new2", "new", 'h'}});
    t::alltr(4, run.errmes);
    t::ngalwr(1, run.errmes);
    t::numwr = 1;
    // Row 2 is new1, so a transfer of "ABCD" to new1 clashes, while the same header goes to new2
    // without a report.
    t::wrfln(1) = 2;
    t::wrhd(1) = "abcd";
    t::ngalrd(1, run.errmes);
    t::numrd = 1;
    // Row 1 is old1, so "RDH1" clashes on its updated version.
    t::rdfln(1) = 1;
    t::rdhd(1) = "rdh1";
  }
  // Parses stored statement k and returns the number it was given. The start value -1 shows that
  // nbstr sets the number itself, 0 included. Statements have to be parsed in order, as each
  // accepted one takes the next row.
  std::int32_t parse(std::int32_t k, bool& eof) {
    run.start(k);
    std::int32_t tbn = -1;
    // The end of statement k is passed as the end of the text, so with two statements stored the
    // first cannot run on into the second.
    nbstr(eof, tbn, kxcm::mmcm, kxcm::cmst, kxcm::cmen, k, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(k), true,
          run.errmes);
    return tbn;
  }
};

TEST_P(TransferStatement, Row) {
  const auto& c = GetParam();
  ASSERT_TRUE(run.store(c.statements));
  const auto last = static_cast<std::int32_t>(c.statements.size());
  bool eof = false;
  // No transfers exist at the start, so statement k must come back as number k.
  for (std::int32_t k = 1; k < last; ++k) ASSERT_EQ(parse(k, eof), k);
  // Leaves only the reports of the last statement for the checks.
  run.clear();
  const std::int32_t tbn = parse(last, eof);
  // A misplaced token ends nbstr at once, so even the rejected cases return before the text runs
  // out.
  EXPECT_FALSE(eof);
  EXPECT_EQ(tbn, c.accepted ? last : 0);
  // The rejected row is not counted, but the checks below still read it at `last`, where it was
  // filled up to the error.
  EXPECT_EQ(t::numtr, c.accepted ? last : last - 1);
  EXPECT_EQ(t::trhd(last).view(), rt::ftext<4>(c.trhd).view());
  EXPECT_EQ(t::trfln1(last), c.trfln1);
  EXPECT_EQ(t::trfln2(last), c.trfln2);
  EXPECT_EQ(t::trifheaderexists(last), c.ifheader);
  EXPECT_THAT(run.reported_at(), ElementsAreArray(c.at));
  EXPECT_THAT(run.inf_lines(), ElementsAreArray(c.inf));
}

// Used for a repeated statement and for both orders of UNREAD and UNWRITTEN, so that source and
// destination agree in all of them.
const std::string kUnreadNew2 = "xtransfer unread from file old1 to file new2 ;";

// The position tells which stage found the fault. Faults in a name or word are reported at that
// token, clashes at the closing ';', because the check runs only when the whole statement has been
// read: "ABCD" to new1 is reported at 46. "WrongFileTypes" has two positions, 25 and 38, since a
// file of the wrong type does not stop the parse. "UnknownFile" keeps 0 as its source and still
// has 4 as its destination. In "OtherQualifier" the word is refused before the field is set, so it
// stays 'n'.
INSTANTIATE_TEST_SUITE_P(
    Statements, TransferStatement,
    ::testing::Values(
        TransferCase{"Header", {"xtransfer \"abcd\" from file old1 to file new2 ;"}, true, "abcd", 1, 4, 'n', {}, {}},
        TransferCase{"UnreadToUpdated", {"xtransfer unread from file OLD1 to updated file ;"}, true, " % r", 1, -1, 'n',
                     {}, {}},
        TransferCase{"IfHeaderExists", {"xtransfer (ifheaderexists) \"abcd\" from file old1 to file new2 ;"}, true,
                     "abcd", 1, 4, 'y', {}, {}},
        TransferCase{"UnwrittenToUpdated", {"xtransfer unwritten from file old1 to updated file ;"}, false, " % w", 1,
                     -1, 'n', {39},
                     {" \"Transfer Unwritten from File xx to Updated File\" is not allowed.",
                      "  Use \"Transfer Unread (etc)\" instead."}},
        TransferCase{"FiveCharacterHeader", {"xtransfer \"abcde\" from file old1 to file new2 ;"}, false, "abcd", 1, 4,
                     'n', {11}, {" Headers are limited to 4 characters."}},
        TransferCase{"TextSource", {"xtransfer \"h\" from file txt to file new2 ;"}, false, "h", 3, 4, 'n', {25},
                     {" Transfer statements only apply to Header Array files.",
                      "  Logical file \"txt\" is not a Header Array file."}},
        TransferCase{"WrongFileTypes", {"xtransfer \"h\" from file new2 to file old1 ;"}, false, "h", 4, 1, 'n',
                     {25, 38}, {" old file required here.", " new file required here."}},
        TransferCase{"UnknownFile", {"xtransfer \"h\" from file nofile to file new2 ;"}, false, "h", 0, 4, 'n', {25},
                     {" Unknown logical file."}},
        TransferCase{"UnreadTwice", {kUnreadNew2, kUnreadNew2}, false, " % r", 1, 4, 'n', {46},
                     {" A previous TRANSFER statement already does this."}},
        TransferCase{"UnreadThenUnwritten", {kUnreadNew2, "xtransfer unwritten from file old1 to file new2 ;"},
                     false, " % w", 1, 4, 'n', {49},
                     {" This transfers all unwritten from file \"old1\" to file \"new2\".",
                      " A previous TRANSFER statement transfers all unread", "  between the same files. ",
                      " Together these will produce duplicate headers on the new file."}},
        TransferCase{"UnwrittenThenUnread", {"xtransfer unwritten from file old1 to file new2 ;", kUnreadNew2}, false,
                     " % r", 1, 4, 'n', {46},
                     {" This transfers all unread from file \"old1\" to file \"new2\".",
                      " A previous TRANSFER statement transfers all unwritten", "  between the same files. ",
                      " Together these will produce duplicate headers on the new file."}},
        TransferCase{"HeaderOfAWrite", {"xtransfer \"ABCD\" from file old1 to file new1 ;"}, false, "ABCD", 1, 2, 'n',
                     {46}, {" A previous WRITE statement writes to the", "  same header \"ABCD\" on this file 'new1'."}},
        TransferCase{"HeaderOfATransfer",
                     {"xtransfer \"xy\" from file old1 to file new2 ;", "xtransfer \"XY\" from file old1 to file new2 ;"},
                     false, "XY", 1, 4, 'n', {44},
                     {" A previous TRANSFER statement writes to the", "  same header \"XY\" on this file 'new2'."}},
        TransferCase{"HeaderOfARead", {"xtransfer \"RDH1\" from file old1 to updated file ;"}, false, "RDH1", 1, -1,
                     'n', {49},
                     {" A previous READ statement means is a write to the",
                      "  same header \"RDH1\" on updated file 'old1'."}},
        TransferCase{"UpdatedTwice",
                     {"xtransfer \"ab\" from file old1 to updated file ;", "xtransfer \"ab\" from file old1 to updated file ;"},
                     false, "ab", 1, -1, 'n', {47},
                     {" A previous TRANSFER statement writes to the", "  same header \"ab\" on updated file 'old1'."}},
        TransferCase{"UnreadToUpdatedTwice",
                     {"xtransfer unread from file old1 to updated file ;", "xtransfer unread from file old1 to updated file ;"},
                     false, " % r", 1, -1, 'n', {49}, {" A previous TRANSFER statement already does this."}},
        TransferCase{"NotFrom", {"xtransfer \"ab\" to file new2 ;"}, false, "ab", 0, 0, 'n', {16},
                     {" Expecting 'FROM'."}},
        TransferCase{"NeitherFileNorUpdated", {"xtransfer \"ab\" from file old1 to new2 ;"}, false, "ab", 1, 0, 'n', {34},
                     {" Expecting 'FILE' or 'UPDATED'."}},
        TransferCase{"NameForHeader", {"xtransfer abc from file old1 to file new2 ;"}, false, "", 0, 0, 'n', {11},
                     {" Expecting header or \"UNREAD\" or \"UNWRITTEN\" or \"(IFHEADEREXISTS)\"."}},
        TransferCase{"UnreadAfterQualifier", {"xtransfer (ifheaderexists) unread from file old1 to file new2 ;"}, false,
                     " % r", 1, 4, 'y', {28}, {" Expecting header after qualifier (IFHEADEREXISTS)."}},
        TransferCase{"OtherQualifier", {"xtransfer (always) \"ab\" from file old1 to file new2 ;"}, false, "", 0, 0, 'n',
                     {12}, {" Expecting 'IFHEADEREXISTS'."}},
        TransferCase{"QuotedQualifier", {"xtransfer (\"x\") \"ab\" from file old1 to file new2 ;"}, false, "", 0, 0, 'n',
                     {12}, {" Expecting qualifier \"IFHEADEREXISTS\"."}},
        TransferCase{"NoSourceName", {"xtransfer \"ab\" from file \"old1\" to file new2 ;"}, false, "ab", 0, 0, 'n',
                     {26}, {" Expecting logical name of file original data is on."}},
        TransferCase{"NoDestinationName", {"xtransfer \"ab\" from file old1 to file 7 ;"}, false, "ab", 1, 0, 'n',
                     {39}, {" Expecting logical name of file data is to be transferred to."}},
        TransferCase{"NoEnd", {"xtransfer \"ab\" from file old1 to file new2 x ;"}, false, "ab", 1, 4, 'n', {44},
                     {" Expecting ';'."}},
        TransferCase{"ScannerErrorForFrom", {"xtransfer \"ab\" % file old1 to file new2 ;"}, false, "ab", 0, 0, 'n',
                     {16}, {" Unexpected character '%'.", "   [ICHAR value is 37.]", " Expecting 'FROM'."}}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls nbswtr directly, because nbstr does not pass on such arguments. Each row of the list has
// one bad argument and valid ones beside it, so the expected message can come only from the check
// meant.
TEST(TransferClashes, CallerFaultsStop) {
  kx_testing::extra_run run;
  kx_testing::put_files({{"old1", "old", 'h'}});
  t::alltr(2, run.errmes);
  // The check takes the statement tables as arguments, so one statement has to be stored even
  // though the stop comes before any report on it.
  ASSERT_TRUE(run.store({"xtransfer unread from file old1 to updated file ;"}));
  // The first two rows share a message because one condition tests both the file number and the
  // header: 0 is below the first row, and four blanks are empty after trimming. The last row
  // passes that condition and fails on the kind 'x'.
  for (auto [fileno, header, kind, message] :
       {std::tuple{0, "ab", 'w', "(E-Unexpected WRFLNO/WRHEAD)"}, std::tuple{1, "    ", 'w', "(E-Unexpected WRFLNO/WRHEAD)"},
        std::tuple{1, "ab", 'x', "(E-Unexpected WRFLTP)"}}) {
    bool notok = false;
    // The structured bindings get captures of their own, since before C++20 a lambda cannot
    // capture them through a plain [&]. exit_code_of returns the code of the stopped call, so the
    // loop can go on to the next row.
    EXPECT_EQ(kx_testing::exit_code_of([&, fileno = fileno, header = header, kind = kind] {
                nbswtr(fileno, header, kind, t::mmnwr, t::numwr, t::wrfln, t::wrhd, t::mmntr, t::numtr, t::trfln1,
                       t::trfln2, t::trhd, t::mmnrd, t::numrd, t::rdfln, t::rdhd, t::mmnfl, t::fllnam, 10, kxcm::mmcm,
                       kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(1), true, notok, run.errmes);
              }),
              rt::kExitInternal);
    // Looks for the message within the output, since the stop may print other text around it.
    EXPECT_THAT(run.out(), HasSubstr(message));
  }
}

}  // namespace
