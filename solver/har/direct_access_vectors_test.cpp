/*
 * These tests check that wrvda and rdvda agree with each other and with the record layout on disk.
 * They run on one fixed unit opened for direct access: some compare the written bytes, some read
 * vectors back, and others feed wrong arguments or hand-built files and expect the run to stop
 * with a given message. Expected and damaged records are put together by drec from integers and
 * reals turned into bytes. Each test, and each case in the looped error tests, has its own
 * file_run object, which must exist before a file is opened or output is examined.
 */
#include "solver/har/direct_access_vectors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/har_test_bytes.h"
#include "solver/runctl/file_test_support.h"

namespace {

using namespace har_test_bytes;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;

constexpr std::int32_t kDirectAccessVectorsUnit = 62;
// Room for a full record of 8-byte reals, 20 + 1440 = 1460 bytes. Records of 4-byte reals use the
// same length and leave the rest unused, so byte offsets in the file are multiples of 1460 in both
// cases.
constexpr std::int64_t kRecl = 20 + 180 * 8;

// One direct-access record: its content and zero bytes up to the record length.
std::string drec(const std::string& content) { return content + std::string(kRecl - content.size(), '\0'); }

void open_direct(const std::string& name, rt::open_status status) {
  rt::open_spec spec{.name = name, .status = status, .access = rt::access_mode::direct,
                     .form = rt::form_kind::unformatted, .recl = kRecl};
  // ASSERT_TRUE leaves only this function, so after a failed open the calling test still goes on,
  // with the failure recorded.
  ASSERT_TRUE(rt::open_unit(kDirectAccessVectorsUnit, spec).ok());
}

// Returns the raw bytes of v.dat. The unit is closed before the file is read, so that everything
// written is in it, and the file stays behind for a test that wants to open it again.
std::string write_single(const std::vector<float>& v, std::int64_t dirst = 1) {
  open_direct("v.dat", rt::open_status::replace);
  rt::errmes_t errmes;
  const auto n = static_cast<std::int64_t>(v.size());
  wrvda(kDirectAccessVectorsUnit, dirst, n, true, n, v, false, 0, {}, errmes);
  (void)rt::close_unit(kDirectAccessVectorsUnit);
  return file_run::file_text("v.dat");
}

TEST(DirectAccessVectors, RecordLayout) {
  file_run run;
  EXPECT_EQ(write_single({2.5f}), drec(i64(2) + i64(1)) + drec(i64(1) + i32(1) + i64(1) + f32(2.5f)));
  // An empty vector is one record that says no records follow.
  EXPECT_EQ(write_single({}), drec(i64(1) + i64(0)));

  // 181 values are one more than a record holds, so two records follow the first: it says 3 and
  // 181, the next one carries values 1 to 180, and the last carries the single value at position
  // 181.
  std::vector<float> v(181);
  std::iota(v.begin(), v.end(), 1.0f);
  std::string bytes = write_single(v);
  ASSERT_EQ(bytes.size(), 3u * kRecl);
  EXPECT_EQ(bytes.substr(0, 16), i64(3) + i64(181));
  EXPECT_EQ(bytes.substr(kRecl, 20), i64(2) + i32(180) + i64(1));
  EXPECT_EQ(bytes.substr(2 * kRecl, 24), i64(1) + i32(1) + i64(181) + f32(181.0f));
  // Exactly 180 values must fill one data record without an empty one after it, which gives 2
  // records in all.
  v.resize(180);
  EXPECT_EQ(write_single(v).size(), 2u * kRecl);
}

TEST(DirectAccessVectors, RoundTripSingleAndDouble) {
  file_run run;
  // The sizes cover an empty vector, both sides of the 180-value limit, and several records with a
  // partly filled last one (1000 = 5 * 180 + 100).
  for (std::int64_t n : {0, 1, 179, 180, 181, 1000}) {
    std::vector<double> d(static_cast<std::size_t>(n));
    std::vector<float> s(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
      // Most of these values have no exact 4-byte form, so doubles that passed through single
      // precision would fail the exact comparison below.
      d[static_cast<std::size_t>(i)] = 0.1 * static_cast<double>(i) - 7.0;
      s[static_cast<std::size_t>(i)] = static_cast<float>(i) * 3.0f;
    }
    open_direct("rt.dat", rt::open_status::replace);
    rt::errmes_t errmes;
    // Two vectors on one file: the double one after the single one.
    const std::int64_t second = 2 + (n + 179) / 180 + 1;
    // For n = 181 the single vector takes records 2 to 4 and the double one starts at 2 + 2 + 1 =
    // 5; for n = 0 they start at 2 and 3. Starting at 2 also shows that `dirst` is respected.
    wrvda(kDirectAccessVectorsUnit, 2, n, true, n, s, false, 0, {}, errmes);
    wrvda(kDirectAccessVectorsUnit, second, n, false, 0, {}, true, n, d, errmes);
    std::vector<double> d2(d.size(), -1.0);
    std::vector<float> s2(s.size(), -1.0f);
    // The vectors are read in the opposite order to the writes, so the result cannot depend on
    // where the unit was left.
    rdvda(kDirectAccessVectorsUnit, second, n, false, 0, {}, true, n, d2, errmes);
    rdvda(kDirectAccessVectorsUnit, 2, n, true, n, s2, false, 0, {}, errmes);
    EXPECT_EQ(d2, d) << n;
    EXPECT_EQ(s2, s) << n;
    (void)rt::close_unit(kDirectAccessVectorsUnit);
  }
}

TEST(DirectAccessVectors, ArgumentMistakesStop) {
  // Each case has one mistake for a vector of 3 values: both kinds chosen, neither chosen, or a
  // wrong size for the chosen kind, while the size of the other kind stays right.
  struct Case { bool single, dbl; std::int64_t ssize, dsize; const char* message; } cases[] = {
      {true, true, 3, 3, "E-Error specifying logicals"},
      {false, false, 3, 3, "E-Error specifying logicals"},
      {true, false, 4, 3, "E-Size error, single case"},
      {false, true, 3, 2, "E-Size error, double case"},
  };
  for (const auto& c : cases) {
    file_run run;
    open_direct("a.dat", rt::open_status::replace);
    std::vector<float> s(3);
    std::vector<double> d(3);
    rt::errmes_t errmes;
    EXPECT_EQ(
        exit_code_of([&] { wrvda(kDirectAccessVectorsUnit, 1, 3, c.single, c.ssize, s, c.dbl, c.dsize, d, errmes); }),
        4);
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message));
    EXPECT_THAT(run.out() + run.err(), HasSubstr("WRVDA"));
  }
}

