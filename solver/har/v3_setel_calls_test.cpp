// Array writers with set and element information and the reads and writes
// of the model program, on real files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/har_files.h"
#include "solver/har/how_much_data.h"
#include "solver/har/kx_header_interface.h"
#include "solver/har/putheaders.h"
#include "solver/har/read_header_methods.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/run_control.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

// All tests share this unit, so a file has to be closed before the next one is opened on it.
constexpr std::int32_t kV3SetelCallsUnit = 74;

// An existing file gets its index from its contents, a new one starts with an index to be filled
// by the writes. ASSERT_TRUE leaves just this helper when the open fails; the calling test goes
// on.
void v3_setel_calls_open_har(const std::string& name, rt::open_status status) {
  rt::open_spec spec{.name = name, .status = status, .access = rt::access_mode::stream,
                     .form = rt::form_kind::unformatted};
  ASSERT_TRUE(rt::open_unit(kV3SetelCallsUnit, spec).ok());
  if (status == rt::open_status::old) read_header_methods::create_har_file_index(kV3SetelCallsUnit);
  else har_files::ensure_har_file_index(kV3SetelCallsUnit);
}

// Drops the index together with the unit, so that the next open builds its own and does not find
// entries of the previous file.
void v3_setel_calls_close_har() {
  har_files::remove_har_file_index(kV3SetelCallsUnit);
  (void)rt::close_unit(kV3SetelCallsUnit);
}

// Pads with `rest` to 15 entries: list15({2, 3}) serves both as extents and as counts, and
// list15({}) is fifteen ones, the starts of a whole array. A temporary passed straight into a call
// lives until that call returns, long enough for the spans made from it.
std::vector<std::int64_t> list15(std::initializer_list<std::int64_t> head, std::int64_t rest = 1) {
  std::vector<std::int64_t> v(head);
  v.resize(15, rest);
  return v;
}

// `run` is a member, so it exists before the constructor opens the file and outlives the close in
// the destructor.
struct V3Calls : testing::Test {
  file_run run;
  rt::errmes_t errmes;
  rt::ftext<70> lname;
  V3Calls() {
    // The tests that look for report lines set this entry to 'y' first.
    kxrun.KXRCON[12] = 'n';
    v3_setel_calls_open_har("s.har", rt::open_status::replace);
  }
  ~V3Calls() override { v3_setel_calls_close_har(); }
  // Closes the file and reads its index back from disk, so the reads that follow depend on what
  // was really written.
  void reopen() {
    v3_setel_calls_close_har();
    v3_setel_calls_open_har("s.har", rt::open_status::old);
  }
  // The set information of VOM(COM, REG): COM = food, mfg; REG = usa, eu, row.
  kxbas1_variables::tphasetandeltinfo vom_info() {
    // Builds the record by hand as a writer would receive it. Names are stored at a fixed width of
    // 5, so the store has 5 x 5 = 25 characters, and each name must be padded to the full width or
    // the ones after it shift.
    kxbas1_variables::tphasetandeltinfo h;
    h.coeffdimknown = h.setinfoknown = true;
    h.coeffdim = 2;
    h.csname = "VOM";
    h.setnames(1) = "COM";
    h.setnames(2) = "REG";
    h.argstatus(1) = 'k';
    h.argstatus(2) = 'k';
    // Counts names, not characters: the two names of COM take entries 1 and 2, so REG starts at 3.
    h.argelad(1) = 1;
    h.argelad(2) = 3;
    h.stel = std::string("food mfg  usa  eu   row  ");
    h.lenstringsinstel = 5;
    h.numstringsinstel = 5;
    h.totalsizestel = 25;
    return h;
  }
};

