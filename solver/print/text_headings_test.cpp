/*
 * Checks the exact lines, returned values and stops of the heading writers. Output units are
 * attached to string streams, so the text written can be compared line by line, while messages to
 * the terminal are captured separately. The two fixtures keep the arguments that calls change as
 * members, and a helper in each loads the inputs, makes the call and returns the written lines.
 * Most cases are small changes to a default call, and the length limits are tested on both sides.
 * Wrong calls are run through exit_code_of, after which the message or the position code shows
 * which check fired.
 */
#include "solver/print/text_headings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/output/text_test_support.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using Sizes = std::array<std::int32_t, 15>;

// Unlisted sizes become 1, the value that does not count as a dimension, so {3, 4} stands for a
// 3x4 array in all 15 entries. The list must not be longer than 15.
Sizes sizes(std::vector<std::int32_t> first) {
  Sizes a;
  a.fill(1);
  for (std::size_t i = 0; i < first.size(); ++i) a[i] = first[i];
  return a;
}

rt::farray_view<std::int32_t, 1> view(Sizes& a) { return rt::farray_view<std::int32_t, 1>(a.data(), 15); }

class TxphmdTest : public kx_testing::TextFileTest {
 protected:
  static constexpr std::int32_t kOut = 41;
  // The unit holds a pointer to file_. The destructor body detaches it before the members are
  // destroyed, so the unit is never left pointing at a dead stream.
  TxphmdTest() { kx_output::attach_unit(kOut, &file_); }
  ~TxphmdTest() override { kx_output::detach_unit(kOut); }

  // The defaults describe a valid write of reals in row order with known sizes and no header. Each
  // case changes just the fields it is about.
  struct Call {
    const char* acttp = "w";
    std::int32_t actun = kOut;
    const char* rqdtp = "r";
    bool knowsz = true, fixdim = false;
    const char* dftopt = "row";
    const char* datsep = ",";
    bool solnfl = false, wras = false, usesei = false, wrhdln = false;
    std::int32_t lengthstrings = 12;
    const char* wrhead = "ABCD";
    const char* wrlnm = "Exports";
  };

  // Runs the call; the lines written to the output unit come back.
  std::vector<std::string> run(const Call& c, Sizes orsz) {
    // The stream is emptied so that only this call's lines come back. The layout and string length
    // are loaded anew because a read overwrites them; the other results stay in the members for
    // the test to look at.
    file_.str("");
    orsz_ = orsz;
    dftopt_ = c.dftopt;
    lengthstrings_ = c.lengthstrings;
    txphmd2(c.acttp, c.actun, c.rqdtp, c.knowsz, c.fixdim, dftopt_.ref(), c.datsep, c.solnfl, c.wras, view(orsz_),
            isrd_, iswr_, isterm_, view(rqsz_), rqdim_, view(rqmap_), lengthstrings_, c.usesei, perfm_, doneok_,
            c.wrhdln, c.wrhead, c.wrlnm, errmes_.ref());
    return kx_testing::lines_of(file_.str());
  }

  std::ostringstream file_;
  Sizes orsz_{}, rqsz_{}, rqmap_{};
  // No case expects -9, so a first call that failed to set rqdim would be noticed.
  std::int32_t rqdim_ = -9, lengthstrings_ = 0;
  rt::ftext<3> dftopt_;
  bool isrd_ = false, iswr_ = false, isterm_ = false, perfm_ = false, doneok_ = false;
};

