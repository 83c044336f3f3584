/*
 * Checks the 4b record writers, readers and skippers against the exact bytes on file. The
 * round-trip tests let the writers make a file and read it back through another open of the same
 * unit, while the damage tests put hand-built framed records on file and expect the run to stop
 * with a given message. Arrays lie one after another with no directory, so reads must follow the
 * order of the writes. Tables of cases run each bad input in its own `file_run`, which keeps the
 * captured output of one case apart from the next.
 */
#include "solver/har/records_4b.h"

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

// One unit number serves all the tests, so a file just written has to be closed before the same
// unit can be opened on it for reading.
constexpr std::int32_t kRecords4bUnit = 63;
// Its length matters as well as its blanks: it is the offset of 4 given to `record_heads` and the
// size of each `tfilpb`.
const std::string kFill = "    ";

// Returns void because ASSERT_TRUE needs it; a failed open ends only this helper, and the calling
// test carries on with the failure recorded.
void records_4b_open_unit(const std::string& name, rt::open_status status,
                          rt::access_mode access = rt::access_mode::sequential) {
  rt::open_spec spec{.name = name, .status = status, .access = access, .form = rt::form_kind::unformatted};
  ASSERT_TRUE(rt::open_unit(kRecords4bUnit, spec).ok());
}

// Runs `body` on a newly replaced "w.4b" and returns the bytes of the file. Several writes in one
// body put their arrays one behind the other. The file stays there afterwards, and tests open it
// again under that name.
template <class F>
std::string records_4b_written(F&& body) {
  records_4b_open_unit("w.4b", rt::open_status::replace);
  body();
  (void)rt::close_unit(kRecords4bUnit);
  // Read only after the close, when everything written is on the file.
  return file_run::file_text("w.4b");
}

// The (krec, ntot, nhere) of each record of a file of framed records with fill `f`.
std::vector<std::array<std::int32_t, 3>> record_heads(const std::string& bytes, std::size_t f) {
  std::vector<std::array<std::int32_t, 3>> heads;
  std::size_t p = 0;
  // Expects whole records with all three counts in them. Each step passes the payload and its two
  // 4-byte length markers, hence `len + 8`; the counts start after the leading marker and `f`
  // bytes of fill.
  while (p + 4 <= bytes.size()) {
    std::int32_t len;
    std::memcpy(&len, bytes.data() + p, 4);
    std::array<std::int32_t, 3> h;
    std::memcpy(h.data(), bytes.data() + p + 4 + f, 12);
    heads.push_back(h);
    p += static_cast<std::size_t>(len) + 8;
  }
  return heads;
}

TEST(Records4b, CuttingIntoRecords) {
  file_run run;
  rt::errmes_t errmes;
  std::vector<std::int32_t> v(10000);
  std::iota(v.begin(), v.end(), 1);
  using H = std::array<std::int32_t, 3>;
  // The limit counts 4-byte words for numbers: the fill and three counts take 4 of the 8000,
  // leaving 7996, and 10000 - 7996 = 2004 go to the last record. The first count runs down to 1.
  std::string with_fill = records_4b_written([&] { wr1i1b(kRecords4bUnit, 10000, v, 1, 10000, 8000, kFill, errmes); });
  EXPECT_THAT(record_heads(with_fill, 4), testing::ElementsAre(H{2, 10000, 7996}, H{1, 10000, 2004}));
  // The marker comes to 16 + 7996 * 4 = 32000 bytes, exactly 8000 words, and element 1 follows the
  // counts directly.
  EXPECT_EQ(with_fill.substr(0, 4 + 4 + 12 + 4), i32(16 + 7996 * 4) + kFill + i32(2) + i32(10000) + i32(7996) + i32(1));
  // Without the fill only the three counts are taken off, so a record holds 7997 elements and the
  // second one 2003.
  std::string work = records_4b_written([&] { wr1i1(kRecords4bUnit, 10000, v, 1, 10000, 8000, errmes); });
  EXPECT_THAT(record_heads(work, 0), testing::ElementsAre(H{2, 10000, 7997}, H{1, 10000, 2003}));

  rt::farray<rt::ftext<12>, 1> names(7500);
  // Here the limit counts characters. The figures agree with (30000 - 4) / 12 = 2499 whole strings
  // per record; three such records hold 7497 strings and the fourth the remaining 3.
  std::string strings = records_4b_written([&] { wr1c1b(kRecords4bUnit, 7500, names, 1, 7500, 30000, kFill, errmes); });
  EXPECT_THAT(record_heads(strings, 4), testing::ElementsAre(H{4, 7500, 2499}, H{3, 7500, 2499}, H{2, 7500, 2499},
                                                             H{1, 7500, 3}));
}

