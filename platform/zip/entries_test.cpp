/*
 * Runs the archive writer, lister and extractor against real files and compares what lands on disk
 * with what went in. Ordinary archives are built through Writer, which must reach Commit before
 * they can be listed or extracted; archives needing chosen names, modes or sizes are written byte
 * by byte by WriteRawZip. Tests that touch the disk work in their own scratch folder, so they
 * share no state and can run in any order. The name rules are also checked directly, without an
 * archive.
 */
#include "platform/zip/entries.h"

#include "platform/zip/rawzip_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "cmake/test_scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Owns one scratch folder for the length of a scope. Tests declare it before any Writer, so it is
// destroyed last and the folder outlives whatever still uses it. A copy would delete the folder
// while the first object still needs it.
struct EntriesTempDir {
  fs::path p;
  EntriesTempDir() {
    p = kx_test_paths::make_scratch_folder("/tmp/kxzipe");
  }
  ~EntriesTempDir() { fs::remove_all(p); }
};

// Missing parent folders are made first because an ofstream does not create them. The stream is a
// temporary, so it is flushed and closed at the end of the statement and the file is complete when
// the function returns.
void PutFile(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << s;
}

// A file that cannot be opened reads as "", just like an empty one. Where that difference matters,
// a test has to check existence separately.
std::string GetFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using plat::zip::testing::Plain;
using plat::zip::testing::RawEntry;
using plat::zip::testing::WriteRawZip;

TEST(ZipEntries, WritesListsAndExtractsWithFoldersModesAndMethods) {
  EntriesTempDir t;
  PutFile(t.p / "src" / "a.txt", "alpha\n");
  // One repeated byte compresses well, which the deflated size check relies on, and 70000 bytes is
  // long enough to need many extraction blocks.
  PutFile(t.p / "src" / "sub" / "b.har", std::string(70000, 'b'));
  PutFile(t.p / "src" / "prog", "#!/bin/sh\n");
  ::chmod((t.p / "src" / "prog").c_str(), 0755);
  plat::zip::Writer w;
  std::string err;
  ASSERT_TRUE(w.Open((t.p / "out.zip").string(), err)) << err;
  EXPECT_FALSE(fs::exists(t.p / "out.zip")) << "the archive appears only when complete";
  ASSERT_TRUE(w.AddFile((t.p / "src" / "a.txt").string(), "a.txt", plat::zip::Method::Stored, err)) << err;
  std::string rel = plat::zip::StoredName((t.p / "src" / "sub" / "b.har").string(), (t.p / "src").string(), true);
  EXPECT_EQ(rel, "sub/b.har");
  EXPECT_EQ(plat::zip::StoredName((t.p / "src" / "sub" / "b.har").string(), "", false), "b.har");
  ASSERT_TRUE(w.AddFile((t.p / "src" / "sub" / "b.har").string(), rel, plat::zip::Method::Deflated, err)) << err;
  ASSERT_TRUE(w.AddFile((t.p / "src" / "prog").string(), "prog", plat::zip::Method::Deflated, err)) << err;
  // Both refused adds, a repeated stored name and a missing source file, must leave the writer
  // usable: the Commit after them still succeeds and the archive holds exactly the three good
  // entries.
  EXPECT_FALSE(w.AddFile((t.p / "src" / "a.txt").string(), "a.txt", plat::zip::Method::Stored, err));
  EXPECT_NE(err.find("duplicate"), std::string::npos);
  EXPECT_FALSE(w.AddFile((t.p / "src" / "missing").string(), "missing", plat::zip::Method::Stored, err));
  ASSERT_TRUE(w.Commit(err)) << err;

  std::vector<plat::zip::EntryInfo> list;
  ASSERT_TRUE(plat::zip::ListEntries((t.p / "out.zip").string(), list, err)) << err;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "a.txt");
  EXPECT_EQ(list[0].size, 6u);
  EXPECT_EQ(list[0].compressed_size, 6u) << "stored";
  EXPECT_EQ(list[1].name, "sub/b.har");
  EXPECT_LT(list[1].compressed_size, 70000u) << "deflated";
  EXPECT_TRUE(list[2].has_mode);
  // The recorded mode also carries file type bits, so only the permission bits are compared.
  EXPECT_EQ(list[2].mode & 0777, 0755u);
  EXPECT_NE(list[0].dos_date_time, 0u);

  fs::create_directory(t.p / "dst");
  std::vector<std::uint64_t> progress;
  plat::zip::ExtractOptions opt;
  // 70000 / 4096 is about 17.1, so b.har alone takes 18 blocks. That is why more than 17 progress
  // calls are expected below.
  opt.block_size = 4096;
  opt.on_progress = [&](std::uint64_t done, std::uint64_t) { progress.push_back(done); };
  auto r = plat::zip::ExtractEntries((t.p / "out.zip").string(), (t.p / "dst").string(), opt);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(GetFile(t.p / "dst" / "a.txt"), "alpha\n");
  EXPECT_EQ(GetFile(t.p / "dst" / "sub" / "b.har"), std::string(70000, 'b'));
  EXPECT_GT(progress.size(), 17u) << "streamed in blocks";
  EXPECT_NE(fs::status(t.p / "dst" / "prog").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(fs::status(t.p / "dst" / "a.txt").permissions() & fs::perms::owner_exec, fs::perms::none);

  // Flat extraction by mask.
  fs::create_directory(t.p / "flat");
  // Resetting the options also drops the progress callback and the small block size, so the flat
  // run starts from the defaults.
  opt = {};
  opt.restore_paths = false;
  // The stored name is "sub/b.har". The file must land as "b.har" directly in the base folder,
  // with no "sub" made.
  opt.mask = "*.har";
  r = plat::zip::ExtractEntries((t.p / "out.zip").string(), (t.p / "flat").string(), opt);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(fs::exists(t.p / "flat" / "b.har"));
  EXPECT_FALSE(fs::exists(t.p / "flat" / "a.txt"));
  EXPECT_FALSE(fs::exists(t.p / "flat" / "sub"));
}

