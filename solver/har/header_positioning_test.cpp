/*
 * Tests that write small files byte by byte, open them on one unit and check where the header
 * searches stop and which counts they report. header_4b builds the input, open_unit attaches the
 * file and position reads back where the unit stands. Each test creates a file_run and writes
 * f.bin before opening it, because the open asks for a file that already exists. Later calls in a
 * test start where the earlier ones left the unit, so the order of the statements matters.
 */
#include "solver/har/header_positioning.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/base/unit_io.h"
#include "solver/har/har_files.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/read_header_methods.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using namespace har_test_bytes;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;

// Two tests look for 66 in the printed messages, so a change of this number has to be made there
// too.
constexpr std::int32_t kHeaderPositioningUnit = 66;

// A "4b" header: the name record, then data records of fill, records still
// to come, number of values and the values.
std::string header_4b(const std::string& name, std::int32_t nvalues, std::int32_t nrec) {
  // With a 4-byte length on both sides of a record, the name record takes 12 bytes and a data
  // record 16 + 8 = 24, so a header with nrec 1 is 36 bytes long; the stream test's positions rest
  // on this. One real is written per record whatever nvalues says, so an expected count can only
  // come from the stored number.
  std::string s = rec(name);
  for (std::int32_t r = nrec; r >= 1; --r) s += rec("    " + i32(r) + i32(nvalues) + f32(1.0f));
  return s;
}

void open_unit(rt::access_mode access) {
  rt::open_spec spec{.name = "f.bin", .status = rt::open_status::old, .access = access,
                     .form = rt::form_kind::unformatted};
  // A failed ASSERT leaves this helper only; the calling test goes on with the unit unopened.
  ASSERT_TRUE(rt::open_unit(kHeaderPositioningUnit, spec).ok());
}

std::int64_t position() {
  rt::unit_info info;
  (void)rt::inquire_unit(kHeaderPositioningUnit, info);
  return info.position;
}

TEST(Positioning, ScanFindsHeadersAheadAndBehindOnSequentialUnits) {
  file_run run;
  file_run::put_file("f.bin", header_4b("ABCD", 5, 1) + header_4b("EFGH", 7, 1));
  open_unit(rt::access_mode::sequential);
  rt::errmes_t errmes;
  auto& tfilpb = kxbas1_variables::state.tfilpb;
  bool found = false;
  psfils(kHeaderPositioningUnit, "EFGH", tfilpb.ref(), found, errmes.ref());
  EXPECT_TRUE(found);
  std::int32_t ndata = 0;
  // Reads the count from the record after the name just found, so it has to follow the search
  // directly.
  rhmd1(kHeaderPositioningUnit, true, ndata, errmes.ref());
  EXPECT_EQ(ndata, 7);
  psfils(kHeaderPositioningUnit, "ABCD", tfilpb.ref(), found, errmes.ref());  // behind: found in the second pass
  EXPECT_TRUE(found);
  psfils(kHeaderPositioningUnit, "abcd", tfilpb.ref(), found, errmes.ref());  // case counts
  EXPECT_FALSE(found);
  std::vector<std::byte> first;
  ASSERT_TRUE(rt::read_record(kHeaderPositioningUnit, first).ok());  // a miss leaves the file rewound
  // The name record has 4 bytes and a data record 16, so the size tells that the first record was
  // read.
  EXPECT_EQ(first.size(), 4u);
}

TEST(Positioning, StreamUnitsScanInNameSteps) {
  file_run run;
  const std::string h1 = header_4b("ABCD", 5, 1), h2 = header_4b("EFGH", 9, 1);
  file_run::put_file("f.bin", h1 + h2);
  open_unit(rt::access_mode::stream);
  rt::errmes_t errmes;
  auto& tfilpb = kxbas1_variables::state.tfilpb;
  bool found = false;
  // From the start, 4-byte steps meet "ABCD" at byte 5.
  psfils(kHeaderPositioningUnit, "ABCD", tfilpb.ref(), found, errmes.ref());
  EXPECT_TRUE(found);
  // The name fills bytes 5 to 8, which leaves the unit on byte 9, before the trailing length.
  EXPECT_EQ(position(), 9);
  // Header "EFGH" begins at byte 37 (36 is a multiple of 4): found there.
  psfils(kHeaderPositioningUnit, "EFGH", tfilpb.ref(), found, errmes.ref());
  EXPECT_TRUE(found);
  (void)rt::stream_read(kHeaderPositioningUnit, {}, position() + 4);  // after the name record's trailing length
  std::int32_t ndata = 0;
  // The third argument decides where the unit ends up: with true it goes back before the data
  // record, which is why the second call below can read the same record again.
  rhmd1v2(kHeaderPositioningUnit, true, true, ndata, errmes.ref());
  EXPECT_EQ(ndata, 9);
  const std::int64_t at = position();
  rhmd1v2(kHeaderPositioningUnit, true, false, ndata, errmes.ref());  // one data record: the file goes past it
  // 4 bytes of length, 16 of data and 4 of length make the 24.
  EXPECT_EQ(position(), at + 24);
}

