/*
 * Checks the hints from the bottom up: first the composing of one or two lines from given parts,
 * then the two entry points, then the filling and searching of the store and the choice between
 * the built-in and the local list. The fixture works on the one global store, so it is replaced
 * before and after each fixture test, and what a test needs there has to be set after that reset.
 * A stop of the run arrives here as the exception rt::ProcessExit, with the reason left in errmes.
 * Local lists are written straight into the store instead of being read from a file.
 */
#include "solver/manref/kxmanref.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"

namespace {

using kxmanref::state;

// Captures the terminal and resets the store for every test.
class ManrefTest : public ::testing::Test {
 protected:
  // The reset restores the default kxpath, so the folder that does not exist must be set after it.
  void SetUp() override {
    state = kxmanref::State{};
    state.kxpath = "/nonexistent-kx-folder";
  }
  // The reset also drops table functions a test has put into the store; some of them hold
  // references to that test's local variables.
  void TearDown() override { state = kxmanref::State{}; }
  // The lines written, without the blank that starts every terminal line.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (const std::string& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }
  kx_testing::fresh_run run_;
  rt::errmes_t errmes;
};

struct Composed {
  std::string l1, l2;
  std::int32_t len1 = 0, len2 = 0;
  bool two = false;
};

// Section number and title are passed blank-padded to 12 and 70 characters, the widths of the
// store's fields; `maxll` 0 asks for the default of 79. The texts are cut at the reported lengths
// and not trimmed, so a wrong length shows up in the comparison.
Composed compose(std::string_view id, std::string_view secno, std::string_view title, std::int32_t maxll = 0,
                 std::int32_t m1 = 2, std::int32_t m2 = 3) {
  rt::ftext<99> a, b;
  rt::errmes_t errmes;
  Composed c;
  kxmanref::kxfmtmrtts(id, rt::ftext<12>(secno).view(), rt::ftext<70>(title).view(), maxll, m1, a.ref(), c.len1, m2,
                       b.ref(), c.len2, c.two, errmes.ref());
  c.l1 = std::string(a.view().substr(0, c.len1));
  c.l2 = std::string(b.view().substr(0, c.len2));
  return c;
}

// The prefix of line 1 for section 9.7.4 and margin 2 is 45 characters; the
// topic text of kxd9.7.4 is 18.
TEST(ManrefComposeTest, OneLineUpToTheLineLengthThenTopicMovesToLineTwo) {
  Composed a = compose("kxd9.7.4", "9.7.4", "Thirteen char");  // 45 + 13 + 3 + 18 = 79
  EXPECT_FALSE(a.two);
  EXPECT_EQ(a.l1, "  [See Section 9.7.4 of the Kestran Manual, \"Thirteen char\".][TopicID:kxd9.7.4]");
  EXPECT_EQ(a.len1, 79);
  // An unused second line comes back as one blank with length 1, not as an empty text.
  EXPECT_EQ(a.l2, " ");
  EXPECT_EQ(a.len2, 1);

  Composed b = compose("kxd9.7.4", "9.7.4", "Fourteen chars");
  EXPECT_TRUE(b.two);
  EXPECT_EQ(b.l1, "  [See Section 9.7.4 of the Kestran Manual, \"Fourteen chars\".]");
  EXPECT_EQ(b.l2, "  [TopicID:kxd9.7.4]");
}

TEST(ManrefComposeTest, HelpTextFormTopicAloneOnLineTwoIndentedByMarginOne) {
  Composed c = compose("kxd1.5.3", "1.5.3", "Batch runs", 67, 11, 12);
  EXPECT_TRUE(c.two);
  EXPECT_EQ(c.len1, 67);
  EXPECT_EQ(c.l1, "           [See Section 1.5.3 of the Kestran Manual, \"Batch runs\".]");
  EXPECT_EQ(c.l2, "           [TopicID:kxd1.5.3]");
}

TEST(ManrefComposeTest, LongTitleBreaksAtTheLastBlankThatFits) {
  // Room on line 1: 79 - 45 = 34 characters; the last blank within them is at 33.
  Composed c = compose("kxd9.7.4", "9.7.4", "Alpha beta gamma delta epsilon zeta eta theta");
  EXPECT_TRUE(c.two);
  EXPECT_EQ(c.l1, "  [See Section 9.7.4 of the Kestran Manual, \"Alpha beta gamma delta epsilon");
  EXPECT_EQ(c.l2, "   zeta eta theta\".][TopicID:kxd9.7.4]");
}

TEST(ManrefComposeTest, BreaksInsideAWordToKeepTheTopicOnLineTwo) {
  std::string title = "Abcdefghij " + std::string(59, 'x');  // the only blank at 11
  Composed c = compose("kxd9.7.4", "9.7.4", title);
  EXPECT_EQ(c.len1, 79);
  EXPECT_EQ(c.l1, "  [See Section 9.7.4 of the Kestran Manual, \"Abcdefghij " + std::string(23, 'x'));
  EXPECT_EQ(c.l2, "   " + std::string(36, 'x') + "\".][TopicID:kxd9.7.4]");
}

TEST(ManrefComposeTest, TitleWithoutBlankMovesWholeToLineTwo) {
  std::string title(40, 'y');
  Composed g = compose("kxd9.7.4", "9.7.4", title);
  EXPECT_EQ(g.l1, "  [See Section 9.7.4 of the Kestran Manual,");
  EXPECT_EQ(g.l2, "   \"" + title + "\".][TopicID:kxd9.7.4]");

  // Too long even for line 2: the topic goes and line 2 is truncated so that
  // it ends in column maxll - 1.
  std::string longer(70, 'z');
  Composed i = compose("kxd9.7.4", "9.7.4", longer, 67, 11, 12);
  EXPECT_EQ(i.l1, "           [See Section 9.7.4 of the Kestran Manual,");
  EXPECT_EQ(i.len2, 66);
  EXPECT_EQ(i.l2, std::string(12, ' ') + "\"" + std::string(47, 'z') + "...\".]");
}

TEST(ManrefComposeTest, WordIsChapterForABareChapterNumber) {
  // The identifier is the same in both calls: the word depends on whether the section number has a
  // dot.
  EXPECT_EQ(compose("kxd4.6", "4", "Terminal").l1.substr(0, 19), "  [See Chapter 4 of");
  EXPECT_EQ(compose("kxd4.6", "4.6", "Terminal").l1.substr(0, 21), "  [See Section 4.6 of");
}

TEST_F(ManrefTest, LineLengthLimits) {
  // 0 stands for the default; 48 and 79 are the two ends of the accepted range, and 47 and 80
  // below lie just outside it.
  for (int ok : {0, 48, 79}) {
    SCOPED_TRACE(ok);
    EXPECT_NO_THROW(compose("kxd9.7.4", "9.7.4", "Title", ok));
  }
  for (int bad : {47, 80}) {
    SCOPED_TRACE(bad);
    rt::ftext<99> a, b;
    std::int32_t l1 = 0, l2 = 0;
    bool two = false;
    EXPECT_THROW(kxmanref::kxfmtmrtts("kxd9.7.4", "9.7.4", "Title", bad, 2, a.ref(), l1, 3, b.ref(), l2, two,
                                      errmes.ref()),
                 rt::ProcessExit);
    EXPECT_EQ(errmes.trimmed(), "E-ReqMaxLL out of allowed range");
    EXPECT_NE(run_.out().find(" KXFMTMRTTS: ReqMaxLL=" + std::to_string(bad) + "\n"), std::string::npos);
  }
  // A buffer shorter than the requested line length is refused as well, even though this short
  // title would leave most of it unused.
  rt::ftext<70> narrow;
  rt::ftext<99> wide;
  std::int32_t l1 = 0, l2 = 0;
  bool two = false;
  EXPECT_THROW(kxmanref::kxfmtmrtts("kxd9.7.4", "9.7.4", "Title", 79, 2, narrow.ref(), l1, 3, wide.ref(), l2, two,
                                    errmes.ref()),
               rt::ProcessExit);
  EXPECT_EQ(errmes.trimmed(), "E-length of ManRefMess1/2 too small");
}

// A row added to the built-in list is covered here without further work: its hint has to fit two
// lines both at 79 with margins 2 and 3 and at 67 with margins 11 and 12.
TEST_F(ManrefTest, EveryRowOfTheTableComposesWithBothEntryPointsParameters) {
  for (const manref_row& r : kxref1::rows()) {
    SCOPED_TRACE(std::string(r.id));
    Composed a = compose(r.id, r.sectionno, r.title, 79, 2, 3);
    EXPECT_LE(a.len1, 79);
    EXPECT_LE(a.len2, 79);
    Composed b = compose(r.id, r.sectionno, r.title, 67, 11, 12);
    EXPECT_LE(b.len1, 67);
    EXPECT_LE(b.len2, 67);
  }
}

TEST_F(ManrefTest, HintWithoutLocalManualCarriesTheFourNotes) {
  kxmanref::manreftt("kxd9.7.4", "[See section 7.4 of KXD-9 about arithmetic problems.]", errmes.ref());
  std::vector<std::string> expect = {
      "  [See Section 9.7.4 of the Kestran Manual, \"KXD-9 section 7.4: arithmetic",
      "   problems\".][TopicID:kxd9.7.4]",
      "  The reference given above is for the version of KXMANUAL.HTM dated",
      "  16 December 2026. A local copy of KXMANUAL.HTM was not found. Download",
      "  the appropriate version at:",
      "    " + kxmanref::kxmanwebaddress + ".",
  };
  EXPECT_EQ(lines(), expect);
  EXPECT_TRUE(errmes.trimmed().empty());

  rt::ftext<79> m1, m2;
  std::int32_t l1 = 0, l2 = 0;
  // Cleared so that the last check shows that manrefr2l itself writes nothing.
  run_.clear();
  kxmanref::manrefr2l("kxd9.7.4", "[See section 7.4 of KXD-9.]", 79, 2, m1.ref(), l1, 3, m2.ref(), l2, errmes.ref());
  EXPECT_EQ(m1.view().substr(0, l1), expect[0]);
  EXPECT_EQ(m2.view().substr(0, l2), expect[1]);
  EXPECT_TRUE(run_.out().empty());
}

TEST_F(ManrefTest, OldTextWhenManualReferencesAreOff) {
  state.use_kxmanref = false;
  // With references off the old text is written behind a margin of 2 and without its trailing
  // blanks, and the store stays unfilled.
  kxmanref::manreftt("kxd9.7.4", "[See section 7.4 of KXD-9.]   ", errmes.ref());
  EXPECT_EQ(lines(), std::vector<std::string>{"  [See section 7.4 of KXD-9.]"});
  EXPECT_FALSE(state.kxrefinitialised);

  rt::ftext<79> m1, m2;
  // Starting at -1 shows that both lengths are set. The old text has 26 characters, which with the
  // margin of 11 gives 37; the unused second line has length 0 here.
  std::int32_t l1 = -1, l2 = -1;
  kxmanref::manrefr2l("kxd1.5.3", "[See Section 5.3 of KXD-1]", 67, 11, m1.ref(), l1, 12, m2.ref(), l2, errmes.ref());
  EXPECT_EQ(m1.trimmed(), "           [See Section 5.3 of KXD-1]");
  EXPECT_EQ(l1, 37);
  EXPECT_EQ(l2, 0);

  // "x" has no row in the list, but the stop is about the length of the old text: the identifier
  // is not looked up in this mode.
  EXPECT_THROW(kxmanref::manreftt("x", std::string(80, 'o'), errmes.ref()), rt::ProcessExit);
  EXPECT_EQ(errmes.trimmed(), "E-Old manual reference string too long");
}

// --- Store -------------------------------------------------------------------

TEST_F(ManrefTest, DateTexts) {
  // 17 characters are just enough for the longest month name: 2 + 1 + 9 + 1 + 4 for "30 September
  // 2023".
  rt::ftext<17> p;
  std::int32_t len = 0;
  kxmanref::kxmrcdps(20191217, p.ref(), len, errmes.ref());
  EXPECT_EQ(p.trimmed(), "17 December 2019");
  EXPECT_EQ(len, 16);
  kxmanref::kxmrcdps(20230930, p.ref(), len, errmes.ref());
  EXPECT_EQ(p.view(), "30 September 2023");
  EXPECT_EQ(len, 17);
  kxmanref::kxmrcdps(20190901, p.ref(), len, errmes.ref());
  EXPECT_EQ(p.trimmed(), "01 September 2019");

  // Seven digits and zero both fail the digit count, before a month could be picked out.
  for (std::int32_t bad : {2019121, 0}) {
    errmes.blank();
    EXPECT_THROW(kxmanref::kxmrcdps(bad, p.ref(), len, errmes.ref()), rt::ProcessExit);
    EXPECT_EQ(errmes.trimmed(), "E-DateInt must be exactly 8 digits");
  }
  EXPECT_THROW(kxmanref::kxmrcdps(20191317, p.ref(), len, errmes.ref()), rt::ProcessExit);
  EXPECT_EQ(errmes.trimmed(), "E-Month identifier must be one of 01,...,12");
}

// The defaults describe a valid table of one row, so a case has to name just what it breaks.
struct BadTable {
  std::int32_t count = 1;
  std::int32_t date = 20191217;
  int skip_column = 0;  // 1, 2, 3: that fill writes nothing
};

// The functions capture `t` by value because they stay in the store after this call. A skipped
// column keeps the NUL bytes of a fresh State, which is what the check of the last row looks for.
void use_table(const BadTable& t) {
  state.table.count = [t](std::int32_t& n) { n = t.count; };
  state.table.date = [t](std::int32_t& d) { d = t.date; };
  state.table.ids = [t](rt::farray_view<manref_id_field, 1> a, std::int32_t n) {
    if (t.skip_column != 1)
      for (int k = 1; k <= n; ++k) a(k).fill('a');
  };
  state.table.secnos = [t](rt::farray_view<manref_sectionno_field, 1> a, std::int32_t n) {
    if (t.skip_column != 2)
      for (int k = 1; k <= n; ++k) a(k).fill('1');
  };
  state.table.titles = [t](rt::farray_view<manref_text_field, 1> a, std::int32_t n) {
    if (t.skip_column != 3)
      for (int k = 1; k <= n; ++k) a(k).fill('T');
  };
}

TEST_F(ManrefTest, InitialisationChecksTheBuiltInList) {
  struct Case {
    BadTable table;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {{1, 20191217, 0}, nullptr},
      {{2000, 20110101, 0}, nullptr},
      {{1, 21110101, 0}, nullptr},
      {{0, 20191217, 0}, "E-Bad NManRef value: 0"},
      {{2001, 20191217, 0}, "E-Bad NManRef value: 2001"},
      {{5, 20110100, 0}, "E-Bad ManRef_Creation_Date value: 20110100"},
      {{5, 21110102, 0}, "E-Bad ManRef_Creation_Date value: 21110102"},
      {{7, 20191217, 1}, "E-ManRef_ID(7) is NULL"},
      {{7, 20191217, 2}, "E-ManRef_SectionNo(7) is NULL"},
      {{7, 20191217, 3}, "E-ManRef_Text(7) is NULL"},
  };
  // The limits are met from both sides: counts 1 and 2000 pass while 0 and 2001 stop, and dates
  // 20110101 and 21110101 pass while their neighbours outside stop. Contents are not compared, so
  // the 2000 identical rows are accepted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error ? c.error : "accepted");
    // Without the reset, rows filled by the 2000-row case would still be there and hide a skipped
    // column. It also restores the default table, so use_table has to come after it.
    state = kxmanref::State{};
    state.kxpath = "/nonexistent-kx-folder";
    use_table(c.table);
    errmes.blank();
    if (c.error) {
      EXPECT_THROW(kxmanref::kximanrefs(errmes.ref()), rt::ProcessExit);
      EXPECT_EQ(errmes.trimmed(), c.error);
    } else {
      EXPECT_NO_THROW(kxmanref::kximanrefs(errmes.ref()));
      EXPECT_EQ(state.nmanref, c.table.count);
    }
  }
}