// The same coefficient with its sets as a classic "RE" header and as a
// version-3 header (whose set sub-headers the index loads from the file).
TEST_F(V3Calls, WriteWithSetsReadBackWithRecords) {
  // The setting 'y' gives the classic header, version 1 with type "RE"; 'a' gives version 3 with
  // type "re". Everything else expected below is the same for both.
  for (char setting : {'y', 'a'}) {
    SCOPED_TRACE(setting);
    kxbas1_variables::state.writehav3char = setting;
    std::vector<float> v = {1, 2, 3, 4, 5, 6};  // 2 x 3
    const auto dims = list15({2, 3}), start = list15({1, 1}), count = list15({2, 3});
    const kxbas1_variables::tphasetandeltinfo info = vom_info();
    // `hsei` is a pointer to the local record, which has to live until the write returns.
    putv3haessnc({.unit = kV3SetelCallsUnit, .header = "VOM", .numdims = 2, .dimarray = dims, .writefromsingle = true,
                  .sizesinglearray = 6, .singlearr = v, .stposarray = start, .hmtowritearray = count,
                  .writse = true, .hsei = &info, .lname = "Values of output"},
                 errmes);
    // The setting is global state, so it is put back before anything else is written.
    kxbas1_variables::state.writehav3char = 'y';
    reopen();
    // Into a 4 x 5 target at (2..3, 1..3).
    std::vector<float> got(20, -1.0f);
    // Position (i, j) of the 4 x 5 target is i + 4(j - 1). The section from (2, 1) thus fills 2
    // and 3, then 6 and 7, then 10 and 11; the other places must still hold -1.
    const auto tdims = list15({4, 5}), tstart = list15({2, 1}), tcount = list15({2, 3});
    kxbas1_variables::tphasetandeltinfo se;
    kxbas1_variables::tphabasicinfo basic;
    std::int32_t ndim = 0;
    // Asks for "vom" where "VOM" was written: the header is found whatever the case.
    getv3hace({.readunit = kV3SetelCallsUnit, .header = "vom", .dimarray = tdims, .readintosingle = true,
               .sizesinglearray = 20, .singlearr = got, .singlearrstpos = 1, .stposarray = tstart,
               .hmtoreadarray = tcount},
              lname, ndim, se, basic, errmes);
    EXPECT_EQ(ndim, 2);
    EXPECT_EQ(lname.trimmed(), "Values of output");
    const std::vector<float> expect = {-1, 1, 2, -1, -1, 3, 4, -1, -1, 5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_THAT(got, ElementsAreArray(expect));
    EXPECT_EQ(basic.datatype.view(), setting == 'y' ? "RE" : "re");
    EXPECT_EQ(basic.haversioninteger, setting == 'y' ? 1 : 3);
    EXPECT_EQ(se.csname.trimmed(), "VOM");
    EXPECT_EQ(se.coeffdim, 2);
    EXPECT_EQ(se.setnames(2).trimmed(), "REG");
    // Still 3 after the repacking of the store, since it counts names.
    EXPECT_EQ(se.argelad(2), 3);
    ASSERT_TRUE(se.stel);
    // The names come back at the width of the longest one, "food": 5 x 4 = 20 characters where 25
    // were handed in.
    EXPECT_EQ(*se.stel, "foodmfg usa eu  row ");
    EXPECT_EQ(se.coeffplusargsasstring.trimmed(), "VOM(COM,REG)");
    // Replaces the file so that the second setting starts with an empty one and cannot read the
    // header of the first.
    v3_setel_calls_close_har();
    v3_setel_calls_open_har("s.har", rt::open_status::replace);
  }
}

// Covers a target with more dimensions than the header, and strings in memory longer than those on
// file.
TEST_F(V3Calls, ReadsIntoLargerTargetsAndPartOfEachString) {
  std::vector<float> v = {1, 2, 3, 4, 5, 6};
  const auto dims = list15({2, 3}), ones = list15({});
  putv3haessnc({.unit = kV3SetelCallsUnit, .header = "TWO", .numdims = 2, .dimarray = dims, .writefromsingle = true,
                .sizesinglearray = 6, .singlearr = v, .stposarray = ones, .hmtowritearray = dims},
               errmes);
  // Two strings of 8 characters on file (a classic "1C" header), from 12 in memory.
  static std::string words = "abcdefghijkl" "mnopqrstuvwx";
  // The 24 characters are two strings of 12, of which the first 8 are written: "abcdefgh" and
  // "mnopqrst".
  putv3haessnc({.unit = kV3SetelCallsUnit,
                .header = "WRDS",
                .numdims = 1,
                .dimarray = list15({2}),
                .writefromchar = true,
                .sizechararray = 24,
                .lenstringsinmemory = 12,
                .lenstringstowrite = 8,
                .chararr = std::span<char>(words.data(), words.size()),
                .stposarray = ones,
                .hmtowritearray = list15({2})},
               errmes);
  reopen();
  // A 2 x 3 x 2 target: three dimensions are used, the header fills the first plane.
  std::vector<float> got(12, 0.0f);
  kxbas1_variables::tphasetandeltinfo se;
  kxbas1_variables::tphabasicinfo b;
  std::int32_t nd = 0;
  // Turned on after the writes, just for the two reads whose echo is compared at the end.
  kxrun.KXRCON[12] = 'y';
  // The last extent above 1 is the third, so three dimensions are used. The counts {2, 3, 1} cover
  // 6 of the 12 places, and `nd` still reports the 2 dimensions on file.
  getv3hace({.readunit = kV3SetelCallsUnit, .header = "TWO", .dimarray = list15({2, 3, 2}), .readintosingle = true,
             .sizesinglearray = 12, .singlearr = got, .stposarray = ones, .hmtoreadarray = list15({2, 3, 1}),
             .report = true},
            lname, nd, se, b, errmes);
  EXPECT_EQ(nd, 2);
  EXPECT_THAT(got, ElementsAre(1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0));
  // Into strings of 12 characters only the first 8 change; the echo calls it a real array.
  std::string mem(24, '#');
  // -1 stands for a call that came back without ending the program; the refusal tests expect
  // anything but -1.
  EXPECT_EQ(exit_code_of([&] {
              // The numbers are 2 strings, start at character 1, length 12 in memory, character
              // start 1 and length 8 to read.
              getv3cvc(kV3SetelCallsUnit, "WRDS", list15({2}), 2, 1, 12, 1, 8, ones, list15({2}), true, lname, errmes,
                       std::span<char>(mem.data(), mem.size()));
            }),
            -1)
      << run.out();
  // The last four characters of each string lie outside the section and keep their '#'.
  EXPECT_EQ(mem, "abcdefgh####mnopqrst####");
  // The first read had counts 2, 3, 1, yet the line says 2x3: the trailing 1 is not printed.
  EXPECT_THAT(run.out_lines(), ElementsAre(" (Read real array, size 2x3, header \"TWO\".)",
                                           " (Read real array, size 2, header \"WRDS\".)"));
}

// Each writer of this layer against the readers that take its type.
TEST_F(V3Calls, RoundTripTable) {
  // Zeros are mixed with values in each set of data, and the doubles include magnitudes that a
  // 4-byte real cannot hold, which shows whether all 8 bytes made the trip.
  std::vector<float> r6 = {1.5f, 0, 0, -2, 0, 0};
  std::vector<double> d6 = {1e-300, 0, 2.5, 0, 0, 1e300};
  std::vector<std::int32_t> i6 = {7, 0, -3, 0, 0, 9};
  const auto dims = list15({2, 3}), ones = list15({}), count = list15({2, 3});
  // Writing and checking are separate functions so that all headers go into one file first and are
  // read after a single reopen. Each case therefore needs a header name of its own. The functions
  // capture by reference, and the data above outlive both loops.
  struct Case {
    std::string what;
    std::function<void()> write;
    std::function<void()> check;
  };
  std::vector<Case> cases = {
      {"put7r / getv3hace single",
       [&] {
         // `d7` is both the extents and the counts, with starts of 1, so the whole 2 x 3 array is
         // written.
         const std::int64_t d7[7] = {2, 3, 1, 1, 1, 1, 1}, s7[7] = {1, 1, 1, 1, 1, 1, 1};
         putheaders::put7r(kV3SetelCallsUnit, "P7R", r6, d7, s7, d7, "seven", false, errmes);
       },
       [&] {
         std::vector<float> got(6);
         kxbas1_variables::tphasetandeltinfo se;
         kxbas1_variables::tphabasicinfo b;
         std::int32_t nd = 0;
         getv3hace({.readunit = kV3SetelCallsUnit, .header = "P7R", .dimarray = dims, .readintosingle = true,
                    .sizesinglearray = 6, .singlearr = got, .stposarray = ones, .hmtoreadarray = count},
                   lname, nd, se, b, errmes);
         EXPECT_THAT(got, ElementsAreArray(r6));
         // put7r takes no set arguments, so the record read back must say that the set information
         // is unknown.
         EXPECT_FALSE(se.setinfoknown);
       }},
      {"put7r of a 3 x 4 slice at (2, 1) of a 10 x 4 array / getrmc",
       [&] {
         static std::vector<float> m(40);
         // Element (i, j) of the 10 x 4 array holds i + 10(j - 1), so a value tells where it came
         // from.
         std::iota(m.begin(), m.end(), 1.0f);
         const std::int64_t d7[7] = {10, 4, 1, 1, 1, 1, 1}, s7[7] = {2, 1, 1, 1, 1, 1, 1},
                            c7[7] = {3, 4, 1, 1, 1, 1, 1};
         putheaders::put7r(kV3SetelCallsUnit, "SLC7", m, d7, s7, c7, "", false, errmes);
       },
       [&] {
         std::vector<float> got(12);
         getrmc(kV3SetelCallsUnit, "SLC7", got, 3, 4, 0, 0, lname, errmes);
         // Rows 2 to 4 of the four columns: 2 to 4, 12 to 14, 22 to 24 and 32 to 34, packed
         // without the rows left out.
         EXPECT_THAT(got, ElementsAre(2, 3, 4, 12, 13, 14, 22, 23, 24, 32, 33, 34));
       }},
      {"putv3dv / getv3dvc (always version 3)",
       [&] {
         // Selects version 3 for this header; the setting goes back to 'y' at once because the
         // cases after it write with the same global state.
         kxbas1_variables::state.writehav3char = 'a';
         putv3dv(kV3SetelCallsUnit, "DBLE", 2, dims, 6, d6, ones, count, "doubles", false, errmes);
         kxbas1_variables::state.writehav3char = 'y';
       },
       [&] {
         std::vector<double> got(6);
         getv3dvc(kV3SetelCallsUnit, "DBLE", dims, 6, got, 1, ones, count, false, lname, errmes);
         // Exact equality is right here: the values are stored and read at 8 bytes, with no
         // conversion.
         EXPECT_THAT(got, ElementsAreArray(d6));
         std::int32_t version = 0;
         // Confirms that the file holds a version-3 header, which equal values alone would not
         // show.
         kx_header_interface::get_header_info(kV3SetelCallsUnit, "DBLE", std::nullopt, {.version = &version});
         EXPECT_EQ(version, 3);
       }},
      {"putv3dv as single / grdvc",
       [&] { putv3dv(kV3SetelCallsUnit, "DTOS", 2, dims, 6, d6, ones, count, "", false, errmes); },
       [&] {
         std::vector<float> got(6);
         // The extents are 32-bit here, as grdvc takes them, and are widened on the way to the
         // common read.
         const std::int32_t exp[15] = {2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
         grdvc(kV3SetelCallsUnit, "DTOS", true, 6, got, 1, false, 0, {}, 1, exp, false, lname, errmes);
         // 1e-300 and 1e300 do not fit a 4-byte real, so the expected values go through the same
         // conversion instead of being written out.
         for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(got[k], static_cast<float>(d6[k]));
       }},
      {"putv3haessnc integer (version 3) / getv3hace into double and integer",
       [&] {
         kxbas1_variables::state.writehav3char = 'a';
         putv3haessnc({.unit = kV3SetelCallsUnit,
                       .header = "INTS",
                       .numdims = 2,
                       .dimarray = dims,
                       .writefromint = true,
                       .sizeintarray = 6,
                       .intarr = i6,
                       .stposarray = ones,
                       .hmtowritearray = count},
                      errmes);
         kxbas1_variables::state.writehav3char = 'y';
       },
       [&] {
         std::vector<double> got(6);
         kxbas1_variables::tphasetandeltinfo se;
         kxbas1_variables::tphabasicinfo b;
         std::int32_t nd = 0;
         getv3hace({.readunit = kV3SetelCallsUnit, .header = "INTS", .dimarray = dims, .readintodouble = true,
                    .sizedoublearray = 6, .doublearr = got, .stposarray = ones, .hmtoreadarray = count},
                   lname, nd, se, b, errmes);
         // Integers of this size convert to double exactly, so they are compared without a
         // tolerance.
         for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(got[k], i6[k]);
         std::vector<std::int32_t> back(6);
         // The same header is read a second time into its own type: the target decides the
         // conversion, not the header.
         getv3hace({.readunit = kV3SetelCallsUnit, .header = "INTS", .dimarray = dims, .readintoint = true,
                    .sizeintarray = 6, .intarr = back, .stposarray = ones, .hmtoreadarray = count},
                   lname, nd, se, b, errmes);
         EXPECT_THAT(back, ElementsAreArray(i6));
       }},
      {"putv3haessnc characters / getv3cvc",
       [&] {
         static std::string chars = "ab  cdefgh  ";  // 3 strings of 4, 3 characters written
         putv3haessnc({.unit = kV3SetelCallsUnit, .header = "CHRS", .numdims = 1, .dimarray = list15({3}),
                       .writefromchar = true, .sizechararray = 12, .lenstringsinmemory = 4, .lenstringstowrite = 3,
                       .chararr = std::span<char>(chars.data(), chars.size()), .stposarray = ones,
                       .hmtowritearray = list15({3})},
                      errmes);
       },
       [&] {
         // Memory strings of 5, one longer than the 4 used for writing, with '#' to show what is
         // left alone.
         std::string got(5 * 3, '#');
         getv3cvc(kV3SetelCallsUnit, "CHRS", list15({3}), 3, 1, 5, 1, 3, ones, list15({3}), false, lname, errmes,
                  std::span<char>(got.data(), got.size()));
         // The three strings "ab  ", "cdef" and "gh  " lose their fourth character on writing.
         // Each fills 3 of 5 places on reading, blanks included, and two '#' remain.
         EXPECT_EQ(got, "ab ##cde##gh ##");
       }},
  };
  // A writer that ends the program fails its own case, and the trace names it; the other cases
  // still run.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(exit_code_of(c.write), -1) << run.out();
  }
  reopen();
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(exit_code_of(c.check), -1) << run.out();
  }
}

