/*
 * Tests indexing, transfer and refusal of Header Array files on small files assembled from framed
 * records. Builder functions make one header each, so that expected positions follow from the
 * record lengths and one field at a time can be damaged. The fixture writes the bytes to in.har,
 * opens and indexes them, and drops the index when a test ends. The tests then query the index by
 * unit and header name, or run a call under exit_code_of and look for its message in the captured
 * output. File positions count from 1, offsets in the strings from 0.
 */
#include "solver/har/read_header_methods.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/har_files.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/har_test_units.h"
#include "solver/runctl/file_test_support.h"

namespace {

using namespace har_test_bytes;
using har_test_units::open_stream;
using header_index_types::header_index;
using header_info_types::header_info;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::int32_t kIn = 61;
constexpr std::int32_t kOut = 62;

std::vector<std::string> read_header_methods_names_on(std::int32_t unit) {
  std::vector<m_str::str> h;
  har_files::get_headers_on_file(unit, h);
  std::vector<std::string> out;
  for (auto& s : h) out.push_back(s.chars());
  return out;
}

// The caller gets the handle and releases it before storing another one in the same variable.
header_info data_of(std::int32_t unit, std::string_view header, std::string_view sub = "DATA") {
  header_info hi;
  har_files::get_subheader_info(unit, header, sub, hi);
  return hi;
}

std::vector<std::string> friends_of(const header_info& hi) {
  std::vector<std::string> out;
  for (std::int32_t i = 1; i <= kx_list_str::list_str_size(hi->friends_list); ++i)
    out.push_back(kx_list_str::list_str_get(hi->friends_list, i).chars());
  return out;
}

// A 2R header "AB" of 3 x 2 values in one record.
std::string header_2r() {
  std::string vals;
  for (int i = 1; i <= 6; ++i) vals += f32(static_cast<float>(i));
  return rec("AB  ") + description("2R", "FULL", "a matrix", {3, 2}) +
         rec("    " + i32(1) + i32(3) + i32(2) + i32(1) + i32(3) + i32(1) + i32(2) + vals);
}

// An "RE" header over (REG, COM, REG), n = 3 the true count, both REG "k":
// one block for REG and one for COM; sparse data with 1 nonzero.
std::string header_re(std::int32_t nblocks = 2, char third = 'k', std::int32_t regsize3 = 2) {
  // The defaults give a consistent header. Each parameter breaks one link: `nblocks` the number of
  // element-name blocks, `third` the status of the third set, `regsize3` the size REG has on its
  // second use.
  std::string setel = "    " + i32(nblocks) + i32(1) + i32(3) + pad("COEF", 12) + i32(1) + pad("REG", 12) +
                      pad("COM", 12) + pad("REG", 12) + std::string("kk") + third + i32(0) + i32(0) + i32(0) + i32(0);
  // Three sets are used but REG appears twice, so only two element-name blocks follow, with 2 and
  // 3 names. Sizes of 1 fill the description up to seven dimensions.
  return rec("RE1 ") + description("RE", "SPSE", "with sets", {2, 3, regsize3, 1, 1, 1, 1}) + rec(setel) +
         block_1c({"north", "south"}, 12) + block_1c({"agr", "man", "ser"}, 12) +
         rec("    " + i32(1) + i32(4) + i32(4) + blanks(80)) +
         rec("    " + i32(1) + i32(1) + i32(1) + i32(5) + f32(2.5f));
}

// A version-3 header with a "DATA" block of two records and one more
// sub-header of one integer.
std::string header_v3(const std::string& type = "V4") {
  std::string main = v4_main();
  // The main record is framed already: four length bytes and four blanks come first, so the two
  // type characters sit at offset 8.
  main.replace(8, 2, type);
  auto sub = [](char dt, const std::string& role, std::int32_t dim) {
    return rec(blanks(8) + dt + "tFULL" + pad(role, 10) + i32(1) + i32(dim));
  };
  // The data countdown runs 2, 1. The records hold 2 and 1 values starting at elements 1 and 3,
  // which together make up the dimension of 3.
  return rec("LONG") + main + rec("    DATA") + sub('r', "DATA", 3) + rec(blanks(8) + i32(0)) +
         rec(blanks(8) + i64(2) + i64(2) + i64(1) + f32(1) + f32(2)) + rec(blanks(8) + i64(1) + i64(1) + i64(3) + f32(3)) +
         rec("    0001") + sub('i', "ElAddress", 1) + rec(blanks(8) + i32(0)) +
         rec(blanks(8) + i64(1) + i64(1) + i64(1) + i32(7)) +
         // A set without element names: friends record, no data records.
         rec("    0002") + rec(blanks(8) + "vtFULL" + pad("IntegerSet", 10) + i32(1) + i32(0)) +
         rec(blanks(8) + i32(0)) + rec("    END ");
}

// Drops the index of both units after each test, since the index is global and an entry left
// behind could be met by the next test on the same unit.
struct ParseFixture : testing::Test {
  file_run run;
  ~ParseFixture() override {
    har_files::remove_har_file_index(kIn);
    har_files::remove_har_file_index(kOut);
  }
  void index_file(const std::string& bytes) {
    file_run::put_file("in.har", bytes);
    open_stream(kIn, "in.har");
    read_header_methods::create_har_file_index(kIn);
  }
};

TEST_F(ParseFixture, IndexesEveryKindOfHeaderWithoutReadingData) {
  const std::string f2r = header_2r(), fre = header_re(), fv3 = header_v3();
  index_file(f2r + fre + fv3 + header_v3("V3"));
  // The last header has the name of the third: one entry, the later header.
  EXPECT_THAT(read_header_methods_names_on(kIn), ElementsAre("AB", "RE1", "LONG"));

  header_index h;
  // The file has "AB" and the lookup asks for "ab": names are matched without regard to case.
  har_files::get_header_index(kIn, "ab", h, false);
  EXPECT_EQ(h->pos, 1);
  EXPECT_EQ(h->headerversion, 1);
  header_info d = data_of(kIn, "AB");
  EXPECT_EQ(d->data_type, 'r');
  EXPECT_EQ(d->onfile_dtype.view(), "2R");
  EXPECT_EQ(*d->onfile_dim, (std::vector<std::int32_t>{3, 2}));
  // The data of a 2R header are located inside the record: 12 bytes of name record, 92 of
  // description record, then the leading length and four blanks give position 113.
  EXPECT_EQ(d->data_pos, 1 + 12 + 92 + 8);
  EXPECT_THAT(friends_of(d), ElementsAre("0001"));
  // The 84-byte description record is longer than these 56 bytes, so it does not enter the
  // maximum.
  EXPECT_EQ(h->max_rec_len, 32 + 24);  // the data record walked over

  har_files::get_header_index(kIn, "RE1", h, false);
  EXPECT_EQ(h->pos, static_cast<std::int64_t>(f2r.size()) + 1);
  header_info_types::header_info_release(d);
  d = data_of(kIn, "RE1");
  EXPECT_TRUE(d->issparse);
  EXPECT_EQ(d->onfile_storage.view(), "SPSE");
  EXPECT_EQ(*d->onfile_dim, (std::vector<std::int32_t>{2, 3, 2}));  // n = 3 is the true count
  EXPECT_THAT(friends_of(d), ElementsAre("0001", "0002", "0003"));  // long name, coefficient, sets
  // The data start after the last element-name block.
  const std::size_t before_data = fre.find(rec("    " + i32(1) + i32(4) + i32(4) + blanks(80)));
  // Here the stored position is the start of the first data record, its leading length included.
  // The 1 turns the string offset into a file position.
  EXPECT_EQ(d->data_pos, static_cast<std::int64_t>(f2r.size() + before_data) + 1);
  EXPECT_EQ(h->max_rec_len, 96);

  har_files::get_header_index(kIn, "long", h, false);
  EXPECT_EQ(h->headerversion, 3);
  EXPECT_EQ(h->pos, static_cast<std::int64_t>(f2r.size() + fre.size() + fv3.size()) + 1);
  header_info_types::header_info_release(d);
  d = data_of(kIn, "LONG", "0002");
  EXPECT_EQ(d->data_type, 'v');
  header_info_types::header_info_release(d);
  d = data_of(kIn, "LONG");
  EXPECT_EQ(d->pos, h->pos + 12 + 92);
  // The key record takes 16 bytes, the sub-header record 40 and the empty friends record 20, each
  // with its two length markers counted.
  EXPECT_EQ(d->data_pos, d->pos + 16 + 40 + 20);
  // Of the two data records the first is the longer: 8 blanks, three 8-byte counts and two 4-byte
  // values.
  EXPECT_EQ(h->max_rec_len, 40);
  header_index_types::header_index_release(h);
  header_info_types::header_info_release(d);
}

TEST_F(ParseFixture, IndexMadeAndDroppedByUnit) {
  file_run::put_file("in.har", header_2r());
  open_stream(kIn, "in.har");
  read_header_methods::create_har_file_index(kIn);
  EXPECT_THAT(read_header_methods_names_on(kIn), ElementsAre("AB"));
  har_files::remove_har_file_index(kIn);
  EXPECT_FALSE(har_files::index);
}

TEST_F(ParseFixture, EmptyFileAndFileAtItsEndGiveAnEmptyIndex) {
  index_file("");
  EXPECT_TRUE(read_header_methods_names_on(kIn).empty());
  file_run::put_file("b.har", header_2r());
  open_stream(kOut, "b.har");
  (void)rt::stream_read(kOut, {}, static_cast<std::int64_t>(header_2r().size()) + 1);
  // The zero-length read only moved the unit to one past the last byte. Indexing must start there
  // and not rewind, or it would find "AB".
  read_header_methods::create_har_file_index(kOut);
  EXPECT_TRUE(read_header_methods_names_on(kOut).empty());
}

TEST_F(ParseFixture, TransferCopiesTheLastHeaderToTheEndOfAnotherFile) {
  const std::string v3 = header_v3();
  // LONG stands last, so its end is the end of the file and no following header name marks it.
  index_file(header_2r() + v3);
  file_run::put_file("out.har", header_2r());
  open_stream(kOut, "out.har");
  read_header_methods::create_har_file_index(kOut);
  read_header_methods::transfer_header("LONG", kIn, kOut);
  EXPECT_THAT(read_header_methods_names_on(kOut), ElementsAre("AB", "LONG"));
  header_index h;
  har_files::get_header_index(kOut, "LONG", h, false);
  EXPECT_EQ(h->pos, static_cast<std::int64_t>(header_2r().size()) + 1);
  EXPECT_EQ(h->headerversion, 3);
  header_index_types::header_index_release(h);
  (void)rt::close_unit(kOut);
  EXPECT_EQ(file_run::file_text("out.har"), header_2r() + v3);

  open_stream(kOut, "out.har");
  read_header_methods::create_har_file_index(kOut);
  EXPECT_NE(exit_code_of([] { read_header_methods::transfer_header("ZZ", kIn, kOut); }), -1);
  EXPECT_THAT(run.out(), HasSubstr("Header Not on Infile upon transfer"));
  EXPECT_NE(exit_code_of([] { read_header_methods::transfer_header("AB", kIn, kOut); }), -1);
  EXPECT_THAT(run.out(), HasSubstr("Header already on Outfile upon transfer"));
}

// Files the parser refuses: each stop names what is wrong, and the damaged
// ones name the file and the header.
TEST_F(ParseFixture, RefusesForeignDamagedAndUnknownHeaders) {
  auto head = [](const std::string& type, const std::string& storage, std::initializer_list<std::int32_t> dims) {
    return rec("BAD ") + description(type, storage, "x", dims);
  };
  std::string main_v3 = v4_main();
  struct Case { const char* what; std::string bytes; const char* message; };
  // Some lengths matter. The cut at 120 bytes falls inside the data record, which starts at
  // position 105 and takes 64 bytes, and the two stray bytes "ab" are too few for a length marker.
  // The three largest sizes multiply to about 2 to the power 93, more than 64 bits hold.
  Case cases[] = {
      {"not a header", rec("ABCDEFGH"), "Not a header array file or corrupted file in.har"},
      {"old type", head("DE", "FULL", {1, 1}), "Found previous attempted version DE"},
      {"later version", head("V5", "FULL", {}), "This program is too old to deal with files header Type V5"},
      {"unknown type", head("XQ", "FULL", {}), "Unknown Header Type XQ"},
      {"unprintable type", head(std::string("\0\x07", 2), "FULL", {}), "Unknown Header Type \\x00\\x07"},
      {"backslashes in the type", head("\\\\", "FULL", {}), "Unknown Header Type \\x5C\\x5C"},
      {"2R of 7 dims", head("2R", "FULL", {1, 1, 1, 1, 1, 1, 1}), "Number of dimensions on Header /= 2"},
      {"2I sparse", head("2I", "SPSE", {1, 1}), "Storage Type /= FULL"},
      {"RE of 2 dims", head("RE", "FULL", {1, 1}), "Number of dimensions on Header /= 7"},
      {"RL odd storage", head("RL", "ABCD", {1, 1, 1, 1, 1, 1, 1}), "Storage Type Unknown"},
      {"negative size", head("RL", "FULL", {2, -1, 1, 1, 1, 1, 1}), "negative dimensions or too many elements"},
      {"overflowing sizes", head("RL", "FULL", {2147483647, 2147483647, 2147483647, 3, 1, 1, 1}),
       "negative dimensions or too many elements"},
      {"one block declared, two needed", header_re(1), "nunique /= nread"},
      {"bad status", header_re(2, 'x'), "Bad ArgStatus"},
      {"same set, other size", header_re(2, 'k', 5), "Two sets with different different number of elements"},
      {"dimension count past record", rec("BAD ") + rec("    2RFULL" + pad("x", 70) + i32(5) + i32(1)),
       "dimension count does not fit the description record"},
      {"blank key", rec("BAD ") + main_v3 + rec("        "), "Problem blanks when subhead expected"},
      {"key record of odd length", rec("BAD ") + main_v3 + rec("    DATAX"), "sub-header key record expected"},
      {"no END record", rec("BAD ") + main_v3, "E-End of file during read"},
      {"record past the end", header_2r().substr(0, 120), "E-End of file during read"},
      {"truncated length at end", header_2r() + "ab", "E-End of file during read"},
  };
  for (const auto& c : cases) {
    run.clear();
    // The flag is global, so it is reset to keep one case from influencing the next.
    kxbas1_variables::state.kxinternalerroroccurred = false;
    file_run::put_file("in.har", c.bytes);
    open_stream(kIn, "in.har");
    // A fault of the file, never of the program: the error stop (exit 1)
    // naming the file and the header.
    EXPECT_EQ(exit_code_of([] { read_header_methods::create_har_file_index(kIn); }), 1) << c.what;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message)) << c.what;
    if (std::string_view(c.what) != "not a header") {
      EXPECT_THAT(run.out() + run.err(), HasSubstr("\"in.har\"")) << c.what;
      EXPECT_THAT(run.out() + run.err(), testing::AnyOf(HasSubstr("at header \"BAD\""), HasSubstr("at header \"RE1\""),
                                                              HasSubstr("at header \"AB\"")))
          << c.what;
    }
    (void)rt::close_unit(kIn);
  }
}

