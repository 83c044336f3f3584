/*
 * Checks the character transfer byte by byte: blocks are written through a stream unit and
 * compared with hand-built records, read back into a longer container, fed in damaged form, and
 * copied by section. Strings keeps a character buffer together with the iterator that walks it,
 * and both go to the writer and reader as a pair. The tests share one unit number, so a file
 * opened for reading is closed again before the unit is reused. A sparse write also needs the
 * number of non-blank strings, taken from nnz() or known beforehand.
 */
#include "solver/har/har_data_write_c_c.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/har_records.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/har_test_units.h"
#include "solver/har/read_write_error_handler.h"
#include "solver/runctl/file_test_support.h"

namespace {

using namespace har_test_bytes;
using data_container_types::vec_ref;
using indexing_types::indexer;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;

constexpr std::int32_t kHarDataWriteCCUnit = 63;
const har_test_units::stream_unit har_data_write_c_c_io{.unit = kHarDataWriteCCUnit, .out = "c.har"};
const std::string b8(8, ' ');

// `n` strings of `len` characters, as a container and its iterator.
struct Strings {
  std::vector<char> chars;
  indexer it;
  // The buffer starts blank, so strings without an entry in `init` stay blank; the given ones are
  // cut or padded to `len`, since the container has no terminators or lengths of its own.
  Strings(std::int32_t len, std::int32_t n, const std::vector<std::string>& init = {}) : chars(std::size_t(len) * n, ' ') {
    for (std::size_t i = 0; i < init.size(); ++i) {
      std::string s = init[i];
      s.resize(static_cast<std::size_t>(len), ' ');
      std::memcpy(chars.data() + i * static_cast<std::size_t>(len), s.data(), static_cast<std::size_t>(len));
    }
    // The first dimension runs over the characters of one string and the second over the strings;
    // starting at 1 with full counts makes the walk cover the whole buffer.
    std::int32_t dims[] = {len, n}, one[] = {1, 1};
    indexing_types::indexer_init(it, dims, one, dims);
  }
  ~Strings() { indexing_types::indexer_release(it); }
  std::int64_t nnz() {
    std::int64_t n = 0;
    har_data_write_c_c::compute_sparsity_c(chars, it, n);
    return n;
  }
  std::string text() const { return {chars.begin(), chars.end()}; }
};

TEST(CharacterTransfer, RecordBytes) {
  file_run run;
  {
    SCOPED_TRACE("full: trimmed strings with their lengths");
    Strings s(4, 2, {"AB", "    "});
    EXPECT_EQ(s.nnz(), 1);
    std::string got = har_data_write_c_c_io.written(
        [&] { har_data_write_c_c::write_header_c_c(kHarDataWriteCCUnit, s.chars, s.it, 1, false); });
    std::string content = b8 + i64(1) + i64(2) + i64(1) + i32(2) + "AB" + i32(0);
    // 8 blanks, three 8-byte integers (24), then 4 + 2 bytes for "AB" and a bare 4-byte length for
    // the blank string: 8 + 24 + 6 + 4 = 42.
    EXPECT_EQ(content.size(), 42u);
    EXPECT_EQ(got, rec(content));
  }
  {
    SCOPED_TRACE("sparse: only the non-blank strings, by number");
    // Strings 2 and 4 are the non-blank ones. The leading blank of " x" counts as a character, so
    // its stored length is 2; only trailing blanks are dropped.
    Strings s(3, 4, {"", " x", "", "abc"});
    std::string got = har_data_write_c_c_io.written(
        [&] { har_data_write_c_c::write_header_c_c(kHarDataWriteCCUnit, s.chars, s.it, s.nnz(), true); });
    EXPECT_EQ(got, rec(b8 + i64(1) + i64(2) + i64(1) + i64(2) + i64(4) + i32(2) + " x" + i32(3) + "abc"));
  }
  {
    SCOPED_TRACE("all blank sparse, and no strings full: one record with count 0");
    Strings s(3, 2);
    EXPECT_EQ(s.nnz(), 0);
    EXPECT_EQ(har_data_write_c_c_io.written(
                  [&] { har_data_write_c_c::write_header_c_c(kHarDataWriteCCUnit, s.chars, s.it, 0, true); }),
              rec(b8 + i64(1) + i64(0) + i64(1)));
    Strings none(3, 0);
    EXPECT_EQ(har_data_write_c_c_io.written(
                  [&] { har_data_write_c_c::write_header_c_c(kHarDataWriteCCUnit, none.chars, none.it, 0, false); }),
              rec(b8 + i64(1) + i64(0) + i64(1)));
  }
}

TEST(CharacterTransfer, RecordCapacityFollowsTheStringLength) {
  file_run run;
  // With L = 12 a full record holds 29996 / 16 = 1874 strings and a sparse one 29996 / 24 = 1249.
  // One string more opens a second record, while 3748 = 2 * 1874 must not leave an empty third
  // one. The names have at most 8 characters, so a limit based on trimmed lengths would give other
  // counts.
  struct Case { std::int32_t n; bool sparse; std::vector<std::int64_t> counts; } cases[] = {
      {1874, false, {1874}}, {1875, false, {1874, 1}}, {3748, false, {1874, 1874}},
      {1249, true, {1249}},  {1250, true, {1249, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + (c.sparse ? " sparse" : " full"));
    std::vector<std::string> init;
    for (std::int32_t i = 0; i < c.n; ++i) init.push_back("name" + std::to_string(i));
    Strings s(12, c.n, init);
    auto recs = records_of(har_data_write_c_c_io.written(
        [&] { har_data_write_c_c::write_header_c_c(kHarDataWriteCCUnit, s.chars, s.it, c.n, c.sparse); }));
    ASSERT_EQ(recs.size(), c.counts.size());
    for (std::size_t r = 0; r < recs.size(); ++r) {
      // The record number counts down, so the last record of a block carries 1.
      EXPECT_EQ(at64(recs[r], 8), static_cast<std::int64_t>(recs.size() - r));
      EXPECT_EQ(at64(recs[r], 16), c.counts[r]);
    }
  }
}

TEST(CharacterTransfer, RoundTripsPadToTheContainersLength) {
  file_run run;
  const std::vector<std::string> names{"alpha", "", "b", "  lead", "", "omega"};
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "full");
    Strings s(6, 6, names);
    har_data_write_c_c_io.written(
        [&] { har_data_write_c_c::write_header_c_c(kHarDataWriteCCUnit, s.chars, s.it, s.nnz(), sparse); });
    // The z's show whether the reader really blanks the three extra characters of each string and
    // the strings that a sparse block does not list.
    Strings back(9, 6, {"zzzzzzzzz", "zzzzzzzzz", "zzzzzzzzz", "zzzzzzzzz", "zzzzzzzzz", "zzzzzzzzz"});
    har_data_write_c_c_io.open("c.har", rt::open_status::old);
    har_data_write_c_c::read_header_c_c(kHarDataWriteCCUnit, back.chars, back.it, sparse, 6);
    std::int32_t len = 0;
    EXPECT_FALSE(har_records::peek_length(kHarDataWriteCCUnit, len));
    (void)rt::close_unit(kHarDataWriteCCUnit);
    EXPECT_EQ(back.text(), "alpha    " + std::string(9, ' ') + "b        " + "  lead   " + std::string(9, ' ') +
                               "omega    ");
  }
}

