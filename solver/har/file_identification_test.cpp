/*
 * Exercises the headers that identify a Header Array file: write type, blank count, versions,
 * history and time stamp. One group of tests builds header bytes in memory, puts them in a file
 * and checks what the read calls make of them, including the code and message of a stop. The tests
 * on the `NewFile` fixture go the other way: they write through the classic calls to an indexed
 * stream file, reopen it on the same unit, then compare the raw bytes or read the values back. The
 * byte helpers serve both groups, so one layout is checked in both directions.
 */
#include "solver/har/file_identification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/har_test_units.h"
#include "solver/har/read_header_methods.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"

namespace {

using namespace har_test_bytes;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::Contains;
using testing::HasSubstr;

// A classic "1C" header of one string as the classic writer lays it out.
std::string header_1c(const std::string& name, const std::string& value, std::int32_t len,
                      const std::string& lname = "") {
  // Three parts in file order: the name record padded to four characters, the description with
  // extents {1, len} for one string of `len` characters, and the data block. For "ha" with length
  // 2 the extents are {1, 2}.
  return rec(pad(name, 4)) + description("1C", "FULL", lname, {1, len}) + block_1c({value}, static_cast<std::size_t>(len));
}
// The long name counts too: the round-trip test compares a whole written file with these bytes, so
// a changed word here fails it.
std::string xxwt(const std::string& value) { return header_1c("XXWT", value, 2, "How this file is written - ha or 4b"); }
// `n` headers H1, H2, ... before anything else.
std::string others(int n) {
  // Fills the places ahead of the header under test. others(2) gives H1 and H2, and none of these
  // names can be XXWT.
  std::string s;
  for (int i = 1; i <= n; ++i) s += header_1c("H" + std::to_string(i), "abcd", 4);
  return s;
}

// A failed open is recorded with EXPECT, not ASSERT, because ASSERT returns without a value and
// cannot stand in a function that returns the unit. The test then goes on with the unit number.
std::int32_t file_identification_open_file(const std::string& name, rt::open_status status, rt::access_mode access) {
  std::int32_t un = file_run::new_unit();
  rt::open_spec spec{.name = name, .status = status, .access = access, .form = rt::form_kind::unformatted};
  EXPECT_TRUE(rt::open_unit(un, spec).ok());
  return un;
}

std::string write_type_of(const std::string& bytes, rt::access_mode access) {
  file_run::put_file("wt.bin", bytes);
  std::int32_t un = file_identification_open_file("wt.bin", rt::open_status::old, access);
  // The z filler exposes characters the call leaves untouched: the expected "ha" is followed by
  // six blanks, so the whole variable must be overwritten.
  rt::ftext<8> wt("zzzzzzzz");
  rt::errmes_t errmes;
  kxflwt("rd", un, wt, errmes);
  rt::unit_info info;
  (void)rt::inquire_unit(un, info);
  EXPECT_EQ(info.position, 1);  // rewound
  (void)rt::close_unit(un);
  return wt.str();
}

// Pins the search limit. With others(5) XXWT is the sixth header and is found; with others(6) it
// is the seventh and the answer falls back to "4b", the same as for a file without XXWT or an
// empty one.
TEST(FileIdentification, WriteTypeAmongTheFirstSixHeaders) {
  struct Case { const char* what; std::string bytes; const char* wt; } cases[] = {
      {"sixth header", others(5) + xxwt("ha") + others(2), "ha      "},
      {"seventh header", others(6) + xxwt("ha"), "4b      "},
      {"first header", xxwt("ha"), "ha      "},
      {"no XXWT", others(2), "4b      "},
      {"empty file", "", "4b      "},
      {"written 4b", xxwt("4b"), "4b      "},
  };
  for (const auto& c : cases) {
    for (auto access : {rt::access_mode::stream, rt::access_mode::sequential}) {
      file_run run;
      EXPECT_EQ(write_type_of(c.bytes, access), c.wt) << c.what << (access == rt::access_mode::stream ? " stream" : "");
    }
  }
  // A variable shorter than two characters takes what fits.
  file_run run;
  file_run::put_file("one.bin", xxwt("ha"));
  std::int32_t un = file_identification_open_file("one.bin", rt::open_status::old, rt::access_mode::stream);
  rt::ftext<1> one;
  rt::errmes_t errmes;
  kxflwt("rd", un, one, errmes);
  EXPECT_EQ(one, "h");
}

TEST(FileIdentification, WriteTypeFailures) {
  // Each row breaks one thing. The second has a record that opens with length 4 and closes with 5,
  // the third ends after the description, the fourth declares three characters where two are
  // allowed, and the last pairs a good file with a bad action so that only the action can cause
  // the stop.
  struct Case { const char* what; std::string bytes; const char* action; const char* message; } cases[] = {
      {"unknown write type", xxwt("xy"), "rd", "E-Unexpected WriteType:xy"},
      {"lengths differ", i32(4) + "ABCD" + i32(5), "rd", "Mismatch in records length"},
      {"XXWT cut short", rec("XXWT") + description("1C", "FULL", "", {1, 2}), "rd", "E--END OF FILE DURING READ"},
      {"string longer than two", rec("XXWT") + description("1C", "FULL", "", {1, 3}) + block_1c({"hax"}, 3), "rd",
       "E-ATTEMPT TO READ TOO MANY CHARACTERS"},
      {"unknown action", xxwt("ha"), "xx", "E-Unexpected ACTION:xx"},
  };
  for (const auto& c : cases) {
    file_run run;
    file_run::put_file("bad.bin", c.bytes);
    std::int32_t un = file_identification_open_file("bad.bin", rt::open_status::old, rt::access_mode::stream);
    rt::ftext<2> wt;
    rt::errmes_t errmes;
    // The exact stop code is left open here; the message, looked for in both output streams
    // together, tells the failures apart.
    EXPECT_NE(exit_code_of([&] { kxflwt(c.action, un, wt, errmes); }), -1) << c.what;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message)) << c.what;
  }
}