TEST_F(TxphmdTest, RequiredSizes) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> orsz;
    bool fixdim;
    std::int32_t rqdim;
    std::vector<std::int32_t> rqsz, rqmap;  // the rest 1 and (packed) 0 or (fixed) its own number
    const char* note;
  };
  const std::vector<Case> cases = {
      {"packed", {5, 1, 3}, false, 2, {5, 3}, {1, 3}, "5x3"},
      {"fixed", {5, 1, 3}, true, 3, {5, 1, 3}, {1, 2, 3}, "5x1x3"},
      {"all 1", {}, false, 1, {}, {}, "1"},
      {"all 1 fixed", {}, true, 1, {}, {1}, "1"},
      {"size 0 counts", {1, 0, 4}, false, 2, {0, 4}, {2, 3}, "0x4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_.clear();
    // A terminal read is the shortest way to the size logic: it fills rqsz, rqdim and rqmap,
    // prints the sizes once and writes nothing to the unit.
    Call call;
    call.acttp = "r";
    call.actun = 0;
    call.fixdim = c.fixdim;
    run(call, sizes(c.orsz));
    EXPECT_TRUE(isrd_ && !iswr_ && isterm_ && doneok_);
    EXPECT_EQ(rqdim_, c.rqdim);
    EXPECT_EQ(rqsz_, sizes(c.rqsz));
    // Starts from the packed rule, where unused entries are 0. With fixed dimensions each entry is
    // first set to its own number, and the listed ones are then laid over it.
    Sizes map{};
    if (c.fixdim)
      for (int i = 0; i < 15; ++i) map[i] = i + 1;
    for (std::size_t i = 0; i < c.rqmap.size(); ++i) map[i] = c.rqmap[i];
    EXPECT_EQ(rqmap_, map);
    EXPECT_THAT(lines(), ElementsAre(" ", std::string("  Expecting input of an array of size ") + c.note));
  }
}

TEST_F(TxphmdTest, WrittenLines) {
  struct Case {
    const char* what;
    Call call;
    std::vector<std::int32_t> orsz;
    std::vector<std::string> lines;
  };
  // Each of these differs from the default in as few fields as its case needs, so a failing case
  // points at one rule.
  Call hd;
  hd.wrhdln = true;
  Call col;
  col.dftopt = "col";
  col.rqdtp = "i";
  col.usesei = true;  // N stays 5 for integers
  // Labels with reals are what turn the 5 in the comment into a 4.
  Call sol;
  sol.solnfl = true;
  sol.usesei = true;
  Call wras;
  wras.wras = true;
  Call sso;
  sso.dftopt = "sso";
  Call ssesei;
  ssesei.dftopt = "sse";
  ssesei.usesei = true;
  Call sse;
  sse.dftopt = "sse";
  Call str;
  str.rqdtp = "c";
  // A copy of the string call, so the two string cases differ only in the header and in the lines
  // it replaces.
  Call strhd = str;
  strhd.wrhdln = true;
  const std::vector<Case> cases = {
      {"3x4 row with header",
       hd,
       {3, 4},
       {"", " ! (Entries are written one \"row\" at a time - maximum of 5 per line.)",
        " 3 4 real row_order  header \"ABCD\" longname", " \"Exports\" ;", " "}},
      {"without header",
       Call{},
       {3, 4},
       {"", " ! (Entries are written one \"row\" at a time - maximum of 5 per line.)", "", " ", " 3 4 real row_order ;",
        " "}},
      {"integer col",
       col,
       {2, 1, 3},
       {"", " ! (Entries are written one \"column\" at a time - maximum of 5 per line.)", "", " ",
        " 2 3 integer col_order ;", " "}},
      {"solutions, labels",
       sol,
       {2, 3},
       {"", " ! Solutions in columns (max of 4/line) - each row is a different component", "", " ",
        " 2 3 real row_order ;", " "}},
      {"one dimension", Call{}, {7}, {"", " ", " 7 real ;", " "}},
      {"size shown", wras, {7, 1}, {"", " ! Showing this as an array of size 7", "", " ", " 7 real ;", " "}},
      {"sso",
       sso,
       {2, 3, 4},
       {"", "! (The next array is shown as 4 matrices - each of size 2x3.)", "", " ", " 2,3,4,real spreadsheet ;",
        " "}},
      {"sse with labels writes nothing", ssesei, {2, 3, 4}, {}},
      {"sse without labels: the note only",
       sse,
       {2, 3, 4},
       {"", "! (The next array is shown as 4 matrices - each of size 2x3.)"}},
      {"strings", str, {5}, {"", " ", " 5 strings length 12 ;"}},
      {"strings with header", strhd, {5}, {" 5 strings length 12  header \"ABCD\" longname", " \"Exports\" ;"}},
  };
  // Whole lists are compared, so an extra empty line or a missing one fails as surely as wrong
  // text. In the expected lists, "" and " " are different lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(run(c.call, sizes(c.orsz)), ElementsAreArray(c.lines));
    EXPECT_TRUE(doneok_ && iswr_ && !isrd_ && !isterm_);
  }
}

