/*
 * Checks the bytes of Header Array records in both directions. Writer tests run a body through
 * `har_records_written` and compare the resulting file with a string built by hand from `rec`,
 * `i32`, `i64`, `f32` and `pad`, so the layout is stated independently of the code under test.
 * Reader tests either read back what a writer produced or plant a damaged file and look for the
 * error stop through `exit_code_of`. The tests that touch a file share one unit number, so a
 * helper that opens it and returns normally closes it again.
 */
#include "solver/har/har_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/read_write_error_handler.h"
#include "solver/runctl/file_test_support.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::Contains;
using testing::HasSubstr;

constexpr std::int32_t kHarRecordsUnit = 61;

// Hand-built bytes: little-endian integers, blank-padded text, framed records.
std::string i32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string i64(std::int64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string f32(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// Also cuts: a string longer than `n` loses its tail, just as a shorter one gains blanks.
std::string pad(std::string s, std::size_t n) { s.resize(n, ' '); return s; }
std::string rec(const std::string& content) {
  // The length counts the content alone, without the 8 bytes of the two lengths themselves.
  return i32(static_cast<std::int32_t>(content.size())) + content + i32(static_cast<std::int32_t>(content.size()));
}

// A failed ASSERT_TRUE returns from this helper only; the calling test records the failure and
// carries on.
void open_stream(const std::string& name, rt::open_status status) {
  rt::open_spec spec{.name = name, .status = status, .access = rt::access_mode::stream,
                     .form = rt::form_kind::unformatted};
  ASSERT_TRUE(rt::open_unit(kHarRecordsUnit, spec).ok());
}

// Writes with `body` on a new file and returns the file's bytes.
template <class F>
std::string har_records_written(F&& body) {
  // Status `replace` lets one test call this several times, each call starting from an empty file.
  open_stream("w.har", rt::open_status::replace);
  body();
  (void)rt::close_unit(kHarRecordsUnit);
  return file_run::file_text("w.har");
}

TEST(HarRecords, RecordCutting) {
  // Exact multiples are the edge: 7996 items at 7996 give 7995 / 7996 + 1 = 1 record, and one more
  // item gives 2. For 7500 at 2499, 7499 / 2499 + 1 = 4.
  struct Case { std::int64_t n, limit, records; } cases[] = {
      {0, 7996, 1}, {1, 7996, 1}, {7996, 7996, 1}, {7997, 7996, 2}, {7500, 2499, 4}, {10000, 3996, 3}};
  for (auto c : cases) EXPECT_EQ(har_records::record_count(c.n, c.limit), c.records) << c.n;
  EXPECT_EQ(har_records::full_limit(8000), 7996);
  EXPECT_EQ(har_records::sparse_limit(8000), 3996);
  // 2 - 4 is negative and 8 / 2 - 4 is 0; both are raised to 1, because `record_count` divides by
  // the limit.
  EXPECT_EQ(har_records::full_limit(2), 1);
  EXPECT_EQ(har_records::sparse_limit(8), 1);
}

TEST(HarRecords, Version3HeaderStructureBytes) {
  file_run run;
  std::vector<float> data{1.5f, 0.0f, -2.0f};
  std::string got = har_records_written([&] {
    using namespace har_records;
    std::int32_t dims[] = {3};
    write_record(kHarRecordsUnit, header_name_record("AB"), "T", 1);
    write_record(kHarRecordsUnit, v4_main_record(), "T", 2);
    write_record(kHarRecordsUnit, key_record("DATA"), "T", 3);
    write_record(kHarRecordsUnit, subheader_record('r', 't', "FULL", "DATA", dims), "T", 4);
    write_record(kHarRecordsUnit, friends_record({}), "T", 5);
    write_v3_full<float>(kHarRecordsUnit, data, 8000);
    write_record(kHarRecordsUnit, end_record(), "T", 6);
  });
  // The data record holds, after 8 blanks, the countdown 1, the number of values 3 and the 1-based
  // position 1 of its first value, then the values.
  std::string expect = rec("AB  ") +
                       rec("    V4Ver4" + pad("This record only distinguishes V1 and V3 headers", 70) + i32(0)) +
                       rec("    DATA") + rec(std::string(8, ' ') + "rtFULL" + pad("DATA", 10) + i32(1) + i32(3)) +
                       rec(std::string(8, ' ') + i32(0)) +
                       rec(std::string(8, ' ') + i64(1) + i64(3) + i64(1) + f32(1.5f) + f32(0.0f) + f32(-2.0f)) +
                       rec("    END ");
  EXPECT_EQ(got, expect);
  // 4 blanks, 6 characters of type and version, 70 of text and a 4-byte integer make 84.
  EXPECT_EQ(har_records::v4_main_record().size(), 84u);
}

TEST(HarRecords, ClassicDescriptionAndCharacterSubheader) {
  std::int32_t dims7[] = {2, 3, 1, 1, 1, 1, 1};
  auto d = har_records::description_record("RE", "SPSE", "long name", dims7);
  std::string expect = "    RESPSE" + pad("long name", 70) + i32(7);
  for (auto x : dims7) expect += i32(x);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data()), d.size()), expect);
  // 4 blanks + 2 + 4 + 70 characters + 4 bytes for the dimension count + 7 * 4 bytes of sizes =
  // 112.
  EXPECT_EQ(d.size(), 112u);
  // For type 'c' the string length 12 leads the two sizes 5 and 3, and the count written before
  // them is 3, so it includes the string length.
  std::int32_t cvals[] = {12, 5, 3};
  auto s = har_records::subheader_record('c', 't', "FULL", "ElementSet", cvals);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.data()), s.size()),
            std::string(8, ' ') + "ctFULLElementSet" + i32(3) + i32(12) + i32(5) + i32(3));
  std::string_view keys[] = {"0001", "0002"};
  auto f = har_records::friends_record(keys);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data()), f.size()), std::string(8, ' ') + i32(2) + "00010002");
}

