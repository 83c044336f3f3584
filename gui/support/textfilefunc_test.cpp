#include "gui/support/textfilefunc.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/support/test_tempdir.h"

using namespace textfilefunc;

namespace {

class TextFileFuncTest : public kxtest::TempDirTest {
 protected:
  void open(const std::string& content) {
    write_all(path("in.txt"), content);
    rtl::AssignFile(f, path("in.txt"));
    rtl::Reset(f);
    ASSERT_EQ(rtl::IOResult(), 0);
  }
  void TearDown() override {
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
  EXPECT_EQ(TFput(list, &a), 0);
  TFput(list, &b);
  TFput(list, &c);
  EXPECT_EQ(TFput(list, &d), 3);
  TFReadLn(f, list);
  EXPECT_EQ(rtl::IOResult(), 0);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({3, 4, 5, -6}));
  EXPECT_EQ(IOResultLine(), "   5 -6");
  EXPECT_EQ(IOResultLine(), "");  // taken

  std::string name, rest;
  char flag = '?';
  TFileDataTypeArray texts;
  TFput(texts, &name, 7);
  TFput(texts, &rest, 0);
  TFput(texts, &flag);  // past the end of the line: unchanged, no error
  TFReadLn(f, texts);
  EXPECT_EQ(rtl::IOResult(), 0);
  EXPECT_EQ(name, "VARNAME");
  EXPECT_EQ(rest, "XXtail");
  EXPECT_EQ(flag, '?');

  std::string line;
  TFReadStrLn(f, line, 0);
  EXPECT_EQ(line, "Y");
}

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
    EXPECT_EQ(rtl::IOResult(), c.code) << c.content;
    EXPECT_EQ(IOResultLine(), c.line) << c.content;
    rtl::CloseFile(f);
  }
}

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
  Readint("256", tUI8, &u8, 1);
  EXPECT_EQ(rtl::IOResult(), kBadNumberCode);
  Readint("-1", tUI8, &u8, 1);
  EXPECT_EQ(rtl::IOResult(), kBadNumberCode);
}
