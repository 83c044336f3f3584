/*
 * Exercises the archive helpers on real files below a test folder. Most tests build an archive
 * with plat::zip::Writer and commit it before a helper reads it back; results are then judged by
 * file contents, file times, the flags in the global `archive` and the dialogs that `seam`
 * recorded. Dialog answers are queued with seam->Answer before the call that will ask. The record
 * in seam->Shown() keeps growing within a test, so dialog counts and Dialog indexes run on from
 * one step to the next.
 */
#include "gui/sim/ziphelp.h"

#include <sys/stat.h>

#include <filesystem>

#include "gui/main/app_test_support.h"
#include "platform/zip/entries.h"

namespace fs = std::filesystem;

namespace {

using namespace simdet;
using app_test::ReadFile;
using app_test::WriteFile;

class ZipHelpTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    app_test::AppTest::SetUp();
    // The flags live in one program-wide object, so a failure or a "Yes to All" left by an earlier
    // test would otherwise change the outcome of this one.
    ResetArchiveState();
  }
};

// The file clock's epoch is not fixed by the standard, hence the conversion from system time
// instead of plain arithmetic on seconds.
void SetMtime(const std::string& f, std::int64_t unix_seconds) {
  fs::last_write_time(f, fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(unix_seconds))));
}

std::int64_t Mtime(const std::string& f) {
  // Zeroed first, so a missing file reads as time 0; comparing for equality with a non-zero time
  // therefore also proves that the file exists.
  struct stat st {};
  ::stat(f.c_str(), &st);
  return st.st_mtime;
}

// A file-id line as the Windows program writes it.
std::string WindowsIdLine(std::int64_t unix_seconds, std::int64_t size, const std::string& name) {
  // Windows file times count 100-nanosecond ticks from 1601, which is 11644473600 seconds before
  // 1970. For 1200000000 this gives 128444736000000000 ticks.
  const std::uint64_t ticks = static_cast<std::uint64_t>(unix_seconds + 11644473600LL) * 10000000ULL;
  // Both halves are printed as signed 32-bit numbers, low half first. The ticks above split into
  // high 29905870 and low 2391572480, and the low one is written as -1903394816. The size's high
  // half is fixed at 0, enough for the tiny files used here.
  return std::to_string(static_cast<std::int32_t>(ticks & 0xffffffffu)) + " " +
         std::to_string(static_cast<std::int32_t>(ticks >> 32)) + " " + std::to_string(static_cast<std::int32_t>(size)) +
         " 0 " + name;
}