TEST(DirectAccessVectors, OtherTotalOnFileStops) {
  file_run run;
  // The file is sound but holds 5 values, and 4 are asked for. The stop must come from the total
  // in the first record, and the output must show both numbers.
  write_single(std::vector<float>(5, 1.0f));
  open_direct("v.dat", rt::open_status::old);
  std::vector<float> s(4);
  rt::errmes_t errmes;
  EXPECT_EQ(exit_code_of([&] { rdvda(kDirectAccessVectorsUnit, 1, 4, true, 4, s, false, 0, {}, errmes); }), 4);
  EXPECT_THAT(run.out_lines(), testing::Contains(" TotalNumHere=5, TotalSizeVectorToRead=4"));
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Expect TotalNumHere=TotalSizeVectorToRead"));
}

TEST(DirectAccessVectors, DamagedRecordsAreRefused) {
  // Each first record announces the 4 values that the reader asks for, so the check of the total
  // passes and a later one has to catch the damage. For example, 2 values from position 4 would
  // end at 5, past the total. In the case with too many values, 3 and then 2 values stay within
  // positions 1 to 4, but 4 - 3 - 2 = -1 are left. The last case announces two more records and
  // has one, so only the routine's name is expected in the output.
  struct Case { const char* what; std::string bytes; const char* message; } cases[] = {
      {"count does not go down", drec(i64(3) + i64(4)) + drec(i64(1) + i32(2) + i64(1) + f32(1) + f32(2)),
       "E-Expect KREC to decrease by 1"},
      {"values past the total", drec(i64(2) + i64(4)) + drec(i64(1) + i32(2) + i64(4) + f32(1) + f32(2)),
       "E-Too many numbers on the file"},
      {"negative position", drec(i64(2) + i64(4)) + drec(i64(1) + i32(2) + i64(-3) + f32(1) + f32(2)),
       "E-Unexpected count or position on the file"},
      {"count beyond a record", drec(i64(2) + i64(4)) + drec(i64(1) + i32(100000) + i64(1)),
       "E-Unexpected count or position on the file"},
      {"complete but count not 1", drec(i64(3) + i64(4)) + drec(i64(2) + i32(4) + i64(1) + std::string(16, '\0')),
       "E-Expect KREC=1 at the end"},
      {"more values than expected", drec(i64(3) + i64(4)) + drec(i64(2) + i32(3) + i64(1) + std::string(12, '\0')) +
                                        drec(i64(1) + i32(2) + i64(2) + std::string(8, '\0')),
       "E-Expect NumLeft>=0"},
      {"records missing", drec(i64(3) + i64(4)) + drec(i64(2) + i32(2) + i64(1) + std::string(8, '\0')),
       "RDVDA"},
  };
  for (const auto& c : cases) {
    file_run run;
    file_run::put_file("bad.dat", c.bytes);
    // Opening as old keeps the bytes just put there, where replace would discard them.
    open_direct("bad.dat", rt::open_status::old);
    std::vector<float> s(4);
    rt::errmes_t errmes;
    int code = exit_code_of([&] { rdvda(kDirectAccessVectorsUnit, 1, 4, true, 4, s, false, 0, {}, errmes); });
    EXPECT_NE(code, -1) << c.what;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message)) << c.what;
  }
}

}  // namespace
