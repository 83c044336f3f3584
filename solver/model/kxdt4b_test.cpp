/*
 * Runs kxdt4b on small files and compares the results with bytes or lines worked out by hand. The
 * fixture holds two units: txt, opened as a text, direct-access or unformatted file, and bin,
 * opened as an unformatted file or through opflpn. A test opens the units that an action needs,
 * calls copy, and closes the written one before reading it back. headfd and totlin pass into and
 * out of the call, so they are set again wherever an old value could hide a wrong result.
 */
#include "solver/model/kxdt4b.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "solver/har/classic_reads.h"
#include "solver/har/close_new_files.h"
#include "solver/model/kxcwk.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxopen.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The open helpers use ASSERT_TRUE, which on failure returns from the helper alone; the test body
// then goes on with a unit that is not open.
class TextBlocks : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // Has to stay below errmes: members are initialised in the order of declaration, and this one
  // refers to that buffer.
  rt::text_ref e = errmes.ref();
  std::int32_t txt = kx_testing::file_run::new_unit("TXTUN ");
  std::int32_t bin = kx_testing::file_run::new_unit("BINUN ");
  bool headfd = false;
  // Lines copied. Before a copy from a direct-access file the test sets it to the number of lines
  // to take.
  std::int32_t totlin = 0;

  // What the run printed, shown when a test fails.
  void TearDown() override {
    if (HasFailure()) std::cerr << run.out() << run.err();
  }
  // The kxcwk state lives outside the fixture, so a test must not start with what an earlier one
  // left there.
  void SetUp() override { kxcwk::reset_state(); }

  void open_text(const std::string& name, rt::open_status st) {
    ASSERT_TRUE(rt::open_unit(txt, {.name = name, .status = st}).ok());
  }
  void open_direct(const std::string& name, rt::open_status st, std::int32_t lldaf) {
    ASSERT_TRUE(rt::open_unit(txt, {.name = name, .status = st, .access = rt::access_mode::direct, .recl = lldaf}).ok());
  }
  // Unit 0 stands for bin; the copy between two unformatted files passes txt to open its input
  // there.
  void open_4b(const std::string& name, rt::open_status st, std::int32_t unit = 0) {
    ASSERT_TRUE(rt::open_unit(unit ? unit : bin, {.name = name, .status = st, .form = rt::form_kind::unformatted}).ok());
  }
  void open_har(const std::string& name, const char* status) {
    bool ok = false;
    opflpn(bin, name, status, "header", ok, e);
    ASSERT_TRUE(ok);
  }
  // lldaf is the line length of the direct-access file and stays 0 when neither side is one.
  void copy(std::string_view action, std::int32_t lldaf = 0, std::string_view header = "CMDF") {
    kxdt4b(action, txt, bin, lldaf, header, headfd, totlin, e);
  }
  // A text file of the given lines.
  std::string text_file(const std::vector<std::string>& lines) {
    // Every line gets its newline, so {""} is a file of one empty line and {} a file of no bytes.
    // Each call overwrites in.txt, so the unit reading it must be closed first.
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    kx_testing::file_run::put_file("in.txt", s);
    return "in.txt";
  }
  // A "4b" file holding the block of `lines` under CMDF, after another record.
  void block_4b(const std::vector<std::string>& lines) {
    open_text(text_file(lines), rt::open_status::old);
    open_4b("b.bin", rt::open_status::replace);
    // Puts a record that is not the header in front, so that reading the block back has to search
    // past it.
    ASSERT_TRUE(rt::write_record(bin, rt::as_record_bytes(std::string_view("XXXXYYYY"))).ok());
    copy("tto4b");
    (void)rt::close_unit(txt);
    (void)rt::close_unit(bin);
  }
  void block_ha(const std::vector<std::string>& lines) {
    open_text(text_file(lines), rt::open_status::old);
    open_har("b.har", "new");
    copy("ttoha");
    (void)rt::close_unit(txt);
    // A file opened as "new" through opflpn is finished with clnwhf and "keep", not with a plain
    // close_unit.
    clnwhf(bin, "keep", e);
  }
  std::vector<std::string> direct_lines(const std::string& name, std::int32_t lldaf, std::int32_t n) {
    std::string s = kx_testing::file_run::file_text(name);
    std::vector<std::string> v;
    // Direct-access lines have no separator: line j starts at byte j * lldaf, so with 12 the
    // second line is bytes 12 to 23. A file too short to reach that start makes substr throw.
    for (std::int32_t j = 0; j < n; ++j) v.push_back(s.substr(static_cast<std::size_t>(j * lldaf), static_cast<std::size_t>(lldaf)));
    return v;
  }
};