TEST_F(ZipHelpTest, FileIdListGivesTimesBackByWholeLastComponent) {
  const std::string src = path("work/model");
  WriteFile(src + "/ba.har", "ba");
  WriteFile(src + "/xba.har", "xba");
  WriteFile(src + "/Model.MIN", "min");
  SetMtime(src + "/ba.har", 1000000000);
  SetMtime(src + "/Model.MIN", 1100000000);
  // The list names only ba.har and Model.MIN (twice, in another case: kept once).
  std::string err;
  // The list is written to the temporary folder under the name that extraction looks for inside
  // the archive.
  const std::string list = path("temp/") + kFileIdListName;
  ASSERT_TRUE(WriteFileIdList({src + "/Model.MIN", src + "/ba.har", src + "/Model.MIN"}, list, err)) << err;
  const std::vector<std::string> lines = FileIdList({src + "/Model.MIN", src + "/ba.har", src + "/Model.MIN"});
  ASSERT_EQ(lines.size(), 2u);
  // "ba.har" is the tail of "xba.har", so a match on the end of the text would wrongly give
  // xba.har the time of ba.har. Only the whole last component counts.
  EXPECT_EQ(FindTimeLine(lines, "XBA.HAR"), -1);
  // A backslash separates folders too, and case is ignored, so this finds the line written for
  // ba.har.
  const int k = FindTimeLine(lines, "sub\\BA.HAR");
  ASSERT_GE(k, 0);
  EXPECT_NE(lines[static_cast<std::size_t>(k)].find("/ba.har"), std::string::npos);

  plat::zip::Writer w;
  ASSERT_TRUE(w.Open(path("work/model.zip"), err));
  for (const char* n : {"ba.har", "xba.har", "Model.MIN"})
    ASSERT_TRUE(w.AddFile(src + "/" + n, n, plat::zip::Method::Deflated, err)) << err;
  ASSERT_TRUE(w.AddFile(list, kFileIdListName, plat::zip::Method::Deflated, err)) << err;
  ASSERT_TRUE(w.Commit(err)) << err;
  // With the loose list gone, the times can only come from the archived copy, and the later check
  // for a leftover in the temporary folder speaks of the extraction alone.
  fs::remove(list);

  fs::create_directories(path("new/model"));
  ASSERT_TRUE(ExtractAllFilesInZip2(path("work/model.zip"), path("new/model"), true));
  EXPECT_EQ(Mtime(path("new/model/ba.har")), 1000000000);
  EXPECT_EQ(Mtime(path("new/model/Model.MIN")), 1100000000);
  // xba.har has no line in the list: it is still extracted, without a message, and keeps the time
  // of its extraction.
  EXPECT_NE(Mtime(path("new/model/xba.har")), 1000000000);
  EXPECT_FALSE(fs::exists(path("new/model/") + kFileIdListName)) << "the list stays out of the target";
  EXPECT_FALSE(fs::exists(path("temp/") + kFileIdListName));

  // Without times, the new files keep the time of their extraction.
  fs::create_directories(path("plain"));
  ASSERT_TRUE(ExtractAllFilesInZip(path("work/model.zip"), path("plain")));
  EXPECT_NE(Mtime(path("plain/ba.har")), 1000000000);
  EXPECT_TRUE(seam->Shown().empty());
}

// Entry names with backslashes must become real subfolders. The list names the files in the
// opposite order to the entries, so times have to be matched by name and not by position. Its full
// names contain a blank, so a reader that cut them at the first blank would lose both times.
TEST_F(ZipHelpTest, WindowsLayoutRestoresWithItsTimes) {
  std::string err;
  plat::zip::Writer w;
  ASSERT_TRUE(w.Open(path("win.zip"), err));
  ASSERT_TRUE(w.AddData("extra\\sub\\b.txt", "bee", plat::zip::Method::Deflated, err)) << err;
  ASSERT_TRUE(w.AddData("CLOS.CMF", "exogenous x;", plat::zip::Method::Stored, err)) << err;
  ASSERT_TRUE(w.AddData(kFileIdListName,
                        WindowsIdLine(1200000000, 12, "C:\\sims\\my dir\\CLOS.CMF") + "\r\n" +
                            WindowsIdLine(1300000000, 3, "C:\\sims\\my dir\\extra\\sub\\b.txt") + "\r\n",
                        plat::zip::Method::Deflated, err))
      << err;
  ASSERT_TRUE(w.Commit(err)) << err;
  fs::create_directories(path("to"));
  ASSERT_TRUE(ExtractAllFilesInZip2(path("win.zip"), path("to"), true));
  EXPECT_EQ(ReadFile(path("to/extra/sub/b.txt")), "bee");
  EXPECT_EQ(Mtime(path("to/extra/sub/b.txt")), 1300000000);
  EXPECT_EQ(Mtime(path("to/CLOS.CMF")), 1200000000);
}

