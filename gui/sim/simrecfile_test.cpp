/*
 * Checks the record's text form in both directions: the exact lines written, what comes back from
 * them, and how damaged files are refused. Each test writes the fixture's record, often edits the
 * lines of the result, and reads them into a second, separate record, so that a value can only
 * match if it went through the file. Positions in the file are worked out from the file counts of
 * the fixture's record. The tests therefore fail when a line is added to the format without
 * changing that sum.
 */
#include "gui/sim/simrecfile.h"

#include <filesystem>
#include <functional>
#include <sstream>

#include "gui/main/app_test_support.h"

namespace {

using namespace simdet;

class SimRecFileTest : public app_test::AppTest {
 protected:
  // getline splits at LF and leaves the CR, which is checked and taken off here. The line end that
  // closes the file adds no empty last entry, so back() is the line of flags.
  std::vector<std::string> Lines(const std::string& f) {
    std::vector<std::string> r;
    std::istringstream in(app_test::ReadFile(f));
    std::string l;
    while (std::getline(in, l)) {
      EXPECT_TRUE(!l.empty() && l.back() == '\r') << "line without CR LF: " << l;
      if (!l.empty() && l.back() == '\r') l.pop_back();
      r.push_back(l);
    }
    return r;
  }
  // The lines of the closure and shocks table (after the user files).
  std::size_t TableStart(const std::vector<std::string>&) {
    // Index from 0 of the first table line: 4 head lines, a count, 4 lines a model file, a count,
    // 11 lines a user file. With 14 model files and 11 user files that is 4 + 1 + 56 + 1 + 121 =
    // 183. The counts come from R(), so it must still hold the counts the file was written with.
    return 4 + 1 + 4 * static_cast<std::size_t>(R().NumKESfiles) + 1 + 11 * static_cast<std::size_t>(R().NumUserFiles);
  }
  // A default record apart from R(), but with the same folder, because reading the old form looks
  // there for start files.
  std::unique_ptr<TSimRecord> Fresh() {
    auto t = std::make_unique<TSimRecord>();
    InitialiseSimRec(*t);
    SetSimRecordDefault(*t, R().SimDir, false);
    CalcDataYearForPeriod(*t);
    return t;
  }
  // Shared by the calls of a test; both readers and the writer empty it first, so no text is left
  // over from an earlier call.
  std::string err;
};

// No cell here is longer than 8 characters and the common row is empty, so the real table is
// written in place of the notice lines.
TEST_F(SimRecFileTest, RoundTripWithTheOldReaderTable) {
  R().CMFbits[1][1] = "clos7ch";
  R().PerformSim[2] = true;
  R().UserFileDetails[3].LabellingInfo = "set information";
  const std::string f = path("work/a.ds2");
  ASSERT_TRUE(ReadWriteSimRecordToFile(R(), false, f, false, err)) << err;
  const auto l = Lines(f);
  EXPECT_EQ(l[0], "4 1998");
  EXPECT_EQ(l[1], "BS1");
  EXPECT_EQ(l[4], "14");
  EXPECT_EQ(l[6], "TTF");  // FID: input, updated, not system
  const std::size_t t = TableStart(l);
  // "clos7ch" has 7 characters and gets one blank in front. Only the first row has "!", the next
  // one has "|" throughout.
  EXPECT_EQ(l[t], " clos7ch!   run98!  devmca| mvehtar|");  // "!" at 9 and 18, "|" at 27 and 36
  EXPECT_EQ(l[t + 1], "   run99|   run99|  devmca| mvehtar|");
  EXPECT_EQ(l[t + 4], "#FILES");
  // Only the second flag was set, hence "FTF".
  EXPECT_EQ(l.back(), "FTF");

  auto back = Fresh();
  // Put in so that the check below cannot pass on a value the new record already had.
  back->CMFbits[1][1] = "changed";
  ASSERT_TRUE(ReadWriteSimRecordToFile(*back, true, f, false, err)) << err;
  EXPECT_EQ(back->CMFbits[1][1], "clos7ch");
  // The file holds only the stem "clos7ch"; the suffix is added while reading.
  EXPECT_EQ(back->CMFbitsFileName[1][1], "clos7ch.CLS");
  EXPECT_EQ(back->UserFileDetails[3].LabellingInfo, "set information");
  EXPECT_EQ(back->CMFbits[-1][2], "N/A");
  EXPECT_TRUE(back->PerformSim[2]);
  // Not in the file: it is worked out as the start year 1998 less 1.
  EXPECT_EQ(back->StartDataYear, 1997);
  std::string msg;
  EXPECT_TRUE(ValidateUserFileDetails(*back, msg)) << msg;
}

// Each case breaks one condition of the old table: an entry in the common row, a cell of 9
// characters, or a start file's suffix. The cases with 1 and 2 periods also cover the shorter
// notice texts.
TEST_F(SimRecFileTest, NoticeLinesWhenTheOldTableCannotSayIt) {
  struct Case {
    std::function<void(TSimRecord&)> change;
    std::vector<std::string> notice;
  };
  const std::vector<Case> cases = {
      {[](TSimRecord& r) { r.CMFbits[0][1] = "common"; },
       {"This____!sim_____!requires|newer___|", "version_|of______|this____|software|",
        "Contact_|Kestran_|Contact_|Kestran_|", "Contact_|Kestran_|Contact_|Kestran_|"}},
      {[](TSimRecord& r) { r.CMFbits[2][3] = "ninechars"; }, {}},
      {[](TSimRecord& r) { r.NumYear = 1, r.CMFbits[0][4] = "?x"; }, {"Update__!Software!Contact_|Kestran_|"}},
      {[](TSimRecord& r) { r.NumYear = 2, r.CMFStartSuffixes[4] = ".cmf"; },
       {"This____!Requires!Newer___|Software|", "Contact_|Kestran_|Contact_|Kestran_|"}},
  };
  for (const Case& c : cases) {
    // The changes are made to the shared record, so it is reset for each case; otherwise NumYear =
    // 1 would carry over into the next.
    dravol::ResetState();
    R().SimDir = path("work");
    c.change(R());
    const std::string f = path("work/n.ds2");
    ASSERT_TRUE(ReadWriteSimRecordToFile(R(), false, f, false, err)) << err;
    const auto l = Lines(f);
    const std::size_t t = TableStart(l);
    EXPECT_NE(l[t][8], ' ');
    for (std::size_t i = 0; i < c.notice.size(); ++i) EXPECT_EQ(l[t + i], c.notice[i]);
    // Whatever the notices say, there is one line a period before "#FILES".
    EXPECT_EQ(l[t + static_cast<std::size_t>(R().NumYear)], "#FILES");
    auto back = Fresh();
    ASSERT_TRUE(ReadWriteSimRecordToFile(*back, true, f, false, err)) << err;
    // The cells come back from the "#FILES" section, which has no fixed width, so "ninechars"
    // returns whole although the table could not hold it.
    for (int r = 0; r <= R().NumYear; ++r)
      for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(back->CMFbits[r][col], r == 0 && R().CMFbits[r][col] == "?" ? "" : R().CMFbits[r][col]);
  }
  // 98 periods of 8-character cells still fit the old table; 99 do not.
  dravol::ResetState();
  R().SimDir = path("work");
  // TableStart does not depend on the number of periods, so the same sum serves for 98 and 99.
  R().NumYear = 98;
  for (int r = 1; r <= 98; ++r) R().CMFbits[r][1] = "abcdefgh";
  const std::string f = path("work/t.ds2");
  ASSERT_TRUE(ReadWriteSimRecordToFile(R(), false, f, false, err)) << err;
  EXPECT_EQ(Lines(f)[TableStart(Lines(f))].substr(0, 9), "abcdefgh!");
  R().NumYear = 99;
  ASSERT_TRUE(ReadWriteSimRecordToFile(R(), false, f, false, err)) << err;
  EXPECT_EQ(Lines(f)[TableStart(Lines(f))], "This____!sim_____!requires|newer___|");
}

// A file with the full start-file names of row -1 and a "?" in the common row.
TEST_F(SimRecFileTest, FilesSectionReadsStartFilesAndCommonRow) {
  // 13 characters, split on reading at the stored length 9 into "CMFSTARTP" and ".cmf".
  R().CMFbitsFileName[-1][4] = "CMFSTARTP.cmf";
  // Written to the file as it stands, but the reader puts "N/A" there, as this column has no start
  // file.
  R().CMFbitsFileName[-1][2] = "anything";
  R().CMFbits[0][2] = "?";
  R().CMFbits[3][2] = "?";
  const std::string f = path("work/s.ds2");
  ASSERT_TRUE(ReadWriteSimRecordToFile(R(), false, f, false, err)) << err;
  auto back = Fresh();
  // The fourth argument says that the Base is not rerun, which turns the Rerun's start cell into
  // "N/A" as well.
  ASSERT_TRUE(ReadWriteSimRecordToFile(*back, true, f, true, err)) << err;
  EXPECT_EQ(back->CMFbits[-1][4], "CMFSTARTP");
  EXPECT_EQ(back->CMFStartSuffixes[4], ".cmf");
  EXPECT_EQ(back->CMFbits[-1][2], "N/A");
  EXPECT_EQ(back->CMFbits[-1][3], "N/A");  // no rerun
  EXPECT_EQ(back->CMFbits[0][2], "");
  EXPECT_EQ(back->CMFbits[3][2], "?");
}

// The old form: "|" at 9, 18 and 27, no "#FILES", start files from the working directory.
TEST_F(SimRecFileTest, OldFormAndBooleans) {
  ASSERT_TRUE(ReadWriteSimRecordToFile(R(), false, path("work/o.ds2"), false, err)) << err;
  auto l = Lines(path("work/o.ds2"));
  const std::size_t t = TableStart(l);
  // Drops the table and everything after it, so that the old rows and the flags can take its
  // place.
  l.resize(t);
  // "|" and not "!" at columns 9 and 18 marks the old form. The blanks inside and around the names
  // have to disappear: " run 98 " is expected as "RUN98".
  l.push_back(" run 98 | r98    |  devmca| mveh   |");
  l.push_back("   run99|   run99|  devmca|        |");
  l.push_back("   run00|   run00|  devmca|        |");
  l.push_back("   run01|   run01|  devmca|        |");
  // The third flag is neither "T" nor "F" and is expected to read as false.
  l.push_back("TFx");
  std::string text;
  for (const auto& s : l) text += s + "\r\n";
  app_test::WriteFile(path("work/o.ds2"), text);
  // The Policy has a start file of its own, in lower case, while the Base only has the general
  // "CMFSTART" below; the lookup must find both.
  app_test::WriteFile(path("work/cmfstartp"), "file x = y;\n");
  app_test::WriteFile(path("work/CMFSTART"), "file x = y;\n");
  auto back = Fresh();
  // The old form has no common row, so this entry must be gone after reading.
  back->CMFbits[0][1] = "was";
  ASSERT_TRUE(ReadWriteSimRecordToFile(*back, true, path("work/o.ds2"), false, err)) << err;
  EXPECT_EQ(back->CMFbits[1][1], "RUN98");
  EXPECT_EQ(back->CMFbits[1][4], "MVEH");
  EXPECT_EQ(back->CMFbits[0][1], "");
  EXPECT_EQ(back->CMFbits[-1][1], "CMFSTART");
  EXPECT_EQ(back->CMFbits[-1][4], "CMFSTARTP");
  EXPECT_EQ(back->CMFStartSuffixes[4], "");
  EXPECT_EQ(back->CMFbitsFileName[-1][4], "CMFSTARTP");
  EXPECT_TRUE(back->PerformSim[1]);
  EXPECT_FALSE(back->PerformSim[2]);
  EXPECT_FALSE(back->PerformSim[3]);
}

// Damaged or hostile files are refused and leave the record as it was.
TEST_F(SimRecFileTest, RefusedFilesLeaveTheRecord) {
  const std::string f = path("work/bad.ds2");
  ASSERT_TRUE(ReadWriteSimRecordToFile(R(), false, f, false, err)) << err;
  const auto good = Lines(f);
  struct Case {
    std::function<void(std::vector<std::string>&)> damage;
    std::string message;
    std::size_t line;      // the line at fault, as the message names it
    std::string expected;  // how what belongs there begins
  };
  const std::size_t t = TableStart(good);
  const std::vector<Case> cases = {
      {[](auto& l) { l[1] = "../x"; }, "Sim name \"../x\" may hold only letters, digits and \"_\"", 2,
       "the Base's sim name"},
      {[](auto& l) { l[2] = "B R"; }, "Sim name \"B R\" may hold only letters, digits and \"_\"", 3,
       "the Rerun's sim name"},
      {[](auto& l) { l[0] = "0 1998"; }, "Number of periods 0 is outside 1 to 999", 1, "the number of periods"},
      {[](auto& l) { l[0] = "1000 1998"; }, "Number of periods 1000 is outside 1 to 999", 1, "the number of periods"},
      {[&](auto& l) { l[t - 1 - 11 * 11] = "51"; }, "Number of user files 51 is outside 0 to 50", t - 11 * 11,
       "the number of user files"},
      {[&](auto& l) { l[t] = "garbage"; }, "Unexpected FirstLine: garbage", t + 1,
       "\"#FILES\" or the first of 4 notice lines (one a period), \"This____!sim_____!requires|newer___|\""},
      {[&](auto& l) { l[t] = "x       !y       !z       |w       |", l[t + 4] = "nofiles"; },
       "Unexpected FirstLine for NewNewStyle : nofiles", t + 5, "\"#FILES\" after the 4 notice lines"},
      // One notice line of four: the line "#FILES" is on, not the line the
      // count of notice lines ends on.
      {[&](auto& l) { l.erase(l.begin() + static_cast<std::ptrdiff_t>(t) + 1, l.begin() + static_cast<std::ptrdiff_t>(t) + 4); },
       "Unexpected FirstLine for NewNewStyle : #FILES\r\n\"#FILES\" came after 1 notice line: a record has one a "
       "period (4 here) or none",
       t + 2, "notice line 2 of 4 (one a period)"},
      {[](auto& l) { l[4] = "x"; }, "Invalid numeric input \"x\"", 5,
       "the number of the model's logical files (a whole number)"},
      {[](auto& l) { l.resize(20); }, "Unexpected end of file", 21, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto l = good;
    c.damage(l);
    std::string text;
    for (const auto& s : l) text += s + "\r\n";
    app_test::WriteFile(f, text);
    auto back = Fresh();
    // The good file has another value in this cell. If the reader copied a half-read record back,
    // the check after the failed read would see it.
    back->CMFbits[1][1] = "kept";
    EXPECT_FALSE(ReadWriteSimRecordToFile(*back, true, f, false, err));
    const std::string where = c.message + "\r\nFile " + f + ", line " + std::to_string(c.line) + ": expected " +
                              c.expected;
    // Only the beginning is compared, because the table gives just the first words of what was
    // expected; the full stop checked next shows that the message is complete.
    EXPECT_EQ(err.substr(0, where.size()), where);
    EXPECT_EQ(err.back(), '.') << err;
    EXPECT_EQ(back->CMFbits[1][1], "kept");
    EXPECT_EQ(back->SimName[1], "BS1");
  }
  // Too many model files: the internal-error message and no error text.
  auto l = good;
  // Index 4 is the fifth line, the count of model files, one above the maximum of 50.
  l[4] = "51";
  std::string text;
  for (const auto& s : l) text += s + "\r\n";
  app_test::WriteFile(f, text);
  // The answer is prepared before the call, since the message box comes up while the file is being
  // read.
  seam->Answer(wnd::mrOk);
  auto back = Fresh();
  EXPECT_FALSE(ReadWriteSimRecordToFile(*back, true, f, false, err));
  EXPECT_EQ(err, "");
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_NE(Dialog(0).Text.find("Sorry, there are too many files in this model. This model has 51 files\r\nbut the "
                                "maximum this program can handle is 50."),
            std::string::npos);
}

// A file that is not the plain text the writer makes, or a folder, is
// refused by both readers with a message that names it and says what it is
// (the fixtures); so is a sim name that would climb out of the folder.
TEST_F(SimRecFileTest, FilesOfAnotherKindAreNamedAndDescribed) {
  const std::string dir = KX_TESTDATA_DIR;
  // A folder that bears the name of a record, so that opening it fails for its kind and not
  // because it is missing.
  std::filesystem::create_directories(path("work/folder.ds2"));
  struct Case {
    std::string file, message;
  } cases[] = {
      {dir + "/bom.ds2", "File " + dir + "/bom.ds2 begins with a byte-order mark: a simulation record is plain text "
                                         "without one"},
      {dir + "/utf16.ds2", "File " + dir + "/utf16.ds2 is UTF-16 text: a simulation record is plain text"},
      {dir + "/nul.ds2", "File " + dir + "/nul.ds2 holds a NUL byte in its first line: it is not a simulation record"},
      {path("work/folder.ds2"), "Unable to open file " + path("work/folder.ds2") + ": it is a folder"},
      {dir + "/traversal-name.ds2", "Sim name \"../../outside\" may hold only letters, digits and \"_\"\r\nFile " +
                                          dir + "/traversal-name.ds2, line 2: expected the Base's sim name "
                                                "(letters, digits and \"_\")."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto back = Fresh();
    EXPECT_FALSE(ReadWriteSimRecordToFile(*back, true, c.file, false, err));
    EXPECT_EQ(err, c.message);
    int n = 0, y = 0;
    TRange<std::string, 1, 3> names;
    // Both readers share the opening of the file, the first line and the check of names, so each
    // file must give the same message from either.
    EXPECT_FALSE(ReadYearsAndSimNames(c.file, n, y, names, err));
    EXPECT_EQ(err, c.message);
  }
}

// The short reader needs only the first 4 lines: the periods and start year, then the three names,
// of which "PL1" is the last.
TEST_F(SimRecFileTest, HeadOnlyAndWriteFailures) {
  const std::string f = path("work/h.ds2");
  ASSERT_TRUE(ReadWriteSimRecordToFile(R(), false, f, false, err)) << err;
  int n = 0, s = 0;
  TRange<std::string, 1, 3> names;
  ASSERT_TRUE(ReadYearsAndSimNames(f, n, s, names, err)) << err;
  EXPECT_EQ(n, 4);
  EXPECT_EQ(s, 1998);
  EXPECT_EQ(names[3], "PL1");
  // A missing file must give a message and not just false. Its wording comes from the system, so
  // only its presence is checked.
  EXPECT_FALSE(ReadYearsAndSimNames(path("work/none.ds2"), n, s, names, err));
  EXPECT_FALSE(err.empty());
  // A folder that does not exist: the write fails and says so.
  EXPECT_FALSE(ReadWriteSimRecordToFile(R(), false, path("nofolder/x.ds2"), false, err));
  EXPECT_FALSE(err.empty());
}

}  // namespace
