/*
 * Tests the text file helpers against real files in a temporary folder, together with the
 * description-block reader, which works on the same rtl::TextFile type. Exact codes and messages
 * are compared, because the routine tags and their order are part of what callers see. Copies are
 * checked by reading the written file back as bytes, which also pins down the line ends.
 */
#include "gui/support/txtfile.h"

#include <gtest/gtest.h>

#include "gui/support/descline.h"
#include "gui/support/test_tempdir.h"

namespace txtfile {
namespace {

using TxtFileTest = kxtest::TempDirTest;

TEST_F(TxtFileTest, OpenCreateCloseMessages) {
  rtl::TextFile f;
  TResult<> r = TxtOpen(f, "");
  EXPECT_EQ(r.Code, -1);
  EXPECT_EQ(r.Msg, "Blank File Name[TxtOpen]");
  EXPECT_FALSE(f.Assigned());  // the file variable is not touched
  r = TxtOpen(f, path("missing.txt"));
  // 2 is the system's code for a missing file, and the message repeats it in brackets behind the
  // system's text.
  EXPECT_EQ(r.Code, 2);
  EXPECT_EQ(r.Msg, "Cannot open file " + path("missing.txt") + ": No such file or directory (2)[TxtOpen]");
  EXPECT_TRUE(TxtClose(f).OK);  // never opened
  EXPECT_TRUE(TxtClose(f).OK);
  // The old text must be gone after a success, which the next check confirms.
  std::string msg = "stale";
  ASSERT_TRUE(TxtCreate(f, path("a.txt"), msg));
  EXPECT_EQ(msg, "");
  EXPECT_EQ(f.UserData, kTxtBufSize);
  rtl::WriteLn(f, "x");
  EXPECT_TRUE(TxtClose(f).OK);
  EXPECT_EQ(f.UserData, 0u);
  r = TxtCreate(f, path("no/dir/b.txt"));
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Msg.substr(r.Msg.size() - 11), "[TxtCreate]");
  r = TxtCreateEmpty(path("no/dir/b.txt"));
  EXPECT_EQ(r.Msg.find("Cannot create file "), 0u);
  EXPECT_EQ(r.Msg.find('['), std::string::npos);  // no routine tag
  rtl::TStringList l;
  // nullptr can only select the list form, since the other takes a reference.
  EXPECT_EQ(TxtOpen(nullptr, path("a.txt")).Code, 102);
  EXPECT_TRUE(TxtOpen(&l, path("a.txt")).OK);
  EXPECT_EQ(l.Get(0), "x");
  r = TxtOpen(&l, path("missing.txt"));
  EXPECT_EQ(r.Code, 101);
  // The list form puts no blank after the colon, and the text of the caught exception follows
  // directly.
  EXPECT_EQ(r.Msg.find("Cannot open file " + path("missing.txt") + ":Cannot open file"), 0u);
}

TEST_F(TxtFileTest, AppendCopiesLines) {
  write_all(path("src.txt"), "a\tb\r\nlast");
  rtl::TextFile out;
  ASSERT_TRUE(TxtCreate(out, path("out.txt")).OK);
  EXPECT_TRUE(TxtAppend(out, path("src.txt")).OK);
  EXPECT_TRUE(TxtAppend2(out, path("src.txt"), true).OK);
  TResult<> r = TxtAppend(out, path("none.txt"));
  EXPECT_FALSE(r.OK);
  // The last 20 characters hold both tags, the inner routine first: 9 for "[TxtOpen]" and 11 for
  // "[TxtAppend]".
  EXPECT_EQ(r.Msg.substr(r.Msg.size() - 20), "[TxtOpen][TxtAppend]");
  TxtClose(out);
  // Output lines end in CR LF, and "last", which has no line end in the source, gets one in both
  // copies. Only the second copy turns the tab into a blank.
  EXPECT_EQ(read_all(path("out.txt")), "a\tb\r\nlast\r\na b\r\nlast\r\n");
  EXPECT_TRUE(AppendTextFiles(path("src.txt"), path("src.txt"), path("both.txt")));
  EXPECT_EQ(read_all(path("both.txt")), "a\tb\r\nlast\r\na\tb\r\nlast\r\n");
  EXPECT_FALSE(AppendTextFiles(path("src.txt"), path("none.txt"), path("both2.txt")));
}

TEST_F(TxtFileTest, BadEOFAndHelpers) {
  write_all(path("one.txt"), "x\n");
  rtl::TextFile f;
  ASSERT_TRUE(TxtOpen(f, path("one.txt")).OK);
  EXPECT_FALSE(BadEOF(f).OK);
  std::string s;
  rtl::ReadLn(f, s);
  TResult<> r = BadEOF(f);
  // OK here means that the end was reached, so it is true only after the single line has been
  // read.
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.Code, -1);
  EXPECT_EQ(r.Msg, "Unexpected end of file " + path("one.txt"));
  TxtClose(f);
  EXPECT_TRUE(kxutil::FlexEqualStrings("a b", "AB"));
  EXPECT_FALSE(kxutil::FlexEqualStrings("a-b", "AB"));
  std::string word;
  std::int64_t next;
  kxutil::GetNextWord("  x1\t", 1, word, next);
  EXPECT_EQ(word, "x1");
  EXPECT_EQ(next, 5);
  kxutil::GetNextWord(" \t", 1, word, next);
  EXPECT_EQ(word, "");
  EXPECT_EQ(next, 3);
  kxutil::GetNextWord("ab", 1, word, next);
  EXPECT_EQ(next, 3);
  std::string t = "a \r\n";
  kxutil::TrimTrail(t);
  EXPECT_EQ(t, "a");
  // The two bytes of the accented letter become two blanks.
  EXPECT_EQ(ControlCharsToSpace("a\tb\xC3\xA9"), "a b  ");
  EXPECT_FALSE(kxutil::CreateEmptyFile(path("one.txt")));
  // The refusal must come before the file is opened for writing, or its content would be lost.
  EXPECT_EQ(read_all(path("one.txt")), "x\n");
  EXPECT_TRUE(kxutil::CreateEmptyFile(path("new.txt")));
}

