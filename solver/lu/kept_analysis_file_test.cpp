// The kept analysis in a file, as a master hands it to its servants: what
// is read writes the same bytes again, what points into the writer's own
// arrays stays behind, and a file that is not one (missing, of another
// form, damaged, short, with counts that do not fit) is refused with the
// object left as it was.
#include "solver/lu/kept_analysis_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include "solver/base/test_support.h"
#include "solver/lu/kept_file_pass.h"
#include "solver/lu/lu_services_fixture.h"
#include "solver/lu/ngmnz.h"

namespace {

namespace fs = std::filesystem;
using i32 = std::int32_t;
constexpr i32 kIntMin = std::numeric_limits<i32>::min();

std::string bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of a file with its digest (of all that precedes it) taken
// again, as a writer of those contents would.
std::string with_digest_retaken(std::string bytes) {
  const std::uint64_t h = ma48mod::kept_file_digest(bytes.data(), bytes.size() - sizeof(std::uint64_t));
  std::memcpy(bytes.data() + bytes.size() - sizeof h, &h, sizeof h);
  return bytes;
}

// The lists of a kept analysis's file in the order written.
enum class list { rows, columns, starts, matching, final_rows, map, keep, side, diag_at, off_at };

// Where the values of list L begin in the bytes of a file.
std::size_t values_at(const std::string& f, list l) {
  std::size_t at = 8 + 2 + 3 * 4;  // the name, two flags, M, N and NE
  const auto count = [&] {
    std::uint64_t v = 0;
    std::memcpy(&v, f.data() + at, sizeof v);
    return static_cast<std::size_t>(v);
  };
  const auto skip = [&](std::size_t size) { at += 8 + count() * size; };
  int next = 0;
  // Whether the next list is L (AT then at its values), else past it.
  const auto reached = [&](std::size_t size) {
    if (static_cast<int>(l) == next++) {
      at += 8;
      return true;
    }
    skip(size);
    return false;
  };
  if (reached(4) || reached(4)) return at;
  at += 8 + 1 + 1;  // the rows' digest, the form, by columns
  if (reached(4) || reached(4)) return at;
  const std::size_t blocks = count();
  at += 8;
  for (std::size_t b = 0; b < blocks; ++b) {
    at += 5 * 4;  // its key, rows, order, entries and packed columns
    skip(4);
    skip(4);
    at += 7 * 4 + 4 + 8 + 8;  // INFO(1:7), RINFO, the searched room and work
  }
  if (reached(4) || reached(4) || reached(4) || reached(1) || reached(4) || reached(4)) return at;
  return std::string::npos;
}

// The fixture's matrix analysed on arrays of its own into OWN: the final
// pattern and map kept as they are (not by columns).
void analyse_on_own_arrays(ma48mod::kept_analysis& own) {
  float cntl[5];
  i32 icntl[9], info[12] = {};
  float rinfo = 0.0F;
  ma48i(cntl, icntl);
  rt::farray<i32, 1> lindepj;
  const i32 la = 20 * 8;
  rt::farray<float, 1> a(la);
  rt::farray<i32, 1> irn(la), jcn(la);
  const i32 entries[8][2] = {{1, 1}, {4, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}};
  for (i32 k = 1; k <= 8; ++k) {
    a(k) = static_cast<float>(k + 3);
    irn(k) = entries[k - 1][0];
    jcn(k) = entries[k - 1][1];
  }
  rt::farray<i32, 1> keep(50);
  ma48mod::ma48a_clean(own, ma48mod::analysis_arrays::own, 4, 4, 8, 1, la, a, irn, jcn, keep, cntl, icntl, info,
                       rinfo, lindepj);
  ASSERT_EQ(info[0], 0);
  ASSERT_NE(own.pattern.form(), ma48mod::pattern_form::map_by_columns);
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
    k_.pattern.last_trial_room[1] = 40;
    k_.last_reuse.kept = 1;
    k_.older.pivath = "PIV1";
    k_.values.factored.emplace().n = 3;
  }
  // The fixture's analysis (a map kept by columns) to BY_COLUMNS, and the
  // same matrix analysed on arrays of its own (the final pattern and map
  // kept as they are) to COPIES.
  void write_both_forms(const fs::path& by_columns, const fs::path& copies) {
    ma48mod::kept_analysis own;
    ASSERT_NO_FATAL_FAILURE(analyse_on_own_arrays(own));
    ASSERT_TRUE(ma48mod::write_kept_analysis(k_, by_columns.string()));
    ASSERT_TRUE(ma48mod::write_kept_analysis(own, copies.string()));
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
  EXPECT_EQ(read.pattern.last_trial_room.at(1), 40);
  EXPECT_EQ(read.older.pivath.view(), "PIV1");
  EXPECT_EQ(read.pattern.form(), ma48mod::pattern_form::map_by_columns);
  EXPECT_EQ(read.pattern.rows(), k_.pattern.rows());
  EXPECT_EQ(read.pattern.keep(), k_.pattern.keep());
  EXPECT_EQ(read.pattern.map_fills(), std::optional<bool>(true));
  // Nothing of the writer's arrays: the record of its factors is of the
  // values of the arrays the writer holds.
  EXPECT_FALSE(read.values.factored.has_value());
  ASSERT_TRUE(ma48mod::write_kept_analysis(read, b.string()));
  EXPECT_EQ(bytes_of(a), bytes_of(b));
}

// The digest is taken as the writer writes, value by value: the same as of
// the bytes whole, and one bit changed anywhere (in a block of 32, in the
// tail short of one) or one byte more changes it.
TEST_F(KeptAnalysisFile, TheDigestIsOfTheBytesWholeAndSeesEveryBitChanged) {
  const fs::path a = dir_ / "a";
  ASSERT_TRUE(ma48mod::write_kept_analysis(k_, a.string()));
  const std::string f = bytes_of(a);
  std::uint64_t written = 0;
  ASSERT_GT(f.size(), sizeof written);
  std::memcpy(&written, f.data() + f.size() - sizeof written, sizeof written);
  EXPECT_EQ(ma48mod::kept_file_digest(f.data(), f.size() - sizeof written), written);

  std::string bytes(77, '\0');
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 37 + 11);
  const std::uint64_t whole = ma48mod::kept_file_digest(bytes.data(), bytes.size());
  for (std::size_t k = 0; k < bytes.size(); ++k)
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = bytes;
      changed[k] = static_cast<char>(changed[k] ^ (1 << bit));
      EXPECT_NE(ma48mod::kept_file_digest(changed.data(), changed.size()), whole) << k << " " << bit;
    }
  const std::string longer = bytes + '\0';
  EXPECT_NE(ma48mod::kept_file_digest(longer.data(), longer.size()), whole);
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
    odd = with_digest_retaken(odd);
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