TEST(HarRecords, SparseBlocksKeepNaNAndEmptyHasOneRecord) {
  file_run run;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> v{0.0f, nan, 0.0f, 4.0f};
  std::string got = har_records_written([&] { har_records::write_v3_sparse<float>(kHarRecordsUnit, v, 8000); });
  // Positions 2 and 4 are 1-based and come before their values. Comparing bytes matters here: a
  // NaN compared as a float would never equal itself.
  EXPECT_EQ(got, rec(std::string(8, ' ') + i64(1) + i64(2) + i64(1) + i64(2) + i64(4) + f32(nan) + f32(4.0f)));

  std::vector<float> zeros(5, 0.0f);
  got = har_records_written([&] { har_records::write_re_sparse(kHarRecordsUnit, zeros); });
  // With no nonzeros the count record is still followed by one data record, whose countdown is 1.
  EXPECT_EQ(got, rec("    " + i32(0) + i32(4) + i32(4) + std::string(80, ' ')) +
                     rec("    " + i32(1) + i32(0) + i32(0)));
  got = har_records_written([&] { har_records::write_v3_full<double>(kHarRecordsUnit, {}, 8000); });
  EXPECT_EQ(got, rec(std::string(8, ' ') + i64(1) + i64(0) + i64(1)));
}

TEST(HarRecords, CharacterBlockCutting) {
  file_run run;
  std::string chars;
  for (int i = 0; i < 7500; ++i) chars += pad("e" + std::to_string(i), 12);
  std::string got = har_records_written([&] { har_records::write_1c_block(kHarRecordsUnit, chars, 7500, 12); });
  // 2499, 2499, 2499 and 3 strings, counting down 4, 3, 2, 1.
  std::string expect;
  // A record takes 29996 / 12 = 2499 whole strings, since strings are not split; three such
  // records hold 7497 of the 7500 and leave 3.
  std::int32_t counts[] = {2499, 2499, 2499, 3};
  std::size_t at = 0;
  for (int r = 0; r < 4; ++r) {
    expect += rec("    " + i32(4 - r) + i32(7500) + i32(counts[r]) + chars.substr(at, counts[r] * 12u));
    at += counts[r] * 12u;
  }
  EXPECT_EQ(got, expect);
  got = har_records_written([&] { har_records::write_1c_block(kHarRecordsUnit, "", 0, 12); });
  EXPECT_EQ(got, rec("    " + i32(1) + i32(0) + i32(0)));
}

// A round trip over several records, full and sparse, each value type.
template <class T>
void har_records_round_trip(bool sparse) {
  // Long enough to need several records: 20000 values at 7996 make 3 full ones, and the 6661
  // nonzeros at 3996 make 2 sparse ones.
  std::vector<T> v(20000);
  // The cast to `T` comes before the subtraction, so index 0 gives -7; subtracting in the unsigned
  // index type would wrap. Index 2007 gives 0, a zero among the assigned elements.
  for (std::size_t i = 0; i < v.size(); i += 3) v[i] = static_cast<T>(i % 1000) - T(7);
  har_records_written([&] {
    if (sparse) har_records::write_v3_sparse<T>(kHarRecordsUnit, v, 8000);
    else har_records::write_v3_full<T>(kHarRecordsUnit, v, 8000);
  });
  open_stream("w.har", rt::open_status::old);
  // Prefilled with 99 so that a sparse read which only stored the nonzeros, without clearing the
  // other elements, would fail the comparison.
  std::vector<T> back(v.size(), T(99));
  if (sparse) har_records::read_v3_sparse<T>(kHarRecordsUnit, back);
  else har_records::read_v3_full<T>(kHarRecordsUnit, back);
  EXPECT_EQ(back, v);
  std::int32_t len = 0;
  EXPECT_FALSE(har_records::peek_length(kHarRecordsUnit, len));  // the whole block was taken
  (void)rt::close_unit(kHarRecordsUnit);
}

