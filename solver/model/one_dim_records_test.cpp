// Runs of one-dimensional records: the record layout, the round trip of
// several runs, and the checks of the readers.
#include "solver/model/one_dim_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/runctl/file_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct OneDimRecords : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::int32_t un = 0;
  // The file is opened with status replace, so every test starts with no records on it.
  OneDimRecords() {
    un = kx_testing::file_run::new_unit();
    rt::open_spec spec{.name = "w.bin", .status = rt::open_status::replace, .form = rt::form_kind::unformatted};
    EXPECT_TRUE(rt::open_unit(un, spec).ok());
  }
  // The three header integers of each record of the file.
  std::vector<std::vector<std::int32_t>> headers() {
    // This reads to the end of the file, so a test has to rewind again before it reads a run.
    EXPECT_TRUE(rt::rewind_unit(un).ok());
    std::vector<std::vector<std::int32_t>> out;
    std::vector<std::byte> rec;
    while (rt::read_record(un, rec).ok()) {
      std::int32_t h[3];
      std::memcpy(h, rec.data(), sizeof h);
      // The fourth number is the record's size in bytes, which shows that header and elements
      // share one record.
      out.push_back({h[0], h[1], h[2], static_cast<std::int32_t>(rec.size())});
    }
    return out;
  }
};

TEST_F(OneDimRecords, RealsSplitIntoRecordsOfMrecLessThree) {
  std::vector<float> v(20000);
  std::iota(v.begin(), v.end(), 1.0f);
  // 8000 - 3 = 7997 elements fit a record, and 20000 - 2 * 7997 leaves 4006 for the third. The
  // header adds 12 bytes to each.
  wr1r1(un, 20000, v.data(), 1, 20000, 8000, errmes);
  EXPECT_THAT(headers(), ElementsAre(ElementsAre(3, 20000, 7997, 12 + 7997 * 4), ElementsAre(2, 20000, 7997, 12 + 7997 * 4),
                                     ElementsAre(1, 20000, 4006, 12 + 4006 * 4)));
  ASSERT_TRUE(rt::rewind_unit(un).ok());
  std::vector<float> back(20000, 0.0f);
  std::int32_t total = -1;
  rd1r1(un, 20000, back.data(), 1, total, errmes);
  EXPECT_EQ(total, 20000);
  EXPECT_EQ(back, v);
}

TEST_F(OneDimRecords, TextsGoByWholeElements) {
  rt::farray<rt::ftext<12>, 1> names(5000);
  for (int k = 1; k <= 5000; ++k) names(k) = "n" + std::to_string(k);
  // (30000 - 3) / 12 rounds down to 2499 whole texts; two such records hold 4998 and the last one
  // holds 2.
  wr1c1(un, 5000, names.view(), 1, 5000, 30000, errmes);
  const auto h = headers();
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0][2], 2499);
  EXPECT_EQ(h[1][2], 2499);
  EXPECT_EQ(h[2][2], 2);
  ASSERT_TRUE(rt::rewind_unit(un).ok());
  // One element longer than the run, because reading starts at element 2: "n1" lands in 2 and
  // "n5000" in 5001.
  rt::farray<rt::ftext<12>, 1> back(5001);
  std::int32_t total = 0;
  rd1c1(un, 5001, back.view(), 2, total, errmes);
  EXPECT_EQ(total, 5000);
  EXPECT_EQ(back(2).trimmed(), "n1");
  EXPECT_EQ(back(5001).trimmed(), "n5000");
}

TEST_F(OneDimRecords, RunsComeBackInOrderAndEmptyRunsTouchNothing) {
  const std::int32_t ints[] = {1, 2, 3, 4, 5};
  const float reals[] = {0.5f, 1.5f};
  wr1i1(un, 5, ints, 2, 3, 8000, errmes);  // elements 2..4
  wr1r1(un, 2, reals, 1, 0, 8000, errmes);  // an empty run
  wr1r1(un, 2, reals, 1, 2, 8000, errmes);
  // The empty run is still a record of its own: number 1, total 0, no elements, and 12 bytes of
  // header.
  EXPECT_THAT(headers()[1], ElementsAre(1, 0, 0, 12));
  ASSERT_TRUE(rt::rewind_unit(un).ok());
  std::int32_t ib[4] = {0, 0, 0, 0};
  // The 9.0 values are markers that would show if reading the empty run wrote to the array.
  float rb[2] = {9.0f, 9.0f};
  std::int32_t total = -1;
  rd1i1(un, 4, ib, 2, total, errmes);
  EXPECT_EQ(total, 3);
  // The three elements go to positions 2 to 4, and position 1 keeps its 0.
  EXPECT_THAT(ib, ElementsAre(0, 2, 3, 4));
  rd1r1(un, 2, rb, 1, total, errmes);
  EXPECT_EQ(total, 0);
  EXPECT_THAT(rb, ElementsAre(9.0f, 9.0f));
  rd1r1(un, 2, rb, 1, total, errmes);
  EXPECT_THAT(rb, ElementsAre(0.5f, 1.5f));
  // Past the last run: end of file.
  EXPECT_EQ(kx_testing::exit_code_of([&] { rd1r1(un, 2, rb, 1, total, errmes); }), rt::kExitError);
  // The stop is reported under the name of the calling reader, not of the shared loop.
  EXPECT_THAT(run.out(), HasSubstr("RD1R1"));
}

TEST_F(OneDimRecords, CheckFailuresStopWithThePosition) {
  const std::int32_t ints[] = {1, 2, 3};
  // Each case breaks one rule and passes the checks made before it. In the last, start 2 with
  // total 3 ends at element 4 of an array of 3.
  const struct {
    std::int32_t dim, st, total;
    const char* code;
  } bad_writes[] = {{3, 0, 1, "E--TYPE: 1  POSITION: 110"},
                    {3, 4, 1, "E--TYPE: 1  POSITION: 120"},
                    {3, 1, -1, "E--TYPE: 1  POSITION: 130"},
                    {3, 2, 3, "E--TYPE: 1  POSITION: 140"}};
  for (const auto& c : bad_writes) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(kx_testing::exit_code_of([&] { wr1i1(un, c.dim, ints, c.st, c.total, 8000, errmes); }),
              rt::kExitError);
    EXPECT_EQ(errmes.trimmed(), c.code);
  }
  // The refused writes stopped before any record went out, so this run is the first on the file.
  wr1i1(un, 3, ints, 1, 3, 8000, errmes);
  ASSERT_TRUE(rt::rewind_unit(un).ok());
  std::int32_t small[2];
  std::int32_t total = 0;
  run.clear();
  // The run holds 3 elements and the array 2, so the reader stops on the first record, before
  // anything is copied to `small`.
  EXPECT_EQ(kx_testing::exit_code_of([&] { rd1i1(un, 2, small, 1, total, errmes); }), rt::kExitError);
  EXPECT_EQ(errmes.trimmed(), "E--TYPE: 3  POSITION: 240");
  EXPECT_THAT(run.out(), HasSubstr("RD1I1"));
}

}  // namespace