TEST_F(TxphmdTest, ReadsTheFileLine) {
  Call call;
  // The comment line in front must be skipped, and the header on the line must not disturb the
  // sizes. The call passes "row" and gets "col" back, which shows that the file's layout wins.
  call.acttp = "r";
  call.actun = open_text("! a comment\n 3 4 real col_order header \"XX\" ;\n1 2 3\n");
  run(call, sizes({3, 4}));
  EXPECT_TRUE(doneok_ && perfm_ && isrd_);
  EXPECT_EQ(rqdim_, 2);
  EXPECT_EQ(rqsz_, sizes({3, 4}));
  EXPECT_EQ(std::string(dftopt_.view()), "col");
  // Agreement is silent; only a mismatch or a missing line is reported.
  EXPECT_THAT(lines(), ElementsAre());

  // A size-1 dimension on the file: agrees, but not perfectly.
  call.actun = open_text(" 3 1 4 real ;\n", 72);
  run(call, sizes({3, 4}));
  EXPECT_TRUE(doneok_);
  EXPECT_FALSE(perfm_);
  // The count is the file's 3, not the 2 that orsz alone would give.
  EXPECT_EQ(rqdim_, 3);

  // Sizes not known: whatever the file says.
  call.knowsz = false;
  call.actun = open_text(" 6 2 real spreadsheet ;\n", 73);
  // The 3x4 passed here would clash with the file's 6x2, but without knowsz it is not compared.
  run(call, sizes({3, 4}));
  EXPECT_TRUE(doneok_);
  EXPECT_EQ(rqsz_, sizes({6, 2}));
  EXPECT_EQ(std::string(dftopt_.view()), "sso");
}

TEST_F(TxphmdTest, ReadFailures) {
  Call call;
  call.acttp = "r";
  // The same 12 values with the sizes swapped must be refused: sizes are compared one by one, not
  // by their product.
  call.actun = open_text(" 4 3 real ;\n");
  run(call, sizes({3, 4}));
  EXPECT_FALSE(doneok_);
  EXPECT_THAT(lines(),
              ElementsAre(" ", "  Expecting data of size 3x4 but found", "      data of size 4x3 on the file."));

  // Drops the mismatch message so that the next check sees only its own lines.
  run_.clear();
  call.actun = open_text("! only comments\n\n   \n", 72);
  run(call, sizes({3, 4}));
  EXPECT_FALSE(doneok_);
  EXPECT_THAT(lines(), ElementsAre(" ", "  There is no \"how much data\" information on the file."));

  // A line in error in recovery mode: the reader reports, doneok false.
  recovery(true);
  call.actun = open_text(" 3 4 reel ;\n", 73);
  run(call, sizes({3, 4}));
  EXPECT_FALSE(doneok_);
}

