// The kept analysis in a file, as a master hands it to its servants: what
// is read writes the same bytes again, what points into the writer's own
// arrays stays behind, and a file that is not one (missing, of another
// form, damaged, short, with counts that do not fit) is refused with the
// object left as it was.
#include "solver/lu/kept_analysis_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KeptAnalysisFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kept-analysis-file-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    k_.pattern.valid = true;
    k_.pattern.m = k_.pattern.n = 3;
    k_.pattern.ne = 4;
    k_.pattern.irn = {1, 2, 3, 3};
    k_.pattern.by_columns = true;
    k_.pattern.starts = {0, 1, 2, 4};
    k_.pattern.match = {1, 2, 3};
    ma48mod::block_choice b;
    b.rows = 2;
    b.nr = 2;
    b.iq = {2, 1};
    b.ip = {1, 2};
    b.info5[3] = 7;
    b.searched_room = 1.5;
    k_.pattern.blocks[1] = b;
    k_.pattern.out_keep = {3, 1, 2, 3, 2, 1};
    k_.pattern.form = ma48mod::pattern_form::map_by_columns;
    k_.pattern.side = {0x85};
    k_.pattern.diag_at = {1, 2, 3};
    k_.pattern.off_at = {2, 3, 4};
    k_.pattern.info[0] = 0;
    k_.pattern.info[4] = 9;
    k_.pattern.rinfo = 2.5f;
    k_.pattern.lfact[1] = 40;
    k_.pattern.map_fills = true;
    k_.attempt_reuse = true;
    k_.last_reuse.kept = 1;
    k_.older.pivath = "PIV1";
    k_.values.handed.emplace().ip = {1, 2, 3};
    k_.values.factored.emplace().n = 3;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  ma48mod::kept_analysis k_;
};

TEST_F(KeptAnalysisFile, WhatIsReadWritesTheSameBytesAndLeavesTheWritersArraysBehind) {
  const fs::path a = dir_ / "a", b = dir_ / "b";
  ASSERT_TRUE(ma48mod::write_kept_analysis(k_, a.string()));
  EXPECT_EQ(fs::status(a).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  ma48mod::kept_analysis read;
  ASSERT_EQ(ma48mod::read_kept_analysis(a.string(), read), "");
  EXPECT_TRUE(read.pattern.valid && read.attempt_reuse && read.pattern.by_columns);
  EXPECT_EQ(read.pattern.blocks.at(1).iq, (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(read.pattern.lfact.at(1), 40);
  EXPECT_EQ(read.older.pivath.view(), "PIV1");
  EXPECT_EQ(read.pattern.form, ma48mod::pattern_form::map_by_columns);
  EXPECT_EQ(read.pattern.map_fills, std::optional<bool>(true));
  // Nothing of the writer's arrays: the trial's hand-over and the record of
  // its factors are the values of the arrays the writer holds.
  EXPECT_FALSE(read.values.handed.has_value());
  EXPECT_FALSE(read.values.factored.has_value());
  ASSERT_TRUE(ma48mod::write_kept_analysis(read, b.string()));
  EXPECT_EQ(bytes_of(a), bytes_of(b));
}

TEST_F(KeptAnalysisFile, AFileThatIsNotOneIsRefusedAndLeavesTheObjectAsItWas) {
  const fs::path good = dir_ / "good";
  ASSERT_TRUE(ma48mod::write_kept_analysis(k_, good.string()));
  const std::string bytes = bytes_of(good);
  k_.pattern.irn = {1, 2};  // four entries, two rows
  ASSERT_TRUE(ma48mod::write_kept_analysis(k_, (dir_ / "odd").string()));
  struct bad_case {
    const char* what;
    std::string content;  // empty: no file
    const char* why;
  };
  std::string flipped = bytes;
  flipped[20] = static_cast<char>(flipped[20] ^ 1);
  std::string short_one = bytes.substr(0, bytes.size() - 3);
  std::string other = bytes;
  other[0] = 'Z';
  const bad_case cases[] = {
      {"missing", "", "cannot be opened"},
      {"another form", other, "is not a kept analysis"},
      {"a byte changed", flipped, "does not hold what its digest says"},
      {"short", short_one, "does not hold what its digest says"},
      {"counts that do not fit", bytes_of(dir_ / "odd"), "holds counts that do not fit one another"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path p = dir_ / "bad";
    fs::remove(p);
    if (!c.content.empty()) std::ofstream(p, std::ios::binary) << c.content;
    ma48mod::kept_analysis into;
    into.pattern.m = 99;
    EXPECT_EQ(ma48mod::read_kept_analysis(p.string(), into), c.why);
    EXPECT_EQ(into.pattern.m, 99);
    EXPECT_FALSE(into.pattern.valid);
  }
}

}  // namespace
