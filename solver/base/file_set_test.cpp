// A set of files put in place together, and what the next run does with
// the journal of a set whose program was killed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cmake/test_scratch_folder.h"
#include "runtime/file_set.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The names in D (hidden ones too).
std::vector<std::string> names(const fs::path& d) {
  std::vector<std::string> n;
  for (const auto& e : fs::directory_iterator(d)) n.push_back(e.path().filename().string());
  std::sort(n.begin(), n.end());
  return n;
}

class FileSet : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "kx_fileset_");
    journal = (fs::path(dir) / "set.journal").string();
    for (const char* n : {"a", "b", "c"}) put(fs::path(dir) / n, std::string("old ") + n);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string at(const char* n) const { return (fs::path(dir) / n).string(); }
  std::string dir, journal;
};

// Put in place whole: each name holds its new bytes (a link under one is
// replaced, its target keeps its bytes), nothing is left beside them; the
// same name staged twice is one temporary; a folder under a name is
// refused before anything is written.
TEST_F(FileSet, PutInPlaceWholeAndNothingBeside) {
  put(fs::path(dir) / "outside", "the user's");
  fs::remove(at("c"));
  fs::create_symlink(fs::path(dir) / "outside", at("c"));
  {
    rt::file_set set(journal);
    for (const char* n : {"a", "b", "c"}) {
      const std::string tmp = set.stage(at(n), 0644);
      ASSERT_FALSE(tmp.empty());
      EXPECT_EQ(set.stage(at(n), 0644), tmp);
      EXPECT_EQ(set.where(at(n)), tmp);
      put(tmp, std::string("new ") + n);
    }
    EXPECT_EQ(set.where(at("d")), at("d"));
    EXPECT_TRUE(fs::exists(journal));
    fs::create_directory(at("folder"));
    EXPECT_EQ(set.stage(at("folder"), 0644), "");
    EXPECT_EQ(errno, EISDIR);
    std::string why;
    bool partly = true;
    ASSERT_EQ(set.commit(why, partly), 0) << why;
    EXPECT_FALSE(partly);
  }
  for (const char* n : {"a", "b", "c"}) EXPECT_EQ(slurp(at(n)), std::string("new ") + n);
  EXPECT_FALSE(fs::is_symlink(at("c")));
  EXPECT_EQ(slurp(fs::path(dir) / "outside"), "the user's");
  EXPECT_EQ(names(dir), (std::vector<std::string>{"a", "b", "c", "folder", "outside"}));
  EXPECT_FALSE(rt::finish_file_set(journal).found);
}

