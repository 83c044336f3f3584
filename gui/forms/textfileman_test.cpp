#include "gui/forms/textfileman.h"

#include <fstream>

#include "gui/forms/kit_test_support.h"
#include "gui/support/kxsysutils_callbacks.h"

using namespace textfilefunc;

namespace {

TEST(TextFileManager, WritesReadsAndReportsThroughResults) {
  kit_test::TempDir t;
  std::vector<std::string> shown;
  kxsysutils::SetKXShowMsgProc([&](const std::string& m, int, bool, int) { shown.push_back(m); });
  {
    ITextFilePtr f = GetNewTextFile(t.str("a.txt"), tmWrite, true);
    ASSERT_TRUE(f->TF().LastResult.OK);
    EXPECT_EQ(f->TF().OpenMode(), tmWrite);
    EXPECT_TRUE(f->TF().WriteLnPad("ab", 4, '*').OK);
    EXPECT_TRUE(f->TF().WriteLnPad("ab", 1, '*').OK);
    EXPECT_TRUE(f->TF().WriteLn("1 2", -1).OK);
    EXPECT_TRUE(f->TF().WriteLn("3 extra", 1).OK);
    CloseFile(f);
    EXPECT_FALSE(f);
  }
  EXPECT_EQ(kit_test::ReadFile(t.str("a.txt")), "ab**\r\na\r\n1 2\r\n3\r\n");
  ITextFilePtr r = GetNewTextFile(t.str("a.txt"), tmRead, true);
  std::string s;
  EXPECT_TRUE(r->TF().ReadLnPad(s, 6, '-').OK);
  EXPECT_EQ(s, "ab**--");
  EXPECT_TRUE(r->TF().ReadLn(s, 0).OK);
  EXPECT_EQ(s, "a");
  std::int32_t a = 0, b = 0, c = 0;
  TFileDataTypeArray list;
  TFput(list, &a);
  TFput(list, &b);
  TFput(list, &c);
  EXPECT_TRUE(r->TF().ReadLn(list).OK);
  EXPECT_EQ(a + b * 10 + c * 100, 321);
  EXPECT_EQ(IOResultLine(), "3");
  EXPECT_FALSE(r->TF().ReadLn(list).OK);  // end of file while values are wanted
  EXPECT_EQ(r->TF().LastResult.Code, 100);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Error while reading file " + t.str("a.txt") + ": Disk read error (100)");
  TTextFileMan m;
  kxgenfunc::TResult<> o = m.OpenFile(t.str("a.txt"), tmNone, false);
  EXPECT_FALSE(o.OK);
  EXPECT_EQ(o.Code, -1);
  EXPECT_EQ(o.Msg, "Unknown file open mode specified");
  EXPECT_TRUE(m.CheckIOCode(0, "x").OK);
  EXPECT_FALSE(m.OpenFile(t.str("no/such.txt"), tmRead, true).OK);
  EXPECT_EQ(shown.back().rfind("Error while opening file " + t.str("no/such.txt") + " for reading: ", 0), 0u);
  EXPECT_FALSE(m.IsOpen());
  kxsysutils::SetKXShowMsgProc(nullptr);
}

TEST(TextFileManager, ReadLeavesTheRestOfTheLine) {
  kit_test::TempDir t;
  {
    std::ofstream(t.str("b.txt"), std::ios::binary) << "ID 12 3.5 tail\r\nnext\r\n";
  }
  ITextFilePtr r = GetNewTextFile(t.str("b.txt"), tmRead, false);
  TTextFileMan& m = r->TF();
  std::string s;
  EXPECT_TRUE(m.Read(s, 2).OK);
  EXPECT_EQ(s, "ID");
  std::int32_t n = 0;
  double d = 0;
  TFileDataTypeArray list{{tI32, 0, &n}, {tFd, 0, &d}};
  EXPECT_TRUE(m.Read(list).OK);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(d, 3.5);
  EXPECT_FALSE(m.Eoln());
  EXPECT_TRUE(m.ReadLn(s, 0).OK);  // the rest of the first line
  EXPECT_EQ(s, " tail");
  EXPECT_TRUE(m.Read(s, 0).OK);
  EXPECT_EQ(s, "next");
  EXPECT_TRUE(m.Eoln());
  EXPECT_TRUE(m.Eof());
  kxgenfunc::TResult<> e = m.Read(list);
  EXPECT_FALSE(e.OK);
  EXPECT_EQ(e.Code, 100);
  // Reopening starts afresh, with nothing kept of an unfinished line.
  EXPECT_TRUE(m.OpenFile(t.str("b.txt"), tmRead, false).OK);
  EXPECT_TRUE(m.Read(s, 3).OK);
  EXPECT_TRUE(m.OpenFile(t.str("b.txt"), tmRead, false).OK);
  EXPECT_TRUE(m.ReadLn(s, 0).OK);
  EXPECT_EQ(s, "ID 12 3.5 tail");
}

}  // namespace