TEST_F(TxphmdTest, WrongCallsStop) {
  struct Case {
    const char* what;
    Call call;
    const char* message;
  };
  Call acttp;
  acttp.acttp = "x";
  Call rqdtp;
  rqdtp.rqdtp = "d";
  Call knowsz;
  knowsz.knowsz = false;
  // Starts from the call with unknown sizes and turns it into a terminal read, the other action
  // that cannot do without them.
  Call termread = knowsz;
  termread.acttp = "r";
  termread.actun = 0;
  Call dftopt;
  dftopt.dftopt = "abc";
  const std::vector<Case> cases = {
      {"action", acttp, "E-Unexpected ACTTP"},
      {"type", rqdtp, "E-Unexpected RQDTP"},
      {"write, sizes unknown", knowsz, "E-Unexpected KNOWSZ"},
      {"terminal read, sizes unknown", termread, "E-Unexpected KNOWSZ"},
      {"layout", dftopt, "E-Unexpected DFTOPT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The 3x4 sizes are valid, so the changed field alone causes the stop. errmes_ is a member and
    // can still be read afterwards, which shows which check it was.
    EXPECT_EQ(exit_code_of([&] { run(c.call, sizes({3, 4})); }), 4);
    EXPECT_EQ(rt::trim(errmes_.view()), c.message);
  }
}

// Sets 1 REG (R1, R2) and 2 COM (C1, C2, C3) with names; 3 IND without.
class TxsmhdTest : public ::testing::Test {
 protected:
  TxsmhdTest() : stnm_(3), stel_(5) {
    stnm_(1) = "REG";
    stnm_(2) = "COM";
    stnm_(3) = "IND";
    const char* e[] = {"R1", "R2", "C1", "C2", "C3"};
    // The elements of all sets lie one after the other in stel_, and elad_ says where each set
    // begins. Element 2 of COM is thus stel_(4), "C2".
    for (int i = 0; i < 5; ++i) stel_(i + 1) = e[i];
    kx_output::attach_unit(kOut, &file_);
  }
  ~TxsmhdTest() override { kx_output::detach_unit(kOut); }

  std::vector<std::string> heading(bool dowrite, bool usesei, const char* csname, std::int32_t csdim,
                                   std::vector<std::int32_t> stn, std::vector<std::int32_t> meln,
                                   std::vector<std::int32_t> rqmap, std::vector<std::int32_t> rqsz) {
    // stn and meln list dimensions 1 onwards and are stored one slot up. Slot 0 stays 0, for use
    // when an rqmap entry is 0.
    file_.str("");
    stn_.fill(0);
    meln_.fill(0);
    for (std::size_t i = 0; i < stn.size(); ++i) stn_[i + 1] = stn[i];
    for (std::size_t i = 0; i < meln.size(); ++i) meln_[i + 1] = meln[i];
    Sizes map = sizes({}), sz = sizes(rqsz);
    // sizes() fills with 1, but unused map entries have to be 0, as packing leaves them.
    map.fill(0);
    for (std::size_t i = 0; i < rqmap.size(); ++i) map[i] = rqmap[i];
    // The bounds 0 to 15 make slot 0 valid. A view starting at 1 would put every entry one place
    // off.
    txsmhd(dowrite, kOut, csdim, usesei, csname, ",", rt::farray_view<std::int32_t, 1>(stn_.data(), rt::bounds{0, 15}),
           rt::farray_view<std::int32_t, 1>(meln_.data(), rt::bounds{0, 15}), view(map), view(sz), 3,
           rt::farray_view<rt::ftext<12>, 1>(stnm_), rt::farray_view<char, 1>(stelst_, 3),
           rt::farray_view<std::int32_t, 1>(elad_, 3), 5, rt::farray_view<rt::ftext<12>, 1>(stel_), csexp_.ref(),
           lcsexp_, errmes_.ref());
    return kx_testing::lines_of(file_.str());
  }
  // Only the first lcsexp_ characters count; what follows in the 128 is not part of the text.
  std::string csexp() const { return std::string(csexp_.view().substr(0, static_cast<std::size_t>(lcsexp_))); }

  static constexpr std::int32_t kOut = 42;
  kx_testing::fresh_run run_;
  std::ostringstream file_;
  rt::farray<rt::ftext<12>, 1> stnm_, stel_;
  char stelst_[3] = {'k', 'k', ' '};
  // REG begins at 1 and COM at 3; IND has no element names and therefore no start.
  std::int32_t elad_[3] = {1, 3, 0};
  std::array<std::int32_t, 16> stn_{}, meln_{};
  rt::ftext<128> csexp_;
  std::int32_t lcsexp_ = 0;
  rt::errmes_t errmes_;
};

TEST_F(TxsmhdTest, LabelledHeadings) {
  // X(REG, COM, REG) with the third dimension fixed at R2.
  const std::string h = "! The matrix XX(%1,%2,\"R2\")  with %1 in REG and %2 in COM.";
  // h has 58 characters, so one blank and 19 plus signs bring the line to 78. The two blanks
  // before "with" belong to the expected text.
  EXPECT_THAT(heading(true, true, "XX", 3, {1, 2, 1}, {0, 0, 2}, {1, 2}, {2, 3}),
              ElementsAre(h + " " + std::string(78 - h.size() - 1, '+')));
  EXPECT_EQ(csexp(), "XX(REG,COM,\"R2\")");
  // The two running dimensions end at 0 while the fixed third one keeps its element number, so a
  // caller can move it on without restoring it.
  EXPECT_EQ(meln_[1], 0);
  EXPECT_EQ(meln_[2], 0);
  EXPECT_EQ(meln_[3], 2);

  // The boundary of one line: 72 characters stay, 73 split.
  const std::string name72(72 - h.size() + 2, 'N');
  // The name has 16 letters, which makes the heading exactly 72 characters. Five plus signs after
  // the blank then give the 78 checked below.
  auto one = heading(true, true, name72.c_str(), 3, {1, 2, 1}, {0, 0, 2}, {1, 2}, {2, 3});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].substr(0, 73), "! The matrix " + name72 + "(%1,%2,\"R2\")  with %1 in REG and %2 in COM. ");
  EXPECT_EQ(one[0].size(), 78u);
  const std::string name73 = name72 + "N";
  // One more letter forces the split. The first part stays without fill, and the second has 34
  // characters including its blank, followed by 44 plus signs.
  EXPECT_THAT(heading(true, true, name73.c_str(), 3, {1, 2, 1}, {0, 0, 2}, {1, 2}, {2, 3}),
              ElementsAre("! The matrix " + name73 + "(%1,%2,\"R2\")",
                          "!   with %1 in REG and %2 in COM. " + std::string(78 - 34, '+')));

  // Not written: only the text of the matrix comes back.
  EXPECT_THAT(heading(false, true, "XX", 2, {3, 2}, {0, 0}, {1, 2}, {3, 3}), ElementsAre());
  // IND has no element names, yet its own name still appears, as a running dimension needs only
  // the set name.
  EXPECT_EQ(csexp(), "XX(IND,COM)");
}