TEST(HarRecords, RoundTripEveryValueType) {
  file_run run;
  for (bool sparse : {false, true}) {
    har_records_round_trip<float>(sparse);
    har_records_round_trip<double>(sparse);
    har_records_round_trip<std::int32_t>(sparse);
  }
}

// Damaged files stop the run with an error that names the file and header.
TEST(HarRecords, DamagedFilesAreRefused) {
  struct Case { const char* what; std::string bytes; const char* message; };
  const std::string blank8(8, ' ');
  // Each case breaks one rule for an array of 3. Two values from position 3 would reach position
  // 4. Half the largest 64-bit integer times 4 bytes exceeds the signed range, so the count has to
  // be refused without a multiplication that wraps. In the countdown case both positions fit; only
  // the step from 3 to 1 is wrong, where 2 must follow.
  Case cases[] = {
      {"length past end", i32(1000) + "abcd", "E-End of file during read"},
      {"negative length", i32(-5) + "abcd", "E-Error in read"},
      {"lengths differ", i32(32) + blank8 + i64(1) + i64(0) + i64(1) + i32(33), "E-Record length mismatch"},
      {"non-blank field", rec("x" + std::string(7, ' ') + i64(1) + i64(0) + i64(1)), "E-Nonblank at start of record"},
      {"count larger than record", rec(blank8 + i64(1) + i64(1000000) + i64(1)), "value count does not fit"},
      {"count overflows", rec(blank8 + i64(1) + i64(std::numeric_limits<std::int64_t>::max() / 2) + i64(1)),
       "value count does not fit"},
      {"values past the array", rec(blank8 + i64(1) + i64(2) + i64(3) + f32(1) + f32(2)), "values outside the array"},
      {"negative position", rec(blank8 + i64(1) + i64(1) + i64(-4) + f32(1)), "values outside the array"},
      {"countdown broken", rec(blank8 + i64(3) + i64(1) + i64(1) + f32(1)) + rec(blank8 + i64(1) + i64(1) + i64(2) + f32(1)),
       "nrec problem"},
      {"short record", rec("        "), "data record too short"},
  };
  for (const auto& c : cases) {
    // Built inside the loop so that the output searched below belongs to this case alone.
    file_run run;
    file_run::put_file("bad.har", c.bytes);
    open_stream("bad.har", rt::open_status::old);
    // `read_v3_full` is given no header name, so the name expected in the message has to be set
    // before the read.
    read_write_error_handler::set_error_info(kHarRecordsUnit, "ABCD");
    std::vector<float> dest(3);
    int code = exit_code_of([&] { har_records::read_v3_full<float>(kHarRecordsUnit, dest); });
    // -1 means the body returned without a stop, as the last two checks of
    // `CheckReportNamesFileHeaderAndCallSite` rely on.
    EXPECT_NE(code, -1) << c.what;
    std::string all = run.out() + run.err();
    EXPECT_THAT(all, HasSubstr(c.message)) << c.what << "\n" << all;
    EXPECT_THAT(all, HasSubstr("bad.har")) << c.what;
    EXPECT_THAT(all, HasSubstr("\"ABCD\"")) << c.what;
  }
}

TEST(HarRecords, SparsePositionsOutsideTheArrayAreRefused) {
  file_run run;
  const std::string blank8(8, ' ');
  // The one stored value claims position 4, the first beyond an array of 3, while its count fits
  // the record; only the position check can refuse it.
  file_run::put_file("bad.har", rec(blank8 + i64(1) + i64(1) + i64(1) + i64(4) + f32(2)));
  open_stream("bad.har", rt::open_status::old);
  read_write_error_handler::set_error_info(kHarRecordsUnit, "SPRS");
  std::vector<float> dest(3);
  EXPECT_NE(exit_code_of([&] { har_records::read_v3_sparse<float>(kHarRecordsUnit, dest); }), -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("position outside the array"));
}