TEST(Records4b, EmptyArrayIsOneRecord) {
  file_run run;
  rt::errmes_t errmes;
  std::vector<float> none(1);
  EXPECT_EQ(records_4b_written([&] { wr1r1b(kRecords4bUnit, 1, none, 1, 0, 8000, kFill, errmes); }),
            rec(kFill + i32(1) + i32(0) + i32(0)));
  // Also when a record holds a single element.
  EXPECT_EQ(records_4b_written([&] { wr1r1b(kRecords4bUnit, 1, none, 1, 0, 5, kFill, errmes); }),
            rec(kFill + i32(1) + i32(0) + i32(0)));
  // The start of 7 lies outside the array of 1 element, yet is accepted because no element is
  // taken from it.
  EXPECT_EQ(records_4b_written([&] { wr1r1(kRecords4bUnit, 1, none, 7, 0, 8000, errmes); }),
            rec(i32(1) + i32(0) + i32(0)));
}

TEST(Records4b, RoundTripOfEveryElementType) {
  file_run run;
  rt::errmes_t errmes;
  std::vector<std::int32_t> iv(9000);
  std::iota(iv.begin(), iv.end(), -50);
  std::vector<float> rv(20);
  for (std::size_t i = 0; i < rv.size(); ++i) rv[i] = 0.5f * static_cast<float>(i);
  rt::farray<rt::ftext<6>, 1> cv(5);
  for (int i = 1; i <= 5; ++i) cv(i) = "name" + std::to_string(i);
  records_4b_written([&] {
    // 9000 elements exceed 7996, so this array also covers joining two records on reading.
    wr1i1b(kRecords4bUnit, 9000, iv, 1, 9000, 8000, kFill, errmes);
    // Takes elements 3 to 12, which are rv[2] to rv[11] counted from zero.
    wr1r1b(kRecords4bUnit, 20, rv, 3, 10, 8000, kFill, errmes);
    wr1c1b(kRecords4bUnit, 5, cv, 2, 4, 14, kFill, errmes);  // one string per record
    wr1i1b(kRecords4bUnit, 9000, iv, 1, 5, 8000, kFill, errmes);
  });
  records_4b_open_unit("w.4b", rt::open_status::old);
  rt::ftext<4> tfilpb;
  std::vector<std::int32_t> i2(9001, 0);
  std::vector<float> r2(12, -1.0f);
  rt::farray<rt::ftext<6>, 1> c2(4);
  std::vector<std::int32_t> i3(5);
  std::int32_t total = -1;
  // Starts at element 2 of 9001, so the 9000 values fill the array to its very end; an off-by-one
  // in the size check would stop the run here.
  r1i1bd(kRecords4bUnit, 9001, "MMI", i2, 2, total, kFill, tfilpb, errmes);
  EXPECT_EQ(total, 9000);
  EXPECT_TRUE(std::equal(iv.begin(), iv.end(), i2.begin() + 1));
  r1r1bd(kRecords4bUnit, 12, "MMR", r2, 3, total, kFill, tfilpb, errmes);
  EXPECT_EQ(total, 10);
  EXPECT_EQ(r2[2], rv[2]);
  EXPECT_EQ(r2[11], rv[11]);
  // Strings 2 to 5 were written, so "name2" arrives in element 1.
  r1c1bd(kRecords4bUnit, 4, "MMC", c2, 1, total, kFill, tfilpb, errmes);
  EXPECT_EQ(total, 4);
  EXPECT_EQ(c2(1), "name2");
  EXPECT_EQ(c2(4), "name5");
  rd1i1b(kRecords4bUnit, 5, i3, 1, total, kFill, tfilpb, errmes);
  EXPECT_EQ(i3, std::vector<std::int32_t>(iv.begin(), iv.begin() + 5));
  EXPECT_EQ(tfilpb, "    ");
}