// One unformatted sequential record as it lies on disk: a 4-byte length, the content, and the same
// length again. rec("CMDF") is 4 + 4 + 4 = 12 bytes.
std::string rec(const std::string& content) {
  std::string s(4, '\0');
  const auto n = static_cast<std::int32_t>(content.size());
  std::memcpy(s.data(), &n, 4);
  return s + content + s;
}
// Two integers in the machine's own byte order, as the record after the header holds them: the
// number of lines, then the length of the longest.
std::string kxdt4b_ints(std::int32_t a, std::int32_t b) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &a, 4);
  std::memcpy(s.data() + 4, &b, 4);
  return s;
}

TEST_F(TextBlocks, CommandFileAsFourByteBlock) {
  const std::string l40 = "solution file = run1;   " + std::string(15, 'x') + "!";
  ASSERT_EQ(l40.size(), 40u);
  // The middle line gets three more blanks, 43 characters in all, yet the expected length is 40:
  // trailing blanks do not count towards the longest line.
  open_text(text_file({"a", l40 + "   ", "b"}), rt::open_status::old);
  open_4b("b.bin", rt::open_status::replace);
  copy("tto4b");
  (void)rt::close_unit(bin);
  EXPECT_EQ(totlin, 3);
  // Each line's record is four blanks and then the text padded to the longest length, here 44
  // characters.
  const auto pad = [](std::string s) { s.resize(40, ' '); return "    " + s; };
  EXPECT_EQ(kx_testing::file_run::file_text("b.bin"),
            rec("CMDF") + rec("    " + kxdt4b_ints(3, 40)) + rec(pad("a")) + rec(pad(l40)) + rec(pad("b")));
}

TEST_F(TextBlocks, CommandFileAsHeader) {
  const std::string l40(40, 'z');
  // The last line is empty and must still be counted, which makes three.
  block_ha({"first", l40, ""});
  EXPECT_EQ(totlin, 3);
  open_har("b.har", "old");
  // Room for five lines, so that n shows how many the file holds and not how many fit.
  rt::farray<rt::ftext<60>, 1> s(5);
  std::int32_t n = 0, chl = 0;
  rt::ftext<70> lname;
  getcvn(bin, "CMDF", s, 5, 1, n, chl, lname.ref(), e);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(chl, 40);
  EXPECT_EQ(lname.trimmed(), "Lines of the Command file");
  EXPECT_EQ(s(1).trimmed(), "first");
}

TEST_F(TextBlocks, LongNamesByHeader) {
  // A header with a long name of its own gets it; ABCD has none and falls back to the general
  // text.
  const std::vector<std::pair<const char*, const char*>> names = {
      {"NBFL", "Lines of the Nimro Input file"},
      {"STFL", "Lines of the STI file used to run Nimro"},
      {"ABCD", "[Written by KXDT4B]"}};
  open_har("b.har", "new");
  for (const auto& [h, ln] : names) {
    // All three blocks go into one b.har, opened once, while in.txt is written and opened afresh
    // for each.
    open_text(text_file({"x"}), rt::open_status::old);
    copy("ttoha", 0, h);
    (void)rt::close_unit(txt);
  }
  clnwhf(bin, "keep", e);
  open_har("b.har", "old");
  for (const auto& [h, ln] : names) {
    rt::farray<rt::ftext<4>, 1> s(2);
    std::int32_t n = 0, chl = 0;
    rt::ftext<70> lname;
    getcvn(bin, h, s, 2, 1, n, chl, lname.ref(), e);
    EXPECT_EQ(lname.trimmed(), ln) << h;
  }
}