// Killed while the files were written (the child ends without a word):
// the next run removes every temporary the journal names, and what a
// writer made beside one, and the old files stay as they were. A set
// discarded leaves nothing either.
TEST_F(FileSet, KilledWhileWrittenTheNextRunUndoesIt) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    auto* set = new rt::file_set(journal);  // never destroyed: as a kill
    for (const char* n : {"a", "b"}) {
      const std::string tmp = set->stage(at(n), 0644);
      if (tmp.empty()) ::_exit(1);
      put(tmp, "half");
      put(fs::path(tmp).parent_path() / ("." + fs::path(tmp).filename().string() + ".w1Xy9Z"), "a writer's");
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_GT(names(dir).size(), 4u);
  const rt::finished_file_set f = rt::finish_file_set(journal);
  EXPECT_TRUE(f.found);
  EXPECT_FALSE(f.placed);
  EXPECT_EQ(f.names.size(), 2u);
  EXPECT_EQ(f.why, "");
  EXPECT_EQ(names(dir), (std::vector<std::string>{"a", "b", "c"}));
  for (const char* n : {"a", "b", "c"}) EXPECT_EQ(slurp(at(n)), std::string("old ") + n);

  {
    rt::file_set set(journal);
    put(set.stage(at("a"), 0644), "new a");
  }
  EXPECT_EQ(names(dir), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(slurp(at("a")), "old a");
}

// A rename that fails after others (a folder put under a name once it was
// staged): every name holds what it held before, and nothing of the set is
// left, its journal neither. A journal that is not a regular file of this
// user, or one whose names are not its own maker's temporaries beside the
// names of its folders (planted, edited), is left as it is and touches
// nothing.
TEST_F(FileSet, ARefusedRenameGivesEveryNameBackAndAForeignJournalTouchesNothing) {
  {
    rt::file_set set(journal);
    for (const char* n : {"a", "b", "c"}) put(set.stage(at(n), 0644), std::string("new ") + n);
    fs::remove(at("b"));
    fs::create_directories(fs::path(at("b")) / "in the way");
    std::string why;
    bool partly = true;
    EXPECT_NE(set.commit(why, partly), 0);
    EXPECT_FALSE(partly);
    EXPECT_NE(why.find(at("b")), std::string::npos) << why;
  }
  EXPECT_EQ(slurp(at("a")), "old a");
  EXPECT_EQ(slurp(at("c")), "old c");
  EXPECT_EQ(names(dir), (std::vector<std::string>{"a", "b", "c"}));
  fs::remove_all(at("b"));
  put(at("b"), "old b");

  const std::string head = std::string("files being written\nmade for\n") + dir + '\0' + '\0';
  const std::string marked = "." + std::string("a.dvtmp-4000000-1-aB3dE6");
  const std::string cases[] = {
      head + at("b") + '\0' + at("a") + '\0',                                  // a user's file as a temporary
      head + (fs::path(dir) / marked).string() + '\0' + at("a") + '\0' + at("c") + '\0' + at("b") + '\0',
      head + (fs::path(dir) / ".." / marked).string() + '\0' + (fs::path(dir) / ".." / "a").string() + '\0',
      head + (fs::path(dir).parent_path() / marked).string() + '\0' + (fs::path(dir).parent_path() / "a").string() + '\0',
  };
  put(fs::path(dir) / marked, "the user's");
  for (const std::string& text : cases) {
    put(journal, text);
    const rt::finished_file_set g = rt::finish_file_set(journal);
    EXPECT_TRUE(g.found && g.kept && g.foreign) << text;
    EXPECT_NE(g.why.find("left as it is"), std::string::npos) << g.why;
    for (const char* n : {"a", "b", "c"}) EXPECT_EQ(slurp(at(n)), std::string("old ") + n);
    EXPECT_EQ(slurp(fs::path(dir) / marked), "the user's");
    EXPECT_EQ(slurp(journal), text);
  }
  fs::remove(journal);
  fs::create_directory(journal);
  const rt::finished_file_set g = rt::finish_file_set(journal);
  EXPECT_TRUE(g.found);
  EXPECT_NE(g.why, "");
  EXPECT_TRUE(fs::is_directory(journal));
}

}  // namespace

