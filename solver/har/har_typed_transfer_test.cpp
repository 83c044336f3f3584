/*
 * Checks the bytes, round trips, refusals and section copies of the typed HAR transfers, mostly
 * through the har_data_write_* entry points. Two block layouts are covered: version 3, whose
 * records start with 8 blanks and count in 8-byte integers, and the classic _v1 one, with 4 blanks
 * and 4-byte integers. A test builds an iterator, hands it to a Releasing guard, and compares what
 * a writer leaves in w.har with a string put together by hand, or opens w.har again and reads it
 * back. Failure tests go the other way: they put handmade bytes in front of a reader and look at
 * the exit code and the message. The transfers share one unit number, so a file is written, closed
 * and reopened in turn.
 */
#include "solver/har/har_typed_transfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/har_test_units.h"
#include "solver/har/har_typed_members.h"
#include "solver/har/read_write_error_handler.h"
#include "solver/runctl/file_test_support.h"

namespace {

using namespace har_test_bytes;
using data_container_types::vec_ref;
using indexing_types::indexer;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;
namespace tt = har_typed_transfer;
using V64 = std::vector<std::int64_t>;

// The stream helper and the direct calls to readers and writers must name the same unit, otherwise
// the bytes captured would not be those of the call under test.
constexpr std::int32_t kHarTypedTransferUnit = 62;
const har_test_units::stream_unit har_typed_transfer_io{.unit = kHarTypedTransferUnit};
// Blank lead of a record: 4 bytes in the classic layout, 8 in version 3. The offsets used with
// at32 and at64 further down count from the start of this lead.
const std::string b4(4, ' '), b8(8, ' ');

// An iterator over a whole array.
indexer whole(std::vector<std::int32_t> dims) {
  // Starts of 1 and counts equal to the extents select each element once. An extent of 0 is
  // allowed and gives an empty walk, which several tests rely on.
  indexer it;
  std::vector<std::int32_t> one(dims.size(), 1);
  indexing_types::indexer_init(it, dims, one, dims);
  return it;
}

// Scope guard for an initialised iterator: the destructor releases it even when a failed ASSERT
// leaves the test early. Use one guard per initialised iterator, because each guard's destructor
// calls the release.
struct Releasing {
  indexer it;
  explicit Releasing(indexer i) : it(i) {}
  ~Releasing() { indexing_types::indexer_release(it); }
};

// ---- Byte layouts -----------------------------------------------------------

TEST(TypedTransfer, Version3BlockBytes) {
  file_run run;
  {
    // After the 8 blanks come the number of records still to come including this one, the number
    // of values here, and the 1-based place of the first value; the values follow in the file's
    // type.
    SCOPED_TRACE("4-byte reals widened to 8-byte values, full");
    std::vector<float> v{1.5f, -2.0f};
    Releasing ix(whole({2}));
    std::string got = har_typed_transfer_io.written(
        [&] { har_data_write_r_d::write_header_r_d(kHarTypedTransferUnit, v, ix.it, 2, false); });
    EXPECT_EQ(got, rec(b8 + i64(1) + i64(2) + i64(1) + f64(1.5) + f64(-2.0)));
    // The writer leaves the iterator back at its start, so the same iterator can serve the next
    // transfer without a new init. Later tests depend on this when they write and then read with
    // one iterator.
    EXPECT_EQ(ix.it->position(), 1);
    EXPECT_FALSE(ix.it->at_end());
  }
  {
    // A sparse record puts the positions between the counts and the values: 5 and -3 sit at places
    // 2 and 4, so the record holds the positions 2, 4 and then 5, -3.
    SCOPED_TRACE("integers 0, 5, 0, -3 sparse");
    std::vector<std::int32_t> v{0, 5, 0, -3};
    Releasing ix(whole({4}));
    std::int64_t nnz = 0;
    // The sparse writer is told the number of nonzeros beforehand and stops if its own walk finds
    // another number, so the count has to come from the same data and the same section.
    har_data_write_i_i::compute_sparsity_i(v, ix.it, nnz);
    EXPECT_EQ(nnz, 2);
    std::string got = har_typed_transfer_io.written(
        [&] { har_data_write_i_i::write_header_i_i(kHarTypedTransferUnit, v, ix.it, nnz, true); });
    EXPECT_EQ(got, rec(b8 + i64(1) + i64(2) + i64(1) + i64(2) + i64(4) + i32(5) + i32(-3)));
  }
  {
    // Even without a nonzero a record is written, so a block is never without a data record to
    // carry the countdown of 1.
    SCOPED_TRACE("all zero sparse: one record with count 0");
    std::vector<std::int32_t> v(3, 0);
    Releasing ix(whole({3}));
    std::string got = har_typed_transfer_io.written(
        [&] { har_data_write_i_d::write_header_i_d(kHarTypedTransferUnit, v, ix.it, 0, true); });
    EXPECT_EQ(got, rec(b8 + i64(1) + i64(0) + i64(1)));
  }
  {
    SCOPED_TRACE("empty section full: one record with count 0");
    std::vector<float> v;
    Releasing ix(whole({3, 0}));
    std::string got = har_typed_transfer_io.written(
        [&] { har_data_write_r_r::write_header_r_r(kHarTypedTransferUnit, v, ix.it, 0, false); });
    EXPECT_EQ(got, rec(b8 + i64(1) + i64(0) + i64(1)));
  }
  {
    SCOPED_TRACE("a section of a larger array, in walking order");
    std::vector<float> v{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    indexer it;
    // Rows 2 to 3 of columns 2 to 3. With 3 rows, element (r,c) lies at r + 3(c-1), and each value
    // equals its place, so the walk gives (2,2)=5, (3,2)=6, (2,3)=8, (3,3)=9.
    std::int32_t dims[] = {3, 4}, st[] = {2, 2}, cnt[] = {2, 2};
    indexing_types::indexer_init(it, dims, st, cnt);
    Releasing ix(it);
    std::string got = har_typed_transfer_io.written(
        [&] { har_data_write_r_r::write_header_r_r(kHarTypedTransferUnit, v, ix.it, 4, false); });
    EXPECT_EQ(got, rec(b8 + i64(1) + i64(4) + i64(1) + f32(5) + f32(6) + f32(8) + f32(9)));
  }
}

// A classic full block has a dimension record, then for each slice a record of first and last
// index pairs and a record of values. The second integer field counts down over all of them, so
// one slice gives 3, 2, 1. A sparse block has a 96-byte record with the nonzero count, then data
// records with a countdown of their own.
TEST(TypedTransfer, ClassicRealBlockBytes) {
  file_run run;
  // First and last index of the two real dimensions, 1 to 2 and 1 to 3. The layout describes 7
  // dimensions, so the five unused ones are filled with the pair 1, 1.
  const std::string pairs23 = i32(1) + i32(2) + i32(1) + i32(3);
  auto ones = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += i32(1) + i32(1);
    return s;
  };
  // Two real extents padded with 1 to the 7 the record holds.
  auto dims7 = [](std::int32_t a, std::int32_t b) { return i32(a) + i32(b) + i32(1) + i32(1) + i32(1) + i32(1) + i32(1); };
  {
    SCOPED_TRACE("full 2x3");
    std::vector<float> v{1, 2, 3, 4, 5, 6};
    Releasing ix(whole({2, 3}));
    std::string got = har_typed_transfer_io.written(
        [&] { har_data_write_r_r::write_header_r_r_v1(kHarTypedTransferUnit, v, ix.it, 6, false); });
    std::string vals;
    for (float x : v) vals += f32(x);
    EXPECT_EQ(got, rec(b4 + i32(3) + i32(7) + dims7(2, 3)) + rec(b4 + i32(2) + pairs23 + ones(5)) +
                       rec(b4 + i32(1) + vals));
  }
  {
    SCOPED_TRACE("full 3x0: three records, nothing else");
    // The empty dimension shows up as extent 0 in the first record and as the pair 1 to 0 in the
    // second; the value record then has nothing after its countdown.
    std::vector<float> v;
    Releasing ix(whole({3, 0}));
    std::string got = har_typed_transfer_io.written(
        [&] { har_data_write_r_r::write_header_r_r_v1(kHarTypedTransferUnit, v, ix.it, 0, false); });
    EXPECT_EQ(got, rec(b4 + i32(3) + i32(7) + dims7(3, 0)) +
                       rec(b4 + i32(2) + i32(1) + i32(3) + i32(1) + i32(0) + ones(5)) + rec(b4 + i32(1)));
  }
  {
    SCOPED_TRACE("sparse integers converted, NNZ 0 and 2");
    // 16777217 is 2^24 + 1, which a 4-byte real cannot hold, so it is stored as 16777216. The
    // position 4 beside it is an integer and is not affected.
    std::vector<std::int32_t> v{0, 7, 0, 16777217};
    Releasing ix(whole({4}));
    std::string got = har_typed_transfer_io.written(
        [&] { har_data_write_i_r::write_header_i_r_v1(kHarTypedTransferUnit, v, ix.it, 2, true); });
    EXPECT_EQ(got, rec(b4 + i32(2) + i32(4) + i32(4) + std::string(80, ' ')) +
                       rec(b4 + i32(1) + i32(2) + i32(2) + i32(2) + i32(4) + f32(7) + f32(16777216.0f)));
    // With no nonzeros the block still has both records; the data record holds countdown 1 and two
    // zero counts, and no positions or values.
    std::vector<std::int32_t> z(4, 0);
    got = har_typed_transfer_io.written(
        [&] { har_data_write_i_r::write_header_i_r_v1(kHarTypedTransferUnit, z, ix.it, 0, true); });
    EXPECT_EQ(got, rec(b4 + i32(0) + i32(4) + i32(4) + std::string(80, ' ')) + rec(b4 + i32(1) + i32(0) + i32(0)));
  }
}

// ---- Record cutting -----------------------------------------------------------

TEST(TypedTransfer, RecordsAreCutAtTheLimits) {
  file_run run;
  // A record takes at most 7996 values when full and 3996 entries when sparse. The sizes lie on a
  // limit and one past it; 15992 is exactly twice 7996 and must not leave an empty third record.
  struct Case {
    const char* what;
    std::int32_t n;
    bool sparse;
    bool v1;
    std::vector<std::int64_t> counts;  // values or nonzeros per data record
  } cases[] = {
      {"7996 full", 7996, false, false, {7996}},
      {"7997 full", 7997, false, false, {7996, 1}},
      {"15992 full", 15992, false, false, {7996, 7996}},
      {"3996 sparse", 3996, true, false, {3996}},
      {"3997 sparse", 3997, true, false, {3996, 1}},
      {"7997 classic full", 7997, false, true, {7996, 1}},
      {"3997 classic sparse", 3997, true, true, {3996, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> v(static_cast<std::size_t>(c.n));
    // Starting at 1 keeps zeros out, so the number of nonzeros equals c.n and the same argument
    // fits the full and the sparse writer.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i + 1);
    Releasing ix(whole({c.n}));
    std::string bytes = har_typed_transfer_io.written([&] {
      if (c.v1) har_data_write_r_r::write_header_r_r_v1(kHarTypedTransferUnit, v, ix.it, c.n, c.sparse);
      else har_data_write_r_r::write_header_r_r(kHarTypedTransferUnit, v, ix.it, c.n, c.sparse);
    });
    auto recs = records_of(bytes);
    const auto nr = static_cast<std::int64_t>(c.counts.size());
    if (!c.v1) {
      ASSERT_EQ(recs.size(), c.counts.size());
      for (std::int64_t r = 0; r < nr; ++r) {
        // Offset 8 is the countdown and offset 16 the count of this record. For 7997 values the
        // two records give 2 and 7996, then 1 and 1.
        EXPECT_EQ(at64(recs[r], 8), nr - r);
        EXPECT_EQ(at64(recs[r], 16), c.counts[r]);
      }
    } else if (!c.sparse) {
      ASSERT_EQ(recs.size(), 1 + 2 * c.counts.size());
      // Two records per slice plus the dimension record: 7997 values make two slices, so the
      // countdown starts at 5 and runs 4, 3 for the first slice and 2, 1 for the second.
      EXPECT_EQ(at32(recs[0], 4), 2 * nr + 1);
      for (std::int64_t r = 0; r < nr; ++r) {
        EXPECT_EQ(at32(recs[1 + 2 * r], 4), 2 * (nr - r));
        EXPECT_EQ(at32(recs[2 + 2 * r], 4), 2 * (nr - r) - 1);
        // The 8 bytes ahead of the values are the blank lead and the countdown. This record stores
        // no count, so its length is the only sign of how many values it holds.
        EXPECT_EQ(static_cast<std::int64_t>(recs[2 + 2 * r].size()), 8 + 4 * c.counts[r]);
      }
    } else {
      ASSERT_EQ(recs.size(), 1 + c.counts.size());
      for (std::int64_t r = 0; r < nr; ++r) {
        // The dimension-free header record is not part of this countdown. Offset 8 repeats the
        // nonzero count of the whole block in every data record, while offset 12 has the count of
        // this record alone.
        EXPECT_EQ(at32(recs[1 + r], 4), nr - r);
        EXPECT_EQ(at32(recs[1 + r], 8), c.n);
        EXPECT_EQ(at32(recs[1 + r], 12), c.counts[r]);
      }
    }
  }
}

// ---- Round trips ----------------------------------------------------------------

// Values of every kind a writer meets: zeros, negatives, large values.
template <class T>
std::vector<T> har_typed_transfer_sample(std::size_t n) {
  std::vector<T> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Every third element stays zero. Of the rest, odd places are positive and even ones negative,
    // with magnitudes below 2000 that a 4-byte real holds exactly. Places 2000, 4000 and 8000 also
    // become zero, so 9000 elements have 6000 - 3 = 5997 nonzeros. At 3996 entries to a sparse
    // record of 4-byte reals, that needs more than one record.
    if (i % 3 == 0) continue;
    v[i] = static_cast<T>(static_cast<std::int64_t>(i % 2000) * (i % 2 ? 1 : -1));
  }
  return v;
}

// One writer and one reader joined behind a common signature, so that pairs with different
// container types fit in one array and run through the same loop.
struct TripCase {
  const char* what;
  std::function<void(indexer&, bool)> write;   // writes sample values of 9000 elements
  std::function<void(indexer&, bool)> read;    // reads them back and checks them
};

// C is the element type of the container being written. It is named by the caller because neither
// the writer nor the reader argument gives it away to deduction.
template <class C, class W, class R>
TripCase trip(const char* what, W write, R read) {
  return {what, [=](indexer& ix, bool sparse) {
            auto v = har_typed_transfer_sample<C>(9000);
            // The count passed on is that of the nonzeros, also for full writes: the full writer
            // takes the number of values from the iterator, so 5997 is passed and 9000 values
            // still come back.
            std::int64_t nnz = 0;
            for (C x : v) nnz += tt::nonzero(x);
            write(kHarTypedTransferUnit, vec_ref<C>(v), ix, nnz, sparse);
          },
          read};
}

// The returned function keeps its own copy of the expected values, since it runs long after the
// argument is gone.
template <class T, class R>
std::function<void(indexer&, bool)> check_read(R read, std::vector<T> expect) {
  return [=](indexer& ix, bool sparse) {
    // Filled with 99, so a sparse reader has to store the zeros itself. A reader that only placed
    // the nonzeros would leave 99 in the gaps and fail the comparison.
    std::vector<T> back(expect.size(), T(99));
    read(kHarTypedTransferUnit, vec_ref<T>(back), ix, sparse);
    EXPECT_EQ(back, expect);
  };
}

// Expected result of a widening or integer-to-real read, element by element. The sample values are
// small enough for the casts to be exact.
template <class To, class From>
std::vector<To> converted(const std::vector<From>& v) {
  std::vector<To> out;
  for (From x : v) out.push_back(static_cast<To>(x));
  return out;
}

TEST(TypedTransfer, RoundTripEveryTypePairFullAndSparse) {
  using I = std::int32_t;
  const auto si = har_typed_transfer_sample<I>(9000);
  const auto sr = har_typed_transfer_sample<float>(9000);
  // An arrow joins a writer to a reader that expects the element type the writer left in the file.
  // The reader with the same suffix does not always fit: write_header_i_d stores 8-byte reals, but
  // read_header_i_d expects integers in the file and delivers doubles. Blocks of 8-byte reals are
  // therefore read through read_v3<double, double>.
  TripCase cases[] = {
      trip<float>("r_r", har_data_write_r_r::write_header_r_r,
                  check_read<float>(har_data_write_r_r::read_header_r_r, sr)),
      trip<float>("r_r -> r_d", har_data_write_r_r::write_header_r_r,
                  check_read<double>(har_data_write_r_d::read_header_r_d, converted<double>(sr))),
      trip<I>("i_r -> r_r", har_data_write_i_r::write_header_i_r,
              check_read<float>(har_data_write_r_r::read_header_r_r, converted<float>(si))),
      trip<I>("i_i", har_data_write_i_i::write_header_i_i, check_read<I>(har_data_write_i_i::read_header_i_i, si)),
      trip<I>("i_i -> i_r", har_data_write_i_i::write_header_i_i,
              check_read<float>(har_data_write_i_r::read_header_i_r, converted<float>(si))),
      trip<I>("i_i -> i_d", har_data_write_i_i::write_header_i_i,
              check_read<double>(har_data_write_i_d::read_header_i_d, converted<double>(si))),
      trip<I>("i_d -> file d read as d", har_data_write_i_d::write_header_i_d,
              check_read<double>([](std::int32_t u, const vec_ref<double>& a, indexer& ix,
                                    bool sp) { tt::read_v3<double, double>({"d_d", "mmrlr"}, u, a, ix, sp); },
                                 converted<double>(si))),
      trip<float>("r_d -> file d read as d", har_data_write_r_d::write_header_r_d,
                  check_read<double>([](std::int32_t u, const vec_ref<double>& a, indexer& ix,
                                        bool sp) { tt::read_v3<double, double>({"d_d", "mmrlr"}, u, a, ix, sp); },
                                     converted<double>(sr))),
      trip<float>("classic r_r", har_data_write_r_r::write_header_r_r_v1,
                  check_read<float>(har_data_write_r_r::read_header_r_r_v1, sr)),
      trip<float>("classic r_r -> r_d", har_data_write_r_r::write_header_r_r_v1,
                  check_read<double>(har_data_write_r_d::read_header_r_d_v1, converted<double>(sr))),
      trip<I>("classic i_r -> r_r", har_data_write_i_r::write_header_i_r_v1,
              check_read<float>(har_data_write_r_r::read_header_r_r_v1, converted<float>(si))),
  };
  file_run run;
  for (const auto& c : cases) {
    for (bool sparse : {false, true}) {
      // The shapes have 9000 elements each (30 x 300, 10 x 9 x 100), so one sample and one
      // expected vector serve them all, whatever the number of dimensions.
      for (std::vector<std::int32_t> shape : {std::vector<std::int32_t>{9000}, {30, 300}, {10, 9, 100}}) {
        SCOPED_TRACE(std::string(c.what) + (sparse ? " sparse " : " full ") + std::to_string(shape.size()) + "-dim");
        Releasing ix(whole(shape));
        har_typed_transfer_io.written([&] { c.write(ix.it, sparse); });
        har_typed_transfer_io.open("w.har", rt::open_status::old);
        c.read(ix.it, sparse);
        std::int32_t len = 0;
        // No length to peek at means the end of the file. A reader that stopped one record short
        // could still have delivered the right values, and only this check would show it.
        EXPECT_FALSE(har_records::peek_length(kHarTypedTransferUnit, len));  // the whole block was taken
        (void)rt::close_unit(kHarTypedTransferUnit);
      }
    }
  }
}

TEST(TypedTransfer, SectionsStridesAndSpecialValues) {
  file_run run;
  {
    SCOPED_TRACE("sparse read into a mapped section of a strided vector");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The zero test works on the value and not on the bits: NaN compares unequal to zero and is
    // stored, -0 compares equal and is dropped, so it comes back as a plain zero.
    std::vector<float> v{0.0f, nan, -0.0f, 4.0f};
    Releasing w(whole({4}));
    std::int64_t nnz = 0;
    har_data_write_r_r::compute_sparsity_r(v, w.it, nnz);
    EXPECT_EQ(nnz, 2);  // NaN counts, -0 does not
    har_typed_transfer_io.written(
        [&] { har_data_write_r_r::write_header_r_r(kHarTypedTransferUnit, v, w.it, nnz, true); });
    // Destination: every second element of 12 values, seen as a 2x3 array;
    // the block goes to its columns 1 and 3 through a map on dimension 2.
    std::vector<float> store(12, 9.0f);
    // Element (r,c) of the 2x3 view lies at store[2 * ((r-1) + 2(c-1))]. The block 0, NaN, 0, 4
    // goes to (1,1), (2,1), (1,3), (2,3), which are store[0], [2], [8] and [10]; column 2 is
    // store[4] and [6].
    vec_ref<float> dest(store.data(), 6, 2);
    indexer it;
    std::int32_t dims[] = {2, 3}, st[] = {1, 1}, cnt[] = {2, 2};
    std::vector<indexing_types::mappings> maps(2);
    maps[1].map = {1, 3};
    indexing_types::indexer_init(it, dims, st, cnt, maps);
    Releasing r(it);
    har_typed_transfer_io.open("w.har", rt::open_status::old);
    har_data_write_r_r::read_header_r_r(kHarTypedTransferUnit, dest, r.it, true);
    (void)rt::close_unit(kHarTypedTransferUnit);
    EXPECT_EQ(store[0], 0.0f);
    // The destination held 9, so this zero was stored by the reader for a position the sparse
    // block leaves out.
    EXPECT_FALSE(std::signbit(store[0]));
    EXPECT_TRUE(std::isnan(store[2]));
    EXPECT_EQ(store[4], 9.0f);  // (1,2): not in the section
    EXPECT_EQ(store[6], 9.0f);
    EXPECT_EQ(store[8], 0.0f);
    EXPECT_EQ(store[10], 4.0f);
    EXPECT_EQ(store[1], 9.0f);  // between the strided elements: untouched
  }
  {
    SCOPED_TRACE("integer extremes through 8-byte reals");
    // Both ends of the 4-byte integer range fit exactly in an 8-byte real, so equality is the
    // right test, for conversion on writing and for conversion on reading.
    std::vector<std::int32_t> v{2147483647, std::numeric_limits<std::int32_t>::min()};
    Releasing ix(whole({2}));
    std::string got = har_typed_transfer_io.written(
        [&] { har_data_write_i_d::write_header_i_d(kHarTypedTransferUnit, v, ix.it, 2, false); });
    EXPECT_EQ(got, rec(b8 + i64(1) + i64(2) + i64(1) + f64(2147483647.0) + f64(-2147483648.0)));
    har_typed_transfer_io.written(
        [&] { har_data_write_i_i::write_header_i_i(kHarTypedTransferUnit, v, ix.it, 2, false); });
    har_typed_transfer_io.open("w.har", rt::open_status::old);
    std::vector<double> back(2);
    har_data_write_i_d::read_header_i_d(kHarTypedTransferUnit, back, ix.it, false);
    (void)rt::close_unit(kHarTypedTransferUnit);
    EXPECT_EQ(back, (std::vector<double>{2147483647.0, -2147483648.0}));
  }
  {
    SCOPED_TRACE("empty section reads nothing");
    // The file has no records at all. With an empty section both readers must return normally,
    // which exit_code_of reports as -1, and must not treat the missing block as an error.
    har_typed_transfer_io.readable("");
    std::vector<float> back{5.0f};
    Releasing ix(whole({0}));
    EXPECT_EQ(exit_code_of([&] { har_data_write_r_r::read_header_r_r(kHarTypedTransferUnit, back, ix.it, false); }),
              -1);
    EXPECT_EQ(exit_code_of([&] { har_data_write_r_r::read_header_r_r_v1(kHarTypedTransferUnit, back, ix.it, false); }),
              -1);
    EXPECT_EQ(back[0], 5.0f);
    (void)rt::close_unit(kHarTypedTransferUnit);
  }
}

// ---- Failures ---------------------------------------------------------------------

TEST(TypedTransfer, WriteCountMismatchesStop) {
  file_run run;
  std::vector<float> v{1, 0, 2};
  Releasing ix(whole({3}));
  har_typed_transfer_io.open("w.har", rt::open_status::replace);
  // The data have two nonzeros but the count says 1. The writer has to stop, as a block whose
  // stated count is wrong could not be read back.
  EXPECT_NE(exit_code_of([&] { har_data_write_r_r::write_header_r_r(kHarTypedTransferUnit, v, ix.it, 1, true); }), -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("Total output /= WriteSize"));
  EXPECT_THAT(run.out() + run.err(), HasSubstr("write_header_r_r_sparse"));
  // Two values under an iterator that walks three positions: the size of the container is checked
  // against the index, so the walk does not run past its end.
  std::vector<float> small(2);
  EXPECT_NE(exit_code_of([&] { har_data_write_r_r::write_header_r_r(kHarTypedTransferUnit, small, ix.it, 3, false); }),
            -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Array smaller than the positions its index gives"));
}

TEST(TypedTransfer, DamagedBlocksAreRefused) {
  // One message covers position 0, a position past the end, a repeat and a step back. The order
  // must also hold from one record to the next, not just inside a record.
  constexpr const char* kBadPositions = "sparse positions outside the array or not increasing";
  // The nonzero-count records of classic sparse blocks of 1 and 2 nonzeros.
  const std::string kV1Sparse1 = rec(b4 + i32(1) + i32(4) + i32(4) + std::string(80, ' '));
  // Stored nonzero count 2, then the array size 4 twice and 80 blanks, 96 bytes with the lead. The
  // destination below has only 3 elements, so position 4 is out of range even though this record
  // mentions 4.
  const std::string kV1Sparse2 = rec(b4 + i32(2) + i32(4) + i32(4) + std::string(80, ' '));
  // Each case departs from a valid block of 3 elements in the way its name says. Counts and
  // positions are refused before use, while the full readers look at the countdown at the end: the
  // array is full but the last record read still says 2. The nine-dimension and large-slice
  // records have the length their contents call for, so it is the dimension count or the slice
  // size that is refused, not the length.
  struct Case {
    const char* what;
    std::string bytes;
    bool v1, sparse;
    const char* message;
  } cases[] = {
      {"v3 full: last record carries 2", rec(b8 + i64(2) + i64(3) + i64(1) + f32(1) + f32(2) + f32(3)), false, false,
       "Nrec /= 0 at end of write"},
      {"v3 full: count beyond the buffer", rec(b8 + i64(1) + i64(10001) + i64(1)), false, false,
       "value count outside 0 to 10000"},
      {"v3 full: count against length", rec(b8 + i64(1) + i64(2) + i64(1) + f32(1)), false, false,
       "value count does not fit the record"},
      {"v3 full: more records than needed", rec(b8 + i64(2) + i64(3) + i64(1) + f32(1) + f32(2) + f32(3)) +
                                                rec(b8 + i64(1) + i64(1) + i64(4) + f32(4)),
       false, false, "Nrec /= 0 at end of write"},
      {"v3 full: block ends early", rec(b8 + i64(2) + i64(1) + i64(1) + f32(1)), false, false,
       "E-End of file during read"},
      {"v3 sparse: count beyond the buffer", rec(b8 + i64(1) + i64(5001) + i64(1)), false, true,
       "nonzero count outside 0 to 5000"},
      {"v3 sparse: countdown broken", rec(b8 + i64(3) + i64(1) + i64(1) + i64(1) + f32(1)) +
                                          rec(b8 + i64(1) + i64(1) + i64(2) + i64(2) + f32(1)),
       false, true, "records-to-come countdown broken"},
      {"v3 sparse: zero countdown", rec(b8 + i64(0) + i64(1) + i64(1) + i64(1) + f32(1)), false, true,
       "records-to-come countdown broken"},
      // Sparse positions: each names one element of the 3, in increasing
      // order across the block; a walk over anything else would hand back
      // zeros for the values it passes by.
      {"v3 sparse: position 0", rec(b8 + i64(1) + i64(1) + i64(1) + i64(0) + f32(1)), false, true, kBadPositions},
      {"v3 sparse: position past the array", rec(b8 + i64(1) + i64(1) + i64(1) + i64(4) + f32(1)), false, true,
       kBadPositions},
      {"v3 sparse: huge position",
       rec(b8 + i64(1) + i64(1) + i64(1) + i64(std::numeric_limits<std::int64_t>::max()) + f32(1)), false, true,
       kBadPositions},
      {"v3 sparse: repeated position", rec(b8 + i64(1) + i64(2) + i64(1) + i64(2) + i64(2) + f32(1) + f32(2)), false,
       true, kBadPositions},
      {"v3 sparse: step back", rec(b8 + i64(1) + i64(2) + i64(1) + i64(3) + i64(2) + f32(1) + f32(2)), false, true,
       kBadPositions},
      {"v3 sparse: step back across records",
       rec(b8 + i64(2) + i64(1) + i64(1) + i64(2) + f32(1)) + rec(b8 + i64(1) + i64(1) + i64(2) + i64(1) + f32(2)),
       false, true, kBadPositions},
      {"v3 sparse: empty record before the last",
       rec(b8 + i64(2) + i64(0) + i64(1)) + rec(b8 + i64(1) + i64(1) + i64(1) + i64(2) + f32(2)), false, true,
       "empty sparse record before the last"},
      {"v3 full: empty record for an array of values", rec(b8 + i64(1) + i64(0) + i64(1)), false, false,
       "block ends before the array is filled"},
      {"v3 full: more values than the array",
       rec(b8 + i64(1) + i64(4) + i64(1) + f32(1) + f32(2) + f32(3) + f32(4)), false, false,
       "more values stored than the header describes"},
      {"v1 sparse: position 0", kV1Sparse1 + rec(b4 + i32(1) + i32(1) + i32(1) + i32(0) + f32(1)), true, true,
       kBadPositions},
      {"v1 sparse: position past the array", kV1Sparse1 + rec(b4 + i32(1) + i32(1) + i32(1) + i32(4) + f32(1)), true,
       true, kBadPositions},
      {"v1 sparse: huge position",
       kV1Sparse1 + rec(b4 + i32(1) + i32(1) + i32(1) + i32(std::numeric_limits<std::int32_t>::max()) + f32(1)), true,
       true, kBadPositions},
      {"v1 sparse: repeated position",
       kV1Sparse2 + rec(b4 + i32(1) + i32(2) + i32(2) + i32(2) + i32(2) + f32(1) + f32(2)), true, true, kBadPositions},
      {"v1 sparse: step back across records",
       kV1Sparse2 + rec(b4 + i32(2) + i32(2) + i32(1) + i32(2) + f32(1)) + rec(b4 + i32(1) + i32(2) + i32(1) + i32(1) + f32(2)),
       true, true, kBadPositions},
      {"v1 sparse: fewer entries than nonzeros", kV1Sparse2 + rec(b4 + i32(1) + i32(2) + i32(1) + i32(3) + f32(1)), true,
       true, "sparse entries left beyond the array"},
      {"v1 sparse: record's count differs", kV1Sparse1 + rec(b4 + i32(1) + i32(2) + i32(1) + i32(3) + f32(1)), true,
       true, "nonzero count differs from the block's"},
      {"v1 full: extent 0 for an array of values",
       rec(b4 + i32(3) + i32(7) + i32(3) + i32(0) + i32(1) + i32(1) + i32(1) + i32(1) + i32(1)), true, false,
       "dimension record holds an extent of 0"},
      {"v1 full: nine dimensions", rec(b4 + i32(3) + i32(9) + std::string(36, '\1')), true, false,
       "dimension record does not hold 0 to 7 dimensions"},
      {"v1 full: slice beyond the buffer",
       rec(b4 + i32(3) + i32(7) + i32(3) + i32(1) + i32(1) + i32(1) + i32(1) + i32(1) + i32(1)) +
           rec(b4 + i32(2) + i32(1) + i32(20000) + std::string(48, '\1')),
       true, false, "slice outside 0 to 10000 values"},
      {"v1 full: last record carries 2",
       rec(b4 + i32(3) + i32(7) + i32(3) + i32(1) + i32(1) + i32(1) + i32(1) + i32(1) + i32(1)) +
           rec(b4 + i32(3) + i32(1) + i32(3) + i32(1) + i32(1) + i32(1) + i32(1) + i32(1) + i32(1) + i32(1) + i32(1) +
               i32(1) + i32(1) + i32(1) + i32(1)) +
           rec(b4 + i32(2) + f32(1) + f32(2) + f32(3)),
       true, false, "Nrec /= 0 at end of write"},
      {"v1 sparse: short header record", rec(b4 + i32(1)), true, true, "nonzero-count record is not 96 bytes"},
      {"v1 sparse: count beyond the buffer",
       rec(b4 + i32(1) + i32(4) + i32(4) + std::string(80, ' ')) + rec(b4 + i32(1) + i32(1) + i32(6000)), true, true,
       "nonzero count above 5000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new run object for each case, so the text searched below belongs to this case and not to a
    // message from an earlier one.
    file_run run;
    har_typed_transfer_io.readable(c.bytes);
    std::vector<float> dest(3);
    Releasing ix(whole({3}));
    int code = exit_code_of([&] {
      if (c.v1) har_data_write_r_r::read_header_r_r_v1(kHarTypedTransferUnit, dest, ix.it, c.sparse);
      else har_data_write_r_r::read_header_r_r(kHarTypedTransferUnit, dest, ix.it, c.sparse);
    });
    EXPECT_NE(code, -1);
    std::string all = run.out() + run.err();
    EXPECT_THAT(all, HasSubstr(c.message)) << all;
    // The end-of-block check and the end-of-file error are exempt here. The other refusals must
    // tell the user which file and which header is damaged.
    if (std::string_view(c.message).find("Nrec") == std::string_view::npos &&
        std::string_view(c.message).find("E-") == std::string_view::npos) {
      EXPECT_THAT(all, HasSubstr("r.har"));
      EXPECT_THAT(all, HasSubstr("\"HEAD\""));
    }
    (void)rt::close_unit(kHarTypedTransferUnit);
  }
}

TEST(TypedTransfer, EndCheckCarriesTheMembersName) {
  file_run run;
  // Three integers fill the array, but the countdown says 2 where the last record must say 1, so
  // the read fails only at its final check.
  har_typed_transfer_io.readable(rec(b8 + i64(2) + i64(3) + i64(1) + i32(1) + i32(2) + i32(3)));
  std::vector<double> dest(3);
  Releasing ix(whole({3}));
  EXPECT_NE(exit_code_of([&] { har_data_write_i_d::read_header_i_d(kHarTypedTransferUnit, dest, ix.it, false); }), -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("read_Headeri_d"));
  // The values are already converted and in place when the end check stops the run, so a failed
  // read can leave the destination changed.
  EXPECT_EQ(dest, (std::vector<double>{1, 2, 3}));
}

// ---- Copies -----------------------------------------------------------------------

TEST(TypedTransfer, CopiesPackOrKeepTheirPlace) {
  file_run run;
  std::vector<float> src(20);
  // Each value equals its 1-based place in the 4 x 5 array, so an expected value also tells which
  // source element it came from.
  for (int i = 0; i < 20; ++i) src[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);  // (r,c) = r + 4(c-1)
  // Rows 2 to 3 of columns 2 to 4, six elements: 6, 7, 10, 11, 14, 15.
  const std::vector<std::int64_t> dim{4, 5}, st{2, 2}, num{2, 3};
  const std::vector<std::int32_t> nssmap{0, 0};
  auto copy = [&](std::string_view style, const std::vector<std::int64_t>& dimout, std::vector<double>& out,
                  std::int64_t stpos) {
    const har_typed_transfer::section_copy section{
        2, style, nssmap, {}, {}, {}, {}, num, dim, st, dimout, static_cast<std::int64_t>(out.size()), stpos};
    har_data_write_r_d::copy_header_r_d(section, src, out);
  };
  {
    SCOPED_TRACE("nogaps packs six values from position 3");
    // Packing starts at 1-based position 3, which is out[2], and fills six slots in a row. The
    // output extents are zeros because this style does not need them.
    std::vector<double> out(10, -1);
    copy("nogaps", {0, 0}, out, 3);
    EXPECT_EQ(out, (std::vector<double>{-1, -1, 6, 7, 10, 11, 14, 15, -1, -1}));
  }
  {
    SCOPED_TRACE("gaps keeps each value at its place");
    // With gaps, the element at place n goes to position n + 2 - 1, which is index n counted from
    // 0: value 6 lands in out[6]. The 20 places shifted by one need 21 slots. The blanks after the
    // style name do not matter.
    std::vector<double> out(21, -1);
    copy("gaps  ", {4, 5}, out, 2);
    std::vector<double> expect(21, -1);
    for (std::int64_t c = 2; c <= 4; ++c)
      for (std::int64_t r = 2; r <= 3; ++r) expect[static_cast<std::size_t>(r + 4 * (c - 1))] = static_cast<double>(r + 4 * (c - 1));
    EXPECT_EQ(out, expect);
  }
  {
    SCOPED_TRACE("whole array through a map, runs of whole columns");
    std::vector<std::int32_t> isrc{1, 2, 3, 4, 5, 6};
    std::vector<std::int32_t> out(6, 0);
    // Dimension 2 through subset 1 = positions (3, 1, 2) of the parent.
    std::vector<std::int32_t> nss{0, 1}, ssdecn{1};
    // The columns of the source are (1,2), (3,4), (5,6). Taken in the order 3, 1, 2 they give 5,
    // 6, 1, 2, 3, 4.
    std::vector<std::int64_t> ssmp{3, 1, 2}, ssmpst{1}, ssios{0};
    const V64 num2{2, 3}, dim2{2, 3}, st2{1, 1}, out2{0, 0};
    har_data_write_i_i::copy_header_i_i({2, "nogaps", nss, ssdecn, ssmp, ssmpst, ssios, num2, dim2, st2, out2, 6, 1},
                                        isrc, out);
    EXPECT_EQ(out, (std::vector<std::int32_t>{5, 6, 1, 2, 3, 4}));
  }
  {
    SCOPED_TRACE("style differing in case is refused; an empty copy is not checked");
    std::vector<double> out(10, -1);
    EXPECT_NE(exit_code_of([&] { copy("Gaps", {4, 5}, out, 1); }), -1);
    EXPECT_THAT(run.out() + run.err(), HasSubstr("Invalid Copy Style"));
    EXPECT_THAT(run.out() + run.err(), HasSubstr("copy_Header_r_d"));
    // A count of 0 in one dimension makes the copy empty, and it returns before the style is
    // looked at, so even "bad" passes.
    std::vector<std::int64_t> none{2, 0};
    EXPECT_EQ(
        exit_code_of([&] {
          har_data_write_r_d::copy_header_r_d({2, "bad", nssmap, {}, {}, {}, {}, none, dim, st, dim, 0, 1}, src, out);
        }),
        -1);
  }
  {
    SCOPED_TRACE("integers rounded to the nearest real");
    // 2^24 + 1 lies halfway between two 4-byte reals and goes to the even one, 16777216, the same
    // result as when the value is written to a file.
    std::vector<std::int32_t> isrc{16777217};
    std::vector<float> out(1);
    const std::vector<std::int32_t> nss1{0};
    const V64 one{1}, zero{0};
    har_data_write_i_r::copy_header_i_r({1, "nogaps", nss1, {}, {}, {}, {}, one, one, one, zero, 1, 1}, isrc, out);
    EXPECT_EQ(out[0], 16777216.0f);
  }
}

}  // namespace

namespace {

TEST(TypedTransfer, MembersMayBringTheirOwnConversion) {
  file_run run;
  // Halves in both directions tell the conversions apart: std::round gives 3, -3, 0, while a plain
  // cast would give 2, -2, 0.
  std::vector<float> v{2.5f, -2.5f, 0.4f};
  Releasing ix(whole({3}));
  har_typed_transfer_io.written(
      [&] { har_data_write_r_r::write_header_r_r(kHarTypedTransferUnit, v, ix.it, 3, false); });
  har_typed_transfer_io.open("w.har", rt::open_status::old);
  std::vector<std::int32_t> back(3, 9);
  auto away = [](float x) { return static_cast<std::int32_t>(std::round(x)); };
  // The template arguments are source and destination: file type then container type for a read,
  // container type then file type for a write. The conversion runs from the first to the second in
  // both.
  tt::read_v3<float, std::int32_t>({"r_i", "mmrli"}, kHarTypedTransferUnit, back, ix.it, false, away);
  (void)rt::close_unit(kHarTypedTransferUnit);
  EXPECT_EQ(back, (std::vector<std::int32_t>{3, -3, 0}));
  std::string got = har_typed_transfer_io.written([&] {
    tt::write_v3<float, std::int32_t>({"r_i", "mmrli"}, kHarTypedTransferUnit, v, ix.it, 3, true, away);
  });
  // Whether an element is a nonzero is decided on the container's value, before conversion. 0.4
  // therefore counts as the third nonzero and keeps its position 3, although it is stored as 0.
  EXPECT_EQ(got, rec(b8 + i64(1) + i64(3) + i64(1) + i64(1) + i64(2) + i64(3) + i32(3) + i32(-3) + i32(0)));
}

}  // namespace

namespace {

// Records that fit the rest of a run go straight into the container, the
// others through the buffer; both must land every value in its place.
TEST(TypedTransfer, FullReadsAcrossRunBoundaries) {
  file_run run;
  for (bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "version 3");
    // At 7996 values to a record the block is cut after 7996 and 15992. Against runs of 10000, the
    // first record fits in run 1, the second crosses from run 1 into run 2, and the third, 4008
    // values, ends exactly with run 2.
    std::vector<float> v(20000);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i + 1);
    Releasing w(whole({20000}));
    har_typed_transfer_io.written([&] {
      if (classic) har_data_write_r_r::write_header_r_r_v1(kHarTypedTransferUnit, v, w.it, 20000, false);
      else har_data_write_r_r::write_header_r_r(kHarTypedTransferUnit, v, w.it, 20000, false);
    });
    // Columns 1 and 2 of a 10000 x 3 array: runs of 10000.
    std::vector<float> back(30000, -1.0f);
    indexer it;
    // The block was written from one dimension of 20000 and is read into a 10000 x 2 section: the
    // values are placed in walking order, and the shapes need not agree.
    std::int32_t dims[] = {10000, 3}, st[] = {1, 1}, cnt[] = {10000, 2};
    indexing_types::indexer_init(it, dims, st, cnt);
    Releasing r(it);
    har_typed_transfer_io.open("w.har", rt::open_status::old);
    if (classic) har_data_write_r_r::read_header_r_r_v1(kHarTypedTransferUnit, back, r.it, false);
    else har_data_write_r_r::read_header_r_r(kHarTypedTransferUnit, back, r.it, false);
    (void)rt::close_unit(kHarTypedTransferUnit);
    EXPECT_TRUE(std::equal(v.begin(), v.end(), back.begin()));
    // First and last element of column 3, which is outside the section; a run that went on too far
    // would overwrite the first.
    EXPECT_EQ(back[20000], -1.0f);
    EXPECT_EQ(back[29999], -1.0f);
  }
}

}  // namespace

namespace {

TEST(TypedTransfer, RecordsWrittenStraightFromTheContainerHaveTheSameBytes) {
  file_run run;
  std::vector<std::int32_t> v(7999);
  // The values run from -5 to 7993 with a single zero at index 5, hence the 7998 nonzeros passed
  // below. The full writer still stores all 7999 values.
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int32_t>(i) - 5;
  Releasing whole_it(whole({7999}));
  std::string direct = har_typed_transfer_io.written(
      [&] { har_data_write_i_i::write_header_i_i(kHarTypedTransferUnit, v, whole_it.it, 7998, false); });
  // The same values seen through a strided view take the buffered road.
  std::vector<std::int32_t> spread(2 * v.size());
  for (std::size_t i = 0; i < v.size(); ++i) spread[2 * i] = v[i];
  vec_ref<std::int32_t> strided(spread.data(), static_cast<std::int64_t>(v.size()), 2);
  std::string buffered = har_typed_transfer_io.written(
      [&] { har_data_write_i_i::write_header_i_i(kHarTypedTransferUnit, strided, whole_it.it, 7998, false); });
  EXPECT_EQ(direct, buffered);
  std::string first = b8 + i64(2) + i64(7996) + i64(1);
  for (int i = 0; i < 7996; ++i) first += i32(v[static_cast<std::size_t>(i)]);
  // The second record starts at place 7997 and holds the last three values, indexes 7996 to 7998
  // less 5. Comparing with handmade bytes as well guards against both roads being wrong in the
  // same way.
  EXPECT_EQ(direct, rec(first) + rec(b8 + i64(1) + i64(3) + i64(7997) + i32(7991) + i32(7992) + i32(7993)));
}

}  // namespace