// Entries from memory, an empty one among them: each comes back as written
// (and the sanitizer build sees that nothing of an empty one is left behind).
TEST(ZipEntries, DataEntriesEmptyOrNotComeBackAsWritten) {
  EntriesTempDir t;
  plat::zip::Writer w;
  std::string err;
  ASSERT_TRUE(w.Open((t.p / "data.zip").string(), err)) << err;
  // Empty entries are added with both methods, on either side of one with data, so neither the
  // method nor the position hides a mistake in handling zero bytes.
  ASSERT_TRUE(w.AddData("empty.txt", "", plat::zip::Method::Stored, err)) << err;
  ASSERT_TRUE(w.AddData("full.txt", "data\n", plat::zip::Method::Deflated, err)) << err;
  ASSERT_TRUE(w.AddData("also-empty.txt", "", plat::zip::Method::Deflated, err)) << err;
  ASSERT_TRUE(w.Commit(err)) << err;
  fs::create_directory(t.p / "dst");
  auto r = plat::zip::ExtractEntries((t.p / "data.zip").string(), (t.p / "dst").string(), {});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(GetFile(t.p / "dst" / "empty.txt"), "");
  EXPECT_EQ(GetFile(t.p / "dst" / "full.txt"), "data\n");
  EXPECT_TRUE(fs::exists(t.p / "dst" / "also-empty.txt"));
  EXPECT_EQ(fs::file_size(t.p / "dst" / "also-empty.txt"), 0u);
}

