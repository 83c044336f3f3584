/*
 * Checks the string transfer and the real-to-integer conversions by comparing exact record bytes
 * and then reading those bytes back. write_strs and read_strs are the two halves of each round
 * trip: one captures what the writer puts on the unit, the other feeds bytes to the reader and
 * returns the filled container. Damaged blocks are built by hand, and both the exit code and the
 * message are checked. The unit and the header name are shared constants, and the header name
 * turns up again in the expected messages.
 */
#include "solver/har/har_data_transfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/har_test_units.h"
#include "solver/har/read_write_error_handler.h"
#include "solver/runctl/file_test_support.h"

namespace {

using namespace har_test_bytes;
namespace hdt = har_data_transfer;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;

constexpr std::int32_t kHarDataTransferUnit = 61;
const har_test_units::stream_unit io{.unit = kHarDataTransferUnit, .header = "ABCD"};
const hdt::writer_names kW{"write_header_x_y_full", "write_header_x_y_sparse"};
const hdt::reader_names kR{"read_header_x_y_full", "read_header_x_y_sparse", "read_Headerx_y"};

// An iterator over the whole of a one-dimensional array of `n` elements.
struct har_data_transfer_walk {
  indexing_types::indexer it;
  // The extent is narrowed to 4 bytes, which is ample for the at most 7500 elements used here.
  explicit har_data_transfer_walk(std::int64_t n) {
    std::int32_t d[] = {static_cast<std::int32_t>(n)}, one[] = {1};
    indexing_types::indexer_init(it, d, one, d);
    (void)one;
  }
  ~har_data_transfer_walk() { indexing_types::indexer_release(it); }
};

TEST(HarDataTransfer, ConversionsToFileValues) {
  const float big = 3e9f, nan = std::numeric_limits<float>::quiet_NaN();
  // The bounds are not symmetric: -2147483648 is itself a valid 4-byte integer, so the last row
  // converts normally although its result is the same number as kNoInteger.
  struct Case { float in; std::int32_t trunc, round; } cases[] = {
      {2.5f, 2, 3}, {-2.5f, -2, -3}, {-2.7f, -2, -3}, {1.4999f, 1, 1}, {0.5f, 0, 1},
      {big, hdt::kNoInteger, hdt::kNoInteger}, {-big, hdt::kNoInteger, hdt::kNoInteger},
      {nan, hdt::kNoInteger, hdt::kNoInteger}, {-2147483648.0f, -2147483647 - 1, -2147483647 - 1}};
  for (auto c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(hdt::truncate_int4{}(c.in), c.trunc);
    EXPECT_EQ(hdt::round_int4{}(c.in), c.round);
  }
  // Through the nearest 4-byte real first.
  EXPECT_EQ(hdt::real4_round_int4{}(2.4999999), 3);
  // Next to 3 the 4-byte reals lie about 2.4e-7 apart, so 2.9999999999 becomes 3.0 before
  // truncation; truncating the 8-byte value directly would give 2.
  EXPECT_EQ(hdt::real4_truncate_int4{}(2.9999999999), 3);
  EXPECT_EQ(hdt::to_real4{}(0.1), 0.1f);
  EXPECT_TRUE(std::isinf(hdt::to_real4{}(1e300)));
  // 16777217 is 2^24 + 1, halfway between two 4-byte reals; the tie goes to the even one,
  // 16777216.
  EXPECT_EQ(hdt::to_real4{}(16777217), 16777216.0f);
}

// ---- Strings --------------------------------------------------------------

std::string write_strs(const std::vector<std::string>& v, bool sparse, std::int64_t nnz_adjust = 0) {
  std::vector<m_str::str> a;
  for (const auto& s : v) a.emplace_back(s);
  // walk_elements does not restart its iterator, so each write gets a fresh one.
  har_data_transfer_walk w(static_cast<std::int64_t>(a.size()));
  // The count of non-empty strings matters to sparse writing only; a full write goes by the number
  // of elements.
  std::int64_t nnz = nnz_adjust;
  for (const auto& s : a) nnz += s.length() != 0;
  std::int64_t max_len = 0;
  for (const auto& s : v) max_len = std::max<std::int64_t>(max_len, static_cast<std::int64_t>(s.size()));
  return io.written([&] {
    hdt::write_strings(
        kHarDataTransferUnit,
        [&](auto&& f) {
          hdt::walk_elements(hdt::vec_ref<m_str::str>(a), w.it, "walk", [&](m_str::str& s) { return f(s.view()); });
        },
        static_cast<std::int64_t>(a.size()), nnz, sparse, 29996, max_len, kW);
  });
}

std::vector<std::string> read_strs(const std::string& bytes, std::size_t n, bool sparse, std::int64_t max_len) {
  // Prefilled so that an element the reader fails to set shows up: a sparse read has to blank the
  // elements its record does not list.
  std::vector<m_str::str> a(n, m_str::str("junk"));
  har_data_transfer_walk w(static_cast<std::int64_t>(n));
  io.reading(bytes, [&] { hdt::read_strings(kHarDataTransferUnit, a, w.it, sparse, max_len, kR); });
  std::vector<std::string> out;
  for (const auto& s : a) out.emplace_back(s.view());
  return out;
}

TEST(HarDataTransfer, StringBlocks) {
  file_run run;
  const std::vector<std::string> v{"AB", "", "xyz  "};
  // Full: each string as its stored length and characters, trailing blanks kept.
  std::string full = write_strs(v, false);
  // The empty second string still takes its 4-byte length of 0, which keeps the strings in step
  // with the elements.
  EXPECT_EQ(full, rec(head(1, 3, 1) + i32(2) + "AB" + i32(0) + i32(5) + "xyz  "));
  EXPECT_EQ(read_strs(full, 3, false, 5), v);
  // Sparse: positions, then the non-empty strings.
  std::string sparse = write_strs(v, true);
  // The head counts the 2 stored strings, not the 3 elements; the 8-byte positions 1 and 3 tell
  // the reader where they belong.
  EXPECT_EQ(sparse, rec(head(1, 2, 1) + i64(1) + i64(3) + i32(2) + "AB" + i32(5) + "xyz  "));
  EXPECT_EQ(read_strs(sparse, 3, true, 5), v);
  // All empty, sparse: one empty record.
  EXPECT_EQ(write_strs({"", ""}, true), rec(head(1, 0, 1)));
  EXPECT_EQ(read_strs(rec(head(1, 0, 1)), 2, true, 0), (std::vector<std::string>{"", ""}));
  // No elements: the one empty record is read.
  EXPECT_EQ(write_strs({}, false), rec(head(1, 0, 1)));
  EXPECT_EQ(read_strs(rec(head(1, 0, 1)), 0, false, 0), std::vector<std::string>{});
}

TEST(HarDataTransfer, StringRecordCapacity) {
  file_run run;
  // max_len 8: 29996 / 12 = 2499 per full record, 29996 / 20 = 1499 per sparse one.
  struct Case { std::int64_t n; std::string s; bool sparse; std::int64_t per; } cases[] = {
      {2500, "12345678", false, 2499}, {1500, "12345678", true, 1499}, {7500, "", false, 7499}};
  // Each case has one string more than a record holds, so a second record is forced: 2500 strings
  // at 2499 per record leave 1. Empty strings cost only their length, 29996 / 4 = 7499.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.per);
    std::string got = write_strs(std::vector<std::string>(static_cast<std::size_t>(c.n), c.s), c.sparse);
    // Skips the 4-byte length that frames the record and compares the 32-byte head: two records to
    // come, the full count, first string 1.
    EXPECT_EQ(got.substr(4, 32), head(2, c.per, 1));
    EXPECT_EQ(read_strs(got, static_cast<std::size_t>(c.n), c.sparse, 8),
              std::vector<std::string>(static_cast<std::size_t>(c.n), c.s));
  }
}

