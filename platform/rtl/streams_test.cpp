/*
 * Checks streams, text readers and writers, string lists and Pascal-style text files by writing
 * real files and comparing the exact bytes or lines that come back. Most tests run in a scratch
 * folder of their own; the disk-full test uses a device file instead. Inner blocks matter: a
 * writer or buffered stream is destroyed at the closing brace, and just then are its bytes checked
 * from outside. The text-file tests also follow the pending error code, which stays set until
 * something fetches it.
 */
#include "platform/rtl/streams.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>

#include "platform/rtl/textfile.h"
#include "cmake/test_scratch_folder.h"

namespace rtl {
namespace {

namespace fs = std::filesystem;

// Gives each test a new folder and removes it with its contents afterwards. It is used under two
// alias names, so the stream tests and the text-file tests report as separate suites while sharing
// one fixture.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder("/tmp/rtl_streams_");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  // Reads through the standard library in binary mode, so the code under test does not check
  // itself and line breaks arrive unchanged.
  static std::string read_all(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  static void write_all(const std::string& p, std::string_view data) {
    std::ofstream f(p, std::ios::binary);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  fs::path dir;
};

using FileStreamTest = TempDir;

TEST_F(FileStreamTest, BufferedWritesReadsAndSeeks) {
  std::string p = path("a.bin");
  {
    // The buffer holds 8 bytes and the first write brings 10, so the data cannot simply wait in
    // the buffer until the end.
    TBufferedFileStream f(p, fmCreate, 8);
    f.WriteBuffer("0123456789", 10);
    f.WriteBuffer("ab", 2);
    // Goes back to offset 2 to overwrite "23" with "XY"; the bytes around it and the length of 12
    // must stay as they are.
    f.SetPosition(2);
    f.WriteBuffer("XY", 2);
    EXPECT_EQ(f.Size(), 12);
  }
  EXPECT_EQ(read_all(p), "01XY456789ab");
  TBufferedFileStream r(p, fmOpenRead, 4);
  char buf[16] = {};
  EXPECT_EQ(r.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "01X");
  // Two bytes before the end of 12 is offset 10, so a request for 16 bytes gets just "ab", and the
  // next read returns 0.
  r.Seek(-2, TSeekOrigin::soEnd);
  EXPECT_EQ(r.Read(buf, 16), 2);
  EXPECT_EQ(std::string(buf, 2), "ab");
  EXPECT_EQ(r.Read(buf, 16), 0);
}

TEST_F(FileStreamTest, OpenAndCreateErrorsNameTheFile) {
  try {
    TFileStream f(path("missing.txt"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message, "Cannot open file \"" + path("missing.txt") + "\". No such file or directory");
  }
  // Must come before the next failing open, which would replace the stored number.
  EXPECT_EQ(LastStreamOSError(), 2);
  EXPECT_THROW(TFileStream(path("no/dir/x"), fmCreate), EFCreateError);
}

TEST_F(FileStreamTest, ReaderSkipsOwnPreambleAndSplitsLines) {
  std::string p = path("t.txt");
  // The literal is split because a hex escape takes in every hex digit that follows: written
  // together, the "a" would become part of the last escape.
  write_all(p, "\xEF\xBB\xBF" "a\r\nb\nc\rd");
  TFileStream f(p, fmOpenRead);
  TStreamReader r(&f, TEncoding::UTF8());
  EXPECT_EQ(r.ReadLine(), "a");
  EXPECT_EQ(r.ReadLine(), "b");
  EXPECT_EQ(r.ReadLine(), "c");
  EXPECT_FALSE(r.EndOfStream());
  // The last line has no line break but still counts as a line, so the end is reported after it
  // and not before.
  EXPECT_EQ(r.ReadLine(), "d");
  EXPECT_TRUE(r.EndOfStream());
}

TEST_F(FileStreamTest, WriterWritesPreambleAtStartOnly) {
  TMemoryStream m;
  {
    TStreamWriter w(&m, TEncoding::Unicode());
    w.WriteLine("A");
  }
  EXPECT_EQ(m.Bytes(), (TBytes{0xFF, 0xFE, 'A', 0, '\r', 0, '\n', 0}));
  {
    // The stream now stands at position 8, not 0, so this writer adds no second mark: 8 bytes plus
    // 2 for "B" make the 10 expected below.
    TStreamWriter w(&m, TEncoding::Unicode());
    w.Write("B");
  }
  EXPECT_EQ(m.Size(), 10);
  // The writers left the position at the end; the reader starts from where the stream stands, so
  // it needs the rewind.
  m.SetPosition(0);
  TStreamReader r(&m, TEncoding::Unicode());
  EXPECT_EQ(r.ReadToEnd(), "A\r\nB");
}

TEST_F(FileStreamTest, StringListSavesAndLoadsInEncodings) {
  std::string p = path("l.txt");
  TStringList l;
  l.Add("x");
  l.SaveToFile(p);
  EXPECT_EQ(read_all(p), "\xEF\xBB\xBFx\r\n");
  l.Add("\xC3\xA9");
  l.SaveToFile(p, TEncoding::BigEndianUnicode());
  TStringList back;
  // No encoding is passed, so the big-endian text can come back right only if the loader goes by
  // the mark in the file.
  back.LoadFromFile(p);
  EXPECT_EQ(back.ToStringArray(), (std::vector<std::string>{"x", "\xC3\xA9"}));
  // A lone 0xE9 is not valid UTF-8 and no mark precedes it; the loader must still deliver the
  // letter as UTF-8.
  write_all(p, "caf\xE9\r\n");
  back.LoadFromFile(p);
  EXPECT_EQ(back.Get(0), "caf\xC3\xA9");
}

using TextFileTest = TempDir;

TEST_F(TextFileTest, WriteReadAndPendingCodes) {
  std::string p = path("t.txt");
  TextFile f;
  AssignFile(f, p);
  Rewrite(f);
  EXPECT_EQ(IOResult(), 0);
  WriteLn(f, "line 1");
  Write(f, "tail");
  CloseFile(f);
  EXPECT_EQ(read_all(p), "line 1\r\ntail");
  Reset(f);
  std::string s;
  EXPECT_TRUE(ReadLn(f, s));
  EXPECT_EQ(s, "line 1");
  EXPECT_FALSE(Eof(f));
  EXPECT_TRUE(ReadLn(f, s));
  EXPECT_EQ(s, "tail");
  EXPECT_TRUE(Eof(f));
  // The file is open for reading, so the write must leave an error code and not throw.
  Write(f, "x");
  EXPECT_EQ(IOResult(), 105);
  CloseFile(f);
  // The second close finds the file already closed, which must set a code of its own.
  CloseFile(f);
  EXPECT_EQ(IOResult(), 103);
  EXPECT_EQ(IOResult(), 0);  // fetching clears

  TextFile missing;
  AssignFile(missing, path("nope.txt"));
  Reset(missing);
  // Peeking leaves the code pending, so CheckIO can still throw for it; the throw then clears it,
  // as the next line proves.
  EXPECT_EQ(PeekInOutRes(), 2);
  EXPECT_THROW(CheckIO(), EInOutError);
  EXPECT_EQ(IOResult(), 0);
  TextFile unassigned;
  Reset(unassigned);
  EXPECT_EQ(IOResult(), 102);
}

// A file rewritten or appended to under a name that holds a symbolic link
// (to a file outside, or dangling), a hard link of a file outside or a pipe
// ends a regular file of its own: the file outside keeps its bytes, nothing
// is made where a dangling link points, and a pipe is not waited on. What a
// hard link held before is kept by the append, in a file of its own.
TEST_F(TextFileTest, RewriteAndAppendNeverWriteThroughALink) {
  struct Case {
    const char* what;
    int plant;  // 0 a link to outside, 1 a dangling link, 2 a hard link, 3 a pipe
    bool append;
    std::string want;
  };
  const Case cases[] = {
      {"rewrite over a link", 0, false, "new\r\n"},        {"rewrite over a dangling link", 1, false, "new\r\n"},
      {"rewrite over a hard link", 2, false, "new\r\n"},   {"rewrite over a pipe", 3, false, "new\r\n"},
      {"append over a link", 0, true, "new\r\n"},          {"append over a dangling link", 1, true, "new\r\n"},
      {"append over a hard link", 2, true, "outside\nnew\r\n"}, {"append over a pipe", 3, true, "new\r\n"},
  };
  const std::string outside = path("outside.txt"), nowhere = path("nowhere.txt");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the outside file in each round, so every case starts from the same bytes.
    write_all(outside, "outside\n");
    const std::string p = path("f" + std::to_string(++n) + ".txt");
    if (c.plant == 0) fs::create_symlink(outside, p);
    if (c.plant == 1) fs::create_symlink(nowhere, p);
    if (c.plant == 2) fs::create_hard_link(outside, p);
    if (c.plant == 3) {
      ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
    }
    TextFile f;
    AssignFile(f, p);
    if (c.append) {
      Append(f);
    } else {
      Rewrite(f);
    }
    ASSERT_EQ(IOResult(), 0);
    WriteLn(f, "new");
    CloseFile(f);
    EXPECT_EQ(IOResult(), 0);
    // Looks at the name itself without following a link; a plain status call would report on the
    // target.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p)));
    EXPECT_EQ(fs::hard_link_count(p), 1u);
    EXPECT_EQ(read_all(p), c.want);
    EXPECT_EQ(read_all(outside), "outside\n");
    EXPECT_FALSE(fs::exists(nowhere));
  }
}

TEST_F(TextFileTest, CodePagesAndNumbers) {
  std::string p = path("u.txt");
  // The length is given because the text holds zero bytes, at which a plain literal would end:
  // three UTF-16 units, "1", LF and 0xE9.
  write_all(p, std::string("1\0\n\0" "\xE9\0", 6));
  TextFile f;
  AssignFile(f, p, CP_UTF16LE);
  Reset(f);
  std::string s;
  ReadLn(f, s);
  EXPECT_EQ(s, "1");
  ReadLn(f, s);
  EXPECT_EQ(s, "\xC3\xA9");
  CloseFile(f);
  write_all(p, "  42 rest\nx\nnot\n");
  AssignFile(f, p);
  Reset(f);
  std::int64_t v;
  // Takes the number after leading blanks and drops " rest", so the next call starts on the line
  // "x".
  EXPECT_TRUE(ReadLnInt(f, v));
  EXPECT_EQ(v, 42);
  EXPECT_FALSE(ReadLnInt(f, v));
  EXPECT_EQ(IOResult(), 106);
  CloseFile(f);
  AssignFile(f, p);
  Append(f);
  WriteLn(f, "\xC3\xA9");
  CloseFile(f);
  EXPECT_EQ(read_all(p), "  42 rest\nx\nnot\n\xC3\xA9\r\n");
}

// A full disk met only when the buffer goes out is still a failed write:
// Close raises it with the system's reason, and so do the savers.
TEST(FileStreamClose, ReportsTheLastBuffersFailure) {
  // On Linux each write to this device fails for lack of space. Three bytes fit in the buffer, so
  // Write succeeds and the failure first shows in Close.
  TBufferedFileStream b("/dev/full", fmOpenWrite, 4096);
  EXPECT_EQ(b.Write("abc", 3), 3);
  try {
    b.Close();
    ADD_FAILURE() << "Close must fail";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message, "Cannot write file \"/dev/full\". " + SysErrorMessage(ENOSPC));
  }
  EXPECT_NO_THROW(b.Close());  // closed once; nothing left to report
  TStringList l;
  l.Add("x");
  EXPECT_THROW(l.SaveToFile("/dev/full"), EWriteError);
  TMemoryStream m;
  m.Write("y", 1);
  EXPECT_THROW(m.SaveToFile("/dev/full"), EWriteError);
}

}  // namespace
}  // namespace rtl