TEST_F(TxtFileTest, CopyAndEditLines) {
  write_all(path("s.txt"), "keep\r\nold line\r\nkeep 2\r\n");
  std::string msg;
  // "OLDLINE" matches "old line" because blanks and case do not count; the whole line is replaced,
  // not just a part of it.
  EXPECT_TRUE(kxutil::TextFileCopyAndEditLines(path("s.txt"), path("t.txt"), "OLDLINE", "new", msg));
  EXPECT_EQ(read_all(path("t.txt")), "keep\r\nnew\r\nkeep 2\r\n");
  EXPECT_FALSE(kxutil::TextFileCopyAndEditLines(path("x.txt"), path("t.txt"), "a", "b", msg));
  EXPECT_NE(msg.find("[TxtOpen]"), std::string::npos);
}

using DescLineTest = kxtest::TempDirTest;

TEST_F(DescLineTest, ReadsBlocks) {
  struct Case {
    const char* text;
    bool ok;
    const char* msg;
    int n;
  };
  // The first line gives the number of lines that follow. When 3 are announced and only two are
  // there, the call fails but NDescLine still holds 3; an unreadable or negative count leaves 0.
  const Case cases[] = {
      {"0\nnext\n", true, "", 0},
      {"x\n", false, "cannot read NDescLine[ReadDescNLinesUnKnown]", 0},
      {"-1\n", false, "NumToRead<0[ReadDescNLinesUnKnown]", 0},
      {"3\na\nb\n", false, "Unexpected end of file[ReadDescNLinesUnKnown]", 3},
      {"2\na\nb\nnext\n", true, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_all(path("d.txt"), c.text);
    rtl::TextFile f;
    rtl::AssignFile(f, path("d.txt"));
    rtl::Reset(f);
    descline::TDesclines d;
    std::string msg;
    EXPECT_EQ(descline::ReadDescNLinesUnKnown(f, d, msg), c.ok);
    // The message is compared for failures only, so the table makes no statement about it after a
    // success.
    if (!c.ok) {
      EXPECT_EQ(msg, c.msg);
    }
    EXPECT_EQ(d.NDescLine, c.n);
    rtl::CloseFile(f);
  }
}

TEST_F(DescLineTest, LinesBeyond500AreConsumed) {
  std::string text = "600\n";
  for (int i = 1; i <= 600; ++i) text += "line " + std::to_string(i) + "\n";
  text += "#NEXT\n";
  write_all(path("d.txt"), text);
  rtl::TextFile f;
  rtl::AssignFile(f, path("d.txt"));
  rtl::Reset(f);
  descline::TDesclines d;
  std::string msg;
  ASSERT_TRUE(descline::ReadDescNLinesUnKnown(f, d, msg));
  EXPECT_EQ(d.NDescLine, 500);
  // The lines are stored from index 1, so index 500 holds the last one kept.
  EXPECT_EQ(d.DescLines[500], "line 500");
  std::string next;
  rtl::ReadLn(f, next);
  EXPECT_EQ(next, "#NEXT");  // the next section is read, not line 501
  rtl::CloseFile(f);
  // Freeing resets the count and empties the stored lines as well.
  descline::FreeDesc(d);
  EXPECT_EQ(d.NDescLine, 0);
  EXPECT_TRUE(d.DescLines[1].empty());
}

}  // namespace
}  // namespace txtfile
