// The accuracy summaries kept on the Solution file and copied between files.
#include "solver/output/accuracy_headers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/model/kxaccsum.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/base/run_control.h"

using ::testing::HasSubstr;

namespace {

// The summaries live in module variables that outlast a test, so they are reset both before and
// after each run.
struct summary_run : kx_testing::two_forms_run {
  summary_run() { kxaccsum::reset_state(); }
  ~summary_run() { kxaccsum::reset_state(); }

  // Plays the part of the summary writer for one kind. Two spare lines are allocated beyond the
  // text, so the count in use differs from the array's size and a header written by size would
  // show up as too long.
  static void lines(char kind, char type, const std::vector<std::string>& text) {
    rt::errmes_t e;
    // Must come before the count and kind are set, because ngacsall resets both.
    kxaccsum::ngacsall(kind == 'v' ? "v" : "d", static_cast<std::int32_t>(text.size()) + 2, e);
    auto& arr = kind == 'v' ? kxaccsum::varaccsumstrings : kxaccsum::dataaccsumstrings;
    for (std::size_t i = 0; i < text.size(); ++i) arr(static_cast<std::int32_t>(i + 1)) = text[i];
    (kind == 'v' ? kxaccsum::numvarsumstrings : kxaccsum::numdatasumstrings) = static_cast<std::int32_t>(text.size());
    (kind == 'v' ? kxaccsum::varaccsumtype : kxaccsum::dataaccsumtype) = type;
  }
  // Opens a new file, writes the summaries held in the module and closes it, so that has and read
  // can open it afresh.
  void write(const std::string& leaf = "") {
    open("ha", "new", leaf);
    kxwiacs("w", un, 0, e);
    close();
  }
  bool has(const std::string& leaf, std::string_view header) {
    open("ha", "old", leaf);
    const bool found = har_files::file_has_header(un, header);
    close();
    return found;
  }
  struct Read {
    std::vector<std::string> strings;
    std::int32_t chl = 0;
    std::string lname;
  };
  // Reads one header back, at most 10 strings. Each is cut to the string length found on the file,
  // not trimmed, so the tests can see the padding.
  Read read(const std::string& leaf, std::string_view header) {
    open("ha", "old", leaf);
    rt::farray<rt::ftext<132>, 1> s(10);
    rt::ftext<70> lname;
    Read r;
    std::int32_t n = 0;
    getcvn(un, header, s, 10, 1, n, r.chl, lname.ref(), e);
    close();
    for (std::int32_t i = 1; i <= n; ++i) r.strings.emplace_back(s(i).view().substr(0, static_cast<std::size_t>(r.chl)));
    r.lname = std::string(lname.trimmed());
    return r;
  }
};

TEST(AccuracyHeaders, NothingIsWrittenRightAfterReset) {
  summary_run run;
  // One line is put in first, so that the missing header below is due to the reset and not to an
  // empty module.
  summary_run::lines('v', '1', {"line"});
  kxwiacs("i", 0, 0, run.e);
  EXPECT_EQ(kxaccsum::numvarsumstrings, 0);
  EXPECT_EQ(kxaccsum::varaccsumtype, ' ');
  run.write();
  EXPECT_FALSE(run.has("", "ACSV"));
  EXPECT_FALSE(run.has("", "ACSD"));
}

TEST(AccuracyHeaders, StringsAreAsLongAsTheLongestTrimmedLine) {
  summary_run run;
  const std::string longest = std::string(50, 'a') + " bcdefg";  // 57 characters
  // The second line ends in six more blanks, which must not count: the length is 50 + 7 = 57, not
  // 63.
  summary_run::lines('v', '1', {"Short line", longest + "      ", "   "});
  run.write();
  EXPECT_FALSE(run.has("", "ACSD"));
  auto r = run.read("", "ACSV");
  EXPECT_EQ(r.chl, 57);
  EXPECT_EQ(r.lname, "Variable Accuracy Summary");
  ASSERT_EQ(r.strings.size(), 3u);
  // The 10 characters of the first line are filled up with 47 blanks to the common length of 57.
  EXPECT_EQ(r.strings[0], "Short line" + std::string(47, ' '));
  EXPECT_EQ(r.strings[1], longest);
  EXPECT_EQ(r.strings[2], std::string(57, ' '));
}

TEST(AccuracyHeaders, LongNamesFollowTheKindOfSummary) {
  struct Case {
    char vtype, dtype;
    const char* vname;
    const char* dname;
  };
  for (const Case& c : {Case{'1', '1', "Variable Accuracy Summary", "Updated Data Accuracy Summary"},
                        Case{'o', 'o', "Overall Variable Accuracy Summary", "Overall Updated Data Accuracy Summary"}}) {
    // A new run for each case, so the lines and kinds of the first do not carry over to the
    // second.
    summary_run run;
    summary_run::lines('v', c.vtype, {"v1"});
    // Blank lines still count as lines: two are written, though trimming leaves nothing of either.
    summary_run::lines('d', c.dtype, {"   ", "  "});
    run.write();
    EXPECT_EQ(run.read("", "ACSV").lname, c.vname);
    auto d = run.read("", "ACSD");
    EXPECT_EQ(d.lname, c.dname);
    EXPECT_EQ(d.chl, 1);  // all lines blank: strings of one character
    EXPECT_EQ(d.strings.size(), 2u);
  }
}

TEST(AccuracyHeaders, CopyTakesOnlyTheHeadersTheSourceHas) {
  summary_run run;
  // Just the data summary is filled, so the source file has "ACSD" but no "ACSV". The lines have
  // 11 and 12 characters, which explains the blank after the first one when it is read back.
  summary_run::lines('d', 'o', {"data line 1", "data line 22"});
  run.write("src.har");
  run.open("ha", "new", "dst.har");
  // Source and target are open at the same time, so the source needs a unit of its own. It is
  // closed separately below, while run.close() deals with the target.
  const std::int32_t dst = run.un;
  const std::int32_t src = kx_testing::file_run::new_unit("SRCUN ");
  bool ok = false;
  opflpn(src, run.path("src.har"), "old", "header", ok, run.e);
  ASSERT_TRUE(ok);
  // The module still holds the data lines here, but "rw" does not use them; what arrives comes
  // from the source file.
  kxwiacs("rw", dst, src, run.e);
  clseq(src, "keep", run.e);
  run.close();
  EXPECT_FALSE(run.has("dst.har", "ACSV"));
  auto r = run.read("dst.har", "ACSD");
  EXPECT_EQ(r.lname, "Overall Updated Data Accuracy Summary");
  EXPECT_EQ(r.strings, (std::vector<std::string>{"data line 1 ", "data line 22"}));
}

// kxwiacs turns the echo off while it works, so each of the three settings is made beforehand and
// must be found again after the write. A version that simply switched the echo back on would fail
// for "off" and "local".
TEST(AccuracyHeaders, EchoSettingIsKeptWhateverItWas) {
  for (const char* echo : {"on", "off", "local"}) {
    summary_run run;
    kxseha(echo, run.e);
    summary_run::lines('v', '1', {"x"});
    run.write();
    rt::ftext<5> now;
    kxeha(now.ref(), run.e);
    EXPECT_EQ(now, echo);
  }
}

TEST(AccuracyHeaders, UnexpectedKindsAndActionsAreInternalErrors) {
  struct Case {
    char kind, type;
    const char* action;
    const char* message;
  };
  // In the second case the kind is a blank, which does not appear in the printed message: the
  // closing parenthesis follows the colon directly. The third case has a valid summary, so its
  // stop comes from the action alone.
  for (const Case& c : {Case{'v', 'x', "w", "E-Unexpected VarAccSumType:x"},
                        Case{'d', ' ', "w", "E-Unexpected DataAccSumType:)"},
                        Case{'v', '1', "q", "E-Unexpected ACTION:q"}}) {
    summary_run run;
    summary_run::lines(c.kind, c.type, {"a line"});
    run.open("ha", "new");
    // The stop surfaces as an exit code that the test can catch, and the message is then looked
    // for in the run's output together with the routine name.
    const int code = kx_testing::exit_code_of([&] { kxwiacs(c.action, run.un, 0, run.e); });
    EXPECT_EQ(code, 4) << c.message;
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    EXPECT_THAT(run.out(), HasSubstr("KXWIACS"));
  }
}

}  // namespace