TEST(HarRecords, CheckReportNamesFileHeaderAndCallSite) {
  file_run run;
  // Clears the file and header left by earlier tests, which is why the expected line has two
  // blanks after "file" and nothing after "header".
  read_write_error_handler::state = {};
  // The status 0 and the blank field are in order; the differing lengths 28 and 30 cause the stop.
  int code = exit_code_of([] { read_write_error_handler::check_read("RDHD", 120, 0, 28, 30, "    "); });
  EXPECT_NE(code, -1);
  EXPECT_THAT(run.out_lines(), Contains("  %%Error-Encountered error while reading file  at header"));
  EXPECT_THAT(run.out_lines(), Contains("          This happened in routine RDHD at line 120"));
  EXPECT_EQ(exit_code_of([] { read_write_error_handler::check_write("W", 1, -1); }), -1);
  EXPECT_EQ(exit_code_of([] { read_write_error_handler::check_read("R", 1, 0, 8, 8, ""); }), -1);
}

}  // namespace

namespace {

// Reads a 1C block of `n` strings of `s` characters from the file "w.har".
std::vector<std::string> read_1c(std::int64_t n, std::int32_t s, std::int64_t& maxlen) {
  open_stream("w.har", rt::open_status::old);
  // Sized before the read because the callback stores by index; `n` must not be negative.
  std::vector<std::string> got(static_cast<std::size_t>(n));
  har_records::read_1c_block(kHarRecordsUnit, n, s, maxlen, [&](std::int64_t j, std::string_view v) {
    // Copies the characters, since the view is only known to be good during the callback.
    got[static_cast<std::size_t>(j)] = std::string(v);
  });
  (void)rt::close_unit(kHarRecordsUnit);
  return got;
}

TEST(HarRecords, CharacterBlockReadBack) {
  file_run run;
  std::string chars;
  for (int i = 0; i < 2500; ++i) chars += pad("el" + std::to_string(i), 12);
  har_records_written([&] { har_records::write_1c_block(kHarRecordsUnit, chars, 2500, 12); });
  // Starts above zero because `read_1c_block` raises the caller's value rather than setting it.
  std::int64_t maxlen = 5;
  auto got = read_1c(2500, 12, maxlen);
  // 16 bytes are the 4 blanks and three 4-byte integers; the longer record is 16 + 29988 = 30004,
  // and the later one of 28 must not lower it.
  EXPECT_EQ(maxlen, 16 + 2499 * 12);  // records of 2499 and 1 strings
  EXPECT_EQ(got[0], pad("el0", 12));
  EXPECT_EQ(got[2499], pad("el2499", 12));
  har_records_written([&] { har_records::write_1c_block(kHarRecordsUnit, "", 0, 12); });
  maxlen = 0;
  read_1c(0, 12, maxlen);
  EXPECT_EQ(maxlen, 16);
}

TEST(HarRecords, DamagedCharacterBlocksAreRefused) {
  struct Case { const char* what; std::string bytes; std::int64_t n; const char* message; };
  // `left` is the countdown, `total` the strings in the block and `k` those in this record; the
  // strings here have 3 characters.
  auto r1c = [](std::int32_t left, std::int32_t total, std::int32_t k, const std::string& strs) {
    return rec("    " + i32(left) + i32(total) + i32(k) + strs);
  };
  // The last two cases ask for fewer strings than the block holds: in one the surplus sits in the
  // same record, in the other the first record satisfies the request while its countdown of 2
  // announces another.
  Case cases[] = {
      {"count larger than record", r1c(1, 2, 5, "aaabbb"), 2, "string count does not fit the record"},
      {"zero count with strings to come", r1c(2, 2, 0, "") + r1c(1, 2, 2, "aaabbb"), 2,
       "string count does not fit the record"},
      {"block shorter than the array", r1c(1, 3, 2, "aaabbb"), 3, "1C block ends before all strings were read"},
      {"countdown broken", r1c(3, 2, 1, "aaa") + r1c(1, 2, 1, "bbb"), 2, "nrec problem"},
      {"strings left over", r1c(1, 3, 3, "aaabbbccc"), 2, "Not fully processed"},
      {"records left over", r1c(2, 3, 2, "aaabbb") + r1c(1, 3, 1, "ccc"), 2, "IREC > 1, not all data read"},
  };
  for (const auto& c : cases) {
    file_run run;
    // The name must be the one `read_1c` opens.
    file_run::put_file("w.har", c.bytes);
    read_write_error_handler::set_error_info(kHarRecordsUnit, "ELEM");
    std::int64_t maxlen = 0;
    EXPECT_NE(exit_code_of([&] { read_1c(c.n, 3, maxlen); }), -1) << c.what;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message)) << c.what;
  }
}

}  // namespace