TEST(Records4b, WriterArgumentChecks) {
  // Each case breaks one rule for an array of 4: start below 1, start past the end, negative
  // total, a range ending at 2 + 4 - 1 = 5, and a limit of 4 words that the fill and counts use
  // up, leaving no room for an element.
  struct Case { std::int32_t arrst, total, mrecl; const char* code; } cases[] = {
      {0, 2, 8000, "E--TYPE: 1  POSITION: 110"}, {5, 1, 8000, "E--TYPE: 1  POSITION: 120"},
      {1, -1, 8000, "E--TYPE: 1  POSITION: 130"}, {2, 4, 8000, "E--TYPE: 1  POSITION: 140"},
      {1, 2, 4, "E--TYPE: 1  POSITION: 150"}};
  for (const auto& c : cases) {
    file_run run;
    records_4b_open_unit("a.4b", rt::open_status::replace);
    std::vector<std::int32_t> v(4);
    rt::errmes_t errmes;
    EXPECT_EQ(exit_code_of([&] { wr1i1b(kRecords4bUnit, 4, v, c.arrst, c.total, c.mrecl, kFill, errmes); }), 4)
        << c.code;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.code));
  }
  // Two characters per record cannot hold a string of two characters.
  file_run run;
  records_4b_open_unit("a.4b", rt::open_status::replace);
  rt::farray<rt::ftext<2>, 1> wt(1);
  rt::errmes_t errmes;
  EXPECT_EQ(exit_code_of([&] { wr1c1b(kRecords4bUnit, 1, wt, 1, 1, 2, kFill, errmes); }), 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("POSITION: 150"));
}

TEST(Records4b, DamagedRecordsAreRefused) {
  const std::string f = kFill;
  // Except where size is the point, the totals fit the array of 3, so the intended check is the
  // one reached. "countdown broken" goes from 3 to 1 where 2 is due; "not all there" ends its
  // countdown with 1 of 2 elements delivered. The last three cases run out of data inside a record
  // or before the next one, and there the message is only required to name the routine.
  struct Case { const char* what; std::string bytes; bool coded; const char* message; } cases[] = {
      {"too large for the array", rec(f + i32(1) + i32(5) + i32(5) + std::string(20, '\0')), false,
       "Parameter problem with 'MMX'"},
      {"too large, coded", rec(f + i32(1) + i32(5) + i32(5) + std::string(20, '\0')), true,
       "E--TYPE: 3  POSITION: 240"},
      {"fill not blank", rec("xx  " + i32(1) + i32(1) + i32(1) + i32(7)), false, "E--TYPE: 2  POSITION: 225"},
      {"negative count", rec(f + i32(1) + i32(1) + i32(-1)), false, "E--TYPE: 1  POSITION: 210"},
      {"more here than in all", rec(f + i32(1) + i32(1) + i32(2) + i32(7) + i32(8)), false,
       "E--TYPE: 1  POSITION: 220"},
      {"countdown broken", rec(f + i32(3) + i32(2) + i32(1) + i32(7)) + rec(f + i32(1) + i32(2) + i32(1) + i32(8)),
       false, "E--TYPE: 2  POSITION: 230"},
      {"totals differ", rec(f + i32(2) + i32(2) + i32(1) + i32(7)) + rec(f + i32(1) + i32(3) + i32(1) + i32(8)), false,
       "E--TYPE: 4  POSITION: 250"},
      {"not all there", rec(f + i32(1) + i32(2) + i32(1) + i32(7)), false, "E--TYPE: 4  POSITION: 260"},
      {"record too short", rec(f + i32(1) + i32(3)), false, "R1I1BD"},
      {"values missing", rec(f + i32(1) + i32(3) + i32(3) + i32(7)), false, "R1I1BD"},
      {"end of file", rec(f + i32(2) + i32(2) + i32(1) + i32(7)), false, "R1I1BD"},
  };
  for (const auto& c : cases) {
    file_run run;
    file_run::put_file("bad.4b", c.bytes);
    records_4b_open_unit("bad.4b", rt::open_status::old);
    std::vector<std::int32_t> v(3, 0);
    rt::ftext<4> tfilpb;
    rt::errmes_t errmes;
    std::int32_t total = 0;
    int code = exit_code_of([&] {
      if (c.coded) rd1i1b(kRecords4bUnit, 3, v, 1, total, kFill, tfilpb, errmes);
      else r1i1bd(kRecords4bUnit, 3, "MMX", v, 1, total, kFill, tfilpb, errmes);
    });
    // -1 stands for a run that was not stopped. The exit code itself is left open; the message
    // tells which check fired.
    EXPECT_NE(code, -1) << c.what;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message)) << c.what << "\n" << run.out() << run.err();
  }
}