// A file of the right sizes and digest with one value out of the range a
// later pass indexes with (believed, the first reader of the keep array's
// 2^28 wrote as far past a vector, SIGSEGV) is refused where it is read,
// the object left as it was: each list the analysis and its trial index
// with, in the form a pattern by columns keeps on the step's arrays (rows,
// starts, keep array, the places its map is made from) and in the copies a
// pattern on other arrays keeps (final rows, map). Each file as written
// reads back.
TEST_F(KeptAnalysisFile, AFileWithAnIndexOutOfRangeIsRefused) {
  const fs::path by_columns = dir_ / "by-columns", copies = dir_ / "copies";
  ASSERT_NO_FATAL_FAILURE(write_both_forms(by_columns, copies));
  struct bad_case {
    const char* what;
    const fs::path* file;
    list in;
    std::size_t at;
    std::int32_t value;
    bool twice = false;  // the value before it in place of VALUE
  };
  const bad_case cases[] = {
      {"the keep array's first value 2^28", &by_columns, list::keep, 0, 1 << 28},
      {"a row permutation taking a row twice", &by_columns, list::keep, 1, 0, true},
      {"a column permutation with a column 0", &by_columns, list::keep, 4, 0},
      {"a column permutation taking a column twice", &by_columns, list::keep, 5, 0, true},
      {"a row handed in beyond M", &by_columns, list::rows, 3, 5},
      {"column starts not rising", &by_columns, list::starts, 2, 7},
      {"a column's first diagonal place beyond NE", &by_columns, list::diag_at, 0, 1 << 28},
      {"a final row beyond M", &copies, list::final_rows, 2, 9},
      {"a map's place beyond NZPERM", &copies, list::map, 5, 1 << 28},
      {"the keep array's first value 2^28, kept as copies", &copies, list::keep, 0, 1 << 28},
      // The ends of an int's range, where arithmetic before the comparison
      // would overflow: NZPERM's place (KEEP(IPTRO+N+1)), the count of
      // blocks, the first place of the map (summed entries negative).
      {"NZPERM's place -2^31", &by_columns, list::keep, 25, kIntMin},
      {"NZPERM's place -2^31, kept as copies", &copies, list::keep, 25, kIntMin},
      {"the count of blocks -2^31", &by_columns, list::keep, 28, kIntMin},
      {"the map's first place -2^31", &copies, list::map, 0, kIntMin},
      {"a column's first diagonal place -2^31", &by_columns, list::diag_at, 0, kIntMin},
  };
  for (const fs::path* good : {&by_columns, &copies}) {
    ma48mod::kept_analysis read;
    EXPECT_EQ(ma48mod::read_kept_analysis(good->string(), read), "") << good->string();
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = bytes_of(*c.file);
    const std::size_t at = values_at(bytes, c.in);
    ASSERT_NE(at, std::string::npos);
    std::int32_t value = c.value;
    if (c.twice) std::memcpy(&value, bytes.data() + at + 4 * (c.at - 1), sizeof value);
    std::memcpy(bytes.data() + at + 4 * c.at, &value, sizeof value);
    const fs::path p = dir_ / "bad";
    std::ofstream(p, std::ios::binary | std::ios::trunc) << with_digest_retaken(bytes);
    ma48mod::kept_analysis into;
    into.last_reuse.kept = 99;
    EXPECT_EQ(ma48mod::read_kept_analysis(p.string(), into), "holds an index out of range");
    EXPECT_EQ(into.last_reuse.kept, 99);
    EXPECT_FALSE(into.pattern.valid());
  }
}