// The two files differ only in the XXWT header. The verdict is stored per unit by the first pair
// of calls and fetched later by the second pair, so both units are marked before either is asked.
TEST(FileIdentification, RecognisingHeaderArrayFiles) {
  file_run run;
  file_run::put_file("ha.bin", others(1) + xxwt("ha"));
  file_run::put_file("old.bin", others(1));
  std::int32_t ha = file_identification_open_file("ha.bin", rt::open_status::old, rt::access_mode::sequential);
  std::int32_t old = file_identification_open_file("old.bin", rt::open_status::old, rt::access_mode::sequential);
  rt::errmes_t errmes;
  setishaifmaybe(ha, "ha.bin", errmes);
  setishaifmaybe(old, "old.bin", errmes);
  bool is = false;
  kxbas1_procedures::getkxishafile(ha, is, errmes);
  EXPECT_TRUE(is);
  // `is` still holds true from the query before, so this also shows that a negative answer is
  // stored and not just left out.
  kxbas1_procedures::getkxishafile(old, is, errmes);
  EXPECT_FALSE(is);
}

// In a text file a stamp takes two lines, the header name and the 40-character stamp. The long
// name "when" is not written, which is why reading gives "?" for it even though the stamp is
// found.
TEST(FileIdentification, TimeStampsOnTextFiles) {
  file_run run;
  rt::errmes_t errmes;
  const std::string stamp = pad("at 10:11:12 on 17-Dec-2026", 40);
  std::int32_t un = file_run::new_unit();
  ASSERT_TRUE(rt::open_unit(un, {.name = "t.txt", .status = rt::open_status::replace}).ok());
  ASSERT_TRUE(rt::write_line(un, "first line").ok());
  wrtmdt(un, "formatted", stamp, "XXTD", "when", errmes);
  (void)rt::close_unit(un);
  EXPECT_EQ(file_run::file_text("t.txt"), "first line\nXXTD\n" + stamp + "\n");

  ASSERT_TRUE(rt::open_unit(un, {.name = "t.txt", .status = rt::open_status::old}).ok());
  bool found = false;
  rt::ftext<40> tmdate;
  rt::ftext<70> lname;
  // The line "first line" comes before the name, so the reader has to pass over lines that do not
  // match.
  rdtmdt(un, "formatted", "XXTD", found, tmdate, lname, errmes);
  EXPECT_TRUE(found);
  EXPECT_EQ(tmdate, stamp);
  EXPECT_EQ(lname, "?");
  rdtmdt(un, "formatted", "xxtd", found, tmdate, lname, errmes);  // the name is case-sensitive
  EXPECT_FALSE(found);
  // A miss overwrites the stamp of the successful call before it, so a caller cannot mistake an
  // old stamp for a new one.
  EXPECT_EQ(tmdate, "??");

  // The name is there but the stamp line is not. This stops with code 1, while the wrong arguments
  // in the next test stop with code 4.
  file_run::put_file("cut.txt", "XXTD\n");
  std::int32_t cut = file_run::new_unit();
  ASSERT_TRUE(rt::open_unit(cut, {.name = "cut.txt", .status = rt::open_status::old}).ok());
  EXPECT_EQ(exit_code_of([&] { rdtmdt(cut, "formatted", "XXTD", found, tmdate, lname, errmes); }), 1);
}

