/*
 * Checks how files are opened, decoded, written and closed, and which codes and messages a failure
 * leaves behind. The tests write exact bytes under a name from path(), run the call and compare
 * bytes, codes or decoded text. Failures are seen by two routes, the value the call returns and
 * the pending code that rtl::IOResult hands out. Reading that pending code takes it away, so the
 * order of the checks within a test matters.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "gui/support/kxsysutils_encoding.h"
#include "gui/support/kxsysutils_fileio.h"
#include "gui/support/test_tempdir.h"

namespace kxsysutils {
namespace {

using EncodingDetectionTest = kxtest::TempDirTest;

TEST_F(EncodingDetectionTest, CodePagesOfFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    int cp;
    int mark;
  };
  // A row given as a bare literal ends at its first zero byte, so a row that must carry zeros
  // passes its length to std::string. Zeros at odd offsets mean 1200 and at even offsets 1201, but
  // a single zero among eight bytes is not enough for either. In the latin1 row, E9 followed by a
  // blank is no valid UTF-8 sequence, hence the system code page.
  const Case cases[] = {
      {"bom8", "\xEF\xBB\xBFx", 65001, 3},
      {"bom16le", "\xFF\xFEx\0", 1200, 2},
      {"bom16be", "\xFE\xFF\0x", 1201, 2},
      {"bom16le4", std::string("\xFF\xFE\0\0", 4), 1200, 2},
      {"ascii", "plain text\r\n", 65001, 0},
      {"le", std::string("A\0B\0", 4), 1200, 0},
      {"be", std::string("\0A\0B", 4), 1201, 0},
      {"one zero, even", std::string("AB\0DEFGH", 8), 65001, 0},
      {"one zero, odd", std::string("A\0CDEFGH", 8), 65001, 0},
      {"latin1", "caf\xE9 noir", rtl::DefaultSystemCodePage, 0},
      {"empty", "", 65001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_all(path(c.name), c.bytes);
    // Starts at a value no row expects, so a mark of 0 passes only if the call really stores it.
    std::uint16_t mark = 99;
    EXPECT_EQ(FindFileCodePage(path(c.name), mark), c.cp);
    EXPECT_EQ(mark, c.mark);
  }
  std::uint16_t mark = 9;
  EXPECT_EQ(FindFileCodePage(path("missing"), mark), rtl::DefaultSystemCodePage);
  EXPECT_EQ(mark, 0);
}

// The bytes are "ab" and a two-byte UTF-8 character, with no mark in front, so both detections
// return 0. An encoding passed in is kept; a null one is replaced by the detected encoding, not by
// the default in the third argument. The position moves from 3 back to 0.
TEST_F(EncodingDetectionTest, StreamDetectionKeepsGivenEncodingAndPosition) {
  rtl::TBytesStream s(rtl::TBytes{'a', 'b', 0xC3, 0xA9});
  s.SetPosition(3);
  rtl::TEncoding* e = rtl::TEncoding::UTF8();
  EXPECT_EQ(FindStreamEncoding(&s, e, nullptr), 0);
  EXPECT_EQ(e, rtl::TEncoding::UTF8());
  EXPECT_EQ(s.Position(), 0);
  e = nullptr;
  EXPECT_EQ(FindStreamEncoding(&s, e, UTF8NEEncoding()), 0);
  EXPECT_EQ(e, UTF8ANSIEncoding());
  // Five bytes are asked for and the stream holds four: a preamble longer than the stream is
  // simply no match.
  EXPECT_EQ(CheckStreamPreamble(&s, {'a', 'b', 'c', 'd', 'e'}), 0);
}

// The only byte above 127 stands at offset 70000, and the answer is still 65001, so the result
// does not prove the whole file to be UTF-8. The decoder has to cope: UTF8ANSIEncoding turns a
// stray E9 into the character E9 (C3 A9 in UTF-8), while UTF8NEEncoding puts the replacement
// character EF BF BD there.
TEST_F(EncodingDetectionTest, LargeFileLatin1AfterAsciiSampleStillReads) {
  std::string text(70000, 'a');
  text += "\xE9\r\n";
  write_all(path("big"), text);
  EXPECT_EQ(FindFileCodePage(path("big")), 65001);
  EXPECT_EQ(UTF8ANSIEncoding()->GetString(rtl::TBytes{'x', 0xE9}), "x\xC3\xA9");
  EXPECT_EQ(UTF8NEEncoding()->GetString(rtl::TBytes{'x', 0xE9}), "x\xEF\xBF\xBD");
  EXPECT_EQ(UTF8ANSIEncoding()->GetPreamble(), (rtl::TBytes{0xEF, 0xBB, 0xBF}));
}

using FileIOTest = kxtest::TempDirTest;

TEST_F(FileIOTest, ResetTextSkipsByteOrderMarks) {
  write_all(path("u8"), "\xEF\xBB\xBFhello\r\n");
  write_all(path("u16"), std::string("\xFF\xFEh\0i\0\r\0\n\0", 10));
  for (const char* n : {"u8", "u16"}) {
    rtl::TextFile f;
    rtl::AssignFile(f, path(n));
    EXPECT_EQ(ResetText(f, false), 0);
    std::string line;
    rtl::ReadLn(f, line);
    EXPECT_EQ(line, std::string(n) == "u8" ? "hello" : "hi");
    CloseFile(f, true);
  }
}

TEST_F(FileIOTest, PendingCodesAndMessages) {
  rtl::TextFile f;
  rtl::AssignFile(f, path("missing"));
  // With false the code 2 is returned and also stays pending for IOResult; with true it is
  // returned and nothing stays pending.
  EXPECT_EQ(ResetText(f, false), 2);
  EXPECT_EQ(rtl::IOResult(), 2);
  EXPECT_EQ(ResetText(f, true), 2);
  EXPECT_EQ(rtl::IOResult(), 0);
  EXPECT_EQ(IOErrorMsg(103, true), "File not open (103)");
  EXPECT_EQ(IOErrorMsg(0, true), "");
  EXPECT_EQ(IOErrorMsg(2, false), "No such file or directory");
  EXPECT_EQ(GetSystemErrorMessage(0), "errorcode=0");
  rtl::AssignFile(f, path("append.txt"));
  EXPECT_EQ(RewriteText(f, false), 0);
  rtl::WriteLn(f, "one");
  EXPECT_EQ(CloseFile(f, false), 0);
  EXPECT_EQ(AppendText(f, false), 0);
  rtl::WriteLn(f, "two");
  EXPECT_EQ(CloseFile(f, false), 0);
  EXPECT_EQ(read_all(path("append.txt")), "one\r\ntwo\r\n");
  // Appending keeps the file's own encoding.
  write_all(path("u16.txt"), std::string("\xFF\xFE" "a\0\r\0\n\0", 8));
  rtl::AssignFile(f, path("u16.txt"));
  EXPECT_EQ(AppendText(f, true), 0);
  rtl::WriteLn(f, "b");
  CloseFile(f, true);
  // The 8 bytes already there plus "b", CR and LF at two bytes each make 14, with no second mark
  // in the middle.
  EXPECT_EQ(read_all(path("u16.txt")), std::string("\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0", 14));
}

// A write that fits the buffer fails only when the buffer goes out: the
// close reports it (101), for binary and text files alike.
TEST_F(FileIOTest, FailedLastWriteIsReportedByTheClose) {
  std::unique_ptr<rtl::TFileStream> s;
  ASSERT_TRUE(ResetFile(s, "/dev/full", rtl::fmOpenWrite, -1).OK);
  std::int64_t done = -1;
  // Three bytes stay in the buffer, so the write succeeds although the device /dev/full refuses
  // all data.
  EXPECT_TRUE(BlockWrite(*s, "abc", 3, done).OK);
  EXPECT_EQ(CloseFile(s), 101);
  EXPECT_EQ(rtl::IOResult(), 101);
  EXPECT_EQ(s, nullptr);

  rtl::TextFile f;
  rtl::AssignFile(f, "/dev/full");
  ASSERT_EQ(RewriteText(f, true), 0);
  rtl::WriteLn(f, "lost");
  EXPECT_EQ(rtl::IOResult(), 0);
  EXPECT_EQ(CloseFile(f, true), 101);

  // A stream freed without a close hands its failure on rather than dropping it.
  std::vector<std::string> told;
  rtl::UnreportedStreamError = [&](const std::string& m) { told.push_back(m); };
  {
    rtl::TBufferedFileStream b("/dev/full", rtl::fmOpenWrite, 64);
    b.WriteBuffer("x", 1);
  }
  // The hook is global and its lambda refers to the local vector told, so it must be gone before
  // this test returns.
  rtl::UnreportedStreamError = nullptr;
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Cannot write file \"/dev/full\". " + rtl::SysErrorMessage(ENOSPC));
}

TEST_F(FileIOTest, BinaryFilesReportThroughSysResult) {
  std::unique_ptr<rtl::TFileStream> s;
  general::TSysResult r = ResetFile(s, path("missing"), 0x20);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, 102);
  EXPECT_NE(r.Msg.find(path("missing")), std::string::npos);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(rtl::IOResult(), 102);
  r = RewriteFile(s, path("b.bin"), 0x20, 0);
  ASSERT_TRUE(r.OK);
  // Buffer size 0 gives a plain file stream; leaving the argument out, as in the ResetFile below,
  // gives the buffered class.
  EXPECT_EQ(dynamic_cast<rtl::TBufferedFileStream*>(s.get()), nullptr);  // unbuffered
  std::int64_t done = -1;
  EXPECT_TRUE(BlockWrite(*s, "abc", 3, done).OK);
  EXPECT_EQ(done, 3);
  CloseFile(s);
  EXPECT_EQ(s, nullptr);
  r = ResetFile(s, path("b.bin"), 0x20 | 1);
  ASSERT_TRUE(r.OK);
  EXPECT_NE(dynamic_cast<rtl::TBufferedFileStream*>(s.get()), nullptr);  // default 2 MiB buffer
  char buf[8];
  // A short read is no error: 8 bytes are asked for, done says 3, and at the end of the file the
  // call is still OK with done 0.
  EXPECT_TRUE(BlockRead(*s, buf, 8, done).OK);
  EXPECT_EQ(done, 3);
  EXPECT_TRUE(BlockRead(*s, buf, 8, done).OK);
  EXPECT_EQ(done, 0);
  CloseFile(s);
  ASSERT_TRUE(ResetFile(s, path("b.bin"), 0x20, 0).OK);
  r = BlockWrite(*s, "x", 1, done);  // opened read-only
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, 101);
}

}  // namespace
}  // namespace kxsysutils
