#include "solver/har/har_data_transfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/read_write_error_handler.h"
#include "solver/runctl/file_test_support.h"

// A walk over explicit runs, standing in for the index iterator: the
// engine sees only the four walk functions.
namespace fake {
struct walk {
  std::vector<std::int64_t> extents;
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;  // (offset from 1, length)
  int restarts = 0;
};
std::int32_t walk_ndim(const walk& w) { return static_cast<std::int32_t>(w.extents.size()); }
std::int64_t walk_extent(const walk& w, std::int32_t k) { return w.extents[static_cast<std::size_t>(k - 1)]; }
template <class F>
void walk_runs(walk& w, F&& f) {
  for (auto [o, l] : w.runs)
    if (!f(o, l)) return;
}
void walk_restart(walk& w) { ++w.restarts; }
// The whole of a contiguous array of `n` elements as one run.
walk whole(std::int64_t n) { return walk{{n}, n > 0 ? decltype(walk::runs){{1, n}} : decltype(walk::runs){}}; }
// Element by element.
walk singles(std::int64_t n) {
  walk w{{n}, {}};
  for (std::int64_t k = 1; k <= n; ++k) w.runs.push_back({k, 1});
  return w;
}
}  // namespace fake

namespace {

namespace hdt = har_data_transfer;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;

constexpr std::int32_t kUnit = 61;
const hdt::writer_names kW{"write_header_x_y_full", "write_header_x_y_sparse"};
const hdt::reader_names kR{"read_header_x_y_full", "read_header_x_y_sparse", "read_Headerx_y"};

std::string i32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string i64(std::int64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string f32(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string f64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string rec(const std::string& content) {
  return i32(static_cast<std::int32_t>(content.size())) + content + i32(static_cast<std::int32_t>(content.size()));
}
std::string head(std::int64_t nrec, std::int64_t n, std::int64_t first) {
  return std::string(8, ' ') + i64(nrec) + i64(n) + i64(first);
}

void open_stream(const std::string& name, rt::open_status status) {
  rt::open_spec spec{.name = name, .status = status, .access = rt::access_mode::stream,
                     .form = rt::form_kind::unformatted};
  ASSERT_TRUE(rt::open_unit(kUnit, spec).ok());
}
template <class F>
std::string written(F&& body) {
  open_stream("w.har", rt::open_status::replace);
  body();
  (void)rt::close_unit(kUnit);
  return file_run::file_text("w.har");
}
// Puts `bytes` in a file, opens it and runs `body` on it.
template <class F>
void reading(const std::string& bytes, F&& body) {
  file_run::put_file("r.har", bytes);
  open_stream("r.har", rt::open_status::old);
  read_write_error_handler::set_error_info(kUnit, "ABCD");
  body();
  (void)rt::close_unit(kUnit);
}

template <class FileT, class ContT, class Conv>
std::string write_block(std::vector<ContT> v, bool sparse, Conv conv, std::int32_t mm = 8000,
                        std::int64_t nnz = -1) {
  auto w = fake::whole(static_cast<std::int64_t>(v.size()));
  if (nnz < 0) nnz = hdt::count_nonzero<ContT>(v, w, "count");
  return written([&] {
    hdt::write_v3<FileT>(kUnit, std::span<const ContT>(v), w, nnz, sparse, mm, kW, conv);
  });
}

TEST(HarDataTransfer, WrittenBytesOfSmallBlocks) {
  file_run run;
  // An 8-byte real container 1.0, 0.0, 2.5.
  EXPECT_EQ(write_block<double>(std::vector<double>{1.0, 0.0, 2.5}, false, hdt::as_is{}),
            rec(head(1, 3, 1) + f64(1.0) + f64(0.0) + f64(2.5)));
  EXPECT_EQ(rec(head(1, 3, 1) + f64(1.0) + f64(0.0) + f64(2.5)).size(), 64u);
  EXPECT_EQ(write_block<double>(std::vector<double>{1.0, 0.0, 2.5}, true, hdt::as_is{}),
            rec(head(1, 2, 1) + i64(1) + i64(3) + f64(1.0) + f64(2.5)));
  // No elements, full; all zero, sparse: one empty record each.
  EXPECT_EQ(write_block<double>(std::vector<double>{}, false, hdt::as_is{}), rec(head(1, 0, 1)));
  EXPECT_EQ(write_block<double>(std::vector<double>{0.0, -0.0}, true, hdt::as_is{}), rec(head(1, 0, 1)));
  // -0.0 is zero, NaN is not; 1e-50 is stored, as 0.0, at its position.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(write_block<float>(std::vector<double>{-0.0, nan, 1e-50}, true, hdt::to_real4{}),
            rec(head(1, 2, 1) + i64(2) + i64(3) + f32(std::numeric_limits<float>::quiet_NaN()) + f32(0.0f)));
  // Logicals: the word in full records, 1 in sparse ones.
  bool l[] = {true, false, true};
  auto w = fake::whole(3);
  EXPECT_EQ(written([&] { hdt::write_v3<std::int32_t>(kUnit, std::span<const bool>(l), w, 2, false, 8000, kW, hdt::logical_to_word{}); }),
            rec(head(1, 3, 1) + i32(1) + i32(0) + i32(1)));
  EXPECT_EQ(written([&] { hdt::write_v3<std::int32_t>(kUnit, std::span<const bool>(l), w, 2, true, 8000, kW, hdt::logical_to_word{}); }),
            rec(head(1, 2, 1) + i64(1) + i64(3) + i32(1) + i32(1)));
}

TEST(HarDataTransfer, ConversionsToFileValues) {
  const float big = 3e9f, nan = std::numeric_limits<float>::quiet_NaN();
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
  EXPECT_EQ(hdt::real4_truncate_int4{}(2.9999999999), 3);
  EXPECT_EQ(hdt::to_real4{}(0.1), 0.1f);
  EXPECT_TRUE(std::isinf(hdt::to_real4{}(1e300)));
  EXPECT_EQ(hdt::to_real4{}(16777217), 16777216.0f);
}

TEST(HarDataTransfer, RecordCuttingAndCountdown) {
  file_run run;
  struct Case { std::int64_t n; bool sparse; std::vector<std::int64_t> counts; } cases[] = {
      {7996, false, {7996}}, {7997, false, {7996, 1}}, {15992, false, {7996, 7996}},
      {3996, true, {3996}}, {3997, true, {3996, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<double> v(static_cast<std::size_t>(c.n), 1.5);
    std::string got = write_block<double>(v, c.sparse, hdt::as_is{});
    std::size_t at = 0;
    std::int64_t first = 1;
    const auto nrecs = static_cast<std::int64_t>(c.counts.size());
    for (std::int64_t r = 0; r < nrecs; ++r) {
      const std::int64_t k = c.counts[static_cast<std::size_t>(r)];
      ASSERT_EQ(got.substr(at + 4, 32), head(nrecs - r, k, first));
      at += 8 + 32 + static_cast<std::size_t>(k) * (c.sparse ? 16 : 8);
      first += k;
    }
    EXPECT_EQ(at, got.size());
  }
}

TEST(HarDataTransfer, RunsAreTakenInWalkingOrder) {
  file_run run;
  // A 3 x 4 array, rows 2..3 of every column: one element per step.
  std::vector<float> a(12);
  for (int k = 0; k < 12; ++k) a[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
  fake::walk w{{2, 4}, {{2, 1}, {3, 1}, {5, 1}, {6, 1}, {8, 1}, {9, 1}, {11, 1}, {12, 1}}};
  std::string got = written([&] { hdt::write_v3<float>(kUnit, std::span<const float>(a), w, 0, false, 8000, kW, hdt::as_is{}); });
  std::string expect = head(1, 8, 1);
  for (float x : {2, 3, 5, 6, 8, 9, 11, 12}) expect += f32(x);
  EXPECT_EQ(got, rec(expect));
  EXPECT_EQ(w.restarts, 1);
  // Contiguous runs of 3, records of 4 values: runs are split across records.
  fake::walk w2{{3, 2}, {{4, 3}, {7, 3}}};
  got = written([&] { hdt::write_v3<float>(kUnit, std::span<const float>(a), w2, 0, false, 8, kW, hdt::as_is{}); });
  EXPECT_EQ(got, rec(head(2, 4, 1) + f32(4) + f32(5) + f32(6) + f32(7)) + rec(head(1, 2, 5) + f32(8) + f32(9)));
}

TEST(HarDataTransfer, WrongNonzeroCountStopsAfterWriting) {
  file_run run;
  std::vector<double> v{1, 2, 3};
  auto w = fake::whole(3);
  int code = 0;
  std::string got = written([&] {
    code = exit_code_of([&] { hdt::write_v3<double>(kUnit, std::span<const double>(v), w, 2, true, 8000, kW, hdt::as_is{}); });
  });
  EXPECT_NE(code, -1);
  EXPECT_THAT(run.out(), HasSubstr("E-Total output /= WriteSize"));
  EXPECT_THAT(run.out(), HasSubstr("write_header_x_y_sparse"));
  EXPECT_EQ(got.size(), 2u * (8 + 32 + 2 * 16) - 16);  // 2 + 1 entries written
}

// Round trips: every value survives, in walking order, full and sparse,
// contiguous and element by element, across record boundaries.
TEST(HarDataTransfer, RoundTripsThroughRecords) {
  file_run run;
  const std::int64_t n = 20000;
  std::vector<double> v(static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = k % 3 == 0 ? 0.0 : 0.25 * static_cast<double>(k);
  for (bool sparse : {false, true}) {
    for (bool whole : {true, false}) {
      SCOPED_TRACE(testing::Message() << sparse << whole);
      std::string bytes = write_block<double>(v, sparse, hdt::as_is{});
      std::vector<double> back(static_cast<std::size_t>(n), 9.0);
      auto w = whole ? fake::whole(n) : fake::singles(n);
      reading(bytes, [&] { hdt::read_v3<double>(kUnit, std::span<double>(back), w, sparse, kR, hdt::as_is{}); });
      EXPECT_EQ(back, v);
      EXPECT_EQ(w.restarts, 1);
      std::vector<std::int32_t> ints(static_cast<std::size_t>(n));
      reading(bytes, [&] { hdt::read_v3<double>(kUnit, std::span<std::int32_t>(ints), w, sparse, kR, hdt::real4_round_int4{}); });
      EXPECT_EQ(ints[5], 1);   // 1.25
      EXPECT_EQ(ints[10], 3);  // 2.5
      EXPECT_EQ(ints[9], 0);
    }
  }
}

TEST(HarDataTransfer, ReadingEdgeCases) {
  file_run run;
  // No elements: nothing read, the iterator not restarted.
  {
    fake::walk w{{3, 0}, {}};
    std::vector<float> a;
    reading("", [&] { hdt::read_v3<float>(kUnit, std::span<float>(a), w, false, kR, hdt::as_is{}); });
    EXPECT_EQ(w.restarts, 0);
  }
  // Sparse: an empty record fills zeros; several records read one after another.
  {
    std::vector<float> a(4, 7.0f);
    auto w = fake::whole(4);
    reading(rec(head(1, 0, 1)), [&] { hdt::read_v3<float>(kUnit, std::span<float>(a), w, true, kR, hdt::as_is{}); });
    EXPECT_EQ(a, (std::vector<float>{0, 0, 0, 0}));
    std::string two = rec(head(2, 1, 1) + i64(2) + f32(5.0f)) + rec(head(1, 1, 2) + i64(3) + f32(6.0f));
    a.assign(4, 7.0f);
    auto s = fake::singles(4);
    reading(two, [&] { hdt::read_v3<float>(kUnit, std::span<float>(a), s, true, kR, hdt::as_is{}); });
    EXPECT_EQ(a, (std::vector<float>{0, 5, 6, 0}));
    // An entry the walk has passed is never taken again: the rest are zeros.
    std::string back = rec(head(1, 2, 1) + i64(3) + i64(2) + f32(5.0f) + f32(6.0f));
    a.assign(4, 7.0f);
    reading(back, [&] { hdt::read_v3<float>(kUnit, std::span<float>(a), w, true, kR, hdt::as_is{}); });
    EXPECT_EQ(a, (std::vector<float>{0, 0, 5, 0}));
  }
  // Full: surplus values are ignored; an empty record ends the block.
  {
    std::vector<float> a(2);
    auto w = fake::whole(2);
    reading(rec(head(1, 3, 1) + f32(1) + f32(2) + f32(3)),
            [&] { hdt::read_v3<float>(kUnit, std::span<float>(a), w, false, kR, hdt::as_is{}); });
    EXPECT_EQ(a, (std::vector<float>{1, 2}));
  }
  // Full: a last record that is not the block's last stops.
  {
    std::vector<float> a(2);
    auto w = fake::whole(2);
    int code = 0;
    reading(rec(head(2, 2, 1) + f32(1) + f32(2)), [&] {
      code = exit_code_of([&] { hdt::read_v3<float>(kUnit, std::span<float>(a), w, false, kR, hdt::as_is{}); });
    });
    EXPECT_NE(code, -1);
    EXPECT_THAT(run.out(), HasSubstr("read_Headerx_y"));
    EXPECT_THAT(run.out(), HasSubstr("E-Nrec /= 0 at end of write"));
  }
}

// Damaged blocks stop with the file and header named, before a count sizes
// or indexes anything.
TEST(HarDataTransfer, DamagedBlocksAreRefused) {
  struct Case { const char* what; std::string bytes; bool sparse; const char* expect; } cases[] = {
      {"count beyond buffer", rec(head(1, 10001, 1) + std::string(40004, '\0')), false, "more values in a record"},
      {"negative count", rec(head(1, -1, 1)), false, "more values in a record"},
      {"length mismatch", rec(head(1, 2, 1) + f32(1)), false, "record length does not match"},
      {"sparse beyond buffer", rec(head(1, 5001, 1) + std::string(5001 * 12, '\0')), true, "more values in a record"},
      {"short record", rec(std::string(8, ' ') + i64(1)), false, "data record too short"},
      {"length past end of file", i32(1000) + head(1, 1, 1), false, "End of file during read"},
      {"nonblank field", rec("xxxxxxxx" + i64(1) + i64(1) + i64(1) + f32(1)), false, "Nonblank at start of record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file_run run;
    std::vector<float> a(3);
    auto w = fake::whole(3);
    int code = -1;
    reading(c.bytes, [&] {
      code = exit_code_of([&] { hdt::read_v3<float>(kUnit, std::span<float>(a), w, c.sparse, kR, hdt::as_is{}); });
    });
    EXPECT_NE(code, -1);
    EXPECT_THAT(run.out(), HasSubstr(c.expect));
    EXPECT_THAT(run.out(), HasSubstr("\"ABCD\""));
  }
}

// ---- Strings --------------------------------------------------------------

std::string write_strs(const std::vector<std::string>& v, bool sparse, std::int64_t nnz_adjust = 0) {
  std::vector<m_str::str> a;
  for (const auto& s : v) a.emplace_back(s);
  auto w = fake::whole(static_cast<std::int64_t>(a.size()));
  std::int64_t nnz = hdt::count_nonzero<m_str::str>(a, w, "count") + nnz_adjust;
  std::int64_t max_len = 0;
  for (const auto& s : v) max_len = std::max<std::int64_t>(max_len, static_cast<std::int64_t>(s.size()));
  return written([&] {
    hdt::write_strings(
        kUnit,
        [&](auto&& f) {
          hdt::walk_elements(std::span<m_str::str>(a), w, "walk", [&](m_str::str& s) { return f(s.view()); });
        },
        static_cast<std::int64_t>(a.size()), nnz, sparse, 29996, max_len, kW);
  });
}

std::vector<std::string> read_strs(const std::string& bytes, std::size_t n, bool sparse, std::int64_t max_len) {
  std::vector<m_str::str> a(n, m_str::str("junk"));
  auto w = fake::whole(static_cast<std::int64_t>(n));
  reading(bytes, [&] { hdt::read_strings(kUnit, std::span<m_str::str>(a), w, sparse, max_len, kR); });
  std::vector<std::string> out;
  for (const auto& s : a) out.emplace_back(s.view());
  return out;
}

TEST(HarDataTransfer, StringBlocks) {
  file_run run;
  const std::vector<std::string> v{"AB", "", "xyz  "};
  // Full: each string as its stored length and characters, trailing blanks kept.
  std::string full = write_strs(v, false);
  EXPECT_EQ(full, rec(head(1, 3, 1) + i32(2) + "AB" + i32(0) + i32(5) + "xyz  "));
  EXPECT_EQ(read_strs(full, 3, false, 5), v);
  // Sparse: positions, then the non-empty strings.
  std::string sparse = write_strs(v, true);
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.per);
    std::string got = write_strs(std::vector<std::string>(static_cast<std::size_t>(c.n), c.s), c.sparse);
    EXPECT_EQ(got.substr(4, 32), head(2, c.per, 1));
    EXPECT_EQ(read_strs(got, static_cast<std::size_t>(c.n), c.sparse, 8),
              std::vector<std::string>(static_cast<std::size_t>(c.n), c.s));
  }
}

TEST(HarDataTransfer, StringBlockFailures) {
  struct Case { const char* what; std::string bytes; bool sparse; std::size_t n; const char* expect; } cases[] = {
      {"entries left", rec(head(1, 2, 1) + i64(1) + i64(5) + i32(1) + "a" + i32(1) + "b"), true, 3, "E-Not all data_used"},
      {"records left", rec(head(2, 1, 1) + i64(3) + i32(1) + "a"), true, 3, "E-Not all data_used"},
      {"full countdown", rec(head(2, 3, 1) + i32(1) + "a" + i32(1) + "b" + i32(1) + "c"), false, 3,
       "E-Nrec /= 0 at end of write"},
      {"longer than header", rec(head(1, 1, 1) + i32(9) + "123456789"), false, 1, "longer than the header's"},
      {"past record", rec(head(1, 2, 1) + i32(1) + "a" + i32(3) + "b"), false, 2, "past the end of its record"},
      {"too many", rec(head(1, 9, 1) + i32(0)), false, 2, "more strings in a record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file_run run;
    int code = -1;
    std::vector<m_str::str> a(c.n, m_str::str(""));
    auto w = fake::whole(static_cast<std::int64_t>(c.n));
    reading(c.bytes, [&] {
      code = exit_code_of([&] { hdt::read_strings(kUnit, std::span<m_str::str>(a), w, c.sparse, 5, kR); });
    });
    EXPECT_NE(code, -1);
    EXPECT_THAT(run.out(), HasSubstr(c.expect));
  }
}

}  // namespace