TEST_F(TxsmhdTest, PositionHeadings) {
  const std::string h = "! The (%1, %2, 4) submatrix with %1=1-2, %2=1-3.";
  // The heading has 48 characters, followed by two blanks and 28 plus signs. The fixed third
  // dimension appears as its number, 4, because no labels are used.
  EXPECT_THAT(heading(true, false, "XX", 3, {}, {0, 0, 4}, {1, 2}, {2, 3}),
              ElementsAre(h + "  " + std::string(78 - h.size() - 2, '+')));
  EXPECT_EQ(meln_[1], -1);

  // 70 characters are written, 71 stop the run.
  std::vector<std::int32_t> melnlong = {0, 0, 123456, 123456, 123456};
  // The three long positions bring the heading to 70 characters with a row size of 12. Changing 12
  // to 123 adds the one character that stops the run.
  EXPECT_EQ(heading(true, false, "XX", 5, {}, melnlong, {1, 2}, {12, 3}).at(0).substr(0, 72),
            "! The (%1, %2, 123456, 123456, 123456) submatrix with %1=1-12, %2=1-3.  ");
  EXPECT_EQ(exit_code_of([&] { heading(true, false, "XX", 5, {}, melnlong, {1, 2}, {123, 3}); }), 4);
  EXPECT_EQ(rt::trim(errmes_.view()), "E-Line too long");
}