TEST(CharacterTransfer, DamagedAndInconsistentBlocksStop) {
  // The reader expects two strings of at most 4 characters. Entry 7 lies beyond both, so the walk
  // ends with it unused. The count of 1000 is below the read buffer's limit of 36000 / 4 = 9000,
  // so it has to be caught by comparing it with the record's own length.
  struct Case { const char* what; std::string bytes; bool sparse; const char* message; } cases[] = {
      {"string longer than on file", rec(b8 + i64(1) + i64(1) + i64(1) + i32(9) + "123456789"), false,
       "stored string longer than the header's string length"},
      {"full block with a record too many", rec(b8 + i64(2) + i64(2) + i64(1) + i32(1) + "a" + i32(1) + "b"), false,
       "Nrec /= 0 at end of write"},
      {"sparse entry never reached", rec(b8 + i64(1) + i64(1) + i64(1) + i64(7) + i32(1) + "a"), true,
       "Not all data_used"},
      {"count against length", rec(b8 + i64(1) + i64(1000) + i64(1) + i32(1) + "a"), false,
       "more strings in a record than it can hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file_run run;
    file_run::put_file("r.har", c.bytes);
    har_data_write_c_c_io.open("r.har", rt::open_status::old);
    read_write_error_handler::set_error_info(kHarDataWriteCCUnit, "LBLS");
    Strings dest(4, 2);
    // An exit code of -1 means that the call returned without stopping the run.
    EXPECT_NE(exit_code_of(
                  [&] { har_data_write_c_c::read_header_c_c(kHarDataWriteCCUnit, dest.chars, dest.it, c.sparse, 4); }),
              -1);
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message));
    (void)rt::close_unit(kHarDataWriteCCUnit);
  }
}

TEST(CharacterTransfer, CopyMovesWholeStrings) {
  file_run run;
  std::string src = "aaabbbcccddd";  // four strings of 3
  std::vector<char> out(9, '.');
  std::vector<std::int32_t> nss{0};
  std::vector<std::int64_t> num{2}, dim{4}, st{2}, dimout{0};
  // Sizes and positions here count strings, not characters: two strings from the second on go to
  // output string 2, which is character (2 - 1) * 3 + 1 = 4.
  const har_typed_transfer::section_copy section{1, "nogaps", nss, {}, {}, {}, {}, num, dim, st, dimout, 3, 2};
  har_data_write_c_c::copy_header_c_c(section, src, 3, out);
  EXPECT_EQ(std::string(out.begin(), out.end()), "...bbbccc");
}

}  // namespace