TEST(HarDataTransfer, StringBlockFailures) {
  // Each block breaks one rule. Position 5 lies outside 3 elements; a countdown of 2 with a single
  // record leaves one owing, in the sparse and the full form; a length of 9 exceeds the header's
  // 5; a length of 3 has one character behind it; a count of 9 exceeds the 2 elements.
  struct Case { const char* what; std::string bytes; bool sparse; std::size_t n; const char* expect; } cases[] = {
      {"entries left", rec(head(1, 2, 1) + i64(1) + i64(5) + i32(1) + "a" + i32(1) + "b"), true, 3, ": Not all data_used"},
      {"records left", rec(head(2, 1, 1) + i64(3) + i32(1) + "a"), true, 3, ": Not all data_used"},
      {"full countdown", rec(head(2, 3, 1) + i32(1) + "a" + i32(1) + "b" + i32(1) + "c"), false, 3,
       ": Nrec /= 0 at end of write"},
      {"longer than header", rec(head(1, 1, 1) + i32(9) + "123456789"), false, 1, "longer than the header's"},
      {"past record", rec(head(1, 2, 1) + i32(1) + "a" + i32(3) + "b"), false, 2, "past the end of its record"},
      {"too many", rec(head(1, 9, 1) + i32(0)), false, 2, "more strings in a record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file_run run;
    // Differs from the expected 1, so the case fails if the read is never reached.
    int code = -1;
    std::vector<m_str::str> a(c.n, m_str::str(""));
    har_data_transfer_walk w(static_cast<std::int64_t>(c.n));
    io.reading(c.bytes, [&] {
      code = exit_code_of([&] { hdt::read_strings(kHarDataTransferUnit, a, w.it, c.sparse, 5, kR); });
    });
    // A fault of the file: the error stop naming file and header.
    EXPECT_EQ(code, 1);
    EXPECT_THAT(run.out(), HasSubstr(c.expect));
    EXPECT_THAT(run.out(), HasSubstr("E-Damaged Header Array file \"r.har\" at header \"ABCD\""));
  }
}

}  // namespace