TEST(Positioning, MissingHeaderStopsPosfil) {
  file_run run;
  file_run::put_file("f.bin", header_4b("ABCD", 5, 1));
  open_unit(rt::access_mode::sequential);
  rt::errmes_t errmes;
  EXPECT_EQ(
      exit_code_of([&] { posfil(kHeaderPositioningUnit, "ZZ  ", kxbas1_variables::state.tfilpb.ref(), errmes.ref()); }),
      1);
  EXPECT_THAT(run.out(), HasSubstr(" %% While searching unit number 66,"));
  // This line shows the name trimmed, while the final error below keeps its trailing blanks.
  EXPECT_THAT(run.out(), HasSubstr("unable to find header 'ZZ'."));
  EXPECT_THAT(run.out(), HasSubstr("E-Header \"ZZ  \" not found"));
  // Three characters against the four of "ABCD": the work field must be as long as the name
  // searched for, or the run stops with code 4 instead of 1.
  rt::ftext<3> short_field;
  bool found = false;
  EXPECT_EQ(exit_code_of([&] { psfils(kHeaderPositioningUnit, "ABCD", short_field.ref(), found, errmes.ref()); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("CHAR and TMPCH not the same length"));
}

TEST(Positioning, HowMuchDataByStyle) {
  file_run run;
  file_run::put_file("f.bin", header_4b("ABCD", 5, 2) + header_4b("EFGH", 7, 1));
  open_unit(rt::access_mode::sequential);
  rt::errmes_t errmes;
  bool found = false;
  std::int32_t ndata = 0;
  rhmdv2(kHeaderPositioningUnit, "4b", "ABCD", true, found, ndata, errmes.ref());
  EXPECT_TRUE(found);
  // Both data records of "ABCD" store 5, and the answer is 5, not the sum of 10.
  EXPECT_EQ(ndata, 5);
  std::vector<std::byte> next(4);
  ASSERT_TRUE(rt::read_record(kHeaderPositioningUnit, std::span<std::byte>(next)).ok());  // after both data records
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(next.data()), 4), "EFGH");
  rhmdv2(kHeaderPositioningUnit, "4b", "ZZ", false, found, ndata, errmes.ref());
  EXPECT_FALSE(found);
  // A miss that is allowed gives -1, which keeps it apart from a header with 0 values.
  EXPECT_EQ(ndata, -1);
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(exit_code_of([&] { rhmdv2(kHeaderPositioningUnit, "4b", "ZZ", true, found, ndata, errmes.ref()); }), 4);
  EXPECT_THAT(run.out_lines(), testing::Contains(" Header \"ZZ\" not found."));
  EXPECT_THAT(run.out(), HasSubstr("E-Header not found"));
  // Has to stand before the call with style "xx" further down, whose message does contain this
  // word.
  EXPECT_THAT(run.out(), testing::Not(HasSubstr("Unexpected")));
  std::int32_t n1h = 0;
  rhmd1h(kHeaderPositioningUnit, "EFGH", n1h, errmes.ref());  // no "XXWT": a "4b" file
  EXPECT_EQ(n1h, 7);
  EXPECT_EQ(exit_code_of([&] { rhmdv2(kHeaderPositioningUnit, "xx", "ZZ", true, found, ndata, errmes.ref()); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected ReadStyle:xx"));
}

TEST(Positioning, IndexedFilesAnswerFromTheIndex) {
  file_run run;
  std::string vals;
  for (int i = 0; i < 6; ++i) vals += f32(1.0f);
  // The six values match the extents 3 x 2 given in the description record.
  file_run::put_file("f.bin", rec("AB  ") + description("2R", "FULL", "m", {3, 2}) +
                                  rec("    " + i32(1) + i32(3) + i32(2) + i32(1) + i32(3) + i32(1) + i32(2) + vals));
  open_unit(rt::access_mode::stream);
  // The "ha" style answers from the index, so the index is built before the first question.
  read_header_methods::create_har_file_index(kHeaderPositioningUnit);
  rt::errmes_t errmes;
  bool found = false;
  std::int32_t ndata = 0;
  // Lower case finds "AB  " here, unlike the sequential scan above, where case counts.
  rhmdv2(kHeaderPositioningUnit, "ha", "ab", true, found, ndata, errmes.ref());
  EXPECT_TRUE(found);
  EXPECT_EQ(ndata, 6);
  rhmdv2(kHeaderPositioningUnit, "ha", "CD", false, found, ndata, errmes.ref());
  EXPECT_FALSE(found);
  EXPECT_EQ(ndata, -1);
  har_files::remove_har_file_index(kHeaderPositioningUnit);
}

TEST(Positioning, DamagedRecordLengthStopsTheCount) {
  file_run run;
  // The leading length claims 5000 bytes, but only 12 follow it.
  file_run::put_file("f.bin", i32(5000) + "    " + i32(1) + i32(3));
  open_unit(rt::access_mode::stream);
  rt::errmes_t errmes;
  std::int32_t ndata = 0;
  // Any code but -1 passes; the test asks for a stop that names the unit, not for a certain code.
  EXPECT_NE(exit_code_of([&] { rhmd1v2(kHeaderPositioningUnit, true, false, ndata, errmes.ref()); }), -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("66"));
}

}  // namespace