TEST_F(ManrefTest, LookUpMatchesWholeIdentifiersIgnoringOnlyTrailingBlanks) {
  kxmanref::kximanrefs(errmes.ref());
  std::int32_t k = 0;
  kxmanref::kxfindmanrefid("kxd3.14   ", k, errmes.ref());
  EXPECT_EQ(std::string_view(state.manref_sectionno(k).data(), 4), "3.14");
  kxmanref::kxfindmanrefid("kxd3.14.4", k, errmes.ref());
  EXPECT_EQ(std::string_view(state.manref_sectionno(k).data(), 6), "3.14.4");

  // Refused in turn: other capitals, a leading blank, a mere prefix of listed identifiers, and
  // further text after blanks.
  for (std::string_view bad : {"KXD3.14", " kxd3.14", "kxd3.1", "kxd3.14  x"}) {
    SCOPED_TRACE(std::string(bad));
    errmes.blank();
    EXPECT_THROW(kxmanref::kxfindmanrefid(bad, k, errmes.ref()), rt::ProcessExit);
    EXPECT_EQ(errmes.trimmed(), "E-ManRef identifier not found:" + std::string(rt::trim(bad)));
  }
}

TEST_F(ManrefTest, SecondCallDoesNotFillTheStoreAgain) {
  int fills = 0;
  // Counts the call and then passes it on, so the store still gets the real number of rows. One
  // fill has to serve both entry points.
  state.table.count = [&fills](std::int32_t& n) {
    ++fills;
    getnhelpid(n);
  };
  kxmanref::manreftt("kxd3.14", "[See chapter 14 of KXD-3]", errmes.ref());
  kxmanref::manreftt("kxd3.14", "[See chapter 14 of KXD-3]", errmes.ref());
  rt::ftext<79> m1, m2;
  std::int32_t l1 = 0, l2 = 0;
  kxmanref::manrefr2l("kxd3.14", "", 67, 11, m1.ref(), l1, 12, m2.ref(), l2, errmes.ref());
  EXPECT_EQ(fills, 1);
}