// Writes the same data with three combinations of `writse` and `stknow` and compares what is known
// about the sets afterwards.
TEST_F(V3Calls, Put7reSetInformationChoices) {
  std::vector<float> v = {1, 2, 3, 4, 5, 6};
  const std::int64_t d7[7] = {2, 3, 1, 1, 1, 1, 1}, s7[7] = {1, 1, 1, 1, 1, 1, 1};
  rt::farray<rt::ftext<12>, 1> sets(2), stel(5);
  sets(1) = "COM";
  sets(2) = "REG";
  stel(1) = "food";
  stel(2) = "mfg";
  stel(3) = "usa";
  stel(4) = "eu";
  stel(5) = "row";
  const char status[] = {'k', 'k'};
  // `elad` counts names from 1: COM has entries 1 and 2, REG begins at 3, five names in all, as
  // `mmel` says.
  const std::int32_t elad[] = {1, 3}, elno[] = {0, 0};
  putheaders::put7re_setel se{.writse = true, .acdim = 2, .csname = "VOM", .stknow = true, .ddset = 2,
                              .stname = sets, .stelst = status, .elno = elno, .elad = elad, .mmel = 5,
                              .stel = stel};
  putheaders::put7re(kV3SetelCallsUnit, "WITH", v, d7, s7, d7, se, "with sets", false, errmes);
  // The sets remain known through `stknow`, but their information is not to be written.
  se.writse = false;
  putheaders::put7re(kV3SetelCallsUnit, "NOSE", v, d7, s7, d7, se, "no sets", false, errmes);
  // Now neither switch is on, so the name "VOM" in the record must not reach the header.
  se.stknow = false;
  kxrun.KXRCON[12] = 'y';
  putheaders::put7re(kV3SetelCallsUnit, "PLAN", v, d7, s7, d7, se, "plain", true, errmes);
  // Only the third write asks for a report, and the echo is on for it alone, so one line is
  // expected.
  EXPECT_THAT(run.out_lines(), ElementsAre(" (Written real array, size 2x3, header \"PLAN\".)"));
  kxrun.KXRCON[12] = 'n';
  reopen();
  kxbas1_variables::tphabasicinfo b;
  kxbas1_variables::tphasetandeltinfo info;
  // Reads the description without the data, which is all these checks need.
  kx_header_interface::translate_header_info(kV3SetelCallsUnit, "WITH", std::nullopt, &b, &info);
  EXPECT_TRUE(info.setinfoknown);
  EXPECT_EQ(info.coeffplusargsasstring.trimmed(), "VOM(COM,REG)");
  kx_header_interface::translate_header_info(kV3SetelCallsUnit, "NOSE", std::nullopt, &b, &info);
  EXPECT_FALSE(info.setinfoknown);
  // Without set information the coefficient name is still kept and the type is still "RE"; this
  // separates "NOSE" from "PLAN".
  EXPECT_EQ(info.csname.trimmed(), "VOM");
  EXPECT_EQ(b.datatype.view(), "RE");
  kx_header_interface::translate_header_info(kV3SetelCallsUnit, "PLAN", std::nullopt, &b, &info);
  EXPECT_EQ(info.csname.trimmed(), "");
  EXPECT_EQ(b.datatype.view(), "RL");  // seven dimensions: a classic real list
}

