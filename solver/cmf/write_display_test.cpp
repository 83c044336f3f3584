// The WRITE and DISPLAY statements, with their quantifiers and arguments.
#include "solver/cmf/write_display.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/cmf/extra_commons.h"
#include "solver/cmf/extra_test_support.h"
#include "solver/model/fvinc5.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
namespace t = nbngcom1;
using args = std::array<std::int32_t, 7>;

// Sets, coefficients, variables and files of the statements below.
constexpr std::int32_t DISPLAY_COM = 1, DISPLAY_IND = 2, DISPLAY_REG = 3, DISPLAY_SUBCOM = 4, DISPLAY_UNK = 5,
                       DISPLAY_TIME = 6, DISPLAY_PSET = 7;
// These numbers must follow the order in which the fixture puts the coefficients, since the tests
// compare them with table numbers. V is 1 and W, the ninth entry, is 9; an entry added in the
// middle shifts the ones after it.
enum : std::int32_t { V = 1, N, S, M, MU, P, MEM, RV, W };
// Logical file numbers, again by position: they have to match the order of the list given to
// put_files.
constexpr std::int32_t FOUT = 1, FTXT = 2, FIN = 3, FGAMS = 4, FTX2 = 5;

// One row of the table below: statements to parse and what the last of them should give.
struct WriteCase {
  // Becomes the suffix of the gtest name, so it must be unique and hold just letters, digits or
  // underscores.
  const char* name;
  std::vector<std::string> statements;  // the earlier ones are parsed and stored first
  // The number nbsrwd hands back. A statement with errors still gets one if its ";" is reached, as
  // in VariableOutsidePostsim (1); 0 marks a parse that broke off, as in DisplayEnd.
  std::int32_t tbn;                     // of the last
  // Columns of the reported errors, counted from 1 and in order of reporting. In "xwrite x to
  // terminal ;" the x stands at 8. Two errors at one place need two entries, as in
  // SameHeaderTwice.
  std::vector<std::int32_t> at;
  // The full message text, line by line. A warning shows up here without a column in `at`, as
  // SomeValues does.
  std::vector<std::string> inf;
  // Looks at the parsed result and the tables; left null where the number, columns and messages
  // say enough.
  std::function<void(const nbsrwd_results&)> check = nullptr;
};