TEST(Records4b, SkippingArrays) {
  file_run run;
  rt::errmes_t errmes;
  std::vector<std::int32_t> v(10);
  std::iota(v.begin(), v.end(), 1);
  records_4b_written([&] {
    // A limit of 7 words leaves 7 - 4 = 3 elements, so 10 elements split as 3, 3, 3 and 1.
    wr1i1b(kRecords4bUnit, 10, v, 1, 10, 7, kFill, errmes);  // 3 per record: 4 records
    wr1i1b(kRecords4bUnit, 10, v, 1, 2, 8000, kFill, errmes);
    wr1i1b(kRecords4bUnit, 10, v, 4, 1, 8000, kFill, errmes);
  });
  for (auto access : {rt::access_mode::sequential, rt::access_mode::stream}) {
    records_4b_open_unit("w.4b", rt::open_status::old, access);
    rt::ftext<4> tfilpb;
    // Two arrays here are five records, so the skip has to follow the countdown and not count
    // records.
    skarb(kRecords4bUnit, 2, kFill, tfilpb, errmes);
    std::vector<std::int32_t> got(1);
    std::int32_t total = 0;
    if (access == rt::access_mode::sequential) {
      r1i1bd(kRecords4bUnit, 1, "MMX", got, 1, total, kFill, tfilpb, errmes);
      // The third array holds just v(4), whose value is 4; any other number means the skip ended
      // in the wrong place.
      EXPECT_EQ(got[0], 4);
    } else {
      rt::unit_info info;
      (void)rt::inquire_unit(kRecords4bUnit, info);
      // `r1i1bd` needs a sequential unit, so the stream case checks the position instead. The last
      // record takes 28 bytes: two markers around 4 of fill, 12 of counts and one 4-byte value.
      // Positions count from 1.
      EXPECT_EQ(info.position, info.size - (4 + 20 + 4) + 1);
    }
    (void)rt::close_unit(kRecords4bUnit);
  }
}

TEST(Records4b, SkippingStopsOnVersion3AndBadCounts) {
  const std::string f = kFill;
  // The records carry only the fill and the first count, which is enough for skipping. A count of
  // -1 stops the run on a sequential unit, but on a stream unit it announces records with 8-byte
  // counts. The last case claims 1000 bytes where only 8 follow. Exit codes differ between the
  // checks, so each case states its own.
  struct Case { const char* what; std::string bytes; rt::access_mode access; int code; const char* message; } cases[] = {
      {"v3 on 4b", rec(f + i32(-1)), rt::access_mode::sequential, 4, "E-V3-Header not allowed on 4B file"},
      {"negative", rec(f + i32(-3)), rt::access_mode::sequential, 4, "E-Unexpected negative NREC"},
      {"fill", rec("ab  " + i32(1)), rt::access_mode::sequential, 1, "Header Corrupted: Non blank at start:ab"},
      {"countdown", rec(f + i32(3)) + rec(f + i32(1)), rt::access_mode::sequential, 1, "E-"},
      {"8-byte count below 1", rec(f + i32(-1)) + rec(f + i64(0)), rt::access_mode::stream, 4,
       "E-Expect NRECI8 to be at least 1"},
      {"8-byte countdown", rec(f + i32(-1)) + rec(f + i64(3)) + rec(f + i64(1)), rt::access_mode::stream, 4,
       "E-Expect KRECI8 to decrease by 1 [1]"},
      {"length past the end", i32(1000) + f + i32(1), rt::access_mode::stream, 1, "SKARB"},
  };
  for (const auto& c : cases) {
    file_run run;
    file_run::put_file("bad.4b", c.bytes);
    records_4b_open_unit("bad.4b", rt::open_status::old, c.access);
    rt::ftext<4> tfilpb;
    rt::errmes_t errmes;
    EXPECT_EQ(exit_code_of([&] { skarb(kRecords4bUnit, 1, kFill, tfilpb, errmes); }), c.code) << c.what;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message)) << c.what;
  }
  // An array with 8-byte counts is passed over on a stream unit.
  file_run run;
  // The -1 record and the two with 8-byte counts form one array, and the final record is a second
  // one, so skipping 2 must reach the end of the file.
  file_run::put_file("ok.4b", rec(f + i32(-1)) + rec(f + i64(2)) + rec(f + i64(1)) + rec(f + i32(1)));
  records_4b_open_unit("ok.4b", rt::open_status::old, rt::access_mode::stream);
  rt::ftext<4> tfilpb;
  rt::errmes_t errmes;
  skarb(kRecords4bUnit, 2, kFill, tfilpb, errmes);
  rt::unit_info info;
  (void)rt::inquire_unit(kRecords4bUnit, info);
  // One past the last byte, since positions count from 1: nothing is left unread.
  EXPECT_EQ(info.position, info.size + 1);
}