TEST_F(ZipHelpTest, HostileEntryIsAnItemFailureAndTheOldFileStays) {
  // The names cover a step to the parent, the same step hidden behind a real folder, a drive
  // letter, an absolute path and a line break.
  for (const char* bad : {"../x", "a/../../x", "C:\\x", "/tmp/kx-ziphelp-x", "two\nlines"}) {
    SCOPED_TRACE(bad);
    // UnzipFailed stays set from the previous round and would make its check below pass by itself.
    ResetArchiveState();
    std::string err;
    plat::zip::Writer w;
    ASSERT_TRUE(w.Open(path("bad.zip"), err));
    // The good entry stands before the bad one, yet keep.txt must still hold its old text
    // afterwards.
    ASSERT_TRUE(w.AddData("keep.txt", "replacement", plat::zip::Method::Stored, err));
    ASSERT_TRUE(w.AddData(bad, "evil", plat::zip::Method::Stored, err));
    ASSERT_TRUE(w.Commit(err));
    // t/a has to exist for "a/../../x" to resolve at all; like "../x" it would then land on x
    // beside t, which is the file looked for below.
    fs::create_directories(path("t/a"));
    WriteFile(path("t/keep.txt"), "precious");
    seam->Answer(wnd::mrOk);
    EXPECT_FALSE(ExtractAllFilesInZip2(path("bad.zip"), path("t"), true));
    EXPECT_TRUE(archive.UnzipFailed);
    ASSERT_FALSE(seam->Shown().empty());
    // rfind with position 0 is a prefix test: it returns 0 only when the text begins so. The
    // library's own wording after the prefix is left open.
    EXPECT_EQ(seam->Shown().back().Text.rfind("Error unzipping file\r\n" + std::string(bad) + "\r\nfrom zip file\r\n" +
                                                  path("bad.zip") + "\r\nZip library message is:\r\n",
                                              0),
              0u);
    EXPECT_EQ(ReadFile(path("t/keep.txt")), "precious");
    EXPECT_FALSE(fs::exists(path("x")));
    EXPECT_FALSE(fs::exists("/tmp/kx-ziphelp-x"));
  }
  // Suppressed errors say nothing but still fail.
  ResetArchiveState();
  archive.SuppressUnzipErrors = true;
  // The archive still holds the last name of the loop. No answer is queued, since no dialog may
  // appear.
  const std::size_t shown = seam->Shown().size();
  EXPECT_FALSE(ExtractAllFilesInZip(path("bad.zip"), path("t")));
  EXPECT_EQ(seam->Shown().size(), shown);
}

// The entries are met in the order a, b, c, so the queued answers apply in that order: No keeps a,
// Yes to All replaces b and also settles c. A refused file is no failure, and the extraction still
// returns true.
TEST_F(ZipHelpTest, OverwriteQuestionAnswers) {
  std::string err;
  plat::zip::Writer w;
  ASSERT_TRUE(w.Open(path("o.zip"), err));
  for (const char* n : {"a", "b", "c"}) ASSERT_TRUE(w.AddData(n, std::string("new ") + n, plat::zip::Method::Stored, err));
  ASSERT_TRUE(w.Commit(err));
  auto fill = [&] {
    for (const char* n : {"a", "b", "c"}) WriteFile(path("o/") + n, std::string("old ") + n);
  };
  fill();
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrYesToAll);
  ASSERT_TRUE(ExtractAllFilesInZip(path("o.zip"), path("o")));
  EXPECT_EQ(ReadFile(path("o/a")), "old a");
  EXPECT_EQ(ReadFile(path("o/b")), "new b");
  EXPECT_EQ(ReadFile(path("o/c")), "new c");
  EXPECT_EQ(seam->Shown().size(), 2u) << "no question after Yes to All";
  EXPECT_EQ(Dialog(0).Text, "Overwrite a?");
  EXPECT_EQ(Dialog(0).Buttons.size(), 6u);

  // The Yes to All answer is remembered in the archive flags; without the reset the next run would
  // overwrite without asking.
  ResetArchiveState();
  fill();
  seam->Answer(wnd::mrNoToAll);
  ASSERT_TRUE(ExtractAllFilesInZip(path("o.zip"), path("o")));
  EXPECT_EQ(ReadFile(path("o/c")), "old c");
  // Two questions from the first run plus one here: No to All at a also answers for b and c.
  EXPECT_EQ(seam->Shown().size(), 3u);

  ResetArchiveState();
  // No refill is needed, as the previous run left the old files in place. Unlike No, Cancel ends
  // the extraction with false after a single question.
  seam->Answer(wnd::mrCancel);
  EXPECT_FALSE(ExtractAllFilesInZip(path("o.zip"), path("o")));
  EXPECT_TRUE(archive.OverwriteCancelled);
  EXPECT_EQ(ReadFile(path("o/b")), "old b");
  EXPECT_EQ(seam->Shown().size(), 4u);
}