TEST(ZipEntries, OverwriteAnswersAbortAndEmptyArchive) {
  EntriesTempDir t;
  WriteRawZip(t.p / "two.zip", {Plain("x.txt", "new x"), Plain("y.txt", "new y")});
  fs::create_directory(t.p / "d");
  PutFile(t.p / "d" / "x.txt", "old x");
  plat::zip::ExtractOptions opt;
  // Only x.txt exists beforehand, so the refusal applies to it alone: it is listed in kept, y.txt
  // is still written, and the result stays ok because a kept file is not a failure.
  opt.on_overwrite = [](const std::string&, const std::string&) { return plat::zip::OverwriteAnswer::No; };
  auto r = plat::zip::ExtractEntries((t.p / "two.zip").string(), (t.p / "d").string(), opt);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(GetFile(t.p / "d" / "x.txt"), "old x");
  EXPECT_EQ(GetFile(t.p / "d" / "y.txt"), "new y");
  ASSERT_EQ(r.kept.size(), 1u);

  bool stop = true;
  opt = {};
  // The options hold only a pointer, so the flag must outlive the call. It is already true at the
  // start, hence not even the first entry may appear in the folder.
  opt.abort = &stop;
  fs::create_directory(t.p / "e");
  r = plat::zip::ExtractEntries((t.p / "two.zip").string(), (t.p / "e").string(), opt);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.aborted);
  EXPECT_TRUE(fs::is_empty(t.p / "e"));

  plat::zip::Writer w;
  std::string err;
  // A commit without any entries must still leave an archive that lists successfully as empty,
  // unlike the junk file below, which must fail to list.
  ASSERT_TRUE(w.Open((t.p / "empty.zip").string(), err));
  ASSERT_TRUE(w.Commit(err)) << err;
  std::vector<plat::zip::EntryInfo> list;
  EXPECT_TRUE(plat::zip::ListEntries((t.p / "empty.zip").string(), list, err)) << err;
  EXPECT_TRUE(list.empty());
  PutFile(t.p / "junk.zip", "not a zip at all");
  EXPECT_FALSE(plat::zip::ListEntries((t.p / "junk.zip").string(), list, err));
}