TEST(Records4b, CharacterRecordsFromAStreamUnit) {
  file_run run;
  rt::errmes_t errmes;
  rt::farray<rt::ftext<2>, 1> wt(3);
  wt(1) = "ha";
  wt(2) = "4b";
  wt(3) = "xy";
  records_4b_written([&] { wr1c1b(kRecords4bUnit, 3, wt, 1, 3, 8, kFill, errmes); });  // 2 strings per record
  records_4b_open_unit("w.4b", rt::open_status::old, rt::access_mode::stream);
  rt::farray<rt::ftext<4>, 1> got(3);
  rt::ftext<4> tfilpb;
  std::int32_t total = 0;
  // The strings on file have 2 characters and the elements 4, so `lentor` has to be given
  // separately from the element length.
  xmrcbd(kRecords4bUnit, 3, "MMW", got, 1, 2, total, kFill, tfilpb, errmes);
  EXPECT_EQ(total, 3);
  EXPECT_EQ(got(1), "ha");
  EXPECT_EQ(got(3), "xy");
  (void)rt::close_unit(kRecords4bUnit);

  const std::string f = kFill;
  // In "lengths differ" the payload is 18 bytes while the markers say 15 and 16. "nhere too large"
  // claims 2 strings out of 1 and is expected to come out as a length mismatch too. "strings too
  // short" asks for 3 characters per string in elements of 2.
  struct Case { const char* what; std::string bytes; std::int32_t dim, elem, lentor; const char* message; } cases[] = {
      {"strings too short", rec(f + i32(1) + i32(1) + i32(1) + "abc"), 1, 2, 3, "E-ATTEMPT TO READ TOO MANY CHARACTERS"},
      {"lengths differ", i32(15) + f + i32(1) + i32(1) + i32(1) + "ab" + i32(16), 1, 2, 2,
       "Header Corrupted: record length do not match [1]"},
      {"records missing", rec(f + i32(3) + i32(2) + i32(1) + "ab") + rec(f + i32(1) + i32(2) + i32(1) + "cd"), 2, 2, 2,
       "Header Corrupted: Records missing"},
      {"nhere too large", rec(f + i32(1) + i32(1) + i32(2) + "abcd"), 1, 2, 2,
       "Header Corrupted: record length do not match [1]"},
      {"not enough", rec(f + i32(1) + i32(2) + i32(1) + "ab"), 2, 2, 2, "Header Corrupted: Not enough data in Header"},
      {"different totals", rec(f + i32(2) + i32(2) + i32(1) + "ab") + rec(f + i32(1) + i32(1) + i32(1) + "cd"), 2, 2,
       2, "Header Corrupted: Different number of entries"},
      {"end of file", i32(100) + f + i32(1), 1, 2, 2, "E--END OF FILE DURING READ"},
      {"negative length", rec(f + i32(1) + i32(0) + i32(0)), 1, 2, -1, "Header Corrupted: Negative string length"},
  };
  for (const auto& c : cases) {
    file_run r;
    file_run::put_file("bad.4b", c.bytes);
    records_4b_open_unit("bad.4b", rt::open_status::old, rt::access_mode::stream);
    // The element length changes from case to case, which `ftext` with its fixed size cannot
    // follow, so a view is laid over plain storage of `dim * elem` characters. `store` must
    // outlive `arr`.
    std::string store(static_cast<std::size_t>(c.dim * c.elem), ' ');
    rt::text_array_view arr(store.data(), static_cast<std::size_t>(c.elem), c.dim);
    rt::ftext<4> scratch;
    rt::errmes_t e;
    std::int32_t t = 0;
    EXPECT_NE(exit_code_of([&] { xmrcbd(kRecords4bUnit, c.dim, "MMW", arr, 1, c.lentor, t, kFill, scratch, e); }), -1)
        << c.what;
    EXPECT_THAT(r.out() + r.err(), HasSubstr(c.message)) << c.what;
  }
}

}  // namespace