TEST(FileIdentification, TimeStampArgumentChecks) {
  // Each row spoils one argument: a stamp variable of 5 characters where 40 are needed, a file
  // type that is neither "formatted" nor "unformatted", and a header name of 80 characters.
  struct Case { std::string filtyp, tmdate, header; const char* message; } cases[] = {
      {"formatted", "short", "XXTD", "E-Unexpected TMDATE length"},
      {"binary", std::string(40, ' '), "XXTD", "E-Unexpected FILTYP"},
      {"formatted", std::string(40, ' '), std::string(80, 'A'), "E-TEMPLN too short"},
  };
  for (const auto& c : cases) {
    file_run run;
    // The file is empty, so the stop comes from the arguments and not from anything read.
    file_run::put_file("t.txt", "");
    std::int32_t un = file_run::new_unit();
    ASSERT_TRUE(rt::open_unit(un, {.name = "t.txt", .status = rt::open_status::old}).ok());
    rt::errmes_t errmes;
    bool found = false;
    // A std::string carries its own length, which lets the first row pass a variable of 5
    // characters.
    std::string tm = c.tmdate;
    rt::ftext<70> lname;
    EXPECT_EQ(exit_code_of([&] { rdtmdt(un, c.filtyp, c.header, found, tm, lname, errmes); }), 4) << c.message;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message));
  }
}

// The headers written through the classic calls, on a new indexed file.
struct NewFile : testing::Test {
  // Declared first, so it exists before the constructor body opens the unit and is destroyed after
  // the destructor body has dropped the index.
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = 0;
  NewFile() {
    un = file_identification_open_file("new.har", rt::open_status::replace, rt::access_mode::stream);
    har_files::ensure_har_file_index(un);
  }
  // The index is kept under the unit number, outside this object, so it has to be removed
  // explicitly.
  ~NewFile() override { har_files::remove_har_file_index(un); }
  void reopen() {
    har_test_units::reopen_har(un, "new.har");
  }
};

// The file must hold the XXWT header and nothing else, byte for byte.
TEST_F(NewFile, WriteTypeHeaderBytesAndRoundTrip) {
  rt::ftext<2> wt("ha");
  kxflwt("wr", un, wt, errmes);
  reopen();
  EXPECT_EQ(file_run::file_text("new.har"), xxwt("ha"));
  rt::ftext<8> got;
  kxflwt("rd", un, got, errmes);
  EXPECT_EQ(got, "ha");
  EXPECT_EQ(run.out(), "");  // no echo of identification headers
}