// Each archive holds a single bad entry and gets a fresh folder tree, so exactly one failure is
// expected and no case can affect the next.
TEST(ZipEntries, HostileArchivesFailWithoutWritingOutsideOrLosingTheOldFile) {
  struct Case {
    const char* what;
    std::vector<RawEntry> entries;
    bool plant_link;  // "sub" in the target is a link to the outside folder beforehand
  };
  // From "target", both "../x" and "a/../../x" would resolve to "x" in the scratch folder, the
  // path checked below. The link entry's data is its link target. In the last case the data is 13
  // bytes long while the headers record 4.
  const Case cases[] = {
      {"parent", {Plain("../x", "evil")}, false},
      {"absolute", {Plain("/tmp/kx-hostile-x", "evil")}, false},
      {"drive", {Plain("C:\\x", "evil")}, false},
      {"climbing", {Plain("a/../../x", "evil")}, false},
      {"backslash climbing", {Plain("a\\..\\..\\x", "evil")}, false},
      {"link entry", {Plain("lnk", "../outside", 0120777)}, false},
      {"planted link", {Plain("sub/x", "evil")}, true},
      {"line break", {Plain("keep.txt\nx", "evil")}, false},
      {"empty", {Plain("", "evil")}, false},
      {"too long data", {RawEntry{"keep.txt", "evil and more", 4, 0100644}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntriesTempDir t;
    fs::create_directories(t.p / "outside");
    // The folder "a" exists so that "a/../../x" would really resolve on disk if it were used
    // unchecked.
    fs::create_directories(t.p / "target" / "a");
    // The oversized entry carries this same name, so the old content shows whether a failed
    // extraction replaced the file.
    PutFile(t.p / "target" / "keep.txt", "precious");
    if (c.plant_link) fs::create_directory_symlink(t.p / "outside", t.p / "target" / "sub");
    WriteRawZip(t.p / "hostile.zip", c.entries);
    std::vector<std::string> failures;
    plat::zip::ExtractOptions opt;
    opt.on_item_failure = [&](const std::string&, const std::string& m) { failures.push_back(m); };
    auto r = plat::zip::ExtractEntries((t.p / "hostile.zip").string(), (t.p / "target").string(), opt);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.item_failed) << r.error;
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_TRUE(fs::is_empty(t.p / "outside"));
    EXPECT_FALSE(fs::exists(t.p / "x"));
    // This path lies outside the scratch folder, so the destructor would not clean it up.
    EXPECT_FALSE(fs::exists("/tmp/kx-hostile-x"));
    EXPECT_EQ(GetFile(t.p / "target" / "keep.txt"), "precious");
    // The iterator does not follow folder links by default, so the planted "sub" is seen as a name
    // but not entered.
    for (const auto& de : fs::recursive_directory_iterator(t.p / "target"))
      EXPECT_EQ(de.path().filename().string().find(".kxunzip"), std::string::npos) << "temporary file left";
  }
}

// Checks that the two functions agree: a refused name gives a reason and an empty path, an
// accepted one gives no reason and its cleaned path.
TEST(ZipEntries, NameChecks) {
  struct Case {
    std::string name;
    bool refused;
    std::string path;
  };
  // "..a/b" passes because only a component that is exactly ".." is refused, while "a/.." is
  // refused even though it would stay inside the base. "\x" counts as absolute once "\" is read as
  // "/". "./" is refused because nothing is left after dropping "." and empty components.
  const Case cases[] = {
      {"a.txt", false, "a.txt"},
      {"extra\\sub\\b.txt", false, "extra/sub/b.txt"},
      {"./a//b/", false, "a/b"},
      {"dir/", false, "dir"},
      {"..", true, ""},
      {"a/..", true, ""},
      {"..a/b", false, "..a/b"},
      {"\\x", true, ""},
      {"c:x", true, ""},
      {"a\tb", true, ""},
      {"a\x7f", true, ""},
      {"./", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!plat::zip::RefuseEntryName(c.name, false, 0).empty(), c.refused);
    EXPECT_EQ(plat::zip::SafeRelativePath(c.name), c.path);
  }
  // Same name, different file type bits: 0120000 marks a symbolic link and 0100000 a regular file,
  // so the mode alone decides here.
  EXPECT_FALSE(plat::zip::RefuseEntryName("l", true, 0120777).empty());
  EXPECT_TRUE(plat::zip::RefuseEntryName("l", true, 0100755).empty());
}

TEST(ZipEntries, OnlyUnixEntriesWithOwnerExecuteBecomeExecutable) {
  EntriesTempDir t;
  // Mode 0 makes WriteRawZip record no Unix origin. 0100654 gives execute to the group but not the
  // owner, 0100744 gives it to the owner only, and 0104755 adds the set-user-id bit to 0755.
  WriteRawZip(t.p / "m.zip", {Plain("dosprog", "x", 0), Plain("groupexec", "x", 0100654),
                              Plain("ownerexec", "x", 0100744), Plain("setuid", "x", 0104755)});
  fs::create_directory(t.p / "d");
  auto r = plat::zip::ExtractEntries((t.p / "m.zip").string(), (t.p / "d").string(), {});
  ASSERT_TRUE(r.ok) << r.error;
  auto exec = [&](const char* n) {
    return (fs::status(t.p / "d" / n).permissions() & fs::perms::owner_exec) != fs::perms::none;
  };
  EXPECT_FALSE(exec("dosprog"));
  EXPECT_FALSE(exec("groupexec"));
  EXPECT_TRUE(exec("ownerexec"));
  EXPECT_TRUE(exec("setuid"));
  struct stat st {};
  ASSERT_EQ(::stat((t.p / "d" / "setuid").c_str(), &st), 0);
  // 07000 covers set-user-id, set-group-id and sticky; the file keeps its execute bit but none of
  // these.
  EXPECT_EQ(st.st_mode & 07000, 0u) << "no set-id bits from an archive";
}

}  // namespace
