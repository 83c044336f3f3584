// The members of the typed transfer whose source or target is an 8-byte
// real, 8-byte integer, logical or string container, and the integer
// containers filled from reals: routing through the real index iterator,
// their records, and round trips between their writers and readers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/har_data_write_d_d.h"
#include "solver/har/har_data_write_d_i.h"
#include "solver/har/har_data_write_d_r.h"
#include "solver/har/har_data_write_l_l.h"
#include "solver/har/har_data_write_q_q.h"
#include "solver/har/har_data_write_r_i.h"
#include "solver/har/har_data_write_s_c.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/har_test_units.h"
#include "solver/har/read_write_error_handler.h"
#include "solver/runctl/file_test_support.h"

namespace {

using namespace har_test_bytes;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;
using I4 = std::vector<std::int32_t>;
using I8 = std::vector<std::int64_t>;

constexpr std::int32_t kHarDataWriteMembersUnit = 61;
const har_test_units::stream_unit har_data_write_members_io{.unit = kHarDataWriteMembersUnit};

// Classic records open with four blanks, where version-3 records have eight; rec() then adds a
// 4-byte length before and after the content.
std::string v1(const std::string& fields) { return rec("    " + fields); }

// An iterator over the section of an array.
struct har_data_write_members_walk {
  indexing_types::indexer it;
  // Positions in `start` are 1-based, and `count` gives the number of elements taken along each
  // dimension.
  har_data_write_members_walk(I4 dims, I4 start, I4 count) { indexing_types::indexer_init(it, dims, start, count); }
  explicit har_data_write_members_walk(I4 dims) : har_data_write_members_walk(dims, I4(dims.size(), 1), dims) {}
  ~har_data_write_members_walk() { indexing_types::indexer_release(it); }
  // The destructor releases the iterator, so a copy would release the same one twice.
  har_data_write_members_walk(const har_data_write_members_walk&) = delete;
  har_data_write_members_walk& operator=(const har_data_write_members_walk&) = delete;
};

TEST(HarDataWriteMembers, WrittenBytes) {
  file_run run;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> d{1.0, 0.0, 2.5};
  har_data_write_members_walk w({3});
  using namespace har_data_write_d_d;
  std::int64_t nnz = 0;
  compute_sparsity_d(d, w.it, nnz);
  EXPECT_EQ(nnz, 2);
  EXPECT_EQ(har_data_write_members_io.written([&] { write_header_d_d(kHarDataWriteMembersUnit, d, w.it, nnz, false); }),
            rec(head(1, 3, 1) + f64(1.0) + f64(0.0) + f64(2.5)));
  // The sparse block stores all positions first and then all values: elements 1 and 3, then 1.0
  // and 2.5.
  EXPECT_EQ(har_data_write_members_io.written([&] { write_header_d_d(kHarDataWriteMembersUnit, d, w.it, nnz, true); }),
            rec(head(1, 2, 1) + i64(1) + i64(3) + f64(1.0) + f64(2.5)));
  // Conversions on the way to the file: the nonzero test is made first.
  std::vector<double> odd{-0.0, nan, 1e-50, -2.7, 3e9};
  // Negative zero counts as zero, while NaN and 1e-50 count as nonzero. That gives the four
  // entries passed to the sparse write below, at positions 2 to 5, although 1e-50 is stored as 0.
  har_data_write_members_walk w5({5});
  EXPECT_EQ(har_data_write_members_io.written(
                [&] { har_data_write_d_r::write_header_d_r(kHarDataWriteMembersUnit, odd, w5.it, 4, true); }),
            rec(head(1, 4, 1) + i64(2) + i64(3) + i64(4) + i64(5) + f32(static_cast<float>(nan)) + f32(0.0f) +
                f32(-2.7f) + f32(3e9f)));
  // Writing to integers truncates: -2.7 becomes -2. NaN and 3e9 have no 4-byte integer value and
  // are both stored as INT32_MIN.
  EXPECT_EQ(har_data_write_members_io.written(
                [&] { har_data_write_d_i::write_header_d_i(kHarDataWriteMembersUnit, odd, w5.it, 4, false); }),
            rec(head(1, 5, 1) + i32(0) + i32(INT32_MIN) + i32(0) + i32(-2) + i32(INT32_MIN)));
  // Truncation goes toward zero on both sides, so 2.9 gives 2 and -2.9 gives -2; rounding would
  // give 3 and -3.
  std::vector<float> r{2.9f, -2.9f};
  har_data_write_members_walk w2({2});
  EXPECT_EQ(har_data_write_members_io.written(
                [&] { har_data_write_r_i::write_header_r_i(kHarDataWriteMembersUnit, r, w2.it, 2, false); }),
            rec(head(1, 2, 1) + i32(2) + i32(-2)));
  // Logical words: stored as they are in full blocks, as 1 in sparse ones.
  std::vector<std::int32_t> l{-1, 0, 1};
  // The word -1 counts as true, so two elements are listed, and the sparse block then holds 1 for
  // both.
  har_data_write_l_l::compute_sparsity_l(l, w.it, nnz);
  EXPECT_EQ(nnz, 2);
  EXPECT_EQ(har_data_write_members_io.written(
                [&] { har_data_write_l_l::write_header_l_l(kHarDataWriteMembersUnit, l, w.it, nnz, false); }),
            rec(head(1, 3, 1) + i32(-1) + i32(0) + i32(1)));
  EXPECT_EQ(har_data_write_members_io.written(
                [&] { har_data_write_l_l::write_header_l_l(kHarDataWriteMembersUnit, l, w.it, nnz, true); }),
            rec(head(1, 2, 1) + i64(1) + i64(3) + i32(1) + i32(1)));
  // 8-byte integers.
  std::vector<std::int64_t> q{0, 5000000000LL};
  // 5000000000 does not fit in 4 bytes, so a narrowing step anywhere on the way would show in the
  // bytes.
  har_data_write_q_q::compute_sparsity_q(q, w2.it, nnz);
  EXPECT_EQ(har_data_write_members_io.written(
                [&] { har_data_write_q_q::write_header_q_q(kHarDataWriteMembersUnit, q, w2.it, nnz, true); }),
            rec(head(1, 1, 1) + i64(2) + i64(5000000000LL)));
}

TEST(HarDataWriteMembers, StringContainers) {
  file_run run;
  std::vector<m_str::str> s{m_str::str("AB"), m_str::str(""), m_str::str("xyz  ")};
  har_data_write_members_walk w({3});
  // The starting values of -1 make sure that both results are really set by the call.
  std::int64_t nnz = -1;
  std::int32_t max_len = -1;
  har_data_write_s_c::compute_sparsity_s(s, w.it, nnz, max_len);
  EXPECT_EQ(nnz, 2);
  // Trailing blanks belong to the string here: "xyz  " has length 5 and is stored with its blanks,
  // unlike strings from a fixed-length character container, which are trimmed.
  EXPECT_EQ(max_len, 5);
  std::string full = har_data_write_members_io.written(
      [&] { har_data_write_s_c::write_header_s_c(kHarDataWriteMembersUnit, s, w.it, nnz, false, max_len); });
  EXPECT_EQ(full, rec(head(1, 3, 1) + i32(2) + "AB" + i32(0) + i32(5) + "xyz  "));
  std::string sparse = har_data_write_members_io.written(
      [&] { har_data_write_s_c::write_header_s_c(kHarDataWriteMembersUnit, s, w.it, nnz, true, max_len); });
  EXPECT_EQ(sparse, rec(head(1, 2, 1) + i64(1) + i64(3) + i32(2) + "AB" + i32(5) + "xyz  "));
  for (const std::string* bytes : {&full, &sparse}) {
    // The reader has to replace "junk" with an empty string for element 2, which the full block
    // stores with length 0 and the sparse block does not list.
    std::vector<m_str::str> back(3, m_str::str("junk"));
    har_data_write_members_io.reading(*bytes, [&] {
      har_data_write_s_c::read_header_c_s(kHarDataWriteMembersUnit, back, w.it, bytes == &sparse, max_len);
    });
    for (int k = 0; k < 3; ++k) EXPECT_EQ(back[static_cast<std::size_t>(k)].chars(), s[static_cast<std::size_t>(k)].chars());
  }
  // Empty strings only: max_len 0, one empty sparse record.
  std::vector<m_str::str> e(2, m_str::str(""));
  // With no string to list, the sparse form still writes one record with count 0, so that a reader
  // finds a block.
  har_data_write_members_walk w2({2});
  har_data_write_s_c::compute_sparsity_s(e, w2.it, nnz, max_len);
  EXPECT_EQ(max_len, 0);
  EXPECT_EQ(har_data_write_members_io.written(
                [&] { har_data_write_s_c::write_header_s_c(kHarDataWriteMembersUnit, e, w2.it, nnz, true, max_len); }),
            rec(head(1, 0, 1)));
}

// Every writer of this group read back by every reader of its file type,
// full and sparse, over a 3 x 4 array walked whole and over a section of it.
TEST(HarDataWriteMembers, RoundTrips) {
  file_run run;
  std::vector<double> d(12);
  // Every third element is zero, starting with the second, so both the whole array and the section
  // mix zeros with nonzeros.
  for (int k = 0; k < 12; ++k) d[static_cast<std::size_t>(k)] = k % 3 == 1 ? 0.0 : 0.5 * k - 1.25;
  // The values probe rounding: halves of both signs, and 2.4999999, which turns into 2.5 once it
  // is narrowed to a 4-byte real.
  std::vector<double> halves{2.5, -2.5, 0.0, 1.5, -0.5, 7.0, 0.0, 0.0, 2.4999999, 3.0, -1.0, 0.0};
  for (bool sparse : {false, true}) {
    for (bool section : {false, true}) {
      SCOPED_TRACE(testing::Message() << "sparse " << sparse << " section " << section);
      // Whole 3 x 4, or rows 2..3 of columns 2..4 (a walk of single elements).
      auto make = [&] {
        // A pointer is returned because the iterator holder cannot be copied; the unique_ptr
        // releases it at the end of each pass.
        return section ? new har_data_write_members_walk({3, 4}, {2, 2}, {2, 3})
                       : new har_data_write_members_walk({3, 4});
      };
      std::unique_ptr<har_data_write_members_walk> w(make());
      // Picks out the elements the iterator visits, in the same order, with the first index
      // running fastest. For the section these are elements 5, 6, 8, 9, 11 and 12 of the array,
      // counted from 1.
      auto selected = [&](const auto& all) {
        std::decay_t<decltype(all)> out;
        for (int j = 1; j <= 4; ++j)
          for (int i = 1; i <= 3; ++i)
            if (!section || (i >= 2 && j >= 2)) out.push_back(all[static_cast<std::size_t>(i - 1 + 3 * (j - 1))]);
        return out;
      };
      // The count covers the walked section, not the whole array, and has to be taken again for
      // each new set of values before a sparse write.
      std::int64_t nnz = 0;
      // file "d": read as d, r and i
      har_data_write_d_d::compute_sparsity_d(d, w->it, nnz);
      std::string bytes = har_data_write_members_io.written(
          [&] { har_data_write_d_d::write_header_d_d(kHarDataWriteMembersUnit, d, w->it, nnz, sparse); });
      // The 99s would survive if a sparse read left unlisted elements alone instead of setting
      // them to zero.
      std::vector<double> dd(12, 99.0);
      // Reading has an iterator of its own, used by every read of this pass, so each read must
      // find it at the start of the section again.
      std::unique_ptr<har_data_write_members_walk> wr(make());
      har_data_write_members_io.reading(
          bytes, [&] { har_data_write_d_d::read_header_d_d(kHarDataWriteMembersUnit, dd, wr->it, sparse); });
      EXPECT_EQ(selected(dd), selected(d));
      std::vector<float> rr(12, 99.0f);
      har_data_write_members_io.reading(
          bytes, [&] { har_data_write_d_r::read_header_d_r(kHarDataWriteMembersUnit, rr, wr->it, sparse); });
      for (std::size_t k = 0; k < selected(rr).size(); ++k)
        EXPECT_EQ(selected(rr)[k], static_cast<float>(selected(d)[k]));
      // In the section `d` has three nonzeros but `halves` has four, so the earlier count would no
      // longer fit.
      har_data_write_d_d::compute_sparsity_d(halves, w->it, nnz);
      bytes = har_data_write_members_io.written(
          [&] { har_data_write_d_d::write_header_d_d(kHarDataWriteMembersUnit, halves, w->it, nnz, sparse); });
      std::vector<std::int32_t> ii(12, 99);
      har_data_write_members_io.reading(
          bytes, [&] { har_data_write_d_i::read_header_d_i(kHarDataWriteMembersUnit, ii, wr->it, sparse); });
      // Halves move away from zero: 2.5 gives 3, -2.5 gives -3 and -0.5 gives -1. 2.4999999 also
      // gives 3, because it becomes 2.5 before it is rounded.
      const I4 rounded{3, -3, 0, 2, -1, 7, 0, 0, 3, 3, -1, 0};
      EXPECT_EQ(selected(ii), selected(rounded));
      // file "r" from 8-byte reals: read as integers, rounded
      bytes = har_data_write_members_io.written(
          [&] { har_data_write_d_r::write_header_d_r(kHarDataWriteMembersUnit, halves, w->it, nnz, sparse); });
      // The array is refilled so that results left by the previous read cannot pass for those of
      // this one.
      ii.assign(12, 99);
      har_data_write_members_io.reading(
          bytes, [&] { har_data_write_r_i::read_header_r_i(kHarDataWriteMembersUnit, ii, wr->it, sparse); });
      EXPECT_EQ(selected(ii), selected(rounded));
      // logicals and 8-byte integers unchanged
      I4 words{1, 0, -1, 0, 0, 1, 1, 0, 0, 0, 1, 1};
      har_data_write_l_l::compute_sparsity_l(words, w->it, nnz);
      bytes = har_data_write_members_io.written(
          [&] { har_data_write_l_l::write_header_l_l(kHarDataWriteMembersUnit, words, w->it, nnz, sparse); });
      ii.assign(12, 99);
      har_data_write_members_io.reading(
          bytes, [&] { har_data_write_l_l::read_header_l_l(kHarDataWriteMembersUnit, ii, wr->it, sparse); });
      I4 expect = selected(words);
      // A sparse block stores 1 for any true word, so the -1 does not survive. It is element 3, in
      // the first column, so only the walk over the whole array meets it.
      if (sparse) std::replace(expect.begin(), expect.end(), -1, 1);
      EXPECT_EQ(selected(ii), expect);
      // -9000000000 lies outside the 4-byte range and is in the first column, so the pass over the
      // whole array covers it.
      I8 q{0, 1, -9000000000LL, 0, 4, 0, 0, 0, 5, 6, 0, 7};
      har_data_write_q_q::compute_sparsity_q(q, w->it, nnz);
      bytes = har_data_write_members_io.written(
          [&] { har_data_write_q_q::write_header_q_q(kHarDataWriteMembersUnit, q, w->it, nnz, sparse); });
      I8 qq(12, 99);
      har_data_write_members_io.reading(
          bytes, [&] { har_data_write_q_q::read_header_q_q(kHarDataWriteMembersUnit, qq, wr->it, sparse); });
      EXPECT_EQ(selected(qq), selected(q));
      // classic "RE" from 8-byte reals, read into integers
      har_data_write_d_d::compute_sparsity_d(halves, w->it, nnz);
      bytes = har_data_write_members_io.written(
          [&] { har_data_write_d_r::write_header_d_r_v1(kHarDataWriteMembersUnit, halves, w->it, nnz, sparse); });
      // The classic writer takes the same container, iterator and count as the version-3 one, and
      // the integers read back must be the same as those from a version-3 block.
      ii.assign(12, 99);
      har_data_write_members_io.reading(
          bytes, [&] { har_data_write_r_i::read_header_r_i_v1(kHarDataWriteMembersUnit, ii, wr->it, sparse); });
      EXPECT_EQ(selected(ii), selected(rounded));
      // strings
      std::vector<m_str::str> s;
      // String k has k characters, except that elements 0, 4 and 8 are empty. The last one, with
      // 11 characters, lies inside the section too, so max_len is 11 in both walks.
      for (int k = 0; k < 12; ++k) s.emplace_back(k % 4 == 0 ? std::string() : std::string(static_cast<std::size_t>(k), 'a' + k));
      std::int32_t max_len = 0;
      har_data_write_s_c::compute_sparsity_s(s, w->it, nnz, max_len);
      bytes = har_data_write_members_io.written(
          [&] { har_data_write_s_c::write_header_s_c(kHarDataWriteMembersUnit, s, w->it, nnz, sparse, max_len); });
      std::vector<m_str::str> ss(12, m_str::str("junk"));
      har_data_write_members_io.reading(
          bytes, [&] { har_data_write_s_c::read_header_c_s(kHarDataWriteMembersUnit, ss, wr->it, sparse, max_len); });
      // The comparison is made on the characters, as plain std::string values, so that a failure
      // prints readable text.
      std::vector<std::string> got, want;
      for (const auto& x : selected(ss)) got.push_back(x.chars());
      for (const auto& x : selected(s)) want.push_back(x.chars());
      EXPECT_EQ(got, want);
    }
  }
}

// Reading: zero-sized sections read nothing; sparse blocks fill zeros and
// read a further record only when one is used up and not the last; full
// blocks refuse surplus values and surplus records.
TEST(HarDataWriteMembers, ReadingEdgeCases) {
  file_run run;
  {
    // The file is empty, so an attempt to read a record would fail; a dimension of size 0 has to
    // end the walk before that happens.
    har_data_write_members_walk w({3, 0});
    std::vector<double> a;
    har_data_write_members_io.reading(
        "", [&] { har_data_write_d_d::read_header_d_d(kHarDataWriteMembersUnit, a, w.it, false); });
    EXPECT_TRUE(w.it->at_end());
  }
  har_data_write_members_walk w({4});
  std::vector<double> a(4, 7.0);
  // A sparse record with count 0 is a complete block: it overwrites all four 7s with zeros.
  har_data_write_members_io.reading(
      rec(head(1, 0, 1)), [&] { har_data_write_d_d::read_header_d_d(kHarDataWriteMembersUnit, a, w.it, true); });
  EXPECT_EQ(a, (std::vector<double>{0, 0, 0, 0}));
  a.assign(4, 7.0);
  // The first record counts down from 2 and lists element 2, the second is the last and lists
  // element 3. The second is read only after the first entry is used, and elements 1 and 4 become
  // zero.
  const std::string two = rec(head(2, 1, 1) + i64(2) + f64(5.0)) + rec(head(1, 1, 2) + i64(3) + f64(6.0));
  har_data_write_members_io.reading(
      two, [&] { har_data_write_d_d::read_header_d_d(kHarDataWriteMembersUnit, a, w.it, true); });
  EXPECT_EQ(a, (std::vector<double>{0, 5, 6, 0}));
  a.assign(4, 7.0);
  // A block that stores more values than its header describes is damaged:
  // reading the first ones would hand back an array cut short.
  int code = -1;
  // The record holds five values for an array of four elements, so one is left over when the walk
  // ends.
  har_data_write_members_io.reading(rec(head(1, 5, 1) + f64(1) + f64(2) + f64(3) + f64(4) + f64(5)), [&] {
    code = exit_code_of([&] { har_data_write_d_d::read_header_d_d(kHarDataWriteMembersUnit, a, w.it, false); });
  });
  EXPECT_EQ(code, 1);
  EXPECT_THAT(run.out(), HasSubstr("at header \"HEAD\": more values stored than the header describes"));
  // Earlier output is dropped, so that the next checks cannot be met by the previous message.
  run.clear();
  std::vector<float> r(4);
  // Four values fill the four elements, but the record number is 2, which promises another record.
  // The reader stops instead of leaving it unread.
  har_data_write_members_io.reading(rec(head(2, 4, 1) + f64(1) + f64(2) + f64(3) + f64(4)), [&] {
    code = exit_code_of([&] { har_data_write_d_r::read_header_d_r(kHarDataWriteMembersUnit, r, w.it, false); });
  });
  EXPECT_NE(code, -1);
  EXPECT_THAT(run.out(), HasSubstr("read_Headerd_r"));
  EXPECT_THAT(run.out(), HasSubstr("at header \"HEAD\": Nrec /= 0 at end of write"));
}

// ---- Classic "RE" records ---------------------------------------------------

TEST(HarDataWriteMembers, ClassicRecords) {
  file_run run;
  // Joins 4-byte integers into one byte string, for the dimension sizes and for the first and last
  // positions of slices.
  auto sizes = [](I4 s) {
    std::string out;
    for (auto v : s) out += i32(v);
    return out;
  };
  // One dimension of 10000: two slices.
  {
    // A slice holds at most 7996 values, so 10000 split into 7996 and 2004. Each slice takes two
    // records, its bounds and its values, and with the size record in front the countdown starts
    // at 2 * 2 + 1 = 5.
    std::vector<double> a(10000, 1.0);
    har_data_write_members_walk w({10000});
    std::string got = har_data_write_members_io.written(
        [&] { har_data_write_d_r::write_header_d_r_v1(kHarDataWriteMembersUnit, a, w.it, 10000, false); });
    // The size record always has room for seven dimensions; the unused ones have size 1.
    std::string expect = v1(i32(5) + i32(7) + sizes({10000, 1, 1, 1, 1, 1, 1}));
    expect += v1(i32(4) + sizes({1, 7996, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    std::string vals;
    for (int k = 0; k < 7996; ++k) vals += f32(1.0f);
    expect += v1(i32(3) + vals);
    // Bounds come in pairs of first and last position, one pair per dimension: the second slice
    // covers 7997 to 10000.
    expect += v1(i32(2) + sizes({7997, 10000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    vals.clear();
    for (int k = 0; k < 2004; ++k) vals += f32(1.0f);
    expect += v1(i32(1) + vals);
    EXPECT_EQ(got, expect);
  }
  // 100 x 100 x 5: ten slices of 7900 and 2100 values; the first two slice records.
  {
    // A slice takes whole columns of 100: 79 of them make 7900 values, and an 80th would pass
    // 7996. The other 21 columns form a second slice, so five planes give ten slices and a
    // countdown from 2 * 10 + 1 = 21.
    std::vector<double> a(50000, 2.0);
    har_data_write_members_walk w({100, 100, 5});
    std::string got = har_data_write_members_io.written(
        [&] { har_data_write_d_r::write_header_d_r_v1(kHarDataWriteMembersUnit, a, w.it, 50000, false); });
    EXPECT_EQ(got.substr(0, 48), v1(i32(21) + i32(7) + sizes({100, 100, 5, 1, 1, 1, 1})));
    EXPECT_EQ(got.substr(48, 72), v1(i32(20) + sizes({1, 100, 1, 79, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})));
    // Skips the size record (48 bytes), the first bounds (72) and the first values: 16 bytes for
    // two length markers, the blanks and the countdown, plus 4 for each of the 7900 values.
    const std::size_t second = 48 + 72 + 16 + 4 * 7900;
    EXPECT_EQ(got.substr(second, 72), v1(i32(18) + sizes({1, 100, 80, 100, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})));
    std::vector<std::int32_t> back(50000);
    har_data_write_members_walk wr({100, 100, 5});
    har_data_write_members_io.reading(
        got, [&] { har_data_write_r_i::read_header_r_i_v1(kHarDataWriteMembersUnit, back, wr.it, false); });
    EXPECT_EQ(back, std::vector<std::int32_t>(50000, 2));
  }
  // No values: the three records of an empty header, the zero size kept.
  {
    // The bounds of the empty dimension run from 1 to 0, and the value record holds its countdown
    // alone. The size record still keeps the 3 and the 0, so the shape is not lost.
    std::vector<double> a;
    har_data_write_members_walk w({3, 0});
    EXPECT_EQ(har_data_write_members_io.written(
                  [&] { har_data_write_d_r::write_header_d_r_v1(kHarDataWriteMembersUnit, a, w.it, 0, false); }),
              v1(i32(3) + i32(7) + sizes({3, 0, 1, 1, 1, 1, 1})) +
                  v1(i32(2) + sizes({1, 3, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})) + v1(i32(1)));
  }
  // A scalar: one slice of one value.
  {
    std::vector<double> a{4.0};
    // An empty list of dimensions describes a scalar, which has one element; on file all seven
    // sizes and all bounds are 1.
    har_data_write_members_walk w(I4{});
    EXPECT_EQ(har_data_write_members_io.written(
                  [&] { har_data_write_d_r::write_header_d_r_v1(kHarDataWriteMembersUnit, a, w.it, 1, false); }),
              v1(i32(3) + i32(7) + sizes({1, 1, 1, 1, 1, 1, 1})) +
                  v1(i32(2) + sizes({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})) + v1(i32(1) + f32(4.0f)));
  }
  // Sparse: all zero, and 3997 nonzeros in two records that repeat the total.
  {
    // Even without nonzeros a second record follows the 104-byte first one, with a total and a
    // count of 0.
    std::vector<double> a(5, 0.0);
    har_data_write_members_walk w({5});
    EXPECT_EQ(har_data_write_members_io.written(
                  [&] { har_data_write_d_r::write_header_d_r_v1(kHarDataWriteMembersUnit, a, w.it, 0, true); }),
              v1(i32(0) + i32(4) + i32(4) + std::string(80, ' ')) + v1(i32(1) + i32(0) + i32(0)));
    // A sparse record holds at most 3996 pairs of a 4-byte position and a 4-byte value, so one of
    // the 3997 nonzeros goes to a second record.
    std::vector<double> b(4000, 0.0);
    for (int k = 0; k < 3997; ++k) b[static_cast<std::size_t>(k)] = 1.5;
    har_data_write_members_walk wb({4000});
    std::string got = har_data_write_members_io.written(
        [&] { har_data_write_d_r::write_header_d_r_v1(kHarDataWriteMembersUnit, b, wb.it, 3997, true); });
    // The record's length is 16 bytes, for the blanks, the countdown, the total and its own count,
    // plus 8 for each pair. The total is that of the whole block, 3997, not the 3996 of this
    // record.
    EXPECT_EQ(got.substr(104, 16), i32(16 + 8 * 3996) + "    " + i32(2) + i32(3997));
    const std::size_t second = 104 + 8 + 16 + 8 * 3996;
    EXPECT_EQ(got.substr(second), v1(i32(1) + i32(3997) + i32(1) + i32(3997) + f32(1.5f)));
    // The array is filled with 9 so that the three elements after the last nonzero show whether
    // they were set to zero; the stored 1.5 is read as 2.
    std::vector<std::int32_t> back(4000, 9);
    har_data_write_members_walk wr({4000});
    har_data_write_members_io.reading(
        got, [&] { har_data_write_r_i::read_header_r_i_v1(kHarDataWriteMembersUnit, back, wr.it, true); });
    EXPECT_EQ(back[0], 2);
    EXPECT_EQ(back[3996], 2);
    EXPECT_EQ(back[3997], 0);
  }
}

TEST(HarDataWriteMembers, ClassicReadFailures) {
  // Twelve ones are the first and last positions of the six unused dimensions, which complete the
  // bounds record of a one-dimensional slice.
  std::string pairs1;
  for (int k = 0; k < 12; ++k) pairs1 += i32(1);
  // Each case breaks one rule. The first repeats countdown 2 in the value record, where the last
  // record must carry 1. Then come a dimension count of 8, a slice of 20000 values, a slice
  // running from 5 back to 1, and a sparse record that claims 6000 pairs. The sparse case starts
  // with 92 zero bytes, as long as the first record of a sparse block after its blanks.
  struct Case { const char* what; std::string bytes; bool sparse; const char* expect; } cases[] = {
      {"countdown", v1(i32(3) + i32(1) + i32(2)) + v1(i32(2) + i32(1) + i32(2) + pairs1) + v1(i32(2) + f32(1) + f32(2)),
       false, ": Nrec /= 0 at end of write"},
      {"eight dimensions", v1(i32(3) + i32(8) + std::string(32, '\1')), false, "0 to 7 dimensions"},
      {"slice too big", v1(i32(3) + i32(1) + i32(2)) + v1(i32(2) + i32(1) + i32(20000) + std::string(48, '\1')),
       false, "slice outside 0 to 10000 values"},
      {"slice backwards", v1(i32(3) + i32(1) + i32(2)) + v1(i32(2) + i32(5) + i32(1) + std::string(48, '\1')), false,
       "slice outside 0 to 10000 values"},
      {"sparse count", v1(std::string(92, '\0')) + v1(i32(1) + i32(1) + i32(6000)), true, "nonzero count above 5000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file_run run;
    std::vector<std::int32_t> a(2);
    har_data_write_members_walk w({2});
    int code = -1;
    har_data_write_members_io.reading(c.bytes, [&] {
      // The bytes come from a damaged file, so the read has to stop the run; -1 would mean that it
      // returned.
      code = exit_code_of([&] { har_data_write_r_i::read_header_r_i_v1(kHarDataWriteMembersUnit, a, w.it, c.sparse); });
    });
    EXPECT_NE(code, -1);
    EXPECT_THAT(run.out(), HasSubstr(c.expect));
  }
}

// ---- Copies -------------------------------------------------------------------

struct copy_args {
  std::int32_t acdim = 2;
  std::string style = "nogaps";
  // A zero means that the dimension has no element map, and its elements are taken in a row from
  // `start`.
  I4 nssmap{0, 0};
  I4 ssdecn{};
  I8 ssmp{}, ssmpst{}, ssios{};
  // By default all three rows of columns 2 and 3 of a 3 x 4 array are taken, which makes six
  // elements.
  I8 count{3, 2}, dims{3, 4}, start{1, 2}, outdims{3, 4};
  std::int64_t outstart = 1;
};

template <class Copier, class S, class O>
void copy(Copier copier, const copy_args& a, const std::vector<S>& src, std::vector<O>& out) {
  // The output size comes from `out` itself, so a case can go past the end only through its start
  // position, count or dimensions.
  const har_typed_transfer::section_copy section{a.acdim,   a.style,  a.nssmap,  a.ssdecn,
                                                 a.ssmp,    a.ssmpst, a.ssios,   a.count,
                                                 a.dims,    a.start,  a.outdims, static_cast<std::int64_t>(out.size()),
                                                 a.outstart};
  copier(section, src, std::span<O>(out));
}

TEST(HarDataWriteMembers, CopyStyles) {
  file_run run;
  std::vector<double> src(12);
  for (int k = 0; k < 12; ++k) src[static_cast<std::size_t>(k)] = k + 1;  // element (i, j) holds i + 3(j - 1)
  // Packed from output position 5.
  copy_args a;
  // The six elements hold 4 to 9 and land one after another in positions 5 to 10; the rest of the
  // output keeps its -1.
  a.outstart = 5;
  std::vector<double> out(12, -1.0);
  copy(har_data_write_d_d::copy_header_d_d, a, src, out);
  EXPECT_EQ(out, (std::vector<double>{-1, -1, -1, -1, 4, 5, 6, 7, 8, 9, -1, -1}));
  // With gaps: each element at its own coordinates.
  a.style = "gaps  ";
  // The trailing blanks in the style must not matter. Columns 2 and 3 are elements 4 to 9, and
  // here they stay at those positions.
  a.outstart = 1;
  std::vector<float> outr(12, -1.0f);
  copy(har_data_write_d_r::copy_header_d_r, a, src, outr);
  EXPECT_EQ(outr, (std::vector<float>{-1, -1, -1, 4, 5, 6, 7, 8, 9, -1, -1, -1}));
  // Rows 2..3 of columns 2..4, packed and with gaps (single-element runs).
  a.count = {2, 3};
  // The section does not cover whole columns, so the copy has to skip row 1 of each: elements 5,
  // 6, 8, 9, 11 and 12 are filled, and 7 and 10 stay 0.
  a.start = {2, 2};
  std::vector<std::int32_t> outi(12, 0);
  copy(har_data_write_d_i::copy_header_d_i, a, src, outi);
  EXPECT_EQ(outi, (I4{0, 0, 0, 0, 5, 6, 0, 8, 9, 0, 11, 12}));
  // Conversions: nearest real, then halves away from zero.
  copy_args one;
  one.acdim = 1;
  one.nssmap = {0};
  one.count = {3};
  one.dims = {3};
  one.start = {1};
  one.outdims = {3};
  // The same values go to integers and to 4-byte reals: 2.5 rounds to 3 in the first copy, and 0.1
  // becomes the nearest float in the second.
  const std::vector<double> halves{2.5, -2.5, 0.1};
  std::vector<std::int32_t> oi(3);
  copy(har_data_write_d_i::copy_header_d_i, one, halves, oi);
  EXPECT_EQ(oi, (I4{3, -3, 0}));
  std::vector<float> of(3);
  copy(har_data_write_d_r::copy_header_d_r, one, halves, of);
  EXPECT_EQ(of[2], 0.1f);
  // A copy rounds where the writer for the same pair of types truncates: 1.5 gives 2 here.
  const std::vector<float> fl{1.5f, -1.5f, 0.4f};
  copy(har_data_write_r_i::copy_header_r_i, one, fl, oi);
  EXPECT_EQ(oi, (I4{2, -2, 0}));
  // An element map on the first dimension: positions 3 then 1.
  copy_args m = one;
  // With a map, the output order follows `ssmp` and not the source: source element 3 goes first
  // and element 1 second, which turns 10, 20, 30 into 30, 10.
  m.count = {2};
  m.nssmap = {1};
  m.ssdecn = {1};
  m.ssmp = {3, 1};
  m.ssmpst = {1};
  const I8 qs{10, 20, 30};
  I8 oq(2);
  copy(har_data_write_q_q::copy_header_q_q, m, qs, oq);
  EXPECT_EQ(oq, (I8{30, 10}));
  // Strings: every output element not copied into is empty.
  std::vector<m_str::str> ss{m_str::str("a"), m_str::str("b"), m_str::str("c")};
  // The output has one element more than `outdims` describes, and that fourth one must be emptied
  // as well. The copies of numbers above leave such elements alone.
  std::vector<m_str::str> os(4, m_str::str("old"));
  copy_args g = one;
  g.count = {2};
  g.start = {2};
  g.style = "gaps";
  g.outdims = {3};
  copy(har_data_write_s_c::copy_header_s_s, g, ss, os);
  EXPECT_EQ(os[0].chars(), "");
  EXPECT_EQ(os[1].chars(), "b");
  EXPECT_EQ(os[2].chars(), "c");
  EXPECT_EQ(os[3].chars(), "");
  // An element that was not copied into is a set, empty string, not an unset one.
  EXPECT_TRUE(os[3].is_set());
}

TEST(HarDataWriteMembers, CopyRefusals) {
  struct Case { const char* what; copy_args a; const char* expect; };
  std::vector<Case> cases;
  copy_args base;
  {
    copy_args a = base;
    // The style is compared with case, so capitals are refused.
    a.style = "GAPS";
    cases.push_back({"style in capitals", a, "E-Invalid Copy Style"});
  }
  {
    copy_args a = base;
    // The first dimension is mapped and also starts at 2; a mapped dimension has to start at 1.
    a.nssmap = {1, 0};
    a.ssdecn = {1};
    a.ssmp = {1, 2, 3};
    a.ssmpst = {1};
    a.start = {2, 2};
    a.count = {2, 2};
    cases.push_back({"map with start 2", a, "E-no mapping allowed with CStPos/=1"});
  }
  {
    copy_args a = base;
    // Six elements from position 8 on would end at 13, one past the 12 elements of the output.
    a.outstart = 8;
    cases.push_back({"output too small", a, "E-OutArray to small for Ccopy"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file_run run;
    std::vector<double> src(12, 1.0), out(12, 0.0);
    int code = exit_code_of([&] { copy(har_data_write_d_d::copy_header_d_d, c.a, src, out); });
    EXPECT_NE(code, -1);
    EXPECT_THAT(run.out(), HasSubstr(c.expect));
    // The checks come before the first element is moved, so a refused copy leaves the output as it
    // was.
    EXPECT_EQ(out, std::vector<double>(12, 0.0));
  }
  // A zero count copies nothing and checks nothing, whatever the style.
  file_run run;
  copy_args z = base;
  // This style would be refused for a section with elements; the zero count has to return before
  // the style is looked at.
  z.style = "neither";
  z.count = {0, 2};
  std::vector<double> src(12, 1.0), out(12, 0.0);
  EXPECT_EQ(exit_code_of([&] { copy(har_data_write_d_d::copy_header_d_d, z, src, out); }), -1);
  EXPECT_EQ(out, std::vector<double>(12, 0.0));
}

}  // namespace