// The statements are checked against model tables that live at namespace level, so the constructor
// fills them for each case. The position of an entry in its list is its number, and the expected
// values below depend on that.
class WriteDisplay : public ::testing::TestWithParam<WriteCase> {
 protected:
  kx_testing::extra_run run;
  WriteDisplay() {
    run.open_elements();
    // Seven sets go in, which is why the set made for "north" in ElementOfARunTimeSet must be
    // number 8. REG and UNK have a size but no element names: an element of REG is accepted by
    // name, while UNK serves the cases where the elements are not known.
    kx_testing::put_sets({{.name = "COM", .elements = {"food", "mfg", "svc"}},
                          {.name = "IND", .elements = {"agr", "man"}},
                          {.name = "REG", .size = 3, .kind = 'r'},
                          {.name = "SUBCOM", .elements = {"food", "mfg"}},
                          {.name = "UNK", .size = 2, .kind = 'u'},
                          {.name = "TIME", .size = 3, .kind = 'i', .sttp = 'i', .stem = "t"},
                          {.name = "PSET", .postsim = 'y', .elements = {"p1"}}});
    // The subset comes first in the pair. This link is what lets an index over SUBCOM, or the
    // argument of w in a table, stand where COM is expected.
    kx_testing::put_subsets({{DISPLAY_SUBCOM, DISPLAY_COM}});
    // Each entry differs in the one property its cases need: N has no values, S has some, MEM is
    // not in memory, P is a Postsim one, M and MU are mappings. Together they use
    // 2+1+1+1+1+1+1+2+2 = 12 argument sets, and WideObjects relies on 13 being the next free
    // place.
    kx_testing::put_coefficients({{.name = "V", .sets = {DISPLAY_COM, DISPLAY_IND}},
                                  {.name = "N", .sets = {DISPLAY_COM}, .assigned = 'n'},
                                  {.name = "S", .sets = {DISPLAY_COM}, .assigned = 's'},
                                  {.name = "M", .sets = {DISPLAY_COM}, .domain = DISPLAY_COM, .codomain = DISPLAY_IND},
                                  {.name = "MU", .sets = {DISPLAY_COM}, .domain = DISPLAY_COM, .codomain = DISPLAY_UNK},
                                  {.name = "P", .sets = {DISPLAY_COM}, .postsim = 'y'},
                                  {.name = "MEM", .sets = {DISPLAY_COM}, .not_in_memory = true},
                                  {.name = "RV", .sets = {DISPLAY_COM, DISPLAY_REG}},
                                  {.name = "W", .sets = {DISPLAY_SUBCOM, DISPLAY_IND}}});
    // y has the same argument sets as V so that the two can share a table. The variables use 1+2 =
    // 3 argument sets, so WideObjects starts at place 4.
    kx_testing::put_variables(
        {{.name = "x", .sets = {DISPLAY_COM}}, {.name = "y", .sets = {DISPLAY_COM, DISPLAY_IND}}});
    // The third field separates header, text and GAMS files. Of the two new text files, ftxt and
    // ftx2, the order set below decides which may take a table.
    kx_testing::put_files({{"fout", "new", 'h'}, {"ftxt", "new", 't'}, {"fin", "old", 'h'}, {"fgams", "new", 'g'},
                           {"ftx2", "new", 't'}});
    // A table is accepted on a text file of this order; TableToRowFile uses the "row" file to get
    // the refusal.
    t::fltoo(FTXT) = "sse";
    t::fltoo(FTX2) = "row";
    t::ngalwr(6, run.errmes);
    t::ngalds(4, run.errmes);
    t::alltr(2, run.errmes);
    t::ngalrd(1, run.errmes);
    // The same 20 sizes innam on the next line, so change the two together. The count numin then
    // starts at 0.
    fvinc5::mmnin = 20;
    fvinc5::innam = rt::farray<rt::ftext<12>, 1>(20);
    fvinc5::numin = 0;
  }
  // Parses statement k as the runner does and keeps what the runner keeps
  // of a write (file and header) for the statements after it.
  std::int32_t parse(std::int32_t k, nbsrwd_results& r, bool& eof) {
    // Statement k must have been stored by run.store before this point; k counts from 1.
    run.start(k);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test. A statement that does not begin with "xwrite" is parsed as a display.
    const bool write = cmf_testing::statement(k).rfind("xwrite", 0) == 0;
    // Starts at -1 so that an expected 0 proves nbsrwd set the number itself.
    std::int32_t tbn = -1;
    // cmen goes in twice: whole, as the table of statement ends, and as cmen(k), the end of the
    // statement being parsed.
    nbsrwd(write ? "wr" : "ds", eof, r, tbn, kxcm::mmcm, kxcm::cmst, kxcm::cmen, k, kxcm::mmcmch, kxcm::cmch,
           kxcm::cmen(k), true, run.errmes);
    // nbsrwd leaves the file and header of the write table to its caller. Without this step a
    // second statement could not be compared with the first, and cases such as SameHeaderTwice and
    // AllSetsAfterAWrite would find no earlier write. A number of 0 has no entry to fill, and
    // displays do not belong in this table.
    if (write && tbn > 0) {
      t::wrfln(tbn) = r.xwrfln;
      // For an all-sets write this stores the "xXaS" mark along with the file, ready for the
      // WriteAfterAllSets case.
      t::wrhd(tbn) = r.xwrhd.view();
    }
    return tbn;
  }
};

