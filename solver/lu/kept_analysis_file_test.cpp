// The kept analysis in a file, as a master hands it to its servants: what
// is read writes the same bytes again, what points into the writer's own
// arrays stays behind, and a file that is not one (missing, of another
// form, damaged, short, with counts that do not fit) is refused with the
// object left as it was.
#include "solver/lu/kept_analysis_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "solver/base/test_support.h"
#include "solver/lu/lu_services_fixture.h"
#include "solver/lu/ngmnz.h"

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
    // A kept analysis as a pass leaves it: the analysis of a 4 by 4 pattern
    // by columns on the step's arrays (a cycle through every column, one
    // block), its map kept by columns.
    ngmnz::reset();
    lu_fixture::triplets t;
    t.n = 4;
    t.add(1, 1, 4.0F);
    t.add(4, 1, 1.0F);
    t.add(1, 2, 1.0F);
    t.add(2, 2, 5.0F);
    t.add(2, 3, 1.0F);
    t.add(3, 3, 6.0F);
    t.add(3, 4, 1.0F);
    t.add(4, 4, 7.0F);
    lu_fixture::step_factors s(t);
    s.analyse(k_);
    ASSERT_EQ(s.info[0], 0);
    ASSERT_EQ(k_.pattern.form(), ma48mod::pattern_form::map_by_columns);
    k_.pattern.lfact[1] = 40;
    k_.last_reuse.kept = 1;
    k_.older.pivath = "PIV1";
    k_.values.handed.emplace().ip = {1, 2, 3};
    k_.values.factored.emplace().n = 3;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    ngmnz::reset();
  }
  kx_testing::fresh_run run_;
  fs::path dir_;
  ma48mod::kept_analysis k_;
};

TEST_F(KeptAnalysisFile, WhatIsReadWritesTheSameBytesAndLeavesTheWritersArraysBehind) {
  const fs::path a = dir_ / "a", b = dir_ / "b";
  ASSERT_TRUE(ma48mod::write_kept_analysis(k_, a.string()));
  EXPECT_EQ(fs::status(a).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  ma48mod::kept_analysis read;
  ASSERT_EQ(ma48mod::read_kept_analysis(a.string(), read), "");
  EXPECT_TRUE(read.pattern.valid() && read.attempt_reuse() && read.pattern.by_columns());
  ASSERT_EQ(read.pattern.blocks.size(), k_.pattern.blocks.size());
  for (const auto& [jb, c] : k_.pattern.blocks) EXPECT_EQ(read.pattern.blocks.at(jb).iq, c.iq);
  EXPECT_EQ(read.pattern.lfact.at(1), 40);
  EXPECT_EQ(read.older.pivath.view(), "PIV1");
  EXPECT_EQ(read.pattern.form(), ma48mod::pattern_form::map_by_columns);
  EXPECT_EQ(read.pattern.rows(), k_.pattern.rows());
  EXPECT_EQ(read.pattern.keep(), k_.pattern.keep());
  EXPECT_EQ(read.pattern.map_fills(), std::optional<bool>(true));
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
  // Counts that do not fit what the file holds (NE, after the name, two
  // flags and M and N, one more than its rows), with the digest of what it
  // then holds: no kept pattern holds such lists, so only a file can.
  std::string odd = bytes;
  {
    const std::size_t at = 8 + 2 + 4 + 4;
    std::int32_t ne = 0;
    std::memcpy(&ne, odd.data() + at, sizeof ne);
    ++ne;
    std::memcpy(odd.data() + at, &ne, sizeof ne);
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t k = 0; k + sizeof h < odd.size(); ++k) {
      h ^= static_cast<unsigned char>(odd[k]);
      h *= 1099511628211ull;
    }
    std::memcpy(odd.data() + odd.size() - sizeof h, &h, sizeof h);
  }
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
      {"counts that do not fit", odd, "holds counts that do not fit one another"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path p = dir_ / "bad";
    fs::remove(p);
    if (!c.content.empty()) std::ofstream(p, std::ios::binary) << c.content;
    ma48mod::kept_analysis into;
    into.last_reuse.kept = 99;
    EXPECT_EQ(ma48mod::read_kept_analysis(p.string(), into), c.why);
    EXPECT_EQ(into.last_reuse.kept, 99);
    EXPECT_FALSE(into.pattern.valid());
  }
}

}  // namespace