// A local list set up by hand, as the local manual's reader leaves it.
void local_list(std::int32_t date, std::vector<manref_row> rows) {
  state.htm_manref_creation_date = date;
  state.htm_nmanref = static_cast<std::int32_t>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The field is blanked first because look-ups ignore trailing blanks, not NUL bytes. The copy
    // has no length check: the text must fit the field.
    auto put = [](auto& f, std::string_view t) {
      f.fill(' ');
      std::copy(t.begin(), t.end(), f.begin());
    };
    put(state.htm_manref_id(i + 1), rows[i].id);
    put(state.htm_manref_sectionno(i + 1), rows[i].sectionno);
    put(state.htm_manref_text(i + 1), rows[i].title);
  }
  state.havehtmmanrefs = true;
  rt::errmes_t e;
  kxmanref::kxmrcdps(date, state.htm_mr_cd_pstring.ref(), state.len_htm_mr_cd_pstring, e.ref());
  state.fullnamekxhtmmanfile = "/opt/kx/kxmanual.htm";
  state.lenfullnamekxhtm = 20;
}

struct Choice {
  std::string secno, title;
  std::vector<std::string> notes;
};

// Runs the choice alone, without composing or writing. Blank notes are skipped, the order is kept,
// and `have` must be true exactly when at least one note has text.
Choice which(std::string_view id) {
  rt::ftext<12> secno;
  rt::ftext<70> title;
  bool have = false;
  rt::farray<kxmanref::note_line, 1> notes(10);
  rt::errmes_t e;
  kxmanref::kxwhichmanref(id, secno.ref(), title.ref(), have, 10, notes, e.ref());
  Choice c{std::string(secno.trimmed()), std::string(title.trimmed()), {}};
  for (int k = 1; k <= 10; ++k)
    if (!notes(k).trimmed().empty()) c.notes.emplace_back(notes(k).trimmed());
  EXPECT_EQ(have, !c.notes.empty());
  return c;
}

