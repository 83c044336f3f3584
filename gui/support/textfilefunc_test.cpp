/*
 * Checks the typed text reads: lists of targets built with TFput and filled by TFRead or TFReadLn,
 * string reads of a given width, and the parsers that work on one string from a given position.
 * The file tests share a fixture that writes a small file and opens it; they then compare the
 * values, the pending I/O code and the line that IOResultLine gives. Fetching a code or that line
 * uses it up, so the order of the checks matters. run_script turns a sequence of reads into one
 * trace string, which lets longer sequences stand in a table.
 */
#include "gui/support/textfilefunc.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gui/support/test_tempdir.h"

using namespace textfilefunc;

namespace {

class TextFileFuncTest : public kxtest::TempDirTest {
 protected:
  // Leaves f at the start of in.txt with no code pending. A failed ASSERT here returns from this
  // helper only, and the test body goes on. Tests that call it more than once close f in between.
  void open(const std::string& content) {
    write_all(path("in.txt"), content);
    rtl::AssignFile(f, path("in.txt"));
    rtl::Reset(f);
    ASSERT_EQ(rtl::IOResult(), 0);
  }
  // The kept rest of a line is dropped before the close, so that it cannot be offered to a later
  // read. The last IOResult discards a code left by the close, as when the test has already closed
  // f itself.
  void TearDown() override {
    TFForget(f);
    rtl::CloseFile(f);
    rtl::IOResult();
    kxtest::TempDirTest::TearDown();
  }
  rtl::TextFile f;
};

}  // namespace

TEST_F(TextFileFuncTest, NumbersContinueOnNextLinesTextsDoNot) {
  // Counts the solver writes over several lines, then a fixed-width name
  // line and a flag character line.
  open("  3\t4\n\n   5 -6\nVARNAMEXXtail\nY\n");
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  TFileDataTypeArray list;
  // TFput returns the 0-based index of the item it adds, hence 3 for the fourth.
  EXPECT_EQ(TFput(list, &a), 0);
  TFput(list, &b);
  TFput(list, &c);
  EXPECT_EQ(TFput(list, &d), 3);
  // 3 and 4 come from the first line, the empty line is passed over, and 5 and -6 complete the
  // list on the third. The line kept is therefore the third, leading blanks included.
  TFReadLn(f, list);
  EXPECT_EQ(rtl::IOResult(), 0);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({3, 4, 5, -6}));
  EXPECT_EQ(IOResultLine(), "   5 -6");
  EXPECT_EQ(IOResultLine(), "");  // taken

  std::string name, rest;
  char flag = '?';
  TFileDataTypeArray texts;
  // Of the 13 characters, width 7 takes "VARNAME" and width 0 takes the remaining "XXtail", which
  // leaves nothing for the character.
  TFput(texts, &name, 7);
  TFput(texts, &rest, 0);
  TFput(texts, &flag);  // past the end of the line: unchanged, no error
  TFReadLn(f, texts);
  EXPECT_EQ(rtl::IOResult(), 0);
  EXPECT_EQ(name, "VARNAME");
  EXPECT_EQ(rest, "XXtail");
  EXPECT_EQ(flag, '?');

  std::string line;
  // Getting "Y" shows both that TFReadLn finished the name line and that the character read did
  // not reach into this one.
  TFReadStrLn(f, line, 0);
  EXPECT_EQ(line, "Y");
}

// Two integers are wanted from each content. A bad token keeps its whole line for IOResultLine,
// while running out of file gives 100 and an empty line, even when the first integer was read.
TEST_F(TextFileFuncTest, FailuresLeaveTheirCodePending) {
  struct Case {
    const char* content;
    int code;
    const char* line;
  } cases[] = {
      {"1 x2\n", kBadNumberCode, "1 x2"},
      {"1 2,3\n", kBadNumberCode, "1 2,3"},       // commas do not separate
      {"1 99999999999\n", kBadNumberCode, "1 99999999999"},  // beyond 32 bits
      {"1\n", 100, ""},                             // the file ends first
      {"", 100, ""},
  };
  for (const Case& c : cases) {
    open(c.content);
    std::int32_t a = 0, b = 0;
    TFileDataTypeArray list;
    TFput(list, &a);
    TFput(list, &b);
    TFReadLn(f, list);
    // This also clears the code; left pending, it could be taken for a failure of the next open.
    EXPECT_EQ(rtl::IOResult(), c.code) << c.content;
    EXPECT_EQ(IOResultLine(), c.line) << c.content;
    rtl::CloseFile(f);
  }
}

// A width of 3 cuts "ABCDEFG" to "ABC", and the rest is dropped because the read finishes the
// line. Padding fills "AB" up to 4 characters, and -1 sets no limit, as 0 does.
TEST_F(TextFileFuncTest, StringReadsCutAndPadTheLine) {
  open("ABCDEFG\nAB\nlast\n");
  std::string s;
  TFReadStrLn(f, s, 3);
  EXPECT_EQ(s, "ABC");
  TFReadStrLnPad(f, s, 4, '.');
  EXPECT_EQ(s, "AB..");
  TFReadStrLn(f, s, -1);
  EXPECT_EQ(s, "last");
}