TEST_F(TextBlocks, LinesCutAt512) {
  block_ha({std::string(600, 'q')});
  open_har("b.har", "old");
  // Elements of 600 characters could hold the whole line, so the 512 found below comes from the
  // writing side.
  rt::farray<rt::ftext<600>, 1> s(1);
  std::int32_t n = 0, chl = 0;
  rt::ftext<70> lname;
  getcvn(bin, "CMDF", s, 1, 1, n, chl, lname.ref(), e);
  EXPECT_EQ(chl, 512);
}

// Each written form read back onto a text file gives the lines trimmed, a
// blank line as one blank.
TEST_F(TextBlocks, RoundTripsThroughTextFiles) {
  // Covers trailing blanks, which are dropped, an empty line, and leading blanks, which are kept.
  const std::vector<std::string> lines = {"alpha  ", "", "  gamma"};
  for (const char* form : {"4b", "ha"}) {
    if (std::string(form) == "4b") {
      block_4b(lines);
      open_4b("b.bin", rt::open_status::old);
    } else {
      block_ha(lines);
      open_har("b.har", "old");
    }
    open_text("out.txt", rt::open_status::replace);
    headfd = false;
    // The writing copy left 3 here; clearing it makes the 3 expected below come from the reading
    // copy.
    totlin = 0;
    copy(std::string(form) + "tot");
    (void)rt::close_unit(txt);
    (void)rt::close_unit(bin);
    EXPECT_EQ(totlin, 3) << form;
    EXPECT_EQ(kx_testing::file_run::file_text("out.txt"), "alpha\n \n  gamma\n") << form;
  }
}

TEST_F(TextBlocks, RoundTripsThroughDirectAccessFiles) {
  // Two lines of 10 characters each, with no line ends between them.
  kx_testing::file_run::put_file("in.da", "line one  second    ");
  for (const char* form : {"4b", "ha"}) {
    open_direct("in.da", rt::open_status::old, 10);
    if (std::string(form) == "4b") {
      open_4b("b.bin", rt::open_status::replace);
    } else {
      open_har("b.har", "new");
    }
    // Tells the copy to take two lines from in.da.
    totlin = 2;
    copy(std::string("dto") + form, 10);
    (void)rt::close_unit(txt);
    if (std::string(form) == "4b") {
      (void)rt::close_unit(bin);
      open_4b("b.bin", rt::open_status::old);
    } else {
      clnwhf(bin, "keep", e);
      open_har("b.har", "old");
    }
    // The output lines are 12 long against 10 on input, so the copy has to pad each with blanks.
    open_direct("out.da", rt::open_status::replace, 12);
    totlin = 0;
    copy(std::string(form) + "tod", 12);
    (void)rt::close_unit(txt);
    (void)rt::close_unit(bin);
    EXPECT_EQ(totlin, 2) << form;
    EXPECT_THAT(direct_lines("out.da", 12, 2), ElementsAre("line one    ", "second      ")) << form;
  }
}

TEST_F(TextBlocks, CopyBetweenFourByteFiles) {
  block_4b({"one", "two"});
  const std::string before = kx_testing::file_run::file_text("b.bin");
  // Here txt is the unformatted input and bin the output.
  open_4b("b.bin", rt::open_status::old, txt);
  open_4b("c.bin", rt::open_status::replace);
  copy("4bto4b");
  (void)rt::close_unit(txt);
  (void)rt::close_unit(bin);
  EXPECT_TRUE(headfd);
  // The copy is the block without the record before it.
  EXPECT_EQ(kx_testing::file_run::file_text("c.bin"), before.substr(rec("XXXXYYYY").size()));
}