// A file whose indexes are in range but whose analysis is not one of the
// pattern it keeps is refused: each case had the kept pivots factorise
// another matrix, or a servant's trial read rows outside a block.
TEST_F(KeptAnalysisFile, AFileHoldingAnAnalysisOfAnotherPatternIsRefused) {
  const fs::path by_columns = dir_ / "by-columns", copies = dir_ / "copies";
  ASSERT_NO_FATAL_FAILURE(write_both_forms(by_columns, copies));
  struct other_case {
    const char* what;
    const fs::path* file;
    std::size_t at;  // bytes from the start of a list's values, or before the column starts' count
    list in;
    std::function<void(std::string&, std::size_t)> change;
    const char* why = "holds an analysis of another pattern";
  };
  const auto byte = [](unsigned char v) {
    return [v](std::string& b, std::size_t at) { b[at] = static_cast<char>(v); };
  };
  // The value at place AT of a list of 4-byte values set to the one before.
  const auto as_the_one_before = [](std::string& b, std::size_t at) { std::memcpy(&b[at], &b[at - 4], 4); };
  const other_case cases[] = {
      {"an entry's side 3 for 1: the entry on another's place", &by_columns, 0, list::side, byte(0x57)},
      // (its off-diagonal place is outside the entries, which the index check finds)
      {"an entry's side 0 for 1: the entry outside its column's block", &by_columns, 0, list::side, byte(0x54),
       "holds an index out of range"},
      {"the rows' digest another's", &by_columns, 8 + 1 + 1 + 8, list::starts,
       [](std::string& b, std::size_t at) { b[at] = static_cast<char>(b[at] ^ 1); }},
      {"a column's final rows the same row twice", &copies, 4, list::final_rows, as_the_one_before},
      {"two entries mapped to one place", &copies, 4, list::map, as_the_one_before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = bytes_of(*c.file);
    std::size_t at = values_at(bytes, c.in);
    ASSERT_NE(at, std::string::npos);
    at = c.in == list::starts ? at - c.at : at + c.at;
    c.change(bytes, at);
    const fs::path p = dir_ / "other";
    std::ofstream(p, std::ios::binary | std::ios::trunc) << with_digest_retaken(bytes);
    ma48mod::kept_analysis into;
    into.last_reuse.kept = 99;
    EXPECT_EQ(ma48mod::read_kept_analysis(p.string(), into), c.why);
    EXPECT_EQ(into.last_reuse.kept, 99);
  }
}

// The inputs the reader's fuzzing found hostile, kept as its regression
// inputs (testdata/kept-fuzz, each the bytes of a file before its digest,
// as scripts/fuzz-kept.sh feeds them), beside a sound file of the example:
// each is read or refused with its reason, the object then as it was, with
// no undefined behaviour on the way (the sanitizer build runs these).
TEST_F(KeptAnalysisFile, TheFuzzersFindingsAreRefused) {
  const struct {
    const char* input;
    const char* why;
  } cases[] = {
      {"sound-minicge.in", ""},
      {"sound-fuzz-matrix.in", ""},
      // The example's servant file with NZPERM's place -2^31: its "minus
      // one" overflowed.
      {"nzperm-int-min.in", "holds an index out of range"},
      // The example's servant file with one entry's side 3 for 1: the
      // entry on another's place (a servant solved another matrix).
      {"minicge-side-of-another.in", "holds an analysis of another pattern"},
      // The fuzzer's own matrix with the analysis's INFO(1) negative: its
      // passes reported the failure of an analysis that was kept.
      {"failed-analysis-report.in", "holds the report of a failed analysis"},
      // Its rows' digest not theirs: a pass analysed afresh on the kept
      // pattern took its own rows for others'.
      {"rows-digest-of-others.in", "holds an analysis of another pattern"},
      // The fuzzing of the passes on what the reader accepted, before it
      // checked the analysis against its pattern: rows outside a block had
      // the trial read outside its arrays (three files), a pass solved
      // another matrix, and one (a smaller matrix's, its repair bounds no
      // numbers) had the trial convert its bound of a block's room to an
      // int with undefined behaviour.
      {"trial-outside-arrays-1.in", "holds an analysis of another pattern"},
      {"trial-outside-arrays-2.in", "holds an analysis of another pattern"},
      {"trial-outside-arrays-3.in", "holds an analysis of another pattern"},
      {"solution-of-another.in", "holds an analysis of another pattern"},
      {"repair-bound-not-a-number.in", "holds an analysis of another pattern"},
      // A block's kept report negative (and with it, rows swapped in the
      // row permutation): replayed, the pass reported the analysis failed.
      {"block-report-of-a-failure.in", "holds an analysis of another pattern"},
      {"rows-swapped-block-report.in", "holds an analysis of another pattern"},
      // A block's rank 2^31 - 1: replayed, the analysis's sum of the
      // blocks' ranks overflowed.
      {"block-rank-past-an-int.in", "holds an analysis of another pattern"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    std::string bytes = bytes_of(fs::path(KX_TESTDATA_DIR) / "kept-fuzz" / c.input);
    ASSERT_FALSE(bytes.empty());
    bytes.append(sizeof(std::uint64_t), '\0');
    const fs::path p = dir_ / "input";
    std::ofstream(p, std::ios::binary | std::ios::trunc) << with_digest_retaken(bytes);
    ma48mod::kept_analysis into;
    into.last_reuse.kept = 99;
    EXPECT_EQ(ma48mod::read_kept_analysis(p.string(), into), c.why);
    if (*c.why != '\0') {
      EXPECT_EQ(into.last_reuse.kept, 99);
    } else {
      // What is accepted gives the passes on it their own solutions.
      EXPECT_LE(kept_file_pass::worst_error(into), 1e-5);
    }
  }
}

// The fuzzer's sound file of its own matrix is that matrix's analysis as a
// master keeps it: a change of the analysis changes it here too.
TEST_F(KeptAnalysisFile, TheFuzzersSoundFileIsItsMatrixsAnalysis) {
  const fs::path p = dir_ / "sound";
  ASSERT_TRUE(kept_file_pass::sound_file(p.string()));
  std::string bytes = bytes_of(p);
  ASSERT_GT(bytes.size(), sizeof(std::uint64_t));
  bytes.resize(bytes.size() - sizeof(std::uint64_t));
  EXPECT_TRUE(bytes == bytes_of(fs::path(KX_TESTDATA_DIR) / "kept-fuzz" / "sound-fuzz-matrix.in"));
  ma48mod::kept_analysis kept;
  ASSERT_EQ(ma48mod::read_kept_analysis(p.string(), kept), "");
  EXPECT_EQ(kept.pattern.form(), ma48mod::pattern_form::map_by_columns);
  EXPECT_LE(kept_file_pass::worst_error(kept), 1e-5);
  EXPECT_EQ(kept.last_reuse.kept, 2);
}

}  // namespace