TEST(TxtbgfTest, TopLinesAndWrongAction) {
  kx_testing::fresh_run run;
  std::ostringstream file;
  kx_output::attach_unit(43, &file);
  rt::errmes_t errmes;
  txtbgf("top", 43, errmes.ref());
  // The whole stream is compared as one string, so the lines holding a single blank and the final
  // line end are checked too.
  EXPECT_EQ(file.str(),
            "*\n* In what follows, any part of a line beginning with !\n* is treated as a comment.\n"
            "* [This is the Kestran comment style.]\n*\n \n$offeolcom\n$eolcom !\n \n");
  // The action is checked before the first line is written, so a wrong one stops the run even on a
  // unit that works.
  EXPECT_EQ(exit_code_of([&] { txtbgf("bottom", 43, errmes.ref()); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Unexpected ACTION");
  kx_output::detach_unit(43);
  // A unit that cannot be written: the write-error stop.
  EXPECT_EQ(exit_code_of([&] { txtbgf("top", 44, errmes.ref()); }), 4);
}

TEST(TxwcarTest, StringsAsTextData) {
  kx_testing::fresh_run run;
  std::ostringstream file;
  kx_output::attach_unit(43, &file);
  rt::errmes_t errmes;
  rt::farray<rt::ftext<8>, 1> arr(4);
  arr(1) = "skip";
  arr(2) = "alpha";
  arr(3) = " ";
  arr(4) = "abcdefgh";
  // Starting at element 2 must leave out "skip". Cutting to 4 gives "alph" and "abcd", and the
  // blank element still takes up a line of its own.
  txwcar(43, rt::farray_view<rt::ftext<8>, 1>(arr), 4, 2, 3, 4, false, "", "", errmes.ref());
  EXPECT_EQ(kx_testing::lines_of(file.str()), (std::vector<std::string>{" 3 strings length 4 ;", "alph", "", "abcd"}));
  file.str("");
  // With a count of 0 the heading is written and no string follows, so the array's contents do not
  // matter.
  txwcar(43, rt::farray_view<rt::ftext<8>, 1>(arr), 4, 1, 0, 8, true, "SETS", "Set REG", errmes.ref());
  EXPECT_EQ(kx_testing::lines_of(file.str()),
            (std::vector<std::string>{" 0 strings length 8 header \"SETS\"  longname", "  \"Set REG\" ;"}));

  struct Case {
    std::int32_t dimarr, arrst, nput, chl;
    const char* code;
  };
  // Each row breaks one rule and passes the checks before it, so the code printed belongs to that
  // rule. A length of 9, for example, exceeds the 8-character elements but not the 2048 limit.
  for (const Case& c : std::vector<Case>{{4, 1, 1, 0, "110"},
                                         {4, 1, 1, 9, "120"},
                                         {4, 0, 1, 4, "140"},
                                         {4, 1, -1, 4, "150"},
                                         {4, 2, 4, 4, "160"},
                                         {9, 2, 4, 4, "160"}}) {  // declared past the storage
    SCOPED_TRACE(c.code);
    // Clears the captured output; otherwise a code from an earlier row could satisfy the search
    // below.
    run.clear();
    EXPECT_EQ(exit_code_of([&] {
                txwcar(43, rt::farray_view<rt::ftext<8>, 1>(arr), c.dimarr, c.arrst, c.nput, c.chl, false, "", "",
                       errmes.ref());
              }),
              4);
    EXPECT_THAT(run.out(), ::testing::HasSubstr(std::string("POSITION: ") + c.code));
  }
  // Longer than the written strings may be, whatever the array holds.
  rt::farray<rt::ftext<2100>, 1> wide(1);
  // The elements have 2100 characters, so 2049 passes the element-length check and reaches the
  // 2048 limit. The 8-character array above could not get that far.
  EXPECT_EQ(exit_code_of([&] {
              txwcar(43, rt::farray_view<rt::ftext<2100>, 1>(wide), 1, 1, 1, 2049, false, "", "", errmes.ref());
            }),
            4);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("POSITION: 130"));
  kx_output::detach_unit(43);
}

}  // namespace