TEST_P(WriteDisplay, Statement) {
  const auto& c = GetParam();
  // All statements are stored before the first is parsed; a failure here makes the rest pointless,
  // hence the ASSERT.
  ASSERT_TRUE(run.store(c.statements));
  const auto last = static_cast<std::int32_t>(c.statements.size());
  // One result object serves the earlier statements and the last one. The cases that have a check
  // parse a single statement, so their check sees a result that started from the defaults.
  nbsrwd_results r;
  bool eof = false;
  // Does nothing for a case of one statement. With two, the first must reach its ";" and get a
  // number.
  for (std::int32_t k = 1; k < last; ++k) ASSERT_GT(parse(k, r, eof), 0);
  // A positive number is no proof of success, because a statement with a semantic error can have
  // one too. This flag shows that the earlier statements were accepted.
  ASSERT_TRUE(nbpflags::state.semok) << run.out();
  // Drops the output of the earlier statements, so the expected columns and lines concern the last
  // one alone.
  run.clear();
  EXPECT_EQ(parse(last, r, eof), c.tbn);
  // Broken statements must leave this false as well: an error within a statement is not the end of
  // the input.
  EXPECT_FALSE(eof);
  // Order and count must both match, so an empty list demands that no error was reported.
  EXPECT_THAT(run.reported_at(), ElementsAreArray(c.at));
  EXPECT_THAT(run.inf_lines(), ElementsAreArray(c.inf));
  if (c.check) c.check(r);
}

// Keeps the padding on purpose: the header field is four characters wide, so "VV" is compared as
// "VV  ".
std::string hd(const nbsrwd_results& r) { return std::string(r.xwrhd.view()); }