// Positions are 1-based, and the returned one is just behind the token. From 1 in "  12 34" the
// blanks at 1 and 2 are skipped, "12" fills 3 and 4, and 5 comes back. Start 0 counts as 1, a
// control character ends a token, and finding no token leaves code 3338.
TEST(TextFileParser, TokensAndPositions) {
  std::string tok;
  struct Case {
    const char* line;
    int pos, max;
    const char* token;
    int next, code;
  } cases[] = {
      {"  12 34", 1, 32, "12", 5, 0},  {"  12 34", 5, 32, "34", 8, 0},
      {"  12 34", 8, 32, "", 8, 3338}, {"12   ", 3, 32, "", 6, 3338},
      {"", 1, 32, "", 1, 3338},        {"123456", 0, 4, "1234", 5, 0},
      {"a\x01z", 1, 32, "a", 2, 0},
  };
  for (const Case& c : cases) {
    int next = ReadNumberStr(c.line, tok, c.pos, c.max);
    EXPECT_EQ(tok, c.token) << c.line << " @" << c.pos;
    EXPECT_EQ(next, c.next) << c.line << " @" << c.pos;
    EXPECT_EQ(rtl::IOResult(), c.code) << c.line << " @" << c.pos;
  }
  std::string s = "x";
  // Position 4 is just past "abc": the old "x" is replaced by an empty string and the position
  // stays.
  EXPECT_EQ(ReadStr("abc", s, 2, 4), 4);
  EXPECT_EQ(s, "");
  char ch = 'q';
  EXPECT_EQ(ReadChar("ab", ch, 2), 3);
  EXPECT_EQ(ch, 'b');
  double d = 0;
  float fl = 0;
  std::uint8_t u8 = 0;
  EXPECT_EQ(Readint(" 2.5e1", tFd, &d, 1), 7);
  EXPECT_EQ(d, 25.0);
  Readint("0.1", tFs, &fl, 1);
  EXPECT_EQ(fl, 0.1f);
  // 256 is one above the 8-bit range and -1 is below it; both are refused rather than wrapped.
  Readint("256", tUI8, &u8, 1);
  EXPECT_EQ(rtl::IOResult(), kBadNumberCode);
  Readint("-1", tUI8, &u8, 1);
  EXPECT_EQ(rtl::IOResult(), kBadNumberCode);
}

// The unsigned 64-bit read takes its whole range and refuses what lies beyond.
TEST(TextFileParser, UnsignedSixtyFourBitRange) {
  struct Case {
    const char* line;
    std::uint64_t value;
    int code;
  } cases[] = {
      {"18446744073709551615", 18446744073709551615ULL, 0},
      {"9223372036854775808", 9223372036854775808ULL, 0},
      {"$FFFFFFFFFFFFFFFF", 18446744073709551615ULL, 0},
      {"0", 0, 0},
      {"18446744073709551616", 7, kBadNumberCode},
      {"-1", 7, kBadNumberCode},
  };
  for (const Case& c : cases) {
    // 7 is a marker: the refused cases expect it back, which shows that a failed read leaves its
    // target alone.
    std::uint64_t v = 7;
    Readint(c.line, tUI64, &v, 1);
    EXPECT_EQ(rtl::IOResult(), c.code) << c.line;
    EXPECT_EQ(v, c.value) << c.line;
  }
}

namespace {

// Runs a script of reads on one file and traces what each gives:
// "read T..." (TFRead), "readln T..." (TFReadLn) with T one of i (32-bit
// integer), d (double), c (character), sN (text of width N); "str N" and
// "strln N" (TFReadStr, TFReadStrLn); "eoln", "eof". A pending code shows as
// "#code" after the values.
std::string run_script(rtl::TextFile& f, const std::vector<std::string>& ops) {
  std::string trace;
  for (const std::string& op : ops) {
    std::istringstream in(op);
    std::string word;
    in >> word;
    std::string out;
    if (word == "read" || word == "readln") {
      // One slot per possible item, indexed by the item's place in the operation, so an operation
      // may name at most 8. The vectors have their full size before addresses are taken, since
      // growing them would leave the list with dangling pointers.
      std::vector<std::int32_t> ints(8, 0);
      std::vector<double> dbls(8, 0);
      std::vector<char> chars(8, '?');
      std::vector<std::string> strs(8);
      TFileDataTypeArray list;
      std::vector<std::string> kinds;
      for (std::string t; in >> t;) {
        std::size_t k = kinds.size();
        kinds.push_back(t);
        if (t == "i") list.push_back({tI32, 0, &ints[k]});
        else if (t == "d") list.push_back({tFd, 0, &dbls[k]});
        else if (t == "c") list.push_back({tC, 0, &chars[k]});
        else list.push_back({tS, static_cast<std::uint8_t>(std::stoi(t.substr(1))), &strs[k]});
      }
      if (word == "read") TFRead(f, list);
      else TFReadLn(f, list);
      for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (k) out += ",";
        const std::string& t = kinds[k];
        if (t == "i") out += std::to_string(ints[k]);
        else if (t == "d") out += (std::ostringstream() << dbls[k]).str();
        else if (t == "c") out += chars[k] == '\n' ? std::string("\\n") : std::string(1, chars[k]);
        else out += "'" + strs[k] + "'";
      }
    } else if (word == "str" || word == "strln") {
      int n = 0;
      in >> n;
      std::string s = "?";
      if (word == "str") TFReadStr(f, s, n);
      else TFReadStrLn(f, s, n);
      out = "'" + s + "'";
    } else if (word == "eoln") {
      out = TFEoln(f) ? "T" : "F";
    } else if (word == "eof") {
      out = TFEof(f) ? "T" : "F";
    }
    // The code is fetched after every operation, so it appears beside the read that caused it and
    // not beside a later one.
    if (int code = rtl::IOResult()) out += "#" + std::to_string(code);
    trace += (trace.empty() ? "" : " | ") + out;
  }
  return trace;
}

}  // namespace