// With a copy target set, putv3haess fills the caller's vector in place of the file. Integers go
// into doubles, so the copy converts as well.
TEST_F(V3Calls, CopyInsteadOfWrite) {
  std::vector<std::int32_t> src = {1, 2, 3, 4, 5, 6};
  std::vector<double> out(6, 0.0);
  const auto dims = list15({2, 3}), ones = list15({});
  putheaders::putv3haess({.unit = kV3SetelCallsUnit, .header = "COPY", .copytooutarraydbl = true, .dimoutarraydbl = 6,
                          .outarraydbl = out, .outarraystartposdbl = 1, .copystyle = "nogaps",
                          .outarraydims = dims, .numdims = 2, .dimarray = dims, .writefromint = true,
                          .sizeintarray = 6, .intarr = src, .stposarray = ones, .hmtowritearray = dims},
                         errmes);
  EXPECT_THAT(out, ElementsAre(1, 2, 3, 4, 5, 6));
  // The copy must leave no header behind, although a unit and a header name were passed.
  EXPECT_FALSE(har_files::file_has_header(kV3SetelCallsUnit, "COPY"));
}

// Calls putv3haess directly, because putv3haessnc would clear the copy switches that two of these
// cases depend on.
TEST_F(V3Calls, WriterRefusals) {
  std::vector<float> r(6);
  std::vector<double> d(6);
  std::vector<std::int32_t> i(6);
  // A start at row 2 with a count of 2 ends at row 3 of an extent of 2, just outside the array.
  const auto dims = list15({2, 3}), ones = list15({}), shifted = list15({2, 1});
  // The records hold spans into the vectors and lists above, which must therefore be named
  // variables that outlive the loop. The message ends with one letter for each chosen type, such
  // as "rd", and with none when no source is chosen.
  struct Case {
    std::string what;
    putheaders::putv3haess_args args;
    std::string message;
  } cases[] = {
      {"two sources",
       {.unit = kV3SetelCallsUnit, .header = "BAD", .numdims = 2, .dimarray = dims, .writefromsingle = true,
        .sizesinglearray = 6, .singlearr = r, .writefromdouble = true, .sizedoublearray = 6, .doublearr = d,
        .stposarray = ones, .hmtowritearray = dims},
       "Multiple From arguments: rd"},
      {"no source", {.unit = kV3SetelCallsUnit, .header = "BAD", .numdims = 2, .dimarray = dims, .stposarray = ones,
                     .hmtowritearray = dims},
       "Multiple From arguments:"},
      {"double to int",
       {.unit = kV3SetelCallsUnit, .header = "BAD", .copytooutintarray = true, .dimoutintarray = 6, .outintarray = i,
        .outarraydims = dims, .numdims = 2, .dimarray = dims, .writefromdouble = true, .sizedoublearray = 6,
        .doublearr = d, .stposarray = ones, .hmtowritearray = dims},
       "no double to int or char"},
      {"two copy targets",
       {.unit = kV3SetelCallsUnit, .header = "BAD", .copytooutarray = true, .dimoutarray = 6, .outarray = r,
        .copytooutintarray = true, .dimoutintarray = 6, .outintarray = i, .outarraydims = dims, .numdims = 2,
        .dimarray = dims, .writefromdouble = true, .sizedoublearray = 6, .doublearr = d, .stposarray = ones,
        .hmtowritearray = dims},
       "Multiple Copy arguments: ri"},
      {"section outside",
       {.unit = kV3SetelCallsUnit, .header = "BAD", .numdims = 2, .dimarray = dims, .writefromsingle = true,
        .sizesinglearray = 6, .singlearr = r, .stposarray = shifted, .hmtowritearray = dims},
       "does not lie inside"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so a message left by the previous one cannot satisfy the check.
    run.clear();
    EXPECT_NE(exit_code_of([&] { putheaders::putv3haess(c.args, errmes); }), -1);
    // Both streams are searched, so it does not matter on which one the message appears.
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message));
  }
}

