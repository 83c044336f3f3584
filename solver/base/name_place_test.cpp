// How a new file takes its name, on a local folder and through a FUSE view
// of one (which exchanges no names): the name holds the new bytes, the
// earlier entry is there to give back until the set drops it, and nothing
// is left beside the name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cmake/test_scratch_folder.h"
#include "runtime/file_make.h"
#include "runtime/name_place.h"
#include "solver/runctl/mount_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> names(const fs::path& d) {
  std::vector<std::string> n;
  for (const auto& e : fs::directory_iterator(d)) n.push_back(e.path().filename().string());
  std::sort(n.begin(), n.end());
  return n;
}

class NamePlace : public ::testing::Test {
 protected:
  void SetUp() override {
    top = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "kx_nameplace_");
    fs::create_directories(fs::path(top) / "src");
    put(fs::path(top) / "outside", "the user's");
  }
  void TearDown() override {
    view.reset();
    std::error_code ec;
    fs::remove_all(top, ec);
  }
  // The folder the files are put in: the local one, or a FUSE view of it.
  fs::path folder(bool through_fuse) {
    if (!through_fuse) return fs::path(top) / "src";
    view = std::make_unique<kx_testing::bind_view>(fs::path(top) / "src", fs::path(top) / "mnt");
    return view->why.empty() ? fs::path(top) / "mnt" : fs::path();
  }
  std::string top;
  std::unique_ptr<kx_testing::bind_view> view;
};

// Each kind of entry under the name (none, an earlier file, a link to a
// file outside), in each folder: taken, given back, taken and dropped.
TEST_F(NamePlace, TakenGivenBackAndDroppedLeaveOneFileUnderTheName) {
  enum class earlier { nothing, file, link };
  for (bool fuse : {false, true}) {
    const fs::path d = folder(fuse);
    if (d.empty()) {
      std::cout << "[  SKIPPED ] the FUSE half: " << view->why << '\n';
      continue;
    }
    for (earlier was : {earlier::nothing, earlier::file, earlier::link}) {
      SCOPED_TRACE(std::string(fuse ? "through FUSE, " : "local, ") + "earlier " + std::to_string(int(was)));
      const fs::path target = d / "out.har";
      if (was == earlier::file) put(target, "earlier");
      if (was == earlier::link) fs::create_symlink(fs::path(top) / "outside", target);
      const auto before = names(d);
      for (bool drop : {false, true}) {
        std::string tmp;
        const int fd = rt::make_temp_beside(target.string(), tmp);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "new", 3), 3);
        ::close(fd);
        const std::string aside = rt::aside_name(tmp);
        rt::name_taken how{};
        ASSERT_EQ(rt::take_name(tmp, target.string(), aside, how), 0) << std::strerror(errno);
        // Through FUSE no name is exchanged: the fallbacks are what ran.
        const rt::name_taken expected =
            was == earlier::nothing ? (fuse ? rt::name_taken::linked : rt::name_taken::nothing_there)
                                    : (fuse ? rt::name_taken::kept_aside : rt::name_taken::exchanged);
        EXPECT_EQ(how, expected);
        EXPECT_EQ(slurp(target), "new");
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(slurp(fs::path(top) / "outside"), "the user's");
        if (!drop) {
          rt::give_name_back(tmp, target.string(), aside, how);
          rt::discard_temp(tmp);
          EXPECT_EQ(names(d), before);
          if (was == earlier::file) {
            EXPECT_EQ(slurp(target), "earlier");
          }
          if (was == earlier::link) {
            EXPECT_TRUE(fs::is_symlink(target));
          }
          continue;
        }
        rt::drop_earlier(tmp, aside, how);
        rt::done_in_flight(tmp);
        EXPECT_EQ(names(d), std::vector<std::string>{"out.har"});
        EXPECT_EQ(slurp(target), "new");
      }
      fs::remove(target);
    }
  }
}

// A record's earlier file after a kill: dropped beside a name that holds the
// new file, given its name back where the name holds nothing; an entry
// that is no file of this user's (a folder), or a name not of an aside's
// form (a user's file a record might name), left as it is.
TEST_F(NamePlace, AnAsideAfterAKillIsDroppedOrGivenBack) {
  const fs::path d = folder(false);
  struct Case {
    const char* what;
    const char* aside_leaf;
    bool target_there, aside_a_folder;
    bool done;
    std::vector<std::string> left;
    const char* bytes;
  } const cases[] = {
      {"the new file in place", ".out.dvwas-1-2-abcdef", true, false, true, {"out"}, "new"},
      {"the name empty", ".out.dvwas-1-2-abcdef", false, false, true, {"out"}, "earlier"},
      {"a folder under the aside's name", ".out.dvwas-1-2-abcdef", true, true, false, {".out.dvwas-1-2-abcdef", "out"}, "new"},
      {"a user's file", "notes.txt", true, false, false, {"notes.txt", "out"}, "new"},
      {"another name's aside", ".other.dvwas-1-2-abcdef", false, false, false, {".other.dvwas-1-2-abcdef"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path aside = d / c.aside_leaf, target = d / "out";
    if (c.aside_a_folder) fs::create_directory(aside);
    else put(aside, "earlier");
    if (c.target_there) put(target, "new");
    EXPECT_EQ(rt::finish_aside(aside.string(), target.string()), c.done);
    EXPECT_EQ(names(d), c.left);
    EXPECT_EQ(slurp(target), c.bytes);
    fs::remove_all(aside);
    fs::remove(target);
  }
}

// The start's look at a folder: one where files take their names (local or
// through FUSE) passes and leaves nothing; one that holds no file is left
// to the make of the output.
TEST_F(NamePlace, AFolderWhereFilesTakeTheirNamesPassesTheStartsLook) {
  bool no_file = true;
  for (bool fuse : {false, true}) {
    const fs::path d = folder(fuse);
    if (d.empty()) continue;
    EXPECT_EQ(rt::outputs_cannot_be_placed_in(d.string(), no_file), "") << fuse;
    EXPECT_FALSE(no_file);
    EXPECT_TRUE(names(d).empty());
  }
  EXPECT_EQ(rt::outputs_cannot_be_placed_in((fs::path(top) / "no-such").string(), no_file), "");
  EXPECT_TRUE(no_file);
}

}  // namespace