TEST_F(ZipHelpTest, ListingAndZippingAFolder) {
  WriteFile(path("work/extra/a.txt"), "a");
  WriteFile(path("work/extra/sub/b.txt"), "b");
  ASSERT_TRUE(ZipAllFilesOneDirAndSubdirs(path("work"), "extra", path("extra2.zip")));
  std::vector<std::string> names;
  ASSERT_TRUE(WhichFilesInZip(path("extra2.zip"), names));
  EXPECT_EQ(names, (std::vector<std::string>{"extra/a.txt", "extra/sub/b.txt"}));
  // Starts with an element to show that this helper appends, while WhichFilesInZip replaces what
  // the list held.
  std::vector<std::string> upper{"first"};
  ASSERT_TRUE(ListFilesInZipFile(path("extra2.zip"), upper));
  EXPECT_EQ(upper, (std::vector<std::string>{"first", "EXTRA/A.TXT", "EXTRA/SUB/B.TXT"}));
  const std::vector<std::string> lines = ListZipItems(path("extra2.zip"));
  ASSERT_EQ(lines.size(), 2u);
  // Only the start and the end of the line are compared, because the date and time between them
  // depend on when the test runs.
  EXPECT_EQ(lines[0].rfind("EXTRA/A.TXT    ", 0), 0u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 7), " Size 1");
  WriteFile(path("junk.zip"), "no archive");
  EXPECT_EQ(ListZipItems(path("junk.zip")), (std::vector<std::string>{path("junk.zip") + " is not a valid archive."}));
  EXPECT_FALSE(WhichFilesInZip(path("junk.zip"), names));
  // An empty archive lists as nothing, successfully.
  fs::create_directories(path("empty"));
  // There is no folder "none" below the base; that gives an empty archive, not a failure.
  ASSERT_TRUE(ZipAllFilesOneDirAndSubdirs(path("empty"), "none", path("empty.zip")));
  EXPECT_TRUE(WhichFilesInZip(path("empty.zip"), names));
  // names held the entries of extra2.zip before, so being empty now shows that old contents are
  // dropped.
  EXPECT_TRUE(names.empty());
}