TEST_F(TextFileFuncTest, ReadsLeaveTheRestOfTheLineForTheNextRead) {
  struct Case {
    const char* name;
    const char* content;
    std::vector<std::string> ops;
    const char* want;
  };
  // "str" stops at the line end and stays there, so repeated calls give '' until something else
  // moves on; "strln" moves on. A character read delivers any line end as a single '\n'. In
  // "ab\nc" the last line has no line end, yet one '\n' is still read after "c", although eof
  // already says T; only the read after that gives 100.
  const Case cases[] = {
      {"read then readln on one line", "NAME 1 2\r\n3 4\r\n5\r\n",
       {"read s4", "readln i i", "read i", "readln i", "read i"},
       "'NAME' | 1,2 | 3 | 4 | 5"},
      {"numbers skip blanks and line ends", "  \r\n\r\n 7\t8\r\n", {"read i", "eoln", "read i", "eoln", "eof"},
       "7 | F | 8 | T | T"},
      {"texts stop at the line end", "ABCDEF\r\nGH\r\n",
       {"str 2", "str 2", "read s0", "eoln", "str 3", "eof", "strln 0", "strln 0", "eof"},
       "'AB' | 'CD' | 'EF' | T | '' | F | '' | 'GH' | T"},
      {"characters read the line end", "ab\nc", {"read c c c c", "eof", "read c", "read c"},
       "a,b,\\n,c | T | \\n | ?#100"},
      {"end of file while values are wanted", "5 \r\n\r\n", {"read i i"}, "5,0#100"},
      {"bad number, then the next one", "x 2.5e1\r\n", {"read i", "read d", "eoln"}, "0#106 | 25 | T"},
      {"CR LF, CR and LF line ends", "1\r\n2\r3\nAB\r\nCD", {"read i i i", "str 0", "eoln", "read c", "str 0", "eof"},
       "1,2,3 | '' | T | \\n | 'AB' | F"},
      {"eoln looks ahead without losing the line", "\r\nXY\r\n", {"eoln", "read c", "eoln", "strln 1", "eof"},
       "T | \\n | F | 'X' | T"},
      {"readln continues after a partial line", "1 2\r\n3 4\r\n", {"read i", "readln i i"}, "1 | 2,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // On the first pass f is not open yet, so a code from the close is thrown away. TFForget is
    // needed because each case reopens the same name.
    rtl::CloseFile(f);
    rtl::IOResult();
    TFForget(f);
    open(c.content);
    EXPECT_EQ(run_script(f, c.ops), c.want);
  }
}

TEST_F(TextFileFuncTest, KeptLineRestGoesWithTheFile) {
  write_all(path("other.txt"), "other\r\n");
  open("first line\r\nsecond\r\n");
  std::string s;
  // Takes 5 characters and leaves " line" kept for the next read, which is what the two reopenings
  // below must not see.
  TFReadStr(f, s, 5);
  EXPECT_EQ(s, "first");
  // Reopened under another name: the rest of "first line" is not offered.
  rtl::CloseFile(f);
  rtl::AssignFile(f, path("other.txt"));
  rtl::Reset(f);
  TFReadStrLn(f, s, 0);
  EXPECT_EQ(s, "other");
  // Same name reopened: TFForget drops the rest.
  rtl::CloseFile(f);
  rtl::AssignFile(f, path("in.txt"));
  rtl::Reset(f);
  TFReadStr(f, s, 5);
  TFForget(f);
  rtl::CloseFile(f);
  rtl::Reset(f);
  TFReadStrLn(f, s, 0);
  EXPECT_EQ(s, "first line");
  // Not open for input: the run time's code, as Eof gives it.
  rtl::CloseFile(f);
  EXPECT_TRUE(TFEof(f));
  EXPECT_EQ(rtl::IOResult(), 103);
  // The name is still assigned, so Reset alone opens the file again after the failed test for its
  // end.
  rtl::Reset(f);
  EXPECT_EQ(rtl::IOResult(), 0);
}