// Columns are tied to the exact spacing of each statement, so adding a blank to one moves its
// expected positions.
INSTANTIATE_TEST_SUITE_P(
    Statements, WriteDisplay,
    ::testing::Values(
        WriteCase{"WholeCoefficient", {"xwrite v to terminal ;"}, 1, {}, {},
                  [](const nbsrwd_results& r) {
                    EXPECT_EQ(r.xwrcsn, V);
                    EXPECT_EQ(r.xwrfln, -1);
                    EXPECT_EQ(r.xwrvltp, 'c');
                    EXPECT_EQ(r.xwrmaptp, ' ');
                    EXPECT_EQ(r.xigpsim, ' ');
                    // With no argument list in the statement, the argument sets are those the
                    // coefficient was declared with; unused places stay 0.
                    EXPECT_EQ(r.xrdarg, (args{DISPLAY_COM, DISPLAY_IND, 0, 0, 0, 0, 0}));
                    // Lower case 'n' marks a write that is not a table. Upper case 'N' is a table
                    // without its first column, so the case of the letter matters.
                    EXPECT_EQ(t::wrtabletype(1), 'n');
                  }},
        WriteCase{"QuantifiedToHeader",
                  {"xwrite (all,c,com) (all,i,ind) v(c,i) to file fout header \"VV\" longname \"Values\" #Lab# ;"},
                  1,
                  {},
                  {},
                  [](const nbsrwd_results& r) {
                    EXPECT_EQ(r.xwrfln, FOUT);
                    EXPECT_EQ(hd(r), "VV  ");
                    EXPECT_EQ(r.xwrln.trimmed(), "Values");
                    EXPECT_EQ(r.xwrlb.trimmed(), "Lab");
                    // The indices c and i are replaced by the sets their quantifiers range over,
                    // which gives the same result as writing the whole coefficient.
                    EXPECT_EQ(r.xrdarg, (args{DISPLAY_COM, DISPLAY_IND, 0, 0, 0, 0, 0}));
                  }},
        WriteCase{"SubsetIndexAndElement", {"xwrite (all,c,subcom) v(c,\"man\") to file fout header \"V2\" ;"}, 1, {},
                  {},
                  [](const nbsrwd_results& r) {
                    // The index gives the set it ranges over, SUBCOM, and not the declared COM.
                    // The element "man" is the second of IND, so it is kept as -2.
                    EXPECT_EQ(r.xrdarg, (args{DISPLAY_SUBCOM, -2, 0, 0, 0, 0, 0}));
                    // An element number means nothing without its set, so seteltisin names that
                    // set for each argument: 0 for an index, IND for "man".
                    EXPECT_EQ(nbsrwd1.seteltisin(1), 0);
                    EXPECT_EQ(nbsrwd1.seteltisin(2), DISPLAY_IND);
                  }},
        WriteCase{"ElementOfARunTimeSet", {"xwrite (all,c,com) rv(c,\"north\") to terminal ;"}, 1, {}, {},
                  [](const nbsrwd_results& r) {
                    // The names in REG are not known at this stage, so "north" cannot be looked
                    // up. A new set "S@north" is added after the seven of the fixture.
                    EXPECT_EQ(t::numst, 8);
                    EXPECT_EQ(t::stnam(8).trimmed(), "S@north");
                    // The element is number 1 of its own new set, hence -1, and seteltisin points
                    // to set 8 instead of REG.
                    EXPECT_EQ(r.xrdarg, (args{DISPLAY_COM, -1, 0, 0, 0, 0, 0}));
                    EXPECT_EQ(nbsrwd1.seteltisin(2), 8);
                  }},
        WriteCase{"AlternativeForm", {"xwrite v(subcom,\"agr\") to file fout header \"CF\" ;"}, 1, {}, {},
                  [](const nbsrwd_results& r) { EXPECT_EQ(r.xrdarg, (args{DISPLAY_SUBCOM, 0, 0, 0, 0, 0, 0})); }},
        WriteCase{"PostsimVariable", {"xwrite (postsim) x to terminal ;"}, 1, {}, {},
                  [](const nbsrwd_results& r) {
                    // Variable x and coefficient V both have number 1, so a write needs this flag
                    // to tell them apart. A display has no such flag and uses the sign instead:
                    // DisplayVariable gets -2 for y.
                    EXPECT_TRUE(r.xwrvar);
                    EXPECT_EQ(r.xwrcsn, 1);
                    EXPECT_EQ(r.xwrvltp, 'v');
                    EXPECT_EQ(r.xigpsim, 'y');
                  }},
        WriteCase{"VariableOutsidePostsim", {"xwrite x to terminal ;"}, 1, {8},
                  {" Can only write/display a Variable in a post-sim statement."}},
        WriteCase{"DisplayVariable", {"xdisplay (postsim) y ;"}, 1, {}, {},
                  [](const nbsrwd_results& r) { EXPECT_EQ(r.xdscsn, -2); }},
        WriteCase{"NoValues", {"xdisplay n ;"}, 1, {10},
                  {" Coefficient 'N' cannot be written or displayed in an \"extra\"",
                   "  statement since no values have been assigned to it."}},
        WriteCase{"SomeValues", {"xdisplay s #Some# ;"}, 1, {}, {"", " %%WARNING.Only some values have been assigned to coefficient",
                   " 'S' which is being written or displayed in an \"extra\" statement.", " "},
                  [](const nbsrwd_results& r) { EXPECT_EQ(r.xdslb.trimmed(), "Some"); }},
        WriteCase{"NotInMemory", {"xdisplay mem ;"}, 1, {10},
                  {" Coefficient 'MEM' cannot be written or displayed in an \"extra\"",
                   "  statement since it is not in memory."}},
        WriteCase{"PostsimCoefficient", {"xwrite p to terminal ;"}, 1, {8},
                  {" This coefficient \"P\" is a Postsim one, so is  only allowed in Postsim statements."}},
        WriteCase{"UnknownObject", {"xwrite nosuch to terminal ;"}, 1, {8}, {" Unknown coefficient."}},
        WriteCase{"OneSet", {"xwrite (set) com to file fout header \"SC\" ;"}, 1, {}, {},
                  [](const nbsrwd_results& r) {
                    EXPECT_EQ(r.wrtype, 's');
                    // Sets are kept as negative numbers, here -1 for COM.
                    EXPECT_EQ(r.xwrcsn, -DISPLAY_COM);
                    EXPECT_EQ(r.xwrvltp, 's');
                  }},
        WriteCase{"SetWithoutElements", {"xwrite (set) unk to terminal ;"}, 1, {14},
                  {" The elements of this set have not been specified."}},
        WriteCase{"PostsimSet", {"xwrite (set) pset to terminal ;"}, 1, {14},
                  {" This set \"PSET\" is a Postsim one, so is  only allowed in Postsim statements."}},
        WriteCase{"AllSets", {"xwrite (allsets) to file fout ;"}, 1, {}, {},
                  [](const nbsrwd_results& r) {
                    EXPECT_EQ(r.wrtype, 'S');
                    // The statement names no header; this mark is filled in for all sets.
                    EXPECT_EQ(hd(r), "xXaS");
                    // 0 also stands for an unknown object, so wrtype 'S' has to be read with it.
                    EXPECT_EQ(r.xwrcsn, 0);
                    EXPECT_EQ(r.xwrfln, FOUT);
                    EXPECT_EQ(r.xwrvltp, 'S');
                  }},
        WriteCase{"AllSetsWithHeader", {"xwrite (allsets) to file fout header \"ABCD\" ;"}, 0, {31},
                  {" Expected labelling information or ';'.", " (Neither header nor long name allowed here.)"}},
        WriteCase{"AllSetsAfterAWrite", {"xwrite v to file fout header \"A1\" ;", "xwrite (allsets) to file fout ;"}, 2,
                  {31}, {" Cannot WRITE(ALLSETS) to this file since is", "  an earlier write to this same file."}},
        WriteCase{"WriteAfterAllSets", {"xwrite (allsets) to file fout ;", "xwrite v to file fout header \"CCCC\" ;"},
                  2, {37}, {" Cannot write again to this file since is an.", "  an earlier WRITE(ALLSETS) to this file."}},
        WriteCase{"SameHeaderTwice", {"xwrite v to file fout header \"ABCD\" ;", "xwrite w to file fout header \"abcd\" ;"},
                  2, {37, 37},
                  {" A previous WRITE statement writes to the", "  same header \"abcd\" on this file 'fout'.",
                   " Header 'abcd' has already been used on the WRITE file with", "  logical name 'fout'."}},
        WriteCase{"TwoWriteTypes", {"xwrite (set, allsets) com to terminal ;"}, 1, {14},
                  {" WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified."},
                  [](const nbsrwd_results& r) { EXPECT_EQ(r.wrtype, 's'); }},
        WriteCase{"ByElements", {"xwrite (by_elements) m to file fout header \"M1\" ;"}, 1, {}, {},
                  [](const nbsrwd_results& r) { EXPECT_EQ(r.xwrmaptp, 'c'); }},
        WriteCase{"MappingByNumbers", {"xwrite m to file fout header \"M2\" ;"}, 1, {}, {},
                  [](const nbsrwd_results& r) { EXPECT_EQ(r.xwrmaptp, 'i'); }},
        WriteCase{"ByElementsNotAMapping", {"xwrite (by_elements) v to terminal ;"}, 1, {22},
                  {" Only set mappings can be read/written BY_ELEMENTS."}},
        WriteCase{"ByElementsUnknownCodomain", {"xwrite (by_elements) mu to terminal ;"}, 1, {22},
                  {" Elements of codomain set \"UNK\" are not known.", "  Hence cannot read/write values of mapping BY_ELEMENTS."}},
        WriteCase{"Table", {"xwrite (table) w : v to file ftxt ;"}, 1, {}, {},
                  [](const nbsrwd_results& r) {
                    EXPECT_EQ(r.xwrvltp, 'T');
                    // The result holds just the first object of a table. The full list, this one
                    // included, is in cvwritetable.
                    EXPECT_EQ(r.xwrcsn, W);
                    // The type of a table with no layout qualifier; compare 'N' in
                    // TableNoFirstColumn.
                    EXPECT_EQ(t::wrtabletype(1), 'S');
                    EXPECT_EQ(t::numcvwritetable(1), 2);
                    // The running total over the writes equals the count of write 1 here because
                    // there is no other table.
                    EXPECT_EQ(t::totcvwritetable, 2);
                    // Entries keep the order of the statement. The first object's sets must lie
                    // within those of the later ones: SUBCOM lies in COM, so w : v passes, while v
                    // : w is refused in TableArgumentSets.
                    EXPECT_EQ(t::cvwritetable(1), W);
                    EXPECT_EQ(t::cvwritetable(2), V);
                  }},
        WriteCase{"TableWithVariable", {"xwrite (postsim, table) y : v to file ftxt ;"}, 1, {}, {},
                  [](const nbsrwd_results& r) {
                    EXPECT_TRUE(r.xwrvar);
                    EXPECT_EQ(r.xwrcsn, 2);
                    // In this list a variable is negative, so y is -2 and V stays 1, though xwrcsn
                    // above holds a plain 2 with the flag xwrvar.
                    EXPECT_EQ(t::cvwritetable(1), -2);
                    EXPECT_EQ(t::cvwritetable(2), V);
                  }},
        WriteCase{"TableNoFirstColumn", {"xwrite (table, nofirstcol, NoFirstCol) w : v to file ftxt ;"}, 1, {}, {},
                  [](const nbsrwd_results&) { EXPECT_EQ(t::wrtabletype(1), 'N'); }},
        WriteCase{"TableLayouts", {"xwrite (table, shortsetelt, longsetelt) w : v to file ftxt ;"}, 1, {29},
                  {"At most one of \"ShortSetElt\", \"LongSetElt\", \"NoFirstCol\" is allowed ."}},
        WriteCase{"LayoutWithoutTable", {"xwrite (longsetelt) v to terminal ;"}, 1, {35},
                  {"\"ShortSetElt\", \"LongSetElt\" and \"NoFirstCol\" only allowed",
                   "  if qualifier \"TABLE\" also specified."}},
        WriteCase{"TableArgumentCounts", {"xwrite (table) v : m to file ftxt ;"}, 1, {20},
                  {" This Coeff/Var has 1 arguments but the first Coeff/Var",
                   "  in this Write(TABLE) statement has a different number 2.",
                   " These two numbers are meant to be the same."}},
        WriteCase{"TableArgumentSets", {"xwrite (table) v : w to file ftxt ;"}, 1, {20},
                  {" Argument number 1 of the first Coeff/Var \"COM\" is not a",
                   "  subset of the corresponding argument \"SUBCOM\" of this Coeff/Var."}},
        WriteCase{"TableLaterArguments", {"xwrite (table) v : w(c) to file ftxt ;"}, 0, {21, 21},
                  {" Argument are not allowed in WRITE(TABLE) after second or subsequent Coeff/Var names.",
                   " Expecting 'TO'."}},
        WriteCase{"TableWithQuantifier", {"xwrite (all,c,com) (table) v(c) to file ftxt ;"}, 0, {28},
                  {" Quantifiers not allowed in WRITE(TABLE) statement."}},
        WriteCase{"TableToTerminal", {"xwrite (table) v to terminal ;"}, 1, {21}, {" Write(TABLE) to terminal is not allowed."}},
        WriteCase{"TableToRowFile", {"xwrite (table) v to file ftx2 ;"}, 1, {31},
                  {" Write(TABLE) only allowed to a NEW, TEXT file with SPREADSHEET or SSE order."}},
        WriteCase{"GamsWithQuantifier", {"xwrite (all,c,com) v(c,\"agr\") to file fgams ;"}, 1, {45},
                  {" No ALL quantifiers are allowed in WRITEs to a GAMS file."}},
        WriteCase{"RepeatedIndex", {"xwrite (all,c,com) v(c,c) to terminal ;"}, 1, {24, 24},
                  {" Repeated indices not allowed here.", " Expected index \"c\" to range over (a subset of) \"IND\"."}},
        WriteCase{"IndexOffset", {"xwrite (all,c,com) v(c+1,\"agr\") to terminal ;"}, 0, {23},
                  {" Index offsets not allowed in Write statement."}},
        WriteCase{"MappingAsArgument", {"xdisplay (all,c,com) rv(c,m) ;"}, 0, {27},
                  {" Set Mappings not allowed in Display statement."}},
        WriteCase{"VariableAsArgument", {"xdisplay (all,c,com) rv(c,x) ;"}, 1, {27}, {" Variables cannot be part of an argument."}},
        // Without quantifiers a list is the alternative form, of set and element names.
        WriteCase{"AlternativeFormNames", {"xwrite v(c,i) to terminal ;"}, 1, {10, 12},
                  {"Unknown set name.", "Unknown set name."}},
        WriteCase{"InactiveIndex", {"xwrite (all,c,com) v(c,i) to terminal ;"}, 1, {24},
                  {" Index is not active (or unknown set mapping)."}},
        WriteCase{"AlternativeFormTooLong",
                  {"xwrite v(com,com,com,com,com,com,com,com,com,com,com,com,com,com,com,com) to terminal ;"}, 0, {70, 73},
                  {"At most 15 arguments are allowed here.", " Expecting 'TO'."}},
        WriteCase{"ArgumentCount", {"xwrite (all,c,com) v(c) to terminal ;"}, 1, {23},
                  {" Expected 2 argument(s), but found 1."}},
        WriteCase{"UnusedAllIndex", {"xwrite (all,c,com) (all,i,ind) v(c,\"agr\") to terminal ;"}, 1, {41},
                  {" ALL index 'i' expected in one argument."}},
        WriteCase{"ElementNotInTheSet", {"xwrite (all,c,com) v(c,\"fish\") to terminal ;"}, 1, {24},
                  {" Expected an element of the set 'IND'."}},
        WriteCase{"EmptyElement", {"xwrite (all,c,com) v(c,\"\") to terminal ;"}, 1, {24},
                  {" Expected an element name between the quotes \"\"."}},
        WriteCase{"IntertemporalIndex", {"xwrite (all,t,time) v(t,\"agr\") to terminal ;"}, 1, {23, 23},
                  {" Expected index \"t\" to range over non-intertemporal set",
                   "    (either \"COM\" or a subset of \"COM\")", "    but it is ranging over intertemporal set \"TIME\".",
                   " Expected index \"t\" to range over (a subset of) \"COM\"."}},
        WriteCase{"DisplayQualifierNotClosed", {"xdisplay (postsim x ;"}, 0, {19},
                  {" Expecting ')' to end a DISPLAY qualifier."}},
        WriteCase{"DisplayQualifierList", {"xdisplay (postsim, x) y ;"}, 0, {18},
                  {" Expecting ')' to end a DISPLAY qualifier."}},
        WriteCase{"DisplayOtherQualifier", {"xdisplay (table) v ;"}, 0, {11}, {" Expecting the DISPLAY qualifier POSTSIM."}},
        WriteCase{"WriteQualifierUnknown", {"xwrite (bogus) v to terminal ;"}, 0, {9},
                  {" Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM."}},
        WriteCase{"TwoLabels", {"xwrite v to terminal #a# #b# ;"}, 1, {26},
                  {" More than one lot of information given.  All but the first are ignored."}},
        WriteCase{"AfterDestination", {"xwrite v to terminal x ;"}, 0, {22}, {" Expected information, ';' or 'LONGNAME'."}},
        WriteCase{"DisplayEnd", {"xdisplay v x ;"}, 0, {12}, {" Expected information or ';'."}},
        WriteCase{"NoObject", {"xwrite \"v\" to terminal ;"}, 0, {8}, {" Looking for a quantifier or a coefficient name."}},
        WriteCase{"QuantifierError", {"xwrite (all % ;"}, 0, {13},
                  {" Unexpected character '%'.", "   [ICHAR value is 37.]",
                   " Looking for a quantifier or a coefficient name."}}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses no model tables: the kind "rd" is neither "wr" nor "ds" and must stop the run, whatever the
// statement says.
TEST(WriteDisplayStops, UnknownKind) {
  kx_testing::extra_run run;
  ASSERT_TRUE(run.store({"xwrite v to terminal ;"}));
  nbsrwd_results r;
  bool eof = false;
  std::int32_t tbn = 0;
  // The wrapper turns the stop into a value, so the test can go on and look at the output.
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              nbsrwd("rd", eof, r, tbn, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(1),
                     true, run.errmes);
            }),
            rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("Unexpected statement type"));
}