// A block missing from its input is no error: nothing is written.
TEST_F(TextBlocks, MissingBlockWritesNothing) {
  // This b.bin serves both the "4btot" and the "4bto4b" pass; its only block is CMDF, while the
  // copies ask for STFL.
  block_4b({"x"});
  for (const char* action : {"4btot", "hatot", "4bto4b"}) {
    if (std::string(action) == "hatot") {
      block_ha({"x"});
      open_har("b.har", "old");
    } else if (std::string(action) == "4btot") {
      open_4b("b.bin", rt::open_status::old);
    }
    if (std::string(action) == "4bto4b") {
      open_4b("b.bin", rt::open_status::old, txt);
      open_4b("c.bin", rt::open_status::replace);
    } else {
      open_text("out.txt", rt::open_status::replace);
    }
    // Starts as true, so that a false afterwards proves the call itself cleared it.
    headfd = true;
    copy(action, 0, "STFL");
    (void)rt::close_unit(txt);
    (void)rt::close_unit(bin);
    // headfd is checked for unformatted input only; the "hatot" pass looks just at the empty
    // output.
    if (std::string(action) != "hatot") {
      EXPECT_FALSE(headfd) << action;
    }
    EXPECT_EQ(kx_testing::file_run::file_text(std::string(action) == "4bto4b" ? "c.bin" : "out.txt"), "") << action;
  }
}

TEST_F(TextBlocks, Refusals) {
  // One refused call. `call` includes the opening of its files, since it runs as a whole inside
  // exit_code_of; `code` is the expected exit code and `message` the whole trimmed errmes.
  struct refusal {
    const char* name;
    std::function<void()> call;
    std::int32_t code;
    const char* message;
  };
  const std::vector<refusal> cases = {
      {"action", [&] { copy("ttoxx"); }, 4, "E-Unexpected ACTION: ttoxx"},
      {"header name", [&] { copy("ttoha", 0, "ABC"); }, 4, "E-HEADER problem"},
      {"direct lines too long", [&] { copy("dto4b", 513); }, 4, "E-MMLINE is too small"},
      {"4b lines longer than the direct file's",
       [&] {
         // Lines of 30 characters cannot go into direct-access lines of 20. The same sizes are
         // used for the header file below.
         block_4b({std::string(30, 'a')});
         open_4b("b.bin", rt::open_status::old);
         open_direct("out.da", rt::open_status::replace, 20);
         copy("4btod", 20);
       },
       4, "E-LLDAF,MAXL problem"},
      {"header lines longer than the direct file's",
       [&] {
         block_ha({std::string(30, 'a')});
         open_har("b.har", "old");
         open_direct("out.da", rt::open_status::replace, 20);
         copy("hatod", 20);
       },
       4, "E-ChLRead is too large"},
      {"damaged count of lines",
       [&] {
         open_4b("d.bin", rt::open_status::replace);
         ASSERT_TRUE(rt::write_record(bin, rt::as_record_bytes(std::string_view("CMDF"))).ok());
         // A size record of the right layout whose number of lines is -1, so that only the count
         // is damaged.
         const std::string top = "    " + kxdt4b_ints(-1, 5);
         ASSERT_TRUE(rt::write_record(bin, rt::as_record_bytes(std::string_view(top))).ok());
         (void)rt::close_unit(bin);
         open_4b("d.bin", rt::open_status::old);
         open_text("out.txt", rt::open_status::replace);
         copy("4btot");
       },
       1, "E-Damaged text block"},
  };
  for (const auto& c : cases) {
    // Message, output and error flag outlive a stop, so each case clears them before its call.
    errmes = "";
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;
    EXPECT_EQ(exit_code_of(c.call), c.code) << c.name;
    EXPECT_EQ(errmes.trimmed(), c.message) << c.name;
    (void)rt::close_unit(txt);
    (void)rt::close_unit(bin);
    // A stop leaves the copy midway, so the kxcwk state is cleared before the next case.
    kxcwk::reset_state();
  }
}

// An empty text meets the end of the file on the second pass.
TEST_F(TextBlocks, EmptyTextStopsAtItsEnd) {
  for (const char* action : {"tto4b", "ttoha"}) {
    open_text(text_file({}), rt::open_status::old);
    if (std::string(action) == "tto4b") {
      open_4b("b.bin", rt::open_status::replace);
    } else {
      open_har("b.har", "new");
    }
    run.clear();
    // Any code but -1 passes; what matters is that the output names the input file.
    EXPECT_NE(exit_code_of([&] { copy(action); }), -1) << action;
    EXPECT_THAT(run.out() + run.err(), HasSubstr("in.txt")) << action;
    (void)rt::close_unit(txt);
    (void)rt::close_unit(bin, rt::close_status::remove);
    kxcwk::reset_state();
  }
}

}  // namespace