// The version in the message comes from the digit of the type: "V7" must give 7. The whole output
// line is compared, its leading blank included.
TEST_F(ParseFixture, LaterVersionAsksForANewerProgram) {
  file_run::put_file("in.har", rec("BAD ") + description("V7", "Ver4", "", {}));
  open_stream(kIn, "in.har");
  EXPECT_EQ(exit_code_of([] { read_header_methods::create_har_file_index(kIn); }), 1);
  EXPECT_THAT(run.out_lines(),
              testing::Contains(" A more recent version of this program is required to read files containing version 7 "
                                "Headers."));
}

TEST_F(ParseFixture, DamagedBlocksNameFileAndHeader) {
  // Everything around `records` is well formed and the sub-header announces 3 reals, so a stop
  // should come from the data records alone.
  auto v3_with_data = [](const std::string& records) {
    return rec("DMG ") + v4_main() + rec("    DATA") + rec(blanks(8) + "rtFULL" + pad("DATA", 10) + i32(1) + i32(3)) +
           rec(blanks(8) + i32(0)) + records + rec("    END ");
  };
  // 100 arguments are announced in a record of 36 bytes, while their names alone would need 1200
  // at 12 characters each.
  std::string setel_big_n = "    " + i32(0) + i32(1) + i32(100) + pad("C", 12) + i32(1) + i32(0);
  // Used below with a first size of two billion: that many names of 12 characters would take
  // 24,000,000,000 bytes, more than 32 bits can count.
  std::string setel_big_block = "    " + i32(1) + i32(1) + i32(1) + pad("C", 12) + i32(1) + pad("S", 12) + "k" + i32(0) +
                                i32(0);
  struct Case { const char* what; std::string bytes; const char* message; };
  // In the first case the countdown falls from 3 to 1, skipping 2. In the second it starts at 0
  // and so can never fall to 1.
  Case cases[] = {
      {"countdown broken", v3_with_data(rec(blanks(8) + i64(3) + i64(0) + i64(1)) + rec(blanks(8) + i64(1) + i64(0) + i64(1))),
       "nrec problem"},
      {"countdown zero", v3_with_data(rec(blanks(8) + i64(0) + i64(0) + i64(1))), "nrec problem"},
      {"data record too short", v3_with_data(rec(blanks(8) + "ab")), "record too short"},
      {"argument count past record",
       rec("DMG ") + description("RE", "FULL", "x", {1, 1, 1, 1, 1, 1, 1}) + rec(setel_big_n),
       "argument count does not fit the set-and-element record"},
      {"element block larger than the file",
       rec("DMG ") + description("RE", "SPSE", "x", {2000000000, 1, 1, 1, 1, 1, 1}) + rec(setel_big_block) +
           block_1c({"a"}, 12),
       "element-name block larger than the file"},
  };
  for (const auto& c : cases) {
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;
    file_run::put_file("in.har", c.bytes);
    open_stream(kIn, "in.har");
    EXPECT_NE(exit_code_of([] { read_header_methods::create_har_file_index(kIn); }), -1) << c.what;
    const std::string all = run.out() + run.err();
    EXPECT_THAT(all, HasSubstr(c.message)) << c.what << "\n" << all;
    EXPECT_THAT(all, HasSubstr("in.har")) << c.what;
    EXPECT_THAT(all, HasSubstr("DMG")) << c.what;
    (void)rt::close_unit(kIn);
  }
}

}  // namespace