// A coefficient or variable of more than seven arguments cannot be written
// or displayed; the message has two blanks after "Cannot".
struct WideObjects : WriteDisplay {};

// Deriving a fixture lets a plain TEST_F reuse the tables of the parameterised one. There is no
// parameter in this test, so GetParam must not be called in it or in the shared fixture code.
TEST_F(WideObjects, AreRefused) {
  // W and y get eight arguments each, after the argument sets in use.
  const std::int32_t eight[] = {DISPLAY_COM, DISPLAY_IND, DISPLAY_COM, DISPLAY_IND,
                                DISPLAY_COM, DISPLAY_IND, DISPLAY_COM, DISPLAY_IND};
  t::csnind(W) = 8;
  // Places 1 to 12 hold the argument sets of the nine coefficients, so the eight new ones go to 13
  // to 20 and overwrite nothing. This start must move if the fixture's coefficients change.
  t::csstnp(W) = 13;
  for (std::int32_t k = 0; k < 8; ++k) t::csstn(13 + k) = eight[k];
  t::vcnind(2) = 8;
  // x and y fill places 1 to 3, so the eight sets of y go to 4 to 11.
  t::vcstnp(2) = 4;
  for (std::int32_t k = 0; k < 8; ++k) t::vcstn(4 + k) = eight[k];
  const struct {
    std::string statement, line;
  } cases[] = {
      {"xwrite w to terminal ;", " Cannot  write Coefficients with more than 7 arguments."},
      {"xdisplay w ;", " Cannot  display Coefficients with more than 7 arguments."},
      {"xwrite (postsim) y to terminal ;", " Cannot  write Variables with more than 7 arguments."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    // Contains below would otherwise be able to match a line left by the case before.
    run.clear();
    // Each case ends with this flag false, so it must be raised again or the check after the next
    // parse would prove nothing.
    nbpflags::state.semok = true;
    // Each round stores a single statement, which is then parsed as number 1.
    ASSERT_TRUE(run.store({c.statement}));
    nbsrwd_results r;
    bool eof = false;
    // Too many arguments is an error in the statement, not an internal stop: the code is -1 here,
    // where UnknownKind expects kExitInternal.
    EXPECT_EQ(kx_testing::exit_code_of([&] { parse(1, r, eof); }), -1) << run.out();
    EXPECT_FALSE(nbpflags::state.semok);
    // Looks for the one line that matters and allows others around it, unlike the exact comparison
    // in the table of cases.
    EXPECT_THAT(run.inf_lines(), ::testing::Contains(c.line)) << run.out();
  }
}

}  // namespace