TEST_F(ManrefTest, ChoiceBetweenBuiltInAndLocalLists) {
  kxmanref::kximanrefs(errmes.ref());
  state.kxrefinitialised = true;
  std::int32_t k = 0;
  kxmanref::kxfindmanrefid("kxd9.7.4", k, errmes.ref());

  // Same date: the local row at the same position, whatever it says.
  std::vector<manref_row> same(static_cast<std::size_t>(k), manref_row{"other", "1.1", "Filler"});
  // The last row stands at position k, where the built-in list has this identifier; the rows
  // before it hold another identifier.
  same.back() = {"kxd9.7.4", "7.7.7", "Local wording"};
  local_list(state.manref_creation_date, same);
  Choice c = which("kxd9.7.4");
  EXPECT_EQ(c.secno, "7.7.7");
  EXPECT_EQ(c.title, "Local wording");
  EXPECT_TRUE(c.notes.empty());

  // Another date, the same title in other capitals: local number, no notes.
  local_list(20200101, {{"kxd9.7.4", "8.2", "kxd-9 SECTION 7.4: Arithmetic Problems"}});
  c = which("kxd9.7.4");
  EXPECT_EQ(c.secno, "8.2");
  // The title comes back in the built-in capitals, although the number is the local one.
  EXPECT_EQ(c.title, "KXD-9 section 7.4: arithmetic problems");
  EXPECT_TRUE(c.notes.empty());

  // Another title: built-in row and the six notes of a changed title.
  local_list(20200101, {{"kxd9.7.4", "8.2", "KXD-9 section 7.4: arithmetic problems again"}});
  c = which("kxd9.7.4");
  EXPECT_EQ(c.secno, "9.7.4");
  std::vector<std::string> changed = {
      "  The reference given above is for the version of KXMANUAL.HTM dated",
      "  16 December 2026. The local file",
      "    /opt/kx/kxmanual.htm",
      "  is dated 01 January 2020 and may be significantly different at the",
      "  given reference. Download the appropriate version at:",
      "    " + kxmanref::kxmanwebaddress + ".",
  };
  EXPECT_EQ(c.notes, changed);

  // Not in the local list (rows after htm_nmanref are never compared).
  local_list(20200101, {{"kxd1.5.3", "8.2", "x"}, {"kxd9.7.4", "8.3", "y"}});
  // Cuts off the second row, the one with the identifier, though its text remains in the store.
  state.htm_nmanref = 1;
  c = which("kxd9.7.4");
  EXPECT_EQ(c.secno, "9.7.4");
  ASSERT_EQ(c.notes.size(), 6u);
  EXPECT_EQ(c.notes[3], "  is dated 01 January 2020 and does not contain the reference given above.");
  EXPECT_EQ(c.notes[4], "  Download the appropriate version at:");
}

TEST_F(ManrefTest, LongLocalFileNameIsCutAtTheNoteWidth) {
  kxmanref::kximanrefs(errmes.ref());
  // The empty local list cannot hold the identifier, so the notes that name the file are produced.
  local_list(20200101, {});
  std::string name = "/" + std::string(90, 'd') + "/kxmanual.htm";
  state.fullnamekxhtmmanfile = name;
  state.lenfullnamekxhtm = static_cast<std::int32_t>(name.size());
  Choice c = which("kxd9.7.4");
  ASSERT_GE(c.notes.size(), 3u);
  // The stored name has 1 + 90 + 13 = 104 characters. A note holds 80, of which the indent takes
  // 4, so 76 are left for the name.
  EXPECT_EQ(c.notes[2], "    " + name.substr(0, 76));
}

}  // namespace