TEST_F(V3Calls, ReaderRefusalsAndSlices) {
  std::vector<float> v = {1, 2, 3, 4, 5, 6};
  const auto dims = list15({2, 3}), ones = list15({});
  kxbas1_variables::tphasetandeltinfo info = vom_info();
  // One name is stored in capitals and later asked for in small letters; "eu" is stored small and
  // asked for as "EU". Both directions of the comparison are covered.
  info.stel = std::string("food mfg  USA  eu   row  ");
  putv3haessnc({.unit = kV3SetelCallsUnit, .header = "VOM", .numdims = 2, .dimarray = dims, .writefromsingle = true,
                .sizesinglearray = 6, .singlearr = v, .stposarray = ones, .hmtowritearray = dims, .writse = true,
                .hsei = &info, .lname = ""},
               errmes);
  reopen();
  // Slice at the element "eu" of REG (found whatever the case): column 2.
  std::vector<float> slice(4, -1.0f);
  std::int32_t slicedim = 0;
  std::vector<std::int32_t> nels(7, 0);
  bool ok = false, noroom = false;
  rt::ftext<80> mes;
  EXPECT_EQ(exit_code_of([&] {
              // `slicedim` is 0 and `knowslicedim` false, so both sets are searched. The slice has
              // 2 elements and starts at place 2 of 4, ending at 3.
              gtrslc(kV3SetelCallsUnit, "VOM", "EU", slicedim, false, slice, 4, "X", 2, nels, 7, lname, false, ok,
                     noroom, mes, errmes);
            }),
            -1)
      << run.out();
  EXPECT_TRUE(ok);
  EXPECT_EQ(slicedim, 2);
  // Column 2 of the 2 x 3 array holds 3 and 4; the places before and after keep -1.
  EXPECT_THAT(slice, ElementsAre(-1.0f, 3.0f, 4.0f, -1.0f));
  EXPECT_THAT(nels, ElementsAre(2, 1, 1, 1, 1, 1, 1));
  // The element exists, but a slice of 2 from place 4 would end at 5. That is reported by a flag,
  // not by ending the program.
  gtrslc(kV3SetelCallsUnit, "VOM", "usa", slicedim, false, slice, 4, "X", 4, nels, 7, lname, false, ok, noroom, mes,
         errmes);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(noroom);
  gtrslc(kV3SetelCallsUnit, "VOM", "nowhere", slicedim, false, slice, 4, "X", 1, nels, 7, lname, false, ok, noroom, mes,
         errmes);
  EXPECT_EQ(mes.trimmed(), " Slice element not found in header \"VOM\".");
  // The same element in two sets, and a set without element names.
  kxbas1_variables::tphasetandeltinfo twice = vom_info();
  // "food" is now the first name of both sets, in entries 1 and 3 of the store.
  twice.stel = std::string("food mfg  food eu   row  ");
  kxbas1_variables::tphasetandeltinfo unnamed = vom_info();
  unnamed.argstatus(2) = 'u';
  // Written after the reopen and read below without another one, so the index has to take up new
  // headers as they are written.
  putv3haessnc({.unit = kV3SetelCallsUnit, .header = "TWCE", .numdims = 2, .dimarray = dims, .writefromsingle = true,
                .sizesinglearray = 6, .singlearr = v, .stposarray = ones, .hmtowritearray = dims, .writse = true,
                .hsei = &twice},
               errmes);
  putv3haessnc({.unit = kV3SetelCallsUnit, .header = "UNNM", .numdims = 2, .dimarray = dims, .writefromsingle = true,
                .sizesinglearray = 6, .singlearr = v, .stposarray = ones, .hmtowritearray = dims, .writse = true,
                .hsei = &unnamed},
               errmes);
  // The search finds "food" in COM, goes on, and meets it again in REG.
  gtrslc(kV3SetelCallsUnit, "TWCE", "food", slicedim, false, slice, 4, "X", 1, nels, 7, lname, false, ok, noroom, mes,
         errmes);
  EXPECT_FALSE(ok);
  EXPECT_EQ(mes.trimmed(), " Found two slice elements in header.");
  // COM does contain "food", yet the call is refused: the search reaches REG before it can
  // conclude that the match is the only one.
  gtrslc(kV3SetelCallsUnit, "UNNM", "food", slicedim, false, slice, 4, "X", 1, nels, 7, lname, false, ok, noroom, mes,
         errmes);
  EXPECT_FALSE(ok);
  EXPECT_EQ(mes.trimmed(), " All sets must have known elements but set REG does not");


  // The cases follow the order of the checks in the read: target switches, dump, presence of the
  // header, size of the section. The last one states 5 places for a vector of 6, which passes the
  // comparison with the vector's length and fails because 2 x 3 needs 6.
  struct Case {
    std::string what;
    getv3_args args;
    std::string message;
  } cases[] = {
      {"no target",
       {.readunit = kV3SetelCallsUnit, .header = "VOM", .dimarray = dims},
       "E-Problem with ReadInto logicals"},
      {"dump",
       {.readunit = kV3SetelCallsUnit,
        .header = "VOM",
        .dimarray = dims,
        .readintosingle = true,
        .sizesinglearray = 6,
        .singlearr = v,
        .dumpv3data = true},
       "E-Depracted call with dumpv3"},
      {"missing",
       {.readunit = kV3SetelCallsUnit,
        .header = "GONE",
        .dimarray = dims,
        .readintosingle = true,
        .sizesinglearray = 6,
        .singlearr = v},
       "E-HEADER NOT FOUND"},
      {"too small",
       {.readunit = kV3SetelCallsUnit,
        .header = "VOM",
        .dimarray = dims,
        .readintosingle = true,
        .sizesinglearray = 5,
        .singlearr = v,
        .stposarray = ones,
        .hmtoreadarray = dims},
       "does not fit"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.clear();
    kxbas1_variables::tphasetandeltinfo se;
    kxbas1_variables::tphabasicinfo b;
    std::int32_t nd = 0;
    // Uses the innermost reader, since getv3hacess would clear `dumpv3data` and the dump case
    // would then read normally.
    EXPECT_NE(exit_code_of([&] { getv3hacessd(c.args, lname, nd, se, b, errmes); }), -1);
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message));
  }
}

// 3 names of 4 characters need a store of 12.
TEST_F(V3Calls, AllocStel) {
  kxbas1_variables::tphabasicinfo b;
  b.maxlenseteltname = 4;
  b.numseteltherei8 = 3;
  kxbas1_variables::tphasetandeltinfo se;
  allocstelv3(b, se, errmes);
  ASSERT_TRUE(se.stel);
  EXPECT_EQ(se.stel->size(), 12u);
  EXPECT_EQ(se.totalsizestel, 12);
  // 20 characters are more than the 12 needed, so the store is kept. The odd value 7 shows that
  // `totalsizestel` is left alone too and not computed again.
  se.stel = std::string(20, 'x');
  se.totalsizestel = 7;
  allocstelv3(b, se, errmes);
  EXPECT_EQ(se.stel->size(), 20u);
  EXPECT_EQ(se.totalsizestel, 7);
}

}  // namespace
