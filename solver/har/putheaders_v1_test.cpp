/*
 * Checks the writers and readers of the 1C, 2R and 2I blocks byte for byte and by writing a block
 * and reading it back. A test walks its array with an index iterator, captures what a writer puts
 * on a stream unit, and compares that with records built by hand from the byte helpers. The
 * captured bytes then go to a reader, or a damaged block is built directly, and the values or the
 * stop message are checked. The longest record length returned by a write is passed on to the
 * matrix read that follows.
 */
#include "solver/har/putheaders_v1.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/har_test_units.h"
#include "solver/har/read_write_error_handler.h"
#include "solver/runctl/file_test_support.h"

namespace {

using namespace har_test_bytes;
using indexing_types::indexer;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;

constexpr std::int32_t kPutheadersV1Unit = 63;
const har_test_units::stream_unit putheaders_v1_io{.unit = kPutheadersV1Unit, .header = "ABCD", .in = "w.har"};

// An iterator over the whole array of extents `dims`.
struct putheaders_v1_whole {
  // The tests use one iterator for a write and again for the read after it, so they rely on each
  // call walking the whole array from its start.
  indexer it;
  explicit putheaders_v1_whole(std::vector<std::int32_t> dims) {
    // Start indices count from 1, so a start of 1 and a count equal to the extent cover each
    // dimension in full.
    std::vector<std::int32_t> ones(dims.size(), 1);
    indexing_types::indexer_init(it, dims, ones, dims);
  }
  ~putheaders_v1_whole() { indexing_types::indexer_release(it); }
};

// Builds one expected 2R or 2I record: four blanks and seven 4-byte integers, 32 bytes in all,
// then the values. The integer left counts the records still to come including this one, so the
// last record of a block has 1. The row bounds r1 to r2 and column bounds c1 to c2 count from 1
// and include both ends.
std::string putheaders_v1_r2_record(std::int32_t left, std::int32_t r, std::int32_t c, std::int32_t r1, std::int32_t r2,
                      std::int32_t c1, std::int32_t c2, const std::string& values) {
  return rec("    " + i32(left) + i32(r) + i32(c) + i32(r1) + i32(r2) + i32(c1) + i32(c2) + values);
}

TEST(ClassicData, MatrixBlocksAreCutIntoColumnsOrRuns) {
  file_run run;
  // 4000 x 2: rows 1-3996 and 3997-4000 of column 1, then of column 2.
  std::vector<float> m(8000);
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<float>(i);
  putheaders_v1_whole w({4000, 2});
  std::int64_t maxlen = -1;
  std::string got =
      putheaders_v1_io.written([&] { putheaders_v1::write_2r_values(kPutheadersV1Unit, m, w.it, 4000, 2, maxlen); });
  auto vals = [&](std::size_t from, std::size_t n) {
    std::string s;
    for (std::size_t i = from; i < from + n; ++i) s += f32(m[i]);
    return s;
  };
  // A column of 4000 does not fit into one record of 3996 values, so each column is cut into runs
  // of 3996 and 4. A record never goes on into the next column, which gives four records counted
  // down from 4 to 1.
  EXPECT_EQ(got, putheaders_v1_r2_record(4, 4000, 2, 1, 3996, 1, 1, vals(0, 3996)) +
                     putheaders_v1_r2_record(3, 4000, 2, 3997, 4000, 1, 1, vals(3996, 4)) +
                     putheaders_v1_r2_record(2, 4000, 2, 1, 3996, 2, 2, vals(4000, 3996)) +
                     putheaders_v1_r2_record(1, 4000, 2, 3997, 4000, 2, 2, vals(7996, 4)));
  // The length covers the 32 bytes before the values but not the length markers around the record:
  // 32 + 4 * 3996 = 16016.
  EXPECT_EQ(maxlen, 32 + 4 * 3996);

  // 10 x 1000: whole columns, 399, 399 and 202 of them.
  std::vector<std::int32_t> im(10000, 7);
  putheaders_v1_whole w2({10, 1000});
  got =
      putheaders_v1_io.written([&] { putheaders_v1::write_2i_values(kPutheadersV1Unit, im, w2.it, 10, 1000, maxlen); });
  std::string ivals;
  for (int i = 0; i < 3990; ++i) ivals += i32(7);
  // The compared part is the 4-byte leading length marker, the 32 bytes of sizes and bounds and
  // 3990 values. It holds 399 columns because a 400th would make 4000 values, past the 3996 of one
  // record.
  EXPECT_EQ(got.substr(0, 36 + 3990 * 4),
            putheaders_v1_r2_record(3, 10, 1000, 1, 10, 1, 399, ivals).substr(0, 36 + 3990 * 4));
  // Three records each add 40 bytes to the values: 32 of sizes and bounds and two 4-byte length
  // markers.
  EXPECT_EQ(got.size(), 3 * 40 + 10000 * 4u);

  // No columns: one record of sizes and bounds only.
  putheaders_v1_whole w3({3, 0});
  got = putheaders_v1_io.written([&] { putheaders_v1::write_2r_values(kPutheadersV1Unit, {}, w3.it, 3, 0, maxlen); });
  // The empty column range is written as 1 to 0, so last minus first plus 1 gives a count of 0.
  EXPECT_EQ(got, putheaders_v1_r2_record(1, 3, 0, 1, 3, 1, 0, ""));
  // The length from the write before must not survive: a block without values gives 0 although its
  // one record has 32 bytes.
  EXPECT_EQ(maxlen, 0);
}

TEST(ClassicData, MatrixReadsFollowTheWalkAndWidenToDouble) {
  file_run run;
  std::vector<float> m(8000);
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<float>(i) + 0.25f;
  putheaders_v1_whole w({4000, 2});
  std::int64_t maxlen = 0;
  const std::string file =
      putheaders_v1_io.written([&] { putheaders_v1::write_2r_values(kPutheadersV1Unit, m, w.it, 4000, 2, maxlen); });
  std::vector<double> back(8000);
  putheaders_v1_io.reading(file, [&] { putheaders_v1::read_header_2r_d(kPutheadersV1Unit, back, w.it, maxlen); });
  for (std::size_t i = 0; i < m.size(); i += 997) EXPECT_EQ(back[i], static_cast<double>(m[i]));
  // The steps of 997 end at 7976, so the last value, which comes from the short fourth record, is
  // checked by itself.
  EXPECT_EQ(back[7999], static_cast<double>(m[7999]));

  // Into the second column of a 4000 x 3 array: the walk places the values.
  std::vector<float> wide(12000, -1.0f);
  indexer sec;
  // The section starts at row 1 of column 2 and takes 4000 rows and 2 columns. In column-major
  // order it fills elements 4000 to 11999, counted from 0, and leaves column 1 at -1.
  std::int32_t dims[] = {4000, 3}, start[] = {1, 2}, count[] = {4000, 2};
  indexing_types::indexer_init(sec, dims, start, count);
  putheaders_v1_io.reading(file, [&] { putheaders_v1::read_header_2r(kPutheadersV1Unit, wide, sec, maxlen); });
  EXPECT_EQ(wide[3999], -1.0f);
  EXPECT_EQ(wide[4000], m[0]);
  EXPECT_EQ(wide[11999], m[7999]);
  indexing_types::indexer_release(sec);

  // A strided view: every other element of the caller's vector.
  std::vector<std::int32_t> ints{5, 6, 7};
  putheaders_v1_whole w3({3, 1});
  const std::string ifile =
      putheaders_v1_io.written([&] { putheaders_v1::write_2i_values(kPutheadersV1Unit, ints, w3.it, 3, 1, maxlen); });
  std::vector<std::int32_t> every_other(6, 0);
  putheaders_v1_io.reading(ifile, [&] {
    // Three elements with a stride of 2 are elements 0, 2 and 4 of the vector; the zeros between
    // them show that nothing else is written.
    putheaders_v1::read_header_2i(kPutheadersV1Unit, {every_other.data(), 3, 2}, w3.it, maxlen);
  });
  EXPECT_EQ(every_other, (std::vector<std::int32_t>{5, 0, 6, 0, 7, 0}));
}

TEST(ClassicData, CharacterBlocksFromCharactersAndStrings) {
  file_run run;
  // 2500 strings of 12: records of 2499 and 1 strings.
  std::string chars;
  for (int i = 0; i < 2500; ++i) chars += pad("s" + std::to_string(i), 12);
  putheaders_v1_whole w({12, 2500});
  std::string got = putheaders_v1_io.written([&] {
    putheaders_v1::write_1c_chars(kPutheadersV1Unit, {chars.data(), static_cast<std::int64_t>(chars.size())}, w.it);
  });
  // The values of one record take 2499 * 12 = 29988 bytes. One more string would make 30000, above
  // the 29996 named in the string length message below.
  EXPECT_EQ(got, rec("    " + i32(2) + i32(2500) + i32(2499) + chars.substr(0, 2499 * 12)) +
                     rec("    " + i32(1) + i32(2500) + i32(1) + chars.substr(2499 * 12)));
  std::string back(chars.size(), '?');
  std::int64_t maxlen = 0;
  putheaders_v1_io.reading(got, [&] {
    putheaders_v1::read_header_1c(kPutheadersV1Unit, {back.data(), static_cast<std::int64_t>(back.size())}, w.it,
                                  maxlen);
  });
  EXPECT_EQ(back, chars);
  EXPECT_EQ(maxlen, 16 + 2499 * 12);

  // Strings cut or padded to 12 and read back without trailing blanks.
  std::vector<m_str::str> strs{m_str::str("fifteen-chars!!"), m_str::str("short"), m_str::str("")};
  putheaders_v1_whole ws({3});
  got = putheaders_v1_io.written([&] { putheaders_v1::write_1c_strings(kPutheadersV1Unit, strs, ws.it, 12); });
  EXPECT_EQ(got, rec("    " + i32(1) + i32(3) + i32(3) + "fifteen-char" + pad("short", 12) + pad("", 12)));
  std::vector<m_str::str> sback(3);
  putheaders_v1_io.reading(got, [&] { putheaders_v1::read_header_1c_s(kPutheadersV1Unit, sback, ws.it, 12, maxlen); });
  EXPECT_EQ(sback[0].chars(), "fifteen-char");
  EXPECT_EQ(sback[1].chars(), "short");
  EXPECT_EQ(sback[2].chars(), "");

  // No strings: the single 16-byte record, which an empty array reads.
  putheaders_v1_whole w0({12, 0});
  got = putheaders_v1_io.written([&] { putheaders_v1::write_1c_chars(kPutheadersV1Unit, {}, w0.it); });
  EXPECT_EQ(got, rec("    " + i32(1) + i32(0) + i32(0)));
  // Set back to 0 so that the 16 expected below can only come from this read, not from the longer
  // records before.
  maxlen = 0;
  putheaders_v1_io.reading(got, [&] { putheaders_v1::read_header_1c(kPutheadersV1Unit, {}, w0.it, maxlen); });
  EXPECT_EQ(maxlen, 16);
}

TEST(ClassicData, BadBlocksAndBadStringLengthsStop) {
  struct Case { const char* what; std::string bytes; const char* message; };
  // Each case breaks one rule for an array of 2 values. Rows 1 to 9 promise 9 values where 2 are
  // stored, rows 5 to 1 give a count below zero, and a countdown of 3 must be followed by 2, not
  // 1.
  Case cases[] = {
      {"countdown left over", putheaders_v1_r2_record(2, 2, 1, 1, 2, 1, 1, f32(1) + f32(2)),
       "Nrec /= 0 at end of write"},
      {"count past record", putheaders_v1_r2_record(1, 2, 1, 1, 9, 1, 1, f32(1) + f32(2)),
       "value count does not fit the record"},
      {"inverted bounds", putheaders_v1_r2_record(1, 2, 1, 5, 1, 1, 1, ""), "value count does not fit the record"},
      {"block too short", putheaders_v1_r2_record(1, 2, 1, 1, 1, 1, 1, f32(1)),
       "block ends before the array is filled"},
      {"countdown broken",
       putheaders_v1_r2_record(3, 2, 1, 1, 1, 1, 1, f32(1)) + putheaders_v1_r2_record(1, 2, 1, 2, 2, 1, 1, f32(1)),
       "nrec problem"},
  };
  for (const auto& c : cases) {
    file_run run;
    putheaders_v1_whole w({2, 1});
    std::vector<float> dest(2);
    EXPECT_NE(exit_code_of([&] {
                putheaders_v1_io.reading(c.bytes,
                                         [&] { putheaders_v1::read_header_2r(kPutheadersV1Unit, dest, w.it, 0); });
              }),
              -1)
        << c.what;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message)) << c.what;
  }
  file_run run;
  // The first extent is the string length, here 0, which the writer must refuse even though three
  // characters are supplied.
  putheaders_v1_whole w({0, 3});
  EXPECT_NE(exit_code_of([&] {
              putheaders_v1_io.written([&] {
                std::string abc = "abc";
                putheaders_v1::write_1c_chars(kPutheadersV1Unit, {abc.data(), 3}, w.it);
              });
            }),
            -1);
  EXPECT_THAT(run.out(), HasSubstr("String length outside 1 to 29996"));
}

}  // namespace