namespace {

// A set whose journal lies in a folder of its own (as the keep folder) and
// whose files lie in another (the working folder), killed while its files
// were written: its journal names both. Copied with both folders elsewhere,
// the copy's journal is not finished there and nothing in either place
// changes; with its working folder moved away it is not finished either,
// until the folder is back.
TEST_F(FileSet, AJournalElsewhereThanItsFoldersIsLeftAndTouchesNothing) {
  const fs::path keep = fs::path(dir) / "keep", work = fs::path(dir) / "work";
  fs::create_directories(keep);
  fs::create_directories(work);
  const auto in = [&](const fs::path& folder, const char* n) { return (folder / n).string(); };
  for (const char* n : {"a", "b"}) put(work / n, std::string("old ") + n);
  const pid_t pid = ::fork();
  if (pid == 0) {
    auto* set = new rt::file_set(in(keep, "set.journal"), {work.string()});  // never destroyed: as a kill
    for (const char* n : {"a", "b"}) put(set->stage(in(work, n), 0644), std::string("new ") + n);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto state = [&](const fs::path& folder) {
    std::vector<std::string> s;
    for (const std::string& n : names(folder)) s.push_back(n + "=" + slurp(folder / n));
    return s;
  };
  const fs::path there = fs::path(dir) / "new";
  fs::create_directories(there);
  for (const fs::path& f : {keep, work}) fs::copy(f, there / f.filename(), fs::copy_options::recursive);
  const auto keep_was = state(keep), work_was = state(work);
  const auto copy_keep = state(there / "keep"), copy_work = state(there / "work");

  const rt::finished_file_set f = rt::finish_file_set(in(there / "keep", "set.journal"));
  EXPECT_TRUE(f.found);
  EXPECT_TRUE(f.elsewhere);
  EXPECT_EQ(f.made_for, (std::vector<std::string>{keep.string(), work.string()}));
  EXPECT_EQ(state(keep), keep_was);
  EXPECT_EQ(state(work), work_was);
  EXPECT_EQ(state(there / "keep"), copy_keep);
  EXPECT_EQ(state(there / "work"), copy_work);

  fs::rename(work, fs::path(dir) / "moved");
  EXPECT_TRUE(rt::finish_file_set(in(keep, "set.journal")).elsewhere);
  EXPECT_EQ(state(keep), keep_was);
  fs::rename(fs::path(dir) / "moved", work);
  const rt::finished_file_set g = rt::finish_file_set(in(keep, "set.journal"));
  EXPECT_FALSE(g.elsewhere);
  EXPECT_EQ(g.names.size(), 2u);
  EXPECT_EQ(names(work), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(slurp(work / "b"), "old b");
  EXPECT_FALSE(fs::exists(keep / "set.journal"));
}

// A killed set's record with the earlier files kept aside (a file system
// that exchanges no names): a set being put in place ends whole, each aside
// gone; one being undone gives each name its earlier file back, from its
// aside or from the temporary a link left; an aside of another maker's
// marks makes the record one this system did not write, and nothing moves.
TEST_F(FileSet, AKilledSetsAsidesGoWhenItIsWholeAndComeBackWhenItIsUndone) {
  const fs::path d(dir);
  const std::string marks = "4000000-1-aB3dE6";
  auto tmp = [&](const std::string& n) { return "." + n + ".dvtmp-" + marks; };
  auto aside = [&](const std::string& n) { return "." + n + ".dvwas-" + marks; };
  // The new file of N, made under WHERE: its record entry.
  auto made = [&](const std::string& n, const std::string& where) {
    put(d / where, "new " + n);
    struct stat sb {};
    EXPECT_EQ(::stat((d / where).c_str(), &sb), 0);
    return "file " + tmp(n) + '\0' + n + '\0' + std::to_string(sb.st_size) + '\0' +
           std::to_string(sb.st_mtim.tv_sec) + '\0' + std::to_string(sb.st_mtim.tv_nsec) + '\0' + '\n';
  };
  auto aside_entry = [](const std::string& as, const std::string& n) {
    return "aside " + as + '\0' + n + '\0' + '\n';
  };
  struct Case {
    const char* what;
    const char* state;
    std::function<std::string()> arrange;  // the record's entries, the folder made to match
    std::map<std::string, std::string> after;  // every name left, with its bytes
  };
  const Case cases[] = {
      {"whole: a renamed over its kept link, b not yet over its moved earlier file", "placing",
       [&] {
         fs::create_hard_link(d / "a", d / aside("a"));
         fs::rename(d / "b", d / aside("b"));
         fs::remove(d / "a");
         return made("a", "a") + made("b", tmp("b")) + aside_entry(aside("a"), "a") + aside_entry(aside("b"), "b");
       },
       {{"a", "new a"}, {"b", "new b"}, {"c", "old c"}}},
      {"undone: a renamed over, b's earlier file moved aside, c linked to a name that held nothing", "undoing",
       [&] {
         fs::rename(d / "a", d / aside("a"));
         fs::rename(d / "b", d / aside("b"));
         fs::remove(d / "c");
         std::string e = made("a", "a") + made("b", tmp("b")) + made("c", "c");
         fs::create_hard_link(d / "c", d / tmp("c"));
         return e + aside_entry(aside("a"), "a") + aside_entry(aside("b"), "b");
       },
       {{"a", "old a"}, {"b", "old b"}}},
      {"an aside of another maker's marks", "placing",
       [&] {
         fs::rename(d / "a", d / ".a.dvwas-4000001-1-aB3dE6");
         return made("a", "a") + aside_entry(".a.dvwas-4000001-1-aB3dE6", "a");
       },
       {{".a.dvwas-4000001-1-aB3dE6", "old a"}, {"a", "new a"}, {"b", "old b"}, {"c", "old c"}}},
  };
  const std::string rec = ".dvset-4000000-1.journal";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(d)) fs::remove(e.path());
    for (const char* n : {"a", "b", "c"}) put(d / n, std::string("old ") + n);
    const std::string text = std::string("file set record 2\n") + c.state + "\n" + c.arrange() + "end \n";
    put(d / rec, text);
    const auto done = rt::finish_interrupted_sets(dir);
    ASSERT_EQ(done.size(), 1u);
    std::map<std::string, std::string> left;
    for (const std::string& n : names(d))
      if (n != rec) left[n] = slurp(d / n);
    EXPECT_EQ(left, c.after);
    EXPECT_EQ(done[0].foreign, fs::exists(d / rec)) << done[0].why;
  }
}

}  // namespace