// The order matters: the header reaches the file first and the value is judged afterwards, so the
// file holds "xy" although the run stopped with code 4.
TEST_F(NewFile, UnexpectedWriteTypeIsWrittenThenStops) {
  rt::ftext<2> wt("xy");
  EXPECT_EQ(exit_code_of([&] { kxflwt("wr", un, wt, errmes); }), 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Unexpected WriteType:xy"));
  (void)rt::close_unit(un);
  EXPECT_EQ(file_run::file_text("new.har"), xxwt("xy"));
}

TEST_F(NewFile, FourBlanksVersionsHistoryAndStamp) {
  std::int32_t nb = 4;
  kxflnb("wr", un, nb, errmes);
  kxwpri(un, errmes);
  rt::farray<rt::ftext<60>, 1> hist(3);
  hist(1) = "line one";
  hist(2) = "line two";
  // The array has room for three lines but only two are in use; the expected extents {2, 60}
  // further down confirm that the third is not written.
  wrhist(un, 3, hist, 2, errmes);
  // As a real header the stamp keeps its long name, unlike the text form above.
  wrtmdt(un, "unformatted", pad("at 01:02:03 on 04-Jan-2026", 40), "XXTD", "when SL4 and SLC files created", errmes);
  reopen();
  std::int32_t got = 0;
  kxflnb("rd", un, got, errmes);
  EXPECT_EQ(got, 4);
  bool found = false;
  rt::ftext<40> tmdate;
  rt::ftext<70> lname;
  rdtmdt(un, "unformatted", "XXTD", found, tmdate, lname, errmes);
  EXPECT_TRUE(found);
  EXPECT_EQ(tmdate, "at 01:02:03 on 04-Jan-2026");
  EXPECT_EQ(lname, "when SL4 and SLC files created");
  rdtmdt(un, "unformatted", "XXTT", found, tmdate, lname, errmes);
  EXPECT_FALSE(found);
  EXPECT_EQ(tmdate, "??");
  EXPECT_EQ(lname, "?");
  std::string bytes = file_run::file_text("new.har");
  EXPECT_THAT(bytes, HasSubstr(rec("XXNB") + description("2I", "FULL",
                                                          "How many blanks before each non-header record on this file",
                                                          {1, 1})));
  EXPECT_THAT(bytes, HasSubstr(rec("XXHS") + description("1C", "FULL", "HISTORY OF THIS HEADER ARRAY FILE", {2, 60}) +
                                   block_1c({"line one", "line two"}, 60)));
  // Only the description is compared, not the version numbers, so the test does not depend on
  // their values.
  EXPECT_THAT(bytes, HasSubstr(description("2I", "FULL", "Program and Kestran Release version integers", {2, 1})));
}

TEST_F(NewFile, BlanksDefaultAndOtherValue) {
  std::int32_t got = 0;
  kxflnb("rd", un, got, errmes);
  EXPECT_EQ(got, 4);  // no XXNB
  // The value 4 is also the default, so reading it back cannot show that it came from the file.
  // Reading 8 does.
  std::int32_t eight = 8;
  kxflnb("wr", un, eight, errmes);
  reopen();
  kxflnb("rd", un, got, errmes);
  EXPECT_EQ(got, 8);
}

// History lines must have 60 characters; lines of 40 stop with code 1.
TEST_F(NewFile, HistoryOfOtherLengthIsRefused) {
  rt::farray<rt::ftext<40>, 1> hist(1);
  EXPECT_EQ(exit_code_of([&] { wrhist(un, 1, hist, 1, errmes); }), 1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-UNEXPECTED LENGTH OF HISTORY RECORDS"));
}


// "4b" is recorded by writing nothing: the file stays empty and the reader's default gives the
// same answer back.
TEST_F(NewFile, WriteType4bLeavesTheFileWithoutXxwt) {
  rt::ftext<2> wt("4b");
  kxflwt("wr", un, wt, errmes);
  reopen();
  EXPECT_EQ(file_run::file_text("new.har"), "");
  rt::ftext<2> got;
  kxflwt("rd", un, got, errmes);
  EXPECT_EQ(got, "4b");
}

}  // namespace
