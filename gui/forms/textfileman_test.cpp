#include "gui/forms/textfileman.h"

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

}  // namespace