TEST_F(ZipHelpTest, MarkersAndRefusalReasons) {
  int count = 0;
  std::string desc;
  WhichCLSHMarkerFiles({"app.ds1", "base-clos.bpcsxxx"}, count, desc);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(desc, "base closure files");
  WhichCLSHMarkerFiles({"all-clos-sh.bpcsxxx"}, count, desc);
  EXPECT_EQ(desc, "base and policy closure and shocks files");
  // With two markers no single description fits. desc still held the text of the previous call, so
  // the empty result shows that it is cleared.
  WhichCLSHMarkerFiles({"pol-sh.bpcsxxx", "base-sh.bpcsxxx"}, count, desc);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(desc, "");
  WhichCLSHMarkerFiles({"POL-SH.BPCSXXX"}, count, desc);
  EXPECT_EQ(count, 0) << "compared exactly";

  struct Case {
    bool listed;
    std::vector<std::string> names;
    bool data, cmf;
    std::string reason;
  };
  const std::vector<std::string> whole{"APP.DS1", "APP.DS2", "DATA.ZIP", "CMFBITS.ZIP"};
  // The checks run in a fixed order and the first failure wins: an unlisted archive is refused
  // even with all names present, and an archive lacking both APP.DS2 and CMFBITS.ZIP is refused
  // for APP.DS2. A missing DATA.ZIP does not matter when data is not wanted. "app . ds1" passes
  // because blanks and case are ignored.
  const Case cases[] = {
      {false, whole, true, true, "Cannot list files contained in the zip file"},
      {true, {"APP.DS2", "DATA.ZIP", "CMFBITS.ZIP"}, true, true, "File APP.DS1 is not present in this zip file"},
      {true, {"APP.DS1", "DATA.ZIP"}, true, true, "File APP.DS2 is not present in this zip file"},
      {true, {"APP.DS1", "APP.DS2", "CMFBITS.ZIP"}, true, true, "File DATA.ZIP is not present in this zip file"},
      {true, {"APP.DS1", "APP.DS2", "CMFBITS.ZIP"}, false, true, ""},
      {true, {"APP.DS1", "APP.DS2", "DATA.ZIP"}, true, true, "File CMFBITS.ZIP is not present in this zip file"},
      {true, {"app . ds1", "APP.DS2", "data.zip", "CmfBits.Zip"}, true, true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(IngredientsRefusalReason(c.listed, c.names, c.data, c.cmf), c.reason);
  EXPECT_EQ(IngredientsRefusalMessage("/z/a.zip", "File APP.DS1 is not present in this zip file"),
            "Sorry, unable to extract files from /z/a.zip\r\nFile APP.DS1 is not present in this zip file.\r\n"
            "This menu item can only be used to restore from a Zip Archive made by Dravolin\r\n"
            "(not from a zip file you have made outside Dravolin).\r\n[Maybe /z/a.zip is not a valid ZIP Archive.]");
}

TEST_F(ZipHelpTest, ZipItemFailureMessages) {
  // Two answers, because a file that cannot be opened brings two dialogs: the advice about the
  // lock, then the library's text. The Library kind further down puts both into one.
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  ZipItemFailure("/w/a.har", TZipFailKind::FileOpen, "busy");
  EXPECT_TRUE(archive.ZipFailed);
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(Dialog(0).Text,
            "Error zipping file\r\n/w/a.har\r\nThe file seems to be locked by another application.\r\n"
            "If so, free the file and try again.");
  EXPECT_EQ(Dialog(1).Text, "Zip library message is\r\nbusy");
  seam->Answer(wnd::mrOk);
  ZipItemFailure("/w/a.har", TZipFailKind::Library, "bad");
  EXPECT_EQ(Dialog(2).Text,
            "Error zipping file\r\n/w/a.har\r\n(Is this file locked by another application, or is disk full?)\r\n"
            "[Zip library message is\r\nbad");
}

// Sizes beyond 32 bits go into the file-id line as low and high words
// (sparse files: nothing is written).
TEST_F(ZipHelpTest, FileIdLineSizeWords) {
  struct Case {
    std::uint64_t Size;
    const char* Words;
  };
  // Each half is printed as a signed 32-bit number. 2147483648 is 2 to the power 31, so its low
  // half shows as -2147483648 with high half 0; 5368709120 is 1 times 4294967296 plus 1073741824,
  // giving "1073741824 1".
  const Case cases[] = {
      {3, " 3 0 "},
      {2147483648ULL, " -2147483648 0 "},
      {5368709120ULL, " 1073741824 1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Size);
    const std::string f = path("work/big.har");
    WriteFile(f, "");
    std::error_code ec;
    fs::resize_file(f, c.Size, ec);
    // Skipping leaves the whole test, so the check of a missing file after the loop is not run
    // either.
    if (ec) GTEST_SKIP() << "no sparse file of " << c.Size << " bytes here";
    const std::vector<std::string> lines = FileIdList({f});
    ASSERT_EQ(lines.size(), 1u);
    // The words are searched together with the name behind them, so they cannot match by chance
    // inside the time halves.
    EXPECT_NE(lines[0].find(std::string(c.Words) + f), std::string::npos) << lines[0];
    fs::remove(f);
  }
  // A file that does not exist still gets its line, with -1 in both size halves.
  EXPECT_NE(FileIdList({path("work/none.har")})[0].find(" -1 -1 " + path("work/none.har")), std::string::npos);
}

// Adding one file: missing files by mode, a second file of the same bare
// name, and the flags that make a successful add count as a failure.
TEST_F(ZipHelpTest, AddingOneFileByModeAndFlags) {
  WriteFile(path("work/a.har"), "a");
  WriteFile(path("work/sub/a.har"), "other a");
  std::string err;
  plat::zip::Writer w;
  ASSERT_TRUE(w.Open(path("add.zip"), err)) << err;
  struct Case {
    const char* File;
    const char* Mode;
    bool Result;
    std::string Message;  // "" when none
  };
  // The cases share one writer and depend on their order: the first stores a.har, and sub/a.har
  // then collides with it because only the bare name is stored.
  const Case cases[] = {
      {"a.har", "E", true, ""},
      {"none.har", "E", false, "File " + path("work/none.har") + " does not exist."},
      {"none.har", "i", true, ""},
      {"none.har", "x", false, "Invalid call to AddOneFileToZip2"},
      {"sub/a.har", "E", false,
       "Internal programming error.\r\nProcessing " + path("work/sub/a.har") +
           "\r\nRoutine \"AddOneFileToZip2\" (exception EAbDuplicateName).\r\n[Please notify suppliers of this code.]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " " + c.Mode);
    const std::size_t before = seam->Shown().size();
    // An answer is queued only where a message is expected, so none is left over for a later case.
    if (!c.Message.empty()) seam->Answer(wnd::mrOk);
    EXPECT_EQ(AddOneFileToZip2(w, path("work"), c.File, c.Mode), c.Result);
    ASSERT_EQ(seam->Shown().size(), before + (c.Message.empty() ? 0 : 1));
    if (!c.Message.empty()) {
      EXPECT_EQ(seam->Shown().back().Text, c.Message);
    }
  }
  // A successful add still fails after an earlier item failure or an Abort.
  WriteFile(path("work/b.har"), "b");
  WriteFile(path("work/c.har"), "c");
  // Set beforehand to stand for an earlier failure: b.har does enter the archive, but the call
  // must still report false.
  bool failed = true;
  EXPECT_FALSE(Add1ToZip("b.har", w, path("work"), failed));
  // Cleared so that the Abort flag alone can make the next add fail.
  failed = false;
  archive.WaitAbort = true;
  EXPECT_FALSE(Add1ToZip("c.har", w, path("work"), failed));
  archive.WaitAbort = false;
  // A false condition counts as success and the file is not even looked for, so the missing
  // none.har brings no message.
  EXPECT_TRUE(IfAdd1ToZip(false, "none.har", w, path("work"), failed));
  std::vector<std::string> names, ids;
  WriteFile(path("work/d.har"), "dd");
  EXPECT_TRUE(AddToZipTimeDet(path("work/d.har"), w, path("work"), failed, &names, &ids));
  EXPECT_EQ(names, (std::vector<std::string>{path("work/d.har")}));
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_NE(ids[0].find(" 2 0 " + path("work/d.har")), std::string::npos) << ids[0];
  ASSERT_TRUE(w.Commit(err)) << err;
  std::vector<std::string> entries;
  ASSERT_TRUE(WhichFilesInZip(path("add.zip"), entries));
  // b.har and c.har are present although their calls returned false: the result tells the caller
  // to stop, it does not undo the add. The refused second a.har left no entry.
  EXPECT_EQ(entries, (std::vector<std::string>{"a.har", "b.har", "c.har", "d.har"}));
}

}  // namespace
